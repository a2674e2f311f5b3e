// The three-component grid-based rebuild of a three-dimensional interface: two fluids and any number
// of walls. The fluid interface is rebuilt from its grid crossings while the walls stay put; where the
// fluid meets a wall, the grid faces whose corners carry three components get one curve crossing each,
// through which the block rebuild runs the contact curves.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "front.h"

namespace comp3 {

// Node index of (ix, iy, iz) on the topological grid of gmax.
int node_of(const int* ip, const int* gmax) {
  // x runs fastest, and each axis has gmax + 1 nodes. With gmax = {4, 3, 2}, node (1, 2, 1) is 1 +
  // 5 * (2 + 4 * 1) = 31. T->components is read with this index.
  return ip[0] + (gmax[0] + 1) * (ip[1] + (gmax[1] + 1) * ip[2]);
}

// The surface list ends with NULL, so both a missing list and a list whose first entry is NULL
// count as having no surfaces.
bool has_surfaces(INTERFACE* intfc) {
  return intfc->surfaces != NULL && *intfc->surfaces != NULL;
}

bool is_fluid(COMPONENT c) {
  int c1, c2;
  get_default_fluid_comp(&c1, &c2);
  return c == c1 || c == c2;
}

// Visits the box nodes, iz outermost and ix innermost.
template <typename F>
void for_box_nodes(const int* smin, const int* smax, F&& f) {
  // The callback receives the loop's own counters, so it must not change them. A box with smin
  // above smax on some axis visits nothing.
  int ip[3];
  for (ip[2] = smin[2]; ip[2] <= smax[2]; ++ip[2])
    for (ip[1] = smin[1]; ip[1] <= smax[1]; ++ip[1])
      for (ip[0] = smin[0]; ip[0] <= smax[0]; ++ip[0]) f(ip);
}

// Visits the EAST, NORTH and UPPER edges of the box nodes with the edge's next node.
template <typename F>
void for_box_edges(const int* smin, const int* smax, F&& f) {
  static const int dirs[3] = {EAST, NORTH, UPPER};
  for_box_nodes(smin, smax, [&](int* ip) {
    for (int d = 0; d < 3; ++d) {
      // A node at the upper end has no edge in this direction inside the box. A box from 0 to 2 on
      // each axis has 27 nodes and 3 * 2 * 3 * 3 = 54 edges.
      if (ip[d] == smax[d]) continue;
      int next[3];
      (void)next_ip_in_dir(ip, dirs[d], next, smin, smax);
      f(ip, dirs[d], next);
    }
  });
}

// Visits the x-, y- and z-faces of the box nodes whose face lies in the box.
template <typename F>
void for_box_faces(const int* smin, const int* smax, F&& f) {
  static const int dirs[3] = {EAST, NORTH, UPPER};
  for_box_nodes(smin, smax, [&](int* ip) {
    for (int d = 0; d < 3; ++d) {
      // A face needs room along its two tangential axes, but its normal index may equal smax, so
      // the faces on the box's upper side are included. For a box from 0 to 2 that makes 3 * 3 * 2
      // * 2 = 36 faces.
      if (ip[(d + 1) % 3] == smax[(d + 1) % 3] || ip[(d + 2) % 3] == smax[(d + 2) % 3]) continue;
      f(ip, dirs[d]);
    }
  });
}

// Does nothing on a null side or on a copy onto itself. The second case matters in
// change_3d_front_states, where the reference state is one of the states being overwritten.
void copy_state(Locstate to, Locstate from, size_t sizest) {
  if (to != NULL && from != NULL && to != from) std::memmove(to, from, sizest);
}

// The surface triples of the wall curves, refilled on every make_wall_curves: rows of three oriented
// surfaces, grown before every append.
struct WallTriple {
  // 1 after the first crossing with this triple, 2 once a second one has supplied `end`.
  int flag;
  POINT* start;
  POINT* end;
  // NULL until make_wall_curves has seen all faces and builds the curve.
  CURVE* curve;
};
// One flat array holds all rows; `sarr` points into it at every third element, because
// add_to_o_surfaces takes an array of row pointers.
std::vector<O_SURFACE> sarr_store;
std::vector<O_SURFACE*> sarr;
std::vector<WallTriple> triples;

// Room for at least `rows` triples, growing to twice the request with a minimum of 10: 3 rows give
// 10, and 21 rows give 42. Rows already filled keep their contents, as resizing a vector preserves
// its elements.
void grow_sarr(size_t rows) {
  if (sarr.size() >= rows) return;
  const size_t n = std::max<size_t>(10, 2 * rows);
  sarr_store.resize(3 * n);
  sarr.resize(n);
  // Growing sarr_store may move it, so all row pointers are set again, not just the new ones. Row
  // 4 starts at element 12.
  for (size_t r = 0; r < n; ++r) sarr[r] = sarr_store.data() + 3 * r;
  triples.resize(n);
}

// The first interface state on keep_comp's side, or NULL.
Locstate get_wall_physical_state(INTERFACE* solid, COMPONENT keep_comp) {
  // The positive side of a surface goes with the right state and the negative side with the left.
  // The result points into the states of `solid`, so it must be used before that interface is
  // deleted. When no surface touches keep_comp, a message is printed and NULL returned.
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  Locstate ref_st = NULL;
  bool found = false;
  (void)next_point(solid, NULL, NULL, NULL);
  // The preceding call with null arguments restarts the walk over the points; without it the walk
  // would go on from wherever an earlier one stood.
  while (next_point(solid, &p, &hse, &hs)) {
    Locstate sl, sr;
    slsr(p, hse, hs, &sl, &sr);
    if (positive_component(hs) == keep_comp) {
      ref_st = sr;
      found = true;
    } else if (negative_component(hs) == keep_comp) {
      ref_st = sl;
      found = true;
    }
    if (found) break;
  }
  if (ref_st == NULL) printf("NO ref state: in get_wall_physical_state, no suitable state.\n");
  return ref_st;
}

// Gives every state of the solid interface on keep_comp's side the reference state.
void change_3d_front_states(INTERFACE* solid, size_t sizest, COMPONENT keep_comp, Locstate ref_st) {
  // States are held in two places, at the bond tris of the curves and at the points, so two passes
  // are needed. With a zero size or no reference state, all states stay as they were.
  debug_print("change st", "Entered change_3d_front_states()\n");
  if (sizest != 0 && ref_st != NULL) {
    for (CURVE** c = solid->curves; c != NULL && *c != NULL; ++c)
      for (BOND* b = (*c)->first; b != NULL; b = b->next)
        for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt) {
          // The two sides are tested separately, not as alternatives, because a surface whose two
          // components were merged has keep_comp on both.
          HYPER_SURF* hs = Hyper_surf((*bt)->surface);
          if (positive_component(hs) == keep_comp) {
            copy_state(right_start_btri_state(*bt), ref_st, sizest);
            copy_state(right_end_btri_state(*bt), ref_st, sizest);
          }
          if (negative_component(hs) == keep_comp) {
            copy_state(left_start_btri_state(*bt), ref_st, sizest);
            copy_state(left_end_btri_state(*bt), ref_st, sizest);
          }
        }
    POINT* p;
    HYPER_SURF_ELEMENT* hse;
    HYPER_SURF* hs;
    (void)next_point(solid, NULL, NULL, NULL);
    while (next_point(solid, &p, &hse, &hs)) {
      if (positive_component(hs) == keep_comp) copy_state(right_state(p), ref_st, sizest);
      if (negative_component(hs) == keep_comp) copy_state(left_state(p), ref_st, sizest);
    }
  }
  debug_print("change st", "Left change_3d_front_states()\n");
}

}  // namespace comp3

// A copy of intfc without its fluid surface, the two fluid components merged into keep_comp.
INTERFACE* merge_surfaces_on_wall(INTERFACE* intfc, size_t sizest, COMPONENT* keep) {
  debug_print("crx_intfc", "Entered %s()\n", "merge_surfaces_on_wall");
  // The current interface, the state size and the copy flag are settings outside this function;
  // they are saved here and put back before returning, so the caller does not notice the work on
  // the copy.
  INTERFACE* saved = current_interface();
  const int saved_size = get_size_of_intfc_state();
  const int saved_copy = copy_intfc_states();
  int c1, c2;
  get_default_fluid_comp(&c1, &c2);
  INTERFACE* solid = copy_interface(intfc);
  set_current_interface(solid);
  set_size_of_intfc_state(saved_size);
  set_copy_intfc_states(YES);
  for (SURFACE** s = solid->surfaces; s != NULL && *s != NULL; ++s) {
    const COMPONENT p = positive_component(Hyper_surf(*s)), n = negative_component(Hyper_surf(*s));
    // The fluid surface is the one with the two fluids on its sides, in either orientation. The
    // loop stops right after the deletion, as delete_scn changes the list being walked.
    if ((p == c1 && n == c2) || (p == c2 && n == c1)) {
      (void)delete_scn(*s);
      break;
    }
  }
  // c1 is kept when some remaining surface touches it, otherwise c2. With fluids 2 and 3 and walls
  // that touch 3 alone, 3 is kept, so that a wall side exists from which to take a reference
  // state.
  COMPONENT keep_comp = c2;
  for (SURFACE** s = solid->surfaces; s != NULL && *s != NULL; ++s)
    if (positive_component(Hyper_surf(*s)) == c1 || negative_component(Hyper_surf(*s)) == c1) {
      keep_comp = c1;
      break;
    }
  const COMPONENT drop_comp = (keep_comp == c1) ? c2 : c1;
  // Taken before the relabelling below; afterwards a side that belonged to the dropped fluid would
  // also pass for keep_comp and could supply the reference.
  Locstate ref_st = comp3::get_wall_physical_state(solid, keep_comp);
  for (SURFACE** s = solid->surfaces; s != NULL && *s != NULL; ++s) {
    HYPER_SURF* hs = Hyper_surf(*s);
    if (positive_component(hs) == drop_comp) positive_component(hs) = keep_comp;
    if (negative_component(hs) == drop_comp) negative_component(hs) = keep_comp;
  }
  // Runs after the relabelling, so the sides that carried the dropped fluid receive the reference
  // state too.
  comp3::change_3d_front_states(solid, sizest, keep_comp, ref_st);
  set_size_of_intfc_state(saved_size);
  set_copy_intfc_states(saved_copy);
  set_current_interface(saved);
  *keep = keep_comp;
  debug_print("crx_intfc", "Left %s()\n", "merge_surfaces_on_wall");
  return solid;
}

