// Joining buffer surfaces of grid-reconstructed interfaces block by block, and merging the curve
// pieces that overlap after such a join: the local piece and the buffer piece of a curve crossing a
// subdomain side share the bonds of the overlap layer (the same start and end point objects).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "front.h"

namespace {

// Identity of the POINT objects decides here. Bonds whose coordinates agree but which hold
// separate points do not match, so overlap is only recognised once the joined pieces share their
// points.
bool same_bond(BOND* a, BOND* b) {
  return a->start == b->start && a->end == b->end;
}

bool reversed_bond(BOND* a, BOND* b) {
  return a->start == b->end && a->end == b->start;
}

// Compares nodes, not points. A curve whose two distinct nodes sit on one point still counts as
// open until seal_closed_curve gives it a single node.
bool is_closed_curve(CURVE* c) {
  return c->start == c->end;
}

// The noreturn mark here and on reverse_order_merge holds only because clean_up ends the run.
// Callers go on as if the match had been proved.
[[noreturn]] void bonds_do_not_match(const char* where) {
  screen("ERROR: %s, bonds do not match.\n", where);
  clean_up(ERROR);
}

[[noreturn]] void reverse_order_merge() {
  screen("ERROR: find_match_bond, ");
  screen("try to merge reverse order curve.\n");
  clean_up(ERROR);
}

// The first bond of c equal to b, or NULL; a reversed copy of b met first ends the run.
BOND* find_match_bond(CURVE* c, BOND* b) {
  // The walk ends at a NULL next, so the bond list of a closed curve must be NULL-terminated too;
  // join_piece restores that at its end.
  for (BOND* x = c->first; x != NULL; x = x->next) {
    if (same_bond(x, b)) return x;
    if (reversed_bond(x, b)) reverse_order_merge();
  }
  return NULL;
}

// Exact equality without a tolerance: it holds for coordinates that were copied, not for ones
// recomputed with rounding.
bool same_position(POINT* p, POINT* q, int dim) {
  for (int i = 0; i < dim; ++i)
    if (Coords(p)[i] != Coords(q)[i]) return false;
  return true;
}

// A curve whose end nodes sit exactly where those of a curve of the buffer interface do.
bool curve_of_buffer(CURVE* c, INTERFACE* adj_intfc) {
  // Without a buffer interface no curve counts as one of its curves. The ends are compared start
  // to start and end to end, so a curve running the opposite way is not recognised.
  if (adj_intfc == NULL) return false;
  for (CURVE** a = adj_intfc->curves; a != NULL && *a != NULL; ++a)
    if (same_position(c->start->posn, (*a)->start->posn, adj_intfc->dim) &&
        same_position(c->end->posn, (*a)->end->posn, adj_intfc->dim))
      return true;
  return false;
}

// Links keep naming their old curve when a bond changes hands, and that curve is deleted after the
// join. The surface is read from the tri, which may have moved to another surface since the link
// was made.
void hand_btris_to_curve(BOND* b, CURVE* c) {
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt) {
    (*bt)->curve = c;
    (*bt)->surface = (*bt)->tri->surf;
  }
}

// Guards the merging loops: a tri that already has a link on the bond is skipped, so repeating a
// merge adds no second link.
bool tri_linked_to_bond(TRI* t, BOND* b) {
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
    if ((*bt)->tri == t) return true;
  return false;
}

void print_bond_with_tris(const char* label, BOND* b) {
  printf("%s", label);
  print_bond(b);
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
    print_tri((*bt)->tri, b->start->interface);
}

// An end bond of V lies in X at m: V's first bond (front) or its last. When X ends inside V, the
// bonds of X beyond m (before it for front, after it otherwise) are moved onto that end of V; a
// piece that meets V's other end closes V.
bool join_piece(CURVE* v, BOND* m, bool front, INTERFACE* intfc) {
  // Inward leads from the matched end into V, outward leads away from it. For front, inward
  // follows next and outward follows prev; at the other end the two swap, which lets one loop
  // serve both ends.
  auto inward = [front](BOND* b) { return front ? b->next : b->prev; };
  auto outward = [front](BOND* b) { return front ? b->prev : b->next; };
  const int along = front ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION;
  const int back = front ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
  BOND* bx = m;
  BOND* bv = front ? v->first : v->last;
  // Checks the whole overlap before anything is changed. Both chains must agree bond by bond until
  // one runs out; a difference inside the overlap ends the run.
  for (; bx != NULL && bv != NULL; bx = inward(bx), bv = inward(bv))
    if (!same_bond(bx, bv)) bonds_do_not_match("merge_curves");
  // X has to run out first while V still has bonds. With V = b1 b2 b3 b4 and X = a1 a2 b1 b2, the
  // pairs b1 and b2 match, X ends at b3, and the join gives a1 a2 b1 b2 b3 b4. If V ends first or
  // both end together, nothing is touched and the pair is left to the later phase.
  if (bx != NULL || bv == NULL) return false;
  // X's copies of the overlap bonds are not moved, so their links must be carried over to V's
  // copies before X is deleted.
  merge_btris(m, front ? v->first : v->last, v, along, intfc);
  for (BOND* b = m;;) {
    hand_btris_to_curve(b, v);
    // Read before the relinking below. The outward pointer of b is still X's own, because only
    // pointers facing V are rewritten.
    BOND* nb = outward(b);
    if (nb == NULL) break;
    if (front) {
      nb->next = v->first;
      v->first->prev = nb;
      v->first = nb;
      // The end node follows each bond taken over, so the node's point stays equal to the outer
      // point of V's end bond after each step.
      v->start->posn = nb->start;
    } else {
      nb->prev = v->last;
      v->last->next = nb;
      v->last = nb;
      v->end->posn = nb->end;
    }
    // The chain has come round to V's other end. The remaining bonds of X repeat bonds V already
    // has, so they are not moved; only their links are merged, walking back from V's other end.
    if (v->first->start == v->last->end) {
      // The break below skips the hand-over at the top of the loop, so this last bond gets its
      // links relabelled here.
      hand_btris_to_curve(nb, v);
      merge_btris(outward(nb), front ? v->last : v->first, v, back, intfc);
      seal_closed_curve(v);
      break;
    }
    b = nb;
  }
  // When the loop stops at a closure, the outermost moved bond still points at the rest of X.
  // Cutting that pointer keeps V's list NULL-terminated for the loops that walk it.
  if (front)
    v->first->prev = NULL;
  else
    v->last->next = NULL;
  return true;
}

// One scan of the first phase; YES when a piece was joined (and its curve deleted).
bool join_one_overlapping_piece(INTERFACE* intfc, INTERFACE* adj_intfc) {
  // Returns right after a successful join, because delete_curve changes the curve list being
  // walked. The caller starts a new scan.
  for (CURVE** vp = intfc->curves; vp != NULL && *vp != NULL; ++vp) {
    CURVE* v = *vp;
    // V must be an open local curve; X may be another open curve of the interface, including a
    // piece copied from the buffer.
    if (v->first == NULL || is_closed_curve(v) || curve_of_buffer(v, adj_intfc)) continue;
    for (CURVE** xp = intfc->curves; *xp != NULL; ++xp) {
      CURVE* x = *xp;
      if (x == v || is_closed_curve(x) || x->first == NULL) continue;
      bool joined;
      // V's last bond is only looked for when its first bond is not in X. A refused join at the
      // front is not retried at the other end for the same X.
      if (BOND* q = find_match_bond(x, v->first))
        joined = join_piece(v, q, true, intfc);
      else if (BOND* p = find_match_bond(x, v->last))
        joined = join_piece(v, p, false, intfc);
      else
        joined = false;
      if (!joined) continue;
      (void)delete_curve(x);
      return true;
    }
  }
  return false;
}

// Gives v's bonds the links of w's that v lacks; NO when w is not a run of v's bonds.
void absorb_links(CURVE* w, CURVE* v, BOND* from) {
  // W may start anywhere in V and, if V is closed, may run past its last bond. With V = b0 b1 b2
  // b3 closed and W = b3 b0, the walk starts at b3, reaches NULL and wraps to b0. On an open V,
  // running out of bonds ends the run.
  BOND* bv = from;
  for (BOND* bw = w->first; bw != NULL; bw = bw->next) {
    if (bv == NULL) {
      if (!is_closed_curve(v)) {
        screen("ERROR: merge_overlap_curve, curves do not match.\n");
        clean_up(ERROR);
      }
      bv = v->first;
    }
    if (!same_bond(bw, bv)) bonds_do_not_match("merge_overlap_curve");
    // The links are copied out first, so the loop does not depend on the bond's own list while
    // link_tri_to_bond works on the same tris.
    std::vector<BOND_TRI*> links;
    for (BOND_TRI** bt = Bond_tris(bw); bt != NULL && *bt != NULL; ++bt) links.push_back(*bt);
    for (BOND_TRI* bt : links) {
      if (tri_linked_to_bond(bt->tri, bv)) continue;
      BOND_TRI* nbt = link_tri_to_bond(NULL, bt->tri, bt->tri->surf, bv, v);
      (void)assign_btri_states(nbt, bt);
    }
    bv = bv->next;
  }
}

