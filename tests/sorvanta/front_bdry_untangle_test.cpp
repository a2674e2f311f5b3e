// Physical curves pushed through a wall: the cross list's passive and boundary-boundary entries, the
// split of a curve at an irregular cross with a Dirichlet wall, a closed curve and a loop of two curves
// opened by the wall, a boundary condition on a vector, and a physical curve leaving along the boundary
// in a Riemann problem.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "front_wall_support.h"

namespace {

constexpr COMPONENT kInside = 2, kOutside = 1;

std::vector<CROSS*> listed(CROSS* head) {
  std::vector<CROSS*> out;
  for (CROSS* cr = head; cr != nullptr; cr = cr->next) out.push_back(cr);
  return out;
}

// A 10 x 10 interface with cells of side 1 whose exterior component is kOutside.
class BdryUntangleTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    intfc_ = new_interface();
  }
  void TearDown() override {
    free_rp_list(&rp_);
    FrontTest::TearDown();
  }

  INTERFACE* new_interface() {
    INTERFACE* intfc = box_.new_interface();
    exterior_component(intfc) = kOutside;
    return intfc;
  }

  // A wall with the region inside on its left.
  static CURVE* wall(NODE* a, NODE* b, int wave,
                     const std::vector<std::pair<double, double>>& interior = {}) {
    CURVE* c = curve_through(a, b, interior, kInside, kOutside);
    wave_type(c->hs) = wave;
    set_is_bdry(c);
    fill_curve_states(c, 9, 0);
    return c;
  }

  static CURVE* phys(NODE* a, NODE* b, const std::vector<std::pair<double, double>>& interior,
                     COMPONENT neg = 3, COMPONENT pos = 4) {
    CURVE* c = curve_through(a, b, interior, neg, pos);
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    fill_curve_states(c, 1, 2);
    return c;
  }

  static void fill_curve_states(CURVE* c, double left, double right) {
    fill_state(left_start_state(c), {left, 0});
    fill_state(right_start_state(c), {right, 0});
    fill_state(left_end_state(c), {left, 0});
    fill_state(right_end_state(c), {right, 0});
    for (BOND* b = c->first; b != c->last; b = b->next) fill_point_states(b->end, left, 0, right, 0);
  }

  NODE* node_near(double x, double y) const {
    for (NODE** n = intfc_->nodes; n && *n; ++n)
      if (std::hypot(Coords((*n)->posn)[0] - x, Coords((*n)->posn)[1] - y) < 1e-9) return *n;
    return nullptr;
  }

  // Finds the crosses of the interface, expecting `count` of them, and untangles them all.
  void untangle_the_crosses_found(size_t count) {
    CROSS* cross = NULL;
    ASSERT_EQ(intersections(intfc_, &cross, YES), YES);
    ASSERT_EQ(listed(cross).size(), count);
    ASSERT_EQ(f_boundary_untangle(&front_, &cross, NULL, 0.1, YES), CURVES_UNTANGLED);
    EXPECT_EQ(cross, nullptr);
  }

  std::vector<CURVE*> physical_curves() const {
    std::vector<CURVE*> out;
    for (CURVE** c = intfc_->curves; c && *c; ++c)
      if (wave_type((*c)->hs) >= FIRST_PHYSICS_WAVE_TYPE) out.push_back(*c);
    return out;
  }

  front_test::TenByTenFront box_;
  Front& front_ = box_.front;
  INTERFACE* intfc_ = nullptr;
  RPROBLEM* rp_ = nullptr;
};

// Crosses linked in the given order.
struct CrossList {
  std::vector<CROSS> crosses;
  CROSS* head() { return crosses.empty() ? nullptr : &crosses[0]; }
  explicit CrossList(const std::vector<std::pair<CURVE*, CURVE*>>& pairs) : crosses(pairs.size()) {
    for (size_t i = 0; i < pairs.size(); ++i) {
      CROSS& cr = crosses[i];
      cr.c1 = pairs[i].first;
      cr.b1 = cr.c1->first;
      cr.c2 = pairs[i].second;
      cr.b2 = cr.c2->first;
      cr.p = cr.c1->start->posn;
      cr.prev = (i > 0) ? &crosses[i - 1] : nullptr;
      cr.next = (i + 1 < pairs.size()) ? &crosses[i + 1] : nullptr;
    }
  }
};

