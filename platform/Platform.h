// Small layers that stand in for the platform services of the process: the console, dynamic
// library loading, the floating-point modes, the allocator policy, the lock on the case file and
// the file-size signal. The parallel passes are in platform/Parallel.h, the sparse direct solver
// in platform/Pardiso.h.
#pragma once

#include <string>

// ---------------------------------------------------------------------------------------------
// Console.cpp
// ---------------------------------------------------------------------------------------------
// Writes an already formatted text to standard output as one unit, so lines written from a
// parallel pass never interleave.
void WriteConsole(const std::string& text);
// Opens the null device on every standard descriptor (0 to 2) that is closed, so that no file the
// run opens takes the place of standard output and receives console text.
void KeepStandardStreamsOpen();
// A write to a pipe whose reader has gone fails (EPIPE) instead of ending the process.
void IgnoreBrokenPipeSignal();
// Points standard output or error, once a write to it has failed, at the null device: the run
// goes on without writing to a console that is gone.
void StopWritingToFailedConsole();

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
