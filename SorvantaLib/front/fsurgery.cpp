// Topology changes that carry states: point insertion into bonds and triangles, point deletion,
// curve splits and joins, surface joins, the bond-triangle links of 3-D curves, and the state at the
// nearest interface point. Each wraps the interface layer's operation. States are interpolated only
// when they are maintained: the interface interpolates states and has a state size. Links of
// consecutive bonds on one surface share the state blocks at their common point.
#include <cmath>
#include <cstdlib>

#include "front.h"

// If either condition fails, the callers skip their state work and still do the geometric
// operation.
static int states_maintained(INTERFACE* intfc) {
  return interpolate_intfc_states(intfc) && size_of_state(intfc) > 0;
}

// The states at the start of bond b of curve c: the curve's start states on its first bond.
static void states_at_bond_start(BOND* b, CURVE* c, Locstate* sl, Locstate* sr) {
  *sl = (b == c->first) ? left_start_state(c) : left_state(b->start);
  *sr = (b == c->first) ? right_start_state(c) : right_state(b->start);
}

// The states at the end of bond b of curve c: the curve's end states on its last bond.
static void states_at_bond_end(BOND* b, CURVE* c, Locstate* sl, Locstate* sr) {
  *sl = (b == c->last) ? left_end_state(c) : left_state(b->end);
  *sr = (b == c->last) ? right_end_state(c) : right_state(b->end);
}

// p's states as alpha times those at the start of b plus beta times those at the end of b2.
static void interpolate_point_states(INTERFACE* intfc, POINT* p, double alpha, BOND* b, double beta, BOND* b2,
                                     CURVE* c) {
  // p lies between b and b2, so only the outer ends are read and p's old states do not enter the
  // result. Left and right are interpolated separately.
  Locstate sl0, sr0, sl1, sr1;
  states_at_bond_start(b, c, &sl0, &sr0);
  states_at_bond_end(b2, c, &sl1, &sr1);
  bi_interpolate_intfc_states(intfc, alpha, beta, Coords(b->start), sl0, Coords(b2->end), sl1, left_state(p));
  bi_interpolate_intfc_states(intfc, alpha, beta, Coords(b->start), sr0, Coords(b2->end), sr1,
                              right_state(p));
}

static int num_links(BOND* b) {
  return size_of_pointers(Bond_tris(b));
}

// Returns NO without touching states if the insertion fails. Afterwards b ends at p and b->next
// starts there, so their lengths give p's place on the old bond: 1 and 3 give t = 0.25, and p's
// states are 0.75 of those at the start plus 0.25 of those at the far end.
int f_insert_point_in_bond(POINT* p, BOND* b, CURVE* c) {
  if (i_insert_point_in_bond(p, b, c) != YES) return NO;
  INTERFACE* intfc = c->interface;
  if (!states_maintained(intfc)) return YES;
  BOND* b2 = b->next;
  double len = b->length + b2->length;
  if (intfc->dim == 2) {
    double t = (len > 0.0) ? b->length / len : 0.5;
    interpolate_point_states(intfc, p, 1.0 - t, b, t, b2, c);
  } else if (intfc->dim == 3) {
    double t = (len > 1.0e-5) ? b->length / len : 0.5;
    // In 3-D the states belong to the bond's links. Links are paired by position k, which relies
    // on both lists having the same surface order; the smaller count bounds the loop.
    int n = std::min(num_links(b), num_links(b2));
    for (int k = 0; k < n; ++k) {
      BOND_TRI *bt = Bond_tris(b)[k], *bt2 = Bond_tris(b2)[k];
      bi_interpolate_intfc_states(intfc, 1.0 - t, t, Coords(b->start), left_start_btri_state(bt),
                                  Coords(b2->end), left_end_btri_state(bt2), left_end_btri_state(bt));
      bi_interpolate_intfc_states(intfc, 1.0 - t, t, Coords(b->start), right_start_btri_state(bt),
                                  Coords(b2->end), right_end_btri_state(bt2), right_end_btri_state(bt));
    }
  }
  return YES;
}

