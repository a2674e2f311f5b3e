// The two-dimensional buffer exchange: for every direction the interface is cut back to its
// computational rectangle, a strip along each exchanged side is copied (shifted by the period across a
// periodic side, mirrored across a reflecting side) and added back, and the copied curve ends are
// merged with the cut ends. Afterwards curves left open at the cut lines are sealed, the boundary
// curves of the rectangle are rebuilt and the result is checked.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "front.h"

namespace {

// Which sides are exchanged and how wide, as seen on the first exchange; later calls keep them.
struct ExchangeTables {
  bool filled = false;
  int exists_subd[3] = {0, 0, 0};
  int exists_refl[3] = {0, 0, 0};
  int subd_lbuf[3][3] = {};
  int subd_ubuf[3][3] = {};
  int refl_lbuf[3][3] = {};
  int refl_ubuf[3][3] = {};
};
// Shared by every exchange in the process and filled by the first call of f_intfc_communication2d.
// A change of boundary types or buffer widths after that is not seen until
// reset_scatter2d_for_tests empties the tables.
ExchangeTables tables;

// Row i of a width table is non-zero only in column i. A row handed on as lbuf or ubuf therefore
// makes clip_to_interior_region cut in that one direction. With a width of 4 on periodic sides in
// both directions, subd_lbuf[0] is {4, 0, 0} and subd_lbuf[1] is {0, 4, 0}.
void fill_exchange_tables(INTERFACE* intfc, const RECT_GRID* gr) {
  tables = ExchangeTables();
  for (int i = 0; i < gr->dim; ++i) {
    for (int side = 0; side < 2; ++side) {
      const int type = intfc->rect_bdry_type[i][side];
      const int width = (side == 0) ? gr->lbuf[i] : gr->ubuf[i];
      if (type == SUBDOMAIN_BOUNDARY) {
        tables.exists_subd[i] = YES;
        (side == 0 ? tables.subd_lbuf : tables.subd_ubuf)[i][i] = width;
      } else if (type == REFLECTION_BOUNDARY) {
        tables.exists_refl[i] = YES;
        (side == 0 ? tables.refl_lbuf : tables.refl_ubuf)[i][i] = width;
      }
    }
  }
  tables.filled = true;
}

bool has_flag(NODE* n, int flag) {
  return (Boundary(n) & flag) != 0;
}

bool is_cut_node(NODE* n) {
  return has_flag(n, CUT_NODE_FLAG);
}

void clear_cut_flags(NODE* n) {
  Boundary(n) &= ~CUT_FLAGS;
}

// A closed curve counts twice, since it is both an in-curve and an out-curve of its node. A result
// of 2 can thus mean two curves or a single loop.
int curves_at(NODE* n) {
  return size_of_pointers(n->in_curves) + size_of_pointers(n->out_curves);
}

void print_flagged_interface(const char* title, INTERFACE* intfc) {
  if (!debugging("fscatter")) return;
  (void)printf("%s\n", title);
  (void)printf("Node boundary flags\n");
  for (NODE** n = intfc->nodes; n && *n; ++n) print_node_flags(*n);
  print_interface(intfc);
  if (debugging("front_states")) show_intfc_states(intfc);
}

// Callers save the ends of a curve, delete or move the curve, and then pass the ends here. A node
// that another curve still uses stays, so both ends can be passed without checking first.
void delete_node_if_free(NODE* n) {
  if (n != NULL && n->interface != NULL && curves_at(n) == 0) (void)delete_node(n);
}

// Restores the current interface of the caller.
class CurrentInterfaceGuard {
 public:
  CurrentInterfaceGuard() : saved_(current_interface_if_any()) {}
  // The saved interface may have been deleted while the guard was active, so it is restored only
  // if it still exists.
  ~CurrentInterfaceGuard() {
    if (saved_ != NULL && exists_interface(saved_)) set_current_interface(saved_);
  }
  CurrentInterfaceGuard(const CurrentInterfaceGuard&) = delete;
  CurrentInterfaceGuard& operator=(const CurrentInterfaceGuard&) = delete;

 private:
  INTERFACE* saved_;
};

// Turns the interface's state interpolation on for one operation.
class InterpolationOn {
 public:
  // The old setting is read in the initialiser list, before the body overwrites it; the destructor
  // needs that value to restore the setting.
  explicit InterpolationOn(INTERFACE* intfc) : intfc_(intfc), saved_(interpolate_intfc_states(intfc)) {
    interpolate_intfc_states(intfc) = YES;
  }
  ~InterpolationOn() { interpolate_intfc_states(intfc_) = saved_; }
  InterpolationOn(const InterpolationOn&) = delete;
  InterpolationOn& operator=(const InterpolationOn&) = delete;

