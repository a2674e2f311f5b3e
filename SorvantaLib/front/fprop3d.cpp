// Barycentric weights of a point with respect to a triangle, measured in the triangle's plane; the
// surface state interpolation and the untangling's states at crossing points use them. The tangential
// state update of a surface point: its tangent frame (normal, two tangents and where the cutting planes
// leave the ring of triangles around it) and the stencil walked on the surface along one cut. The
// same for a point on a curve where a surface meets a wall, cut across the curve, with the walk along
// the wall surfaces.
#include <cmath>
#include <vector>

#include "front.h"
#include "ftanstencil.h"
#include "ivec3.h"

// Gives n . (a x b). For vectors from a point to two corners of a triangle with normal n this is a
// signed area scaled by the length of n. An offset of the point along n cancels out, which is why
// the weights are measured in the triangle's plane.
static double triple(const double* n, const double* a, const double* b) {
  double c[3];
  cross3(a, b, c);
  return dot3(n, c);
}

int tri_interpolation_weights(double* coords, TRI* t, double* w, INTERFACE* intfc) {
  double N[3], e[3][3];
  for (int k = 0; k < 3; ++k) N[k] = Tri_normal(t)[k];
  double f = dot3(N, N);
  // A triangle without area would make the divisions below fail. Equal weights are returned with
  // YES, so the caller carries on with the plain mean of the three corners.
  if (f == 0.0) {
    w[0] = w[1] = w[2] = 1.0 / 3.0;
    puts("WARNING in set_weight_for_tri_interpolation(), degenerate tri found");
    print_tri(t, intfc);
    return YES;
  }
  for (int k = 0; k < 3; ++k)
    for (int d = 0; d < 3; ++d) e[k][d] = Coords(Point_of_tri(t)[k])[d] - coords[d];
  // Each weight is the sub-area opposite its corner over the whole. For corners (0,0,0), (1,0,0),
  // (0,1,0) and the point (0.25, 0.25, 0), N = (0,0,1), both products are 0.25 and w[0] = 0.5. The
  // division by f assumes that N has the length of the edge cross product.
  w[1] = triple(N, e[2], e[0]) / f;
  w[2] = triple(N, e[0], e[1]) / f;
  w[0] = 1.0 - w[1] - w[2];
  // A point that truly lies outside also comes here; its areas stay negative and are caught by the
  // checks below.
  if (w[0] < 0.0) {
    // Far from the tri the difference loses digits: take the three sub-areas directly.
    double a[3] = {triple(N, e[1], e[2]), triple(N, e[2], e[0]), triple(N, e[0], e[1])};
    double sum = a[0] + a[1] + a[2];
    for (int k = 0; k < 3; ++k) w[k] = a[k] / sum;
  }
  int zeroed = NO;
  // Small negative weights are rounding and are cut to zero: (-4e-6, 0.3, 0.700004) becomes (0,
  // 0.3, 0.700004) and is then divided by 1.000004. A weight of -1e-5 or less is left negative and
  // leads to NO.
  for (int k = 0; k < 3; ++k)
    if (w[k] < 0.0 && w[k] > -1e-5) {
      w[k] = 0.0;
      zeroed = YES;
    }
  if (w[0] < 0.0 || w[1] < 0.0 || w[2] < 0.0) {
    const double* p0 = Coords(Point_of_tri(t)[0]);
    const double* p1 = Coords(Point_of_tri(t)[1]);
    const double* p2 = Coords(Point_of_tri(t)[2]);
    screen("ERROR in set_weight_for_tri_interpolation(), negative weight beyond tolerance\n");
    screen("f = (%g %g %g)\n", w[0], w[1], w[2]);
    screen("p = (%g %g %g)\n", coords[0], coords[1], coords[2]);
    screen("p0 = (%g %g %g)\n", p0[0], p0[1], p0[2]);
    screen("p1 = (%g %g %g)\n", p1[0], p1[1], p1[2]);
    screen("p2 = (%g %g %g)\n", p2[0], p2[1], p2[2]);
    screen("Tri_normal(tri) = (%g %g %g)\n", N[0], N[1], N[2]);
    screen("sqr_norm(tri) = %g\n", f);
    for (int k = 0; k < 3; ++k) screen("p%d - p = (%g %g %g)\n", k, e[k][0], e[k][1], e[k][2]);
    return NO;
  }
  if (zeroed) {
    double sum = w[0] + w[1] + w[2];
    for (int k = 0; k < 3; ++k) w[k] /= sum;
  }
  return YES;
}

// Same weights, but a failure ends the run instead of being returned. The mesh width argument is
// not used.
void set_weight_for_tri_interpolation(double* coords, TRI* t, double* w, double* /*h*/, INTERFACE* intfc) {
  if (!tri_interpolation_weights(coords, t, w, intfc)) clean_up(ERROR);
}

// ---------------------------------------------------------------------------------------------
// Tangent frames and tangential stencils

