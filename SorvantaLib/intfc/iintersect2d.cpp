// Two-dimensional self-intersection search: every crossing of two bonds that share a block of the
// topological grid, as a cross list with a new interface point at each crossing. Only bonds listed in
// one block are compared, so the cost follows the squares of the blocks' entry counts; a bond pair met
// in several blocks is reported once. A crossing at a bond's start does not count, one at its end does.
#include <cmath>
#include <unordered_set>

#include "ilocate2d.h"

// Solves A + s*C = start of K + u*D, with L the longer bond and K the shorter; on equal lengths b2
// is L. For L from (0,0) to (4,0) and K from (1,-1) to (1,1), cr is -8, s is 0.25, u is 0.5 and
// the point is (1,0). p is written only when the result is YES.
int cross_bonds(BOND* b1, BOND* b2, POINT* p) {
  BOND *L = b1, *K = b2;
  if (!(b1->length > b2->length)) {
    L = b2;
    K = b1;
  }
  const double* A = Coords(L->start);
  double C[2] = {Coords(L->end)[0] - A[0], Coords(L->end)[1] - A[1]};
  double D[2] = {Coords(K->end)[0] - Coords(K->start)[0], Coords(K->end)[1] - Coords(K->start)[1]};
  double w[2] = {Coords(K->start)[0] - A[0], Coords(K->start)[1] - A[1]};
  // Scaled by both lengths, so comparing cr with it tests the sine of the angle whatever the size
  // of the bonds.
  double eps = parallel_tol(current_interface()) * b1->length * b2->length;
  double cr = D[0] * C[1] - D[1] * C[0];
  double at[2];
  if (std::fabs(cr) > eps) {
    double s = (D[0] * w[1] - D[1] * w[0]) / cr;
    double u = -(w[0] * C[1] - w[1] * C[0]) / cr;
    // With the start open and the end closed, a crossing at the joint of two successive bonds
    // counts for one of them, not both. The negated form also rejects NaN.
    if (!(s > 0.0 && s <= 1.0 && u > 0.0 && u <= 1.0)) return NO;
    // The mean of the points computed along each bond, which spreads the rounding error over both.
    for (int i = 0; i < 2; ++i) at[i] = A[i] + 0.5 * (s * C[i] + w[i] + u * D[i]);
  } else {
    // Parallel, but the start of K lies off the line of L.
    if (std::fabs(w[0] * C[1] - w[1] * C[0]) > eps) return NO;
    // Collinear within tolerance: an end of the shorter bond inside the longer bond's box.
    auto in_box = [&](const double* v) {
      for (int i = 0; i < 2; ++i)
        if (!(std::fmin(0.0, C[i]) <= v[i] && v[i] <= std::fmax(0.0, C[i]))) return false;
      return true;
    };
    double kend[2] = {w[0] + D[0], w[1] + D[1]};
    // This box is closed at both ends, unlike the test above. The start of K is tried first, so
    // (1,0) to (3,0) inside (0,0) to (4,0) gives (1,0).
    if (in_box(w)) {
      at[0] = Coords(K->start)[0];
      at[1] = Coords(K->start)[1];
    } else if (in_box(kend)) {
      at[0] = Coords(K->end)[0];
      at[1] = Coords(K->end)[1];
    } else {
      return NO;
    }
  }
  Coords(p)[0] = at[0];
  Coords(p)[1] = at[1];
  return YES;
}

// Returns the first crossing met from the side that orient selects, not the one nearest along b.
// Without a crossing, *bc and p stay unchanged.
int bond_crosses_curve(BOND* b, CURVE* c, POINT* p, BOND** bc, int orient) {
  bool forward = orient == POSITIVE_ORIENTATION;
  for (BOND* bb = forward ? c->first : c->last; bb != NULL; bb = forward ? bb->next : bb->prev)
    if (cross_bonds(b, bb, p)) {
      *bc = bb;
      return YES;
    }
  return NO;
}

// Subdomain boundaries are left out whatever include_bdry says; it admits only the other boundary
// curves.
static bool takes_part(CURVE* c, int include_bdry) {
  if (is_subdomain_boundary(c->hs)) return false;
  return include_bdry || !is_bdry(c);
}

// Compares point addresses, not coordinates. Without this test two bonds ending at one node would
// be reported as crossing there, since ends count.
static bool bonds_touch(BOND* a, BOND* b) {
  return a->next == b || a->prev == b || a->start == b->start || a->start == b->end || a->end == b->start ||
         a->end == b->end;
}

namespace {
struct BondPairHash {
  size_t operator()(const std::pair<BOND*, BOND*>& k) const {
    // Depends on the order of the pair, so callers must sort it first.
    return std::hash<const void*>()(k.first) * 31u ^ std::hash<const void*>()(k.second);
  }
};
}  // namespace

