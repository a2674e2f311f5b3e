// The front layer's printed vocabulary: status names, the front's part of the restart print, the
// debugging dumps of the front record, stencils, Riemann problems and small linear systems, and
// debug_front, through which the advance shows the front at named moments.
#include <cstdarg>

#include "front.h"

// ---------------------------------------------------------------------------------------------
// Status names

// The name of `value` from `names` (first value `first`), or `unknown` filled with the value in a
// buffer of 120 characters that the next unknown name overwrites.
static const char* status_name(int value, int first, const char* const* names, int count,
                               const char* unknown) {
  // The four name functions share this buffer, so two unknown names in one printf call would both
  // show the text formatted last. Known names are string literals and stay valid.
  static char buffer[120];
  // With first 1 and count 4, value 3 picks names[2], while 0 and 5 fall outside and go to the
  // unknown text.
  if (value >= first && value < first + count) return names[value - first];
  // `unknown` serves as the format itself, so it must hold one %d and no other conversion.
  snprintf(buffer, sizeof(buffer), unknown, value);
  return buffer;
}

// Entry i names status i, so 3 gives REPEAT_TIME_STEP and 4 gives "UNKNOWN 4". A new status needs
// both its place in the table and a larger count in the call.
const char* time_step_status_as_string(int status) {
  static const char* const names[] = {"ERROR_IN_STEP", "GOOD_STEP", "MODIFY_TIME_STEP", "REPEAT_TIME_STEP"};
  return status_name(status, 0, names, 4, "UNKNOWN %d");
}

const char* untangle_status_as_string(int status) {
  static const char* const names[] = {"ERROR_IN_UNTANGLE", "CURVES_UNTANGLED",
                                      "MODIFY_TIME_STEP_TO_UNTANGLE"};
  return status_name(status, 0, names, 3, "UNKNOWN UNTANGLE STATUS %d");
}

// Numbering starts at 1 here, unlike the time step and untangle tables: status 1 is
// UNPROPAGATED_NODE, and 0 prints as unknown.
const char* propagation_status_as_string(int status) {
  static const char* const names[] = {"UNPROPAGATED_NODE", "VEL_COMPUTED_NODE", "PROPAGATED_NODE",
                                      "DELETED_NODE"};
  return status_name(status, 1, names, 4, "UNKNOWN PROPAGATION STATUS %d");
}

// Also numbered from 1, with 12 names: 1 gives GOOD_NODE, 12 gives REPEAT_TIME_STEP_NODE, and 0 or
// 13 gives the unknown text.
const char* node_status_as_string(int status) {
  static const char* const names[] = {"GOOD_NODE",
                                      "NO_STORAGE_NODE",
                                      "ERROR_NODE",
                                      "PSEUDOCROSS_NODE_NODE",
                                      "CROSS_NODE_NODE",
                                      "PSEUDOCROSS_CURVE_NODE",
                                      "CROSS_CURVE_NODE",
                                      "BIFURCATION_NODE",
                                      "CROSS_PAST_CURVE_NODE",
                                      "NO_CROSS_NODE",
                                      "MODIFY_TIME_STEP_NODE",
                                      "REPEAT_TIME_STEP_NODE"};
  return status_name(status, 1, names, 12, "UNKNOWN NODE STATUS %d");
}

// Adds no newline of its own; the caller supplies one through `suffix` when the line should end
// here.
void print_time_step_status(const char* message, int status, const char* suffix) {
  printf("%s%s%s", message, time_step_status_as_string(status), suffix);
}

void print_node_status(const char* message, int status, const char* suffix) {
  printf("%s%s%s", message, node_status_as_string(status), suffix);
}

void print_untangle_status(int status) {
  printf("status = %s\n", untangle_status_as_string(status));
}

// Accepts NULL, so f_print_rproblem can pass a record's node without testing it first.
void print_propagation_status(NODE* node) {
  if (node == NULL) {
    printf("NULL NODE\n");
    return;
  }
  printf("Propagation status of node %llu = ", node_number(node));
  printf("%s\n", propagation_status_as_string(propagation_status(node)));
}

