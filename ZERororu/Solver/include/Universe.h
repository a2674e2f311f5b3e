#ifndef TAVRO_UNIVERSE_H
#define TAVRO_UNIVERSE_H
#include <array>
#include <istream>
#include <ostream>

#include "Axis.h"
#include "GeoLimit.h"

namespace moving_boundary {

template <int N>
class WorldBase;

/// The process-wide problem domain: axis limits and node counts in problem units, their midpoints and
/// diagonal, and the list of the integer worlds derived from it.
///
/// The universe does not own its worlds: each is a process-wide singleton that links itself at the
/// head of the list once it is built and is never removed. Instances for N = 2 and N = 3.
template <int N>
class Universe {
 public:
  /// The limits of every axis, x first.
  typedef std::array<spatial::TGeoLimit<double>, N> LimitArray;
  /// The node count of every axis, x first.
  typedef std::array<unsigned short, N> CountArray;

  /// The one instance; unset and unlocked at first.
  static Universe& get();

  /// Sets the domain and re-initialises every registered world, the latest registered first.
  ///
  /// Throws std::logic_error on a locked universe and changes nothing then. A world whose init throws
  /// ends the walk: the universe keeps its new values and later worlds their previous ones.
  void init(const LimitArray& limits, CountArray numNodes = CountArray{});
  /// The limits of one axis; throws std::domain_error for an axis above N - 1.
  spatial::TGeoLimit<double> limitFor(unsigned int axis) const;
  /// The limits of one axis.
  spatial::TGeoLimit<double> limitFor(spatial::Axis axis) const {
    return limitFor(static_cast<unsigned int>(axis));
  }
  /// All axis limits.
  const LimitArray& limits() const { return limits_; }
  /// The axis midpoints: the origin of every world.
  const std::array<double, N>& zeros() const { return zeros_; }
  /// The node counts.
  const CountArray& numNodes() const { return numNodes_; }
  /// The length of the domain's diagonal.
  double diagonal() const { return diagonal_; }
  /// Whether the universe is initialised.
  bool locked() const { return locked_; }
  /// Unlocks, zeroes the limits and clears every registered world; counts, zeros and diagonal stay.
  void destroy();

  /// Puts `world` at the head of the list; each world calls this once, after it was built.
  void registerWorld(WorldBase<N>& world);

  /// Writes the token and the fields raw (61 bytes after the token for N = 2, 87 for N = 3).
  void persist(std::ostream& os) const;
  /// Reads what persist wrote into this instance; the worlds are left alone.
  void restore(std::istream& is);
  /// Registers the token "Universe<N>".
  static void registerType();

 private:
  Universe();
  Universe(const Universe&) = delete;
  Universe& operator=(const Universe&) = delete;

  LimitArray limits_;            ///< axis limits in problem units
  CountArray numNodes_;          ///< node counts
  std::array<double, N> zeros_;  ///< axis midpoints
  double diagonal_;              ///< diagonal length
  bool locked_;                  ///< initialised
  WorldBase<N>* worlds_;         ///< head of the world list (not owned)
};

}  // namespace moving_boundary

#endif