namespace {

// The frames point into this shared storage: their nor member refers to tp_nor, and the projection
// reads ring_tris. Setting up the frame of another point overwrites both, so a frame has to be
// used up before the next one is made.
Tparams tp[2];                // the frames of f_tan_point_propagate, reused on every call
double tp_nor[3];             // the normal both frames refer to
std::vector<TRI*> ring_tris;  // the ring of triangles around the frame's point
TanStencilStore tan3d_store;  // the stencil of the tangential update
int cnt = 0;                  // debugging plot sets written

// The tangent frames along walls.
namespace wallsten {
double nor[3];             // the normal both wall frames refer to
std::vector<TRI*> fan[2];  // the triangles around the point on each side of the curve
std::vector<TRI*> tris;    // the triangles visited by find_position_along_wall
}  // namespace wallsten

[[noreturn]] void fatal_prop3d(const char* message) {
  screen("%s", message);
  clean_up(ERROR);
}

double min_spacing(const RECT_GRID* gr) {
  double h = gr->h[0];
  for (int i = 1; i < gr->dim; ++i) h = std::fmin(h, gr->h[i]);
  return h;
}

// Collects the ring of triangles around p starting at tri into ring_tris; its size, or -1.
int collect_ring(POINT* p, TRI* tri, INTERFACE* intfc) {
  TRI** ring = NULL;
  int n = set_tri_list_around_point(p, tri, &ring, intfc);
  // The list is copied into ring_tris, so the frame code does not depend on the list returned by
  // the search. A failed search gives an empty ring, and the caller tests the returned count
  // before using it.
  ring_tris.assign(ring, ring + (n > 0 ? n : 0));
  return n;
}

void clear_tn(TN* tn) {
  tn->tri = NULL;
  tn->extra = NULL;
  tn->is_vertex = NO;
  tn->side = -1;
  tn->iv = -1;
  for (double& x : tn->pc) x = 0.0;
}

// An ivx of zero or more says that the cut passes through that vertex; a negative one says that it
// crosses the inside of side. Just the matching index is written, so is_vertex has to be read
// before iv or side.
void set_tn(TN* tn, TRI* t, const double* pc, int side, int ivx) {
  tn->tri = t;
  if (ivx < 0) {
    tn->is_vertex = NO;
    tn->side = side;
  } else {
    tn->is_vertex = YES;
    tn->iv = ivx;
  }
  for (int k = 0; k < 3; ++k) tn->pc[k] = pc[k];
}

// Two vertex crossings met from the ring triangles t and tn->tri are one vertex when the triangles
// are neighbours across the side ending at (or starting from) that vertex.
bool to_common_vertex(TRI* t, int l, int ivx, const TN* tn) {
  if (!tn->is_vertex || ivx < 0) return false;
  // Side k runs from vertex k to vertex k + 1. With p at l = 0 the cut side is 1: its start,
  // vertex 1, is shared with the neighbour across side 0, and its end, vertex 2, with the
  // neighbour across side 2. Such a pair is one crossing reported twice, not a fold.
  const int m = (l + 1) % 3, o = (l + 2) % 3;
  if (ivx == m) return Tri_on_side(t, l) == tn->tri;
  if (ivx == o) return Tri_on_side(t, o) == tn->tri;
  fatal_prop3d("ERROR in to_common_vertex(), inconsistent indices\n");
}

// The side of the border triangle t at p (index i of p): a side on a curve or without neighbour.
int border_side(TRI* t, int i, bool first_only) {
  // Two sides meet at vertex i: the one starting there, i, and the one ending there, i + 2 modulo
  // 3. For i = 0 these are sides 0 and 2. The result is -1 if neither qualifies.
  auto open = [t](int k) { return is_side_bdry(t, k) || Tri_on_side(t, k) == NULL; };
  if (open(i)) return i;
  if (!first_only && open((i + 2) % 3)) return (i + 2) % 3;
  return -1;
}

void set_vertex_tn_at_p(TN* tn, TRI* t, POINT* p) {
  const int iv = vertex_of_tri(t, p);
  // The crossing is p itself, at distance zero. A walk starting from this entry gains no length in
  // its first segment and then tests p as a vertex, stopping there if p is a boundary point.
  set_tn(tn, t, Coords(p), -1, iv);
}

void write_tparams_plots(Tparams* tps, int nt) {
  const char* id = right_flush(cnt++, 6);
  double lo[3], hi[3];
  // The box starts as the point alone and grows over the ring's corners. Its lower corner and its
  // diagonal place and scale the plotted axes.
  for (int k = 0; k < 3; ++k) lo[k] = hi[k] = Coords(tps[0].p)[k];
  for (int i = 0; i < nt; ++i)
    for (int v = 0; v < 3; ++v)
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::fmin(lo[k], Coords(Point_of_tri(ring_tris[i])[v])[k]);
        hi[k] = std::fmax(hi[k], Coords(Point_of_tri(ring_tris[i])[v])[k]);
      }
  const double diag = std::sqrt(dist2_3(lo, hi));
  char name[64];
  auto open_file = [&](const char* stem) {
    (void)snprintf(name, sizeof(name), "%s.%s", stem, id);
    return fopen(name, "w");
  };
  auto vect = [](FILE* f, const double* a, const double* d, double len) {
    (void)fprintf(f, "VECT 1 2 0 2 0\n%g %g %g\n%g %g %g\n", a[0], a[1], a[2], a[0] + len * d[0],
                  a[1] + len * d[1], a[2] + len * d[2]);
  };
  if (FILE* f = open_file("tan_params-axes")) {
    const double ax[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k) vect(f, lo, ax[k], hi[k] - lo[k]);
    (void)close_written_file(f, name, "WARNING in write_tparams_plots(), ");
  }
  if (FILE* f = open_file("tan_params-coords-axes")) {
    vect(f, Coords(tps[0].p), tps[0].nor, diag);
    vect(f, Coords(tps[0].p), tps[0].tan, diag);
    vect(f, Coords(tps[0].p), tps[1].tan, diag);
    (void)close_written_file(f, name, "WARNING in write_tparams_plots(), ");
  }
  if (FILE* f = open_file("tan_params-tris")) {
    (void)fprintf(f, "OFF\n%d %d 0\n", 3 * nt, nt);
    // Triangles write their corners without sharing them, so triangle i owns vertices 3i to 3i +
    // 2; triangle 2, for example, uses 6, 7 and 8.
    for (int i = 0; i < nt; ++i)
      for (int v = 0; v < 3; ++v) {
        const double* x = Coords(Point_of_tri(ring_tris[i])[v]);
        (void)fprintf(f, "%g %g %g\n", x[0], x[1], x[2]);
      }
    for (int i = 0; i < nt; ++i) (void)fprintf(f, "3 %d %d %d\n", 3 * i, 3 * i + 1, 3 * i + 2);
    (void)close_written_file(f, name, "WARNING in write_tparams_plots(), ");
  }
}

