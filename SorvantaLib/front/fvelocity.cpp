// The point velocity of a front: installed from the caller's pack, or chosen by console dialogue
// among twelve preset fields, each with its parameter record, its prompts and its velocity.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "front.h"

namespace {

const char* const FNAME = "SV_InitVeloFunc";

// The first `n` of the dimension, never beyond the three entries of a velocity.
int used(int dim) {
  // Keeps loops over dim inside arrays of MAXD entries. A dim of 0 or below gives 0, so such loops
  // do nothing.
  return std::max(0, std::min(dim, MAXD));
}

// A zeroed parameter record of `size` bytes under `name`, handed back through `params`.
template <class T>
T* new_record(const char* name, POINTER* params, int dim) {
  // The name is only the label given to the allocator.
  T* record = NULL;
  array_T(name, &record, 1, 1, (int)sizeof(T));
  // The dimension is stored in the record because the velocity functions get no other argument
  // that states it. The record is handed back through params before the caller asks any question,
  // so it has an owner even if the input ends halfway through.
  record->dim = dim;
  *params = (POINTER)record;
  return record;
}

// `n` numbers on one line.
void read_numbers(double* v, int n) {
  // Only the last number takes the end of the line with it: three numbers are read as "%f", "%f"
  // and "%f\n". With n = 0 nothing is read.
  for (int i = 0; i < n; ++i) dialogue_scan(FNAME, (i + 1 < n) ? "%f" : "%f\n", &v[i]);
}

double read_number(const char* prompt) {
  // Starts at 0 so that a scan which stores nothing yields a defined value.
  double x = 0.0;
  screen("%s", prompt);
  read_numbers(&x, 1);
  return x;
}

char read_letter() {
  char word[SCANF_WORD_LENGTH + 1] = "";
  dialogue_scan(FNAME, "%s\n", word);
  // Only the first letter of the word counts, in either case, so "Translation" and "t" choose the
  // same entry. An empty word gives the null character, which matches no choice. The cast keeps
  // negative char values away from tolower, which does not accept them.
  return (char)std::tolower((unsigned char)word[0]);
}

void unit_normal(POINT* p, HSE* hse, HS* hs, Front* front, double* nor) {
  // Zeroed first so that components which the normal function does not write read as 0 in the sums
  // and loops of the callers.
  nor[0] = nor[1] = nor[2] = 0.0;
  normal(p, hse, hs, nor, front);
}

void circular_rotation_dialogue(CIRCULAR_ROTATION_PARAMS* c) {
  screen("Rotation axis is the z-axis\n");
  screen("Enter the x and y coordinates of rotation axis: ");
  double axis[2] = {0.0, 0.0};
  read_numbers(axis, 2);
  c->x_0 = axis[0], c->y_0 = axis[1];
  c->omega_0 = read_number("Enter angular velocity at rotation center: ");
  c->grad = read_number("Enter gradient of angular velocity d_omega/dr: ");
}

void pole_dialogue(BIPOLAR_PARAMS* b) {
  screen("Enter the center of the first pole: ");
  read_numbers(b->cen1, 2);
  b->i1 = read_number("Enter the strength of the first pole: ");
  screen("Enter the center of the second pole: ");
  read_numbers(b->cen2, 2);
  b->i2 = read_number("Enter the strength of the second pole: ");
  screen("Do reversal run after certain time [y or n]: ");
  // A negative time means no reversal; bipolar_vel tests for values from 0 upwards.
  b->reverse_time = -1.0;
  if (read_letter() == 'y') b->reverse_time = read_number("Enter a time for reversal: ");
}

// The swirl of the two poles at p: (k1 dy1/r1 + k2 dy2/r2, -k1 dx1/r1 - k2 dx2/r2) with
// kk = 0.5 sk / pi / rk; a point at a pole takes that pole's share as 0.
void two_pole_swirl(const BIPOLAR_PARAMS* b, const double* x, double sign, double* vel) {
  // Sets only the first two components, and starts them at 0 because the loop adds the shares of
  // both poles.
  vel[0] = vel[1] = 0.0;
  const double* cen[2] = {b->cen1, b->cen2};
  const double strength[2] = {b->i1, b->i2};
  for (int k = 0; k < 2; ++k) {
    const double dx = x[0] - cen[k][0], dy = x[1] - cen[k][1];
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r == 0.0) continue;
    // The speed falls off as strength / (2 pi r), and a positive strength turns clockwise. For a
    // pole of strength 2 pi at the origin and the point (2, 0), kk is 0.5 and the share is (0,
    // -0.5).
    const double kk = sign * 0.5 * strength[k] / PI / r;
    vel[0] += kk * dy / r;
    vel[1] -= kk * dx / r;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parameter records and their prompts

void init_translation_params(POINTER* params, int dim) {
  TRANS_PARAMS* t = new_record<TRANS_PARAMS>("&trans_params", params, dim);
  for (int i = 0; i < used(dim); ++i) {
    screen("Enter the velocity component in direction %d: ", i);
    read_numbers(&t->vel[i], 1);
  }
}

void init_radial_motion_params(POINTER* params, int dim) {
  RADIAL_MOTION_PARAMS* r = new_record<RADIAL_MOTION_PARAMS>("&r_params", params, dim);
  screen("Enter the velocity center coordinates: ");
  read_numbers(r->cen, used(dim));
  r->speed = read_number("Enter the velocity magnitude: ");
}

void init_shear_motion_params(POINTER* params, int dim) {
  SHEAR_MOTION_PARAMS* s = new_record<SHEAR_MOTION_PARAMS>("&s_params", params, dim);
  screen("Veolcity is perpendicular to its gradient\n");
  screen("Enter the direction of velocity gradient: ");
  read_numbers(s->dir, used(dim));
  // The length is taken before either component is divided, so both are scaled by the same value:
  // (3, 4) becomes (0.6, 0.8). A zero direction is kept as it is, which avoids a division by zero.
  const double len = std::hypot(s->dir[0], s->dir[1]);
  if (len > 0.0) s->dir[0] /= len, s->dir[1] /= len;
  screen("Enter the coordinates of a point for zero velocity: ");
  read_numbers(s->coords, used(dim));
  s->dvdh = read_number("Enter the magnitude of velocity gradient: ");
}

void init_sine_motion_params(POINTER* params, int dim) {
  SINE_MOTION_PARAMS* s = new_record<SINE_MOTION_PARAMS>("&s_params", params, dim);
  s->vmax = read_number("Enter amplitude of sinusoidal velocity: ");
  s->wave_length = read_number("Enter the wave length of the velocity field: ");
  s->phase = read_number("Enter the phase of the velocity field: ");
}

void init_circular_rotation_params(POINTER* params, int dim) {
  circular_rotation_dialogue(new_record<CIRCULAR_ROTATION_PARAMS>("&c_params", params, dim));
}

void init_norv_params(POINTER* params, int dim) {
  NORV_PARAMS* n = new_record<NORV_PARAMS>("&norv_params", params, dim);
  screen("Velocity in the normal direction\n");
  n->coeff = read_number("Enter the velocity coefficient: ");
}

void init_curvature_params(POINTER* params, int dim) {
  CURV_PARAMS* c = new_record<CURV_PARAMS>("&norv_params", params, dim);
  screen("Velocity in the normal direction\n");
  screen("Velocity magnitude = V0 - epsilon*kappa\n");
  screen("Enter V0 and epsilon: ");
  double v[2] = {0.0, 0.0};
  read_numbers(v, 2);
  c->V0 = v[0], c->eps = v[1];
}

void init_flame_params(POINTER* params, int dim) {
  FLAME_PARAMS* f = new_record<FLAME_PARAMS>("&flame_params", params, dim);
  screen("\n\t\tSpecifying wind vector field\n\n");
  screen(
      "Supported wind vector fields are \n\tConstant (c)\n\tCircular (r)\n\tTime-dependent (t)\n"
      "Enter choice : ");
  // Each branch fills only the fields that its wind_type uses, and flame_vel chooses its formula
  // by that number: 0 constant, 1 circular, 2 linear in time.
  switch (read_letter()) {
    case 'c':
      screen("Enter two components for the direction vector : ");
      read_numbers(f->wind, 2);
      f->wind_type = 0;
      break;
    case 'r': {
      // The flame record holds the circular one before its prompts, so that an input that ends
      // inside them leaves both to the caller that frees the flame record.
      POINTER c = NULL;
      f->cparams = new_record<CIRCULAR_ROTATION_PARAMS>("&c_params", &c, dim);
      circular_rotation_dialogue(f->cparams);
      f->wind_type = 1;
      break;
    }
    case 't':
      screen("Enter two components for the first position vector : ");
      read_numbers(f->wind, 2);
      screen("Enter two components for the dirctionuni_array changing as time : ");
      read_numbers(f->a, 2);
      f->wind_type = 2;
      break;
    default:
      // An unknown letter is not an error here: it gives a constant wind of zero, and the
      // questions about the flame constants still follow.
      f->wind_type = 0;
      f->wind[0] = f->wind[1] = 0.0;
  }
  f->alpha = read_number("Enter alpha: ");
  f->U = read_number("Enter U: ");
  f->m = read_number("Enter m: ");
  f->c = read_number("Enter c: ");
  f->epsilon = read_number("Enter epsilon: ");
}

void init_burgers_params(POINTER* params, int dim) {
  new_record<BURGERS_PARAMS>("&b_params", params, dim);
}

void init_bipolar_params(POINTER* params, int dim) {
  pole_dialogue(new_record<BIPOLAR_PARAMS>("&bipolar_params", params, dim));
}

void init_vortex_params(POINTER* params, int dim) {
  VORTEX_PARAMS* v = new_record<VORTEX_PARAMS>("&vortex_params", params, dim);
  screen("\nSupported Vortex Types are\n\tSingle   (s)\n\tMultiple (m)\nEnter selection here: ");
  // The word is kept as typed, limited to 47 characters and its terminator. vortex_vel looks at
  // the first letter only, in either case.
  dialogue_scan(FNAME, "%47s\n", v->type);
  // Both times start negative, which vortex_vel reads as switched off. The choice below sets at
  // most one of them.
  v->time = -1.0;
  v->cos_time = -1.0;
  screen(
      "\nSupported vortex time dependency types are\n\tNone        (n)\n\tcos(pi*t/T) (c)\n"
      "\treversal    (r)\nEnter selection here: ");
  switch (read_letter()) {
    case 'n':
      break;
    case 'c':
      v->cos_time = read_number("\nEnter T for cos(pi*t/T) coeff: ");
      break;
    case 'r':
      v->time = read_number("\nEnter a time for reversal: ");
      break;
    default:
      screen("Undefined time dependency type!\n");
      clean_up(ERROR);
  }
}

// ---------------------------------------------------------------------------------------------
// Velocities

int translation_vel(POINTER params, Front*, POINT*, HSE*, HS*, double* vel) {
  const TRANS_PARAMS* t = (const TRANS_PARAMS*)params;
  for (int i = 0; i < used(t->dim); ++i) vel[i] = t->vel[i];
  return YES;
}

int radial_motion_vel(POINTER params, Front*, POINT* p, HSE*, HS*, double* vel) {
  const RADIAL_MOTION_PARAMS* r = (const RADIAL_MOTION_PARAMS*)params;
  const int n = used(r->dim);
  double dist = 0.0;
  for (int i = 0; i < n; ++i) dist += (Coords(p)[i] - r->cen[i]) * (Coords(p)[i] - r->cen[i]);
  dist = std::sqrt(dist);
  // Dividing by the distance leaves a pure direction, so the speed is the same at every distance.
  // With the centre at the origin, speed 10 and the point (3, 4), the velocity is (6, 8). The
  // centre itself has no direction and stays at rest.
  for (int i = 0; i < n; ++i) vel[i] = (dist > 0.0) ? r->speed * (Coords(p)[i] - r->cen[i]) / dist : 0.0;
  return YES;
}

int shear_motion_vel(POINTER, Front*, POINT*, HSE*, HS*, double* vel) {
  vel[0] = vel[1] = vel[2] = 0.0;
  return YES;
}

int sine_motion_vel(POINTER params, Front*, POINT* p, HSE*, HS*, double* vel) {
  const SINE_MOTION_PARAMS* s = (const SINE_MOTION_PARAMS*)params;
  const int n = used(s->dim);
  if (n == 0) return YES;
  for (int i = 0; i < n - 1; ++i) vel[i] = 0.0;
  // The motion is along the last axis and varies with x alone. With wave length 4 and phase 0, a
  // point at x = 1 has the argument pi / 2 and moves at vmax. The phase is in radians and shifts
  // the wave towards larger x.
  vel[n - 1] = s->vmax * std::sin(TWO_PI * Coords(p)[0] / s->wave_length - s->phase);
  return YES;
}

int circular_rotation_vel(POINTER params, Front*, POINT* p, HSE*, HS*, double* vel) {
  const CIRCULAR_ROTATION_PARAMS* c = (const CIRCULAR_ROTATION_PARAMS*)params;
  const double dx = Coords(p)[0] - c->x_0, dy = Coords(p)[1] - c->y_0;
  const double r = std::sqrt(dx * dx + dy * dy);
  vel[0] = vel[1] = vel[2] = 0.0;
  if (r == 0.0) return YES;
  // The angular velocity itself changes linearly with the radius. With omega_0 = 1, grad = 0.2 and
  // the offset (3, 4), r is 5, omega is 2 and the velocity is (-8, 6), which is counterclockwise.
  const double omega = c->omega_0 + c->grad * r;
  vel[0] = -omega * dy;
  vel[1] = omega * dx;
  return YES;
}

int normal_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel) {
  const NORV_PARAMS* n = (const NORV_PARAMS*)params;
  double nor[MAXD];
  unit_normal(p, hse, hs, front, nor);
  for (int i = 0; i < used(n->dim); ++i) vel[i] = n->coeff * nor[i];
  return YES;
}

int curvature_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel) {
  const CURV_PARAMS* c = (const CURV_PARAMS*)params;
  double nor[MAXD];
  unit_normal(p, hse, hs, front, nor);
  // With V0 = 1, eps = 0.1 and curvature 2 the speed is 0.8. The sign of the curvature decides
  // whether the term slows or speeds the front.
  const double speed = c->V0 - c->eps * mean_curvature_at_point(p, hse, hs, front);
  for (int i = 0; i < used(c->dim); ++i) vel[i] = speed * nor[i];
  return YES;
}

