// Geomview (OOGL) files of three-dimensional interfaces and of debugging sets: the bounding-box
// object that frames a scene, grid cubes and axes, an interface's surfaces, sides and curves, and the
// triangle lists, polylines, spheres, triangle rings and crossing curves that debugging code picks
// out. Every object is written with the indentation unit of four blanks; list files are wrapped in
// "{ LIST" ... "}". A writer whose directory cannot be made or whose file cannot be opened prints
// one warning and writes nothing; a file not written whole gives a warning with its name and the
// system's reason. The surface writers leave each vertex's `sorted` as its number.
#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "int.h"

namespace {

// Writers open a file through a helper that returns an owner, possibly empty, and give up when it
// holds no file. List writers then print the list's first line, the objects, and the closing brace
// through close_list_file, in that order. Triangles take one of two routes: tri_off gives each
// triangle three vertices of its own, while numbered_off shares vertices numbered through
// `sorted`, which must be reset to -1 beforehand. The interface plots combine several such files,
// framed by the topological grid's global box.
const char* const I = "    ";  // the indentation unit of every object

// Where a writer's warning goes: plain standard output or `screen`.
enum class Channel { Stdout, Screen };

// Ends face k of an OFF object (its colour and the newline).
using FaceEnd = std::function<void(FILE*, int)>;

// A std::string must not be built from a null pointer, so NULL becomes the empty string.
std::string text_of(const char* s) {
  return (s != NULL) ? s : "";
}

void warn(Channel channel, const std::string& text) {
  if (channel == Channel::Screen)
    screen("%s", text.c_str());
  else
    fputs(text.c_str(), stdout);
}

// `who` is put directly in front of the message and has to bring its own separator.
bool directory_ready(const char* dir, const std::string& who, Channel channel) {
  const std::string d = text_of(dir);
  if (create_directory(d.c_str(), YES)) return true;
  warn(channel, who + "directory " + d + " doesn't exist and can't be created\n");
  return false;
}

// The opened file, held so that it is closed and checked however the writer is left.
OwnedFile open_plot_file(const std::string& fname, const std::string& who, Channel channel) {
  FILE* file = fopen(fname.c_str(), "w");
  if (file == NULL) warn(channel, who + "can't open " + fname + "\n");
  return OwnedFile(file, fname, who);
}

// An empty directory gives the bare file name, since a leading slash would point at the file
// system's root.
std::string path_in(const char* dir, const std::string& file) {
  const std::string d = text_of(dir);
  return d.empty() ? file : d + "/" + file;
}

// The low three bits of k switch red, green and blue: 1 is red, 2 green, 4 blue and 7 white. The
// numbering differs from that of colour_string, so an index for one must not be passed to the
// other.
void rgba_row(int k, double* rgba) {
  rgba[0] = k & 1;
  rgba[1] = (k >> 1) & 1;
  rgba[2] = (k >> 2) & 1;
  rgba[3] = 0.75;
}

// Here bit 0 is red, bit 1 blue and bit 2 green, so 2 is blue and 4 is green. Indices outside 1 to
// 7 give black. The newline is included, which ends the face or colour line.
void colour_string(FILE* file, int colour, double alpha) {
  static const char* const names[8] = {"0.0 0.0 0.0", "1.0 0.0 0.0", "0.0 0.0 1.0", "1.0 0.0 1.0",
                                       "0.0 1.0 0.0", "1.0 1.0 0.0", "0.0 1.0 1.0", "1.0 1.0 1.0"};
  fprintf(file, "%s %g\n", names[(colour >= 1 && colour <= 7) ? colour : 0], alpha);
}

// The object's brace is left open for close_object. The third count is the number of edges,
// written as 0 because the OFF format does not depend on it.
void off_header(FILE* file, int num_vertices, int num_faces) {
  fprintf(file, "%s{\n%s%sOFF\n%s%s%6d %6d %6d\n", I, I, I, I, I, num_vertices, num_faces, 0);
}

// The format keeps six significant digits, so points that differ by less come out equal; tri_off
// offers eight decimals instead.
void vertex_line(FILE* file, const double* x) {
  fprintf(file, "%s%s%-9g %-9g %-9g\n", I, I, x[0], x[1], x[2]);
}

// The line is left unfinished so that a colour can follow; whoever calls this must end it.
void face_start(FILE* file, int a, int b, int c) {
  fprintf(file, "%s%s%-4d %-4d %-4d %-4d", I, I, 3, a, b, c);
}

void close_object(FILE* file) {
  fprintf(file, "%s}\n", I);
}

// Vertices are repeated per triangle, so triangle 2 uses vertices 6, 7 and 8 and no point's
// `sorted` is touched. The list must hold no NULL, which present_tris sees to for lists from
// callers. `face_end` gets the index within this list and must write the newline.
void tri_off(FILE* file, const std::vector<TRI*>& tris, const FaceEnd& face_end,
             bool fixed_vertices = false) {
  const int n = static_cast<int>(tris.size());
  off_header(file, 3 * n, n);
  for (TRI* t : tris)
    for (int i = 0; i < 3; ++i) {
      const double* x = Coords(Point_of_tri(t)[i]);
      if (fixed_vertices)
        fprintf(file, "%s%s%12.8f %12.8f %12.8f\n", I, I, x[0], x[1], x[2]);
      else
        vertex_line(file, x);
    }
  for (int k = 0; k < n; ++k) {
    face_start(file, 3 * k, 3 * k + 1, 3 * k + 2);
    face_end(file, k);
  }
  close_object(file);
}

// The non-NULL entries of the first n of tris; their places in the list go to `places` when given.
std::vector<TRI*> present_tris(TRI* const* tris, int n, std::vector<int>* places = nullptr) {
  // For the list A, NULL, B the result is A, B with places 0 and 2, which lets a caller find the
  // colour belonging to the original entry.
  std::vector<TRI*> kept;
  for (int i = 0; tris != NULL && i < n; ++i)
    if (tris[i] != NULL) {
      kept.push_back(tris[i]);
      if (places != nullptr) places->push_back(i);
    }
  return kept;
}

// The directory is not made here, so it has to exist already. The bounding box goes in as the
// list's first object, ahead of whatever the caller adds.
OwnedFile open_list_file(const char* dir, const char* name, const double* BBL, const double* BBU,
                         const std::string& who, Channel channel) {
  OwnedFile file = open_plot_file(get_list_file_name(text_of(dir).c_str(), name), who, channel);
  if (file.get() != NULL) {
    fprintf(file.get(), "{ LIST\n");
    gview_bounding_box(file.get(), BBL, BBU, 1, I);
  }
  return file;
}

// The file must be open: callers return early on a NULL file before they get here. The brace has
// to be written before the close, which also checks the file.
void close_list_file(OwnedFile& file) {
  fprintf(file.get(), "}\n");
  file.close();
}

// The six faces of the box [L, U], four corners each, in the order z = Lz, z = Uz, x = Lx, x = Ux,
// y = Ly, y = Uy; each line starts with `prefix`.
void cube_faces(FILE* file, const char* prefix, const double* L, const double* U) {
  // Corners go round each face in turn; listing them in grid order would draw quadrilaterals that
  // cross themselves.
  const double corners[6][4][3] = {
      {{L[0], L[1], L[2]}, {U[0], L[1], L[2]}, {U[0], U[1], L[2]}, {L[0], U[1], L[2]}},
      {{L[0], L[1], U[2]}, {U[0], L[1], U[2]}, {U[0], U[1], U[2]}, {L[0], U[1], U[2]}},
      {{L[0], L[1], L[2]}, {L[0], U[1], L[2]}, {L[0], U[1], U[2]}, {L[0], L[1], U[2]}},
      {{U[0], L[1], L[2]}, {U[0], U[1], L[2]}, {U[0], U[1], U[2]}, {U[0], L[1], U[2]}},
      {{L[0], L[1], L[2]}, {U[0], L[1], L[2]}, {U[0], L[1], U[2]}, {L[0], L[1], U[2]}},
      {{L[0], U[1], L[2]}, {U[0], U[1], L[2]}, {U[0], U[1], U[2]}, {L[0], U[1], U[2]}}};
  for (const auto& face : corners) {
    fprintf(file, "%s", prefix);
    // The first three corners are followed by a blank and the fourth by the newline, so a face
    // fills one line.
    for (int c = 0; c < 4; ++c)
      fprintf(file, c < 3 ? "%-9g %-9g %-9g " : "%-9g %-9g %-9g\n", face[c][0], face[c][1], face[c][2]);
  }
}

// A VECT of three two-point segments a[2i] -> a[2i+1], coloured red, green and blue in turn.
void three_segments(FILE* file, const double (*a)[3]) {
  fprintf(file, "%s{\n%s%sVECT\n", I, I, I);
  // The VECT counts are 3 polylines, 6 vertices and 3 colours, followed by the vertices and then
  // the colours of each polyline.
  fprintf(file, "%s%s%6d %6d %6d\n", I, I, 3, 6, 3);
  fprintf(file, "%s%s%6d %6d %6d\n", I, I, 2, 2, 2);
  fprintf(file, "%s%s%6d %6d %6d\n", I, I, 1, 1, 1);
  for (int i = 0; i < 6; ++i) vertex_line(file, a[i]);
  for (int i = 0; i < 3; ++i)
    fprintf(file, "%s%s%6g %6g %6g %6g\n", I, I, i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0,
            0.0);
  close_object(file);
}

double clamped(double x) {
  return (x < 0.0) ? 0.0 : (x > 1.0) ? 1.0 : x;
}

// Without `preset` the box starts inside out, so that the first point becomes both its lower and
// upper bound; with it, the caller's box is kept and can only grow.
void start_box(double* BBL, double* BBU, int preset) {
  if (preset) return;
  for (int i = 0; i < 3; ++i) {
    BBL[i] = std::numeric_limits<double>::infinity();
    BBU[i] = -std::numeric_limits<double>::infinity();
  }
}

void grow_box(const double* x, double* BBL, double* BBU) {
  // The two tests are independent because the first point of a fresh box must set both bounds; an
  // else between them would leave the upper one infinite.
  for (int i = 0; i < 3; ++i) {
    if (x[i] < BBL[i]) BBL[i] = x[i];
    if (x[i] > BBU[i]) BBU[i] = x[i];
  }
}

// With `cube`, every axis narrower than the widest is widened about its midpoint to that width.
void finish_box(double* BBL, double* BBU, int cube) {
  if (!cube) return;
  // For x from 0 to 4 and y from 1 to 2, the side is 4 and y becomes -0.5 to 3.5 about its
  // midpoint 1.5.
  double side = 0.0;
  for (int i = 0; i < 3; ++i) side = std::max(side, BBU[i] - BBL[i]);
  for (int i = 0; i < 3; ++i)
    if (BBU[i] - BBL[i] < side) {
      double mid = 0.5 * (BBL[i] + BBU[i]);
      BBL[i] = mid - 0.5 * side;
      BBU[i] = mid + 0.5 * side;
    }
}

}  // namespace

