// Points and states at equal arc-length distances along a two-dimensional curve, the growable rows
// used when a caller passes no arrays, the end-of-curve filling and the interpolation of states along
// a run of bonds.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "front.h"

namespace {

// A growable row indexed -n .. n with entry 0 in the middle.
template <class T>
struct Row {
  std::vector<T> store;
  int n = 0;
  T* at0() { return store.data() + n; }
  // Room for indices -npts .. npts; returns whether the storage was replaced.
  bool grow(int npts) {
    // Room for n means 2n + 1 entries: after grow(4) a grow(3) changes nothing, and n stays 4 so
    // that entry 0 is still element 4.
    if (2 * npts < (int)store.size()) return false;
    store.assign((size_t)(2 * npts + 1), T{});
    n = npts;
    return true;
  }
};

// The points of the scratch row: owned here, so they outlive any interface.
struct PointRow {
  Row<POINT*> row;
  std::vector<std::unique_ptr<F_POINT>> owned;
  POINT** at0(int npts) {
    if (row.grow(npts)) {
      for (size_t i = 0; i < row.store.size(); ++i) {
        // Points made earlier are reused. Each has its own allocation, so its address holds when
        // the owned vector itself grows.
        if (i == owned.size()) owned.emplace_back(new F_POINT{});
        row.store[i] = &owned[i]->point;
      }
    }
    return row.at0();
  }
};

// Scratch rows that stand in for arrays a caller leaves out; later calls write over them.
DUMMY_STATE_ARRAY lsd, rsd;
Row<HYPER_SURF*> cd;
Row<HYPER_SURF_ELEMENT*> bd;
Row<double> td;
PointRow pd;

// Tests the node where a walk in this direction would re-enter the curve: a forward walk runs off
// the last bond and comes back at c->start.
bool closed_at(CURVE* c, int forward) {
  return node_type(forward ? c->start : c->end) == CLOSED_NODE;
}

void copy_state(Locstate dst, Locstate src, size_t sizest) {
  if (sizest > 0 && dst != NULL && src != NULL && dst != src) std::memcpy(dst, src, sizest);
}

// The bond's start and end states on one side: the curve's end states at its nodes.
void bond_end_states(BOND* b, CURVE* c, int left, Locstate* s0, Locstate* s1) {
  if (left) {
    *s0 = (b == c->first) ? left_start_state(c) : left_state(b->start);
    *s1 = (b == c->last) ? left_end_state(c) : left_state(b->end);
  } else {
    *s0 = (b == c->first) ? right_start_state(c) : right_state(b->start);
    *s1 = (b == c->last) ? right_end_state(c) : right_state(b->end);
  }
}

}  // namespace

// Returns a, or a new array when a is NULL, with room for indices -n .. n. Neither the row count
// nor the state size shrinks: nine rows of 8 bytes, asked for n = 2 and 16 bytes, become nine rows
// of 16. A rebuild clears the states and invalidates earlier row pointers.
DUMMY_STATE_ARRAY* alloc_dummy_state_array(DUMMY_STATE_ARRAY* a, int n, size_t sizest) {
  if (a == NULL) a = new DUMMY_STATE_ARRAY;
  if (n < 0) n = 0;
  if (2 * n < (int)a->store.size() && sizest <= a->sizest) return a;
  const int len = std::max(2 * n + 1, (int)a->store.size());
  a->n = (len - 1) / 2;
  a->sizest = std::max(sizest, a->sizest);
  a->store.assign((size_t)len, NULL);
  a->ststore.assign((size_t)len * a->sizest, 0);
  // The rows point into ststore, so they are set after its assign, which may move the block. With
  // size zero the rows are NULL.
  for (int i = 0; i < len; ++i)
    a->store[(size_t)i] = (a->sizest > 0) ? &a->ststore[(size_t)i * a->sizest] : NULL;
  return a;
}

