// Curve and node topology below whole-interface algorithms: order along a curve, bond upkeep, counts,
// moving curve ends between nodes, reversing, inverting and attaching curves, cutting a curve back
// to a bond, moving the node of a closed loop, inverting surfaces, the next curve about a node, and
// the names of the rectangle's sides. After every operation a curve's first.start is its start node's
// position, its last.end its end node's, and each curve appears once in its start's out_curves and
// its end's in_curves.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "int.h"

// Reports through screen() and ends the run by clean_up(ERROR). Callers carry on as if a failed
// step cannot return, so none of them undoes a half-finished change to node lists or bonds.
[[noreturn]] static void fatal(const char* name, const char* text) {
  screen("ERROR in %s(), %s\n", name, text);
  clean_up(ERROR);
}

// ---------------------------------------------------------------------------------------------
// Order along a curve and bond upkeep

int points_in_strict_order(POINT* p1, BOND* b1, POINT* p2, BOND* b2, int dim) {
  // On one bond the order is by distance from the bond's start, which presumes both points lie on
  // it. Distances 0.2 and 0.5 give YES, while equal distances give NO because the order is strict.
  if (b1 == b2) return (separation(p2, b1->start, dim) > separation(p1, b1->start, dim)) ? YES : NO;
  return bonds_in_strict_order(b1, b2);
}

// Follows next from b1 until b2 turns up. A b2 that lies before b1 or on another curve is only
// ruled out at the end of the chain, so the last bond's next must be NULL.
int bonds_in_strict_order(BOND* b1, BOND* b2) {
  if (b1 == b2) return NO;
  for (BOND* b = b1->next; b != NULL; b = b->next)
    if (b == b2) return YES;
  return NO;
}

void set_point_of_bond(POINT* p, BOND* b, int orient, int dim) {
  if (b == NULL) return;
  // Only this bond is changed. The neighbour that shares the replaced point keeps its old pointer,
  // so a caller working inside a curve must set that one too.
  if (orient == POSITIVE_ORIENTATION)
    b->start = p;
  else
    b->end = p;
  // The length is stored in the bond, not worked out on demand, so every change of an end point
  // has to be followed by this call.
  set_bond_length(b, dim);
}

// Exchanges the links and the end points of this bond alone; the stored length stays valid because
// it does not depend on direction. The neighbours are untouched, so the chain is consistent again
// only once each of its bonds has been inverted, as i_reverse_curve() does.
void invert_bond(BOND* b) {
  BOND* link = b->next;
  b->next = b->prev;
  b->prev = link;
  POINT* p = b->start;
  b->start = b->end;
  b->end = p;
}

double curve_length(CURVE* c) {
  if (c == NULL) return 0.0;
  // The last bond is counted here and the loop stops before it, so a curve of a single bond gets
  // its length with no pass through the loop.
  double length = c->last->length;
  for (BOND* b = c->first; b != c->last && b != NULL; b = b->next) length += b->length;
  return length;
}

// Call this after a node's position has changed. It hands the node's point to the end bond of each
// attached curve and renews that bond's length; a closed loop is in both lists and so has both its
// ends updated.
void rbl_after_move_node(NODE* n) {
  int dim = n->interface->dim;
  for (CURVE** c = n->in_curves; c && *c; ++c) {
    (*c)->last->end = n->posn;
    set_bond_length((*c)->last, dim);
  }
  for (CURVE** c = n->out_curves; c && *c; ++c) {
    (*c)->first->start = n->posn;
    set_bond_length((*c)->first, dim);
  }
}

// ---------------------------------------------------------------------------------------------
// Counts

int num_points_on_curve(CURVE* c) {
  // A chain has one point more than it has bonds. On a closed loop the node's point counts at both
  // ends: 4 bonds give 5.
  int n = 1;
  for (BOND* b = c->first; b != NULL; b = b->next) ++n;
  return n;
}

void update_num_points(INTERFACE* intfc) {
  INTERFACE* saved = current_interface();
  set_current_interface(intfc);
  int total = 0;
  // Stores each curve's own count while summing. A node's point is therefore counted once for
  // every curve end that meets there, and the total exceeds the number of distinct points.
  for (CURVE** c = intfc->curves; c && *c; ++c) total += (*c)->num_points = num_points_on_curve(*c);
  intfc->num_points = total;
  set_current_interface(saved);
}

