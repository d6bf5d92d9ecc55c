// quelm_bench: runs generated networks through the program's own steps and reports, per shape and
// size, the iterations to converge, the time per iteration of every step of the loop, the whole
// run, the peak resident memory, and a bare KLU analysis + factorisation + solve of the last
// assembled matrix next to our sparse-solver layer on the same matrix, with the analysis kept from
// the call before (as in the loop) and made in the call (as every call made it before).
//
// Every measurement runs in a fresh process (this program started again with --child), so the
// peak memory of one case never hides the next. The parent generates the cases, starts the
// children and prints the tables and the target ratios.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <klu.h>
#include <tbb/global_control.h>

#include "bench/CaseGenerator.h"
#include "case/Case.h"
#include "platform/Parallel.h"
#include "platform/Pardiso.h"
#include "records/CaseState.h"
#include "solver/Solver.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

const char* const kPhaseKeys[kNumIterationPhases] = {"begin",     "equation", "finite",    "assembly",
                                                     "solve",     "update",   "swirl",     "static",
                                                     "transport", "boundary", "convergence"};
const char* const kPhaseTitles[kNumIterationPhases] = {"",       "equation pass", "finite check", "assembly",
                                                       "solve",  "update",        "swirl",        "static state",
                                                       "transport", "boundary values", "convergence test"};

// ------------------------------------------------------------------------------------------------
// Child: one run of the program on one case, timed step by step.
// ------------------------------------------------------------------------------------------------

struct LoopTimes {
  double phase[kNumIterationPhases] = {};
  // Per iteration: the time of each step and of the whole iteration (last entry).
  std::vector<std::array<double, kNumIterationPhases + 1>> perIteration;
  int iterations = 0;
  bool started = false;
  Clock::time_point first;  // start of the first iteration
  Clock::time_point end;    // end of the last step seen
  Clock::time_point last;   // end of the previous step (after the observer's own work)
  bool capture = false;
  // The main system as the last assembly left it, and the values of the assembly before it.
  int n = 0;
  std::vector<double> a, b, previousA;
  std::vector<int> ia, ja;
  long analysesAtStart = 0;  // SparseAnalysesMade() when the first iteration began
};

LoopTimes* loop = nullptr;

void ObserveIteration(IterationPhase phase) {
  const Clock::time_point now = Clock::now();
  LoopTimes& t = *loop;
  if (phase == IterationPhase::Begin) {
    if (!t.started) {
      t.first = now;
      t.analysesAtStart = SparseAnalysesMade();
    }
    t.started = true;
    ++t.iterations;
    t.perIteration.emplace_back();
    t.perIteration.back().fill(0.0);
  } else {
    const double spent = Seconds(now - t.last);
    t.phase[static_cast<int>(phase)] += spent;
    t.perIteration.back()[static_cast<int>(phase)] += spent;
    t.perIteration.back()[kNumIterationPhases] += spent;
  }
  t.end = now;
  if (phase == IterationPhase::Assembly && t.capture) {
    t.n = Case.Dimension;
    t.previousA.swap(t.a);
    t.a.assign(MainSystem.a.begin(), MainSystem.a.end());
    t.b.assign(MainSystem.b.begin(), MainSystem.b.end());
    t.ia.assign(MainSystem.ia.begin(), MainSystem.ia.end());
    t.ja.assign(MainSystem.ja.begin(), MainSystem.ja.end());
  }
  t.last = Clock::now();
}

// Peak resident memory of this process so far (kB), from /proc/self/status.
long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

struct SolveComparison {
  // Our pardiso, phases 11, 22, 33, -1 as the solve step calls them (s, median): with the
  // pattern's analysis kept from the call before, and with the kept analyses released first.
  double layer = 0.0, layerAnalysing = 0.0;
  double bare = 0.0;   // klu_analyze, klu_factor, klu_tsolve, klu_free_* (s, median)
  double bareAnalyse = 0.0, bareFactor = 0.0, bareSolve = 0.0;
  double factorNonZeros = 0.0;  // L + U
  int blocks = 0;
  double difference = 0.0;  // max |x_layer − x_bare| / max |x_bare|
  // Bare KLU per entry of kKluSettings (s, median): the analysis, and the factorisation + solve.
  std::vector<double> settingsAnalyse, settingsFactor;
  // Bare klu_refactor of the last matrix on the factors of the one before, + solve (s, median),
  // and its solution against klu_factor's: entries that differ, largest difference.
  double refactor = 0.0;
  int refactorDiffering = 0;
  double refactorDifference = 0.0;
};

// Our layer, called as the solve step calls it. `analysing`: with the kept analyses released
// before the call, so that it analyses as every call did before the layer kept them.
double TimeLayer(LoopTimes& t, std::vector<double>& x, bool analysing) {
  if (analysing) ReleaseSparseAnalyses();
  const Clock::time_point start = Clock::now();
  SolveSparseSystem(t.a.data(), t.b.data(), t.ia.data(), t.ja.data(), t.n, x.data());
  return Seconds(Clock::now() - start);
}

