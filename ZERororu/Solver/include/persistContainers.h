// Persistence of sequences: std::vector as an 8-byte element count and its elements, std::array as its
// N elements without a count. The element kind is chosen by the writer or reader passed in: plain
// values as raw bytes, persistable objects through persist and their restoring constructor, strings
// through StdString.
#ifndef TAVRO_PERSISTCONTAINERS_H
#define TAVRO_PERSISTCONTAINERS_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "persist.h"

namespace tavro_persist {

/// Element writer: a persistable object through its persist.
struct persistWrite {
  template <class T>
  void operator()(std::ostream& os, const T& element) const {
    element.persist(os);
  }
};

/// Element writer: a plain value as its raw bytes.
struct persistWriteBinaryType {
  template <class T>
  void operator()(std::ostream& os, const T& element) const {
    binaryWrite(os, element);
  }
};

/// Element writer: a string through StdString<L>.
template <class L>
struct persistWriteString {
  void operator()(std::ostream& os, const std::string& element) const { StdString<L>::save(os, element); }
};

/// An element writer W bound to a stream (which must outlive it).
template <class W>
class writeFunctor {
 public:
  explicit writeFunctor(std::ostream& os) : os_(os) {}
  template <class T>
  void operator()(const T& element) const {
    W()(os_, element);
  }

 private:
  std::ostream& os_;
};

/// Element reader: a plain value from its raw bytes.
template <class T>
struct persistReadBinaryType {
  T operator()(std::istream& is) const {
    T value{};
    binaryRead(is, value);
    return value;
  }
};

/// Element reader: a persistable object through its restoring constructor.
template <class T>
struct persistReadPersistentType {
  T operator()(std::istream& is) const { return T(is); }
};

/// Element reader: a string through StdString<L>.
template <class L>
struct persistReadString {
  std::string operator()(std::istream& is) const { return StdString<L>::restore(is); }
};

/// An element reader R bound to a stream (which must outlive it).
template <class R>
class readFunctor {
 public:
  explicit readFunctor(std::istream& is) : is_(is) {}
  auto operator()() const { return R()(is_); }

 private:
  std::istream& is_;
};

/// Appends one element read with R to a vector.
template <class R>
struct InsertFrom {
  template <class T>
  void operator()(std::istream& is, std::vector<T>& v) const {
    v.push_back(R()(is));
  }
};

namespace persist_detail {

/// Writes the elements one by one.
template <class T, class W>
void saveElements(std::ostream& os, const std::vector<T>& v, const W& write) {
  for (const T& element : v) write(os, element);
}

/// Plain values: their bytes lie side by side in the vector, so they go out in one write.
template <class T>
void saveElements(std::ostream& os, const std::vector<T>& v, const persistWriteBinaryType&) {
  static_assert(std::is_trivially_copyable<T>::value, "only plain values are written as raw bytes");
  os.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size() * sizeof(T)));
}

/// Appends `count` elements one by one, stopping at a failed read.
template <class T, class I>
void appendElements(std::istream& is, std::vector<T>& v, std::uint64_t count, const I& inserter) {
  for (std::uint64_t i = 0; i < count && is; ++i) inserter(is, v);
}

/// Plain values: read in blocks straight into the vector, which grows block by block when the stream
/// could not tell what is left.
template <class T>
void appendElements(std::istream& is, std::vector<T>& v, std::uint64_t count,
                    const InsertFrom<persistReadBinaryType<T>>&) {
  constexpr std::uint64_t blockElements = std::uint64_t(1) << 16;
  while (v.size() < count && is) {
    const std::size_t before = v.size();
    const std::size_t block =
        static_cast<std::size_t>(std::min<std::uint64_t>(count - before, blockElements));
    v.resize(before + block);
    is.read(reinterpret_cast<char*>(v.data() + before), static_cast<std::streamsize>(block * sizeof(T)));
  }
}

}  // namespace persist_detail

/// Writes v's size (8 bytes), then each element with `write(os, element)`.
template <class T, class W>
std::ostream& save(std::ostream& os, const std::vector<T>& v, const W& write) {
  binaryWrite(os, static_cast<std::uint64_t>(v.size()));
  persist_detail::saveElements(os, v, write);
  return os;
}

/// Replaces v's content with a count and that many elements read by `inserter`. Keeps v's storage when
/// it is large enough, else reserves exactly the count; on a stream that cannot tell what is left, v
/// grows as elements arrive. A count that cannot fit throws std::length_error; any failure (also a
/// failed read on a stream without exception mask) leaves v empty.
template <class T, class I>
void restore(std::istream& is, std::vector<T>& v, const I& inserter) {
  v.clear();
  std::uint64_t count = 0;
  binaryRead(is, count);
  if (!is) return;
  try {
    if (restoreCountFits(is, count, v.max_size())) v.reserve(static_cast<std::size_t>(count));
    persist_detail::appendElements(is, v, count, inserter);
  } catch (...) {
    v.clear();
    throw;
  }
  if (!is) v.clear();
}

/// Writes the N elements through `write`, a writeFunctor (they go to the stream it holds); no count.
template <class T, std::size_t N, class F>
void save(std::ostream&, const std::array<T, N>& a, const F& write) {
  for (const T& element : a) write(element);
}

/// Reads N elements through `read`, a readFunctor (from the stream it holds), and assigns them in order.
template <class T, std::size_t N, class F>
void restore(std::istream&, std::array<T, N>& a, const F& read) {
  for (T& element : a) element = read();
}

}  // namespace tavro_persist

#endif