// The return value counts curves, while num_in and num_out count curve ends. A node with one
// closed loop and one further curve leaving it gives in = 1, out = 2 and a total of 2. Either
// output pointer may be NULL.
int num_curves_at_node(NODE* n, int* num_in, int* num_out) {
  int in = size_of_pointers(n->in_curves), out = size_of_pointers(n->out_curves), total = in;
  for (CURVE** c = n->out_curves; c && *c; ++c)
    if (!curve_in_curve_list(*c, n->in_curves)) ++total;
  if (num_in != NULL) *num_in = in;
  if (num_out != NULL) *num_out = out;
  return total;
}

BOND* random_bond_on_curve(CURVE* c) {
  int k = (int)(c->num_points * random01(c->interface));
  BOND* b = c->first;
  for (int i = 0; i < k && b != NULL; ++i) b = b->next;
  return b;
}

// ---------------------------------------------------------------------------------------------
// Curve surgery

void change_node_of_curve(CURVE* c, int orient, NODE* n) {
  const char* name = "change_node_of_curve";
  int dim = c->interface->dim;
  if (orient == POSITIVE_ORIENTATION) {
    // The old node's list is reached through c->start, so c must leave it before c->start is
    // overwritten. The old node itself stays, even without curves; deleting it is up to the
    // caller.
    if (!delete_from_pointers(c, &c->start->out_curves)) fatal(name, "delete_from_pointers() failed");
    if (!add_to_pointers(c, &n->out_curves)) fatal(name, "add_to_pointers() failed");
    c->start = n;
    // The bond takes the node's own POINT, not a copy of its coordinates, so both refer to the
    // same position from here on.
    c->first->start = n->posn;
    set_bond_length(c->first, dim);
  } else {
    if (!delete_from_pointers(c, &c->end->in_curves)) fatal(name, "delete_from_pointers() failed");
    if (!add_to_pointers(c, &n->in_curves)) fatal(name, "add_to_pointers() failed");
    c->end = n;
    c->last->end = n->posn;
    set_bond_length(c->last, dim);
  }
}

// Each pass moves the first listed curve away, which shortens the list until it becomes NULL;
// stepping through the list by index would skip entries. A curve that joined the two nodes ends up
// as a closed loop at keep.
void merge_and_delete_nodes(NODE* keep, NODE* gone) {
  if (keep == NULL || gone == NULL || keep == gone) return;
  while (gone->in_curves != NULL) change_node_of_curve(gone->in_curves[0], NEGATIVE_ORIENTATION, keep);
  while (gone->out_curves != NULL) change_node_of_curve(gone->out_curves[0], POSITIVE_ORIENTATION, keep);
  delete_node(gone);
}

void i_reverse_curve(CURVE* c) {
  const char* name = "i_reverse_curve";
  // Both removals come before the exchange of start and end, because the lists are found through
  // those pointers.
  if (!delete_from_pointers(c, &c->start->out_curves) || !delete_from_pointers(c, &c->end->in_curves))
    fatal(name, "delete_from_pointers() failed");
  NODE* n = c->start;
  c->start = c->end;
  c->end = n;
  if (!add_to_pointers(c, &c->start->out_curves) || !add_to_pointers(c, &c->end->in_curves))
    fatal(name, "add_to_pointers() failed");
  for (BOND *b = c->first, *next; b != NULL; b = next) {
    // invert_bond() overwrites next with prev, so the way forward has to be saved first.
    next = b->next;
    invert_bond(b);
  }
  // With the links already turned, exchanging the two ends completes the reversal: bonds A, B, C
  // over points 0-1-2-3 now read C, B, A over 3-2-1-0, and first->start is again the position of
  // the start node.
  BOND* b = c->first;
  c->first = c->last;
  c->last = b;
}

void i_invert_curve(CURVE* c) {
  reverse_curve(c);
  // Reversing the curve exchanges its positive and negative sides, so the components are exchanged
  // as well and each region of the plane keeps its number. In three dimensions the components
  // belong to the surfaces, and i_invert_surface() handles them.
  if (c->interface->dim == 2) {
    COMPONENT comp = positive_component(c->hs);
    positive_component(c->hs) = negative_component(c->hs);
    negative_component(c->hs) = comp;
  }
}

