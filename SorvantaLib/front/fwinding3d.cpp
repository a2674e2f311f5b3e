// Node components from the winding number of the surfaces about each node. Where every surface lies
// between the same two components, the crossings on the grid edges count how often the surfaces wind
// about a node; surfaces that crossed one another (a bubble broken out of a ball, two balls grown into
// each other) contradict each other's sides, but the count still tells which nodes they enclose
// together. The count is taken relative to the box's first node and must close around every face.
// Every node takes the inner side from one level of the count on. Where some crossings contradict
// others, that level is tied to the background, the region (nodes joined by edges without crossings)
// that holds most of the box's outermost nodes: it keeps the side its crossings agree on; where
// surfaces of both phases face it, the side it had when the step began, which the interface that the
// step started from gives it clear of that interface's surfaces (unless those cross one another);
// where nothing tells that, the interface's default component; where that is neither of the two, a
// convention (the higher-numbered component of the two, or of walls all on one surface the side that
// most of them give it). The levels above its own are inside where it is outside. No count of
// crossings or of nodes over the surfaces, nor the order of the interface's list, decides a level, so
// neither one surface's area nor a crowd of small surfaces (not even one enclosing pockets of a body)
// outvotes a body, and the background never turns over.
#include <algorithm>
#include <array>
#include <climits>
#include <unordered_map>
#include <vector>

#include "fgb3dgrid.h"
#include "front.h"

using namespace gb3d;

namespace {

// The interface that the step under way started from; NULL outside a step.
INTERFACE* interface_before = NULL;

// The net number of times the crossings of edge e, walked towards its upper end, pass into `in`
// from `out`. A crossing between other components makes *fits false.
int passages_into(INTERFACE* intfc, int e, COMPONENT in, COMPONENT out, bool* fits) {
  int net = 0;
  for (int m = 0; m < n_crossings(intfc, e); ++m) {
    const CRXING* x = crossing(intfc, e, m);
    const int into = (x->lcomp == out && x->ucomp == in) - (x->lcomp == in && x->ucomp == out);
    *fits = *fits && into != 0;
    net += into;
  }
  return net;
}

// Whether tris of two surfaces of intfc cross one another, in the blocks that its current block lists
// give them: then its surfaces contradict each other's sides, as the walls of the step do.
bool surfaces_cross(INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  if (T->compon3d == NULL || T->num_of_tris == NULL) return false;
  const int* gmax = T->rect_grid.gmax;
  for (int iz = 0; iz < gmax[2]; ++iz)
    for (int iy = 0; iy < gmax[1]; ++iy)
      for (int ix = 0; ix < gmax[0]; ++ix) {
        const int n = T->num_of_tris[iz][iy][ix];
        if (T->compon3d[iz][iy][ix] != BLOCK_ON_FRONT || n < 2) continue;
        TRI** tris = T->tris[iz][iy][ix];
        for (int a = 0; a < n; ++a)
          for (int b = a + 1; b < n; ++b)
            if (tris[a]->surf != tris[b]->surf && test_tris_intersection(tris[a], tris[b])) return true;
      }
  return false;
}

// The one component that the interface the step started from gives every node of the box that
// `of_region` takes and that lies clear of its front by a grid spacing (where its surfaces may have
// passed in the step); COMP_NONE where there is no such interface, no such node, or the nodes' components
// differ.
template <class Region>
COMPONENT comp_before_step(INTERFACE* intfc, Region of_region, int* smin, int* smax) {
  INTERFACE* p = interface_before;
  if (p == NULL || p == intfc || p->modified || p->table == NULL || p->table->new_grid || surfaces_cross(p))
    return COMP_NONE;
  const RECT_GRID* gr = &topological_grid(intfc);
  const double h = std::max({gr->h[0], gr->h[1], gr->h[2]});
  COMPONENT found = COMP_NONE;
  bool differ = false;
  for_box_nodes(smin, smax, [&](int* ip) {
    if (differ || !of_region(ip)) return;
    double x[3];
    for (int d = 0; d < 3; ++d) x[d] = gr->L[d] + ip[d] * gr->h[d];
    const COMPONENT c = comp_clear_of_front(p, x, h);
    if (c == COMP_NONE) return;
    differ = found != COMP_NONE && c != found;
    found = c;
  });
  return differ ? COMP_NONE : found;
}

// The two components, when every surface lies between them on either side.
bool one_pair_of_components(INTERFACE* intfc, COMPONENT* in, COMPONENT* out) {
  if (intfc->surfaces == NULL || intfc->surfaces[0] == NULL) return false;
  *in = negative_component(intfc->surfaces[0]->hs);
  *out = positive_component(intfc->surfaces[0]->hs);
  for (SURFACE** s = intfc->surfaces; *s != NULL; ++s) {
    const COMPONENT n = negative_component((*s)->hs), p = positive_component((*s)->hs);
    if (!((n == *in && p == *out) || (n == *out && p == *in))) return false;
  }
  return *in != *out;
}

}  // namespace

