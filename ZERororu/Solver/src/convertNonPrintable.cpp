// Conversion of non-printable bytes for messages.
#include "convertNonPrintable.h"

namespace tavro_util {

std::string convertNonPrintable(const std::string& text) {
  static const char hexDigits[] = "0123456789abcdef";
  std::string result;
  // Four characters is the longest form of one byte: two hex digits between angle brackets.
  result.reserve(4 * text.size());
  for (const char ch : text) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    if (byte >= 32 && byte <= 126) {
      result += ch;
      continue;
    }
    result += '<';
    // Bytes below 16 get one digit, so a newline shows as a and DEL as 7f.
    if (byte >= 16) result += hexDigits[byte / 16];
    result += hexDigits[byte % 16];
    result += '>';
  }
  return result;
}

}  // namespace tavro_util
