// Shared fixture of the interface-layer tests: every test starts and ends with the interface layer's
// process-wide state reset, and a few builders make small curves.
#ifndef SORVANTA_TESTS_INTFC_TEST_SUPPORT_H
#define SORVANTA_TESTS_INTFC_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <vector>

#include "int.h"

class IntfcTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_intfc_for_tests(); }
  void TearDown() override {
    reset_intfc_for_tests();
    unset_debug();
  }
};

// A node at (x, y) of the current two-dimensional interface.
inline NODE* node_at(double x, double y) {
  double c[2] = {x, y};
  return make_node(Point(c));
}

// A curve from `start` to `end` through the given interior points.
inline CURVE* curve_through(NODE* start, NODE* end, const std::vector<std::pair<double, double>>& interior,
                            COMPONENT neg = 1, COMPONENT pos = 2) {
  CURVE* c = make_curve(neg, pos, start, end);
  for (const auto& xy : interior) {
    double crd[2] = {xy.first, xy.second};
    insert_point_in_bond(Point(crd), c->last, c);
  }
  return c;
}

// A closed curve around the unit square, counter-clockwise from (0, 0).
inline CURVE* unit_square() {
  NODE* n = node_at(0, 0);
  return curve_through(n, n, {{1, 0}, {1, 1}, {0, 1}});
}

#endif
