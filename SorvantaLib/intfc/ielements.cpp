// Default makers, copies and deleters of points, bonds, curves, nodes and hypersurfaces, and the
// point insertion and removal along a curve. Every record comes from the current interface's storage
// and is never freed: deletion only unlinks. Along a curve first.start is start.posn, last.end is
// end.posn, b.end is b.next.start and num_points is the number of bonds plus one.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "int.h"
#include "itripolygon.h"

void set_bond_length(BOND* b, int dim) {
  double sum = 0.0;
  for (int i = 0; i < dim; ++i) {
    double d = Coords(b->end)[i] - Coords(b->start)[i];
    sum += d * d;
  }
  b->length = std::sqrt(sum);
}

static void warn(const char* name, const char* text) {
  screen("WARNING in %s(), %s\n", name, text);
}

HYPER_SURF* i_make_hypersurface(COMPONENT neg_comp, COMPONENT pos_comp) {
  INTERFACE* intfc = current_interface();
  COMPONENT neg = new_component(neg_comp);
  COMPONENT pos = new_component(pos_comp);
  HYPER_SURF* hs = (HYPER_SURF*)store(size_of_hyper_surf(intfc));
  if (hs == NULL || !add_to_pointers(hs, &intfc->hss)) return NULL;
  hs->hs = hs;
  hs->interface = intfc;
  negative_component(hs) = neg;
  positive_component(hs) = pos;
  set_intfc_modified(intfc);
  return hs;
}

HYPER_SURF_BOUNDARY* i_make_hypersurface_boundary() {
  INTERFACE* intfc = current_interface();
  HYPER_SURF_BOUNDARY* hsb = (HYPER_SURF_BOUNDARY*)store(size_of_hyper_surf_bdry(intfc));
  if (hsb == NULL || !add_to_pointers(hsb, &intfc->hses)) return NULL;
  hsb->hsb = hsb;
  hsb->interface = intfc;
  return hsb;
}

NODE* i_make_node(POINT* posn) {
  INTERFACE* intfc = current_interface();
  NODE* n = (NODE*)store(size_of_node(intfc));
  if (n == NULL || !add_to_pointers(n, &intfc->nodes)) return NULL;
  n->obj = n;
  n->interface = intfc;
  n->posn = posn;
  if (intfc->dim == 2) {
    if ((n->hsb = make_hypersurface_boundary()) == NULL) return NULL;
    n->hsb->obj = n;
  } else if (intfc->dim == 3 && posn != NULL) {
    set_boundary_point(posn, YES);
  }
  set_intfc_modified(intfc);
  return n;
}

NODE* i_copy_node(NODE* n) {
  if (n == NULL) return NULL;
  NODE* newn = make_node(copy_point(n->posn));
  if (newn == NULL) return NULL;
  Boundary(newn) = Boundary(n);
  newn->extra = n->extra;
  return newn;
}

int i_delete_node(NODE* n) {
  INTERFACE* intfc = n->interface;
  int status = delete_from_pointers(n, &intfc->nodes);
  if (n->hsb != NULL && !delete_from_pointers(n->hsb, &intfc->hses)) status = NO;
  set_intfc_modified(intfc);
  if (intfc->dim == 2 && n->hsb != NULL) n->hsb->interface = NULL;
  n->interface = NULL;
  return status;
}

CURVE* i_make_curve(COMPONENT neg_comp, COMPONENT pos_comp, NODE* start, NODE* end) {
  INTERFACE* intfc = current_interface();
  if (start == NULL || end == NULL || start->interface != intfc || end->interface != intfc) return NULL;
  CURVE* c = (CURVE*)store(size_of_curve(intfc));
  if (c == NULL) return NULL;
  if (!add_to_pointers(c, &start->out_curves) || !add_to_pointers(c, &end->in_curves) ||
      !add_to_pointers(c, &intfc->curves))
    return NULL;
  c->obj = c;
  c->interface = intfc;
  c->start = start;
  c->end = end;
  c->redist_order = 1;
  if (intfc->dim == 2) {
    if ((c->hs = make_hypersurface(neg_comp, pos_comp)) == NULL) return NULL;
    c->hs->obj = c;
    intfc->num_points += 2;
    c->orientation = 0;
  } else if (intfc->dim == 3) {
    if ((c->hsb = make_hypersurface_boundary()) == NULL) return NULL;
    c->hsb->obj = c;
  }
  if ((c->first = c->last = Bond(start->posn, end->posn)) == NULL) return NULL;
  if (intfc->dim == 2) start->posn->hs = end->posn->hs = c->hs;
  c->num_points = 2;
  Boundary(c) = 0;
  set_intfc_modified(intfc);
  return c;
}

