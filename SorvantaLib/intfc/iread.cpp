// The reader of the interface print in one, two and three dimensions. The print is outside input:
// words are read bounded, every count and printed number is checked against what was read so far,
// tables grow only as their entries are read, and a binary run must hold exactly the values its
// record expects. A malformed print gives a warning and NULL, and the half-built interface is deleted
// with the previous current interface restored; only the print's fatal forms (an unknown remap name,
// a broken 1-D point print, a failed bond insertion, a surface naming a curve that was not read, a
// triangle vertex that cannot be moved onto its bond) end the run through the clean-up exit.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "int.h"

// The printed numbers of the elements read so far, by their position in the order of reading.
struct INTERFACE_ADDRESSES {
  typedef std::vector<unsigned long long> Numbers;
  int dim = 0;
  Numbers nodes;                ///< printed node numbers
  Numbers curves;               ///< printed curve numbers
  Numbers ns, ne;               ///< per curve, its printed start and end node numbers
  Numbers surfaces;             ///< 3-D: printed surface numbers
  std::vector<Numbers> bonds;   ///< 3-D, per curve: printed bond numbers
  std::vector<Numbers> psurfs;  ///< 3-D, per curve: its positive surfaces
  std::vector<Numbers> nsurfs;  ///< 3-D, per curve: its negative surfaces
  std::vector<Numbers> surfs;   ///< 3-D, per curve: the surfaces of its first bond's triangles
  std::vector<std::vector<std::vector<int>>> tris;  ///< 3-D, per curve, bond and surfs entry: a tri number
  std::vector<Numbers> pcurves;                     ///< 3-D, per surface: its positively oriented curves
  std::vector<Numbers> ncurves;                     ///< 3-D, per surface: its negatively oriented curves

