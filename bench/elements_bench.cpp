// The elements' hot paths: the structure colour of an element as the 3D drawers ask for it (one
// lookup per element drawn), and the one-shell drawing of a face set of 10,000 faces with holes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "counting_draw.h"
#include "elements/structure_key.h"
#include "elements/structure_queries.h"
#include "elements/thermal_ramp.h"
#include "elements/vh_element_host.h"
#include "elements/vh_solid_obj.h"
#include "elements/vh_therm_structure.h"
#include "elements/vh_arch_settings.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbSystemServices.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

constexpr int kStructures = 1000;
constexpr int kLookups = 1000000;
constexpr int kFaces = 10000;

class BenchHost : public VhElementHost {
public:
  OdDbObjectId currentLevelId() const override { return {}; }
  int isViewport3d(const OdDbObjectId&) const override { return 1; }
  OdDbObjectId cadSettingsId() const override { return {}; }
  OdDbObjectId archSettingsId() const override { return archSettings; }
  VhThermStructure* findThermStructure(const OdString& key) const override {
    const auto it = catalogue.find(key);
    return it == catalogue.end() ? nullptr : it->second.get();
  }
  const VhThermalRampSettings& thermalRamp() const override { return ramp; }
  bool rehostOnGripMove() const override { return false; }
  const vhDocOptions& options() const override { return docOptions; }
  OdDbObjectId archSettings;
  vhDocOptions docOptions{};
  std::unordered_map<OdString, std::unique_ptr<VhThermStructure>> catalogue;
  VhThermalRampSettings ramp;
};

}  // namespace

// Outside the anonymous namespace: the class macros define members the bench does not call.
class BenchDatabase : public OdDbDatabase, public VhElementHostProvider {
public:
  ODRX_DECLARE_MEMBERS(BenchDatabase);
  VhElementHost* elementHost() const override { return host; }
  BenchHost* host = nullptr;
};

ODRX_DEFINE_MEMBERS(BenchDatabase, OdDbDatabase, BenchDatabase::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(BenchDatabase);

namespace {

class BenchServices : public ExHostAppServices {
public:
  OdRxClass* databaseClass() const override { return BenchDatabase::desc(); }
};

ExSystemServices g_system;
OdStaticRxObject<BenchServices> g_services;

struct Platform {
  Platform() {
    g_services.disableOutput(true);
    odInitialize(&g_system);
    odEntsInitialize();
    BenchDatabase::rxInit();
    VhArchSettings::rxInit();
    VhSolidObj::rxInit();
  }
};

void ensurePlatform() { static Platform platform; }

void BM_StructureColorForView(benchmark::State& state) {
  ensurePlatform();
  BenchHost host;
  OdSmartPtr<BenchDatabase> db(g_services.createDatabase(true, OdDb::kMetric));
  db->host = &host;
  OdDbDictionaryPtr dict = OdDbDictionary::cast(db->getNamedObjectsDictionaryId().openObject(OdDb::kForWrite));
  host.archSettings = dict->setAt(OdString(u"ARCHSETTINGS"), VhArchSettings::createObject());
  dict.release();
  for (int i = 0; i < kStructures; ++i) {
    const int kind = 1 + i % 10;
    host.catalogue[makeStructureKey(i, kind)] =
        std::make_unique<VhThermStructure>(i, i, OdString(u"s"), 0x112233, 1, kind, 0.2 + 0.001 * i);
  }
  const OdDbObjectId viewport = db->getModelSpaceId();
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (int i = 0; i < kLookups; ++i)
      sum += structureColorForView(db, i % kStructures, 1 + (i % kStructures) % 10, viewport, 0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
  db->host = nullptr;
}
BENCHMARK(BM_StructureColorForView)->Unit(benchmark::kMillisecond);

void BM_FaceSetDraw(benchmark::State& state) {
  ensurePlatform();
  OdDbDatabasePtr db = g_services.createDatabase(true, OdDb::kMetric);
  VhSolidObjPtr solid = VhSolidObj::createObject();
  for (int i = 0; i < kFaces; ++i) {
    const double x = 5e5 + (i % 100) * 2.0, y = 5e6 + (i / 100) * 2.0;
    HoledPolygon<OdGePoint3d> face;
    face.setOuterLoop({{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}});
    face.addHole({{x + 0.25, y + 0.25, 0}, {x + 0.75, y + 0.25, 0}, {x + 0.75, y + 0.75, 0}, {x + 0.25, y + 0.75, 0}});
    solid->addFace(face);
  }
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  solid->setDatabaseDefaults(db);
  ms->appendOdDbEntity(solid);
  for (auto _ : state) {
    CountingDraw draw;
    solid->viewportDraw(&draw);
    benchmark::DoNotOptimize(draw.geometry_.vertices);
  }
  state.SetItemsProcessed(state.iterations() * kFaces);
}
BENCHMARK(BM_FaceSetDraw)->Unit(benchmark::kMillisecond);

}  // namespace
