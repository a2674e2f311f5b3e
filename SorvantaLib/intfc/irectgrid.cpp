// Rectangular grids and coordinate remaps: the global remap record, the cell and domain measures,
// grid set-up, copies, dual, zoomed and squared grids, grid lines, cell lookup, the debug print and
// the console dialogues for a computational and a topological grid. A grid owns only its grid-line
// block; set_rect_grid, copy_rect_grid and the grid reader leave a grid without grid lines. Only the
// first `dim` (at most MAXD) entries of the per-direction arrays are ever touched.
#include <strings.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "int.h"

static const double FOUR_THIRDS_PI = (4.0 / 3.0) * PI;

// Holds the identity names from the start, but a NULL cell measure and zero area until set_remap
// and a grid set-up fill them in. Code that calls the measure through this record must run after
// set_remap with a dimension of 1 to 3.
REMAP_INFO Remap = {IDENTITY_REMAP,
                    "IDENTITY_REMAP",
                    {"x", "y", "z"},
                    {"X", "Y", "Z"},
                    {"x", "x & y", "x, y, & z"},
                    0.0,
                    NULL};
// Written by set_rotational_symmetry and by the remap dialogue; an empty or unrecognised answer in
// the dialogue leaves it as it was.
static int rot_symmetry = NO;

// Bounds the loops over per-direction arrays: a negative dimension gives no passes and one above
// MAXD stops at the array end. The stored gr->dim itself is not clamped.
static int used_dims(int dim) {
  return (dim < 0) ? 0 : (dim > MAXD) ? MAXD : dim;
}

// ---------------------------------------------------------------------------------------------
// Cell measures

double ident_Length(const double*, const RECT_GRID* gr) {
  // The coordinate argument goes unused; it is there so that all the measures share the one
  // function type that set_remap stores.
  return gr->h[0];
}

double ident_Area(const double*, const RECT_GRID* gr) {
  return gr->h[0] * gr->h[1];
}

double ident_Volume(const double*, const RECT_GRID* gr) {
  return gr->h[0] * gr->h[1] * gr->h[2];
}

// With r at the cell centre, 2 pi r h is exactly the area of the ring from r - h/2 to r + h/2: r =
// 1.5 and h = 1 give 3 pi, the same as pi (4 - 1). A negative r gives the disc of radius h + r
// instead.
double cylin_Area(const double* coords, const RECT_GRID* gr) {
  double r = coords[0], h = gr->h[0];
  return (r >= 0.0) ? 2.0 * PI * r * h : PI * (h + r) * (h + r);
}

double cylin_Volume(const double* coords, const RECT_GRID* gr) {
  return cylin_Area(coords, gr) * gr->h[1];
}

// For r at the cell centre this is the exact shell volume, since the h * h / 12 term completes the
// difference of the two cubes. With r = 0.5 and h = 1 it yields 4 pi / 3, the full unit ball. A
// negative r gives the ball of radius |h + r|.
double spherical_Volume(const double* coords, const RECT_GRID* gr) {
  double r = coords[0], h = gr->h[0];
  if (r >= 0.0) return 4.0 * PI * h * (r * r + h * h / 12.0);
  return FOUR_THIRDS_PI * std::pow(std::fabs(h + r), 3);
}

// ---------------------------------------------------------------------------------------------
// Remaps

void set_remap(int dim, int remap, REMAP_INFO* out) {
  typedef double (*MEASURE)(const double*, const RECT_GRID*);
  // Both tables are indexed by dim - 1, so valid_dim must be tested before either is read.
  static const MEASURE ident[] = {ident_Length, ident_Area, ident_Volume};
  static const MEASURE cylin[] = {cylin_Area, cylin_Volume, NULL};
  bool valid_dim = dim >= 1 && dim <= 3;
  switch (remap) {
    // The braced list reads the old area and cell measure before the assignment overwrites the
    // record, so both survive a change of remap. The measure is then replaced only if the table
    // has one for this dimension; otherwise the earlier pointer stays.
    case IDENTITY_REMAP:
      *out = {IDENTITY_REMAP, "IDENTITY_REMAP", {"x", "y", "z"}, {"X", "Y", "Z"}, {"x", "x & y", "x, y, & z"},
              out->area,      out->cell_measure};
      if (valid_dim) out->cell_measure = ident[dim - 1];
      break;
    case CYLINDRICAL_REMAP:
      *out = {CYLINDRICAL_REMAP,
              "CYLINDRICAL_REMAP",
              {"radial", "vertical", "angular"},
              {"R", "Z", "theta"},
              {"r", "r & z", "r, z, & theta"},
              out->area,
              out->cell_measure};
      if (valid_dim && cylin[dim - 1] != NULL) out->cell_measure = cylin[dim - 1];
      break;
    // The measure is the shell volume whatever dim is, so no table or dimension check is needed
    // here.
    case SPHERICAL_REMAP:
      *out = {SPHERICAL_REMAP,
              "SPHERICAL_REMAP",
              {"radial", "longitudinal", "latitudinal"},
              {"R", "theta", "phi"},
              {"r", "r & theta", "r, theta, & phi"},
              out->area,
              spherical_Volume};
      break;
    default:
      out->remap = remap;
      out->remap_name = "INVALID_REMAP";
      screen("ERROR in set_remap(), illegal or unavailable geometry\n");
      clean_up(ERROR);
  }
}

