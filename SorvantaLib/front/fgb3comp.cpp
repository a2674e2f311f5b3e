// The three-component grid-based rebuild of a three-dimensional interface: two fluids and any number
// of walls. The fluid interface is rebuilt from its grid crossings while the walls stay put; where the
// fluid meets a wall, the grid faces whose corners carry three components get one curve crossing each,
// through which the block rebuild runs the contact curves.
#include "front.h"

// [h40b]

// The four grid edges of a face, named by its lower node and normal direction; WEST, SOUTH and LOWER
// name the face from the node one step further on.
int edge_index_of_face(int* e, int ix, int iy, int iz, int dir, const int* gmax) {
  switch (dir) {
    case WEST:
      --ix;
      [[fallthrough]];
    case EAST:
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
  auto node = [gmax](int i, int j, int k) { return i + (gmax[0] + 1) * (j + (gmax[1] + 1) * k); };
  switch (dir) {
    case WEST:
      --ix;
      [[fallthrough]];
    case EAST:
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

// [h40c]
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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
  double box[2][3];
  std::vector<CandidateCrx> crx;
};

CrxSearch search;      // line_tri_crossing_on_face
CrxSearch tst_search;  // tst_line_tri_crossing_on_face
int dir = 0;           // the direction of the face insert_fixed_curve_crx_on_face chose last

// Curve types the rebuild strips and remakes: they never give fixed crossings.
constexpr int kWallMovingCrossType = 31;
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

double coord_sum(const CandidateCrx& c) {
  return c.crds[0] + c.crds[1] + c.crds[2];
}

// Fills s.crx with the crossings of segment p1 p2 with the fluid tris of the on-front blocks next to
// the face of node icrds, in the order the blocks (x outermost) and their tri lists give them.
void collect_candidates(CrxSearch& s, const double* p1, const double* p2, double tol, const int* icrds,
                        INTERFACE* intfc) {
  if (s.crx.capacity() == 0) s.crx.reserve(100);
  s.crx.clear();
  for (int d = 0; d < 3; ++d) {
    s.box[0][d] = std::min(p1[d], p2[d]) - tol;
    s.box[1][d] = std::max(p1[d], p2[d]) + tol;
  }
  double* box[2] = {s.box[0], s.box[1]};
  INTERFACE_TABLE* T = intfc->table;
  const int* gmax = T->rect_grid.gmax;
  int lo[3], hi[3];
  for (int d = 0; d < 3; ++d) {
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
  if (T->curve_crx_count[f] != 1 || T->curve_crx_type[f] != 0) return;

  int e[4];
  edge_index_of_face(e, icrds[0], icrds[1], icrds[2], direction, gr->gmax);
  double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0};
  CRXING* fluid = NULL;
  int n_wall = 0, n_fluid = 0;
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
  CRXING* S = T->curve_crx_store + *used;
  if (debugging("line_tri")) tst_line_tri_crossing_on_face(p1, p2, tol, icrds, intfc);
  double q[3];
  TRI* tri = NULL;
  SURFACE* s = NULL;
  POINT* pt;
  if (line_tri_crossing_on_face(q, p1, p2, tol, &tri, &s, icrds, intfc)) {
    pt = Point(q);
    intfc->modified = NO;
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
  S->hsb = NULL;
  S->lcomp = negative_component(Hyper_surf(s));
  S->ucomp = positive_component(Hyper_surf(s));

  // Keep the point off the face's edges, after its states were taken.
  const int n = normal_axis(direction);
  for (int t : {(n + 1) % 3, (n + 2) % 3}) {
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
  return type != SUBDOMAIN_HSBDRY && type != WALL_MOVING_HSBDRY && type != kWallMovingCrossType;
}

ORIENTATION orientation_on(SURFACE* s, CURVE* c) {
  return (c == NULL) ? ORIENTATION_NOT_SET : curve_surface_orientation(s, c);
}

[[noreturn]] void orient_not_set() {
  printf("ERROR check_wall_crx_orient, orient is not set.\n");
  clean_up(ERROR);
}

// The orientation surface m should have on the curve, from the reference surface r and its orientation.
int expected_orient(SURFACE* m, SURFACE* r, int r_orient) {
  if (m == r) {
    if (r_orient == ORIENTATION_NOT_SET) orient_not_set();
    return r_orient;
  }
  // A surface sharing r's component on the same side runs the other way along the curve.
  const int same = (r_orient == POSITIVE_ORIENTATION) ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
  const int flipped = (same == NEGATIVE_ORIENTATION) ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION;
  HYPER_SURF *hm = Hyper_surf(m), *hr = Hyper_surf(r);
  if (positive_component(hm) == positive_component(hr)) return same;
  if (positive_component(hm) == negative_component(hr)) return flipped;
  if (negative_component(hm) == negative_component(hr)) return same;
  if (negative_component(hm) == positive_component(hr)) return flipped;
  orient_not_set();
}

}  // namespace facecrx

int compare_crx(const void* a, const void* b) {
  const auto* ca = static_cast<const facecrx::CandidateCrx*>(a);
  const auto* cb = static_cast<const facecrx::CandidateCrx*>(b);
  return (facecrx::coord_sum(*cb) > facecrx::coord_sum(*ca)) ? -1 : 1;
}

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
  if (!rect_in_which(Coords(p), ic, gr)) return;

  // The nearest of the cell's six face planes; the first of equal distances wins.
  double best = HUGE_VAL;
  int axis = 0, upper = 0;
  for (int d = 0; d < 3; ++d)
    for (int side = 0; side < 2; ++side) {
      const double plane = gr->L[d] + (ic[d] + side) * gr->h[d];
      const double dist = std::fabs(Coords(p)[d] - plane);
      if (dist < best) {
        best = dist;
        axis = d;
        upper = side;
      }
    }
  facecrx::dir = facecrx::kFaceDirs[axis];
  ic[axis] += upper;

  for (int d = 0; d < 3; ++d)
    if (ic[d] < smin[d] || ic[d] > smax[d]) return;
  for (int d = 0; d < 3; ++d)
    if (d != axis && ic[d] == smax[d]) return;

  const int f = face_index3d(ic[0], ic[1], ic[2], facecrx::dir, gr->gmax);
  if (T->curve_crx_count[f] == 0) {
    printf("ERROR insert_fixed_curve_crx_on_face, invalid fixed curve crx.\n");
    clean_up(ERROR);
  }
  if (T->curve_crx_type[f] != 0) {
    printf("ERROR insert_fixed_curve_crx_on_face, multi curve crx, invalid for grid based.\n");
    clean_up(ERROR);
  }
  T->curve_crx_type[f] = 1;
  CRXING* S = T->curve_crx_store + *used;
  S->pt = Point(Coords(p));
  intfc->modified = NO;
  S->pt->indx = f;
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

void insert_curve_crossings(INTERFACE* intfc, int* smin, int* smax, int* used) {
  facecrx::for_each_box_face(
      smin, smax, [&](int* ip, int direction) { facecrx::curve_crx_on_face(intfc, ip, direction, used); });
}

void insert_grid_based_curve_crossings3d(INTERFACE* intfc, int* smin, int* smax) {
  debug_print("crx_intfc", "Entered %s()\n", "insert_grid_based_curve_crossings3d");
  int used = 0;
  if (intfc->surfaces == NULL || *intfc->surfaces == NULL ||
      is_outside_surfaces(intfc, &topological_grid(intfc)))
    return;
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) {
    if (!facecrx::is_fixed_curve(*c)) continue;
    for (BOND* b = (*c)->first; b != NULL; b = b->next)
      insert_fixed_curve_crx_on_face(b->start, b, *c, smin, smax, intfc, &used);
    if ((*c)->start != (*c)->end)
      insert_fixed_curve_crx_on_face((*c)->last->end, (*c)->last, *c, smin, smax, intfc, &used);
  }
  insert_curve_crossings(intfc, smin, smax, &used);
  debug_print("crx_intfc", "Left %s()\n", "insert_grid_based_curve_crossings3d");
}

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

// [h40d]
