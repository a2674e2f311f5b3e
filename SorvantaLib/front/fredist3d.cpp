// Smoothing of three-dimensional surface points: the test whether a point sits badly in its ring of
// neighbours (too far from their mean, or on a fold), and the move towards the ring mean. The
// three-dimensional redistribution: smoothing of scalar surfaces, surface redistribution, and the
// untangling or local repair that follows; the repeat memory of an inconsistent reconstruction,
// grid enlargement, smoothing of curve points next to open sides and small geometric helpers.
#include <array>
#include <cmath>
#include <cstdio>

#include "front.h"
#include "ivec3.h"

// Whether coords lie less than one cell inside the virtual-domain bound of an open side; the first
// such side (x lower, x upper, y lower, ...) gives dir, its outward normal in nor[0..2] and in nor[3]
// the signed distance beyond the bound in cells.
int point_outside_open_bdry(int* dir, double* nor, const double* coords, INTERFACE* intfc) {
  RECT_GRID* gr = computational_grid(intfc);
  for (int k = 0; k < 4; ++k) nor[k] = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double h = gr->h[i];
    if (intfc->rect_bdry_type[i][0] == OPEN_BOUNDARY && coords[i] < gr->VL[i] + h) {
      *dir = i;
      nor[i] = -1.0;
      nor[3] = (gr->VL[i] - coords[i]) / h;
      return YES;
    }
    if (intfc->rect_bdry_type[i][1] == OPEN_BOUNDARY && coords[i] > gr->VU[i] - h) {
      *dir = i;
      nor[i] = 1.0;
      nor[3] = (coords[i] - gr->VU[i]) / h;
      return YES;
    }
  }
  return NO;
}

double smooth_min_tri_area = 0.0;

int compute_smooth_para(SMOOTH_POINT* rec, POINT* p, TRI* tri, SURFACE* s, const SMOOTH_LIMITS* lim) {
  if (Boundary_point(p)) return NO;
  TRI** ring = NULL;
  int n = set_tri_list_around_point(p, tri, &ring, s->interface);
  if (n <= 0) return NO;
  const double* P = Coords(p);
  // The height over side p-n of the apex x.
  auto height = [&](const double* x, const double* nv, double* h) {
    double e[3], d[3];
    sub3(nv, P, e);
    sub3(x, P, d);
    double f = dot3(d, e) / dot3(e, e);
    for (int k = 0; k < 3; ++k) h[k] = d[k] - f * e[k];
  };
  double sum[3] = {0.0, 0.0, 0.0}, perimeter = 0.0, max_cos = -1.0;
  for (int i = 0; i < n; ++i) {
    TRI* T = ring[i];
    int l = vertex_of_tri(T, p);
    const double* nv = Coords(Point_of_tri(T)[(l + 1) % 3]);
    const double* mv = Coords(Point_of_tri(T)[(l + 2) % 3]);
    for (int k = 0; k < 3; ++k) sum[k] += nv[k];
    perimeter += std::sqrt(dist2_3(nv, mv));
    double h1[3], h2[3], e[3];
    height(mv, nv, h1);
    sub3(nv, P, e);
    if (0.5 * std::sqrt(dot3(e, e)) * std::sqrt(dot3(h1, h1)) < smooth_min_tri_area) return NO;
    TRI* Tp = ring[(i + n - 1) % n];
    const double* tv = Coords(Point_of_tri(Tp)[(vertex_of_tri(Tp, p) + 1) % 3]);
    height(tv, nv, h2);
    double c = dot3(h1, h2) / (std::sqrt(dot3(h1, h1)) * std::sqrt(dot3(h2, h2)));
    if (c > max_cos) max_cos = c;
  }
  double avg[3], d[3];
  for (int k = 0; k < 3; ++k) avg[k] = sum[k] / n;
  sub3(avg, P, d);
  double ratio = std::sqrt(dot3(d, d)) / perimeter;
  if (!(ratio > lim->ratio_limit) && !(max_cos > lim->cos_limit)) return NO;
  rec->p = p;
  rec->tri = tri;
  for (int k = 0; k < 3; ++k) rec->average[k] = avg[k];
  rec->dist_ratio = (ratio > lim->ratio_limit) ? ratio : -1.0;
  rec->max_cos = (max_cos > lim->cos_limit) ? max_cos : -1.0;
  return YES;
}

