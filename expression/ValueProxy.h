#ifndef TAVRO_EXPRESSION_VALUEPROXY_H
#define TAVRO_EXPRESSION_VALUEPROXY_H

/// The source of one symbol's current value, read when an expression is evaluated without a value
/// array. Implemented by the library's users; symbol tables and compiled programs borrow proxies.
class ValueProxy {
 public:
  virtual ~ValueProxy() = default;
  /// The symbol's current value.
  virtual double getValue() = 0;
};

#endif
