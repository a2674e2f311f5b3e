// The initial interface of a started front: level curves and point curves with their wave types,
// node types and statuses, the boundary curves with their points at the cell centres, one
// dimension, further level curves, the boundary hypersurface queries, Dirichlet boundary states and
// the mixed-boundary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "front_test_support.h"

namespace {

using sorvanta_test::TempDir;
using sorvanta_test::write_file;

// The check case's perturbed circle: radius 1 + 0.1 cos 5t + 0.2 cos 7t about the origin.
double perturbed_circle(POINTER, double* x) {
  // The sign is negative inside the curve and positive outside, so a pack's neg_component is the
  // enclosed region. At (2, 0) the angle is 0 and the radius there 1.3, which gives 0.7. The
  // two-argument arctangent keeps the angle right in each quadrant and for x = 0.
  const double t = std::atan2(x[1], x[0]);
  return std::hypot(x[0], x[1]) - (1.0 + 0.1 * std::cos(5 * t) + 0.2 * std::cos(7 * t));
}

// Has the same sign rule as the perturbed circle: negative inside, zero at distance 1 from the
// origin, positive outside.
double unit_circle(POINTER, double* x) {
  return std::hypot(x[0], x[1]) - 1.0;
}

// Vertical lines x = (2k + 1) / 56 - 0.3 / (28 pi), k = 0..27, on [0, 1].
double vertical_lines(POINTER, double* x) {
  // The first zero is near 0.0144 and the last near 0.9787, so all 28 lines lie inside the unit
  // interval. Neighbours are 1/28 apart, more than two cells of the 64-cell grid used below, so
  // two lines do not fall into one cell.
  return std::cos(28 * M_PI * x[0] + 0.3);
}

// A test gets its interface either through start() or by calling SV_StartUp and setting intfc_
// itself. The second way must not forget the assignment, because the queries and TearDown work
// through intfc_ and not through front_.
class InitIntfcTest : public FrontSetUpTest {
 public:
  // Public because the free function expect_closed_curve_in_box calls it from outside the fixture.
  // Each call walks the interface again, so the answer includes curves added since the last call,
  // in the order of the interface's own list.
  std::vector<CURVE*> curves(bool boundary) {
    std::vector<CURVE*> found;
    // The list ends with a null pointer, and the first test covers the case that the list itself
    // is null.
    for (CURVE** c = intfc_->curves; c && *c; ++c)
      if (is_bdry(*c) == boundary) found.push_back(*c);
    return found;
  }

