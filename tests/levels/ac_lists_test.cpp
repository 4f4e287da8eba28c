// The AC divider and facade analyses on storeys of the level-model fixture: the vertical dividers
// of two rooms (corners, trims, slab junctions) and what makes none, a room inside another, the
// bands of two-part flanking walls, the horizontal dividers between storeys, the facades of a lone
// room with the walls' options, labels and neighbours, and the properties over a grid of rooms at
// drawing offsets; the shared routines (element equality, merging, keys, trims).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "levels/ac/ac_facade_records.h"
#include "levels/rooms/level_slab_parts.h"
#include "rooms/vh_room_obj.h"
#include "structures/vh_str_opaque.h"

namespace {

constexpr double kTol = 1e-9;

class AcLists : public LevelModel {
public:
  void SetUp() override {
    LevelModel::SetUp();
    structure(1, 1, kAcFacadeFlag);   // outer walls
    structure(2, 1, kAcDividerFlag);  // inner walls
    structure(3, 1, 0);               // neither
    structure(1, 2, kAcDividerFlag);  // floors
    structure(1, 3, kAcDividerFlag);  // ceilings
    slabs(level, 1, 1);
    storeys.push_back(level);
  }
  void structure(int number, int kind, int role) {
    auto s = std::make_unique<VhStrOpaque>(number, number, OdString(u"s"), 0, 1, kind, 1.0);
    s->colourCode = role;
    d.host.add(std::move(s));
  }
  void slabs(const OdDbObjectId& on, int floor, int ceiling) {
    VhLevelObjPtr l = VhLevelObj::openLevel(on, OdDb::kForWrite);
    l->setFloorStructure(floor);
    l->setCeilingStructure(ceiling);
  }
  // A new storey at 0 for the next case, made the fixture's current one and the analyses' only
  // storey (each case of a table gets its own).
  void freshStorey() {
    level = addLevel(0.0);
    slabs(level, 1, 1);
    manager = levels.manager(level);
    storeys = {level};
  }
  // A second storey on the first, 3.3 higher, made the fixture's current one.
  void storeyAbove() {
    const OdDbObjectId below = level;
    level = addLevel(3.3);
    slabs(level, 1, 1);
    VhLevelObj::openLevel(below, OdDb::kForWrite)->setNextLevel(level);
    VhLevelObj::openLevel(level, OdDb::kForWrite)->setPrevLevel(below);
    manager = levels.manager(level);
    storeys.push_back(level);
  }
  template <class Edit>
  void editWall(const OdDbObjectId& id, Edit&& edit) {
    VhWallObjPtr w = VhWallObj::cast(id.openObject(OdDb::kForWrite).get());
    vhWallData r{};
    fillWallDataRecord(&r, w.get());
    edit(r);
    w->setParams(&r);
  }
  void setStructure(const OdDbObjectId& id, int number) {
    VhWallObj::cast(id.openObject(OdDb::kForWrite).get())->setStructureNumber(number);
  }
  AcAnalysisContext context() {
    AcAnalysisContext c;
    for (const OdDbObjectId& id : storeys) c.levels.push_back(id);
    c.managerOf = [this](const OdDbObjectId& id) { return levels.manager(id); };
    c.joints = VhAcDefJoints{};
    return c;
  }
  // The rectangle 10 x 8 at the offset, split at x = 5 by a wall of structure 2: W1 bottom, W2
  // right, W3 top, W4 left, W5 the split.
  void twoRooms(double x0, double y0) {
    outer = {addWall({x0, y0}, {x0 + 10, y0}), addWall({x0 + 10, y0}, {x0 + 10, y0 + 8}),
             addWall({x0 + 10, y0 + 8}, {x0, y0 + 8}), addWall({x0, y0 + 8}, {x0, y0})};
    split = addWall({x0 + 5, y0}, {x0 + 5, y0 + 8});
    setStructure(split, 2);
    r1 = addRoom({x0 + 2.5, y0 + 4});
    r2 = addRoom({x0 + 7.5, y0 + 4});
    room(r1)->setNumber(1);
    room(r2)->setNumber(2);
    pass();
  }
  // An unconditioned room keeps slabs of its own: the storey's, as a conditioned one has them.
  void unconditionedSlabs(const OdDbObjectId& id) {
    VhRoomObjPtr r = room(id);
    if (r->isConditioned()) return;
    r->setFloorStructureKey(1);
    r->setCeilingStructureKey(VhLevelObj::openLevel(level, OdDb::kForRead)->ceilingStructure());
  }
  static VhRoomObjPtr room(const OdDbObjectId& id) { return VhRoomObj::cast(id.openObject(OdDb::kForWrite).get()); }

