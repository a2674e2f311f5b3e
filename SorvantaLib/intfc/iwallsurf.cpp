// Wall surfaces of a three-component interface and ordered surface triples at a curve. Components 2
// and 3 are the fluids; a surface separating anything else is a wall. A triple is stored in one
// canonical order (by component pair, equal pairs by hypersurface index, then a non-wall surface moved
// to the last place), so the same three surfaces find the same row whatever order they come in; the
// last entry is positive and the other two are oriented against it.
#include <utility>

#include "int.h"

namespace {

const COMPONENT FLUID_COMP_1 = 2;
const COMPONENT FLUID_COMP_2 = 3;

// The canonical order of two surfaces of a triple: compare_surf, ties by hypersurface index.
bool precedes_in_triple(SURFACE* a, SURFACE* b) {
  int c = compare_surf(&a, &b);
  if (c != 0) return c < 0;
  return Hyper_surf_index(Hyper_surf(a)) < Hyper_surf_index(Hyper_surf(b));
}

void sort_triple(SURFACE** s) {
  for (int i = 1; i < 3; ++i)
    for (int j = i; j > 0 && precedes_in_triple(s[j], s[j - 1]); --j) std::swap(s[j], s[j - 1]);
}

// Orientation of entry k against the triple's last surface, from the shared component.
int orientation_against_last(SURFACE** s, int k) {
  COMPONENT p = positive_component(Hyper_surf(s[k])), n = negative_component(Hyper_surf(s[k]));
  COMPONENT pt = positive_component(Hyper_surf(s[2])), nt = negative_component(Hyper_surf(s[2]));
  if (p == pt) return NEGATIVE_ORIENTATION;
  if (p == nt || n == pt) return POSITIVE_ORIENTATION;
  if (n == nt) return NEGATIVE_ORIENTATION;
  printf("ERROR  add_to_o_surface sp[%d] impossible components\n", k);
  clean_up(ERROR);
}

}  // namespace

void set_is_wall_surface(SURFACE* s) {
  s->wall_flag = 1;
}

void set_is_not_wall_surface(SURFACE* s) {
  s->wall_flag = 0;
}

int is_wall_surface(SURFACE* s) {
  return (s->wall_flag == 1) ? YES : NO;
}

void get_default_fluid_comp(int* c1, int* c2) {
  *c1 = FLUID_COMP_1;
  *c2 = FLUID_COMP_2;
}

void reset_wall_flag_for_surface(INTERFACE* intfc) {
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) (*s)->wall_flag = -1;
}

void set_wall_flag_for_surface(INTERFACE* intfc) {
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
    COMPONENT p = positive_component(Hyper_surf(*s)), n = negative_component(Hyper_surf(*s));
    bool fluid = (p == FLUID_COMP_1 && n == FLUID_COMP_2) || (p == FLUID_COMP_2 && n == FLUID_COMP_1);
    (*s)->wall_flag = fluid ? 0 : 1;
  }
}

int compare_surf(const void* a, const void* b) {
  HYPER_SURF* hsa = Hyper_surf(*(SURFACE* const*)a);
  HYPER_SURF* hsb = Hyper_surf(*(SURFACE* const*)b);
  if (positive_component(hsa) != positive_component(hsb))
    return (positive_component(hsa) < positive_component(hsb)) ? -1 : 1;
  if (negative_component(hsa) != negative_component(hsb))
    return (negative_component(hsa) < negative_component(hsb)) ? -1 : 1;
  return 0;
}

int add_to_o_surfaces(O_SURFACE** table, int* count, SURFACE** s) {
  sort_triple(s);
  // The last place holds a non-wall surface whenever the triple has one.
  if (is_wall_surface(s[2]) && !is_wall_surface(s[1]))
    std::swap(s[1], s[2]);
  else if (is_wall_surface(s[2]) && is_wall_surface(s[1]) && !is_wall_surface(s[0]))
    std::swap(s[0], s[2]);
  for (int row = 0; row < *count; ++row)
    if (table[row][0].surface == s[0] && table[row][1].surface == s[1] && table[row][2].surface == s[2])
      return row;
  O_SURFACE* row = table[*count];
  for (int k = 0; k < 3; ++k) row[k].surface = s[k];
  row[2].orient = POSITIVE_ORIENTATION;
  for (int k = 0; k < 2; ++k) row[k].orient = orientation_against_last(s, k);
  ++*count;
  return -1;
}
