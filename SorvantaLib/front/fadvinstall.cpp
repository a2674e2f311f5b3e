// Installation of a front's advance by dimension: the advance of one step, the pre-advance hook a
// caller may run, the enforcement of flow-specified states and the moving-frame switch.
#include "front.h"

void set_advance_front(FRONT_INIT_DATA* init, Front* front) {
  front->enforce_flow_specified_states = NULL;
  int enforce = YES;
  if (init != NULL) {
    enforce = (init->enforce_flow_specified_states == 1) ? YES : NO;
    front->moving_frame = (init->moving_frame == 1) ? YES : NO;
  } else {
    front->moving_frame = YES;
  }
  switch (front->rect_grid->dim) {
    case 1:
      front->advance_front = advance_front1d;
      front->pre_advance_front = NULL;
      if (enforce) front->enforce_flow_specified_states = EnforceFlowSpecifedStates1d;
      break;
    case 2:
      front->advance_front = advance_front2d;
      front->pre_advance_front = FrontPreAdvance;
      if (enforce) front->enforce_flow_specified_states = EnforceFlowSpecifedStates2d;
      break;
    case 3:
      front->advance_front = advance_front3d_tracking_control;
      front->pre_advance_front = NULL;
      if (enforce) front->enforce_flow_specified_states = EnforceFlowSpecifedStates3d;
      break;
    default:
      break;
  }
}

void Clear_redistribution_parameters(Front* front) {
  REDISTRIBUTION_PARAMS* r = &front->Redist;
  const auto init_redistribute = r->init_redistribute;
  const auto node_redistribute = r->node_redistribute;
  *r = REDISTRIBUTION_PARAMS{};
  r->init_redistribute = init_redistribute;
  r->node_redistribute = node_redistribute;
}
