// Geometry queries of the programming interface: normals turned into a component, normal and
// tangential stencils, point chains along open and closed curves, mirror points at walls, and the
// rigid-body step with its motion types and its missing-hook stops.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "front_test_support.h"
#include "intfc_surface_3d_support.h"

namespace {

class FrontQueryTest : public StatedFrontTest {
 protected:
  // An open curve along y = 0 from x = 0 to x = n - 1 through the integer points, negative component
  // 1 above it, positive 2 below; its points know their bonds.
  CURVE* line(int n, double y = 0.0) {
    std::vector<std::pair<double, double>> in;
    for (int k = 1; k + 1 < n; ++k) in.push_back({(double)k, y});
    CURVE* c = curve_through(node_at(0, y), node_at(n - 1, y), in);
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    set_points_on_curve(c);
    return c;
  }
};

std::vector<POINT*> query_curve_points(CURVE* c) {
  std::vector<POINT*> pts{c->first->start};
  for (BOND* b = c->first; b != NULL; b = b->next) pts.push_back(b->end);
  return pts;
}

TEST_F(FrontQueryTest, TheNormalPointsIntoTheGivenComponent) {
  CURVE* c = line(5);
  POINT* p = query_curve_points(c)[2];
  double pos[2], neg[2];
  SV_NormalAtPoint(p, front(), pos, 2);
  SV_NormalAtPoint(p, front(), neg, 1);
  EXPECT_NEAR(pos[0], 0.0, 1e-12);
  EXPECT_NEAR(pos[1], -1.0, 1e-12);  // the positive side lies below
  EXPECT_NEAR(neg[0], 0.0, 1e-12);
  EXPECT_NEAR(neg[1], 1.0, 1e-12);
}

TEST_F(FrontQueryTest, TheNormalStencilStepsAlongTheNormalAndRegrows) {
  // A circle of radius 2: the stencil carries its curvature and a step of one cell along the axis.
  NODE* n = node_at(2, 0);
  std::vector<std::pair<double, double>> pts;
  for (int k = 1; k < 64; ++k)
    pts.push_back({2 * std::cos(2 * M_PI * k / 64), 2 * std::sin(2 * M_PI * k / 64)});
  CURVE* c = curve_through(n, n, pts);
  node_type(n) = CLOSED_NODE;
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  set_points_on_curve(c);
  POINT* top = query_curve_points(c)[16];  // (0, 2)
  Nor_stencil* s1 = SV_CreateNormalStencil(front(), top, 1, 1);
  ASSERT_EQ(s1->npts, 1);
  EXPECT_EQ(s1->comp, 1);
  EXPECT_NEAR(s1->pts[0][0], Coords(top)[0], 1e-12);
  EXPECT_NEAR(s1->pts[0][1], Coords(top)[1], 1e-12);
  double kappa = 0.0;
  SV_CurvatureAtPoint(top, front(), &kappa);
  EXPECT_EQ(s1->curvature, kappa);
  EXPECT_NEAR(std::fabs(kappa), 0.5, 0.01);

  Nor_stencil* s5 = SV_CreateNormalStencil(front(), top, 2, 5);
  ASSERT_EQ(s5->npts, 5);
  double nor[2];
  SV_NormalAtPoint(top, front(), nor, 2);
  double h = grid_size_in_direction(nor, front()->rect_grid->h, 2);
  EXPECT_NEAR(h, 1.0, 1e-3);
  EXPECT_EQ(SV_GridSizeInDir(nor, front()), h);
  for (int k = 0; k < 5; ++k)
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(s5->pts[k][i], Coords(top)[i] + k * h * nor[i], 1e-12) << k;
  // The component decides the direction: the stencil of the other side runs the other way.
  Nor_stencil* s3 = SV_CreateNormalStencil(front(), top, 1, 3);
  EXPECT_NEAR(s3->pts[2][1] - Coords(top)[1], -2 * h * nor[1], 1e-12);
}

TEST_F(FrontQueryTest, TheTangentialStencilHoldsThePointAndStatesOneCellApart) {
  CURVE* c = line(9);
  for (POINT* p : query_curve_points(c)) fill_point_states(p, Coords(p)[0], 0, -Coords(p)[0], 0);
  fill_state(left_start_state(c), {0, 0});
  fill_state(right_start_state(c), {0, 0});
  fill_state(left_end_state(c), {8, 0});
  fill_state(right_end_state(c), {-8, 0});
  POINT* p = query_curve_points(c)[4];
  Tan_stencil** st = FrontGetTanStencils(front(), p, 2);
  ASSERT_NE(st, nullptr);
  Tan_stencil* s = st[0];
  EXPECT_EQ(s->npts, 5);
  EXPECT_EQ(s->p[0], p);
  EXPECT_EQ(s->hs[0], c->hs);
  EXPECT_EQ(values(s->left_states[0])[0], 4.0);
  for (int k = -2; k <= 2; ++k) {
    EXPECT_NEAR(Coords(s->p[k])[0], 4.0 + k, 1e-12) << k;
    EXPECT_NEAR(values(s->left_states[k])[0], 4.0 + k, 1e-12) << k;
    EXPECT_NEAR(values(s->right_states[k])[0], -4.0 - k, 1e-12) << k;
  }
  // A wider radius regrows the stencils.
  s = FrontGetTanStencils(front(), p, 3)[0];
  EXPECT_EQ(s->npts, 7);
  EXPECT_NEAR(Coords(s->p[-3])[0], 1.0, 1e-12);
  EXPECT_NEAR(Coords(s->p[3])[0], 7.0, 1e-12);
}

TEST_F(FrontQueryTest, PointChainsAreCentralWhereTheCurveAllows) {
  CURVE* open = line(6);  // points at x = 0 .. 5
  std::vector<POINT*> op = query_curve_points(open);
  NODE* n = node_at(10, 10);
  CURVE* loop = curve_through(n, n, {{11, 10}, {11, 11}, {10, 11}});  // 4 distinct points
  set_points_on_curve(loop);
  std::vector<POINT*> lp = query_curve_points(loop);
  struct Case {
    POINT* p;
    int n;
    std::vector<POINT*> want;
  } cases[] = {
      {op[2], 3, {op[1], op[2], op[3]}},  // n/2 ahead, the rest behind
      {op[2], 4, {op[1], op[2], op[3], op[4]}},
      {op[5], 3, {op[3], op[4], op[5]}},         // the end stops the walk ahead
      {op[0], 4, {op[0], op[1], op[2], op[3]}},  // the start stops the walk behind
      {op[1], 6, {op[0], op[1], op[2], op[3], op[4], op[5]}},
      {lp[0], 3, {lp[3], lp[0], lp[1]}},  // a closed curve passes through its node
      {lp[3], 4, {lp[2], lp[3], lp[0], lp[1]}},
  };
  for (const Case& k : cases) {
    std::vector<POINT*> chain(k.n, nullptr);
    EXPECT_EQ(FrontGetPointChain(k.p, chain.data(), k.n), YES);
    EXPECT_EQ(chain, k.want) << Coords(k.p)[0] << " " << k.n;
  }
  // Too short: NO and the chain untouched.
  std::vector<POINT*> chain(7, nullptr);
  EXPECT_EQ(FrontGetPointChain(op[2], chain.data(), 7), NO);
  EXPECT_EQ(chain, std::vector<POINT*>(7, nullptr));
}

// Both reflections give the mirror image across the wall. (A per-coordinate weighting by
// 1 - |n_i| would give back the point itself at every wall along a grid axis.)
TEST_F(FrontQueryTest, ReflectionsAtStraightAndTiltedWalls) {
  interface_normal_function(intfc_) = first_order_normal2d;  // bond normals, exact on a straight wall
  struct Case {
    double x0, y0, x1, y1;  // the wall, component 1 on its left
    double px, py;          // the point, on the side of component 1
    double mirror[2];       // its mirror image
  } cases[] = {
      {-4, -6, 4, -6, 1.5, -4, {1.5, -8}},
      {6, -4, 6, 4, 2, 1, {10, 1}},
      // y = x, the point (0, 2) at distance sqrt 2 from its foot (1, 1).
      {-4, -4, 4, 4, 0, 2, {2, 0}},
      // y = x / 2, the point (1, 3) at distance sqrt 5 from its foot (2, 1).
      {-4, -2, 4, 2, 1, 3, {3, -1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.px << "," << k.py);
    std::vector<std::pair<double, double>> in;
    for (int i = 1; i < 8; ++i) in.push_back({k.x0 + (k.x1 - k.x0) * i / 8, k.y0 + (k.y1 - k.y0) * i / 8});
    CURVE* w = curve_through(node_at(k.x0, k.y0), node_at(k.x1, k.y1), in);
    wave_type(w->hs) = NEUMANN_BOUNDARY;
    set_points_on_curve(w);
    double crd[2] = {k.px, k.py}, bdry[2], ref[2], nor[2];
    ASSERT_EQ(SV_ReflectPointThroughBdry(front(), w->hs, crd, 1, bdry, ref, nor), YES);
    EXPECT_NEAR(ref[0], k.mirror[0], 1e-9);
    EXPECT_NEAR(ref[1], k.mirror[1], 1e-9);
    EXPECT_GT(nor[0] * (k.px - bdry[0]) + nor[1] * (k.py - bdry[1]), 0.0);  // into component 1
    ASSERT_EQ(FrontReflectPointViaNeumannBdry(crd, ref, nor, 1, w->hs, front()), YES);
    EXPECT_NEAR(ref[0], k.mirror[0], 1e-9);
    EXPECT_NEAR(ref[1], k.mirror[1], 1e-9);
    EXPECT_GT(nor[0] * (k.px - bdry[0]) + nor[1] * (k.py - bdry[1]), 0.0);
    // Other wave types are refused; a body wall mirrors but is no Neumann wall.
    wave_type(w->hs) = DIRICHLET_BOUNDARY;
    EXPECT_EQ(SV_ReflectPointThroughBdry(front(), w->hs, crd, 1, bdry, ref, nor), NO);
    EXPECT_EQ(FrontReflectPointViaNeumannBdry(crd, ref, nor, 1, w->hs, front()), NO);
    wave_type(w->hs) = MOVABLE_BODY_BOUNDARY;
    EXPECT_EQ(SV_ReflectPointThroughBdry(front(), w->hs, crd, 1, bdry, ref, nor), YES);
    EXPECT_EQ(FrontReflectPointViaNeumannBdry(crd, ref, nor, 1, w->hs, front()), NO);
  }
}

// ---------------------------------------------------------------------------------------------
// Rigid bodies

struct BodyForces {
  int calls = 0;
} body_forces;

void constant_force(Front*, HYPER_SURF*, double* force, double* torque, double) {
  ++body_forces.calls;
  force[0] = 2;
  force[1] = 4;
  force[2] = 0;
  torque[0] = 6;
}

TEST_F(FrontQueryTest, ThePreAdvanceMovesEachBodyByItsMotionType) {
  struct Row {
    int type, body;
    double vx, vy, omega, cx, cy;  // after one step
  } rows[] = {
      {1, 0, 0, 2, 0, 0, 1},   {2, 1, 1.5, 0, 0, 0.75, 0},
      {3, 2, 0, 0, 2, 0, 0},   {4, 3, 1, 1, 1, 0, 0},  // preset: nothing changes, no force asked for
      {0, 4, 2, 3, 3, 1, 1.5},                         // two curves of one body: twice the force and torque
      {0, 4, 2, 3, 3, 1, 1.5},
  };
  std::vector<CURVE*> curves;
  for (const Row& r : rows) {
    double y = 2.0 * curves.size();
    CURVE* c = curve_through(node_at(0, y), node_at(1, y), {});
    HYPER_SURF* hs = c->hs;
    wave_type(hs) = MOVABLE_BODY_BOUNDARY;
    motion_type(hs) = r.type;
    body_index(hs) = r.body;
    total_mass(hs) = 2;
    mom_inertial(hs) = 3;
    center_of_mass_velo(hs)[0] = center_of_mass_velo(hs)[1] = 1;
    angular_velo(hs) = 1;
    curves.push_back(c);
  }
  body_forces = BodyForces{};
  front()->_compute_force_and_torque = constant_force;
  front()->dt = 0.5;
  FrontPreAdvance(front());
  EXPECT_EQ(body_forces.calls, 5);
  for (size_t i = 0; i < curves.size(); ++i) {
    HYPER_SURF* hs = curves[i]->hs;
    const Row& r = rows[i];
    EXPECT_DOUBLE_EQ(center_of_mass_velo(hs)[0], r.vx) << i;
    EXPECT_DOUBLE_EQ(center_of_mass_velo(hs)[1], r.vy) << i;
    EXPECT_DOUBLE_EQ(angular_velo(hs), r.omega) << i;
    EXPECT_DOUBLE_EQ(center_of_mass(hs)[0], r.cx) << i;
    EXPECT_DOUBLE_EQ(center_of_mass(hs)[1], r.cy) << i;
  }
}

TEST_F(FrontQueryTest, WithoutBodiesThePreAdvanceAsksForNoHook) {
  line(3);
  front()->_compute_force_and_torque = NULL;
  FrontPreAdvance(front());  // returns before the hook is looked for
  SUCCEED();
}

TEST_F(FrontQueryTest, MissingHooksAndElementsEndTheRun) {
  CURVE* c = line(3);
  wave_type(c->hs) = MOVABLE_BODY_BOUNDARY;
  front()->_compute_force_and_torque = NULL;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        FrontPreAdvance(front());
      },
      testing::ExitedWithCode(255),
      "In FrontPreAdvance2d\\(\\):\nfront->_compute_force_and_torque\\(\\) not assigned");
  // The same stop in three dimensions.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        INTERFACE* intfc3 = make_interface(3);
        SURFACE* s = make_surface(1, 2, NULL, NULL);
        wave_type(s->hs) = MOVABLE_BODY_BOUNDARY;
        front()->interf = intfc3;
        FrontPreAdvance(front());
      },
      testing::ExitedWithCode(255), "front->_compute_force_and_torque\\(\\) not assigned");
  // A point without hypersurface.
  double crd[2] = {0.5, 0.25};
  POINT* loose = Point(crd);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        double nor[2];
        SV_NormalAtPoint(loose, front(), nor, 1);
      },
      testing::ExitedWithCode(255),
      "In SV_NormalAtPoint\\(\\): point: 0.500000 0.250000 \nERROR: Point does not have hs or hse");
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        double kappa;
        SV_CurvatureAtPoint(loose, front(), &kappa);
      },
      testing::ExitedWithCode(255),
      "In SV_CurvatureAtPoint\\(\\): point: 0.500000 0.250000 \nERROR: Point does not have hs");
}

}  // namespace