  std::vector<OdDbObjectId> storeys;
  std::vector<OdDbObjectId> outer;
  OdDbObjectId split, r1, r2;
};

std::vector<double> lengthsOf(const std::vector<DividerJunction>& junctions, std::uint8_t kind) {
  std::vector<double> out;
  for (const DividerJunction& j : junctions)
    if (j.sideA.kind == kind) out.push_back(j.length);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST_F(AcLists, TwoRoomsSplitByADividerAtDrawingOffsets) {
  for (const double offset : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(offset);
    freshStorey();
    twoRooms(offset * 0.1, offset);
    const std::vector<DividerRecord> list = buildDividerList(context());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].roomAId, list[1].roomBId);
    EXPECT_EQ(list[0].roomBId, list[1].roomAId);
    for (const DividerRecord& r : list) {
      EXPECT_EQ(r.numberA + r.numberB, 3);
      ASSERT_EQ(r.elements.size(), 1u);
      EXPECT_EQ(r.elements[0].kind, kAcWallElement);
      EXPECT_EQ(r.elements[0].edge.ownerId(), split);
      EXPECT_EQ(r.elements[0].index, 0);
      ASSERT_EQ(r.junctions.size(), 4u);
      for (int k = 0; k < 2; ++k) {
        // Both ends run into a continuous outer wall: code 1, the room's height.
        const DividerJunction& corner = r.junctions[static_cast<std::size_t>(k)];
        EXPECT_EQ(corner.key, OdString(u"1|1|1"));
        EXPECT_NEAR(corner.length, 3.0, kTol);
        EXPECT_EQ(corner.sideA.edge.ownerId(), corner.sideB.edge.ownerId());
      }
      // The floor and the ceiling along the divider cut back by half the outer wall at each end.
      EXPECT_EQ(r.junctions[2].sideA.kind, kAcFloorElement);
      EXPECT_EQ(r.junctions[3].sideA.kind, kAcCeilingElement);
      EXPECT_NEAR(r.junctions[2].length, 7.7, 1e-6);
      EXPECT_NEAR(r.junctions[3].length, 7.7, 1e-6);
      EXPECT_EQ(r.junctions[3].key, OdString(u"1|1|1"));
    }
  }
}

