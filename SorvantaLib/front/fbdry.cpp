// Physical curves pushed through the boundary of the computational region: the untangling of their
// crosses with boundary curves (split at the cross, states handed to the boundary pieces, the exterior
// piece deleted), the mapping of a physical curve's states onto boundary curves, a boundary condition
// on a vector at a physical curve, and a physical curve leaving along the boundary in a Riemann problem.
#include <cmath>
#include <utility>
#include <vector>

#include "front.h"

namespace {

// Work records kept for the run, remade for larger states and released by the front reset.
ScratchPoint map_scratch;
// Receives the propagated node in curve_exits_parallel_to_bdry(). It is kept apart from
// map_scratch, which the state mapping called by that same function overwrites.
ScratchPoint parallel_pnew;

// Relies on the ordering of the wave types: everything from FIRST_PHYSICS_WAVE_TYPE upward counts
// as physical, everything below it as some kind of boundary.
bool is_physical(CURVE* c) {
  return wave_type(c->hs) >= FIRST_PHYSICS_WAVE_TYPE;
}

bool is_passive(CURVE* c) {
  return wave_type(c->hs) == PASSIVE_BOUNDARY;
}

// Puts the physical curve of a cross into c1/b1 and the boundary curve into c2/b2.
void physical_first(CROSS* cr) {
  // Meant for a cross that joins_the_two_kinds() accepts; with two boundary curves it would swap
  // them to no purpose. The bonds are swapped along with the curves so that b1 still lies on c1.
  if (is_physical(cr->c1)) return;
  std::swap(cr->c1, cr->c2);
  std::swap(cr->b1, cr->b2);
}

// True when exactly one of the two curves is physical; two physical curves or two boundary curves
// give false.
bool joins_the_two_kinds(CROSS* cr) {
  return is_physical(cr->c1) != is_physical(cr->c2);
}

// Any value other than NEGATIVE_SIDE is read as the positive side, so left goes with negative and
// right with positive throughout these routines.
Locstate side_state(POINT* p, int side) {
  return (side == NEGATIVE_SIDE) ? left_state(p) : right_state(p);
}

Locstate side_state_at_node(CURVE* c, int orient, int side) {
  return (side == NEGATIVE_SIDE) ? Left_state_at_node(c, orient) : Right_state_at_node(c, orient);
}

// The node from which a walk along c in direction `orient` sets out; far_node() gives the one
// where that walk arrives.
NODE* node_at(CURVE* c, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? c->start : c->end;
}

NODE* far_node(CURVE* c, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? c->end : c->start;
}

// The state of c on `side` at the point of c nearest to x, interpolated along the nearest bond (node-end
// states at c's ends).
void state_nearest_on_curve(CURVE* c, int side, COMPONENT comp, const double* x, Locstate ans) {
  double crds[MAXD] = {x[0], x[1], 0}, near[MAXD], t = 0.0;
  HYPER_SURF_ELEMENT* hse = NULL;
  HYPER_SURF* hs = NULL;
  // A search that succeeds without delivering a bond counts as a failure too, because the
  // interpolation below has to have a bond to work on.
  if (!long_nearest_interface_point(crds, comp, c->interface, NO, Hyper_surf(c), near, &t, &hse, &hs) ||
      hse == NULL) {
    screen("ERROR in map_phys_cur_states_to_bdry_cur(), long_nearest_interface_point() failed\n");
    clean_up(ERROR);
  }
  // The NULL in place of the other side's state makes states_at_bond_fraction() skip that side, so
  // `ans` receives exactly one state.
  if (side == NEGATIVE_SIDE)
    states_at_bond_fraction(c, Bond_of_hse(hse), t, ans, NULL);
  else
    states_at_bond_fraction(c, Bond_of_hse(hse), t, NULL, ans);
}

void print_cross_list_titled(const char* title, CROSS* cross) {
  printf("%s\n", title);
  print_cross_list(cross);
}

// ERROR is a regular third value here: classify_bdry_crosses() stores it for a cross that does not
// join a physical curve with a boundary curve.
const char* irregular_name(int value) {
  return (value == YES) ? "YES" : (value == NO) ? "NO" : "ERROR";
}

// Removes from the list every cross for which `drop` holds, moving the head on when it goes; returns
// the number of crosses left.
template <class Drop>
int remove_crosses(CROSS** cross, Drop drop) {
  int left = 0;
  for (CROSS* cr = *cross; cr != NULL;) {
    // The successor is fetched before the record can be unlinked, so the walk does not depend on
    // what the deletion does to cr.
    CROSS* next = cr->next;
    if (drop(cr)) {
      // The caller's head must move before the record goes. With A, B, C and a test that drops A
      // and C, the head moves to B and 1 is returned; when every cross is dropped the head ends as
      // NULL.
      if (cr == *cross) *cross = next;
      delete_from_cross_list(cr);
    } else {
      ++left;
    }
    cr = next;
  }
  return left;
}

// Looks strictly behind `cross`, so an earlier cross and `cross` itself both give false.
bool follows(CROSS* cross, CROSS* other) {
  for (CROSS* cr = cross->next; cr != NULL; cr = cr->next)
    if (cr == other) return true;
  return false;
}

// Works for a cross that is already unlinked, since the walk needs nothing but its kept next link.
// It matches c on either place whatever the kinds of curves, unlike is_c_in_another_bdry_cr(),
// which wants a physical-boundary pair.
bool curve_in_later_cross(CROSS* cross, CURVE* c) {
  for (CROSS* cr = cross->next; cr != NULL; cr = cr->next)
    if (cr->c1 == c || cr->c2 == c) return true;
  return false;
}

// The boundary piece that closes the exterior loop with cexterior; NO when none does.
int exterior_loop_piece(CURVE* cexterior, int cphys_orient, CURVE** bdrycurves, CURVE** newbdry,
                        int* newbdry_orient) {
  NODE* E = far_node(cexterior, cphys_orient);
  NODE* H = bdrycurves[0]->start;
  NODE* I = bdrycurves[1]->end;
  // A direct match decides only when E equals exactly one of the two ends. If both coincide with
  // E, or neither does, the choice is left to the generalized curves below.
  if (E != H || E != I) {
    if (E == H) {
      *newbdry = bdrycurves[0];
      *newbdry_orient = NEGATIVE_ORIENTATION;
      return YES;
    }
    if (E == I) {
      *newbdry = bdrycurves[1];
      *newbdry_orient = POSITIVE_ORIENTATION;
      return YES;
    }
  }
  // Follows each piece through the curves that continue it and compares E with the last node
  // reached, which covers a boundary made of several curves in a row.
  H = opp_node_of_gen_curve(bdrycurves[0], NEGATIVE_ORIENTATION);
  I = opp_node_of_gen_curve(bdrycurves[1], POSITIVE_ORIENTATION);
  bool by_h = (E == H), by_i = (E == I);
  // Both ways round the boundary lead to E, so the smaller enclosed area wins, and a tie goes to
  // piece 0. With a0 = 0.2 and a1 = 1.5, piece 0 is taken with negative orientation.
  if (by_h && by_i) {
    double a0 = f_area_of_loop(cexterior, cphys_orient, bdrycurves[0]);
    double a1 = f_area_of_loop(cexterior, cphys_orient, bdrycurves[1]);
    by_h = a0 <= a1;
    by_i = !by_h;
  }
  if (by_h) {
    *newbdry = bdrycurves[0];
    *newbdry_orient = NEGATIVE_ORIENTATION;
    return YES;
  }
  if (by_i) {
    *newbdry = bdrycurves[1];
    *newbdry_orient = POSITIVE_ORIENTATION;
    return YES;
  }
  screen("WARNING in assign_states_of_boundary_cross(), ");
  screen("unable to find boundary-physical curve loop \n");
  return NO;
}

// States of the boundary pieces after a split at a boundary cross.
int assign_states_of_boundary_cross(CROSS* cross, Front* front, int cphys_orient, int cb_to_cp_dir,
                                    CURVE* cexterior, CURVE* cinterior, CURVE** bdrycurves, int side,
                                    NODE* node, int is_irregular, RPROBLEM* rp) {
  debug_print("assign_states", "Entered assign_states_of_boundary_cross()\n");
  // The interior piece meets the cross node with the opposite orientation to the exterior one.
  // With cphys_orient positive the exterior piece starts at the node and the interior piece ends
  // there, so its end states are read.
  int int_orient = opposite_orient(cphys_orient);
  Locstate sl = Left_state_at_node(cinterior, int_orient);
  Locstate sr = Right_state_at_node(cinterior, int_orient);
  if (debugging("assign_states")) {
    printf("cb_to_cp_dir = %s\n", angle_direction_name(cb_to_cp_dir));
    printf("cbdry_side = %s\n", (side == NEGATIVE_SIDE) ? "NEGATIVE_SIDE" : "POSITIVE_SIDE");
    printf("cphys_orient = %s\n", orientation_name(cphys_orient));
    printf("cext %llu  cint %llu\n", curve_number(cexterior), curve_number(cinterior));
  }
  // The interior curve separates the two boundary pieces, so one gets its left state and the other
  // its right state. For COUNTER_CLOCK piece 0 takes the left and piece 1 the right; for CLOCKWISE
  // it is the reverse. Piece 0 is addressed by its end and piece 1 by its start, as these lie at
  // the cross.
  map_states_at_node((cb_to_cp_dir == COUNTER_CLOCK) ? sl : sr, bdrycurves[0], NEGATIVE_ORIENTATION, side,
                     front);
  map_states_at_node((cb_to_cp_dir == COUNTER_CLOCK) ? sr : sl, bdrycurves[1], POSITIVE_ORIENTATION, side,
                     front);
  // The exterior curve still has a cross ahead of it and will be cut again, so its far end is not
  // settled yet. Only the node states are set now, and the mapping along the boundary is left out.
  if (curve_in_later_cross(cross, cexterior)) {
    debug_print("assign_states", "cexterior is in cross list\n");
    debug_print("assign_states", "Left assign_states_of_boundary_cross()\n");
    return YES;
  }
  // In a Riemann problem no states are carried along the boundary. Pieces that are null curves for
  // rp lose their interior points, unless a later cross still refers to them, and the node is
  // marked as having its states.
  if (rp != NULL) {
    debug_print("assign_states", "Rproblem untangle\n");
    for (int i = 0; i < 2; ++i)
      if (!curve_in_later_cross(cross, bdrycurves[i]) && is_null_curve(bdrycurves[i], rp))
        delete_interior_points_of_curve(front, bdrycurves[i]);
    Rp_node* rpn = NULL;
    // The split must have left its node known to rp; if the lookup fails the run is ended instead
    // of going on without the mark.
    if (!rp_node_with_node(&rpn, rp, node) || rpn == NULL) {
      screen("ERROR in assign_states_of_boundary_cross() rp_node_with_node failed\n");
      clean_up(ERROR);
    }
    rpn->states_assigned_at_node = YES;
    debug_print("assign_states", "Left assign_states_of_boundary_cross()\n");
    return YES;
  }
  CURVE* newbdry = NULL;
  int newbdry_orient = ORIENTATION_NOT_SET;
  if (!exterior_loop_piece(cexterior, cphys_orient, bdrycurves, &newbdry, &newbdry_orient)) {
    screen("WARNING in split_curves_at_bdry_cross(), assign_states_of_bdry_cross() returns NO\n");
    return NO;
  }
  // Must agree with the node assignment above: the piece that took the right state of the physical
  // curve borders its positive side. That is piece 1 for COUNTER_CLOCK and piece 0 for CLOCKWISE;
  // the other two combinations give the negative side.
  int cphys_side = ((newbdry == bdrycurves[1] && cb_to_cp_dir == COUNTER_CLOCK) ||
                    (newbdry == bdrycurves[0] && cb_to_cp_dir == CLOCKWISE))
                       ? POSITIVE_SIDE
                       : NEGATIVE_SIDE;
  // The cross node already has its states from map_states_at_node(), hence the NO. The far node is
  // set here only for an irregular cross, one without a companion.
  map_phys_cur_states_to_bdry_cur(cexterior, cphys_orient, cphys_side, newbdry, newbdry_orient, side, NO,
                                  is_irregular, front->interf, front);
  debug_print("assign_states", "Left assign_states_of_boundary_cross()\n");
  return YES;
}

// The curve beyond a CLOSED_NODE at the far end of a physical piece (its start when `at_start`), or NULL.
CURVE* beyond_closed_node(CURVE* piece, bool at_start) {
  // A curve that runs into the piece's start is among the node's in_curves, and one that carries
  // on from its end is among the out_curves. Just the first entry is looked at, and a piece that
  // closes on itself gives NULL.
  NODE* n = at_start ? piece->start : piece->end;
  if (node_type(n) != CLOSED_NODE) return NULL;
  CURVE** others = at_start ? n->in_curves : n->out_curves;
  return (others != NULL && others[0] != NULL && others[0] != piece) ? others[0] : NULL;
}

// Joins c1 with c2 over their CLOSED_NODE n (states interpolated on insertion), deletes n when that
// leaves it bare and keeps the cross list up to date.
CURVE* join_over_closed_node(CURVE* c1, CURVE* c2, NODE* n, CROSS* cross) {
  INTERFACE* intfc = c1->interface;
  // The interpolation flag belongs to the whole interface, so it is saved, forced on for this one
  // join and put back before the result is tested; a failed join therefore leaves it unchanged
  // too.
  int interpolate = interpolate_intfc_states(intfc);
  interpolate_intfc_states(intfc) = YES;
  // c1 must end at n and c2 must start there. The joined curve takes both components from c1, so
  // the two pieces have to agree on them.
  CURVE* joined = join_curves(c1, c2, negative_component(c1->hs), positive_component(c1->hs), NULL);
  interpolate_intfc_states(intfc) = interpolate;
  if (joined == NULL) return NULL;
  rcl_after_join(cross, joined, c1, c2);
  // Looks at the node after the join, since curves other than the two joined may still be attached
  // to it.
  if (size_of_pointers(n->in_curves) + size_of_pointers(n->out_curves) == 0) delete_node(n);
  return joined;
}

}  // namespace

