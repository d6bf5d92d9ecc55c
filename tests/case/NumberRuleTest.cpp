// The number-or-expression rule reads the number a text begins with as a formatted stream
// extraction of a double does, without a stream per text. It must give exactly the doubles (bit
// for bit) and the same choice between a number and an expression as the stream does, here on a
// table of hard texts and on random texts built from the characters that matter. A text with a
// comma outside every parenthesis is refused whichever way it would go: it is a decimal comma.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "case/Case.h"
#include "case/CaseParser.h"
#include "records/Error.h"

namespace {

// What the rule must give: the stream's number, or else the parser's value of the whole text, or
// a refusal. `refused` carries the message.
struct Outcome {
  bool number = false;
  double value = 0.0;
  bool refused = false;
  std::string message;
};

std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

Outcome ByStream(const std::string& text, CaseParser& parser) {
  Outcome o;
  int depth = 0;
  for (char ch : text) {
    depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
    if (ch == ',' && depth <= 0) {
      o.refused = true;
      o.message = "the decimal mark is a point";
      return o;
    }
  }
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  if (in >> o.value) {
    o.number = true;
    return o;
  }
  try {
    parser.Parser.SetExpr(text);
    o.value = parser.Parser.Eval();
  } catch (const mu::Parser::exception_type& e) {
    o.refused = true;
    o.message = e.GetMsg();
  }
  return o;
}

void ExpectSameAsStream(const std::string& text, CaseParser& parser) {
  const Outcome expected = ByStream(text, parser);
  try {
    const double v = EvaluateNumberOrExpression(text, parser);
    EXPECT_FALSE(expected.refused) << "'" << text << "' was refused by the stream rule: " << expected.message;
    EXPECT_EQ(Bits(v), Bits(expected.value)) << "'" << text << "' gives " << v << ", the stream rule " << expected.value;
  } catch (const FatalError& e) {
    EXPECT_TRUE(expected.refused) << "'" << text << "' refused: " << e.what();
    EXPECT_NE(std::string(e.what()).find(expected.message), std::string::npos) << "'" << text << "'";
  }
}

class NumberRuleTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    parser.DefineParameter("L", 3.0);
    parser.DefineParameter("e", 10.0);
  }
  CaseParser parser;
};

TEST_F(NumberRuleTest, HardTextsGiveTheStreamsDoubles) {
  const char* const texts[] = {
      "0", "-0", "+0", "7", " 12", "\t12", "\n 12 ", "  ", "", "1e", "1e+", "1e-", "1E5", "1e5x", "1.5e-3.2",
      ".5", "-.5", "+.5e-3x", "5.", "-5.e2", ".", "-", "+", "+-5", "-+5", ".e5", "e5", "0x10", "0X1p3", "inf",
      "-inf", "nan", "NaN", "infinity", "1,5", "1.2.3", "2*L", "L*2", "-L", "L", "e", "1e L", "00012", "000",
      "0.000", "-00.00100", "0e0", "0e", "1e400", "-1e400", "1e-400", "2.4703282292062328e-324", "4e-320",
      "1.7976931348623157e308", "1.7976931348623159e308", "123456789012345678901234567890",
      "0.1000000000000000055511151231257827021181583404541015625",
      "9007199254740993", "9007199254740992.5", "2.2250738585072011e-308", "2.2250738585072012e-308",
      "1e-5", "1e-05", "0.30000000000000004", "0.1e1", "3.14159265358979323846264338327950288", "12abc",
      "5-3", "1e+5+3", "1 e5", "١٢", "\xff" "5",
  };
  for (const char* text : texts) ExpectSameAsStream(text, parser);
  // A run of digits far longer than a double holds.
  ExpectSameAsStream(std::string(400, '7'), parser);
  ExpectSameAsStream("0." + std::string(350, '0') + "1", parser);
  ExpectSameAsStream("1" + std::string(308, '0'), parser);
  ExpectSameAsStream("1" + std::string(309, '0'), parser);
}

TEST_F(NumberRuleTest, RandomTextsGiveTheStreamsDoubles) {
  std::mt19937_64 random(14);
  const std::string alphabet = "0123456789.eE+- \tx5L";
  for (int k = 0; k < 20000; ++k) {
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int c = 0; c < length; ++c) text += alphabet[random() % alphabet.size()];
    ExpectSameAsStream(text, parser);
    if (HasFailure()) break;
  }
}

// A comma is a separator of function arguments only: "0,62" would read as 0, and "L*0,62" as the
// last value of the list, 62.
TEST_F(NumberRuleTest, ACommaOutsideTheArgumentsOfAFunctionIsRefused) {
  struct CommaCase {
    std::string text;
    double value;  // when accepted
    bool refused;
  };
  const std::vector<CommaCase> cases = {
      {"0,62", 0, true},        {"L*0,62", 0, true},      {" 1,5e3", 0, true},      {"min(L,2),3", 0, true},
      {",", 0, true},           {"0.62,", 0, true},       {"min(L,2)", 2, false},   {"max(L,2)", 3, false},
      {"sum(1,2,L)", 6, false}, {"avg(min(1,2),L)", 2, false},
  };
  for (const CommaCase& c : cases) {
    try {
      const double v = EvaluateNumberOrExpression(c.text, parser);
      EXPECT_FALSE(c.refused) << "'" << c.text << "' gives " << v;
      EXPECT_EQ(v, c.value) << c.text;
    } catch (const FatalError& e) {
      EXPECT_TRUE(c.refused) << "'" << c.text << "': " << e.what();
      EXPECT_EQ(std::string(e.what()),
                "a comma stands outside the arguments of a function: the decimal mark is a point (0.62, not 0,62)");
      EXPECT_EQ(e.Status(), kStatusBadInput);
    }
  }
  // Inside parentheses the parser itself refuses a list that is no function's arguments.
  EXPECT_THROW(EvaluateNumberOrExpression("(1,2)", parser), FatalError);
}

// The rule leaves the parameters as the case defined them, whichever way a text goes.
TEST_F(NumberRuleTest, ParametersKeepTheirValues) {
  EXPECT_EQ(EvaluateNumberOrExpression("L=5", parser), 5.0);
  EXPECT_EQ(EvaluateNumberOrExpression("L", parser), 3.0);
  EXPECT_EQ(EvaluateNumberOrExpression("2*L", parser), 2.0);
  EXPECT_EQ(EvaluateNumberOrExpression("L*2", parser), 6.0);
}

}  // namespace
