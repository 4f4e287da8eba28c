// Rooms against the catalogue: what the re-application writes into a room's own floor and
// ceiling and into the parts that do not follow the level, and the notices of the check by kind
// of room and by the document's options.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "catalogue_records.h"
#include "document/structure_application.h"
#include "document/vh_arch_doc.h"
#include "document_test_support.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/vh_entity_data_list.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "rooms/vh_room_obj.h"
#include "vhcad/vh_document.h"

namespace {

constexpr int kFloor = 2, kCeiling = 3;

struct Notice {
  int kind, group, notice;
  bool operator==(const Notice&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Notice& n) {
  return out << "{" << n.kind << ", " << n.group << ", " << n.notice << "}";
}

// A part of its own (not the level's) with a structure and its second structure.
RoomSlabPart ownPart(const OdDbObjectId& room, bool floor, int structure, double thickness, int second = 0,
                     int shadow = 0) {
  RoomSlabPart part(room, floor);
  part.fromLevel = false;
  part.structureKey = structure;
  part.thickness = thickness;
  part.structureName = OdString(u"A part's structure named at length");
  part.structureKey2 = second;
  part.shadowKey = floor ? 0 : shadow;
  part.heightOffset = 0.1;
  part.furtherValue = 0.2;
  return part;
}

class RoomStructureRows : public DocumentTest {
protected:
  // Floors 2 (0.3) and 20 (0.35, taken as it is), ceiling 3 (0.25), a zone-linked floor 5 (link
  // mode 1); shadow structure 4.
  void SetUp() override {
    DocumentTest::SetUp();
    catalogue.add(2, kFloor, 2).opaque(0.3);
    catalogue.add(20, kFloor, 20).opaque(0.35);
    catalogue.records.back().type = 9;
    catalogue.add(3, kCeiling, 3).opaque(0.25);
    catalogue.add(5, kFloor, 5).opaque(0.2).linkKind(1);
    catalogue.records.back().type = 5;
    shadows.code = 4;
    doc = VhArchDoc::createDocument(OdString(), catalogue.first(), &shadows, nullptr, buffer);
    ASSERT_NE(doc, nullptr) << text(buffer);
    levelId = VhArchDoc::createBaseLevel(doc->database());
    // The level's own numbers name structures, so a room that follows it is in line.
    VhLevelObjPtr level = VhLevelObj::openLevel(levelId, OdDb::kForWrite);
    level->setFloorStructure(2);
    level->setCeilingStructure(3);
  }
  void TearDown() override {
    if (doc) vhDestroyDocument(doc);
    DocumentTest::TearDown();
  }

  OdDbObjectId addRoom(const OdGePoint2d& at, bool conditioned) {
    RoomParams params{};
    params.conditioned = conditioned ? 1 : 0;
    VhRoomObjPtr room = createRoomObj(&params, at, levelId, OdDbObjectId());
    OdDbBlockTableRecordPtr space = doc->database()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(room.get());
  }
  static VhRoomObjPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return VhRoomObj::cast(id.openObject(mode).get());
  }
  void apply(const OdDbObjectId& id) {
    OdDbEntityPtr entity(open(id).get());
    applyStructuresToEntity(doc->catalogue(), entity);
  }
  std::vector<Notice> check(const OdDbObjectId& id, const vhDocOptions& options) {
    VhEntityDataList list;
    checkEntityStructures(doc->catalogue(), open(id).get(), options, list);
    std::vector<Notice> out;
    for (const vhEntityData* r = list.getHead(); r; r = r->next) {
      const auto* bytes = static_cast<const std::uint8_t*>(r->payload);
      EXPECT_EQ(r->handle, static_cast<std::uint64_t>(id.getHandle()));
      EXPECT_EQ(r->secondHandle, static_cast<std::uint64_t>(levelId.getHandle()));
      out.push_back({bytes[0], bytes[1], bytes[2]});
    }
    list.clear();
    return out;
  }

