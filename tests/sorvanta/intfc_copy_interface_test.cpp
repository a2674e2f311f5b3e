// Interface copying: node and curve order with their ends, points and components, the random
// sequence, the grid and table, the current interface, a dead source, and independence of the copy
// from its source once the source is gone.
#include "intfc_locate_support.h"

namespace {

using Copy = IntfcTest;

// Lists the start of the first bond and then the end of every bond, so a curve of n bonds gives n
// + 1 pairs. Comparing values is necessary because the copy has points of its own.
std::vector<XY> copy_interface_points_of(CURVE* c) {
  std::vector<XY> v = {{Coords(c->first->start)[0], Coords(c->first->start)[1]}};
  for (BOND* b = c->first; b; b = b->next) v.push_back({Coords(b->end)[0], Coords(b->end)[1]});
  return v;
}

// Position of a node in a NULL-terminated list, or -1. It translates a node of the source into its
// counterpart in the copy, so the node must be in the list when the result is used as an index.
int index_of_node(NODE* n, NODE** nodes) {
  for (int i = 0; nodes[i]; ++i)
    if (nodes[i] == n) return i;
  return -1;
}

TEST_F(Copy, KeepsNodeAndCurveOrderComponentsAndTheRandomSequence) {
  INTERFACE* intfc = make_interface(2);
  NODE* a = node_at(0, 0);
  NODE* b = node_at(1, 0);
  NODE* c = node_at(1, 1);
  // The curves are made in a different order from their nodes, and the third starts and ends at
  // the same node. A copy that rebuilt either list by following the other would come out in the
  // wrong order.
  curve_through(b, c, {{1.5, 0.5}}, 3, 4);
  curve_through(a, b, {}, 1, 2);
  CURVE* loop = curve_through(c, c, {{2, 2}, {1, 2}}, 5, 6);
  set_is_bdry(loop);
  set_equivalent_comps(1, 5, intfc);
  intfc->rect_bdry_type[1][0] = REFLECTION_BOUNDARY;
  // Two draws move the sequence on, so a copy that started it afresh would disagree in the
  // comparison at the end.
  random01(intfc);
  random01(intfc);
  RECT_GRID gr = box_grid(-1, -1, 3, 3, 4, 4);
  set_topological_grid(intfc, &gr);

  INTERFACE* copy = copy_interface(intfc);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(current_interface(), copy);
  ASSERT_EQ(size_of_pointers(copy->nodes), 3);
  ASSERT_EQ(size_of_pointers(copy->curves), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Coords(copy->nodes[i]->posn)[0], Coords(intfc->nodes[i]->posn)[0]);
    EXPECT_EQ(Coords(copy->nodes[i]->posn)[1], Coords(intfc->nodes[i]->posn)[1]);
    CURVE *src = intfc->curves[i], *dst = copy->curves[i];
    EXPECT_EQ(dst->start, copy->nodes[index_of_node(src->start, intfc->nodes)]);
    EXPECT_EQ(dst->end, copy->nodes[index_of_node(src->end, intfc->nodes)]);
    EXPECT_EQ(copy_interface_points_of(dst), copy_interface_points_of(src));
    EXPECT_EQ(negative_component(dst->hs), negative_component(src->hs));
    EXPECT_EQ(positive_component(dst->hs), positive_component(src->hs));
    EXPECT_EQ(is_bdry(dst), is_bdry(src));
    // Equal coordinates but a different POINT: the copy must not share points with its source.
    EXPECT_NE(dst->first->start, src->first->start);
  }
  EXPECT_EQ(copy->num_points, intfc->num_points);
  EXPECT_EQ(equivalent_comps(1, 5, copy), YES);
  EXPECT_EQ(copy->rect_bdry_type[1][0], REFLECTION_BOUNDARY);
  EXPECT_EQ(topological_grid(copy).gmax[0], 4);
  EXPECT_EQ(copy->table->fixed_grid, YES);
  EXPECT_EQ(max_component(copy), max_component(intfc));
  EXPECT_EQ(copy->geom_outdated[0], YES);
  // Each interface draws from its own state. If the two shared one, the second call would already
  // be a step further and the numbers would differ.
  EXPECT_EQ(random01(copy), random01(intfc));
  EXPECT_EQ(random01(copy), random01(intfc));
}

TEST_F(Copy, ADeadSourceGivesNullAndTheCurrentInterfaceStays) {
  INTERFACE* gone = make_interface(2);
  INTERFACE* kept = make_interface(2);
  delete_interface(gone);
  // Made current explicitly, so that the check below does not depend on what deleting the other
  // interface did.
  set_current_interface(kept);
  EXPECT_EQ(i_copy_interface(gone), nullptr);
  EXPECT_EQ(current_interface(), kept);
}

TEST_F(Copy, TheCopyOutlivesItsSourceAndKeepsAFittedGridFitted) {
  INTERFACE* first = make_interface(2);
  INTERFACE* intfc = make_interface(2);
  CURVE* c = unit_square();
  exclude_comp(7, intfc);
  INTERFACE* copy = copy_interface(intfc);
  EXPECT_EQ(copy->table->fixed_grid, NO);
  EXPECT_NE(excluded_comps(copy).comps, excluded_comps(intfc).comps);
  delete_interface(intfc);
  // Reuse the source's storage, then ask the copy.
  set_current_interface(first);
  // New squares are meant to overwrite the storage just released. If the copy still pointed into
  // it, the answers below would change.
  for (int i = 0; i < 200; ++i) unit_square();
  EXPECT_EQ(is_excluded_comp(7, copy), YES);
  double inside[MAXD] = {0.5, 0.5, 0};
  EXPECT_EQ(component(inside, copy), 1);
  // The grid fitted around the unit square ends at x = 1.
  EXPECT_EQ(topological_grid(copy).U[0], 1.0);
  delete_interface(copy);
  EXPECT_EQ(current_interface(), first);
  (void)c;
}

TEST_F(Copy, OneDimensionalPointsAndCounts) {
  INTERFACE* intfc = make_interface(1);
  // Deliberately unsorted; the copy is compared with the source index by index, whatever order the
  // source keeps.
  double xs[3] = {0.5, 0.1, 0.9};
  for (double x : xs) {
    double crd[MAXD] = {x, 0, 0};
    make_point(crd, 1, 2);
  }
  INTERFACE* copy = copy_interface(intfc);
  ASSERT_EQ(size_of_pointers(copy->points), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Coords(copy->points[i])[0], Coords(intfc->points[i])[0]);
    EXPECT_EQ(copy->points[i]->interface, copy);
  }
  EXPECT_EQ(copy->num_points, 3);
}

}  // namespace
