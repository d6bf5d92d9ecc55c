/*
 * Gives the tests temporary folders, file helpers, output capture and two ways of running the
 * program: as a child process through the shell, or in-process by calling RunQuelm after a reset
 * of the global case state. Temporary folders are recorded in a function-local static and removed
 * at program exit. An in-process run switches the working folder and the stdout and stderr
 * descriptors for its duration and restores them, with the floating-point environment, afterwards.
 * The fixtures reset the shared case state around each test, and the single-thread one also pins
 * the worker threads.
 */
#include "TestSupport.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "case/Case.h"
#include "platform/Parallel.h"
#include "platform/Platform.h"
#include "records/CaseState.h"
#include "records/Error.h"
#include "solver/Solver.h"

namespace fs = std::filesystem;

namespace {
// Removal happens in the static's destructor at exit; the error_code overload keeps a failed
// removal from throwing.
struct TempDirs {
  std::vector<std::string> dirs;
  ~TempDirs() {
    std::error_code ec;
    for (const auto& d : dirs) fs::remove_all(d, ec);
  }
};
TempDirs& AllTempDirs() {
  static TempDirs t;
  return t;
}

// Wraps in single quotes; each embedded quote closes the string, adds an escaped quote and reopens
// it, so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char ch : s) {
    if (ch == '\'') q += "'\\''";
    else q += ch;
  }
  return q + "'";
}
}  // namespace

void FreshCaseTest::SetUp() { ResetCaseState(); }
void FreshCaseTest::TearDown() { ResetCaseState(); }

void SingleThreadCaseTest::SetUp() {
  FreshCaseTest::SetUp();
  // Threads are pinned after the reset and restored before the teardown reset, in mirror order.
  SetWorkerThreads(1);
}
void SingleThreadCaseTest::TearDown() {
  SetWorkerThreads(0);
  FreshCaseTest::TearDown();
}

std::string MakeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "quelm-test-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so it needs a writable, null-terminated copy of the
  // pattern.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const char* made = mkdtemp(buf.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  AllTempDirs().dirs.push_back(made);
  return made;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened yields an empty string.
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool PathExists(const std::string& path) { return fs::exists(path); }

std::string CaptureOutput(const std::function<void()>& body, bool alsoStderr) {
  // Flushing first keeps output buffered before the call out of the capture.
  std::fflush(stdout);
  std::fflush(stderr);
  std::FILE* tmp = std::tmpfile();
  const int savedOut = dup(fileno(stdout));
  const int savedErr = dup(fileno(stderr));
  // Redirecting at the descriptor level catches C stdio and iostream writes alike; stderr stays on
  // its descriptor unless alsoStderr.
  dup2(fileno(tmp), fileno(stdout));
  if (alsoStderr) dup2(fileno(tmp), fileno(stderr));
  try {
    body();
  } catch (...) {
    // On an exception the descriptors are restored and the captured text is dropped before
    // rethrowing.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, fileno(stdout));
    dup2(savedErr, fileno(stderr));
    close(savedOut);
    close(savedErr);
    std::fclose(tmp);
    throw;
  }
  // Flush before restoring, or output still buffered from body would reach the real descriptors
  // instead of tmp.
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, fileno(stdout));
  dup2(savedErr, fileno(stderr));
  close(savedOut);
  close(savedErr);
  std::string text;
  // Reading starts from the beginning of what body wrote.
  std::rewind(tmp);
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), tmp)) > 0) text.append(chunk, got);
  std::fclose(tmp);
  return text;
}

ProgramRun RunProgram(const std::string& dir, const std::vector<std::string>& args, const std::string& env) {
  const std::string outFile = dir + "/.quelm-stdout";
  const std::string errFile = dir + "/.quelm-stderr";
  // env is inserted unquoted, so it can hold shell variable assignments for the child.
  std::string cmd = "cd " + ShellQuote(dir) + " && " + env + (env.empty() ? "" : " ") + ShellQuote(QUELM_EXE);
  for (const auto& a : args) cmd += " " + ShellQuote(a);
  cmd += " >" + ShellQuote(outFile) + " 2>" + ShellQuote(errFile);
  const int raw = std::system(cmd.c_str());
  ProgramRun run;
  // A child stopped by a signal rather than exiting gets status −1.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadFile(outFile);
  run.err = ReadFile(errFile);
  fs::remove(outFile);
  fs::remove(errFile);
  return run;
}