  // Room for the tables of one more curve.
  void add_curve() {
    curves.push_back(0);
    ns.push_back(0);
    ne.push_back(0);
    for (std::vector<Numbers>* v : {&bonds, &psurfs, &nsurfs, &surfs}) v->emplace_back();
    tris.emplace_back();
  }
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

// A list of `n` printed numbers; a list printed empty may carry the word NULL in place of numbers.
static bool read_number_list(FILE* file, int n, INTERFACE_ADDRESSES::Numbers* out) {
  if (n == 0) {
    long at = ftell(file);
    char word[256];
    if (fscanf(file, "%255s", word) == 1 && strcmp(word, "NULL") != 0) fseek(file, at, SEEK_SET);
    return true;
  }
  for (int i = 0; i < n; ++i) {
    unsigned long long number;
    if (fscanf(file, "%llu", &number) != 1) return false;
    out->push_back(number);
  }
  return true;
}

// The bounding-surface data of a three-dimensional curve: the surfaces of its first bond's
// triangles, then its positive and negative surfaces.
static bool read_print_curve_boundary(FILE* file, int c_index, INTERFACE_ADDRESSES* iaddr) {
  struct List {
    const char* format;
    INTERFACE_ADDRESSES::Numbers* numbers;
    const char* name;
  } lists[] = {{"%d %*s %*s %*s", &iaddr->surfs[c_index], "surfs"},
               {"%d %*s", &iaddr->psurfs[c_index], "psurfs"},
               {"%d %*s", &iaddr->nsurfs[c_index], "nsurfs"}};
  static const char* const count_names[] = {"num_surfs", "num_psurfs", "num_nsurfs"};
  int k = 0;
  for (const List& list : lists) {
    int n = -1;
    if (fscanf(file, list.format, &n) != 1 || n < 0) {
      screen("WARNING in read_print_curve_boundary(), can't read %s\n", count_names[k]);
      return false;
    }
    if (!read_number_list(file, n, list.numbers)) {
      screen("WARNING in read_print_curve_boundary(), can't read %s[%d][%d]\n", list.name, c_index,
             (int)list.numbers->size());
      return false;
    }
    ++k;
  }
  if (!fgetstring(file, "Data")) {
    read_warning("read_print_curve_boundary", "can find curve Data");
    return false;
  }
  getc(file);
  return true;
}

int read_print_tris_on_curve(FILE* file, CURVE* c, int c_index, INTERFACE_ADDRESSES* iaddr) {
  if (!fgetstring(file, "Ordered tri indices")) return NO;
  skip_rest_of_line(file);
  skip_rest_of_line(file);
  size_t num_surfs = iaddr->surfs[c_index].size();
  for (BOND* b = c->first; b != NULL; b = b->next) {
    unsigned long long number;
    if (fscanf(file, "%llu", &number) != 1) return NO;
    iaddr->bonds[c_index].push_back(number);
    std::vector<int> row(num_surfs);
    for (int& t : row)
      if (fscanf(file, "%d", &t) != 1) return NO;
    iaddr->tris[c_index].push_back(row);
  }
  return YES;
}

CURVE* read_print_curve(INTERFACE* intfc, IO_TYPE* io_type, int c_index, INTERFACE_ADDRESSES* iaddr,
                        int overlay) {
  FILE* file = io_type->file;
  int dim = intfc->dim;
  if (!fgetstring(file, "Curve")) return curve_read_failure("read_print_curve", "can't find curve header");
  if (fscanf(file, "%llu:", &iaddr->curves[c_index]) != 1)
    return curve_read_failure("read_print_curve", "can't read curve address as printed");
  int left = -1, right = -1;
  char status[256] = "";
  if (dim == 3) {
    if (!fgetstring(file, "Status:"))
      return curve_read_failure("read_print_curve", "can't read component status");
    if (fscanf(file, "%255s %*s", status) != 1)
      return curve_read_failure("read_print_curve", "can't read bdry");
  } else {
    if (!fgetstring(file, "Left"))
      return curve_read_failure("read_print_curve", "can't read component header");
    if (fscanf(file, "%*s %*s %d %*s %*s %*s %d %255s %*s", &left, &right, status) != 3)
      return curve_read_failure("read_print_curve", "can't read components");
  }
  if (fscanf(file, "%*s %*s %*s %llu %*s %*s %*s %llu", &iaddr->ns[c_index], &iaddr->ne[c_index]) != 2)
    return curve_read_failure("read_print_curve_boundary",
                              "can't read start and end node addresses as printed");
  if (dim == 3 && !read_print_curve_boundary(file, c_index, iaddr))
    return curve_read_failure("read_print_curve_boundary", NULL);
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
  if (dim == 3 && !read_print_tris_on_curve(file, curve, c_index, iaddr))
    return curve_read_failure("read_print_curve", "can't read the ordered tri indices");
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

// ---------------------------------------------------------------------------------------------
// Three dimensions: surfaces

namespace {

// One triangle of a surface print as read, before any record is made.
struct TriPrint {
  char side[3][256];  ///< per side: NULL, a neighbour's number or a bond's number
  int boundary;
  int vertex[3];
  double coords[3][3];
};

[[noreturn]] void surface_read_fatal(const char* text) {
  screen("ERROR in read_print_surface(), %s\n", text);
  clean_up(ERROR);
}

// The printed numbers of a surface's bounding curves into `numbers` and the curves read under them
// into `curves`, NULL-terminated; false when the list cannot be read.
bool read_bounding_curves(INTERFACE* intfc, FILE* file, const INTERFACE_ADDRESSES* iaddr,
                          INTERFACE_ADDRESSES::Numbers* numbers, std::vector<CURVE*>* curves,
                          const char* fatal) {
  int n = -1;
  if (fscanf(file, "%d %*s %*s %*s %*s %*s", &n) != 1 || n < 0 || !read_number_list(file, n, numbers))
    return false;
  for (unsigned long long number : *numbers) {
    size_t c = 0;
    while (c < iaddr->curves.size() && iaddr->curves[c] != number) ++c;
    if (c == iaddr->curves.size()) surface_read_fatal(fatal);
    curves->push_back(intfc->curves[c]);
  }
  curves->push_back(NULL);
  return true;
}

bool read_tri_print(const IO_TYPE* io_type, TriPrint* tp) {
  FILE* file = io_type->file;
  if (fscanf(file, "%*s %*d %*s %*s %255s %*s %255s %*s %255s %*s %d", tp->side[0], tp->side[1], tp->side[2],
             &tp->boundary) != 4 ||
      !fgetstring(file, "Points - Indices") ||
      fscanf(file, "%d %d %d", &tp->vertex[0], &tp->vertex[1], &tp->vertex[2]) != 3 ||
      !fgetstring(file, "Positions"))
    return false;
  double* v = &tp->coords[0][0];
  int c;
  while ((c = getc(file)) == ' ') {
  }
  if (c == '\f') return read_binary_run(io_type, v, 9) && all_finite(v, 9);
  if (c == EOF) return false;
  ungetc(c, file);
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i)
      if (fscan_float(file, &tp->coords[k][i]) != YES) return false;
    if (k < 2 && fscanf(file, "%*s") == EOF) return false;
  }
  return all_finite(v, 9);
}

// The neighbour number of a side word, -1 for NULL; false when the word is neither.
bool side_neighbour(const char* word, int num_tris, int* nb) {
  if (strcmp(word, "NULL") == 0) {
    *nb = -1;
    return true;
  }
  char* end;
  long n = strtol(word, &end, 10);
  if (*end != '\0' || end == word || n < 0 || n >= num_tris) return false;
  *nb = (int)n;
  return true;
}

int vertex_of(const TRI* t, const POINT* p) {
  for (int i = 0; i < 3; ++i)
    if (Point_of_tri(t)[i] == p) return i;
  return -1;
}

// Gives p_new in place of p_old to t and to the triangles around that vertex, walking from t both
// ways across sides that are not bond sides until a bond side, a missing neighbour or t again.
void replace_vertex_around(TRI* t, POINT* p_old, POINT* p_new, int num_tri) {
  int at = vertex_of(t, p_old);
  if (p_old == p_new || at < 0) return;
  Point_of_tri(t)[at] = p_new;
  for (int way = 0; way < 2; ++way) {
    TRI* cur = t;
    for (int steps = 0; steps < num_tri; ++steps) {
      int v = vertex_of(cur, p_new);
      int side = (way == 0) ? v : (v + 2) % 3;
      TRI* nb = is_side_bdry(cur, side) ? NULL : Tri_on_side(cur, side);
      if (nb == NULL || nb == t) break;
      int w = vertex_of(nb, p_old);
      if (w < 0) {
        if (vertex_of(nb, p_new) >= 0) break;
        screen("ERROR in reset_tri_points_at_bond(), point not on adjacent triangle\n");
        clean_up(ERROR);
      }
      Point_of_tri(nb)[w] = p_new;
      set_normal_of_tri(nb);
      cur = nb;
    }
  }
}

double sqr_distance(const POINT* p, const POINT* q) {
  double d = 0;
  for (int i = 0; i < 3; ++i) d += (Coords(p)[i] - Coords(q)[i]) * (Coords(p)[i] - Coords(q)[i]);
  return d;
}

// Puts the bond's points in place of the two vertices of t that lie nearest to them along one side.
void reset_tri_points_at_bond(TRI* t, BOND* b, int num_tri) {
  POINT** p = Point_of_tri(t);
  int best_start = 0, best_end = 1;
  double best = HUGE_VAL;
  for (int i = 0; i < 3; ++i)
    for (int j : {(i + 1) % 3, (i + 2) % 3}) {
      double d = sqr_distance(p[i], b->start) + sqr_distance(p[j], b->end);
      if (d < best) {
        best = d;
        best_start = i;
        best_end = j;
      }
    }
  POINT* old_end = p[best_end];
  replace_vertex_around(t, p[best_start], b->start, num_tri);
  replace_vertex_around(t, old_end, b->end, num_tri);
  set_normal_of_tri(t);
}

// True when `bt` is still the link on a bond side of its triangle and that side runs along the
// bond's two points as its orientation says.
bool link_stands(const BOND_TRI* bt) {
  TRI* t = bt->tri;
  for (int side = 0; side < 3; ++side) {
    if (!is_side_bdry(t, side) || Bond_tri_on_side(t, side) != bt) continue;
    POINT* ps = Point_of_tri(t)[side];
    POINT* pe = Point_of_tri(t)[(side + 1) % 3];
    return bt->orient == POSITIVE_ORIENTATION ? (ps == bt->bond->start && pe == bt->bond->end)
                                              : (ps == bt->bond->end && pe == bt->bond->start);
  }
  return false;
}

// A triangle table that gives a triangle to a bond it does not border moves vertices of triangles
// already linked and can put two links on one side; true when, after all the links of a surface,
// every link made still stands, every triangle has three distinct points and every bond side has
// its link.
bool surface_links_consistent(const std::vector<TRI*>& tris, const std::vector<BOND_TRI*>& links) {
  for (const BOND_TRI* bt : links)
    if (!link_stands(bt)) return false;
  for (TRI* t : tris) {
    POINT** p = Point_of_tri(t);
    if (p[0] == p[1] || p[1] == p[2] || p[2] == p[0]) return false;
    for (int side = 0; side < 3; ++side)
      if (is_side_bdry(t, side) && Bond_tri_on_side(t, side) == NULL) return false;
  }
  return true;
}

// Links the triangles of s printed against the bonds of its bounding curves to those bonds; false,
// with a warning, when the table names a triangle out of range or the links it gives do not agree.
bool link_surface_to_curve_bonds(INTERFACE* intfc, SURFACE* s, unsigned long long number,
                                 const std::vector<TRI*>& tris, const INTERFACE_ADDRESSES* iaddr) {
  std::vector<BOND_TRI*> links;
  for (int pos = 1; pos >= 0; --pos)
    for (CURVE** cc = pos ? s->pos_curves : s->neg_curves; cc && *cc; ++cc) {
      if (!pos && pointer_is_in_array(*cc, s->pos_curves)) continue;
      int c = -1;
      if (!index_of_pointer_in_array(*cc, intfc->curves, &c) || c < 0)
        surface_read_fatal("inconsistent curve list");
      for (size_t k = 0; k < iaddr->surfs[c].size(); ++k) {
        if (iaddr->surfs[c][k] != number) continue;
        size_t m = 0;
        for (BOND* b = (*cc)->first; b != NULL; b = b->next, ++m) {
          int t = iaddr->tris[c][m][k];
          if (t < 0 || t >= (int)tris.size()) {
            read_warning("read_print_surface", "tri on curve bond out of range");
            return false;
          }
          reset_tri_points_at_bond(tris[t], b, (int)tris.size());
          BOND_TRI* bt = link_tri_to_bond(NULL, tris[t], s, b, *cc);
          if (bt == NULL) {
            read_warning("read_print_surface", "link_tri_to_bond() failed");
            return false;
          }
          links.push_back(bt);
        }
      }
    }
  if (!surface_links_consistent(tris, links)) {
    read_warning("read_print_surface", "inconsistent tris on curve bonds");
    return false;
  }
  return true;
}

SURFACE* surface_read_failure(const char* text) {
  read_warning("read_print_surface", text);
  return NULL;
}

}  // namespace

