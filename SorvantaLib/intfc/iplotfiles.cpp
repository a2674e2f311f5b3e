// Plot files of two-dimensional interfaces: legacy VTK POLYDATA movie frames of the curves (ASCII,
// or big-endian binary with 4-byte numbers) with the frame's time and cycle as field data, the
// geomview list of the curves with the grid's box and virtual box, and the curves drawn into the
// plot-command stream; also the file-name builders they share. Names are built as strings (a NULL directory
// counts as ""); a file that cannot be written gives a warning and nothing else. The three-dimensional
// writers are not built yet.
#include <string>

#include "int.h"

namespace {

std::string in_directory(const char* dir, const std::string& file) {
  return (dir == NULL || dir[0] == '\0') ? file : std::string(dir) + "/" + file;
}

// The curves a movie frame shows: all but those on subdomain boundaries.
bool is_plotted_curve(CURVE* c) {
  return !is_subdomain_boundary(c->hs);
}

void put_big_endian_float(FILE* file, double x) {
  float f = (float)x;
  if (hardware_is_little_endian()) f = endian_float_swap(f);
  fwrite(&f, sizeof(float), 1, file);
}

void put_big_endian_int(FILE* file, int n) {
  if (hardware_is_little_endian()) n = endian_int_swap(n);
  fwrite(&n, sizeof(int), 1, file);
}

void vtk_header(FILE* file, int binary, int cycle, double time) {
  if (binary) {
    fprintf(file, "# vtk DataFile Version 3.0\nSorvanta Interface\nBINARY\nDATASET POLYDATA\n");
    fprintf(file, "FIELD FieldData 2\nTIME 1 1 float\n");
    put_big_endian_float(file, time);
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
    for (BOND* b = (*c)->first; b != NULL; b = b->next) vtk_point(file, Coords(b->start), dim, binary);
    vtk_point(file, Coords((*c)->last->end), dim, binary);
  }
  fprintf(file, binary ? "\nLINES %i %i\n" : "LINES %i %i \n", ns, 3 * ns);
  int first = 0;
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    if (!is_plotted_curve(*c)) continue;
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
  fclose(file);
}

void vtk_interface_plot(const char* dir, INTERFACE* intfc, int binary, int cycle, double time) {
  if (intfc->dim == 2)
    vtk_plot_curves(intfc, dir, "2d-intfc", binary, cycle, time);
  else if (intfc->dim == 3)
    not_yet_implemented("vtk_interface_plot in three dimensions");
}

void sdl_interface_plot(const char*, INTERFACE* intfc) {
  if (intfc->dim == 3) not_yet_implemented("sdl_interface_plot");
}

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
    fprintf(file, "%1d %1d %1d\n", 1, n, 1);
    fprintf(file, "%1d\n%1d\n", n, 1);
    for (BOND* b = (*c)->first; b != NULL; b = b->next)
      fprintf(file, "%f %f %f \t", Coords(b->start)[0], Coords(b->start)[1], 1.0);
    fprintf(file, "%f %f %f \t\n", Coords((*c)->last->end)[0], Coords((*c)->last->end)[1], 1.0);
    fprintf(file, "%f %f %f %f \t\n", 1.0, 0.2, 0.2, 0.8);
    fprintf(file, "}\n");
  }
  static const double yellow[4] = {1, 1, 0, 1}, white[4] = {1, 1, 1, 1};
  gview_box(file, gr->L, gr->U, yellow);
  gview_box(file, gr->VL, gr->VU, white);
  fprintf(file, "}\n");
  fclose(file);
}

void i_gview_plot_interface(const char* dir, INTERFACE* intfc) {
  int dim = topological_grid(intfc).dim;
  if (dim == 2)
    geomview_intfc_plot2d(dir, intfc, &topological_grid(intfc));
  else if (dim == 3)
    geomview_interface_plot(dir, intfc, &topological_grid(intfc));
}

void plot_interface(INTERFACE* intfc, const char* name, int* suffix1, int* suffix2, const char* label) {
  if (intfc == NULL || intfc->dim != 2) return;
  std::string fname = (name != NULL) ? name : "";
  for (int* suffix : {suffix1, suffix2})
    if (suffix != NULL) fname += "." + std::to_string(*suffix);
  FILE* file = fopen(fname.c_str(), "w");
  if (file == NULL) {
    screen("ERROR in plot_interface(), can't open %s\n", name != NULL ? name : "");
    clean_up(ERROR);
  }
  if (debugging("nobuf")) setbuf(file, NULL);
  const double* L = topological_grid(intfc).L;
  const double* U = topological_grid(intfc).U;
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
    fmove(file, Coords((*c)->first->start)[0], Coords((*c)->first->start)[1]);
    for (BOND* b = (*c)->first; b != NULL; b = b->next) fcont(file, Coords(b->end)[0], Coords(b->end)[1]);
  }
  ferase(file);
  fclosepl(file);
  Fclose(file);
}
