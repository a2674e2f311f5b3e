// Point propagators and curve propagation: exact moves in a constant field, convergence orders in a
// rotation field, the propagation limits beyond buffer zones, the guards of the curve pass, the
// tangential state pass, the oblique move at a node, the two-stage interface propagation and the
// imposition of flow-specified states.
#include <cmath>
#include <vector>

#include "front_test_support.h"

namespace {

using front_test::StatedGridFront;

// Velocity fields: a constant one and a rotation about the origin; both count their calls.
struct Field {
  double v[2] = {0.5, -0.25};
  double omega = 0.0;  // rotation rate; 0: the constant field
  int calls = 0;
};

int field_velocity(POINTER params, Front*, POINT* p, HSE*, HS*, double* vel) {
  Field* f = (Field*)params;
  ++f->calls;
  if (f->omega != 0.0) {
    vel[0] = -f->omega * Coords(p)[1];
    vel[1] = f->omega * Coords(p)[0];
  } else {
    vel[0] = f->v[0];
    vel[1] = f->v[1];
  }
  return 0;
}

const double kDt = 1.0 / 128;  // dyadic: the moves of the constant field are exact

class PropagateTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    g_ = new StatedGridFront(1.0);
    front_ = &g_->front;
    front_->max_front_speed = f_alloc_MaxFrontSpeed(NULL, g_->intfc, kState16);
    front_->vfunc = field_velocity;
    front_->velocity_params = (POINTER)&field_;
    front_->point_propagate = fourth_order_point_propagate;
  }
  void TearDown() override {
    f_destroy_MaxFrontSpeed(front_);
    delete g_;
    FrontTest::TearDown();
  }

  // A closed physical curve of n points on the circle of radius r about (cx, cy), its node at angle 0.
  CURVE* circle(int n, double r, double cx = 0.0, double cy = 0.0) {
    NODE* node = node_at(cx + r, cy);
    std::vector<std::pair<double, double>> pts;
    for (int k = 1; k < n; ++k)
      pts.push_back({cx + r * std::cos(2 * M_PI * k / n), cy + r * std::sin(2 * M_PI * k / n)});
    CURVE* c = curve_through(node, node, pts);
    node_type(node) = CLOSED_NODE;
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    return c;
  }
  // A copy of the front's interface whose curves correspond to the old ones by list position; the
  // old interface stays current.
  INTERFACE* corresponding_copy() {
    INTERFACE* copy = copy_interface(g_->intfc);
    for (int i = 0; g_->intfc->curves[i] != NULL; ++i) {
      correspond_hyper_surf(g_->intfc->curves[i]->hs) = copy->curves[i]->hs;
      correspond_hyper_surf(copy->curves[i]->hs) = g_->intfc->curves[i]->hs;
    }
    set_current_interface(g_->intfc);
    return copy;
  }

  StatedGridFront* g_ = nullptr;
  Front* front_ = nullptr;
  Field field_;
};

std::vector<POINT*> propagate_points_of(CURVE* c) {
  std::vector<POINT*> pts{c->first->start};
  for (BOND* b = c->first; b != NULL; b = b->next) pts.push_back(b->end);
  return pts;
}

// ---------------------------------------------------------------------------------------------
// Point propagators

TEST_F(PropagateTest, PropagatorsMoveExactlyInAConstantFieldAndReportTheSpeeds) {
  struct Row {
    POINT_PROPAGATE_FUNC f;
    int calls;
    bool writes_v;
  };
  const Row rows[] = {{first_order_point_propagate, 1, false},
                      {second_order_point_propagate, 2, true},
                      {fourth_order_point_propagate, 4, true}};
  CURVE* c = circle(8, 1.0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.calls);
    front_->max_front_speed->_initialize(front_);
    field_.calls = 0;
    POINT* oldp = c->first->end;
    double crd[2] = {9.0, 9.0};
    POINT* newp = Point(crd);
    double V[3] = {-7, -7, -7};
    row.f(front_, NULL, oldp, newp, Hyper_surf_element_of_bond(c->first->next), c->hs, kDt, V);
    EXPECT_EQ(Coords(newp)[0], Coords(oldp)[0] + kDt * 0.5);
    EXPECT_EQ(Coords(newp)[1], Coords(oldp)[1] - kDt * 0.25);
    EXPECT_EQ(field_.calls, row.calls);
    EXPECT_EQ(V[0], row.writes_v ? 0.5 : -7.0);
    EXPECT_EQ(V[1], row.writes_v ? -0.25 : -7.0);
    EXPECT_EQ(Spfr(front_)[0], 0.5);
    EXPECT_EQ(Spfr(front_)[1], 0.25);
    EXPECT_DOUBLE_EQ(Spfr(front_)[2], std::hypot(0.5, 0.25));
  }
}

