// Grid-based untangling of two-dimensional fronts: a box of dual-grid cells around each cross, boxes
// that touch merged, and in every box with more than two crosses the crossings of the box's grid lines
// counted, inserted into the curves and given components, so that the front inside the box can be
// rebuilt from them (fboxrebuild.cpp).
#include "fgbuntangle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Count that goes into the names of the debug files. It is handed out by reference, so code
// outside this unit can advance it, and once it reaches 20 open_box_file() writes nothing more.
int untangle_count = 0;

const char* const kKey = "lgb2d";

}  // namespace

// Hook that box_untangle() calls after the components of a box have passed their check and before
// the front is rebuilt. NULL means no call; a box whose components fail never reaches it.
void (*box_components_observer)(const BOX* box, BOX_INFO* info) = NULL;

int& box_untangle_count() {
  return untangle_count;
}

void reset_grid_untangle_for_tests() {
  untangle_count = 0;
  box_components_observer = NULL;
}

int point_in_box(const POINT* p, const BOX* box) {
  const double* x = Coords(const_cast<POINT*>(p));
  for (int d = 0; d < 2; ++d)
    if (x[d] < box_line(box, d, 0) || x[d] > box_line(box, d, box->bmax[d] - box->bmin[d])) return NO;
  return YES;
}

// Compares one coordinate at a time with exact equality and does not ask whether the point lies
// within the extent of the side. It therefore suits points already known to be on the box's grid
// segments. Equality works for crossings because their fixed coordinate is copied from box_line()
// and not computed.
int point_on_box_boundary(const POINT* p, const BOX* box) {
  const double* x = Coords(const_cast<POINT*>(p));
  for (int d = 0; d < 2; ++d)
    if (x[d] == box_line(box, d, 0) || x[d] == box_line(box, d, box->bmax[d] - box->bmin[d])) return YES;
  return NO;
}

// YES for a bond that has an end outside the box and does not pass through the interior of a side.
// With a box from 0 to 1 in both directions, (1, 0.5) to (1.4, 0.5) gives YES, since it starts on
// the side, while (0.5, 0.5) to (1.4, 0.5) gives NO, since it cuts x = 1 at y = 0.5.
int out_box_bond(BOND* b, BOX* box) {
  double lo[2], hi[2];
  for (int d = 0; d < 2; ++d) {
    lo[d] = box_line(box, d, 0);
    hi[d] = box_line(box, d, box->bmax[d] - box->bmin[d]);
  }
  const double* p = Coords(b->start);
  const double* q = Coords(b->end);
  // A crossing of a side strictly inside that side makes the bond enter the box; an end on the side
  // does not.
  for (int d = 0; d < 2; ++d) {
    int e = 1 - d;
    for (double line : {lo[d], hi[d]}) {
      // A product of zero means an end lies on the line, a positive one that both ends are on the
      // same side. Past this test the ends differ strictly in sign, so the division below cannot
      // be by zero.
      if ((p[d] - line) * (q[d] - line) >= 0.0) continue;
      double t = (line - p[d]) / (q[d] - p[d]);
      double x = p[e] + t * (q[e] - p[e]);
      if (x > lo[e] && x < hi[e]) return NO;
    }
  }
  auto outside = [&](const double* x) {
    return x[0] < lo[0] || x[0] > hi[0] || x[1] < lo[1] || x[1] > hi[1];
  };
  return (outside(p) || outside(q)) ? YES : NO;
}

int f_elastic_untangle(Front*, CROSS**) {
  screen("Entering f_elastic_untangle()\n");
  screen("TODO: code needed!\n");
  clean_up(ERROR);
}

namespace {

// ---------------------------------------------------------------------------------------------
// Debug output

void write_box_lines(FILE* file, const BOX* box) {
  int nx = box->bmax[0] - box->bmin[0], ny = box->bmax[1] - box->bmin[1];
  double xlo = box_line(box, 0, 0), xhi = box_line(box, 0, nx);
  double ylo = box_line(box, 1, 0), yhi = box_line(box, 1, ny);
  for (int i = 0; i <= nx; ++i)
    std::fprintf(file, "%f %f\n%f %f\n\n", box_line(box, 0, i), ylo, box_line(box, 0, i), yhi);
  for (int j = 0; j <= ny; ++j)
    std::fprintf(file, "%f %f\n%f %f\n\n", xlo, box_line(box, 1, j), xhi, box_line(box, 1, j));
}

// Opens "box-case-<count>-<step>.<process>" for writing; NULL once 20 boxes were written.
std::string box_file_name(const char* step, int count) {
  // Step "step-1" with count 3 on process 0 gives "box-case-3-step-1.0", so parallel processes do
  // not overwrite each other's files.
  return "box-case-" + std::to_string(count) + "-" + step + "." + std::to_string(pp_mynode());
}

FILE* open_box_file(const char* step, int count) {
  if (count >= 20) return NULL;
  std::string name = box_file_name(step, count);
  std::printf("open_name = %s\n", name.c_str());
  FILE* file = std::fopen(name.c_str(), "w");
  if (file == NULL) screen("WARNING in xgraph_tangled_box(), cannot open %s\n", name.c_str());
  return file;
}

void write_chain(FILE* file, BOND* b) {
  std::fprintf(file, "%f %f\n", Coords(b->start)[0], Coords(b->start)[1]);
  std::fprintf(file, "%f %f\n", Coords(b->end)[0], Coords(b->end)[1]);
}

}  // namespace

