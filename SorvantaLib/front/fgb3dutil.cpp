// Grid crossings of a triangulated interface and the components of the grid nodes read from them.
// Counting and insertion visit every grid edge once, in the block that owns it, against that block's
// tris; insertion keeps each edge's crossings in one contiguous run of the store, sorted from the
// edge's lower end. Node components then follow the crossings along the grid lines; nodes that the
// crossings contradict are unset, the contradicting crossings removed or repaired, and nodes that no
// crossing decides located geometrically; an unset node joined to a set one by an edge without
// crossings takes its component first, and where every surface lies between the same two components
// the nodes where surfaces crossed then take the component of the surfaces' winding number about them
// (fwinding3d.cpp).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fgb3dgrid.h"
#include "front.h"
#include "iblkc.h"

using namespace gb3d;

namespace {

const double kPi = 3.14159265358979;
const double kWindingLimit = 0.5 * kPi - 0.01;
// How far inside its edge a crossing at a grid node is put, in edge lengths.
const double kNodeCrxShift = 1e-4;

// One crossing of the edge being processed: the point of an interior crossing and the tri normal
// along the edge (counting only), the tri vertex of a vertex crossing, the tri side of a side
// crossing.
struct TMP_CRX {
  double crds[3];
  double nor;
  POINT* vertex;
  POINT* side_start;
  POINT* side_end;
};

// Scratch lists of counting and insertion: emptied before each edge, grown as needed.
std::vector<TMP_CRX>& count_scratch() {
  static std::vector<TMP_CRX> list;
  return list;
}

std::vector<TMP_CRX>& insert_scratch() {
  static std::vector<TMP_CRX> list;
  return list;
}

bool is_positive_dir(int dir) {
  return dir == EAST || dir == NORTH || dir == UPPER;
}

bool is_negative_dir(int dir) {
  return dir == WEST || dir == SOUTH || dir == LOWER;
}

// The axis of a grid direction, -1 for any other value.
int dir_axis(int dir) {
  switch (dir) {
    case EAST:
    case WEST:
      return 0;
    case NORTH:
    case SOUTH:
      return 1;
    case UPPER:
    case LOWER:
      return 2;
    default:
      return -1;
  }
}

// A grid edge owned by a block: its start node and its axis.
struct BlockEdge {
  int ip[3];
  int axis;
};

// The edges that block (i, j, k) owns: its three lowest edges and, on the grid's far faces, those of
// its far corners that no further block owns.
int block_edges(int i, int j, int k, const int* gmax, BlockEdge* out) {
  const bool fx = i == gmax[0] - 1, fy = j == gmax[1] - 1, fz = k == gmax[2] - 1;
  int n = 0;
  auto add = [&](int di, int dj, int dk, int axis) { out[n++] = BlockEdge{{i + di, j + dj, k + dk}, axis}; };
  add(0, 0, 0, 0);
  add(0, 0, 0, 1);
  add(0, 0, 0, 2);
  if (fx) {
    add(1, 0, 0, 1);
    add(1, 0, 0, 2);
  }
  if (fy) {
    add(0, 1, 0, 0);
    add(0, 1, 0, 2);
  }
  if (fz) {
    add(0, 0, 1, 0);
    add(0, 0, 1, 1);
  }
  if (fx && fy) add(1, 1, 0, 2);
  if (fx && fz) add(1, 0, 1, 1);
  if (fy && fz) add(0, 1, 1, 0);
  return n;
}

void node_position(const RECT_GRID* gr, const int* ip, double* x) {
  for (int d = 0; d < 3; ++d) x[d] = gr->L[d] + ip[d] * gr->h[d];
}

bool no_tris_on_grid(INTERFACE* intfc) {
  return intfc->surfaces == NULL || *intfc->surfaces == NULL ||
         is_outside_surfaces(intfc, &topological_grid(intfc)) || intfc->table->num_of_tris == NULL;
}

// Runs `edge(tris, surfaces, ntris, e, start, end, axis)` for every edge of every block with tris.
template <class EdgeFn>
void visit_block_edges(INTERFACE* intfc, EdgeFn edge) {
  INTERFACE_TABLE* T = intfc->table;
  const RECT_GRID* gr = &T->rect_grid;
  const int* gmax = gr->gmax;
  BlockEdge edges[12];
  for (int k = 0; k < gmax[2]; ++k)
    for (int j = 0; j < gmax[1]; ++j)
      for (int i = 0; i < gmax[0]; ++i) {
        int ntris = T->num_of_tris[k][j][i];
        if (ntris == 0) continue;
        int ne = block_edges(i, j, k, gmax, edges);
        for (int m = 0; m < ne; ++m) {
          const BlockEdge& be = edges[m];
          double start[3], end[3];
          node_position(gr, be.ip, start);
          int next[3] = {be.ip[0], be.ip[1], be.ip[2]};
          ++next[be.axis];
          node_position(gr, next, end);
          int e = seg_index3d(be.ip[0], be.ip[1], be.ip[2], kPositive[be.axis], gmax);
          edge(T->tris[k][j][i], T->surfaces[k][j][i], ntris, e, start, end, be.axis);
        }
      }
}

double normal_along(TRI* tri, int axis) {
  return Tri_normal(tri)[axis];
}

// The tri across side `ie` when that side is not a curve side.
TRI* neighbour_across(TRI* tri, int ie) {
  return is_side_bdry(tri, ie) ? NULL : Tri_on_side(tri, ie);
}

// A grid line that runs exactly along the surface (through a vertex, along a tri side or inside a tri
// parallel to it) is taken as moved off it by an infinitesimal step towards lower coordinates across
// the line, the step along the lower-numbered cross axis outweighing the other: as if every grid node
// lay just below its place on all three axes, where a crossing at a node already puts it along its
// own edge. Every decision that hangs on such a contact is taken for the moved line, so the crossings
// of all lines describe one partition of the nodes. Vectors across the line are taken in the cross
// axes, lower-numbered first.
struct CrossAxes {
  int f, s;       // the cross axes, lower-numbered first
  double orient;  // +1 when (f, s) is the line's (a, b) plane, -1 when it is (b, a)
};

CrossAxes cross_axes(int axis) {
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  return a < b ? CrossAxes{a, b, 1.0} : CrossAxes{b, a, -1.0};
}

// Whether the moved line meets `tri` near its side `ie`, which the line (at `line` across its axis)
// passes through: seen along the line, it must lie on the tri's side of that side.
bool moved_line_meets(TRI* tri, int ie, int axis, const double* line) {
  const CrossAxes c = cross_axes(axis);
  POINT** p = Point_of_tri(tri);
  const double *on = Coords(p[ie]), *to = Coords(p[(ie + 1) % 3]), *far = Coords(p[(ie + 2) % 3]);
  const double df = to[c.f] - on[c.f], ds = to[c.s] - on[c.s];
  const double inward = df * (far[c.s] - on[c.s]) - ds * (far[c.f] - on[c.f]);
  double at = df * (line[c.s] - on[c.s]) - ds * (line[c.f] - on[c.f]);
  // On the side itself: the step, -(e f + e' s) with e' infinitely smaller than e, decides.
  if (at == 0.0) at = (ds != 0.0) ? ds : -df;
  return (inward > 0.0 && at > 0.0) || (inward < 0.0 && at < 0.0);
}

// Whether the edge keeps its crossing with side `ie` of `tri` whose neighbour across the side is `nb`.
// Normals of opposite signs along the axis make a fold, which the edge only touches. A neighbour
// parallel to the edge (or without area) holds the line in its plane: the moved line misses it and
// meets `tri` only when it passes on the tri's side of the side, so a surface that goes through the
// flat part keeps one crossing on the line and one that only touches it keeps none or two.
bool side_crossing_kept(TRI* tri, int ie, TRI* nb, int axis, const double* line) {
  if (nb == NULL) return true;
  const double nor_nb = normal_along(nb, axis);
  if (nor_nb != 0.0) return normal_along(tri, axis) * nor_nb > 0.0;
  return moved_line_meets(tri, ie, axis, line);
}

bool same_side(const TMP_CRX& c, POINT* p, POINT* q) {
  return (c.side_start == p && c.side_end == q) || (c.side_start == q && c.side_end == p);
}

// Signed angle of the fan of tris about vertex v, seen along the axis from the line (at `line` across
// it): about +-2 pi for a fan that winds once around the grid line, about 0 for one that only touches
// it. A neighbour of v on the line, and a tri whose shadow along the line passes through it, are seen
// from the moved line.
double winding_angle(POINT* v, TRI** tris, int n, int axis, const double* line) {
  const CrossAxes c = cross_axes(axis);
  double sum = 0.0;
  for (int m = 0; m < n; ++m) {
    TRI* t = tris[m];
    int j = 0;
    while (j < 3 && Point_of_tri(t)[j] != v) ++j;
    if (j == 3) continue;
    const double* p1 = Coords(Point_of_tri(t)[(j + 1) % 3]);
    const double* p2 = Coords(Point_of_tri(t)[(j + 2) % 3]);
    double e1a = p1[c.f] - line[c.f], e1b = p1[c.s] - line[c.s];
    double e2a = p2[c.f] - line[c.f], e2b = p2[c.s] - line[c.s];
    double l1 = std::sqrt(e1a * e1a + e1b * e1b), l2 = std::sqrt(e2a * e2a + e2b * e2b);
    double cross = e1a * e2b - e2a * e1b, dot = e1a * e2a + e1b * e2b;
    if (l1 == 0.0 && l2 == 0.0) continue;
    if (l1 == 0.0 || l2 == 0.0 || (cross == 0.0 && dot < 0.0)) {
      // The line sees p1 and p2 in one straight line: the moved line sees the turn from p1 to p2 go
      // the way of the step across p1 p2. A point on the line itself is seen from the moved line in
      // the direction opposite the step, which is along the first cross axis.
      const double da = e2a - e1a, db = e2b - e1b;
      const double half = ((db != 0.0 ? db : -da) > 0.0) ? kPi : -kPi;
      if (l1 == 0.0)
        sum += (e2b != 0.0) ? std::atan2(e2b, e2a) : (e2a > 0.0 ? 0.0 : half);
      else if (l2 == 0.0)
        sum -= (e1b != 0.0) ? std::atan2(e1b, e1a) : (e1a > 0.0 ? 0.0 : -half);
      else
        sum += half;
      continue;
    }
    double s = std::clamp(cross / (l1 * l2), -1.0, 1.0);
    double ang = std::asin(s);
    if (dot < 0.0) ang = (s > 0.0) ? kPi - ang : -kPi - ang;
    sum += ang;
  }
  return c.orient * sum;
}

// Where the surface passes exactly through a grid node, the node is taken as moved with the lines: by
// the same infinitesimal step towards lower coordinates on all three axes, the x step outweighing the
// y step, outweighing the z step. The node then lies strictly on one side of every tri through it, and
// a crossing there falls before or after it along each line through it by the slope of the tri that
// the moved line meets, so that the three lines agree on the node's side. Such crossings are moved
// just inside their edge, off the node.

// Whether the moved line (at `line` across `axis`) meets `tri`, which the line itself touches.
bool moved_line_hits(TRI* tri, int axis, const double* line) {
  if (normal_along(tri, axis) == 0.0) return false;
  for (int ie = 0; ie < 3; ++ie)
    if (!moved_line_meets(tri, ie, axis, line)) return false;
  return true;
}

// Whether the moved line meets the plane of `tri`, through the node, after the moved node: the
// node's step along the line against the line's step across it, weighed by the tri's normal.
bool node_crossing_after(TRI* tri, int axis) {
  const double* n = Tri_normal(tri);
  const double lead = (n[0] != 0.0) ? n[0] : (n[1] != 0.0) ? n[1] : n[2];
  return (lead > 0.0) == (n[axis] > 0.0);
}

// The crossing that the moved line of `axis` makes, on the given side of the node `node` it passes
// through, with the tris at the node of the contact reported for `tri` (the tris around vertex iv,
// the two tris of side ie, or the tri alone) that `seen` does not hold yet; they are added to it.
// `net` counts the passes from the negative to the positive side along the axis less those back; `hit`
// is a tri that the moved line meets that way.
struct NodeCrossing {
  int net;
  TRI* hit;
};

NodeCrossing node_crossing(TRI* tri, int iv, int ie, INTERFACE* intfc, int axis, const double* node,
                           bool after, std::vector<TRI*>& seen) {
  TRI* pair[2] = {tri, (ie != -1) ? neighbour_across(tri, ie) : NULL};
  TRI** tris = pair;
  int n = (pair[1] != NULL) ? 2 : 1;
  if (iv != -1) n = set_tri_list_around_point(Point_of_tri(tri)[iv], tri, &tris, intfc);
  NodeCrossing c{0, NULL};
  TRI* hit[2] = {NULL, NULL};  // a tri passed towards the positive side, one towards the negative
  for (int m = 0; m < n; ++m) {
    TRI* t = tris[m];
    if (std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
    seen.push_back(t);
    if (!moved_line_hits(t, axis, node) || node_crossing_after(t, axis) != after) continue;
    const bool up = normal_along(t, axis) > 0.0;
    c.net += up ? 1 : -1;
    if (hit[up ? 0 : 1] == NULL) hit[up ? 0 : 1] = t;
  }
  if (c.net != 0) c.hit = hit[c.net > 0 ? 0 : 1];
  return c;
}

// Scratch list of the tris met at the nodes of the edge being processed.
std::vector<TRI*>& node_tris_scratch() {
  static std::vector<TRI*> list;
  return list;
}

// Whether the tri reaches the plane normal to `axis` at `at`.
bool tri_reaches(TRI* tri, int axis, double at) {
  POINT** p = Point_of_tri(tri);
  const double x0 = Coords(p[0])[axis], x1 = Coords(p[1])[axis], x2 = Coords(p[2])[axis];
  return std::min(x0, std::min(x1, x2)) <= at && at <= std::max(x0, std::max(x1, x2));
}

// Whether the plane of `tri` passes within 1e-8 h of `node`: the crossing tests put a crossing on a
// node only for tris within their tolerances (1e-10 h) of it, so any other tri need not be tried there.
bool plane_near_node(TRI* tri, const double* node, double h) {
  const double* n = Tri_normal(tri);
  const double* v = Coords(Point_of_tri(tri)[0]);
  const double s = n[0] * (node[0] - v[0]) + n[1] * (node[1] - v[1]) + n[2] * (node[2] - v[2]);
  return s * s <= 1e-16 * h * h * (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// Runs `fn(tri, m, crds, iv, ie, node)` for every tri of the list that meets the edge from node `start`
// to node `end`: with node NULL for a crossing inside the edge, `start` or `end` for one on a node. The
// crossings on the end node are those that the edge after it finds there. A line meets a tri once, so
// only a tri the edge does not meet is looked for there.
template <class CrossingFn>
void edge_crossings(TRI** tris, int ntris, const double* start, const double* end, int axis, const double* h,
                    CrossingFn fn) {
  for (int m = 0; m < ntris; ++m) {
    double crds[3];
    int iv, ie;
    if (tri_edge_crossing(tris[m], start, crds, axis, &iv, &ie, h) == YES) {
      fn(tris[m], m, crds, iv, ie,
         (crds[axis] == start[axis]) ? start
         : (crds[axis] == end[axis]) ? end
                                     : (const double*)NULL);
      continue;
    }
    if (tri_reaches(tris[m], axis, end[axis]) && plane_near_node(tris[m], end, h[axis]) &&
        tri_edge_crossing(tris[m], end, crds, axis, &iv, &ie, h) == YES && crds[axis] == end[axis])
      fn(tris[m], m, crds, iv, ie, end);
  }
}

// Enters a counted crossing of the edge unless it repeats one: 1 when entered, 0 otherwise.
int add_to_edge_list(TRI* tri, int axis, std::vector<TMP_CRX>& list, const double* crds, int iv, int ie) {
  const double nor_t = normal_along(tri, axis);
  POINT** p = Point_of_tri(tri);
  for (const TMP_CRX& c : list) {
    if (iv != -1) {
      if (c.vertex == p[iv]) return 0;
    } else if (ie != -1) {
      if (same_side(c, p[ie], p[(ie + 1) % 3])) return 0;
    } else if (c.vertex == NULL && c.side_start == NULL && c.crds[axis] == crds[axis] &&
               ((nor_t > 0.0 && c.nor > 0.0) || (nor_t < 0.0 && c.nor < 0.0))) {
      return 0;
    }
  }
  TMP_CRX entry{{crds[0], crds[1], crds[2]}, nor_t, NULL, NULL, NULL};
  if (iv != -1) {
    entry.vertex = p[iv];
  } else if (ie != -1) {
    TRI* nb = neighbour_across(tri, ie);
    if (nb != NULL && normal_along(nb, axis) == 0.0) {
      if (!side_crossing_kept(tri, ie, nb, axis, crds)) return 0;
    } else if (nb != NULL && nor_t >= 0.0 && normal_along(nb, axis) <= 0.0) {
      return 0;
    }
    entry.side_start = p[ie];
    entry.side_end = p[(ie + 1) % 3];
  }
  list.push_back(entry);
  return 1;
}

// What insertion makes of one reported tri on the current edge.
struct CrxRun {
  INTERFACE* intfc;
  CRXING* run;   // the edge's first record
  int* list;     // the edge's index list
  int capacity;  // the number counted for the edge
  int n;         // records entered for the edge
  int* n_crx;    // next free record of the whole store
  int edge;
  bool warned;
  double length;  // the edge's length along the axis
};

bool full(CrxRun& r) {
  if (r.n < r.capacity) return false;
  if (!r.warned)
    screen("WARNING in insert_grid_intfc_crossings3d(), more crossings than counted on edge %d (%d)\n",
           r.edge, r.capacity);
  r.warned = true;
  return true;
}

// Enters a record in the edge's run, kept in increasing order along the axis.
void enter_record(CrxRun& r, int axis, TRI* tri, HYPER_SURF* hs, POINT* pt, COMPONENT lcomp,
                  COMPONENT ucomp) {
  CRXING* rec = r.run + r.n;
  rec->pt = pt;
  rec->hs = hs;
  rec->lcomp = lcomp;
  rec->ucomp = ucomp;
  rec->tri = tri;
  rec->crx_num = 0;
  // Stable insertion: the new record goes after every record with a key not above its own.
  const double key = Coords(pt)[axis];
  int at = 0;
  while (at < r.n && Coords(r.run[at].pt)[axis] <= key) ++at;
  std::rotate(r.run + at, r.run + r.n, r.run + r.n + 1);
  r.list[r.n] = (*r.n_crx);
  ++r.n;
  ++(*r.n_crx);
}

void add_to_crx_list(CrxRun& r, int axis, TRI* tri, SURFACE* surf, std::vector<TMP_CRX>& tmp,
                     const double* crds, int iv, int ie) {
  const double nor_t = normal_along(tri, axis);
  HYPER_SURF* hs = Hyper_surf(surf);
  const COMPONENT pos = positive_component(hs), neg = negative_component(hs);
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  POINT** p = Point_of_tri(tri);
  POINT* pt = NULL;
  COMPONENT lcomp, ucomp;
  TMP_CRX entry{{0, 0, 0}, 0.0, NULL, NULL, NULL};
  if (iv != -1) {
    POINT* v = p[iv];
    for (const TMP_CRX& c : tmp)
      if (c.vertex == v) return;
    for (int m = 0; m < r.n; ++m) {
      const double* q = Coords(r.run[m].pt);
      if (q[a] == crds[a] && q[b] == crds[b] && q[axis] == Coords(v)[axis]) return;
    }
    TRI** tris = NULL;
    int nt = set_tri_list_around_point(v, tri, &tris, surf->interface);
    if (nt <= 0) return;
    double sum = winding_angle(v, tris, nt, axis, crds);
    if (sum > kWindingLimit) {
      lcomp = neg;
      ucomp = pos;
    } else if (sum < -kWindingLimit) {
      lcomp = pos;
      ucomp = neg;
    } else {
      return;
    }
    if (full(r)) return;
    entry.vertex = v;
    if (Coords(v)[a] == crds[a] && Coords(v)[b] == crds[b]) {
      pt = v;
    } else {
      pt = copy_point(v);
      Coords(pt)[a] = crds[a];
      Coords(pt)[b] = crds[b];
    }
  } else {
    if (ie != -1) {
      POINT *pa = p[ie], *pb = p[(ie + 1) % 3];
      for (const TMP_CRX& c : tmp)
        if (same_side(c, pa, pb)) return;
      if (!side_crossing_kept(tri, ie, neighbour_across(tri, ie), axis, crds)) return;
      if (full(r)) return;
      pt = Point((double*)crds);
      interpolate_crx_pt_states_on_edge(r.intfc, pt, tri, surf, ie);
      entry.side_start = pa;
      entry.side_end = pb;
    } else {
      for (int m = 0; m < r.n; ++m)
        if (Coords(r.run[m].pt)[axis] == crds[axis] &&
            ((nor_t > 0.0 && r.run[m].lcomp == neg) || (nor_t < 0.0 && r.run[m].lcomp == pos)))
          return;
      if (full(r)) return;
      pt = Point((double*)crds);
      interpolate_crx_pt_states_on_tri(r.intfc, pt, tri, surf);
    }
    lcomp = (nor_t > 0.0) ? neg : pos;
    ucomp = (nor_t > 0.0) ? pos : neg;
  }
  tmp.push_back(entry);
  enter_record(r, axis, tri, hs, pt, lcomp, ucomp);
}

// Records the crossing that the moved line makes at the edge's start node (`at_start`) or end node
// `node`, if any, just inside the edge.
void add_node_crossing(CrxRun& r, int axis, TRI* tri, SURFACE* surf, const double* crds, int iv, int ie,
                       const double* node, bool at_start, std::vector<TRI*>& seen) {
  const NodeCrossing c = node_crossing(tri, iv, ie, r.intfc, axis, node, at_start, seen);
  if (c.net == 0 || full(r)) return;
  POINT* pt;
  if (iv != -1) {
    pt = copy_point(Point_of_tri(tri)[iv]);
  } else {
    pt = Point((double*)crds);
    if (ie != -1)
      interpolate_crx_pt_states_on_edge(r.intfc, pt, tri, surf, ie);
    else
      interpolate_crx_pt_states_on_tri(r.intfc, pt, tri, surf);
  }
  // A crossing point on the node would be shared by the crossings of the other edges there and give
  // the rebuilt surface tris with two equal vertices.
  for (int k = 0; k < 3; ++k) Coords(pt)[k] = node[k];
  Coords(pt)[axis] += (at_start ? kNodeCrxShift : -kNodeCrxShift) * r.length;
  HYPER_SURF* hs = Hyper_surf(surf);
  const COMPONENT pos = positive_component(hs), neg = negative_component(hs);
  enter_record(r, axis, c.hit, hs, pt, (c.net > 0) ? neg : pos, (c.net > 0) ? pos : neg);
}

// ---------------------------------------------------------------------------------------------
// Grid walks

CRXING* last_crossing(INTERFACE* intfc, int e) {
  return crossing(intfc, e, n_crossings(intfc, e) - 1);
}

// Near and far side of a crossing seen from a node walking in dir.
COMPONENT near_side(const CRXING* c, int dir) {
  return is_positive_dir(dir) ? c->lcomp : is_negative_dir(dir) ? c->ucomp : -1;
}

COMPONENT far_side(const CRXING* c, int dir) {
  return is_positive_dir(dir) ? c->ucomp : is_negative_dir(dir) ? c->lcomp : -1;
}

void print_box_components(const char* label, const int* smin, const int* smax, INTERFACE* intfc) {
  printf("%s\n", label);
  int ip[3];
  for (ip[2] = smin[2]; ip[2] <= smax[2]; ++ip[2]) {
    printf("k = %d\n", ip[2]);
    for (ip[1] = smax[1]; ip[1] >= smin[1]; --ip[1]) {
      for (ip[0] = smin[0]; ip[0] <= smax[0]; ++ip[0]) printf("%2d ", node_comp(intfc, ip));
      printf("\n");
    }
  }
}

// The crossings of edge e in the order of travel in dir.
std::vector<CRXING*> crossings_in_travel_order(INTERFACE* intfc, int e, int dir) {
  int n = n_crossings(intfc, e);
  const int axis = dir_axis(dir);
  std::vector<CRX_SORT> sorted(n);
  for (int m = 0; m < n; ++m) {
    CRXING* c = crossing(intfc, e, m);
    sorted[m] = CRX_SORT{&Coords(c->pt)[axis], c};
  }
  if (is_positive_dir(dir))
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CRX_SORT& x, const CRX_SORT& y) { return crx_ascend(&y, &x) == 1; });
  else
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CRX_SORT& x, const CRX_SORT& y) { return crx_descend(&y, &x) == 1; });
  std::vector<CRXING*> out(n);
  for (int m = 0; m < n; ++m) out[m] = sorted[m].crx;
  return out;
}