 protected:
  // Starts a front on [lo, hi]^2 with n cells each way and the given side types (x lower, x upper,
  // y lower, y upper).
  void start(double lo, double hi, int n, std::vector<int> types = {1, 1, 1, 1}) {
    front_test::start_square_front(&front_, lo, hi, n, types);
    // intfc_ is a second pointer to the front's interface, not a copy. Curves that SV_InitIntfc
    // adds through front_ are therefore seen through it.
    intfc_ = front_.interf;
  }
  // The interface goes before the base fixture is torn down. The null test covers a test that
  // stops before a front was started.
  void TearDown() override {
    if (intfc_ != nullptr) delete_interface(intfc_);
    FrontSetUpTest::TearDown();
  }
  // The pack is zeroed first, so a test that sets no points leaves the point list null and its
  // count 0. Component 1 is the side where the function is negative and 2 the side where it is
  // positive.
  LEVEL_FUNC_PACK level_pack(LEVEL_FUNC f, int wave = FIRST_PHYSICS_WAVE_TYPE) {
    LEVEL_FUNC_PACK pack = {};
    pack.neg_component = 1;
    pack.pos_component = 2;
    pack.func = f;
    pack.wave_type = wave;
    return pack;
  }
  Front front_ = front_test::zero_front();
  INTERFACE* intfc_ = nullptr;
};

// Sums the cross products of the bond ends and halves the sum (the shoelace formula). The unit
// square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2, hence area 1. The absolute value
// makes the direction of travel irrelevant, but the curve must be closed for the result to be an
// area.
double enclosed_area(CURVE* c) {
  double a = 0.0;
  for (BOND* b = c->first; b != NULL; b = b->next)
    a += Coords(b->start)[0] * Coords(b->end)[1] - Coords(b->end)[0] * Coords(b->start)[1];
  return 0.5 * std::fabs(a);
}

// The checks of a closed interior level curve inside a periodic box.
void expect_closed_curve_in_box(InitIntfcTest* t, INTERFACE* intfc, double exact_area) {
  // A failed ASSERT leaves this helper and not the calling test, so both callers make it their
  // last step.
  std::vector<CURVE*> inner = t->curves(false);
  ASSERT_EQ(inner.size(), 1u);
  CURVE* c = inner[0];
  // A closed curve has a single node that serves as its start and its end.
  EXPECT_EQ(c->start, c->end);
  EXPECT_EQ(node_type(c->start), CLOSED_NODE);
  EXPECT_EQ(start_status(c), 3);
  EXPECT_EQ(end_status(c), 3);
  EXPECT_EQ(wave_type(c->hs), FIRST_PHYSICS_WAVE_TYPE);
  const RECT_GRID* gr = computational_grid(intfc);
  // One cell width is the tolerance, since the polygon follows the level curve to grid accuracy.
  // It is 5/640 = 0.0078125 in the check case and 4/64 = 0.0625 for the plain circle.
  EXPECT_NEAR(enclosed_area(c), exact_area, gr->h[0]);

  std::vector<CURVE*> sides = t->curves(true);
  ASSERT_EQ(sides.size(), 4u);
  for (CURVE* s : sides) {
    EXPECT_EQ(wave_type(s->hs), SUBDOMAIN_BOUNDARY);
    EXPECT_EQ(node_type(s->start), FIXED_NODE);
    EXPECT_EQ(node_type(s->end), FIXED_NODE);
    // Finds the direction in which the side runs: if the x values of its nodes differ it is a
    // lower or upper y side and d is 0, otherwise d is 1.
    const int d = (Coords(s->start->posn)[0] != Coords(s->end->posn)[0]) ? 0 : 1;
    // The quotient is rounded and not cut off, because a side of 640 cells may come out as
    // 639.999... after the division.
    const int cells =
        (int)std::lround(std::fabs(Coords(s->end->posn)[d] - Coords(s->start->posn)[d]) / gr->h[d]);
    EXPECT_EQ(s->num_points, cells + 2);  // one point per cell between the two nodes
    // Stopping before the last bond leaves out its end, which is the side's end node and lies on a
    // corner, not at a cell centre.
    for (BOND* b = s->first; b != s->last; b = b->next) {
      const double x = Coords(b->end)[d];
      const int k = (int)std::floor((x - gr->L[d]) / gr->h[d]);
      // The comparison is exact, so the points must be computed as L + (k + 0.5) * h in this very
      // form; another order of the operations could differ in the last bit. With L = -2 and h =
      // 0.0625 the first point is -1.96875, the floor gives k = 0, and the formula returns
      // -1.96875.
      EXPECT_EQ(x, gr->L[d] + (k + 0.5) * gr->h[d]);
    }
  }
}

TEST_F(InitIntfcTest, CheckCasePerturbedCircleAt640) {
  start(-2.5, 2.5, 640);
  LEVEL_FUNC_PACK pack = level_pack(perturbed_circle);
  SV_InitIntfc(&front_, &pack);
  // Half the integral of the squared radius over a full turn gives pi * (1 + (0.1^2 + 0.2^2) / 2)
  // = 1.025 pi; the mixed cosine terms integrate to zero.
  expect_closed_curve_in_box(this, intfc_, M_PI * 1.025);
}

TEST_F(InitIntfcTest, CircleAt64AndAnUnknownWaveTypeGivesThePhysicsType) {
  start(-2.0, 2.0, 64);
  // The pack asks for UNKNOWN_WAVE_TYPE, while the helper expects FIRST_PHYSICS_WAVE_TYPE on the
  // finished curve, so the replacement has to happen inside SV_InitIntfc.
  LEVEL_FUNC_PACK pack = level_pack(unit_circle, UNKNOWN_WAVE_TYPE);
  SV_InitIntfc(&front_, &pack);
  expect_closed_curve_in_box(this, intfc_, M_PI);
}

TEST_F(InitIntfcTest, NeitherFunctionNorPointsGivesOnlyTheBoundary) {
  start(0.0, 1.0, 10);
  LEVEL_FUNC_PACK pack = level_pack(nullptr);
  // The value 7 differs from the pack's usual 2, so the check of default_comp below shows that the
  // default component is taken from this field.
  pack.pos_component = 7;
  SV_InitIntfc(&front_, &pack);
  EXPECT_TRUE(curves(false).empty());
  EXPECT_EQ(curves(true).size(), 4u);
  EXPECT_EQ(intfc_->default_comp, 7);
}

TEST_F(InitIntfcTest, ACurveEndingAtACornerIsTypedByTheYSide) {
  // x sides Neumann, lower y side Dirichlet, upper y side Neumann.
  start(0.0, 1.0, 10, {NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, DIRICHLET_BOUNDARY, NEUMANN_BOUNDARY});
  // The last point (0, 0) lies on the lower x side, which is Neumann, and on the lower y side,
  // which is Dirichlet. The two types differ, so the type of the end node tells which side
  // decided.
  double rows[3][2] = {{0.35, 1.0}, {0.2, 0.5}, {0.0, 0.0}};
  // The pack takes an array of row pointers, not a two-dimensional array, so each row needs its
  // own pointer.
  double* points[3] = {rows[0], rows[1], rows[2]};
  LEVEL_FUNC_PACK pack = level_pack(nullptr);
  pack.points = points;
  pack.num_points = 3;
  SV_InitIntfc(&front_, &pack);
  std::vector<CURVE*> inner = curves(false);
  ASSERT_EQ(inner.size(), 1u);
  CURVE* c = inner[0];
  EXPECT_EQ(node_type(c->start), NEUMANN_NODE);  // on the upper y side
  EXPECT_EQ(node_type(c->end), DIRICHLET_NODE);  // the corner: the y side wins over x
  EXPECT_EQ(start_status(c), 3);
  EXPECT_EQ(wave_type(c->hs), FIRST_PHYSICS_WAVE_TYPE);
}

TEST_F(InitIntfcTest, EqualComponentsGiveMonoComponentNodes) {
  start(0.0, 1.0, 10);
  double rows[2][2] = {{0.0, 0.45}, {1.0, 0.55}};
  double* points[2] = {rows[0], rows[1]};
  LEVEL_FUNC_PACK pack = level_pack(nullptr, 12);
  // The ends lie on the x sides, yet with the same component on both sides of the curve their
  // nodes are expected as MONO_COMP_NODE and not by the type of the side. The wave type 12 is kept
  // as given.
  pack.neg_component = pack.pos_component = 1;
  pack.points = points;
  pack.num_points = 2;
  SV_InitIntfc(&front_, &pack);
  std::vector<CURVE*> inner = curves(false);
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(node_type(inner[0]->start), MONO_COMP_NODE);
  EXPECT_EQ(node_type(inner[0]->end), MONO_COMP_NODE);
  EXPECT_EQ(wave_type(inner[0]->hs), 12);
}

TEST_F(InitIntfcTest, AOnePointCurveEndsTheRun) {
  start(0.0, 1.0, 10);
  double row[2] = {0.5, 0.5};
  double* points[1] = {row};
  LEVEL_FUNC_PACK pack = level_pack(nullptr);
  pack.points = points;
  pack.num_points = 1;
  // The statement runs in a child process, so the exit does not end the test program and front_
  // stays usable for TearDown. Only stderr is matched against the pattern, which is why stdout is
  // sent there first. The pattern is a regular expression, hence the escaped parentheses.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        SV_InitIntfc(&front_, &pack);
      },
      testing::ExitedWithCode(255), "make_array_curve\\(\\) failed!");
}