// ---------------------------------------------------------------------------------------------
// The front and its records

// A function pointer as an address for "%p".
template <class F>
static void* fptr(F f) {
  // "%p" needs an object pointer. The language leaves this cast from a function pointer to the
  // implementation; POSIX systems support it.
  return reinterpret_cast<void*>(f);
}

// Dumps the front to stdout between a header and an end line that carry the same address, so
// nested or repeated dumps can be told apart.
void f_print_Front_structure(Front* front) {
  printf("\n\n\n\t\tFront %p structure\n", (void*)front);
  // The test comes after the header, since printing the address does not read the record. A null
  // front still gets its end line.
  if (front == NULL) {
    printf("\t\tstructure not yet allocated\n");
    printf("\n\t\tEnd Front %p structure\n\n", (void*)front);
    return;
  }
  const REDISTRIBUTION_PARAMS& r = front->Redist;
  print_RECT_GRID_structure(front->rect_grid);
  printf("Redistribution parameters:\n\t");
  printf("init_redistribute() %p, curve_redist_func() %p\n\t", fptr(r.init_redistribute),
         fptr(r.curve_redist_func));
  printf("forward_cur_redist() %p backward_cur_redist() %p\n\t", fptr(r.forward_cur_redist),
         fptr(r.backward_cur_redist));
  // Frequency has three entries, two for wave classes and one for nodes, while spacing and
  // cos_big_angle below are shown for the two wave classes alone.
  printf("frequency (general %d vector %d node %d) ", r.frequency[GENERAL_WAVE], r.frequency[VECTOR_WAVE],
         r.frequency[GENERAL_NODE]);
  printf("\tnode_redistribute() %p\n", fptr(r.node_redistribute));
  printf("count %d\n\t", r.count);
  printf("spacing (general %g vector %g) ", r.spacing[GENERAL_WAVE], r.spacing[VECTOR_WAVE]);
  printf("cos_big_angle (general %g vector %g)\n\t", r.cos_big_angle[GENERAL_WAVE],
         r.cos_big_angle[VECTOR_WAVE]);
  printf("length %g\n", r.length);
  const TIME_STEP_CONTROL& t = front->Tstep;
  printf("timestep control:\ttime_step_factor %g\n", t.time_step_factor);
  printf("                :\tapply_cfl_at_nodes %s\n", y_or_n(t.apply_cfl_at_nodes));
  printf("                :\tmax_sep %g\n", t.max_sep);
  printf("                :\tcfl_fudge %g\n", t.cfl_fudge);
  printf("                :\tfrac_floor %g\n", t.frac_floor);
  printf("                :\tfrac_ceil %g\n", t.frac_ceil);
  printf("\n");
  // The speed record prints itself through its own function pointer; a front without one leaves
  // blank lines here.
  if (front->max_front_speed != NULL) front->max_front_speed->_fprint(stdout, front);
  printf("\n");
  printf("\nfront movement:\thyperbolic %d\n", front->hyperbolic);
  // Prints the values of both constants as a legend for the `hyperbolic` number on the line
  // before.
  printf("\t\t[NO_STATES %d FULL_STATES %d]\n", NO_STATES, FULL_STATES);
  printf("\tnode_propagate() %p\tcurve_propagate() %p\n", fptr(front->node_propagate),
         fptr(front->curve_propagate));
  printf("\tpoint_propagate() %p\tbond_propagate() %p\n", fptr(front->point_propagate),
         fptr(front->bond_propagate));
  printf("\tsnd_node_propagate() %p\ttan_curve_propagate() %p\n", fptr(front->snd_node_propagate),
         fptr(front->tan_curve_propagate));
  printf("\t_npt_tang_solver() %p\t\n", fptr(front->_npt_tang_solver));
  printf("\t_one_side_npt_tang_solver() %p\t\n", fptr(front->_one_side_npt_tang_solver));
  printf("\timpose_bc() %p\n", fptr(front->impose_bc));
  // The cast makes the argument match "%d"; nfloats is passed as it is.
  printf("\nstate variables:\tsizest %d\tnfloats %d\n", (int)front->sizest, front->nfloats);
  printf("_state_interpolator() %p  print_state() %p\n", fptr(front->_state_interpolator),
         fptr(front->print_state));
  printf("_fgraph_front_states() %p\n", fptr(front->_fgraph_front_states));
  printf("_fprint_header_for_graph_curve_states() %p\n", fptr(front->_fprint_header_for_graph_curve_states));
  printf("_fgraph_curve_states() %p\n", fptr(front->_fgraph_curve_states));
  printf("transform_state() %p\n", fptr(front->transform_state));
  printf("interactions:\tfr_bdry_untangle() %p\tuntangle_front() %p\n", fptr(front->fr_bdry_untangle),
         fptr(front->untangle_front));
  printf("\tB_node_bifurcation() %p\ttwodrproblem() %p\n", fptr(front->B_node_bifurcation),
         fptr(front->twodrproblem));
  printf("\ninterface:\tinterf %llu\n", interface_number(front->interf));
  printf("\n\t\tEnd Front %p structure\n\n", (void*)front);
}

