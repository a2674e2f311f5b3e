// The interface layer's crossing-bond maker: a new record comes zero-filled from interface storage,
// a given record changes only in its end points and triangles.
#include "intfc_surface_3d_support.h"

namespace {

using CBondTest = IntfcTest;

TEST_F(CBondTest, FillsOnlyEndsAndTriangles) {
  make_interface(3);
  POINT* a = point3(0, 0, 0);
  POINT* b = point3(1, 0, 0);
  TRI* t0 = make_tri(a, b, point3(0, 1, 0), NULL, NULL, NULL, 0);
  TRI* t1 = make_tri(b, a, point3(0, -1, 0), NULL, NULL, NULL, 0);
  C_BOND* cb = CBond(NULL, a, b, t0, t1);
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->start, a);
  EXPECT_EQ(cb->end, b);
  EXPECT_EQ(cb->s[0].t, t0);
  EXPECT_EQ(cb->s[1].t, t1);
  EXPECT_EQ(cb->prev, nullptr);
  EXPECT_EQ(cb->bond, nullptr);
  EXPECT_EQ(cb->s[0].prev_t, nullptr);
  EXPECT_EQ(cb->s[1].end_flag.tri_side_index, 0);

  cb->s[0].prev_t = t1;
  cb->s[1].start_flag.on_bdry = 1;
  cb->next = cb;
  EXPECT_EQ(CBond(cb, b, a, t1, t0), cb);
  EXPECT_EQ(cb->start, b);
  EXPECT_EQ(cb->end, a);
  EXPECT_EQ(cb->s[0].t, t1);
  EXPECT_EQ(cb->s[1].t, t0);
  EXPECT_EQ(cb->s[0].prev_t, t1);
  EXPECT_EQ(cb->s[1].start_flag.on_bdry, 1);
  EXPECT_EQ(cb->next, cb);
}

}  // namespace
