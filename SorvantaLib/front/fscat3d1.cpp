// Subdomain boundary curves on three-dimensional surfaces: every maximal chain of null tri sides (a
// side without a neighbour) gets a curve of type SUBDOMAIN_HSBDRY whose bonds are those sides, each
// linked to the tri that owns it, so that every tri side has a neighbour again. New links take their
// states from a neighbouring curve on the same surface at a node, otherwise from the points.
// Stripping undoes this: the links' states go back to the points and the tri sides are left empty.
#include <algorithm>
#include <cstring>
#include <vector>

#include "front.h"

namespace {

const int MAX_RECORDED_PTS = 8000;
const int MAX_CURVE_TRIS = 3000;

// Interfaces of the interface layer alone carry no states and no interpolation switch or
// boundary-curve types.
bool carries_states(INTERFACE* intfc) {
  return size_of_interface(intfc) >= sizeof(F_INTERFACE);
}

int vertex_index(TRI* t, POINT* p) {
  for (int k = 0; k < 3; ++k)
    if (Point_of_tri(t)[k] == p) return k;
  return -1;
}

bool is_null_side(TRI* t, int side) {
  return t->neighbor[side] == NULL;
}

bool holds_bond_tri(TRI* t, int side) {
  return is_side_bdry(t, side) && Bond_tri_on_side(t, side) != NULL;
}

// Turns around p, starting in t, over the sides that start at p (forward) or end at p (backward),
// until a null side is found. NO at a curve, at a tri without p, or after more turns than the
// surface has tris (a broken fan).
int turn_to_null_side(SURFACE* s, POINT* p, bool forward, TRI** t, int* side) {
  TRI* cur = *t;
  for (int turns = 0; turns <= s->num_tri + 1; ++turns) {
    int d = vertex_index(cur, p);
    if (d < 0) return NO;
    int k = forward ? d : (d + 2) % 3;
    if (is_null_side(cur, k)) {
      *t = cur;
      *side = k;
      return YES;
    }
    if (holds_bond_tri(cur, k)) return NO;
    cur = Tri_on_side(cur, k);
  }
  return NO;
}

// Walks forward from null side a of t along its chain; answers the null side where the walk stops
// (the chain closes, reaches a curve, or cannot go on).
void find_ending_null_side(SURFACE* s, TRI* t, int a, TRI** te, int* ae) {
  std::vector<POINT*> recorded;
  recorded.push_back(Point_of_tri(t)[a]);
  for (;;) {
    POINT* c = Point_of_tri(t)[(a + 1) % 3];
    if ((int)recorded.size() >= MAX_RECORDED_PTS) {
      screen("ERROR find_ending_null_sidetoo many points on the null loop.\n");
      clean_up(ERROR);
    }
    bool closed = std::find(recorded.begin(), recorded.end(), c) != recorded.end();
    recorded.push_back(c);
    if (closed || !turn_to_null_side(s, c, true, &t, &a)) break;
  }
  *te = t;
  *ae = a;
}

TRI* first_tri_with_null_side(SURFACE* s, int* side) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k)
      if (is_null_side(t, k)) {
        *side = k;
        return t;
      }
  return NULL;
}

[[noreturn]] void refused_node_deletion(const char* message, NODE* n) {
  screen("%s\n", message);
  print_node(n);
  clean_up(ERROR);
}