// Fills entries k0, k0 + step, ... while |k| < npts with the data at the curve's end in direction
// dir, and returns the first |k| not filled. With k0 = -2, a backward dir and npts = 5 it fills
// -2, -3 and -4 and returns 5. Each output array may be NULL.
int no_continuation_along_curve(int k0, int dir, int npts, Locstate* lstates, Locstate* rstates, CURVE* c,
                                HYPER_SURF** hs, HYPER_SURF_ELEMENT** hse, double* t, POINT** pts, int dim,
                                size_t sizest) {
  const bool forward = (dir == POSITIVE_ORIENTATION);
  const int step = forward ? 1 : -1;
  BOND* b = forward ? c->last : c->first;
  POINT* end = forward ? b->end : b->start;
  if (hs) hs[k0] = c->hs;
  if (hse) hse[k0] = Hyper_surf_element_of_bond(b);
  // t is measured from the bond's start in either direction, hence 0 at the end of a backward
  // walk.
  if (t) t[k0] = forward ? b->length : 0.0;
  if (pts)
    for (int i = 0; i < dim; ++i) Coords(pts[k0])[i] = Coords(end)[i];
  if (lstates) copy_state(lstates[k0], forward ? left_end_state(c) : left_start_state(c), sizest);
  if (rstates) copy_state(rstates[k0], forward ? right_end_state(c) : right_start_state(c), sizest);
  int k = k0 + step;
  for (; std::abs(k) < npts; k += step) {
    if (hs) hs[k] = hs[k0];
    if (hse) hse[k] = hse[k0];
    if (t) t[k] = t[k0];
    if (pts)
      for (int i = 0; i < dim; ++i) Coords(pts[k])[i] = Coords(pts[k0])[i];
    if (lstates) copy_state(lstates[k], lstates[k0], sizest);
    if (rstates) copy_state(rstates[k], rstates[k0], sizest);
  }
  return std::abs(k);
}

void states_at_distance_along_curve(POINT* p, BOND* b, CURVE* c, int orient, double ds, int npts,
                                    Locstate* lstates, Locstate* rstates, HYPER_SURF** hs,
                                    HYPER_SURF_ELEMENT** hse, double* t, POINT** pts, Front* front) {
  if (npts <= 0 || c == NULL || c->first == NULL) return;
  const size_t sizest = front->sizest;
  const int dim = front->rect_grid->dim;
  if (lstates == NULL) lstates = alloc_dummy_state_array(&lsd, npts, sizest)->dummy();
  if (rstates == NULL) rstates = alloc_dummy_state_array(&rsd, npts, sizest)->dummy();
  if (hs == NULL) {
    cd.grow(npts);
    hs = cd.at0();
  }
  if (hse == NULL) {
    bd.grow(npts);
    hse = bd.at0();
  }
  if (t == NULL) {
    td.grow(npts);
    t = td.at0();
  }
  if (pts == NULL) pts = pd.at0(npts);

  int forward = (orient == POSITIVE_ORIENTATION);
  // A negative ds turns the walk round, and the signs of the indices follow the turned direction,
  // not orient.
  if (ds < 0.0) forward = !forward;
  const int dir = forward ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION;
  const int step = forward ? 1 : -1;
  const double sp = std::fabs(ds);
  auto end_data = [&](int k) {
    no_continuation_along_curve(k * step, dir, npts, lstates, rstates, c, hs, hse, t, pts, dim, sizest);
  };

  BOND* cur = NULL;
  // If p is not the end of b where the walk would enter it, the walk starts on the neighbouring
  // bond. A NULL b, or no neighbour, means starting from the curve's end.
  if (b != NULL) cur = forward ? (p == b->start ? b : b->next) : (p == b->end ? b : b->prev);
  if (cur == NULL) {
    if (!closed_at(c, forward)) {
      end_data(0);
      return;
    }
    cur = forward ? c->first : c->last;
  }
  double total = -1.0;  // the curve's length, measured when a walk first wraps
  double R = sp;
  for (int k = 0; k < npts; ++k) {
    const int idx = k * step;
    while (R > cur->length) {
      R -= cur->length;
      cur = forward ? cur->next : cur->prev;
      if (cur != NULL) continue;
      if (total < 0.0) {
        total = 0.0;
        for (BOND* x = c->first; x != NULL; x = x->next) total += x->length;
      }
      // A closed curve of zero length would never use up R, so it is treated like an open one.
      if (!closed_at(c, forward) || !(total > 0.0)) {
        end_data(k);
        return;
      }
      // Whole laps are dropped at once: with a total of 3, R = 7.5 becomes 1.5.
      if (R > total) R = std::fmod(R, total);
      cur = forward ? c->first : c->last;
    }
    const double len = cur->length;
    // q runs from where the walk enters the bond, f from the bond's start: backward, 0.25 along a
    // bond of length 1 gives f = 0.75. A zero-length bond gets here only with R = 0.
    const double q = (len > 0.0) ? R / len : 0.0;
    const double f = forward ? q : 1.0 - q;
    for (int i = 0; i < dim; ++i)
      Coords(pts[idx])[i] = Coords(cur->start)[i] + f * (Coords(cur->end)[i] - Coords(cur->start)[i]);
    if (sizest > 0) {
      Locstate s0, s1;
      bond_end_states(cur, c, YES, &s0, &s1);
      bi_interpolate_intfc_states(c->interface, 1.0 - f, f, Coords(cur->start), s0, Coords(cur->end), s1,
                                  lstates[idx]);
      bond_end_states(cur, c, NO, &s0, &s1);
      bi_interpolate_intfc_states(c->interface, 1.0 - f, f, Coords(cur->start), s0, Coords(cur->end), s1,
                                  rstates[idx]);
    }
    t[idx] = f * len;
    hs[idx] = c->hs;
    hse[idx] = Hyper_surf_element_of_bond(cur);
    R += sp;
  }
}

