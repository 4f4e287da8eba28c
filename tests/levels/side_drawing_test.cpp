// The 3D side drawing of a storey read back: its three layers, the wall faces of each room with
// the openings that cut them (and those that do not), the openings on their own layer, the
// ceilings and floors, every entity keyed by room, element and structure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "elements/vh_door_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_solid_obj.h"
#include "elements/vh_window_obj.h"
#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbSymbolTable.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_roof_obj.h"
#include "roofs/vh_roof_standard_obj.h"
#include "rooms/vh_room_obj.h"
#include "views/side_drawing.h"

namespace fs = std::filesystem;

namespace {

// Writes a storey into a temporary folder, reads the file into a second database and compares what
// comes back by key. Each face set is reduced to its layer name, key and face count, so the tests
// can count keys after that database is gone. The larger tests draw the walls and run pass()
// first, then add the room and its openings or roof, and only then write and read back. Keys are
// fields joined by bars, with handles in decimal, so one expected string checks room, element and
// structure together.
struct SideEntity {
  std::string layer;
  std::string key;
  int faces = 0;
};

class SideDrawing : public LevelModel {
protected:
  // mkdtemp replaces the six X's in place, so the pattern has to be a writable array and not a
  // literal. The folder comes first: if it cannot be made, the assertion returns before the model
  // is built.
  void SetUp() override {
    char pattern[] = "/tmp/vhsidedrawingXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    LevelModel::SetUp();
  }
  // remove_all works recursively, so it also clears the folder that one test puts in the drawing's
  // place.
  void TearDown() override {
    LevelModel::TearDown();
    fs::remove_all(dir);
  }
  bool write(const std::vector<OdDbObjectId>& levelIds) {
    return prepare3DSideDrawing(OdString::fromUtf8(dir.string()), levelIds,
                                [this](const OdDbObjectId& id) { return levels.manager(id); });
  }
  // The drawing written, read back: its layer names and its face sets.
  bool readBack(std::vector<std::string>& layers, std::vector<SideEntity>& entities) {
    OdDbDatabasePtr db = d.db->appServices()->createDatabase(false);
    try {
      db->readFile(OdString::fromUtf8((dir / "VH5003D.dx").string()));
    } catch (const OdError&) {
      return false;
    }
    // An entity gives only the id of its layer, so the layer table is read first to turn ids into
    // names.
    std::map<OdDbObjectId, std::string> names;
    OdSmartPtr<OdDbSymbolTable> table = db->getLayerTableId().openObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
      OdDbSymbolTableRecordPtr r = it->getRecord();
      names[r->objectId()] = r->getName().toUtf8();
      layers.push_back(r->getName().toUtf8());
    }
    OdSmartPtr<OdDbBlockTableRecord> space = db->getModelSpaceId().openObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      OdSmartPtr<VhSolidObj> solid = VhSolidObj::cast(it->objectId().openObject().get());
      // Other entities in model space are passed over, so the tests count face sets only.
      if (solid.isNull()) continue;
      entities.push_back({names[solid->layerId()], solid->objGuid().toUtf8(), solid->numFaces()});
    }
    return true;
  }
  static std::string handle(const OdDbObjectId& id) {
    return std::to_string(static_cast<std::uint64_t>(id.getHandle()));
  }
  // Kind 0 is a door, 1 a slit, 2 a small element and 3 a window, which takes its own data type
  // and a bottom height of 0.9. The guest is placed at y = 0, so the wall must run along that
  // line. It goes into the database first, because the manager is given its id.
  OdDbObjectId addGuest(int kind, const OdDbObjectId& wallId, double x, int structure, double height) {
    vhGuestData g{};
    g.structure = structure;
    g.width = 1.0;
    g.height = height;
    OdDbEntityPtr guest;
    if (kind == 0) guest = createDoor(&g, {x, 0}, level, wallId, OdDbObjectId());
    if (kind == 1) guest = createSlit(&g, {x, 0}, level, wallId, OdDbObjectId());
    if (kind == 2) guest = createSmallElem(&g, {x, 0}, level, wallId, OdDbObjectId());
    if (kind == 3) {
      vhWindowData w{};
      w.structure = structure;
      w.width = 1.0;
      w.height = height;
      w.bottomHeight = 0.9;
      guest = createWindow(&w, {x, 0}, level, wallId, OdDbObjectId());
    }
    const OdDbObjectId id = appendToModelSpace(d.db, guest);
    manager->addGuest(id);
    return id;
  }

  fs::path dir;
};

}  // namespace

