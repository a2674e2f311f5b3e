/*
 * Cuts the characters of the stream into tokens, taking the longest match each time. Blanks are
 * skipped and one-character tokens are recognised at once; for the rest, three small state
 * machines and a check for logical words read the same characters side by side. The last accepted
 * position and kind are remembered, and characters read past it are pushed back before the token
 * takes its text and position from the stream. End of input gives an end token, while text that
 * matches nothing raises a RuntimeException with its position.
 */
#include "ExpressionParserTokenManager.h"

#include <climits>
#include <string>

#include "Exception.h"
#include "ExpressionParserConstants.h"
#include "SimpleCharStream.h"
#include "Token.h"

using namespace ExpressionParserConstants;

namespace {

// Larger than each real kind, so a comparison with < lets a found kind win and, among several, the
// smallest.
constexpr int noMatch = INT_MAX;

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
// ASCII letters only, whatever the locale; bytes outside ASCII begin no token.
bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool startsName(char c) {
  return isLetter(c) || c == '_';
}
bool continuesName(char c) {
  return startsName(c) || isDigit(c);
}
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Kind of the tokens made of one character, which need no automaton; -1 for any other character.
int singleCharacterKind(char c) {
  switch (c) {
    case '^':
      return CARET;
    case '+':
      return PLUS;
    case '-':
      return MINUS;
    case '*':
      return STAR;
    case '/':
      return SLASH;
    case ';':
      return SEMICOLON;
    case '(':
      return LEFT_PARENTHESIS;
    case ')':
      return RIGHT_PARENTHESIS;
    case ',':
      return COMMA;
    default:
      return -1;
  }
}

/// Fixed image of a token kind, or null when the image is the matched text.
const char* fixedImage(int kind) {
  static const char* const images[KIND_COUNT] = {
      "",      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr, nullptr, nullptr, "^",     "+",     "-",     "*",     "/",     nullptr, nullptr,
      nullptr, nullptr, nullptr, nullptr, nullptr, ";",     "(",     ")",     ","};
  return images[kind];
}

// The automaton is the union of three small deterministic machines ("lanes"), one per family of
// multi-character tokens; each lane is dead (0) once the text can no longer be a prefix of its tokens.

enum NumberState {
  numberDead,
  numberStart,
  zero,
  zeroDigits,
  integer,
  point,
  fraction,
  mark,
  sign,
  exponent
};

/// Numbers: digits "." digits? exponent?, "." digits exponent?, digits exponent, "0", [1-9] digits*.
NumberState stepNumber(NumberState s, char c) {
  // Digits after a leading zero need a "." or an exponent: "007.5" is one number, while "007"
  // gives three tokens.
  const bool exponentMark = c == 'e' || c == 'E';
  switch (s) {
    case numberStart:
      if (c == '0') return zero;
      if (isDigit(c)) return integer;
      return c == '.' ? point : numberDead;
    case zero:
    case zeroDigits:
    case integer:
      if (isDigit(c)) return s == integer ? integer : zeroDigits;
      if (c == '.') return fraction;
      return exponentMark ? mark : numberDead;
    case point:
      return isDigit(c) ? fraction : numberDead;
    case fraction:
      if (isDigit(c)) return fraction;
      return exponentMark ? mark : numberDead;
    case mark:
      // A sign belongs to a number only here, so "1e-5" is one token but "1-5" is three.
      if (c == '+' || c == '-') return sign;
      return isDigit(c) ? exponent : numberDead;
    case sign:
    case exponent:
      return isDigit(c) ? exponent : numberDead;
    default:
      return numberDead;
  }
}

bool numberAccepts(NumberState s) {
  return s == zero || s == integer || s == fraction || s == exponent;
}

enum NameState { nameDead, nameStart, name, dot, hash, hashName };

/// Identifiers: a name followed by "." name parts, or "#" and one name.
NameState stepName(NameState s, char c) {
  // Dots join parts, so "a.b.c" is one identifier; if no name follows the dot, the match falls
  // back to the text before it. A "#" may only come first, and no dot continues the name after it.
  switch (s) {
    case nameStart:
      if (startsName(c)) return name;
      return c == '#' ? hash : nameDead;
    case name:
      if (continuesName(c)) return name;
      return c == '.' ? dot : nameDead;
    case dot:
      return startsName(c) ? name : nameDead;
    case hash:
      return startsName(c) ? hashName : nameDead;
    case hashName:
      return continuesName(c) ? hashName : nameDead;
    default:
      return nameDead;
  }
}

enum SymbolState { symbolDead, symbolStart, relational, equalSign, bang, ampersand, bar, complete };

/// Operators spelt with symbols: < > <= >= == != ! && ||; `kind` receives the kind accepted, if any.
SymbolState stepSymbol(SymbolState s, char c, int& kind) {
  // Reset on each call, which is why matchLongest runs this machine first: it would wipe out a
  // kind set by the others.
  kind = noMatch;
  switch (s) {
    case symbolStart:
      switch (c) {
        case '<':
        case '>':
          kind = RELATIONAL_OPERATOR;
          return relational;
        case '=':
          // A lone "=", "&" or "|" accepts nothing and ends in a lexical error unless its second
          // character follows.
          return equalSign;
        case '!':
          kind = NOT;
          return bang;
        case '&':
          return ampersand;
        case '|':
          return bar;
        default:
          return symbolDead;
      }
    case relational:
    case equalSign:
    case bang:
      if (c != '=') return symbolDead;
      kind = RELATIONAL_OPERATOR;
      return complete;
    case ampersand:
    case bar:
      if (c != (s == ampersand ? '&' : '|')) return symbolDead;
      kind = s == ampersand ? AND : OR;
      return complete;
    default:
      return symbolDead;
  }
}

/// Kind of the logical words and, or, not (any case) when `word` (lower case) is one of them.
int wordKind(const std::string& word) {
  if (word == "and") return AND;
  if (word == "or") return OR;
  if (word == "not") return NOT;
  return noMatch;
}

}  // namespace