void compute_point_smooth(SMOOTH_POINT* rec, const SMOOTH_LIMITS* lim, INTERFACE* intfc) {
  double w = lim->weight;
  double* P = Coords(rec->p);
  for (int k = 0; k < 3; ++k) P[k] = w * rec->average[k] + (1.0 - w) * P[k];
  TRI** ring = NULL;
  int n = set_tri_list_around_point(rec->p, rec->tri, &ring, intfc);
  for (int i = 0; i < n; ++i) set_normal_of_tri(ring[i]);
}

// ---------------------------------------------------------------------------------------------
// Three-dimensional redistribution

namespace {

int repeat_count = 0;

const SMOOTH_LIMITS kRedistSmoothLimits = {0.2, 0.7, 0.806225774829855};
// Repairs in boxes around what is still tangled before a step is given up: a rebuilt box can meet a
// sheet that passes close by and make a new crossing there.
const int kTangleRepairs = 3;

[[noreturn]] void fatal_redist3d(const char* message) {
  screen("%s", message);
  clean_up(ERROR);
}

bool redistributable(SURFACE* s) {
  return !do_not_redistribute(s->hs) && !never_redistribute(s->hs);
}

bool general_wave(int w) {
  return w >= GROWING_BODY_BOUNDARY && w < FIRST_VECTOR_PHYSICS_WAVE_TYPE;
}

SURFACE_REDIST_LIMITS surface_limits(Front* front, int kind) {
  const REDISTRIBUTION_PARAMS& r = front->Redist;
  return {r.max_tri_sqr_area[kind], r.min_tri_sqr_area[kind], r.max_scaled_side_sqr,
          r.aspect_tol[kind] * r.aspect_tol[kind]};
}

// One smoothing pass over the scalar surfaces: every badly placed point is found first, then all of
// them are moved towards their ring means.
void smooth_scalar_surfaces(Front* front) {
  INTERFACE* intfc = front->interf;
  std::array<SMOOTH_POINT, 499> recs;
  for (SURFACE** ps = intfc->surfaces; ps && *ps; ++ps) {
    SURFACE* s = *ps;
    if (wave_type(s->hs) != FIRST_SCALAR_PHYSICS_WAVE_TYPE || no_tris_on_surface(s)) continue;
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
      for (int k = 0; k < 3; ++k) Point_of_tri(t)[k]->sorted = -1;
    size_t n = 0;
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
      for (int k = 0; k < 3; ++k) {
        POINT* p = Point_of_tri(t)[k];
        if (Boundary_point(p) || p->sorted != -1) continue;
        p->sorted = 1;
        SMOOTH_POINT rec;
        if (!compute_smooth_para(&rec, p, t, s, &kRedistSmoothLimits)) continue;
        if (n == recs.size()) fatal_redist3d("ERROR check_and_move_points, array is too large.\n");
        recs[n++] = rec;
      }
    if (n == 0) continue;
    s->interface->modified = YES;
    for (size_t i = 0; i < n; ++i) compute_point_smooth(&recs[i], &kRedistSmoothLimits, s->interface);
  }
  if (!scatter_front(front))
    fatal_redist3d("ERROR in redistribute3d, scatter_front fails after detect_and_move_points.\n");
}

// Runs the front's surface redistribution (unless this step already did) and reports a failure with
// its attempt number; under "pt_surface" the run stops after it.
bool surface_redistribution_pass(Front* front, int attempt) {
  int f = YES;
  int ok = YES;
  if (front->Redist.redistributed_in_step != YES && front->Redist.surface_redistribute != NULL)
    ok = front->Redist.surface_redistribute(front, &f);
  front->Redist.redistributed_in_step = NO;
  if (!ok) {
    screen("WARNING in redistribute3d, Surface_redistribute fails. %d  %d\n", front->step, attempt);
    return false;
  }
  if (debugging("pt_surface")) clean_up(0);
  return true;
}

bool timed_scatter_front(Front* front) {
  start_clock("scatter_front");
  const int scattered = scatter_front(front);
  stop_clock("scatter_front");
  return scattered != 0;
}

// A copy of intfc with its point states, to be put back after a failed attempt; intfc stays current.
INTERFACE* kept_copy(INTERFACE* intfc) {
  set_size_of_intfc_state(size_of_state(intfc));
  set_copy_intfc_states(YES);
  INTERFACE* copy = copy_interface(intfc);
  set_current_interface(intfc);
  return copy;
}

// Gives the front back the interface kept before a failed attempt; the attempt's own is deleted.
void put_back_interface(Front* front, INTERFACE* kept) {
  (void)delete_interface(front->interf);
  front->interf = kept;
  set_current_interface(kept);
}

// Runs `work` on the front while `kept` holds its interface: a clean-up exit inside it unwinds and
// answers `failed`; any other exception puts the kept interface back on its way up.
template <class Work>
static int unwinding_to_kept(Front* front, INTERFACE* kept, int failed, Work work) {
  try {
    CleanUpUnwinding unwinding;
    return work();
  } catch (const CleanUpUnwound&) {
    return failed;
  } catch (...) {
    put_back_interface(front, kept);
    throw;
  }
}

// Why locally grid-based tracking rebuilds the whole interface: the tangle left to its boxes.
const char* const kBoxesCannotTakeTheTangle = "the repair in boxes cannot take the tangle";

// Locally grid-based tracking gives a tangle that its boxes do not take to the two-component rebuild
// of the whole interface, as the hybrid method gives it a failed step; `cause` says why. A rebuild
// that fails, answering NO or meeting a block it cannot take, fails the step instead of the run (the
// advance makes it again with a smaller time step), and the front keeps its interface as it was.
int rebuild_on_grid(Front* front, const char* cause) {
  screen("WARNING in redistribute3d(), %s, rebuilding the interface on the grid\n", cause);
  INTERFACE* kept = kept_copy(front->interf);
  if (kept == NULL) {
    screen("WARNING in redistribute3d(), unable to copy the interface for the rebuild on the grid\n");
    return UNABLE_TO_UNTANGLE;
  }
  const int rebuilt =
      unwinding_to_kept(front, kept, NO, [front] { return rebuild_intfc_at_crossings3d2(front); });
  if (!rebuilt) {
    put_back_interface(front, kept);
    screen("WARNING in redistribute3d(), the rebuild on the grid failed, the front keeps its interface\n");
    return UNABLE_TO_UNTANGLE;
  }
  (void)delete_interface(kept);
  set_current_interface(front->interf);
  if (!timed_scatter_front(front)) {
    screen("WARNING in redistribute3d(), scatter_front() failed after the rebuild on the grid\n");
    return UNABLE_TO_UNTANGLE;
  }
  front->redis_flag = YES;
  return GOOD_REDISTRIBUTION;
}

// While it lives, the front's interface has a computational grid with `extra` more buffer cells on
// each subdomain side and the expanded dual of it as its topological grid. On every way out the front
// gets its grid back and both grids go back into the front's interface: the one it held on entry, or
// the repair's copy that replaced it (a repair that replaces the front's interface deletes the one
// it took).
class EnlargedRepairGrids {
 public:
  EnlargedRepairGrids(Front* front, int extra) : front_(front), front_grid_(front->rect_grid) {
    INTERFACE* intfc = front->interf;
    RECT_GRID* comp = computational_grid(intfc);
    copy_rect_grid(&comp_save_, comp);
    copy_rect_grid(&top_save_, &topological_grid(intfc));
    set_increased_buffer_grid(comp, &comp_save_, extra, intfc);
    set_dual_grid(&topological_grid(intfc), comp);
    set_expanded_grid(&topological_grid(intfc), &topological_grid(intfc));
    copy_rect_grid(&enlarged_, comp);
  }
  ~EnlargedRepairGrids() {
    front_->rect_grid = front_grid_;
    INTERFACE* intfc = front_->interf;
    if (intfc == NULL) return;
    copy_rect_grid(computational_grid(intfc), &comp_save_);
    copy_rect_grid(&topological_grid(intfc), &top_save_);
  }
  EnlargedRepairGrids(const EnlargedRepairGrids&) = delete;
  EnlargedRepairGrids& operator=(const EnlargedRepairGrids&) = delete;

