// The STL export module: what of a drawing becomes triangles, how they face, and the file that
// comes out, checked by reading it back and by admesh.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>

#include "ents_test_support.h"
#include "od/base/OdError.h"
#include "od/base/OdMemoryStream.h"
#include "od/db/OdDbAtomicFileStream.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbPolyFaceMesh.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbSpatialFilter.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/stl/OdStlExportModule.h"
#include "od/stl/OdStlTriangleCollector.h"
#include "stl_test_support.h"

namespace {
namespace fs = std::filesystem;

// Coordinates go through single precision in the file.
constexpr double kFileTol = 1e-6;

// A unit cube at the origin as a polyface mesh of six quadrilaterals, each counter-clockwise
// seen from outside: 12 triangles, area 6, volume 1. The mesh is in its database already.
void fillUnitBox(OdDbPolyFaceMesh* mesh, OdDbDatabase* db) {
  const OdGePoint3d corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (const OdGePoint3d& c : corners) {
    OdDbPolyFaceMeshVertexPtr v = OdDbPolyFaceMeshVertex::createObject();
    v->setPosition(c);
    mesh->appendVertex(v);
  }
  const int quads[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
  for (const auto& q : quads) {
    OdDbFaceRecordPtr face = OdDbFaceRecord::createObject();
    face->setDatabaseDefaults(db);
    for (int i = 0; i < 4; ++i) face->setVertexAt(i, static_cast<OdInt16>(q[i]));
    mesh->appendFaceRecord(face);
  }
}

OdDbObjectId addUnitBox(OdDbDatabase* db, OdDbBlockTableRecord* block = nullptr) {
  OdDbPolyFaceMeshPtr mesh = OdDbPolyFaceMesh::createObject();
  OdDbObjectId id;
  if (block != nullptr) {
    mesh->setDatabaseDefaults(db);
    id = block->appendOdDbEntity(mesh);
  } else {
    id = appendToModelSpace(db, mesh);
  }
  fillUnitBox(mesh.get(), db);
  return id;
}

// A solid hatch over a square with corners (x0, y0) and (x0 + side, y0 + side) at z 0; an
// optional centred hole of half the side.
void addSolidSquare(OdDbDatabase* db, double x0, double y0, double side, bool hole) {
  OdDbHatchPtr h = OdDbHatch::createObject();
  h->setPattern(OdDbHatch::kPreDefined, u"SOLID");
  h->appendLoop(OdDbHatch::kExternal,
                OdGePoint2dArray{{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}},
                OdGeDoubleArray());
  if (hole) {
    const double a = side / 4, b = 3 * side / 4;
    h->appendLoop(OdDbHatch::kDefault, OdGePoint2dArray{{x0 + a, y0 + a}, {x0 + b, y0 + a}, {x0 + b, y0 + b}, {x0 + a, y0 + b}},
                  OdGeDoubleArray());
  }
  appendToModelSpace(db, h);
}

OdStlExportModule* stlModule() {
  odStlExportInitialize();
  OdRxModulePtr module = odrxDynamicLinker()->loadModule(OdString(kOdStlExportModuleName), true);
  return dynamic_cast<OdStlExportModule*>(module.get());
}

class StlExport : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhstlXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Exports model space of db to a new file through a stream made like the document makes it.
  OdResult exportTo(const fs::path& file, bool ascii = false, bool normals = true, double deviation = 0.01) {
    OdStlExportModule* stl = stlModule();
    if (stl == nullptr) return eNotApplicable;
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject();
    OdDbAtomicFileStream stream(OdString(file.string().c_str()));
    return stl->exportStl(db.get(), ms.get(), &stream, ascii, deviation, normals);
  }

  OdDbDatabasePtr db = newEntsTestDatabase();
  fs::path dir;
};

TEST_F(StlExport, BoxAndSolidSquareReadBackFacingOutAndPassAdmesh) {
  addUnitBox(db);
  addSolidSquare(db, 2, 0, 1, false);
  const fs::path file = dir / "scene.stl";
  ASSERT_EQ(exportTo(file), eOk);

  const auto stl = readBinaryStl(file);
  ASSERT_TRUE(stl.has_value());
  EXPECT_NE(stl->header.rfind("solid", 0), 0u);  // else readers take it for the text form
  ASSERT_EQ(stl->facets.size(), 14u);
  int boxFacets = 0, squareFacets = 0;
  for (const ReadFacet& f : stl->facets) {
    EXPECT_EQ(f.attribute, 0u);
    EXPECT_TRUE(f.normal.isEqualTo(orderNormal(f), OdGeTol(kFileTol)));
    const OdGePoint3d centroid((f.v[0].x + f.v[1].x + f.v[2].x) / 3, (f.v[0].y + f.v[1].y + f.v[2].y) / 3,
                               (f.v[0].z + f.v[1].z + f.v[2].z) / 3);
    if (centroid.x < 1.5) {
      ++boxFacets;
      // Outward: the normal points away from the cube's centre.
      EXPECT_GT(f.normal.dotProduct(centroid - OdGePoint3d(0.5, 0.5, 0.5)), 0.0);
    } else {
      ++squareFacets;
      EXPECT_TRUE(f.normal.isEqualTo(OdGeVector3d::kZAxis, OdGeTol(kFileTol)));
    }
  }
  EXPECT_EQ(boxFacets, 12);
  EXPECT_EQ(squareFacets, 2);

  if (!admeshAvailable()) GTEST_SKIP() << "admesh is not installed";
  // Checked as written: admesh's default repairs would glue the open square to the box.
  const auto report = admeshReport(file, "--exact --normal-directions --normal-values");
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.at("Number of facets"), 14);
  EXPECT_EQ(report.at("Number of parts"), 2);
  // The square's two triangles share one edge; their four outer edges are open.
  EXPECT_EQ(report.at("Facets with 2 disconnected edges"), 2);
  EXPECT_EQ(report.at("Total disconnected facets"), 2);
  EXPECT_EQ(report.at("Degenerate facets"), 0);
  EXPECT_EQ(report.at("Facets reversed"), 0);
  EXPECT_EQ(report.at("Backwards edges"), 0);
  EXPECT_EQ(report.at("Normals fixed"), 0);
}

