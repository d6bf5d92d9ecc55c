// Helpers shared by the tests: fresh case state, temporary folders, files, captured console
// output, and runs of the built program.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A test that starts from the state before any case was read.
class FreshCaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A new empty folder under the system's temporary folder; removed with its content at exit.
std::string MakeTempDir();
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
bool PathExists(const std::string& path);

// Runs `body` with standard output (and, with `alsoStderr`, standard error) captured.
std::string CaptureOutput(const std::function<void()>& body, bool alsoStderr = false);

struct ProgramRun {
  int status = -1;       // exit status as the shell sees it (0..255)
  std::string out;       // standard output
  std::string err;       // standard error
};
// Runs the built QUELM in `dir` with `args`; `env` is prefixed to the command (VAR=value ...).
ProgramRun RunProgram(const std::string& dir, const std::vector<std::string>& args, const std::string& env = "");
// Runs QUELM inside this process on the JSON case `name` with `dir` as the working folder, from a
// fresh case state, and returns its exit status and console output (standard output and error in
// `out`). The caller's floating-point modes are restored.
ProgramRun RunInProcess(const std::string& dir, const std::string& name);

// The outcome of reading a case file in-process with ReadInput: whether a FatalError ended it
// (its status and message) and what the reading printed on standard output.
struct ReadOutcome {
  bool failed = false;
  int status = 0;
  std::string message;
  std::string out;
};
ReadOutcome ReadCaseFile(const std::string& path, int inputFormat);

// The banner the program prints for a case name.
std::string ExpectedBanner(const std::string& caseName);

// `text` with its first `from` replaced by `to`; a test failure when `from` is not there.
std::string Replaced(std::string text, const std::string& from, const std::string& to);

// Copies a fixture of tests/cases (or, with fromExamples, of examples/) into `dir`.
void CopyFixture(const std::string& name, const std::string& dir, bool fromExamples = false);
