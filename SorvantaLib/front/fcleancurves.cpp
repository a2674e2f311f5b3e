// Cleaning of two-dimensional curves: needles where a curve runs out and straight back (fold-backs),
// small closed curves, very short bonds, small self-loops at crosses, and the generalised-curve walk
// with the area of the loop it closes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "front.h"

namespace {

// A curve list may be NULL or start with a NULL entry, and both count as empty.
bool no_entries(CURVE** list) {
  return list == NULL || *list == NULL;
}

bool single_entry(CURVE** list, CURVE* c) {
  return list != NULL && list[0] == c && list[1] == NULL;
}

// The cosine limit of a needle: bonds that turn back to within a tenth of the smaller angle the
// grid's cell diagonal makes with the axes.
double diagonal_angle(const RECT_GRID* gr) {
  // A square cell gives 45 degrees both ways. With hx = 2 and hy = 1 the diagonal makes about 26.6
  // and 63.4 degrees with the axes, and the smaller one is taken.
  const double hx = gr->h[0], hy = gr->h[1];
  return std::min(angle(hx, hy), angle(hy, hx));
}

// For square cells the tenth is 4.5 degrees and the cosine about 0.9969.
double needle_cosine(const RECT_GRID* gr) {
  return std::cos(0.1 * diagonal_angle(gr));
}

// Compares the dot product with the scaled lengths, which avoids a division. With d = 0.9969,
// bonds (1,0) and (-1,0.05) give -1 against about -0.998 and form a needle, while (1,0) and
// (-1,0.1) give -1 against about -1.002 and do not. A bond of zero length passes the test as well.
bool is_needle(BOND* b1, BOND* b2, double d, int dim) {
  return scalar_product_on_bonds(b1, b2, dim) <= -d * b1->length * b2->length;
}

double scaled_distance(POINT* p, POINT* q, const RECT_GRID* gr) {
  return _scaled_separation(Coords(p), Coords(q), gr->h, gr->dim);
}

// Deletes the start of b; when b is the first bond of a closed curve the node is first moved to the
// start of the last bond so that the point is interior.
bool delete_start(BOND* b, CURVE* c) {
  if (b->prev == NULL && c->start == c->end && c->first != c->last) move_closed_loop_node(c, c->last);
  return delete_start_of_bond(b, c) == YES;
}

void print_needle(BOND* b1, BOND* b2) {
  if (b1->prev) print_bond(b1->prev);
  print_bond(b1);
  print_bond(b2);
  if (b2->next) print_bond(b2->next);
}

// One pass over the bond pairs of c: removes the first needle found. Returns whether points went.
bool delete_first_needle(CURVE* c, double d, double tol, const RECT_GRID* gr, int* found) {
  const int dim = gr->dim;
  // Returns right after the first needle is treated, since the deletion changes the links being
  // walked. A needle that could not be deleted gives false, which keeps the caller's loop from
  // meeting it for ever.
  for (BOND* b1 = c->first; b1 != NULL && b1->next != NULL; b1 = b1->next) {
    BOND* b2 = b1->next;
    if (!is_needle(b1, b2, d, dim)) continue;
    *found = 1;
    if (debugging("fold_back")) {
      printf("found needle on curve %llu\n", curve_number(c));
      print_needle(b1, b2);
    }
    // When the needle's two open ends are well apart, removing the tip is enough. When they are
    // within tol, one of them goes too, or a tiny bond would be left behind.
    if (scaled_distance(b1->start, b2->end, gr) > tol) return delete_start_of_bond(b2, c) == YES;
    if (b1->prev != NULL) {
      // The tip's result is kept first and stands on the right of the || below. With the operands
      // exchanged, a successful first deletion would skip the second.
      const bool tip = delete_start_of_bond(b2, c) == YES;
      return delete_start_of_bond(b1, c) == YES || tip;
    }
    // The needle starts at the node, whose point cannot be deleted as an interior one. On a closed
    // node the node is moved to the start of the last bond, which makes the start of b1 interior.
    if (node_type(c->start) == CLOSED_NODE) {
      move_closed_loop_node(c, c->last);
      const bool tip = delete_start_of_bond(b2, c) == YES;
      return delete_start_of_bond(b1, c) == YES || tip;
    }
    // Here the node has to stay, so the needle's other open end is deleted in place of the start
    // of b1. It goes before the tip, while b2->next can still be reached from b2. If b2 is the
    // last bond, the tip alone is removed.
    const bool after = (b2->next != NULL) && delete_start_of_bond(b2->next, c) == YES;
    return delete_start_of_bond(b2, c) == YES || after;
  }
  return false;
}

// kAgain asks for another look after a deletion, kDone ends the search, and kZap tells the caller
// to give up the whole curve.
enum class NodeCheck { kDone, kAgain, kZap };

// The needle at the node of a closed curve, if any, between its last and first bonds.
NodeCheck delete_needle_at_node(CURVE* c, double d, double tol, const RECT_GRID* gr, int* found) {
  NODE* n = c->start;
  // The node can be treated as part of the curve just when no other curve uses it.
  if (n != c->end || !single_entry(n->in_curves, c) || !single_entry(n->out_curves, c))
    return NodeCheck::kDone;
  BOND* f = c->last;
  BOND* g = c->first;
  if (f == g || !is_needle(f, g, d, gr->dim)) return NodeCheck::kDone;
  *found = 1;
  debug_print("fold_back", "found needle at node %llu of curve %llu\n", node_number(n), curve_number(c));
  const int nbonds = c->num_points - 1;
  // With two or three bonds, taking points away would leave no proper loop, so the whole curve is
  // given up. Past this line there are at least four bonds, and g->next exists.
  if (nbonds == 2 || nbonds == 3) return NodeCheck::kZap;
  bool gone = false;
  // Source and sink nodes keep their place, so the two points beside the node are removed instead.
  // c->last is read again because the first deletion may have changed the curve.
  if (node_type(n) == SOURCE_NODE || node_type(n) == SINK_NODE) {
    gone = delete_start(g->next, c);
    gone = delete_start_of_bond(c->last, c) == YES || gone;
  } else {
    // The distance is measured before the node moves and the bonds are relinked. Moving the node
    // to the start of f->prev makes both the old node point and the start of f interior, so either
    // can be deleted.
    const bool near = scaled_distance(f->start, g->end, gr) <= tol;
    if (f->prev != NULL) move_closed_loop_node(c, f->prev);
    gone = delete_start(g, c);
    if (near) gone = delete_start(f, c) || gone;
  }
  return gone ? NodeCheck::kAgain : NodeCheck::kDone;
}

double curve_length_sum(CURVE* c) {
  double len = 0.0;
  for (BOND* b = c->first; b != NULL; b = b->next) len += b->length;
  return len;
}

// Each bond is measured in units of the grid spacing, unlike the plain length summed above.
double scaled_curve_length(CURVE* c, const RECT_GRID* gr) {
  double len = 0.0;
  for (BOND* b = c->first; b != NULL; b = b->next) len += scaled_bond_length(b, gr->h, gr->dim);
  return len;
}

// Three bonds on a closed node are a triangle, which cannot lose a corner and stay a loop, so such
// a curve is left alone along with those of fewer than four points.
bool skips_fold_back(CURVE* c) {
  if (is_bdry(c) || wave_type(c->hs) == NEUMANN_BOUNDARY) return true;
  if (do_not_redistribute(c->hs) || never_redistribute(c->hs)) return true;
  if (c->num_points < 4) return true;
  return c->num_points == 4 && node_type(c->start) == CLOSED_NODE;
}

// The front's fold-back hook over every eligible curve; a curve the hook gives up is deleted with
// the nodes it leaves redundant. Returns whether a needle was seen.
bool delete_curve_needles(Front* front) {
  INTERFACE* intfc = front->interf;
  bool any = false;
restart:
  for (CURVE** cc = intfc->curves; cc && *cc; ++cc) {
    CURVE* c = *cc;
    if (skips_fold_back(c) || front->Redist.delete_fold_back_bonds == NULL) continue;
    int found = 0, zap = 0;
    // The hook's found and zap are zeroed for each curve beforehand. The default treatment sets
    // found but does not clear it.
    front->Redist.delete_fold_back_bonds(front, c, &found, &zap, MIN_SC_SEP(intfc));
    if (found) any = true;
    // A curve that ends on a subdomain node is kept even when the hook gives it up.
    if (!zap || node_type(c->start) == SUBDOMAIN_NODE || node_type(c->end) == SUBDOMAIN_NODE) continue;
    // The end nodes are read before the curve is deleted. For a closed curve they are the same
    // node, which must be handled once.
    NODE* ns = c->start;
    NODE* ne = c->end;
    debug_print("fold_back", "deleting curve %llu\n", curve_number(c));
    if (!delete_curve(c)) continue;
    delete_redundant_node(ns, NULL, NULL, front);
    if (ne != ns) delete_redundant_node(ne, NULL, NULL, front);
    // The deletion changes the list that cc points into, so the scan begins again from the
    // interface's current list.
    goto restart;
  }
  return any;
}

// Joins cin and cout at tmpn by a new curve from the sink node when their components differ.
void make_triple_node(NODE* sink, NODE* tmpn, CURVE* cin, CURVE* cout) {
  CURVE* c3 = make_curve(positive_component(cin->hs), positive_component(cout->hs), sink, tmpn);
  if (c3 == NULL) return;
  const size_t sz = size_of_state(cin->interface);
  // The new curve is already attached to tmpn, so the ordered node includes it. The entry after
  // it, wrapping round at the end, tells on which side of c3 the curve cin lies.
  O_NODE* on = make_onode(tmpn);
  CURVE* follows = NULL;
  for (int i = 0; on != NULL && i < on->num_c; ++i)
    if (on->nc[i] == c3) follows = on->nc[(i + 1) % on->num_c];
  // make_curve was given the two positive components, which suits the other case. If cin comes
  // next after c3, its negative side and that of cout face the new curve, and the components are
  // replaced to match.
  if (follows == cin) {
    positive_component(c3->hs) = negative_component(cin->hs);
    negative_component(c3->hs) = negative_component(cout->hs);
    sv_assign(right_start_state(c3), left_end_state(cin), sz);
    sv_assign(right_end_state(c3), left_end_state(cin), sz);
    sv_assign(left_start_state(c3), left_start_state(cin), sz);
    sv_assign(left_end_state(c3), left_start_state(cin), sz);
  } else {
    sv_assign(left_start_state(c3), right_end_state(cin), sz);
    sv_assign(left_end_state(c3), right_end_state(cin), sz);
    sv_assign(right_start_state(c3), right_start_state(cin), sz);
    sv_assign(right_end_state(c3), right_start_state(cin), sz);
  }
}

// Resolves the first pair of curves leaving the sink node n at nearly the same angle.
bool delete_fold_back_at_sink(Front* front, NODE* n, double min_ang) {
  O_NODE* on = make_onode(n);
  if (on == NULL || on->num_c < 2) return false;
  const int m = on->num_c;
  for (int i = 0; i < m; ++i) {
    const int j = (i + 1) % m;
    // Angles are cyclic, so the shorter way round is taken: 0.1 and 6.2 differ by 6.1 directly but
    // by about 0.18 across zero.
    double dang = std::fabs(on->ang[j] - on->ang[i]);
    dang = std::min(dang, TWO_PI - dang);
    if (!(dang < min_ang)) continue;
    CURVE* cin;
    CURVE* cout;
    // Both neighbours are ends of one curve, a loop that leaves and returns at the sink.
    if (on->nc[i] == on->nc[j]) {
      cin = cout = on->nc[i];
    } else if (on->orient[i] == POSITIVE_ORIENTATION && on->orient[j] == NEGATIVE_ORIENTATION) {
      cin = on->nc[j];
      cout = on->nc[i];
    } else {
      // The code below needs cin to end at the sink and cout to start there. Two leaving curves
      // have the first inverted, two arriving ones the second, and an arriving curve followed by a
      // leaving one needs no change.
      if (on->orient[i] == POSITIVE_ORIENTATION) invert_curve(on->nc[i]);
      if (on->orient[j] == NEGATIVE_ORIENTATION) invert_curve(on->nc[j]);
      cin = on->nc[i];
      cout = on->nc[j];
    }
    double mid[MAXD];
    // The midpoint of the two points next to the sink is taken first, because the deletions below
    // may remove those very points.
    for (int k = 0; k < 2; ++k) mid[k] = 0.5 * (Coords(cout->first->end)[k] + Coords(cin->last->start)[k]);
    NODE* tmpn = make_node(Point(mid));
    int (*del)(Front*, CURVE*, int) = front->Redist.delete_point_adjacent_to_node;
    // The adjacent point is removed only from a curve with more than one bond, so that a bond
    // remains to carry over to the new node.
    if (del != NULL && cin->first != cin->last) del(front, cin, NEGATIVE_ORIENTATION);
    if (del != NULL && cout->first != cout->last) del(front, cout, POSITIVE_ORIENTATION);
    change_node_of_curve(cin, NEGATIVE_ORIENTATION, tmpn);
    change_node_of_curve(cout, POSITIVE_ORIENTATION, tmpn);
    // Both ends of the one curve now sit on tmpn, so it has become a closed loop off the sink. If
    // a single bond is left it encloses nothing, and the curve goes before its node.
    if (cin == cout) {
      node_type(tmpn) = CLOSED_NODE;
      set_not_bdry(tmpn);
      if (cin->num_points == 2) {
        debug_print("fold_back", "2 points left on resultant closed curve. Deleting");
        delete_curve(cin);
        delete_node(tmpn);
      }
    } else if (negative_component(cin->hs) == negative_component(cout->hs) &&
               positive_component(cin->hs) == positive_component(cout->hs)) {
      INTERFACE* intfc = cin->interface;
      // The join needs state interpolation switched on, so the interface's setting is saved and
      // put back afterwards. Once the curves are one, tmpn may be redundant.
      const int saved = interpolate_intfc_states(intfc);
      interpolate_intfc_states(intfc) = YES;
      join_curves(cin, cout, negative_component(cin->hs), positive_component(cin->hs), NULL);
      interpolate_intfc_states(intfc) = saved;
      delete_redundant_node(tmpn, NULL, NULL, front);
    } else {
      make_triple_node(n, tmpn, cin, cout);
    }
    // The node's ordered list no longer describes the curves after this change, so one pair is
    // treated per call.
    return true;
  }
  return false;
}

}  // namespace

