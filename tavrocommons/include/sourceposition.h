// Source positions for messages: the project-relative path of a source file without its extension,
// as in " at ZERororu/Solver/src/Polygon:600". The build strips the checkout's own directory from
// __FILE__ (-fmacro-prefix-map); sourcePath drops the extension. Failures whose position users know by
// a fixed file and line name that position through throwAt (THROW_AT for a streamed message), whatever
// line the statement stands on.
#ifndef TAVRO_SOURCEPOSITION_H
#define TAVRO_SOURCEPOSITION_H

#include <sstream>
#include <string>

namespace tavro_util {

/// `file` without the extension of its last path component.
inline std::string sourcePath(const char* file) {
  std::string path(file);
  const std::string::size_type slash = path.find_last_of('/');
  const std::string::size_type dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path;
}

/// Throws E built from `message`, " at ", `file`, ':', `line` and one NUL character (std::ends), which
/// what() does not show.
template <class E>
[[noreturn]] void throwAt(const std::string& message, const std::string& file, int line) {
  std::ostringstream text;
  text << message << " at " << file << ':' << line << std::ends;
  throw E(text.str());
}

}  // namespace tavro_util

/// Throws `type` built from `message` (stream insertions) followed by " at ", `file`, ':', `line` and
/// one NUL character: the form of failures whose position is fixed, whatever line the statement is on.
#define THROW_AT(type, file, line, message)                              \
  do {                                                                   \
    std::ostringstream tavro_position_stream_;                           \
    tavro_position_stream_ << message;                                   \
    tavro_util::throwAt<type>(tavro_position_stream_.str(), file, line); \
  } while (false)

/// Throws `type` built from `message` (stream insertions) followed by " at ", the source path, ':' and
/// the line, and one NUL character (std::ends), which what() does not show.
#define THROW_WITH_POSITION(type, message) THROW_AT(type, tavro_util::sourcePath(__FILE__), __LINE__, message)

#endif