TEST_F(InitIntfcTest, OneDimensionMakesOnePointAndTheBoundary) {
  // start() sets up a square in two dimensions, so the record is filled by hand here and only
  // direction 0 is set.
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  basic.dim = 1;
  basic.L[0] = 0.0, basic.U[0] = 1.0, basic.gmax[0] = 10;
  basic.boundary_types[0][0] = basic.boundary_types[0][1] = NEUMANN_BOUNDARY;
  SV_StartUp(&front_, &basic);
  // Without this assignment the loop below would read through a null pointer and TearDown would
  // delete nothing.
  intfc_ = front_.interf;
  double row[1] = {0.37};
  double* points[1] = {row};
  LEVEL_FUNC_PACK pack = level_pack(nullptr, UNKNOWN_WAVE_TYPE);
  pack.points = points;
  pack.num_points = 1;
  SV_InitIntfc(&front_, &pack);
  int interior = 0, boundary = 0;
  // In one dimension the hypersurfaces are points, so the boundary consists of the two end points
  // and is_bdry tells them from the given one.
  for (POINT** p = intfc_->points; p && *p; ++p) {
    if (is_bdry(*p)) {
      ++boundary;
      continue;
    }
    ++interior;
    // The match is exact: the point stays where it was given and is not moved to the centre of its
    // cell, which would be 0.35 with cells of width 0.1.
    EXPECT_EQ(Coords(*p)[0], 0.37);
    EXPECT_EQ(wave_type(Hyper_surf(*p)), FIRST_PHYSICS_WAVE_TYPE);
    EXPECT_EQ(negative_component(Hyper_surf(*p)), 1);
  }
  EXPECT_EQ(interior, 1);
  EXPECT_EQ(boundary, 2);
  // Starting from -1 shows that the query writes the count itself.
  int num = -1;
  HYPER_SURF** inner = SV_InteriorHypSurfs(intfc_, FIRST_PHYSICS_WAVE_TYPE, &num);
  EXPECT_EQ(num, 1);
  EXPECT_NE(inner, nullptr);
  EXPECT_NE(SV_RectBoundaryHypSurf(intfc_, NEUMANN_BOUNDARY, 0, 1), nullptr);
}

