// The case parser: one expression parser per case read, with the user parameters as variables.
#pragma once

#include <deque>
#include <string>

#include <muParser.h>

struct CaseParser {
  mu::Parser Parser;
  // Storage of every user parameter; a deque keeps each value at a fixed address, so every
  // parser variable stays bound to a double of its own as more parameters are defined.
  std::deque<double> Values;

  // Defines (or rebinds) the parser variable `name` to new storage holding `value`. A name the
  // parser refuses raises mu::Parser::exception_type.
  void DefineParameter(const std::string& name, double value) {
    Values.push_back(value);
    Parser.DefineVar(name, &Values.back());
  }
};