  // The front's repair, with the front's grid the enlarged one.
  int repair() {
    front_->rect_grid = &enlarged_;
    const int ok = front_->repair_intfc_at_crossings(front_);
    front_->rect_grid = front_grid_;
    return ok;
  }

 private:
  Front* front_;
  RECT_GRID* front_grid_;
  RECT_GRID comp_save_{}, top_save_{}, enlarged_{};
};

// Locally grid-based tracking: the repair in boxes around unphysical crossings, on a computational
// grid with 3 more buffer cells when this step repeats an inconsistent reconstruction.
int local_repair(Front* front) {
  const bool first = (front->step == 0);
  const bool installed = (front->repair_intfc_at_crossings != NULL);
  int ok = NO;
  if (installed && repeat_count > 0) {
    EnlargedRepairGrids grids(front, 3);
    (void)scatter_front(front);
    if (first) null_sides_are_consistent();
    ok = grids.repair();
  } else if (installed) {
    ok = front->repair_intfc_at_crossings(front);
  }
  if (first) null_sides_are_consistent();
  if (!ok)
    return rebuild_on_grid(front, installed ? kBoxesCannotTakeTheTangle : "no repair in boxes is installed");
  if (!timed_scatter_front(front)) {
    screen("WARNING, scatter_front fails after locally reconstruction in redistribute3d.\n");
    return INCONSISTENT_RECONSTRUCTION;
  }
  if (first) null_sides_are_consistent();
  return GOOD_REDISTRIBUTION;
}

void plot_redist3d(const char* stem, Front* front) {
  if (!debugging("gvrdst3d")) return;
  char name[64];
  (void)snprintf(name, sizeof(name), "%s-ts%d", stem, front->step);
  gview_plot_interface(name, front->interf);
}

int intersections_everywhere(INTERFACE* intfc, CROSS** cross) {
  return pp_min_status(intersections(intfc, cross, YES));
}

// The untangling of a tangled interface: up to three attempts of untangling, redistribution and a
// new search.
int untangle3d(Front* front, CROSS** cross) {
  start_clock("untangle");
  int status = UNABLE_TO_UNTANGLE;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    if (!scalar_unravel_3d(front, cross)) {
      screen("WARNING in redistribute3d(), scalar_unravel_3d() failed\n");
      break;
    }
    int f = YES;
    if (front->Redist.surface_redistribute != NULL && !front->Redist.surface_redistribute(front, &f)) {
      screen("WARNING in redistribute3d(), after untangling Surface_redistribute() failed\n");
      break;
    }
    *cross = NULL;
    if (!intersections_everywhere(front->interf, cross)) {
      screen("WARNING in redistribute3d(), After untangle, intersections() failed\n");
      break;
    }
    if (!interface_is_tangled(*cross)) {
      plot_redist3d("after-untangle", front);
      status = GOOD_REDISTRIBUTION;
      break;
    }
    if (attempt < 3) {
      screen(
          "WARNING in redistribute3d(), After untangle, intersections() finds new tangle, will attempt to "
          "untangle\n");
    } else {
      screen(
          "WARNING in redistribute3d(), After untangle, intersections() finds new tangle, too many "
          "attemps\n");
    }
  }
  stop_clock("untangle");
  return status;
}

