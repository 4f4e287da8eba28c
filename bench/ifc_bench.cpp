// The IFC load of two sample models on 1 and 8 threads (VH_IFC_SAMPLES or the shared samples
// folder), and, for comparison, the library's own steps run one after the other on one thread.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <oneapi/tbb/global_control.h>

#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/BuildingObject.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include "ifc/VhIfcEngine.h"

namespace {

std::filesystem::path samplePath(const char* file) {
  std::filesystem::path folder;
  if (const char* env = std::getenv("VH_IFC_SAMPLES"); env && *env) folder = env;
  else folder = std::filesystem::path(VH_SOURCE_DIR) / ".." / "shared" / "data" / "ifc-samples";
  return folder / (std::string(file) + ".ifc");
}

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Parse(benchmark::State& state, const char* file) {
  const std::string content = readAll(samplePath(file));
  if (content.empty()) {
    state.SkipWithError("sample not found (VH_IFC_SAMPLES)");
    return;
  }
  oneapi::tbb::global_control threads(oneapi::tbb::global_control::max_allowed_parallelism,
                                      static_cast<std::size_t>(state.range(0)));
  using VhIfcEngine::Ifc4HelperFunctions;
  for (auto _ : state) {
    auto model = std::make_shared<VhIfcEngine::BuildingModel>();
    model->getUnitConverter()->setPrefixMap(&Ifc4HelperFunctions::InitPrefixMap);
    model->setCallbackFuncs(&Ifc4HelperFunctions::InitIfcModel, &Ifc4HelperFunctions::FindPrimaryEntities,
                            &Ifc4HelperFunctions::InitUnitConverter, &Ifc4HelperFunctions::CheckEraseEntity,
                            &Ifc4HelperFunctions::CheckEntityGlobalId);
    VhIfcEngine::ReaderSTEP reader;
    reader.setCallbackFuncs(&Ifc4HelperFunctions::CreateEntityObject,
                            &Ifc4HelperFunctions::ApplyBackwardCompatibility,
                            &Ifc4HelperFunctions::ApplyBackwardCompatibilityArgs);
    auto header = reader.LoadModelFromText(content, model, L"bench");
    benchmark::DoNotOptimize(model->getMapIfcEntities().size());
    // Freeing the model is not part of the load.
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
}

// The library's split, creation and argument reading, serially, as its own loader does them.
void LibrarySteps(benchmark::State& state, const char* file) {
  std::string content = readAll(samplePath(file));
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

}  // namespace

BENCHMARK_CAPTURE(Parse, duplex, "duplex")->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Parse, Allplan-Smiley-West, "Allplan-Smiley-West")->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LibrarySteps, duplex, "duplex")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibrarySteps, Allplan-Smiley-West, "Allplan-Smiley-West")->Unit(benchmark::kMillisecond);
