// xgraph plot files for debugging: data sets of coordinate lines, where "move " starts a new
// poly-line and an empty line ends a data set. Elements of three dimensions are drawn in one of
// three coordinate-plane projections (0: y z, 1: x z, 2: x y; any other index writes x y z). File
// names are built as strings; a directory that cannot be made gives a warning and no file, a file that
// cannot be opened or is not written whole a warning with its name and the system's reason.
#include <cmath>
#include <string>

#include "int.h"

namespace {

// Entry proj of these four tables belongs together: projection 1 draws coordinate 0 across and
// coordinate 2 up, under the labels X-axis and Z-axis. A change to one table has to be made in all
// of them.
const char* const x_axis[3] = {"Y-axis", "X-axis", "X-axis"};
const char* const y_axis[3] = {"Z-axis", "Z-axis", "Y-axis"};
const int horizontal[3] = {1, 0, 0};
const int vertical[3] = {2, 2, 1};

// Writes one whole line. Callers print "move " without a line break first, so the first vertex of
// a poly-line lands on the same line as its "move".
void xgraph_coords(FILE* file, const double* x, int proj) {
  if (proj >= 0 && proj <= 2)
    fprintf(file, "%g %g \n", x[horizontal[proj]], x[vertical[proj]]);
  else
    fprintf(file, "%g %g %g \n", x[0], x[1], x[2]);
}

// `end` finishes the last header line. The grid files pass one line break because their quoted
// name follows at once; xgraph_file_open passes two, which leaves an empty line before the
// caller's data.
void xgraph_header(FILE* file, const char* title, int proj, const char* end) {
  bool labelled = proj >= 0 && proj <= 2;
  fprintf(file, "TitleText: %s\n", title);
  fprintf(file, "LargePixels: 1\n");
  fprintf(file, "Background: white\n");
  fprintf(file, "XUnitText: %s\n", labelled ? x_axis[proj] : "");
  fprintf(file, "YUnitText: %s%s", labelled ? y_axis[proj] : "", end);
}

// A null or empty `dir` counts as success with nothing created, and xg_name then leaves out the
// directory part, so the file goes to the working directory.
bool make_directory(const char* dir, const char* function, const char* ending) {
  if (dir != NULL && dir[0] != '\0' && !create_directory(dir, YES)) {
    screen("WARNING in %s(),directory %s doesn't exist and can't be created%s\n", function, dir, ending);
    return false;
  }
  return true;
}

// Directory "out" and name "a_nodes" give "out/a_nodes.xg"; without a directory the result is
// "a_nodes.xg".
std::string xg_name(const char* dir, const std::string& name) {
  return (dir == NULL || dir[0] == '\0') ? name + ".xg" : std::string(dir) + "/" + name + ".xg";
}

// One grid file: the vertical and horizontal lines over [lo, hi] with the given cell counts.
void xgraph_grid_file(const std::string& prefix, const char* name, const double* lo, const double* hi,
                      const int* cells, int a, int b, int proj) {
  // The prefix already holds the directory, so "out/XY" with "REAL" becomes "out/XY_REAL.xg". No
  // directory is made here; xgraph_RECT_GRID does that beforehand.
  std::string fname = prefix + "_" + name + ".xg";
  FILE* file = open_written_file(fname.c_str(), "w", "WARNING in xgraph_grid(), ");
  if (file == NULL) return;
  xgraph_header(file, prefix.c_str(), proj, "\n");
  fprintf(file, "\"%s\"\n", name);
  // The bound is inclusive because n cells have n + 1 edges: 4 cells over [0, 2] give lines at 0,
  // 0.5, 1, 1.5 and 2.
  for (int i = 0; i <= cells[a]; ++i) {
    double x = lo[a] + i * (hi[a] - lo[a]) / cells[a];
    fprintf(file, "move %g %g\n     %g %g\n", x, lo[b], x, hi[b]);
  }
  for (int i = 0; i <= cells[b]; ++i) {
    double y = lo[b] + i * (hi[b] - lo[b]) / cells[b];
    fprintf(file, "move %g %g\n     %g %g\n", lo[a], y, hi[a], y);
  }
  (void)close_written_file(file, fname.c_str(), "WARNING in xgraph_grid(), ");
}

// Repeating the vertex turns a lone point into a poly-line of zero length, since a single vertex
// makes no segment.
void xgraph_point_twice(FILE* file, const double* x, int proj) {
  xgraph_coords(file, x, proj);
  xgraph_coords(file, x, proj);
}

// Without a name nothing is written, so what follows stays in the data set already in progress.
void xgraph_name_line(FILE* file, const char* name) {
  if (name != NULL && name[0] != '\0') fprintf(file, "\"%s\"\n", name);
}

// Fourteen decimals keep neighbouring points apart that %g, with its six significant digits, could
// print alike.
void fprint_range_point(FILE* file, const double* x) {
  fprintf(file, "%20.14f %20.14f\n", x[0], x[1]);
}

}  // namespace

