/*
 * Measures the formatted text first, then writes it into a string of that size.
 */
#include "TextFormat.h"

#include <cstdarg>
#include <cstdio>

std::string TextFormat::format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list measuring;
  // The measuring pass uses up its list, so writing needs another.
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length));
    std::vsnprintf(&text[0], text.size() + 1, format, arguments);
  }
  va_end(arguments);
  return text;
}
