// Plot files of interfaces: legacy VTK POLYDATA movie frames (ASCII, or big-endian binary with 4-byte
// numbers) of the curves, in three dimensions also of the interior surfaces' triangles and of the
// global domain's box, with the frame's time and cycle as field data; STL-style facets of the
// surfaces; the two-dimensional geomview list of the curves with the grid's box and virtual box; and
// the curves drawn into the plot-command stream; also the file-name builders they share. Names are
// built as strings (a NULL directory counts as ""); a file that cannot be opened or written whole
// gives a warning naming it (and the system's reason for a failed write) and nothing else.
#include <string>
#include <unordered_map>
#include <vector>

#include "int.h"

namespace {

// A NULL or empty directory gives the bare file name, so the file lands in the current directory.
// Otherwise one slash joins the two, so "plots" and "box.vtk" give "plots/box.vtk".
std::string in_directory(const char* dir, const std::string& file) {
  return (dir == NULL || dir[0] == '\0') ? file : std::string(dir) + "/" + file;
}

// The curves a movie frame shows: all but those on subdomain boundaries.
bool is_plotted_curve(CURVE* c) {
  // The counting pass, the point pass and the line pass of vtk_plot_curves each ask this test. The
  // counts in the file agree with its data only while all three get the same answer for a curve.
  return !is_subdomain_boundary(c->hs);
}

// Legacy VTK binary data is big-endian, so the value is narrowed to four bytes first and then
// swapped on a little-endian host. The header must therefore announce such numbers as float, not
// double.
void put_big_endian_float(FILE* file, double x) {
  float f = (float)x;
  if (hardware_is_little_endian()) f = endian_float_swap(f);
  fwrite(&f, sizeof(float), 1, file);
}

void put_big_endian_int(FILE* file, int n) {
  if (hardware_is_little_endian()) n = endian_int_swap(n);
  fwrite(&n, sizeof(int), 1, file);
}

// The field data comes straight after the DATASET line and has to precede the POINTS section that
// the callers write next. Both forms declare two fields, TIME and CYCLE, of one value each.
void vtk_header(FILE* file, int binary, int cycle, double time) {
  if (binary) {
    fprintf(file, "# vtk DataFile Version 3.0\nSorvanta Interface\nBINARY\nDATASET POLYDATA\n");
    fprintf(file, "FIELD FieldData 2\nTIME 1 1 float\n");
    put_big_endian_float(file, time);
    // Raw bytes carry no line end of their own, so the newline that closes the TIME value is
    // written in front of the next keyword. The binary LINES and POLYGONS titles below start with
    // a newline for the same reason.
    fprintf(file, "\nCYCLE 1 1 int\n");
    put_big_endian_int(file, cycle);
    fprintf(file, "\n");
  } else {
    fprintf(file, "# vtk DataFile Version 3.0 \nSorvanta Interface \nASCII \nDATASET POLYDATA \n");
    fprintf(file, "FIELD FieldData 2\nTIME 1 1 float\n%5.5e\nCYCLE 1 1 int\n%d\n", time, cycle);
  }
}

// One point of a curve file: x, y and 0 in two dimensions.
void vtk_point(FILE* file, const double* x, int dim, int binary) {
  // VTK points always have three coordinates. Binary output pads the missing ones with 0.0 and
  // never reads x beyond dim, so a two-dimensional position is enough.
  if (binary) {
    for (int i = 0; i < 3; ++i) put_big_endian_float(file, (i < dim) ? x[i] : 0.0);
  } else if (dim == 2) {
    fprintf(file, "%-9g %-9g 0.0\n", x[0], x[1]);
  } else {
    fprintf(file, "%-9g %-9g %-9g\n", x[0], x[1], x[2]);
  }
}

// The geomview poly-line of one box in the plane z = 1.
void gview_box(FILE* file, const double* lo, const double* hi, const double* colour) {
  // A VECT object gives its number of poly-lines, vertices and colours, then the vertices and
  // colours of each poly-line. Here that is one line of five vertices and one colour. The fifth
  // vertex repeats the first to close the rectangle.
  fprintf(file, "{ VECT\n");
  fprintf(file, "%1d %1d %1d\n", 1, 5, 1);
  fprintf(file, "%1d\n%1d\n", 5, 1);
  fprintf(file, "%f %f %f \t", lo[0], lo[1], 1.0);
  fprintf(file, "%f %f %f \t", hi[0], lo[1], 1.0);
  fprintf(file, "%f %f %f \t", hi[0], hi[1], 1.0);
  fprintf(file, "%f %f %f \t\n", lo[0], hi[1], 1.0);
  fprintf(file, "%f %f %f \t", lo[0], lo[1], 1.0);
  fprintf(file, "%f %f %f %f \t\n", colour[0], colour[1], colour[2], colour[3]);
  fprintf(file, "}\n");
}

}  // namespace

