// A room's envelope: the vertical faces along its walls with the lines where they meet its floor
// and ceiling, its ceiling faces, and the faces of the obstructions standing in it; what ceiling
// parts, obstructions on a wall, a sloped wall top and the room's kind do to them; the sums over
// seeded rooms; and the entry's contract (results replaced, an element of the wrong class leaving
// them untouched).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "levels/rooms/level_slab_parts.h"
#include "levels/rooms/room_envelope.h"
#include "levels/rooms/room_node.h"
#include "obstruction_model_fixture.h"
#include "od/base/OdError.h"

namespace {

double polygonArea(const std::vector<OdGePoint3d>& loop) {
  HoledPolygon<OdGePoint3d> p;
  p.setOuterLoop(loop);
  return holedPolygon3dArea(p);
}

double groupArea(const VerticalFaceGroup& g) {
  double sum = 0.0;
  for (const auto& loop : g.outlines) sum += polygonArea(loop);
  return sum;
}

double facesArea(const std::vector<HoledPolygon<OdGePoint3d>>& faces) {
  double sum = 0.0;
  for (const auto& f : faces) sum += holedPolygon3dArea(f);
  return sum;
}

double linesLength(const std::vector<OdGeLineSeg3d>& lines) {
  double sum = 0.0;
  for (const OdGeLineSeg3d& l : lines) sum += l.length();
  return sum;
}

constexpr EnvelopeFaceTag kOwnFloor{EnvelopeFaceKind::kFloor, -1};
constexpr EnvelopeFaceTag kOwnCeiling{EnvelopeFaceKind::kCeiling, -1};
constexpr EnvelopeFaceTag ceilingPart(std::int32_t i) { return {EnvelopeFaceKind::kCeiling, i}; }

const std::vector<OdGeLineSeg3d>* edgesOf(const FaceEdgeMap& map, const OdDbObjectId& owner, EnvelopeFaceTag tag) {
  const auto o = map.find(owner);
  if (o == map.end()) return nullptr;
  const auto n = o->second.find(tag);
  return n == o->second.end() ? nullptr : &n->second;
}

struct Envelope {
  std::vector<WallFaceEntry> walls;
  std::vector<EntityFaceSets> tops;
  std::vector<ObstructionFaceEntry> obstructions;