// The first region of the front's list, NULL when it is empty.
static FlowSpecifiedRegion* first_flow_region(Front* front) {
  // fsr_list points to a head record that is not a region: the first region is head->next, and
  // head->tail marks the end. An empty list therefore has head->next equal to head->tail, which
  // the test below turns into NULL.
  FlowSpecifiedRegion* head = front->fsr_list;
  FlowSpecifiedRegion* first = (head != NULL) ? head->next : NULL;
  return (first != NULL && first != head->tail) ? first : NULL;
}

// The region after `f`, NULL at the end of the list.
static FlowSpecifiedRegion* next_flow_region(FlowSpecifiedRegion* f) {
  // The end is recognised through the region's own tail pointer, so a region linked into the list
  // needs `tail` set like the head's, or the walk would return the end marker as a region.
  return (f->next != NULL && f->next != f->tail) ? f->next : NULL;
}

// Writes the sections in a fixed order: interface, redistribution count, front speeds, then the
// flow specified regions. As this is the front's part of the restart print, titles and order
// belong to the format and should change only together with whatever reads it.
void f_fprint_front(FILE* file, Front* front) {
  fprintf(file, "  ");
  fprint_interface(file, front->interf);
  // The "grfrsts" switch puts a graph of the front states into the same file, between the
  // interface and the redistribution section.
  if (debugging("grfrsts") && front->_fgraph_front_states != NULL) front->_fgraph_front_states(file, front);
  fprintf(file, "\n\n");
  foutput(file);
  fprintf(file, "\t\t\tREDISTRIBUTION INFORMATION:\n");
  fprintf(file, "redistribution count = %d\n", front->Redist.count);
  foutput(file);
  fprintf(file, "\t\t\tFRONT SPEEDS:\n");
  if (front->max_front_speed != NULL) front->max_front_speed->_fprint(file, front);
  foutput(file);
  fprintf(file, "FLOW SPECIFIED REGIONS DATA LIST\n");
  // The list is walked twice because the number of regions has to stand in the file before the
  // regions themselves.
  int n = 0;
  for (FlowSpecifiedRegion* f = first_flow_region(front); f != NULL; f = next_flow_region(f)) ++n;
  fprintf(file, "Number of regions = %d\n", n);
  for (FlowSpecifiedRegion* f = first_flow_region(front); f != NULL; f = next_flow_region(f))
    f->fprint_region(file, f, front);
  foutput(file);
  fprintf(file, "END FLOW SPECIFIED REGIONS DATA LIST\n");
}

// `n` doubles: a form feed, a count byte and the raw values in binary output, else "%24.18g" values
// separated by `separator`.
static void fprint_float_run(FILE* file, const double* values, int n, const char* separator) {
  // The count is written as one byte, so a run may hold at most 255 values. The calls below pass
  // dim or dim + 1 values, 3 or 4 in three dimensions. The raw doubles keep the byte order of the
  // machine that wrote them.
  if (is_binary_output()) {
    fprintf(file, "\f%c", (unsigned char)n);
    fwrite(values, sizeof(double), (size_t)n, file);
    return;
  }
  for (int i = 0; i < n; ++i) {
    // The separator goes before each value but the first, so nothing trails the run.
    if (i > 0) fputs(separator, file);
    // 18 significant digits exceed the 17 that a double needs to come back unchanged from text.
    fprintf(file, "%24.18g", values[i]);
  }
}

