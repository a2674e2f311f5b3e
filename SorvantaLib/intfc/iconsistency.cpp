// Interface consistency checks and the small lookups used while hunting faults in surfaces. The
// check walks every link of an interface (nodes, curves and bond chains, and in three dimensions
// bond-triangle links, triangle lists, triangle neighbours and the fans around vertices), prints a
// warning for each broken one and goes on; it never repairs and never ends the run, so its walks stop
// at cycles and at links that lead nowhere. allow_null_sides holds for exactly one 3-D check.
#include <cmath>
#include <vector>

#include "int.h"

namespace {

// Relaxes two tests while YES: tri_side_consistent() then accepts a NULL neighbour on a side that
// is not a boundary side, and check_points3d() accepts an open fan around a point that is not a
// boundary point. Corrupt fans still fail.
int allow_null_sides = NO;

// Set when a list of the interface under check ends in NULL or runs in a circle: its print would
// not come back, so it is left out.
bool lists_unwalkable = false;

const char* const intfc_prefix = "WARNING in i_consistent_interface(), ";

// A walk along next links that notices a cycle: the second cursor moves every other step.
template <typename T>
struct CycleGuard {
  T* slow;
  int steps = 0;
  explicit CycleGuard(T* start) : slow(start) {}
  // Call it once per step with the node about to be entered. On a chain A, B, C, back to B the
  // cursor stays on A for step 1 and moves to B on step 2; on step 3 the walk is about to enter B
  // again, so they meet. The cursor only crosses links the walk has already followed, so it never
  // lands on NULL; a NULL fast is the normal end.
  bool looped(T* fast, T* (*advance)(T*)) {
    if (++steps % 2 == 0) slow = advance(slow);
    return fast != NULL && fast == slow;
  }
};

BOND* next_bond_of(BOND* b) {
  return b->next;
}
TRI* next_tri_of(TRI* t) {
  return t->next;
}

// Whether the bond chain of c, followed from its first bond, ends in NULL: only then may it be
// printed or searched.
bool chain_ends_in_null(CURVE* c) {
  CycleGuard<BOND> guard(c->first);
  for (BOND* b = c->first; b != NULL; b = b->next)
    if (guard.looped(b->next, next_bond_of)) return false;
  return true;
}

bool same_point3(const double* x, const double* y, double tol, int dim) {
  for (int i = 0; i < dim; ++i)
    if (std::fabs(x[i] - y[i]) > tol) return false;
  return true;
}

void print_side_points(POINT* ps, POINT* pe, const char* sep) {
  screen("ps(%llu)%s(%g, %g, %g), ", point_number(ps), sep, Coords(ps)[0], Coords(ps)[1], Coords(ps)[2]);
  screen("\tpe(%llu)%s(%g, %g, %g)\n", point_number(pe), sep, Coords(pe)[0], Coords(pe)[1], Coords(pe)[2]);
}

// ----- the fan of triangles around a vertex, without ending the run ----------------------------

enum FanShape { FAN_CLOSED, FAN_OPEN, FAN_CORRUPT };

// The triangles around p from tri: an open fan runs from its forward end (next-triangle direction)
// back to its other end, a closed one starts at tri. A triangle met twice, a one-way link or a fan
// longer than the surface's triangle count makes the fan corrupt.
FanShape fan_around_point(POINT* p, TRI* tri, std::vector<TRI*>& fan) {
  size_t limit = (tri->surf != NULL) ? (size_t)tri->surf->num_tri + 1 : 1000000;
  auto seen = [&fan](TRI* t) {
    for (TRI* f : fan)
      if (f == t) return true;
    return false;
  };
  fan.assign(1, tri);
  for (TRI* t = Prev_tri_at_vertex(tri, p); t != NULL; t = Prev_tri_at_vertex(t, p)) {
    // The triangle just reached must name the last one in the fan as its next triangle, or the
    // link goes one way only. The return to tri is tested before seen(), because tri is already in
    // the fan and a proper closed ring would otherwise be called corrupt.
    if (Next_tri_at_vertex(t, p) != fan.back()) return FAN_CORRUPT;
    if (t == tri) return FAN_CLOSED;
    if (seen(t) || fan.size() > limit) return FAN_CORRUPT;
    fan.push_back(t);
  }
  // Reached only when the backward walk ended at an open side, so the rest lies on the other side
  // of tri. If that walk gave T, U, V and the walk ahead gives A then B, the insert in reverse
  // makes B, A, T, U, V: front() is the forward end and back() the other, which check_bond3d() and
  // check_boundary_point() rely on.
  std::vector<TRI*> ahead;
  TRI* e = tri;
  for (TRI* t = Next_tri_at_vertex(e, p); t != NULL; e = t, t = Next_tri_at_vertex(t, p)) {
    // On FAN_CORRUPT the fan keeps the triangles of the backward walk, and these are what the
    // callers print; those gathered in ahead are dropped.
    if (Prev_tri_at_vertex(t, p) != e || seen(t) || fan.size() + ahead.size() > limit) return FAN_CORRUPT;
    for (TRI* a : ahead)
      if (a == t) return FAN_CORRUPT;
    ahead.push_back(t);
  }
  fan.insert(fan.begin(), ahead.rbegin(), ahead.rend());
  return FAN_OPEN;
}

void print_fan(const std::vector<TRI*>& fan, INTERFACE* intfc) {
  for (size_t i = 0; i < fan.size(); ++i) {
    screen("tris[%d] - ", (int)i);
    print_tri(fan[i], intfc);
  }
}

// ----- nodes and curves ------------------------------------------------------------------------

int check_nodes(INTERFACE* intfc) {
  int status = YES;
  // Tests the links from node to curve; check_curve() tests the same pairs from the curve's side,
  // so a link present in only one direction is caught whichever side lacks it. A NULL table counts
  // as empty.
  for (NODE** n = intfc->nodes; n != NULL && *n != NULL; ++n) {
    if ((*n)->interface != intfc) {
      screen("%s n = %llu n->interface (%llu) != intfc (%llu)\n", intfc_prefix, node_number(*n),
             interface_number((*n)->interface), interface_number(intfc));
      status = NO;
    }
    for (CURVE** c = (*n)->in_curves; c != NULL && *c != NULL; ++c)
      if ((*c)->end != *n) {
        screen("%s inconsistent node (%llu) curve (%llu) pair, curve->end != n\n", intfc_prefix,
               node_number(*n), curve_number(*c));
        status = NO;
      }
    for (CURVE** c = (*n)->out_curves; c != NULL && *c != NULL; ++c)
      if ((*c)->start != *n) {
        screen("%s inconsistent node (%llu) curve (%llu) pair, curve->start != n\n", intfc_prefix,
               node_number(*n), curve_number(*c));
        status = NO;
      }
  }
  return status;
}

void print_bond_pair(BOND* b1, BOND* b2) {
  print_bond(b1);
  print_bond(b2);
}

// The checks of step 3 on one bond of a three-dimensional curve.
int check_bond3d(BOND* b, CURVE* c, const char* pfx, INTERFACE* intfc) {
  int status = YES;
  for (POINT* p : {b->start, b->end})
    if (!Boundary_point(p)) {
      screen("%s %s = %llu is not a boundary point\n", pfx, (p == b->start) ? "b->start" : "b->end",
             point_number(p));
      print_bond(b);
      status = NO;
    }
  // The bond triangles of the curve's first bond serve as the pattern: every bond must have the
  // same surfaces with the same orientations in the same order. If the first has 3 and b has 2,
  // the loop compares 2 pairs and the length test after it reports 2 != 3.
  BOND_TRI** first = Bond_tris(c->first);
  int k = size_of_pointers(first);
  BOND_TRI** bts = Bond_tris(b);
  for (int i = 0; i < k && bts != NULL && bts[i] != NULL; ++i)
    if (bts[i]->surface != first[i]->surface || bts[i]->orient != first[i]->orient) {
      screen("%s inconsistent surface numbers on bond tri\n", pfx);
      screen("surface = %llu surface[%d] = %llu\n", surface_number(bts[i]->surface), i,
             surface_number(first[i]->surface));
      screen("orient = %s orient[%d] = %s\n", orientation_name(bts[i]->orient), i,
             orientation_name(first[i]->orient));
      print_bond(b);
      status = NO;
    }
  if (size_of_pointers(bts) != k) {
    screen("%s inconsistent %d != %d number of bond tris on bond\n", pfx, size_of_pointers(bts), k);
    status = NO;
  }
  for (BOND_TRI** bt = bts; bt != NULL && *bt != NULL; ++bt) {
    TRI* tri = (*bt)->tri;
    if ((*bt)->curve != c) {
      screen("%s bond tri curve field (%llu) != c\n", pfx, curve_number((*bt)->curve));
      status = NO;
    }
    if ((*bt)->bond != b) {
      screen("%s bond tri bond field (%llu) != b (%llu)\n", pfx, bond_number((*bt)->bond, intfc),
             bond_number(b, intfc));
      status = NO;
    }
    if (tri == NULL) continue;
    SURFACE* s = (*bt)->surface;
    if (s != tri->surf) {
      screen("%s bond tri surface field (%llu)!= Surface_of_tri(tri) (%llu)\n", pfx, surface_number(s),
             surface_number(tri->surf));
      status = NO;
    }
    // A triangle may meet a bond along one side only. Sides not marked as boundary are skipped
    // before Bond_tri_on_side() is read, because they hold a neighbour triangle instead.
    int nsides = 0;
    for (int i = 0; i < 3; ++i)
      if (is_side_bdry(tri, i) && Bond_tri_on_side(tri, i) != NULL && Bond_tri_on_side(tri, i)->bond == b)
        ++nsides;
    if (nsides != 1) {
      screen("%s bond %s tri side%s\n", pfx, (nsides == 0) ? "not found on" : "found on multiple",
             (nsides == 0) ? "" : "s");
      print_bond(b);
      print_tri(tri, intfc);
      status = NO;
    }
    int orient = orientation_of_bond_at_tri(b, tri);
    if (orient == ORIENTATION_NOT_SET) {
      screen("%s inconsistent point and tri points\n", pfx);
      status = NO;
    } else if (orient != (*bt)->orient) {
      screen("%s inconsistent orientation at bond tri\n", pfx);
      status = NO;
    }
    // Curve and surface must know each other in the lists of this sign: c in the surface's
    // pos_curves and s in the curve's pos_surfaces, or the two neg lists. check_curve_surfaces()
    // starts from the curve's lists instead of from the bonds.
    if (s != NULL && (*bt)->orient == POSITIVE_ORIENTATION) {
      if (!pointer_is_in_array(c, s->pos_curves)) {
        screen("%s curve in not s->pos_curves  s = %llu\n", pfx, surface_number(s));
        status = NO;
      }
      if (!pointer_is_in_array(s, c->pos_surfaces)) {
        screen("%s surface in not c->pos_surfaces  s = %llu\n", pfx, surface_number(s));
        status = NO;
      }
    } else if (s != NULL && (*bt)->orient == NEGATIVE_ORIENTATION) {
      if (!pointer_is_in_array(c, s->neg_curves)) {
        screen("%s curve in not s->neg_curves  s = %llu\n", pfx, surface_number(s));
        status = NO;
      }
      if (!pointer_is_in_array(s, c->neg_surfaces)) {
        screen("%s surface in not c->neg_surfaces  s = %llu\n", pfx, surface_number(s));
        status = NO;
      }
    }
    // The first bond has no predecessor, so no second bond bounds a fan at its start. Every later
    // bond tests the point it shares with the one before it, which covers the inner points of the
    // curve.
    if (b->prev == NULL) continue;
    std::vector<TRI*> fan;
    FanShape shape = fan_around_point(b->start, tri, fan);
    auto on_side = [](BOND* bb, TRI* t) { return side_of_tri_with_bond(bb, t) != 3; };
    // At an inner point of the curve the surface's triangles must form an open fan with b on one
    // end triangle and b->prev on the other, in either order. With one triangle in the fan,
    // front() and back() are the same and it must carry both bonds. A side number of 3 means that
    // no side carries the bond.
    bool ends_ok = shape == FAN_OPEN && ((on_side(b, fan.front()) && on_side(b->prev, fan.back())) ||
                                         (on_side(b->prev, fan.front()) && on_side(b, fan.back())));
    if (!ends_ok) {
      screen("%s, corrupt tri list at b->start\n", pfx);
      screen("Bond b\n");
      print_bond(b);
      screen("Bond b->prev\n");
      print_bond(b->prev);
      print_tri(tri, intfc);
      screen("number of tris at point = %d\n", (int)fan.size());
      print_fan(fan, intfc);
      status = NO;
    }
  }
  return status;
}

// The three-dimensional checks of a curve against its surfaces (step 2).
int check_curve_surfaces(CURVE* c, const char* pfx) {
  int status = YES;
  for (SURFACE** s = c->pos_surfaces; s != NULL && *s != NULL; ++s)
    if (!pointer_is_in_array(c, (*s)->pos_curves)) {
      screen("%s curve in not s->pos_curves  s = %llu but s is in c->pos_surfaces\n", pfx,
             surface_number(*s));
      status = NO;
    }
  for (SURFACE** s = c->neg_surfaces; s != NULL && *s != NULL; ++s)
    if (!pointer_is_in_array(c, (*s)->neg_curves)) {
      screen("%s curve in not s->neg_curves  s = %llu but s is in c->neg_surfaces\n", pfx,
             surface_number(*s));
      status = NO;
    }
  // The first bond is the pattern for all others in check_bond3d(), so if the whole curve had no
  // bond triangles the bond tests would find nothing wrong. This test catches such a curve as long
  // as some surface is listed for it.
  bool has_surfaces = (c->pos_surfaces != NULL && c->pos_surfaces[0] != NULL) ||
                      (c->neg_surfaces != NULL && c->neg_surfaces[0] != NULL);
  if (has_surfaces && (c->first == NULL || size_of_pointers(Bond_tris(c->first)) == 0)) {
    screen("%s curve has no bond tris but is connected to some surface\n", pfx);
    status = NO;
  }
  return status;
}

int check_curve_ends3d(CURVE* c, const char* pfx) {
  int status = YES;
  NODE* ends[2] = {c->start, c->end};
  for (int k = 0; k < 2; ++k)
    if (ends[k] != NULL && ends[k]->posn != NULL && !Boundary_point(ends[k]->posn)) {
      screen("%s %s->posn (%s = %llu, %s->posn = %llu) is not a boundary point\n", pfx, k ? "ne" : "ns",
             k ? "ne" : "ns", node_number(ends[k]), k ? "ne" : "ns", point_number(ends[k]->posn));
      status = NO;
    }
  if (c->first != NULL && !Boundary_point(c->first->start)) {
    screen("%s c->first->start = %llu is not a boundary point\n", pfx, point_number(c->first->start));
    status = NO;
  }
  if (c->last != NULL && !Boundary_point(c->last->end)) {
    screen("%s c->last->end = %llu is not a boundary point\n", pfx, point_number(c->last->end));
    status = NO;
  }
  return status;
}

// Walks the bond chain of c; in two dimensions a broken link ends the walk, in three every bond
// also gets the checks of step 3.
int check_bond_chain(CURVE* c, const char* pfx, INTERFACE* intfc) {
  int status = YES;
  int dim = intfc->dim;
  CycleGuard<BOND> guard(c->first);
  for (BOND* b = c->first; b != NULL; b = b->next) {
    if (dim == 3 && !check_bond3d(b, c, pfx, intfc)) status = NO;
    BOND* bn = b->next;
    if (bn == NULL) break;
    if (bn->start != b->end) {
      screen("%s bond pair (%llu -> %llu) point pointers inconsistent\n", pfx, bond_number(b, intfc),
             bond_number(bn, intfc));
      print_bond_pair(b, bn);
      status = NO;
    }
    // Besides the back link of the following bond, this covers a bond linked to itself and a
    // previous bond that does not lead to b. With a chain b1, b2, b3 whose b3->prev is b1, a
    // two-dimensional walk ends at b2.
    bool broken = bn->prev != b || b->prev == b || b->next == b || (b->prev != NULL && b->prev->next != b);
    if (broken && dim == 2) {
      screen("%s bond pair (%llu -> %llu) link pointers inconsistent\n", pfx, bond_number(b, intfc),
             bond_number(bn, intfc));
      print_bond_pair(b, bn);
      return NO;
    }
    // Asked about the bond to come before the step is taken, so a chain in a circle ends here
    // after a bounded number of steps. lists_unwalkable then keeps print_interface() from being
    // called on it.
    if (guard.looped(bn, next_bond_of)) {
      lists_unwalkable = true;
      screen("%s bond pair (%llu -> %llu) link pointers inconsistent\n", pfx, bond_number(b, intfc),
             bond_number(bn, intfc));
      return NO;
    }
  }
  return status;
}

int check_curve(CURVE* c, INTERFACE* intfc) {
  int dim = intfc->dim;
  char pfx[160];
  snprintf(pfx, sizeof(pfx), "WARNING in %s(), curve %llu inconsistent ",
           (dim == 3) ? "check_curve3d" : "check_curve", curve_number(c));
  int status = YES;
  NODE* ns = c->start;
  NODE* ne = c->end;
  if (c->interface != intfc) {
    screen("%s c->interface (%llu) != intfc (%llu)\n", pfx, interface_number(c->interface),
           interface_number(intfc));
    status = NO;
  }
  if (ns == NULL || !pointer_is_in_array(c, ns->out_curves)) {
    screen("%s curve in not in start node (%llu) out_curves\n", pfx, node_number(ns));
    status = NO;
  }
  if (ne == NULL || !pointer_is_in_array(c, ne->in_curves)) {
    screen("%s curve in not in end node (%llu) in_curves\n", pfx, node_number(ne));
    status = NO;
  }
  // The tests above cope with a missing node, but those that follow read through the nodes and the
  // first and last bonds. A curve lacking one of the four therefore ends here as inconsistent.
  if (c->first == NULL || c->last == NULL || ns == NULL || ne == NULL) {
    screen("%s inconsistency in curve (%llu) found\n", intfc_prefix, curve_number(c));
    return NO;
  }
  if (ns->posn != c->first->start) {
    screen("%s ns->posn != c->first->start\nc->first->start = %llu, ns = %llu, ns->posn = %llu\n", pfx,
           point_number(c->first->start), node_number(ns), point_number(ns->posn));
    status = NO;
  }
  if (ne->posn != c->last->end) {
    screen("%s ne->posn != c->last->end\nc->last->end = %llu, ne = %llu, ne->posn = %llu\n", pfx,
           point_number(c->last->end), node_number(ne), point_number(ne->posn));
    if (dim == 3) {
      print_general_vector("c->last->end", Coords(c->last->end), dim, "\n");
      print_general_vector("ne->posn", Coords(ne->posn), dim, "\n");
      // This point comes before check_bond_chain() has looked for a circle, so the chain is tested
      // here before it is printed.
      if (chain_ends_in_null(c)) print_curve(c);
    }
    status = NO;
  }
  if (dim == 3 && (!check_curve_ends3d(c, pfx) || !check_curve_surfaces(c, pfx))) status = NO;
  if (c->first->prev != NULL) {
    screen("%s c->first->prev != NULL\n", pfx);
    print_bond_pair(c->first, c->first->prev);
    status = NO;
  }
  if (c->last->next != NULL) {
    screen("%s c->last->next != NULL\n", pfx);
    print_bond_pair(c->last, c->last->next);
    status = NO;
  }
  if (!check_bond_chain(c, pfx, intfc)) status = NO;
  if (status == NO) screen("%s inconsistency in curve (%llu) found\n", intfc_prefix, curve_number(c));
  return status;
}

// ----- triangles and surfaces ------------------------------------------------------------------

void print_tri_and_bond(TRI* tri, BOND* b, POINT* ps, POINT* pe, INTERFACE* intfc) {
  print_side_points(ps, pe, " - ");
  screen("tri - ");
  print_tri(tri, intfc);
  screen("bond - ");
  print_bond(b);
}

// A boundary side is sound when its record leads to a bond, the bond's list holds that record and
// the triangle once, and the bond's end points are the side's in the direction the stored
// orientation says. A missing record or bond ends the check, as nothing further can be read; a
// fault in the list does not, so two warnings can come from one side.
int bond_side_consistent(TRI* tri, int side, INTERFACE* intfc) {
  const char* fn = "WARNING in tri_side_consistent(), ";
  BOND_TRI* bt = Bond_tri_on_side(tri, side);
  if (bt == NULL) {
    screen("%sNULL BOND_TRI on tri side %d\n", fn, side);
    return NO;
  }
  BOND* b = bt->bond;
  if (b == NULL) {
    screen("%sNULL bond on BOND_TRI on side %d\n", fn, side);
    return NO;
  }
  POINT* ps = Point_of_tri(tri)[side];
  POINT* pe = Point_of_tri(tri)[(side + 1) % 3];
  int status = YES;
  // Counting by triangle tells three faults apart: none means the bond does not know the triangle,
  // two or more means repeated entries, and exactly one whose entry is not bt means the bond and
  // the side use different records for the same pair.
  int ntri = 0;
  for (BOND_TRI** e = Bond_tris(b); e != NULL && *e != NULL; ++e)
    if ((*e)->tri == tri) ++ntri;
  const char* fault = NULL;
  if (ntri == 0)
    fault = "Tri is not on bond btris list,";
  else if (ntri > 1)
    fault = "Tri is in bond btris list more than once,";
  else if (!pointer_is_in_array(bt, Bond_tris(b)))
    fault = "Bond tri is not in bond btris list,";
  if (fault != NULL) {
    screen("%s%s\n", fn, fault);
    print_tri_and_bond(tri, b, ps, pe, intfc);
    status = NO;
  }
  // Side i runs from vertex i to vertex i + 1, with side 2 going back to vertex 0. Running with
  // the bond calls for POSITIVE_ORIENTATION, running against it for NEGATIVE_ORIENTATION.
  bool along = ps == b->start && pe == b->end;
  bool against = ps == b->end && pe == b->start;
  if (!along && !against)
    fault = "Tri side points not on bond,";
  else if (bt->orient != (along ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION))
    fault = "inconsistent bond tri orientation,";
  else
    return status;
  screen("%s%s\n", fn, fault);
  print_tri_and_bond(tri, b, ps, pe, intfc);
  return NO;
}

int tri_side_consistent(TRI* tri, int side, INTERFACE* intfc) {
  const char* fn = "WARNING in tri_side_consistent(), ";
  // Values up to 7 pass. The test comes before is_side_bdry() and fails whichever side is asked
  // for, so check_tri() reports a bad value once for each of the three sides.
  if (Boundary_tri(tri) >= 8) {
    screen("%sBoundary_tri(tri) = %d is bad\n", fn, (int)Boundary_tri(tri));
    return NO;
  }
  if (is_side_bdry(tri, side)) return bond_side_consistent(tri, side, intfc);
  TRI* nb = Tri_on_side(tri, side);
  POINT* ps = Point_of_tri(tri)[side];
  POINT* pe = Point_of_tri(tri)[(side + 1) % 3];
  if (nb == NULL) {
    if (allow_null_sides == YES) return YES;
    screen("%sneighbor->tri == NULL\n", fn);
    screen("tri - ");
    print_tri(tri, intfc);
    return NO;
  }
  // Looks for the neighbour's side that leads back to tri, passing over boundary sides since they
  // hold a bond triangle. Two triangles with the same orientation run along their common side in
  // opposite directions: if the side of tri goes from P to Q, the neighbour's must go from Q to P,
  // so p0 is compared with pe and p1 with ps. Equal directions fail even though the points are the
  // same.
  for (int j = 0; j < 3; ++j) {
    if (is_side_bdry(nb, j) || Tri_on_side(nb, j) != tri) continue;
    POINT* p0 = Point_of_tri(nb)[j];
    POINT* p1 = Point_of_tri(nb)[(j + 1) % 3];
    if (p0 == pe && p1 == ps) return YES;
    screen("%sPoints on side %d do not match,\n", fn, side);
    print_side_points(ps, pe, " - ");
    screen("p1(%llu) - (%g, %g, %g), ", point_number(p1), Coords(p1)[0], Coords(p1)[1], Coords(p1)[2]);
    screen("\tp0(%llu) - (%g, %g, %g)\n", point_number(p0), Coords(p0)[0], Coords(p0)[1], Coords(p0)[2]);
    return NO;
  }
  screen("%sNo side matches tri\n", fn);
  print_side_points(ps, pe, ": ");
  screen("tri - ");
  print_tri(tri, intfc);
  screen("side_tri - ");
  print_tri(nb, intfc);
  return NO;
}

int check_tri(TRI* tri, INTERFACE* intfc) {
  int status = YES;
  POINT** p = Point_of_tri(tri);
  if (p[0] == p[1] || p[1] == p[2] || p[2] == p[0]) {
    screen("WARNING in check_tri(), two points are equal\n");
    print_tri(tri, intfc);
    status = NO;
  }
  for (int side = 0; side < 3; ++side)
    if (!tri_side_consistent(tri, side, intfc)) {
      screen("WARNING in check_tri(), side %d of tri inconsistent\n", side);
      print_tri(tri, intfc);
      status = NO;
    }
  return status;
}

// Step 4; *list_ok tells whether the triangle list can be walked again safely.
int check_consistency_of_tris_on_surface(SURFACE* s, INTERFACE* intfc, bool* list_ok) {
  char pfx[160];
  snprintf(pfx, sizeof(pfx), "WARNING in check_consistency_of_tris_on_surface(), surface %llu inconsistent ",
           surface_number(s));
  int status = YES;
  int counted = 0;
  *list_ok = true;
  CycleGuard<TRI> guard(first_tri(s));
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    // A sound list ends where at_end_of_tri_list() says so and not with NULL. Both kinds of broken
    // list clear *list_ok, which bars the second walk below and keeps the surface out of the point
    // checks.
    if (t == NULL) {
      screen("%s null tri found in tri list\n", pfx);
      *list_ok = false;
      status = NO;
      break;
    }
    ++counted;
    if (guard.looped(t->next, next_tri_of)) {
      screen("%s tri list runs in a circle\n", pfx);
      *list_ok = false;
      status = NO;
      break;
    }
  }
  // After a broken walk, counted is only the number of steps taken, so this warning can follow one
  // about the list itself. A wrong count alone does not clear *list_ok: such a list can still be
  // walked, and its triangles are checked.
  if (counted != s->num_tri) {
    screen("%s number of tris on surface inconsistent\n", pfx);
    screen("counted = %d\ts->num_tri = %d\n", counted, s->num_tri);
    screen("head = 0x%p  tail = 0x%p  first = 0x%p\n", (void*)head_of_tri_list(s), (void*)tail_of_tri_list(s),
           (void*)first_tri(s));
    screen("first->prev = 0x%p  first->next = 0x%p\n", first_tri(s) ? (void*)first_tri(s)->prev : NULL,
           first_tri(s) ? (void*)first_tri(s)->next : NULL);
    status = NO;
  }
  if (!*list_ok) lists_unwalkable = true;
  if (*list_ok)
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
      if (!check_tri(t, intfc)) {
        screen("%s check_tri failed\n", pfx);
        status = NO;
      }
  if (status == NO) screen("%s inconsistency in surface (%llu) found\n", intfc_prefix, surface_number(s));
  return status;
}

