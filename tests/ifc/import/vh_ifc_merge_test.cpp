// An earlier import edited by the user merged into a new import of the same building: what the
// user drew travels and is linked to its level, walls and zone there; what the import made does
// not; named bridges pass their structures on and levels their junction structures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue_records.h"
#include "document/ifc_import_documents.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/open_as.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_import_document.h"
#include "ifc/import/vh_ifc_merge.h"
#include "ifc_import_engine.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTable.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"
#include "vhcad/vh_ifc_records.h"

namespace {

class Merge : public ImportEngineTest {
protected:
  void TearDown() override {
    oldDoc.reset();
    newDoc.reset();
    ImportEngineTest::TearDown();
  }
  std::unique_ptr<VhIfcImportDocument> document(const std::string& name) {
    vhDocOptions options{};
    options.layerFlags = 1;
    return ifcImportDocuments().createImportDocument(OdString::fromUtf8((dir / name).string()), &options);
  }
  static OdDbObjectId append(OdDbDatabase* db, OdDbEntity* entity) {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }
  OdDbObjectId level(OdDbDatabase* db, const char* name, double elevation, const char* code) {
    VhIfcDataReader reader{vhIfcImportCallbacks{}, nullptr};
    auto storey = std::make_shared<VhIfcBuildingStoreyData>(nullptr, nullptr);
    storey->SetName(OdString::fromUtf8(name));
    storey->SetElevation(elevation);
    const OdDbObjectId id = reader.createStoreyLevel(db, storey, OdDbObjectId());
    VhLevelObjPtr made = openAs<VhLevelObj>(id, OdDb::kForWrite);
    made->setCode(OdString::fromUtf8(code));
    return id;
  }
  OdDbObjectId wall(OdDbDatabase* db, const OdDbObjectId& on, const char* name, double y) {
    vhWallData params{};
    params.width = 0.3;
    params.height = 2.7;
    VhWallObjPtr made = createWall(&params, OdGePoint2d(0, y), OdGePoint2d(6, y), on, db);
    made->setName(OdString::fromUtf8(name));
    return append(db, made.get());
  }
  OdDbObjectId layer(OdDbDatabase* db, const char* name) {
    OdDbLayerTablePtr table = openAs<OdDbLayerTable>(db->getLayerTableId());
    return table->getAt(OdString::fromUtf8(name));
  }
  template <class T>
  std::vector<OdSmartPtr<T>> all(OdDbDatabase* db) {
    std::vector<OdSmartPtr<T>> out;
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      OdSmartPtr<T> typed = T::cast(it->objectId().openObject().get());
      if (!typed.isNull()) out.push_back(typed);
    }
    return out;
  }
  std::string path(const char* name) const { return (dir / name).string(); }

  std::unique_ptr<VhIfcImportDocument> oldDoc, newDoc;
};

TEST_F(Merge, TheUsersOwnWorkTravelsLinkedToTheNewDrawing) {
  // The earlier import, edited: a wall and a door of the user's, a window of the user's in a
  // converted wall that the new import has again and one in a wall it has not, a room of the
  // user's in zone 2, two bridges of one name, and junction structures on the level.
  oldDoc = document("old.dwg");
  OdDbDatabase* old = oldDoc->importDatabase();
  const OdDbObjectId oldLevel = level(old, "Level 1", 0.0, "0YvctVUKr0kugbFTf53O9L");
  {
    VhLevelObjPtr l = openAs<VhLevelObj>(oldLevel, OdDb::kForWrite);
    for (int j = 0; j < 4; ++j) l->setJunctionBridge(j, 40 + j);
  }
  vhZoneData zone2{};
  zone2.number = 2;
  oldDoc->addImportZone(zone2);
  const OdDbObjectId userWall = wall(old, oldLevel, "-", 0.0);
  const OdDbObjectId keptWall = wall(old, oldLevel, "2KeptWallKr0kugbFTf53O9L", 5.0);
  const OdDbObjectId goneWall = wall(old, oldLevel, "3GoneWallKr0kugbFTf53O9L", 10.0);
  vhGuestData door{};
  door.width = 0.9;
  door.height = 2.1;
  VhDoorObjPtr userDoor = createDoor(&door, OdGePoint2d(2, 0), oldLevel, userWall, layer(old, "VhDoorsLayerName"));
  userDoor->setName(OdString(u"-"));
  append(old, userDoor.get());
  vhWindowData window{};
  window.width = 1.2;
  window.height = 1.2;
  for (const OdDbObjectId& host : {keptWall, goneWall}) {
    VhWindowObjPtr w = createWindow(&window, OdGePoint2d(3, host == keptWall ? 5 : 10), oldLevel, host,
                                    layer(old, "VhWindowsLayerName"));
    w->setName(OdString(u"-"));
    append(old, w.get());
  }
  for (int s : {17, 18}) {
    vhThermalBridgeData bridge{};
    bridge.structure = s;
    VhThermalBridgeObjPtr b = createThermalBridge(&bridge, OdGePoint2d(0, 5), oldLevel, keptWall, keptWall,
                                                  layer(old, "VhThermalBridgeLayerName"));
    b->setName(OdString(u"BR1"));
    append(old, b.get());
  }
  old->writeFile(OdString::fromUtf8(path("old.dwg")), OdDb::kDwg, OdDb::kDHL_1032, false);
  oldDoc.reset();

  // The new import: the storey renamed and moved (its GlobalId kept), the kept wall again, zone 1
  // only, a bridge of the same name.
  newDoc = document("new.dwg");
  OdDbDatabase* result = newDoc->importDatabase();
  const OdDbObjectId newLevel = level(result, "Ground floor", 0.5, "0YvctVUKr0kugbFTf53O9L");
  vhZoneData zone1{};
  zone1.number = 1;
  const OdDbObjectId newZone = newDoc->addImportZone(zone1);
  const OdDbObjectId newKept = wall(result, newLevel, "2KeptWallKr0kugbFTf53O9L", 5.0);
  {
    vhThermalBridgeData bridge{};
    VhThermalBridgeObjPtr b = createThermalBridge(&bridge, OdGePoint2d(0, 5), newLevel, newKept, newKept,
                                                  layer(result, "VhThermalBridgeLayerName"));
    b->setName(OdString(u"BR1"));
    append(result, b.get());
  }

  // The host's catalogue knows the bridges' structures (the drawing is opened with it; numbers it
  // does not know would read as missing).
  HostCatalogue catalogue;
  for (int number : {17, 18, 40, 41, 42, 43}) catalogue.add(number, 7, static_cast<unsigned>(number));
  mergeImportedDrawing(result, OdString::fromUtf8(path("old.dwg")), nullptr, catalogue.first(), nullptr,
                       ifcImportDocuments());

  const auto walls = all<VhWallObj>(result);
  ASSERT_EQ(walls.size(), 2u);  // the kept one and the user's copy; converted walls are not copied
  OdDbObjectId copiedWall;
  for (const auto& w : walls)
    if (w->getName() == OdString(u"-")) copiedWall = w->objectId();
  ASSERT_FALSE(copiedWall.isNull());
  EXPECT_EQ(openAs<VhWallObj>(copiedWall)->levelId(), newLevel);
  const auto doors = all<VhDoorObj>(result);
  ASSERT_EQ(doors.size(), 1u);
  EXPECT_EQ(doors[0]->hostId(), copiedWall);
  EXPECT_EQ(doors[0]->levelId(), newLevel);
  const auto windows = all<VhWindowObj>(result);
  ASSERT_EQ(windows.size(), 1u);  // the one in the gone wall is dropped
  EXPECT_EQ(windows[0]->hostId(), newKept);
  const auto bridges = all<VhThermalBridgeObj>(result);
  ASSERT_EQ(bridges.size(), 1u);  // named bridges are not copied
  EXPECT_EQ(bridges[0]->firstStructureNumber(), 17);  // the first of the name met
  VhLevelObjPtr merged = openAs<VhLevelObj>(newLevel);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(merged->junctionBridge(j), 40 + j);
  (void)newZone;
}