// Bare KLU with the settings of our layer (COLAMD, block-triangular preorder, go on past a
// singular column), on the 1-based rows read as 0-based columns of the transpose.
// KLU's settings that the layer could take; the first is the layer's own.
struct KluSetting {
  const char* key;
  const char* title;
  int btf = 1, scale = 2, ordering = 1;
  double tol = 0.001;
  double initmem = 10.0;  // first room for the factors, times the matrix's non-zeros (COLAMD)
};
const KluSetting kKluSettings[] = {
    {"layer", "the layer's: COLAMD, BTF, scale 2 (max), tol 0.001"},
    {"scale1", "scale 1 (sum)", 1, 1},
    {"scale0", "scale 0 (none)", 1, 0},
    {"tol01", "tol 0.1", 1, 2, 1, 0.1},
    {"tol1", "tol 1 (partial pivoting)", 1, 2, 1, 1.0},
    {"amd", "AMD ordering", 1, 2, 0},
    {"initmem4", "first factor room 4 nnz(A)", 1, 2, 1, 0.001, 4.0},
    {"initmem2", "first factor room 2 nnz(A)", 1, 2, 1, 0.001, 2.0},
};

double TimeBare(const std::vector<int>& p, const std::vector<int>& i, LoopTimes& t, std::vector<double>& x,
                double parts[3], SolveComparison* stats, const KluSetting& setting = kKluSettings[0]) {
  const Clock::time_point start = Clock::now();
  klu_common common;
  klu_defaults(&common);
  common.ordering = setting.ordering;
  common.btf = setting.btf;
  common.scale = setting.scale;
  common.tol = setting.tol;
  common.initmem = setting.initmem;
  common.halt_if_singular = 0;
  klu_symbolic* symbolic = klu_analyze(t.n, const_cast<int*>(p.data()), const_cast<int*>(i.data()), &common);
  const Clock::time_point analysed = Clock::now();
  klu_numeric* numeric = symbolic ? klu_factor(const_cast<int*>(p.data()), const_cast<int*>(i.data()), t.a.data(),
                                               symbolic, &common)
                                  : nullptr;
  const Clock::time_point factorised = Clock::now();
  if (numeric) klu_tsolve(symbolic, numeric, t.n, 1, x.data(), &common);
  const Clock::time_point solved = Clock::now();
  if (stats && numeric) {
    stats->factorNonZeros = static_cast<double>(numeric->lnz) + numeric->unz;
    stats->blocks = symbolic->nblocks;
  }
  if (numeric) klu_free_numeric(&numeric, &common);
  if (symbolic) klu_free_symbolic(&symbolic, &common);
  const Clock::time_point end = Clock::now();
  parts[0] = Seconds(analysed - start);
  parts[1] = Seconds(factorised - analysed);
  parts[2] = Seconds(solved - factorised) + Seconds(end - solved);
  return Seconds(end - start);
}

// Bare KLU refactorisation, as a loop that kept its factors would make it: the assembly before the
// last factorised (klu_factor, not timed), then refactorised with the last one's values on that
// pivot order (klu_refactor) and solved. Empty when the run assembled only once.
double TimeRefactor(const std::vector<int>& p, const std::vector<int>& i, LoopTimes& t, std::vector<double>& x) {
  if (t.previousA.size() != t.a.size()) return 0.0;
  klu_common common;
  klu_defaults(&common);
  common.ordering = kKluSettings[0].ordering;
  common.halt_if_singular = 0;
  klu_symbolic* symbolic = klu_analyze(t.n, const_cast<int*>(p.data()), const_cast<int*>(i.data()), &common);
  klu_numeric* numeric = symbolic ? klu_factor(const_cast<int*>(p.data()), const_cast<int*>(i.data()),
                                               t.previousA.data(), symbolic, &common)
                                  : nullptr;
  double spent = 0.0;
  if (numeric) {
    const Clock::time_point start = Clock::now();
    if (klu_refactor(const_cast<int*>(p.data()), const_cast<int*>(i.data()), t.a.data(), symbolic, numeric, &common))
      klu_tsolve(symbolic, numeric, t.n, 1, x.data(), &common);
    spent = Seconds(Clock::now() - start);
    klu_free_numeric(&numeric, &common);
  }
  if (symbolic) klu_free_symbolic(&symbolic, &common);
  return spent;
}

// Inside the loop the solve starts with caches full of the other steps' records; so each timed
// call here starts after other memory, 32 times the matrix (1 MB to 64 MB), has been written.
void EvictCaches(std::vector<unsigned char>& buffer) {
  for (std::size_t k = 0; k < buffer.size(); k += 64) buffer[k] = static_cast<unsigned char>(buffer[k] + 1);
}