// Installs whichever remap code it is given in the global record, not just the identity one.
void set_remap_identity(int dim, int remap) {
  set_remap(dim, remap, &Remap);
}

REMAP_INFO* remap_info() {
  return &Remap;
}

// Matches by case-sensitive substring, so "IDENTITY" and "IDENTITY_REMAP" both work. The first hit
// in this order wins if a string contains several names; s must not be NULL.
int read_remap_from_string(const char* s) {
  if (strstr(s, "IDENTITY") != NULL) return IDENTITY_REMAP;
  if (strstr(s, "CYLINDRICAL") != NULL) return CYLINDRICAL_REMAP;
  if (strstr(s, "SPHERICAL") != NULL) return SPHERICAL_REMAP;
  return INVALID_REMAP;
}

void i_print_remap_values() {
  printf("\t[IDENTITY %d ", IDENTITY_REMAP);
  printf("CYLINDRICAL %d", CYLINDRICAL_REMAP);
  printf("SPHERICAL %d]\n", SPHERICAL_REMAP);
}

void set_rotational_symmetry(int yes_no) {
  rot_symmetry = yes_no;
}

int is_rotational_symmetry() {
  return rot_symmetry;
}

// ---------------------------------------------------------------------------------------------
// Grid set-up

int domain_measure(const double* L, const double* U, int dim, int remap, double* measure) {
  *measure = 0.0;
  // NO is kept for an unknown remap alone; the measure has already been zeroed for the caller.
  if (remap != IDENTITY_REMAP && remap != CYLINDRICAL_REMAP && remap != SPHERICAL_REMAP) return NO;
  // A bad dimension still counts as success but leaves the measure at zero, which set_rect_grid
  // then turns into its fatal nonpositive-area message.
  if (dim < 1 || dim > 3) return YES;
  double m;
  int first_extent;
  if (remap == IDENTITY_REMAP) {
    m = 1.0;
    first_extent = 0;
  } else if (remap == CYLINDRICAL_REMAP) {
    m = (L[0] >= 0.0) ? PI * (U[0] * U[0] - L[0] * L[0]) : PI * (U[0] * U[0] + L[0] * L[0]);
    // first_extent is the first direction whose length is not yet contained in m. In the
    // cylindrical case the radial part is done, so radii 0 to 2 with a height of 3 give 4 pi * 3 =
    // 12 pi. The spherical case sets it to dim, which skips the loop below.
    first_extent = 1;
  } else {
    m = FOUR_THIRDS_PI * (U[0] * U[0] * U[0] - L[0] * L[0] * L[0]);
    first_extent = dim;
  }
  for (int i = first_extent; i < dim; ++i) m *= U[i] - L[i];
  *measure = m;
  return YES;
}

[[noreturn]] static void nonpositive_area(const RECT_GRID* gr, double area) {
  screen("ERROR in area_of_rect_grid(), Nonpositive computational area\n");
  printf("dim = %d, remap = %d, area = %g\n", gr->dim, gr->Remap.remap, area);
  // The limits are printed only for a dimension of 1 to 3, because gr->dim is passed on as the
  // number of entries to read.
  if (gr->dim < 1 || gr->dim > 3) {
    printf("Invalid dimension %d\n", gr->dim);
  } else {
    print_general_vector("L = ", gr->L, gr->dim, ", ");
    print_general_vector("U = ", gr->U, gr->dim, "\n");
  }
  clean_up(ERROR);
}

