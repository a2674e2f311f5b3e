// Prints of the three-dimensional intersection records, and the projected hidden-line drawing of an
// interface's triangles in the plot-command stream: shared edges drawn once, hidden triangles
// removed, edges cut where a nearer triangle covers them, frames appended to the one open stream.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "intfc_surface_3d_support.h"
#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::read_file;

std::string pointer_text(const void* p) {
  char text[64];
  snprintf(text, sizeof text, "0x%p", p);
  return text;
}

class Print3dTest : public IntfcTest {};

TEST_F(Print3dTest, FlagPrintsThreeLines) {
  C_SURF_FLAG f{YES, NO, 2};
  testing::internal::CaptureStdout();
  print_c_surf_flag(&f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "on bdry = yes\nedge vertex = no\ntri side index = 2\n");
}

TEST_F(Print3dTest, CurveWithoutBondsPrintsItsRecordAndAnEmptyPointList) {
  INTERFACE* intfc = make_interface(3);
  NODE* ns = make_node(point3(0, 0, 0));
  NODE* ne = make_node(point3(1, 0, 0));
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, ns, ne);
  SURFACE* s0 = make_surface(1, 2, NULL, NULL);
  SURFACE* s1 = make_surface(2, 3, NULL, NULL);
  C_CURVE cc{};
  cc.interface = intfc;
  cc.start = ns;
  cc.end = ne;
  cc.s[0] = s0;
  cc.s[1] = s1;
  cc.curve = c;
  cc.num_points = -1;
  testing::internal::CaptureStdout();
  print_node(ns);
  std::string start_node = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  print_node(ne);
  std::string end_node = testing::internal::GetCapturedStdout();

  testing::internal::CaptureStdout();
  print_c_curve(&cc, intfc);
  std::string self = pointer_text(&cc);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "C_CURVE structure " + self + "\ninterface = 1\nstart node - " + start_node + "end node - " +
                end_node +
                "s[0] = 1, s[1] = 2\ncurve = 1\nnum_points = -1\nC_BOND's first = 0x(nil) last = 0x(nil)\n"
                "0 C_BOND's on C_CURVE\n\nPoint list\n\nEnd C_CURVE structure " +
                self + "\n");
}

// The triangle print of a crossing bond's surface parts is not available yet: the print ends the run
// there, after the point list and the bond's own lines.
TEST_F(Print3dTest, CurveListsItsBondsPointsBeforeTheBondRecords) {
  INTERFACE* intfc = make_interface(3);
  POINT* p = point3(0, 0, 0);
  POINT* q = point3(1, 0.5, 0);
  C_CURVE cc{};
  C_BOND cb{};
  cb.start = p;
  cb.end = q;
  cb.c_curve = &cc;
  cc.first = cc.last = &cb;
  std::string bond_list = "1 C_BOND's on C_CURVE\n\nPoint list\nprev 0x\\(nil\\) next 0x\\(nil\\), \\(" +
                          std::to_string(point_number(p)) + "\\) 0 0 0 -> \\(" +
                          std::to_string(point_number(q)) + "\\) 1 0.5 0\n\n\nC_BOND structure 0x" +
                          ".*\nstart " + std::to_string(point_number(p)) + " 0 0 0\nend " +
                          std::to_string(point_number(q)) + " 1 0.5 0\nbond - NULL bond\n" +
                          "s\\[0\\] - C_SURF structure 0x.*\nt - NULL Triangle\nprev_t = 0, next_t = 0\n";
  testing::internal::CaptureStdout();
  print_c_curve(&cc, intfc);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::ContainsRegex(bond_list));
}

TEST_F(Print3dTest, NullRecordsPrintOneLine) {
  testing::internal::CaptureStdout();
  print_c_curve(NULL, NULL);
  print_c_bond(NULL, NULL);
  print_c_surf(NULL, NULL);
  print_c_surf_flag(NULL);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "NULL C_CURVE\nNULL C_BOND\nNULL C_SURF\nNULL C_SURF_FLAG\n");
}

// The drawing: rotated coordinates (u, v, depth) of a point are M x, so a point u M0 + v M1 + w M2
// has rotated coordinates (u, v, w), and its picture coordinates are (VX . (u, v), VY . (u, v)).
const double M0[3] = {0.7592566023652966, 0.5137036136868536, 0.399547255089775};
const double M1[3] = {0, 0.6139406135149204, -0.7893522173763262};
const double M2[3] = {-0.6507913734559686, 0.5993208826346624, 0.4661384642714041};