TEST_F(PropagateTest, ABoundaryCurvesPointKeepsItsPlaceWithoutAVelocity) {
  CURVE* c = circle(8, 1.0);
  for (int wave : {(int)SUBDOMAIN_BOUNDARY, (int)NEUMANN_BOUNDARY}) {
    wave_type(c->hs) = wave;
    for (POINT_PROPAGATE_FUNC f :
         {first_order_point_propagate, second_order_point_propagate, fourth_order_point_propagate}) {
      front_->max_front_speed->_initialize(front_);
      field_.calls = 0;
      double crd[2] = {9.0, 9.0};
      POINT* newp = Point(crd);
      double V[3] = {-7, -7, -7};
      f(front_, NULL, c->first->end, newp, Hyper_surf_element_of_bond(c->first->next), c->hs, kDt, V);
      EXPECT_EQ(Coords(newp)[0], Coords(c->first->end)[0]);
      EXPECT_EQ(Coords(newp)[1], Coords(c->first->end)[1]);
      EXPECT_EQ(field_.calls, 0);
      EXPECT_EQ(V[0], -7.0);
      EXPECT_EQ(Spfr(front_)[2], 0.0);
    }
  }
}

TEST_F(PropagateTest, AFrontWithoutVelocityFunctionEndsTheRun) {
  CURVE* c = circle(8, 1.0);
  front_->vfunc = NULL;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        double V[3];
        fourth_order_point_propagate(front_, NULL, c->first->end, c->last->start, NULL, c->hs, kDt, V);
      },
      testing::ExitedWithCode(255), "ERROR in fourth_order_point_propagate\\(\\), the front has no velocity");
}

// One turn of the rotation field in n steps of the curve pass; the largest distance of an interior
// point from where it started.
double rotation_error(PropagateTest* t, Front* front, CURVE* oldc, CURVE* newc, int n) {
  std::vector<POINT*> olds = propagate_points_of(oldc), news = propagate_points_of(newc);
  std::vector<std::pair<double, double>> start;
  for (POINT* p : olds) start.push_back({Coords(p)[0], Coords(p)[1]});
  for (int step = 0; step < n; ++step) {
    for (POINT* p : news) p->_flags &= ~PROPAGATED_POINT_FLAG;
    f_curve_propagate2d(front, NULL, oldc, newc, 1.0 / n);
    for (size_t i = 1; i + 1 < olds.size(); ++i)
      for (int k = 0; k < 2; ++k) Coords(olds[i])[k] = Coords(news[i])[k];
  }
  double err = 0.0;
  for (size_t i = 1; i + 1 < olds.size(); ++i) {
    err =
        std::max(err, std::hypot(Coords(olds[i])[0] - start[i].first, Coords(olds[i])[1] - start[i].second));
    Coords(olds[i])[0] = start[i].first;  // back to the start for the next run
    Coords(olds[i])[1] = start[i].second;
  }
  (void)t;
  return err;
}

TEST_F(PropagateTest, OneTurnOfARotationConvergesAtThePropagatorsOrder) {
  struct Row {
    POINT_PROPAGATE_FUNC f;
    int steps;
    double min_ratio;
  };
  const Row rows[] = {{first_order_point_propagate, 64, 1.8},
                      {second_order_point_propagate, 32, 3.5},
                      {fourth_order_point_propagate, 16, 12.0}};
  CURVE* oldc = circle(32, 1.0);
  INTERFACE* copy = corresponding_copy();
  CURVE* newc = copy->curves[0];
  field_.omega = 2 * M_PI;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.steps);
    front_->point_propagate = row.f;
    const double coarse = rotation_error(this, front_, oldc, newc, row.steps);
    const double fine = rotation_error(this, front_, oldc, newc, 2 * row.steps);
    EXPECT_GT(fine, 1e-8);  // well above rounding
    EXPECT_GE(coarse / fine, row.min_ratio) << coarse << " " << fine;
  }
}

// ---------------------------------------------------------------------------------------------
// The curve pass