// Weights the bond's start by 1 - t and its end by t: t = 0.25 takes three quarters of the start
// state and one quarter of the end state. Either output may be NULL when that side is not wanted.
void states_at_bond_fraction(CURVE* c, BOND* b, double t, Locstate left, Locstate right) {
  HYPER_SURF_ELEMENT* hse = Hyper_surf_element_of_bond(b);
  Locstate s0[2], s1[2];
  slsr2d(b->start, hse, Hyper_surf(c), &s0[0], &s0[1]);
  slsr2d(b->end, hse, Hyper_surf(c), &s1[0], &s1[1]);
  Locstate ans[2] = {left, right};
  for (int k = 0; k < 2; ++k)
    if (ans[k] != NULL)
      bi_interpolate_intfc_states(c->interface, 1.0 - t, t, Coords(b->start), s0[k], Coords(b->end), s1[k],
                                  ans[k]);
}

// Fills one entry per cross in list order, so is_irregular must be as long as the list, and the
// list may be reordered on the way. NO stands for a cross with a companion, YES for one without
// and ERROR for one that is not physical against boundary.
void classify_bdry_crosses(CROSS* cross, int* is_irregular) {
  int i = 0;
  for (CROSS* cr = cross; cr != NULL; cr = cr->next, ++i) {
    if (!joins_the_two_kinds(cr)) {
      is_irregular[i] = ERROR;
      continue;
    }
    physical_first(cr);
    CROSS* companion = NULL;
    int o1, o2, o3, o4;
    if (find_companion_cross(cr, &companion, &o1, &o2, &o3, &o4) && companion != NULL) {
      // Moving a companion that lies before cr would shift positions that already have their
      // entries, so the order is left alone in that case.
      if (!follows(cr, companion)) {
        // An earlier companion has been classified with its own pair already.
        is_irregular[i] = NO;
        continue;
      }
      // Brings the companion directly behind cr so that the pair fills neighbouring entries. If A
      // has companion C in A, B, C, D, the list becomes A, C, B, D and entries 0 and 1 are both
      // NO.
      if (cr->next != companion) {
        delete_from_cross_list(companion);
        insert_in_cross_list(cr, companion);
      }
      is_irregular[i] = NO;
      is_irregular[i + 1] = NO;
      // Steps onto the companion, whose entry has just been written; the loop's own step then
      // moves past it, and i is advanced to match.
      cr = cr->next;
      ++i;
    } else {
      // This YES later makes the state mapping include the far boundary node and lets
      // modify_exterior_curve() remove the node at the far end of the exterior curve.
      is_irregular[i] = YES;
    }
  }
}