// Requires front->max_front_speed to be set, which f_print_Front_structure and f_fprint_front test
// before they call its print function. There are dim + 1 speeds, each with a position of dim
// coordinates and a state: in three dimensions 4 speeds, 4 positions of 3 numbers and 4 states.
void f_fprint_max_front_speed_info(FILE* file, Front* front) {
  const MaxFrontSpeed* mfs = front->max_front_speed;
  const int dim = front->rect_grid->dim;
  fprintf(file, "Maximum Front Speed Information\n");
  fprintf(file, "Spfr = ");
  fprint_float_run(file, mfs->_spfr, dim + 1, ", ");
  fprintf(file, "\n");
  for (int i = 0; i <= dim; ++i) {
    fprintf(file, "MaxFrontSpeedCoords[%d] = ", i);
    fprint_float_run(file, mfs->_coords[i], dim, ", ");
    fprintf(file, "\n");
  }
  for (int i = 0; i <= dim; ++i) {
    fprintf(file, "MaxFrontSpeedState[%d] = ", i);
    // With a state size of 0 the state array is not read; NULL is passed in its place, so the
    // labelled entry still appears.
    fprint_state_data(file, (mfs->sizest > 0) ? mfs->_mxsp_states[i] : NULL, front->interf);
  }
}

// `n` is the size of the system to show: 0 or less prints the determinant alone, 2 prints a 2 by 2
// matrix, the right side and the determinant.
void print_AFLIN(FILE* file, AFLIN* aflin, int n) {
  fprintf(file, "\n\n\n\t\tAFLIN %p structure\n", (void*)aflin);
  if (aflin == NULL) {
    fprintf(file, "\t\tstructure not yet allocated\n");
  } else if (n <= 0) {
    fprintf(file, "\ndet %g\n", aflin->det);
  } else {
    // Keeps the indices within 0 to 2, so n = 5 prints the same as n = 3.
    n = std::min(n, 3);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) fprintf(file, "a[%d][%d] %g ", i, j, aflin->a[i][j]);
      fprintf(file, "\n");
    }
    fprintf(file, "\n");
    for (int i = 0; i < n; ++i) fprintf(file, "b[%d] %g ", i, aflin->b[i]);
    fprintf(file, "det %g\n", aflin->det);
  }
  fprintf(file, "\n\t\tEnd AFLIN %p structure\n\n", (void*)aflin);
}

void fprint_Tan_stencil(FILE* file, Front* front, Tan_stencil* sten) {
  const int dim = front->rect_grid->dim;
  // The stencil arrays are centred: index 0 is the middle point and negative indices lie on one
  // side, so the pointers must refer to the middle of their storage. npts = 5 gives nrad = 2 and
  // indices -2 to 2.
  const int nrad = sten->npts / 2;
  fprintf(file, "Data for Tan_stencil %p\n", (void*)sten);
  fprint_general_vector(file, "Tangent direction: ", sten->dir, dim, "\n");
  fprintf(file, "npts = %d\n", sten->npts);
  for (int i = -nrad; i <= nrad; ++i) {
    fprintf(file, "Coords(sten->p[%2d]) = ", i);
    fprint_general_vector(file, "", Coords(sten->p[i]), dim, "\n");
  }
  for (int i = -nrad; i <= nrad; ++i) fprintf(file, "sten->t[%2d] = %g\n", i, sten->t[i]);
  fprintf(file, "Left states:\n");
  for (int i = -nrad; i <= nrad; ++i) fprint_state_data(file, sten->left_states[i], front->interf);
  fprintf(file, "Right states:\n");
  for (int i = -nrad; i <= nrad; ++i) fprint_state_data(file, sten->right_states[i], front->interf);
  fprintf(file, "End of stencil\n\n");
}

void print_Tan_stencil(Front* front, Tan_stencil* sten) {
  fprint_Tan_stencil(stdout, front, sten);
}

