// Group chrono: durations written as hours, minutes and seconds under every format the program uses.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iostream>

#include "HoursMinutesSeconds.h"

namespace {

using tavro_util::HoursMinutesSeconds;

/// Writes `value` under format flags F and ends the line.
template <int F, class D>
void line(const D& value) {
  HoursMinutesSeconds<D, F>(value).writeValue(std::cout);
  std::cout << std::endl;
}

/// The full form h:m:s, zero fields included, without fill.
void full(const std::chrono::seconds& duration) {
  const std::int64_t s = duration.count();
  std::cout << static_cast<int>(s / 3600) << ':' << static_cast<int>(s % 3600 / 60) << ':' << s % 60
            << std::endl;
}

/// Prints `duration` in eight forms, one to a line.
void demo(const std::chrono::seconds& duration) {
  const std::int64_t s = duration.count();
  const int hours = static_cast<int>(s / 3600);
  const int minutes = static_cast<int>(s % 3600 / 60);
  if (hours > 0) std::cout << hours << ':';
  if (minutes > 0) std::cout << minutes << ':';
  std::cout << s % 60 << std::endl;
  line<2>(duration);
  full(duration);
  line<3>(duration);
  line<6>(duration);
  line<10>(duration);
  line<5>(duration);
  line<9>(duration);
}

}  // namespace

TEST(chrono, hms) {
  demo(std::chrono::seconds(3661));
  demo(std::chrono::seconds(125));
  demo(std::chrono::seconds(37));
  full(std::chrono::seconds(4));
  line<2>(std::chrono::nanoseconds(1));
}
