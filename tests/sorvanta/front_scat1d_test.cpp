// Refilling the buffers of a one-dimensional front: periodic copies shifted by the period, mirror
// images at a reflecting end, removal of points that left the interval, the empty interface, and a
// front carried around the period by the advance.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "front_test_support.h"

namespace {

struct Scat1dPt {
  double x;
  COMPONENT neg, pos;
};

class Scat1dTest : public FrontSetUpTest {
 protected:
  // A front on [0, 1] with 40 cells (buffers 4 cells = 0.1 wide) and the given end types, holding
  // the given interior points.
  void start(int lower, int upper, const std::vector<Scat1dPt>& pts) {
    FRONT_BASIC_DATA basic = front_test::check_case_record();
    basic.dim = 1;
    basic.L[0] = 0.0, basic.U[0] = 1.0, basic.gmax[0] = 40;
    basic.boundary_types[0][0] = lower;
    basic.boundary_types[0][1] = upper;
    SV_StartUp(&front_, &basic);
    SV_ClipIntfcToSubdomain(&front_);  // sets the buffers (and exchanges the empty interface)
    set_current_interface(front_.interf);
    for (const Scat1dPt& p : pts) {
      double x[MAXD] = {p.x, 0.0, 0.0};
      POINT* q = make_point(x, p.neg, p.pos);
      ASSERT_NE(q, nullptr);
      wave_type(Hyper_surf(q)) = FIRST_PHYSICS_WAVE_TYPE;
    }
  }
  void TearDown() override {
    SV_FreeGridIntfc(&front_);
    if (front_.interf != nullptr) delete_interface(front_.interf);
    FrontSetUpTest::TearDown();
  }
  std::vector<Scat1dPt> interior() {
    std::vector<Scat1dPt> found;
    for (POINT** p = front_.interf->points; p && *p; ++p)
      if (!is_bdry(*p))
        found.push_back(
            {Coords(*p)[0], negative_component(Hyper_surf(*p)), positive_component(Hyper_surf(*p))});
    return found;
  }
  // Every point, boundary points included, in list order: ascending x and matching components.
  void expect_ordered_and_consistent() {
    POINT** pts = front_.interf->points;
    ASSERT_NE(pts, nullptr);
    for (int i = 1; pts[i] != NULL; ++i) {
      EXPECT_LE(Coords(pts[i - 1])[0], Coords(pts[i])[0]);
      EXPECT_EQ(positive_component(Hyper_surf(pts[i - 1])), negative_component(Hyper_surf(pts[i]))) << i;
    }
  }
  void expect_interior(const std::vector<Scat1dPt>& want) {
    std::vector<Scat1dPt> got = interior();
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
      EXPECT_NEAR(got[k].x, want[k].x, 1e-12) << k;
      EXPECT_EQ(got[k].neg, want[k].neg) << k;
      EXPECT_EQ(got[k].pos, want[k].pos) << k;
    }
  }
  // Exchanges the buffers, then makes every step move the front by speed * 0.0173.
  void move_at(double speed) {
    ASSERT_EQ(scatter_front(&front_), YES);
    trans_ = {1, {speed, 0.0, 0.0}};
    VELO_FUNC_PACK velo = {translation_vel, first_order_point_propagate, (POINTER)&trans_};
    SV_InitVeloFunc(&front_, &velo);
    front_.dt = 0.0173;
  }
  Front front_ = front_test::zero_front();
  TRANS_PARAMS trans_ = {};
};

struct Scat1dCase {
  const char* label;
  int lower, upper;
  std::vector<Scat1dPt> before, after;
};

void PrintTo(const Scat1dCase& c, std::ostream* os) {
  *os << c.label;
}

class Scat1dCaseTest : public Scat1dTest, public ::testing::WithParamInterface<Scat1dCase> {};

TEST_P(Scat1dCaseTest, FillsTheBuffersFromTheInteriorStrips) {
  const Scat1dCase& c = GetParam();
  start(c.lower, c.upper, c.before);
  ASSERT_EQ(scatter_front(&front_), YES);
  expect_interior(c.after);
  expect_ordered_and_consistent();
  const RECT_GRID* gr = computational_grid(front_.interf);
  POINT** pts = front_.interf->points;
  const int n = size_of_pointers(pts);
  ASSERT_GE(n, 2);
  EXPECT_TRUE(is_bdry(pts[0]));
  EXPECT_TRUE(is_bdry(pts[n - 1]));
  EXPECT_DOUBLE_EQ(Coords(pts[0])[0], gr->VL[0]);
  EXPECT_DOUBLE_EQ(Coords(pts[n - 1])[0], gr->VU[0]);
  if (c.lower == SUBDOMAIN_BOUNDARY) {
    EXPECT_EQ(wave_type(Hyper_surf(pts[0])), SUBDOMAIN_BOUNDARY);
  }
  if (c.upper == SUBDOMAIN_BOUNDARY) {
    EXPECT_EQ(wave_type(Hyper_surf(pts[n - 1])), SUBDOMAIN_BOUNDARY);
  }
  // A second exchange finds the copies already there: nothing is added twice.
  ASSERT_EQ(scatter_front(&front_), YES);
  expect_interior(c.after);
}

const int kPer = SUBDOMAIN_BOUNDARY, kRefl = REFLECTION_BOUNDARY, kNeu = NEUMANN_BOUNDARY;