// Whether the crossings of edge e tell the component of its ends. Crossings that come back to the
// component they leave (a pair across a thin part of the surface, or about an inverted sliver of a
// surface that crosses itself) only tell that both ends lie in one component, not which: a sweep takes
// no component from them, and walks carry one across them.
bool tells_component(INTERFACE* intfc, int e) {
  const int n = n_crossings(intfc, e);
  return n == 1 || (n > 1 && first_crossing(intfc, e)->lcomp != last_crossing(intfc, e)->ucomp);
}

void line_sweep(int d, int* smin, int* smax, int* gmax, INTERFACE* intfc) {
  static const int kOuter[3] = {2, 2, 1}, kMiddle[3] = {1, 0, 0};
  const int o = kOuter[d], mid = kMiddle[d];
  int ip[3];
  for (ip[o] = smin[o]; ip[o] <= smax[o]; ++ip[o])
    for (ip[mid] = smin[mid]; ip[mid] <= smax[mid]; ++ip[mid])
      for (ip[d] = smin[d]; ip[d] <= smax[d]; ++ip[d]) {
        COMPONENT& c = node_comp(intfc, ip);
        if (c == -1) {
          if (ip[d] == smin[d] || ip[d] == smax[d]) continue;
          int eb = edge_index(intfc, ip, kNegative[d]);
          if (wall_edge(intfc, eb)) continue;
          int ef = edge_index(intfc, ip, kPositive[d]);
          if (tells_component(intfc, eb))
            c = last_crossing(intfc, eb)->ucomp;
          else if (!wall_edge(intfc, ef) && tells_component(intfc, ef))
            c = first_crossing(intfc, ef)->lcomp;
          else
            continue;
        }
        int nb[3];
        step(ip, d, -1, nb);
        if (ip[d] > smin[d] && node_comp(intfc, nb) == -1)
          (void)walk_comp_along_grid_line(intfc, smin, smax, gmax, ip, kNegative[d]);
        step(ip, d, 1, nb);
        if (ip[d] < smax[d] && node_comp(intfc, nb) == -1)
          ip[d] += walk_comp_along_grid_line(intfc, smin, smax, gmax, ip, kPositive[d]);
      }
}

