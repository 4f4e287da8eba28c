// The envelopes of 300 rooms on eight storeys (ceilings in two parts, obstructions in some rooms),
// built first from eight pool tasks, one per storey as the building-data export builds them, on
// regions whose loops are not built yet, equal those built one after another. Run under
// ThreadSanitizer (scripts/build --tsan) it shows the builders share nothing unguarded.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "elements/vh_simple_obstruction_obj.h"
#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "levels/level_tasks.h"
#include "levels/rooms/level_slab_parts.h"
#include "levels/rooms/room_envelope.h"
#include "od/thread/OdThreadPoolModule.h"
#include "rooms/vh_room_obj.h"

namespace {

// What a room's net and gross envelopes come to: their outlines, points and summed coordinates.
using EnvelopeSummary = std::array<double, 8>;

// The first four slots hold the net envelope and the last four the gross one: wall outlines
// counted, their summed coordinates, top face area, obstruction face area. The test compares these
// arrays exactly, without a tolerance, so both builds must give bit-identical sums.
EnvelopeSummary summarise(const VhLevelObjManager& m, const OdDbObjectId& roomId) {
  EnvelopeSummary s{};
  for (int gross = 0; gross < 2; ++gross) {
    std::vector<WallFaceEntry> walls;
    std::vector<EntityFaceSets> tops;
    std::vector<ObstructionFaceEntry> obstructions;
    m.buildRoomEnvelopeFaces(roomId, gross == 1, 1, walls, tops, obstructions);
    const std::size_t base = static_cast<std::size_t>(gross) * 4;
    for (const WallFaceEntry& w : walls)
      for (const VerticalFaceGroup& g : w.groups)
        for (const auto& loop : g.outlines) {
          s[base] += 1;
          // Taking off the grid's origin (5e5, 5e6) keeps the sum small, so a slight difference in
          // a coordinate is not lost to rounding.
          for (const OdGePoint3d& p : loop) s[base + 1] += p.x - 5e5 + p.y - 5e6 + p.z;
        }
    for (const EntityFaceSets& e : tops)
      for (const NamedFaceSet& set : e.sets)
        for (const auto& f : set.faces) s[base + 2] += holedPolygon3dArea(f);
    for (const ObstructionFaceEntry& o : obstructions)
      for (const auto& f : o.faces.faces) s[base + 3] += holedPolygon3dArea(f);
  }
  return s;
}

}  // namespace

