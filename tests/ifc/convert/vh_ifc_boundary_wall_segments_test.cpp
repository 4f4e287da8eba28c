// The walls as the rooms see them: a wall seen from its two rooms kept once, records cut where
// neighbouring rooms or other walls lie over them, touching records between the same rooms
// joined; then the segments: an outside wall moved onto its face towards the room, a wall between
// rooms on its middle line, segments clipped by crossing walls and joined when they would get one
// structure.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopoDS_Vertex.hxx>

#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcSpace.h>

#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_boundary_wall_segments.h"
#include "ifc/convert/vh_ifc_opening_measure.h"
#include "ifc/model/vh_ifc_column_data.h"
#include "ifc_model_test_support.h"
#include "wall_edge_test_support.h"

namespace {

using namespace walledgetest;
using Record = VhIfcSpaceSlabFaceWallEdge;
using Records = std::vector<Record::Ptr>;

// Rooms with one floor piece each, its wall-edge face the room's outline, at a drawing offset.
class Rooms {
public:
  explicit Rooms(XY offset) : plan(offset) {}
  // Takes apart the links that room(), neighbours() and the tests set up. A room is handed to its
  // own footprint, space record and covering, and neighbours are linked both ways, so rooms that
  // hold one another could otherwise outlive the test. A new kind of link between rooms needs its
  // clearing here too.
  ~Rooms() {
    for (const auto& s : spaces) {
      s->FootPrints().clear();
      s->ClearNeighbors();
      s->WallCoverings().clear();  // a covering holds the room it lines
      s->SetVhSpaceData(nullptr);
    }
  }
  Rooms(const Rooms&) = delete;
  Rooms& operator=(const Rooms&) = delete;

  // A room of entity id `id` over the rectangle, conditioned (category 2, zone 1) unless told.
  std::shared_ptr<VhIfcSpaceData> room(int id, double x0, double y0, double x1, double y1, std::uint8_t category = 2) {
    auto product = std::make_shared<IfcSpace>();
    product->m_entity_id = id;
    // An IFC GlobalId has 22 characters, so the text is filled up with x: for id 1 it is "room1"
    // and 22 - 4 - 1 = 17 times x. The id within it keeps the rooms of one test distinct.
    const std::wstring guid = L"room" + std::to_wstring(id) + std::wstring(22 - 4 - std::to_wstring(id).size(), L'x');
    product->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(guid);
    auto space = std::make_shared<VhIfcSpaceData>(product, nullptr, OdString(u"S"));
    auto record = std::make_shared<clsVhSpaceData>(space);
    record->type = category;
    record->typeData = 1;
    space->SetVhSpaceData(record);
    // One face serves as the footprint, as the floor piece and as its wall-edge face, so the
    // room's outline is the same whichever of them is read. With x0 < x1 and y0 < y1, as in the
    // calls here, the corners run counterclockwise.
    const TopoDS_Face face = plan.face({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    auto footprint = std::make_shared<VhIfcSpaceFootPrintData>(face, nullptr, space);
    auto piece = std::make_shared<VhIfcSpaceSlabFace>(nullptr, face);
    piece->wallEdgeFace = face;
    footprint->floorFaces.push_back(piece);
    space->FootPrints().push_back(footprint);
    spaces.push_back(space);
    return space;
  }
  // Links both rooms, since AddNeighbor is called on one room at a time and a lookup may start
  // from either of them.
  static void neighbours(const std::shared_ptr<VhIfcSpaceData>& a, const std::shared_ptr<VhIfcSpaceData>& b) {
    a->AddNeighbor(b);
    b->AddNeighbor(a);
  }
  // Makes a record along a straight piece given in plan coordinates, running from `a` to `b`. A
  // null `wall` gives a record along no wall, and leaving out `across` gives one with no room on
  // the far side.
  Record::Ptr edge(XY a, XY b, std::shared_ptr<VhIfcProductData> wall, const std::shared_ptr<VhIfcSpaceData>& space,
                   const std::shared_ptr<VhIfcSpaceData>& across = nullptr) const {
    return Record::makeUnoriented(plan.segment(a, b), std::move(wall), space, across);
  }

  Plan plan;
  std::vector<std::shared_ptr<VhIfcSpaceData>> spaces;
};

// A record as the tests write it: its end points without the drawing offset, in the record's
// direction, and its rooms as ids. Swapping `from` and `to` therefore gives a different
// expectation.
struct Line {
  XY from, to;
  int space, across;  // ids; -1 for none
};

// Makes the trace text for a failing comparison; snprintf cuts it to the buffer, so very large
// coordinates shorten the message and do not overrun it.
std::string describe(const Line& l) {
  char text[160];
  std::snprintf(text, sizeof text, "(%.3f %.3f)-(%.3f %.3f) space %d across %d", l.from.x, l.from.y, l.to.x, l.to.y,
                l.space, l.across);
  return text;
}

// Reads the oriented edge of each record, so the direction a function gave a record is compared
// along with its place. Missing rooms become -1, as in the tables of cases.
std::vector<Line> linesOf(const Plan& plan, const Records& records) {
  std::vector<Line> out;
  for (const auto& r : records)
    out.push_back({plan.start(r->orientedEdge()), plan.end(r->orientedEdge()), r->space() ? r->space()->Id() : -1,
                   r->adjacentSpace() ? r->adjacentSpace()->Id() : -1});
  return out;
}

// Compares in order: the same records in another sequence fail. The size check comes first because
// the loop indexes both lists by the same i; when it fails it leaves only this helper, and the
// calling test goes on with its next case.
void expectLines(const std::vector<Line>& got, const std::vector<Line>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i) + ": " + describe(got[i]));
    EXPECT_NEAR(got[i].from.x, expected[i].from.x, 1e-6);
    EXPECT_NEAR(got[i].from.y, expected[i].from.y, 1e-6);
    EXPECT_NEAR(got[i].to.x, expected[i].to.x, 1e-6);
    EXPECT_NEAR(got[i].to.y, expected[i].to.y, 1e-6);
    EXPECT_EQ(got[i].space, expected[i].space);
    EXPECT_EQ(got[i].across, expected[i].across);
  }
}

