// Cutting a two-dimensional interface at an axis-parallel line: every curve is split where it crosses
// the line, the nodes made there carry the cut flags through which the buffer exchange later pairs the
// curve ends, and everything beyond the line goes. Also the cutting back of one curve to a new node
// position.
#include <vector>

#include "front.h"

namespace {

/// One crossing of the cut line: the bond, its endpoint on the removed side (or on the line) and
/// the curve carrying the bond.
struct CutCross {
  BOND* b;
  POINT* removed_end;
  CURVE* c;
};

/// Flags of the crossings whose bond neighbours another crossing's bond; kept from call to call.
int* adj_bond_cross = NULL;
int adj_bond_cross_len = 0;

const char* const dname[] = {"x", "y", "z"};

/// Squared distance between two plane positions.
double sqr_dist2d(const double* p, const double* q) {
  double dx = p[0] - q[0], dy = p[1] - q[1];
  return dx * dx + dy * dy;
}

/// The coordinate of `x` in `dir`, as a signed side of the line: -1 below, 0 on, 1 above.
int side_of(double x, double cut) {
  return (x < cut) ? -1 : (x > cut) ? 1 : 0;
}

/// YES when the bond's touching of the line is a vertex where the curve turns back, so it does not cross.
bool touches_and_turns_back(BOND* b, int dir, double cut) {
  double a = Coords(b->start)[dir], e = Coords(b->end)[dir];
  if (e == cut && b->next != NULL && side_of(Coords(b->next->end)[dir], cut) * side_of(a, cut) > 0)
    return true;
  if (a == cut && b->prev != NULL && side_of(e, cut) * side_of(Coords(b->prev->start)[dir], cut) > 0)
    return true;
  return false;
}

/// The k-th bond before b, or NULL.
BOND* bond_back(BOND* b, int k) {
  for (; b != NULL && k > 0; --k) b = b->prev;
  return b;
}

/// Removes a tiny loop closed by b: when the last two crossings lie on the two bonds before b and b
/// crosses the bond k back (k = 3, then 2), the loop's points are deleted, the crossing is put on the
/// line and the crossings inside the loop are dropped. Returns the merged bond, or NULL when b closes
/// no loop.
BOND* remove_tiny_loop(BOND* b, CURVE* c, int dir, double cut, std::vector<CutCross>& crosses) {
  size_t n = crosses.size();
  if (n < 2 || crosses[n - 1].c != c || crosses[n - 2].c != c) return NULL;
  BOND* b1 = b->prev;
  BOND* b2 = bond_back(b, 2);
  if (b1 == NULL || b2 == NULL || crosses[n - 1].b != b1 || crosses[n - 2].b != b2) return NULL;
  double crd[MAXD] = {0, 0, 0};
  POINT* at = Point(crd);
  for (int k = 3; k >= 2; --k) {
    BOND* bk = bond_back(b, k);
    if (bk == NULL || !cross_bonds(b, bk, at)) continue;
    Coords(at)[dir] = cut;
    if (!insert_point_in_bond(at, b, c)) return NULL;
    BOND* next = b->next;
    for (int i = 0; i < k; ++i) delete_start_of_bond(next->prev, c);
    while (!crosses.empty() && crosses.back().c == c &&
           (crosses.back().b == b1 || crosses.back().b == b2 || crosses.back().b == bk))
      crosses.pop_back();
    return next->prev;
  }
  return NULL;
}

/// How a cut treats its crossings: a whole-line cut of the buffer exchange, or a segment cut of the
/// rectangle clipper (crossings limited to lo <= x[other] <= hi, snapping within snap_tol, no
/// deletion beyond the line).
struct CutMode {
  int clip = NO;
  bool segment = false;
  double lo = 0.0, hi = 0.0;
  int none_local = 0;
  double snap_tol = 0.0;
  bool fatal_snap = false;
};

/// Crossing search along every curve in list order.
std::vector<CutCross> find_cut_crosses(INTERFACE* intfc, int dir, int side, double cut, const CutMode& mode) {
  std::vector<CutCross> crosses;
  for (CURVE** cc = intfc->curves; cc && *cc; ++cc) {
    CURVE* c = *cc;
    BOND* b = c->first;
    while (b != NULL) {
      POINT* removed = NULL;
      if (!touches_and_turns_back(b, dir, cut))
        removed = mode.segment ? bond_crosses_cut_segment(b, dir, side, cut, mode.lo, mode.hi)
                               : removed_end_of_crossing(b, dir, side, cut);
      if (removed != NULL) {
        if (BOND* merged = remove_tiny_loop(b, c, dir, cut, crosses)) {
          b = merged;  // each removal takes points away, so this ends
          continue;
        }
        crosses.push_back({b, removed, c});
      }
      b = b->next;
    }
  }
  return crosses;
}

bool is_closed_loop(CURVE* c) {
  return c->start == c->end && node_type(c->start) == CLOSED_NODE;
}

/// Fills adj_bond_cross for the crossings, growing it to twice their count when too short.
void mark_adjacent_crossings(const std::vector<CutCross>& crosses) {
  int n = (int)crosses.size();
  if (n > adj_bond_cross_len) {
    if (adj_bond_cross != NULL) f_ree(adj_bond_cross, "adj_bond_cross");
    adj_bond_cross_len = 2 * n;
    uni_array(&adj_bond_cross, adj_bond_cross_len, sizeof(int));
  }
  for (int k = 0; k < n; ++k) {
    adj_bond_cross[k] = NO;
    const CutCross& x = crosses[k];
    for (int j = 0; j < n && !adj_bond_cross[k]; ++j) {
      if (j == k) continue;
      const CutCross& y = crosses[j];
      if (y.b == x.b->prev || y.b == x.b->next) adj_bond_cross[k] = YES;
      if (y.c == x.c && is_closed_loop(x.c) &&
          ((x.b == x.c->first && y.b == x.c->last) || (x.b == x.c->last && y.b == x.c->first)))
        adj_bond_cross[k] = YES;
    }
  }
}

/// The point of b at x[dir] = cut, with that coordinate exactly cut.
void crossing_point(BOND* b, int dir, double cut, double* out) {
  double a = Coords(b->start)[dir], e = Coords(b->end)[dir];
  double t = (a == e) ? 0.5 : (cut - a) / (e - a);
  if (t < 0.0) t = 0.0;
  if (t > 1.0) t = 1.0;
  for (int i = 0; i < 2; ++i) out[i] = (1.0 - t) * Coords(b->start)[i] + t * Coords(b->end)[i];
  out[dir] = cut;
}

void move_point_to(POINT* p, const double* x) {
  Coords(p)[0] = x[0];
  Coords(p)[1] = x[1];
}

void reset_lengths_around(BOND* b) {
  set_bond_length(b, 2);
  if (b->prev) set_bond_length(b->prev, 2);
  if (b->next) set_bond_length(b->next, 2);
}

/// A new point at X inserted into crossing k's bond; later crossings on that bond follow its second half.
POINT* insert_crossing_point(std::vector<CutCross>& crosses, size_t k, double* X) {
  BOND* b = crosses[k].b;
  POINT* p = Point(X);
  if (!insert_point_in_bond(p, b, crosses[k].c)) return NULL;
  for (size_t j = k + 1; j < crosses.size(); ++j)
    if (crosses[j].b == b && crosses[j].removed_end == b->next->end) crosses[j].b = b->next;
  return p;
}

[[noreturn]] void segment_snap_failed(BOND* b, const double* X, int clipped, double tol, const double* h) {
  screen("\nERROR In interface_intersection_segment clip = %s\n", clipped ? "YES" : "NO");
  screen("The defined min_sc_sep = %18.16f failed to catch the cut bond cases\n", tol);
  for (POINT* p : {b->start, b->end}) {
    screen("bond end (%g, %g), crossing (%g, %g), scaled separation %g, squared separation %g\n",
           Coords(p)[0], Coords(p)[1], X[0], X[1], _scaled_separation(Coords(p), X, h, 2),
           sqr_dist2d(Coords(p), X));
  }
  clean_up(ERROR);
}

/// The point at which a segment cut splits crossing k's curve: an endpoint within the snapping
/// tolerance, moved onto the line (*clipped YES), else a new point.
POINT* segment_split_point(INTERFACE* intfc, std::vector<CutCross>& crosses, size_t k, int dir, double cut,
                           const CutMode& mode, int* clipped) {
  BOND* b = crosses[k].b;
  double X[MAXD] = {0, 0, 0};
  crossing_point(b, dir, cut, X);
  const double* h = computational_grid(intfc)->h;
  *clipped = NO;
  for (POINT* end : {b->start, b->end}) {
    if (_scaled_separation(Coords(end), X, h, 2) >= mode.snap_tol) continue;
    move_point_to(end, X);
    reset_lengths_around(b);
    *clipped = YES;
    return end;
  }
  POINT* p = insert_crossing_point(crosses, k, X);
  if (p == NULL && mode.fatal_snap) segment_snap_failed(b, X, *clipped, mode.snap_tol, h);
  return p;
}

/// The point at which crossing k splits its curve: an endpoint within 1e-5 spacings moved onto the
/// line, the recorded endpoint when it is already there, or a new point.
POINT* split_point(INTERFACE* intfc, std::vector<CutCross>& crosses, size_t k, int dir, double cut,
                   bool reflecting) {
  CutCross& x = crosses[k];
  BOND* b = x.b;
  CURVE* c = x.c;
  double X[MAXD] = {0, 0, 0};
  crossing_point(b, dir, cut, X);
  const double* h = computational_grid(intfc)->h;
  if (!reflecting && b != c->first && _scaled_separation(Coords(b->start), X, h, 2) < 1e-5) {
    move_point_to(b->start, X);
    reset_lengths_around(b);
    return b->start;
  }
  if (!reflecting && b != c->last && _scaled_separation(Coords(b->end), X, h, 2) < 1e-5) {
    move_point_to(b->end, X);
    reset_lengths_around(b);
    return b->end;
  }
  if (sqr_dist2d(Coords(x.removed_end), X) < 2.220446049250313e-16) {
    move_point_to(x.removed_end, X);
    reset_lengths_around(b);
    return x.removed_end;
  }
  return insert_crossing_point(crosses, k, X);
}

bool bond_on_curve(BOND* b, CURVE* c) {
  for (BOND* bb = c->first; bb != NULL; bb = bb->next)
    if (bb == b) return true;
  return false;
}

void mark_cut_node(NODE* n, CURVE* c, int dir, const CutMode& mode, int adj, bool is_new, int clipped) {
  if (mode.segment) {
    Boundary(n) |= CUT_NODE_FLAG;
    if (dir == 0) Boundary(n) |= X_CUT_NODE_FLAG;
    if (clipped) Boundary(n) |= CLIP_NODE_FLAG;
    if (mode.none_local != 1) Boundary(n) |= LOCAL_NODE_FLAG;
    if (adj) Boundary(n) |= ADJ_BOND_NODE_FLAG;
    node_type(n) = ERROR;
  } else if (mode.clip) {
    Boundary(n) |= CUT_NODE_FLAG | CLIP_NODE_FLAG | LOCAL_NODE_FLAG;
    if (dir == 0) Boundary(n) |= X_CUT_NODE_FLAG;
    if (adj) Boundary(n) |= ADJ_BOND_NODE_FLAG;
    if (is_new || node_type(n) == SUBDOMAIN_NODE) node_type(n) = ERROR;
  } else {
    Boundary(n) = (Boundary(n) & ~0x7ff) | NODE_BDRY_BITS;
    node_type(n) = (wave_type(c->hs) >= FIRST_PHYSICS_WAVE_TYPE || !is_bdry(c)) ? SUBDOMAIN_NODE : FIXED_NODE;
  }
}

/// Splits the curves at the crossings in order; a failed split ends the splitting.
void split_at_crosses(INTERFACE* intfc, std::vector<CutCross>& crosses, int dir, int side,
                      const CutMode& mode, double cut) {
  bool reflecting = intfc->rect_bdry_type[dir][side] == REFLECTION_BOUNDARY;
  for (size_t k = 0; k < crosses.size(); ++k) {
    CURVE* c = crosses[k].c;
    BOND* b = crosses[k].b;
    int adj = adj_bond_cross[k];
    int clipped = NO;
    POINT* p = mode.segment ? segment_split_point(intfc, crosses, k, dir, cut, mode, &clipped)
                            : split_point(intfc, crosses, k, dir, cut, reflecting);
    if (p == NULL) return;
    if (p == c->start->posn || p == c->end->posn) {
      // The node of a closed loop lying on the line opens the loop there, as a loop node moved onto
      // the line does; the loop's next crossing then splits it.
      mark_cut_node(p == c->start->posn ? c->start : c->end, c, dir, mode, adj, is_closed_loop(c), clipped);
      continue;
    }
    BOND* from = (p == b->start) ? b : b->next;  // the bond that starts at p
    if (is_closed_loop(c) && move_closed_loop_node(c, from) && c->start->posn == p) {
      mark_cut_node(c->start, c, dir, mode, adj, true, clipped);
      continue;
    }
    COMPONENT neg = negative_component(c->hs), pos = positive_component(c->hs);
    int saved = interpolate_states_at_split_curve_node();
    set_interpolate_states_at_split_curve_node(NO);
    CURVE** pieces = split_curve(p, b, c, neg, pos, neg, pos);
    set_interpolate_states_at_split_curve_node(saved);
    if (pieces == NULL) return;
    CURVE* first = pieces[0];
    CURVE* second = pieces[1];
    mark_cut_node(first->end, first, dir, mode, adj, true, clipped);
    for (size_t j = k + 1; j < crosses.size(); ++j)
      if (crosses[j].c == c) crosses[j].c = bond_on_curve(crosses[j].b, first) ? first : second;
  }
}

/// Strictly on the kept side of the line.
bool on_kept_side(const double* x, int dir, int side, double cut) {
  return side == 1 ? x[dir] > cut : x[dir] < cut;
}

/// Deletes every curve with no vertex strictly on the kept side, then every node strictly beyond
/// the line or left without curves.
void delete_curves_outside_of_cut_line(INTERFACE* intfc, int dir, int side, double cut) {
  CURVE** dead_curves = NULL;
  for (CURVE** cc = intfc->curves; cc && *cc; ++cc) {
    CURVE* c = *cc;
    bool kept = on_kept_side(Coords(c->end->posn), dir, side, cut);
    for (BOND* b = c->first; b != NULL && !kept; b = b->next)
      kept = on_kept_side(Coords(b->start), dir, side, cut);
    if (kept) continue;
    if (debugging("fscatter")) printf("adding curve %llu to delete list\n", curve_number(c));
    if (!add_to_pointers(c, &dead_curves)) deletion_list_failed();
  }
  for (CURVE** cc = dead_curves; cc && *cc; ++cc) delete_curve(*cc);
  NODE** dead_nodes = NULL;
  for (NODE** nn = intfc->nodes; nn && *nn; ++nn) {
    NODE* n = *nn;
    bool beyond = !on_kept_side(Coords(n->posn), dir, side, cut) && Coords(n->posn)[dir] != cut;
    if (beyond || (n->in_curves == NULL && n->out_curves == NULL))
      if (!add_to_pointers(n, &dead_nodes)) deletion_list_failed();
  }
  for (NODE** nn = dead_nodes; nn && *nn; ++nn) delete_node(*nn);
}

int curve_ends_at(NODE* n) {
  return size_of_pointers(n->in_curves) + size_of_pointers(n->out_curves);
}

void print_cut_interface(const char* title, INTERFACE* intfc) {
  printf("%s\n", title);
  printf("Node boundary flags\n");
  for (NODE** n = intfc->nodes; n && *n; ++n) print_node_flags(*n);
  print_interface(intfc);
  if (debugging("front_states")) show_intfc_states(intfc);
}

/// Makes the cut interface current with its state interpolation on, for the span of a cut.
class CutScope {
 public:
  explicit CutScope(INTERFACE* intfc)
      : intfc_(intfc),
        saved_intfc_(current_interface()),
        saved_interpolate_(interpolate_intfc_states(intfc)) {
    set_current_interface(intfc);
    interpolate_intfc_states(intfc) = YES;
  }
  ~CutScope() {
    interpolate_intfc_states(intfc_) = saved_interpolate_;
    set_current_interface(saved_intfc_);
  }
  CutScope(const CutScope&) = delete;
  CutScope& operator=(const CutScope&) = delete;