// Rebuilds every derived quantity from limits, counts and buffers. NULL buffer arrays mean zero
// buffers, while the other input arrays and remap must be valid. The run ends if the geometry is
// unknown or the measure is not positive.
void set_rect_grid(const double* L, const double* U, const double* GL, const double* GU, const int* lbuf,
                   const int* ubuf, const int* gmax, int dim, const REMAP_INFO* remap, RECT_GRID* gr) {
  if (gr == NULL) return;
  gr->Remap = *remap;
  gr->dim = dim;
  for (int i = 0; i < used_dims(dim); ++i) {
    gr->L[i] = L[i];
    gr->U[i] = U[i];
    gr->GL[i] = GL[i];
    gr->GU[i] = GU[i];
    gr->lbuf[i] = (lbuf != NULL) ? lbuf[i] : 0;
    gr->ubuf[i] = (ubuf != NULL) ? ubuf[i] : 0;
    gr->gmax[i] = gmax[i];
    // A nonpositive count gives zero width rather than a division by zero. The width and the
    // buffers must be set before the two lines below use them: limits 0 and 1 with 4 cells give h
    // = 0.25, and a lower buffer of 2 puts VL at -0.5.
    gr->h[i] = (gmax[i] > 0) ? (U[i] - L[i]) / gmax[i] : 0.0;
    gr->VL[i] = L[i] - gr->lbuf[i] * gr->h[i];
    gr->VU[i] = U[i] + gr->ubuf[i] * gr->h[i];
    gr->grid_lines[i] = gr->cell_centers[i] = gr->cell_widths[i] = NULL;
  }
  // The pointer is dropped without freeing, so a grid that still owns a grid-line block must go
  // through free_grid_lines first.
  gr->glstore = NULL;
  double area;
  if (!domain_measure(gr->L, gr->U, dim, gr->Remap.remap, &area)) {
    screen("ERROR in area_of_rect_grid(), illegal or unavailable geometry\n");
    clean_up(ERROR);
  }
  if (area <= 0.0) nonpositive_area(gr, area);
  // The area goes into the grid's own copy of the remap record; callers that want it in the global
  // record copy it back themselves.
  gr->Remap.area = area;
}

// Reads gr->dim, so the dimension must be set before the call. The global limits equal the local
// ones and there are no buffers.
void set_remap_and_rect_grid(const double* L, const double* U, const int* gmax, int remap, RECT_GRID* gr) {
  set_remap(gr->dim, remap, &Remap);
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, gr->dim, &Remap, gr);
  Remap.area = gr->Remap.area;
}

void copy_rect_grid(RECT_GRID* dst, const RECT_GRID* src) {
  debug_print("cp_rect_grid", "Entered copy_rect_grid()\n");
  if (dst == NULL || src == NULL) {
    debug_print("cp_rect_grid", "Left copy_rect_grid(), Null grid\n");
    return;
  }
  *dst = *src;
  // The structure assignment also copied the source's pointers. Clearing them keeps a single owner
  // for the block; otherwise freeing both grids would release it twice.
  for (int i = 0; i < used_dims(src->dim); ++i)
    dst->grid_lines[i] = dst->cell_centers[i] = dst->cell_widths[i] = NULL;
  dst->glstore = NULL;
  debug_print("cp_rect_grid", "Left copy_rect_grid()\n");
}

// Shifts the grid by half a cell and adds one cell per direction, so that the dual's inner corners
// are the centres of gr. Limits 0 and 1 with 4 cells become -0.125 and 1.125 with 5 cells, whose
// inner corners start at 0.125.
void set_dual_grid(RECT_GRID* dual, const RECT_GRID* gr) {
  if (dual == NULL || gr == NULL) return;
  double L[MAXD], U[MAXD];
  int gmax[MAXD], lbuf[MAXD], ubuf[MAXD];
  for (int i = 0; i < used_dims(gr->dim); ++i) {
    gmax[i] = gr->gmax[i] + 1;
    L[i] = gr->L[i] - 0.5 * gr->h[i];
    U[i] = gr->U[i] + 0.5 * gr->h[i];
    // The dual already reaches half a cell past each side, so one buffer cell fewer keeps its
    // buffered extent within that of gr; a zero buffer stays zero.
    lbuf[i] = (gr->lbuf[i] > 0) ? gr->lbuf[i] - 1 : 0;
    ubuf[i] = (gr->ubuf[i] > 0) ? gr->ubuf[i] - 1 : 0;
  }
  REMAP_INFO remap = gr->Remap;
  set_rect_grid(L, U, gr->GL, gr->GU, lbuf, ubuf, gmax, gr->dim, &remap, dual);
  // Puts back the exact widths of gr, since recomputing them from the shifted limits can differ by
  // rounding.
  for (int i = 0; i < used_dims(gr->dim); ++i) dual->h[i] = gr->h[i];
}

