// The data model on the sample models, read and converted by the IFC reader: storeys and spaces
// found, every wall's location line and footprint, the spaces' solids, the same answers from 8
// threads, the same measures at drawing coordinates, and the elements' material layer sets and
// packages. Each model is loaded once per program.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <mutex>
#include <thread>

#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcCovering.h>
#include <ifcpp/IFC4/include/IfcMaterial.h>
#include <ifcpp/IFC4/include/IfcMaterialLayerSetUsage.h>
#include <ifcpp/IFC4/include/IfcMaterialList.h>
#include <ifcpp/IFC4/include/IfcRelAssociatesMaterial.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByType.h>
#include <ifcpp/IFC4/include/IfcTypeObject.h>
#include <ifcpp/IFC4/include/IfcRoof.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcWall.h>

#include "geometry/solid/occ_utilities.h"
#include "ifc/model/vh_ifc_building_element_data.h"
#include "ifc/model/vh_ifc_helper_functions.h"
#include "ifc/model/vh_ifc_material_layer_set.h"
#include "ifc/model/vh_ifc_thermal_package_data.h"
#include "ifc/model/vh_ifc_storey_data.h"
#include "ifc_model_test_support.h"
#include "ifc_test_support.h"

using namespace ifcmodeltest;
using VhIfcEngine::OCC_GeometryConverter;

