// Propagation of a three-dimensional front with recording fakes: which surface points move, the curve
// table's limit, a failing node, the order of the tangential passes, curvatures that are not numbers,
// the surface hook, and flow-specified states on surfaces.
#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "front_advance3d_support.h"

namespace {

using testing::HasSubstr;

// Runs propagate_3d_front() on a front whose hooks are replaced by recording fakes, then checks
// the returned status, dt_frac and what the fakes saw. A test sets wave types and hooks on the old
// front first, because propagate() copies that front and its interface before the step. The fakes
// are plain functions without room for test data, so they write to globals, and advance3d_record()
// holds the point moves, exchanges and redistributions. newfront_ holds one interface copy at a
// time: a test that propagates again deletes the old copy and clears the pointer.
struct Propagate3dCalls {
  int curves = 0;
  std::vector<int> dirs;  // direction of each tangential call, one entry per pass
  // Returned by each fake node call; the default lets the step continue.
  int node_answer = GOOD_NODE;
  int nodes = 0;
  int surface_calls = 0;
};
Propagate3dCalls prop3d_calls;

void prop3d_curve_propagate(Front*, POINTER, CURVE*, CURVE*, double) {
  ++prop3d_calls.curves;
}

// Called once per point, but a direction is stored only when it differs from the last one: calls
// 0, 0, 0, 1, 1 leave {0, 1}. Two successive passes in the same direction would therefore show as
// one.
void prop3d_tan_point_propagate(Front*, POINT*, POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*, double, int dir) {
  if (prop3d_calls.dirs.empty() || prop3d_calls.dirs.back() != dir) prop3d_calls.dirs.push_back(dir);
}

// Leaves the time-step fraction alone, so a change seen by a test comes from the propagation
// itself.
int prop3d_node_propagate(Front*, POINTER, NODE*, NODE*, RPROBLEM**, double, double*, NODE_FLAG) {
  ++prop3d_calls.nodes;
  return prop3d_calls.node_answer;
}

// Installed as init_propagate, it takes the point propagator away during the step, so the choice
// between point and surface hook has to be made after this call.
void prop3d_remove_point_hook(Front* front, double) {
  front->point_propagate = NULL;
}

void prop3d_surface_propagate(Front*, Front*, POINTER, double, double*) {
  ++prop3d_calls.surface_calls;
}

class Propagate3dTest : public Advance3dTest {
 protected:
  void SetUp() override {
    Advance3dTest::SetUp();
    // The counters are global and outlive a test, so each one starts from a fresh record.
    prop3d_calls = Propagate3dCalls{};
  }
  void TearDown() override {
    // Tests that delete their copy set the pointer to NULL, which keeps this from deleting it
    // twice.
    if (newfront_.interf != NULL) delete_interface(newfront_.interf);
    Advance3dTest::TearDown();
  }
  // The new front with a copy of the old interface, as the advance makes it.
  void copy_front() {
    // A member-wise copy: hooks and pointers are those of front_, and only the interface is
    // replaced below. Hooks set on front_ after this point do not reach the new front.
    newfront_ = front_;
    // Switched on before the copy so that the new interface carries the point states as well.
    set_copy_intfc_states(YES);
    newfront_.interf = copy_interface(front_.interf);
  }
  int propagate(double* dt_frac) {
    copy_front();
    return propagate_3d_front(NULL, &front_, &newfront_, 0.1, dt_frac, NO);
  }
  NODE* node_at(double x, double y, double z) {
    double c[3] = {x, y, z};
    return make_node(Point(c));
  }
  Front newfront_{};
};

TEST_F(Propagate3dTest, BoundaryPointsMoveOnlyOnPhysicalSurfaces) {
  POINT* b = octahedron_.pts[0];
  set_boundary_point(b, YES);
  for (int wave : {PASSIVE_BOUNDARY, FIRST_PHYSICS_WAVE_TYPE}) {
    SCOPED_TRACE(wave);
    wave_type(surf_->hs) = wave;
    // The record accumulates over steps, so it is emptied for each wave type.
    advance3d_record().propagated.clear();
    double dt_frac = 1.0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(propagate(&dt_frac), GOOD_STEP);
    testing::internal::GetCapturedStdout();
    const auto& moved = advance3d_record().propagated;
    // The propagator is recorded with the old point, so b is looked up directly. On the passive
    // surface it is left out and one move fewer is counted; on the physical surface it moves like
    // the others.
    EXPECT_EQ(std::count(moved.begin(), moved.end(), b), wave == PASSIVE_BOUNDARY ? 0 : 1);
    EXPECT_EQ(moved.size(), octahedron_.pts.size() - (wave == PASSIVE_BOUNDARY ? 1 : 0));
    delete_interface(newfront_.interf);
    newfront_.interf = NULL;
  }
}

TEST_F(Propagate3dTest, TheHookLinesPrintOneOrZero) {
  front_.curve_propagate = prop3d_curve_propagate;
  wave_type(surf_->hs) = NEUMANN_BOUNDARY;  // no physical surface to detach
  double dt_frac = 1.0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(propagate(&dt_frac), GOOD_STEP);
  const std::string out = testing::internal::GetCapturedStdout();
  // The lines show whether a hook is set, as 1 or 0, not its address. Only the curve hook was set
  // by this test.
  EXPECT_THAT(out, HasSubstr("front->curve_propagate = 1\nfront->node_propagate = 0\n"));
}

TEST_F(Propagate3dTest, FiveHundredCurvesPropagateAndOneMoreEndsTheRun) {
  front_.curve_propagate = prop3d_curve_propagate;
  wave_type(surf_->hs) = NEUMANN_BOUNDARY;  // no physical surface to detach
  // The z offset gives each curve its own two nodes: curve 0 lies at z = 0 and curve 499 at z =
  // 0.499.
  for (int i = 0; i < 500; ++i)
    (void)make_curve(COMP_NONE, COMP_NONE, node_at(0.1, 0.1, 0.001 * i), node_at(0.2, 0.1, 0.001 * i));
  double dt_frac = 1.0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(propagate(&dt_frac), GOOD_STEP);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(prop3d_calls.curves, 500);
  delete_interface(newfront_.interf);
  newfront_.interf = NULL;
  (void)make_curve(COMP_NONE, COMP_NONE, node_at(0.3, 0.1, 0.1), node_at(0.4, 0.1, 0.1));
  // The old interface now has 501 curves, one more than the 500 that passed above.
  EXPECT_FATAL((void)propagate(&dt_frac), "ERROR detach_and_propagate_curves, too many curves.");
}

TEST_F(Propagate3dTest, AFailingNodeStopsTheStepBeforeAnyExchange) {
  front_.node_propagate = prop3d_node_propagate;
  (void)node_at(0.1, 0.1, 0.1);
  (void)node_at(0.2, 0.1, 0.1);
  prop3d_calls.node_answer = ERROR_NODE;
  double dt_frac = 1.0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(propagate(&dt_frac), ERROR_IN_STEP);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(
      out,
      HasSubstr("WARNING in propagate_node_points(), node propagate failed with node_status ERROR_NODE"));
  // There are two nodes, so a count of 1 shows that the loop stops at the first failure.
  EXPECT_EQ(prop3d_calls.nodes, 1);
  EXPECT_EQ(advance3d_record().scatters, 0);
  // An error ends the step without asking for a shorter one, so the fraction stays at 1.
  EXPECT_DOUBLE_EQ(dt_frac, 1.0);
}

TEST_F(Propagate3dTest, TangentialPassesAlternateTheirDirectionsFromStepToStep) {
  front_.tan_point_propagate = prop3d_tan_point_propagate;
  // An even step runs the directions as 0, 1 and an odd step as 1, 0.
  for (int s : {4, 5}) {
    SCOPED_TRACE(s);
    front_.step = s;
    prop3d_calls.dirs.clear();
    advance3d_record().scatters = 0;
    double dt_frac = 1.0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(propagate(&dt_frac), GOOD_STEP);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(prop3d_calls.dirs, s == 4 ? (std::vector<int>{0, 1}) : (std::vector<int>{1, 0}));
    // Holds the index of the last pass and not its direction, so it is 1 for both steps.
    EXPECT_EQ(front_.tan_pass, 1);
    EXPECT_EQ(advance3d_record().scatters, 3);  // after the move and after each pass
    delete_interface(newfront_.interf);
    newfront_.interf = NULL;
  }
}

TEST_F(Propagate3dTest, FailedExchangesGiveAShorterStep) {
  struct Case {
    // Answers are used up one per exchange. {NO} fails the exchange after the point move; {YES,
    // NO, NO} lets that one pass, then fails the first tangential pass and its retry.
    std::vector<int> answers;
    bool tangential;
    const char* warning;
  } cases[] = {
      {{NO}, false, "WARNING in propagate_3d_front(), 1st scatter_front() failed\nMODIFY_TIME_STEP"},
      {{YES, NO, NO}, true, "WARNING in propagate_points_tangentially(), 2nd scatter_front() failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    front_.tan_point_propagate = c.tangential ? prop3d_tan_point_propagate : NULL;
    advance3d_record().scatter_answers = c.answers;
    double dt_frac = 1.0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(propagate(&dt_frac), MODIFY_TIME_STEP);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr(c.warning));
    // A failed exchange cuts the fraction from 1.0 to 0.8 along with the MODIFY_TIME_STEP status.
    EXPECT_DOUBLE_EQ(dt_frac, 0.8);
    // Two failed exchanges after a pass put the safety copy back and redistribute it.
    EXPECT_EQ(advance3d_record().do_redist, c.tangential ? std::vector<int>{YES} : std::vector<int>{});
    delete_interface(newfront_.interf);
    newfront_.interf = NULL;
  }
}

TEST_F(Propagate3dTest, ATangentialPassRecoversFromOneFailedExchange) {
  front_.tan_point_propagate = prop3d_tan_point_propagate;
  // The order is: after the move YES, first pass NO, its retry YES, second pass YES. That makes
  // four exchanges, one more than in an undisturbed step.
  advance3d_record().scatter_answers = {YES, NO, YES, YES};
  double dt_frac = 1.0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(propagate(&dt_frac), GOOD_STEP);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("\n entered else part!"));
  EXPECT_DOUBLE_EQ(dt_frac, 1.0);
  EXPECT_EQ(advance3d_record().scatters, 4);
  // The recovery replaces data in the new interface, so its links are checked afterwards.
  EXPECT_EQ(i_consistent_interface(newfront_.interf), YES);
}

