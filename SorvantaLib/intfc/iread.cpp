// The reader of the one- and two-dimensional interface print. The print is outside input: words are
// read bounded, every count and printed number is checked against what was read so far, and a binary
// run must hold exactly the values its record expects. A malformed print gives a warning and NULL,
// and the half-built interface is deleted with the previous current interface restored; only the
// print's fatal forms (an unknown remap name, a broken 1-D point print, a failed bond insertion) end
// the run through the clean-up exit.
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "int.h"

// The printed numbers of the elements read so far, by their position in the order of reading.
struct INTERFACE_ADDRESSES {
  int dim = 0;
  std::vector<unsigned long long> nodes;   ///< printed node numbers
  std::vector<unsigned long long> curves;  ///< printed curve numbers
  std::vector<unsigned long long> ns, ne;  ///< per curve, its printed start and end node numbers
};

static void read_warning(const char* function, const char* text) {
  screen("WARNING in %s(), %s\n", function, text);
}

static void skip_rest_of_line(FILE* file) {
  int c;
  while ((c = getc(file)) != EOF && c != '\n') {
  }
}

// The boundary word of an element print: "Boundary" sets all six bits, anything else clears them.
template <typename T>
static void set_boundary_by_word(T* element, const char* word) {
  if (strcmp(word, "Boundary") == 0)
    set_is_bdry(element);
  else
    set_not_bdry(element);
}

static bool all_finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// One binary run of exactly `n` doubles: a form feed (already taken), a count byte equal to n, and
// the values.
static bool read_binary_run(const IO_TYPE* io_type, double* coords, int n) {
  int count = getc(io_type->file);
  return count == n && read_binary_real_array(coords, (size_t)n, io_type) == (size_t)n;
}

// The position of a node or point after its "Position" label: a binary run of dim values, or per
// coordinate a label, "=" and a number.
static bool read_position(const IO_TYPE* io_type, int dim, double* coords) {
  FILE* file = io_type->file;
  int c;
  while ((c = getc(file)) == ' ') {
  }
  if (c == '\f') return read_binary_run(io_type, coords, dim) && all_finite(coords, dim);
  if (c == EOF) return false;
  ungetc(c, file);
  for (int i = 0; i < dim; ++i) {
    char label[256];
    if (fscanf(file, "%255s", label) != 1 || strcmp(label, "NULL") == 0) return false;
    if (fscanf(file, "%*s") == EOF || fscan_float(file, &coords[i]) != YES) return false;
  }
  return all_finite(coords, dim);
}

// ---------------------------------------------------------------------------------------------
// One dimension

POINT* i_read_print_point(INTERFACE* intfc, IO_TYPE* io_type, int overlay) {
  FILE* file = io_type->file;
  double coords[MAXD] = {0, 0, 0};
  if (!fgetstring(file, "Point")) {
    screen("ERROR in i_read_print_point(), POINT printout not found\n");
    clean_up(ERROR);
  }
  if (!fgetstring(file, "\t\tPosition ") || !read_position(io_type, intfc->dim, coords)) {
    screen("ERROR in i_read_print_point(), POINT Position not found\n");
    clean_up(ERROR);
  }
  int left = -1, right = -1;
  char status[256] = "";
  if (fgetstring(file, "Left")) {
    if (fscanf(file, "%*s %*s %d %*s %*s %*s %d %255s %*s", &left, &right, status) < 2) left = right = -1;
  }
  POINT* p = make_point(coords, left, right);
  user_read_print_point(p, io_type, overlay);
  set_boundary_by_word(p, status);
  if (!fgetstring(file, "End Point")) {
    screen("ERROR in i_read_print_point(), End Point not found\n");
    clean_up(ERROR);
  }
  return p;
}