// Each of the eight polylines joins a corner to itself, so the object has the extent of the box
// but draws no edges across the scene. `level` repeats the indentation unit, and 0 puts the object
// at the left margin.
void gview_bounding_box(FILE* file, const double* BBL, const double* BBU, int level, const char* indent) {
  const std::string unit = text_of(indent);
  std::string P;
  for (int i = 0; i < level; ++i) P += unit;
  const char* p = P.c_str();
  const char* u = unit.c_str();
  const double* L = BBL;
  const double* U = BBU;
  const double corners[8][3] = {{L[0], L[1], L[2]}, {U[0], L[1], L[2]}, {U[0], U[1], L[2]},
                                {L[0], U[1], L[2]}, {L[0], L[1], U[2]}, {U[0], L[1], U[2]},
                                {U[0], U[1], U[2]}, {L[0], U[1], U[2]}};
  fprintf(file, "%s{\n", p);
  fprintf(file, "%s%sSKEL\n", p, u);
  fprintf(file, "%s%s%6d %6d\n", p, u, 8, 8);
  for (const auto& c : corners) fprintf(file, "%s%s%-9g %-9g %-9g\n", p, u, c[0], c[1], c[2]);
  for (int i = 0; i < 8; ++i) fprintf(file, "%s%s%-9d %-9d %-9d\n", p, u, 2, i, i);
  fprintf(file, "%s}\n", p);
}

