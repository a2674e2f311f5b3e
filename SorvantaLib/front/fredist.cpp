// Redistribution of a front after a step: the entry for every dimension, the one- and two-dimensional
// drivers with their untangling attempts, the per-curve due test, the expansion and full curve modes and
// the single-curve redistributors (curvature-dependent and equal-bond, each with a backward variant).
// Every length here is a scaled length, measured in grid spacings.
#include <cmath>
#include <limits>

#include "front.h"

// Used as the upper time-step bound while no tangling step is known; a ratio dt_min / dt_max is
// then zero.
static const double kInfinity = std::numeric_limits<double>::infinity();

// Statics of the two-dimensional driver: a forced tangle and the time steps bracketing it.
static int _force_tangle = 0;
// The bounds are kept between calls of redistribute2d, because the search for a time step runs
// over several retried steps.
static bool dt_bounds_set = false;
// dt_max is the step at which an untangler last asked for the tangle to be forced, dt_min the
// latest step that then came out without a tangle. The two close in on the step wanted.
static double dt_max = kInfinity;
static double dt_min = 0.0;

// The curvature at the end of the last bond measured; negative when none is measured yet.
static double kend = -1.0;

// Becomes 1 when an untangler wants a different time step with the tangle kept, and returns to 0
// once redistribute2d meets a tangle and starts to resolve it.
int force_tangle() {
  return _force_tangle;
}

void reset_redistribute_for_tests() {
  _force_tangle = 0;
  dt_bounds_set = false;
  dt_max = kInfinity;
  dt_min = 0.0;
  kend = -1.0;
}

// Relies on the wave types being ordered, with the vector waves from this constant upwards. The
// answer selects which spacing and angle limit a curve gets.
static bool is_vector_wave(CURVE* c) {
  return wave_type(c->hs) >= FIRST_VECTOR_PHYSICS_WAVE_TYPE;
}

static double curve_scaled_length(CURVE* c, const RECT_GRID* gr) {
  double len = 0.0;
  for (BOND* b = c->first; b != NULL; b = b->next) len += scaled_bond_length(b, gr->h, gr->dim);
  return len;
}

