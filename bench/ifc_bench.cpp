// The IFC load of the sample models on 1 and 8 threads (VH_IFC_SAMPLES or the shared samples
// folder), and, for comparison, the library's own steps run one after the other on one thread;
// the shapes of every product the import converts, on 1 and 8 threads.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <oneapi/tbb/global_control.h>

#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/BuildingObject.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include <ifcpp/IFC4/include/IfcColumn.h>
#include <ifcpp/IFC4/include/IfcCovering.h>
#include <ifcpp/IFC4/include/IfcCurtainWall.h>
#include <ifcpp/IFC4/include/IfcDoor.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcRoof.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcWall.h>
#include <ifcpp/IFC4/include/IfcWindow.h>

#include "ifc/VhIfcEngine.h"
#include "ifc/VhIfcGeometry.h"
#include "od/thread/OdParallelForEach.h"
#include "half_space_chain.h"
#include "ifc_samples.h"

namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::shared_ptr<VhIfcEngine::BuildingModel> loaded(const std::string& content) {
  using VhIfcEngine::Ifc4HelperFunctions;
  auto model = std::make_shared<VhIfcEngine::BuildingModel>();
  model->getUnitConverter()->setPrefixMap(&Ifc4HelperFunctions::InitPrefixMap);
  model->setCallbackFuncs(&Ifc4HelperFunctions::InitIfcModel, &Ifc4HelperFunctions::FindPrimaryEntities,
                          &Ifc4HelperFunctions::InitUnitConverter, &Ifc4HelperFunctions::CheckEraseEntity,
                          &Ifc4HelperFunctions::CheckEntityGlobalId);
  VhIfcEngine::ReaderSTEP reader;
  reader.setCallbackFuncs(&Ifc4HelperFunctions::CreateEntityObject,
                          &Ifc4HelperFunctions::ApplyBackwardCompatibility,
                          &Ifc4HelperFunctions::ApplyBackwardCompatibilityArgs);
  reader.LoadModelFromText(content, model, L"bench");
  return model;
}

