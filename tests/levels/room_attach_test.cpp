// The rooms after a graph rebuild against a whole rebuild in a fresh model: seeded storeys of
// cells, rings and islands, rooms with floor and ceiling parts, edits of walls and of rooms (moved,
// flagged, erased and the erase undone, without the model being told), wherever the storey stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "element_host_fixture.h"
#include "dump_compare.h"
#include "storey_placement.h"
#include "level_model_fixture.h"
#include "levels/rooms/room_node.h"
#include "rooms/object_segment_loops.h"
#include "rooms/room_boundary.h"
#include "rooms/vh_room_obj.h"
#include "structures/structure_key.h"

namespace {

const Placement kPlacements[] = {{{0.0, 0.0}, 0.0}, {{5e5, 5e6}, 0.0}, {{1e7, 1e7}, 0.7}};
constexpr int kW = 7, kH = 5;
constexpr double kCell = 6.0;

void putNumber(std::ostringstream& out, double v) { out << std::hexfloat << v << ' '; }
void putPoint(std::ostringstream& out, const OdGePoint2d& p) {
  putNumber(out, p.x);
  putNumber(out, p.y);
}
double sum(const std::vector<Triangle2D>& triangles) {
  double s = 0.0;
  for (const Triangle2D& t : triangles) s += t.area();
  return s;
}

// Everything the rooms hold after a rebuild, in the regions' order: each region's outline, hole
// flag, holes and rooms, its axis, net and gross areas (the caches as the model holds them); each
// room's regions, areas, volumes and parts; each wall's graph edges with their regions.
std::string roomsDump(VhLevelObjManager& m, const std::vector<OdDbObjectId>& rooms) {
  const auto& regions = m.roomBoundaries();
  const auto place = [&](const Boundary* r) -> long {
    for (std::size_t k = 0; k < regions.size(); ++k)
      if (regions[k].get() == r) return static_cast<long>(k);
    return r ? -2 : -1;
  };
  std::ostringstream out;
  for (std::size_t k = 0; k < regions.size(); ++k) {
    RoomBoundary& r = *regions[k];
    out << "region " << k << " index " << r.index << " hole " << r.isHole << " flag " << r.widthShareFlag << ' ';
    for (const WallEdge& e : r.edges) {
      putPoint(out, e.getSegment().startPoint());
      out << e.ownerId().getHandle().value() << '/' << int(e.flag()) << ' ';
    }
    out << "holes";
    for (const auto& h : r.holes) out << ' ' << place(h.get());
    std::vector<OdUInt64> held;
    for (const OdDbObjectId& id : r.roomIds) held.push_back(id.getHandle().value());
    std::sort(held.begin(), held.end());
    out << " rooms";
    for (const OdUInt64 h : held) out << ' ' << h;
    out << "\n areas ";
    putNumber(out, sum(r.axisRegion().triangles));
    putNumber(out, sum(r.netRegion().triangles));
    if (r.roomIds.size() == 1) putNumber(out, sum(r.grossRegion().triangles));
    out << '\n';
  }
  for (const OdDbObjectId& id : rooms) {
    const std::shared_ptr<RoomNode> node = m.getRoomNode(id);
    out << "room " << id.getHandle().value();
    if (!node) {
      out << " no node\n";
      continue;
    }
    out << " in " << place(node->containingRegion.get()) << " own " << place(node->ownRegion.get()) << ' ';
    putNumber(out, m.roomNetArea(id));
    putNumber(out, m.roomGrossArea(id));
    putNumber(out, m.roomVolume(id, false, 0));
    putNumber(out, m.roomVolume(id, true, 0));
    for (const bool floor : {true, false}) {
      out << (floor ? " floor" : " ceiling");
      for (unsigned part = 0;; ++part) {
        double net = 0.0, gross = 0.0;
        if (!m.slabPartArea(id, floor, part, false, net)) break;
        m.slabPartArea(id, floor, part, true, gross);
        putNumber(out, net);
        putNumber(out, gross);
      }
    }
    if (VhRoomObjPtr room = VhRoomObj::cast(id.openObject().get()); !room.isNull())
      out << " stored " << room->floorParts().size() << '/' << room->ceilingParts().size();
    out << '\n';
  }
  for (const LevelWallEntry& wall : m.walls()) {
    out << "wall " << wall.wallId.getHandle().value() << ':';
    if (const auto it = m.graphWallEdges().find(wall.wallId); it != m.graphWallEdges().end())
      for (const auto& edge : it->second) {
        out << " [";
        putPoint(out, edge->segment.startPoint());
        for (const auto& r : edge->regions) out << place(r.get()) << ' ';
        out << ']';
      }
    out << '\n';
  }
  return out.str();
}

class RoomAttach : public LevelModel {
protected:
  // The outer walls count their whole width to the rooms' gross areas, the inner ones (partitions)
  // half: where they meet, the rooms' grown outlines run into each other's and are trimmed.
  void SetUp() override {
    LevelModel::SetUp();
    d.host.add(plainStructure(kInner, kVhStrWall, 3));
    d.host.add(plainStructure(kOuter, kVhStrWall, 1));
  }
  static constexpr int kInner = 1, kOuter = 2;