SURFACE* read_print_surface(INTERFACE* intfc, IO_TYPE* io_type, int s_index, INTERFACE_ADDRESSES* iaddr,
                            int overlay) {
  FILE* file = io_type->file;
  debug_print("restart", "Entered read_print_surface\n");
  if ((int)iaddr->curves.size() != size_of_pointers(intfc->curves))
    surface_read_fatal("inconsistent interface curve list");
  int index = 0, pos_comp = -1, neg_comp = -1;
  char status[256] = "";
  if (!fgetstring(file, "Surface") || fscanf(file, "%llu:", &iaddr->surfaces[s_index]) != 1)
    return surface_read_failure("can't read surface address as printed");
  if (!fgetstring(file, "Hypersurface index =") || fscanf(file, "%d", &index) != 1)
    return surface_read_failure("can't read hypersurface index");
  if (!fgetstring(file, "Positive") ||
      fscanf(file, "%*s %*s %d %*s %*s %*s %d %255s %*s", &pos_comp, &neg_comp, status) != 3)
    return surface_read_failure("can't read components");
  std::vector<CURVE*> pos, neg;
  if (!read_bounding_curves(intfc, file, iaddr, &iaddr->pcurves[s_index], &pos,
                            "inconsistent pos curve list") ||
      !read_bounding_curves(intfc, file, iaddr, &iaddr->ncurves[s_index], &neg,
                            "inconsistent neg curve list"))
    return surface_read_failure("can't read the bounding curves");
  SURFACE* surface = make_surface(neg_comp, pos_comp, neg.data(), pos.data());
  if (surface == NULL) return surface_read_failure("make_surface() failed");
  Hyper_surf_index(surface->hs) = index;
  set_boundary_by_word(surface, status);
  int num_points = -1, num_tris = -1;
  if (fscanf(file, "%d %*s %*s %*s", &num_points) != 1 || fscanf(file, "%d %*s %*s %*s", &num_tris) != 1 ||
      num_points < 0 || num_tris < 0)
    return surface_read_failure("can't read the numbers of points and tris");
  if (num_tris == 0) {
    read_warning("read_print_surface", "no tris on surface");
  } else {
    std::vector<TriPrint> prints;
    for (int i = 0; i < num_tris; ++i) {
      prints.emplace_back();
      if (!read_tri_print(io_type, &prints.back())) return surface_read_failure("can't read a tri");
    }
    if (num_points > 3 * num_tris) return surface_read_failure("more points than the tris can hold");
    std::vector<POINT*> points((size_t)num_points);
    for (POINT*& p : points) p = Point(NULL);
    for (const TriPrint& tp : prints)
      for (int k = 0; k < 3; ++k) {
        if (tp.vertex[k] < 0 || tp.vertex[k] >= num_points || tp.vertex[k] == tp.vertex[(k + 1) % 3])
          return surface_read_failure("improper tri vertex index");
        for (int i = 0; i < 3; ++i) Coords(points[(size_t)tp.vertex[k]])[i] = tp.coords[k][i];
      }
    std::vector<TRI*> tris;
    for (const TriPrint& tp : prints) {
      TRI* t = make_tri(points[(size_t)tp.vertex[0]], points[(size_t)tp.vertex[1]],
                        points[(size_t)tp.vertex[2]], NULL, NULL, NULL, tp.boundary);
      if (t == NULL) return surface_read_failure("make_tri() failed");
      Tri_index(t) = (int)tris.size();
      insert_tri_at_tail_of_list(t, surface);
      tris.push_back(t);
    }
    for (size_t i = 0; i < tris.size(); ++i)
      for (int side = 0; side < 3; ++side) {
        if (is_side_bdry(tris[i], side)) continue;  // linked to its bond below
        int nb;
        if (!side_neighbour(prints[i].side[side], num_tris, &nb))
          return surface_read_failure("improper tri neighbour");
        if (nb >= 0) tris[i]->neighbor[side] = (POINTER)tris[(size_t)nb];
      }
    if (!link_surface_to_curve_bonds(intfc, surface, iaddr->surfaces[s_index], tris, iaddr)) return NULL;
  }
  user_read_print_surface(surface, io_type, overlay);
  if (!fgetstring(file, "End of Surface")) return surface_read_failure("can't find End of Surface");
  debug_print("restart", "Left read_print_surface\n");
  return surface;
}

