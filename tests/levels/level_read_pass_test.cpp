// The storey's read pass: while one is open the walls' guests and the room regions they bound
// come from the storey's index; every answer the walls give (guests, regions with their rooms'
// flags, check markers, XML fragment) is the plain walk's, and an edit, made between two passes or
// while one is open (under the storey's reactor), is seen by the next question.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "elements/vh_window_obj.h"
#include "elements_test_support.h"
#include "engine/vh_entity_data_list.h"
#include "geometry/planar/boundary.h"
#include "level_model_fixture.h"
#include "levels/network/level_read_pass.h"
#include "rooms/vh_room_obj.h"

namespace {

std::uint64_t handleOf(const OdDbObjectId& id) { return static_cast<std::uint64_t>(id.handle()); }

class LevelReadPassTest : public LevelModel {
public:
  // Three cells of 6 x 4 in a row on a new storey: a conditioned room, an unconditioned one and an
  // empty region; windows on the first cell's outer wall, on the wall between the first two
  // cells and two on the third cell's top wall.
  void buildStorey(double elevation) {
    level = addLevel(elevation);
    manager = levels.manager(level);
    walls.clear();
    for (int i = 0; i < 3; ++i) {
      walls.push_back(addWall({6.0 * i, 0}, {6.0 * (i + 1), 0}));
      walls.push_back(addWall({6.0 * i, 4}, {6.0 * (i + 1), 4}));
    }
    for (int i = 0; i <= 3; ++i) walls.push_back(addWall({6.0 * i, 0}, {6.0 * i, 4}));
    pass();
    warm = addRoom({3, 2}, true);
    cold = addRoom({9, 2}, false);
    pass();
    firstWindow = addWindow(walls[0], {3, 0});
    addWindow(walls[7], {6, 2});
    addWindow(walls[5], {14, 4});
    addWindow(walls[5], {16.5, 4});
    manager->attachReactors(true);
  }
  OdDbObjectId addWindow(const OdDbObjectId& host, const OdGePoint2d& p) {
    vhWindowData r{};
    r.width = 1.0;
    r.height = 1.2;
    r.bottomHeight = 0.9;
    const OdDbObjectId id = appendToModelSpace(d.db, createWindow(&r, p, level, host, OdDbObjectId()));
    manager->addGuest(id);
    return id;
  }

  // Everything the storey's walls answer, as text.
  std::string describe() {
    std::ostringstream out;
    for (const WallRoomRegion& r : manager->roomRegions()) out << "region " << r.region->index << rooms(r) << '\n';
    for (const OdDbObjectId& w : walls) {
      out << "wall " << handleOf(w) << " guests";
      for (const OdDbObjectId& g : manager->getWallGuests(w)) out << ' ' << handleOf(g);
      out << " bounds";
      for (const WallRoomRegion& r : manager->roomRegionsBoundedBy(w)) out << ' ' << r.region->index << rooms(r);
      VhWallObjPtr wall = VhWallObj::cast(w.openObject().get());
      VhEntityDataList markers;
      wall->getEntityData(markers);
      out << " markers";
      for (const vhEntityData* m = markers.getHead(); m; m = m->next)
        out << ' ' << int(static_cast<const std::uint8_t*>(m->payload)[2]);
      markers.clear();
      out << ' ';
      wall->writeXml(out);
      out << '\n';
    }
    return out.str();
  }
  static std::string rooms(const WallRoomRegion& r) {
    std::string text = "(";
    for (const WallRoomRegion::Room& room : r.rooms)
      text += std::to_string(handleOf(room.id)) + (room.conditioned ? "+" : "-");
    return text + ")";
  }
  void SetUpChecks() {
    d.host.docOptions.layerFlags = VH_OPTIONS_ENERGY_LAYERS;
    d.host.docOptions.linkToZones = 1;
    d.host.add(plainStructure(1, 1, 5));
  }

  std::vector<OdDbObjectId> walls;
  OdDbObjectId warm, cold, firstWindow;
  using LevelModel::addWall;
  using LevelModel::pass;
};

TEST_F(LevelReadPassTest, TheIndexedAnswersAreThePlainWalks) {
  SetUpChecks();
  buildStorey(0.0);
  const std::string plain = describe();
  std::string indexed, nested;
  {
    const LevelReadPass outer(*manager);
    indexed = describe();
    {
      const LevelReadPass inner(*manager);
      nested = describe();
    }
  }
  EXPECT_EQ(indexed, plain);
  EXPECT_EQ(nested, plain);
  EXPECT_EQ(describe(), plain);
  // Not vacuous: guests on walls, regions with both kinds of room, markers.
  EXPECT_NE(plain.find("guests " + std::to_string(handleOf(firstWindow))), std::string::npos) << plain;
  EXPECT_NE(plain.find(std::to_string(handleOf(warm)) + "+"), std::string::npos) << plain;
  EXPECT_NE(plain.find(std::to_string(handleOf(cold)) + "-"), std::string::npos) << plain;
  EXPECT_NE(plain.find("markers 1"), std::string::npos) << plain;
}

TEST_F(LevelReadPassTest, AnEditIsSeenByTheNextQuestion) {
  SetUpChecks();
  struct Case {
    const char* name;
    std::function<void(LevelReadPassTest&)> edit;
    // Made with the storey's reactor on; without it only the end of the pass forgets the index.
    bool underReactor = true;
  };
  const auto makeCold = [](LevelReadPassTest& t) {
    VhRoomObj::cast(t.warm.openObject(OdDb::kForWrite).get())->setConditioned(false);
  };
  const Case cases[] = {
      {"a window moved onto another wall",
       [](LevelReadPassTest& t) {
         VhGuestObjPtr g = VhGuestObj::cast(t.firstWindow.openObject(OdDb::kForWrite).get());
         g->setHostId(t.walls[1]);
         g->setPosition({3, 4});
       }},
      {"a window erased", [](LevelReadPassTest& t) { t.firstWindow.openObject(OdDb::kForWrite)->erase(); }},
      {"a room no longer conditioned", makeCold},
      {"a room no longer conditioned, unseen by the storey", makeCold, false},
      {"a wall across the empty cell",
       [](LevelReadPassTest& t) {
         t.addWall({15, 0}, {15, 4});
         t.pass();
       }},
  };
  double elevation = 0.0;
  for (const Case& c : cases) {
    for (const bool duringPass : {false, true}) {
      if (duringPass && !c.underReactor) continue;
      SCOPED_TRACE(std::string(c.name) + (duringPass ? ", while a pass is open" : ", between two passes"));
      buildStorey(elevation += 3.0);
      if (!c.underReactor) manager->attachReactors(false);
      std::string before, during;
      {
        const LevelReadPass first(*manager);
        before = describe();
        if (duringPass) {
          c.edit(*this);
          during = describe();
        }
      }
      if (!duringPass) c.edit(*this);
      const std::string plain = describe();
      EXPECT_NE(before, plain);
      if (duringPass) {
        EXPECT_EQ(during, plain);
      }
      const LevelReadPass second(*manager);
      EXPECT_EQ(describe(), plain);
      manager->attachReactors(false);
    }
  }
}

}  // namespace