// Whether the grid-based repair can rebuild the boxes around the crossings of intfc: its surfaces
// divide space into the two components on their sides (every curve is a subdomain boundary curve, so
// no surface ends inside the domain), and every crossing is of a surface with itself or with one that
// the rebuild joins it to (the block builder takes one surface in a block).
bool repairable_on_grid(INTERFACE* intfc, CROSS* cross) {
  for (CURVE** c = intfc->curves; c && *c; ++c)
    if (curve_type(*c) != SUBDOMAIN_HSBDRY) return false;
  for (CROSS* c = cross; c != NULL; c = c->next)
    if (!joinable_on_grid(c->c_curve->s[0], c->c_curve->s[1])) return false;
  return true;
}

// The repair in boxes of grid cells around what is still tangled, up to kTangleRepairs times:
// GOOD_REDISTRIBUTION when the search after the last repair and its exchange finds nothing (or nothing
// was tangled), UNABLE_TO_UNTANGLE otherwise; *search_failed, when asked for, tells whether a search
// for crossings failed.
int repair_tangles_in_boxes(Front* front, bool* search_failed = NULL) {
  bool failed_here = false;
  if (search_failed == NULL) search_failed = &failed_here;
  CROSS* cross = NULL;
  *search_failed = !intersections_everywhere(front->interf, &cross);
  if (*search_failed) return UNABLE_TO_UNTANGLE;
  start_clock("repair_tangles");
  int status = UNABLE_TO_UNTANGLE;
  for (int repairs = 0;; ++repairs) {
    if (!interface_is_tangled(cross)) {
      status = GOOD_REDISTRIBUTION;
      break;
    }
    if (repairs == kTangleRepairs) {
      screen("WARNING in redistribute3d(), %d repairs in boxes leave a tangle\n", repairs);
      break;
    }
    if (!repairable_on_grid(front->interf, cross)) {
      screen("WARNING in redistribute3d(), the tangle cannot be rebuilt on the grid\n");
      break;
    }
    if (!repair_intfc_at_tangles3d(front)) {
      screen("WARNING in redistribute3d(), the repair of the tangle in boxes failed\n");
      break;
    }
    if (!scatter_front(front)) {
      screen("WARNING in redistribute3d(), scatter_front() failed after the repair of the tangle\n");
      break;
    }
    cross = NULL;
    *search_failed = !intersections_everywhere(front->interf, &cross);
    if (*search_failed) break;
  }
  stop_clock("repair_tangles");
  return status;
}

