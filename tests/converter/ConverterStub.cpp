// A stand-in for the converter library, for tests of the converter road of the run driver.
// ConvertAndGeneratePng writes <case>.inp (input format 3) from a fixture and <case>.cvt with the
// values it was called with; CompareResults writes <case>.cmp with what it found. Each export
// prints one marker line, so a test can see when it was called. Built in variants that lack one
// export (QUELM_STUB_WITHOUT_CONVERT, QUELM_STUB_WITHOUT_COMPARE).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Whether all 100 bytes of the buffer handed over are zero.
bool IsZeroFilled(const char* buffer) {
  for (int i = 0; i < 100; ++i)
    if (buffer[i] != 0) return false;
  return true;
}

}  // namespace

#ifndef QUELM_STUB_WITHOUT_CONVERT
extern "C" void ConvertAndGeneratePng(const char* caseName, int convertOption, int addPressureLoss, char* buffer) {
  std::printf("stub: ConvertAndGeneratePng\n");
  const std::string name(caseName);
  std::ifstream fixture(QUELM_STUB_FIXTURE, std::ios::binary);
  std::ofstream(name + ".inp", std::ios::binary) << fixture.rdbuf();
  std::ofstream(name + ".cvt") << name << ' ' << convertOption << ' ' << addPressureLoss << ' '
                               << (IsZeroFilled(buffer) ? "zeroed" : "dirty") << '\n';
}
#endif

#ifndef QUELM_STUB_WITHOUT_COMPARE
static bool Exists(const std::string& path) { return static_cast<bool>(std::ifstream(path)); }

// With QUELM_STUB_THROW set in the environment it throws a C string after its work.
extern "C" void CompareResults(const char* caseName, char* buffer) {
  std::printf("stub: CompareResults\n");
  const std::string name(caseName);
  std::ofstream(name + ".cmp") << name << ' ' << (Exists(name + ".out") ? "out" : "no-out") << ' '
                               << (Exists(name + ".rst") ? "rst" : "no-rst") << ' '
                               << (IsZeroFilled(buffer) ? "zeroed" : "dirty") << '\n';
  if (std::getenv("QUELM_STUB_THROW")) throw "comparison failed";
}
#endif
