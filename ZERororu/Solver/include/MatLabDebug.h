#ifndef TAVRO_MATLABDEBUG_H
#define TAVRO_MATLABDEBUG_H
#include <ostream>
#include <set>
#include <string>

namespace matlabBridge {

/// The switchboard of named debug plots: a plot is written only when its channel is on.
///
/// Nothing in the solver switches a channel on, so every channel reads as off unless the embedding
/// program sets one.
class MatLabDebug {
 public:
  /// Whether channel `name` is on (exact, case-sensitive).
  bool on(const char* name) const { return channels_.count(name) != 0; }
  /// Switches channel `name` on or off (for a program that embeds the solver; nothing in the solver
  /// calls it).
  void set(const char* name, bool on) {
    if (on) {
      channels_.insert(name);
    } else {
      channels_.erase(name);
    }
  }

  /// The stream channel plots go to, or null (not owned).
  std::ostream* stream() const { return out_; }
  /// Sends channel plots to `out` (borrowed: it must outlive its use; null: no stream, the default).
  /// Like set, for a program that embeds the solver or a test; nothing in the solver calls it.
  void setStream(std::ostream* out) { out_ = out; }

  /// The process-wide switchboard.
  static MatLabDebug instance;

 private:
  std::ostream* out_ = nullptr;     ///< stream the plots go to (not owned)
  std::set<std::string> channels_;  ///< channels switched on
};

}  // namespace matlabBridge

#endif