ExpressionParserTokenManager::ExpressionParserTokenManager(SimpleCharStream* input) {
  init(input);
}

ExpressionParserTokenManager::ExpressionParserTokenManager(SimpleCharStream* input, int lexState) {
  init(input);
  SwitchTo(lexState);
}

void ExpressionParserTokenManager::init(SimpleCharStream* input) {
  currentState = defaultState = 0;
  matchedPosition = matchedKind = 0;
  currentChar = 0;
  debugStream = nullptr;
  this->input = input;
}

void ExpressionParserTokenManager::ReInit(SimpleCharStream* input) {
  matchedPosition = 0;
  currentState = defaultState;
  this->input = input;
}

void ExpressionParserTokenManager::ReInit(SimpleCharStream* input, int lexState) {
  ReInit(input);
  SwitchTo(lexState);
}

void ExpressionParserTokenManager::SwitchTo(int lexState) {
  if (lexState != DEFAULT) {
    throw RuntimeException("Error: Ignoring invalid lexical state: " + std::to_string(lexState) +
                           ".State unchanged.");
  }
  currentState = lexState;
}

// Returns the number of characters read and leaves the longest match in matchedKind and
// matchedPosition, an index from 0. On "2e+x" the number is accepted at index 0, stays possible
// through "e+" and dies at "x": 4 characters read, 1 matched. The caller sets matchedKind to
// noMatch first, or a failure would go unnoticed.
int ExpressionParserTokenManager::matchLongest() {
  const int single = singleCharacterKind(currentChar);
  if (single >= 0) {
    matchedKind = single;
    matchedPosition = 0;
    return 1;
  }
  NumberState number = numberStart;
  NameState identifier = nameStart;
  SymbolState symbol = symbolStart;
  std::string word;  // the text so far in lower case while it may still be a logical word
  bool wordAlive = true;
  for (int examined = 0;;) {
    const char c = currentChar;
    int kind = noMatch;
    symbol = stepSymbol(symbol, c, kind);
    number = stepNumber(number, c);
    if (numberAccepts(number) && FLOATING_POINT_LITERAL < kind) kind = FLOATING_POINT_LITERAL;
    identifier = stepName(identifier, c);
    if ((identifier == name || identifier == hashName) && IDENTIFIER < kind) kind = IDENTIFIER;
    // Logical words have at most three letters, so a fourth ends this check. "and" is an
    // identifier as well and wins by its smaller kind; "andy" goes on to match as a longer
    // identifier.
    wordAlive = wordAlive && isLetter(c) && word.size() < 3;
    if (wordAlive) {
      word += lower(c);
      const int logical = wordKind(word);
      if (logical < kind) kind = logical;
    }
    if (kind != noMatch) {
      matchedKind = kind;
      matchedPosition = examined;
    }
    ++examined;
    if (symbol == symbolDead && number == numberDead && identifier == nameDead && !wordAlive) return examined;
    try {
      currentChar = input->readChar();
    } catch (const IOException&) {
      // Input that ends inside a token is no error by itself; what was accepted so far still
      // counts.
      return examined;
    }
  }
}