 private:
  INTERFACE* intfc_;
  INTERFACE* saved_intfc_;
  int saved_interpolate_;
};

/// The crossing search, adjacency marking and splitting of a cut, with the interface current and its
/// state interpolation on.
void split_curves_at_cut(INTERFACE* intfc, int dir, int side, double cut, const CutMode& mode) {
  std::vector<CutCross> crosses = find_cut_crosses(intfc, dir, side, cut, mode);
  mark_adjacent_crossings(crosses);
  if (debugging("fscatter")) {
    printf("full cross list at top of split loop\n");
    for (size_t k = 0; k < crosses.size(); ++k)
      printf("adj_bond_cross[%d] = %s\n", (int)k, adj_bond_cross[k] ? "YES" : "NO");
  }
  split_at_crosses(intfc, crosses, dir, side, mode, cut);
}

}  // namespace

POINT* removed_end_of_crossing(BOND* b, int dir, int side, double cut) {
  double a = Coords(b->start)[dir], e = Coords(b->end)[dir];
  if (side == 1) {
    if (a <= cut && cut < e) return b->start;
    if (e <= cut && cut < a) return b->end;
  } else {
    if (e < cut && cut <= a) return b->start;
    if (a < cut && cut <= e) return b->end;
  }
  return NULL;
}

