// The geometry of the sample models: every product the import reads gets a solid, hand-measured
// spaces come out at their size, and converting on several threads gives what one thread does.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include <ifcpp/IFC4/include/IfcColumn.h>
#include <ifcpp/IFC4/include/IfcCovering.h>
#include <ifcpp/IFC4/include/IfcCurtainWall.h>
#include <ifcpp/IFC4/include/IfcDoor.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcRoof.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcWall.h>
#include <ifcpp/IFC4/include/IfcWindow.h>

#include "ifc_geometry_support.h"
#include "ifc_test_support.h"

using namespace ifctest;
using VhIfcEngine::OCC_GeometryConverter;

namespace {

// Loads the sample models, converts their products with OCC_GeometryConverter and checks the
// solids that come out. One test selects products through imported and hasBody and gathers those
// left without a solid, one measures two named spaces, and one reduces conversions to Summary
// values to compare eight threads with a serial run. The tests skip themselves when samplesFolder
// gives an empty path, so a machine without the samples reports no failure.
const char* const kSampleFiles[] = {"ac16_unicode",     "vectorworks_unicode",    "acad2010_objects",
                                    "Ifc4_SampleHouse", "duplex",                 "AC90R1-niedriha-V2-2x3",
                                    "AC20-FZK-Haus",    "Allplan-Smiley-West"};

// The products the import converts.
bool imported(const std::shared_ptr<IfcProduct>& p) {
  // The casts accept derived classes as well, so an IfcWallStandardCase passes as an IfcWall. A
  // null product fails them all and gives false.
  return std::dynamic_pointer_cast<IfcSpace>(p) || std::dynamic_pointer_cast<IfcWall>(p) ||
         std::dynamic_pointer_cast<IfcCurtainWall>(p) || std::dynamic_pointer_cast<IfcSlab>(p) ||
         std::dynamic_pointer_cast<IfcRoof>(p) || std::dynamic_pointer_cast<IfcWindow>(p) ||
         std::dynamic_pointer_cast<IfcDoor>(p) || std::dynamic_pointer_cast<IfcOpeningElement>(p) ||
         std::dynamic_pointer_cast<IfcColumn>(p) || std::dynamic_pointer_cast<IfcCovering>(p);
}

// A "Body" representation on the product or on a product aggregated under it.
bool hasBody(const std::shared_ptr<IfcObjectDefinition>& object, int depth = 0) {
  // A product whose own representations include no "Body" is not rejected here; it falls through
  // to the search of its parts.
  if (auto product = std::dynamic_pointer_cast<IfcProduct>(object); product && product->m_Representation) {
    for (const auto& rep : product->m_Representation->m_Representations)
      if (rep && rep->m_RepresentationIdentifier && rep->m_RepresentationIdentifier->m_value == L"Body") return true;
  }
  // The depth limit ends the recursion even if aggregates form a loop. The starting object has
  // depth 0, so parts nine levels down still have their own representations checked, but their
  // parts are not visited. A null object also ends here, since the cast above yields null for it.
  if (!object || depth > 8) return false;
  for (const auto& weak : object->m_IsDecomposedBy_inverse)
    if (auto rel = weak.lock())
      for (const auto& part : rel->m_RelatedObjects)
        if (hasBody(part, depth + 1)) return true;
  return false;
}

std::vector<std::shared_ptr<IfcProduct>> importedWithBody(const VhIfcEngine::BuildingModel& model) {
  std::vector<std::shared_ptr<IfcProduct>> out;
  for (const auto& p : all<IfcProduct>(model))
    if (imported(p) && hasBody(p)) out.push_back(p);
  return out;
}

TEST(IfcSampleShapes, EveryImportedProductWithABodyGetsASolid) {
  const auto folder = samplesFolder();
  if (folder.empty()) GTEST_SKIP() << "IFC samples not found (VH_IFC_SAMPLES)";
  for (const char* file : kSampleFiles) {
    SCOPED_TRACE(file);
    Loaded loaded = load(folder / (std::string(file) + ".ifc"));
    OCC_GeometryConverter converter(loaded.model);
    const auto products = importedWithBody(*loaded.model);
    // Without this check a model that yields no products would pass, because the list of failures
    // below would be empty too.
    EXPECT_FALSE(products.empty());
    // Failures are gathered as "#id class" and compared once at the end, so a failing run names
    // all the products without a solid in that file.
    std::vector<std::string> without;
    for (const auto& p : products) {
      auto data = converter.getIfcObjectDefinitionShape(p, true);
      if (bodySolids(*data, true).empty())
        without.push_back("#" + std::to_string(p->m_entity_id) + " " + p->className());
    }
    EXPECT_EQ(without, std::vector<std::string>()) << without.size() << " of " << products.size();
  }
}

TEST(IfcSampleShapes, DuplexSpacesAtTheirMeasuredSize) {
  const auto folder = samplesFolder();
  if (folder.empty()) GTEST_SKIP() << "IFC samples not found (VH_IFC_SAMPLES)";
  Loaded loaded = load(folder / "duplex.ifc");
  OCC_GeometryConverter converter(loaded.model);
  struct Room {
    const char* name;
    double volume, height, section;
  };
  // The three numbers of a room agree with each other: 7.966 * 16.966 = 135.151, times 3.0 gives
  // 405.453, and 27.660 * 2.581 gives 71.390, within the tolerance of 71.391. A changed value
  // needs the other two looked at again.
  const Room rooms[] = {{"A102", 71.391, 2.581, 27.660}, {"R301", 405.453, 3.0, 7.966 * 16.966}};
  for (const Room& r : rooms) {
    SCOPED_TRACE(r.name);
    auto space = productNamed(*loaded.model, r.name);
    ASSERT_TRUE(space);
    const auto solids = bodySolids(*converter.getIfcObjectDefinitionShape(space, true), false);
    // Fatal, because solids[0] is read next; more than one solid would also make the volume and
    // the box describe different things.
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_NEAR(volumeOf(solids[0]), r.volume, 0.001);
    const Bnd_Box box = boxOf(solids);
    const double z0 = box.CornerMin().Z(), z1 = box.CornerMax().Z();
    EXPECT_NEAR(z1 - z0, r.height, 0.001);
    // The horizontal section halfway up, as the volume of a 1 cm slice.
    const gp_Pnt low(box.CornerMin().X() - 1, box.CornerMin().Y() - 1, (z0 + z1) / 2 - 0.005);
    // The cutting box reaches 1 unit beyond the space on each side in X and Y, so only its top and
    // bottom faces cut the solid and no side faces coincide.
    const gp_Pnt high(box.CornerMax().X() + 1, box.CornerMax().Y() + 1, (z0 + z1) / 2 + 0.005);
    BRepAlgoAPI_Common slice(solids[0], BRepPrimAPI_MakeBox(low, high).Shape());
    ASSERT_TRUE(slice.IsDone());
    // Dividing the slice volume by its thickness gives the area: 0.2766 / 0.01 = 27.66. The
    // division also enlarges errors a hundredfold, so 0.001 here allows only 0.00001 in volume.
    EXPECT_NEAR(volumeOf(slice.Shape()) / 0.01, r.section, 0.001);
  }
}

// What a product's conversion gives, to compare runs.
struct Summary {
  std::size_t solids = 0, curves = 0;
  double volume = 0;
  // Minimum X, Y, Z, then maximum X, Y, Z, in the order Bnd_Box::Get fills them. Stays all zero
  // for a product without solids.
  double box[6] = {0, 0, 0, 0, 0, 0};
};

Summary summarise(const VhIfcEngine::OCC_ProductShapeData& data) {
  Summary s;
  const auto solids = bodySolids(data, true);
  s.solids = solids.size();
  for (const auto& solid : solids) s.volume += volumeOf(solid);
  // Curves are counted over the items of all representations, while volume and box come from the
  // body solids alone.
  for (const auto& rep : data.representations)
    for (const auto& item : rep->items) s.curves += item->curves.size();
  const Bnd_Box box = boxOf(solids);
  // Bnd_Box::Get throws on a void box, which is what a product without solids would leave.
  if (!box.IsVoid()) box.Get(s.box[0], s.box[1], s.box[2], s.box[3], s.box[4], s.box[5]);
  return s;
}

TEST(IfcSampleShapes, EightThreadsGiveTheSerialResult) {
  const auto folder = samplesFolder();
  if (folder.empty()) GTEST_SKIP() << "IFC samples not found (VH_IFC_SAMPLES)";
  Loaded loaded = load(folder / "duplex.ifc");
  std::vector<std::shared_ptr<IfcProduct>> products;
  for (const auto& p : all<IfcProduct>(*loaded.model))
    if (imported(p)) products.push_back(p);
  // Products are taken here without asking hasBody, so those that give no solid are compared as
  // well. The minimum count keeps the threads supplied with enough work to overlap.
  ASSERT_GT(products.size(), 100u);

  std::vector<Summary> serial;
  {
    // The serial run has a converter of its own, destroyed at the end of this block, so nothing it
    // cached can reach the shared one.
    OCC_GeometryConverter converter(loaded.model);
    for (const auto& p : products) serial.push_back(summarise(*converter.getIfcObjectDefinitionShape(p, true)));
  }
  // One converter for all threads, its placement cache empty at the start, and every product
  // converted twice, by different threads.
  OCC_GeometryConverter converter(loaded.model);
  // Sized before the threads start and never resized while they run. Each slot is written by one
  // thread, so the results need no lock.
  std::vector<Summary> parallel(products.size() * 2);
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      // The atomic increment hands out each index once. With 200 products, index 203 converts
      // product 3 again and stores it in slot 203, apart from the first result in slot 3.
      for (std::size_t i; (i = next++) < parallel.size();) {
        const auto& product = products[i % products.size()];
        auto data = converter.getIfcObjectDefinitionShape(product, true);
        // The result is dropped; the call is here to run on the shared converter while other
        // threads are converting.
        converter.getExtrusionDirections(product);
        parallel[i] = summarise(*data);
      }
    });
  }
  // All threads must be joined before the results are read, and before the converter and vectors
  // they hold by reference go out of scope.
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < parallel.size(); ++i) {
    const Summary& a = serial[i % products.size()];
    const Summary& b = parallel[i];
    SCOPED_TRACE(products[i % products.size()]->m_entity_id);
    EXPECT_EQ(a.solids, b.solids);
    EXPECT_EQ(a.curves, b.curves);
    // EXPECT_DOUBLE_EQ allows a difference of only four units in the last place, so even adding
    // the solids' volumes in another order could fail it.
    EXPECT_DOUBLE_EQ(a.volume, b.volume);
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(a.box[k], b.box[k]);
  }
}

}  // namespace