 private:
  INTERFACE* intfc_;
  int saved_;
};

// Moves the dir-coordinate of every point of the interface (nodes and bond ends, each once).
void shift_points(INTERFACE* intfc, int dir, double shift) {
  // Neighbouring bonds share a point, and the end bonds share theirs with the nodes. Without this
  // set, a point at 0.1 between two bonds would move by a period of 1 twice and land at 2.1
  // instead of 1.1.
  std::unordered_set<POINT*> done;
  auto move = [&](POINT* p) {
    if (p != NULL && done.insert(p).second) Coords(p)[dir] += shift;
  };
  for (NODE** n = intfc->nodes; n && *n; ++n) move((*n)->posn);
  for (CURVE** c = intfc->curves; c && *c; ++c)
    for (BOND* b = (*c)->first; b != NULL; b = b->next) {
      move(b->start);
      move(b->end);
    }
}

void shift_grid(RECT_GRID* gr, int dir, double shift) {
  // set_rect_grid writes into *gr while it is given limits, sizes and remap data of the same grid,
  // so these are read from a copy. The global limits GL and GU are passed on unshifted; only L and
  // U move.
  const RECT_GRID old = *gr;
  double L[MAXD], U[MAXD];
  for (int i = 0; i < MAXD; ++i) {
    L[i] = old.L[i];
    U[i] = old.U[i];
  }
  L[dir] += shift;
  U[dir] += shift;
  set_rect_grid(L, U, old.GL, old.GU, old.lbuf, old.ubuf, old.gmax, old.dim, &old.Remap, gr);
}

// Exchanges the sides of one kind (subdomain or reflecting) direction by direction; NO ends it.
int exchange_sides(Front* front, const int* exists, int lbuf[][3], int ubuf[][3], const char* kind) {
  // The directions run in order and each builds on the last. When y is exchanged, its strips are
  // cut only in y from an interface that already holds the x buffers, and this is how the corner
  // regions get filled. Running both directions from the same starting interface would leave the
  // corners empty.
  for (int dir = 0; dir < 2; ++dir) {
    if (!exists[dir]) continue;
    const int status = perform_interface_communication(front, lbuf[dir], ubuf[dir], dir);
    if (!status) screen("%s%s\n", kind, " boundary");
    // The decision to go on uses the value from pp_min_status, not this process's own status,
    // which only decides whether the warning is printed.
    if (!pp_min_status(status)) return NO;
  }
  return YES;
}

// Subdomain sides come first, so the reflecting strips are cut from an interface that already has
// its subdomain buffers. A failure in the first group skips the second.
int exchange_in_directions(Front* front) {
  return exchange_sides(front, tables.exists_subd, tables.subd_lbuf, tables.subd_ubuf,
                        "WARNING in f_intfc_communication2d(),  perform_interface_communication() failed at "
                        "subdomain") &&
         exchange_sides(front, tables.exists_refl, tables.refl_lbuf, tables.refl_ubuf,
                        "WARNING in f_intfc_communication2d(), perform_interface_communication() failed at "
                        "reflection");
}

// ----------------------------------------------------------------------------------------------
// Sealing curves left open at the cut lines

// Closes a curve both of whose ends are cut nodes through its end node.
void close_cut_curve(CURVE* c) {
  NODE* old_start = c->start;
  NODE* end = c->end;
  // Once the curve starts at its end node, the old start position is put back as an ordinary point
  // of the first bond. A curve A, B, C, D becomes D, A, B, C, D, so no corner of the outline is
  // lost. If both ends are already one node, there is nothing to move.
  if (old_start != end) {
    double crds[MAXD] = {Coords(old_start->posn)[0], Coords(old_start->posn)[1], 0.0};
    change_node_of_curve(c, POSITIVE_ORIENTATION, end);
    (void)insert_point_in_bond(Point(crds), c->first, c);
  }
  node_type(end) = CLOSED_NODE;
  clear_cut_flags(end);
  // If the curve was already closed, old_start is the node it still uses, and the curve count
  // keeps it from being deleted.
  delete_node_if_free(old_start);
}

// A node strictly inside the axis-parallel segment between a and b.
bool node_between(INTERFACE* intfc, NODE* a, NODE* b) {
  const double* pa = Coords(a->posn);
  const double* pb = Coords(b->posn);
  for (NODE** n = intfc->nodes; n && *n; ++n) {
    if (*n == a || *n == b) continue;
    const double* p = Coords((*n)->posn);
    // k is the coordinate that all three nodes must share exactly, and o is the one that runs
    // along the segment. For a at (1, 0) and b at (1, 4), a node at (1, 2) lies between them,
    // while one at (1, 4) does not because the ends are excluded. If a and b share neither
    // coordinate, no node can qualify.
    for (int k = 0; k < 2; ++k) {
      const int o = 1 - k;
      if (p[k] == pa[k] && p[k] == pb[k] && p[o] > std::fmin(pa[o], pb[o]) && p[o] < std::fmax(pa[o], pb[o]))
        return true;
    }
  }
  return false;
}

// Joins a curve with one cut end to the first curve whose opposite end is a cut node; NO when
// there is none.
int join_single_cut_curve(INTERFACE* intfc, CURVE* c) {
  // A cut start is paired with a cut end and the other way round, so both curves keep their
  // direction when joined. The search takes the first candidate in list order, not the nearest
  // one. It passes over a candidate if another node lies between the two on the same axis-parallel
  // line.
  const bool cut_start = is_cut_node(c->start);
  NODE* mine = cut_start ? c->start : c->end;
  CURVE* cand = NULL;
  for (CURVE** k = intfc->curves; k && *k; ++k) {
    NODE* opposite = cut_start ? (*k)->end : (*k)->start;
    if (*k == c || !is_cut_node(opposite) || node_between(intfc, mine, opposite)) continue;
    cand = *k;
    break;
  }
  if (cand == NULL) {
    debug_print("cut_node", "No matching cut node, seal_cut_node_curve() failed\n");
    return NO;
  }
  if (debugging("cut_node")) {
    (void)printf("Matching cut nodes found:\n");
    print_curve(c);
    print_curve(cand);
  }
  // The position is saved before the end moves to the partner's node, then inserted again as a
  // point of the end bond. The gap along the cut line is thus closed by a straight bond from the
  // partner's end to the old cut position.
  double crds[MAXD] = {Coords(mine->posn)[0], Coords(mine->posn)[1], 0.0};
  InterpolationOn on(intfc);
  CURVE* joined;
  NODE* joint;
  if (cut_start) {
    joint = cand->end;
    change_node_of_curve(c, POSITIVE_ORIENTATION, joint);
    (void)insert_point_in_bond(Point(crds), c->first, c);
    // The joined curve takes its components from the curve that comes first in its direction, here
    // cand; in the other branch that is c.
    joined = join_curves(cand, c, negative_component(cand->hs), positive_component(cand->hs), NULL);
  } else {
    joint = cand->start;
    change_node_of_curve(c, NEGATIVE_ORIENTATION, joint);
    (void)insert_point_in_bond(Point(crds), c->last, c);
    joined = join_curves(c, cand, negative_component(c->hs), positive_component(c->hs), NULL);
  }
  delete_node_if_free(mine);
  delete_node_if_free(joint);
  // If the partner's far end was the same node as the far end of c, the join gives a loop. Its
  // node must lose the cut flags, or the next pass of seal_cut_node_curves would treat the loop as
  // a curve with two cut ends.
  if (joined != NULL && joined->start == joined->end && is_cut_node(joined->start)) {
    node_type(joined->start) = CLOSED_NODE;
    clear_cut_flags(joined->start);
  }
  if (debugging("cut_node") && joined != NULL) {
    (void)printf("Matching curve after operation:\n");
    print_curve(joined);
  }
  return YES;
}

int seal_cut_node_curves(INTERFACE* intfc) {
  int status = YES;
  bool again = true;
  // Each successful step changes the curve list, so the walk starts again from the head instead of
  // going on with an old list pointer. The loop ends after a full pass that changes nothing.
  while (again) {
    again = false;
    for (CURVE** c = intfc->curves; c && *c; ++c) {
      CURVE* cur = *c;
      const bool cs = is_cut_node(cur->start), ce = is_cut_node(cur->end);
      if (cs && ce) {
        if (debugging("cut_node")) {
          (void)printf("Double cut node curve found:\n");
          print_curve(cur);
        }
        // num_points includes both ends. A curve of two bonds has 3 points and is deleted, while
        // one of three bonds has 4 and is closed into a loop.
        if (cur->num_points > 3) {
          debug_print("cut_node", "Large piece of curve, close it.\n");
          close_cut_curve(cur);
        } else {
          debug_print("cut_node", "Small piece of curve, delete.\n");
          // The ends must be read before delete_curve, because cur cannot be used afterwards.
          NODE *ns = cur->start, *ne = cur->end;
          (void)delete_curve(cur);
          delete_node_if_free(ns);
          delete_node_if_free(ne);
        }
        again = true;
        break;
      }
      if (cs || ce) {
        if (debugging("cut_node")) {
          (void)printf("Single cut node curve:\n");
          print_curve(cur);
        }
        if (join_single_cut_curve(intfc, cur)) {
          // An earlier curve in this pass may have set NO for want of a partner. The list is now
          // walked again, and a curve that still finds none sets NO anew.
          status = YES;
          again = true;
          break;
        }
        status = NO;
      }
    }
  }
  // The loop above sees only nodes at curve ends. This pass also finds cut nodes that carry no
  // curve, and it makes the result NO if one is left.
  for (NODE** n = intfc->nodes; n && *n; ++n) {
    if (!is_cut_node(*n)) continue;
    if (debugging("cut_node")) {
      (void)printf("Single cut node found:\n");
      print_node(*n);
    }
    status = NO;
  }
  return status;
}

// ----------------------------------------------------------------------------------------------
// Rebuilding the boundary of the rectangle

int set_subdomain_boundary(Front* front, COMPONENT ext) {
  // set_boundary first lays curves along the rectangle, then each boundary curve without a wave
  // type gets one from the type of the side it lies on. Curves that already have a wave type are
  // left alone. On success the new curves are also redistributed and their states cleared.
  INTERFACE* intfc = front->interf;
  RECT_GRID* gr = computational_grid(intfc);
  debug_print("fscatter", "Entered set_subdomain_boundary()\n");
  if (!set_boundary(intfc, gr, ext, 1e-7 * grid_tolerance(gr))) {
    screen("WARNING in set_subdomain_boundary(), set_boundary() failed\n");
    screen("WARNING in f_intfc_communication2d(), set_subdomain_boundary() failed\n");
    if (debugging("fscatter")) {
      (void)printf("Offending interface:\n");
      print_interface(intfc);
    }
    return NO;
  }
  double tol[MAXD] = {0.0, 0.0, 0.0};
  // The spacing tolerance is scaled for each direction by its own mesh width, so a grid with
  // unequal h gets a different limit in x and in y.
  for (int i = 0; i < gr->dim; ++i) tol[i] = MIN_SC_SEP(intfc) * gr->h[i];
  const size_t sizest = size_of_state(intfc);
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    if (!is_bdry(*c)) continue;
    const int w = wave_type((*c)->hs);
    if (w != ERROR && w != UNKNOWN_WAVE_TYPE) continue;
    int idir = 0, iside = 0;
    if (rect_bdry_side_for_curve(&idir, &iside, *c, gr) == NOT_A_BDRY) continue;
    switch (intfc->rect_bdry_type[idir][iside]) {
      // Reflecting sides get the same wave type as subdomain sides. The next call of
      // f_intfc_communication2d can then remove both with delete_subdomain_curves before it
      // rebuilds them.
      case SUBDOMAIN_BOUNDARY:
      case REFLECTION_BOUNDARY:
        wave_type((*c)->hs) = SUBDOMAIN_BOUNDARY;
        break;
      case MIXED_TYPE_BOUNDARY:
        // A curve on a mixed side becomes passive only if the components on both of its sides are
        // excluded. Otherwise its wave type stays as it was.
        if (is_excluded_comp(negative_component((*c)->hs), intfc) &&
            is_excluded_comp(positive_component((*c)->hs), intfc))
          wave_type((*c)->hs) = PASSIVE_BOUNDARY;
        break;
      case PASSIVE_BOUNDARY:
        wave_type((*c)->hs) = PASSIVE_BOUNDARY;
        break;
      default:
        screen("ERROR in set_subdomain_boundary(), unexpected case for rect boundary type\n");
        clean_up(ERROR);
    }
    // The direction of the redistribution alternates with the time step: step 4 uses negative
    // orientation and step 5 positive.
    rect_bdry_curve_redist(*c, (front->step % 2 == 0) ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION, gr, tol);
    if (sizest == 0) continue;
    clear_state(intfc, left_start_state(*c), sizest);
    clear_state(intfc, right_start_state(*c), sizest);
    clear_state(intfc, left_end_state(*c), sizest);
    clear_state(intfc, right_end_state(*c), sizest);
    // The loop stops before the last bond because that bond's end is the end node, whose states
    // were cleared through left_end_state and right_end_state above. What remains are the interior
    // points, each the end of one earlier bond.
    for (BOND* b = (*c)->first; b != (*c)->last; b = b->next) {
      clear_state(intfc, left_state(b->end), sizest);
      clear_state(intfc, right_state(b->end), sizest);
    }
  }
  // Only boundary nodes that still have no type become fixed; a type set earlier is kept.
  for (NODE** n = intfc->nodes; n && *n; ++n)
    if (is_bdry(*n) && node_type(*n) == ERROR) node_type(*n) = FIXED_NODE;
  debug_print("fscatter", "Left set_subdomain_boundary()\n");
  return YES;
}

// NO when a cut node is left.
int check_for_cut_nodes(INTERFACE* intfc) {
  for (NODE** n = intfc->nodes; n && *n; ++n) {
    if (!is_cut_node(*n)) continue;
    screen("WARNING in check_for_cut_nodes(), cut node found at end of parallel communication.\n");
    print_node(*n);
    // The process number in the name keeps the plots apart when several processes find a cut node;
    // process 3 writes to cut-3. Only the first cut node found is plotted, in a window scaled by
    // three mesh widths in x.
    char fname[64];
    (void)snprintf(fname, sizeof(fname), "cut-%d", pp_mynode());
    (void)xgraph_2d_intfc_within_range(fname, intfc, Coords((*n)->posn), NO,
                                       3.0 * computational_grid(intfc)->h[0]);
    screen("WARNING in f_intfc_communication2d(), check_for_cut_nodes() detected cut node\n");
    return NO;
  }
  return YES;
}

}  // namespace