  // Four walls round a 10 x 8 rectangle from the corner.
  void addWalls(const OdGePoint2d& o) {
    vhWallData r{};
    r.locationLine = 1;
    r.width = 0.3;
    r.height = 2.7;
    r.structure = 1;
    r.startHeight = r.endHeight = 1.0;
    r.thickness2 = 0.3;
    const OdGePoint2d corners[] = {o, o + OdGeVector2d(10, 0), o + OdGeVector2d(10, 8), o + OdGeVector2d(0, 8)};
    OdDbBlockTableRecordPtr space = doc->database()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < 4; ++i)
      space->appendOdDbEntity(createWall(&r, corners[i], corners[(i + 1) % 4], levelId, doc->database()).get());
  }

  HostCatalogue catalogue;
  vhShadowStructureData shadows{};
  VhArchDoc* doc = nullptr;
  OdDbObjectId levelId;
};

// The room's own floor and ceiling: numbers that name nothing under the room's rules become -1,
// thicknesses come from the structures found; a room that follows its level keeps its own values.
TEST_F(RoomStructureRows, OwnSlabsFollowTheCatalogueByTheKindOfRoom) {
  struct Case {
    const char* what;
    bool conditioned, fromLevel;
    int floor, ceiling;
    int floorAfter, ceilingAfter;
    double floorThickness, ceilingThickness;
  } cases[] = {
      {"found", true, false, 2, 3, 2, 3, 0.3, 0.25},
      {"a ceiling as the floor of a conditioned room", true, false, 3, 2, -1, -1, 0.5, 0.5},
      // An unconditioned room's floor may be a ceiling (and its ceiling a floor).
      {"a ceiling as the floor of an unconditioned room", false, false, 3, 2, 3, 2, 0.25, 0.3},
      {"taken as it is", true, false, 20, 42, 20, -1, 0.5, 0.5},
      {"from the level", true, true, 42, 43, 42, 43, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    const OdDbObjectId id = addRoom(OdGePoint2d(5e5, 5e6), c.conditioned);
    {
      VhRoomObjPtr room = open(id, OdDb::kForWrite);
      room->setFloorFromLevel(c.fromLevel);
      room->setCeilingFromLevel(c.fromLevel);
      room->setFloorStructureKey(c.floor);
      room->setCeilingStructureKey(c.ceiling);
      room->setFloorThickness(0.5);
      room->setCeilingThickness(0.5);
      room->setFloorStructureKey2(42);
      room->setCeilingStructureKey2(3);
    }
    apply(id);
    VhRoomObjPtr room = open(id, OdDb::kForWrite);
    // The room's own values, whether or not it follows its level.
    room->setFloorFromLevel(false);
    room->setCeilingFromLevel(false);
    EXPECT_EQ(room->getFloorStructureKey(), c.floorAfter) << c.what;
    EXPECT_EQ(room->getCeilingStructureKey(), c.ceilingAfter) << c.what;
    EXPECT_DOUBLE_EQ(room->getFloorThickness(), c.floorThickness) << c.what;
    EXPECT_DOUBLE_EQ(room->getCeilingThickness(), c.ceilingThickness) << c.what;
    EXPECT_EQ(room->getFloorStructureKey2(), c.fromLevel ? 42 : -1) << c.what;
    EXPECT_EQ(room->getCeilingStructureKey2(), 3) << c.what;
  }
}

TEST_F(RoomStructureRows, OwnCeilingShadowNamingNothingBecomesMinusOne) {
  const OdDbObjectId id = addRoom(OdGePoint2d(0, 0), true);
  for (int shadow : {4, 7}) {
    {
      VhRoomObjPtr room = open(id, OdDb::kForWrite);
      room->setCeilingFromLevel(false);
      room->setCeilingStructureKey(3);
      room->setCeilingShadowKey(shadow);
    }
    apply(id);
    EXPECT_EQ(open(id)->getCeilingShadowKey(), shadow == 4 ? 4 : -1);
  }
}

// Parts: the last first, those of the level untouched, a missing structure reset with the part's
// thickness and name kept, a found one giving its thickness, one taken as it is left alone.
TEST_F(RoomStructureRows, PartsOfTheirOwnAreWrittenBackWholeAndThoseOfTheLevelNot) {
  const OdDbObjectId id = addRoom(OdGePoint2d(0, 0), true);
  {
    VhRoomObjPtr room = open(id, OdDb::kForWrite);
    room->appendPart(true, ownPart(id, true, 42, 0.4, 42));    // 0: missing
    room->appendPart(true, ownPart(id, true, 2, 0.4, 2));      // 1: found
    room->appendPart(true, ownPart(id, true, 20, 0.4, 42));    // 2: taken as it is
    RoomSlabPart level = ownPart(id, true, 42, 0.4, 42);
    level.fromLevel = true;
    room->appendPart(true, level);                              // 3: the level's
    room->appendPart(false, ownPart(id, false, 42, 0.45, 3, 7));  // ceiling 0: missing, shadow too
    room->appendPart(false, ownPart(id, false, 3, 0.45, 42, 4));  // ceiling 1: found
  }
  apply(id);
  VhRoomObjPtr room = open(id);
  const auto& floors = room->floorParts();
  ASSERT_EQ(floors.size(), 4u);
  EXPECT_EQ(floors[0].structureKey, -1);
  EXPECT_DOUBLE_EQ(floors[0].thickness, 0.4);
  EXPECT_EQ(floors[0].structureKey2, -1);
  // Written back with the name cut to what a part record holds.
  EXPECT_EQ(floors[0].structureName, OdString(u"A part's structure named"));
  EXPECT_DOUBLE_EQ(floors[0].heightOffset, 0.1);
  EXPECT_DOUBLE_EQ(floors[0].furtherValue, 0.2);
  EXPECT_FALSE(floors[0].fromLevel);
  EXPECT_EQ(floors[1].structureKey, 2);
  EXPECT_DOUBLE_EQ(floors[1].thickness, 0.3);
  EXPECT_EQ(floors[1].structureKey2, 2);
  EXPECT_EQ(floors[2].structureKey, 20);
  EXPECT_EQ(floors[2].structureKey2, 42);
  EXPECT_EQ(floors[2].structureName, OdString(u"A part's structure named at length"));
  EXPECT_EQ(floors[3].structureKey, 42);
  EXPECT_EQ(floors[3].structureKey2, 42);
  const auto& ceilings = room->ceilingParts();
  ASSERT_EQ(ceilings.size(), 2u);
  EXPECT_EQ(ceilings[0].structureKey, -1);
  EXPECT_DOUBLE_EQ(ceilings[0].thickness, 0.45);
  EXPECT_EQ(ceilings[0].structureKey2, 3);
  EXPECT_EQ(ceilings[0].shadowKey, -1);
  EXPECT_EQ(ceilings[1].structureKey, 3);
  EXPECT_DOUBLE_EQ(ceilings[1].thickness, 0.25);
  EXPECT_EQ(ceilings[1].structureKey2, -1);
  EXPECT_EQ(ceilings[1].shadowKey, 4);
  room.release();

  // In line now: a second application does not open the room for write.
  VhRoomObjPtr again = open(id);
  OdDbEntityPtr argument(again.get());
  applyStructuresToEntity(doc->catalogue(), argument);
  EXPECT_FALSE(again->isWriteEnabled());
}

// The notices by kind of room and options: floor, AC floor, ceiling, AC ceiling, shadow, each once.
TEST_F(RoomStructureRows, TheCheckReportsEachSlabOnceInItsOrder) {
  vhDocOptions none{}, energy{}, ac{}, unconditioned{}, unconditionedEnergy{};
  energy.layerFlags = VH_OPTIONS_ENERGY_LAYERS;
  ac.layerFlags = VH_OPTIONS_AC_LAYERS;
  unconditioned.linkToZones = 1;
  unconditionedEnergy.linkToZones = 1;
  unconditionedEnergy.layerFlags = VH_OPTIONS_ENERGY_LAYERS;
  unconditionedEnergy.skipShadowChecks = 1;
  struct Case {
    const char* what;
    bool conditioned;
    int floor, ceiling;
    std::vector<int> floorParts;
    const vhDocOptions& options;
    std::vector<Notice> notices;
  } cases[] = {
      {"in line", true, 2, 3, {}, energy, {}},
      {"both missing", true, 42, 43, {}, none, {{8, 9, 22}, {8, 9, 21}}},
      // The second numbers (42) name nothing: AC floor and ceiling after their own notices.
      {"both missing, AC", true, 42, 43, {}, ac, {{8, 9, 22}, {8, 9, 29}, {8, 9, 21}, {8, 9, 28}}},
      {"shadow missing", true, 2, 3, {}, energy, {{8, 9, 84}}},
      {"unconditioned without its checks", false, 42, 43, {}, none, {}},
      {"unconditioned", false, 42, 43, {}, unconditioned, {{8, 10, 24}, {8, 10, 23}}},
      // A floor linked by rule (mode 1) is wrong under an unconditioned room.
      {"unconditioned over a linked floor", false, 5, 43, {}, unconditionedEnergy, {{8, 10, 156}, {8, 10, 23}}},
      // Without the energy checks an unconditioned room's own floor is not looked for as a ceiling.
      {"unconditioned, a ceiling as floor", false, 3, 2, {}, unconditioned, {{8, 10, 24}, {8, 10, 23}}},
      {"unconditioned, a ceiling as floor, energy", false, 3, 2, {}, unconditionedEnergy, {}},
      // Every floor part names nothing: one notice for the floor.
      {"floor parts missing", true, 2, 3, {42, 43, 44}, none, {{8, 9, 22}}},
      {"one floor part missing", true, 42, 3, {2, 44, 2}, none, {{8, 9, 22}}},
      {"floor parts in line", true, 42, 3, {2, 2}, none, {}},
  };
  for (const Case& c : cases) {
    const OdDbObjectId id = addRoom(OdGePoint2d(0, 0), c.conditioned);
    {
      VhRoomObjPtr room = open(id, OdDb::kForWrite);
      room->setFloorFromLevel(false);
      room->setCeilingFromLevel(false);
      room->setFloorStructureKey(c.floor);
      room->setCeilingStructureKey(c.ceiling);
      room->setFloorStructureKey2(42);
      room->setCeilingStructureKey2(42);
      room->setCeilingShadowKey(c.what == std::string("shadow missing") ? 7 : 4);
      for (int structure : c.floorParts) room->appendPart(true, ownPart(id, true, structure, 0.3));
    }
    EXPECT_EQ(check(id, c.options), c.notices) << c.what;
  }
}

// A ceiling part counts only where it has a ceiling face of its own: a part without a region in
// the level model, and every part of a storey without one, is not checked.
TEST_F(RoomStructureRows, CeilingPartsWithoutARegionAreNotChecked) {
  const OdDbObjectId id = addRoom(OdGePoint2d(0, 0), true);
  {
    VhRoomObjPtr room = open(id, OdDb::kForWrite);
    room->setCeilingFromLevel(false);
    room->setCeilingStructureKey(43);
    room->appendPart(false, ownPart(id, false, 42, 0.3, 42, 4));
  }
  vhDocOptions options{};
  EXPECT_EQ(check(id, options), std::vector<Notice>{});
}

// With its storey's walls the room's ceiling parts get their regions: each part with a region is
// checked, the last one that names nothing deciding; far from the origin as in a real drawing.
TEST_F(RoomStructureRows, CeilingPartsWithARegionAreChecked) {
  const OdGePoint2d o(5e5, 5e6);
  addWalls(o);
  const OdDbObjectId id = addRoom(o + OdGeVector2d(5, 2), true);
  {
    VhRoomObjPtr room = open(id, OdDb::kForWrite);
    room->addCeilingSplitLine(OdGeLineSeg2d(o + OdGeVector2d(0, 4), o + OdGeVector2d(10, 4)));
    room->setCeilingPartsMode(true);
  }
  doc->loadLevelStructures();
  {
    VhRoomObjPtr room = open(id, OdDb::kForWrite);
    ASSERT_EQ(room->ceilingParts().size(), 2u);
    ASSERT_TRUE(room->hasCeilingParts());
    // The second part names nothing and no shadow; the second structures are in line.
    vhSlabPartInfo info{};
    room->getCeilingPartInfo(1, info);
    info.partIndex = 1;
    info.fromLevel = 0;
    info.structure = 42;
    info.shadowStructure = 7;
    info.structure2 = 3;
    room->setCeilingPartInfo(info);
  }
  {
    VhLevelObjPtr level = VhLevelObj::openLevel(levelId, OdDb::kForWrite);
    level->setCeilingStructure2(3);
    level->setFloorStructure2(2);
    level->setCeilingShadowStructure(4);
  }
  vhDocOptions energy{};
  energy.layerFlags = VH_OPTIONS_ENERGY_LAYERS | VH_OPTIONS_AC_LAYERS;
  EXPECT_EQ(check(id, energy), (std::vector<Notice>{{8, 9, 21}, {8, 9, 84}}));
}

// The record's byte for a flat ceiling face of the room's own: a room in its walls has one, a
// room whose ceiling is in parts or that has no region of its own has none.
TEST_F(RoomStructureRows, ARoomHasItsOwnFlatCeilingFaceOnlyOverARegionOfItsOwn) {
  const OdGePoint2d o(5e5, 5e6), p(5e5 + 50, 5e6);
  addWalls(o);
  addWalls(p);
  const OdDbObjectId inWalls = addRoom(o + OdGeVector2d(5, 4), true);
  const OdDbObjectId outside = addRoom(o + OdGeVector2d(30, 4), true);
  const OdDbObjectId inParts = addRoom(p + OdGeVector2d(5, 2), true);
  {
    VhRoomObjPtr room = open(inParts, OdDb::kForWrite);
    room->addCeilingSplitLine(OdGeLineSeg2d(p + OdGeVector2d(0, 4), p + OdGeVector2d(10, 4)));
    room->setCeilingPartsMode(true);
  }
  doc->loadLevelStructures();
  struct Case {
    const char* what;
    OdDbObjectId id;
    int flat;
  } cases[] = {{"in its walls", inWalls, 1}, {"outside any walls", outside, 0}, {"ceiling in parts", inParts, 0}};
  for (const Case& c : cases) {
    vhEntityData* record = doc->getEntityData(c.id);
    ASSERT_NE(record, nullptr) << c.what;
    EXPECT_EQ(static_cast<const vhRoomData*>(record->payload)->ceilingUnderRoofs, c.flat) << c.what;
    FreeUnmanagedItemMemory(record);
  }
  // Only a flat ceiling face of its own has the room's own ceiling checked.
  for (const OdDbObjectId& id : {inWalls, outside}) {
    VhRoomObjPtr room = open(id, OdDb::kForWrite);
    room->setCeilingFromLevel(false);
    room->setCeilingStructureKey(43);
  }
  const vhDocOptions options{};
  EXPECT_EQ(check(inWalls, options), (std::vector<Notice>{{8, 9, 21}}));
  EXPECT_EQ(check(outside, options), std::vector<Notice>{});
}

// The scan as a drawing is opened: a conditioned room whose calculation code was never chosen
// (0) is marked not set, and the document then knows it has rooms whose code is not set; an
// unconditioned room keeps its code.
TEST_F(RoomStructureRows, TheScanMarksCodesNeverChosenOnConditionedRoomsOnly) {
  auto addWithCode = [&](bool conditioned, OdUInt8 code) {
    const OdDbObjectId id = addRoom(OdGePoint2d(0, 0), conditioned);
    open(id, OdDb::kForWrite)->setCalcCode(code);
    return id;
  };
  const OdDbObjectId chosen = addWithCode(true, 1);
  const OdDbObjectId unconditioned = addWithCode(false, 0);
  doc->loadLevelStructures();
  EXPECT_EQ(open(chosen)->calcCode(), 1);
  EXPECT_EQ(open(unconditioned)->calcCode(), 0);
  EXPECT_FALSE(doc->hasUnsetRoomOption());
  const OdDbObjectId never = addWithCode(true, 0);
  doc->loadLevelStructures();
  EXPECT_EQ(open(never)->calcCode(), VhRoomObj::kCalcCodeUnset);
  EXPECT_EQ(open(unconditioned)->calcCode(), 0);
  EXPECT_TRUE(doc->hasUnsetRoomOption());
}

}  // namespace