CURVE* i_copy_curve(CURVE* c, NODE* start, NODE* end) {
  INTERFACE* intfc = current_interface();
  if (c == NULL || start == NULL || end == NULL || start->interface != intfc || end->interface != intfc)
    return NULL;
  int dim = intfc->dim;
  COMPONENT neg = (dim == 2) ? negative_component(c->hs) : COMP_NONE;
  COMPONENT pos = (dim == 2) ? positive_component(c->hs) : COMP_NONE;
  CURVE* copy = make_curve(neg, pos, start, end);
  if (copy == NULL) return NULL;
  for (BOND* b = c->first; b != c->last; b = b->next) {
    BOND* split = copy->last;
    if (!insert_point_in_bond(copy_point(b->end), split, copy)) {
      screen("ERROR in i_copy_curve(), insert_point_in_bond() failed\n");
      clean_up(ERROR);
    }
    split->bond_param = b->bond_param;
  }
  copy->last->bond_param = c->last->bond_param;
  if (is_bdry(c))
    set_is_bdry(copy);
  else
    set_not_bdry(copy);
  if (dim == 2) {
    user_copy_hyper_surf(copy->hs, c->hs);
    copy->orientation = c->orientation;
    copy->redist_order = c->redist_order;
  }
  copy->layer_index = c->layer_index;
  return copy;
}

int i_delete_curve(CURVE* c) {
  if (c == NULL || c->interface == NULL || c->interface->curves == NULL) return NO;
  INTERFACE* intfc = c->interface;
  int status = YES;
  if (intfc->dim == 3) {
    for (SURFACE** s = c->pos_surfaces; s && *s; ++s)
      if (!delete_from_pointers(c, &(*s)->pos_curves)) status = NO;
    for (SURFACE** s = c->neg_surfaces; s && *s; ++s)
      if (!delete_from_pointers(c, &(*s)->neg_curves)) status = NO;
  }
  if (!delete_from_pointers(c, &intfc->curves)) status = NO;
  if (!delete_from_pointers(c, &c->start->out_curves)) status = NO;
  if (!delete_from_pointers(c, &c->end->in_curves)) status = NO;
  if (c->hs != NULL && !delete_from_pointers(c->hs, &intfc->hss)) status = NO;
  if (c->hsb != NULL && !delete_from_pointers(c->hsb, &intfc->hses)) status = NO;
  if (intfc->dim == 2) {
    intfc->num_points -= c->num_points;
    if (c->hs != NULL) c->hs->interface = NULL;
  }
  set_intfc_modified(intfc);
  c->interface = NULL;
  return status;
}

BOND* i_Bond(POINT* start, POINT* end) {
  INTERFACE* intfc = current_interface();
  BOND* b = (BOND*)store(size_of_bond(intfc));
  if (b == NULL) return NULL;
  b->start = start;
  b->end = end;
  set_bond_length(b, intfc->dim);
  start->hse = end->hse = Hyper_surf_element_of_bond(b);
  if (intfc->dim == 3) {
    Bond_tris(b) = NULL;
    set_boundary_point(start, YES);
    set_boundary_point(end, YES);
  }
  return b;
}

POINT* i_Point(double* coords) {
  INTERFACE* intfc = current_interface();
  POINT* p = (POINT*)store(size_of_point(intfc));
  if (p == NULL) return NULL;
  for (int i = 0; i < intfc->dim; ++i) Coords(p)[i] = (coords != NULL) ? coords[i] : 0.0;
  if (intfc->dim == 3)
    for (double& n : p->_nor) n = std::numeric_limits<double>::infinity();
  return p;
}

