// Redistribution of a surface that crosses a periodic box: each periodic image of a tri is the tri
// shifted by a period, with other round-off and in another place of the surface's list, and the
// redistribution must treat both images alike or they no longer match where the scatter joins them.
// Ties within round-off (equal side lengths, equal queue keys of mirror-image tris) are decided the
// same way in every image, and a sphere translated across the box by steps of more than a cell is
// advanced grid-free through the steps that used to fail in the join after the redistribution.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "front_test_support.h"
#include "intfc_cube_grid.h"
#include "intfc_surface_3d_support.h"

namespace {

using Pr3Tri = std::array<std::array<double, 3>, 3>;

// A point of s within 1e-9 of x in every coordinate.
bool pr3_has_vertex_at(SURFACE* s, const std::array<double, 3>& x) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) {
      bool near = true;
      for (int d = 0; d < 3; ++d) near = near && std::fabs(Coords(Point_of_tri(t)[k])[d] - x[d]) < 1e-9;
      if (near) return true;
    }
  return false;
}

class PeriodicRedistTieTest : public SurfaceTest {};

// Two tris that are mirror images under the swap of x and z have equal areas and equal coordinate
// sums; the queue orders them by their x sums in whichever order they were queued, also when every
// coordinate carries the round-off of a shift.
TEST_F(PeriodicRedistTieTest, MirrorImageTrisSortTheSameWayInAnyListOrder) {
  set_pointer_queue_opts(1, 1000, 2, "vmalloc", 3, (int)sizeof(TRI_SURFACE), 0);
  const Pr3Tri a = {{{0.1, 0.2, 0.7}, {0.4, 0.2, 0.3}, {0.3, 0.6, 0.5}}};
  Pr3Tri b;  // a mirrored: x sum 1.5 against a's 0.8
  for (int k = 0; k < 3; ++k) b[k] = {a[k][2], a[k][1], a[k][0]};
  for (double shift : {0.0, 3.4})
    for (bool a_first : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "shift " << shift << (a_first ? ", a queued first" : ", b queued first"));
      TRI* t[2];
      for (int i = 0; i < 2; ++i) {
        const Pr3Tri& v = (i == 0) ? a : b;
        POINT* p[3];
        for (int k = 0; k < 3; ++k) p[k] = point3(v[k][0] + shift, v[k][1] + shift, v[k][2] + shift);
        t[i] = tri(p[0], p[1], p[2]);
      }
      POINTER_Q* q = alloc_and_add_to_queue(t[a_first ? 0 : 1], s, NULL);
      q = alloc_and_add_to_queue(t[a_first ? 1 : 0], s, q);
      for (int descending : {YES, NO}) {
        sort_pointer_queue(q, descending);
        TRI* head = ((TRI_SURFACE*)head_of_pointer_queue(q)->pointer)->tri;
        EXPECT_EQ(head, descending ? t[1] : t[0]) << (descending ? "largest first" : "smallest first");
      }
      while (q != NULL) q = delete_from_pointer_queue(head_of_pointer_queue(q));
    }
}

// An isosceles tri too large by area, with a thin neighbour across each side, is split at side 0 of
// its two equal longest sides; shifted by 3.4 each way, where round-off makes side 1 the longer by an
// ulp, it is split at side 0 all the same.
TEST_F(PeriodicRedistTieTest, EqualLongestSidesSplitAtTheLowerSideInEveryImage) {
  RECT_GRID gr = cube_grid(10, 0, 10);  // unit cells
  const SURFACE_REDIST_LIMITS lim = {3.0, 0.0, 1e30, 0.0};
  // T = 0 1 2 (squared area 4), sides 0 and 1 of squared length 5, side 2 of 4; neighbours with
  // squared areas at most 0.5625.
  const std::vector<std::array<double, 3>> base = {{-1, 0, 0},   {0, 2, 0},   {1, 0, 0},
                                                   {-1, 1.5, 0}, {1, 1.5, 0}, {0, -0.5, 0}};
  const std::vector<std::array<int, 3>> faces = {{0, 1, 2}, {1, 0, 3}, {2, 1, 4}, {0, 2, 5}};
  for (double shift : {0.0, 3.4}) {
    SCOPED_TRACE(testing::Message() << "shift " << shift);
    delete_surface(s);
    s = make_surface(1, 2, NULL, NULL);
    std::vector<std::array<double, 3>> v;
    for (const auto& p : base) v.push_back({p[0] + shift, p[1] + shift, p[2] + shift});
    (void)make_closed_surface(s, v, faces);
    EXPECT_EQ(redistribute_surface(s, &gr, lim), YES);
    EXPECT_EQ(s->num_tri, 6);
    EXPECT_TRUE(pr3_has_vertex_at(s, {-0.5 + shift, 1 + shift, shift})) << "side 0 split";
    EXPECT_FALSE(pr3_has_vertex_at(s, {0.5 + shift, 1 + shift, shift})) << "side 1 split";
  }
}