namespace {

// Runs the product queries on whole converted models and compares counts, measures and materials
// with fixed numbers or with a second way of computing them. A test gets a cached Sample, picks
// IFC products from its model, has its converter turn each into shape data and passes that to the
// queries. Walls need an order of calls: solids, then the bounding box, then the location line,
// and only then the footprint, which is cut just above the bottom of the box. The layer tests take
// another path, from product to layer set to thermal package. Samples are shared by the tests of
// the program, so a test that moves a shape first requests one from the converter.
struct Sample {
  ifctest::Loaded loaded;
  std::shared_ptr<OCC_GeometryConverter> converter;
};

// One load per model for the whole program; null (and the test skipped) without the samples.
Sample* sample(const std::string& name) {
  // Both statics live until the program ends, so a returned pointer stays valid in every later
  // test. The lock is held during the load as well, so two callers asking for one name cannot both
  // load it.
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<Sample>> loaded;
  const std::lock_guard<std::mutex> lock(mutex);
  // operator[] adds a null slot for a new name. Without a samples folder the slot stays null and
  // the next call looks for the folder again.
  auto& slot = loaded[name];
  if (!slot) {
    const auto folder = ifctest::samplesFolder();
    if (folder.empty()) return nullptr;
    slot = std::make_unique<Sample>();
    slot->loaded = ifctest::load(folder / (name + ".ifc"));
    // The converter is built from the loaded model, so the load has to come first.
    slot->converter = std::make_shared<OCC_GeometryConverter>(slot->loaded.model);
  }
  return slot.get();
}

// Expands to two statements and declares var in the surrounding scope, so it needs a braced block.
// GTEST_SKIP returns from the enclosing function, which must therefore return void; inside a loop
// it ends the whole test, not one round.
#define SAMPLE_OR_SKIP(var, name)                                        \
  Sample* var = sample(name);                                            \
  if (!var) GTEST_SKIP() << "IFC samples not found (VH_IFC_SAMPLES)"

// Gives UTF-8 so that names compare with plain string literals. The object must not be null.
std::string nameOf(const std::shared_ptr<IfcRoot>& object) {
  return ifctest::utf8(VhIfcEngine::toOdString(object->m_Name));
}

// Builds the wall record the way the queries expect it: shape data first, then the box of its
// solids, then the location line computed from the record itself. It has no storey and no
// openings.
std::shared_ptr<VhIfcWallData> wallData(Sample& s, const std::shared_ptr<IfcWall>& wall) {
  auto data = std::make_shared<VhIfcWallData>(wall, s.converter->getIfcObjectDefinitionShape(wall, true), nullptr,
                                              VhIfcBuildingElementData::Openings_t{});
  // A new box is void and computeBoundingBoxOf adds to it, so it ends up holding just this wall's
  // solids. Components count only if the wall has no solids of its own.
  Bnd_Box box;
  VhIfcProductData::computeBoundingBoxOf(
      VhIfcProductData::getProductsSolids(data->ProductShapeData(), VhIfcProductData::kChildrenWhenNoOwnSolids, true),
      box);
  data->SetBBox(box);
  data->SetLocationLine(VhIfcWallData::ComputeWallLocationLine(data));
  return data;
}

// The box must not be void, because Bnd_Box::Get throws on a void box.
double minZ(const Bnd_Box& box) {
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  return z0;
}

// A horizontal plane 0.05 above the bottom of the box: a wall standing at z = 0 is cut at z =
// 0.05. The small lift makes the plane pass through the solid instead of lying in its bottom face.
// The wall's box must be set before.
gp_Pln basePlane(const VhIfcWallData& wall) { return gp_Pln(gp_Pnt(0, 0, minZ(wall.BBox()) + 0.05), gp_Dir(0, 0, 1)); }

// Returns -1 unless the footprint is exactly one face. No real area is negative, so a missing or
// split footprint cannot pass for a measured one.
double footprintArea(const std::shared_ptr<VhIfcWallData>& wall) {
  const auto faces = VhIfcWallData::getWallFootprints(wall, basePlane(*wall));
  return faces.size() == 1 ? localAreaOf(faces.front()) : -1.0;
}

// The wall's section at its base when it is one rectangle with a side along the location line.
bool straightSection(const std::shared_ptr<VhIfcWallData>& wall, double& area) {
  // One pair means that the solids belong to one product; with none there is nothing to cut.
  const auto pairs = VhIfcProductData::getProductsSolids(wall->ProductShapeData(),
                                                         VhIfcProductData::kChildrenWhenNoOwnSolids, true);
  if (pairs.size() != 1) return false;
  const auto faces = OCCUtilities::sectionSolidsByPlane(pairs.front().second, basePlane(*wall));
  if (faces.size() != 1) return false;
  // Only the outer wire is read. A rectangle has to come back as four points, so the closing point
  // is not repeated and collinear points would make the count differ.
  const auto corners = OCCUtilities::getPolyline3dOf(OCCUtilities::outerWireOf(faces.front()), OdGeContext::gTol);
  if (corners.size() != 4) return false;
  // The height part of the direction is dropped because the section lies in a horizontal plane.
  const gp_Dir along = OCCUtilities::computeEdgeDirection(wall->LocationLine());
  const OdGeVector3d dir(along.X(), along.Y(), 0.0);
  // Compares each side with the next, wrapping round by modulo 4: for i = 3 the sides run from
  // corner 3 to 0 and from corner 0 to 1.
  for (int i = 0; i < 4; ++i) {
    const OdGeVector3d a = corners[(i + 1) % 4] - corners[i];
    const OdGeVector3d b = corners[(i + 2) % 4] - corners[(i + 1) % 4];
    if (!a.isPerpendicularTo(b, OdGeTol(1e-6, 1e-6))) return false;
  }
  // Opposite sides of a rectangle are parallel, so two neighbouring sides stand for all four.
  // Either may be the one along the location line.
  const OdGeVector3d first = corners[1] - corners[0];
  const OdGeVector3d second = corners[2] - corners[1];
  if (!first.isParallelTo(dir, OdGeTol(1e-6, 1e-6)) && !second.isParallelTo(dir, OdGeTol(1e-6, 1e-6))) return false;
  // The area is written only on success; on every earlier return the caller's value is left as it
  // was.
  area = OCCUtilities::computeArea(faces.front());
  return true;
}

// A fingerprint of what the queries give for one product, for comparing runs.
struct Answers {
  std::size_t solids = 0;
  double volume = 0;
  // The lower corner x, y, z and then the upper corner; all zeros if the product has no solids to
  // box.
  double box[6] = {};
  // The start point and then the end point of the location line. It stays zero for products other
  // than walls and for walls without a line.
  double line[6] = {};
  double footprint = 0;
  // Compares doubles exactly, with no tolerance: both runs do the same arithmetic on equal input,
  // so even a difference in the last bit means that the threads affected each other. A NaN makes
  // two records unequal.
  bool operator==(const Answers& o) const {
    if (solids != o.solids || volume != o.volume || footprint != o.footprint) return false;
    for (int i = 0; i < 6; ++i)
      if (box[i] != o.box[i] || line[i] != o.line[i]) return false;
    return true;
  }
};

// Gathers the answers by calling the queries again instead of reading values already stored. For a
// wall it also writes the box and location line into the record, so one record must not be passed
// in from two threads at once.
Answers answersFor(const std::shared_ptr<VhIfcProductData>& product) {
  Answers a;
  const auto pairs = VhIfcProductData::getProductsSolids(product->ProductShapeData(),
                                                         VhIfcProductData::kChildrenWhenNoOwnSolids, true);
  for (const auto& [object, solids] : pairs) {
    a.solids += solids.size();
    for (const auto& s : solids) a.volume += volumeOf(s);
  }
  Bnd_Box box;
  // If nothing was added the box is void and Get would throw, so the zeros are kept.
  if (VhIfcProductData::computeBoundingBoxOf(pairs, box))
    box.Get(a.box[0], a.box[1], a.box[2], a.box[3], a.box[4], a.box[5]);
  if (auto wall = std::dynamic_pointer_cast<VhIfcWallData>(product)) {
    // The record takes the new box before the line is computed, the same order as in wallData.
    wall->SetBBox(box);
    const TopoDS_Edge line = VhIfcWallData::ComputeWallLocationLine(wall);
    // Without a location line both the line and the footprint stay at zero.
    if (!line.IsNull()) {
      const gp_Pnt p = BRep_Tool::Pnt(TopExp::FirstVertex(line)), q = BRep_Tool::Pnt(TopExp::LastVertex(line));
      const double values[6] = {p.X(), p.Y(), p.Z(), q.X(), q.Y(), q.Z()};
      std::copy(values, values + 6, a.line);
      // The footprint query works on the record, so the line has to be stored before footprintArea
      // is called.
      wall->SetLocationLine(line);
      a.footprint = footprintArea(wall);
    }
  }
  return a;
}

}  // namespace

