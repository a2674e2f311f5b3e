// The three-dimensional redistribution, second part: the smoothing of curve points next to open sides
// (weights, neighbours, simultaneous update, the point limit), smoothing that leaves a smooth scalar
// surface alone, the second forced surface redistribution and its stop under "pt_surface", and the
// untangling loop: how many attempts it makes and what ends it.
#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "front_test_support.h"
#include "intfc_dialogue_support.h"
#include "intfc_surface_3d_support.h"

namespace {

using testing::HasSubstr;

// ---------------------------------------------------------------------------------------------
// Curve smoothing

// A closed (or open) curve through `xs` on a 3-D interface over the unit cube with 10 cells a side
// and no buffers, open on the lower x side only: points with x < 0.1 are one cell from it.
class R3sCurveTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    grid_ = cube_grid_with(10);
    intfc_ = front_interface(3, 0);
    set_computational_grid(intfc_, &grid_);
    for (int i = 0; i < 3; ++i)
      intfc_->rect_bdry_type[i][0] = intfc_->rect_bdry_type[i][1] = DIRICHLET_BOUNDARY;
    intfc_->rect_bdry_type[0][0] = OPEN_BOUNDARY;
  }
  static RECT_GRID cube_grid_with(int n) {
    REMAP_INFO remap;
    set_remap(3, IDENTITY_REMAP, &remap);
    double L[3] = {0, 0, 0}, U[3] = {1, 1, 1};
    int gmax[3] = {n, n, n}, buf[3] = {0, 0, 0};
    RECT_GRID g{};
    set_rect_grid(L, U, L, U, buf, buf, gmax, 3, &remap, &g);
    return g;
  }
  CURVE* curve_through(const std::vector<std::array<double, 3>>& xs, bool closed) {
    pts_.clear();
    for (const auto& x : xs) pts_.push_back(point3(x[0], x[1], x[2]));
    NODE* ns = make_node(pts_.front());
    NODE* ne = closed ? ns : make_node(point3(xs.back()[0], xs.back()[1], xs.back()[2]));
    if (!closed) pts_.back() = ne->posn;
    CURVE* c = make_curve(COMP_NONE, COMP_NONE, ns, ne);
    const size_t inner_end = closed ? pts_.size() : pts_.size() - 1;
    for (size_t i = 1; i < inner_end; ++i) (void)insert_point_in_bond(pts_[i], c->last, c);
    return c;
  }
  RECT_GRID grid_{};
  INTERFACE* intfc_ = nullptr;
  std::vector<POINT*> pts_;
};

TEST_F(R3sCurveTest, PointsNearAnOpenSideMoveTowardsTheMeanOfTheirNeighbours) {
  // x < 0.1 for points 0, 1, 2 and 5: one cell from the open side.
  const std::vector<std::array<double, 3>> xs = {{0.05, 0.5, 0.5}, {0.02, 0.6, 0.5}, {0.08, 0.7, 0.55},
                                                 {0.4, 0.7, 0.5},  {0.4, 0.4, 0.5},  {0.09, 0.4, 0.45}};
  const double w = std::sqrt(0.6);
  struct Case {
    const char* what;
    bool closed;
    std::vector<bool> moves;
  } cases[] = {
      {"closed: the first point has the last bond's start before it",
       true,
       {true, true, true, false, false, true}},
      // Open: the first point has nothing before it and the last starts no bond.
      {"open: neither end moves", false, {false, true, true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CURVE* curve = curve_through(xs, c.closed);
    smooth_curve(curve);
    const size_t n = xs.size();
    for (size_t i = 0; i < n; ++i) {
      // Neighbours as they were before any point moved.
      const auto& q = xs[(i + 1) % n];
      const auto& r = xs[(i + n - 1) % n];
      for (int k = 0; k < 3; ++k) {
        const double want = c.moves[i] ? w * xs[i][k] + (1 - w) * 0.5 * (q[k] + r[k]) : xs[i][k];
        EXPECT_NEAR(Coords(pts_[i])[k], want, 1e-15) << "point " << i << " coordinate " << k;
      }
    }
  }
}

TEST_F(R3sCurveTest, AtMost1999PointsAreSmoothedAtOnce) {
  auto band_curve = [this](int n) {
    std::vector<std::array<double, 3>> xs;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n;
      xs.push_back({0.05, 0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a)});
    }
    return curve_through(xs, true);
  };
  CURVE* c = band_curve(1999);
  smooth_curve(c);  // every point smoothed: the limit itself is fine
  EXPECT_NE(Coords(pts_[0])[1], 0.8);
  EXPECT_FATAL(smooth_curve(band_curve(2000)), "ERROR smooth_curves, too many points\\.");
}