SolveComparison CompareSolvers(LoopTimes& t, int repeats) {
  SolveComparison r;
  if (t.n <= 0 || repeats <= 0) return r;
  const double matrixBytes = 12.0 * static_cast<double>(t.ja.size()) + 20.0 * t.n;
  std::vector<unsigned char> other(static_cast<std::size_t>(std::clamp(32.0 * matrixBytes, 1048576.0, 67108864.0)), 0);
  std::vector<int> p(t.ia.size()), i(t.ja.size());
  for (std::size_t k = 0; k < p.size(); ++k) p[k] = t.ia[k] - 1;
  for (std::size_t k = 0; k < i.size(); ++k) i[k] = t.ja[k] - 1;
  std::vector<double> xLayer(static_cast<std::size_t>(t.n)), xBare(static_cast<std::size_t>(t.n));
  std::vector<double> layer, layerAnalysing, bare, analyse, factor, solve, refactor;
  TimeLayer(t, xLayer, false);  // the end of the run released the kept analyses: keep this one's
  for (int k = 0; k < repeats; ++k) {
    EvictCaches(other);
    layer.push_back(TimeLayer(t, xLayer, false));
    EvictCaches(other);
    layerAnalysing.push_back(TimeLayer(t, xLayer, true));
    xBare = t.b;
    EvictCaches(other);
    double parts[3];
    bare.push_back(TimeBare(p, i, t, xBare, parts, k == 0 ? &r : nullptr));
    analyse.push_back(parts[0]);
    factor.push_back(parts[1]);
    solve.push_back(parts[2]);
  }
  for (const KluSetting& setting : kKluSettings) {
    std::vector<double> analyses, factors, xs(static_cast<std::size_t>(t.n));
    for (int k = 0; k < repeats; ++k) {
      xs = t.b;
      EvictCaches(other);
      double parts[3];
      TimeBare(p, i, t, xs, parts, nullptr, setting);
      analyses.push_back(parts[0]);
      factors.push_back(parts[1] + parts[2]);
    }
    r.settingsAnalyse.push_back(Median(analyses));
    r.settingsFactor.push_back(Median(factors));
  }
  std::vector<double> xRefactor(static_cast<std::size_t>(t.n));
  for (int k = 0; k < repeats; ++k) {
    xRefactor = t.b;
    EvictCaches(other);
    refactor.push_back(TimeRefactor(p, i, t, xRefactor));
  }
  r.refactor = Median(refactor);
  r.layer = Median(layer);
  r.layerAnalysing = Median(layerAnalysing);
  r.bare = Median(bare);
  r.bareAnalyse = Median(analyse);
  r.bareFactor = Median(factor);
  r.bareSolve = Median(solve);
  double scale = 0.0, diff = 0.0;
  for (int k = 0; k < t.n; ++k) {
    if (std::isfinite(xBare[k])) scale = std::max(scale, std::fabs(xBare[k]));
    diff = std::max(diff, std::fabs(xLayer[k] - xBare[k]));
  }
  r.difference = scale > 0.0 ? diff / scale : diff;
  if (r.refactor > 0.0) {
    double most = 0.0;
    for (int k = 0; k < t.n; ++k) {
      if (std::memcmp(&xRefactor[k], &xBare[k], sizeof(double)) != 0) ++r.refactorDiffering;
      most = std::max(most, std::fabs(xRefactor[k] - xBare[k]));
    }
    r.refactorDifference = scale > 0.0 ? most / scale : most;
  }
  return r;
}