// Unlinks every cross whose bond pair (in either order) was met before in the list.
static void remove_duplicate_crosses(CROSS* head) {
  std::unordered_set<std::pair<BOND*, BOND*>, BondPairHash> seen;
  for (CROSS* cr = head->next; cr != NULL;) {
    // Taken before cr may be unlinked.
    CROSS* next = cr->next;
    BOND *a = cr->b1, *b = cr->b2;
    if (a > b) std::swap(a, b);
    if (!seen.insert({a, b}).second) delete_from_cross_list(cr);
    cr = next;
  }
}

// YES means that the search ran, and *cross is NULL if it found nothing. On NO *cross is not
// written.
int i_intersections2d(INTERFACE* intfc, CROSS** cross, int include_bdry) {
  start_clock("intersections");
  INTERFACE* saved = current_interface();
  // cross_bonds takes its tolerance from the current interface, so intfc must be current during
  // the search; both exits put the old one back.
  set_current_interface(intfc);
  if (!bond_lists_current(intfc)) {
    screen("WARNING in i_intersections2d(), make_bond_comp_lists() failed\n");
    stop_clock("intersections");
    set_current_interface(saved);
    return NO;
  }
  INTERFACE_TABLE* T = intfc->table;
  int nx = T->rect_grid.gmax[0], ny = T->rect_grid.gmax[1];
  // The lists stay valid through the search although each new point marks the interface modified.
  CROSS head{};
  CROSS* tail = &head;
  for (int iy = 0; iy < ny; ++iy)
    for (int ix = 0; ix < nx; ++ix) {
      int n = T->num_of_bonds[iy][ix];
      if (T->compon2d[iy][ix] != COMP_ON_FRONT || n < 2) continue;
      BOND** bonds = T->bonds[iy][ix];
      CURVE** curves = T->curves[iy][ix];
      // Starting k at m + 1 takes each pair of a block once: four entries give six pairs.
      for (int m = 0; m < n - 1; ++m) {
        if (!takes_part(curves[m], include_bdry)) continue;
        for (int k = m + 1; k < n; ++k) {
          if (!takes_part(curves[k], include_bdry) || bonds_touch(bonds[m], bonds[k])) continue;
          // A scratch point on the stack; an interface point is made only after a hit.
          POINT at{};
          if (!cross_bonds(bonds[m], bonds[k], &at)) continue;
          POINT* q = Point(Coords(&at));
          CROSS* cr = (CROSS*)store(sizeof(CROSS));
          cr->c1 = curves[m];
          cr->b1 = bonds[m];
          cr->c2 = curves[k];
          cr->b2 = bonds[k];
          cr->p = q;
          cr->prev = tail;
          tail->next = cr;
          tail = cr;
        }
      }
    }
  // Runs while the first cross still has head before it, so that one can be unlinked like the
  // others.
  remove_duplicate_crosses(&head);
  // head is a local, so no link to it may remain in the returned list.
  if (head.next != NULL) head.next->prev = NULL;
  *cross = head.next;
  set_current_interface(saved);
  stop_clock("intersections");
  return YES;
}

// ---------------------------------------------------------------------------------------------
// Prints

void i_print_intersections2d(CROSS* cross, INTERFACE* intfc) {
  output();
  printf("INTERSECTIONS:\n\n");
  print_interface(intfc);
  printf("Here are the intersections:\n\n");
  int k = 0;
  for (CROSS* cr = cross; cr != NULL; cr = cr->next) {
    printf("Intersection %d:", ++k);
    printf("\nCorresponding Cross Node:\n");
    printf("Cross at position (%g, %g)\n", Coords(cr->p)[0], Coords(cr->p)[1]);
    printf("Crossing bonds\n");
    print_bond(cr->b1);
    print_bond(cr->b2);
    printf("Crossing curves, cr->c1 = %llu, cr->c2 = %llu\n", curve_number(cr->c1), curve_number(cr->c2));
    // A curve that crosses itself is printed once, not twice.
    if (cr->c1 == cr->c2) {
      printf("One Self-Intersecting Curve:\n\n");
      print_curve(cr->c1);
    } else {
      printf("Two Curves that Intersect:\n\n");
      print_curve(cr->c1);
      print_curve(cr->c2);
    }
  }
}

void i_print_crossing_elements2d(CROSS* cross, INTERFACE* intfc) {
  if (cross == NULL) return;
  printf("Crossing bonds of intersections\n");
  int k = 0;
  for (CROSS* cr = cross; cr != NULL; cr = cr->next) {
    printf("Intersection %d, ", ++k);
    print_general_vector("at position ", Coords(cr->p), intfc->dim, "\n");
    // Pairs each bond with its curve, so one loop prints both sides in the same form.
    struct {
      const char* tag;
      BOND* b;
      CURVE* c;
    } sides[] = {{"1", cr->b1, cr->c1}, {"2", cr->b2, cr->c2}};
    for (const auto& s : sides) {
      printf("Bond cr->b%s %llu on curve cr->c%s %llu\n", s.tag, bond_number(s.b, s.c->interface), s.tag,
             curve_number(s.c));
      print_bond(s.b);
      printf("cr->b%s->start %llu, cr->b%s->end %llu\n", s.tag, point_number(s.b->start), s.tag,
             point_number(s.b->end));
    }
  }
}
