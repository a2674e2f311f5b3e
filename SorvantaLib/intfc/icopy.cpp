// Interface copying: a new, current interface with copies of every point, node and curve in the
// source's order, the same components, boundary types, random-number state and operation table.
// Records are copied through the source's operations but carved from the copy's storage, and nothing
// of the copy points into the source, so either interface can be deleted first. A copy that unwinds
// half-made is deleted, and the interface current before it is current again.
#include "int.h"

[[noreturn]] static void copy_failed(const char* what) {
  printf("ERROR in %s(), %s failed\n", "i_copy_interface", what);
  clean_up(ERROR);
}

static int index_of_node(NODE* n, NODE** nodes) {
  for (int i = 0; nodes && nodes[i]; ++i)
    if (nodes[i] == n) return i;
  return -1;
}

// The copy's own excluded-components list: the table copy would otherwise share the source's array.
static void copy_excluded_comps(INTERFACE* copy) {
  COMPONENT_LIST* list = &excluded_comps(copy);
  if (list->comps == NULL || list->max_num_comps <= 0) return;
  COMPONENT* comps = (COMPONENT*)Store(list->max_num_comps * sizeof(COMPONENT));
  for (int i = 0; i < list->num_comps; ++i) comps[i] = list->comps[i];
  list->comps = comps;
}

// Deletes a copy that unwinds half-made (a clean-up exit inside an unwinding scope, or another
// exception). It is deleted through the source's operations, which a finished copy would carry: the
// front layer's deletion drops the links that the source's records already hold into it. Its records
// are never walked, only its storage released, so a half-linked copy is safe to delete.
static void drop_half_made_copy(INTERFACE* intfc, INTERFACE* copy, INTERFACE* previous) {
  copy->_i_user_hooks = intfc->_i_user_hooks;
  (void)delete_interface(copy);
  if (previous != NULL && exists_interface(previous)) set_current_interface(previous);
}

static void copy_contents(INTERFACE* intfc, INTERFACE* copy) {
  if (intfc->dim == 1) {
    for (POINT** p = intfc->points; p && *p; ++p) copy_point(*p);
    copy->num_points = intfc->num_points;
  }
  for (NODE** n = intfc->nodes; n && *n; ++n)
    if (copy_node(*n) == NULL) copy_failed("copy_node(*pn++)");
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    NODE* newstart = copy->nodes[index_of_node((*c)->start, intfc->nodes)];
    NODE* newend = copy->nodes[index_of_node((*c)->end, intfc->nodes)];
    if (copy_curve(*c, newstart, newend) == NULL) copy_failed("copy_curve(*pc,newstart,newend)");
  }
  INTERFACE_TABLE *T = intfc->table, *CT = copy->table;
  // A fitted grid stays fitted on the copy, so it follows the copy's points at the next rebuild.
  set_topological_grid(copy, &T->rect_grid);
  CT->fixed_grid = T->fixed_grid;
  copy->e_comps = copy_e_comps(intfc);
  copy->default_comp = intfc->default_comp;
  CT->max_comp = T->max_comp;
  CT->min_comp = T->min_comp;
  copy->centroid_test = intfc->centroid_test;
  if (intfc->dim == 3) {
    copy->num_points = intfc->num_points;
    CT->num_surfaces = T->num_surfaces;
    copy_all_surfaces(intfc, copy);
    reset_nodes_posn(copy);
  }
  for (int i = 0; i < intfc->dim; ++i) {
    copy->rect_bdry_type[i][0] = intfc->rect_bdry_type[i][0];
    copy->rect_bdry_type[i][1] = intfc->rect_bdry_type[i][1];
  }
  copy->_i_user_hooks = intfc->_i_user_hooks;
  copy_excluded_comps(copy);
  copy->geom_outdated[0] = copy->geom_outdated[1] = YES;
}

INTERFACE* i_copy_interface(INTERFACE* intfc) {
  debug_print("copy_interface", "Entered i_copy_interface(%llu)\n", interface_number(intfc));
  if (!exists_interface(intfc)) return NULL;
  INTERFACE* previous = current_interface_if_any();
  INTERFACE* copy = make_interface(intfc->dim);
  if (copy == NULL) return NULL;
  try {
    copy_contents(intfc, copy);
  } catch (...) {
    drop_half_made_copy(intfc, copy, previous);
    throw;
  }
  debug_print("copy_interface", "Left i_copy_interface()\n");
  return copy;
}
