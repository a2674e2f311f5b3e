// The initial interface of a started front: curves from a level function or from points (2-D), a
// level surface or a surface file (3-D), a single point (1-D); then the boundary of the domain, the
// wave and node types of the new hypersurfaces and the boundary curves' points at the cell centres.
// Also further level hypersurfaces and the clipping of the interface to the process's subdomain.
#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "front.h"

namespace {

// Builds a front's first interface and later finds its hypersurfaces by wave type and side.
// SV_InitIntfc hands the front to a path for its dimension. Each path makes the requested points,
// curves or surfaces, sets the topological grid from the computational one and then adds the
// domain boundary, which in three dimensions happens on request. The queries compare coordinates
// with the sides of the computational grid and return NULL-terminated arrays held in file-level
// deques, which the test reset empties. Boundary states are registered in a list on the interface,
// and a hypersurface refers to its state by index.
const double BOUNDARY_EPS = 2.220446049250313e-15;  // ten machine epsilons

// Arrays handed out by the hypersurface queries, and the one-surface lists of SV_CreateLevelHyperSurfs
// in three dimensions. A later call never invalidates an earlier array; the test reset releases them.
std::deque<std::vector<HYPER_SURF*>> Hs_arrays;
std::deque<std::array<SURFACE*, 2>> Level_surface_lists;
HYPER_SURF** Last_interior_hs = NULL;  // SV_InteriorHypSurfs' answer in other dimensions

// Callers carry on without a return after this call, so clean_up() must not come back: the
// function is declared as never returning.
[[noreturn]] void init_failure(const char* message) {
  screen("%s", message);
  clean_up(ERROR);
}

// A missing pack and a pack that leaves the wave type unknown both give FIRST_PHYSICS_WAVE_TYPE,
// so the result can be assigned without another check.
int pack_wave_type(const LEVEL_FUNC_PACK* pack) {
  if (pack == NULL || pack->wave_type == UNKNOWN_WAVE_TYPE) return FIRST_PHYSICS_WAVE_TYPE;
  return pack->wave_type;
}

// Types a curve end by the sides it lies on; a later direction overrides an earlier one.
void type_node_by_position(NODE* n, INTERFACE* intfc) {
  const RECT_GRID* gr = computational_grid(intfc);
  const double tol = grid_tolerance(gr);
  // A node at a corner matches once per direction. With x at L[0] and y at U[1],
  // rect_bdry_type[0][0] is looked up first and rect_bdry_type[1][1] second, and the second
  // decides the type unless it maps to -1.
  for (int i = 0; i < gr->dim; ++i) {
    const double x = Coords(n->posn)[i];
    int type;
    if (std::fabs(x - gr->L[i]) <= tol)
      type = intfc->rect_bdry_type[i][0];
    else if (std::fabs(x - gr->U[i]) <= tol)
      type = intfc->rect_bdry_type[i][1];
    else
      continue;
    const int t = side_node_type(type);
    // A side type with no node type of its own gives -1 and leaves the node as it was, including a
    // type set by an earlier direction. An end that lies on no side also keeps its type.
    if (t != -1) node_type(n) = t;
  }
}

// Wave types, node types and statuses of the new curves: those still of unknown wave type whose
// components are the pair (neg, pos).
void type_new_curves(INTERFACE* intfc, COMPONENT neg, COMPONENT pos, int wave) {
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    CURVE* curve = *c;
    // Curves that already have a wave type are passed over, so existing hypersurfaces are not
    // retyped even when they separate the same two components.
    if (wave_type(curve->hs) != UNKNOWN_WAVE_TYPE || negative_component(curve->hs) != neg ||
        positive_component(curve->hs) != pos)
      continue;
    wave_type(curve->hs) = wave;
    // The closed test must come first: a closed curve has one node for both ends, and that node is
    // CLOSED_NODE even when both sides have the same component or the node lies on a side.
    if (curve->start == curve->end) {
      node_type(curve->start) = CLOSED_NODE;
    } else if (neg == pos) {
      node_type(curve->start) = node_type(curve->end) = MONO_COMP_NODE;
    } else {
      type_node_by_position(curve->start, intfc);
      type_node_by_position(curve->end, intfc);
    }
    start_status(curve) = end_status(curve) = is_bdry(curve) ? 0 : 3;
  }
}