// Old boundary curves go first, then the buffers are exchanged, open curves sealed, the boundary
// rebuilt and the result checked. This order matters: strips must not carry old boundary curves,
// and the new boundary can only be laid once the interior curves have their final ends. NO is
// returned for a missing interface and for a failed step or check.
int f_intfc_communication2d(Front* front) {
  INTERFACE* intfc = front->interf;
  if (intfc == NULL) return NO;
  RECT_GRID* gr = computational_grid(intfc);
  debug_print("fscatter", "Entered f_intfc_communication2d()\n");
  if (!tables.filled) fill_exchange_tables(intfc, gr);
  CurrentInterfaceGuard current;
  set_current_interface(intfc);
  print_flagged_interface("Interface into f_intfc_communication2d()", intfc);

  double centre[MAXD] = {0.0, 0.0, 0.0};
  for (int i = 0; i < gr->dim; ++i) centre[i] = 0.5 * (gr->L[i] + gr->U[i]);
  // The component at the centre is read while the interface still has all its curves.
  // set_subdomain_boundary needs it only much later, after curves have been deleted, cut and
  // joined.
  const COMPONENT ext = intfc->modified ? long_component(centre, intfc) : component(centre, intfc);

  delete_subdomain_curves(intfc);
  delete_passive_boundaries(intfc);
  print_flagged_interface("Interface after delete subdomain and passive curves", intfc);

  if (!exchange_in_directions(front)) return NO;
  // If sealing leaves a cut node on some process, the whole exchange is run once more, starting
  // with a new clipping. There is no second sealing; check_for_cut_nodes below decides whether the
  // repeat was enough.
  if (!pp_min_status(seal_cut_node_curves(intfc))) {
    screen("First call of check_for_cut_nodes() failed\n");
    screen("Delete double cut nodes and try again.\n");
    if (!exchange_in_directions(front)) return NO;
  }
  // A failure here does not return at once. The two checks below still run and report, and the
  // status is handed back at the end.
  const int bdry_set = set_subdomain_boundary(front, ext);
  int status = bdry_set;
  if (!check_for_cut_nodes(intfc)) return NO;
  O_NODE* onodes = NULL;
  // A non-zero result means that the components around some node do not agree, and onodes then
  // lists the nodes to print.
  if (check_comps_at_nodes(intfc, &onodes) != 0) {
    screen("WARNING in f_intfc_communication2d(), check_comps_at_nodes() detected inconsistency\n");
    if (debugging("fscatter")) {
      for (O_NODE* on = onodes; on != NULL; on = on->next) print_onode(on);
      (void)printf("Offending interface\n");
      print_interface(intfc);
    }
    return NO;
  }
  // Very short bonds are removed only when the boundary was rebuilt, and only after the component
  // check has passed.
  if (status) intfc_delete_very_short_bonds(front);
  print_flagged_interface("Interface after f_intfc_communication2d()", intfc);
  debug_print("fscatter", "Left f_intfc_communication2d()\n");
  return status;
}

// Exchanges both sides of one direction. The interface is clipped, the strips are made, they are
// copied in here or sent to a neighbour, received strips are added, and merge_interface joins the
// ends that now meet on the cut lines. lbuf and ubuf hold widths for each direction, and a width
// of 0 leaves that side out.
int perform_interface_communication(Front* front, int* lbuf, int* ubuf, int dir) {
  INTERFACE* intfc = front->interf;
  RECT_GRID* gr = computational_grid(intfc);
  PP_GRID* pp_grid = front->pp_grid;
  const int me = pp_mynode();
  debug_print("fscatter", "Entered perform_interface_communication()\n");
  print_flagged_interface("Interface into perform_interface_communication()", intfc);
  int icoords[MAXD] = {0, 0, 0};
  find_Cartesian_coordinates(me, pp_grid, icoords);

  clip_to_interior_region(intfc, lbuf, ubuf);
  print_flagged_interface("Interface after clip_to_interior_region()", intfc);

  INTERFACE* strip[2] = {NULL, NULL};
  // A reflecting side never changes its entry, so its strip always goes back into this process's
  // own interface.
  int dest[2] = {me, me};
  bool from_neighbour[2] = {false, false};
  // Both strips are built before either is copied in. If the first were added at once, the second
  // would be cut from an interface that already holds buffer curves and would carry them along.
  for (int side = 0; side < 2; ++side) {
    const int width = (side == 0) ? lbuf[dir] : ubuf[dir];
    if (width <= 0) continue;
    const int type = intfc->rect_bdry_type[dir][side];
    if (type == REFLECTION_BOUNDARY) {
      strip[side] = set_send_intfc(intfc, dir, side, icoords, pp_grid->gmax);
      double p[MAXD] = {0.0, 0.0, 0.0}, nor[MAXD] = {0.0, 0.0, 0.0};
      // The mirror line passes through the middle of the side, with the normal pointing into the
      // rectangle. With L = 0, a strip point at 0.1 lands at -0.1, in the buffer below the same
      // side.
      for (int i = 0; i < gr->dim; ++i) p[i] = 0.5 * (gr->L[i] + gr->U[i]);
      p[dir] = (side == 0) ? gr->L[dir] : gr->U[dir];
      nor[dir] = (side == 0) ? 1.0 : -1.0;
      reflect_interface(strip[side], p, nor);
    } else if (type == SUBDOMAIN_BOUNDARY) {
      int him[MAXD];
      dest[side] = neighbor_id(him, icoords, dir, side, pp_grid);
      from_neighbour[side] = dest[side] != me;
      strip[side] = set_send_intfc(intfc, dir, side, icoords, pp_grid->gmax);
    }
  }
  for (int side = 0; side < 2; ++side) {
    if (strip[side] == NULL) continue;
    if (dest[side] == me)
      copy_interface_into(strip[side], intfc);
    else
      send_interface(strip[side], dest[side]);
    (void)delete_interface(strip[side]);
  }
  // Receiving starts only after both sends have been issued. The received interface belongs to
  // this function, which deletes it once its curves have been copied.
  for (int side = 0; side < 2; ++side) {
    if (!from_neighbour[side]) continue;
    INTERFACE* received = receive_interface(dest[side]);
    copy_interface_into(received, intfc);
    (void)delete_interface(received);
  }
  set_current_interface(intfc);
  const int status = merge_interface(front, dir);
  if (!status) screen("WARNING in perform_interface_communication(), merge_interface() failed\n");
  debug_print("fscatter", "Left perform_interface_communication()\n");
  return status;
}

// The third argument of cut_interface picks the part that is kept: 1 keeps what lies above the
// line, 0 what lies below. A direction with zero width is not cut, so buffers filled by an earlier
// direction survive.
void clip_to_interior_region(INTERFACE* intfc, int* lbuf, int* ubuf) {
  RECT_GRID* gr = computational_grid(intfc);
  for (int i = 0; i < gr->dim; ++i) {
    if (lbuf[i] > 0) cut_interface(intfc, i, 1, YES, gr->L[i]);
    if (ubuf[i] > 0) cut_interface(intfc, i, 0, YES, gr->U[i]);
  }
}

// Returns a new interface that the caller must delete. The input is only copied, never cut. The
// caller must have clipped the input in dir already, because only the inner edge of the strip is
// cut here.
INTERFACE* set_send_intfc(INTERFACE* intfc, int dir, int side, int* icoords, int* G) {
  CurrentInterfaceGuard current;
  const int saved_copy = copy_intfc_states();
  const size_t sizest = size_of_state(intfc);
  set_size_of_intfc_state(sizest);
  set_copy_intfc_states(YES);
  INTERFACE* copy = copy_interface(intfc);
  if (copy == NULL) {
    screen("ERROR in set_send_intfc(), copy_interface() failed\n");
    clean_up(ERROR);
  }
  const RECT_GRID* gr = computational_grid(intfc);
  // The strip is as wide as the buffer beyond the same side. With L = 0 and VL = -0.4, the lower
  // strip is cut at 0.4 and covers 0 to 0.4.
  if (side == 0)
    cut_interface(copy, dir, 0, NO, gr->L[dir] + (gr->L[dir] - gr->VL[dir]));
  else
    cut_interface(copy, dir, 1, NO, gr->U[dir] - (gr->VU[dir] - gr->U[dir]));

  // Only a process at the end of the process grid sends its strip across the period; between inner
  // neighbours the coordinates already agree. With a period of 1, a lower strip point at 0.1 is
  // sent as 1.1, just above the upper end. Reflecting strips are not shifted, as the caller
  // mirrors them.
  const bool wraps = (side == 0) ? icoords[dir] == 0 : icoords[dir] == G[dir] - 1;
  if (intfc->rect_bdry_type[dir][side] != REFLECTION_BOUNDARY && wraps) {
    const double period = gr->GU[dir] - gr->GL[dir];
    const double shift = (side == 0) ? period : -period;
    shift_points(copy, dir, shift);
    // Both grids of the copy move with its points; otherwise the strip would lie outside its own
    // grid limits.
    shift_grid(computational_grid(copy), dir, shift);
    shift_grid(&topological_grid(copy), dir, shift);
  }
  // Without the local flag, overlap_list can tell the ends that came with a strip from those cut
  // here. It proposes only pairs with one local and one non-local node, so a strip node that kept
  // the flag would find no partner among this process's own ends.
  for (NODE** n = copy->nodes; n && *n; ++n)
    if (is_cut_node(*n)) Boundary(*n) &= ~LOCAL_NODE_FLAG;

  set_size_of_intfc_state(sizest);
  // The strip handed out is a second copy, made after cutting, shifting and clearing flags. The
  // working copy is deleted here, so the caller has just one interface to free.
  INTERFACE* fresh = copy_interface(copy);
  if (fresh == NULL) {
    screen("ERROR in set_send_intfc(), copy_interface() failed\n");
    clean_up(ERROR);
  }
  (void)delete_interface(copy);
  set_copy_intfc_states(saved_copy);
  return fresh;
}

