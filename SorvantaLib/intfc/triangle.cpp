// The triangulation record call over CGAL's constrained Delaunay triangulation; the only file of the
// library that sees CGAL. Constraints may meet only at input points (a crossing that would need a new
// point makes CGAL throw, which becomes a refusal), so every output number is an input point number.
// Each face carries its output triangle number, or kOutside once it is eaten or infinite. Nothing
// thrown inside leaves `triangulate`.
#include "triangle.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using FaceBase =
    CGAL::Triangulation_face_base_with_info_2<int, Kernel,
                                              CGAL::Constrained_triangulation_face_base_2<Kernel>>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Cdt =
    CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds,
                                               CGAL::No_constraint_intersection_requiring_constructions_tag>;
using Face = Cdt::Face_handle;
using Vertex = Cdt::Vertex_handle;

constexpr int kOutside = -1;  // face info of an eaten or infinite face
constexpr int kInside = 0;    // face info of a kept face before it is numbered

// Thrown to end a call whose answer is a refusal.
struct Refusal {};

void refuse_if(bool condition) {
  if (condition) throw Refusal();
}

bool finite_pairs(const double* xy, int count) {
  for (size_t i = 0; i < 2 * (size_t)count; ++i)
    if (!std::isfinite(xy[i])) return false;
  return true;
}

void check_input(const triangulateio* in) {
  refuse_if(in->numberofpoints < 0 || in->numberofsegments < 0 || in->numberofholes < 0);
  refuse_if(in->numberofpoints > 0 &&
            (in->pointlist == NULL || !finite_pairs(in->pointlist, in->numberofpoints)));
  if (!in->opt_poly) return;
  refuse_if(in->numberofsegments > 0 && in->segmentlist == NULL);
  int base = in->opt_zero_base ? 0 : 1;
  for (size_t i = 0; i < 2 * (size_t)in->numberofsegments; ++i)
    refuse_if(in->segmentlist[i] < base || in->segmentlist[i] - base >= in->numberofpoints);
  if (!in->opt_no_holes)
    refuse_if(in->numberofholes > 0 &&
              (in->holelist == NULL || !finite_pairs(in->holelist, in->numberofholes)));
}

// Replaces an adapter-owned array by one of `count` elements (NULL for none).
template <typename T>
T* resized(T* array, size_t count) {
  if (count == 0) {
    std::free(array);
    return NULL;
  }
  T* grown = static_cast<T*>(std::realloc(array, count * sizeof(T)));
  refuse_if(grown == NULL);  // the old array stays in the record and is freed with it
  return grown;
}

// Inserts the points in input order; a duplicate keeps the vertex (and number) of its first copy.
std::vector<Vertex> insert_points(Cdt& cdt, const triangulateio* in) {
  std::vector<Vertex> vertex(in->numberofpoints);
  Vertex hint;
  for (int i = 0; i < in->numberofpoints; ++i) {
    size_t before = cdt.number_of_vertices();
    hint = cdt.insert(Kernel::Point_2(in->pointlist[2 * i], in->pointlist[2 * i + 1]),
                      hint == Vertex() ? Face() : hint->face());
    if (cdt.number_of_vertices() > before) hint->info() = i;
    vertex[i] = hint;
  }
  return vertex;
}

// Marks as eaten every face reachable from `seeds` without crossing a constrained edge.
void eat_from(const Cdt& cdt, std::vector<Face> seeds) {
  while (!seeds.empty()) {
    Face f = seeds.back();
    seeds.pop_back();
    if (f->info() == kOutside) continue;
    f->info() = kOutside;
    for (int k = 0; k < 3; ++k)
      if (!cdt.is_constrained(Cdt::Edge(f, k))) seeds.push_back(f->neighbor(k));
  }
}

