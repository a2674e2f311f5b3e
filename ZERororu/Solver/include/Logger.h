// The solver side's single leveled and keyed logger. A message of level L is emitted when the threshold
// that applies to it (the overall one, or its key's) is at most L; call sites test the threshold before
// they build a message (LOGGER_MESSAGE does both), so a suppressed message costs one comparison.
#ifndef TAVRO_LOGGER_H
#define TAVRO_LOGGER_H

#include <array>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace tavro_util {

/// Process-wide logger: an overall threshold and one threshold per topic key. The one instance,
/// Logger::instance, is constant-initialised, so static initialisers of any translation unit may use it.
class Logger {
 public:
  /// Message levels; a threshold of 0 lets every message pass, 7 none.
  enum Level { verbose = 1, trace = 2, debug = 3, info = 4, warn = 5, fatal = 6 };
  /// Topics with thresholds of their own.
  enum Key {
    formBoundaryPolygon = 0,
    setPos = 1,
    notCollecting = 2,
    concentrationExpression = 3,
    generationTime = 4,
    progressEstimate = 5,
    worldScale = 6,
    reactionTerm = 7,
    extra1 = 8,
    extra2 = 9
  };
  /// Number of keys.
  static constexpr int numberKeys = 10;

  /// Receiver of emitted messages.
  class Destination {
   public:
    /// Takes one message; `newline` asks for a line end after it.
    virtual void report(const char* text, bool newline) = 0;

   protected:
    ~Destination() = default;
  };

  /// String stream that knows its logger.
  class LogStream : public std::stringstream {
   public:
    explicit LogStream(Logger& owner) : owner_(owner) {}
    /// The logger that owns this stream.
    Logger& owner() const { return owner_; }

   private:
    Logger& owner_;  ///< outlives the stream, which it owns
  };

  /// Threshold fatal for everything, no key set individually, the default destination (standard output).
  constexpr Logger();

  /// The one process-wide logger.
  static Logger instance;

  /// Sets the overall threshold and that of every key not set individually.
  void set(Level level);
  /// Marks `key` as set individually: threshold 0 when `on`, 7 when not. Later set(Level) leaves it alone.
  void set(Key key, bool on);
  /// The overall threshold.
  Level currentLevel() const { return level_; }
  /// Whether a plain message of level `l` passes.
  bool enabled(Level l) const { return level_ <= l; }
  /// Whether a message of level `l` under `k` passes.
  bool enabled(Level l, Key k) const { return keys_[k].threshold <= l; }
  /// Receiver of emitted messages (not owned).
  Destination& destination() const { return *destination_; }
  /// The logger's own string stream, made on first use.
  LogStream& stream();

  /// Level named by `text`; any other text throws a new std::domain_error by pointer (the catcher owns it).
  static Level readLevel(const char* text);
  /// Key named by `text` (key 6 has no name); any other text throws std::domain_error.
  static Key readKey(const char* text);
  /// At threshold debug or lower, reports "(first)second" and an empty line.
  static void Debug(std::string first, std::string second);
  /// At threshold debug or lower, reports "Entry (name)" and an empty line.
  static void debugEntry(std::string name);
  /// At threshold debug or lower, reports "Exit (name)" and an empty line.
  static void debugExit(std::string name);

 private:
  /// Threshold of one key.
  struct KeyThreshold {
    bool individual;  ///< set by set(Key, bool); set(Level) no longer changes it
    int threshold;    ///< 0 to 7
  };

  std::unique_ptr<LogStream> stream_;  ///< owned; made on first use
  Destination* destination_;           ///< not owned; static default
  Level level_;                        ///< overall threshold
  std::array<KeyThreshold, numberKeys> keys_;

  /// Reports `text` to the instance's destination when its threshold is debug or lower.
  static void debugReport(const std::string& text);
};

/// Writes the level's name; values outside 1 to 6 write nothing.
std::ostream& operator<<(std::ostream& os, const Logger::Level& level);

namespace logger_detail {
/// The default destination: standard output. Constant-initialised, like the logger that points to it.
class DefaultDest : public Logger::Destination {
 public:
  constexpr DefaultDest() = default;
  void report(const char* text, bool newline) override;
};
extern DefaultDest defDest;
}  // namespace logger_detail

constexpr Logger::Logger()
    : stream_(),
      destination_(&logger_detail::defDest),
      level_(fatal),
      keys_{{{false, fatal},
             {false, fatal},
             {false, fatal},
             {false, fatal},
             {false, fatal},
             {false, fatal},
             {false, fatal},
             {false, fatal},
             {false, fatal},
             {false, fatal}}} {}

}  // namespace tavro_util

/// Logs `message` (stream insertions) at `level` through Logger::instance; when the level does not
/// pass, the message is not evaluated at all.
#define LOGGER_MESSAGE(level, message)                                                             \
  do {                                                                                             \
    if (tavro_util::Logger::instance.enabled(level)) {                                             \
      std::ostringstream tavro_logger_stream_;                                                     \
      tavro_logger_stream_ << message;                                                             \
      tavro_util::Logger::instance.destination().report(tavro_logger_stream_.str().c_str(), true); \
    }                                                                                              \
  } while (false)

#endif
