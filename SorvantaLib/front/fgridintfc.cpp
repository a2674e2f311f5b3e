// The grid-crossing interface: a copy of a front's interface on a chosen rectangular grid, with a
// point inserted wherever a curve crosses a grid line, the crossings listed per grid segment (sorted
// along it) and a component for every grid node. Also the storage of those tables, the expanded
// grid, untracked components and the display helpers.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "front.h"

namespace {

constexpr double kOffGrid = 1.0e-6;        // fraction of a cell a point keeps from a grid line
constexpr double kWalkLimit = 0.999999;    // largest fraction of a cell a walked piece may span
constexpr double kAdjustFraction = 0.004;  // how close adjust_grid_intfc_points lets points come
constexpr COMPONENT kNoComp = -1;          // marks a node not set (or inconsistent)

// Nodes run along x first, gmax[0] + 1 to a row. With gmax = {4, 3}, node (2, 1) has index 2 + 1 *
// 5 = 7.
int node_index2d(int i, int j, const int* gmax) {
  return i + j * (gmax[0] + 1);
}

// Moves x off the grid lines of one direction: 1e-6 of a cell inwards of its cell, downwards on the
// last line.
double off_grid_line(double x, double L, double h, int gmax) {
  // Works on the cell number and the fraction f of x within that cell. With L = 0 and h = 1, 2.0
  // becomes 2.000001 and 2.9999999 becomes about 2.9999989, while 2.5 is returned unchanged.
  double cell = std::floor((x - L) / h);
  double f = (x - (L + cell * h)) / h;
  // On the last line the cell above lies outside the grid, so the point is shifted down and stays
  // in the last cell.
  if (f < kOffGrid) return (cell == gmax) ? x - kOffGrid * h : x + kOffGrid * h;
  if (f > 1.0 - kOffGrid) return x - kOffGrid * h;
  return x;
}

// Changes the coordinates in place, and only the first two of them, so callers hand in
// two-dimensional points.
void point_off_grid_lines(double* crds, const RECT_GRID* gr) {
  for (int d = 0; d < 2; ++d) crds[d] = off_grid_line(crds[d], gr->L[d], gr->h[d], gr->gmax[d]);
}

// One crossing found by the walk: its segment (negative when outside the grid), direction and place.
struct Crossing {
  int segment;
  int direction;
  double crds[2];
};

// The segment walk of a bond through the cells of a two-dimensional grid; every crossing of a grid
// line is handed to `found` in the order the bond meets it.
class SegmentWalk {
 public:
  SegmentWalk(const RECT_GRID* gr, std::function<void(const Crossing&)> found)
      : gr_(gr), found_(std::move(found)) {
    // The limit stays just under a full cell in each direction, so a piece of that length passes
    // at most one line of each family.
    for (int d = 0; d < 2; ++d) limit_[d] = kWalkLimit * gr->h[d];
  }

  // Neither end may need to be inside the grid: crossings out there are still reported, with a
  // negative segment, and it is left to the callback to drop them.
  void walk(const double* p0, const double* p1) {
    walk_split(p0, p1, std::fabs(p1[0] - p0[0]), std::fabs(p1[1] - p0[1]));
  }

 private:
  const RECT_GRID* gr_;
  std::function<void(const Crossing&)> found_;
  double limit_[2];

  int cell(double x, int d) const { return (int)std::floor((x - gr_->L[d]) / gr_->h[d]); }
  double line(int k, int d) const { return gr_->L[d] + k * gr_->h[d]; }

  // Splits a bond spanning a cell or more: the piece ending a limit before the end is walked
  // (split again as needed) before the rest.
  void walk_split(const double* p0, const double* p1, double dx, double dy) {
    // The direction that exceeds its limit by the largest factor fixes s, the share of the bond
    // cut off at its end. For spans 2.5 and 0.5 with h = 1, s is about 0.4, leaving a rest of
    // about 1.5 that is split once more, so three pieces are walked.
    const double span[2] = {dx, dy};
    double s = 1.0;
    bool split = false;
    for (int d = 0; d < 2; ++d)
      if (span[d] > limit_[d]) {
        s = std::min(s, limit_[d] / span[d]);
        split = true;
      }
    if (!split) {
      walk_piece(p0, p1, 0);
      return;
    }
    double m[2] = {p1[0] - s * (p1[0] - p0[0]), p1[1] - s * (p1[1] - p0[1])};
    // The split point gets the same treatment as the bond ends, so a crossing falls inside a piece
    // and not on the point where two pieces meet.
    point_off_grid_lines(m, gr_);
    // The rest is walked first because it holds the start of the bond; swapping these two calls
    // would report crossings out of order. The spans are scaled, not measured again, so each level
    // shortens the governing span by one limit and the recursion ends.
    walk_split(p0, m, dx * (1.0 - s), dy * (1.0 - s));
    walk_piece(m, p1, 0);
  }

  // Where a piece meets line k of family d (d = 0: a line x = const), kept 1e-6 of a cell above the
  // lower line of its cell `other` in the other direction.
  Crossing on_line(const double* p0, const double* p1, int d, int k, int other, int segment,
                   int direction) const {
    // Here e is the direction along the line that is crossed. Callers use this only when the cell
    // changes in direction d, so the two ends differ in d and the division below is defined.
    const int e = 1 - d;
    Crossing c{segment, direction, {0.0, 0.0}};
    c.crds[d] = line(k, d);
    // Linear interpolation along the piece. From (0.8, 0.2) to (1.2, 0.6) with the line x = 1, v =
    // 0.2 + 0.2 * 0.4 / 0.4 = 0.4.
    double v = p0[e] + (c.crds[d] - p0[d]) * (p1[e] - p0[e]) / (p1[d] - p0[d]);
    const double low = line(other, e);
    if (v - low < kOffGrid * gr_->h[e]) v = low + kOffGrid * gr_->h[e];
    c.crds[e] = v;
    return c;
  }

  // Folds every negative index into -1, so callers need only test the sign to recognise a crossing
  // outside the grid.
  int segment_or_none(int i, int j, int dir) const {
    int s = seg_index2d(i, j, dir, gr_->gmax);
    return (s < 0) ? -1 : s;
  }