int box_has_unset_node(const int* smin, const int* smax, INTERFACE* intfc) {
  bool unset = false;
  for_box_nodes(smin, smax, [&](int* ip) { unset = unset || node_comp(intfc, ip) == -1; });
  return unset ? YES : NO;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Counting and insertion

int count_grid_intfc_crossings3d(INTERFACE* intfc) {
  debug_print("crx_intfc", "Entered %s()\n", "count_grid_intfc_crossings3d");
  if (no_tris_on_grid(intfc)) return 0;
  std::vector<TMP_CRX>& list = count_scratch();
  int total = 0;
  INTERFACE_TABLE* T = intfc->table;
  const double* h = T->rect_grid.h;
  visit_block_edges(intfc, [&](TRI** tris, SURFACE**, int ntris, int e, double* start, double* end,
                               int axis) {
    list.clear();
    std::vector<TRI*>& seen = node_tris_scratch();
    seen.clear();
    int n = 0;
    edge_crossings(tris, ntris, start, end, axis, h,
                   [&](TRI* tri, int, const double* crds, int iv, int ie, const double* node) {
                     const int added =
                         (node != NULL)
                             ? (node_crossing(tri, iv, ie, intfc, axis, node, node == start, seen).net != 0)
                             : add_to_edge_list(tri, axis, list, crds, iv, ie);
                     n += added;
                     total += added;
                   });
    T->seg_crx_count[e] = n;
  });
  debug_print("crx_intfc", "Left %s()\n", "count_grid_crossings3d");
  return total;
}

int insert_grid_intfc_crossings3d(INTERFACE* intfc) {
  debug_print("crx_intfc", "Entered %s()\n", "insert_grid_intfc_crossings");
  if (no_tris_on_grid(intfc)) {
    debug_print("crx_intfc", "Left %s()\n", "insert_grid_intfc_crossings");
    return YES;
  }
  std::vector<TMP_CRX>& tmp = insert_scratch();
  INTERFACE_TABLE* T = intfc->table;
  const double* h = T->rect_grid.h;
  int n_crx = 0;
  visit_block_edges(
      intfc, [&](TRI** tris, SURFACE** surfs, int ntris, int e, double* start, double* end, int axis) {
        tmp.clear();
        CrxRun r{intfc,  T->crx_store + n_crx, T->seg_crx_lists[e], T->seg_crx_count[e], 0, &n_crx, e, false,
                 h[axis]};
        std::vector<TRI*>& seen = node_tris_scratch();
        seen.clear();
        edge_crossings(tris, ntris, start, end, axis, h,
                       [&](TRI* tri, int m, const double* crds, int iv, int ie, const double* node) {
                         if (node != NULL)
                           add_node_crossing(r, axis, tri, surfs[m], crds, iv, ie, node, node == start, seen);
                         else
                           add_to_crx_list(r, axis, tri, surfs[m], tmp, crds, iv, ie);
                       });
        T->seg_crx_count[e] = r.n;
      });
  if (debugging("tst_param")) {
    int smin[3] = {0, 0, 0};
    printf("#af ins\n");
    print_edge_crossings(smin, T->rect_grid.gmax, intfc);
  }
  debug_print("crx_intfc", "Left %s()\n", "insert_grid_intfc_crossings");
  return YES;
}

// ---------------------------------------------------------------------------------------------
// States at crossing points

void linear_interp_coefs_three_pts(double* f, double* p, double* p1, double* p2, double* p3) {
  double e2[3], e3[3], w[3], n[3], c[3];
  for (int k = 0; k < 3; ++k) {
    e2[k] = p2[k] - p1[k];
    e3[k] = p3[k] - p1[k];
    w[k] = p[k] - p1[k];
  }
  auto cross = [](const double* x, const double* y, double* out) {
    out[0] = x[1] * y[2] - x[2] * y[1];
    out[1] = x[2] * y[0] - x[0] * y[2];
    out[2] = x[0] * y[1] - x[1] * y[0];
  };
  auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
  cross(e2, e3, n);
  double n2 = dot(n, n);
  cross(w, e3, c);
  f[1] = dot(c, n) / n2;
  cross(e2, w, c);
  f[2] = dot(c, n) / n2;
  f[0] = 1.0 - f[1] - f[2];
}

void interpolate_crx_pt_states_on_tri(INTERFACE* intfc, POINT* pt, TRI* tri, SURFACE* surf) {
  POINT** v = Point_of_tri(tri);
  HYPER_SURF* hs = Hyper_surf(surf);
  double f[3];
  linear_interp_coefs_three_pts(f, Coords(pt), Coords(v[0]), Coords(v[1]), Coords(v[2]));
  Locstate sl[3], sr[3];
  for (int i = 0; i < 3; ++i) slsr(v[i], Hyper_surf_element_of_tri(tri), hs, &sl[i], &sr[i]);
  if (tri_interpolate_intfc_states(intfc, f[0], f[1], f[2], Coords(v[0]), sl[0], Coords(v[1]), sl[1],
                                   Coords(v[2]), sl[2], left_state(pt)) != YES ||
      tri_interpolate_intfc_states(intfc, f[0], f[1], f[2], Coords(v[0]), sr[0], Coords(v[1]), sr[1],
                                   Coords(v[2]), sr[2], right_state(pt)) != YES) {
    screen("ERROR in interpolate_crx_pt_states_on_tri(), tri_interpolate_intfc_states() failed\n");
    clean_up(ERROR);
  }
}

void interpolate_crx_pt_states_on_edge(INTERFACE* intfc, POINT* pt, TRI* tri, SURFACE* surf, int side) {
  // The tolerance follows the grid of the interface at hand.
  const double tol = 1e-6 * topological_grid(intfc).h[0];
  POINT *pa = Point_of_tri(tri)[side], *pb = Point_of_tri(tri)[(side + 1) % 3];
  HYPER_SURF* hs = Hyper_surf(surf);
  Locstate sla, sra, slb, srb;
  slsr(pa, Hyper_surf_element_of_tri(tri), hs, &sla, &sra);
  slsr(pb, Hyper_surf_element_of_tri(tri), hs, &slb, &srb);
  const double *a = Coords(pa), *b = Coords(pb), *x = Coords(pt);
  double t = 0.5;
  for (int k = 0; k < 3; ++k) {
    if (x[k] < std::min(a[k], b[k]) || x[k] > std::max(a[k], b[k])) continue;
    if (std::fabs(a[k] - b[k]) < tol) continue;
    t = std::fabs((x[k] - b[k]) / (a[k] - b[k]));
    break;
  }
  bi_interpolate_intfc_states(intfc, t, 1.0 - t, Coords(pa), sla, Coords(pb), slb, left_state(pt));
  bi_interpolate_intfc_states(intfc, t, 1.0 - t, Coords(pa), sra, Coords(pb), srb, right_state(pt));
}

int crx_ascend(const void* a, const void* b) {
  return (*((const CRX_SORT*)a)->compare > *((const CRX_SORT*)b)->compare) ? 1 : -1;
}

int crx_descend(const void* a, const void* b) {
  return (*((const CRX_SORT*)b)->compare > *((const CRX_SORT*)a)->compare) ? 1 : -1;
}

void print_edge_crossings(int* smin, int* smax, INTERFACE* intfc) {
  static const int dirs[6] = {WEST, EAST, SOUTH, NORTH, LOWER, UPPER};
  const int node = pp_mynode();
  for_box_nodes(smin, smax, [&](int* ip) {
    bool watched = (node == 9 && ip[0] == 11 && ip[1] == 19 && ip[2] == 24) ||
                   (node == 13 && ip[0] == 5 && ip[1] == 8 && ip[2] == 2);
    if (!watched) return;
    for (int dir : dirs) {
      int ipn[3];
      if (next_ip_in_dir(ip, dir, ipn, smin, smax) != YES) continue;
      print_int_vector("#ip found", ip, 3, "\n");
      int e = edge_index(intfc, ip, dir);
      for (int m = 0; m < n_crossings(intfc, e); ++m)
        print_wall_crx("fc ", ip, dir, e, crossing(intfc, e, m));
    }
  });
}

// ---------------------------------------------------------------------------------------------
// Node components

// Gives every unset node that an edge without crossings joins to a set one that node's component,
// and so on from the nodes so set: the surface does not pass between the ends of such an edge. Where
// sheets of a tangle lie several cells apart (walls of a channel that passed through each other), a
// walk along a grid line would otherwise give the nodes between them the side of the first sheet it
// crosses, though they lie in the body around.
void spread_comp_over_clear_edges(int* smin, int* smax, INTERFACE* intfc) {
  static const int kDirs[6] = {WEST, EAST, SOUTH, NORTH, LOWER, UPPER};
  // Whether the edge from ip in dir leads, without a crossing or a wall, to ipn inside the box.
  auto clear_edge = [&](const int* ip, int dir, int* ipn) {
    if (next_ip_in_dir(ip, dir, ipn, smin, smax) != YES) return false;
    const int e = edge_index(intfc, is_positive_dir(dir) ? ip : ipn, kPositive[dir_axis(dir)]);
    return !wall_edge(intfc, e) && n_crossings(intfc, e) == 0;
  };
  std::vector<std::array<int, 3>> reached;
  for_box_nodes(smin, smax, [&](int* ip) {
    if (node_comp(intfc, ip) != -1) return;
    for (int dir : kDirs) {
      int ipn[3];
      if (!clear_edge(ip, dir, ipn) || node_comp(intfc, ipn) == -1) continue;
      node_comp(intfc, ip) = node_comp(intfc, ipn);
      reached.push_back({ip[0], ip[1], ip[2]});
      break;
    }
  });
  for (size_t k = 0; k < reached.size(); ++k) {
    const int ip[3] = {reached[k][0], reached[k][1], reached[k][2]};
    for (int dir : kDirs) {
      int ipn[3];
      if (!clear_edge(ip, dir, ipn) || node_comp(intfc, ipn) != -1) continue;
      node_comp(intfc, ipn) = node_comp(intfc, ip);
      reached.push_back({ipn[0], ipn[1], ipn[2]});
    }
  }
}

int track_comp_through_crxings3d(int* smin, int* smax, int* gmax, INTERFACE* intfc, int keep) {
  debug_print("crx_intfc", "Entered %s()\n", "track_comp_through_crxings3d");
  fill_physical_comps(smin, smax, gmax, intfc);
  fill_comp_with_component3d(smin, smax, gmax, intfc);
  spread_comp_over_clear_edges(smin, smax, intfc);
  if (settle_comps_by_winding(smin, smax, intfc) > 0)
    remove_unphysical_crxings(smin, smax, gmax, intfc, keep);
  int rounds = 0;
  while (box_has_unset_node(smin, smax, intfc)) {
    if (rounds == 4) {
      screen("ERROR: unset component still exist after 4 rounds!\n");
      clean_up(ERROR);
    }
    remove_unphysical_crxings(smin, smax, gmax, intfc, keep);
    ++rounds;
  }
  int status = check_and_repair_crx(intfc, smin, smax);
  debug_print("crx_intfc", "Left %s()\n", "track_comp_through_crxings3d");
  return status;
}

namespace {

// The tris joined to `seed` across their sides, and the bounds of their vertices; no tris when a
// side lies on a curve or has no neighbour (the piece is not closed).
struct ClosedPiece {
  std::unordered_set<TRI*> tris;
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
};

ClosedPiece closed_piece_of(TRI* seed) {
  ClosedPiece p;
  std::vector<TRI*> todo = {seed};
  p.tris.insert(seed);
  while (!todo.empty()) {
    TRI* t = todo.back();
    todo.pop_back();
    for (int k = 0; k < 3; ++k) {
      for (int d = 0; d < 3; ++d) {
        p.lo[d] = std::min(p.lo[d], Coords(Point_of_tri(t)[k])[d]);
        p.hi[d] = std::max(p.hi[d], Coords(Point_of_tri(t)[k])[d]);
      }
      TRI* n = neighbour_across(t, k);
      if (n == NULL) return ClosedPiece();
      if (p.tris.insert(n).second) todo.push_back(n);
    }
  }
  return p;
}

// Whether the single crossings of the `edges` about a pocket lie on a closed piece of the interface
// that separates no other two nodes of the box: a droplet or bubble around that pocket alone. The
// void that a fold encloses is bounded by a surface that goes on beyond the pocket, or by crossings
// filled on no tri at all.
bool pocket_inside_own_piece(INTERFACE* intfc, const std::vector<int>& edges, const int* smin,
                             const int* smax) {
  TRI* seed = first_crossing(intfc, edges[0])->tri;
  if (seed == NULL) return false;
  const ClosedPiece p = closed_piece_of(seed);
  for (int e : edges)
    if (p.tris.count(first_crossing(intfc, e)->tri) == 0) return false;
  const RECT_GRID& gr = topological_grid(intfc);
  int lo[3], hi[3];
  for (int d = 0; d < 3; ++d) {
    lo[d] = std::max(smin[d], (int)std::floor((p.lo[d] - gr.L[d]) / gr.h[d]));
    hi[d] = std::min(smax[d], (int)std::ceil((p.hi[d] - gr.L[d]) / gr.h[d]));
  }
  bool separates = false;
  for_box_nodes(lo, hi, [&](int* q) {
    for (int dir : kPositive) {
      int qn[3];
      if (separates || next_ip_in_dir(q, dir, qn, smin, smax) != YES ||
          node_comp(intfc, q) == node_comp(intfc, qn))
        continue;
      const int e = edge_index(intfc, q, dir);
      if (std::find(edges.begin(), edges.end(), e) != edges.end()) continue;
      for (int m = 0; m < n_crossings(intfc, e) && !separates; ++m)
        separates = p.tris.count(crossing(intfc, e, m)->tri) != 0;
    }
  });
  return !separates;
}

using Node = std::array<int, 3>;

// The pocket whose first node in box order is `first`: the nodes of its component joined to it by
// edges without a crossing, all corners of one cell, each edge out of them crossed once into one
// other component, `around`; the edges out in `edges`. Empty when `first` starts no such pocket.
std::vector<Node> cell_pocket_from(INTERFACE* intfc, const int* first, const int* smin, const int* smax,
                                   std::vector<int>* edges, COMPONENT* around) {
  const COMPONENT inside = node_comp(intfc, first);
  // `first` is the pocket's first node in box order: its neighbours before it lie outside the pocket,
  // which most nodes, inside a region of their component, fail at once.
  for (int d = 0; d < 3; ++d) {
    int before[3];
    if (next_ip_in_dir(first, kNegative[d], before, smin, smax) != YES || node_comp(intfc, before) == inside)
      return {};
  }
  std::vector<Node> pocket = {{first[0], first[1], first[2]}};
  edges->clear();
  *around = -1;
  for (size_t i = 0; i < pocket.size(); ++i)
    for (int d = 0; d < 3; ++d)
      for (int sign : {1, -1}) {
        Node nb;
        if (next_ip_in_dir(pocket[i].data(), sign > 0 ? kPositive[d] : kNegative[d], nb.data(), smin, smax) !=
            YES)
          return {};
        const int e = edge_index(intfc, sign > 0 ? pocket[i].data() : nb.data(), kPositive[d]);
        if (wall_edge(intfc, e)) return {};
        const COMPONENT c = node_comp(intfc, nb.data());
        if (c != inside) {
          if (c == -1 || n_crossings(intfc, e) != 1 || (*around != -1 && c != *around)) return {};
          *around = c;
          edges->push_back(e);
          continue;
        }
        if (n_crossings(intfc, e) != 0) return {};
        if (std::find(pocket.begin(), pocket.end(), nb) != pocket.end()) continue;
        // Below `first` in box order, or a second cell wide.
        if (nb[2] < first[2] ||
            (nb[2] == first[2] && (nb[1] < first[1] || (nb[1] == first[1] && nb[0] < first[0]))))
          return {};
        for (const Node& q : pocket)
          if (std::abs(nb[d] - q[d]) > 1) return {};
        pocket.push_back(nb);
      }
  return pocket;
}

// Whether the pocket holds nodes on both sides of a cell along every axis: a droplet or bubble a cell
// across, which the surface can hold, not the inside of a sheet thinner than a cell.
bool spans_a_cell(const std::vector<Node>& pocket) {
  for (int d = 0; d < 3; ++d)
    if (std::all_of(pocket.begin(), pocket.end(), [&](const Node& q) { return q[d] == pocket[0][d]; }))
      return false;
  return true;
}

}  // namespace

int drop_cell_pockets(INTERFACE* intfc, int* smin, int* smax) {
  int dropped = 0;
  std::vector<int> edges;
  for_box_nodes(smin, smax, [&](int* first) {
    COMPONENT around;
    const std::vector<Node> pocket = cell_pocket_from(intfc, first, smin, smax, &edges, &around);
    if (pocket.empty() || spans_a_cell(pocket) || pocket_inside_own_piece(intfc, edges, smin, smax)) return;
    for (const Node& q : pocket) node_comp(intfc, q.data()) = around;
    for (int e : edges) table_of(intfc)->seg_crx_count[e] = 0;
    dropped += (int)pocket.size();
  });
  return dropped;
}

int remove_unphysical_crossings3d(INTERFACE* intfc, int* smin, int* smax) {
  int* gmax = topological_grid(intfc).gmax;
  if (debugging("tst_comp3d1")) print_box_components("#prev comp bf", smin, smax, intfc);
  if (use_wall_edge() != YES) {
    int n = (gmax[0] + 1) * (gmax[1] + 1) * (gmax[2] + 1);
    for (int i = 0; i < n; ++i) intfc->table->components[i] = -1;
  }
  (void)track_comp_through_crxings3d(smin, smax, gmax, intfc, NO);
  (void)drop_cell_pockets(intfc, smin, smax);
  return YES;
}

void fill_physical_comps(int* smin, int* smax, int* gmax, INTERFACE* intfc) {
  if (intfc->surfaces == NULL || *intfc->surfaces == NULL ||
      is_outside_surfaces(intfc, &topological_grid(intfc)) || intfc->table->n_crx == 0) {
    for_box_nodes(smin, smax, [&](int* ip) { node_comp(intfc, ip) = intfc->default_comp; });
    return;
  }
  static const char* const labels[6] = {"#inside comp x af",  "#inside comp y af",  "#inside comp z af",
                                        "#inside comp x1 af", "#inside comp y1 af", "#inside comp z1 af"};
  static const char* const passed[3] = {"After first check: status = %d\n",
                                        "After second check: status = %d\n",
                                        "After third check: status = %d\n"};
  const bool show = debugging("tst_comp3d1") || debugging("show_3c_comp") || debugging("crx_intfc");
  for (int round = 0; round < 6; ++round) {
    if (show && round == 1) print_box_components("#inside comp y bf", smin, smax, intfc);
    line_sweep(round % 3, smin, smax, gmax, intfc);
    if (show) print_box_components(labels[round], smin, smax, intfc);
    int status = check_and_unset_bad_comp(smin, smax, intfc);
    if (status == YES) {
      if (show && round < 3) printf(passed[round], status);
      break;
    }
  }
}

void fill_comp_with_component3d(int* smin, int* smax, int*, INTERFACE* intfc) {
  intfc->modified = NO;
  const RECT_GRID* gr = &topological_grid(intfc);
  for_box_nodes(smin, smax, [&](int* ip) {
    COMPONENT& c = node_comp(intfc, ip);
    if (c != -1) return;
    double x[3];
    for (int d = 0; d < 3; ++d) x[d] = gr->L[d] + (ip[d] + 1e-8) * gr->h[d];
    c = component(x, intfc);
  });
  (void)check_and_unset_bad_comp(smin, smax, intfc);
  if (debugging("crx_intfc")) {
    printf("After fill_comp_with_component3d, bad comps are found.\n");
    print_box_components("", smin, smax, intfc);
  }
}

int walk_comp_along_grid_line(INTERFACE* intfc, int* smin, int* smax, int*, int* ip, int dir) {
  int cur[3] = {ip[0], ip[1], ip[2]}, nxt[3];
  COMPONENT c = node_comp(intfc, ip);
  int count = 0;
  while (next_ip_in_dir(cur, dir, nxt, smin, smax) == YES) {
    int e = edge_index(intfc, cur, dir);
    if (wall_edge(intfc, e)) break;
    int n = n_crossings(intfc, e);
    for (int m = 0; m < n; ++m) {
      CRXING* x = crossing(intfc, e, is_positive_dir(dir) ? m : n - 1 - m);
      if (near_side(x, dir) != c) return count;
      c = far_side(x, dir);
    }
    node_comp(intfc, nxt) = c;
    ++count;
    if (dir == UPPER || dir == LOWER) {
      bool first = true, looked_south = false, go = true;
      if (ip[0] != smin[0]) {
        int ew = edge_index(intfc, nxt, WEST);
        if (!wall_edge(intfc, ew)) {
          if (n_crossings(intfc, ew) > 0) {
            first = c == last_crossing(intfc, ew)->ucomp;
          } else {
            int far[3];
            step(nxt, 0, -1, far);
            first = node_comp(intfc, far) == -1 || node_comp(intfc, far) == c;
          }
        }
      }
      if (ip[1] != smin[1]) {
        int es = edge_index(intfc, nxt, SOUTH);
        if (!wall_edge(intfc, es)) {
          looked_south = true;
          if (n_crossings(intfc, es) > 0) {
            go = first && c == last_crossing(intfc, es)->ucomp;
          } else {
            int far[3];
            step(nxt, 1, -1, far);
            COMPONENT cf = node_comp(intfc, far);
            go = (cf != -1) ? (first && cf == c) : first;
          }
        }
      }
      if (!looked_south) go = first;
      if (!go) return count;
    }
    for (int d = 0; d < 3; ++d) cur[d] = nxt[d];
  }
  return count;
}

int check_and_unset_bad_comp(int* smin, int* smax, INTERFACE* intfc) {
  static const int dirs[6] = {WEST, EAST, SOUTH, NORTH, LOWER, UPPER};
  std::vector<int> nodes;
  bool bad = false;
  for_box_nodes(smin, smax, [&](int* ip) {
    for (int dir : dirs) {
      int ipn[3];
      if (next_ip_in_dir(ip, dir, ipn, smin, smax) != YES) continue;
      if (wall_edge(intfc, edge_index(intfc, ip, dir))) continue;
      if (physical_edge(ip, dir, intfc, smin, smax) != YES) {
        bad = true;
        nodes.insert(nodes.end(), ip, ip + 3);
        break;
      }
    }
  });
  for (size_t m = 0; m < nodes.size(); m += 3) node_comp(intfc, &nodes[m]) = -1;
  return bad ? NO : YES;
}

void fill_comps_in_box(int* smin, int* smax, int* gmax, INTERFACE* intfc) {
  for_box_nodes(smin, smax, [&](int* ip) { node_comp(intfc, ip) = -1; });
  int lo[3], hi[3];
  bool stop[3][2];
  for (int d = 0; d < 3; ++d) {
    lo[d] = smin[d];
    hi[d] = smax[d];
    stop[d][0] = smin[d] == 0;
    stop[d][1] = smax[d] == gmax[d];
  }
  static const int kFaceOrder[3] = {2, 0, 1};
  for (;;) {
    bool empty = false, all_stopped = true;
    for (int d = 0; d < 3; ++d) {
      empty = empty || lo[d] > hi[d];
      all_stopped = all_stopped && stop[d][0] && stop[d][1];
    }
    if (empty || all_stopped) return;
    for (int d : kFaceOrder)
      for (int side = 0; side < 2; ++side) {
        int flo[3] = {lo[0], lo[1], lo[2]}, fhi[3] = {hi[0], hi[1], hi[2]};
        flo[d] = fhi[d] = side == 0 ? lo[d] : hi[d];
        for_box_nodes(flo, fhi, [&](int* q) {
          int o[3];
          step(q, d, side == 0 ? -1 : 1, o);
          if (o[d] < 0 || o[d] > gmax[d] || node_comp(intfc, o) == -1) return;
          int e = edge_index(intfc, q, side == 0 ? kNegative[d] : kPositive[d]);
          int n = n_crossings(intfc, e);
          COMPONENT co = node_comp(intfc, o);
          if (n == 0) {
            node_comp(intfc, q) = co;
          } else if (n == 1 && side == 0 && first_crossing(intfc, e)->lcomp == co) {
            node_comp(intfc, q) = first_crossing(intfc, e)->ucomp;
          } else if (n == 1 && side == 1 && first_crossing(intfc, e)->ucomp == co) {
            node_comp(intfc, q) = first_crossing(intfc, e)->lcomp;
          } else {
            stop[d][side] = true;
          }
        });
      }
    for (int d = 0; d < 3; ++d) {
      if (!stop[d][0]) ++lo[d];
      if (!stop[d][1]) --hi[d];
    }
  }
}

void show_component_along_line(int a, int c, int* smin, int* smax, int axis, INTERFACE* intfc) {
  int ip[3];
  switch (axis) {
    case 0:
      ip[1] = a;
      ip[2] = c;
      break;
    case 1:
      ip[0] = c;
      ip[2] = a;
      break;
    default:
      axis = 2;
      ip[0] = a;
      ip[1] = c;
      break;
  }
  const int* g = topological_grid(intfc).gmax;
  int printed = 0;
  for (ip[axis] = smin[axis]; ip[axis] <= smax[axis]; ++ip[axis]) {
    // A node on the grid's far face has no edge onward: it is shown without a mark.
    int n = (ip[axis] < g[axis]) ? n_crossings(intfc, edge_index(intfc, ip, kPositive[axis])) : 0;
    printf("%2d%c", node_comp(intfc, ip), n == 0 ? ' ' : n == 1 ? '|' : '*');
    if (++printed % 20 == 0) printf("\n");
  }
  printf("\n");
}

// ---------------------------------------------------------------------------------------------
// Physical edges, removal and repair of crossings

void set_grid_crx_edge(RECT_GRID* gr, int* ip, int dir, double* start, double* end, int* axis, int* sign) {
  node_position(gr, ip, start);
  for (int d = 0; d < 3; ++d) end[d] = start[d];
  *axis = dir_axis(dir);
  if (*axis < 0) {
    screen("ERROR in set_grid_crx_edge(), unknown direction = %d\n", dir);
    clean_up(ERROR);
  }
  *sign = is_positive_dir(dir) ? 1 : -1;
  end[*axis] += *sign * gr->h[*axis];
}

namespace {

// Under "tolerance": reports the first crossing of the walked edge that lies off its grid line or
// outside the edge. Prints only.
void crossings_on_edge(grid_point* gp, INTERFACE* intfc, int e) {
  double start[3], end[3];
  int axis, sign;
  set_grid_crx_edge(&topological_grid(intfc), gp->ip, gp->dir, start, end, &axis, &sign);
  const double lo = std::min(start[axis], end[axis]), hi = std::max(start[axis], end[axis]);
  const int n = n_crossings(intfc, e);
  for (int m = 0; m < n; ++m) {
    CRXING* x = crossing(intfc, e, m);
    const double* p = Coords(x->pt);
    int off = -1;
    for (int d = 0; d < 3 && off < 0; ++d)
      if (d != axis && p[d] != start[d]) off = d;
    if (off >= 0)
      printf("TOLERANCE in crossings_on_edge(), crossing not on grid line, axis = %d  delta = %g\n", off,
             p[off] - start[off]);
    else if (p[axis] < lo || p[axis] > hi)
      printf("TOLERANCE in crossings_on_edge(), crossing not between grid points.\n");
    else
      continue;
    printf("number of crossings = %d  crossing %d\n", n, m);
    print_general_vector("crossing at ", p, 3, "\n");
    print_general_vector("edge start ", start, 3, "\n");
    print_general_vector("edge end   ", end, 3, "\n");
    print_crxings(x, NO);
    return;
  }
}

}  // namespace

int edge_comp_walk(grid_point* gp, INTERFACE* intfc, COMPONENT* comp) {
  int e = edge_index(intfc, gp->ip, gp->dir);
  int n = n_crossings(intfc, e);
  if (n == 0) {
    *comp = gp->comp;
    return YES;
  }
  if (debugging("tolerance")) crossings_on_edge(gp, intfc, e);
  if (n == 1) {
    CRXING* x = first_crossing(intfc, e);
    if (near_side(x, gp->dir) != gp->comp) return NO;
    *comp = far_side(x, gp->dir);
    return YES;
  }
  std::vector<CRXING*> order = crossings_in_travel_order(intfc, e, gp->dir);
  COMPONENT c = gp->comp;
  int mismatches = 0;
  for (CRXING* x : order) {
    COMPONENT ths = near_side(x, gp->dir), nxt = far_side(x, gp->dir);
    debug_print("sect_comp", "cur_comp %d,  this %d,  next %d un_cnt %d\n", c, ths, nxt, mismatches);
    if (ths == c) {
      c = nxt;
    } else {
      ++mismatches;
      if (debugging("multi_crx")) {
        printf("WARNING in edge_comp_walk(), unphysical crossing detected, count = %d\n", mismatches);
        printf("      crossing %d  current_comp = %d  grid_point->comp = %d  this_side_comp_at_crx() = %d\n",
               mismatches, c, gp->comp, ths);
      }
    }
  }
  if (mismatches != 0) return NO;
  *comp = c;
  return YES;
}

int physical_edge(int* ip, int dir, INTERFACE* intfc, int* smin, int* smax) {
  int ipn[3];
  if (next_ip_in_dir(ip, dir, ipn, smin, smax) != YES) return YES;
  int e = edge_index(intfc, ip, dir);
  int n = n_crossings(intfc, e);
  COMPONENT c = node_comp(intfc, ip), cn = node_comp(intfc, ipn);
  if (n == 0) return (cn == c || cn == -1) ? YES : NO;
  if (n == 1) {
    CRXING* x = first_crossing(intfc, e);
    bool same_sides = positive_component(x->hs) == negative_component(x->hs);
    bool ok = !(dir > 32) && near_side(x, dir) == c && near_side(x, dir) != -1 &&
              (far_side(x, dir) != near_side(x, dir) || same_sides);
    if (!ok && debugging("bad_comp")) {
      printf("ip  = %d %d %d  comp = %d\n", ip[0], ip[1], ip[2], c);
      printf("lucomp %d %d\n", x->lcomp, x->ucomp);
      printf("ipn = %d %d %d  comp = %d\n", ipn[0], ipn[1], ipn[2], cn);
    }
    return ok ? YES : NO;
  }
  if (debugging("bad_comp"))
    printf("ip = %d %d %d  dir = %s  nc = %d\n", ip[0], ip[1], ip[2], grid_direction_name(dir), n);
  grid_point gp{{ip[0], ip[1], ip[2]}, c, dir};
  COMPONENT far;
  return edge_comp_walk(&gp, intfc, &far);
}

int record_unphysical_ips(int* smin, int* smax, INTERFACE* intfc, int (*ips)[3], int capacity) {
  debug_print("crx_intfc", "Entered %s()\n", "record_unphysical_ips");
  static const int dirs[6] = {WEST, EAST, SOUTH, NORTH, LOWER, UPPER};
  int n = 0;
  for_box_nodes(smin, smax, [&](int* ip) {
    bool bad = false;
    for (int k = 0; k < 6 && !bad; ++k) bad = physical_edge(ip, dirs[k], intfc, smin, smax) != YES;
    if (!bad) return;
    if (n >= capacity) {
      screen("ERROR in record_unphysical_ips(), more than %d unphysical nodes\n", capacity);
      clean_up(ERROR);
    }
    for (int d = 0; d < 3; ++d) ips[n][d] = ip[d];
    ++n;
  });
  debug_print("crx_intfc", "Left %s()\n", "record_unphysical_ips");
  return n;
}

void remove_unphysical_crxings(int* smin, int* smax, int* gmax, INTERFACE* intfc, int keep) {
  // Lines along z, then y, then x; each line is walked once from its first set node.
  static const int kOuter[3] = {0, 2, 1}, kMiddle[3] = {1, 0, 2}, kAxis[3] = {2, 1, 0};
  const bool show = debugging("rm_crx");
  for (int phase = 0; phase < 3; ++phase) {
    const int o = kOuter[phase], mid = kMiddle[phase], d = kAxis[phase];
    int ip[3];
    for (ip[o] = smin[o]; ip[o] <= smax[o]; ++ip[o])
      for (ip[mid] = smin[mid]; ip[mid] <= smax[mid]; ++ip[mid])
        for (ip[d] = smin[d]; ip[d] <= smax[d]; ++ip[d]) {
          if (node_comp(intfc, ip) == -1) continue;
          if (show) {
            print_box_components("rm_crx", smin, smax, intfc);
            remove_from_debug("rm_crx");
          }
          if (ip[d] != 0) (void)rm_unphy_crx_along_grid_line(intfc, smin, smax, gmax, ip, kNegative[d], keep);
          if (ip[d] != smax[d])
            ip[d] += rm_unphy_crx_along_grid_line(intfc, smin, smax, gmax, ip, kPositive[d], keep);
        }
  }
}

namespace {

// Removes entry m of edge e's list, closing the gap.
void drop_crossing(INTERFACE* intfc, int e, int m) {
  INTERFACE_TABLE* T = table_of(intfc);
  int* list = T->seg_crx_lists[e];
  int& n = T->seg_crx_count[e];
  for (int k = m; k + 1 < n; ++k) list[k] = list[k + 1];
  --n;
}

}  // namespace

int rm_unphy_crx_along_grid_line(INTERFACE* intfc, int* smin, int* smax, int*, int* ip, int dir, int keep) {
  INTERFACE_TABLE* T = table_of(intfc);
  const bool positive = is_positive_dir(dir);
  COMPONENT c = node_comp(intfc, ip);
  int cur[3] = {ip[0], ip[1], ip[2]}, ipn[3];
  int steps = 0;
  if (next_ip_in_dir(cur, dir, ipn, smin, smax) != YES) return 0;
  do {
    int e = edge_index(intfc, cur, dir);
    if (wall_edge(intfc, e)) return steps;
    int& n = T->seg_crx_count[e];
    int* list = T->seg_crx_lists[e];
    COMPONENT cn = node_comp(intfc, ipn);
    if (cn != -1) {
      COMPONENT u = positive ? c : cn, t = positive ? cn : c;
      if (n == 0) {
        if (u != t) {
          screen("WARNING: no crxing between adjacent ");
          screen("points with different components!\n");
          screen("ip1 = %d %d %d  comp = %d\n", cur[0], cur[1], cur[2], c);
          screen("ip2 = %d %d %d  comp = %d\n", ipn[0], ipn[1], ipn[2], cn);
        }
        return steps;
      }
      if (keep == NO) {
        if (u == t) {
          n = 0;
        } else {
          int m = 0;
          while (m < n && !(T->crx_store[list[m]].lcomp == u && T->crx_store[list[m]].ucomp == t)) ++m;
          if (m < n) {
            list[0] = list[m];
            n = 1;
          } else {
            screen("WARNING: No suitable crxing!\n");
            n = 0;
          }
        }
        return steps;
      }
    }
    if (positive) {
      int m = 0;
      while (m < n) {
        CRXING* x = T->crx_store + list[m];
        if (x->lcomp == c) {
          c = x->ucomp;
          ++m;
          continue;
        }
        if (m == n - 1) {
          drop_crossing(intfc, e, m);
          return steps;
        }
        if (x->ucomp == T->crx_store[list[m + 1]].lcomp) {
          drop_crossing(intfc, e, m + 1);
          drop_crossing(intfc, e, m);
          continue;
        }
        drop_crossing(intfc, e, m);
        return steps;
      }
    } else {
      int m = n - 1;
      while (m >= 0) {
        CRXING* x = T->crx_store + list[m];
        if (x->ucomp == c) {
          c = x->lcomp;
          --m;
          continue;
        }
        if (m == 0) {
          drop_crossing(intfc, e, m);
          return steps;
        }
        if (x->lcomp == T->crx_store[list[m - 1]].ucomp) {
          drop_crossing(intfc, e, m);
          drop_crossing(intfc, e, m - 1);
          m -= 2;
          continue;
        }
        drop_crossing(intfc, e, m);
        return steps;
      }
    }
    if (cn == -1)
      node_comp(intfc, ipn) = c;
    else if (cn != c)
      return steps;
    if (keep == NO && n != 1) n = (n % 2 == 1) ? 1 : 0;
    for (int d = 0; d < 3; ++d) cur[d] = ipn[d];
    ++steps;
  } while (next_ip_in_dir(cur, dir, ipn, smin, smax) == YES);
  return steps;
}

namespace {

void print_node_for_check(const char* label, const char* flabel, INTERFACE* intfc, const int* ip) {
  double x[3];
  node_position(&topological_grid(intfc), ip, x);
  screen(label, ip[0], ip[1], ip[2], node_comp(intfc, ip));
  screen(flabel, x[0], x[1], x[2]);
}

void print_pair_for_check(INTERFACE* intfc, const int* ip, const int* ipn, int n) {
  print_node_for_check("  ip  = ( %7d %7d %7d ) comp = %2d  ", "fp  = ( %g %g %g )\n", intfc, ip);
  print_node_for_check("  ipn = ( %7d %7d %7d ) comp = %2d  ", "fpn = ( %g %g %g )\n", intfc, ipn);
  screen("  Number of crossings = %d\n\n", n);
}

}  // namespace

int check_comp_at(int* ip, int dir, INTERFACE* intfc, int* smin, int* smax, int verbose) {
  int ipn[3];
  if (next_ip_in_dir(ip, dir, ipn, smin, smax) != YES) return YES;
  int e = edge_index(intfc, ip, dir);
  int n = n_crossings(intfc, e);
  COMPONENT c = node_comp(intfc, ip), cn = node_comp(intfc, ipn);
  if (n == 0) {
    if (c == cn) return YES;
    if (verbose == YES) {
      screen("\nWARNING in check_comp_at(), Inconsistent component at neighboring grid point\n");
      print_pair_for_check(intfc, ip, ipn, n);
    }
    return NO;
  }
  if (n == 1) {
    CRXING* x = first_crossing(intfc, e);
    if (dir > 32 || (!is_positive_dir(dir) && !is_negative_dir(dir))) {
      if (verbose == YES) screen("WARNING in check_comp_at(), invalid dir %d\n", dir);
      return NO;
    }
    bool near_ok = near_side(x, dir) == c, far_ok = far_side(x, dir) == cn;
    if (near_ok && far_ok) return YES;
    if (verbose == YES) {
      // Name the side of the crossing that faces the disagreeing node.
      bool lower_bad = is_positive_dir(dir) ? !near_ok : !far_ok;
      screen("WARNING in check_comp_at(), %s component of cross does not agree with grid\n",
             lower_bad ? "lower" : "upper");
      print_pair_for_check(intfc, ip, ipn, n);
      if (is_positive_dir(dir)) screen("crx->lcomp = %d  crx->ucomp = %d\n", x->lcomp, x->ucomp);
    }
    return NO;
  }
  grid_point gp{{ip[0], ip[1], ip[2]}, c, dir};
  COMPONENT far;
  if (edge_comp_walk(&gp, intfc, &far) == YES) return YES;
  if (verbose == YES) {
    double start[3], end[3];
    int axis, sign;
    set_grid_crx_edge(&topological_grid(intfc), ip, dir, start, end, &axis, &sign);
    screen("WARNING in check_comp_at() UNPHYSICAL_EDGE detected.\n");
    screen("ip  ( %3d %3d %3d )  comp = %2d crx_cnt = %2d  ", ip[0], ip[1], ip[2], c, n);
    screen("dir = %s\n", grid_direction_name(dir));
    screen("\nstart = ( %g %g %g)  end = ( %g %g %g )  axis = %s  polarity = %d\n", start[0], start[1],
           start[2], end[0], end[1], end[2],
           axis == 0   ? "x"
           : axis == 1 ? "y"
                       : "z",
           sign);
    screen("%2s  %8s  %30s  %3s  %3s  %3s  %3s   %5s\n", "i", "compare", "crx->pt          ", "l_c", "u_c",
           "ths", "nxt", "delta");
    std::vector<CRXING*> order = crossings_in_travel_order(intfc, e, dir);
    for (int m = 0; m < n; ++m) {
      const double* p = Coords(order[m]->pt);
      screen("%2d  %g  ( %g %g %g )  %3d  %3d  %3d  %3d", m, p[axis], p[0], p[1], p[2], order[m]->lcomp,
             order[m]->ucomp, near_side(order[m], dir), far_side(order[m], dir));
      if (m + 1 < n)
        screen(" %g\n", Coords(order[m + 1]->pt)[axis] - p[axis]);
      else
        screen("\n");
    }
  }
  return NO;
}

namespace {

// Whether s is a wall that a filled crossing may not take: a wall surface of an interface that also
// holds a fluid surface. Walls are told from fluids only by their components, so every surface of a
// two-component front between other components than the two fluids' carries the wall flag.
bool refused_wall(INTERFACE* intfc, SURFACE* s) {
  if (!is_wall_surface(s)) return false;
  for (SURFACE** o = intfc->surfaces; o != NULL && *o != NULL; ++o)
    if (!is_wall_surface(*o)) return true;
  return false;
}

// Makes spare record idx the only crossing of edge e.
CRXING* take_spare_crossing(INTERFACE_TABLE* T, int e, int idx) {
  T->seg_crx_lists_store[idx] = idx;
  T->seg_crx_lists[e] = T->seg_crx_lists_store + idx;
  T->seg_crx_count[e] = 1;
  return T->crx_store + idx;
}

// Adds the crossing missing on the edge from ip in dir between two different components, or drops
// the edge's crossings when the components agree. The table has a spare record for it.
void fill_missing_crx(INTERFACE* intfc, int* ip, int dir, int* ipn, int n_filled) {
  debug_print("crx_intfc", "Entered %s()\n", "fill_missing_crx");
  INTERFACE_TABLE* T = table_of(intfc);
  int e = edge_index(intfc, ip, dir);
  COMPONENT c1 = node_comp(intfc, ip), c2 = node_comp(intfc, ipn);
  if (c1 == c2) {
    T->seg_crx_count[e] = 0;
    debug_print("crx_intfc", "Left %s()\n", "fill_missing_crx");
    return;
  }
  SURFACE* surf = find_surf_with_comp(intfc, c1, c2);
  printf("#fill_missing  %p  %d  %d \n", (void*)surf, c1, c2);
  if (surf == NULL || refused_wall(intfc, surf)) {
    screen("ERROR fill_missing_crx, surf is inconsistent.\n");
    clean_up(ERROR);
  }
  double start[3], end[3], mid[3];
  int axis, sign;
  set_grid_crx_edge(&T->rect_grid, ip, dir, start, end, &axis, &sign);
  for (int d = 0; d < 3; ++d) mid[d] = 0.5 * (start[d] + end[d]);
  POINT* pt = Point(mid);
  intfc->modified = NO;
  nearest_intfc_state(mid, negative_component(Hyper_surf(surf)), intfc, left_state(pt), NULL, NULL);
  nearest_intfc_state(mid, positive_component(Hyper_surf(surf)), intfc, right_state(pt), NULL, NULL);
  CRXING* x = take_spare_crossing(T, e, T->n_crx + n_filled);
  x->pt = pt;
  x->hs = Hyper_surf(surf);
  x->lcomp = c1;
  x->ucomp = c2;
  x->tri = NULL;  // on no tri of the interface
  // The blocks about the edge are crossed by the interface.
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  const int* gmax = T->rect_grid.gmax;
  for (int da = 0; da < 2; ++da)
    for (int db = 0; db < 2; ++db) {
      int blk[3];
      blk[axis] = ip[axis];
      blk[a] = ip[a] - da;
      blk[b] = ip[b] - db;
      if (blk[a] < 0 || blk[b] < 0 || blk[a] >= gmax[a] || blk[b] >= gmax[b]) continue;
      if (T->compon3d != NULL) T->compon3d[blk[2]][blk[1]][blk[0]] = -2;
    }
  printf("num_crx_fill %d dir = %d\n", n_filled, dir);
  print_int_vector("ip", ip, 3, "\n");
  if (debugging("comp_crx")) {
    int lo[3], hi[3];
    for (int d = 0; d < 3; ++d) {
      lo[d] = std::max(ip[d] - 5, 0);
      hi[d] = std::min(ip[d] + 5, gmax[d]);
    }
    print_box_components("X-view of grid components:", lo, hi, intfc);
    print_box_components("Z-view of grid components:", lo, hi, intfc);
  }
  debug_print("crx_intfc", "Left %s()\n", "fill_missing_crx");
}

// An edge from ip in dir to ipn that disagrees with its nodes.
struct MissingCrossing {
  int ip[3], dir, ipn[3];
};

// The edges of the box towards EAST, NORTH and UPPER that disagree with their nodes (reported as
// they are found), and in *differing the number of them between two different components.
std::vector<MissingCrossing> missing_crossings(INTERFACE* intfc, int* smin, int* smax, int* differing) {
  std::vector<MissingCrossing> missing;
  for_box_nodes(smin, smax, [&](int* ip) {
    for (int d = 0; d < 3; ++d) {
      int ipn[3];
      if (next_ip_in_dir(ip, kPositive[d], ipn, smin, smax) != YES) continue;
      if (wall_edge(intfc, edge_index(intfc, ip, kPositive[d]))) continue;
      if (check_comp_at(ip, kPositive[d], intfc, smin, smax, YES) == YES) continue;
      *differing += node_comp(intfc, ip) != node_comp(intfc, ipn);
      missing.push_back({{ip[0], ip[1], ip[2]}, kPositive[d], {ipn[0], ipn[1], ipn[2]}});
    }
  });
  return missing;
}

}  // namespace

int check_and_repair_crx(INTERFACE* intfc, int* smin, int* smax) {
  debug_print("crx_intfc", "Entered %s()\n", "check_and_repair_crx");
  static const int dirs[6] = {EAST, NORTH, UPPER, WEST, SOUTH, LOWER};
  for_box_nodes(smin, smax, [&](int* ip) {
    int bad[6], nbad = 0;
    for (int dir : dirs) {
      int ipn[3];
      if (next_ip_in_dir(ip, dir, ipn, smin, smax) != YES) continue;
      if (wall_edge(intfc, edge_index(intfc, ip, dir))) continue;
      if (check_comp_at(ip, dir, intfc, smin, smax, NO) != YES) bad[nbad++] = dir;
    }
    if (nbad <= 3) return;
    for (int m = 0; m < nbad; ++m) {
      int e = edge_index(intfc, ip, bad[m]), ipn[3];
      (void)next_ip_in_dir(ip, bad[m], ipn, smin, smax);
      if (n_crossings(intfc, e) == 0)
        node_comp(intfc, ip) = node_comp(intfc, ipn);
      else if (is_positive_dir(bad[m]))
        node_comp(intfc, ip) = first_crossing(intfc, e)->lcomp;
      else
        node_comp(intfc, ip) = last_crossing(intfc, e)->ucomp;
    }
  });
  // The edges that disagree with their nodes are found first, so that the table holds a spare
  // record for every crossing to be filled before the first is made.
  int needed = 0;
  std::vector<MissingCrossing> missing = missing_crossings(intfc, smin, smax, &needed);
  reserve_spare_seg_crossings(intfc, needed);
  int n_filled = 0;
  for (MissingCrossing& m : missing) {
    const bool differ = node_comp(intfc, m.ip) != node_comp(intfc, m.ipn);
    fill_missing_crx(intfc, m.ip, m.dir, m.ipn, n_filled);
    n_filled += differ;
  }
  if (n_filled > 0) {
    intfc->table->n_crx += n_filled;
    screen("WARNING %d crossings are missing, will fill!\n", n_filled);
  }
  debug_print("crx_intfc", "Left %s()\n", "check_and_repair_crx");
  return YES;
}

namespace {

// Along axis d, the node that node i stands for in the period inside the domain: first + (i - first)
// mod period along an axis of a period, i along any other.
int image_along(const PeriodicBox& pb, int d, int i) {
  const int p = pb.period[d];
  return p > 0 ? pb.first[d] + ((i - pb.first[d]) % p + p) % p : i;
}

// Along each axis, the period's last node, from which the edge or block along the axis reaches into
// the buffer zone; -1 along an axis of no period.
void period_ends(const PeriodicBox& pb, int* last) {
  for (int d = 0; d < 3; ++d) last[d] = pb.period[d] > 0 ? pb.first[d] + pb.period[d] - 1 : -1;
}

bool same_node(const int* a, const int* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Calls fn(ip, J) for the index triples ip from lo to hi that lie, along some axis of a period, beyond
// the period or on its last node, z outermost and x innermost, with J the triple that ip stands for.
// The rest of the box is passed over a row at a time, so that the cost follows the buffer zone.
template <class Fn>
void for_near_periodic_sides(const int* lo, const int* hi, const PeriodicBox& sides, Fn fn) {
  // Copies: fn writes into int tables, which the compiler must otherwise take to reach these too.
  const PeriodicBox pb = sides;
  const int l[3] = {lo[0], lo[1], lo[2]}, h[3] = {hi[0], hi[1], hi[2]};
  int last[3];
  period_ends(pb, last);
  auto near = [&](int d, int i) { return pb.period[d] > 0 && (i < pb.first[d] || i >= last[d]); };
  // Along x, a row inside the period along y and z holds none from first up to the period's last.
  const int skip_from = pb.period[0] > 0 ? pb.first[0] : h[0] + 1, skip_to = std::min(last[0], h[0]);
  int ip[3], J[3];
  for (ip[2] = l[2]; ip[2] <= h[2]; ++ip[2]) {
    J[2] = image_along(pb, 2, ip[2]);
    for (ip[1] = l[1]; ip[1] <= h[1]; ++ip[1]) {
      J[1] = image_along(pb, 1, ip[1]);
      const bool whole_row = near(2, ip[2]) || near(1, ip[1]);
      if (!whole_row && pb.period[0] == 0) continue;
      J[0] = image_along(pb, 0, l[0]);
      for (ip[0] = l[0]; ip[0] <= h[0]; ++ip[0], J[0] = J[0] == last[0] ? pb.first[0] : J[0] + 1) {
        if (!whole_row && ip[0] == skip_from) ip[0] = J[0] = skip_to;
        fn(ip, J);
      }
    }
  }
}

}  // namespace

int take_periodic_images_in_box(INTERFACE* intfc, const int* smin, const int* smax, const PeriodicBox& pb) {
  if (pb.period[0] <= 0 && pb.period[1] <= 0 && pb.period[2] <= 0) return 0;  // no node stands for another
  INTERFACE_TABLE* T = table_of(intfc);
  COMPONENT* comp = T->components;
  // Copies kept apart from the tables written below, as in for_near_periodic_sides.
  const PeriodicBox periodic = pb;
  const int g[3] = {T->rect_grid.gmax[0], T->rect_grid.gmax[1], T->rect_grid.gmax[2]};
  const int top[3] = {smax[0], smax[1], smax[2]};
  int box_min[3] = {smin[0], smin[1], smin[2]}, box_max[3] = {smax[0], smax[1], smax[2]};
  int last[3];
  period_ends(periodic, last);
  // Node ip is ip . stride in the table, and the edge from it along axis a is e0[a] + ip . de[a]: the
  // edges' numbering is linear in their lower node.
  const int stride[3] = {1, g[0] + 1, (g[0] + 1) * (g[1] + 1)};
  int e0[3], de[3][3];
  for (int a = 0; a < 3; ++a) {
    e0[a] = seg_index3d(0, 0, 0, kPositive[a], g);
    for (int d = 0; d < 3; ++d) de[a][d] = seg_index3d(d == 0, d == 1, d == 2, kPositive[a], g) - e0[a];
  }
  const bool walls = use_wall_edge() == YES && T->edge_flag != NULL;  // wall_edge's test, made once

  // The nodes beyond a periodic side take their images' components. The edges from them take their
  // images' decisions: one between nodes that agree loses its crossings here (nothing before the
  // copies below reads them), the others are copied once the table has room. The edges from the
  // period's last nodes into the buffer zone (joining, at most one a node of the last layers) are
  // made to agree with their nodes, a crossing filled or dropped; one without crossings between
  // nodes that agree does already. Every edge is decided with the components its nodes take: their
  // images', which no node takes from another.
  struct Edge {
    int ip[3], axis;
  };
  std::vector<Edge> joining;
  size_t last_layers = 0;
  for (int a = 0; a < 3; ++a)
    if (periodic.period[a] > 0) {
      const int b = (a + 1) % 3, c = (a + 2) % 3;
      last_layers += (size_t)(smax[b] - smin[b] + 1) * (size_t)(smax[c] - smin[c] + 1);
    }
  joining.reserve(last_layers);
  int changed = 0, needed = 0, to_copy = 0;
  for_near_periodic_sides(smin, smax, periodic, [&](const int* ip, const int* J) {
    const bool copy = !same_node(J, ip);
    const int n = ip[0] + stride[1] * ip[1] + stride[2] * ip[2];
    const int nJ = J[0] + stride[1] * J[1] + stride[2] * J[2];
    if (copy) {
      changed += comp[n] != comp[nJ];
      comp[n] = comp[nJ];
    }
    auto edge = [&](int a) {
      if (ip[a] >= top[a] || (!copy && ip[a] != last[a])) return;
      const int e = e0[a] + ip[0] * de[a][0] + ip[1] * de[a][1] + ip[2] * de[a][2];
      if (walls && T->edge_flag[e] != 0) return;
      const int next = J[a] == last[a] ? periodic.first[a] : J[a] + 1;  // the image of the node after ip
      const bool differ = comp[nJ] != comp[nJ + (next - J[a]) * stride[a]];
      needed += differ;
      if (copy) {
        to_copy += differ;
        if (!differ) T->seg_crx_count[e] = 0;
      } else if (differ || T->seg_crx_count[e] != 0) {
        joining.push_back({{ip[0], ip[1], ip[2]}, a});
      }
    };
    edge(0);
    edge(1);
    edge(2);
  });
  reserve_spare_seg_crossings(intfc, needed);
  int used = 0;
  for (Edge& j : joining) {
    int ipn[3];
    step(j.ip, j.axis, 1, ipn);
    if (check_comp_at(j.ip, kPositive[j.axis], intfc, box_min, box_max, NO) == YES) continue;
    const bool differ = node_comp(intfc, j.ip) != node_comp(intfc, ipn);
    fill_missing_crx(intfc, j.ip, kPositive[j.axis], ipn, used);
    used += differ;
  }
  const size_t sizest = size_of_state(intfc);
  if (to_copy > 0)
    for_near_periodic_sides(smin, smax, periodic, [&](const int* ip, const int* J) {
      if (same_node(J, ip)) return;
      for (int a = 0; a < 3; ++a) {
        int ipn[3];
        if (next_ip_in_dir(ip, kPositive[a], ipn, box_min, box_max) != YES) continue;
        const int e = edge_index(intfc, ip, kPositive[a]);
        if (wall_edge(intfc, e) || node_comp(intfc, ip) == node_comp(intfc, ipn)) continue;
        const int from_edge = edge_index(intfc, J, kPositive[a]);
        if (n_crossings(intfc, from_edge) == 0) {
          // Its image has no crossing to give: it is filled as such an edge is everywhere.
          int node[3] = {ip[0], ip[1], ip[2]};
          fill_missing_crx(intfc, node, kPositive[a], ipn, used++);
          continue;
        }
        const CRXING* from = first_crossing(intfc, from_edge);
        double x[3];
        for (int d = 0; d < 3; ++d) {
          x[d] = Coords(from->pt)[d];
          if (periodic.period[d] > 0)
            x[d] += (double)((ip[d] - J[d]) / periodic.period[d]) * periodic.length[d];
        }
        CRXING* to = take_spare_crossing(T, e, T->n_crx + used++);
        *to = *from;
        to->pt = Point(x);
        to->tri = NULL;  // on no tri of the interface
        for (int d = 0; d < 3; ++d) to->lower_grid_index[d] = ip[d];
        if (sizest > 0) {
          std::memcpy(left_state(to->pt), left_state(from->pt), sizest);
          std::memcpy(right_state(to->pt), right_state(from->pt), sizest);
        }
      }
    });
  T->n_crx += used;
  // The blocks: one joining the period's last nodes to the buffer zone whose corners now differ is
  // built, and the builder takes a block in the buffer zone where it takes its image. The blocks on
  // the box's faces across a periodic side keep their own marks: the buffer exchange cuts them away,
  // and the rebuild wants the tris of the interface to reach the box's faces wherever it builds a
  // block there.
  if (T->compon3d == NULL) return changed;
  int lo[3], hi[3];  // the blocks off those faces
  for (int d = 0; d < 3; ++d) {
    lo[d] = smin[d] + (periodic.period[d] > 0);
    hi[d] = smax[d] - 1 - (periodic.period[d] > 0);
  }
  auto in_grid = [&](const int* J) { return J[0] < g[0] && J[1] < g[1] && J[2] < g[2]; };
  // The joining blocks, those of a last layer inside the period along every axis; marking one is the
  // same in any order.
  for (int a = 0; a < 3; ++a) {
    if (last[a] < lo[a] || last[a] > hi[a]) continue;
    int layer_lo[3], layer_hi[3];
    for (int d = 0; d < 3; ++d) {
      layer_lo[d] = periodic.period[d] > 0 ? std::max(lo[d], periodic.first[d]) : lo[d];
      layer_hi[d] = periodic.period[d] > 0 ? std::min(hi[d], last[d]) : hi[d];
    }
    layer_lo[a] = layer_hi[a] = last[a];
    for_box_nodes(layer_lo, layer_hi, [&](const int* b) {
      if (!in_grid(b)) return;
      for (int k = 1; k < 8; ++k) {
        const int q[3] = {b[0] + (k & 1), b[1] + ((k >> 1) & 1), b[2] + (k >> 2)};
        if (node_comp(intfc, q) == node_comp(intfc, b)) continue;
        T->compon3d[b[2]][b[1]][b[0]] = -2;
        return;
      }
    });
  }
  for_near_periodic_sides(lo, hi, periodic, [&](const int* b, const int* J) {
    if (!same_node(J, b) && in_grid(J)) T->compon3d[b[2]][b[1]][b[0]] = T->compon3d[J[2]][J[1]][J[0]];
  });
  return changed;
}

namespace {

// Moves the crossings of edge e, which starts at s along axis with spacing h, into
// [s + 0.004 h, s + h - 0.004 h]. The crossings are records list[0], list[0] + 1, ...
void squeeze_edge_crossings(INTERFACE* intfc, int e, int axis, double s, double h) {
  const int n = n_crossings(intfc, e);
  CRXING* first = first_crossing(intfc, e);
  const double lo = s + 0.004 * h, hi = s + h - 0.004 * h;
  double mn = 1e18, mx = -1e18;
  for (int m = 0; m < n; ++m) {
    const double x = Coords(first[m].pt)[axis];
    mn = std::min(mn, x);
    mx = std::max(mx, x);
  }
  if (lo <= mn && mx <= hi) return;
  if (n == 1) {
    double& x = Coords(first->pt)[axis];
    x = std::min(std::max(x, lo), hi);
    return;
  }
  const double x_first = Coords(first[0].pt)[axis], x_last = Coords(first[n - 1].pt)[axis];
  const double a = std::max(lo, mn), b = std::min(hi, mx);
  for (int m = 0; m < n; ++m) {
    double& x = Coords(first[m].pt)[axis];
    if (mx <= lo)
      x = lo + (x - x_first) * (hi - lo) / h;
    else if (mn >= hi)
      x = hi - (x_last - x) * (hi - lo) / h;
    else
      x = a + (x - mn) * (b - a) / (mx - mn);
  }
}

}  // namespace

void adjust_crossings(int* smin, int* smax, INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of(intfc);
  const RECT_GRID* gr = &T->rect_grid;
  for_box_nodes(smin, smax, [&](int* ip) {
    for (int d = 0; d < 3; ++d) {
      int ipn[3];
      if (next_ip_in_dir(ip, kPositive[d], ipn, smin, smax) != YES) continue;
      const int e = edge_index(intfc, ip, kPositive[d]);
      const int n = n_crossings(intfc, e);
      if (n == 0) continue;
      // Crossing records are contiguous per edge only until crossings are removed or refilled.
      const int* list = T->seg_crx_lists[e];
      bool consecutive = true;
      for (int m = 1; m < n; ++m) consecutive = consecutive && list[m] == list[0] + m;
      if (!consecutive) {
        screen(
            "WARNING in adjust_crossings(), crossings of edge at %d %d %d dir = %s are not "
            "consecutive records, edge left alone\n",
            ip[0], ip[1], ip[2], grid_direction_name(kPositive[d]));
        continue;
      }
      squeeze_edge_crossings(intfc, e, d, gr->L[d] + ip[d] * gr->h[d], gr->h[d]);
    }
  });
}

int adjacent_cell(int* c1, int* c2) {
  int equal = 0, off_by_one = 0;
  for (int d = 0; d < 3; ++d) {
    if (c1[d] == c2[d])
      ++equal;
    else if (std::abs(c1[d] - c2[d]) == 1)
      ++off_by_one;
  }
  return (equal == 3 || (equal == 2 && off_by_one == 1)) ? YES : NO;
}

// ---------------------------------------------------------------------------------------------
// Lookups of the block-wise rebuild

SURFACE* find_surf_with_comp(INTERFACE* intfc, int c1, int c2) {
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
    COMPONENT p = positive_component(Hyper_surf(*s)), q = negative_component(Hyper_surf(*s));
    if ((p == c1 && q == c2) || (p == c2 && q == c1)) return *s;
  }
  return NULL;
}

int curves_on_bdry_side(int dir, int side, INTERFACE* intfc) {
  const RECT_GRID* gr = computational_grid(intfc);
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) {
    if (!is_bdry(*c)) continue;
    int d, sd;
    (void)rect_bdry_side_for_curve(&d, &sd, *c, gr);
    if (d == dir && sd == side) return YES;
  }
  return NO;
}