// A missing source, or one without nodes, leaves the target as it is. Curves are only added and
// not joined to those already there; that is the work of merge_interface.
void copy_interface_into(INTERFACE* source, INTERFACE* target) {
  if (source == NULL || source->nodes == NULL) return;
  CurrentInterfaceGuard current;
  const int saved_copy = copy_intfc_states();
  // copy_node and copy_curve are given no target, so the target must be the current interface
  // before the first call.
  set_current_interface(target);
  set_copy_intfc_states(YES);
  // Entry k of copies is the copy of entry k of sources. Each node is copied once and looked up
  // for each curve, so curves that met at a node in the source still meet at one node in the
  // target.
  std::vector<NODE*> sources, copies;
  for (NODE** n = source->nodes; *n != NULL; ++n) {
    sources.push_back(*n);
    copies.push_back(copy_node(*n));
  }
  auto copy_of = [&](NODE* n) -> NODE* {
    for (size_t k = 0; k < sources.size(); ++k)
      if (sources[k] == n) return copies[k];
    return NULL;
  };
  for (CURVE** c = source->curves; c && *c; ++c) {
    if (copy_curve(*c, copy_of((*c)->start), copy_of((*c)->end)) == NULL) {
      screen("ERROR in %s(), %s failed\n", "copy_interface_into", "copy_curve(*c,ns,ne)");
      clean_up(ERROR);
    }
  }
  set_copy_intfc_states(saved_copy);
}

void delete_subdomain_curves(INTERFACE* intfc) {
  debug_print("fscatter", "Entered delete_subdomain_curves()\n");
  // Curves and nodes are first collected and then deleted, because deleting during the walk would
  // change the list being walked. Nodes are collected only after the curves are gone, so those
  // just left without curves are included. Source and sink nodes may stand without curves and are
  // kept.
  std::vector<CURVE*> curves;
  for (CURVE** c = intfc->curves; c && *c; ++c)
    if (is_subdomain_boundary((*c)->hs)) curves.push_back(*c);
  for (CURVE* c : curves) (void)delete_curve(c);
  std::vector<NODE*> nodes;
  for (NODE** n = intfc->nodes; n && *n; ++n)
    if (curves_at(*n) == 0 && node_type(*n) != SOURCE_NODE && node_type(*n) != SINK_NODE) nodes.push_back(*n);
  for (NODE* n : nodes) (void)delete_node(n);
  debug_print("fscatter", "Left delete_subdomain_curves()\n");
}

// ----------------------------------------------------------------------------------------------
// Merging the exchanged strips with the cut interface