  // A piece within one cell of its end in each direction crosses at most one line of each family.
  void walk_piece(const double* p0, const double* p1, int depth) {
    // Only the cells of the two ends decide what was crossed; equal cells mean that no grid line
    // lies between them. Moving the points off the lines beforehand keeps this decision clear of
    // ties.
    int i0 = cell(p0[0], 0), j0 = cell(p0[1], 1), i1 = cell(p1[0], 0), j1 = cell(p1[1], 1);
    if (i0 == i1 && j0 == j1) return;
    if ((std::abs(i1 - i0) > 1 || std::abs(j1 - j0) > 1) && depth < 60) {
      // Rounding left a piece a hair over a cell: halve it.
      double m[2] = {0.5 * (p0[0] + p1[0]), 0.5 * (p0[1] + p1[1])};
      // The halves are walked in bond order, and the depth limit of 60 stops the recursion if
      // halving no longer brings the cells together.
      walk_piece(p0, m, depth + 1);
      walk_piece(m, p1, depth + 1);
      return;
    }
    if (j0 == j1) {
      int i = std::max(i0, i1);
      found_(on_line(p0, p1, 0, i, j0, segment_or_none(i, j0, NORTH),
                     (i0 < i1) ? LEFT_TO_RIGHT : RIGHT_TO_LEFT));
      return;
    }
    // The same reasoning with the roles swapped: the line crossed is the bottom of the higher
    // cell, and its segment runs east from node (i0, j).
    if (i0 == i1) {
      int j = std::max(j0, j1);
      found_(on_line(p0, p1, 1, j, i0, segment_or_none(i0, j, EAST),
                     (j0 < j1) ? BELOW_TO_ABOVE : ABOVE_TO_BELOW));
      return;
    }
    const double hx = gr_->h[0], hy = gr_->h[1];
    // Both cells change: the piece passes grid node (i, j).
    int i = std::max(i0, i1), j = std::max(j0, j1);
    // The piece meets both lines through the node; th and tv are the fractions of its length at
    // which it meets the horizontal and the vertical one. From (0.7, 0.6) to (1.2, 1.4) with h = 1
    // and node (1, 1), th = 0.5 and tv = 0.6, giving xh = 0.95 and yv = 1.08: the west segment
    // first, then the north one.
    double xl = line(i, 0), yl = line(j, 1);
    double th = (yl - p0[1]) / (p1[1] - p0[1]);
    double tv = (xl - p0[0]) / (p1[0] - p0[0]);
    double xh = p0[0] + th * (p1[0] - p0[0]);
    double yv = p0[1] + tv * (p1[1] - p0[1]);
    // A crossing too near the node is moved away on the side where it already lies, so that it
    // stays on the segment chosen for it below. Exact equality counts as east or north.
    if (std::fabs(xh - xl) < kOffGrid * hx) xh = (xh >= xl) ? xl + kOffGrid * hx : xl - kOffGrid * hx;
    if (std::fabs(yv - yl) < kOffGrid * hy) yv = (yv >= yl) ? yl + kOffGrid * hy : yl - kOffGrid * hy;
    Crossing horiz{(xh < xl) ? segment_or_none(i, j, WEST) : segment_or_none(i, j, EAST),
                   (j0 < j1) ? BELOW_TO_ABOVE : ABOVE_TO_BELOW,
                   {xh, yl}};
    Crossing vert{(yv < yl) ? segment_or_none(i, j, SOUTH) : segment_or_none(i, j, NORTH),
                  (i0 < i1) ? LEFT_TO_RIGHT : RIGHT_TO_LEFT,
                  {xl, yv}};
    // The smaller fraction is met first. The insertion of points splits the bond piece by piece
    // and depends on this order.
    if (th <= tv) {
      found_(horiz);
      found_(vert);
    } else {
      found_(vert);
      found_(horiz);
    }
  }
};

// The cell of a one-dimensional point: a point up to a cell outside the grid takes the end cell.
int cell1d(POINT* p, const RECT_GRID* gr, const char* caller) {
  // Used by both the counting and the insertion, so a point lands in the same cell each time. For
  // a grid from 0 to 10 with h = 1, -0.4 gives cell 0 and 10.7 gives cell 9, while 12 ends in the
  // error below.
  int ic[MAXD] = {0, 0, 0};
  double x = Coords(p)[0];
  const double L = gr->L[0], U = gr->U[0], h = gr->h[0];
  if (rect_in_which(Coords(p), ic, gr) && ic[0] >= 0 && ic[0] < gr->gmax[0]) return ic[0];
  if (x < L && x >= L - h && gr->gmax[0] > 0) return 0;
  if (x > U && x <= U + h && gr->gmax[0] > 0) return gr->gmax[0] - 1;
  // Covers a point within the closed limits for which the lookup gave no usable cell, such as one
  // on the upper end; the index is clamped to the valid range.
  if (x >= L && x <= U && gr->gmax[0] > 0) return std::min(std::max(ic[0], 0), gr->gmax[0] - 1);
  screen("ERROR in %s(), rect_in_which() failed\n", caller);
  clean_up(ERROR);
}

// In one dimension a segment is a cell and every point is one crossing, so the total equals the
// number of points. The counters must have been zeroed before.
int count_grid_intfc_crossings1d(INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  int n = 0;
  for (POINT** p = intfc->points; p && *p; ++p, ++n)
    ++T->seg_crx_count[cell1d(*p, &T->rect_grid, "count_grid_intfc_crossings1d")];
  return n;
}

// Besides counting, this moves the points of the interface off the grid lines. The insertion walks
// the same bonds without moving anything, so it has to run after this and on the same coordinates;
// otherwise the two could find different crossings.
int count_grid_intfc_crossings2d(INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  const RECT_GRID* gr = &T->rect_grid;
  // Every point once: the nodes, then the curves' interior points.
  for (NODE** n = intfc->nodes; n && *n; ++n) point_off_grid_lines(Coords((*n)->posn), gr);
  // The end of a curve's last bond is a node position and has been moved by the node loop, so the
  // loop stops one bond earlier.
  for (CURVE** c = intfc->curves; c && *c; ++c)
    for (BOND* b = (*c)->first; b != NULL && b->next != NULL; b = b->next)
      point_off_grid_lines(Coords(b->end), gr);
  int total = 0;
  SegmentWalk walk(gr, [&](const Crossing& crx) {
    // Must match the test in insert_grid_crossings2d: a crossing counted here but skipped there,
    // or the reverse, would upset the list sizes.
    if (crx.segment < 0) return;
    ++T->seg_crx_count[crx.segment];
    ++total;
  });
  for (CURVE** c = intfc->curves; c && *c; ++c)
    for (BOND* b = (*c)->first; b != NULL; b = b->next) walk.walk(Coords(b->start), Coords(b->end));
  return total;
}

// Inserts crossing `n`, at `key` along its segment, into the segment's ordered list; NO when the list
// is full.
bool insert_sorted(int* list, int capacity, int n, double key, const CRXING* store, int coord) {
  // Free slots hold -1 and follow the used ones, so the first -1 gives the number of entries. A
  // capacity of zero is reported as full.
  int used = 0;
  while (used < capacity && list[used] != -1) ++used;
  if (used == capacity) return false;
  // Entries with an equal key stay in front of the new one. With keys 0.2 and 0.5 listed, a new
  // 0.3 gets k = 1 and 0.5 moves to slot 2. The keys are read through the store, so the record of
  // each listed crossing must have its point before the next insertion.
  int k = 0;
  while (k < used && Coords(store[list[k]].pt)[coord] <= key) ++k;
  for (int m = used; m > k; --m) list[m] = list[m - 1];
  list[k] = n;
  return true;
}

// A crossing's number is its point's place in the list. A point that is refused leaves its number
// unused, because i advances anyway, and the result becomes 2 while the remaining points are still
// handled.
int insert_grid_intfc_crossings1d(INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  int status = YES, i = 0;
  for (POINT** p = intfc->points; p && *p; ++p, ++i) {
    int ic = cell1d(*p, &T->rect_grid, "insert_grid_intfc_crossings1d");
    if (T->seg_crx_count[ic] == 0 || i >= T->n_crx) {
      screen("WARNING in add_crx_to_list1d(), nx = 0\n");
      status = 2;
      continue;
    }
    // The new record need not be filled yet: the sort key is passed by value, and only records
    // listed earlier are read.
    if (!insert_sorted(T->seg_crx_lists[ic], T->seg_crx_count[ic], i, Coords(*p)[0], T->crx_store, 0)) {
      screen("WARNING in add_crx_to_list1d(), more crossings than counted in cell %d\n", ic);
      status = 2;
      continue;
    }
    CRXING* cr = T->crx_store + i;
    cr->crx_num = i;
    cr->pt = *p;
    cr->hs = Hyper_surf(*p);
    cr->direction = BELOW_TO_ABOVE;
  }
  return status;
}

// Walks the bonds a second time, now making a point for each crossing and splitting the bonds at
// those points. Returns YES, or 2 when the crossings do not fit the counts taken before.
int insert_grid_crossings2d(INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  const RECT_GRID* gr = &T->rect_grid;
  // The number of the last crossing stored, so -1 stands for none and the final total is crx_num +
  // 1.
  int crx_num = -1, status = YES;
  std::vector<POINT*> points;
  CURVE* curve = NULL;
  int first = YES;
  // The callback holds curve and first by reference, so it sees the values that the loop below
  // sets for each curve.
  SegmentWalk walk(gr, [&](const Crossing& crx) {
    if (crx.segment < 0) return;
    double crds[MAXD] = {crx.crds[0], crx.crds[1], 0.0};
    POINT* p = Point(crds);
    if (add_crx_to_list2d(intfc, &crx_num, crx.segment, crx.direction, p, curve, &first) != YES) {
      status = 2;
      return;
    }
    // Reached only by crossings that were recorded; one that is outside the grid or was refused is
    // not inserted in the bond either.
    points.push_back(p);
  });
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    curve = *c;
    first = YES;
    for (BOND* b = curve->first; b != NULL; b = b->next) {
      // All points of one bond are collected before the bond is changed, so the walk sees the
      // undivided bond.
      points.clear();
      double start[2] = {Coords(b->start)[0], Coords(b->start)[1]};
      double end[2] = {Coords(b->end)[0], Coords(b->end)[1]};
      walk.walk(start, end);
      for (POINT* p : points) {
        if (insert_point_in_bond(p, b, curve) != YES) {
          screen("ERROR in insert_grid_crossings2d(), insert_point_in_bond() failed\n");
          clean_up(ERROR);
        }
        // Moves on to the part after p, where the next point lies. A bond AB with crossings P and
        // Q becomes AP, PQ, QB, and b ends on QB, so the step of the outer loop reaches the next
        // original bond.
        b = b->next;
      }
    }
  }
  // The start of a curve marks the last crossing of the curve before it; nothing follows the final
  // curve, so its last crossing is marked here.
  if (crx_num >= 0) T->crx_store[crx_num].end = YES;
  if (crx_num + 1 != T->n_crx) {
    (void)printf("WARNING in insert_grid_crossings2d(), inconsistent cross count, crx_num %d, n_crx %d\n",
                 crx_num, T->n_crx);
    status = 2;
  }
  return status;
}

