#pragma once
// The roof guests against the catalogue, for the rows of each guest class: a building document
// with roof structure 4 (0.25), wall structures 1 (0.2) and 2 (a zone-linked type 5), bridge 7,
// window glazing 6 (1.1 x 1.3), curtain-wall glazing 9 (1.2 x 0.8), glazing 8 that widens its
// upper part and shadow structure 4; a guest of the parameters on its base level, what the
// re-application leaves in its record and the notices of its check.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "catalogue_records.h"
#include "document/structure_application.h"
#include "document/vh_arch_doc.h"
#include "document_test_support.h"
#include "engine/vh_entity_data_list.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "structures/structure_key.h"
#include "vhcad/vh_document.h"

template <class Guest, class Params, std::uint8_t kMarkerKind, std::uint8_t kMarkerGroup>
class RoofGuestStructureRows : public DocumentTest {
protected:
  void SetUp() override {
    DocumentTest::SetUp();
    catalogue.add(4, kVhStrRoof, 4).opaque(0.25);
    catalogue.add(1, kVhStrWall, 1).opaque(0.2);
    catalogue.add(2, kVhStrWall, 2).opaque(0.4);
    catalogue.records.back().type = 5;
    catalogue.add(7, kVhStrThermalBridge, 7);
    catalogue.add(6, kVhStrTransparent, 6).transparent(1.1, 1.3);
    catalogue.add(9, kVhStrCurtainWall, 9).transparent(1.2, 0.8);
    catalogue.add(8, kVhStrTransparent, 8).transparent(1.0, 1.0);
    catalogue.transparents.back()->upperSizeSet = 1;
    catalogue.transparents.back()->upperWidth = 1.4;
    shadows.code = 4;
    doc = VhArchDoc::createDocument(OdString(), catalogue.first(), &shadows, nullptr, buffer);
    ASSERT_NE(doc, nullptr) << text(buffer);
    levelId = VhArchDoc::createBaseLevel(doc->database());
  }
  void TearDown() override {
    if (doc) vhDestroyDocument(doc);
    DocumentTest::TearDown();
  }

  OdDbObjectId addGuest(const Params& p) {
    OdSmartPtr<Guest> guest = Guest::createObject();
    guest->setLevelId(levelId);
    guest->setParameters(&p);
    OdDbBlockTableRecordPtr space = doc->database()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(guest.get());
  }
  static OdSmartPtr<Guest> open(const OdDbObjectId& id) { return Guest::cast(id.openObject().get()); }
  Params applied(const Params& p) {
    const OdDbObjectId id = addGuest(p);
    OdDbEntityPtr entity(open(id).get());
    applyStructuresToEntity(doc->catalogue(), entity);
    return open(id)->parameters();
  }
  // The notices, each checked for the guest's handle, its storey's and its kind and group.
  std::vector<int> check(const Params& p, const vhDocOptions& options) {
    const OdDbObjectId id = addGuest(p);
    VhEntityDataList list;
    checkEntityStructures(doc->catalogue(), open(id).get(), options, list);
    std::vector<int> out;
    for (const vhEntityData* r = list.getHead(); r; r = r->next) {
      const auto* bytes = static_cast<const std::uint8_t*>(r->payload);
      EXPECT_EQ(r->handle, static_cast<std::uint64_t>(id.getHandle()));
      EXPECT_EQ(r->secondHandle, static_cast<std::uint64_t>(levelId.getHandle()));
      EXPECT_EQ(bytes[0], kMarkerKind);
      EXPECT_EQ(bytes[1], kMarkerGroup);
      out.push_back(bytes[2]);
    }
    list.clear();
    return out;
  }

  // The energy checks with the bridges', with or without the shadow codes'.
  static vhDocOptions energyOptions(bool shadowChecks) {
    vhDocOptions o{};
    o.layerFlags = VH_OPTIONS_ENERGY_LAYERS;
    o.bridgeChecks = 1;
    o.skipShadowChecks = shadowChecks ? 0 : 1;
    return o;
  }

  HostCatalogue catalogue;
  vhShadowStructureData shadows{};
  VhArchDoc* doc = nullptr;
  OdDbObjectId levelId;
};
