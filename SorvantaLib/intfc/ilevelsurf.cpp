// Ready-made three-dimensional level functions (dumbbell, plane, ellipsoids, hyperboloid, paraboloid,
// perturbed horizontal surfaces, the computational box) and the console dialogues that build a level
// surface or the three-component set-up of two ellipsoids. Every function is negative on the side of
// the surface's negative component; each surface type keeps its record for the rest of the process.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "int.h"

namespace {

// Turns console answers into a level function and its parameter record, the pair from which
// make_level_surface builds a surface. prompt_make_level_surface reads a letter, lets the matching
// init routine fill a record that outlives the call, and hands over the function with that
// record's untyped address. The evaluator casts the address back, so function and record must be
// changed as a pair. A later dialogue of the same kind overwrites the record, and a pointer kept
// from the earlier one then reads the new values. The two-ellipsoid dialogue uses local records
// instead, because it needs two at once.
const double DEGREES_TO_RADIANS = 0.017453292519943278;
const int MAX_DIALOGUE_COUNT = 10000;

DUMBBELL_PARAMS dumbbell_params;
PLANE_PARAMS plane_params;
ELLIP_PARAMS ellipsoid_params, hyperboloid_params, paraboloid_params;
M_ELLIP_PARAMS multi_ellipsoid_params;
std::vector<double> multi_ellipsoid_store;  // cen rows, then rad rows
std::vector<double*> multi_ellipsoid_rows;
FOURIER_POLY* random_params = NULL;
FOURIER_POLY random_empty;  // the record when the random series has no mode
FOURIER_POLY sine_params;
std::vector<double> sine_store;  // nu rows, A, phase
std::vector<double*> sine_rows;
// Copies of the grid's corners, so sine_params does not point into the caller's RECT_GRID.
double sine_L[3], sine_U[3];

double sq(double x) {
  return x * x;
}

// The three quotients (x - c)^2 / r^2 of a point against an ellipsoid record.
void quotients(const double* cen, const double* rad, const double* x, double* q) {
  // Squaring makes the sign of a radius irrelevant, but a zero radius divides by zero.
  for (int d = 0; d < 3; ++d) q[d] = sq(x[d] - cen[d]) / sq(rad[d]);
}

// Equals the sum of the quotients minus one: -1 at the centre, 0 on the surface, positive outside.
// It is not a distance: with radii 2, 1, 1 about the origin, the point (4, 0, 0) has q[0] = 4 and
// gives 3.
double ellipsoid_value(const double* cen, const double* rad, const double* x) {
  double q[3];
  quotients(cen, rad, x, q);
  return -(((1.0 - q[0]) - q[1]) - q[2]);
}

// Reads three doubles after a prompt.
void ask3(const char* fname, const char* prompt, double* v) {
  screen("%s", prompt);
  dialogue_scan(fname, "%f %f %f\n", &v[0], &v[1], &v[2]);
}

void ask1(const char* fname, const char* prompt, double* v) {
  screen("%s", prompt);
  dialogue_scan(fname, "%f\n", v);
}

// A count in 1 .. MAX_DIALOGUE_COUNT after a prompt; anything else ends the run.
int ask_bounded_count(const char* fname, const char* prompt, const char* what) {
  screen("%s", prompt);
  int n = 0;
  dialogue_scan(fname, "%d\n", &n);
  if (n < 1 || n > MAX_DIALOGUE_COUNT) {
    screen("ERROR in %s(), invalid number of %s %d\n", fname, what, n);
    clean_up(ERROR);
  }
  return n;
}

const char* const kLevelDialogue = "prompt_make_level_surface";

// dumbbell_func takes x0 as the left centre and x1 as the right one and needs the square root of
// R*R - r*r, so the answers must have x0 < x1 and r no larger than R.
void init_dumbbell_params() {
  const char* f = kLevelDialogue;
  DUMBBELL_PARAMS& p = dumbbell_params;
  screen("The axis of the dumbbell is along x-axis: ");
  screen("Enter x-coordinates for the centers of two spheres: ");
  dialogue_scan(f, "%f %f\n", &p.x0, &p.x1);
  screen("Enter the y and z coordinates of the axis: ");
  dialogue_scan(f, "%f %f\n", &p.ya, &p.za);
  ask1(f, "Enter the radius of the two spehers: ", &p.R);
  ask1(f, "Enter the radius of the cylinder: ", &p.r);
}

// The normal points to the positive side and need not have unit length; its length just scales
// plane_func.
void init_plane_params() {
  ask3(kLevelDialogue, "Enter the normal vector of the plane: ", plane_params.N);
  ask3(kLevelDialogue, "Enter the coordinates of a point the plane passes: ", plane_params.P);
}

void init_ellipsoid_params() {
  ask3(kLevelDialogue, "Enter the coordinates of the ellipsoid center: ", ellipsoid_params.cen);
  ask3(kLevelDialogue, "Enter the three radii of the ellipsoid: ", ellipsoid_params.rad);
}

void init_multi_ellipsoid_params() {
  const char* f = kLevelDialogue;
  int n = ask_bounded_count(f, "Enter number of ellipoids: ", "ellipsoids");
  multi_ellipsoid_store.assign((size_t)n * 6, 0.0);
  multi_ellipsoid_rows.resize((size_t)n * 2);
  // Addresses are taken after the assign, which may move the storage. Row r starts at 3 * r: for
  // two ellipsoids, rows 0 and 1 are centres and row 2, at offset 6, is the first triple of radii.
  for (size_t r = 0; r < (size_t)n * 2; ++r) multi_ellipsoid_rows[r] = &multi_ellipsoid_store[3 * r];
  M_ELLIP_PARAMS& p = multi_ellipsoid_params;
  p.nellip = n;
  p.cen = multi_ellipsoid_rows.data();
  p.rad = multi_ellipsoid_rows.data() + n;
  for (int i = 0; i < n; ++i) {
    screen("Enter the center coordinates of ellipsoid %d: ", i);
    dialogue_scan(f, "%f %f %f\n", &p.cen[i][0], &p.cen[i][1], &p.cen[i][2]);
    screen("Enter the three radii of ellipsoid %d: ", i);
    dialogue_scan(f, "%f %f %f\n", &p.rad[i][0], &p.rad[i][1], &p.rad[i][2]);
  }
}

void init_hyperboloid_params() {
  ask3(kLevelDialogue, "Enter the coordinates of the hyperboloid center: ", hyperboloid_params.cen);
  screen("The hyperboloid equation is x^2/a^2 + y^2/b^2 - z^2/c^2 = 1\n");
  ask3(kLevelDialogue, "Enter the three parameters a, b, and c: ", hyperboloid_params.rad);
}

// The centre is the apex; rad[2] is left unasked because paraboloid_func does not read it.
void init_paraboloid_params() {
  ask3(kLevelDialogue, "Enter the coordinates of the paraboloid center: ", paraboloid_params.cen);
  screen("The paraboloid equation is x^2/a^2 + y^2/b^2 - z = 0\n");
  screen("Enter the two parameters a, and b: ");
  dialogue_scan(kLevelDialogue, "%f %f\n", &paraboloid_params.rad[0], &paraboloid_params.rad[1]);
}

void init_i_random_pert_params(RECT_GRID* gr) {
  screen("The surface is horizontal to the z-direction\n");
  double z0 = 0.0;
  ask1(kLevelDialogue, "Enter the mean height of the interface: ", &z0);
  random_params = get_fourier_random(gr->L, gr->U, 3, "");
  // A NULL result still needs a record to carry the mean height, so an empty one of dimension 3
  // takes its place.
  if (random_params == NULL) {
    random_empty = FOURIER_POLY();
    random_empty.dim = 3;
    random_params = &random_empty;
  }
  random_params->z0 = z0;
}

void init_sine_wave_params(RECT_GRID* gr) {
  const char* f = kLevelDialogue;
  FOURIER_POLY& p = sine_params;
  p = FOURIER_POLY();
  p.dim = gr->dim;
  for (int d = 0; d < 3; ++d) sine_L[d] = gr->L[d], sine_U[d] = gr->U[d];
  p.L = sine_L;
  p.U = sine_U;
  screen("The surface is horizontal to the z-direction\n");
  ask1(f, "Enter the mean height of the interface: ", &p.z0);
  int n = ask_bounded_count(f, "Enter number of modes: ", "modes");
  int nf = std::max(p.dim - 1, 0);
  // One block holds the frequencies, then the amplitudes, then the phases. With 3 modes and nf = 2
  // it has 12 doubles: frequency rows at 0, 2 and 4, amplitudes from 6, phases from 9.
  sine_store.assign((size_t)n * (nf + 2), 0.0);
  sine_rows.resize((size_t)n);
  for (int i = 0; i < n; ++i) sine_rows[(size_t)i] = &sine_store[(size_t)i * nf];
  p.num_modes = n;
  p.nu = sine_rows.data();
  p.A = sine_store.data() + (size_t)n * nf;
  p.phase = p.A + n;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < p.dim - 1; ++j) {
      screen("Enter the frequency of mode %d in direction %d: ", i, j);
      dialogue_scan(f, "%f\n", &p.nu[i][j]);
    }
    screen("Enter the amplitude of mode %d: ", i);
    dialogue_scan(f, "%f\n", &p.A[i]);
    screen("Enter the phase of mode %d: ", i);
    dialogue_scan(f, "%f\n", &p.phase[i]);
    // Phases are entered in degrees and kept in radians: 90 becomes about 1.5708.
    p.phase[i] *= DEGREES_TO_RADIANS;
  }
}

}  // namespace