// The component a crossing gives the node on its `west` (or south) side, else the node beyond.
COMPONENT side_component(const CRXING* cr, bool node_before) {
  // The negative side is the left of the direction of travel. For an upward crossing the node to
  // the west gets the negative component; for a rightward one the node to the south gets the
  // positive component and the node to the north the negative one.
  bool positive_dir = cr->direction == BELOW_TO_ABOVE || cr->direction == LEFT_TO_RIGHT;
  bool vertical_line = cr->direction == LEFT_TO_RIGHT || cr->direction == RIGHT_TO_LEFT;
  // Negative lies west of an upward crossing and north of a rightward one.
  bool negative = vertical_line ? (positive_dir != node_before) : (positive_dir == node_before);
  return negative ? negative_component(cr->hs) : positive_component(cr->hs);
}

// Carries the state of one sweep over the nodes of a two-dimensional grid. A node takes its
// component from crossings on its own segments or from a finished neighbour to the south or west,
// so the order of visits matters, and `set` records which nodes may be read.
struct ComponentPass {
  INTERFACE* grid_intfc;
  INTERFACE* front_intfc;
  INTERFACE_TABLE* T;
  const int* gmax;
  std::vector<char> set;

  // The crossings listed on a segment: its counted entries up to the first unused one.
  int count(int i, int j, int dir) const {
    // A segment beyond the edge of the grid counts as having no crossings, which lets edge nodes
    // be treated like inner ones.
    int s = seg_index2d(i, j, dir, gmax);
    if (s < 0 || T->seg_crx_lists[s] == NULL) return 0;
    int n = 0;
    while (n < T->seg_crx_count[s] && T->seg_crx_lists[s][n] != -1) ++n;
    return n;
  }
  // Lists run in the direction of increasing coordinate, so the crossing nearest the node is the
  // first on its east and north segments and the last on its south and west ones. Call this only
  // when count is positive.
  const CRXING* crossing(int i, int j, int dir, bool last) const {
    int s = seg_index2d(i, j, dir, gmax);
    return T->crx_store + T->seg_crx_lists[s][last ? count(i, j, dir) - 1 : 0];
  }
  // The candidates from the four segments of node (i, j): S, E, N, W; kNoComp where a side gives none.
  void candidates(int i, int j, COMPONENT c[4]) const {
    c[0] = c[1] = c[2] = c[3] = kNoComp;
    // Without a crossing between them two neighbours share a component, so the southern one is
    // taken over if it is finished. The same holds for the west; east and north contribute only
    // through a crossing.
    if (count(i, j, SOUTH) > 0)
      c[0] = side_component(crossing(i, j, SOUTH, true), false);
    else if (j > 0 && set[node_index2d(i, j - 1, gmax)])
      c[0] = T->components[node_index2d(i, j - 1, gmax)];
    if (count(i, j, EAST) > 0) c[1] = side_component(crossing(i, j, EAST, false), true);
    if (count(i, j, NORTH) > 0) c[2] = side_component(crossing(i, j, NORTH, false), true);
    if (count(i, j, WEST) > 0)
      c[3] = side_component(crossing(i, j, WEST, true), false);
    else if (i > 0 && set[node_index2d(i - 1, j, gmax)])
      c[3] = T->components[node_index2d(i - 1, j, gmax)];
  }
  // Sets node (i, j) from its candidates; NO when they disagree.
  bool set_node(int i, int j) {
    // The exterior component never causes a disagreement and yields to any other value. Candidates
    // {ext, 2, -1, 2} give 2, {ext, -1, -1, -1} gives ext, and {2, 3, -1, -1} is a conflict.
    COMPONENT c[4];
    candidates(i, j, c);
    COMPONENT ext = T->ext_comp, value = kNoComp;
    bool seen_ext = false, agreed = true;
    for (COMPONENT v : c) {
      if (v == kNoComp) continue;
      if (v == ext) {
        seen_ext = true;
        continue;
      }
      if (value == kNoComp)
        value = v;
      else if (v != value)
        agreed = false;
    }
    int k = node_index2d(i, j, gmax);
    if (!agreed) {
      T->components[k] = kNoComp;
      inconsistent_cross2d(i, j, c[0], c[1], c[2], c[3], ext, grid_intfc, front_intfc);
      return false;
    }
    // With no candidate at all the node keeps -1 and still counts as visited; a neighbour that
    // reads it later treats that value as no candidate.
    T->components[k] = (value != kNoComp) ? value : (seen_ext ? ext : kNoComp);
    set[k] = 1;
    return true;
  }
  // A bottom or top row: the first node with crossings beside it sets those before it.
  bool edge_row(int j, int vertical_dir, double y) {
    // Starts a row that has no finished neighbours to rely on. For nx = 4 and a first crossing on
    // the segment east of node 2, node 2 takes the near side of it, nodes 0 and 1 copy node 2,
    // node 3 takes the far side and node 4 can follow node 3.
    int nx = gmax[0], first = -1;
    for (int i = 0; i <= nx && first < 0; ++i)
      if (count(i, j, EAST) > 0 || count(i, j, vertical_dir) > 0) first = i;
    // No crossing touches the row, so one component holds for all of it; it is looked up in the
    // front's interface at the middle of the row.
    if (first < 0) {
      const RECT_GRID* gr = &T->rect_grid;
      double crds[MAXD] = {0.5 * (gr->L[0] + gr->U[0]), y, 0.0};
      COMPONENT comp = component(crds, front_intfc);
      for (int i = 0; i <= nx; ++i) {
        T->components[node_index2d(i, j, gmax)] = comp;
        set[node_index2d(i, j, gmax)] = 1;
      }
      return true;
    }
    if (!set_node(first, j)) return false;
    // No crossing lies between these nodes and `first`, since their east segments were found
    // empty, so they share its component.
    for (int i = 0; i < first; ++i) {
      T->components[node_index2d(i, j, gmax)] = T->components[node_index2d(first, j, gmax)];
      set[node_index2d(i, j, gmax)] = 1;
    }
    // Runs from left to right so that each node finds its western neighbour finished.
    for (int i = first + 1; i <= nx; ++i)
      if (!set_node(i, j)) return false;
    return true;
  }
};

