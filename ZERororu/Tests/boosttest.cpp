// Group boost: Boost facilities the solver relies on.
#include <gtest/gtest.h>

#include <boost/logic/tribool.hpp>
#include <boost/logic/tribool_io.hpp>
#include <iostream>

TEST(boost, lcm) {}

TEST(boost, tribool) {
  const boost::logic::tribool yes(true);
  const boost::logic::tribool no(false);
  const boost::logic::tribool unknown(boost::logic::indeterminate);
  std::cout << yes << ',' << no << ',' << unknown << std::endl;
}
