// Debug prints of the records of the three-dimensional surface-surface intersection search: a
// crossing curve C_CURVE, its crossing bonds C_BOND and each bond's two surface parts C_SURF with
// their end flags. All lines go to standard output; the records are only read. A NULL record prints
// one line naming its kind.
#include "int.h"

namespace {

// One-line form of a bond for the point list. Both ends are printed, so a break in the chain shows
// where the end on one line differs from the start on the next. cb and both its points must be
// non-NULL.
void print_bond_ends(C_BOND* cb) {
  POINT* ps = cb->start;
  POINT* pe = cb->end;
  // point_number gives list positions only while the current interface is one-dimensional;
  // otherwise the values in parentheses are point addresses in decimal.
  printf("prev 0x%p next 0x%p, (%llu) %g %g %g -> (%llu) %g %g %g\n", (void*)cb->prev, (void*)cb->next,
         point_number(ps), Coords(ps)[0], Coords(ps)[1], Coords(ps)[2], point_number(pe), Coords(pe)[0],
         Coords(pe)[1], Coords(pe)[2]);
}

void print_bond_point(const char* label, POINT* p) {
  printf("%s %llu %g %g %g\n", label, point_number(p), Coords(p)[0], Coords(p)[1], Coords(p)[2]);
}

}  // namespace

// Walks the bond list three times: to count it, to print one line per bond, and to print each bond
// in full. intfc is only handed down, for numbering the tris.
void print_c_curve(C_CURVE* cc, INTERFACE* intfc) {
  if (cc == NULL) {
    printf("NULL C_CURVE\n");
    return;
  }
  printf("C_CURVE structure 0x%p\n", (void*)cc);
  printf("interface = %llu\n", interface_number(cc->interface));
  printf("start node - ");
  print_node(cc->start);
  printf("end node - ");
  print_node(cc->end);
  printf("s[0] = %llu, s[1] = %llu\n", surface_number(cc->s[0]), surface_number(cc->s[1]));
  printf("curve = %llu\n", curve_number(cc->curve));
  printf("num_points = %d\n", cc->num_points);
  printf("C_BOND's first = 0x%p last = 0x%p\n", (void*)cc->first, (void*)cc->last);
  // Counted from the links, so the stored num_points and the real list length can both be read
  // from the print. The walks stop at a NULL next, not at cc->last.
  int num_bonds = 0;
  for (C_BOND* cb = cc->first; cb != NULL; cb = cb->next) ++num_bonds;
  printf("%d C_BOND's on C_CURVE\n", num_bonds);
  printf("\nPoint list\n");
  for (C_BOND* cb = cc->first; cb != NULL; cb = cb->next) print_bond_ends(cb);
  printf("\n");
  for (C_BOND* cb = cc->first; cb != NULL; cb = cb->next) {
    printf("\n");
    print_c_bond(cb, intfc);
  }
  printf("End C_CURVE structure 0x%p\n", (void*)cc);
}

void print_c_bond(C_BOND* cb, INTERFACE* intfc) {
  if (cb == NULL) {
    printf("NULL C_BOND\n");
    return;
  }
  printf("C_BOND structure 0x%p\n", (void*)cb);
  printf("prev = 0x%p, next = 0x%p\n", (void*)cb->prev, (void*)cb->next);
  print_bond_point("start", cb->start);
  print_bond_point("end", cb->end);
  printf("bond - ");
  print_bond(cb->bond);
  printf("s[0] - ");
  print_c_surf(&cb->s[0], intfc);
  printf("s[1] - ");
  print_c_surf(&cb->s[1], intfc);
  // Only the address: print_c_curve prints its bonds through this function, so calling it here
  // would recurse without end.
  printf("c_curve = 0x%p\n", (void*)cb->c_curve);
  printf("End C_BOND structure 0x%p\n", (void*)cb);
}

void print_c_surf(C_SURF* cs, INTERFACE* intfc) {
  if (cs == NULL) {
    printf("NULL C_SURF\n");
    return;
  }
  printf("C_SURF structure 0x%p\n", (void*)cs);
  printf("t - ");
  print_tri(cs->t, intfc);
  printf("prev_t = %llu, next_t = %llu\n", tri_number(cs->prev_t, intfc), tri_number(cs->next_t, intfc));
  printf("start flag - ");
  // Both flags are members of cs, so the NULL branch of print_c_surf_flag is not reached from
  // here.
  print_c_surf_flag(&cs->start_flag);
  printf("end flag - ");
  print_c_surf_flag(&cs->end_flag);
  printf("End C_SURF structure 0x%p\n", (void*)cs);
}

void print_c_surf_flag(C_SURF_FLAG* f) {
  if (f == NULL) {
    printf("NULL C_SURF_FLAG\n");
    return;
  }
  printf("on bdry = %s\n", y_or_n(f->on_bdry));
  printf("edge vertex = %s\n", y_or_n(f->edge_vertex));
  printf("tri side index = %d\n", f->tri_side_index);
}