  double wallArea(int group) const {
    double sum = 0.0;
    for (const WallFaceEntry& w : walls) sum += groupArea(w.groups[group]);
    return sum;
  }
  double topArea(const OdDbObjectId& id, EnvelopeFaceTag tag) const {
    double sum = 0.0;
    for (const EntityFaceSets& e : tops)
      if (e.entityId == id)
        for (const NamedFaceSet& s : e.sets)
          if (s.tag == tag) sum += facesArea(s.faces);
    return sum;
  }
  const WallFaceEntry* wall(const OdDbObjectId& id) const {
    for (const WallFaceEntry& w : walls)
      if (w.wallId == id) return &w;
    return nullptr;
  }
  const ObstructionRoomFaces* obstruction(const OdDbObjectId& id) const {
    for (const ObstructionFaceEntry& o : obstructions)
      if (o.obstructionId == id) return &o.faces;
    return nullptr;
  }
};

class RoomEnvelope : public ObstructionModel, public ::testing::WithParamInterface<double> {
protected:
  double o() const { return GetParam(); }
  OdGePoint2d at(double x, double y) const { return {o() + x, o() + y}; }
  Rect rect(double x0, double y0, double x1, double y1) const { return {o() + x0, o() + y0, o() + x1, o() + y1}; }
  // The 10 x 8 box of 0.3 walls (9.7 x 7.7 inside), its room at (5, 4) and the links.
  OdDbObjectId box(bool conditioned = true) { return boxWithRoom(o(), conditioned); }
  Envelope envelope(const OdDbObjectId& roomId, bool gross) const {
    Envelope e;
    manager->buildRoomEnvelopeFaces(roomId, gross, 1, e.walls, e.tops, e.obstructions);
    return e;
  }
  // The wall whose centre line runs along x = x0 (a left or right wall) or y = y0.
  OdDbObjectId wallAlong(bool vertical, double at) const {
    for (const LevelWallEntry& w : manager->walls()) {
      const OdGeLineSeg2d l = wall(w.wallId)->getLocationLine();
      const double a = vertical ? l.startPoint().x : l.startPoint().y;
      const double b = vertical ? l.endPoint().x : l.endPoint().y;
      if (std::abs(a - (o() + at)) < 1e-6 && std::abs(b - (o() + at)) < 1e-6) return w.wallId;
    }
    return {};
  }
  void splitCeiling(const OdDbObjectId& roomId, const OdGeLineSeg2d& line, const std::vector<double>& offsets) {
    VhRoomObjPtr r = VhRoomObj::cast(roomId.openObject(OdDb::kForWrite).get());
    r->addCeilingSplitLine(line);
    r->setCeilingPartsMode(true);
    rebuildSlabParts(r.get(), false);
    ASSERT_EQ(r->ceilingParts().size(), offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) r->partForWrite(false, i)->heightOffset = offsets[i];
  }
  // The lowest y of a ceiling part's net region.
  double partBottom(const OdDbObjectId& roomId, std::uint32_t index) const {
    const std::shared_ptr<Boundary> region = findSlabPartRegion(manager->getRoomNode(roomId)->ceilingParts, index);
    double y = 1e300;
    for (const WallEdge& e : region->netRegion().loops.outer) y = std::min(y, e.getSegment().startPoint().y);
    return y - o();
  }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Offsets, RoomEnvelope, ::testing::Values(0.0, 5e6, 1e7));

// A rectangle per wall from the floor to the ceiling, its floor and top lines under the room's
// own names; one ceiling face; the gross envelope on the walls' axes.
TEST_P(RoomEnvelope, AFlatRoomHasARectanglePerWallAndOneCeiling) {
  const OdDbObjectId r = box();
  struct Case {
    bool gross;
    double width, depth;
  };
  for (const Case& c : {Case{false, 9.7, 7.7}, Case{true, 10.0, 8.0}}) {
    SCOPED_TRACE(c.gross ? "gross" : "net");
    const VhRoomObjPtr room = VhRoomObj::cast(r.openObject().get());
    const double floor = roomOwnFloorElevation(c.gross, 0.0, *room);
    const double ceiling = roomOwnCeilingHeight(c.gross, 3.3, *room);
    const Envelope e = envelope(r, c.gross);
    ASSERT_EQ(e.walls.size(), 4u);
    for (const WallFaceEntry& w : e.walls) {
      ASSERT_EQ(w.groups.size(), 2u);
      EXPECT_TRUE(w.groups[1].outlines.empty());
      ASSERT_EQ(w.groups[0].outlines.size(), 1u);
      const std::vector<OdGePoint3d>& face = w.groups[0].outlines[0];
      ASSERT_EQ(face.size(), 4u);
      for (const OdGePoint3d& p : face) EXPECT_TRUE(std::abs(p.z - floor) < 1e-9 || std::abs(p.z - ceiling) < 1e-9);
      const auto* floorLine = edgesOf(w.groups[0].edges, r, kOwnFloor);
      const auto* topLine = edgesOf(w.groups[0].edges, r, kOwnCeiling);
      ASSERT_TRUE(floorLine && topLine);
      ASSERT_EQ(floorLine->size(), 1u);
      ASSERT_EQ(topLine->size(), 1u);
      EXPECT_NEAR(floorLine->front().startPoint().z, floor, 1e-9);
      EXPECT_NEAR(topLine->front().startPoint().z, ceiling, 1e-9);
      EXPECT_NEAR(floorLine->front().length(), topLine->front().length(), 1e-9);
      EXPECT_NEAR(polygonArea(face), floorLine->front().length() * (ceiling - floor), 1e-6);
    }
    EXPECT_NEAR(e.wallArea(0), 2 * (c.width + c.depth) * (ceiling - floor), 1e-6);
    ASSERT_EQ(e.tops.size(), 1u);
    EXPECT_EQ(e.tops[0].entityId, r);
    ASSERT_EQ(e.tops[0].sets.size(), 1u);
    EXPECT_NEAR(e.topArea(r, kOwnCeiling), c.width * c.depth, 1e-6);
    for (const OdGePoint3d& p : e.tops[0].sets[0].faces[0].outer) EXPECT_NEAR(p.z, ceiling, 1e-9);
    EXPECT_TRUE(e.obstructions.empty());
  }
}

// Two ceiling parts over the side walls at different heights: one polygon per side wall with a
// vertical step where the parts meet, one top line per part, one ceiling face per part.
TEST_P(RoomEnvelope, TwoCeilingPartsStepTheWallsUnderThem) {
  const OdDbObjectId r = box();
  splitCeiling(r, {at(0, 4), at(10, 4)}, {0.0, 0.5});
  const double h0 = 3.0, h1 = 3.5;
  const bool lowFirst = partBottom(r, 0) < 1.0;
  const double below = lowFirst ? h0 : h1, above = lowFirst ? h1 : h0;
  const Envelope e = envelope(r, false);
  for (const double x : {0.0, 10.0}) {
    const WallFaceEntry* w = e.wall(wallAlong(true, x));
    ASSERT_TRUE(w);
    ASSERT_EQ(w->groups[0].outlines.size(), 1u) << "contiguous pieces make one polygon";
    EXPECT_EQ(w->groups[0].outlines[0].size(), 6u);
    EXPECT_NEAR(groupArea(w->groups[0]), 3.85 * h0 + 3.85 * h1, 1e-6);
    for (const EnvelopeFaceTag tag : {ceilingPart(0), ceilingPart(1)}) {
      const auto* line = edgesOf(w->groups[0].edges, r, tag);
      ASSERT_TRUE(line);
      EXPECT_NEAR(linesLength(*line), 3.85, 1e-9);
    }
    EXPECT_FALSE(edgesOf(w->groups[0].edges, r, kOwnCeiling));
  }
  EXPECT_NEAR(groupArea(e.wall(wallAlong(false, 0.0))->groups[0]), 9.7 * below, 1e-6);
  EXPECT_NEAR(groupArea(e.wall(wallAlong(false, 8.0))->groups[0]), 9.7 * above, 1e-6);
  EXPECT_NEAR(e.topArea(r, ceilingPart(0)), 9.7 * 3.85, 1e-6);
  EXPECT_NEAR(e.topArea(r, ceilingPart(1)), 9.7 * 3.85, 1e-6);
  EXPECT_NEAR(e.topArea(r, kOwnCeiling), 0.0, 1e-9);
}

// An obstruction across the bottom wall's face: the net face starts over a low one at its top and
// leaves out a full-height one; the gross face is not split.
TEST_P(RoomEnvelope, ObstructionsOnAWallEdgeSplitItsNetFace) {
  struct Case {
    const char* what;
    bool bounded;
    bool gross;
    std::size_t polygons;
    double lost;  // of the bottom wall's 9.7 x 3 (10 long gross)
  };
  const Case cases[] = {
      {"low, net", false, false, 3, 1.0 * 1.0},
      {"full height, net", true, false, 2, 1.0 * 3.0},
      {"low, gross", false, true, 1, 0.0},
      {"full height, gross", true, true, 1, 0.0},
  };
  const OdDbObjectId r = box();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId block = addSimple(rect(2, -0.5, 3, 1), 1.0, c.bounded);
    manager->updateAllObstructionLinks(OdGeContext::gTol);
    const Envelope e = envelope(r, c.gross);
    const WallFaceEntry* w = e.wall(wallAlong(false, 0.0));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->groups[0].outlines.size(), c.polygons);
    const VhRoomObjPtr room = VhRoomObj::cast(r.openObject().get());
    const double height = roomOwnCeilingHeight(c.gross, 3.3, *room) - roomOwnFloorElevation(c.gross, 0.0, *room);
    EXPECT_NEAR(groupArea(w->groups[0]), (c.gross ? 10.0 : 9.7) * height - c.lost, 1e-6);
    if (!c.gross && !c.bounded) {
      for (const auto& loop : w->groups[0].outlines) {
        double minX = 1e300, minZ = 1e300;
        for (const OdGePoint3d& p : loop) minX = std::min(minX, p.x - o()), minZ = std::min(minZ, p.z);
        EXPECT_NEAR(minZ, std::abs(minX - 2.0) < 1e-6 ? 1.0 : 0.0, 1e-9) << minX;
      }
    }
    manager->removeObstruction(block);
  }
}