// Removing the start point merges b with the bond before it. The previous bond's links therefore
// take over the end blocks of b's links, by pointer, and this comes before the deletion, while
// both bonds still have their links. On the first bond there is no previous one and only the
// interface operation runs.
int f_delete_start_of_bond(BOND* b, CURVE* c) {
  if (b != NULL && c != NULL && c->interface != NULL && c->interface->dim == 3 && b->prev != NULL) {
    int n = std::min(num_links(b), num_links(b->prev));
    for (int k = 0; k < n; ++k) {
      BOND_TRI *bt = Bond_tris(b)[k], *pbt = Bond_tris(b->prev)[k];
      left_end_btri_state(pbt) = left_end_btri_state(bt);
      right_end_btri_state(pbt) = right_end_btri_state(bt);
    }
  }
  return i_delete_start_of_bond(b, c);
}

// Mirror of f_delete_start_of_bond: the next bond's links take over the start blocks of b's links
// before b's end point goes.
int f_delete_end_of_bond(BOND* b, CURVE* c) {
  if (b != NULL && c != NULL && c->interface != NULL && c->interface->dim == 3 && b->next != NULL) {
    int n = std::min(num_links(b), num_links(b->next));
    for (int k = 0; k < n; ++k) {
      BOND_TRI *bt = Bond_tris(b)[k], *nbt = Bond_tris(b->next)[k];
      left_start_btri_state(nbt) = left_start_btri_state(bt);
      right_start_btri_state(nbt) = right_start_btri_state(bt);
    }
  }
  return i_delete_end_of_bond(b, c);
}

static void take_tangent_of(CURVE* c, CURVE* from) {
  curve_tangent_function(c) = curve_tangent_function(from);
  curve_tangent_function_name(c) = curve_tangent_function_name(from);
}

// Settles the states at the new node and gives both pieces the hypersurface properties of c. Here
// p lies between b and b->next, curves[0] ends at p and curves[1] starts there.
static int user_2d_split_curve(POINT* p, BOND* b, CURVE* c, CURVE** curves) {
  INTERFACE* intfc = current_interface();
  size_t sizest = size_of_state(intfc);
  if (sizest > 0 && (interpolate_intfc_states(intfc) || copy_intfc_states())) {
    // Either p's states are interpolated from the neighbouring points, or its present states are
    // copied to the two curve ends that meet at p, so that both pieces agree there.
    if (interpolate_states_at_split_curve_node()) {
      BOND* b2 = b->next;
      double len = b->length + b2->length;
      // The start states take weight t, the first bond's share of the length, and the end states
      // 1 - t: the reverse of the point insertion's weights.
      double t = (len < 0.0001) ? 0.5 : b->length / len;
      interpolate_point_states(intfc, p, t, b, 1.0 - t, b2, c);
    } else {
      sv_assign(left_end_state(curves[0]), left_state(p), sizest);
      sv_assign(right_end_state(curves[0]), right_state(p), sizest);
      sv_assign(left_start_state(curves[1]), left_state(p), sizest);
      sv_assign(right_start_state(curves[1]), right_state(p), sizest);
    }
  }
  for (int i = 0; i < 2; ++i) {
    HYPER_SURF* hs = curves[i]->hs;
    bstate_index(hs) = bstate_index(c->hs);
    wave_type(hs) = wave_type(c->hs);
    hypersurface_normal(hs) = hypersurface_normal(c->hs);
    hypersurface_normal_name(hs) = hypersurface_normal_name(c->hs);
    redistribution_direction(hs) = redistribution_direction(c->hs);
  }
  if (!rst_cor_after_split_curve(c, curves)) return NO;
  // One piece with the same component on both sides is enough to set mono_comp_curves; nothing
  // here clears it.
  for (int i = 0; i < 2; ++i)
    if (negative_component(curves[i]->hs) == positive_component(curves[i]->hs)) mono_comp_curves(intfc) = YES;
  return YES;
}