// One scan of the third phase; YES when a duplicate piece was absorbed (and deleted).
bool absorb_one_duplicate_piece(INTERFACE* intfc, INTERFACE* adj_intfc) {
  for (CURVE** wp = intfc->curves; wp != NULL && *wp != NULL; ++wp) {
    CURVE* w = *wp;
    // Only W has to be open here. The curve that absorbs it may be closed, since the joins before
    // this phase can have closed it.
    if (w->first == NULL || is_closed_curve(w) || curve_of_buffer(w, adj_intfc)) continue;
    for (CURVE** vp = intfc->curves; *vp != NULL; ++vp) {
      CURVE* v = *vp;
      if (v == w || v->first == NULL) continue;
      BOND* from = find_match_bond(v, w->first);
      if (from == NULL) continue;
      // Finding W's first bond in V commits to the merge: absorb_links either matches all of W or
      // ends the run, so W can be deleted afterwards.
      absorb_links(w, v, from);
      (void)delete_curve(w);
      return true;
    }
  }
  return false;
}

bool node_has_curve(NODE* n, INTERFACE* intfc) {
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c)
    if ((*c)->start == n || (*c)->end == n) return true;
  return false;
}

}  // namespace

// Walks both chains in step, forward or backward, and gives b2's bonds the links that only b1's
// have, together with their states. The walk lasts as long as b1's chain. The chain of b2 may be
// longer, but a shorter one ends the run, and a NULL b1 does nothing.
void merge_btris(BOND* b1, BOND* b2, CURVE* c, int orient, INTERFACE* intfc) {
  const bool backward = orient == NEGATIVE_ORIENTATION;
  const bool debug = debugging("merge_btris");
  (void)intfc;
  for (; b1 != NULL; b1 = backward ? b1->prev : b1->next, b2 = backward ? b2->prev : b2->next) {
    if (b2 == NULL) {
      screen("ERROR merge_btris, merged curve is longer, need to be preprocessed.\n");
      clean_up(ERROR);
    }
    if (!same_bond(b1, b2)) bonds_do_not_match("merge_btris");
    if (debug) {
      print_bond_with_tris("#bond b1 ", b1);
      print_bond_with_tris("#bond b2", b2);
    }
    std::vector<BOND_TRI*> links;
    for (BOND_TRI** bt = Bond_tris(b1); bt != NULL && *bt != NULL; ++bt) links.push_back(*bt);
    for (BOND_TRI* bt : links) {
      if (tri_linked_to_bond(bt->tri, b2)) continue;
      BOND_TRI* nbt = link_tri_to_bond(NULL, bt->tri, bt->tri->surf, b2, c);
      (void)assign_btri_states(nbt, bt);
    }
    if (debug) {
      printf("\n#bond af");
      print_bond(b1);
      print_bond(b2);
    }
  }
}

// Turns a curve whose first and last points coincide, but which still has two nodes, into one with
// a single node. Its bonds must already be linked up; if the end points differ it only warns and
// leaves the curve alone.
void seal_closed_curve(CURVE* c) {
  if (c->first->start != c->last->end) {
    screen("WARNING in seal_closed_curve: curve is not closed.\n");
    return;
  }
  // The curve leaves the old start node's list before that node is deleted, and is then entered as
  // an outgoing curve of the end node. Both node lists and c->start must agree when this returns.
  if (!delete_from_pointers(c, &c->start->out_curves)) {
    screen("ERROR in seal_closed_curve, ");
    screen("delete from_start node failed.\n");
    clean_up(ERROR);
  }
  (void)delete_node(c->start);
  c->start = c->end;
  if (!add_to_pointers(c, &c->end->out_curves)) {
    screen("ERROR in seal_closed_curve, ");
    screen("add_to_start node failed.\n");
    clean_up(ERROR);
  }
}

void merge_curves(INTERFACE* intfc, INTERFACE* adj_intfc) {
  // Each successful scan deletes one curve, so the repetition comes to an end.
  while (join_one_overlapping_piece(intfc, adj_intfc)) {
  }
  // join_piece moves bonds without touching the point counts, so they are recomputed once all
  // joins are done.
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) (*c)->num_points = num_points_on_curve(*c);
  while (absorb_one_duplicate_piece(intfc, adj_intfc)) {
  }
  // After a deletion n is not advanced, because the next node has moved into the freed slot. A
  // node that cannot be deleted is stepped over, or the loop would stay on it.
  for (NODE** n = intfc->nodes; n != NULL && *n != NULL;) {
    if (!node_has_curve(*n, intfc) && delete_node(*n)) continue;
    ++n;
  }
  // Links made before tris changed surface may still name the old one; the tri's own surface field
  // is taken as correct.
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c)
    for (BOND* b = (*c)->first; b != NULL; b = b->next)
      for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
        if ((*bt)->surface != (*bt)->tri->surf) (*bt)->surface = (*bt)->tri->surf;
  order_interface(intfc);
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) reorder_curve_link_list(*c);
}

// ----- states of matched curve sides and connection checks ---------------------------------------

namespace {

// Work state shared by all averaging calls and kept between them. stmp_size is its size in bytes
// and only means something while stmp is not NULL.
Locstate stmp = NULL;
size_t stmp_size = 0;

[[noreturn]] void side_inconsistent(TRI* ts, TRI* ta, INTERFACE* intfc) {
  screen("ERROR boundary side inconsistent, impossible for grid based.\n");
  screen("Triangle ts:\n");
  print_tri(ts, intfc);
  screen("Triangle ta:\n");
  print_tri(ta, intfc);
  clean_up(ERROR);
}

// The tri vertex where a link's bond starts (at_start) or ends.
POINT* link_position(BOND_TRI* bt, TRI* t, int k, bool at_start) {
  // Side k of a tri runs from vertex k to vertex k + 1. A positive link starts at k, a negative
  // one at k + 1: for k = 2, a negative link and at_start true, the result is vertex (2 + 1) % 3 =
  // 0.
  bool from_k = (bt->orient == POSITIVE_ORIENTATION) == at_start;
  return Point_of_tri(t)[from_k ? k : (k + 1) % 3];
}

void average_link_state(INTERFACE* intfc, double* cs, Locstate s, double* ca, Locstate a, size_t sizest) {
  if (s == NULL || a == NULL) return;
  // A buffer too small for this state size is released first, so that ensure_work_state is handed
  // a NULL pointer to fill.
  if (stmp != NULL && stmp_size < sizest) {
    f_ree((POINTER)stmp, "stmp");
    stmp = NULL;
  }
  ensure_work_state(intfc, &stmp, &stmp_size, sizest);
  // The mean goes into the work buffer because both inputs are still needed while it is formed; it
  // is then written over both sides, leaving them identical.
  bi_interpolate_intfc_states(intfc, 0.5, 0.5, cs, s, ca, a, stmp);
  std::memcpy(s, stmp, sizest);
  std::memcpy(a, stmp, sizest);
}

}  // namespace

// Expects ts to be rotated already, so that vertex k and side k of both tris correspond;
// match_tris_in_block sees to that. A boundary flag set on one tri only ends the run, even when
// the interface carries no states.
void average_btris(TRI* ts, SURFACE* s, TRI* ta) {
  INTERFACE* intfc = s->interface;
  const size_t sizest = size_of_state(intfc);
  for (int k = 0; k < 3; ++k) {
    if ((Boundary_point(Point_of_tri(ta)[k]) != 0) != (Boundary_point(Point_of_tri(ts)[k]) != 0)) {
      screen("ERROR Boundary_point inconsistent, impossible for grid based.\n");
      clean_up(ERROR);
    }
    if ((is_side_bdry(ts, k) != 0) != (is_side_bdry(ta, k) != 0)) side_inconsistent(ts, ta, intfc);
    if (!is_side_bdry(ts, k) || sizest == 0) continue;
    BOND_TRI* bs = Bond_tri_on_side(ts, k);
    BOND_TRI* ba = Bond_tri_on_side(ta, k);
    if (bs == NULL || ba == NULL) continue;
    // Start and end follow each link's own orientation, so the two tris' links may run along the
    // side in opposite directions without mixing up coordinates and states.
    double* s0 = Coords(link_position(bs, ts, k, true));
    double* s1 = Coords(link_position(bs, ts, k, false));
    double* a0 = Coords(link_position(ba, ta, k, true));
    double* a1 = Coords(link_position(ba, ta, k, false));
    average_link_state(intfc, s0, left_start_btri_state(bs), a0, left_start_btri_state(ba), sizest);
    average_link_state(intfc, s0, right_start_btri_state(bs), a0, right_start_btri_state(ba), sizest);
    average_link_state(intfc, s1, left_end_btri_state(bs), a1, left_end_btri_state(ba), sizest);
    average_link_state(intfc, s1, right_end_btri_state(bs), a1, right_end_btri_state(ba), sizest);
  }
}