// Interior needles are removed until a pass deletes nothing, and then the node is treated. found
// is raised but not cleared here, so the caller has to zero it, while zap is cleared on entry.
void f_delete_fold_back_bonds(Front* front, CURVE* c, int* found, int* zap, double tol) {
  const RECT_GRID* gr = front->rect_grid;
  const double d = needle_cosine(gr);
  *zap = 0;
  while (delete_first_needle(c, d, tol, gr, found)) {
  }
  for (;;) {
    NodeCheck r = delete_needle_at_node(c, d, tol, gr, found);
    if (r == NodeCheck::kZap) {
      *zap = 1;
      return;
    }
    if (r == NodeCheck::kDone) return;
  }
}

int intfc_delete_fold_back_bonds(Front* front) {
  const bool c_fnd = delete_curve_needles(front);
  // Twice the needle angle: 9 degrees for square cells, against the 4.5 used between bonds.
  const double min_ang = 0.2 * diagonal_angle(front->rect_grid);
  bool n_fnd = false;
  // The treatment makes and deletes nodes, so the sink nodes are gathered first.
  std::vector<NODE*> sinks;
  for (NODE** n = front->interf->nodes; n && *n; ++n)
    if (node_type(*n) == SINK_NODE) sinks.push_back(*n);
  // A gathered node that no longer has an interface is passed over.
  for (NODE* n : sinks)
    if (n->interface != NULL && delete_fold_back_at_sink(front, n, min_ang)) n_fnd = true;
  debug_print("fold_back", "\tc_fnd = %s n_fnd = %s\n", c_fnd ? "YES" : "NO", n_fnd ? "YES" : "NO");
  return YES;
}