void type_lone_cut_nodes(INTERFACE* intfc) {
  for (NODE** nn = intfc->nodes; nn && *nn; ++nn) {
    NODE* n = *nn;
    if ((Boundary(n) & CUT_NODE_FLAG) && node_type(n) != ERROR && node_type(n) <= 9 && curve_ends_at(n) <= 1)
      node_type(n) = ERROR;
  }
}

void deletion_list_failed() {
  screen("ERROR in delete_curves_outside_of_cut_line(), add_to_pointers() failed\n");
  clean_up(ERROR);
}

void split_curves_at_cut_segment(INTERFACE* intfc, int dir, int side, double cut, double lo, double hi,
                                 int none_local, double snap_tol, int fatal_snap) {
  CutScope scope(intfc);
  CutMode mode;
  mode.segment = true;
  mode.lo = lo;
  mode.hi = hi;
  mode.none_local = none_local;
  mode.snap_tol = snap_tol;
  mode.fatal_snap = fatal_snap != 0;
  split_curves_at_cut(intfc, dir, side, cut, mode);
}

void print_node_flags(NODE* n) {
  int w = Boundary(n);
  printf("Node %3llu boundary %5d  ", node_number(n), w);
  printf("%s", (w & NODE_BDRY_BITS) ? "BDRY " : "     ");
  if (w & CUT_NODE_FLAG)
    printf("CUT %s", (w & X_CUT_NODE_FLAG) ? "X_CUT " : "Y_CUT ");
  else
    printf("    ");
  printf("%s", (w & CLIP_NODE_FLAG) ? "CLIP " : "     ");
  printf("%s", (w & LOCAL_NODE_FLAG) ? "LOCAL " : "      ");
  printf("%s", (w & ADJ_BOND_NODE_FLAG) ? "ADJ_BOND " : "         ");
  printf("\n");
}