// A's record goes in first, so it sets the direction and the order of rooms for what both see;
// what is added for B keeps B's own. In the third case B runs from 4 to 0 and A covers 1 to 3,
// which leaves B the pieces 4 to 3 and 1 to 0, still running towards smaller x and still with room
// 2 first.
TEST(BoundaryWallGroups, AWallSeenFromItsTwoRoomsIsKeptOnceAndOnlyItsUnseenPartsAdded) {
  struct Case {
    const char* name;
    Line first, second;  // added in this order, ids 1 (A) and 2 (B)
    std::vector<Line> expected;
  } cases[] = {
      {"the same piece from both sides", {{0, 0}, {5, 0}, 1, 2}, {{5, 0}, {0, 0}, 2, 1}, {{{0, 0}, {5, 0}, 1, 2}}},
      // 6 m seen from A, 4 m of it from B: A keeps the common 4 m and its rest follows it.
      {"a 6 m and a 4 m record overlapping over 4 m",
       {{0, 0}, {6, 0}, 1, 2},
       {{4, 0}, {0, 0}, 2, 1},
       {{{0, 0}, {4, 0}, 1, 2}, {{4, 0}, {6, 0}, 1, 2}}},
      {"B seeing more of the wall than A: its rest is added",
       {{1, 0}, {3, 0}, 1, 2},
       {{4, 0}, {0, 0}, 2, 1},
       {{{1, 0}, {3, 0}, 1, 2}, {{4, 0}, {3, 0}, 2, 1}, {{1, 0}, {0, 0}, 2, 1}}},
      {"two rooms on one side of the wall, no room across: both kept",
       {{0, 0}, {5, 0}, 1, -1},
       {{5, 0}, {0, 0}, 2, -1},
       {{{0, 0}, {5, 0}, 1, -1}, {{5, 0}, {0, 0}, 2, -1}}},
      {"a record shorter than 0.01 is not added", {{0, 0}, {5, 0}, 1, 2}, {{0, 0}, {0.009, 0}, 2, 1},
       {{{0, 0}, {5, 0}, 1, 2}}},
  };
  // Each case is run again at every drawing offset with the same expected numbers, so a result
  // that depended on where the plan lies in the drawing would show up.
  for (const XY& offset : kOffsets) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset.x));
      Rooms rooms(offset);
      const auto a = rooms.room(1, 0, -3, 6, 0);
      const auto b = rooms.room(2, 0, 0, 6, 3);
      // Ids other than 1 and 2, such as the -1 of the cases, give a null room, which edge() passes
      // on as no room across.
      auto spaceOf = [&](int id) { return id == 1 ? a : id == 2 ? b : nullptr; };
      // The wall is 0.2 thick and centred on y = 0, the line where the two rooms' outlines meet,
      // so records seen from either room lie on one common line. It reaches 0.1 beyond the rooms
      // at both ends.
      auto wall = rooms.plan.box(10, -0.1, -0.1, 6.1, 0.1, 0.2);
      Records group;
      for (const Line& l : {c.first, c.second})
        addEdgeToBoundaryWall(wall, rooms.edge(l.from, l.to, wall, spaceOf(l.space), spaceOf(l.across)), group);
      expectLines(linesOf(rooms.plan, group), c.expected);
    }
  }
}

// The group must own what it holds: later steps cut and turn its records, and a record shared with
// the room would change along with them. Both flags are set beforehand so that a copy losing
// either of them is noticed.
TEST(BoundaryWallGroups, ARecordWithNoRoomAcrossIsCopiedWithItsFlags) {
  Rooms rooms({0, 0});
  const auto a = rooms.room(1, 0, 0, 4, 3);
  Record::Ptr source = rooms.edge({0, 0}, {4, 0}, nullptr, a);
  source->keepInPlace = true;
  source->connector = true;
  Records group;
  addEdgeToBoundaryWall(nullptr, source, group);
  ASSERT_EQ(group.size(), 1u);
  EXPECT_NE(group.front(), source);
  EXPECT_TRUE(group.front()->keepInPlace);
  EXPECT_TRUE(group.front()->connector);
  // The group's own record changes, the room's does not.
  group.front()->setOrientedEdge(rooms.plan.segment({0, 0}, {1, 0}));
  EXPECT_NEAR(OCCUtilities::getLengthOfEdge(source->orientedEdge()), 4.0, 1e-9);
}