// ----- points of three-dimensional interfaces --------------------------------------------------

void print_corrupt_fan(SURFACE* s, POINT* p, TRI* tri, const std::vector<TRI*>& fan, INTERFACE* intfc) {
  double* x = Coords(p);
  screen("\n%s Corrupt tri list s (%llu) p(%llu) - (%g, %g, %g)\n", intfc_prefix, surface_number(s),
         point_number(p), x[0], x[1], x[2]);
  print_tri(tri, intfc);
  screen("%d tris about point\n", (int)fan.size());
  print_fan(fan, intfc);
  screen("End printout of Corrupt tri list s (%llu) p(%llu) - (%g, %g, %g)\n\n", surface_number(s),
         point_number(p), x[0], x[1], x[2]);
}

// The bond-triangle on a bond side of t at p (the side starting at p, else the side ending there).
BOND_TRI* bond_tri_at_vertex(TRI* t, POINT* p) {
  // Pass 0 takes a side whose first vertex is p, pass 1 one whose second vertex is p. If p is
  // vertex 1, that is side 1 and then side 0.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < 3; ++i)
      if (is_side_bdry(t, i) && Point_of_tri(t)[(i + pass) % 3] == p && Bond_tri_on_side(t, i) != NULL &&
          Bond_tri_on_side(t, i)->bond != NULL)
        return Bond_tri_on_side(t, i);
  return NULL;
}