void xgraph_tangled_box(const char* step, INTERFACE* intfc, BOX* box, int count) {
  FILE* file = open_box_file(step, count);
  if (file == NULL) return;
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    // True while consecutive bonds of this curve are being written as one polyline. A new run
    // writes the start of its first bond, later bonds add just their end, and a blank line closes
    // the run. A bond that passes through the box with both ends outside it is not drawn.
    bool in_run = false;
    for (BOND* b = (*c)->first; b != NULL; b = b->next) {
      if (point_in_box(b->start, box) || point_in_box(b->end, box)) {
        if (!in_run) std::fprintf(file, "%f %f\n", Coords(b->start)[0], Coords(b->start)[1]);
        std::fprintf(file, "%f %f\n", Coords(b->end)[0], Coords(b->end)[1]);
        in_run = true;
      } else if (in_run) {
        std::fprintf(file, "\n");
        in_run = false;
      }
    }
    if (in_run) std::fprintf(file, "\n");
  }
  write_box_lines(file, box);
  (void)close_written_file(file, box_file_name(step, count).c_str(), "WARNING in xgraph_tangled_box(), ");
}

// Uses the same file names as xgraph_tangled_box() and opens them for writing, so a call with the
// same step and count replaces that file.
void xgraph_box_bonds(const char* step, BOX* box, BOX_INFO* info, int count) {
  FILE* file = open_box_file(step, count);
  if (file == NULL) return;
  write_box_lines(file, box);
  for (BOND* b : info->in_bonds) {
    write_chain(file, b);
    std::fprintf(file, "\n");
  }
  for (BOND* b : info->out_bonds) {
    write_chain(file, b);
    std::fprintf(file, "\n");
  }
  (void)close_written_file(file, box_file_name(step, count).c_str(), "WARNING in xgraph_tangled_box(), ");
}

// Prints the box with its top row first. A node shows its component, or N while it is still -1,
// and the number between two nodes is the count of crossings on the segment joining them. It reads
// info->comp, so the components must have been allocated before the call.
void show_box_topology(BOX* box, BOX_INFO* info) {
  auto node = [&](int i, int j) {
    COMPONENT c = info->C(box, i, j);
    return (c == -1) ? std::string("N") : std::to_string(c);
  };
  for (int j = box->ny; j >= 0; --j) {
    std::string line = node(0, j);
    for (int i = 0; i < box->nx; ++i)
      line += "--" + std::to_string(info->X(box, i, j).size()) + "--" + node(i + 1, j);
    std::printf("%s\n", line.c_str());
    if (j == 0) break;
    std::string bars, counts;
    for (int i = 0; i <= box->nx; ++i) {
      bars += "|      ";
      std::string n = std::to_string(info->Y(box, i, j - 1).size());
      counts += n + std::string(n.size() < 7 ? 7 - n.size() : 1, ' ');
    }
    std::printf("%s\n%s\n%s\n", bars.c_str(), counts.c_str(), bars.c_str());
  }
}