int RunChild(const std::string& folder, const std::string& name, int threads, int repeats) {
  std::fflush(stdout);
  const int report = dup(STDOUT_FILENO);
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (report < 0 || !sink || chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "quelm_bench: cannot prepare the run in %s\n", folder.c_str());
    return 3;
  }
  dup2(fileno(sink), STDOUT_FILENO);

  if (threads > 0) SetWorkerThreads(threads);
  const int workers = static_cast<int>(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
  LoopTimes times;
  times.capture = true;  // in every run, so the peaks of the runs of one case compare like with like
  times.perIteration.reserve(4096);
  loop = &times;
  IterationObserver = ObserveIteration;

  std::string program = "QUELM";
  std::string caseName = name, zero = "0", format = "2";
  char* args[] = {program.data(), caseName.data(), zero.data(), format.data(), zero.data(), nullptr};
  const Clock::time_point start = Clock::now();
  const int status = RunQuelm(5, args);
  const Clock::time_point end = Clock::now();
  const long loopAnalyses = times.started ? SparseAnalysesMade() - times.analysesAtStart : 0;
  const long peakKb = PeakResidentKb();
  IterationObserver = nullptr;

  const SolveComparison solve = CompareSolvers(times, repeats);
  std::fflush(stdout);

  std::ostringstream out;
  out.precision(9);
  out << "status=" << status << " threads=" << workers << " iterations=" << times.iterations
      << " unknowns=" << times.n << " nonzeros=" << (times.ia.empty() ? 0 : times.ia.back() - 1)
      << " whole=" << Seconds(end - start) << " setup=" << (times.started ? Seconds(times.first - start) : 0.0)
      << " loop=" << (times.started ? Seconds(times.end - times.first) : 0.0)
      << " finish=" << (times.started ? Seconds(end - times.end) : 0.0) << " peak_kb=" << peakKb;
  for (int p = 1; p < kNumIterationPhases; ++p) out << " " << kPhaseKeys[p] << "=" << times.phase[p];
  for (int p = 1; p <= kNumIterationPhases; ++p) {
    std::vector<double> column;
    for (const auto& it : times.perIteration) column.push_back(it[p]);
    out << " " << (p < kNumIterationPhases ? kPhaseKeys[p] : "iteration") << "_median=" << Median(column);
  }
  out << " layer=" << solve.layer << " layer_analysing=" << solve.layerAnalysing << " bare=" << solve.bare
      << " bare_analyse=" << solve.bareAnalyse << " bare_factor=" << solve.bareFactor << " bare_solve=" << solve.bareSolve
      << " factor_nnz=" << solve.factorNonZeros << " blocks=" << solve.blocks << " x_difference=" << solve.difference
      << " loop_analyses=" << loopAnalyses << " refactor=" << solve.refactor
      << " refactor_differing=" << solve.refactorDiffering << " refactor_difference=" << solve.refactorDifference;
  for (std::size_t k = 0; k < solve.settingsAnalyse.size(); ++k)
    out << " klu_" << kKluSettings[k].key << "_analyse=" << solve.settingsAnalyse[k] << " klu_" << kKluSettings[k].key
        << "_factor=" << solve.settingsFactor[k];
  out << "\n";
  const std::string text = out.str();
  if (write(report, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 3;
  close(report);
  return 0;
}

// ------------------------------------------------------------------------------------------------
// Parent: cases, children, tables.
// ------------------------------------------------------------------------------------------------

using Record = std::map<std::string, double>;

Record ParseRecord(const std::string& line) {
  Record r;
  std::istringstream in(line);
  std::string item;
  while (in >> item) {
    const std::size_t eq = item.find('=');
    if (eq != std::string::npos) r[item.substr(0, eq)] = std::atof(item.c_str() + eq + 1);
  }
  return r;
}

std::string SelfPath() {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw std::runtime_error("cannot find this program's own path");
  return p.string();
}

// Starts this program again with --child and returns the record it reports.
Record RunInChild(const std::string& folder, const std::string& name, int threads, int repeats) {
  const std::string self = SelfPath();
  std::vector<std::string> args = {self, "--child", folder, name, std::to_string(threads), std::to_string(repeats)};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("cannot create a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("cannot start " + self);
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipeFds[0], buffer, sizeof(buffer));
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeFds[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0 || text.empty())
    throw std::runtime_error("the run of " + folder + "/" + name + " failed; the case is left there");
  return ParseRecord(text);
}

struct Options {
  std::vector<int> sizes = {1000, 10000, 100000};
  std::vector<NetworkShape> shapes = {NetworkShape::Tree, NetworkShape::Meshed};
  int threads = 0;  // 0: every logical core
  int repeats = 5;  // KLU comparison repetitions
  std::uint64_t seed = 1;
  std::string work;
  bool keep = false;
  bool memory = true;
  std::string baseline;  // a built QUELM to compare whole runs with
  int runs = 0;          // whole runs of each program per case (0: by size)
};

// ------------------------------------------------------------------------------------------------
// Whole runs of two programs (a baseline and this build) on the same case, alternated.
// ------------------------------------------------------------------------------------------------

// The steps of a run that the comparison reports: the program's own step timers, read from its
// timing report, then the history file, which the program does not time, from the file times.
struct Step {
  const char* title;
  const char* timer;  // step name in the timing report; nullptr for the history file
};
const Step kSteps[] = {
    {"read", "ReadInput"},
    {"initial field", "InitializeField"},
    {"boundary values", "SetBoundaryConditions"},
    {"equation pass", "BuildEquation"},
    {"assembly", "BulidMatrix"},
    {"solve", "SolveMatrixPardiso"},
    {"update", "UpdatePara"},
    {"static state", "CalculateStaticPara"},
    {"results file", "OutputResults"},
    {"restart file", "WriteRestartFile"},
    {"history file", nullptr},
};
constexpr int kNumSteps = static_cast<int>(sizeof(kSteps) / sizeof(kSteps[0]));

struct WholeRun {
  int status = -1;
  double whole = 0.0;  // s, wall clock from start to exit
  double peakMb = 0.0;  // maximum resident size of the process
  double step[kNumSteps] = {};
};

// Seconds of one step in a timing report line "Subroutine <name> time consumed:<s>s, ...".
double ReportedSeconds(const std::string& report, const char* name) {
  const std::string key = std::string("Subroutine ") + name + " time consumed:";
  const std::size_t at = report.find(key);
  return at == std::string::npos ? 0.0 : std::atof(report.c_str() + at + key.size());
}

double ModifiedAt(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0.0;
  return static_cast<double>(st.st_mtim.tv_sec) + 1e-9 * static_cast<double>(st.st_mtim.tv_nsec);
}

// Runs `program` on <folder>/<name> in a fresh process, its console to a file in the folder.
WholeRun RunProgramOnce(const std::string& program, const std::string& folder, const std::string& name) {
  const std::string console = folder + "/console.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {program, name, "0", "2", "0"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(folder);
  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  std::filesystem::current_path(cwd);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  int wstatus = 0;
  struct rusage usage {};
  wait4(pid, &wstatus, 0, &usage);
  WholeRun r;
  r.whole = Seconds(Clock::now() - start);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::ifstream in(console);
  const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int k = 0; k < kNumSteps; ++k)
    r.step[k] = kSteps[k].timer ? ReportedSeconds(report, kSteps[k].timer)
                                : ModifiedAt(folder + "/" + name + ".txy") - ModifiedAt(folder + "/" + name + ".rst");
  return r;
}

// The first output file of `name` that differs between the two folders, or an empty text.
std::string FirstDifferentOutput(const std::string& a, const std::string& b, const std::string& name) {
  for (const char* ext : {".out", ".rst", ".txy"}) {
    std::ifstream fa(a + "/" + name + ext, std::ios::binary), fb(b + "/" + name + ext, std::ios::binary);
    if (!fa || !fb) return name + ext + " (missing)";
    std::vector<char> ba(1 << 20), bb(1 << 20);
    for (;;) {
      fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
      fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
      if (fa.gcount() != fb.gcount() || std::memcmp(ba.data(), bb.data(), static_cast<std::size_t>(fa.gcount())) != 0)
        return name + ext;
      if (fa.gcount() == 0) break;
    }
  }
  return std::string();
}

struct Comparison {
  int runs = 0;
  WholeRun before, after;  // medians, step by step
  bool identical = false;
  std::string differing;
};

WholeRun MedianRun(const std::vector<WholeRun>& runs) {
  WholeRun m;
  auto median = [&](auto get) {
    std::vector<double> v;
    for (const WholeRun& r : runs) v.push_back(get(r));
    return Median(v);
  };
  m.status = runs.empty() ? -1 : runs.front().status;
  m.whole = median([](const WholeRun& r) { return r.whole; });
  m.peakMb = median([](const WholeRun& r) { return r.peakMb; });
  for (int k = 0; k < kNumSteps; ++k) m.step[k] = median([k](const WholeRun& r) { return r.step[k]; });
  return m;
}

// Alternates whole runs of the baseline and of this build on copies of one case, starting with
// the baseline in even rounds and with this build in odd ones, and compares their output files.
Comparison CompareWholeRuns(const std::string& baseline, const std::string& folder, const std::string& name, int runs) {
  const std::string self = SelfPath();
  const std::string quelm = (std::filesystem::path(self).parent_path().parent_path() / "QUELM").string();
  Comparison c;
  c.runs = runs;
  const std::string beforeDir = folder + "/before", afterDir = folder + "/after";
  for (const std::string& dir : {beforeDir, afterDir}) {
    std::filesystem::create_directories(dir);
    for (const char* ext : {".inp", ".mtl"})
      std::filesystem::copy_file(folder + "/" + name + ext, dir + "/" + name + ext,
                                 std::filesystem::copy_options::overwrite_existing);
  }
  std::vector<WholeRun> before, after;
  for (int r = 0; r < runs; ++r) {
    for (int k = 0; k < 2; ++k) {
      const bool runBaseline = (k == 0) == (r % 2 == 0);
      WholeRun w = RunProgramOnce(runBaseline ? baseline : quelm, runBaseline ? beforeDir : afterDir, name);
      (runBaseline ? before : after).push_back(w);
    }
    if (r == 0) {
      c.differing = FirstDifferentOutput(beforeDir, afterDir, name);
      c.identical = c.differing.empty();
    }
  }
  c.before = MedianRun(before);
  c.after = MedianRun(after);
  return c;
}

struct CaseResult {
  NetworkShape shape;
  int size = 0;
  GeneratedCase info;
  Record run;        // MaxIter 10000, the chosen threads
  Record exact;      // MaxIter = the iterations of `run`
  Record oneThread;  // largest tree only
  bool compared = false;
  Comparison whole;  // against the baseline program
};

double PerIteration(const Record& r, const char* key) {
  const double it = r.count("iterations") ? r.at("iterations") : 0.0;
  return it > 0 ? r.at(key) / it : 0.0;
}

double IterationTime(const Record& r) {
  double sum = 0.0;
  for (int p = 1; p < kNumIterationPhases; ++p) sum += PerIteration(r, kPhaseKeys[p]);
  return sum;
}

// The first three fields of /proc/loadavg: the load of the machine over 1, 5 and 15 minutes.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return in ? a + " " + b + " " + c : "unknown";
}