int check_boundary_point(POINT* p, TRI* tri, SURFACE* s, const std::vector<TRI*>& fan, INTERFACE* intfc) {
  TRI* t = tri;
  BOND_TRI* side_bt = bond_tri_at_vertex(t, p);
  // The triangle in which p was met may lie in the middle of the fan and have no bond side there.
  // The fan's front is then tried, since an open fan ends at a side without a further triangle.
  // The assignment inside the call moves t as well, because the later tests concern the triangle
  // that has the bond.
  if (side_bt == NULL && !fan.empty()) side_bt = bond_tri_at_vertex(t = fan.front(), p);
  if (side_bt == NULL) {
    screen("%s Boundary_point has no adjacent tri with a bond\n", intfc_prefix);
    print_point(p);
    print_fan(fan, intfc);
    return NO;
  }
  BOND* b = side_bt->bond;
  // The bond's own list is searched for t, and the tests below use the record found there and not
  // side_bt, so they judge what a walk starting from the bond would see.
  BOND_TRI** bts = Bond_tris(b);
  while (bts != NULL && *bts != NULL && (*bts)->tri != t) ++bts;
  if (bts == NULL || *bts == NULL) {
    screen("%s bond tri for tri  not found\n", intfc_prefix);
    return NO;
  }
  int status = YES;
  if ((*bts)->bond != b) {
    screen("%s (*bts)->bond != b\n", intfc_prefix);
    status = NO;
  }
  if ((*bts)->surface != s) {
    screen("%s inconsistent surfaces at bond tri\n", intfc_prefix);
    status = NO;
  }
  int orient = orientation_of_bond_at_tri(b, t);
  if (orient == ORIENTATION_NOT_SET) {
    screen("%s undetermined orientation at bond on tri\n", intfc_prefix);
    status = NO;
  } else if (orient != (*bts)->orient) {
    screen("%s inconsistent orientation at bond tri\n", intfc_prefix);
    status = NO;
  }
  CURVE* c = (*bts)->curve;
  CURVE** curves = ((*bts)->orient == NEGATIVE_ORIENTATION) ? s->neg_curves : s->pos_curves;
  if (c == NULL || !pointer_is_in_array(c, curves)) {
    screen("%s curve with bond on tri not found\n", intfc_prefix);
    return NO;
  }
  // A bond chain in a circle was reported with its curve; searching it would not come back.
  if (!chain_ends_in_null(c)) return NO;
  if (!is_b_on_curve(c, b)) {
    screen("%s bond not on curve\n", intfc_prefix);
    print_curve(c);
    status = NO;
  }
  return status;
}