// A spacing that is not positive would make the redistributors insert points without end.
static bool spacing_usable(const char* caller, double sp) {
  if (sp > 0.0) return true;
  screen("WARNING in %s(), spacing %g is not positive\n", caller, sp);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Entry

static int agreed_redistribution_status(int status) {
  // Each test is answered for all processes together, so they take the same branch and make the
  // same number of global calls. The order is a ranking: one process with BAD_REDISTRIBUTION
  // overrules another that asks for a new time step.
  if (pp_max_status(status == BAD_REDISTRIBUTION) == YES) return BAD_REDISTRIBUTION;
  if (pp_max_status(status == MODIFY_TIME_STEP_REDISTRIBUTE) == YES) return MODIFY_TIME_STEP_REDISTRIBUTE;
  if (pp_max_status(status == UNABLE_TO_UNTANGLE) == YES) return UNABLE_TO_UNTANGLE;
  if (pp_max_status(status != GOOD_REDISTRIBUTION) == YES) return BAD_REDISTRIBUTION;
  // Reached only when every process reported GOOD_REDISTRIBUTION.
  return status;
}

int redistribute(Front* front, int do_redist, int restart_init) {
  int status;
  switch (front->rect_grid->dim) {
    case 1:
      status = redistribute1d(front, do_redist, restart_init);
      break;
    case 2:
      status = redistribute2d(front, do_redist, restart_init);
      break;
    case 3:
      status = redistribute3d(front, do_redist, restart_init);
      // This status leaves before the agreement, which would turn it into BAD_REDISTRIBUTION as a
      // status it has no test for. All processes must therefore arrive at it together, or the
      // others would wait in the global calls.
      if (status == INCONSISTENT_RECONSTRUCTION) return status;
      break;
    default:
      status = BAD_REDISTRIBUTION;
      break;
  }
  if (front->pp_grid != NULL && front->pp_grid->nn > 1) status = agreed_redistribution_status(status);
  return status;
}

// ---------------------------------------------------------------------------------------------
// Due tests

// The count modulo a frequency; a frequency of zero or less never makes a redistribution due.
static int due_at(int count, int frequency) {
  // A count of 6 is due at frequency 3, a count of 7 is not, and a count of 0 is due at any
  // positive frequency. The sign test comes first because a frequency of zero would divide by
  // zero.
  return (frequency > 0 && count % frequency == 0) ? YES : NO;
}

// The tests run from strongest to weakest: refusals beat force, force and the hypersurface's own
// request beat the once-per-step rule, and only then does the counter decide.
int f_perform_redistribution(HS* hs, Front* front, int force) {
  debug_print("redistribute", "Entered f_perform_redistribution(), force = %s\n", y_or_n(force));
  int answer;
  const int count = Redistribution_count(front);
  // Stays NULL outside two dimensions, so the test for boundary curves is skipped there.
  CURVE* c = (front->rect_grid->dim == 2) ? Curve_of_hs(hs) : NULL;
  if (count < 0 || do_not_redistribute(hs) || never_redistribute(hs)) {
    answer = NO;
  } else if (c != NULL && is_bdry(c) && front->Redist.use_rect_bdry_redistribution == YES) {
    // Boundary curves are left to the separate redistribution of the rectangular boundary, even
    // when force is set.
    answer = NO;
  } else if (force || redistribute_hyper_surface(hs)) {
    debug_print("redistribute", "redistribute_hyper_surface(hs) = %s\n",
                y_or_n(redistribute_hyper_surface(hs)));
    answer = YES;
  } else if (front->Redist.redistributed_in_step == 1) {
    answer = NO;
  } else {
    const int which = (wave_type(hs) >= FIRST_VECTOR_PHYSICS_WAVE_TYPE) ? VECTOR_WAVE : GENERAL_WAVE;
    answer = due_at(count, Frequency_of_redistribution(front, which));
  }
  debug_print("redistribute", "Left f_perform_redistribution(), do_redist = %s\n", y_or_n(answer));
  return answer;
}

// At the largest int the count starts again from 0, as adding one would overflow. A negative count
// climbs as well: from -3, three passes go by before it reaches 0.
void count_redistribution_pass(Front* front) {
  int& count = Redistribution_count(front);
  count = (count < std::numeric_limits<int>::max()) ? count + 1 : 0;
}

// Does not look at the sign of the count, so the caller has to: -4 at frequency 2 has remainder 0
// and would be taken as due.
int redist_needed(Front* front, int which) {
  if (front->Redist.redistributed_in_step == 1) return NO;
  return due_at(Redistribution_count(front), Frequency_of_redistribution(front, which));
}

// A global answer: YES on every process if any one has a cross. All processes must call it, and a
// YES does not mean that the local list is non-empty, which is why callers test cross before
// handing it to an untangler.
int interface_is_tangled(CROSS* cross) {
  return pp_max_status(cross != NULL ? YES : NO);
}

// ---------------------------------------------------------------------------------------------
// One dimension: fronts are only untangled.

// Whether p lies at or beyond the outer end of a buffer that the exchange refills (a periodic or
// reflecting side): the exchange after the step drops such a point and rebuilds that buffer.
static bool beyond_refilled_buffer(POINT* p, INTERFACE* intfc) {
  // VL and VU are the outer ends of the grid with its buffers. A point exactly on such an end
  // already counts as beyond it.
  const RECT_GRID* gr = computational_grid(intfc);
  const double x = Coords(p)[0];
  for (int side = 0; side < 2; ++side) {
    const int type = intfc->rect_bdry_type[0][side];
    // Other boundary types are not refilled, so a point past them is a real one and its crosses
    // must stay.
    if (type != SUBDOMAIN_BOUNDARY && type != REFLECTION_BOUNDARY) continue;
    if ((side == 0) ? x <= gr->VL[0] : x >= gr->VU[0]) return true;
  }
  return false;
}

// Removes the crosses made only of boundary points and points beyond a refilled buffer: a buffer copy
// carried past the fixed boundary point at the end of its buffer is not a tangle of the interface.
static void drop_buffer_end_crosses(CROSS** cross, INTERFACE* intfc) {
  // The successor is read before cr is unlinked. Unlinked crosses are not freed, and the caller's
  // head pointer moves on when the first one goes.
  for (CROSS* cr = *cross; cr != NULL;) {
    CROSS* next = cr->next;
    bool buffer_only = true;
    // One point that is neither on the boundary nor beyond the buffer is enough to keep the cross,
    // and the loop stops there.
    for (int i = 0; i < cr->npt && buffer_only; ++i)
      buffer_only = is_bdry(cr->pts[i]) || beyond_refilled_buffer(cr->pts[i], intfc);
    if (buffer_only) {
      if (cr->prev != NULL) cr->prev->next = next;
      if (next != NULL) next->prev = cr->prev;
      if (cr == *cross) *cross = next;
    }
    cr = next;
  }
}

// Finds the crosses, drops those at buffer ends, then tries the boundary untangler and after it
// the interior one, testing for remaining tangles after each. Points are never spread anew, so the
// last two arguments are not used.
int redistribute1d(Front* front, int, int) {
  debug_print("redist1d", "Entered redistribute1d()\n");
  INTERFACE* intfc = front->interf;
  CROSS* cross = NULL;
  auto bad = [&](const char* warning) {
    screen("WARNING in redistribute1d(), %s\n", warning);
    debug_print("redist1d", "Left redistribute1d()\n");
    return BAD_REDISTRIBUTION;
  };
  const int found = intersections(intfc, &cross, YES);
  // The lowest status of all processes counts: when one search fails, all leave here, and none is
  // left waiting in a later global call.
  if (pp_min_status(found) != YES) {
    screen(found ? "WARNING in redistribute1d(), intersections() failed on remote node\n"
                 : "WARNING in redistribute1d(), intersections() failed\n");
    debug_print("redist1d", "WARNING in redistribute1d(), intersections() failed\n");
    return BAD_REDISTRIBUTION;
  }
  drop_buffer_end_crosses(&cross, intfc);
  if (!interface_is_tangled(cross)) {
    debug_print("redist1d", "Left redistribute1d()\n");
    return GOOD_REDISTRIBUTION;
  }
  print_number_of_tangles("", intfc, cross);
  if (front->fr_bdry_untangle != NULL) {
    debug_print("redist1d", "Attempting to untangle boundary interactions\n");
    // A process without crosses of its own reports success but still takes part in the
    // synchronisation, which all processes must reach.
    int s = (cross != NULL) ? front->fr_bdry_untangle(front, &cross, NULL, 0, 1) : CURVES_UNTANGLED;
    if (synchronize_untangle_status(s) != CURVES_UNTANGLED) return bad("unable to untangle boundary tangles");
    if (!interface_is_tangled(cross)) {
      debug_print("redist1d", "Left redistribute1d()\n");
      return GOOD_REDISTRIBUTION;
    }
  }
  if (front->untangle_front != NULL) {
    debug_print("redist1d", "Attempting to untangle interior interactions\n");
    int s = (cross != NULL) ? front->untangle_front(front, &cross, 1) : CURVES_UNTANGLED;
    s = synchronize_untangle_status(s);
    // Not a failure but a request: the caller is told to repeat the step with another time step.
    if (s == MODIFY_TIME_STEP_TO_UNTANGLE) {
      screen("WARNING in redistributed1d, fr->untangle_front returns \n\t\tMODIFY_TIME_STEP_TO_UNTANGLE\n");
      debug_print("redist1d", "Left redistribute1d()\n");
      return MODIFY_TIME_STEP_REDISTRIBUTE;
    }
    if (s != CURVES_UNTANGLED) return bad("unable to untangle interior tangles");
  }
  // Also catches the case where neither untangler is set, in which the tangle found above is still
  // there.
  if (interface_is_tangled(cross)) {
    screen("WARNING in redistribute1d(), unable to untangle interface\n");
    print_intersections(cross, intfc);
    debug_print("redist1d", "Left redistribute1d()\n");
    return BAD_REDISTRIBUTION;
  }
  // Untangling changes which regions meet at a point. If the components on the two sides of
  // neighbouring points no longer agree, the run ends, since the states could not be assigned to
  // regions.
  if (!consistent_components1d(intfc)) {
    screen("ERROR in redistribute1d(), inconsistent components\n");
    print_interface(intfc);
    clean_up(ERROR);
  }
  if (debugging("redist1d")) {
    printf("Untangled interface\n");
    print_interface(intfc);
  }
  debug_print("redist1d", "Left redistribute1d()\n");
  return GOOD_REDISTRIBUTION;
}

// ---------------------------------------------------------------------------------------------
// Saved interfaces and the intersection check

INTERFACE* make_save_intfc(INTERFACE* intfc) {
  // Makes a full copy with states for a later return to it. The current interface is noted first
  // and set again at the end, so callers see no change of it.
  print_storage("before make save intfc", "REDIST_storage");
  start_clock("make save intfc");
  INTERFACE* current = current_interface();
  set_add_to_correspond_list(YES);
  // State size and state copying are global settings, so they must be set before the copy is made.
  set_size_of_intfc_state(size_of_state(intfc));
  set_copy_intfc_states(YES);
  INTERFACE* save = copy_interface(intfc);
  // Set by hand so that a restored copy treats states at new points as the original did.
  if (save != NULL) interpolate_intfc_states(save) = interpolate_intfc_states(intfc);
  set_current_interface(current);
  stop_clock("make save intfc");
  print_storage("after make save intfc", "REDIST_storage");
  return save;
}

// The front takes over the saved interface and *save is cleared, so a later clean-up cannot delete
// the interface in use. Without a save the front keeps what it has.
void reset_interface_of_front(Front* front, INTERFACE** save) {
  if (save == NULL || *save == NULL) return;
  // Curves, bonds and crosses taken from the old interface are invalid from here on; a caller
  // holding a cross list must forget it.
  delete_interface(front->interf);
  front->interf = *save;
  set_current_interface(*save);
  *save = NULL;
}

// Deletes whatever is still saved and stops the clock that redistribute2d started. An interface to
// be kept must have been restored before this call.
void prepare_to_leave_redistribute2d(INTERFACE** save) {
  for (int i = 0; i < 2; ++i)
    if (save[i] != NULL) {
      delete_interface(save[i]);
      save[i] = NULL;
    }
  stop_clock("redistribute");
  print_storage("after redistribute", "REDIST_storage");
}

// Returns NO on all processes if the search failed on any. On YES the list holds no cross with a
// passive boundary, so such crosses do not count as tangles.
int check_for_intersections(INTERFACE* intfc, CROSS** cross) {
  const int found = intersections(intfc, cross, YES);
  if (!found) {
    if (pp_numnodes() > 1)
      screen("WARNING in check_for_intersections(), intersections() failed on node %d\n", pp_mynode());
    else
      screen("WARNING in check_for_intersections(), intersections() failed\n");
  }
  if (pp_min_status(found) != YES) {
    if (found) screen("WARNING in redistribute2d(), intersections() failed on remote node\n");
    return NO;
  }
  for (CROSS* cr = *cross; cr != NULL;) {
    CROSS* next = cr->next;
    if (wave_type(cr->c1->hs) == PASSIVE_BOUNDARY || wave_type(cr->c2->hs) == PASSIVE_BOUNDARY) {
      // The head has to move on before the cross is taken out, or the caller would keep a pointer
      // to the removed one.
      if (cr == *cross) *cross = next;
      delete_from_cross_list(cr);
    }
    cr = next;
  }
  return YES;
}

// Joins the first in- and out-curve of every CLOSED_NODE where they differ and deletes the node.
static int join_at_closed_nodes(INTERFACE* intfc, const char* caller) {
  // Joining and deleting change the node list being walked, so the scan starts again after each
  // join and ends with a pass that finds nothing to join.
  for (bool joined = true; joined;) {
    joined = false;
    for (NODE** n = intfc->nodes; n && *n; ++n) {
      if (node_type(*n) != CLOSED_NODE || (*n)->in_curves == NULL || (*n)->out_curves == NULL) continue;
      CURVE* in = (*n)->in_curves[0];
      CURVE* out = (*n)->out_curves[0];
      // The same curve in and out is already one closed curve.
      if (in == NULL || out == NULL || in == out) continue;
      // The node is noted before the join, because the list entry that n points to may have
      // changed afterwards.
      NODE* node = *n;
      if (join_curves(in, out, negative_component(in->hs), positive_component(in->hs), NULL) == NULL) {
        if (caller != NULL) screen("WARNING in %s(), can't join closed curves\n", caller);
        return NO;
      }
      delete_node(node);
      joined = true;
      break;
    }
  }
  return YES;
}

// Switches state interpolation on for the joins and puts the old setting back whether they succeed
// or not.
int join_curves_at_closed_nodes(INTERFACE* intfc) {
  const int saved = interpolate_intfc_states(intfc);
  interpolate_intfc_states(intfc) = YES;
  const int ok = join_at_closed_nodes(intfc, NULL);
  interpolate_intfc_states(intfc) = saved;
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Sink nodes: interior points and closed nodes near a sink are attached to it.

static NODE* sink_near(NODE** sinks, int n_sinks, const double* x, INTERFACE* intfc) {
  // Returns the first sink within the minimum separation, in list order, which need not be the
  // nearest one.
  RECT_GRID* gr = computational_grid(intfc);
  for (int i = 0; i < n_sinks; ++i)
    if (_scaled_separation(Coords(sinks[i]->posn), x, gr->h, intfc->dim) < MIN_SC_SEP(intfc)) return sinks[i];
  return NULL;
}

// One attachment or merge near a sink: 1 when something changed, 0 when nothing is left to do, -1 when
// an attachment failed.
static int attach_one_to_sink(INTERFACE* intfc, NODE** sinks, int n_sinks) {
  // Returns after a single change, because attaching or merging alters the curves and bonds being
  // walked; attach_sink_nodes calls again until nothing is left.
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    // Stopping before the last bond keeps the test to interior points; the curve's end is a node
    // and is not attached here.
    for (BOND* b = (*c)->first; b != NULL && b != (*c)->last; b = b->next) {
      NODE* sink = sink_near(sinks, n_sinks, Coords(b->end), intfc);
      if (sink == NULL) continue;
      if (attach_curve_to_node(*c, b->end, b, sink) == NULL) return -1;
      node_type(sink) = SINK_NODE;
      return 1;
    }
    NODE* start = (*c)->start;
    // A closed node near a sink is merged into it, and the sink survives. Its type is then set
    // again so that it remains a sink whatever the merge did.
    if (node_type(start) == CLOSED_NODE) {
      NODE* sink = sink_near(sinks, n_sinks, Coords(start->posn), intfc);
      if (sink != NULL && sink != start) {
        merge_and_delete_nodes(sink, start);
        node_type(sink) = SINK_NODE;
        return 1;
      }
    }
  }
  return 0;
}

static int attach_sink_nodes(Front* front) {
  INTERFACE* intfc = front->interf;
  NODE** sinks = NULL;
  // The sinks are listed once before any change, so the search does not depend on the node list
  // while that is being altered.
  for (NODE** n = intfc->nodes; n && *n; ++n)
    if (node_type(*n) == SINK_NODE && !add_to_pointers(*n, &sinks)) {
      screen("ERROR in attach_sink_nodes(), add_to_pointers() failed for &sink_node_list\n");
      clean_up(ERROR);
    }
  const int n_sinks = size_of_pointers(sinks);
  if (n_sinks == 0) return YES;
  bool attached = false;
  // Starts over on the changed interface after each attachment and stops at 0. A failure leaves
  // the interface partly changed, which redistribute2d undoes from its save.
  for (int step; (step = attach_one_to_sink(intfc, sinks, n_sinks)) != 0; attached = true)
    if (step < 0) return NO;
  if (!attached) return YES;
  // An attached point can leave bonds of almost no length, which go before the curves are joined
  // at closed nodes.
  intfc_delete_very_short_bonds(front);
  if (interpolate_intfc_states(intfc) == YES) return join_at_closed_nodes(intfc, "attach_sink_nodes");
  return YES;
}

// ---------------------------------------------------------------------------------------------
// Two dimensions

namespace {

// The saved interfaces of one call: save[0] as the call came in, save[1] before an untangle attempt.
struct RedistSaves {
  // Each slot owns its interface until restore hands it to the front or drop deletes it; both
  // leave NULL behind, so using a slot twice does no harm.
  INTERFACE* save[2] = {NULL, NULL};
  Front* front;
  explicit RedistSaves(Front* fr) : front(fr) {}
  void restore(int i) { reset_interface_of_front(front, &save[i]); }
  void drop(int i) {
    if (save[i] != NULL) delete_interface(save[i]);
    save[i] = NULL;
  }
  void leave() { prepare_to_leave_redistribute2d(save); }
  // The full retreat: the front gets back the interface it had on entry, with sink attachments and
  // redistribution undone.
  int fail() {
    restore(0);
    drop(1);
    stop_clock("redistribute");
    print_storage("after redistribute", "REDIST_storage");
    return BAD_REDISTRIBUTION;
  }
  int restore_and_leave(int status) {
    restore(0);
    leave();
    return status;
  }
  // A failed scatter: the unredistributed interface back and the step retried with the largest fraction.
  int scatter_failed(const char* warning) {
    screen("%s", warning);
    // Called for its effect only; the status it returns is ignored.
    restore_and_leave(0);
    if (front->dt_frac != NULL) *front->dt_frac = Max_time_step_modification_factor(front);
    return MODIFY_TIME_STEP_REDISTRIBUTE;
  }
};

bool exterior_curves_corrected(Front* front) {
  if (pp_min_status(correct_for_exterior_curves(front)) == YES) return true;
  screen("WARNING in redistribute2d(), unable to correct for exterior curves\n");
  return false;
}

// Whether B's bond on some curve it shares with A is A's bond there or within two bonds of it.
bool bonds_close(CROSS* A, CROSS* B) {
  // The two crosses may list a shared curve in either place, so all four pairings are tried. On a
  // shared curve with A on the fifth bond, B matches on bonds three to seven; neighbours past the
  // curve's ends are NULL and skipped.
  CURVE* ac[2] = {A->c1, A->c2};
  BOND* ab[2] = {A->b1, A->b2};
  CURVE* bc[2] = {B->c1, B->c2};
  BOND* bb[2] = {B->b1, B->b2};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      if (ac[i] != bc[j]) continue;
      BOND* a = ab[i];
      BOND* near[5] = {a, a->prev, a->next, (a->prev ? a->prev->prev : NULL),
                       (a->next ? a->next->next : NULL)};
      for (BOND* n : near)
        if (n != NULL && n == bb[j]) return true;
    }
  return false;
}

// The largest number of crosses gathered in a small area along neighbouring bonds (at least 1).
int tangle_density(CROSS* cross, Front* front) {
  // Each cross counts itself and the later crosses that lie within three grid spacings on
  // neighbouring bonds. Three crosses close together give 3 for the first of them, which is over
  // the limit of 2 in redistribute2d. An empty list gives 1.
  const double* h = front->rect_grid->h;
  int density = 1;
  for (CROSS* A = cross; A != NULL; A = A->next) {
    if (A->next == NULL) continue;
    int n = 1;
    for (CROSS* B = A->next; B != NULL; B = B->next)
      if (_scaled_separation(Coords(A->p), Coords(B->p), h, 2) < 3.0 && bonds_close(A, B)) ++n;
    if (n > density) density = n;
  }
  return density;
}

// Marks a vector curve of a cross and its correspondent never to be redistributed; NO when the curve has
// no correspondent.
int freeze_vector_curves(CROSS* cross) {
  // The counterpart has to be marked as well, because the restart in redistribute2d throws this
  // interface away and works on the saved one. A list without vector curves also gives YES.
  int result = YES;
  for (CROSS* cr = cross; cr != NULL; cr = cr->next)
    for (CURVE* c : {cr->c1, cr->c2}) {
      if (!is_vector_wave(c)) continue;
      do_not_redistribute(c->hs) = YES;
      HYPER_SURF* chs = correspond_hyper_surf(c->hs);
      if (chs != NULL)
        do_not_redistribute(chs) = YES;
      else
        result = NO;
    }
  return result;
}

// Aims the next step half-way between the two bounds: with dt_min = 0.6, dt = 1.0 and a fraction
// of 0.5, r is 0.6 and the fraction becomes 0.8. While dt_min is 0, r is 0 and a fraction already
// set is left alone.
void force_tangle_now(Front* front) {
  _force_tangle = 1;
  dt_max = front->dt;
  const double r = dt_min / dt_max;
  if (front->dt_frac != NULL && r > *front->dt_frac) *front->dt_frac = (r + 1.0) / 2.0;
}

bool has_elastic_cross(CROSS* cross) {
  for (CROSS* cr = cross; cr != NULL; cr = cr->next)
    if (wave_type(cr->c1->hs) == ELASTIC_BOUNDARY && wave_type(cr->c2->hs) == ELASTIC_BOUNDARY) return true;
  return false;
}

bool has_vector_cross(CROSS* cross) {
  for (CROSS* cr = cross; cr != NULL; cr = cr->next)
    if (is_scalar_vector_cross(cr) || is_vector_vector_cross(cr)) return true;
  return false;
}

// Replaces the front's interface by a copy of itself.
void renew_interface(Front* front) {
  // Pointers into the old interface are lost here, so redistribute2d calls it before it collects
  // crosses. If the copy fails, the front keeps the old interface.
  print_storage("before copy/delete intfc", "REDIST_storage");
  start_clock("copy/delete intfc");
  INTERFACE* old = front->interf;
  set_size_of_intfc_state(size_of_state(old));
  set_copy_intfc_states(YES);
  INTERFACE* copy = copy_interface(old);
  if (copy != NULL) {
    delete_interface(old);
    front->interf = copy;
    set_current_interface(copy);
  }
  set_copy_intfc_states(YES);
  stop_clock("copy/delete intfc");
  print_storage("after copy/delete intfc", "REDIST_storage");
}

}  // namespace