// A result list must survive later calls, so the second call may neither overwrite nor reuse the
// first list. The two curves cross, as the perturbed radius is 1.3 at angle 0 and 0.7 at angle pi,
// and the second call is still expected to add one whole curve.
TEST_F(InitIntfcTest, FurtherLevelCurvesKeepEarlierResults) {
  start(-2.0, 2.0, 40);
  LEVEL_FUNC_PACK pack = level_pack(nullptr);
  SV_InitIntfc(&front_, &pack);
  int n1 = -1, n2 = -1;
  // The result is cast to the record type of the dimension: curves here, surfaces in the
  // three-dimensional test below.
  CURVE** first =
      (CURVE**)SV_CreateLevelHyperSurfs(front_.rect_grid, intfc_, 1, 2, unit_circle, nullptr, 11, &n1);
  ASSERT_EQ(n1, 1);
  // The pointer is saved before the second call, so that a change of first[0] would show.
  CURVE* circle = first[0];
  CURVE** second =
      (CURVE**)SV_CreateLevelHyperSurfs(front_.rect_grid, intfc_, 3, 4, perturbed_circle, nullptr, 12, &n2);
  ASSERT_EQ(n2, 1);
  EXPECT_EQ(first[0], circle);
  EXPECT_NE(second[0], circle);
  // The entries are the interface's new curves themselves.
  std::vector<CURVE*> inner = curves(false);
  EXPECT_NE(std::find(inner.begin(), inner.end(), circle), inner.end());
  EXPECT_NE(std::find(inner.begin(), inner.end(), second[0]), inner.end());
  EXPECT_EQ(wave_type(circle->hs), 11);
  EXPECT_EQ(wave_type(second[0]->hs), 12);
  EXPECT_EQ(negative_component(second[0]->hs), 3);
  EXPECT_EQ(node_type(circle->start), CLOSED_NODE);
  int none = -1;
  // A query without a match returns a list that is not null and a count of 0, so callers have to
  // test the count. SV_CreateLevelHyperSurfs differs: it returns null when it makes nothing.
  HYPER_SURF** empty = SV_InteriorHypSurfs(intfc_, 99, &none);
  EXPECT_EQ(none, 0);
  EXPECT_NE(empty, nullptr);
}

double everywhere_positive(POINTER, double*) {
  return 1.0;
}

// The sphere has radius 0.3 about the centre of the unit cube and reaches from 0.2 to 0.8 in each
// direction, so it does not touch the boundary. The sign is negative inside.
double small_sphere(POINTER, double* x) {
  return std::sqrt((x[0] - 0.5) * (x[0] - 0.5) + (x[1] - 0.5) * (x[1] - 0.5) + (x[2] - 0.5) * (x[2] - 0.5)) -
         0.3;
}

TEST_F(InitIntfcTest, ALevelFunctionWithoutZeroSetMakesNoCurves) {
  start(-2.0, 2.0, 40);
  LEVEL_FUNC_PACK pack = level_pack(nullptr);
  SV_InitIntfc(&front_, &pack);
  // Finding no zero set is a normal result and not an error: the list is null and the count is
  // written as 0.
  int num = -1;
  EXPECT_EQ(SV_CreateLevelHyperSurfs(front_.rect_grid, intfc_, 1, 2, everywhere_positive, nullptr, 11, &num),
            nullptr);
  EXPECT_EQ(num, 0);
  EXPECT_TRUE(curves(false).empty());
}