// The untangling of a tangled interface; when it fails, the interface as it came is repaired in boxes
// around the tangle instead, where the grid can rebuild it. The untangling cannot tell the physical
// side of a surface that crosses only itself, and leaves a failed attempt half done. The copy kept for
// the repair reuses the scratch words that hold the crossings, so they are searched for again.
int untangle_or_repair3d(Front* front, CROSS** cross) {
  INTERFACE* intfc = front->interf;
  if (!repairable_on_grid(intfc, *cross)) return untangle3d(front, cross);
  INTERFACE* kept = kept_copy(intfc);
  *cross = NULL;
  if (!intersections_everywhere(intfc, cross)) {
    if (kept != NULL) (void)delete_interface(kept);
    screen("WARNING in redistribute3d(), intersections() failed\n");
    return BAD_REDISTRIBUTION;
  }
  // With the interface kept, an untangling that meets what it cannot untangle gives up instead of
  // ending the run: the repair in boxes takes the interface as it came.
  const auto untangle = [front, cross] { return untangle3d(front, cross); };
  int status = kept == NULL ? untangle() : unwinding_to_kept(front, kept, UNABLE_TO_UNTANGLE, untangle);
  if (status == GOOD_REDISTRIBUTION || kept == NULL) {
    if (kept != NULL) (void)delete_interface(kept);
    set_current_interface(front->interf);
    return status;
  }
  put_back_interface(front, kept);
  screen("WARNING in redistribute3d(), untangling failed, repairing the tangle in boxes\n");
  return repair_tangles_in_boxes(front);
}

// Locally grid-based tracking, after its repair at unphysical crossings: what still crosses is
// repaired in boxes where the grid can rebuild it, the rest untangled as the grid-free method does; a
// tangle the boxes cannot take goes to the rebuild of the whole interface.
int resolve_tangles_on_grid(Front* front) {
  CROSS* cross = NULL;
  if (!intersections_everywhere(front->interf, &cross)) {
    screen("WARNING in redistribute3d(), intersections() failed\n");
    return BAD_REDISTRIBUTION;
  }
  if (!interface_is_tangled(cross)) return GOOD_REDISTRIBUTION;
  if (!repairable_on_grid(front->interf, cross)) return untangle3d(front, &cross);
  bool search_failed = false;
  const int status = repair_tangles_in_boxes(front, &search_failed);
  if (status == GOOD_REDISTRIBUTION) return status;
  return rebuild_on_grid(front, search_failed ? "intersections() failed" : kBoxesCannotTakeTheTangle);
}

}  // namespace

bool surfaces_need_redistribution3d(Front* front) {
  const SURFACE_REDIST_LIMITS lim = surface_limits(front, GENERAL_WAVE);
  int need = NO;
  for (SURFACE** s = front->interf->surfaces; s && *s; ++s)
    if (redistributable(*s) && general_wave(wave_type((*s)->hs)) &&
        surface_needs_redist(*s, front->rect_grid, lim))
      need = YES;
  return pp_max_status(need) == YES;
}

void reset_redistribute3d_for_tests() {
  repeat_count = 0;
  smooth_min_tri_area = 0.0;
}

void set_repeat(int yes) {
  repeat_count = yes;
}

int recon_repeat() {
  return repeat_count;
}