// Only the six corner lines are written; the caller supplies the QUAD heading and the braces
// around them.
void gview_cube(FILE* file, const double* L, const double* U) {
  cube_faces(file, "", L, U);
}

// L and U are the cube that is drawn, while BBL and BBU only frame the scene and may be larger.
void gview_plot_cube(const char* dir, const char* name, const double* L, const double* U, const double* BBL,
                     const double* BBU) {
  OwnedFile owned = open_list_file(dir, name, BBL, BBU, "WARNING in gview_plot_cube(), ", Channel::Stdout);
  FILE* file = owned.get();
  if (file == NULL) return;
  fprintf(file, "%s{\n", I);
  fprintf(file, "%s%sQUAD\n", I, I);
  cube_faces(file, (std::string(I) + I).c_str(), L, U);
  close_object(file);
  close_list_file(owned);
}

void gview_plot_axes(const char* dir, const char* name, const double* L, const double* U, const double* BBL,
                     const double* BBU) {
  OwnedFile owned = open_list_file(dir, name, BBL, BBU, "WARNING in gview_plot_axes(), ", Channel::Stdout);
  FILE* file = owned.get();
  if (file == NULL) return;
  // The three segments start at the lower corner and run along x, y and z, which three_segments
  // colours red, green and blue.
  const double ends[6][3] = {{L[0], L[1], L[2]}, {U[0], L[1], L[2]}, {L[0], L[1], L[2]},
                             {L[0], U[1], L[2]}, {L[0], L[1], L[2]}, {L[0], L[1], U[2]}};
  three_segments(file, ends);
  close_list_file(owned);
}

void gview_plot_coord_sys(const char* dir, const char* name, const double* o, const double* a0,
                          const double* a1, const double* a2, const double* BBL, const double* BBU) {
  OwnedFile owned =
      open_list_file(dir, name, BBL, BBU, "WARNING in gview_plot_coord_sys(), ", Channel::Stdout);
  FILE* file = owned.get();
  if (file == NULL) return;
  const double* axes[3] = {a0, a1, a2};
  double ends[6][3];
  // Each axis vector is drawn to both sides of the origin o, so its segment is twice the vector's
  // length.
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < 3; ++i) {
      ends[2 * a][i] = o[i] - axes[a][i];
      ends[2 * a + 1][i] = o[i] + axes[a][i];
    }
  three_segments(file, ends);
  close_list_file(owned);
}

// The colour runs from the first one given at place 0 to the second at place n - 1. In a list of
// five with a NULL at place 1, the second face drawn has place 2 and gets t = 0.5. A list of one
// takes the second colour, which also avoids dividing by zero.
void gview_plot_triangle_list(const char* dir, const char* name, TRI** tris, int n, const double* BBL,
                              const double* BBU, double r0, double g0, double b0, double r1, double g1,
                              double b1, double alpha) {
  OwnedFile owned =
      open_list_file(dir, name, BBL, BBU, "WARNING in gview_plot_triangle_list(), ", Channel::Stdout);
  FILE* file = owned.get();
  if (file == NULL) return;
  // Each face is coloured by its triangle's place in the whole list, NULL entries counted.
  std::vector<int> places;
  std::vector<TRI*> kept = present_tris(tris, n, &places);
  tri_off(file, kept, [&](FILE* f, int k) {
    const double t = (n == 1) ? 1.0 : static_cast<double>(places[k]) / (n - 1);
    fprintf(f, " %g %g %g %g\n", clamped((1 - t) * r0 + t * r1), clamped((1 - t) * g0 + t * g1),
            clamped((1 - t) * b0 + t * b1), alpha);
  });
  close_list_file(owned);
}