// Lays one curve along the chain of null sides through side a of t and links its bonds.
void install_curve_on_chain(INTERFACE* intfc, SURFACE* s, TRI* t, int a) {
  TRI* te;
  int ae;
  find_ending_null_side(s, t, a, &te, &ae);
  NODE* ns = make_node(Point_of_tri(te)[ae]);
  NODE* ne = make_node(Point_of_tri(te)[(ae + 1) % 3]);
  CURVE* curve = make_curve(COMP_NONE, COMP_NONE, ns, ne);
  if (carries_states(intfc)) curve_type(curve) = SUBDOMAIN_HSBDRY;
  install_curve_in_surface_bdry(s, curve, POSITIVE_ORIENTATION);

  std::vector<TRI*> tris(1, te);
  TRI* cur = te;
  int side;
  while (turn_to_null_side(s, ns->posn, false, &cur, &side)) {
    POINT* p = ns->posn;
    POINT* q = Point_of_tri(cur)[side];
    if (!insert_point_in_bond(p, curve->first, curve)) {
      screen("ERROR in install_subdomain_bdry_curves(), insert_point_in_bond() failed\n");
      clean_up(ERROR);
    }
    curve->first->start = q;
    ns->posn = q;
    set_bond_length(curve->first, intfc->dim);
    if ((int)tris.size() + 1 >= MAX_CURVE_TRIS) {
      screen("ERROR install_subdomain_bdry_curves too many subdomain tris.\n");
      clean_up(ERROR);
    }
    tris.push_back(cur);
    if (ns->posn == ne->posn) {
      change_node_of_curve(curve, POSITIVE_ORIENTATION, ne);
      if (!delete_node(ns))
        refused_node_deletion("ERROR install_subdomain_bdry_curves can not delete ns node for a loop.", ns);
      break;
    }
  }

  size_t i = tris.size();
  for (BOND* b = curve->first; b != NULL && i > 0; b = b->next) {
    BOND_TRI* bt = link_tri_to_bond(NULL, tris[--i], s, b, curve);
    copy_tri_state_to_btri(bt, b, NEGATIVE_ORIENTATION, intfc);
    copy_tri_state_to_btri(bt, b, POSITIVE_ORIENTATION, intfc);
  }
}

// Merges every later node at the same point into the earlier one.
void join_nodes_at_equal_points(INTERFACE* intfc) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (NODE** n = intfc->nodes; n != NULL && *n != NULL && !merged; ++n)
      for (NODE** m = n + 1; *m != NULL && !merged; ++m) {
        if ((*m)->posn != (*n)->posn) continue;
        NODE* gone = *m;
        while (gone->in_curves != NULL && *gone->in_curves != NULL)
          change_node_of_curve(*gone->in_curves, NEGATIVE_ORIENTATION, *n);
        while (gone->out_curves != NULL && *gone->out_curves != NULL)
          change_node_of_curve(*gone->out_curves, POSITIVE_ORIENTATION, *n);
        if (!delete_node(gone))
          refused_node_deletion("ERROR install_subdomain_bdry_curves can not delete node.", gone);
        merged = true;
      }
  }
}

// The first link on surface s of the bonds' links, or NULL.
BOND_TRI* link_on(BOND* b, SURFACE* s) {
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
    if ((*bt)->surface == s) return *bt;
  return NULL;
}

void copy_state_pair(Locstate dl, Locstate dr, Locstate sl, Locstate sr, size_t sizest) {
  if (dl != NULL && sl != NULL) std::memcpy(dl, sl, sizest);
  if (dr != NULL && sr != NULL) std::memcpy(dr, sr, sizest);
}

}  // namespace

void copy_tri_state_to_btri(BOND_TRI* btri, BOND* bond, int end, INTERFACE* intfc) {
  bool at_start = (end == POSITIVE_ORIENTATION);
  POINT* p = at_start ? bond->start : bond->end;
  size_t sizest = carries_states(intfc) ? size_of_state(intfc) : 0;
  Locstate dl = NULL, dr = NULL;
  if (sizest > 0) {
    dl = at_start ? left_start_btri_state(btri) : left_end_btri_state(btri);
    dr = at_start ? right_start_btri_state(btri) : right_end_btri_state(btri);
  }
  NODE* n = node_of_point(p, intfc);
  if (n != NULL) {
    bool other = false;
    for (CURVE** c = n->out_curves; c != NULL && *c != NULL; ++c) {
      if (*c == btri->curve) continue;
      other = true;
      if (BOND_TRI* bt = link_on((*c)->first, btri->surface)) {
        if (sizest > 0)
          copy_state_pair(dl, dr, left_start_btri_state(bt), right_start_btri_state(bt), sizest);
        return;
      }
    }
    for (CURVE** c = n->in_curves; c != NULL && *c != NULL; ++c) {
      if (*c == btri->curve) continue;
      other = true;
      if (BOND_TRI* bt = link_on((*c)->last, btri->surface)) {
        if (sizest > 0) copy_state_pair(dl, dr, left_end_btri_state(bt), right_end_btri_state(bt), sizest);
        return;
      }
    }
    if (other) {
      screen("ERROR copy_tri_state_to_btri, no suitable btri found.\n");
      clean_up(ERROR);
    }
  }
  if (sizest > 0) copy_state_pair(dl, dr, left_state(p), right_state(p), sizest);
}

