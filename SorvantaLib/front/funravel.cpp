// Untangling of scalar two-dimensional fronts at their crosses: every cross becomes a node where four
// curve pieces meet, the unphysical sectors around those nodes are deleted or replaced by a single
// curve, and the node types and the loops at sink nodes are set right afterwards.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "front.h"

namespace {

// Adding 4 first keeps the result in 0 to 3 for an index one below the range: mod4(-1) is 3, where
// a plain % would give -1. It holds for i from -4 upwards.
inline int mod4(int i) {
  return (i + 4) % 4;
}

inline bool is_closed(CURVE* c) {
  return c->start == c->end;
}

// Takes a NULL-terminated curve array; a NULL array counts as 0, which is how a node without in-
// or out-curves is handled.
int count_curves(CURVE** list) {
  int n = 0;
  for (CURVE** c = list; c && *c; ++c) ++n;
  return n;
}

// Counts curve ends rather than distinct curves: a closed curve at n is in both lists and counts
// twice, so a node where two closed loops meet still has 4.
int num_curves_at_node(NODE* n) {
  return count_curves(n->in_curves) + count_curves(n->out_curves);
}

// The component of the wedge counter-clockwise from a piece, seen from that piece.
COMPONENT comp_ccw_of_piece(CURVE* c, int orient) {
  // The negative component lies to the left of a curve's direction and the positive one to the
  // right. Leaving the node, left is counter-clockwise; an in-curve points the other way, so the
  // sides swap.
  return (orient == POSITIVE_ORIENTATION) ? negative_component(c->hs) : positive_component(c->hs);
}

// The component of the wedge clockwise from a piece, seen from that piece.
COMPONENT comp_cw_of_piece(CURVE* c, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? positive_component(c->hs) : negative_component(c->hs);
}

// Makes one interface current for the lifetime of the guard and puts the previous one back.
class CurrentInterface {
 public:
  explicit CurrentInterface(INTERFACE* intfc) : saved_(current_interface_if_any()) {
    set_current_interface(intfc);
  }
  // With no interface current beforehand there is nothing to put back, and the guarded interface
  // stays current.
  ~CurrentInterface() {
    if (saved_ != NULL) set_current_interface(saved_);
  }
  CurrentInterface(const CurrentInterface&) = delete;
  CurrentInterface& operator=(const CurrentInterface&) = delete;