int i_move_closed_loop_node(CURVE* c, BOND* b) {
  // NO means only that the curve is not closed. YES does not promise a move: a NULL b, the first
  // bond or a boundary node leaves everything as it was.
  if (c->start != c->end) return NO;
  if (b == NULL || b == c->first || is_bdry(c->start)) return YES;
  // Joins the chain into a ring and then opens it in front of b: bonds 1, 2, 3, 4 with b = 3
  // become 3, 4, 1, 2. The ring must be closed before first and last change, and b->prev read
  // before it is cleared. No point moves, so all lengths stay valid.
  c->first->prev = c->last;
  c->last->next = c->first;
  c->start->posn = b->start;
  c->first = b;
  c->last = b->prev;
  b->prev = NULL;
  c->last->next = NULL;
  set_intfc_modified(c->interface);
  return YES;
}

static void print_attach_state(CURVE* c, CURVE* c2, NODE* n) {
  printf("\tattach_curve_to_node()\n");
  printf("node -\n");
  print_node(n);
  printf("c1 -\n");
  print_curve(c);
  printf("c2 -\n");
  print_curve(c2);
}

// Splits c at p of b: c keeps the part up to p and ends at n, the returned curve carries the rest.
static CURVE* split_at_attach_point(CURVE* c, POINT* p, BOND* b, NODE* n) {
  const char* name = "i_attach_curve_to_node";
  INTERFACE* intfc = c->interface;
  int dim = intfc->dim;
  // From here on p is the end of b in all cases, either by stepping back one bond or by inserting
  // p. The caller has dealt with both ends of the curve, so b->prev exists here and b->next exists
  // below.
  if (p == b->start)
    b = b->prev;
  else if (p != b->end && insert_point_in_bond(p, b, c) != YES)
    fatal(name, "insert_point_in_bond() failed");
  // The total without c, taken before make_curve() adds a curve. With 20 points in all and 8 on c
  // this is 12; splitting c at an inner point into 5 and 4 then gives 21, as the split point
  // counts on both curves.
  int points_before = intfc->num_points - c->num_points;
  COMPONENT neg = (dim == 2) ? negative_component(c->hs) : COMP_NONE;
  COMPONENT pos = (dim == 2) ? positive_component(c->hs) : COMP_NONE;
  CURVE* c2 = make_curve(neg, pos, n, c->end);
  if (c2 == NULL) fatal(name, "make_curve() failed");
  // c2 takes over the existing bonds behind b. Both bonds at the cut get n's point in place of p,
  // so if n lies elsewhere they stretch to it, and both lengths are renewed.
  c2->first = b->next;
  c2->first->start = n->posn;
  c2->first->prev = NULL;
  set_bond_length(c2->first, dim);
  c2->last = c->last;
  if (is_bdry(c))
    set_is_bdry(c2);
  else
    set_not_bdry(c2);
  // c leaves the list of its old end node while c->end still names it. Likewise, c2 has already
  // taken over c->last and b->next, which are overwritten next.
  if (!delete_from_pointers(c, &c->end->in_curves)) fatal(name, "delete_from_pointers() failed");
  if (!add_to_pointers(c, &n->in_curves)) fatal(name, "add_to_pointers() failed");
  b->end = n->posn;
  c->last = b;
  c->end = n;
  set_bond_length(b, dim);
  b->next = NULL;
  c->num_points = num_points_on_curve(c);
  c2->num_points = num_points_on_curve(c2);
  if (dim == 2) {
    set_points_on_curve(c);
    set_points_on_curve(c2);
    intfc->num_points = points_before + c->num_points + c2->num_points;
  }
  if (debugging("top_unravel")) {
    printf("\nafter split curve in attach_..()\n");
    printf("c1 -\n");
    print_curve(c);
    printf("c2 -\n");
    print_curve(c2);
    printf("c1->end -\n");
    print_node(c->end);
    printf("c2->start -\n");
    print_node(c2->start);
    printf("node -\n");
    print_node(n);
    printf("\n");
  }
  return c2;
}

