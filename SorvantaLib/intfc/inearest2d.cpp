// Nearest interface points of a two-dimensional interface: the block-list searches behind
// nearest_interface_point and nearest_similar_interface_point with their exhaustive forms. A block
// search looks at the point's own block, then only at the blocks within the best distance found or
// within the range of the ring search. When the nearest point is a node and another curve there is
// chosen by angle, the answer is that node, at t 0 or 1 on the new bond.
#include <algorithm>
#include <cmath>

#include "ilocate2d.h"

// The result of a finished search: bond, hypersurface, parameter and position.
static void set_answer(const NEAREST_BOND& s, double* ans, double* t, HYPER_SURF_ELEMENT** hse,
                       HYPER_SURF** hs_out) {
  // The winning bond, curve and node come from b_closest, c_closest and p_closest, which live
  // outside s, so this must run after closest_node_side and before another search starts.
  BOND* b = b_closest;
  double tb = s.t;
  // s.t was measured on the bond that won by distance. Once a node is chosen, b may be a bond of
  // another curve, where that value means nothing, so the parameter is taken from the end of b
  // that is the node.
  if (p_closest != NULL) tb = (b->start == p_closest) ? 0.0 : 1.0;
  *t = tb;
  *hse = Hyper_surf_element_of_bond(b);
  *hs_out = c_closest->hs;
  // With tb 0.25 on a bond from (0,0) to (4,8) this gives (1,2); with tb 0 or 1 it gives the end
  // point itself.
  for (int i = 0; i < 2; ++i) ans[i] = (1.0 - tb) * Coords(b->start)[i] + tb * Coords(b->end)[i];
}

// The nearest-point failure block: query, topological grid and, the first time in the run, the interface.
static void print_query_failure(const char* name, double* coords, COMPONENT comp, int bdry, HYPER_SURF* hs,
                                INTERFACE* intfc, bool* printed) {
  screen("coords = (%g, %g), ", coords[0], coords[1]);
  screen("comp = %d, bdry = %d, ", comp, bdry);
  screen("hs = %llu\n", hypersurface_number(hs));
  screen("Topological grid of interface\n");
  print_rectangular_grid(&topological_grid(intfc));
  // The flag belongs to the calling function, so the long interface dump appears once per entry
  // point, while the query and grid are printed on each failure.
  if (!*printed) {
    screen("Interface into %s()\n", name);
    print_interface(intfc);
    *printed = true;
  }
}

static void check_hs_interface(HYPER_SURF* hs, INTERFACE* intfc) {
  if (hs != NULL && hs->interface != intfc) {
    screen("ERROR in nearest_interface_point2d()hs->interface != intfc\n");
    clean_up(ERROR);
  }
}

// The block search of nearest_interface_point2d and its range-limited form. `range` is -1 for the
// unlimited search, which falls back to the exhaustive scan off the grid.
static int block_nearest_point(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                               double* ans, double* t, HYPER_SURF_ELEMENT** hse, HYPER_SURF** hs_out,
                               int range, const char* name, bool* printed) {
  check_hs_interface(hs, intfc);
  // This comes before any use of compon2d or the block lists, which the rest of the search relies
  // on. On failure the output arguments stay untouched.
  if (!bond_lists_current(intfc)) {
    screen("WARNING in %s(), make_bond_comp_lists() failed\n", name);
    print_query_failure(name, coords, comp, bdry, hs, intfc, printed);
    return NO;
  }
  CURVE_FILTER f = comp_filter(comp, bdry, hs, intfc);
  NEAREST_BOND s;
  start_nearest_bond_search();
  int ic[MAXD];
  if (!top_grid_block(coords, intfc, ic)) {
    // The exhaustive scan has no distance limit, so a range-limited query off the grid is refused
    // instead of being passed to it.
    if (range != -1) return NO;
    return long_nearest_interface_point2d(coords, comp, intfc, bdry, hs, ans, t, hse, hs_out);
  }
  INTERFACE_TABLE* T = intfc->table;
  const RECT_GRID* gr = &T->rect_grid;
  int nx = gr->gmax[0], ny = gr->gmax[1], ix = ic[0], iy = ic[1];
  int ixmin, ixmax, iymin, iymax;
  // compon2d is indexed row first, [iy][ix], while consider_block takes ix before iy.
  bool on_front = T->compon2d[iy][ix] == COMP_ON_FRONT;
  if (on_front) consider_block(coords, T, ix, iy, f, &s);
  if (b_closest != NULL) {
    // dist2 is a squared distance. A nearer bond must pass through the square of half-width r
    // around the point, so only blocks meeting that square are scanned. With L 0, h 1, x 2.3 and r
    // 0.5, the columns run from floor(1.8) = 1 to floor(2.8) = 2.
    double r = std::sqrt(s.dist2);
    // The inner clamp keeps the index on the grid; the outer one keeps the point's own block
    // inside the range even if rounding would push the limit past it.
    ixmin = std::min(ix, std::max(0, (int)std::floor((coords[0] - r - gr->L[0]) / gr->h[0])));
    ixmax = std::max(ix, std::min(nx - 1, (int)std::floor((coords[0] + r - gr->L[0]) / gr->h[0])));
    iymin = std::min(iy, std::max(0, (int)std::floor((coords[1] - r - gr->L[1]) / gr->h[1])));
    iymax = std::max(iy, std::min(ny - 1, (int)std::floor((coords[1] + r - gr->L[1]) / gr->h[1])));
  } else {
    // A front block that yielded no acceptable bond passes -1, as the unlimited search does, even
    // when the caller gave a range; the range applies only from a block off the front.
    int max_rings = on_front ? -1 : range;
    if (!front_block_range(ix, iy, intfc, f, coords[0], coords[1], &ixmin, &ixmax, &iymin, &iymax, max_rings))
      return NO;
  }
  // The own block is left out because it was either scanned above or is not on the front. The
  // limits stay fixed while the loop runs, even when s gets closer.
  for (int i = ixmin; i <= ixmax; ++i)
    for (int j = iymin; j <= iymax; ++j)
      if (i != ix || j != iy) consider_block(coords, T, i, j, f, &s);
  if (b_closest == NULL) return NO;
  // The choice by angle has to wait until the last block is scanned, since a later block can still
  // replace the nearest bond.
  closest_node_side(coords, nearest_bond_side(coords), f);
  set_answer(s, ans, t, hse, hs_out);
  return YES;
}

