/*
 * Pins down which messages pass a level or a key, how level and key names are read and written,
 * and what the macro and the debug reports print. The filtering cases use fresh Logger objects,
 * while those that capture output go through the shared Logger::instance under a fixture that puts
 * its level back. A static object also uses that instance before main, and the first test checks
 * what it recorded then.
 */
#include "Logger.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

using tavro_util::Logger;

namespace {

constexpr Logger::Level allLevels[] = {Logger::verbose, Logger::trace, Logger::debug,
                                       Logger::info,    Logger::warn,  Logger::fatal};

// Logs from a static initialiser: the process-wide logger must already be usable, whatever the order
// in which translation units are initialised.
struct StaticUser {
  Logger::Level levelSeen;
  StaticUser() : levelSeen(Logger::instance.currentLevel()) {
    // The level is still fatal here, so nothing is printed; what matters is that the call works
    // this early.
    LOGGER_MESSAGE(Logger::verbose, "not shown before main");
  }
};
const StaticUser staticUser;

// Runs a test against Logger::instance and puts its level back afterwards. Tests never set keys of the
// instance individually, so the level alone restores it.
class InstanceLogger : public ::testing::Test {
 protected:
  void TearDown() override { Logger::instance.set(saved_); }
  Logger& logger = Logger::instance;

 private:
  // Initialised with the fixture, which GoogleTest builds anew for each test before its body can
  // change the level.
  const Logger::Level saved_ = Logger::instance.currentLevel();
};

}  // namespace

TEST(Logger, IsReadyBeforeMain) {
  EXPECT_EQ(staticUser.levelSeen, Logger::fatal);
}

TEST(Logger, FreshLoggerPassesOnlyFatalPlainOrKeyed) {
  const Logger logger;
  EXPECT_EQ(logger.currentLevel(), Logger::fatal);
  for (const Logger::Level level : allLevels) {
    EXPECT_EQ(logger.enabled(level), level == Logger::fatal) << level;
    // Runs through the numbers, so key 6, which has no readable name, is covered too.
    for (int key = 0; key < Logger::numberKeys; ++key) {
      EXPECT_EQ(logger.enabled(level, static_cast<Logger::Key>(key)), level == Logger::fatal) << level << key;
    }
  }
}

TEST(Logger, LevelMovesThresholdAndKeysNotSetIndividually) {
  Logger logger;
  logger.set(Logger::debug);
  EXPECT_TRUE(logger.enabled(Logger::debug));
  EXPECT_FALSE(logger.enabled(Logger::trace));
  EXPECT_TRUE(logger.enabled(Logger::debug, Logger::extra2));
  EXPECT_FALSE(logger.enabled(Logger::verbose, Logger::extra2));
  logger.set(Logger::warn);
  EXPECT_TRUE(logger.enabled(Logger::warn, Logger::Key::extra2));
  EXPECT_FALSE(logger.enabled(Logger::debug, Logger::Key::extra2));
}

TEST(Logger, KeySetIndividuallyIgnoresLaterLevels) {
  Logger logger;
  logger.set(Logger::debug);
  // From here on extra1 has an answer of its own: on passes even verbose while the level is fatal,
  // off holds back even fatal. Keys without a setting, such as extra2, go on following the level.
  logger.set(Logger::Key::extra1, true);
  EXPECT_TRUE(logger.enabled(Logger::verbose, Logger::Key::extra1));
  logger.set(Logger::fatal);
  EXPECT_TRUE(logger.enabled(Logger::verbose, Logger::Key::extra1));
  logger.set(Logger::Key::extra1, false);
  EXPECT_FALSE(logger.enabled(Logger::verbose, Logger::Key::extra1));
  EXPECT_FALSE(logger.enabled(Logger::fatal, Logger::Key::extra1));
  logger.set(Logger::verbose);
  EXPECT_FALSE(logger.enabled(Logger::fatal, Logger::Key::extra1));
  EXPECT_TRUE(logger.enabled(Logger::verbose, Logger::Key::extra2));
}