// Works out the geometry of one cross before it is split. The outputs are written only when YES is
// returned; a refused cross leaves them untouched. On success the cross is also reordered with its
// physical curve first.
int is_bdry_interior_cross(Front*, CROSS* cross, int* cphys_orient, int* cb_to_cp_dir, COMPONENT* l_comp,
                           COMPONENT* r_comp) {
  if (cross == NULL) {
    debug_print("is_bdry_interior", "cross == NULL\n");
    return NO;
  }
  if (!joins_the_two_kinds(cross)) {
    debug_print("is_bdry_interior", "interior_curve_crosses_boundary returns NO\n");
    return NO;
  }
  debug_print("is_bdry_interior", "Bdry interior cross found\n");
  physical_first(cross);
  double v = 0.0;
  // The sign tells which way the physical bond turns from the boundary bond. A boundary bond along
  // (1,0) and a physical bond along (0,1) give v = 1, COUNTER_CLOCK; zero falls under CLOCKWISE.
  vector_product_on_bonds(cross->b2, cross->b1, 2, &v);
  *cb_to_cp_dir = (v > 0.0) ? COUNTER_CLOCK : CLOCKWISE;
  // Positive orientation means that the physical curve runs outward, so its exterior part begins
  // at the cross. In the example of a boundary going right and a curve going up, a physical region
  // below is the positive side, and the curve does leave through the boundary.
  int side = physical_side_of_bdry_curve(cross->c2);
  *cphys_orient = ((*cb_to_cp_dir == CLOCKWISE && side == NEGATIVE_SIDE) ||
                   (*cb_to_cp_dir == COUNTER_CLOCK && side == POSITIVE_SIDE))
                      ? POSITIVE_ORIENTATION
                      : NEGATIVE_ORIENTATION;
  COMPONENT* physical_pair;
  // The side away from the physical region keeps its component on both boundary pieces; only the
  // physical side differs from piece to piece, and physical_pair points at the array for that
  // side.
  if (side == NEGATIVE_SIDE) {
    r_comp[0] = r_comp[1] = positive_component(cross->c2->hs);
    physical_pair = l_comp;
  } else {
    l_comp[0] = l_comp[1] = negative_component(cross->c2->hs);
    physical_pair = r_comp;
  }
  // Piece 0 lies before the cross along the boundary. With v > 0 that stretch is to the left of
  // the physical curve and takes its negative component, while piece 1 takes the positive one;
  // otherwise they change places.
  physical_pair[0] = (v > 0.0) ? negative_component(cross->c1->hs) : positive_component(cross->c1->hs);
  physical_pair[1] = (v > 0.0) ? positive_component(cross->c1->hs) : negative_component(cross->c1->hs);
  return YES;
}