namespace comp3 {

// Puts the wall crossing X of an edge from a node of component a to one of b on those components.
void fix_crx_on_wall(INTERFACE* intfc, CRXING* X, COMPONENT a, COMPONENT b) {
  // A crossing that already carries both components keeps its point and states. The rest of the
  // function repairs one wrong component; when both are wrong the run ends.
  if (X->lcomp == a && X->ucomp == b) return;
  SURFACE* s = find_surf_with_comp(intfc, a, b);
  if (s == NULL) {
    printf("ERROR in fix_crx_on_wall: ");
    printf("no wall surface with comp %d  %d\n", a, b);
    clean_up(ERROR);
  }
  // For an edge from 2 to 4 whose wall crossing says 3 and 4, the lower component becomes 2 and
  // the crossing moves to the surface between 2 and 4. Had the upper one differed from 4 as well,
  // the crossing could not belong to this wall.
  if (X->lcomp != a) {
    X->lcomp = a;
    X->hs = Hyper_surf(s);
    if (X->ucomp != b) {
      X->ucomp = b;
      printf("ERROR in fix_crx_on_wall: ");
      printf("wall inconsistent %d  %d\n", a, b);
      clean_up(ERROR);
    }
  } else {
    X->ucomp = b;
    X->hs = Hyper_surf(s);
  }
  // A new point at the same place takes the new states, so the point the crossing had keeps its
  // own. Clearing `modified` afterwards stops the new point from marking the interface as changed
  // while its tables are still in use.
  POINT* p = Point(Coords(X->pt));
  intfc->modified = NO;
  X->pt = p;
  // The left state belongs to the negative side, so this decides which of the two states receives
  // component a.
  const bool a_left = negative_component(Hyper_surf(s)) == a;
  Locstate sa = a_left ? left_state(p) : right_state(p);
  Locstate sb = a_left ? right_state(p) : left_state(p);
  (void)nearest_intfc_state(Coords(p), a, intfc, sa, NULL, NULL);
  (void)nearest_intfc_state(Coords(p), b, intfc, sb, NULL, NULL);
}

// Makes crossing m of edge e its only one.
void keep_only(INTERFACE_TABLE* T, int e, int m) {
  // The lists hold indices into crx_store. The dropped crossings remain in the store but can no
  // longer be reached through this edge.
  T->seg_crx_lists[e][0] = T->seg_crx_lists[e][m];
  T->seg_crx_count[e] = 1;
}

// The NO exits of the rebuild leave the wall-edge switch off; after the block rebuild's failure the
// crossing, edge and face tables go too and its clock stops, the topological grid staying expanded.
int rebuild_failed(INTERFACE* intfc, int saved_interpolate, bool release) {
  // Returns NO in all cases, so that callers can leave with a single return statement. The switch
  // goes off even when it was off already.
  set_use_wall_edge(NO);
  if (release) {
    stop_clock("reconstruct_intfc3d_in_box");
    free_crx_storage(intfc);
    free_curve_crx_face_tables(intfc);
  }
  interpolate_intfc_states(intfc) = saved_interpolate;
  debug_print("crx_intfc", "Left %s()\n", "rebuild_intfc_at_crossings3d");
  return NO;
}

}  // namespace comp3

// The pointers are cleared after freeing, so later code can see that the tables are gone; the edge
// flags, made separately by the rebuild, go with them.
void free_curve_crx_face_tables(INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_interface(intfc);
  free_these(5, T->curve_crx_count, T->curve_crx_type, T->curve_crx_lists, T->curve_crx_lists_store,
             T->curve_crx_store);
  T->curve_crx_count = T->curve_crx_type = NULL;
  T->curve_crx_lists = NULL;
  T->curve_crx_lists_store = NULL;
  T->curve_crx_store = NULL;
  T->n_curve_crx = 0;
  if (T->edge_flag != NULL) f_ree((POINTER)T->edge_flag, "T->edge_flag");
  T->edge_flag = NULL;
}

void make_curve_crx_face_tables(INTERFACE* intfc, int* smin, int* smax) {
  INTERFACE_TABLE* T = table_of_interface(intfc);
  RECT_GRID* gr = &T->rect_grid;
  const int* g = gr->gmax;
  // The z-faces come first, then the x- and y-faces. With g = {4, 3, 2} there are 4 * 3 * 3 = 36
  // z-faces and 2 * (5 * 3 + 4 * 4) = 62 others, 98 in all. Other dimensions have none.
  const int nf =
      (gr->dim == 3) ? g[0] * g[1] * (g[2] + 1) + g[2] * ((g[0] + 1) * g[1] + g[0] * (g[1] + 1)) : 0;
  // At least one entry is requested, so a grid without faces still gets valid arrays.
  uni_array(&T->curve_crx_count, std::max(nf, 1), sizeof(int));
  uni_array(&T->curve_crx_type, std::max(nf, 1), sizeof(int));
  for (int f = 0; f < nf; ++f) T->curve_crx_count[f] = T->curve_crx_type[f] = 0;
  int n = 0;
  if (comp3::has_surfaces(intfc) && !is_outside_surfaces(intfc, gr)) {
    // The component at a grid node, with the same numbering as node_of. The components must
    // therefore be final before the tables are made.
    auto c = [&](int i, int j, int k) { return T->components[i + (g[0] + 1) * (j + (g[1] + 1) * k)]; };
    comp3::for_box_faces(smin, smax, [&](int* ip, int dir) {
      const int i = ip[0], j = ip[1], k = ip[2];
      int v = NO;
      switch (dir) {
        case EAST:
          v = is_curve_crx(c(i, j, k), c(i, j, k + 1), c(i, j + 1, k), c(i, j + 1, k + 1));
          break;
        case NORTH:
          v = is_curve_crx(c(i, j, k), c(i, j, k + 1), c(i + 1, j, k), c(i + 1, j, k + 1));
          break;
        default:
          v = is_curve_crx(c(i, j, k), c(i, j + 1, k), c(i + 1, j, k), c(i + 1, j + 1, k));
          break;
      }
      // A face counts 0 or 1 crossings, never more. The sum n is the number of crossing records
      // that init_face_crx_lists is asked to provide.
      T->curve_crx_count[face_index3d(i, j, k, dir, g)] = v ? 1 : 0;
      n += v ? 1 : 0;
    });
  }
  T->n_curve_crx = n;
  init_face_crx_lists(intfc, n, nf);
}

// The component of `p` at x, provided that no block within `reach` of x along the axes is on the
// front, on the rectangular boundary or outside the grid. Otherwise COMP_NONE, which leaves the
// question open for the caller.
COMPONENT comp_clear_of_front(INTERFACE* p, const double* x, double reach) {
  if (p->table == NULL || p->table->compon3d == NULL) return COMP_NONE;
  const RECT_GRID* pgr = &topological_grid(p);
  double lo[3], hi[3];
  int ilo[3], ihi[3];
  for (int d = 0; d < 3; ++d) {
    lo[d] = x[d] - reach;
    hi[d] = x[d] + reach;
  }
  (void)rect_in_which(lo, ilo, pgr);
  (void)rect_in_which(hi, ihi, pgr);
  // Indexed z first, then y, then x, the reverse of the loop nesting here.
  COMPONENT*** pc = p->table->compon3d;
  for (int bx = ilo[0]; bx <= ihi[0]; ++bx)
    for (int by = ilo[1]; by <= ihi[1]; ++by)
      for (int bz = ilo[2]; bz <= ihi[2]; ++bz) {
        // A block beyond the grid gives no information, so nodes on the outer grid lines are left
        // undecided.
        if (bx < 0 || by < 0 || bz < 0 || bx >= pgr->gmax[0] || by >= pgr->gmax[1] || bz >= pgr->gmax[2])
          return COMP_NONE;
        const COMPONENT b = pc[bz][by][bx];
        if (b == BLOCK_ON_FRONT || b == BLOCK_RECT_BOUNDARY) return COMP_NONE;
      }
  // As no block in the range holds the front, the lowest one can speak for all of them.
  return pc[ilo[2]][ilo[1]][ilo[0]];
}

// Fills the nodes still at -1 from the previous interface; components already known are left
// alone, and nodes close to the old front stay at -1.
void fill_comp_from_prev_intfc(INTERFACE* intfc, int* smin, int* smax) {
  INTERFACE* p = intfc->prev_intfc;
  if (p == NULL || smin[2] > smax[2] || smin[1] > smax[1]) return;
  INTERFACE_TABLE* T = table_of_interface(intfc);
  const RECT_GRID* gr = &T->rect_grid;
  const double h = std::min({gr->h[0], gr->h[1], gr->h[2]});
  comp3::for_box_nodes(smin, smax, [&](int* ip) {
    COMPONENT& c = T->components[comp3::node_of(ip, gr->gmax)];
    if (c != -1) return;
    double x[3];
    for (int d = 0; d < 3; ++d) x[d] = gr->L[d] + ip[d] * gr->h[d];
    // The reach is a hair less than the smallest spacing, so the search does not touch the next
    // grid line. With h = 0.1 and a node at 0.3 the range is 0.200001 to 0.399999: on a matching
    // grid that covers the two blocks beside the node and not a third.
    const COMPONENT found = comp_clear_of_front(p, x, h - 1e-5 * h);
    if (found != COMP_NONE) c = found;
  });
}

