// Triangle surgery: lookups of a bond's side and orientation in a triangle, polygon retriangulation,
// winding numbers, vertex deletion, diagonal flips, side deletion and triangle collapse.
#include "intfc_surface_3d_support.h"

namespace {

class TriSurgeryTest : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    intfc = make_interface(3);
    s = make_surface(1, 2, NULL, NULL);
  }
  INTERFACE* intfc = nullptr;
  SURFACE* s = nullptr;
};

TEST_F(TriSurgeryTest, BondSideAndOrientationLookups) {
  POINT* a = point3(0, 0, 0);
  POINT* b = point3(1, 0, 0);
  POINT* c = point3(0, 1, 0);
  CURVE* along = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(b));
  CURVE* against = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(c));
  CURVE* elsewhere = make_curve(COMP_NONE, COMP_NONE, make_node(b), make_node(c));
  TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, s);
  link_tri_to_bond(NULL, t, s, along->first, along);
  link_tri_to_bond(NULL, t, s, against->first, against);
  struct Case {
    BOND* bond;
    int side;
    ORIENTATION orient;
  } cases[] = {{along->first, 0, POSITIVE_ORIENTATION},
               {against->first, 2, NEGATIVE_ORIENTATION},
               {elsewhere->first, 3, ORIENTATION_NOT_SET}};
  for (const Case& k : cases) {
    EXPECT_EQ(side_of_tri_with_bond(k.bond, t), k.side);
    EXPECT_EQ(orientation_of_bond_at_tri(k.bond, t), k.orient);
  }
}

}  // namespace
