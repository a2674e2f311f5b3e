// Consistency of a three-dimensional front interface: the interface layer's structural check, then
// the states the front layer keeps on it. Every point needs both states, and the bond-tris of two
// consecutive bonds of a curve must keep the same state records at the point the bonds share.
// Nothing here is fatal: every defect is reported, so one call lists them all.
#include "front.h"

namespace {

const char* const warn = "WARNING in f_consistent_interface(), ";

int bond_tri_count(BOND* b) {
  int n = 0;
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt) ++n;
  return n;
}

void print_btri_owner(BOND_TRI* bt) {
  printf("curve = %llu\n", curve_number(bt->curve));
  printf("surface = %llu\n", surface_number(bt->surface));
  printf("orient = %s\n", orientation_name(bt->orient));
}

int points_have_states(INTERFACE* intfc) {
  int status = YES;
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) {
    const char* side[2] = {"left", "right"};
    Locstate st[2] = {left_state(p), right_state(p)};
    for (int k = 0; k < 2; ++k) {
      if (st[k] != NULL) continue;
      screen("%s %s state at point is NULL\n", warn, side[k]);
      printf("p %llu %g %g %g\n", point_number(p), Coords(p)[0], Coords(p)[1], Coords(p)[2]);
      printf("surface = %llu\n", surface_number(Surface_of_hs(hs)));
      print_tri(Tri_of_hse(hse), intfc);
      status = NO;
    }
  }
  return status;
}

// The states B keeps at the end of its bond it shares with the neighbouring bond nb (towards_next:
// b's end, nb's start; otherwise b's start, nb's end) compared with those of N, the bond-tri at the
// same position of nb's list.
int neighbour_states_agree(BOND* b, BOND* nb, int i, bool towards_next, INTERFACE* intfc) {
  BOND_TRI* B = Bond_tris(b)[i];
  const char* end = towards_next ? "end" : "start";
  const char* other = towards_next ? "next" : "prev";
  if (i >= bond_tri_count(nb)) {
    screen("%s inconsistent numbers of bond tris\n", warn);
    printf("b has %d bond tris while b->%s has %d bond tris\n", bond_tri_count(b), other, bond_tri_count(nb));
    print_btri_owner(B);
    printf("b - ");
    print_bond(b);
    printf("b->%s - ", other);
    print_bond(nb);
    print_tri(B->tri, intfc);
    return NO;
  }
  BOND_TRI* N = Bond_tris(nb)[i];
  Locstate mine[2] = {towards_next ? left_end_btri_state(B) : left_start_btri_state(B),
                      towards_next ? right_end_btri_state(B) : right_start_btri_state(B)};
  Locstate theirs[2] = {towards_next ? left_start_btri_state(N) : left_end_btri_state(N),
                        towards_next ? right_start_btri_state(N) : right_end_btri_state(N)};
  const char* side[2] = {"left", "right"};
  int status = YES;
  for (int k = 0; k < 2; ++k) {
    if (mine[k] == theirs[k]) continue;
    screen("%s %s states different at b->%s\n", warn, side[k], end);
    print_btri_owner(B);
    printf("%s surface = %llu\n", other, surface_number(N->surface));
    printf("%s orient = %s\n", other, orientation_name(N->orient));
    printf("b - ");
    print_bond(b);
    printf("b->%s - ", other);
    print_bond(nb);
    printf("tri - ");
    print_tri(B->tri, intfc);
    printf("%s tri - ", other);
    print_tri(N->tri, intfc);
    status = NO;
  }
  return status;
}

int bond_tris_have_states(INTERFACE* intfc) {
  int status = YES;
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c)
    for (BOND* b = (*c)->first; b != NULL; b = b->next)
      for (int i = 0; Bond_tris(b) != NULL && Bond_tris(b)[i] != NULL; ++i) {
        BOND_TRI* B = Bond_tris(b)[i];
        const char* side[2] = {"left", "right"};
        Locstate st[2] = {left_start_btri_state(B), right_start_btri_state(B)};
        for (int k = 0; k < 2; ++k) {
          if (st[k] != NULL) continue;
          screen("%s %s start btri state is NULL\n", warn, side[k]);
          print_btri_owner(B);
          print_bond(b);
          print_tri(B->tri, intfc);
          status = NO;
        }
        if (b->prev != NULL && !neighbour_states_agree(b, b->prev, i, false, intfc)) status = NO;
        if (b->next != NULL && !neighbour_states_agree(b, b->next, i, true, intfc)) status = NO;
      }
  return status;
}

}  // namespace

int f_consistent_interface(INTERFACE* intfc) {
  if (intfc->dim != 3) return NO;
  int status = i_consistent_interface(intfc);
  if (size_of_state(intfc) == 0) return status;
  if (!points_have_states(intfc)) status = NO;
  if (!bond_tris_have_states(intfc)) status = NO;
  if (status == NO) {
    screen("Inconsistent interface\n");
    print_interface(intfc);
    return NO;
  }
  return YES;
}
