// One-dimensional point location over per-zone lists of the topological grid: each point carries the
// component on its left (negative) and on its right (positive). A zone holding points is marked
// COMP_ON_FRONT and points at its first point inside the interface's point array, which a rebuild keeps
// sorted by x; any other zone carries the component between its neighbouring points. Also the runs of
// points whose stored order disagrees with their order in x, and the repair of neighbouring components.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "int.h"

// Finds the component at a position on a line and the interface point nearest to it. Before
// component1d or nearest_interface_point1d looks in a zone, stale lists are rebuilt, which sorts a
// modified point array and files each zone's points as a start address plus a count. A
// nearest-point query that its zone cannot answer scans the whole array instead. The zone entries
// point into the array itself, so a change to it must set the modified mark before the next query.
// The crossing search must see the array in its stored order, before a rebuild sorts it.
int pt_compr(const void* p1, const void* p2) {
  double x1 = Coords(*(POINT*const*)p1)[0], x2 = Coords(*(POINT*const*)p2)[0];
  return (x1 < x2) ? -1 : (x1 > x2) ? 1 : 0;
}

static int num_points_in(INTERFACE* intfc) {
  return size_of_pointers(intfc->points);
}

int make_point_comp_lists(INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_interface(intfc);
  if (T == NULL) {
    screen("WARNING in make_point_comp_lists(), table_of_interface = NULL\n");
    return NO;
  }
  if (T->no_topology_lists == YES) {
    screen(
        "ERROR in make_point_comp_lists(), illegal attempt to construct interface topology\n"
        "no_topology_lists(intfc) == YES\n");
    clean_up(ERROR);
  }
  // The old arrays go before the grid is reset, since their length belongs to the old grid; NULL
  // marks them as gone until the new ones are allocated.
  f_ree(T->num_of_points, "T->num_of_points");
  f_ree(T->pts_in_zone, "T->pts_in_zone");
  f_ree(T->compon1d, "T->compon1d");
  T->num_of_points = NULL;
  T->pts_in_zone = NULL;
  T->compon1d = NULL;
  if (T->fixed_grid != YES) set_topological_grid(intfc, NULL);
  int nx = T->rect_grid.gmax[0];
  uni_array(&T->num_of_points, nx, sizeof(int));
  uni_array(&T->compon1d, nx, sizeof(COMPONENT));
  uni_array(&T->pts_in_zone, nx, sizeof(POINT**));
  std::fill(T->compon1d, T->compon1d + nx, COMP_NONE);
  start_clock("make_point_comp_lists");
  int n = num_points_in(intfc);
  // A new grid alone leaves the order intact, so the sort is left out unless the interface was
  // modified.
  if (intfc->modified && n > 0) qsort(intfc->points, n, sizeof(POINT*), pt_compr);
  if (n > 0) {
    COMPONENT c = negative_component(intfc->points[0]->hs);
    // c is the component for the next gap, d the first zone still without one. With 6 zones and
    // points in zones 1 and 4, zone 0 gets the first point's left component, zones 2 and 3 its
    // right one, and zone 5 the second point's right one.
    int d = 0, previous_zone = -1;
    for (int i = 0; i < n; ++i) {
      POINT* p = intfc->points[i];
      int ic[MAXD];
      if (!top_grid_block(Coords(p), intfc, ic)) continue;
      int ix = ic[0];
      ++T->num_of_points[ix];
      // Sorted points of one zone are neighbours in the array, so the first one's address and the
      // count describe them all.
      if (i == 0 || ix != previous_zone) T->pts_in_zone[ix] = intfc->points + i;
      T->compon1d[ix] = COMP_ON_FRONT;
      for (int k = d; k < ix; ++k) T->compon1d[k] = c;
      c = positive_component(p->hs);
      d = ix + 1;
      previous_zone = ix;
    }
    for (int k = d; k < nx; ++k) T->compon1d[k] = c;
  }
  stop_clock("make_point_comp_lists");
  intfc->modified = NO;
  T->new_grid = NO;
  return YES;
}

