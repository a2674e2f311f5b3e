// Boundary nodes through whole steps of the propagation driver: a straight curve whose ends ride on
// Neumann walls while it is translated along a wall or into it, and a circle pushed through a
// Dirichlet wall, split there and cut back to its interior piece.
#include <cmath>
#include <utility>
#include <vector>

#include "front_wall_run_support.h"

namespace {

using front_test::WallRunLevel;

class BNodeRunTest : public front_test::WallRunTest {};

const int kNeumannBox[4] = {NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, NEUMANN_BOUNDARY};

// The line y = x - 1 from (1, 0) on the bottom wall to (4, 3) on the right wall, on 32 cells, moved by
// (vx, vy) for 20 steps of 0.1: both ends move into a wall or along it, and stay exactly on their walls
// where the translated line meets them, x = 1 + (vx - vy) t at the bottom, y = 3 - (vx - vy) t at the
// right, within a fiftieth of a cell (a drift of a few thousandths of a cell per step would show).
TEST_F(BNodeRunTest, EndsOfATranslatedLineStayOnTheirWallsWhereTheLineMeetsThem) {
  struct Case {
    const char* name;
    double vx, vy;
  } const cases[] = {
      {"AlongTheBottomWall", 0.5, 0.0},
      {"SlightlyIntoTheBottomWall", 0.5, -0.1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WallRunLevel line;
    line.p[0] = 1;
    line.n[0] = 1;
    line.n[1] = -1;
    start(32, kNeumannBox, line, k.vx, k.vy);
    ASSERT_EQ(physical_curves().size(), 1u);
    const double dt = 0.1;
    for (int s = 1; s <= 20; ++s) {
      step(dt);
      SCOPED_TRACE(s);
      ASSERT_EQ(physical_curves().size(), 1u) << output_;
      const double shift = (k.vx - k.vy) * s * dt;
      std::vector<NODE*> bottom = physical_nodes_on(1, 0.0), right = physical_nodes_on(0, 4.0);
      ASSERT_EQ(bottom.size(), 1u) << output_;
      ASSERT_EQ(right.size(), 1u) << output_;
      EXPECT_NEAR(Coords(bottom[0]->posn)[0], 1 + shift, 0.02 * h());
      EXPECT_NEAR(Coords(right[0]->posn)[1], 3 - shift, 0.02 * h());
      EXPECT_EQ(node_type(bottom[0]), NEUMANN_NODE);
      EXPECT_EQ(node_type(right[0]), NEUMANN_NODE);
      EXPECT_EQ(i_consistent_interface(front_.interf), YES);
    }
    TearDown();
    SetUp();
  }
}

// A circle of radius 0.5 about (2, 0.6) moved down by 0.05 a step through a Dirichlet bottom wall. In
// the third step it reaches 0.05 below the wall: from then on it is one open curve between two Dirichlet
// nodes exactly on the wall, nothing of it below the wall, its nodes within a quarter cell of where the
// moved circle meets the wall, for 20 steps (the centre ends 0.4 below the wall).
TEST_F(BNodeRunTest, ACirclePushedThroughADirichletWallKeepsItsInteriorPiece) {
  const int sides[4] = {NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, DIRICHLET_BOUNDARY, NEUMANN_BOUNDARY};
  WallRunLevel circle;
  circle.p[0] = 2;
  circle.p[1] = 0.6;
  circle.r = 0.5;
  start(32, sides, circle, 0.0, -0.5);
  const double dt = 0.1;
  for (int s = 1; s <= 20; ++s) {
    step(dt);
    SCOPED_TRACE(s);
    std::vector<CURVE*> phys = physical_curves();
    ASSERT_EQ(phys.size(), 1u) << output_;
    CURVE* c = phys[0];
    for (BOND* b = c->first; b != NULL; b = b->next) EXPECT_GE(Coords(b->end)[1], 0.0);
    EXPECT_EQ(i_consistent_interface(front_.interf), YES);
    if (s < 3) {
      EXPECT_EQ(c->start, c->end);
      continue;
    }
    ASSERT_NE(c->start, c->end);
    std::vector<NODE*> on_wall = physical_nodes_on(1, 0.0);
    ASSERT_EQ(on_wall.size(), 2u) << output_;
    const double yc = 0.6 - 0.05 * s;
    const double half = std::sqrt(0.25 - yc * yc);
    double xs[2] = {Coords(on_wall[0]->posn)[0], Coords(on_wall[1]->posn)[0]};
    if (xs[0] > xs[1]) std::swap(xs[0], xs[1]);
    EXPECT_NEAR(xs[0], 2 - half, 0.25 * h());
    EXPECT_NEAR(xs[1], 2 + half, 0.25 * h());
    for (NODE* n : on_wall) EXPECT_EQ(node_type(n), DIRICHLET_NODE);
  }
}

}  // namespace