// Relies on the points being ordered by increasing x. Each node takes the negative side of the
// first point beyond it, and nodes past the last point take that point's positive side.
int set_grid_intfc_components1d(INTERFACE* grid_intfc, INTERFACE* front_intfc) {
  INTERFACE_TABLE* T = table_of_intfc(grid_intfc);
  const RECT_GRID* gr = &T->rect_grid;
  if (front_intfc->points == NULL || front_intfc->points[0] == NULL) {
    set_untracked_components(grid_intfc, front_intfc);
  } else {
    int nx = gr->gmax[0], k = 0;
    POINT* last = NULL;
    for (POINT** p = front_intfc->points; p && *p; ++p) {
      last = *p;
      // The node counter carries on from point to point. With nodes at 0 to 4 and points at 1.5
      // and 3.2, nodes 0 and 1 fall to the first point, 2 and 3 to the second, and 4 is left for
      // the loop below. A node exactly at a point belongs to its positive side.
      for (; k <= nx && gr->L[0] + k * gr->h[0] < Coords(*p)[0]; ++k)
        T->components[k] = negative_component(Hyper_surf(*p));
    }
    for (; k <= nx; ++k) T->components[k] = positive_component(Hyper_surf(last));
  }
  debug_print("set_components", "Leaving set_components(), status = GOOD_STEP\n");
  return YES;
}

