#ifndef TAVRO_MATLABSTATEMENTS_H
#define TAVRO_MATLABSTATEMENTS_H
#include <ostream>
#include <string>
#include <utility>

#include "MatlabGenerator.h"

namespace matlabBridge {

/// A figure statement carrying a title.
class FigureName {
 public:
  explicit FigureName(std::string name) : name_(std::move(name)) {}
  /// figure('Name','name');
  void write(std::ostream& os) const { os << "figure('Name','" << quoted(name_) << "');" << std::endl; }

 private:
  std::string name_;  ///< figure title
};

/// A text label at a position.
class Text {
 public:
  /// The label `text` (borrowed; must outlive the writer) at (x, y).
  Text(double x, double y, const char* text) : x_(x), y_(y), text_(text ? text : "") {}
  /// text(x,y,'text');
  void write(std::ostream& os) const {
    os << "text(" << x_ << ',' << y_ << ",'" << quoted(text_) << "');" << std::endl;
  }

 private:
  double x_;          ///< label position x
  double y_;          ///< label position y
  const char* text_;  ///< label (borrowed)
};

/// A message MATLAB prints when the script runs.
class ConsoleMessage {
 public:
  explicit ConsoleMessage(std::string message) : message_(std::move(message)) {}
  /// fprintf(1,'message\n'); the message is printed verbatim (quotes, % and \ escaped).
  void write(std::ostream& os) const;

 private:
  std::string message_;  ///< text to print
};

/// A pause; 0 seconds waits for a key press.
class PauseSeconds {
 public:
  explicit PauseSeconds(double seconds) : seconds_(seconds) {}
  /// pause(seconds); or the bare word pause for 0.
  void write(std::ostream& os) const {
    if (seconds_ != 0) {
      os << "pause(" << seconds_ << ");" << std::endl;
    } else {
      os << "pause" << std::endl;
    }
  }

 private:
  double seconds_;  ///< seconds; 0 waits for a key
};

/// Axis limits of a figure; callers widen them to what they plot.
template <class T>
struct FigureLimits {
  FigureLimits(T xLo, T yLo, T xHi, T yHi) : xLow(xLo), yLow(yLo), xHigh(xHi), yHigh(yHi) {}
  T xLow;   ///< lower x
  T yLow;   ///< lower y
  T xHigh;  ///< upper x
  T yHigh;  ///< upper y
};

/// axis([xLow,xHigh,yLow,yHigh]);
template <class T>
std::ostream& operator<<(std::ostream& os, const FigureLimits<T>& f) {
  return os << "axis([" << f.xLow << ',' << f.xHigh << ',' << f.yLow << ',' << f.yHigh << "]);" << std::endl;
}

/// Records figure frames into a MATLAB movie and plays it.
class Movie {
 public:
  /// A movie named `name` written to `out`, which must outlive it.
  Movie(std::ostream& out, std::string name) : out_(out), name_(std::move(name)), frame_(1) {}
  /// name(frame) = getframe; then the next frame.
  void recordFrame() { out_ << name_ << '(' << frame_++ << ") = getframe;" << std::endl; }
  /// movie(name,repetitions,framesPerSecond);
  void play(int repetitions, int framesPerSecond) {
    out_ << "movie(" << name_ << ',' << repetitions << ',' << framesPerSecond << ");" << std::endl;
  }
  /// The number the next frame gets.
  int frame() const { return frame_; }

 private:
  std::ostream& out_;  ///< borrowed script stream
  std::string name_;   ///< MATLAB variable of the movie
  int frame_;          ///< next frame, from 1
};

}  // namespace matlabBridge

#endif
