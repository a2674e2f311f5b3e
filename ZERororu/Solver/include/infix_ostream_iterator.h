// Output iterator that writes a delimiter between values, never before the first or after the last.
#ifndef TAVRO_INFIX_OSTREAM_ITERATOR_H
#define TAVRO_INFIX_OSTREAM_ITERATOR_H

#include <cstddef>
#include <iterator>
#include <ostream>
#include <string>

/// Writes each assigned value to its stream, preceded by the delimiter from the second value on.
template <class T, class C = char, class Tr = std::char_traits<C>>
class infix_ostream_iterator {
 public:
  using iterator_category = std::output_iterator_tag;
  using value_type = void;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = void;
  using ostream_type = std::basic_ostream<C, Tr>;

  /// `os` must outlive the iterator and its copies.
  infix_ostream_iterator(ostream_type& os, const C* delimiter) : os_(&os), delimiter_(delimiter) {}

  infix_ostream_iterator& operator=(const T& value) {
    *os_ << pending_ << value;
    pending_ = delimiter_;
    return *this;
  }
  infix_ostream_iterator& operator*() { return *this; }
  infix_ostream_iterator& operator++() { return *this; }
  infix_ostream_iterator& operator++(int) { return *this; }

 private:
  ostream_type* os_;                  ///< not owned
  std::basic_string<C, Tr> pending_;  ///< written before the next value
  std::basic_string<C, Tr> delimiter_;
};

#endif