// A wall whose sloped top runs from 4 m (at y = 0) down to 2 m (at y = 8) under a 3 m ceiling:
// below the crossing the wall reaches the ceiling; above it group 0 stops at the wall top and
// group 1 holds the triangle between the top and the ceiling.
TEST_P(RoomEnvelope, ASlopedWallTopSplitsTheFaceIntoTwoGroups) {
  const OdDbObjectId r = box();
  const OdDbObjectId left = wallAlong(true, 0.0);
  {
    VhWallObjPtr w = VhWallObj::cast(left.openObject(OdDb::kForWrite).get());
    w->setWallType(VhWallObj::kSlopedTop);
    const bool up = w->getLocationLine().startPoint().y < o() + 4.0;
    w->setTopLineHeights(up ? 4.0 : 2.0, up ? 2.0 : 4.0);
  }
  const Envelope e = envelope(r, false);
  const WallFaceEntry* w = e.wall(left);
  ASSERT_TRUE(w);
  const auto topAt = [](double y) { return 4.0 - y / 4.0; };
  const double triangle = 0.5 * 3.85 * (3.0 - topAt(7.85));
  EXPECT_NEAR(groupArea(w->groups[0]), 7.7 * 3.0 - triangle, 1e-6);
  EXPECT_NEAR(groupArea(w->groups[1]), triangle, 1e-6);
  const auto* lower = edgesOf(w->groups[0].edges, r, kOwnCeiling);
  const auto* upper = edgesOf(w->groups[1].edges, r, kOwnCeiling);
  ASSERT_TRUE(lower && upper);
  EXPECT_NEAR(linesLength(*lower), 3.85, 1e-6) << "the ceiling line only where the wall reaches it";
  EXPECT_NEAR(linesLength(*upper), 3.85, 1e-6);
  EXPECT_TRUE(edgesOf(w->groups[0].edges, r, kOwnFloor));
  EXPECT_FALSE(edgesOf(w->groups[1].edges, r, kOwnFloor)) << "the group above the top has no floor line";
  EXPECT_EQ(w->groups[0].edges.count(OdDbObjectId()), 0u) << "the wall-top pieces have no owner";
}