// Needs the crossings of the grid interface to be inserted already. Returns YES, or
// MODIFY_TIME_STEP at the first node whose sides disagree; nodes not yet reached then keep -1.
int set_grid_intfc_components2d(INTERFACE* grid_intfc, INTERFACE* front_intfc) {
  debug_print("set_components", "Entered set_components2d()\n");
  if (debugging("set_comp_intfc")) {
    (void)printf("\tinput interface into set_components2d()\n");
    print_interface(front_intfc);
    (void)printf("\tgrid interface into set_components2d()\n");
    print_interface(grid_intfc);
  }
  if (front_intfc->curves == NULL || front_intfc->curves[0] == NULL) {
    set_untracked_components(grid_intfc, front_intfc);
    return YES;
  }
  INTERFACE_TABLE* T = table_of_intfc(grid_intfc);
  const int* gmax = T->rect_grid.gmax;
  const int nx = gmax[0], ny = gmax[1];
  ComponentPass pass{grid_intfc, front_intfc, T, gmax, std::vector<char>((size_t)(nx + 1) * (ny + 1), 0)};
  for (int k = 0; k < (nx + 1) * (ny + 1); ++k) T->components[k] = kNoComp;
  // The bottom and top rows come first because they can start from nothing. The side columns then
  // build on the bottom row, and the inner nodes go row by row from the left, so their southern
  // and western neighbours are finished.
  bool ok = pass.edge_row(0, NORTH, T->rect_grid.L[1]);
  if (ok && ny > 0) ok = pass.edge_row(ny, SOUTH, T->rect_grid.U[1]);
  if (ok && ny >= 2) {
    for (int j = 1; ok && j < ny; ++j) ok = pass.set_node(0, j);
    if (nx > 0)
      for (int j = 1; ok && j < ny; ++j) ok = pass.set_node(nx, j);
    if (nx >= 2)
      for (int j = 1; ok && j < ny; ++j)
        for (int i = 1; ok && i < nx; ++i) ok = pass.set_node(i, j);
  }
  if (!ok) return MODIFY_TIME_STEP;
  debug_print("set_components", "Leaving set_components2d(), status = GOOD_STEP\n");
  return YES;
}

void print_segment_crossings(char letter, int i, int j, int dir, INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  int s = seg_index2d(i, j, dir, T->rect_grid.gmax);
  int n = (s < 0) ? 0 : T->seg_crx_count[s];
  (void)printf("%c crx list: %d crossings\n", letter, n);
  // The counted size may exceed what was actually listed, so the loop also stops at the first free
  // slot.
  for (int k = 0; k < n && T->seg_crx_lists[s][k] != -1; ++k)
    print_crxings(T->crx_store + T->seg_crx_lists[s][k], NO);
}

// The crossing mark of a segment: one crossing, several or none.
char crossing_mark(int n) {
  return (n == 1) ? '|' : (n > 1) ? '*' : ' ';
}

// Gives 0 for a segment outside the grid and for a table without counters, so the displays work
// without crossing storage.
int count_on(INTERFACE_TABLE* T, int s) {
  return (s < 0 || T->seg_crx_count == NULL) ? 0 : T->seg_crx_count[s];
}

}  // namespace

// In two dimensions the sum is the horizontal segments plus the vertical ones: gmax = {4, 3} gives
// 4 * 4 + 3 * 5 = 31 segments and 20 nodes. The third dimension repeats that for every layer and
// adds the segments between layers, so {4, 3, 2} gives 31 * 3 + 2 * 20 = 133 segments and 60
// nodes.
void grid_sizes(const RECT_GRID* gr, int* n_segs, int* n_nodes) {
  const int* g = gr->gmax;
  switch (gr->dim) {
    case 1:
      *n_segs = g[0];
      *n_nodes = g[0] + 1;
      break;
    case 2:
      *n_segs = g[0] * (g[1] + 1) + g[1] * (g[0] + 1);
      *n_nodes = (g[0] + 1) * (g[1] + 1);
      break;
    case 3:
      *n_segs = (g[0] * (g[1] + 1) + g[1] * (g[0] + 1)) * (g[2] + 1) + g[2] * (g[0] + 1) * (g[1] + 1);
      *n_nodes = (g[0] + 1) * (g[1] + 1) * (g[2] + 1);
      break;
    default:
      *n_segs = 0;
      *n_nodes = 1;
  }
}

void set_expanded_grid(RECT_GRID* grid, RECT_GRID* expanded) {
  int gmax[MAXD] = {0, 0, 0};
  const int dim = grid->dim;
  // The buffer cells on both sides become ordinary cells: buffers of 4 and 4 around 20 cells give
  // 28.
  for (int i = 0; i < dim; ++i) gmax[i] = grid->lbuf[i] + grid->gmax[i] + grid->ubuf[i];
  const REMAP_INFO remap = grid->Remap;
  const RECT_GRID g = *grid;  // expanded may be grid itself
  set_rect_grid(g.VL, g.VU, g.GL, g.GU, NULL, NULL, gmax, dim, &remap, expanded);
}

// Requires the final grid in the table, since all sizes follow from it. The counters are allocated
// and zeroed first, the crossings are then counted into them, and only then can the lists be laid
// out. In two dimensions the counting also shifts the interface's points.
void set_crx_storage_for_reconstruction(INTERFACE* intfc, int vol_frac_request) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  RECT_GRID* gr = &T->rect_grid;
  int n_segs = 0, n_nodes = 1;
  grid_sizes(gr, &n_segs, &n_nodes);
  if ((gr->dim == 1 || gr->dim == 2) && gr->glstore == NULL) set_grid_lines(gr);
  T->n_grid_segs = n_segs;
  // At least one entry is requested, so a grid without segments still gets an array.
  uni_array(&T->seg_crx_count, std::max(n_segs, 1), sizeof(int));
  for (int i = 0; i < n_segs; ++i) T->seg_crx_count[i] = 0;
  T->n_crx = count_grid_intfc_crossings(intfc);
  init_seg_crx_lists(intfc, T->n_crx, n_segs);
  uni_array(&T->components, n_nodes, sizeof(COMPONENT));
  // Cleared even when no volume fractions are wanted, because free_crx_storage decides by these
  // pointers what to release.
  T->area = T->vol_frac = NULL;
  if (vol_frac_request && gr->dim == 3) {
    const int* g = gr->gmax;
    tri_array(&T->area, g[0], g[1], g[2], sizeof(double));
    tri_array(&T->vol_frac, g[0], g[1], g[2], sizeof(double));
  }
}

void free_crx_storage(INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  free_these(5, T->seg_crx_count, T->seg_crx_lists, T->seg_crx_lists_store, T->crx_store, T->components);
  // The cleared pointers keep later readers, such as the test in count_on, from using released
  // storage.
  T->seg_crx_count = NULL;
  T->seg_crx_lists = NULL;
  T->seg_crx_lists_store = NULL;
  T->crx_store = NULL;
  T->components = NULL;
  if (T->area != NULL) f_ree((POINTER)T->area, "T->area");
  if (T->vol_frac != NULL) f_ree((POINTER)T->vol_frac, "T->vol_frac");
  T->area = T->vol_frac = NULL;
}