// Eats the concavities (everything not enclosed by segments) and, unless told not to, the holes.
void carve(const Cdt& cdt, const triangulateio* in) {
  std::vector<Face> seeds;
  for (Face f : cdt.all_face_handles()) {
    f->info() = kInside;
    if (cdt.is_infinite(f)) seeds.push_back(f);
  }
  if (!in->opt_poly) {
    for (Face f : seeds) f->info() = kOutside;
    return;
  }
  if (!in->opt_no_holes)
    for (int h = 0; h < in->numberofholes; ++h)
      seeds.push_back(cdt.locate(Kernel::Point_2(in->holelist[2 * h], in->holelist[2 * h + 1])));
  eat_from(cdt, seeds);
}

void fill_output(const Cdt& cdt, const triangulateio* in, triangulateio* out) {
  int base = in->opt_zero_base ? 0 : 1;
  std::vector<Face> kept;
  for (Face f : cdt.finite_face_handles())
    if (f->info() != kOutside) {
      f->info() = (int)kept.size();
      kept.push_back(f);
    }
  size_t n = kept.size();
  out->pointlist = resized(out->pointlist, 2 * (size_t)in->numberofpoints);
  if (out->pointlist != NULL)
    std::memcpy(out->pointlist, in->pointlist, 2 * (size_t)in->numberofpoints * sizeof(double));
  out->trianglelist = resized(out->trianglelist, 3 * n);
  out->neighborlist = resized(out->neighborlist, in->opt_neighbors ? 3 * n : 0);
  std::vector<int> edges;
  for (size_t t = 0; t < n; ++t)
    for (int k = 0; k < 3; ++k) {
      out->trianglelist[3 * t + k] = kept[t]->vertex(k)->info() + base;
      int across = kept[t]->neighbor(k)->info();
      if (in->opt_neighbors) out->neighborlist[3 * t + k] = (across == kOutside) ? -1 : across + base;
      int side_across = kept[t]->neighbor((k + 2) % 3)->info();  // across side k: corner k to k+1
      if (in->opt_edges && (side_across == kOutside || side_across > (int)t)) {
        edges.push_back(kept[t]->vertex(k)->info() + base);
        edges.push_back(kept[t]->vertex((k + 1) % 3)->info() + base);
      }
    }
  out->edgelist = resized(out->edgelist, edges.size());
  if (!edges.empty()) std::memcpy(out->edgelist, edges.data(), edges.size() * sizeof(int));
  out->numberofpoints = in->numberofpoints;
  out->numberoftriangles = (int)n;
  out->numberofcorners = 3;
  out->numberofedges = (int)(edges.size() / 2);
}

void triangulate_or_throw(triangulateio* in, triangulateio* out) {
  check_input(in);
  Cdt cdt;
  std::vector<Vertex> vertex = insert_points(cdt, in);
  refuse_if(cdt.dimension() < 2);
  if (in->opt_poly) {
    int base = in->opt_zero_base ? 0 : 1;
    for (int s = 0; s < in->numberofsegments; ++s) {
      Vertex a = vertex[in->segmentlist[2 * s] - base], b = vertex[in->segmentlist[2 * s + 1] - base];
      if (a != b) cdt.insert_constraint(a, b);
    }
  }
  carve(cdt, in);
  fill_output(cdt, in, out);
}

}  // namespace

void triangulate(struct triangulateio* in, struct triangulateio* out, struct triangulateio*) {
  if (out == NULL) return;
  if (in == NULL || in == out) {  // the arrays are the caller's: only the counts say no
    out->numberofpoints = -1;
    out->numberoftriangles = 0;
    out->numberofedges = 0;
    return;
  }
  try {
    triangulate_or_throw(in, out);
  } catch (...) {  // a refusal, a crossing that needs a new point, or memory exhausted
    free_triangulateio_output(out);
    out->numberofpoints = -1;
  }
}

void free_triangulateio_output(struct triangulateio* out) {
  std::free(out->pointlist);
  std::free(out->trianglelist);
  std::free(out->neighborlist);
  std::free(out->edgelist);
  out->pointlist = NULL;
  out->trianglelist = NULL;
  out->neighborlist = NULL;
  out->edgelist = NULL;
  out->numberofpoints = 0;
  out->numberoftriangles = 0;
  out->numberofcorners = 0;
  out->numberofedges = 0;
}