ReadOutcome ReadCaseFile(const std::string& path, int inputFormat) {
  ReadOutcome r;
  // FatalError is caught inside the capture so its printed output is still returned; other
  // exceptions pass through CaptureOutput.
  r.out = CaptureOutput([&] {
    try {
      ReadInput(path.c_str(), inputFormat);
    } catch (const FatalError& e) {
      r.failed = true;
      r.status = e.Status();
      r.message = e.what();
    }
  });
  return r;
}

std::string ExpectedBanner(const std::string& caseName) {
  return "\n"
         "*****************************************\n"
         "*                                       *\n"
         "*                   QUELM               *\n"
         "*                                       *\n"
         "*****************************************\n"
         "\n"
         "Case:" + caseName + "\n";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // EXPECT_NE records a failure without stopping the test; the text is then returned unchanged,
  // and only the first match is ever replaced.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

void CopyFixture(const std::string& name, const std::string& dir, bool fromExamples) {
  const fs::path from = fs::path(fromExamples ? QUELM_EXAMPLES_DIR : QUELM_TEST_CASES_DIR) / name;
  // Only the file name is kept, so a fixture from a subfolder lands directly in dir.
  fs::copy_file(from, fs::path(dir) / fs::path(name).filename(), fs::copy_options::overwrite_existing);
}

ProgramRun RunInProcess(const std::string& dir, const std::string& name) {
  // The destructor restores the working folder even when the run throws.
  struct WorkingFolder {
    fs::path saved = fs::current_path();
    explicit WorkingFolder(const std::string& to) { fs::current_path(to); }
    ~WorkingFolder() { fs::current_path(saved); }
  } here(dir);
  std::fenv_t modes;
  // The floating-point modes are saved so that changes made during the run do not leak into later
  // tests.
  std::fegetenv(&modes);
  ResetCaseState();
  std::vector<std::string> args = {"QUELM", name, "0", "2", "0"};
  std::vector<char*> argv;
  // std::string::data() gives the mutable char* that argv needs; the list ends with a null pointer
  // as in a real argv.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ProgramRun run;
  run.out = CaptureOutput([&] { run.status = RunQuelm(static_cast<int>(args.size()), argv.data()); }, true);
  std::fesetenv(&modes);
  return run;
}
bool MakeUnreadable(const std::string& path, UnreadableKind kind, const std::string& prefix, const std::string& text) {
  switch (kind) {
    case UnreadableKind::Folder: fs::create_directory(path); return true;
    case UnreadableKind::Fifo: return mkfifo(path.c_str(), 0644) == 0;
    case UnreadableKind::NoPermission: break;
  }
  WriteFile(path, text);
  chmod(path.c_str(), 0);
  // Returns whether the path ended up unreadable: test -r fails, giving a nonzero result, when the
  // permission bits are enforced for the user the prefix runs it as.
  return std::system((prefix + (prefix.empty() ? "" : " ") + "test -r " + ShellQuote(path)).c_str()) != 0;
}

std::string UnreadableCause(UnreadableKind kind) {
  switch (kind) {
    case UnreadableKind::Folder: return "it is a folder";
    case UnreadableKind::Fifo: return "it is a FIFO, not a regular file";
    case UnreadableKind::NoPermission: break;
  }
  return "Permission denied";
}

std::string UnprivilegedPrefix() {
  // Root passes permission checks, so as root the check is run through setpriv under another user
  // and group.
  return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
}

void OpenToEveryone(const std::string& dir) { chmod(dir.c_str(), 0755); }