int flame_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel) {
  const FLAME_PARAMS* f = (const FLAME_PARAMS*)params;
  // Three entries, although the flame uses two, because circular_rotation_vel writes a third
  // component into the array it is given.
  double wind[3] = {f->wind[0], f->wind[1], 0.0};
  if (f->wind_type == 1 && f->cparams != NULL) {
    circular_rotation_vel((POINTER)f->cparams, front, p, hse, hs, wind);
  } else if (f->wind_type == 2) {
    // The wind changes linearly with time: wind (1, 0) and a = (0, 0.5) give (1, 1) at time 2.
    wind[0] = f->wind[0] + front->time * f->a[0];
    wind[1] = f->wind[1] + front->time * f->a[1];
  }
  double nor[MAXD];
  unit_normal(p, hse, hs, front, nor);
  // Only the direction of the wind affects the speed, since its magnitude is divided out here. The
  // strength enters through the parameter U.
  const double w = std::hypot(wind[0], wind[1]);
  // No wind has no preferred direction: the flame then burns at the side-wind speed.
  double cos_theta = (w > 0.0) ? (wind[0] * nor[0] + wind[1] * nor[1]) / w : 0.0;
  cos_theta = std::max(-1.0, std::min(1.0, cos_theta));  // rounding must not leave acos's domain
  double speed;
  // The constant is pi / 2, so the first formula applies when the normal points with the wind. For
  // c = 1, U = 4, m = 1, epsilon = 0.1 and a cosine of 0.5 the speed is 1.1. The second formula
  // runs from epsilon with the wind from the side down to epsilon * alpha with the wind straight
  // against the normal, for alpha below 1.
  if (std::acos(cos_theta) < 1.5707963267948966)
    speed = f->c * std::sqrt(f->U) * std::pow(std::fabs(cos_theta), f->m) + f->epsilon;
  else
    speed = f->epsilon * (f->alpha + (1.0 - f->alpha) * std::fabs(std::sqrt(1.0 - cos_theta * cos_theta)));
  vel[0] = speed * nor[0];
  vel[1] = speed * nor[1];
  return YES;
}