// Puts the bond-triangles of every bond in the order the print gave them: by the surfaces at the
// curve and the triangle numbers of the table.
static void restore_printed_bond_tri_order(INTERFACE* intfc, const INTERFACE_ADDRESSES& iaddr) {
  for (size_t c = 0; intfc->curves != NULL && intfc->curves[c] != NULL; ++c) {
    size_t m = 0;
    for (BOND* b = intfc->curves[c]->first; b != NULL; b = b->next, ++m) {
      BOND_TRI** bts = Bond_tris(b);
      int n = size_of_pointers(bts);
      for (size_t k = 0; k < iaddr.surfs[c].size() && (int)k < n; ++k)
        for (int j = (int)k; j < n; ++j) {
          int s = -1;
          index_of_pointer_in_array(bts[j]->surface, intfc->surfaces, &s);
          if (s < 0 || iaddr.surfaces[(size_t)s] != iaddr.surfs[c][k] ||
              Tri_index(bts[j]->tri) != iaddr.tris[c][m][k])
            continue;
          std::swap(bts[k], bts[j]);
          break;
        }
    }
  }
}

static bool read_print_surfaces(INTERFACE* intfc, IO_TYPE* io_type, INTERFACE_ADDRESSES* iaddr, int overlay) {
  FILE* file = io_type->file;
  int num_surfaces;
  if (!read_count(file, &num_surfaces)) {
    read_warning("read_print_interface", "can't read the number of surfaces");
    return false;
  }
  for (int i = 0; i < num_surfaces; ++i) {
    iaddr->surfaces.push_back(0);
    iaddr->pcurves.emplace_back();
    iaddr->ncurves.emplace_back();
    if (read_print_surface(intfc, io_type, i, iaddr, overlay) == NULL) {
      read_warning("read_print_interface", "read_print_surface failed");
      return false;
    }
  }
  if (!fgetstring(file, "End Surfaces")) {
    read_warning("read_print_interface", "can't find End Surfaces");
    return false;
  }
  restore_printed_bond_tri_order(intfc, *iaddr);
  null_tri_array_numbers(intfc);
  if (!sort_bond_tris(intfc)) {
    read_warning("read_print_interface", "sort_bond_tris() failed");
    return false;
  }
  // The point walk ends the run on a surface without triangles, so such a print keeps its count.
  bool all_have_tris = true;
  for (SURFACE** s = intfc->surfaces; s && *s; ++s) all_have_tris = all_have_tris && !no_tris_on_surface(*s);
  if (all_have_tris) reset_intfc_num_points(intfc);
  return true;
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
    iaddr.add_curve();
    if (read_print_curve(intfc, io_type, i, &iaddr, overlay) == NULL) {
      read_warning("read_print_interface", "read_print_curve failed");
      return false;
    }
  }
  if (!fgetstring(file, "End Curves")) {
    read_warning("read_print_interface", "can't find End Curves");
    return false;
  }
  return intfc->dim != 3 || read_print_surfaces(intfc, io_type, &iaddr, overlay);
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
  if (dim == 3 && debugging("restart")) {
    screen("Interface read by read_print_interface()\n");
    print_interface(intfc);
    screen("checking consistency of read interface\n");
    if (!consistent_interface(intfc)) {
      screen("ERROR in read_print_interface(), inconsistent interface\n");
      clean_up(ERROR);
    }
    screen("interface is consistent\n");
  }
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

