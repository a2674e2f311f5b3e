// Message-safe form of arbitrary bytes.
#ifndef TAVRO_CONVERTNONPRINTABLE_H
#define TAVRO_CONVERTNONPRINTABLE_H

#include <string>

namespace tavro_util {

/// `text` with every byte outside 32..126 replaced by "<", its value in lower-case hexadecimal without
/// leading zeros, and ">" (a newline gives <a>, a zero byte <0>).
std::string convertNonPrintable(const std::string& text);

}  // namespace tavro_util

#endif