void install_subdomain_bdry_curves(INTERFACE* intfc) {
  debug_print("fscatter", "Entered %s()\n", "install_subdomain_bdry_curves");
  bool front = carries_states(intfc);
  int saved = front ? interpolate_intfc_states(intfc) : NO;
  if (front) interpolate_intfc_states(intfc) = NO;
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
    int side;
    while (TRI* t = first_tri_with_null_side(*s, &side)) install_curve_on_chain(intfc, *s, t, side);
  }
  join_nodes_at_equal_points(intfc);
  if (debugging("consistency") && !consistent_interface(intfc)) {
    screen("ERROR in install_subdomain_bdry_curves(), intfc is inconsistent\n");
    clean_up(ERROR);
  }
  if (front) interpolate_intfc_states(intfc) = saved;
  debug_print("fscatter", "Left %s()\n", "install_subdomain_bdry_curves");
}

void strip_curve_from_surf(CURVE* curve, SURFACE* surf, int orientation) {
  debug_print("fscatter", "Entered %s()\n", "strip_curve_from_surf");
  INTERFACE* intfc = curve->interface;
  const size_t sizest = (intfc != NULL && carries_states(intfc)) ? size_of_state(intfc) : 0;
  auto removal_failed = []() {
    screen("ERROR in strip_curve_from_surf(), delete_from_pointers() failed\n");
    clean_up(ERROR);
  };
  for (BOND* b = curve->first; b != NULL; b = b->next) {
    set_boundary_point(b->end, NO);
    set_boundary_point(b->start, NO);
    while (Bond_tris(b) != NULL && *Bond_tris(b) != NULL) {
      BOND_TRI* bt = *Bond_tris(b);
      TRI* t = bt->tri;
      int k = 0;
      while (k < 3 && !(is_side_bdry(t, k) && Bond_tri_on_side(t, k) == bt)) ++k;
      if (k < 3) {
        if (sizest > 0) {
          copy_state_pair(left_state(b->start), right_state(b->start), left_start_btri_state(bt),
                          right_start_btri_state(bt), sizest);
          copy_state_pair(left_state(b->end), right_state(b->end), left_end_btri_state(bt),
                          right_end_btri_state(bt), sizest);
        }
        t->neighbor[k] = NULL;
        Boundary_tri(t) &= ~(1u << k);
      }
      if (!delete_from_pointers(bt, &Bond_tris(b))) removal_failed();
    }
  }
  const bool positive = orientation == POSITIVE_ORIENTATION;
  if (!delete_from_pointers(surf, positive ? &curve->pos_surfaces : &curve->neg_surfaces) ||
      !delete_from_pointers(curve, positive ? &surf->pos_curves : &surf->neg_curves))
    removal_failed();
  debug_print("fscatter", "Left %s()\n", "strip_curve_from_surf");
}

void strip_bdry_curves(INTERFACE* intfc, int hsbdry_type) {
  if (!carries_states(intfc)) return;  // curve types live in the front layer
  std::vector<CURVE*> gone;
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) {
    if (curve_type(*c) != hsbdry_type) continue;
    while ((*c)->pos_surfaces != NULL && *(*c)->pos_surfaces != NULL)
      strip_curve_from_surf(*c, *(*c)->pos_surfaces, POSITIVE_ORIENTATION);
    while ((*c)->neg_surfaces != NULL && *(*c)->neg_surfaces != NULL)
      strip_curve_from_surf(*c, *(*c)->neg_surfaces, NEGATIVE_ORIENTATION);
    gone.push_back(*c);
  }
  for (CURVE* c : gone) (void)delete_curve(c);
  // Only the nodes left without curves go.
  std::vector<NODE*> nodes;
  for (NODE** n = intfc->nodes; n != NULL && *n != NULL; ++n) nodes.push_back(*n);
  for (NODE* n : nodes) (void)delete_node(n);
}

