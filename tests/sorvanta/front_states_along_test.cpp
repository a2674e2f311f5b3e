// Rows of points and states at equal distances along a curve: positions, bonds and linear states on
// a straight polyline in both directions, the end-of-curve filling, wrapping round a closed curve,
// the internal rows and their growth, state size 0, and the interpolation of states along bonds.
#include <cmath>
#include <vector>

#include "front_test_support.h"

namespace {

// Lays rows of equally spaced entries along polylines with known states and compares position,
// bond, parameter and states of each entry with values worked out by hand. linear_states fills the
// points a curve already has, so it runs after the curve is complete. RowStore then supplies
// arrays centred on entry 0, passes them to states_at_distance_along_curve and reads the entries
// back by signed index. The last tests cover the growing state row, states of size 0 and the
// spreading of two given states along a curve by arc length.
class StatesAlongTest : public StatedFrontTest {
 protected:
  // Left states (x, 2x + y) and right states (-x, 1) at every point and curve end.
  static void linear_states(CURVE* c) {
    auto set = [](Locstate l, Locstate r, POINT* p) {
      const double x = Coords(p)[0], y = Coords(p)[1];
      fill_state(l, {x, 2 * x + y});
      fill_state(r, {-x, 1});
    };
    // The loop stops before the last bond, so it visits interior points only and does nothing on a
    // curve of one bond. The ends are set separately, because their states belong to the curve and
    // not to the node's point.
    for (BOND* b = c->first; b->next != NULL; b = b->next)
      set(left_state(b->end), right_state(b->end), b->end);
    set(left_start_state(c), right_start_state(c), c->first->start);
    set(left_end_state(c), right_end_state(c), c->last->end);
  }
};

// Storage for a row of n entries on each side of entry 0.
struct RowStore {
  explicit RowStore(int n) : n(n), hs(2 * n + 1), hse(2 * n + 1), t(2 * n + 1) {
    // Four doubles serve one entry, the left state at 4i and the right at 4i + 2. The pointers go
    // into this object's own vectors, so these must not be resized, and a copy of the object would
    // still point into the original.
    for (int i = 0; i < 2 * n + 1; ++i) {
      ls.push_back(&sl[4 * i]);
      rs.push_back(&sl[4 * i + 2]);
      pts.push_back(&pt[(size_t)i].point);
    }
  }
  void fill(POINT* p, BOND* b, CURVE* c, int orient, double ds, int npts, Front* front) {
    // Each array is passed from its middle, so the walk can fill entries 0, 1, 2 or 0, -1, -2. The
    // row has room as long as npts is at most n + 1.
    states_at_distance_along_curve(p, b, c, orient, ds, npts, ls.data() + n, rs.data() + n, hs.data() + n,
                                   hse.data() + n, t.data() + n, pts.data() + n, front);
  }
  double x(int k) const { return Coords(pts[(size_t)(k + n)])[0]; }
  double y(int k) const { return Coords(pts[(size_t)(k + n)])[1]; }
  const double* left(int k) const { return (const double*)ls[(size_t)(k + n)]; }
  const double* right(int k) const { return (const double*)rs[(size_t)(k + n)]; }
  BOND* bond(int k) const { return Bond_of_hse(hse[(size_t)(k + n)]); }
  double param(int k) const { return t[(size_t)(k + n)]; }

