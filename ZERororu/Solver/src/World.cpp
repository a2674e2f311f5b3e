/*
 * Turns the continuous problem box of the universe into one coordinate grid per value type. The
 * first get() builds the instance, whose constructor runs init() and then registers it with the
 * universe, so the universe must be locked and have a nonzero diagonal before an integer world is
 * asked for. init() derives the scale from the largest supported coordinate and the node counts,
 * then the limits and the diagonal from that scale. persist() and restore() carry the results and
 * must agree field by field.
 */
#include "World.h"

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "Logger.h"
#include "persist.h"
#include "sourceposition.h"

namespace moving_boundary {

namespace {

/// Per-type constants of the integer worlds.
template <class T>
struct IntegerWorldTraits;

template <>
struct IntegerWorldTraits<short> {
  static constexpr double headroom = 1;  ///< factor on the largest scale
  static constexpr int digits = 15;      ///< value bits, for the info line
  static constexpr char typeCode = 's';  ///< type code in messages
  static constexpr bool roundUp = true;  ///< high bounds and diagonal rounded up, else toward zero
  typedef double Arithmetic;             ///< type the limits are computed in
};

template <>
struct IntegerWorldTraits<int> {
  static constexpr double headroom = 0.25;
  static constexpr int digits = 31;
  static constexpr char typeCode = 'i';
  static constexpr bool roundUp = true;
  typedef double Arithmetic;
};

template <>
struct IntegerWorldTraits<long long> {
  static constexpr double headroom = 1;
  static constexpr int digits = 63;
  static constexpr char typeCode = 'x';
  static constexpr bool roundUp = false;
  // double carries 53 significant bits, fewer than the 63 value bits here, so the limits are
  // computed in the wider type.
  typedef long double Arithmetic;
};

/// Rounds a high bound or diagonal as the type's traits say.
template <class T, class A>
A roundHigh(A v) {
  return IntegerWorldTraits<T>::roundUp ? std::ceil(v) : std::trunc(v);
}

/// A computed bound as T; short bounds are cut to their low 16 bits, other values T cannot hold are
/// refused.
template <class T, class A>
T toCoordinate(A v) {
  if constexpr (std::is_same<T, short>::value) {
    return static_cast<short>(static_cast<std::int32_t>(v));
  } else {
    // The negated form also refuses NaN, for which both comparisons are false.
    if (!(v >= static_cast<A>(std::numeric_limits<T>::min()) &&
          v <= static_cast<A>(std::numeric_limits<T>::max())))
      THROW_WITH_POSITION(std::logic_error, "world coordinate " << v << " out of range of the world type");
    return static_cast<T>(v);
  }
}

}  // namespace

// If init() throws, the static stays unconstructed and the next call tries again; once built, the
// instance is never initialised anew by this function.
template <class T>
World<T, 2>& World<T, 2>::get() {
  static World instance;
  return instance;
}

template <class T>
World<T, 2>::World() : universe_(&Universe<2>::get()), diagonal_(0), limits_{}, scale_(0) {
  init();
  universe_->registerWorld(*this);
}

template <class T>
void World<T, 2>::init() {
  typedef IntegerWorldTraits<T> Traits;
  typedef typename Traits::Arithmetic A;
  T& maxSupported = WorldTypeBase<T>::maxSupported;
  // Zero means no limit was chosen. The name is a reference, so the default stays in the field
  // that persist() writes and restore() compares.
  if (maxSupported == 0) maxSupported = std::numeric_limits<T>::max();
  const T m = maxSupported;
  const Universe<2>& u = *universe_;
  if (u.diagonal() == 0 || !u.locked())
    THROW_WITH_POSITION(std::logic_error,
                        "Creating World  " << Traits::typeCode << ',' << 2 << " with no universe");

  const double s0 = static_cast<double>(m) / u.diagonal() * Traits::headroom;
  // The least common multiple of the doubled node counts, refused when T cannot hold it.
  long long lcm = 1;
  // A zero count is skipped because lcm with 0 is 0, which would then divide the scale.
  for (unsigned short n : u.numNodes())
    if (n != 0) lcm = std::lcm(lcm, 2LL * n);
  // The largest multiple of lcm not above s0. For short with m 32767, diagonal 10 and node counts
  // 10 and 15, s0 is 3276.7, lcm(20, 30) is 60, and the scale is 54 * 60 = 3240.
  const long double scale = std::floor(std::floor(static_cast<long double>(s0)) / lcm) * lcm;

  if (tavro_util::Logger::instance.enabled(tavro_util::Logger::trace, tavro_util::Logger::worldScale)) {
    std::ostringstream line;
    line << "SD:," << +m << ',' << std::setprecision(16) << u.diagonal() << ',' << std::fixed << s0 << ','
         << scale << ',' << u.numNodes()[0] << ',' << lcm;
    tavro_util::Logger::instance.destination().report(line.str().c_str(), true);
  }
  // The scale is 0 when s0 is below lcm; the negated test refuses that and NaN alike.
  if (!(scale >= 2) || lcm > std::numeric_limits<T>::max())
    THROW_WITH_POSITION(std::logic_error, "unable to find decent scale for least common multiplier of "
                                              << lcm << " and scale " << s0 << ", max supported is " << +m);

  const A s = static_cast<A>(scale);
  std::array<spatial::TGeoLimit<T>, 2> limits;
  for (int axis = 0; axis < 2; axis++) {
    const spatial::TGeoLimit<double>& range = u.limits()[axis];
    const double zero = u.zeros()[axis];
    const T lo = toCoordinate<T>(std::floor((static_cast<A>(range.low()) - zero) * s));
    const T hi = toCoordinate<T>(roundHigh<T>((static_cast<A>(range.high()) - zero) * s));
    // Widened in 128 bits so that no sum overflows; a high bound T cannot hold is refused.
    const __int128 span = static_cast<__int128>(hi) - lo;
    // Adds 1 to lcm units for a non-negative span, making it a multiple of lcm. With lcm 60, lo -5
    // and hi 118, the span 123 leaves 3, so hi becomes 175 and the span 180; a span of exactly 120
    // also grows to 180.
    const __int128 widened = static_cast<__int128>(hi) + lcm - span % lcm;
    if (widened > std::numeric_limits<T>::max())
      THROW_WITH_POSITION(std::logic_error, " world scale not to be evenly divisible by desired scale"
                                                << static_cast<double>(scale));
    limits[axis] = spatial::TGeoLimit<T>(lo, static_cast<T>(widened));
  }

  const T diagonal = toCoordinate<T>(roundHigh<T>(static_cast<A>(u.diagonal()) * s));
  LOGGER_MESSAGE(tavro_util::Logger::info,
                 "World type is " << Traits::digits << " digits, scale is " << static_cast<double>(scale));
  // The members are set only after every check has passed, so a throw above leaves them as they
  // were.
  scale_ = static_cast<double>(scale);
  diagonal_ = diagonal;
  limits_ = limits;
}

// Floating coordinates need no grid, so the universe's limits are taken unshifted at scale 1, and
// maxSupported is left alone. The specialization must precede the instantiations at the end.
template <>
void World<double, 2>::init() {
  scale_ = 1;
  diagonal_ = universe_->diagonal();
  limits_ = universe_->limits();
}

// Returns the members to their values before init(); maxSupported and the registration with the
// universe stay.
template <class T>
void World<T, 2>::destroy() {
  diagonal_ = 0;
  limits_ = std::array<spatial::TGeoLimit<T>, 2>{};
  scale_ = 0;
}

template <class T>
void World<T, 2>::persist(std::ostream& os) const {
  tavro_persist::TokenT<bool>::insert(os, typeid(World));
  tavro_persist::binaryWrite(os, WorldTypeBase<T>::maxSupported);
  tavro_persist::binaryWrite(os, diagonal_);
  for (const spatial::TGeoLimit<T>& limit : limits_) {
    tavro_persist::binaryWrite(os, limit.low());
    tavro_persist::binaryWrite(os, limit.high());
  }
  tavro_persist::binaryWrite(os, scale_);
}

template <class T>
void World<T, 2>::restore(std::istream& is) {
  tavro_persist::TokenT<bool>::check(is, typeid(World));
  T stored = 0;
  tavro_persist::binaryRead(is, stored);
  tavro_persist::binaryRead(is, diagonal_);
  for (spatial::TGeoLimit<T>& limit : limits_) {
    T low = 0, high = 0;
    tavro_persist::binaryRead(is, low);
    tavro_persist::binaryRead(is, high);
    limit = spatial::TGeoLimit<T>(low, high);
  }
  tavro_persist::binaryRead(is, scale_);
  // Coordinates depend on the limit the scale came from, so a record made under another one is
  // refused. By then the whole record has been read into the members.
  const T current = WorldTypeBase<T>::maxSupported;
  if (!(stored == current))
    THROW_WITH_POSITION(std::out_of_range, tavro_persist::getTypeToken(typeid(World))
                                               << " max supported readback " << +stored
                                               << " differs from existing " << +current);
}

// The instantiations share one name, so the value type and the dimension tell them apart.
template <class T>
void World<T, 2>::registerType() {
  tavro_persist::Registrar::registerTypeToken("World", typeid(World), typeid(T), 2);
}

// The member definitions live in this source file, so other value types would not link; a new
// integer type also needs its own IntegerWorldTraits.
template class World<short, 2>;
template class World<int, 2>;
template class World<long long, 2>;
template class World<double, 2>;

}  // namespace moving_boundary