// If p is the curve's very first or last point, that end moves to n, its former node is deleted
// and NULL is returned. Otherwise the curve is split and the new second part returned. The ends
// are recognised by comparing POINT pointers, so a different point with equal coordinates leads to
// a split.
CURVE* i_attach_curve_to_node(CURVE* c, POINT* p, BOND* b, NODE* n) {
  debug_print("top_unravel", "Entered attach_curve_to_node()\n");
  bool debug = debugging("top_unravel");
  if (debug) {
    printf("Attaching c %llu to n %llu at p (%g %g) of b %llu\n", curve_number(c), node_number(n),
           Coords(p)[0], Coords(p)[1], bond_number(b, c->interface));
    printf("node -\n");
    print_node(n);
    printf("bond -\n");
    print_bond(b);
    printf("c1 -\n");
    print_curve(c);
  }
  // Calls below such as make_curve() take no interface argument, so c's interface is made current
  // for the duration and the caller's is restored before returning.
  INTERFACE* saved = current_interface();
  set_current_interface(c->interface);
  CURVE* c2 = NULL;
  if (b == c->first && p == b->start) {
    // change_node_of_curve() overwrites c->start, so the old node must be remembered in order to
    // delete it.
    NODE* old = c->start;
    change_node_of_curve(c, POSITIVE_ORIENTATION, n);
    delete_node(old);
  } else if (b == c->last && p == b->end) {
    NODE* old = c->end;
    change_node_of_curve(c, NEGATIVE_ORIENTATION, n);
    delete_node(old);
  } else {
    c2 = split_at_attach_point(c, p, b, n);
  }
  if (debug) print_attach_state(c, c2, n);
  set_intfc_modified(c->interface);
  set_current_interface(saved);
  return c2;
}

void i_cut_curve(POINT* newp, BOND* b, CURVE* c, int orient) {
  bool forward = orient == POSITIVE_ORIENTATION;
  POINT* kept = forward ? b->end : b->start;  // the point of b away from the node stays
  // Removes points next to the node until its bond reaches the kept point. Going forward over
  // points 0 to 5 with b from 3 to 4, points 1, 2 and 3 go and the first bond runs from 0 to 4. If
  // a deletion fails, the cut continues with what is left.
  while ((forward ? c->first->end : c->last->start) != kept)
    if (!i_delete_point_adjacent_to_node(c, orient)) {
      screen("WARNING in i_cut_curve(), ");
      screen("i_delete_point_adjacent_to_node failed\n");
      break;
    }
  NODE* n = forward ? c->start : c->end;
  // Read only after the loop, since the deletions change which bond touches the node.
  BOND* at_node = forward ? c->first : c->last;
  Coords(n->posn)[0] = Coords(newp)[0];
  Coords(n->posn)[1] = Coords(newp)[1];
  INTERFACE* intfc = c->interface;
  set_bond_length(at_node, intfc->dim);
  // If newp falls almost on the kept point, the leftover bond is too short on the grid's scale and
  // the kept point is removed as well. A curve of fewer than four points keeps its short bond, so
  // that it does not shrink further.
  if (scaled_bond_length(at_node, topological_grid(intfc).h, intfc->dim) < MIN_SC_SEP(intfc) &&
      c->num_points >= 4)
    i_delete_point_adjacent_to_node(c, orient);
}

// ---------------------------------------------------------------------------------------------
// Inverting surfaces

// Side k keeps its neighbour and bond mark: with vertices 1 and 2 exchanged, side 0 runs where side
// 2 ran and the reverse, while side 1 only changes direction.
void invert_tri(TRI* t) {
  std::swap(Point_of_tri(t)[1], Point_of_tri(t)[2]);
  std::swap(t->neighbor[0], t->neighbor[2]);
  unsigned int bits = Boundary_tri(t);
  // Bit 1 marks side 0 and bit 4 marks side 2; they change places while side 1's bit and all
  // higher bits stay. For example 6 (sides 1 and 2) becomes 3 (sides 0 and 1).
  Boundary_tri(t) = (bits & ~5u) | ((bits & 1u) << 2) | ((bits & 4u) >> 2);
  set_normal_of_tri(t);
}

