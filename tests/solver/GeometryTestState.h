// Saves and puts back the process-wide state the geometry tests change: the universes (limits, node
// counts, locked flag), every world's maxSupported and the logger's level.
#ifndef TAVRO_GEOMETRYTESTSTATE_H
#define TAVRO_GEOMETRYTESTSTATE_H

#include <gtest/gtest.h>

#include "Logger.h"
#include "Universe.h"
#include "World.h"

namespace geometry_test {

/// One universe's state, put back by destroying it and initialising it again when it was locked.
template <int N>
class UniverseState {
 public:
  UniverseState()
      : u_(moving_boundary::Universe<N>::get()),
        limits_(u_.limits()),
        counts_(u_.numNodes()),
        locked_(u_.locked()) {}
  ~UniverseState() {
    u_.destroy();
    try {
      if (locked_) u_.init(limits_, counts_);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "universe not restored: " << e.what();
    }
  }

 private:
  moving_boundary::Universe<N>& u_;
  typename moving_boundary::Universe<N>::LimitArray limits_;
  typename moving_boundary::Universe<N>::CountArray counts_;
  bool locked_;
};

/// A world type's maxSupported, put back at the end.
template <class T>
class MaxSupportedState {
 public:
  MaxSupportedState() : saved_(moving_boundary::WorldTypeBase<T>::maxSupported) {}
  ~MaxSupportedState() { moving_boundary::WorldTypeBase<T>::maxSupported = saved_; }

 private:
  T saved_;
};

/// Fixture that restores everything above after each test (members are destroyed in reverse order:
/// the caps come back before the universes re-initialise the worlds).
class GeometryStateTest : public ::testing::Test {
 protected:
  void TearDown() override { tavro_util::Logger::instance.set(level_); }

  /// Clears the 2-D universe and initialises it on the given domain.
  static void initUniverse(spatial::GeoLimit x, spatial::GeoLimit y, unsigned short nx = 0,
                           unsigned short ny = 0) {
    moving_boundary::Universe<2>& u = moving_boundary::Universe<2>::get();
    u.destroy();
    u.init({x, y}, {nx, ny});
  }

 private:
  UniverseState<2> universe2_;
  UniverseState<3> universe3_;
  MaxSupportedState<short> shortMax_;
  MaxSupportedState<int> intMax_;
  MaxSupportedState<long long> longMax_;
  tavro_util::Logger::Level level_ = tavro_util::Logger::instance.currentLevel();
};

}  // namespace geometry_test

#endif
