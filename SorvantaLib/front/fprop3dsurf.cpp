// The surface propagation of a three-dimensional front: every point of the new interface is moved by
// the front's point propagator from its partner in the old interface. The default surface hook also
// hands a curve point's new states on to the states its curve keeps for it; the propagation of the
// front leaves boundary points of walls where they are.
#include <cstring>

#include "front.h"

void propagate_surface_point_pairs(Front* front, Front* newfront, POINTER wave, double dt, double* V,
                                   int skip_walls) {
  INTERFACE* oldintfc = front->interf;
  INTERFACE* newintfc = newfront->interf;
  POINT *oldp, *newp;
  HYPER_SURF_ELEMENT *oldhse, *newhse;
  HYPER_SURF *oldhs, *newhs;
  (void)next_point(oldintfc, NULL, NULL, NULL);
  (void)next_point(newintfc, NULL, NULL, NULL);
  while (next_point(oldintfc, &oldp, &oldhse, &oldhs) && next_point(newintfc, &newp, &newhse, &newhs)) {
    if (skip_walls) {
      if (Boundary_point(newp) && wave_type(oldhs) < FIRST_PHYSICS_WAVE_TYPE) continue;
      front->point_propagate(front, wave, oldp, newp, oldhse, oldhs, dt, V);
      continue;
    }
    if (front->point_propagate != NULL) front->point_propagate(front, wave, oldp, newp, oldhse, oldhs, dt, V);
    if (!Boundary_point(newp) || front->sizest == 0) continue;
    Locstate sl, sr;
    slsr(newp, newhse, newhs, &sl, &sr);
    if (sl != NULL && sl != left_state(newp)) std::memcpy(sl, left_state(newp), front->sizest);
    if (sr != NULL && sr != right_state(newp)) std::memcpy(sr, right_state(newp), front->sizest);
  }
}

void f_surface_propagate(Front* front, Front* newfront, POINTER wave, double dt, double* V) {
  debug_print("tprop3d", "Entered %s()\n", "f_surface_propagate");
  start_clock("surface_propagate");
  propagate_surface_point_pairs(front, newfront, wave, dt, V, NO);
  stop_clock("surface_propagate");
  debug_print("tprop3d", "Left %s()\n", "f_surface_propagate");
}