namespace {

BOND_TRI* link_on_surface(BOND* b, SURFACE* s) {
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
    if ((*bt)->surface == s) return *bt;
  return NULL;
}

}  // namespace

// Compares the addresses of states, not their values: the end state of a bond on s must be the
// very object that is the start state of the next bond. On a closed curve the last bond is checked
// against the first; on an open one it has no successor.
void check_curve_connect(CURVE* c, SURFACE* s) {
  const bool closed = is_closed_curve(c);
  for (BOND* b = c->first; b != NULL; b = b->next) {
    BOND* nb = b->next;
    if (nb == NULL) {
      if (!closed) break;
      nb = c->first;
    }
    // A bond without a link on s has nothing to compare.
    BOND_TRI* bt = link_on_surface(b, s);
    BOND_TRI* nbt = link_on_surface(nb, s);
    if (bt != NULL && nbt != NULL) {
      const char* bad = NULL;
      if (left_end_btri_state(bt) != left_start_btri_state(nbt))
        bad = "ERROR check_curve_connect, left btri state isinconsistent.\n";
      else if (right_end_btri_state(bt) != right_start_btri_state(nbt))
        bad = "ERROR check_curve_connect, right btri state is inconsistent.\n";
      if (bad != NULL) {
        screen("%s", bad);
        print_bond(b);
        print_bond(nb);
        clean_up(ERROR);
      }
    }
    if (b == c->last) break;
  }
}

void check_surface_curve(SURFACE* s) {
  for (CURVE** c = s->pos_curves; c != NULL && *c != NULL; ++c) check_curve_connect(*c, s);
  for (CURVE** c = s->neg_curves; c != NULL && *c != NULL; ++c) check_curve_connect(*c, s);
}

// Surfaces with any other pair of components are passed over without a message.
void check_intfc_curve_connect(INTERFACE* intfc) {
  printf("#check_intfc_curve_connect\n");
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
    if (positive_component(Hyper_surf(*s)) == 3 && negative_component(Hyper_surf(*s)) == 2)
      check_surface_curve(*s);
}

// ----- tolerances and clipping by centroids -------------------------------------------------------

namespace {

// Matching tolerance per direction, shared by clipping, slab filing, vertex matching and the
// reflecting sides. It is zero until set_block_match_tolerance runs, and the strict comparisons in
// rotation_fits and on_face then fail even for equal coordinates.
double ltol[3] = {0, 0, 0};

// Clipping and filing both go by the centroid, so a tri is kept, dropped or filed as a whole and
// is not cut at a plane.
double centroid_coord(TRI* t, int dir) {
  return (Coords(Point_of_tri(t)[0])[dir] + Coords(Point_of_tri(t)[1])[dir] +
          Coords(Point_of_tri(t)[2])[dir]) /
         3.0;
}

void delete_surfaces_without_tris(INTERFACE* intfc) {
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL;) {
    if ((*s)->num_tri == 0 && delete_surface(*s)) continue;
    ++s;
  }
}

}  // namespace

// A millionth of the smallest spacing: for h = 0.1, 0.2, 0.05 this gives 5e-8.
double line_cross_tolerance(RECT_GRID* gr) {
  return 1e-6 * std::min(gr->h[0], std::min(gr->h[1], gr->h[2]));
}

void set_block_match_tolerance(RECT_GRID* gr) {
  const double tol = line_cross_tolerance(gr);
  for (double& t : ltol) t = tol;
}

// Removes the tris whose centroid lies beyond one side, then the surfaces this leaves empty. Only
// L is read for nb = 0 and only U for nb = 1. Tris within ltol outside the plane stay: with U = 1
// and ltol = 1e-7, a centroid at 1.00000005 is kept and one at 1.0000002 goes.
void open_null_sides2(INTERFACE* intfc, const double* L, const double* U, int dir, int nb) {
  if (debugging("fscatter")) {
    const char* axis[3] = {"x", "y", "z"};
    printf("Clipping interface in at %s %s side\n", nb == 0 ? "lower" : "upper", axis[dir]);
  }
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
    TRI* next;
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = next) {
      // The successor is read first, since removing t takes it out of the list.
      next = t->next;
      double c = centroid_coord(t, dir);
      bool beyond = (nb == 0) ? L[dir] - ltol[dir] >= c : c >= U[dir] + ltol[dir];
      if (beyond) remove_out_domain_tri(t, *s);
    }
  }
  delete_surfaces_without_tris(intfc);
}

// Mirroring reverses the sense of a tri, so the vertices are compared crosswise: for P taken from
// vertex a of t1, P0 pairs with Q[r + 1], P1 with Q[r] and P2 with Q[r + 2]. Side r of t2 is then
// the mirror of side a of t1, and r is returned in ir, which stays unset on NO.
int is_reflected_tri(TRI* t1, TRI* t2, int dir, int side, RECT_GRID* gr, int a, int* ir) {
  const double B = (side == 0) ? gr->L[dir] : gr->U[dir];
  const double tol = 1e-5 * gr->h[dir];
  auto mirror_of = [&](POINT* p, POINT* q) {
    for (int i = 0; i < 3; ++i) {
      // Along dir the two coordinates must add up to 2B, as 0.3 and -0.3 do for B = 0; the others
      // must agree. The negated test also rejects a NaN.
      double d = (i == dir) ? 2 * B - Coords(p)[i] - Coords(q)[i] : Coords(p)[i] - Coords(q)[i];
      if (!(std::fabs(d) < tol)) return false;
    }
    return true;
  };
  POINT* P[3];
  for (int k = 0; k < 3; ++k) P[k] = Point_of_tri(t1)[(a + k) % 3];
  POINT** Q = Point_of_tri(t2);
  for (int r = 0; r < 3; ++r)
    if (mirror_of(P[0], Q[(r + 1) % 3]) && mirror_of(P[1], Q[r]) && mirror_of(P[2], Q[(r + 2) % 3])) {
      *ir = r;
      return YES;
    }
  return NO;
}

// ----- block filing of the layer that straddles a boundary plane -----------------------------------