POINT* view_point(double u, double v, double w) {
  return point3(u * M0[0] + v * M1[0] + w * M2[0], u * M0[1] + v * M1[1] + w * M2[1],
                u * M0[2] + v * M1[2] + w * M2[2]);
}

struct Segment {
  double x0, y0, x1, y1;
};

Segment picture(double u0, double v0, double u1, double v1) {
  const double a = 0.8922139797380213, b = 0.45161290322580644;
  return {a * u0 + b * v0, b * u0 - a * v0, a * u1 + b * v1, b * u1 - a * v1};
}

bool same_segment(const Segment& s, const Segment& t) {
  const double tol = 1e-4;  // the stream writes "%g"
  auto near = [tol](double a, double b) { return std::fabs(a - b) < tol; };
  bool forward = near(s.x0, t.x0) && near(s.y0, t.y0) && near(s.x1, t.x1) && near(s.y1, t.y1);
  bool backward = near(s.x0, t.x1) && near(s.y0, t.y1) && near(s.x1, t.x0) && near(s.y1, t.y0);
  return forward || backward;
}

struct Print3dFrame {
  std::vector<std::string> commands;  ///< the command words in order
  std::vector<Segment> lines;
  double window[4] = {0, 0, 0, 0};
  int count(const Segment& s) const {
    int n = 0;
    for (const Segment& l : lines) n += same_segment(l, s) ? 1 : 0;
    return n;
  }
};

// Each test draws into plots/test.0 of its own scratch directory; the stream, kept open from call
// to call, is closed again when the test ends.
class PlotDrawing : public Print3dTest {
 protected:
  void SetUp() override {
    Print3dTest::SetUp();
    mkdir(dir_.file("plots").c_str(), 0755);
  }
  void TearDown() override {
    reset_threed_plot_for_tests();
    Print3dTest::TearDown();
  }

