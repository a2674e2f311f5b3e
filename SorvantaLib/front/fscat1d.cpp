// The one-dimensional buffer exchange: points that left the computational interval are dropped, the
// points near each exchanged end are copied into the buffer beyond the opposite end (periodic sides,
// the process being its own neighbour) or mirrored into the buffer beyond the same end (reflecting
// sides), and the boundary points are rebuilt.
#include <cmath>

#include "front.h"

namespace {

const char* const COMM_1D = "f_intfc_communication1d";

void print_if_debugging(const char* title, INTERFACE* intfc) {
  if (!debugging("fscatter")) return;
  (void)printf("%s\n", title);
  print_interface(intfc);
}

// Deletes the points of intfc for which drop(p) holds.
template <class Drop>
void delete_points_if(INTERFACE* intfc, Drop drop) {
  bool deleted = true;
  while (deleted) {
    deleted = false;
    for (POINT** p = intfc->points; p != NULL && *p != NULL; ++p) {
      if (!drop(*p)) continue;
      (void)delete_point(*p);
      deleted = true;
      break;
    }
  }
}

// A copy of intfc with its states, or the fatal stop.
INTERFACE* copy_with_states(INTERFACE* intfc) {
  set_size_of_intfc_state(size_of_state(intfc));
  INTERFACE* copy = copy_interface(intfc);
  if (copy == NULL) {
    screen("ERROR in f_intfc_communication1d(), copy_interface() failed\n");
    clean_up(ERROR);
  }
  return copy;
}

void shift_points(INTERFACE* intfc, double shift) {
  for (POINT** p = intfc->points; p != NULL && *p != NULL; ++p) Coords(*p)[0] += shift;
}

// Whether intfc holds a point within tol of x with the components of p.
bool has_matching_point(INTERFACE* intfc, POINT* p, double tol) {
  for (POINT** q = intfc->points; q != NULL && *q != NULL; ++q)
    if (std::fabs(Coords(*q)[0] - Coords(p)[0]) <= tol &&
        negative_component(Hyper_surf(*q)) == negative_component(Hyper_surf(p)) &&
        positive_component(Hyper_surf(*q)) == positive_component(Hyper_surf(p)))
      return true;
  return false;
}

void copy_points_into(INTERFACE* piece, INTERFACE* intfc, double tol) {
  if (piece == NULL) return;
  set_current_interface(intfc);
  for (POINT** p = piece->points; p != NULL && *p != NULL; ++p) {
    if (has_matching_point(intfc, *p, tol)) continue;
    (void)copy_point(*p);
  }
}

// Points on either side of the periodic seam that disagree on the component between them are made
// to agree.
void join_components_across_seam(INTERFACE* intfc) {
  POINT** pts = intfc->points;
  for (int i = 1; pts != NULL && pts[i - 1] != NULL && pts[i] != NULL; ++i) {
    const COMPONENT below = positive_component(Hyper_surf(pts[i - 1]));
    const COMPONENT above = negative_component(Hyper_surf(pts[i]));
    if (below == above) continue;
    set_equivalent_comps(below, above, intfc);
    negative_component(Hyper_surf(pts[i])) = below;
  }
}

// The first (which 0) or last (which 1) point of a rebuilt boundary of wave type ERROR becomes a
// subdomain boundary; only the first one's states are cleared.
void mark_subdomain_ends(INTERFACE* intfc) {
  const int n = size_of_pointers(intfc->points);
  if (n == 0) return;
  POINT* first = intfc->points[0];
  if (is_bdry(first) && wave_type(Hyper_surf(first)) == ERROR) {
    wave_type(Hyper_surf(first)) = SUBDOMAIN_BOUNDARY;
    const size_t sizest = size_of_state(intfc);
    if (sizest > 0) {
      clear_state(intfc, left_state(first), sizest);
      clear_state(intfc, right_state(first), sizest);
    }
  }
  POINT* last = intfc->points[n - 1];
  if (is_bdry(last) && wave_type(Hyper_surf(last)) == ERROR) wave_type(Hyper_surf(last)) = SUBDOMAIN_BOUNDARY;
}

// The pieces for the two buffers (index 0 below L, 1 above U), each copied from the interior strip it
// stands for; NULL where an end is not exchanged.
struct BufferPieces {
  INTERFACE* piece[2] = {NULL, NULL};
};

BufferPieces make_buffer_pieces(Front* front, INTERFACE* intfc) {
  const RECT_GRID* gr = computational_grid(intfc);
  PP_GRID* pp_grid = front->pp_grid;
  const int me = pp_mynode();
  int icoords[MAXD] = {0, 0, 0};
  find_Cartesian_coordinates(me, pp_grid, icoords);
  const int types[2] = {intfc->rect_bdry_type[0][0], intfc->rect_bdry_type[0][1]};
  const double L = gr->L[0], U = gr->U[0];
  const double period = gr->GU[0] - gr->GL[0];

  // The strip beside each exchanged end: (L, L + lower buffer] and [U - upper buffer, U].
  INTERFACE* copy[2] = {NULL, NULL};
  const int saved_copy = copy_intfc_states();
  for (int side = 0; side < 2; ++side) {
    if (types[side] != SUBDOMAIN_BOUNDARY && types[side] != REFLECTION_BOUNDARY) continue;
    debug_print("fscatter", "%s on side %d\n", i_boundary_type_as_string(types[side]), side);
    set_copy_intfc_states(YES);
    copy[side] = copy_with_states(intfc);
    const double lo = (side == 0) ? L : U - (gr->VU[0] - U);
    const double hi = (side == 0) ? L + (L - gr->VL[0]) : U;
    delete_points_if(copy[side], [&](POINT* p) {
      const double x = Coords(p)[0];
      return !((side == 0 ? x > lo : x >= lo) && x <= hi);
    });
    const bool wraps = (side == 0) ? icoords[0] == 0 : icoords[0] == pp_grid->gmax[0] - 1;
    if (types[side] == REFLECTION_BOUNDARY) {
      double pt[MAXD] = {(side == 0) ? L : U, 0.0, 0.0}, nor[MAXD] = {(side == 0) ? 1.0 : -1.0, 0.0, 0.0};
      reflect_interface(copy[side], pt, nor);
    } else if (wraps) {
      shift_points(copy[side], (side == 0) ? period : -period);
    }
  }
  set_copy_intfc_states(saved_copy);

  // A periodic buffer takes the opposite end's strip, a reflecting one the mirror of its own.
  BufferPieces pieces;
  for (int side = 0; side < 2; ++side) {
    if (types[side] == REFLECTION_BOUNDARY) {
      pieces.piece[side] = copy[side];
      copy[side] = NULL;
    } else if (types[side] == SUBDOMAIN_BOUNDARY) {
      int him[MAXD];
      const int neighbour = neighbor_id(him, icoords, 0, side, pp_grid);
      if (neighbour == me) {
        pieces.piece[side] = copy[1 - side];
        copy[1 - side] = NULL;
      } else {
        send_interface(copy[side], neighbour);
        pieces.piece[side] = receive_interface(neighbour);
      }
    }
  }
  for (INTERFACE* c : copy)
    if (c != NULL) (void)delete_interface(c);
  return pieces;
}

}  // namespace