// Appends the entries of a NULL-ended pointer array that `seen` lacks, other than `skip`.
template <typename T>
static void add_new_entries(T** list, std::vector<T*>* seen, const T* skip) {
  for (T** e = list; e != NULL && *e != NULL; ++e)
    if (*e != skip && std::find(seen->begin(), seen->end(), *e) == seen->end()) seen->push_back(*e);
}

// Returns a separate list in which a curve on both sides of s appears once, so callers may
// rearrange the surface's own arrays while looping over it.
std::vector<CURVE*> bounding_curves(SURFACE* s) {
  std::vector<CURVE*> curves;
  add_new_entries(s->pos_curves, &curves, (const CURVE*)NULL);
  add_new_entries(s->neg_curves, &curves, (const CURVE*)NULL);
  return curves;
}

void turn_curve_on_surface(CURVE* c, SURFACE* s) {
  // Both memberships are read before anything changes, and both removals precede the installs.
  // Otherwise a curve on both sides would have its newly installed entry removed again.
  const bool pos = pointer_is_in_array(c, s->pos_curves), neg = pointer_is_in_array(c, s->neg_curves);
  if (pos) (void)remove_curve_from_surface_bdry(s, c, POSITIVE_ORIENTATION);
  if (neg) (void)remove_curve_from_surface_bdry(s, c, NEGATIVE_ORIENTATION);
  if (pos) install_curve_in_surface_bdry(s, c, NEGATIVE_ORIENTATION);
  if (neg) install_curve_in_surface_bdry(s, c, POSITIVE_ORIENTATION);
  // The bonds keep their own record of direction for each attached tri. Only the records belonging
  // to s are flipped, as the other surfaces at this curve are turned by calls of their own.
  for (BOND* b = c->first; b != NULL; b = b->next)
    for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
      if ((*bt)->surface == s)
        (*bt)->orient = ((*bt)->orient == POSITIVE_ORIENTATION) ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
}

// Each curve of s is inverted once, also one that s lists on both sides. Inverted with s's tris, a
// curve keeps its side of s; a surface that shares it and is not inverted now sees it run the other
// way along its tris.
void i_invert_surface(SURFACE* s) {
  for (CURVE* c : bounding_curves(s)) {
    // Collected without duplicates, because turning the curve twice on the same surface would
    // cancel out.
    std::vector<SURFACE*> others;
    add_new_entries(c->pos_surfaces, &others, s);
    add_new_entries(c->neg_surfaces, &others, s);
    invert_curve(c);
    for (SURFACE* o : others) turn_curve_on_surface(c, o);
  }
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) invert_tri(t);
  std::swap(positive_component(s->hs), negative_component(s->hs));
}

// ---------------------------------------------------------------------------------------------
// Adjacency about a node

// Unit direction of a curve leaving node n through its bond e at the node.
static void leaving_direction(BOND* e, NODE* n, double* t, int dim) {
  // The node's end is found by pointer, so the bond must hold the node's own point. The result has
  // unit length only if the stored bond length is current and not zero.
  POINT* other = (e->start == n->posn) ? e->end : e->start;
  for (int i = 0; i < dim; ++i) t[i] = (Coords(other)[i] - Coords(n->posn)[i]) / e->length;
}

// Besides equivalent components, the exterior matches any excluded component, whichever of the two
// sides it is on.
static int facing_component_passes(COMPONENT facing, COMPONENT test, INTERFACE* intfc) {
  if (equivalent_comps(facing, test, intfc)) return YES;
  COMPONENT ext = exterior_component(intfc);
  return (equivalent_comps(facing, ext, intfc) && is_excluded_comp(test, intfc)) ||
         (equivalent_comps(test, ext, intfc) && is_excluded_comp(facing, intfc));
}

