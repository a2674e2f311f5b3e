// Boxes of the grid-based untangler and the working tables of one box, shared by the box set-up
// (fgbuntangle.cpp) and the rebuild of the front inside a box (fboxrebuild.cpp). A box's crosses,
// curves, in- and out-bonds live in growable storage: merged boxes and out-bonds made before the
// parity reduction may hold any number of them.
#ifndef SORVANTA_FRONT_FGBUNTANGLE_H
#define SORVANTA_FRONT_FGBUNTANGLE_H

#include <vector>

#include "front.h"

struct BOX {
  BOX* prev;
  BOX* next;
  int bmin[3];  ///< lower cell index per direction, in cells of the dual grid
  int bmax[3];  ///< upper grid line per direction
  RECT_GRID* grid;
  int nx;
  int ny;
  std::vector<CROSS*> cross;
};

struct BOX_INFO {
  std::vector<BOND*> in_bonds;
  std::vector<CURVE*> in_curves;
  std::vector<BOND*> out_bonds;
  std::vector<CURVE*> out_curves;
  std::vector<CURVE*> curves;
  std::vector<int> is_entirely_inside;
  std::vector<std::vector<CRXING*>> x_crx;  ///< segment (i, j)-(i+1, j) at i * (ny + 1) + j
  std::vector<std::vector<CRXING*>> y_crx;  ///< segment (i, j)-(i, j+1) at i * ny + j
  std::vector<COMPONENT> comp;              ///< node (i, j) at i * (ny + 1) + j; -1 while unset
  std::vector<CRXING> crx_store;

  std::vector<CRXING*>& X(const BOX* b, int i, int j) { return x_crx[(size_t)i * (b->ny + 1) + j]; }
  std::vector<CRXING*>& Y(const BOX* b, int i, int j) { return y_crx[(size_t)i * b->ny + j]; }
  COMPONENT& C(const BOX* b, int i, int j) { return comp[(size_t)i * (b->ny + 1) + j]; }
};

/// Coordinate of the box's grid line k (0 at bmin) in direction dir.
inline double box_line(const BOX* box, int dir, int k) {
  return box->grid->L[dir] + (box->bmin[dir] + k) * box->grid->h[dir];
}

/// YES when p lies in the box's closed rectangle.
int point_in_box(const POINT* p, const BOX* box);

/// YES when p lies on one of the four lines of the box's rectangle.
int point_on_box_boundary(const POINT* p, const BOX* box);

/// Gives the box's grid nodes their components from the crossings, drops the crossings that disagree
/// with them, leaves at most one crossing per segment and checks that every node agrees with its
/// segments; NO when a node stays unset or disagrees.
int set_box_comp_and_crx(INTERFACE* intfc, BOX* box, BOX_INFO* info);

/// Joins the crossings on the sides of every cell of the box by new in-bonds (two per saddle cell) and
/// links in-bonds that meet; NO when a cell holds an odd number of crossings.
int make_cell_bonds(BOX* box, BOX_INFO* info);

/// Second half of box_untangle: replaces the tangled curve pieces inside the box by bonds between the
/// crossings of its grid lines and reconnects them with the curves outside. NO when the box fails.
int rebuild_front_in_box(Front* front, BOX* box, BOX_INFO* info, CROSS** cross);

/// Writes the debug file of a box step holding the grid lines, the in-bond chains and the out-bonds.
void xgraph_box_bonds(const char* step, BOX* box, BOX_INFO* info, int count);

/// The number of box debug files written so far (`box_untangle.count`).
int& box_untangle_count();

/// Called, when set, with every box whose grid-node components passed the consistency check, before
/// its front is rebuilt (a seam for tests).
extern void (*box_components_observer)(const BOX* box, BOX_INFO* info);

#endif