POINT* i_make_point(double* coords, COMPONENT neg_comp, COMPONENT pos_comp) {
  INTERFACE* intfc = current_interface();
  if (intfc->dim != 1) return NULL;
  POINT* p = Point(coords);
  if (p == NULL) return NULL;
  HYPER_SURF* hs = make_hypersurface(neg_comp, pos_comp);
  if (hs == NULL) return NULL;
  hs->obj = p;
  p->hs = hs;
  p->obj = p;
  p->interface = intfc;
  int index = 0;
  for (POINT** q = intfc->points; q && *q && Coords(*q)[0] < Coords(p)[0]; ++q) ++index;
  if (!_insert_in_pointers_at((POINTER)p, index, (POINTER**)&intfc->points)) return NULL;
  INTERFACE_TABLE* T = intfc->table;
  for (COMPONENT comp : {negative_component(hs), positive_component(hs)}) {
    if (comp > T->max_comp) T->max_comp = comp;
    if (comp < T->min_comp) T->min_comp = comp;
  }
  ++intfc->num_points;
  set_intfc_modified(intfc);
  return p;
}

POINT* i_Static_point(INTERFACE* intfc) {
  return (POINT*)intfc_alloc("&static_alloced_point", size_of_point(intfc));
}

POINT* i_copy_point(POINT* p) {
  if (p == NULL) return NULL;
  INTERFACE* intfc = current_interface();
  POINT* newp;
  if (intfc->dim == 1) {
    newp = make_point(Coords(p), negative_component(p->hs), positive_component(p->hs));
    if (newp == NULL) return NULL;
    user_copy_hyper_surf(newp->hs, p->hs);
  } else if ((newp = Point(Coords(p))) == NULL) {
    return NULL;
  }
  Boundary(newp) = Boundary(p);
  newp->_flags = p->_flags;
  for (int i = 0; i < MAXD; ++i) newp->_nor[i] = p->_nor[i];
  newp->curvature = p->curvature;
  return newp;
}

int i_delete_point(POINT* p) {
  const char* name = "i_delete_point";
  if (p == NULL) {
    warn(name, "can't delete NULL point");
    return NO;
  }
  INTERFACE* intfc = p->interface;
  if (intfc == NULL) {
    warn(name, "point->interface is NULL");
    return NO;
  }
  if (intfc->points == NULL) {
    warn(name, "point->interface->points is NULL");
    return NO;
  }
  int index = -1;
  for (int i = 0; i < intfc->num_points && intfc->points[i] != NULL; ++i)
    if (intfc->points[i] == p) index = i;
  if (index < 0) {
    warn(name, "point not on interface");
    return NO;
  }
  int status = delete_from_ordered_pointers_at_location(index, &intfc->points);
  if (!delete_from_pointers(p->hs, &intfc->hss)) status = NO;
  --intfc->num_points;
  set_intfc_modified(intfc);
  p->hs->interface = NULL;
  p->interface = NULL;
  return status;
}

// Refreshes the bond lengths around a point moved by averaging, in two dimensions.
static void reset_lengths_at_point(POINT* p, BOND* b, HYPER_SURF* hs, int which) {
  set_bond_length(b, 2);
  CURVE* c = (hs != NULL) ? Curve_of_hs(hs) : NULL;
  if (p == b->start) {
    if (b->prev != NULL) {
      set_bond_length(b->prev, 2);
      return;
    }
    if (c == NULL || c->first != b || c->start->posn != p) {
      screen("ERROR in i_average_points(), inconsistent hse%d and hs%d at start node\n", which, which);
      clean_up(ERROR);
    }
  } else if (p == b->end) {
    if (b->next != NULL) {
      set_bond_length(b->next, 2);
      return;
    }
    if (c == NULL || c->last != b || c->end->posn != p) {
      screen("ERROR in i_average_points(), inconsistent hse%d and hs%d at end node\n", which, which);
      clean_up(ERROR);
    }
  } else {
    return;
  }
  NODE* n = (p == b->start) ? c->start : c->end;
  for (CURVE** cc = n->in_curves; cc && *cc; ++cc) set_bond_length((*cc)->last, 2);
  for (CURVE** cc = n->out_curves; cc && *cc; ++cc) set_bond_length((*cc)->first, 2);
}