// Whole runs against the baseline program: per step the median seconds of the run before and
// after, their ratio, the peak memory, whether the outputs are identical, and the targets.
void PrintComparison(const std::vector<CaseResult>& results, const Options& options) {
  bool any = false;
  for (const CaseResult& c : results) any = any || c.compared;
  if (!any) return;
  std::printf("\n### Whole runs against %s (median seconds of the run; before / after, ratio)\n\n",
              options.baseline.c_str());
  std::printf("| step |");
  for (const CaseResult& c : results)
    if (c.compared) std::printf(" %s %d |", ShapeName(c.shape), c.info.components);
  std::printf("\n|---|");
  for (const CaseResult& c : results)
    if (c.compared) std::printf("---:|");
  std::printf("\n");
  auto row = [&](const char* title, auto get) {
    std::printf("| %s |", title);
    for (const CaseResult& c : results) {
      if (!c.compared) continue;
      const double b = get(c.whole.before), a = get(c.whole.after);
      if (b > 0) std::printf(" %.3f / %.3f (%.2f) |", b, a, a / b);
      else std::printf(" %.3f / %.3f |", b, a);
    }
    std::printf("\n");
  };
  for (int k = 0; k < kNumSteps; ++k) row(kSteps[k].title, [k](const WholeRun& r) { return r.step[k]; });
  row("whole run", [](const WholeRun& r) { return r.whole; });
  row("peak memory (MB)", [](const WholeRun& r) { return r.peakMb; });
  std::printf("| runs of each, outputs |");
  for (const CaseResult& c : results)
    if (c.compared)
      std::printf(" %d, %s |", c.whole.runs, c.whole.identical ? "identical" : ("DIFFER: " + c.whole.differing).c_str());
  std::printf("\n\nSolve includes the pressure solve of the initial field; static state the pass before the loop. "
              "The history file is timed from the file times of the restart and history files.\n");

  // At 1e5 components the analysis kept per pattern is to save a quarter of the run; smaller
  // cases are to be no slower.
  std::printf("\n### Whole-run targets\n\n| target | measured | limit | |\n|---|---:|---:|---|\n");
  for (const CaseResult& c : results) {
    if (!c.compared) continue;
    const double ratio = c.whole.after.whole / c.whole.before.whole;
    const double limit = c.size >= 100000 ? 0.75 : 1.0;
    std::printf("| whole run after / before, %d components, %s | %.3f | <= %.2f | %s |\n", c.info.components,
                ShapeName(c.shape), ratio, limit, ratio <= limit ? "met" : "MISSED");
  }
  bool identical = true;
  for (const CaseResult& c : results)
    if (c.compared) identical = identical && c.whole.identical;
  std::printf("| every output file of every case identical to the baseline's | %s | identical | %s |\n",
              identical ? "identical" : "different", identical ? "met" : "MISSED");
}