// What obstructions standing in a conditioned room give: side faces from the floor up to their
// top or the ceiling, a top face below the ceiling, envelope faces for the long sides of a keyed
// wall-like one.
TEST_P(RoomEnvelope, ObstructionFacesInARoom) {
  struct Case {
    const char* what;
    int kind;  // 0 simple, 1 advanced with a structure
    Rect local;
    double height;
    bool bounded;
    std::size_t sides;
    double sideArea, topArea, envelopeArea;
  };
  const Case cases[] = {
      {"a column", 0, {4, 3, 5, 4}, 1.0, true, 4, 4 * 3.0, 0.0, 0.0},
      {"a low block", 0, {4, 3, 5, 4}, 1.0, false, 4, 4 * 1.0, 1.0, 0.0},
      {"half outside", 0, {-1, 3, 1, 4}, 1.0, false, 3, (1 + 0.85 + 0.85) * 1.0, 0.85, 0.0},
      {"wall-like with a structure", 1, {3, 4, 7, 4}, 1.0, false, 4, (4 + 4 + 0.3 + 0.3) * 1.0, 4 * 0.3, 2 * 4.0},
  };
  const OdDbObjectId r = box();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Rect q = rect(c.local.x0, c.local.y0, c.local.x1, c.local.y1);
    const OdDbObjectId id = c.kind == 0 ? addSimple(q, c.height, c.bounded)
                                        : addAdvanced({q.x0, q.y0}, {q.x1, q.y1}, 0.3, 5, c.height);
    manager->updateAllObstructionLinks(OdGeContext::gTol);
    const Envelope e = envelope(r, false);
    ASSERT_EQ(e.obstructions.size(), 1u);
    const ObstructionRoomFaces* f = e.obstruction(id);
    ASSERT_TRUE(f);
    double sides = 0.0, top = 0.0;
    std::size_t sideCount = 0;
    for (const auto& face : f->faces) {
      const bool horizontal = std::abs(face.normal.z) > 0.5;
      (horizontal ? top : sides) += holedPolygon3dArea(face);
      if (!horizontal) ++sideCount;
      if (horizontal) {
        for (const OdGePoint3d& p : face.outer) EXPECT_NEAR(p.z, c.height, 1e-9);
      }
    }
    EXPECT_EQ(sideCount, c.sides);
    EXPECT_NEAR(sides, c.sideArea, 1e-6);
    EXPECT_NEAR(top, c.topArea, 1e-6);
    EXPECT_NEAR(facesArea(f->envelopeFaces), c.envelopeArea, 1e-6);
    if (c.envelopeArea > 0.0) {
      const auto* floorLines = edgesOf(f->edges, r, kOwnFloor);
      const auto* topLines = edgesOf(f->edges, r, kOwnCeiling);
      ASSERT_TRUE(floorLines && topLines);
      EXPECT_NEAR(linesLength(*topLines), 8.0, 1e-6) << "the tops of both long sides";
    } else {
      EXPECT_TRUE(f->edges.empty());
    }
    manager->removeObstruction(id);
  }
}