static int point_lists_current(INTERFACE* intfc) {
  if (!intfc->modified && !intfc->table->new_grid) return YES;
  return make_point_comp_lists(intfc);
}

COMPONENT component1d(double* coords, INTERFACE* intfc) {
  if (intfc->points == NULL) return 1;
  if (!point_lists_current(intfc)) {
    screen("WARNING in component1d(), make_point_comp_lists failed\n");
    return COMP_NONE;
  }
  int ic[MAXD];
  if (!top_grid_block(coords, intfc, ic)) return exterior_component(intfc);
  INTERFACE_TABLE* T = intfc->table;
  int ix = ic[0];
  if (T->compon1d[ix] != COMP_ON_FRONT) return T->compon1d[ix];
  POINT** p = T->pts_in_zone[ix];
  int np = T->num_of_points[ix];
  // A position exactly on a point belongs to its left. With points at 2 (components 1 and 2) and 5
  // (2 and 3) in the zone, x = 2 gives 1, x = 4 gives 2 and x = 6 falls through to 3.
  for (int k = 0; k < np; ++k)
    if (coords[0] <= Coords(p[k])[0]) return negative_component(p[k]->hs);
  return positive_component(p[np - 1]->hs);
}

// ---------------------------------------------------------------------------------------------
// Nearest points

namespace {

struct POINT_FILTER {
  const COMPONENT* comps;  ///< class one side must be in; NULL for any
  int ncomps;
  int bdry;  ///< 0 skips boundary points, 1 takes all, 2 skips subdomain boundaries
};

bool point_passes(const POINT_FILTER& f, POINT* p) {
  if (f.comps != NULL) {
    bool in_class = false;
    for (int i = 0; i < f.ncomps && !in_class; ++i)
      in_class = f.comps[i] == negative_component(p->hs) || f.comps[i] == positive_component(p->hs);
    if (!in_class) return false;
  }
  if (f.bdry == 0) return !is_bdry(p);
  if (f.bdry == 2) return !is_subdomain_boundary(p->hs);
  return true;
}

POINT_FILTER point_filter(COMPONENT comp, int bdry, INTERFACE* intfc) {
  POINT_FILTER f{NULL, 0, bdry};
  // COMP_NONE leaves comps NULL and admits any component; a list of length zero admits no point.
  if (comp != COMP_NONE) f.comps = equivalent_components_list(comp, &f.ncomps, intfc);
  return f;
}

// Offers n points to the search: a point replaces the best only when strictly nearer.
void nearest_of(const double* x, POINT** p, int n, const POINT_FILTER& f, POINT** best, double* best_d2) {
  // The best squared distance carries over from call to call, so several zones can compete in
  // turn; at equal distance the point offered first stays.
  for (int k = 0; k < n; ++k) {
    if (!point_passes(f, p[k])) continue;
    double d = Coords(p[k])[0] - x[0];
    if (d * d < *best_d2) {
      *best_d2 = d * d;
      *best = p[k];
    }
  }
}

// In one dimension the point itself serves as the hypersurface element, and the parameter t is 0.
// Returns YES so that callers can end with it.
int answer_point(POINT* p, double* ans, double* t, HYPER_SURF_ELEMENT** hse, HYPER_SURF** hs_out) {
  ans[0] = Coords(p)[0];
  t[0] = 0.0;
  *hse = (HYPER_SURF_ELEMENT*)p;
  *hs_out = p->hs;
  return YES;
}

void print_failure_1d(const char* head, double* coords, COMPONENT comp, int bdry, HYPER_SURF* hs,
                      INTERFACE* intfc, const char* name, bool* printed) {
  screen("%s\ncoords = (%g), comp = %d, bdry = %d, hs = %p\n", head, coords[0], comp, bdry, (void*)hs);
  screen("Topological grid of interface\n");
  print_rectangular_grid(&topological_grid(intfc));
  // The flag belongs to the calling function, so the long interface print comes once per caller
  // while the warning repeats.
  if (!*printed) {
    screen("Interface into %s\n", name);
    print_interface(intfc);
    *printed = true;
  }
}

}  // namespace

