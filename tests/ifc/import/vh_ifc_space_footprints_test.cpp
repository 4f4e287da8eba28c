// Space footprints on solids built here and on the shared samples: which section faces of a space
// become footprints, their floor and ceiling pieces, the notches of columns on a space's outline
// filled, and the obstructions made of columns standing in the space, through the database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcColumn.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcSpace.h>

#include "document/ifc_import_documents.h"
#include "elements/vh_simple_obstruction_obj.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_footprints.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc_import_engine.h"
#include "ifc_import_samples.h"
#include "ifc_model_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"

namespace {
namespace fs = std::filesystem;
using namespace ifcmodeltest;

// A corner and three sizes, not two corners: {5, 0, 0, 5, 8, 3} spans x from 5 to 10, y from 0 to
// 8 and z from 0 to 3.
struct Block {
  double x, y, z, dx, dy, dz;
};

TopoDS_Solid solid(const Block& b) { return box(gp_Pnt(b.x, b.y, b.z), b.dx, b.dy, b.dz); }

// A horizontal face at height z. The plane's origin stays at x = y = 0, so the parameter bounds
// handed to MakeFace are world coordinates; moving the origin to the corner would shift the face
// twice.
TopoDS_Face rectangle(double x, double y, double dx, double dy, double z = 0.0) {
  return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, z), gp::DZ()), x, x + dx, y, y + dy).Face();
}

// The shapes' owner: solids are only handed out while the object they belong to lives.
const std::shared_ptr<IfcSpace>& owner() {
  // One object, made on first use and kept until the program ends, owns the shapes of all tests
  // here, so no solid can outlive its owner.
  static const auto object = std::make_shared<IfcSpace>();
  return object;
}

// The records are put together by hand, so their box has to be set by hand as well. It is computed
// from the same solids as the body, because slabs are tried against a space only where their boxes
// meet.
template <class Record>
void giveBox(Record& record, const std::vector<TopoDS_Solid>& solids) {
  Bnd_Box b;
  VhIfcProductData::computeBoundingBoxOf(solids, b);
  record.SetBBox(b);
}

// A space of the solids, as its own body or, with `children`, as one child product per solid.
std::shared_ptr<VhIfcSpaceData> space(const std::vector<TopoDS_Solid>& solids, std::uint8_t category = 2,
                                      bool children = false) {
  ShapeData shape;
  if (children) {
    std::vector<ShapeData> parts;
    for (const TopoDS_Solid& s : solids) parts.push_back(shapeData({rep(L"Body", {s})}, {}, owner()));
    // The space itself gets no representation here; its solids can be reached only through the
    // child products.
    shape = shapeData({}, parts, owner());
  } else {
    shape = shapeData({rep(L"Body", std::vector<TopoDS_Shape>(solids.begin(), solids.end()))}, {}, owner());
  }
  auto data = std::make_shared<VhIfcSpaceData>(nullptr, shape, OdString(u"storey"));
  giveBox(*data, solids);
  auto record = std::make_shared<clsVhSpaceData>(data);
  // The category decides whether a space gets footprints at all: 0 gives none, while 2 is the
  // ordinary room used by default.
  record->type = category;
  data->SetVhSpaceData(record);
  return releasingItsRecord(data);
}

// Elevation and height are not derived from the solid, so the caller must pass values that agree
// with it: a solid from z = -1 and 5 high goes with -1.0 and 5.0. The default GlobalId is the name
// the tests later expect on the obstruction.
std::shared_ptr<VhIfcColumnData> column(const TopoDS_Solid& s, double elevation, double height,
                                        const wchar_t* guid = L"1ColumnGlobalId0000000") {
  auto product = std::make_shared<IfcColumn>();
  product->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(guid);
  auto data = std::make_shared<VhIfcColumnData>(product, shapeData({rep(L"Body", {s})}, {}, owner()));
  giveBox(*data, {s});
  data->SetElevation(elevation);
  data->SetHeight(height);
  return data;
}