// The source is chosen in a fixed order: no pack means prompting, then a level function, then a
// list of points. A pack with both a function and points therefore uses the function. The
// computational grid is copied in first because node typing and the later steps read it from the
// interface.
void init_intfc2d(Front* front, LEVEL_FUNC_PACK* pack) {
  INTERFACE* intfc = front->interf;
  set_computational_grid(intfc, front->rect_grid);
  COMPONENT neg = 0, pos = 0;
  bool new_curves = true;
  if (pack == NULL) {
    // The prompt reports the two components through neg and pos, which type_new_curves() needs
    // later to recognise the curves made here.
    prompt_make_level_curves(intfc, front->rect_grid, &neg, &pos);
  } else if (pack->func != NULL) {
    neg = pack->neg_component, pos = pack->pos_component;
    int count = 0;
    make_level_curves(front->rect_grid, intfc, neg, pos, pack->func, pack->func_params, NO, &count);
  } else if (pack->points != NULL) {
    neg = pack->neg_component, pos = pack->pos_component;
    const int n = pack->num_points;
    // Coordinates are packed in pairs for make_array_curve(): the points (0,1) and (2,3) become 0,
    // 1, 2, 3.
    std::vector<double> flat;
    for (int i = 0; i < n; ++i) {
      if (pack->points[i] == NULL) init_failure("ERROR in SV_InitIntfc(), a point of the curve is missing\n");
      flat.push_back(pack->points[i][0]);
      flat.push_back(pack->points[i][1]);
    }
    // The count is tested first, so a list of zero or one point ends the run without the curve
    // maker being called.
    if (n < 2 || make_array_curve(intfc, neg, pos, n, flat.data(), pack->closed) == NULL)
      init_failure("make_array_curve() failed!\n");
  } else {
    // With neither function nor points there is no curve, and the domain takes the positive
    // component as its default. new_curves is cleared because neg and pos are still 0 and name no
    // pair to look for.
    intfc->default_comp = pack->pos_component;
    new_curves = false;
  }
  RECT_GRID* comp_grid = computational_grid(intfc);
  set_topological_grid(intfc, comp_grid);
  set_boundary(intfc, &topological_grid(intfc), intfc->default_comp, BOUNDARY_EPS);
  // Typing waits until the boundary has been set, so is_bdry() and the ends of the curves are
  // judged on the interface with its boundary in place.
  if (new_curves) type_new_curves(intfc, neg, pos, pack_wave_type(pack));
  rect_bdry_redist2d(intfc, comp_grid, NO);
}

void init_intfc1d(Front* front, LEVEL_FUNC_PACK* pack) {
  INTERFACE* intfc = front->interf;
  // All four conditions must hold for a point to be made. A pack that fails one of them, such as a
  // count of 1 with a null coordinate array, falls to the next branch and just sets the default
  // component.
  if (pack != NULL && pack->num_points == 1 && pack->points != NULL && pack->points[0] != NULL) {
    // make_point() gets no interface argument and works on the current one, so this interface is
    // made current for the call and the former one, if there was one, is restored afterwards.
    INTERFACE* previous = current_interface_if_any();
    set_current_interface(intfc);
    POINT* p = make_point(pack->points[0], pack->neg_component, pack->pos_component);
    if (previous != NULL) set_current_interface(previous);
    if (p == NULL) init_failure("ERROR in SV_InitIntfc(), make_point() failed\n");
    wave_type(Hyper_surf(p)) = pack_wave_type(pack);
  } else if (pack != NULL) {
    intfc->default_comp = pack->pos_component;
  }
  set_topological_grid(intfc, computational_grid(intfc));
  set_boundary(intfc, &topological_grid(intfc), intfc->default_comp, BOUNDARY_EPS);
}

// A level surface that must exist: failure, or no surface at all, ends the run.
SURFACE* required_level_surface(Front* front, COMPONENT neg, COMPONENT pos, LEVEL_FUNC func, POINTER params) {
  SURFACE* s = NULL;
  if (func == NULL || !make_level_surface(front->rect_grid, front->interf, neg, pos, func, params, &s) ||
      s == NULL)
    init_failure("make_level_surface() failed!\n");
  return s;
}