void f_delete_small_loops(Front* front) {
  INTERFACE* intfc = front->interf;
  const RECT_GRID* gr = computational_grid(intfc);
  // With spacings of 0.1 the sum is 0.2. A closed curve then goes if it is shorter than 0.8 or has
  // fewer than five points.
  const double hsum = gr->h[0] + gr->h[1];
restart:
  for (CURVE** cc = intfc->curves; cc && *cc; ++cc) {
    CURVE* c = *cc;
    NODE* n = c->start;
    if (n != c->end) continue;
    const double len = curve_length_sum(c);
    bool zap_node;
    if (node_type(n) == SINK_NODE && c->num_points <= 9 && len < hsum)
      zap_node = false;
    else if (c->num_points < 5 || len < 4.0 * hsum)
      zap_node = node_type(n) == CLOSED_NODE;
    else
      continue;
    debug_print("small_loops", "Deleting small loop %llu\n", curve_number(c));
    if (!delete_curve(c)) continue;
    // The node goes with the loop when it is a closed node. A sink or other node stays in place.
    if (zap_node) delete_node(n);
    // The list changed with the deletion, so the scan starts over.
    goto restart;
  }
}

int cross_rect_grid_bdry(BOND* b, RECT_GRID* gr) {
  const double* s = Coords(b->start);
  const double* e = Coords(b->end);
  // Both comparisons are strict, so a bond that merely touches the line does not cross it: with
  // the line at 0, ends -0.1 and 0.1 cross, while 0 and 0.1 do not.
  auto crosses = [](double line, double a, double z) {
    return (line > a && z > line) || (a > line && line > z);
  };
  for (int i = 0; i < gr->dim; ++i)
    if (crosses(gr->L[i], s[i], e[i]) || crosses(gr->U[i], s[i], e[i])) return YES;
  return NO;
}

