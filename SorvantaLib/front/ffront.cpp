// Operations of the front record: its defaults, copy, release and interface swaps, the two start-up
// sequences, the front length, agreement of step statuses, the largest stable time step, node typing
// from the curves at a node, and the removal of passive boundaries.
#include <cmath>
#include <cstring>

#include "front.h"

// Stands for "no limit" in f_max_front_time_step: a direction whose speed is not positive gets
// this value, and it is returned unchanged when nothing restricts the step.
static const double NO_STEP_BOUND = 1.0e18;

// Fills the hooks in layers: general defaults first, then the choices for the grid's dimension,
// then the resets after the switch. rect_grid must already be set, since the dimension is read
// from it. A null init is accepted here: the choices read directly from it are then skipped, zero
// or NULL.
void f_set_default_front_parameters(FRONT_INIT_DATA* init, Front* front) {
  const int dim = front->rect_grid->dim;
  F_USER_HOOKS* fuh = f_user_hook(dim);
  front->Redist.tracking_algorithm = (init != NULL) ? init->tracking_algorithm : 0;
  set_advance_front(init, front);

  front->free_front = f_free_front;
  front->copy_front = f_copy_front;
  front->copy_into_front = f_copy_into_front;
  front->print_Front_structure = f_print_Front_structure;
  front->fprint_front = f_fprint_front;
  front->read_print_front = f_read_print_front;
  front->_state_interpolator = linear_state_interpolator;
  front->_tri_state_interpolator = linear_tri_state_interpolator;
  front->max_front_time_step = f_max_front_time_step;

  // These are cleared before the switch so that a dimension which doesn't supply a hook leaves it
  // NULL. Moving the block below the switch would wipe out, for example, the 2d curve_propagate
  // and node_propagate.
  front->transform_state = NULL;
  front->Redist.node_redistribute = NULL;
  front->impose_bc = NULL;
  front->untrack_surface = NULL;
  front->curve_propagate = NULL;
  front->node_propagate = NULL;
  front->init_new_front = NULL;
  front->pre_init_new_front = NULL;
  front->bond_propagate = NULL;
  front->snd_node_propagate = NULL;
  front->tan_curve_propagate = NULL;
  front->untrack_curve = NULL;
  front->untrack_point = NULL;
  front->hyperbolic = FULL_STATES;

  switch (dim) {
    case 3:
      if (init != NULL) set_normal3d_method(init->normal_choice, 3);
      // The "no_tan_prop" debug switch turns tangential point propagation off by leaving the hook
      // empty.
      front->tan_point_propagate = debugging("no_tan_prop") ? NULL : f_tan_point_propagate;
      front->rebuild_intfc_at_crossings = rebuild_intfc_at_crossings3d;
      front->repair_intfc_at_crossings = repair_intfc_at_crossings3d;
      front->untrack_surface = f_untrack_surface;
      front->surface_propagate = f_surface_propagate;
      front->principal_tangent = f_principal_tangent;
      front->fr_bdry_untangle = NULL;
      front->replace_unphys_loop = NULL;
      break;
    case 2:
      if (init != NULL) set_tangent_operator(init->tangent_choice, 2);
      front->fr_bdry_untangle = f_boundary_untangle;
      front->untangle_front = scalar_unravel;
      front->grid_based_untangle = f_grid_based_untangle;
      front->elastic_untangle = f_elastic_untangle;
      front->replace_unphys_loop = f_replace_unphys_loop;
      front->Redist.rect_bdry_redistribute = rect_bdry_redist2d;
      front->curve_propagate = f_curve_propagate2d;
      front->node_propagate = f_node_propagate;
      front->untrack_curve = f_untrack_curve;
      front->intfc_propagate = NULL;
      break;
    case 1:
      front->untrack_point = f_untrack_point;
      break;
    default:
      break;
  }
  front->fr_vec_bdry_untangle = NULL;
  front->B_node_bifurcation = NULL;
  front->twodrproblem = f_2drproblem;
  front->identify_physical_node = f_identify_physical_node;
  front->init_2drproblem = f_init_2drproblem;
  front->tan_curve_propagate = NULL;

  front->bdry_cross_states = NULL;
  front->after_exterior_curve_deletion = NULL;
  front->parallel_exit_states = NULL;
  front->node_propagation_orientation = NULL;
  front->fixed_node_states = NULL;
  front->_fgraph_front_states = NULL;
  front->_fprint_header_for_graph_curve_states = NULL;
  front->_fgraph_curve_states = NULL;
  front->after_redistribute = NULL;

  front->_alloc_state = fuh->_alloc_state;
  front->_clear_state = fuh->_clear_state;
  front->_zero_state = fuh->_zero_state;
  // With a null init this becomes NULL, and f_max_front_time_step then reports no limit.
  front->max_front_speed = (init != NULL) ? init->max_front_speed : NULL;
  front->print_state = NULL;
  // Starts a new list, replacing whatever fsr_list held. Regions have to be added after this call;
  // the flow-state code treats the first entry as a head and searches from its next.
  front->fsr_list = AddToFsrList(NULL);
}