int nearest_interface_point2d(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                              double* ans, double* t, HYPER_SURF_ELEMENT** hse, HYPER_SURF** hs_out) {
  static bool printed = false;
  return block_nearest_point(coords, comp, intfc, bdry, hs, ans, t, hse, hs_out, -1,
                             "nearest_interface_point2d", &printed);
}

int nearest_interface_point_within_range2d(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry,
                                           HYPER_SURF* hs, double* ans, double* t, HYPER_SURF_ELEMENT** hse,
                                           HYPER_SURF** hs_out, int range) {
  static bool printed = false;
  // Raising negative values to 0 keeps a caller's -1 from being read as the unlimited search.
  return block_nearest_point(coords, comp, intfc, bdry, hs, ans, t, hse, hs_out, std::max(range, 0),
                             "nearest_interface_point_within_range2d", &printed);
}

// Needs no block lookup, so it can serve points outside the topological grid, at a cost that grows
// with the number of bonds.
int long_nearest_interface_point2d(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                                   double* ans, double* t, HYPER_SURF_ELEMENT** hse, HYPER_SURF** hs_out) {
  static bool printed = false;
  screen("Warning: calling long_nearest_interface_point2d()\n");
  CURVE_FILTER f = comp_filter(comp, bdry, hs, intfc);
  NEAREST_BOND s;
  start_nearest_bond_search();
  consider_all_bonds(coords, intfc, f, &s);
  if (b_closest == NULL) {
    screen("WARNING in long_nearest_interface_point2d(), b_closest == NULL\n");
    print_query_failure("long_nearest_interface_point2d", coords, comp, bdry, hs, intfc, &printed);
    return NO;
  }
  closest_node_side(coords, nearest_bond_side(coords), f);
  set_answer(s, ans, t, hse, hs_out);
  return YES;
}

// Differs from the search above in filtering curves by a pair of components, and in returning NO
// without a message when no bond qualifies.
int long_nearest_similar_interface_point2d(double* coords, COMPONENT neg_comp, COMPONENT pos_comp,
                                           INTERFACE* intfc, int bdry, HYPER_SURF* hs, double* ans, double* t,
                                           HYPER_SURF_ELEMENT** hse, HYPER_SURF** hs_out) {
  CURVE_FILTER f = pair_filter(neg_comp, pos_comp, bdry, hs);
  NEAREST_BOND s;
  start_nearest_bond_search();
  consider_all_bonds(coords, intfc, f, &s);
  if (b_closest == NULL) return NO;
  closest_node_side(coords, nearest_bond_side(coords), f);
  set_answer(s, ans, t, hse, hs_out);
  return YES;
}

int nearest_similar_interface_point2d(double* coords, COMPONENT neg_comp, COMPONENT pos_comp,
                                      INTERFACE* intfc, int bdry, HYPER_SURF* hs, double* ans, double* t,
                                      HYPER_SURF_ELEMENT** hse, HYPER_SURF** hs_out) {
  if (!bond_lists_current(intfc)) {
    screen("WARNING in nearest_similar_interface_point2d(), make_bond_comp_lists failed\n");
    return NO;
  }
  int ic[MAXD];
  INTERFACE_TABLE* T = intfc->table;
  // The order of the test matters: ic is used as an index only after top_grid_block has succeeded.
  if (!top_grid_block(coords, intfc, ic) || T->compon2d[ic[1]][ic[0]] != COMP_ON_FRONT)
    return long_nearest_similar_interface_point2d(coords, neg_comp, pos_comp, intfc, bdry, hs, ans, t, hse,
                                                  hs_out);
  CURVE_FILTER f = pair_filter(neg_comp, pos_comp, bdry, hs);
  NEAREST_BOND s;
  start_nearest_bond_search();
  int nx = T->rect_grid.gmax[0], ny = T->rect_grid.gmax[1];
  // The scan covers the own block and its direct neighbours, cut at the grid edge: ic[0] 0 with nx
  // 10 gives columns 0 to 1, and a corner block leaves four blocks in all.
  for (int i = std::max(ic[0] - 1, 0); i <= std::min(ic[0] + 1, nx - 1); ++i)
    for (int j = std::max(ic[1] - 1, 0); j <= std::min(ic[1] + 1, ny - 1); ++j)
      consider_block(coords, T, i, j, f, &s);
  if (b_closest == NULL) {
    if (debugging("siti"))
      printf(
          "nearest_similar_interface_point2d b_closest == NULL\n"
          "calling long_nearest_similar_interface_point2d()\n");
    // A matching curve may lie beyond the neighbouring blocks, so an empty result here is not
    // final. The exhaustive form starts its own search and carries nothing over from this one.
    return long_nearest_similar_interface_point2d(coords, neg_comp, pos_comp, intfc, bdry, hs, ans, t, hse,
                                                  hs_out);
  }
  closest_node_side(coords, nearest_bond_side(coords), f);
  set_answer(s, ans, t, hse, hs_out);
  return YES;
}