// The entries of v must not be NULL, as they are read without a test. An empty list returns before
// any file is opened, so an existing file of that name stays.
void gview_plot_polyline(const char* dir, const char* name, POINT** v, int n, int closed, const double* BBL,
                         const double* BBU, double red, double green, double blue, double alpha) {
  if (v == NULL || n <= 0) return;
  OwnedFile owned =
      open_list_file(dir, name, BBL, BBU, "WARNING in gview_plot_polyline(), ", Channel::Stdout);
  FILE* file = owned.get();
  if (file == NULL) return;
  // A closed line repeats its first point through the remainder below: three points give the four
  // vertices 0, 1, 2, 0.
  const int m = closed ? n + 1 : n;
  fprintf(file, "%s{\n%s%sVECT\n", I, I, I);
  fprintf(file, "%s%s%6d %6d %6d\n", I, I, 1, m, 1);
  fprintf(file, "%s%s%6d\n", I, I, m);
  fprintf(file, "%s%s%6d\n", I, I, 1);
  for (int i = 0; i < m; ++i) {
    const double* x = Coords(v[i % n]);
    fprintf(file, "%s%s%g %g %g\n", I, I, x[0], x[1], x[2]);
  }
  fprintf(file, "%s%s%g %g %g %g\n", I, I, red, green, blue, alpha);
  close_object(file);
  close_list_file(owned);
}

void gview_plot_vertices(const char* dir, const char* name, POINT** v, int n, const double* BBL,
                         const double* BBU) {
  if (v == NULL || n <= 0) return;
  OwnedFile owned =
      open_list_file(dir, name, BBL, BBU, "WARNING in gview_plot_vertices(), ", Channel::Stdout);
  FILE* file = owned.get();
  if (file == NULL) return;
  // The spheres scale with the scene: their radius is one hundredth of the box's diagonal, about
  // 0.017 for a unit cube.
  const double r = 0.01 * distance_between_positions(BBL, BBU, 3);
  for (int i = 0; i < n; ++i) {
    if (v[i] == NULL) continue;
    const double* x = Coords(v[i]);
    fprintf(file, "%s{\n%s%sSPHERE\n", I, I, I);
    fprintf(file, "%s%s%g\n", I, I, r);
    fprintf(file, "%s%s%g %g %g\n", I, I, x[0], x[1], x[2]);
    close_object(file);
  }
  close_list_file(owned);
}

// NULL triangles are ignored. Widening comes last because it needs the final extent on all three
// axes.
void set_tri_list_bounding_box(TRI** tris, int n, double* BBL, double* BBU, int preset, int cube) {
  start_box(BBL, BBU, preset);
  for (TRI* t : present_tris(tris, n))
    for (int i = 0; i < 3; ++i) grow_box(Coords(Point_of_tri(t)[i]), BBL, BBU);
  finish_box(BBL, BBU, cube);
}

void set_point_list_bounding_box(POINT** v, int n, double* BBL, double* BBU, int preset, int cube) {
  start_box(BBL, BBU, preset);
  for (int i = 0; v != NULL && i < n; ++i)
    if (v[i] != NULL) grow_box(Coords(v[i]), BBL, BBU);
  finish_box(BBL, BBU, cube);
}

// Only the point p + s v enters the box, so a caller who also wants p inside must put it in the
// box beforehand and pass `preset`.
void set_vector_bounding_box(const double* p, const double* v, double* BBL, double* BBU, int preset, int cube,
                             double s) {
  start_box(BBL, BBU, preset);
  const double x[3] = {p[0] + s * v[0], p[1] + s * v[1], p[2] + s * v[2]};
  grow_box(x, BBL, BBU);
  finish_box(BBL, BBU, cube);
}

// ---------------------------------------------------------------------------------------------
// Whole interfaces

namespace {

// The box of gr widened by half a cell and a little more on every side, bounds inclusive.
struct Window {
  double lo[3], hi[3];
  explicit Window(const RECT_GRID* gr) {
    for (int i = 0; i < 3; ++i) {
      lo[i] = gr->L[i] - (0.5 + 1.0e-5) * gr->h[i];
      hi[i] = gr->U[i] + (0.5 + 1.0e-5) * gr->h[i];
    }
  }
  bool holds(const POINT* p) const {
    for (int i = 0; i < 3; ++i)
      if (Coords(p)[i] < lo[i] || Coords(p)[i] > hi[i]) return false;
    return true;
  }
};

// The value -1 marks a vertex not yet written; any other value is taken as its number in the
// current object.
void unnumber_vertices(SURFACE* s) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int i = 0; i < 3; ++i) Point_of_tri(t)[i]->sorted = -1;
}

// A face line with shared vertex numbers and four "%7.5f " colour values.
void numbered_face(FILE* file, const int* v, const double* rgba) {
  fprintf(file, "%s%s%-4d %-4d %-4d %-4d ", I, I, 3, v[0], v[1], v[2]);
  for (int c = 0; c < 4; ++c) fprintf(file, "%7.5f ", rgba[c]);
  fprintf(file, "\n");
}