void PrintTables(const std::vector<CaseResult>& results, const Options& options, const std::string& loadBefore,
                 const std::string& loadAfter) {
  std::printf("\n### Time per iteration by step (ms)\n\n");
  std::printf("| shape | components | nodes | unknowns | iterations |");
  for (int p = 1; p < kNumIterationPhases; ++p)
    if (p != static_cast<int>(IterationPhase::Swirl)) std::printf(" %s |", kPhaseTitles[p]);
  std::printf(" iteration |\n|---|---:|---:|---:|---:|");
  for (int p = 2; p < kNumIterationPhases; ++p) std::printf("---:|");
  std::printf("---:|\n");
  for (const CaseResult& c : results) {
    const Record& r = c.run;
    std::printf("| %s | %d | %d | %.0f | %.0f |", ShapeName(c.shape), c.info.components, c.info.nodes,
                r.at("unknowns"), r.at("iterations"));
    for (int p = 1; p < kNumIterationPhases; ++p)
      if (p != static_cast<int>(IterationPhase::Swirl)) std::printf(" %.3f |", 1e3 * PerIteration(r, kPhaseKeys[p]));
    std::printf(" %.3f |\n", 1e3 * IterationTime(r));
  }

  std::printf("\n### Median over the iterations (ms): the typical iteration, without the outliers\n\n");
  std::printf("| shape | components |");
  for (int p = 1; p < kNumIterationPhases; ++p)
    if (p != static_cast<int>(IterationPhase::Swirl)) std::printf(" %s |", kPhaseTitles[p]);
  std::printf(" iteration |\n|---|---:|");
  for (int p = 2; p < kNumIterationPhases; ++p) std::printf("---:|");
  std::printf("---:|\n");
  for (const CaseResult& c : results) {
    std::printf("| %s | %d |", ShapeName(c.shape), c.info.components);
    for (int p = 1; p < kNumIterationPhases; ++p)
      if (p != static_cast<int>(IterationPhase::Swirl))
        std::printf(" %.3f |", 1e3 * c.run.at(std::string(kPhaseKeys[p]) + "_median"));
    std::printf(" %.3f |\n", 1e3 * c.run.at("iteration_median"));
  }

  std::printf("\n### Ratios, whole run and memory\n\n");
  std::printf("| shape | components | rest of iteration / solve | solve step / bare KLU factor + solve |"
              " our layer / bare KLU factor + solve | our layer analysing / bare KLU analyse + factor + solve |"
              " bare KLU analyse + factor + solve (ms) | analysis / solve, every call analysing | analysis / solve"
              " step, analyses kept | L+U non-zeros / matrix non-zeros | whole run (s) | setup / loop / finish (s) |"
              " peak memory (MB) | peak at MaxIter 10000 / at MaxIter = iterations |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const CaseResult& c : results) {
    const Record& r = c.run;
    const double solve = PerIteration(r, "solve");
    const double rest = IterationTime(r) - solve;
    const double bare = r.at("bare"), bareFactor = r.at("bare_factor") + r.at("bare_solve");
    // Before, every call analysed; now the loop analyses each pattern once, over the loop's solves.
    const double keptShare = r.at("solve") > 0 ? r.at("loop_analyses") * r.at("bare_analyse") / r.at("solve") : 0.0;
    std::printf("| %s | %d | %.3f | %.3f | %.3f | %.3f | %.1f + %.1f + %.1f | %.3f | %.3f | %.2f | %.2f |"
                " %.2f / %.2f / %.2f | %.1f |",
                ShapeName(c.shape), c.info.components, solve > 0 ? rest / solve : 0.0,
                bareFactor > 0 ? solve / bareFactor : 0.0, bareFactor > 0 ? r.at("layer") / bareFactor : 0.0,
                bare > 0 ? r.at("layer_analysing") / bare : 0.0, 1e3 * r.at("bare_analyse"), 1e3 * r.at("bare_factor"),
                1e3 * r.at("bare_solve"), bare > 0 ? r.at("bare_analyse") / bare : 0.0, keptShare,
                r.at("nonzeros") > 0 ? r.at("factor_nnz") / r.at("nonzeros") : 0.0, r.at("whole"), r.at("setup"),
                r.at("loop"), r.at("finish"), r.at("peak_kb") / 1024.0);
    if (!c.exact.empty()) std::printf(" %.3f |\n", r.at("peak_kb") / c.exact.at("peak_kb"));
    else std::printf(" - |\n");
  }

  // With the analysis kept, what an iteration pays for is the factorisation and the solve; the
  // settings that change the arithmetic, and a refactorisation on the pivot order of the
  // iteration before, are measured by it.
  std::printf("\n### KLU settings on the last matrix: bare analysis / factorisation + solve (ms), and the "
              "factorisation + solve over the layer's setting\n\n| setting |");
  for (const CaseResult& c : results) std::printf(" %s %d |", ShapeName(c.shape), c.info.components);
  std::printf("\n|---|");
  for (std::size_t k = 0; k < results.size(); ++k) std::printf("---:|");
  std::printf("\n");
  auto value = [](const Record& r, const std::string& key) { return r.count(key) ? r.at(key) : 0.0; };
  for (const KluSetting& setting : kKluSettings) {
    std::printf("| %s |", setting.title);
    for (const CaseResult& c : results) {
      const std::string key = std::string("klu_") + setting.key;
      const double analyse = value(c.run, key + "_analyse"), factor = value(c.run, key + "_factor");
      const double layer = value(c.run, "klu_layer_factor");
      std::printf(" %.1f / %.1f (%.2f) |", 1e3 * analyse, 1e3 * factor, layer > 0 ? factor / layer : 0.0);
    }
    std::printf("\n");
  }
  std::printf("| refactorisation on the pivot order of the iteration before (klu_refactor) |");
  for (const CaseResult& c : results) {
    const double refactor = value(c.run, "refactor"), layer = value(c.run, "klu_layer_factor");
    std::printf(" - / %.1f (%.2f) |", 1e3 * refactor, layer > 0 ? refactor / layer : 0.0);
  }
  std::printf("\n| its solution against klu_factor's: entries not bit for bit equal, largest difference |");
  for (const CaseResult& c : results)
    std::printf(" %.0f, %.2g |", value(c.run, "refactor_differing"), value(c.run, "refactor_difference"));
  std::printf("\n");

  // Targets, from the tree-like cases.
  const CaseResult* smallest = nullptr;
  const CaseResult* largest = nullptr;
  for (const CaseResult& c : results) {
    if (c.shape != NetworkShape::Tree) continue;
    if (!smallest || c.size < smallest->size) smallest = &c;
    if (!largest || c.size > largest->size) largest = &c;
  }
  std::printf("\n### Targets\n\n| target | measured | limit | |\n|---|---:|---:|---|\n");
  auto row = [](const std::string& what, double value, double limit, bool atMost) {
    const bool met = atMost ? value <= limit : value >= limit;
    std::printf("| %s | %.3f | %s %.2f | %s |\n", what.c_str(), value, atMost ? "<=" : ">=", limit, met ? "met" : "MISSED");
  };
  if (largest) {
    const Record& r = largest->run;
    const double solve = PerIteration(r, "solve");
    const std::string at = std::to_string(largest->info.components) + " components, tree";
    // The rest against the solve as it was when every call analysed, which this target was set on.
    row("rest of an iteration / sparse solve with its analysis (bare KLU), " + at,
        (IterationTime(r) - solve) / r.at("bare"), 0.25, true);
    row("our pardiso layer on a kept pattern / bare KLU factorisation + solve, " + at,
        r.at("layer") / (r.at("bare_factor") + r.at("bare_solve")), 1.2, true);
    if (smallest && smallest != largest) {
      const double exponent = std::log(IterationTime(r) / IterationTime(smallest->run)) /
                              std::log(static_cast<double>(largest->info.components) / smallest->info.components);
      row("growth exponent of the time per iteration, " + std::to_string(smallest->info.components) + " to " +
              std::to_string(largest->info.components) + " components, tree",
          exponent, 1.3, true);
    }
    if (!largest->oneThread.empty()) {
      const double speedup = PerIteration(largest->oneThread, "equation") / PerIteration(r, "equation");
      row("equation pass, 1 thread / " + std::to_string(static_cast<int>(r.at("threads"))) + " threads, " + at,
          speedup, 3.0, false);
    }
    if (!largest->exact.empty())
      row("peak memory, MaxIter 10000 / MaxIter = iterations, " + at, r.at("peak_kb") / largest->exact.at("peak_kb"),
          1.2, true);
  }
  PrintComparison(results, options);
  double difference = 0.0;
  for (const CaseResult& c : results) difference = std::max(difference, c.run.at("x_difference"));
  std::printf("\nLargest difference between the solutions of our layer and of bare KLU, relative to the "
              "largest unknown: %.2g.\n", difference);
  std::printf("\nThreads of the passes: %d (of %u logical cores). Seed %llu. Load average (1, 5, 15 min) "
              "before the run: %s; after it: %s.\n",
              results.empty() ? 0 : static_cast<int>(results.front().run.at("threads")),
              std::thread::hardware_concurrency(), static_cast<unsigned long long>(options.seed), loadBefore.c_str(),
              loadAfter.c_str());
}

