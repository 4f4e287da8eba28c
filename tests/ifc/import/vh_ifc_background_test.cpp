// The background drawing of an imported storey and its reference: what the drawing holds on
// which layer in which colour, which roof faces it shows, and the reference that shows it on the
// level (placed at the level's elevation, its clip a metre round the drawing), or, when the
// drawing cannot be made, neither reference nor file left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <gp_Circ.hxx>

#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSlabTypeEnum.h>
#include <ifcpp/IFC4/include/IfcWall.h>

#include "document/ifc_import_documents.h"
#include "elements/vh_background_names.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_level_obj.h"
#include "engine/vh_cad_engine.h"
#include "engine_test_support.h"
#include "ifc/import/vh_ifc_background.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_import.h"
#include "ifc/import/vh_ifc_import_document.h"
#include "ifc_import_engine.h"
#include "ifc_import_samples.h"
#include "ifc_model_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/ents/OdDbPolyline.h"

namespace {
namespace fs = std::filesystem;
using namespace ifcmodeltest;

// The values are the layer names the tests expect in the drawings; the keys are the text names
// under which the host is asked for them.
const std::map<std::u16string, std::u16string> kLayerTexts = {{u"strVhCadVhWallsLayerName", u"Walls"},
                                                               {u"strVhCadVhDoorsLayerName", u"Doors"},
                                                               {u"strVhCadVhWindowsLayerName", u"Windows"},
                                                               {u"strVhCadVhRoofsLayerName", u"Roofs"},
                                                               {u"strVhCadVhFloorsLayerName", u"Floors"}};

// The plane lies at the origin with its parameters along x and y, so the bounds passed are
// directly the rectangle's extents.
TopoDS_Face rectangle(double x, double y, double dx, double dy) {
  return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp::DZ()), x, x + dx, y, y + dy).Face();
}

// Only the face is given; the wall and the other link stay null, so drawing a footprint must not
// depend on them.
std::shared_ptr<VhIfcWallFootPrintData> footprint(const TopoDS_Face& face) {
  return std::make_shared<VhIfcWallFootPrintData>(face, nullptr, nullptr);
}

// Per layer name, the polylines' colours (red, green, blue) and vertex counts.
struct Drawn {
  std::string layer;
  int red, green, blue;
  // In an expected entry 0 means a sampled circle, whose count is checked only against a lower
  // bound.
  unsigned vertices;
};

class Background : public ImportEngineTest {
public:
  // Lets the free function importedBackgrounds read a file, which the protected readBack would not
  // allow.
  std::vector<Drawn> readBackPublic(const fs::path& file) { return readBack(file); }

protected:
  // Returns one entry per polyline in model space order, and the layer names in table order when a
  // list is passed. A file that cannot be read fails the test and gives an empty result. An entity
  // that is not a polyline also fails it and is skipped, so the remaining ones are still reported.
  std::vector<Drawn> readBack(const fs::path& file, std::vector<std::string>* layers = nullptr) {
    std::vector<Drawn> out;
    OdDbDatabasePtr db = VhCadEngine::instance().readFile(OdString::fromUtf8(file.string()));
    EXPECT_FALSE(db.isNull());
    if (db.isNull()) return out;
    if (layers) {
      OdSmartPtr<OdDbSymbolTable> table = db->getLayerTableId().safeOpenObject(OdDb::kForRead);
      for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
        OdDbLayerTableRecordPtr layer = it->getRecordId().safeOpenObject(OdDb::kForRead);
        layers->push_back(layer->getName().toUtf8());
      }
    }
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      OdSmartPtr<OdDbPolyline> line = OdDbPolyline::cast(it->entity().get());
      EXPECT_FALSE(line.isNull());
      if (line.isNull()) continue;
      EXPECT_TRUE(line->isClosed());
      OdDbLayerTableRecordPtr layer = line->layerId().safeOpenObject(OdDb::kForRead);
      out.push_back({layer->getName().toUtf8(), line->color().red(), line->color().green(), line->color().blue(),
                     line->numVerts()});
    }
    return out;
  }
};