TEST_F(AcLists, WhatMakesNoDividerOrOneFromOneSide) {
  struct Case {
    const char* what;
    int splitStructure;
    bool r2Conditioned;
    bool r2Excluded;
    std::size_t records;
  };
  const Case cases[] = {
      {"a divider", 2, true, false, 2},
      {"a structure that is no divider", 3, true, false, 0},
      {"room B unconditioned", 2, false, false, 0},
      {"room B excluded from checks: only its own analysis reports the pair", 2, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshStorey();
    twoRooms(0, 0);
    setStructure(split, c.splitStructure);
    room(r2)->setConditioned(c.r2Conditioned);
    room(r2)->setExcludedFromChecks(c.r2Excluded);
    pass();
    const std::vector<DividerRecord> list = buildDividerList(context());
    EXPECT_EQ(list.size(), c.records);
    if (c.records == 1) {
      EXPECT_EQ(list[0].roomAId, r2);
    }
  }
}

TEST_F(AcLists, ARoomInsideAnotherHasAClosedDividerWithoutCorners) {
  addRectangle({0, 0}, {12, 10});
  const OdGePoint2d c[4] = {{4, 3}, {8, 3}, {8, 7}, {4, 7}};
  for (int i = 0; i < 4; ++i) setStructure(addWall(c[i], c[(i + 1) % 4]), 2);
  const OdDbObjectId outerRoom = addRoom({1, 1});
  const OdDbObjectId innerRoom = addRoom({6, 5});
  pass();
  const std::vector<DividerRecord> list = buildDividerList(context());
  ASSERT_EQ(list.size(), 2u);
  std::set<OdDbObjectId> seenFrom;
  for (const DividerRecord& r : list) {
    seenFrom.insert(r.roomAId);
    EXPECT_EQ(r.elements.size(), 4u);
    // No corner junction and no trim: the floor and the ceiling along the whole loop.
    ASSERT_EQ(r.junctions.size(), 2u);
    EXPECT_EQ(r.junctions[0].sideA.kind, kAcFloorElement);
    EXPECT_NEAR(r.junctions[0].length, 16.0, 1e-6);
    EXPECT_NEAR(r.junctions[1].length, 16.0, 1e-6);
  }
  EXPECT_EQ(seenFrom, (std::set<OdDbObjectId>{outerRoom, innerRoom}));
}

TEST_F(AcLists, TwoPartFlankingWallsGiveBands) {
  struct Case {
    const char* what;
    int secondStructure;
    std::vector<double> corners;  // the wall-against-wall junctions of one record, sorted
  };
  const Case cases[] = {
      // The bottom wall 1 m high at the joint on both sides: its upper part (index 1 on both
      // sides, 3 − 1) and its lower part (1); the top wall the room's height.
      {"a second structure", 3, {1.0, 2.0, 3.0}},
      // Without a second structure the upper band has no structure and is left out.
      {"no second structure", 0, {1.0, 3.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshStorey();
    twoRooms(0, 0);
    editWall(outer[0], [&](vhWallData& r) {
      r.wallType = 1;
      r.startHeight = 1.0;
      r.endHeight = 1.0;
      r.structure2 = c.secondStructure;
    });
    pass();
    const std::vector<DividerRecord> list = buildDividerList(context());
    ASSERT_EQ(list.size(), 2u);
    for (const DividerRecord& r : list) {
      EXPECT_EQ(lengthsOf(r.junctions, kAcWallElement).size(), c.corners.size());
      const std::vector<double> got = lengthsOf(r.junctions, kAcWallElement);
      for (std::size_t i = 0; i < std::min(got.size(), c.corners.size()); ++i) EXPECT_NEAR(got[i], c.corners[i], kTol);
      for (const DividerJunction& j : r.junctions)
        if (j.sideA.kind == kAcWallElement && j.length < 2.5 && j.length > 1.5) {
          EXPECT_EQ(j.sideA.index, 1);
          EXPECT_EQ(j.sideB.index, 1);
        }
    }
  }
}

TEST_F(AcLists, HorizontalDividersBetweenStoreys) {
  struct Case {
    const char* what;
    bool lowerConditioned;
    bool upperConditioned;
    int lowerCeiling;       // the lower storey's ceiling structure
    std::size_t fromBelow;  // records of the lower room (its ceiling side)
    std::size_t fromAbove;  // records of the upper room (its floor side)
  };
  const Case cases[] = {
      {"both conditioned", true, true, 1, 1, 1},
      {"the lower room unconditioned: its ceiling still divides", false, true, 1, 1, 0},
      {"the upper room unconditioned", true, false, 1, 0, 1},
      {"the lower ceiling no divider", true, true, 3, 0, 1},
  };
  structure(3, 3, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshStorey();
    addRectangle({0, 0}, {10, 8});
    const OdDbObjectId lower = addRoom({5, 4}, c.lowerConditioned);
    unconditionedSlabs(lower);
    pass();
    slabs(level, 1, c.lowerCeiling);
    storeyAbove();
    addRectangle({0, 0}, {10, 8});
    const OdDbObjectId upper = addRoom({5, 4}, c.upperConditioned);
    unconditionedSlabs(upper);
    pass();
    const std::vector<DividerRecord> list = buildDividerList(context());
    std::size_t below = 0, above = 0;
    for (const DividerRecord& r : list) {
      ASSERT_EQ(r.elements.size(), 1u);
      double perimeter = 0.0;
      for (const DividerJunction& j : r.junctions) {
        EXPECT_GT(j.length, 0.0);
        EXPECT_EQ(j.sideA.kind, kAcWallElement);
        EXPECT_EQ(j.key, OdString(u"1|1|1"));
        perimeter += j.length;
      }
      EXPECT_GT(perimeter, 0.0);
      if (r.roomAId == lower) {
        ++below;
        EXPECT_EQ(r.elements[0].kind, kAcCeilingElement);
        EXPECT_EQ(r.roomBId, upper);
      } else {
        ++above;
        EXPECT_EQ(r.elements[0].kind, kAcFloorElement);
      }
    }
    EXPECT_EQ(below, c.fromBelow);
    EXPECT_EQ(above, c.fromAbove);
  }
}

TEST_F(AcLists, FloorPartsAlongTheDividerMeetTheOtherFloorOneByOne) {
  twoRooms(0, 0);
  {
    VhRoomObjPtr r = room(r1);
    r->addFloorSplitLine(OdGeLineSeg2d(OdGePoint2d(0, 4), OdGePoint2d(5, 4)));
    rebuildSlabParts(r.get(), true);
  }
  const std::vector<DividerRecord> list = buildDividerList(context());
  ASSERT_EQ(list.size(), 2u);
  for (const DividerRecord& r : list) {
    SCOPED_TRACE(r.roomAId == r1 ? "from the room with parts" : "from the other room");
    std::vector<const DividerJunction*> floors;
    for (const DividerJunction& j : r.junctions)
      if (j.sideA.kind == kAcFloorElement) floors.push_back(&j);
    // One junction per part, each as long as the part's share of the trimmed divider.
    ASSERT_EQ(floors.size(), 2u);
    const DividerElement& part0 = r.roomAId == r1 ? floors[0]->sideA : floors[0]->sideB;
    const DividerElement& part1 = r.roomAId == r1 ? floors[1]->sideA : floors[1]->sideB;
    EXPECT_NE(part0.index, part1.index);
    EXPECT_NEAR(floors[0]->length + floors[1]->length, 7.7, 1e-6);
    EXPECT_NEAR(floors[0]->length, 3.85, 1e-6);
    for (const DividerJunction* j : floors) EXPECT_EQ(j->key, OdString(u"1|1|1"));
  }
}

TEST_F(AcLists, AWallBelowARoomWithoutOneMeetsItsFloor) {
  twoRooms(0, 0);
  storeyAbove();
  addRectangle({0, 0}, {10, 8});
  addRoom({5, 4});
  pass();
  std::size_t found = 0;
  for (const DividerRecord& r : buildDividerList(context())) {
    // Room A's horizontal record toward the room above (its vertical one is the divider's).
    if (r.roomAId != r1 || r.elements.empty() || r.elements[0].kind == kAcWallElement) continue;
    ASSERT_EQ(r.elements.size(), 1u);
    EXPECT_EQ(r.elements[0].kind, kAcCeilingElement);
    for (const DividerJunction& j : r.junctions)
      if (j.sideA.kind == kAcWallElement && j.sideA.edge.ownerId() == split) {
        // Along the divider wall room B has no wall: room A's wall against room B's floor, code 3.
        EXPECT_EQ(j.sideB.kind, kAcFloorElement);
        EXPECT_EQ(j.key, OdString(u"1|3|1"));
        EXPECT_GT(j.length, 7.0);
        ++found;
      }
  }
  EXPECT_EQ(found, 1u);
}

TEST_F(AcLists, TheFacadesOfALoneRoom) {
  addRectangle({0, 0}, {10, 8});
  addRoom({5, 4});
  pass();
  const std::vector<FacadeRecord> list = buildFacadeList(context());
  ASSERT_EQ(list.size(), 4u);
  std::vector<double> lengths;
  for (const FacadeRecord& f : list) {
    EXPECT_EQ(f.linked, 0);
    ASSERT_EQ(f.elements.size(), 1u);
    const FacadeElement& e = f.elements[0];
    lengths.push_back(e.edge.getSegment().length());
    ASSERT_EQ(e.contacts.size(), 4u);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(e.contacts[static_cast<std::size_t>(k)].kind, kAcWallElement);
      EXPECT_EQ(e.contacts[static_cast<std::size_t>(k)].key, OdString(u"1|4|7"));
      EXPECT_NEAR(e.contacts[static_cast<std::size_t>(k)].length, 3.0, kTol);
    }
    EXPECT_EQ(e.contacts[2].kind, kAcFloorElement);
    EXPECT_EQ(e.contacts[3].kind, kAcCeilingElement);
    EXPECT_EQ(e.contacts[2].key, OdString(u"1|4|1"));
    EXPECT_NEAR(e.contacts[2].length, lengths.back(), kTol);
  }
  std::sort(lengths.begin(), lengths.end());
  // Each wall cut back by half the corner wall at both ends.
  EXPECT_NEAR(lengths[0], 7.7, 1e-6);
  EXPECT_NEAR(lengths[3], 9.7, 1e-6);
}

// The ceiling faces' edges along a line of the room: one contact per face edge that runs along it,
// with the structure its tag names and the heights where it covers the line's ends.
TEST_F(AcLists, EnvelopeFaceContactsAlongALine) {
  addRectangle({0, 0}, {10, 8});
  const OdDbObjectId id = addRoom({5, 4});
  pass();
  struct Case {
    const char* what;
    OdGeLineSeg2d line;
    std::size_t contacts;
    double length;
  };
  const Case cases[] = {
      {"the whole inner face of the bottom wall", {OdGePoint2d(0.15, 0.15), OdGePoint2d(9.85, 0.15)}, 1, 9.7},
      {"half of it", {OdGePoint2d(0.15, 0.15), OdGePoint2d(5, 0.15)}, 1, 4.85},
      {"a line across the room", {OdGePoint2d(0.15, 4), OdGePoint2d(9.85, 4)}, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const VhRoomObjPtr room = VhRoomObj::cast(id.openObject().get());
    double start = -1.0, end = -1.0;
    const std::vector<FaceContact> contacts = collectEnvelopeFaceContacts(*room, c.line, start, end);
    ASSERT_EQ(contacts.size(), c.contacts);
    const double height = c.contacts ? 3.0 : room->getHeight();
    EXPECT_NEAR(start, height, 1e-9);
    EXPECT_NEAR(end, height, 1e-9);
    if (contacts.empty()) continue;
    EXPECT_EQ(contacts[0].structure, room->getCeilingStructureKey());
    EXPECT_EQ(contacts[0].classValue, 0);
    EXPECT_NEAR(contacts[0].length, c.length, 1e-9);
  }
}

TEST_F(AcLists, FacadeOptionsLabelsAndNeighbours) {
  struct Case {
    const char* what;
    std::function<void(AcLists&, const std::vector<OdDbObjectId>&)> edit;
    std::size_t records;
    std::function<void(const std::vector<FacadeRecord>&)> check;
  };
  const auto bottom = [](const std::vector<FacadeRecord>& list) {
    // The record of the bottom wall: the one with an element along y = 0.
    for (const FacadeRecord& f : list)
      for (const FacadeElement& e : f.elements)
        if (e.kind == kAcWallElement && std::fabs(e.edge.getSegment().midPoint().y) < 1e-6) return &f;
    return static_cast<const FacadeRecord*>(nullptr);
  };
  const auto options = [](AcLists& t, const OdDbObjectId& w, int bits, const char16_t* label) {
    t.editWall(w, [&](vhWallData& r) {
      r.value656 = bits;
      r.value664 = 0.25;
      std::u16string(label).copy(r.text1, VH_NAME_UNITS - 1);
      std::u16string(u"C1").copy(r.text2, 7);
    });
  };
  const Case cases[] = {
      {"option 4: the value given, no flanking and no slab contacts", [&](AcLists& t, const auto& w) { options(t, w[0], 4, u""); }, 4,
       [&](const auto& list) {
         const FacadeRecord* f = bottom(list);
         ASSERT_NE(f, nullptr);
         EXPECT_EQ(f->elements[0].flags, kFacadeElementValueFlag);
         EXPECT_DOUBLE_EQ(f->elements[0].value, 0.25);
         EXPECT_TRUE(f->elements[0].contacts.empty());
       }},
      {"options 4 and 2: a linked run of its own with slab contacts", [&](AcLists& t, const auto& w) { options(t, w[0], 6, u""); }, 4,
       [&](const auto& list) {
         const FacadeRecord* f = bottom(list);
         ASSERT_NE(f, nullptr);
         EXPECT_EQ(f->linked, 1);
         EXPECT_EQ(f->elements[0].code, OdString(u"C1"));
         // Its ceiling contact became an element of its own, and its contacts went with flag 4.
         ASSERT_EQ(f->elements.size(), 2u);
         EXPECT_EQ(f->elements[1].kind, kAcCeilingElement);
         EXPECT_EQ(f->elements[1].structure, 1);
         EXPECT_TRUE(f->elements[0].contacts.empty());
       }},
      {"option 1 on the bottom and the right wall: one linked pair", [&](AcLists& t, const auto& w) {
         options(t, w[0], 1, u"S");
         options(t, w[1], 1, u"E");
       }, 3,
       [&](const auto& list) {
         const FacadeRecord* f = bottom(list);
         ASSERT_NE(f, nullptr);
         EXPECT_EQ(f->linked, 1);
         ASSERT_EQ(f->elements.size(), 2u);
         // The names of the pair in the order the loop runs.
         EXPECT_TRUE(f->name == OdString(u"S-E") || f->name == OdString(u"E-S"));
       }},
      {"equal labels round a corner: one facade", [&](AcLists& t, const auto& w) {
         options(t, w[0], 0, u"south");
         options(t, w[1], 0, u"SOUTH");
       }, 3,
       [&](const auto& list) {
         ASSERT_NE(bottom(list), nullptr);
         EXPECT_EQ(bottom(list)->elements.size(), 2u);
       }},
      {"different labels: two facades", [&](AcLists& t, const auto& w) {
         options(t, w[0], 0, u"south");
         options(t, w[1], 0, u"east");
       }, 4,
       [&](const auto& list) {
         ASSERT_NE(bottom(list), nullptr);
         EXPECT_EQ(bottom(list)->name, OdString(u"south"));
       }},
      {"a curtain wall beside: no flanking contact on that side", [&](AcLists& t, const auto& w) {
         t.editWall(w[1], [](vhWallData& r) { r.wallType = 2; });
       }, 3,
       [&](const auto& list) {
         const FacadeRecord* f = bottom(list);
         ASSERT_NE(f, nullptr);
         std::size_t flanks = 0;
         for (const FacadeContact& c : f->elements[0].contacts) flanks += c.kind == kAcWallElement ? 1 : 0;
         EXPECT_EQ(flanks, 1u);
       }},
      {"a two-part wall facade only above: its upper part, no floor", [&](AcLists& t, const auto& w) {
         t.editWall(w[0], [](vhWallData& r) {
           r.wallType = 1;
           r.structure = 3;
           r.structure2 = 1;
           r.startHeight = 1.0;
           r.endHeight = 1.0;
         });
       }, 4,
       [&](const auto& list) {
         const FacadeRecord* f = bottom(list);
         ASSERT_NE(f, nullptr);
         ASSERT_EQ(f->elements.size(), 1u);
         EXPECT_EQ(f->elements[0].index, 1);
         for (const FacadeContact& c : f->elements[0].contacts) {
           EXPECT_NE(c.kind, kAcFloorElement);
           if (c.kind == kAcWallElement) {
             EXPECT_NEAR(c.length, 2.0, kTol);
           }
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshStorey();
    addRectangle({0, 0}, {10, 8});
    std::vector<OdDbObjectId> walls;
    for (const LevelWallEntry& e : manager->walls()) walls.push_back(e.wallId);
    std::sort(walls.begin(), walls.end(), [](const OdDbObjectId& a, const OdDbObjectId& b) {
      return a.getHandle().value() < b.getHandle().value();
    });
    c.edit(*this, walls);
    addRoom({5, 4});
    pass();
    const std::vector<FacadeRecord> list = buildFacadeList(context());
    EXPECT_EQ(list.size(), c.records);
    c.check(list);
  }
}

TEST_F(AcLists, TwoCollinearWallsFormOneFacade) {
  addWall({0, 0}, {4, 0});
  addWall({4, 0}, {10, 0});
  addWall({10, 0}, {10, 8});
  addWall({10, 8}, {0, 8});
  addWall({0, 8}, {0, 0});
  addRoom({5, 4});
  pass();
  const std::vector<FacadeRecord> list = buildFacadeList(context());
  ASSERT_EQ(list.size(), 4u);
  std::size_t two = 0;
  for (const FacadeRecord& f : list) two += f.elements.size() == 2 ? 1 : 0;
  EXPECT_EQ(two, 1u);
}

// A 3 x 2 grid of 4 m cells, divider walls inside, facade walls outside: every divider seen from
// both rooms with the same walls, every junction and contact length positive, every contact key
// "1|4|N".
TEST_F(AcLists, PropertiesOverAGridOfRoomsAtDrawingOffsets) {
  for (const double offset : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(offset);
    freshStorey();
    const double x0 = offset * 0.1, y0 = offset;
    for (int i = 0; i <= 3; ++i) {
      const OdDbObjectId w = addWall({x0 + 4 * i, y0}, {x0 + 4 * i, y0 + 8});
      if (i > 0 && i < 3) setStructure(w, 2);
    }
    for (int j = 0; j <= 2; ++j) {
      const OdDbObjectId w = addWall({x0, y0 + 4 * j}, {x0 + 12, y0 + 4 * j});
      if (j == 1) setStructure(w, 2);
    }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) addRoom({x0 + 4 * i + 2, y0 + 4 * j + 2});
    pass();
    const std::vector<DividerRecord> dividers = buildDividerList(context());
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::multiset<std::uint64_t>> walls;
    for (const DividerRecord& r : dividers) {
      auto& set = walls[{r.roomAId.getHandle().value(), r.roomBId.getHandle().value()}];
      for (const DividerElement& e : r.elements) set.insert(ownerHandleOf(e.edge));
      for (const DividerJunction& j : r.junctions) EXPECT_GT(j.length, 0.0);
    }
    EXPECT_EQ(walls.size(), 14u);  // seven shared sides, each both ways
    for (const auto& [pair, set] : walls) {
      const auto mirror = walls.find({pair.second, pair.first});
      ASSERT_NE(mirror, walls.end());
      EXPECT_EQ(mirror->second, set);
    }
    const std::vector<FacadeRecord> facades = buildFacadeList(context());
    EXPECT_EQ(facades.size(), 10u);  // each room's outer walls
    for (const FacadeRecord& f : facades)
      for (const FacadeElement& e : f.elements)
        for (const FacadeContact& c : e.contacts) {
          EXPECT_GT(c.length, 0.0);
          const std::u16string key(c.key.c_str());
          EXPECT_EQ(key.substr(0, 4), u"1|4|");
        }
  }
}

TEST(AcListRoutines, ElementsJunctionsKeysAndTrims) {
  const WallEdge none;
  // Equality: kind, owner, index and structure; two empty edges are the same.
  EXPECT_TRUE(isSameElement({kAcFloorElement, none, 0, 1}, {kAcFloorElement, none, 0, 1}));
  EXPECT_FALSE(isSameElement({kAcFloorElement, none, 0, 1}, {kAcFloorElement, none, 1, 1}));
  EXPECT_FALSE(isSameElement({kAcFloorElement, none, 0, 1}, {kAcCeilingElement, none, 0, 1}));
  // Merging adds the length of a junction of the same two sides.
  std::vector<DividerJunction> list;
  addJunctionMerged(list, {{kAcFloorElement, none, 0, 1}, {kAcFloorElement, none, 0, 2}, OdString(), 1.5});
  addJunctionMerged(list, {{kAcFloorElement, none, 0, 1}, {kAcFloorElement, none, 0, 2}, OdString(), 2.0});
  addJunctionMerged(list, {{kAcFloorElement, none, 1, 1}, {kAcFloorElement, none, 0, 2}, OdString(), 1.0});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_DOUBLE_EQ(list[0].length, 3.5);

  EXPECT_EQ(makeJointKey(1, 1, 1), OdString(u"1|1|1"));
  EXPECT_EQ(makeJointKey(10, 4, 10), OdString(u"10|4|10"));  // seven characters fit
  EXPECT_THROW(makeJointKey(1000, 1, 1), AcListError);       // eight do not
  EXPECT_THROW(makeJointKey(-10, 4, -1), AcListError);

  // Trims never lengthen an edge and keep its last centimetre.
  struct Trim {
    double length, distance, kept;
  };
  for (const Trim& t : {Trim{1.0, 0.15, 0.85}, Trim{0.1, 0.2, 0.01}, Trim{0.005, 0.15, 0.005}, Trim{1.0, -1.0, 1.0}}) {
    SCOPED_TRACE(t.length);
    for (const bool atStart : {true, false}) {
      WallEdge e(OdDbObjectId(), OdGeLineSeg2d(OdGePoint2d(5e5, 5e6), OdGePoint2d(5e5 + t.length, 5e6)), 0);
      shortenWallEdge(e, t.distance, atStart);
      EXPECT_NEAR(e.getSegment().length(), t.kept, 1e-9);
      EXPECT_GE(e.getSegment().startPoint().x, 5e5 - 1e-9);
      EXPECT_LE(e.getSegment().endPoint().x, 5e5 + t.length + 1e-9);
    }
  }
  // The common part of two collinear segments, in the second one's direction.
  const OdGeLineSeg2d a(OdGePoint2d(0, 0), OdGePoint2d(10, 0)), b(OdGePoint2d(8, 0), OdGePoint2d(4, 0));
  const OdGeLineSeg2d c = collinearOverlap(a, b, OdGeTol(0.01));
  EXPECT_NEAR(c.startPoint().x, 8.0, kTol);
  EXPECT_NEAR(c.endPoint().x, 4.0, kTol);
  EXPECT_NEAR(collinearOverlap(a, OdGeLineSeg2d(OdGePoint2d(0, 1), OdGePoint2d(5, 1)), OdGeTol(0.01)).length(), 0.0, kTol);
}