// Step 5 over the vertices of the surfaces whose triangle lists are sound, each point once.
int check_points3d(INTERFACE* intfc, const std::vector<SURFACE*>& sound) {
  // All marks are cleared before the first point is checked, because surfaces share points along
  // curves: clearing surface by surface would unmark a shared point and check it again. Such a
  // point is checked with the first surface in which it is met. Earlier values of sorted are lost.
  for (SURFACE* s : sound)
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
      for (int k = 0; k < 3; ++k) Point_of_tri(t)[k]->sorted = 0;
  int status = YES;
  std::vector<TRI*> fan;
  for (SURFACE* s : sound)
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
      for (int k = 0; k < 3; ++k) {
        POINT* p = Point_of_tri(t)[k];
        if (p->sorted) continue;
        p->sorted = 1;
        FanShape shape = fan_around_point(p, t, fan);
        // Around a boundary point the fan may be open, so its shape is not judged here and the
        // bond at the point is checked instead. Another point needs a closed ring, or an open one
        // while allow_null_sides is YES.
        if (Boundary_point(p)) {
          if (!check_boundary_point(p, t, s, fan, intfc)) status = NO;
        } else if (shape != FAN_CLOSED && !(shape == FAN_OPEN && allow_null_sides == YES)) {
          print_corrupt_fan(s, p, t, fan, intfc);
          status = NO;
        }
      }
  return status;
}

}  // namespace