TEST_F(PropagateTest, TheCurvePassMovesInteriorPointsOnceAndRefreshesEveryBond) {
  CURVE* oldc = circle(8, 1.0);
  INTERFACE* copy = corresponding_copy();
  CURVE* newc = copy->curves[0];
  std::vector<POINT*> olds = propagate_points_of(oldc), news = propagate_points_of(newc);
  set_point_propagated(news[3]);  // moved already by another pass
  Coords(news[3])[0] = 42.0;
  f_curve_propagate2d(front_, NULL, oldc, newc, kDt);
  for (size_t i = 1; i + 1 < news.size(); ++i) {
    if (i == 3) continue;
    EXPECT_EQ(Coords(news[i])[0], Coords(olds[i])[0] + kDt * 0.5) << i;
    EXPECT_EQ(Coords(news[i])[1], Coords(olds[i])[1] - kDt * 0.25) << i;
    EXPECT_TRUE(point_propagated(news[i]));
  }
  EXPECT_EQ(Coords(news[3])[0], 42.0);
  EXPECT_EQ(Coords(newc->start->posn)[0], 1.0);  // the node is the node pass's
  EXPECT_EQ(Coords(newc->start->posn)[1], 0.0);
  for (BOND* b = newc->first; b != NULL; b = b->next)
    EXPECT_DOUBLE_EQ(b->length, std::hypot(Coords(b->end)[0] - Coords(b->start)[0],
                                           Coords(b->end)[1] - Coords(b->start)[1]));
  // A second pass in the same step moves nothing.
  const double x = Coords(news[1])[0];
  f_curve_propagate2d(front_, NULL, oldc, newc, kDt);
  EXPECT_EQ(Coords(news[1])[0], x);
}

TEST_F(PropagateTest, TheCurvePassLeavesCurvesThatDoNotCorrespondOrAFrontWithoutPropagator) {
  CURVE* oldc = circle(8, 1.0);
  INTERFACE* copy = corresponding_copy();
  CURVE* newc = copy->curves[0];
  auto unmoved = [&] {
    std::vector<POINT*> olds = propagate_points_of(oldc), news = propagate_points_of(newc);
    for (size_t i = 0; i < news.size(); ++i)
      if (Coords(news[i])[0] != Coords(olds[i])[0] || point_propagated(news[i])) return false;
    return true;
  };
  CURVE* other = circle(6, 0.5, 3.0, 3.0);
  correspond_hyper_surf(newc->hs) = other->hs;  // the copy's correspondent is another curve
  f_curve_propagate2d(front_, NULL, oldc, newc, kDt);
  EXPECT_TRUE(unmoved());
  correspond_hyper_surf(newc->hs) = oldc->hs;
  front_->point_propagate = NULL;
  f_curve_propagate2d(front_, NULL, oldc, newc, kDt);
  EXPECT_TRUE(unmoved());
  f_curve_propagate2d(front_, NULL, NULL, newc, kDt);
  EXPECT_TRUE(unmoved());
}