std::string get_vtk_file_name(const char* dir, const char* name) {
  return in_directory(dir, std::string(name != NULL ? name : "") + ".vtk");
}

std::string get_list_file_name(const char* dir, const char* name) {
  return in_directory(dir, std::string(name != NULL ? name : "") + ".list");
}

// In a parallel run each process gets its own name, made of the base, a dot and its node number at
// width 4. Without the suffix, processes sharing a directory would write over each other's file. A
// run on one node keeps the plain name.
std::string set_ppfname(const char* name) {
  std::string base = (name != NULL) ? name : "";
  if (pp_numnodes() < 2) return base;
  return base + "." + right_flush(pp_mynode(), 4);
}

void vtk_plot_curves(INTERFACE* intfc, const char* dir, const char* name, int binary, int cycle,
                     double time) {
  std::string fname = get_vtk_file_name(dir, name);
  FILE* file = fopen(fname.c_str(), binary ? "wb" : "w");
  if (file == NULL) {
    screen("WARNING in vtk_plot_curves(), can't open %s\n", fname.c_str());
    return;
  }
  // The header needs both totals before any data, hence a separate counting pass. A curve of n
  // points gives n - 1 segments, so curves of 4 and 3 points give np = 7 and ns = 5. num_points
  // must equal the number of bonds plus one, or the counts won't match the points written.
  int dim = intfc->dim, np = 0, ns = 0;
  for (CURVE** c = intfc->curves; c && *c; ++c)
    if (is_plotted_curve(*c)) {
      np += (*c)->num_points;
      ns += (*c)->num_points - 1;
    }
  vtk_header(file, binary, cycle, time);
  fprintf(file, binary ? "POINTS %d float\n" : "POINTS %d double\n", np);
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    if (!is_plotted_curve(*c)) continue;
    // Neighbouring bonds share a point, so writing each start and then the end of the last bond
    // gives every point along the curve once. Curves meeting at a node each write their own copy
    // of it.
    for (BOND* b = (*c)->first; b != NULL; b = b->next) vtk_point(file, Coords(b->start), dim, binary);
    vtk_point(file, Coords((*c)->last->end), dim, binary);
  }
  // The second number is the count of integers in the section. Each segment takes three, namely
  // the length 2 and two point numbers.
  fprintf(file, binary ? "\nLINES %i %i\n" : "LINES %i %i \n", ns, 3 * ns);
  int first = 0;
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    if (!is_plotted_curve(*c)) continue;
    // Point numbers run on through the whole file. With curves of 4 and 3 points the first gives
    // segments 0-1, 1-2, 2-3 and the second 4-5, 5-6. Nothing joins 3 to 4, so the curves stay
    // separate.
    for (int k = first; k < first + (*c)->num_points - 1; ++k) {
      if (binary) {
        put_big_endian_int(file, 2);
        put_big_endian_int(file, k);
        put_big_endian_int(file, k + 1);
      } else {
        fprintf(file, "2 %i %i \n", k, k + 1);
      }
    }
    first += (*c)->num_points;
  }
  (void)close_written_file(file, fname.c_str(), "WARNING in vtk_plot_curves(), ");
}

namespace {

// The triangles of the interior surfaces and their distinct vertices, each numbered from 0 in the
// order first met, surface by surface and triangle by triangle.
struct SurfaceMesh {
  // The position in this vector is the vertex number used in tris. The points are borrowed from
  // the interface, which must outlive the mesh.
  std::vector<POINT*> vertices;
  std::vector<int> tris;  ///< three vertex numbers per triangle