// Checks the number of storeys the query finds from the project down, including a model where the
// right answer is an empty list.
TEST(VhIfcModelSamples, StoreysOfEveryModel) {
  const struct {
    const char* file;
    std::size_t storeys;
  } cases[] = {{"duplex", 4},           {"AC90R1-niedriha-V2-2x3", 4}, {"AC20-FZK-Haus", 2},  {"Ifc4_SampleHouse", 2},
               {"Allplan-Smiley-West", 5}, {"ac16_unicode", 3},        {"acad2010_objects", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SAMPLE_OR_SKIP(s, c.file);
    EXPECT_EQ(VhIfcHelperFunctions::getIfcBuildingStories(s->loaded.model->getIfcProject()).size(), c.storeys);
  }
  // Allplan's storeys hang under a building right under the project, with no site.
  SAMPLE_OR_SKIP(allplan, "Allplan-Smiley-West");
  EXPECT_TRUE(VhIfcHelperFunctions::getIfcSites(allplan->loaded.model->getIfcProject()).empty());
}

TEST(VhIfcModelSamples, SpacesOfDuplexStoreys) {
  SAMPLE_OR_SKIP(s, "duplex");
  // Keyed by storey name, so the comparison below checks the names along with the counts. The
  // expected 10 + 10 + 1 + 0 makes 21, the number of duplex spaces with a body in the test further
  // down.
  std::map<std::string, std::size_t> spaces;
  const auto storeys = VhIfcHelperFunctions::getIfcBuildingStories(s->loaded.model->getIfcProject());
  for (const auto& storey : storeys) spaces[nameOf(storey)] = VhIfcHelperFunctions::getIfcSpaces(storey).size();
  const std::map<std::string, std::size_t> expected = {{"Level 1", 10}, {"Level 2", 10}, {"Roof", 1}, {"T/FDN", 0}};
  EXPECT_EQ(spaces, expected);
  EXPECT_TRUE(VhIfcHelperFunctions::getIfcZones(storeys).empty());  // duplex groups no space in a zone
}

// Measures each plain rectangular wall in two ways, by the footprint query and by cutting its
// solids directly, and expects the same area.
TEST(VhIfcModelSamples, EveryWallHasOneAxisEdgeAndASquaredFootprint) {
  const struct {
    const char* file;
    std::size_t walls;
  } cases[] = {{"duplex", 57}, {"AC90R1-niedriha-V2-2x3", 45}, {"AC20-FZK-Haus", 13}, {"Allplan-Smiley-West", 135}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SAMPLE_OR_SKIP(s, c.file);
    const auto walls = ifctest::all<IfcWall>(*s->loaded.model);
    EXPECT_EQ(walls.size(), c.walls);
    int straight = 0;
    for (const auto& ifcWall : walls) {
      const auto wall = wallData(*s, ifcWall);
      SCOPED_TRACE(nameOf(ifcWall));
      // An assertion that ends the test, because First() on the next line needs a non-empty map.
      ASSERT_EQ(wall->EdgeAxis().Extent(), 1);
      // IsSame asks for the same underlying edge at the same location, so an equal copy of the
      // axis would not pass.
      EXPECT_TRUE(wall->LocationLine().IsSame(wall->EdgeAxis().First()));
      double section = 0;
      // Walls whose section is not one rectangle along the line have no simple value to compare
      // with. Their axis has been checked by now.
      if (!straightSection(wall, section)) continue;
      ++straight;
      EXPECT_NEAR(footprintArea(wall), section, 1e-6);
    }
    // Without this the area check could pass by skipping every wall.
    EXPECT_GT(straight, 0);
  }
}

TEST(VhIfcModelSamples, SpacesWithABodyHaveFiniteSolids) {
  const struct {
    const char* file;
    int spaces;
  } cases[] = {{"duplex", 21}, {"AC90R1-niedriha-V2-2x3", 19}, {"AC20-FZK-Haus", 7}, {"Ifc4_SampleHouse", 4},
               {"Allplan-Smiley-West", 70}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SAMPLE_OR_SKIP(s, c.file);
    int withBody = 0;
    for (const auto& space : ifctest::all<IfcSpace>(*s->loaded.model)) {
      const auto data = s->converter->getIfcObjectDefinitionShape(space, true);
      bool body = false;
      // The identifier has to match exactly, upper and lower case included.
      for (const auto& rep : data->representations) body = body || rep->identifier == L"Body";
      // Spaces without a body are left out of the count, so the expected number may be lower than
      // the number of spaces in the file.
      if (!body) continue;
      ++withBody;
      SCOPED_TRACE(nameOf(space));
      Bnd_Box box;
      // Tries both forms of the box query, first on the collected solids and then on the shape
      // data. The second adds to a box that is already filled, so only its return value tells
      // whether it found bodies.
      EXPECT_TRUE(VhIfcProductData::computeBoundingBoxOf(
          VhIfcProductData::getProductsSolids(data, VhIfcProductData::kChildrenWhenNoOwnSolids, true), box));
      EXPECT_TRUE(VhIfcProductData::computeBoundingBoxOf(data, box));
    }
    EXPECT_EQ(withBody, c.spaces);
  }
  SAMPLE_OR_SKIP(duplex, "duplex");
  std::shared_ptr<IfcSpace> a102;
  for (const auto& space : ifctest::all<IfcSpace>(*duplex->loaded.model))
    if (nameOf(space) == "A102") a102 = space;
  // Stops here if no space has that name, since a null space would be handed to the converter
  // below.
  ASSERT_NE(a102, nullptr);
  const auto pairs = VhIfcProductData::getProductsSolids(duplex->converter->getIfcObjectDefinitionShape(a102, true),
                                                         VhIfcProductData::kChildrenWhenNoOwnSolids, true);
  ASSERT_EQ(pairs.size(), 1u);
  double volume = 0;
  for (const auto& solid : pairs.front().second) volume += volumeOf(solid);
  // The tolerance is half a unit of the third decimal: 71.3905 to 71.3915 passes.
  EXPECT_NEAR(volume, 71.391, 5e-4);
}

// Runs the queries one product at a time and then from eight threads on the same model, and
// requires identical results.
TEST(VhIfcModelSamples, EightThreadsGiveTheSerialAnswers) {
  SAMPLE_OR_SKIP(s, "duplex");
  // Two records per product, one for each run, over converted shapes of their own.
  std::vector<std::shared_ptr<VhIfcProductData>> serial, parallel;
  // Calls make twice instead of storing one record in both lists. answersFor writes into wall
  // records, so a shared record would carry values from the serial run into the parallel one. The
  // two lists also keep the same order, which lets the results be compared by index.
  const auto add = [&](auto make) {
    serial.push_back(make());
    parallel.push_back(make());
  };
  for (const auto& wall : ifctest::all<IfcWall>(*s->loaded.model)) add([&] { return wallData(*s, wall); });
  for (const auto& space : ifctest::all<IfcSpace>(*s->loaded.model))
    add([&] {
      return std::make_shared<VhIfcSpaceData>(space, s->converter->getIfcObjectDefinitionShape(space, true), u"L");
    });
  std::vector<Answers> expected;
  for (const auto& p : serial) expected.push_back(answersFor(p));
  // Sized before the threads start, so each thread writes to its own elements and the vector never
  // reallocates under them.
  std::vector<Answers> got(parallel.size());
  std::vector<std::thread> threads;
  // Thread t takes every eighth product from t on: thread 3 handles 3, 11, 19 and so on, and no
  // index goes to two threads. The lambda copies t because the loop changes it while the threads
  // run.
  for (std::size_t t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (std::size_t i = t; i < parallel.size(); i += 8) got[i] = answersFor(parallel[i]);
    });
  // All threads must finish before got is read, and before the vectors they refer to go out of
  // scope.
  for (auto& thread : threads) thread.join();
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(got[i] == expected[i]) << serial[i]->Guid().toUtf8();
}

