// Node types and curve wave types of the mixed-type sides of a two-dimensional front, read from a
// keyword file: for each mixed side its boundary nodes are listed in order along the side, then one
// type word is read per node and one wave-type word per curve between consecutive nodes.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fkeyword.h"
#include "front.h"

namespace {

const char* const FNAME = "SV_PromptSetMixedTypeBoundary2d";
// Ten times the double machine epsilon, taken as an absolute distance. A node counts as lying on
// the side when its coordinate matches the side's almost to the last bit, while curves are picked
// with the separate grid tolerance.
const double SIDE_EPS = 2.220446049250313e-15;

[[noreturn]] void mixed_failure(const char* what) {
  screen("In SV_PromptSetMixedTypeBoundary2d():\n");
  screen("%s\n", what);
  clean_up(ERROR);
}

// The word after `label`, echoed on its own line.
std::string read_word(FILE* file, const std::string& label) {
  // The read width of 255 leaves one byte of the buffer for the terminator. A successful %s read
  // yields at least one character, so the callers may switch on word[0].
  CursorAfterString(file, label.c_str());
  char word[256];
  if (fscanf(file, "%255s", word) != 1) keyword_value_failure(FNAME, label.c_str());
  printf("%s\n", word);
  return word;
}

int node_type_of_word(const std::string& word) {
  switch (word[0]) {
    case 'd':
    case 'D':
      return DIRICHLET_NODE;
    case 'f':
    case 'F':
      return FIXED_NODE;
    case 'n':
    case 'N':
      return NEUMANN_NODE;
    default:
      mixed_failure("Node type not implemented()");
  }
}

// The first letter decides, in either case, as for node types, but the accepted set differs: P is
// valid here and F is not.
int wave_type_of_word(const std::string& word) {
  switch (word[0]) {
    case 'd':
    case 'D':
      return DIRICHLET_BOUNDARY;
    case 'n':
    case 'N':
      return NEUMANN_BOUNDARY;
    case 'p':
    case 'P':
      return PASSIVE_BOUNDARY;
    default:
      mixed_failure("curve wave type not implemented()");
  }
}

// The file must give the node words of a side before its curve words, because the two loops below
// read in that order.
void set_mixed_side(FILE* file, Front* front, int dir, int side) {
  INTERFACE* intfc = front->interf;
  const RECT_GRID* gr = front->rect_grid;
  const double c = (side == 0) ? gr->L[dir] : gr->U[dir];
  const double tol = grid_tolerance(gr);
  const int other = 1 - dir;
  std::vector<NODE*> nodes;
  for (NODE** n = intfc->nodes; n && *n; ++n)
    if (is_bdry(*n) && std::fabs(Coords((*n)->posn)[dir] - c) <= SIDE_EPS) nodes.push_back(*n);
  std::vector<CURVE*> curves;
  // A curve belongs to the side when both of its end nodes do; its interior points are not looked
  // at.
  for (CURVE** cv = intfc->curves; cv && *cv; ++cv)
    if (is_bdry(*cv) && std::fabs(Coords((*cv)->start->posn)[dir] - c) <= tol &&
        std::fabs(Coords((*cv)->end->posn)[dir] - c) <= tol)
      curves.push_back(*cv);
  // Sorting by the coordinate along the side fixes the numbering used in the labels: node 1 has
  // the lowest coordinate. Nodes at equal coordinates keep their interface order.
  std::stable_sort(nodes.begin(), nodes.end(),
                   [other](NODE* a, NODE* b) { return Coords(a->posn)[other] < Coords(b->posn)[other]; });

  printf("Direction %d side %d is MIXED_TYPE_BOUNDARY\n", dir, side);
  printf("Total number of nodes %d\n", (int)nodes.size());
  printf("Nodes coordinates are:\n");
  for (NODE* n : nodes) printf("%f %f\n", Coords(n->posn)[0], Coords(n->posn)[1]);

  for (size_t k = 0; k < nodes.size(); ++k) {
    const std::string label = "Enter type of node " + std::to_string(k + 1) + ":";
    node_type(nodes[k]) = node_type_of_word(read_word(file, label));
  }
  // Written as k + 1 < size because the size is unsigned: with no nodes, size - 1 would wrap
  // round. Four nodes give three curves.
  for (size_t k = 0; k + 1 < nodes.size(); ++k) {
    NODE *a = nodes[k], *b = nodes[k + 1];
    auto joins = [a, b](CURVE* cv) {
      return (cv->start == a && cv->end == b) || (cv->start == b && cv->end == a);
    };
    auto found = std::find_if(curves.begin(), curves.end(), joins);
    if (found == curves.end()) {
      screen("curve not found!\n");
      clean_up(ERROR);
    }
    // The two node numbers are joined without a separator, so the curve between nodes 1 and 2 is
    // looked up under "between nodes 12:".
    const std::string label =
        "Enter wave type of the curve between nodes " + std::to_string(k + 1) + std::to_string(k + 2) + ":";
    wave_type((*found)->hs) = wave_type_of_word(read_word(file, label));
  }
}

}  // namespace

// Unsuitable fronts return before the file is opened. Sides are taken lower then upper in
// direction 0, then in direction 1, so a corner node shared by two mixed sides keeps the type read
// for the later one.
void SV_PromptSetMixedTypeBoundary2d(const char* in_name, Front* front) {
  if (front == NULL || front->interf == NULL || front->rect_grid == NULL || front->rect_grid->dim != 2)
    return;
  KeywordFile input(FNAME, in_name);
  for (int dir = 0; dir < 2; ++dir)
    for (int side = 0; side < 2; ++side)
      if (front->interf->rect_bdry_type[dir][side] == MIXED_TYPE_BOUNDARY)
        set_mixed_side(input.get(), front, dir, side);
}