namespace {

int overlap_cnt = 0;  // serial numbers of the overlap records, never reset by a run

// A node without the x flag belongs to direction 1. merge_interface relies on this when it clears
// the x flag of corner nodes so that the y exchange picks them up.
bool belongs_to_dir(NODE* n, int dir) {
  return has_flag(n, X_CUT_NODE_FLAG) == (dir == 0);
}

bool correspondence_ok(Front* front, CURVE* a, CURVE* b) {
  return front->correspondence_is_possible == NULL ||
         front->correspondence_is_possible(a->hs, b->hs, NULL, NULL);
}

bool same_comps(CURVE* a, CURVE* b) {
  return negative_component(a->hs) == negative_component(b->hs) &&
         positive_component(a->hs) == positive_component(b->hs);
}

// No tolerance is needed for crossings found by new_overlap, since it writes the grid bound itself
// into this coordinate. Two such crossings of one cut line hold the identical value.
bool same_cut_coordinate(const OVERLAP* a, const OVERLAP* b, int dir) {
  return Coords(a->cr1)[dir] == Coords(b->cr1)[dir];
}

double cr1_distance(const OVERLAP* a, const OVERLAP* b) {
  return distance_between_positions(Coords(a->cr1), Coords(b->cr1), 2);
}

// The record is unlinked but not freed, so a match pointer to it can still be read. Its own links
// are cleared, and a loop that removes records must therefore save the next one beforehand.
void remove_overlap(OVERLAP** list, OVERLAP* ol) {
  if (ol->prev != NULL)
    ol->prev->next = ol->next;
  else if (*list == ol)
    *list = ol->next;
  if (ol->next != NULL) ol->next->prev = ol->prev;
  ol->next = ol->prev = NULL;
}

// d takes q as its candidate partner.
void take_candidate(OVERLAP* d, OVERLAP* q) {
  // Only d changes here. If q prefers another record, q->match points elsewhere, and
  // settle_overlaps sees that the choice is not mutual.
  d->match = q;
  d->c2 = q->c1;
  d->b2 = q->b1;
  d->n2 = q->n1;
  d->or2 = q->or1;
  d->cr2 = q->cr1;
}

void pair_overlaps(OVERLAP* a, OVERLAP* b) {
  take_candidate(a, b);
  take_candidate(b, a);
  a->dist = b->dist = 0.0;
}

// Deletes c and those of its nodes it leaves without curves; NO when the curve cannot be deleted.
bool delete_curve_and_nodes(CURVE* c) {
  NODE *ns = c->start, *ne = c->end;
  if (!delete_curve(c)) return false;
  delete_node_if_free(ns);
  delete_node_if_free(ne);
  return true;
}

bool one_curve_or_adjacent_pair(NODE* n) {
  // One curve means a plain loose end. Two are accepted only at an ADJ_BOND node, where deleting
  // one of the curves still leaves the node in use.
  const int k = curves_at(n);
  return k == 1 || (k == 2 && has_flag(n, ADJ_BOND_NODE_FLAG));
}

void trace_points(const char* what, int step, INTERFACE* intfc) {
  if (debugging("missing_intfc"))
    (void)printf("%s step %d num_points = %d\n", what, step, NumOfInteriorPoints(intfc));
}

// Enough curve to take part in a double adjacent bond match.
bool enough_curve(CURVE* a, CURVE* b, const RECT_GRID* gr) {
  // With h = 0.1 in both directions, the curves need a total length of 0.4 and at least 5 points.
  // If both ends belong to the same curve, its length and points count once, not twice.
  const double need = 2.0 * (gr->h[0] + gr->h[1]);
  if (a == b) return a->num_points >= 5 && curve_length(a) >= need;
  return a->num_points + b->num_points >= 5 && curve_length(a) + curve_length(b) >= need;
}

// The end u of another node is moved onto d's node; both nodes, and the states at both curve ends,
// are first averaged.
void join_at_one_node(OVERLAP* d, OVERLAP* u) {
  // The node of d survives and takes over the curve of u. Averaging comes first, because the other
  // node's position and states are no longer at the curve end after the move.
  NODE* keep = d->n1;
  NODE* gone = u->n1;
  const int full = full_average();
  set_full_average(YES);
  (void)average_points(NO, keep->posn, Hyper_surf_element_of_bond(d->b1), d->c1->hs, gone->posn,
                       Hyper_surf_element_of_bond(u->b1), u->c1->hs);
  set_full_average(full);
  change_node_of_curve(u->c1, u->or1, keep);
  delete_node_if_free(gone);
  u->n1 = keep;
  // The end bond is read from the curve again, so the record refers to the bond that now ends at
  // the shared node.
  u->b1 = (u->or1 == POSITIVE_ORIENTATION) ? u->c1->first : u->c1->last;
}

// Settles every record by its mutual candidate or by one of the degenerate matches; NO when a
// deletion fails.
int settle_overlaps(Front* front, OVERLAP** list, int dir, std::unordered_set<OVERLAP*>& paired) {
  const RECT_GRID* gr = computational_grid(front->interf);
  OVERLAP* next = NULL;
  for (OVERLAP* d = *list; d != NULL; d = next) {
    next = d->next;
    if (paired.count(d)) continue;
    if (debugging("fscatter")) (void)printf("Final consistency check for overlap %d\n", d->number);
    // Candidates are mutual only if each chose the other. If A chose B but B chose C, A falls
    // through to the degenerate cases below. The partner may have been unlinked already, but its
    // memory is still there to read.
    if (d->match != NULL && d->match->match == d) {
      debug_print("fscatter", "Match is consistent\n");
      paired.insert(d);
      paired.insert(d->match);
      continue;
    }
    NODE* n = d->n1;
    OVERLAP* found = NULL;
    // The curve only touches the cut line here, so its in-curve and out-curve already share this
    // node. The partner is the record of the other curve end at the same node, and no distance
    // needs comparing.
    if (curves_at(n) == 2 && has_flag(n, ADJ_BOND_NODE_FLAG)) {
      for (OVERLAP* t = *list; t != NULL && found == NULL; t = t->next)
        if (t != d && !paired.count(t) && t->n1 == n && t->or1 != d->or1 &&
            correspondence_ok(front, d->c1, t->c1) && same_comps(d->c1, t->c1) &&
            same_cut_coordinate(d, t, dir))
          found = t;
      if (found != NULL) {
        debug_print("fscatter", "Single adjacent bond match\n");
        pair_overlaps(d, found);
        paired.insert(d);
        paired.insert(found);
        next = d->next;
        continue;
      }
    }
    if (curves_at(n) == 1) {
      double best = HUGE_VAL;
      // Two loose ends are paired by distance when their orientations are opposite and their
      // components equal. Unlike the candidate search, this one ignores the local flag, so two
      // ends of the same origin can meet.
      for (OVERLAP* u = *list; u != NULL; u = u->next) {
        if (u == d || paired.count(u) || u->n1 == n || u->or1 == d->or1 || curves_at(u->n1) != 1) continue;
        if (!correspondence_ok(front, d->c1, u->c1) || !same_comps(d->c1, u->c1)) continue;
        if (!enough_curve(d->c1, u->c1, gr) || !same_cut_coordinate(d, u, dir)) continue;
        const double dist = cr1_distance(d, u);
        if (dist < best) {
          best = dist;
          found = u;
        }
      }
      // The nearest end counts only if it is closer than one mesh width. With h[dir] = 0.1, a
      // distance of 0.08 joins the two nodes, while 0.12 leaves them apart and the record goes on
      // to the cases below.
      if (found != NULL && best < gr->h[dir]) {
        debug_print("fscatter", "Double adjacent bond match\n");
        join_at_one_node(d, found);
        pair_overlaps(d, found);
        paired.insert(d);
        paired.insert(found);
        next = d->next;
        continue;
      }
      found = NULL;
    }
    CURVE* c = d->c1;
    // A curve of at most 4 points with both ends on the same cut line is a leftover sliver. It is
    // deleted with its nodes instead of being joined to anything.
    if (c->num_points <= 4 && one_curve_or_adjacent_pair(c->start) && one_curve_or_adjacent_pair(c->end)) {
      for (OVERLAP* g = *list; g != NULL && found == NULL; g = g->next)
        if (g != d && !paired.count(g) && g->c1 == c && same_cut_coordinate(d, g, dir)) found = g;
      const bool adj_both = has_flag(c->start, ADJ_BOND_NODE_FLAG) && has_flag(c->end, ADJ_BOND_NODE_FLAG);
      const bool cut_both = is_cut_node(c->start) && is_cut_node(c->end) && node_type(c->start) == ERROR &&
                            node_type(c->end) == ERROR;
      if (found != NULL && ((c->num_points == 3 && adj_both) || cut_both)) {
        debug_print("fscatter", "Remnant match\n");
        remove_overlap(list, found);
        remove_overlap(list, d);
        // The saved next record could be the one just unlinked, so the walk starts over. Records
        // already settled are in paired and are skipped.
        next = *list;  // the records left are walked again from the head
        // Records that had chosen one of the removed pair lose their candidate; the curve behind
        // it is about to be deleted.
        for (OVERLAP* r = *list; r != NULL; r = r->next)
          if (r->match == d || r->match == found) r->match = NULL;
        if (!delete_curve_and_nodes(c)) return NO;
        continue;
      }
    }
    // A single bond from the cut line to a boundary node. That far end is not a cut node, so it
    // has no record of its own and only d has to be unlinked.
    if (c->num_points == 2 && curves_at(c->start) == 1 && curves_at(c->end) == 1) {
      NODE* other = (c->start == n) ? c->end : c->start;
      if (is_bdry(other) && !is_cut_node(other)) {
        debug_print("fscatter", "Half remnant degeneracy\n");
        remove_overlap(list, d);
        if (!delete_curve_and_nodes(c)) return NO;
        continue;
      }
    }
    // Only the record goes; the curve and its flagged node stay. If no later join uses that end,
    // seal_cut_node_curves finds it.
    debug_print("fscatter", "removing overlap for inconsistency\n");
    remove_overlap(list, d);
  }
  return YES;
}

// A record of the list that competes with a redundancy record `red` (made at an ADJ_BOND node for
// the node's own in- and out-curve): `other` has the same c1 (a c1 redundancy) or the same c2 (a c2
// redundancy) as `red`.
struct Redundancy {
  OVERLAP* red;
  OVERLAP* other;
  // Cleared when either record is dropped. Entries are marked and not erased because
  // delete_redundant_overlaps is walking these vectors while records are being dropped.
  bool live;
};

bool used_at_both_ends(OVERLAP* list, NODE* n) {
  for (OVERLAP* ol = list; ol != NULL; ol = ol->next)
    if (ol->n1 == n && ol->n2 == n) return true;
  return false;
}

// A settled record after `tail` that joins the in-curve of n to its out-curve at n.
OVERLAP* redundancy_record(OVERLAP* tail, NODE* n, int dir) {
  OVERLAP* ol = new_overlap(tail, n->in_curves[0], NEGATIVE_ORIENTATION, dir);
  CURVE* out = n->out_curves[0];
  // Pointing match at itself marks the record as settled, the same form overlap_list gives the
  // records it keeps. Both curves meet at n, so one crossing point serves for cr1 and cr2.
  ol->match = ol;
  ol->c2 = out;
  ol->b2 = out->first;
  ol->n2 = n;
  ol->or2 = POSITIVE_ORIENTATION;
  ol->cr2 = ol->cr1;
  ol->dist = 0.0;
  return ol;
}

// The redundancies of `red` against the other records, on c1 when `on_c1`, else on c2.
void find_redundancies(OVERLAP* list, OVERLAP* red, bool on_c1, std::vector<Redundancy>& found) {
  for (OVERLAP* ol = list; ol != NULL; ol = ol->next) {
    if (ol == red || (on_c1 ? ol->c1 != red->c1 : ol->c2 != red->c2)) continue;
    debug_print("fscatter",
                on_c1 ? "found c1 redundancy, ol1 %d, ol2 %d\n" : "found c2 redundancy, ol1 %d, ol2 %d\n",
                red->number, ol->number);
    found.push_back({red, ol, true});
  }
}

// Removes the records for which `drop` holds, and with them the redundancies that refer to them.
template <class Drop>
void drop_records(OVERLAP** list, Drop drop, std::vector<Redundancy>& c1s, std::vector<Redundancy>& c2s) {
  std::unordered_set<OVERLAP*> dropped;
  OVERLAP* next = NULL;
  for (OVERLAP* ol = *list; ol != NULL; ol = next) {
    next = ol->next;
    if (!drop(ol)) continue;
    remove_overlap(list, ol);
    dropped.insert(ol);
  }
  for (std::vector<Redundancy>* entries : {&c1s, &c2s})
    for (Redundancy& r : *entries)
      if (dropped.count(r.red) || dropped.count(r.other)) r.live = false;
}

double other_coordinate(NODE* n, int dir) {
  // The position along the cut line: y for a cut in x (dir 0), x for a cut in y.
  return Coords(n->posn)[1 - dir];
}

// A closed curve of this process's own interface, whose node lies on the cut line. A strip curve that
// competes with it there may be a duplicate of its tip, but also another curve that touches the line
// nearby.
bool own_closed_curve(CURVE* c) {
  return c->start == c->end && has_flag(c->start, LOCAL_NODE_FLAG);
}

// Of the node's own curve `kept` and the curve `spliced` that competes with it, the one to delete:
// `chosen`, unless one of the two is an own closed curve, which is never deleted in place of a strip
// curve; the other one goes instead.
CURVE* competitor_to_delete(CURVE* kept, CURVE* spliced, CURVE* chosen) {
  // The test on kept comes first, so if both are own closed curves, spliced is deleted.
  if (own_closed_curve(kept)) return spliced;
  if (own_closed_curve(spliced)) return kept;
  return chosen;
}

// Of two curves that compete for the same two ends, the one starting lower on the line.
CURVE* lower_twin(CURVE* kept, CURVE* spliced, int dir) {
  // At equal height, spliced is returned.
  return (other_coordinate(kept->start, dir) < other_coordinate(spliced->start, dir)) ? kept : spliced;
}

// A node on the cut line where a curve only touches the line (ADJ_BOND, one in- and one out-curve)
// gets a record that joins its two curves again; a strip curve that the other records would splice in
// there instead is deleted when it is a mere duplicate. NO when a redundancy cannot be resolved.
int delete_redundant_overlaps(INTERFACE* intfc, OVERLAP** list, int dir) {
  debug_print("fscatter", "Entered delete_redundant_overlaps()\n");
  OVERLAP* tail = *list;
  while (tail != NULL && tail->next != NULL) tail = tail->next;
  std::vector<OVERLAP*> reds;
  for (NODE** n = intfc->nodes; n && *n; ++n) {
    // Two curves with exactly one in-curve leave one out-curve, which redundancy_record needs.
    // Nodes that already have a record joining them to themselves need no second one.
    if (!has_flag(*n, ADJ_BOND_NODE_FLAG) || !belongs_to_dir(*n, dir) || curves_at(*n) != 2) continue;
    if (size_of_pointers((*n)->in_curves) != 1 || used_at_both_ends(*list, *n)) continue;
    tail = redundancy_record(tail, *n, dir);
    // An empty list has no tail to append to, so the first new record becomes its head.
    if (*list == NULL) *list = tail;
    reds.push_back(tail);
  }
  if (debugging("fscatter")) {
    (void)printf("red olap list: \n");
    for (OVERLAP* red : reds) print_overlap(red);
  }
  std::vector<Redundancy> c1s, c2s;
  for (OVERLAP* red : reds) {
    find_redundancies(*list, red, true, c1s);
    find_redundancies(*list, red, false, c2s);
  }
  // Conflicts are handled in order along the cut line and not in the order of the node list. The
  // order matters, since resolving one conflict can drop the records of the next. Entries at equal
  // height keep their order.
  std::stable_sort(c1s.begin(), c1s.end(), [dir](const Redundancy& a, const Redundancy& b) {
    return other_coordinate(a.red->c1->end, dir) < other_coordinate(b.red->c1->end, dir);
  });
  std::stable_sort(c2s.begin(), c2s.end(), [dir](const Redundancy& a, const Redundancy& b) {
    return other_coordinate(a.red->c2->start, dir) < other_coordinate(b.red->c2->start, dir);
  });
  for (Redundancy& e : c1s) {
    if (!e.live) continue;
    CURVE* kept = e.red->c2;       // the node's own out-curve
    CURVE* spliced = e.other->c2;  // what the other record would join to c1 instead
    bool twin = false;
    // A live c2 entry between the same two curves means that they compete at their other ends as
    // well. One of them then duplicates the other over its whole length, so only one may remain.
    for (const Redundancy& f : c2s)
      twin = twin || (f.live && ((f.red->c1 == kept && f.other->c1 == spliced) ||
                                 (f.red->c1 == spliced && f.other->c1 == kept)));
    CURVE* victim = NULL;
    if (twin) {
      debug_print("fscatter", "found double curve redundancy\n");
      victim = competitor_to_delete(kept, spliced, lower_twin(kept, spliced, dir));
    } else if (one_curve_or_adjacent_pair(spliced->start) && one_curve_or_adjacent_pair(spliced->end)) {
      debug_print("fscatter", "found single curve redundancy\n");
      victim = competitor_to_delete(kept, spliced, spliced);
    } else {
      // The competing curve is tied to other curves at one of its ends and cannot be removed. The
      // touching node gives up its own record instead, and the competing record stays in force.
      debug_print("fscatter", "found non-deletable red_curve\n");
      drop_records(
          list, [&e](OVERLAP* ol) { return ol == e.red; }, c1s, c2s);
      continue;
    }
    if (!delete_curve_and_nodes(victim)) {
      debug_print("fscatter", "failure in delete_redundant_overlaps(), delete_curve() failed\n");
      return NO;
    }
    // Records that name the deleted curve must go before merging, which would otherwise use it.
    // This also ends further conflicts that involved the curve.
    drop_records(
        list, [victim](OVERLAP* ol) { return ol->c1 == victim || ol->c2 == victim; }, c1s, c2s);
  }
  // Conflicts on c1 were all dealt with above. A live conflict on c2 means that two records would
  // still join to the same out-curve, which cannot be merged.
  for (const Redundancy& f : c2s) {
    if (!f.live) continue;
    if (debugging("fscatter")) {
      (void)printf("failure in delete_redundant_overlaps(), c2 redundancy left over\n");
      print_overlap(f.red);
      print_overlap(f.other);
    }
    return NO;
  }
  debug_print("fscatter", "Left delete_redundant_overlaps()\n");
  return YES;
}

// Fold-back: a pair whose neighbouring bonds cross steps back to the bonds before the crossing.
void reset_fold_backs(OVERLAP* list) {
  POINT* ptmp = NULL;
  for (OVERLAP* ol = list; ol != NULL; ol = ol->next) {
    // A fold-back can only be undone if there is a bond to step back to on both curves, so records
    // at the end of a one-bond curve are passed over.
    if (ol->b1 == NULL || ol->b2 == NULL || ol->b1->prev == NULL || ol->b2->next == NULL) continue;
    if (ptmp == NULL) ptmp = Static_point(ol->c1->interface);
    const bool clip1 = has_flag(ol->n1, CLIP_NODE_FLAG), clip2 = has_flag(ol->n2, CLIP_NODE_FLAG);
    // b1 steps back unless its node is a clip node; then b2 steps on instead, unless that node is
    // one too. With two clip nodes nothing moves. merge_overlapping_bonds later cuts the curves at
    // these bonds, so the step removes the crossing pieces.
    if (!clip1 && cross_bonds(ol->b1->prev, ol->b2->next, ptmp)) {
      debug_print("fscatter", "detected fold back in scatter, resetting ol->b1\n");
      ol->b1 = ol->b1->prev;
    } else if (clip1 && !clip2 && cross_bonds(ol->b1->prev, ol->b2->next, ptmp)) {
      debug_print("fscatter", "detected fold back in scatter, resetting ol->b2\n");
      ol->b2 = ol->b2->next;
    }
  }
  if (ptmp != NULL) free_static_point(&ptmp);
}

void replace_component(INTERFACE* intfc, COMPONENT from, COMPONENT to) {
  if (from == to) return;
  // The replacement covers the whole interface, not just the joined pair, so that other curves
  // bordering the same region stay consistent with it.
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    if (negative_component((*c)->hs) == from) negative_component((*c)->hs) = to;
    if (positive_component((*c)->hs) == from) positive_component((*c)->hs) = to;
  }
}

