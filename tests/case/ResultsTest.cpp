/*
 * Tests the three output writers and the output file they share. OutputResults writes CaseName +
 * ".out" in the form that Case.OutputFormat picks: a JSON-like text with a '#' remark after each
 * value, or a fixed-width table; both are GBK bytes, so the tests convert with iconv before
 * comparing with UTF-8 literals. OutputResults, WriteRestartFile and WriteConvergenceHistory are
 * checked together on how a new file replaces an older one, on reporting a file that cannot be
 * written while leaving nothing behind, and on names at the length limit. An OutputFile that is
 * never committed leaves the older file in place.
 */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <iconv.h>

#include "NetworkBuilder.h"
#include "TestSupport.h"
#include "case/Case.h"
#include "case/OutputText.h"
#include "records/CaseState.h"
#include "records/Records.h"

namespace {

// Converts text between encodings with the C library's iconv(3); a byte sequence that is not
// valid in `from`, or has no form in `to`, is a test failure and ends the text there.
std::string Iconv(const std::string& text, const char* from, const char* to) {
  // iconv_open takes the target encoding first; it returns (iconv_t)-1 when it has no such
  // conversion.
  const iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "no conversion from " << from << " to " << to;
    return std::string();
  }
  // Four output bytes per input byte plus four is enough both ways: two GBK bytes become at most
  // three UTF-8 bytes, and UTF-8 to GBK never grows. The input is copied because iconv advances a
  // non-const pointer.
  std::string in = text, out(4 * text.size() + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  // On failure in.size() - inLeft is the offset of the first byte not converted; the converted
  // part is still returned.
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
    ADD_FAILURE() << from << " to " << to << ": " << std::strerror(errno) << " at byte " << in.size() - inLeft;
  iconv_close(cd);
  // Only the bytes iconv wrote are kept: out.size() - outLeft of them.
  out.resize(out.size() - outLeft);
  return out;
}
std::string FromGbk(const std::string& gbk) { return Iconv(gbk, "GBK", "UTF-8"); }
std::string ToGbk(const std::string& utf8) { return Iconv(utf8, "UTF-8", "GBK"); }

// A line of the fixed-width table: every cell right-aligned in 15 bytes of GBK text.
std::string TableLine(const std::vector<std::string>& utf8Cells) {
  std::string line;
  for (const std::string& cell : utf8Cells) {
    const std::string bytes = ToGbk(cell);
    if (bytes.size() < 15) line += std::string(15 - bytes.size(), ' ');
    line += bytes;
  }
  return line + "\n";
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  // directory_iterator has no set order, so callers sort the names before comparing.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

class ResultsTest : public FreshCaseTest {
 protected:
  void SetUp() override {
    FreshCaseTest::SetUp();
    // Case output files then land in the test's own temporary directory as demo plus an extension.
    dir = MakeTempDir();
    Case.CaseName = dir + "/demo";
  }
  std::string Out() const { return ReadFile(dir + "/demo.out"); }

  // Arm j of component `id` with one distinct value per field, so that a swapped column shows.
  static void FillArm(int id, int j, double base) {
    // Each field gets base plus its own tenth, and SW base plus 0.05, so 10.0 gives 10.1 to 10.9
    // and 10.05.
    Component& c = ComponentMap[id];
    c.A[j] = base + 0.1;
    c.MF[j] = base + 0.2;
    c.TP[j] = base + 0.3;
    c.TT[j] = base + 0.4;
    c.SP[j] = base + 0.5;
    c.ST[j] = base + 0.6;
    c.MA[j] = base + 0.7;
    c.V[j] = base + 0.8;
    c.DEN[j] = base + 0.9;
    c.SW[j] = base + 0.05;
  }

  std::string dir;
};

// Values are written as %g writes them: 1013250 as "1.01325e+06"; the last member of an object has
// no comma before its remark, and an empty component list still has its brackets.
TEST_F(ResultsTest, JsonLikeTextWithOneNodeAndNoComponents) {
  AddTestNode("N1", 1013250.0, 288.15);
  OutputResults();
  EXPECT_EQ(FromGbk(Out()),
            "{\n"
            "\"Nodes\":{\n"
            "\"Node\":[\n"
            "{\n"
            "\"Name\":\"N1\",\n"
            "\"Result\":[\n"
            "{\n"
            "\"TP\":\"1.01325e+06\",#节点总压\n"
            "\"TT\":\"288.15\"#节点总温\n"
            "}\n"
            "]\n"
            "}\n"
            "]\n"
            "},\n"
            "\"Components\":{\n"
            "\"Component\":[\n"
            "]\n"
            "}\n"
            "}\n");
}

// Component members are grouped by field, arm 1 then arm 2 (AA1, AA2, M1, M2 and so on), and each
// component also carries its type code.
TEST_F(ResultsTest, JsonLikeTextWithoutSwirl) {
  AddTestNode("N1", 101325.0, 288.15);
  AddTestNode("N2", 100000.0, 300.0);
  const int in = AddTestComponent("In", 1, {"N1"});
  const int orifice = AddTestComponent("Orf", 13, {"N1", "N2"});
  const int odd = AddTestComponent("Odd", 13, {"N1", "N2"});
  ComponentMap[odd].NumArms = 0;  // neither one nor two arms: an empty block
  FillArm(in, 0, 10.0);
  FillArm(orifice, 0, 20.0);
  FillArm(orifice, 1, 30.0);
  // A small negative flow shows the %g form, written as "-1e-05".
  ComponentMap[orifice].MF[1] = -0.00001;
  OutputResults();
  EXPECT_EQ(FromGbk(Out()),
            "{\n\"Nodes\":{\n\"Node\":[\n"
            "{\n\"Name\":\"N1\",\n\"Result\":[\n{\n"
            "\"TP\":\"101325\",#节点总压\n"
            "\"TT\":\"288.15\"#节点总温\n"
            "}\n]\n},\n"
            "{\n\"Name\":\"N2\",\n\"Result\":[\n{\n"
            "\"TP\":\"100000\",#节点总压\n"
            "\"TT\":\"300\"#节点总温\n"
            "}\n]\n}\n"
            "]\n},\n\"Components\":{\n\"Component\":[\n"
            "{\n\"Name\":\"In\",\n\"Type\":\"1\",\n\"Result\":[\n{\n"
            "\"AA1\":\"10.1\",#端口1面积\n"
            "\"M1\":\"10.2\",#端口1质量流量\n"
            "\"TP1\":\"10.3\",#端口1总压\n"
            "\"TT1\":\"10.4\",#端口1总温\n"
            "\"SP1\":\"10.5\",#端口1静压\n"
            "\"ST1\":\"10.6\",#端口1静温\n"
            "\"MA1\":\"10.7\",#端口1马赫数\n"
            "\"V1\":\"10.8\",#端口1速度\n"
            "\"DEN1\":\"10.9\"#端口1密度\n"
            "}\n]\n},\n"
            "{\n\"Name\":\"Orf\",\n\"Type\":\"13\",\n\"Result\":[\n{\n"
            "\"AA1\":\"20.1\",#端口1面积\n"
            "\"AA2\":\"30.1\",#端口2面积\n"
            "\"M1\":\"20.2\",#端口1质量流量\n"
            "\"M2\":\"-1e-05\",#端口2质量流量\n"
            "\"TP1\":\"20.3\",#端口1总压\n"
            "\"TP2\":\"30.3\",#端口2总压\n"
            "\"TT1\":\"20.4\",#端口1总温\n"
            "\"TT2\":\"30.4\",#端口2总温\n"
            "\"SP1\":\"20.5\",#端口1静压\n"
            "\"SP2\":\"30.5\",#端口2静压\n"
            "\"ST1\":\"20.6\",#端口1静温\n"
            "\"ST2\":\"30.6\",#端口2静温\n"
            "\"MA1\":\"20.7\",#端口1马赫数\n"
            "\"MA2\":\"30.7\",#端口2马赫数\n"
            "\"V1\":\"20.8\",#端口1速度\n"
            "\"V2\":\"30.8\",#端口2速度\n"
            "\"DEN1\":\"20.9\",#端口1密度\n"
            "\"DEN2\":\"30.9\"#端口2密度\n"
            "}\n]\n},\n"
            "{\n\"Name\":\"Odd\",\n\"Type\":\"13\",\n\"Result\":[\n{\n"
            "}\n]\n}\n"
            "]\n}\n}\n");
}

// N2 is named only by the orifice and never given values, so all its fields are written as "0";
// node SW sits between TP and TT, arm SW just before DEN.
TEST_F(ResultsTest, JsonLikeTextWithSwirl) {
  Case.SolveSwirl = true;
  AddTestNode("N1", 1013250.0, 288.15);
  NodeMap[1].SW = 0.45;
  const int in = AddTestComponent("In", 2, {"N1"});
  const int orifice = AddTestComponent("Orf", 13, {"N1", "N2"});
  FillArm(in, 0, 10.0);
  FillArm(orifice, 0, 20.0);
  FillArm(orifice, 1, 30.0);
  OutputResults();
  EXPECT_EQ(FromGbk(Out()),
            "{\n\"Nodes\":{\n\"Node\":[\n"
            "{\n\"Name\":\"N1\",\n\"Result\":[\n{\n"
            "\"TP\":\"1.01325e+06\",#节点总压\n"
            "\"SW\":\"0.45\",#节点涡量\n"
            "\"TT\":\"288.15\"#节点总温\n"
            "}\n]\n},\n"
            "{\n\"Name\":\"N2\",\n\"Result\":[\n{\n"
            "\"TP\":\"0\",#节点总压\n"
            "\"SW\":\"0\",#节点涡量\n"
            "\"TT\":\"0\"#节点总温\n"
            "}\n]\n}\n"
            "]\n},\n\"Components\":{\n\"Component\":[\n"
            "{\n\"Name\":\"In\",\n\"Type\":\"2\",\n\"Result\":[\n{\n"
            "\"AA1\":\"10.1\",#端口1面积\n"
            "\"M1\":\"10.2\",#端口1质量流量\n"
            "\"TP1\":\"10.3\",#端口1总压\n"
            "\"TT1\":\"10.4\",#端口1总温\n"
            "\"SP1\":\"10.5\",#端口1静压\n"
            "\"ST1\":\"10.6\",#端口1静温\n"
            "\"MA1\":\"10.7\",#端口1马赫数\n"
            "\"V1\":\"10.8\",#端口1速度\n"
            "\"SW1\":\"10.05\",#端口1涡量\n"
            "\"DEN1\":\"10.9\"#端口1密度\n"
            "}\n]\n},\n"
            "{\n\"Name\":\"Orf\",\n\"Type\":\"13\",\n\"Result\":[\n{\n"
            "\"AA1\":\"20.1\",#端口1面积\n"
            "\"AA2\":\"30.1\",#端口2面积\n"
            "\"M1\":\"20.2\",#端口1质量流量\n"
            "\"M2\":\"30.2\",#端口2质量流量\n"
            "\"TP1\":\"20.3\",#端口1总压\n"
            "\"TP2\":\"30.3\",#端口2总压\n"
            "\"TT1\":\"20.4\",#端口1总温\n"
            "\"TT2\":\"30.4\",#端口2总温\n"
            "\"SP1\":\"20.5\",#端口1静压\n"
            "\"SP2\":\"30.5\",#端口2静压\n"
            "\"ST1\":\"20.6\",#端口1静温\n"
            "\"ST2\":\"30.6\",#端口2静温\n"
            "\"MA1\":\"20.7\",#端口1马赫数\n"
            "\"MA2\":\"30.7\",#端口2马赫数\n"
            "\"V1\":\"20.8\",#端口1速度\n"
            "\"V2\":\"30.8\",#端口2速度\n"
            "\"SW1\":\"20.05\",#端口1涡量\n"
            "\"SW2\":\"30.05\",#端口2涡量\n"
            "\"DEN1\":\"20.9\",#端口1密度\n"
            "\"DEN2\":\"30.9\"#端口2密度\n"
            "}\n]\n}\n"
            "]\n}\n}\n");
}

// Names are written without escaping: quotes and backslashes appear as they are in both formats.
TEST_F(ResultsTest, NamesAreWrittenByteForByteInBothFormats) {
  const std::string name = "A\"b\\c";
  AddTestNode(name, 1.0, 2.0);
  OutputResults();
  EXPECT_NE(Out().find("\"Name\":\"A\"b\\c\",\n"), std::string::npos);
  // Format 1 selects the table; the second call replaces the text file written by the first.
  Case.OutputFormat = 1;
  OutputResults();
  // The five-byte name gets 10 blanks, and the node's TP of 1.0, written "1", gets 14.
  EXPECT_NE(Out().find(std::string(10, ' ') + name + std::string(14, ' ') + "1"), std::string::npos);
}

TEST_F(ResultsTest, TableWithoutSwirl) {
  Case.OutputFormat = 1;
  AddTestNode("N1", 1013250.0, 288.15);
  AddTestNode("N2", 101325.0, 300.0);
  const int in = AddTestComponent("In", 1, {"N1"});
  // A name longer than its 15-byte cell is written whole.
  const int orifice = AddTestComponent("Orifice_0123456789ab", 13, {"N1", "N2"});  // 20 bytes
  FillArm(in, 0, 10.0);
  FillArm(orifice, 0, 20.0);
  FillArm(orifice, 1, 30.0);
  ComponentMap[orifice].MF[0] = 0.00001;
  // The four FH values follow density and repeat on every arm line of their component.
  ComponentMap[in].FH = {1.5, 2.5, 3.5, 4.5};
  ComponentMap[orifice].FH = {0.61, 0.0, -1.0, 1e-7};
  OutputResults();

  const std::vector<std::string> orificeFH = {"0.61", "0", "-1", "1e-07"};
  // mf overrides the mass-flow cell for values whose %g form is not the one-decimal text g gives.
  auto armLine = [](std::vector<std::string> head, double base, std::vector<std::string> fh, std::string mf) {
    auto g = [base](double d) {
      char text[32];
      std::snprintf(text, sizeof(text), "%.1f", base + d);  // the values are exact to one decimal
      return std::string(text);
    };
    std::vector<std::string> cells = head;
    for (const std::string& v : {g(0.1), mf.empty() ? g(0.2) : mf, g(0.3), g(0.4), g(0.5), g(0.6), g(0.7),
                                 g(0.8), g(0.9)})
      cells.push_back(v);
    for (const std::string& v : fh) cells.push_back(v);
    return TableLine(cells);
  };
  // The mass-flow heading carries its own trailing blank, so its cell holds nine bytes of text
  // after six blanks.
  const std::string expected =
      ToGbk("节点计算结果：\n") + TableLine({"节点ID", "总压", "总温"}) + TableLine({"N1", "1.01325e+06", "288.15"}) +
      TableLine({"N2", "101325", "300"}) + ToGbk("元件计算结果：\n") +
      TableLine({"元件ID", "元件类型", "端口", "流通面积", "质量流量 ", "总压", "总温", "静压", "静温", "马赫数", "速度",
                 "密度", "FH1", "FH2", "FH3", "FH4"}) +
      armLine({"In", "1", "1"}, 10.0, {"1.5", "2.5", "3.5", "4.5"}, "") +
      armLine({"Orifice_0123456789ab", "13", "1"}, 20.0, orificeFH, "1e-05") +
      armLine({"Orifice_0123456789ab", "13", "2"}, 30.0, orificeFH, "");
  EXPECT_EQ(Out(), expected);
}

TEST_F(ResultsTest, TableCellWidthsCountBytes) {
  Case.OutputFormat = 1;
  AddTestComponent("Orifice_0123456789ab", 13, {"N1", "N2"});
  OutputResults();
  const std::string out = Out();
  // heading is the start of the column heading line that follows the component title.
  const std::size_t heading = out.find('\n', out.find(ToGbk("元件计算结果："))) + 1;
  // The mass-flow heading: six blanks, eight bytes of GBK text and its own trailing blank.
  EXPECT_EQ(out.substr(heading + 4 * 15, 15), std::string(6, ' ') + ToGbk("质量流量") + " ");
  // A 20-byte name is written whole and pushes the rest of its line 5 bytes to the right.
  const std::size_t arm = out.find('\n', heading) + 1;
  EXPECT_EQ(out.substr(arm, 20 + 30), "Orifice_0123456789ab" + std::string(13, ' ') + "13" + std::string(14, ' ') + "1");
}

// The component table gains a swirl column between density and FH1, while the node table stays
// without SW.
TEST_F(ResultsTest, TableWithSwirlHasTheSwirlColumnBeforeTheModelOutputs) {
  Case.OutputFormat = 1;
  Case.SolveSwirl = true;
  const int in = AddTestComponent("In", 1, {"N1"});
  NodeMap[1].SW = 0.3;  // the node table has no swirl
  FillArm(in, 0, 10.0);
  OutputResults();
  EXPECT_EQ(Out(), ToGbk("节点计算结果：\n") + TableLine({"节点ID", "总压", "总温"}) + TableLine({"N1", "0", "0"}) +
                       ToGbk("元件计算结果：\n") +
                       TableLine({"元件ID", "元件类型", "端口", "流通面积", "质量流量 ", "总压", "总温", "静压", "静温",
                                  "马赫数", "速度", "密度", "涡量", "FH1", "FH2", "FH3", "FH4"}) +
                       TableLine({"In", "1", "1", "10.1", "10.2", "10.3", "10.4", "10.5", "10.6", "10.7", "10.8",
                                  "10.9", "10.05", "0", "0", "0", "0"}));
}

// Each unknown format value still replaces an older file with an empty one and records the timer.
TEST_F(ResultsTest, AnyOtherFormatLeavesAnEmptyFileAndStillTimes) {
  for (int format : {0, 3, -1, 100}) {
    ResetCaseState();
    Case.CaseName = dir + "/demo";
    Case.OutputFormat = format;
    AddTestComponent("In", 1, {"N1"});
    WriteFile(dir + "/demo.out", "older results\n");
    OutputResults();
    EXPECT_TRUE(PathExists(dir + "/demo.out")) << format;
    EXPECT_EQ(Out(), "") << format;
    EXPECT_EQ(Case.TimerTable.count("OutputResults"), 1u) << format;
  }
}

// The three writers share how a file replaces an older one and what happens when it cannot be made.
struct Writer {
  bool (*write)();
  const char* extension;
};
const Writer kWriters[] = {{OutputResults, ".out"}, {WriteRestartFile, ".rst"}, {WriteConvergenceHistory, ".txy"}};

// The older file is 100000 bytes of 0x01; an output that only overwrote its start would keep that
// tail, which the size and byte checks catch.
TEST_F(ResultsTest, EveryOutputFileReplacesAnOlderOneWhole) {
  AddTestComponent("In", 1, {"N1"});
  for (const Writer& w : kWriters) {
    const std::string path = dir + "/demo" + w.extension;
    // A byte no output holds: the folder name (and so the history title) may hold any letter.
    WriteFile(path, std::string(100000, '\x01'));
    EXPECT_TRUE(w.write()) << w.extension;
    const std::string text = ReadFile(path);
    EXPECT_LT(text.size(), 2000u) << w.extension;
    EXPECT_EQ(text.find('\x01'), std::string::npos) << w.extension;
    EXPECT_EQ(text.substr(0, 1), w.extension == std::string(".txy") ? "T" : "{") << w.extension;
  }
  std::vector<std::string> files = FilesIn(dir);
  std::sort(files.begin(), files.end());
  // Exactly the three output files remain, so no temporary file outlives a successful write.
  EXPECT_EQ(files, (std::vector<std::string>{"demo.out", "demo.rst", "demo.txy"}));
}

// A file that cannot be created, written or put in place: the writer says so on standard error,
// naming the file and the cause, returns false and leaves no file behind, neither a temporary
// nor an empty or partial one in place of an earlier file.
TEST_F(ResultsTest, AFileThatCannotBeWrittenIsReportedAndLeftAsItWas) {
  AddTestComponent("In", 1, {"N1"});
  // Directories under the final names make each write end with "Is a directory".
  for (const char* ext : {".out", ".rst", ".txy"}) std::filesystem::create_directory(dir + "/taken" + ext);
  const std::string longName(252, 'n');  // 256 bytes with the extension: past the file-name limit
  struct Failure {
    std::string caseName;
    const char* cause;
  };
  const Failure failures[] = {
      {dir + "/missing-folder/demo", "No such file or directory"},
      {dir + "/taken", "Is a directory"},
      {dir + "/" + longName, "File name too long"},
  };
  for (const Failure& f : failures) {
    Case.CaseName = f.caseName;
    for (const Writer& w : kWriters) {
      bool written = true;
      const std::string console = CaptureOutput([&] { written = w.write(); }, true);
      const std::string file = f.caseName + w.extension;
      // Each failing write returns false and gives one report line naming the file and the
      // system's cause.
      EXPECT_FALSE(written) << file;
      EXPECT_EQ(console, "Output: the file " + file + " cannot be written (" + f.cause +
                             "); an earlier file of that name is left as it was\n");
    }
  }
  // No writer creates a missing folder on the way to its file.
  EXPECT_FALSE(PathExists(dir + "/missing-folder"));
  std::vector<std::string> files = FilesIn(dir);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"taken.out", "taken.rst", "taken.txy"}));
  // Nothing was written into the directory that stood in the way.
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/taken.out"));
}