// Two of the three records run against the x axis and they are listed out of order. Afterwards
// each runs towards larger x and they follow one another by position, while the gaps from 2 to 4
// and from 6 to 7 remain: sorting joins nothing.
TEST(BoundaryWallGroups, AStraightGroupIsTurnedOneWayAndSortedAlongItAnArcGroupIsLeft) {
  for (const XY& offset : kOffsets) {
    SCOPED_TRACE(offset.x);
    Rooms rooms(offset);
    const auto a = rooms.room(1, 0, 0, 9, 3);
    Records group = {rooms.edge({4, 0}, {6, 0}, nullptr, a), rooms.edge({2, 0}, {0, 0}, nullptr, a),
                     rooms.edge({9, 0}, {7, 0}, nullptr, a)};
    sortWallEdges(group);
    expectLines(linesOf(rooms.plan, group), {{{0, 0}, {2, 0}, 1, -1}, {{4, 0}, {6, 0}, 1, -1}, {{7, 0}, {9, 0}, 1, -1}});

    // The three points give the upper half of a circle of radius 1 about (1, 0).
    const gp_Pnt p0 = rooms.plan.at(0, 0), p1 = rooms.plan.at(1, 1), p2 = rooms.plan.at(2, 0);
    const TopoDS_Edge arc = BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(p0, p1, p2).Value()).Edge();
    Records arcs = {Record::makeUnoriented(arc, nullptr, a, nullptr), rooms.edge({5, 0}, {3, 0}, nullptr, a)};
    // This copies the pointers, so the comparison below holds the group to the same records in the
    // same sequence. The straight record beside the arc runs from 5 to 3 and keeps its place after
    // it.
    const Records before = arcs;
    sortWallEdges(arcs);
    EXPECT_EQ(arcs, before);
  }
}

// The pair of rooms counts without regard to which is named first, and the joined record takes the
// direction and rooms of the first one. Overlapping records are cut, not joined: 0 to 2 and 1 to 3
// become 0 to 2 and 2 to 3, two records although they now touch and lie between the same rooms.
TEST(BoundaryWallGroups, TouchingRecordsBetweenTheSameRoomsAreJoinedOthersStaySeparate) {
  struct Case {
    const char* name;
    std::vector<Line> in, out;
  } cases[] = {
      {"touching end to end", {{{0, 0}, {2, 0}, 1, 2}, {{3, 0}, {2, 0}, 1, 2}}, {{{0, 0}, {3, 0}, 1, 2}}},
      {"the same rooms the other way round", {{{0, 0}, {2, 0}, 1, 2}, {{2, 0}, {3, 0}, 2, 1}}, {{{0, 0}, {3, 0}, 1, 2}}},
      {"overlapping: the second keeps its rest", {{{0, 0}, {2, 0}, 1, 2}, {{1, 0}, {3, 0}, 1, 2}},
       {{{0, 0}, {2, 0}, 1, 2}, {{2, 0}, {3, 0}, 1, 2}}},
      {"different pairs of rooms", {{{0, 0}, {2, 0}, 1, 2}, {{2, 0}, {3, 0}, 1, 3}},
       {{{0, 0}, {2, 0}, 1, 2}, {{2, 0}, {3, 0}, 1, 3}}},
      {"a gap between them", {{{0, 0}, {2, 0}, 1, 2}, {{2.5, 0}, {3, 0}, 1, 2}},
       {{{0, 0}, {2, 0}, 1, 2}, {{2.5, 0}, {3, 0}, 1, 2}}},
  };
  for (const XY& offset : kOffsets) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset.x));
      Rooms rooms(offset);
      // Room 1 lies along the whole line from 0 to 3 on the south side; on the north side room 2
      // ends and room 3 begins at x = 2, which is where the pair of rooms changes in the fourth
      // case.
      const auto a = rooms.room(1, 0, -3, 3, 0);
      const auto b = rooms.room(2, 0, 0, 2, 3);
      const auto d = rooms.room(3, 2, 0, 3, 3);
      auto spaceOf = [&](int id) { return id == 1 ? a : id == 2 ? b : id == 3 ? d : nullptr; };
      Records group;
      for (const Line& l : c.in) group.push_back(rooms.edge(l.from, l.to, nullptr, spaceOf(l.space), spaceOf(l.across)));
      mergeConsecutiveWallEdges(group);
      expectLines(linesOf(rooms.plan, group), c.out);
    }
  }
}