INSTANTIATE_TEST_SUITE_P(
    Ends, Scat1dCaseTest,
    ::testing::Values(
        Scat1dCase{"periodic pair",
                   kPer,
                   kPer,
                   {{0.05, 1, 2}, {0.95, 2, 1}},
                   {{-0.05, 2, 1}, {0.05, 1, 2}, {0.95, 2, 1}, {1.05, 1, 2}}},
        Scat1dCase{
            "point at L not copied", kPer, kPer, {{0.0, 1, 2}, {0.5, 2, 1}}, {{0.0, 1, 2}, {0.5, 2, 1}}},
        Scat1dCase{"point at U copied to L",
                   kPer,
                   kPer,
                   {{0.5, 1, 2}, {1.0, 2, 1}},
                   {{0.0, 2, 1}, {0.5, 1, 2}, {1.0, 2, 1}}},
        Scat1dCase{"points that left are dropped",
                   kPer,
                   kPer,
                   {{-0.03, 2, 1}, {0.5, 1, 2}, {1.04, 2, 1}},
                   {{0.5, 1, 2}}},
        Scat1dCase{
            "interior points only", kNeu, kNeu, {{0.05, 1, 2}, {0.95, 2, 1}}, {{0.05, 1, 2}, {0.95, 2, 1}}}),
    [](const ::testing::TestParamInfo<Scat1dCase>& info) {
      std::string name = info.param.label;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(Scat1dTest, AReflectingEndMirrorsTheStripBesideIt) {
  start(kRefl, kNeu, {{0.02, 1, 2}, {0.5, 2, 1}});
  ASSERT_EQ(scatter_front(&front_), YES);
  std::vector<Scat1dPt> got = interior();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NEAR(got[0].x, -0.02, 1e-12);
  EXPECT_EQ(got[0].pos, 1);  // the mirror faces the original across the end
  EXPECT_NEAR(got[1].x, 0.02, 1e-12);
  EXPECT_NEAR(got[2].x, 0.5, 1e-12);
  expect_ordered_and_consistent();
}

TEST_F(Scat1dTest, AnEmptyInterfaceGetsItsBoundaryPoints) {
  start(kPer, kPer, {});
  while (front_.interf->points != NULL && front_.interf->points[0] != NULL)
    ASSERT_TRUE(delete_point(front_.interf->points[0]));
  ASSERT_EQ(scatter_front(&front_), YES);
  EXPECT_TRUE(interior().empty());
  EXPECT_EQ(size_of_pointers(front_.interf->points), 2);
  expect_ordered_and_consistent();
}

TEST_F(Scat1dTest, TheAdvanceCarriesTheFrontAroundThePeriod) {
  start(kPer, kPer, {{0.6, 2, 1}, {0.88, 1, 2}});
  move_at(1.0);
  const int steps = 10;  // 0.173 in all: 0.88 passes U and comes back in at 0.053
  for (int k = 0; k < steps; ++k) {
    (void)SV_Propagate(&front_);
    expect_ordered_and_consistent();
  }
  const double d = steps * front_.dt;
  // Inside, and the copy of the point that came back in above U.
  expect_interior({{0.88 + d - 1.0, 1, 2}, {0.6 + d, 2, 1}, {0.88 + d, 1, 2}});
}

// Buffer copies carried past the boundary points at the ends of the buffers, step after step: the
// front runs 3.46 times around the period and every step keeps its two points and their components.
TEST_F(Scat1dTest, TheAdvanceWrapsAroundThePeriodManyTimes) {
  start(kPer, kPer, {{0.6, 2, 1}, {0.88, 1, 2}});
  move_at(1.0);
  const int steps = 200;
  for (int k = 1; k <= steps; ++k) {
    (void)SV_Propagate(&front_);
    expect_ordered_and_consistent();
    std::vector<Scat1dPt> inside;
    for (const Scat1dPt& p : interior())
      if (p.x >= 0.0 && p.x < 1.0) inside.push_back(p);
    ASSERT_EQ(inside.size(), 2u) << "step " << k;
    const bool first_ahead = std::fmod(0.6 + k * front_.dt, 1.0) < std::fmod(0.88 + k * front_.dt, 1.0);
    EXPECT_EQ(inside[0].neg, first_ahead ? 2 : 1) << "step " << k;
    EXPECT_EQ(inside[0].pos, first_ahead ? 1 : 2) << "step " << k;
  }
  const double d = steps * front_.dt;  // 3.46: the points end at 0.06 and 0.34, a copy at 1.06
  expect_interior({{0.6 + d - 4.0, 2, 1}, {0.88 + d - 4.0, 1, 2}, {0.6 + d - 3.0, 2, 1}});
}

// The mirror images below a reflecting end are carried past its boundary point by a front moving
// down; the point nearest the end leaves the interval and is dropped.
TEST_F(Scat1dTest, MirrorImagesCarriedPastAReflectingEndAreNoTangle) {
  start(kRefl, kNeu, {{0.3, 1, 2}, {0.6, 2, 1}});
  move_at(-1.0);
  const int steps = 30;
  for (int k = 0; k < steps; ++k) {
    (void)SV_Propagate(&front_);
    expect_ordered_and_consistent();
  }
  const double x = 0.6 - steps * front_.dt;
  std::vector<Scat1dPt> got = interior();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[0].x, -x, 1e-12);
  EXPECT_NEAR(got[1].x, x, 1e-12);
  EXPECT_EQ(got[1].neg, 2);
  EXPECT_EQ(got[1].pos, 1);
}

}  // namespace