void copy_end_states(Front* front, CURVE* c1, CURVE* c2) {
  if (front->sizest == 0) return;
  std::memcpy(left_end_state(c1), left_start_state(c2), front->sizest);
  std::memcpy(right_end_state(c1), right_start_state(c2), front->sizest);
}

// Joins the two curves of a settled record at the record's node; NO for an unrecognised
// configuration.
int merge_overlapping_bonds(Front* front, OVERLAP* ol, OVERLAP* list) {
  // A node of type ERROR is a bare cut end that may be given up, while any other type marks a node
  // worth keeping. The cases below choose which node survives, and the common part after them
  // joins the curves there. If both curves already share a node of type ERROR, nothing needs
  // moving and control goes straight to the join.
  INTERFACE* intfc = front->interf;
  NODE *n1 = ol->n1, *n2 = ol->n2;
  CURVE *c1 = ol->c1, *c2 = ol->c2;
  if (debugging("fscatter")) {
    (void)printf("Merging bonds at overlap\n");
    print_overlap(ol);
  }
  const bool e1 = node_type(n1) == ERROR, e2 = node_type(n2) == ERROR;
  if (n1 != n2 && e1 && e2) {
    debug_print("fscatter", "Both nodes have node type ERROR\n");
    const bool clip1 = has_flag(n1, CLIP_NODE_FLAG), clip2 = has_flag(n2, CLIP_NODE_FLAG);
    // Position and end states are saved now, because the cuts below change the end of c1 and n1
    // may be deleted. They are needed to put the point back later.
    const double old_n1[MAXD] = {Coords(n1->posn)[0], Coords(n1->posn)[1], 0.0};
    std::vector<char> former_l(front->sizest), former_r(front->sizest);
    if (front->sizest > 0) {
      std::memcpy(former_l.data(), left_end_state(c1), front->sizest);
      std::memcpy(former_r.data(), right_end_state(c1), front->sizest);
    }
    const double saved_sep = MIN_SC_SEP(intfc);
    bool cut1 = false, cut2 = false;
    // The minimum separation is 0 only while the two cuts are made, and it is restored before
    // nodes are moved.
    MIN_SC_SEP(intfc) = 0.0;
    // Drops the overlapping end bond b1 by cutting c1 back to its start. At least 3 points are
    // needed, so that one bond remains. An end at a clip node is not cut.
    if (!clip1 && c1->num_points >= 3 && ol->b1->prev != NULL) {
      cut_curve(ol->b1->start, ol->b1->prev, c1, NEGATIVE_ORIENTATION, front, left_end_state(c1),
                right_end_state(c1));
      cut1 = true;
    }
    if (!clip2 && c2->num_points >= 3 && ol->b2->next != NULL) {
      cut_curve(ol->b2->end, ol->b2->next, c2, POSITIVE_ORIENTATION, front, left_start_state(c2),
                right_start_state(c2));
      cut2 = true;
    }
    MIN_SC_SEP(intfc) = saved_sep;
    // If only n1 is a clip node, its position wins and c2 is moved to it. In the other cases c1 is
    // moved to n2.
    if (clip1 && !clip2) {
      change_node_of_curve(c2, POSITIVE_ORIENTATION, n1);
      delete_node_if_free(n2);
    } else {
      change_node_of_curve(c1, NEGATIVE_ORIENTATION, n2);
      // With both end bonds cut away, the new last bond of c1 would skip the old crossing. The
      // former end position is put back into it with its former states, so the shape near the cut
      // line is kept.
      if (cut1 && cut2) {
        POINT* p = Point(const_cast<double*>(old_n1));
        if (insert_point_in_bond(p, c1->last, c1) && front->sizest > 0) {
          std::memcpy(left_state(p), former_l.data(), front->sizest);
          std::memcpy(right_state(p), former_r.data(), front->sizest);
        }
      }
      // c1 now ends where c2 starts, so both must hold the same states there before they are
      // joined.
      copy_end_states(front, c1, c2);
      delete_node_if_free(n1);
    }
  } else if (n1 != n2 && e1) {
    debug_print("fscatter", "node type ol->n1 == ERROR\n");
    change_node_of_curve(c1, NEGATIVE_ORIENTATION, n2);
    delete_node_if_free(n1);
    clear_cut_flags(n2);
  } else if (n1 != n2 && e2) {
    debug_print("fscatter", "node type ol->n2 == ERROR\n");
    change_node_of_curve(c2, POSITIVE_ORIENTATION, n1);
    delete_node_if_free(n2);
    clear_cut_flags(n1);
  } else if (!(n1 == n2 && (e1 || e2))) {
    // A shared node that already has a type is acceptable only if it carries a single loop, which
    // is then marked closed. Two separate nodes that both have types also arrive here, and they
    // are reported as an error.
    const bool closed = n1 == n2 && size_of_pointers(n1->in_curves) == 1 &&
                        size_of_pointers(n1->out_curves) == 1 && n1->in_curves[0] == n1->out_curves[0];
    if (closed) {
      node_type(n1) = CLOSED_NODE;
      Boundary(n1) &= ~0x7ff;
      return YES;
    }
    screen("ERROR in merge_overlapping_bonds(), unrecognized configuration.\n");
    screen("Node %llu boundary %d\n", node_number(n1), Boundary(n1));
    screen("Node %llu boundary %d\n", node_number(n2), Boundary(n2));
    print_node(n1);
    print_node(n2);
    if (n1->in_curves != NULL && n1->in_curves[0] != NULL) print_curve(n1->in_curves[0]);
    if (n1->out_curves != NULL && n1->out_curves[0] != NULL) print_curve(n1->out_curves[0]);
    return NO;
  }

  NODE* joint = c1->end;
  // The record joins a curve to itself: moving its end has already made it a loop. There is no
  // second curve to join, so only the node is marked.
  if (c1 == c2) {
    node_type(joint) = CLOSED_NODE;
    Boundary(joint) &= ~0x7ff;
    return YES;
  }
  CURVE* joined;
  {
    InterpolationOn on(intfc);
    joined = join_curves(c1, c2, negative_component(c1->hs), positive_component(c1->hs), NULL);
  }
  if (joined == NULL) return NO;
  if (curves_at(joint) == 0) {
    (void)delete_node(joint);
  } else {
    // Other curves still meet at this node. It gets a point of its own, so that it no longer
    // shares one with the joined curve, and the end bonds of the remaining curves are turned to
    // the new point.
    POINT* fresh = copy_point(joint->posn);
    joint->posn = fresh;
    for (CURVE** c = joint->out_curves; c && *c; ++c) (*c)->first->start = fresh;
    for (CURVE** c = joint->in_curves; c && *c; ++c) (*c)->last->end = fresh;
  }
  if (joined->start == joined->end && node_type(joined->start) == ERROR) {
    node_type(joined->start) = CLOSED_NODE;
    clear_cut_flags(joined->start);
  }
  // c1 and c2 no longer exist as separate curves, yet later records may name them. With records
  // (A, B) and (B, C), the first merge gives J and the second record becomes (J, C). Without this
  // the second merge would use a curve that is gone.
  for (OVERLAP* r = list; r != NULL; r = r->next) {
    if (r->c1 == c1 || r->c1 == c2) r->c1 = joined;
    if (r->c2 == c1 || r->c2 == c2) r->c2 = joined;
  }
  return YES;
}