static int leave_redistribute2d(int status) {
  debug_print("redistribute", "Left %s()\n", "redistribute2d");
  return status;
}

// Each pass of the loop redistributes at most once, looks for crosses, and then either leaves with
// a clean interface or tries to untangle and goes round again. Success is reported only from the
// branch that found no tangle, so an untangled interface is always checked once more.
int redistribute2d(Front* front, int do_redist, int restart_init) {
  debug_print("redistribute", "Entered %s()\n", "redistribute2d");
  // Only the first call sets the bounds; later calls must find those of the step before, or the
  // search for a time step would start afresh each time.
  if (!dt_bounds_set) {
    dt_max = kInfinity;
    dt_min = 0.0;
    dt_bounds_set = true;
  }
  if (front->interf->curves == NULL) return leave_redistribute2d(GOOD_REDISTRIBUTION);
  REDISTRIBUTION_PARAMS* r = &front->Redist;
  if (debugging("redistribute")) {
    if (r->frequency[GENERAL_WAVE] > 0)
      printf("Count redistribute(%d) %% general curve frequency redistribute(%d) = %d\n", r->count,
             r->frequency[GENERAL_WAVE], r->count % r->frequency[GENERAL_WAVE]);
    if (r->frequency[VECTOR_WAVE] > 0)
      printf("Count redistribute(%d) %% uni_array curve frequency redistribute(%d) = %d\n", r->count,
             r->frequency[VECTOR_WAVE], r->count % r->frequency[VECTOR_WAVE]);
  }
  debug_front("redistribute", "at start of redistribute2d()", front);
  if (debugging("redistribute")) {
    printf("Interface before redistribute2d\n");
    print_interface(front->interf);
  }

  RedistSaves saves(front);
  // Saved before the sinks are attached, so that a failure undoes the attachments too.
  saves.save[0] = make_save_intfc(front->interf);
  print_storage("before redistribute", "REDIST_storage");
  start_clock("redistribute");

  if (pp_min_status(attach_sink_nodes(front)) != YES) {
    screen("WARNING - in redistribute2d(), attach_sink_nodes() failed\n");
    return leave_redistribute2d(saves.fail());
  }
  debug_front("redistribute", "after attach_sink_nodes", front);
  // Cleared so that the first pass may redistribute. Once a pass sets it to 1, later passes skip
  // that part.
  r->redistributed_in_step = 0;
  int force = NO;
  // Two separate flags: one asks the next pass to remove small loops, the other records that this
  // was done. After a removal that did not help, the second flag sends the next failure to the
  // final exit.
  bool small_loops_requested = false;
  int attempts = 0;
  int untangle_mode = 1;
  bool scatter_needed = false;
  bool small_loops_deleted = false;

  for (;;) {
    if (do_redist) {
      int status = YES;
      if (front->interf->curves != NULL && r->redistributed_in_step == 0 && r->curve_redist_func != NULL)
        status = r->curve_redist_func(front, &force);
      status = closed_curve_node_redistribute(front->interf, status);
      if (pp_min_status(status) != YES) {
        screen("WARNING in redistribute2d(), redistribution failed\n");
        return leave_redistribute2d(saves.fail());
      }
    }
    // Processes whose own curves did not change still follow the others, since the interface is
    // exchanged between all of them afterwards.
    const bool redistributed = pp_max_status(r->redistributed_in_step != 0 ? YES : NO) == YES;
    if (redistributed) {
      if (r->delete_small_loops != NULL) r->delete_small_loops(front);
      if (!restart_init) renew_interface(front);
      scatter_needed = true;
    }

    debug_front("redistribute", "before intersections check", front);
    debug_print("redistribute", "Checking for intersections\n");
    CROSS* cross = NULL;
    if (!check_for_intersections(front->interf, &cross)) {
      if (debugging("pionfail")) print_interface(front->interf);
      return leave_redistribute2d(saves.fail());
    }
    debug_print("redistribute", "Intersections check completed\n");

    bool tangled = interface_is_tangled(cross);
    if (tangled) {
      const int attempt = attempts + 1;
      debug_print("redistribute", "Entering untangle block, attempt number %d.\n", attempt);
      const int n = print_number_of_tangles(
          (r->redistributed_in_step == 1) ? "redistributed hyp " : "unredistributed hyp ", front->interf,
          cross);
      // Ten untangling attempts are allowed; the eleventh tangled pass gives up and reports
      // attempt number 11.
      if (attempts >= 10) {
        screen("WARNING in redistribute2d(), too many attempts (%d)  to untangle without success.\n",
               attempt);
        if (debugging("redistribute")) print_intersections(cross, front->interf);
        return leave_redistribute2d(saves.fail());
      }
      attempts = attempt;
      // For tangles with vector waves, the interface from before the redistribution is tested as
      // well, to learn whether the redistribution itself made the tangle.
      if (redistributed && saves.save[0] != NULL && pp_max_status(has_vector_cross(cross)) == YES) {
        debug_print("redistribute", "Second intersections check\n");
        CROSS* cross0 = NULL;
        if (!check_for_intersections(saves.save[0], &cross0)) {
          screen("Second intersections check detects bad status.\n");
          if (debugging("pionfail")) {
            printf("Unredistributed Interface:\n");
            print_interface(saves.save[0]);
            printf("Redistributed Interface:\n");
            print_interface(front->interf);
          }
          return leave_redistribute2d(saves.fail());
        }
        debug_print("redistribute", "Second intersections check completed\n");
        if (!interface_is_tangled(cross0)) {
          // The saved interface has no tangle, so it replaces the redistributed one. It now
          // belongs to the front, which calls for a new save, and the old crosses point into a
          // deleted interface and must be dropped.
          saves.restore(0);
          saves.save[0] = make_save_intfc(front->interf);
          cross = NULL;
          tangled = interface_is_tangled(cross);
        } else {
          const int m = print_number_of_tangles("unredistributed hyp ", saves.save[0], cross0);
          int frozen = NO;
          // Both interfaces are tangled but in different numbers, so redistribution changed the
          // tangle; the vector curves in it are frozen before a new start.
          if (m != n) {
            screen("WARNING in redistribute2d(), redistribute causes vector tangle.\n");
            frozen = freeze_vector_curves(cross);
          }
          if (pp_max_status(frozen) == YES) {
            // Called for its restoring effect, its status being ignored. The new call then begins
            // with the original interface, on which the frozen curves are left alone.
            saves.fail();
            return leave_redistribute2d(redistribute2d(front, do_redist, restart_init));
          }
        }
      }
    }

    if (!tangled) {
      // A forced tangle was wanted but this step produced none, so it was too small: it becomes
      // the lower bound and the next one aims at the middle. With dt = 0.8 and dt_max = 1.0 the
      // fraction is 1.8 / 1.6 = 1.125, which leads to 0.9.
      if (_force_tangle == 1 && front->dt > 0.0) {
        dt_min = front->dt;
        if (front->dt_frac != NULL)
          *front->dt_frac = std::fmax(*front->dt_frac, (dt_max + front->dt) / (2.0 * front->dt));
        return leave_redistribute2d(saves.restore_and_leave(MODIFY_TIME_STEP_REDISTRIBUTE));
      }
      if (!exterior_curves_corrected(front)) return leave_redistribute2d(saves.fail());
      debug_front("redistribute", "after correction for exterior curves", front);
      // The exchange is skipped when no process changed anything. One changed process is enough to
      // make all take part.
      if (pp_max_status((scatter_needed || front->interf->modified) ? YES : NO) == YES) {
        debug_print("redistribute", "Calling scatter front\n");
        if (!scatter_front(front))
          return leave_redistribute2d(saves.scatter_failed(
              "WARNING in redistributed2d, scatter_front() failed, \t\tMODIFY_TIME_STEP_TO_UNTANGLE\n"));
      }
      debug_front("redistribute", "after redistribute:", front);
      // Deletes both saves; the front keeps its new interface.
      saves.leave();
      return leave_redistribute2d(GOOD_REDISTRIBUTION);
    }

    // Untangle.
    auto unable = [&](const char* warning) {
      screen("WARNING in redistribute2d(), %s\n", warning);
      // The status tells the caller whether the failure came after a redistribution in this step
      // or without one.
      const int s = (do_redist && r->redistributed_in_step) ? UNABLE_TO_UNTANGLE : BAD_REDISTRIBUTION;
      return leave_redistribute2d(saves.restore_and_leave(s));
    };
    auto modify_step = [&](bool forced) {
      // The bounds must be updated before leaving, from the time step that has just been tried.
      if (forced) force_tangle_now(front);
      return leave_redistribute2d(saves.restore_and_leave(MODIFY_TIME_STEP_REDISTRIBUTE));
    };
    // True only while the curves have not been redistributed in this step; a forced redistribution
    // is then still open as a way to get rid of the tangle.
    const bool may_redistribute = do_redist && r->curve_redist_func != NULL && r->redistributed_in_step == 0;

    // On a restart there is no earlier time step to repeat, so a tangle is final.
    if (restart_init) {
      screen("WARNING in redistribute2d(), Restart interface tangled, cannot continue\n");
      return leave_redistribute2d(saves.fail());
    }
    // The tangle that was asked for is here and is dealt with below, so the request ends.
    _force_tangle = 0;
    if (front->elastic_untangle != NULL && pp_max_status(has_elastic_cross(cross)) == YES) {
      if (synchronize_untangle_status(front->elastic_untangle(front, &cross)) != CURVES_UNTANGLED) {
        screen("WARNING in redistribute2d(), grid based untangle failed\n");
        return leave_redistribute2d(saves.restore_and_leave(BAD_REDISTRIBUTION));
      }
    }
    const int density = tangle_density(cross, front);
    if (density > 2) screen("Too many (%d > %d) tangled points in a small area\n", density, 2);
    if (density > 2 && debugging("redistribute")) print_intersections(cross, front->interf);
    // All processes enter if one has a dense tangle, even those whose own crosses are few.
    if (pp_max_status(density > 2 ? YES : NO) == YES) {
      // Starting with an error makes a dense tangle fail when no grid-based untangler is set.
      int s = ERROR_IN_UNTANGLE;
      if (front->grid_based_untangle != NULL) s = front->grid_based_untangle(front, &cross);
      if (synchronize_untangle_status(s) != CURVES_UNTANGLED) {
        screen("WARNING in redistribute2d(), grid based untangle failed\n");
        return leave_redistribute2d(saves.fail());
      }
    }
    debug_print("redistribute", "Checking to delete small loops before untangle\n");
    if (pp_max_status(small_loops_requested ? YES : NO) == YES) {
      eliminate_small_loops(front->interf, &cross, front->rect_grid->h[0], front->rect_grid->h[1]);
      small_loops_deleted = true;
    }
    // The second save is taken after the elastic, grid-based and small-loop steps, so a retry
    // keeps their results and loses only what the boundary and interior untanglers did.
    saves.drop(1);
    saves.save[1] = make_save_intfc(front->interf);

    // A retry: the next pass starts from save1.
    auto retry = [&]() { saves.restore(1); };

    if (front->fr_bdry_untangle != NULL) {
      debug_print("redistribute", "Calling boundary untangle\n");
      int s =
          (cross != NULL) ? front->fr_bdry_untangle(front, &cross, NULL, 0, untangle_mode) : CURVES_UNTANGLED;
      s = synchronize_untangle_status(s);
      if (s == CURVES_UNTANGLED) {
        debug_front("redistribute", "after boundary untangle:", front);
      } else if (s == MODIFY_TIME_STEP_TO_UNTANGLE_BUT_FORCE_TANGLE) {
        screen(
            "WARNING in redistributed2d, bdry_untangle returns \n\t\t"
            "MODIFY_TIME_STEP_TO_UNTANGLE_BUT_FORCE_TANGLE\n");
        return modify_step(true);
      } else if (s == MODIFY_TIME_STEP_TO_UNTANGLE) {
        screen("WARNING in redistributed2d, bdry_untangle returns \n\t\tMODIFY_TIME_STEP_TO_UNTANGLE\n");
        // The step is repeated without a forced tangle, so the time-step bounds stay as they are.
        return modify_step(false);
      } else if (may_redistribute) {
        screen(
            "WARNING in redistribute2d(), unable to untangle front and boundary on first attempt\n"
            "Redistributing and trying again\n");
        // First remedy: the next pass redistributes regardless of the counter. The pass after that
        // cannot come here again if the curves were redistributed, because may_redistribute is
        // then false.
        force = YES;
        retry();
        continue;
      } else if (!small_loops_deleted) {
        screen(
            "WARNING in redistribute2d(), unable to untangle front and boundary\n"
            "Deleting small loops and trying again\n");
        retry();
        // Second remedy: the next pass removes small loops and sets small_loops_deleted, so a
        // further failure ends in unable().
        small_loops_requested = true;
        small_loops_deleted = false;
        continue;
      } else {
        return unable("unable to untangle front and bdry");
      }
    }
    if (debugging("intersect")) {
      printf("After fr_bdry_untangle.\n");
      if (cross != NULL) {
        printf("Printing interior intersections only:\n");
        print_intersections(cross, front->interf);
      } else {
        printf("No interior intersections\n");
      }
    }
    if (debugging("bond_cross")) print_crossing_elements(cross, front->interf);

    // The boundary untangler may have removed every cross; the interior one runs only if some
    // process still has one.
    if (interface_is_tangled(cross)) {
      debug_print("redistribute", "Calling untangle front\n");
      int s = CURVES_UNTANGLED;
      if (cross != NULL)
        s = (front->untangle_front != NULL) ? front->untangle_front(front, &cross, untangle_mode)
                                            : ERROR_IN_UNTANGLE;
      s = synchronize_untangle_status(s);
      if (s == ERROR_IN_UNTANGLE) {
        if (may_redistribute) {
          screen("WARNING in redistribute2d(), unable to untangle interior crosses on first attempt\n");
          screen("Redistributing and trying again\n");
          force = YES;
          // The mode is handed to both untanglers: 1 at first, 2 after a forced redistribution and
          // 3 after small loops are to be deleted.
          untangle_mode = 2;
          retry();
          continue;
        }
        // Same ladder as for the boundary: redistribute, then delete small loops, then give up.
        if (!small_loops_deleted) {
          screen("WARNING in redistribute2d(), unable to untangle interior crosses\n");
          screen("Deleting small loops and ");
          screen("trying again\n");
          untangle_mode = 3;
          retry();
          small_loops_requested = true;
          small_loops_deleted = false;
          continue;
        }
        return unable("unable to unravel the interface");
      }
      if (s == MODIFY_TIME_STEP_TO_UNTANGLE_BUT_FORCE_TANGLE) {
        screen("WARNING in redistributed2d, untangle returns MODIFY_TIME_STEP_TO_UNTANGLE_");
        screen("BUT_FORCE_TANGLE\n");
        return modify_step(true);
      }
      if (s == MODIFY_TIME_STEP_TO_UNTANGLE) {
        screen("WARNING in redistributed2d, untangle returns MODIFY_TIME_STEP_TO_UNTANGLE\n");
        return modify_step(false);
      }
    }
    if (!interface_is_tangled(cross)) saves.drop(1);

    // Both untanglers have finished, so the search for a time step is over and its bounds are
    // opened again.
    dt_min = 0.0;
    dt_max = kInfinity;
    debug_print("redistribute", "Deleting very short bonds\n");
    // Untangling cuts curves at crossing points and can leave tiny or doubled-back bonds, which
    // are cleared away before the interface is exchanged.
    intfc_delete_very_short_bonds(front);
    if (pp_min_status(intfc_delete_fold_back_bonds(front)) != YES) {
      screen("WARNING in redistribute2d(), unable to delete fold back bonds\n");
      return leave_redistribute2d(saves.fail());
    }
    if (!exterior_curves_corrected(front)) return leave_redistribute2d(saves.fail());
    debug_print("redistribute", "Calling scatter front\n");
    if (!scatter_front(front))
      return leave_redistribute2d(saves.scatter_failed(
          "WARNING in redistributed2d, scatter_front() failed, MODIFY_TIME_STEP_TO_UNTANGLE\n"));
    debug_front("redistribute", "after interior untangle:", front);
    scatter_needed = false;
    // From here the loop returns to its top and checks the result for crosses again.
    saves.drop(1);
  }
}