TEST_F(BdryUntangleTest, PassiveCrossesLeaveTheListAndBoundaryPairsStay) {
  CURVE* passive = wall(node_at(0, 2), node_at(10, 2), PASSIVE_BOUNDARY);
  CURVE* w1 = wall(node_at(0, 0), node_at(10, 0), DIRICHLET_BOUNDARY);
  CURVE* w2 = wall(node_at(1, -1), node_at(1, 10), NEUMANN_BOUNDARY);
  CURVE* p1 = phys(node_at(3, -1), node_at(3, 5), {});
  CURVE* p2 = phys(node_at(0, 4), node_at(6, 4), {});
  {
    CrossList list({{passive, w1}, {w2, passive}});
    CROSS* head = list.head();
    EXPECT_EQ(f_boundary_untangle(&front_, &head, NULL, 0.1, YES), CURVES_UNTANGLED);
    EXPECT_EQ(head, nullptr);
  }
  {
    // A passive cross at the head and one in the middle go; the boundary pair and the two physical
    // curves are no boundary crosses and stay.
    CrossList list({{passive, w1}, {w1, w2}, {w2, passive}, {p1, p2}});
    CROSS* head = list.head();
    EXPECT_EQ(f_boundary_untangle(&front_, &head, NULL, 0.1, YES), CURVES_UNTANGLED);
    EXPECT_EQ(listed(head), (std::vector<CROSS*>{&list.crosses[1], &list.crosses[3]}));
    EXPECT_EQ(size_of_pointers(intfc_->curves), 5);
  }
  CROSS* none = nullptr;
  EXPECT_EQ(f_boundary_untangle(&front_, &none, NULL, 0.1, YES), CURVES_UNTANGLED);
  EXPECT_EQ(f_boundary_untangle(&front_, NULL, NULL, 0.1, YES), CURVES_UNTANGLED);
}

TEST_F(BdryUntangleTest, CrossesAreClassifiedByTheKindsOfTheirCurves) {
  CURVE* w1 = wall(node_at(0, 0), node_at(10, 0), DIRICHLET_BOUNDARY);
  CURVE* w2 = wall(node_at(1, -1), node_at(1, 10), NEUMANN_BOUNDARY);
  CURVE* p1 = phys(node_at(3, -1), node_at(3, 5), {});
  CURVE* p2 = phys(node_at(0, 4), node_at(6, 4), {});
  CrossList list({{w1, w2}, {p1, p2}, {w1, p1}});
  std::vector<int> table(3, 7);
  classify_bdry_crosses(list.head(), table.data());
  EXPECT_EQ(table, (std::vector<int>{ERROR, ERROR, YES}));
  // The irregular cross is put in physical-first order.
  EXPECT_EQ(list.crosses[2].c1, p1);
  EXPECT_EQ(list.crosses[2].b1, p1->first);
  EXPECT_EQ(list.crosses[2].c2, w1);
  EXPECT_EQ(list.crosses[2].b2, w1->first);
}

TEST_F(BdryUntangleTest, AVectorWaveAtANeumannWallNeedsItsOwnUntangler) {
  NODE* n = node_at(5, 0);
  CURVE* west = wall(node_at(0, 0), n, NEUMANN_BOUNDARY);
  CURVE* east = wall(n, node_at(10, 0), NEUMANN_BOUNDARY);
  CURVE* inner = phys(node_at(5, 5), n, {});
  CURVE* outer = phys(n, node_at(5, -2), {});
  wave_type(inner->hs) = FIRST_VECTOR_PHYSICS_WAVE_TYPE;
  CrossList list({std::make_pair(inner, west)});
  CURVE* pieces[2] = {west, east};
  EXPECT_FATAL(modify_exterior_curve(inner, outer, pieces, POSITIVE_ORIENTATION, CLOCKWISE, NULL, list.head(),
                                     YES, &front_),
               "ERROR in modify_exterior_curve\\(\\), reflected wave code needed");
  // A scalar wave's exterior piece is deleted, and so is its far node, left without curves.
  wave_type(inner->hs) = FIRST_PHYSICS_WAVE_TYPE;
  EXPECT_EQ(modify_exterior_curve(inner, outer, pieces, POSITIVE_ORIENTATION, CLOCKWISE, NULL, list.head(),
                                  YES, &front_),
            CURVES_UNTANGLED);
  EXPECT_EQ(physical_curves(), std::vector<CURVE*>{inner});
  EXPECT_EQ(node_near(5, -2), nullptr);
}

