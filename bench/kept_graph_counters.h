#pragma once
// What the wall graph's kept paths did in the rebuilds a bench row ran: the walks taken again and
// the fills, matches and holes kept, counted from the counters' state when the row began and
// written per rebuild.

#include <benchmark/benchmark.h>

#include "geometry/planar/wall_graph.h"
#include "levels/vh_level_obj_manager.h"

namespace level_bench {

class KeptGraphCounters {
 public:
  // Per iteration of the row (one rebuild an iteration).
  void writePerIteration(benchmark::State& state) const { write(state, 1.0, benchmark::Counter::kAvgIterations); }
  // Per rebuild, for a row that runs `rebuilds` of them in all.
  void writePer(benchmark::State& state, double rebuilds) const {
    write(state, rebuilds, benchmark::Counter::kDefaults);
  }

 private:
  void write(benchmark::State& state, double rebuilds, benchmark::Counter::Flags flags) const {
    const VhLevelObjManager::KeptGraphCounts kept = VhLevelObjManager::keptGraphCounts();
    const auto counter = [&](auto now, auto then) {
      return benchmark::Counter(static_cast<double>(now - then) / rebuilds, flags);
    };
    state.counters["walks_taken_again"] = counter(WallGraph::movedWalkCounts().taken, walks_.taken);
    state.counters["fills_kept"] = counter(kept.fills, kept_.fills);
    state.counters["matches_kept"] = counter(kept.matches, kept_.matches);
    state.counters["holes_kept"] = counter(kept.holes, kept_.holes);
  }

  WallGraph::MovedWalkCounts walks_ = WallGraph::movedWalkCounts();
  VhLevelObjManager::KeptGraphCounts kept_ = VhLevelObjManager::keptGraphCounts();
};

}  // namespace level_bench