void zoom_rect_grid(RECT_GRID* gr, const RECT_GRID* tgr) {
  int gmax[MAXD];
  // The counts must be taken from the old widths of gr before set_rect_grid replaces them. The
  // widths are then recomputed, so they change when the length is no whole multiple: length 1 with
  // h = 0.3 gives 3 cells of 0.333. The old widths must be nonzero.
  for (int i = 0; i < used_dims(gr->dim); ++i) gmax[i] = irint((tgr->U[i] - tgr->L[i]) / gr->h[i]);
  REMAP_INFO remap = tgr->Remap;
  set_rect_grid(tgr->L, tgr->U, tgr->GL, tgr->GU, tgr->lbuf, tgr->ubuf, gmax, gr->dim, &remap, gr);
}

// ---------------------------------------------------------------------------------------------
// Squaring a topological grid

static double width_ratio(const double* len, const int* n, int i, int j) {
  // Above 1 when cells in direction i are wider than in direction j. Both counts must be at least
  // 1.
  return (len[i] / n[i]) / (len[j] / n[j]);
}

static bool off_square(double r, double tol) {
  return std::fabs(r - 1.0) >= tol;
}

// Moves n[k] one step at a time while the width ratio of the pair (i, j) lies off square on the
// given side of 1; lowered counts stop at 1.
static void shift_count(const double* len, int* n, int i, int j, int k, int step, bool above, double tol) {
  double r = width_ratio(len, n, i, j);
  // The count limits keep n[k] from reaching zero, which would break the ratio's division, and
  // from overflowing. The loop also stops once a step crosses 1, even if the new ratio is still
  // off square.
  while ((above ? r > 1.0 : r < 1.0) && off_square(r, tol) && (step < 0 ? n[k] > 1 : n[k] < INT_MAX)) {
    n[k] += step;
    r = width_ratio(len, n, i, j);
  }
}

// One pass over the pairs: a coarsening pass lowers counts, a refining pass raises them.
static void square_pairs(const double* len, int* n, int dim, double tol, bool coarsen) {
  for (int i = 0; i < dim - 1; ++i)
    for (int j = i + 1; j < dim; ++j) {
      if (coarsen) {
        // If i is the wider direction, lowering n[j] widens the cells of j until the ratio comes
        // down to 1; the next call treats the opposite case by lowering n[i].
        shift_count(len, n, i, j, j, -1, true, tol);
        shift_count(len, n, i, j, i, -1, false, tol);
      } else {
        shift_count(len, n, i, j, j, 1, false, tol);
        shift_count(len, n, i, j, i, 1, true, tol);
      }
    }
}

// Returns YES when the counts went through the adjustment, which does not promise that the result
// is square. NO covers NULL grids, grids already square and grids whose sizes cannot be squared.
int adjust_top_grid_for_square(RECT_GRID* top_grid, const RECT_GRID* r_grid) {
  if (top_grid == NULL || r_grid == NULL) {
    screen("WARNING in adjust_top_grid_for_square(), ");
    screen("%s\n", (top_grid == NULL && r_grid == NULL) ? "top_grid = NULL, and r_grid = NULL"
                   : (r_grid == NULL)                   ? "r_grid = NULL"
                                                        : "top_grid = NULL");
    return NO;
  }
  int dim = used_dims(top_grid->dim);
  double tol = 0.001;
  for (int i = 0; i < used_dims(r_grid->dim); ++i) tol = std::fmin(tol, 0.5 * r_grid->h[i]);
  double len[MAXD];
  int n[MAXD] = {0, 0, 0};
  bool squarable = true;
  for (int i = 0; i < dim; ++i) {
    len[i] = top_grid->U[i] - top_grid->L[i];
    n[i] = top_grid->gmax[i];
    // Zero counts and zero or non-finite lengths rule out squaring, because the width ratios would
    // divide by them.
    squarable = squarable && n[i] >= 1 && len[i] > 0.0 && std::isfinite(len[i]);
  }
  bool square = true;
  for (int i = 0; squarable && i < dim - 1; ++i)
    for (int j = i + 1; j < dim; ++j) square = square && !off_square(width_ratio(len, n, i, j), tol);
  int changed = NO;
  if (squarable && !square) {
    square_pairs(len, n, dim, tol, true);
    // A step can overshoot, and mending one pair can upset another, hence the repeated sweeps with
    // a fixed cap. Lengths 1 and 1.5 with counts 4 and 4 coarsen to 2 and 4, then refine through 3
    // and 4, then 4 and 5, to 4 and 6, where both widths are 0.25 and further sweeps change
    // nothing.
    for (int sweep = 0; sweep < 20; ++sweep) square_pairs(len, n, dim, tol, false);
    changed = YES;
  }
  // The rebuild runs even when no count changed, so top_grid takes on the remap of r_grid and
  // loses its grid lines in either case. The copy keeps the inputs apart from the grid being
  // written.
  RECT_GRID old = *top_grid;
  REMAP_INFO remap = r_grid->Remap;
  set_rect_grid(old.L, old.U, old.GL, old.GU, old.lbuf, old.ubuf, n, old.dim, &remap, top_grid);
  return changed;
}

