/*
 * These are direct formulas that throw nothing; acosh(0), for example, takes the root of -1 and
 * returns NaN.
 */
#include "MathUtil.h"

#include <cmath>

double MathUtil::acosh(double x) {
  return std::log(x + std::sqrt(x * x - 1));
}

double MathUtil::acot(double x) {
  return std::atan(1 / x);
}

double MathUtil::acoth(double x) {
  return 0.5 * std::log((1 + x) / (x - 1));
}

double MathUtil::acsc(double x) {
  return std::asin(1 / x);
}

double MathUtil::acsch(double x) {
  // The sign is chosen to keep the logarithm's argument positive: for x = -1 it is (1 - 1.414) /
  // -1 = 0.414.
  if (x > 0) return std::log((std::sqrt(x * x + 1) + 1) / x);
  return std::log((1 - std::sqrt(x * x + 1)) / x);
}

double MathUtil::asec(double x) {
  return std::acos(1 / x);
}

double MathUtil::asech(double x) {
  return std::log((std::sqrt(1 - x * x) + 1) / x);
}

double MathUtil::asinh(double x) {
  return std::log(x + std::sqrt(x * x + 1));
}

double MathUtil::atanh(double x) {
  return 0.5 * std::log((x + 1) / (1 - x));
}

double MathUtil::cot(double x) {
  return 1 / std::tan(x);
}

double MathUtil::coth(double x) {
  return 1 / std::tanh(x);
}

double MathUtil::csc(double x) {
  return 1 / std::sin(x);
}

double MathUtil::csch(double x) {
  return 1 / std::sinh(x);
}

double MathUtil::factorial(double x) {
  if (std::isnan(x)) return x;
  if (x >= 2147483648.0) return double_infinity;
  if (x < 1) return 1.0;
  const int n = static_cast<int>(x);
  double product = 1.0;
  // Stopping at infinity bounds the loop: the product overflows at i = 171, however large n is.
  for (int i = 2; i <= n && product != double_infinity; ++i) product *= i;
  return product;
}

double MathUtil::round(double x) {
  // Halves go up, so 2.5 gives 3 and -2.5 gives -2.
  return std::floor(x + 0.5);
}

double MathUtil::sec(double x) {
  return 1 / std::cos(x);
}

double MathUtil::sech(double x) {
  return 1 / std::cosh(x);
}
