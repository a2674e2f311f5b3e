// The topological grid every point location works over, the dimension dispatch of component lookups,
// the interior component near a point and the consistency of components around two-dimensional nodes.
// Setting the grid marks the table's new_grid, so the next lookup rebuilds its per-block lists; a
// grid fitted to the interface (fixed_grid NO) is refitted by every rebuild and so follows the points.
#include <cmath>
#include <vector>

#include "int.h"

static const int dgmax[MAXD] = {20, 20, 20};  // cells per direction of a fitted grid

// The grid of a box without points: bounds +infinity and -infinity, set field by field because no
// measure exists for it.
static void set_empty_grid(RECT_GRID* gr, const double* L, const double* U, int dim) {
  gr->dim = dim;
  gr->Remap = *remap_info();
  gr->Remap.area = 0.0;
  for (int i = 0; i < dim; ++i) {
    gr->L[i] = gr->GL[i] = gr->VL[i] = L[i];
    gr->U[i] = gr->GU[i] = gr->VU[i] = U[i];
    gr->gmax[i] = dgmax[i];
    gr->h[i] = (U[i] - L[i]) / dgmax[i];
    gr->lbuf[i] = gr->ubuf[i] = 0;
    gr->grid_lines[i] = gr->cell_centers[i] = gr->cell_widths[i] = NULL;
  }
  gr->glstore = NULL;
}

// Fits a 20-cell-per-direction grid to the bounding box of the interface's points. A flat extent
// (all points on one line) is widened to half the largest extent, or to 1 when every extent is flat,
// so the grid keeps a positive measure.
static void fit_topological_grid(INTERFACE* intfc, RECT_GRID* gr) {
  int dim = intfc->dim;
  double L[MAXD], U[MAXD];
  for (int i = 0; i < dim; ++i) {
    L[i] = HUGE_VAL;
    U[i] = -HUGE_VAL;
  }
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  bool any = false;
  next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) {
    any = true;
    for (int i = 0; i < dim; ++i) {
      L[i] = std::fmin(L[i], Coords(p)[i]);
      U[i] = std::fmax(U[i], Coords(p)[i]);
    }
  }
  if (!any) {
    set_empty_grid(gr, L, U, dim);
    return;
  }
  double widest = 0.0;
  for (int i = 0; i < dim; ++i) widest = std::fmax(widest, U[i] - L[i]);
  double pad = (widest > 0.0) ? 0.25 * widest : 0.5;
  for (int i = 0; i < dim; ++i)
    if (!(U[i] > L[i])) {
      L[i] -= pad;
      U[i] += pad;
    }
  set_rect_grid(L, U, L, U, NULL, NULL, dgmax, dim, remap_info(), gr);
}

void set_topological_grid(INTERFACE* intfc, RECT_GRID* grid) {
  INTERFACE_TABLE* T = table_of_interface(intfc);
  if (T == NULL) return;
  T->new_grid = YES;
  if (grid != NULL) {
    copy_rect_grid(&T->rect_grid, grid);
    T->fixed_grid = YES;
    return;
  }
  T->fixed_grid = NO;
  fit_topological_grid(intfc, &T->rect_grid);
}

int top_grid_block(const double* coords, INTERFACE* intfc, int* icoords) {
  const RECT_GRID* gr = &topological_grid(intfc);
  for (int i = 0; i < gr->dim; ++i) {
    if (!std::isfinite(coords[i]) || !(gr->h[i] > 0.0) || !std::isfinite(gr->h[i])) return NO;
  }
  if (!rect_in_which(coords, icoords, gr)) return NO;
  for (int i = 0; i < gr->dim; ++i)
    if (icoords[i] < 0 || icoords[i] >= gr->gmax[i]) return NO;
  return YES;
}

COMPONENT component(double* coords, INTERFACE* intfc) {
  switch (intfc->dim) {
    case 1:
      return component1d(coords, intfc);
    case 2:
      return component2d(coords, intfc);
    case 3:
      return component3d(coords, intfc);
    default:
      return COMP_NONE;
  }
}

COMPONENT long_component(double* coords, INTERFACE* intfc) {
  switch (intfc->dim) {
    case 2:
      return long_component2d(coords, intfc);
    case 3:
      return long_component3d(coords, intfc);
    default:
      return COMP_NONE;
  }
}