TEST_F(Background, TheDrawingHoldsEachKindOnItsLayerInItsColour) {
  ScopedTestHost host{kLayerTexts};
  TopoDS_Face holed = rectangle(0, 0, 4, 4);
  {
    // A footprint with a hole draws both its wires.
    BRepBuilderAPI_MakeFace maker(holed);
    TopoDS_Wire inner = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(2, 2, 0), gp::DZ()), 1.0)));
    // The circle runs counter-clockwise like the outer wire; a wire bounding a hole has to run the
    // other way, or the face would not be 4 x 4 less the disc.
    inner.Reverse();
    maker.Add(inner);
    holed = maker.Face();
  }
  VhIfcOpeningOutline door;
  door.kind = kIfcOutlineDoor;
  // The door carries only cut faces and the window below only section faces, so the case with both
  // shows that either source is drawn.
  door.cutFaces = {rectangle(5, 0, 1, 0.3)};
  VhIfcOpeningOutline window;
  window.kind = kIfcOutlineWindow;
  window.sectionFaces = {rectangle(7, 0, 1.2, 0.1)};
  // Each case lists its polylines in the order they are expected in the file. The null entry among
  // the walls of the first case must add nothing and must not make the writing fail.
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<VhIfcWallFootPrintData>> walls;
    std::vector<VhIfcOpeningOutline> openings;
    std::vector<VhIfcRoofFaces> roofs;
    std::vector<Drawn> drawn;
  } cases[] = {
      {"walls only", {footprint(rectangle(0, 0, 5, 0.3)), nullptr}, {}, {}, {{"Walls", 255, 255, 255, 4}}},
      {"a wall with a round hole", {footprint(holed)}, {}, {}, {{"Walls", 255, 255, 255, 4}, {"Walls", 255, 255, 255, 0}}},
      {"a door and a guest window",
       {},
       {door, window},
       {},
       {{"Doors", 140, 70, 10, 4}, {"Windows", 165, 220, 255, 4}}},
      {"a roof face", {}, {}, {{rectangle(0, 0, 10, 8)}}, {{"Roofs", 255, 0, 0, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one file name, so each write has to replace the drawing of the case before;
    // leftovers would show up in the count below.
    const fs::path file = dir / "storey.bkgr";
    ASSERT_TRUE(writeBackgroundDrawing(OdString::fromUtf8(file.string()), c.walls, c.openings, c.roofs));
    std::vector<std::string> layers;
    const std::vector<Drawn> drawn = readBack(file, &layers);
    // The five layers are expected last in the table, in this order, even where a case draws
    // nothing on them. Layers ahead of them, such as the default layer 0, are not compared.
    EXPECT_EQ(std::vector<std::string>(layers.end() - 5, layers.end()),
              (std::vector<std::string>{"Walls", "Doors", "Windows", "Roofs", "Floors"}));
    // Has to stop the test on a mismatch, because the loop indexes both lists by the same
    // position.
    ASSERT_EQ(drawn.size(), c.drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i].layer, c.drawn[i].layer);
      EXPECT_EQ(drawn[i].red, c.drawn[i].red);
      EXPECT_EQ(drawn[i].green, c.drawn[i].green);
      EXPECT_EQ(drawn[i].blue, c.drawn[i].blue);
      // A circle is sampled every half metre: about 13 points, the closing repeat left out.
      if (c.drawn[i].vertices == 0) {
        // The circle has radius 1, so its length is about 6.28, or 12.6 steps of half a metre; 12
        // leaves room for how the sampling rounds.
        EXPECT_GE(drawn[i].vertices, 12u);
      } else {
        EXPECT_EQ(drawn[i].vertices, c.drawn[i].vertices);
      }
    }
  }
}

// Gives every roof the same body, a slab 10 x 8 and 0.3 thick with its corner at z = 6, so that
// only the product decides whether faces are collected. The owner is static: one wall is shared by
// all calls and stays alive until the program ends.
std::shared_ptr<VhIfcRoofData> roofOf(std::shared_ptr<IfcBuildingElement> product) {
  static const auto owner = std::make_shared<IfcWall>();
  return std::make_shared<VhIfcRoofData>(std::move(product),
                                         shapeData({rep(L"Body", {box(gp_Pnt(0, 0, 6), 10, 8, 0.3)})}, {}, owner),
                                         nullptr, VhIfcBuildingElementData::Openings_t{});
}

TEST_F(Background, RoofsShowTheirFacesThatAreNotVerticalAndFloorSlabsNone) {
  auto slab = [](IfcSlabTypeEnum::IfcSlabTypeEnumEnum type) {
    auto s = std::make_shared<IfcSlab>();
    s->m_PredefinedType = std::make_shared<IfcSlabTypeEnum>(type);
    return s;
  };
  auto storey = std::make_shared<VhIfcBuildingStoreyData>(nullptr, nullptr);
  // Three roofs of equal shape: a FLOOR slab that must be left out, a ROOF slab, and one without a
  // product, which still counts as a roof.
  storey->Roofs() = {roofOf(slab(IfcSlabTypeEnum::ENUM_FLOOR)), roofOf(slab(IfcSlabTypeEnum::ENUM_ROOF)),
                     roofOf(nullptr)};
  std::vector<VhIfcRoofFaces> roofs;
  collectRoofFaces(storey, roofs);
  // Two entries and not three: the floor slab leaves no empty entry behind.
  ASSERT_EQ(roofs.size(), 2u);
  // Of the box's six faces the four sides are vertical and drop out, which leaves two.
  EXPECT_EQ(roofs[0].size(), 2u);  // top and bottom of the ROOF slab
  EXPECT_EQ(roofs[1].size(), 2u);
  // The list still holds the two roofs from above, so this also shows that the call empties it
  // before collecting, even for a null storey.
  collectRoofFaces(nullptr, roofs);
  EXPECT_TRUE(roofs.empty());
}