// Gives each test a fresh reader and an import document in the test folder. The document is made
// after the base class's set-up, as its path lies in that folder, and is released before the base
// class's tear-down. Storeys and obstructions made by a test stay in that document's database
// until then, so cases run in a loop see what earlier cases left.
class SpaceFootprints : public ImportEngineTest {
protected:
  void SetUp() override {
    ImportEngineTest::SetUp();
    // With the energy layers, the obstructions' among them.
    vhDocOptions options{};
    options.layerFlags = VH_OPTIONS_ENERGY_LAYERS;
    document = ifcImportDocuments().createImportDocument(OdString::fromUtf8((dir / "out.dwg").string()), &options);
  }
  void TearDown() override {
    document.reset();
    ImportEngineTest::TearDown();
  }
  OdDbDatabase* db() { return document->importDatabase(); }
  std::shared_ptr<VhIfcBuildingStoreyData> storey(double elevation, double height) {
    auto s = std::make_shared<VhIfcBuildingStoreyData>(std::make_shared<IfcBuildingStorey>(), nullptr);
    s->SetName(OdString(u"Ground"));
    s->SetElevation(elevation);
    s->SetHeight(height);
    // Comes last because the level is created from the storey record, which must have its name,
    // elevation and height by then. The id stored here is what an obstruction's levelId is
    // compared with.
    s->SetObjectId(reader.createStoreyLevel(db(), s, OdDbObjectId()));
    return s;
  }
  // Finds the obstructions by walking the whole model space instead of asking the reader, so the
  // tests see what really reached the database. The list includes those of earlier cases in the
  // same test.
  std::vector<VhSimpleObstructionObjPtr> obstructions() {
    std::vector<VhSimpleObstructionObjPtr> out;
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      // The cast yields null for entities of other classes, which are thereby passed over.
      VhSimpleObstructionObjPtr o = VhSimpleObstructionObj::cast(it->entity().get());
      if (!o.isNull()) out.push_back(o);
    }
    return out;
  }
  VhIfcDataReader reader{vhIfcImportCallbacks{}, nullptr};
  std::unique_ptr<VhIfcImportDocument> document;
};

// The face's extent along x.
std::pair<double, double> xRangeOf(const TopoDS_Face& face) {
  Bnd_Box b;
  // With false the box comes from the geometry and not from a triangulation. It is widened a
  // little by the shapes' tolerance, so the ranges are meant for comparison with one another
  // within 1e-6, not for exact coordinates.
  BRepBndLib::Add(face, b, false);
  double x0, y0, z0, x1, y1, z1;
  b.Get(x0, y0, z0, x1, y1, z1);
  return {x0, x1};
}

