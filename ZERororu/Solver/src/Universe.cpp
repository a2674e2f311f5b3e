/*
 * Keeps the limits, node counts, centre and diagonal of the problem domain in one shared instance
 * per dimension count, and tells the registered worlds when they change. Worlds link themselves
 * into an intrusive list; init stores the domain, locks it and then initialises each listed world,
 * and destroy unlocks it and takes the worlds down. While locked, a second init is refused.
 * persist and restore carry the same fields in the same order.
 */
#include "Universe.h"

#include <cmath>
#include <stdexcept>
#include <typeinfo>

#include "World.h"
#include "persist.h"
#include "sourceposition.h"

namespace moving_boundary {

template <int N>
Universe<N>& Universe<N>::get() {
  static Universe instance;
  return instance;
}

template <int N>
Universe<N>::Universe() : limits_{}, numNodes_{}, zeros_{}, diagonal_(0), locked_(false), worlds_(nullptr) {}

template <int N>
void Universe<N>::init(const LimitArray& limits, CountArray numNodes) {
  if (locked_) THROW_WITH_POSITION(std::logic_error, "Universe<REAL, " << N << "> already initialized");
  numNodes_ = numNodes;
  double sum = 0.0;
  for (int i = 0; i < N; i++) {
    // The centre of the axis: limits 2 and 10 give 6.
    zeros_[i] = (limits[i].low() + limits[i].high()) * 0.5;
    const double span = limits[i].high() - limits[i].low();
    sum += span * span;
  }
  // Spans of 3 and 4 in two dimensions give a diagonal of 5.
  diagonal_ = std::sqrt(sum);
  limits_ = limits;
  locked_ = true;
  // Runs after the fields are stored and the lock is set, so a world's init can read a complete
  // universe.
  for (WorldBase<N>* w = worlds_; w != nullptr; w = w->next_) w->init();
}

template <int N>
spatial::TGeoLimit<double> Universe<N>::limitFor(unsigned int axis) const {
  // The index is unsigned, so a negative argument wraps to a large value and is refused as well.
  if (axis > N - 1)
    THROW_WITH_POSITION(std::domain_error, "Invalid index " << axis << " for " << N << " dimensional world");
  return limits_[axis];
}

template <int N>
void Universe<N>::destroy() {
  limits_ = LimitArray{};
  locked_ = false;
  for (WorldBase<N>* w = worlds_; w != nullptr; w = w->next_) w->destroy();
}

template <int N>
void Universe<N>::registerWorld(WorldBase<N>& world) {
  // The universe links the world without owning it, so a registered world must stay alive while
  // the list is walked.
  world.next_ = worlds_;
  worlds_ = &world;
}

template <int N>
void Universe<N>::persist(std::ostream& os) const {
  tavro_persist::TokenT<bool>::insert(os, typeid(Universe));
  for (const spatial::TGeoLimit<double>& limit : limits_) {
    tavro_persist::binaryWrite(os, limit.low());
    tavro_persist::binaryWrite(os, limit.high());
  }
  for (unsigned short n : numNodes_) tavro_persist::binaryWrite(os, n);
  for (double z : zeros_) tavro_persist::binaryWrite(os, z);
  tavro_persist::binaryWrite(os, diagonal_);
  tavro_persist::binaryWrite(os, locked_);
}

template <int N>
void Universe<N>::restore(std::istream& is) {
  tavro_persist::TokenT<bool>::check(is, typeid(Universe));
  for (spatial::TGeoLimit<double>& limit : limits_) {
    double low, high;
    tavro_persist::binaryRead(is, low);
    tavro_persist::binaryRead(is, high);
    limit = spatial::TGeoLimit<double>(low, high);
  }
  for (unsigned short& n : numNodes_) tavro_persist::binaryRead(is, n);
  for (double& z : zeros_) tavro_persist::binaryRead(is, z);
  tavro_persist::binaryRead(is, diagonal_);
  // Read as a byte and compared with zero, so that the bool receives a valid value whatever the
  // stream holds.
  unsigned char flag = 0;
  tavro_persist::binaryRead(is, flag);
  locked_ = flag != 0;
}

template <int N>
void Universe<N>::registerType() {
  tavro_persist::Registrar::registerTypeToken("Universe", typeid(Universe), N);
}

template class Universe<2>;
template class Universe<3>;

}  // namespace moving_boundary