int count_grid_intfc_crossings(INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  int n = 0;
  switch (T->rect_grid.dim) {
    case 1:
      n = count_grid_intfc_crossings1d(intfc);
      break;
    case 2:
      n = count_grid_intfc_crossings2d(intfc);
      break;
    case 3:
      n = count_grid_intfc_crossings3d(intfc);
      break;
    default:
      break;
  }
  // The insertion uses this total as the bound on crossing numbers.
  T->n_crx = n;
  return n;
}

// Run it after the storage is set up. In one and two dimensions a result of 2 means that crossings
// and counts did not match.
int insert_grid_intfc_crossings(INTERFACE* intfc) {
  switch (computational_grid(intfc)->dim) {
    case 1:
      return insert_grid_intfc_crossings1d(intfc);
    case 2:
      return insert_grid_crossings2d(intfc);
    case 3:
      return insert_grid_intfc_crossings3d(intfc);
    default:
      return YES;
  }
}

// Records a crossing under the next number and files it on its segment. Any refusal returns 2
// before crx_num, first or a record is changed, so the next crossing reuses the number. A negative
// segment is accepted and ignored.
int add_crx_to_list2d(INTERFACE* intfc, int* crx_num, int segment, int direction, POINT* p, CURVE* c,
                      int* first) {
  if (segment < 0) return YES;
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  if (T->seg_crx_count[segment] == 0) {
    (void)printf("WARNING in add_crx_to_list2d(), nx = 0  msk = %d", segment);
    return 2;
  }
  if (*crx_num + 1 >= T->n_crx) {
    (void)printf("WARNING in add_crx_to_list2d(), more crossings than counted, n_crx %d\n", T->n_crx);
    return 2;
  }
  // A curve going up or down crosses a horizontal segment, which is ordered by x; one going
  // sideways crosses a vertical segment, ordered by y.
  int coord = (direction == BELOW_TO_ABOVE || direction == ABOVE_TO_BELOW) ? 0 : 1;
  int n = *crx_num + 1;
  if (!insert_sorted(T->seg_crx_lists[segment], T->seg_crx_count[segment], n, Coords(p)[coord], T->crx_store,
                     coord)) {
    (void)printf("WARNING in add_crx_to_list2d(), more crossings than counted on segment %d\n", segment);
    return 2;
  }
  CRXING* cr = T->crx_store + n;
  cr->crx_num = n;
  cr->pt = p;
  cr->direction = direction;
  cr->hs = Hyper_surf(c);
  *crx_num = n;
  cr->end = NO;
  // Marks both ends of each curve's run of crossings: the first of a new curve and, with it, the
  // last of the curve before. Curves with 3 and 2 crossings get marks on 0, 2 and 3 here, and the
  // caller adds the one on 4.
  if (*first == YES) {
    cr->end = YES;
    if (n > 0) T->crx_store[n - 1].end = YES;
    *first = NO;
  }
  return YES;
}

int set_grid_intfc_components(INTERFACE* grid_intfc, INTERFACE* front_intfc) {
  INTERFACE_TABLE* T = table_of_intfc(grid_intfc);
  switch (T->rect_grid.dim) {
    case 1:
      return set_grid_intfc_components1d(grid_intfc, front_intfc);
    case 2:
      return set_grid_intfc_components2d(grid_intfc, front_intfc);
    case 3: {
      int n_segs = 0, n_nodes = 1;
      grid_sizes(&T->rect_grid, &n_segs, &n_nodes);
      // Every node starts as unset, and the tracking then covers the whole grid from 0 to gmax. A
      // failure here stops the run, whereas two dimensions report it by a status.
      for (int k = 0; k < n_nodes; ++k) T->components[k] = kNoComp;
      int smin[MAXD] = {0, 0, 0}, smax[MAXD], gmax[MAXD];
      for (int i = 0; i < 3; ++i) smax[i] = gmax[i] = T->rect_grid.gmax[i];
      if (!track_comp_through_crxings3d(smin, smax, gmax, grid_intfc, YES)) {
        screen("ERROR in set_grid_intfc_components3d(), track_comp_through_crxings3d() failed!\n");
        print_interface(front_intfc);
        clean_up(ERROR);
      }
      return YES;
    }
    default:
      return YES;
  }
}

// Used when the front has no points or curves: one component, looked up at the centre of the
// front's computational grid, fills all nodes, and the outer faces are then set to the exterior
// where the boundary type calls for it.
void set_untracked_components(INTERFACE* grid_intfc, INTERFACE* front_intfc) {
  INTERFACE_TABLE* T = table_of_intfc(grid_intfc);
  const RECT_GRID* cg = computational_grid(front_intfc);
  const RECT_GRID* gr = &T->rect_grid;
  const int dim = gr->dim;
  double centre[MAXD] = {0, 0, 0};
  for (int i = 0; i < dim; ++i) centre[i] = 0.5 * (cg->L[i] + cg->U[i]);
  COMPONENT comp = component(centre, front_intfc);
  int n_segs = 0, n_nodes = 1;
  grid_sizes(gr, &n_segs, &n_nodes);
  for (int k = 0; k < n_nodes; ++k) T->components[k] = comp;
  if (dim < 1 || dim > 3) return;
  int n[MAXD] = {1, 1, 1};
  for (int i = 0; i < dim; ++i) n[i] = gr->gmax[i] + 1;
  for (int dir = 0; dir < dim; ++dir)
    for (int side = 0; side < 2; ++side) {
      int type = front_intfc->rect_bdry_type[dir][side];
      // At these boundary types the face keeps the interior component.
      if (type == SUBDOMAIN_BOUNDARY || type == REFLECTION_BOUNDARY || type == OPEN_BOUNDARY) continue;
      int face = side ? n[dir] - 1 : 0;
      for (int k = 0; k < n_nodes; ++k) {
        // Undoes the node numbering. Unused directions have n = 1 and give index 0, so one formula
        // serves one to three dimensions: with n = {5, 4, 1}, k = 7 is node (2, 1, 0).
        int ic[MAXD] = {k % n[0], (k / n[0]) % n[1], k / (n[0] * n[1])};
        if (ic[dir] == face) T->components[k] = T->ext_comp;
      }
    }
}

