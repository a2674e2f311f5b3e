#ifndef TAVRO_EXPRESSION_EXPRESSIONPARSERCONSTANTS_H
#define TAVRO_EXPRESSION_EXPRESSIONPARSERCONSTANTS_H

#include <string>

/// Token kinds shared by the expression scanner and parser, and their printable images for syntax-error
/// texts. Kinds 1 to 4 are skipped blanks; 6 to 11 and 21, 22, 24 to 26 name parts of other tokens and
/// are never produced.
namespace ExpressionParserConstants {

constexpr int END_OF_INPUT = 0;
constexpr int RELATIONAL_OPERATOR = 5;
constexpr int AND = 12;
constexpr int OR = 13;
constexpr int NOT = 14;
constexpr int CARET = 15;
constexpr int PLUS = 16;
constexpr int MINUS = 17;
constexpr int STAR = 18;
constexpr int SLASH = 19;
constexpr int FLOATING_POINT_LITERAL = 20;
constexpr int EXPONENT = 21;
constexpr int INTEGER_LITERAL = 22;
constexpr int IDENTIFIER = 23;
constexpr int ID = 24;
constexpr int LETTER = 25;
constexpr int DIGIT = 26;
constexpr int SEMICOLON = 27;
constexpr int LEFT_PARENTHESIS = 28;
constexpr int RIGHT_PARENTHESIS = 29;
constexpr int COMMA = 30;

/// Number of token kinds.
constexpr int KIND_COUNT = 31;
/// The only lexical state.
constexpr int DEFAULT = 0;

/// Printable image of each token kind, indexed by kind.
extern const std::string tokenImage[KIND_COUNT];
/// Name of each lexical state.
extern const std::string lexStateNames[1];

}  // namespace ExpressionParserConstants

#endif