double dumbbell_func(POINTER params, double* coords) {
  const DUMBBELL_PARAMS* p = (const DUMBBELL_PARAMS*)params;
  double x = coords[0], y = coords[1], z = coords[2];
  // Distance from a sphere's centre to the plane where it meets the cylinder. R = 5 and r = 3 give
  // l = 4, where the sphere's cross-section has radius 3, so the zero surface joins up although
  // the value itself jumps there. Inside is positive.
  double l = std::sqrt(p->R * p->R - p->r * p->r);
  if (x < p->x0 + l) return p->R - std::sqrt((sq(x - p->x0) + sq(y - p->ya)) + sq(z - p->za));
  if (x > p->x1 - l) return p->R - std::sqrt((sq(x - p->x1) + sq(y - p->ya)) + sq(z - p->za));
  return p->r - std::sqrt(sq(y - p->ya) + sq(z - p->za));
}

double plane_func(POINTER params, double* coords) {
  const PLANE_PARAMS* p = (const PLANE_PARAMS*)params;
  return ((coords[0] - p->P[0]) * p->N[0] + (coords[1] - p->P[1]) * p->N[1]) +
         (coords[2] - p->P[2]) * p->N[2];
}

double ellipsoid_func(POINTER params, double* coords) {
  const ELLIP_PARAMS* p = (const ELLIP_PARAMS*)params;
  return ellipsoid_value(p->cen, p->rad, coords);
}