 private:
  INTERFACE* saved_;
};

void print_tangled_interface(INTERFACE* intfc, CROSS* cross) {
  printf("In scalar_unravel(), intfc %llu cross %p\n", interface_number(intfc), (void*)cross);
  for (CURVE** c = intfc->curves; c && *c; ++c) print_bond_list(*c);
  int n = 0;
  for (CROSS* cr = cross; cr; cr = cr->next) ++n;
  printf("\nThe hyp interface is tangled at %d Point(s)\n", n);
  print_intersections(cross, intfc);
  if (debugging("states"))
    show_intfc_states(intfc);
  else
    print_interface(intfc);
}

// Keeps the node of a closed curve out from between two close crossing bonds of that curve.
void keep_closed_node_apart(CURVE* ca, BOND* ba, CURVE* cb, BOND* bb) {
  if (ca != cb || ca == NULL || !is_closed(ca)) return;
  // The bonds on either side of a closed curve's node are its first and last, which no next link
  // joins. Moving the node elsewhere on the loop lets delete_point_between_close_crosses find them
  // as consecutive bonds.
  CURVE* c = ca;
  if (ba == c->first && bb == c->last) {
    if (ba->next != NULL) move_closed_loop_node(c, ba->next);
    if (ba == c->last && bb == c->first && bb->next != NULL) move_closed_loop_node(c, bb->next);
  } else if (ba == c->last && bb == c->first && bb->next != NULL) {
    move_closed_loop_node(c, bb->next);
  }
}

// Deletes the point shared by two consecutive crossing bonds of two close crosses; NO when no two of
// their bonds follow each other.
int delete_point_between_close_crosses(CROSS* ca, CROSS* cb) {
  struct Pair {
    BOND* later;
    CURVE* curve;
    BOND* earlier;
  };
  // Both orders of the four bond pairings are listed, since either cross may come first along a
  // curve. The curve is the one the later bond belongs to, because that bond's start point is the
  // one deleted.
  const Pair pairs[8] = {{ca->b1, ca->c1, cb->b1}, {cb->b1, cb->c1, ca->b1}, {ca->b2, ca->c2, cb->b2},
                         {cb->b2, cb->c2, ca->b2}, {ca->b2, ca->c2, cb->b1}, {cb->b1, cb->c1, ca->b2},
                         {ca->b1, ca->c1, cb->b2}, {cb->b2, cb->c2, ca->b1}};
  // Only the first matching pair is used. One deletion may change the crosses altogether, so the
  // caller recomputes them before looking for another.
  for (const Pair& p : pairs)
    if (p.earlier != NULL && p.later != NULL && p.earlier->next == p.later)
      return delete_start_of_bond(p.later, p.curve) ? YES : NO;
  return NO;
}

// Removes pairs of crosses closer than the interface's minimal separation. Gives -1 when the
// untangling goes on with the (recomputed) cross list, else the final status.
int resolve_close_crosses(Front* front, CROSS** cross) {
  INTERFACE* intfc = front->interf;
  const double* h = front->rect_grid->h;
  double tol = MIN_SC_SEP(intfc);
  bool changed = true;
  while (changed) {
    changed = false;
    for (CROSS* ca = *cross; ca != NULL && !changed; ca = ca->next)
      for (CROSS* cb = ca->next; cb != NULL && !changed; cb = cb->next) {
        // Distances are scaled by the grid spacing h, so the tolerance is in units of mesh cells
        // and not of length.
        if (_scaled_separation(Coords(ca->p), Coords(cb->p), h, 2) >= tol) continue;
        // Each bond of one cross is tried against each bond of the other; pairs on different
        // curves or on an open curve fall straight through.
        keep_closed_node_apart(ca->c1, ca->b1, cb->c1, cb->b1);
        keep_closed_node_apart(ca->c1, ca->b1, cb->c2, cb->b2);
        keep_closed_node_apart(ca->c2, ca->b2, cb->c1, cb->b1);
        keep_closed_node_apart(ca->c2, ca->b2, cb->c2, cb->b2);
        if (!delete_point_between_close_crosses(ca, cb)) {
          printf("WARNING in scalar_unravel(), Nothing done\n");
          return ERROR_IN_UNTANGLE;
        }
        // The deleted point has changed bonds that the old crosses refer to, so the list is
        // computed afresh and the search starts again from its head.
        if (!intersections(intfc, cross, YES)) {
          printf("WARNING in scalar_unravel(), intersections() failed\n");
          return ERROR_IN_UNTANGLE;
        }
        // Removing the point may have undone the last crossing, and then there is nothing left to
        // split.
        if (*cross == NULL) return CURVES_UNTANGLED;
        changed = true;
      }
  }
  return -1;
}

NNLIST* new_nnlist_record(NNLIST* prev) {
  NNLIST* nl = (NNLIST*)store(sizeof(NNLIST));
  std::memset(nl, 0, sizeof(NNLIST));
  // HUGE_VAL marks an area as not yet computed; print_NNLIST_struct shows such an entry as
  // unassigned.
  for (double& a : nl->area) a = HUGE_VAL;
  nl->prev = prev;
  if (prev != NULL) prev->next = nl;
  return nl;
}

// One record per cross, each holding the node its two curves were split into.
NNLIST* make_node_list(Front* front, CROSS* cross) {
  NNLIST* head = NULL;
  NNLIST* last = NULL;
  for (CROSS* cr = cross; cr != NULL; cr = cr->next) {
    last = new_nnlist_record(last);
    if (head == NULL) head = last;
    // The pieces handed back here are not kept, since a later cross on the same curve can split
    // them again. set_curve_info reads the final pieces from the node once every cross has been
    // split.
    CURVE* curves1[2] = {NULL, NULL};
    CURVE* curves2[2] = {NULL, NULL};
    NODE* m = NULL;
    split_curves_at_cross(cr, front, &m, curves1, NULL, NULL, MIN_SC_SEP(front->interf), curves2, NULL, NULL,
                          NULL);
    last->m = m;
  }
  return head;
}

void delete_redundant_closed_nodes(Front* front) {
  INTERFACE* intfc = front->interf;
  bool deleted = true;
  while (deleted) {
    // A successful deletion changes the node array being walked, so the scan stops there and
    // restarts. This has to run before set_curve_info, or a leftover closed node could be recorded
    // as the far end of a piece.
    deleted = false;
    for (NODE** n = intfc->nodes; n && *n; ++n)
      if (node_type(*n) == CLOSED_NODE && delete_redundant_node(*n, NULL, NULL, front)) {
        deleted = true;
        break;
      }
  }
}

// The point next to m on a piece: the start of an in-curve's last bond, the end of an out-curve's
// first bond.
POINT* point_next_to_node(CURVE* c, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? c->first->end : c->last->start;
}

int set_curve_info(NNLIST* nl) {
  NODE* m = nl->m;
  // The slots filled below need two curves in and two out. A NULL node, left by a split that
  // produced none, is refused here as well.
  if (m == NULL || count_curves(m->in_curves) < 2 || count_curves(m->out_curves) < 2) {
    printf("WARNING in set_curve_info_in_new_node_list(), node has fewer than two in- or out-curves\n");
    return NO;
  }
  nl->nc[0] = m->in_curves[0];
  nl->nc[1] = m->in_curves[1];
  nl->nc[2] = m->out_curves[0];
  nl->nc[3] = m->out_curves[1];
  for (int i = 0; i < 4; ++i) {
    nl->orient[i] = (i < 2) ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
    nl->nn[i] = (i < 2) ? nl->nc[i]->start : nl->nc[i]->end;
  }
  // Piece 0 is the zero direction and keeps its slot; the others are measured counter-clockwise
  // from it.
  POINT* p0 = point_next_to_node(nl->nc[0], nl->orient[0]);
  double ang[4] = {0.0, 0.0, 0.0, 0.0};
  // For angles of 180, 90 and 270 degrees in slots 1 to 3, the sort swaps the first two and leaves
  // 90, 180, 270. Afterwards sector i is the wedge from piece i counter-clockwise to piece i+1,
  // which the rest of the untangling relies on.
  for (int k = 1; k < 4; ++k) ang[k] = Pangle(m->posn, p0, point_next_to_node(nl->nc[k], nl->orient[k]));
  // Insertion sort of pieces 1 to 3: strict comparisons keep equal angles in their order.
  for (int k = 2; k < 4; ++k)
    for (int j = k; j > 1 && ang[j] < ang[j - 1]; --j) {
      // The four parallel arrays must move together, or a piece would be paired with another's far
      // node or orientation.
      std::swap(ang[j], ang[j - 1]);
      std::swap(nl->nc[j], nl->nc[j - 1]);
      std::swap(nl->nn[j], nl->nn[j - 1]);
      std::swap(nl->orient[j], nl->orient[j - 1]);
    }
  for (int i = 0; i < 4; ++i) nl->comp[i] = comp_ccw_of_piece(nl->nc[i], nl->orient[i]);
  return YES;
}

// Marks each of the four sectors as physical (1) or unphysical (0). Pieces running to far nodes a,
// a, b, c give 0, 1, 1, 1: only sector 0 is enclosed by two pieces that meet again.
void set_index_for_phys_sectors(NNLIST* nl) {
  for (int& v : nl->ni) v = 0;
  for (int i = 0; i < 4; ++i) {
    int ip1 = mod4(i + 1);
    if (nl->nn[i] != nl->nn[ip1]) {
      nl->ni[i] = 1;
    } else if (nl->nn[i] == nl->m && nl->nc[i] == nl->nc[ip1]) {
      // Sector i is the inside of a closed curve at m, so the sectors beside it lie outside that
      // loop and are marked physical. With two closed loops at m all far nodes equal m and the
      // first test marks nothing; this branch gives 0, 1, 0, 1, leaving just the two loop insides
      // unphysical.
      nl->ni[mod4(i - 1)] = 1;
      nl->ni[ip1] = 1;
    }
  }
}

int replace_loop(Front* front, NNLIST* nl, NNLIST** head, int i, int flag, double min_area) {
  CURVE* newc = NULL;
  // A front may install its own replacement routine; without one the default is used. The new
  // curve it reports is dropped here, as the passes work from the list alone.
  auto replace = front->replace_unphys_loop ? front->replace_unphys_loop : f_replace_unphys_loop;
  return replace(nl, head, &newc, front, i, flag, min_area);
}

// Settles the clear cases first: a crossing with a single unphysical sector leaves no choice of
// loop. Those with two or more wait for the second pass, when the removals made here may already
// have resolved them.
int pass1_delete_unphys_curves(Front* front, NNLIST** head, int flag, double min_area) {
  NNLIST* nl = *head;
  while (nl != NULL) {
    // Three curve ends or fewer mean that a loop removed here or at another record took pieces
    // away from this node, so it is no longer a crossing.
    if (num_curves_at_node(nl->m) <= 3) {
      NNLIST* next = nl->next;
      delete_from_nnlist(nl, head);
      nl = next;
      continue;
    }
    nl->num_phys = nl->ni[0] + nl->ni[1] + nl->ni[2] + nl->ni[3];
    // Without an unphysical sector there is no loop to remove at a node that is still a crossing,
    // so the attempt fails.
    if (nl->num_phys == 4) {
      printf("WARNING in pass1_delete_unphys_curves(), all sectors physical\n");
      return NO;
    }
    if (nl->num_phys == 3) {
      // Exactly one entry of ni is zero, so the search below stops at 3 at the latest.
      int i = 0;
      while (nl->ni[i]) ++i;
      nl->area[i] = area_of_loop(nl, i);
      if (!replace_loop(front, nl, head, i, flag, min_area)) return NO;
      // The replacement can unlink other records, so the walk restarts at the head. With the
      // default routine nl->m is left with two or three curve ends, and the test above then drops
      // its record.
      nl = *head;
      continue;
    }
    nl = nl->next;
  }
  return YES;
}

bool is_node_of_list(NODE* n, NNLIST* head) {
  for (NNLIST* nl = head; nl != NULL; nl = nl->next)
    if (nl->m == n) return true;
  return false;
}

// The points of the loop of sector k at a record, once around: out from m along the sector's first
// piece, back along its second (a closed curve at m once).
std::vector<double> loop_polygon(NNLIST* nl, int k) {
  std::vector<double> pts;
  auto append = [&pts](CURVE* c, bool forward) {
    // Every point but the one the walk ends at.
    if (forward)
      for (BOND* b = c->first; b != NULL; b = b->next)
        pts.insert(pts.end(), Coords(b->start), Coords(b->start) + 2);
    else
      for (BOND* b = c->last; b != NULL; b = b->prev)
        pts.insert(pts.end(), Coords(b->end), Coords(b->end) + 2);
  };
  int kn = mod4(k + 1);
  append(nl->nc[k], nl->orient[k] == POSITIVE_ORIENTATION);
  // The second piece is walked back towards m: an in-curve already runs that way, an out-curve is
  // reversed. Since each walk omits its last point, pieces m-a-f and f-b-m give m, a, f, b with no
  // point doubled.
  if (nl->nc[kn] != nl->nc[k]) append(nl->nc[kn], nl->orient[kn] == NEGATIVE_ORIENTATION);
  return pts;
}

// How small the second pass takes the loop of an unphysical sector to be, given the sector's first
// piece c and the loop's twice-signed area: the area, or its magnitude when c is a closed curve; an
// open curve's loop of negative area counts as infinite, so that it is never the smallest.
double loop_rank(CURVE* c, double area) {
  // An open loop of area -3 ranks as infinite, a closed one of area -3 as 3. A closed curve's sign
  // only tells which way it was drawn, as area_of_loop walks it in its own direction.
  if (area >= 0.0) return area;
  return is_closed(c) ? -area : HUGE_VAL;
}

// The curves of the loops that the other crossings still in the list cut off: at each such record the
// smallest of its unphysical loops (sectors whose two pieces run to one far node) as the second pass
// ranks them, unless that loop shares a curve with nl (it then passes through m) or winds around m's
// position (it then bounds what surrounds m).
std::vector<CURVE*> loops_cut_off_elsewhere(NNLIST* nl, NNLIST* head, INTERFACE* intfc) {
  std::vector<CURVE*> found;
  auto is_of_nl = [nl](CURVE* c) { return std::find(nl->nc, nl->nc + 4, c) != nl->nc + 4; };
  for (NNLIST* o = head; o != NULL; o = o->next) {
    if (o == nl || o->m == NULL || o->m->interface != intfc || num_curves_at_node(o->m) < 4) continue;
    int loop = -1;
    double smallest = HUGE_VAL;
    for (int k = 0; k < 4; ++k) {
      int kn = mod4(k + 1);
      if (o->ni[k] || o->nn[k] != o->nn[kn]) continue;
      // Records keep their curve pointers when a loop is removed elsewhere, so both pieces must
      // still belong to the interface before their bonds are read.
      if (!pointer_is_in_array(o->nc[k], intfc->curves) || !pointer_is_in_array(o->nc[kn], intfc->curves))
        continue;
      double a = loop_rank(o->nc[k], area_of_loop(o, k));
      // Being strict, this keeps the first of equal loops and never accepts one ranked HUGE_VAL,
      // so a record with only such loops adds nothing.
      if (a < smallest) {
        smallest = a;
        loop = k;
      }
    }
    if (loop < 0) continue;
    CURVE* c0 = o->nc[loop];
    CURVE* c1 = o->nc[mod4(loop + 1)];
    if (is_of_nl(c0) || is_of_nl(c1)) continue;
    std::vector<double> pts = loop_polygon(o, loop);
    // The vector holds two coordinates per point, hence the division by 2. A nonzero winding
    // number means the loop encloses m, so it has to stay and be counted in the component there.
    if (winding_number(pts.data(), Coords(nl->m->posn), (int)pts.size() / 2) != 0) continue;
    found.push_back(c0);
    if (c1 != c0) found.push_back(c1);
  }
  return found;
}

// The component at m's position once its four curves and m are taken away, and with them the loops
// that the other crossings of this pass cut off away from m: such a loop may be a swallowtail still to
// be removed, whose inverted sides must not decide the component around m.
COMPONENT ambient_component(NNLIST* nl, NNLIST* head, Front* front) {
  INTERFACE* intfc = front->interf;
  std::vector<CURVE*> doomed(nl->nc, nl->nc + 4);
  std::vector<CURVE*> elsewhere = loops_cut_off_elsewhere(nl, head, intfc);
  doomed.insert(doomed.end(), elsewhere.begin(), elsewhere.end());
  // Only geometry and components are needed from the copy, so copying states is switched off. Both
  // settings are put back before the result is checked, so that a failed copy leaves them as they
  // were.
  int saved_copy = copy_intfc_states();
  int saved_interpolate = interpolate_intfc_states(intfc);
  set_copy_intfc_states(NO);
  interpolate_intfc_states(intfc) = NO;
  INTERFACE* copy = copy_interface(intfc);
  set_copy_intfc_states(saved_copy);
  interpolate_intfc_states(intfc) = saved_interpolate;
  if (copy == NULL) {
    // The calls in this function can leave another interface current, so the front's own is made
    // current again on both ways out.
    set_current_interface(intfc);
    return -1;
  }
  std::vector<CURVE*> copies;
  NODE* mc = NULL;
  for (size_t i = 0; i < doomed.size(); ++i) {
    HYPER_SURF* hs = correspond_hyper_surf(doomed[i]->hs);
    if (hs == NULL) continue;
    CURVE* cc = Curve_of_hs(hs);
    // The first four entries are nl's own pieces, and whichever is found first gives the copy of
    // m: its start if the piece leaves m, else its end.
    if (i < 4 && mc == NULL) mc = (nl->orient[i] == POSITIVE_ORIENTATION) ? cc->start : cc->end;
    // A closed curve at m fills two of nl's slots, and its copy must be deleted only once.
    if (std::find(copies.begin(), copies.end(), cc) == copies.end()) copies.push_back(cc);
  }
  for (CURVE* cc : copies) delete_curve(cc);
  // The node goes after its curves, when nothing is attached to it any more.
  if (mc != NULL) delete_node(mc);
  COMPONENT c = long_component(Coords(nl->m->posn), copy);
  delete_interface(copy);
  set_current_interface(intfc);
  // The originals were linked to their copies for the lookup above; with the copy deleted those
  // links would dangle.
  set_correspond_hyper_surfaces_to_NULL(intfc);
  return c;
}

bool inconsistent_inside_loop(NNLIST* nl, int k) {
  int kn = mod4(k + 1);
  // Both sides name the same wedge, the one between piece k and the next, so on a consistent front
  // they agree.
  if (comp_ccw_of_piece(nl->nc[k], nl->orient[k]) == comp_cw_of_piece(nl->nc[kn], nl->orient[kn]))
    return false;
  printf("Inconsistent components inside loop %d of nl %p\n", k, (void*)nl);
  return true;
}

// With two unphysical sectors: the one to replace, or -1 when the smallest area decides.
int choose_of_two_unphysical(NNLIST* nl, NNLIST* head, const double* ai, Front* front) {
  bool debug = debugging("hypunr");
  // The caller guarantees exactly two zero entries in ni, so both indices are set by the loop
  // below, the lower one in k0.
  int k0 = -1, k1 = -1;
  for (int i = 0; i < 4; ++i)
    if (!nl->ni[i]) (k0 < 0 ? k0 : k1) = i;
  int k0n = mod4(k0 + 1), k1n = mod4(k1 + 1);
  bool loop0 = nl->nn[k0] == nl->nn[k0n];
  bool loop1 = nl->nn[k1] == nl->nn[k1n];
  if (loop0 && loop1) {
    if (debug) printf("checking bananna loops \n");
    // A loop less than a hundredth of the other's size is taken at once: 0.5 against 60 qualifies,
    // as 0.6 exceeds 0.5, while 0.5 against 40 does not. An infinite rank loses to any finite one,
    // and two infinite ranks decide nothing.
    if (0.01 * std::fabs(ai[k1]) > std::fabs(ai[k0])) {
      if (debug) printf("deleting loop %d %d\n", k0, k0n);
      return k0;
    }
    if (0.01 * std::fabs(ai[k0]) > std::fabs(ai[k1])) {
      if (debug) printf("deleting loop %d %d\n", k1, k1n);
      return k1;
    }
  }
  // A loop ending at a node that is no crossing of this list, and whose components agree there, is
  // taken to be genuine, so the other sector is replaced.
  if (loop0 && !is_node_of_list(nl->nn[k0], head) && comps_consistent_at_node(nl->nn[k0])) return k1;
  if (debug && inconsistent_inside_loop(nl, k0)) return k0;
  if (loop1 && !is_node_of_list(nl->nn[k1], head) && comps_consistent_at_node(nl->nn[k1])) return k0;
  if (debug && inconsistent_inside_loop(nl, k1)) return k1;
  // Left for last because it copies the whole interface.
  COMPONENT c = ambient_component(nl, head, front);
  COMPONENT c0 = comp_ccw_of_piece(nl->nc[k0], nl->orient[k0]);
  COMPONENT c1 = comp_ccw_of_piece(nl->nc[k1], nl->orient[k1]);
  // A loop with the surrounding component inside it is an inverted one. If a curve around B in
  // surroundings A twists into a figure eight, one lobe holds B and the other A; the lobe holding
  // A goes. When both or neither match, the caller falls back on area.
  if (c0 == c && c1 != c) return k0;
  if (c1 == c && c0 != c) return k1;
  return -1;
}

int pass2_delete_unphys_curves(Front* front, NNLIST** head, int flag, double min_area) {
  NNLIST* nl = *head;
  while (nl != NULL) {
    if (num_curves_at_node(nl->m) >= 4) {
      double ai[4];
      for (int i = 0; i < 4; ++i) {
        ai[i] = HUGE_VAL;
        if (nl->ni[i]) continue;
        nl->area[i] = area_of_loop(nl, i);
        // nl->area keeps the signed value, whose magnitude is later held against min_area; ai
        // holds the ranking, with physical sectors left at HUGE_VAL.
        ai[i] = loop_rank(nl->nc[i], nl->area[i]);
      }
      int sector = (nl->num_phys == 2) ? choose_of_two_unphysical(nl, *head, ai, front) : -1;
      if (sector < 0) {
        // The smallest rank wins, the lower index on a tie. If even that is HUGE_VAL, each sector
        // is either physical or an open loop of negative area, and there is nothing to remove.
        sector = 0;
        for (int i = 1; i < 4; ++i)
          if (ai[i] < ai[sector]) sector = i;
        if (ai[sector] == HUGE_VAL) {
          printf("WARNING in pass2_delete_unphys_curves(), all areas HUGE_VAL\n");
          return NO;
        }
        if (debugging("hypunr")) printf("smallest area for i %d\n", sector);
      }
      if (!replace_loop(front, nl, head, sector, flag, min_area)) return NO;
    }
    // Read only now, because the replacement may have unlinked the very record that followed nl.
    NNLIST* next = nl->next;
    delete_from_nnlist(nl, head);
    nl = next;
  }
  return YES;
}

// The large-loop test shared by the two replacements: NO when the loop is too large to remove on
// this attempt.
int small_enough_to_remove(NNLIST* nl, int i, int flag, double min_area, const char* name,
                           const char* action) {
  // Both numbers are twice an area. With a mesh of 0.1 by 0.1 min_area is 0.02, so a loop
  // enclosing 0.008 (stored as 0.016) may go, while one enclosing 0.05 (0.1) is too large unless
  // flag is 3.
  if (!(min_area < std::fabs(nl->area[i]))) return YES;
  printf("WARNING in %s(), large loop unphysical\n", name);
  if (flag != 3) return NO;
  printf("%s large unphysical loop on third attempt to untangle front\n", action);
  return YES;
}

void delete_loop_curves(NNLIST* nl, int i) {
  CURVE* c0 = nl->nc[i];
  CURVE* c1 = nl->nc[mod4(i + 1)];
  delete_curve(c1);
  // A closed curve occupies both slots and must not be deleted twice.
  if (c0 != c1) delete_curve(c0);
}

Locstate start_or_end_state(CURVE* c, NODE* n, Locstate at_start, Locstate at_end) {
  // Picks the state at whichever end of c touches n; for a closed curve at n that is the start.
  return (c->start == n) ? at_start : at_end;
}

}  // namespace