TEST(BoundaryWallGroups, PartsOverNeighbouringRoomsAndRecordsInsideOtherWallsGo) {
  for (const XY& offset : kOffsets) {
    SCOPED_TRACE(offset.x);
    Rooms rooms(offset);
    // A south of the wall along y = 0 (0..6); C, a neighbour of A, reaches over x 4..6 of it.
    const auto a = rooms.room(1, 0, -3, 6, 0);
    const auto c = rooms.room(3, 4, -1, 8, 2);
    // The trimming call below is given only the group, so this link is what lets it get from A's
    // record to room C. It has to be set before that call.
    Rooms::neighbours(a, c);
    Records group = {rooms.edge({0, 0}, {6, 0}, nullptr, a)};
    trimEdgesByNeighbourSpaces(group);
    expectLines(linesOf(rooms.plan, group), {{{0, 0}, {4, 0}, 1, -1}});

    // A record wholly inside another wall's footprint goes, unless it is kept in place; the
    // wall's own footprint is not looked at.
    auto own = rooms.plan.box(10, -0.1, -0.1, 6.1, 0.1, 0.2);
    rooms.plan.box(11, 1, -0.2, 3, 0.2, 0.4);
    // Wall 11 covers x from 1 to 3. The first two records, 1.5 to 2.5, lie wholly within it; the
    // third, 2.5 to 4, has 0.5 inside and 1 outside. It stays at its full length of 1.5, so a
    // record partly covered is neither dropped nor cut by this step.
    Records inside = {rooms.edge({1.5, 0}, {2.5, 0}, own, a), rooms.edge({1.5, 0}, {2.5, 0}, own, a),
                      rooms.edge({2.5, 0}, {4, 0}, own, a)};
    inside[1]->keepInPlace = true;
    dropEdgesInsideOtherWalls(inside, rooms.plan.footprints());
    // Of the two equal records only the one kept in place is left, and the order is unchanged: it
    // comes first and the partly covered one second.
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_TRUE(inside[0]->keepInPlace);
    EXPECT_NEAR(OCCUtilities::getLengthOfEdge(inside[1]->orientedEdge()), 1.5, 1e-6);
  }
}

struct Seg {
  XY from, to;
  int code;
  XY start, end;
};

// Takes the drawing offset off again, so that the expected numbers hold at every offset. Heights
// are not compared.
std::vector<Seg> segmentsOf(const VhIfcBoundaryWallData& group, const XY& offset) {
  std::vector<Seg> out;
  for (const auto& s : group.segments)
    out.push_back({{s.segment.startPoint().x - offset.x, s.segment.startPoint().y - offset.y},
                   {s.segment.endPoint().x - offset.x, s.segment.endPoint().y - offset.y},
                   s.sideCode,
                   {s.start.X() - offset.x, s.start.Y() - offset.y},
                   {s.end.X() - offset.x, s.end.Y() - offset.y}});
  return out;
}

// The wall 0.3 thick whose middle line runs from (0,0) to (5,0).
std::shared_ptr<VhIfcWallData> wallAlongX(Rooms& rooms) { return rooms.plan.box(10, 0, -0.15, 5, 0.15, 0.3); }

// The segments of the wall's group holding its edge (0,0)-(5,0) of the room, among every
// footprint of the plan.
std::vector<Seg> segmentsAlongTheWall(Rooms& rooms, const std::shared_ptr<VhIfcWallData>& wall,
                                      const std::shared_ptr<VhIfcSpaceData>& room,
                                      const std::shared_ptr<VhIfcSpaceData>& other, const XY& offset) {
  // A fresh group with a single edge is built on each call. The footprints are read from the plan
  // at this moment, so another wall that should clip the segment must be added to the plan before
  // this helper is called; the wall's own footprint is among them as well.
  VhIfcBoundaryWallData group;
  group.wall = wall;
  group.edges.push_back(rooms.edge({0, 0}, {5, 0}, wall, room, other));
  buildBoundaryWallSegments(group, rooms.plan.footprints(), 0.0);
  return segmentsOf(group, offset);
}

// Compares both pairs of points and the side code, in order. As in expectLines, the sizes must
// agree before the lists are indexed together.
void expectSegments(const std::vector<Seg>& got, const std::vector<Seg>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    // Only the first pair names its type; the braces after it take theirs from it.
    for (const auto& [g, e] : {std::pair{got[i].from, expected[i].from}, {got[i].to, expected[i].to},
                               {got[i].start, expected[i].start}, {got[i].end, expected[i].end}}) {
      EXPECT_NEAR(g.x, e.x, 1e-6);
      EXPECT_NEAR(g.y, e.y, 1e-6);
    }
    EXPECT_EQ(got[i].code, expected[i].code);
  }
}

