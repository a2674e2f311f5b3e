// XML element access: conversions and their limits, the positioned failure texts, optional children,
// and the names printed for tinyxml2's error codes.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "XMLErrorStream.h"
#include "tavroxml.h"

namespace {

// Pins down the exact failure texts as well as the values of the XML conversions. Each input is
// parsed into a small in-memory document, converted, and either compared by value or caught as an
// exception whose position suffix is cut off, so that the expected texts don't depend on where the
// header throws. This fragment joins the element's name to the caught failure and starts with the
// quote that closes the name: 'v' refusing 65535 reads "Can't convert XML element 'v' to correct
// type, exception unsigned convert".
const std::string wrapped = "' to correct type, exception ";

/// `text` without its trailing position suffix of the XML header; fails when the suffix is missing.
std::string withoutPosition(const std::string& text) {
  const std::string marker = " at tavrocommons/include/tavroxml:";
  // Searching from the end removes only the outermost suffix, so a nested error can be peeled by
  // calling this once per level.
  const std::string::size_type at = text.rfind(marker);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no position in: " << text;
    return text;
  }
  const std::string line = text.substr(at + marker.size());
  // An empty remainder would pass the digit check below, since nothing in it is a non-digit; hence
  // the separate check.
  EXPECT_FALSE(line.empty()) << text;
  EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << text;
  return text.substr(0, at);
}

/// A document whose root <root> holds the given children.
class Document {
 public:
  explicit Document(const std::string& children) {
    const std::string text = "<root>" + children + "</root>";
    EXPECT_EQ(doc.Parse(text.c_str()), tinyxml2::XML_SUCCESS) << text;
  }
  // Both accessors return references into `doc`, valid only while this object lives. child() is
  // the first element under the root and needs one to exist, as the pointer is dereferenced
  // unchecked.
  const tinyxml2::XMLElement& root() const { return *doc.RootElement(); }
  const tinyxml2::XMLElement& child() const { return *doc.RootElement()->FirstChildElement(); }

 private:
  tinyxml2::XMLDocument doc;
};

/// The text of the domain error convertElement<T> gives for <v>text</v>.
template <class T>
std::string conversionFailure(const char* text) {
  // The text is pasted in as markup, so it may hold comments or elements but must leave the
  // document well formed.
  const Document doc(std::string("<v>") + text + "</v>");
  try {
    // Only std::domain_error is caught; std::out_of_range is not derived from it, so a range
    // failure that escaped unwrapped would fail the test.
    tavro_xml::convertElement<T>(doc.child());
  } catch (const std::domain_error& e) {
    return e.what();
  }
  ADD_FAILURE() << "no std::domain_error for " << text;
  return "";
}

// The document dies on return, so T must own its value: a const char* result would dangle, which
// is why the string test keeps its own document.
template <class T>
T converted(const char* text) {
  const Document doc(std::string("<v>") + text + "</v>");
  return tavro_xml::convertElement<T>(doc.child());
}

struct Refusal {
  const char* text;
  const char* inner;  ///< the caught failure's text inside the wrapping error
};

template <class T>
void expectRefusals(std::initializer_list<Refusal> refusals) {
  for (const Refusal& r : refusals) {
    EXPECT_EQ(withoutPosition(conversionFailure<T>(r.text)),
              "Can't convert XML element 'v" + wrapped + r.inner)
        << '"' << r.text << '"';
  }
}

// The type's maximum is itself refused: 65534 converts, 65535 does not. Leading blanks and a plus
// sign are accepted, a trailing blank is not.
TEST(TavroXml, UnsignedShortStopsBelowItsMaximum) {
  EXPECT_EQ(converted<unsigned short>("0"), 0);
  EXPECT_EQ(converted<unsigned short>("65534"), 65534);
  EXPECT_EQ(converted<unsigned short>("  +12"), 12);
  // Whole numbers outside the range, negatives included, give "unsigned convert"; text that is not
  // entirely a decimal integer gives the type message, which says "unsigned int" for unsigned
  // short too.
  expectRefusals<unsigned short>({{"65535", "unsigned convert"},
                                  {"-1", "unsigned convert"},
                                  {"12 ", "invalid unsigned int type"},
                                  {"0x10", "invalid unsigned int type"},
                                  {"seven", "invalid unsigned int type"}});
}

TEST(TavroXml, UnsignedIntRefusesNegativeAsOutOfRange) {
  EXPECT_EQ(converted<unsigned int>("4294967294"), 4294967294u);
  // The third number is too large even for 64 bits, so overflow while parsing must also count as
  // out of range, not as bad text.
  expectRefusals<unsigned int>({{"4294967295", "unsigned convert"},
                                {"-1", "unsigned convert"},
                                {"99999999999999999999999", "unsigned convert"},
                                {"1.0", "invalid unsigned int type"}});
}

TEST(TavroXml, DoubleMustBeWhollyNumeric) {
  EXPECT_DOUBLE_EQ(converted<double>("1.5e3"), 1500.0);
  EXPECT_DOUBLE_EQ(converted<double>(" -0.25"), -0.25);
  expectRefusals<double>({{"1.5 ", "invalid unsigned double"}, {"1.5x", "invalid unsigned double"}});
}