// ---------------------------------------------------------------------------------------------
// Block-wise rebuild inside a box

void tally_block_comps(BLK_CRX* b) {
  b->num_comps = 0;
  for (int i = 0; i < 2; ++i)
    for (int jk = 0; jk < 4; ++jk) {
      const COMPONENT c = b->comp[i][jk / 2][jk % 2];
      int m = 0;
      while (m < b->num_comps && b->comps[m] != c) ++m;
      if (m < b->num_comps) {
        ++b->nv[m];
      } else {
        b->comps[m] = c;
        b->nv[m] = 1;
        ++b->num_comps;
      }
    }
  // The builders' case tables want the component with the fewest corners first.
  for (int m1 = 0; m1 < b->num_comps - 1; ++m1)
    for (int m2 = m1 + 1; m2 < b->num_comps; ++m2)
      if (b->nv[m2] < b->nv[m1]) {
        std::swap(b->nv[m1], b->nv[m2]);
        std::swap(b->comps[m1], b->comps[m2]);
      }
}

namespace {

// Kept for the life of the process: one block record per variant, the curve tables and the
// obstacle state (remade when the interface's state size outgrows it).
BLK_CRX* general_blk_crx = NULL;
BLK_CRX* lgb_blk_crx = NULL;
std::vector<CURVE*> kept_new_c;
std::vector<int> kept_n_c;
Locstate obs_st = NULL;
size_t obs_st_size = 0;

// The scratch of one box rebuild; it is released on every way out, also when a block the builder
// cannot take unwinds through the rebuild.
struct BoxRebuild {
  INTERFACE* intfc;
  INTERFACE_TABLE* T;
  int smin[3], smax[3], n[3];
  BLK_INFO info;
  BLK_TRI**** blk_mem = NULL;
  BLK_TRI* store = NULL;
  const char* name;

