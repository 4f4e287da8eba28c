// Structure catalogue: one lookup by (number, kind) among 10,000 structures, and loading a host
// chain of 10,000 records (colours assigned, structures built and keyed).

#include <benchmark/benchmark.h>

#include "catalogue_records.h"
#include "document/vh_structure_catalogue.h"
#include "engine/vh_cad_engine.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/rx/OdInitialize.h"
#include "structures/structure_key.h"
#include "structures/vh_arch_settings.h"

namespace {

constexpr int kStructures = 10000;

// A drawing with its settings object, standing in for the document the catalogue belongs to.
class BenchOwner : public StructureCatalogueOwner {
public:
  BenchOwner() {
    odInitialize(&VhCadEngine::instance());
    VhArchSettings::rxInit();
    db_ = VhCadEngine::instance().createDatabase(true);
    OdDbDictionaryPtr named = db_->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    VhArchSettingsPtr settings = VhArchSettings::createObject();
    id_ = named->setAt(OdString(kVhArchSettingsKey), settings.get());
  }
  OdDbObjectId archSettingsId() const override { return id_; }
  const vhDocOptions& options() const override { return options_; }

private:
  OdDbDatabasePtr db_;
  OdDbObjectId id_;
  vhDocOptions options_{};
};

BenchOwner& owner() {
  static BenchOwner* const instance = new BenchOwner;
  return *instance;
}

// Walls, floors, roofs and windows in turn, with layers or frame data as the host sends them.
HostCatalogue makeHostCatalogue() {
  HostCatalogue host;
  const int kinds[] = {kVhStrWall, kVhStrFloor, kVhStrRoof, kVhStrTransparent, kVhStrDoor};
  for (int i = 0; i < kStructures; ++i) {
    const int kind = kinds[i % 5];
    host.add(i, kind, static_cast<unsigned>(kStructures - i)).text(u"structure");
    if (kind == kVhStrTransparent)
      host.transparent(1.2, 1.0);
    else
      host.opaque(0.3).layer(0.25, u"core").layer(0.05, u"finish");
  }
  return host;
}

void BM_FindByKindCode(benchmark::State& state) {
  HostCatalogue host = makeHostCatalogue();
  VhStructureCatalogue catalogue;
  catalogue.owner = &owner();
  if (!LoadThermStructures(catalogue, host.first(), nullptr)) state.SkipWithError("load failed");
  const int kinds[] = {kVhStrWall, kVhStrFloor, kVhStrRoof, kVhStrTransparent, kVhStrDoor};
  int i = 0;
  for (auto _ : state) {
    VhThermStructure* found = nullptr;
    benchmark::DoNotOptimize(catalogue.thermal.findByKindCode(i, kinds[i % 5], found));
    benchmark::DoNotOptimize(found);
    i = (i + 7919) % kStructures;
  }
}
BENCHMARK(BM_FindByKindCode);

void BM_LoadThermStructures(benchmark::State& state) {
  HostCatalogue host = makeHostCatalogue();
  for (auto _ : state) {
    VhStructureCatalogue catalogue;
    catalogue.owner = &owner();
    benchmark::DoNotOptimize(LoadThermStructures(catalogue, host.first(), nullptr));
    state.PauseTiming();
    catalogue.thermal.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kStructures);
}
BENCHMARK(BM_LoadThermStructures)->Unit(benchmark::kMillisecond);

}  // namespace