// Angle at p0 from the direction of p1 counter-clockwise to that of p2, in radians from 0 up to a
// full turn. With p1 due east and p2 due south, atan2 gives -pi/2 and the result is 3*pi/2.
double Pangle(POINT* p0, POINT* p1, POINT* p2) {
  double u[2] = {Coords(p1)[0] - Coords(p0)[0], Coords(p1)[1] - Coords(p0)[1]};
  double v[2] = {Coords(p2)[0] - Coords(p0)[0], Coords(p2)[1] - Coords(p0)[1]};
  double a = atan2(u[0] * v[1] - u[1] * v[0], u[0] * v[0] + u[1] * v[1]);
  return (a < 0.0) ? a + 6.28318530717958 : a;
}

// Twice the signed area swept about o by the bonds of c, start to end.
static double twice_area_about(CURVE* c, const double* o) {
  double a = 0.0;
  for (BOND* b = c->first; b != NULL; b = b->next) {
    const double* s = Coords(b->start);
    const double* e = Coords(b->end);
    // Cross product of the bond's ends taken relative to o, positive when the bond runs
    // counter-clockwise about it. For the path (0,0), (1,0), (0,1), (0,0) about the origin only
    // the middle bond counts and gives 1, twice the triangle's area of 0.5.
    a += (s[0] - o[0]) * (e[1] - o[1]) - (s[1] - o[1]) * (e[0] - o[0]);
  }
  return a;
}

