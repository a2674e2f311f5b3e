// Names of tinyxml2's error codes for messages.
#ifndef TAVRO_XMLERRORSTREAM_H
#define TAVRO_XMLERRORSTREAM_H

#include <tinyxml2.h>

#include <ostream>

namespace tinyxml2 {

/// Writes the name of `error` by its number 0 to 16 (the numbering this system's messages use, which
/// is not the installed library's own), or "Unknown error (" number ")"; no line end.
std::ostream& operator<<(std::ostream& os, XMLError error);

}  // namespace tinyxml2

#endif