// In 2-D the result comes from user_2d_split_curve; in 3-D the pieces just take the curve's type.
// The tangent function is handed on even when status is NO.
int f_user_split_curve(int, POINT* p, BOND* b, CURVE* c, CURVE** curves) {
  int dim = c->interface->dim;
  int status = NO;
  if (dim == 2) {
    status = user_2d_split_curve(p, b, c, curves);
  } else if (dim == 3) {
    curve_type(curves[0]) = curve_type(curves[1]) = curve_type(c);
    status = YES;
  }
  take_tangent_of(curves[0], c);
  take_tangent_of(curves[1], c);
  return status;
}

// c1 must end where c2 starts. joined takes its start states from c1 and its end states from c2,
// and the old node point becomes an inner point whose states are the mean of c1's end and c2's
// start.
static int user_2d_join_curves(CURVE* joined, CURVE* c1, CURVE* c2) {
  INTERFACE* intfc = joined->interface;
  size_t sizest = size_of_state(intfc);
  if (states_maintained(intfc)) {
    sv_assign(left_start_state(joined), left_start_state(c1), sizest);
    sv_assign(right_start_state(joined), right_start_state(c1), sizest);
    sv_assign(left_end_state(joined), left_end_state(c2), sizest);
    sv_assign(right_end_state(joined), right_end_state(c2), sizest);
    POINT* p = c1->end->posn;
    bi_interpolate_intfc_states(intfc, 0.5, 0.5, Coords(p), left_end_state(c1), Coords(p),
                                left_start_state(c2), left_state(p));
    bi_interpolate_intfc_states(intfc, 0.5, 0.5, Coords(p), right_end_state(c1), Coords(p),
                                right_start_state(c2), right_state(p));
  }
  if (wave_type(c1->hs) != wave_type(c2->hs)) {
    screen("WARNING in f_user_2d_join_curves(), wave_type mismatch()\n");
    return NO;
  }
  user_copy_hyper_surf(joined->hs, c1->hs);
  if (!rst_cor_after_join_hypersurfaces(c1->hs, c2->hs, joined->hs)) return NO;
  if (negative_component(joined->hs) == positive_component(joined->hs)) mono_comp_curves(intfc) = YES;
  int same_flags = YES;
  for (int i = 0; i < 6; ++i)
    if (Hs_flag(c1->hs, i) != Hs_flag(c2->hs, i)) same_flags = NO;
  // The merge is tried only when the flags differ. The six flags are then read from c1, so joined
  // gets what the merge leaves there.
  if (!same_flags && !merge_hs_flags(c1->hs, c2->hs)) {
    screen("ERROR in f_user_2d_join_curves(), trying to join two curves with different Hs_flag.\n");
    clean_up(ERROR);
  }
  for (int i = 0; i < 6; ++i) Hs_flag(joined->hs, i) = Hs_flag(c1->hs, i);
  int d1 = redistribution_direction(c1->hs), d2 = redistribution_direction(c2->hs);
  // Equal directions are kept. Otherwise an odd rand() picks c1's and an even one c2's, so the
  // result then depends on the random sequence.
  redistribution_direction(joined->hs) = (d1 == d2) ? d1 : ((rand() % 2 == 1) ? d1 : d2);
  if (hypersurface_normal(c1->hs) == hypersurface_normal(c2->hs)) {
    hypersurface_normal(joined->hs) = hypersurface_normal(c1->hs);
    hypersurface_normal_name(joined->hs) = hypersurface_normal_name(c1->hs);
  }
  return YES;
}

// In 2-D the statuses of the outer ends are carried over, the start from c1 and the end from c2.
// In 3-D both curves must have the same type, which joined takes.
int f_user_join_curves(CURVE* joined, CURVE* c1, CURVE* c2) {
  int dim = joined->interface->dim;
  int status = NO;
  if (dim == 2) {
    status = user_2d_join_curves(joined, c1, c2);
    start_status(joined) = start_status(c1);
    end_status(joined) = end_status(c2);
  } else if (dim == 3) {
    if (curve_type(c1) != curve_type(c2)) {
      screen("ERROR in f_user_3d_join_curves(), attempt to join curves of different hsbdry_types\n");
      clean_up(ERROR);
    }
    curve_type(joined) = curve_type(c1);
    status = YES;
  }
  // A shared tangent function is passed on; when c1 and c2 use different ones, joined keeps the
  // one it has.
  if (curve_tangent_function(c1) == curve_tangent_function(c2)) take_tangent_of(joined, c1);
  return status;
}

