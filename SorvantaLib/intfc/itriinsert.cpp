// Point insertion in a triangle or on a triangle side, and the exact undo of each. The new
// triangles keep the orientation of the ones they split and go to the tail of the surface's list;
// the undos take them out again (they stay in the interface's storage). Side i of a triangle runs
// from vertex i to vertex (i+1) mod 3; boundary bit i means neighbour slot i holds a BOND_TRI.
#include "int.h"

int slot_pointing_to(TRI* nb, TRI* t) {
  for (int i = 0; i < 3; ++i)
    if (Tri_on_side(nb, i) == t) return i;
  return -1;
}

// Vertices whose element link names a triangle about to leave the surface get `t` instead.
void reclaim_vertex_links(TRI* t, TRI* gone1, TRI* gone2) {
  for (int i = 0; i < 3; ++i) {
    POINT* p = Point_of_tri(t)[i];
    if (Hyper_surf_element(p) == Hyper_surf_element_of_tri(gone1) ||
        Hyper_surf_element(p) == Hyper_surf_element_of_tri(gone2))
      Hyper_surf_element(p) = Hyper_surf_element_of_tri(t);
  }
}

namespace {

// A triangle side that `from` owns as side `side` can move to `to`: a bond side always, a triangle
// side when its neighbour (if any) points back at `from`.
int side_can_move(TRI* from, int side) {
  if (is_side_bdry(from, side)) return YES;
  TRI* nb = Tri_on_side(from, side);
  return nb == NULL || slot_pointing_to(nb, from) >= 0;
}

// Hands side `side` of `from` over to `to`, which already holds the same neighbour in its slot: a
// bond side is re-linked, a neighbouring triangle's first slot pointing to `from` points to `to`.
void hand_over_side(TRI* from, int side, TRI* to) {
  if (is_side_bdry(from, side)) {
    BOND_TRI* btri = Bond_tri_on_side(from, side);
    if (btri != NULL) link_tri_to_bond(btri, to, btri->surface, btri->bond, btri->curve);
    return;
  }
  replace_tri_neighbor(Tri_on_side(from, side), from, to, NO);
}

void copy_side(TRI* to, int side, TRI* from) {
  to->neighbor[side] = from->neighbor[side];
  unsigned int bit = 1u << side;
  Boundary_tri(to) = (Boundary_tri(to) & ~bit) | (Boundary_tri(from) & bit);
}

}  // namespace

int i_insert_point_in_tri(POINT* p, TRI* t, SURFACE* s) {
  POINT** v = Point_of_tri(t);
  POINTER n1 = t->neighbor[1];
  POINTER n2 = t->neighbor[2];
  TRI* t1 = make_tri(p, v[1], v[2], (POINTER)t, n1, NULL, (int)(Boundary_tri(t) & 2u));
  if (t1 == NULL) return NO;
  insert_tri_at_tail_of_list(t1, s);
  TRI* t2 = make_tri(v[0], p, v[2], (POINTER)t, (POINTER)t1, n2, (int)(Boundary_tri(t) & 4u));
  if (t2 == NULL) return NO;
  insert_tri_at_tail_of_list(t2, s);
  ++s->interface->num_points;
  t1->neighbor[2] = (POINTER)t2;
  v[2] = p;
  set_normal_of_tri(t);
  // Bond sides were re-linked when t1 and t2 joined the surface.
  if (!is_side_bdry(t, 1)) replace_tri_neighbor(Tri_on_side(t, 1), t, t1, YES);
  if (!is_side_bdry(t, 2)) replace_tri_neighbor(Tri_on_side(t, 2), t, t2, YES);
  t->neighbor[1] = (POINTER)t1;
  t->neighbor[2] = (POINTER)t2;
  Boundary_tri(t) &= ~6u;
  set_boundary_point(p, NO);
  return YES;
}

int i_undo_insert_point_in_tri(POINT*, TRI* t, SURFACE* s) {
  // Sides 1 and 2 of t must lead to the two triangles made by the insertion, both holding the
  // inserted point (t's vertex 2) where the insertion put it.
  if (is_side_bdry(t, 1) || is_side_bdry(t, 2)) return NO;
  TRI* t1 = Tri_on_side(t, 1);
  TRI* t2 = Tri_on_side(t, 2);
  POINT* p = Point_of_tri(t)[2];
  if (t1 == NULL || t2 == NULL || t1 == t2 || Point_of_tri(t1)[0] != p || Point_of_tri(t2)[1] != p ||
      Tri_on_side(t1, 0) != t || Tri_on_side(t2, 0) != t || !side_can_move(t1, 1) || !side_can_move(t2, 2))
    return NO;
  copy_side(t, 1, t1);
  copy_side(t, 2, t2);
  Point_of_tri(t)[2] = Point_of_tri(t1)[2];
  set_normal_of_tri(t);
  hand_over_side(t1, 1, t);
  hand_over_side(t2, 2, t);
  remove_tri_from_surface(t1, s, YES);
  remove_tri_from_surface(t2, s, YES);
  reclaim_vertex_links(t, t1, t2);
  --s->interface->num_points;
  return YES;
}