INTERFACE* set_interface_before_step(INTERFACE* intfc) {
  INTERFACE* outer = interface_before;
  interface_before = intfc;
  return outer;
}

int settle_comps_by_winding(int* smin, int* smax, INTERFACE* intfc) {
  COMPONENT in, out;
  if (!one_pair_of_components(intfc, &in, &out)) return 0;
  int n[3];
  for (int d = 0; d < 3; ++d) n[d] = smax[d] - smin[d] + 1;
  auto at = [&](const int* ip) {
    return (size_t)(ip[0] - smin[0]) + (size_t)n[0] * ((ip[1] - smin[1]) + (size_t)n[1] * (ip[2] - smin[2]));
  };
  // The sides that the crossings give the nodes they face, the first crossing of an edge its lower
  // end and the last its upper end: the node, the winding number about it, and 0 for `in`, 1 for `out`.
  struct Given {
    size_t node;
    int level, side;
    const HYPER_SURF* hs;  // the surface of the crossing
  };
  std::vector<Given> gives;
  auto give = [&](size_t node, int level, const CRXING* x, COMPONENT side) {
    gives.push_back({node, level, side == in ? 0 : 1, x->hs});
  };
  const size_t stride[3] = {1, (size_t)n[0], (size_t)n[0] * n[1]};
  // The net passages into `in` across the edge from ip along axis d, about whose lower end the
  // winding number is w; a wall edge ends the count. The sides the edge's crossings give its ends are
  // taken when `gives_sides`: every edge once.
  bool fits = true;
  auto across = [&](const int* ip, int d, int w, bool gives_sides) {
    const int e = edge_index(intfc, ip, kPositive[d]);
    fits = fits && !wall_edge(intfc, e);
    const int net = passages_into(intfc, e, in, out, &fits);
    const int m = n_crossings(intfc, e);
    if (gives_sides && m > 0) {
      give(at(ip), w, crossing(intfc, e, 0), crossing(intfc, e, 0)->lcomp);
      give(at(ip) + stride[d], w + net, crossing(intfc, e, m - 1), crossing(intfc, e, m - 1)->ucomp);
    }
    return net;
  };
  // The winding number about each node relative to the box's first node, along x-lines from their
  // first nodes, which follow one another along y, then z; every other edge must agree, so that the
  // count around every face closes.
  const size_t nodes = (size_t)n[0] * n[1] * n[2];
  std::vector<int> winding(nodes);
  int lowest = 0, highest = 0;
  for_box_nodes(smin, smax, [&](int* ip) {
    int w = 0;
    for (int d = 0; d < 3; ++d) {
      if (ip[d] == smin[d]) continue;
      int prev[3];
      step(ip, d, -1, prev);
      w = winding[at(prev)] + across(prev, d, winding[at(prev)], d == 0);
      break;
    }
    winding[at(ip)] = w;
    lowest = std::min(lowest, w);
    highest = std::max(highest, w);
  });
  for_box_nodes(smin, smax, [&](int* ip) {
    for (int d = 1; d < 3 && fits; ++d) {
      if (ip[d] == smax[d]) continue;
      int next[3];
      step(ip, d, 1, next);
      const int w = winding[at(ip)] + across(ip, d, winding[at(ip)], true);
      fits = fits && winding[at(next)] == w;
    }
  });
  // Nothing to settle where the count does not close or nothing crosses the box.
  if (!fits || gives.empty()) return 0;
  // Where every level's crossings give one side, `in` from some level on, no region contradicts its
  // crossings and the level decides alone.
  std::vector<std::array<int, 2>> at_level((size_t)(highest - lowest + 1), {0, 0});
  for (const Given& g : gives) ++at_level[(size_t)(g.level - lowest)][g.side];
  int from = lowest, upto = highest + 1;
  for (size_t k = 0; k < at_level.size(); ++k) {
    if (at_level[k][1] > 0) from = lowest + (int)k + 1;
    if (at_level[k][0] > 0) upto = std::min(upto, lowest + (int)k);
  }
  int threshold = from;
  if (from > upto) {
    // Else the background decides: the region, of nodes joined as sets in one scan of the edges (no
    // edge of the box is a wall edge now), that holds most of the box's outermost nodes.
    std::vector<size_t> parent(nodes);
    for (size_t i = 0; i < nodes; ++i) parent[i] = i;
    auto root = [&](size_t i) {
      while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
      }
      return i;
    };
    for_box_nodes(smin, smax, [&](int* ip) {
      for (int d = 0; d < 3; ++d) {
        if (ip[d] == smax[d] || n_crossings(intfc, edge_index(intfc, ip, kPositive[d])) > 0) continue;
        int next[3];
        step(ip, d, 1, next);
        const size_t a = root(at(ip)), b = root(at(next));
        parent[std::max(a, b)] = std::min(a, b);
      }
    });
    std::vector<int> outermost(nodes, 0);
    for_box_nodes(smin, smax, [&](int* ip) {
      for (int d = 0; d < 3; ++d)
        if (ip[d] == smin[d] || ip[d] == smax[d]) {
          ++outermost[root(at(ip))];
          return;
        }
    });
    size_t background = 0;
    for (size_t i = 0; i < nodes; ++i)
      if (outermost[i] > outermost[background]) background = i;
    // Whether, where the background takes `side`, some region of the other side is one that the grid
    // holds: wider than a cell along an axis, or all eight corners of one. The rest are pockets within
    // a cell, which the rebuild drops.
    auto other_side_held = [&](COMPONENT side) {
      struct Extent {
        int lo[3] = {INT_MAX, INT_MAX, INT_MAX}, hi[3] = {INT_MIN, INT_MIN, INT_MIN};
        int count = 0;
      };
      std::unordered_map<size_t, Extent> regions;
      for_box_nodes(smin, smax, [&](int* ip) {
        const int w = winding[at(ip)];
        if (side == in ? w >= winding[background] : w <= winding[background]) return;
        Extent& e = regions[root(at(ip))];
        ++e.count;
        for (int d = 0; d < 3; ++d) {
          e.lo[d] = std::min(e.lo[d], ip[d]);
          e.hi[d] = std::max(e.hi[d], ip[d]);
        }
      });
      for (const auto& r : regions) {
        const Extent& e = r.second;
        if (e.count == 8 || e.hi[0] - e.lo[0] > 1 || e.hi[1] - e.lo[1] > 1 || e.hi[2] - e.lo[2] > 1)
          return true;
      }
      return false;
    };
    // Its side: the one its crossings agree on. Where they contradict one another, the side it had
    // when the step began; where nothing tells that, the interface's default component, and where
    // that is neither of the two, a convention: of walls that all lie on one surface, the side that
    // most of them give it (a stray sheet of that surface gives the other); of several surfaces, the
    // higher-numbered component, unless the grid then holds no region of the other side and does in
    // the other reading (the bubble's cap outside a body that fills the rest may lie within cells,
    // where the bowl does not). Where no surface faces it, nothing changes.
    std::array<int, 2> around = {0, 0};
    const HYPER_SURF* one = NULL;
    bool several = false;
    for (const Given& g : gives) {
      if (root(g.node) != background) continue;
      ++around[g.side];
      several = several || (one != NULL && g.hs != one);
      one = g.hs;
    }
    if (around[0] > 0 && around[1] > 0) {
      COMPONENT side = comp_before_step(
          intfc, [&](int* ip) { return root(at(ip)) == background; }, smin, smax);
      if (side != in && side != out) side = intfc->default_comp;
      if (side != in && side != out && several) {
        side = std::max(in, out);
        if (!other_side_held(side) && other_side_held(std::min(in, out))) side = std::min(in, out);
      }
      if (side == in || side == out) around = {side == in, side == out};
    }
    if (around[0] == around[1]) return 0;
    threshold = winding[background] + (around[0] > around[1] ? 0 : 1);
  }
  int changed = 0;
  for_box_nodes(smin, smax, [&](int* ip) {
    COMPONENT& c = node_comp(intfc, ip);
    const COMPONENT wound = winding[at(ip)] >= threshold ? in : out;
    changed += c != wound;
    c = wound;
  });
  return changed;
}