namespace {

// The one layer of dual-grid blocks that straddles the plane x[dir] = B, filed by the two in-plane
// directions p = dir + 1 and q = dir + 2 (mod 3); block (bp, bq) is entry bp * Nq + bq.
struct BlockLayer {
  // The grid is borrowed, not owned, so it must outlive the layer.
  int dir, p, q, Np, Nq;
  RECT_GRID* dual;
  double lo, hi;  // the slab, widened by ltol
  BlockLayer(RECT_GRID* dual_gr, int d, double B, double h) : dir(d), dual(dual_gr) {
    p = (dir + 1) % 3;
    q = (dir + 2) % 3;
    // The two extra entries catch cells below and above the buffered range. With gmax = 10 and
    // lbuf = ubuf = 2 there are 16 entries: cells -2 to 11 take 1 to 14, anything lower takes 0
    // and anything higher 15.
    Np = dual->gmax[p] + dual->lbuf[p] + dual->ubuf[p] + 2;
    Nq = dual->gmax[q] + dual->lbuf[q] + dual->ubuf[q] + 2;
    // The slab is one cell thick and centred on the plane: for B = 1 and h = 0.1 it spans 0.95 to
    // 1.05 before widening.
    lo = B - 0.5 * h - ltol[dir];
    hi = B + 0.5 * h + ltol[dir];
  }
  bool in_slab(TRI* t) const {
    double c = centroid_coord(t, dir);
    return lo <= c && c <= hi;
  }
  int coord(int icoord, int lbuf, int n) const {
    // The sum is formed in a wider type so that an extreme cell index cannot overflow before it is
    // clamped.
    long long b = (long long)lbuf + icoord;
    if (b < 0) b = -1;
    b += 1;
    return (int)std::min<long long>(b, n - 1);
  }
  // The block of a slab tri, by the dual-grid cell of its centroid.
  int block_of(TRI* t) const {
    // Has a side effect: the dual-grid cell is stored in the tri itself before it is read back.
    assign_tri_icoords(dual, t);
    return coord(Tri_icoords(t)[p], dual->lbuf[p], Np) * Nq + coord(Tri_icoords(t)[q], dual->lbuf[q], Nq);
  }
  int blocks() const { return (Np > 0 && Nq > 0) ? Np * Nq : 0; }
};

// The slab tris of s in list order with their blocks.
struct SlabTris {
  // The two vectors run in parallel: block[i] belongs to tris[i]. List order is kept, and
  // append_buffer_surface2 relies on it to find the same tris in a copy.
  std::vector<TRI*> tris;
  std::vector<int> block;
};

SlabTris collect_slab_tris(SURFACE* s, const BlockLayer& layer) {
  SlabTris st;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    if (layer.in_slab(t)) {
      st.tris.push_back(t);
      st.block.push_back(layer.block_of(t));
    }
  return st;
}

std::vector<std::vector<TRI*>> file_by_block(const SlabTris& st, const BlockLayer& layer) {
  // Keeps the surface's list order within each block. A block number out of range is skipped,
  // which also covers a layer with no blocks at all.
  std::vector<std::vector<TRI*>> lists((size_t)layer.blocks());
  for (size_t i = 0; i < st.tris.size(); ++i)
    if (st.block[i] >= 0 && st.block[i] < layer.blocks()) lists[(size_t)st.block[i]].push_back(st.tris[i]);
  return lists;
}

// Distances and rotations of one block's pairs, kept between calls and only grown.
int n_alloc = 0;
// Both tables are addressed as i * n_alloc + j, so the stride is the allocated size and not the
// number of tris in the current block.
std::vector<double> dist;
std::vector<int> rot;

double sq_dist(POINT* a, POINT* b) {
  double d = 0;
  for (int i = 0; i < 3; ++i) d += (Coords(a)[i] - Coords(b)[i]) * (Coords(a)[i] - Coords(b)[i]);
  return d;
}

// Rotation r fits when each vertex k of ts lies within h/2 of vertex k + r of ta in every
// coordinate and within ltol in at least two.
bool rotation_fits(TRI* ts, TRI* ta, int r, RECT_GRID* gr) {
  for (int k = 0; k < 3; ++k) {
    POINT* P = Point_of_tri(ts)[k];
    POINT* Q = Point_of_tri(ta)[(k + r) % 3];
    // The count lets a vertex differ noticeably along one axis at most, and there by no more than
    // half a cell. The tolerance test is strict, so a difference equal to ltol does not count as
    // close.
    int close = 0;
    for (int d = 0; d < 3; ++d) {
      double diff = std::fabs(Coords(P)[d] - Coords(Q)[d]);
      if (diff > 0.5 * gr->h[d]) return false;
      if (diff < ltol[d]) ++close;
    }
    if (close < 2) return false;
  }
  return true;
}

void print_candidates(TRI** A, int n, INTERFACE* intfc) {
  int left = 0;
  for (int j = 0; j < n; ++j)
    if (A[j] != NULL) ++left;
  screen("%d Remaining candidates\n", left);
  for (int j = 0; j < n; ++j)
    if (A[j] != NULL) print_tri(A[j], intfc);
}

}  // namespace

// Pairs each local tri with the nearest free buffer tri, turns it to the same vertex order, and
// averages points and link states. It records buffer point to local point in p_table, which
// copy_buffer_surface needs later. Entries of S and A are set to NULL as they are used, so the
// caller must pass lists it can spare.
int match_tris_in_block(TRI** S, TRI** A, int n, SURFACE* surf, SURFACE* adj_surf, RECT_GRID* gr,
                        POINTER* p_table, int size) {
  debug_print("fscatter", "Entered %s()\n", "match_tris_in_block");
  INTERFACE* intfc = surf->interface;
  if (n > n_alloc) {
    // Growing to twice the need avoids frequent reallocation: n = 5 allocates 10 by 10, which also
    // serves a later block of 7. Old contents may be dropped because each call fills its own
    // entries.
    n_alloc = 2 * n;
    dist.assign((size_t)n_alloc * n_alloc, 0.0);
    rot.assign((size_t)n_alloc * n_alloc, 0);
  }
  auto D = [&](int i, int j) -> double& { return dist[(size_t)i * n_alloc + j]; };
  auto R = [&](int i, int j) -> int& { return rot[(size_t)i * n_alloc + j]; };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (S[i] == NULL || A[j] == NULL) {
        R(i, j) = 0;
        D(i, j) = HUGE_VAL;
        continue;
      }
      POINT** P = Point_of_tri(S[i]);
      POINT** Q = Point_of_tri(A[j]);
      // Each sum is the squared distance for one rotation: sum r pairs vertex k of S with vertex k
      // + r of A, modulo 3.
      double sum0 = sq_dist(P[0], Q[0]) + sq_dist(P[1], Q[1]) + sq_dist(P[2], Q[2]);
      double sum1 = sq_dist(P[0], Q[1]) + sq_dist(P[1], Q[2]) + sq_dist(P[2], Q[0]);
      double sum2 = sq_dist(P[0], Q[2]) + sq_dist(P[1], Q[0]) + sq_dist(P[2], Q[1]);
      double m = (sum0 <= sum1) ? sum0 : sum1;
      // Ties go to the smaller rotation. For sums 4, 1, 1 the first test fails and sum2 is not
      // below 1, so rotation 1 is taken with distance 1.
      R(i, j) = (sum0 <= sum1 && m <= sum2) ? 0 : (sum2 < m) ? 2 : 1;
      D(i, j) = (sum2 < m) ? sum2 : m;
    }
  for (int i = 0; i < n; ++i) {
    TRI* ts = S[i];
    if (ts == NULL) continue;
    int j = -1;
    // A greedy choice among the buffer tris still free; at equal distance the lower index wins.
    // The result therefore depends on the order of S.
    for (int k = 0; k < n; ++k)
      if (A[k] != NULL && (j < 0 || D(i, k) < D(i, j))) j = k;
    // Reached only when the free buffer tris have run out, that is, when S holds more tris than A.
    // append_buffer_surface2 compares the counts beforehand.
    if (j < 0) {
      screen("ERROR in match_tris_in_block(), can't find closest tri to tri %llu\n", tri_number(ts, intfc));
      screen("ltol = %g %g %g\n", ltol[0], ltol[1], ltol[2]);
      print_tri(ts, intfc);
      print_candidates(A, n, intfc);
      clean_up(ERROR);
    }
    TRI* ta = A[j];
    int r = 0;
    while (r < 3 && !rotation_fits(ts, ta, r, gr)) ++r;
    // The nearest tri does not fit in any rotation. Pairs handled earlier in the block have
    // already been turned and averaged, so NO does not mean the surface is unchanged.
    if (r == 3) {
      screen("WARNING in match_tris_in_block(), unmatched tri found in match_tris_in_block\n");
      screen("Unmatched tri %llu\n", tri_number(ts, intfc));
      screen("rot[%d][%d] = %d\n", i, j, R(i, j));
      screen("dist[%d][%d] = %g\n", i, j, D(i, j));
      screen("ltol = %g %g %g\n", ltol[0], ltol[1], ltol[2]);
      print_tri(ts, intfc);
      print_candidates(A, n, intfc);
      screen("Aborting matching\n");
      debug_print("fscatter", "Left %s()\n", "match_tris_in_block");
      return NO;
    }
    // The rotation found by tolerance must be the one found by least distance; a disagreement ends
    // the run instead of choosing one.
    if (r != R(i, j)) {
      screen("ERROR in match_tris_in_block(), inconsistent rotatations for tri ts %llu and tri ta %llu\n",
             tri_number(ts, intfc), tri_number(ta, adj_surf->interface));
      screen("i_rot = %d, rot[%d][%d] = %d\n", r, i, j, R(i, j));
      screen("dist[%d][%d] = %g\n", i, j, D(i, j));
      screen("ltol = %g %g %g\n", ltol[0], ltol[1], ltol[2]);
      screen("tri ts\n");
      print_tri(ts, intfc);
      screen("tri ta\n");
      print_tri(ta, adj_surf->interface);
      clean_up(ERROR);
    }
    // Vertex k of ts fits vertex k + r of ta, so turning by 3 - r brings equal indices together: r
    // = 1 turns by 2, r = 2 turns by 1. The loop below and average_btris pair by index alone.
    if (r != 0) rotate_triangle(ts, (3 - r) % 3);
    for (int k = 0; k < 3; ++k) {
      POINT* pp = Point_of_tri(ts)[k];
      POINT* qq = Point_of_tri(ta)[k];
      // A vertex is shared by several tris, so the table also serves as a mark: a buffer point
      // already entered is not averaged a second time.
      if (find_from_hash_table((POINTER)qq, p_table, size) != NULL) continue;
      (void)add_to_hash_table((POINTER)qq, (POINTER)pp, p_table, size);
      set_full_average(NO);
      (void)average_points(NO, pp, Hyper_surf_element_of_tri(ts), Hyper_surf(surf), qq,
                           Hyper_surf_element_of_tri(ta), Hyper_surf(adj_surf));
      set_full_average(YES);
    }
    average_btris(ts, surf, ta);
    // Averaging can move the vertices, so the stored normal has to be formed again.
    set_normal_of_tri(ts);
    S[i] = NULL;
    A[j] = NULL;
  }
  debug_print("fscatter", "Left %s()\n", "match_tris_in_block");
  return YES;
}

