// The grid-based rebuild of a three-dimensional interface: the front's rebuild hook and the
// two-component rebuild. The propagated surfaces are cut at the grid edges, the node components
// cleaned of unphysical crossings, and every cube of a box of the expanded dual grid rebuilt; the front
// then gets a fresh copy of the result. Curve points inside the box, which the block rebuild cannot
// keep, are first pushed just outside it. The local repair rebuilds only boxes around unphysical
// crossings and sews them in; the loop, normal and edge checks belong with it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fgb3dgrid.h"
#include "front.h"
#include "ivec3.h"

namespace {

// How far past the box a curve point (in cells) and a curve side's end (in cells) are pushed.
constexpr double kPointPush = 0.001;
constexpr double kSidePush = 0.0001;

double square(double x) {
  return x * x;
}

int in_closed_box(const double* x, const double* BL, const double* BU) {
  for (int d = 0; d < 3; ++d)
    if (x[d] < BL[d] || x[d] > BU[d]) return NO;
  return YES;
}

void renew_normals_around(POINT* p, TRI* t, INTERFACE* intfc) {
  TRI** ring = NULL;
  const int n = set_tri_list_around_point(p, t, &ring, intfc);
  for (int i = 0; i < n; ++i) set_normal_of_tri(ring[i]);
}

// Moves p out through the nearest face of the box (ties to the earlier face: x-lower, x-upper, y-lower,
// ... z-upper) when it is inside the closed box and not yet moved.
void push_point_off_box(POINT* p, TRI* t, INTERFACE* intfc, const double* BL, const double* BU,
                        const double* h) {
  double* x = Coords(p);
  if (p->sorted || !in_closed_box(x, BL, BU)) return;
  int face = 0;
  double nearest = HUGE_VAL;
  for (int f = 0; f < 6; ++f) {
    const int d = f / 2;
    const double dist = std::fabs(x[d] - ((f % 2 == 0) ? BL[d] : BU[d]));
    if (dist < nearest) {
      nearest = dist;
      face = f;
    }
  }
  const int d = face / 2;
  x[d] = (face % 2 == 0) ? BL[d] - kPointPush * h[d] : BU[d] + kPointPush * h[d];
  set_intfc_modified(intfc);
  p->sorted = YES;
  renew_normals_around(p, t, intfc);
}

// YES when x lies strictly beyond the plane `plane` of direction d (below it for a lower plane).
int beyond(const double* x, int d, double plane, int upper) {
  return upper ? x[d] > plane : x[d] < plane;
}

int within(const double* x, int d, double plane, int upper) {
  return upper ? x[d] < plane : x[d] > plane;
}

// YES when the side a -> b passes round the edge line of the planes (j, upper_j) and (k, upper_k): one
// end beyond the j plane and inside the k plane, the other the other way round, all strictly.
int passes_round(const double* a, const double* b, int j, double pj, int uj, int k, double pk, int uk) {
  return beyond(a, j, pj, uj) && within(b, j, pj, uj) && within(a, k, pk, uk) && beyond(b, k, pk, uk);
}

// The side step: a curve side p -> q of t that passes round an edge line of the box has its end nearer
// to that line moved just outside both planes, staying in t's plane. A side that lies wholly beyond the
// box along the line passes round no edge of the box and stays: moving it would gain nothing, and in a
// plane nearly parallel to the line the move along it has no bound (a buffer zone's tri was turned
// over and stretched eleven cells along the box's edge, and its crossings took the box for the inside).
void push_side_off_box_edges(POINT* p, POINT* q, TRI* t, INTERFACE* intfc, const double* BL, const double* BU,
                             const double* h) {
  const double* n = Tri_normal(t);
  POINT* moved[2] = {NULL, NULL};
  for (int j = 0; j < 3; ++j) {
    const int k = (j + 1) % 3, l = (j + 2) % 3;
    const double* a = Coords(p);
    const double* b = Coords(q);
    int found = NO, uj = 0, uk = 0;
    for (int pair = 0; pair < 4 && !found; ++pair) {
      uj = pair % 2;
      uk = pair / 2;
      const double pj = uj ? BU[j] : BL[j], pk = uk ? BU[k] : BL[k];
      found = passes_round(a, b, j, pj, uj, k, pk, uk) || passes_round(b, a, j, pj, uj, k, pk, uk);
    }
    if (!found || std::max(a[l], b[l]) < BL[l] || std::min(a[l], b[l]) > BU[l]) continue;
    const double ej = uj ? BU[j] : BL[j], ek = uk ? BU[k] : BL[k];
    const double dp = square(a[j] - ej) + square(a[k] - ek);
    const double dq = square(b[j] - ej) + square(b[k] - ek);
    POINT* m = (dp < dq) ? p : q;
    double* x = Coords(m);
    const double nj = uj ? ej + kSidePush * h[j] : ej - kSidePush * h[j];
    const double nk = uk ? ek + kSidePush * h[k] : ek - kSidePush * h[k];
    // A side parallel to l cannot stay in the plane by moving along l: l is kept.
    if (n[l] != 0.0) x[l] -= ((nj - x[j]) * n[j] + (nk - x[k]) * n[k]) / n[l];
    x[j] = nj;
    x[k] = nk;
    set_intfc_modified(intfc);
    moved[(m == p) ? 0 : 1] = m;
  }
  for (POINT* m : moved)
    if (m != NULL) renew_normals_around(m, t, intfc);
}

// How near to a grid node a crossing may lie, in edge lengths. Crossings closer than this on the
// edges about a node give the rebuilt surface tris whose vertices nearly coincide and whose
// neighbours lie within the cross tolerance of each other's planes, which the intersection search
// then takes for crossings.
constexpr double kNodeGap = 0.01;

const int kEdgeDirs[3] = {EAST, NORTH, UPPER};

// A grid edge with crossings: its index list, their number, its axis, its lower node and its ends
// along the axis.
struct CrossedEdge {
  const int* list;
  int n;
  int a;
  int ip[3];
  double lo, hi;
};

// Runs `edge(crossed_edge)` for every grid edge of the interface's topological grid with crossings.
template <class EdgeFn>
void for_each_crossed_edge(INTERFACE* intfc, EdgeFn edge) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  const RECT_GRID* gr = &T->rect_grid;
  int* gmax = const_cast<int*>(gr->gmax);
  for (int k = 0; k <= gmax[2]; ++k)
    for (int j = 0; j <= gmax[1]; ++j)
      for (int i = 0; i <= gmax[0]; ++i) {
        const int ip[3] = {i, j, k};
        for (int a = 0; a < 3; ++a) {
          if (ip[a] == gmax[a]) continue;
          const int e = seg_index3d(i, j, k, kEdgeDirs[a], gmax);
          if (T->seg_crx_count[e] == 0) continue;
          const double lo = gr->L[a] + ip[a] * gr->h[a];
          edge(CrossedEdge{T->seg_crx_lists[e], T->seg_crx_count[e], a, {i, j, k}, lo, lo + gr->h[a]});
        }
      }
}

// Moves every crossing that lies within kNodeGap of an end of its edge to that distance; the order
// of an edge's crossings is kept.
void keep_crossings_off_nodes(INTERFACE* intfc) {
  CRXING* store = table_of_intfc(intfc)->crx_store;
  for_each_crossed_edge(intfc, [&](const CrossedEdge& e) {
    const double gap = kNodeGap * (e.hi - e.lo);
    for (int m = 0; m < e.n; ++m) {
      double* x = Coords(store[e.list[m]].pt);
      x[e.a] = std::clamp(x[e.a], e.lo + gap, e.hi - gap);
    }
  });
}

// The furthest a crossing is moved along its edge onto the curved surface, in edge lengths.
constexpr double kMaxLift = 0.5;

// Unit vertex normals of a surface's points (Max's weights, exact for vertices on a sphere), each
// made once per pass; a zero vector for a point whose ring of tris cannot be collected.
class VertexNormals {
 public:
  explicit VertexNormals(INTERFACE* intfc) : intfc_(intfc) {}
  const std::array<double, 3>& of(POINT* p, TRI* t) {
    auto found = normals_.find(p);
    if (found != normals_.end()) return found->second;
    std::array<double, 3> n = {0.0, 0.0, 0.0};
    TRI** ring = NULL;
    const int m = set_tri_list_around_point(p, t, &ring, intfc_);
    if (m > 0) set_nel_max_normal(p, ring, m, n.data());
    if (!std::isfinite(n[0]) || !std::isfinite(n[1]) || !std::isfinite(n[2])) n = {0.0, 0.0, 0.0};
    return normals_.emplace(p, n).first->second;
  }

 private:
  INTERFACE* intfc_;
  std::unordered_map<POINT*, std::array<double, 3>> normals_;
};