// Call it just before the check it is meant for. The setting stays until a three-dimensional check
// finishes, whatever the result; one- and two-dimensional checks leave it in place.
void null_sides_are_consistent() {
  allow_null_sides = YES;
}

void reset_consistency_for_tests() {
  allow_null_sides = NO;
}

// The stages run in order: nodes, curves with their bonds, the triangle list of each surface, then
// the points of those surfaces whose lists can be walked. A failed stage does not stop a later
// one, and the result is YES only if none failed. One-dimensional interfaces are accepted without
// a check.
int i_consistent_interface(INTERFACE* intfc) {
  int dim = intfc->dim;
  if (dim == 1) return YES;
  // The flag outlives a call, so a circle found in an earlier interface would otherwise suppress
  // the printout of this one.
  lists_unwalkable = false;
  int status = check_nodes(intfc);
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c)
    if (!check_curve(*c, intfc)) status = NO;
  if (dim == 3) {
    std::vector<SURFACE*> sound;
    for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
      bool list_ok;
      if (!check_consistency_of_tris_on_surface(*s, intfc, &list_ok)) status = NO;
      if (list_ok) sound.push_back(*s);
    }
    if (!check_points3d(intfc, sound)) status = NO;
    if (status == NO) {
      screen("WARNING in i_consistent_interface(), Inconsistent interface found\n");
      if (!lists_unwalkable) print_interface(intfc);
    }
    allow_null_sides = NO;
  }
  return status;
}