  // Runs the drawing with the scratch directory as working directory.
  void plot_in(const std::string& dir, INTERFACE* intfc, RECT_GRID* gr) {
    sorvanta_test::RuntimeStateGuard guard;
    binary_output = NO;  // text commands, to be read back here
    char* cwd = getcwd(NULL, 0);
    EXPECT_EQ(chdir(dir.c_str()), 0);
    testing::internal::CaptureStdout();
    threed_interface_plot(intfc, gr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(chdir(cwd), 0);
    free(cwd);
  }

  // Draws the current interface on the grid [L, U] of 6 cells a side and parses the frame written.
  Print3dFrame draw(INTERFACE* intfc, std::array<double, 3> L = {-3, -3, -3},
                    std::array<double, 3> U = {3, 3, 3}) {
    REMAP_INFO remap;
    set_remap(3, IDENTITY_REMAP, &remap);
    int gmax[3] = {6, 6, 6};
    RECT_GRID gr;
    set_rect_grid(L.data(), U.data(), L.data(), U.data(), NULL, NULL, gmax, 3, &remap, &gr);
    plot_in(dir_.path(), intfc, &gr);
    std::string text = read_file(dir_.file("plots/test.0"));
    std::string added = text.substr(read_so_far_);
    read_so_far_ = text.size();
    Print3dFrame frame;
    size_t start = added.find("V 0 0 1 1\n");
    EXPECT_NE(start, std::string::npos);
    std::istringstream in(added.substr(start));
    std::string line;
    while (std::getline(in, line) && line != "E") {
      std::istringstream words(line);
      std::string word;
      words >> word;
      frame.commands.push_back(word);
      if (word == "L") {
        Segment s;
        words >> s.x0 >> s.y0 >> s.x1 >> s.y1;
        frame.lines.push_back(s);
      } else if (word == "W") {
        words >> frame.window[0] >> frame.window[1] >> frame.window[2] >> frame.window[3];
      }
    }
    EXPECT_EQ(line, "E");
    return frame;
  }

  sorvanta_test::TempDir dir_;
  size_t read_so_far_ = 0;
  SURFACE* surface_ = nullptr;
  void tri(POINT* a, POINT* b, POINT* c) {
    if (surface_ == nullptr) surface_ = make_surface(1, 2, NULL, NULL);
    insert_tri_at_tail_of_list(make_tri(a, b, c, NULL, NULL, NULL, 0), surface_);
  }
  // A triangle of (u, v) corners at depth w.
  void view_tri(double u0, double v0, double u1, double v1, double u2, double v2, double w) {
    tri(view_point(u0, v0, w), view_point(u1, v1, w), view_point(u2, v2, w));
  }
};

TEST_F(PlotDrawing, EdgeSharedByTwoTrianglesIsDrawnOnce) {
  INTERFACE* intfc = make_interface(3);
  POINT* a = view_point(0, 0, 0);
  POINT* b = view_point(1, 0, 0);
  POINT* c = view_point(0, 1, 0);
  POINT* d = view_point(1, 1, 0.3);
  tri(a, b, c);
  tri(b, d, c);
  Print3dFrame f = draw(intfc);
  EXPECT_EQ(f.lines.size(), 5u);
  EXPECT_EQ(f.count(picture(1, 0, 0, 1)), 1);
  EXPECT_EQ(f.count(picture(0, 0, 1, 0)), 1);
  EXPECT_EQ(f.count(picture(0, 1, 0, 0)), 1);
  EXPECT_EQ(f.count(picture(1, 0, 1, 1)), 1);
  EXPECT_EQ(f.count(picture(1, 1, 0, 1)), 1);
}

TEST_F(PlotDrawing, TriangleBehindALargerOneIsRemovedAndInFrontIsDrawnWhole) {
  for (double w : {-1.0, 1.0}) {
    reset_intfc_for_tests();
    surface_ = nullptr;
    INTERFACE* intfc = make_interface(3);
    view_tri(-2, -2, 4, -2, -2, 4, 0);
    view_tri(0, 0, 0.5, 0, 0, 0.5, w);
    Print3dFrame f = draw(intfc);
    EXPECT_EQ(f.lines.size(), w < 0 ? 3u : 6u) << w;
    EXPECT_EQ(f.count(picture(4, -2, -2, 4)), 1);
    EXPECT_EQ(f.count(picture(0, 0, 0.5, 0)), w < 0 ? 0 : 1);
  }
}

// A thin triangle behind the front triangle (0,0) (2,0) (0,2): its long lower edge is cut into two
// pieces, its slanted upper edge also, its short left edge is outside and stays whole.
TEST_F(PlotDrawing, EdgesPassingBehindAreCutWhereTheyAreCovered) {
  INTERFACE* intfc = make_interface(3);
  view_tri(0, 0, 2, 0, 0, 2, 1);
  view_tri(-1, 0.5, 3, 0.5, -1, 0.6, -1);
  Print3dFrame f = draw(intfc);
  EXPECT_EQ(f.lines.size(), 8u);
  EXPECT_EQ(f.count(picture(-1, 0.5, 0, 0.5)), 1);
  EXPECT_EQ(f.count(picture(1.5, 0.5, 3, 0.5)), 1);
  EXPECT_EQ(f.count(picture(-1, 0.6, -1, 0.5)), 1);
}

// An edge of the back triangle starting inside the front triangle's picture keeps its outer part.
TEST_F(PlotDrawing, EdgeLeavingFromBehindKeepsTheUncoveredPart) {
  INTERFACE* intfc = make_interface(3);
  view_tri(0, 0, 2, 0, 0, 2, 1);
  view_tri(0.5, 0.5, 3, 0.5, 3, 3, -1);
  Print3dFrame f = draw(intfc);
  EXPECT_EQ(f.count(picture(1.5, 0.5, 3, 0.5)), 1);
  EXPECT_EQ(f.count(picture(3, 0.5, 3, 3)), 1);
  EXPECT_EQ(f.count(picture(1, 1, 3, 3)), 1);
  EXPECT_EQ(f.lines.size(), 6u);
}

// An edge crossing the front triangle in front of it is not cut.
TEST_F(PlotDrawing, EdgePassingInFrontStaysWhole) {
  INTERFACE* intfc = make_interface(3);
  view_tri(0, 0, 2, 0, 0, 2, -1);
  view_tri(-1, 0.5, 3, 0.5, -1, 0.6, 1);
  Print3dFrame f = draw(intfc);
  EXPECT_EQ(f.count(picture(-1, 0.5, 3, 0.5)), 1);
}

// Twelve front triangles over a long edge cut it into thirteen visible pieces.
TEST_F(PlotDrawing, EdgeCutIntoManyPiecesKeepsThemAll) {
  INTERFACE* intfc = make_interface(3);
  view_tri(-1, 0.5, 25, 0.5, 25, -3, -1);
  for (int k = 0; k < 12; ++k) view_tri(2 * k, 0, 2 * k + 1, 0, 2 * k, 1, 1);
  Print3dFrame f = draw(intfc);
  EXPECT_EQ(f.count(picture(-1, 0.5, 0, 0.5)), 1);
  for (int k = 0; k < 11; ++k) EXPECT_EQ(f.count(picture(2 * k + 0.5, 0.5, 2 * k + 2, 0.5)), 1) << k;
  EXPECT_EQ(f.count(picture(22.5, 0.5, 25, 0.5)), 1);
}

TEST_F(PlotDrawing, EmptyInterfaceStillGetsViewportWindowAndErase) {
  INTERFACE* intfc = make_interface(3);
  Print3dFrame f = draw(intfc);
  EXPECT_EQ(f.commands, (std::vector<std::string>{"V", "W"}));
}

TEST_F(PlotDrawing, MissingPlotDirectoryEndsTheRun) {
  INTERFACE* intfc = make_interface(3);
  double L[3] = {0, 0, 0}, U[3] = {1, 1, 1};
  RECT_GRID gr = {};
  for (int i = 0; i < 3; ++i) gr.VL[i] = L[i], gr.VU[i] = U[i], gr.h[i] = 1;
  gr.dim = 3;
  sorvanta_test::TempDir elsewhere;
  // No capture in the dying child: its capture file would outlive it.
  EXPECT_DEATH(
      {
        sorvanta_test::stdout_to_stderr();
        if (chdir(elsewhere.path().c_str()) == 0) threed_interface_plot(intfc, &gr);
      },
      "ERROR in open_3d_plot_file\\(\\), can't open plots/test.0");
}

// Every frame goes to the one stream; the window follows the grid of each call.
TEST_F(PlotDrawing, LaterCallsAppendFramesWithTheirOwnWindow) {
  INTERFACE* intfc = make_interface(3);
  view_tri(0, 0, 1, 0, 0, 1, 0);
  Print3dFrame small = draw(intfc, {0, 0, 0}, {1, 1, 1});
  Print3dFrame large = draw(intfc, {-2, -2, -2}, {2, 2, 2});
  std::string text = read_file(dir_.file("plots/test.0"));
  EXPECT_EQ(text.find("MACHINE PARAMETERS"), text.rfind("MACHINE PARAMETERS"));
  EXPECT_EQ(small.lines.size(), 3u);
  EXPECT_EQ(large.lines.size(), 3u);
  EXPECT_NEAR(large.window[2] - large.window[0], 4 * (small.window[2] - small.window[0]), 1e-4);
}

// The window around the picture of the domain: a tenth of the width as margin when the picture is
// wider than high, else a twentieth of the width beyond the height; the other direction centred.
TEST_F(PlotDrawing, WindowFramesThePictureOfTheDomain) {
  INTERFACE* intfc = make_interface(3);
  struct Case {
    std::array<double, 3> L, U;
    bool wide;
  } cases[] = {{{0, 0, 0}, {1, 1, 1}, false}, {{0, 0, 0}, {4, 1, 1}, true}};
  for (const Case& c : cases) {
    double X[8], Y[8];
    for (int k = 0; k < 8; ++k) {
      double p[3];
      for (int i = 0; i < 3; ++i) p[i] = ((k >> i) & 1) ? c.U[i] : c.L[i];
      double u = M0[0] * p[0] + M0[1] * p[1] + M0[2] * p[2], v = M1[0] * p[0] + M1[1] * p[1] + M1[2] * p[2];
      Segment s = picture(u, v, 0, 0);
      X[k] = s.x0, Y[k] = s.y0;
    }
    double xmin = *std::min_element(X, X + 8), xmax = *std::max_element(X, X + 8);
    double ymin = *std::min_element(Y, Y + 8), ymax = *std::max_element(Y, Y + 8);
    double dX = xmax - xmin, dY = ymax - ymin;
    ASSERT_EQ(dX > dY, c.wide);
    double expected[4];
    if (c.wide) {
      double t = 0.1 * dX, yc = 0.5 * (ymin + ymax);
      expected[0] = xmin - t, expected[2] = xmax + t, expected[1] = yc - 0.5 * dX - t,
      expected[3] = yc + 0.5 * dX + t;
    } else {
      double t = 0.05 * dX, xc = 0.5 * (xmin + xmax);
      expected[1] = ymin - t, expected[3] = ymax + t, expected[0] = xc - 0.5 * dY - t,
      expected[2] = xc + 0.5 * dY + t;
    }
    Print3dFrame f = draw(intfc, c.L, c.U);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(f.window[i], expected[i], 1e-4) << c.wide << i;
  }
}

}  // namespace