TEST(VhIfcModelSamples, SameMeasuresAtDrawingCoordinates) {
  // The distance from 5e6 to the next larger double. 5e6 lies between 2^22 and 2^23, and a double
  // has 52 fraction bits, so the step is 2^-30, about 9.3e-10.
  const double kSpacingAt5e6 = std::nextafter(5e6, 1e7) - 5e6;
  SAMPLE_OR_SKIP(s, "duplex");
  gp_Trsf move;
  move.SetTranslation(gp_Vec(5e5, 5e6, 0));
  const auto walls = ifctest::all<IfcWall>(*s->loaded.model);
  ASSERT_FALSE(walls.empty());
  // The hull path as well: the same wall with its axis left out.
  const auto withoutAxis = [](const ShapeData& data) {
    // Works on a copy so that removing the axis leaves the list of representations in the given
    // data unchanged.
    auto copy = std::make_shared<VhIfcEngine::OCC_ProductShapeData>(*data);
    std::erase_if(copy->representations, [](const auto& rep) { return rep->identifier == L"Axis"; });
    return copy;
  };
  for (bool hull : {false, true}) {
    SCOPED_TRACE(hull ? "hull" : "axis");
    // Every seventh wall is enough for a sample: with the 57 walls of duplex that is indices 0, 7
    // and so on up to 56, nine walls for each path.
    for (std::size_t i = 0; i < walls.size(); i += 7) {
      double length[2], area[2];
      for (int moved = 0; moved < 2; ++moved) {
        // The shape is requested anew for each measure, so the move applied in the second round
        // starts from the unmoved wall.
        ShapeData data = s->converter->getIfcObjectDefinitionShape(walls[i], true);
        if (hull) data = withoutAxis(data);
        if (moved) data->applyTransformToProduct(move, true);
        auto wall = std::make_shared<VhIfcWallData>(walls[i], data, nullptr, VhIfcBuildingElementData::Openings_t{});
        Bnd_Box box;
        VhIfcProductData::computeBoundingBoxOf(
            VhIfcProductData::getProductsSolids(data, VhIfcProductData::kChildrenWhenNoOwnSolids, true), box);
        wall->SetBBox(box);
        wall->SetLocationLine(VhIfcWallData::ComputeWallLocationLine(wall));
        // Ends the test on a null edge, which has no length to measure and would spoil the
        // division below.
        ASSERT_FALSE(wall->LocationLine().IsNull());
        length[moved] = OCCUtilities::getLengthOfEdge(wall->LocationLine());
        area[moved] = footprintArea(wall);
      }
      EXPECT_NEAR(length[1] / length[0], 1.0, 1e-9) << i;
      // Moving the wall rounds every vertex to the spacing of doubles near 5e6 (9.3e-10 m): a
      // 0.1 m wide footprint changes by 1e-8 of its area before any query runs. The footprint
      // may differ by no more than its long sides moved by two such steps.
      EXPECT_NEAR(area[1], area[0], 2.0 * length[0] * kSpacingAt5e6) << i;
    }
  }
  const auto spaces = ifctest::all<IfcSpace>(*s->loaded.model);
  for (std::size_t i = 0; i < spaces.size(); i += 5) {
    double volume[2];
    for (int moved = 0; moved < 2; ++moved) {
      ShapeData data = s->converter->getIfcObjectDefinitionShape(spaces[i], true);
      if (moved) data->applyTransformToProduct(move, true);
      volume[moved] = 0;
      for (const auto& [object, solids] : VhIfcProductData::getProductsSolids(data, true))
        for (const auto& solid : solids) volume[moved] += volumeOf(solid);
    }
    // A space without solids has volume zero in the unmoved round and cannot be the divisor of a
    // ratio.
    if (volume[0] > 0) {
      EXPECT_NEAR(volume[1] / volume[0], 1.0, 1e-9) << i;
    }
  }
}