// Made one after the other or with each footprint's floor and ceiling sides on the pool, the
// pieces are those of the footprint they belong to.
TEST_F(SpaceFootprints, EachSectionFaceOfASpaceBecomesAFootprintWithFloorAndCeilingPieces) {
  // Each case lists the solids of one space and the footprints expected from them. Two child boxes
  // meeting at x = 5 must join into one footprint of 80, whereas boxes with a gap between them
  // stay apart. The solid starting at z = 0.2 must still give a footprint on the storey's plane at
  // z = 0, and a section of 0.09 x 0.1 = 0.009 is too small to give one.
  struct Case {
    const char* name;
    std::vector<Block> solids;
    std::uint8_t category;
    bool children;
    // An empty list means no footprint. The order is that of the solids and not of size: widths 2,
    // 3 and 2.5 by 8 deep give 16, 24 and 20.
    std::vector<double> areas;  // of the footprints, in order
  } cases[] = {
      {"a room", {{0, 0, 0, 10, 8, 3}}, 2, false, {80.0}},
      {"an area space (category 0)", {{0, 0, 0, 10, 8, 3}}, 0, false, {}},
      {"no own solids, two child products", {{0, 0, 0, 5, 8, 3}, {5, 0, 0, 5, 8, 3}}, 2, true, {80.0}},
      {"cut into two faces", {{0, 0, 0, 4, 8, 3}, {6, 0, 0, 4, 8, 3}}, 2, false, {32.0, 32.0}},
      {"cut into three faces of three sizes", {{0, 0, 0, 2, 8, 3}, {3, 0, 0, 3, 8, 3}, {7, 0, 0, 2.5, 8, 3}}, 2, false,
       {16.0, 24.0, 20.0}},
      {"on a floor finish 0.2 up", {{0, 0, 0.2, 10, 8, 2.8}}, 2, false, {80.0}},
      {"a section of 0.009 m²", {{0, 0, 0, 0.09, 0.1, 3}}, 2, false, {}},
  };
  for (const bool parallel : {false, true}) {
    // The same rooms are also built far from the origin, where coordinates leave fewer digits for
    // the fraction: near 1e7 neighbouring doubles are about 2e-9 apart. The 1e-6 tolerances below
    // must hold there too.
    for (const double offset : {0.0, 5e6, 1e7}) {
      const auto s = storey(0.0, 3.0);
      // The slab under the floor and the one over the ceiling, brought down onto the floor plane.
      const auto under = slabBetween(-0.3, 0.0), over = slabBetween(3.0, 3.3);
      // Both slab outlines cover the full 10 x 8, so every footprint is expected to have exactly
      // one floor piece and one ceiling piece of its own area. The ceiling outline also lies at z
      // = 0; raising its pieces to 0 + 3.0 is left to the step under test.
      const VhIfcDataReader::SlabFootprintList floors{
          std::make_shared<VhIfcSlabFootPrintData>(rectangle(offset, offset, 10, 8), s->Product(), under)};
      const VhIfcDataReader::SlabFootprintList ceilings{
          std::make_shared<VhIfcSlabFootPrintData>(rectangle(offset, offset, 10, 8), s->Product(), over)};
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset) + (parallel ? ", on the pool" : ""));
        std::vector<TopoDS_Solid> solids;
        // Taken by value, since the offset is added to the copy and the case is used again for the
        // next offset.
        for (Block b : c.solids) {
          b.x += offset;
          b.y += offset;
          solids.push_back(solid(b));
        }
        const auto room = space(solids, c.category, c.children);
        reader.buildSpaceFootPrint(db(), room, s, {}, floors, ceilings, {}, parallel);
        const auto& footprints = room->FootPrints();
        // An assertion and not an expectation, because the loop below indexes c.areas by the
        // footprint's position.
        ASSERT_EQ(footprints.size(), c.areas.size());
        for (std::size_t i = 0; i < footprints.size(); ++i) {
          const auto& f = footprints[i];
          EXPECT_NEAR(localAreaOf(f->face), c.areas[i], 1e-6);
          EXPECT_NEAR(zOf(f->face), 0.0, 1e-6);
          EXPECT_EQ(f->space.get(), room.get());
          EXPECT_EQ(f->storey, s->Product());
          ASSERT_EQ(f->floorFaces.size(), 1u);
          EXPECT_EQ(f->floorFaces[0]->slab, under);
          EXPECT_NEAR(localAreaOf(f->floorFaces[0]->face), c.areas[i], 1e-6);
          EXPECT_NEAR(zOf(f->floorFaces[0]->face), 0.0, 1e-6) << "floors at the elevation";
          ASSERT_EQ(f->ceilingFaces.size(), 1u);
          EXPECT_EQ(f->ceilingFaces[0]->slab, over);
          EXPECT_NEAR(zOf(f->ceilingFaces[0]->face), 3.0, 1e-6) << "ceilings at elevation plus height";
          EXPECT_NEAR(localAreaOf(f->ceilingFaces[0]->face), c.areas[i], 1e-6);
          // Area alone cannot show that a piece went to the right footprint: the room cut in two
          // has 32 twice. The x ranges, 0 to 4 and 6 to 10 before the offset, tell them apart.
          for (const auto& piece : {f->floorFaces[0], f->ceilingFaces[0]}) {
            EXPECT_NEAR(xRangeOf(piece->face).first, xRangeOf(f->face).first, 1e-6);
            EXPECT_NEAR(xRangeOf(piece->face).second, xRangeOf(f->face).second, 1e-6);
          }
          EXPECT_TRUE(f->floorSubFaces.empty());
          EXPECT_TRUE(f->ceilingSubFaceEdges.empty());
        }
        // Each footprint refers back to its room, which in turn holds the footprints; emptying the
        // list breaks that circle before the room goes out of scope.
        room->FootPrints().clear();
      }
    }
  }
}

TEST_F(SpaceFootprints, SlabsAwayFromTheSpaceAreNotTried) {
  // A slab footprint 0.02 beyond the space's box misses it; one within 0.01 is kept and cut.
  const auto s = storey(0.0, 3.0);
  const auto near = slabBetween(-0.3, 0.0), far = slabBetween(-0.3, 0.0);
  // The slab that must be dropped is listed first, so taking the list's first entry without
  // looking at its box would fail the check on pieces[0]. The room ends at x = 10 and this outline
  // starts at 10.02.
  const VhIfcDataReader::SlabFootprintList floors{
      std::make_shared<VhIfcSlabFootPrintData>(rectangle(10.02, 0, 5, 8), s->Product(), far),
      std::make_shared<VhIfcSlabFootPrintData>(rectangle(0, 0, 5, 8), s->Product(), near)};
  const auto room = space({solid({0, 0, 0, 10, 8, 3})});
  reader.buildSpaceFootPrint(db(), room, s, {}, floors, {}, {});
  ASSERT_EQ(room->FootPrints().size(), 1u);
  const auto& pieces = room->FootPrints()[0]->floorFaces;
  // The near slab covers x from 0 to 5. The remaining half of the footprint, from 5 to 10, is not
  // lost but becomes a second piece with no slab, placed after the pieces that have one.
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0]->slab, near);
  EXPECT_EQ(pieces[1]->slab, nullptr);
  // With no ceiling slabs given there is still one ceiling piece, and it has no slab.
  EXPECT_TRUE(room->FootPrints()[0]->ceilingFaces.size() == 1u && !room->FootPrints()[0]->ceilingFaces[0]->slab);
  room->FootPrints().clear();
}