// The distance along axis a from crossing point X inside tri t to the curved surface through t's
// vertices with their normals, which lies 1/2 sum_i w_i ((p_i - X).n_i) n_i above X (w the weights
// of X in t; exact to second order for vertices on a sphere). false when t, a vertex normal or the
// result is degenerate, or t's plane holds the axis.
bool lift_along_edge(TRI* t, const double* X, int a, VertexNormals* normals, double* shift) {
  POINT** v = Point_of_tri(t);
  double w[3];
  linear_interp_coefs_three_pts(w, const_cast<double*>(X), Coords(v[0]), Coords(v[1]), Coords(v[2]));
  double lift[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < 3; ++i) {
    const std::array<double, 3>& n = normals->of(v[i], t);
    if (n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0) return false;
    double d = 0.0;
    for (int q = 0; q < 3; ++q) d += (Coords(v[i])[q] - X[q]) * n[q];
    for (int q = 0; q < 3; ++q) lift[q] += 0.5 * w[i] * d * n[q];
  }
  const double* tn = Tri_normal(t);
  const double len = std::sqrt(tn[0] * tn[0] + tn[1] * tn[1] + tn[2] * tn[2]);
  if (!(len > 0.0) || tn[a] == 0.0) return false;
  double up = 0.0;
  for (int q = 0; q < 3; ++q) up += lift[q] * tn[q];
  *shift = up / tn[a];
  return std::isfinite(*shift);
}

// A crossing the lift would take past a grid node: where the curved surface crosses the line, its
// edge and the next edge on the line beyond that node.
struct PassedNode {
  POINT* pt;
  int axis;
  double target;
  int edge, beyond;
};

// Whether a node passed by crossings on all three axes may change sides: each of its six edges had
// one crossing or none, the passing ones being all it had.
bool corner_passed_by_curved_surface(INTERFACE* intfc, const int* ip,
                                     const std::vector<PassedNode>& passing) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  int* gmax = T->rect_grid.gmax;
  if (passing.size() != 3) return false;
  int crossed = 0;
  for (int b = 0; b < 3; ++b) {
    if (std::none_of(passing.begin(), passing.end(), [b](const PassedNode& c) { return c.axis == b; }))
      return false;
    for (int side = -1; side <= 0; ++side) {
      int from[3] = {ip[0], ip[1], ip[2]};
      from[b] += side;
      if (from[b] < 0 || from[b] >= gmax[b]) continue;
      const int n = T->seg_crx_count[seg_index3d(from[0], from[1], from[2], kEdgeDirs[b], gmax)];
      if (n > 1) return false;
      crossed += n;
    }
  }
  return crossed == 3;
}

// A named clock that runs while the scope lives, so that a clean-up exit unwinding through the scope
// stops it too.
class TimedScope {
 public:
  explicit TimedScope(const char* name) : name_(name) { start_clock(name); }
  ~TimedScope() { stop_clock(name_); }
  TimedScope(const TimedScope&) = delete;
  TimedScope& operator=(const TimedScope&) = delete;

 private:
  const char* name_;
};

// The failure exit of the two-component rebuild: the working interface is left to the caller, which
// must not use it; its grid and crossing storage are put back so that deleting it releases everything.
void give_up_grid_rebuild3d(INTERFACE* intfc, const GRID_REBUILD_SAVE* saved) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  interpolate_intfc_states(intfc) = saved->interpolate;
  T->rect_grid = saved->grid;
  T->fixed_grid = saved->fixed_grid;
  free_crx_storage(intfc);
  debug_print("crx_intfc", "Left %s()\n", "rebuild_intfc_at_crossings3d");
}

}  // namespace

// A rebuild that took its crossings on the flat tris would put the surface on chords of the last one,
// and a moving convex surface would shrink by their sag at every step; along an axis the crossings
// of that axis's lines are the moved vertices themselves, which hides most of that loss. Each
// crossing is moved along its edge by at most kMaxLift of the edge, keeping kNodeGap from its ends
// and the edge's order; a crossing at a tri vertex lies on the surface already, and walls are left as
// they are.
// A node between the flat and the curved surface keeps the flat surface's side, and the crossings
// on its edges stay short of it. Where all its crossings pass it, one along each axis, the node
// changes sides: each crossing moves onto the next edge of its line, which had none, so that the six
// edges agree with the node's new side. Other such nodes keep their crossings short of them.
void lift_rebuild_crossings3d(INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  CRXING* store = T->crx_store;
  int* gmax = T->rect_grid.gmax;
  VertexNormals normals(intfc);
  std::map<int, std::vector<PassedNode>> passed;  // by node index, in grid order
  for_each_crossed_edge(intfc, [&](const CrossedEdge& e) {
    const int a = e.a;
    const double len = e.hi - e.lo, gap = kNodeGap * len, most = kMaxLift * len;
    double floor = e.lo + gap;
    for (int m = 0; m < e.n; ++m) {
      CRXING* c = store + e.list[m];
      double* x = Coords(c->pt);
      const double ceiling = (m + 1 < e.n) ? Coords(store[e.list[m + 1]].pt)[a] : e.hi - gap;
      TRI* t = c->tri;
      double shift = 0.0;
      if (t != NULL && vertex_of_tri(t, c->pt) < 0 && !is_wall_surface(Surface_of_hs(c->hs)) &&
          lift_along_edge(t, x, a, &normals, &shift)) {
        const double target = x[a] + std::clamp(shift, -most, most);
        x[a] = std::clamp(target, floor, std::max(floor, ceiling));
        const int step = (target > e.hi) ? 1 : (target < e.lo) ? -1 : 0;
        int node[3] = {e.ip[0], e.ip[1], e.ip[2]}, next[3] = {e.ip[0], e.ip[1], e.ip[2]};
        node[a] += (step > 0);
        next[a] += step;
        if (e.n == 1 && step != 0 && next[a] >= 0 && next[a] < gmax[a]) {
          const double next_lo = e.lo + step * len;
          passed[node[0] + (gmax[0] + 1) * (node[1] + (gmax[1] + 1) * node[2])].push_back(
              {c->pt, a, std::clamp(target, next_lo + gap, next_lo + len - gap),
               seg_index3d(e.ip[0], e.ip[1], e.ip[2], kEdgeDirs[a], gmax),
               seg_index3d(next[0], next[1], next[2], kEdgeDirs[a], gmax)});
        }
      }
      floor = x[a];
    }
  });
  // Two nodes at the ends of one empty edge would both move a crossing onto it: neither changes.
  std::vector<const std::vector<PassedNode>*> corners;
  std::map<int, int> onto;
  for (const auto& [index, passing] : passed) {
    const int ip[3] = {index % (gmax[0] + 1), index / (gmax[0] + 1) % (gmax[1] + 1),
                       index / ((gmax[0] + 1) * (gmax[1] + 1))};
    if (!corner_passed_by_curved_surface(intfc, ip, passing)) continue;
    corners.push_back(&passing);
    for (const PassedNode& c : passing) ++onto[c.beyond];
  }
  for (const std::vector<PassedNode>* passing : corners) {
    if (std::any_of(passing->begin(), passing->end(),
                    [&](const PassedNode& c) { return onto[c.beyond] > 1; }))
      continue;
    for (const PassedNode& c : *passing) {
      Coords(c.pt)[c.axis] = c.target;
      std::swap(T->seg_crx_lists[c.edge], T->seg_crx_lists[c.beyond]);
      std::swap(T->seg_crx_count[c.edge], T->seg_crx_count[c.beyond]);
    }
  }
}

void rebuild_box3d(INTERFACE* intfc, const RECT_GRID* dual, const RECT_GRID* expanded, int* smin, int* smax) {
  for (int d = 0; d < 3; ++d) {
    if (dual->lbuf[d] != 0)
      smin[d] = dual->lbuf[d] - 1;
    else
      smin[d] = curves_on_bdry_side(d, 0, intfc) ? 1 : 0;
    if (dual->ubuf[d] != 0)
      smax[d] = expanded->gmax[d] - dual->ubuf[d] + 1;
    else
      smax[d] = curves_on_bdry_side(d, 1, intfc) ? expanded->gmax[d] - 1 : expanded->gmax[d];
  }
}

PeriodicBox periodic_box3d(Front* front, const int* smin, const int* smax) {
  PeriodicBox pb;
  INTERFACE* intfc = front->interf;
  const RECT_GRID* comp = front->rect_grid;
  const RECT_GRID* G = &table_of_intfc(intfc)->rect_grid;
  for (int d = 0; d < intfc->dim; ++d) {
    if (intfc->rect_bdry_type[d][0] != SUBDOMAIN_BOUNDARY ||
        intfc->rect_bdry_type[d][1] != SUBDOMAIN_BOUNDARY || front->pp_grid == NULL ||
        front->pp_grid->gmax[d] != 1)
      continue;
    const int first = (int)std::lround((comp->L[d] + 0.5 * comp->h[d] - G->L[d]) / G->h[d]);
    const int period = comp->gmax[d];
    // The box must hold the whole period and the node after it.
    if (period < 1 || first < smin[d] || first + period > smax[d]) continue;
    pb.first[d] = first;
    pb.period[d] = period;
    pb.length[d] = comp->U[d] - comp->L[d];
  }
  return pb;
}

