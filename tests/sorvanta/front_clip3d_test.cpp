// Clipping a triangulated interface at a grid plane: which tris a cut removes, the tolerance of the
// plane, surfaces left empty, and the curves and nodes trimmed after a cut.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "front_test_support.h"
#include "intfc_surface_3d_support.h"

namespace {

// Cuts beyond the upper plane x = 0 with unit spacings (tolerance 4e-5).
class Clip3dTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc = front_interface(3, 0);
    const double h[3] = {1, 1, 1};
    set_floating_point_tolerance1(h);
  }
  SURFACE* surface() { return make_surface(1, 2, NULL, NULL); }
  TRI* tri_on(SURFACE* s, POINT* a, POINT* b, POINT* c) {
    TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    return t;
  }
  // A curve of one bond p -> q with its end points marked as curve points.
  CURVE* bond_curve(POINT* p, POINT* q) {
    CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(p), make_node(q));
    p->_flags |= 1u;
    q->_flags |= 1u;
    return c;
  }
  void cut() { open_null_sides1(intfc, L, U, 0, 1); }
  int surface_count() {
    int n = 0;
    for (SURFACE** s = intfc->surfaces; s && *s; ++s) ++n;
    return n;
  }
  int curve_count() {
    int n = 0;
    for (CURVE** c = intfc->curves; c && *c; ++c) ++n;
    return n;
  }
  int node_count() {
    int n = 0;
    for (NODE** p = intfc->nodes; p && *p; ++p) ++n;
    return n;
  }
  INTERFACE* intfc = nullptr;
  const double L[3] = {-10, -10, -10}, U[3] = {0, 10, 10};
};

TEST_F(Clip3dTest, ATriGoesOnlyWhenAllItsVerticesLieBeyondThePlaneByMoreThanTheTolerance) {
  struct Case {
    double x[3];  // x of the three vertices
    bool removed;
  } cases[] = {
      {{1, 2, 1.5}, true},   {{0, 2, 1.5}, false},  // a vertex on the plane is not beyond
      {{3e-5, 2, 2}, false}, {{5e-5, 2, 2}, true},  // within and just past the tolerance
      {{-1, 2, 2}, false},
  };
  for (const Case& c : cases) {
    SURFACE* s = surface();
    TRI* keep = tri_on(s, point3(-1, 0, 0), point3(-1, 1, 0), point3(-1, 0, 1));  // inside: the surface stays
    tri_on(s, point3(c.x[0], 0, 0), point3(c.x[1], 1, 0), point3(c.x[2], 0, 1));
    cut();
    EXPECT_EQ(s->num_tri, c.removed ? 1 : 2) << c.x[0];
    EXPECT_EQ(first_tri(s), keep);
    (void)delete_surface(s);
  }
  // A surface wholly beyond the plane is deleted, the others stay.
  SURFACE* gone = surface();
  tri_on(gone, point3(1, 0, 0), point3(1, 1, 0), point3(1, 0, 1));
  SURFACE* stays = surface();
  tri_on(stays, point3(-1, 0, 0), point3(1, 1, 0), point3(1, 0, 1));
  cut();
  ASSERT_EQ(surface_count(), 1);
  EXPECT_EQ(intfc->surfaces[0], stays);
}

// Two surfaces meet at a curve bond beyond the plane: a tri beyond the plane stays while the other
// tri on its bond reaches back across; once both are beyond both go, and the curve with its nodes
// goes with them when the curves are trimmed.
TEST_F(Clip3dTest, TrisHeldByABondAreCutTogetherAndTheirCurveIsTrimmed) {
  for (double reach : {-1.0, 2.0}) {
    POINT *p = point3(1, 0, 0), *q = point3(1, 1, 0);
    CURVE* c = bond_curve(p, q);
    SURFACE *s1 = surface(), *s2 = surface();
    TRI* a = tri_on(s1, p, q, point3(2, 0, 1));
    TRI* b = tri_on(s2, q, p, point3(reach, 0, -1));
    link_tri_to_bond(NULL, a, s1, c->first, c);
    link_tri_to_bond(NULL, b, s2, c->first, c);
    EXPECT_EQ(tri_bond_out_domain(a, L, U, 0, 1), reach > 0 ? YES : NO);
    cut();
    cut_out_curves_in_buffer(intfc);
    if (reach < 0) {
      EXPECT_EQ(surface_count(), 2);
      EXPECT_EQ(curve_count(), 1);
      EXPECT_EQ(node_count(), 2);
      (void)delete_surface(s1);
      (void)delete_surface(s2);
      (void)delete_curve(c);
      cut_out_curves_in_buffer(intfc);  // the nodes left without curves go
      EXPECT_EQ(node_count(), 0);
    } else {
      EXPECT_EQ(surface_count(), 0);
      EXPECT_EQ(curve_count(), 0);
      EXPECT_EQ(node_count(), 0);
    }
  }
}