// ---------------------------------------------------------------------------------------------
// Curve-redistribution modes

int expand_redist_cur(Front* front, CURVE* c) {
  // Works bond by bond: a too short bond is merged with a neighbour, a too long one is cut into
  // equal parts. Passive boundaries are left as they are and count as done.
  if (wave_type(c->hs) == PASSIVE_BOUNDARY) return YES;
  RECT_GRID* gr = front->rect_grid;
  const double configured = Front_spacing(front, is_vector_wave(c) ? VECTOR_WAVE : GENERAL_WAVE);
  double sp = configured;
  const double min_sep = MIN_SC_SEP(front->interf);
  // A bond longer than sp is cut into parts of at least half of sp, so keeping sp at twice the
  // minimum separation keeps the parts from falling below that separation.
  if (sp < 2.0 * min_sep) {
    screen(
        "WARNING in expand_redist_cur(), desired spacing (%g) too small, using 2.0*MIN_SC_SEP(fr->interf)\n",
        sp);
    sp = 2.0 * min_sep;
  }
  if (!spacing_usable("expand_redist_cur", sp)) return NO;
  // Taken from the configured spacing, not from the raised one.
  const double short_limit = 0.2 * configured;
  const bool trace = debugging("expand_redist_cur");
  if (trace) {
    printf("Before adding points in expand_redist_cur()\n");
    print_curve(c);
  }
  for (BOND* b = c->first; b != NULL;) {
    const double L = scaled_bond_length(b, gr->h, gr->dim);
    if (trace) {
      print_bond(b);
      printf("distance %g, space %g\n", L, sp);
    }
    if (L < short_limit) {
      // With fewer than four points nothing more is removed and the rest of the curve stays as it
      // is, which keeps a closed curve from collapsing.
      if (c->num_points < 4) return YES;
      // The end point of b goes; on the last bond the point before the end node.
      BOND* gone = b->next;
      // The last bond has no following bond whose start could go, so its own start is removed and
      // the walk steps back to the bond that absorbs it. In both cases the merged bond is measured
      // again.
      if (gone == NULL) {
        gone = b;
        b = b->prev;
      }
      debug_print("expand_redist_cur", "deleting point (x,y) = (%g,%g)\n", Coords(gone->start)[0],
                  Coords(gone->start)[1]);
      delete_start_of_bond(gone, c);
      continue;
    }
    if (L > sp) {
      // A bond of length 3.5 with sp = 1 gives n = 3 and four parts of 0.875. Each insertion cuts
      // the first part from the remaining piece, at 1/4, then 1/3, then 1/2 of it, and b moves on
      // to the remainder.
      const int n = (int)std::floor(L / sp);
      for (int k = n; k > 0; --k) {
        double x[MAXD];
        for (int i = 0; i < gr->dim; ++i)
          x[i] = Coords(b->start)[i] + (Coords(b->end)[i] - Coords(b->start)[i]) / (k + 1);
        if (!insert_point_in_bond(Point(x), b, c)) {
          screen("ERROR in expand_redist_cur(), insert_point_in_bond failed\n");
          clean_up(ERROR);
        }
        b = b->next;
      }
    }
    if (b == c->last) break;
    b = b->next;
    if (b == NULL) {
      screen("WARNING in expand_redist_cur(), loop over bonds incomplete\n");
      return NO;
    }
  }
  if (trace) {
    printf("After adding points in expand_redist_cur()\n");
    print_curve(c);
  }
  return YES;
}

