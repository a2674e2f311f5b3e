// The start-up's choice of tangent and normal methods, written into the static hook record of a
// dimension so that every interface made afterwards takes it. Method names are static texts.
#include "front.h"

void set_tangent_operator(int code, int dim) {
  F_USER_HOOKS* fuh = f_user_hook(dim);
  switch (code) {
    case LINEAR_SECANT:
      fuh->tangent_function = f_tangent;
      fuh->tangent_function_name = "f_tangent";
      break;
    case LANGRANGIAN_INTERPOLANT:
      fuh->tangent_function = f_lagrangian_tangent;
      fuh->tangent_function_name = "f_lagrangian_tangent";
      break;
    case WLSP_TANGENT:
      fuh->tangent_function = f_wlsp_tangent;
      fuh->tangent_function_name = "f_wlsp_tangent";
      break;
    default:
      break;
  }
}

void set_normal3d_method(int code, int dim) {
  F_USER_HOOKS* fuh = f_user_hook(dim);
  switch (code) {
    case AREA_WEIGHTED_NORMAL:
      fuh->normal_function = f_area_weighted_normal3d;
      fuh->normal_function_name = "f_area_weighted_normal3d";
      break;
    case SINE_WEIGHTED_NORMAL:
      fuh->normal_function = f_sine_weighted_normal3d;
      fuh->normal_function_name = "f_sine_weighted_normal3d";
      break;
    case PLANE_FIT_NORMAL:
      fuh->normal_function = f_plane_fit_normal3d;
      fuh->normal_function_name = "f_plane_fit_normal3d";
      break;
    case NORMAL_FROM_RESTART:
      break;
    default:
      fuh->normal_function = f_wlsp_normal;
      fuh->normal_function_name = "f_wlsp_normal";
      break;
  }
}
