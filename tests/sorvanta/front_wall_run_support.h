// Shared fixture of the runs against a wall: a started front over [0, 4]^2 whose sides are walls of
// chosen types, a straight physical curve or a circle from a level function, a constant translation
// with the fourth-order point propagator, and steps through the propagation driver.
#ifndef SORVANTA_TESTS_FRONT_WALL_RUN_SUPPORT_H
#define SORVANTA_TESTS_FRONT_WALL_RUN_SUPPORT_H

#include <cmath>
#include <string>
#include <vector>

#include "front_test_support.h"

namespace front_test {

/// The level function of a straight line through `p` with normal `n`, or of a circle about `p` of
/// radius `r` when r > 0.
struct WallRunLevel {
  double p[2] = {0, 0};
  double n[2] = {0, 0};
  double r = 0;
};

inline double wall_run_level(POINTER params, double* x) {
  const WallRunLevel* l = reinterpret_cast<const WallRunLevel*>(params);
  double d[2] = {x[0] - l->p[0], x[1] - l->p[1]};
  if (l->r > 0) return std::hypot(d[0], d[1]) - l->r;
  return l->n[0] * d[0] + l->n[1] * d[1];
}

/// A front started over [0, 4]^2 on `cells` cells each way, the sides' rectangular types given as
/// {left, right, bottom, top} (NEUMANN_BOUNDARY, DIRICHLET_BOUNDARY, ...), no states. `start` makes a
/// physical curve between components 1 (negative) and 2 from `level` and translates it by `v`.
class WallRunTest : public FrontSetUpTest {
 protected:
  void start(int cells, const int (&sides)[4], const WallRunLevel& level, double vx, double vy) {
    front_ = zero_front();
    FRONT_BASIC_DATA basic = check_case_record();
    for (int i = 0; i < 2; ++i) {
      basic.L[i] = 0.0;
      basic.U[i] = 4.0;
      basic.gmax[i] = cells;
      basic.boundary_types[i][0] = sides[2 * i];
      basic.boundary_types[i][1] = sides[2 * i + 1];
    }
    level_ = level;
    trans_ = TRANS_PARAMS{2, {vx, vy, 0.0}};
    testing::internal::CaptureStdout();
    SV_StartUp(&front_, &basic);
    LEVEL_FUNC_PACK pack = {};
    pack.neg_component = 1;
    pack.pos_component = 2;
    pack.func = wall_run_level;
    pack.func_params = (POINTER)&level_;
    pack.wave_type = FIRST_PHYSICS_WAVE_TYPE;
    SV_InitIntfc(&front_, &pack);
    VELO_FUNC_PACK velo = {translation_vel, fourth_order_point_propagate, (POINTER)&trans_};
    SV_InitVeloFunc(&front_, &velo);
    startup_output_ = testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    if (front_.interf != nullptr) delete_interface(front_.interf);
    front_.interf = nullptr;
    FrontSetUpTest::TearDown();
  }

  /// One step of length dt through the propagation driver; what it printed is kept in `output_`.
  void step(double dt) {
    front_.dt = dt;
    testing::internal::CaptureStdout();
    SV_Propagate(&front_);
    output_ += testing::internal::GetCapturedStdout();
  }

  std::vector<CURVE*> physical_curves() const {
    std::vector<CURVE*> out;
    for (CURVE** c = front_.interf->curves; c && *c; ++c)
      if (wave_type((*c)->hs) >= FIRST_PHYSICS_WAVE_TYPE) out.push_back(*c);
    return out;
  }

  /// The nodes of physical curves lying on the side x[dir] = at (exactly).
  std::vector<NODE*> physical_nodes_on(int dir, double at) const {
    std::vector<NODE*> out;
    for (CURVE* c : physical_curves())
      for (NODE* n : {c->start, c->end})
        if (Coords(n->posn)[dir] == at) out.push_back(n);
    return out;
  }

  double h() const { return front_.rect_grid->h[0]; }

  Front front_ = zero_front();
  WallRunLevel level_;
  TRANS_PARAMS trans_{};
  std::string startup_output_, output_;
};

}  // namespace front_test

#endif