void init_intfc3d(Front* front, LEVEL_FUNC_PACK* pack) {
  INTERFACE* intfc = front->interf;
  // The front is clipped to the subdomain before a surface is made, so the makers below work on
  // the clipped interface.
  clip_front_to_subdomain(front);
  SURFACE* surface = NULL;
  if (pack == NULL) {
    surface = prompt_make_level_surface(intfc, front->rect_grid);
    intfc->reconstructed_on_grid = YES;
  } else if (pack->use_sdl_file) {
    if (!read_sdl_surface(intfc, pack->neg_component, pack->pos_component, pack->sdl_file_name, &surface))
      init_failure("read_sdl_surface() failed!\n");
  } else if (pack->use_vtk_file) {
    if (!read_vtk_surface(intfc, pack->neg_component, pack->pos_component, pack->vtk_file_name, &surface))
      init_failure("read_vtk_surface() failed!\n");
  } else if (pack->multi_surface) {
    const COMPONENT pos = pack->pos_component;
    for (int i = 0; i < pack->num_surfaces; ++i) {
      // The surface is first built between two different components, pos + 1 and pos, and both
      // sides are set to pos once it has been cut and bordered. With pos equal to 2 it starts as 3
      // against 2 and ends as 2 against 2. Each pass uses the same function and parameters; what
      // tells the surfaces apart is the index i given to surface_func.
      surface = required_level_surface(front, pos + 1, pos, pack->func, pack->func_params);
      // Without a cut region the whole surface is kept.
      if (pack->cut_func != NULL) cut_surface(surface, pack->cut_func, pack->cut_params, YES);
      install_hsbdry_on_surface(surface, MONO_COMP_HSBDRY);
      negative_component(Hyper_surf(surface)) = positive_component(Hyper_surf(surface));
      if (pack->call_surface_func == 1 && pack->surface_func != NULL)
        pack->surface_func(intfc, surface, pack->surface_params, i);
      intfc->reconstructed_on_grid = NO;
      // This comes after surface_func, so a wave type set by that callback is replaced by the
      // pack's.
      wave_type(Hyper_surf(surface)) = pack_wave_type(pack);
    }
  } else if (pack->func != NULL) {
    // Unlike required_level_surface(), a level function that yields no surface does not end the
    // run here: surface stays null and the wave type assignment below is skipped.
    make_level_surface(front->rect_grid, intfc, pack->neg_component, pack->pos_component, pack->func,
                       pack->func_params, &surface);
  } else {
    intfc->default_comp = pack->pos_component;
  }
  if (surface != NULL) wave_type(Hyper_surf(surface)) = pack_wave_type(pack);
  set_topological_grid(intfc, computational_grid(intfc));
  scatter_front(front);
  if (pack != NULL && pack->add_boundary == YES) {
    // The boundary is added to an interface that has already been scattered, so the front is
    // scattered a second time to bring the new surfaces to the neighbours.
    set_boundary(intfc, front->rect_grid, intfc->default_comp, BOUNDARY_EPS);
    scatter_front(front);
  }
}

// Takes the list by value, ends it with NULL and moves it into the deque. Adding to the end of a
// deque leaves its elements where they are, so the returned pointer stays good when later queries
// add more arrays.
HYPER_SURF** kept_array(std::vector<HYPER_SURF*> entries) {
  entries.push_back(NULL);  // never empty, so never a null data pointer
  Hs_arrays.push_back(std::move(entries));
  return Hs_arrays.back().data();
}

}  // namespace

void SV_InitIntfc(Front* front, LEVEL_FUNC_PACK* pack) {
  if (front == NULL || front->interf == NULL || front->rect_grid == NULL)
    init_failure("ERROR in SV_InitIntfc(), the front has no interface; call SV_StartUp() first\n");
  switch (front->rect_grid->dim) {
    case 1:
      init_intfc1d(front, pack);
      break;
    case 2:
      init_intfc2d(front, pack);
      break;
    case 3:
      init_intfc3d(front, pack);
      break;
    default:
      init_failure("Unknown dimension!\n");
  }
}

