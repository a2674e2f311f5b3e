// A three-dimensional front started end to end: the start-up from a basic-data record, the initial
// level surface (plain, marked as grid-built, or as one of several surfaces, not so marked) and the
// clipping to the subdomain, whose buffer exchange fills the periodic buffer zones.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "front_scatter3d_support.h"
#include "front_test_support.h"

namespace {

using Startup3dPos = std::array<double, 3>;

const double kStartup3dPi = 3.14159265358979323846;

// z = 0.5 + 0.1 sin 2πx sin 2πy, periodic in x and y.
double startup3d_wave(POINTER, double* x) {
  return x[2] - (0.5 + 0.1 * std::sin(2 * kStartup3dPi * x[0]) * std::sin(2 * kStartup3dPi * x[1]));
}

// The region a surface of several is cut to: all of space.
int startup3d_everywhere(POINTER, double*) {
  return YES;
}

bool startup3d_near(const Startup3dPos& a, const Startup3dPos& b, double tol) {
  return std::fabs(a[0] - b[0]) <= tol && std::fabs(a[1] - b[1]) <= tol && std::fabs(a[2] - b[2]) <= tol;
}

bool startup3d_has_near(const std::vector<Startup3dPos>& pts, const Startup3dPos& p, double tol) {
  return std::any_of(pts.begin(), pts.end(),
                     [&](const Startup3dPos& q) { return startup3d_near(p, q, tol); });
}

// Within [0, 1]^2 in x and y, widened by margin.
bool startup3d_inside(const Startup3dPos& p, double margin = 0) {
  return p[0] >= -margin && p[0] <= 1 + margin && p[1] >= -margin && p[1] <= 1 + margin;
}

class Startup3dScatterTest : public FrontSetUpTest {
 protected:
  // Starts a front on the unit cube with n cells each way, periodic in x and y, walls in z, states
  // of two doubles.
  void start(int n) {
    FRONT_BASIC_DATA basic = front_test::unit_cube_record(n, SUBDOMAIN_BOUNDARY, 2 * sizeof(double));
    basic.boundary_types[2][0] = basic.boundary_types[2][1] = DIRICHLET_BOUNDARY;
    SV_StartUp(&front_, &basic);
  }
  void TearDown() override {
    if (front_.interf != nullptr) delete_interface(front_.interf);
    FrontSetUpTest::TearDown();
  }
  int consistent(std::string* out) {
    testing::internal::CaptureStdout();
    const int status = f_consistent_interface(front_.interf);
    *out = testing::internal::GetCapturedStdout();
    return status;
  }
  Front front_ = front_test::zero_front();
};

// Plain, the level surface is marked as built on the grid and takes the second form of the exchange;
// as one of several surfaces (cut to a region or, with none given, whole) it is not and takes the
// first form. Either way the clipped front keeps
// its computational part, holds the periodic images out to the buffer width on every side and corner,
// has every tri once and is consistent.
TEST_F(Startup3dScatterTest, LevelSurfaceStartsAndClipsWithPeriodicImagesInTheBuffers) {
  const struct {
    const char* name;
    bool multi_surface;
    int (*cut)(POINTER, double*);  // the region a surface of several is cut to; none keeps it whole
    int reconstructed;
  } cases[] = {{"plain", false, nullptr, YES},
               {"multi_surface", true, startup3d_everywhere, NO},
               {"multi_surface without a cut region", true, nullptr, NO}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = 8;
    start(n);
    ASSERT_NE(front_.interf, nullptr);
    ASSERT_EQ(front_.rect_grid->dim, 3);
    LEVEL_FUNC_PACK pack = {};
    pack.neg_component = 1;
    pack.pos_component = 2;
    pack.func = startup3d_wave;
    pack.wave_type = FIRST_PHYSICS_WAVE_TYPE;
    if (c.multi_surface) {
      pack.multi_surface = YES;
      pack.num_surfaces = 1;
      pack.cut_func = c.cut;
    }
    testing::internal::CaptureStdout();
    SV_InitIntfc(&front_, &pack);
    std::string out = testing::internal::GetCapturedStdout();
    INTERFACE* intfc = front_.interf;
    ASSERT_NE(intfc->surfaces, nullptr) << out;
    ASSERT_NE(intfc->surfaces[0], nullptr) << out;
    EXPECT_EQ(intfc->reconstructed_on_grid, c.reconstructed);
    EXPECT_EQ(wave_type(Hyper_surf(intfc->surfaces[0])), FIRST_PHYSICS_WAVE_TYPE);

    const double h = front_.rect_grid->h[0];
    const int buf = front_.rect_grid->lbuf[0];
    std::vector<Startup3dPos> before;
    for (const Startup3dPos& p : scatter3d_vertices(intfc))
      if (startup3d_inside(p)) before.push_back(p);
    ASSERT_FALSE(before.empty());

    testing::internal::CaptureStdout();
    SV_ClipIntfcToSubdomain(&front_);
    out = testing::internal::GetCapturedStdout();
    intfc = front_.interf;
    EXPECT_EQ(intfc->reconstructed_on_grid, c.reconstructed);
    EXPECT_GT(buf, 0);

    std::vector<Startup3dPos> after = scatter3d_vertices(intfc), inner;
    for (const Startup3dPos& p : after)
      if (startup3d_inside(p)) inner.push_back(p);
    ASSERT_EQ(inner.size(), before.size()) << out;
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_TRUE(startup3d_near(before[i], inner[i], 1e-12 * h)) << i;
    bool corner[2][2] = {{false, false}, {false, false}};
    for (const Startup3dPos& p : after) {
      EXPECT_TRUE(startup3d_inside(p, (buf + 1) * h + 1e-9)) << p[0] << " " << p[1];
      Startup3dPos image = {p[0] - std::floor(p[0]), p[1] - std::floor(p[1]), p[2]};
      Startup3dPos wrapped = {image[0] == 0 ? 1.0 : image[0], image[1] == 0 ? 1.0 : image[1], p[2]};
      EXPECT_TRUE(startup3d_has_near(before, image, 1e-9) || startup3d_has_near(before, wrapped, 1e-9))
          << p[0] << " " << p[1] << " " << p[2];
      if (std::fabs(p[0] - 0.5) > 0.5 + h && std::fabs(p[1] - 0.5) > 0.5 + h)
        corner[p[0] > 0.5][p[1] > 0.5] = true;
    }
    for (auto& row : corner)
      for (bool filled : row) EXPECT_TRUE(filled);
    EXPECT_TRUE(scatter3d_no_tri_twice(intfc));
    EXPECT_EQ(consistent(&out), YES) << out;

    delete_interface(front_.interf);
    front_ = front_test::zero_front();
    reset_front_for_tests();  // the next case starts afresh
  }
}

}  // namespace