// ----- diagnostics -----------------------------------------------------------------------------

void check_tri_and_bond(TRI* tri, BOND* bond, const char* mesg, INTERFACE* intfc) {
  if (tri == NULL) {
    printf("in check_tri_and_bond()\n %s: NULL tri\n", mesg);
    print_bond(bond);
    return;
  }
  if (bond != NULL && bond->start == bond->end) {
    printf("in check_tri_and_bond()\n %s: ps==pe\n", mesg);
    print_bond(bond);
    return;
  }
  // Counts the triangle's vertices that are ends of the bond. Equal ends were turned away above,
  // so 2 means that both are present; a triangle touching the bond at one end gives 1. A NULL bond
  // leaves the count at 0 and is reported as not matching.
  int shared = 0;
  for (int i = 0; i < 3 && bond != NULL; ++i)
    if (Point_of_tri(tri)[i] == bond->start || Point_of_tri(tri)[i] == bond->end) ++shared;
  if (shared == 2) return;
  printf("in check_tri_and_bond()\n %s: bond not match tri\n", mesg);
  print_bond(bond);
  print_tri(tri, intfc);
}

void check_double_cone_point(INTERFACE* intfc) {
  printf("Start checking double cone point\n");
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) {
    TRI** ring = NULL;
    // Where a surface pinches to a point, some triangles at that point are not in the ring built
    // from the one the walk gave. The ring is therefore compared with every triangle of the
    // interface that has p as a vertex. A point is reported once for each such triangle outside
    // the ring, and the work grows with points times triangles.
    int n = set_tri_list_around_point(p, Tri_of_hse(hse), &ring, intfc);
    std::vector<TRI*> fan(ring, ring + (n > 0 ? n : 0));
    for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
      for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
        POINT** v = Point_of_tri(t);
        if (v[0] != p && v[1] != p && v[2] != p) continue;
        bool in_fan = false;
        for (TRI* f : fan) in_fan = in_fan || f == t;
        if (in_fan) continue;
        printf("double cone point found:\n");
        printf("double cone point p(%p) = %f %f %f\n", (void*)p, Coords(p)[0], Coords(p)[1], Coords(p)[2]);
      }
  }
  printf("End checking double cone point\n");
}