namespace {

// ---------------------------------------------------------------------------------------------
// Crossings of the box's grid segments

// The bonds (with their curves) listed in the dual-grid block (ix, iy).
struct BlockBonds {
  // Both arrays belong to the interface table and are only borrowed here; entry k of curves is the
  // curve of entry k of bonds.
  BOND** bonds;
  CURVE** curves;
  int n;
};

// The table is indexed with y first. A block outside the grid, or a table without bond lists,
// gives n = 0, so callers can loop without a test for NULL.
BlockBonds block_bonds(INTERFACE* intfc, int ix, int iy) {
  INTERFACE_TABLE* T = intfc->table;
  const RECT_GRID& gr = T->rect_grid;
  if (ix < 0 || iy < 0 || ix >= gr.gmax[0] || iy >= gr.gmax[1] || T->num_of_bonds == NULL)
    return {NULL, NULL, 0};
  return {T->bonds[iy][ix], T->curves[iy][ix], T->num_of_bonds[iy][ix]};
}

// Where bond b crosses the grid segment at `fixed` in direction 1 - dir, from `lo` to `hi` along
// direction dir; NO when it does not. A bond lying along the line is counted once.
int bond_crosses_segment(BOND* b, int dir, double fixed, double lo, double hi, double* at) {
  int f = 1 - dir;
  const double* p = Coords(b->start);
  const double* q = Coords(b->end);
  // The range test includes both ends, so a bond that just touches the line with an end still
  // counts.
  if (fixed < std::min(p[f], q[f]) || fixed > std::max(p[f], q[f])) return NO;
  if (p[f] != q[f]) {
    // Linear interpolation along the bond. For a bond from (0, 0) to (2, 4), dir 0 and fixed 1,
    // this gives 0 + 1 * 2 / 4 = 0.5, which is reported if it lies in lo to hi, ends included.
    double x = p[dir] + (fixed - p[f]) * (q[dir] - p[dir]) / (q[f] - p[f]);
    if (x < lo || x > hi) return NO;
    *at = x;
    return YES;
  }
  // The bond lies on the line itself, so there is no single intersection and one representative
  // point has to be chosen.
  double blo = std::min(p[dir], q[dir]), bhi = std::max(p[dir], q[dir]);
  // A bond no longer than the segment can overlap it only if one of its own ends lies in the
  // segment, so that end is taken, the start first. A longer bond must instead cover an end of the
  // segment, which is what the tests further down look for.
  if (bhi - blo <= hi - lo) {
    if (p[dir] >= lo && p[dir] <= hi)
      *at = p[dir];
    else if (q[dir] >= lo && q[dir] <= hi)
      *at = q[dir];
    else
      return NO;
    return YES;
  }
  if (lo >= blo && lo <= bhi)
    *at = lo;
  else if (hi >= blo && hi <= bhi)
    *at = hi;
  else
    return NO;
  return YES;
}

// Calls visit(segment list, bond, curve, position along the segment) for every crossing of the box's
// grid segments, x-segments first.
template <class Visit>
void for_each_box_crossing(INTERFACE* intfc, BOX* box, Visit visit, BOX_INFO* info) {
  int nx = box->nx, ny = box->ny;
  for (int dir = 0; dir < 2; ++dir) {
    // There is one more line of segments across the direction than along it. A box of 3 x 3 cells
    // has 3 * 4 = 12 x-segments and 4 * 3 = 12 y-segments, matching the sizes box_untangle() gives
    // x_crx and y_crx.
    int ni = (dir == 0) ? nx : nx + 1, nj = (dir == 0) ? ny + 1 : ny;
    for (int i = 0; i < ni; ++i)
      for (int j = 0; j < nj; ++j) {
        int bx = box->bmin[0] + i, by = box->bmin[1] + j;
        double fixed, lo, hi;
        if (dir == 0) {
          fixed = box_line(box, 1, j);
          lo = box_line(box, 0, i);
          hi = box_line(box, 0, i + 1);
          // A segment is looked up in the cell above it, or to its right for y-segments. On the
          // last line that cell would be outside the box, so the cell on the inner side is used.
          if (j == ny) --by;
        } else {
          fixed = box_line(box, 0, i);
          lo = box_line(box, 1, j);
          hi = box_line(box, 1, j + 1);
          if (i == nx) --bx;
        }
        std::vector<CRXING*>& seg = (dir == 0) ? info->X(box, i, j) : info->Y(box, i, j);
        BlockBonds bb = block_bonds(intfc, bx, by);
        for (int k = 0; k < bb.n; ++k) {
          double at;
          if (bond_crosses_segment(bb.bonds[k], dir, fixed, lo, hi, &at)) {
            // Lives only for the duration of the visit; a visitor must not keep the pointer.
            double crds[2];
            crds[dir] = at;
            crds[1 - dir] = fixed;
            visit(seg, dir, bb.bonds[k], bb.curves[k], crds);
          }
        }
      }
  }
}

// Fills the crossing's components from the direction of its bond.
void set_crossing_sides(CRXING* crx, int dir, BOND* b, CURVE* c) {
  int f = 1 - dir;
  // A bond parallel to the segment has equal coordinates here and is treated as not rising. For an
  // x-segment and a bond going up, lcomp becomes the curve's negative component and ucomp its
  // positive one; a bond going down swaps them.
  bool rising = Coords(b->end)[f] > Coords(b->start)[f];
  // Along an x-segment a bond rising in y has its left side below; along a y-segment a bond running
  // to larger x has its right side below.
  bool neg_below = (dir == 0) ? rising : !rising;
  crx->lcomp = neg_below ? negative_component(c->hs) : positive_component(c->hs);
  crx->ucomp = neg_below ? positive_component(c->hs) : negative_component(c->hs);
}

// Orders the crossings by their coordinate along the segment. The component code depends on this:
// front() must be the crossing nearest the lower node and back() the one nearest the upper node.
void sort_segment(std::vector<CRXING*>& seg, int dir) {
  for (size_t a = 0; a < seg.size(); ++a)
    for (size_t b = a + 1; b < seg.size(); ++b)
      if (Coords(seg[a]->pt)[dir] > Coords(seg[b]->pt)[dir]) std::swap(seg[a], seg[b]);
}

// Counts the crossings, gathers the curves and makes the crossing records.
void make_box_crossings(INTERFACE* intfc, BOX* box, BOX_INFO* info) {
  // Works in two passes over the same crossings: the first counts, the second fills. The interface
  // must not change between them, or the count would not match the records.
  size_t total = 0;
  for_each_box_crossing(
      intfc, box,
      [&](std::vector<CRXING*>&, int, BOND*, CURVE* c, double*) {
        // Keeps each curve once, in the order it is first met. A curve that crosses no grid
        // segment of the box does not get into this list.
        if (std::find(info->curves.begin(), info->curves.end(), c) == info->curves.end())
          info->curves.push_back(c);
        ++total;
      },
      info);
  // Sized once, before any address is taken. The segment lists hold pointers into this vector, so
  // growing it later would leave them dangling.
  info->crx_store.assign(total, CRXING{});
  size_t next = 0;
  for_each_box_crossing(
      intfc, box,
      [&](std::vector<CRXING*>& seg, int dir, BOND* b, CURVE* c, double* crds) {
        CRXING* crx = &info->crx_store[next];
        crx->crx_num = (int)next++;
        crx->pt = Point(crds);
        crx->bond = b;
        crx->hs = c->hs;
        set_crossing_sides(crx, dir, b, c);
        seg.push_back(crx);
      },
      info);
  for (auto& seg : info->x_crx) sort_segment(seg, 0);
  for (auto& seg : info->y_crx) sort_segment(seg, 1);
}

// A closed curve with its node in the box gets its node at its first point outside the box; one lying
// wholly inside is marked.
void mark_closed_curves(BOX* box, BOX_INFO* info) {
  // Runs parallel to info->curves. Flags start at 1 and are cleared when the curve is open, has
  // its node outside the box, or has a point outside to which the node can be moved.
  info->is_entirely_inside.assign(info->curves.size(), 1);
  for (size_t k = 0; k < info->curves.size(); ++k) {
    CURVE* c = info->curves[k];
    if (c->start != c->end || !point_in_box(c->start->posn, box)) {
      info->is_entirely_inside[k] = 0;
      continue;
    }
    // The first bond starts at the node, which is known to be inside here, so the search ends at a
    // later bond or finds nothing. In the latter case the flag stays 1.
    for (BOND* b = c->first; b != NULL; b = b->next)
      if (!point_in_box(b->start, box)) {
        move_closed_loop_node(c, b);
        info->is_entirely_inside[k] = 0;
        break;
      }
    if (info->is_entirely_inside[k] && debugging(kKey)) std::printf("closed curve entirely inside box!\n");
  }
}

double bond_parameter(BOND* b, POINT* p) {
  // Measures along the direction in which the bond extends further, which avoids dividing by a
  // tiny length. For a bond from (0, 0) to (4, 1), the point (3, 0.75) is measured in x and gives
  // 3 / 4 = 0.75. A bond of zero length gives 0.
  int d = (std::fabs(Coords(b->end)[0] - Coords(b->start)[0]) >=
           std::fabs(Coords(b->end)[1] - Coords(b->start)[1]))
              ? 0
              : 1;
  double len = Coords(b->end)[d] - Coords(b->start)[d];
  return (len == 0.0) ? 0.0 : (Coords(p)[d] - Coords(b->start)[d]) / len;
}

bool same_coords(POINT* p, POINT* q) {
  return Coords(p)[0] == Coords(q)[0] && Coords(p)[1] == Coords(q)[1];
}

// Puts every crossing point on its curve and records the bonds that leave the box there.
int insert_box_crossings_in_curves(BOX* box, BOX_INFO* info) {
  // On success each crossing's pt is the end point of its bond, whichever of the three cases below
  // applied. On NO the points inserted by earlier rounds remain in the curves.
  for (size_t k = 0; k < info->crx_store.size(); ++k) {
    CRXING* crx = &info->crx_store[k];
    BOND* b = crx->bond;
    CURVE* c = Curve_of_hs(crx->hs);
    if (same_coords(crx->pt, b->start)) {
      crx->pt = b->start;
      // The point is the start of b, so the bond that ends there is the previous one. The first
      // bond of a closed curve has no previous bond, and the last bond takes its place; an open
      // curve has none, and the function gives up.
      crx->bond = (b->prev != NULL) ? b->prev : (c->start == c->end ? c->last : NULL);
      if (crx->bond == NULL) {
        screen("WARNING in insert_box_crossings_in_curves(), crossing at the start of a curve\n");
        return NO;
      }
    } else if (same_coords(crx->pt, b->end)) {
      // An existing point is reused instead of a second one at the same place, which would create
      // a bond of zero length.
      crx->pt = b->end;
    } else {
      if (!insert_point_in_bond(crx->pt, b, c)) {
        screen("WARNING in insert_box_crossings_in_curves(), insert_point_in_bond() failed\n");
        return NO;
      }
      // The insertion shortened b to the part before the new point and made b->next the rest.
      // Crossings still waiting on b must be assigned to the right part. If b ran from 0 to 4 and
      // was cut at 1, a crossing at 3 now has parameter 3 and moves to b->next, while one at 0.5
      // stays. A crossing at the very same point has parameter 1, also moves, and is then caught
      // by the test against the start of the bond.
      for (size_t m = k + 1; m < info->crx_store.size(); ++m) {
        CRXING* later = &info->crx_store[m];
        if (later->bond != b) continue;
        double t = bond_parameter(b, later->pt);
        if (!(t > 0.0 && t < 1.0)) later->bond = b->next;
      }
    }
    BOND* at = crx->bond;
    // Crossings of the inner grid lines do not lead out of the box.
    if (!point_on_box_boundary(crx->pt, box)) continue;
    // The curve may leave the box on either side of the point, depending on its direction, so the
    // bond ending there is tried first and then the next one. A bond that still runs across a side
    // because another crossing on it awaits insertion is turned down by out_box_bond().
    BOND* out = out_box_bond(at, box)                               ? at
                : (at->next != NULL && out_box_bond(at->next, box)) ? at->next
                                                                    : NULL;
    // One bond can be found from more than one crossing but is listed once. out_curves is filled
    // in step, so equal indices belong together.
    if (out != NULL &&
        std::find(info->out_bonds.begin(), info->out_bonds.end(), out) == info->out_bonds.end()) {
      info->out_bonds.push_back(out);
      info->out_curves.push_back(c);
    }
  }
  return YES;
}

// ---------------------------------------------------------------------------------------------
// Components of the box's grid nodes

bool side_has_crossings(BOX* box, BOX_INFO* info, int side) {
  // Sides: 0 bottom, 1 right, 2 top, 3 left.
  int n = (side % 2 == 0) ? box->nx : box->ny;
  // The bottom and top are made of nx x-segments, the left and right sides of ny y-segments.
  for (int k = 0; k < n; ++k) {
    std::vector<CRXING*>& seg = (side == 0)   ? info->X(box, k, 0)
                                : (side == 2) ? info->X(box, k, box->ny)
                                : (side == 1) ? info->Y(box, box->nx, k)
                                              : info->Y(box, 0, k);
    if (!seg.empty()) return true;
  }
  return false;
}

// Sets the four corners in three stages: from crossings on the sides, then by copying along sides
// without crossings, and, if no side has crossings, by asking the interface.
void set_corners(INTERFACE* intfc, BOX* box, BOX_INFO* info) {
  int nx = box->nx, ny = box->ny;
  // From the crossings of each side: (lower corner, upper corner, segment of step k).
  for (int side = 0; side < 4; ++side) {
    int n = (side % 2 == 0) ? nx : ny;
    bool first = true;
    for (int k = 0; k < n; ++k) {
      std::vector<CRXING*>& seg = (side == 0)   ? info->X(box, k, 0)
                                  : (side == 2) ? info->X(box, k, ny)
                                  : (side == 1) ? info->Y(box, nx, k)
                                                : info->Y(box, 0, k);
      if (seg.empty()) continue;
      COMPONENT& lower = (side == 0)   ? info->C(box, 0, 0)
                         : (side == 2) ? info->C(box, 0, ny)
                         : (side == 1) ? info->C(box, nx, 0)
                                       : info->C(box, 0, 0);
      COMPONENT& upper = (side == 0)   ? info->C(box, nx, 0)
                         : (side == 2) ? info->C(box, nx, ny)
                         : (side == 1) ? info->C(box, nx, ny)
                                       : info->C(box, 0, ny);
      // No crossing lies between the lower corner and the first crossing of the side, so the
      // corner has the component below that crossing. A value set from an earlier side is kept.
      if (first && lower == -1) lower = seg.front()->lcomp;
      first = false;
      // Overwritten by each later segment with crossings, so the last crossing of the side
      // decides. A bottom side crossed 1 to 2 and then 2 to 1 gives component 1 at both of its
      // corners.
      upper = seg.back()->ucomp;
    }
  }
  bool bottom = side_has_crossings(box, info, 0), right = side_has_crossings(box, info, 1);
  bool top = side_has_crossings(box, info, 2), left = side_has_crossings(box, info, 3);
  COMPONENT &ll = info->C(box, 0, 0), &lr = info->C(box, nx, 0);
  COMPONENT &ul = info->C(box, 0, ny), &ur = info->C(box, nx, ny);
  // A corner still unset takes the component of the corner at the other end of a side without
  // crossings. If both adjacent sides offer one, the second wins.
  auto fill = [](COMPONENT& corner, bool free1, COMPONENT c1, bool free2, COMPONENT c2) {
    if (corner != -1) return;
    COMPONENT v = -1;
    if (free1 && c1 != -1) v = c1;
    if (free2 && c2 != -1) v = c2;
    corner = v;
  };
  // Order matters: a corner filled here can supply the ones after it.
  fill(ll, !bottom, lr, !left, ul);
  fill(lr, !bottom, ll, !right, ur);
  fill(ul, !left, ll, !top, ur);
  fill(ur, !top, ul, !right, lr);
  if (!bottom && !right && !top && !left) {
    double crds[4][2] = {{box_line(box, 0, 0), box_line(box, 1, 0)},
                         {box_line(box, 0, nx), box_line(box, 1, 0)},
                         {box_line(box, 0, nx), box_line(box, 1, ny)},
                         {box_line(box, 0, 0), box_line(box, 1, ny)}};
    COMPONENT c[4];
    for (int k = 0; k < 4; ++k) c[k] = component(crds[k], intfc);
    // Counts how many of the other three corners disagree with the first. With two or more,
    // another value is used for all four: components 2, 1, 1, 1 give 1, and 1, 2, 1, 2 give 2.
    // With a single one, as in 1, 1, 1, 2, the first corner's value stands.
    int differ = (c[1] != c[0]) + (c[2] != c[0]) + (c[3] != c[0]);
    COMPONENT chosen = c[0];
    if (differ >= 2) chosen = (c[2] != c[0]) ? c[2] : c[3];
    ll = lr = ur = ul = chosen;
  }
}

// Fills the nodes between the corners on all four sides, starting from the lower corner, so
// set_corners() must have run.
void set_sides(BOX* box, BOX_INFO* info) {
  int nx = box->nx, ny = box->ny;
  auto walk = [&](int n, auto seg, auto node) {
    for (int k = 1; k < n; ++k) {
      // The segment joining node k - 1 to node k. If it is empty the component carries over;
      // otherwise the last crossing tells what lies beyond it. From a corner with 1, a segment
      // crossed 1 to 2 followed by an empty one gives 2 and 2.
      std::vector<CRXING*>& s = seg(k - 1);
      node(k) = s.empty() ? node(k - 1) : s.back()->ucomp;
    }
  };
  walk(
      nx, [&](int k) -> std::vector<CRXING*>& { return info->X(box, k, 0); },
      [&](int k) -> COMPONENT& { return info->C(box, k, 0); });
  walk(
      nx, [&](int k) -> std::vector<CRXING*>& { return info->X(box, k, ny); },
      [&](int k) -> COMPONENT& { return info->C(box, k, ny); });
  walk(
      ny, [&](int k) -> std::vector<CRXING*>& { return info->Y(box, 0, k); },
      [&](int k) -> COMPONENT& { return info->C(box, 0, k); });
  walk(
      ny, [&](int k) -> std::vector<CRXING*>& { return info->Y(box, nx, k); },
      [&](int k) -> COMPONENT& { return info->C(box, nx, k); });
}

// The components the four neighbours of interior node (i, j) imply, west, east, south, north, and
// whether the segment to each has no crossing.
void implied_components(BOX* box, BOX_INFO* info, int i, int j, COMPONENT implied[4], bool free[4]) {
  std::vector<CRXING*>& w = info->X(box, i - 1, j);
  std::vector<CRXING*>& e = info->X(box, i, j);
  std::vector<CRXING*>& s = info->Y(box, i, j - 1);
  std::vector<CRXING*>& n = info->Y(box, i, j);
  free[0] = w.empty();
  free[1] = e.empty();
  free[2] = s.empty();
  free[3] = n.empty();
  // Segments arriving from a smaller index end at this node, so their last crossing's upper
  // component faces it. Segments leaving to a larger index start here, and their first crossing's
  // lower component does.
  implied[0] = w.empty() ? info->C(box, i - 1, j) : w.back()->ucomp;
  implied[1] = e.empty() ? info->C(box, i + 1, j) : e.front()->lcomp;
  implied[2] = s.empty() ? info->C(box, i, j - 1) : s.back()->ucomp;
  implied[3] = n.empty() ? info->C(box, i, j + 1) : n.front()->lcomp;
}

void set_interior(BOX* box, BOX_INFO* info) {
  int nx = box->nx, ny = box->ny;
  // First pass, from the lower left, using the west and south neighbours. A neighbour with no
  // crossing between is preferred; crossings are believed only when both segments imply the same
  // component. If nothing applies, the node stays at -1.
  for (int i = 1; i < nx; ++i)
    for (int j = 1; j < ny; ++j) {
      std::vector<CRXING*>& w = info->X(box, i - 1, j);
      std::vector<CRXING*>& s = info->Y(box, i, j - 1);
      COMPONENT cw = info->C(box, i - 1, j), cs = info->C(box, i, j - 1);
      if (w.empty() && cw != -1)
        info->C(box, i, j) = cw;
      else if (s.empty() && cs != -1)
        info->C(box, i, j) = cs;
      else if (!w.empty() && !s.empty() && w.back()->ucomp == s.back()->ucomp)
        info->C(box, i, j) = w.back()->ucomp;
    }
  // Second pass, from the upper right, using the east and north neighbours in the same way. Where
  // it finds a component it replaces that of the first pass; otherwise the earlier value stays.
  for (int i = nx - 1; i >= 1; --i)
    for (int j = ny - 1; j >= 1; --j) {
      std::vector<CRXING*>& e = info->X(box, i, j);
      std::vector<CRXING*>& n = info->Y(box, i, j);
      COMPONENT ce = info->C(box, i + 1, j), cn = info->C(box, i, j + 1);
      if (e.empty() && ce != -1)
        info->C(box, i, j) = ce;
      else if (n.empty() && cn != -1)
        info->C(box, i, j) = cn;
      else if (!e.empty() && !n.empty() && e.front()->lcomp == n.front()->lcomp)
        info->C(box, i, j) = e.front()->lcomp;
    }
  // Pack and shake: a node outvoted by its neighbours takes their component.
  for (int sweep = 0; sweep < 3; ++sweep)
    for (int i = 1; i < nx; ++i)
      for (int j = 1; j < ny; ++j) {
        COMPONENT implied[4];
        bool free[4];
        implied_components(box, info, i, j, implied, free);
        // A reference, so a change shows at once to the nodes visited later in the same sweep.
        // That is how corrections spread, and why several sweeps are made.
        COMPONENT& node = info->C(box, i, j);
        int differ = 0;
        COMPONENT last_differing = node;
        for (int k = 0; k < 4; ++k)
          if (implied[k] != node) {
            ++differ;
            last_differing = implied[k];
          }
        // Three of four against the node: with node 1 and implied 2, 2, 1, 2 it becomes 2. If the
        // differing values are not equal, the last in the order west, east, south, north is taken.
        if (differ >= 3) {
          node = last_differing;
        } else if (differ == 2) {
          // On a tie a segment without crossings decides, as both its ends must lie in one
          // component. North is tried first, then south, east and west. The one found may agree
          // with the node, which then keeps its value; with no empty segment it also stays as it
          // is.
          for (int k = 3; k >= 0; --k)
            if (free[k]) {
              node = implied[k];
              break;
            }
        }
      }
}

// Drops crossings that contradict the node components until a segment has at most one. Only the
// segment lists shrink: the records in crx_store and the points already inserted in the curves
// remain.
void remove_unphysical_crossings(BOX* box, BOX_INFO* info) {
  int nx = box->nx, ny = box->ny;
  for (int sweep = 0; sweep < 3; ++sweep)
    for (int i = 1; i < nx; ++i)
      for (int j = 1; j < ny; ++j) {
        COMPONENT node = info->C(box, i, j);
        // On the segments to the west and south the crossing nearest the node is the last one. It
        // goes if its upper component is not the node's; one crossing per segment is dropped at
        // each visit.
        for (std::vector<CRXING*>* seg : {&info->X(box, i - 1, j), &info->Y(box, i, j - 1)})
          if (!seg->empty() && seg->back()->ucomp != node) seg->pop_back();
        // On the segments to the east and north the nearest crossing is the first, and its lower
        // component is the one to compare.
        for (std::vector<CRXING*>* seg : {&info->X(box, i, j), &info->Y(box, i, j)})
          if (!seg->empty() && seg->front()->lcomp != node) seg->erase(seg->begin());
      }
  auto walk = [](std::vector<CRXING*>& seg, COMPONENT lower, COMPONENT upper) {
    // Component reached so far on the way from the lower node to the upper. A crossing is kept
    // only if it starts from this component, so the kept ones form an unbroken chain.
    COMPONENT running = lower;
    std::vector<CRXING*> kept;
    for (CRXING* crx : seg)
      if (crx->lcomp == running) {
        kept.push_back(crx);
        running = crx->ucomp;
      }
    // The chain ends in the wrong component, so its last link is taken off. With 1 at both nodes
    // and a single crossing from 1 to 2, nothing is left.
    if (running != upper && !kept.empty()) kept.pop_back();
    seg.swap(kept);
  };
  // Segments lying on the sides of the box are left out of this walk, as are those of the left and
  // right sides in the next loop.
  for (int i = 0; i < nx; ++i)
    for (int j = 1; j < ny; ++j) walk(info->X(box, i, j), info->C(box, i, j), info->C(box, i + 1, j));
  for (int i = 1; i < nx; ++i)
    for (int j = 0; j < ny; ++j) walk(info->Y(box, i, j), info->C(box, i, j), info->C(box, i, j + 1));
  // An even number of crossings is reduced to none and an odd number to the first. A chain 1 to 2,
  // 2 to 1, 1 to 2 becomes the single crossing 1 to 2, which still joins the same two components.
  // This step covers the sides of the box too.
  for (auto* table : {&info->x_crx, &info->y_crx})
    for (std::vector<CRXING*>& seg : *table) seg.resize(seg.size() % 2);
}

// Compares each node with what its segments imply, skipping directions that lead out of the box.
// The first mismatch is printed and ends the check with NO.
int check_box_components(BOX* box, BOX_INFO* info) {
  int nx = box->nx, ny = box->ny;
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j) {
      COMPONENT node = info->C(box, i, j);
      const char* bad = NULL;
      if (i < nx) {
        std::vector<CRXING*>& e = info->X(box, i, j);
        if (node != (e.empty() ? info->C(box, i + 1, j) : e.front()->lcomp)) bad = "east";
      }
      if (bad == NULL && j < ny) {
        std::vector<CRXING*>& n = info->Y(box, i, j);
        if (node != (n.empty() ? info->C(box, i, j + 1) : n.front()->lcomp)) bad = "north";
      }
      if (bad == NULL && i > 0) {
        std::vector<CRXING*>& w = info->X(box, i - 1, j);
        if (node != (w.empty() ? info->C(box, i - 1, j) : w.back()->ucomp)) bad = "west";
      }
      if (bad == NULL && j > 0) {
        std::vector<CRXING*>& s = info->Y(box, i, j - 1);
        if (node != (s.empty() ? info->C(box, i, j - 1) : s.back()->ucomp)) bad = "south";
      }
      if (bad != NULL) {
        std::printf("At grid point %d %d\n", i, j);
        std::printf("component %s side not consistent!\n", bad);
        return NO;
      }
    }
  return YES;
}

}  // namespace