TEST_F(BdryUntangleTest, StatesMappedFromAGeneralizedCurveAreFatal) {
  NODE* m = node_at(5, 5);
  CURVE* c = phys(node_at(0, 5), m, {});
  phys(m, node_at(10, 5), {});
  CURVE* w = wall(node_at(0, 0), node_at(10, 0), DIRICHLET_BOUNDARY);
  EXPECT_FATAL(
      map_phys_cur_states_to_bdry_cur(c, POSITIVE_ORIENTATION, NEGATIVE_SIDE, w, POSITIVE_ORIENTATION,
                                      NEGATIVE_SIDE, YES, YES, intfc_, &front_),
      "ERROR in map_phys_cur_states_to_bdry_cur\\(\\), cphys [0-9]+ is a generalized curve");
}

TEST_F(BdryUntangleTest, PhysicalStatesAreMappedAlongTheWallByNearestPoints) {
  // The physical curve runs above the wall with states rising along x; each wall point takes the state
  // at its nearest point, the node ends the curve's end states.
  CURVE* c = phys(node_at(0, 1), node_at(10, 1), {{5, 1}});
  fill_state(left_start_state(c), {0, 0});
  fill_state(left_end_state(c), {10, 0});
  fill_state(left_state(c->first->end), {5, 0});
  CURVE* w = wall(node_at(0, 0), node_at(10, 0), DIRICHLET_BOUNDARY, {{2.5, 0}, {7.5, 0}});
  map_phys_cur_states_to_bdry_cur(c, POSITIVE_ORIENTATION, NEGATIVE_SIDE, w, POSITIVE_ORIENTATION,
                                  NEGATIVE_SIDE, YES, YES, intfc_, &front_);
  EXPECT_NEAR(values(left_state(w->first->end))[0], 2.5, 1e-12);
  EXPECT_NEAR(values(left_state(w->last->start))[0], 7.5, 1e-12);
  EXPECT_EQ(values(left_start_state(w))[0], 0);
  EXPECT_EQ(values(left_end_state(w))[0], 10);
  EXPECT_EQ(negative_component(w->hs), 3);
  // The other side keeps its states.
  EXPECT_EQ(values(right_state(w->first->end))[0], 0);
  // Nothing is mapped onto a subdomain boundary.
  wave_type(w->hs) = SUBDOMAIN_BOUNDARY;
  negative_component(w->hs) = kInside;
  map_phys_cur_states_to_bdry_cur(c, POSITIVE_ORIENTATION, NEGATIVE_SIDE, w, POSITIVE_ORIENTATION,
                                  NEGATIVE_SIDE, YES, YES, intfc_, &front_);
  EXPECT_EQ(negative_component(w->hs), kInside);
}