// ---------------------------------------------------------------------------------------------
// Grid lines and queries

int set_grid_lines(RECT_GRID* gr) {
  int dim = used_dims(gr->dim);
  long long total = 0;
  bool sizable = dim > 0;
  for (int i = 0; i < dim; ++i) {
    // Two extra cells lie beyond the buffers on each side, hence the 4. Each direction needs n + 1
    // lines, n centres and n widths, that is 3n + 1 doubles: 4 cells without buffers give n = 8
    // and 25 doubles. The wide type lets the total be compared with INT_MAX before it is narrowed.
    long long n = (long long)gr->gmax[i] + gr->lbuf[i] + gr->ubuf[i] + 4;
    sizable = sizable && n > 0;
    total += 3 * n + 1;
  }
  if (!sizable || total > INT_MAX) {
    gr->glstore = NULL;
    if (dim > 0) screen("WARNING in set_grid_lines(), no grid lines for this grid\n");
    return NO;
  }
  array_T("&rgr->glstore", (POINTER)&gr->glstore, 1, (int)total, (int)sizeof(double));
  double* store = gr->glstore;
  for (int i = 0; i < dim; ++i) {
    int nlo = gr->lbuf[i] + 2, nhi = gr->ubuf[i] + 2, n = gr->gmax[i] + nlo + nhi;
    double L = gr->L[i], h = gr->h[i];
    // The three pointers are shifted so that index 0 is the first interior cell and negative
    // indices reach the lower buffer. They point inside the shared block, so glstore is the one to
    // free.
    gr->grid_lines[i] = store + nlo;
    gr->cell_centers[i] = store + (n + 1) + nlo;
    gr->cell_widths[i] = store + (2 * n + 1) + nlo;
    for (int k = -nlo; k < gr->gmax[i] + nhi; ++k) {
      // Each line is computed from L directly, not from its neighbour, so rounding does not build
      // up along the grid.
      gr->grid_lines[i][k] = L + k * h;
      gr->cell_centers[i][k] = gr->grid_lines[i][k] + 0.5 * h;
      gr->cell_widths[i][k] = h;
    }
    // There is one more line than there are cells, so the last one is set after the loop.
    gr->grid_lines[i][gr->gmax[i] + nhi] = L + (gr->gmax[i] + nhi) * h;
    store += 3 * n + 1;
  }
  return YES;
}

void free_grid_lines(RECT_GRID* gr) {
  if (gr == NULL) return;
  f_ree(gr->glstore, "rgr->glstore");
  gr->glstore = NULL;
  for (int i = 0; i < used_dims(gr->dim); ++i)
    gr->grid_lines[i] = gr->cell_centers[i] = gr->cell_widths[i] = NULL;
}

int rect_in_which(const double* coords, int* icoords, const RECT_GRID* gr) {
  int status = YES;
  for (int i = 0; i < used_dims(gr->dim); ++i) {
    double x = coords[i], h = gr->h[i];
    if (h == 0.0) {
      icoords[i] = 0;
      continue;
    }
    double cell = std::floor((x - gr->L[i]) / h);
    // The value is clamped while still a double, because converting one outside the int range is
    // undefined.
    icoords[i] = (cell < INT_MIN) ? INT_MIN : (cell > INT_MAX) ? INT_MAX : irint(cell);
    if (icoords[i] < -gr->lbuf[i]) {
      if (gr->VL[i] - x <= 0.2 * h)
        icoords[i] = -gr->lbuf[i];
      else
        status = NO;
    } else if (icoords[i] >= gr->gmax[i] + gr->ubuf[i]) {
      if (x - gr->VU[i] <= 0.2 * h)
        icoords[i] = gr->gmax[i] + gr->ubuf[i] - 1;
      else
        status = NO;
    }
  }
  return status;
}