// Refreshes the stored geometry of the triangles around p, from tri on.
static void reset_normals_around(POINT* p, TRI* tri) {
  TRI** ring = NULL;
  int n = set_tri_list_around_point(p, tri, &ring, current_interface());
  for (int i = 0; i < n; ++i) set_normal_of_tri(ring[i]);
}

// Refreshes the length of b, which ends at p, and the geometry around p on every surface along b.
static void reset_bond_geometry(BOND* b, POINT* p) {
  set_bond_length(b, 3);
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
    if ((*bt)->tri != NULL) reset_normals_around(p, (*bt)->tri);
}

// Refreshes the geometry around a surface point moved by averaging: the triangles around it and,
// for a point on a curve, the bonds at it with the triangles around it on every surface along them,
// across a node into the end bonds of the node's curves.
static void reset_geometry_at_surface_point(POINT* p, TRI* tri) {
  static std::vector<BOND_TRI*> links;
  TRI** ring = NULL;
  int n = set_tri_list_around_point(p, tri, &ring, current_interface());
  if (n <= 0) return;
  links.clear();
  for (int j = 0; j < n; ++j) {
    set_normal_of_tri(ring[j]);
    for (int i = 0; Boundary_point(p) && i < 3; ++i)
      if (is_side_bdry(ring[j], i) &&
          (Point_of_tri(ring[j])[i] == p || Point_of_tri(ring[j])[(i + 1) % 3] == p))
        links.push_back(Bond_tri_on_side(ring[j], i));
  }
  for (BOND_TRI* btri : links) {
    if (btri == NULL || btri->bond == NULL) continue;
    BOND* b = btri->bond;
    CURVE* c = btri->curve;
    reset_bond_geometry(b, p);
    BOND* across = (p == b->start) ? b->prev : b->next;
    if (across != NULL) {
      reset_bond_geometry(across, p);
      continue;
    }
    NODE* node = (c == NULL) ? NULL : (p == b->start) ? c->start : c->end;
    if (node == NULL) continue;
    for (CURVE** cc = node->in_curves; cc != NULL && *cc != NULL; ++cc) reset_bond_geometry((*cc)->last, p);
    for (CURVE** cc = node->out_curves; cc != NULL && *cc != NULL; ++cc) reset_bond_geometry((*cc)->first, p);
  }
}

POINT* i_average_points(int newpoint, POINT* p1, HSE_T* hse1, HYPER_SURF* hs1, POINT* p2, HSE_T* hse2,
                        HYPER_SURF* hs2) {
  int dim = (hs1 != NULL && hs1->interface != NULL)   ? hs1->interface->dim
            : (hs2 != NULL && hs2->interface != NULL) ? hs2->interface->dim
                                                      : current_interface()->dim;
  double mid[MAXD] = {0.0, 0.0, 0.0};
  for (int i = 0; i < dim; ++i) mid[i] = 0.5 * (Coords(p1)[i] + Coords(p2)[i]);
  if (newpoint) return Point(mid);
  for (int i = 0; i < dim; ++i) Coords(p1)[i] = Coords(p2)[i] = mid[i];
  if (dim == 2) {
    if (hse1 != NULL) reset_lengths_at_point(p1, Bond_of_hse(hse1), hs1, 1);
    if (hse2 != NULL) reset_lengths_at_point(p2, Bond_of_hse(hse2), hs2, 2);
  } else if (dim == 3) {
    if (hse1 != NULL) reset_geometry_at_surface_point(p1, Tri_of_hse(hse1));
    if (hse2 != NULL) reset_geometry_at_surface_point(p2, Tri_of_hse(hse2));
  }
  return NULL;
}

static int has_bond_tris(BOND* b) {
  return Bond_tris(b) != NULL && Bond_tris(b)[0] != NULL;
}