TEST(TavroXml, TavroConvertThrowsUnwrappedErrors) {
  EXPECT_EQ(tavro_util::TavroConvert<unsigned int>()("17"), 17u);
  // Called directly, the converter keeps range and format failures apart by exception type;
  // through convertElement both arrive as std::domain_error.
  EXPECT_THROW(tavro_util::TavroConvert<unsigned short>()("65535"), std::out_of_range);
  EXPECT_THROW(tavro_util::TavroConvert<unsigned int>()(""), std::domain_error);
}

TEST(TavroXml, TextFollowsTinyxml2SkippingLeadingComments) {
  EXPECT_EQ(converted<unsigned int>("<!-- note -->5"), 5u);
}

TEST(TavroXml, StringsAreTheTextItself) {
  const Document doc("<name> two  blanks </name>");
  EXPECT_EQ(tavro_xml::convertElement<std::string>(doc.child()), " two  blanks ");
  const char* text = tavro_xml::convertElement<const char*>(doc.child());
  // On two char pointers EXPECT_EQ compares addresses, not characters, which proves that no copy
  // was made.
  EXPECT_EQ(text, doc.child().GetText()) << "points into the document";
}

// An element without text (no child, or a first child element) fails for every type, with the
// text-not-found error and its own position nested in the wrapping error.
TEST(TavroXml, ElementWithoutTextNestsTwoPositions) {
  for (const char* element : {"<v/>", "<v><w>5</w></v>"}) {
    const Document doc(element);
    const std::string expected = "Can't convert XML element 'v" + wrapped +
                                 "Can't convert XML element 'v' to correct type, text not found";
    // Takes a callable so that one check serves conversions of different result types.
    const auto check = [&](auto convert) {
      try {
        convert();
        ADD_FAILURE() << "converted " << element;
      } catch (const std::domain_error& e) {
        // Both suffixes stand at the end, the inner error's first, so the inner call strips the
        // outer position and the second call the nested one.
        EXPECT_EQ(withoutPosition(withoutPosition(e.what())), expected) << element;
      }
    };
    check([&] { tavro_xml::convertElement<unsigned short>(doc.child()); });
    check([&] { tavro_xml::convertElement<unsigned int>(doc.child()); });
    check([&] { tavro_xml::convertElement<double>(doc.child()); });
    check([&] { tavro_xml::convertElement<std::string>(doc.child()); });
    check([&] { tavro_xml::convertElement<const char*>(doc.child()); });
  }
}

TEST(TavroXml, GetFindsTheFirstChildOfThatName) {
  const Document doc("<a>1</a><b>2</b><b>3</b>");
  EXPECT_STREQ(tavro_xml::get(doc.root(), "b").GetText(), "2");
  try {
    tavro_xml::get(doc.root(), "c");
    ADD_FAILURE() << "found c";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(withoutPosition(e.what()), "missing XML element c");
  }
}

// A missing child is std::invalid_argument and an unconvertible one std::domain_error, so callers
// can tell them apart. The absence text differs from that of get().
TEST(TavroXml, ConvertChildElementNamesTheMissingChild) {
  const Document doc("<count>12</count><size>x</size>");
  EXPECT_EQ(tavro_xml::convertChildElement<unsigned int>(doc.root(), "count"), 12u);
  try {
    tavro_xml::convertChildElement<double>(doc.root(), "depth");
    ADD_FAILURE() << "found depth";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(withoutPosition(e.what()), "no element depth");
  }
  try {
    tavro_xml::convertChildElement<double>(doc.root(), "size");
    ADD_FAILURE() << "converted size";
  } catch (const std::domain_error& e) {
    EXPECT_EQ(withoutPosition(e.what()),
              "Can't convert XML element 'size" + wrapped + "invalid unsigned double");
  }
}

TEST(TavroXml, QueryElementReportsAbsenceWithoutThrowing) {
  const Document doc("<t>2.5</t><empty/><s>text</s>");
  EXPECT_EQ(tavro_xml::queryElement<double>(doc.root(), "missing"), std::make_pair(false, 0.0));
  EXPECT_EQ(tavro_xml::queryElement<std::string>(doc.root(), "missing"),
            std::make_pair(false, std::string()));
  // Checked member by member because the absent value here is a null pointer, where the other
  // types give zero or an empty string.
  const std::pair<bool, const char*> none = tavro_xml::queryElement<const char*>(doc.root(), "missing");
  EXPECT_FALSE(none.first);
  EXPECT_EQ(none.second, nullptr);

  EXPECT_EQ(tavro_xml::queryElement<double>(doc.root(), "t"), std::make_pair(true, 2.5));
  EXPECT_EQ(tavro_xml::queryElement<std::string>(doc.root(), "s"), std::make_pair(true, std::string("text")));
  // A false flag means absence only: a child that exists but is empty or not numeric still throws.
  EXPECT_THROW(tavro_xml::queryElement<double>(doc.root(), "empty"), std::domain_error);
  EXPECT_THROW(tavro_xml::queryElement<double>(doc.root(), "s"), std::domain_error);
}

TEST(XmlErrorStream, PrintsNamesByNumber) {
  // The index is the error code's number, so the order of the entries matters.
  const char* const names[] = {"XML_SUCCESS",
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
  for (int i = 0; i < 30; ++i) {
    std::ostringstream os;
    os << static_cast<tinyxml2::XMLError>(i);
    // Codes 0 to 16 have names; from 17 on the number itself is printed, as in "Unknown error
    // (17)".
    const std::string expected = i < 17 ? names[i] : "Unknown error (" + std::to_string(i) + ")";
    EXPECT_EQ(os.str(), expected) << i;
  }
}

}  // namespace