// The temporary name takes no more room than the final one: a case name whose file names are
// exactly at the limit of 255 bytes is written.
TEST_F(ResultsTest, AFileNameAtTheLengthLimitIsWritten) {
  AddTestComponent("In", 1, {"N1"});
  // 251 bytes plus a four-byte extension reach 255 bytes, the limit the earlier test goes past by
  // one.
  Case.CaseName = dir + "/" + std::string(251, 'n');
  for (const Writer& w : kWriters) {
    EXPECT_TRUE(w.write()) << w.extension;
    EXPECT_EQ(ReadFile(Case.CaseName + w.extension).substr(0, 1), w.extension == std::string(".txy") ? "T" : "{");
  }
  // Three files and no leftover temporary name.
  EXPECT_EQ(FilesIn(dir).size(), 3u);
}

TEST_F(ResultsTest, AnUnfinishedOutputFileLeavesTheOlderFileInPlace) {
  const std::string path = dir + "/demo.out";
  WriteFile(path, "good results\n");
  {
    // The constructor opens the new file while the older one still stands.
    OutputFile file(path);
    ASSERT_TRUE(file.IsOpen());
    file.Write("half of the new");
  }  // never committed, as when a write fails on the way
  EXPECT_EQ(ReadFile(path), "good results\n");
  // The uncommitted text leaves no temporary file beside the kept one.
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"demo.out"});
}

}  // namespace
