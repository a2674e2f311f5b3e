#ifndef TAVRO_INDEXINFO_H
#define TAVRO_INDEXINFO_H
#include <algorithm>
#include <array>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>

#include "infix_ostream_iterator.h"

namespace spatial {

/// Formats an index tuple as "[i,j]" for messages and keeps the text once built.
///
/// Refers to the caller's array, which must outlive the formatter.
template <int N>
class IndexInfo {
 public:
  /// Binds `indices`; the cached text starts empty.
  explicit IndexInfo(const std::array<size_t, N>& indices) : indices_(indices) {}

  /// Writes "[", the current indices separated by ",", and "]"; leaves the cache alone.
  std::ostream& write(std::ostream& os) const {
    os << '[';
    std::copy(indices_.begin(), indices_.end(), infix_ostream_iterator<size_t>(os, ","));
    return os << ']';
  }
  /// The text of the first call (the bracketed tuple followed by one NUL character), built once.
  const std::string& str() const {
    if (text_.empty()) {
      std::ostringstream os;
      write(os) << std::ends;
      text_ = os.str();
    }
    return text_;
  }

 private:
  const std::array<size_t, N>& indices_;  ///< borrowed tuple
  mutable std::string text_;              ///< cached text
};

}  // namespace spatial

#endif