// A room outline 10 x 8 at z = 0 made of the points, with holes.
TopoDS_Face outline(const std::vector<gp_Pnt>& points, const std::vector<std::vector<gp_Pnt>>& holes = {}) {
  std::vector<TopoDS_Wire> inner;
  // The points are listed without repeating the first, so it is appended here to close the wire.
  // The list is a copy, which leaves the caller's points as they were.
  auto closed = [](std::vector<gp_Pnt> p) {
    p.push_back(p.front());
    return polyline(p);
  };
  for (const auto& hole : holes) inner.push_back(closed(hole));
  return OCCUtilities::buildFaceFrom(closed(points), inner);
}

TEST_F(SpaceFootprints, ColumnsOnTheOutlineAreFilledInAndThoseWithoutWallsBecomeObstructions) {
  // The 10 x 8 room less a 0.4 x 0.4 notch at its corner (10, 8), that is 80 - 0.16 = 79.84. The
  // expected 80.0 therefore proves that the notch was filled, as the tolerance is only 1e-4.
  const std::vector<gp_Pnt> corner = {{0, 0, 0}, {10, 0, 0}, {10, 7.6, 0}, {9.6, 7.6, 0}, {9.6, 8, 0}, {0, 8, 0}};
  // The same notch in the middle of the edge y = 8, between x = 5 and 5.4; again 79.84 before
  // filling.
  const std::vector<gp_Pnt> side = {{0, 0, 0},     {10, 0, 0},     {10, 8, 0}, {5.4, 8, 0},
                                    {5.4, 7.6, 0}, {5, 7.6, 0}, {5, 8, 0},  {0, 8, 0}};
  const std::vector<gp_Pnt> rectangle = {{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}};
  // Passed to outline() as an inner wire, this leaves out 0.16 inside the room, which must be
  // filled like the notches.
  const std::vector<gp_Pnt> hole = {{5, 4, 0}, {5.4, 4, 0}, {5.4, 4.4, 0}, {5, 4.4, 0}};
  // A circle of radius 0.2 round (5, 4), well inside the room. It yields no obstruction, although
  // the square column in the same place does.
  const TopoDS_Solid round = TopoDS::Solid(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 4, -1), gp::DZ()), 0.2, 5).Shape());
  struct Case {
    const char* name;
    TopoDS_Face face;
    TopoDS_Solid column;
    // Walls and support affect only whether an obstruction is made, not the filling: the corner
    // column gives 80.0 in all three of its cases. Two walls suppress the obstruction, while one
    // wall that also supports the column does not.
    int walls;
    bool supported;
    double area;          // of the face afterwards
    int outlinePoints;    // of the obstruction, 0 for none
  } cases[] = {
      {"in the corner: filled up to the corner", outline(corner), solid({9.6, 7.6, -1, 0.4, 0.4, 5}), 0, false, 80.0, 4},
      {"in the corner carrying two walls", outline(corner), solid({9.6, 7.6, -1, 0.4, 0.4, 5}), 2, false, 80.0, 0},
      {"in the corner carrying a wall it is supported by", outline(corner), solid({9.6, 7.6, -1, 0.4, 0.4, 5}), 1, true,
       80.0, 4},
      {"along a wall", outline(side), solid({5, 7.6, -1, 0.4, 0.4, 5}), 0, false, 80.0, 4},
      {"free, left out as a hole", outline(rectangle, {hole}), solid({5, 4, -1, 0.4, 0.4, 5}), 0, false, 80.0, 4},
      {"free inside the face", outline(rectangle), solid({5, 4, -1, 0.4, 0.4, 5}), 0, false, 80.0, 4},
      {"round, inside the face", outline(rectangle), round, 0, false, 80.0, 0},
      {"touching the outline from outside", outline(rectangle), solid({4, 8, -1, 0.4, 0.4, 5}), 0, false, 80.0, 0},
      {"far from the room", outline(rectangle), solid({20, 20, -1, 0.4, 0.4, 5}), 0, false, 80.0, 0},
  };
  // The section plane lies at the storey's elevation, inside the columns' range from z = -1 to 4.
  const gp_Pln plane(gp_Pnt(0, 0, 0), gp::DZ());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = storey(0.0, 3.0);
    const auto col = column(c.column, -1.0, 5.0);
    // Built from nulls, the record counts only by being in the column's list; the case with two
    // walls adds the same record twice.
    auto wallData = std::make_shared<VhIfcWallData>(nullptr, nullptr, nullptr, VhIfcBuildingElementData::Openings_t{});
    // The argument 0.0 is the storey's elevation. Walls, support and the external flag are all
    // asked for at that same value, so it has to match the storey passed to processSpaceColumns.
    for (int w = 0; w < c.walls; ++w) col->Walls(0.0).push_back(wallData);
    col->SetSupported(0.0, c.supported);
    // Obstructions of earlier cases remain in the model space, so only the growth in number
    // belongs to this case.
    const std::size_t before = obstructions().size();
    // processSpaceColumns takes the face by reference and leaves the filled one in it; the copy
    // keeps the case intact.
    TopoDS_Face face = c.face;
    reader.processSpaceColumns(db(), s, face, {col}, plane);
    EXPECT_NEAR(localAreaOf(face), c.area, 1e-4);
    const auto made = obstructions();
    ASSERT_EQ(made.size() - before, c.outlinePoints ? 1u : 0u);
    // The column counts as external exactly when it made no obstruction, and that includes the
    // round one and the one carrying two walls.
    EXPECT_EQ(col->IsExternal(0.0), c.outlinePoints == 0);
    if (!c.outlinePoints) continue;
    // The newest obstruction is the last one met in the walk through the model space.
    const VhSimpleObstructionObjPtr& o = made.back();
    EXPECT_EQ(o->outlinePoints().size(), static_cast<unsigned>(c.outlinePoints));
    EXPECT_EQ(o->getName(), OdString(u"1ColumnGlobalId0000000")) << "named by the column's GlobalId";
    EXPECT_EQ(o->levelId(), s->objectId());
    // The column reaches from -1 to 4 and so beyond both ends of the storey, 0 to 3. A column that
    // stops short of the top is covered by the next test.
    EXPECT_TRUE(o->constrainsHeight()) << "the column passes through the storey";
    OdDbLayerTableRecordPtr layer = o->layerId().safeOpenObject(OdDb::kForRead);
    EXPECT_EQ(layer->getName(), OdString(u"VhObstructionLayerName"));
    col->Walls(0.0).clear();
  }
}

