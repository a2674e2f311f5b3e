/*
 * Prints a tinyxml2 error as a name looked up by its number, or as the bare number when the table
 * has no entry for it.
 */
#include "XMLErrorStream.h"

#include <iterator>

namespace tinyxml2 {

// Declared in tinyxml2's own namespace so that argument-dependent lookup finds it from any other.
std::ostream& operator<<(std::ostream& os, XMLError error) {
  // Indexed by number, not by enumerator: the installed tinyxml2 numbers its codes differently.
  static const char* const names[] = {"XML_SUCCESS",
                                      "XML_NO_ATTRIBUTE",
                                      "XML_WRONG_ATTRIBUTE_TYPE",
                                      "XML_ERROR_FILE_NOT_FOUND",
                                      "XML_ERROR_FILE_COULD_NOT_BE_OPENED",
                                      "XML_ERROR_FILE_READ_ERROR",
                                      "XML_ERROR_ELEMENT_MISMATCH",
                                      "XML_ERROR_PARSING_ELEMENT",
                                      "XML_ERROR_PARSING_ATTRIBUTE",
                                      "XML_ERROR_IDENTIFYING_TAG",
                                      "XML_ERROR_PARSING_TEXT",
                                      "XML_ERROR_PARSING_CDATA",
                                      "XML_ERROR_PARSING_COMMENT",
                                      "XML_ERROR_PARSING_DECLARATION",
                                      "XML_ERROR_PARSING_UNKNOWN",
                                      "XML_ERROR_EMPTY_DOCUMENT",
                                      "XML_ERROR_MISMATCHED_ELEMENT"};
  const int number = static_cast<int>(error);
  // The cast turns a negative number into a huge one, so a single comparison guards both ends of
  // the table. Code 3 prints XML_ERROR_FILE_NOT_FOUND, while 17 and -1 fall through to the unknown
  // form.
  if (static_cast<unsigned>(number) < std::size(names)) return os << names[number];
  return os << "Unknown error (" << number << ')';
}

}  // namespace tinyxml2