int long_nearest_interface_point1d(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                                   double* ans, double* t, HYPER_SURF_ELEMENT** hse, HYPER_SURF** hs_out) {
  static bool printed = false;
  // A given hypersurface decides the answer outright; position, component and boundary rule are
  // not consulted.
  if (hs != NULL) return answer_point(Point_of_hs(hs), ans, t, hse, hs_out);
  POINT_FILTER f = point_filter(comp, bdry, intfc);
  POINT* best = NULL;
  double d2 = HUGE_VAL;
  nearest_of(coords, intfc->points, num_points_in(intfc), f, &best, &d2);
  if (best == NULL) {
    print_failure_1d("WARNING in long_nearest_interface_point1d(), p_closest == NULL", coords, comp, bdry, hs,
                     intfc, "long_nearest_interface_point1d()", &printed);
    return NO;
  }
  return answer_point(best, ans, t, hse, hs_out);
}

int nearest_interface_point1d(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                              double* ans, double* t, HYPER_SURF_ELEMENT** hse, HYPER_SURF** hs_out) {
  static bool printed = false;
  if (!point_lists_current(intfc)) {
    print_failure_1d("WARNING in nearest_interface_point1d(), make_point_comp_lists() failed", coords, comp,
                     bdry, hs, intfc, "nearest_interface_point1d()", &printed);
    return NO;
  }
  INTERFACE_TABLE* T = intfc->table;
  int ic[MAXD];
  if (!top_grid_block(coords, intfc, ic) || T->compon1d[ic[0]] != COMP_ON_FRONT)
    return long_nearest_interface_point1d(coords, comp, intfc, bdry, hs, ans, t, hse, hs_out);
  if (hs != NULL) return answer_point(Point_of_hs(hs), ans, t, hse, hs_out);
  POINT_FILTER f = point_filter(comp, bdry, intfc);
  int ix = ic[0], nx = T->rect_grid.gmax[0];
  POINT* best = NULL;
  double d2 = HUGE_VAL;
  if (f.comps == NULL || f.ncomps > 0)
    nearest_of(coords, T->pts_in_zone[ix], T->num_of_points[ix], f, &best, &d2);
  if (best == NULL) return long_nearest_interface_point1d(coords, comp, intfc, bdry, hs, ans, t, hse, hs_out);
  // A nearer point may lie across a zone border: with zones of width 1 and x = 2.9, a point at 2.1
  // loses to one at 3.1. Zones further off need no look, since their points are at least one width
  // away and the best so far is no farther than that.
  for (int k : {ix - 1, ix + 1})
    if (k >= 0 && k < nx && T->compon1d[k] == COMP_ON_FRONT && T->num_of_points[k] > 0)
      nearest_of(coords, T->pts_in_zone[k], T->num_of_points[k], f, &best, &d2);
  return answer_point(best, ans, t, hse, hs_out);
}

// ---------------------------------------------------------------------------------------------
// Order and component repair

int i_intersections1d(INTERFACE* intfc, CROSS** cross, int include_bdry) {
  if (intfc->points == NULL) return YES;
  int n = num_points_in(intfc);
  POINT** stored = (POINT**)store(n * sizeof(POINT*));
  POINT** sorted = (POINT**)store(n * sizeof(POINT*));
  std::copy(intfc->points, intfc->points + n, stored);
  std::copy(intfc->points, intfc->points + n, sorted);
  qsort(sorted, n, sizeof(POINT*), pt_compr);
  // The dummy head lets the first run be appended like the others; it is a local, so the link back
  // to it is cut before the list is handed out.
  CROSS head{};
  CROSS* tail = &head;
  for (int f = 0; f < n;) {
    if (stored[f] == sorted[f] || (!include_bdry && is_bdry(sorted[f]))) {
      ++f;
      continue;
    }
    // A run is a stretch where stored and sorted pointers differ. Positions 1, 3, 2, 5 sort to 1,
    // 2, 3, 5, so the second and third entries form one run holding 3 and then 2.
    int j = f + 1;
    while (j < n && stored[j] != sorted[j]) ++j;
    CROSS* cr = (CROSS*)store(sizeof(CROSS));
    cr->pts = (POINT**)store((j - f) * sizeof(POINT*));
    for (int k = f; k < j; ++k)
      if (include_bdry || !is_bdry(stored[k])) cr->pts[cr->npt++] = stored[k];
    cr->prev = tail;
    tail->next = cr;
    tail = cr;
    f = j;
  }
  if (head.next != NULL) head.next->prev = NULL;
  *cross = head.next;
  return YES;
}

