// The AC check lists of a building of 4 storeys, each the level benches' storey of about 1,000
// walls and 300 rooms, stacked, every wall a divider and facade structure and every floor and
// ceiling a divider: the divider list (vertical and horizontal) and the facade list, each on the
// host's thread as the exports run them.

#include <benchmark/benchmark.h>

#include <tuple>

#include "element_bench_host.h"
#include "level_bench_drawing.h"
#include "levels/ac/ac_facade_records.h"
#include "structures/structure_key.h"
#include "structures/vh_str_opaque.h"

namespace {

constexpr int kStoreys = 4;

struct AcBuilding {
  AcBuilding() : drawing(kStoreys) {
    for (const auto& [number, kind, role] : {std::tuple{1, 1, 3}, std::tuple{1, 2, 1}, std::tuple{1, 3, 1}}) {
      auto s = std::make_unique<VhStrOpaque>(number, number, OdString(u"s"), 0, 1, kind, 1.0);
      s->colourCode = role;
      host.catalogue[makeStructureKey(number, kind)] = std::move(s);
    }
    drawing.db->elements = &host;
    for (std::size_t k = 0; k < drawing.storeys.size(); ++k) {
      const Storey& s = drawing.storeys[k];
      VhLevelObjPtr level = VhLevelObj::openLevel(s.level, OdDb::kForWrite);
      level->setFloorStructure(1);
      level->setCeilingStructure(1);
      if (k > 0) level->setPrevLevel(drawing.storeys[k - 1].level);
      if (k + 1 < drawing.storeys.size()) level->setNextLevel(drawing.storeys[k + 1].level);
      for (const OdDbObjectId& id : s.walls)
        VhWallObj::cast(id.openObject(OdDb::kForWrite).get())->setStructureNumber(1);
    }
    drawing.scan();
    for (const Storey& s : drawing.storeys) runLevelStructures(*drawing.levels.manager(s.level));
    for (const Storey& s : drawing.storeys) context.levels.push_back(s.level);
    context.managerOf = [this](const OdDbObjectId& id) { return drawing.levels.manager(id); };
    context.joints = VhAcDefJoints{};
  }
  ~AcBuilding() { drawing.db->elements = nullptr; }
  element_bench::BenchHost host;
  Drawing drawing;
  AcAnalysisContext context;
};

AcBuilding& building() {
  static AcBuilding b;
  return b;
}

void BM_DividerList(benchmark::State& state) {
  AcBuilding& b = building();
  std::size_t records = 0, junctions = 0;
  for (auto _ : state) {
    const std::vector<DividerRecord> list = buildDividerList(b.context);
    records = list.size();
    junctions = 0;
    for (const DividerRecord& r : list) junctions += r.junctions.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["records"] = static_cast<double>(records);
  state.counters["junctions"] = static_cast<double>(junctions);
}
BENCHMARK(BM_DividerList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FacadeList(benchmark::State& state) {
  AcBuilding& b = building();
  std::size_t records = 0;
  for (auto _ : state) {
    const std::vector<FacadeRecord> list = buildFacadeList(b.context);
    records = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_FacadeList)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