// Both redistribution modes skip these curves, so the points of movable bodies and elastic curves
// stay where they are.
static bool never_redistributed_type(CURVE* c) {
  const int w = wave_type(c->hs);
  return w == MOVABLE_BODY_BOUNDARY || w == ELASTIC_BOUNDARY;
}

// Runs expand_redist_cur on each curve that allows it, with interpolation switched on so that
// inserted points get states. The old setting is put back on both ways out.
int expansion_redistribute(Front* front, int* force) {
  INTERFACE* intfc = front->interf;
  const int saved = interpolate_intfc_states(intfc);
  interpolate_intfc_states(intfc) = YES;
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    if (do_not_redistribute((*c)->hs) || never_redistribute((*c)->hs) || never_redistributed_type(*c))
      continue;
    if (!expand_redist_cur(front, *c)) {
      front->Redist.redistributed_in_step = 0;
      interpolate_intfc_states(intfc) = saved;
      return NO;
    }
  }
  // Set even if no bond needed a change, so this step counts as redistributed and is not treated
  // again.
  front->Redist.redistributed_in_step = 1;
  *force = NO;
  interpolate_intfc_states(intfc) = saved;
  return YES;
}

static void print_bond_length_check(INTERFACE* intfc) {
  printf("Checking bond lengths after redistribution\n");
  for (CURVE** c = intfc->curves; c && *c; ++c)
    for (BOND* b = (*c)->first; b != NULL; b = b->next) {
      print_bond(b);
      // A difference other than rounding shows that the stored bond length no longer fits the end
      // points.
      const double computed = separation(b->start, b->end, intfc->dim);
      printf("Computed length = %g, Computed length - bond_length = %g\n\n", computed, computed - b->length);
    }
}