// Splits both curves at the cross, sets up the new node and hands states to the boundary pieces,
// then names the physical pieces exterior and interior. NO can come back after the interface has
// been changed, so the caller cannot simply carry on with the same cross.
int split_curves_at_bdry_cross(CROSS* cross, Front* front, int cphys_orient, int cb_to_cp_dir,
                               CURVE** cexterior, CURVE** cinterior, CURVE** bdrycurves, COMPONENT* l_comp,
                               COMPONENT* r_comp, int is_irregular, RPROBLEM* rp) {
  const bool debug = debugging("f_boundary_untangle");
  if (debug) {
    printf("Before split\n");
    printf("Physical curve %llu\n", curve_number(cross->c1));
    printf("Boundary curve %llu\n", curve_number(cross->c2));
  }
  CURVE* cbdry = cross->c2;
  // The side, wave type and boundary state index are read before the split, because afterwards the
  // boundary curve is represented by its two pieces.
  int side = physical_side_of_bdry_curve(cbdry);
  int bdry_wave = wave_type(cbdry->hs);
  int bstate = bstate_index(cbdry->hs);
  NODE* node = NULL;
  CURVE* physcurves[2] = {NULL, NULL};
  split_curves_at_cross(cross, front, &node, physcurves, NULL, NULL, 0.0, bdrycurves, l_comp, r_comp, rp);
  if (node == NULL || physcurves[0] == NULL || physcurves[1] == NULL || bdrycurves[0] == NULL ||
      bdrycurves[1] == NULL)
    return NO;
  if (debug) {
    printf("Curves from phys split:\n");
    print_curve(physcurves[0]);
    print_curve(physcurves[1]);
    printf("Curves from bdry split:\n");
    print_curve(bdrycurves[0]);
    print_curve(bdrycurves[1]);
  }
  // The type of the new node follows from the kind of boundary that was crossed; a boundary kind
  // without a matching node type makes the split fail.
  int ntype = bdry_node_type(bdry_wave);
  if (ntype == UNKNOWN_HSBDRY_TYPE) {
    screen("WARNING in split_curves_at_bdry_cross(), can't set boundary node type\n");
    return NO;
  }
  node_type(node) = ntype;
  // A node on the edge of the rectangle is put exactly on it, as the computed crossing point may
  // miss it by rounding.
  if (is_bdry(node) && front->rect_grid != NULL)
    nearest_boundary_point(Coords(node->posn), Coords(node->posn), front->rect_grid);
  if (front->bdry_cross_states != NULL) {
    front->bdry_cross_states(cross, physcurves, bdrycurves, front);
    debug_print("f_boundary_untangle", "After start/end status\n");
  }
  // Comes after the hook, so both pieces end up with the original curve's index whatever the hook
  // did to it.
  bstate_index(bdrycurves[0]->hs) = bstate_index(bdrycurves[1]->hs) = bstate;
  *cexterior = (cphys_orient == POSITIVE_ORIENTATION) ? physcurves[1] : physcurves[0];
  *cinterior = (cphys_orient == POSITIVE_ORIENTATION) ? physcurves[0] : physcurves[1];
  // Has to precede the joins below, while the interior and exterior pieces are still separate
  // curves with their own states at the new node. Nothing is assigned when the front carries no
  // states.
  if (front->sizest > 0 &&
      !assign_states_of_boundary_cross(cross, front, cphys_orient, cb_to_cp_dir, *cexterior, *cinterior,
                                       bdrycurves, side, node, is_irregular, rp))
    return NO;
  // A piece ending or beginning at a CLOSED_NODE is joined with the curve beyond it: a closed curve
  // split once becomes one open curve.
  for (int k = 0; k < 2; ++k) {
    const bool at_start = (k == 0);
    // Read from the array on each pass, so the second pass sees a join made by the first. For a
    // closed curve cut once the first pass joins the two pieces and both entries become the same
    // curve, which now begins and ends at the cross node.
    CURVE* piece = physcurves[k];
    CURVE* other = beyond_closed_node(piece, at_start);
    if (other == NULL) continue;
    NODE* n = at_start ? piece->start : piece->end;
    CURVE* joined = at_start ? join_over_closed_node(other, piece, n, cross)
                             : join_over_closed_node(piece, other, n, cross);
    // A failed join is not an error: the two pieces stay as they were.
    if (joined == NULL) continue;
    for (CURVE*& c : physcurves)
      if (c == piece || c == other) c = joined;
  }
  *cexterior = (cphys_orient == POSITIVE_ORIENTATION) ? physcurves[1] : physcurves[0];
  *cinterior = (cphys_orient == POSITIVE_ORIENTATION) ? physcurves[0] : physcurves[1];
  return YES;
}

// Removes the exterior piece, or passes it to the vector-wave handler, and tidies up the node it
// ended at. The cross may already be off the list, but its next link must still lead to the
// crosses not yet treated.
int modify_exterior_curve(CURVE* cinterior, CURVE* cexterior, CURVE** bdrycurves, int cphys_orient,
                          int cb_to_cp_dir, RPROBLEM* rp, CROSS* cross, int is_irregular, Front* front) {
  // Taken first because the exterior curve may be gone by the time the node is examined.
  NODE* far = far_node(cexterior, cphys_orient);
  // An exterior curve that still crosses a boundary further on is kept, since that cross needs it
  // for its own split.
  if (!is_c_in_another_bdry_cr(cross->next, cexterior)) {
    // Plain deletion is enough unless a vector wave meets a Neumann boundary; that one combination
    // goes to fr_vec_bdry_untangle().
    if (wave_type(bdrycurves[0]->hs) != NEUMANN_BOUNDARY ||
        wave_type(cinterior->hs) < FIRST_VECTOR_PHYSICS_WAVE_TYPE) {
      delete_curve(cexterior);
      if (front->after_exterior_curve_deletion != NULL) front->after_exterior_curve_deletion(front);
    } else {
      // Without the handler there is no way to treat this combination, so the run is ended.
      if (front->fr_vec_bdry_untangle == NULL) {
        screen("ERROR in modify_exterior_curve(), reflected wave code needed\n");
        clean_up(ERROR);
      }
      int status = front->fr_vec_bdry_untangle(cinterior, cexterior, bdrycurves, cphys_orient, cb_to_cp_dir,
                                               is_irregular, front);
      if (debugging("f_boundary_untangle"))
        printf("fr_vec_bdry_untangle() returns %s\n", untangle_status_as_string(status));
      // Every status other than success is passed back to the caller, but the warning is kept for
      // ERROR_IN_UNTANGLE.
      if (status != CURVES_UNTANGLED) {
        if (status == ERROR_IN_UNTANGLE)
          screen("WARNING in modify_exterior_curve(), fr_vec_bdry_untangle failed \n");
        return status;
      }
    }
  }
  // Applies only to a cross without a companion. The interface pointer is tested because the steps
  // above may already have taken the node away, and the type limit leaves higher node types alone.
  if (is_irregular == YES && far != NULL && far->interface != NULL && node_type(far) <= MONO_COMP_NODE)
    delete_redundant_node(far, cross, rp, front);
  return CURVES_UNTANGLED;
}

