// Every modelled two-armed type code with parameter values that make a valid element of it (each
// required value set), shared by the tests that take each two-armed law through zero flow: the
// model check at rest and the zero-flow table of whole runs.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "models/ElementKinds.h"

// How the element sits in a small network: between an inlet and a flow boundary, or after a swirl
// source "5" (a loss element whose jet leaves at 30°; a loss law, not an orifice, so that its own
// start does not decide the run), or after a swirl source and a swirl-fed cavity.
enum class Setting {
  Plain,        // Inlet - [In] - element - [Out] - flow boundary
  SwirlSource,  // Inlet - [Supply] - source "5" - [In] - element - [Out]
  AfterCavity,  // Inlet - [Supply] - source "5" - [Feed] - cavity 141 - [In] - element - [Out]
};

struct TwoArmedCase {
  int type;
  std::vector<double> features;
  Setting setting = Setting::Plain;
  // The narrowest flow area (m²) where the law's area is not that of an arm; 0: the smaller arm area.
  double throat = 0.0;
};

// The name the element takes in the networks; type 168 links to it for its density (F7 = 77).
constexpr const char* kTwoArmedElementName = "77";

// One case per two-armed code at least (the cavities twice: with a swirl source at their feed
// node and without one, the jet then being that of no source). Rotating parts turn at speed
// index 1.
inline std::vector<TwoArmedCase> TwoArmedCases() {
  const std::vector<double> duct = {1e-4, 1e-4, 0.01, 0.1, 0, 5e-4, 5e-3, 1, 0.1, 0.2, 1,
                                    10, 300, 1e-3, 20, 0.03, 0, 10, 300, 1e-3, 20, 0.03};
  const std::vector<double> seal = {1e-4, 5e-4, 3e-4, 5e-3, 4, 0};
  // Annuli with a given rise of 5 K (151), windage of the absolute gas speed (152, mode 0, s = 0),
  // the isentropic change (154); type 153 between walls at 300 K, cooling the 400 K gas.
  const std::vector<double> annulus = {0, 0.1, 0.2, 0.5, 1, 0, 5, 0, 300, 0};
  const std::vector<double> cooledAnnulus = {0, 0.1, 0.2, 0.5, 1, 0, 0, 0, 300, 300};
  const std::vector<double> cavity = {0, 0.1, 0.2, 0.12, 1, 0.18, 0, 0.01, 0, 5};
  const std::vector<double> vortexCavity = {0, 0.1, 0.2, 0.5, 1, 0.01, 0.6};
  const std::vector<double> hole = {1e-4, 0.005, 0.01, 0.02, 0.02, 1e-3, 0, 0, 0, 0, 0, 1000, 1200, 1e-3, 1, 20};
  const std::vector<double> jets = {1e-4, 0.005, 2, 5, 5, 0.05, 0.05, 0, 0, 0, 0, 1000, 1200, 1e-3, 1, 20};
  const std::vector<double> pinFins = {1e-3, 1e-3, 0.002, 0.01, 0.005, 0.005, 4, 10, 0.01, 1, 1,
                                       1000, 1200, 1e-3, 1, 20, 0, 1000, 1200, 1e-3, 1, 20};
  const std::vector<double> channel = {1e-4, 1e-4, 0.01, 0.1, 0.01};
  std::vector<TwoArmedCase> cases = {
      {11, {1e-4, 1.5}},
      {13, {1e-4, 0.6}},
      {14, {1e-4, 1, 4, 5e-3, 5e-4}},
      {15, {0, 0.1, 0.2, 0.5, 1}},
      {16, {1e-4, 1.0}},
      {17, {}},
      {18, {0, 0, 0.2, 0, 1}},
      {19, {}},
      {20, {1e-4, 1.5}},
      {21, {1e-4, 1.5}},
      {101, duct},
      {111, {1e-4, 1e-4, 1.5}},
      {112, {1e-4, 1e-4, 1.5}},
      {113, {2e-4, 1e-4}},
      {114, {1e-4, 2e-4}},
      // Losses without loss: K = 0, given or of equal areas, a link up to the sonic flow of A.
      {11, {1e-4, 0}},
      {111, {1e-4, 1e-4, 0}},
      {113, {1e-4, 1e-4}},
      {114, {1e-4, 1e-4}},
      {121, {1e-4, 0, 0, 0.2, 1, 0, 0, 1, 2, 5}, Setting::AfterCavity},
      {122, {1e-4, 0.01, 0, 0.02, 0, 0, 0, 0, 0, 1}},
      {123, {1e-4, 0.6}},
      {140, {1e-4, 0.6, 0, 0.01, 1}},
      {162, {0, 1.05}},
      {162, {0, 0, 0, 1}},  // a power of 1 kW
      {163, {}},
      {164, {0, 0.2, 0.05, 0, 1, 1}},
      {165, {}},
      {166, {0, 0.1, 0.05, 0, 1}},
      {167, {}},
      {168, {0, 0.2, 0.05, 0.05, 1, 1, 0, 77}},
      {171, {1e-4, 0.005, 0.01}},
      {176, {1e-4}},
      {201, {0}},
  };
  // The variants of the seals and holes: every carry-over kind, one throttle where φ² < 1 (a kind-1
  // seal of pitch 2c, whose Martin peak lies above the sonic flow of its area), the even seals at
  // their least two teeth, the one-tooth seal 135; the rotating hole in modes 1, 3 and 4; the
  // discharge hole of no length, turning, and of kinds 2 and 3.
  const std::vector<TwoArmedCase> variants = {
      {14, {1e-4, 0, 4, 5e-3, 5e-4}},
      {14, {1e-4, 2, 4, 5e-3, 5e-4}},
      {14, {1e-4, 3, 4, 5e-3, 5e-4}},
      {14, {1e-4, 3, 1, 5e-3, 5e-4}},
      {14, {1e-4, 2, 1, 5e-3, 5e-4}},
      {14, {1e-4, 1, 2, 1e-3, 5e-4}},
      {134, {1e-4, 5e-4, 3e-4, 5e-3, 2, 0}},
      {136, {1e-4, 5e-4, 3e-4, 5e-3, 2, 0}},
      {135, {1e-4, 5e-4, 3e-4, 5e-3, 1, 0}},
      {121, {1e-4, 0, 0, 0.2, 1, 0, 0, 1, 1, 5}, Setting::AfterCavity},
      {121, {1e-4, 0, 0, 0.2, 1, 0, 0, 1, 3, 5}, Setting::AfterCavity},
      {121, {1e-4, 0, 0, 0.2, 1, 0, 0, 1, 4, 5}, Setting::AfterCavity},
      {122, {1e-4, 0.01, 0, 0, 0, 0, 0, 0, 0, 0}},
      {122, {1e-4, 0.01, 0, 0, 1, 0.1, 0, 0, 0, 0}},
      {122, {1e-4, 0.01, 0, 0.02, 0, 0, 0, 0, 0, 2}},
      {122, {1e-4, 0.01, 0, 0.02, 0, 0, 0, 0, 0, 3}},
  };
  cases.insert(cases.end(), variants.begin(), variants.end());
  for (int type = 102; type <= 109; ++type) cases.push_back({type, duct});
  for (int type = 124; type <= 129; ++type) cases.push_back({type, {1e-4}});
  for (int type = 131; type <= 136; ++type) cases.push_back({type, seal});
  for (int type = 141; type <= 145; ++type) {
    cases.push_back({type, cavity, Setting::SwirlSource});
    cases.push_back({type, cavity});
  }
  for (int type = 151; type <= 154; ++type) cases.push_back({type, type == 153 ? cooledAnnulus : annulus});
  for (int type = 156; type <= 159; ++type) cases.push_back({type, vortexCavity});
  for (int type = 172; type <= 175; ++type) cases.push_back({type, hole});
  for (int type = 177; type <= 179; ++type) cases.push_back({type, jets});
  // The pin fins' narrowest area is their free area between the pins, (A1 + A2)/2 − n·d·H.
  for (int type = 181; type <= 189; ++type)
    cases.push_back({type, type <= 185 ? channel : pinFins, Setting::Plain, type <= 185 ? 0.0 : 8e-4});
  // The variants of the ducts: a long smooth duct (L/Dh = 50); one rotating inward (r2 < r1); a
  // wall at 600 K heating the gas, smooth and rib-roughened; one heated and one cooled wall; a wall
  // at 100 K cooling the gas so strongly that the duct's entry chokes. Of the channels: a flat one
  // (20 mm by 4 mm, 0.4 m) and pin fins of 6 rows of 4 pins of 3 mm, heated and not.
  auto ductWith = [&](std::initializer_list<std::pair<int, double>> changes) {
    std::vector<double> F = duct;
    for (const auto& [position, value] : changes) F[position] = value;
    return F;
  };
  const double a10 = 7.853981633974483e-05;
  cases.push_back({101, ductWith({{0, a10}, {1, a10}, {3, 0.5}})});
  cases.push_back({103, ductWith({{8, 0.2}, {9, 0.1}})});
  cases.push_back({104, ductWith({{11, 1000}, {12, 600}})});
  cases.push_back({105, ductWith({{11, 1000}, {12, 600}})});
  cases.push_back({107, ductWith({{11, 1000}, {12, 600}, {17, 1000}, {18, 250}})});
  cases.push_back({104, ductWith({{0, a10}, {1, a10}, {3, 1.0}, {10, 0}, {11, 1000}, {12, 100}, {15, 0.1}})});
  const std::vector<double> flatChannel = {8e-5, 8e-5, 0.02, 0.4, 0.004};
  const std::vector<double> pinBank = {2.4e-4, 2.4e-4, 0.003, 0.01, 0.009, 0.0075, 6, 4, 0.05, 0.4, 0.3,
                                       900, 800, 0.002, 1.5, 18, 0, 700, 700, 0.003, 1.2, 22};
  cases.push_back({181, flatChannel});
  cases.push_back({186, pinBank, Setting::Plain, 1.2e-4});
  cases.push_back({188, pinBank, Setting::Plain, 1.2e-4});
  return cases;
}

// Elements whose relation between the two pressures holds whatever the flow: the kinds without a
// flow law, and the loss elements without loss (a loss coefficient of 0, given or of a contraction
// or expansion between equal areas), which are links up to the sonic flow of their area.
inline bool RelatesOnlyPressures(const TwoArmedCase& row) {
  const std::vector<double>& F = row.features;
  switch (row.type) {
    case 11:
    case 20: return F[1] == 0.0;
    case 111:
    case 112: return F[2] == 0.0;
    case 113:
    case 114: return F[0] == F[1];
    default: return kPressureOnlyElements.Has(row.type);
  }
}