TEST_F(PropagateTest, PointsBeyondTwoCellsPastABufferedSideAreHeldBack) {
  // The grid is [-8, 8] with unit cells: a buffered side holds back points beyond 10.
  struct Row {
    double x, y;
    int lbuf, ubuf;
    bool moves;
  };
  const Row rows[] = {
      {-10.5, 0.0, 2, 0, false}, {-10.5, 0.0, 0, 2, true}, {-9.5, 0.0, 2, 2, true},
      {10.5, 0.0, 0, 2, false},  {10.5, 0.0, 2, 0, true},  {0.0, -10.5, 2, 0, false},
      {0.0, 10.5, 0, 2, false},  {0.0, 30.0, 2, 0, true},  {-10.0, 0.0, 2, 2, true},
  };
  NODE* a = node_at(0, 0);
  NODE* b = node_at(1, 1);
  CURVE* oldc = curve_through(a, b, {{0.5, 0.5}});
  wave_type(oldc->hs) = FIRST_PHYSICS_WAVE_TYPE;
  fill_point_states(oldc->first->end, 1, 2, 3, 4);
  INTERFACE* copy = corresponding_copy();
  CURVE* newc = copy->curves[0];
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << "," << row.y << " lbuf " << row.lbuf << " ubuf " << row.ubuf);
    for (int i = 0; i < 2; ++i) {
      g_->grid.lbuf[i] = row.lbuf;
      g_->grid.ubuf[i] = row.ubuf;
    }
    POINT* oldp = oldc->first->end;
    POINT* newp = newc->first->end;
    Coords(oldp)[0] = row.x, Coords(oldp)[1] = row.y;
    Coords(newp)[0] = Coords(newp)[1] = 77.0;
    fill_point_states(newp, 0, 0, 0, 0);
    newp->_flags &= ~PROPAGATED_POINT_FLAG;
    f_curve_propagate2d(front_, NULL, oldc, newc, kDt);
    if (row.moves) {
      EXPECT_EQ(Coords(newp)[0], row.x + kDt * 0.5);
      EXPECT_EQ(Coords(newp)[1], row.y - kDt * 0.25);
    } else {
      EXPECT_EQ(Coords(newp)[0], 77.0);  // keeps the copy's position and takes the old states
      EXPECT_EQ(values(left_state(newp))[1], 2.0);
      EXPECT_EQ(values(right_state(newp))[0], 3.0);
    }
  }
  // A movable body is propagated wherever it is, and carries its rigid motion on.
  wave_type(oldc->hs) = MOVABLE_BODY_BOUNDARY;
  center_of_mass(oldc->hs)[0] = 1.0, center_of_mass(oldc->hs)[1] = 2.0;
  center_of_mass_velo(oldc->hs)[0] = 4.0, center_of_mass_velo(oldc->hs)[1] = -8.0;
  angular_velo(oldc->hs) = 3.0;
  Coords(oldc->first->end)[0] = -10.5;
  newc->first->end->_flags &= ~PROPAGATED_POINT_FLAG;
  f_curve_propagate2d(front_, NULL, oldc, newc, kDt);
  EXPECT_EQ(Coords(newc->first->end)[0], -10.5 + kDt * 0.5);
  EXPECT_EQ(center_of_mass(newc->hs)[0], 1.0 + kDt * 4.0);
  EXPECT_EQ(center_of_mass(newc->hs)[1], 2.0 - kDt * 8.0);
  EXPECT_EQ(center_of_mass_velo(newc->hs)[1], -8.0);
  EXPECT_EQ(angular_velo(newc->hs), 3.0);
}

// ---------------------------------------------------------------------------------------------
// Two-stage interface propagation and the oblique move at a node

TEST_F(PropagateTest, TheTwoStageInterfacePropagationMovesEveryPointOfACircle) {
  CURVE* oldc = circle(8, 1.0);
  INTERFACE* copy = corresponding_copy();
  set_copy_intfc_states(YES);
  f_second_order_intfc_propagate(front_, NULL, g_->intfc, copy, kDt);
  std::vector<POINT*> olds = propagate_points_of(oldc), news = propagate_points_of(copy->curves[0]);
  for (size_t i = 0; i < news.size(); ++i) {
    EXPECT_NEAR(Coords(news[i])[0], Coords(olds[i])[0] + kDt * 0.5, 1e-15) << i;
    EXPECT_NEAR(Coords(news[i])[1], Coords(olds[i])[1] - kDt * 0.25, 1e-15) << i;
  }
  EXPECT_EQ(propagation_status(copy->curves[0]->end), PROPAGATED_NODE);
  EXPECT_DOUBLE_EQ(copy->curves[0]->first->length, separation(news[0], news[1], 2));
  EXPECT_EQ(current_interface(), g_->intfc);  // the work copy is gone and the current one back
  EXPECT_EQ(copy_intfc_states(), YES);

  // With first-order point moves the two stages are second-order accurate in time: a quarter turn
  // of a rotation in 8 and 16 steps.
  field_.omega = 2 * M_PI;
  front_->point_propagate = first_order_point_propagate;
  auto quarter_turn = [&](int n) {
    for (int k = 0; k < 2; ++k) Coords(olds[2])[k] = Coords(news[2])[k] = (k == 0) ? 1.0 : 0.0;
    for (int s = 0; s < n; ++s) {
      f_second_order_intfc_propagate(front_, NULL, g_->intfc, copy, 0.25 / n);
      for (int k = 0; k < 2; ++k) Coords(olds[2])[k] = Coords(news[2])[k];
    }
    return std::hypot(Coords(olds[2])[0], Coords(olds[2])[1] - 1.0);
  };
  const double coarse = quarter_turn(8), fine = quarter_turn(16);
  EXPECT_GE(coarse / fine, 3.5) << coarse << " " << fine;
}