  // Members are initialised in the order of declaration, so n has to come before the vectors whose
  // sizes are computed from it.
  int n;
  std::vector<HYPER_SURF*> hs;
  std::vector<HYPER_SURF_ELEMENT*> hse;
  std::vector<double> t;
  // The value -99 marks storage that was not written, which the test with state size 0 relies on.
  std::vector<double> sl = std::vector<double>(4 * (2 * n + 1), -99.0);
  std::vector<F_POINT> pt = std::vector<F_POINT>((size_t)(2 * n + 1));
  std::vector<Locstate> ls, rs;
  std::vector<POINT*> pts;
};

TEST_F(StatesAlongTest, RowAlongStraightPolylineHoldsPositionsAndLinearStates) {
  CURVE* c = curve_through(node_at(0, 0), node_at(6, 0), {{1, 0}, {3, 0}, {3.5, 0}});
  linear_states(c);
  POINT* p = c->first->end;  // x = 1
  // Entry 0 lies one spacing away from p, not on it: from x = 1 a spacing of 0.7 gives 1.7 first.
  // Walking back gives 0.3, and the next step would pass the start, so the remaining entries
  // repeat 0.
  struct Case {
    int orient;
    double ds;
    std::vector<double> xs;  // expected x of entries 0, 1, ... (end data repeats the end)
  } cases[] = {
      {POSITIVE_ORIENTATION, 0.7, {1.7, 2.4, 3.1, 3.8, 4.5}},
      {NEGATIVE_ORIENTATION, -0.7, {1.7, 2.4, 3.1, 3.8, 4.5}},  // a negative spacing turns the walk
      {NEGATIVE_ORIENTATION, 0.7, {0.3, 0.0, 0.0, 0.0, 0.0}},
      {POSITIVE_ORIENTATION, -0.7, {0.3, 0.0, 0.0, 0.0, 0.0}},
      {POSITIVE_ORIENTATION, 1.5, {2.5, 4.0, 5.5, 6.0, 6.0}},
  };
  for (const Case& k : cases) {
    RowStore row(5);
    const int npts = (int)k.xs.size();
    row.fill(p, c->first, c, k.orient, k.ds, npts, &g_->front);
    // A negative spacing reverses the orientation, so the walk goes forward when both are positive
    // or both negative. Walking back, entry i is stored at index -i.
    const bool forward = (k.orient == POSITIVE_ORIENTATION) == (k.ds > 0);
    for (int i = 0; i < npts; ++i) {
      const int idx = forward ? i : -i;
      const double x = k.xs[(size_t)i];
      EXPECT_NEAR(row.x(idx), x, 1e-14) << k.orient << " " << k.ds << " entry " << i;
      EXPECT_EQ(row.y(idx), 0.0);
      EXPECT_NEAR(row.left(idx)[0], x, 1e-14);
      EXPECT_NEAR(row.left(idx)[1], 2 * x, 1e-13);
      EXPECT_NEAR(row.right(idx)[0], -x, 1e-14);
      EXPECT_NEAR(row.right(idx)[1], 1.0, 1e-14);
      BOND* b = row.bond(idx);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(row.hs[(size_t)(idx + row.n)], c->hs);
      if (x > 0.0 && x < 6.0) {
        EXPECT_LE(Coords(b->start)[0], x);
        EXPECT_GE(Coords(b->end)[0], x);
        // The parameter is the distance from the start of the bond: x = 3.8 lies on the bond from
        // 3.5 to 6 and gives 0.3.
        EXPECT_NEAR(row.param(idx), x - Coords(b->start)[0], 1e-14);
      } else {
        // Past an end the entry names the outermost bond, with parameter 0 at the start of the
        // curve and the full bond length at its end.
        EXPECT_EQ(b, x == 0.0 ? c->first : c->last);
        EXPECT_EQ(row.param(idx), x == 0.0 ? 0.0 : c->last->length);
      }
    }
  }
}

TEST_F(StatesAlongTest, PointAtEndOfOpenCurveRepeatsTheEnd) {
  CURVE* c = curve_through(node_at(0, 0), node_at(2, 1), {{1, 0}});
  linear_states(c);
  RowStore row(3);
  row.fill(c->last->end, c->last, c, POSITIVE_ORIENTATION, 0.4, 3, &g_->front);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(row.x(k), 2.0);
    EXPECT_EQ(row.y(k), 1.0);
    EXPECT_EQ(row.bond(k), c->last);
    EXPECT_EQ(row.param(k), c->last->length);
    // At (2, 1) the left state holds 2 * 2 + 1 = 5 in its second double.
    EXPECT_EQ(row.left(k)[1], 5.0);
    EXPECT_EQ(row.right(k)[0], -2.0);
  }
  EXPECT_NE(row.ls[(size_t)row.n], row.ls[(size_t)row.n + 1]) << "entries are copies, not shared";
}

TEST_F(StatesAlongTest, ClosedCurveRowWrapsPastItsNode) {
  CURVE* c = unit_square();
  node_type(c->start) = CLOSED_NODE;
  linear_states(c);
  RowStore row(4);
  // The walk starts at (0, 1), one bond before the node at (0, 0). Its second entry falls on the
  // node and the third is already on the first bond.
  row.fill(c->last->start, c->last, c, POSITIVE_ORIENTATION, 0.5, 4, &g_->front);
  const double want[4][2] = {{0, 0.5}, {0, 0}, {0.5, 0}, {1, 0}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(row.x(k), want[k][0], 1e-15) << k;
    EXPECT_NEAR(row.y(k), want[k][1], 1e-15) << k;
  }
  EXPECT_EQ(row.bond(2), c->first);
  EXPECT_NEAR(row.left(2)[0], 0.5, 1e-15);
}

TEST_F(StatesAlongTest, ClosedCurveWithoutLengthGetsEndDataInsteadOfWrappingForever) {
  NODE* n = node_at(1, 1);
  node_type(n) = CLOSED_NODE;
  // Without inner points the single bond joins the node to itself and has length 0, so going round
  // again would never cover any distance.
  CURVE* c = curve_through(n, n, {});
  RowStore row(3);
  row.fill(n->posn, c->first, c, POSITIVE_ORIENTATION, 0.5, 3, &g_->front);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(row.x(k), 1.0);
}

