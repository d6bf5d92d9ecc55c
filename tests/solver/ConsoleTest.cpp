// A console that fails must not cost the run: with standard output a pipe whose reader has gone
// (QUELM case 0 2 0 | head -1) or closed altogether, the run goes on, writes the output files a
// run with a console writes, and ends with the same status.
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "TestSupport.h"

namespace {

enum class Console { BrokenPipe, Closed };

// Runs the program on case "case" of `dir` with standard output and error given as `console`;
// returns the exit status, or -1 when the program did not exit of itself (a signal ended it).
int RunWithConsole(const std::string& dir, Console console) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -2;
  // The read end goes before the program starts: every write to the pipe then fails.
  close(pipeEnds[0]);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (console == Console::BrokenPipe) {
      dup2(pipeEnds[1], STDOUT_FILENO);
      dup2(pipeEnds[1], STDERR_FILENO);
    } else {
      close(STDOUT_FILENO);
      close(STDERR_FILENO);
    }
    close(pipeEnds[1]);
    execl(QUELM_EXE, QUELM_EXE, "case", "0", "2", "0", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Console, AConsoleThatFailsCostsTheRunNothing) {
  // The incompressible loop prints far more than a pipe's buffer before its files are written, so
  // the console fails long before the end of the run.
  const std::string examples = QUELM_EXAMPLES_DIR;
  auto caseDir = [&] {
    const std::string dir = MakeTempDir();
    WriteFile(dir + "/case.inp", ReadFile(examples + "/incompressible_loop.inp"));
    WriteFile(dir + "/case.mtl", ReadFile(examples + "/incompressible_loop.mtl"));
    return dir;
  };
  const std::string reference = caseDir();
  const ProgramRun run = RunProgram(reference, {"case", "0", "2", "0"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  ASSERT_GT(run.out.size(), 65536u / 4) << "the case prints too little to fill a pipe";
  for (const Console console : {Console::BrokenPipe, Console::Closed}) {
    SCOPED_TRACE(console == Console::BrokenPipe ? "a pipe without a reader" : "a closed console");
    const std::string dir = caseDir();
    EXPECT_EQ(RunWithConsole(dir, console), run.status);
    for (const char* ext : {".out", ".rst", ".txy"}) {
      ASSERT_TRUE(PathExists(dir + "/case" + ext)) << ext;
      EXPECT_EQ(ReadFile(dir + "/case" + ext), ReadFile(reference + "/case" + ext)) << ext;
    }
  }
}

}  // namespace