TEST_F(InitIntfcTest, AFurtherLevelSurfaceComesInAOneElementList) {
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  basic.dim = 3;
  for (int i = 0; i < 3; ++i) {
    basic.L[i] = 0.0, basic.U[i] = 1.0, basic.gmax[i] = 8;
    basic.boundary_types[i][0] = basic.boundary_types[i][1] = NEUMANN_BOUNDARY;
  }
  // SV_InitIntfc is not called here; the level surface is added straight to the interface that
  // SV_StartUp made.
  SV_StartUp(&front_, &basic);
  intfc_ = front_.interf;
  int num = -1;
  SURFACE** list =
      (SURFACE**)SV_CreateLevelHyperSurfs(front_.rect_grid, intfc_, 1, 2, small_sphere, nullptr, 12, &num);
  // These are ASSERTs because the lines below read list[0] and surfaces[0], which would fail on a
  // null list.
  ASSERT_EQ(num, 1);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(intfc_->surfaces, nullptr);
  EXPECT_EQ(list[0], intfc_->surfaces[0]);
  // The list ends with a null pointer, so it can be walked without the count.
  EXPECT_EQ(list[1], nullptr);
  EXPECT_EQ(wave_type(Hyper_surf(list[0])), 12);
  EXPECT_FALSE(no_tris_on_surface(list[0]));
  int none = -1;
  EXPECT_EQ(SV_CreateLevelHyperSurfs(front_.rect_grid, intfc_, 1, 2, everywhere_positive, nullptr, 12, &none),
            nullptr);
  EXPECT_EQ(none, 0);
  EXPECT_EQ(list[0], intfc_->surfaces[0]);  // the earlier list stays
}

TEST_F(InitIntfcTest, OneDimensionMakesNoLevelHypersurfaceAndLeavesTheCount) {
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  basic.dim = 1;
  basic.L[0] = 0.0, basic.U[0] = 1.0, basic.gmax[0] = 10;
  SV_StartUp(&front_, &basic);
  intfc_ = front_.interf;
  // The count keeps its -1 in one dimension, whereas a missing zero set in two or three dimensions
  // writes 0. A caller must therefore set the count before the call.
  int num = -1;
  EXPECT_EQ(SV_CreateLevelHyperSurfs(front_.rect_grid, intfc_, 1, 2, unit_circle, nullptr, 11, &num),
            nullptr);
  EXPECT_EQ(num, -1);
}

// ---------------------------------------------------------------------------------------------
// Boundary hypersurfaces

TEST_F(InitIntfcTest, RectBoundaryHypSurfOfASplitSideIsTheFirstPiece) {
  start(0.0, 1.0, 10, {NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, DIRICHLET_BOUNDARY, NEUMANN_BOUNDARY});
  double rows[2][2] = {{0.55, 0.0}, {0.45, 1.0}};  // splits both y sides
  double* points[2] = {rows[0], rows[1]};
  LEVEL_FUNC_PACK pack = level_pack(nullptr);
  pack.points = points;
  pack.num_points = 2;
  SV_InitIntfc(&front_, &pack);
  std::vector<CURVE*> lower;
  // The lower y side is the one Dirichlet side, so the wave type is enough to pick out its two
  // pieces.
  for (CURVE* c : curves(true))
    if (wave_type(c->hs) == DIRICHLET_BOUNDARY) lower.push_back(c);
  ASSERT_EQ(lower.size(), 2u);
  // The first piece is the one that comes first in the interface's curve list, and
  // BoundaryHyperSurf must give the same answer.
  EXPECT_EQ(SV_RectBoundaryHypSurf(intfc_, DIRICHLET_BOUNDARY, 1, 0), lower[0]->hs);
  EXPECT_EQ(BoundaryHyperSurf(intfc_, DIRICHLET_BOUNDARY, 1, 0), lower[0]->hs);
  // Type and side must both match: direction 1 side 1 is the upper y side, which is Neumann, so a
  // Dirichlet query finds nothing there.
  EXPECT_EQ(SV_RectBoundaryHypSurf(intfc_, DIRICHLET_BOUNDARY, 1, 1), nullptr);
  HYPER_SURF* right = SV_RectBoundaryHypSurf(intfc_, NEUMANN_BOUNDARY, 0, 1);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(Coords(Curve_of_hs(right)->start->posn)[0], 1.0);
  int num = -1;
  // Both pieces of this side have the requested wave type, yet the answer is null with count 0,
  // because the side was set up as Dirichlet and not as MIXED_TYPE_BOUNDARY.
  EXPECT_EQ(SV_MixedBoundaryHypSurfs(intfc_, 1, 0, DIRICHLET_BOUNDARY, &num), nullptr);
  EXPECT_EQ(num, 0);
}