int burgers_vel(POINTER params, Front*, POINT* p, HSE*, HS*, double* vel) {
  const BURGERS_PARAMS* b = (const BURGERS_PARAMS*)params;
  const int n = used(b->dim);
  if (n == 0) return YES;
  // Every component but the last equals the last coordinate. In two dimensions the point (0.2,
  // 0.7) moves with (0.7, 0). In one dimension the loop is empty and the velocity is 0.
  for (int i = 0; i < n - 1; ++i) vel[i] = Coords(p)[n - 1];
  vel[n - 1] = 0.0;
  return YES;
}

int bipolar_vel(POINTER params, Front* front, POINT* p, HSE*, HS*, double* vel) {
  const BIPOLAR_PARAMS* b = (const BIPOLAR_PARAMS*)params;
  // The comparison with the front's time is strict, so the step that starts exactly at
  // reverse_time still uses the forward field.
  const bool reversed = b->reverse_time >= 0.0 && front->time > b->reverse_time;
  two_pole_swirl(b, Coords(p), reversed ? -1.0 : 1.0, vel);
  return YES;
}

int double_vortex_vel(POINTER params, Front*, POINT* p, HSE*, HS*, double* vel) {
  two_pole_swirl((const BIPOLAR_PARAMS*)params, Coords(p), 1.0, vel);
  // A steady downward drift added to the swirl of both poles; it also acts on a point that sits
  // exactly on a pole.
  vel[1] -= 0.3;
  return YES;
}