// A bounding curve of the surface, asked for by its 1-based position in the curve list; false when
// there is no such curve.
static bool read_bounding_curve(INTERFACE* intfc, SURFACE* s, const char* prompt, int orient) {
  int k = 0;
  screen("%s", prompt);
  Scanf("%d\n", &k);
  if (k < 1 || k > size_of_pointers(intfc->curves)) {
    read_warning("i_read_surface", "no curve with that number");
    return false;
  }
  install_curve_in_surface_bdry(s, intfc->curves[k - 1], orient);
  return true;
}

SURFACE* i_read_surface(INTERFACE* intfc, int i) {
  int pos = -1, neg = -1, num_pos = 0, num_neg = 0;
  screen("Enter Pos Neg Components of Surface %d: ", i);
  Scanf("%d %d\n", &pos, &neg);
  SURFACE* s = make_surface(neg, pos, NULL, NULL);
  if (s == NULL) return NULL;
  screen("Enter Number of Pos, Neg Boundary Curves: ");
  Scanf("%d %d\n", &num_pos, &num_neg);
  for (int k = 0; k < num_pos; ++k)
    if (!read_bounding_curve(intfc, s, "Enter Curve Number for Pos Curve: ", POSITIVE_ORIENTATION))
      return NULL;
  for (int k = 0; k < num_neg; ++k)
    if (!read_bounding_curve(intfc, s, "Enter Curve Number for Neg Curve: ", NEGATIVE_ORIENTATION))
      return NULL;
  screen("\n");
  if (debugging("read_surface")) print_surface(s);
  debug_print("read_surface", "Left read_surface\n");
  return s;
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