TEST_F(SideDrawing, NoLevelsGivesTheThreeLayersAndNoEntity) {
  ASSERT_TRUE(write({}));
  std::vector<std::string> layers;
  std::vector<SideEntity> entities;
  ASSERT_TRUE(readBack(layers, entities));
  // Each name is searched for instead of comparing the whole list, because a drawing has layer 0
  // as well.
  for (const char* name : {"OpaqueLayer", "DoorsLayer", "WindowsLayer"})
    EXPECT_NE(std::find(layers.begin(), layers.end(), name), layers.end()) << name;
  EXPECT_TRUE(entities.empty());
}

// A box room whose walls carry handles above 2^32: a full-height door splits the bottom wall's
// face into two pieces of one key and goes on the windows layer; a slit, a small element and a
// window without structure cut nothing.
TEST_F(SideDrawing, OpeningsWallFacesCeilingAndFloorAreKeyed) {
  // An object placed at handle 0x100000000 (4294967296) makes the handles given out after it
  // larger still. The storey and walls are therefore created afterwards, and a key that cut a
  // handle to 32 bits would not match.
  OdSmartPtr<VhLevelObj> filler = VhLevelObj::createObject();
  d.db->addOdDbObject(filler.get(), OdDbObjectId::kNull, OdDbHandle(0x100000000ull));
  const OdDbObjectId storey = addLevel(0.0);
  // The fixture's helpers work on these two members, so both must point to the new storey before
  // any wall is drawn.
  level = storey;
  manager = levels.manager(level);
  addRectangle({0, 0}, {10, 8});
  pass();
  const OdDbObjectId room = addRoom({5, 4});
  // The first wall listed has to be the one along y = 0, since addGuest places its openings there.
  const OdDbObjectId bottom = manager->walls().front().wallId;
  ASSERT_GT(static_cast<std::uint64_t>(bottom.getHandle()), 0x80000000ull);
  const OdDbObjectId door = addGuest(0, bottom, 3.0, 3, 3.2);
  addGuest(1, bottom, 6.0, 4, 1.0);
  addGuest(2, bottom, 7.0, 5, 1.0);
  addGuest(3, bottom, 8.5, -1, 1.2);
  ASSERT_TRUE(write({level}));
  std::vector<std::string> layers;
  std::vector<SideEntity> entities;
  ASSERT_TRUE(readBack(layers, entities));
  const VhRoomObjPtr r = VhRoomObj::cast(room.openObject().get());
  const std::string roomKey = std::to_string(r->getZoneNumber()) + "|" + std::to_string(r->number()) + "|";
  std::map<std::string, int> byKey;
  for (const SideEntity& e : entities) {
    EXPECT_NE(e.layer, "DoorsLayer");
    ++byKey[e.key];
    if (e.layer == "WindowsLayer") {
      EXPECT_EQ(e.key, "W|" + roomKey + handle(bottom) + "|0|" + handle(door) + "|");
    }
  }
  EXPECT_EQ(byKey["W|" + roomKey + handle(bottom) + "|0|" + handle(door) + "|"], 1) << "the door alone";
  EXPECT_EQ(byKey[roomKey + handle(bottom) + "|0|"], 2) << "the bottom wall's face in two pieces";
  for (const LevelWallEntry& w : manager->walls())
    if (w.wallId != bottom) {
      EXPECT_EQ(byKey[roomKey + handle(w.wallId) + "|0|"], 1);
      // count() looks without inserting, whereas operator[] would add the missing key with a value
      // of 0.
      EXPECT_EQ(byKey.count(roomKey + handle(w.wallId) + "|1|"), 0u) << "no group above a flat top";
    }
  const std::string ceiling = roomKey + handle(room) + "|" + std::to_string(r->getCeilingStructureKey()) + "|0|";
  EXPECT_EQ(byKey[ceiling], 1);
  const std::string floor = roomKey + handle(room) + "|" + std::to_string(r->getFloorStructureKey()) + "|0|";
  const std::size_t floors = r->getFloorStructureKey() > 0 ? 1u : 0u;  // none without a floor structure
  // With equal ceiling and floor structure keys the two strings are the same, and the ceiling's
  // entry would be found even without a floor. On a map count() gives 0 or 1, so this tests
  // presence, not the number of faces.
  if (floor != ceiling) {
    EXPECT_EQ(byKey.count(floor), floors);
  }
  // One door, two pieces of the bottom wall, three other walls and one ceiling make 7, or 8 with a
  // floor. The total also shows that the slit, the small element and the window added no entity of
  // their own.
  EXPECT_EQ(entities.size(), 1u + 2u + 3u + 1u + floors);
}