Token* ExpressionParserTokenManager::fillToken() const {
  Token* token = Token::newToken(matchedKind);
  token->kind = matchedKind;
  const char* image = fixedImage(matchedKind);
  // The text comes from the stream, so excess characters must have been pushed back by now.
  token->image = image != nullptr ? std::string(image) : input->GetImage();
  token->beginLine = input->getBeginLine();
  token->beginColumn = input->getBeginColumn();
  token->endLine = input->getEndLine();
  token->endColumn = input->getEndColumn();
  return token;
}

Token* ExpressionParserTokenManager::getNextToken() {
  try {
    // BeginToken is called again for each blank, so the token starts at the first character that
    // is not blank.
    currentChar = input->BeginToken();
    input->backup(0);
    while (isBlank(currentChar)) currentChar = input->BeginToken();
  } catch (const IOException&) {
    // A failed read before a token starts is taken as the end of input.
    matchedKind = END_OF_INPUT;
    return fillToken();
  }
  matchedKind = noMatch;
  matchedPosition = 0;
  const int examined = matchLongest();
  if (matchedKind == noMatch) lexicalError(examined);
  // For "2e+x" this pushes back 4 - 0 - 1 = 3 characters, which the next calls scan again.
  if (matchedPosition + 1 < examined) input->backup(examined - matchedPosition - 1);
  return fillToken();
}

// Throws on both paths, so getNextToken does not reach fillToken with noMatch, which is no valid
// index for fixedImage.
void ExpressionParserTokenManager::lexicalError(int examined) {
  int errorLine = input->getEndLine();
  int errorColumn = input->getEndColumn();
  bool endOfInput = false;
  try {
    // Reads one more character and puts it back, only to choose between the two messages.
    input->readChar();
    input->backup(1);
  } catch (const IOException&) {
    endOfInput = true;
  }
  if (endOfInput) {
    if (currentChar == '\n' || currentChar == '\r') {
      errorLine += 1;
      errorColumn = 0;
    } else {
      errorColumn += 1;
    }
    throw RuntimeException("Lexical error at line " + std::to_string(errorLine) + ", column " +
                           std::to_string(errorColumn) + ".  Encountered:  <EOF>");
  }
  // The last character read is the offending one; pushing it back leaves what came before. For
  // "&x;" the message names "x" after "&".
  input->backup(1);
  const std::string errorAfter = examined <= 1 ? std::string() : input->GetImage();
  // The character code goes through signed char, so bytes above 127 print as negative numbers on
  // platforms of either char signedness, 0xE9 as -23.
  throw RuntimeException("Lexical error at line " + std::to_string(errorLine) + ", column " +
                         std::to_string(errorColumn) + ".  Encountered: \"" +
                         Tavro::Exception::add_escapes(std::string(1, currentChar)) + "\" (" +
                         std::to_string(static_cast<int>(static_cast<signed char>(currentChar))) +
                         ") after : \"" + Tavro::Exception::add_escapes(errorAfter) + "\"");
}