void cut_interface(INTERFACE* intfc, int dir, int side, int clip, double cut) {
  const bool debug = debugging("fscatter");
  if (debug) {
    printf("Entered %s()\n", "cut_interface");
    printf("Removing interface points with %s %s %g\n", dname[dir], side == 0 ? ">" : "<", cut);
    printf("cut = %g, dir = %d, side = %d\n", cut, dir, side);
    print_cut_interface("Interface into cut_interface()", intfc);
  }
  {
    CutScope scope(intfc);
    CutMode mode;
    mode.clip = clip;
    split_curves_at_cut(intfc, dir, side, cut, mode);
    if (debug) printf("delete_curves_outside_of_cut_line\n");
    delete_curves_outside_of_cut_line(intfc, dir, side, cut);
    type_lone_cut_nodes(intfc);
  }
  if (debug) {
    print_cut_interface("Interface at end of cut_interface()", intfc);
    printf("Left %s()\n", "cut_interface");
  }
}

void reset_cut_interface_for_tests() {
  if (adj_bond_cross != NULL) f_ree(adj_bond_cross, "adj_bond_cross");
  adj_bond_cross = NULL;
  adj_bond_cross_len = 0;
}

// ---------------------------------------------------------------------------------------------
// Cutting one curve back

static void print_cut_state(const char* label, Locstate st, Front* front) {
  printf("%s", label);
  if (st != NULL && front->print_state != NULL)
    front->print_state(st);
  else
    printf("\n");
}