TEST_F(SpaceFootprints, AColumnEndingBelowTheStoreysTopGivesItsOwnHeightAndTheLayerIsSwitchedOn) {
  const OdDbObjectId layerId = getLayerIdByName(OdString(u"VhObstructionLayerName"), db());
  ASSERT_FALSE(layerId.isNull());
  // The pointer is a temporary, so the layer is closed again at the end of the statement and is
  // free for the reader to open.
  OdDbLayerTableRecordPtr(layerId.safeOpenObject(OdDb::kForWrite))->setIsOff(true);
  const auto s = storey(0.0, 3.0);
  // Standing free in the room, through the whole footprint step.
  const auto col = column(solid({5, 4, 0, 0.4, 0.4, 2.5}), 0.0, 2.5);
  // Here the column reaches the step through the storey's own list and not as an argument, so this
  // also covers how buildSpaceFootPrint picks up its columns.
  s->Columns().push_back(col);
  const auto room = space({solid({0, 0, 0, 10, 8, 3})});
  reader.buildSpaceFootPrint(db(), room, s, {}, {}, {}, {});
  ASSERT_EQ(room->FootPrints().size(), 1u);
  const auto made = obstructions();
  ASSERT_EQ(made.size(), 1u);
  // The column's top at 2.5 is below the storey's top at 3.0, so the obstruction keeps its own
  // height and is not tied to the storey's.
  EXPECT_FALSE(made[0]->constrainsHeight());
  EXPECT_NEAR(made[0]->height(), 2.5, 1e-12);
  // The layer is opened anew to read the stored state: making an obstruction must have switched it
  // back on.
  EXPECT_FALSE(OdDbLayerTableRecordPtr(layerId.safeOpenObject(OdDb::kForRead))->isOff());
  room->FootPrints().clear();
}

// --- the shared samples

double areaOf(const std::vector<std::shared_ptr<VhIfcSpaceSlabFace>>& pieces) {
  double area = 0.0;
  for (const auto& p : pieces) area += localAreaOf(p->face);
  return area;
}

std::string text(const OdString& s) { return s.toUtf8(); }

// Per space (storey, name and IFC id): its footprints' areas and, per footprint, the areas of its
// floor and ceiling pieces with their slabs' ids.
using Footprinted = std::map<std::tuple<std::string, std::string, int>, std::vector<std::vector<std::pair<int, double>>>>;

// Each import has a reader and a document of its own, so a serial and a parallel run of one sample
// can be held side by side and compared.
struct SampleImport {
  std::unique_ptr<VhIfcDataReader> reader = std::make_unique<VhIfcDataReader>(vhIfcImportCallbacks{}, nullptr);
  std::unique_ptr<VhIfcImportDocument> document;
};