static bool read_print_points(INTERFACE* intfc, IO_TYPE* io_type, int overlay) {
  int n;
  if (fscan_int(io_type->file, &n) != YES || n < 0 || fscanf(io_type->file, "%*s") == EOF) {
    read_warning("read_print_interface", "can't read the number of points");
    return false;
  }
  for (int i = 0; i < n; ++i)
    if (read_print_point(intfc, io_type, overlay) == NULL) {
      read_warning("read_print_interface", "read_print_point failed");
      return false;
    }
  if (!fgetstring(io_type->file, "End Points")) {
    read_warning("read_print_interface", "can't find End Points");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Two dimensions

NODE* read_print_node(INTERFACE* intfc, IO_TYPE* io_type, unsigned long long* slot, int overlay) {
  FILE* file = io_type->file;
  char status[256];
  double coords[MAXD] = {0, 0, 0};
  if (!fgetstring(file, "Node") || fscanf(file, "%llu:", slot) != 1) {
    read_warning("read_print_node", "can't read the node number");
    return NULL;
  }
  if (fscanf(file, "%255s %*s", status) != 1) {
    read_warning("read_print_node", "can't read the node status");
    return NULL;
  }
  if (!fgetstring(file, "Position  ") || !read_position(io_type, intfc->dim, coords)) {
    read_warning("read_print_node", "can't read the node position");
    return NULL;
  }
  NODE* node = make_node(Point(coords));
  if (node == NULL) return NULL;
  set_boundary_by_word(node, status);
  user_read_print_node(node, io_type, overlay);
  if (!fgetstring(file, "End Node")) {
    read_warning("read_print_node", "can't find End Node");
    return NULL;
  }
  return node;
}

// The node of the new interface printed as `number`, or NULL with the listing of the numbers read.
static NODE* node_printed_as(INTERFACE* intfc, const INTERFACE_ADDRESSES* iaddr, unsigned long long number,
                             const char* which, int c_index) {
  int num_nodes = (int)iaddr->nodes.size();
  for (int l = 0; l < num_nodes && intfc->nodes != NULL; ++l)
    if (iaddr->nodes[l] == number) return intfc->nodes[l];
  screen("WARNING in read_print_curve(), can't find %s, num_nodes = %d, c_index = %d, %s[c_index] = %llu\n",
         which, num_nodes, c_index, which, number);
  for (int l = 0; l < num_nodes; ++l) screen("\tnodes[%d] = %llu\n", l, iaddr->nodes[l]);
  return NULL;
}

// The count byte of the next binary run, empty runs passed over; the form feed of the first run has
// been taken already. -1 when no run follows.
static int next_run_count(FILE* file, bool form_feed_taken) {
  for (;;) {
    if (!form_feed_taken && getc(file) != '\f') return -1;
    form_feed_taken = false;
    int count = getc(file);
    if (count != 0) return count;
  }
}

// Reads the n points of a curve and inserts the interior ones into its last bond, so the curve grows
// from its start node to its end node. Binary runs must hold whole points and no more points than
// the curve has left.
static bool read_print_curve_points(CURVE* curve, const IO_TYPE* io_type, int n) {
  FILE* file = io_type->file;
  int dim = curve->interface->dim;
  skip_rest_of_line(file);
  int c = getc(file);
  bool binary = (c == '\f');
  if (!binary && c != EOF) ungetc(c, file);
  int run_left = 0;
  int points_to_read = binary ? n : n - 1;
  for (int k = 0; k < points_to_read; ++k) {
    double coords[MAXD] = {0, 0, 0};
    if (binary) {
      if (run_left == 0) {
        run_left = next_run_count(file, k == 0);
        if (run_left <= 0 || run_left % dim != 0 || run_left / dim > n - k) {
          read_warning("read_print_curve_points", "improper binary run of curve points");
          return false;
        }
      }
      if (read_binary_real_array(coords, (size_t)dim, io_type) != (size_t)dim) {
        read_warning("read_print_curve_points", "can't read binary coords of a curve point");
        return false;
      }
      run_left -= dim;
    } else {
      for (int i = 0; i < dim; ++i)
        if (fscan_float(file, &coords[i]) != YES) {
          screen("WARNING in read_print_curve_points(), can't read ascii coords[%d] of point %d\n", i, k);
          return false;
        }
      if (fscanf(file, "%*s") == EOF) {
        read_warning("read_print_curve_points", "can't read the point separator");
        return false;
      }
    }
    if (!all_finite(coords, dim)) {
      read_warning("read_print_curve_points", "curve point out of range");
      return false;
    }
    if (k == 0 || k == n - 1) continue;
    if (!insert_point_in_bond(Point(coords), curve->last, curve)) {
      screen("ERROR in read_print_curve_points(), insert_point_in_bond() failed\n");
      clean_up(ERROR);
    }
  }
  return true;
}

static CURVE* curve_read_failure(const char* function, const char* text) {
  if (text != NULL) read_warning(function, text);
  if (strcmp(function, "read_print_curve_boundary") == 0)
    read_warning("read_print_curve", "read_print_curve_boundary() failed");
  else if (strcmp(function, "read_print_curve_points") == 0)
    read_warning("read_print_curve", "read_print_curve_points() failed");
  return NULL;
}

CURVE* read_print_curve(INTERFACE* intfc, IO_TYPE* io_type, int c_index, INTERFACE_ADDRESSES* iaddr,
                        int overlay) {
  FILE* file = io_type->file;
  if (!fgetstring(file, "Curve")) return curve_read_failure("read_print_curve", "can't find curve header");
  if (fscanf(file, "%llu:", &iaddr->curves[c_index]) != 1)
    return curve_read_failure("read_print_curve", "can't read curve address as printed");
  if (!fgetstring(file, "Left")) return curve_read_failure("read_print_curve", "can't read component header");
  int left = -1, right = -1;
  char status[256] = "";
  if (fscanf(file, "%*s %*s %d %*s %*s %*s %d %255s %*s", &left, &right, status) != 3)
    return curve_read_failure("read_print_curve", "can't read components");
  if (fscanf(file, "%*s %*s %*s %llu %*s %*s %*s %llu", &iaddr->ns[c_index], &iaddr->ne[c_index]) != 2)
    return curve_read_failure("read_print_curve_boundary",
                              "can't read start and end node addresses as printed");
  NODE* start = node_printed_as(intfc, iaddr, iaddr->ns[c_index], "ns", c_index);
  if (start == NULL) return NULL;
  NODE* end = node_printed_as(intfc, iaddr, iaddr->ne[c_index], "ne", c_index);
  if (end == NULL) return NULL;
  CURVE* curve = make_curve(left, right, start, end);
  if (curve == NULL) return curve_read_failure("read_print_curve", "make_curve() failed");
  set_boundary_by_word(curve, status);
  int n;
  if (fscan_int(file, &n) != YES || fscanf(file, "%*s %*s %*s") == EOF || n < 2)
    return curve_read_failure("read_print_curve_points", "can't read number of curve points");
  if (!read_print_curve_points(curve, io_type, n)) return curve_read_failure("read_print_curve_points", NULL);
  if (!user_read_print_curve(curve, io_type, overlay))
    return curve_read_failure("read_print_curve", "user_read_print_curve() failed");
  if (!fgetstring(file, "End of Curve"))
    return curve_read_failure("read_print_curve", "can't find End of Curve");
  return curve;
}

// A count line "%d Nodes:" or "%d Curves:".
static bool read_count(FILE* file, int* n) {
  return fscan_int(file, n) == YES && *n >= 0 && fscanf(file, "%*s") != EOF;
}

static bool read_print_nodes_and_curves(INTERFACE* intfc, IO_TYPE* io_type, int overlay) {
  FILE* file = io_type->file;
  INTERFACE_ADDRESSES iaddr;
  iaddr.dim = intfc->dim;
  int num_nodes, num_curves;
  if (!read_count(file, &num_nodes)) {
    read_warning("read_print_interface", "can't read the number of nodes");
    return false;
  }
  for (int i = 0; i < num_nodes; ++i) {
    unsigned long long number = 0;
    if (read_print_node(intfc, io_type, &number, overlay) == NULL) {
      read_warning("read_print_interface", "read_print_node failed");
      return false;
    }
    iaddr.nodes.push_back(number);
  }
  if (!fgetstring(file, "End Nodes") || !read_count(file, &num_curves)) {
    read_warning("read_print_interface", "can't read the number of curves");
    return false;
  }
  for (int i = 0; i < num_curves; ++i) {
    iaddr.curves.push_back(0);
    iaddr.ns.push_back(0);
    iaddr.ne.push_back(0);
    if (read_print_curve(intfc, io_type, i, &iaddr, overlay) == NULL) {
      read_warning("read_print_interface", "read_print_curve failed");
      return false;
    }
  }
  if (!fgetstring(file, "End Curves")) {
    read_warning("read_print_interface", "can't find End Curves");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The whole print

// The header line: in a blocked file the next block title naming an interface; otherwise the next
// line naming one whose 11th character (12th after a leading '#') is a digit.
static char* find_interface_header(FILE* file) {
  char* line;
  int blocked = check_output(file);
  while ((line = next_output_line_containing_string(file, "Interface")) != NULL) {
    if (blocked) return line;
    size_t at = (line[0] == '#') ? 11 : 10;
    if (strlen(line) >= at + 2 && isdigit((unsigned char)line[at])) return line;
  }
  return NULL;
}

// A topological grid that was never set prints with dimension 0, which no grid print may have; its
// section is recognised here and passed over, leaving the new interface's grid unset as well.
static bool skip_unset_grid_section(FILE* file) {
  long start = ftell(file);
  int grid_dim = -1;
  if (fgetstring(file, "Interface Topological Grid:") && fgetstring(file, "Grid Dimension = ") &&
      fscan_int(file, &grid_dim) == YES && grid_dim == 0 &&
      fgetstring(file, "End Interface Rectangular Grids"))
    return true;
  fseek(file, start, SEEK_SET);
  return false;
}

// The line containing `text` if it follows; otherwise the file is left where it was.
static bool section_follows(FILE* file, const char* text) {
  return next_output_line_containing_string(file, text) != NULL;
}

static bool read_boundary_types(INTERFACE* intfc, FILE* file) {
  if (!section_follows(file, "Rectangular Boundary Types for Interface")) return true;
  for (int i = 0; i < intfc->dim; ++i) {
    char lower[256], upper[256];
    if (!fgetstring(file, "direction") || fscanf(file, "%255s %255s", lower, upper) != 2) {
      read_warning("read_print_interface", "can't read the rectangular boundary types");
      return false;
    }
    intfc->rect_bdry_type[i][0] = read_boundary_type_from_string(lower, intfc);
    intfc->rect_bdry_type[i][1] = read_boundary_type_from_string(upper, intfc);
  }
  return true;
}

static bool read_random_seed(INTERFACE* intfc, FILE* file) {
  if (!section_follows(file, "Random number seeds")) return true;
  unsigned int s[3];
  if (!fgetstring(file, "random01_seed = ") || fscanf(file, "%x %x %x", &s[0], &s[1], &s[2]) != 3 ||
      s[0] > 0xffff || s[1] > 0xffff || s[2] > 0xffff) {
    read_warning("read_print_interface", "can't read the random number seeds");
    return false;
  }
  for (int i = 0; i < 3; ++i) random01_seed(intfc)[i] = (unsigned short)s[i];
  return true;
}

// Deletes the half-built interface and makes the one current before the read current again.
static INTERFACE* read_failure(INTERFACE* intfc, INTERFACE* previous, const char* text) {
  if (text != NULL) read_warning("read_print_interface", text);
  if (intfc != NULL) delete_interface(intfc);
  if (previous != NULL && exists_interface(previous)) set_current_interface(previous);
  debug_print("restart", "Left read_print_interface\n");
  return NULL;
}

INTERFACE* read_print_interface(void* init, IO_TYPE* io_type, int overlay, int* grids_read) {
  FILE* file = io_type->file;
  INTERFACE* previous = current_interface_if_any();
  debug_print("restart", "Entered read_print_interface\n");
  char* line = find_interface_header(file);
  if (line == NULL) return read_failure(NULL, previous, "can't find interface printout");
  int dim = 2;
  char name[256] = "";
  int got = sscanf(line, "%*s %*d %*s %d %*s %*s %255s", &dim, name);
  if (got >= 1 && dim <= 0) return read_failure(NULL, previous, "invalid dimension");
  if (dim > MAXD) return read_failure(NULL, previous, "invalid dimension");
  if (dim == 3) not_yet_implemented("read_print_interface in three dimensions");
  REMAP_INFO remap = Remap;
  if (got == 2) set_remap(dim, read_remap_from_string(name), &remap);

  INTERFACE* intfc = make_interface(dim);
  if (intfc == NULL) return read_failure(NULL, previous, "make_interface() failed");
  int grids = skip_unset_grid_section(file) ? YES : read_print_intfc_rect_grids(io_type, intfc, &remap);
  if (grids_read != NULL) *grids_read = grids;
  if (grids == ERROR) return read_failure(intfc, previous, "can't read the interface grids");

  bool elements = (dim == 1) ? read_print_points(intfc, io_type, overlay)
                             : read_print_nodes_and_curves(intfc, io_type, overlay);
  if (!elements || !read_boundary_types(intfc, file) || !read_random_seed(intfc, file))
    return read_failure(intfc, previous, NULL);
  if (!user_read_print_interface(init, io_type, intfc, overlay))
    return read_failure(intfc, previous, "user_read_print_interface() failed");
  if (!fgetstring(file, "End Interface")) return read_failure(intfc, previous, "can't find End Interface");
  debug_print("restart", "Left read_print_interface\n");
  return intfc;
}

// ---------------------------------------------------------------------------------------------
// Console dialogues: an interface entered by hand; a NULL element ends the run

POINT* i_read_point(INTERFACE* intfc, int i) {
  double coords[MAXD] = {0, 0, 0};
  int left = -1, right = -1;
  screen("Enter Position x of Point number %d: ", i);
  Scanf("%f\n", &coords[0]);
  screen("Enter Left and Right Components for Point %d: ", i);
  Scanf("%d %d\n", &left, &right);
  POINT* p = make_point(coords, left, right);
  if (p != NULL) user_read_point(intfc, p);
  screen("\n");
  return p;
}

NODE* i_read_node(INTERFACE* intfc, int i) {
  double coords[MAXD] = {0, 0, 0};
  screen("Enter %d coordinates for Node number %d: ", intfc->dim, i);
  for (int k = 0; k < intfc->dim; ++k) Scanf("%f", &coords[k]);
  Scanf("\n");
  NODE* node = make_node(Point(coords));
  if (node == NULL || !user_read_node(node)) return NULL;
  screen("\n");
  return node;
}

CURVE* i_read_curve(INTERFACE* intfc, int i) {
  int left = -1, right = -1, ns = 0, ne = 0, n = 0;
  if (intfc->dim == 2) {
    screen("Enter Left and Right Components for Curve %d: ", i);
    Scanf("%d %d\n", &left, &right);
  } else {
    screen("For curve %d,\n", i);
  }
  screen("Enter Node numbers of start and end Nodes: ");
  Scanf("%d %d\n", &ns, &ne);
  screen("Enter Number of Interior Points on Curve: ");
  Scanf("%d\n", &n);
  int num_nodes = size_of_pointers(intfc->nodes);
  if (ns < 1 || ns > num_nodes || ne < 1 || ne > num_nodes) {
    read_warning("i_read_curve", "no node with that number");
    return NULL;
  }
  CURVE* curve = make_curve(left, right, intfc->nodes[ns - 1], intfc->nodes[ne - 1]);
  if (curve == NULL) return NULL;
  screen("Enter %d Coordinate Points one per line:\n", n);
  for (int k = 0; k < n; ++k) {
    double coords[MAXD] = {0, 0, 0};
    screen(": ");
    for (int d = 0; d < intfc->dim; ++d) Scanf("%f", &coords[d]);
    Scanf("\n");
    if (!insert_point_in_bond(Point(coords), curve->last, curve)) {
      screen("ERROR in i_read_curve(), insert_point_in_bond() failed\n");
      clean_up(ERROR);
    }
  }
  user_read_curve(curve);
  screen("\n");
  return curve;
}

// Reads `count` elements through `reader`; a NULL element ends the run.
template <typename T>
static void read_elements(INTERFACE* intfc, int count, T* (*reader)(INTERFACE*, int), const char* what) {
  for (int i = 1; i <= count; ++i)
    if (reader(intfc, i) == NULL) {
      screen("ERROR in %s(), %s failed\n", "read_interface", what);
      clean_up(ERROR);
    }
}

INTERFACE* read_interface() {
  int dim = 0, n = 0;
  screen("\nWe will now create an interface.\n\n");
  screen("Enter Interface Dimension: ");
  Scanf("%d\n", &dim);
  if (dim < 1 || dim > MAXD) {
    screen("ERROR in read_interface(), invalid dimension %d\n", dim);
    clean_up(ERROR);
  }
  INTERFACE* intfc = make_interface(dim);
  if (dim == 1) {
    screen("Enter Number of Points: ");
    Scanf("%d\n", &n);
    read_elements(intfc, n, read_point, "read_point(infc,i)");
    return intfc;
  }
  screen("Enter Number of Nodes: ");
  Scanf("%d\n", &n);
  read_elements(intfc, n, read_node, "read_node(infc,i)");
  screen("\nEnter Number of Curves: ");
  n = 0;
  Scanf("%d\n", &n);
  read_elements(intfc, n, read_curve, "read_curve(infc,i)");
  if (dim == 3) {
    screen("\nEnter Number of Surfaces: ");
    n = 0;
    Scanf("%d\n", &n);
    read_elements(intfc, n, read_surface, "read_surface(infc,i)");
  }
  return intfc;
}
