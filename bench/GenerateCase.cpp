// quelm_gencase: writes a generated network case and its material file for the program.
//   quelm_gencase [--shape tree|meshed] [--components N] [--seed S] [--max-iter M]
//                 [--links KIND[:WEIGHT],...] [--dir FOLDER] CASENAME
// Then, in FOLDER: QUELM CASENAME 0 2 0
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "bench/CaseGenerator.h"

namespace {

void PrintUsage() {
  std::fprintf(stderr,
               "usage: quelm_gencase [--shape tree|meshed] [--components N] [--seed S] [--max-iter M]\n"
               "                     [--links KIND[:WEIGHT],...] [--dir FOLDER] CASENAME\n"
               "writes FOLDER/CASENAME.inp (JSON, input format 2) and FOLDER/CASENAME.mtl\n"
               "link kinds:");
  for (const ElementKind& k : ElementKinds())
    if (k.role == ElementRole::Link) std::fprintf(stderr, " %s (type %d)", k.name, k.type);
  std::fprintf(stderr, "\n");
}

// Reads with strtod, so "1e3" passes as 1000, while "2.5", "12x", an empty text or a value outside
// lo to hi throws invalid_argument naming the option and the range.
long ParseCount(const std::string& option, const std::string& text, long lo, long hi) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || value != static_cast<double>(static_cast<long>(value)) || value < lo ||
      value > hi)
    throw std::invalid_argument(option + " takes a whole number from " + std::to_string(lo) + " to " +
                                std::to_string(hi) + ", not " + text);
  return static_cast<long>(value);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    GeneratorOptions options;
    std::string folder = ".";
    std::string name;
    // Options may come in any order; a later repeat of an option overwrites the earlier value.
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      // Checked before any option reads argv[++i], so reading a value never runs past argc.
      const bool hasValue = i + 1 < argc;
      if (arg == "--help" || arg == "-h") {
        PrintUsage();
        return 0;
      } else if (arg.rfind("--", 0) == 0 && !hasValue) {
        throw std::invalid_argument(arg + " needs a value");
      } else if (arg == "--shape") {
        options.shape = ParseShape(argv[++i]);
      } else if (arg == "--components") {
        options.components = static_cast<int>(ParseCount(arg, argv[++i], 10, 20000000));
      } else if (arg == "--seed") {
        options.seed = static_cast<std::uint64_t>(ParseCount(arg, argv[++i], 0, 2000000000));
      } else if (arg == "--max-iter") {
        options.maxIter = static_cast<int>(ParseCount(arg, argv[++i], 0, 100000000));
      } else if (arg == "--links") {
        options.linkMix = argv[++i];
      } else if (arg == "--dir") {
        folder = argv[++i];
      } else if (arg.rfind("--", 0) == 0 || !name.empty()) {
        throw std::invalid_argument("unexpected argument " + arg);
      } else {
        name = arg;
      }
    }
    // Without a case name the usage is shown and the exit status is 2, the same as for a refused
    // argument.
    if (name.empty()) {
      PrintUsage();
      return 2;
    }
    if (name.size() > 45) throw std::invalid_argument("a case name has at most 45 characters");
    // Writes FOLDER/CASENAME.inp and FOLDER/CASENAME.mtl; the returned counts feed the summary
    // line below.
    const GeneratedCase info = WriteGeneratedCase(options, folder, name);
    std::printf("%s/%s.inp: %s network, %d components (%d inlets, %d links, %d outlets), %d nodes, %d levels\n",
                folder.c_str(), name.c_str(), ShapeName(options.shape), info.components, info.inlets, info.links,
                info.outlets, info.nodes, info.levels);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quelm_gencase: %s\n", e.what());
    return 2;
  }
}