// An unconditioned room has walls and ceiling but no obstruction faces.
TEST_P(RoomEnvelope, AnUnconditionedRoomHasNoObstructionFaces) {
  const OdDbObjectId r = box(false);
  addSimple(rect(4, 3, 5, 4), 1.0, false);
  manager->updateAllObstructionLinks(OdGeContext::gTol);
  const Envelope e = envelope(r, false);
  EXPECT_EQ(e.walls.size(), 4u);
  EXPECT_TRUE(e.obstructions.empty());
}

// The net ceiling loses the footprints of full-height obstructions (not of low ones); the gross
// ceiling is not cut.
TEST_P(RoomEnvelope, FullHeightObstructionsCutTheNetCeiling) {
  const OdDbObjectId r = box();
  addSimple(rect(2, 2, 3, 3), 1.0, true);
  addSimple(rect(6, 2, 7, 4), 2.0, false);
  manager->updateAllObstructionLinks(OdGeContext::gTol);
  EXPECT_NEAR(envelope(r, false).topArea(r, kOwnCeiling), 9.7 * 7.7 - 1.0, 1e-6);
  EXPECT_NEAR(envelope(r, true).topArea(r, kOwnCeiling), 10.0 * 8.0, 1e-6);
}

// Seeded rooms with a ceiling split line and obstructions inside: the walls' faces add up to the
// perimeter under each ceiling part times that part's clear height, the ceiling faces to the net
// area less the full-height footprints.
TEST_P(RoomEnvelope, SeededRoomsFacesAddUpToPerimeterTimesHeightAndAreaLessColumns) {
  std::mt19937 random(static_cast<unsigned>(o() / 1e6) + 5);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    levels.managers.clear();
    manager = levels.manager(level);
    const double width = 4.0 + 0.5 * static_cast<double>(random() % 12);
    const double depth = 4.0 + 0.5 * static_cast<double>(random() % 10);
    const double split = 1.0 + 0.5 * static_cast<double>(random() % static_cast<unsigned>((depth - 2.0) / 0.5));
    addRectangle(at(0, 0), at(width, depth));
    pass();
    const OdDbObjectId r = addRoom(at(width / 2, 0.5));
    const std::vector<double> offsets{0.1 * static_cast<double>(random() % 5), -0.1 * static_cast<double>(random() % 5)};
    splitCeiling(r, {at(0, split), at(width, split)}, offsets);
    double columns = 0.0;
    for (int i = 0; i < 3; ++i) {
      const double x = 0.5 + static_cast<double>(i) * (width - 1.0) / 3.0, y = 0.5 + 0.1 * (random() % 10);
      const bool bounded = random() % 2 == 0;
      if (bounded) columns += 0.25;
      addSimple(rect(x, y, x + 0.5, y + 0.5), 1.5, bounded);
    }
    manager->updateAllObstructionLinks(OdGeContext::gTol);
    const Envelope e = envelope(r, false);
    const bool firstBelow = partBottom(r, 0) < split - 0.5;
    const double hBelow = 3.0 + offsets[firstBelow ? 0 : 1], hAbove = 3.0 + offsets[firstBelow ? 1 : 0];
    const double inW = width - 0.3, below = split - 0.15, above = depth - 0.15 - split;
    EXPECT_NEAR(e.wallArea(0), (inW + 2 * below) * hBelow + (inW + 2 * above) * hAbove, 1e-6);
    const double tops = e.topArea(r, ceilingPart(0)) + e.topArea(r, ceilingPart(1)) + e.topArea(r, kOwnCeiling);
    EXPECT_NEAR(tops, inW * (depth - 0.3) - columns, 1e-6);
  }
}