// Compares neighbours in array order, so the points must already be sorted by x; none or one is
// consistent.
int consistent_components1d(INTERFACE* intfc) {
  int n = num_points_in(intfc);
  for (int i = 0; i + 1 < n; ++i)
    if (positive_component(intfc->points[i]->hs) != negative_component(intfc->points[i + 1]->hs)) return NO;
  return YES;
}

// Works from left to right and lets the left point win. Neighbours with components (1, 2) and (3,
// 4) become (1, 2) and (2, 4), and 3 is recorded as equivalent to 2. Right components stay as they
// are, so one repair does not set off another.
void reset_intfc_components(INTERFACE* intfc) {
  int n = num_points_in(intfc);
  for (int i = 0; i + 1 < n; ++i) {
    COMPONENT right = positive_component(intfc->points[i]->hs);
    COMPONENT left = negative_component(intfc->points[i + 1]->hs);
    if (right == left) continue;
    negative_component(intfc->points[i + 1]->hs) = right;
    set_equivalent_comps(left, right, intfc);
  }
}

// ---------------------------------------------------------------------------------------------
// Prints

void show_COMP_1d(FILE* file, INTERFACE* intfc) {
  // Prints the lists as last built, without a refresh; with none built, just the headings appear.
  INTERFACE_TABLE* T = intfc->table;
  fprintf(file, "\n\nCOMPONENTS by Grid Block for INTERFACE %llu:\n", interface_number(intfc));
  for (int ix = 0; T->compon1d != NULL && ix < T->rect_grid.gmax[0]; ++ix) {
    if (T->compon1d[ix] == COMP_ON_FRONT)
      fprintf(file, "ON ");
    else
      fprintf(file, "%2d ", T->compon1d[ix]);
  }
  fprintf(file, "\n");
  fprintf(file, "\n\n");
}

void show_point_comp_lists(INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  int nx = (T->compon1d != NULL) ? T->rect_grid.gmax[0] : 0;
  printf("\n\n\tHere is the component list of interface %llu:\n\n", interface_number(intfc));
  for (int ix = 0; ix < nx; ++ix) printf("Comp[%d] = %d\n", ix, T->compon1d[ix]);
  printf("\n\n\tHere is the point list of interface %llu\n\n", interface_number(intfc));
  for (int ix = 0; ix < nx; ++ix) {
    // pts_in_zone holds no start for an empty zone, so it is not read.
    if (T->num_of_points[ix] == 0) {
      printf("ix=%d:\tnum_of_points=0,\tpts_in_zone=NULL\n", ix);
      continue;
    }
    printf("ix=%d:\tnum_of_points=%d,\tpts_in_zone=", ix, T->num_of_points[ix]);
    for (int k = 0; k < T->num_of_points[ix]; ++k) printf("  %llu", point_number(T->pts_in_zone[ix][k]));
    printf("\n");
  }
}

void i_print_intersections1d(CROSS* cross, INTERFACE* intfc) {
  if (cross == NULL) {
    printf("NO INTERSECTIONS \n");
    return;
  }
  output();
  printf("INTERSECTIONS:\n\n");
  print_interface(intfc);
  printf("Here are the intersections:\n\n");
  int k = 0;
  for (CROSS* cr = cross; cr != NULL; cr = cr->next) {
    printf("Intersection %d, ", ++k);
    printf("Cross %p    next %p prev %p\n", (void*)cr, (void*)cr->next, (void*)cr->prev);
    printf("Crossing points\n");
    printf("cr->npt = %d\n", cr->npt);
    for (int i = 0; i < cr->npt; ++i) print_point(cr->pts[i]);
  }
}