  ~BoxRebuild() {
    free_these(2, blk_mem, store);
    if (info.surfs != NULL) f_ree((POINTER)info.surfs, "blk_info.surfs");
    if (info.cur_tris != NULL) f_ree((POINTER)info.cur_tris, "blk_info.cur_tris");
    if (info.curves != NULL) f_ree((POINTER)info.curves, "blk_info.curves");
  }
};

BLK_TRI*& box_block(BoxRebuild& r, int ix, int iy, int iz) {
  return r.blk_mem[iz - r.smin[2]][iy - r.smin[1]][ix - r.smin[0]];
}

bool corners_agree(const BLK_CRX* b) {
  const int* c = &b->comp[0][0][0];
  return std::all_of(c, c + 8, [&](int v) { return v == c[0]; });
}

void load_corners(BoxRebuild& r, BLK_CRX* b, int ix, int iy, int iz) {
  const RECT_GRID& gr = r.T->rect_grid;
  for (int i = 0; i < 2; ++i)
    for (int jk = 0; jk < 4; ++jk) {
      const int j = jk / 2, k = jk % 2;
      const int ip[3] = {ix + i, iy + j, iz + k};
      const COMPONENT c = node_comp(r.intfc, ip);
      b->comp[i][j][k] = c;
      b->ix[i][j][k] = i;
      b->iy[i][j][k] = j;
      b->iz[i][j][k] = k;
      for (int d = 0; d < 3; ++d) b->corner_coords[i][j][k][d] = gr.L[d] + ip[d] * gr.h[d];
    }
  tally_block_comps(b);
}

// Ends the run after the caller's message, naming the node and grid direction of the edge or face.
[[noreturn]] void crossing_not_found(const int* ip, int dir) {
  print_int_vector("ip=", ip, 3, "\n");
  printf("dir = %d\n", dir);
  clean_up(ERROR);
}

void fill_block_crx(BoxRebuild& r, BLK_CRX* b, int ix, int iy, int iz) {
  const int* gmax = r.T->rect_grid.gmax;
  for (int a = 0; a < 2; ++a)
    for (int c = 0; c < 2; ++c)
      for (int d = 0; d < 3; ++d) {
        int lo[3], hi[3], ip[3];
        // Offsets of the edge's ends within the block, and its start node.
        if (d == 0) {
          lo[0] = 0, lo[1] = a, lo[2] = c;
        } else if (d == 1) {
          lo[0] = c, lo[1] = 0, lo[2] = a;
        } else {
          lo[0] = a, lo[1] = c, lo[2] = 0;
        }
        for (int m = 0; m < 3; ++m) hi[m] = lo[m];
        hi[d] = 1;
        ip[0] = ix + lo[0], ip[1] = iy + lo[1], ip[2] = iz + lo[2];
        BLK_POINT* e = b->crx[d][a][c];
        if (b->comp[lo[0]][lo[1]][lo[2]] == b->comp[hi[0]][hi[1]][hi[2]]) {
          e->s = NULL;
          e->p = NULL;
          continue;
        }
        const int seg = seg_index3d(ip[0], ip[1], ip[2], kPositive[d], gmax);
        if (r.T->seg_crx_count[seg] == 0) {
          printf("ERROR fill_block_crx, can not find crx %d  %d %d\n", d, a, c);
          crossing_not_found(ip, kPositive[d]);
        }
        CRXING* x = r.T->crx_store + r.T->seg_crx_lists[seg][0];
        e->s = Surface_of_hs(x->hs);
        e->p = x->pt;
      }
}

// YES when some face of the block carries a curve crossing.
bool fill_block_curve_crx(BoxRebuild& r, BLK_CRX* b, int ix, int iy, int iz) {
  const int* gmax = r.T->rect_grid.gmax;
  bool any = false;
  for (int m = 0; m < 2; ++m)
    for (int d = 0; d < 3; ++d) {
      int curve;
      int ip[3] = {ix, iy, iz};
      ip[d] += m;
      if (d == 0)
        curve = is_curve_crx(b->comp[m][0][0], b->comp[m][1][0], b->comp[m][0][1], b->comp[m][1][1]);
      else if (d == 1)
        curve = is_curve_crx(b->comp[0][m][0], b->comp[0][m][1], b->comp[1][m][0], b->comp[1][m][1]);
      else
        curve = is_curve_crx(b->comp[0][0][m], b->comp[1][0][m], b->comp[0][1][m], b->comp[1][1][m]);
      BLK_POINT* e = b->curve_crx[d][m];
      e->c = NULL;
      e->p = NULL;
      if (curve != YES) continue;
      const int face = face_index3d(ip[0], ip[1], ip[2], kPositive[d], gmax);
      if (r.T->curve_crx_count == NULL || r.T->curve_crx_count[face] == 0) {
        printf("ERROR fill_block_curve_crx, can not find crx %d  %d\n", d, m);
        crossing_not_found(ip, kPositive[d]);
      }
      CRXING* x = r.T->curve_crx_store + r.T->curve_crx_lists[face][0];
      e->c = Curve_of_hsb(x->hsb);
      e->p = x->pt;
      any = true;
    }
  return any;
}

int build_general_block(BoxRebuild& r, BLK_CRX* b, BLK_TRI* bt, int ix, int iy, int iz) {
  if (b->num_comps > 3) {
    // Four or more corner components: no builder handles them.
    screen("UNKNOWN BLOCK: code needed!\n");
    clean_up(ERROR);
  }
  fill_block_crx(r, b, ix, iy, iz);
  const bool face_crossed = fill_block_curve_crx(r, b, ix, iy, iz);
  switch (b->num_comps) {
    case 2:
      b->blk_type = face_crossed ? 0 : 1;
      return face_crossed ? construct_bdry_blk(b, bt) : construct_comp2_blk(b, bt);
    case 3:
      b->blk_type = 2;
      b->debug_flag = 0;
      return construct_comp3_blk(b, bt);
    default:
      return NO;
  }
}

void close_tri_lists(BoxRebuild& r) {
  for (int s = 0; s < r.info.num_surfs; ++s) {
    TRI* last = r.info.cur_tris[s];
    if (last == NULL) continue;
    SURFACE* surf = r.info.surfs[s];
    last_tri(surf) = last;
    last->next = tail_of_tri_list(surf);
    first_tri(surf)->prev = head_of_tri_list(surf);
  }
}

// Deletes the first empty object of the list and starts again until none is left; the list is
// reread after each deletion, which may move it.
template <class Obj, class Empty, class Delete>
void delete_empty(Obj** const& list, Empty empty, Delete del) {
  for (bool again = true; again;) {
    again = false;
    for (Obj** o = list; o != NULL && *o != NULL && !again; ++o)
      if (empty(*o)) {
        (void)del(*o);
        again = true;
      }
  }
}

void delete_empty_curves_and_surfaces(INTERFACE* intfc, bool curves) {
  if (curves)
    delete_empty(
        intfc->curves, [](CURVE* c) { return c->num_points == 0; }, delete_curve);
  delete_empty(
      intfc->surfaces, [](SURFACE* s) { return s->num_tri == 0; }, delete_surface);
}

// The crossing recorded for the grid face that curve point p carries.
CRXING* face_crossing_of(INTERFACE_TABLE* T, POINT* p) {
  return T->curve_crx_store + T->curve_crx_lists[p->indx][0];
}

Locstate state_for(COMPONENT c, POINT* p, const CRXING* x) {
  if (c == x->lcomp) return left_state(p);
  if (c == x->ucomp) return right_state(p);
  return obs_st;
}

void install_btri_states_from_crx(INTERFACE* intfc, BOND* b, POINT* p, CRXING* x, bool at_start) {
  const size_t sizest = size_of_state(intfc);
  if (sizest == 0) return;
  if (obs_st == NULL || obs_st_size < sizest) {
    if (obs_st != NULL) f_ree((POINTER)obs_st, "obs_st");
    obs_st = NULL;
    ensure_work_state(intfc, &obs_st, &obs_st_size, sizest);
    clear_state(intfc, obs_st, sizest);
  }
  for (BOND_TRI** t = Bond_tris(b); t != NULL && *t != NULL; ++t) {
    HYPER_SURF* hs = Hyper_surf((*t)->surface);
    Locstate neg = state_for(negative_component(hs), p, x), pos = state_for(positive_component(hs), p, x);
    memcpy(at_start ? left_start_btri_state(*t) : left_end_btri_state(*t), neg, sizest);
    memcpy(at_start ? right_start_btri_state(*t) : right_end_btri_state(*t), pos, sizest);
  }
}

void install_curve_states(INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of(intfc);
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) {
    BOND* b = (*c)->first;
    if (b == NULL) continue;
    CRXING* x = face_crossing_of(T, b->start);
    if (debugging("install_c_st")) print_wall_curve_crx0("inst_c_st", b->start, b->start->indx, x);
    install_btri_states_from_crx(intfc, b, b->start, x, true);
    for (; b != NULL; b = b->next) {
      x = face_crossing_of(T, b->end);
      if (debugging("install_c_st")) print_wall_curve_crx0("inst_c_st", b->end, b->end->indx, x);
      install_btri_states_from_crx(intfc, b, b->end, x, false);
    }
  }
}