// The frame of both directions from the normal in tp_nor; YES when the ring is not folded and each
// direction is cut on at least one side.
int frame_from_normal(Front* front, POINT* p, TRI* tri, HS* hs, Tparams* tps, int nt) {
  for (int k = 0; k < 2; ++k) {
    tps[k].hs = hs;
    tps[k].p = p;
    tps[k].nor = tp_nor;
  }
  if (front->principal_tangent != NULL)
    front->principal_tangent(p, Hyper_surf_element_of_tri(tri), hs, tp_nor, tps[0].tan);
  else
    f_principal_tangent(p, Hyper_surf_element_of_tri(tri), hs, tp_nor, tps[0].tan);
  // The second tangent is built from the normal and the first, so the first must be set before.
  // The projection that follows needs both tangents, because each cutting plane is defined by the
  // other direction's tangent.
  cross3(tp_nor, tps[0].tan, tps[1].tan);
  const int folded = set_tangent_space_projection(front->rect_grid, tps, nt);
  if (folded) return NO;
  for (int k = 0; k < 2; ++k)
    if (tps[k].tnl.tri == NULL && tps[k].tnr.tri == NULL) return NO;
  return YES;
}

// Places stencil point i at posn on t with the states interpolated from t's vertices. A failed
// interpolation is reported and the point takes the states of its vertex of largest weight.
void set_posn_and_states(Tan_stencil* sten, int i, TRI* t, HS* hs, const double* posn, Front* front) {
  // The weight function takes a non-const pointer, hence the copy. Position, element and surface
  // are set before the test for a zero state size, so a front without states still gets a complete
  // geometric stencil.
  double w[3], x[3] = {posn[0], posn[1], posn[2]};
  set_weight_for_tri_interpolation(x, t, w, front->rect_grid->h, front->interf);
  for (int k = 0; k < 3; ++k) Coords(sten->p[i])[k] = posn[k];
  sten->hse[i] = Hyper_surf_element_of_tri(t);
  sten->hs[i] = hs;
  const size_t sizest = front->sizest;
  if (sizest == 0) return;
  POINT** v = Point_of_tri(t);
  Locstate sl[3], sr[3];
  for (int k = 0; k < 3; ++k) slsr(v[k], Hyper_surf_element_of_tri(t), hs, &sl[k], &sr[k]);
  TRI_STATE_INTERPOLATOR interp = (front->_tri_state_interpolator != NULL) ? front->_tri_state_interpolator
                                                                           : linear_tri_state_interpolator;
  // Ties go to the lower index: weights (0.4, 0.4, 0.2) pick vertex 0, and (0.2, 0.5, 0.3) pick
  // vertex 1. The choice is made once and serves both sides of the surface.
  const int big = (w[0] >= w[1] && w[0] >= w[2]) ? 0 : (w[1] >= w[2] ? 1 : 2);
  for (int side = 0; side < 2; ++side) {
    Locstate* vs = side ? sr : sl;
    Locstate ans = side ? sten->right_states[i] : sten->left_states[i];
    if (!interp(w[0], w[1], w[2], Coords(v[0]), vs[0], Coords(v[1]), vs[1], Coords(v[2]), vs[2],
                front->rect_grid, ans)) {
      screen("ERROR in set_posn_and_states(), tri_interpolate_states() failed\n");
      sv_assign(ans, vs[big], sizest);
    }
  }
}

void copy_stencil_entry(Tan_stencil* sten, int to, int from, Front* front) {
  // A caller may let its loop start at the centre entry. Without this test the entry would be
  // assigned to itself.
  if (to == from) return;
  sten->hse[to] = sten->hse[from];
  sten->hs[to] = sten->hs[from];
  for (int k = 0; k < 3; ++k) Coords(sten->p[to])[k] = Coords(sten->p[from])[k];
  sv_assign(sten->left_states[to], sten->left_states[from], front->sizest);
  sv_assign(sten->right_states[to], sten->right_states[from], front->sizest);
}

}  // namespace

void reset_prop3d_for_tests() {
  for (Tparams& t : tp) t = Tparams{};
  for (double& x : tp_nor) x = 0.0;
  ring_tris.clear();
  tan3d_store = TanStencilStore{};
  cnt = 0;
  for (double& x : wallsten::nor) x = 0.0;
  for (std::vector<TRI*>& f : wallsten::fan) f.clear();
  wallsten::tris.clear();
}

void f_tan_point_propagate(Front* front, POINT* oldp, POINT* newp, HSE* oldhse, HS* oldhs, double dt,
                           int dir) {
  // The tolerance for cutting triangles follows the smallest mesh width: 0.01 gives 1e-8. It is
  // set before anything is cut. The computational grid is used if it has been set up, otherwise
  // the front's own grid.
  const RECT_GRID* cgr = computational_grid(front->interf);
  (void)set_tol_for_tri_sect(1e-6 * min_spacing(cgr->dim > 0 ? cgr : front->rect_grid));
  // A boundary point is left untouched, as is one for which no frame or no stencil can be built.
  // In these cases the states of newp stay as the caller set them.
  if (Boundary_point(oldp)) return;
  tp[0].dt = tp[1].dt = dt;
  if (!set_up_tangent_params(front, oldp, oldhse, oldhs, tp)) return;
  Tan_stencil* sten = tan3d_store.get(front->tan_stencil_points / 2, front->sizest, true);
  // A dir of zero uses the first tangent and anything else the second. Each call treats one
  // direction but builds both frames, since they are cut together.
  Tparams* t = &tp[dir != 0 ? 1 : 0];
  if (!set_up_tangent_stencil(front, sten, t, oldp->curvature)) return;
  // The stencil is built from the old point's surroundings and the answers go into newp, so
  // neighbouring points do not see states from this pass as long as the two points belong to
  // separate interfaces.
  if (front->_npt_tang_solver != NULL)
    (void)front->_npt_tang_solver(sten, left_state(newp), right_state(newp), front, t->ds, t->dt);
}