void curve_delete_very_short_bonds(CURVE* c) {
  INTERFACE* intfc = c->interface;
  RECT_GRID* gr = computational_grid(intfc);
  // The tolerance comes from the interface. Set to zero, it makes this function delete nothing,
  // which intfc_delete_very_short_bonds uses to spare a curve.
  const double tol = MIN_SC_SEP(intfc);
  BOND* b = c->first;
  while (b != NULL) {
    BOND* next = b->next;
    if (!(scaled_bond_length(b, gr->h, gr->dim) < tol)) {
      b = next;
      continue;
    }
    // An interior short bond is merged into the one before it. The point between two bonds that
    // both cross a grid boundary is kept.
    if (b->prev != NULL) {
      if (!(cross_rect_grid_bdry(b, gr) && cross_rect_grid_bdry(b->prev, gr)) && !delete_start_of_bond(b, c))
        printf("WARNING in curve_delete_very_short_bonds(), delete_start_of_bond() failed\n");
      b = next;
      continue;
    }
    // The start of the first bond is the node, so its end is deleted instead, as the start of the
    // next bond. A curve of one bond has no such point and is left.
    if (next == NULL || (cross_rect_grid_bdry(b, gr) && cross_rect_grid_bdry(next, gr))) {
      b = next;
      continue;
    }
    if (delete_start_of_bond(next, c)) {
      // The first bond now reaches further and may still be too short, so it is measured again.
      // Each return to the start has cost a point, so this comes to an end.
      b = c->first;
    } else {
      printf(
          "WARNING in curve_delete_very_short_bonds(), delete_start_of_bond() failed at point "
          "adjacent to node\n");
      b = next;
    }
  }
}