void fprint_Nor_stencil(FILE* file, Front* front, Nor_stencil* sten) {
  const int dim = front->rect_grid->dim;
  fprintf(file, "Data for Nor_stencil %p\n", (void*)sten);
  fprint_general_vector(file, "Nor direction: ", sten->nor, dim, "\n");
  fprintf(file, "component = %d  curvature = %f\n", sten->comp, sten->curvature);
  fprintf(file, "npts = %d\n", sten->npts);
  // This stencil is one-sided, starting at index 0: npts = 5 prints points 0, 1 and 2, without the
  // negative half that the tangential stencil has.
  for (int i = 0; i <= sten->npts / 2; ++i) {
    fprintf(file, "sten->pts[%d] = ", i);
    fprint_general_vector(file, "", sten->pts[i], dim, "\n");
  }
  fprintf(file, "End of stencil\n\n");
}

void print_Nor_stencil(Front* front, Nor_stencil* sten) {
  fprint_Nor_stencil(stdout, front, sten);
}

static void print_o_curve_family_labeled(const char* label, O_CURVE_FAMILY* family, const char* end) {
  printf("%s", label);
  print_o_curve_family(family);
  printf("%s", end);
}

// Walks the node list three times, for the old nodes, the new nodes with their propagation status,
// and the full records, so each group can be read by itself. A null problem prints just its first
// and last lines.
void f_print_rproblem(RPROBLEM* rp) {
  printf("\n\t\tRPROBLEM %p:\n", (void*)rp);
  if (rp != NULL) {
    printf("prev %p  next %p\n", (void*)rp->prev, (void*)rp->next);
    printf("new_intfc %llu  old_intfc %llu  ", interface_number(rp->new_intfc),
           interface_number(rp->old_intfc));
    printf("dt %g  dt_frac %g\n\n", rp->dt, rp->dt_frac);
    printf("Old Interacting Nodes\n");
    for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) print_node(r->old_node);
    printf("End Old Interacting Nodes\n");
    printf("New Interacting Nodes\n");
    for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) {
      print_node(r->node);
      print_propagation_status(r->node);
      printf("\n");
    }
    printf("End New Interacting Nodes\n");
    printf("\t\tRp_nodes:\n");
    for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) print_rp_node(r, rp);
    printf("\tEnd Rp_nodes\n");
    print_o_curve_family_labeled("\tAngle ordered curves:\n", rp->angle_ordered_curves,
                                 "\tEnd Angle ordered curves\n");
    print_o_curve_family_labeled("\tOld Angle ordered curves:\n", rp->old_angle_ordered_curves,
                                 "\tEnd Old Angle ordered curves:\n");
    print_o_curve_family_labeled("\t\tBoundary curves:\n", rp->boundary_curves, "\tEnd Boundary curves\n");
    print_o_curve_family_labeled("\tOld Boundary curves:\n", rp->old_boundary_curves,
                                 "\tEnd Old Boundary curves\n");
    printf("\tStatistical information\n");
    printf("bdry_type1 %d  bdry_type2 %d\n", rp->bdry_type1, rp->bdry_type2);
    printf("num_nd %d  num_fxd %d  num_srce %d\n", rp->num_nd, rp->num_fxd, rp->num_srce);
    printf("num_nod %d  num_bdry_nod %d  num_phys %d\n", rp->num_nod, rp->num_bdry_nod, rp->num_phys);
    printf("\tEnd Statistical information\n");
    // Comes after the general data, inside the null test, so the user's part may rely on `rp`
    // being set.
    user_print_rproblem(rp);
  }
  printf("\tEND OF RPROBLEM %p:\n\n", (void*)rp);
}