int set_up_tangent_params(Front* front, POINT* p, HSE* hse, HS* hs, Tparams* tps) {
  TRI* tri = Tri_of_hse(hse);
  normal(p, hse, hs, tp_nor, front);
  int nt = collect_ring(p, tri, hs->interface);
  if (nt > 0 && frame_from_normal(front, p, tri, hs, tps, nt)) return YES;
  // Second attempt: the usual normal gave a folded or uncut ring, so the normal is fitted to a
  // plane and the ring is cut again. The request to leave out the vertex is made just before the
  // fit it applies to.
  omit_vertex_in_plane_fit();
  plane_fit_normal3d(p, hse, hs, tp_nor);
  nt = collect_ring(p, tri, hs->interface);
  if (nt > 0 && frame_from_normal(front, p, tri, hs, tps, nt)) return YES;
  // With tparams debugging on, a point without a frame ends the run; otherwise NO is returned and
  // f_tan_point_propagate skips the point.
  if (debugging("tparams")) {
    screen("WARNING in set_up_tangent_params(), didn't set tris, nt = %d\n", nt);
    screen("p = %llu\n", point_number(p));
    screen("Tri_of_hse(hse)");
    print_tri(tri, hs->interface);
    clean_up(ERROR);
  }
  return NO;
}

int set_tangent_space_projection(RECT_GRID* gr, Tparams* tps, int nt) {
  const double* P = Coords(tps[0].p);
  for (int k = 0; k < 2; ++k) {
    // The plane for direction k contains the normal and tangent k, so its own normal is the other
    // tangent. The signs make it nor x tan in both cases: nor x tan0 = tan1 and nor x tan1 =
    // -tan0. The fourth entry is the offset that puts P on the plane.
    const double sign = (k == 0) ? 1.0 : -1.0;
    const double* other = tps[1 - k].tan;
    for (int d = 0; d < 3; ++d) tps[k].plane[d] = sign * other[d];
    tps[k].plane[3] = dot3(tps[k].plane, P);
    double q = 0.0;
    for (int d = 0; d < 3; ++d) q += (tps[k].tan[d] / gr->h[d]) * (tps[k].tan[d] / gr->h[d]);
    // Length of one mesh step along the tangent. For h = (0.1, 0.2, 0.2) and tan = (0.6, 0.8, 0)
    // the sum is 36 + 16 = 52 and ds about 0.139; along the first axis ds is 0.1.
    tps[k].ds = 1.0 / std::sqrt(q);
    clear_tn(&tps[k].tnl);
    clear_tn(&tps[k].tnr);
  }
  int folded = NO;
  for (int i = 0; i < nt; ++i) {
    TRI* t = ring_tris[i];
    // With p at vertex l, side m is the one opposite p, so a cut there is where the plane leaves
    // the ring.
    const int l = vertex_of_tri(t, tps[0].p), m = (l + 1) % 3;
    for (int k = 0; k < 2; ++k) {
      double pc[3], d[3];
      int ivx = -1;
      if (!plane_side_intersection(tps[k].plane, t, m, pc, &ivx)) continue;
      sub3(pc, P, d);
      // The sign along the tangent decides between left and right. The first crossing on a side is
      // kept; a further one is accepted if it is the same vertex seen from a neighbour. Otherwise
      // the plane leaves the ring twice on one side, and the ring counts as folded.
      TN* tn = (dot3(tps[k].tan, d) < 0.0) ? &tps[k].tnl : &tps[k].tnr;
      if (tn->tri == NULL)
        set_tn(tn, t, pc, m, ivx);
      else if (!to_common_vertex(t, l, ivx, tn))
        folded = YES;
    }
  }
  bool missing = false;
  for (int k = 0; k < 2; ++k) missing |= (tps[k].tnl.tri == NULL || tps[k].tnr.tri == NULL);
  if (missing && nt > 0) {
    // An open ring: the point lies on the border of its surface.
    POINT* p = tps[0].p;
    TRI *t0 = ring_tris[0], *t1 = ring_tris[nt - 1];
    const int i0 = vertex_of_tri(t0, p), i1 = vertex_of_tri(t1, p);
    const int s0 = border_side(t0, i0, nt == 1), s1 = border_side(t1, i1, false);
    if (s0 >= 0 && s1 >= 0) {
      // The far end of a border side at p.
      auto far_end = [p](TRI* t, int s) {
        POINT* a = Point_of_tri(t)[s];
        return (a == p) ? Point_of_tri(t)[(s + 1) % 3] : a;
      };
      for (int k = 0; k < 2; ++k) {
        TN *l = &tps[k].tnl, *r = &tps[k].tnr;
        // If just one side is cut, the missing one is placed at p, on the triangle of the side
        // that was found. Both entries then have a triangle, and the missing side has no length of
        // its own.
        if (r->tri == NULL && l->tri != NULL) {
          set_vertex_tn_at_p(r, l->tri, p);
        } else if (l->tri == NULL && r->tri != NULL) {
          set_vertex_tn_at_p(l, r->tri, p);
        } else if (l->tri == NULL && r->tri == NULL) {
          double a[3], b[3];
          sub3(Coords(far_end(t0, s0)), Coords(p), a);
          sub3(Coords(far_end(t1, s1)), Coords(p), b);
          // With no cut at all, the two border edges decide: the one reaching further along the
          // tangent belongs to the right. Projections of 0.3 for t0 and -0.1 for t1 put t0 on the
          // right and t1 on the left.
          const bool t0_right = dot3(tps[k].tan, a) > dot3(tps[k].tan, b);
          set_vertex_tn_at_p(r, t0_right ? t0 : t1, p);
          set_vertex_tn_at_p(l, t0_right ? t1 : t0, p);
        }
      }
    }
  }
  if (debugging("tparams")) {
    bool uncut = false;
    for (int k = 0; k < 2; ++k) uncut |= (tps[k].tnl.tri == NULL && tps[k].tnr.tri == NULL);
    if (folded || uncut) {
      screen("WARNING in set_tangent_space_projection(), Interface folded\n");
      write_tparams_plots(tps, nt);
    }
  }
  return folded;
}