// Finds the nodes that lie in walls and classifies the edges, using a temporary copy of the
// interface in which both fluids are one. Tracking through the copy's crossings gives its
// components; the wall ones are copied to intfc, the fluid ones reset to -1 for later steps, and
// edge_flag is set for each edge of the box.
void fill_comp_from_solid_intfc(Front* front, int* smin, int* smax) {
  debug_print("crx_intfc", "Entered %s()\n", "fill_comp_from_solid_intfc");
  INTERFACE* intfc = front->interf;
  INTERFACE* saved = current_interface();
  COMPONENT keep_comp;
  INTERFACE* solid = merge_surfaces_on_wall(intfc, front->sizest, &keep_comp);

  set_current_interface(solid);
  make_interface_topology_lists(solid);
  set_crx_storage_for_reconstruction(solid, NO);
  // The copy is needed for its components alone, so no states are interpolated at its crossings.
  interpolate_intfc_states(solid) = NO;
  (void)insert_grid_intfc_crossings(solid);

  INTERFACE_TABLE* T = table_of_interface(intfc);
  INTERFACE_TABLE* ST = table_of_interface(solid);
  int* gmax = T->rect_grid.gmax;
  // Starts all box nodes as unknown; the previous interface then seeds those far from its front,
  // and the tracking below works out the rest.
  comp3::for_box_nodes(smin, smax, [&](int* ip) { ST->components[comp3::node_of(ip, gmax)] = -1; });
  int c1, c2;
  get_default_fluid_comp(&c1, &c2);
  // Lends the copy the previous interface, because fill_comp_from_prev_intfc reads it through
  // prev_intfc.
  solid->prev_intfc = intfc->prev_intfc;
  fill_comp_from_prev_intfc(solid, smin, smax);
  comp3::for_box_nodes(smin, smax, [&](int* ip) {
    COMPONENT& c = ST->components[comp3::node_of(ip, gmax)];
    // The previous interface still tells the two fluids apart. The copy has no surface between
    // them, so both must become keep_comp or neighbouring nodes would differ with no crossing to
    // explain it.
    if (c == c1 || c == c2) c = keep_comp;
  });

  if (!track_comp_through_crxings3d(smin, smax, gmax, solid, NO)) {
    printf("WARNING: fill_comp_from_solid_intfc can not make components\n");
    free_crx_storage(solid);
    set_current_interface(saved);
    (void)delete_interface(solid);
    clean_up(ERROR);
  }

  get_default_fluid_comp(&c1, &c2);
  const bool solid_surfaces = comp3::has_surfaces(solid);
  const bool intfc_surfaces = comp3::has_surfaces(intfc);
  // Used when no wall surface is left in the copy, and then the same for all box edges: all fluid
  // if the interface has surfaces or a fluid default component, else all outside.
  const int empty_flag =
      (intfc_surfaces || intfc->default_comp == c1 || intfc->default_comp == c2) ? INSIDE_WALL : OUTSIDE_WALL;
  comp3::for_box_nodes(smin, smax, [&](int* ip) {
    // Wall components are taken over. Fluid nodes go back to -1, since the copy cannot say which
    // of the two fluids they hold.
    const COMPONENT a = ST->components[comp3::node_of(ip, gmax)];
    T->components[comp3::node_of(ip, gmax)] = (solid_surfaces && a != keep_comp) ? a : -1;
  });
  comp3::for_box_edges(smin, smax, [&](int* ip, int dir, int* next) {
    const COMPONENT a = ST->components[comp3::node_of(ip, gmax)];
    const COMPONENT b = ST->components[comp3::node_of(next, gmax)];
    // With keep_comp 2 and walls 4 and 5: 2 to 2 is INSIDE_WALL, 2 to 4 and 4 to 5 are ON_WALL,
    // and 4 to 4 is OUTSIDE_WALL. INSIDE_WALL thus means within the space the walls enclose, that
    // is, in the fluid.
    const int e = seg_index3d(ip[0], ip[1], ip[2], dir, gmax);
    if (!solid_surfaces)
      T->edge_flag[e] = empty_flag;
    else if (a == keep_comp && b == keep_comp)
      T->edge_flag[e] = INSIDE_WALL;
    else
      T->edge_flag[e] = (a != b) ? ON_WALL : OUTSIDE_WALL;
  });

  // The crossings are freed while the copy still exists, and the former interface becomes current
  // again before the copy is deleted.
  free_crx_storage(solid);
  set_current_interface(saved);
  (void)delete_interface(solid);
  debug_print("crx_intfc", "Left %s()\n", "fill_comp_from_solid_intfc");
}

// Ensures that each pair of components met across an ON_WALL edge has a wall surface. A fluid can
// reach a stretch of wall that just the other fluid touched before, and then the surface for the
// new pair does not exist yet.
void make_wall_surfaces(INTERFACE* intfc, int* smin, int* smax) {
  debug_print("crx_intfc", "Entered %s()\n", "make_wall_surfaces");
  if (use_wall_edge() != YES) {
    debug_print("crx_intfc", "Left %s()\n", "make_wall_surfaces");
    return;
  }
  const int saved_size = get_size_of_intfc_state();
  const int saved_copy = copy_intfc_states();
  INTERFACE* saved = current_interface();
  set_current_interface(intfc);
  INTERFACE_TABLE* T = table_of_interface(intfc);
  const int* gmax = T->rect_grid.gmax;
  int c1, c2;
  get_default_fluid_comp(&c1, &c2);

  // One pair of components found across the wall. `first` is the fluid where the edge has one,
  // `second` the component behind the wall, and `made` tells that its surface already exists.
  struct WallPair {
    COMPONENT first, second;
    int made;
  };
  std::vector<WallPair> wall_pairs;
  comp3::for_box_edges(smin, smax, [&](int* ip, int dir, int* next) {
    if (T->edge_flag[seg_index3d(ip[0], ip[1], ip[2], dir, gmax)] != ON_WALL) return;
    const COMPONENT a = T->components[comp3::node_of(ip, gmax)];
    const COMPONENT b = T->components[comp3::node_of(next, gmax)];
    // A pair is recorded once, whichever way its edge runs: 2 to 4 and 4 to 2 are the same wall.
    for (const WallPair& w : wall_pairs)
      if ((w.first == a && w.second == b) || (w.first == b && w.second == a)) return;
    if (a == c1 || a == c2)
      wall_pairs.push_back({a, b, 0});
    else
      wall_pairs.push_back({b, a, 0});
  });
  for (WallPair& w : wall_pairs) {
    SURFACE* s = find_surf_with_comp(intfc, w.first, w.second);
    if (s != NULL && is_wall_surface(s)) w.made = 1;
  }
  for (const WallPair& w : wall_pairs) {
    if (w.made) continue;
    printf("#wall surf  new wall surface made %d  %d\n", w.second, w.first);
    SURFACE* s = make_surface(w.second, w.first, NULL, NULL);
    bool paired = false;
    // The new surface takes wave type and index from a surface with the same wall on its negative
    // side and a fluid on its positive side, so both parts of one wall are treated alike whichever
    // fluid covers them.
    for (SURFACE** sp = intfc->surfaces; sp != NULL && *sp != NULL; ++sp) {
      HYPER_SURF* hs = Hyper_surf(*sp);
      if (negative_component(hs) != w.second) continue;
      if (positive_component(hs) != c1 && positive_component(hs) != c2) continue;
      wave_type(Hyper_surf(s)) = wave_type(hs);
      Hyper_surf_index(Hyper_surf(s)) = Hyper_surf_index(hs);
      printf("#type %d  index %d\n", wave_type(hs), Hyper_surf_index(hs));
      paired = true;
    }
    if (!paired) {
      printf("ERROR make_wall_surfaces, can not find paired wall surface\n");
      clean_up(ERROR);
    }
    // Makes the tri list empty: first_tri is the tail marker and last_tri the head marker, so a
    // walk from first to tail ends at once. The tris are supplied later by the block rebuild.
    first_tri(s) = tail_of_tri_list(s);
    last_tri(s) = head_of_tri_list(s);
    s->num_tri = 0;
    set_is_wall_surface(s);
  }
  // Adding empty surfaces must not count as a change, as the crossing tables made earlier are
  // still needed.
  intfc->modified = NO;
  set_size_of_intfc_state(saved_size);
  set_copy_intfc_states(saved_copy);
  set_current_interface(saved);
  debug_print("crx_intfc", "Left %s()\n", "make_wall_surfaces");
}