// Sums the path out along piece i and back along piece i+1. Since both begin and end at m, the
// reference point, the sum closes by itself. For an open loop that fills its sector this runs
// counter-clockwise and the result is positive.
double area_of_loop(NNLIST* nl, int i) {
  const double* m = Coords(nl->m->posn);
  CURVE* c = nl->nc[i];
  double a = twice_area_about(c, m);
  // Points are compared by identity: a piece that does not start at m is an in-curve and was swept
  // backwards, hence the sign change. The second piece is wanted in the opposite sense, so its
  // test looks at the end.
  if (c->first->start != nl->m->posn) a = -a;
  CURVE* cn = nl->nc[mod4(i + 1)];
  if (cn != c) {
    double b = twice_area_about(cn, m);
    if (cn->last->end != nl->m->posn) b = -b;
    a += b;
  }
  return a;
}

// Only unlinks the record: its memory and its own prev and next are left alone. When nl is the
// first record, the caller's head pointer moves on.
void delete_from_nnlist(NNLIST* nl, NNLIST** nnlist) {
  if (nl->prev != NULL)
    nl->prev->next = nl->next;
  else
    *nnlist = nl->next;
  if (nl->next != NULL) nl->next->prev = nl->prev;
}

// Removes the loop and puts nothing in its place. The list is left alone, so dropping the record
// of a node that has lost its curves is up to the passes.
int f_delete_loop(NNLIST* nl, NNLIST**, CURVE** newc, Front*, int i, int flag, double min_area) {
  if (newc != NULL) *newc = NULL;
  if (!small_enough_to_remove(nl, i, flag, min_area, "f_delete_loop", "Deleting")) return NO;
  delete_loop_curves(nl, i);
  return YES;
}

