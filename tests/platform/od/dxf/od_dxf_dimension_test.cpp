// Dimensions in DXF: an aligned and a two-line angular dimension written, checked by a
// third-party reader (audit, measurement, own values, the generated block) and read back
// equal; a third-party drawing's other dimension types come back as references of their blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "../ents/ents_test_support.h"
#include "dxf_test_support.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbLayerTable.h"
#include "od/dxf/OdDxfReader.h"
#include "od/dxf/OdDxfWriter.h"
#include "od/ents/OdDb2LineAngularDimension.h"
#include "od/ents/OdDbAlignedDimension.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/rx/OdRxClass.h"

namespace {

constexpr double kTol = 1e-9;

// The ids belong to db, so the struct has to be kept for as long as they are opened.
struct Drawing {
  OdDbDatabasePtr db;
  OdDbObjectId aligned, angular;
};

Drawing dimensionDrawing() {
  Drawing d;
  d.db = newEntsTestDatabase();
  OdDbAlignedDimensionPtr a = OdDbAlignedDimension::createObject();
  a->setDatabaseDefaults(d.db);
  // The style is set first, and the values set further down are the dimension's own, laid over it.
  // They are what the third-party reader must list as overrides.
  a->setDimstyleData(d.db->getDimStyleStandardId());
  // Large site coordinates, where rounding shows. The second point is 3 and 4 away from the first,
  // so the aligned distance is 5.
  a->setXLine1Point({5e5, 5e6, 0});
  a->setXLine2Point({5e5 + 3, 5e6 + 4, 0});
  a->setDimLinePoint({5e5 - 1, 5e6 + 1, 0});
  a->setDimtxt(0.25);
  a->setDimdec(1);
  a->setDimpost(u"<> cm");
  a->setDimlfac(100.0);
  a->setDimasz(0.2);
  a->setDimtad(2);
  a->setDimensionText(u"<> net");
  d.aligned = appendToModelSpace(d.db, a);
  OdDb2LineAngularDimensionPtr g = OdDb2LineAngularDimension::createObject();
  g->setDatabaseDefaults(d.db);
  g->setXLine1Start({5e5, 5e6, 0});
  g->setXLine1End({5e5 + 2, 5e6, 0});
  g->setXLine2Start({5e5, 5e6, 0});
  // The second side stands at 2 radians from the first, and the arc point at 1 radian lies between
  // them. That selects the angle of 2 radians rather than the rest of the circle.
  g->setXLine2End({5e5 + 2 * std::cos(2.0), 5e6 + 2 * std::sin(2.0), 0});
  g->setArcPoint({5e5 + 1.5 * std::cos(1.0), 5e6 + 1.5 * std::sin(1.0), 0});
  g->setDimadec(2);
  d.angular = appendToModelSpace(d.db, g);
  return d;
}

// Checks the file with a reader that shares no code with the writer. The script prints one fact
// per line, and the test looks for those lines, so a change to either side's wording has to be
// made in both.
TEST(DxfDimensions, ThirdPartyReaderSeesTheMeasurementsOwnValuesAndBlocks) {
  Drawing d = dimensionDrawing();
  TempFolder tmp;
  const std::string path = tmp.path("dims.dxf");
  OdDxfWriter::writeFile(d.db, OdString::fromUtf8(path));
  const ScriptResult r = runPythonScript("check_dims.py", {path});
  ASSERT_EQ(r.status, 0) << r.joined();
  EXPECT_TRUE(r.has("audit_errors 0")) << r.joined();
  // Its measurements, the angle in degrees; the site coordinates cost it a few digits.
  std::vector<double> measured;
  // The number starts after "dim ", a one-digit type and a space, six characters in all: "dim 1
  // 5.0" gives 5.0.
  for (const std::string& line : r.lines)
    if (line.rfind("dim ", 0) == 0) measured.push_back(std::stod(line.substr(6)));
  ASSERT_EQ(measured.size(), 2u) << r.joined();
  // Near 5e6 neighbouring doubles are about 1e-9 apart, so differences of such coordinates cannot
  // be held to kTol.
  EXPECT_NEAR(measured[0], 5.0, 1e-7);
  EXPECT_NEAR(measured[1], 2.0 * 180.0 / std::numbers::pi, 1e-7);
  // The same rounding can show in the printed digits, hence three accepted spellings of the
  // length.
  EXPECT_TRUE(r.has("dim 1 5.0") || r.has("dim 1 4.999999999") || r.has("dim 1 5.000000001")) << r.joined();
  EXPECT_TRUE(r.has("override dimtxt 0.25")) << r.joined();
  EXPECT_TRUE(r.has("override dimdec 1")) << r.joined();
  EXPECT_TRUE(r.has("override dimpost <> cm")) << r.joined();
  EXPECT_TRUE(r.has("override dimlfac 100.0")) << r.joined();
  EXPECT_TRUE(r.has("block *D1 LINE 4")) << r.joined();
  EXPECT_TRUE(r.has("block *D1 HATCH 2")) << r.joined();
  // The whole chain of own values: 5 times dimlfac 100 is 500, one decimal gives "500.0", dimpost
  // makes it "500.0 cm" and the dimension text "500.0 cm net".
  EXPECT_TRUE(r.has("block_text *D1 500.0 cm net")) << r.joined();
  EXPECT_TRUE(r.has("block *D2 ARC 1")) << r.joined();
  // 2 radians are 114.5916 degrees, shown with the two decimals of dimadec.
  EXPECT_TRUE(r.has("block_text *D2 114.59\u00b0")) << r.joined();
}

// Compares the dimensions read back with the originals, which stay open to comparison because d
// keeps its database. The generated blocks are not taken over from the file, so equal texts and
// entity counts show that the values behind them survived.
TEST(DxfDimensions, WhatTheWriterWroteReadsBackEqual) {
  Drawing d = dimensionDrawing();
  const std::string text = OdDxfWriter::write(d.db);
  OdDbDatabasePtr back = newEntsTestDatabase();
  OdDxfReader::Report report;
  OdDxfReader::read(back, text.data(), text.size(), &report);
  // The message is evaluated when the check fails, and then there is at least one warning, so
  // index 0 exists.
  EXPECT_TRUE(report.warnings.empty()) << report.warnings[0].toUtf8();
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(back->getBlockTableId().openObject());
  EXPECT_FALSE(blocks->has(u"*D1")) << "the block is made again from the dimension";
  OdDbAlignedDimensionPtr a0 = OdDbAlignedDimension::cast(d.aligned.openObject());
  OdDb2LineAngularDimensionPtr g0 = OdDb2LineAngularDimension::cast(d.angular.openObject());
  OdDbAlignedDimensionPtr a;
  OdDb2LineAngularDimensionPtr g;
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(back->getModelSpaceId().openObject());
  // A cast to the wrong type gives null, so each pointer stays empty until the first dimension of
  // its kind turns up.
  for (const OdDbObjectId& id : ms->entityIds()) {
    if (a.isNull()) a = OdDbAlignedDimension::cast(id.openObject());
    if (g.isNull()) g = OdDb2LineAngularDimension::cast(id.openObject());
  }
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(g.isNull());
  EXPECT_TRUE(a->xLine1Point().isEqualTo(a0->xLine1Point()));
  EXPECT_TRUE(a->xLine2Point().isEqualTo(a0->xLine2Point()));
  EXPECT_TRUE(a->dimLinePoint().isEqualTo(a0->dimLinePoint()));
  EXPECT_EQ(a->dimensionText(), a0->dimensionText());
  EXPECT_EQ(a->formattedText(), a0->formattedText());
  EXPECT_EQ(a->dimtad(), 2);
  EXPECT_EQ(a->dimasz(), 0.2);
  EXPECT_NEAR(g->measurement(), g0->measurement(), kTol);
  EXPECT_TRUE(g->arcPoint().isEqualTo(g0->arcPoint()));
  EXPECT_EQ(g->formattedText(), OdString(u"114.59\u00b0"));
  EXPECT_EQ(a->dimBlockEntities().size(), a0->dimBlockEntities().size());
}

// Only part of the dimension types have a class here. The others must still be visible, so they
// are expected as references to the block that the file carries for them.
TEST(DxfDimensions, OtherTypesOfAThirdPartyDrawingAreReferencesOfTheirBlocks) {
  TempFolder tmp;
  const std::string path = tmp.path("third.dxf");
  const ScriptResult made = runPythonScript("make_dims.py", {path});
  ASSERT_EQ(made.status, 0) << made.joined();
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDxfReader::Report report;
  OdDxfReader::readFile(db, OdString::fromUtf8(path), &report);
  std::map<std::string, int> counts;
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
  for (const OdDbObjectId& id : ms->entityIds()) {
    OdDbEntityPtr e = OdDbEntity::cast(id.openObject());
    ++counts[e->isA()->name().toUtf8()];
    EXPECT_EQ(e->layer(), OdString(u"Dims"));
    if (OdDbBlockReferencePtr r = OdDbBlockReference::cast(e); !r.isNull()) {
      OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::cast(r->blockTableRecord().openObject());
      // A reference to a missing or empty block would be counted as read and yet show nothing.
      ASSERT_FALSE(b.isNull());
      EXPECT_FALSE(b->entityIds().empty());
    }
  }
  // The maps are compared whole, so an additional entity of any other kind fails the test too.
  const std::map<std::string, int> expected = {{"OdDb2LineAngularDimension", 1}, {"OdDbBlockReference", 2}};
  EXPECT_EQ(counts, expected);
  int dimWarnings = 0;
  for (const OdString& w : report.warnings) {
    const std::string s = w.toUtf8();
    if (s.find("dimension") != std::string::npos) ++dimWarnings;
  }
  // One warning for each of the two dimensions that became block references; warnings about other
  // matters are not counted.
  EXPECT_EQ(dimWarnings, 2) << (report.warnings.empty() ? "" : report.warnings[0].toUtf8());
  OdDb2LineAngularDimensionPtr g;
  for (const OdDbObjectId& id : ms->entityIds())
    if (g.isNull()) g = OdDb2LineAngularDimension::cast(id.openObject());
  // An angle with sides 4 and 3, about 0.927 radians or 53.13 degrees. It must come from the
  // points read, as this dimension is kept as a real one.
  EXPECT_NEAR(g->measurement(), std::atan2(4.0, 3.0), 1e-9);
}

}  // namespace
