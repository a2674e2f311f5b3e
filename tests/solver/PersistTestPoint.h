// A small persistable class for the persistence tests: two coordinates of type T behind the token
// "TestPoint<T's token,2>", written and read the way the library's persistable classes do it.
#ifndef TAVRO_TESTS_PERSISTTESTPOINT_H
#define TAVRO_TESTS_PERSISTTESTPOINT_H

#include <istream>
#include <ostream>
#include <typeinfo>

#include "persist.h"

template <class T>
struct PersistTestPoint : tavro_persist::Persistent {
  T x{};
  T y{};

  PersistTestPoint() = default;
  PersistTestPoint(T px, T py) : x(px), y(py) {}
  explicit PersistTestPoint(std::istream& is) {
    tavro_persist::TokenT<bool>::check(is, typeid(PersistTestPoint));
    tavro_persist::binaryRead(is, x);
    tavro_persist::binaryRead(is, y);
  }
  void persist(std::ostream& os) const {
    tavro_persist::TokenT<bool>::insert(os, typeid(PersistTestPoint));
    tavro_persist::binaryWrite(os, x);
    tavro_persist::binaryWrite(os, y);
  }
  static void registerType() {
    tavro_persist::Registrar::registerTypeToken("TestPoint", typeid(PersistTestPoint), typeid(T), 2);
  }
  bool operator==(const PersistTestPoint& other) const { return x == other.x && y == other.y; }
};

#endif