// A flat roof at 2.2 over the west half of a box room: the slope's faces come keyed by the roof's
// handle, the slope's structure and the slope index; the room's own ceiling covers the rest.
TEST_F(SideDrawing, RoofSlopesOverTheRoomAreKeyedByTheRoof) {
  // Registers the base class before those built on it and unregisters in reverse. As a local
  // object declared first it is destroyed last, after the roof and room pointers below, and also
  // when an ASSERT leaves the test early.
  struct RoofClasses {
    RoofClasses() {
      VhRoofBaseObj::rxInit();
      VhRoofStandardObj::rxInit();
      VhRoofCurvedObj::rxInit();
      VhRoofObj::rxInit();
    }
    ~RoofClasses() {
      VhRoofObj::rxUninit();
      VhRoofCurvedObj::rxUninit();
      VhRoofStandardObj::rxUninit();
      VhRoofBaseObj::rxUninit();
    }
  } classes;
  addRectangle({0, 0}, {10, 8});
  pass();
  const OdDbObjectId room = addRoom({5, 4});
  OdSmartPtr<VhRoofStandardObj> r = VhRoofStandardObj::createObject();
  r->setLevelId(level);
  OdArray<OdGePoint2d> footprint;
  // Runs counter-clockwise from the north-west corner, 0.15 beyond the wall lines on three sides.
  // The east side stops at x = 5, the middle of the 10 wide room, so the other half keeps its own
  // ceiling.
  for (const OdGePoint2d& p : {OdGePoint2d(-0.15, 8.15), OdGePoint2d(-0.15, -0.15), OdGePoint2d(5, -0.15), OdGePoint2d(5, 8.15)})
    footprint.append(p);
  // One entry for each of the four footprint sides. All carry structure 7, which is the number
  // expected in the slope's key.
  std::vector<RoofSlope> edges(4);
  for (RoofSlope& e : edges) {
    e.record.structureNumber = 7;
    e.record.thickness = 0.3;
  }
  r->buildSlopes(footprint, edges, {});
  r->setElevationMeasureMode(1);
  r->setReferencePoint({-0.15, -0.15});
  r->setElevationMeasure(2.2);
  const OdDbObjectId roof = appendToModelSpace(d.db, r);
  // Drops the test's own pointer to the roof before the manager starts to work with it through its
  // id.
  r.release();
  manager->addRoof(roof);
  // The room was there before the roof, so the links are brought up to date before the drawing is
  // written.
  manager->updateAllRoofLinks();
  ASSERT_TRUE(write({level}));
  std::vector<std::string> layers;
  std::vector<SideEntity> entities;
  ASSERT_TRUE(readBack(layers, entities));
  const VhRoomObjPtr ro = VhRoomObj::cast(room.openObject().get());
  const std::string roomKey = std::to_string(ro->getZoneNumber()) + "|" + std::to_string(ro->number()) + "|";
  std::map<std::string, int> byKey;
  for (const SideEntity& e : entities) ++byKey[e.key];
  EXPECT_EQ(byKey[roomKey + handle(roof) + "|7|0|"], 1) << "the slope under the roof's handle";
  EXPECT_EQ(byKey[roomKey + handle(room) + "|" + std::to_string(ro->getCeilingStructureKey()) + "|0|"], 1)
      << "the ceiling of the east half";
}

TEST_F(SideDrawing, AMissingFolderOrAnUnwritableTargetAnswersFalse) {
  // With no levels to draw there is no manager to look up, so a callback returning null is enough
  // here.
  EXPECT_FALSE(prepare3DSideDrawing(OdString(), {}, [](const OdDbObjectId&) { return nullptr; }));
  EXPECT_FALSE(prepare3DSideDrawing(OdString::fromUtf8((dir / "missing").string()), {},
                                    [](const OdDbObjectId&) { return nullptr; }));
  // An old drawing is replaced; a folder in the target's place cannot be written over.
  { std::ofstream(dir / "VH5003D.dx") << "old"; }
  ASSERT_TRUE(write({}));
  std::vector<std::string> layers;
  std::vector<SideEntity> entities;
  // The text "old" is no readable drawing, so a successful read shows that the file was replaced
  // and not left or appended to.
  EXPECT_TRUE(readBack(layers, entities));
  // The file has to go first, because a folder cannot be created under a name that a file already
  // holds.
  fs::remove(dir / "VH5003D.dx");
  fs::create_directory(dir / "VH5003D.dx");
  EXPECT_FALSE(write({}));
  EXPECT_TRUE(fs::is_directory(dir / "VH5003D.dx"));
}