void SV_ClipIntfcToSubdomain(Front* front) {
  clip_front_to_subdomain(front);
}

// The result is a list whose type depends on the dimension: CURVE** in two dimensions and
// SURFACE** in three, with the number of entries in *num. The caller must cast it accordingly and
// must not free it.
POINTER SV_CreateLevelHyperSurfs(RECT_GRID* gr, INTERFACE* intfc, COMPONENT neg_comp, COMPONENT pos_comp,
                                 LEVEL_FUNC func, POINTER params, int wave, int* num) {
  if (gr == NULL || intfc == NULL || num == NULL) return NULL;
  if (intfc->dim == 2) {
    // The curve maker keeps every array it returns for the rest of the run.
    CURVE** curves = make_level_curves(gr, intfc, neg_comp, pos_comp, func, params, NO, num);
    for (int i = 0; i < *num; ++i) {
      wave_type(curves[i]->hs) = wave;
      if (curves[i]->start == curves[i]->end) node_type(curves[i]->start) = CLOSED_NODE;
    }
    return (POINTER)curves;
  }
  if (intfc->dim == 3) {
    SURFACE* s = NULL;
    if (!make_level_surface(gr, intfc, neg_comp, pos_comp, func, params, &s) || s == NULL) {
      *num = 0;
      return NULL;
    }
    wave_type(Hyper_surf(s)) = wave;
    *num = 1;
    // The two-entry list ends in NULL, like an interface's own surface list, and lives in the
    // deque so that its address outlasts this call.
    Level_surface_lists.push_back({s, NULL});
    return (POINTER)Level_surface_lists.back().data();
  }
  return NULL;
}

// Arrays handed out earlier are freed here, so pointers to them must not be used afterwards.
void reset_init_intfc_for_tests() {
  Hs_arrays.clear();
  Level_surface_lists.clear();
  Last_interior_hs = NULL;
}

// ---------------------------------------------------------------------------------------------
// Hypersurfaces on and off the rectangular boundary

namespace {

// The side coordinate c of (dir, side) and the grid tolerance, for "coordinate on the side" tests.
struct SideTest {
  double c, tol;
  int dir;
  // Side 1 is the upper end of direction d and the other value the lower end. Callers check dir
  // and side with valid_side() first, since d indexes the grid arrays directly.
  SideTest(INTERFACE* intfc, int d, int side) : dir(d) {
    const RECT_GRID* gr = computational_grid(intfc);
    c = (side == 1) ? gr->U[d] : gr->L[d];
    tol = grid_tolerance(gr);
  }
  bool on(const POINT* p) const { return std::fabs(Coords(p)[dir] - c) <= tol; }
};

bool surface_on_side(SURFACE* s, const SideTest& side) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k)
      if (!side.on(Point_of_tri(t)[k])) return false;
  return true;
}

// The start of the first bond and then the end of every bond are tested, which covers all points
// because neighbouring bonds share one. A curve without bonds is not on the side.
bool curve_on_side(CURVE* c, const SideTest& side) {
  if (c->first == NULL || !side.on(c->first->start)) return false;
  for (BOND* b = c->first; b != NULL; b = b->next)
    if (!side.on(b->end)) return false;
  return true;
}

bool valid_side(INTERFACE* intfc, int dir, int side) {
  return intfc != NULL && dir >= 0 && dir < intfc->dim && (side == 0 || side == 1);
}

}  // namespace

// Returns the first match in the interface's list, so further boundary pieces with the same wave
// type on that side are not reported.
HYPER_SURF* SV_RectBoundaryHypSurf(INTERFACE* intfc, int wave, int dir, int side) {
  if (!valid_side(intfc, dir, side)) return NULL;
  const SideTest test(intfc, dir, side);
  if (intfc->dim == 3) {
    for (SURFACE** s = intfc->surfaces; s && *s; ++s)
      if (is_bdry(*s) && wave_type(Hyper_surf(*s)) == wave && surface_on_side(*s, test))
        return Hyper_surf(*s);
  } else if (intfc->dim == 2) {
    for (CURVE** c = intfc->curves; c && *c; ++c)
      if (is_bdry(*c) && wave_type((*c)->hs) == wave && curve_on_side(*c, test)) return (*c)->hs;
  } else if (intfc->dim == 1) {
    for (POINT** p = intfc->points; p && *p; ++p)
      if (is_bdry(*p) && wave_type(Hyper_surf(*p)) == wave && test.on(*p)) return Hyper_surf(*p);
  }
  return NULL;
}