// Joins cut nodes of a type other than ERROR with their nearest partner; NO when one has none.
int merge_double_physical_cut_nodes(INTERFACE* intfc, int dir) {
  bool again = true;
  while (again) {
    again = false;
    for (NODE** n = intfc->nodes; n && *n; ++n) {
      NODE* a = *n;
      if (!is_cut_node(a) || !belongs_to_dir(a, dir) || node_type(a) == ERROR) continue;
      NODE* best = NULL;
      double best_d2 = HUGE_VAL;
      // The search starts after a, because earlier nodes were already passed over in this walk.
      // Squared distances are enough to find the nearest node of the same type, and there is no
      // upper limit on the distance.
      for (NODE** m = n + 1; *m != NULL; ++m) {
        if (!is_cut_node(*m) || node_type(*m) != node_type(a)) continue;
        const double dx = Coords((*m)->posn)[0] - Coords(a->posn)[0];
        const double dy = Coords((*m)->posn)[1] - Coords(a->posn)[1];
        if (dx * dx + dy * dy < best_d2) {
          best_d2 = dx * dx + dy * dy;
          best = *m;
        }
      }
      if (best == NULL) {
        screen("WARNING in merge_double_physical_cut_nodes(), can't find node corresponding to\n");
        print_node(a);
        screen("WARNING in merge_interface(), merge_double_physical_cut_nodes() failed\n");
        return NO;
      }
      if (debugging("fscatter")) {
        (void)printf("Merging nodes:\n");
        print_node(a);
        print_node(best);
      }
      // Each change takes a curve off best's list, so entry 0 is a new curve every time until the
      // list is empty. Then best can be deleted.
      while (best->in_curves != NULL && best->in_curves[0] != NULL)
        change_node_of_curve(best->in_curves[0], NEGATIVE_ORIENTATION, a);
      while (best->out_curves != NULL && best->out_curves[0] != NULL)
        change_node_of_curve(best->out_curves[0], POSITIVE_ORIENTATION, a);
      (void)delete_node(best);
      // Without its cut flags a is not picked again. The walk restarts because the node list has
      // changed.
      clear_cut_flags(a);
      again = true;
      break;
    }
  }
  return YES;
}

// Puts the node of every closed curve at the start of a randomly drawn bond other than the first.
void move_closed_nodes_at_random(INTERFACE* intfc) {
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    if ((*c)->start != (*c)->end || (*c)->num_points < 3) continue;  // one bond: nothing else to draw
    BOND* b = NULL;
    // The draw is repeated while it gives the first bond, whose start is the present node, since
    // choosing it would move nothing. After 1000 failed draws the second bond is used; with at
    // least 3 points it exists.
    for (int draw = 0; draw < 1000 && (b == NULL || b == (*c)->first); ++draw) b = random_bond_on_curve(*c);
    if (b == NULL || b == (*c)->first) b = (*c)->first->next;
    (void)move_closed_loop_node(*c, b);
  }
}

// Joins the two curves through every plain node between two curves with the same components.
void join_through_plain_nodes(INTERFACE* intfc) {
  bool again = true;
  while (again) {
    again = false;
    for (NODE** n = intfc->nodes; n && *n; ++n) {
      NODE* node = *n;
      // Only a node with no boundary bits at all and exactly one curve on each side qualifies. A
      // loop on a single node is left alone, as are two curves with different components. After a
      // join the walk restarts; a failed join just moves on to the next node.
      if (Boundary(node) != 0 || size_of_pointers(node->in_curves) != 1 ||
          size_of_pointers(node->out_curves) != 1)
        continue;
      CURVE *in = node->in_curves[0], *out = node->out_curves[0];
      if (in == out || !same_comps(in, out)) continue;
      InterpolationOn on(intfc);
      if (join_curves(in, out, negative_component(in->hs), positive_component(in->hs), NULL) == NULL)
        continue;
      (void)delete_node(node);
      again = true;
      break;
    }
  }
}

}  // namespace

// The record is linked in right after prev; with prev NULL it stays unlinked and the caller must
// hook it in. Its partner fields start out empty. cr1 is the point where the curve's end bond
// crosses the cut line, or the node's own position if it is a clip node.
OVERLAP* new_overlap(OVERLAP* prev, CURVE* c, int orient, int dir) {
  OVERLAP* ol = (OVERLAP*)store(sizeof(OVERLAP));
  std::memset(ol, 0, sizeof(OVERLAP));
  ol->number = ++overlap_cnt;
  ol->prev = prev;
  if (prev != NULL) {
    ol->next = prev->next;
    if (prev->next != NULL) prev->next->prev = ol;
    prev->next = ol;
  }
  ol->c1 = c;
  ol->or1 = orient;
  ol->or2 = ORIENTATION_NOT_SET;
  ol->n1 = (orient == POSITIVE_ORIENTATION) ? c->start : c->end;
  ol->b1 = (orient == POSITIVE_ORIENTATION) ? c->first : c->last;
  // An infinite distance lets the first admissible candidate win the comparison in overlap_list.
  ol->dist = HUGE_VAL;
  if (has_flag(ol->n1, CLIP_NODE_FLAG)) {
    ol->cr1 = ol->n1->posn;
  } else {
    const RECT_GRID* gr = computational_grid(c->interface);
    const double a = Coords(ol->b1->start)[dir], b = Coords(ol->b1->end)[dir];
    // The lower bound is taken if the bond spans it, otherwise the upper one. With L = 0 and a
    // bond from (-0.2, 2) to (0.6, 4) in direction 0, t is 0.2 / 0.8 = 0.25 and the crossing is
    // (0, 2.5).
    const double bound =
        (std::fmin(a, b) <= gr->L[dir] && gr->L[dir] <= std::fmax(a, b)) ? gr->L[dir] : gr->U[dir];
    // A bond parallel to the cut line would divide by zero, so its midpoint is used. The clamp on
    // the next line keeps the point on the bond even if the bond does not reach the bound.
    double t = (a == b) ? 0.5 : (bound - a) / (b - a);
    t = std::fmin(1.0, std::fmax(0.0, t));
    double crds[MAXD] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 2; ++k) crds[k] = (1.0 - t) * Coords(ol->b1->start)[k] + t * Coords(ol->b1->end)[k];
    // Interpolation may round, so the bound is written in exactly; same_cut_coordinate compares
    // these values with ==.
    crds[dir] = bound;
    ol->cr1 = Point(crds);
  }
  if (debugging("fscatter")) {
    (void)printf("New overlap\n");
    print_overlap(ol);
  }
  return ol;
}