void f_print_rp_node(Rp_node* rpn, RPROBLEM* rp) {
  printf("\t\tRp_node %p:\n", (void*)rpn);
  if (rpn != NULL) {
    printf("prev %p  next %p\n\n", (void*)rpn->prev, (void*)rpn->next);
    printf("(new) node - ");
    print_node(rpn->node);
    printf("old node ");
    print_node(rpn->old_node);
    printf("states_assigned_at_node %s\n", rpn->states_assigned_at_node ? "YES" : "NO");
    printf("\t\tBoundary curves:\n");
    static const char* const labels[] = {"\tNeumann1:\n",   "\tNeumann2:\n",   "\tDirichlet1:\n",
                                         "\tDirichlet2:\n", "\tSubdomain1:\n", "\tSubdomain2:\n"};
    // Must stay in the order of `labels`, since the loop pairs the two arrays by index; a new kind
    // of curve needs an entry in both and a higher loop bound.
    O_CURVE* curves[] = {rpn->neumann1,   rpn->neumann2,   rpn->dirichlet1,
                         rpn->dirichlet2, rpn->subdomain1, rpn->subdomain2};
    for (int i = 0; i < 6; ++i) {
      printf("%s", labels[i]);
      print_o_curve(curves[i]);
    }
    printf("\tEnd Boundary curves\n");
    user_print_rp_node(rpn, rp);
  }
  printf("\tEnd of Rp_node %p:\n\n", (void*)rpn);
}

// ---------------------------------------------------------------------------------------------
// Debugging entry

// Plot numbering of debug_front: restarts at 0 whenever the step changes.
static struct {
  int directory_made;
  // Starts at -1, so that the first plot of step 0 already counts as a change of step.
  int step;
  int counter;
} debug_plots = {NO, -1, 0};

// Also forgets that the directory was made, so the next plot tries to create it again.
void reset_debug_front_for_tests() {
  debug_plots = {NO, -1, 0};
}

static void plot_debug_front(const char* message, Front* front) {
  static const char* const directory = "debug_front";
  if (!debug_plots.directory_made) {
    // Tried until it succeeds once and then skipped for the rest of the run; a failure ends the
    // run.
    if (!create_directory(directory, NO)) {
      screen("ERROR in %s directory %s doesn't exist ", "debug_front()", directory);
      screen("and can't be made\n");
      clean_up(ERROR);
    }
    debug_plots.directory_made = YES;
  }
  // Three plots in step 7 are numbered 0, 1 and 2, and the first plot of step 8 is 0 again.
  if (front->step != debug_plots.step) {
    debug_plots.step = front->step;
    debug_plots.counter = 0;
  }
  char name[64];
  snprintf(name, sizeof(name), "%s/plt", directory);
  // plot_interface takes the step by address; passing a copy keeps front->step out of its reach.
  int step = front->step;
  plot_interface(front->interf, name, &step, &debug_plots.counter, message);
  ++debug_plots.counter;
}

// Two levels of switches decide the output: `key` or "front" opens this call, then a further
// switch selects each kind of output. With "front" and "plot_front" on, each call plots; with a
// key and "plot_front" on, just the calls made with that key do.
void debug_front(const char* key, const char* message, Front* front) {
  const int dim = front->rect_grid->dim;
  // Stands before the key test, so "time_step" shows the speeds at each call whatever its key.
  if (debugging("time_step") && front->max_front_speed != NULL) {
    printf("Spfr(fr) %s = ", message);
    print_general_vector("", front->max_front_speed->_spfr, dim + 1, "\n");
  }
  if (!debugging(key) && !debugging("front")) return;
  if (debugging("front_intfc")) {
    output();
    printf("\t\tFront %s\n", message);
    print_interface(front->interf);
  }
  if (debugging("graph_fr")) {
    output();
    printf("\t\tGraph of front states %s\n", message);
    if (front->_fgraph_front_states != NULL) front->_fgraph_front_states(stdout, front);
  }
  if (debugging("front_states")) {
    output();
    printf("\t\tFront states %s\n", message);
    show_intfc_states(front->interf);
  }
  if (dim == 2 && debugging("phys_fr_states")) {
    output();
    printf("\t\tPhysical curve states %s\n", message);
    show_phys_curve_states(front->interf);
  }
  if (debugging("plot_front")) plot_debug_front(message, front);
}

void f_gview_plot_interface(const char* dir, INTERFACE* intfc) {
  geomview_interface_plot(dir, intfc, computational_grid(intfc));
}