// Needs box->nx and box->ny set and the crossings of each segment sorted. The steps depend on each
// other: corners feed the sides, sides feed the interior, and crossings can be judged only once
// all nodes have a component.
int set_box_comp_and_crx(INTERFACE* intfc, BOX* box, BOX_INFO* info) {
  bool debug = debugging(kKey);
  // One entry per grid node, with -1 standing for a component not yet known.
  info->comp.assign((size_t)(box->nx + 1) * (box->ny + 1), -1);
  set_corners(intfc, box, info);
  if (debug) {
    std::printf("After setting corner:\n");
    show_box_topology(box, info);
  }
  set_sides(box, info);
  if (debug) {
    std::printf("After setting boundary sides:\n");
    show_box_topology(box, info);
  }
  set_interior(box, info);
  if (debug) {
    std::printf("After setting interior and pack/shake:\n");
    show_box_topology(box, info);
  }
  // A node left at -1 would make the next step throw away good crossings, so the function stops
  // here.
  for (int i = 1; i < box->nx; ++i)
    for (int j = 1; j < box->ny; ++j)
      if (info->C(box, i, j) == -1) {
        screen("WARNING in set_box_comp_and_crx(), grid point %d %d has no component\n", i, j);
        return NO;
      }
  remove_unphysical_crossings(box, info);
  if (debug) {
    std::printf("After remove unphysical crossings:\n");
    show_box_topology(box, info);
  }
  return check_box_components(box, info);
}