void strip_subdomain_bdry_curves(INTERFACE* intfc) {
  debug_print("fscatter", "Entered %s()\n", "strip_subdomain_bdry_curves");
  strip_bdry_curves(intfc, SUBDOMAIN_HSBDRY);
  debug_print("fscatter", "Left %s()\n", "strip_subdomain_bdry_curves");
}

namespace {

// floor(log2(m)) + 1 for the largest subdomain count m of the process grid.
int default_comp_pass_limit(const int* gmax, int dim) {
  int m = 1;
  for (int i = 0; i < dim; ++i) m = std::max(m, gmax[i]);
  int limit = 0;
  for (; m > 0; m >>= 1) ++limit;
  return limit;
}

// The process number and coordinates (him) of the subdomain across side `side` of direction dir,
// wrapping round the process grid.
int neighbour_across(const int* me, const int* G, int dim, int dir, int side, int* him) {
  for (int i = 0; i < MAXD; ++i) him[i] = me[i];
  him[dir] = (me[dir] + G[dir] + (side == 0 ? -1 : 1)) % G[dir];
  return domain_id(him, G, dim);
}

void print_him(const int* him) {
  printf("him = %d %d %d\n", him[0], him[1], him[2]);
}

// Offers the neighbour across side `side` of direction dir the component just inside that face
// (taking it as the default component when there is one), else the current default component.
void send_default_comp(Front* front, const int* me, int dir, int side) {
  INTERFACE* intfc = front->interf;
  const int* G = front->pp_grid->gmax;
  int dim = intfc->dim;
  int him[MAXD];
  int dst_id = neighbour_across(me, G, dim, dir, side, him);
  int comp_buf = intfc->default_comp;
  if (intfc->surfaces != NULL && intfc->surfaces[0] != NULL) {
    RECT_GRID* gr = computational_grid(intfc);
    double p[MAXD] = {0, 0, 0};
    for (int i = 0; i < dim; ++i) p[i] = 0.5 * (gr->L[i] + gr->U[i]);
    p[dir] = (side == 0) ? gr->L[dir] + 0.001 * gr->h[dir] : gr->U[dir] - 0.001 * gr->h[dir];
    COMPONENT comp = component(p, intfc);
    if (comp != -1) comp_buf = intfc->default_comp = comp;
  }
  u_pp_send(0, &comp_buf, sizeof(int), dst_id, __FILE__, __LINE__);
  if (debugging("default_comp")) {
    printf("comp_buf = %d\n", comp_buf);
    printf("Send dst_id = %d\n", dst_id);
    print_him(him);
  }
}

// Takes over the component offered from across side `side` of direction dir unless it is -1.
void recv_default_comp(Front* front, const int* me, int dir, int side) {
  INTERFACE* intfc = front->interf;
  const int* G = front->pp_grid->gmax;
  int him[MAXD];
  int src_id = neighbour_across(me, G, intfc->dim, dir, side, him);
  int comp_buf = -1;
  u_pp_recv(0, src_id, &comp_buf, sizeof(int), __FILE__, __LINE__);
  if (comp_buf != -1) intfc->default_comp = comp_buf;
  if (debugging("default_comp")) {
    printf("received comp_buf = %d\n", comp_buf);
    printf("Receive dst_id = %d\n", src_id);
    print_him(him);
  }
}

}  // namespace