TEST_F(LevelModel, ThreeHundredEnvelopesFromEightPoolTasksEqualASequentialBuild) {
  // The pool must be running before performLevelTask, and the obstruction class registered before
  // the first obstruction is created; the end of the test undoes both in reverse order.
  odThreadPoolModuleInitApp();
  VhSimpleObstructionObj::rxInit();
  std::vector<OdDbObjectId> storeys{level};
  for (int k = 1; k < 8; ++k) storeys.push_back(addLevel(3.3 * k));
  std::map<OdDbObjectId, std::vector<OdDbObjectId>> roomsOf;
  constexpr int kColumns = 19, kRows = 2;
  for (std::size_t k = 0; k < storeys.size(); ++k) {
    const double x = 5e5, y = 5e6;
    VhLevelObjManager* m = levels.manager(storeys[k]);
    // Twenty walls along y and three along x enclose 19 x 2 square cells of 4 by 4, one room to a
    // cell.
    for (int i = 0; i <= kColumns; ++i) addWallOn(storeys[k], {x + 4.0 * i, y}, {x + 4.0 * i, y + 4.0 * kRows});
    for (int j = 0; j <= kRows; ++j) addWallOn(storeys[k], {x, y + 4.0 * j}, {x + 4.0 * kColumns, y + 4.0 * j});
    // Four storeys of 38 rooms and four of 37: 152 + 148 = 300.
    const int count = k < 4 ? kColumns * kRows : kColumns * kRows - 1;  // 300 in all
    for (int c = 0; c < count; ++c) {
      // Cells are numbered row by row: c = 20 is column 1, row 1, with its centre at (x + 6, y +
      // 6).
      const double cx = x + 4.0 * (c % kColumns) + 2.0, cy = y + 4.0 * (c / kColumns) + 2.0;
      RoomParams p{};
      p.conditioned = 1;
      p.autoHeight = 1;
      VhRoomObjPtr room = createRoomObj(&p, {cx, cy}, storeys[k], OdDbObjectId());
      // The line is 6 long in a cell 4 wide, so it passes both side walls by 1 and cuts the
      // ceiling right across.
      room->addCeilingSplitLine({OdGePoint2d(cx - 3.0, cy + 0.5), OdGePoint2d(cx + 3.0, cy + 0.5)});
      room->setCeilingPartsMode(true);
      const OdDbObjectId id = appendToModelSpace(d.db, room);
      m->scanEntity(VhRoomObj::cast(id.openObject().get()).get());
      roomsOf[storeys[k]].push_back(id);
      if (c % 3 == 0) {
        OdArray<OdGePoint2d> outline;
        // A 0.8 square below the room's centre, clear of the walls and of the ceiling split line.
        for (const OdGeVector2d& v : {OdGeVector2d(-0.4, -1.2), OdGeVector2d(0.4, -1.2), OdGeVector2d(0.4, -0.4),
                                      OdGeVector2d(-0.4, -0.4)})
          outline.push_back(OdGePoint2d(cx, cy) + v);
        // As c is a multiple of 3 here, the flag alternates from one obstruction to the next: true
        // for 0, false for 3, true for 6.
        ObstructionBaseParams params{c % 2 == 0, 1.1};
        const OdDbObjectId o = appendToModelSpace(d.db, createSimpleObstruction(&params, outline, storeys[k], {}));
        m->addObstruction(o);
      }
    }
  }
  LevelManagerMap managers;
  for (const OdDbObjectId& id : storeys) {
    VhLevelObjManager* m = levels.manager(id);
    runLevelStructures(*m);
    for (const OdDbObjectId& roomId : roomsOf[id]) rebuildSlabParts(VhRoomObj::cast(roomId.openObject(OdDb::kForWrite).get()).get(), false);
    m->updateAllObstructionLinks(OdGeContext::gTol);
    // Fresh regions: the tasks build their loops.
    m->rebuildWallGraph(true, false, false);
    managers.emplace(id, m);
  }
  ASSERT_EQ(VhRoomObj::cast(roomsOf[level].front().openObject().get())->ceilingParts().size(), 2u);

  std::map<OdDbObjectId, std::vector<EnvelopeSummary>> parallel;
  // Every key and element exists before the tasks start, so a task only looks up its storey and
  // writes to its own vector; neither map changes while they run.
  for (const auto& [storey, rooms] : roomsOf) parallel[storey].resize(rooms.size());
  performLevelTask(OdDbDatabasePtr(d.db.get()), managers, [&](VhLevelObjManager& m) {
    const std::vector<OdDbObjectId>& rooms = roomsOf.at(m.levelId());
    std::vector<EnvelopeSummary>& out = parallel.at(m.levelId());
    for (std::size_t i = 0; i < rooms.size(); ++i) out[i] = summarise(m, rooms[i]);
  });
  std::size_t compared = 0;
  // The sequential build must come second: run first, it would build the regions' loops and leave
  // the tasks nothing to race on.
  for (const auto& [storey, rooms] : roomsOf)
    for (std::size_t i = 0; i < rooms.size(); ++i, ++compared)
      EXPECT_EQ(summarise(*levels.manager(storey), rooms[i]), parallel[storey][i]) << compared;
  EXPECT_EQ(compared, 300u);
  // Slots 2 and 3 are the net top and obstruction areas; two builds that were both empty would
  // also compare equal.
  EXPECT_GT(parallel[level].front()[2], 0.0);
  EXPECT_GT(parallel[level].front()[3], 0.0) << "the first room has an obstruction";
  levels.managers.clear();
  VhSimpleObstructionObj::rxUninit();
  odThreadPoolModuleUninitApp();
}