TEST_F(InitIntfcTest, DirichletBoundaryStateJoinsTheTable) {
  start(0.0, 1.0, 10, {DIRICHLET_BOUNDARY, NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, NEUMANN_BOUNDARY});
  LEVEL_FUNC_PACK pack = level_pack(nullptr);
  SV_InitIntfc(&front_, &pack);
  HYPER_SURF* left = SV_RectBoundaryHypSurf(intfc_, DIRICHLET_BOUNDARY, 0, 0);
  ASSERT_NE(left, nullptr);
  // The new entry is appended, so its index equals the number of entries before the call.
  const int before = num_bstates(intfc_);
  int params = 5;
  const int index = SV_SetDirichletBoundary(&front_, fixed_boundary_state, "fixed", &params, nullptr, left);
  EXPECT_EQ(index, before);
  EXPECT_EQ(bstate_index(left), index);
  BOUNDARY_STATE* bs = boundary_state_of_hs(left);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(boundary_state_function(bs), fixed_boundary_state);
  EXPECT_STREQ(boundary_state_function_name(bs), "fixed");
  // The parameter pointer is stored as it is and the integer is not copied, so a caller has to
  // keep the parameters alive as long as the entry may be used.
  EXPECT_EQ(boundary_state_function_params(bs), (POINTER)&params);
  EXPECT_EQ(bs->_fprint_boundary_state_data, f_fprint_boundary_state_data);
  // Without a function or a hypersurface: only a table entry.
  const int next = SV_SetDirichletBoundary(&front_, nullptr, "ignored", &params, nullptr, nullptr);
  EXPECT_EQ(next, index + 1);
  // The name is dropped when no function comes with it, so a null name goes with an entry that has
  // no function.
  EXPECT_EQ(bstate_of_index(intfc_, next)->_boundary_state_function_name, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Mixed-type sides

class MixedBoundaryTest : public InitIntfcTest {
 protected:
  // 28 vertical curves across [0, 1]^2 with a mixed lower y side: 30 nodes on that side.
  void SetUp() override {
    // The base fixture has to be set up before start() is called.
    InitIntfcTest::SetUp();
    start(0.0, 1.0, 64, {NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, MIXED_TYPE_BOUNDARY, NEUMANN_BOUNDARY});
    LEVEL_FUNC_PACK pack = level_pack(vertical_lines);
    SV_InitIntfc(&front_, &pack);
  }
  // Returns the nodes from left to right. The file counts its nodes in that order, whereas the
  // interface's list need not be sorted by x. The exact comparison with 0.0 relies on side nodes
  // lying exactly on the box edge.
  std::vector<NODE*> lower_side_nodes() {
    std::vector<NODE*> nodes;
    for (NODE** n = intfc_->nodes; n && *n; ++n)
      if (is_bdry(*n) && Coords((*n)->posn)[1] == 0.0) nodes.push_back(*n);
    std::sort(nodes.begin(), nodes.end(),
              [](NODE* a, NODE* b) { return Coords(a->posn)[0] < Coords(b->posn)[0]; });
    return nodes;
  }
  // The answers: node k Dirichlet when k is odd, fixed at the corners, Neumann otherwise; curve k
  // passive, Neumann, Dirichlet in turn.
  static std::string answers(int nodes) {
    // All node lines come before the curve lines, and each label repeats the prompt text. For 30
    // nodes, nodes 1 and 30 get "f", node 2 gets "n" and node 3 gets "Dirichlet".
    std::string text;
    for (int k = 1; k <= nodes; ++k)
      text += "Enter type of node " + std::to_string(k) + ": " +
              ((k == 1 || k == nodes) ? "f" : (k % 2 ? "Dirichlet" : "n")) + "\n";
    for (int k = 1; k < nodes; ++k)
      text += "Enter wave type of the curve between nodes " + std::to_string(k) + std::to_string(k + 1) +
              ": " + std::string(1, "pND"[k % 3]) + "\n";
    return text;
  }
  TempDir dir_;
};

TEST_F(MixedBoundaryTest, ASideOfThirtyNodesTakesItsTypesFromTheFile) {
  std::vector<NODE*> nodes = lower_side_nodes();
  ASSERT_EQ(nodes.size(), 30u);
  int num = -1;
  HYPER_SURF** before = SV_MixedBoundaryHypSurfs(intfc_, 1, 0, UNKNOWN_WAVE_TYPE, &num);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(num, 29);  // the side's pieces have no wave type of their own yet

  const std::string name = dir_.path() + "/mixed";
  write_file(name, answers(30));
  // Output is captured around this one call, because the report about the mixed side goes to
  // stdout and is checked below.
  testing::internal::CaptureStdout();
  SV_PromptSetMixedTypeBoundary2d(name.c_str(), &front_);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Direction 1 side 0 is MIXED_TYPE_BOUNDARY\nTotal number of nodes 30\n"
                     "Nodes coordinates are:\n0.000000 0.000000\n"),
            std::string::npos)
      << out.substr(0, 300);

  // The node pointers were collected before the file was read; the types are set in place on the
  // same records, so they can be checked through the old pointers.
  for (int k = 1; k <= 30; ++k) {
    const int want = (k == 1 || k == 30) ? FIXED_NODE : (k % 2 ? DIRICHLET_NODE : NEUMANN_NODE);
    EXPECT_EQ(node_type(nodes[k - 1]), want) << "node " << k;
  }
  // The order follows the letters p, N, D of answers(), so the same index k % 3 serves for writing
  // and checking.
  const int waves[3] = {PASSIVE_BOUNDARY, NEUMANN_BOUNDARY, DIRICHLET_BOUNDARY};
  for (int k = 1; k < 30; ++k) {
    CURVE* found = nullptr;
    // The curve is found by its two end nodes in either order, since its direction along the side
    // is not part of what is tested.
    for (CURVE** c = intfc_->curves; c && *c; ++c)
      if (is_bdry(*c) && (((*c)->start == nodes[k - 1] && (*c)->end == nodes[k]) ||
                          ((*c)->start == nodes[k] && (*c)->end == nodes[k - 1])))
        found = *c;
    ASSERT_NE(found, nullptr) << "curve " << k;
    EXPECT_EQ(wave_type(found->hs), waves[k % 3]) << "curve " << k;
  }
  SV_MixedBoundaryHypSurfs(intfc_, 1, 0, DIRICHLET_BOUNDARY, &num);
  // Curves 2, 5, 8 and so on up to 29 got a D, which makes ten. The query now selects by the types
  // read from the file.
  EXPECT_EQ(num, 10);
}

