// Imposing the states of flow-specified regions on the interface of a good new front: a surface (a
// curve in two dimensions, a point in one) that borders such a region takes the region's state on
// that side.
#include "front.h"

namespace {

// Whether the front's region list holds a region after its head.
bool has_regions(Front* front) {
  return front != NULL && front->fsr_list != NULL && front->fsr_list->next != NULL;
}

// The first region of the list whose component is equivalent to either side's component.
FlowSpecifiedRegion* region_bordering(HYPER_SURF* hs, Front* front) {
  for (FlowSpecifiedRegion* r = front->fsr_list->next; r != NULL; r = r->next)
    if (equivalent_comps(r->comp, positive_component(hs), front->interf) ||
        equivalent_comps(r->comp, negative_component(hs), front->interf))
      return r;
  return NULL;
}

void impose_at_point(POINT* p, HSE* hse, HYPER_SURF* hs, Front* front) {
  Locstate sl, sr;
  slsr(p, hse, hs, &sl, &sr);
  RegionIsFlowSpecified(sl, NULL, Coords(p), negative_component(hs), -1, front);
  RegionIsFlowSpecified(sr, NULL, Coords(p), positive_component(hs), -1, front);
}

}  // namespace

void EnforceFlowSpecifedStates1d(Front* front) {
  if (!has_regions(front) || front->rect_grid->dim != 1 || front->interf == NULL) return;
  for (POINT** p = front->interf->points; p != NULL && *p != NULL; ++p)
    if (region_bordering((*p)->hs, front) != NULL) impose_at_point(*p, NULL, (*p)->hs, front);
}

void EnforceFlowSpecifedStates2d(Front* front) {
  if (!has_regions(front) || front->rect_grid->dim != 2 || front->interf == NULL) return;
  for (CURVE** c = front->interf->curves; c != NULL && *c != NULL; ++c) {
    HYPER_SURF* hs = (*c)->hs;
    if (is_subdomain_boundary(hs) || wave_type(hs) == PASSIVE_BOUNDARY) continue;
    if (region_bordering(hs, front) == NULL || (*c)->first == NULL) continue;
    impose_at_point((*c)->first->start, Hyper_surf_element_of_bond((*c)->first), hs, front);
    for (BOND* b = (*c)->first; b != NULL; b = b->next)
      impose_at_point(b->end, Hyper_surf_element_of_bond(b), hs, front);
  }
}

void EnforceFlowSpecifedStates3d(Front* front) {
  if (!has_regions(front) || front->rect_grid->dim != 3 || front->interf == NULL) return;
  for (SURFACE** s = front->interf->surfaces; s != NULL && *s != NULL; ++s) {
    HYPER_SURF* hs = (*s)->hs;
    if (is_subdomain_boundary(hs) || wave_type(hs) == PASSIVE_BOUNDARY) continue;
    if (region_bordering(hs, front) == NULL) continue;
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next)
      for (int i = 0; i < 3; ++i)
        impose_at_point(Point_of_tri(t)[i], Hyper_surf_element_of_tri(t), hs, front);
  }
}
