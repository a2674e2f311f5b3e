// Rebuilding the front inside an untangling box: new bonds across each grid cell between the crossings
// on its sides, closed loops made curves of their own, the new bonds joined to the curve pieces that
// leave the box, the curves' ends put right and the cross list brought up to date.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "fgbuntangle.h"

namespace {

const char* const kKey = "lgb2d";

CURVE* crossing_curve(const CRXING* crx) {
  return Curve_of_hs(crx->hs);
}

void link(BOND* a, BOND* b) {
  a->next = b;
  b->prev = a;
}

// Open ends: a free end that is not the end of the bond's curve.
bool open_start(BOND* b, CURVE* c) {
  return b->prev == NULL && b != c->first;
}
bool open_end(BOND* b, CURVE* c) {
  return b->next == NULL && b != c->last;
}

double distance(const CRXING* a, const CRXING* b) {
  double dx = Coords(a->pt)[0] - Coords(b->pt)[0], dy = Coords(a->pt)[1] - Coords(b->pt)[1];
  return std::sqrt(dx * dx + dy * dy);
}

// ---------------------------------------------------------------------------------------------
// New bonds in the cells

// Joins crossings a and b (sides a < b counter-clockwise from the bottom); the bond runs from a to b
// when the corner before side a lies on the crossing curve's negative side.
void join_crossings(BOX_INFO* info, CRXING* crx[4], COMPONENT corner[4], int a, int b) {
  CURVE* c = crossing_curve(crx[a]);
  BOND* bond =
      (corner[a] == negative_component(c->hs)) ? Bond(crx[a]->pt, crx[b]->pt) : Bond(crx[b]->pt, crx[a]->pt);
  info->in_bonds.push_back(bond);
  info->in_curves.push_back(c);
}

}  // namespace