// ---------------------------------------------------------------------------------------------
// Triangles and surfaces

static void vertex_states(POINT* v, TRI* tri, SURFACE* s, Locstate* sl, Locstate* sr) {
  // The triangle matters: a point on a curve can have other states when seen from a triangle on
  // another surface.
  slsr(v, Hyper_surf_element_of_tri(tri), s->hs, sl, sr);
}

// The value is the cross product of a - p and b - p, dotted with n. With p at the origin, a =
// (1,0,0), b = (0,1,0) and n = (0,0,1) it is 1; swapping a and b changes the sign.
static double triple(const double* a, const double* b, const double* p, const double* n) {
  double u[3], w[3];
  for (int i = 0; i < 3; ++i) {
    u[i] = a[i] - p[i];
    w[i] = b[i] - p[i];
  }
  return (u[1] * w[2] - u[2] * w[1]) * n[0] + (u[2] * w[0] - u[0] * w[2]) * n[1] +
         (u[0] * w[1] - u[1] * w[0]) * n[2];
}

// Weights, vertex coordinates and state pointers are gathered before the insertion, because that
// changes the vertices of tri. If the insertion fails, p's states have not been touched.
int f_insert_point_in_tri(POINT* p, TRI* tri, SURFACE* s) {
  INTERFACE* intfc = s->interface;
  int maintained = states_maintained(intfc);
  double w[3] = {0.0, 0.0, 0.0};
  double crds[3][3];
  Locstate sl[3], sr[3];
  if (maintained) {
    const double* n = Tri_normal(tri);
    double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    POINT** v = Point_of_tri(tri);
    for (int i = 0; i < 3; ++i) {
      // w[i] comes from the triangle p forms with the two other vertices, so it is 0 on the side
      // opposite vertex i. For vertices (0,0), (1,0), (0,1) in the plane, n = (0,0,1) and p =
      // (0.25,0.25), the weights are 0.5, 0.25 and 0.25. They sum to 1 when n is the cross product
      // of two sides; nn must not be zero.
      w[i] = triple(Coords(v[(i + 1) % 3]), Coords(v[(i + 2) % 3]), Coords(p), n) / nn;
      vertex_states(v[i], tri, s, &sl[i], &sr[i]);
      for (int j = 0; j < 3; ++j) crds[i][j] = Coords(v[i])[j];
    }
  }
  if (i_insert_point_in_tri(p, tri, s) != YES) return NO;
  if (!maintained) return YES;
  if (!tri_interpolate_intfc_states(intfc, w[0], w[1], w[2], crds[0], sl[0], crds[1], sl[1], crds[2], sl[2],
                                    left_state(p)) ||
      !tri_interpolate_intfc_states(intfc, w[0], w[1], w[2], crds[0], sr[0], crds[1], sr[1], crds[2], sr[2],
                                    right_state(p))) {
    screen("ERROR in f_insert_point_in_tri(), tri_interpolate_intfc_states() failed\n");
    clean_up(ERROR);
  }
  return YES;
}