// An OFF object of shared vertices (three coordinates each) and faces of vertex numbers (three
// each), face k coloured by entries 4k to 4k + 3 of face_rgba.
void numbered_off(FILE* file, const std::vector<double>& coords, const std::vector<int>& faces,
                  const std::vector<double>& face_rgba) {
  const int nf = static_cast<int>(faces.size() / 3);
  off_header(file, static_cast<int>(coords.size() / 3), nf);
  for (size_t i = 0; i < coords.size(); i += 3) vertex_line(file, &coords[i]);
  for (int k = 0; k < nf; ++k) numbered_face(file, &faces[3 * k], &face_rgba[4 * k]);
  close_object(file);
}

// 0 selects interior surfaces, 1 boundary surfaces, and any other value both.
bool surface_selected(SURFACE* s, int which) {
  if (which == 0) return !is_bdry(s);
  if (which == 1) return is_bdry(s);
  return true;
}

// The coloured-sides file: each interior surface as two OFF copies pushed 0.001 along the normal to
// either side, the positive side white, red, green for the first, second and third interior surface
// (and so on in turn), the negative side red, green, white.
void gview_plot_color_surfaces(INTERFACE* intfc, const RECT_GRID* gr, const double* BBL, const double* BBU,
                               const char* dir, const char* name) {
  static const int positive_rows[3] = {7, 1, 2}, negative_rows[3] = {1, 2, 7};
  OwnedFile owned =
      open_list_file(dir, name, BBL, BBU, "WARNING in gview_plot_surfaces(), ", Channel::Stdout);
  FILE* file = owned.get();
  if (file == NULL) return;
  const Window window(gr);
  int k = 0;
  for (SURFACE** s = intfc->surfaces; s && *s; ++s) {
    if (is_bdry(*s)) continue;
    // Numbers restart for each surface because each gets its own objects; a point shared with an
    // earlier surface would otherwise keep a number from the wrong one.
    unnumber_vertices(*s);
    std::vector<double> pos, neg;
    std::vector<int> faces;
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
      POINT** v = Point_of_tri(t);
      // A triangle is dropped if even one corner lies outside the window, unlike in
      // gview_plot_surfaces, where one corner inside is enough to keep it.
      if (!window.holds(v[0]) || !window.holds(v[1]) || !window.holds(v[2])) continue;
      // A degenerate triangle has no normal and leaves its new vertices in place.
      double n[3];
      vector_product_on_points(Coords(v[0]), Coords(v[1]), Coords(v[2]), 3, n);
      const double length = mag_vector(n, 3);
      for (double& x : n) x = (length > 0.0) ? x / length : 0.0;
      for (int j = 0; j < 3; ++j) {
        // A vertex is moved along the normal of the first triangle that reaches it, and later
        // triangles reuse that position, so the copies stay joined. Both coordinate lists grow
        // together, which lets one set of face numbers serve both sides.
        if (v[j]->sorted == -1) {
          v[j]->sorted = static_cast<int>(pos.size() / 3);
          for (int i = 0; i < 3; ++i) {
            pos.push_back(Coords(v[j])[i] + 0.001 * n[i]);
            neg.push_back(Coords(v[j])[i] - 0.001 * n[i]);
          }
        }
        faces.push_back(v[j]->sorted);
      }
    }
    // The pointer identifies the side as well as the colour row. All four values are halved, so
    // the alpha of 0.75 becomes 0.375.
    for (const int* rows : {positive_rows, negative_rows}) {
      double rgba[4];
      rgba_row(rows[k % 3], rgba);
      for (double& c : rgba) c *= 0.5;
      std::vector<double> colours;
      for (size_t f = 0; f < faces.size() / 3; ++f) colours.insert(colours.end(), rgba, rgba + 4);
      numbered_off(file, rows == positive_rows ? pos : neg, faces, colours);
    }
    ++k;
  }
  close_list_file(owned);
}

// The VECT of a curve drawn bond by bond, without its colour line and closing brace.
void curve_vect(FILE* file, CURVE* c, int width) {
  const int n = c->num_points;
  fprintf(file, "%s{appearance{*linewidth %d}\n%s%sVECT\n%s%s%6d %6d %6d\n", I, width, I, I, I, I, n - 1,
          2 * n - 2, 1);
  fprintf(file, "%s%s", I, I);
  for (int i = 0; i < n - 1; ++i) fprintf(file, "2 ");
  fprintf(file, "\n%s%s1 ", I, I);
  for (int i = 0; i < n - 2; ++i) fprintf(file, "0 ");
  fprintf(file, "\n");
  for (BOND* b = c->first; b != NULL; b = b->next) {
    const double* s = Coords(b->start);
    const double* e = Coords(b->end);
    fprintf(file, "%s%s%-9g %-9g %-9g %-9g %-9g %-9g\n", I, I, s[0], s[1], s[2], e[0], e[1], e[2]);
  }
}

// The grid boxes of gr and the axes of the topological grid's global box, framed by that box.
void plot_frame(const char* dir, INTERFACE* intfc, const RECT_GRID* gr) {
  const RECT_GRID* top = &topological_grid(intfc);
  gview_plot_cube(dir, "grid", gr->L, gr->U, top->GL, top->GU);
  gview_plot_cube(dir, "vgrid", gr->VL, gr->VU, top->GL, top->GU);
  gview_plot_cube(dir, "ggrid", gr->GL, gr->GU, top->GL, top->GU);
  gview_plot_axes(dir, "axes", top->GL, top->GU, top->GL, top->GU);
}