TEST_F(Clip3dTest, RemovingATriClearsItsNeighbourAndItsBondLink) {
  SURFACE* s = surface();
  POINT *p = point3(1, 0, 0), *q = point3(1, 1, 0);
  CURVE* c = bond_curve(p, q);
  TRI* a = tri_on(s, p, q, point3(2, 0, 0));
  TRI* b = tri_on(s, q, point3(2, 1, 0), point3(2, 0, 0));
  link_neighbor_tris(a, b);
  link_tri_to_bond(NULL, a, s, c->first, c);
  remove_out_domain_tri(a, s);
  EXPECT_EQ(s->num_tri, 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(b->neighbor[k], nullptr);
  EXPECT_TRUE(Bond_tris(c->first) == NULL || Bond_tris(c->first)[0] == NULL);
}

// Curve cuts after a clip, one case per pattern of bonds that kept a tri: only tri-less runs go, a
// closed curve losing a middle section becomes one open curve, a curve of a type above 9 keeps all,
// and nodes left without curves go.
TEST_F(Clip3dTest, CurveCutsRemoveOnlyTheTriLessRuns) {
  struct Case {
    const char* name;
    bool closed;             // four bonds round a square, else three along a line
    unsigned kept;           // bit i: bond i keeps its tri
    int type;                // curve type
    std::vector<int> bonds;  // bonds of the curves left, in list order
    bool left_closed;        // the first curve left is closed
    int nodes;
  } cases[] = {
      {"lost the last bond", false, 0x3, 0, {2}, false, 2},
      {"lost the first bond", false, 0x6, 0, {2}, false, 2},
      {"lost the middle bond", false, 0x5, 0, {1, 1}, false, 4},
      {"lost every bond", false, 0x0, 0, {}, false, 0},
      {"type above 9", false, 0x3, 10, {3}, false, 2},
      {"closed, lost a middle section", true, 0x9, 0, {2}, false, 2},
      {"closed, kept every bond", true, 0xf, 0, {4}, true, 1},
  };
  for (const Case& c : cases) {
    int n = c.closed ? 4 : 3;
    std::vector<POINT*> pts;
    for (int i = 0; i < 4; ++i)
      pts.push_back(c.closed ? point3(i == 1 || i == 2 ? 1 : 0, i >= 2 ? 1 : 0, 0) : point3(0, i, 0));
    CURVE* curve;
    if (c.closed) {
      NODE* node = make_node(pts[0]);
      curve = make_curve(COMP_NONE, COMP_NONE, node, node);
    } else {
      curve = bond_curve(pts[0], pts[3]);
    }
    for (int i = 1; i < (c.closed ? 4 : 3); ++i) insert_point_in_bond(pts[i], curve->last, curve);
    curve_type(curve) = c.type;
    SURFACE* s = surface();
    BOND* b = curve->first;
    for (int i = 0; i < n; ++i, b = b->next)
      if (c.kept & (1u << i))
        link_tri_to_bond(NULL, tri_on(s, b->start, b->end, point3(5, 0.5 + i, 0)), s, b, curve);
    cut_out_curves_in_buffer(intfc);
    std::vector<int> bonds;
    for (CURVE** cp = intfc->curves; cp && *cp; ++cp) {
      int k = 0;
      for (BOND* bb = (*cp)->first; bb != NULL; bb = bb->next) {
        EXPECT_TRUE((Bond_tris(bb) != NULL && Bond_tris(bb)[0] != NULL) || c.type > 9) << c.name;
        ++k;
      }
      bonds.push_back(k);
    }
    EXPECT_EQ(bonds, c.bonds) << c.name;
    if (!bonds.empty()) {
      EXPECT_EQ(intfc->curves[0]->start == intfc->curves[0]->end, c.left_closed) << c.name;
    }
    EXPECT_EQ(node_count(), c.nodes) << c.name;
    (void)delete_surface(s);
    while (intfc->curves && *intfc->curves) (void)delete_curve(*intfc->curves);
    cut_out_curves_in_buffer(intfc);
  }
}

// A curve that cannot be deleted or split ends the run, naming the section it failed on.
TEST_F(Clip3dTest, CurveCutFailuresEndTheRun) {
  struct Case {
    unsigned kept;  // bit i: bond i of three keeps its tri
    bool broken;    // the curve is missing from its start node's list, so deletion fails
    const char* message;
  } cases[] = {
      {0x0, true, "ERROR in cut_out_curves_in_buffer\\(\\), can't delete curve"},
      {0x3, false, "ERROR in cut_out_curves_in_buffer\\(\\), can't split end section of curve"},
      {0x6, false, "ERROR in cut_out_curves_in_buffer\\(\\), can't split start section of curve"},
  };
  auto cut_curve = [this](const Case& c) {
    POINT* pts[4] = {point3(0, 0, 0), point3(0, 1, 0), point3(0, 2, 0), point3(0, 3, 0)};
    CURVE* curve = bond_curve(pts[0], pts[3]);
    insert_point_in_bond(pts[1], curve->last, curve);
    insert_point_in_bond(pts[2], curve->last, curve);
    SURFACE* s = surface();
    BOND* b = curve->first;
    for (int i = 0; i < 3; ++i, b = b->next)
      if (c.kept & (1u << i))
        link_tri_to_bond(NULL, tri_on(s, b->start, b->end, point3(5, i, 0)), s, b, curve);
    if (c.broken)
      (void)delete_from_pointers(curve, &curve->start->out_curves);
    else
      (void)make_interface(3);  // splits work only in the current interface
    cut_out_curves_in_buffer(intfc);
  };
  for (const Case& c : cases) EXPECT_FATAL(cut_curve(c), c.message);
}

// Under "fscatter" each cut prints its plane and leaves a summary of the interface before it in a
// directory numbered per direction and side.
TEST_F(Clip3dTest, DebuggedCutsLeaveNumberedSummaries) {
  sorvanta_test::TempDir dir;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  SURFACE* s = surface();
  tri_on(s, point3(-1, 0, 0), point3(-1, 1, 0), point3(-1, 0, 1));
  // The summaries draw the computational grid: give it one cell per axis (a fresh interface's is unset).
  RECT_GRID* grid = computational_grid(intfc);
  for (int i = 0; i < 3; ++i) {
    grid->L[i] = -10;
    grid->U[i] = 10;
    grid->gmax[i] = 1;
    grid->h[i] = 20;
  }
  grid->dim = 3;
  default_debug(0);
  add_to_debug("fscatter");
  testing::internal::CaptureStdout();
  cut();
  cut();
  open_null_sides1(intfc, L, U, 1, 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Clipping interface in at upper x side\nU = ( 0 10 10 )\nL = ( -10 -10 -10 )\n"),
            std::string::npos);
  EXPECT_NE(out.find("Clipping interface in at lower y side\n"), std::string::npos);
  for (const char* d : {"Into0-X_UPPER", "Into1-X_UPPER", "Into0-Y_LOWER"})
    EXPECT_TRUE(std::filesystem::is_directory(std::string("fscatter/open_null_sides1/") + d)) << d;
  EXPECT_FALSE(std::filesystem::exists("fscatter/open_null_sides1/Into2-X_UPPER"));
  EXPECT_EQ(s->num_tri, 1);
  ASSERT_EQ(chdir(old), 0);
}

// A tri wholly beyond the plane with exactly one vertex P on a curve: the fan A, T, C around P ends in
// tris on the curve's two bonds; T goes only when an end tri of the fan lies beyond with its bond.
TEST_F(Clip3dTest, ATriWithOneCurveVertexGoesOnlyWithAnEndOfItsFan) {
  for (double xq : {-1.0, 3.0}) {
    POINT *q2 = point3(xq, 1, 0), *p = point3(1, 0, 0), *q = point3(xq, -1, 0);
    CURVE* c = bond_curve(q2, q);
    insert_point_in_bond(p, c->first, c);
    p->_flags |= 1u;
    POINT *r = point3(2, -1, 0), *sp = point3(2, 1, 0);
    SURFACE* s = surface();
    TRI* t = tri_on(s, p, r, sp);
    TRI* a = tri_on(s, p, q, r);
    TRI* cc = tri_on(s, p, sp, q2);
    link_neighbor_tris(a, t);
    link_neighbor_tris(t, cc);
    link_tri_to_bond(NULL, a, s, c->last, c);
    link_tri_to_bond(NULL, cc, s, c->first, c);
    cut();
    if (xq < 0) {
      EXPECT_EQ(s->num_tri, 3);
      EXPECT_EQ(first_tri(s), t);
      (void)delete_surface(s);
    } else {
      EXPECT_EQ(surface_count(), 0);
    }
    (void)delete_curve(c);
    cut_out_curves_in_buffer(intfc);
  }
}

}  // namespace