TEST_F(PropagateTest, TheObliqueMoveAtANodeStepsOffAlongTheWallAndLeavesTheOldCurve) {
  NODE* a = node_at(0, 0);
  NODE* b = node_at(3, 0);
  CURVE* c = curve_through(a, b, {{0.25, 0.5}, {2, 0}});
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  fill_point_states(c->first->end, 1, 2, 3, 4);
  O_CURVE old_oc{}, new_oc{};
  old_oc.curve = new_oc.curve = c;
  old_oc.orient = new_oc.orient = POSITIVE_ORIENTATION;
  double nor[2] = {0.0, 2.0};  // wall along x: t = (-1, 0), turned towards the curve's point
  auto impose = [](POINT*, BOND*, CURVE*, double*, Front*, int, int) {};
  front_->impose_bc = impose;
  double crd[2] = {9, 9};
  POINT* newp = Point(crd);
  oblique_propagate_at_node(front_, NULL, newp, &old_oc, &new_oc, nor, kDt);
  EXPECT_EQ(Coords(newp)[0], 1.0 + kDt * 0.5);  // ds = h = 1 along +x from the node
  EXPECT_EQ(Coords(newp)[1], 0.0 - kDt * 0.25);
  EXPECT_EQ(Coords(c->first->end)[0], 0.25);
  EXPECT_EQ(Coords(c->first->end)[1], 0.5);
  EXPECT_EQ(front_->impose_bc, (decltype(front_->impose_bc))impose);

  // At the end, with orientations that differ: the node is (3, 0), the point (2, 0), t = (-1, 0).
  old_oc.orient = NEGATIVE_ORIENTATION;
  fill_point_states(newp, 1, 2, 3, 4);
  oblique_propagate_at_node(front_, NULL, newp, &old_oc, &new_oc, nor, kDt);
  EXPECT_EQ(Coords(newp)[0], 2.0 + kDt * 0.5);
  EXPECT_EQ(values(left_state(newp))[0], 3.0);
  EXPECT_EQ(values(right_state(newp))[1], 2.0);
  EXPECT_EQ(Coords(c->last->start)[0], 2.0);
}

// ---------------------------------------------------------------------------------------------
// The tangential pass

// A tangential solver that records its stencils and writes (index, ds) into the answers.
struct SolverLog {
  std::vector<std::vector<double>> xs;  // stencil abscissae per call
  std::vector<double> left0;            // first left-state value at the stencil's centre
  int second = 0;
};
SolverLog* solver_log = nullptr;

int logging_solver(Tan_stencil* sten, Locstate ansl, Locstate ansr, Front* front, double ds, double) {
  const int nrad = sten->npts / 2;
  std::vector<double> xs;
  for (int i = -nrad; i <= nrad; ++i) xs.push_back(Coords(sten->p[i])[0]);
  solver_log->xs.push_back(xs);
  solver_log->left0.push_back(front->sizest > 0 ? values(sten->left_states[0])[0] : 0.0);
  if (front->sizest > 0) {
    fill_state(ansl, {(double)solver_log->xs.size(), ds});
    fill_state(ansr, {-(double)solver_log->xs.size(), ds});
  }
  return YES;
}
int counting_second_solver(Tan_stencil*, Locstate, Locstate, Front*, double, double) {
  ++solver_log->second;
  return YES;
}

