// Three-dimensional boundary set-up: a dead interface is refused, and boundary surfaces whose
// components are unset take the exterior component outside and the interface's default inside.
#include "intfc_surface_3d_support.h"

namespace {

class Boundary3d : public IntfcTest {};

TEST_F(Boundary3d, DeadInterfaceIsRefused) {
  INTERFACE* dead = make_interface(3);
  INTERFACE* live = make_interface(3);
  delete_interface(dead);
  RECT_GRID grid = RECT_GRID();
  EXPECT_EQ(i_set_boundary3d(dead, &grid, 1, 0.001), NO);
  EXPECT_EQ(current_interface(), live);
}

TEST_F(Boundary3d, UnsetBoundarySurfaceComponentsTakeExteriorAndDefault) {
  INTERFACE* intfc = make_interface(3);
  intfc->default_comp = 7;
  COMPONENT ext = exterior_component(intfc);
  struct Case {
    bool boundary;
    COMPONENT neg, pos;
    COMPONENT want_neg, want_pos;
  } cases[] = {
      {true, COMP_NONE, COMP_NONE, ext, 7},                 // a new boundary surface
      {true, 3, COMP_NONE, ext, 7},                         // one side unset is unset
      {true, 3, 4, 3, 4},                                   // both set: kept
      {false, COMP_NONE, COMP_NONE, COMP_NONE, COMP_NONE},  // interior surfaces are not touched
  };
  std::vector<SURFACE*> surfaces;
  for (const Case& c : cases) {
    SURFACE* s = make_surface(c.neg, c.pos, NULL, NULL);
    if (c.boundary) Boundary(s) |= 0x4u;
    make_fan(s, 3, false);
    surfaces.push_back(s);
  }
  set_bdry_surface_components(intfc, NULL);
  for (size_t i = 0; i < surfaces.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(negative_component(surfaces[i]->hs), cases[i].want_neg);
    EXPECT_EQ(positive_component(surfaces[i]->hs), cases[i].want_pos);
  }
}

}  // namespace
