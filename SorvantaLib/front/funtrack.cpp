// Untracking of a one-dimensional point and of a three-dimensional surface: the hypersurface goes,
// and the components on its two sides become one given component around it.
#include <algorithm>
#include <vector>

#include "front.h"

int f_untrack_point(POINT* p, COMPONENT comp, Front* front) {
  INTERFACE* intfc = front->interf;
  if (intfc->points == NULL) {
    printf("WARNING in f_untrack_point(), intfc->points is NULL\n");
    return NO;
  }
  int np = intfc->num_points, i = 0;
  while (i < np && intfc->points[i] != p) ++i;
  if (i == np) {
    printf("WARNING in f_untrack_point(), point is not on the interface\n");
    return NO;
  }
  if (debugging("untrack")) printf("point %llu selected for untracking\n", point_number(p));
  if (i > 0) positive_component(intfc->points[i - 1]->hs) = comp;
  if (i + 1 < np) negative_component(intfc->points[i + 1]->hs) = comp;
  positive_component(p->hs) = comp;
  negative_component(p->hs) = comp;
  if (!delete_point(p)) {
    screen("ERROR in f_untrack_point(), can't delete point\n");
    clean_up(ERROR);
  }
  reset_intfc_components(intfc);
  return YES;
}

static void equate_if_not_yet(COMPONENT a, COMPONENT b, INTERFACE* intfc) {
  if (!equivalent_comps(a, b, intfc)) set_equivalent_comps(a, b, intfc);
}

// Adds the curves of a NULL-terminated list to `gathered`, each once.
static void gather_curves(CURVE** curves, std::vector<CURVE*>* gathered) {
  for (CURVE** c = curves; c && *c; ++c)
    if (std::find(gathered->begin(), gathered->end(), *c) == gathered->end()) gathered->push_back(*c);
}

static bool has_curves(NODE* n) {
  return (n->in_curves != NULL && n->in_curves[0] != NULL) ||
         (n->out_curves != NULL && n->out_curves[0] != NULL);
}

int f_untrack_surface(SURFACE* s, COMPONENT comp, Front* front) {
  INTERFACE* intfc = s->interface;
  COMPONENT cp = positive_component(s->hs), cn = negative_component(s->hs);
  int flow_n = ComponentIsFlowSpecified(cn, front), flow_p = ComponentIsFlowSpecified(cp, front);
  if (flow_n && !flow_p)
    SetActiveFlowComponent(cn, front);
  else if (flow_p && !flow_n)
    SetActiveFlowComponent(cp, front);
  equate_if_not_yet(cp, cn, intfc);
  equate_if_not_yet(cp, comp, intfc);
  equate_if_not_yet(cn, comp, intfc);
  std::vector<CURVE*> bounding;
  gather_curves(s->pos_curves, &bounding);
  gather_curves(s->neg_curves, &bounding);
  delete_surface(s);
  for (SURFACE** ss = intfc->surfaces; ss && *ss; ++ss) {
    HYPER_SURF* hs = (*ss)->hs;
    if (positive_component(hs) == cp || positive_component(hs) == cn) positive_component(hs) = comp;
    if (negative_component(hs) == cp || negative_component(hs) == cn) negative_component(hs) = comp;
  }
  for (CURVE* c : bounding) {
    if (c->pos_surfaces != NULL || c->neg_surfaces != NULL) continue;
    NODE *ns = c->start, *ne = c->end;
    delete_curve(c);
    if (!has_curves(ns)) delete_node(ns);
    if (ne != ns && !has_curves(ne)) delete_node(ne);
  }
  return YES;
}
