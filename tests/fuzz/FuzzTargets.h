// The readers of the files a run takes, each run on one input in-process from the case-wide state
// before any case was read. An input may end in a normal return or in FatalError (a refusal);
// anything else escapes: another exception, a signal or a sanitizer report is a fault.
#pragma once

#include <cstddef>
#include <cstdint>

using FuzzBody = void (*)(const std::uint8_t* data, std::size_t size);

// A case (JSON, input format 1 or 3) read as the run driver reads it, with the checks before the
// numbering and the numbering itself; a material file and a lookup in it; a restart file of a
// small case with swirl; the configuration file.
void FuzzJsonCase(const std::uint8_t* data, std::size_t size);
void FuzzKeywordFormat1(const std::uint8_t* data, std::size_t size);
void FuzzKeywordFormat3(const std::uint8_t* data, std::size_t size);
void FuzzMaterialFile(const std::uint8_t* data, std::size_t size);
void FuzzRestartFile(const std::uint8_t* data, std::size_t size);
void FuzzConfigurationFile(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
  const char* name;  // also the folder of its finds under tests/fuzz/corpus/
  FuzzBody body;
};
extern const FuzzTarget kFuzzTargets[];
extern const std::size_t kNumFuzzTargets;