int set_up_tangent_stencil(Front* front, Tan_stencil* sten, Tparams* t, double kappa) {
  // The centre needs one triangle for its states; the left one is preferred, and the right one
  // serves if the left side was not cut.
  TRI* hse0 = (t->tnl.tri != NULL) ? t->tnl.tri : t->tnr.tri;
  if (hse0 == NULL) {
    screen("WARNING in set_up_tangent_stencil(), can't set sten->hse[0]\n");
    return NO;
  }
  sten->hse[0] = Hyper_surf_element_of_tri(hse0);
  sten->hs[0] = t->hs;
  // The centre entry is the surface point itself, not a copy, so writing coordinates to entry 0
  // would move the surface. In the same way sten->dir refers to the frame's tangent, and the
  // stencil is valid just as long as the frame.
  sten->p[0] = t->p;
  Locstate sl, sr;
  slsr(t->p, Hyper_surf_element_of_tri(hse0), t->hs, &sl, &sr);
  sv_assign(sten->left_states[0], sl, front->sizest);
  sv_assign(sten->right_states[0], sr, front->sizest);
  const int nrad = sten->npts / 2;
  // The end index is exclusive: 5 stencil points give nrad = 2 and ends -3 and 3, which fill
  // entries -1, -2 and 1, 2. The centre must be complete first, since both sides may copy from it.
  fill_stencil_in_direction(front, sten, -1, -(nrad + 1), t);
  fill_stencil_in_direction(front, sten, 1, nrad + 1, t);
  sten->newhs = t->hs;
  sten->dir = t->tan;
  sten->curvature = kappa;
  return YES;
}

void fill_stencil_in_direction(Front* front, Tan_stencil* sten, int start, int end, Tparams* t) {
  const int step = (end >= 0) ? 1 : -1;
  const TN* side_tn = (step > 0) ? &t->tnr : &t->tnl;
  // The surface does not continue on this side, so the centre's states and position are repeated
  // outward. The loop begins at entry 0, where the copy does nothing.
  if (side_tn->tri == NULL) {
    if (end == 0) return;
    for (int i = 0; i != end; i += step) copy_stencil_entry(sten, i, 0, front);
    return;
  }
  if (start == end) return;
  const bool trace = debugging("tst_tan_sten");
  TN tn = *side_tn;
  TRI* tri = tn.tri;
  double q0[3], q1[3];
  for (int k = 0; k < 3; ++k) {
    q0[k] = Coords(t->p)[k];
    q1[k] = tn.pc[k];
  }
  // Distance still to go from q0 to the next stencil point. The walk runs along the plane's cut,
  // one straight segment q0 to q1 per triangle, and distances are measured on the surface rather
  // than through space.
  double remaining = t->ds;
  int i = start;
  TRI* visited[50];
  int nvisited = 0;
  auto rest_at = [&](const double* posn) {
    double x[3] = {posn[0], posn[1], posn[2]};
    set_rest_of_states(sten, tri, t->hs, x, i, end, front);
  };
  for (int pass = 0; i != end; ++pass) {
    // The limit also bounds visited: each pass stores at most one triangle, so its 50 slots are
    // enough.
    if (pass >= 49) {
      screen("ERROR in fill_stencil_in_direction(), loop_index exceeds 50\n");
      print_general_vector("point - ", Coords(t->p), 3, "\n");
      clean_up(ERROR);
    }
    double d[3];
    sub3(q1, q0, d);
    const double L = std::sqrt(dot3(d, d));
    // With ds = 1 and segments of 0.6, 0.6 and 1, the first leaves 0.4 to go, the second places a
    // point at 0.4 and leaves 0.8, and the third places one at 0.8. A long segment may hold
    // several points, and the rest of the distance passes to the next triangle.
    while (i != end && remaining <= L) {
      double x[3];
      for (int k = 0; k < 3; ++k) x[k] = q0[k] + remaining * d[k] / L;
      set_posn_and_states(sten, i, tri, t->hs, x, front);
      i += step;
      remaining += t->ds;
    }
    if (i == end) break;
    remaining -= L;
    if (trace) (void)printf("dist=%25.16e  l=%25.16e\n", remaining, L);
    // At the border of the surface there is no triangle to go on to. The remaining entries rest at
    // the crossing point with the last states that were set.
    if (tn.is_vertex ? Boundary_point(Point_of_tri(tri)[tn.iv]) != 0 : is_side_bdry(tri, tn.side) != 0) {
      rest_at(q1);
      return;
    }
    // Meeting a triangle again means that the walk is circling, so it ends as at a border.
    for (int v = 0; v < nvisited; ++v)
      if (visited[v] == tri) {
        rest_at(q1);
        return;
      }
    visited[nvisited++] = tri;
    for (int k = 0; k < 3; ++k) q0[k] = q1[k];
    if (tn.is_vertex) {
      POINT* v = Point_of_tri(tri)[tn.iv];
      TRI* found = NULL;
      // Goes round the vertex until the ring closes or breaks off, looking for a triangle whose
      // side opposite v is cut. The plane usually leaves a vertex both ahead and behind; a
      // positive product with the last segment's direction keeps the one ahead.
      for (TRI* u = Next_tri_at_vertex(tri, v); u != NULL && u != tri; u = Next_tri_at_vertex(u, v)) {
        double q[3], e[3];
        int ivx = -1;
        const int s = (vertex_of_tri(u, v) + 1) % 3;
        if (!plane_side_intersection(t->plane, u, s, q, &ivx)) continue;
        sub3(q, q0, e);
        if (dot3(e, d) <= 0.0) continue;
        found = u;
        set_tn(&tn, u, q, s, ivx);
        break;
      }
      if (found == NULL) {
        rest_at(q0);
        return;
      }
      tri = found;
      for (int k = 0; k < 3; ++k) q1[k] = tn.pc[k];
      if (trace) {
        (void)printf("vertex iside=%d  iv=%d  \n", tn.side, tn.iv);
        print_tri_coords(tri);
      }
    } else {
      TRI* u = Tri_on_side(tri, tn.side);
      if (u == NULL) {
        rest_at(q0);
        return;
      }
      // The shared side's start vertex in tri has index j in u. Neighbours run along a shared side
      // in opposite directions, so in u that side ends at j, and sides j and j + 1 are the other
      // two. For j = 1 sides 1 and 2 are tried, and side 0 is the one just crossed.
      const int j = vertex_of_tri(u, Point_of_tri(tri)[tn.side]);
      if (j < 0) {
        rest_at(q0);
        return;
      }
      double q[3];
      int ivx = -1;
      for (int s : {j, (j + 1) % 3})
        if (plane_side_intersection(t->plane, u, s, q, &ivx)) {
          set_tn(&tn, u, q, s, ivx);
          for (int k = 0; k < 3; ++k) q1[k] = q[k];
          break;
        }
      tri = u;
      if (trace) {
        (void)printf("side i=%d  iv=%d  \n", tn.side, tn.iv);
        print_tri_coords(tri);
      }
    }
  }
}

