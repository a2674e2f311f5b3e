// Access to the child elements of a tinyxml2 document and conversion of their text to numbers and
// strings. Every failure is a standard exception that names the element; conversion failures reach the
// caller wrapped in one std::domain_error whose text carries the original failure's text.
#ifndef TAVRO_TAVROXML_H
#define TAVRO_TAVROXML_H

#include <tinyxml2.h>

#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "TavroConvert.h"
#include "sourceposition.h"

namespace tavro_xml {

namespace detail {

/// The header's project path, which the fixed positions of the missing-element failures name.
constexpr const char* headerPath = "tavrocommons/include/tavroxml";

}  // namespace detail

/// The first child element of `parent` called `name`; std::invalid_argument when there is none.
inline const tinyxml2::XMLElement& get(const tinyxml2::XMLElement& parent, const char* name) {
  const tinyxml2::XMLElement* child = parent.FirstChildElement(name);
  if (child == nullptr) {
    tavro_util::throwAt<std::invalid_argument>("missing XML element " + std::string(name), detail::headerPath,
                                               107);
  }
  return *child;
}

namespace detail {

/// Conversion of an element's text to T; the types in use are specialised below.
template <class T>
struct TextConversion;

template <>
struct TextConversion<double> {
  static double convert(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0') throw std::domain_error("invalid unsigned double");
    return value;
  }
};

template <>
struct TextConversion<unsigned short> {
  static unsigned short convert(const char* text) { return tavro_util::TavroConvert<unsigned short>()(text); }
};

template <>
struct TextConversion<unsigned int> {
  static unsigned int convert(const char* text) { return tavro_util::TavroConvert<unsigned int>()(text); }
};

template <>
struct TextConversion<std::string> {
  static std::string convert(const char* text) { return text; }
};

/// The text inside the document itself: valid as long as the document lives.
template <>
struct TextConversion<const char*> {
  static const char* convert(const char* text) { return text; }
};

/// The text of `element` converted to T; `name` is the element name the messages give.
template <class T>
T convertNamed(const tinyxml2::XMLElement& element, const char* name) {
  try {
    const char* text = element.GetText();
    if (text == nullptr) {
      THROW_WITH_POSITION(std::domain_error,
                          "Can't convert XML element '" << name << "' to correct type, text not found");
    }
    return TextConversion<T>::convert(text);
  } catch (const std::exception& e) {
    THROW_WITH_POSITION(std::domain_error,
                        "Can't convert XML element '" << name << "' to correct type, exception " << e.what());
  }
}

}  // namespace detail

/// The text of `element` converted to T (unsigned short, unsigned int, double, std::string, const char*);
/// std::domain_error when the element has no text or the text does not convert.
template <class T>
T convertElement(const tinyxml2::XMLElement& element) {
  return detail::convertNamed<T>(element, element.Name());
}

/// convertElement<T> of the first child of `parent` called `name`; std::invalid_argument when missing.
template <class T>
T convertChildElement(const tinyxml2::XMLElement& parent, const char* name) {
  const tinyxml2::XMLElement* child = parent.FirstChildElement(name);
  if (child == nullptr) {
    tavro_util::throwAt<std::invalid_argument>("no element " + std::string(name), detail::headerPath, 45);
  }
  return detail::convertNamed<T>(*child, name);
}

/// (false, T()) when `parent` has no child called `name`, else (true, its converted text); a child
/// without text or with text that does not convert gives std::domain_error.
template <class T>
std::pair<bool, T> queryElement(const tinyxml2::XMLElement& parent, const char* name) {
  const tinyxml2::XMLElement* child = parent.FirstChildElement(name);
  if (child == nullptr) return {false, T()};
  return {true, detail::convertNamed<T>(*child, name)};
}

}  // namespace tavro_xml

#endif