namespace {

using LayerSets = VhIfcHelperMaterialLayerSetFunctions;

// The layer set of every wall, slab, roof and covering of the model, by product.
std::vector<std::pair<std::shared_ptr<IfcProduct>, LayerSets::LayerSetPtr>> layerSetsOf(Sample& s) {
  // One quantities manager serves all products of the model. It is given the same length factor as
  // the layer set query.
  auto quantities = std::make_shared<VhIfcHelperElementQuantity::clsVhIfcComponentQuantitiesManager>(
      s.converter->lengthFactor());
  std::vector<std::pair<std::shared_ptr<IfcProduct>, LayerSets::LayerSetPtr>> sets;
  // GoogleTest allows one capture of stdout at a time, so it must be ended by GetCapturedStdout
  // before another call of this function. That call's text is dropped.
  testing::internal::CaptureStdout();  // the material listing
  for (const auto& [id, entity] : s.loaded.model->getMapIfcEntities()) {
    auto product = std::dynamic_pointer_cast<IfcProduct>(entity);
    if (!product || !(std::dynamic_pointer_cast<IfcWall>(product) || std::dynamic_pointer_cast<IfcSlab>(product) ||
                      std::dynamic_pointer_cast<IfcRoof>(product) || std::dynamic_pointer_cast<IfcCovering>(product)))
      continue;
    sets.emplace_back(product, LayerSets::getProductMaterialLayerSet(product, s.converter->lengthFactor(), s.converter,
                                                                      quantities,
                                                                      &s.loaded.model->materialProperties()));
  }
  testing::internal::GetCapturedStdout();
  return sets;
}

// Turns a layer set into one line of text that serves as a failure message and as a key for
// telling sets apart. to_string writes six decimals, so a thickness of 0.092 reads 0.092000 and
// differences well below a millionth vanish. A layer without material shows a dash.
std::string describe(const LayerSets::clsVhIfcMaterialLayerSetData& set) {
  std::string text = ifctest::utf8(set.name) + " [" + std::to_string(set.directionSense) + " " +
                     std::to_string(set.offsetFromReferenceLine) + "]";
  for (const auto& l : set.layers)
    text += " | " + (l->material ? ifctest::utf8(l->material->name) : std::string("-")) + " " +
            std::to_string(l->thickness);
  return text;
}

}  // namespace