void move_curve_points_off_box3d(INTERFACE* intfc, const double* BL, const double* BU, const double* h) {
  (void)next_point(intfc, NULL, NULL, NULL);
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next)
      for (int i = 0; i < 3; ++i) {
        if (!is_side_bdry(t, i)) continue;
        POINT* p = Point_of_tri(t)[i];
        POINT* q = Point_of_tri(t)[(i + 1) % 3];
        push_point_off_box(p, t, intfc, BL, BU, h);
        push_point_off_box(q, t, intfc, BL, BU, h);
        push_side_off_box_edges(p, q, t, intfc, BL, BU, h);
      }
}

int rebuild_intfc_at_crossings3d(Front* front) {
  switch (front->Redist.tracking_algorithm) {
    case 2:
    case 5:  // the hybrid front falls back to the two-component rebuild
      return rebuild_intfc_at_crossings3d2(front);
    case 3:
      return rebuild_intfc_at_crossings3d3(front);
    default:
      screen("WARNING: rebuild_intfc_at_crossings3d, call 3 comp recon alg.");
      clean_up(ERROR);
  }
}

void start_grid_rebuild3d(Front* front, const char* name, GRID_REBUILD_SAVE* save, RECT_GRID* dual) {
  INTERFACE* intfc = front->interf;
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  save->interpolate = interpolate_intfc_states(intfc);
  save->grid = T->rect_grid;
  save->fixed_grid = T->fixed_grid;
  debug_print("crx_intfc", "Entered %s()\n", name);

  set_dual_grid(dual, front->rect_grid);
  set_size_of_intfc_state(front->sizest);
  set_copy_intfc_states(YES);
  print_storage((std::string("Entering ") + name).c_str(), "crx_store");
  set_expanded_grid(dual, &T->rect_grid);
  T->fixed_grid = YES;
}

void insert_rebuild_crossings3d(INTERFACE* intfc, const char* clock) {
  make_interface_topology_lists(intfc);
  set_crx_storage_for_reconstruction(intfc, NO);
  {
    TimedScope timed(clock);
    interpolate_intfc_states(intfc) = YES;
    (void)insert_grid_intfc_crossings(intfc);
    keep_crossings_off_nodes(intfc);
  }
  print_storage((std::string("After ") + clock).c_str(), "crx_store");
}

int finish_grid_rebuild3d(Front* front, const GRID_REBUILD_SAVE* save) {
  INTERFACE* intfc = front->interf;
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  T->rect_grid = save->grid;
  T->fixed_grid = save->fixed_grid;
  T->new_grid = YES;  // its block lists were made on the expanded grid
  free_crx_storage(intfc);
  INTERFACE* copy = copy_interface(intfc);
  if (copy == NULL) {
    screen("WARNING in finish_grid_rebuild3d(), unable to copy the rebuilt interface\n");
    return NO;
  }
  front->interf = copy;
  (void)delete_interface(intfc);
  print_storage("After copy_interface", "crx_store");
  return YES;
}

int rebuild_intfc_at_crossings3d2(Front* front) {
  INTERFACE* intfc = front->interf;
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  GRID_REBUILD_SAVE saved;
  RECT_GRID dual;
  start_grid_rebuild3d(front, "rebuild_intfc_at_crossings3d", &saved, &dual);
  const RECT_GRID* G = &T->rect_grid;

  int smin[3], smax[3];
  rebuild_box3d(intfc, &dual, G, smin, smax);
  double BL[3], BU[3];
  for (int d = 0; d < 3; ++d) {
    BL[d] = G->L[d] + smin[d] * G->h[d];
    BU[d] = G->L[d] + smax[d] * G->h[d];
  }
  // A block the builder cannot take, or a copy of the result that fails, answers NO; a clean-up exit
  // inside a CleanUpUnwinding scope unwinds, from the blocks or from the steps after them up to the
  // copy. Every such way leaves through the failure exit, and the clocks opened here are stopped on
  // the way.
  int built = NO;
  try {
    move_curve_points_off_box3d(intfc, BL, BU, G->h);
    insert_rebuild_crossings3d(intfc, "insert_grid_crossings3d");
    lift_rebuild_crossings3d(intfc);
    {
      TimedScope timed("remove_unphysical_crossings3d");
      (void)remove_unphysical_crossings3d(intfc, smin, smax);
      (void)take_periodic_images_in_box(intfc, smin, smax, periodic_box3d(front, smin, smax));
    }
    strip_subdomain_bdry_curves(intfc);
    (void)join_surfaces_meeting_in_box(intfc, smin, smax);
    {
      TimedScope timed("reconstruct_intfc3d_in_box");
      built = reconstruct_intfc3d_in_box(intfc, smin, smax, YES, NULL);
    }
    if (built) {
      print_storage("After reconstruct_intfc3d_in_box", "crx_store");
      interpolate_intfc_states(intfc) = NO;
      install_subdomain_bdry_curves(intfc);
      interpolate_intfc_states(intfc) = saved.interpolate;
      identify_detached_surface_curve_pair(intfc);
      reset_intfc_num_points(intfc);
      built = finish_grid_rebuild3d(front, &saved);
    }
  } catch (...) {
    give_up_grid_rebuild3d(intfc, &saved);
    throw;
  }
  if (!built) {
    give_up_grid_rebuild3d(intfc, &saved);
    return NO;
  }
  interface_reconstructed(front->interf) = YES;
  debug_print("crx_intfc", "Left %s()\n", "rebuild_intfc_at_crossings3d");
  return YES;
}

// ---------------------------------------------------------------------------------------------
// Local repair: only boxes of cells around unphysical grid crossings are cut out and rebuilt, then sewn
// to the triangulation around them and smoothed. The node tables grow with the repair range.