// The entry's contract: results replaced, not appended; nothing changes without a room or for an
// element of another class.
TEST_F(ObstructionModel, TheEnvelopeEntryReplacesItsResultsOrLeavesThemAlone) {
  const OdDbObjectId r = boxWithRoom(0.0);
  Envelope e;
  manager->buildRoomEnvelopeFaces(r, false, 1, e.walls, e.tops, e.obstructions);
  manager->buildRoomEnvelopeFaces(r, false, 1, e.walls, e.tops, e.obstructions);
  EXPECT_EQ(e.walls.size(), 4u) << "a second call replaces";
  EXPECT_EQ(e.tops.size(), 1u);
  manager->buildRoomEnvelopeFaces(OdDbObjectId(), false, 1, e.walls, e.tops, e.obstructions);
  EXPECT_EQ(e.walls.size(), 4u) << "no room: untouched";
  const OdDbObjectId aWall = manager->walls().front().wallId;
  try {
    manager->buildRoomEnvelopeFaces(aWall, false, 1, e.walls, e.tops, e.obstructions);
    ADD_FAILURE() << "a wall's id as room";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNotThatKindOfClass);
  }
  EXPECT_EQ(e.walls.size(), 4u);
  EXPECT_TRUE(manager->buildRoomShadowTopFaces(aWall, 1).empty()) << "the shadow variant answers empty";
  Envelope shadow;
  shadow.tops = manager->buildRoomShadowTopFaces(r, 1);
  EXPECT_NEAR(shadow.topArea(r, kOwnCeiling), 80.0, 1e-6);
  const OdDbObjectId shared = addRoom({5, 5});
  manager->buildRoomEnvelopeFaces(r, false, 1, e.walls, e.tops, e.obstructions);
  EXPECT_TRUE(e.walls.empty() && e.tops.empty()) << "two rooms in one region: no own region";
  (void)shared;
}

// The split of a piece at a plane, and the polygons of pieces with a gap between them.
TEST(VerticalFaceOutlines, SplitsAndGaps) {
  const OdGePlane tilted(OdGePoint3d(0, 0, 2), OdGeVector3d(-0.5, 0, 1).normal());  // z = 2 + x / 2
  struct Case {
    const char* what;
    OdGePoint3d a, b;
    bool above;
    OdGePoint3d lowerStart, lowerEnd;
  };
  const Case cases[] = {
      {"crossing, start above", {0, 0, 3}, {4, 0, 3}, true, {2, 0, 3}, {4, 0, 3}},
      {"crossing, start below", {4, 0, 3}, {0, 0, 3}, true, {4, 0, 3}, {2, 0, 3}},
      {"wholly below", {4, 0, 1}, {6, 0, 1}, false, {4, 0, 1}, {6, 0, 1}},
      {"wholly above, not meeting", {-4, 0, 5}, {-2, 0, 5}, true, {-4, 0, 0}, {-2, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdGeLineSeg3d lower, upper;
    EXPECT_EQ(splitPieceAtPlane(tilted, c.a, c.b, lower, upper), c.above);
    EXPECT_TRUE(lower.startPoint().isEqualTo(c.lowerStart, OdGeTol(1e-9))) << lower.startPoint().x;
    EXPECT_TRUE(lower.endPoint().isEqualTo(c.lowerEnd, OdGeTol(1e-9))) << lower.endPoint().x;
  }
  const OdGeLineSeg2d base(OdGePoint2d(0, 0), OdGePoint2d(10, 0));
  std::vector<NamedFacePlane> pieces{makeFacePiece(base, {0, 0, 3}, {4, 0, 3}, {}, kOwnCeiling),
                                     makeFacePiece(base, {6, 0, 3}, {10, 0, 3}, {}, kOwnCeiling)};
  const VerticalFaceOutlines out = buildVerticalFaceOutlines(pieces, OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis));
  ASSERT_EQ(out.polygons.size(), 2u) << "a gap closes the polygon down to the plane";
  EXPECT_NEAR(polygonArea(out.polygons[0]) + polygonArea(out.polygons[1]), 8.0 * 3.0, 1e-9);
}