// Copies through the front's own hook, but the allocation is exactly sizeof(Front), so a
// replacement hook must not write past that size.
Front* f_copy_front(Front* front) {
  Front* newfr = NULL;
  scalar(&newfr, sizeof(Front));
  front->copy_into_front(newfr, front);
  return newfr;
}

// A plain member copy: dest and src then point to the same interface and other shared data. Give
// one of them another interface, or NULL, before both are released, because f_free_front deletes
// the interface it finds.
void f_copy_into_front(Front* dest, Front* src) {
  *dest = *src;
}

void f_free_front(Front* front) {
  if (front == NULL) return;
  if (front->interf != NULL) delete_interface(front->interf);
  f_ree(front, "fr");
}

// Moves the interface of new_front into front and releases the rest of new_front, which the caller
// must not use afterwards. The two records must not share an interface on entry, as the first line
// would delete the one about to be moved.
void assign_interface_and_free_front(Front* front, Front* new_front) {
  delete_interface(front->interf);
  front->interf = new_front->interf;
  // Clearing the pointer keeps free_front from deleting the interface that front now holds.
  new_front->interf = NULL;
  new_front->free_front(new_front);
}

// Unlike assign_interface_and_free_front, source stays alive and keeps its pointer, so both
// records name one interface and just one of them may release it.
void assign_front_interface(Front* front, Front* source) {
  delete_interface(front->interf);
  front->interf = source->interf;
}

// What both start-up sequences do before and after the front options.
static void start_front_set_up(FRONT_INIT_DATA* init, Front* front) {
  set_front_hooks(init);
  front->max_front_speed = init->max_front_speed;
  front->Redist.init_redistribute = f_init_redistribute;
  set_front_pp_grid(init, front);
}

// The defaults are installed after the options, so a field assigned by
// f_set_default_front_parameters ends with the default even if the options had set it. init_front
// comes last and sees the hooks in place.
void set_default_front(FRONT_INIT_DATA* init, Front* front) {
  start_front_set_up(init, front);
  set_default_front_options(init, front);
  f_set_default_front_parameters(init, front);
  init_front(init, front);
}

// Same order as set_default_front, except that the redistribution parameters are cleared and the
// options come from init's prompt hook.
void set_test_front(FRONT_INIT_DATA* init, Front* front) {
  start_front_set_up(init, front);
  Clear_redistribution_parameters(front);
  init->prompt_for_front_options(init, front);
  f_set_default_front_parameters(init, front);
  init_front(init, front);
}

// In 2d the result is the sum of the stored bond lengths over curves that are not boundaries, so
// those lengths must be up to date: bonds of 0.5 and 0.25 give 0.75. In 3d no area is computed and
// -HUGE_VAL is stored instead.
void measure_front(Front* front) {
  double length = 0.0;
  switch (front->rect_grid->dim) {
    case 1:
      length = 0.0;
      break;
    case 2:
      for (CURVE** c = front->interf->curves; c != NULL && *c != NULL; ++c) {
        if (is_bdry(*c)) continue;
        for (BOND* b = (*c)->first; b != NULL; b = b->next) length += b->length;
      }
      break;
    case 3:
      length = -HUGE_VAL;
      break;
    default:
      break;
  }
  front->Redist.length = length;
}