int full_redistribute(Front* front, int* force) {
  INTERFACE* intfc = front->interf;
  REDISTRIBUTION_PARAMS* r = &front->Redist;
  // The request is copied and then cleared for the caller; the tests below go by the copy.
  const int f = *force;
  if (debugging("redistribute")) {
    printf("Unredistributed interface\n");
    printf("*force_redist = %s\n", y_or_n(f));
    print_interface(intfc);
  }
  *force = NO;
  // Decided before the curves are done, because the counter advances further down and both it and
  // the step flag would change the answer. The sign test is needed since redist_needed makes none.
  const bool nodes_due = f || (r->count >= 0 && redist_needed(front, GENERAL_NODE));
  if (r->use_rect_bdry_redistribution == YES && r->rect_bdry_redistribute != NULL)
    r->rect_bdry_redistribute(intfc, front->rect_grid, front->step);
  int status = YES;
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    HYPER_SURF* hs = (*c)->hs;
    if (never_redistributed_type(*c)) continue;
    // Each hypersurface brings its own due test; without one it is passed over.
    int (*due)(HYPER_SURF*, Front*, int) = hypersurface_redistribute(hs);
    if (due == NULL || !due(hs, front, f)) continue;
    const bool forward = redistribution_direction(hs) == FORWARD_REDISTRIBUTION;
    int (*redist)(Front*, CURVE*, int) = forward ? r->forward_cur_redist : r->backward_cur_redist;
    if (redist != NULL) status = redist(front, *c, status);
    if (status == YES) {
      // A success is marked on the hypersurface and turns its direction round, so the next run
      // walks the curve from the other end.
      redistributed(hs) = YES;
      redistribution_direction(hs) = forward ? BACKWARD_REDISTRIBUTION : FORWARD_REDISTRIBUTION;
    }
  }
  // Advances once per call, whether or not any curve was due; otherwise a count that is not a
  // multiple of the frequency would stay there.
  count_redistribution_pass(front);
  // Nodes come after the curves and get the curves' status handed in.
  if (nodes_due && r->node_redistribute != NULL) status = r->node_redistribute(front, status);
  for (CURVE** c = intfc->curves; c && *c; ++c)
    if (redistributed((*c)->hs)) r->redistributed_in_step = 1;
  if (debugging("redistribute")) {
    if (r->redistributed_in_step == 1) {
      printf("Redistributed interface\n");
      print_interface(intfc);
    } else {
      printf("Interface left unredistributed\n");
    }
  }
  if (debugging("ck_b_len")) print_bond_length_check(intfc);
  return status;
}

