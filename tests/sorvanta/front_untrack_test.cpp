// Untracking of a one-dimensional point and of a three-dimensional surface: the components on both
// sides become the new one, the hypersurface and what only it held go away.
#include "front_test_support.h"

namespace {

class FrontUntrackTest : public FrontTest {
 protected:
  Front front = front_test::zero_front();
};

TEST_F(FrontUntrackTest, AnUntrackedPointHandsTheNewComponentToItsNeighbours) {
  INTERFACE* intfc = front_interface(1, kState16);
  front.interf = intfc;
  POINT* p[3];
  for (int i = 0; i < 3; ++i) {
    double x = i + 1;
    p[i] = make_point(&x, i + 1, i + 2);
  }
  ASSERT_EQ(intfc->num_points, 3);
  EXPECT_EQ(f_untrack_point(p[1], 7, &front), YES);
  EXPECT_EQ(intfc->num_points, 2);
  EXPECT_EQ(positive_component(p[0]->hs), 7);
  EXPECT_EQ(negative_component(p[0]->hs), 1);
  EXPECT_EQ(negative_component(p[2]->hs), 7);
  EXPECT_EQ(positive_component(p[2]->hs), 4);
  EXPECT_EQ(f_untrack_point(p[0], 8, &front), YES);  // no point before it
  EXPECT_EQ(negative_component(p[2]->hs), 8);
  EXPECT_EQ(intfc->num_points, 1);
}

TEST_F(FrontUntrackTest, AnInterfaceWithoutPointsUntracksNothing) {
  front.interf = front_interface(1, kState16);
  double x = 0;
  POINT* p = Point(&x);
  testing::internal::CaptureStdout();
  EXPECT_EQ(f_untrack_point(p, 7, &front), NO);
  EXPECT_NE(
      testing::internal::GetCapturedStdout().find("WARNING in f_untrack_point(), intfc->points is NULL"),
      std::string::npos);
}

NODE* node3(double x, double y, double z) {
  double c[3] = {x, y, z};
  return make_node(Point(c));
}

TEST_F(FrontUntrackTest, AnUntrackedSurfaceLeavesTheSharedCurveAndDeletesItsOwn) {
  INTERFACE* intfc = front_interface(3, 0);
  front.interf = intfc;
  NODE* a = node3(0, 0, 0);
  NODE* b = node3(1, 0, 0);
  CURVE* shared = make_curve(0, 0, a, b);
  NODE* c = node3(0, 1, 0);
  NODE* d = node3(1, 1, 0);
  CURVE* own = make_curve(0, 0, c, d);
  SURFACE* gone = make_surface(1, 2, NULL, NULL);
  SURFACE* kept = make_surface(2, 3, NULL, NULL);
  install_curve_in_surface_bdry(gone, shared, POSITIVE_ORIENTATION);
  install_curve_in_surface_bdry(gone, own, NEGATIVE_ORIENTATION);
  install_curve_in_surface_bdry(kept, shared, NEGATIVE_ORIENTATION);
  EXPECT_EQ(f_untrack_surface(gone, 9, &front), YES);
  ASSERT_EQ(size_of_pointers(intfc->surfaces), 1);
  EXPECT_EQ(intfc->surfaces[0], kept);
  EXPECT_EQ(negative_component(kept->hs), 9);
  EXPECT_EQ(positive_component(kept->hs), 3);
  ASSERT_EQ(size_of_pointers(intfc->curves), 1);
  EXPECT_EQ(intfc->curves[0], shared);
  EXPECT_EQ(size_of_pointers(intfc->nodes), 2);
  EXPECT_EQ(c->interface, nullptr);
  EXPECT_EQ(d->interface, nullptr);
  EXPECT_TRUE(equivalent_comps(1, 2, intfc));
  EXPECT_TRUE(equivalent_comps(1, 9, intfc));
  EXPECT_TRUE(equivalent_comps(2, 9, intfc));
}

}  // namespace