// Unlike the other writers, which skip their output, this one calls clean_up when the directory
// cannot be made. A file that cannot be opened gives NULL, which the caller must test for; an open
// file is the caller's to close.
FILE* xgraph_file_open(const char* dir, const char* name, int proj) {
  if (!make_directory(dir, "xgraph_file_open", ".")) clean_up(ERROR);
  std::string fname = xg_name(dir, name != NULL ? name : "");
  FILE* file = open_written_file(fname.c_str(), "w", "WARNING in xgraph_file_open(), ");
  if (file == NULL) return NULL;
  xgraph_header(file, fname.c_str(), proj, "\n\n");
  return file;
}

void xgraph_new_data_set(FILE* file) {
  fprintf(file, "\n");
}

void xgraph_tri(FILE* file, TRI* t, int proj) {
  fprintf(file, "move ");
  // Vertex 0 comes again at the end to close the outline, so a triangle takes four lines.
  for (int k : {0, 1, 2, 0}) xgraph_coords(file, Coords(Point_of_tri(t)[k]), proj);
}

// The count goes to standard output, not to the plot file; a negative n writes no triangle and is
// reported as 0.
void xgraph_tris_list(FILE* file, TRI** tris, int n, int proj) {
  for (int i = 0; i < n; ++i) xgraph_tri(file, tris[i], proj);
  printf("xgraph_tris_list()-->%d triangles written\n", (n > 0) ? n : 0);
}

void xgraph_point(FILE* file, const double* coords, int proj, const char* name) {
  xgraph_name_line(file, name);
  fprintf(file, "move ");
  xgraph_point_twice(file, coords, proj);
}

void xgraph_line_segment(FILE* file, const double* p, const double* q, int proj, const char* name) {
  xgraph_name_line(file, name);
  fprintf(file, "move ");
  xgraph_point_twice(file, p, proj);
  xgraph_point_twice(file, q, proj);
}

// Draws from p to the tip p + v. All MAXD entries of both arrays are read whatever the projection,
// so a caller with plane data still has to supply full-length arrays.
void xgraph_affine_vector(FILE* file, const double* p, const double* v, int proj, const char* name) {
  double q[MAXD] = {0, 0, 0};
  for (int i = 0; i < MAXD; ++i) q[i] = p[i] + v[i];
  xgraph_line_segment(file, p, q, proj, name);
}

void xgraph_curve(FILE* file, CURVE* c, int proj) {
  xgraph_coords(file, Coords(c->start->posn), proj);
  // The last bond is left out because its end is written from the end node below. A curve of n
  // bonds gives n + 1 lines, and one of a single bond skips this loop.
  for (BOND* b = c->first; b != c->last; b = b->next) xgraph_coords(file, Coords(b->end), proj);
  xgraph_coords(file, Coords(c->end->posn), proj);
  fprintf(file, "\n");
}

void xgraph_interface_curves(const char* dir, const char* name, INTERFACE* intfc, int proj) {
  int k = 0;
  // k advances even when a pass is skipped, so the number in a file name is the curve's place in
  // the list: the third curve of "a" goes to "a_curv2.xg" even if the second could not be written.
  for (CURVE** c = intfc->curves; c && *c; ++c, ++k) {
    std::string set = std::string(name != NULL ? name : "") + "_curv" + std::to_string(k);
    if (!make_directory(dir, "xgraph_curve_file", ".")) continue;
    const std::string fname = xg_name(dir, set);
    FILE* file = open_written_file(fname.c_str(), "w", "WARNING in xgraph_curve_file(), ");
    if (file == NULL) continue;
    fprintf(file, "\"%s\"\n", set.c_str());
    xgraph_curve(file, *c, proj);
    (void)close_written_file(file, fname.c_str(), "WARNING in xgraph_curve_file(), ");
  }
}