namespace {

// Node triples of the unphysical nodes, three ints per node: the repair's table and the box grouping's
// own copy.
std::vector<int> repair_ips;
std::vector<int> grouped_ips;
// The tris whose grid crossings the repair's node components confirm or contradict, by edge.
std::unordered_set<TRI*> confirmed_tris, contradicted_tris;

int (*ips_rows(std::vector<int>& table))[3] {
  return reinterpret_cast<int(*)[3]>(table.data());
}

void ensure_ips_room(std::vector<int>& table, int n) {
  if ((int)table.size() < 3 * n) table.resize(3 * (size_t)n);
}

int box_index = 0;

const SMOOTH_LIMITS kRepairSmoothLimits = {0.1, 0.6, 0.806225774829855};
// Three points per triangle must fit the smoothing records.
constexpr int kMaxSmoothTris = 1667;
constexpr int kMaxBoxExtent = 8;
constexpr int kMaxMergedExtent = 10;

bool face_neighbours(const int* a, const int* b) {
  int equal = 0, apart = 0;
  for (int d = 0; d < 3; ++d) {
    if (a[d] == b[d])
      ++equal;
    else if (std::abs(a[d] - b[d]) == 1)
      ++apart;
  }
  return equal == 2 && apart == 1;
}

CELL_BOX* new_cell_box(CELL_BOX* prev) {
  CELL_BOX* box = (CELL_BOX*)store(sizeof(CELL_BOX));
  std::memset((void*)box, 0, sizeof(CELL_BOX));
  box->prev = prev;
  if (prev != NULL) prev->next = box;
  return box;
}

// YES when some corner of a (each coordinate its bmin or bmax) lies in b, all bounds inclusive.
bool corner_in_box(const CELL_BOX* a, const CELL_BOX* b) {
  for (int corner = 0; corner < 8; ++corner) {
    bool inside = true;
    for (int d = 0; d < 3 && inside; ++d) {
      const int x = (corner >> d & 1) ? a->bmax[d] : a->bmin[d];
      inside = b->bmin[d] <= x && x <= b->bmax[d];
    }
    if (inside) return true;
  }
  return false;
}

void set_box_range(CELL_BOX* box, const int* smin, const int* smax, RECT_GRID* grid) {
  for (int d = 0; d < 3; ++d) {
    box->smin[d] = smin[d];
    box->smax[d] = smax[d];
  }
  box->grid = grid;
}

// Clamps the box, widened by `widen` nodes on every side, into its repair range.
void clamp_cell_box(CELL_BOX* box, int widen) {
  for (int d = 0; d < 3; ++d) {
    box->bmin[d] = std::clamp(box->bmin[d] - widen, box->smin[d], box->smax[d]);
    box->bmax[d] = std::clamp(box->bmax[d] + widen, box->smin[d], box->smax[d]);
  }
}

// The second list of boxes: those of the unphysical nodes widened by one node, followed by copies of
// the rebuild boxes; the crossings in each are cleaned of unphysical ones.
void rm_bad_crxs_in_box(int (*ips)[3], int nip, CELL_BOX* rebuild, int* smin, int* smax, int* gmax,
                        INTERFACE* intfc) {
  CELL_BOX* boxes = NULL;
  make_boxes_from_ips(ips, nip, &boxes);
  CELL_BOX* last = NULL;
  for (CELL_BOX* box = boxes; box != NULL; box = box->next) {
    set_box_range(box, smin, smax, &topological_grid(intfc));
    clamp_cell_box(box, 1);
    last = box;
  }
  for (CELL_BOX* r = rebuild; r != NULL; r = r->next) {
    CELL_BOX* copy = new_cell_box(last);
    for (int d = 0; d < 3; ++d) {
      copy->bmin[d] = r->bmin[d];
      copy->bmax[d] = r->bmax[d];
    }
    set_box_range(copy, r->smin, r->smax, r->grid);
    if (boxes == NULL) boxes = copy;
    last = copy;
  }
  // A box grown too wide stops the merge; the list is used as far as it got.
  (void)merge_adjacent_boxes(boxes);
  for (CELL_BOX* box = boxes; box != NULL; box = box->next) {
    remove_unphysical_crxings(box->bmin, box->bmax, gmax, intfc, 0);
    (void)check_and_repair_crx(intfc, box->bmin, box->bmax);
  }
}

// The debugging plot of one box under "box_intfc"; NULL when that key is off.
std::string box_plot_name() {
  return std::string("lgb_debug_") + right_flush(pp_mynode(), 4) + "_" + std::to_string(box_index) + ".plt";
}

FILE* open_box_plot() {
  if (!debugging("box_intfc")) return NULL;
  const std::string name = box_plot_name();
  printf("\n Enter grid_based_box_untangle, file name: %s\n", name.c_str());
  return fopen(name.c_str(), "w");
}

// The triangles added to the surfaces after each surface's noted last triangle, surface by surface.
std::vector<TRI*> tris_after(INTERFACE* intfc, const std::vector<TRI*>& last) {
  std::vector<TRI*> added;
  size_t k = 0;
  for (SURFACE** s = intfc->surfaces; s && *s; ++s, ++k) {
    TRI* t = (k < last.size()) ? last[k]->next : first_tri(*s);
    for (; !at_end_of_tri_list(t, *s); t = t->next) added.push_back(t);
  }
  return added;
}

}  // namespace

void make_boxes_from_ips(int (*ips)[3], int nip, CELL_BOX** boxes) {
  *boxes = NULL;
  if (nip <= 0) return;
  ensure_ips_room(grouped_ips, nip);
  int(*tab)[3] = ips_rows(grouped_ips);
  for (int i = 0; i < nip; ++i)
    for (int d = 0; d < 3; ++d) tab[i][d] = ips[i][d];
  CELL_BOX* last = NULL;
  for (int c = 0; c < nip;) {
    CELL_BOX* box = new_cell_box(last);
    if (*boxes == NULL) *boxes = box;
    last = box;
    int count = 1;
    // Every addition restarts the scan after the group, so the group ends face-connected and closed.
    for (int j = c + count; j < nip; ++j) {
      bool joins = false;
      for (int m = c; m < c + count && !joins; ++m) joins = face_neighbours(tab[j], tab[m]);
      if (!joins) continue;
      if (j != c + count)
        for (int d = 0; d < 3; ++d) std::swap(tab[j][d], tab[c + count][d]);
      ++count;
      j = c + count - 1;
    }
    for (int d = 0; d < 3; ++d) {
      box->bmin[d] = box->bmax[d] = tab[c][d];
      for (int m = c + 1; m < c + count; ++m) {
        box->bmin[d] = std::min(box->bmin[d], tab[m][d]);
        box->bmax[d] = std::max(box->bmax[d], tab[m][d]);
      }
    }
    c += count;
  }
}

int merge_adjacent_boxes(CELL_BOX* boxes) {
  if (boxes == NULL) return YES;
  CELL_BOX* s = boxes;
  while (s != NULL) {
    int extent = 0;
    for (int d = 0; d < 3; ++d) extent = std::max(extent, s->bmax[d] - s->bmin[d]);
    if (extent > kMaxMergedExtent) {
      printf("WARNING merge_adjacent_boxesbox is too large when merging.\n");
      return NO;
    }
    if (s->next == NULL) return YES;
    CELL_BOX* c = s->next;
    while (c != NULL && !corner_in_box(s, c) && !corner_in_box(c, s)) c = c->next;
    if (c == NULL) {
      s = s->next;
      continue;
    }
    for (int d = 0; d < 3; ++d) {
      s->bmin[d] = std::min(s->bmin[d], c->bmin[d]);
      s->bmax[d] = std::max(s->bmax[d], c->bmax[d]);
    }
    c->prev->next = c->next;
    if (c->next != NULL) c->next->prev = c->prev;
    s = boxes;
  }
  return YES;
}

namespace {

// Gives every box its range on the grid, clamped into the repair range.
void fit_boxes_to_range(CELL_BOX* boxes, int* smin, int* smax, RECT_GRID* gr) {
  for (CELL_BOX* box = boxes; box != NULL; box = box->next) {
    set_box_range(box, smin, smax, gr);
    clamp_cell_box(box, 0);
  }
}

// Where the local repair under way keeps its interface as it was before its first box is cut, so
// that a repair that gives up can give it back; NULL outside a repair. Only a repair's frame sets it,
// for as long as the frame lives.
INTERFACE** restore_point = NULL;

// Whether a tri of intfc reaches into the computational domain.
bool surface_in_domain(INTERFACE* intfc) {
  RECT_GRID* gr = computational_grid(intfc);
  double* domain[2] = {gr->L, gr->U};
  double lo[3], hi[3];
  double* tri_box[2] = {lo, hi};
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
      tri_bound_block(tri_box, t);
      if (blocks_sect(tri_box, domain)) return true;
    }
  return false;
}

// Removes the crossings inside the boxes and rebuilds the interface in each box. Inside a local repair
// no box is cut before the interface is kept: a copy that fails makes the repair give up. A rebuild
// that leaves no surface in the domain where there was one ends the run; inside a local repair the
// repair gives up instead.
void rebuild_repair_boxes(int (*ips)[3], int nip, CELL_BOX* boxes, int* smin, int* smax, int* gmax,
                          INTERFACE* intfc) {
  rm_bad_crxs_in_box(ips, nip, boxes, smin, smax, gmax, intfc);
  for (CELL_BOX* box = boxes; box != NULL; box = box->next)
    (void)drop_cell_pockets(intfc, box->bmin, box->bmax);
  if (restore_point != NULL && *restore_point == NULL && boxes != NULL) {
    *restore_point = copy_interface(intfc);
    if (*restore_point == NULL) {
      screen("WARNING in rebuild_repair_boxes(), unable to copy the interface before the boxes are cut\n");
      clean_up(ERROR);
    }
  }
  set_current_interface(intfc);
  const bool had_surface = surface_in_domain(intfc);
  SURFACE_PIECES before = surface_pieces_of(intfc);
  before.confirmed.swap(confirmed_tris);
  before.contradicted.swap(contradicted_tris);
  for (CELL_BOX* box = boxes; box != NULL; box = box->next)
    (void)join_surfaces_meeting_in_box(intfc, box->bmin, box->bmax);
  box_index = 0;
  for (CELL_BOX* box = boxes; box != NULL; box = box->next) {
    grid_based_box_untangle(box);
    ++box_index;
  }
  (void)delete_stray_pieces(intfc, boxes, before);
  if (had_surface && !surface_in_domain(intfc)) {
    screen("ERROR in rebuild_repair_boxes(), the repair in boxes leaves no surface in the domain\n");
    clean_up(ERROR);
  }
}

// The pieces of the surfaces, tris joined across their sides, with their bounds; a piece is closed
// when no side is on a curve or without a neighbour and it lies within the computational domain (the
// exchange fills the buffer zones anew).
struct SurfacePiece {
  SURFACE* s;
  std::vector<TRI*> tris;
  bool closed = true;
  bool copy = false;  // wholly beyond the computational domain: a copy that the exchange makes anew
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
};

