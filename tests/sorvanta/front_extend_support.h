// Shared fixture of the extension-search tests: an old interface of curves from a node at the origin
// over [-5, 5]^2 in unit cells, and its copy after a step in which every curve's interior points moved
// with that curve's velocity. The point propagator is the node tests' translation by the old point's
// curve velocity, recording the old point and its position at each call.
#ifndef SORVANTA_TESTS_FRONT_EXTEND_SUPPORT_H
#define SORVANTA_TESTS_FRONT_EXTEND_SUPPORT_H

#include <map>
#include <utility>
#include <vector>

#include "front_motion_support.h"

namespace front_extend {

using XY = std::pair<double, double>;

/// The old points given to the propagator and their positions at the calls.
inline std::vector<std::pair<POINT*, XY>> calls;

/// The curve velocity of each hypersurface.
inline std::map<HYPER_SURF*, XY>& velocity() {
  return front_test::motion.per_curve;
}

inline void translate(Front* front, POINTER wave, POINT* oldp, POINT* newp, HYPER_SURF_ELEMENT* hse,
                      HYPER_SURF* hs, double dt, double* V) {
  calls.push_back({oldp, {Coords(oldp)[0], Coords(oldp)[1]}});
  front_test::translate(front, wave, oldp, newp, hse, hs, dt, V);
}

inline BOND* bond_at_opp(O_CURVE* oc) {
  return (oc->orient == POSITIVE_ORIENTATION) ? oc->curve->last : oc->curve->first;
}

class ExtendTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    front_test::motion = front_test::Motion{};
    calls.clear();
    old_ = front_interface(2, 0);
    set_computational_grid(old_, &g_.grid);
    front_.interf = old_;
    front_.point_propagate = translate;
    front_.Redist.delete_point_adjacent_to_node = f_delete_point_adjacent_to_node;
  }
  void TearDown() override {
    free_rp_list(&rp_);
    front_test::motion = front_test::Motion{};
    calls.clear();
    FrontIntfcTest::TearDown();
  }
  // Starts over with a fresh old interface, for the next row of a table.
  void restart() {
    free_rp_list(&rp_);
    reset_front_intfc_for_tests();
    SetUp();
    dt_frac_ = 1.0;
  }
  CURVE* curve(NODE* a, NODE* b, const std::vector<XY>& interior, int wave, XY v) {
    CURVE* c = curve_through(a, b, interior, 1, 2);
    wave_type(c->hs) = wave;
    velocity()[c->hs] = v;
    return c;
  }
  // A curve from n through `points`, the last being its far node.
  CURVE* curve_from(NODE* n, const std::vector<XY>& points, int wave, XY v) {
    std::vector<XY> interior(points.begin(), points.end() - 1);
    return curve(n, node_at(points.back().first, points.back().second), interior, wave, v);
  }
  // The new interface after a step dt; with `others_propagated` every node but the copy of `keep` moved
  // with its first curve already.
  void copy(double dt, NODE* keep, bool others_propagated = false) {
    set_add_to_correspond_list(YES);
    new_ = copy_interface(old_);
    ASSERT_NE(new_, nullptr);
    int k = 0;
    while (old_->nodes[k] != keep) ++k;
    newn_ = new_->nodes[k];
    for (NODE** n = new_->nodes; n && *n; ++n) propagation_status(*n) = UNPROPAGATED_NODE;
    for (size_t i = 0; old_->curves[i] != NULL; ++i) {
      XY v = velocity()[old_->curves[i]->hs];
      CURVE* c = new_->curves[i];
      for (BOND* b = c->first; b != c->last; b = b->next) {
        Coords(b->end)[0] += dt * v.first;
        Coords(b->end)[1] += dt * v.second;
      }
      if (!others_propagated) continue;
      for (NODE* n : {c->start, c->end}) {
        if (n == newn_ || propagation_status(n) == PROPAGATED_NODE) continue;
        Coords(n->posn)[0] += dt * v.first;
        Coords(n->posn)[1] += dt * v.second;
        propagation_status(n) = PROPAGATED_NODE;
      }
    }
    for (CURVE** c = new_->curves; c && *c; ++c)
      for (BOND* b = (*c)->first; b != NULL; b = b->next) set_bond_length(b, 2);
  }
  CURVE* new_of(CURVE* oldc) {
    int k = 0;
    while (old_->curves[k] != oldc) ++k;
    return new_->curves[k];
  }
  O_CURVE new_oc(const O_CURVE& old) { return O_CURVE{new_of(old.curve), old.orient, NULL, NULL}; }
  // The bonds at the opposite nodes end at those nodes again, and the node has not moved.
  void expect_restored(std::initializer_list<O_CURVE*> ocs) {
    for (O_CURVE* oc : ocs) {
      BOND* b = bond_at_opp(oc);
      EXPECT_EQ((oc->orient == POSITIVE_ORIENTATION) ? b->end : b->start, Opp_node_of_o_curve(oc)->posn);
      EXPECT_DOUBLE_EQ(b->length, separation(b->start, b->end, 2));
    }
    EXPECT_EQ(Coords(newn_->posn)[0], 0.0);
    EXPECT_EQ(Coords(newn_->posn)[1], 0.0);
  }
  static bool on_curve(BOND* b, CURVE* c) {
    for (BOND* x = c->first; x != NULL; x = x->next)
      if (x == b) return true;
    return false;
  }

  INTERFACE* old_ = nullptr;
  INTERFACE* new_ = nullptr;
  NODE* newn_ = nullptr;
  front_test::GridFront g_{2, 1.0, 5.0};
  Front& front_ = g_.front;
  RPROBLEM* rp_ = nullptr;
  double dt_frac_ = 1.0;
};

}  // namespace front_extend

#endif