// Handles one merged box, from finding its crossings to rebuilding the front. A failed step sets
// status to NO and the later working steps are skipped; in debug mode the second plot is still
// written after a failed insertion.
int box_untangle(Front* front, BOX* box, CROSS** cross) {
  INTERFACE* intfc = front->interf;
  bool debug = debugging(kKey);
  if (debug) std::printf("Entering box_untangle()\n");
  // Crossings are looked up through the bond lists of the table, and work on an earlier box may
  // have changed the curves, so stale lists are rebuilt first.
  if ((intfc->modified || intfc->table->new_grid) && !make_bond_comp_lists(intfc)) {
    screen("WARNING in box_untangle(), make_bond_comp_lists() failed\n");
    return NO;
  }
  box->nx = box->bmax[0] - box->bmin[0];
  box->ny = box->bmax[1] - box->bmin[1];
  // Local to this call and owner of the crossing records. Pointers into it that the observer or
  // the rebuilding code receives end with this function.
  BOX_INFO info;
  info.x_crx.assign((size_t)box->nx * (box->ny + 1), {});
  info.y_crx.assign((size_t)(box->nx + 1) * box->ny, {});
  if (debug) xgraph_tangled_box("step-1", intfc, box, untangle_count);
  make_box_crossings(intfc, box, &info);
  // Comes before the insertion, so that a closed curve reaching out of the box already has its
  // node outside when points are put on it.
  mark_closed_curves(box, &info);
  int status = insert_box_crossings_in_curves(box, &info);
  if (debug) xgraph_tangled_box("step-2", intfc, box, untangle_count);
  if (status) status = set_box_comp_and_crx(intfc, box, &info);
  if (status && box_components_observer != NULL) box_components_observer(box, &info);
  if (status) status = rebuild_front_in_box(front, box, &info, cross);
  if (debug) std::printf("Leaving box_untangle()\n");
  return status;
}

