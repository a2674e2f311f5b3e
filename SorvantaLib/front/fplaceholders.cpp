// Link placeholders for the front-level operations that the hook tables and the record operations
// install or call before their own code lands. Each ends the run through the clean-up exit, so a
// call is never a silent no-op; each goes when its real definition arrives.
#include "front.h"

#define PLACEHOLDER(ret, name, params) \
  ret name params {                    \
    not_yet_implemented(#name);        \
  }

// Front-level topology operations.
PLACEHOLDER(CURVE*, f_attach_curve_to_node, (CURVE*, POINT*, BOND*, NODE*))
PLACEHOLDER(void, f_invert_curve, (CURVE*))
PLACEHOLDER(void, f_reverse_curve, (CURVE*))
PLACEHOLDER(int, f_move_closed_loop_node, (CURVE*, BOND*))
PLACEHOLDER(int, f_is_subdomain_node, (NODE*))
PLACEHOLDER(int, f_is_virtual_fixed_node, (NODE*))
PLACEHOLDER(void, f_reflect_node2d, (NODE*, double*, double*))
PLACEHOLDER(void, f_reflect_curve2d, (CURVE*, double*, double*))
PLACEHOLDER(int, f_reflect_surface, (SURFACE*, double*, double*))

// Zoom, buffer exchange and redistribution.
PLACEHOLDER(INTERFACE*, f_zoom_interface, (INTERFACE*, RECT_GRID*, double*, double*, double**))
PLACEHOLDER(int, f_intfc_communication1d, (Front*))
PLACEHOLDER(int, f_intfc_communication2d, (Front*))
PLACEHOLDER(int, f_perform_redistribution, (HS*, Front*, int))

// Three-dimensional services.
PLACEHOLDER(int, f_intfc_communication3d, (Front*))
PLACEHOLDER(int, f_consistent_interface, (INTERFACE*))
PLACEHOLDER(SURFACE*, copy_buffer_surface, (SURFACE*, POINTER*, int))