static double distance3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// The nearer vertex of the side gets the larger weight, so that a point on the side reproduces a
// linear state field.
int f_insert_point_in_tri_side(POINT* p, int side, TRI* tri, SURFACE* s) {
  INTERFACE* intfc = s->interface;
  // States are set before the insertion, while tri still has both ends of the side as vertices. A
  // boundary side gets no states here.
  if (!is_side_bdry(tri, side) && states_maintained(intfc)) {
    POINT* va = Point_of_tri(tri)[side];
    POINT* vb = Point_of_tri(tri)[(side + 1) % 3];
    double len = distance3(Coords(va), Coords(vb));
    double da = distance3(Coords(p), Coords(va)) / len, db = distance3(Coords(p), Coords(vb)) / len;
    // Dividing by da + db makes the weights add to 1 even if p is slightly off the side. A quarter
    // of the way from va, da = 0.25 and db = 0.75, so va weighs 0.75. The two ends must not
    // coincide.
    double alpha = db / (da + db), beta = da / (da + db);
    Locstate sla, sra, slb, srb;
    vertex_states(va, tri, s, &sla, &sra);
    vertex_states(vb, tri, s, &slb, &srb);
    bi_interpolate_intfc_states(intfc, alpha, beta, Coords(va), sla, Coords(vb), slb, left_state(p));
    bi_interpolate_intfc_states(intfc, alpha, beta, Coords(va), sra, Coords(vb), srb, right_state(p));
  }
  return (i_insert_point_in_tri_side(p, side, tri, s) == YES) ? YES : NO;
}

// Returns NULL so that a failed check can report and leave f_join_surfaces in one statement.
static SURFACE* join_warning(const char* text) {
  screen("WARNING in f_join_surfaces(), %s\n", text);
  return NULL;
}

// Averages the states a point has in the two triangles on either side of a bond.
static int average_states_across(POINT* p, BOND* b, SURFACE* sn, SURFACE* sp, INTERFACE* intfc) {
  TRI *tn, *tp;
  int side_n, side_p;
  // Without a pair of triangles the result is NO and p's states are unchanged. Otherwise tn is
  // read on sn and tp on sp, so p must be a vertex of both, as an end of b is.
  if (!tris_on_side_of_bond_for_join(b, &tn, &side_n, &tp, &side_p)) return NO;
  Locstate sln, srn, slp, srp;
  vertex_states(p, tn, sn, &sln, &srn);
  vertex_states(p, tp, sp, &slp, &srp);
  bi_interpolate_intfc_states(intfc, 0.5, 0.5, Coords(p), sln, Coords(p), slp, left_state(p));
  bi_interpolate_intfc_states(intfc, 0.5, 0.5, Coords(p), srn, Coords(p), srp, right_state(p));
  return YES;
}

// Returns the joined surface, or NULL if a check or the join fails. The checks and the averaging
// come before i_join_surfaces because they need the two surfaces still separate along the bonds of
// c.
SURFACE* f_join_surfaces(CURVE* c) {
  debug_print("join_surfaces", "Entered f_join_surfaces()\n");
  debug_print("join_surfaces", "joining_surfaces at curve %llu\n", curve_number(c));
  SURFACE *sn = NULL, *sp = NULL;
  if (!find_surfaces_to_join_at_curve(c, &sn, &sp)) return NULL;
  debug_print("join_surfaces", "joining_surfaces sn = %llu, and sp = %llu\n", surface_number(sn),
              surface_number(sp));
  if (wave_type(sn->hs) != wave_type(sp->hs)) return join_warning("unequal wave types");
  int same_flags = YES;
  for (int i = 0; i < 6; ++i)
    if (Hs_flag(sn->hs, i) != Hs_flag(sp->hs, i)) same_flags = NO;
  if (!same_flags && !merge_hs_flags(sn->hs, sp->hs)) return join_warning("incompatible hyper surf flags");
  // Saved after any merge and before the join, so the values do not depend on what the join leaves
  // in sn->hs.
  int flags[6];
  for (int i = 0; i < 6; ++i) flags[i] = Hs_flag(sn->hs, i);
  INTERFACE* intfc = c->interface;
  if (states_maintained(intfc)) {
    // The start of the first bond and then the end of each bond cover all points of the curve. On
    // a closed curve the first point comes up twice.
    if (!average_states_across(c->first->start, c->first, sn, sp, intfc))
      return join_warning("can't find tris to join at c->first");
    for (BOND* b = c->first; b != NULL; b = b->next)
      if (!average_states_across(b->end, b, sn, sp, intfc)) return join_warning("can't find tris to join");
  }
  SURFACE* joined = i_join_surfaces(c);
  if (joined == NULL) return join_warning("i_join_surfaces returns NULL");
  // Both sides belong to one surface, so there are no two sets of flags or correspondences to
  // combine.
  if (sn == sp) return joined;
  for (int i = 0; i < 6; ++i) Hs_flag(joined->hs, i) = flags[i];
  if (!rst_cor_after_join_hypersurfaces(sn->hs, sp->hs, joined->hs))
    screen("WARNING in f_join_surfaces(), can't reset hypersurface correspondence\n");
  debug_print("join_surfaces", "Left f_join_surfaces()\n");
  return joined;
}