int vortex_vel(POINTER params, Front* front, POINT* p, HSE*, HS*, double* vel) {
  const VORTEX_PARAMS* v = (const VORTEX_PARAMS*)params;
  const double t = front->time;
  // The reversal includes the moment itself, so with v->time = 2 the factor is already -1 at t =
  // 2.
  double c = (v->time > 0.0 && t >= v->time) ? -1.0 : 1.0;
  // A cosine period, when given, replaces the reversal factor. With T = 2 the field fades to 0 at
  // t = 1 and runs at full strength backwards at t = 2.
  if (v->cos_time > 0.0) c = std::cos(PI * t / v->cos_time);
  const double x = Coords(p)[0], y = Coords(p)[1];
  const char type = (char)std::tolower((unsigned char)v->type[0]);
  if (type != 's' && type != 'm') {
    screen("Undefined vortex type!\n");
    clean_up(ERROR);
  }
  auto sq = [](double s) { return s * s; };
  if (v->dim == 2) {
    if (type == 's') {
      // The pair is free of divergence, as the x derivative of the first component cancels the y
      // derivative of the second. Changing one sign or factor alone would break this. At (0.5,
      // 0.25) with c = 1 the velocity is (-1, 0).
      vel[0] = -c * sq(std::sin(PI * x)) * std::sin(TWO_PI * y);
      vel[1] = c * std::sin(TWO_PI * x) * sq(std::sin(PI * y));
    } else {
      // The shift by 0.5 and the factor 4 pi place two full periods in each unit length.
      const double X = 2.0 * TWO_PI * (x + 0.5), Y = 2.0 * TWO_PI * (y + 0.5);
      vel[0] = c * std::sin(X) * std::sin(Y);
      vel[1] = c * std::cos(X) * std::cos(Y);
    }
  } else if (v->dim == 3) {
    const double z = Coords(p)[2];
    if (type == 's') {
      const double rho = std::sqrt(sq(x - 0.5) + sq(y - 0.5));
      // Turns the opposite way to the two-dimensional single vortex, so the two branches cannot
      // share these lines.
      vel[0] = c * sq(std::sin(PI * x)) * std::sin(TWO_PI * y);
      vel[1] = -c * std::sin(TWO_PI * x) * sq(std::sin(PI * y));
      // The flow along z is 1 on the axis x = y = 0.5 and falls to 0 at distance 0.5 from it. It
      // does not depend on z, so it adds no divergence.
      vel[2] = c * sq(1.0 - 2.0 * rho);
    } else {
      // The factor 2 balances the two components below, whose derivatives each cancel half of this
      // one's.
      vel[0] = 2.0 * c * sq(std::sin(PI * x)) * std::sin(TWO_PI * y) * std::sin(TWO_PI * z);
      vel[1] = -c * std::sin(TWO_PI * x) * sq(std::sin(PI * y)) * std::sin(TWO_PI * z);
      vel[2] = -c * std::sin(TWO_PI * x) * std::sin(TWO_PI * y) * sq(std::sin(PI * z));
    }
  }
  return YES;
}