int check_tri_and_neighbor(TRI* tri) {
  int status = YES;
  for (int k = 0; k < 3; ++k) {
    if (is_side_bdry(tri, k) || Tri_on_side(tri, k) == NULL) continue;
    TRI* nb = Tri_on_side(tri, k);
    int j = 0;
    while (j < 3 && is_side_bdry(nb, j)) ++j;
    if (j == 3) {
      printf("The %d-th neighbor is not linked\n", k);
      continue;
    }
    if (Tri_on_side(nb, j) != tri) continue;
    POINT* ps = Point_of_tri(tri)[k];
    POINT* pe = Point_of_tri(tri)[(k + 1) % 3];
    POINT* nps = Point_of_tri(nb)[j];
    POINT* npe = Point_of_tri(nb)[(j + 1) % 3];
    if (nps == pe && npe == ps) continue;
    printf("Inconsistency on tri side %d: ps = %p  pe = %p\n", k, (void*)ps, (void*)pe);
    printf("Inconsistency on nbtri side %d: ps = %p  pe = %p\n", j, (void*)nps, (void*)npe);
    status = NO;
  }
  return status;
}

int points_on_surface(SURFACE* s) {
  // The first pass marks the points with -1, so the second numbers each once, when first met. Two
  // triangles sharing a side have six corners but four points, which get 0 to 3, and 4 is
  // returned. indx keeps these numbers afterwards; a call for an adjoining surface renumbers the
  // shared points.
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) Point_of_tri(t)[k]->indx = -1;
  int n = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k)
      if (Point_of_tri(t)[k]->indx == -1) Point_of_tri(t)[k]->indx = n++;
  return n;
}

void points_of_interface(INTERFACE* intfc) {
  if (intfc->dim != 3) return;
  printf("\nBEGIN points_of_interface() intfc = %p\n", (void*)intfc);
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  int count = 0;
  next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) {
    // The heading comes before the first row and again after every 20 rows; an interface without
    // points gets none.
    if (count % 20 == 0) {
      printf("\n");
      printf(
          "   pnt   pnt         ------------coords-----------     flag   -private-      ----pointers----\n");
      printf(
          "   cnt   num    bdry    x          y          z        bdry   sort  int      HSE          HS \n");
      printf(
          "=========================================================================    ================\n");
    }
    printf("%6d %llu %3d %g %g %g %5d %5s    \n", count, point_number(p), p->boundary, Coords(p)[0],
           Coords(p)[1], Coords(p)[2], (int)Boundary_point(p), p->sorted ? "yes" : "no");
    ++count;
  }
  printf("END points_of_interface() intfc = %p\n", (void*)intfc);
  printf("\n");
}