void communicate_default_comp(Front* front) {
  INTERFACE* intfc = front->interf;
  PP_GRID* pp_grid = front->pp_grid;
  int dim = intfc->dim;
  COMPONENT saved = intfc->default_comp;
  int myid = pp_mynode();
  int me[MAXD] = {0, 0, 0};
  find_Cartesian_coordinates(myid, pp_grid, me);
  const int* G = pp_grid->gmax;
  bool debug = debugging("default_comp");
  if (debug) {
    printf("Entering communicate_default_comp()\n");
    printf("myid = %d\n", myid);
    printf("G = %d %d %d\n", G[0], G[1], G[2]);
    printf("me = %d %d %d\n", me[0], me[1], me[2]);
    printf("default_comp = %d\n", saved);
  }
  intfc->default_comp = -1;
  int limit = default_comp_pass_limit(G, dim);
  // Every pass gives each shared face one message each way, lower sides first. After pass limit + 1
  // the saved component is put back, and pass limit + 2 is the last whatever the components are,
  // so a run where no subdomain ever finds one still ends.
  for (int r = 0;; ++r) {
    if (debug) printf("Round %d\n", r);
    for (int dir = 0; dir < dim; ++dir) {
      for (int side = 0; side < 2; ++side) {
        if (debug) printf("\n#comm buf %d %d\n", dir, side);
        pp_gsync();
        if (intfc->rect_bdry_type[dir][side] == SUBDOMAIN_BOUNDARY) send_default_comp(front, me, dir, side);
        if (intfc->rect_bdry_type[dir][1 - side] == SUBDOMAIN_BOUNDARY)
          recv_default_comp(front, me, dir, 1 - side);
      }
    }
    int done = (intfc->default_comp != -1) ? YES : NO;
    if (r > limit) intfc->default_comp = saved;
    if (pp_min_status(done) == YES || r >= limit + 2) break;
  }
  if (debug) printf("Leaving communicate_default_comp()\n");
}

// ----- clipping at a grid plane ------------------------------------------------------------------
// A cut removes whole tris beyond the plane x[dir] = L[dir] (side 0) or U[dir] (side 1); nothing is
// split, so the cut edge is the zigzag of sides left without a neighbour.

namespace {

double tol1[MAXD] = {0, 0, 0};

bool coord_beyond(double x, const double* L, const double* U, int dir, int side) {
  return (side == 0) ? L[dir] - x > tol1[dir] : x - U[dir] > tol1[dir];
}

bool tri_beyond(TRI* t, const double* L, const double* U, int dir, int side) {
  for (int k = 0; k < 3; ++k)
    if (!coord_beyond(Coords(Point_of_tri(t)[k])[dir], L, U, dir, side)) return false;
  return true;
}

// Rule 3 of the cut: a tri with exactly one vertex on a curve goes only when the first or the last
// tri of the fan around that vertex lies beyond as well. Without a fan the tri stays.
bool single_curve_vertex_allows_removal(TRI* t, const double* L, const double* U, int dir, int side) {
  POINT* bv = NULL;
  int nb = 0;
  for (int k = 0; k < 3; ++k)
    if (Boundary_point(Point_of_tri(t)[k])) {
      bv = Point_of_tri(t)[k];
      ++nb;
    }
  if (nb != 1) return true;
  TRI** fan = NULL;
  int n = set_tri_list_around_point(bv, t, &fan, t->surf->interface);
  if (n <= 0 || fan == NULL) return false;
  return tri_bond_out_domain(fan[0], L, U, dir, side) || tri_bond_out_domain(fan[n - 1], L, U, dir, side);
}

}  // namespace

void set_floating_point_tolerance1(const double* h) {
  for (int i = 0; i < MAXD; ++i) tol1[i] = std::max(4e-5 * h[i], 2.220446049250313e-15);
}

void reset_scatter3d_for_tests() {
  for (double& t : tol1) t = 0;
}

int tri_bond_out_domain(TRI* tri, const double* L, const double* U, int dir, int side) {
  for (int k = 0; k < 3; ++k) {
    if (!is_side_bdry(tri, k) || Bond_tri_on_side(tri, k) == NULL) continue;
    BOND* b = Bond_tri_on_side(tri, k)->bond;
    for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
      if (!tri_beyond((*bt)->tri, L, U, dir, side)) return NO;
  }
  return YES;
}