// Only reports; the -1 at the node and the failure status are set by the caller. The four
// components are the candidates from each side, with -1 for a side that gave none.
void inconsistent_cross2d(int ix, int iy, COMPONENT cS, COMPONENT cE, COMPONENT cN, COMPONENT cW,
                          COMPONENT ext_comp, INTERFACE* grid_intfc, INTERFACE* front_intfc) {
  const RECT_GRID* gr = &topological_grid(grid_intfc);
  double posn[MAXD] = {gr->L[0] + ix * gr->h[0], gr->L[1] + iy * gr->h[1], 0.0};
  (void)printf("WARNING in inconsistent_cross2d(), inconsistent crossings, reducing time step\n");
  (void)printf("node: (%d %d), posn (%g, %g)\n", ix, iy, posn[0], posn[1]);
  (void)printf("xmax %d ymax %d\n", gr->gmax[0], gr->gmax[1]);
  (void)printf("cS %d cE %d cN %d cW %d\n", cS, cE, cN, cW);
  (void)printf("ext_comp %d\n", ext_comp);
  print_segment_crossings('S', ix, iy, SOUTH, grid_intfc);
  print_segment_crossings('E', ix, iy, EAST, grid_intfc);
  print_segment_crossings('N', ix, iy, NORTH, grid_intfc);
  print_segment_crossings('W', ix, iy, WEST, grid_intfc);
  if (debugging("xg_inconsist")) {
    // Numbers the plot files of this process, so successive reports do not share a name.
    static int count = 0;
    char name[64];
    (void)snprintf(name, sizeof(name), "inconsist-%d-%d", pp_mynode(), count++);
    double range = 5.0 * std::max(gr->h[0], gr->h[1]);
    xgraph_2d_intfc_within_range(name, front_intfc, posn, YES, range);
    (void)printf("Inconsistent grid: %f %f\n", posn[0], posn[1]);
    (void)printf("%f %f\n%f %f\n\n", posn[0] - gr->h[0], posn[1], posn[0] + gr->h[0], posn[1]);
    (void)printf("%f %f\n%f %f\n", posn[0], posn[1] - gr->h[1], posn[0], posn[1] + gr->h[1]);
  }
  if (debugging("set_components")) {
    (void)printf("Input_interface\n");
    print_interface(front_intfc);
    xgraph_2d_intfc("Input interface", front_intfc);
    (void)printf("Grid_interface\n");
    print_interface(grid_intfc);
    xgraph_2d_intfc("Grid interface", grid_intfc);
  }
  debug_print("set_components", "Left set_components(), status = MODIFY_TIME_STEP\n");
}

// Builds everything on a copy: choose the grid, build the topology lists, count and insert
// crossings, set the node components and, on request in three dimensions, the volume fractions.
// The caller releases the result with free_grid_intfc. NULL is returned for a failed copy, an
// unknown grid type or a failed reconstruction.
INTERFACE* make_grid_intfc(INTERFACE* intfc, int grid_type, COMPONENT* vol_frac_request) {
  start_clock("make_grid_intfc");
  const bool trace = debugging("make_grid_intfc");
  if (trace) (void)printf("Entering make_grid_intfc()\n");
  // Remembered so that the error exits after the copy can make it current again.
  INTERFACE* current = current_interface_if_any();
  // The state size has to be set from the source before the copy is made.
  set_size_of_intfc_state(size_of_state(intfc));
  set_copy_intfc_states(YES);
  interpolate_intfc_states(intfc) = YES;
  INTERFACE* copy = pp_copy_interface(intfc);
  if (copy == NULL) {
    stop_clock("make_grid_intfc");
    return NULL;
  }
  INTERFACE_TABLE* T = table_of_intfc(copy);
  T->fixed_grid = YES;
  RECT_GRID* comp_grid = computational_grid(copy);
  RECT_GRID dual;
  // Type 1 is the computational grid itself, type 2 its dual, and type 3 the dual with its buffer
  // cells included. This must be settled before the storage step, which sizes and fills its tables
  // from the grid.
  switch (grid_type) {
    case 1:
      set_topological_grid(copy, comp_grid);
      break;
    case 2:
      set_dual_grid(&dual, comp_grid);
      set_topological_grid(copy, &dual);
      break;
    case 3:
      set_dual_grid(&dual, comp_grid);
      set_expanded_grid(&dual, &T->rect_grid);
      break;
    default:
      screen("In make_grid_intfc(), unknown grid type\n");
      (void)delete_interface(copy);
      if (current != NULL) set_current_interface(current);
      stop_clock("make_grid_intfc");
      return NULL;
  }
  if (trace) {
    (void)printf("Grid to be based:\n");
    print_RECT_GRID_structure(&T->rect_grid);
  }
  make_interface_topology_lists(copy);
  set_crx_storage_for_reconstruction(copy, vol_frac_request != NULL ? YES : NO);

  start_clock("insert_grid_intfc_crossings");
  interpolate_intfc_states(copy) = YES;
  (void)insert_grid_intfc_crossings(copy);
  stop_clock("insert_grid_intfc_crossings");

  // The crossings come from the copy, but components at a position are looked up in the original
  // interface.
  start_clock("set_grid_intfc_components");
  (void)set_grid_intfc_components(copy, intfc);
  stop_clock("set_grid_intfc_components");

  if (vol_frac_request != NULL && comp_grid->dim == 3) {
    if (trace) (void)printf("Doing volume fraction calculation\n");
    // The subdomain boundary curves are taken out for the reconstruction only and put back after
    // it succeeds; on failure the whole copy is discarded instead.
    strip_subdomain_bdry_curves(copy);
    int smin[MAXD] = {0, 0, 0}, smax[MAXD];
    for (int i = 0; i < 3; ++i) smax[i] = T->rect_grid.gmax[i];
    start_clock("reconstruct_intfc3d_in_box");
    int ok = reconstruct_intfc3d_in_box(copy, smin, smax, YES, vol_frac_request);
    stop_clock("reconstruct_intfc3d_in_box");
    if (!ok) {
      (void)free_grid_intfc(copy);
      if (current != NULL) set_current_interface(current);
      stop_clock("make_grid_intfc");
      return NULL;
    }
    install_subdomain_bdry_curves(copy);
  }
  reset_intfc_num_points(copy);
  if (trace) (void)printf("Leaving make_grid_intfc()\n");
  stop_clock("make_grid_intfc");
  return copy;
}