void Parse(benchmark::State& state, const char* file) {
  const std::string content = readAll(ifcSamplePath(file));
  if (content.empty()) {
    state.SkipWithError("sample not found (VH_IFC_SAMPLES)");
    return;
  }
  oneapi::tbb::global_control threads(oneapi::tbb::global_control::max_allowed_parallelism,
                                      static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto model = loaded(content);
    benchmark::DoNotOptimize(model->getMapIfcEntities().size());
    // Freeing the model is not part of the load.
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
}

// The library's split, creation and argument reading, serially, as its own loader does them.
void LibrarySteps(benchmark::State& state, const char* file) {
  std::string content = readAll(ifcSamplePath(file));
  if (content.empty()) {
    state.SkipWithError("sample not found (VH_IFC_SAMPLES)");
    return;
  }
  for (auto _ : state) {
    std::string text = content;
    auto model = std::make_shared<::BuildingModel>();
    ::ReaderSTEP reader;
    reader.removeComments(text);
    reader.readHeader(text, model);
    std::vector<std::string> lines;
    reader.splitIntoStepLines(text, lines);
    std::vector<std::pair<std::string, shared_ptr<BuildingEntity>>> entities;
    reader.readStepLines(lines, entities);
    std::map<int, shared_ptr<BuildingEntity>> map;
    for (auto& [arguments, entity] : entities)
      if (entity) map[entity->m_entity_id] = entity;
    reader.readEntityArguments(model->getIfcSchemaVersion(), entities, map);
    model->setMapIfcEntities(map);
    model->resolveInverseAttributes();
    model->updateCache();
    benchmark::DoNotOptimize(model->getMapIfcEntities().size());
    state.PauseTiming();
    map.clear();
    entities.clear();
    model.reset();
    state.ResumeTiming();
  }
}

// Every product the import converts (spaces, walls, curtain walls, slabs, roofs, windows, doors,
// openings, columns, coverings), each with its aggregated parts, on the thread pool; a new
// converter per run, so that its placement cache starts empty.
void Shapes(benchmark::State& state, const char* file) {
  const std::string content = readAll(ifcSamplePath(file));
  if (content.empty()) {
    state.SkipWithError("sample not found (VH_IFC_SAMPLES)");
    return;
  }
  auto model = loaded(content);
  std::vector<std::shared_ptr<IfcProduct>> products;
  for (const auto& [id, entity] : model->getMapIfcEntities()) {
    auto p = std::dynamic_pointer_cast<IfcProduct>(entity);
    if (p && (std::dynamic_pointer_cast<IfcSpace>(p) || std::dynamic_pointer_cast<IfcWall>(p) ||
              std::dynamic_pointer_cast<IfcCurtainWall>(p) || std::dynamic_pointer_cast<IfcSlab>(p) ||
              std::dynamic_pointer_cast<IfcRoof>(p) || std::dynamic_pointer_cast<IfcWindow>(p) ||
              std::dynamic_pointer_cast<IfcDoor>(p) || std::dynamic_pointer_cast<IfcOpeningElement>(p) ||
              std::dynamic_pointer_cast<IfcColumn>(p) || std::dynamic_pointer_cast<IfcCovering>(p)))
      products.push_back(p);
  }
  oneapi::tbb::global_control threads(oneapi::tbb::global_control::max_allowed_parallelism,
                                      static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    VhIfcEngine::OCC_GeometryConverter converter(model);
    // The heaviest products first, and handed out in that order whichever task the pool runs
    // next: a heavy wall started last would hold up the end. The estimates are made on the pool
    // too (a serial pass over the large model's products takes half a millisecond).
    std::vector<std::pair<std::size_t, std::size_t>> order(products.size());  // work, product
    for (std::size_t i = 0; i < order.size(); ++i) order[i].second = i;
    odParallelForEach(order, [&](std::pair<std::size_t, std::size_t>& o) {
      o.first = converter.conversionWork(products[o.second], true);
    });
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::shared_ptr<VhIfcEngine::OCC_ProductShapeData>> shapes(products.size());
    std::vector<std::size_t> slots(products.size());
    std::atomic<std::size_t> next{0};
    odParallelForEach(slots, [&](std::size_t&) {
      const std::size_t i = order[next++].second;
      shapes[i] = converter.getIfcObjectDefinitionShape(products[i], true);
    });
    benchmark::DoNotOptimize(shapes.data());
    state.PauseTiming();
    shapes.clear();
    // glibc merges the small chunks a thread has freed at its next large allocation: made here,
    // the merge of this thread's frees (all of them on one thread, 10 ms and more for the large
    // model) is not charged to the next run, where it came first and before the pool started.
    // The chunks the other threads made go back to their arenas, merged there in the next run.
    std::vector<char> large(1 << 16);
    benchmark::DoNotOptimize(large.data());
    state.ResumeTiming();
  }
  state.counters["products"] = static_cast<double>(products.size());
}

// The space of the chain converted alone, a new converter each run.
void HalfSpaceChain(benchmark::State& state) {
  auto model = loaded(ifctest::halfSpaceChainModel());
  std::shared_ptr<IfcProduct> space;
  for (const auto& [id, entity] : model->getMapIfcEntities())
    if (auto p = std::dynamic_pointer_cast<IfcSpace>(entity)) space = p;
  if (!space) {
    state.SkipWithError("the chain's space was not read");
    return;
  }
  for (auto _ : state) {
    VhIfcEngine::OCC_GeometryConverter converter(model);
    auto shape = converter.getIfcObjectDefinitionShape(space, true);
    benchmark::DoNotOptimize(shape.get());
  }
}
BENCHMARK(HalfSpaceChain)->Unit(benchmark::kMillisecond);

}  // namespace

// The load and the library's steps over every shared sample, side by side for each.
[[maybe_unused]] const bool kParseRegistered = [] {
  static const char* const kSamples[] = {"ac16_unicode",     "vectorworks_unicode",    "acad2010_objects",
                                         "Ifc4_SampleHouse", "duplex",                 "AC90R1-niedriha-V2-2x3",
                                         "AC20-FZK-Haus",    "Allplan-Smiley-West"};
  for (const char* file : kSamples) {
    benchmark::RegisterBenchmark(("Parse/" + std::string(file)).c_str(), Parse, file)
        ->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("LibrarySteps/" + std::string(file)).c_str(), LibrarySteps, file)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();
BENCHMARK_CAPTURE(Shapes, duplex, "duplex")->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Shapes, Allplan-Smiley-West, "Allplan-Smiley-West")->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
