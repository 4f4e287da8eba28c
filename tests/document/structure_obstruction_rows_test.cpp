// Advanced obstructions against the catalogue: the re-application makes the width the wall
// structure's thickness and resets to -1 the numbers the catalogue lacks (the structure, the own
// floor and ceiling bridge keys, looked up by the keys in force), and the check reports a missing
// structure with the energy checks only.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "catalogue_records.h"
#include "document/structure_application.h"
#include "document/vh_arch_doc.h"
#include "document_test_support.h"
#include "elements/vh_advanced_obstruction_obj.h"
#include "engine/vh_entity_data_list.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "structures/structure_key.h"
#include "vhcad/vh_document.h"

namespace {

class ObstructionStructureRows : public DocumentTest {
protected:
  void SetUp() override {
    DocumentTest::SetUp();
    catalogue.add(1, kVhStrWall, 1).opaque(0.2);
    catalogue.add(3, kVhStrWall, 3).opaque(0.45);
    catalogue.records.back().type = 9;  // taken as it is: no thickness read
    catalogue.add(7, kVhStrThermalBridge, 7);
    doc = VhArchDoc::createDocument(OdString(), catalogue.first(), nullptr, nullptr, buffer);
    ASSERT_NE(doc, nullptr) << text(buffer);
    levelId = VhArchDoc::createBaseLevel(doc->database());
  }
  void TearDown() override {
    if (doc) vhDestroyDocument(doc);
    DocumentTest::TearDown();
  }
  OdDbObjectId add(const AdvancedObstructionParams& p) {
    VhAdvancedObstructionObjPtr o =
        createAdvancedObstruction(&p, {0, 0}, {4, 0}, levelId, OdDbObjectId(), OdDbObjectId());
    OdDbBlockTableRecordPtr space = doc->database()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(o.get());
  }
  static VhAdvancedObstructionObjPtr open(const OdDbObjectId& id) {
    return VhAdvancedObstructionObj::cast(id.openObject().get());
  }
  static AdvancedObstructionParams params(int structure, int floorKey, int ceilingKey) {
    AdvancedObstructionParams p;
    p.structureNumber = structure;
    p.width = 0.3;
    p.floorKeyOverride = p.ceilingKeyOverride = true;
    p.floorKey = floorKey;
    p.ceilingKey = ceilingKey;
    return p;
  }

  HostCatalogue catalogue;
  VhArchDoc* doc = nullptr;
  OdDbObjectId levelId;
};

TEST_F(ObstructionStructureRows, ReApplication) {
  struct Case {
    const char* what;
    int structure, floorKey, ceilingKey;
    int wantStructure, wantFloor, wantCeiling;
    double wantWidth;
  };
  const Case cases[] = {
      {"in line: the width becomes the thickness", 1, 7, 7, 1, 7, 7, 0.2},
      {"structure missing: -1, the width kept", 40, 7, 7, -1, 7, 7, 0.3},
      {"taken as it is: the width kept", 3, 7, 7, 3, 7, 7, 0.3},
      {"floor key missing", 1, 70, 7, 1, -1, 7, 0.2},
      {"ceiling key missing", 1, 7, 71, 1, 7, -1, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId id = add(params(c.structure, c.floorKey, c.ceilingKey));
    OdDbEntityPtr entity(open(id).get());
    applyStructuresToEntity(doc->catalogue(), entity);
    const VhAdvancedObstructionObjPtr o = open(id);
    EXPECT_EQ(o->structureNumber(), c.wantStructure);
    EXPECT_EQ(o->ownFloorKey(), c.wantFloor);
    EXPECT_EQ(o->ownCeilingKey(), c.wantCeiling);
    EXPECT_DOUBLE_EQ(o->width(), c.wantWidth);
  }
  // A key that follows the storey is looked up as the storey's: the base level's bridge numbers
  // are in no catalogue here, so the own key is reset though it names bridge 7.
  AdvancedObstructionParams p = params(1, 7, 7);
  p.floorKeyOverride = false;
  const OdDbObjectId id = add(p);
  OdDbEntityPtr entity(open(id).get());
  applyStructuresToEntity(doc->catalogue(), entity);
  EXPECT_EQ(open(id)->ownFloorKey(), -1);
  EXPECT_EQ(open(id)->ownCeilingKey(), 7);
}

TEST_F(ObstructionStructureRows, CheckReportsAMissingStructureWithTheEnergyChecksOnly) {
  const OdDbObjectId missing = add(params(40, 70, 71));
  const OdDbObjectId present = add(params(1, 70, 71));
  vhDocOptions energy{};
  energy.layerFlags = VH_OPTIONS_ENERGY_LAYERS;
  energy.bridgeChecks = 1;
  for (const auto& [id, options, notices] :
       {std::tuple{missing, energy, std::vector<int>{120}}, std::tuple{missing, vhDocOptions{}, std::vector<int>{}},
        std::tuple{present, energy, std::vector<int>{}}}) {
    VhEntityDataList list;
    checkEntityStructures(doc->catalogue(), open(id).get(), options, list);
    std::vector<int> got;
    for (const vhEntityData* r = list.getHead(); r; r = r->next) {
      const auto* bytes = static_cast<const std::uint8_t*>(r->payload);
      EXPECT_EQ(r->handle, static_cast<std::uint64_t>(id.getHandle()));
      EXPECT_EQ(r->secondHandle, static_cast<std::uint64_t>(levelId.getHandle()));
      EXPECT_EQ(bytes[0], 36);
      EXPECT_EQ(bytes[1], 13);
      got.push_back(bytes[2]);
    }
    list.clear();
    EXPECT_EQ(got, notices);
  }
}

}  // namespace
