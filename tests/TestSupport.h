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

// A FreshCaseTest whose runs make their passes on the calling thread: the laws are what is tested,
// and many short runs stay fast under the thread sanitizer too.
class SingleThreadCaseTest : public FreshCaseTest {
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
// Runs QUELM inside this process with `dir` as the working folder on the JSON case `name`, from a
// fresh case state; standard output and error are captured together in `out`. The caller's
// floating-point modes are restored.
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

// A file of a case folder that is there but cannot be read.
enum class UnreadableKind { Folder, Fifo, NoPermission };
constexpr UnreadableKind kUnreadableKinds[] = {UnreadableKind::Folder, UnreadableKind::Fifo,
                                               UnreadableKind::NoPermission};
// Makes one at `path` (a file without read permission holds `text`). Returns false when it turns
// out readable to the programs that `prefix` runs (root reads a file whatever its permission bits
// say): the caller then skips it and says so.
bool MakeUnreadable(const std::string& path, UnreadableKind kind, const std::string& prefix = "",
                    const std::string& text = "{}");
// What the readers say of it: "it is a folder", "it is a FIFO, not a regular file", "Permission denied".
std::string UnreadableCause(UnreadableKind kind);
// A command prefix that runs a program as an unprivileged user when the tests run as root, so that
// a file without read permission is unreadable to it; empty otherwise. The folder of such a run
// must be open to that user (OpenToEveryone).
std::string UnprivilegedPrefix();
void OpenToEveryone(const std::string& dir);

// Copies a fixture of tests/cases (or, with fromExamples, of examples/) into `dir`.
void CopyFixture(const std::string& name, const std::string& dir, bool fromExamples = false);