// Splits every triangle along b, whose end has just become p with the rest of the old bond in nb,
// along the line from p to its third vertex; the new halves go with nb.
static void split_tris_at_split_bond(POINT* p, BOND* b, BOND* nb, CURVE* c) {
  std::vector<BOND_TRI*> btris;
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt) btris.push_back(*bt);
  POINT* old_end = nb->end;
  for (BOND_TRI* btri : btris) {
    TRI* t = btri->tri;
    SURFACE* s = btri->surface;
    POINT** v = Point_of_tri(t);
    int is = -1, ie = -1;
    for (int i = 0; i < 3; ++i) {
      if (v[i] == b->start) is = i;
      if (v[i] == old_end) ie = i;
    }
    int follows = (is >= 0 && ie == (is + 1) % 3);
    if (!follows && !(is >= 0 && ie >= 0 && is == (ie + 1) % 3)) {
      screen("ERROR in split_tris_at_split_bond(), inconsistent vertices, is = %d, ie = %d\n", is, ie);
      clean_up(ERROR);
    }
    // The side of t between the old end and the third vertex passes to the new triangle.
    int side = follows ? ie : (ie + 2) % 3;
    POINT* third = v[3 - is - ie];
    POINTER outer = t->neighbor[side];
    unsigned int outer_bond = is_side_bdry(t, side);
    TRI* nt = follows ? make_tri(p, old_end, third, NULL, outer, (POINTER)t, (int)(1u | (outer_bond << 1)))
                      : make_tri(old_end, p, third, NULL, (POINTER)t, outer, (int)(1u | (outer_bond << 2)));
    if (nt == NULL || link_tri_to_bond(NULL, nt, s, nb, c) == NULL) {
      screen("ERROR in split_tris_at_split_bond(), can't link nt to newb\n");
      clean_up(ERROR);
    }
    v[ie] = p;
    set_normal_of_tri(t);
    // Joining the surface re-links a bond side of nt.
    insert_tri_at_tail_of_list(nt, s);
    if (!outer_bond) replace_tri_neighbor((TRI*)outer, t, nt, NO);
    t->neighbor[side] = (POINTER)nt;
    Boundary_tri(t) &= ~(1u << side);
  }
}

// Retriangulates the fan of btri's surface around the end of btri's bond that was just removed
// from its curve (its start for side 1, its end for side 2): the polygon of the fan's outer
// vertices closes along the merged bond, whose link of the same surface is new_btri.
int reset_tris_at_deleted_bond(BOND_TRI* btri, int side, BOND_TRI* new_btri) {
  static TRI_POLYGON poly;
  BOND* b = btri->bond;
  TRI* t = btri->tri;
  SURFACE* s = btri->surface;
  POINT* pt = (side == 1) ? b->start : b->end;
  TRI** ring = NULL;
  int n = set_tri_list_around_point(pt, t, &ring, s->interface);
  if (n <= 0) return NO;
  polygon_around_vertex(pt, ring, n, &poly);
  TRI* last = ring[n - 1];
  poly.v.push_back(Point_of_tri(last)[(vertex_of_tri(last, pt) + 2) % 3]);
  poly.nb_bond_tri.push_back(new_btri);
  poly.nb_tri.push_back(NULL);
  const double* tn = Tri_normal(t);
  double nor[3] = {tn[0], tn[1], tn[2]};
  return retriangulate_polygon(poly.v.data(), n + 1, NULL, 0, nor, poly.oldtris.data(), n, s,
                               poly.nb_bond_tri.data(), poly.nb_tri.data(), NULL, NULL);
}

// Before a point of b leaves the curve: a triangle along b with all three sides on bonds would
// have to vanish with it.
static int bond_has_single_tri_surface(BOND* b) {
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt) {
    TRI* t = (*bt)->tri;
    if (t != NULL && is_side_bdry(t, 0) && is_side_bdry(t, 1) && is_side_bdry(t, 2)) return YES;
  }
  return NO;
}

// Before a point of b leaves the curve: every surface along b must have a fan of at least two
// triangles around it (a single corner triangle leaves no polygon to refill) and a link on
// `other`, the bond taking the point over, so the curve is never rewired for a retriangulation
// bound to fail.
static int fans_can_be_reset(const char* name, BOND* b, int side, BOND* other) {
  POINT* pt = (side == 1) ? b->start : b->end;
  for (int k = 0; Bond_tris(b) != NULL && Bond_tris(b)[k] != NULL; ++k) {
    BOND_TRI* btri = Bond_tris(b)[k];
    TRI** ring = NULL;
    if (Bond_tris(other) == NULL || Bond_tris(other)[k] == NULL || btri->tri == NULL ||
        set_tri_list_around_point(pt, btri->tri, &ring, btri->surface->interface) < 2) {
      screen("WARNING in %s(), can't reset tris\n", name);
      return NO;
    }
  }
  return YES;
}