// Carries one storey through the steps of an import: document, drawing file, level, then
// background. The tests call attach() first and afterwards look at the model space and the
// background folder.
class StoreyReference : public Background {
protected:
  // A failed ASSERT in here only leaves this helper; the calling test runs on.
  void attach(bool expected) {
    document = ifcImportDocuments().createImportDocument(OdString::fromUtf8((dir / "out.dwg").string()), nullptr);
    OdDbDatabase* db = document->importDatabase();
    // As the import does: the drawing is written before the conversion, so that the references
    // find their files relative to it.
    db->writeFile(OdString::fromUtf8((dir / "out.dwg").string()), OdDb::kDwg, OdDb::kDHL_1032, false);
    auto storey = std::make_shared<VhIfcBuildingStoreyData>(nullptr, nullptr);
    storey->SetName(OdString(u"Upper"));
    storey->SetElevation(3.0);
    level = reader.createStoreyLevel(db, storey, OdDbObjectId());
    ASSERT_FALSE(level.isNull());
    // The two walls lie at y 0 to 0.3 and y 7.7 to 8, so together they span 10 x 8, the extents
    // the clip is checked against.
    const bool attached =
        reader.attachStoreyBackground(*document, level, document->importFolder(),
                                      {footprint(rectangle(0, 0, 10, 0.3)), footprint(rectangle(0, 7.7, 10, 0.3))}, {}, {});
    EXPECT_EQ(attached, expected);
  }
  std::vector<VhBlockRefObjPtr> references() {
    std::vector<VhBlockRefObjPtr> out;
    OdDbBlockTableRecordPtr space = document->importDatabase()->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      // The cast gives null for any other kind of entity, which is how the block references are
      // picked out.
      VhBlockRefObjPtr ref = VhBlockRefObj::cast(it->entity().get());
      if (!ref.isNull()) out.push_back(ref);
    }
    return out;
  }
  // Gives an empty list when the folder does not exist as well as when it holds nothing, so a
  // failed background may leave an empty folder.
  std::vector<std::string> files() {
    std::vector<std::string> out;
    if (fs::is_directory(dir / "VhBackgrounds"))
      for (const auto& entry : fs::directory_iterator(dir / "VhBackgrounds")) out.push_back(entry.path().filename().string());
    return out;
  }
  void TearDown() override {
    // The document must go before the base class terminates the engine, because its database is
    // still open until then.
    document.reset();
    Background::TearDown();
  }
  // Being a member, it is constructed before SetUp starts the engine and destroyed after TearDown
  // has ended it, so neither its constructor nor its destructor may need a running engine.
  VhIfcDataReader reader{vhIfcImportCallbacks{}, nullptr};
  std::unique_ptr<VhIfcImportDocument> document;
  OdDbObjectId level;
};

TEST_F(StoreyReference, ShowsTheDrawingOnTheLevelAtItsElevationClippedAMetreRoundIt) {
  ScopedTestHost host{kLayerTexts};
  attach(true);
  const auto refs = references();
  ASSERT_EQ(refs.size(), 1u);
  const VhBlockRefObjPtr& ref = refs.front();
  EXPECT_EQ(ref->levelId(), level);
  EXPECT_TRUE(ref->ownColors());
  // The elevation is carried by the reference's position, as the footprints themselves were drawn
  // at z = 0.
  EXPECT_NEAR(ref->position().z, 3.0, 1e-12);
  EXPECT_NEAR(ref->position().x, 0.0, 1e-12);
  const OdGePoint3dArray clip = ref->clipBoundaryPoints();
  ASSERT_EQ(clip.size(), 4u);
  // Only the bounds are taken, so the test does not depend on the corner the clip starts at or the
  // way it runs.
  double xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
  for (const OdGePoint3d& p : clip) {
    xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
  }
  // The drawing's extents 10 x 8, grown by 1 % of their diagonal, then by 1 on every side.
  const double grown = 0.01 * std::hypot(10.0, 8.0) + 1.0;
  // The diagonal is about 12.806, so the growth is about 1.128: x runs from -1.128 to 11.128 and y
  // from -1.128 to 9.128.
  EXPECT_NEAR(xMin, -grown, 1e-6);
  EXPECT_NEAR(xMax, 10.0 + grown, 1e-6);
  EXPECT_NEAR(yMin, -grown, 1e-6);
  EXPECT_NEAR(yMax, 8.0 + grown, 1e-6);
  OdString blockName;
  // Drops the folder part: "VhBackgrounds" has 13 characters and the separator is one more. The
  // name is derived from the ids of the level and the reference, so it can be worked out again
  // here and compared with the file on disk.
  const std::string name = makeBackgroundFileName(level, ref->objectId(), blockName).toUtf8().substr(14);
  EXPECT_EQ(files(), std::vector<std::string>{name});
  // One closed polyline for each of the two walls.
  EXPECT_EQ(readBack(dir / "VhBackgrounds" / name).size(), 2u);
}

