// Group sorvanta, after example2D: five cases that build a domain's axis limits and skip until a setup
// fixture exists, and one that prints a table of a quadratic.
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "GeoLimit.h"
#include "simplealloc.h"

namespace {

const char* const skipMessage = "Skipping test, need to create MovingBoundarySetup test fixture";

typedef std::vector<spatial::TGeoLimit<double>> Limits;

/// The limits of a domain, x first.
Limits limitsOf(double xlow, double xhigh, double ylow, double yhigh) {
  Limits limits;
  limits.push_back(spatial::TGeoLimit<double>(xlow, xhigh));
  limits.push_back(spatial::TGeoLimit<double>(ylow, yhigh));
  return limits;
}

}  // namespace

TEST(sorvanta, direct) {
  Limits limits = limitsOf(-2.5, 2.5, -2.5, 2.5);
  GTEST_SKIP() << skipMessage;
}

TEST(sorvanta, level) {
  double a = 0;
  do {
    double v = ((a - 1.1) * (a - 1.1) + 0.149879702449) - 0.25;
    std::cout << a << ' ' << v << std::endl;
    a += 0.1;
  } while (a < 5);
}

TEST(sorvanta, repro) {
  Limits limits = limitsOf(0, 5, 0, 2);
  GTEST_SKIP() << skipMessage;
}

TEST(sorvanta, obj) {
  Limits limits = limitsOf(0, 5, 0, 2);
  GTEST_SKIP() << skipMessage;
}

namespace {
SimpleAlloc sa;  ///< built with the file's cases; no case asks it for a result
}  // namespace

TEST(sorvanta, propagate) {
  Limits limits = limitsOf(0, 5, 0, 3);
  GTEST_SKIP() << skipMessage;
}

TEST(sorvanta, store) {
  Limits limits = limitsOf(0, 5, 0, 3);
  GTEST_SKIP() << skipMessage;
}