int f_replace_unphys_loop(NNLIST* nl, NNLIST** nnlist, CURVE** newc, Front* front, int i, int flag,
                          double min_area) {
  bool debug = debugging("hypunr");
  *newc = NULL;
  if (!small_enough_to_remove(nl, i, flag, min_area, "f_replace_unphys_loop", "Replacing")) return NO;
  // Around m, the loop lies between pieces i and ip1, and the pieces that stay are im1 and ip2.
  // For i = 0 the loop is bounded by 0 and 1, and 3 and 2 stay.
  int ip1 = mod4(i + 1), ip2 = mod4(i + 2), im1 = mod4(i + 3);
  // The components on both sides of the loop are taken from the pieces that stay, not from the
  // loop's own pieces, whose inner and outer sides may be inverted.
  nl->comp[ip1] = comp_cw_of_piece(nl->nc[ip2], nl->orient[ip2]);
  nl->comp[im1] = comp_ccw_of_piece(nl->nc[im1], nl->orient[im1]);
  if (debug) {
    printf("test for replacement by single curve\n");
    printf("im1 %d  i %d  ip1 %d  ip2 %d\n", im1, i, ip1, ip2);
  }
  // If the two outer components differ, something must still separate them, so one curve takes the
  // place of two. With equal components, a closed curve or unlike wave types, the loop is deleted
  // outright.
  if (nl->comp[ip1] != nl->comp[im1] && nl->nc[ip1] != nl->nc[i] &&
      wave_type(nl->nc[ip1]->hs) == wave_type(nl->nc[i]->hs)) {
    NODE* far = nl->nn[i];
    NNLIST* onl = *nnlist;
    while (onl != NULL && onl->m != far) onl = onl->next;
    // The far end is not a crossing still being untangled, so there is no record to take its
    // pieces from, and plain deletion is used instead.
    if (onl == NULL) {
      printf("WARNING in f_replace_unphys_loop(), Unable to find opposite node list\n");
      return f_delete_loop(nl, nnlist, newc, front, i, flag, min_area);
    }
    if (num_curves_at_node(far) < 4) {
      printf("WARNING in f_replace_unphys_loop(), Opposite node list has < 4 curves\n");
      return NO;
    }
    int j = 0;
    while (j < 4 && onl->nc[j] != nl->nc[ip1]) ++j;
    if (j == 4) j = 0;
    // Seen from the far node the loop's pieces come in reverse order: ip1 sits in slot j and i in
    // j+1. The pieces beside the loop are therefore j+2 and j-1; for j = 1 these are 3 and 0.
    int jp2 = mod4(j + 2), jm1 = mod4(j - 1);
    INTERFACE* intfc = front->interf;
    // The curve runs outward from m in place of the loop. The sector after piece ip1 is then on
    // its left and the one before piece i on its right, which fixes the order of the two
    // components.
    CURVE* c = make_curve(nl->comp[ip1], nl->comp[im1], nl->m, far);
    wave_type(c->hs) = wave_type(nl->nc[ip1]->hs);
    size_t sizest = size_of_state(intfc);
    if (sizest > 0) {
      CURVE* cim1 = nl->nc[im1];
      CURVE* ci = nl->nc[i];
      CURVE* cj2 = onl->nc[jp2];
      CURVE* cjm1 = onl->nc[jm1];
      // The right side of the new curve at m faces the sector just counter-clockwise of piece im1,
      // so its state comes from that side of im1: left if the piece leaves m, right if it arrives.
      sv_assign(right_start_state(c),
                start_or_end_state(cim1, nl->m, left_start_state(cim1), right_end_state(cim1)), sizest);
      sv_assign(left_start_state(c),
                (nl->orient[ip2] == POSITIVE_ORIENTATION) ? right_start_state(ci) : left_end_state(ci),
                sizest);
      // At the far node the right side faces the clockwise side of piece jp2, and the left side
      // the counter-clockwise side of piece jm1, so their left and right choices are opposite.
      sv_assign(right_end_state(c), start_or_end_state(cj2, far, right_start_state(cj2), left_end_state(cj2)),
                sizest);
      sv_assign(left_end_state(c),
                start_or_end_state(cjm1, far, left_start_state(cjm1), right_end_state(cjm1)), sizest);
    }
    *newc = c;
    // One curve replaces two at the far node as well, which leaves three curves there; the
    // crossing is resolved and needs no visit of its own.
    delete_from_nnlist(onl, nnlist);
  }
  // The old pieces go last, since the slot search, the wave type and the end states above still
  // read from them.
  delete_loop_curves(nl, i);
  return YES;
}