// Reduces the crossings of each box edge to at most one, as the face step relies on. It needs
// edge_flag, the final components and the surfaces of make_wall_surfaces.
void set_wall_crossings3d(INTERFACE* intfc, int* smin, int* smax) {
  if (use_wall_edge() != YES) return;
  INTERFACE* saved = current_interface();
  set_current_interface(intfc);
  INTERFACE_TABLE* T = table_of_interface(intfc);
  const int* gmax = T->rect_grid.gmax;
  comp3::for_box_edges(smin, smax, [&](int* ip, int dir, int* next) {
    const int e = seg_index3d(ip[0], ip[1], ip[2], dir, gmax);
    const int k = T->seg_crx_count[e];
    const COMPONENT a = T->components[comp3::node_of(ip, gmax)];
    const COMPONENT b = T->components[comp3::node_of(next, gmax)];
    auto crx = [&](int m) { return T->crx_store + T->seg_crx_lists[e][m]; };
    switch (T->edge_flag[e]) {
      case INSIDE_WALL: {
        if (k < 2) break;
        // Crossings between two equal nodes cancel: 2|3 followed by 3|2 on an edge from 2 to 2
        // leaves no net change, so they are all dropped.
        if (a == b) {
          T->seg_crx_count[e] = 0;
          if (debugging("fluid_fix_crx")) {
            printf("#fluid_fix %d   %d  %d\n", k, a, a);
            print_int_vector("ip", ip, 3, "\n");
          }
          break;
        }
        // Takes the first crossing that leads directly from a to b. For 2|3, 3|2, 2|3 on an edge
        // from 2 to 3 that is the first one.
        int m = 0;
        while (m < k && !(crx(m)->lcomp == a && crx(m)->ucomp == b)) ++m;
        if (m == k) {
          printf("ERROR in set_wall_crossings3d ");
          printf("INSIDE_WALL edge have no suitable crossing %d  %d.\n", a, b);
          print_int_vector("ip=", ip, 3, "\n");
          printf("dir = %d\n", dir);
          clean_up(ERROR);
        }
        comp3::keep_only(T, e, m);
        if (debugging("fluid_fix_crx")) print_wall_crx("fluid_fix", ip, dir, e, crx(0));
        break;
      }
      case ON_WALL: {
        if (k == 0) {
          printf("ERROR in set_wall_crossings3d ");
          printf("ON_WALL edge have no crossing.\n");
          clean_up(ERROR);
        }
        // The wall crossing wins over a fluid crossing on the same edge. For nodes 2 and 4 with
        // crossings 2|3 and 3|4 the second is kept, and fix_crx_on_wall turns it into 2|4.
        int m = 0;
        while (m < k && !is_wall_surface(Surface_of_hs(crx(m)->hs))) ++m;
        if (m == k) {
          printf("ERROR in set_wall_crossings3d ");
          printf("ON_WALL edge have no wall crossing %d  %d.\n", a, b);
          print_int_vector("ip=", ip, 3, "\n");
          printf("dir = %d\n", dir);
          clean_up(ERROR);
        }
        comp3::keep_only(T, e, m);
        comp3::fix_crx_on_wall(intfc, crx(0), a, b);
        if (debugging("wall_fix_crx")) {
          print_wall_crx("wall_fix", ip, dir, e, crx(0));
          // Switches the message off after its first use, so one sample is printed and not one per
          // edge.
          remove_from_debug("wall_fix_crx");
        }
        break;
      }
      case OUTSIDE_WALL:
        // Both nodes lie behind the wall in the same component, so any crossing here is
        // meaningless for the rebuild.
        T->seg_crx_count[e] = 0;
        break;
      default:
        printf("ERROR set_wall_crossings3d, edge_flag is not set.\n");
        clean_up(ERROR);
    }
  });
  set_current_interface(saved);
}

// These are the moving wall curves that the fixed-curve pass skips. They are taken out before
// make_wall_curves lays new ones through the face crossings.
void strip_wall_moving_curves(INTERFACE* intfc) {
  debug_print("crx_intfc", "Entered %s()\n", "strip_wall_moving_curves");
  strip_bdry_curves(intfc, WALL_MOVING_HSBDRY);
  strip_bdry_curves(intfc, WALL_MOVING_CROSS_HSBDRY);
  debug_print("crx_intfc", "Left %s()\n", "strip_wall_moving_curves");
}

// Works in three passes: group the free face crossings by the three surfaces that meet there, make
// one curve per group, then tie each crossing to its curve. The curves cannot be made during the
// first pass, since both end points must be known.
void make_wall_curves(INTERFACE* intfc, int* smin, int* smax) {
  debug_print("crx_intfc", "Entered %s()\n", "make_wall_curves");
  int n = 0;
  // Gives the row array valid storage before first use. Rows left from an earlier call are simply
  // overwritten, because n starts at 0.
  comp3::grow_sarr(10);
  if (!comp3::has_surfaces(intfc) || is_outside_surfaces(intfc, &topological_grid(intfc))) return;
  INTERFACE_TABLE* T = table_of_interface(intfc);
  const int* gmax = T->rect_grid.gmax;
  // The crossing of a face, or NULL where there is none or where it already belongs to a fixed
  // curve, which shows in a set hsb.
  auto face_crx = [&](int* ip, int dir) -> CRXING* {
    const int f = face_index3d(ip[0], ip[1], ip[2], dir, gmax);
    if (T->curve_crx_count[f] == 0) return NULL;
    CRXING* X = T->curve_crx_store + T->curve_crx_lists[f][0];
    return X->hsb == NULL ? X : NULL;
  };
  comp3::for_box_faces(smin, smax, [&](int* ip, int dir) {
    CRXING* X = face_crx(ip, dir);
    if (X == NULL) return;
    int e[4];
    (void)edge_index_of_face(e, ip[0], ip[1], ip[2], dir, gmax);
    SURFACE* S[4];
    int ns = 0;
    // With one crossing left per edge, the first one tells the surface. A contact face has two
    // wall surfaces and the fluid surface on its edges, hence exactly three.
    for (int j = 0; j < 4; ++j)
      if (T->seg_crx_count[e[j]] > 0) S[ns++] = Surface_of_hs((T->crx_store + T->seg_crx_lists[e[j]][0])->hs);
    if (ns != 3) {
      printf("ERROR make_wall_curves, crx #=%d for curve crx face.\n", ns);
      clean_up(ERROR);
    }
    // Must precede the call below, which may write row n. The row array is fetched after growing,
    // as growing can move it.
    comp3::grow_sarr((size_t)n + 1);
    int i = add_to_o_surfaces(comp3::sarr.data(), &n, S);
    // -1 says that the triple was new and has been appended, which raised n, so its row is n - 1.
    // Otherwise i is the row of the same triple seen before.
    if (i == -1) {
      i = n - 1;
      comp3::triples[(size_t)i] = {1, X->pt, NULL, NULL};
    } else if (comp3::triples[(size_t)i].flag == 1) {
      comp3::triples[(size_t)i].flag = 2;
      comp3::triples[(size_t)i].end = X->pt;
    }
    // Remembers the row, not a pointer, so the last pass can find the curve after the arrays have
    // grown.
    X->crx_num = i;
  });
  for (int j = 0; j < n; ++j) {
    comp3::WallTriple& t = comp3::triples[(size_t)j];
    if (t.flag != 2) {
      printf("ERROR make_wall_curves, only one curve crx, impossible.\n");
      clean_up(ERROR);
    }
    CURVE* c = make_curve(-1, -1, make_node(t.start), make_node(t.end));
    curve_type(c) = WALL_CURVE_HSBDRY;
    // The curve starts without bonds, having just its nodes and its place in the boundary of three
    // surfaces; the block rebuild runs the bonds through the face crossings.
    c->first = c->last = NULL;
    for (int k = 0; k < 3; ++k)
      install_curve_in_surface_bdry(comp3::sarr[(size_t)j][k].surface, c, comp3::sarr[(size_t)j][k].orient);
    t.curve = c;
  }
  intfc->modified = NO;
  comp3::for_box_faces(smin, smax, [&](int* ip, int dir) {
    CRXING* X = face_crx(ip, dir);
    // crx_num leads back to the triple and so to the curve made for it. Setting hsb also means
    // that the crossing no longer counts as free.
    if (X != NULL) X->hsb = comp3::triples[(size_t)X->crx_num].curve->hsb;
  });
  debug_print("crx_intfc", "Left %s()\n", "make_wall_curves");
}

