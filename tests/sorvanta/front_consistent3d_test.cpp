// The front layer's consistency check of three-dimensional interfaces: the structural check plus
// the states of points and of the bond-tris along curves, with every defect listed in one call.
#include <gmock/gmock.h>

#include <string>

#include "front_test_support.h"
#include "intfc_surface_3d_support.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// A closed fan of four tris whose rim is one closed curve of four bonds, each bond linked to the
// tri along it, so that consecutive bond-tris share their states at the common point.
class ConsistentFront3dTest : public FrontIntfcTest {
 protected:
  void build(size_t sizest) {
    intfc = front_interface(3, sizest);
    s = make_surface(1, 2, NULL, NULL);
    fan = make_fan(s, 4, true);
    NODE* n = make_node(fan.outer[0]);
    rim = make_curve(COMP_NONE, COMP_NONE, n, n);
    for (int i = 1; i < 4; ++i) insert_point_in_bond(fan.outer[i], rim->last, rim);
    int i = 0;
    for (BOND* b = rim->first; b != NULL; b = b->next, ++i) link_tri_to_bond(NULL, fan.tris[i], s, b, rim);
    for (POINT* p : fan.outer) p->_flags |= 1u;
  }
  int check(std::string* out) {
    testing::internal::CaptureStdout();
    int status = f_consistent_interface(intfc);
    *out = testing::internal::GetCapturedStdout();
    return status;
  }
  INTERFACE* intfc = nullptr;
  SURFACE* s = nullptr;
  Fan fan;
  CURVE* rim = nullptr;
};

const char* const kWarn = "WARNING in f_consistent_interface(), ";

TEST_F(ConsistentFront3dTest, ASoundStatedSurfaceIsConsistentAndATwoDimensionalOneNever) {
  build(kState16);
  std::string out;
  EXPECT_EQ(check(&out), YES);
  EXPECT_THAT(out, Not(HasSubstr(kWarn)));
  EXPECT_EQ(consistent_interface(intfc), YES);  // the hook of a three-dimensional front interface

  INTERFACE* flat = front_interface(2, kState16);
  testing::internal::CaptureStdout();
  EXPECT_EQ(f_consistent_interface(flat), NO);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ConsistentFront3dTest, WithoutStatesTheStructuralAnswerIsReturnedUnchanged) {
  build(0);
  std::string out;
  EXPECT_EQ(check(&out), YES);  // points and bond-tris without states are not looked at
  // A tri unlinked from its neighbour breaks the structure: the same NO, without state messages.
  TRI* t = fan.tris[0];
  for (int k = 0; k < 3; ++k)
    if (!is_side_bdry(t, k) && Tri_on_side(t, k) == fan.tris[1]) t->neighbor[k] = NULL;
  testing::internal::CaptureStdout();
  int structural = i_consistent_interface(intfc);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(structural, NO);
  EXPECT_EQ(check(&out), NO);
  EXPECT_THAT(out, Not(HasSubstr(kWarn)));
}

TEST_F(ConsistentFront3dTest, EveryStateDefectIsListedInOneCall) {
  build(kState16);
  POINT* centre = fan.centre;
  left_state(centre) = NULL;
  right_state(fan.outer[2]) = NULL;
  BOND* b = rim->first->next;  // its start is shared with the first bond, its end with the third
  BOND_TRI* B = Bond_tris(b)[0];
  right_start_btri_state(B) = NULL;
  left_end_btri_state(B) = store(kState16);  // no longer the next bond-tri's start state
  std::string out;
  EXPECT_EQ(check(&out), NO);
  const std::string w = kWarn;
  for (const std::string& line :
       {w + " left state at point is NULL", w + " right state at point is NULL",
        w + " right start btri state is NULL", w + " right states different at b->start",
        w + " left states different at b->end", std::string("Inconsistent interface")})
    EXPECT_THAT(out, HasSubstr(line + "\n")) << line;
  EXPECT_THAT(out, HasSubstr("prev surface = "));
  EXPECT_THAT(out, HasSubstr("next orient = "));
  // The neighbours see the same two mismatches from their side.
  EXPECT_THAT(out, HasSubstr(w + " right states different at b->end\n"));
  EXPECT_THAT(out, HasSubstr(w + " left states different at b->start\n"));
}

TEST_F(ConsistentFront3dTest, ABondWithMoreBondTrisThanItsNeighbourIsReported) {
  build(kState16);
  SURFACE* other = make_surface(2, 3, NULL, NULL);
  BOND* b = rim->first->next;
  TRI* t = make_tri(b->start, b->end, point3(0, 0, 1), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, other);
  link_tri_to_bond(NULL, t, other, b, rim);
  std::string out;
  EXPECT_EQ(check(&out), NO);
  EXPECT_THAT(out, HasSubstr(std::string(kWarn) + " inconsistent numbers of bond tris\n"));
  EXPECT_THAT(out, HasSubstr("b has 2 bond tris while b->prev has 1 bond tris\n"));
  EXPECT_THAT(out, HasSubstr("b has 2 bond tris while b->next has 1 bond tris\n"));
}

}  // namespace