// ---------------------------------------------------------------------------------------------
// Redistribution

// Recording fakes of the buffer exchange and the surface redistribution hook; `on_redistribute`
// may change the front before the hook answers.
struct R3sFakes {
  int comm_calls = 0;
  std::vector<int> redist_answers;  // consumed in order; YES when none is left
  int redist_calls = 0;
  std::function<void(Front*, int)> on_redistribute;
};
R3sFakes r3s_fakes;

int r3s_fake_comm(Front*) {
  ++r3s_fakes.comm_calls;
  return YES;
}

int r3s_fake_surface_redist(Front* front, int* force) {
  const int call = r3s_fakes.redist_calls++;
  *force = NO;
  if (r3s_fakes.on_redistribute) r3s_fakes.on_redistribute(front, call);
  if (r3s_fakes.redist_answers.empty()) return YES;
  const int a = r3s_fakes.redist_answers.front();
  r3s_fakes.redist_answers.erase(r3s_fakes.redist_answers.begin());
  return a;
}

// A front over [-4, 4]^3 (16 cells a side, no buffers) with the fake exchange and redistribution hook.
class R3sRedistTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    r3s_fakes = R3sFakes{};
    REMAP_INFO remap;
    set_remap(3, IDENTITY_REMAP, &remap);
    double L[3] = {-4, -4, -4}, U[3] = {4, 4, 4};
    int gmax[3] = {16, 16, 16}, buf[3] = {0, 0, 0};
    set_rect_grid(L, U, L, U, buf, buf, gmax, 3, &remap, &grid_);
    intfc_ = front_interface(3, 0);
    set_computational_grid(intfc_, &grid_);
    set_topological_grid(intfc_, &grid_);
    f_user_interface(intfc_).intfc_communication = r3s_fake_comm;
    front_.rect_grid = &grid_;
    front_.interf = intfc_;
    front_._tri_state_interpolator = linear_tri_state_interpolator;
    front_.Redist.surface_redistribute = r3s_fake_surface_redist;
    front_.step = 1;
  }
  void TearDown() override {
    r3s_fakes = R3sFakes{};  // drops the hook's action, which may refer to this fixture
    FrontTest::TearDown();
  }
  ClosedSurface sphere(int wave, double r, const double* centre = nullptr, int levels = 2) {
    set_current_interface(front_.interf);
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    wave_type(s->hs) = wave;
    ClosedSurface cs = make_sphere(s, r, levels, centre);
    for (TRI* t : cs.tris) set_normal_of_tri(t);
    return cs;
  }
  // A new empty interface for the front, with the grids and the fake exchange.
  void fresh_interface() {
    front_.interf = front_interface(3, 0);
    set_computational_grid(front_.interf, &grid_);
    set_topological_grid(front_.interf, &grid_);
    f_user_interface(front_.interf).intfc_communication = r3s_fake_comm;
  }
  // A closed curve through pts, each bond linked to the tri of s that has it as a side.
  static void r3s_curve_along(SURFACE* s, const std::vector<POINT*>& pts) {
    NODE* n = make_node(pts.front());
    CURVE* c = make_curve(COMP_NONE, COMP_NONE, n, n);
    for (size_t i = 1; i + 1 < pts.size(); ++i) (void)insert_point_in_bond(pts[i], c->last, c);
    for (BOND* b = c->first; b != NULL; b = b->next)
      for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
        for (int k = 0; k < 3; ++k)
          if (Point_of_tri(t)[k] == b->start && Point_of_tri(t)[(k + 1) % 3] == b->end)
            (void)link_tri_to_bond(NULL, t, s, b, c);
  }
  // About (cx, cy): a horizontal square sheet of half-width 1.5 at height 0.375 bounded by a curve,
  // and an open square pyramid (base half-diagonal 0.75 at height 0, apex at 0.75) standing on a
  // curve, piercing the sheet.
  void sheet_and_pyramid(double cx, double cy) {
    set_current_interface(front_.interf);
    SURFACE* sheet = make_surface(1, 2, NULL, NULL);
    SURFACE* pyramid = make_surface(1, 2, NULL, NULL);
    wave_type(sheet->hs) = wave_type(pyramid->hs) = FIRST_PHYSICS_WAVE_TYPE;
    const double s = 0.75;
    POINT* C = point3(cx, cy, 0.5 * s);
    POINT* T = point3(cx, cy, s);
    std::vector<POINT*> Q, A;
    for (int k = 0; k < 4; ++k) {
      const double aq = M_PI / 4 * (2 * k - 1), aa = M_PI / 2 * k;
      Q.push_back(point3(cx + 2 * std::sqrt(2.0) * s * std::cos(aq),
                         cy + 2 * std::sqrt(2.0) * s * std::sin(aq), 0.5 * s));
      A.push_back(point3(cx + s * std::round(std::cos(aa)), cy + s * std::round(std::sin(aa)), 0));
    }
    std::vector<TRI*> F, P;
    for (int k = 0; k < 4; ++k) {
      F.push_back(make_tri(C, Q[k], Q[(k + 1) % 4], NULL, NULL, NULL, 0));
      insert_tri_at_tail_of_list(F.back(), sheet);
      P.push_back(make_tri(A[(k + 1) % 4], A[k], T, NULL, NULL, NULL, 0));
      insert_tri_at_tail_of_list(P.back(), pyramid);
    }
    for (std::vector<TRI*>* v : {&F, &P})
      for (size_t i = 0; i < v->size(); ++i)
        for (size_t j = i + 1; j < v->size(); ++j) link_neighbor_tris((*v)[i], (*v)[j]);
    for (std::vector<TRI*>* v : {&F, &P})
      for (TRI* t : *v) set_normal_of_tri(t);
    r3s_curve_along(sheet, {Q[0], Q[1], Q[2], Q[3], Q[0]});
    r3s_curve_along(pyramid, {A[1], A[0], A[3], A[2], A[1]});
  }
  RECT_GRID grid_{};
  Front front_ = front_test::zero_front();
  INTERFACE* intfc_ = nullptr;
};

