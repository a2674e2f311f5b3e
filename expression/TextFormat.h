#ifndef TAVRO_EXPRESSION_TEXTFORMAT_H
#define TAVRO_EXPRESSION_TEXTFORMAT_H

#include <string>

/// printf-style formatting into a std::string of whatever length the text needs.
class TextFormat {
 public:
  /// The text `format` gives with the following arguments (C printf conventions).
  static std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

#endif
