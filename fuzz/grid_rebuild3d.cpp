// Fuzz target of the block-wise rebuild of a three-dimensional interface from its grid crossings (3-D
// interfaces come from restart and surface files). The bytes shape a small closed surface: an
// octahedron subdivided once (18 vertices, 32 triangles) about a point near the centre of a 6 x 6 x 6
// grid on the unit cube. Two bytes per vertex: its distance from that point, and whether it is
// snapped onto a grid plane, a grid line or a grid node. The surface is sampled on the grid
// (storage, insertion, node components) and rebuilt in full. Accepted outcomes: a rebuild answering
// YES with a consistent interface, NO, or one of the library's fatal exits, which throw here.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "front.h"
#include "sorvanta_fuzz.h"

namespace {

const int kCells = 6;

typedef std::array<double, 3> Vec;
typedef std::array<int, 3> Face;

// Directions of the vertices and outward faces of the octahedron subdivided once.
void subdivided_octahedron(std::vector<Vec>* v, std::vector<Face>* f) {
  *v = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const std::vector<Face> coarse = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                    {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
  std::map<std::pair<int, int>, int> mid;
  auto midpoint = [&](int a, int b) {
    const std::pair<int, int> key(std::min(a, b), std::max(a, b));
    auto it = mid.find(key);
    if (it != mid.end()) return it->second;
    Vec m;
    for (int k = 0; k < 3; ++k)
      m[(size_t)k] = 0.5 * ((*v)[(size_t)a][(size_t)k] + (*v)[(size_t)b][(size_t)k]);
    double len = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    for (double& x : m) x /= len;
    v->push_back(m);
    return mid[key] = (int)v->size() - 1;
  };
  f->clear();
  for (const Face& t : coarse) {
    int a = midpoint(t[0], t[1]), b = midpoint(t[1], t[2]), c = midpoint(t[2], t[0]);
    f->push_back({t[0], a, c});
    f->push_back({a, t[1], b});
    f->push_back({c, b, t[2]});
    f->push_back({a, b, c});
  }
}

// A closed surface of components 1 (inside) and 2 with the given vertices and faces, each side linked
// to the tri across it.
SURFACE* closed_surface(const std::vector<Vec>& v, const std::vector<Face>& f) {
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  std::vector<POINT*> p;
  for (Vec x : v) p.push_back(Point(x.data()));
  std::map<std::pair<int, int>, TRI*> by_side;
  for (const Face& t : f) {
    TRI* tri = make_tri(p[(size_t)t[0]], p[(size_t)t[1]], p[(size_t)t[2]], NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(tri, s);
    for (int i = 0; i < 3; ++i) {
      auto other = by_side.find({t[(size_t)(i + 1) % 3], t[(size_t)i]});
      if (other != by_side.end()) link_neighbor_tris(tri, other->second);
      by_side[{t[(size_t)i], t[(size_t)(i + 1) % 3]}] = tri;
    }
  }
  return s;
}

void sample_and_rebuild(const uint8_t* data, size_t size) {
  f_set_interface_hooks(3, NULL);
  set_size_of_intfc_state(2 * sizeof(double));
  INTERFACE* intfc = make_interface(3);
  std::vector<Vec> dirs;
  std::vector<Face> faces;
  subdivided_octahedron(&dirs, &faces);
  const double h = 1.0 / kCells, centre[3] = {0.5 + 0.013, 0.5 - 0.021, 0.5 + 0.007};
  std::vector<Vec> v(dirs.size());
  for (size_t i = 0; i < dirs.size(); ++i) {
    const uint8_t r = (2 * i < size) ? data[2 * i] : 128, mode = (2 * i + 1 < size) ? data[2 * i + 1] : 0;
    const double radius = 0.12 + 0.25 * r / 255.0;
    for (int k = 0; k < 3; ++k) v[i][(size_t)k] = centre[k] + radius * dirs[i][(size_t)k];
    // Low two bits: how many coordinates go onto grid planes; the next ones: which is left free.
    const int snapped = mode & 3, free_axis = (mode >> 2) % 3;
    for (int k = 0; k < 3; ++k) {
      const bool snap = snapped == 3 || (snapped == 2 && k != free_axis) || (snapped == 1 && k == free_axis);
      if (snap) v[i][(size_t)k] = std::round(v[i][(size_t)k] / h) * h;
    }
  }
  (void)closed_surface(v, faces);
  RECT_GRID gr;
  double L[3] = {0, 0, 0}, U[3] = {1, 1, 1};
  int gmax[3] = {kCells, kCells, kCells};
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 3, remap_info(), &gr);
  set_computational_grid(intfc, &gr);
  set_topological_grid(intfc, &gr);
  if (make_interface_topology_lists(intfc) != YES) return;
  set_crx_storage_for_reconstruction(intfc, NO);
  if (insert_grid_intfc_crossings(intfc) != YES) __builtin_trap();
  (void)set_grid_intfc_components(intfc, intfc);
  int smin[3] = {0, 0, 0};
  if (reconstruct_intfc3d_in_box(intfc, smin, gmax, YES, NULL) == YES && i_consistent_interface(intfc) != YES)
    __builtin_trap();
  free_crx_storage(intfc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sorvanta_fuzz::guarded([&] { sample_and_rebuild(data, size); }, reset_front_intfc_for_tests);
  return 0;
}
