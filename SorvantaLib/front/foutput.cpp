// The two outputs of a run: the save print a run restarts from (with a geomview plot and, in two
// dimensions, a component map beside it) and the movie frame (VTK interface plot, vector field,
// surface file, or in one dimension xgraph files of the movie variables). Every file is named after
// the caller's output name and the front's step, with a process suffix when there are several.
#include <string>
#include <vector>

#include "front.h"

namespace {

// "<format with out and ts>" plus "-nd<node>" with several processes.
std::string output_name(const std::string& out, const char* infix, int step) {
  std::string name = out + infix + right_flush(step, 7);
  if (pp_numnodes() > 1) name += std::string("-nd") + right_flush(pp_mynode(), 4);
  return name;
}

void make_directory_or_stop(const std::string& dir, int all_processes) {
  if (!create_directory(dir.c_str(), all_processes)) {
    screen("Cannot create directory %s\n", dir.c_str());
    clean_up(ERROR);
  }
}

// false when the print was not written whole (said with the file's name and the reason); a print
// that cannot be opened is skipped after a warning.
bool write_save_print(Front* front, const std::string& name) {
  FILE* file = open_written_file(name.c_str(), "w", "WARNING in print_front_output(), ");
  if (file == NULL) return true;
  print_title(file, "");
  (void)fprintf(file, "\n\n\n\n");
  foutput(file);
  (void)fprintf(file, "\tTime Data:  t = %-24.18g j = %-10d dt = %-24.18g\n", front->time, front->step,
                front->dt);
  (void)fprintf(file, "\tRedistribution count = %d\n", front->Redist.count);
  (void)fprintf(file, "\n#");
  fprint_interface(file, front->interf);
  return close_written_file(file, name.c_str(), "ERROR in print_front_output(), ") == 0;
}

void write_component_map(Front* front, const std::string& name) {
  FILE* file = open_written_file(name.c_str(), "w", "WARNING in print_front_output(), ");
  if (file == NULL) return;
  (void)make_bond_comp_lists(front->interf);
  show_COMP(file, front->interf);
  (void)close_written_file(file, name.c_str(), "WARNING in print_front_output(), ");
}

// ----- one dimension ----------------------------------------------------------------------------

struct Entry {
  double x;
  double value;
};

void write_section(FILE* file, const char* name, int section, const std::vector<Entry>& entries) {
  (void)fprintf(file, "\"%s section %d\"\n", name, section);
  for (const Entry& e : entries) (void)fprintf(file, "%20.14f  %20.14f\n", e.x, e.value);
}

// The first point of the grid interface that is not on the boundary, or NULL.
POINT* front_point_1d(INTERFACE* intfc) {
  for (POINT** p = intfc->points; p && *p; ++p)
    if (!is_bdry(*p)) return *p;
  return NULL;
}

void show_movie_variables_1d(Front* front, const std::string& out, const std::string& ts) {
  MOVIE_VARIABLES* mv = (MOVIE_VARIABLES*)front->movie_variables;
  if (front->grid_intfc == NULL) {
    screen("WARNING in show_front_output(), no grid interface, one-dimensional movie files skipped\n");
    return;
  }
  std::string dir = out + "/xg";
  make_directory_or_stop(dir, NO);
  const RECT_GRID& gr = topological_grid(front->grid_intfc);
  int n = gr.gmax[0];
  double L = gr.L[0], h = gr.h[0];
  POINT* p = front_point_1d(front->grid_intfc);
  Locstate sl = NULL, sr = NULL;
  if (p != NULL) slsr(p, NULL, Hyper_surf(p), &sl, &sr);
  static std::vector<Entry> section;
  section.reserve((size_t)n + 1);
  for (int i = 0; i < mv->num_var; ++i) {
    std::string name = dir + "/" + mv->var_name[i] + "-" + ts + ".xg";
    FILE* file = open_written_file(name.c_str(), "w", "WARNING in show_front_output(), ");
    if (file == NULL) continue;
    const double* values = mv->top_var[i];
    section.clear();
    int placed = NO;
    for (int k = 1; k < n; ++k) {
      double x = L + k * h;
      if (p != NULL && x > Coords(p)[0]) {
        section.push_back({Coords(p)[0], mv->get_state_var[i](sl)});
        placed = YES;
        break;
      }
      section.push_back({x, values[k]});
    }
    if (p != NULL && !placed) section.push_back({Coords(p)[0], mv->get_state_var[i](sl)});
    write_section(file, mv->var_name[i], 1, section);
    if (p != NULL) {
      section.clear();
      section.push_back({Coords(p)[0], mv->get_state_var[i](sr)});
      for (int k = 1; k < n; ++k) {
        double x = L + k * h;
        if (x > Coords(p)[0]) section.push_back({x, values[k]});
      }
      (void)fprintf(file, "\n");
      write_section(file, mv->var_name[i], 2, section);
    }
    (void)close_written_file(file, name.c_str(), "WARNING in show_front_output(), ");
  }
}

// ----- two and three dimensions -----------------------------------------------------------------

void write_vector_field(Front* front, const std::string& dir) {
  VECTOR_FIELD* vf = (VECTOR_FIELD*)front->vector_field;
  if (front->grid_intfc == NULL) {
    screen("WARNING in show_front_output(), no grid interface, vector field file skipped\n");
    return;
  }
  std::string name = get_vtk_file_name(dir.c_str(), vf->name);
  if (!create_directory(dir.c_str(), YES)) {
    screen("WARNING in vtk_interface_plot(), directory %s doesn't exist and can't be created\n", dir.c_str());
    return;
  }
  FILE* file = fopen(name.c_str(), "w");
  if (file == NULL) {
    screen("WARNING in show_front_output(), can't open %s\n", name.c_str());
    return;
  }
  const RECT_GRID& gr = topological_grid(front->grid_intfc);
  int dim = front->grid_intfc->dim;
  int cells[3] = {1, 1, 1};
  double h[3] = {0.0, 0.0, 0.0}, L[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < dim; ++i) {
    cells[i] = gr.gmax[i];
    h[i] = gr.h[i];
    L[i] = gr.L[i];
  }
  (void)fprintf(file, "# vtk DataFile Version 2.0\n");
  (void)fprintf(file, "%s\n", vf->name);
  (void)fprintf(file, "ASCII\n");
  (void)fprintf(file, "DATASET STRUCTURED_POINTS\n");
  (void)fprintf(file, "DIMENSIONS %d %d %d\n", cells[0] + 1, cells[1] + 1, cells[2] + 1);
  (void)fprintf(file, "SPACING %f %f %f\n", h[0], h[1], h[2]);
  (void)fprintf(file, "ORIGIN %f %f %f\n", L[0], L[1], L[2]);
  (void)fprintf(file, "POINT_DATA %d\n", (cells[0] + 1) * (cells[1] + 1) * (cells[2] + 1));
  (void)fprintf(file, "VECTORS VELOCITY double\n");
  for (int z = 0; z <= cells[2]; ++z)
    for (int y = 0; y <= cells[1]; ++y)
      for (int x = 0; x <= cells[0]; ++x) {
        // In two dimensions each z layer repeats the plane of values.
        int zi = (dim == 3) ? z : 0;
        int index = x + (cells[0] + 1) * (y + (cells[1] + 1) * zi);
        double v[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < dim; ++i) v[i] = vf->comp[i][index];
        (void)fprintf(file, "%f %f %f\n", v[0], v[1], v[2]);
      }
  (void)close_written_file(file, name.c_str(), "WARNING in show_front_output(), ");
}

}  // namespace