// An error on one process becomes an error on all, and otherwise one request to modify the step is
// adopted by all. With neither, each process keeps its own status. The reductions are collective,
// so the processes must call this together.
int syncronize_time_step_status(int status, PP_GRID* pp_grid) {
  if (pp_grid->nn == 1) return status;
  if (pp_min_status(status != ERROR_IN_STEP) == NO) return ERROR_IN_STEP;
  if (pp_max_status(status == MODIFY_TIME_STEP) == YES) return MODIFY_TIME_STEP;
  return status;
}

// The list is in order of precedence: an error on one process outweighs a request to modify the
// step on another. Success needs CURVES_UNTANGLED everywhere; any remaining mixture counts as an
// error.
int synchronize_untangle_status(int status) {
  static const int order[] = {ERROR_IN_UNTANGLE, MODIFY_TIME_STEP_TO_UNTANGLE,
                              MODIFY_TIME_STEP_TO_UNTANGLE_BUT_FORCE_TANGLE};
  for (int s : order)
    if (pp_max_status(status == s) == YES) return s;
  if (pp_min_status(status == CURVES_UNTANGLED) == YES) return CURVES_UNTANGLED;
  return ERROR_IN_UNTANGLE;
}

// The smallest ratio of spacing to speed wins. With h = {0.1, 0.2} and speeds {2, 1, 4}, the
// directions give 0.05 and 0.2, and the extra entry gives 0.1 / 4 = 0.025, which is returned with
// its location in coords. If nothing limits the step, coords is left untouched, so the caller
// should not rely on it then.
double f_max_front_time_step(Front* front, double* coords) {
  const int dim = front->interf->dim;
  const MaxFrontSpeed* mfs = front->max_front_speed;
  const double* h = front->rect_grid->h;
  double max_dt = NO_STEP_BOUND, hmin = NO_STEP_BOUND;
  if (mfs == NULL) return max_dt;
  const bool trace = debugging("time_step");
  if (trace) printf("In f_max_front_time_step()\n");
  for (int i = 0; i < dim; ++i) {
    const double dt = (mfs->_spfr[i] > 0.0) ? h[i] / mfs->_spfr[i] : NO_STEP_BOUND;
    if (dt < max_dt) {
      max_dt = dt;
      for (int j = 0; j < dim; ++j) coords[j] = mfs->_coords[i][j];
    }
    hmin = std::min(hmin, h[i]);
    if (trace) {
      printf("front: spfr[%d] %g dt[%d]  %g dx[%d] %g\n", i, mfs->_spfr[i], i, dt, i, h[i]);
      printf("front - max_dt = %g\n", max_dt);
    }
  }
  // The entry after the last direction is not tied to an axis, so it is measured against the
  // smallest spacing, which is known only once the loop is done.
  if (mfs->_spfr[dim] > 0.0) {
    const double dt = hmin / mfs->_spfr[dim];
    if (dt < max_dt) {
      max_dt = dt;
      for (int j = 0; j < dim; ++j) coords[j] = mfs->_coords[dim][j];
    }
    if (trace) {
      printf("front: spfr[%d] %g dt[%d]  %g\n", dim, mfs->_spfr[dim], dim, dt);
      printf("front - max_dt = %g\n", max_dt);
    }
  }
  if (trace) print_general_vector("coords = ", coords, dim, "\n");
  return max_dt;
}