void intfc_delete_very_short_bonds(Front* front) {
  INTERFACE* intfc = front->interf;
  RECT_GRID* gr = computational_grid(intfc);
  const double s = 1.5 * front->Redist.spacing[GENERAL_WAVE];
  // Saved because the interface's own value is changed for some curves in the loop below and put
  // back after each.
  const double sep0 = MIN_SC_SEP(intfc);
  if (debugging("delete_short_bonds")) {
    printf("hx %g hy %g min_sc_sep %g\n", gr->h[0], gr->h[1], sep0);
    print_interface(intfc);
  }
  std::vector<CURVE*> doomed;
  for (CURVE** cc = intfc->curves; cc && *cc; ++cc) {
    CURVE* c = *cc;
    if (do_not_redistribute(c->hs) || never_redistribute(c->hs)) continue;
    // Curves of at most five points that are open, or closed and short, get a zero tolerance and
    // lose no points. With s = 0.75 a closed curve of five points is spared below a scaled length
    // of 3.
    if (!is_bdry(c) && wave_type(c->hs) != NEUMANN_BOUNDARY && c->num_points <= 5 &&
        (c->start != c->end || scaled_curve_length(c, gr) < (c->num_points - 1) * s))
      MIN_SC_SEP(intfc) = 0.0;
    if (c->num_points == 2 && scaled_bond_length(c->first, gr->h, gr->dim) < sep0)
      doomed.push_back(c);
    else
      curve_delete_very_short_bonds(c);
    MIN_SC_SEP(intfc) = sep0;
  }
  // Deletion would change the curve list during the scan above, so the single-bond curves are
  // gathered and treated here.
  for (CURVE* c : doomed) {
    NODE* ns = c->start;
    NODE* ne = c->end;
    // The curve goes only if no other curve uses its nodes. An open one must be the sole curve
    // leaving ns and the sole one entering ne.
    const bool alone = (ns == ne) ? single_entry(ns->in_curves, c) && single_entry(ns->out_curves, c)
                                  : no_entries(ns->in_curves) && single_entry(ns->out_curves, c) &&
                                        no_entries(ne->out_curves) && single_entry(ne->in_curves, c);
    if (!alone) continue;
    if (debugging("delete_short_bonds")) {
      printf("deleting curve:\n");
      print_curve(c);
    }
    if (!delete_curve(c)) continue;
    auto stationary = [](NODE* n) { return node_type(n) == SOURCE_NODE || node_type(n) == SINK_NODE; };
    if (!stationary(ns)) delete_node(ns);
    if (ne != ns && !stationary(ne)) delete_node(ne);
  }
  if (debugging("delete_short_bonds")) print_interface(intfc);
}