COMPONENT nearest_interior_comp(int several, COMPONENT comp, double* coords, INTERFACE* intfc) {
  if (several == NO || intfc->hss == NULL) return comp;
  COMPONENT ext = exterior_component(intfc);
  COMPONENT c = component(coords, intfc);
  if (!equivalent_comps(c, ext, intfc)) return c;
  double ans[MAXD], t[MAXD];
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  if (!nearest_interface_point(coords, c, intfc, 1, NULL, ans, t, &hse, &hs)) {
    screen("ERROR in nearest_interior_comp(), nearest_interface_point() failed\n");
    clean_up(ERROR);
  }
  COMPONENT neg = negative_component(hs);
  return equivalent_comps(neg, ext, intfc) ? positive_component(hs) : neg;
}

void show_COMP(FILE* file, INTERFACE* intfc) {
  if (intfc->modified) make_interface_topology_lists(intfc);
  if (intfc->dim == 1)
    show_COMP_1d(file, intfc);
  else if (intfc->dim == 2)
    show_COMP_2d(file, intfc);
  else if (intfc->dim == 3)
    show_COMP_3d(file, intfc);
}

// ---------------------------------------------------------------------------------------------
// Components around nodes

// The component on the far side of curve i (towards curve i + 1) and on the near side of curve i + 1,
// taken around an ordered node.
static COMPONENT comp_after(const O_NODE* on, int i) {
  HYPER_SURF* hs = on->nc[i]->hs;
  return (on->orient[i] == POSITIVE_ORIENTATION) ? negative_component(hs) : positive_component(hs);
}
static COMPONENT comp_before(const O_NODE* on, int i) {
  HYPER_SURF* hs = on->nc[i]->hs;
  return (on->orient[i] == POSITIVE_ORIENTATION) ? positive_component(hs) : negative_component(hs);
}

// The first pair of angular neighbours that disagree, by exact numbers or up to equivalence; -1 when
// all agree.
static int first_disagreement(const O_NODE* on, bool up_to_equivalence) {
  INTERFACE* intfc = on->node->interface;
  for (int i = 0; i < on->num_c; ++i) {
    int j = (i + 1) % on->num_c;
    COMPONENT a = comp_after(on, i), b = comp_before(on, j);
    if (up_to_equivalence ? !equivalent_comps(a, b, intfc) : a != b) return i;
  }
  return -1;
}

int check_comps_at_nodes(INTERFACE* intfc, O_NODE** onode_list) {
  if (intfc->dim != 2) return 0;
  debug_print("ccn", "Entered check_comps_at_nodes()\n");
  O_NODE head{};
  O_NODE* tail = &head;
  int num_inconsistent = 0;
  for (NODE** n = intfc->nodes; n && *n; ++n) {
    O_NODE* on = make_onode(*n);
    if (on == NULL || first_disagreement(on, false) < 0) continue;
    ++num_inconsistent;
    on->prev = tail;
    on->next = NULL;
    tail->next = on;
    tail = on;
    if (debugging("inconsis")) print_node(*n);
  }
  if (head.next != NULL) head.next->prev = NULL;
  if (num_inconsistent > 0 && debugging("ccn")) {
    printf("Inconsistent components found at nodes\n");
    for (O_NODE* on = head.next; on != NULL; on = on->next) print_onode(on);
    print_interface(intfc);
  }
  if (onode_list != NULL) *onode_list = head.next;
  debug_print("ccn", "Left check_comps_at_nodes(), num_inconsistent = %d\n", num_inconsistent);
  return num_inconsistent;
}

int comps_consistent_at_node(NODE* node) {
  if (is_subdomain_node(node) || is_virtual_fixed_node(node)) return YES;
  int num_in = 0, num_out = 0;
  num_curves_at_node(node, &num_in, &num_out);
  int num_c = num_in + num_out;
  if (num_c == 0) return YES;
  // One process-wide record, grown only for a node with more curves than any before.
  static ONODE_SCRATCH scratch;
  O_NODE on;
  make_onode_in_scratch(&on, node, &scratch);
  return (first_disagreement(&on, true) < 0) ? YES : NO;
}
