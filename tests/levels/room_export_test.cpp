// A room's XML fragment and the plain outlines of its floor parts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "levels/level_slab_parts.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ents/OdDbPolyline.h"
#include "rooms/vh_room_obj.h"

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
  EXPECT_NE(text.find("<climatized>si</climatized><zone id=\"(null) (0)\" number=\"0\"/>"), std::string::npos);
  EXPECT_NE(text.find("<ceilings></ceilings><floors></floors><netBoundary><wall id="), std::string::npos);
  std::size_t walls = 0;
  for (std::size_t at = text.find("<wall "); at != std::string::npos; at = text.find("<wall ", at + 1)) ++walls;
  EXPECT_EQ(walls, 4u);
  // Two floor parts: their entries, and their outlines as polylines closed by a repeated vertex.
  room->addFloorSplitLine({OdGePoint2d(0, 4), OdGePoint2d(10, 4)});
  room->setFloorPartsMode(true);
  rebuildSlabParts(room.get(), true);
  std::ostringstream parted;
  room->writeXml(parted);
  text = parted.str();
  EXPECT_NE(text.find("<floors><floor idx=\"0\" locked=\"0\" /><floor idx=\"1\" locked=\"0\" /></floors>"),
            std::string::npos);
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
    EXPECT_FALSE(p->isClosed());
  }
  EXPECT_EQ(polylines, 2u);
}
