// Refilling the buffer zones of a front: the exchange entry point that brackets the dimension's
// communication operation with the switches that make copies carry their states, the clipping of a
// new front to its subdomain, the removal of subdomain boundaries, the front-level zoom and the
// load balancing of subdomain bounds (a no-op with one process).
#include "front.h"

namespace {

// Subdomain (periodic), reflection and open sides carry a buffer zone.
bool is_buffered_type(int type) {
  return type == SUBDOMAIN_BOUNDARY || type == REFLECTION_BOUNDARY || type == OPEN_BOUNDARY;
}

// Looks at every direction and both sides, so one non-zero width anywhere is enough; scatter_front
// relies on this to skip 2-D fronts that have nothing to refill.
bool has_buffer_cells(const RECT_GRID* gr) {
  for (int i = 0; i < gr->dim; ++i)
    if (gr->lbuf[i] > 0 || gr->ubuf[i] > 0) return true;
  return false;
}

// Sides with a neighbouring subdomain become subdomain sides.
void mark_subdomain_sides(INTERFACE* intfc, const PP_GRID* pp_grid, const int* icoords) {
  for (int i = 0; i < intfc->dim; ++i) {
    // A side with no neighbour keeps its physical type. With gmax 3 in a direction, position 0
    // changes only its upper side, position 1 both and position 2 only its lower; with gmax 1
    // neither side changes.
    if (icoords[i] > 0) intfc->rect_bdry_type[i][0] = SUBDOMAIN_BOUNDARY;
    if (icoords[i] < pp_grid->gmax[i] - 1) intfc->rect_bdry_type[i][1] = SUBDOMAIN_BOUNDARY;
  }
}

void check_consistency_3d(INTERFACE* intfc, const char* when, const char* fatal) {
  // The test runs only under the "consistency" debug switch; an inconsistent interface then ends
  // the run.
  if (!debugging("consistency")) return;
  (void)printf("Check consistency of interface %s\n", when);
  if (!consistent_interface(intfc)) {
    screen("ERROR in scatter_front(),  %s interface is inconsistent\n", fatal);
    clean_up(ERROR);
  }
}

}  // namespace

int scatter_front(Front* front) {
  INTERFACE* intfc = front->interf;
  RECT_GRID* gr = front->rect_grid;
  const int dim = gr->dim;
  debug_print("fscatter", "Entered %s()\n", "scatter_front");
  if (dim == 3) {
    check_consistency_3d(intfc, "before scatter_front()", "input");
    if (debugging("consistency")) (void)printf("Interface into scatter_front is consistent\n");
  }
  // This return comes before the copy switches are changed, so it has nothing to restore.
  if (dim == 2 && !has_buffer_cells(gr)) {
    debug_print("fscatter", "Left %s()\n", "scatter_front");
    return YES;
  }
  // Both switches are saved here and put back after the communication whatever its status, so a
  // failed exchange does not leave them altered for later copies.
  const int saved_copy = copy_intfc_states();
  const int saved_interpolate = (intfc != NULL) ? interpolate_intfc_states(intfc) : NO;
  set_copy_intfc_states(YES);
  if (intfc != NULL) interpolate_intfc_states(intfc) = NO;

  int status = form_subintfc_via_communication(front);
  intfc = front->interf;  // the communication may not replace it, but read it afresh
  if (intfc != NULL) {
    if (dim == 3) delete_outside_surface(intfc);
    // Each process may know a different largest component. Taking the global maximum gives them
    // one value: 3 here and 5 elsewhere become 5 on both.
    int max_comp = max_component(intfc);
    pp_global_imax(&max_comp, 1L);
    max_component(intfc) = max_comp;
    // The exchange may have changed points and surfaces, so geometry computed earlier must not be
    // reused.
    intfc->geom_outdated[0] = intfc->geom_outdated[1] = YES;
    interpolate_intfc_states(intfc) = saved_interpolate;
  }
  set_copy_intfc_states(saved_copy);

  if (dim == 3 && status == YES && intfc != NULL)
    check_consistency_3d(intfc, "after scatter_front()", "output");
  else if (status == NO)
    (void)printf("In scatter_front() status = FAILED mynode = %d\n", pp_mynode());
  debug_print("fscatter", "Left %s()\n", "scatter_front");
  // The minimum over the processes makes one failure a failure for all, so a process can return NO
  // although its own exchange succeeded and it printed no message.
  return pp_min_status(status);
}

void clip_front_to_subdomain(Front* front) {
  INTERFACE* intfc = front->interf;
  PP_GRID* pp_grid = front->pp_grid;
  const int dim = intfc->dim;
  debug_print("init", "Entered clip_front_to_subdomain()\n");
  int icoords[MAXD] = {0, 0, 0};
  find_Cartesian_coordinates(pp_mynode(), pp_grid, icoords);
  // The types are kept from before mark_subdomain_sides overwrites them; both the widening below
  // and pp_clip_rect_grids need the earlier ones.
  int saved[MAXD][2];
  for (int i = 0; i < dim; ++i) {
    saved[i][0] = intfc->rect_bdry_type[i][0];
    saved[i][1] = intfc->rect_bdry_type[i][1];
  }
  mark_subdomain_sides(intfc, pp_grid, icoords);
  if (dim == 3) {
    RECT_GRID* T = &topological_grid(intfc);
    for (int i = 0; i < dim; ++i) {
      // The buffer width as a length: 4 buffer cells of size 0.1 move a bound outward by 0.4. The
      // saved types decide, so a side that is a subdomain side only through the marking above does
      // not move the global bounds.
      const double widen = pp_grid->buf[i] * front->rect_grid->h[i];
      if (is_buffered_type(saved[i][0])) T->GL[i] -= widen;
      if (is_buffered_type(saved[i][1])) T->GU[i] += widen;
    }
    delete_outside_surface(intfc);
    debug_print("init", "Left clip_front_to_subdomain()\n");
  }
  if (debugging("init")) {
    (void)printf("Interface before scatter_front()\n");
    print_interface(intfc);
  }
  pp_clip_rect_grids(front, saved);
  if (!scatter_front(front)) {
    screen("ERROR in clip_front_to_subdomain(), scatter_front failed\n");
    print_interface(front->interf);
    clean_up(ERROR);
  }
  if (debugging("init")) {
    (void)printf("Interface after scatter_front()\n");
    print_interface(front->interf);
  }
}