// The sample loaded, prepared and its footprints built storey by storey into a new document.
void buildSample(const fs::path& drawing, const char* file, bool parallel, SampleImport& out) {
  out.document = ifcImportDocuments().createImportDocument(OdString::fromUtf8(drawing.string()), nullptr);
  IfcImportResult result{};
  // The assertion macros return from the enclosing function without a value, so this helper has to
  // be void and hands its result back through out.
  ASSERT_TRUE(out.reader->LoadModel(OdString::fromUtf8((importSamplesFolder() / file).string()), result)) << file;
  ASSERT_TRUE(out.reader->Prepare(OdString())) << file;
  // These two lists live across the loop: every storey's call receives them as the calls before
  // left them. The storeys must therefore be taken in index order, while the footprints list
  // starts empty for each.
  VhIfcDataReader::WallList continuing;
  VhIfcDataReader::ColumnList carried;
  for (std::size_t i = 0; i < out.reader->storeys.size(); ++i) {
    VhIfcDataReader::StoreyFootprints footprints;
    out.reader->buildStoreyFootprints(out.document->importDatabase(), i, parallel, continuing, carried, footprints);
  }
}

std::size_t obstructionCount(SampleImport& sample) {
  std::size_t count = 0;
  OdDbBlockTableRecordPtr space = sample.document->importDatabase()->getModelSpaceId().safeOpenObject(OdDb::kForRead);
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (!VhSimpleObstructionObj::cast(it->entity().get()).isNull()) ++count;
  return count;
}

Footprinted footprinted(const VhIfcDataReader& reader) {
  Footprinted out;
  for (const auto& s : reader.storeys)
    for (const auto& space : s->Spaces()) {
      // The id is part of the key because names may repeat. The entry is created before looking at
      // footprints, so a space without any still appears, with an empty list, and cannot drop out
      // of the comparison unnoticed.
      auto& entry = out[{text(s->Name()), text(space->Name()), space->Id()}];
      for (const auto& f : space->FootPrints()) {
        // The row starts with the footprint itself under the marker -2; floor pieces follow, then
        // ceiling pieces, with -1 where there is no slab. A footprint of 80 over slab 12 and with
        // nothing above it gives (-2, 80), (12, 80), (-1, 80).
        std::vector<std::pair<int, double>> row{{-2, localAreaOf(f->face)}};
        for (const auto* pieces : {&f->floorFaces, &f->ceilingFaces})
          for (const auto& p : *pieces) row.emplace_back(p->slab ? p->slab->Id() : -1, localAreaOf(p->face));
        entry.push_back(std::move(row));
      }
    }
  return out;
}

// Per space, per floor and ceiling piece of each footprint: how many records its wall-edge loops
// hold and the area of the face they bound (-1 for none).
using WallEdged = std::map<std::tuple<std::string, std::string, int>, std::vector<std::pair<std::size_t, double>>>;

WallEdged wallEdged(const VhIfcDataReader& reader) {
  WallEdged out;
  for (const auto& s : reader.storeys)
    for (const auto& space : s->Spaces()) {
      auto& entry = out[{text(s->Name()), text(space->Name()), space->Id()}];
      for (const auto& f : space->FootPrints())
        for (const auto* pieces : {&f->floorFaces, &f->ceilingFaces})
          for (const auto& p : *pieces) {
            std::size_t records = 0;
            for (const auto& loop : p->wallEdgeLoops) records += loop.size();
            // No area is negative, so -1 cannot be mistaken for a face. The rows run on over all
            // footprints of the space, floor pieces before ceiling pieces within each.
            entry.emplace_back(records, p->wallEdgeFace.IsNull() ? -1.0 : localAreaOf(p->wallEdgeFace));
          }
    }
  return out;
}

// One sample per test, so that the samples' loads run side by side.
class SpaceFootprintSamples : public SpaceFootprints, public ::testing::WithParamInterface<const char*> {};

