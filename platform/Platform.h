// Small layers that stand in for the platform services: the parallel-for facility, console lines
// written from parallel passes, the sparse direct solver entry point, dynamic library loading and
// the floating-point modes.
#pragma once

#include <string>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#if defined(__SANITIZE_THREAD__)
#define QUELM_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUELM_THREAD_SANITIZER 1
#endif
#endif
#ifdef QUELM_THREAD_SANITIZER
#include <functional>
#endif

// ---------------------------------------------------------------------------------------------
// Parallel.cpp
// ---------------------------------------------------------------------------------------------
#ifdef QUELM_THREAD_SANITIZER
// The pass on threads started and joined for it, ids dealt round-robin; see ParallelFor.
void RunOnPassThreads(int n, const std::function<void(int)>& body);
#endif

// Runs body(id) for every id 1..n: nothing for n = 0, on the calling thread for n = 1, else on
// the workers (automatic partitioning, each id once, in no fixed order). Returns when all ran.
// Under ThreadSanitizer the workers are plain threads of the pass, whose start and join the
// sanitizer sees: oneTBB's library is not instrumented, so its hand-over of the work is invisible
// to it and every pass would be reported as a race.
template <class Body>
void ParallelFor(int n, const Body& body) {
  if (n <= 0) return;
  if (n == 1) {
    body(1);
    return;
  }
#ifdef QUELM_THREAD_SANITIZER
  RunOnPassThreads(n, body);
#else
  tbb::parallel_for(tbb::blocked_range<int>(1, n + 1), [&body](const tbb::blocked_range<int>& r) {
    for (int id = r.begin(); id != r.end(); ++id) body(id);
  });
#endif
}

// Fixes the number of worker threads of the passes (0: the default of the machine). For
// benchmarks and tests; the program itself uses the default.
void SetWorkerThreads(int threads);

// Writes an already formatted text to standard output as one unit, so lines from a parallel
// pass never interleave.
void WriteConsole(const std::string& text);

// Makes every worker thread of the passes run with flush-to-zero and denormals-are-zero too,
// so a result never depends on which thread computed it.
void EnableFlushToZeroOnWorkers();

// ---------------------------------------------------------------------------------------------
// Pardiso.cpp: the sparse direct solver, with the calling sequence of the platform solver.
// Real unsymmetric matrices (mtype 11), 1-based CSR, one right-hand side. Phases: 11 analysis,
// 22 numerical factorisation, 33 solve, -1 release. error = 0 on success. maxfct, mnum, perm,
// iparm and msglvl are taken and ignored: ordering, scaling and pivoting are KLU's own, only a
// zero or non-finite pivot is perturbed, and nothing is refined, matched or reported.
// ---------------------------------------------------------------------------------------------
void pardiso(void* pt[64], const int* maxfct, const int* mnum, const int* mtype, const int* phase,
             const int* n, const double* a, const int* ia, const int* ja, int* perm, const int* nrhs,
             int* iparm, const int* msglvl, double* b, double* x, int* error);
// For tests only: of the numerical factorisations (phase 22) from now on, the next `skip` run and
// the `count` after them fail with the factorisation error -4; (0, 0) lets every one run again.
void FailFactorisationsForTesting(int skip, int count);

// ---------------------------------------------------------------------------------------------
// Library.cpp: dynamic libraries by base name ("X" loads "X.so"), searched in the executable's
// own directory and then on the loader's standard path, never in the working directory.
// ---------------------------------------------------------------------------------------------
void* LoadLibraryByName(const std::string& baseName);
void* FindLibrarySymbol(void* handle, const char* name);
void FreeLibraryHandle(void* handle);

// ---------------------------------------------------------------------------------------------
// FloatingPoint.cpp
// ---------------------------------------------------------------------------------------------
// Flush-to-zero and denormals-are-zero for the calling thread (x86-64; elsewhere nothing).
void EnableFlushToZero();

// ---------------------------------------------------------------------------------------------
// Memory.cpp
// ---------------------------------------------------------------------------------------------
// Makes the allocator keep freed memory for the process's own reuse instead of returning it to
// the system at once (glibc; elsewhere nothing), so the per-iteration solver allocations reuse
// pages already mapped. Called once at the start of a run.
void KeepFreedMemoryForReuse();

// ---------------------------------------------------------------------------------------------
// Console.cpp
// ---------------------------------------------------------------------------------------------
// Opens the null device on every standard descriptor (0 to 2) that is closed, so that no file the
// run opens takes the place of standard output and receives console text.
void KeepStandardStreamsOpen();
// A write to a pipe whose reader has gone fails (EPIPE) instead of ending the process.
void IgnoreBrokenPipeSignal();
// Points standard output or error, once a write to it has failed, at the null device: the run
// goes on without writing to a console that is gone.
void StopWritingToFailedConsole();

// ---------------------------------------------------------------------------------------------
// FileLock.cpp
// ---------------------------------------------------------------------------------------------
constexpr int kFileLockedElsewhere = -1;  // another open of the file holds the lock
constexpr int kFileNotLocked = -2;        // no lock taken: no such regular file, or no locks there
// Takes an exclusive advisory lock on the regular file `fileName` without waiting. Returns the
// descriptor that holds it (released by UnlockFile, or by the system when the process ends),
// kFileLockedElsewhere, or kFileNotLocked.
int LockFileExclusive(const std::string& fileName);
void UnlockFile(int fd);

// ---------------------------------------------------------------------------------------------
// FileSize.cpp
// ---------------------------------------------------------------------------------------------
// A write past the file-size limit fails (EFBIG) instead of ending the process.
void IgnoreFileSizeSignal();