TEST_F(MixedBoundaryTest, UnknownWordsAndMissingLabelsEndTheRun) {
  const std::string name = dir_.path() + "/mixed";
  // The four cases are an unknown node word, an unknown curve letter, a missing label and a label
  // without a value. In the second, "nodes 12: N" is 11 characters long, so the replacement swaps
  // just the letter of the curve between nodes 1 and 2; the label "nodes 1213: " does not match
  // the search text.
  const struct {
    std::string text, message;
  } cases[] = {
      {"Enter type of node 1: x\n", "Node type not implemented"},
      {answers(30).replace(answers(30).find("nodes 12: "), 11, "nodes 12: q"),
       "curve wave type not implemented"},
      {"Enter type of node 1: f\n", "Enter type of node 2:"},
      {"Enter type of node 1:", "can't read the value after Enter type of node 1:"},
  };
  // Each case runs in its own child process, so types set before the exit do not reach the next
  // case, and the file is simply rewritten.
  for (const auto& c : cases) {
    write_file(name, c.text);
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          SV_PromptSetMixedTypeBoundary2d(name.c_str(), &front_);
        },
        testing::ExitedWithCode(255), c.message);
  }
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        SV_PromptSetMixedTypeBoundary2d((dir_.path() + "/none").c_str(), &front_);
      },
      testing::ExitedWithCode(255), "can't open");
}

}  // namespace