int point_in_buffer(const double* coords, const RECT_GRID* gr) {
  for (int i = 0; i < used_dims(gr->dim); ++i) {
    double x = coords[i];
    // Each product is negative only when x lies strictly between a domain edge and its buffer
    // edge, so points on an edge do not count and a zero buffer never matches. One such direction
    // is enough, wherever the point lies in the others.
    if ((x - gr->L[i]) * (x - gr->VL[i]) < 0.0 || (x - gr->U[i]) * (x - gr->VU[i]) < 0.0) return YES;
  }
  return NO;
}

double grid_tolerance(const RECT_GRID* gr) {
  double hmin = HUGE_VAL;
  for (int i = 0; i < used_dims(gr->dim); ++i) hmin = std::fmin(hmin, gr->h[i]);
  // Scales with the narrowest direction: a smallest width of 0.25 gives 0.000125.
  return 0.0005 * hmin;
}

[[noreturn]] static void not_on_grid(const char* message, const int* icoords, const RECT_GRID* gr) {
  screen("%s", message);
  print_int_vector("icoords = ", icoords, gr->dim, "\n");
  print_RECT_GRID_structure(gr);
  clean_up(ERROR);
}

void rect_grid_corner(const RECT_GRID* gr, const int* icoords, double* coords) {
  for (int i = 0; i < used_dims(gr->dim); ++i) {
    // There is one more corner than cells, so gmax itself is allowed here but not in
    // rect_grid_center. With L = 0, h = 0.25 and 4 cells, corner 4 is at 1 and the last centre,
    // index 3, is at 0.875. Buffer indices are fatal in both.
    if (icoords[i] < 0 || icoords[i] > gr->gmax[i])
      not_on_grid("ERROR in rect_grid_corner(), icoords not on rect_grid\n", icoords, gr);
    coords[i] = gr->L[i] + icoords[i] * gr->h[i];
  }
}

void rect_grid_center(const RECT_GRID* gr, const int* icoords, double* coords) {
  for (int i = 0; i < used_dims(gr->dim); ++i) {
    if (icoords[i] < 0 || icoords[i] >= gr->gmax[i])
      not_on_grid("ERROR in rect_grid_center(), center for icoords not on rect_grid:\n", icoords, gr);
    coords[i] = gr->L[i] + (icoords[i] + 0.5) * gr->h[i];
  }
}

void print_RECT_GRID_structure(const RECT_GRID* gr) {
  printf("\n\t\tRECT_GRID %p structure\n", (const void*)gr);
  if (gr == NULL) {
    printf("\t\tNULL RECT_GRID\n");
    return;
  }
  printf("rect_grid->dim = %d\n", gr->dim);
  printf("\n%3s %11s %11s %11s %4s\n", "dir", "L", "U", "h", "gmax");
  for (int i = 0; i < used_dims(gr->dim); ++i)
    printf(" %2d %11g %11g %11g %4d\n", i, gr->L[i], gr->U[i], gr->h[i], gr->gmax[i]);
  printf("\n%3s %11s %11s %11s %11s %4s %4s\n", "dir", "GL", "GU", "VL", "VU", "lbuf", "ubuf");
  for (int i = 0; i < used_dims(gr->dim); ++i)
    printf(" %2d %11g %11g %11g %11g %4d %4d\n", i, gr->GL[i], gr->GU[i], gr->VL[i], gr->VU[i], gr->lbuf[i],
           gr->ubuf[i]);
  printf("\n\t\tEnd RECT_GRID %p structure\n\n", (const void*)gr);
}

// ---------------------------------------------------------------------------------------------
// Console dialogues

// One line of console input, empty at end of input.
static std::string read_answer() {
  char line[GETS_LINE_LENGTH + 1];
  // End of input and an empty line look the same to the callers, and both select the default.
  return (Gets(line) != NULL) ? std::string(line) : std::string();
}