// Works on nodes whose type is unknown, in error or closed. A node with no curves is deleted, one
// where two curve ends meet is closed or joined away, and others go to the front's own hook if it
// has one. NO means two curves that should join do not fit.
int correct_and_identify_node_types(Front* front) {
  INTERFACE* intfc = front->interf;
  bool restart = true;
  while (restart) {
    restart = false;
    for (NODE** np = intfc->nodes; np && *np; ++np) {
      NODE* n = *np;
      int type = node_type(n);
      if (type != UNKNOWN_HSBDRY_TYPE && type != ERROR && type != CLOSED_NODE) continue;
      if (debugging("hypunr")) printf("Resolving node type at node %llu\n", node_number(n));
      int nin = count_curves(n->in_curves), nout = count_curves(n->out_curves);
      if (nin + nout == 0) {
        if (delete_node(n)) {
          // Deleting a node changes the array being walked, so the scan starts over. Each restart
          // costs one node, so the repetition ends.
          restart = true;
          break;
        }
        continue;
      }
      if (nin == 1 && nout == 1 && n->in_curves[0] == n->out_curves[0]) {
        node_type(n) = CLOSED_NODE;
        continue;
      }
      // One curve has to arrive and the other to leave before they can be joined. With two
      // arriving the second is inverted, with two leaving the first; other counts leave cin NULL.
      CURVE* cin = NULL;
      CURVE* cout = NULL;
      if (nin == 1 && nout == 1) {
        cin = n->in_curves[0];
        cout = n->out_curves[0];
      } else if (nin == 2 && nout == 0) {
        cin = n->in_curves[0];
        cout = n->in_curves[1];
        invert_curve(cout);
      } else if (nin == 0 && nout == 2) {
        cin = n->out_curves[0];
        cout = n->out_curves[1];
        invert_curve(cin);
      }
      if (cin == NULL) {
        if (front->identify_physical_node != NULL) front->identify_physical_node(n);
        continue;
      }
      // Compared after any inversion, when both curves run the same way through n; the joined
      // curve can only have one component on each side.
      COMPONENT neg = negative_component(cin->hs), pos = positive_component(cin->hs);
      if (neg != negative_component(cout->hs) || pos != positive_component(cout->hs)) {
        printf("WARNING in correct_and_identify_node_types(), Inconsistent components\n");
        if (debugging("hypunr")) print_interface(intfc);
        return NO;
      }
      int saved_interpolate = interpolate_intfc_states(intfc);
      // The flag is switched on just for the join and restored before the result is looked at, so
      // a failed join does not leave it changed.
      interpolate_intfc_states(intfc) = YES;
      CURVE* joined = join_curves(cin, cout, neg, pos, NULL);
      interpolate_intfc_states(intfc) = saved_interpolate;
      if (joined == NULL) {
        printf("WARNING in correct_and_identify_node_types(), join_curves() returns NULL\n");
        return NO;
      }
      // The joined curve no longer passes through n as a node, so n is left without curves and can
      // go.
      if (delete_node(n)) {
        restart = true;
        break;
      }
    }
  }
  return YES;
}

