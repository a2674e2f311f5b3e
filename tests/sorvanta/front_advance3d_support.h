// A three-dimensional front for the advance and propagation tests: a small closed surface in the unit
// cube, the front copying and freeing itself with the defaults, and recording fakes for the point
// propagation, the buffer exchange, the redistribution and the rebuild hook.
#ifndef SORVANTA_TESTS_FRONT_ADVANCE3D_SUPPORT_H
#define SORVANTA_TESTS_FRONT_ADVANCE3D_SUPPORT_H

#include <vector>

#include "front_test_support.h"
#include "intfc_cube_grid.h"
#include "intfc_surface_3d_support.h"

// What the fakes answer and what they saw; one record per test.
struct Advance3dRecord {
  std::vector<POINT*> propagated;  // old points given to the point propagator
  int scatters = 0;
  std::vector<int> scatter_answers;  // consumed in order; YES when none is left
  int redistribution = GOOD_REDISTRIBUTION;
  std::vector<int> do_redist;  // do_redist of each redistribution
  int new_redis_flag = -1;     // when not negative, the redistribution leaves it in the new front
  int rebuild_answer = YES;
  int rebuilds = 0;
};

inline Advance3dRecord& advance3d_record() {
  static Advance3dRecord r;
  return r;
}

inline void advance3d_point_propagate(Front*, POINTER, POINT* oldp, POINT* newp, HYPER_SURF_ELEMENT*,
                                      HYPER_SURF*, double dt, double*) {
  advance3d_record().propagated.push_back(oldp);
  for (int d = 0; d < 3; ++d) Coords(newp)[d] = Coords(oldp)[d] + dt * 0.01;
}

inline int advance3d_scatter(Front*) {
  Advance3dRecord& r = advance3d_record();
  ++r.scatters;
  if (r.scatter_answers.empty()) return YES;
  const int a = r.scatter_answers.front();
  r.scatter_answers.erase(r.scatter_answers.begin());
  return a;
}

inline int advance3d_redistribute(Front* newfront, int do_redist, int) {
  Advance3dRecord& r = advance3d_record();
  r.do_redist.push_back(do_redist);
  if (r.new_redis_flag >= 0) newfront->redis_flag = r.new_redis_flag;
  Redistribution_count(newfront) = 5;
  return r.redistribution;
}

inline int advance3d_rebuild(Front*) {
  ++advance3d_record().rebuilds;
  return advance3d_record().rebuild_answer;
}

// An octahedron of radius 0.25 about the cube's centre (components 1 inside, 2 outside, wave type 10)
// on an 8-cell grid of the unit cube; the front makes grid-free steps with every fake installed.
class Advance3dTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    advance3d_record() = Advance3dRecord{};
    grid_ = cube_grid(8);
    f_user_hook(3)->intfc_communication = advance3d_scatter;
    intfc_ = front_interface(3, 0);
    set_computational_grid(intfc_, &grid_);
    set_topological_grid(intfc_, &grid_);  // the exchange keeps the surfaces inside it
    f_user_interface(intfc_).intfc_communication = advance3d_scatter;
    surf_ = make_surface(1, 2, NULL, NULL);
    wave_type(surf_->hs) = FIRST_PHYSICS_WAVE_TYPE;
    const double c[3] = {0.5, 0.5, 0.5};
    octahedron_ = make_sphere(surf_, 0.25, 0, c);
    front_ = front_test::zero_front();
    front_.rect_grid = &grid_;
    front_.interf = intfc_;
    front_.copy_front = f_copy_front;
    front_.copy_into_front = f_copy_into_front;
    front_.free_front = f_free_front;
    front_.Tstep.frac_floor = 0.75;
    Frequency_of_redistribution(&front_, GENERAL_WAVE) = 1;
    front_.Redist.tracking_algorithm = 1;
    front_.point_propagate = advance3d_point_propagate;
    front_.rebuild_intfc_at_crossings = advance3d_rebuild;
    set_advance3d_redistribute_for_tests(advance3d_redistribute);
    set_repeat(NO);
  }
  void TearDown() override {
    set_repeat(NO);
    if (front_.interf != NULL) delete_interface(front_.interf);
    FrontTest::TearDown();
  }
  // One step of the advance hook; the new front is freed and its status returned.
  int step(double* dt_frac, double dt = 0.1) {
    Front* nf = NULL;
    const int status = advance_front3d_tracking_control(dt, dt_frac, &front_, &nf, NULL);
    if (nf != NULL) {
      kept_ = nf->interf;
      kept_reconstructed_ = interface_reconstructed(nf->interf);
      f_free_front(nf);
    }
    had_new_front_ = (nf != NULL);
    return status;
  }
  RECT_GRID grid_{};
  INTERFACE* intfc_ = nullptr;
  SURFACE* surf_ = nullptr;
  ClosedSurface octahedron_;
  Front front_{};
  INTERFACE* kept_ = nullptr;  // the new front's interface (already freed)
  int kept_reconstructed_ = NO;
  bool had_new_front_ = false;
};

#endif