  // A seeded storey of kW x kH cells at the placement: each cell side a wall, a few inner sides
  // left out (cells merged), islands (a 2 x 2 m square of walls inside a cell, a hole of the
  // cell's region) with a room, rooms in cells and rings, now and then two in one, and floor and
  // ceiling split lines across some rooms.
  void seededStorey(unsigned seed, const Placement& at) {
    newModel();
    walls.clear();
    rooms.clear();
    std::mt19937 rng(seed);
    const auto side = [&](double x0, double y0, double x1, double y1, bool outer) {
      if (!outer && rng() % 6 == 0) return;
      walls.push_back(addWall(at.of(x0, y0), at.of(x1, y1)));
      if (outer) VhWallObj::cast(walls.back().openObject(OdDb::kForWrite).get())->setStructureNumber(kOuter);
    };
    for (int i = 0; i < kW; ++i)
      for (int j = 0; j <= kH; ++j) side(i * kCell, j * kCell, (i + 1) * kCell, j * kCell, j == 0 || j == kH);
    for (int i = 0; i <= kW; ++i)
      for (int j = 0; j < kH; ++j) side(i * kCell, j * kCell, i * kCell, (j + 1) * kCell, i == 0 || i == kW);
    for (int i = 0; i < kW; ++i)
      for (int j = 0; j < kH; ++j) {
        const double x = i * kCell, y = j * kCell;
        if (rng() % 4 == 0) {
          const OdGePoint2d c[4] = {at.of(x + 2, y + 2), at.of(x + 4, y + 2), at.of(x + 4, y + 4), at.of(x + 2, y + 4)};
          for (int k = 0; k < 4; ++k) walls.push_back(addWall(c[k], c[(k + 1) % 4]));
          rooms.push_back(addRoom(at.of(x + 3, y + 3), rng() % 3 != 0));
        }
        if (rng() % 4 != 0) {
          const OdDbObjectId id = addRoom(at.of(x + 1, y + 1 + rng() % 4), rng() % 3 != 0);
          rooms.push_back(id);
          VhRoomObjPtr room = VhRoomObj::cast(id.openObject(OdDb::kForWrite).get());
          if (rng() % 3 == 0) room->addFloorSplitLine(OdGeLineSeg2d(at.of(x + 1.5, y - 1), at.of(x + 1.5, y + kCell + 1)));
          if (rng() % 3 == 0) room->addCeilingSplitLine(OdGeLineSeg2d(at.of(x - 1, y + 4.5), at.of(x + kCell + 1, y + 4.5)));
        }
        if (rng() % 6 == 0) rooms.push_back(addRoom(at.of(x + 5, y + 5)));
      }
    pass();
  }

  // The dump of a whole rebuild of the same walls (in the model's list order) and rooms in a
  // model new to them. It stands as the level's model while it is built and read (the rooms' parts
  // ask the level's model), and the edited one comes back after.
  std::string freshDump() {
    OdDbObjectIdArray ids;
    for (const LevelWallEntry& e : manager->walls()) ids.push_back(e.wallId);
    std::unique_ptr<VhLevelObjManager> edited = std::move(levels.managers[level]);
    levels.managers[level] = std::make_unique<VhLevelObjManager>(level);
    VhLevelObjManager& fresh = *levels.managers[level];
    fresh.addWalls(ids);
    for (const OdDbObjectId& id : rooms) fresh.addRoom(id);
    fresh.rebuildWallNetwork(false, false);
    fresh.rebuildWallGraph(true, false, false);
    const std::string dump = roomsDump(fresh, rooms);
    levels.managers[level] = std::move(edited);
    return dump;
  }