static void free_snlist(Snlist* sl) {
  free_these(5, sl->nc, sl->nopp, sl->pt, sl->ang, sl->orient);
  sl->nc_set = sl->nopp_set = sl->pt_set = sl->ang_set = sl->orient_set = NO;
}

static void fill_snlist(Snlist* snlist, NODE* n) {
  if (debugging("hypunr")) printf("Inserting curve info in Snlist for node -\n");
  snlist->sn = n;
  snlist->num_c = num_curves_at_node(n);
  // At least one entry is allocated, so a node without curves still gets arrays that free_snlist
  // can release.
  int nc = snlist->num_c > 0 ? snlist->num_c : 1;
  uni_array(&snlist->nc, nc, sizeof(CURVE*));
  uni_array(&snlist->nopp, nc, sizeof(NODE*));
  uni_array(&snlist->pt, nc, sizeof(POINT*));
  uni_array(&snlist->ang, nc, sizeof(double));
  uni_array(&snlist->orient, nc, sizeof(int));
  int k = 0;
  // k runs on into the next loop, so in-curves fill the first slots and out-curves the rest. A
  // loop at the node appears twice, once with each orientation.
  for (CURVE** c = n->in_curves; c && *c; ++c, ++k) {
    snlist->nc[k] = *c;
    snlist->orient[k] = NEGATIVE_ORIENTATION;
    snlist->nopp[k] = (*c)->start;
    snlist->pt[k] = (*c)->last->start;
  }
  for (CURVE** c = n->out_curves; c && *c; ++c, ++k) {
    snlist->nc[k] = *c;
    snlist->orient[k] = POSITIVE_ORIENTATION;
    snlist->nopp[k] = (*c)->end;
    snlist->pt[k] = (*c)->first->end;
  }
  for (k = 0; k < snlist->num_c; ++k)
    snlist->ang[k] = (k == 0) ? 0.0 : Pangle(n->posn, snlist->pt[0], snlist->pt[k]);
  // Slot 0 is the zero direction and stays put; the others are exchanged into counter-clockwise
  // order, with the five arrays kept in step.
  for (int j = 1; j < snlist->num_c; ++j)
    for (k = j + 1; k < snlist->num_c; ++k)
      if (snlist->ang[k] < snlist->ang[j]) {
        std::swap(snlist->nc[k], snlist->nc[j]);
        std::swap(snlist->nopp[k], snlist->nopp[j]);
        std::swap(snlist->pt[k], snlist->pt[j]);
        std::swap(snlist->ang[k], snlist->ang[j]);
        std::swap(snlist->orient[k], snlist->orient[j]);
      }
  snlist->nc_set = snlist->nopp_set = snlist->pt_set = snlist->ang_set = snlist->orient_set = YES;
}

// Deletes the first loop at the sink node whose neighbouring sector components disagree; NO when
// every loop is physical.
static int delete_unphysical_sink_loop(NODE* n) {
  Snlist snlist;
  std::memset(&snlist, 0, sizeof(snlist));
  fill_snlist(&snlist, n);
  int num = snlist.num_c;
  // With fewer than three curve ends there is no further piece beside a loop to compare it with.
  if (num < 3) {
    if (debugging("hypunr")) printf(" <= 2 curves attached to S_node. Nothing checked\n");
    free_snlist(&snlist);
    return NO;
  }
  for (int j = 0; j < num - 1; ++j) {
    // The loop fills slots j and j1, and k is the piece after it, wrapping round: with three ends
    // and j = 1, k is 0.
    int j1 = j + 1, k = (j + 2) % num;
    if (snlist.nc[j] != snlist.nc[j1]) continue;
    COMPONENT from_j1 = comp_ccw_of_piece(snlist.nc[j1], snlist.orient[j1]);
    COMPONENT from_k = comp_cw_of_piece(snlist.nc[k], snlist.orient[k]);
    // Both values describe the wedge between the loop and piece k, seen from either side. If they
    // agree the loop fits its surroundings and is kept.
    if (from_j1 == from_k) continue;
    delete_curve(snlist.nc[j]);
    printf("Unphys loop %d deleted\n", j);
    free_snlist(&snlist);
    // The slots still name the deleted curve, so the search does not go on with them; the caller
    // calls again and a fresh list is built.
    return YES;
  }
  if (debugging("hypunr")) printf("All loops physical\n");
  free_snlist(&snlist);
  return NO;
}

// Each YES removes one curve from the node, so the repetition ends once its loops pass the test or
// too few curve ends are left.
void check_physical_loops_at_sink_nodes(INTERFACE* intfc) {
  for (NODE** n = intfc->nodes; n && *n; ++n)
    if (node_type(*n) == SINK_NODE)
      while (delete_unphysical_sink_loop(*n)) {
      }
}

int is_vector_vector_cross(CROSS* cr) {
  return (wave_type(cr->c1->hs) >= FIRST_VECTOR_PHYSICS_WAVE_TYPE &&
          wave_type(cr->c2->hs) >= FIRST_VECTOR_PHYSICS_WAVE_TYPE)
             ? YES
             : NO;
}