// The steps depend on each other: crossings first, then edge flags and wall components, fluid
// components, face tables, wall surfaces, one crossing per edge, face crossings and curves, and
// last the block rebuild. Returns NO on the failures that can be reported to the caller;
// inconsistent crossings end the run instead.
int rebuild_intfc_at_crossings3d3(Front* front) {
  INTERFACE* intfc = front->interf;
  INTERFACE_TABLE* T = table_of_interface(intfc);
  GRID_REBUILD_SAVE saved;
  RECT_GRID dual;
  start_grid_rebuild3d(front, "rebuild_intfc_at_crossings3d", &saved, &dual);
  const int saved_interpolate = saved.interpolate;

  int smin[3], smax[3];
  rebuild_box3d(intfc, &dual, &T->rect_grid, smin, smax);
  insert_rebuild_crossings3d(intfc, "insert_grid_crossings3d");

  int n_segs, n_nodes;
  grid_sizes(&T->rect_grid, &n_segs, &n_nodes);
  // One flag per grid edge. The array belongs to the interface table and is released by
  // free_curve_crx_face_tables.
  uni_array(&T->edge_flag, std::max(n_segs, 1), sizeof(int));
  // Edges outside the box are never classified: they count as fluid edges.
  for (int e = 0; e < n_segs; ++e) T->edge_flag[e] = INSIDE_WALL;

  // Off while the walls are classified, on from the removal of unphysical crossings to the wall
  // curves, and off again before the block rebuild.
  set_use_wall_edge(NO);
  set_wall_flag_for_surface(intfc);
  lift_rebuild_crossings3d(intfc);
  // Must come before the next call: this one resets the fluid nodes to -1, and the next fills just
  // such nodes from the previous interface.
  fill_comp_from_solid_intfc(front, smin, smax);
  fill_comp_from_prev_intfc(intfc, smin, smax);

  set_use_wall_edge(YES);
  start_clock("remove_unphysical_crossings3d");
  if (!remove_unphysical_crossings3d(intfc, smin, smax))
    return comp3::rebuild_failed(intfc, saved_interpolate, false);
  (void)take_periodic_images_in_box(intfc, smin, smax, periodic_box3d(front, smin, smax));

  make_curve_crx_face_tables(intfc, smin, smax);
  // Before set_wall_crossings3d, because fix_crx_on_wall ends the run when the pair of components
  // has no surface.
  make_wall_surfaces(intfc, smin, smax);
  set_wall_crossings3d(intfc, smin, smax);
  // Needs the edges reduced to one crossing, as it reads the first of each edge. It runs before
  // make_wall_curves, which groups the crossings installed here.
  insert_grid_based_curve_crossings3d(intfc, smin, smax);
  strip_wall_moving_curves(intfc);
  make_wall_curves(intfc, smin, smax);

  set_use_wall_edge(NO);
  stop_clock("remove_unphysical_crossings3d");
  strip_subdomain_bdry_curves(intfc);
  (void)join_surfaces_meeting_in_box(intfc, smin, smax);
  start_clock("reconstruct_intfc3d_in_box");
  intfc->modified = NO;
  if (!reconstruct_intfc3d_in_box(intfc, smin, smax, YES, NULL))
    return comp3::rebuild_failed(intfc, saved_interpolate, true);
  stop_clock("reconstruct_intfc3d_in_box");
  print_storage("After reconstruct_intfc3d_in_box", "crx_store");

  interpolate_intfc_states(intfc) = NO;
  null_sides_are_consistent();
  install_subdomain_bdry_curves(intfc);
  interpolate_intfc_states(intfc) = saved_interpolate;
  identify_detached_surface_curve_pair(intfc);
  reset_intfc_num_points(intfc);
  free_curve_crx_face_tables(intfc);
  // The face tables were freed just above, so a failure here passes false. The front's interface
  // is read afresh instead of through `intfc`.
  if (!finish_grid_rebuild3d(front, &saved))
    return comp3::rebuild_failed(front->interf, saved_interpolate, false);
  interface_reconstructed(front->interf) = YES;
  debug_print("crx_intfc", "Left %s()\n", "rebuild_intfc_at_crossings3d");
  return YES;
}

// Swapping with an empty vector releases the memory too, which clear() need not do.
void reset_rebuild3comp_for_tests() {
  std::vector<O_SURFACE>().swap(comp3::sarr_store);
  std::vector<O_SURFACE*>().swap(comp3::sarr);
  std::vector<comp3::WallTriple>().swap(comp3::triples);
  set_use_wall_edge(NO);
}

// The four grid edges of a face, named by its lower node and normal direction; WEST, SOUTH and LOWER
// name the face from the node one step further on.
int edge_index_of_face(int* e, int ix, int iy, int iz, int dir, const int* gmax) {
  switch (dir) {
    case WEST:
      // The WEST face of node (3, 1, 1) is the EAST face of node (2, 1, 1); after the step both
      // names share one path.
      --ix;
      [[fallthrough]];
    case EAST:
      // Edges 0 and 1 are parallel, the lower and the upper one, and edges 2 and 3 join their
      // ends. All three directions keep this order, and check_wall_crx_orient draws the face by
      // it: 0 below, 1 above, 2 left, 3 right.
      e[0] = seg_index3d(ix, iy, iz, NORTH, gmax);
      e[1] = seg_index3d(ix, iy, iz + 1, NORTH, gmax);
      e[2] = seg_index3d(ix, iy, iz, UPPER, gmax);
      e[3] = seg_index3d(ix, iy + 1, iz, UPPER, gmax);
      return YES;
    case SOUTH:
      --iy;
      [[fallthrough]];
    case NORTH:
      e[0] = seg_index3d(ix, iy, iz, EAST, gmax);
      e[1] = seg_index3d(ix, iy, iz + 1, EAST, gmax);
      e[2] = seg_index3d(ix, iy, iz, UPPER, gmax);
      e[3] = seg_index3d(ix + 1, iy, iz, UPPER, gmax);
      return YES;
    case LOWER:
      --iz;
      [[fallthrough]];
    case UPPER:
      // For the UPPER face of (2, 1, 0) these are the EAST edges of (2, 1, 0) and (2, 2, 0) and
      // the NORTH edges of (2, 1, 0) and (3, 1, 0).
      e[0] = seg_index3d(ix, iy, iz, EAST, gmax);
      e[1] = seg_index3d(ix, iy + 1, iz, EAST, gmax);
      e[2] = seg_index3d(ix, iy, iz, NORTH, gmax);
      e[3] = seg_index3d(ix + 1, iy, iz, NORTH, gmax);
      return YES;
    default:
      screen("ERROR in edge_index_of_face(), invalid direction %d\n", dir);
      clean_up(ERROR);
  }
  return NO;
}

// The node indices of a face's four corners in cyclic order.
int vertex_index_of_face(int* v, int ix, int iy, int iz, int dir, const int* gmax) {
  // Same numbering as node_of, so the results index T->components directly.
  auto node = [gmax](int i, int j, int k) { return i + (gmax[0] + 1) * (j + (gmax[1] + 1) * k); };
  switch (dir) {
    case WEST:
      --ix;
      [[fallthrough]];
    case EAST:
      // Going round the face, v[0] to v[1] is edge 0 of edge_index_of_face, v[1] to v[2] edge 3,
      // v[2] to v[3] edge 1 and v[3] to v[0] edge 2. The other directions agree.
      v[0] = node(ix, iy, iz);
      v[1] = node(ix, iy + 1, iz);
      v[2] = node(ix, iy + 1, iz + 1);
      v[3] = node(ix, iy, iz + 1);
      return YES;
    case SOUTH:
      --iy;
      [[fallthrough]];
    case NORTH:
      v[0] = node(ix, iy, iz);
      v[1] = node(ix + 1, iy, iz);
      v[2] = node(ix + 1, iy, iz + 1);
      v[3] = node(ix, iy, iz + 1);
      return YES;
    case LOWER:
      --iz;
      [[fallthrough]];
    case UPPER:
      v[0] = node(ix, iy, iz);
      v[1] = node(ix + 1, iy, iz);
      v[2] = node(ix + 1, iy + 1, iz);
      v[3] = node(ix, iy + 1, iz);
      return YES;
    default:
      screen("ERROR in vertex_index_of_face(), invalid direction %d\n", dir);
      clean_up(ERROR);
  }
  return NO;
}

// Curve crossings on the grid faces where the fluid surface meets the walls. Each face whose corners
// carry three components gets exactly one record in the face tables: taken from a surviving (fixed)
// curve when one passes through the face, otherwise from the fluid surface between the face's two
// wall crossings.
namespace facecrx {

// A crossing of the fluid surface with the segment between a face's two wall crossings.
struct CandidateCrx {
  double crds[3];
  TRI* tri;
  SURFACE* surf;
};

// The search box about the segment and the candidates found in it; kept between calls.
struct CrxSearch {
  // Row 0 holds the lower corner and row 1 the upper, both widened by the tolerance.
  double box[2][3];
  std::vector<CandidateCrx> crx;
};

// The two searches are kept apart, so that the debugging one leaves the candidates of the real one
// untouched.
CrxSearch search;      // line_tri_crossing_on_face
CrxSearch tst_search;  // tst_line_tri_crossing_on_face
int dir = 0;           // the direction of the face insert_fixed_curve_crx_on_face chose last

constexpr double kFaceGap = 0.0039;  // fraction of h a curve crossing keeps off its face's edges

const int kFaceDirs[3] = {EAST, NORTH, UPPER};

int normal_axis(int direction) {
  return (direction == EAST || direction == WEST) ? 0 : (direction == NORTH || direction == SOUTH) ? 1 : 2;
}

// Calls f(node, direction) for every face of the box, nodes swept with z outermost and x innermost,
// the x-, y- and z-face of each node in this order; a face is in the box when its node's other two
// indices are below the box's upper ends.
template <class F>
void for_each_box_face(const int* smin, const int* smax, F f) {
  int ip[3];
  for (ip[2] = smin[2]; ip[2] <= smax[2]; ++ip[2])
    for (ip[1] = smin[1]; ip[1] <= smax[1]; ++ip[1])
      for (ip[0] = smin[0]; ip[0] <= smax[0]; ++ip[0])
        for (int n = 0; n < 3; ++n)
          if (ip[(n + 1) % 3] != smax[(n + 1) % 3] && ip[(n + 2) % 3] != smax[(n + 2) % 3])
            f(ip, kFaceDirs[n]);
}

// The first crossing of grid edge e, or NULL.
CRXING* first_crossing(INTERFACE_TABLE* T, int e) {
  return (T->seg_crx_count[e] > 0) ? T->crx_store + T->seg_crx_lists[e][0] : NULL;
}

SURFACE* surface_of_crx(const CRXING* x) {
  return Surface_of_hs(x->hs);
}

bool is_wall_crx(const CRXING* x) {
  return is_wall_surface(surface_of_crx(x)) == YES;
}

// The key by which candidates are ordered, giving a choice among several that does not depend on
// the order in which the blocks were searched, except for equal sums.
double coord_sum(const CandidateCrx& c) {
  return c.crds[0] + c.crds[1] + c.crds[2];
}

// Fills s.crx with the crossings of segment p1 p2 with the fluid tris of the on-front blocks next to
// the face of node icrds, in the order the blocks (x outermost) and their tri lists give them.
void collect_candidates(CrxSearch& s, const double* p1, const double* p2, double tol, const int* icrds,
                        INTERFACE* intfc) {
  if (s.crx.capacity() == 0) s.crx.reserve(100);
  // Drops the old candidates but keeps the capacity, as this runs for many faces in a row.
  s.crx.clear();
  for (int d = 0; d < 3; ++d) {
    // A segment parallel to an axis would have a box without thickness; the tolerance gives it
    // some, so tris that just touch it are still tested.
    s.box[0][d] = std::min(p1[d], p2[d]) - tol;
    s.box[1][d] = std::max(p1[d], p2[d]) + tol;
  }
  double* box[2] = {s.box[0], s.box[1]};
  INTERFACE_TABLE* T = intfc->table;
  const int* gmax = T->rect_grid.gmax;
  int lo[3], hi[3];
  for (int d = 0; d < 3; ++d) {
    // Covers the blocks on both sides of the node, kept within 0 to gmax - 1: index 0 gives blocks
    // 0 and 1, and index gmax gives the last block alone.
    lo[d] = (icrds[d] == 0) ? 0 : icrds[d] - 1;
    hi[d] = std::min(icrds[d] + 1, gmax[d] - 1);
  }
  for (int ix = lo[0]; ix <= hi[0]; ++ix)
    for (int iy = lo[1]; iy <= hi[1]; ++iy)
      for (int iz = lo[2]; iz <= hi[2]; ++iz) {
        if (T->compon3d[iz][iy][ix] != -2 || T->num_of_tris[iz][iy][ix] <= 0) continue;
        TRI** tris = T->tris[iz][iy][ix];
        SURFACE** surfs = T->surfaces[iz][iy][ix];
        for (int k = 0; k < T->num_of_tris[iz][iy][ix]; ++k) {
          // The segment ends on wall crossings, so wall tris would be hit there; only the fluid
          // surface marks the contact point. A tri listed in several blocks is added once for
          // each, which does not alter which crossing is smallest.
          if (is_wall_surface(surfs[k]) || is_tri_outside_box(tris[k], box)) continue;
          if (debugging("line_tri")) {
            printf("\n %d %d %d\n", ix, iy, iz);
            print_tri(tris[k], intfc);
          }
          CandidateCrx c;
          if (line_tri_crossing(c.crds, tris[k], p1, p2, tol)) {
            c.tri = tris[k];
            c.surf = surfs[k];
            s.crx.push_back(c);
          }
        }
      }
}

// Prints the two bad crossings of a face and every crossing of its edges, then ends the run.
[[noreturn]] void two_fluid_crossings(INTERFACE_TABLE* T, int* icrds, int direction, const int* e) {
  printf("ERROR in insert_curve_crossings ");
  printf("2 fluid crossings in one face, impossible for grid based.\n");
  print_int_vector("icrds=", icrds, 3, "\n");
  printf("dir = %d\n", direction);
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < T->seg_crx_count[e[j]]; ++k) {
      CRXING* x = T->crx_store + T->seg_crx_lists[e[j]][k];
      printf("%d %d   %d  %d \n", j, k, T->seg_crx_count[e[j]], surface_of_crx(x)->wall_flag);
      print_wall_crx("w", icrds, -1, -1, x);
    }
  clean_up(ERROR);
}

