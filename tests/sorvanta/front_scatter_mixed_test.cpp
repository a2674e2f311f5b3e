// Refilling the buffer zones of a box with one periodic pair of sides and other sides: the periodic
// pair gets the opposite strips shifted by the period, a reflecting side its own strip mirrored, and
// nothing is copied across a mixed side.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "front_test_support.h"

namespace {

using MixedPt = std::array<double, 2>;

// Small circles touching the buffer strips of all four sides of the unit box, none across a side.
const double kMixedCircles[][3] = {{0.9, 0.5, 0.07}, {0.1, 0.3, 0.06}, {0.5, 0.9, 0.07}, {0.4, 0.1, 0.06}};

double mixed_circles_level(POINTER, double* x) {
  double best = HUGE_VAL;
  for (const auto& c : kMixedCircles) best = std::min(best, std::hypot(x[0] - c[0], x[1] - c[1]) - c[2]);
  return best;
}

std::vector<MixedPt> mixed_physical_points(INTERFACE* intfc) {
  std::vector<MixedPt> pts;
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    if (wave_type((*c)->hs) < FIRST_PHYSICS_WAVE_TYPE) continue;
    for (BOND* b = (*c)->first; b != NULL; b = b->next) pts.push_back({Coords(b->end)[0], Coords(b->end)[1]});
  }
  return pts;
}

bool mixed_holds(const std::vector<MixedPt>& pts, MixedPt q) {
  for (const MixedPt& p : pts)
    if (std::fabs(p[0] - q[0]) <= 1e-12 && std::fabs(p[1] - q[1]) <= 1e-12) return true;
  return false;
}

struct MixedSidesCase {
  const char* name;
  std::vector<int> types;  // x lower, x upper, y lower, y upper
};

const MixedSidesCase kMixedSidesCases[] = {
    {"PeriodicInXReflectingBelowMixedAbove", {1, 1, 2, 3}},
    {"PeriodicInXMixedBelowReflectingAbove", {1, 1, 3, 2}},
    {"PeriodicInYMixedLeftAndRight", {3, 3, 1, 1}},
};

class FrontScatterMixedTest : public FrontSetUpTest, public testing::WithParamInterface<MixedSidesCase> {
 protected:
  void TearDown() override {
    if (front_.interf != nullptr) delete_interface(front_.interf);
    FrontSetUpTest::TearDown();
  }
  Front front_ = front_test::zero_front();
};

TEST_P(FrontScatterMixedTest, OnlyPeriodicAndReflectingSidesAreFilled) {
  const MixedSidesCase& k = GetParam();
  testing::internal::CaptureStdout();
  front_test::start_level_front(&front_, 0.0, 1.0, 32, k.types, mixed_circles_level, NULL);
  const std::vector<MixedPt> before = mixed_physical_points(front_.interf);
  SV_ClipIntfcToSubdomain(&front_);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(i_consistent_interface(front_.interf), YES);
  const std::vector<MixedPt> after = mixed_physical_points(front_.interf);
  const double strip = 4 * computational_grid(front_.interf)->h[0];

  // Every point inside the box was there before; only the filled sides have points beyond them.
  for (const MixedPt& p : after) {
    const bool inside = p[0] >= 0 && p[0] <= 1 && p[1] >= 0 && p[1] <= 1;
    if (inside) {
      EXPECT_TRUE(mixed_holds(before, p)) << p[0] << " " << p[1];
    }
    for (int d = 0; d < 2; ++d)
      for (int side = 0; side < 2; ++side) {
        const bool beyond = (side == 0) ? p[d] < 0 : p[d] > 1;
        const int type = k.types[2 * d + side];
        if (beyond) {
          EXPECT_TRUE(type == PERIODIC_BOUNDARY || type == REFLECTION_BOUNDARY)
              << "across side " << d << "," << side << " of type " << type << ": " << p[0] << " " << p[1];
        }
      }
  }
  // The buffers beyond the filled sides hold the strips the side type names.
  for (int d = 0; d < 2; ++d)
    for (int side = 0; side < 2; ++side) {
      const int type = k.types[2 * d + side];
      if (type != PERIODIC_BOUNDARY && type != REFLECTION_BOUNDARY) continue;
      int filled = 0;
      for (const MixedPt& p : before) {
        const double from_side = (side == 0) ? p[d] : 1 - p[d];
        const bool near = (type == PERIODIC_BOUNDARY) ? 1 - from_side < strip : from_side < strip;
        if (!near) continue;
        MixedPt image = p;
        if (type == PERIODIC_BOUNDARY)
          image[d] += (side == 0) ? -1.0 : 1.0;  // the opposite strip shifted across this side
        else
          image[d] = (side == 0) ? -p[d] : 2.0 - p[d];
        ++filled;
        EXPECT_TRUE(mixed_holds(after, image)) << "side " << d << "," << side << ": " << p[0] << " " << p[1];
      }
      EXPECT_GT(filled, 3) << "side " << d << "," << side;
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, FrontScatterMixedTest, testing::ValuesIn(kMixedSidesCases),
                         [](const testing::TestParamInfo<MixedSidesCase>& info) { return info.param.name; });

}  // namespace