void print_tri_coords(TRI* tri) {
  for (int k = 0; k < 3; ++k) {
    double* x = Coords(Point_of_tri(tri)[k]);
    printf("%f %f %f\n", x[0], x[1], x[2]);
  }
}

namespace {

const double blk_tri_vertices[3][3] = {{0.50416, 0, 0}, {0.49583, 0.00416, 0}, {0.49583, 0, 0}};

// Surface slots of a block-triangle record that can be walked: those of its block-info record,
// never more than the record holds.
int blk_tri_slots(BLK_TRI* blk_tri) {
  if (blk_tri->blk_info == NULL) return 0;
  int n = blk_tri->blk_info->num_surfs;
  return (n < 0) ? 0 : (n > 8 ? 8 : n);
}

void print_blk_tri_slot_header(BLK_TRI* blk_tri, int j) {
  SURFACE* s = blk_tri->surfs[j];
  printf("\n#blk_tri surface %d  %p   %d %d\n", j, (void*)s, s ? negative_component(s->hs) : 0,
         s ? positive_component(s->hs) : 0);
}

void print_blk_tri_counts(BLK_TRI* blk_tri) {
  printf("num_surfs = %d  num_tris = %p  num_null_sides = %p  first = %p\n",
         blk_tri->blk_info ? blk_tri->blk_info->num_surfs : 0, (void*)blk_tri->num_tris,
         (void*)blk_tri->num_null_sides, (void*)blk_tri->first);
}

// Calls f(j, i, tri) for each triangle of each slot, from the slot's first along the links.
template <typename F>
void for_each_blk_tri(BLK_TRI* blk_tri, F f) {
  for (int j = 0; j < blk_tri_slots(blk_tri); ++j) {
    TRI* tri = blk_tri->first[j];
    // The slot's count or a NULL link ends the walk. at_end_of_tri_list() is not asked, so
    // num_tris[j] must not exceed the triangles linked from first[j]. The link is read after f
    // returns, so f must leave it intact.
    for (int i = 0; i < blk_tri->num_tris[j] && tri != NULL; ++i, tri = tri->next) f(j, i, tri);
  }
}

}  // namespace

void print_blk_tri(BLK_TRI* blk_tri) {
  printf("print_blk_tri()  blk_tri = %p\n", (void*)blk_tri);
  print_blk_tri_counts(blk_tri);
  printf("\n");
  // The start value -1 differs from any slot number, so the heading is printed at the first
  // triangle of each slot; a slot without triangles gets no heading.
  int slot = -1;
  for_each_blk_tri(blk_tri, [&](int j, int i, TRI* tri) {
    if (j != slot) print_blk_tri_slot_header(blk_tri, slot = j);
    printf("i = %3d\n", i);
    print_tri(tri, current_interface());
  });
}

void find_blk_tri(BLK_TRI* blk_tri) {
  for_each_blk_tri(blk_tri, [&](int j, int i, TRI* tri) {
    if (!the_tri(tri)) return;
    print_blk_tri_slot_header(blk_tri, j);
    printf("find_blk_tri  blk_tri = %p\n", (void*)blk_tri);
    print_blk_tri_counts(blk_tri);
    printf("\n");
    printf("i = %3d\n", i);
    print_tri(tri, current_interface());
  });
}

// Vertex k is compared with row k of blk_tri_vertices, so the same triangle with its vertices
// rotated does not match.
int the_tri(TRI* tri) {
  for (int k = 0; k < 3; ++k)
    if (!same_point3(Coords(Point_of_tri(tri)[k]), blk_tri_vertices[k], 1.0e-5, 3)) return NO;
  return YES;
}

// Start and end are matched in this order, so the same bond running the other way does not match.
int the_bond(BOND* b) {
  static const double ps[3] = {0, 1, 0.49166666666666664};
  static const double pe[3] = {0, 1, 0.5083333333333333};
  return (same_point3(Coords(b->start), ps, 1.0e-5, 3) && same_point3(Coords(b->end), pe, 1.0e-5, 3)) ? YES
                                                                                                      : NO;
}

int the_point(POINT* p) {
  static const double p1[3] = {0.025, 0.050025, 0.0};
  static const double p2[3] = {7.116667, 11.783334, 17.999809};
  // The dimension comes from the current interface and not from the point, so there must be one.
  // In two dimensions the third coordinates of p1 and p2 play no part.
  int dim = current_interface()->dim;
  return (same_point3(Coords(p), p1, 0.01, dim) || same_point3(Coords(p), p2, 0.01, dim)) ? YES : NO;
}

int the_pt(double* coords) {
  static const double p1[3] = {0.512068, 3.90635, 34.7338};
  static const double p2[3] = {0.513022, 3.8843, 34.7354};
  int dim = current_interface()->dim;
  return (same_point3(coords, p1, 1.0e-4, dim) || same_point3(coords, p2, 1.0e-4, dim)) ? YES : NO;
}

int search_the_tri_in_surf(SURFACE* s) {
  int found = NO;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    if (the_tri(t)) {
      printf("The tri found on surface %llu\n", surface_number(s));
      found = YES;
    }
  return found;
}

// The search goes on after a match, so each surface that holds the triangle prints its own line
// before the summary.
int search_the_tri_in_intfc(INTERFACE* intfc) {
  int found = NO;
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
    if (search_the_tri_in_surf(*s)) found = YES;
  if (found) printf("The tri is in the interface %llu\n", interface_number(intfc));
  return found;
}

int the_tri_rot() {
  return NO;
}

int the_side() {
  return NO;
}

void the_tri1() {}
