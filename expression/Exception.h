#ifndef TAVRO_EXPRESSION_EXCEPTION_H
#define TAVRO_EXPRESSION_EXCEPTION_H

#include <exception>
#include <string>

namespace Tavro {

/// Root of the expression library's exceptions: a title naming the kind of failure and a message
/// describing it. Every class of the family is thrown and caught by value.
class Exception : public std::exception {
 public:
  /// An exception with the given title and message.
  Exception(const std::string& title, const std::string& message);
  /// An exception titled "Exception".
  explicit Exception(const std::string& message);
  ~Exception() override;

  /// The characters of the message.
  const char* what() const noexcept override;
  /// The message (a parser's syntax error builds its report here).
  virtual std::string getExactMessage() const;
  /// The title, " : " and getExactMessage().
  std::string getMessage() const;
  /// The kind of failure.
  const std::string& getTitle() const { return title; }
  /// Replaces the message; the title stays.
  void replaceMessage(const std::string& newMessage);

  /// Throws a copy of `e` as its own most derived class of this family, after replacing its message by
  /// `text` when `text` is not empty (`e` itself then carries the new message).
  [[noreturn]] static void rethrowException(Exception& e, const std::string& text);
  /// `text` with control and non-printable bytes written as escapes (\b \t \n \f \r \" \' \\ and \uXXXX);
  /// NUL bytes are dropped.
  static std::string add_escapes(const std::string& text);

 private:
  std::string message;  ///< the description
  std::string title;    ///< the kind of failure
};

}  // namespace Tavro

/// A failure of expression evaluation, compilation, binding or symbol lookup.
class ExpressionException : public Tavro::Exception {
 public:
  /// Titled "ExpressionException".
  explicit ExpressionException(const std::string& message);
  /// With its own title (used to carry a caught exception's texts on).
  ExpressionException(const std::string& title, const std::string& message);
};

/// Division by an exact zero.
class DivideByZeroException : public ExpressionException {
 public:
  explicit DivideByZeroException(const std::string& message);
};

/// An identifier that cannot be bound, or a binding without the value it is asked for.
class ExpressionBindingException : public ExpressionException {
 public:
  explicit ExpressionBindingException(const std::string& message);
  /// "ExpressionBindingException".
  std::string identify() const;
};

/// A function or operator argument outside its domain.
class FunctionDomainException : public ExpressionException {
 public:
  explicit FunctionDomainException(const std::string& message);
};

/// An infinite or NaN result.
class FunctionRangeException : public ExpressionException {
 public:
  explicit FunctionRangeException(const std::string& message);
};

/// An expression text that cannot be read.
class ParserException : public ExpressionException {
 public:
  explicit ParserException(const std::string& message);
};

/// Failed or exhausted input of the scanner's character stream; titled "Exception", the message starts
/// with "IOException: ".
class IOException : public Tavro::Exception {
 public:
  explicit IOException(const std::string& message);
};

/// Lexical errors, unknown function or operator names, and misuse of nodes.
class RuntimeException : public Tavro::Exception {
 public:
  explicit RuntimeException(const std::string& message);
};

/// Thrown by the parser's lookahead to stop early; caught inside the parser.
class LookaheadSuccess : public Tavro::Exception {
 public:
  LookaheadSuccess();
};

class ParseException;

/// The family under the product namespace as well, so that `Tavro::ExpressionException` and
/// `ExpressionException` name the same class.
namespace Tavro {
using ::DivideByZeroException;
using ::ExpressionBindingException;
using ::ExpressionException;
using ::FunctionDomainException;
using ::FunctionRangeException;
using ::IOException;
using ::LookaheadSuccess;
using ::ParseException;
using ::ParserException;
using ::RuntimeException;
}  // namespace Tavro

#endif
