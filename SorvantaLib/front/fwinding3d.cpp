// Node components from the winding number of the surfaces about each node. Where every surface lies
// between the same two components, the crossings on the grid edges count how often the surfaces wind
// about a node; surfaces that crossed one another (a bubble broken out of a ball, two balls grown into
// each other) contradict each other's sides, but the count still tells which nodes they enclose
// together. The count is taken relative to the box's first node and must close around every face.
// It decides only the regions (nodes joined by edges without crossings) whose crossings contradict one
// another about their side: where nothing crossed, a region takes the side its crossings agree on. The
// level from which on the nodes are inside is the one that the crossings' sides agree with best, each
// crossing counted where it faces a node: the nodes' own components came from sweeps that let the
// first crossings met decide whole regions, so that one stray sheet could outvote a body.
#include <algorithm>
#include <array>
#include <vector>

#include "fgb3dgrid.h"
#include "front.h"

using namespace gb3d;

namespace {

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

// The level of winding number from which on the nodes are of `in`: the one that the sides which the
// crossings give the nodes agree with best, the lowest of equals. at_level[k] counts the sides of `in`
// and of `out` given at level lowest + k.
int winding_threshold(const std::vector<std::array<int, 2>>& at_level, int lowest) {
  int in_from_here = 0, out_below = 0;
  for (const std::array<int, 2>& level : at_level) in_from_here += level[0];
  int best = lowest, best_agree = -1;
  for (size_t k = 0; k <= at_level.size(); ++k) {
    if (in_from_here + out_below > best_agree) {
      best_agree = in_from_here + out_below;
      best = lowest + (int)k;
    }
    if (k == at_level.size()) break;
    in_from_here -= at_level[k][0];
    out_below += at_level[k][1];
  }
  return best;
}

}  // namespace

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
  };
  std::vector<Given> gives;
  auto give = [&](size_t node, int level, COMPONENT side) {
    gives.push_back({node, level, side == in ? 0 : 1});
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
      give(at(ip), w, crossing(intfc, e, 0)->lcomp);
      give(at(ip) + stride[d], w + net, crossing(intfc, e, m - 1)->ucomp);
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
  std::vector<std::array<int, 2>> at_level((size_t)(highest - lowest + 1), {0, 0});
  for (const Given& g : gives) ++at_level[(size_t)(g.level - lowest)][g.side];
  const int threshold = winding_threshold(at_level, lowest);
  int disagreeing = 0;
  for (size_t k = 0; k < at_level.size(); ++k)
    disagreeing += at_level[k][(int)k + lowest >= threshold ? 1 : 0];
  // The regions: nodes joined by edges without crossings (no edge of the box is a wall edge now). The
  // winding number is the same about every node of a region, and every region meets a crossing (the
  // box has some). Where every side given agrees with the level, so do the sides given in each region,
  // and each node takes the side of its winding number; else the regions are found, joined as sets in
  // one scan of the edges, each under its least node, and the sides given are summed per region.
  std::vector<size_t> parent;
  std::vector<std::array<int, 2>> given;
  auto root = [&](size_t i) {
    while (parent[i] != i) {
      parent[i] = parent[parent[i]];
      i = parent[i];
    }
    return i;
  };
  if (disagreeing > 0) {
    parent.resize(nodes);
    for (size_t i = 0; i < nodes; ++i) parent[i] = i;
    for_box_nodes(smin, smax, [&](int* ip) {
      for (int d = 0; d < 3; ++d) {
        if (ip[d] == smax[d] || n_crossings(intfc, edge_index(intfc, ip, kPositive[d])) > 0) continue;
        int next[3];
        step(ip, d, 1, next);
        const size_t a = root(at(ip)), b = root(at(next));
        parent[std::max(a, b)] = std::min(a, b);
      }
    });
    given.assign(nodes, {0, 0});
    for (const Given& g : gives) ++given[root(g.node)][g.side];
  }
  int changed = 0;
  for_box_nodes(smin, smax, [&](int* ip) {
    bool inside = winding[at(ip)] >= threshold;
    if (disagreeing > 0) {
      // A region that its crossings agree about takes their side; only where they contradict one
      // another, where surfaces crossed, does the winding number decide.
      const std::array<int, 2>& g = given[root(at(ip))];
      if (g[0] == 0 || g[1] == 0) inside = g[0] != 0;
    }
    COMPONENT& c = node_comp(intfc, ip);
    const COMPONENT wound = inside ? in : out;
    changed += c != wound;
    c = wound;
  });
  return changed;
}