std::vector<int> ParseSizes(const std::string& text) {
  std::vector<int> sizes;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    char* end = nullptr;
    const double v = std::strtod(item.c_str(), &end);
    if (end == item.c_str() || *end != '\0' || v < 10 || v > 1e7)
      throw std::invalid_argument("--sizes takes component counts from 10 to 1e7, not " + item);
    sizes.push_back(static_cast<int>(v));
  }
  if (sizes.empty()) throw std::invalid_argument("--sizes names no size");
  return sizes;
}

int ParseInt(const std::string& option, const std::string& text, int lo, int hi) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || v < lo || v > hi)
    throw std::invalid_argument(option + " takes a whole number from " + std::to_string(lo) + " to " +
                                std::to_string(hi) + ", not " + text);
  return static_cast<int>(v);
}

void PrintBenchUsage() {
  std::printf(
      "usage: quelm_bench [--threads N] [--sizes 1000,10000,100000] [--shapes tree,meshed]\n"
      "                   [--repeats R] [--seed S] [--work FOLDER] [--keep] [--no-memory]\n"
      "                   [--baseline PROGRAM] [--runs N]\n"
      "  --threads N   worker threads of the passes (default: every logical core)\n"
      "  --repeats R   repetitions of the solver comparison (median; default 5)\n"
      "  --work F      folder for the generated cases (default: a new temporary folder)\n"
      "  --keep        keep the generated cases and the program's output files\n"
      "  --no-memory   skip the second run per case with MaxIter = the iterations needed\n"
      "  --baseline P  also alternate whole runs of the built program P and of this build's QUELM on\n"
      "                every case, step by step, and compare their output files byte for byte\n"
      "  --runs N      whole runs of each program per case (default 9, 5, 3 by size)\n");
}