double pr3_sphere(POINTER, double* x) {
  double r2 = 0;
  for (int d = 0; d < 3; ++d) r2 += (x[d] - 0.5) * (x[d] - 0.5);
  return std::sqrt(r2) - 0.25;
}

class PeriodicRedistAdvanceTest : public FrontSetUpTest {
 protected:
  void TearDown() override {
    if (front_.interf != nullptr) delete_interface(front_.interf);
    FrontSetUpTest::TearDown();
  }
  Front front_ = front_test::zero_front();
};

// A sphere of radius 0.25 in the periodic unit cube, translated with velocity (1, 1, 1) in steps of
// a tenth of the period (1.6 and 2 cells) and redistributed every step: each of the first six steps,
// which bring the sphere across the box's corner, is good at its first attempt and leaves one
// consistent surface. On 16^3 the images used to part over a tie of side lengths, on 20^3 over the
// queue order of mirror-image tris.
TEST_F(PeriodicRedistAdvanceTest, TranslatedSphereStepsAcrossTheCornerAtTheFirstAttempt) {
  for (int n : {16, 20}) {
    SCOPED_TRACE(testing::Message() << n << "^3");
    FRONT_BASIC_DATA basic = front_test::unit_cube_record(n, SUBDOMAIN_BOUNDARY);
    SV_StartUp(&front_, &basic);
    LEVEL_FUNC_PACK pack = {};
    pack.neg_component = 1;
    pack.pos_component = 2;
    pack.func = pr3_sphere;
    pack.wave_type = FIRST_PHYSICS_WAVE_TYPE;
    testing::internal::CaptureStdout();
    SV_InitIntfc(&front_, &pack);
    SV_ClipIntfcToSubdomain(&front_);
    testing::internal::GetCapturedStdout();
    front_.Redist.tracking_algorithm = 1;
    TRANS_PARAMS trans = {3, {1.0, 1.0, 1.0}};
    VELO_FUNC_PACK velo = {translation_vel, first_order_point_propagate, (POINTER)&trans};
    SV_InitVeloFunc(&front_, &velo);
    for (int step = 0; step < 6; ++step) {
      front_.dt = 0.1;
      front_.step = step;
      double frac = 1.0;
      Front* next = NULL;
      front_.dt_frac = &frac;
      testing::internal::CaptureStdout();
      const int status = front_.advance_front(front_.dt, &frac, &front_, &next, NULL);
      front_.dt_frac = NULL;
      int consistent = NO, surfaces = 0;
      if (status == GOOD_STEP) {
        SV_FreeGridIntfc(&front_);
        if (next != NULL) assign_interface_and_free_front(&front_, next);
        (void)SV_MakeGridIntfc(&front_);
        consistent = f_consistent_interface(front_.interf);
        for (SURFACE** sp = front_.interf->surfaces; sp && *sp; ++sp) ++surfaces;
      }
      const std::string out = testing::internal::GetCapturedStdout();
      ASSERT_EQ(status, GOOD_STEP) << "step " << step << ":\n" << out;
      EXPECT_EQ(consistent, YES) << "step " << step << ":\n" << out;
      EXPECT_EQ(surfaces, 1) << "step " << step;
    }
    SV_FreeGridIntfc(&front_);
    delete_interface(front_.interf);
    front_ = front_test::zero_front();
    reset_front_for_tests();
  }
}

}  // namespace