void fill_tan_stencil_along_curve(Tan_stencil* sten, POINT* p, BOND* b, CURVE* c, double ds, int nrad,
                                  Front* front) {
  if (nrad <= 0) return;
  // Shifting the base by one makes the backward walk fill -1 .. -nrad and the forward walk 1 ..
  // nrad; the centre entry is not written. This needs ds >= 0, since a negative ds reverses the
  // index signs.
  states_at_distance_along_curve(p, b, c, NEGATIVE_ORIENTATION, ds, nrad, sten->left_states - 1,
                                 sten->right_states - 1, sten->hs - 1, sten->hse - 1, sten->t - 1,
                                 sten->p - 1, front);
  states_at_distance_along_curve(p, b, c, POSITIVE_ORIENTATION, ds, nrad, sten->left_states + 1,
                                 sten->right_states + 1, sten->hs + 1, sten->hse + 1, sten->t + 1,
                                 sten->p + 1, front);
}

// Sets one side's states from b1's start to b2's end, linear in arc length between s1 and s2. b2
// must not come before b1. Bonds of length 1, 1 and 2 give the two inner points f = 0.25 and 0.5.
void set_states_by_interpolation(CURVE* c, BOND* b1, BOND* b2, int side, Locstate s1, Locstate s2,
                                 size_t sizest) {
  if (side != NEGATIVE_SIDE && side != POSITIVE_SIDE) return;
  if (b1 == NULL) b1 = c->first;
  if (b2 == NULL) b2 = c->last;
  const int left = (side == NEGATIVE_SIDE);
  auto state_at_start = [&](BOND* b) -> Locstate {
    if (b == c->first) return left ? left_start_state(c) : right_start_state(c);
    return left ? left_state(b->start) : right_state(b->start);
  };
  auto state_at_end = [&](BOND* b) -> Locstate {
    if (b == c->last) return left ? left_end_state(c) : right_end_state(c);
    return left ? left_state(b->end) : right_state(b->end);
  };
  double L = 0.0;
  for (BOND* b = b1; b != NULL; b = b->next) {
    L += b->length;
    if (b == b2) break;
  }
  copy_state(state_at_start(b1), s1, sizest);
  copy_state(state_at_end(b2), s2, sizest);
  double walked = 0.0;
  // b2's end already holds s2, so the loop stops before it. The state written at b's end is also
  // the one the next bond reads at its start.
  for (BOND* b = b1; b != NULL && b != b2; b = b->next) {
    walked += b->length;
    const double f = (L > 0.0) ? walked / L : 0.0;
    if (sizest > 0)
      bi_interpolate_intfc_states(c->interface, 1.0 - f, f, Coords(b1->start), s1, Coords(b2->end), s2,
                                  state_at_end(b));
  }
}

void reset_states_along_curve_for_tests() {
  lsd = DUMMY_STATE_ARRAY{};
  rsd = DUMMY_STATE_ARRAY{};
  cd = Row<HYPER_SURF*>{};
  bd = Row<HYPER_SURF_ELEMENT*>{};
  td = Row<double>{};
  pd = PointRow{};
}