// Matches the slab tris of both surfaces block by block, copies the buffer surface onto the shared
// points, appends it to surf and merges the doubled tris. Matching must come before the copy,
// because it fills p_table. On NO, blocks already matched have been altered but nothing has been
// appended.
int append_buffer_surface2(SURFACE* surf, SURFACE* adj_surf, RECT_GRID* gr, RECT_GRID* dual_gr, int dir,
                           int nb, POINTER* p_table, int size) {
  debug_print("fscatter", "Entered %s()\n", "append_buffer_surface2");
  if (debugging("out_surf")) {
    printf("#check curve_surf\n");
    check_surface_curve(surf);
    printf("#check_curve adj_surf\n");
    check_surface_curve(adj_surf);
  }
  const double B = (nb == 0) ? gr->L[dir] : gr->U[dir];
  BlockLayer layer(dual_gr, dir, B, gr->h[dir]);
  // Both slabs are filed before matching moves any vertex, so a tri keeps the block its original
  // centroid gave it.
  SlabTris local = collect_slab_tris(surf, layer);
  SlabTris buffer = collect_slab_tris(adj_surf, layer);
  auto S = file_by_block(local, layer);
  auto A = file_by_block(buffer, layer);
  for (int b = 0; b < layer.blocks(); ++b) {
    const int i1 = b / layer.Nq, i2 = b % layer.Nq;
    // The overlap must be present on both sides in full, so one tri too many or too few in a block
    // is enough to refuse the join.
    if (S[b].size() != A[b].size()) {
      screen("WARNING in append_buffer_surface2(), local and adjacent sides have different number of tris\n");
      screen("i1 = %d  i2 = %d\n", i1, i2);
      screen("Local number of tris: %d\n", (int)S[b].size());
      for (TRI* t : S[b]) {
        print_tri(t, surf->interface);
        screen("\n");
      }
      screen("Adjacent number of tris: %d\n", (int)A[b].size());
      for (TRI* t : A[b]) {
        print_tri(t, adj_surf->interface);
        screen("\n");
      }
      debug_print("fscatter", "Left %s()\n", "append_buffer_surface2");
      return NO;
    }
    if (S[b].empty()) continue;
    // Matching empties the lists it is given, while S is needed again for the merge at the end, so
    // it works on copies.
    std::vector<TRI*> s_list = S[b], a_list = A[b];
    if (!match_tris_in_block(s_list.data(), a_list.data(), (int)s_list.size(), surf, adj_surf, gr, p_table,
                             size)) {
      screen("WARNING in append_buffer_surface2(), match_tris_in_block() failed nb=%d i1=%d i2=%d\n", nb, i1,
             i2);
      debug_print("fscatter", "Left %s()\n", "append_buffer_surface2");
      return NO;
    }
  }
  // The copy keeps the buffer surface's tri order: each copied slab tri goes to the block of the
  // buffer tri it copies, wherever its moved centroid now lies.
  std::vector<TRI*> adj_order;
  for (TRI* t = first_tri(adj_surf); !at_end_of_tri_list(t, adj_surf); t = t->next) adj_order.push_back(t);
  SURFACE* as = copy_buffer_surface(adj_surf, p_table, size);
  SlabTris copied;
  {
    // One pass over both lists suffices because buffer.tris is in list order. If the buffer
    // surface has tris t0 to t4 and t1 and t3 lie in the slab, tris 1 and 3 of the copy receive
    // the first and second block numbers.
    size_t k = 0, m = 0;
    for (TRI* t = first_tri(as); !at_end_of_tri_list(t, as) && k < adj_order.size(); t = t->next, ++k)
      if (m < buffer.tris.size() && adj_order[k] == buffer.tris[m]) {
        copied.tris.push_back(t);
        copied.block.push_back(buffer.block[m++]);
      }
  }
  auto C = file_by_block(copied, layer);
  // The tris and curves must have passed to surf before the copied surface, by then an empty
  // shell, is deleted.
  append_tri_list(surf, as);
  hand_curves_to_surface(as, surf, "append_buffer_surface2");
  (void)delete_surface(as);
  for (int b = 0; b < layer.blocks(); ++b)
    for (TRI* ts : S[b])
      for (TRI*& ta : C[b]) {
        if (ta == NULL) continue;
        POINT** P = Point_of_tri(ts);
        POINT** Q = Point_of_tri(ta);
        // Vertices are compared as objects and index by index. This works because matching turned
        // ts to the order of ta and the table led the copy to the local points. A merged copy is
        // blanked so that no other local tri can take it.
        if (P[0] == Q[0] && P[1] == Q[1] && P[2] == Q[2]) {
          merge_two_tris(ts, ta, surf, surf);
          ta = NULL;
        }
      }
  debug_print("fscatter", "Left %s()\n", "append_buffer_surface2");
  return YES;
}

// ----- reflecting sides ----------------------------------------------------------------------------

namespace {

// Empties side k of t: a link leaves its bond's list, a neighbour forgets t.
void detach_side(TRI* t, int k) {
  // A side's neighbor field holds either a bond link or a tri, and bit k of the boundary flags
  // tells which. Clearing the bit makes the emptied side read as an ordinary side without a
  // neighbour.
  if (is_side_bdry(t, k)) {
    BOND_TRI* bt = Bond_tri_on_side(t, k);
    if (bt != NULL) (void)delete_from_pointers(bt, &Bond_tris(bt->bond));
    Boundary_tri(t) &= ~(1u << k);
  } else if (TRI* nb = Tri_on_side(t, k)) {
    // The flag is tested first, since on a boundary side of the neighbour the field would not hold
    // a tri.
    for (int j = 0; j < 3; ++j)
      if (!is_side_bdry(nb, j) && Tri_on_side(nb, j) == t) {
        nb->neighbor[j] = NULL;
        break;
      }
  }
  t->neighbor[k] = NULL;
}

}  // namespace

// Closes the gap between the local tris and their mirror images. Tris lying in the cell-centre
// plane stay, those with one edge on it are stretched across the wall together with their mirror,
// and the rest are removed in pairs. Both lists are then compacted, and n is updated only when
// they end up equally long.
int reconstruct_tris_in_rfl_block(TRI** S, TRI** R, int* n, SURFACE* s, int dir, int side, RECT_GRID* gr) {
  // The plane lies half a cell inside the wall: for L = 0 and h = 0.1 it is at 0.05, and its
  // mirror image at -0.05.
  const double c = (side == 0) ? gr->L[dir] + 0.5 * gr->h[dir] : gr->U[dir] - 0.5 * gr->h[dir];
  auto on_face = [&](POINT* p) { return std::fabs(Coords(p)[dir] - c) < ltol[dir]; };
  for (int i = 0; i < *n; ++i) {
    TRI* t = S[i];
    if (t == NULL) continue;
    int count = 0, k = -1;
    for (int j = 0; j < 3; ++j)
      if (on_face(Point_of_tri(t)[j])) ++count;
    if (count == 3) continue;
    if (count == 2) {
      // With exactly two vertices on the plane, just one side has both ends there; k is where that
      // side begins.
      for (int j = 0; j < 3; ++j)
        if (on_face(Point_of_tri(t)[j]) && on_face(Point_of_tri(t)[(j + 1) % 3])) k = j;
      int rk = 0, m = 0;
      while (m < *n && (R[m] == NULL || !is_reflected_tri(t, R[m], dir, side, gr, k, &rk))) ++m;
      // Without a mirror partner the tri is left as it is and stays in the list.
      if (m == *n) continue;
      TRI* rt = R[m];
      // The pair becomes the quadrilateral P0, P1, M(P1), M(P0) split along P1 - M(P0).
      Point_of_tri(t)[(k + 2) % 3] = Point_of_tri(rt)[(rk + 1) % 3];
      // With k = 0 and rk = 2, t is now P0, P1, Q0, where Q0 is the mirror of P0, and slot 1 of rt
      // receives P1. The order matters little here, as each line writes the third vertex and reads
      // one of the first two.
      Point_of_tri(rt)[(rk + 2) % 3] = Point_of_tri(t)[(k + 1) % 3];
      // The old third sides go, and so do the old neighbours across the new diagonal.
      detach_side(t, (k + 2) % 3);
      detach_side(rt, (rk + 2) % 3);
      detach_side(t, (k + 1) % 3);
      detach_side(rt, (rk + 1) % 3);
      // These two sides are the diagonal, run in opposite directions by the two tris. The sides
      // leading from one plane to the other stay empty until append_reflected_surface links
      // neighbouring blocks.
      t->neighbor[(k + 1) % 3] = (POINTER)rt;
      rt->neighbor[(rk + 1) % 3] = (POINTER)t;
      set_normal_of_tri(t);
      set_normal_of_tri(rt);
      continue;
    }
    int rk = 0;
    // The tri and its mirror must go together, or the two lists would differ in length at the end.
    // The rotation is not used here.
    for (int m = 0; m < *n; ++m)
      if (R[m] != NULL && is_reflected_tri(t, R[m], dir, side, gr, 0, &rk)) {
        remove_tri_from_surface(R[m], s, NO);
        R[m] = NULL;
        break;
      }
    remove_tri_from_surface(t, s, NO);
    S[i] = NULL;
  }
  // Closes up the blanked entries in order: four pairs with one removed leave three and three. The
  // slots beyond the new count keep old pointers, so the caller has to cut the lists to n.
  int j1 = 0, j2 = 0;
  for (int i = 0; i < *n; ++i) {
    if (S[i] != NULL) S[j1++] = S[i];
    if (R[i] != NULL) R[j2++] = R[i];
  }
  if (j1 != j2) {
    screen(
        "WARNING in reconstruct_tris_in_rfl_block(), Final number of triangles do not match j1 = %d  j2 = "
        "%d\n",
        j1, j2);
    return NO;
  }
  *n = j1;
  return YES;
}