  explicit SurfaceMesh(INTERFACE* intfc) {
    std::unordered_map<POINT*, int> number;
    for (SURFACE** s = intfc->surfaces; s && *s; ++s) {
      if (is_bdry(*s)) continue;
      for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next)
        for (int k = 0; k < 3; ++k) {
          POINT* p = Point_of_tri(t)[k];
          // emplace leaves an existing entry alone and returns it, so a shared vertex keeps its
          // first number. Triangles (a, b, c) and (c, b, d) give vertices a, b, c, d and tris 0 1
          // 2 2 1 3.
          auto added = number.emplace(p, (int)vertices.size());
          if (added.second) vertices.push_back(p);
          tris.push_back(added.first->second);
        }
    }
  }
};

void vtk_plot_surfaces(INTERFACE* intfc, const char* dir, const char* name, int binary, int cycle,
                       double time) {
  // The mesh is built before the file is opened because the POINTS and POLYGONS titles need its
  // totals. An interface with no interior surface gives a file with zero points and zero polygons.
  SurfaceMesh mesh(intfc);
  std::string fname = get_vtk_file_name(dir, name);
  FILE* file = fopen(fname.c_str(), binary ? "wb" : "w");
  if (file == NULL) {
    printf("WARNING in vtk_plot_surfaces(), can't open %s\n", fname.c_str());
    return;
  }
  int nt = (int)mesh.tris.size() / 3;
  vtk_header(file, binary, cycle, time);
  fprintf(file, binary ? "POINTS %d float\n" : "POINTS %d double\n", (int)mesh.vertices.size());
  for (POINT* p : mesh.vertices) vtk_point(file, Coords(p), 3, binary);
  // Each polygon takes four integers, the vertex count 3 and three vertex numbers, hence 4 * nt.
  fprintf(file, binary ? "\nPOLYGONS %d %d\n" : "POLYGONS %d %d \n", nt, 4 * nt);
  for (int i = 0; i < nt; ++i) {
    const int* v = &mesh.tris[3 * (size_t)i];
    if (binary) {
      for (int n : {3, v[0], v[1], v[2]}) put_big_endian_int(file, n);
    } else {
      fprintf(file, "%d %d %d %d \n", 3, v[0], v[1], v[2]);
    }
  }
  (void)close_written_file(file, fname.c_str(), "WARNING in vtk_plot_surfaces(), ");
}