void print_front_output(Front* front, const char* out) {
  int binary = is_binary_output();
  int dim = front->rect_grid->dim;
  if (dim == 2 || dim == 3)
    gview_plot_interface(output_name(out, "/gv.ts", front->step).c_str(), front->interf);
  const bool saved = write_save_print(front, output_name(out, "/intfc-ts", front->step));
  if (saved && dim == 2) write_component_map(front, output_name(out, "/comp.ts", front->step));
  set_binary_output(binary);
  // A run whose save print is cut short ends here: a restart from that print would fail.
  if (!saved) clean_up(ERROR);
}

void show_front_output(Front* front, const char* out, int binary) {
  int dim = front->rect_grid->dim;
  if (dim == 1) {
    if (front->movie_variables != NULL) show_movie_variables_1d(front, out, right_flush(front->step, 7));
    return;
  }
  std::string dir = output_name(out, "/vtk.ts", front->step);
  make_directory_or_stop(dir, YES);
  vtk_interface_plot(dir.c_str(), front->interf, binary, front->step, front->time);
  if (front->vector_field != NULL) write_vector_field(front, dir);
  if (front->print_sdl_file) {
    std::string sdl = output_name(out, "/sdl.ts", front->step);
    make_directory_or_stop(sdl, NO);
    sdl_interface_plot(sdl.c_str(), front->interf);
  }
}

void SV_Save(Front* front, const char* out_name) {
  print_front_output(front, out_name);
}

void SV_AddMovieFrame(Front* front, const char* out_name, int binary) {
  show_front_output(front, out_name, binary);
}
