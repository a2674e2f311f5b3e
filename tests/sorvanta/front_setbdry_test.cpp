// Boundary set-up of front interfaces: after the interface layer's boundary, the boundary curves and
// points take the wave types, and the boundary nodes the node types, of their rectangle sides.
#include "front_test_support.h"
#include "intfc_locate_support.h"

namespace {

// Each test builds a front interface, writes a boundary type for the sides it uses, runs
// set_boundary and then reads back the wave types of the boundary hypersurfaces, or the types of
// the nodes. The side types have to be in place before that call, since the results follow from
// them. In two dimensions the helpers find curves and nodes by coordinates, so the tests don't
// depend on list order; the one-dimensional test indexes the points directly.
class FrontSetBoundaryTest : public FrontIntfcTest {};

// The first index picks the direction, x then y, and the second the lower or upper side.
void set_side_types(INTERFACE* intfc, int xlo, int xhi, int ylo, int yhi) {
  intfc->rect_bdry_type[0][0] = xlo;
  intfc->rect_bdry_type[0][1] = xhi;
  intfc->rect_bdry_type[1][0] = ylo;
  intfc->rect_bdry_type[1][1] = yhi;
}

// Direction counts: a wall stored from `to` to `from` is not found. The exact comparison of
// coordinates suits the whole-number positions used here. Gives null when nothing matches.
CURVE* wall_between(INTERFACE* intfc, XY from, XY to) {
  for (CURVE** c = intfc->curves; *c; ++c)
    if (is_bdry(*c) && XY(Coords((*c)->start->posn)[0], Coords((*c)->start->posn)[1]) == from &&
        XY(Coords((*c)->end->posn)[0], Coords((*c)->end->posn)[1]) == to)
      return *c;
  return nullptr;
}

NODE* node_of(INTERFACE* intfc, XY at) {
  for (NODE** n = intfc->nodes; *n; ++n)
    if (XY(Coords((*n)->posn)[0], Coords((*n)->posn)[1]) == at) return *n;
  return nullptr;
}

TEST_F(FrontSetBoundaryTest, SidesGiveWaveTypesAndCornersBecomeFixedNodes) {
  INTERFACE* intfc = front_interface(2, kState16);
  set_side_types(intfc, REFLECTION_BOUNDARY, DIRICHLET_BOUNDARY, NEUMANN_BOUNDARY, OPEN_BOUNDARY);
  // The ends lie on the left and right sides and split each in two, so four sides give six walls.
  polyline_curve({{0, 2}, {2, 2.5}, {4, 2}}, false, 1, 2);
  RECT_GRID gr = box_grid(0, 0, 4, 4, 4, 4);
  ASSERT_EQ(set_boundary(intfc, &gr, 9, 0.01), YES);
  EXPECT_EQ(copy_intfc_states(), YES);  // switched off only for the duration
  struct Wall {
    XY from, to;
    int wave_type;
  };
  // The walls run clockwise from (0, 0). The reflecting left side is expected as
  // SUBDOMAIN_BOUNDARY and the open top as UNKNOWN_WAVE_TYPE.
  const Wall walls[] = {{{0, 0}, {0, 2}, SUBDOMAIN_BOUNDARY}, {{0, 2}, {0, 4}, SUBDOMAIN_BOUNDARY},
                        {{0, 4}, {4, 4}, UNKNOWN_WAVE_TYPE},  {{4, 4}, {4, 2}, DIRICHLET_BOUNDARY},
                        {{4, 2}, {4, 0}, DIRICHLET_BOUNDARY}, {{4, 0}, {0, 0}, NEUMANN_BOUNDARY}};
  for (const Wall& w : walls) {
    CURVE* c = wall_between(intfc, w.from, w.to);
    // Stops the test before a missing wall is dereferenced below.
    ASSERT_NE(c, nullptr) << w.from.first << " " << w.from.second;
    EXPECT_EQ(wave_type(c->hs), w.wave_type) << w.from.first << " " << w.from.second;
  }
  struct Node {
    XY at;
    int type;
  };
  const Node nodes[] = {
      {{0, 0}, FIXED_NODE}, {{4, 4}, FIXED_NODE}, {{0, 2}, SUBDOMAIN_NODE}, {{4, 2}, DIRICHLET_NODE}};
  for (const Node& n : nodes) {
    NODE* node = node_of(intfc, n.at);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node_type(node), n.type) << n.at.first << " " << n.at.second;
  }
}

TEST_F(FrontSetBoundaryTest, ANeumannSideGivesNeumannNodes) {
  INTERFACE* intfc = front_interface(2, 0);
  set_side_types(intfc, NEUMANN_BOUNDARY, OPEN_BOUNDARY, OPEN_BOUNDARY, OPEN_BOUNDARY);
  polyline_curve({{0, 2}, {2, 2.5}, {4, 2}}, false, 1, 2);
  RECT_GRID gr = box_grid(0, 0, 4, 4, 4, 4);
  ASSERT_EQ(set_boundary(intfc, &gr, 9, 0.01), YES);
  EXPECT_EQ(node_type(node_of(intfc, {0, 2})), NEUMANN_NODE);
  EXPECT_EQ(node_type(node_of(intfc, {4, 2})), -1);  // an open side leaves the node
}

TEST_F(FrontSetBoundaryTest, ABoundaryCurveAcrossTwoSidesKeepsItsWaveType) {
  INTERFACE* intfc = front_interface(2, 0);
  set_side_types(intfc, NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, NEUMANN_BOUNDARY);
  RECT_GRID gr = box_grid(0, 0, 4, 4, 4, 4);
  NODE* corner = node_at(0.25, 0.25);  // the corner search takes it, the side test leaves it out
  set_is_bdry(corner);
  ASSERT_EQ(set_boundary(intfc, &gr, 9, 0.25), YES);
  int across = 0;
  for (CURVE** c = intfc->curves; *c; ++c) {
    if (!is_bdry(*c)) continue;
    const double *s = Coords((*c)->start->posn), *e = Coords((*c)->end->posn);
    // A curve along a side has ends sharing x or y, as (0, 4) and (4, 4) do; (0.25, 0.25) and (0,
    // 4) share neither.
    bool one_side = s[0] == e[0] || s[1] == e[1];
    EXPECT_EQ(wave_type((*c)->hs), one_side ? NEUMANN_BOUNDARY : UNKNOWN_WAVE_TYPE);
    if (!one_side) ++across;
  }
  // Without this count the loop would also pass if no curve left the sides.
  EXPECT_EQ(across, 1);
}

TEST_F(FrontSetBoundaryTest, OneDimensionalEndsTakeTheirSidesWaveTypes) {
  INTERFACE* intfc = front_interface(1, 0);
  intfc->rect_bdry_type[0][0] = DIRICHLET_BOUNDARY;
  intfc->rect_bdry_type[0][1] = REFLECTION_BOUNDARY;
  RECT_GRID gr{};
  double L[MAXD] = {0, 0, 0}, U[MAXD] = {4, 0, 0};
  int gmax[MAXD] = {4, 0, 0};
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 1, remap_info(), &gr);
  ASSERT_EQ(set_boundary(intfc, &gr, 3, 0.01), YES);
  // Must hold before points[0] and points[1] are read.
  ASSERT_EQ(size_of_pointers(intfc->points), 2);
  EXPECT_EQ(wave_type(intfc->points[0]->hs), DIRICHLET_BOUNDARY);
  EXPECT_EQ(wave_type(intfc->points[1]->hs), SUBDOMAIN_BOUNDARY);
}

}  // namespace