// The interior and the boundary surfaces inside the window of gr, and every curve.
void plot_surfaces_and_curves(const char* dir, INTERFACE* intfc, const RECT_GRID* gr, int width) {
  const RECT_GRID* top = &topological_grid(intfc);
  gview_plot_surfaces(intfc, gr, top->GL, top->GU, dir, "surfs", 0, 1, 1);
  gview_plot_surfaces(intfc, gr, top->GL, top->GU, dir, "bdry", 1, 2, 4);
  gview_plot_curves(intfc, top->GL, top->GU, dir, width);
}

bool interface_plot_directory(const char* dir) {
  return directory_ready(dir, "WARNING in geomview_interface_plot(), ", Channel::Stdout);
}

// Ends every face with the colour string of a colour index at alpha 0.75.
FaceEnd face_in_colour(int colour) {
  return [colour](FILE* f, int) {
    fprintf(f, " ");
    colour_string(f, colour, 0.75);
  };
}

// Makes dir and opens its "tri.list" with the list's first line.
OwnedFile open_tri_list(const char* dir, const std::string& who) {
  if (!directory_ready(dir, who, Channel::Screen)) return OwnedFile(NULL);
  OwnedFile file = open_plot_file(get_list_file_name(text_of(dir).c_str(), "tri"), who, Channel::Screen);
  if (file.get() != NULL) fprintf(file.get(), "{ LIST\n");
  return file;
}

}  // namespace

void gview_plot_surfaces(INTERFACE* intfc, const RECT_GRID* gr, const double* BBL, const double* BBU,
                         const char* dir, const char* name, int which, int c1, int c2) {
  // All surfaces are reset before any is numbered, so a point on two surfaces is written once and
  // shared. Resetting inside the loop below would number such points again.
  for (SURFACE** s = intfc->surfaces; s && *s; ++s) unnumber_vertices(*s);
  const Window window(gr);
  std::vector<double> coords;
  std::vector<int> faces, ordinal;
  int num_coloured = 0;
  for (SURFACE** s = intfc->surfaces; s && *s; ++s) {
    if (!surface_selected(*s, which)) continue;
    bool kept_any = false;
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
      POINT** v = Point_of_tri(t);
      // One corner inside the window keeps the whole triangle, so the surface may reach a little
      // beyond the window but has no gaps along its edge.
      if (!window.holds(v[0]) && !window.holds(v[1]) && !window.holds(v[2])) continue;
      kept_any = true;
      for (int j = 0; j < 3; ++j) {
        if (v[j]->sorted == -1) {
          v[j]->sorted = static_cast<int>(coords.size() / 3);
          coords.insert(coords.end(), Coords(v[j]), Coords(v[j]) + 3);
        }
        faces.push_back(v[j]->sorted);
      }
      // The entry is per face and holds its surface's place; the counter advances only for
      // surfaces that showed something, so hidden ones use up no colour.
      ordinal.push_back(num_coloured);
    }
    if (kept_any) ++num_coloured;
  }
  // With nothing to show, the function returns before opening the file, and an earlier file of
  // that name is left as it is.
  if (faces.empty()) return;
  // Faces blend colour rows c1 and c2 by their surface's ordinal among the surfaces shown.
  double row1[4], row2[4];
  rgba_row(c1, row1);
  rgba_row(c2, row2);
  std::vector<double> colours;
  for (int k : ordinal) {
    // Three surfaces shown get 0, 0.5 and 1, and a single one gets 0 and so the colour of row c1.
    // The halving below also halves alpha, to 0.375.
    const double g = (num_coloured == 1) ? 0.0 : static_cast<double>(k) / (num_coloured - 1);
    for (int c = 0; c < 4; ++c) colours.push_back(0.5 * ((1 - g) * row1[c] + g * row2[c]));
  }
  OwnedFile owned =
      open_list_file(dir, name, BBL, BBU, "WARNING in gview_plot_surfaces(), ", Channel::Stdout);
  FILE* file = owned.get();
  if (file == NULL) return;
  numbered_off(file, coords, faces, colours);
  close_list_file(owned);
}

// Curves are not cut to a window, and boundary curves are drawn like the others, all in yellow.
// The directory has to exist already.
void gview_plot_curves(INTERFACE* intfc, const double* BBL, const double* BBU, const char* dir, int width) {
  OwnedFile owned =
      open_list_file(dir, "curves", BBL, BBU, "WARNING in gview_plot_curves(), ", Channel::Screen);
  FILE* file = owned.get();
  if (file == NULL) return;
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    curve_vect(file, *c, width);
    fprintf(file, "%s%s1.0 1.0 0.0 %g\n", I, I, 0.0);
    close_object(file);
  }
  close_list_file(owned);
}

// A NULL or lower-dimensional interface is passed over silently, before the directory is made.
// Without a grid the topological one sets both the boxes and the window.
void geomview_interface_plot(const char* dir, INTERFACE* intfc, const RECT_GRID* gr) {
  if (intfc == NULL || intfc->dim != 3 || !interface_plot_directory(dir)) return;
  if (gr == NULL) gr = &topological_grid(intfc);
  plot_frame(dir, intfc, gr);
  plot_surfaces_and_curves(dir, intfc, gr, 1);
}

