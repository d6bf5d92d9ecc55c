// The case parser: one expression parser per case read, with the user parameters as variables.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include <muParser.h>

#include "case/Case.h"
#include "records/Error.h"

struct CaseParser {
  mu::Parser Parser;
  // Storage of every user parameter; a deque keeps each value at a fixed address, so every
  // parser variable stays bound to a double of its own as more parameters are defined.
  std::deque<double> Values;
  // When set, what a refusal says of a name the parser knows as no parameter, constant or
  // function, in place of the parser's "Unexpected token": the keyword text, which defines its
  // parameters line by line, says where it stands.
  std::function<std::string(const std::string& name)> ExplainUnknownName;

  // Defines (or rebinds) the parser variable `name` to new storage holding `value`. A name the
  // parser refuses raises mu::Parser::exception_type.
  void DefineParameter(const std::string& name, double value) {
    Values.push_back(value);
    Parser.DefineVar(name, &Values.back());
  }
};

// Defines the user parameter `name` of the case; a name the parser does not accept is refused
// with the parser's message. A name already defined keeps its first value, with the message
// "Parameter <name> already exists!".
void DefineUserParameter(CaseParser& parser, const std::string& name, double value);

// Refuses a numeric field whose text the case parser could not evaluate: the message names the
// field (`where`, for example "component Hole: value 2"), its text and the parser's message.
[[noreturn]] void RefuseExpression(const std::string& where, const std::string& text, const FatalError& error);

// EvaluateNumberOrExpression for one field of the case; `where()` names the field only when the
// evaluation fails.
template <class Where>
double EvaluateField(const std::string& text, CaseParser& parser, Where&& where) {
  try {
    return EvaluateNumberOrExpression(text, parser);
  } catch (const FatalError& e) {
    RefuseExpression(where(), text, e);
  }
}