TEST_F(Merge, AUsersRoomLandsInTheMatchingZoneOrTheFirstAndNoneWithoutZones) {
  struct Case {
    const char* what;
    std::vector<int> newZones;
    std::size_t rooms;
    int zoneNumber;  // of the copy's zone
  } cases[] = {
      {"the same number", {1, 2}, 1, 2},
      {"no such number: the first zone", {1, 3}, 1, 1},
      {"a drawing without zones: dropped", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    oldDoc = document("old.dwg");
    OdDbDatabase* old = oldDoc->importDatabase();
    const OdDbObjectId oldLevel = level(old, "Level 1", 0.0, "");
    vhZoneData zone2{};
    zone2.number = 2;
    const OdDbObjectId oldZone = oldDoc->addImportZone(zone2);
    RoomParams params{};
    params.conditioned = 1;
    VhRoomObjPtr room = createRoomObj(&params, OdGePoint2d(1, 1), oldLevel, layer(old, "VhConditionedRoomsLayerName"));
    room->setZoneId(oldZone);
    room->setName(OdString(u"-"));
    const OdDbObjectId roomId = append(old, room.get());
    setRoomZone(old, roomId, oldZone);
    old->writeFile(OdString::fromUtf8(path("old.dwg")), OdDb::kDwg, OdDb::kDHL_1032, false);
    oldDoc.reset();

    newDoc = document("new.dwg");
    OdDbDatabase* result = newDoc->importDatabase();
    // Matched by name and elevation (no code on either side).
    const OdDbObjectId newLevel = level(result, "Level 1", 0.0, "");
    for (int number : c.newZones) {
      vhZoneData zone{};
      zone.number = number;
      newDoc->addImportZone(zone);
    }
    mergeImportedDrawing(result, OdString::fromUtf8(path("old.dwg")), nullptr, nullptr, nullptr, ifcImportDocuments());
    const auto rooms = all<VhRoomObj>(result);
    ASSERT_EQ(rooms.size(), c.rooms);
    if (!rooms.empty()) {
      EXPECT_EQ(rooms[0]->levelId(), newLevel);
      VhZoneObjPtr zone = openAs<VhZoneObj>(rooms[0]->zoneId());
      ASSERT_FALSE(zone.isNull());
      EXPECT_EQ(zone->number(), c.zoneNumber);
      // The zone lists the copy.
      EXPECT_EQ(zone->roomIds(), std::vector<OdDbObjectId>{rooms[0]->objectId()});
    }
    newDoc.reset();
  }
}

TEST_F(Merge, ADrawingThatCannotBeOpenedFailsTheMerge) {
  newDoc = document("new.dwg");
  std::filesystem::create_directories(dir / "folder.dwg");
  EXPECT_THROW(mergeImportedDrawing(newDoc->importDatabase(), OdString::fromUtf8(path("folder.dwg")), nullptr, nullptr,
                                    nullptr, ifcImportDocuments()),
               OdError);
}

}  // namespace