TEST_F(R3sRedistTest, ASmoothScalarSurfaceIsLeftAsItIs) {
  ClosedSurface cs = sphere(FIRST_SCALAR_PHYSICS_WAVE_TYPE, 1.0);
  std::vector<std::array<double, 3>> before;
  for (POINT* p : cs.pts) before.push_back({Coords(p)[0], Coords(p)[1], Coords(p)[2]});
  EXPECT_EQ(redistribute3d(&front_, NO, NO), GOOD_REDISTRIBUTION);
  EXPECT_EQ(r3s_fakes.comm_calls, 2);  // both passes ran
  for (size_t i = 0; i < cs.pts.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Coords(cs.pts[i])[k], before[i][k]) << i;
}

TEST_F(R3sRedistTest, TheSecondForcedRedistributionReportsItsFailureAsTheSecondAttempt) {
  sphere(FIRST_PHYSICS_WAVE_TYPE, 1.0);
  r3s_fakes.redist_answers = {YES, NO};
  front_.redis_flag = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(redistribute3d(&front_, NO, NO), BAD_REDISTRIBUTION);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr("WARNING in redistribute3d, Surface_redistribute fails. 1  1"));
  EXPECT_EQ(r3s_fakes.redist_calls, 2);
  EXPECT_EQ(front_.redis_flag, 1);  // a failed redistribution leaves the request standing
}