void print_overlap(OVERLAP* ol) {
  if (ol == NULL) return;
  INTERFACE* intfc = ol->c1 != NULL ? ol->c1->interface : NULL;
  (void)printf("OVERLAP %d, prev %p, next %p, match %d\n", ol->number, (void*)ol->prev, (void*)ol->next,
               ol->match != NULL ? ol->match->number : -1);
  auto print_bond_line = [&](const char* label, BOND* b) {
    (void)printf("%s %llu", label, b != NULL && intfc != NULL ? bond_number(b, intfc) : 0ULL);
    if (b != NULL)
      (void)printf(" (%g %g) -> (%g %g)", Coords(b->start)[0], Coords(b->start)[1], Coords(b->end)[0],
                   Coords(b->end)[1]);
    (void)printf("\n");
  };
  print_bond_line("\tBonds b1", ol->b1);
  print_bond_line("\t      b2", ol->b2);
  (void)printf("\tCurves c1 %llu c2 %llu\n", curve_number(ol->c1), curve_number(ol->c2));
  (void)printf("\tNodes  n1 %llu n2 %llu\n", node_number(ol->n1), node_number(ol->n2));
  (void)printf("\tcr1   (%g %g)\n", Coords(ol->cr1)[0], Coords(ol->cr1)[1]);
  // cr2 is still empty when new_overlap prints a fresh record, before a partner has been chosen.
  if (ol->cr2 != NULL)
    (void)printf("\tcr2   (%g %g)\n", Coords(ol->cr2)[0], Coords(ol->cr2)[1]);
  else
    (void)printf("\tcr2   NULL\n");
  (void)printf("\tOrientations or1 = %d or2 = %d\n", ol->or1, ol->or2);
  (void)printf("\tdist %g\n\n", ol->dist);
}

// Makes a record for each curve end at a cut node of this direction, proposes nearest partners,
// settles the pairs and reduces them to one record per joint. Redundant strip curves, fold-backs
// and component numbers are then put in order, so that merge_interface only has to walk the list.
// On NO the interface may already have been changed.
int overlap_list(Front* front, OVERLAP** list, int dir) {
  INTERFACE* intfc = front->interf;
  debug_print("fscatter", "Entered overlap_list()\n");
  trace_points("overlap_list", 0, intfc);
  // A dummy head on the stack spares the loop a special case for the first record. The real first
  // record must drop its link back to it, or remove_overlap would take the dummy for a
  // predecessor.
  OVERLAP head{};
  OVERLAP* tail = &head;
  for (NODE** n = intfc->nodes; n && *n; ++n) {
    if (!is_cut_node(*n) || !belongs_to_dir(*n, dir)) {
      debug_print("fscatter", "Node skipped\n");
      continue;
    }
    for (CURVE** c = (*n)->in_curves; c && *c; ++c) tail = new_overlap(tail, *c, NEGATIVE_ORIENTATION, dir);
    for (CURVE** c = (*n)->out_curves; c && *c; ++c) tail = new_overlap(tail, *c, POSITIVE_ORIENTATION, dir);
  }
  *list = head.next;
  if (*list != NULL) (*list)->prev = NULL;
  trace_points("overlap_list", 1, intfc);

  // Each record looks for its own partner, so the choice may be one-sided. A candidate needs the
  // opposite orientation, the other origin (own interface or strip), the same cut coordinate and a
  // permitted correspondence. The nearest wins, and at equal distance the first one found stays.
  for (OVERLAP* d = *list; d != NULL; d = d->next) {
    for (OVERLAP* q = *list; q != NULL; q = q->next) {
      if (q == d) continue;
      const bool local_d = has_flag(d->n1, LOCAL_NODE_FLAG), local_q = has_flag(q->n1, LOCAL_NODE_FLAG);
      if (d->or1 == q->or1) {
        debug_print("fscatter", "orientations or1 agree, no match\n");
      } else if (local_d && local_q) {
        debug_print("fscatter", "both n1's are local, no match\n");
      } else if (!local_d && !local_q) {
        debug_print("fscatter", "both n1's are not local, no match\n");
      } else if (!same_cut_coordinate(d, q, dir)) {
        debug_print("fscatter", "fabs(Coords(ol1->cr1)[dir] - Coords(ol2->cr1)[dir]) = %g > 0.0 no match\n",
                    std::fabs(Coords(d->cr1)[dir] - Coords(q->cr1)[dir]));
      } else if (!correspondence_ok(front, d->c1, q->c1)) {
        debug_print("fscatter", "correspondence is not possible, no match\n");
      } else {
        const double dist = cr1_distance(d, q);
        debug_print("fscatter", "node %llu and node %llu, dist = %g\n", node_number(d->n1),
                    node_number(q->n1), dist);
        if (dist < d->dist) {
          d->dist = dist;
          take_candidate(d, q);
        }
      }
    }
  }
  trace_points("overlap_list", 2, intfc);

  std::unordered_set<OVERLAP*> paired;
  if (!settle_overlaps(front, list, dir, paired)) {
    screen("WARNING in overlap_list(), match_overlaps() failed\n");
    return NO;
  }
  trace_points("overlap_list", 3, intfc);

  OVERLAP* next = NULL;
  // Each settled pair is in the list twice, once from either side. Keeping only the record whose
  // c1 ends at the joint leaves one per joint, with c2 starting there, as merge_overlapping_bonds
  // expects.
  for (OVERLAP* ol = *list; ol != NULL; ol = next) {
    next = ol->next;
    if (ol->or1 == NEGATIVE_ORIENTATION)
      ol->match = ol;
    else
      remove_overlap(list, ol);
  }
  trace_points("overlap_list", 4, intfc);

  if (!delete_redundant_overlaps(intfc, list, dir)) {
    screen("WARNING in overlap_list(), delete_redundant_overlaps() failed.\n");
    return NO;
  }
  trace_points("overlap_list", 5, intfc);

  reset_fold_backs(*list);
  trace_points("overlap_list", 6, intfc);

  // A node used by several records is retyped to ERROR, so the merge treats it as a bare cut end
  // and not as a node to be preserved.
  for (NODE** n = intfc->nodes; n && *n; ++n) {
    int uses = 0;
    for (OVERLAP* ol = *list; ol != NULL; ol = ol->next) uses += (ol->n1 == *n || ol->n2 == *n) ? 1 : 0;
    if (uses > 1 && node_type(*n) != ERROR) node_type(*n) = ERROR;
  }

  // Where two loose ends meet, own and strip curves may number the same region differently. The
  // components of c1 replace those of c2 before the join. Records with a node of several curves
  // are skipped.
  for (OVERLAP* ol = *list; ol != NULL; ol = ol->next) {
    if (curves_at(ol->n1) > 1 || curves_at(ol->n2) > 1) continue;
    replace_component(intfc, negative_component(ol->c2->hs), negative_component(ol->c1->hs));
    replace_component(intfc, positive_component(ol->c2->hs), positive_component(ol->c1->hs));
  }
  trace_points("overlap_list", 7, intfc);
  if (debugging("fscatter")) {
    (void)printf("OVERLAP LIST\n");
    for (OVERLAP* ol = *list; ol != NULL; ol = ol->next) print_overlap(ol);
  }
  debug_print("fscatter", "Left overlap_list()\n");
  return YES;
}

int merge_interface(Front* front, int dir) {
  INTERFACE* intfc = front->interf;
  if (intfc->curves == NULL) return YES;
  debug_print("fscatter", "Entered merge_interface()\n");
  OVERLAP* list = NULL;
  if (!overlap_list(front, &list, dir)) {
    screen("WARNING in merge_interface(), overlap_list() failed\n");
    return NO;
  }
  // The records are merged in list order, and each merge updates the curve names in those still to
  // come, so the whole list is passed along.
  for (OVERLAP* ol = list; ol != NULL; ol = ol->next) {
    if (!merge_overlapping_bonds(front, ol, list)) {
      screen("WARNING in merge_interface(), merge_overlapping_bonds() failed\n");
      return NO;
    }
  }
  if (!merge_double_physical_cut_nodes(intfc, dir)) return NO;
  // A clip node exactly on the lower or upper y side is a corner that the y exchange must handle
  // as well. Without its x flag, belongs_to_dir assigns it to direction 1.
  if (dir == 0) {
    const RECT_GRID* gr = computational_grid(intfc);
    for (NODE** n = intfc->nodes; n && *n; ++n) {
      const double y = Coords((*n)->posn)[1];
      if (has_flag(*n, X_CUT_NODE_FLAG) && has_flag(*n, CLIP_NODE_FLAG) && (y == gr->L[1] || y == gr->U[1]))
        Boundary(*n) &= ~X_CUT_NODE_FLAG;
    }
  }
  move_closed_nodes_at_random(intfc);
  join_through_plain_nodes(intfc);
  if (debugging("fscatter")) {
    (void)printf("Interface at end merge_interface()\n");
    print_interface(intfc);
  }
  debug_print("fscatter", "Left merge_interface()\n");
  return YES;
}

// The exchange tables outlive a single interface, so a test with other boundary types or widths
// must call this first. Restarting the serial numbers makes the printed records of a run
// repeatable.
void reset_scatter2d_for_tests() {
  tables = ExchangeTables();
  overlap_cnt = 0;
}