// Counts the curve ends by wave type, then picks the node type and sets each curve's status at
// this node. Passive curves are in none of the counts. A curve that both starts and ends here is
// counted twice.
void f_identify_physical_node(NODE* node) {
  if (debugging("identify")) print_node(node);
  int num_subdomain = 0, num_dirichlet = 0, num_neumann = 0, num_physical = 0;
  CURVE** lists[2] = {node->in_curves, node->out_curves};
  for (CURVE** list : lists) {
    for (CURVE** c = list; c != NULL && *c != NULL; ++c) {
      const int w = wave_type((*c)->hs);
      if (w == SUBDOMAIN_BOUNDARY || w == REFLECTION_BOUNDARY)
        ++num_subdomain;
      else if (w == DIRICHLET_BOUNDARY)
        ++num_dirichlet;
      else if (w == NEUMANN_BOUNDARY)
        ++num_neumann;
      else if (w == GROWING_BODY_BOUNDARY || w >= FIRST_PHYSICS_WAVE_TYPE)
        ++num_physical;
    }
  }
  bool passive_case = false;
  // The order of the tests decides mixed cases: one subdomain or reflection curve overrides the
  // rest, and Neumann wins over Dirichlet. One physical curve meeting a Neumann and a Dirichlet
  // curve gives NEUMANN_NODE.
  if (num_subdomain > 0) {
    node_type(node) = SUBDOMAIN_NODE;
  } else if (num_physical == 0) {
    node_type(node) = (num_dirichlet == 0 && num_neumann == 0) ? PASSIVE_NODE : FIXED_NODE;
    passive_case = true;
  } else if (num_physical == 1 && (num_dirichlet > 0 || num_neumann > 0)) {
    node_type(node) = (num_neumann > 0) ? NEUMANN_NODE : DIRICHLET_NODE;
  } else {
    // Two or more physical curves, or one with no Dirichlet or Neumann partner, can't be typed by
    // counting. The statuses of the curves keep their former values.
    node_type(node) = -1;
    return;
  }
  auto status_of = [passive_case](CURVE* c) {
    const int w = wave_type(c->hs);
    if (w == PASSIVE_BOUNDARY) return 1;
    if (passive_case) return 0;
    return (w > 9) ? 3 : 0;
  };
  // An incoming curve ends at this node and an outgoing one starts here, hence the different
  // status fields.
  for (CURVE** c = node->in_curves; c != NULL && *c != NULL; ++c) end_status(*c) = status_of(*c);
  for (CURVE** c = node->out_curves; c != NULL && *c != NULL; ++c) start_status(*c) = status_of(*c);
}

// ---------------------------------------------------------------------------------------------
// Passive boundaries

static void add_or_stop(POINTER item, POINTER** list) {
  if (!add_to_pointers(item, list)) {
    screen("ERROR in delete_passive_curves(), add_to_pointers() failed\n");
    clean_up(ERROR);
  }
}

// YES when two Dirichlet curves carry the same boundary condition: the same state function and
// equal states. A first curve without boundary state qualifies.
static bool same_boundary_state(CURVE* c1, CURVE* c2, size_t sizest) {
  BOUNDARY_STATE* b1 = boundary_state_of_hs(c1->hs);
  if (b1 == NULL) return true;
  BOUNDARY_STATE* b2 = boundary_state_of_hs(c2->hs);
  if (b2 == NULL) return false;
  if (b1->_boundary_state_function != b2->_boundary_state_function) return false;
  // Also covers the case where both are NULL, so the next test rejects just a single missing
  // state.
  if (b1->_boundary_state == b2->_boundary_state) return true;
  if (b1->_boundary_state == NULL || b2->_boundary_state == NULL) return false;
  // The comparison is bytewise: states that are numerically equal but stored differently, such as
  // 0.0 and -0.0, count as different.
  return sizest == 0 || memcmp(b1->_boundary_state, b2->_boundary_state, sizest) == 0;
}

// YES when the two curves at a node of one in- and one out-curve can be joined into one.
static bool joinable_at(NODE* node, INTERFACE* intfc) {
  if (size_of_pointers(node->in_curves) != 1 || size_of_pointers(node->out_curves) != 1) return false;
  CURVE* c1 = node->in_curves[0];
  CURVE* c2 = node->out_curves[0];
  // A closed curve meets itself here and has no second curve to be joined to.
  if (c1 == c2) return false;
  if (wave_type(c1->hs) != wave_type(c2->hs) || Boundary(c1) != Boundary(c2)) return false;
  if (negative_component(c1->hs) != negative_component(c2->hs) ||
      positive_component(c1->hs) != positive_component(c2->hs))
    return false;
  if (is_bdry(c1) && is_bdry(c2) && is_bdry(node)) {
    // Both are boundary curves, so each answer is a side, the lower x side 0 included.
    const RECT_GRID* gr = computational_grid(intfc);
    if (rect_bdry_side_for_curve(NULL, NULL, c1, gr) != rect_bdry_side_for_curve(NULL, NULL, c2, gr))
      return false;
  }
  if (wave_type(c1->hs) == DIRICHLET_BOUNDARY && !same_boundary_state(c1, c2, size_of_state(intfc)))
    return false;
  return true;
}