// Among the curve ends at c's node, picks the one reached first when turning from c in angle_dir,
// provided the component it faces matches the one on c's swept side. Returns NULL with a warning
// when none qualifies, and *adj_orient is then left unset.
CURVE* adjacent_curve(CURVE* c, int c_orient, int angle_dir, int* adj_orient) {
  debug_print("adjacent_curve", "Entered adjacent_curve()\n");
  bool debug = debugging("adjacent_curve");
  if (debug) {
    print_curve(c);
    print_orientation("c_orient = ", c_orient, ", ");
    print_angle_direction("angle_dir = ", angle_dir, "\n");
  }
  bool positive = c_orient == POSITIVE_ORIENTATION;
  NODE* n = positive ? c->start : c->end;
  double t[2], u[2];
  leaving_direction(positive ? c->first : c->last, n, t, 2);
  // Seen along the curve, the positive component lies on the right. Leaving eastwards from its
  // start, a clockwise turn sweeps the south, its right; a curve that ends at the node is followed
  // backwards, so its sides change over.
  bool swept_positive = (positive && angle_dir == CLOCKWISE) || (!positive && angle_dir == COUNTER_CLOCK);
  COMPONENT test = swept_positive ? positive_component(c->hs) : negative_component(c->hs);
  if (debug) printf("test_comp = %d\n", test);
  bool test_comps = angle_dir == CLOCKWISE || angle_dir == COUNTER_CLOCK;
  CURVE* ans = NULL;
  double sin_best = 0.0, cos_best = 0.0;
  for (int in = 1; in >= 0; --in) {
    CURVE** list = in ? n->in_curves : n->out_curves;
    for (CURVE** cc = list; cc && *cc; ++cc) {
      CURVE* cand = *cc;
      // Skips just the end the search starts from. If c is a closed loop, its other end is a valid
      // answer.
      if (cand == c && (in ? !positive : positive)) continue;
      if (test_comps) {
        // A candidate shows the side turned back towards c. For a clockwise search that is the
        // left, negative side of a curve leaving the node and the positive side of one arriving.
        bool pos_facing = in ? angle_dir == CLOCKWISE : angle_dir == COUNTER_CLOCK;
        COMPONENT facing = pos_facing ? positive_component(cand->hs) : negative_component(cand->hs);
        if (!facing_component_passes(facing, test, c->interface)) continue;
      }
      leaving_direction(in ? cand->last : cand->first, n, u, 2);
      // Sine and cosine of the angle from c to the candidate, which fix the angle without
      // computing it. With t = (1, 0) and u = (0, -1) they are -1 and 0, a quarter turn clockwise.
      double s = t[0] * u[1] - t[1] * u[0], co = t[0] * u[0] + t[1] * u[1];
      if (ans == NULL || is_new_angle_smaller(angle_dir, s, co, sin_best, cos_best)) {
        ans = cand;
        sin_best = s;
        cos_best = co;
        *adj_orient = in ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
      }
    }
  }
  if (ans == NULL) printf("WARNING in adjacent_curve(), returning null\n");
  debug_print("adjacent_curve", "Leaving adjacent_curve(), ans = %llu\n", curve_number(ans));
  return ans;
}

// Works like adjacent_curve() but compares no components, so the angle alone decides. The sense of
// turning is judged as seen against the normal nor.
CURVE* adjacent_curve_along_surface(CURVE* c, int c_orient, int angle_dir, int* adj_orient, const double* nor,
                                    int dim) {
  const char* name = "adjacent_curve_along_surface()";
  debug_print("adjacent_curve", "Entered %s\n", name);
  if (debugging("adjacent_curve")) {
    print_curve(c);
    print_orientation("c_orient = ", c_orient, " ");
    print_angle_direction("angle_dir = ", angle_dir, "\n");
  }
  bool positive = c_orient == POSITIVE_ORIENTATION;
  NODE* n = positive ? c->start : c->end;
  double t[MAXD], u[MAXD], cross[MAXD] = {0, 0, 0};
  leaving_direction(positive ? c->first : c->last, n, t, dim);
  CURVE* ans = NULL;
  double sin_best = 0.0, cos_best = 0.0;
  for (int in = 0; in <= 1; ++in) {
    CURVE** list = in ? n->in_curves : n->out_curves;
    for (CURVE** cc = list; cc && *cc; ++cc) {
      CURVE* cand = *cc;
      if (cand == c && (in ? !positive : positive)) continue;
      leaving_direction(in ? cand->last : cand->first, n, u, dim);
      double s = vector_product(t, u, cross, dim);
      // The length of a cross product carries no sign in space, so nor supplies it: for t along x
      // and u along y the product points along z, and s is negated if nor points along -z. Outside
      // three dimensions only the first entry of nor is used.
      if (scalar_product(nor, cross, (dim == 3) ? 3 : 1) < 0.0) s = -s;
      double co = scalar_product(t, u, dim);
      if (ans == NULL || is_new_angle_smaller(angle_dir, s, co, sin_best, cos_best)) {
        ans = cand;
        sin_best = s;
        cos_best = co;
        *adj_orient = in ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
      }
    }
  }
  if (ans == NULL) screen("WARNING: %s returning null\n", name);
  debug_print("adjacent_curve", "Leaving %s, ans = %llu\n", name, curve_number(ans));
  return ans;
}