// Drops passive crosses, pairs companions, then splits the remaining physical-boundary crosses one
// at a time and deals with their exterior pieces. *cross is updated for the caller: on success it
// keeps the crosses not handled here whose curves still exist.
int f_boundary_untangle(Front* front, CROSS** cross, RPROBLEM* rp, double, int) {
  if (cross == NULL || *cross == NULL) return CURVES_UNTANGLED;
  debug_print("f_boundary_untangle", "Entered f_boundary_untangle()\n");
  start_clock("f_boundary_untangle");
  const bool debug = debugging("f_boundary_untangle");
  if (debug) {
    print_cross_list_titled("Cross list for f_boundary_untangle()", *cross);
    if (rp != NULL) {
      printf("Old interface\n");
      print_interface(rp->old_intfc);
      printf("New interface\n");
      print_interface(rp->new_intfc);
    }
  }
  // Done before the classification, because is_irregular is indexed by position in the list and
  // its length comes from this count.
  int count = remove_crosses(cross, [](CROSS* cr) { return is_passive(cr->c1) || is_passive(cr->c2); });
  if (count == 0) {
    *cross = NULL;
    stop_clock("f_boundary_untangle");
    return CURVES_UNTANGLED;
  }
  if (debug) print_cross_list_titled("After is_passive_boundary test", *cross);
  // Classification reorders the list without changing its length, so the count taken above still
  // covers every position.
  std::vector<int> is_irregular(count + 1, NO);
  classify_bdry_crosses(*cross, is_irregular.data());
  if (debug) print_cross_list_titled("After classify_boundary_crosses", *cross);

  int j = 0;
  // j rises on skipped crosses as well as on treated ones, so that it stays in step with the
  // positions used by the classification.
  for (CROSS* cr = *cross; cr != NULL; ++j) {
    int cphys_orient, cb_to_cp_dir;
    COMPONENT l_comp[2], r_comp[2];
    if (debug) printf("At head of main for loop\ncr - %p\n", (void*)cr);
    if (!is_bdry_interior_cross(front, cr, &cphys_orient, &cb_to_cp_dir, l_comp, r_comp)) {
      debug_print("f_boundary_untangle", "was NOT bdry_interior_cross\n");
      cr = cr->next;
      continue;
    }
    if (debug) {
      printf("cphys_orient = %s\n", orientation_name(cphys_orient));
      printf("bdrycomp: l0 %d r0 %d ", l_comp[0], r_comp[0]);
      printf("l1 %d r1 %d\n", l_comp[1], r_comp[1]);
      printf("is_irregular_bdry_cross[%d] = %s\n", j, irregular_name(is_irregular[j]));
    }
    // The cross leaves the list but keeps its links, so that the list is still updated through it.
    if (cr == *cross) *cross = cr->next;
    delete_from_cross_list(cr);
    CURVE *cexterior = NULL, *cinterior = NULL, *bdrycurves[2] = {NULL, NULL};
    // On failure the function returns at once: this cross has left the list, while the later ones
    // are still on it, untreated.
    if (!split_curves_at_bdry_cross(cr, front, cphys_orient, cb_to_cp_dir, &cexterior, &cinterior, bdrycurves,
                                    l_comp, r_comp, is_irregular[j], rp)) {
      screen("WARNING in f_boundary_untangle(), split_curves_at_bdry_cross() failed\n");
      stop_clock("f_boundary_untangle");
      return ERROR_IN_UNTANGLE;
    }
    debug_print("f_boundary_untangle", "Start delete exterior curve\n");
    int status = modify_exterior_curve(cinterior, cexterior, bdrycurves, cphys_orient, cb_to_cp_dir, rp, cr,
                                       is_irregular[j], front);
    if (status != CURVES_UNTANGLED) {
      if (debug) printf("modify_exterior_curve returns %s\n", untangle_status_as_string(status));
      if (status == ERROR_IN_UNTANGLE)
        screen("WARNING in f_boundary_untangle(),  modify_exterior_curve() failed \n");
      stop_clock("f_boundary_untangle");
      return status;
    }
    // Read at the end and not saved at the top, so that changes made to the list during the split
    // and the joins are taken into account.
    cr = cr->next;
  }

  if (debug) print_cross_list_titled("Cross list before delete_curve correction", *cross);
  // Deleting exterior curves can leave crosses that name a curve no longer on the interface; they
  // go here, so the caller is not left with them.
  remove_crosses(cross, [debug](CROSS* cr) {
    bool gone = !is_c_on_intfc(cr->c1) || !is_c_on_intfc(cr->c2);
    if (gone && debug) printf("removing cross %p  crx_prev %p\n", (void*)cr, (void*)cr->prev);
    return gone;
  });
  if (debug) {
    print_cross_list_titled("Cross list after delete_curve correction", *cross);
    printf("Interface after f_boundary_untangle()\n");
    print_interface(front->interf);
  }
  stop_clock("f_boundary_untangle");
  debug_print("f_boundary_untangle", "Left f_boundary_untangle()\n");
  return CURVES_UNTANGLED;
}

// Sets both states of c at one of its ends: the physical side receives sphys, and the other side
// copies the state from the neighbouring point of c. Subdomain boundaries are left untouched.
void map_states_at_node(Locstate sphys, CURVE* c, int orient, int phys_side, Front* front) {
  if (wave_type(c->hs) == SUBDOMAIN_BOUNDARY) return;
  debug_print("map_p_sts", "Entered map_states_at_node()\n");
  size_t sizest = front->sizest;
  if (sizest == 0) return;
  int other = (phys_side == NEGATIVE_SIDE) ? POSITIVE_SIDE : NEGATIVE_SIDE;
  Locstate sext;
  // A curve of one bond has no interior point, so the outer state comes from its opposite end.
  // Otherwise it is taken one point further in, which is first->end when the curve leaves the node
  // and last->start when it arrives.
  if (c->first == c->last) {
    sext = side_state_at_node(c, opposite_orient(orient), other);
  } else {
    POINT* next = (orient == POSITIVE_ORIENTATION) ? c->first->end : c->last->start;
    sext = side_state(next, other);
  }
  sv_assign(side_state_at_node(c, orient, phys_side), sphys, sizest);
  sv_assign(side_state_at_node(c, orient, other), sext, sizest);
  debug_print("map_p_sts", "Left map_states_at_node()\n");
}

