// Two runs of one case in one folder at once would write their output files over each other: the
// run holds an advisory lock on its case file, and a second run refuses (status 8) and writes
// nothing while the first holds it. The system releases the lock when the holder dies, so a killed
// run leaves no lock behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "records/Error.h"

namespace {

std::string CaseDir(const std::string& example) {
  const std::string dir = MakeTempDir();
  const std::string examples = QUELM_EXAMPLES_DIR;
  WriteFile(dir + "/case.inp", ReadFile(examples + "/" + example + ".inp"));
  WriteFile(dir + "/case.mtl", ReadFile(examples + "/" + example + ".mtl"));
  return dir;
}

std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

const std::set<std::string> kAfterARun = {"case.inp", "case.mtl", "case.out", "case.rst", "case.txy"};

void ExpectRefusedWritingNothing(const std::string& dir) {
  const std::set<std::string> before = FilesIn(dir);
  const ProgramRun second = RunProgram(dir, {"case", "0", "2", "0"});
  EXPECT_EQ(second.status, kStatusCaseHeld) << second.out << second.err;
  EXPECT_NE(second.err.find("Lock: the case file case.inp is held by another run of this case in this folder; "
                            "this run writes nothing"),
            std::string::npos)
      << second.err;
  EXPECT_EQ(second.out.find("iter:"), std::string::npos);
  EXPECT_EQ(FilesIn(dir), before);
}

// A run of the program blocks on its console, holding its case, while the test reads nothing from
// the pipe; a second run in the folder is refused. Read to its end, the first run finishes with the
// files a run alone writes.
TEST(ConcurrentRuns, ASecondRunOfACaseRefusesWhileTheFirstHoldsIt) {
  const std::string reference = CaseDir("incompressible_loop");
  const ProgramRun alone = RunProgram(reference, {"case", "0", "2", "0"});
  ASSERT_EQ(alone.status, 0);

  const std::string dir = CaseDir("incompressible_loop");
  int console[2];
  ASSERT_EQ(pipe(console), 0);
  const int capacity = fcntl(console[1], F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  const pid_t first = fork();
  if (first == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(console[1], STDOUT_FILENO);
    close(console[0]);
    close(console[1]);
    execl(QUELM_EXE, QUELM_EXE, "case", "0", "2", "0", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(console[1]);
  ASSERT_GT(first, 0);
  // Once its console shows an iteration, the first run holds its case (it takes it before reading
  // it). What it has still to print fills the pipe and the console's buffer several times over,
  // so it cannot end before the test reads on.
  std::string out;
  char chunk[4096];
  for (ssize_t got; out.find("iter:1\n") == std::string::npos && (got = read(console[0], chunk, sizeof chunk)) > 0;)
    out.append(chunk, static_cast<std::size_t>(got));
  ASSERT_NE(out.find("iter:1\n"), std::string::npos);
  ASSERT_GT(alone.out.size(), out.size() + 3 * static_cast<std::size_t>(capacity)) << "the first run would not block";

  ExpectRefusedWritingNothing(dir);

  for (ssize_t got; (got = read(console[0], chunk, sizeof chunk)) > 0;) out.append(chunk, static_cast<std::size_t>(got));
  close(console[0]);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The same console but for the times of the report.
  EXPECT_EQ(out.substr(0, out.find("Total time consumed")), alone.out.substr(0, alone.out.find("Total time consumed")));
  EXPECT_EQ(FilesIn(dir), kAfterARun);
  for (const char* ext : {".out", ".rst", ".txy"})
    EXPECT_EQ(ReadFile(dir + "/case" + ext), ReadFile(reference + "/case" + ext)) << ext;
}

// The lock is the system's: a holder killed outright leaves nothing behind, and the next run of the
// case runs. Another case of the same folder is never held by it.
TEST(ConcurrentRuns, AHolderThatDiesLeavesNoLockBehind) {
  const std::string dir = CaseDir("orifice_network");
  WriteFile(dir + "/other.inp", ReadFile(dir + "/case.inp"));
  WriteFile(dir + "/other.mtl", ReadFile(dir + "/case.mtl"));
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    const int fd = open((dir + "/case.inp").c_str(), O_RDONLY);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
    if (write(ready[1], "x", 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);

  ExpectRefusedWritingNothing(dir);
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"case.inp", "case.mtl", "other.inp", "other.mtl"}));
  EXPECT_EQ(RunProgram(dir, {"other", "0", "2", "0"}).status, 0);

  kill(holder, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  const ProgramRun next = RunProgram(dir, {"case", "0", "2", "0"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"case.inp", "case.mtl", "case.out", "case.rst", "case.txy", "other.inp",
                                                 "other.mtl", "other.out", "other.rst", "other.txy"}));
}

}  // namespace
