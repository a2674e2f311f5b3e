// The record of the largest front speeds of a step: per coordinate direction and for the normal
// speed, the speed with the position and state of the point that set it. One record serves a front
// and all its working copies; it bounds the next time step.
#include <cmath>
#include <cstring>

#include "front.h"

static const double UNSET_COORD = 1.0e18;

// Clears the four states through the interface's clear-state operation (zero bytes without one).
static void clear_speed_states(MaxFrontSpeed* mfs, INTERFACE* intfc) {
  if (mfs->sizest == 0) return;
  for (int i = 0; i < MAXD + 1; ++i) {
    if (intfc != NULL)
      clear_state(intfc, mfs->_mxsp_states[i], mfs->sizest);
    else
      memset(mfs->_mxsp_states[i], 0, mfs->sizest);
  }
}

static void unset_coords(MaxFrontSpeed* mfs) {
  for (int i = 0; i < MAXD + 1; ++i)
    for (int j = 0; j < MAXD; ++j) mfs->_coords[i][j] = UNSET_COORD;
}

MaxFrontSpeed* f_alloc_MaxFrontSpeed(MaxFrontSpeed* mfs, INTERFACE* intfc, size_t sizest) {
  if (mfs != NULL) return mfs;
  array_T("&mxsp", &mfs, 1, 1, (int)sizeof(MaxFrontSpeed));
  mfs->sizest = sizest;
  if (sizest > 0) array_T("&buf", &mfs->_mxsp_states, 2, MAXD + 1, (int)sizest, 1);
  array_T("&mxsp->_coords", &mfs->_coords, 2, MAXD + 1, MAXD, (int)sizeof(double));
  clear_speed_states(mfs, intfc);
  unset_coords(mfs);
  mfs->_set = f_set_max_front_speed;
  mfs->_include = f_include_max_front_speed_info;
  mfs->_initialize = f_initialize_max_front_speed;
  mfs->_fprint = f_fprint_max_front_speed_info;
  mfs->_read_print = f_read_print_max_front_speed_info;
  mfs->_copy = f_copy_MaxFrontSpeed;
  mfs->_destroy = f_destroy_MaxFrontSpeed;
  return mfs;
}

// Takes entry i of `src` (speed, coordinates and state) into `dst`.
static void take_entry(MaxFrontSpeed* dst, const MaxFrontSpeed* src, int i, int dim) {
  dst->_spfr[i] = src->_spfr[i];
  for (int j = 0; j < dim; ++j) dst->_coords[i][j] = src->_coords[i][j];
  if (dst->sizest > 0 && src->sizest > 0)
    memcpy(dst->_mxsp_states[i], src->_mxsp_states[i], std::min(dst->sizest, src->sizest));
}

int f_set_max_front_speed(int i, double speed, Locstate state, double* coords, Front* front) {
  MaxFrontSpeed* mfs = front->max_front_speed;
  speed = fabs(speed);
  if (speed <= mfs->_spfr[i]) return NO;
  mfs->_spfr[i] = speed;
  const int dim = front->rect_grid->dim;
  if (coords != NULL)
    for (int j = 0; j < dim; ++j) mfs->_coords[i][j] = coords[j];
  if (state != NULL && mfs->sizest > 0) memcpy(mfs->_mxsp_states[i], state, mfs->sizest);
  return YES;
}

void f_include_max_front_speed_info(MaxFrontSpeed* other, Front* front) {
  MaxFrontSpeed* mfs = front->max_front_speed;
  const int dim = front->rect_grid->dim;
  for (int i = 0; i <= dim; ++i)
    if (fabs(other->_spfr[i]) > fabs(mfs->_spfr[i])) take_entry(mfs, other, i, dim);
}

void f_initialize_max_front_speed(Front* front) {
  MaxFrontSpeed* mfs = front->max_front_speed;
  const int dim = front->rect_grid->dim;
  for (int i = 0; i < MAXD + 1; ++i) mfs->_spfr[i] = 0.0;
  clear_speed_states(mfs, front->interf);
  unset_coords(mfs);
  if (debugging("time_step")) {
    printf("Spfr(fr) initialized to zero, ");
    print_general_vector("Spfr(fr) = ", mfs->_spfr, dim + 1, "\n");
  }
}

MaxFrontSpeed* f_copy_MaxFrontSpeed(MaxFrontSpeed* mfs, MaxFrontSpeed* src, Front* front) {
  mfs = alloc_MaxFrontSpeed(mfs, front->interf, src->sizest);
  mfs->_set = src->_set;
  mfs->_include = src->_include;
  mfs->_initialize = src->_initialize;
  mfs->_fprint = src->_fprint;
  mfs->_read_print = src->_read_print;
  mfs->_copy = src->_copy;
  mfs->_destroy = src->_destroy;
  const int dim = front->rect_grid->dim;
  for (int i = 0; i <= dim; ++i) take_entry(mfs, src, i, dim);
  return mfs;
}

void f_destroy_MaxFrontSpeed(Front* front) {
  MaxFrontSpeed* mfs = front->max_front_speed;
  if (mfs == NULL) return;
  f_ree(mfs->_mxsp_states, "MaxFrontSpeedState(fr)");
  f_ree(mfs->_coords, "MaxFrontSpeedCoords(fr)");
  f_ree(mfs, "MaxFrontSpeed(fr)");
  front->max_front_speed = NULL;
}