TEST_F(PropagateTest, TheTangentialPassSolvesAtEachPointOnceAndSkipsMarkedOrUntrackedCurves) {
  SolverLog log;
  solver_log = &log;
  front_->_npt_tang_solver = logging_solver;
  front_->_second_npt_tang_solver = counting_second_solver;
  front_->tan_stencil_points = 3;  // radius 1
  // An open curve along y = 0 from 0 to 4 through 1, 2, 3, with left states (x, 0).
  CURVE* tempc = curve_through(node_at(0, 0), node_at(4, 0), {{1, 0}, {2, 0}, {3, 0}});
  wave_type(tempc->hs) = FIRST_PHYSICS_WAVE_TYPE;
  for (POINT* p : propagate_points_of(tempc)) fill_point_states(p, Coords(p)[0], 0, 0, 0);
  fill_state(left_start_state(tempc), {0, 0});
  fill_state(left_end_state(tempc), {4, 0});
  INTERFACE* newintfc = corresponding_copy();
  CURVE* newc = newintfc->curves[0];
  Front newfront = *front_;
  newfront.interf = newintfc;

  f_tan_curve_propagate(front_, &newfront, g_->intfc, tempc, newc, kDt);
  // Three interior points; the open end's node is not updated here.
  ASSERT_EQ(log.xs.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(log.xs[k], (std::vector<double>{k + 0.0, k + 1.0, k + 2.0})) << k;
    EXPECT_EQ(log.left0[k], k + 1.0);
    EXPECT_EQ(values(left_state(propagate_points_of(newc)[k + 1]))[0],
              k + 1.0);                                                       // the answer went to the point
    EXPECT_EQ(values(left_state(propagate_points_of(newc)[k + 1]))[1], 1.0);  // ds: one cell along x
    EXPECT_TRUE(point_tan_propagated(propagate_points_of(newc)[k + 1]));
  }
  EXPECT_EQ(log.second, 0);
  // Done points are not solved again; a marked curve is left alone.
  f_tan_curve_propagate(front_, &newfront, g_->intfc, tempc, newc, kDt);
  EXPECT_EQ(log.xs.size(), 3u);

  // A closed node at the end: the last bond's answers are the curve's end states, copied to the start.
  CURVE* loop = circle(4, 1.0, 5.0, 5.0);
  for (POINT* p : propagate_points_of(loop)) fill_point_states(p, 9, 9, 9, 9);
  INTERFACE* second = corresponding_copy();
  CURVE* newloop = second->curves[1];
  front_->second_tan_step = 1;
  f_tan_curve_propagate(front_, &newfront, g_->intfc, loop, newloop, kDt);
  ASSERT_EQ(log.xs.size(), 7u);
  EXPECT_EQ(log.second, 4);
  EXPECT_EQ(values(left_end_state(newloop))[0], 7.0);
  EXPECT_EQ(values(left_start_state(newloop))[0], 7.0);
  EXPECT_EQ(values(right_start_state(newloop))[0], -7.0);

  // Untracked kinds and curves marked beforehand.
  CURVE* fresh = second->curves[0];
  for (POINT* p : propagate_points_of(fresh)) p->_flags &= ~TAN_PROPAGATED_POINT_FLAG;
  for (int wave : {(int)SUBDOMAIN_BOUNDARY, (int)PASSIVE_BOUNDARY}) {
    wave_type(tempc->hs) = wave;
    f_tan_curve_propagate(front_, &newfront, g_->intfc, tempc, fresh, kDt);
  }
  wave_type(tempc->hs) = FIRST_PHYSICS_WAVE_TYPE;
  set_no_tan_propagate(fresh);
  f_tan_curve_propagate(front_, &newfront, g_->intfc, tempc, fresh, kDt);
  EXPECT_EQ(log.xs.size(), 7u);
  for (POINT* p : propagate_points_of(fresh)) EXPECT_TRUE(point_tan_propagated(p));
  solver_log = nullptr;
}

TEST_F(PropagateTest, TheTangentialStencilGrowsWithTheStateSize) {
  SolverLog log;
  solver_log = &log;
  front_->_npt_tang_solver = logging_solver;
  front_->tan_stencil_points = 3;
  // A first call on a front without states makes a stencil without state room.
  Front bare = *front_;
  bare.sizest = 0;
  CURVE* tempc = curve_through(node_at(0, 0), node_at(2, 0), {{1, 0}});
  wave_type(tempc->hs) = FIRST_PHYSICS_WAVE_TYPE;
  INTERFACE* newintfc = corresponding_copy();
  f_tan_curve_propagate(&bare, &bare, g_->intfc, tempc, newintfc->curves[0], kDt);
  ASSERT_EQ(log.xs.size(), 1u);
  // The stated front's call needs room for its states: the centre carries the point's state.
  fill_point_states(tempc->first->end, 5, 6, 7, 8);
  newintfc->curves[0]->first->end->_flags &= ~TAN_PROPAGATED_POINT_FLAG;
  f_tan_curve_propagate(front_, front_, g_->intfc, tempc, newintfc->curves[0], kDt);
  ASSERT_EQ(log.left0.size(), 2u);
  EXPECT_EQ(log.left0[1], 5.0);
  solver_log = nullptr;
}

// ---------------------------------------------------------------------------------------------
// A started front in a translation field

double propagate_unit_circle(POINTER, double* x) {
  return std::hypot(x[0], x[1]) - 1.0;
}

// A front from the start-up over [-2.5, 2.5]^2 on 64 cells with a unit circle (not clipped), moved
// by the fourth-order propagator in the translation field (0.5, -0.25).
class StartedFrontTest : public FrontSetUpTest {
 protected:
  void SetUp() override {
    FrontSetUpTest::SetUp();
    FRONT_BASIC_DATA basic = front_test::check_case_record();
    basic.gmax[0] = basic.gmax[1] = 64;
    SV_StartUp(&front_, &basic);
    LEVEL_FUNC_PACK level = {};
    level.neg_component = 1;
    level.pos_component = 2;
    level.func = propagate_unit_circle;
    level.wave_type = FIRST_PHYSICS_WAVE_TYPE;
    SV_InitIntfc(&front_, &level);
    VELO_FUNC_PACK velo = {translation_vel, fourth_order_point_propagate, (POINTER)&trans_};
    SV_InitVeloFunc(&front_, &velo);
  }
  void TearDown() override {
    if (front_.interf != nullptr) delete_interface(front_.interf);
    FrontSetUpTest::TearDown();
  }
  Front front_ = front_test::zero_front();
  TRANS_PARAMS trans_ = {2, {0.5, -0.25, 0.0}};
};

