// A started three-dimensional front whose surface crosses itself: the redistribution leaves no
// crossing behind, grid-free (the untangling cannot tell the physical side of a lone surface, so the
// tangle is repaired in boxes of grid cells) and locally grid-based (whose repair sees only crossings
// that contradict the grid). The forced redistribution of a start leaves no tri too small or too large.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "front_benchmarks3d_support.h"
#include "front_run3d_checks.h"
#include "front_test_support.h"

namespace {

using testing::HasSubstr;
using testing::Not;

int tangle3d_crossings(INTERFACE* intfc) {
  CROSS* cross = NULL;
  EXPECT_EQ(intersections(intfc, &cross, YES), YES);
  int n = 0;
  for (CROSS* c = cross; c != NULL; c = c->next) ++n;
  return n;
}

class TangleRepair3dTest : public front_test::WholeRun3dTest {
 protected:
  // The sphere on the periodic n^3 unit cube, made and redistributed as a run starts.
  void start(int n, const Sphere& sphere, int code) {
    sphere_ = sphere;
    testing::internal::CaptureStdout();
    front_test::start_level_front3d(&front_, n, SUBDOMAIN_BOUNDARY, bench3d::sphere_level, (POINTER)&sphere_);
    SV_ClipIntfcToSubdomain(&front_);
    front_.Redist.tracking_algorithm = code;
    SV_RedistMesh(&front_);
    (void)testing::internal::GetCapturedStdout();
  }
  // Folds the surface over: the vertex nearest to x moves past its first ring neighbour to 1.6 times
  // its distance, so that its tris turn over and cross their neighbours'.
  void fold_near(const double* x) {
    POINT* p = NULL;
    TRI* tri = NULL;
    double best = HUGE_VAL;
    SURFACE* s = front_.interf->surfaces[0];
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
      for (int k = 0; k < 3; ++k) {
        const double* y = Coords(Point_of_tri(t)[k]);
        const double d = std::hypot(y[0] - x[0], y[1] - x[1], y[2] - x[2]);
        if (d < best) {
          best = d;
          p = Point_of_tri(t)[k];
          tri = t;
        }
      }
    const double* q = Coords(Point_of_tri(tri)[(vertex_of_tri(tri, p) + 1) % 3]);
    for (int d = 0; d < 3; ++d) Coords(p)[d] += 1.6 * (q[d] - Coords(p)[d]);
    reset_normal_on_intfc(front_.interf);
    set_intfc_modified(front_.interf);
  }
  Sphere sphere_ = {};
};

TEST_F(TangleRepair3dTest, AFoldedSphereIsRepairedInBoxes) {
  const Sphere sphere = {{0.5, 0.5, 0.5}, 0.25};
  const double top[3] = {0.5, 0.5, 0.75};
  // Grid-free, the untangling fails and the tangle is repaired in boxes; locally grid-based, the
  // repair at unphysical crossings takes the fold itself, with no untangling and no fallback to the
  // rebuild of the whole interface.
  const char* const kUntangleFails =
      "WARNING in redistribute3d(), untangling failed, repairing the tangle in boxes";
  const char* const kFallsBack = "rebuilding the interface on the grid";
  struct Row {
    int code;
    std::vector<const char*> says, never;
  } rows[] = {{1, {kUntangleFails}, {kFallsBack}}, {6, {}, {"untangl", kFallsBack}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "code " << row.code);
    start(16, sphere, row.code);
    const double volume = bench3d::measure(front_.interf, sphere).volume;
    fold_near(top);
    ASSERT_GT(tangle3d_crossings(front_.interf), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(redistribute(&front_, NO, NO), GOOD_REDISTRIBUTION);
    const std::string out = testing::internal::GetCapturedStdout();
    for (const char* text : row.says) EXPECT_THAT(out, HasSubstr(text));
    for (const char* text : row.never) EXPECT_THAT(out, Not(HasSubstr(text)));
    EXPECT_EQ(tangle3d_crossings(front_.interf), 0);
    EXPECT_EQ(f_consistent_interface(front_.interf), YES);
    const bench3d::Shape shape = bench3d::measure(front_.interf, sphere);
    EXPECT_EQ(shape.surfaces, 1);
    EXPECT_TRUE(shape.closed);
    EXPECT_NEAR(shape.volume, volume, 0.005 * volume);  // the box is rebuilt close to the sphere
    EXPECT_EQ(front_.redis_flag, YES);  // the rebuilt boxes are redistributed in the next step
    delete_interface(front_.interf);
    front_ = front_test::zero_front();
    reset_front_for_tests();
  }
}

// A surface made from a level function holds tris far below the smallest area near the grid nodes;
// one redistribution pass leaves those next to every removed side for the next.
TEST_F(TangleRepair3dTest, TheForcedRedistributionOfAStartLeavesNoTriTooSmall) {
  for (int n : {16, 32}) {
    SCOPED_TRACE(testing::Message() << n << "^3");
    start(n, {{0.51, 0.49, 0.5}, 0.15}, 1);
    double smallest = HUGE_VAL;
    SURFACE* s = front_.interf->surfaces[0];
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
      const double* nor = Tri_normal(t);
      smallest = std::min(smallest, 0.25 * (nor[0] * nor[0] + nor[1] * nor[1] + nor[2] * nor[2]));
    }
    EXPECT_GT(smallest, front_.Redist.min_tri_sqr_area[GENERAL_WAVE]);
    delete_interface(front_.interf);
    front_ = front_test::zero_front();
    reset_front_for_tests();
  }
}

}  // namespace