std::vector<SurfacePiece> surface_pieces(INTERFACE* intfc, std::unordered_map<TRI*, int>* piece_of) {
  std::vector<SurfacePiece> pieces;
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
      if (piece_of->count(t) != 0) continue;
      SurfacePiece p{*s, {t}};
      (*piece_of)[t] = (int)pieces.size();
      for (size_t i = 0; i < p.tris.size(); ++i)
        for (int k = 0; k < 3; ++k) {
          for (int d = 0; d < 3; ++d) {
            p.lo[d] = std::min(p.lo[d], Coords(Point_of_tri(p.tris[i])[k])[d]);
            p.hi[d] = std::max(p.hi[d], Coords(Point_of_tri(p.tris[i])[k])[d]);
          }
          TRI* n = is_side_bdry(p.tris[i], k) ? NULL : Tri_on_side(p.tris[i], k);
          if (n == NULL)
            p.closed = false;
          else if (piece_of->emplace(n, (int)pieces.size()).second)
            p.tris.push_back(n);
        }
      pieces.push_back(std::move(p));
    }
  const RECT_GRID* gr = computational_grid(intfc);
  for (SurfacePiece& p : pieces)
    for (int d = 0; d < 3; ++d) {
      p.closed = p.closed && p.lo[d] >= gr->L[d] && p.hi[d] <= gr->U[d];
      p.copy = p.copy || p.hi[d] < gr->L[d] || p.lo[d] > gr->U[d];
    }
  return pieces;
}

// The volume a closed piece encloses, signed by its tris' normals (positive when they point
// outwards).
double enclosed_volume(const SurfacePiece& p) {
  const double* o = Coords(Point_of_tri(p.tris[0])[0]);
  double six_volume = 0.0;
  for (TRI* t : p.tris) {
    double v[3][3], c[3];
    for (int k = 0; k < 3; ++k) sub3(Coords(Point_of_tri(t)[k]), o, v[k]);
    cross3(v[1], v[2], c);
    six_volume += dot3(v[0], c);
  }
  return six_volume / 6;
}

// The solid angle that tri t subtends at x, signed by the tri's orientation.
double solid_angle(const double* x, TRI* t) {
  double a[3], b[3], c[3], bc[3];
  sub3(Coords(Point_of_tri(t)[0]), x, a);
  sub3(Coords(Point_of_tri(t)[1]), x, b);
  sub3(Coords(Point_of_tri(t)[2]), x, c);
  cross3(b, c, bc);
  const double la = std::sqrt(dot3(a, a)), lb = std::sqrt(dot3(b, b)), lc = std::sqrt(dot3(c, c));
  return 2 * std::atan2(dot3(a, bc), la * lb * lc + dot3(a, b) * lc + dot3(a, c) * lb + dot3(b, c) * la);
}

// Whether the grid carries the closed piece: it encloses a node of `gr` (its tris wind about the
// node), and, when it was torn off a larger piece, nodes on both sides of a cell along every axis, as
// a grid rebuild keeps a pocket within a cell only on a closed piece of its own. The nodes nearest the
// middle of the piece's bounds are tried first.
bool carried_by_grid(const SurfacePiece& p, const RECT_GRID* gr, bool torn) {
  std::vector<std::array<int, 3>> nodes;
  int lo[3], hi[3];
  for (int d = 0; d < 3; ++d) {
    lo[d] = (int)std::ceil((p.lo[d] - gr->L[d]) / gr->h[d]);
    hi[d] = (int)std::floor((p.hi[d] - gr->L[d]) / gr->h[d]);
  }
  for (int k = lo[2]; k <= hi[2]; ++k)
    for (int j = lo[1]; j <= hi[1]; ++j)
      for (int i = lo[0]; i <= hi[0]; ++i) nodes.push_back({i, j, k});
  const auto off_middle = [&](const std::array<int, 3>& n) {
    int d2 = 0;
    for (int d = 0; d < 3; ++d) d2 += (2 * n[d] - lo[d] - hi[d]) * (2 * n[d] - lo[d] - hi[d]);
    return d2;
  };
  std::stable_sort(nodes.begin(), nodes.end(), [&](const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return off_middle(a) < off_middle(b);
  });
  const std::array<int, 3>* first = NULL;
  bool across[3] = {false, false, false};
  for (const std::array<int, 3>& n : nodes) {
    double x[3], angle = 0.0;
    for (int d = 0; d < 3; ++d) x[d] = gr->L[d] + n[d] * gr->h[d];
    for (TRI* t : p.tris) angle += solid_angle(x, t);
    if (std::fabs(angle) < TWO_PI) continue;  // a winding number of 0, not of 1
    if (!torn) return true;
    if (first == NULL) first = &n;
    for (int d = 0; d < 3; ++d) across[d] = across[d] || n[d] != (*first)[d];
    if (across[0] && across[1] && across[2]) return true;
  }
  return false;
}

// Whether a tri of the piece meets a box of the list widened by a cell; its bounds may reach a box
// that none of its tris comes near.
bool near_boxes(const SurfacePiece& p, CELL_BOX* boxes) {
  for (CELL_BOX* b = boxes; b != NULL; b = b->next) {
    int lo[3], hi[3];
    bool meets = true;
    for (int d = 0; d < 3; ++d) {
      lo[d] = b->bmin[d] - 1;
      hi[d] = b->bmax[d] + 1;
      meets = meets && p.hi[d] >= b->grid->L[d] + lo[d] * b->grid->h[d] &&
              p.lo[d] <= b->grid->L[d] + hi[d] * b->grid->h[d];
    }
    if (!meets) continue;
    for (TRI* t : p.tris)
      if (tri_in_grid_block(t, lo, hi, b->grid)) return true;
  }
  return false;
}

bool bounds_hold(const SurfacePiece& outer, const SurfacePiece& inner) {
  for (int d = 0; d < 3; ++d)
    if (inner.lo[d] < outer.lo[d] || inner.hi[d] > outer.hi[d]) return false;
  return true;
}

}  // namespace

SURFACE_PIECES surface_pieces_of(INTERFACE* intfc) {
  SURFACE_PIECES found;
  for (const SurfacePiece& p : surface_pieces(intfc, &found.piece_of)) {
    found.tris.push_back((int)p.tris.size());
    found.closed.push_back(p.closed);
  }
  return found;
}

namespace {

// What a repair did to each piece of the surfaces, by the pieces it found before it cut its first
// box: a piece it left as it found it (a closed piece then, with the same tris), and a piece it tore
// off a larger one (some of its tris come from a piece that was not closed, or that is now more than
// one piece). A piece the repair made of new tris only is neither.
struct PieceHistory {
  std::vector<bool> untouched, torn;
};

PieceHistory piece_history(const std::vector<SurfacePiece>& pieces, const SURFACE_PIECES& before) {
  std::vector<std::vector<int>> from(pieces.size());  // the pieces before that each one's tris come from
  std::vector<int> heirs(before.tris.size(), 0);      // the pieces now that tris of each one are in
  std::vector<bool> fresh(pieces.size(), false);      // holds a tri made by the repair
  for (size_t i = 0; i < pieces.size(); ++i) {
    for (TRI* t : pieces[i].tris) {
      const auto b = before.piece_of.find(t);
      if (b == before.piece_of.end())
        fresh[i] = true;
      else if (std::find(from[i].begin(), from[i].end(), b->second) == from[i].end())
        from[i].push_back(b->second);
    }
    for (int b : from[i]) ++heirs[b];
  }
  PieceHistory h;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const bool one = from[i].size() == 1;
    h.untouched.push_back(!fresh[i] && one && before.closed[from[i][0]] &&
                          before.tris[from[i][0]] == (int)pieces[i].tris.size());
    h.torn.push_back(std::any_of(from[i].begin(), from[i].end(),
                                 [&](int b) { return heirs[b] > 1 || !before.closed[b]; }));
  }
  return h;
}

}  // namespace