// Expects the interface of s to be current, since the mirrored surface is copied before it is
// appended. A NO can come after the append, so s may then already hold the mirrored tris.
int append_reflected_surface(SURFACE* s, SURFACE* rs, int dir, int side, POINTER* p_table, int size) {
  debug_print("fscatter", "Entered %s()\n", "append_reflected_surface");
  RECT_GRID* gr = computational_grid(s->interface);
  RECT_GRID dual;
  set_dual_grid(&dual, gr);
  const double B = (side == 0) ? gr->L[dir] : gr->U[dir];
  BlockLayer layer(&dual, dir, B, gr->h[dir]);
  SURFACE* as = copy_buffer_surface(rs, p_table, size);
  // Both slabs are collected before the append; afterwards the list of s would contain the
  // mirrored tris too and they would be filed as local.
  SlabTris local = collect_slab_tris(s, layer);
  SlabTris mirrored = collect_slab_tris(as, layer);
  append_tri_list(s, as);
  hand_curves_to_surface(as, s, "append_buffer_surface2");
  (void)delete_surface(as);
  int status = YES;
  if (layer.Np > 0 && layer.Nq >= 1) {
    auto S = file_by_block(local, layer);
    auto R = file_by_block(mirrored, layer);
    for (int b = 0; b < layer.blocks() && status == YES; ++b) {
      if (S[b].size() != R[b].size()) {
        screen(
            "WARNING in append_reflected_surface(), local and reflected sides have different number of "
            "tris\n");
        status = NO;
        break;
      }
      if (S[b].empty()) continue;
      int n = (int)S[b].size();
      if (!reconstruct_tris_in_rfl_block(S[b].data(), R[b].data(), &n, s, dir, side, gr)) {
        screen("WARNING in append_reflected_surface(), reconstruct_tris_in_rfl_block() failed\n");
        status = NO;
        break;
      }
      S[b].resize((size_t)n);
      R[b].resize((size_t)n);
    }
    // Neighbouring blocks: every tri of one (local and mirrored) against every tri of the next.
    for (int i = 0; i < layer.Np && status == YES; ++i)
      for (int j = 0; j < layer.Nq; ++j) {
        const int b = i * layer.Nq + j;
        if (S[b].empty()) continue;
        auto gather = [&](int blk) {
          std::vector<TRI*> g;
          for (size_t m = 0; m < S[blk].size(); ++m) {
            g.push_back(S[blk][m]);
            if (m < R[blk].size()) g.push_back(R[blk][m]);
          }
          return g;
        };
        std::vector<TRI*> here = gather(b);
        // Looking only at the next block along p and along q visits each adjacent pair once. With
        // Nq = 16, block 35 is paired with 51 and 36; on the last row or column the missing
        // neighbour is -1 and is skipped.
        for (int other : {i < layer.Np - 1 ? b + layer.Nq : -1, j < layer.Nq - 1 ? b + 1 : -1}) {
          if (other < 0 || S[other].empty()) continue;
          for (TRI* t1 : here)
            for (TRI* t2 : gather(other)) (void)link_neighbor_tris(t1, t2);
        }
      }
  }
  debug_print("fscatter", "Left %s()\n", "append_reflected_surface");
  return status;
}

namespace {

// Owns the map from incoming points to local points for one join. A single table serves all
// surfaces, so a point shared by two of them along a curve leads to the same local point.
struct PointTable {
  POINTER* table = NULL;
  int size = 0;
  explicit PointTable(INTERFACE* incoming) {
    // Sized from the stored point count, which must therefore be up to date; 100 points give 401
    // entries, each holding two pointers, key and value.
    size = 4 * incoming->num_points + 1;
    array_T("&p_table", &table, 1, size, (int)(2 * sizeof(POINTER)));
    reset_hash_table(table, size);
  }
  ~PointTable() { f_ree((POINTER)table, "p_table"); }
  // A copy would free the same table twice.
  PointTable(const PointTable&) = delete;
  PointTable& operator=(const PointTable&) = delete;
};

int append_rfl_intfc_to_buffer(INTERFACE* intfc, INTERFACE* rfl, int dir, int side) {
  debug_print("fscatter", "Entered %s()\n", "append_rfl_intfc_to_buffer");
  set_current_interface(intfc);
  PointTable pt(rfl);
  std::vector<SURFACE*> locals, mirrors;
  // The surface lists are copied because each append creates and deletes a surface of intfc while
  // the loops run.
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) locals.push_back(*s);
  for (SURFACE** r = rfl->surfaces; r != NULL && *r != NULL; ++r) mirrors.push_back(*r);
  for (SURFACE* s : locals)
    for (SURFACE* rs : mirrors) {
      if (Hyper_surf(rs)->hs_serial != Hyper_surf(s)->hs_serial) continue;
      if (!append_reflected_surface(s, rs, dir, side, pt.table, pt.size)) {
        screen("WARNING in append_rfl_intfc_to_buffer(), append surface failed\n");
        debug_print("fscatter", "Left %s()\n", "append_rfl_intfc_to_buffer");
        return NO;
      }
    }
  debug_print("fscatter", "Left %s()\n", "append_rfl_intfc_to_buffer");
  return YES;
}

}  // namespace

// Builds the buffer at a reflecting side from the mirror image of the slab next to it. The status
// stays as it was unless the join fails (NO); an empty slab changes nothing.
int reflect_buffer_interface(INTERFACE* intfc, int dir, int side, int status) {
  debug_print("fscatter", "Entered %s()\n", "reflect_buffer_interface");
  const int saved_copy = copy_intfc_states();
  set_copy_intfc_states(YES);
  INTERFACE* saved_intfc = current_interface();
  set_size_of_intfc_state(size_of_state(intfc));
  RECT_GRID* gr = computational_grid(intfc);
  RECT_GRID dual;
  set_dual_grid(&dual, gr);
  INTERFACE* rfl = copy_interface(intfc);
  double bound[3] = {0, 0, 0};
  if (side == 0) {
    // Keeps a slab of ubuf + 2 cells measured from the dual grid's lower edge: 0.4 for ubuf = 2
    // and h = 0.1. The argument 1 removes what lies above the bound, so the slab next to the wall
    // remains.
    bound[dir] = dual.L[dir] + (dual.ubuf[dir] + 2) * dual.h[dir];
    open_null_sides2(rfl, bound, bound, dir, 1);
  } else {
    bound[dir] = dual.U[dir] - (dual.lbuf[dir] + 2) * dual.h[dir];
    open_null_sides2(rfl, bound, bound, dir, 0);
  }
  if (rfl->surfaces == NULL || rfl->surfaces[0] == NULL) {
    (void)delete_interface(rfl);
    set_copy_intfc_states(saved_copy);
    set_current_interface(saved_intfc);
    debug_print("fscatter", "Left %s()\n", "reflect_buffer_interface");
    return status;
  }
  // The clipping changed the number of points, and the hash table is sized from it.
  reset_intfc_num_points(rfl);
  double p[3] = {0, 0, 0}, nor[3] = {0, 0, 0};
  p[dir] = (side == 0) ? gr->L[dir] : gr->U[dir];
  nor[dir] = 1.0;
  reflect_interface(rfl, p, nor);
  // Starting from the incoming status keeps an earlier NO from being replaced by a success here.
  int result = status;
  if (!append_rfl_intfc_to_buffer(intfc, rfl, dir, side)) {
    screen("WARNING in reflect_buffer_interface(), append_rfl_intfc_to_buffer() failed\n");
    result = NO;
  }
  (void)delete_interface(rfl);
  set_copy_intfc_states(saved_copy);
  set_current_interface(saved_intfc);
  debug_print("fscatter", "Left %s()\n", "reflect_buffer_interface");
  return result;
}

