// The one error type of a run that must end with its exit status, the exit statuses of the
// program and the number text of its messages. It includes nothing of ours.
#pragma once

#include <stdexcept>
#include <string>

// A check of a case, material or restart file that failed, an expression the case parser could
// not evaluate, or a keyword-text case that cannot be opened. Only main catches it: it prints
// the message and returns the status, so every reader can run in-process (tests, fuzzers).
class FatalError : public std::runtime_error {
 public:
  FatalError(const std::string& message, int status) : std::runtime_error(message), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

// Exit status of a refused input: a failed check of a case, material, restart or configuration
// file, an expression error, or a value the run cannot start from.
constexpr int kStatusBadInput = 2;
// Exit status of a run stopped because its state holds a value that is not a finite number; the
// output files are written for diagnosis.
constexpr int kStatusNonFiniteState = 4;
// Exit status of a run whose results, restart or history file could not be written.
constexpr int kStatusOutputFailed = 5;
// Exit status of a compressible run that passed the convergence test at a state that is not
// physical (a pressure or static temperature at or below zero); the output files are written for
// diagnosis.
constexpr int kStatusNonPhysicalState = 6;
// Exit status of a run stopped because a phase of a sparse solve of the iteration failed; the
// output files are written for diagnosis.
constexpr int kStatusSparseSolveFailed = 7;

// Exit status of a run refused because another run of the same case in the same folder holds
// it; the refused run writes nothing.
constexpr int kStatusCaseHeld = 8;

// Throws the FatalError of a failed check: the message names the source ("Mesh", "Restart") and
// the check expression exactly as written, for example "Mesh: check failed: jsond.IsObject()".
[[noreturn]] void FailCheck(const char* source, const std::string& expression);
inline void Check(bool ok, const char* source, const char* expression) {
  if (!ok) FailCheck(source, expression);
}

// A number as the messages write it, in the C format "%g".
std::string NumberText(double value);