int delete_stray_pieces(INTERFACE* intfc, CELL_BOX* boxes, const SURFACE_PIECES& before) {
  if (boxes == NULL) return 0;
  std::unordered_map<TRI*, int> piece_of;
  std::vector<SurfacePiece> pieces = surface_pieces(intfc, &piece_of);
  const PieceHistory history = piece_history(pieces, before);
  std::vector<bool> settled(pieces.size(), true), gone(pieces.size(), false);
  int deleted = 0;
  auto remove_piece = [&](size_t i) {
    for (TRI* t : pieces[i].tris) remove_tri_from_surface(t, pieces[i].s, NO);
    if (no_tris_on_surface(pieces[i].s)) (void)delete_surface(pieces[i].s);
    settled[i] = false;
    gone[i] = true;
    ++deleted;
  };
  // A piece that the repair tore off or made whose tris the node components contradict at some
  // crossing and confirm at none separates nodes of one component (the far half of a bubble that
  // crossed a ball, which no box reaches): it goes first, and neither holds nor vouches. So does such a
  // piece that is not closed within the domain: across a periodic side it is one with its image in the
  // buffer zone, which goes too, and open it is a part of one.
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (history.untouched[i]) continue;
    bool contradicted = false, confirmed = false;
    for (TRI* t : pieces[i].tris) {
      contradicted = contradicted || before.contradicted.count(t) > 0;
      confirmed = confirmed || before.confirmed.count(t) > 0;
    }
    if (contradicted && !confirmed) remove_piece(i);
  }
  // The pieces to judge: closed, near a box by their own tris, holding no other's bounds (the space
  // around a piece that holds others is not the space that those see). The others are settled.
  std::vector<size_t> order;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (gone[i]) continue;
    bool holds = false;
    for (size_t j = 0; j < pieces.size() && !holds; ++j)
      holds = j != i && !gone[j] && bounds_hold(pieces[i], pieces[j]);
    if (!pieces[i].closed || holds || !near_boxes(pieces[i], boxes)) continue;
    settled[i] = false;
    order.push_back(i);
  }
  // A piece is judged against the settled pieces only: a piece still to be judged, stray or not,
  // never vouches for another nor condemns it. The larger pieces are judged first, so that a piece
  // judged and kept settles the space about the smaller ones.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return pieces[a].tris.size() > pieces[b].tris.size(); });
  const auto counts = [&](TRI* t) { return settled[piece_of.at(t)] && !pieces[piece_of.at(t)].copy; };
  for (size_t i : order) {
    SurfacePiece& p = pieces[i];
    size_t others = 0, witnesses = 0;
    for (size_t j = 0; j < pieces.size(); ++j) {
      others += j != i && !gone[j];
      witnesses += settled[j] && !pieces[j].copy;
    }
    // Alone, a piece has nothing to be judged against; with no settled piece, only by the grid. A
    // piece the repair left as it found it is the grid's whatever its size.
    bool kept = others == 0;
    if (!kept) {
      // Its normals point into the positive component: outwards when the volume they enclose is
      // positive.
      const double volume = enclosed_volume(p);
      const COMPONENT outer = volume > 0 ? positive_component(p.s->hs) : negative_component(p.s->hs);
      double x[3];
      centroid_of_tri(x, p.tris[0]);
      kept = (history.untouched[i] || carried_by_grid(p, boxes->grid, history.torn[i])) &&
             (witnesses == 0 || long_component3d_among(x, intfc, counts) == outer);
    }
    if (kept)
      settled[i] = true;
    else
      remove_piece(i);
  }
  return deleted;
}

CELL_BOX* set_reconstruction_boxes(int (*ips)[3], int nip, int* smin, int* smax, INTERFACE* intfc) {
  CELL_BOX* boxes = NULL;
  make_boxes_from_ips(ips, nip, &boxes);
  for (CELL_BOX* box = boxes; box != NULL; box = box->next)
    for (int d = 0; d < 3; ++d)
      if (box->bmax[d] - box->bmin[d] >= kMaxBoxExtent) {
        printf("ERROR set_reconstruction_boxes, too many bad ips\n");
        clean_up(ERROR);
      }
  if (boxes != NULL && rect_boxes_from_tangled_tris(boxes, intfc) == 0) printf("#no tangled tris in box.\n");
  fit_boxes_to_range(boxes, smin, smax, &topological_grid(intfc));
  if (!merge_adjacent_boxes(boxes)) {
    screen("track_comp_and_repair3d() failed!\n");
    clean_up(ERROR);
  }
  return boxes;
}

namespace {

// Sorts the tris of the range's crossings by whether the node components call their edges physical,
// seen from both ends.
void record_crossed_tris(int* smin, int* smax, INTERFACE* intfc) {
  using namespace gb3d;
  confirmed_tris.clear();
  contradicted_tris.clear();
  for_box_nodes(smin, smax, [&](int* ip) {
    for (int d = 0; d < 3; ++d) {
      if (ip[d] == smax[d]) continue;
      const int e = edge_index(intfc, ip, kPositive[d]);
      if (n_crossings(intfc, e) == 0) continue;
      int next[3];
      step(ip, d, 1, next);
      const bool physical = physical_edge(ip, kPositive[d], intfc, smin, smax) == YES &&
                            physical_edge(next, kNegative[d], intfc, smin, smax) == YES;
      std::unordered_set<TRI*>& tris = physical ? confirmed_tris : contradicted_tris;
      for (int m = 0; m < n_crossings(intfc, e); ++m)
        if (crossing(intfc, e, m)->tri != NULL) tris.insert(crossing(intfc, e, m)->tri);
    }
  });
}

// The node components of the range from its crossings; the unphysical nodes go into the repair's
// table, and their number is returned. The tris crossed are sorted as their edges are.
int record_repair_ips(int* smin, int* smax, int* gmax, INTERFACE* intfc) {
  int nodes = 1;
  for (int d = 0; d < 3; ++d) nodes *= smax[d] - smin[d] + 1;
  ensure_ips_room(repair_ips, nodes);
  fill_physical_comps(smin, smax, gmax, intfc);
  fill_comp_with_component3d(smin, smax, gmax, intfc);
  spread_comp_over_clear_edges(smin, smax, intfc);
  (void)settle_comps_by_winding(smin, smax, intfc);
  record_crossed_tris(smin, smax, intfc);
  return record_unphysical_ips(smin, smax, intfc, ips_rows(repair_ips), nodes);
}

}  // namespace

int track_comp_and_repair3d(int* smin, int* smax, int* gmax, INTERFACE* intfc) {
  const int nip = record_repair_ips(smin, smax, gmax, intfc);
  if (nip == 0) return 0;
  int(*ips)[3] = ips_rows(repair_ips);

  CELL_BOX* boxes = set_reconstruction_boxes(ips, nip, smin, smax, intfc);
  rebuild_repair_boxes(ips, nip, boxes, smin, smax, gmax, intfc);
  if (debugging("box_intfc") && consistent_interface(intfc))
    printf("After untangle, interface is consistent!\n");
  return nip;
}

void grid_based_box_untangle(CELL_BOX* box) {
  debug_print("crx_intfc", "Entered %s()\n", "grid_based_box_untangle");
  INTERFACE* intfc = current_interface();
  RECT_GRID* gr = box->grid;
  int rmin[3], rmax[3];
  for (int d = 0; d < 3; ++d) {
    rmin[d] = std::max(box->bmin[d] - 1, 0);
    rmax[d] = std::min(box->bmax[d] + 1, gr->gmax[d]);
  }
  const int n = count_tris_in_top_box(rmin, rmax, intfc);
  if (n == 0) {
    debug_print("crx_intfc", "Left %s()\n", "grid_based_box_untangle");
    return;
  }
  std::vector<TRI*> test_tris((size_t)n), ref_tris((size_t)n), out_tris(3 * (size_t)n);
  const int nt = tris_set_in_top_box(test_tris.data(), n, rmin, rmax, intfc);

  FILE* plot = open_box_plot();
  if (plot != NULL) {
    tecplot_show_box_tri("test_tris", box, test_tris.data(), nt, plot);
    std::vector<TRI*> cut((size_t)nt);
    (void)tris_intersection(cut.data(), test_tris.data(), nt);
  }

  int nref = 0;
  for (int i = 0; i < nt; ++i) {
    TRI* t = test_tris[i];
    if (skip_bdry_tri(t) || !tri_in_grid_block(t, box->bmin, box->bmax, gr) ||
        tri_recorded(t, ref_tris.data(), nref))
      continue;
    ref_tris[nref++] = t;
  }
  int nout = bound_tris_set(out_tris.data(), ref_tris.data(), nref);
  for (int i = 0; i < nref; ++i) remove_tri_from_surface(ref_tris[i], ref_tris[i]->surf, NO);
  if (plot != NULL) tecplot_interface_in_box("removed_surf", plot, rmin, rmax, intfc);

  std::vector<TRI*> last;
  for (SURFACE** s = intfc->surfaces; s && *s; ++s) last.push_back(last_tri(*s));
  (void)reconstruct_intfc3d_in_box_lgb(intfc, box->bmin, box->bmax, NO, NULL);
  std::vector<TRI*> in_tris = tris_after(intfc, last);
  int nin = (int)in_tris.size();

  (void)sep_common_point_from_loop(out_tris.data(), nout, ref_tris.data(), &nref, intfc);

  // Room for every set the sealing, linking and separation below put together.
  const size_t link_room = 6 * (size_t)n;
  std::vector<TRI*> new_tris(link_room + 4 * (size_t)(nin + nout) + 16);
  std::vector<TRI*> deg_tris(3 * (size_t)(nin + nout) + 16);
  if (debugging("comm_pt_inout")) {
    int k = merge_tris_set(new_tris.data(), 0, out_tris.data(), nout);
    k = merge_tris_set(new_tris.data(), k, in_tris.data(), nin);
    printf("#check in and out common point.\n");
    if (!check_valid_tris(new_tris.data(), k, intfc)) {
      printf("ERROR grid_based_box_untangle in_tris and out_tris share points.\n");
      tecplot_tris("in_tris", in_tris.data(), nin);
      tecplot_tris("out_tris", out_tris.data(), nout);
      clean_up(ERROR);
    }
  }

  int ndeg = 0;
  nin = seal_all_loops_wo_constraint(deg_tris.data(), &ndeg, in_tris.data(), nin, 1, 1);
  nout = seal_all_loops_wo_constraint(deg_tris.data(), &ndeg, out_tris.data(), nout, 1, 1);

  int k = linking_tris_with_pairs(new_tris.data(), (int)link_room, out_tris.data(), nout, in_tris.data(), nin,
                                  ref_tris.data(), nref);
  k = merge_tris_set(new_tris.data(), k, in_tris.data(), nin);
  k = merge_tris_set(new_tris.data(), k, out_tris.data(), nout);

  TRI** sep_tris = NULL;
  int m = sep_common_edge_from_tris(&sep_tris, new_tris.data(), k, intfc);
  const size_t seal_room = 4 * (size_t)m + (size_t)ndeg + 16;
  if (new_tris.size() < seal_room) new_tris.resize(seal_room);
  int nd = 0;
  m = seal_all_loops_wo_constraint(new_tris.data(), &nd, sep_tris, m, 1, 0);
  nd = merge_tris_set(new_tris.data(), nd, sep_tris, m);
  (void)merge_tris_set(new_tris.data(), nd, deg_tris.data(), ndeg);

  if (nin > 0) smooth_tris(in_tris.data(), nin);

  if (plot != NULL) {
    tecplot_interface_in_box("recon tris", plot, rmin, rmax, intfc);
    (void)close_written_file(plot, box_plot_name().c_str(), "WARNING in grid_based_box_untangle(), ");
  }
  debug_print("crx_intfc", "Left %s()\n", "grid_based_box_untangle");
}

