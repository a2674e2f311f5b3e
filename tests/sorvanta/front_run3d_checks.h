// What a whole three-dimensional run on the periodic unit cube is checked by: after every step, that
// the surfaces neither cross nor leave the interface inconsistent; at the end, the closed pieces.
#ifndef SORVANTA_TESTS_FRONT_RUN3D_CHECKS_H
#define SORVANTA_TESTS_FRONT_RUN3D_CHECKS_H

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "front.h"
#include "front_shape3d_support.h"
#include "front_test_support.h"

namespace front_test {

/// The unit cube's own physical tris, each call of f(t) in surface and list order.
template <class F>
void for_each_cube_tri(INTERFACE* intfc, F f) {
  for (SURFACE** sp = intfc->surfaces; sp && *sp; ++sp) {
    if (wave_type((*sp)->hs) < FIRST_PHYSICS_WAVE_TYPE) continue;
    for (TRI* t = first_tri(*sp); !at_end_of_tri_list(t, *sp); t = t->next)
      if (in_unit_cube(t)) f(*sp, t);
  }
}

/// The unit cube's own tris joined through shared vertices into pieces, each named by one of its
/// vertices.
class CubePieces {
 public:
  explicit CubePieces(INTERFACE* intfc) {
    for_each_cube_tri(intfc, [&](SURFACE*, TRI* t) {
      tris_.push_back(t);
      for (int k = 0; k < 3; ++k) parent_.emplace(Point_of_tri(t)[k], Point_of_tri(t)[k]);
      for (int k = 1; k < 3; ++k) parent_[piece_of(Point_of_tri(t)[k])] = piece_of(Point_of_tri(t)[0]);
    });
  }
  /// The piece of vertex p.
  POINT* piece_of(POINT* p) {
    while (parent_[p] != p) p = parent_[p] = parent_[parent_[p]];
    return p;
  }
  int count() {
    int pieces = 0;
    for (auto& entry : parent_) pieces += piece_of(entry.first) == entry.first;
    return pieces;
  }
  const std::vector<TRI*>& tris() const { return tris_; }

 private:
  std::map<POINT*, POINT*> parent_;
  std::vector<TRI*> tris_;
};

/// The closed pieces: the unit cube's own tris joined through shared vertices.
inline int surface_pieces(INTERFACE* intfc) {
  return CubePieces(intfc).count();
}

/// The fixture of a whole run: a front started by the test, whose interface goes at the end.
class WholeRun3dTest : public FrontSetUpTest {
 protected:
  void TearDown() override {
    if (front_.interf != nullptr) delete_interface(front_.interf);
    front_.interf = nullptr;
    FrontSetUpTest::TearDown();
  }
  // Ends the run made and readies the fixture for another.
  void restart() {
    if (front_.interf != nullptr) delete_interface(front_.interf);
    reset_front_for_tests();
    front_ = zero_front();
  }
  // Makes a surface of its own where `func` is 0, `neg` on its negative side, of the first physical
  // wave type, as a user adds one to the front's interface.
  void add_level_surface(COMPONENT neg, COMPONENT pos, LEVEL_FUNC func, POINTER params) {
    SURFACE* s = NULL;
    EXPECT_EQ(make_level_surface(front_.rect_grid, front_.interf, neg, pos, func, params, &s), YES);
    if (s != NULL) wave_type(Hyper_surf(s)) = FIRST_PHYSICS_WAVE_TYPE;
  }
  Front front_ = zero_front();
};

/// The checks made after every step of a run whose printout is being captured: the retried steps, and
/// the first accepted step after which the surfaces crossed or the interface was inconsistent, with
/// the end of what the library printed in that step.
struct StepChecks {
  int retries = 0;
  int crossed_step = -1;
  int inconsistent_step = -1;
  std::string failure;

  /// Checks `front` after `step`, takes the printout captured since the last call and captures anew.
  void after_step(Front* front, int step) {
    const std::string out = testing::internal::GetCapturedStdout();
    retries += occurrences(out, "dt_frac");
    CROSS* cross = NULL;
    const int searched = intersections(front->interf, &cross, YES);
    const bool crossed = (searched != YES || cross != NULL) && crossed_step < 0;
    const bool inconsistent = f_consistent_interface(front->interf) != YES && inconsistent_step < 0;
    if (crossed) crossed_step = step;
    if (inconsistent) inconsistent_step = step;
    if (crossed || inconsistent) failure = out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    testing::internal::CaptureStdout();
  }
};

}  // namespace front_test

#endif