// What the product (or its type) associates as its material; null without association.
std::shared_ptr<IfcMaterialSelect> materialOf(const std::shared_ptr<IfcProduct>& product) {
  // Returns the material of the first association that is a material relation. An expired weak
  // pointer locks to null, fails the cast and is passed over like a relation of another kind.
  auto first = [](const std::vector<std::weak_ptr<IfcRelAssociates>>& list) -> std::shared_ptr<IfcMaterialSelect> {
    for (const auto& weak : list)
      if (auto relation = std::dynamic_pointer_cast<IfcRelAssociatesMaterial>(weak.lock())) return relation->m_RelatingMaterial;
    return nullptr;
  };
  // The product's own material takes precedence over the one of its type.
  if (auto own = first(product->m_HasAssociations_inverse)) return own;
  // The first live relation that has a type decides, even if that type has no material; further
  // types are not looked at.
  for (const auto& weak : product->m_IsTypedBy_inverse)
    if (auto relation = weak.lock(); relation && relation->m_RelatingType)
      return first(relation->m_RelatingType->m_HasAssociations_inverse);
  return nullptr;
}

TEST(VhIfcModelSamples, LayerSetsOfWallsSlabsRoofsAndCoverings) {
  for (const char* name : {"duplex", "AC20-FZK-Haus", "AC90R1-niedriha-V2-2x3", "Allplan-Smiley-West", "Ifc4_SampleHouse",
                           "vectorworks_unicode"}) {
    SAMPLE_OR_SKIP(s, name);
    const auto sets = layerSetsOf(*s);
    EXPECT_FALSE(sets.empty()) << name;
    int usages = 0;
    for (const auto& [product, set] : sets) {
      SCOPED_TRACE(std::string(name) + " #" + std::to_string(product->m_entity_id) + ": " + describe(*set));
      ASSERT_TRUE(set);
      const auto material = materialOf(product);
      // Elements without any material association (Allplan's slabs, duplex's roof slab) are left
      // to the import, which measures them; every other one has layers.
      if (material) {
        EXPECT_FALSE(set->layers.empty());
      }
      // A layer set usage gives real thicknesses, so these products can be taken all the way to a
      // thermal package.
      if (std::dynamic_pointer_cast<IfcMaterialLayerSetUsage>(material)) {
        // Membranes the file gives as 0 thick (Ifc4_SampleHouse's floors) stay out of the package.
        ++usages;
        // Zero is accepted here but not in the package below, where each layer must have a
        // positive thickness.
        for (const auto& layer : set->layers) EXPECT_GE(layer->thickness, 0.0);
        EXPECT_NE(set->directionSense, 2);
        ThermalLayerRegistry registry;
        auto package = clsVhIfcThermalPackageData::RetrieveThermalPackageData(product, registry, set, 0, 0, false);
        ASSERT_TRUE(package);
        EXPECT_FALSE(package->layers.empty());
        for (const auto& layer : package->layers) EXPECT_GT(layer->thickness, 0.0);
        EXPECT_GT(package->layerWidth(), 0.0);
      }
      // A material list names materials without thicknesses, so it should give one layer per
      // material, in the order of the list, each with thickness zero.
      if (auto list = std::dynamic_pointer_cast<IfcMaterialList>(material)) {
        ASSERT_EQ(set->layers.size(), list->m_Materials.size());
        for (std::size_t i = 0; i < set->layers.size(); ++i) {
          EXPECT_EQ(set->layers[i]->material->name, VhIfcEngine::toOdString(list->m_Materials[i]->m_Name));
          EXPECT_EQ(set->layers[i]->thickness, 0.0);
        }
      }
    }
    // vectorworks_unicode is exempt from having usages; for the other models this proves that the
    // package checks above ran at least once.
    if (std::string(name) != "vectorworks_unicode") {
      EXPECT_GT(usages, 0) << name;
    }
  }
}