TEST_F(Propagate3dTest, TheSurfaceHookTakesOverWhenThePointHookIsRemoved) {
  front_.init_propagate = prop3d_remove_point_hook;
  front_.surface_propagate = prop3d_surface_propagate;
  double dt_frac = 1.0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(propagate(&dt_frac), GOOD_STEP);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(prop3d_calls.surface_calls, 1);
  // No point went through the recording point propagator, so the surface hook ran instead of the
  // point moves and not in addition to them.
  EXPECT_TRUE(advance3d_record().propagated.empty());
}

TEST_F(Propagate3dTest, TheDefaultSurfaceHookMovesEveryPoint) {
  // The hook is called directly here, so the new front has to be made by hand first.
  copy_front();
  double V[3];
  f_surface_propagate(&front_, &newfront_, NULL, 0.1, V);
  EXPECT_EQ(advance3d_record().propagated.size(), octahedron_.pts.size());
  // The copy keeps the triangle order, so the first triangles match and their first corners differ
  // by the shift of 0.001 in x.
  EXPECT_DOUBLE_EQ(Coords(Point_of_tri(first_tri(newfront_.interf->surfaces[0]))[0])[0],
                   Coords(Point_of_tri(octahedron_.tris[0])[0])[0] + 0.001);
}

// The detached copy that the fake detachment makes of a surface: a new surface of one triangle bounded
// positively by a new curve of the given type, the only curve paired with the surface's own.
struct Prop3dDetach {
  // Type given to the copied curve; the test varies it to decide whether the original curve is
  // propagated too.
  int copy_type = FIXED_HSBDRY;
  CURVE* copy = nullptr;
  std::vector<CURVE*> propagated;  // new curves given to the curve propagator
};
Prop3dDetach prop3d_detach;

