// The process-wide logger and its default destination. Both are constant-initialised (no code runs to
// build them), so logging from static initialisers of other translation units is safe.
#include "Logger.h"

#include <cstring>
#include <iostream>
#include <stdexcept>

#include "sourceposition.h"

#if defined(__clang__)
// Makes the compiler reject the definition if its initialiser would need code at run time.
#define TAVRO_CONSTINIT [[clang::require_constant_initialization]]
#elif defined(__GNUC__)
#define TAVRO_CONSTINIT __constinit
#else
#define TAVRO_CONSTINIT
#endif

namespace tavro_util {

namespace logger_detail {
TAVRO_CONSTINIT DefaultDest defDest;

void DefaultDest::report(const char* text, bool newline) {
  // Standard output may be used before this file's own stream initialiser has run.
  static const std::ios_base::Init streamsReady;
  std::cout << text;
  // Flushing at each line end gets finished lines out even if the program stops soon after; text
  // without a newline stays in the buffer.
  if (newline) std::cout << '\n' << std::flush;
}
}  // namespace logger_detail

TAVRO_CONSTINIT Logger Logger::instance;

namespace {
const char* const levelNames[] = {"verbose", "trace", "debug", "info", "warn", "fatal"};

/// Key names by key number; key 6 has none.
const char* const keyNames[Logger::numberKeys] = {"formBoundaryPolygon",
                                                  "setPos",
                                                  "notCollecting",
                                                  "concentrationExpression",
                                                  "generationTime",
                                                  "progressEstimate",
                                                  nullptr,
                                                  "reactionTerm",
                                                  "extra1",
                                                  "extra2"};
}  // namespace

// Keys switched by set(Key, bool) keep their own threshold; the others follow the general level.
void Logger::set(Level level) {
  level_ = level;
  for (KeyThreshold& key : keys_) {
    if (!key.individual) key.threshold = level;
  }
}

// Marks the key as individual, so a later set(Level) no longer touches it. Off is stored as one
// above fatal, a threshold higher than the highest level.
void Logger::set(Key key, bool on) {
  keys_[key].individual = true;
  keys_[key].threshold = on ? 0 : fatal + 1;
}

// The stream is built on first use, since the logger itself is constant-initialised and cannot
// allocate there. Later calls return the same object.
Logger::LogStream& Logger::stream() {
  if (!stream_) stream_ = std::make_unique<LogStream>(*this);
  return *stream_;
}

Logger::Level Logger::readLevel(const char* text) {
  // The name table starts at 0 whatever number verbose has, hence the subtraction. The match is
  // exact and case-sensitive.
  for (int i = verbose; i <= fatal; ++i) {
    if (std::strcmp(text, levelNames[i - verbose]) == 0) return static_cast<Level>(i);
  }
  throw new std::domain_error(std::string("No match for logging level ") + text);
}

Logger::Key Logger::readKey(const char* text) {
  for (int i = 0; i < numberKeys; ++i) {
    // The null test has to come before strcmp, which must not be given a null pointer; key 6
    // therefore cannot be selected by name.
    if (keyNames[i] != nullptr && std::strcmp(text, keyNames[i]) == 0) return static_cast<Key>(i);
  }
  THROW_WITH_POSITION(std::domain_error, "no match for logging level '" << text << "'");
}

// Debug, debugEntry and debugExit all end here, so the level is tested in one place. The text goes
// straight to the destination and bypasses stream().
void Logger::debugReport(const std::string& text) {
  if (!instance.enabled(debug)) return;
  std::ostringstream message;
  message << text << std::endl;
  instance.destination().report(message.str().c_str(), true);
}

void Logger::Debug(std::string first, std::string second) {
  debugReport("(" + first + ")" + second);
}

void Logger::debugEntry(std::string name) {
  debugReport("Entry (" + name + ")");
}

void Logger::debugExit(std::string name) {
  debugReport("Exit (" + name + ")");
}

// A value outside the named range prints nothing instead of reading past the table.
std::ostream& operator<<(std::ostream& os, const Logger::Level& level) {
  if (level >= Logger::verbose && level <= Logger::fatal) os << levelNames[level - Logger::verbose];
  return os;
}

}  // namespace tavro_util