void smooth_tris(TRI** tris, int nt) {
  if (nt >= kMaxSmoothTris) {
    printf("ERROR smooth_tris, too many points  %d.\n", nt);
    clean_up(ERROR);
  }
  if (nt <= 0) return;
  for (int i = 0; i < nt; ++i)
    for (int k = 0; k < 3; ++k) Point_of_tri(tris[i])[k]->sorted = -1;
  SURFACE* s = tris[0]->surf;
  std::vector<SMOOTH_POINT> recs(3 * (size_t)nt);
  int n = 0;
  for (int i = 0; i < nt; ++i)
    for (int k = 0; k < 3; ++k) {
      POINT* p = Point_of_tri(tris[i])[k];
      if (Boundary_point(p) || p->sorted != -1) continue;
      p->sorted = 1;
      if (compute_average_point(&recs[n], p, tris[i], s)) ++n;
    }
  // Every average was taken before any point moves.
  for (int i = 0; i < n; ++i) compute_point_smooth(&recs[i], &kRepairSmoothLimits, s->interface);
}

namespace {

// A local repair's working frame: the front's interface on the expanded dual grid, with the crossings
// of the whole grid inserted; the repair range is the whole grid. The frame holds the restore point
// while it lives and ends the repair on every way out, also when an exception other than a clean-up
// exit passes: a repair that did not succeed leaves the front its interface as it was before the
// first box was cut, and the working interface goes with its crossing tables.
class LocalRepair {
 public:
  LocalRepair(Front* front, const char* name)
      : intfc(front->interf), front_(front), name_(name), outer_(restore_point) {
    restore_point = &kept_;
  }
  ~LocalRepair() {
    if (!ended_) (void)end(NO);
  }
  LocalRepair(const LocalRepair&) = delete;
  LocalRepair& operator=(const LocalRepair&) = delete;

  void begin();
  int end(int ok);

  INTERFACE* intfc;
  int smin[3] = {0, 0, 0}, smax[3], gmax[3];

 private:
  // Frees the kept interface and makes the front's interface current: the last of every way out.
  void leave();

