// Shared machinery of the two-dimensional searches (point location, nearest points, intersections):
// the curve filter of a query, the running nearest-bond search and the block-list access. A search
// keeps its best bond in the process-wide p_closest, b_closest and c_closest, so no two searches may
// interleave.
#ifndef SORVANTA_INTFC_ILOCATE2D_H
#define SORVANTA_INTFC_ILOCATE2D_H

#include <cmath>

#include "int.h"

/// Which curves (or, in three dimensions, surfaces) a query looks at.
struct CURVE_FILTER {
  HYPER_SURF* hs;          ///< when set, only this hypersurface's curve, whatever the rest says
  const COMPONENT* comps;  ///< a component class one of the curve's sides must be in; NULL for any
  int ncomps;              ///< members of comps; an empty class admits nothing
  COMPONENT neg_comp;      ///< required negative component, COMP_NONE for any
  COMPONENT pos_comp;      ///< required positive component, COMP_NONE for any
  int bdry;                ///< boundary mode: 0 no boundary curves, 1 all, 2 no subdomain boundaries
};

/// The filter of a query for the equivalence class of `comp` (COMP_NONE: any component).
CURVE_FILTER comp_filter(COMPONENT comp, int bdry, HYPER_SURF* hs, INTERFACE* intfc);
/// The filter of a query for a component pair.
CURVE_FILTER pair_filter(COMPONENT neg_comp, COMPONENT pos_comp, int bdry, HYPER_SURF* hs);
/// Whether the hypersurface hs (a curve or a surface, `boundary` its boundary flag) passes the filter.
bool hypersurface_passes(const CURVE_FILTER& f, HYPER_SURF* hs, bool boundary);
bool curve_passes(const CURVE_FILTER& f, CURVE* c);

/// The running state of one nearest-bond search besides p_closest, b_closest and c_closest.
struct NEAREST_BOND {
  double dist2 = HUGE_VAL;  ///< best squared distance
  double perp2 = 0.0;       ///< squared distance to the best bond's line, the reference at a shared vertex
  double t = 0.0;           ///< parameter of the nearest point on b_closest
};

/// Clears p_closest, b_closest and c_closest for a new search.
void start_nearest_bond_search();
/// Offers bond b of curve c, of squared length L2, to the search for the point x.
void consider_bond(const double* x, BOND* b, CURVE* c, double L2, NEAREST_BOND* s);
/// The side of x from a finished search, decided exactly: at a vertex the side of the corner x sees
/// there, else the side of x against b_closest.
int nearest_bond_side(const double* x);
/// Offers every bond of every curve that passes the filter, using the bonds' stored lengths.
void consider_all_bonds(const double* x, INTERFACE* intfc, const CURVE_FILTER& f, NEAREST_BOND* s);
/// Offers the entries of block (ix, iy) that pass the filter, when the block is on the front.
void consider_block(const double* x, INTERFACE_TABLE* T, int ix, int iy, const CURVE_FILTER& f,
                    NEAREST_BOND* s);
/// The ring search of find_on_front_block_range2d with an explicit filter.
int front_block_range(int ix, int iy, INTERFACE* intfc, const CURVE_FILTER& f, double x, double y, int* ixmin,
                      int* ixmax, int* iymin, int* iymax, int max_rings);
/// The side chosen by angle at a node nearest to the point (check_closest_point_is_node with a filter).
int closest_node_side(const double* coords, int side, const CURVE_FILTER& f);
/// Rebuilds the block lists when the interface or its grid changed; NO when the build fails.
int bond_lists_current(INTERFACE* intfc);

#endif