// A new block is sized for F_C_BOND, since the state pointers set below belong to that type. A cb
// passed in must likewise be an F_C_BOND, because the cast relies on it. The state pointers start
// as NULL, and a failed allocation returns NULL.
C_BOND* f_CBond(C_BOND* cb, POINT* start, POINT* end, TRI* t1, TRI* t2) {
  if (cb == NULL && (cb = (C_BOND*)store(sizeof(F_C_BOND))) == NULL) return NULL;
  cb = i_CBond(cb, start, end, t1, t2);
  F_C_BOND* fcb = (F_C_BOND*)cb;
  for (int i = 0; i < 2; ++i) {
    fcb->left_start_c_bond_state[i] = fcb->right_start_c_bond_state[i] = NULL;
    fcb->left_end_c_bond_state[i] = fcb->right_end_c_bond_state[i] = NULL;
  }
  return cb;
}

// The first link of bond b on surface s, or NULL.
static BOND_TRI* link_on_surface(BOND* b, SURFACE* s) {
  for (BOND_TRI** bt = (b != NULL) ? Bond_tris(b) : NULL; bt && *bt; ++bt)
    if ((*bt)->surface == s) return *bt;
  return NULL;
}

static int closed_curve(CURVE* c) {
  return c->start == c->end;
}

// A state block already present in the link is kept; otherwise the neighbouring bond's link on s
// lends its block, and without such a link a new one is stored. With b1 linked first and b2
// following it on the same surface, b2's new start blocks are b1's end blocks, so a write through
// either link is seen by both.
BOND_TRI* f_link_tri_to_bond(BOND_TRI* btri, TRI* tri, SURFACE* s, BOND* b, CURVE* c) {
  btri = i_link_tri_to_bond(btri, tri, s, b, c);
  if (btri == NULL) return NULL;
  INTERFACE* intfc = current_interface();
  size_t sizest = size_of_state(intfc);
  if (sizest == 0) {
    left_start_btri_state(btri) = right_start_btri_state(btri) = NULL;
    left_end_btri_state(btri) = right_end_btri_state(btri) = NULL;
    return btri;
  }
  int listed = NO;
  for (BOND_TRI** bt = Bond_tris(b); bt && *bt; ++bt)
    if (*bt == btri) listed = YES;
  if (!listed) {
    screen("ERROR in f_user_link_tri_to_bond(), btri not in Btris(b) array\n");
    clean_up(ERROR);
  }
  // On a closed curve the last bond precedes the first, so the blocks at the closing point are
  // shared too.
  BOND* before = (b->prev != NULL) ? b->prev : ((b == c->first && closed_curve(c)) ? c->last : NULL);
  BOND* after = (b->next != NULL) ? b->next : ((b == c->last && closed_curve(c)) ? c->first : NULL);
  BOND_TRI* pbt = link_on_surface(before, s);
  BOND_TRI* nbt = link_on_surface(after, s);
  if (left_start_btri_state(btri) == NULL)
    left_start_btri_state(btri) = (pbt != NULL) ? left_end_btri_state(pbt) : store(sizest);
  if (right_start_btri_state(btri) == NULL)
    right_start_btri_state(btri) = (pbt != NULL) ? right_end_btri_state(pbt) : store(sizest);
  if (left_end_btri_state(btri) == NULL)
    left_end_btri_state(btri) = (nbt != NULL) ? left_start_btri_state(nbt) : store(sizest);
  if (right_end_btri_state(btri) == NULL)
    right_end_btri_state(btri) = (nbt != NULL) ? right_start_btri_state(nbt) : store(sizest);
  return btri;
}

