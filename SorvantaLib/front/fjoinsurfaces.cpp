// The join of surfaces that meet in a block of the grid. The block rebuild makes a block's tris on the
// surface of its crossings and stitches them to the tris of the blocks around it, so the surfaces whose
// crossings meet in a block must be one surface by then: surfaces between the same two components
// and of the same wave type are joined where they meet, the first in the interface's list taking the
// others' tris and curves. A surface whose sides are the other way round is inverted first, so that
// every tri of the joined surface has its normal towards the kept surface's positive component.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fgb3dgrid.h"
#include "front.h"

using namespace gb3d;

bool joinable_on_grid(SURFACE* a, SURFACE* b) {
  const COMPONENT an = negative_component(Hyper_surf(a)), ap = positive_component(Hyper_surf(a));
  const COMPONENT bn = negative_component(Hyper_surf(b)), bp = positive_component(Hyper_surf(b));
  return ((an == bn && ap == bp) || (an == bp && ap == bn)) &&
         wave_type(Hyper_surf(a)) == wave_type(Hyper_surf(b));
}

namespace {

// The surfaces whose crossings the rebuild of block (ix, iy, iz) would take: the first crossing of
// every edge whose ends lie in different components.
std::vector<SURFACE*> block_crossing_surfaces(INTERFACE* intfc, int ix, int iy, int iz) {
  std::vector<SURFACE*> found;
  for (int d = 0; d < 3; ++d)
    for (int a = 0; a < 2; ++a)
      for (int c = 0; c < 2; ++c) {
        int ip[3] = {ix, iy, iz}, ipn[3];
        ip[(d + 1) % 3] += a;
        ip[(d + 2) % 3] += c;
        step(ip, d, 1, ipn);
        const int e = edge_index(intfc, ip, kPositive[d]);
        if (node_comp(intfc, ip) == node_comp(intfc, ipn) || n_crossings(intfc, e) == 0) continue;
        SURFACE* s = Surface_of_hs(first_crossing(intfc, e)->hs);
        if (std::find(found.begin(), found.end(), s) == found.end()) found.push_back(s);
      }
  return found;
}

// Inverts `from`, whose sides are the other way round from those of the surface it is joined into.
// Its crossings' points that are no vertex of its tris (made on a tri or a tri side, copied from a
// vertex, or filled where a crossing was missing) carry states of their own: their sides change
// places too, once each.
void turn_for_join(INTERFACE* intfc, SURFACE* from) {
  INTERFACE_TABLE* T = table_of(intfc);
  invert_surface(from);
  std::unordered_set<POINT*> done;
  for (int m = 0; m < T->crx_store_size; ++m) {
    CRXING* x = T->crx_store + m;
    if (x->hs != Hyper_surf(from) || x->pt == NULL) continue;
    if ((x->tri == NULL || vertex_of_tri(x->tri, x->pt) < 0) && done.insert(x->pt).second)
      swap_point_sides(x->pt);
  }
}

// Moves the tris and curves of `from` to `to`, inverted first when its sides are the other way round,
// points every crossing and block list that named `from` at `to`, and deletes `from`.
void join_surface_into(INTERFACE* intfc, SURFACE* from, SURFACE* to) {
  INTERFACE_TABLE* T = table_of(intfc);
  if (negative_component(Hyper_surf(from)) != negative_component(Hyper_surf(to))) turn_for_join(intfc, from);
  append_tri_list(to, from);
  hand_curves_to_surface(from, to, "join_surfaces_meeting_in_box");
  for (int m = 0; m < T->crx_store_size; ++m)
    if (T->crx_store[m].hs == Hyper_surf(from)) T->crx_store[m].hs = Hyper_surf(to);
  const int* g = T->rect_grid.gmax;
  if (T->num_of_tris != NULL)
    for (int iz = 0; iz < g[2]; ++iz)
      for (int iy = 0; iy < g[1]; ++iy)
        for (int ix = 0; ix < g[0]; ++ix)
          for (int k = 0; k < T->num_of_tris[iz][iy][ix]; ++k)
            if (T->surfaces[iz][iy][ix][k] == from) T->surfaces[iz][iy][ix][k] = to;
  (void)delete_surface(from);
}

}  // namespace

int join_surfaces_meeting_in_box(INTERFACE* intfc, const int* smin, const int* smax) {
  INTERFACE_TABLE* T = table_of(intfc);
  if (T->compon3d == NULL || T->components == NULL) return 0;
  // Most fronts have no two surfaces that could be joined: no block need be looked at then.
  bool joinable = false;
  for (SURFACE** a = intfc->surfaces; a != NULL && *a != NULL && !joinable; ++a)
    for (SURFACE** b = a + 1; *b != NULL && !joinable; ++b) joinable = joinable_on_grid(*a, *b);
  if (!joinable) return 0;
  std::unordered_map<SURFACE*, SURFACE*> parent;
  auto root = [&](SURFACE* s) {
    for (auto up = parent.find(s); up != parent.end(); up = parent.find(s)) s = up->second;
    return s;
  };
  for (int iz = smin[2]; iz < smax[2]; ++iz)
    for (int iy = smin[1]; iy < smax[1]; ++iy)
      for (int ix = smin[0]; ix < smax[0]; ++ix) {
        if (T->compon3d[iz][iy][ix] != -2) continue;
        const std::vector<SURFACE*> met = block_crossing_surfaces(intfc, ix, iy, iz);
        for (size_t k = 1; k < met.size(); ++k)
          if (joinable_on_grid(met[0], met[k])) {
            SURFACE *a = root(met[0]), *b = root(met[k]);
            if (a != b) parent[b] = a;
          }
      }
  if (parent.empty()) return 0;
  // Each group goes into its member that comes first in the interface's list.
  std::vector<SURFACE*> surfaces;
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) surfaces.push_back(*s);
  std::unordered_map<SURFACE*, SURFACE*> kept;
  int joined = 0;
  for (SURFACE* s : surfaces) {
    auto first = kept.emplace(root(s), s);
    if (first.second) continue;
    join_surface_into(intfc, s, first.first->second);
    ++joined;
  }
  return joined;
}