SURFACE* prop3d_detach_one_surface(SURFACE* s) {
  SURFACE* d = make_surface(negative_component(s->hs), positive_component(s->hs), NULL, NULL);
  wave_type(d->hs) = wave_type(s->hs);
  POINT* a = point3(0.1, 0.1, 0.9);
  POINT* b = point3(0.2, 0.1, 0.9);
  TRI* t = make_tri(a, b, point3(0.1, 0.2, 0.9), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, d);
  // The curve's single bond runs between the same two points as the triangle's side a, b, which
  // lets the triangle be linked to that bond below.
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(b));
  curve_type(c) = prop3d_detach.copy_type;
  link_tri_to_bond(NULL, t, d, c->first, c);
  // Positive, like the curve on the physical surface in the test, so that the two curves can be
  // paired.
  install_curve_in_surface_bdry(d, c, POSITIVE_ORIENTATION);
  prop3d_detach.copy = c;
  return d;
}

// Only the new curve is kept; its order in the list tells which curve was propagated first.
void prop3d_record_curve(Front*, POINTER, CURVE*, CURVE* newc, double) {
  prop3d_detach.propagated.push_back(newc);
}

TEST_F(Propagate3dTest, AWallMovingCurveAndItsDetachedCopyBothPropagate) {
  // A physical surface and a wall share the curve a -> b; the octahedron is a wall too.
  wave_type(surf_->hs) = NEUMANN_BOUNDARY;
  POINT* a = point3(0.1, 0.1, 0.1);
  POINT* b = point3(0.2, 0.1, 0.1);
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(b));
  SURFACE* phys = make_surface(1, 2, NULL, NULL);
  wave_type(phys->hs) = FIRST_PHYSICS_WAVE_TYPE;
  SURFACE* wall = make_surface(2, 3, NULL, NULL);
  wave_type(wall->hs) = NEUMANN_BOUNDARY;
  TRI* tp = make_tri(a, b, point3(0.1, 0.2, 0.1), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(tp, phys);
  // Uses b, a where the other triangle uses a, b, so the shared curve runs positively along the
  // physical surface and negatively along the wall.
  TRI* tw = make_tri(b, a, point3(0.1, 0.1, 0.2), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(tw, wall);
  link_tri_to_bond(NULL, tp, phys, c->first, c);
  link_tri_to_bond(NULL, tw, wall, c->first, c);
  install_curve_in_surface_bdry(phys, c, POSITIVE_ORIENTATION);
  install_curve_in_surface_bdry(wall, c, NEGATIVE_ORIENTATION);
  front_.curve_propagate = prop3d_record_curve;
  // Set in the hook record for dimension 3 as well as in this interface's own record, because the
  // step works on a copy of the interface.
  i_user_hook(3)->_detach_one_surface = prop3d_detach_one_surface;
  i_user_interface(intfc_)._detach_one_surface = prop3d_detach_one_surface;
  for (int type : {FIXED_HSBDRY, WALL_MOVING_HSBDRY}) {
    SCOPED_TRACE(type);
    prop3d_detach = Prop3dDetach{};
    prop3d_detach.copy_type = type;
    double dt_frac = 1.0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(propagate(&dt_frac), GOOD_STEP);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(prop3d_detach.copy, nullptr);
    const std::vector<CURVE*>& calls = prop3d_detach.propagated;
    // With a fixed type only the detached copy is propagated. With the wall-moving type the curve
    // left on the wall in the new interface goes first and the copy second, hence two calls.
    ASSERT_EQ(calls.size(), type == WALL_MOVING_HSBDRY ? 2u : 1u);
    EXPECT_EQ(calls.back(), prop3d_detach.copy);
    if (calls.size() == 2) {
      EXPECT_EQ(calls[0]->interface, newfront_.interf);
    }
    // The detached surface is gone from the new interface; its copy took its place.
    int physical = 0;
    for (SURFACE** sp = newfront_.interf->surfaces; *sp; ++sp)
      physical += wave_type((*sp)->hs) >= FIRST_PHYSICS_WAVE_TYPE;
    // Exactly one: 2 would mean that the detached surface was kept beside its copy, 0 that the
    // copy was lost.
    EXPECT_EQ(physical, 1);
    delete_interface(newfront_.interf);
    newfront_.interf = NULL;
  }
}

// The comparison is exact, so only points whose x is exactly 0.75 get a value that is not a
// number; the others get 2.5.
double prop3d_nan_at_first(POINT* p, HYPER_SURF_ELEMENT*, HYPER_SURF*, Front*) {
  return (Coords(p)[0] == 0.75) ? std::numeric_limits<double>::quiet_NaN() : 2.5;
}

TEST_F(Propagate3dTest, ACurvatureThatIsNotANumberBecomesZeroWithAWarning) {
  sorvanta_test::TempDir dir;  // the plot of the ring lands in the working directory
  char cwd[4096];
  // The old directory is saved because the plot is written under a relative name.
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  f_user_interface(intfc_).mean_curvature_at_point = prop3d_nan_at_first;
  // The fake would answer 2.5 for this point, so the zero expected below shows that boundary
  // points do not take the computed curvature.
  set_boundary_point(octahedron_.pts[1], YES);
  // Marked outdated so that the curvatures are computed; both marks must be cleared at the end.
  intfc_->geom_outdated[0] = intfc_->geom_outdated[1] = YES;
  testing::internal::CaptureStdout();
  init_intfc_curvature3d(&front_, intfc_);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("WARNING init_intfc_curvature3d, p->curvature="));
  EXPECT_THAT(out, HasSubstr("set to 0.0\np="));
  // The search starts at the point's own line, so 0.75 has to appear among its coordinates and not
  // merely somewhere in the warning.
  EXPECT_THAT(out.substr(out.find("\np=")), HasSubstr("0.75"));
  EXPECT_EQ(octahedron_.pts[0]->curvature, 0.0);
  EXPECT_EQ(octahedron_.pts[1]->curvature, 0.0);  // a boundary point
  EXPECT_EQ(octahedron_.pts[2]->curvature, 2.5);
  EXPECT_EQ(intfc_->geom_outdated[0], NO);
  EXPECT_EQ(intfc_->geom_outdated[1], NO);
  EXPECT_EQ(access("cur_tst-0.plt", F_OK), 0);  // the ring of triangles around the point
  // Leaves the temporary directory before it is removed at the end of the scope, and only after
  // the relative file name was checked.
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(Propagate3dTest, FlowSpecifiedStatesAreImposedOnBorderingSurfacesOnly) {
  delete_interface(intfc_);
  // States of two doubles are needed here, so the interface from the set-up is replaced. Both
  // pointers change together, or one would still refer to the deleted interface.
  intfc_ = front_.interf = front_interface(3, kState16);
  set_computational_grid(intfc_, &grid_);
  front_.sizest = kState16;
  struct Case {
    int wave;
    bool imposed;
  } cases[] = {{FIRST_PHYSICS_WAVE_TYPE, true}, {PASSIVE_BOUNDARY, false}, {SUBDOMAIN_BOUNDARY, false}};
  std::vector<ClosedSurface> surfaces;
  for (const Case& c : cases) {
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    wave_type(s->hs) = c.wave;
    // The centres lie at z = 0.2, 0.5 and 0.8; with radius 0.1 the spheres stay apart and share no
    // points.
    const double centre[3] = {0.5, 0.5, 0.2 + 0.3 * surfaces.size()};
    surfaces.push_back(make_sphere(s, 0.1, 0, centre));
    // Left states become (1, 1) and right states (2, 2), so each side can be recognised after the
    // call.
    for (POINT* p : surfaces.back().pts) fill_point_states(p, 1, 1, 2, 2);
  }
  front_.fsr_list = AddToFsrList(NULL);
  EnforceFlowSpecifedStates3d(&front_);  // no region yet: nothing changes
  EXPECT_EQ(values(left_state(surfaces[0].pts[0]))[0], 1.0);
  double constant[2] = {7.0, 8.0};
  // The region covers component 1, the left side of each sphere. Left states on the physical
  // sphere become (7, 8), while the right side has component 2, which no region names, and keeps
  // 2.
  SetConstantFlowRegion(1, constant, intfc_);
  EnforceFlowSpecifedStates3d(&front_);
  for (size_t i = 0; i < surfaces.size(); ++i)
    for (POINT* p : surfaces[i].pts) {
      // The passive and subdomain spheres border component 1 as well, so their unchanged 1.0 is
      // due to the wave type alone.
      EXPECT_EQ(values(left_state(p))[1], cases[i].imposed ? 8.0 : 1.0) << i;
      EXPECT_EQ(values(right_state(p))[0], 2.0) << i;
    }
  front_.fsr_list = NULL;
}

}  // namespace