// Reversal exchanges start with end and left with right. Start left A, start right B, end left C
// and end right D become D, C, B and A. Only pointers move. Once the neighbouring bonds are
// reversed as well, the blocks shared with them meet again at the common points.
void f_reverse_bond(BOND* b) {
  i_reverse_bond(b);
  for (BOND_TRI** bt = Bond_tris(b); bt && *bt; ++bt) {
    Locstate ls = left_start_btri_state(*bt), rs = right_start_btri_state(*bt);
    left_start_btri_state(*bt) = right_end_btri_state(*bt);
    right_start_btri_state(*bt) = left_end_btri_state(*bt);
    right_end_btri_state(*bt) = ls;
    left_end_btri_state(*bt) = rs;
  }
}

// Each link of `next` takes as start states the end states of the link of `b` on its surface.
static void share_links_after(BOND* b, BOND* next) {
  for (BOND_TRI** bt = Bond_tris(next); bt && *bt; ++bt) {
    BOND_TRI* pbt = link_on_surface(b, (*bt)->surface);
    // A surface with no link on b has nothing to share, and this link keeps the blocks it has.
    if (pbt == NULL) continue;
    left_start_btri_state(*bt) = left_end_btri_state(pbt);
    right_start_btri_state(*bt) = right_end_btri_state(pbt);
  }
}

// The interface operation runs first because the sharing depends on the order it leaves.
// Consecutive bonds are then tied pair by pair, and a closed curve also ties its last bond to its
// first.
void f_reorder_curve_link_list(CURVE* c) {
  i_reorder_curve_link_list(c);
  for (BOND* b = c->first; b != NULL && b != c->last; b = b->next) share_links_after(b, b->next);
  if (closed_curve(c)) share_links_after(c->last, c->first);
}

// Makes the copy with state copying switched on, whatever the current setting, and puts the old
// setting back before returning. s itself is not removed here.
SURFACE* f_detach_one_surface(SURFACE* s) {
  int copy_states = copy_intfc_states();
  set_copy_intfc_states(YES);
  // Four entries per point, each a pair of pointers; the extra one keeps the table from being
  // empty when there are no points.
  int size = 4 * current_interface()->num_points + 1;
  POINTER* table = NULL;
  array_T("&p_table", &table, 1, size, (int)(2 * sizeof(POINTER)));
  reset_hash_table(table, size);
  SURFACE* copy = copy_buffer_surface(s, table, size);
  f_ree(table, "p_table");
  set_copy_intfc_states(copy_states);
  return copy;
}

// ---------------------------------------------------------------------------------------------
// Boundary types of 3-D curves and surfaces

static int buffered_type(int type) {
  return type == SUBDOMAIN_BOUNDARY || type == REFLECTION_BOUNDARY || type == OPEN_BOUNDARY;
}

// A curve whose type is already set, that is not negative, is left alone. Boundary(c) holds two
// bits per direction: the value 8 gives bits = 2 for d = 1, which selects side 1.
void f_assign_curve_boundary_flag(CURVE* c) {
  if (curve_type(c) >= 0) return;
  INTERFACE* intfc = c->interface;
  for (int d = 0; d < 3; ++d) {
    int bits = (Boundary(c) >> (2 * d)) & 3;
    if (bits == 0) continue;
    int side = (bits == 1) ? 0 : 1;
    // A buffered side overrides a FIXED_HSBDRY set for an earlier direction, while a fixed side
    // acts only on -1, so a later fixed side cannot undo SUBDOMAIN_HSBDRY.
    if (buffered_type(intfc->rect_bdry_type[d][side]))
      curve_type(c) = SUBDOMAIN_HSBDRY;
    else if (curve_type(c) == -1)
      curve_type(c) = FIXED_HSBDRY;
  }
}