namespace {

void print_boxes(BOX* boxes) {
  for (BOX* b = boxes; b != NULL; b = b->next)
    std::printf("box %d %d -> %d %d, %d crosses\n", b->bmin[0], b->bmin[1], b->bmax[0], b->bmax[1],
                (int)b->cross.size());
}

// Compares the sum of the widths with twice the distance of the centres, all in integers. Boxes
// from 1 to 4 and from 4 to 7 give 6 against 6 and touch, so a shared edge or corner is enough; 1
// to 4 and 5 to 8 give 6 against 8 and do not.
bool boxes_touch(const BOX* a, const BOX* b) {
  for (int d = 0; d < 2; ++d)
    if ((a->bmax[d] + b->bmax[d]) - (a->bmin[d] + b->bmin[d]) <
        std::abs((a->bmin[d] + a->bmax[d]) - (b->bmin[d] + b->bmax[d])))
      return false;
  return true;
}

// One box of 3 x 3 dual cells around every cross of two unbounded curves away from the grid edge.
BOX* make_boxes(CROSS* cross, RECT_GRID* dual) {
  BOX *head = NULL, *tail = NULL;
  for (CROSS* cr = cross; cr != NULL; cr = cr->next) {
    if (cr->c1 == NULL || cr->c2 == NULL || is_bdry(cr->c1) || is_bdry(cr->c2) || cr->p == NULL) continue;
    int ic[MAXD];
    if (!rect_in_which(Coords(cr->p), ic, dual)) continue;
    // Keeps the box at least one cell away from the edge of the dual grid: the smallest bmin is 1
    // and the largest bmax is gmax - 1. Crosses nearer the edge get no box.
    if (ic[0] < 2 || ic[0] >= dual->gmax[0] - 2 || ic[1] < 2 || ic[1] >= dual->gmax[1] - 2) continue;
    BOX* box = new BOX{};
    for (int d = 0; d < 2; ++d) {
      box->bmin[d] = ic[d] - 1;
      box->bmax[d] = ic[d] + 2;
    }
    box->grid = dual;
    box->cross.push_back(cr);
    box->prev = tail;
    if (tail != NULL)
      tail->next = box;
    else
      head = box;
    tail = box;
  }
  return head;
}

// The earlier box absorbs each later one it touches, growing to the rectangle around both and
// taking over its crosses. As it grows during the pass, it can then reach boxes further down the
// list.
void merge_boxes(BOX* head) {
  for (BOX* b = head; b != NULL; b = b->next)
    for (BOX* n = b->next; n != NULL;) {
      // Read before n can be deleted.
      BOX* after = n->next;
      if (boxes_touch(b, n)) {
        for (int d = 0; d < 2; ++d) {
          b->bmin[d] = std::min(b->bmin[d], n->bmin[d]);
          b->bmax[d] = std::max(b->bmax[d], n->bmax[d]);
        }
        b->cross.insert(b->cross.end(), n->cross.begin(), n->cross.end());
        // n comes after b in the list, so it has a previous box and the head of the list never
        // changes.
        n->prev->next = after;
        if (after != NULL) after->prev = n->prev;
        delete n;
      }
      n = after;
    }
}

}  // namespace

