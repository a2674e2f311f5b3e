// The labelled print of a rectangular grid, its reader and the interface's grid section. Floating
// values are text, or raw doubles behind a form feed and a NUL in binary mode; the extents line is
// always text. The reader never trusts the print: a grid that cannot be read whole, or whose values
// no grid can have, is refused with a warning (ERROR), and NO means that no grid print was found.
#include <cctype>
#include <cmath>
#include <string>

#include "int.h"

// Clamps to 0..MAXD so that the print loops stay inside the fixed arrays: a negative dim gives 0
// and MAXD + 1 gives MAXD. The dimension line still prints the raw gr->dim, and the reader refuses
// such a number.
static int used_dims(int dim) {
  return (dim < 0) ? 0 : (dim > MAXD) ? MAXD : dim;
}

// A missing name becomes an empty label, because passing NULL to %s is undefined. The label is
// then just "L" or "U", still one word, so the reader's word counting holds.
static const char* coord_label(const REMAP_INFO* remap, int i) {
  return (remap->coord_names[i] != NULL) ? remap->coord_names[i] : "";
}

static const char* dir_label(const REMAP_INFO* remap, int i) {
  return (remap->dir_names[i] != NULL) ? remap->dir_names[i] : "";
}

// ---------------------------------------------------------------------------------------------
// Writer

static void write_grid_value(FILE* file, double x, int binary) {
  // Raw bytes follow the label without padding and may contain any byte, a newline included, so
  // binary values must be read by position and not by line. The 18 digits of the text form are
  // enough for an IEEE double to come back exactly.
  if (binary)
    fwrite(&x, sizeof(double), 1, file);
  else
    fprintf(file, "%-24.18g", x);
}

// One line of the print: per direction `before` (with the label), a value, `middle`, a value, and
// the separator.
static void write_value_pairs(FILE* file, const RECT_GRID* gr, const char* before, const char* middle,
                              const double* a, const double* b, int binary) {
  // Both formats must hold exactly one %s and end in "= ": the binary reader drops a single
  // character after the "=" and takes the next bytes as the double.
  int n = used_dims(gr->dim);
  for (int i = 0; i < n; ++i) {
    const char* label = coord_label(&gr->Remap, i);
    fprintf(file, before, label);
    write_grid_value(file, a[i], binary);
    fprintf(file, middle, label);
    write_grid_value(file, b[i], binary);
    fprintf(file, "%s", (i == n - 1) ? "\n" : "    ");
  }
}

// The order of the lines is a contract with read_rectangular_grid, which reads most values by
// position: dimension, mode marker, extents, L/U, h and gmax, GL/GU, VL/VU, buffers. A NULL grid
// prints nothing.
void fprint_rectangular_grid(FILE* file, const RECT_GRID* gr) {
  if (gr == NULL) return;
  int n = used_dims(gr->dim), binary = is_binary_output();
  const REMAP_INFO* remap = &gr->Remap;
  fprintf(file, "                    Grid Dimension = %-13d\n", gr->dim);
  // The marker has to follow the newline of the dimension line directly, since read_print_mode
  // decides the mode from the first character of the next line. It skips the rest of this MAXD
  // line.
  if (binary) {
    fputc('\f', file);
    fputc('\0', file);
    fprintf(file, "MAXD = %d FLOAT = %d\n", MAXD, (int)sizeof(double));
  }
  // The reader uses this line as a landmark only and takes the bounds from the next one. Its "%10s
  // = " must match the label that the reader builds.
  for (int i = 0; i < n; ++i)
    fprintf(file, "%10s = %-24.18g%s", coord_label(remap, i), gr->U[i] - gr->L[i],
            (i == n - 1) ? "\n" : "              ");
  write_value_pairs(file, gr, "   %sL = ", "    %sU = ", gr->L, gr->U, binary);
  // The spacing follows the output mode, but gmax is text in both modes, as the buffer widths are.
  for (int i = 0; i < n; ++i) {
    fprintf(file, "   h%s = ", dir_label(remap, i));
    write_grid_value(file, gr->h[i], binary);
    fprintf(file, "  %smax = %-10d%s", dir_label(remap, i), gr->gmax[i], (i == n - 1) ? "\n" : "    ");
  }
  // The reader searches for "  G<label>L = " to learn whether the global and virtual lines exist,
  // so this format and g_label must change together.
  write_value_pairs(file, gr, "  G%sL = ", "   G%sU = ", gr->GL, gr->GU, binary);
  write_value_pairs(file, gr, "  V%sL = ", "   V%sU = ", gr->VL, gr->VU, binary);
  for (int i = 0; i < n; ++i)
    fprintf(file, "%slbuf = %-10d %subuf = %-10d%s", dir_label(remap, i), gr->lbuf[i], dir_label(remap, i),
            gr->ubuf[i], (i == n - 1) ? "\n" : "    ");
}