// Installs the curve crossing of the face of node icrds in direction `direction`.
void curve_crx_on_face(INTERFACE* intfc, int* icrds, int direction, int* used) {
  INTERFACE_TABLE* T = intfc->table;
  const RECT_GRID* gr = &T->rect_grid;
  const int f = face_index3d(icrds[0], icrds[1], icrds[2], direction, gr->gmax);
  // Passes over faces without three components and faces that a fixed curve has already filled.
  if (T->curve_crx_count[f] != 1 || T->curve_crx_type[f] != 0) return;

  int e[4];
  edge_index_of_face(e, icrds[0], icrds[1], icrds[2], direction, gr->gmax);
  double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0};
  CRXING* fluid = NULL;
  int n_wall = 0, n_fluid = 0;
  // Sorts the face's crossings into wall and fluid. For corners 2, 3, 4, 4 in cyclic order, the
  // edge 2-3 holds the fluid crossing, 3-4 and 4-2 hold the wall crossings, and 4-4 holds none.
  // Any other mix than two wall and one fluid ends the run.
  for (int j = 0; j < 4; ++j) {
    CRXING* x = first_crossing(T, e[j]);
    if (x == NULL) continue;
    if (is_wall_crx(x)) {
      if (n_wall == 0) {
        std::copy(Coords(x->pt), Coords(x->pt) + 3, p1);
      } else if (n_wall == 1) {
        std::copy(Coords(x->pt), Coords(x->pt) + 3, p2);
      } else if (n_wall == 2) {
        print_general_vector("third wall crx", Coords(x->pt), 3, "\n");
      } else {
        printf("ERROR in insert_curve_crossings ");
        printf("4 wall crossings in one face, impossible for grid based.\n");
        clean_up(ERROR);
      }
      ++n_wall;
    } else {
      if (n_fluid == 1) two_fluid_crossings(T, icrds, direction, e);
      fluid = x;
      n_fluid = 1;
    }
  }
  // Scales with the smallest spacing: steps of 0.1, 0.2 and 0.1 give 1e-6.
  const double tol = 1.0e-5 * std::min(gr->h[0], std::min(gr->h[1], gr->h[2]));
  if (n_wall == 3) {
    printf("ERROR in insert_curve_crossings, fixed wall crx happens");
    printf(" wall crossings=%d fluid crossings=%d in one face. \n", n_wall, n_fluid);
    clean_up(ERROR);
  }
  if (n_wall != 2 || n_fluid != 1) {
    printf("ERROR in insert_curve_crossings, impossible crx ");
    printf("wall crossings=%d fluid crossings=%d in one face. \n", n_wall, n_fluid);
    clean_up(ERROR);
  }

  ++T->curve_crx_type[f];
  // Takes the next free record; *used moves on at the end, once the record is filled.
  CRXING* S = T->curve_crx_store + *used;
  if (debugging("line_tri")) tst_line_tri_crossing_on_face(p1, p2, tol, icrds, intfc);
  double q[3];
  TRI* tri = NULL;
  SURFACE* s = NULL;
  POINT* pt;
  if (line_tri_crossing_on_face(q, p1, p2, tol, &tri, &s, icrds, intfc)) {
    pt = Point(q);
    intfc->modified = NO;
    // Stores the face index in the point, so the point can be traced back to its face.
    pt->indx = f;
    interpolate_crx_pt_states_on_tri(intfc, pt, tri, s);
    S->tri = tri;
  } else {
    // No fluid tri crosses the segment: the fluid crossing's foot on it, states from the nearest points.
    int iend;
    line_point_projection(q, &iend, Coords(fluid->pt), p1, p2, tol);
    pt = Point(q);
    intfc->modified = NO;
    pt->indx = f;
    // The search found no surface, so the one of the fluid crossing supplies the components here
    // and below.
    s = surface_of_crx(fluid);
    nearest_intfc_state(q, negative_component(Hyper_surf(s)), intfc, left_state(pt), NULL, NULL);
    nearest_intfc_state(q, positive_component(Hyper_surf(s)), intfc, right_state(pt), NULL, NULL);
    if (debugging("line_proj")) {
      print_general_vector("pt=", Coords(fluid->pt), 3, "\n");
      print_tri(fluid->tri, intfc);
    }
    S->tri = NULL;
  }
  S->pt = pt;
  // Marks the crossing as free, which is how make_wall_curves recognises those that still need a
  // curve.
  S->hsb = NULL;
  S->lcomp = negative_component(Hyper_surf(s));
  S->ucomp = positive_component(Hyper_surf(s));

  // Keep the point off the face's edges, after its states were taken.
  const int n = normal_axis(direction);
  for (int t : {(n + 1) % 3, (n + 2) % 3}) {
    // For a cell from 0.3 to 0.4 the gap is 0.0039 * 0.1 = 0.00039, so 0.3001 moves to 0.30039 and
    // 0.39999 to 0.39961. The coordinate along the face's normal is not touched, so the point
    // stays in its plane.
    const double lo = gr->L[t] + icrds[t] * gr->h[t], hi = lo + gr->h[t];
    double& c = Coords(pt)[t];
    if (c - lo < kFaceGap * gr->h[t])
      c = lo + kFaceGap * gr->h[t];
    else if (c - hi > -kFaceGap * gr->h[t])
      c = hi - kFaceGap * gr->h[t];
  }
  if (debugging("curve_fix_crx")) {
    print_wall_curve_crx("curve_fix", icrds, direction, f, S);
    remove_from_debug("curve_fix_crx");
  }
  S->crx_num = 0;
  T->curve_crx_lists[f][0] = (*used)++;
  remove_from_debug("line_tri");
}

// Curves that survive from rebuild to rebuild: all but the subdomain and the wall moving curves.
bool is_fixed_curve(CURVE* c) {
  const int type = curve_type(c);
  return type != SUBDOMAIN_HSBDRY && type != WALL_MOVING_HSBDRY && type != WALL_MOVING_CROSS_HSBDRY;
}

ORIENTATION orientation_on(SURFACE* s, CURVE* c) {
  // Without a curve there is nothing to compare with, so the orientation counts as not set.
  return (c == NULL) ? ORIENTATION_NOT_SET : curve_surface_orientation(s, c);
}

[[noreturn]] void orient_not_set() {
  printf("ERROR check_wall_crx_orient, orient is not set.\n");
  clean_up(ERROR);
}