// The tables and grid lines are reached through the interface, so they are released before it is
// deleted. NULL is accepted and gives NO.
int free_grid_intfc(INTERFACE* intfc) {
  if (intfc == NULL) return NO;
  free_crx_storage(intfc);
  RECT_GRID* gr = &topological_grid(intfc);
  if (gr->dim == 1 || gr->dim == 2) free_grid_lines(gr);
  return delete_interface(intfc);
}

// Moves physical front points that lie almost on a grid node. A point near a line in one direction
// only is left alone, since `close` needs every offset to be within 0.004 of a cell.
void adjust_grid_intfc_points(INTERFACE* intfc) {
  const RECT_GRID* gr = &topological_grid(intfc);
  const int dim = gr->dim;
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  (void)next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) {
    if (wave_type(hs) < FIRST_PHYSICS_WAVE_TYPE) continue;
    int ic[MAXD];
    if (!rect_in_which(Coords(p), ic, gr)) continue;
    double off[MAXD] = {0, 0, 0}, line[MAXD] = {0, 0, 0};
    bool close = true;
    int widest = 0;
    for (int i = 0; i < dim; ++i) {
      double lo = gr->L[i] + ic[i] * gr->h[i], hi = lo + gr->h[i];
      double x = Coords(p)[i];
      // Takes the nearer of the cell's two lines, with the lower one on a tie, and the signed
      // offset from it.
      line[i] = (x - lo <= hi - x) ? lo : hi;
      off[i] = x - line[i];
      if (std::fabs(off[i]) > kAdjustFraction * gr->h[i]) close = false;
      if (std::fabs(off[i]) > std::fabs(off[widest])) widest = i;
    }
    if (!close) continue;
    // The point moves only along the direction of its largest offset and stays on the side where
    // it was; a zero offset goes to the upper side. With h = 1 and node (2, 3), the point (2.001,
    // 2.998) becomes (2.001, 2.996).
    double sign = (off[widest] < 0.0) ? -1.0 : 1.0;
    Coords(p)[widest] = line[widest] + sign * kAdjustFraction * gr->h[widest];
    set_intfc_modified(intfc);
  }
}

// The range from smin to smax has to lie within the grid, because components are read by index
// without a check. Rows are printed from the top down so that the picture stands upright.
void show_grid_components(const int* smin, const int* smax, int slice_dir, INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  const RECT_GRID* gr = &T->rect_grid;
  const int* g = gr->gmax;
  if (gr->dim == 2) {
    for (int j = smax[1]; j >= smin[1]; --j) {
      for (int i = smin[0]; i <= smax[0]; ++i) {
        (void)printf("%1d", T->components[node_index2d(i, j, g)]);
        if (i == smax[0])
          (void)printf(" ");
        else
          (void)printf("%c", crossing_mark(count_on(T, seg_index2d(i, j, EAST, g))));
      }
      (void)printf("\n");
      // Between two rows goes a line of marks for the vertical segments below the upper one: blank
      // for no crossing, '-' for one and '*' for several.
      if (j > smin[1]) {
        for (int i = smin[0]; i <= smax[0]; ++i) {
          int n = count_on(T, seg_index2d(i, j, SOUTH, g));
          (void)printf("%s", (n == 0) ? "  " : (n == 1) ? "- " : "* ");
        }
        (void)printf("\n");
      }
    }
    return;
  }
  if (gr->dim != 3) return;
  (void)printf("#show_grid_components3d\n");
  print_general_vector("L", gr->L, 3, "\n");
  print_general_vector("h", gr->h, 3, "\n");
  print_int_vector("smin", smin, 3, "\n");
  print_int_vector("smax", smax, 3, "\n");
  // The slice direction is held fixed per block; the other two span rows and columns.
  int s = (slice_dir == 0) ? 0 : (slice_dir == 1) ? 1 : 2;
  int r = (s == 2) ? 1 : 2, cdir = (s == 0) ? 1 : 0;
  const char* label = (s == 0) ? "ix" : (s == 1) ? "iy" : "iz";
  const int nxg = g[0] + 1, nyg = g[1] + 1;
  auto node = [&](const int* ic) { return ic[0] + nxg * (ic[1] + nyg * ic[2]); };
  // Indexed by coordinate direction, it gives the segment leading to the next column. Crossings
  // between rows are not marked in three dimensions.
  const int up_dir[3] = {EAST, NORTH, UPPER};
  for (int k = smin[s]; k <= smax[s]; ++k) {
    (void)printf("\n\t\t%s = %d\n\n", label, k);
    for (int rr = smax[r]; rr >= smin[r]; --rr) {
      for (int cc = smin[cdir]; cc <= smax[cdir]; ++cc) {
        int ic[3];
        ic[s] = k;
        ic[r] = rr;
        ic[cdir] = cc;
        (void)printf("%2d", T->components[node(ic)]);
        if (cc < smax[cdir]) {
          int n = count_on(T, seg_index3d(ic[0], ic[1], ic[2], up_dir[cdir], g));
          (void)printf("%s", (n == 0) ? "   " : (n == 1) ? " - " : " * ");
        }
      }
      (void)printf("\n");
    }
  }
}

void show_line_components3d(const int* smin, const int* smax, INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  const int* g = T->rect_grid.gmax;
  // The column of nodes is fixed and differs on process 9; a grid too small to hold it prints
  // nothing. Of smin and smax only the z entries are used.
  const int ix = 12, iy = (pp_mynode() == 9) ? 7 : 27;
  if (ix > g[0] || iy > g[1]) return;
  (void)printf("( %5d  ", smin[2]);
  for (int iz = smin[2]; iz <= smax[2] && iz <= g[2]; ++iz) {
    (void)printf("%2d", T->components[ix + (g[0] + 1) * (iy + (g[1] + 1) * iz)]);
    // The last node printed has no segment after it in the range, so its mark stays blank.
    int n = (iz < smax[2] && iz < g[2]) ? count_on(T, seg_index3d(ix, iy, iz, UPPER, g)) : 0;
    (void)printf("%c", crossing_mark(n));
  }
  (void)printf("\n");
}

void show_the_grid_comp(const char* name, INTERFACE* intfc) {
  // A fixed window of five nodes in each direction, with another z range on process 9, is shown in
  // slices along all three directions.
  int smin[3] = {3, 6, 1}, smax[3] = {7, 10, 5};
  if (pp_mynode() == 9) {
    smin[2] = 41;
    smax[2] = 45;
  }
  (void)printf("#show_the_grid_comp %s\n", name);
  for (int dir = 0; dir < 3; ++dir) show_grid_components(smin, smax, dir, intfc);
}