struct FormCase {
  const char* name;
  bool ascii;
  bool normals;
  const char* fileType;
  double normalsFixed;  // admesh puts right the zero normals, and only those
};

const FormCase kFormCases[] = {
    {"binary_with_normals", false, true, "Binary STL file", 0},
    {"ascii_with_normals", true, true, "ASCII STL file", 0},
    {"binary_zero_normals", false, false, "Binary STL file", 12},
};

class StlExportForm : public StlExport, public ::testing::WithParamInterface<FormCase> {};

TEST_P(StlExportForm, ClosedBoxIsOneSoundPartOfUnitVolume) {
  if (!admeshAvailable()) GTEST_SKIP() << "admesh is not installed";
  addUnitBox(db);
  const fs::path file = dir / "box.stl";
  ASSERT_EQ(exportTo(file, GetParam().ascii, GetParam().normals), eOk);
  std::string type;
  const auto report = admeshReport(file, "", &type);
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(type, GetParam().fileType);
  EXPECT_EQ(report.at("Number of facets"), 12);
  EXPECT_EQ(report.at("Number of parts"), 1);
  EXPECT_EQ(report.at("Total disconnected facets"), 0);
  EXPECT_EQ(report.at("Facets reversed"), 0);
  EXPECT_EQ(report.at("Normals fixed"), GetParam().normalsFixed);
  EXPECT_NEAR(report.at("Volume"), 1.0, kFileTol);
}