void print_rectangular_grid(const RECT_GRID* gr) {
  fprint_rectangular_grid(stdout, gr);
}

// The user part lies between the topological grid and the end line, the same order in which
// i_read_print_intfc_rect_grids consumes them. Both titles are search strings there.
void i_fprint_intfc_rect_grids(FILE* file, INTERFACE* intfc) {
  fprintf(file, "\nInterface Rectangular Grids\n");
  fprintf(file, "\n\t\t\tInterface Topological Grid:\n\n");
  fprint_rectangular_grid(file, &topological_grid(intfc));
  user_fprint_intfc_rect_grids(file, intfc);
  fprintf(file, "End Interface Rectangular Grids\n\n");
}

// ---------------------------------------------------------------------------------------------
// Reader

static int grid_read_failure(const char* why) {
  screen("WARNING in read_rectangular_grid(), %s\n", why);
  return ERROR;
}

// Also stops quietly at the end of the file; the caller's next read then reports the failure.
static void skip_line(FILE* file) {
  int c;
  while ((c = getc(file)) != EOF && c != '\n') {
  }
}

// Skips a label and its "="; false at the end of the file.
static bool skip_two_words(FILE* file) {
  // Suppressed conversions are not counted, so success returns 0 and only EOF can signal failure.
  return fscanf(file, "%*s%*s") != EOF;
}

// A labelled value: two words (label and "="), then a text number or, in binary mode, the blank
// after "=" and one stored double.
static bool read_labelled_value(const IO_TYPE* io_type, int binary, double* x) {
  if (!skip_two_words(io_type->file)) return false;
  if (!binary) return fscan_float(io_type->file, x) == 1;
  // Exactly one character is dropped. Skipping white space in general could swallow data bytes
  // that happen to look like blanks and shift the double.
  return getc(io_type->file) != EOF && read_binary_real_array(x, 1, io_type) == 1;
}

static bool read_labelled_int(FILE* file, int* n) {
  return skip_two_words(file) && fscan_int(file, n) == YES;
}

// Reads the value pairs of `dim` directions into a and b.
static bool read_value_pairs(const IO_TYPE* io_type, int binary, int dim, double* a, double* b) {
  // The order is a[0], b[0], a[1], b[1], as write_value_pairs prints it. A failure leaves the
  // arrays partly filled.
  for (int i = 0; i < dim; ++i)
    if (!read_labelled_value(io_type, binary, &a[i]) || !read_labelled_value(io_type, binary, &b[i]))
      return false;
  return true;
}

// Needed because raw bytes can form a NaN or an infinity, which comparisons alone may let through.
static bool all_finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Reads the mode marker after the dimension line: YES text, NO binary, ERROR unreadable.
static int read_print_mode(FILE* file, int* binary) {
  // Passes the padding after the dimension number, so the next character is the first of the
  // following line.
  skip_line(file);
  int c = getc(file);
  *binary = NO;
  if (c != '\f') {
    // In text mode the character belongs to the extents line and goes back. At the end of the file
    // the result is still YES, and the search for the extents line fails instead.
    if (c != EOF) ungetc(c, file);
    return YES;
  }
  c = getc(file);
  if (c == '\0') {
    *binary = YES;
    // Both modes return YES; the caller tells them apart by *binary.
    skip_line(file);
    return YES;
  }
  if (c == 1) {
    screen(
        "WARNING in read_rectangular_grid(), old style binary IO only valid for\nreading from runs with same "
        "floating point precision and endian as output\n");
    return ERROR;
  }
  screen("ERROR in read_rectangular_grid(), Improper output format\n");
  clean_up(ERROR);
}