// Needs gr->dim set beforehand. The remap is settled first because the later prompts take their
// direction names from the global record.
void i_init_remap_and_rect_grid(RECT_GRID* gr) {
  struct CHOICE {
    const char* text;
    const char* answer;
    int remap;
    int max_dim;
  };
  static const CHOICE choices[] = {{"Identity Remap (default)", "i", IDENTITY_REMAP, 3},
                                   {"Cylindrical Geometry", "c", CYLINDRICAL_REMAP, 2},
                                   {"Spherical Geometry", "sp", SPHERICAL_REMAP, 1}};
  int dim = gr->dim;
  if (dim < 1 || dim > MAXD) {
    screen("ERROR in i_init_remap_and_rect_grid(), invalid dimension %d\n", dim);
    clean_up(ERROR);
  }
  screen("\n");
  screen_print_long_string(
      "Enter the remapping (Jacobian) converting the physical coordinate system to the cartesian "
      "computational coordinate system. The choices are\n");
  for (const CHOICE& c : choices)
    if (dim <= c.max_dim) screen("\t\t%s (%s)\n", c.text, c.answer);
  screen("\t\t\tType Choice Here: ");
  std::string answer = read_answer();
  int remap = IDENTITY_REMAP;
  // An answer is matched by its leading letters without regard to case, so "c" and "Cylinder" are
  // the same choice. One that matches nothing allowed in this dimension stays INVALID_REMAP, and
  // set_remap then ends the run.
  if (!answer.empty()) {
    remap = INVALID_REMAP;
    for (const CHOICE& c : choices)
      if (dim <= c.max_dim && strncasecmp(answer.c_str(), c.answer, strlen(c.answer)) == 0) {
        remap = c.remap;
        rot_symmetry = (remap == IDENTITY_REMAP) ? NO : YES;
        break;
      }
  }
  set_remap(dim, remap, &Remap);
  double L[MAXD] = {0, 0, 0}, U[MAXD] = {0, 0, 0};
  int gmax[MAXD] = {0, 0, 0};
  for (int i = 0; i < dim; ++i) {
    screen("Enter the computational limits in the %s direction, %sL, %sU: ", Remap.dir_names[i],
           Remap.coord_names[i], Remap.coord_names[i]);
    Scanf("%f %f\n", &L[i], &U[i]);
    // The negated comparison rejects NaN limits as well as equal or reversed ones.
    if (!(L[i] < U[i])) {
      screen("ERROR in i_init_remap_and_rect_grid(), invalid computational limits L[%d] = %g, U[%d] = %g\n",
             i, L[i], i, U[i]);
      clean_up(ERROR);
    }
  }
  const char* plural = (dim > 1) ? "s" : "";
  screen("Enter the number%s of grid intervals of the\n\t", plural);
  screen("computational grid in the %s direction%s: ", Remap.dim_names[dim - 1], plural);
  for (int i = 0; i < dim; ++i) Scanf("%d", &gmax[i]);
  Scanf("\n");
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, dim, &Remap, gr);
  Remap.area = gr->Remap.area;
}