// Ranks ellipsoids by squared distance to their centres, ignoring the radii, and evaluates just
// the nearest; equal distances keep the lower index.
double multi_ellipsoid_func(POINTER params, double* coords) {
  const M_ELLIP_PARAMS* p = (const M_ELLIP_PARAMS*)params;
  if (p->nellip < 1) {
    screen("ERROR in multi_ellipsoid_func(), no ellipsoid in the record\n");
    clean_up(ERROR);
  }
  int nearest = 0;
  double bound = 1e18;
  for (int m = 0; m < p->nellip; ++m) {
    const double* c = p->cen[m];
    double dm = (sq(coords[0] - c[0]) + sq(coords[1] - c[1])) + sq(coords[2] - c[2]);
    if (dm < bound) {
      bound = dm;
      nearest = m;
    }
  }
  return ellipsoid_value(p->cen[nearest], p->rad[nearest], coords);
}

// One sheet around the z-axis: the value is -1 at the centre and falls further along the axis, so
// the region containing the axis is negative.
double hyperboloid_func(POINTER params, double* coords) {
  const ELLIP_PARAMS* p = (const ELLIP_PARAMS*)params;
  double q[3];
  quotients(p->cen, p->rad, coords, q);
  return -(((1.0 - q[0]) - q[1]) + q[2]);
}

// Height above the bowl: z minus the apex height minus the two quotients, positive inside it. With
// the apex at the origin and a = b = 1, (1, 0, 3) gives 2.
double paraboloid_func(POINTER params, double* coords) {
  const ELLIP_PARAMS* p = (const ELLIP_PARAMS*)params;
  double qx = sq(coords[0] - p->cen[0]) / sq(p->rad[0]), qy = sq(coords[1] - p->cen[1]) / sq(p->rad[1]);
  return -((p->cen[2] - coords[2]) + (qy + qx));
}

double i_random_pert_func(POINTER params, double* coords) {
  return coords[2] - fourier_poly(coords, (const FOURIER_POLY*)params);
}

// Gives a sign, not a distance. Points on the box faces count as inside, and a side that is a
// subdomain boundary is not tested, so a point beyond that side alone still gives 1.
double bdry_box_func(POINTER params, double* coords) {
  const BDRY_BOX_PARAMS* p = (const BDRY_BOX_PARAMS*)params;
  for (int d = 0; d < 3; ++d) {
    if (p->intfc->rect_bdry_type[d][0] != SUBDOMAIN_BOUNDARY && coords[d] < p->L[d]) return -1.0;
    if (p->intfc->rect_bdry_type[d][1] != SUBDOMAIN_BOUNDARY && coords[d] > p->U[d]) return -1.0;
  }
  return 1.0;
}