// Clears *gr first and reads into locals, so after a failure the grid holds no old or half-read
// values, at most the remap and dim. default_buffers matters only when the print has no global and
// virtual lines.
int read_rectangular_grid(const IO_TYPE* io_type, RECT_GRID* gr, int default_buffers,
                          const REMAP_INFO* remap) {
  if (gr == NULL) return grid_read_failure("grid is null");
  *gr = RECT_GRID();
  if (remap == NULL) return grid_read_failure("remap is null");
  gr->Remap = *remap;
  FILE* file = io_type->file;
  int dim, binary;
  if (!fgetstring(file, "Grid Dimension = ")) {
    screen("WARNING in read_rectangular_grid(), grid not found\n");
    return NO;
  }
  if (!fscan_int(file, &dim)) return grid_read_failure("can't read the grid dimension");
  // Must come before dim is used as a loop bound over arrays of MAXD entries.
  if (dim < 1 || dim > MAXD) return grid_read_failure("invalid grid dimension");
  if (read_print_mode(file, &binary) != YES) return ERROR;
  gr->dim = dim;
  char extents_label[64];
  snprintf(extents_label, sizeof(extents_label), "%10s = ", coord_label(remap, 0));
  if (!fgetstring(file, extents_label)) return grid_read_failure("grid not found");
  skip_line(file);

  // Zeros keep the directions beyond dim defined when whole arrays are passed on.
  double L[MAXD] = {0, 0, 0}, U[MAXD] = {0, 0, 0}, h[MAXD] = {0, 0, 0};
  int gmax[MAXD] = {0, 0, 0};
  if (!read_value_pairs(io_type, binary, dim, L, U)) return grid_read_failure("can't read the grid bounds");
  for (int i = 0; i < dim; ++i)
    if (!read_labelled_value(io_type, binary, &h[i]) || !read_labelled_int(file, &gmax[i]))
      return grid_read_failure("can't read the grid spacing");

  // The search below moves the file position, so it is noted first. A stream that can't report its
  // position, such as a pipe, gives -1 and takes the shorter form.
  long position = ftell(file);
  std::string g_label = std::string("  G") + coord_label(remap, 0) + "L = ";
  if (position >= 0 && fgetstring(file, g_label.c_str())) {
    double GL[MAXD] = {0, 0, 0}, GU[MAXD] = {0, 0, 0}, VL[MAXD], VU[MAXD];
    int lbuf[MAXD] = {0, 0, 0}, ubuf[MAXD] = {0, 0, 0};
    // Goes back to before the G label, since read_value_pairs expects to skip that label itself.
    fseek(file, position, SEEK_SET);
    // VL and VU are read only to step over them, and h is not passed on either; set_rect_grid gets
    // the bounds, buffers and gmax.
    if (!read_value_pairs(io_type, binary, dim, GL, GU) || !read_value_pairs(io_type, binary, dim, VL, VU))
      return grid_read_failure("can't read the global and virtual domains");
    for (int i = 0; i < dim; ++i)
      if (!read_labelled_int(file, &lbuf[i]) || !read_labelled_int(file, &ubuf[i]))
        return grid_read_failure("can't read the buffer widths");
    double area;
    // Written as !(area > 0.0) so that a NaN area is refused along with zero and negative ones.
    if (!all_finite(L, dim) || !all_finite(U, dim) || !all_finite(GL, dim) || !all_finite(GU, dim) ||
        !domain_measure(L, U, dim, remap->remap, &area) || !(area > 0.0))
      return grid_read_failure("grid values out of range");
    REMAP_INFO copy = *remap;
    set_rect_grid(L, U, GL, GU, lbuf, ubuf, gmax, dim, &copy, gr);
    return YES;
  }
  if (!all_finite(L, dim) || !all_finite(U, dim) || !all_finite(h, dim))
    return grid_read_failure("grid values out of range");
  // Without the global lines the grid is its own global domain. With L = 0, U = 1, h = 0.1 and
  // default_buffers set, buf is 1 and the virtual domain runs from -0.1 to 1.1; without it V
  // equals L and U.
  for (int i = 0; i < dim; ++i) {
    int buf = default_buffers ? 1 : 0;
    gr->L[i] = gr->GL[i] = L[i];
    gr->U[i] = gr->GU[i] = U[i];
    gr->h[i] = h[i];
    gr->gmax[i] = gmax[i];
    gr->lbuf[i] = gr->ubuf[i] = buf;
    gr->VL[i] = L[i] - buf * h[i];
    gr->VU[i] = U[i] + buf * h[i];
  }
  return YES;
}

// Returns YES after a labelled section, NO when the section starts with a digit and the user
// operation read it, and ERROR otherwise.
int i_read_print_intfc_rect_grids(IO_TYPE* io_type, INTERFACE* intfc, REMAP_INFO* remap) {
  FILE* file = io_type->file;
  int status = YES;
  debug_print("restrt", "Entered read_print_intfc_rect_grids\n");
  int c;
  // Looks ahead to the first letter or digit and puts it back, so the chosen reader sees the whole
  // word. At the end of the file the title search below fails and gives ERROR.
  while ((c = getc(file)) != EOF && !isalnum(c)) {
  }
  if (c != EOF) ungetc(c, file);
  if (isdigit(c)) {
    status = user_read_print_intfc_rect_grids(io_type, intfc, YES, remap) ? NO : ERROR;
  } else if (!fgetstring(file, "Interface Topological Grid:")) {
    screen("WARNING in read_print_intfc_rect_grids(), can't find Interface Topological Grid\n");
    status = ERROR;
  } else if (read_rectangular_grid(io_type, &topological_grid(intfc), NO, remap) != YES ||
             !user_read_print_intfc_rect_grids(io_type, intfc, NO, remap)) {
    // A NO from read_rectangular_grid also ends here: once the title was found, a missing grid is
    // an error.
    status = ERROR;
  } else if (!fgetstring(file, "End Interface Rectangular Grids")) {
    screen("WARNING in read_print_intfc_rect_grids(), can't find End Interface Rectangular Grids\n");
    status = ERROR;
  }
  debug_print("restrt", "Left read_print_intfc_rect_grids\n");
  return status;
}