int i_insert_point_in_tri_side(POINT* p, int k, TRI* t, SURFACE* s) {
  if (k < 0 || k > 2) return NO;
  if (is_side_bdry(t, k)) {
    BOND_TRI* btri = Bond_tri_on_side(t, k);
    if (btri == NULL) return NO;
    return insert_point_in_bond(p, btri->bond, btri->curve);
  }
  int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
  TRI* u = Tri_on_side(t, k);
  int j = (u != NULL) ? slot_pointing_to(u, t) : -1;
  if (j < 0) return NO;
  int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
  // The outer sides must move cleanly, so a refusal leaves the surface as it was.
  if (!side_can_move(t, k1) || !side_can_move(u, j1)) return NO;
  POINT** tv = Point_of_tri(t);
  POINT** uv = Point_of_tri(u);
  int same_way = (tv[k] == uv[j]);

  POINT* p1[3];
  POINTER n1[3];
  p1[k] = p, p1[k1] = tv[k1], p1[k2] = tv[k2];
  n1[k] = NULL, n1[k1] = t->neighbor[k1], n1[k2] = (POINTER)t;
  TRI* t1 = make_tri(p1[0], p1[1], p1[2], n1[0], n1[1], n1[2], (int)(Boundary_tri(t) & ~(1u << k2)));
  if (t1 == NULL) return NO;
  TRI* old_outer_t = Tri_on_side(t, k1);
  int outer_t_is_bond = is_side_bdry(t, k1);
  insert_tri_at_tail_of_list(t1, s);
  tv[k1] = p;
  t->neighbor[k1] = (POINTER)t1;
  t->neighbor[k] = NULL;
  Boundary_tri(t) &= ~(1u << k1);
  set_normal_of_tri(t);
  ++s->interface->num_points;

  POINT* p2[3];
  POINTER n2[3];
  p2[j] = p, p2[j1] = uv[j1], p2[j2] = uv[j2];
  n2[j] = same_way ? (POINTER)t1 : (POINTER)t, n2[j1] = u->neighbor[j1], n2[j2] = (POINTER)u;
  TRI* t2 = make_tri(p2[0], p2[1], p2[2], n2[0], n2[1], n2[2], (int)(Boundary_tri(u) & ~(1u << j2)));
  if (t2 == NULL) return NO;
  TRI* old_outer_u = Tri_on_side(u, j1);
  int outer_u_is_bond = is_side_bdry(u, j1);
  insert_tri_at_tail_of_list(t2, s);
  uv[j1] = p;
  u->neighbor[j1] = (POINTER)t2;
  Boundary_tri(u) &= ~(1u << j1);
  set_normal_of_tri(u);
  set_boundary_point(p, NO);

  if (!same_way) {
    t1->neighbor[k] = (POINTER)u;
    u->neighbor[j] = (POINTER)t1;
    t->neighbor[k] = (POINTER)t2;
  } else {
    t1->neighbor[k] = (POINTER)t2;
    t->neighbor[k] = (POINTER)u;
    u->neighbor[j] = (POINTER)t;
  }
  // Bond sides were re-linked when t1 and t2 joined the surface.
  if (!outer_t_is_bond) replace_tri_neighbor(old_outer_t, t, t1, NO);
  if (!outer_u_is_bond) replace_tri_neighbor(old_outer_u, u, t2, NO);
  return YES;
}

int i_undo_insert_point_in_tri_side(POINT* p, int k, TRI* t, SURFACE* s) {
  if (k < 0 || k > 2) return NO;
  int k1 = (k + 1) % 3;
  if (is_side_bdry(t, k)) {
    BOND_TRI* btri = Bond_tri_on_side(t, k);
    if (btri == NULL || btri->bond == NULL) return NO;
    BOND* b = btri->bond;
    if (p == b->start) return delete_start_of_bond(b, btri->curve);
    if (p == b->end && b->next != NULL) return delete_start_of_bond(b->next, btri->curve);
    return NO;
  }
  // t = (A, p, C) with t1 = (p, B, C) across side k1; across side k of t and of t1 lie the halves of
  // the other split triangle: t2 made by the insertion, holding p followed by A, and u.
  if (is_side_bdry(t, k1) || Point_of_tri(t)[k1] != p) return NO;
  TRI* t1 = Tri_on_side(t, k1);
  TRI* a = Tri_on_side(t, k);
  if (t1 == NULL || a == NULL || is_side_bdry(t1, k) || Point_of_tri(t1)[k] != p ||
      Tri_on_side(t1, (k + 2) % 3) != t || slot_pointing_to(a, t) < 0)
    return NO;
  TRI* x = Tri_on_side(t1, k);
  if (x == NULL || slot_pointing_to(x, t1) < 0) return NO;
  POINT* A = Point_of_tri(t)[k];
  int ia = vertex_of_tri(a, p);
  if (ia < 0) return NO;
  TRI *t2, *u;
  if (Point_of_tri(a)[(ia + 1) % 3] == A) {
    t2 = a, u = x;
  } else if (Point_of_tri(a)[(ia + 2) % 3] == A) {
    u = a, t2 = x;
  } else {
    return NO;
  }
  int j = vertex_of_tri(t2, p);
  if (j < 0) return NO;
  int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
  if (Point_of_tri(u)[j1] != p || is_side_bdry(t2, j2) || Tri_on_side(t2, j2) != u || is_side_bdry(u, j1) ||
      Tri_on_side(u, j1) != t2 || !side_can_move(t1, k1) || !side_can_move(t2, j1))
    return NO;
  Point_of_tri(t)[k1] = Point_of_tri(t1)[k1];
  copy_side(t, k1, t1);
  t->neighbor[k] = (POINTER)u;
  set_normal_of_tri(t);
  Point_of_tri(u)[j1] = Point_of_tri(t2)[j1];
  copy_side(u, j1, t2);
  u->neighbor[j] = (POINTER)t;
  set_normal_of_tri(u);
  hand_over_side(t1, k1, t);
  hand_over_side(t2, j1, u);
  remove_tri_from_surface(t1, s, YES);
  remove_tri_from_surface(t2, s, YES);
  reclaim_vertex_links(t, t1, t2);
  reclaim_vertex_links(u, t1, t2);
  --s->interface->num_points;
  return YES;
}