// Only the value 1 asks for the coloured sides, and then boundary surfaces and curves are left
// out; other values draw them as geomview_interface_plot does, with curves five units wide.
void gview_plot_color_interface(const char* dir, INTERFACE* intfc, int by_side) {
  if (intfc == NULL || intfc->dim != 3 || !interface_plot_directory(dir)) return;
  const RECT_GRID* top = &topological_grid(intfc);
  plot_frame(dir, intfc, top);
  if (by_side == 1)
    gview_plot_color_surfaces(intfc, top, top->GL, top->GU, dir, "color_surfs");
  else
    plot_surfaces_and_curves(dir, intfc, top, 5);
}

// ---------------------------------------------------------------------------------------------
// Curves, surfaces and sets picked out by debugging code

void print_polyline_description(FILE* file, const char* prefix, const double* const* polyline, int n,
                                int colour, int width, double alpha) {
  if (polyline == NULL || n <= 0) return;
  const char* P = (prefix != NULL) ? prefix : "";
  fprintf(file, "%s{ appearance{*linewidth %d}\n", P, width);
  fprintf(file, "%s  VECT\n", P);
  fprintf(file, "%s    %d %d 1\n", P, n - 1, 2 * n - 2);
  fprintf(file, "%s    ", P);
  for (int i = 0; i < n - 1; ++i) fprintf(file, "2 ");
  fprintf(file, "\n%s", P);
  fprintf(file, "    1 ");
  for (int i = 0; i < n - 2; ++i) fprintf(file, "0 ");
  fprintf(file, "\n");
  for (int k = 0; k + 1 < n; ++k) {
    const double* a = polyline[k];
    const double* b = polyline[k + 1];
    fprintf(file, "%s    %13.8g %13.8g %13.8g    %13.8g %13.8g %13.8g\n", P, a[0], a[1], a[2], b[0], b[1],
            b[2]);
  }
  fprintf(file, "%s", P);
  colour_string(file, colour, alpha);
  fprintf(file, "%s}\n", P);
}

// The file holds a single VECT object with no list around it. It is opened before the points are
// looked at, so an empty polyline leaves an empty file.
void gview_polyline(const char* dir, const char* name, const double* const* polyline, int n, int colour,
                    int width) {
  const std::string who = "WARNING in gview_polyline(), ";
  if (!directory_ready(dir, who, Channel::Screen)) return;
  OwnedFile owned = open_plot_file(path_in(dir, text_of(name) + ".vect"), who, Channel::Screen);
  FILE* file = owned.get();
  if (file == NULL) return;
  print_polyline_description(file, "", polyline, n, colour, width, 0.75);
  owned.close();
}

void gview_plot_tri_list(const char* dir, TRI** tris, int n) {
  OwnedFile owned = open_tri_list(dir, "WARNING in gview_plot_tri_list(), ");
  FILE* file = owned.get();
  if (file == NULL) return;
  // The faces end without a colour, which leaves the choice to the viewer.
  tri_off(file, present_tris(tris, n), [](FILE* f, int) { fprintf(f, "\n"); });
  close_list_file(owned);
}

// `colours` holds four values per entry of `tris`, NULL entries included: the entry at place 2
// uses values 8 to 11. It may be NULL, and so may the polyline, and then that part is left out.
void gview_plot_tri_and_point_list(const char* dir, TRI** tris, const double* colours, int n,
                                   const double* const* polyline, int colour, double alpha, int width,
                                   int npts) {
  OwnedFile owned = open_tri_list(dir, "WARNING in gview_plot_tri_and_point_list(), ");
  FILE* file = owned.get();
  if (file == NULL) return;
  // Colours stay with their list entry when NULL entries are left out.
  std::vector<int> places;
  std::vector<TRI*> kept = present_tris(tris, n, &places);
  tri_off(file, kept, [&](FILE* f, int k) {
    if (colours != NULL) {
      const double* c = colours + 4 * places[k];
      fprintf(f, " %g %g %g %g", c[0], c[1], c[2], c[3]);
    }
    fprintf(f, "\n");
  });
  print_polyline_description(file, I, polyline, npts, colour, width, alpha);
  close_list_file(owned);
}

void gview_plot_curve(CURVE* c, const char* dir, const char* name, int colour, int width) {
  const std::string who = "WARNING in gview_plot_curve(), ";
  if (!directory_ready(dir, who, Channel::Screen)) return;
  const std::string fname = get_list_file_name(text_of(dir).c_str(), set_ppfname(name).c_str());
  OwnedFile owned = open_plot_file(fname, who, Channel::Screen);
  FILE* file = owned.get();
  if (file == NULL) return;
  const RECT_GRID* top = &topological_grid(c->interface);
  fprintf(file, "{ LIST\n");
  gview_bounding_box(file, top->GL, top->GU, 0, I);
  // curve_vect stops before the colour, so the colour line and the closing brace must follow it
  // directly.
  curve_vect(file, c, width);
  fprintf(file, "%s", I);
  colour_string(file, colour, 0.75);
  close_object(file);
  close_list_file(owned);

  // The triangles along the curve, one file per place in the first bond's triangle list; each
  // file replaces the one before.
  const int m = size_of_pointers(Bond_tris(c->first));
  std::vector<TRI*> along;
  // A bond with fewer triangles than the first one puts in a NULL, which gview_plot_tri_list
  // leaves out. After the loop, "tri.list" shows the triangles at the last place.
  for (int i = 0; i < m; ++i) {
    along.clear();
    for (BOND* b = c->first; b != NULL; b = b->next)
      along.push_back(i < size_of_pointers(Bond_tris(b)) ? Bond_tris(b)[i]->tri : NULL);
    gview_plot_tri_list(dir, along.data(), static_cast<int>(along.size()));
  }
}