int redistribute3d(Front* front, int do_redist, int restart_init) {
  debug_print("redist3d", "Entered %s()\n", "redistribute3d");
  start_clock("redistribute");
  auto leave = [](int status) {
    stop_clock("redistribute");
    debug_print("redist3d", "Left %s()\n", "redistribute3d");
    return status;
  };
  INTERFACE* intfc = front->interf;
  const int force = (front->auto_redist && surfaces_need_redistribution3d(front)) ? YES : NO;
  if (front->step > 0) {
    smooth_min_tri_area = 0.01 * std::sqrt(front->Redist.min_tri_sqr_area[GENERAL_WAVE]);
    for (int pass = 0; pass < 2; ++pass) smooth_scalar_surfaces(front);
  }
  if (front->step == 0) null_sides_are_consistent();
  if ((do_redist == YES && front->step > 0) || pp_max_status(front->redis_flag) || force) {
    for (int attempt = 0; attempt < 2; ++attempt)
      if (!surface_redistribution_pass(front, attempt)) return leave(BAD_REDISTRIBUTION);
    front->redis_flag = 0;
  }
  if (front->Redist.tracking_algorithm == 6) {
    if (front->step == 0) null_sides_are_consistent();
    // The repair sees only crossings that contradict the grid's node components; a fold between grid
    // lines, or crossing sheets whose crossings happen to agree, it leaves as they are.
    const int status = local_repair(front);
    return leave(status == GOOD_REDISTRIBUTION ? resolve_tangles_on_grid(front) : status);
  }
  intfc = front->interf;
  plot_redist3d("before-intersect", front);
  debug_front("redist3d", "before intersections check", front);
  CROSS* cross = NULL;
  if (!intersections_everywhere(intfc, &cross)) {
    stop_clock("redistribute");
    screen("WARNING in redistribute3d(), intersections() failed\n");
    print_interface(intfc);
    debug_print("redist3d", "Left %s()\n", "redistribute3d");
    return BAD_REDISTRIBUTION;
  }
  plot_redist3d("before-untangle", front);
  if (!interface_is_tangled(cross)) {
    plot_redist3d("after-untangle", front);
    return leave(GOOD_REDISTRIBUTION);
  }
  (void)print_number_of_tangles("", intfc, cross);
  if (restart_init) {
    screen("WARNING in redistribute(), Restart interface tangled, cannot continue\n");
    return leave(BAD_REDISTRIBUTION);
  }
  return leave(untangle_or_repair3d(front, &cross));
}

int surface_redistribute(Front* front, int* force) {
  debug_print("redist3d", "Entered %s()\n", "surface_redistribute");
  bool general = false, vector = false;
  if (*force == YES) {
    *force = NO;
    general = vector = true;
  } else if (Redistribution_count(front) >= 0) {
    general = redist_needed(front, GENERAL_WAVE) != NO;
    vector = redist_needed(front, VECTOR_WAVE) != NO;
  }
  count_redistribution_pass(front);
  INTERFACE* intfc = front->interf;
  set_size_of_intfc_state(size_of_state(intfc));
  set_copy_intfc_states(YES);
  set_current_interface(intfc);
  int status = YES;
  auto run = [&](SURFACE* s, int kind) {
    if (!redistribute_surface(s, front->rect_grid, surface_limits(front, kind))) status = NO;
    intfc->reconstructed_on_grid = NO;
  };
  if (vector)
    for (SURFACE** s = intfc->surfaces; s && *s; ++s)
      if (redistributable(*s) && wave_type((*s)->hs) >= FIRST_VECTOR_PHYSICS_WAVE_TYPE) run(*s, VECTOR_WAVE);
  (void)make_interface_topology_lists(intfc);
  if (general)
    for (SURFACE** s = intfc->surfaces; s && *s; ++s) {
      const int w = wave_type((*s)->hs);
      if (!redistributable(*s) || !general_wave(w) || w == ELASTIC_BOUNDARY) continue;
      start_clock("redistribute_surface");
      run(*s, GENERAL_WAVE);
      stop_clock("redistribute_surface");
    }
  (void)make_interface_topology_lists(intfc);
  auto leave = [](int result) {
    debug_print("redist3d", "Left %s()\n", "surface_redistribute");
    return result;
  };
  if (status == NO) screen("WARNING after #surface_redistribute, istatus is NO in step %d\n", front->step);
  if (pp_min_status(status) == NO) {
    screen("WARNING in surface_redistribute(), redistribute_surface(), failed\n");
    return leave(NO);
  }
  if (!timed_scatter_front(front)) {
    screen("WARNING in surface_redistribute(), scatter_front() failed\n");
    return leave(NO);
  }
  set_current_interface(front->interf);
  front->Redist.redistributed_in_step = (general || vector) ? YES : NO;
  return leave(YES);
}