  Front* front_;
  const char* name_;
  INTERFACE** outer_;
  INTERFACE* kept_ = NULL;  // the interface before its first box was cut
  GRID_REBUILD_SAVE saved_;
  RECT_GRID dual_;
  bool begun_ = false, ended_ = false;
};

void LocalRepair::begin() {
  begun_ = true;
  start_grid_rebuild3d(front_, name_, &saved_, &dual_);
  for (int d = 0; d < 3; ++d) smax[d] = gmax[d] = table_of_intfc(intfc)->rect_grid.gmax[d];
  insert_rebuild_crossings3d(intfc, "insert_grid_intfc_crossings");
}

int LocalRepair::end(int ok) {
  ended_ = true;
  restore_point = outer_;
  if (begun_) {
    if (!ok && kept_ != NULL) {
      free_crx_storage(intfc);
      (void)delete_interface(intfc);
      front_->interf = intfc = kept_;
      kept_ = NULL;
    }
    interpolate_intfc_states(intfc) = saved_.interpolate;
    reset_intfc_num_points(intfc);
    // A repair whose result cannot be copied fails; the front keeps the working interface, also when
    // a clean-up exit unwinds from the copy to a caller's scope.
    try {
      if (!finish_grid_rebuild3d(front_, &saved_)) ok = NO;
    } catch (...) {
      leave();
      throw;
    }
  }
  leave();
  return ok;
}

void LocalRepair::leave() {
  if (kept_ != NULL) (void)delete_interface(kept_);
  kept_ = NULL;
  set_current_interface(front_->interf);
  debug_print("crx_intfc", "Left %s()\n", name_);
}

void unset_node_components(LocalRepair* r) {
  const int nodes = (r->gmax[0] + 1) * (r->gmax[1] + 1) * (r->gmax[2] + 1);
  for (int i = 0; i < nodes; ++i) table_of_intfc(r->intfc)->components[i] = -1;
}

// Runs `work` on the front's interface in a local repair's frame and ends the repair. A repair that
// gives up, answering NO or through a clean-up exit inside it, leaves the front its interface as it
// was before the first box was cut (its tris untouched before that) and answers NO.
template <class Work>
int run_local_repair(Front* front, const char* name, Work work) {
  LocalRepair r(front, name);
  int ok = NO;
  try {
    CleanUpUnwinding unwinding;
    r.begin();
    ok = work(&r);
  } catch (const CleanUpUnwound&) {
    ok = NO;
  }
  return r.end(ok);
}

// The bounds of the triangles that cross another one, lower corner then upper corner.
std::vector<std::array<double, 6>> crossing_tri_bounds(CROSS* cross) {
  std::vector<std::array<double, 6>> bounds;
  for (CROSS* c = cross; c != NULL; c = c->next)
    for (C_BOND* cb = c->c_curve->first; cb != NULL; cb = cb->next)
      for (const C_SURF& side : cb->s) {
        std::array<double, 6> b = {HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (int k = 0; k < 3; ++k)
          for (int d = 0; d < 3; ++d) {
            const double x = Coords(Point_of_tri(side.t)[k])[d];
            b[d] = std::min(b[d], x);
            b[3 + d] = std::max(b[3 + d], x);
          }
        bounds.push_back(b);
      }
  return bounds;
}

// The boxes of the unphysical nodes, then one box of cells around each bound, all clamped into the
// range.
CELL_BOX* boxes_around(int (*ips)[3], int nip, const std::vector<std::array<double, 6>>& bounds,
                       LocalRepair* r) {
  RECT_GRID* gr = &table_of_intfc(r->intfc)->rect_grid;
  CELL_BOX* boxes = NULL;
  make_boxes_from_ips(ips, nip, &boxes);
  CELL_BOX* last = boxes;
  while (last != NULL && last->next != NULL) last = last->next;
  for (const std::array<double, 6>& b : bounds) {
    last = new_cell_box(last);
    if (boxes == NULL) boxes = last;
    for (int d = 0; d < 3; ++d) {
      last->bmin[d] = (int)std::floor((b[d] - gr->L[d]) / gr->h[d]);
      last->bmax[d] = (int)std::floor((b[3 + d] - gr->L[d]) / gr->h[d]) + 1;
    }
  }
  fit_boxes_to_range(boxes, r->smin, r->smax, gr);
  return boxes;
}

}  // namespace

int repair_intfc_at_tangles3d(Front* front) {
  set_current_interface(front->interf);
  CROSS* cross = NULL;
  if (!intersections(front->interf, &cross, YES)) return NO;
  const std::vector<std::array<double, 6>> bounds = crossing_tri_bounds(cross);
  if (bounds.empty()) return YES;

  return run_local_repair(front, "repair_intfc_at_tangles3d", [&](LocalRepair* r) {
    unset_node_components(r);
    const int nip = record_repair_ips(r->smin, r->smax, r->gmax, r->intfc);
    int(*ips)[3] = ips_rows(repair_ips);
    // The boxes around the crossing tris are regrouped round the sets of tris that cross, as for the
    // unphysical nodes, but a box too wide to rebuild fails the repair instead of the run.
    CELL_BOX* boxes = boxes_around(ips, nip, bounds, r);
    (void)rect_boxes_from_tangled_tris(boxes, r->intfc);
    fit_boxes_to_range(boxes, r->smin, r->smax, &topological_grid(r->intfc));
    if (!merge_adjacent_boxes(boxes)) return NO;
    rebuild_repair_boxes(ips, nip, boxes, r->smin, r->smax, r->gmax, r->intfc);
    front->redis_flag = YES;
    return YES;
  });
}

int repair_intfc_at_crossings3d(Front* front) {
  return run_local_repair(front, "repair_intfc_at_crossings3d", [&](LocalRepair* r) {
    {
      TimedScope timed("repair_intfc3d_in_box");
      if (debugging("set_component")) printf("Entering repair_intfc3d_in_box()\n");
      unset_node_components(r);
      if (track_comp_and_repair3d(r->smin, r->smax, r->gmax, r->intfc) > 0) front->redis_flag = YES;
      if (debugging("set_component")) printf("Leaving repair_intfc3d_in_box()\n");
    }
    print_storage("After repair_intfc3d_in_box", "crx_store");
    return YES;
  });
}

// ---------------------------------------------------------------------------------------------
// Checks of loops, normals and edges of triangulated surfaces, for callers that want them.

namespace {

// The tables of the last null-side loop; every walk rewrites them.
constexpr int kNullLoopRoom = 1000;
constexpr int kMaxNullLoopSides = 300;
std::vector<TRI*> loop_tris;
std::vector<int> loop_sides;
std::vector<POINT*> loop_pts;
double loop_normal[3];

void null_loop_too_long(int count) {
  for (int i = 0; i < count; ++i) printf("%d %d %d\n", 2, i, i + 1);
  printf("%d %d %d\n", count, count, 0);
  clean_up(ERROR);
}

// Cuts out the part of the loop between two passes through one point.
void cut_pinch_points(int* count) {
  int& n = *count;
  if (n < 3) return;
  for (int i = 1; i < n - 1;) {
    int j = i + 1;
    while (j < n && loop_pts[j] != loop_pts[i]) ++j;
    if (j >= n) {
      ++i;
      continue;
    }
    const int cut = j - i;
    for (int k = j; k < n; ++k) {
      loop_tris[k - cut] = loop_tris[k];
      loop_sides[k - cut] = loop_sides[k];
      loop_pts[k - cut] = loop_pts[k];
    }
    loop_pts[n - cut] = loop_pts[n];
    n -= cut;
  }
}

// The unit area-weighted (Newell) normal of the closed polygon pts[0], ..., pts[n - 1].
void newell_normal(POINT** pts, int n, double* nor) {
  nor[0] = nor[1] = nor[2] = 0.0;
  for (int i = 0; i < n; ++i) {
    const double* a = Coords(pts[i]);
    const double* b = Coords(pts[(i + 1) % n]);
    nor[0] += (a[1] - b[1]) * (a[2] + b[2]);
    nor[1] += (a[2] - b[2]) * (a[0] + b[0]);
    nor[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  const double len = std::sqrt(nor[0] * nor[0] + nor[1] * nor[1] + nor[2] * nor[2]);
  if (len > 0.0)
    for (int d = 0; d < 3; ++d) nor[d] /= len;
}

}  // namespace

int check_normal_on_intfc(INTERFACE* intfc) {
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
      const double* n = Tri_normal(t);
      const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (std::isnan(len) || len == 0.0) {
        printf("ERROR check_normal_on_intfc,  bad normal appears.\n");
        print_tri(t, intfc);
        clean_up(ERROR);
      }
    }
  return YES;
}

int null_side_loop(TRI* tri, int side, int orient, TRI*** null_tris, int** null_sides, POINT*** pts, int* num,
                   double** normal) {
  debug_print("crx_intfc", "Entered %s()\n", "null_side_loop");
  if (loop_tris.empty()) {
    loop_tris.resize(kNullLoopRoom);
    loop_sides.resize(kNullLoopRoom);
    loop_pts.resize(kNullLoopRoom);
  }
  loop_normal[0] = loop_normal[1] = loop_normal[2] = 0.0;
  const bool forward = (orient == 1);
  const bool show = debugging("null_loop");
  int count = 0;
  TRI* current = tri;
  int cur_side = side;
  loop_pts[0] = Point_of_tri(tri)[forward ? side : (side + 1) % 3];
  for (;;) {
    loop_tris[count] = current;
    loop_sides[count] = cur_side;
    ++count;
    POINT* from = Point_of_tri(current)[forward ? cur_side : (cur_side + 1) % 3];
    POINT* point = Point_of_tri(current)[forward ? (cur_side + 1) % 3 : cur_side];
    if (show) printf("side:  %p %p\n", (void*)from, (void*)point);
    if (count > kMaxNullLoopSides) null_loop_too_long(count);
    loop_pts[count] = point;
    if (point == loop_pts[0]) break;
    TRI* next = NULL;
    const int next_side =
        forward ? next_null_sided_tri(current, point, &next) : prev_null_sided_tri(current, point, &next);
    if (forward && next_side == -1) {
      debug_print("crx_intfc", "Left %s()\n", "null_side_loop");
      return NO;
    }
    if (next == NULL) {
      printf("Cannot continue the loop\n");
      clean_up(ERROR);
    }
    if (next == tri && next_side == side) break;
    current = next;
    cur_side = next_side;
  }
  cut_pinch_points(&count);
  newell_normal(loop_pts.data(), count, loop_normal);
  if (orient == 2)
    for (double& c : loop_normal) c = -c;
  *null_tris = loop_tris.data();
  *null_sides = loop_sides.data();
  *pts = loop_pts.data();
  *num = count;
  *normal = loop_normal;
  debug_print("crx_intfc", "Left %s()\n", "null_side_loop");
  return YES;
}

int check_degenerated_loop(TRI** null_tris, int* null_sides, POINT** pts, int num) {
  (void)null_sides;
  if (num < 3) {
    printf("ERROR in check_degenerated_loops, num_tris = %d.\n", num);
    clean_up(ERROR);
  }
  if (num > 3) return NO;
  if (null_tris[0] == null_tris[1] && null_tris[1] == null_tris[2]) {
    remove_tri_from_surface(null_tris[0], null_tris[0]->surf, NO);
    return YES;
  }
  TRI* t = make_tri(pts[0], pts[2], pts[1], NULL, NULL, NULL, 0);
  for (int i = 0; i < 3; ++i) (void)link_neighbor_tris(t, null_tris[i]);
  insert_tri_at_tail_of_list(t, null_tris[0]->surf);
  return YES;
}

int check_extension_of_surface_global(SURFACE* surface) {
  printf("Entering check_extension_of_surface_global!\n");
  for (TRI* t = first_tri(surface); !at_end_of_tri_list(t, surface) && t != last_tri(surface); t = t->next)
    for (int i = 0; i < 3; ++i) {
      POINT* a = Point_of_tri(t)[i];
      POINT* b = Point_of_tri(t)[(i + 1) % 3];
      TRI* found[2] = {NULL, NULL};
      int nfound = 0;
      for (TRI* u = t->next; !at_end_of_tri_list(u, surface) && nfound < 2; u = u->next)
        for (int j = 0; j < 3; ++j) {
          POINT* c = Point_of_tri(u)[j];
          POINT* d = Point_of_tri(u)[(j + 1) % 3];
          if ((c == a && d == b) || (c == b && d == a)) {
            found[nfound++] = u;
            break;
          }
        }
      if (nfound == 2) {
        printf("Triple edge found\n");
        printf("Triangle 1:\n");
        print_tri(t, surface->interface);
        printf("Triangle 2:\n");
        print_tri(found[0], surface->interface);
        printf("Triangle 3:\n");
        print_tri(found[1], surface->interface);
        clean_up(ERROR);
      }
    }
  printf("Surface contains no triple edge and is topologically sound!\n");
  return YES;
}

void reset_repair3d_for_tests() {
  std::vector<int>().swap(repair_ips);
  std::vector<int>().swap(grouped_ips);
  std::unordered_set<TRI*>().swap(confirmed_tris);
  std::unordered_set<TRI*>().swap(contradicted_tris);
  box_index = 0;
  std::vector<TRI*>().swap(loop_tris);
  std::vector<int>().swap(loop_sides);
  std::vector<POINT*>().swap(loop_pts);
  loop_normal[0] = loop_normal[1] = loop_normal[2] = 0.0;
}