int is_scalar_vector_cross(CROSS* cr) {
  auto is_scalar = [](CURVE* c) {
    int w = wave_type(c->hs);
    // The scalar range is half open. A curve whose wave type lies below FIRST_PHYSICS_WAVE_TYPE is
    // neither scalar nor vector, so a cross with one gives NO here and in is_vector_vector_cross.
    return w >= FIRST_PHYSICS_WAVE_TYPE && w < FIRST_VECTOR_PHYSICS_WAVE_TYPE;
  };
  auto is_vector = [](CURVE* c) { return wave_type(c->hs) >= FIRST_VECTOR_PHYSICS_WAVE_TYPE; };
  return ((is_scalar(cr->c1) && is_vector(cr->c2)) || (is_vector(cr->c1) && is_scalar(cr->c2))) ? YES : NO;
}

// Needs the curves and nodes that set_curve_info fills in. Printed before the first pass, it shows
// the areas as unassigned and the number of physical regions as 0, as neither has been computed by
// then.
void print_NNLIST_struct(NNLIST* nl) {
  if (nl == NULL) return;
  printf("NNLIST %p:  prev %p next %p\n", (void*)nl, (void*)nl->prev, (void*)nl->next);
  printf("\tnode m %llu  pos: %g %g\n\n", node_number(nl->m), Coords(nl->m->posn)[0], Coords(nl->m->posn)[1]);
  for (int i = 0; i < 4; ++i) {
    printf("\ti %d   nc %llu   nn %llu   comp %d\n", i, curve_number(nl->nc[i]), node_number(nl->nn[i]),
           nl->comp[i]);
    printf("\torient %s   ni %s\n",
           (nl->orient[i] == POSITIVE_ORIENTATION) ? "POSITIVE ORIENTATION" : "NEGATIVE ORIENTATION",
           nl->ni[i] ? "PHYSICAL" : "UNPHYSICAL");
    if (nl->area[i] == HUGE_VAL)
      printf("\tArea of loop  UNASSIGNED\n");
    else
      printf("\tArea of loop %g\n\n", nl->area[i]);
  }
  printf("\tNumber of physical regions %d\n", nl->num_phys);
}

void print_Snlist(Snlist* snlist) {
  if (snlist == NULL) {
    printf("Snlist unallocated\n");
    return;
  }
  if (snlist->num_c == 0) {
    printf("Snlist empty\n");
    return;
  }
  printf("Snlist at node %llu\n", node_number(snlist->sn));
  print_node(snlist->sn);
  for (int i = 0; i < snlist->num_c; ++i) {
    // Each array is read only if its flag is set. free_snlist clears the flags but not num_c, so a
    // released list prints placeholders instead of reading freed arrays.
    if (snlist->nc_set)
      printf("curve %llu ", curve_number(snlist->nc[i]));
    else
      printf("curve NULL ");
    if (snlist->orient_set)
      printf("orient %d ", snlist->orient[i]);
    else
      printf("orient NULL ");
    if (snlist->ang_set)
      printf("ang %g ", snlist->ang[i]);
    else
      printf("ang NULL ");
    if (snlist->nopp_set)
      printf("opp_node %g %g ", Coords(snlist->nopp[i]->posn)[0], Coords(snlist->nopp[i]->posn)[1]);
    else
      printf("nopp NULL ");
    if (snlist->pt_set)
      printf("pt %g %g\n", Coords(snlist->pt[i])[0], Coords(snlist->pt[i])[1]);
    else
      printf("pt NULL\n");
  }
}

// flag is the number of the attempt: only with 3 do the default routines remove loops larger than
// a mesh cell. On failure nothing is rolled back, so splits and deletions already made stay in
// front->interf.
int scalar_unravel(Front* front, CROSS** cross, int flag) {
  if (cross == NULL || *cross == NULL) return CURVES_UNTANGLED;
  INTERFACE* intfc = front->interf;
  // Puts the caller's current interface back on each of the returns below.
  CurrentInterface current(intfc);
  bool debug = debugging("hypunr");
  if (debug) print_tangled_interface(intfc, *cross);

  int status = resolve_close_crosses(front, cross);
  // Only -1 means there are still crosses to split; 0 or more is the final answer, either
  // untangled already or failed.
  if (status >= 0) return status;

  NNLIST* head = make_node_list(front, *cross);
  delete_redundant_closed_nodes(front);
  // Runs only after every cross is split and the redundant closed nodes are gone, so that the
  // pieces and far nodes recorded here are the final ones.
  for (NNLIST* nl = head; nl != NULL; nl = nl->next) {
    if (!set_curve_info(nl)) return ERROR_IN_UNTANGLE;
    set_index_for_phys_sectors(nl);
    if (debug) print_NNLIST_struct(nl);
  }
  const double* h = front->rect_grid->h;
  // The loop areas are kept doubled, so this limit stands for one mesh cell: spacings of 0.1 and
  // 0.2 give 0.04 for a cell of 0.02.
  double min_area = 2.0 * h[0] * h[1];
  if (!pass1_delete_unphys_curves(front, &head, flag, min_area)) {
    printf("WARNING in scalar_unravel(), pass1_delete_unphys_curves() failed\n");
    return ERROR_IN_UNTANGLE;
  }
  if (!pass2_delete_unphys_curves(front, &head, flag, min_area)) {
    printf("WARNING in scalar_unravel(), pass2_delete_unphys_curves() failed\n");
    return ERROR_IN_UNTANGLE;
  }
  if (!correct_and_identify_node_types(front)) {
    printf("WARNING in scalar_unravel(), correct_and_identify_node_types() failed\n");
    return ERROR_IN_UNTANGLE;
  }
  // Comes after the nodes are typed, because only nodes already marked as sinks are looked at.
  check_physical_loops_at_sink_nodes(intfc);
  update_num_points(intfc);
  if (debug) {
    printf("UNTANGLED HYP INTERFACE:\n");
    print_interface(intfc);
  }
  return CURVES_UNTANGLED;
}