// ---------------------------------------------------------------------------------------------
// Installation

namespace {

// The velocity function receives the record as an untyped pointer, so func and init in one entry
// must agree on the record type. The compiler cannot check this.
struct Preset {
  char letter;
  VELO_FUNC func;
  void (*init)(POINTER*, int);
  bool first_order;
};

// The first entry with a matching letter wins, so letters must be unique and lower case, since
// read_letter lowers its input. The three first-order entries are those whose velocity depends on
// the front's normal.
const Preset PRESETS[] = {
    {'t', translation_vel, init_translation_params, false},
    {'r', radial_motion_vel, init_radial_motion_params, false},
    {'s', shear_motion_vel, init_shear_motion_params, false},
    {'w', sine_motion_vel, init_sine_motion_params, false},
    {'c', circular_rotation_vel, init_circular_rotation_params, false},
    {'n', normal_vel, init_norv_params, true},
    {'k', curvature_vel, init_curvature_params, true},
    {'f', flame_vel, init_flame_params, true},
    {'b', burgers_vel, init_burgers_params, false},
    {'h', bipolar_vel, init_bipolar_params, false},
    {'v', vortex_vel, init_vortex_params, false},
    {'d', double_vortex_vel, init_bipolar_params, false},
};

}  // namespace

void SV_InitVeloFunc(Front* front, VELO_FUNC_PACK* pack) {
  // With a pack nothing is asked. The front keeps the parameter pointer itself, not a copy of the
  // record, so the record has to live as long as the front uses it.
  if (pack != NULL) {
    front->vfunc = pack->func;
    front->velocity_params = pack->func_params;
    front->point_propagate =
        (pack->point_propagate != NULL) ? pack->point_propagate : first_order_point_propagate;
    return;
  }
  // Without a grid the dimension is 0, so prompts and velocities that loop over used(dim) handle
  // no components.
  const int dim = (front->rect_grid != NULL) ? front->rect_grid->dim : 0;
  screen("\n\t\tSpecifying Velocity Field\n\n");
  screen(
      "Supported velocity fields are \n\tTranslation (t)\n\tRadial motion (r)\n\tShear motion (s)\n"
      "\tSinusiodal motion (w)\n\tCircular rotation (c)\n\tNormal motion (n)\n"
      "\tCurvature dependent motion (k)\n\tFlame motion (f)\n\tBurgers equation solver (b)\n"
      "\tBi-Polar velocity (h)\n\tVortex velocity (v)\n\tDouble vortex velocity (d)\nEnter choice: ");
  const char letter = read_letter();
  for (const Preset& preset : PRESETS) {
    if (preset.letter != letter) continue;
    front->vfunc = preset.func;
    // The address of the front's own field is passed on, so the front already holds the record
    // while the prompts are running.
    preset.init(&front->velocity_params, dim);
    front->point_propagate = preset.first_order ? first_order_point_propagate : fourth_order_point_propagate;
    return;
  }
  screen("Unsupported velocity field for first order point propagation\n");
  clean_up(ERROR);
}
