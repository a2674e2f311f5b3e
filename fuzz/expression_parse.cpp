// Fuzz target for expression texts: the raw bytes go to the parser as they are and through
// Tavro::Expression (trimmed, closed with ";"); what parses is bound to a table of its own symbols and
// evaluated by tree walk and by the compiled program, printed, copied, parsed back from its text and
// evaluated through a map table. Only the library's own exceptions may come out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ASTExpression.h"
#include "Exception.h"
#include "Expression.h"
#include "ExpressionParser.h"
#include "MapTable.h"
#include "SimpleSymbolTable.h"

namespace {

/// Runs `action`, absorbing the failures the library reports by design.
template <typename Action>
void tolerate(Action action) {
  try {
    action();
  } catch (const Tavro::Exception&) {
  }
}

void parseRaw(const std::string& text) {
  std::istringstream input(text);
  ExpressionParser parser(&input);
  std::unique_ptr<ASTExpression> root(parser.Expression());
  root->infixString(LANGUAGE_DEFAULT, nullptr);
}

void exercise(Tavro::Expression& expression) {
  std::vector<std::string> names;
  expression.getSymbols(names);
  SimpleSymbolTable table(names.data(), static_cast<int>(names.size()), nullptr);
  expression.bindExpression(&table);
  std::vector<double> values(names.size() + 1);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 0.75 + 0.5 * static_cast<double>(i % 5);

  tolerate([&] { expression.evaluateVector(values.data()); });
  tolerate([&] { expression.evaluateVectorTree(values.data()); });
  tolerate([&] { expression.evaluateConstantTree(); });
  tolerate([&] { expression.getEvaluationSummary(values.data()); });
  tolerate([&] { expression.infix_Visit(); });
  tolerate([&] {
    Tavro::Expression reparsed(expression.infix(), table);
    reparsed.evaluateVector(values.data());
  });

  Tavro::MapTable mapTable;
  for (std::size_t i = 0; i < names.size(); ++i) mapTable[names[i]] = values[i];
  tolerate([&] {
    Tavro::MTExpression constant(expression.infix(), mapTable);
    constant.evaluate();
  });
  expression.bindExpression(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  tolerate([&] { parseRaw(text); });
  tolerate([&] {
    Tavro::Expression expression(text);
    Tavro::Expression copy(expression);
    exercise(copy);
  });
  return 0;
}