// The twelve edges of the global domain's box.
void vtk_print_box(INTERFACE* intfc, const char* dir, const char* name, int binary) {
  // The pairs are corner numbers as the loop below lays them out. They are four edges of the lower
  // face, four of the upper face, and four uprights joining corner k to corner k + 4.
  static const int lines[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                   {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  const double* L = topological_grid(intfc).GL;
  const double* U = topological_grid(intfc).GU;
  std::string fname = get_vtk_file_name(dir, name);
  FILE* file = fopen(fname.c_str(), binary ? "wb" : "w");
  if (file == NULL) {
    printf("WARNING in vtk_print_box(), can't open %s\n", fname.c_str());
    return;
  }
  fprintf(file, "# vtk DataFile Version 3.0\nSorvanta Interface\n%s\nDATASET POLYDATA\n",
          binary ? "BINARY" : "ASCII");
  fprintf(file, binary ? "POINTS 8 float\n" : "POINTS 8 double\n");
  for (int k = 0; k < 8; ++k) {
    // Corners counter-clockwise in the lower plane, then in the upper one.
    int ix = (k % 4 == 1 || k % 4 == 2), iy = (k % 4 >= 2), iz = (k >= 4);
    // Corner 6, for example, has k % 4 == 2 and k >= 4, so it takes the upper bound in all three
    // directions. Corner 3 takes the upper bound in y alone. Changing this order means changing
    // the edge table too.
    double x[3] = {ix ? U[0] : L[0], iy ? U[1] : L[1], iz ? U[2] : L[2]};
    vtk_point(file, x, 3, binary);
  }
  fprintf(file, binary ? "\nLINES 12 36\n" : "LINES 12 36\n");
  for (const auto& line : lines) {
    if (binary) {
      for (int n : {2, line[0], line[1]}) put_big_endian_int(file, n);
    } else {
      fprintf(file, "2 %d %d\n", line[0], line[1]);
    }
  }
  (void)close_written_file(file, fname.c_str(), "WARNING in vtk_print_box(), ");
}

}  // namespace

// The file names are fixed and carry neither cycle nor process number, so frames or processes that
// share a directory replace each other's files. The directory is not created here and must already
// exist. Dimensions other than 2 and 3 write nothing.
void vtk_interface_plot(const char* dir, INTERFACE* intfc, int binary, int cycle, double time) {
  if (intfc->dim == 2) {
    vtk_plot_curves(intfc, dir, "2d-intfc", binary, cycle, time);
  } else if (intfc->dim == 3) {
    vtk_plot_curves(intfc, dir, "3d-curves", binary, cycle, time);
    vtk_plot_surfaces(intfc, dir, "3d-intfc", binary, cycle, time);
    vtk_print_box(intfc, dir, "box", binary);
  }
}

// STL-style facets of every triangle of every surface, boundary surfaces included, with unit normals
// (zero for a triangle of zero area).
void sdl_interface_plot(const char* dir, INTERFACE* intfc) {
  if (intfc->dim != 3) return;
  const char* directory = (dir != NULL) ? dir : "";
  // An empty directory means the current one, so there is nothing to create. The directory has to
  // exist before fopen, which does not make it.
  if (directory[0] != '\0' && !create_directory(directory, YES)) {
    printf("WARNING in vtk_interface_plot(), directory %s doesn't exist and can't be created\n", directory);
    return;
  }
  std::string fname = in_directory(directory, "surfs.sdl");
  FILE* file = fopen(fname.c_str(), "w");
  if (file == NULL) {
    printf("WARNING in sdl_interface_plot(), can't open %s\n", fname.c_str());
    return;
  }
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
      POINT** p = Point_of_tri(t);
      const double* tn = Tri_normal(t);
      double len = mag_vector(tn, 3);
      double nor[3];
      // Tri_normal is scaled here to unit length. The length test keeps a degenerate triangle from
      // dividing by zero and putting NaN in the file.
      for (int k = 0; k < 3; ++k) nor[k] = (len > 0.0) ? tn[k] / len : 0.0;
      fprintf(file, "facet normal  %24.18g  %24.18g  %24.18g\n", nor[0], nor[1], nor[2]);
      fprintf(file, " outer loop\n");
      for (int k = 0; k < 3; ++k)
        fprintf(file, "vertex  %24.18g  %24.18g  %24.18g\n", Coords(p[k])[0], Coords(p[k])[1],
                Coords(p[k])[2]);
      fprintf(file, " endloop\n");
      fprintf(file, "endfacet\n");
    }
  (void)close_written_file(file, fname.c_str(), "WARNING in sdl_interface_plot(), ");
}