TEST(VhIfcModelSamples, DuplexWallUsagesAndTheirPackages) {
  SAMPLE_OR_SKIP(s, "duplex");
  // Holds the text from describe, so walls with equal layer sets count once and the size is the
  // number of different sets.
  std::set<std::string> usages;
  bool brickOnBlock = false;
  // One registry for all walls, so that equal layers of different walls can meet in it.
  ThermalLayerRegistry registry;
  for (const auto& [product, set] : layerSetsOf(*s)) {
    if (!std::dynamic_pointer_cast<IfcWall>(product)) continue;
    usages.insert(describe(*set));
    std::vector<std::pair<std::string, double>> layers;
    for (const auto& layer : set->layers) {
      layers.emplace_back(ifctest::utf8(layer->material->name), layer->thickness);
      EXPECT_TRUE(layer->name.isEmpty());  // IFC2x3 layers have no names
    }
    const std::vector<std::pair<std::string, double>> expected{
        {"Masonry - Brick", 0.092}, {"Misc. Air Layers - Air Space", 0.025},
        {"Insulation / Thermal Barriers - Rigid insulation", 0.05}, {"Masonry - Concrete Block", 0.193},
        {"Metal - Stud Layer", 0.041}, {"Plasterboard", 0.016}};
    // The sizes are compared first because the loop indexes both lists. Walls built differently
    // are simply passed over.
    if (layers.size() == expected.size()) {
      bool same = true;
      for (std::size_t i = 0; i < layers.size(); ++i)
        same = same && layers[i].first == expected[i].first && std::fabs(layers[i].second - expected[i].second) < 1e-9;
      if (same) {
        brickOnBlock = true;
        EXPECT_EQ(set->directionSense, 1);  // NEGATIVE
        // The layers add up to 0.092 + 0.025 + 0.05 + 0.193 + 0.041 + 0.016 = 0.417, and the
        // offset is half of that, 0.2085: the reference line runs through the middle of the wall.
        EXPECT_NEAR(set->offsetFromReferenceLine, 0.2085, 1e-9);
      }
    }
    // The package's thermal layers are named by their materials and shared through the registry.
    auto package = clsVhIfcThermalPackageData::RetrieveThermalPackageData(product, registry, set, 0, 0, false);
    ASSERT_TRUE(package);
    EXPECT_EQ(package->elementKind, 1);
    // Sizes must agree before the layers are compared by index. They do so only if no wall layer
    // was left out of the package.
    ASSERT_EQ(package->layers.size(), set->layers.size());
    for (std::size_t i = 0; i < set->layers.size(); ++i)
      EXPECT_EQ(package->layers[i]->name, set->layers[i]->material->name);
  }
  EXPECT_EQ(usages.size(), 10u);
  // Makes sure the brick wall was found, since its checks run only on a match.
  EXPECT_TRUE(brickOnBlock);
  // Fewer thermal layers than wall layers: equal layers of different walls are one.
  std::set<std::string> distinct;
  for (const auto& [key, layer] : registry) distinct.insert(ifctest::utf8(layer->name) + std::to_string(layer->thickness));
  // If the registry held two entries with equal name and thickness, the set would merge them and
  // come out smaller.
  EXPECT_EQ(distinct.size(), registry.size());
}

// A product with just one material should get one unnamed layer that carries the material and has
// thickness zero, because the file gives no thickness.
TEST(VhIfcModelSamples, SingleMaterialsGiveOneLayerToMeasure) {
  SAMPLE_OR_SKIP(s, "vectorworks_unicode");
  int count = 0;
  for (const auto& [product, set] : layerSetsOf(*s)) {
    // layerSetsOf also returns roofs and coverings, which are not counted here.
    if (!std::dynamic_pointer_cast<IfcWall>(product) && !std::dynamic_pointer_cast<IfcSlab>(product)) continue;
    ++count;
    ASSERT_EQ(set->layers.size(), 1u);
    EXPECT_EQ(set->layers[0]->thickness, 0.0);
    EXPECT_TRUE(set->layers[0]->name.isEmpty());
    EXPECT_FALSE(set->layers[0]->material->name.isEmpty());
  }
  EXPECT_EQ(count, 12);
}