static void print_cut_curve(const char* title, CURVE* c) {
  printf("%s\n", title);
  if (debugging("states"))
    show_curve_states(c);
  else
    print_curve(c);
}

void cut_curve(POINT* newp, BOND* bcut, CURVE* c, int orient, Front* front, Locstate left_st,
               Locstate right_st) {
  if (bcut == NULL || c == NULL) return;
  const bool debug = debugging("cut_curve");
  INTERFACE* intfc = c->interface;
  if (debug) {
    printf("newp = %llu %g %g\n", point_number(newp), Coords(newp)[0], Coords(newp)[1]);
    printf("bcut = %llu %g %g -> %g %g\n", bond_number(bcut, intfc), Coords(bcut->start)[0],
           Coords(bcut->start)[1], Coords(bcut->end)[0], Coords(bcut->end)[1]);
    print_cut_state("left_st: ", left_st, front);
    print_cut_state("right_st: ", right_st, front);
    print_cut_curve("\n\t\tCURVE before being cut", c);
  }
  const bool forward = orient == POSITIVE_ORIENTATION;
  BOND* beyond = forward ? bcut->next : bcut->prev;
  int (*del)(Front*, CURVE*, int) = front->Redist.delete_point_adjacent_to_node;
  // A deletion that answers YES without removing a point must not spin: at most one round per point.
  for (int rounds = c->num_points; (forward ? c->first->next : c->last->prev) != beyond && rounds > 0;
       --rounds)
    if (del == NULL || !del(front, c, orient)) {
      screen("WARNING in cut_curve(), ");
      screen("delete_point_adjacent_to_node failed\n");
      break;
    }
  NODE* n = forward ? c->start : c->end;
  move_point_to(n->posn, Coords(newp));
  BOND* at_node = forward ? c->first : c->last;
  set_bond_length(at_node, intfc->dim);
  if (scaled_bond_length(at_node, front->rect_grid->h, intfc->dim) < MIN_SC_SEP(intfc) && c->num_points > 3 &&
      del != NULL)
    del(front, c, orient);
  size_t sizest = size_of_state(intfc);
  if (sizest > 0) {
    if (left_st != NULL) sv_assign(Left_state_at_node(c, orient), left_st, sizest);
    if (right_st != NULL) sv_assign(Right_state_at_node(c, orient), right_st, sizest);
  }
  if (debug) print_cut_curve("\n\t\tCURVE after being cut:", c);
}