void xgraph_interface_nodes(const char* dir, const char* name, INTERFACE* intfc, int proj) {
  if (!make_directory(dir, "xgraph_interface_nodes", "")) return;
  std::string base = (name != NULL) ? name : "";
  const std::string fname = xg_name(dir, base + "_nodes");
  FILE* file = open_written_file(fname.c_str(), "w", "WARNING in xgraph_interface_nodes(), ");
  if (file == NULL) return;
  fprintf(file, "\"%s\"\n", base.c_str());
  // All nodes share one file and one data set; the "move" before each keeps them from being joined
  // by lines.
  for (NODE** n = intfc->nodes; n && *n; ++n) {
    fprintf(file, "move ");
    xgraph_point_twice(file, Coords((*n)->posn), proj);
  }
  fprintf(file, "\n");
  (void)close_written_file(file, fname.c_str(), "WARNING in xgraph_interface_nodes(), ");
}

void xgraph_interface_surfaces(const char* dir, const char* name, INTERFACE* intfc, int proj) {
  if (intfc->dim != 3 || intfc->surfaces == NULL) return;
  int k = 0;
  for (SURFACE** s = intfc->surfaces; *s; ++s, ++k) {
    std::string set = std::string(name != NULL ? name : "") + "_surf" + std::to_string(k);
    if (!make_directory(dir, "xgraph_surface_tris", ".")) continue;
    const std::string fname = xg_name(dir, set);
    FILE* file = open_written_file(fname.c_str(), "w", "WARNING in xgraph_surface_tris(), ");
    if (file == NULL) continue;
    fprintf(file, "\"%s\"\n", set.c_str());
    // The tail marks the end of the list and is not drawn.
    for (TRI* t = first_tri(*s); t != tail_of_tri_list(*s); t = t->next) xgraph_tri(file, t, proj);
    (void)close_written_file(file, fname.c_str(), "WARNING in xgraph_surface_tris(), ");
  }
}

// proj must be 0, 1 or 2 here: it indexes the axis tables directly, without the fallback that
// xgraph_coords has.
void xgraph_grid(const char* prefix, const RECT_GRID* gr, int proj) {
  int a = horizontal[proj], b = vertical[proj];
  xgraph_grid_file(prefix, "REAL", gr->L, gr->U, gr->gmax, a, b, proj);
  // Every direction, whatever the grid's dimension: an empty grid (dimension 0) draws no cells.
  int cells[MAXD];
  // The second grid spans VL to VU, so the buffer cells on both sides are counted too: 10 cells
  // with buffers of 2 and 2 give 14.
  for (int i = 0; i < MAXD; ++i) cells[i] = gr->gmax[i] + gr->lbuf[i] + gr->ubuf[i];
  xgraph_grid_file(prefix, "VIRT", gr->VL, gr->VU, cells, a, b, proj);
}

void xgraph_RECT_GRID(const char* dir, const RECT_GRID* gr) {
  if (!make_directory(dir, "xgraph_RECT_GRID", ".")) return;
  std::string d = (dir != NULL) ? dir : "";
  xgraph_grid((d + "/XY").c_str(), gr, 2);
  if (gr->dim == 3) {
    xgraph_grid((d + "/YZ").c_str(), gr, 0);
    xgraph_grid((d + "/XZ").c_str(), gr, 1);
  }
}

// The comparison is strict, so a point exactly at `range` counts as outside.
int point_within_range(POINT* p, const double* centre, int dim, double range) {
  double d2 = 0;
  for (int i = 0; i < dim; ++i) d2 += (Coords(p)[i] - centre[i]) * (Coords(p)[i] - centre[i]);
  return (std::sqrt(d2) < range) ? YES : NO;
}

