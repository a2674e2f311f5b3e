// Group logger: the process-wide logger's levels and keys, the logging statement that builds its message
// only when the level passes, and the throwing statement that stamps its source position. The cases
// change the one logger in place and leave it at level verbose with key extra1 switched off.
#include <gtest/gtest.h>

#include <iostream>
#include <stdexcept>

#include "Logger.h"
#include "sourceposition.h"

using tavro_util::Logger;

namespace {

/// A message part that must never be built.
const char* dontCallMe() {
  throw std::logic_error("don't call me");
}

}  // namespace

TEST(logger, macro) {
  Logger& logger = Logger::instance;
  logger.set(Logger::debug);
  ASSERT_TRUE(logger.enabled(Logger::debug));
  ASSERT_FALSE(logger.enabled(Logger::trace));
  LOGGER_MESSAGE(Logger::debug, "howdy");
  LOGGER_MESSAGE(Logger::verbose, "don't do this");
  LOGGER_MESSAGE(Logger::trace, dontCallMe());
  LOGGER_MESSAGE(Logger::info, "x is " << 5);
  LOGGER_MESSAGE(Logger::debug, "math works");
}

// The assertion texts are kept as written: a failure report quotes them.
// clang-format off
TEST(logger, key) {
  Logger& logger = Logger::instance;
  logger.set(Logger::debug);
  logger.set(Logger::Key::extra1, true);
  ASSERT_TRUE(logger.enabled(Logger::verbose,Logger::Key::extra1));
  logger.set(Logger::Key::extra1, false);
  ASSERT_FALSE(logger.enabled(Logger::verbose,Logger::Key::extra1));
  ASSERT_FALSE(logger.enabled(Logger::verbose,Logger::Key::extra2));
  ASSERT_TRUE(logger.enabled(Logger::debug,Logger::Key::extra2));
  logger.set(Logger::warn);
  ASSERT_FALSE(logger.enabled(Logger::verbose,Logger::Key::extra2));
  ASSERT_FALSE(logger.enabled(Logger::debug,Logger::Key::extra2));
  ASSERT_TRUE(logger.enabled(Logger::warn,Logger::Key::extra2));
  ASSERT_FALSE(logger.enabled(Logger::fatal,Logger::Key::extra1));
  logger.set(Logger::verbose);
  ASSERT_FALSE(logger.enabled(Logger::fatal,Logger::Key::extra1));
}
// clang-format on

TEST(logger, level) {
  const Logger::Level levels[] = {Logger::debug, Logger::warn,    Logger::fatal,
                                  Logger::info,  Logger::verbose, Logger::trace};
  const char* separator = "";
  for (const Logger::Level& level : levels) {
    std::cout << separator << level;
    separator = " ";
  }
  std::cout << std::endl;
  const Logger::Level lvl = Logger::readLevel("debug");
  ASSERT_TRUE(lvl == Logger::debug);
}

TEST(logger, exception) {
  ASSERT_THROW(THROW_WITH_POSITION(std::domain_error, 3 << " is bigger than " << 2), std::domain_error);
}

TEST(logger, position) {
  try {
    THROW_WITH_POSITION(std::domain_error, 3 << " is bigger than " << 2);
  } catch (std::exception& e) {
    std::cerr << e.what() << std::endl;
  }
}
