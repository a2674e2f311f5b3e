/*
 * Defines the texts that name token kinds in syntax-error messages, and the name of the single
 * lexical state.
 */
#include "ExpressionParserConstants.h"

namespace ExpressionParserConstants {

// The position is the kind: AND is 12, so its image has to be entry 12, counted from 0.
const std::string tokenImage[KIND_COUNT] = {
    "<EOF>",
    "\" \"",
    "\"\\t\"",
    "\"\\n\"",
    "\"\\r\"",
    "<RELATIONAL_OPERATOR>",
    "\"<\"",
    "\">\"",
    "\"<=\"",
    "\">=\"",
    "\"==\"",
    "\"!=\"",
    "<AND>",
    "<OR>",
    "<NOT>",
    "\"^\"",
    "\"+\"",
    "\"-\"",
    "\"*\"",
    "\"/\"",
    "<FLOATING_POINT_LITERAL>",
    "<EXPONENT>",
    "<INTEGER_LITERAL>",
    "<IDENTIFIER>",
    "<ID>",
    "<LETTER>",
    "<DIGIT>",
    "\";\"",
    "\"(\"",
    "\")\"",
    "\",\"",
};

const std::string lexStateNames[1] = {"DEFAULT"};

}  // namespace ExpressionParserConstants
