// States at a point and at a curve's end at a node: exchanging the two sides of a point, and giving a
// node's curve end the states of the old node position propagated over the step.
#include "front.h"

// One work state for the exchange, kept for the run and made again when a larger size is asked.
static Locstate swap_state = NULL;
static size_t swap_state_size = 0;

void reverse_states_at_point(POINT* p, Front* front) {
  size_t sizest = front->sizest;
  if (sizest == 0) return;
  INTERFACE* intfc = (front->interf != NULL) ? front->interf : current_interface_if_any();
  if (intfc != NULL) {
    ensure_work_state(intfc, &swap_state, &swap_state_size, sizest);
  } else if (swap_state == NULL || swap_state_size < sizest) {
    f_alloc_state(&swap_state, sizest);
    swap_state_size = sizest;
  }
  sv_assign(swap_state, left_state(p), sizest);
  sv_assign(left_state(p), right_state(p), sizest);
  sv_assign(right_state(p), swap_state, sizest);
}

void reset_node_states_for_tests() {
  swap_state = NULL;
  swap_state_size = 0;
}

void set_states_at_node_by_propagate(Front* front, POINTER wave, O_CURVE* oldoc, O_CURVE* newoc, double dt) {
  if (front == NULL || wave == NULL || oldoc == NULL || newoc == NULL || oldoc->curve == NULL ||
      newoc->curve == NULL)
    return;
  CURVE* oldc = oldoc->curve;
  CURVE* newc = newoc->curve;
  POINT* p = Node_of_o_curve(newoc)->posn;
  if (front->point_propagate != NULL) {
    BOND* oldb = (oldoc->orient == POSITIVE_ORIENTATION) ? oldc->first : oldc->last;
    double V[MAXD] = {0, 0, 0};
    front->point_propagate(front, wave, Node_of_o_curve(oldoc)->posn, p, Hyper_surf_element_of_bond(oldb),
                           Hyper_surf(oldc), dt, V);
  }
  if (oldoc->orient != newoc->orient) reverse_states_at_point(p, front);
  INTERFACE* intfc = newc->interface;
  size_t sizest = size_of_state(intfc);
  if (sizest == 0) return;
  sv_assign(Left_state_at_node(newc, newoc->orient), left_state(p), sizest);
  clear_state(intfc, left_state(p), sizest);
  sv_assign(Right_state_at_node(newc, newoc->orient), right_state(p), sizest);
  clear_state(intfc, right_state(p), sizest);
}
