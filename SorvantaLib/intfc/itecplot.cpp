// Tecplot writers: ASCII ".plt" inspection files of triangles, grid boxes, curves, surfaces and whole
// interfaces. Nothing reads them back. The writers change no interface data but the points' `sorted`
// members, which the numbered surface zones use as scratch vertex numbers and leave changed. Only the
// triangle and box zones add the shift set by set_shift_for_tecplot. File names are built as strings.
// A file a writer opens itself is held by an OwnedFile, so it is closed however the writer is left,
// also when a fatal path unwinds through it, and a write that failed is reported with the file's name
// and the system's reason.
#include <string>
#include <vector>

#include "int.h"

namespace {

const int TEC_MAX_TRIS = 2000;  // selected triangles of one search

double shx = 0.0, shy = 0.0, shz = 0.0;

const char* const XYZ_VARIABLES = "VARIABLES = \"x\", \"y\", \"z\"\n";

void write_header(FILE* file, const char* title) {
  fprintf(file, "TITLE = \"%s\"\n%s", title, XYZ_VARIABLES);
}

void write_xyz(FILE* file, double x, double y, double z) {
  fprintf(file, "%-9g %-9g %-9g\n", x, y, z);
}

void write_shifted(FILE* file, const double* x) {
  write_xyz(file, x[0] + shx, x[1] + shy, x[2] + shz);
}

// A point of an interface of dimension `dim`, with zero for the coordinates it does not have.
void write_point(FILE* file, POINT* p, int dim) {
  const double* x = Coords(p);
  write_xyz(file, x[0], (dim > 1) ? x[1] : 0.0, (dim > 2) ? x[2] : 0.0);
}

const char* text_or_empty(const char* s) {
  return (s != NULL) ? s : "";
}

// "<base>-<process>" followed by the given ending.
std::string node_file_name(const char* base, const std::string& ending = ".plt") {
  return std::string(text_or_empty(base)) + "-" + std::to_string(pp_mynode()) + ending;
}

// Writers that are handed an open file end the run when it is missing.
void require_file(FILE* file, const char* function) {
  if (file != NULL) return;
  screen("ERROR, in %s, file is NULL\n", function);
  clean_up(ERROR);
}

std::string warning_prefix(const char* function) {
  return std::string("WARNING in ") + function + "(), ";
}

// A name-or-file writer's own file: the named one, opened and started with its header (none after the
// warning when it cannot be opened); none without a name.
OwnedFile open_named(const char* name, const char* function, const char* title) {
  if (name == NULL) return OwnedFile(NULL);
  FILE* file = fopen(name, "w");
  if (file == NULL)
    screen("WARNING in %s(), can't open %s\n", function, name);
  else
    write_header(file, title);
  return OwnedFile(file, name, warning_prefix(function));
}

// A writer's result: YES when it wrote into a given file, or its own file was written
// whole; NO after the warning that its own file could not be written.
int finish_named(OwnedFile& own) {
  return (own.get() == NULL || own.close() == 0) ? YES : NO;
}

// The file a name-or-file writer writes into: its own when it was given a name (NULL when that could
// not be opened), else the given open file.
FILE* named_or_given(const char* name, const OwnedFile& own, FILE* file, const char* function) {
  if (name != NULL) return own.get();
  require_file(file, function);
  return file;
}

bool has_no_first_tri(SURFACE* s) {
  return first_tri(s) == NULL || no_tris_on_surface(s);
}

int count_tris_in_list(SURFACE* s) {
  int n = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) ++n;
  return n;
}

void warn_if_tri_count_wrong(SURFACE* s) {
  if (count_tris_in_list(s) != s->num_tri) printf("WARNING, num of tri in surface is wrong\n");
}

// A zone of triangles over shared vertices numbered from 1 in order of first use; the vertices'
// `sorted` members hold the numbers.
void write_numbered_zone(FILE* file, const char* title, const std::vector<TRI*>& tris) {
  for (TRI* t : tris)
    for (int k = 0; k < 3; ++k) Point_of_tri(t)[k]->sorted = -1;
  int num_vertices = 0;
  for (TRI* t : tris)
    for (int k = 0; k < 3; ++k)
      if (Point_of_tri(t)[k]->sorted == -1) Point_of_tri(t)[k]->sorted = ++num_vertices;
  fprintf(file, "ZONE T=\"%s\" N=%d E=%d\nF=FEPOINT, ET=TRIANGLE\n", title, num_vertices, (int)tris.size());
  for (TRI* t : tris)
    for (int k = 0; k < 3; ++k) Point_of_tri(t)[k]->sorted = -1;
  num_vertices = 0;
  for (TRI* t : tris)
    for (int k = 0; k < 3; ++k) {
      POINT* p = Point_of_tri(t)[k];
      if (p->sorted != -1) continue;
      p->sorted = ++num_vertices;
      write_point(file, p, 3);
    }
  for (TRI* t : tris) {
    for (int k = 0; k < 3; ++k) fprintf(file, "%d ", Point_of_tri(t)[k]->sorted);
    fprintf(file, "\n");
  }
}