// The wall is 0.3 thick about y = 0, so its faces lie at y = 0.15 and y = -0.15. With the room at
// y > 0 the segment runs from 5 to 0: heading towards smaller x, its right side is the one with
// larger y, where the room is. With the room at y < 0 the edge's own direction already fits. Side
// code 2 comes with the outside walls here and 1 with the wall between rooms.
TEST(BoundaryWallSegments, AnOutsideWallLiesOnItsFaceTowardsTheRoomAWallBetweenRoomsOnItsMiddleLine) {
  struct Case {
    const char* name;
    double roomY0, roomY1;
    bool between;
    std::vector<Seg> expected;
  } cases[] = {
      // The room on the left of the edge: the segment turns so that the room lies on its right.
      {"outside wall, room at y > 0", 0.15, 4, false, {{{5, 0.15}, {0, 0.15}, 2, {5, 0}, {0, 0}}}},
      {"outside wall, room at y < 0", -4, -0.15, false, {{{0, -0.15}, {5, -0.15}, 2, {0, 0}, {5, 0}}}},
      {"between two rooms", 0.15, 4, true, {{{0, 0}, {5, 0}, 1, {0, 0}, {5, 0}}}},
  };
  for (const XY& offset : kOffsets) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset.x));
      Rooms rooms(offset);
      const auto room = rooms.room(1, 0, c.roomY0, 5, c.roomY1);
      // A second room on the far side of the wall is all that makes it a wall between rooms; with
      // a null one the same edge is treated as an outside wall.
      const auto other = c.between ? rooms.room(2, 0, -4, 5, -0.15) : nullptr;
      expectSegments(segmentsAlongTheWall(rooms, wallAlongX(rooms), room, other, offset), c.expected);
    }
  }
}

// For an outside wall the far face decides whether the segment stays, not how long it is: with
// 0.01 of that face left free it goes, with 0.5 free it stays at its full 5. A wall across the
// middle splits 0 to 5 into 0 to 2 and 3 to 5. When both parts run along the room nothing is left;
// when the room ends at 2.5 only the first part lies along it, and it stays.
TEST(BoundaryWallSegments, CrossingWallsClipOrRemoveSegmentsParallelOnesAreNeverTested) {
  struct Case {
    const char* name;
    std::vector<double> other;  // x0 y0 x1 y1 of another wall's footprint
    bool axisAlongY;            // that wall's location line
    bool between;               // a room on each side, their faces on the middle line
    double roomX1;
    std::vector<Seg> expected;
  } cases[] = {
      // The outside wall's far face runs along y = -0.15.
      {"a crossing wall over all of the far face but 0.01", {0.01, -0.3, 6, -0.1}, true, false, 5, {}},
      {"a crossing wall over the far face but 0.5", {0.5, -0.3, 6, -0.1}, true, false, 5,
       {{{5, 0.15}, {0, 0.15}, 2, {5, 0}, {0, 0}}}},
      {"a parallel wall over the far face", {0.01, -0.3, 6, -0.1}, false, false, 5,
       {{{5, 0.15}, {0, 0.15}, 2, {5, 0}, {0, 0}}}},
      {"a wall crossing the middle, both parts along the room", {2, -1, 3, 1}, true, true, 5, {}},
      {"a wall crossing the middle, one part along the room", {2, -1, 3, 1}, true, true, 2.5,
       {{{0, 0}, {2, 0}, 1, {0, 0}, {5, 0}}}},
      {"a wall over its end: the segment is shortened", {4, -1, 6, 1}, true, true, 5,
       {{{0, 0}, {4, 0}, 1, {0, 0}, {5, 0}}}},
  };
  for (const XY& offset : kOffsets) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset.x));
      Rooms rooms(offset);
      // Between two rooms their outlines meet on the middle line at y = 0; for an outside wall the
      // room begins at the wall's face, 0.15 away from it.
      const auto room = rooms.room(1, 0, c.between ? 0 : 0.15, c.roomX1, 4);
      const auto other = c.between ? rooms.room(2, 0, -4, c.roomX1, 0) : nullptr;
      const auto wall = wallAlongX(rooms);
      const auto& r = c.other;
      const std::vector<XY> outline = {{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}};
      // The outline is the same either way and only the location line through its middle changes.
      // That is the whole difference between the first case and the third: the direction of this
      // line, not the shape of the footprint, makes the wall a crossing or a parallel one.
      if (c.axisAlongY)
        rooms.plan.wall(11, outline, {(r[0] + r[2]) / 2, r[1]}, {(r[0] + r[2]) / 2, r[3]}, 0.3);
      else
        rooms.plan.wall(11, outline, {r[0], (r[1] + r[3]) / 2}, {r[2], (r[1] + r[3]) / 2}, 0.3);
      expectSegments(segmentsAlongTheWall(rooms, wall, room, other, offset), c.expected);
    }
  }
}

// The boundary along no wall stops at the face of a wall it runs into, where that wall's entity
// begins; a wall without width is drawn as a line on its edges, so the boundary runs on to it.
TEST(BoundaryWallSegments, TheBoundaryAlongNoWallRunsIntoAWallWithoutWidth) {
  for (const XY& offset : kOffsets) {
    for (const double width : {0.3, 0.0}) {
      SCOPED_TRACE(std::to_string(width) + " at " + std::to_string(offset.x));
      Rooms rooms(offset);
      const auto room = rooms.room(1, 0, 0, 5, 4);
      const auto other = rooms.room(2, 0, -4, 5, 0);
      // The wall stands across the end of the boundary, its near face at x = 4.9 and its middle at
      // x = 5. The outline is the same for both widths, so only the stated width can change the
      // result.
      rooms.plan.box(11, 4.9, -1, 5.1, 1, width, width == 0.0);
      VhIfcBoundaryWallData group;
      group.edges.push_back(rooms.edge({0, 0}, {5, 0}, nullptr, room, other));
      buildBoundaryWallSegments(group, rooms.plan.footprints(), 0.0);
      // With a width the segment is cut back to the face at 4.9; without one it keeps the edge's
      // own end at 5. The `start` and `end` points stay at 0 and 5 in both cases.
      const double end = width > 0.0 ? 4.9 : 5.0;
      expectSegments(segmentsOf(group, offset), {{{0, 0}, {end, 0}, 1, {0, 0}, {5, 0}}});
    }
  }
}