TEST(Logger, ReadsEveryLevelName) {
  for (const Logger::Level level : allLevels) {
    std::ostringstream name;
    // The name comes from operator<<, so writing and reading are checked against each other.
    name << level;
    EXPECT_EQ(Logger::readLevel(name.str().c_str()), level);
  }
}

TEST(Logger, UnknownLevelNameThrowsOwnedPointer) {
  try {
    // Names are case-sensitive: "debug" would match. The exception is thrown as a pointer, so it
    // must be caught as one, and owned deletes it.
    Logger::readLevel("Debug");
    FAIL() << "no exception";
  } catch (std::domain_error* thrown) {
    const std::unique_ptr<std::domain_error> owned(thrown);
    EXPECT_STREQ(owned->what(), "No match for logging level Debug");
  }
}

TEST(Logger, ReadsKeyNamesButNoneForKeySix) {
  const struct {
    const char* name;
    int key;
  } cases[] = {{"formBoundaryPolygon", 0},
               {"setPos", 1},
               {"notCollecting", 2},
               {"concentrationExpression", 3},
               {"generationTime", 4},
               {"progressEstimate", 5},
               {"reactionTerm", 7},
               {"extra1", 8},
               {"extra2", 9}};
  for (const auto& c : cases) EXPECT_EQ(Logger::readKey(c.name), c.key) << c.name;
  // Unlike readLevel, this throws by value; only the start of the message is compared.
  try {
    Logger::readKey("worldScale");
    FAIL() << "no exception";
  } catch (const std::domain_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind(
                  "no match for logging level 'worldScale' at ZERororu/Solver/src/Logger:", 0),
              0u)
        << e.what();
  }
}

TEST(Logger, WritesLevelNamesAndNothingForOtherValues) {
  std::ostringstream os;
  os << Logger::debug << ' ' << Logger::warn << ' ' << Logger::fatal << ' ' << Logger::info << ' '
     << Logger::verbose << ' ' << Logger::trace << '|' << static_cast<Logger::Level>(7)
     << static_cast<Logger::Level>(0);
  EXPECT_EQ(os.str(), "debug warn fatal info verbose trace|");
}

TEST(Logger, OwnsStreamThatKnowsIt) {
  Logger logger;
  EXPECT_EQ(&logger.stream().owner(), &logger);
  EXPECT_EQ(&logger.stream(), &logger.stream());
}

TEST_F(InstanceLogger, MessageBelowLevelIsNotEvaluated) {
  logger.set(Logger::debug);
  // If the macro evaluated its argument at a disabled level, this exception would fail the test;
  // the level check has to come before the message is built.
  const auto mustNotRun = []() -> int { throw std::logic_error("don't call me"); };
  ::testing::internal::CaptureStdout();
  LOGGER_MESSAGE(Logger::debug, "howdy");
  LOGGER_MESSAGE(Logger::verbose, "don't do this");
  LOGGER_MESSAGE(Logger::trace, mustNotRun());
  LOGGER_MESSAGE(Logger::info, "x is " << 5);
  LOGGER_MESSAGE(Logger::fatal, "math works");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "howdy\nx is 5\nmath works\n");
}

TEST_F(InstanceLogger, DebugReportsEndWithEmptyLineOnlyAtDebugOrLower) {
  logger.set(Logger::debug);
  ::testing::internal::CaptureStdout();
  // Each report's own line is followed by an empty one, so the output shows two newlines after
  // each of the three. At info the same calls print nothing.
  Logger::Debug("first", "second");
  Logger::debugEntry("f");
  Logger::debugExit("f");
  logger.set(Logger::info);
  Logger::Debug("hidden", "");
  Logger::debugEntry("hidden");
  Logger::debugExit("hidden");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "(first)second\n\nEntry (f)\n\nExit (f)\n\n");
}