std::vector<TRI*> tris_of_surface(SURFACE* s) {
  std::vector<TRI*> tris;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) tris.push_back(t);
  return tris;
}

// Adds t to a selection of at most TEC_MAX_TRIS triangles; one more ends the run.
void select_tri(std::vector<TRI*>& list, TRI* t, const char* function) {
  if ((int)list.size() == TEC_MAX_TRIS) {
    printf("ERROR: %s, use larger TEC_MAX_TRIS.\n", function);
    clean_up(ERROR);
  }
  list.push_back(t);
}

// Bounding box of a triangle: box[0] the componentwise minimum of its vertices, box[1] the maximum.
void tri_box(double box[2][3], TRI* t) {
  for (int d = 0; d < 3; ++d) {
    box[0][d] = box[1][d] = Coords(Point_of_tri(t)[0])[d];
    for (int k = 1; k < 3; ++k) {
      double x = Coords(Point_of_tri(t)[k])[d];
      if (x < box[0][d]) box[0][d] = x;
      if (x > box[1][d]) box[1][d] = x;
    }
  }
}

// Whether two boxes overlap in every direction, touching included.
bool boxes_meet(const double a[2][3], const double b[2][3]) {
  for (int d = 0; d < 3; ++d)
    if (a[1][d] < b[0][d] || b[1][d] < a[0][d]) return false;
  return true;
}

void tecplot_surface_in_box(const char* zone, FILE* file, const int* lo, const int* hi, SURFACE* s,
                            INTERFACE* intfc) {
  static double fbox[2][3], bbox[2][3];
  const RECT_GRID& gr = topological_grid(intfc);
  for (int d = 0; d < 3; ++d) {
    bbox[0][d] = gr.L[d] + lo[d] * gr.h[d];
    bbox[1][d] = gr.L[d] + (hi[d] + 1) * gr.h[d];
  }
  if (has_no_first_tri(s)) {
    screen("WARNING tecplot_surface_in_box, first tri of the curve is NULL\n");
    return;
  }
  std::vector<TRI*> list;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    tri_box(fbox, t);
    if (boxes_meet(fbox, bbox)) select_tri(list, t, "tecplot_surface_in_box");
  }
  tecplot_show_tris(zone, list.data(), (int)list.size(), file);
}

// The triangles of a block record, slot by slot in its surface order, at most as many as it counts.
bool blk_tris(BLK_TRI* blk, std::vector<std::vector<TRI*>>& per_surface) {
  if (blk == NULL || blk->num_surfaces < 0 || blk->num_surfaces > 3) return false;
  for (int i = 0; i < blk->num_surfaces; ++i) {
    int slot = blk->is[i];
    if (slot < 0 || slot >= 8) return false;
    std::vector<TRI*> tris;
    SURFACE* s = blk->surfs[slot];
    for (TRI* t = blk->first[slot]; t != NULL && (int)tris.size() < blk->num_tris[slot]; t = t->next) {
      if (s != NULL && at_end_of_tri_list(t, s)) break;
      tris.push_back(t);
    }
    per_surface.push_back(tris);
  }
  return true;
}

void write_triad_zone(FILE* file, const char* axis, const double* p, const double* a, double s) {
  fprintf(file, "ZONE T=\"%s\" I = 2 \n", axis);
  fprintf(file, "%24.16e  %24.16e  %24.16e\n", p[0], p[1], p[2]);
  fprintf(file, "%24.16e  %24.16e  %24.16e\n", p[0] + s * a[0], p[1] + s * a[1], p[2] + s * a[2]);
}

// Prints "<label> <file name> " and opens the file for writing; none after "WARNING in <who>(), can't
// open <file name>" when it cannot be opened.
OwnedFile open_plot_file(const std::string& fname, const char* label, const char* who) {
  printf("%s %s \n", label, fname.c_str());
  FILE* file = fopen(fname.c_str(), "w");
  if (file == NULL) printf("WARNING in %s(), can't open %s\n", who, fname.c_str());
  return OwnedFile(file, fname, warning_prefix(who));
}

}  // namespace

void set_shift_for_tecplot(double x, double y, double z) {
  shx = x;
  shy = y;
  shz = z;
}

