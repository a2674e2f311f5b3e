/*
 * Componentwise arithmetic on a pair of ints, built from two size_t values cut to 32 bits; both
 * division operators share one zero check.
 */
#include "IndexVect.h"

#include <cstdint>
#include <stdexcept>

#include "sourceposition.h"

namespace {

/// The low 32 bits of an index, as a signed int.
int low32(size_t v) {
  // Wraps rather than fails: the largest size_t becomes -1.
  return static_cast<int>(static_cast<std::uint32_t>(v));
}

/// Refuses an integer division by zero.
void checkDivisor(int s) {
  if (s == 0) THROW_WITH_POSITION(std::domain_error, "IndexVect division by zero");
}

}  // namespace

IndexVect::IndexVect(std::array<size_t, 2> a) : i(low32(a[0])), j(low32(a[1])) {}

IndexVect& IndexVect::operator+=(const IndexVect& o) {
  i += o.i;
  j += o.j;
  return *this;
}

IndexVect& IndexVect::operator*=(int s) {
  i *= s;
  j *= s;
  return *this;
}

IndexVect IndexVect::operator/(int s) const {
  IndexVect r(*this);
  return r /= s;
}

IndexVect& IndexVect::operator/=(int s) {
  checkDivisor(s);
  // Integer division truncates toward zero, so -7 / 2 gives -3.
  i /= s;
  j /= s;
  return *this;
}

std::ostream& operator<<(std::ostream& os, const IndexVect& v) {
  return os << '[' << v.i << ' ' << v.j << ']';
}