void clip_front_to_rect_boundary_type(Front* front) {
  INTERFACE* intfc = front->interf;
  PP_GRID* pp_grid = front->pp_grid;
  RECT_GRID* Z = &pp_grid->Zoom_grid;
  RECT_GRID* T = &topological_grid(intfc);
  const int dim = intfc->dim;
  int icoords[MAXD] = {0, 0, 0};
  find_Cartesian_coordinates(pp_mynode(), pp_grid, icoords);
  int lbuf[MAXD] = {0, 0, 0}, ubuf[MAXD] = {0, 0, 0};
  for (int i = 0; i < dim; ++i) {
    // Widths are chosen before the marking below changes the types. A reflection side with 4
    // buffer cells keeps 4, while a Dirichlet side drops to 0.
    lbuf[i] = is_buffered_type(intfc->rect_bdry_type[i][0]) ? Z->lbuf[i] : 0;
    ubuf[i] = is_buffered_type(intfc->rect_bdry_type[i][1]) ? Z->ubuf[i] : 0;
  }
  mark_subdomain_sides(intfc, pp_grid, icoords);
  // set_rect_grid writes into Z, and later into T, so its inputs are taken from copies rather than
  // from the grid being overwritten.
  const RECT_GRID zold = *Z;
  const REMAP_INFO remap = T->Remap;
  set_rect_grid(zold.L, zold.U, zold.GL, zold.GU, lbuf, ubuf, zold.gmax, dim, &remap, Z);
  int gmax[MAXD] = {0, 0, 0};
  // Keeps T's present cell size over the new virtual extent: 1.8 / 0.1 gives 18 cells. Rounding to
  // the nearest integer stops a quotient such as 17.9999 from losing a cell.
  for (int i = 0; i < dim; ++i) gmax[i] = irint((Z->VU[i] - Z->VL[i]) / T->h[i]);
  if (dim == 3) {
    copy_rect_grid(computational_grid(intfc), Z);
    copy_rect_grid(front->rect_grid, Z);
    RECT_GRID dual;
    // The dual is built from the interface's computational grid, so that grid must already hold
    // the new Z.
    set_dual_grid(&dual, computational_grid(intfc));
    set_expanded_grid(&dual, T);
    (void)adjust_top_grid_for_square(T, Z);
    if (pp_numnodes() > 1) {
      delete_outside_surface(intfc);
      (void)scatter_front(front);
      communicate_default_comp(front);
    }
    return;
  }
  set_rect_grid(Z->VL, Z->VU, Z->GL, Z->GU, NULL, NULL, gmax, dim, &remap, T);
  (void)adjust_top_grid_for_square(T, Z);
  copy_rect_grid(computational_grid(intfc), Z);
  copy_rect_grid(front->rect_grid, Z);
}

void delete_subdomain_boundaries(INTERFACE* intfc) {
  debug_print("fscatter", "Entered delete_subdomain_boundaries()\n");
  if (intfc->dim == 2) {
    delete_subdomain_curves(intfc);
  } else if (intfc->dim == 1) {
    // Deleting a point changes the list being walked, so the scan starts again after each deletion
    // and stops once a full pass finds no subdomain point. Two such points take three passes.
    bool deleted = true;
    while (deleted) {
      deleted = false;
      for (POINT** p = intfc->points; p != NULL && *p != NULL; ++p) {
        if (is_subdomain_boundary(Hyper_surf(*p))) {
          delete_point(*p);
          deleted = true;
          break;
        }
      }
    }
  }
  debug_print("fscatter", "Left delete_subdomain_boundaries()\n");
}

INTERFACE* f_zoom_interface(INTERFACE* intfc, RECT_GRID* grid, double* L, double* U, double** Q) {
  debug_print("fscatter", "Entered f_zoom_interface()\n");
  INTERFACE* zoomed = i_zoom_interface(intfc, grid, L, U, Q);
  // The interface passed in is changed too: its computational grid becomes `grid`, even when the
  // zoom returned NULL. The rotation and zoom apply only to the new interface's grid.
  copy_rect_grid(computational_grid(intfc), grid);
  if (zoomed != NULL) rotate_and_zoom_rect_grid(computational_grid(zoomed), L, U, Q);
  debug_print("fscatter", "Left f_zoom_interface()\n");
  return zoomed;
}

// The expansion arrays are left as the caller passed them.
int cpu_adapt_front(Front* front, int* lexpand, int* uexpand, double cost) {
  (void)front;
  (void)lexpand;
  (void)uexpand;
  (void)cost;
  // Bounds move only between processes; one process has nothing to balance.
  return NO;
}