// In one dimension both reflections mirror through the wall point: 0.3 inside a wall at -8 goes to
// -8.3, whichever side's component is asked for.
using FrontQuery1dTest = FrontIntfcTest;

TEST_F(FrontQuery1dTest, ReflectionsMirrorThroughTheWallPoint) {
  front_test::GridFront g(1, 1.0);
  INTERFACE* intfc = front_interface(1, 0);
  set_computational_grid(intfc, &g.grid);
  g.front.interf = intfc;
  double x = -8;
  POINT* wall = make_point(&x, 3, 1);
  wave_type(Hyper_surf(wall)) = NEUMANN_BOUNDARY;
  for (COMPONENT comp : {1, 3}) {
    double crd[1] = {-7.7}, bdry[1] = {0}, ref[1] = {0}, nor[1] = {0};
    ASSERT_EQ(SV_ReflectPointThroughBdry(&g.front, Hyper_surf(wall), crd, comp, bdry, ref, nor), YES);
    EXPECT_NEAR(ref[0], -8.3, 1e-12) << comp;
    ref[0] = 0;
    ASSERT_EQ(FrontReflectPointViaNeumannBdry(crd, ref, nor, comp, Hyper_surf(wall), &g.front), YES);
    EXPECT_NEAR(ref[0], -8.3, 1e-12) << comp;
    EXPECT_EQ(std::fabs(nor[0]), 1.0);
  }
}