SURFACE* prompt_make_level_surface(INTERFACE* intfc, RECT_GRID* gr) {
  const char* f = kLevelDialogue;
  COMPONENT neg = 0, pos = 0;
  screen("Enter two integers as the negative and positive components: ");
  dialogue_scan(f, "%d %d\n", &neg, &pos);
  screen("Enter the level surface options\n");
  screen(
      "Supported level interface types are \n\tDumbbell (d)\n\tPlane (p)\n\tEllipse (e)\n"
      "\tMultiple ellipsoids (m)\n\tBoundary (b)\n\tHyperboloid (h)\n\tParaboloid (a)\n"
      "\tRandomly perturbed interface (r)\n\tSine waves (s)\nEnter choice: ");
  char word[SCANF_WORD_LENGTH + 1] = "";
  dialogue_scan(f, "%s\n", word);
  LEVEL_FUNC func = NULL;
  POINTER params = NULL;
  // Case and the letters after the first are ignored, so p and Plane choose the same surface. The
  // cast is needed because std::tolower is undefined for negative char values.
  switch (std::tolower((unsigned char)word[0])) {
    case 'd':
      init_dumbbell_params();
      func = dumbbell_func, params = &dumbbell_params;
      break;
    case 'p':
      init_plane_params();
      func = plane_func, params = &plane_params;
      break;
    case 'e':
      init_ellipsoid_params();
      func = ellipsoid_func, params = &ellipsoid_params;
      break;
    case 'm':
      init_multi_ellipsoid_params();
      func = multi_ellipsoid_func, params = &multi_ellipsoid_params;
      break;
    case 'h':
      init_hyperboloid_params();
      func = hyperboloid_func, params = &hyperboloid_params;
      break;
    case 'a':
      init_paraboloid_params();
      func = paraboloid_func, params = &paraboloid_params;
      break;
    case 'r':
      init_i_random_pert_params(gr);
      func = i_random_pert_func, params = random_params;
      break;
    case 's':
      init_sine_wave_params(gr);
      func = multi_sine_mode_func, params = &sine_params;
      break;
    default:
      screen("Unknown level surface type, please add code.\n");
      clean_up(ERROR);
  }
  SURFACE* s = NULL;
  make_level_surface(gr, intfc, neg, pos, func, params, &s);
  interface_reconstructed(intfc) = YES;
  return s;
}

int prompt_make_comp3_surfaces(INTERFACE* intfc, RECT_GRID* gr) {
  const char* f = "prompt_make_comp3_surfaces";
  COMPONENT comp1 = 0, comp2 = 0, comp3 = 0;
  // Both surfaces use ellipsoid_func, so each needs its own record. These end with this call and
  // must not be referred to afterwards.
  ELLIP_PARAMS first{}, second{};
  screen("Enter three integers as three components: ");
  dialogue_scan(f, "%d %d %d\n", &comp1, &comp2, &comp3);
  ask3(f, "Enter the coordinates of the first ellipsoid center: ", first.cen);
  ask3(f, "Enter the three radii of the first ellipsoid: ", first.rad);
  ask3(f, "Enter the coordinates of the second ellipsoid center: ", second.cen);
  ask3(f, "Enter the three radii of the second ellipsoid: ", second.rad);
  // make_comp3_surfaces is given no interface, so the target is made current first.
  set_current_interface(intfc);
  return make_comp3_surfaces(gr, comp1, comp2, comp3, ellipsoid_func, &first, ellipsoid_func, &second);
}

void reset_level_surface_dialogues_for_tests() {
  dumbbell_params = DUMBBELL_PARAMS();
  plane_params = PLANE_PARAMS();
  ellipsoid_params = hyperboloid_params = paraboloid_params = ELLIP_PARAMS();
  multi_ellipsoid_params = M_ELLIP_PARAMS();
  // Swapping with an empty temporary releases the memory, which clear() need not do.
  std::vector<double>().swap(multi_ellipsoid_store);
  std::vector<double*>().swap(multi_ellipsoid_rows);
  random_params = NULL;
  random_empty = FOURIER_POLY();
  sine_params = FOURIER_POLY();
  std::vector<double>().swap(sine_store);
  std::vector<double*>().swap(sine_rows);
}
