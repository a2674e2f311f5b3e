/*
 * Builds and prints the parser's syntax error. The five-argument constructor walks the token chain
 * after the current token and copies what the report needs. getExactMessage later assembles the
 * text from those copies alone, so it can run after the parser is gone.
 */
#include "ParseException.h"

#include <algorithm>

#include "TextFormat.h"

ParseException::ParseException() : Tavro::Exception("ParseException", "") {}

ParseException::ParseException(const std::string& message) : Tavro::Exception("ParseException", message) {}

ParseException::ParseException(Token* currentToken, int** sequences, int sequenceCount, int* sequenceLengths,
                               const std::string* images)
    : Tavro::Exception("ParseException: ", ""), specialConstructor(true) {
  std::size_t longest = 0;
  int largestKind = 0;
  for (int s = 0; s < sequenceCount; ++s) {
    expectedTokenSequences.emplace_back(sequences[s], sequences[s] + sequenceLengths[s]);
    longest = std::max(longest, expectedTokenSequences.back().size());
    for (const int kind : expectedTokenSequences.back()) largestKind = std::max(largestKind, kind);
  }
  // Copies images 0 through the largest kind named, so every later lookup by an expected kind is
  // in range. Image 0 is included even when no sequences are given, because the report uses it for
  // a kind 0 token.
  tokenImages.assign(images, images + largestKind + 1);
  const Token* next = currentToken->next;
  if (next != nullptr) {
    errorLine = next->beginLine;
    errorColumn = next->beginColumn;
  }
  for (; next != nullptr && encounteredTokens.size() < longest; next = next->next) {
    encounteredTokens.push_back(*next);
    // The copy must not point into the parser's chain, which may be destroyed before the report is
    // printed.
    encounteredTokens.back().next = nullptr;
    if (next->kind == 0) break;
  }
}

std::string ParseException::getExactMessage() const {
  if (!specialConstructor) return Tavro::Exception::getExactMessage();
  std::string expected;
  for (const std::vector<int>& sequence : expectedTokenSequences) {
    for (const int kind : sequence) expected += tokenImages[kind] + " ";
    // A sequence ending in kind 0 gets no dots, since nothing can follow it.
    if (!sequence.empty() && sequence.back() != 0) expected += "...";
    expected += "\n    ";
  }
  std::string text = "Encountered \"";
  for (std::size_t i = 0; i < encounteredTokens.size(); ++i) {
    if (i > 0) text += " ";
    if (encounteredTokens[i].kind == 0) {
      text += tokenImages[0];
      break;
    }
    text += add_escapes(encounteredTokens[i].image);
  }
  text += "\"" + TextFormat::format(" at line %d, column %d", errorLine, errorColumn) + ".\n";
  text += expectedTokenSequences.size() == 1 ? "Was expecting:" : "Was expecting one of:";
  text += "\n    " + expected;
  return text;
}