INSTANTIATE_TEST_SUITE_P(Forms, StlExportForm, ::testing::ValuesIn(kFormCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeptCase {
  const char* name;
  std::function<void(OdDbDatabase*)> build;
  std::size_t facets;  // 0 also means nothing at all is written
  double area;
};

OdDbObjectId frozenLayer(OdDbDatabase* db) {
  OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
  layer->setName(u"Frozen");
  layer->setIsFrozen(true);
  return layers->add(layer);
}

// A block holding the unit box, referenced at (10, 0, 0) at twice its size.
void scaledBoxReference(OdDbDatabase* db) {
  OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(u"Box");
  const OdDbObjectId blockId = blocks->add(block);
  addUnitBox(db, block.get());
  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  ref->setBlockTableRecord(blockId);
  ref->setPosition({10, 0, 0});
  ref->setScaleFactors(OdGeScale3d(2.0));
  appendToModelSpace(db, ref);
}

// The unit cube's six faces as polygons, counter-clockwise seen from outside.
void drawUnitCubeFaces(OdGiGeometry& geometry) {
  const OdGePoint3d c[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  for (const auto& q : quads) {
    const OdGePoint3d face[4] = {c[q[0]], c[q[1]], c[q[2]], c[q[3]]};
    geometry.polygon(4, face);
  }
}

}  // namespace

// An element that leaves its form to the views, as the building elements do, drawing it only in
// a viewport that no view's record names; or, with worldForm, one whose world drawing is whole
// (a viewport drawing would give the cube twice).
class ViewDrawnCube : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(ViewDrawnCube);
  bool worldForm = false;

protected:
  bool subWorldDraw(OdGiWorldDraw* wd) const override {
    if (worldForm) drawUnitCubeFaces(wd->geometry());
    return worldForm;
  }
  void subViewportDraw(OdGiViewportDraw* vd) const override {
    if (vd->viewportObjectId() == nullptr) drawUnitCubeFaces(vd->geometry());
  }
};
ODRX_DEFINE_MEMBERS(ViewDrawnCube, OdDbEntity, ViewDrawnCube::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(ViewDrawnCube);

namespace {

void addViewDrawnCube(OdDbDatabase* db, bool worldForm) {
  if (ViewDrawnCube::desc() == nullptr) ViewDrawnCube::rxInit();
  OdSmartPtr<ViewDrawnCube> cube = ViewDrawnCube::createObject();
  cube->worldForm = worldForm;
  appendToModelSpace(db, cube);
}

const KeptCase kKeptCases[] = {
    {"cube_the_views_draw", [](OdDbDatabase* db) { addViewDrawnCube(db, false); }, 12, 6.0},
    {"cube_drawn_whole_by_the_world_drawing", [](OdDbDatabase* db) { addViewDrawnCube(db, true); }, 12, 6.0},
    {"box_mesh", [](OdDbDatabase* db) { addUnitBox(db); }, 12, 6.0},
    // The hole's four sides need more triangles than the plain square's two.
    {"solid_square_with_hole", [](OdDbDatabase* db) { addSolidSquare(db, 0, 0, 4, true); }, 8, 12.0},
    {"box_by_reference_scaled_2", scaledBoxReference, 12, 24.0},
    // A wide segment is its band: 4 long, 0.5 wide.
    {"wide_polyline",
     [](OdDbDatabase* db) {
       OdDbPolylinePtr pl = OdDbPolyline::createObject();
       pl->addVertexAt(0, {0, 0}, 0.0, 0.5, 0.5);
       pl->addVertexAt(1, {4, 0});
       appendToModelSpace(db, pl);
     },
     2, 2.0},
    {"line_and_circle_are_no_surfaces",
     [](OdDbDatabase* db) {
       OdDbLinePtr line = OdDbLine::createObject();
       line->setStartPoint({0, 0, 0});
       line->setEndPoint({1, 1, 0});
       appendToModelSpace(db, line);
       OdDbCirclePtr circle = OdDbCircle::createObject();
       circle->setRadius(1.0);
       appendToModelSpace(db, circle);
     },
     0, 0.0},
    {"pattern_hatch_is_lines",
     [](OdDbDatabase* db) {
       OdDbHatchPtr h = OdDbHatch::createObject();
       h->setPattern(OdDbHatch::kPreDefined, u"ANSI31");
       h->appendLoop(OdDbHatch::kExternal, OdGePoint2dArray{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, OdGeDoubleArray());
       appendToModelSpace(db, h);
     },
     0, 0.0},
    {"invisible_box",
     [](OdDbDatabase* db) {
       OdDbEntityPtr box = addUnitBox(db).safeOpenObject(OdDb::kForWrite);
       box->setVisibility(OdDb::kInvisible);
     },
     0, 0.0},
    {"box_on_frozen_layer",
     [](OdDbDatabase* db) {
       const OdDbObjectId layer = frozenLayer(db);
       OdDbEntityPtr box = addUnitBox(db).safeOpenObject(OdDb::kForWrite);
       box->setLayer(layer, false);
     },
     0, 0.0},
};

class StlExportKept : public StlExport, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(StlExportKept, KeepsOnlySurfacesWithTheirArea) {
  GetParam().build(db.get());
  const fs::path file = dir / "kept.stl";
  ASSERT_EQ(exportTo(file), eOk);
  const auto stl = readBinaryStl(file);
  ASSERT_TRUE(stl.has_value());
  EXPECT_EQ(stl->facets.size(), GetParam().facets);
  double area = 0.0;
  for (const ReadFacet& f : stl->facets) area += facetArea(f);
  EXPECT_NEAR(area, GetParam().area, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Entities, StlExportKept, ::testing::ValuesIn(kKeptCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reference of the box at (10, 0, 0) twice its size, clipped to x in [9, 11] (or, inverted,
// to what lies outside that strip): only the triangles within the clip are written, cut where
// the boundary crosses them.
TEST_F(StlExport, ClippedReferenceKeepsOnlyTheInnerTriangles) {
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "outside" : "inside");
    db = newEntsTestDatabase();
    scaledBoxReference(db.get());
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject();
    OdDbBlockReferencePtr ref = OdDbBlockReference::cast(ms->entityIds()[ms->entityIds().size() - 1].safeOpenObject(OdDb::kForWrite));
    ASSERT_FALSE(ref.isNull());
    OdDbSpatialFilterPtr filter = OdDbSpatialFilter::createObject();
    ASSERT_EQ(filter->setDefinition(OdGePoint2dArray{{9, -5}, {11, 5}}, OdGeVector3d::kZAxis, 0.0,
                                    kOdDbInfiniteClipDepth, kOdDbInfiniteClipDepth, true),
              eOk);
    filter->setInverted(inverted);
    ASSERT_EQ(OdDbIndexFilterManager::addFilter(ref.get(), filter.get()), eOk);
    // Moving the reference afterwards carries its clip along.
    ASSERT_EQ(ref->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 100, 0))), eOk);
    ref.release();
    filter.release();
    ms.release();
    const fs::path file = dir / "clipped.stl";
    ASSERT_EQ(exportTo(file), eOk);
    const auto stl = readBinaryStl(file);
    ASSERT_TRUE(stl.has_value());
    double area = 0.0;
    for (const ReadFacet& f : stl->facets) {
      area += facetArea(f);
      for (const OdGePoint3d& v : f.v) {
        EXPECT_GE(v.y, 100.0 - 1e-4);
        if (!inverted) EXPECT_LE(v.x, 11.0 + 1e-4);
        else EXPECT_GE(v.x, 11.0 - 1e-4);
      }
    }
    // Either way: one end of the box (4) and half of the four sides along x (4 x 2).
    EXPECT_NEAR(area, 12.0, 1e-5);
    if (!admeshAvailable()) continue;
    const auto report = admeshReport(file, "--exact");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.at("Number of facets"), static_cast<double>(stl->facets.size()));
    EXPECT_EQ(report.at("Degenerate facets"), 0);
  }
}

// A circle drawn filled becomes a fan of triangles whose chords stay within the deviation; the
// same circle drawn as an outline gives nothing.
TEST(StlTriangleCollector, FilledCircleFollowsTheDeviation) {
  for (const double deviation : {0.1, 0.01, 0.001}) {
    OdStlTriangleCollector collector(deviation);
    collector.setFillType(kOdGiFillAlways);
    collector.circle(OdGePoint3d(5, 5, 0), 1.0, OdGeVector3d::kZAxis);
    double area = 0.0;
    for (const OdStlTriangle& t : collector.triangles()) {
      const OdGeVector3d n = (t.vertices[1] - t.vertices[0]).crossProduct(t.vertices[2] - t.vertices[0]);
      EXPECT_GT(n.z, 0.0) << "faces the circle's normal";
      area += 0.5 * n.length();
    }
    // An inscribed polygon with sagitta s <= deviation misses at most perimeter * s.
    EXPECT_LE(area, std::numbers::pi + 1e-12) << deviation;
    EXPECT_GE(area, std::numbers::pi - 2 * std::numbers::pi * deviation) << deviation;
  }
  OdStlTriangleCollector outline(0.01);
  outline.circle(OdGePoint3d(5, 5, 0), 1.0, OdGeVector3d::kZAxis);
  EXPECT_TRUE(outline.triangles().empty());
}

TEST_F(StlExport, RefusesMissingArgumentsAndLeavesNoFileWhenTheWriteFails) {
  OdStlExportModule* stl = stlModule();
  ASSERT_NE(stl, nullptr);
  addUnitBox(db);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject();
  OdMemoryStream memory;
  EXPECT_EQ(stl->exportStl(nullptr, ms.get(), &memory, false, 0.01, true), eNoDatabase);
  EXPECT_EQ(stl->exportStl(db.get(), nullptr, &memory, false, 0.01, true), eInvalidInput);
  EXPECT_EQ(stl->exportStl(db.get(), ms.get(), nullptr, false, 0.01, true), eInvalidInput);
  EXPECT_EQ(memory.length(), 0u);

  // The disk runs full after the header: the error reaches the caller and the target never
  // appears, nor does the temporary file stay.
  const fs::path file = dir / "full.stl";
  {
    OdDbAtomicFileStream stream(OdString(file.string().c_str()));
    stream.setWriteLimit(100);
    EXPECT_THROW(stl->exportStl(db.get(), ms.get(), &stream, false, 0.01, true), OdError);
  }
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