// Walks cbdry and the curves that continue it, gives their physical side the component found on
// cphys_side of cphys, and copies states from the nearest places on cphys. The two orientations
// must start from corresponding ends. Without states only the components are set.
void map_phys_cur_states_to_bdry_cur(CURVE* cphys, int cphys_orient, int cphys_side, CURVE* cbdry,
                                     int cbdry_orient, int bdry_phys_side, int set_at_node,
                                     int set_at_opp_node, INTERFACE* intfc, Front* front) {
  if (wave_type(cbdry->hs) == SUBDOMAIN_BOUNDARY) return;
  debug_print("map_p_sts", "Entered map_phys_cur_states_to_bdry_cur()\n");
  int n_type = UNKNOWN_HSBDRY_TYPE;
  NODE* next_node = NULL;
  // The nearest-point search covers cphys alone, so a physical curve that continues in another one
  // is refused and the run ended.
  if (next_curve_of_gen_curve(cphys, cphys_orient, &n_type, &next_node) != NULL) {
    screen("ERROR in map_phys_cur_states_to_bdry_cur(), cphys %llu is a generalized curve ",
           curve_number(cphys));
    clean_up(ERROR);
  }
  COMPONENT comp =
      (cphys_side == NEGATIVE_SIDE) ? negative_component(cphys->hs) : positive_component(cphys->hs);
  if (debugging("map_p_sts")) printf("comp %d  cphys_side is %s\n", comp, side_name(cphys_side));
  INTERFACE* sintfc = (intfc != NULL) ? intfc : cphys->interface;
  Locstate s = left_state(scratch_point(&map_scratch, sintfc));
  const bool keep = front->sizest > 0 && s != NULL;

  CURVE* q = cbdry;
  // Bounds the walk: a chain that came back to a curve other than cbdry would otherwise go round
  // for ever.
  int walks = size_of_pointers(cbdry->interface->curves) + 1;
  for (int step = 0; step < walks; ++step) {
    if (bdry_phys_side == NEGATIVE_SIDE)
      negative_component(q->hs) = comp;
    else
      positive_component(q->hs) = comp;
    if (keep) {
      // Interior points in walk order.
      BOND* b = (cbdry_orient == POSITIVE_ORIENTATION) ? q->first : q->last;
      for (; b != NULL; b = (cbdry_orient == POSITIVE_ORIENTATION) ? b->next : b->prev) {
        POINT* p = (cbdry_orient == POSITIVE_ORIENTATION) ? b->end : b->start;
        // Stops at the node at the end of the walk, because node states are set apart by
        // map_states_at_node(). With points p0 to p3 a positive walk treats p1 and p2, a negative
        // one p2 and p1.
        if (p == q->last->end || p == q->first->start) break;
        state_nearest_on_curve(cphys, cphys_side, comp, Coords(p), s);
        sv_assign(side_state(p, bdry_phys_side), s, front->sizest);
      }
    }
    n_type = UNKNOWN_HSBDRY_TYPE;
    CURVE* next = next_curve_of_gen_curve(q, cbdry_orient, &n_type, &next_node);
    // The walk ends where the boundary does not continue, or where it has come full circle to its
    // first curve.
    if (next == NULL || next == cbdry) break;
    if (keep) {
      // A node between two boundary curves has states for each of them, so the same physical state
      // is written to the end of q and to the beginning of next.
      state_nearest_on_curve(cphys, cphys_side, comp, Coords(next_node->posn), s);
      map_states_at_node(s, q, opposite_orient(cbdry_orient), bdry_phys_side, front);
      map_states_at_node(s, next, cbdry_orient, bdry_phys_side, front);
    }
    q = next;
  }
  // The first nodes of the two walks correspond, so the node state of cphys is used directly,
  // without a nearest-point search.
  if (keep && set_at_node) {
    debug_print("map_p_sts", "Setting states at Node\n");
    map_states_at_node(side_state_at_node(cphys, cphys_orient, cphys_side), cbdry, cbdry_orient,
                       bdry_phys_side, front);
  }
  // By now q is the last curve reached, which may not be cbdry, and its far end matches the far
  // end of cphys.
  if (keep && set_at_opp_node) {
    debug_print("map_p_sts", "Setting states at Opp Node\n");
    map_states_at_node(side_state_at_node(cphys, opposite_orient(cphys_orient), cphys_side), q,
                       opposite_orient(cbdry_orient), bdry_phys_side, front);
  }
  debug_print("map_p_sts", "Left map_phys_cur_states_to_bdry_cur()\n");
}

// Starts with `cross` itself, so a caller that wants only later crosses passes cross->next. The
// cross that is found is also reordered, physical curve first.
int is_c_in_another_bdry_cr(CROSS* cross, CURVE* c) {
  for (CROSS* cr = cross; cr != NULL; cr = cr->next)
    if ((cr->c1 == c || cr->c2 == c) && joins_the_two_kinds(cr)) {
      physical_first(cr);
      return YES;
    }
  return NO;
}

void debug_show_boundary_curve_states(const char* message, CURVE* c, int orient) {
  printf("states on boundary curve %llu %s\n", curve_number(c), message);
  int n_type = UNKNOWN_HSBDRY_TYPE;
  NODE* next_node = NULL;
  // The same bound as in the mapping walk, for a chain that does not return to c.
  int walks = size_of_pointers(c->interface->curves) + 1;
  for (CURVE* q = c; q != NULL && walks-- > 0;) {
    show_curve_states(q);
    q = next_curve_of_gen_curve(q, orient, &n_type, &next_node);
    if (q == c) break;
  }
}

namespace {

double l1_distance(const double* a, const double* b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]);
}

// The Neumann curve at a node of c whose angle there differs least from c's; NO when there is none.
int neumann_curve_at_node(NODE* n, CURVE* c, CURVE** cb, BOND** bb, double* t) {
  O_NODE* on = make_onode(n);
  if (on == NULL) return NO;
  int own = -1;
  // Finds c's own entry, whose angle is the reference for the comparison; if c is not listed at
  // the node there is nothing to compare with.
  for (int i = 0; i < on->num_c && own < 0; ++i)
    if (on->nc[i] == c) own = i;
  if (own < 0) return NO;
  // A little more than a full turn, so the first Neumann curve is accepted when the angles lie
  // within one turn.
  double best = 2.1 * 3.14159265358979;
  int found = -1;
  for (int i = 0; i < on->num_c; ++i) {
    if (wave_type(on->nc[i]->hs) != NEUMANN_BOUNDARY) continue;
    double d = std::fabs(on->ang[i] - on->ang[own]);
    if (d < best) {
      best = d;
      found = i;
    }
  }
  // When a curve is found, the bond returned is its end bond at the node, with t = 0 if the curve
  // starts there and t = 1 if it ends there.
  if (found < 0) return NO;
  *cb = on->nc[found];
  *bb = (on->orient[found] == POSITIVE_ORIENTATION) ? (*cb)->first : (*cb)->last;
  *t = (on->orient[found] == POSITIVE_ORIENTATION) ? 0.0 : 1.0;
  if (debugging("fibc")) {
    printf("nlblc id bc as %llu  t %g bbdry - ", curve_number(*cb), *t);
    print_bond(*bb);
  }
  return YES;
}

// The Neumann curve on the rectangle's side nearest to p that lies closest to p, with the nearest bond
// and its parameter; NO when that side has none.
int nearest_boundary_curve(POINT* p, INTERFACE* intfc, CURVE** cb, BOND** bb, double* t) {
  const RECT_GRID* gr = computational_grid(intfc);
  int side = nearest_boundary(Coords(p), gr);
  double least = HUGE_VAL;
  *cb = NULL;
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    // Neumann curves inside the region are passed over; this search is for those on the edge of
    // the rectangle.
    if (wave_type((*c)->hs) != NEUMANN_BOUNDARY || !is_bdry(*c)) continue;
    const double* s = Coords((*c)->start->posn);
    const double* e = Coords((*c)->end->posn);
    // The midpoint between the end nodes decides which side a curve belongs to, as an end at a
    // corner is shared by two sides.
    double mid[MAXD] = {0.5 * (s[0] + e[0]), 0.5 * (s[1] + e[1]), 0};
    if (nearest_boundary(mid, gr) != side) continue;
    // Measures how far p is from lying between the ends. For ends (0,0) and (1,0), p = (0.3,0.1)
    // gives 0.4 + 0.8 - 1 = 0.2, while p = (1.5,0.1) gives 1.6 + 0.6 - 1 = 1.2. On equality the
    // curve met first stays.
    double excess = l1_distance(Coords(p), s) + l1_distance(Coords(p), e) - l1_distance(s, e);
    if (excess < least) {
      least = excess;
      *cb = *c;
    }
  }
  if (*cb == NULL) return NO;
  // Chooses the component on the inner side of the curve: the positive one when the negative one
  // is equivalent to the exterior, otherwise the negative one.
  COMPONENT comp = equivalent_comps(negative_component((*cb)->hs), exterior_component(intfc), intfc)
                       ? positive_component((*cb)->hs)
                       : negative_component((*cb)->hs);
  double near[MAXD];
  HYPER_SURF_ELEMENT* hse = NULL;
  HYPER_SURF* hs = NULL;
  // Once the interface has been modified the long search is used; the ordinary one is kept for an
  // unmodified interface.
  if (intfc->modified) {
    if (!long_nearest_interface_point(Coords(p), comp, intfc, YES, Hyper_surf(*cb), near, t, &hse, &hs)) {
      screen("ERROR in nearest_boundary_curve(), long_nearest_interface_point() failed\n");
      clean_up(ERROR);
    }
  } else if (!nearest_interface_point(Coords(p), comp, intfc, YES, Hyper_surf(*cb), near, t, &hse, &hs)) {
    screen("ERROR in nearest_boundary_curve(), nearest_interface_point() failed\n");
    clean_up(ERROR);
  }
  *bb = Bond_of_hse(hse);
  if (debugging("fibc")) {
    printf("id bc as %llu  t %g bbdry - ", curve_number(*cb), *t);
    print_bond(*bb);
  }
  return YES;
}

}  // namespace

