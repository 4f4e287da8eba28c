// The DXF reader: what the writer wrote comes back, files of a third-party writer read into the
// expected entities, and damaged or hostile files are refused without touching the database.

#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <sstream>

#include "../ents/ents_test_support.h"
#include "dxf_test_support.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/dxf/OdDxfReader.h"
#include "od/dxf/OdDxfWriter.h"
#include "od/ents/OdDbArc.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbMText.h"
#include "od/ents/OdDbPolyFaceMesh.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbText.h"
#include "od/rx/OdRxClass.h"

namespace {

constexpr double kTol = 1e-9;

std::map<std::string, int> modelSpaceCounts(OdDbDatabase* db) {
  std::map<std::string, int> counts;
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
  for (const OdDbObjectId& id : ms->entityIds()) ++counts[id.openObject()->isA()->name().toUtf8()];
  return counts;
}

template <class T>
OdSmartPtr<T> firstOf(OdDbDatabase* db) {
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
  for (const OdDbObjectId& id : ms->entityIds()) {
    OdSmartPtr<T> e = T::cast(id.openObject());
    if (!e.isNull()) return e;
  }
  return OdSmartPtr<T>();
}

OdCmEntityColor layerColor(OdDbDatabase* db, const OdString& name) {
  OdDbLayerTablePtr layers = OdDbLayerTable::cast(db->getLayerTableId().openObject());
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(layers->getAt(name).openObject());
  return layer.isNull() ? OdCmEntityColor() : layer->color().entityColor();
}

TEST(DxfReader, WhatTheWriterWroteComesBack) {
  const std::string text = OdDxfWriter::write(plainDrawing());
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDxfReader::Report report;
  OdDxfReader::read(db, text.data(), text.size(), &report);
  // Images are written but not read back (a background's own images come with the drawing).
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_NE(report.warnings[0].toUtf8().find("IMAGE"), std::string::npos);
  const std::map<std::string, int> expected = {{"OdDbArc", 1},  {"OdDbBlockReference", 1}, {"OdDbCircle", 1},
                                               {"OdDbHatch", 2}, {"OdDbLine", 1},           {"OdDbMText", 1}, {"OdDbPolyFaceMesh", 1}, {"OdDbPolyline", 1},
                                               {"OdDbText", 1}};
  EXPECT_EQ(modelSpaceCounts(db), expected);
  EXPECT_EQ(layerColor(db, u"Walls").red(), 200);
  EXPECT_EQ(layerColor(db, u"Walls").blue(), 30);

  OdDbLinePtr line = firstOf<OdDbLine>(db);
  EXPECT_EQ(line->startPoint().x, 0.1 + 0.2);  // exactly: the text holds the shortest round trip
  EXPECT_EQ(line->startPoint().y, 1.0 / 3.0);
  OdDbArcPtr arc = firstOf<OdDbArc>(db);
  EXPECT_NEAR(arc->normal().z, -1.0, kTol);
  EXPECT_NEAR(arc->startAngle(), 0.25, kTol);
  OdDbPolylinePtr pl = firstOf<OdDbPolyline>(db);
  ASSERT_EQ(pl->numVerts(), 4u);
  EXPECT_EQ(pl->getBulgeAt(1), 0.5);
  EXPECT_TRUE(pl->isClosed());
  EXPECT_EQ(firstOf<OdDbText>(db)->textString(), OdString(u"Wand \u00e4 \u20ac"));

  OdDbBlockReferencePtr ref = firstOf<OdDbBlockReference>(db);
  ASSERT_EQ(ref->attributeIds().size(), 1u);
  OdDbAttributePtr attr = OdDbAttribute::cast(ref->attributeIds()[0].openObject());
  EXPECT_EQ(attr->tag(), OdString(u"STOREY"));
  EXPECT_EQ(attr->textString(), OdString(u"Ground floor"));
  EXPECT_NEAR(ref->scaleFactors().sx, 2.0, kTol);
  OdDbBlockTableRecordPtr legend = OdDbBlockTableRecord::cast(ref->blockTableRecord().openObject());
  EXPECT_EQ(legend->getName(), OdString(u"VhThermStrLegend"));
  EXPECT_EQ(legend->entityIds().size(), 3u);

  OdDbMTextPtr note = firstOf<OdDbMText>(db);
  EXPECT_EQ(note->contents().toUtf8(), (OdString(std::u16string(300, u'x').c_str()) + u"\\Pzweite Zeile \u00fc").toUtf8());
  EXPECT_EQ(note->attachment(), OdDbMText::kBottomLeft);

  OdDbPolyFaceMeshPtr mesh = firstOf<OdDbPolyFaceMesh>(db);
  EXPECT_EQ(mesh->numVertices(), 4);
  ASSERT_EQ(mesh->numFaces(), 2);
  OdDbFaceRecordPtr face = OdDbFaceRecord::cast(mesh->faceIds()[1].openObject());
  EXPECT_EQ(face->layer(), OdString(u"Texts"));
  EXPECT_EQ(face->getVertexAt(2), 4);

  double hatchArea = 0.0;
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
  for (const OdDbObjectId& id : ms->entityIds()) {
    if (OdDbHatchPtr h = OdDbHatch::cast(id.openObject()); !h.isNull() && !h->isSolidFill()) hatchArea = h->area();
  }
  EXPECT_NEAR(hatchArea, 8.0, kTol);  // 3 x 3 less the 1 x 1 hole
}

TEST(DxfReader, ReadsAThirdPartyDrawingIntoTheExpectedEntities) {
  TempFolder tmp;
  const std::string path = tmp.path("background.dxf");
  const ScriptResult made = runPythonScript("make_dxf.py", {path});
  ASSERT_EQ(made.status, 0) << made.joined();
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDxfReader::Report report;
  OdDxfReader::readFile(db, OdString::fromUtf8(path), &report);

  const std::map<std::string, int> expected = {
      {"OdDbBlockReference", 1}, {"OdDbHatch", 2}, {"OdDbLine", 2}, {"OdDbPolyline", 1}, {"OdDbText", 1}};
  EXPECT_EQ(modelSpaceCounts(db), expected);
  // The image is not one of the entities read: it is skipped and said so.
  bool warnedImage = false;
  for (const OdString& w : report.warnings) warnedImage = warnedImage || w.toUtf8().find("IMAGE") != std::string::npos;
  EXPECT_TRUE(warnedImage);
  EXPECT_EQ(report.entitiesSkipped, 1);

  EXPECT_EQ(layerColor(db, u"Plan").green(), 20);
  OdDbPolylinePtr pl = firstOf<OdDbPolyline>(db);
  EXPECT_EQ(pl->getBulgeAt(0), 0.5);
  EXPECT_EQ(firstOf<OdDbText>(db)->textString(), OdString(u"Fl\u00e4che"));
  OdDbBlockReferencePtr ref = firstOf<OdDbBlockReference>(db);
  ASSERT_EQ(ref->attributeIds().size(), 1u);
  EXPECT_EQ(OdDbAttribute::cast(ref->attributeIds()[0].openObject())->textString(), OdString(u"Room 1"));
  double areas = 0.0;
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
  for (const OdDbObjectId& id : ms->entityIds()) {
    if (OdDbHatchPtr h = OdDbHatch::cast(id.openObject()); !h.isNull()) areas += h->area();
  }
  // 16 for the square, 4 + pi/2 for the edge path with its half-circle side.
  EXPECT_NEAR(areas, 16 + 4 + 3.14159265358979 / 2, 1e-2);
}

struct HostileCase {
  const char* name;
  std::string text;
};

const std::string kGoodHead = "0\nSECTION\n2\nENTITIES\n";
const std::string kGoodTail = "0\nENDSEC\n0\nEOF\n";

const HostileCase kHostile[] = {
    {"empty", ""},
    {"not_a_group_code", "abc\nSECTION\n"},
    {"group_code_out_of_range", "0\nSECTION\n99999\nX\n0\nEOF\n"},
    {"odd_line_count", "0\nSECTION\n2"},
    {"no_eof", kGoodHead + "0\nENDSEC\n"},
    {"section_not_ended", kGoodHead + "0\nLINE\n8\n0\n0\nEOF\n"},
    {"coordinate_not_a_number", kGoodHead + "0\nLINE\n10\n1.5x\n" + kGoodTail},
    {"coordinate_infinite", kGoodHead + "0\nLINE\n10\ninf\n" + kGoodTail},
    {"circle_without_radius", kGoodHead + "0\nCIRCLE\n10\n0\n" + kGoodTail},
    {"hatch_loop_count_beyond_data", kGoodHead + "0\nHATCH\n91\n999999999\n" + kGoodTail},
    {"hatch_vertex_count_beyond_data",
     kGoodHead + "0\nHATCH\n91\n1\n92\n2\n72\n0\n73\n1\n93\n2147483647\n10\n0\n20\n0\n" + kGoodTail},
    {"hatch_edge_count_negative", kGoodHead + "0\nHATCH\n91\n1\n92\n1\n93\n-5\n97\n0\n" + kGoodTail},
    {"insert_zero_scale", kGoodHead + "0\nINSERT\n2\nX\n41\n0\n" + kGoodTail},
    {"block_not_ended", "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n0\nENDSEC\n0\nEOF\n"},
    {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22)},
};

class DxfReaderHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(DxfReaderHostile, IsRefusedAndLeavesTheDatabaseAsItWas) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  const auto before = db->allObjectIds().size();
  const std::string& t = GetParam().text;
  EXPECT_THROW(OdDxfReader::read(db, t.data(), t.size()), OdError);
  EXPECT_EQ(db->allObjectIds().size(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, DxfReaderHostile, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DxfReader, EveryCutOfAWrittenFileIsRefusedOrReadWithoutHarm) {
  const std::string text = OdDxfWriter::write(plainDrawing());
  // A cut anywhere loses the EOF marker: the reader must refuse it, never crash or half-read.
  for (std::size_t cut = 0; cut + 1 < text.size(); cut += 97) {
    OdDbDatabasePtr db = newEntsTestDatabase();
    const auto before = db->allObjectIds().size();
    EXPECT_THROW(OdDxfReader::read(db, text.data(), cut), OdError) << "cut at " << cut;
    EXPECT_EQ(db->allObjectIds().size(), before) << "cut at " << cut;
  }
}

TEST(DxfReader, UnknownEntitiesAndSectionsAreSkippedWithAWarning) {
  const std::string text = "0\nSECTION\n2\nTHUMBNAILIMAGE\n90\n0\n0\nENDSEC\n" + kGoodHead +
                           "0\nSPLINE\n8\n0\n0\nSPLINE\n8\n0\n0\nLINE\n10\n1\n11\n2\n" + kGoodTail;
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDxfReader::Report report;
  OdDxfReader::read(db, text.data(), text.size(), &report);
  EXPECT_EQ(report.entitiesRead, 1);
  EXPECT_EQ(report.entitiesSkipped, 2);
  ASSERT_EQ(report.warnings.size(), 1u);  // one warning for both
  EXPECT_NE(report.warnings[0].toUtf8().find("SPLINE"), std::string::npos);
}

TEST(DxfReader, CaretEscapesAndUnicodeSpellingsAreDecoded) {
  const std::string text = kGoodHead + "0\nTEXT\n1\na^ b^Jc \\U+00E4\n40\n1\n" + kGoodTail;
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDxfReader::read(db, text.data(), text.size());
  EXPECT_EQ(firstOf<OdDbText>(db)->textString(), OdString(u"a^b\nc \u00e4"));
}

}  // namespace
