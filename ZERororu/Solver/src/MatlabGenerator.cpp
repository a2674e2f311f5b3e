/*
 * Doubles single quotes for use inside a MATLAB string: it's becomes it''s.
 */
#include "MatlabGenerator.h"

namespace matlabBridge {

std::string quoted(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out;
}

}  // namespace matlabBridge