// Restricts v to one direction of the nearby Neumann boundary, its normal or its tangent. With
// mode 1 the result is that direction with a sign, otherwise the projection of v on it. v stays as
// it was for a curve that is not physical or when no Neumann curve is found.
void f_impose_bc(POINT* p, BOND* b, CURVE* c, double* v, Front* front, int use_normal, int mode) {
  if (c == NULL || wave_type(c->hs) < FIRST_PHYSICS_WAVE_TYPE) return;
  if (debugging("fibc")) {
    printf("imposing bc on %g %g", Coords(p)[0], Coords(p)[1]);
    printf(" curve %llu\nbond - ", curve_number(c));
    print_bond(b);
  }
  CURVE* cb = NULL;
  BOND* bb = NULL;
  double t = 0.0;
  // Compares pointers, not coordinates: p must be the node's own point to be treated as an end of
  // c.
  if (p == c->start->posn || p == c->end->posn) {
    if (!neumann_curve_at_node((p == c->start->posn) ? c->start : c->end, c, &cb, &bb, &t)) return;
  } else if (!nearest_boundary_curve(p, c->interface, &cb, &bb, &t)) {
    return;
  }
  double d[MAXD] = {0, 0, 0};
  if (use_normal) {
    // The normal is taken at a point of the boundary bond: p itself if it is one of the ends,
    // otherwise the end nearer to parameter t, with t = 0.5 going to the start.
    POINT* at = (p == bb->start || p == bb->end) ? p : (t <= 0.5) ? bb->start : bb->end;
    normal(at, Hyper_surf_element_of_bond(bb), Hyper_surf(cb), d, front);
  } else {
    double len =
        std::hypot(Coords(bb->end)[0] - Coords(bb->start)[0], Coords(bb->end)[1] - Coords(bb->start)[1]);
    for (int i = 0; i < 2; ++i) d[i] = (Coords(bb->end)[i] - Coords(bb->start)[i]) / len;
  }
  double w = d[0] * v[0] + d[1] * v[1];
  if (debugging("fibc")) printf("tgnt %g %g\nwtan %g\n", d[0], d[1], w);
  // For d = (1,0) and v = (3,4), w is 3 and v becomes (3,0). Under mode 1 the same input gives
  // (1,0), and v = (-3,4) gives (-1,0).
  if (mode != 1) {
    for (int i = 0; i < 2; ++i) v[i] = w * d[i];
    return;
  }
  double sign = w;
  // With no component along d the velocity cannot choose a sign, so the geometry does. For the
  // normal this is the direction of bond b from start to end.
  if (w == 0.0) {
    sign = 0.0;
    if (use_normal) {
      sign =
          d[0] * (Coords(b->end)[0] - Coords(b->start)[0]) + d[1] * (Coords(b->end)[1] - Coords(b->start)[1]);
    } else if (p == b->start || p == b->end) {
      POINT* other = (p == b->start) ? b->end : b->start;
      // For the tangent the result points from the other end of b towards p. With p = (2,1), the
      // other end (1,1) and d = (-1,0), sign is -1 and v becomes (1,0).
      sign = d[0] * (Coords(p)[0] - Coords(other)[0]) + d[1] * (Coords(p)[1] - Coords(other)[1]);
    }
  }
  // A sign that is still zero keeps d as it is.
  for (int i = 0; i < 2; ++i) v[i] = (sign < 0.0) ? -d[i] : d[i];
}

namespace {

// Returns NO so that a refusal can be reported and returned in a single statement.
int parallel_warning(const char* what) {
  screen("WARNING in curve_exits_parallel_to_bdry(), %s\n", what);
  return NO;
}

// NULL when n does not belong to the Riemann problem; the search for the old curve is then given
// no node for that end.
NODE* old_node_of(RPROBLEM* rp, NODE* n) {
  Rp_node* rpn = NULL;
  return (rp_node_with_node(&rpn, rp, n) && rpn != NULL) ? rpn->old_node : NULL;
}

// Gives the new physical curve's end states at `orient` from its old curve's node propagated.
void propagate_end_states(Front* front, POINTER wave, RPROBLEM* rp, CURVE* oldc, CURVE* newc, int orient,
                          POINT* pnew) {
  BOND* b = (orient == POSITIVE_ORIENTATION) ? oldc->first : oldc->last;
  NODE* n = (orient == POSITIVE_ORIENTATION) ? oldc->start : oldc->end;
  double V[MAXD] = {0, 0, 0};
  // The propagation starts from the old curve, with the bond at the chosen end. Only the states in
  // pnew are used afterwards; the propagated position and V are not copied to newc.
  front->point_propagate(front, wave, n->posn, pnew, Hyper_surf_element_of_bond(b), Hyper_surf(oldc), rp->dt,
                         V);
  if (front->sizest == 0) return;
  sv_assign(Left_state_at_node(newc, orient), left_state(pnew), front->sizest);
  sv_assign(Right_state_at_node(newc, orient), right_state(pnew), front->sizest);
}

// Positive when b lies counterclockwise from a: (1,0) and (0,1) give 1.
double cross2d(const double* a, const double* b) {
  return a[0] * b[1] - a[1] * b[0];
}

// Moves the curve end of oc at its node to `target` and deletes the node it left.
void move_end_to_node(O_CURVE* oc, NODE* target) {
  // The node must be read before the curve end is moved, since afterwards the same lookup would
  // give the target. If the end is already there, returning early keeps the target from being
  // deleted.
  NODE* left = Node_of_o_curve(oc);
  if (left == target) return;
  change_node_of_curve(oc->curve, oc->orient, target);
  delete_node(left);
}

}  // namespace

