// The catalogue re-applied to an element: only what differs is written, so an element already in
// line with the catalogue is not opened for write (and not reported as modified again).
#include <gtest/gtest.h>

#include "catalogue_records.h"
#include "document/structure_application.h"
#include "document/vh_arch_doc.h"
#include "document_test_support.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_level_obj.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "vhcad/vh_document.h"

namespace {

class StructureApplication : public DocumentTest {
protected:
  VhArchDoc* building(HostCatalogue& catalogue) {
    VhArchDoc* d = VhArchDoc::createDocument(OdString(), catalogue.first(), nullptr, nullptr, buffer);
    EXPECT_NE(d, nullptr) << text(buffer);
    return d;
  }
  OdDbObjectId levelId;
  VhLevelObjPtr baseLevel(OdDb::OpenMode mode = OdDb::kForRead) { return VhLevelObj::openLevel(levelId, mode); }
};

TEST_F(StructureApplication, OnlyWhatDiffersIsWritten) {
  HostCatalogue catalogue;
  catalogue.add(0, 2, 2).opaque(0.3);
  catalogue.add(0, 3, 3).opaque(0.25);
  for (int n : {0}) catalogue.add(n, 7, 700);
  VhArchDoc* d = building(catalogue);
  ASSERT_NE(d, nullptr);
  levelId = VhArchDoc::createBaseLevel(d->database());
  {
    OdDbEntityPtr first(baseLevel().get());
    applyStructuresToEntity(d->catalogue(), first);
  }
  {
    // In line with the catalogue now: a second application finds nothing to change.
    VhLevelObjPtr level = baseLevel();
    ASSERT_FALSE(level.isNull());
    EXPECT_DOUBLE_EQ(level->floorThickness(), 0.3);
    EXPECT_DOUBLE_EQ(level->ceilingThickness(), 0.25);
    OdDbEntityPtr argument(level.get());
    applyStructuresToEntity(d->catalogue(), argument);
    EXPECT_TRUE(argument.isNull());
    EXPECT_FALSE(level->isWriteEnabled());
  }
  {
    // A number the catalogue lacks: the level is opened for write and the number reset.
    VhLevelObjPtr level = baseLevel(OdDb::kForWrite);
    level->setFloorStructure(42);
  }
  {
    VhLevelObjPtr level = baseLevel();
    OdDbEntityPtr argument(level.get());
    applyStructuresToEntity(d->catalogue(), argument);
    EXPECT_TRUE(level->isWriteEnabled());
    EXPECT_EQ(level->floorStructure(), -1);
    EXPECT_DOUBLE_EQ(level->floorThickness(), 0.3);
  }
  vhDestroyDocument(d);
}

// The geographic map keeps pointing north: a new azimuth turns it about its centre so that its
// up axis is the north direction.
TEST_F(StructureApplication, TheMapTurnsToNorthAboutItsCentre) {
  HostCatalogue catalogue;
  VhArchDoc* d = building(catalogue);
  ASSERT_NE(d, nullptr);
  levelId = VhArchDoc::createBaseLevel(d->database());
  d->levelsManager().levels().push_back(levelId);
  OdDbObjectId mapId;
  {
    OdDbBlockTableRecordPtr space = d->database()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    VhGeoMapObjPtr map = VhGeoMapObj::createObject();
    mapId = space->appendOdDbEntity(map.get());
    map->setOrientation(OdGePoint3d(5e5, 5e6, 0.0), OdGeVector3d(40.0, 0.0, 0.0), OdGeVector3d(0.0, 30.0, 0.0));
    map->setLevelId(levelId);
  }
  d->getLevelObjManager(levelId)->setGeoMapRefId(mapId);
  constexpr double kHalfPi = 1.5707963267948966;
  struct Case {
    double azimuth;
    OdGeVector3d up;
  } cases[] = {{-kHalfPi, OdGeVector3d::kXAxis}, {kHalfPi, -OdGeVector3d::kXAxis}, {0.0, OdGeVector3d::kYAxis}};
  for (const Case& c : cases) {
    d->setAzimuth(c.azimuth);
    VhGeoMapObjPtr map = VhGeoMapObj::cast(mapId.openObject(OdDb::kForRead));
    OdGePoint3d origin;
    OdGeVector3d u, v;
    map->getOrientation(origin, u, v);
    EXPECT_TRUE(v.normal().isEqualTo(c.up, OdGeTol(1e-9))) << c.azimuth;
    EXPECT_NEAR(v.length(), 30.0, 1e-9);
    // The centre stays where it was.
    const OdGePoint3d centre = origin + (u + v) * 0.5;
    EXPECT_NEAR(centre.x, 5e5 + 20.0, 1e-6);
    EXPECT_NEAR(centre.y, 5e6 + 15.0, 1e-6);
  }
  vhDestroyDocument(d);
}

}  // namespace