// The interface's tris reach every place where the rebuilt surface meets the box's faces: a block on a
// face of the box that lists none of them but whose corners on that face differ would leave the surface
// open there. Components that contradict the interface (a surface that crosses itself can leave them
// so) do that. Finds the first such block in the sweep's order, when the box's crossings come from tris.
bool opens_on_box_face(INTERFACE* intfc, const int* smin, const int* smax, int* blk) {
  INTERFACE_TABLE* T = table_of(intfc);
  if (T->num_of_tris == NULL) return false;
  int sampled = -1;  // whether any block lists tris, looked up at the first block that needs it
  for (blk[2] = smin[2]; blk[2] < smax[2]; ++blk[2])
    for (blk[1] = smin[1]; blk[1] < smax[1]; ++blk[1]) {
      // A row of blocks on a face of the box is looked at whole, any other row at its two ends.
      const bool on_face =
          blk[2] == smin[2] || blk[2] == smax[2] - 1 || blk[1] == smin[1] || blk[1] == smax[1] - 1;
      const int step = on_face ? 1 : std::max(1, smax[0] - 1 - smin[0]);
      for (blk[0] = smin[0]; blk[0] < smax[0]; blk[0] += step) {
        if (T->compon3d[blk[2]][blk[1]][blk[0]] != -2 || T->num_of_tris[blk[2]][blk[1]][blk[0]] > 0) continue;
        for (int d = 0; d < 3; ++d)
          for (int side = 0; side < 2; ++side) {
            if (blk[d] != (side == 0 ? smin[d] : smax[d] - 1)) continue;
            const int a = (d + 1) % 3, c = (d + 2) % 3;
            int ip[3];
            ip[d] = blk[d] + side;
            ip[a] = blk[a];
            ip[c] = blk[c];
            const COMPONENT first = node_comp(intfc, ip);
            bool differ = false;
            for (int m = 1; m < 4 && !differ; ++m) {
              ip[a] = blk[a] + (m & 1);
              ip[c] = blk[c] + (m >> 1);
              differ = node_comp(intfc, ip) != first;
            }
            if (!differ) continue;
            if (sampled == -1) {
              const int* g = T->rect_grid.gmax;
              sampled = 0;
              for (int iz = 0; iz < g[2] && sampled == 0; ++iz)
                for (int iy = 0; iy < g[1] && sampled == 0; ++iy)
                  for (int ix = 0; ix < g[0] && sampled == 0; ++ix) sampled = T->num_of_tris[iz][iy][ix] > 0;
            }
            if (sampled == 1) return true;
          }
      }
    }
  return false;
}