HYPER_SURF* BoundaryHyperSurf(INTERFACE* intfc, int wave, int dir, int side) {
  return SV_RectBoundaryHypSurf(intfc, wave, dir, side);
}

// When nothing matches, *num is 0 and the result is still a valid array holding just the closing
// NULL. A null result comes from null arguments or, in other dimensions, from there being no
// earlier answer.
HYPER_SURF** SV_InteriorHypSurfs(INTERFACE* intfc, int wave, int* num) {
  if (intfc == NULL || num == NULL) return NULL;
  std::vector<HYPER_SURF*> found;
  if (intfc->dim == 3) {
    for (SURFACE** s = intfc->surfaces; s && *s; ++s)
      if (!is_bdry(*s) && wave_type(Hyper_surf(*s)) == wave) found.push_back(Hyper_surf(*s));
  } else if (intfc->dim == 2) {
    for (CURVE** c = intfc->curves; c && *c; ++c)
      if (!is_bdry(*c) && wave_type((*c)->hs) == wave) found.push_back((*c)->hs);
  } else if (intfc->dim == 1) {
    for (POINT** p = intfc->points; p && *p; ++p)
      if (!is_bdry(*p) && wave_type(Hyper_surf(*p)) == wave) found.push_back(Hyper_surf(*p));
  } else {
    *num = 0;
    return Last_interior_hs;
  }
  *num = (int)found.size();
  return Last_interior_hs = kept_array(found);
}

// NULL means that the arguments are bad or the side is not of mixed type; a mixed side without
// matches gives an empty, NULL-terminated array. *num is zeroed first so that the early return
// reports no entries.
HYPER_SURF** SV_MixedBoundaryHypSurfs(INTERFACE* intfc, int dir, int side, int wave, int* num) {
  if (num != NULL) *num = 0;
  if (num == NULL || !valid_side(intfc, dir, side) || intfc->rect_bdry_type[dir][side] != MIXED_TYPE_BOUNDARY)
    return NULL;
  const SideTest test(intfc, dir, side);
  std::vector<HYPER_SURF*> found;
  if (intfc->dim == 3) {
    for (SURFACE** s = intfc->surfaces; s && *s; ++s)
      if (is_bdry(*s) && wave_type(Hyper_surf(*s)) == wave && surface_on_side(*s, test))
        found.push_back(Hyper_surf(*s));
  } else if (intfc->dim == 2) {
    // Just the two end nodes are tested here, whereas SV_RectBoundaryHypSurf() tests every point.
    // A boundary curve that leaves the side between its ends is still listed.
    for (CURVE** c = intfc->curves; c && *c; ++c)
      if (is_bdry(*c) && wave_type((*c)->hs) == wave && test.on((*c)->start->posn) &&
          test.on((*c)->end->posn))
        found.push_back((*c)->hs);
  }
  *num = (int)found.size();
  return kept_array(found);
}

// Registers a boundary state and returns its index, or -1 without a front. The fixed state is
// stored in either case, while the function, its name and its parameters stay null unless a
// function is given. With hs null the state is registered but attached to nothing, and the caller
// can use the index later.
int SV_SetDirichletBoundary(Front* front, BOUNDARY_STATE_FUNCTION state_func, const char* state_func_name,
                            POINTER params, Locstate state, HYPER_SURF* hs) {
  if (front == NULL) return -1;
  BOUNDARY_STATE bstate = {};
  bstate._boundary_state = state;
  if (state_func != NULL) {
    bstate._boundary_state_function = state_func;
    bstate._boundary_state_function_name = const_cast<char*>(state_func_name);
    bstate._boundary_state_function_params = params;
  }
  bstate._fprint_boundary_state_data = f_fprint_boundary_state_data;
  const int index = add_bstate_to_list(&bstate, front->interf, -1);
  if (hs != NULL) bstate_index(hs) = index;
  return index;
}
