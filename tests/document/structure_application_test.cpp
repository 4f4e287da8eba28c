// The catalogue re-applied to an element: only what differs is written, so an element already in
// line with the catalogue is not opened for write (and not reported as modified again).
#include <gtest/gtest.h>

#include "catalogue_records.h"
#include "document/structure_application.h"
#include "document/vh_arch_doc.h"
#include "document_test_support.h"
#include "elements/vh_level_obj.h"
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

}  // namespace