void set_rest_of_states(Tan_stencil* sten, TRI* tri, HS* hs, double* posn, int from, int to, Front* front) {
  int step = 1;
  if (to <= from) {
    if (to > 0) return;
    step = -1;
  }
  // States come from the entry just inside the range, so that entry must already be filled. Going
  // from 2 to 4, entries 2 and 3 repeat the states of entry 1; going from -2 to -4, entries -2 and
  // -3 repeat those of -1. The positions come from posn instead.
  const int src = from - step;
  for (int i = from; (step > 0) ? i < to : i > to; i += step) {
    sten->hse[i] = Hyper_surf_element_of_tri(tri);
    sten->hs[i] = hs;
    for (int k = 0; k < 3; ++k) Coords(sten->p[i])[k] = posn[k];
    sv_assign(sten->left_states[i], sten->left_states[src], front->sizest);
    sv_assign(sten->right_states[i], sten->right_states[src], front->sizest);
  }
}

void print_TN(TN* tn) {
  // A side that was not cut has no triangle, and the printing below would read through it.
  if (tn->tri == NULL) {
    (void)printf("tn->tri == NULL\n");
    return;
  }
  print_tri_coords(tn->tri);
  for (int k = 0; k < 3; ++k) (void)printf(" %p  ", (void*)Point_of_tri(tn->tri)[k]);
  (void)printf("\n");
  print_general_vector("pc=", tn->pc, 3, "\n");
  (void)printf("#v  %d  %d  #side %d\n", tn->is_vertex, tn->iv, tn->side);
}

void print_Tparams(const char* title, Tparams* t) {
  (void)printf("%s", title);
  (void)printf("#hs %p (%d  %d) p %p  ds=%15.8e\n", (void*)t->hs, negative_component(t->hs),
               positive_component(t->hs), (void*)t->p, t->ds);
  const TN* tns[2] = {&t->tnl, &t->tnr};
  const char* names[2] = {"#tnl", "#tnr"};
  for (int s = 0; s < 2; ++s) {
    (void)printf("%s", names[s]);
    print_TN((TN*)tns[s]);
    if (tns[s]->tri == NULL) continue;
    double d[3];
    // A check on the frame: the first product is negative for tnl and not negative for tnr, and
    // the second is near zero when the crossing lies in the cutting plane.
    sub3(tns[s]->pc, Coords(t->p), d);
    (void)printf("#dot tan  %15.8e  dot plane %15.8e\n", dot3(t->tan, d), dot3(t->plane, d));
  }
}

// ---------------------------------------------------------------------------------------------
// Tangent frames and stencils along walls

namespace {

// The fan of p starting at t into wallsten::fan[k]; its size.
int collect_wall_fan(int k, POINT* p, TRI* t, INTERFACE* intfc) {
  TRI** L = NULL;
  const int n = set_tri_list_around_point(p, t, &L, intfc);
  // Unlike the ring search for free surface points, a failure here ends the run, so callers need
  // not test the count.
  if (n == -1) fatal_prop3d("ERROR set_up_wall_tangent_params, set_tri_list_around_point fails\n");
  wallsten::fan[k].assign(L, L + n);
  return n;
}

// The neighbours A (before) and B (after) of p on curve c, b a bond of c at p.
void find_triad_at_point(POINT* p, BOND* b, CURVE* c, POINT** A, POINT** B) {
  const bool closed = (c->start == c->end);
  BOND* bn = b;
  // Brings both cases to a bond that starts at p. On a closed curve this wraps round: if p ends
  // the last bond, the following bond is the first and the preceding one the last. On an open
  // curve the end nodes have just one neighbour and are refused.
  if (p == b->end) {
    bn = (b->next != NULL) ? b->next : (closed ? c->first : NULL);
    if (bn == NULL) fatal_prop3d("ERROR find_triad_at_point, node point is not valid here\n");
  }
  if (bn->start != p) fatal_prop3d("ERROR find_triad_at_point, curve is inconsistent\n");
  BOND* bp = (bn->prev != NULL) ? bn->prev : (closed ? c->last : NULL);
  if (bp == NULL) fatal_prop3d("ERROR find_triad_at_point, node point is not valid here\n");
  *A = bp->start;
  *B = bn->end;
}

// The unit direction of nor x a, turned to point along ref.
void wall_tangent_toward(const double* nor, const double* a, const double* ref, double* D) {
  // The result is perpendicular to both arguments, so it lies in the tangent plane and runs across
  // the curve if a is its tangent. The two must not be parallel, since the length is divided by.
  cross3(nor, a, D);
  const double len = std::sqrt(dot3(D, D));
  const double sign = (dot3(D, ref) < 0.0) ? -1.0 : 1.0;
  for (int k = 0; k < 3; ++k) D[k] *= sign / len;
}

// Both frames take the tangent D and are cut anew across their fans.
void cut_wall_fans(Front* front, Tparams* tp, const double* D) {
  double pn[3];
  // The frames share one tangent and one cutting plane and differ in the fan they cut, each on its
  // own side of the curve. Calling this again clears the earlier cuts.
  for (int k = 0; k < 2; ++k)
    for (int d = 0; d < 3; ++d) tp[k].tan[d] = D[d];
  cross3(wallsten::nor, D, pn);
  for (int k = 0; k < 2; ++k)
    set_wall_tangent_space(front->rect_grid, &tp[k], pn, wallsten::fan[k].data(),
                           (int)wallsten::fan[k].size());
}

}  // namespace