// Two segments touching at x = 3 become one only if their rooms call for the same structure.
// Different rooms need not prevent that: the outside walls of rooms 1 and 4 are joined until room
// 4 gets a wall covering. A conditioned and an unconditioned room across do keep them apart.
TEST(BoundaryWallSegments, TouchingSegmentsThatWouldGetOneStructureAreJoined) {
  struct Case {
    const char* name;
    int firstAcross, secondAcross;  // 2 conditioned, 3 unconditioned, -1 outside
    bool coveringOnFour;
    std::size_t count;
  } cases[] = {
      {"between the same rooms", 2, 2, false, 1},
      {"towards a conditioned and an unconditioned room", 2, 3, false, 2},
      {"two outside walls of one room", -1, -1, false, 1},
      {"outside walls of two rooms, no coverings", -1, -1, false, 1},
      {"outside walls of two rooms, one with a wall covering", -1, -1, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rooms rooms({0, 0});
    // Rooms 1 and 4 lie on the south side and serve as the segments' own rooms; 2 and 3 lie on the
    // north side and are the rooms across. Room 3 gets category 4 in place of the default 2, which
    // makes it the unconditioned one.
    const auto a = rooms.room(1, 0, -3, 6, 0);
    const auto b = rooms.room(2, 0, 0, 3, 3);
    const auto u = rooms.room(3, 3, 0, 6, 3, 4);
    const auto d = rooms.room(4, 3, -3, 6, -1);
    if (c.coveringOnFour)
      d->WallCoverings().push_back(std::make_shared<VhIfcCoveringData>(nullptr, nullptr, TopoDS_Solid(), d,
                                                                      VhIfcBuildingElementData::Openings_t{}));
    auto spaceOf = [&](int id) { return id == 2 ? b : id == 3 ? u : nullptr; };
    VhIfcBoundaryWallData group;
    group.wall = rooms.plan.box(10, 0, -0.1, 6, 0.1, 0.2);
    VhIfcBoundaryWallSegment first, second;
    first.space = a;
    first.adjacentSpace = spaceOf(c.firstAcross);
    first.segment.set(OdGePoint2d(0, 0), OdGePoint2d(3, 0));
    // The words "two rooms" in the case's name choose room 4 as the second segment's own room.
    // Renaming a case can therefore change what it checks; "two outside walls of one room" does
    // not contain them and stays with room 1.
    second.space = std::string(c.name).find("two rooms") != std::string::npos ? d : a;
    second.adjacentSpace = spaceOf(c.secondAcross);
    second.segment.set(OdGePoint2d(3, 0), OdGePoint2d(6, 0));
    // The other 3D points are left as constructed. Setting this one lets the check below see that
    // a joined segment takes its end from the second segment.
    second.end = gp_XYZ(6, 0, 0);
    group.segments = {first, second};
    mergeBoundaryWallSegments(group);
    ASSERT_EQ(group.segments.size(), c.count);
    if (c.count == 1) {
      EXPECT_TRUE(group.segments.front().segment.endPoint().isEqualTo(OdGePoint2d(6, 0)));
      EXPECT_DOUBLE_EQ(group.segments.front().end.X(), 6.0);
    }
  }
}

// The rooms' outlines turn into a door's reveal, so the segments of its wall stop at its jambs:
// the segment at a jamb reaches across the door to the other one, joined there to a segment
// between the same rooms on its line; the door's middle then lies on the segment's axis, where the
// door is placed.
TEST(BoundaryWallSegments, ASegmentReachesAcrossItsWallsDoorToTheSegmentBetweenTheSameRoomsBeyond) {
  struct Piece {
    XY from, to;
    int space, across;  // room ids 1, 2, 3; -1 for none
  };
  // The door is 0.9 wide, so one from 2.5 reaches to 3.4, exactly the gap between the pieces, and
  // one from 5.1 reaches to the wall's end at 6. One from 2.7 begins 0.2 past the segment's end
  // and leaves it alone. Where the pair of rooms changes beyond the door, the first segment grows
  // from 2.5 to 3.4 and the second keeps its place.
  struct Case {
    const char* name;
    double doorFrom;  // the door's 0.9 m along x; -1: no door
    std::vector<Piece> pieces, expected;
    bool doorOnFirst = true;  // the door's middle on the first segment's axis
  } cases[] = {
      {"two segments between the same rooms: joined across the door", 2.5,
       {{{0, 0}, {2.5, 0}, 1, 2}, {{3.4, 0}, {6, 0}, 1, 2}}, {{{0, 0}, {6, 0}, 1, 2}}},
      {"the one beyond seen from the other room: joined, the first one's direction kept", 2.5,
       {{{0, 0}, {2.5, 0}, 1, 2}, {{6, 0}, {3.4, 0}, 2, 1}}, {{{0, 0}, {6, 0}, 1, 2}}},
      {"the one before the door reaches back across it", 2.5,
       {{{6, 0}, {3.4, 0}, 1, 2}, {{2.5, 0}, {0, 0}, 1, 2}}, {{{6, 0}, {0, 0}, 1, 2}}},
      {"beyond the door another pair of rooms: the first reaches to the far jamb", 2.5,
       {{{0, 0}, {2.5, 0}, 1, 2}, {{3.4, 0}, {6, 0}, 1, 3}}, {{{0, 0}, {3.4, 0}, 1, 2}, {{3.4, 0}, {6, 0}, 1, 3}}},
      {"a door at the wall's end: the segment reaches across it", 5.1,
       {{{0, 0}, {5.1, 0}, 1, -1}}, {{{0, 0}, {6, 0}, 1, -1}}},
      {"the door within a segment already: nothing changes", 1.0,
       {{{0, 0}, {2.5, 0}, 1, 2}, {{3.4, 0}, {6, 0}, 1, 2}}, {{{0, 0}, {2.5, 0}, 1, 2}, {{3.4, 0}, {6, 0}, 1, 2}}},
      {"no door: the gap stays", -1,
       {{{0, 0}, {2.5, 0}, 1, 2}, {{3.4, 0}, {6, 0}, 1, 2}}, {{{0, 0}, {2.5, 0}, 1, 2}, {{3.4, 0}, {6, 0}, 1, 2}},
       false},
      {"a door 0.2 beyond the segment's end: not its reveal", 2.7,
       {{{0, 0}, {2.5, 0}, 1, 2}}, {{{0, 0}, {2.5, 0}, 1, 2}}, false},
  };
  for (const Case& c : cases) {
    for (const XY& offset : kOffsets) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset.x));
      Rooms rooms(offset);
      const std::shared_ptr<VhIfcSpaceData> spaces[] = {rooms.room(1, 0, -3, 6, 0), rooms.room(2, 0, 0, 6, 3),
                                                        rooms.room(3, 3.4, 0, 6, 3)};
      // Ids start at 1 and the array at 0, hence the id less one; -1 gives no room.
      auto spaceOf = [&](int id) { return id > 0 ? spaces[id - 1] : nullptr; };
      VhIfcBoundaryWallData group;
      group.wall = rooms.plan.box(10, 0, -0.1, 6, 0.1, 0.2);
      for (const Piece& piece : c.pieces) {
        VhIfcBoundaryWallSegment s;
        s.space = spaceOf(piece.space);
        s.adjacentSpace = spaceOf(piece.across);
        // The 2D segment and the 3D points come from the same two plan points, so both must be
        // moved together when a segment reaches across the door; they are checked separately
        // below.
        const gp_Pnt a = rooms.plan.at(piece.from.x, piece.from.y), b = rooms.plan.at(piece.to.x, piece.to.y);
        s.segment.set(OdGePoint2d(a.X(), a.Y()), OdGePoint2d(b.X(), b.Y()));
        s.start = a.XYZ();
        s.end = b.XYZ();
        group.segments.push_back(s);
      }
      // Each inner list holds the solids of one opening, as measureOpeningInWall takes them below.
      // Without a door the outer list stays empty, and the gap must then remain.
      std::vector<std::vector<TopoDS_Solid>> openings;
      const gp_Pnt corner = rooms.plan.at(c.doorFrom, -0.1);
      // The door begins at y = -0.1 and is 0.2 deep, so it goes through the whole thickness of the
      // wall.
      if (c.doorFrom >= 0.0) openings.push_back({ifcmodeltest::box(corner, 0.9, 0.2, 2.1)});
      joinSegmentsAcrossOpenings(group, openings);
      ASSERT_EQ(group.segments.size(), c.expected.size());
      for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const VhIfcBoundaryWallSegment& s = group.segments[i];
        const Piece& e = c.expected[i];
        const gp_Pnt from = rooms.plan.at(e.from.x, e.from.y), to = rooms.plan.at(e.to.x, e.to.y);
        EXPECT_NEAR(s.segment.startPoint().distanceTo(OdGePoint2d(from.X(), from.Y())), 0.0, 1e-6) << i;
        EXPECT_NEAR(s.segment.endPoint().distanceTo(OdGePoint2d(to.X(), to.Y())), 0.0, 1e-6) << i;
        EXPECT_NEAR(gp_Pnt(s.start).Distance(from), 0.0, 1e-6) << i;
        EXPECT_NEAR(gp_Pnt(s.end).Distance(to), 0.0, 1e-6) << i;
        EXPECT_EQ(s.space, spaceOf(e.space)) << i;
        EXPECT_EQ(s.adjacentSpace, spaceOf(e.across)) << i;
      }
      // The door's middle meets the first segment's axis.
      if (c.doorOnFirst) {
        const VhIfcBoundaryWallSegment& s = group.segments.front();
        IfcOpeningMeasure measure;
        const gp_Vec d(gp_Pnt(s.start), gp_Pnt(s.end));
        ASSERT_TRUE(measureOpeningInWall(gp_Pnt(s.start), gp_Dir(d), openings.front(), measure));
        // The distance of the door's middle from the axis's start, measured along the axis; it
        // must lie between 0 and the axis's length. For the door from 2.5 the middle is at x =
        // 2.95: on the joined axis from 0 to 6 that gives 2.95, on the one running from 6 to 0 it
        // gives 3.05.
        const double along = gp_Vec(gp_Pnt(s.start), measure.centre).Dot(d.Normalized());
        EXPECT_GE(along, 0.0);
        EXPECT_LE(along, d.Magnitude());
      }
    }
  }
}

