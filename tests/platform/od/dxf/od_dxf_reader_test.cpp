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
#include "od/ents/OdDbRasterImage.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "od/ents/OdDbText.h"
#include "od/ents/OdDbViewport.h"
#include "od/db/OdDbDictionary.h"
#include "od/rx/OdRxClass.h"

namespace {

constexpr double kTol = 1e-9;

// Counts by the exact class of each entity. Entities held by others, such as the attributes of a
// block reference or the faces of a mesh, are not in the list of model space and so do not appear.
std::map<std::string, int> modelSpaceCounts(OdDbDatabase* db) {
  std::map<std::string, int> counts;
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
  for (const OdDbObjectId& id : ms->entityIds()) ++counts[id.openObject()->isA()->name().toUtf8()];
  return counts;
}

// The first entity in drawing order that casts to T, or a null pointer if there is none. Callers
// that use the result directly rely on having checked the counts before.
template <class T>
OdSmartPtr<T> firstOf(OdDbDatabase* db) {
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
  for (const OdDbObjectId& id : ms->entityIds()) {
    OdSmartPtr<T> e = T::cast(id.openObject());
    if (!e.isNull()) return e;
  }
  return OdSmartPtr<T>();
}

// A layer that does not exist gives a default colour instead of a null access, so the test fails
// on the colour comparison and goes on.
OdCmEntityColor layerColor(OdDbDatabase* db, const OdString& name) {
  OdDbLayerTablePtr layers = OdDbLayerTable::cast(db->getLayerTableId().openObject());
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(layers->getAt(name).openObject());
  return layer.isNull() ? OdCmEntityColor() : layer->color().entityColor();
}

// Writes plainDrawing, which holds at least one of each kind the writer handles here, and checks
// property by property what the reader makes of it. The expected numbers are those plainDrawing
// sets, so the two have to be changed together.
TEST(DxfReader, WhatTheWriterWroteComesBack) {
  const std::string text = OdDxfWriter::write(plainDrawing());
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDxfReader::Report report;
  OdDxfReader::read(db, text.data(), text.size(), &report);
  EXPECT_TRUE(report.warnings.empty()) << report.warnings[0].toUtf8();
  const std::map<std::string, int> expected = {
      {"OdDbArc", 1},   {"OdDbBlockReference", 1}, {"OdDbCircle", 1},       {"OdDbHatch", 2},
      {"OdDbLine", 1},  {"OdDbMText", 1},          {"OdDbPolyFaceMesh", 1}, {"OdDbPolyline", 1},
      {"OdDbText", 1},  {"OdDbRasterImage", 1}};
  EXPECT_EQ(modelSpaceCounts(db), expected);
  EXPECT_EQ(layerColor(db, u"Walls").red(), 200);
  EXPECT_EQ(layerColor(db, u"Walls").blue(), 30);

  OdDbLinePtr line = firstOf<OdDbLine>(db);
  // 0.1 + 0.2 is 0.30000000000000004 as a double. Text with 16 significant digits would read back
  // as 0.3 and fail, which is why no tolerance is used.
  EXPECT_EQ(line->startPoint().x, 0.1 + 0.2);  // exactly: the text holds the shortest round trip
  EXPECT_EQ(line->startPoint().y, 1.0 / 3.0);
  OdDbArcPtr arc = firstOf<OdDbArc>(db);
  // The arc looks down the z axis. Its angles are counted about its own normal, so 0.25 must
  // return unchanged and not mirrored.
  EXPECT_NEAR(arc->normal().z, -1.0, kTol);
  EXPECT_NEAR(arc->startAngle(), 0.25, kTol);
  OdDbPolylinePtr pl = firstOf<OdDbPolyline>(db);
  ASSERT_EQ(pl->numVerts(), 4u);
  EXPECT_EQ(pl->getBulgeAt(1), 0.5);
  EXPECT_TRUE(pl->isClosed());
  double start, end;
  pl->getWidthsAt(0, start, end);
  EXPECT_EQ(start, 0.2);
  EXPECT_EQ(end, 0.4);
  // Vertex 3 is the last, so its width belongs to the closing side back to vertex 0.
  pl->getWidthsAt(3, start, end);
  EXPECT_EQ(end, 0.2);
  EXPECT_EQ(firstOf<OdDbText>(db)->textString(), OdString(u"Wand \u00e4 \u20ac"));

  OdDbRasterImagePtr image = firstOf<OdDbRasterImage>(db);
  OdDbRasterImageDefPtr imageDef = OdDbRasterImageDef::cast(image->imageDefId().openObject());
  ASSERT_FALSE(imageDef.isNull());
  OdDbDictionaryPtr images = OdDbDictionary::cast(OdDbRasterImageDef::imageDictionary(db).openObject());
  // The definition is reached in two ways, through the image and by its name in the dictionary,
  // and both must lead to the same object.
  EXPECT_EQ(images->getAt(u"ground-floor"), image->imageDefId());
  EXPECT_EQ(imageDef->sourceFileName(), OdString(u"ground-floor.png"));
  EXPECT_EQ(image->imageSize().x, 640);
  OdGePoint3d origin;
  OdGeVector3d u, v;
  image->getOrientation(origin, u, v);
  EXPECT_NEAR(origin.x, -20, kTol);
  // The vector spans the whole image, whereas DXF stores it for a single pixel. For 640 pixels and
  // a width of 6.4 the file holds 0.01, and the reader has to multiply it back.
  EXPECT_NEAR(u.x, 6.4, kTol);
  EXPECT_NEAR(v.y, 3.2, kTol);
  EXPECT_EQ(image->clipBoundaryType(), OdDbRasterImage::kPoly);
  ASSERT_EQ(image->clipBoundary().size(), 3u);
  EXPECT_NEAR(image->clipBoundary()[2].x, 320, kTol);
  EXPECT_TRUE(image->isClipped());
  EXPECT_TRUE(image->isSetDisplayOpt(OdDbRasterImage::kTransparent));
  EXPECT_EQ(image->brightness(), 70);

  OdDbBlockTableRecordPtr paper = OdDbBlockTableRecord::cast(db->getPaperSpaceId().openObject());
  // Exactly one entity, so a viewport added by the reader on its own account would show up here.
  ASSERT_EQ(paper->entityIds().size(), 1u);
  OdDbViewportPtr viewport = OdDbViewport::cast(paper->entityIds()[0].openObject());
  ASSERT_FALSE(viewport.isNull());
  EXPECT_EQ(viewport->width(), 200);
  EXPECT_EQ(viewport->viewHeight(), 12);
  EXPECT_EQ(viewport->viewCenter().x, 5);
  // Number 1 stands by convention for the paper space view itself, so the first viewport placed on
  // the sheet has number 2.
  EXPECT_EQ(viewport->number(), 2);

  OdDbBlockReferencePtr ref = firstOf<OdDbBlockReference>(db);
  // Attributes follow their INSERT in the file as separate records; they must end up attached to
  // the reference and not loose in model space.
  ASSERT_EQ(ref->attributeIds().size(), 1u);
  OdDbAttributePtr attr = OdDbAttribute::cast(ref->attributeIds()[0].openObject());
  EXPECT_EQ(attr->tag(), OdString(u"STOREY"));
  EXPECT_EQ(attr->textString(), OdString(u"Ground floor"));
  EXPECT_NEAR(ref->scaleFactors().sx, 2.0, kTol);
  OdDbBlockTableRecordPtr legend = OdDbBlockTableRecord::cast(ref->blockTableRecord().openObject());
  EXPECT_EQ(legend->getName(), OdString(u"VhThermStrLegend"));
  EXPECT_EQ(legend->entityIds().size(), 3u);

  OdDbMTextPtr note = firstOf<OdDbMText>(db);
  // DXF splits long multiline text into pieces of at most 250 characters. These 300 letters and
  // the second line need more than one piece, so this checks that the pieces are joined in order
  // with nothing lost at the seam.
  EXPECT_EQ(note->contents().toUtf8(), (OdString(std::u16string(300, u'x').c_str()) + u"\\Pzweite Zeile \u00fc").toUtf8());
  EXPECT_EQ(note->attachment(), OdDbMText::kBottomLeft);

  OdDbPolyFaceMeshPtr mesh = firstOf<OdDbPolyFaceMesh>(db);
  EXPECT_EQ(mesh->numVertices(), 4);
  ASSERT_EQ(mesh->numFaces(), 2);
  // Looks at the second face, so a reader that gives every face the values of the first is
  // noticed. Corners are indexed from 0 but name vertices from 1: the third corner is vertex 4,
  // the last one.
  OdDbFaceRecordPtr face = OdDbFaceRecord::cast(mesh->faceIds()[1].openObject());
  EXPECT_EQ(face->layer(), OdString(u"Texts"));
  EXPECT_EQ(face->getVertexAt(2), 4);

  double hatchArea = 0.0;
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
  for (const OdDbObjectId& id : ms->entityIds()) {
    // There are two hatches and the patterned one is wanted. If it is missing, the area stays 0
    // and the check fails.
    if (OdDbHatchPtr h = OdDbHatch::cast(id.openObject()); !h.isNull() && !h->isSolidFill()) hatchArea = h->area();
  }
  EXPECT_NEAR(hatchArea, 8.0, kTol);  // 3 x 3 less the 1 x 1 hole
}

// The file comes from another writer, so group orders and entity forms that our writer does not
// produce are covered, such as the old-style polyline and the spline.
TEST(DxfReader, ReadsAThirdPartyDrawingIntoTheExpectedEntities) {
  TempFolder tmp;
  const std::string path = tmp.path("background.dxf");
  const ScriptResult made = runPythonScript("make_dxf.py", {path});
  ASSERT_EQ(made.status, 0) << made.joined();
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDxfReader::Report report;
  OdDxfReader::readFile(db, OdString::fromUtf8(path), &report);

  // The lightweight polyline, the old-style one and the spline are all polylines here.
  const std::map<std::string, int> expected = {{"OdDbBlockReference", 1}, {"OdDbHatch", 2},       {"OdDbLine", 2},
                                               {"OdDbPolyline", 3},       {"OdDbRasterImage", 1}, {"OdDbText", 1}};
  EXPECT_EQ(modelSpaceCounts(db), expected);
  EXPECT_EQ(report.entitiesSkipped, 0);
  // The spline's curve is approximated, and that is said.
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_NE(report.warnings[0].toUtf8().find("SPLINE"), std::string::npos);

  EXPECT_EQ(layerColor(db, u"Plan").green(), 20);
  std::vector<OdDbPolylinePtr> plines;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
  for (const OdDbObjectId& id : space->entityIds()) {
    if (OdDbPolylinePtr p = OdDbPolyline::cast(id.openObject()); !p.isNull()) plines.push_back(p);
  }
  ASSERT_EQ(plines.size(), 3u);  // in file order: lightweight, old-style, spline
  EXPECT_EQ(plines[0]->getBulgeAt(0), 0.5);
  const OdDbPolylinePtr& old = plines[1];
  ASSERT_EQ(old->numVerts(), 3u);
  EXPECT_TRUE(old->isClosed());
  // A bulge of 1 is a half circle, as 4 * atan(1) is pi.
  EXPECT_EQ(old->getBulgeAt(0), 1.0);
  double start, end;
  old->getWidthsAt(0, start, end);
  EXPECT_EQ(start, 0.5);
  EXPECT_EQ(end, 0.1);
  OdGePoint2d corner;
  old->getPointAt(2, corner);
  EXPECT_EQ(corner.y, 24);
  // The cubic of control points (0,30) (1,32) (3,32) (4,30) at z = 2 passes at its middle
  // through ((0 + 3 + 9 + 4) / 8, (30 + 96 + 96 + 30) / 8) = (2, 31.5).
  const OdDbPolylinePtr& spline = plines[2];
  // The middle of the curve is a vertex only if the number of segments is even, which means an odd
  // number of vertices. With 33 vertices, for example, index 16 has 16 segments on either side.
  ASSERT_EQ(spline->numVerts() % 2, 1u);
  OdGePoint3d mid, first, last;
  spline->getPointAt(spline->numVerts() / 2, mid);
  spline->getPointAt(0, first);
  spline->getPointAt(spline->numVerts() - 1, last);
  EXPECT_NEAR(mid.distanceTo({2, 31.5, 2}), 0.0, kTol);
  // The curve starts and ends in its outer control points, and the z of 2 shows that the height of
  // the spline was carried into the polyline.
  EXPECT_NEAR(first.distanceTo({0, 30, 2}), 0.0, kTol);
  EXPECT_NEAR(last.distanceTo({4, 30, 2}), 0.0, kTol);

  OdDbRasterImagePtr image = firstOf<OdDbRasterImage>(db);
  EXPECT_EQ(OdDbRasterImageDef::cast(image->imageDefId().openObject())->sourceFileName(), OdString(u"plan.png"));
  OdGePoint3d origin;
  OdGeVector3d u, v;
  image->getOrientation(origin, u, v);
  EXPECT_NEAR(origin.y, 10, kTol);
  EXPECT_NEAR(u.x, 6.4, kTol);
  EXPECT_NEAR(v.y, 3.2, kTol);
  // The rectangular kind of clipping; the round trip test above covers the polygonal one.
  EXPECT_EQ(image->clipBoundaryType(), OdDbRasterImage::kRect);
  EXPECT_TRUE(image->isClipped());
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

// The name becomes part of the test's name, so it must be unique in the list and consist of
// letters, digits and underscores.
struct HostileCase {
  const char* name;
  std::string text;
};

// These two have to stand before the arrays below: the strings there are put together from them at
// program start, in the order of definition within the file.
const std::string kGoodHead = "0\nSECTION\n2\nENTITIES\n";
const std::string kGoodTail = "0\nENDSEC\n0\nEOF\n";

// DXF text is pairs of lines, a group code and then its value, and every case breaks one rule of
// that or of the entity. The huge counts are followed by little or no data, so the reader has to
// check a count against what is there; running out of memory would not be the OdError expected. In
// the last case a mesh face names vertex 99999 of a mesh without vertices.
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
    {"image_clip_count_beyond_data", kGoodHead + "0\nIMAGE\n71\n2\n91\n999999999\n14\n0\n24\n0\n" + kGoodTail},
    {"image_clip_y_without_x", kGoodHead + "0\nIMAGE\n71\n2\n24\n0\n" + kGoodTail},
    {"viewport_negative_size", kGoodHead + "0\nVIEWPORT\n40\n-1\n41\n1\n" + kGoodTail},
    {"polyline_vertex_number_out_of_range",
     kGoodHead + "0\nPOLYLINE\n70\n64\n0\nVERTEX\n70\n128\n71\n99999\n0\nSEQEND\n" + kGoodTail},
};

class DxfReaderHostile : public ::testing::TestWithParam<HostileCase> {};

// Some of these files are wrong only near their end, after a readable entity, so the reader must
// not leave behind what it had made by then. The number of objects is what is compared, not their
// contents.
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

// The unknown section comes first and must be passed over up to its ENDSEC without a warning. The
// two solids are counted one by one but reported once, and the line after them shows that reading
// carries on.
TEST(DxfReader, UnknownEntitiesAndSectionsAreSkippedWithAWarning) {
  const std::string text = "0\nSECTION\n2\nTHUMBNAILIMAGE\n90\n0\n0\nENDSEC\n" + kGoodHead +
                           "0\n3DSOLID\n8\n0\n0\n3DSOLID\n8\n0\n0\nLINE\n10\n1\n11\n2\n" + kGoodTail;
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDxfReader::Report report;
  OdDxfReader::read(db, text.data(), text.size(), &report);
  EXPECT_EQ(report.entitiesRead, 1);
  EXPECT_EQ(report.entitiesSkipped, 2);
  ASSERT_EQ(report.warnings.size(), 1u);  // one warning for both
  EXPECT_NE(report.warnings[0].toUtf8().find("3DSOLID"), std::string::npos);
}

struct SkippedCase {
  const char* name;
  std::string entities;  // the entities section's records
  const char* warning;   // a part of the one warning expected
};

// A spline needs as many knots as control points plus degree plus 1. The first case has two points
// of degree 3 and three knots where six are needed. The second has the right number, 2 + 1 + 1 =
// 4, so it is the fall from 1 to 0 that rules it out. Flag 16 of a polyline marks a polygon mesh.
const SkippedCase kSkipped[] = {
    // Eight knots for four control points of degree 3 would do; three do not.
    {"spline_knots_not_matching_and_no_fit_points",
     "0\nSPLINE\n71\n3\n40\n0\n40\n0\n40\n1\n10\n0\n20\n0\n30\n0\n10\n1\n20\n1\n30\n0\n", "SPLINE"},
    // Common groups ahead of everything else once reached an entity not yet made.
    {"spline_knots_decreasing",
     "0\nSPLINE\n60\n0\n62\n3\n71\n1\n40\n1\n40\n0\n40\n0\n40\n1\n10\n0\n20\n0\n30\n0\n10\n1\n20\n1\n30\n0\n",
     "SPLINE"},
    {"polygon_mesh", "0\nPOLYLINE\n70\n16\n0\nVERTEX\n10\n0\n20\n0\n0\nSEQEND\n", "polygon meshes"},
    // Common groups ahead of the kind once reached an entity not yet made.
    {"polyline_without_vertices", "0\nPOLYLINE\n60\n0\n62\n3\n70\n1\n0\nSEQEND\n", "without vertices"},
    {"image_without_definition", "0\nIMAGE\n10\n0\n20\n0\n13\n4\n23\n4\n340\n7F\n", "definition"},
    // A constraint dimension: a linear type without a block to show.
    {"dimension_without_block", "0\nDIMENSION\n8\n0\n70\n0\n13\n0\n14\n4\n", "without its block"},
};

class DxfReaderSkipped : public ::testing::TestWithParam<SkippedCase> {};

// Unlike the hostile files these are sound as DXF, so the reader must not throw. The line added
// behind each entity has to be read, which shows that the reader found the end of the one it left
// out.
TEST_P(DxfReaderSkipped, LeavesTheEntityOutWithAWarningAndReadsTheRest) {
  const std::string text = kGoodHead + GetParam().entities + "0\nLINE\n10\n1\n11\n2\n" + kGoodTail;
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDxfReader::Report report;
  OdDxfReader::read(db, text.data(), text.size(), &report);
  EXPECT_EQ(report.entitiesRead, 1);
  EXPECT_EQ(report.entitiesSkipped, 1);
  // Asserted, as the next check takes the first warning; it also means that one skipped entity is
  // reported once.
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_NE(report.warnings[0].toUtf8().find(GetParam().warning), std::string::npos) << report.warnings[0].toUtf8();
}

INSTANTIATE_TEST_SUITE_P(Files, DxfReaderSkipped, ::testing::ValuesIn(kSkipped),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DxfReader, ThreeDimensionalPolylineOffItsPlaneIsFlattenedWithAWarning) {
  const std::string text = kGoodHead +
                           "0\nPOLYLINE\n70\n8\n0\nVERTEX\n10\n0\n20\n0\n30\n1\n70\n32\n"
                           "0\nVERTEX\n10\n3\n20\n0\n30\n2\n70\n32\n0\nSEQEND\n" + kGoodTail;
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDxfReader::Report report;
  OdDxfReader::read(db, text.data(), text.size(), &report);
  OdDbPolylinePtr pl = firstOf<OdDbPolyline>(db);
  ASSERT_FALSE(pl.isNull());
  // The vertices lie at z 1 and z 2. Both are kept, and the second is brought down to the plane of
  // the first instead of being dropped.
  ASSERT_EQ(pl->numVerts(), 2u);
  EXPECT_EQ(pl->elevation(), 1.0);  // the first vertex's plane
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_NE(report.warnings[0].toUtf8().find("flattened"), std::string::npos);
}

// The three spellings in turn: a caret and a space stand for the caret itself, a caret and J for a
// line feed, and \U+00E4 for the letter with that code. So "a^ b^Jc" becomes a^b, a line break and
// c.
TEST(DxfReader, CaretEscapesAndUnicodeSpellingsAreDecoded) {
  const std::string text = kGoodHead + "0\nTEXT\n1\na^ b^Jc \\U+00E4\n40\n1\n" + kGoodTail;
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDxfReader::read(db, text.data(), text.size());
  EXPECT_EQ(firstOf<OdDbText>(db)->textString(), OdString(u"a^b\nc \u00e4"));
}

}  // namespace