// Finds the exiting curve, the boundary curves around it and their old counterparts, refreshes the
// end states, and maps them onto the boundary before the curves are removed. The places that
// return NO come before the first change to the new curves.
int curve_exits_parallel_to_bdry(Front* front, POINTER wave, RPROBLEM* rp) {
  debug_print("parallel", "Entered curve_exits_parallel_to_bdry()\n");
  POINT* pnew = scratch_point(&parallel_pnew, rp->new_intfc);
  if (debugging("parallel")) {
    printf("Rproblems\nrp\n");
    print_rproblem(rp);
  }
  if (rp->boundary_curves == NULL || rp->boundary_curves->first == NULL)
    return parallel_warning("Unable to find rpn[0]");
  O_CURVE* oc0 = rp->boundary_curves->first;
  O_CURVE* oc1 = rp->boundary_curves->last;
  Rp_node *rpn0 = NULL, *rpn1 = NULL;
  if (!rp_node_with_node(&rpn0, rp, Node_of_o_curve(oc0))) {
    screen("ERROR in curve_exits_parallel_to_bdry() rp_node_with_node() failed\n");
    clean_up(ERROR);
  }
  if (rpn0 == NULL) return parallel_warning("Unable to find rpn[0]");
  int phys_orient = ORIENTATION_NOT_SET;
  CURVE* cphys = find_physical_curve_at_node(rpn0->node, &phys_orient);
  if (cphys == NULL) return parallel_warning("Unable to find physical curve");
  CURVE *bc0 = NULL, *bc = NULL, *bc1 = NULL;
  int bc0_orient, bc_orient, bc1_orient;
  // bc0 continues the boundary beyond the node of oc0, and bc is reached from the far end of bc0;
  // bc is the curve that will receive the physical states.
  if (!next_boundary(oc0->curve, oc0->orient, &bc0, &bc0_orient))
    return parallel_warning("next_boundary() failed");
  if (!next_boundary(bc0, opposite_orient(bc0_orient), &bc, &bc_orient)) {
    screen("ERROR in curve_exits_parallel_to_bdry(), next_boundary() failed\n");
    return NO;
  }
  if (!rp_node_with_node(&rpn1, rp, Node_of_o_curve(oc1)) || rpn1 == NULL)
    return parallel_warning("Unable to find rpn[1]");
  if (!next_boundary(oc1->curve, oc1->orient, &bc1, &bc1_orient))
    return parallel_warning("next_boundary() failed");
  if (debugging("parallel")) {
    printf("Exiting physical curve, orient = %s\n", orientation_name(phys_orient));
    print_curve(cphys);
    printf("Boundary curve, orient = %s\n", orientation_name(bc_orient));
    print_curve(bc);
  }
  INTERFACE* old_intfc = rp->old_intfc;
  // cphys was found at the first node, so with positive orientation it starts there, and the old
  // start and end nodes are ordered accordingly.
  NODE* old_ns = (phys_orient == POSITIVE_ORIENTATION) ? rpn0->old_node : rpn1->old_node;
  NODE* old_ne = (phys_orient == POSITIVE_ORIENTATION) ? rpn1->old_node : rpn0->old_node;
  CURVE* old_phys = find_correspond_curve(cphys, old_ns, old_ne, front, old_intfc);
  CURVE* old_bc =
      find_correspond_curve(bc, old_node_of(rp, bc->start), old_node_of(rp, bc->end), front, old_intfc);
  // Only the end at the Riemann problem's node is known for these curves, so the other is passed
  // as NULL.
  NODE* o0 = (oc0->orient == POSITIVE_ORIENTATION) ? rpn0->old_node : NULL;
  NODE* e0 = (oc0->orient == POSITIVE_ORIENTATION) ? NULL : rpn0->old_node;
  NODE* o1 = (oc1->orient == POSITIVE_ORIENTATION) ? rpn1->old_node : NULL;
  NODE* e1 = (oc1->orient == POSITIVE_ORIENTATION) ? NULL : rpn1->old_node;
  CURVE* old_c0 = find_correspond_curve(oc0->curve, o0, e0, front, old_intfc);
  CURVE* old_c1 = find_correspond_curve(oc1->curve, o1, e1, front, old_intfc);
  if (old_phys == NULL || old_bc == NULL || old_c0 == NULL || old_c1 == NULL)
    return parallel_warning("Unable to find old curves");

  if (front->point_propagate != NULL) {
    propagate_end_states(front, wave, rp, old_phys, cphys, POSITIVE_ORIENTATION, pnew);
    propagate_end_states(front, wave, rp, old_phys, cphys, NEGATIVE_ORIENTATION, pnew);
  }
  double t1[MAXD], t2[MAXD], t3[MAXD];
  // The tangents are taken on the old curves at the nodes, and their directions decide the sides
  // in the flags below.
  BOND* b1 = (phys_orient == POSITIVE_ORIENTATION) ? old_phys->first : old_phys->last;
  find_tangent_to_curve(node_at(old_phys, phys_orient)->posn, b1, old_phys, phys_orient, t1, front);
  BOND* b2 = (oc0->orient == POSITIVE_ORIENTATION) ? old_c0->first : old_c0->last;
  find_tangent_to_curve(node_at(old_c0, oc0->orient)->posn, b2, old_c0, oc0->orient, t2, front);
  BOND* b3 = (bc_orient == POSITIVE_ORIENTATION) ? old_bc->first : old_bc->last;
  find_tangent_to_curve(node_at(old_bc, bc_orient)->posn, b3, old_bc, bc_orient, t3, front);
  // The test is turned round for negative orientation so that the flag refers to the curve's own
  // direction. With t1 = (1,0) and t2 = (0,1) it is 1 for positive and 0 for negative orientation.
  // Both flags are handed on as sides.
  int flag1 = (phys_orient == POSITIVE_ORIENTATION) ? (cross2d(t1, t2) > 0.0) : (cross2d(t1, t2) < 0.0);
  int flag2 = (bc_orient == POSITIVE_ORIENTATION) ? (cross2d(t3, t2) > 0.0) : (cross2d(t3, t2) < 0.0);

  // For a vector wave at a Neumann boundary the hook, when there is one, takes over completely:
  // the mapping and the removal of curves below are skipped.
  if (wave_type(bc->hs) == NEUMANN_BOUNDARY && wave_type(cphys->hs) >= FIRST_VECTOR_PHYSICS_WAVE_TYPE &&
      front->parallel_exit_states != NULL) {
    front->parallel_exit_states(cphys, phys_orient, flag1, bc, bc_orient, flag2, rp, front, wave);
    return YES;
  }
  // Must come before the deletions, since the states are read from cphys. Both end nodes are
  // included, because nothing else has set them on bc.
  map_phys_cur_states_to_bdry_cur(cphys, phys_orient, flag1, bc, bc_orient, flag2, YES, YES, rp->new_intfc,
                                  front);
  NODE* target = node_at(bc, bc_orient);
  delete_curve(cphys);
  delete_curve(bc0);
  // The deletion of cphys and bc0 comes first, as the node that oc0 leaves is deleted in this
  // step.
  move_end_to_node(oc0, target);
  delete_curve(bc1);
  if (front->sizest > 0) {
    int end = bc_orient;
    sv_assign(Left_state_at_node(oc1->curve, end), Left_state_at_node(bc, bc_orient), front->sizest);
    sv_assign(Right_state_at_node(oc1->curve, end), Right_state_at_node(bc, bc_orient), front->sizest);
  }
  move_end_to_node(oc1, target);
  debug_print("parallel", "Left curve_exits_parallel_to_bdry()\n");
  return YES;
}
