// One two-dimensional curve between two nodes: from a text file of coordinate pairs, from pairs
// typed at the console, or along the graph y = f(x) of a Fourier series. Every record lands in the
// current interface. A curve file is read and checked whole before anything is made, so a refused
// file leaves the nodes and the interface as they were.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "int.h"

namespace {

struct XY {
  double x, y;
};

void curve_file_warning(const std::string& name, const std::string& text) {
  screen("WARNING in read_curve_from_file(), file %s: %s\n", name.c_str(), text.c_str());
}

// Every coordinate pair of `file` in order; false, with a warning, when a word is not a finite
// number, a pair is left incomplete or fewer than two pairs are found. Blank space of any kind
// (trailing blank lines too) only separates numbers.
bool read_coordinate_pairs(FILE* file, const std::string& name, std::vector<XY>* pairs) {
  std::vector<double> values;
  for (;;) {
    int c;
    while ((c = std::getc(file)) != EOF && std::isspace(c)) {
    }
    if (c == EOF) break;
    std::string word(1, static_cast<char>(c));
    while ((c = std::getc(file)) != EOF && !std::isspace(c)) word += static_cast<char>(c);
    // The whole word must be the number: "0,5" or "1.5x" is refused, not read as 0 or 1.5.
    char* end = NULL;
    const double v = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(v)) {
      curve_file_warning(name, "number " + std::to_string(values.size() + 1) + " is not a finite number");
      return false;
    }
    values.push_back(v);
  }
  if (values.size() % 2 != 0) {
    curve_file_warning(name, "the last pair has no y coordinate");
    return false;
  }
  if (values.size() < 4) {
    curve_file_warning(name, "fewer than 2 coordinate pairs");
    return false;
  }
  for (size_t i = 0; i < values.size(); i += 2) pairs->push_back({values[i], values[i + 1]});
  return true;
}

void set_node_xy(NODE* n, const XY& p) {
  Coords(n->posn)[0] = p.x;
  Coords(n->posn)[1] = p.y;
}

// The curve from `ns` to `ne` through pairs[1 .. size - 2]; the nodes move to the first and the
// last pair. A failed insertion ends the run in the name of `caller`.
CURVE* curve_through_pairs(COMPONENT neg_comp, COMPONENT pos_comp, NODE* ns, NODE* ne,
                           const std::vector<XY>& pairs, const char* caller) {
  set_node_xy(ns, pairs.front());
  set_node_xy(ne, pairs.back());
  CURVE* curve = make_curve_or_exit(neg_comp, pos_comp, ns, ne, caller);
  for (size_t i = 1; i + 1 < pairs.size(); ++i) {
    double coords[MAXD] = {pairs[i].x, pairs[i].y, 0.0};
    insert_point_in_bond_or_exit(Point(coords), curve->last, curve, caller);
  }
  return curve;
}

// The start node, the interior points and the end node, one pair each, from a file.
CURVE* make_curve_from_file(COMPONENT neg_comp, COMPONENT pos_comp, NODE* ns, NODE* ne,
                            const std::string& name) {
  OwnedFile file(std::fopen(name.c_str(), "r"));
  if (file.get() == NULL) {
    screen("ERROR in make_curve_from_file()\n");
    screen("Unable to open %s\n", name.c_str());
    clean_up(ERROR);
  }
  std::vector<XY> pairs;
  const bool ok = read_coordinate_pairs(file.get(), name, &pairs);
  file.close();
  return ok ? curve_through_pairs(neg_comp, pos_comp, ns, ne, pairs, "read_curve_from_file") : NULL;
}

// The same curve entered at the console: the interior count, the start node, the points, the end.
// Everything is read before the curve is made, so input that ends before the end node makes nothing.
CURVE* prompt_for_curve(COMPONENT neg_comp, COMPONENT pos_comp, NODE* ns, NODE* ne) {
  auto ended = []() -> CURVE* {
    screen("WARNING in read_curve_from_file(), standard input ended before the end node\n");
    return NULL;
  };
  int n = 0;
  XY p = {0.0, 0.0};
  screen("Enter Number of Interior Points on Curve: ");
  if (Scanf("%d\n", &n) < 0) return ended();
  screen("Enter the start node coordinates: ");
  if (Scanf("%f %f\n", &p.x, &p.y) < 0) return ended();
  std::vector<XY> pairs{p};
  screen("Enter %d Coordinate Points one per line:\n", n);
  for (int i = 0; i < n; ++i) {
    screen(": ");
    if (Scanf("%f %f\n", &p.x, &p.y) < 0) return ended();
    pairs.push_back(p);
  }
  screen("Enter the end node coordinates: ");
  if (Scanf("%f %f\n", &p.x, &p.y) < 0) return ended();
  pairs.push_back(p);
  return curve_through_pairs(neg_comp, pos_comp, ns, ne, pairs, "prompt_for_curve");
}

}  // namespace

CURVE* make_curve_or_exit(COMPONENT neg_comp, COMPONENT pos_comp, NODE* ns, NODE* ne, const char* caller) {
  CURVE* curve = make_curve(neg_comp, pos_comp, ns, ne);
  if (curve == NULL) {
    screen("ERROR in %s(), make_curve() failed\n", caller);
    clean_up(ERROR);
  }
  return curve;
}

void insert_point_in_bond_or_exit(POINT* p, BOND* b, CURVE* c, const char* caller) {
  if (insert_point_in_bond(p, b, c) != YES) {
    screen("ERROR in %s(), insert_point_in_bond() failed\n", caller);
    clean_up(ERROR);
  }
}

CURVE* read_curve_from_file(COMPONENT neg_comp, COMPONENT pos_comp, NODE* ns, NODE* ne,
                            const std::string& name) {
  if (name == "stdin") return prompt_for_curve(neg_comp, pos_comp, ns, ne);
  return make_curve_from_file(neg_comp, pos_comp, ns, ne, name);
}

CURVE* i_make_fourier_curve(int num_points, FOURIER_POLY* fpoly, COMPONENT neg_comp, COMPONENT pos_comp,
                            double x_start, double x_end) {
  auto graph_point = [fpoly](double x) {
    double coords[MAXD] = {x, 0.0, 0.0};
    coords[1] = fourier_poly(coords, fpoly);
    return Point(coords);
  };
  NODE* end_node = make_node(graph_point(x_end));
  NODE* start_node = make_node(graph_point(x_start));
  CURVE* curve = make_curve_or_exit(neg_comp, pos_comp, end_node, start_node, "i_make_fourier_curve");
  if (num_points >= 2) {
    const double dx = (x_end - x_start) / num_points;
    for (int k = 1; k < num_points; ++k)
      insert_point_in_bond_or_exit(graph_point(x_start + k * dx), curve->first, curve,
                                   "i_make_fourier_curve");
  }
  set_is_bdry(end_node);
  set_is_bdry(start_node);
  return curve;
}