// The orientation surface m should have on the curve, from the reference surface r and its orientation.
int expected_orient(SURFACE* m, SURFACE* r, int r_orient) {
  // The reference surface expects its own orientation. With reference 2|3 (negative|positive)
  // running positively, surface 4|3 shares the positive component and should run negatively, while
  // 4|2 has the reference's negative component on its positive side and should run positively.
  if (m == r) {
    if (r_orient == ORIENTATION_NOT_SET) orient_not_set();
    return r_orient;
  }
  // A surface sharing r's component on the same side runs the other way along the curve.
  const int same = (r_orient == POSITIVE_ORIENTATION) ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
  // The opposite of `same`, and thus equal to r_orient whenever that is a real orientation.
  const int flipped = (same == NEGATIVE_ORIENTATION) ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION;
  HYPER_SURF *hm = Hyper_surf(m), *hr = Hyper_surf(r);
  if (positive_component(hm) == positive_component(hr)) return same;
  if (positive_component(hm) == negative_component(hr)) return flipped;
  if (negative_component(hm) == negative_component(hr)) return same;
  if (negative_component(hm) == positive_component(hr)) return flipped;
  orient_not_set();
}

}  // namespace facecrx

// Gives -1 when a's sum is smaller and 1 otherwise, equal sums included. Callers must therefore
// test for < 0 and nothing else; that test is a strict ordering and lets the first of equals
// stand.
int compare_crx(const void* a, const void* b) {
  const auto* ca = static_cast<const facecrx::CandidateCrx*>(a);
  const auto* cb = static_cast<const facecrx::CandidateCrx*>(b);
  return (facecrx::coord_sum(*cb) > facecrx::coord_sum(*ca)) ? -1 : 1;
}

// Writes crx, tri and surf only when it returns YES. Of crossings at (0.1, 0.2, 0.5) and (0.3,
// 0.2, 0.2) it takes the second, with sum 0.7 against 0.8.
int line_tri_crossing_on_face(double* crx, double* p1, double* p2, double tol, TRI** tri, SURFACE** surf,
                              int* icrds, INTERFACE* intfc) {
  facecrx::CrxSearch& s = facecrx::search;
  facecrx::collect_candidates(s, p1, p2, tol, icrds, intfc);
  if (s.crx.empty()) return NO;
  // The smallest coordinate sum, the first found among equals.
  size_t best = 0;
  for (size_t k = 1; k < s.crx.size(); ++k)
    if (compare_crx(&s.crx[k], &s.crx[best]) < 0) best = k;
  std::copy(s.crx[best].crds, s.crx[best].crds + 3, crx);
  *tri = s.crx[best].tri;
  *surf = s.crx[best].surf;
  return YES;
}

// Prints all candidates in the order of the choice, first with their tris and then as a bare list.
// The first one shown is the one line_tri_crossing_on_face picks, as the stable sort keeps equal
// sums in the order found.
void tst_line_tri_crossing_on_face(double* p1, double* p2, double tol, int* icrds, INTERFACE* intfc) {
  facecrx::CrxSearch& s = facecrx::tst_search;
  facecrx::collect_candidates(s, p1, p2, tol, icrds, intfc);
  std::stable_sort(
      s.crx.begin(), s.crx.end(),
      [](const facecrx::CandidateCrx& a, const facecrx::CandidateCrx& b) { return compare_crx(&a, &b) < 0; });
  for (const facecrx::CandidateCrx& c : s.crx) {
    print_tri(c.tri, c.surf->interface);
    print_general_vector("crx=", c.crds, 3, "\n");
    printf("\n");
  }
  printf("#all crx\n");
  for (const facecrx::CandidateCrx& c : s.crx) print_general_vector("crx=", c.crds, 3, "\n");
  printf("#sort end\n");
}

void insert_fixed_curve_crx_on_face(POINT* p, BOND* b, CURVE* c, int* smin, int* smax, INTERFACE* intfc,
                                    int* used) {
  // The states and components come from the bond's tri on the surface of the largest wave type.
  TRI* tri = NULL;
  SURFACE* s = NULL;
  // All tris at the bond must belong to curve c. A bond without tris, or with one of another
  // curve, leaves tri NULL and ends the run. Among equal wave types the first stays.
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt) {
    if ((*bt)->curve != c) {
      tri = NULL;
      break;
    }
    if (s == NULL || wave_type(Hyper_surf((*bt)->surface)) > wave_type(Hyper_surf(s))) {
      tri = (*bt)->tri;
      s = (*bt)->surface;
    }
  }
  if (tri == NULL) {
    printf("ERROR insert_fixed_curve_crossings, curve inconsistent.\n");
    clean_up(ERROR);
  }

  INTERFACE_TABLE* T = intfc->table;
  const RECT_GRID* gr = &T->rect_grid;
  int ic[3];
  // Points outside the grid are passed over silently, and so are those whose face is not in the
  // box.
  if (!rect_in_which(Coords(p), ic, gr)) return;

  // The nearest of the cell's six face planes; the first of equal distances wins.
  double best = HUGE_VAL;
  int axis = 0, upper = 0;
  for (int d = 0; d < 3; ++d)
    for (int side = 0; side < 2; ++side) {
      // With L = 0, h = 0.1 and cell index 3, the planes lie at 0.3 and 0.4. A point at 0.39 is
      // 0.01 from the upper one, which wins if no other axis comes closer.
      const double plane = gr->L[d] + (ic[d] + side) * gr->h[d];
      const double dist = std::fabs(Coords(p)[d] - plane);
      if (dist < best) {
        best = dist;
        axis = d;
        upper = side;
      }
    }
  facecrx::dir = facecrx::kFaceDirs[axis];
  // A face is named by the node in its own plane, so the upper plane of cell 3 belongs to node
  // index 4.
  ic[axis] += upper;

  for (int d = 0; d < 3; ++d)
    if (ic[d] < smin[d] || ic[d] > smax[d]) return;
  // Along the tangential axes the face reaches one node further, so an index at smax would leave
  // the box. This is the rule of for_each_box_face.
  for (int d = 0; d < 3; ++d)
    if (d != axis && ic[d] == smax[d]) return;

  const int f = face_index3d(ic[0], ic[1], ic[2], facecrx::dir, gr->gmax);
  // A surviving curve must pass through faces whose corners show three components; elsewhere there
  // is no list entry to hold its crossing.
  if (T->curve_crx_count[f] == 0) {
    printf("ERROR insert_fixed_curve_crx_on_face, invalid fixed curve crx.\n");
    clean_up(ERROR);
  }
  if (T->curve_crx_type[f] != 0) {
    printf("ERROR insert_fixed_curve_crx_on_face, multi curve crx, invalid for grid based.\n");
    clean_up(ERROR);
  }
  // Reserves the face, so curve_crx_on_face skips it and a second fixed crossing there is caught.
  T->curve_crx_type[f] = 1;
  CRXING* S = T->curve_crx_store + *used;
  // A new point at the curve's position with states of its own, copied below, so the record does
  // not share the curve's point.
  S->pt = Point(Coords(p));
  intfc->modified = NO;
  S->pt->indx = f;
  // Set from the start, so make_wall_curves leaves this crossing with its existing curve.
  S->hsb = c->hsb;
  S->tri = tri;
  Locstate sl, sr;
  slsr(p, Hyper_surf_element_of_tri(tri), Hyper_surf(s), &sl, &sr);
  const size_t sizest = size_of_state(intfc);
  if (sizest != 0) {
    std::memcpy(left_state(S->pt), sl, sizest);
    std::memcpy(right_state(S->pt), sr, sizest);
  }
  S->lcomp = negative_component(Hyper_surf(s));
  S->ucomp = positive_component(Hyper_surf(s));
  if (debugging("curve_fix_crx")) print_wall_curve_crx("fix curve_fix", ic, facecrx::dir, f, S);
  S->crx_num = 0;
  T->curve_crx_lists[f][0] = (*used)++;
}

// Gives the faces still empty after the fixed curves their crossing. `used` carries on from that
// pass, so the records follow one another in the store.
void insert_curve_crossings(INTERFACE* intfc, int* smin, int* smax, int* used) {
  facecrx::for_each_box_face(
      smin, smax, [&](int* ip, int direction) { facecrx::curve_crx_on_face(intfc, ip, direction, used); });
}

void insert_grid_based_curve_crossings3d(INTERFACE* intfc, int* smin, int* smax) {
  debug_print("crx_intfc", "Entered %s()\n", "insert_grid_based_curve_crossings3d");
  // Counts the records taken from curve_crx_store over both passes; it is the index of the next
  // free one.
  int used = 0;
  if (intfc->surfaces == NULL || *intfc->surfaces == NULL ||
      is_outside_surfaces(intfc, &topological_grid(intfc)))
    return;
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) {
    if (!facecrx::is_fixed_curve(*c)) continue;
    // Each bond supplies its start point, which covers all points of the curve but its end.
    for (BOND* b = (*c)->first; b != NULL; b = b->next)
      insert_fixed_curve_crx_on_face(b->start, b, *c, smin, smax, intfc, &used);
    // A closed curve ends where it starts. Inserting that point again would hit the same face
    // twice and end the run, so the end is added for open curves alone.
    if ((*c)->start != (*c)->end)
      insert_fixed_curve_crx_on_face((*c)->last->end, (*c)->last, *c, smin, smax, intfc, &used);
  }
  insert_curve_crossings(intfc, smin, smax, &used);
  debug_print("crx_intfc", "Left %s()\n", "insert_grid_based_curve_crossings3d");
}