void eliminate_small_loops(INTERFACE* intfc, CROSS** cross, double a, double b) {
  CROSS* cr = *cross;
  while (cr != NULL && cr->next != NULL) {
    CURVE* c = cr->c1;
    // Just crossings of a curve with itself, on two different bonds, can close a loop.
    if (c != cr->c2 || cr->b1 == cr->b2) {
      cr = cr->next;
      continue;
    }
    BOND* bs = NULL;
    // bs is whichever of the two crossing bonds comes first along the curve, so that the walk from
    // bs to be runs forward through the loop.
    for (BOND* bb = c->first; bb != NULL && bs == NULL; bb = bb->next)
      if (bb == cr->b1 || bb == cr->b2) bs = bb;
    BOND* be = (bs == cr->b1) ? cr->b2 : cr->b1;
    const double* p = Coords(cr->p);
    double sum = 0.0;
    // Adds up twice the signed area of the loop, seen from the crossing point. The cut pieces of
    // bs and be lie on lines through that point and add nothing, so whole bonds suffice. With a =
    // b = 0.1 a loop is kept when its area exceeds 0.005.
    for (BOND* bb = bs ? bs->next : NULL; bb != NULL && bb != be; bb = bb->next) {
      const double* s = Coords(bb->start);
      const double* e = Coords(bb->end);
      sum += (s[0] - p[0]) * (e[1] - p[1]) - (s[1] - p[1]) * (e[0] - p[0]);
    }
    if (bs == NULL || std::fabs(sum) > a * b) {
      cr = cr->next;
      continue;
    }
    debug_print("hypunr", "eliminating small loop of curve %llu\n", curve_number(c));
    interpolate_intfc_states(intfc) = YES;
    if (insert_point_in_bond(Point(Coords(cr->p)), be, c) != YES) {
      screen("ERROR in eliminate_small_loops(), insert_point_in_bond() failed\n");
      clean_up(ERROR);
    }
    // be was split at the crossing, and rest is the part beyond it. Deleting the starts after bs
    // until rest follows directly makes bs end at the crossing point.
    BOND* rest = be->next;
    while (bs->next != rest)
      if (!delete_start_of_bond(bs->next, c)) break;
    // The old crossings may refer to bonds that are now gone, so the list is computed again and
    // read from its head.
    if (intersections(intfc, cross, YES) == NO) {
      screen("ERROR in eliminate_small_loops(), intersections() failed\n");
      clean_up(ERROR);
    }
    cr = *cross;
  }
}