void remove_out_domain_tri(TRI* tri, SURFACE* surf) {
  for (int k = 0; k < 3; ++k) {
    if (is_side_bdry(tri, k)) {
      BOND_TRI* bt = Bond_tri_on_side(tri, k);
      if (bt != NULL) (void)delete_from_pointers(bt, &Bond_tris(bt->bond));
      continue;
    }
    TRI* nb = Tri_on_side(tri, k);
    if (nb == NULL) continue;
    for (int j = 0; j < 3; ++j)
      if (!is_side_bdry(nb, j) && Tri_on_side(nb, j) == tri) {
        nb->neighbor[j] = NULL;
        break;
      }
  }
  remove_tri_from_surface(tri, surf, NO);
}

void open_null_sides1(INTERFACE* intfc, const double* L, const double* U, int dir, int side) {
  if (debugging("fscatter")) {
    const char* axis[3] = {"x", "y", "z"};
    printf("Clipping interface in at %s %s side\n", side == 0 ? "lower" : "upper", axis[dir]);
    printf("U = ( %g %g %g )\n", U[0], U[1], U[2]);
    printf("L = ( %g %g %g )\n", L[0], L[1], L[2]);
  }
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
    TRI* next;
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = next) {
      next = t->next;
      if (tri_beyond(t, L, U, dir, side) && tri_bond_out_domain(t, L, U, dir, side) &&
          single_curve_vertex_allows_removal(t, L, U, dir, side))
        remove_out_domain_tri(t, *s);
    }
  }
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL;) {
    if ((*s)->num_tri == 0 && delete_surface(*s)) continue;
    ++s;
  }
}

namespace {

[[noreturn]] void cut_curve_failed(const char* what, CURVE* c, INTERFACE* intfc) {
  screen("ERROR in cut_out_curves_in_buffer(), can't %s %llu\n", what, curve_number(c));
  print_curve(c);
  print_interface(intfc);
  clean_up(ERROR);
}

bool bond_without_tris(BOND* b) {
  return Bond_tris(b) == NULL || Bond_tris(b)[0] == NULL;
}

// One scan: the first curve with a run of tri-less bonds is deleted or split; YES when one changed.
bool cut_first_tri_less_run(INTERFACE* intfc) {
  for (CURVE** cp = intfc->curves; cp != NULL && *cp != NULL; ++cp) {
    CURVE* c = *cp;
    if (carries_states(intfc) && curve_type(c) > 9) continue;  // such curves are never cut
    BOND* b0 = c->first;
    while (b0 != NULL && !bond_without_tris(b0)) b0 = b0->next;
    if (b0 == NULL) continue;
    BOND* b1 = b0;
    while (b1->next != NULL && bond_without_tris(b1->next)) b1 = b1->next;
    bool closed = c->start == c->end;
    if (b0 == c->first && b1 == c->last) {
      if (!delete_curve(c)) cut_curve_failed("delete curve", c, intfc);
    } else if (b1 == c->last) {
      if (closed) (void)change_node_of_closed_curve(b1->end, c);
      if (split_curve(b0->start, b0, c, -1, -1, -1, -1) == NULL)
        cut_curve_failed("split end section of curve", c, intfc);
    } else {
      if (closed) (void)change_node_of_closed_curve(b0->start, c);
      if (split_curve(b1->end, b1, c, -1, -1, -1, -1) == NULL)
        cut_curve_failed("split start section of curve", c, intfc);
    }
    return true;
  }
  return false;
}

}  // namespace

void cut_out_curves_in_buffer(INTERFACE* intfc) {
  while (cut_first_tri_less_run(intfc)) {
  }
  std::vector<NODE*> nodes;
  for (NODE** n = intfc->nodes; n != NULL && *n != NULL; ++n) nodes.push_back(*n);
  for (NODE* n : nodes) (void)delete_node(n);
}