int tecplot_box(const char* bname, FILE* file, const double* L, const double* U) {
  OwnedFile own = open_named(bname, "tecplot_box", "tecplot box");
  FILE* out = named_or_given(bname, own, file, "tecplot_box");
  if (out == NULL) return NO;
  fprintf(out, "ZONE T=\"BOX\" N=%d, E=%d, DATAPACKING=POINT, ZONETYPE=FEBRICK\n", 8, 1);
  const double corners[8][3] = {{L[0], L[1], L[2]}, {U[0], L[1], L[2]}, {U[0], U[1], L[2]},
                                {L[0], U[1], L[2]}, {L[0], L[1], U[2]}, {U[0], L[1], U[2]},
                                {U[0], U[1], U[2]}, {L[0], U[1], U[2]}};
  for (const double* c : corners) write_shifted(out, c);
  fprintf(out, "%d %d %d %d %d %d %d %d\n", 1, 2, 3, 4, 5, 6, 7, 8);
  return finish_named(own);
}

void tecplot_show_tris(const char* tname, TRI** tris, int num_tris, FILE* file) {
  if (num_tris <= 0) return;
  require_file(file, "tecplot_show_tris");
  fprintf(file, "ZONE T=\"%s\" N=%d E=%d\nF=FEPOINT, ET=TRIANGLE\n", text_or_empty(tname), 3 * num_tris,
          num_tris);
  for (int i = 0; i < num_tris; ++i)
    for (int k = 0; k < 3; ++k) write_shifted(file, Coords(Point_of_tri(tris[i])[k]));
  for (int i = 0; i < num_tris; ++i) fprintf(file, "%-4d %-4d %-4d\n", 3 * i + 1, 3 * i + 2, 3 * i + 3);
}

void tecplot_tris(const char* bname, TRI** tris, int num_tris) {
  std::string fname = node_file_name(bname);
  OwnedFile file = open_plot_file(fname, "tecplot_tris fname", "tecplot_tris");
  if (file.get() == NULL) return;
  tecplot_show_tris("tec_tris", tris, num_tris, file.get());
}

void tecplot_show_box_tris(const char* bname, TRI** tris, int num_tris, RECT_GRID* gr, const int* icrds) {
  std::string fname = node_file_name(bname);
  OwnedFile file = open_plot_file(fname, "tecplot_show_box_tris fname", "tecplot_tris");
  if (file.get() == NULL) return;
  double L[3], U[3];
  for (int d = 0; d < 3; ++d) {
    L[d] = gr->L[d] + icrds[d] * gr->h[d];
    U[d] = L[d] + gr->h[d];
  }
  tecplot_box(NULL, file.get(), L, U);
  std::string zone =
      std::to_string(icrds[0]) + "_" + std::to_string(icrds[1]) + "_" + std::to_string(icrds[2]);
  tecplot_show_tris(zone.c_str(), tris, num_tris, file.get());
}

void tecplot_show_box_tri(const char* tname, RECT_BOX* box, TRI** tris, int num_tris, FILE* file) {
  require_file(file, "tecplot_show_box_tri");
  write_header(file, "tecplot tris");
  const RECT_GRID* gr = box->grid;
  double L[3], U[3];
  for (int d = 0; d < 3; ++d) {
    L[d] = gr->L[d] + box->bmin[d] * gr->h[d];
    U[d] = gr->L[d] + box->bmax[d] * gr->h[d];
  }
  tecplot_box(NULL, file, L, U);
  tecplot_show_tris(tname, tris, num_tris, file);
}

void tecplot_blk_intfc_plot(const char* bname, BLK_TRI* blk) {
  static int ntri = 0;
  std::vector<std::vector<TRI*>> per_surface;
  if (!blk_tris(blk, per_surface)) {
    printf("WARNING in tecplot_blk_intfc_plot(), invalid block record\n");
    return;
  }
  std::string fname = node_file_name(bname, "-" + std::to_string(ntri++) + ".plt");
  OwnedFile file = open_plot_file(fname, "fname", "vtk_blk_intfc_plot");
  if (file.get() == NULL) return;
  int total = 0;
  for (const std::vector<TRI*>& tris : per_surface) total += (int)tris.size();
  fprintf(file.get(), "TITLE = \"tecview\"\n%sZONE N=%d,  E=%d,\nF=FEPOINT, ET=TRIANGLE\n", XYZ_VARIABLES,
          3 * total, total);
  printf("printing point coords\n");
  for (size_t i = 0; i < per_surface.size(); ++i) {
    printf("printing points of surface %d\n", blk->is[i]);
    for (TRI* t : per_surface[i])
      for (int k = 0; k < 3; ++k) write_point(file.get(), Point_of_tri(t)[k], 3);
  }
  printf("printing index\n");
  for (int k = 0; k < total; ++k) fprintf(file.get(), "%d %d %d \n", 3 * k + 1, 3 * k + 2, 3 * k + 3);
  file.close();
  printf("leave tecplot_blk_intfc_plot\n");
}

