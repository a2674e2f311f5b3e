// Geometry vocabulary of the interface layer: the rectangular grid record with its coordinate remap,
// the orientation, side and direction codes, and the library-wide constants.
// Per-direction arrays always hold MAXD entries; only the first `dim` are used.
#ifndef SORVANTA_INTFC_GEOM_H
#define SORVANTA_INTFC_GEOM_H

#include <cstdint>

#define MAXD 3

// The library writes pi with fourteen decimals wherever it uses it.
#define PI 3.14159265358979
#define TWO_PI 6.28318530717958

// Library-wide double tolerance, 0.0001 at start.
extern double EPSILON;

enum ORIENTATION { ORIENTATION_NOT_SET = -1, POSITIVE_ORIENTATION = 1, NEGATIVE_ORIENTATION = 2 };
enum ANGLE_DIRECTION { ANGLE_DIRECTION_NOT_SET = -1, COUNTER_CLOCK = 1, CLOCKWISE = 2 };
enum SIDE { UNKNOWN_SIDE = -3, POSITIVE_SIDE = 0, NEGATIVE_SIDE = 1, ONEDGE = 2, ONVERTEX = 3, COPLANAR = 4 };

// Side of the computational rectangle: 2*direction + (0 lower, 1 upper).
enum BDRY_SIDE {
  NOT_A_BDRY = -1,
  LEFT_BDRY = 0,
  RIGHT_BDRY = 1,
  LOWER_BDRY = 2,
  UPPER_BDRY = 3,
  ZMIN_BDRY = 4,
  ZMAX_BDRY = 5
};

// Grid direction codes and the direction of a two-dimensional grid crossing.
enum GRID_DIRECTION { EAST = 1, WEST = 2, NORTH = 4, SOUTH = 8, UPPER = 16, LOWER = 32 };
enum CROSSING_DIRECTION { LEFT_TO_RIGHT = 1, RIGHT_TO_LEFT = 2, BELOW_TO_ABOVE = 3, ABOVE_TO_BELOW = 4 };

enum REMAP { INVALID_REMAP = 0, IDENTITY_REMAP = 1, CYLINDRICAL_REMAP = 2, SPHERICAL_REMAP = 3 };

struct _RECT_GRID;

// The coordinate geometry carried by every grid.
struct REMAP_INFO {
  int remap;                   ///< the kind, a REMAP value
  const char* remap_name;      ///< the kind's enumerator name
  const char* dir_names[3];    ///< lower-case direction words
  const char* coord_names[3];  ///< coordinate letters
  const char* dim_names[3];    ///< names of the coordinate set of a 1-, 2- and 3-D grid
  double area;                 ///< measure of the grid's domain [L, U]
  double (*cell_measure)(const double* coords, const struct _RECT_GRID* gr);  ///< measure of one cell
};

// A rectangular grid: own domain [L, U] with gmax cells, buffers, global and virtual domains.
struct _RECT_GRID {
  double L[MAXD];              ///< lower corner of the grid's own domain
  double U[MAXD];              ///< upper corner
  double h[MAXD];              ///< cell width per direction
  int gmax[MAXD];              ///< cells per direction
  int dim;                     ///< dimension 1..3
  double GL[MAXD];             ///< lower corner of the global domain
  double GU[MAXD];             ///< upper corner of the global domain
  double VL[MAXD];             ///< lower corner of the virtual domain, L - lbuf*h
  double VU[MAXD];             ///< upper corner of the virtual domain, U + ubuf*h
  int lbuf[MAXD];              ///< buffer cells below L
  int ubuf[MAXD];              ///< buffer cells above U
  double* grid_lines[MAXD];    ///< grid-line coordinates inside glstore, or NULL
  double* cell_centers[MAXD];  ///< cell-centre coordinates inside glstore, or NULL
  double* cell_widths[MAXD];   ///< cell widths inside glstore, or NULL
  double* glstore;             ///< the one block holding the three arrays, or NULL
  REMAP_INFO Remap;            ///< the grid's own copy of the coordinate remap
};
typedef struct _RECT_GRID RECT_GRID;

#endif