void gview_local_surface(SURFACE* s, const char* dir, const char* name, int colour, const double* centre,
                         double radius) {
  const std::string who = "WARNING in gview_local_surface(),";
  if (!directory_ready(dir, who, Channel::Screen)) return;
  OwnedFile owned = open_plot_file(path_in(dir, text_of(name) + ".off"), who, Channel::Screen);
  FILE* file = owned.get();
  if (file == NULL) return;
  std::vector<TRI*> near;
  // One corner within the radius, bounds included, is enough. The break keeps a triangle with
  // several near corners from being listed twice.
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int i = 0; i < 3; ++i)
      if (distance_between_positions(Coords(Point_of_tri(t)[i]), centre, 3) <= radius) {
        near.push_back(t);
        break;
      }
  tri_off(file, near, face_in_colour(colour), true);
  owned.close();
}

void gview_surface(SURFACE* s, const char* name, int colour) {
  // The outer directory comes first because the inner one is made inside it; both are relative to
  // the working directory.
  for (const char* d : {"gv", "gv/surface"})
    if (!create_directory(d, YES)) {
      screen("WARNING in gview_surface(), can't open directory %s\n", d);
      return;
    }
  const std::string fname = "gv/surface/" + text_of(name) + ".off";
  OwnedFile owned(fopen(fname.c_str(), "w"), fname, "WARNING in gview_surface(), ");
  FILE* file = owned.get();
  if (file == NULL) {
    screen("WARNING in gview_surface(), can't open file %s\n", fname.c_str());
    return;
  }
  std::vector<TRI*> tris;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) tris.push_back(t);
  tri_off(file, tris, face_in_colour(colour));
  owned.close();
}

void gview_plot_c_curve(C_CURVE* cc, int i, const char* dir) {
  const std::string who = "WARNING in gview_plot_c_curve(), ";
  if (!directory_ready(dir, who, Channel::Screen)) return;
  OwnedFile owned = open_plot_file(path_in(dir, "curve" + std::to_string(i) + ".list"), who, Channel::Screen);
  FILE* file = owned.get();
  if (file == NULL) return;
  // Each crossing bond shows its triangle on the first surface green and on the second red.
  std::vector<TRI*> tris;
  std::vector<const char*> colours;
  // The triangle and its colour are added together, so that the index passed for a face finds the
  // right colour; sides without a triangle add neither.
  for (C_BOND* cb = cc->first; cb != NULL; cb = cb->next)
    for (int side = 0; side < 2; ++side)
      if (cb->s[side].t != NULL) {
        tris.push_back(cb->s[side].t);
        colours.push_back(side == 0 ? " 0 200 0" : " 200 0 0");
      }
  const RECT_GRID* top = &topological_grid(cc->interface);
  fprintf(file, "{ LIST\n");
  gview_bounding_box(file, top->GL, top->GU, 1, I);
  tri_off(file, tris, [&](FILE* f, int k) { fprintf(f, "%s\n", colours[k]); });
  close_list_file(owned);
}

namespace {

template <typename T>
bool listed(const std::vector<T*>& v, T* x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace

// The triangles around p are written in red and those around its neighbours, less the first ring,
// in green. `path` is the full file name, and no directory is made for it. A point with no
// triangle to start from still gives a file, with two empty objects.
void gview_point_tri_rings(const char* path, POINT* p) {
  OwnedFile owned = open_plot_file(text_of(path), "WARNING in gview_point_tri_rings(), ", Channel::Screen);
  FILE* file = owned.get();
  if (file == NULL) return;
  std::vector<TRI*> first, second;
  std::vector<POINT*> neighbours;
  TRI* own = (Hyper_surf_element(p) != NULL) ? Tri_of_hse(Hyper_surf_element(p)) : NULL;
  INTERFACE* intfc = (Hyper_surf(p) != NULL) ? Hyper_surf(p)->interface : current_interface();
  // The rings are copied at once: each call reuses the ring buffer of the last.
  auto ring = [intfc](POINT* q, TRI* t) {
    TRI** tris = NULL;
    const int n = (t != NULL) ? set_tri_list_around_point(q, t, &tris, intfc) : 0;
    return (n > 0) ? std::vector<TRI*>(tris, tris + n) : std::vector<TRI*>();
  };
  first = ring(p, own);
  for (TRI* t : first)
    for (int i = 0; i < 3; ++i) {
      POINT* q = Point_of_tri(t)[i];
      if (q == p || listed(neighbours, q)) continue;
      // The second ring needs a triangle to start from at each neighbour, so the neighbour is
      // pointed at one from the first ring. This changes the point itself and is not undone.
      Hyper_surf_element(q) = Hyper_surf_element_of_tri(t);
      neighbours.push_back(q);
    }
  for (POINT* q : neighbours)
    for (TRI* t : ring(q, Tri_of_hse(Hyper_surf_element(q))))
      if (!listed(first, t) && !listed(second, t)) second.push_back(t);
  fprintf(file, "{ LIST\n");
  tri_off(file, first, [](FILE* f, int) { fprintf(f, " 1.0 0.0 0.0 %g\n\n", 0.75); });
  tri_off(file, second, [](FILE* f, int) { fprintf(f, " 0.0 1.0 0.0 %g\n\n", 0.75); });
  close_list_file(owned);
}