// ---------------------------------------------------------------------------------------------
// Curvature-dependent full redistribution of one curve

namespace {

// The walk of full_inc_redist_cur: `b` the current bond, `pending` a bond whose start point is a
// candidate for deletion.
struct IncWalk {
  // Deletion is put off because whether a point may go depends on what follows it. A pending bond
  // stands for its start point; it must be cleared as soon as its bond is merged away.
  CURVE* c;
  BOND* b;
  BOND* pending = NULL;

  // Deletes the start point of `x`; a current bond that goes is replaced by the bond it merged into.
  void delete_start(BOND* x) {
    // The start of the first bond is a node and cannot be removed, so the request is ignored.
    if (x == NULL || x->prev == NULL) return;
    // Read before the deletion, since x no longer exists afterwards.
    BOND* prev = x->prev;
    delete_start_of_bond(x, c);
    if (b == x) b = prev;
    if (pending == x) pending = NULL;
  }
  void delete_pending() {
    delete_start(pending);
    pending = NULL;
  }
  void insert(const double* x) {
    // Cuts the current bond at x: b keeps the first part and b->next is the second, so callers
    // step on with b->next.
    if (!insert_point_in_bond(Point(const_cast<double*>(x)), b, c)) {
      screen("ERROR in full_inc_redist_cur(), insert_point_in_bond failed\n");
      clean_up(ERROR);
    }
  }
};

double abs_curvature(POINT* p, BOND* b, CURVE* c, Front* front) {
  // The sign is dropped, so curves bent either way get the same spacing, and a negative kend is
  // free to mean that nothing was measured.
  return std::fabs(mean_curvature_at_point(p, Hyper_surf_element_of_bond(b), c->hs, front));
}

}  // namespace

static int full_inc_leave(int status) {
  debug_print("full_inc_redist_cur", "Left %s()\n", "full_inc_redist_cur");
  return status;
}

// Walks from the start of the curve and lays new points at a distance ds that shrinks where the
// curve bends, while old points become candidates for removal. pos is where measuring began, and s
// is the distance from pos to the next new point; s carries over from bond to bond, so the spacing
// does not restart at each old point.
int full_inc_redist_cur(Front* front, CURVE* c, int status) {
  debug_print("full_inc_redist_cur", "Entered %s()\n", "full_inc_redist_cur");
  if (wave_type(c->hs) == PASSIVE_BOUNDARY) return full_inc_leave(status);
  RECT_GRID* gr = front->rect_grid;
  const double* h = gr->h;
  const int which = is_vector_wave(c) ? VECTOR_WAVE : GENERAL_WAVE;
  const double sp = Front_spacing(front, which);
  const double cb = Cosine_big_angle(front, which);
  if (!spacing_usable("full_inc_redist_cur", sp)) return full_inc_leave(NO);
  // Curves with few points that are not much longer than their bonds at full spacing stay as they
  // are: with 4 points and sp = 1 the limit is 4.5.
  if (wave_type(c->hs) != NEUMANN_BOUNDARY && !is_bdry(c) && c->num_points <= 5 &&
      curve_scaled_length(c, gr) < (c->num_points - 1) * sp * 1.5)
    return full_inc_leave(status);

  // A copy of the coordinates, because points are inserted and removed while it is in use.
  double pos[2] = {Coords(c->first->start)[0], Coords(c->first->start)[1]};
  kend = -1.0;
  // The first new point lies half a spacing from the start.
  double s = sp / 2.0;
  double cosa = 1.0, sina = 0.0;
  IncWalk w{c, c->first};
  while (w.b != NULL) {
    BOND* b = w.b;
    // Measured from pos and not from the bond's start: after a skipped point the two differ.
    const double d = _scaled_separation(pos, Coords(b->end), h, 2);
    // The curvature at the end of the last bond is that at the start of this one, so it is
    // computed once and passed on.
    const double kstart = (kend >= 0.0) ? kend : abs_curvature(b->start, b, c, front);
    kend = abs_curvature(b->end, b, c, front);
    // On a straight part ds equals sp. With h = (0.3, 0.4) the diagonal is 0.5; at a mean
    // curvature of 2 and sp = 1, ds is 1 / (0.5 * 2 + 1) = 0.5. It never exceeds sp.
    const double ds = sp / (std::hypot(h[0], h[1]) * (kstart + kend) / 2.0 + 1.0);

    if (b != c->last) {
      // The end of this bond is too close to pos: it becomes the pending candidate and the walk
      // goes on, with pos and s unchanged so that the distance keeps adding up.
      if (d < 0.1 * ds) {
        w.delete_pending();
        w.b = w.b->next;
        w.pending = w.b;
        continue;
      }
      BOND* next = b->next;
      // The following bond is too short to stand alone. The point between the two is removed and
      // the same stretch, now longer, is measured again.
      if (scaled_bond_length(next, h, 2) < 0.1 * ds) {
        // Asked before delete_pending clears the mark, so that the same start point is not deleted
        // twice.
        const bool next_pending = (next == w.pending);
        w.delete_pending();
        if (!next_pending) w.delete_start(next);
        w.pending = NULL;
        continue;
      }
      // The angle at the end of the bond is taken from the old bonds, before new points are put
      // in.
      big_angle(b, c, next, c, &cosa, &sina, gr);
    }

    // New points every ds from pos along the bond.
    for (; s <= d; s += ds) {
      double x[2];
      // pos stays fixed during the loop and s counts from it: with d = 2.3, s = 0.5 and ds = 1,
      // points go in at 0.5 and 1.5, and s ends at 2.5. As s is above zero, d is too whenever this
      // line runs.
      for (int i = 0; i < 2; ++i) x[i] = pos[i] + s * (Coords(w.b->end)[i] - pos[i]) / d;
      w.insert(x);
      w.b = w.b->next;
    }
    b = w.b;
    pos[0] = Coords(b->end)[0];
    pos[1] = Coords(b->end)[1];
    // The length of what remains between the last inserted point and the bond's end.
    const double L = scaled_bond_length(b, h, 2);

    if (b == c->last) {
      // A tiny rest at the curve's end is merged into the bond before it. The pending bond is
      // picked out first, because deleting the start of b could otherwise remove the same point
      // twice.
      if (L <= 0.1 * ds) {
        BOND* pending = (w.pending != b) ? w.pending : NULL;
        w.pending = NULL;
        w.delete_start(b);
        w.delete_start(pending);
      } else {
        w.delete_pending();
      }
      BOND* last = c->last;
      // The last bond is halved when it is at least half of ds long: with ds = 1 a bond of 0.6
      // becomes two of 0.3.
      if (scaled_bond_length(last, h, 2) >= ds / 2.0) {
        double x[2];
        for (int i = 0; i < 2; ++i) x[i] = 0.5 * (Coords(last->start)[i] + Coords(last->end)[i]);
        w.b = last;
        w.insert(x);
      }
      return full_inc_leave(status);
    }

    const double rest = s - d;
    // The end point is given up as a candidate when the next new point lies just behind it, when
    // the rest of the bond is tiny, or when the curve hardly turns there. In the example above,
    // rest = 0.2 is carried on as s, so the next point lies 0.2 into the following bond.
    if (rest <= 0.1 * ds || L <= 0.1 * ds || cosa >= cb) {
      w.delete_pending();
      s = rest;
      w.b = w.b->next;
      w.pending = w.b;
      continue;
    }
    // A corner: a sharp one is cut by two points beside it.
    s = L;
    // A cosine of 1 means straight on, so -0.3 and below is a turn of more than about 107 degrees.
    // The new points lie at 90% of this bond and 10% of the next, and the corner between them is
    // removed.
    if (cosa <= -0.3) {
      BOND* next = b->next;
      // Both positions are computed before anything is inserted, as each insertion changes the
      // bonds they are measured on.
      double x1[2], x2[2];
      for (int i = 0; i < 2; ++i) {
        x1[i] = Coords(b->start)[i] + 0.9 * (Coords(b->end)[i] - Coords(b->start)[i]);
        x2[i] = Coords(next->start)[i] + 0.1 * (Coords(next->end)[i] - Coords(next->start)[i]);
      }
      w.insert(x1);
      w.b = next;
      w.insert(x2);
      // Removing the start of next merges it into this bond, which then runs from x1 to x2; the
      // walk goes on with the bond after it.
      w.b = b->next;  // from the first point to the corner
      w.delete_start(next);
      b = w.b;
    }
    w.b = b->next;
  }
  // Reached only if the chain of bonds ends before c->last, since the last bond returns from
  // inside the loop.
  screen("WARNING in full_inc_redist_cur(), NULL BOND\n");
  return full_inc_leave(NO);
}

