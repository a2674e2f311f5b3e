// Cyclic iteration over the front part of a vector.
#ifndef TAVRO_LOOPITERATOR_H
#define TAVRO_LOOPITERATOR_H

#include <stdexcept>
#include <vector>

#include "sourceposition.h"

/// Walks the elements of a vector from its first element up to, but not including, a loop end, and
/// then starts again at the first element; stepping back from the first element continues at the
/// element before the loop end. Refers to the vector, which must outlive the iterator and keep its
/// storage (no growth) while the iterator is used.
template <class T>
class LoopIterator {
 public:
  using Iterator = typename std::vector<T>::iterator;

  /// On the first element of `elements`, looping over all of them.
  explicit LoopIterator(std::vector<T>& elements) : LoopIterator(elements, elements.end()) {}

  /// On the first element of `elements`, looping over those before `loopEnd` (an element position of
  /// `elements` after the first, or its end); std::invalid_argument for an empty loop or a position
  /// outside the vector.
  LoopIterator(std::vector<T>& elements, Iterator loopEnd)
      : first(elements.begin()), loopEnd(loopEnd), last(elements.end()), current(elements.begin()) {
    if (loopEnd <= first || loopEnd > last) {
      THROW_WITH_POSITION(std::invalid_argument, "LoopIterator needs a loop end after the first of "
                                                     << elements.size() << " elements");
    }
  }

  /// The element under the iterator (writable).
  T& operator*() const { return *current; }

  /// One element on, back to the first element at the loop end.
  LoopIterator& operator++() {
    if (++current == loopEnd || current == last) current = first;
    return *this;
  }

  /// One element on; returns the iterator as it was before the step.
  LoopIterator operator++(int) {
    LoopIterator before(*this);
    ++*this;
    return before;
  }

  /// One element back; from the first element to the one before the loop end.
  LoopIterator& operator--() {
    if (current == first) current = loopEnd;
    --current;
    return *this;
  }

 private:
  Iterator first;    ///< the vector's first element
  Iterator loopEnd;  ///< where the loop turns back to the first element
  Iterator last;     ///< the vector's end
  Iterator current;  ///< the element under the iterator
};

#endif