// A printed diagnosis: for each contact face it draws the corners and lists the surfaces with
// their expected and actual orientation on the curve. Mismatches are marked "o_error" but do not
// alter the result, which is YES.
int check_wall_crx_orient(INTERFACE* intfc, int* smin, int* smax) {
  if (intfc->surfaces == NULL || *intfc->surfaces == NULL) return YES;
  debug_print("crx_intfc", "Entered %s()\n", "check_wall_crx_orient");
  if (smin[2] >= smax[2] || smin[1] >= smax[1]) return YES;
  INTERFACE_TABLE* T = intfc->table;
  const int* gmax = T->rect_grid.gmax;
  facecrx::for_each_box_face(smin, smax, [&](int* ip, int direction) {
    const int f = face_index3d(ip[0], ip[1], ip[2], direction, gmax);
    if (T->curve_crx_count[f] != 1) return;
    const CRXING* S = T->curve_crx_store + T->curve_crx_lists[f][0];
    CURVE* C = (S->hsb == NULL) ? NULL : Curve_of_hsb(S->hsb);
    int e[4], v[4];
    edge_index_of_face(e, ip[0], ip[1], ip[2], direction, gmax);
    vertex_index_of_face(v, ip[0], ip[1], ip[2], direction, gmax);
    CRXING* X[4];
    int ref = -1;
    for (int j = 0; j < 4; ++j) X[j] = facecrx::first_crossing(T, e[j]);
    // The fluid surface is the preferred reference. If no edge has a fluid crossing, the last wall
    // crossing found serves instead.
    for (int j = 0; j < 4; ++j)
      if (X[j] != NULL && !facecrx::is_wall_crx(X[j])) ref = j;
    if (ref == -1)
      for (int j = 0; j < 4; ++j)
        if (X[j] != NULL) ref = j;
    SURFACE* R = (ref == -1) ? NULL : facecrx::surface_of_crx(X[ref]);
    const int r_orient = (R == NULL) ? ORIENTATION_NOT_SET : facecrx::orientation_on(R, C);
    const COMPONENT* comp = T->components;
    auto mark = [&X](int j, char yes, char no) { return X[j] != NULL ? yes : no; };
    printf("\n");
    // The sketch puts corner 0 at the lower left and goes round anticlockwise. An edge with a
    // crossing shows its number, one without shows a plain line.
    printf("   %2d---%c---%2d\n", comp[v[3]], mark(1, '1', '-'), comp[v[2]]);
    printf("    |        |\n");
    printf("    %c        %c\n", mark(2, '2', '|'), mark(3, '3', '|'));
    printf("    |        |\n");
    printf("   %2d---%c---%2d\n", comp[v[0]], mark(0, '0', '-'), comp[v[1]]);
    for (int j = 0; j < 4; ++j) {
      if (X[j] == NULL) continue;
      SURFACE* M = facecrx::surface_of_crx(X[j]);
      const int want = facecrx::expected_orient(M, R, r_orient);
      const int got = facecrx::orientation_on(M, C);
      printf("%2d %p | %2d | %2d %2d | %2d %2d | %2d %2d |%10s\n", j, (void*)M, M->wall_flag,
             negative_component(Hyper_surf(M)), positive_component(Hyper_surf(M)), X[j]->lcomp, X[j]->ucomp,
             want, got, (want == got) ? " " : "o_error");
    }
  });
  return YES;
}

void reset_face_crx3d_for_tests() {
  for (facecrx::CrxSearch* s : {&facecrx::search, &facecrx::tst_search}) {
    std::vector<facecrx::CandidateCrx>().swap(s->crx);
    std::memset(s->box, 0, sizeof(s->box));
  }
  facecrx::dir = 0;
}

// ---------------------------------------------------------------------------------------------
// Walks along walls: a walk across the wall surfaces steps over the curves that separate two wall
// surfaces of one wall (moving-wall crossing curves and the rebuild's wall curves) and stops at
// every other curve.

namespace wallwalk {

// Owns the array handed out by tri_list_along_wall, so a caller's list is valid until the next
// call or reset.
std::vector<TRI*> tris;  // the list of the last tri_list_along_wall

// YES when the side lies on a curve that a walk along the wall steps over.
bool crossable_bond_side(TRI* tri, int side) {
  // A missing bond tri or curve counts as not crossable, so the walk stops there.
  const BOND_TRI* bt = Bond_tri_on_side(tri, side);
  if (bt == NULL || bt->curve == NULL) return false;
  const int type = curve_type(bt->curve);
  return type == WALL_MOVING_CROSS_HSBDRY || type == WALL_CURVE_HSBDRY;
}

// Appends the fan of p starting at t to tris; the fan's collection failing ends the run.
void append_fan(POINT* p, TRI* t, INTERFACE* intfc, const char* message) {
  TRI** L = NULL;
  const int n = set_tri_list_around_point(p, t, &L, intfc);
  if (n == -1) {
    screen("%s", message);
    clean_up(ERROR);
  }
  // Copies the fan into this module's own list, where a second fan can be added behind it.
  tris.insert(tris.end(), L, L + n);
}

}  // namespace wallwalk

void reset_wall_walk3d_for_tests() {
  wallwalk::tris.clear();
  wallwalk::tris.shrink_to_fit();
}

// YES means that a walk along the wall must stop at this side: the side is on a boundary and its
// curve is not one of the two kinds stepped over. Interior sides give NO.
int is_wall_side(TRI* tri, int side) {
  if (!is_side_bdry(tri, side)) return NO;
  return wallwalk::crossable_bond_side(tri, side) ? NO : YES;
}

// The neighbour of a wall tri across `side`, looking through the crossable curves. Returns NULL at
// other curves, leaving *iside unset, so test the result before using the side.
TRI* Tri_on_side_along_wall(int* iside, TRI* tri, int side) {
  if (!is_side_bdry(tri, side)) {
    // Side k runs from vertex k to k + 1, and the neighbour runs along it the opposite way. The
    // end point of our side is therefore where its side starts, and that vertex number is also the
    // side number.
    TRI* n = Tri_on_side(tri, side);
    *iside = (n == NULL) ? -1 : vertex_of_tri(n, Point_of_tri(tri)[(side + 1) % 3]);
    return n;
  }
  if (!wallwalk::crossable_bond_side(tri, side)) return NULL;
  BOND* b = Bond_tri_on_side(tri, side)->bond;
  TRI* t2 = NULL;
  // At a contact curve the bond carries two wall tris and a fluid one. Skipping our own tri and
  // those not on a wall leaves the tri on the other part of the wall.
  for (BOND_TRI** btris = (b != NULL) ? Bond_tris(b) : NULL; btris != NULL && *btris != NULL; ++btris)
    if ((*btris)->tri != tri && (*btris)->surface != NULL && is_wall_surface((*btris)->surface)) {
      t2 = (*btris)->tri;
      break;
    }
  if (t2 == NULL) {
    screen("ERROR Tri_on_side_along_wall, no wall tri found\n");
    clean_up(ERROR);
  }
  // Finds which side of the new tri holds the same bond, so the walk can go on from there.
  for (int k = 0; k < 3; ++k)
    if (is_side_bdry(t2, k) && Bond_tri_on_side(t2, k) != NULL && Bond_tri_on_side(t2, k)->bond == b) {
      *iside = k;
      break;
    }
  (void)printf("#across curve  %p  %d\n", (void*)t2, *iside);
  return t2;
}

// YES when some side that meets this vertex, in any tri of its fan, stops a walk along the wall.
// The tri must know its surface, because the interface is reached through it.
int is_wall_vertex(TRI* tri, int iv) {
  if (tri->surf == NULL) {
    screen("ERROR is_wall_vertex tri is not related to surf.\n");
    clean_up(ERROR);
  }
  POINT* p = Point_of_tri(tri)[iv];
  TRI** list = NULL;
  const int n = set_tri_list_around_point(p, tri, &list, tri->surf->interface);
  for (int i = 0; i < n; ++i) {
    const int j = vertex_of_tri(list[i], p);
    if (j < 0) continue;
    // The two sides at vertex j are j and the one before it: for j = 0 these are sides 0 and 2.
    if (is_wall_side(list[i], j) || is_wall_side(list[i], (j + 2) % 3)) return YES;
  }
  return NO;
}

// Collects the tris around p on the wall, including those beyond one crossable curve through p.
// The result is the fan of `tri`, followed by at most one more fan from the other side of the
// curve.
int tri_list_along_wall(POINT* p, TRI* tri, TRI*** list, INTERFACE* intfc) {
  using wallwalk::tris;
  tris.clear();
  wallwalk::append_fan(p, tri, intfc, "ERROR tri_list_along_wall set_tri_list_around fails.\n");
  // Noted before anything is appended, as the last tri of the first fan is needed below.
  const int na = (int)tris.size();
  *list = tris.data();
  if (na == 0) return 0;
  int k = -1;
  // The fan's first tri has its side from p at the fan's end, the last tri its side into p.
  TRI* f = tris[0];
  const int jf = vertex_of_tri(f, p);
  TRI* t = (jf >= 0 && is_side_bdry(f, jf)) ? Tri_on_side_along_wall(&k, f, jf) : NULL;
  const char* message = "ERROR tri_list_along_wall set_tri_list_around fails 1.\n";
  // The far side is sought at the last tri only if the first gave nothing, so the second fan
  // cannot be added twice when both ends lie on the same curve.
  if (t == NULL) {
    TRI* g = tris[na - 1];
    const int ig = vertex_of_tri(g, p), jg = (ig + 2) % 3;
    t = (ig >= 0 && is_side_bdry(g, jg)) ? Tri_on_side_along_wall(&k, g, jg) : NULL;
    message = "ERROR tri_list_along_wall set_tri_list_around fails 2.\n";
  }
  // Appending can move the vector's storage, which is why the caller's pointer is set again
  // afterwards.
  if (t != NULL) wallwalk::append_fan(p, t, intfc, message);
  *list = tris.data();
  return (int)tris.size();
}