// Returns a clipped copy that the caller owns; intfc itself keeps all its tris. The copy flag and
// the current interface are put back before returning.
INTERFACE* cut_buf_interface2(INTERFACE* intfc, int dir, int side, const int* me, const int* him) {
  debug_print("fscatter", "Entered %s()\n", "cut_buf_interface2");
  const int saved_copy = copy_intfc_states();
  set_copy_intfc_states(YES);
  INTERFACE* saved_intfc = current_interface();
  set_size_of_intfc_state(size_of_state(intfc));
  INTERFACE* buf = copy_interface(intfc);
  RECT_GRID* gr = computational_grid(intfc);
  RECT_GRID dual;
  set_dual_grid(&dual, gr);
  double bound[3] = {0, 0, 0};
  if (side == 0) {
    // The kept strip is the buffer width plus one cell, which provides the overlap to match. With
    // L = 0, dual VL = -0.25 and h = 0.1 the bound is 0.35; the upper side mirrors this.
    bound[dir] = gr->L[dir] + (gr->L[dir] - dual.VL[dir]) + gr->h[dir];
    open_null_sides2(buf, bound, bound, dir, 1);
  } else {
    bound[dir] = gr->U[dir] - (dual.VU[dir] - gr->U[dir]) - gr->h[dir];
    open_null_sides2(buf, bound, bound, dir, 0);
  }
  cut_out_curves_in_buffer(buf);
  reset_intfc_num_points(buf);
  // A piece bound for another block is copied once more after the cut and the cut one is
  // discarded. A piece that stays in the same block is returned as cut.
  if (me[dir] != him[dir]) {
    set_size_of_intfc_state(size_of_state(intfc));
    INTERFACE* compact = copy_interface(buf);
    (void)delete_interface(buf);
    buf = compact;
  }
  set_copy_intfc_states(saved_copy);
  set_current_interface(saved_intfc);
  if (debugging("consistency")) {
    printf("#check cut_buf_interface2\n");
    null_sides_are_consistent();
    if (!consistent_interface(buf)) {
      screen("ERROR in cut_buf_interface2(), cut interface is inconsistent\n");
      clean_up(ERROR);
    }
  }
  debug_print("fscatter", "Left %s()\n", "cut_buf_interface2");
  return buf;
}

namespace {

// Carries the serial number over to the copy, because later joins that pair surfaces by serial
// would not find it otherwise.
void copy_unmatched_buffer_surface(SURFACE* as, PointTable& pt) {
  SURFACE* copy = copy_buffer_surface(as, pt.table, pt.size);
  Hyper_surf(copy)->hs_serial = Hyper_surf(as)->hs_serial;
}

void print_surface_pair(SURFACE* s, INTERFACE* intfc, SURFACE* as, INTERFACE* adj) {
  printf("surface %p [%d %d] of intfc (%p)\n", (void*)s, negative_component(Hyper_surf(s)),
         positive_component(Hyper_surf(s)), (void*)intfc);
  printf("join buf surf %p [%d %d] of adj_intfc (%p)\n", (void*)as, negative_component(Hyper_surf(as)),
         positive_component(Hyper_surf(as)), (void*)adj);
}

void consistency_after_append(INTERFACE* intfc, int (*check)(INTERFACE*)) {
  if (!debugging("consistency")) return;
  null_sides_are_consistent();
  if (!check(intfc)) {
    screen("ERROR in append_adj_intfc_to_buffer2(), intfc is inconsistent\n");
    clean_up(ERROR);
  }
  printf("#check after append_adj_intfc_to_buffer2, intfc con.\n");
}

}  // namespace

int append_adj_intfc_to_buffer2(INTERFACE* intfc, INTERFACE* adj, RECT_GRID* dual, int dir, int nb) {
  debug_print("fscatter", "Entered %s()\n", "append_adj_intfc_to_buffer2");
  INTERFACE* saved_intfc = current_interface();
  // New surfaces are to be made in intfc, so it has to be current while the buffer is copied.
  set_current_interface(intfc);
  RECT_GRID* gr = computational_grid(intfc);
  {
    PointTable pt(adj);
    std::vector<SURFACE*> buffers;
    for (SURFACE** as = adj->surfaces; as != NULL && *as != NULL; ++as) buffers.push_back(*as);
    for (SURFACE* as : buffers) {
      // Only the first partner is joined. A buffer surface with none is copied in whole, through
      // the same table, so it still shares the points recorded by earlier joins.
      const std::vector<SURFACE*> partners = buffer_partners(as, intfc);
      SURFACE* match = partners.empty() ? NULL : partners.front();
      if (match == NULL) {
        copy_unmatched_buffer_surface(as, pt);
        continue;
      }
      if (debugging("append_buf")) print_surface_pair(match, intfc, as, adj);
      if (!append_buffer_surface2(match, as, gr, dual, dir, nb, pt.table, pt.size)) {
        screen("WARNING in append_adj_intfc_to_buffer2(), append surface failed\n");
        set_current_interface(saved_intfc);
        debug_print("fscatter", "Left %s()\n", "append_adj_intfc_to_buffer2");
        return NO;
      }
    }
  }
  // Runs after all surfaces are in, since a curve can border several of them. It compares curves
  // with those of adj, so adj must still exist here; the caller deletes it afterwards.
  merge_curves(intfc, adj);
  set_current_interface(saved_intfc);
  consistency_after_append(intfc, f_consistent_interface);
  debug_print("fscatter", "Left %s()\n", "append_adj_intfc_to_buffer2");
  return YES;
}

// Pairs surfaces by serial number alone and joins each match. Unlike append_adj_intfc_to_buffer2
// it goes on after a failed join and does not merge the curves.
int append_adj_intfc_to_buffer2_old(INTERFACE* intfc, INTERFACE* adj, RECT_GRID* dual, int dir, int nb) {
  debug_print("fscatter", "Entered %s()\n", "append_adj_intfc_to_buffer2_old");
  INTERFACE* saved_intfc = current_interface();
  set_current_interface(intfc);
  RECT_GRID* gr = computational_grid(intfc);
  int status = YES;
  {
    PointTable pt(adj);
    std::vector<SURFACE*> buffers, locals;
    for (SURFACE** as = adj->surfaces; as != NULL && *as != NULL; ++as) buffers.push_back(*as);
    for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) locals.push_back(*s);
    for (SURFACE* as : buffers) {
      bool paired = false;
      for (SURFACE* s : locals) {
        if (Hyper_surf(s)->hs_serial != Hyper_surf(as)->hs_serial) continue;
        paired = true;
        if (!append_buffer_surface2(s, as, gr, dual, dir, nb, pt.table, pt.size)) {
          screen("WARNING in append_adj_intfc_to_buffer2(), append surface failed\n");
          status = NO;
        }
      }
      if (!paired) copy_unmatched_buffer_surface(as, pt);
    }
  }
  set_current_interface(saved_intfc);
  consistency_after_append(intfc, consistent_interface);
  debug_print("fscatter", "Left %s()\n", "append_adj_intfc_to_buffer2_old");
  return status;
}