// Every sample is first imported serially and checked against figures from the model: the pieces
// must add up to their footprint and the footprints to the space's net area, each within half a
// percent. Two of the samples are then imported again with the parallel flag and compared with the
// serial result piece by piece.
TEST_P(SpaceFootprintSamples, EverySpaceGetsFootprintsOfItsSectionsAreaAlikeOnTheWorkers) {
  if (importSamplesFolder().empty()) GTEST_SKIP() << "IFC samples not found";
  // Known areas for a few rooms, looked up by the beginning of the room's name. For A102 the
  // allowed difference is 0.005 x 27.660, about 0.14.
  const std::map<std::string, std::map<std::string, double>> named = {
      {"duplex.ifc", {{"A102", 27.660}, {"R301", 135.151}}}, {"AC20-FZK-Haus.ifc", {{"7 Galerie", 107.160}}}};
  const char* file = GetParam();
  {
    const bool compared = std::string(file) == "duplex.ifc" || std::string(file) == "Allplan-Smiley-West.ifc";
    SampleImport serial;
    buildSample(dir / "serial.dwg", file, false, serial);
    int spaces = 0;
    std::size_t namedSeen = 0;
    for (const auto& s : serial.reader->storeys)
      for (const auto& space : s->Spaces()) {
        const std::string name = text(space->Name());
        SCOPED_TRACE(text(s->Name()) + " / " + name);
        // Spaces of category 0 must have no footprints and are left out of the count, as in the
        // built case above.
        if (space->VhSpaceData() && space->VhSpaceData()->type == 0) {
          EXPECT_TRUE(space->FootPrints().empty());
          continue;
        }
        ++spaces;
        ASSERT_FALSE(space->FootPrints().empty());
        double area = 0.0;
        for (const auto& f : space->FootPrints()) {
          const double own = localAreaOf(f->face);
          area += own;
          // Each part of the footprint lies against one slab at most: the pieces cover it once.
          EXPECT_NEAR(areaOf(f->floorFaces), own, 0.005 * own);
          EXPECT_NEAR(areaOf(f->ceilingFaces), own, 0.005 * own);
        }
        EXPECT_NEAR(area, space->NetArea(), 0.005 * space->NetArea());
        const auto expected = named.find(file);
        if (expected == named.end()) continue;
        for (const auto& [prefix, value] : expected->second)
          if (name.rfind(prefix, 0) == 0) {
            EXPECT_NEAR(area, value, 0.005 * value) << prefix;
            // Counted so that a named room missing from the import fails the test below instead of
            // passing unchecked; a prefix matching two rooms would fail it too.
            ++namedSeen;
          }
      }
    EXPECT_GT(spaces, 0);
    EXPECT_EQ(namedSeen, named.count(file) ? named.at(file).size() : 0u);
    // The walls round nearly every piece close into the face their loops bound. A piece whose
    // boundary meets no wall and no cut line has an empty loop and no face by design (the
    // basement of Allplan-Smiley-West, whose walls stand on its floor slab above the storey's
    // plane and so have no footprint there): it is not counted.
    std::size_t pieces = 0, closed = 0;
    // Collects the pieces left open, so that a failure names the storey, the room and the piece's
    // position.
    std::string open;
    for (const auto& [key, rows] : wallEdged(*serial.reader))
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].first == 0) continue;
        ++pieces;
        if (rows[i].second >= 0.0)
          ++closed;
        else
          open += "\n  " + std::get<0>(key) + " / " + std::get<1>(key) + " piece " + std::to_string(i);
      }
    EXPECT_GT(pieces, 0u);
    // Multiplied out to stay in whole numbers: 19 of 20 pieces passes with 1900 against 1900, 18
    // of 19 fails with 1800 against 1805.
    EXPECT_GE(closed * 100, pieces * 95) << closed << " of " << pieces << " pieces closed; open:" << open;
    if (!compared) return;
    SampleImport parallel;
    buildSample(dir / "parallel.dwg", file, true, parallel);
    const Footprinted one = footprinted(*serial.reader), other = footprinted(*parallel.reader);
    ASSERT_EQ(one.size(), other.size());
    // Both maps are sorted by the same key and have just been found equal in size, so they can be
    // walked in step, with the keys themselves compared along the way.
    for (auto a = one.begin(), b = other.begin(); a != one.end(); ++a, ++b) {
      SCOPED_TRACE(std::get<1>(a->first));
      EXPECT_EQ(a->first, b->first);
      ASSERT_EQ(a->second.size(), b->second.size());
      for (std::size_t i = 0; i < a->second.size(); ++i) {
        ASSERT_EQ(a->second[i].size(), b->second[i].size());
        for (std::size_t j = 0; j < a->second[i].size(); ++j) {
          // Slab ids must agree exactly and in the same position, so the parallel run may not
          // reorder pieces either; only the areas get a tolerance.
          EXPECT_EQ(a->second[i][j].first, b->second[i][j].first);
          EXPECT_NEAR(a->second[i][j].second, b->second[i][j].second, 1e-6);
        }
      }
    }
    EXPECT_EQ(obstructionCount(serial), obstructionCount(parallel));
    const WallEdged loops = wallEdged(*serial.reader), parallelLoops = wallEdged(*parallel.reader);
    ASSERT_EQ(loops.size(), parallelLoops.size());
    for (auto a = loops.begin(), b = parallelLoops.begin(); a != loops.end(); ++a, ++b) {
      SCOPED_TRACE(std::get<1>(a->first));
      ASSERT_EQ(a->second.size(), b->second.size());
      for (std::size_t i = 0; i < a->second.size(); ++i) {
        // The number of records must be the same, and the -1 of an unbounded piece must meet a -1
        // on the other side, since no area comes within 1e-6 of it.
        EXPECT_EQ(a->second[i].first, b->second[i].first);
        EXPECT_NEAR(a->second[i].second, b->second[i].second, 1e-6);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, SpaceFootprintSamples,
                         ::testing::Values("duplex.ifc", "AC90R1-niedriha-V2-2x3.ifc", "AC20-FZK-Haus.ifc",
                                           "Ifc4_SampleHouse.ifc", "Allplan-Smiley-West.ifc"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           name = name.substr(0, name.find('.'));
                           // Test names may hold only letters, digits and underscores. The
                           // extension is cut off first, then the rest is replaced:
                           // AC20-FZK-Haus.ifc becomes AC20_FZK_Haus. Names must stay distinct
                           // after this when a sample is added.
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

// With the parallel flag a storey may make its footprints, rooms' points, shared wall edges,
// half-width outlines and floor cuts beside the storey below's later steps (Allplan's four
// storeys all do): every room's records, their neighbours, its outlines and its sub-faces come out
// as the storeys made one after the other leave them, to the last bit of their areas.
TEST_F(SpaceFootprints, StoreysMadeAheadLeaveEveryRoomAsTheStoreysInTurn) {
  if (importSamplesFolder().empty()) GTEST_SKIP() << "IFC samples not found";
  // Hexadecimal notation writes a double without rounding, so two strings are equal only if the
  // values are. std::to_string keeps six decimals and would hide a difference in the last bits.
  auto exact = [](double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", value);
    return std::string(buffer);
  };
  auto areaOrNone = [&](const TopoDS_Face& face) { return face.IsNull() ? std::string("-") : exact(localAreaOf(face)); };
  // Index 0 holds the lines of the serial run, index 1 those of the parallel one.
  std::vector<std::string> seen[2];
  for (int flag = 0; flag < 2; ++flag) {
    SampleImport sample;
    sample.document = ifcImportDocuments().createImportDocument(
        OdString::fromUtf8((dir / (flag ? "parallel.dwg" : "serial.dwg")).string()), nullptr);
    IfcImportResult result{};
    ASSERT_TRUE(sample.reader->LoadModel(
        OdString::fromUtf8((importSamplesFolder() / "Allplan-Smiley-West.ifc").string()), result));
    // Unlike in buildSample, the flag goes to the preparation as well, and the whole model is
    // built afterwards, not just the footprint step.
    ASSERT_TRUE(sample.reader->Prepare(OdString(), flag != 0));
    sample.reader->BuildVhCadModel(*sample.document, flag);
    for (const auto& s : sample.reader->storeys)
      for (const auto& space : s->Spaces())
        for (const auto& f : space->FootPrints())
          for (const bool floor : {true, false})
            for (const auto& p : floor ? f->floorFaces : f->ceilingFaces) {
              // One line of text per piece holds everything compared, so a failure prints the
              // differing room in readable form. It starts with the storey, the space's id and the
              // side.
              std::string line = text(s->Name()) + " " + std::to_string(space->Id()) + (floor ? " floor " : " ceiling ");
              // Each wall-edge record adds the id of the space beyond it, or 0 if there is none,
              // and the exact length of its edge. The order of loops and records is thus part of
              // the comparison.
              for (const auto& loop : p->wallEdgeLoops)
                for (const auto& record : loop)
                  line += std::to_string(record->adjacentSpace() ? record->adjacentSpace()->Id() : 0) + ":" +
                          exact(OCCUtilities::getLengthOfEdge(record->orientedEdge())) + " ";
              line += "| " + areaOrNone(p->adjustedWallEdgeFace) + " |";
              for (const auto& sub : p->subFaces) line += " " + areaOrNone(sub->face);
              line += " | neighbours " + std::to_string(space->Neighbors().size());
              seen[flag].push_back(line);
            }
  }
  // Two empty lists would be equal too, so the serial run must first have produced a fair number
  // of pieces.
  EXPECT_GT(seen[0].size(), 50u);
  // The lines are compared in the order of storeys, spaces and pieces, without sorting: a piece
  // that moves to another position is a difference as well.
  EXPECT_EQ(seen[1], seen[0]);
}

}  // namespace