// Unlike the VTK frames, this list takes every curve, those on subdomain boundaries included. The
// file name carries the process number in a parallel run, and everything is drawn in the plane z =
// 1.
void geomview_intfc_plot2d(const char* dir, INTERFACE* intfc, const RECT_GRID* gr) {
  std::string base = set_ppfname("intfc");
  const char* directory = (dir != NULL) ? dir : "";
  if (directory[0] != '\0' && !create_directory(directory, YES)) {
    printf("WARNING in geomview_intfc_plot2d(), directory %s doesn't exist and can't be created\n",
           directory);
    return;
  }
  std::string fname = get_list_file_name(directory, base.c_str());
  FILE* file = fopen(fname.c_str(), "w");
  if (file == NULL) {
    printf("WARNING in gview_plot_intfc2d(), can't open %s\n", fname.c_str());
    return;
  }
  fprintf(file, "{ LIST \n");
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    int n = (*c)->num_points;
    fprintf(file, "{ \n");
    fprintf(file, "VECT\n");
    // One poly-line of n vertices with one colour. As in the VTK writer, n must be the bond count
    // plus one, or geomview would misread what follows.
    fprintf(file, "%1d %1d %1d\n", 1, n, 1);
    fprintf(file, "%1d\n%1d\n", n, 1);
    for (BOND* b = (*c)->first; b != NULL; b = b->next)
      fprintf(file, "%f %f %f \t", Coords(b->start)[0], Coords(b->start)[1], 1.0);
    fprintf(file, "%f %f %f \t\n", Coords((*c)->last->end)[0], Coords((*c)->last->end)[1], 1.0);
    fprintf(file, "%f %f %f %f \t\n", 1.0, 0.2, 0.2, 0.8);
    fprintf(file, "}\n");
  }
  static const double yellow[4] = {1, 1, 0, 1}, white[4] = {1, 1, 1, 1};
  // Yellow marks the grid's own box and white its virtual box. Both are entries of the LIST, so
  // they must come before its closing brace.
  gview_box(file, gr->L, gr->U, yellow);
  gview_box(file, gr->VL, gr->VU, white);
  fprintf(file, "}\n");
  (void)close_written_file(file, fname.c_str(), "WARNING in gview_plot_intfc2d(), ");
}

void i_gview_plot_interface(const char* dir, INTERFACE* intfc) {
  // The dimension comes from the topological grid, which is also the grid handed on to the
  // writers. Other dimensions draw nothing.
  int dim = topological_grid(intfc).dim;
  if (dim == 2)
    geomview_intfc_plot2d(dir, intfc, &topological_grid(intfc));
  else if (dim == 3)
    geomview_interface_plot(dir, intfc, &topological_grid(intfc));
}

void plot_interface(INTERFACE* intfc, const char* name, int* suffix1, int* suffix2, const char* label) {
  if (intfc == NULL || intfc->dim != 2) return;
  std::string fname = (name != NULL) ? name : "";
  // Each suffix that is given is added after a dot, in argument order, so "front" with 3 and 7
  // becomes "front.3.7". A NULL suffix leaves no trace in the name.
  for (int* suffix : {suffix1, suffix2})
    if (suffix != NULL) fname += "." + std::to_string(*suffix);
  FILE* file = fopen(fname.c_str(), "w");
  if (file == NULL) {
    // Failing to open the file ends the run here, whereas the other plot writers only warn and
    // return.
    screen("ERROR in plot_interface(), can't open %s\n", name != NULL ? name : "");
    clean_up(ERROR);
  }
  // setbuf has to be called before the first output to the stream.
  if (debugging("nobuf")) setbuf(file, NULL);
  const double* L = topological_grid(intfc).L;
  const double* U = topological_grid(intfc).U;
  // dx and dy are a tenth of the domain, and the window is widened by 0.3 of them, or 3 percent a
  // side. For a domain 10 wide dx is 1 and the margin 0.3. The label sits 0.05 * dy above the top
  // edge, inside that margin.
  double dx = 0.1 * (U[0] - L[0]), dy = 0.1 * (U[1] - L[1]);
  fopenpl(file);
  fwindow(file, L[0] - 0.3 * dx, L[1] - 0.3 * dy, U[0] + 0.3 * dx, U[1] + 0.3 * dy);
  fviewport(file, 0.0, 0.0, 1.0, 1.0);
  fset_color_from_table(file, 1);
  if (label != NULL && label[0] != '\0') {
    fmove(file, L[0], U[1] + 0.05 * dy);
    flabel(file, label);
  }
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    fset_hyper_surf_color(file, (*c)->hs);
    // The pen moves to the curve's start without drawing, so no stroke links it to the previous
    // curve. Each bond then draws on to its end point.
    fmove(file, Coords((*c)->first->start)[0], Coords((*c)->first->start)[1]);
    for (BOND* b = (*c)->first; b != NULL; b = b->next) fcont(file, Coords(b->end)[0], Coords(b->end)[1]);
  }
  ferase(file);
  fclosepl(file);
  (void)close_written_file(file, fname.c_str(), "WARNING in plot_interface(), ");
}