TEST_F(StartedFrontTest, TheCurvePassTranslatesTheCircleExactlyAndLeavesTheBoundary) {
  INTERFACE* oldintfc = front_.interf;
  set_add_to_correspond_list(YES);
  INTERFACE* newintfc = copy_interface(oldintfc);
  set_current_interface(oldintfc);
  front_.max_front_speed->_initialize(&front_);
  ASSERT_EQ(front_.curve_propagate, f_curve_propagate2d);
  auto pass = [&] {
    for (int i = 0; oldintfc->curves[i] != NULL; ++i)
      front_.curve_propagate(&front_, NULL, oldintfc->curves[i], newintfc->curves[i], kDt);
  };
  pass();
  int circles = 0;
  for (int i = 0; oldintfc->curves[i] != NULL; ++i) {
    std::vector<POINT*> olds = propagate_points_of(oldintfc->curves[i]),
                        news = propagate_points_of(newintfc->curves[i]);
    const bool physical = wave_type(oldintfc->curves[i]->hs) >= FIRST_PHYSICS_WAVE_TYPE;
    circles += physical;
    for (size_t k = 1; k + 1 < olds.size(); ++k) {
      EXPECT_EQ(Coords(news[k])[0], Coords(olds[k])[0] + (physical ? kDt * 0.5 : 0.0));
      EXPECT_EQ(Coords(news[k])[1], Coords(olds[k])[1] - (physical ? kDt * 0.25 : 0.0));
    }
    for (size_t k : {(size_t)0, olds.size() - 1}) {  // the nodes are the node pass's
      EXPECT_EQ(Coords(news[k])[0], Coords(olds[k])[0]);
      EXPECT_EQ(Coords(news[k])[1], Coords(olds[k])[1]);
    }
  }
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(Spfr(&front_)[0], 0.5);
  EXPECT_EQ(Spfr(&front_)[1], 0.25);
  EXPECT_DOUBLE_EQ(Spfr(&front_)[2], std::hypot(0.5, 0.25));
  // A second pass in the same step moves nothing.
  std::vector<double> before;
  for (POINT* p : propagate_points_of(newintfc->curves[0])) before.push_back(Coords(p)[0]);
  pass();
  std::vector<double> after;
  for (POINT* p : propagate_points_of(newintfc->curves[0])) after.push_back(Coords(p)[0]);
  EXPECT_EQ(before, after);
  delete_interface(newintfc);
  set_current_interface(oldintfc);
}

// The propagation phase of a step (copy, marks, curve pass, node pass) moves every circle point, its
// closed node included, exactly by dt v and leaves the boundary and its fixed corners bit for bit.
TEST_F(StartedFrontTest, ThePropagationPhaseTranslatesTheCircleAndItsClosedNode) {
  INTERFACE* oldintfc = front_.interf;
  Front* newfront = f_copy_front(&front_);
  double frac = 1.0;
  ASSERT_EQ(advance_front2d_propagation(kDt, &frac, &front_, newfront, NULL), GOOD_STEP);
  EXPECT_EQ(frac, 1.0);
  INTERFACE* newintfc = newfront->interf;
  int circles = 0, closed = 0, fixed = 0;
  for (int i = 0; oldintfc->curves[i] != NULL; ++i) {
    ASSERT_NE(newintfc->curves[i], nullptr);
    std::vector<POINT*> olds = propagate_points_of(oldintfc->curves[i]),
                        news = propagate_points_of(newintfc->curves[i]);
    ASSERT_EQ(olds.size(), news.size());
    const bool physical = wave_type(oldintfc->curves[i]->hs) >= FIRST_PHYSICS_WAVE_TYPE;
    circles += physical;
    for (size_t k = 0; k < olds.size(); ++k) {
      EXPECT_EQ(Coords(news[k])[0], Coords(olds[k])[0] + (physical ? kDt * 0.5 : 0.0)) << i << " " << k;
      EXPECT_EQ(Coords(news[k])[1], Coords(olds[k])[1] - (physical ? kDt * 0.25 : 0.0)) << i << " " << k;
    }
  }
  for (NODE** n = newintfc->nodes; n && *n; ++n) {
    if (node_type(*n) == CLOSED_NODE) {
      ++closed;
      EXPECT_EQ(Node_vel(*n)[0], -HUGE_VAL);
    } else if (node_type(*n) == FIXED_NODE) {
      ++fixed;
      EXPECT_EQ(Node_vel(*n)[0], 0.0);
      EXPECT_EQ(Node_vel(*n)[1], 0.0);
    }
  }
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(fixed, 4);
  EXPECT_EQ(Spfr(&front_)[0], 0.5);
  EXPECT_EQ(Spfr(&front_)[1], 0.25);
  EXPECT_DOUBLE_EQ(Spfr(&front_)[2], std::hypot(0.5, 0.25));
  f_free_front(newfront);
  set_current_interface(oldintfc);
}