// Works in three passes whose order matters: removing passive curves can leave a node with one
// curve in and one out, and nodes without curves are swept up last. Each pass gathers its items
// before changing anything, because deleting or joining alters the interface's lists being walked.
static void delete_passive_boundaries2d(INTERFACE* intfc) {
  CURVE** passive = NULL;
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c)
    if (wave_type((*c)->hs) == PASSIVE_BOUNDARY) add_or_stop((POINTER)*c, (POINTER**)&passive);
  for (CURVE** c = passive; c != NULL && *c != NULL; ++c) delete_curve(*c);

  NODE** joins = NULL;
  for (NODE** n = intfc->nodes; n != NULL && *n != NULL; ++n)
    if (joinable_at(*n, intfc)) add_or_stop((POINTER)*n, (POINTER**)&joins);
  for (NODE** n = joins; n != NULL && *n != NULL; ++n) {
    // An earlier join may have changed this node. If two curves form a loop through nodes A and B,
    // both nodes are gathered, but after the join at A a single closed curve remains at B and must
    // be left alone.
    if (!joinable_at(*n, intfc)) continue;
    CURVE* c1 = (*n)->in_curves[0];
    join_curves(c1, (*n)->out_curves[0], negative_component(c1->hs), positive_component(c1->hs), NULL);
  }

  NODE** empty = NULL;
  for (NODE** n = intfc->nodes; n != NULL && *n != NULL; ++n)
    if (size_of_pointers((*n)->in_curves) == 0 && size_of_pointers((*n)->out_curves) == 0)
      add_or_stop((POINTER)*n, (POINTER**)&empty);
  for (NODE** n = empty; n != NULL && *n != NULL; ++n) delete_node(*n);
}

// Handles points in 1d and curves in 2d; an interface of another dimension is returned unchanged.
void delete_passive_boundaries(INTERFACE* intfc) {
  if (intfc->dim == 1) {
    POINT** passive = NULL;
    for (POINT** p = intfc->points; p != NULL && *p != NULL; ++p)
      if ((*p)->hs != NULL && wave_type((*p)->hs) == PASSIVE_BOUNDARY)
        add_or_stop((POINTER)*p, (POINTER**)&passive);
    for (POINT** p = passive; p != NULL && *p != NULL; ++p) delete_point(*p);
    return;
  }
  if (intfc->dim != 2) return;
  // State interpolation is switched on while curves are deleted and joined, then the caller's
  // setting is put back.
  const int saved = interpolate_intfc_states(intfc);
  interpolate_intfc_states(intfc) = YES;
  delete_passive_boundaries2d(intfc);
  interpolate_intfc_states(intfc) = saved;
}

// The four points separate components 1 to 5 in order of x: 1|2 at 3.3, 2|3 at 5.5, then 3|4 and
// 4|5, both at 7.7. They are created out of order and with a coincident pair to exercise the
// ordering.
void test1d(Front* front) {
  INTERFACE* intfc = front->interf;
  static const double xs[] = {7.7, 7.7, 5.5, 3.3};
  static const COMPONENT comps[][2] = {{3, 4}, {4, 5}, {2, 3}, {1, 2}};
  for (int i = 0; i < 4; ++i) {
    double x[MAXD] = {xs[i], 0.0, 0.0};
    make_point(x, comps[i][0], comps[i][1]);
  }
  print_interface(intfc);
  print_interface(intfc);
  printf("delete point x = 5.5\n");
  // Index 1 is the point at 5.5 when the list runs by ascending x; in order of creation it would
  // be a point at 7.7.
  delete_point(intfc->points[1]);
  // With 5.5 gone, the point at 3.3 has component 2 on its right while the next has 3 on its left,
  // so the components must be made to agree again.
  reset_intfc_components(intfc);
  print_interface(intfc);
  printf("\n\ncopy interface\n");
  print_interface(copy_interface(intfc));
}