// The words of a line split at blanks and tabs.
static std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  size_t pos = 0;
  while ((pos = line.find_first_not_of(" \t", pos)) != std::string::npos) {
    size_t end = line.find_first_of(" \t", pos);
    // For the last word end is npos, so the substring runs to the end of the line and the next
    // search ends the loop.
    words.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

[[noreturn]] static void invalid_top_grid_input() {
  screen("ERROR in init_topological_grid(), invalid input of topogical grid mesh\n");
  clean_up(ERROR);
}

// A positive cell count, or the fatal message.
static int cell_count(const std::string& word) {
  char* end;
  long n = strtol(word.c_str(), &end, 10);
  // Text left after the digits is refused, so "4.5" and "8x" end the run instead of being cut
  // short.
  if (*end != '\0' || n < 1 || n > INT_MAX) invalid_top_grid_input();
  return (int)n;
}

static void print_top_grid_help(int dim, const char* dim_word) {
  screen_print_long_string(
      "The topological grid is a grid used for the construction of the tracked front topology. It is "
      "constrained to be a square grid. You specify the grid in one of two ways. If you enter a single "
      "number,  it will be used as a coarseness factor for the topological grid relative to the "
      "computational grid entered above. In this case the length of a topological grid block cell side is "
      "the nearest allowable multiple of the shortest side of the computational grid by the coarseness "
      "factor. ");
  screen_print_long_string(
      (std::string("Otherwise the code will read the ") + dim_word +
       " integers input for the number of grid cells in each coordinate direction of the topological grid. "
       "If your input values do not yield a square grid they will be corrected to produce a square grid. "
       "This correction will attempt to produce values close to those input, but if the input values are "
       "highly rectangular, the resulting values may differ considerably from those entered. ")
          .c_str());
  screen_print_long_string(
      "The default for this input option is the nearest square grid that matches the computational grid. "
      "Generally the topological grid is coarser than the computational grid. Larger coarseness factors "
      "yield coarser grids,  a value one gives the nearest square grid to the computational grid.\n");
  if (dim == 1)
    screen(
        "\tBe sure to use a decimal point to indicate a floating point number if you choose to input a "
        "coarseness factor.\n");
}

// Builds a default square grid from r_grid, then replaces its counts if the user types any. An
// empty answer keeps the default together with the global limits and buffers copied from r_grid.
void init_topological_grid(RECT_GRID* top_grid, const RECT_GRID* r_grid) {
  static const char* dim_words[] = {"one", "two", "three"};
  int dim = used_dims(r_grid->dim);
  if (dim < 1) invalid_top_grid_input();
  const char* dim_word = dim_words[dim - 1];
  copy_rect_grid(top_grid, r_grid);
  adjust_top_grid_for_square(top_grid, r_grid);
  print_top_grid_help(dim, dim_word);
  screen("Enter your choice (cor_fac, %s integer%s, or return)\n", dim_word, (dim > 1) ? "s" : "");
  screen("\t(defaults are");
  for (int i = 0; i < dim; ++i) screen(" %d", top_grid->gmax[i]);
  screen("): ");
  std::string line = read_answer();
  std::vector<std::string> words = split_words(line);
  if (!words.empty()) {
    double factor = 0.0;
    // In one dimension a lone number could be either a count or a factor, and the decimal point
    // decides: "4" is a count, "4.0" a coarseness factor.
    bool is_factor =
        (dim != 1 || line.find('.') != std::string::npos) && sscan_float(line.c_str(), &factor) == 1;
    int n[MAXD];
    for (int i = 0; i < dim; ++i) n[i] = top_grid->gmax[i];
    bool square = true;
    if ((int)words.size() == 2 * dim) {
      // With twice as many words as directions, the second half supplies the counts and the first
      // half is ignored. These counts are used as typed, without squaring: in two dimensions the
      // third and fourth words become n[0] and n[1].
      for (int k = dim; k < 2 * dim; ++k) n[k % dim] = cell_count(words[k]);
      square = false;
    } else if (words.size() == 1 && is_factor) {
      if (!(factor > 0.0) || !std::isfinite(factor)) invalid_top_grid_input();
      int d = 0;
      for (int i = 1; i < dim; ++i)
        if (r_grid->h[i] < r_grid->h[d]) d = i;
      // The finest direction d sets the cell width and the others are fitted to it. For a 2 by 1
      // domain with 40 by 20 cells, a factor of 2 gives 20 cells of width 0.1 in direction 0 and
      // 10 in direction 1.
      double cells = r_grid->gmax[d] / factor;
      n[d] = (cells < 1.0) ? 1 : (cells > INT_MAX) ? INT_MAX : irint(cells);
      double width = (top_grid->U[d] - top_grid->L[d]) / n[d];
      for (int i = 0; i < dim; ++i)
        if (i != d) {
          // Truncating keeps these cells no narrower than the chosen width; the squaring below
          // evens out what remains.
          double q = std::trunc((top_grid->U[i] - top_grid->L[i]) / width);
          n[i] = (q < 1.0) ? 1 : (q > INT_MAX) ? INT_MAX : (int)q;
        }
    } else if ((int)words.size() == dim) {
      for (int k = 0; k < dim; ++k) n[k] = cell_count(words[k]);
    } else {
      invalid_top_grid_input();
    }
    RECT_GRID old = *top_grid;
    REMAP_INFO remap = r_grid->Remap;
    set_rect_grid(old.L, old.U, old.GL, old.GU, old.lbuf, old.ubuf, n, dim, &remap, top_grid);
    // Must follow the rebuild, because the adjustment takes its starting counts from top_grid.
    if (square) adjust_top_grid_for_square(top_grid, r_grid);
    old = *top_grid;
    // After typed input the grid stands alone: its global limits become its own limits and its
    // buffers are cleared.
    set_rect_grid(old.L, old.U, old.L, old.U, NULL, NULL, old.gmax, dim, &remap, top_grid);
  }
  screen("The topological mesh used is ");
  for (int i = 0; i < dim; ++i) screen(" %d", top_grid->gmax[i]);
  screen("\n\n");
}