int set_up_wall_tangent_params(Tparams* tp, POINT* p, BOND* b, CURVE* c, double* ref, SURFACE** s, TRI** t,
                               INTERFACE* intfc, Front* front) {
  if (p != b->start && p != b->end) {
    screen("ERROR set_up_wall_tangent_params, the point is not on the bond\n");
    screen("%p  %p  %p\n", (void*)p, (void*)b->start, (void*)b->end);
    clean_up(ERROR);
  }
  const int n0 = collect_wall_fan(0, p, t[0], intfc);
  const int n1 = collect_wall_fan(1, p, t[1], intfc);
  // The normal is taken over both fans together, so the two surfaces get one common tangent plane
  // and the stencil can run straight on from one to the other.
  std::vector<TRI*> both(wallsten::fan[0]);
  both.insert(both.end(), wallsten::fan[1].begin(), wallsten::fan[1].end());
  set_normal_from_tris(p, both.data(), (int)both.size(), wallsten::nor);
  for (int k = 0; k < 2; ++k) {
    tp[k].hs = Hyper_surf(s[k]);
    tp[k].p = p;
    tp[k].nor = wallsten::nor;
  }
  double T[3], D[3];
  tangent(p, b, c, T, front);
  wall_tangent_toward(wallsten::nor, T, ref, D);
  cut_wall_fans(front, tp, D);
  auto has = [](const TN& tn) { return tn.tri != NULL; };
  // It is enough that some fan is cut on the right and some fan on the left, as each surface
  // normally covers just one side of the curve.
  if ((has(tp[0].tnr) || has(tp[1].tnr)) && (has(tp[0].tnl) || has(tp[1].tnl))) return YES;

  // One side of the curve is not cut: a plane-fit normal and a direction across the curve from its
  // neighbouring points.
  screen("WARNING set_up_wall_tangent_params one side of the curve has no triangles.\n");
  print_general_vector("p=", Coords(p), 3, "");
  screen(" %p  %p  %p  %p\n", (void*)tp[0].tnl.tri, (void*)tp[1].tnl.tri, (void*)tp[0].tnr.tri,
         (void*)tp[1].tnr.tri);
  plane_fit_normal3d_along_wall(wallsten::nor, p, wallsten::fan[0].data(), n0, wallsten::fan[1].data(), n1);
  POINT *A, *B;
  find_triad_at_point(p, b, c, &A, &B);
  double S[3], U[3], Q[3], a[3], e[3];
  sub3(Coords(A), Coords(p), a);
  sub3(Coords(B), Coords(p), e);
  const double la = std::sqrt(dot3(a, a)), le = std::sqrt(dot3(e, e));
  // S and U lie one unit from p towards its neighbours, which removes the influence of unequal
  // bond lengths. Q is the mean of the two unit vectors: zero on a straight curve, and (0.5, 0.5,
  // 0), about 0.71 long, for neighbours along the x and y axes.
  for (int k = 0; k < 3; ++k) {
    S[k] = Coords(p)[k] + a[k] / la;
    U[k] = Coords(p)[k] + e[k] / le;
    Q[k] = 0.5 * (S[k] + U[k]) - Coords(p)[k];
  }
  double dir[3];
  // On a nearly straight curve Q is too short to give a reliable direction, so the chord is used.
  // wall_tangent_toward applies another cross product with the normal, and dir is chosen in both
  // branches with that turn in mind.
  if (std::sqrt(dot3(Q, Q)) < 0.01) {
    sub3(U, S, dir);  // nearly straight: across the chord
  } else {
    cross3(wallsten::nor, Q, dir);  // nor x (nor x Q): the bisector in the tangent plane, reversed
  }
  wall_tangent_toward(wallsten::nor, dir, ref, D);
  // The second cut is printed but not tested, so a side may still have no triangle. The stencil
  // walk and find_position_along_wall both handle a NULL triangle.
  cut_wall_fans(front, tp, D);
  screen("plane_fit  %p  %p  %p  %p\n", (void*)tp[0].tnl.tri, (void*)tp[1].tnl.tri, (void*)tp[0].tnr.tri,
         (void*)tp[1].tnr.tri);
  return YES;
}

void set_wall_tangent_space(RECT_GRID* gr, Tparams* tp, double* pn, TRI** tris, int n) {
  const double* P = Coords(tp->p);
  for (int d = 0; d < 3; ++d) tp->plane[d] = pn[d];
  // The offset places P on the plane, which the caller has already oriented as nor x tan. As in
  // the frames of free points, ds is one mesh step along the tangent and old crossings are cleared
  // before the fan is cut.
  tp->plane[3] = dot3(pn, P);
  double q = 0.0;
  for (int d = 0; d < 3; ++d) q += (tp->tan[d] / gr->h[d]) * (tp->tan[d] / gr->h[d]);
  tp->ds = 1.0 / std::sqrt(q);
  clear_tn(&tp->tnl);
  clear_tn(&tp->tnr);
  const bool trace = debugging("set_tan");
  bool folded = false;
  for (int i = 0; i < n; ++i) {
    TRI* t = tris[i];
    const int iv = vertex_of_tri(t, tp->p), iside = (iv + 1) % 3;
    double pc[3], d[3];
    int ivx = -1;
    if (!plane_side_intersection(tp->plane, t, iside, pc, &ivx)) continue;
    if (trace) {
      print_general_vector("pc", pc, 3, "\n");
      (void)printf("iv %d  iside  %d ivtx  %d\n", iv, iside, ivx);
      print_tri_coords(t);
    }
    sub3(pc, P, d);
    TN* tn = (dot3(tp->tan, d) < 0.0) ? &tp->tnl : &tp->tnr;
    if (tn->tri == NULL)
      set_tn(tn, t, pc, iside, ivx);
    else if (!to_common_vertex(t, iv, ivx, tn))
      folded = true;
  }
  // A fold is reported but not returned; the frame keeps the first crossing found on each side.
  if (folded) screen("WARNING: the wall is folded, need to improve the quanlity of the wall. \n");
}

