// The output files format numbers into memory instead of calling printf once per value; the bytes
// must be printf's. The formatter is compared with printf on hard values and on a sweep of random
// doubles, with denormals-are-zero off and on (the run has it on), and whole files written by the
// writers are compared with the same files written value by value through printf.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "case/Case.h"
#include "case/OutputText.h"
#include "platform/Platform.h"
#include "records/CaseState.h"
#include "records/Histories.h"
#include "records/Records.h"

namespace {

std::string Printf(const char* format, double value) {
  char text[512];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

std::string G(double value) {
  char text[kNumberRoom];
  return std::string(text, FormatG(text, value));
}
std::string F(double value) {
  char text[kNumberRoom];
  return std::string(text, FormatF(text, value));
}
std::string G15(double value) {
  TextBuffer b;
  b.PaddedG(value, 15);
  return b.str();
}

// Runs `body` once as the tests run and once with flush-to-zero and denormals-are-zero on, as
// the program runs; the control register is put back afterwards.
template <class Body>
void InBothFloatingPointModes(const Body& body) {
  body("default modes");
#if defined(__x86_64__) || defined(__i386__)
  const unsigned saved = _mm_getcsr();
  EnableFlushToZero();
  body("flush-to-zero and denormals-are-zero");
  _mm_setcsr(saved);
#endif
}

double FromBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

const double kHardValues[] = {
    0.0, -0.0, 1.0, -1.0, 0.5, 101325.0, 1013250.0, 0.00001, 288.15, 1e-5, 1e-4, 9.99999e-5,
    // round up to a new digit in %g and %f
    999999.5, 999999.4999, 9999995.0, 9.9999995e-5, 9.9999996e-5, 0.99999950000000004, 0.0000005, 0.0000004999,
    // ties, exact in binary, and the neighbours of one
    0.5e-6, 2.5, 1.25, 1234565.0, 1234575.0, 0.1234565, 2.5e-7, 1.0000005, 1e15 + 0.5, 4503599627370495.5,
    // values that round differently in %g and %f
    123456.65, 0.0001234565, 1e21, 1e22, 123456789012345678.0,
    -999999.5, -9.9999995e-5, -0.0000005, -288.15, -1e-300,
    DBL_MIN, -DBL_MIN, DBL_MAX, -DBL_MAX, DBL_EPSILON, DBL_TRUE_MIN, -DBL_TRUE_MIN, 1e-310, -2.5e-320,
    FromBits(0x000fffffffffffffull),  // the largest subnormal
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::signaling_NaN(),
};

TEST(OutputTextTest, HardValuesGivePrintfBytes) {
  InBothFloatingPointModes([](const char* mode) {
    for (double v : kHardValues) {
      const std::string at = std::string(mode) + ", " + Printf("%.17g", v);
      EXPECT_EQ(G(v), Printf("%g", v)) << at;
      EXPECT_EQ(F(v), Printf("%f", v)) << at;
      EXPECT_EQ(G15(v), Printf("%15g", v)) << at;
    }
  });
}

TEST(OutputTextTest, RandomDoublesGivePrintfBytes) {
  std::mt19937_64 random(20261216);
  InBothFloatingPointModes([&](const char* mode) {
    int differing = 0;
    for (int k = 0; k < 200000 && differing < 5; ++k) {
      // Every bit pattern, and values of a few decimal digits near the rounding boundaries.
      const double v = k % 2 ? FromBits(random())
                             : std::ldexp(static_cast<double>(random() % 20000001) - 1e7, static_cast<int>(random() % 80) - 60);
      const bool same = G(v) == Printf("%g", v) && F(v) == Printf("%f", v);
      if (!same) ++differing;
      EXPECT_TRUE(same) << mode << ": " << Printf("%.17g", v) << " gives " << G(v) << " and " << F(v);
    }
  });
}

TEST(OutputTextTest, IntegersAndPaddedTextGivePrintfBytes) {
  for (int v : {0, 1, -1, 7, 10, 123456789, INT_MAX, INT_MIN}) {
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%d", v);
    TextBuffer b;
    b.Int(v);
    EXPECT_EQ(b.str(), expected);
    std::snprintf(expected, sizeof(expected), "%15d", v);
    b.clear();
    b.PaddedInt(v, 15);
    EXPECT_EQ(b.str(), expected);
  }
  for (const std::string text : {"", "N1", "fourteen bytes", "fifteen bytes!!", "a name of twenty bytes"}) {
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%15s", text.c_str());
    TextBuffer b;
    b.Padded(text, 15);
    EXPECT_EQ(b.str(), expected) << text;
  }
}

// The three files as a printf of every value writes them, for the comparison of whole files.
std::string Reference(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Reference(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = nullptr;
  const int n = vasprintf(&text, format, args);
  va_end(args);
  std::string s(text, n > 0 ? static_cast<std::size_t>(n) : 0);
  std::free(text);
  return s;
}

std::string ReferenceHistory(int points) {
  std::string s = "TITLE =\"" + Case.CaseName + " Results VS Iter\"\nVARIABLES = \"Iter\",";
  const int nc = ComponentMap.size(), nn = NodeMap.size();
  for (int i = 1; i <= nc; ++i) {
    const std::string& name = ComponentMap[i].Name;
    s += "\"CompMF-" + name + "\",\"CompMa-" + name + "\",\"CompPre-" + name + "\" " + (i != nc ? ", " : "");
    if (i % 10 == 0) s += "\n";
  }
  for (int j = 1; j <= nn; ++j) {
    s += "\"NodeP-" + NodeMap[j].Name + "\"" + (j != nn ? ", " : "");
    if (j % 10 == 0 || j == nn) s += "\n";
  }
  s += Reference("ZONE T =\"Component And Point Zone\",I = %d, F=POINT\n", points);
  for (int n = 1; n <= points; ++n) {
    s += Reference("%d \n", n);
    for (int i = 1; i <= nc; ++i) {
      s += Reference("%g %g %g ", Histories.MFHistory[n - 1][i - 1], Histories.MAHistory[n - 1][i - 1],
                     Histories.SPHistory[n - 1][i - 1]);
      if (i % 10 == 0) s += "\n";
    }
    for (int j = 1; j <= nn; ++j) {
      s += Reference("%g ", Histories.PHistory[n - 1][j - 1]);
      if (j % 10 == 0 || j == nn) s += "\n";
    }
  }
  return s;
}

// The restart file of a network whose names need no escaping, as "%f" of every value writes it.
std::string ReferenceRestart(bool swirl) {
  const char* keys[] = {"A", "MF", "TP", "TT", "SP", "ST", "MA", "V", "SW", "DEN"};
  std::string s = "{\n\"Components\":[\n";
  for (const Component& c : ComponentMap) {
    s += "{\n\"Name\":\"" + c.Name + "\",\n\"Arms\":[\n";
    for (int j = 0; j < c.NumArms; ++j) {
      s += Reference("{\n\"ArmID\":\"%d\",\n", j + 1);
      const double values[] = {c.A[j], c.MF[j], c.TP[j], c.TT[j], c.SP[j], c.ST[j], c.MA[j], c.V[j], c.SW[j], c.DEN[j]};
      for (int k = 0; k < 10; ++k)
        if (swirl || k != 8) s += Reference("\"%s\":\"%f\"%s\n", keys[k], values[k], k < 9 ? "," : "");
      s += j + 1 < c.NumArms ? "},\n" : "}\n";
    }
    s += c.Id < ComponentMap.size() ? "]\n},\n" : "]\n}\n";
  }
  s += "],\n\"Nodes\":[\n";
  for (const Node& n : NodeMap) {
    s += Reference("{\n\"Name\":\"%s\",\n\"TP\":\"%f\",\n", n.Name.c_str(), n.TP);
    if (swirl) s += Reference("\"SW\":\"%f\",\n", n.SW);
    s += Reference("\"TT\":\"%f\"\n", n.TT);
    s += n.Id < NodeMap.size() ? "},\n" : "}\n";
  }
  return s + "]\n}\n";
}

// The numbers of the results file in the order it writes them, each as "%g" gives it; the file
// itself, with its GBK labels, is checked field by field in ResultsTest, so here only the
// numbers are compared, in order.
std::vector<std::string> ReferenceResultNumbers(bool swirl, int format) {
  std::vector<std::string> numbers;
  auto add = [&](double v) { numbers.push_back(Printf("%g", v)); };
  for (const Node& n : NodeMap) {
    add(n.TP);
    if (format == 2 && swirl) add(n.SW);
    add(n.TT);
  }
  for (const Component& c : ComponentMap) {
    if (format == 1) {
      for (int j = 0; j < c.NumArms; ++j) {
        for (double v : {c.A[j], c.MF[j], c.TP[j], c.TT[j], c.SP[j], c.ST[j], c.MA[j], c.V[j], c.DEN[j]}) add(v);
        if (swirl) add(c.SW[j]);
        for (double fh : c.FH) add(fh);
      }
    } else {
      for (auto field : {&Component::A, &Component::MF, &Component::TP, &Component::TT, &Component::SP, &Component::ST,
                         &Component::MA, &Component::V, &Component::SW, &Component::DEN}) {
        if (field == &Component::SW && !swirl) continue;
        for (int j = 0; j < c.NumArms; ++j) add((c.*field)[j]);
      }
    }
  }
  return numbers;
}

// The numbers of a results file in order. The table (every cell of this network fits its 15
// bytes): the cells after the name of the node rows, after the name, type and arm of the element
// rows. The JSON-like text: the quoted values of the value lines.
std::vector<std::string> ResultNumbers(const std::string& text, int format) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = text.find('\n', pos);
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  std::vector<std::string> numbers;
  const std::size_t nodeRows = static_cast<std::size_t>(NodeMap.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    if (format == 2) {
      const std::size_t colon = l.find("\":\"");
      if (colon == std::string::npos || l.rfind("\"Name\"", 0) == 0 || l.rfind("\"Type\"", 0) == 0) continue;
      numbers.push_back(l.substr(colon + 3, l.find('"', colon + 3) - colon - 3));
      continue;
    }
    const bool nodeRow = k >= 2 && k < 2 + nodeRows;
    if (!nodeRow && k < 4 + nodeRows) continue;  // titles and headings
    for (std::size_t cell = nodeRow ? 1 : 3; 15 * cell + 15 <= l.size(); ++cell) {
      const std::string c = l.substr(15 * cell, 15);
      numbers.push_back(c.substr(c.find_first_not_of(' ')));
    }
  }
  return numbers;
}

class OutputFilesBothWays : public FreshCaseTest {};

// A generated chain of chambers with values drawn from every range: the writers' files are those
// that a printf of every value gives.
TEST_F(OutputFilesBothWays, WholeFilesOfAGeneratedNetworkMatchPrintf) {
  const std::string dir = MakeTempDir();
  std::mt19937_64 random(7);
  auto value = [&]() {
    switch (random() % 6) {
      case 0: return FromBits(random());  // any double, NaN and infinities included
      case 1: return std::ldexp(static_cast<double>(random() % 2000001) - 1e6, static_cast<int>(random() % 40) - 30);
      case 2: return (static_cast<double>(random() % 1000000) + 0.5) * std::pow(10.0, static_cast<int>(random() % 14) - 10);
      case 3: return 101325.0 + static_cast<double>(random() % 1000000) / 7.0;
      case 4: return -0.0;
      default: return static_cast<double>(random() % 3000) / 10.0 - 100.0;
    }
  };
  for (bool swirl : {false, true}) {
    ResetCaseState();
    Case.SolveSwirl = swirl;
    Case.CaseName = dir + "/gen";
    const int nodes = 37;
    for (int j = 1; j <= nodes; ++j) {
      const int id = AddTestNode("N" + std::to_string(j), value(), value());
      NodeMap[id].SW = value();
    }
    AddTestComponent("In", 1, {"N1"});
    for (int j = 1; j < nodes; ++j) AddTestComponent("L" + std::to_string(j), 13, {"N" + std::to_string(j), "N" + std::to_string(j + 1)});
    AddTestComponent("Out", 2, {"N" + std::to_string(nodes)});
    for (Component& c : ComponentMap) {
      for (int j = 0; j < c.NumArms; ++j)
        for (auto field : {&Component::A, &Component::MF, &Component::TP, &Component::TT, &Component::SP, &Component::ST,
                           &Component::MA, &Component::V, &Component::SW, &Component::DEN})
          (c.*field)[j] = value();
      for (double& fh : c.FH) fh = value();
    }
    const int points = 13;
    Histories.Extend(points);
    for (int n = 0; n < points; ++n) {
      for (auto* h : {&Histories.MFHistory, &Histories.MAHistory, &Histories.SPHistory})
        for (double& v : (*h)[n]) v = value();
      for (double& v : Histories.PHistory[n]) v = value();
    }
    Settings.Iter = points + 1;

    InBothFloatingPointModes([&](const char* mode) {
      const std::string at = std::string(mode) + (swirl ? ", swirl" : ", no swirl");
      ASSERT_TRUE(WriteConvergenceHistory());
      EXPECT_EQ(ReadFile(dir + "/gen.txy"), ReferenceHistory(points)) << at;
      ASSERT_TRUE(WriteRestartFile());
      EXPECT_EQ(ReadFile(dir + "/gen.rst"), ReferenceRestart(swirl)) << at;
      for (int format : {1, 2}) {
        Case.OutputFormat = format;
        ASSERT_TRUE(OutputResults());
        EXPECT_EQ(ResultNumbers(ReadFile(dir + "/gen.out"), format), ReferenceResultNumbers(swirl, format))
            << at << ", output format " << format;
      }
    });
  }
}

}  // namespace
