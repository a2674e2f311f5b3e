#ifndef TAVRO_WORLD_H
#define TAVRO_WORLD_H
#include <array>
#include <istream>
#include <ostream>
#include <type_traits>

#include "Axis.h"
#include "CoordVect.h"
#include "GeoLimit.h"
#include "TPoint.h"
#include "Universe.h"

namespace moving_boundary {

/// The view through which the universe reaches its worlds: re-initialise or clear them.
///
/// Worlds are process-wide singletons that are never deleted, so there is no virtual destructor.
template <int N>
class WorldBase {
 public:
  /// Clears the world's diagonal, limits and scale.
  virtual void destroy() = 0;
  /// Recomputes the world from the universe.
  virtual void init() = 0;
  /// The next world of the universe's list, or null.
  WorldBase* nextWorld() const { return next_; }

 protected:
  WorldBase() : next_(nullptr) {}
  ~WorldBase() = default;

 private:
  friend class Universe<N>;
  WorldBase* next_;  ///< next registered world (not owned)
};

/// The largest coordinate a world of type T may use; shared by every world of that type.
template <class T>
class WorldTypeBase {
 public:
  /// 0 means unset: the first init of a world of type T replaces it by the type's maximum. Constant-
  /// initialised, so WorldMax objects running before main are never undone.
  static inline T maxSupported = 0;
};

/// Caps WorldTypeBase<T>::maxSupported; used as a static object. Several caps keep the smallest
/// positive one.
template <class T>
class WorldMax {
 public:
  /// Stores `value` unless the current cap is positive and smaller.
  explicit WorldMax(T value) {
    T& current = WorldTypeBase<T>::maxSupported;
    if (!(current > 0 && current < value)) current = value;
  }
};

template <class T, int N>
class World;

/// The process-wide planar world of coordinate type T: problem coordinates moved so that the domain's
/// midpoint is the origin and multiplied by a whole-number scale, truncated toward zero to T.
///
/// Integer worlds (short, int, long long) choose the largest scale the type allows that is a multiple
/// of every doubled node count, and widen each axis interval to a multiple of that; the double world
/// has scale 1. A world is built on its first get(), from an initialised universe, and is linked into
/// the universe's list only once it was built.
template <class T>
class World<T, 2> : public WorldBase<2>, public WorldTypeBase<T> {
 public:
  /// The world of type T, built on the first call.
  static World& get();

  /// Per axis (p - zero) * scale, truncated toward zero (short: to 32 bits, then the low 16 bits; the
  /// double world does not truncate).
  spatial::TPoint<T, 2> toWorld(const spatial::TPoint<double, 2>& p) const {
    return spatial::TPoint<T, 2>(scaled(p(spatial::cX) - zero(spatial::cX)),
                                 scaled(p(spatial::cY) - zero(spatial::cY)));
  }
  /// v * scale, without origin shift: for vectors such as velocities.
  CoordVect toWorld(const CoordVect& v) const { return CoordVect(v.x * scale_, v.y * scale_); }
  /// v / scale + the zero of axis a.
  double toProblemDomain(T v, spatial::Axis a) const { return v / scale_ + zero(a); }
  /// Each coordinate / scale + its axis zero.
  spatial::TPoint<double, 2> toProblemDomain(const spatial::TPoint<T, 2>& p) const {
    return spatial::TPoint<double, 2>(toProblemDomain(p(spatial::cX), spatial::cX),
                                      toProblemDomain(p(spatial::cY), spatial::cY));
  }
  /// out[i] = in[i] / scale + zero of axis i, for i = 0, 1.
  void toProblemDomain(const double* in, double* out) const {
    out[0] = in[0] / scale_ + zero(spatial::cX);
    out[1] = in[1] / scale_ + zero(spatial::cY);
  }
  /// v taken as world coordinates: v / scale + the zeros.
  CoordVect toProblemDomain(const CoordVect& v) const {
    return CoordVect(v.x / scale_ + zero(spatial::cX), v.y / scale_ + zero(spatial::cY));
  }
  /// A world length in problem units: d / scale.
  double distanceToProblemDomain(T d) const { return d / scale_; }

  /// World units per problem unit; a whole number.
  double theScale() const { return scale_; }
  /// The universe's diagonal in world units.
  T diagonal() const { return diagonal_; }
  /// The x and y world intervals.
  std::array<spatial::TGeoLimit<T>, 2> limits() const { return limits_; }
  /// The universe the world follows.
  const Universe<2>& universe() const { return *universe_; }
  /// The world itself, for code that needs only the conversions.
  const World& pointConverter() const { return *this; }

  /// Recomputes scale, limits and diagonal from the universe; on failure keeps the previous values.
  void init() override;
  /// Sets diagonal, limits and scale to zero.
  void destroy() override;

  /// Writes the token, maxSupported, the diagonal, both intervals and the scale, raw.
  void persist(std::ostream& os) const;
  /// Reads what persist wrote; throws std::out_of_range when the stored maxSupported differs from the
  /// current one (the other fields are replaced by then).
  void restore(std::istream& is);
  /// Registers the token "World<T,2>".
  static void registerType();

 private:
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The universe's midpoint of axis a.
  double zero(spatial::Axis a) const { return universe_->zeros()[a]; }
  /// A value relative to the origin, scaled and truncated to T.
  T scaled(double relative) const {
    if constexpr (std::is_same<T, double>::value) {
      return relative * scale_;
    } else if constexpr (std::is_same<T, short>::value) {
      return static_cast<short>(static_cast<int>(relative * scale_));
    } else if constexpr (std::is_same<T, long long>::value) {
      return static_cast<long long>(static_cast<long double>(relative) * scale_);
    } else {
      return static_cast<T>(relative * scale_);
    }
  }

  Universe<2>* universe_;                        ///< the process-wide universe (not owned)
  T diagonal_;                                   ///< diagonal in world units
  std::array<spatial::TGeoLimit<T>, 2> limits_;  ///< x and y world intervals
  double scale_;                                 ///< world units per problem unit
};

/// The double world: scale 1, the universe's diagonal and limits unchanged, nothing checked.
template <>
void World<double, 2>::init();

extern template class World<short, 2>;
extern template class World<int, 2>;
extern template class World<long long, 2>;
extern template class World<double, 2>;

}  // namespace moving_boundary

#endif
