// Surfaces read from files: ASCII facet files (three "vertex" lines per triangle) and the point and
// cell sections of ASCII legacy VTK files. A file is read and checked whole before anything is made;
// a file that cannot be read or checked is reported and leaves the interface untouched. The file is
// closed on every way out, also when a fatal path unwinds. Vertices merge when their coordinates are
// exactly equal; triangles sharing a side in opposite directions become neighbours.
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "int.h"

namespace {

// The file's content: distinct vertices in order of first appearance, and per vertex entry the
// number of the distinct vertex it equals.
struct SurfaceFile {
  std::vector<std::array<double, 3>> vertices;
  std::vector<int> index;
  std::vector<std::array<int, 3>> tris;  // distinct vertex numbers
};

struct CoordsHash {
  size_t operator()(const std::array<uint64_t, 3>& k) const {
    uint64_t h = 1469598103934665603ull;
    for (uint64_t w : k) h = (h ^ w) * 1099511628211ull + (w >> 29);
    return (size_t)h;
  }
};

// Merges vertices by the exact bits of their coordinates, -0.0 taken as 0.0.
class VertexMerger {
 public:
  explicit VertexMerger(SurfaceFile* f) : file_(f) {}
  void add(const double* x) {
    std::array<uint64_t, 3> key;
    for (int d = 0; d < 3; ++d) {
      double v = (x[d] == 0.0) ? 0.0 : x[d];
      std::memcpy(&key[d], &v, sizeof v);
    }
    auto it = seen_.emplace(key, (int)file_->vertices.size());
    if (it.second) file_->vertices.push_back({x[0], x[1], x[2]});
    file_->index.push_back(it.first->second);
  }

 private:
  SurfaceFile* file_;
  std::unordered_map<std::array<uint64_t, 3>, int, CoordsHash> seen_;
};

// Reads three coordinates: 0 when read, 1 when fewer than three numbers follow, 2 when one of them
// is not finite.
int read_coords(FILE* file, double* x) {
  if (std::fscanf(file, "%lf %lf %lf", &x[0], &x[1], &x[2]) != 3) return 1;
  return (std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2])) ? 0 : 2;
}

const char* const kNotFinite = "a coordinate that is not finite";

int refuse(const char* fname, const char* name, const char* why) {
  screen("WARNING in %s(), file %s: %s, no surface read\n", fname, name, why);
  return NO;
}

void print_summary(const double* L, const double* U, double max_side, double min_side, double ave_side) {
  printf("The detected boundaries:\n");
  printf("L = %f %f %f\n", L[0], L[1], L[2]);
  printf("U = %f %f %f\n", U[0], U[1], U[2]);
  printf("The triangle length:\n");
  printf("max_side = %f  min_side = %f  ave_side = %f\n", max_side, min_side, ave_side);
}

// Makes the surface of a checked file in intfc (current) and returns it; the side statistics go to
// sides[0..2] (largest, smallest, total).
SURFACE* make_file_surface(INTERFACE* intfc, COMPONENT neg_comp, COMPONENT pos_comp, const SurfaceFile& f,
                           double* sides) {
  SURFACE* s = make_surface(neg_comp, pos_comp, NULL, NULL);
  std::vector<POINT*> points(f.vertices.size());
  for (size_t v = 0; v < points.size(); ++v) {
    double x[3] = {f.vertices[v][0], f.vertices[v][1], f.vertices[v][2]};
    points[v] = Point(x);
    points[v]->num_tris = 0;
  }
  std::vector<TRI*> tris(f.tris.size());
  sides[0] = -1e18, sides[1] = 1e18, sides[2] = 0.0;
  for (size_t t = 0; t < tris.size(); ++t) {
    POINT* p[3] = {points[(size_t)f.tris[t][0]], points[(size_t)f.tris[t][1]], points[(size_t)f.tris[t][2]]};
    tris[t] = make_tri(p[0], p[1], p[2], NULL, NULL, NULL, 0);
    tris[t]->surf = s;
    for (int i = 0; i < 3; ++i) {
      ++p[i]->num_tris;
      double len = distance_between_positions(Coords(p[i]), Coords(p[(i + 1) % 3]), 3);
      sides[2] += len;
      sides[0] = std::max(sides[0], len);
      sides[1] = std::min(sides[1], len);
    }
  }
  TRI** block = (TRI**)store(3 * tris.size() * sizeof(TRI*));
  intfc->point_tri_store = (POINTER)block;
  for (POINT* p : points) {
    p->tris = block;
    block += p->num_tris;
    p->num_tris = 0;
  }
  TRI* prev = head_of_tri_list(s);
  for (TRI* t : tris) {
    for (int i = 0; i < 3; ++i) {
      POINT* p = Point_of_tri(t)[i];
      p->tris[p->num_tris++] = t;
    }
    t->prev = prev;
    prev->next = t;
    prev = t;
  }
  prev->next = tail_of_tri_list(s);
  tail_of_tri_list(s)->prev = prev;
  for (POINT* p : points)
    for (int l = 1; l < p->num_tris; ++l)
      for (int m = 0; m < l; ++m) {
        TRI *L = p->tris[l], *M = p->tris[m];
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            if (Point_of_tri(L)[i] == Point_of_tri(M)[(j + 1) % 3] &&
                Point_of_tri(L)[(i + 1) % 3] == Point_of_tri(M)[j]) {
              L->neighbor[i] = (POINTER)M;
              M->neighbor[j] = (POINTER)L;
            }
      }
  s->num_tri = (int)tris.size();
  reset_intfc_num_points(intfc);
  return s;
}