  OdDbObjectId anyWall(std::mt19937& rng) {
    std::vector<OdDbObjectId> listed;
    for (const LevelWallEntry& e : manager->walls()) listed.push_back(e.wallId);
    return listed[rng() % listed.size()];
  }
  // The wall's data before an edit, held as the level's reactor holds it when the wall is
  // opened for write.
  void holdBefore(const OdDbObjectId& id) { manager->wallHeightCache().try_emplace(id, makeWallHeightData(wall(id).get())); }
  // A wall moved across itself, through the edit's path.
  void moveWall(std::mt19937& rng) {
    const OdDbObjectId id = anyWall(rng);
    holdBefore(id);
    {
      VhWallObjPtr w = VhWallObj::cast(id.openObject(OdDb::kForWrite).get());
      const OdGeLineSeg2d line = w->getLocationLine();
      const OdGeVector2d d = (line.endPoint() - line.startPoint()).normal().perpVector() * (rng() % 2 ? 0.3 : -0.3);
      w->setLocationLine(OdGeLineSeg2d(line.startPoint() + d, line.endPoint() + d));
      w->setSidePoint(w->sidePoint() + d);
    }
    manager->updateWallJunctions(*wall(id), false, false);
  }

  std::vector<OdDbObjectId> walls, rooms;
};

}  // namespace

// After each rebuild every room, region and graph edge is what a whole rebuild in a fresh model
// leaves: walls moved, widened, added across a cell and taken out; rooms moved by a cell or by a
// hair, their conditioned flag turned, erased or moved and that undone, none of it told to the
// model (only the rebuild after it finds it).
TEST_F(RoomAttach, EditsOfWallsAndRoomsLeaveWhatAFreshModelBuilds) {
  enum Edit { kMove, kWidth, kAdd, kRemove, kRoomMoved, kRoomFlag, kRoomUndone, kCount };
  for (const unsigned seed : {3u, 8u, 21u})
    for (const Placement& at : kPlacements) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " at " << at.origin.x << " turned " << at.angle);
      seededStorey(seed, at);
      ASSERT_TRUE(sameDump(roomsDump(*manager, rooms), freshDump()));
      std::mt19937 rng(seed * 7919u);
      for (int step = 0; step < 2 * kCount; ++step) {
        const Edit kind = static_cast<Edit>(step % kCount);
        SCOPED_TRACE(::testing::Message() << "edit " << step << " of kind " << kind);
        const OdDbObjectId room = rooms[rng() % rooms.size()];
        switch (kind) {
          case kMove: moveWall(rng); break;
          case kWidth: {
            const OdDbObjectId id = anyWall(rng);
            holdBefore(id);
            VhWallObj::cast(id.openObject(OdDb::kForWrite).get())->setWidth(rng() % 2 ? 0.5 : 0.2);
            manager->updateWallJunctions(*wall(id), false, false);
            break;
          }
          case kAdd: {
            const double x = kCell * (rng() % kW) + 4.5, y = kCell * (rng() % kH);
            walls.push_back(addWall(at.of(x, y), at.of(x, y + kCell)));
            manager->updateWallJunctions(*wall(walls.back()), false, false);
            break;
          }
          case kRemove: manager->removeFromWallNetwork(anyWall(rng), false, false); break;
          case kRoomMoved: {
            VhRoomObjPtr r = VhRoomObj::cast(room.openObject(OdDb::kForWrite).get());
            r->setLocation(r->location() + (rng() % 2 ? at.by(kCell, 0.0) : at.by(1e-9, 0.0)));
            r.release();
            moveWall(rng);
            break;
          }
          case kRoomFlag: {
            VhRoomObjPtr r = VhRoomObj::cast(room.openObject(OdDb::kForWrite).get());
            r->setConditioned(!r->isConditioned());
            r.release();
            moveWall(rng);
            break;
          }
          case kRoomUndone: {
            // Erased or moved by a cell, then undone.
            d.db->startUndoRecord();
            VhRoomObjPtr r = VhRoomObj::cast(room.openObject(OdDb::kForWrite).get());
            if (step % 2)
              r->erase();
            else
              r->setLocation(r->location() + at.by(0.0, kCell));
            r.release();
            manager->rebuildWallGraph(false, false, true);
            ASSERT_TRUE(sameDump(roomsDump(*manager, rooms), freshDump()));
            d.db->undo();
            manager->rebuildWallGraph(false, false, true);
            break;
          }
          case kCount: break;
        }
        ASSERT_TRUE(sameDump(roomsDump(*manager, rooms), freshDump()));
      }
    }
}
