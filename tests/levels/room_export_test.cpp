// A room's XML fragment and the plain outlines of its floor parts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "elements/vh_door_obj.h"
#include "elements/vh_window_obj.h"
#include "elements_test_support.h"
#include "engine/xml_text.h"
#include "level_model_fixture.h"
#include "levels/rooms/level_slab_parts.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ents/OdDbPolyline.h"
#include "rooms/vh_room_obj.h"

// Builds a 10 x 8 rectangle of walls on the fixture's level, sets a room inside it and searches
// the text the room writes for exact fragments. The walls go in and a pass runs before the room is
// added. The first test then splits the floor and writes the room again, as XML and as plain
// entities; the second puts openings on two walls and checks which wall entry each one follows.
TEST_F(LevelModel, ARoomsXmlFragmentAndItsPartOutlines) {
  addRectangle({0, 0}, {10, 8});
  pass();
  const OdDbObjectId id = addRoom({5, 2});
  VhRoomObjPtr room = VhRoomObj::cast(id.openObject(OdDb::kForWrite).get());
  room->setRoomName(OdString(u"Hall <&>"));
  std::ostringstream bare;
  room->writeXml(bare);
  std::string text = bare.str();
  EXPECT_NE(text.find("<name>Hall &lt;&amp;&gt;</name>"), std::string::npos);
  // No zone was given to the room, so its entry shows the null id and number 0.
  EXPECT_NE(text.find("<climatized>si</climatized><zone id=\"(null) (0)\" number=\"0\"/>"), std::string::npos);
  EXPECT_NE(text.find("<ceilings></ceilings><floors></floors><netBoundary><wall id="), std::string::npos);
  std::size_t walls = 0;
  for (std::size_t at = text.find("<wall "); at != std::string::npos; at = text.find("<wall ", at + 1)) ++walls;
  EXPECT_EQ(walls, 4u);
  // Two floor parts: their entries, and their outlines as polylines closed by a repeated vertex.
  room->addFloorSplitLine({OdGePoint2d(0, 4), OdGePoint2d(10, 4)});
  // The line at y = 4 cuts the 10 x 8 floor into two 10 x 4 parts, which the rebuild must produce
  // before the XML is written again.
  room->setFloorPartsMode(true);
  rebuildSlabParts(room.get(), true);
  std::ostringstream parted;
  room->writeXml(parted);
  text = parted.str();
  EXPECT_NE(text.find("<floors><floor idx=\"0\" locked=\"0\" /><floor idx=\"1\" locked=\"0\" /></floors>"),
            std::string::npos);
  // A separate database keeps the level's own entities out of the polyline count.
  OdDbDatabasePtr target = newElementsTestDatabase();
  ASSERT_TRUE(room->writePlainEntities(target.get(), 1));
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(target->getModelSpaceId().openObject());
  std::size_t polylines = 0;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    OdSmartPtr<OdDbPolyline> p = OdDbPolyline::cast(it->objectId().openObject().get());
    if (p.isNull()) continue;
    ++polylines;
    OdGePoint2d first, last;
    p->getPointAt(0, first);
    p->getPointAt(p->numVerts() - 1, last);
    EXPECT_TRUE(first.isEqualTo(last));
    // The repeated vertex already closes the outline; a closed flag as well would add a
    // zero-length segment.
    EXPECT_FALSE(p->isClosed());
  }
  EXPECT_EQ(polylines, 2u);
}

// The openings of the room's walls are listed under the wall they lie on: a window and a door of
// the bottom wall, a window of the right one.
TEST_F(LevelModel, ARoomsXmlListsTheOpeningsOfItsWalls) {
  addRectangle({0, 0}, {10, 8});
  pass();
  const OdDbObjectId id = addRoom({5, 4});
  // The first listed wall is taken as the bottom one; the openings at (3, 0) and (7, 0) rely on
  // that.
  const OdDbObjectId bottom = manager->walls().front().wallId;
  OdDbObjectId right;
  for (const auto& entry : manager->walls()) {
    VhWallObjPtr w = VhWallObj::cast(entry.wallId.openObject().get());
    // Both ends must lie beyond x = 9: the bottom and top walls reach x = 10 with one end only.
    if (w->getCenterLine().startPoint().x > 9.0 && w->getCenterLine().endPoint().x > 9.0) right = entry.wallId;
  }
  ASSERT_FALSE(right.isNull());
  vhWindowData w{};
  w.structure = 2;
  w.width = 1.0;
  w.height = 1.2;
  w.bottomHeight = 0.9;
  vhGuestData g{};
  g.structure = 3;
  g.width = 1.0;
  g.height = 2.1;
  const OdDbObjectId window = appendToModelSpace(d.db, createWindow(&w, {3, 0}, level, bottom, OdDbObjectId()));
  const OdDbObjectId door = appendToModelSpace(d.db, createDoor(&g, {7, 0}, level, bottom, OdDbObjectId()));
  const OdDbObjectId side = appendToModelSpace(d.db, createWindow(&w, {10, 4}, level, right, OdDbObjectId()));
  for (const OdDbObjectId& guest : {window, door, side}) manager->addGuest(guest);
  std::ostringstream out;
  VhRoomObj::cast(id.openObject().get())->writeXml(out);
  const std::string text = out.str();
  const auto guestEntry = [](const OdDbObjectId& guest) { return "<guest id=\"" + xmlIdText(guest).toUtf8() + "\"/>"; };
  // The tag is left open because other attributes may follow the id.
  const auto wallEntry = [](const OdDbObjectId& wall) { return "<wall id=\"" + xmlIdText(wall).toUtf8() + "\""; };
  std::size_t guests = 0;
  for (std::size_t at = text.find("<guest "); at != std::string::npos; at = text.find("<guest ", at + 1)) ++guests;
  EXPECT_EQ(guests, 3u) << text;
  // Each right after its wall's entry (the net boundary lists every wall once).
  const std::size_t b = text.find(wallEntry(bottom)), r = text.find(wallEntry(right));
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(r, std::string::npos);
  const std::size_t afterBottom = text.find("/>", b) + 2, afterRight = text.find("/>", r) + 2;
  // Up to the next wall entry. If there is none, npos minus the start still exceeds what remains,
  // so substr takes the rest of the text.
  const std::string bottomGuests = text.substr(afterBottom, text.find("<wall ", afterBottom) - afterBottom);
  EXPECT_NE(bottomGuests.find(guestEntry(window)), std::string::npos) << text;
  EXPECT_NE(bottomGuests.find(guestEntry(door)), std::string::npos) << text;
  // A single opening must follow at once, whereas the bottom wall's two may come in either order.
  EXPECT_EQ(text.substr(afterRight, guestEntry(side).size()), guestEntry(side)) << text;
}