namespace {

// Shifts the buffer into place beside side nb of dir and joins it; NO when the join fails.
int buffer_extension3d2(INTERFACE* intfc, INTERFACE* adj, int dir, int nb) {
  debug_print("fscatter", "Entered %s()\n", "buffer_extension3d2");
  set_current_interface(intfc);
  RECT_GRID* gr = computational_grid(intfc);
  RECT_GRID* agr = computational_grid(adj);
  // Brings the buffer's far side onto this block's near side. For nb = 0 with own L = 0 and the
  // buffer's U = 1, as across a periodic boundary, the shift is -1; for blocks already side by
  // side it is 0.
  const double T = (nb == 0) ? gr->L[dir] - agr->U[dir] : gr->U[dir] - agr->L[dir];
  shift_tri_points(adj, dir, T);
  RECT_GRID dual;
  set_dual_grid(&dual, gr);
  int status = YES;
  if (!debugging("scatter_old")) {
    if (!append_adj_intfc_to_buffer2(intfc, adj, &dual, dir, nb)) {
      screen("WARNING: in buffer_extension3d2(), append_adj_intfc_to_buffer2() failed\n");
      status = NO;
    }
  } else if (!append_adj_intfc_to_buffer2_old(intfc, adj, &dual, dir, nb)) {
    screen("WARNING: in buffer_extension3d2(), append_adj_intfc_to_buffer2_old() failed\n");
    status = NO;
  }
  (void)delete_interface(adj);
  set_current_interface(intfc);
  debug_print("fscatter", "Left %s()\n", "buffer_extension3d2");
  return status;
}

void clip_intfc_at_grid_bdry2(INTERFACE* intfc) {
  debug_print("fscatter", "Entered %s()\n", "clip_intfc_at_grid_bdry2");
  INTERFACE* saved_intfc = current_interface();
  // The subdomain boundary curves come off before tris are removed; f_intfc_communication3d2
  // installs them again once all directions are joined.
  strip_subdomain_bdry_curves(intfc);
  set_current_interface(intfc);
  RECT_GRID* gr = computational_grid(intfc);
  const int dim = intfc->dim;
  double L[3] = {0, 0, 0}, U[3] = {0, 0, 0};
  for (int i = 0; i < dim; ++i) {
    // Open boundaries keep their buffer zone, the others are cut at the block's own edge. Half a
    // cell is added either way: L = 0 and h = 0.1 give -0.05.
    L[i] = (intfc->rect_bdry_type[i][0] == OPEN_BOUNDARY ? gr->VL[i] : gr->L[i]) - 0.5 * gr->h[i];
    U[i] = (intfc->rect_bdry_type[i][1] == OPEN_BOUNDARY ? gr->VU[i] : gr->U[i]) + 0.5 * gr->h[i];
  }
  for (int i = 0; i < dim; ++i) {
    open_null_sides2(intfc, L, U, i, 0);
    open_null_sides2(intfc, L, U, i, 1);
  }
  cut_out_curves_in_buffer(intfc);
  reset_intfc_num_points(intfc);
  set_current_interface(saved_intfc);
  debug_print("fscatter", "Left %s()\n", "clip_intfc_at_grid_bdry2");
}

void print_him_line(const char* what, int id, const int* him, int dim) {
  printf("%s%d,", what, id);
  print_int_vector("him = ", him, dim, "\n");
}

}  // namespace

int f_intfc_communication3d2(Front* fr) {
  debug_print("trace", "Entering f_intfc_communication3d2()\n");
  INTERFACE* intfc = fr->interf;
  // Must precede the clipping, which already reads the tolerance.
  set_block_match_tolerance(fr->rect_grid);
  const int saved_copy = copy_intfc_states();
  INTERFACE* saved_intfc = current_interface();
  set_copy_intfc_states(YES);
  PP_GRID* pp_grid = fr->pp_grid;
  const int* G = pp_grid->gmax;
  const int dim = intfc->dim;
  int me[3] = {0, 0, 0}, him[3] = {0, 0, 0};
  find_Cartesian_coordinates(pp_mynode(), pp_grid, me);
  if (debugging("fscatter")) {
    printf("myid = %d, ", pp_mynode());
    print_int_vector("me = ", me, dim, "\n");
    print_PP_GRID_structure(pp_grid);
    printf("Input interface:\n");
    print_interface(intfc);
  }
  clip_intfc_at_grid_bdry2(intfc);
  int status = YES;
  // The directions are handled one after another. What was joined in one direction is part of the
  // interface cut in the next, which is how edges and corners of the buffer get filled.
  for (int dir = 0; dir < dim; ++dir) {
    INTERFACE* adj_intfc[2] = {NULL, NULL};
    for (int j = 0; j < 2; ++j) {
      pp_gsync();
      // Earlier steps changed him[dir], so the neighbour's position starts afresh from this
      // block's own.
      for (int i = 0; i < 3; ++i) him[i] = me[i];
      const int type = intfc->rect_bdry_type[dir][j];
      if (type == REFLECTION_BOUNDARY) {
        status = reflect_buffer_interface(intfc, dir, j, status);
        set_current_interface(intfc);
      } else if (type == SUBDOMAIN_BOUNDARY) {
        // The lower neighbour for j = 0, the upper for j = 1, with wrap-around: for G = 4, block 0
        // sends down to 3 and block 3 sends up to 0.
        him[dir] = (me[dir] + 2 * j - 1 + G[dir]) % G[dir];
        const int dst_id = domain_id(him, G, dim);
        if (0 <= him[dir] && him[dir] < G[dir]) {
          INTERFACE* buf = cut_buf_interface2(intfc, dir, j, me, him);
          if (me[dir] == him[dir]) {
            // With a single block in this direction the piece cut at side j belongs beside the
            // opposite side of the same block, so it is stored there without being sent.
            adj_intfc[1 - j] = buf;
          } else {
            send_interface(buf, dst_id);
            (void)delete_interface(buf);
          }
          if (debugging("fscatter")) print_him_line("Interface sent to dst_id = ", dst_id, him, dim);
        }
      }
      if (intfc->rect_bdry_type[dir][1 - j] == SUBDOMAIN_BOUNDARY) {
        // While sending towards side j, the block receives from the other side: for j = 0 the
        // upper neighbour's lower piece arrives and is kept as buffer 1.
        him[dir] = (me[dir] - 2 * j + 1 + G[dir]) % G[dir];
        const int source = domain_id(him, G, dim);
        if (0 <= him[dir] && him[dir] < G[dir] && me[dir] != him[dir]) {
          adj_intfc[1 - j] = receive_interface(source);
          if (debugging("fscatter")) print_him_line("Interface received from dst_id = ", source, him, dim);
        }
      }
    }
    // Joined only after the pieces for both sides have been cut, so a piece sent out does not
    // contain a subdomain buffer just added in the same direction.
    for (int nb = 0; nb < 2; ++nb) {
      if (intfc->rect_bdry_type[dir][nb] != SUBDOMAIN_BOUNDARY) continue;
      him[dir] = (me[dir] - 2 * nb + G[dir] + 1) % G[dir];
      if (him[dir] < 0 || G[dir] < 0 || adj_intfc[nb] == NULL) continue;
      if (!buffer_extension3d2(intfc, adj_intfc[nb], dir, nb)) status = NO;
      adj_intfc[nb] = NULL;
      if (status == NO) {
        screen("WARNING in f_intfc_communication3d2 buffer_extension3d2 failed for i = %d, j = %d\n", dir,
               nb);
        clean_up(ERROR);
      }
    }
    // Taking the minimum over the blocks lets a failure at a reflecting side in one of them stop
    // the others at the same direction.
    status = pp_min_status(status);
    if (status == NO) break;
    reset_intfc_num_points(intfc);
  }
  if (status != YES) {
    screen("WARNING in f_intfc_communication3d2(), failure status produced\n");
  } else {
    install_subdomain_bdry_curves(intfc);
    reset_intfc_num_points(intfc);
    status = YES;
    if (debugging("fscatter")) {
      printf("Final intfc:\n");
      print_interface(intfc);
    }
  }
  set_copy_intfc_states(saved_copy);
  set_current_interface(saved_intfc);
  debug_print("trace", "Leaving f_intfc_communication3d2()\n");
  return status;
}

void clip_front_for_output(Front* fr, RECT_GRID* gr) {
  INTERFACE* intfc = fr->interf;
  const int saved_copy = copy_intfc_states();
  set_copy_intfc_states(YES);
  INTERFACE* saved_intfc = current_interface();
  strip_subdomain_bdry_curves(intfc);
  set_current_interface(intfc);
  const int dim = intfc->dim;
  // A grid-reconstructed interface is clipped by centroid, half a cell outside the buffer zone of
  // the given grid. Any other is clipped at the buffer zone itself by open_null_sides1, which has
  // its own tolerance to set first.
  if (interface_reconstructed(intfc)) {
    set_block_match_tolerance(fr->rect_grid);
    double L[3] = {0, 0, 0}, U[3] = {0, 0, 0};
    for (int i = 0; i < dim; ++i) {
      L[i] = gr->VL[i] - 0.5 * gr->h[i];
      U[i] = gr->VU[i] + 0.5 * gr->h[i];
    }
    for (int i = 0; i < dim; ++i) {
      open_null_sides2(intfc, L, U, i, 0);
      open_null_sides2(intfc, L, U, i, 1);
    }
  } else {
    set_floating_point_tolerance1(fr->rect_grid->h);
    for (int i = 0; i < dim; ++i) {
      open_null_sides1(intfc, gr->VL, gr->VU, i, 0);
      open_null_sides1(intfc, gr->VL, gr->VU, i, 1);
    }
  }
  cut_out_curves_in_buffer(intfc);
  reset_intfc_num_points(intfc);
  set_current_interface(saved_intfc);
  install_subdomain_bdry_curves(intfc);
  reset_intfc_num_points(intfc);
  set_copy_intfc_states(saved_copy);
}

// Clears the state kept between calls. n_alloc has to go to zero along with the tables, because
// only its comparison with n makes match_tris_in_block allocate them again. The tolerance must be
// set anew before the next match.
void reset_scatter3d2_for_tests() {
  for (double& t : ltol) t = 0;
  if (stmp != NULL) f_ree((POINTER)stmp, "stmp");
  stmp = NULL;
  stmp_size = 0;
  n_alloc = 0;
  dist.clear();
  rot.clear();
}