TEST_F(R3sRedistTest, UnderPtSurfaceTheRunStopsCleanlyAfterTheFirstSurfaceRedistribution) {
  sphere(FIRST_PHYSICS_WAVE_TYPE, 1.0);
  front_.redis_flag = 1;
  // A second call of the hook would end the child with status 4.
  r3s_fakes.on_redistribute = [](Front*, int call) {
    if (call > 0) std::exit(4);
  };
  EXPECT_EXIT(
      {
        default_debug(0);
        add_to_debug("pt_surface");
        (void)redistribute3d(&front_, NO, NO);
        std::exit(3);
      },
      testing::ExitedWithCode(0), "");
}

// The untangling loop (step 0, so neither smoothing nor a redistribution runs before the search). A
// tangle that can be untangled: a square sheet bounded by a curve, pierced by an open pyramid
// standing on a curve. The hook may put a new tangle elsewhere before it answers, or fail.
TEST_F(R3sRedistTest, UntanglingAttemptsAndWhatEndsThem) {
  const std::array<double, 2> elsewhere[] = {{2, -2}, {-2, 2}, {-2, -2}};
  struct Case {
    const char* what;
    int new_tangles;             // hook calls that put a new tangle in
    std::vector<int> answers;    // of the hook
    int status, calls, retries;  // retries: "will attempt to untangle" warnings
    const char* last_warning;
  } cases[] = {
      {"untangled at once", 0, {}, GOOD_REDISTRIBUTION, 1, 0, nullptr},
      {"a new tangle once", 1, {}, GOOD_REDISTRIBUTION, 2, 1, nullptr},
      {"a new tangle every time",
       3,
       {},
       UNABLE_TO_UNTANGLE,
       3,
       2,
       "WARNING in redistribute3d(), After untangle, intersections() finds new tangle, too many attemps"},
      {"the redistribution fails",
       0,
       {NO},
       UNABLE_TO_UNTANGLE,
       1,
       0,
       "WARNING in redistribute3d(), after untangling Surface_redistribute() failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_interface();
    front_.step = 0;
    r3s_fakes = R3sFakes{};
    r3s_fakes.redist_answers = c.answers;
    const int new_tangles = c.new_tangles;
    r3s_fakes.on_redistribute = [this, &elsewhere, new_tangles](Front*, int call) {
      if (call < new_tangles) sheet_and_pyramid(elsewhere[call][0], elsewhere[call][1]);
    };
    sheet_and_pyramid(2, 2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(redistribute3d(&front_, NO, NO), c.status);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r3s_fakes.redist_calls, c.calls);
    int retries = 0;
    for (size_t at = out.find("will attempt to untangle"); at != std::string::npos;
         at = out.find("will attempt to untangle", at + 1))
      ++retries;
    EXPECT_EQ(retries, c.retries);
    if (c.last_warning != nullptr) {
      EXPECT_THAT(out, HasSubstr(c.last_warning));
    }
    if (c.status == GOOD_REDISTRIBUTION) {
      CROSS* cross = NULL;
      ASSERT_EQ(intersections(front_.interf, &cross, YES), YES);
      EXPECT_EQ(cross, nullptr);
    }
  }
}

// Closed surfaces crossing each other leave no piece on a curve to tell which side is physical: the
// untangling itself fails and the hook is never asked. (Of two wave types, the surfaces are not joined
// and repaired on the grid after the failure.)
TEST_F(R3sRedistTest, AnUntanglingThatFailsEndsTheLoopAtOnce) {
  const double a[3] = {-0.3, 0, 0}, b[3] = {0.3, 0, 0};
  sphere(FIRST_PHYSICS_WAVE_TYPE, 0.6, a);
  sphere(FIRST_PHYSICS_WAVE_TYPE + 1, 0.6, b);
  front_.step = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(redistribute3d(&front_, NO, NO), UNABLE_TO_UNTANGLE);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("WARNING in redistribute3d(), scalar_unravel_3d() failed"));
  EXPECT_THAT(out, testing::Not(HasSubstr("will attempt to untangle")));
  EXPECT_EQ(r3s_fakes.redist_calls, 0);
}

}  // namespace
