/*
 * Builds the texts of the expression exceptions and re-raises caught ones with added context. The
 * derived constructors choose a title and pass the message down to Tavro::Exception, which stores
 * both. rethrowException changes the message but keeps the listed classes intact, so a handler for
 * one specific class still matches afterwards.
 */
#include "Exception.h"

#include "ParseException.h"
#include "TextFormat.h"

namespace Tavro {

Exception::Exception(const std::string& title, const std::string& message) : message(message), title(title) {}

Exception::Exception(const std::string& message) : message(message), title("Exception") {}

Exception::~Exception() = default;

// Reads the stored message directly, so an override of getExactMessage has no effect here. The
// pointer is valid only while the object lives and its message is unchanged.
const char* Exception::what() const noexcept {
  return message.c_str();
}

std::string Exception::getExactMessage() const {
  return message;
}

// The call is virtual, so a report built by a subclass is included. DivideByZeroException("x")
// gives "DivideByZeroException : x".
std::string Exception::getMessage() const {
  return title + " : " + getExactMessage();
}

void Exception::replaceMessage(const std::string& newMessage) {
  message = newMessage;
}

namespace {

/// Throws a copy of `e` as class T when T is its most derived class of the family tested so far.
template <class T>
void throwIfOfClass(Exception& e) {
  // The pointer form of dynamic_cast yields null on a mismatch, so control simply returns to the
  // next test. Throwing `e` itself would slice it to Exception, because a throw copies the static
  // type.
  if (T* typed = dynamic_cast<T*>(&e)) throw T(*typed);
}

}  // namespace

void Exception::rethrowException(Exception& e, const std::string& text) {
  if (!text.empty()) e.replaceMessage(text);
  // Subclasses are tested before their bases, so the first match is the exact class.
  throwIfOfClass<ParseException>(e);
  throwIfOfClass<ParserException>(e);
  throwIfOfClass<DivideByZeroException>(e);
  throwIfOfClass<FunctionDomainException>(e);
  throwIfOfClass<FunctionRangeException>(e);
  throwIfOfClass<ExpressionBindingException>(e);
  // Tested any earlier, this would also match a DivideByZeroException and reduce it to its base
  // class.
  throwIfOfClass<ExpressionException>(e);
  throwIfOfClass<RuntimeException>(e);
  throwIfOfClass<IOException>(e);
  // A class without a test above leaves as a plain Tavro::Exception that keeps its title and
  // message.
  throw Exception(e.title, e.message);
}

std::string Exception::add_escapes(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    switch (byte) {
      case 0:
        break;
      case '\b':
        escaped += "\\b";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\f':
        escaped += "\\f";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '"':
        escaped += "\\\"";
        break;
      case '\'':
        escaped += "\\'";
        break;
      case '\\':
        escaped += "\\\\";
        break;
      default:
        if (byte >= 32 && byte <= 126) {
          escaped += c;
        } else {
          escaped += TextFormat::format("\\u%04x", static_cast<unsigned>(byte));
        }
    }
  }
  return escaped;
}

}  // namespace Tavro

ExpressionException::ExpressionException(const std::string& message)
    : Tavro::Exception("ExpressionException", message) {}

ExpressionException::ExpressionException(const std::string& title, const std::string& message)
    : Tavro::Exception(title, message) {}

DivideByZeroException::DivideByZeroException(const std::string& message)
    : ExpressionException("DivideByZeroException", message) {}

ExpressionBindingException::ExpressionBindingException(const std::string& message)
    : ExpressionException("ExpressionBindingException", message) {}

std::string ExpressionBindingException::identify() const {
  return "ExpressionBindingException";
}

FunctionDomainException::FunctionDomainException(const std::string& message)
    : ExpressionException("FunctionDomainException", message) {}

FunctionRangeException::FunctionRangeException(const std::string& message)
    : ExpressionException("FunctionRangeException", message) {}

ParserException::ParserException(const std::string& message)
    : ExpressionException("ParserException", message) {}

// The one-argument base constructor leaves the title as "Exception", so getMessage gives
// "Exception : IOException: " and then the text.
IOException::IOException(const std::string& message) : Tavro::Exception("IOException: " + message) {}

RuntimeException::RuntimeException(const std::string& message)
    : Tavro::Exception("RuntimeException", message) {}

LookaheadSuccess::LookaheadSuccess() : Tavro::Exception("LookaheadSuccess", "") {}