int f_intfc_communication1d(Front* front) {
  INTERFACE* intfc = front->interf;
  RECT_GRID* gr = computational_grid(intfc);
  debug_print("fscatter", "Entered %s()\n", COMM_1D);
  INTERFACE* saved_current = current_interface_if_any();
  set_current_interface(intfc);
  print_if_debugging("Input interface", intfc);

  COMPONENT ext;
  if (intfc->points != NULL && intfc->points[0] != NULL) {
    ext = negative_component(Hyper_surf(intfc->points[0]));
    const double L = gr->L[0], U = gr->U[0];
    delete_points_if(intfc, [&](POINT* p) {
      return Coords(p)[0] < L || Coords(p)[0] > U || is_subdomain_boundary(Hyper_surf(p));
    });
    print_if_debugging("Interface after deletion in buffer zones", intfc);

    BufferPieces pieces = make_buffer_pieces(front, intfc);
    const int saved_copy = copy_intfc_states();
    set_copy_intfc_states(YES);
    const double tol = grid_tolerance(gr);
    for (INTERFACE* piece : pieces.piece) copy_points_into(piece, intfc, tol);
    set_current_interface(intfc);
    int icoords[MAXD] = {0, 0, 0};
    find_Cartesian_coordinates(pp_mynode(), front->pp_grid, icoords);
    if (icoords[0] == front->pp_grid->gmax[0] - 1 && intfc->rect_bdry_type[0][1] == SUBDOMAIN_BOUNDARY)
      join_components_across_seam(intfc);
    set_copy_intfc_states(saved_copy);
    for (INTERFACE* piece : pieces.piece)
      if (piece != NULL) (void)delete_interface(piece);
    set_current_interface(intfc);
  } else {
    // Nothing to exchange: the boundary takes the component the empty interface has at the grid
    // centre.
    double centre[MAXD] = {0.5 * (gr->L[0] + gr->U[0]), 0.0, 0.0};
    ext = component(centre, intfc);
  }

  if (!set_boundary(intfc, gr, ext, grid_tolerance(gr))) {
    screen("ERROR in f_intfc_communication1d(), set_boundary() failed\n");
    clean_up(ERROR);
  }
  mark_subdomain_ends(intfc);
  if (!make_point_comp_lists(intfc)) {
    screen("ERROR in f_intfc_communication1d(), make_point_comp_lists failed\n");
    clean_up(ERROR);
  }
  if (saved_current != NULL && exists_interface(saved_current)) set_current_interface(saved_current);
  print_if_debugging("Final Interface", intfc);
  debug_print("fscatter", "Left %s()\n", COMM_1D);
  return YES;
}