TEST_F(BdryUntangleTest, ABoundaryConditionTurnsAVectorAlongTheNearestNeumannWall) {
  NODE* n = node_at(4, 0);
  wall(node_at(0, 0), n, NEUMANN_BOUNDARY);
  wall(n, node_at(10, 0), NEUMANN_BOUNDARY);
  CURVE* c = phys(n, node_at(4, 6), {{4, 3}});
  struct Case {
    const char* name;
    POINT* p;
    BOND* b;
    double vx, vy;
    int mode;
    double ex, ey;
  } const cases[] = {
      {"node, along the wall", c->start->posn, c->first, 3, 1, 1, 1, 0},
      {"node, against the wall", c->start->posn, c->first, -2, 5, 1, -1, 0},
      {"node, projected", c->start->posn, c->first, 3, 1, 0, 3, 0},
      {"interior point, along the wall", c->first->end, c->first, 0.5, 7, 1, 1, 0},
      {"interior point, projected", c->first->end, c->first, -0.5, 7, 0, -0.5, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    double v[MAXD] = {k.vx, k.vy, 0};
    f_impose_bc(k.p, k.b, c, v, &front_, NO, k.mode);
    EXPECT_NEAR(v[0], k.ex, 1e-12);
    EXPECT_NEAR(v[1], k.ey, 1e-12);
  }
  // A boundary curve takes no condition.
  CURVE* w = n->in_curves[0];
  double v[MAXD] = {3, 1, 0};
  f_impose_bc(w->first->start, w->first, w, v, &front_, NO, 1);
  EXPECT_EQ(v[0], 3);
  EXPECT_EQ(v[1], 1);
}

// A Riemann problem whose physical curve from a to b leaves along the wall: the problem's boundary
// curves are the walls ending at a and starting at b; bc0 from a and bc1 from b meet the wall bc at d.
// The old interface is built first and copied with correspondence into the new one.
struct ParallelExit {
  INTERFACE *old_intfc, *new_intfc;
  NODE *a, *b, *d, *old_a, *old_b;
  CURVE *oc0, *oc1, *cphys, *bc0, *bc1, *bc;
};

class BdryParallelExitTest : public BdryUntangleTest {
 protected:
  ParallelExit build() {
    ParallelExit x{};
    x.old_intfc = new_interface();
    NODE* a = node_at(3, 0);
    NODE* b = node_at(7, 0);
    NODE* d = node_at(5, -1);
    wall(node_at(0, 0), a, NEUMANN_BOUNDARY);
    wall(b, node_at(10, 0), NEUMANN_BOUNDARY);
    phys(a, b, {{5, -0.5}});
    wall(a, d, NEUMANN_BOUNDARY);
    CURVE* bc1 = wall(b, d, NEUMANN_BOUNDARY);
    set_not_bdry(bc1);  // so that the walk from bc0 at d goes on along bc
    wall(d, node_at(5, -3), NEUMANN_BOUNDARY);
    set_add_to_correspond_list(YES);
    x.new_intfc = copy_interface(x.old_intfc);
    intfc_ = x.new_intfc;
    front_.interf = intfc_;
    CURVE** c = x.new_intfc->curves;
    x.oc0 = c[0];
    x.oc1 = c[1];
    x.cphys = c[2];
    x.bc0 = c[3];
    x.bc1 = c[4];
    x.bc = c[5];
    x.a = x.oc0->end;
    x.b = x.oc1->start;
    x.d = x.bc->start;
    x.old_a = a;
    x.old_b = b;
    fill_curve_states(x.cphys, 1, 2);
    fill_state(left_start_state(x.cphys), {5, 0});
    fill_state(right_start_state(x.cphys), {6, 0});
    return x;
  }

  RPROBLEM* raise(const ParallelExit& x, bool with_b, INTERFACE* old_intfc) {
    std::vector<NODE*> pairs = {x.a, x.old_a};
    if (with_b) pairs.insert(pairs.end(), {x.b, x.old_b});
    pairs.push_back(NULL);
    free_rp_list(&rp_);
    augment_rproblem_list(&rp_, pairs.data(), 0.1, 1.0, old_intfc, x.new_intfc, &front_, NULL);
    init_cfamily(&rp_->boundary_curves, x.oc0, NEGATIVE_ORIENTATION);
    O_CURVE* last = NULL;
    array_T("oc", (POINTER)&last, 1, 1, (int)sizeof(O_CURVE));
    last->curve = x.oc1;
    last->orient = POSITIVE_ORIENTATION;
    add_oc_curve_to_family(last, &rp_->boundary_curves);
    return rp_;
  }

  int run(RPROBLEM* rp) {
    testing::internal::CaptureStdout();
    int answer = curve_exits_parallel_to_bdry(&front_, NULL, rp);
    out_ = testing::internal::GetCapturedStdout();
    return answer;
  }

  std::string out_;
};

TEST_F(BdryParallelExitTest, TheCurveAndTheShortWallsGoAndTheProblemsWallsMeetAtD) {
  ParallelExit x = build();
  ASSERT_EQ(run(raise(x, true, x.old_intfc)), YES) << out_;
  EXPECT_EQ(size_of_pointers(intfc_->curves), 3);
  EXPECT_EQ(size_of_pointers(intfc_->nodes), 4);
  EXPECT_EQ(x.oc0->end, x.d);
  EXPECT_EQ(x.oc1->start, x.d);
  EXPECT_EQ(size_of_pointers(x.d->in_curves) + size_of_pointers(x.d->out_curves), 3);
  // bc took the physical curve's states at its ends; the curve from b takes bc's states at d.
  EXPECT_EQ(values(left_start_state(x.oc1))[0], values(left_start_state(x.bc))[0]);
  EXPECT_EQ(values(right_start_state(x.oc1))[0], values(right_start_state(x.bc))[0]);
  double mapped[2] = {values(left_start_state(x.bc))[0], values(right_start_state(x.bc))[0]};
  bool from_cphys = false;
  for (double m : mapped) from_cphys = from_cphys || m == 5 || m == 6;
  EXPECT_TRUE(from_cphys) << mapped[0] << " " << mapped[1];
}

TEST_F(BdryParallelExitTest, AMissingPieceWarnsAndChangesNothing) {
  struct Case {
    const char* name;
    const char* warning;
  } const cases[] = {
      {"no rpn[1]", "WARNING in curve_exits_parallel_to_bdry(), Unable to find rpn[1]"},
      {"no physical curve", "WARNING in curve_exits_parallel_to_bdry(), Unable to find physical curve"},
      {"no next boundary", "WARNING in curve_exits_parallel_to_bdry(), next_boundary() failed"},
      {"no old curves", "WARNING in curve_exits_parallel_to_bdry(), Unable to find old curves"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ParallelExit x = build();
    INTERFACE* old_intfc = x.old_intfc;
    const std::string name = k.name;
    if (name == "no physical curve") wave_type(x.cphys->hs) = PASSIVE_BOUNDARY;
    if (name == "no next boundary") wave_type(x.bc0->hs) = PASSIVE_BOUNDARY;
    if (name == "no old curves") {
      old_intfc = new_interface();
      front_.interf = intfc_ = x.new_intfc;
    }
    RPROBLEM* rp = raise(x, name != "no rpn[1]", old_intfc);
    EXPECT_EQ(run(rp), NO);
    EXPECT_NE(out_.find(k.warning), std::string::npos) << out_;
    EXPECT_EQ(size_of_pointers(intfc_->curves), 6);
    EXPECT_EQ(size_of_pointers(intfc_->nodes), 6);
    EXPECT_EQ(x.oc0->end, x.a);
  }
}

TEST_F(BdryParallelExitTest, AFailedLookUpOfTheFirstNodeIsFatal) {
  ParallelExit x = build();
  RPROBLEM* rp = raise(x, true, x.old_intfc);
  rp->boundary_curves->first->curve = x.bc;  // its node d is no node of the problem
  rp->boundary_curves->first->orient = POSITIVE_ORIENTATION;
  EXPECT_FATAL(curve_exits_parallel_to_bdry(&front_, NULL, rp),
               "ERROR in curve_exits_parallel_to_bdry\\(\\) rp_node_with_node\\(\\) failed");
}

TEST_F(BdryUntangleTest, AnIrregularCrossWithADirichletWallCutsTheCurveThere) {
  NODE* corner = node_at(0, 0);
  NODE* k = node_at(8, 0);
  CURVE* w1 = wall(corner, k, DIRICHLET_BOUNDARY);
  CURVE* w2 = wall(k, node_at(10, 0), DIRICHLET_BOUNDARY);
  node_type(k) = DIRICHLET_NODE;
  set_is_bdry(k);
  // Down through the wall at (5, 0), then back to the wall node k from outside.
  CURVE* c = phys(node_at(5, 5), k, {{5, 2}, {5, -1}}, kInside, 4);
  untangle_the_crosses_found(1);

  NODE* n = node_near(5, 0);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(node_type(n), DIRICHLET_NODE);
  EXPECT_EQ(node_near(8, 0), nullptr);  // joined only two walls after the exterior piece went
  EXPECT_EQ(node_near(5, -1), nullptr);
  ASSERT_EQ(physical_curves().size(), 1u);
  CURVE* inner = physical_curves()[0];
  EXPECT_EQ(inner->end, n);
  for (BOND* b = inner->first; b != NULL; b = b->next) EXPECT_GE(Coords(b->end)[1], 0.0);
  ASSERT_EQ(size_of_pointers(intfc_->curves), 3);
  ASSERT_EQ(size_of_pointers(n->in_curves), 2);
  ASSERT_EQ(size_of_pointers(n->out_curves), 1);
  CURVE* west = (n->in_curves[0] == inner) ? n->in_curves[1] : n->in_curves[0];
  CURVE* east = n->out_curves[0];
  EXPECT_EQ(west->start, corner);
  EXPECT_DOUBLE_EQ(Coords(east->end->posn)[0], 10);
  // The wall pieces take the physical curve's states on their inner side: the west piece the state
  // west of the curve (its right side), the east piece the state east of it (its left side).
  EXPECT_EQ(values(left_end_state(west))[0], 2);
  EXPECT_EQ(values(left_start_state(east))[0], 1);
  EXPECT_EQ(negative_component(west->hs), 4);
  EXPECT_EQ(positive_component(west->hs), kOutside);
  EXPECT_EQ(wave_type(west->hs), DIRICHLET_BOUNDARY);
  (void)w1;
  (void)w2;
  (void)c;
}

TEST_F(BdryUntangleTest, AClosedCurveThroughTheWallBecomesOneOpenCurve) {
  wall(node_at(0, 0), node_at(10, 0), NEUMANN_BOUNDARY);
  NODE* closed = node_at(5, 3);
  node_type(closed) = CLOSED_NODE;
  phys(closed, closed, {{3, 3}, {3, -2}, {7, -2}, {7, 3}});
  untangle_the_crosses_found(2);
  EXPECT_EQ(node_near(5, 3), nullptr);
  ASSERT_EQ(physical_curves().size(), 1u);
  CURVE* c = physical_curves()[0];
  EXPECT_NE(c->start, c->end);
  for (NODE* end : {c->start, c->end}) {
    EXPECT_DOUBLE_EQ(Coords(end->posn)[1], 0);
    EXPECT_EQ(node_type(end), NEUMANN_NODE);
  }
  for (BOND* b = c->first; b != NULL; b = b->next) EXPECT_GE(Coords(b->end)[1], 0.0);
  EXPECT_EQ(size_of_pointers(intfc_->curves), 4);
}

// A loop of two physical curves joined at two CLOSED_NODEs above the wall, (5, 3) and (6, 4); the longer
// curve dips through the wall between (3, 0) and (7, 0). The pieces that end at a closed node are
// joined with the curves beyond it, so the loop is left as one open curve above the wall that runs
// through both former nodes with the loop's states.
TEST_F(BdryUntangleTest, ALoopOfTwoCurvesThroughTheWallIsJoinedOverItsClosedNodes) {
  wall(node_at(0, 0), node_at(10, 0), NEUMANN_BOUNDARY);
  NODE* n = node_at(5, 3);
  NODE* m = node_at(6, 4);
  node_type(n) = node_type(m) = CLOSED_NODE;
  phys(n, m, {{3, 3}, {3, -2}, {7, -2}, {7, 3}});
  phys(m, n, {});
  untangle_the_crosses_found(2);
  EXPECT_EQ(node_near(5, 3), nullptr);
  EXPECT_EQ(node_near(6, 4), nullptr);
  ASSERT_EQ(physical_curves().size(), 1u);
  CURVE* c = physical_curves()[0];
  std::vector<double> ends;
  for (NODE* end : {c->start, c->end}) {
    EXPECT_DOUBLE_EQ(Coords(end->posn)[1], 0);
    EXPECT_EQ(node_type(end), NEUMANN_NODE);
    ends.push_back(Coords(end->posn)[0]);
  }
  std::sort(ends.begin(), ends.end());
  EXPECT_NEAR(ends[0], 3, 1e-12);
  EXPECT_NEAR(ends[1], 7, 1e-12);
  int former_nodes = 0;
  for (BOND* b = c->first; b != c->last; b = b->next) {
    EXPECT_GE(Coords(b->end)[1], 0.0);
    const double x = Coords(b->end)[0], y = Coords(b->end)[1];
    if ((x == 5 && y == 3) || (x == 6 && y == 4)) {
      ++former_nodes;
      EXPECT_EQ(values(left_state(b->end))[0], 1);
      EXPECT_EQ(values(right_state(b->end))[0], 2);
    }
  }
  EXPECT_EQ(former_nodes, 2);
  EXPECT_EQ(size_of_pointers(intfc_->curves), 4);
  EXPECT_EQ(i_consistent_interface(intfc_), YES);
}

}  // namespace