// Returns EOF when the file cannot be opened, otherwise the result of closing it, where
// xgraph_2d_reflection takes anything but 0 as failure.
int xgraph_2d_intfc_within_range(const char* fname, INTERFACE* intfc, const double* centre, int with_grid,
                                 double range) {
  FILE* file = open_written_file(fname, "w", "WARNING in xgraph_2d_intfc_within_range(), ");
  if (file == NULL) return EOF;
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    // was_in remembers whether the previous point was written. For points in, in, out, in, the
    // first two form one stretch, an empty line follows, and the fourth starts another. Stretches
    // begin and end at curve points; the crossing with the circle is not computed.
    bool was_in = point_within_range((*c)->start->posn, centre, 2, range);
    if (was_in) fprint_range_point(file, Coords((*c)->start->posn));
    for (BOND* b = (*c)->first; b != NULL; b = b->next) {
      bool in = point_within_range(b->end, centre, 2, range);
      if (in) {
        if (!was_in) fprintf(file, "\n");
        fprint_range_point(file, Coords(b->end));
      }
      was_in = in;
    }
    fprintf(file, "\n");
  }
  if (with_grid) {
    fprintf(file, "\n");
    const double* h = topological_grid(intfc).h;
    // The lattice is centred on `centre`, not on the grid's own lines. A range of 1 with spacing
    // 0.25 gives a = 4, so 9 lines of 9 points in each direction; the second direction uses the
    // same count with its own spacing.
    int a = irint(range / h[0]);
    // Pass 0 holds the first coordinate fixed along each line, pass 1 the second, so together they
    // draw both families of lines.
    for (int pass = 0; pass < 2 && a >= 0; ++pass)
      for (int i = -a; i <= a; ++i) {
        for (int j = -a; j <= a; ++j) {
          double x[2] = {centre[0] + (pass == 0 ? i : j) * h[0], centre[1] + (pass == 0 ? j : i) * h[1]};
          fprint_range_point(file, x);
        }
        fprintf(file, "\n");
      }
  }
  return close_written_file(file, fname, "WARNING in xgraph_2d_intfc_within_range(), ");
}

void xgraph_2d_intfc(const char* fname, INTERFACE* intfc) {
  const RECT_GRID& gr = topological_grid(intfc);
  double centre[2] = {0.5 * (gr.L[0] + gr.U[0]), 0.5 * (gr.L[1] + gr.U[1])};
  // Three quarters of the longer side reaches past the corners, since half the diagonal is at most
  // about 0.71 of that side. A 4 by 2 box gets range 3, while its corners lie about 2.24 from the
  // centre.
  double range = std::fmax(0.75 * (gr.U[0] - gr.L[0]), 0.75 * (gr.U[1] - gr.L[1]));
  xgraph_2d_intfc_within_range(fname, intfc, centre, NO, range);
}

int xgraph_2d_reflection(const char* fname, INTERFACE* intfc, const double* p, const double* q,
                         const double* r, const double* nor) {
  double h0 = topological_grid(intfc).h[0];
  double d = std::hypot(p[0] - q[0], p[1] - q[1]);
  // The range is the distance from p to q, but at least two grid spacings so that some interface
  // shows around q: with spacing 0.1, a distance of 0.15 gives 0.2 and one of 0.5 stays 0.5. This
  // call must come first, because it opens the file for writing from scratch and the part below
  // appends.
  if (xgraph_2d_intfc_within_range(fname, intfc, q, NO, (d / h0 < 2) ? 2 * h0 : d) != 0) return EOF;
  FILE* file = open_written_file(fname, "a", "WARNING in xgraph_2d_reflection(), ");
  if (file == NULL) return EOF;
  fprintf(file, "\n\"Reflection\"\n");
  for (const double* x : {p, q, r}) fprintf(file, "%20.14f  %20.14f\n", x[0], x[1]);
  fprintf(file, "\n\"Normal\"\n");
  fprintf(file, "%20.14f  %20.14f\n", q[0], q[1]);
  // The normal is scaled by d, so a unit `nor` is drawn as long as the leg from p to q.
  fprintf(file, "%20.14f  %20.14f\n", q[0] + d * nor[0], q[1] + d * nor[1]);
  return close_written_file(file, fname, "WARNING in xgraph_2d_reflection(), ");
}