// n_type carries state between calls: UNKNOWN_HSBDRY_TYPE at first, then the type of the first
// node passed, which the later nodes must match. next_node is set for every non-NULL c, even when
// NULL is returned, so a walk learns where it stopped.
CURVE* next_curve_of_gen_curve(CURVE* c, int orient, int* n_type, NODE** next_node) {
  if (c == NULL) {
    *n_type = UNKNOWN_HSBDRY_TYPE;
    return NULL;
  }
  NODE* n = (orient == POSITIVE_ORIENTATION) ? c->end : c->start;
  *next_node = n;
  if (*n_type != UNKNOWN_HSBDRY_TYPE && *n_type != node_type(n)) return NULL;
  *n_type = node_type(n);
  if (c->start == c->end) {
    debug_print("hypunr", "curve is closed - returning NO\n");
    return NULL;
  }
  // A curve continues in its own direction, so a positive walk looks at the curves leaving the
  // node and a negative one at those entering it.
  CURVE** ahead = (orient == POSITIVE_ORIENTATION) ? n->out_curves : n->in_curves;
  CURVE** behind = (orient == POSITIVE_ORIENTATION) ? n->in_curves : n->out_curves;
  const bool passive = wave_type(c->hs) == PASSIVE_BOUNDARY;
  CURVE* next = NULL;
  int count = 0;
  for (CURVE** cc = ahead; cc && *cc; ++cc) {
    // Passive boundary curves are ignored unless the curve being walked is itself passive.
    if (*cc == c || (!passive && wave_type((*cc)->hs) == PASSIVE_BOUNDARY)) continue;
    next = *cc;
    ++count;
  }
  // The walk stops at a branching or a dead end: it needs exactly one continuation of matching
  // type, and no other curve arriving beside c.
  if (count != 1) return NULL;
  if (passive ? wave_type(next->hs) != PASSIVE_BOUNDARY : wave_type(next->hs) != wave_type(c->hs))
    return NULL;
  for (CURVE** cc = behind; cc && *cc; ++cc)
    if (*cc != c && (passive || wave_type((*cc)->hs) != PASSIVE_BOUNDARY)) return NULL;
  return next;
}

