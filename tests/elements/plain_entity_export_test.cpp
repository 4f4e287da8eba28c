/*
 * Checks the export of an outline with its hatch by what ends up in a DXF file: the pair is
 * appended to model space, the drawing is written to a temporary folder, and a separate reader
 * returns facts to search. A second test checks that an id that is no block ends in an exception.
 */
#include "elements/plain_entity_export.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "elements_test_support.h"
#include "od/base/OdError.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/dxf/OdDxfModule.h"

namespace {

namespace fs = std::filesystem;


TEST(PlainEntityExport, ClosedPolylineWithASolidHatchOnIt) {
  odDxfInitialize();
  OdDbDatabasePtr db = newElementsTestDatabase();
  {
    // The inner scope lets go of the layer table, opened for writing, before the export looks up
    // the layer by name.
    OdDbLayerTablePtr layers = OdDbLayerTable::cast(db->getLayerTableId().openObject(OdDb::kForWrite));
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
    layer->setName(OdString(u"VhWallsLayerName"));
    layers->add(layer);
  }
  // A wall outline at drawing coordinates.
  const OdGePoint3d outline[] = {{5e5, 5e6, 0}, {5e5 + 4, 5e6, 0}, {5e5 + 4, 5e6 + 0.3, 0}, {5e5, 5e6 + 0.3, 0}};
  appendPolylineWithHatch(db->getModelSpaceId(), OdString(u"VhWallsLayerName"), OdCmColor(OdCmEntityColor(200, 10, 30)),
                          OdString(kSolidHatchPattern), outline, 4);
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("vh_elements_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "walls.dxf";
  db->writeFile(OdString::fromUtf8(file.string()), OdDb::kDxf);
  const std::string facts = checkHatchDxf(file.string());
  // The facts are already in memory, so the folder goes before the checks and does not stay behind
  // when one fails.
  fs::remove_all(dir);
  EXPECT_NE(facts.find("polyline VhWallsLayerName 1 4"), std::string::npos) << facts;
  EXPECT_NE(facts.find("hatch VhWallsLayerName SOLID 1 PolylinePath"), std::string::npos) << facts;
}

TEST(PlainEntityExport, RecordThatIsNoBlockIsRefused) {
  OdDbDatabasePtr db = newElementsTestDatabase();
  // A proper triangle, so only the id can be the cause of the exception.
  const OdGePoint3d p[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  EXPECT_THROW(appendPolylineWithHatch(db->getLayerTableId(), OdString(u"0"), OdCmColor(), OdString(u"SOLID"), p, 3),
               OdError);
}

}  // namespace