// ---------------------------------------------------------------------------------------------
// Lists, names and prints

void _delete_list(POINTER** list) {
  // Removes the first entry again and again; the loop ends because the list pointer itself becomes
  // NULL once the list is empty.
  while (list != NULL && *list != NULL)
    if (!_delete_from_pointers((*list)[0], list)) fatal("delete_list", "delete_from_pointers() failed");
}

const char* bdry_side_as_string(int side) {
  static char unknown[120];
  static const char* names[] = {"NOT_A_BDRY", "LEFT_BDRY", "RIGHT_BDRY", "LOWER_BDRY",
                                "UPPER_BDRY", "ZMIN_BDRY", "ZMAX_BDRY"};
  // The names are shifted by one so that NOT_A_BDRY falls on entry 0. Other values are written
  // into one static buffer, so the returned text lasts only until the next unknown side.
  if (side >= NOT_A_BDRY && side <= ZMAX_BDRY) return names[side + 1];
  snprintf(unknown, sizeof(unknown), "UNKNOWN BDRY_SIDE value %d", side);
  return unknown;
}

void print_bdry_side(const char* label, int side, const char* end) {
  printf("%s%s%s", (label != NULL) ? label : "", bdry_side_as_string(side), (end != NULL) ? end : "");
}

void print_bond(BOND* b) {
  fprint_bond(stdout, b);
}

void fprint_bond(FILE* file, BOND* b) {
  if (b == NULL) {
    fprintf(file, "NULL bond\n");
    return;
  }
  // Dimension and bond numbers come from the current interface, so the interface that owns b
  // should be current when this is called.
  INTERFACE* intfc = current_interface();
  int dim = intfc->dim;
  fprintf(file, "bond %llu\n", bond_number(b, intfc));
  fprint_general_vector(file, "start ", Coords(b->start), dim, " ");
  fprintf(file, "%llu\n", point_number(b->start));
  fprint_general_vector(file, "end   ", Coords(b->end), dim, " ");
  fprintf(file, "%llu\n", point_number(b->end));
  if (dim == 3) {
    fprintf(file, "btris: ");
    for (BOND_TRI** bt = Bond_tris(b); bt && *bt; ++bt) fprintf(file, "%p ", (void*)*bt);
    fprintf(file, "\n");
  }
  fprintf(file, "len %g  prev %llu  next %llu\n", b->length, bond_number(b->prev, intfc),
          bond_number(b->next, intfc));
}

void print_bond_list(CURVE* c) {
  if (!debugging("bond_list")) return;
  INTERFACE* intfc = c->interface;
  int dim = intfc->dim, k = 0;
  printf("\nBond list for curve %llu:\n", curve_number(c));
  // The links outside the chain are printed too, since a first->prev or last->next that is not
  // NULL reveals a curve left joined to other bonds. The loops stop at c->last and do not depend
  // on its next.
  printf(" %llu | ", bond_number(c->first->prev, intfc));
  for (BOND* b = c->first; b != c->last; b = b->next)
    printf(" -> %llu%c", bond_number(b, intfc), (++k % 4 == 0) ? '\n' : ' ');
  printf(" -> %llu ", bond_number(c->last, intfc));
  printf(" -> | %llu ", bond_number(c->last->next, intfc));
  printf("\n\n");
  print_general_vector(" ", Coords(c->first->start), dim, "");
  printf(" | ");
  k = 0;
  for (BOND* b = c->first; b != c->last; b = b->next) {
    print_general_vector(" -> ", Coords(b->end), dim, "");
    printf("%c", (++k % 4 == 0) ? '\n' : ' ');
  }
  print_general_vector(" -> | ", Coords(c->last->end), dim, "");
  printf("\n\n");
}