void bounding_box(const SurfaceFile& f, double* L, double* U) {
  for (int d = 0; d < 3; ++d) L[d] = 1e18, U[d] = -1e18;
  for (const auto& v : f.vertices)
    for (int d = 0; d < 3; ++d) L[d] = std::min(L[d], v[d]), U[d] = std::max(U[d], v[d]);
}

// Builds the checked file's surface in intfc with the caller's current interface restored after.
SURFACE* build_in(INTERFACE* intfc, COMPONENT neg_comp, COMPONENT pos_comp, const SurfaceFile& f,
                  const char* key, const char* plot_name, int entries) {
  INTERFACE* previous = current_interface();
  set_current_interface(intfc);
  double sides[3];
  SURFACE* s = make_file_surface(intfc, neg_comp, pos_comp, f, sides);
  if (debugging(key)) {
    double L[3], U[3];
    bounding_box(f, L, U);
    bool vtk = std::strcmp(key, "vtk_input") == 0;
    print_summary(L, U, sides[0], sides[1], sides[2] / (vtk ? 3.0 * (double)f.tris.size() : (double)entries));
    if (vtk)
      printf("num_vtx = %d  num_tris = %d\n", entries, (int)f.tris.size());
    else
      printf("num_vtx = %d  num_pts = %d  num_tris = %d\n", entries, (int)f.vertices.size(),
             (int)f.tris.size());
    gview_plot_interface(plot_name, intfc);
    print_interface(intfc);
  }
  set_current_interface(previous);
  return s;
}

// Moves past `word` from the current position or, failing that, past `fallback` from the start of
// the file; a file holding neither ends the run.
void find_keyword(FILE* file, const char* name, const char* word, const char* fallback) {
  if (fgetstring(file, word)) return;
  printf("VTK file %s cannot find \"%s\"\n", name, word);
  std::rewind(file);
  if (fgetstring(file, fallback)) return;
  printf("VTK file %s cannot find \"%s\"\n", name, fallback);
  clean_up(ERROR);
}

}  // namespace

int read_sdl_surface(INTERFACE* intfc, COMPONENT neg_comp, COMPONENT pos_comp, const char* sdl_name,
                     SURFACE** s) {
  const char* fname = "read_sdl_surface";
  OwnedFile owned(std::fopen(sdl_name, "r"));
  FILE* file = owned.get();
  if (file == NULL) return refuse(fname, sdl_name, "cannot open the file");
  int counted = 0;
  while (fgetstring(file, "vertex")) ++counted;
  printf("num_vtx = %d\n", counted);
  fflush(stdout);
  std::rewind(file);
  SurfaceFile f;
  VertexMerger merger(&f);
  int entries = 0;
  while (fgetstring(file, "vertex")) {
    double x[3];
    if (int bad = read_coords(file, x))
      return refuse(fname, sdl_name, (bad == 1) ? "a vertex without three numbers" : kNotFinite);
    merger.add(x);
    ++entries;
  }
  if (entries < counted) return refuse(fname, sdl_name, "fewer vertex entries than counted");
  for (int t = 0; t + 2 < entries; t += 3)
    f.tris.push_back({f.index[(size_t)t], f.index[(size_t)t + 1], f.index[(size_t)t + 2]});
  if (f.tris.empty()) return refuse(fname, sdl_name, "no triangle");
  *s = build_in(intfc, neg_comp, pos_comp, f, "sdl_input", "sdl", entries);
  return YES;
}

int read_vtk_surface(INTERFACE* intfc, COMPONENT neg_comp, COMPONENT pos_comp, const char* vtk_name,
                     SURFACE** s) {
  const char* fname = "read_vtk_surface";
  OwnedFile owned(std::fopen(vtk_name, "r"));
  FILE* file = owned.get();
  if (file == NULL) return refuse(fname, vtk_name, "cannot open the file");
  if (!fgetstring(file, "POINTS")) return refuse(fname, vtk_name, "no \"POINTS\" section");
  int n = 0;
  if (std::fscanf(file, "%d\n", &n) != 1 || n < 1) return refuse(fname, vtk_name, "no point count");
  find_keyword(file, vtk_name, "double", "float");
  SurfaceFile f;
  VertexMerger merger(&f);
  for (int v = 0; v < n; ++v) {
    double x[3];
    if (int bad = read_coords(file, x))
      return refuse(fname, vtk_name, (bad == 1) ? "fewer points than counted" : kNotFinite);
    merger.add(x);
  }
  find_keyword(file, vtk_name, "CELLS", "POLYGONS");
  int m = 0, size = 0;
  if (std::fscanf(file, "%d %d\n", &m, &size) != 2) return refuse(fname, vtk_name, "no cell count");
  for (int c = 0; c < m; ++c) {
    int k = 0, a = 0, b = 0, d = 0;
    if (std::fscanf(file, "%d %d %d %d", &k, &a, &b, &d) != 4)
      return refuse(fname, vtk_name, "fewer cells than counted");
    if (k > 3) {
      printf("Cannot handle POLYGONS greater than 4\n");
      clean_up(ERROR);
    }
    if (k < 3) return refuse(fname, vtk_name, "a cell with fewer than three vertices");
    if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n)
      return refuse(fname, vtk_name, "a point number outside the points");
    f.tris.push_back({f.index[(size_t)a], f.index[(size_t)b], f.index[(size_t)d]});
  }
  if (f.tris.empty()) return refuse(fname, vtk_name, "no triangle");
  *s = build_in(intfc, neg_comp, pos_comp, f, "vtk_input", "vtk_read", n);
  return YES;
}