TEST_F(StatesAlongTest, InternalRowsAreUsedAndGrowWithoutArrays) {
  CURVE* c = curve_through(node_at(0, 0), node_at(6, 0), {{1, 0}, {3, 0}});
  linear_states(c);
  // The row has to grow from 3 to 40 entries, and the following request for 5 has to work with the
  // larger row.
  for (int npts : {3, 40, 5}) {
    states_at_distance_along_curve(c->first->end, c->first, c, POSITIVE_ORIENTATION, 0.3, npts, NULL, NULL,
                                   NULL, NULL, NULL, NULL, &g_->front);
    states_at_distance_along_curve(c->first->end, c->first, c, NEGATIVE_ORIENTATION, 0.3, npts, NULL, NULL,
                                   NULL, NULL, NULL, NULL, &g_->front);
  }
  SUCCEED() << "no write outside the internal rows (checked by the sanitizers)";
}

TEST_F(StatesAlongTest, StateRowGrowsWithEntriesAndWithStateSize) {
  DUMMY_STATE_ARRAY* a = alloc_dummy_state_array(NULL, 2, 16);
  // A row for 2 has entries -2 to 2, which makes 2 * 2 + 1 = 5.
  ASSERT_EQ(a->store.size(), 5u);
  EXPECT_EQ((char*)a->dummy()[1] - (char*)a->dummy()[0], 16);
  EXPECT_EQ((char*)a->dummy()[-2], (char*)a->ststore.data());
  const Locstate* before = a->store.data();
  EXPECT_EQ(alloc_dummy_state_array(a, 2, 16)->store.data(), before) << "same size: nothing new";
  alloc_dummy_state_array(a, 5, 16);
  EXPECT_EQ(a->store.size(), 11u);
  // A smaller count does not shrink the row. The 11 entries stay and are laid out again at 32
  // bytes each, so entry 5 is still there.
  alloc_dummy_state_array(a, 1, 32);
  EXPECT_EQ(a->sizest, 32u);
  EXPECT_EQ((char*)a->dummy()[5] - (char*)a->dummy()[4], 32);
  EXPECT_EQ(a->ststore.size(), 11u * 32u);
  DUMMY_STATE_ARRAY* none = alloc_dummy_state_array(NULL, 1, 0);
  EXPECT_EQ(none->dummy()[0], nullptr);
  delete a;
  delete none;
}

TEST_F(StatesAlongTest, StateSizeZeroMovesNoBytes) {
  CURVE* c = curve_through(node_at(0, 0), node_at(6, 0), {{1, 0}});
  g_->front.sizest = 0;
  RowStore row(2);
  // A spacing of 10 passes the end of a curve of length 6 and takes the end data, while 0.5 below
  // stays inside and interpolates. Neither may touch the state storage, though positions are still
  // filled in.
  row.fill(c->first->start, c->first, c, POSITIVE_ORIENTATION, 10.0, 2, &g_->front);  // end data
  row.fill(c->first->start, c->first, c, POSITIVE_ORIENTATION, 0.5, 2, &g_->front);
  for (double v : row.sl) EXPECT_EQ(v, -99.0);
  EXPECT_EQ(row.x(1), 1.0);
}

TEST_F(StatesAlongTest, StatesInterpolatedByArcLengthOnOneSide) {
  CURVE* c = curve_through(node_at(0, 0), node_at(4, 0), {{1, 0}, {3, 0}});
  linear_states(c);
  double s1[2] = {10, 0}, s2[2] = {30, 4};
  // Null bonds stand for the whole curve, of length 4. The point at x = 1 gets 10 + 20 / 4 = 15,
  // and the one at x = 3 gets 4 * 3 / 4 = 3 in its second double.
  set_states_by_interpolation(c, NULL, NULL, NEGATIVE_SIDE, s1, s2, kState16);
  EXPECT_EQ(values(left_start_state(c))[0], 10.0);
  EXPECT_EQ(values(left_end_state(c))[1], 4.0);
  EXPECT_NEAR(values(left_state(c->first->end))[0], 15.0, 1e-14);
  EXPECT_NEAR(values(left_state(c->last->start))[1], 3.0, 1e-14);
  EXPECT_EQ(values(right_state(c->first->end))[0], -1.0) << "the other side is untouched";

  // Starting from the second bond, the stretch runs from x = 1 to 4, so x = 3 lies two thirds
  // along it. The start of the curve is outside and keeps its earlier state.
  set_states_by_interpolation(c, c->first->next, NULL, POSITIVE_SIDE, s1, s2, kState16);
  EXPECT_EQ(values(right_state(c->first->end))[0], 10.0);
  EXPECT_NEAR(values(right_state(c->last->start))[0], 10.0 + 20.0 * 2.0 / 3.0, 1e-13);
  EXPECT_EQ(values(right_end_state(c))[0], 30.0);
  EXPECT_EQ(values(right_start_state(c))[0], 0.0);

  set_states_by_interpolation(c, NULL, NULL, 5, s2, s2, kState16);
  EXPECT_EQ(values(left_start_state(c))[0], 10.0) << "an unknown side does nothing";
}

}  // namespace