int fill_tan_stencil_along_wall(Tan_stencil* sten, Front* front, Tparams* tp, TRI** t, int dir) {
  const int n = sten->npts;
  sten->hs[0] = tp->hs;
  sten->p[0] = tp->p;
  TRI* centre = (dir < 0) ? tp->tnl.tri : tp->tnr.tri;
  // If this side was not cut, the caller's triangle is used: t[0] to the left, t[1] to the right.
  // Either way it must contain the point and belong to the frame's surface, because the centre
  // states are looked up with both.
  if (centre == NULL) centre = (dir < 0) ? t[0] : t[1];
  if (vertex_of_tri(centre, tp->p) < 0) fatal_prop3d("ERROR check_hse_p point is inconsistent with tri.\n");
  if (centre->surf != Surface_of_hs(tp->hs)) fatal_prop3d("ERROR check_hse_p hse is inconsistent with hs.\n");
  sten->hse[0] = Hyper_surf_element_of_tri(centre);
  Locstate sl, sr;
  slsr(tp->p, sten->hse[0], tp->hs, &sl, &sr);
  sv_assign(sten->left_states[0], sl, front->sizest);
  sv_assign(sten->right_states[0], sr, front->sizest);
  // Fills one side per call; dir is -1 or 1. With 5 points and dir = -1 the end is -3, so entries
  // -1 and -2 are set. Each call also writes entry 0, so after two calls the centre holds the
  // states of the later one.
  fill_stencil_in_direction(front, sten, dir, (n / 2 + 1) * dir, tp);
  return YES;
}

void find_position_along_wall(double* posn, TN* tn, Tparams* tp, Front* front, double dist) {
  *tn = (dist < 0.0) ? tp->tnl : tp->tnr;
  // The sign of dist chooses the side and its size is the distance to walk: -0.3 goes 0.3 to the
  // left. On return posn holds the place reached and tn the triangle and crossing of the last
  // segment.
  double remaining = std::fabs(dist), q0[3], q1[3];
  for (int k = 0; k < 3; ++k) {
    q0[k] = Coords(tp->p)[k];
    q1[k] = tn->pc[k];
  }
  wallsten::tris.clear();
  if (tn->tri == NULL) {
    // No triangle on that side of the point: the walk cannot leave it.
    for (int k = 0; k < 3; ++k) posn[k] = q0[k];
    return;
  }
  const bool trace = debugging("find_position_along_wall");
  auto end_at = [posn](const double* x) {
    for (int k = 0; k < 3; ++k) posn[k] = x[k];
  };
  for (int pass = 0;;) {
    TRI* tri = tn->tri;
    double d[3];
    sub3(q1, q0, d);
    const double L = std::sqrt(dot3(d, d));
    if (trace) {
      print_general_vector("#pn", q1, 3, "");
      (void)printf("#v  %d  %d  #side %d   %p  ", tn->is_vertex, tn->iv, tn->side, (void*)tri);
      if (tn->is_vertex)
        (void)printf("\n");
      else
        (void)printf("neighbor %p\n", (void*)Tri_on_side(tri, tn->side));
    }
    if (remaining <= L) {
      // A segment without length is possible when the crossing coincides with q0; the division is
      // then avoided and the crossing is the answer.
      for (int k = 0; k < 3; ++k) posn[k] = (L > 0.0) ? q0[k] + remaining * d[k] / L : q1[k];
      return;
    }
    // The walk ends at a border just where the wall itself ends. A border between two wall
    // surfaces is crossed, unlike in fill_stencil_in_direction, which stops at the edge of its
    // surface.
    const bool at_wall_end = tn->is_vertex
                                 ? (Boundary_point(Point_of_tri(tri)[tn->iv]) && is_wall_vertex(tri, tn->iv))
                                 : (is_side_bdry(tri, tn->side) && is_wall_side(tri, tn->side));
    if (at_wall_end) return end_at(q1);
    for (TRI* v : wallsten::tris)
      if (v == tri) return end_at(q1);
    wallsten::tris.push_back(tri);
    for (int k = 0; k < 3; ++k) q0[k] = q1[k];
    if (tn->is_vertex) {
      POINT* v = Point_of_tri(tri)[tn->iv];
      TRI** list = NULL;
      const int nl = tri_list_along_wall(v, tri, &list, front->interf);
      if (nl == 0) fatal_prop3d("ERROR find_position_along_wall, no new tri on vertex.\n");
      // In that case tn stays as it is, and the next pass has a segment of no length on a triangle
      // already visited, so the walk ends at the crossing.
      bool found = nl < 0;  // a failed list leaves the crossing for the next pass
      for (int i = 0; i < nl && !found; ++i) {
        TRI* u = list[i];
        const int iv = vertex_of_tri(u, v);
        if (u == tri || iv < 0) continue;
        double pc[3];
        int ivx = -1;
        const int s = (iv + 1) % 3;
        if (!plane_side_intersection(tp->plane, u, s, pc, &ivx)) continue;
        // A cut at v itself is where the walk stands and does not lead through the triangle.
        if (ivx >= 0 && Point_of_tri(u)[ivx] == v) continue;
        double e[3];
        sub3(pc, q0, e);
        if (dot3(e, d) <= 0.0) continue;  // the cut's other side, back where the walk came from
        set_tn(tn, u, pc, s, ivx);
        found = true;
      }
      if (!found) fatal_prop3d("ERROR find_position_along_wall, no new tri on vertex.\n");
    } else {
      int k = -1;
      // k receives the index of the shared side in u, so the other two sides are tried for the
      // exit: with k = 2 these are 0 and 1.
      TRI* u = Tri_on_side_along_wall(&k, tri, tn->side);
      if (u == NULL || k < 0) fatal_prop3d("ERROR find_position_along_wall, can not find new tri.\n");
      double pc[3];
      int ivx = -1;
      bool cut = false;
      for (int s : {(k + 1) % 3, (k + 2) % 3})
        if (plane_side_intersection(tp->plane, u, s, pc, &ivx)) {
          set_tn(tn, u, pc, s, ivx);
          cut = true;
          break;
        }
      if (!cut) {
        // The crossing point stays, now on u's shared side.
        tn->tri = u;
        tn->is_vertex = NO;
        tn->side = k;
      }
    }
    for (int k = 0; k < 3; ++k) q1[k] = tn->pc[k];
    // Remaining was larger than L to get here, so it stays positive and the next pass continues
    // with what is left. The pass limit guards against a walk that does not end.
    remaining -= L;
    if (++pass >= 49) fatal_prop3d("ERROR in find_position_along_wall,loop_index exceeds 50\n");
  }
}