int RunParent(const Options& options) {
  std::string work = options.work;
  if (work.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quelm-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    work = pattern;
  } else {
    std::filesystem::create_directories(work);
  }
  const bool removeWork = options.work.empty() && !options.keep;
  const std::string loadBefore = LoadAverage();

  std::vector<CaseResult> results;
  int largestTree = 0;
  for (NetworkShape s : options.shapes)
    if (s == NetworkShape::Tree)
      for (int n : options.sizes) largestTree = std::max(largestTree, n);

  for (NetworkShape shape : options.shapes) {
    for (int size : options.sizes) {
      CaseResult c;
      c.shape = shape;
      c.size = size;
      const std::string name = std::string(ShapeName(shape)) + std::to_string(size);
      const std::string folder = work + "/" + name;
      std::filesystem::create_directories(folder);
      GeneratorOptions g;
      g.shape = shape;
      g.components = size;
      g.seed = options.seed;
      g.maxIter = 10000;
      c.info = WriteGeneratedCase(g, folder, name);
      std::fprintf(stderr, "%s: %d components, %d nodes ...", name.c_str(), c.info.components, c.info.nodes);
      c.run = RunInChild(folder, name, options.threads, options.repeats);
      if (c.run.at("status") != 0)
        throw std::runtime_error(folder + "/" + name + " did not converge (status " +
                                 std::to_string(static_cast<int>(c.run.at("status"))) + "); the case is left there");
      std::fprintf(stderr, " %d iterations, %.1f s", static_cast<int>(c.run.at("iterations")), c.run.at("whole"));
      if (options.memory) {
        g.maxIter = static_cast<int>(c.run.at("iterations"));
        WriteGeneratedCase(g, folder, name);
        c.exact = RunInChild(folder, name, options.threads, 0);
        std::fprintf(stderr, "; MaxIter %d: %.1f s", g.maxIter, c.exact.at("whole"));
      }
      if (shape == NetworkShape::Tree && size == largestTree && options.threads != 1) {
        g.maxIter = 10000;
        WriteGeneratedCase(g, folder, name);
        c.oneThread = RunInChild(folder, name, 1, 0);
        std::fprintf(stderr, "; 1 thread: %.1f s", c.oneThread.at("whole"));
      }
      if (!options.baseline.empty()) {
        g.maxIter = 10000;
        WriteGeneratedCase(g, folder, name);
        const int runs = options.runs > 0 ? options.runs : (size <= 2000 ? 9 : size <= 20000 ? 5 : 3);
        c.whole = CompareWholeRuns(options.baseline, folder, name, runs);
        c.compared = true;
        std::fprintf(stderr, "; whole runs before / after: %.2f / %.2f s, outputs %s", c.whole.before.whole,
                     c.whole.after.whole, c.whole.identical ? "identical" : ("differ: " + c.whole.differing).c_str());
      }
      std::fprintf(stderr, "\n");
      if (!options.keep) std::filesystem::remove_all(folder);
      results.push_back(c);
    }
  }
  if (removeWork) std::filesystem::remove_all(work);
  PrintTables(results, options, loadBefore, LoadAverage());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 6 && std::strcmp(argv[1], "--child") == 0)
      return RunChild(argv[2], argv[3], ParseInt("threads", argv[4], 0, 4096), ParseInt("repeats", argv[5], 0, 1000));
    Options options;
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
        return argv[++i];
      };
      if (arg == "--help" || arg == "-h") {
        PrintBenchUsage();
        return 0;
      } else if (arg == "--threads") {
        options.threads = ParseInt(arg, value(), 1, 4096);
      } else if (arg == "--sizes") {
        options.sizes = ParseSizes(value());
      } else if (arg == "--shapes") {
        options.shapes.clear();
        std::stringstream in(value());
        std::string item;
        while (std::getline(in, item, ',')) options.shapes.push_back(ParseShape(item));
        if (options.shapes.empty()) throw std::invalid_argument("--shapes names no shape");
      } else if (arg == "--repeats") {
        options.repeats = ParseInt(arg, value(), 1, 1000);
      } else if (arg == "--seed") {
        options.seed = static_cast<std::uint64_t>(ParseInt(arg, value(), 0, 2000000000));
      } else if (arg == "--work") {
        options.work = value();
      } else if (arg == "--keep") {
        options.keep = true;
      } else if (arg == "--no-memory") {
        options.memory = false;
      } else if (arg == "--baseline") {
        options.baseline = value();
        if (access(options.baseline.c_str(), X_OK) != 0)
          throw std::invalid_argument("--baseline names no program that can be run: " + options.baseline);
        options.baseline = std::filesystem::absolute(options.baseline).string();
      } else if (arg == "--runs") {
        options.runs = ParseInt(arg, value(), 1, 1000);
      } else {
        throw std::invalid_argument("unexpected argument " + arg + " (--help lists the options)");
      }
    }
    return RunParent(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quelm_bench: %s\n", e.what());
    return 2;
  }
}