// nb holds the sides, 0 or 1, in the two directions other than dir: for dir = 1, nb[0] belongs to
// direction 2 and nb[1] to direction 0. One buffered side of the two is enough for
// SUBDOMAIN_HSBDRY.
void f_assign_curve_boundary_type(CURVE* c, int dir, int* nb) {
  if (curve_type(c) >= 0) return;
  INTERFACE* intfc = c->interface;
  curve_type(c) = FIXED_HSBDRY;
  if (buffered_type(intfc->rect_bdry_type[(dir + 1) % 3][nb[0]])) curve_type(c) = SUBDOMAIN_HSBDRY;
  if (buffered_type(intfc->rect_bdry_type[(dir + 2) % 3][nb[1]])) curve_type(c) = SUBDOMAIN_HSBDRY;
}

// Faces are numbered two per direction, so face 3 is direction 1, side 1. On a Dirichlet face the
// same number also serves as the boundary state index.
void f_user_install_faces(SURFACE* s, int face) {
  INTERFACE* intfc = s->interface;
  wave_type(s->hs) = intfc->rect_bdry_type[face / 2][face % 2];
  if (wave_type(s->hs) == DIRICHLET_BOUNDARY) bstate_index(s->hs) = face;
}

// ---------------------------------------------------------------------------------------------
// State at the nearest interface point

int f_nearest_intfc_state(double* coords, COMPONENT comp, INTERFACE* intfc, Locstate state, double* coords_on,
                          HYPER_SURF** hs_on) {
  int dim = intfc->dim;
  const RECT_GRID* gr = computational_grid(intfc);
  double x[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < dim; ++i) x[i] = coords[i];
  // Only the first coordinate found outside VL .. VU is acted on, because nearest_boundary_point
  // works on the whole point; the loop then ends. A point whose nearest face is a subdomain or
  // reflection boundary is not moved.
  for (int i = 0; i < dim; ++i) {
    if (x[i] >= gr->VL[i] && x[i] <= gr->VU[i]) continue;
    int nb = nearest_boundary(x, gr);
    int dir = (nb >= 0 && nb < 6) ? nb / 2 : i;
    int side = (nb >= 0 && nb < 6) ? nb % 2 : 0;
    int type = intfc->rect_bdry_type[dir][side];
    if (type != SUBDOMAIN_BOUNDARY && type != REFLECTION_BOUNDARY) {
      double moved[3];
      nearest_boundary_point(x, moved, gr);
      for (int j = 0; j < dim; ++j) x[j] = moved[j];
    }
    break;
  }
  double local_on[3];
  double* on = (coords_on != NULL) ? coords_on : local_on;
  double t[3] = {0.0, 0.0, 0.0};
  HYPER_SURF_ELEMENT* hse = NULL;
  HYPER_SURF* hs = NULL;
  if (nearest_interface_point(x, comp, intfc, 2, NULL, on, t, &hse, &hs) != YES) {
    screen("WARNING in f_nearest_intfc_state(), nearest_interface_point failed\n");
    return NO;
  }
  // Without a state size, or without both a surface and an element, state is left unwritten and
  // the result is still YES.
  if (hs != NULL && hse != NULL && size_of_state(intfc) > 0)
    state_along_hypersurface_element(comp, t, hse, hs, state);
  if (hs_on != NULL) *hs_on = hs;
  // Measured from the caller's coords, not from the moved x, and scaled by the mesh spacing. A
  // value above 2 only prints, and only with debugging on; the result stays YES.
  double sep = _scaled_separation(coords, on, gr->h, dim);
  if (sep > 2.0 && debugging("not_close")) {
    screen("WARNING in f_nearest_intfc_state(), coords_on not close to coords\n");
    print_general_vector("coords = ", coords, dim, "\n");
    print_general_vector("coords_on = ", on, dim, "\n");
    screen("scaled separation = %g\n", sep);
  }
  return YES;
}
