// Interface summaries: the node and curve tables of a two-dimensional interface (no surface table),
// the three-dimensional surface table, the null interface, the plot files beside a summary, and the
// bond listings of a curve with headings every 30 bonds.
#include <filesystem>
#include <string>

#include "front_test_support.h"
#include "intfc_surface_3d_support.h"

namespace {

using sorvanta_test::TempDir;

class SummaryTest : public FrontTest {};

// The search resumes one character past each hit, so overlapping occurrences count too: "aa" is
// found twice in "aaa".
int summary_count_of(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// Takes any callable, so a lambda can hold the interface to print. Calls must not nest, because
// googletest allows only one stdout capture at a time.
template <class Print>
std::string captured(Print print) {
  testing::internal::CaptureStdout();
  print();
  return testing::internal::GetCapturedStdout();
}

TEST_F(SummaryTest, TwoDimensionalSummaryHasNoSurfaceTable) {
  INTERFACE* intfc = front_interface(2, 0);
  CURVE* c = unit_square();
  // The curve table prints the wave type by name, so a known one is set before the summary is
  // taken.
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  std::string out = captured([&] { summary_of_interface(intfc); });
  // With a start position of 0, rfind can match only at the very beginning, which makes this a
  // prefix check.
  EXPECT_EQ(out.rfind("\nINTERFACE ", 0), 0u);
  const std::string counts =
      ";   1 nod;   1 cur;   0 sur; n-p = " + std::to_string(intfc->num_points) + "; dim = 2  rbt = ";
  EXPECT_NE(out.find(counts), std::string::npos);
  EXPECT_NE(out.find("NOD | bdry   obj 0x    hsb 0x   intfc 0x       x              y           curves\n"),
            std::string::npos);
  EXPECT_NE(out.find("  0 |   0   "), std::string::npos);
  // The square is a closed curve on one node, so curve 0 is listed there both as incoming and as
  // outgoing.
  EXPECT_NE(out.find("   in[ 0 ] out[ 0 ]\n"), std::string::npos);
  EXPECT_NE(
      out.find(
          "CUR | bdry   obj 0x     hs 0x    hsb 0x   intfc 0x   pts   type   s->e       first      last"),
      std::string::npos);
  // The node is counted at both ends of the closed curve, so the 5 points are four distinct ones;
  // 0->0 gives the start and end node indices.
  EXPECT_NE(out.find("      5 FIRST_PHYSICS_WAVE_TYPE   0->0  "), std::string::npos);
  EXPECT_EQ(out.find("SUR |"), std::string::npos);
  EXPECT_EQ(out.find("surfaces"), std::string::npos);
  EXPECT_EQ(out.find("pos["), std::string::npos);
  delete_interface(intfc);
}

TEST_F(SummaryTest, ThreeDimensionalSummaryListsSurfaces) {
  INTERFACE* intfc = front_interface(3, 0);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  make_sphere(s, 1.0, 0);
  std::string out = captured([&] { summary_of_interface(intfc); });
  EXPECT_NE(out.find("   0 nod;   0 cur;   1 sur;"), std::string::npos);
  EXPECT_NE(out.find("SUR | bdry   obj 0x    hs 0x    intfc 0x  points  tris  type pos neg  curves\n"),
            std::string::npos);
  // Points, then tris: 6 and 8 are the counts of an octahedron.
  EXPECT_NE(out.find("      6      8"), std::string::npos);
  // The positive component comes first here, the reverse of the order given to make_surface; the
  // brackets are empty because no curve bounds the sphere.
  EXPECT_NE(out.find("    2   1 pos[ ] neg[ ]\n"), std::string::npos);
  delete_interface(intfc);
}

TEST_F(SummaryTest, NullInterfacePrintsOnlyTheFirstLine) {
  std::string out = captured([] { summarize_interface(".", "none", NULL, 0, "caller", "why"); });
  EXPECT_EQ(out.rfind("summarize_interface() called by caller(), why  intfc = ", 0), 0u);
  // A single newline shows that no table follows the caller's line.
  EXPECT_EQ(summary_count_of(out, "\n"), 1);
}

TEST_F(SummaryTest, SummarizeWritesTheTableAndPlotFiles) {
  TempDir dir;
  INTERFACE* intfc = front_interface(2, 0);
  RECT_GRID gr{};
  double L[MAXD] = {0, 0, 0}, U[MAXD] = {1, 1, 0};
  int gmax[MAXD] = {4, 4, 0};
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &gr);
  set_computational_grid(intfc, &gr);
  unit_square();
  std::string out = captured([&] { summarize_interface(dir.path().c_str(), "sq", intfc, 0, "me", "now"); });
  EXPECT_NE(out.find("summarize_interface() called by me(), now"), std::string::npos);
  EXPECT_NE(out.find("CUR | bdry"), std::string::npos);
  // Only the presence of some output is checked, not the file names, so the directory must start
  // out empty.
  EXPECT_FALSE(std::filesystem::is_empty(dir.path()));
  delete_interface(intfc);
}

TEST_F(SummaryTest, CurveDetailRepeatsBondHeadingsEveryThirtyBonds) {
  INTERFACE* intfc = front_interface(2, 0);
  std::vector<std::pair<double, double>> interior;
  // 64 interior points between the nodes at x = 0 and x = 65 give 66 points and 65 bonds of length
  // 1.
  for (int i = 1; i < 65; ++i) interior.push_back({(double)i, 0.0});
  CURVE* c = curve_through(node_at(0, 0), node_at(65, 0), interior);  // 65 bonds
  std::string out = captured([&] { detail_of_curve(c); });
  EXPECT_NE(out.find("  start of detail_of_curve( "), std::string::npos);
  EXPECT_NE(out.find("num_points = 66\n"), std::string::npos);
  EXPECT_NE(out.find("  c->start = 0 0 0  c ->end = 65 0 0\n"), std::string::npos);
  // Headings come before bonds 0, 30 and 60, hence three for 65 bonds; the second listing below
  // follows the same rule.
  EXPECT_EQ(summary_count_of(out, " cnt     bond      prev      next  |     btris [ surf ]  \n"), 3);
  EXPECT_EQ(summary_count_of(out, "b->start       "), 3);
  EXPECT_NE(out.find("| 64 0 0 | 65 0 0 | 1\n"), std::string::npos);
  // The closing text is exactly 26 characters long, so nothing may follow it, not even a newline.
  EXPECT_EQ(out.substr(out.size() - 26), "  end of detail_of_curve()");
  delete_interface(intfc);
}

}  // namespace
