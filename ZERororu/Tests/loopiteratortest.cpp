// Group loopiter: the cyclic iterator over a loop that leaves out the vector's last element, and over
// the whole vector.
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "LoopIterator.h"

namespace {

/// Prints "break" on a line of its own.
void printBreak() {
  std::cout << "break" << std::endl;
}

}  // namespace

TEST(loopiter, basic) {
  std::vector<int> values;
  values.push_back(1);
  values.push_back(2);
  values.push_back(3);
  values.push_back(4);
  std::vector<int> copy(values);

  LoopIterator<int> loop(copy, copy.end() - 1);
  for (int i = 0; i < 10; ++i) std::cout << *loop++ << std::endl;
  printBreak();
  for (int i = 0; i < 12; ++i) std::cout << *++loop << std::endl;
  printBreak();
  for (int i = 0; i < 12; ++i) std::cout << *--loop << std::endl;
  printBreak();
  for (int i = 0; i < 12; ++i) std::cout << *loop++ << std::endl;
  printBreak();

  LoopIterator<int> whole(values, values.end());
  std::cout << *whole << std::endl;
  for (int i = 0; i < 4; ++i) std::cout << *++whole << std::endl;
}