NODE* opp_node_of_gen_curve(CURVE* c, int orient) {
  if (c == NULL) return NULL;
  int n_type = UNKNOWN_HSBDRY_TYPE;
  NODE* endn = NULL;
  CURVE* cur = c;
  do {
    cur = next_curve_of_gen_curve(cur, orient, &n_type, &endn);
  } while (cur != NULL && cur != c);
  // The last call of the walk leaves the stopping node in endn. Coming back to c ends the loop
  // when the curves form a ring.
  debug_print("hypunr", "Leaving opp_node_of_gen_curve() -  endn %llu\n", node_number(endn));
  return endn;
}

namespace {

// Half the summed cross products of the bonds of the generalised curve from c, taken about n;
// `endn` gets the node where the walk stops.
double gen_curve_area(CURVE* c, int orient, const double* n, NODE** endn) {
  int n_type = UNKNOWN_HSBDRY_TYPE;
  double sum = 0.0;
  CURVE* cur = c;
  *endn = NULL;
  while (cur != NULL) {
    for (BOND* b = cur->first; b != NULL; b = b->next) {
      const double* s = Coords(b->start);
      const double* e = Coords(b->end);
      // Bonds are summed in stored direction whatever orient is, with clockwise turns positive.
      // About (0,0), the bond from (1,0) to (0,1) gives -1, or -0.5 after halving. The straight
      // closing lines to n add nothing.
      sum += (e[0] - n[0]) * (s[1] - n[1]) - (e[1] - n[1]) * (s[0] - n[0]);
    }
    cur = next_curve_of_gen_curve(cur, orient, &n_type, endn);
    if (cur == c) break;
  }
  return 0.5 * sum;
}

}  // namespace

double f_area_of_loop(CURVE* c1, int orient, CURVE* c2) {
  NODE* n = (orient == POSITIVE_ORIENTATION) ? c1->start : c1->end;
  const double* p = Coords(n->posn);
  NODE* end1;
  const double area1 = gen_curve_area(c1, orient, p, &end1);
  debug_print("f_area_of_loop", "area1 = %g\n", area1);
  // The walk came back to its starting node, so c1 closes the loop alone and c2 is not needed.
  if (end1 == n) return std::fabs(area1);
  // The orientation of c2 follows from which of its ends lies on the common node, the start being
  // tested first.
  const int orient2 = (c2 == NULL)       ? ORIENTATION_NOT_SET
                      : (c2->start == n) ? POSITIVE_ORIENTATION
                      : (c2->end == n)   ? NEGATIVE_ORIENTATION
                                         : ORIENTATION_NOT_SET;
  if (c2 == NULL || c2 == c1 || orient2 == ORIENTATION_NOT_SET) {
    if (c2 != NULL && orient2 == ORIENTATION_NOT_SET)
      printf("WARNING in f_area_of_loop(), curves %llu %llu do not have common node in f_area_of_loop()\n",
             curve_number(c1), curve_number(c2));
    printf("ERROR: polygon not closed in f_area_of_loop\n");
    // A negative area cannot occur otherwise, so -1.0 tells the caller that the curves close no
    // loop.
    return -1.0;
  }
  NODE* end2;
  const double area2 = gen_curve_area(c2, orient2, p, &end2);
  if (end1 != end2) {
    printf("ERROR: polygon not closed in f_area_of_loop\n");
    return -1.0;
  }
  // When both curves leave n the same way, one of them runs against the loop and its sum is
  // subtracted. From (0,0) to (1,1), by (1,0) the sum is -0.5 and by (0,1) it is 0.5, which gives
  // the unit square's area of 1.
  return (orient2 == orient) ? std::fabs(area1 - area2) : std::fabs(area1 + area2);
}