// A single-curve redistributor run from the curve's end towards its start.
static int backward(int (*redist)(Front*, CURVE*, int), Front* front, CURVE* c, int status) {
  // Turning the curve round twice restores its orientation, also when the redistributor fails, so
  // callers see no difference except where the points lie.
  invert_curve(c);
  status = redist(front, c, status);
  invert_curve(c);
  return status;
}

int full_dec_redist_cur(Front* front, CURVE* c, int status) {
  return backward(full_inc_redist_cur, front, c, status);
}

// ---------------------------------------------------------------------------------------------
// Equal-bond redistribution of one curve

static int equi_leave(int status) {
  debug_print("equi_curve_redistribute", "Left %s()\n", "equi_curve_redistribute");
  return status;
}

// Equal bonds over a whole curve: very short bonds go first; a single bond shorter than the spacing
// stays; otherwise every segment between bonds that cross the grid's rectangle (or the curve's end)
// gets bonds as near the spacing as its length allows.
void equi_redist_whole_curve(CURVE* c, double len, double sp, RECT_GRID* gr, bool trace) {
  curve_delete_very_short_bonds(c);
  if (trace) {
    printf("After delete_very_short_bonds:\ncurve - ");
    print_curve(c);
  }
  // The curve is one bond already shorter than the spacing, so there is nothing to divide.
  if (c->first == c->last && sp > len) {
    if (trace) printf("single_bond, short curve\n");
    return;
  }
  for (BOND* b = c->first; b != NULL;) {
    BOND* first = b;
    BOND* last = b;
    double seg_len = 0.0;
    // A bond that crosses the grid's rectangle closes its segment and belongs to it, so the points
    // beyond the rectangle are spread separately from those inside.
    for (; b != NULL; b = b->next) {
      seg_len += scaled_bond_length(b, gr->h, gr->dim);
      last = b;
      if (cross_rect_grid_bdry(b, gr)) break;
    }
    // The next segment's first bond is fixed before the call, because the bonds from first to last
    // may be replaced by it.
    b = last->next;
    // With -1 in place of a bond count, the number of bonds follows from seg_len and sp.
    equi_redist_curve_seg(c, first, last, -1, seg_len, sp, gr);
  }
  if (trace) {
    printf("After equi_redist_curve_seg:\ncurve - ");
    print_curve(c);
  }
}

// Sorts out the curves to be left alone, sends short ones through two special branches and hands
// the rest to equi_redist_whole_curve.
int equi_curve_redistribute(Front* front, CURVE* c, int status) {
  debug_print("equi_curve_redistribute", "Entered %s()\n", "equi_curve_redistribute");
  RECT_GRID* gr = front->rect_grid;
  const int dim = gr->dim;
  const int w = wave_type(c->hs);
  if (dim == 2) {
    // A passive boundary with interior points stays as it is; one made of a single bond goes on.
    if (w == PASSIVE_BOUNDARY && c->num_points > 2) return equi_leave(status);
    // Subdomain boundaries are not touched and report YES whatever status came in.
    if (is_subdomain_boundary(c->hs)) return equi_leave(YES);
  }
  const double sp = Front_spacing(front, (dim == 2 && is_vector_wave(c)) ? VECTOR_WAVE : GENERAL_WAVE);
  if (!spacing_usable("equi_curve_redistribute", sp)) return equi_leave(NO);
  if (dim == 2 && (w == 9 || w == 10))
    debug_print("high_order_redist", "Entering equi_curve_redistribute() for redistribution\n");
  if (debugging("equi_curve_redistribute")) {
    printf("curve - ");
    print_curve(c);
  }
  const double len = curve_scaled_length(c, gr);
  const int nbds = c->num_points - 1;
  debug_print("equi_curve_redistribute", "nbds %d\n", nbds);
  if (dim == 2) {
    // Short curves of wave type 9 and above get the bond-by-bond treatment, which removes and cuts
    // single bonds and does not spread the whole curve evenly.
    if (w >= 9 && is_short_curve(c, POSITIVE_ORIENTATION, gr, 1.5)) {
      expand_redist_cur(front, c);
      return equi_leave(status);
    }
    // A small interior curve keeps its number of bonds and only has their lengths evened out, by
    // passing nbds. With 5 points and sp = 1 there are 4 bonds, and this applies below a length of
    // 6.
    if (!is_bdry(c) && w != NEUMANN_BOUNDARY && c->num_points <= 5 && len < 1.5 * sp * nbds) {
      debug_print("equi_curve_redistribute", "c_len %g < tol %g\n", len, 1.5 * sp * nbds);
      // A single bond has no interior point to move.
      if (c->num_points < 3) return equi_leave(status);
      debug_print("equi_curve_redistribute", "nbds > 1\n");
      equi_redist_curve_seg(c, c->first, c->last, nbds, len, sp, gr);
      if (debugging("equi_curve_redistribute")) {
        printf("After equi_redist_curve_seg:\ncurve - ");
        print_curve(c);
      }
      return equi_leave(status);
    }
  }
  equi_redist_whole_curve(c, len, sp, gr, debugging("equi_curve_redistribute"));
  return equi_leave(status);
}

int backward_equi_curve_redistribute(Front* front, CURVE* c, int status) {
  return backward(equi_curve_redistribute, front, c, status);
}