// The sides of a loop along no wall that make wall-less walls: pieces of one straight side with the
// same room across are one side; a short piece counts on a side between two rooms or on a long
// side, not alone; walls, connectors and inner edges are no sides.
TEST(BoundaryWallGroups, ALoopsSidesAlongNoWallAreJoinedWhereOneRunsOnInTheOtherWithTheSameRoomAcross) {
  struct Piece {
    XY from, to;
    char kind;   // 'w' a wall, 'c' a connector, 'i' an inner edge, else along no wall
    int across;  // room id; -1 for none
  };
  // In the second case the loop's last piece, 0 to 1, runs on into its first, 1 to 2; they come
  // out as one side, 0 to 2, at the end of the list. Corners and a change of the room across end a
  // side, as do the wall, the connector and the inner edge between pieces.
  struct Case {
    const char* name;
    std::vector<Piece> loop;
    std::vector<Line> sides;
  } cases[] = {
      {"a side cut in three, a turn, another room across, a connector, an inner edge",
       {{{0, 0}, {2, 0}, 'w', -1},
        {{2, 0}, {2.1, 0}, 's', 2},
        {{2.1, 0}, {3, 0}, 's', 2},
        {{3, 0}, {4, 0}, 's', 3},
        {{4, 0}, {4, 1}, 's', 3},
        {{4, 1}, {4, 1.1}, 'c', -1},
        {{4, 1.1}, {2, 1.1}, 's', -1},
        {{2, 1.1}, {0, 1.1}, 'i', -1},
        {{0, 1.1}, {0, 0.5}, 's', -1},
        {{0, 0.5}, {0, 0}, 's', -1}},
       {{{2, 0}, {3, 0}, 1, 2}, {{3, 0}, {4, 0}, 1, 3}, {{4, 0}, {4, 1}, 1, 3}, {{4, 1.1}, {2, 1.1}, 1, -1},
        {{0, 1.1}, {0, 0}, 1, -1}}},
      {"a side running on over the loop's start",
       {{{1, 0}, {2, 0}, 's', -1}, {{2, 0}, {2, 1}, 'w', -1}, {{2, 1}, {0, 1}, 's', -1}, {{0, 1}, {0, 0}, 's', -1},
        {{0, 0}, {1, 0}, 's', -1}},
       {{{2, 1}, {0, 1}, 1, -1}, {{0, 1}, {0, 0}, 1, -1}, {{0, 0}, {2, 0}, 1, -1}}},
      {"short pieces: on a side towards another room kept, alone dropped",
       {{{0, 0}, {3, 0}, 's', 2}, {{3, 0}, {3.1, 0}, 's', -1}, {{3.1, 0}, {3.1, 0.1}, 's', -1},
        {{3.1, 0.1}, {0, 0.1}, 'w', -1}},
       {{{0, 0}, {3, 0}, 1, 2}, {{3, 0}, {3.1, 0}, 1, -1}}},
  };
  for (const Case& c : cases) {
    for (const XY& offset : kOffsets) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset.x));
      Rooms rooms(offset);
      const std::shared_ptr<VhIfcSpaceData> spaces[] = {rooms.room(1, 0, 0, 4, 1), rooms.room(2, 2, -1, 3, 0),
                                                        rooms.room(3, 3, -1, 5, 0)};
      // The one wall is given to every 'w' piece, also to one that does not lie on it, such as
      // (2,0)-(2,1); what sets those pieces apart is that their record has an element.
      auto wall = rooms.plan.box(10, 0, -0.1, 2, 0.1, 0.2);
      Records loop;
      for (const Piece& piece : c.loop) {
        Record::Ptr r = rooms.edge(piece.from, piece.to, piece.kind == 'w' ? wall : nullptr, spaces[0],
                                   piece.across > 0 ? spaces[piece.across - 1] : nullptr);
        r->connector = piece.kind == 'c';
        r->innerEdge = piece.kind == 'i';
        loop.push_back(r);
      }
      // Several pieces measure 0.1, below the 0.25 passed here. In the last case the one from 3 to
      // 3.1 continues the line of a side towards room 2 and is kept, as a side of its own because
      // no room lies across it; the one from (3.1,0) to (3.1,0.1) turns off that line and is
      // dropped.
      const Records sides = wallLessSidesOf(loop, 0.25);
      expectLines(linesOf(rooms.plan, sides), c.sides);
      for (const Record::Ptr& side : sides) EXPECT_EQ(side->element(), nullptr);
    }
  }
}

}  // namespace