TEST_F(StoreyReference, ADrawingThatCannotBeMadeLeavesNeitherReferenceNorFile) {
  // Without the host's layer names the drawing's layers cannot be made.
  attach(false);
  EXPECT_TRUE(references().empty());
  EXPECT_TRUE(files().empty());
}

// Per background file of an import (in level order), what it holds: layer, colour and vertex
// count of every polyline, sorted, so that walls converted in another order compare equal.
std::vector<std::multiset<std::tuple<std::string, int, unsigned>>> importedBackgrounds(Background& test, const fs::path& dir,
                                                                                         int parallel) {
  // Both runs write into the same folder; without this the second would also list the files of the
  // first.
  fs::remove_all(dir / "VhBackgrounds");
  const fs::path ifc = importSamplesFolder() / "duplex.ifc";
  IfcImportResult* result = importIfcFile(nullptr, OdString::fromUtf8((dir / "duplex.dwg").string()), nullptr,
                                          OdString::fromUtf8(ifc.string()), EngineCallbacks{}, vhIfcImportCallbacks{},
                                          parallel, nullptr, ifcImportDocuments());
  EXPECT_NE(result, nullptr);
  if (result) {
    EXPECT_EQ(result->status, 4) << "the roof's slope name is cut to 24 units";
  }
  // The result belongs to the caller and is released with free, not delete; a null result is
  // harmless here.
  std::free(result);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir / "VhBackgrounds")) files.push_back(entry.path());
  // A directory is listed in no defined order, so the files are sorted by path to give both runs
  // the same sequence.
  std::sort(files.begin(), files.end());
  std::vector<std::multiset<std::tuple<std::string, int, unsigned>>> out;
  for (const fs::path& file : files) {
    std::multiset<std::tuple<std::string, int, unsigned>> held;
    // The colour is packed into one number to keep the tuple short: 140, 70, 10 becomes 9192970.
    // Positions are not kept, so two runs compare equal if layers, colours and vertex counts
    // agree.
    for (const Drawn& d : test.readBackPublic(file)) held.emplace(d.layer, d.red * 65536 + d.green * 256 + d.blue, d.vertices);
    out.push_back(std::move(held));
  }
  return out;
}

TEST_F(Background, DuplexLevelsGetTheirWallsDoorsAndWindowsAlikeOnTheWorkers) {
  if (importSamplesFolder().empty()) GTEST_SKIP() << "IFC samples not found";
  ScopedTestHost host{kLayerTexts};
  const auto serial = importedBackgrounds(*this, dir, 0);
  // Must hold before the levels are addressed by index below.
  ASSERT_EQ(serial.size(), 3u);  // Level 1, Level 2, Roof
  auto count = [](const std::multiset<std::tuple<std::string, int, unsigned>>& held, const std::string& layer) {
    return std::count_if(held.begin(), held.end(), [&](const auto& t) { return std::get<0>(t) == layer; });
  };
  for (const auto& held : serial) EXPECT_GT(count(held, "Walls"), 3);
  // Roofs, doors and windows are summed over levels, so the test does not fix which of those
  // levels holds them; walls are required on each.
  EXPECT_EQ(count(serial[0], "Roofs") + count(serial[1], "Roofs") + count(serial[2], "Roofs") > 0, true);
  EXPECT_GT(count(serial[0], "Doors") + count(serial[1], "Doors"), 0);
  EXPECT_GT(count(serial[0], "Windows") + count(serial[1], "Windows"), 0);
  // The same import with the last switch at 1 instead of 0; it has to give the same polylines per
  // file, whatever order the walls were finished in.
  const auto parallel = importedBackgrounds(*this, dir, 1);
  EXPECT_EQ(parallel, serial);
}

}  // namespace