// ---------------------------------------------------------------------------------------------
// Flow-specified states

TEST_F(PropagateTest, AConstantRegionsStateIsImposedOnTheCurvesBorderingIt) {
  front_->fsr_list = AddToFsrList(NULL);
  // Without regions nothing happens.
  CURVE* inner = circle(6, 1.0);  // components 1 inside (left), 2 outside
  for (POINT* p : propagate_points_of(inner)) fill_point_states(p, 1, 1, 2, 2);
  EnforceFlowSpecifedStates2d(front_);
  EXPECT_EQ(values(left_state(inner->first->end))[0], 1.0);

  double constant[2] = {7.0, 8.0};
  SetConstantFlowRegion(1, constant, g_->intfc);
  SetSkipAllComponents();  // the other side: nothing to keep, nothing changes
  CURVE* far = curve_through(node_at(3, 3), node_at(4, 4), {{3.5, 3.5}}, 2, 3);
  wave_type(far->hs) = FIRST_PHYSICS_WAVE_TYPE;
  CURVE* sub = curve_through(node_at(-3, 0), node_at(-3, 2), {{-3, 1}}, 1, 2);
  wave_type(sub->hs) = SUBDOMAIN_BOUNDARY;
  CURVE* passive = curve_through(node_at(-4, 0), node_at(-4, 2), {{-4, 1}}, 1, 2);
  wave_type(passive->hs) = PASSIVE_BOUNDARY;
  for (CURVE* c : {far, sub, passive})
    for (POINT* p : propagate_points_of(c)) fill_point_states(p, 1, 1, 2, 2);
  fill_state(left_start_state(inner), {1, 1});

  EnforceFlowSpecifedStates2d(front_);
  std::vector<POINT*> pts = propagate_points_of(inner);
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    EXPECT_EQ(values(left_state(pts[i]))[0], 7.0);
    EXPECT_EQ(values(left_state(pts[i]))[1], 8.0);
    EXPECT_EQ(values(right_state(pts[i]))[0], 2.0);
  }
  EXPECT_EQ(values(left_start_state(inner))[1], 8.0);
  EXPECT_EQ(values(left_end_state(inner))[1], 8.0);
  for (CURVE* c : {far, sub, passive})
    for (POINT* p : propagate_points_of(c)) EXPECT_EQ(values(left_state(p))[0], 1.0);
  front_->fsr_list = NULL;
}

TEST_F(PropagateTest, AConstantRegionsStateIsImposedOnOneDimensionalPoints) {
  front_test::GridFront line(1, 1.0);
  INTERFACE* intfc = front_interface(1, kState16);
  double x1 = 0.5, x2 = 2.5;
  POINT* p1 = make_point(&x1, 1, 2);
  POINT* p2 = make_point(&x2, 2, 3);
  fill_point_states(p1, 1, 1, 2, 2);
  fill_point_states(p2, 2, 2, 3, 3);
  line.front.interf = intfc;
  line.front.sizest = kState16;
  line.front.fsr_list = AddToFsrList(NULL);
  double constant[2] = {7.0, 8.0};
  SetConstantFlowRegion(1, constant, intfc);
  EnforceFlowSpecifedStates1d(&line.front);
  EXPECT_EQ(values(left_state(p1))[0], 7.0);
  EXPECT_EQ(values(right_state(p1))[0], 2.0);
  EXPECT_EQ(values(left_state(p2))[0], 2.0);
  EnforceFlowSpecifedStates2d(&line.front);  // the wrong dimension does nothing
  delete_interface(intfc);
}

}  // namespace