void tecplot_triad(const char* bname, const double* p, const double* a0, const double* a1, const double* a2,
                   double s) {
  std::string fname = node_file_name(bname);
  OwnedFile file = open_plot_file(fname, "tecplot_triad fname", "tecplot_triad");
  if (file.get() == NULL) return;
  fprintf(file.get(), "TITLE = \"tecview\"\n%s", XYZ_VARIABLES);
  write_triad_zone(file.get(), "x", p, a0, s);
  write_triad_zone(file.get(), "y", p, a1, s);
  write_triad_zone(file.get(), "z", p, a2, s);
}

int tecplot_curve(const char* bname, FILE* file, CURVE* c) {
  OwnedFile own = open_named(bname, "tecplot_curve", "tecplot curve");
  FILE* out = named_or_given(bname, own, file, "tecplot_curve");
  if (out == NULL) return NO;
  fprintf(out, "ZONE T=\"CURVE\" I=%d\n", c->num_points);
  if (c->first == NULL) {
    screen("WARNING, first bond of the curve is NULL\n");
    return finish_named(own);
  }
  int dim = (c->interface != NULL) ? c->interface->dim : 3;
  write_point(out, c->first->start, dim);
  int num_points = 1;
  for (BOND* b = c->first; b != NULL; b = b->next, ++num_points) write_point(out, b->end, dim);
  if (num_points != c->num_points) {
    printf("WARNING, num of points in curve is wrong\n");
    print_curve(c);
    clean_up(ERROR);
  }
  return finish_named(own);
}

int tecplot_surface(const char* bname, FILE* file, SURFACE* s) {
  OwnedFile own = open_named(bname, "tecplot_surface", "tecplot surface");
  FILE* out = named_or_given(bname, own, file, "tecplot_surface");
  if (out == NULL) return NO;
  if (has_no_first_tri(s)) {
    screen("WARNING, first bond of the curve is NULL\n");
    return finish_named(own);
  }
  write_numbered_zone(out, is_bdry(s) ? "BOUNDARY SURFACE" : "INTERIOR SURFACE", tris_of_surface(s));
  warn_if_tri_count_wrong(s);
  return finish_named(own);
}

// The zone of the debugging key "special": triangles touching a point with flag bit 0x400, for a
// surface whose last triangle's vertex 2 lies at height 0.1 to 0.3.
static void tecplot_special_surface(FILE* file, SURFACE* s) {
  if (has_no_first_tri(s)) {
    screen("WARNING, first bond of the curve is NULL\n");
    return;
  }
  std::vector<TRI*> selected;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k)
      if (Point_of_tri(t)[k]->_flags & 0x400u) {
        selected.push_back(t);
        break;
      }
  if (selected.empty()) return;
  double z = Coords(Point_of_tri(last_tri(s))[2])[2];
  if (z < 0.1 || z > 0.3) return;
  write_numbered_zone(file, "SURFACE", selected);
  warn_if_tri_count_wrong(s);
}

int tecplot_interface(const char* bname, INTERFACE* intfc) {
  OwnedFile file((bname != NULL) ? fopen(bname, "w") : NULL, text_or_empty(bname),
                 warning_prefix("tecplot_interface"));
  if (file.get() == NULL) {
    screen("WARNING in tecplot_interface(), can't open %s\n", text_or_empty(bname));
    return NO;
  }
  write_header(file.get(), "tecplot interface");
  bool special = debugging("special");
  if (!special)
    for (CURVE** c = intfc->curves; c && *c; ++c) tecplot_curve(NULL, file.get(), *c);
  for (SURFACE** s = intfc->surfaces; s && *s; ++s) {
    if (special)
      tecplot_special_surface(file.get(), *s);
    else
      tecplot_surface(NULL, file.get(), *s);
  }
  return finish_named(file);
}

void tecplot_surface_in_ball(const char* bname, SURFACE* s) {
  static const double tst_pt[3] = {0.5227539526042586, 0.6525225774422274, 2.1854392147488};
  if (has_no_first_tri(s)) {
    screen("WARNING, first bond of the curve is NULL\n");
    return;
  }
  print_general_vector("#tst_pt=", tst_pt, 3, "\n");
  std::vector<TRI*> list;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k)
      if (distance_between_positions(Coords(Point_of_tri(t)[k]), tst_pt, 3) < 0.025) {
        select_tri(list, t, "tecplot_surface_in_ball");
        break;
      }
  tecplot_tris(bname, list.data(), (int)list.size());
}

void tecplot_interface_in_box(const char* tname, FILE* file, const int* icrds_lo, const int* icrds_hi,
                              INTERFACE* intfc) {
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    tecplot_surface_in_box(tname, file, icrds_lo, icrds_hi, *s, intfc);
}

void set_tst_posn(void) {}
