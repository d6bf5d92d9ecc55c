// The per-iteration histories of a run, which the update records and the history file writes.
#pragma once

#include <vector>

// The per-iteration histories of a run (MF, Ma and static pressure of the first arm of every
// component, total pressure of every node): one block per iteration recorded, entry id − 1 of a
// block belonging to the record of that id. A block is added when its iteration is recorded, so
// memory follows the iterations actually run and recording allocates nothing per record.
struct IterationHistories {
  std::vector<std::vector<double>> MFHistory, MAHistory, SPHistory;
  std::vector<std::vector<double>> PHistory;
  // Adds zero-filled blocks, sized for the current numbers of components and nodes, up to
  // iteration `iter` (1-based).
  void Extend(int iter);
  void clear();
  // The value recorded for record `id` in iteration `iter`; 0 where nothing was recorded.
  static double Get(const std::vector<std::vector<double>>& history, int iter, int id);
};

extern IterationHistories Histories;