// Both variants: the context, the sweep over the box and the closing of the tri lists. The general
// variant adds face crossings, curves and curve states.
int rebuild_in_box(INTERFACE* intfc, int* box_min, int* box_max, int full_rebuild, COMPONENT* comp,
                   bool general) {
  // Local copies of the box's bounds, which the loops over its blocks can keep in registers.
  const int smin[3] = {box_min[0], box_min[1], box_min[2]}, smax[3] = {box_max[0], box_max[1], box_max[2]};
  BoxRebuild r{};
  r.intfc = intfc;
  r.T = table_of(intfc);
  r.name = general ? "reconstruct_intfc3d_in_box" : "reconstruct_intfc3d_in_box_lgb";
  debug_print("crx_intfc", "Entered %s()\n", r.name);
  for (int d = 0; d < 3; ++d) {
    r.smin[d] = smin[d];
    r.smax[d] = smax[d];
    r.n[d] = smax[d] - smin[d];
  }
  COMPONENT*** compon3d = r.T->compon3d;
  int num_blocks = 0;
  for (int iz = smin[2]; iz < smax[2]; ++iz)
    for (int iy = smin[1]; iy < smax[1]; ++iy)
      for (int ix = smin[0]; ix < smax[0]; ++ix) num_blocks += compon3d[iz][iy][ix] == -2;

  int ns = 0, nc = 0;
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) ++ns;
  if (general)
    for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) ++nc;
  if (ns > 0) {
    array_T("&blk_info.surfs", (POINTER)&r.info.surfs, 1, ns, (int)sizeof(SURFACE*));
    array_T("&blk_info.cur_tris", (POINTER)&r.info.cur_tris, 1, ns, (int)sizeof(TRI*));
  }
  if (nc > 0) array_T("&blk_info.curves", (POINTER)&r.info.curves, 1, nc, (int)sizeof(CURVE*));
  for (int s = 0; s < ns; ++s) {
    SURFACE* surf = intfc->surfaces[s];
    r.info.surfs[s] = surf;
    if (full_rebuild == YES || comp != NULL) {
      surf->num_tri = 0;
      r.info.cur_tris[s] = NULL;
    } else {
      r.info.cur_tris[s] = surf->num_tri > 0 ? last_tri(surf) : NULL;
    }
  }
  for (int c = 0; c < nc; ++c) r.info.curves[c] = intfc->curves[c];
  r.info.num_surfs = ns;
  r.info.num_curves = nc;

  BLK_CRX*& b = general ? general_blk_crx : lgb_blk_crx;
  if (b == NULL) b = alloc_blk_crx(YES);
  const RECT_GRID& gr = r.T->rect_grid;
  r.info.do_volume_frac = comp != NULL ? YES : NO;
  if (comp != NULL) {
    b->comp_vfrac = *comp;
    for (int d = 0; d < 3; ++d) b->h[d] = gr.h[d];
    b->cell_volume = gr.h[0] * gr.h[1] * gr.h[2];
  }
  if (r.n[0] > 0 && r.n[1] > 0 && r.n[2] > 0)
    array_T("&blk_mem", (POINTER)&r.blk_mem, 3, r.n[2], r.n[1], r.n[0], (int)sizeof(BLK_TRI*));
  if (num_blocks > 0) {
    array_T("&blk_mem_store", (POINTER)&r.store, 1, num_blocks, (int)sizeof(BLK_TRI));
    std::memset((void*)r.store, 0, sizeof(BLK_TRI) * (size_t)num_blocks);
  }

  if (comp != NULL) {
    // Blocks off the front lie wholly inside or outside the wanted component. They are filled in
    // the arrays' own index order, across which the sweep below runs.
    for (int ix = smin[0]; ix < smax[0]; ++ix)
      for (int iy = smin[1]; iy < smax[1]; ++iy)
        for (int iz = smin[2]; iz < smax[2]; ++iz) {
          const COMPONENT c = compon3d[iz][iy][ix];
          if (c == -2) continue;
          r.T->area[ix][iy][iz] = 0.0;
          r.T->vol_frac[ix][iy][iz] = c == *comp ? 1.0 : 0.0;
        }
  }
  auto built = [&](int ix, int iy, int iz) {
    if (compon3d[iz][iy][ix] != -2) return false;
    if (!general) return true;
    load_corners(r, b, ix, iy, iz);
    return !corners_agree(b);
  };
  int open[3];
  if (general && opens_on_box_face(intfc, smin, smax, open)) {
    screen("WARNING in %s(), the surface would end on the box's face in block %d %d %d\n", r.name, open[0],
           open[1], open[2]);
    return NO;
  }
  int next = 0;
  for (int iz = smin[2]; iz < smax[2]; ++iz)
    for (int iy = smin[1]; iy < smax[1]; ++iy)
      for (int ix = smin[0]; ix < smax[0]; ++ix) {
        if (!built(ix, iy, iz)) {
          box_block(r, ix, iy, iz) = NULL;
          if (comp != NULL && compon3d[iz][iy][ix] == -2) {
            // A full on-front block of the wanted component lies wholly inside it.
            r.T->area[ix][iy][iz] = 0.0;
            r.T->vol_frac[ix][iy][iz] = b->comp[0][0][0] == *comp ? 1.0 : 0.0;
          }
          continue;
        }
        BLK_TRI* bt = r.store + next++;
        box_block(r, ix, iy, iz) = bt;
        bt->blk_info = &r.info;
        b->blk_info = &r.info;
        if (!general) load_corners(r, b, ix, iy, iz);
        int ok;
        if (general) {
          ok = build_general_block(r, b, bt, ix, iy, iz);
        } else {
          fill_block_crx(r, b, ix, iy, iz);
          ok = construct_comp2_blk(b, bt);
        }
        if (ok != YES) return NO;
        if (debugging("print_blk"))
          printf("block ix,iy,iz =[%d,%d,%d], before stich_adj_blk %d %d %d\n", ix, iy, iz, ix - smin[0],
                 iy - smin[1], iz - smin[2]);
        if (comp != NULL) {
          r.T->area[ix][iy][iz] = bt->area;
          r.T->vol_frac[ix][iy][iz] = bt->volume_fraction;
        }
        if (ix > smin[0]) stitch_adj_blk(box_block(r, ix - 1, iy, iz), bt);
        if (iy > smin[1]) stitch_adj_blk(box_block(r, ix, iy - 1, iz), bt);
        if (iz > smin[2]) stitch_adj_blk(box_block(r, ix, iy, iz - 1), bt);
      }

  if (general && r.blk_mem != NULL) {
    size_t need = (size_t)std::max(100, nc);
    for (int m = 0; m < num_blocks; ++m)
      for (int h = 0; h < nc && h < BLK_MAX_CURVE_SLOTS; ++h)
        need += (r.store[m].bonds[h] != NULL) + (r.store[m].bonds2[h] != NULL);
    if (kept_new_c.size() < need) kept_new_c.resize(need, NULL);
    if (kept_n_c.size() < need) kept_n_c.resize(need, 0);
    (void)make_curves_from_blk(kept_new_c.data(), kept_n_c.data(), r.n, r.blk_mem, r.info.curves, nc);
  }
  for (int iz = smin[2]; iz < smax[2]; ++iz)
    for (int iy = smin[1]; iy < smax[1]; ++iy)
      for (int ix = smin[0]; ix < smax[0]; ++ix) {
        BLK_TRI* bt = box_block(r, ix, iy, iz);
        if (bt == NULL) continue;
        bt->blk_info = &r.info;
        if (ix != smax[0] - 1) remove_null_pair(bt, box_block(r, ix + 1, iy, iz), 0);
        if (iy != smax[1] - 1) remove_null_pair(bt, box_block(r, ix, iy + 1, iz), 1);
        if (iz != smax[2] - 1) remove_null_pair(bt, box_block(r, ix, iy, iz + 1), 2);
        if (general) remove_from_debug("chk_bm");
      }
  close_tri_lists(r);
  delete_empty_curves_and_surfaces(intfc, general);
  if (general) {
    install_curve_states(intfc);
    order_interface(intfc);
    for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) reorder_curve_link_list(*c);
  }
  debug_print("crx_intfc", "Left %s()\n", r.name);
  return YES;
}

}  // namespace

int reconstruct_intfc3d_in_box(INTERFACE* intfc, int* smin, int* smax, int full_rebuild, COMPONENT* comp) {
  return rebuild_in_box(intfc, smin, smax, full_rebuild, comp, true);
}

int reconstruct_intfc3d_in_box_lgb(INTERFACE* intfc, int* smin, int* smax, int full_rebuild,
                                   COMPONENT* comp) {
  return rebuild_in_box(intfc, smin, smax, full_rebuild, comp, false);
}

void reset_box_rebuild_for_tests() {
  if (general_blk_crx != NULL) f_ree((POINTER)general_blk_crx, "blk_crx");
  if (lgb_blk_crx != NULL) f_ree((POINTER)lgb_blk_crx, "blk_crx");
  general_blk_crx = lgb_blk_crx = NULL;
  std::vector<CURVE*>().swap(kept_new_c);
  std::vector<int>().swap(kept_n_c);
  if (obs_st != NULL) f_ree((POINTER)obs_st, "obs_st");
  obs_st = NULL;
  obs_st_size = 0;
}