int make_cell_bonds(BOX* box, BOX_INFO* info) {
  for (int i = 0; i < box->nx; ++i)
    for (int j = 0; j < box->ny; ++j) {
      std::vector<CRXING*>* sides[4] = {&info->X(box, i, j), &info->Y(box, i + 1, j), &info->X(box, i, j + 1),
                                        &info->Y(box, i, j)};
      COMPONENT corner[4] = {info->C(box, i, j), info->C(box, i + 1, j), info->C(box, i + 1, j + 1),
                             info->C(box, i, j + 1)};
      CRXING* crx[4];
      int n = 0, at[4];
      for (int s = 0; s < 4; ++s) {
        crx[s] = sides[s]->empty() ? NULL : sides[s]->front();
        if (crx[s] != NULL) at[n++] = s;
      }
      if (n == 0) continue;
      if (n % 2 == 1) {
        std::printf("ERROR: odd number of crxings in cell\n");
        return NO;
      }
      if (n == 2) {
        join_crossings(info, crx, corner, at[0], at[1]);
        continue;
      }
      // A saddle: the closest pair of adjacent crossings and the opposite pair are joined.
      double br = distance(crx[0], crx[1]), rt = std::min(distance(crx[1], crx[2]), 1e18);
      double tl = distance(crx[2], crx[3]), lb = distance(crx[3], crx[0]);
      if (br < rt && br < tl && br < lb) {
        join_crossings(info, crx, corner, 0, 1);
        join_crossings(info, crx, corner, 2, 3);
      } else if (lb < rt && lb < tl) {
        join_crossings(info, crx, corner, 0, 3);
        join_crossings(info, crx, corner, 1, 2);
      } else if (tl < rt) {
        join_crossings(info, crx, corner, 2, 3);
        join_crossings(info, crx, corner, 0, 1);
      } else {
        join_crossings(info, crx, corner, 1, 2);
        join_crossings(info, crx, corner, 0, 3);
      }
    }
  // In-bonds meeting at a crossing point follow each other.
  std::unordered_map<POINT*, BOND*> starting;
  for (BOND* b : info->in_bonds) starting[b->start] = b;
  for (BOND* b : info->in_bonds) {
    auto it = starting.find(b->end);
    if (it != starting.end()) link(b, it->second);
  }
  return YES;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Closed loops

// The chain of bonds from b along next; `closed` tells whether it comes back to b.
std::vector<BOND*> chain_from(BOND* b, bool* closed) {
  std::vector<BOND*> chain;
  std::unordered_set<BOND*> seen;
  *closed = false;
  for (BOND* x = b; x != NULL; x = x->next) {
    if (!seen.insert(x).second) {
      *closed = (x == b);
      break;
    }
    chain.push_back(x);
  }
  return chain;
}

int count_points(CURVE* c) {
  int n = 1;
  for (BOND* b = c->first; b != NULL; b = b->next) ++n;
  return n;
}

// A new closed curve made of the closed chain, copied from `model` (without its bonds) at a copy of
// its start node placed at the chain's first point.
CURVE* make_loop_curve(CURVE* model, std::vector<BOND*>& chain) {
  NODE* n = copy_node(model->start);
  set_not_bdry(n);
  n->posn = chain.front()->start;
  BOND *first = model->first, *last = model->last;
  BOND* single = Bond(first->start, last->end);
  model->first = model->last = single;
  CURVE* c = copy_curve(model, n, n);
  model->first = first;
  model->last = last;
  if (c == NULL) return NULL;
  c->first = chain.front();
  c->last = chain.back();
  c->first->prev = NULL;
  c->last->next = NULL;
  size_t sizest = size_of_state(c->interface);
  sv_assign(left_state(n->posn), left_end_state(c), sizest);
  sv_assign(right_state(n->posn), right_end_state(c), sizest);
  c->num_points = count_points(c);
  set_intfc_modified(c->interface);
  return c;
}

void delete_curve_with_node(CURVE* c) {
  NODE* n = c->start;
  delete_curve(c);
  if (n->in_curves == NULL && n->out_curves == NULL) delete_node(n);
}

int check_make_inside_loop_curve(BOX_INFO* info) {
  bool debug = debugging(kKey);
  std::unordered_set<BOND*> done;
  for (size_t k = 0; k < info->in_bonds.size(); ++k) {
    if (done.count(info->in_bonds[k])) continue;
    bool closed;
    std::vector<BOND*> chain = chain_from(info->in_bonds[k], &closed);
    if (!closed) continue;
    if (debug) std::printf("bonds in closed loop, num_points = %d\n", (int)chain.size() + 1);
    CURVE* c = make_loop_curve(info->in_curves[k], chain);
    if (c == NULL) {
      screen("WARNING in check_make_inside_loop_curve(), copy_curve() failed\n");
      return NO;
    }
    // The copied node carries no type of its own; it is the node of a closed curve.
    if (node_type(c->start) == ERROR) node_type(c->start) = CLOSED_NODE;
    c->orientation = (area_of_closed_curve(c) > 0.0) ? 1 : -1;
    info->curves.push_back(c);
    info->is_entirely_inside.push_back(0);
    std::unordered_set<BOND*> in_chain(chain.begin(), chain.end());
    for (size_t m = 0; m < info->in_bonds.size(); ++m)
      if (in_chain.count(info->in_bonds[m])) {
        info->in_curves[m] = c;
        done.insert(info->in_bonds[m]);
      }
  }
  for (size_t k = info->curves.size(); k-- > 0;)
    if (info->is_entirely_inside[k]) {
      delete_curve_with_node(info->curves[k]);
      info->curves.erase(info->curves.begin() + k);
      info->is_entirely_inside.erase(info->is_entirely_inside.begin() + k);
    }
  return YES;
}

// ---------------------------------------------------------------------------------------------
// Reconnection with the curves outside

// The out-bond's open end, NULL when it has none.
POINT* open_end_point(BOND* b, CURVE* c) {
  if (open_start(b, c)) return b->start;
  if (open_end(b, c)) return b->end;
  return NULL;
}

// Orders the out-bonds clockwise around the box by their open ends, from the bottom right corner.
void in_clockwise_order(BOX* box, BOX_INFO* info) {
  size_t n = info->out_bonds.size();
  std::vector<std::pair<std::pair<int, double>, size_t>> keys(n);
  double ylo = box_line(box, 1, 0), yhi = box_line(box, 1, box->ny), xlo = box_line(box, 0, 0);
  for (size_t k = 0; k < n; ++k) {
    POINT* p = open_end_point(info->out_bonds[k], info->out_curves[k]);
    if (p == NULL) {
      screen("ERROR in in_clockwise_order(), wrong bond\n");
      print_bond(info->out_bonds[k]);
      clean_up(ERROR);
    }
    double x = Coords(p)[0], y = Coords(p)[1];
    if (y == ylo)
      keys[k] = {{0, -x}, k};
    else if (x == xlo)
      keys[k] = {{1, y}, k};
    else if (y == yhi)
      keys[k] = {{2, x}, k};
    else
      keys[k] = {{3, -y}, k};
  }
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<BOND*> bonds(n);
  std::vector<CURVE*> curves(n);
  for (size_t k = 0; k < n; ++k) {
    bonds[k] = info->out_bonds[keys[k].second];
    curves[k] = info->out_curves[keys[k].second];
  }
  info->out_bonds.swap(bonds);
  info->out_curves.swap(curves);
}

int link_in_and_out_bonds(BOX_INFO* info) {
  std::unordered_map<POINT*, size_t> out_start, out_end;
  for (size_t k = 0; k < info->out_bonds.size(); ++k) {
    out_start[info->out_bonds[k]->start] = k;
    out_end[info->out_bonds[k]->end] = k;
  }
  for (BOND* ib : info->in_bonds) {
    auto e = out_end.find(ib->start);
    if (e != out_end.end()) {
      BOND* ob = info->out_bonds[e->second];
      if (ob->next != NULL || ib->prev != NULL) {
        std::printf("in_bond start and out_bond end match\n");
        std::printf("but connecting bonds not null\n");
        return NO;
      }
      link(ob, ib);
    }
    auto s = out_start.find(ib->end);
    if (s != out_start.end()) {
      BOND* ob = info->out_bonds[s->second];
      if (ob->prev != NULL || ib->next != NULL) {
        std::printf("in_bond end and out_bond start match\n");
        std::printf("but connecting bonds not null\n");
        return NO;
      }
      link(ib, ob);
    }
  }
  return YES;
}

// Joins neighbouring out-bonds (clockwise) whose open ends face each other by a straight bond.
void join_neighbouring_out_bonds(BOX_INFO* info) {
  size_t n = info->out_bonds.size();
  if (n == 0) return;
  auto is_open = [&](size_t k) {
    return open_start(info->out_bonds[k], info->out_curves[k]) ||
           open_end(info->out_bonds[k], info->out_curves[k]);
  };
  size_t s = 0;
  while (s < n && !is_open(s)) ++s;
  if (s == n) s = 0;
  for (size_t k = 0; k < n; ++k) {
    size_t a = (s + k) % n, b = (s + k + 1) % n;
    BOND *A = info->out_bonds[a], *B = info->out_bonds[b];
    CURVE *ca = info->out_curves[a], *cb = info->out_curves[b];
    if (open_start(A, ca) && open_end(B, cb)) {
      BOND* nb = Bond(B->end, A->start);
      link(B, nb);
      link(nb, A);
      ++k;
    }
    if (open_end(A, ca) && open_start(B, cb)) {
      BOND* nb = Bond(A->end, B->start);
      link(A, nb);
      link(nb, B);
      ++k;
    }
  }
}

// NO, with a warning, when one of the in-bonds (or out-bonds) is still open.
int none_open(const std::vector<BOND*>& bonds, const std::vector<CURVE*>& curves, bool in) {
  for (size_t k = 0; k < bonds.size(); ++k)
    if (open_start(bonds[k], curves[k]) || open_end(bonds[k], curves[k])) {
      if (in)
        std::printf("Warning: unconnected in_bond found:\n");
      else
        std::printf("Warning: unconnected out_bond[%d] found:\n", (int)k);
      print_bond(bonds[k]);
      return NO;
    }
  return YES;
}

// A closed chain through out-bonds that holds no box curve's node becomes a closed curve.
int check_make_outside_loop_curve(BOX_INFO* info) {
  std::unordered_set<POINT*> node_points;
  for (CURVE* c : info->curves) node_points.insert(c->start->posn);
  std::unordered_set<BOND*> done;
  size_t n = info->out_bonds.size();
  for (size_t k = 0; k < n; ++k) {
    if (done.count(info->out_bonds[k])) continue;
    bool closed;
    std::vector<BOND*> chain = chain_from(info->out_bonds[k], &closed);
    if (!closed) continue;
    done.insert(chain.begin(), chain.end());
    bool holds_node = false;
    for (BOND* b : chain) holds_node = holds_node || node_points.count(b->start) != 0;
    if (holds_node) continue;
    CURVE* c = make_loop_curve(info->out_curves[k], chain);
    if (c == NULL) {
      screen("WARNING in check_make_outside_loop_curve(), copy_curve() failed\n");
      return NO;
    }
    node_type(c->start) = CLOSED_NODE;
    info->curves.push_back(c);
    info->is_entirely_inside.push_back(0);
    node_points.insert(c->start->posn);
  }
  return YES;
}

// Every box curve ends where its chain of bonds ends, at the node recorded for that last bond.
int check_and_reorganize_curves(BOX_INFO* info) {
  size_t n = info->curves.size();
  std::vector<BOND*> last_b(n);
  std::vector<NODE*> ne(n);
  for (size_t k = 0; k < n; ++k) {
    last_b[k] = info->curves[k]->last;
    ne[k] = info->curves[k]->end;
  }
  for (size_t k = 0; k < n; ++k) {
    CURVE* c = info->curves[k];
    bool closed;
    std::vector<BOND*> chain = chain_from(c->first, &closed);
    if (closed) {
      screen("WARNING in check_and_reorganize_curves(), curve bonds form a loop\n");
      return NO;
    }
    BOND* b = chain.back();
    if (b == last_b[k]) continue;
    size_t m = 0;
    while (m < n && !(last_b[m] == b && ne[m]->posn == b->end)) ++m;
    if (m == n) {
      std::printf("WARNING: cannot find matching last bond\n");
      return NO;
    }
    if (debugging(kKey)) std::printf("Changing node for curves[%d]\n", (int)k);
    c->last = b;
    if (c->end != ne[m]) change_node_of_curve(c, NEGATIVE_ORIENTATION, ne[m]);
  }
  for (CURVE* c : info->curves) c->num_points = count_points(c);
  return YES;
}

int reconnect_box_bonds(BOX* box, BOX_INFO* info) {
  for (size_t k = 0; k < info->out_bonds.size(); ++k) {
    BOND* b = info->out_bonds[k];
    if (b->next != NULL && !out_box_bond(b->next, box)) {
      b->next->prev = NULL;
      b->next = NULL;
    } else if (b->prev != NULL && !out_box_bond(b->prev, box)) {
      b->prev->next = NULL;
      b->prev = NULL;
    }
  }
  in_clockwise_order(box, info);
  if (!link_in_and_out_bonds(info)) return NO;
  join_neighbouring_out_bonds(info);
  if (!none_open(info->in_bonds, info->in_curves, true) ||
      !none_open(info->out_bonds, info->out_curves, false))
    return NO;
  if (!check_make_outside_loop_curve(info)) return NO;
  return check_and_reorganize_curves(info);
}

// ---------------------------------------------------------------------------------------------
// The cross list

bool bond_on_curve(BOND* b, CURVE* c) {
  if (b == NULL || c == NULL || c->interface == NULL) return false;
  for (BOND* x = c->first; x != NULL; x = x->next)
    if (x == b) return true;
  return false;
}

void remove_cross(CROSS* cr, CROSS** cross) {
  if (*cross == cr) *cross = cr->next;
  delete_from_cross_list(cr);
  cr->prev = cr->next = NULL;
}

int update_cross_list(Front* front, BOX* box, BOX_INFO* info, CROSS** cross) {
  for (CROSS* cr : box->cross) remove_cross(cr, cross);
  std::unordered_map<BOND*, CURVE*> holder;
  for (CURVE* c : info->curves)
    if (c->interface != NULL)
      for (BOND* b = c->first; b != NULL; b = b->next) holder[b] = c;
  for (CROSS* cr = *cross; cr != NULL; cr = cr->next) {
    auto h1 = holder.find(cr->b1), h2 = holder.find(cr->b2);
    if (h1 != holder.end()) cr->c1 = h1->second;
    if (h2 != holder.end()) cr->c2 = h2->second;
  }
  INTERFACE* intfc = front->interf;
  std::vector<NODE*> nodes;
  for (NODE** n = intfc->nodes; n && *n; ++n) nodes.push_back(*n);
  for (NODE* n : nodes)
    if (n->interface != NULL) delete_redundant_node(n, *cross, NULL, front);
  for (CROSS* cr = *cross; cr != NULL;) {
    CROSS* next = cr->next;
    bool on1 = bond_on_curve(cr->b1, cr->c1), on2 = bond_on_curve(cr->b2, cr->c2);
    if (on1 != on2) {
      std::printf("WARNING: bond of cross not on curve\n");
      return NO;
    }
    if (!on1) remove_cross(cr, cross);
    cr = next;
  }
  return YES;
}

}  // namespace

int rebuild_front_in_box(Front* front, BOX* box, BOX_INFO* info, CROSS** cross) {
  INTERFACE* intfc = front->interf;
  bool debug = debugging(kKey);
  int& count = box_untangle_count();
  if (!make_cell_bonds(box, info)) return NO;
  if (!check_make_inside_loop_curve(info)) return NO;
  if (debug) xgraph_box_bonds("step-3", box, info, count);
  int status = reconnect_box_bonds(box, info);
  if (status) status = update_cross_list(front, box, info, cross);
  if (debug) {
    xgraph_tangled_box("step-4", intfc, box, count);
    ++count;
  }
  set_intfc_modified(intfc);
  return status;
}
