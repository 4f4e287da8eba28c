// The 3D cache drawing an import writes beside its output: one face set per space solid on the
// rooms' layer, in the rooms' colour, named by the space's GlobalId; and none when the output
// has no folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <set>

#include "document/ifc_import_documents.h"
#include "elements/vh_solid_obj.h"
#include "ifc_import_engine.h"
#include "ifc_import_samples.h"
#include "ifc/import/vh_ifc_import.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"

namespace {
namespace fs = std::filesystem;

fs::path samples() { return importSamplesFolder(); }

class CacheDrawing : public ImportEngineTest {
protected:
  int import(const fs::path& ifc, const OdString& out, std::int32_t parallel = 0) {
    IfcImportResult* result = importIfcFile(nullptr, out, nullptr, OdString::fromUtf8(ifc.string()), EngineCallbacks{},
                                            vhIfcImportCallbacks{}, parallel, nullptr, ifcImportDocuments());
    const int status = result ? result->status : -1;
    std::free(result);
    return status;
  }
  ScopedTestHost host{{{u"strVhCadVhConditionedRoomsLayerName", u"Rooms"},
                       {u"strVhCadVhDoorsLayerName", u"Doors"},
                       {u"strVhCadVhWindowsLayerName", u"Windows"}}};
};

TEST_F(CacheDrawing, HoldsOneFaceSetPerSpaceOnTheRoomsLayer) {
  if (samples().empty()) GTEST_SKIP() << "IFC samples not found";
  // Status 4: the roof's slope name is cut to 24 units.
  ASSERT_EQ(import(samples() / "duplex.ifc", OdString::fromUtf8((dir / "duplex.dwg").string())), 4);
  const fs::path cache = dir / "cache" / "Vh500_3d.dx";
  ASSERT_TRUE(fs::exists(cache));
  OdDbDatabasePtr db = VhCadEngine::instance().readFile(OdString::fromUtf8(cache.string()));
  ASSERT_FALSE(db.isNull());
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
  int sets = 0;
  std::set<std::string> guids;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr entity = it->entity();
    VhSolidObjPtr solid = VhSolidObj::cast(entity.get());
    ASSERT_FALSE(solid.isNull());
    ++sets;
    guids.insert(solid->objGuid().toUtf8());
    EXPECT_GT(solid->numFaces(), 5);
    EXPECT_TRUE(solid->visible());
    EXPECT_TRUE(solid->filled());
    OdDbLayerTableRecordPtr layer = solid->layerId().safeOpenObject(OdDb::kForRead);
    EXPECT_EQ(layer->getName().toUtf8(), "Rooms");
    EXPECT_EQ(solid->color().red(), 120);
    EXPECT_EQ(solid->color().green(), 200);
    EXPECT_EQ(solid->color().blue(), 255);
  }
  EXPECT_EQ(sets, 21);
  EXPECT_EQ(guids.size(), 21u) << "each space's own GlobalId";
}

// With the parallel flag the face sets are traced on the pool's workers: the written file may not
// tell which way it was made, down to the order of the sets and of their faces.
TEST_F(CacheDrawing, TracedOnThePoolItIsTheFileTracedInOrder) {
  if (samples().empty()) GTEST_SKIP() << "IFC samples not found";
  std::string written[2];
  for (std::int32_t flag = 0; flag < 2; ++flag) {
    const fs::path folder = dir / (flag ? "parallel" : "serial");
    fs::create_directories(folder);
    ASSERT_EQ(import(samples() / "duplex.ifc", OdString::fromUtf8((folder / "duplex.dwg").string()), flag), 4);
    std::ifstream in(folder / "cache" / "Vh500_3d.dx", std::ios::binary);
    written[flag].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_FALSE(written[0].empty());
  EXPECT_TRUE(written[1] == written[0]) << "the cache drawings differ";
}

TEST_F(CacheDrawing, AnOutputWithoutFolderWritesNone) {
  if (samples().empty()) GTEST_SKIP() << "IFC samples not found";
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  // Status 4: the roof's slope names are cut to 24 units.
  EXPECT_EQ(import(samples() / "Ifc4_SampleHouse.ifc", OdString(u"house.dwg")), 4);
  fs::current_path(here);
  EXPECT_TRUE(fs::exists(dir / "house.dwg"));
  EXPECT_FALSE(fs::exists(dir / "cache"));
}

}  // namespace