// Retriangulates, for each surface along b, the fan around the point b lost; `other` is the bond
// that took it over and holds the links in the same order.
static int reset_tris_after_deletion(const char* name, BOND* b, int side, BOND* other) {
  for (int k = 0; Bond_tris(b) != NULL && Bond_tris(b)[k] != NULL; ++k) {
    BOND_TRI* nbt = (Bond_tris(other) != NULL) ? Bond_tris(other)[k] : NULL;
    if (nbt == NULL || !reset_tris_at_deleted_bond(Bond_tris(b)[k], side, nbt)) {
      screen("WARNING in %s(), can't reset tris\n", name);
      return NO;
    }
  }
  return YES;
}

int i_insert_point_in_bond(POINT* p, BOND* b, CURVE* c) {
  if (p == NULL || b == NULL || c == NULL) return NO;
  INTERFACE* intfc = c->interface;
  POINT* old_end = b->end;
  BOND* nb = Bond(p, old_end);
  if (nb == NULL) return NO;
  nb->prev = b;
  nb->next = b->next;
  if (b->next != NULL)
    b->next->prev = nb;
  else
    c->last = nb;
  b->next = nb;
  b->end = p;
  set_bond_length(b, intfc->dim);
  ++c->num_points;
  ++intfc->num_points;
  if (intfc->dim == 2) {
    p->hse = old_end->hse = Hyper_surf_element_of_bond(nb);
    p->hs = old_end->hs = c->hs;
  } else if (intfc->dim == 3) {
    if (b->start != p && p != old_end && has_bond_tris(b)) split_tris_at_split_bond(p, b, nb, c);
    set_boundary_point(p, YES);
  }
  set_intfc_modified(intfc);
  return YES;
}

int i_delete_start_of_bond(BOND* b, CURVE* c) {
  if (b == NULL || c == NULL || b->prev == NULL) return NO;
  INTERFACE* intfc = c->interface;
  int with_tris = (intfc->dim == 3 && has_bond_tris(b));
  if (with_tris && bond_has_single_tri_surface(b)) {
    warn("i_delete_start_of_bond", "can't delete single tri surface");
    return NO;
  }
  if (with_tris && !fans_can_be_reset("i_delete_start_of_bond", b, 1, b->prev)) return NO;
  BOND* prev = b->prev;
  prev->end = b->end;
  prev->next = b->next;
  if (b->next != NULL)
    b->next->prev = prev;
  else
    c->last = prev;
  if (prev->end->hse == Hyper_surf_element_of_bond(b)) prev->end->hse = Hyper_surf_element_of_bond(prev);
  set_bond_length(prev, intfc->dim);
  --c->num_points;
  --intfc->num_points;
  set_intfc_modified(intfc);
  return with_tris ? reset_tris_after_deletion("i_delete_start_of_bond", b, 1, prev) : YES;
}

int i_delete_end_of_bond(BOND* b, CURVE* c) {
  if (b == NULL || c == NULL || b->next == NULL) return NO;
  INTERFACE* intfc = c->interface;
  int with_tris = (intfc->dim == 3 && has_bond_tris(b));
  if (with_tris && bond_has_single_tri_surface(b)) {
    warn("i_delete_end_of_bond", "can't delete single tri surface");
    return NO;
  }
  if (with_tris && !fans_can_be_reset("i_delete_end_of_bond", b, 2, b->next)) return NO;
  BOND* next = b->next;
  next->start = b->start;
  next->prev = b->prev;
  if (b->prev != NULL)
    b->prev->next = next;
  else
    c->first = next;
  if (next->start->hse == Hyper_surf_element_of_bond(b)) next->start->hse = Hyper_surf_element_of_bond(next);
  set_bond_length(next, intfc->dim);
  --c->num_points;
  --intfc->num_points;
  set_intfc_modified(intfc);
  return with_tris ? reset_tris_after_deletion("i_delete_end_of_bond", b, 2, next) : YES;
}
