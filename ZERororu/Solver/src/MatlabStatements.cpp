#include "MatlabStatements.h"

namespace matlabBridge {

void ConsoleMessage::write(std::ostream& os) const {
  // The message is fprintf's format: its own % and \ must not act as conversions or escapes.
  std::string format;
  for (char c : quoted(message_)) {
    if (c == '%' || c == '\\') format += c;
    format += c;
  }
  os << "fprintf(1,'" << format << "\\n');" << std::endl;
}

}  // namespace matlabBridge
