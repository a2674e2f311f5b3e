#ifndef TAVRO_EXPRESSION_MATHUTIL_H
#define TAVRO_EXPRESSION_MATHUTIL_H

#include <limits>

/// Reciprocal and inverse trigonometric and hyperbolic functions, the factorial and the rounding
/// shared by the tree walk and the stack machine. The formulas are used as written; the evaluators'
/// domain rules keep arguments away from most points where they break down.
class MathUtil {
 public:
  /// Positive infinity; results equal to it or to its negation are rejected.
  static constexpr double double_infinity = std::numeric_limits<double>::infinity();

  static double acosh(double x);  ///< log(x + sqrt(x*x - 1))
  static double acot(double x);   ///< atan(1/x)
  static double acoth(double x);  ///< 0.5 * log((1 + x) / (x - 1))
  static double acsc(double x);   ///< asin(1/x)
  static double acsch(double x);  ///< log((±sqrt(x*x + 1) + 1) / x), the sign by that of x
  static double asec(double x);   ///< acos(1/x)
  static double asech(double x);  ///< log((sqrt(1 - x*x) + 1) / x)
  static double asinh(double x);  ///< log(x + sqrt(x*x + 1))
  static double atanh(double x);  ///< 0.5 * log((x + 1) / (1 - x))
  static double cot(double x);    ///< 1 / tan(x)
  static double coth(double x);   ///< 1 / tanh(x)
  static double csc(double x);    ///< 1 / sin(x)
  static double csch(double x);   ///< 1 / sinh(x)
  /// 1 * 2 * ... * n in double for n = x truncated toward zero; 1 for n <= 0. The range is checked
  /// before converting: NaN stays NaN and x >= 2^31 gives infinity, as every such product overflows.
  static double factorial(double x);
  static double round(double x);  ///< floor(x + 0.5)
  static double sec(double x);    ///< 1 / cos(x)
  static double sech(double x);   ///< 1 / cosh(x)
};

#endif