// Switches the interface to the dual grid, boxes the crosses, untangles the crowded boxes and then
// restores the settings it changed, whether or not the untangling succeeded.
int f_grid_based_untangle(Front* front, CROSS** cross) {
  if (cross == NULL || *cross == NULL) return YES;
  INTERFACE* intfc = front->interf;
  bool debug = debugging(kKey);
  INTERFACE* saved_current = current_interface();
  set_current_interface(intfc);
  // A copy, since the interface's own topological grid is replaced by the dual grid below and has
  // to be put back at the end.
  RECT_GRID saved_grid = topological_grid(intfc);
  int saved_fixed = intfc->table->fixed_grid;
  int saved_interpolate = interpolate_intfc_states(intfc);
  RECT_GRID dual;
  set_dual_grid(&dual, &saved_grid);
  set_topological_grid(intfc, &dual);
  // The lists must be made after the grid is switched, because boxes and segments are looked up by
  // dual-grid block.
  int status = make_bond_comp_lists(intfc);
  interpolate_intfc_states(intfc) = YES;
  if (debug && status) {
    std::printf("Check consistency of interface:\n");
    if (consistent_interface(intfc))
      std::printf("Entering f_grid_based_untangle(), interface is consistent\n");
  }

  BOX* boxes = status ? make_boxes(*cross, &dual) : NULL;
  if (debug) std::printf("Merging connected boxes:\n");
  merge_boxes(boxes);
  if (debug) {
    std::printf("After merging:\n");
    print_boxes(boxes);
    std::printf("Before untangle:\n");
    print_boxes(boxes);
  }
  // Boxes with one or two crosses are left as they are. The first box that fails ends the loop and
  // the rest are not tried.
  for (BOX* b = boxes; b != NULL && status; b = b->next)
    if (b->cross.size() > 2) status = box_untangle(front, b, cross);
  if (debug) {
    std::printf("After untangle:\n");
    print_boxes(boxes);
  }
  // The boxes point to the local dual grid, so none may outlive this function.
  while (boxes != NULL) {
    BOX* next = boxes->next;
    delete boxes;
    boxes = next;
  }

  interpolate_intfc_states(intfc) = saved_interpolate;
  set_topological_grid(intfc, &saved_grid);
  // Rebuilds the lists for the restored grid; those made above are indexed by dual-grid blocks. A
  // failure here turns the whole result into an error even if all boxes were untangled.
  if (!make_bond_comp_lists(intfc)) status = NO;
  intfc->table->fixed_grid = saved_fixed;
  if (debug && consistent_interface(intfc))
    std::printf("Leaving f_grid_based_untangle(), interface is consistent\n");
  set_current_interface(saved_current);
  return status ? CURVES_UNTANGLED : ERROR_IN_UNTANGLE;
}