int compute_average_point(SMOOTH_POINT* rec, POINT* p, TRI* tri, SURFACE* s) {
  if (Boundary_point(p)) return NO;
  TRI** ring = NULL;
  const int n = set_tri_list_around_point(p, tri, &ring, s->interface);
  double sum[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < n; ++i) {
    const double* q = Coords(Point_of_tri(ring[i])[(vertex_of_tri(ring[i], p) + 1) % 3]);
    for (int k = 0; k < 3; ++k) sum[k] += q[k];
  }
  for (int k = 0; k < 3; ++k) rec->average[k] = (n > 0) ? sum[k] / n : Coords(p)[k];
  rec->p = p;
  rec->tri = tri;
  rec->dist_ratio = rec->max_cos = -1.0;
  return YES;
}

void triangle_height_vec(double* h, const double* p1, const double* p2, const double* p3) {
  double a[3], b[3];
  sub3(p2, p1, a);
  sub3(p3, p1, b);
  const double f = -dot3(a, b) / dot3(b, b);
  for (int k = 0; k < 3; ++k) h[k] = a[k] + f * b[k];
}

double min_null_pair_angle(const double* p0, const double* p1, const double* p2, const double* p3) {
  double h0[3], h3[3];
  triangle_height_vec(h0, p1, p0, p2);
  triangle_height_vec(h3, p1, p3, p2);
  return dot3(h0, h3) / std::sqrt(dot3(h0, h0) * dot3(h3, h3));
}

void smooth_curve(CURVE* c) {
  const double w = 0.7745966692414834;  // the square root of 0.6
  struct Move {
    POINT* p;
    double x[3];
  };
  std::array<Move, 1999> moves;
  size_t n = 0;
  INTERFACE* intfc = c->interface;
  for (BOND* b = c->first; b != NULL; b = b->next) {
    POINT* p = b->start;
    BOND* prev = (b->prev != NULL) ? b->prev : (c->start == c->end ? c->last : NULL);
    if (prev == NULL) continue;
    int dir = 0;
    double nor[4];
    if (!point_outside_open_bdry(&dir, nor, Coords(p), intfc)) continue;
    if (n == moves.size()) fatal_redist3d("ERROR smooth_curves, too many points.\n");
    const double* q = Coords(b->end);
    const double* r = Coords(prev->start);
    moves[n].p = p;
    for (int k = 0; k < 3; ++k) moves[n].x[k] = w * Coords(p)[k] + (1.0 - w) * 0.5 * (q[k] + r[k]);
    ++n;
  }
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) Coords(moves[i].p)[k] = moves[i].x[k];
}

void set_increased_buffer_grid(RECT_GRID* dest, const RECT_GRID* src, int n, INTERFACE* intfc) {
  if (dest == NULL || src == NULL) return;
  const int dim = src->dim;
  double L[MAXD], U[MAXD], GL[MAXD], GU[MAXD];
  int lbuf[MAXD], ubuf[MAXD], gmax[MAXD];
  for (int i = 0; i < MAXD; ++i) {
    L[i] = src->L[i], U[i] = src->U[i], GL[i] = src->GL[i], GU[i] = src->GU[i];
    lbuf[i] = src->lbuf[i], ubuf[i] = src->ubuf[i], gmax[i] = src->gmax[i];
  }
  for (int i = 0; i < dim; ++i) {
    if (src->lbuf[i] > 0 && intfc->rect_bdry_type[i][0] == SUBDOMAIN_BOUNDARY) {
      lbuf[i] += n;
      GL[i] -= n * src->h[i];
    }
    if (src->ubuf[i] > 0 && intfc->rect_bdry_type[i][1] == SUBDOMAIN_BOUNDARY) {
      ubuf[i] += n;
      GU[i] += n * src->h[i];
    }
  }
  const REMAP_INFO remap = src->Remap;
  set_rect_grid(L, U, GL, GU, lbuf, ubuf, gmax, dim, &remap, dest);
}

void tecplot_interface_in_ball(const char* name, INTERFACE* intfc) {
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    if (wave_type((*s)->hs) >= FIRST_PHYSICS_WAVE_TYPE) {
      (void)printf("#show surface in ball\n");
      tecplot_surface_in_ball(name, *s);
      return;
    }
}
