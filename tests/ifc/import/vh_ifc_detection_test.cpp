// The detection steps on solids built here: which spaces enclose or overlap others, where offset
// levels come and what moves to them (the floor band included), which detached slabs become
// roofs and which spaces lie under roofs, and the companions of spaces rising through a floor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <Bnd_Box.hxx>

#include <ifcpp/IFC4/include/IfcSpace.h>

#include "engine_test_support.h"
#include "ifc/import/vh_ifc_detection.h"
#include "ifc_model_test_support.h"

namespace {
using namespace ifcmodeltest;

struct Block {
  double x, y, z, dx, dy, dz;
};

TopoDS_Solid solid(const Block& b) { return box(gp_Pnt(b.x, b.y, b.z), b.dx, b.dy, b.dz); }

template <class Record>
void giveShape(Record& record, const TopoDS_Solid& s) {
  Bnd_Box b;
  VhIfcProductData::computeBoundingBoxOf(s, b);
  record.SetBBox(b);
}

// The shapes' owner: solids are only handed out while the object they belong to lives.
const std::shared_ptr<IfcSpace>& owner() {
  static const auto object = std::make_shared<IfcSpace>();
  return object;
}

ShapeData shapeOf(const TopoDS_Solid& s) { return shapeData({rep(L"Body", {s})}, {}, owner()); }

std::shared_ptr<VhIfcSpaceData> space(const Block& b, std::uint8_t category = 2) {
  const TopoDS_Solid s = solid(b);
  auto data = std::make_shared<VhIfcSpaceData>(nullptr, shapeOf(s), OdString(u"storey"));
  giveShape(*data, s);
  auto record = std::make_shared<clsVhSpaceData>(data);
  record->type = category;
  data->SetVhSpaceData(record);
  data->SetNetArea(b.dx * b.dy);
  return releasingItsRecord(data);
}

template <class Element>
std::shared_ptr<Element> element(const Block& b) {
  const TopoDS_Solid s = solid(b);
  auto data = std::make_shared<Element>(nullptr, shapeOf(s), nullptr, VhIfcBuildingElementData::Openings_t{});
  giveShape(*data, s);
  return data;
}

std::shared_ptr<VhIfcBuildingStoreyData> storey(const char16_t* name, double elevation, double height) {
  auto s = std::make_shared<VhIfcBuildingStoreyData>(nullptr, nullptr);
  s->SetName(OdString(name));
  s->SetElevation(elevation);
  s->SetHeight(height);
  return s;
}

double topOf(const VhIfcProductData& product) {
  Bnd_Box b;
  VhIfcProductData::computeBoundingBoxOf(VhIfcProductData::getProductsSolids(product.ProductShapeData(), true), b);
  double x0, y0, z0, x1, y1, z1;
  b.Get(x0, y0, z0, x1, y1, z1);
  return z1;
}

TEST(SpacesContainingSpaces, EnclosingSpacesStopBeingRoomsAndOverlapsAreMarked) {
  const Block outer{0, 0, 0, 10, 8, 3}, inner{2, 2, 0, 4, 3, 3}, left{0, 0, 0, 4, 4, 3}, right{2, 0, 0, 4, 4, 3},
      beside{4, 0, 0, 4, 4, 3}, around{-1, -1, 0, 10, 8, 3};
  struct Case {
    const char* what;
    std::vector<Block> blocks;
    std::vector<std::uint8_t> before, after;
  };
  const Case cases[] = {
      {"enclosing space first", {outer, inner}, {2, 2}, {0, 2}},
      {"enclosing space last", {inner, outer}, {2, 2}, {2, 0}},
      {"identical solids: the later one", {inner, inner}, {3, 2}, {3, 0}},
      {"partial overlap", {left, right}, {2, 2}, {1, 1}},
      {"an overlapping pair inside a third", {left, right, around}, {2, 2, 2}, {1, 1, 0}},
      {"a space found enclosing is compared no more", {inner, outer, right}, {2, 2, 2}, {1, 0, 1}},
      {"boxes touching at a face", {left, beside}, {2, 2}, {2, 2}},
      {"a space of category 0 takes no part", {outer, inner}, {0, 5}, {0, 5}},
      {"a single space", {outer}, {2}, {2}},
  };
  for (const bool parallel : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (parallel ? ", on the pool" : ""));
      std::vector<std::shared_ptr<clsVhSpaceData>> records;
      std::vector<std::shared_ptr<VhIfcSpaceData>> keep;
      for (std::size_t i = 0; i < c.blocks.size(); ++i) {
        keep.push_back(space(c.blocks[i], c.before[i]));
        records.push_back(keep.back()->VhSpaceData());
      }
      detectSpacesContainingSpaces(records, 0.001, parallel);
      for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i]->type, c.after[i]) << "record " << i;
    }
    detectSpacesContainingSpaces({}, 0.001, parallel);
  }
}

class OffsetLevels : public ::testing::Test {
protected:
  // The host's template for a new level's name.
  ScopedTestHost host{{{u"strIFCOffsetPiano", u"%s %+.2f"}}};
};

TEST_F(OffsetLevels, ASpaceAwayFromItsStoreyGetsALevelWhereItStarts) {
  struct Case {
    const char* what;
    std::vector<double> starts;  // spaces of the storey at 0 (or of the top storey when above 3)
    std::vector<double> elevations, heights;
    std::vector<std::u16string> names;
  };
  const Case cases[] = {
      {"between two storeys", {1.5}, {0, 1.5, 3}, {1.5, 1.5, 99999}, {u"G", u"G +1.50", u"U"}},
      {"below the lowest", {-1.0}, {-1, 0, 3}, {1, 3, 99999}, {u"G -1.00", u"G", u"U"}},
      {"above the highest", {4.5}, {0, 3, 4.5}, {3, 1.5, 99999}, {u"G", u"U", u"U +1.50"}},
      {"two starts 0.0005 apart", {1.5, 1.5005}, {0, 1.5, 3}, {1.5, 1.5, 99999}, {u"G", u"G +1.50", u"U"}},
      {"on a 0.1 floor finish", {0.1}, {0, 3}, {3, 99999}, {u"G", u"U"}},
      {"just beyond the floor band", {0.35}, {0, 0.35, 3}, {0.35, 2.65, 99999}, {u"G", u"G +0.35", u"U"}},
      {"all on their storey", {0.0, 0.0005}, {0, 3}, {3, 99999}, {u"G", u"U"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto ground = storey(u"G", 0, 3), upper = storey(u"U", 3, 99999);
    upper->SetPreviousStorey(ground);
    std::vector<std::shared_ptr<VhIfcSpaceData>> spaces;
    for (const double z : c.starts) {
      spaces.push_back(space({0, 0, z, 4, 4, 1.0}));
      (z > 3.0 ? upper : ground)->Spaces().push_back(spaces.back());
    }
    VhIfcStoreyList storeys{ground, upper};
    detectOffsetLevel(storeys, 0.001);
    ASSERT_EQ(storeys.size(), c.elevations.size());
    for (std::size_t i = 0; i < storeys.size(); ++i) {
      EXPECT_NEAR(storeys[i]->Elevation(), c.elevations[i], 1e-6) << i;
      EXPECT_NEAR(storeys[i]->Height(), c.heights[i], 1e-6) << i;
      EXPECT_EQ(std::u16string(storeys[i]->Name().c_str()), c.names[i]) << i;
      // Each storey stands on the one before it, the new level included.
      EXPECT_EQ(storeys[i]->PreviousStorey(), i ? storeys[i - 1] : nullptr) << i;
    }
    // The spaces stand on the level at their start (within the band: on their own storey).
    for (std::size_t i = 0; i < spaces.size(); ++i) {
      const double start = c.starts[i];
      std::size_t holder = storeys.size();
      for (std::size_t s = 0; s < storeys.size(); ++s)
        for (const auto& held : storeys[s]->Spaces())
          if (held == spaces[i]) holder = s;
      ASSERT_LT(holder, storeys.size());
      EXPECT_LE(std::abs(storeys[holder]->Elevation() - start), kIfcFloorBand) << "space " << i;
    }
  }
}

TEST_F(OffsetLevels, SlabsSnapOntoTheirStoreyWallsAndRoofsMoveToWhereTheyStartAndEnd) {
  const auto ground = storey(u"G", 0, 3), upper = storey(u"U", 3, 3), top = storey(u"T", 6, 99999);
  upper->SetPreviousStorey(ground);
  top->SetPreviousStorey(upper);
  // Slab tops 0.0005 and 0.05 below the plane snap onto it; one 0.5 below goes to no level.
  const auto snapSmall = element<VhIfcSlabData>({0, 0, -0.3005, 4, 4, 0.3});
  const auto snapBand = element<VhIfcSlabData>({0, 0, -0.35, 4, 4, 0.3});
  const auto away = element<VhIfcSlabData>({0, 0, -0.8, 4, 4, 0.3});
  // A slab of the ground storey whose top lies at the upper plane moves there.
  const auto upperSlab = element<VhIfcSlabData>({0, 0, 2.7, 4, 4, 0.2995});
  ground->Slabs() = {snapSmall, snapBand, away, upperSlab};
  // Walls of the upper storey starting at 2.5 and at -0.5.
  const auto wallHigh = element<VhIfcWallData>({0, 0, 2.5, 0.2, 4, 3.5});
  const auto wallLow = element<VhIfcWallData>({0, 0, -0.5, 0.2, 4, 6.5});
  upper->Walls() = {wallHigh, wallLow};
  // Roofs of the ground storey with tops at 4.0 (to U), 2.0 (stays) and 7.0 (to T).
  const auto roofU = element<VhIfcRoofData>({0, 0, 2.5, 4, 4, 1.5});
  const auto roofStays = element<VhIfcRoofData>({0, 0, 1.5, 4, 4, 0.5});
  const auto roofT = element<VhIfcRoofData>({0, 0, 5.0, 4, 4, 2.0});
  ground->Roofs() = {roofU, roofStays, roofT};
  VhIfcStoreyList storeys{ground, upper, top};
  detectOffsetLevel(storeys, 0.001);
  ASSERT_EQ(storeys.size(), 3u);
  EXPECT_EQ(ground->Slabs(), (std::vector<std::shared_ptr<VhIfcSlabData>>{snapSmall, snapBand, away}));
  EXPECT_NEAR(topOf(*snapSmall), 0.0, 1e-6);
  EXPECT_NEAR(topOf(*snapBand), 0.0, 1e-6);
  EXPECT_NEAR(snapBand->BBox().CornerMax().Z(), 0.0, 1e-6) << "the box moves with the slab";
  EXPECT_NEAR(topOf(*away), -0.5, 1e-6);
  EXPECT_EQ(upper->Slabs(), (std::vector<std::shared_ptr<VhIfcSlabData>>{upperSlab}));
  EXPECT_NEAR(topOf(*upperSlab), 3.0, 1e-6);
  EXPECT_EQ(upper->Walls(), (std::vector<std::shared_ptr<VhIfcWallData>>{wallHigh}));
  EXPECT_EQ(ground->Walls(), (std::vector<std::shared_ptr<VhIfcWallData>>{wallLow}));
  EXPECT_EQ(ground->Roofs(), (std::vector<std::shared_ptr<VhIfcRoofData>>{roofStays}));
  EXPECT_EQ(upper->Roofs(), (std::vector<std::shared_ptr<VhIfcRoofData>>{roofU}));
  EXPECT_EQ(top->Roofs(), (std::vector<std::shared_ptr<VhIfcRoofData>>{roofT}));
}

TEST(RoofsFromSlabs, ADetachedSlabOverASpaceBecomesARoofUnlessItsStoreyHasASpaceAbove) {
  // Storeys at 0 and 6; a slab from 2.7 to 3.0 listed in the storey at 6 over a space of the
  // storey at 0 that reaches 2.7.
  const auto ground = storey(u"G", 0, 6), top = storey(u"T", 6, 99999);
  const auto below = space({0, 0, 0, 5, 5, 2.7});
  const auto elsewhere = space({20, 0, 6, 4, 4, 2.5});
  const auto area = space({0, 0, 0, 5, 5, 2.7}, 0);
  ground->Spaces() = {below, area};
  top->Spaces() = {elsewhere};
  const auto roofSlab = element<VhIfcSlabData>({0, 0, 2.7, 5, 5, 0.3});
  const auto floorSlab = element<VhIfcSlabData>({20, 0, 5.8, 4, 4, 0.2});
  const auto lonely = element<VhIfcSlabData>({40, 0, 3.0, 4, 4, 0.3});
  top->Slabs() = {floorSlab, roofSlab, lonely};
  // In the storey at 0: a slab at 2.7 under a space of its own storey (in the raised box).
  const auto upstairs = space({10, 0, 3.0, 4, 4, 2.5});
  ground->Spaces().push_back(upstairs);
  const auto covered = element<VhIfcSlabData>({10, 0, 2.7, 4, 4, 0.3});
  ground->Slabs() = {covered};
  VhIfcSpaceRecordMap records;
  int id = 0;
  for (const auto& s : {below, elsewhere, area, upstairs}) records[++id] = s->VhSpaceData();
  VhIfcStoreyList storeys{ground, top};
  std::vector<std::shared_ptr<VhIfcSlabData>> detached;
  detectRoofsFromSlabs(storeys, records, detached, 0.001);
  EXPECT_EQ(top->Slabs(), (std::vector<std::shared_ptr<VhIfcSlabData>>{floorSlab}));
  EXPECT_TRUE(ground->Slabs().empty());
  EXPECT_EQ(detached.size(), 3u) << "every slab away from its storey's plane is kept aside";
  ASSERT_EQ(top->Roofs().size(), 1u);
  EXPECT_EQ(top->Roofs()[0]->ProductShapeData(), roofSlab->ProductShapeData());
  EXPECT_TRUE(ground->Roofs().empty()) << "a space of its own storey lies above it";

  // The spaces under it: the one below, not the area space nor the far one.
  detectSpacesOfRoof(storeys, records, 0.001);
  EXPECT_EQ(top->Roofs()[0]->Spaces(), (std::vector<std::shared_ptr<VhIfcSpaceData>>{below}));
}

TEST(RoofsFromSlabs, ASpaceTouchingTwoRoofsIsListedInBoth) {
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel ? "on the pool" : "in order");
    const auto s = storey(u"G", 0, 99999);
    const auto room = space({0, 0, 0, 6, 4, 3}), beside = space({3, 0, 0, 3, 4, 3}), far = space({20, 0, 0, 3, 4, 3});
    s->Spaces() = {room, beside, far};
    const auto a = element<VhIfcRoofData>({0, 0, 3, 3, 4, 0.2}), b = element<VhIfcRoofData>({3, 0, 3, 3, 4, 0.2});
    auto hollow = std::make_shared<VhIfcRoofData>(nullptr, nullptr, nullptr, VhIfcBuildingElementData::Openings_t{});
    hollow->SetBBox(a->BBox());
    s->Roofs() = {a, b, hollow};
    VhIfcStoreyList storeys{s};
    detectSpacesOfRoof(storeys, {{1, room->VhSpaceData()}, {2, beside->VhSpaceData()}, {3, far->VhSpaceData()}}, 0.001,
                       parallel);
    EXPECT_EQ(a->Spaces(), (std::vector<std::shared_ptr<VhIfcSpaceData>>{room}));
    EXPECT_EQ(b->Spaces(), (std::vector<std::shared_ptr<VhIfcSpaceData>>{room, beside})) << "in the records' order";
    EXPECT_TRUE(hollow->Spaces().empty()) << "a roof without solids";
  }
  EXPECT_FALSE(spaceTouchesRoof({solid({0, 0, 0, 6, 4, 3})}, {solid({0, 0, 3.5, 6, 4, 0.2})}, 0.001));
}

TEST(ExtendedRooms, ASpaceRisingThroughTheNextFloorGetsACompanionThere) {
  // Storeys at 0 and 3; the hall is 10 x 10, its section above the upper plane 100; its net area
  // sets the share that section is of it. In order and with the sections and booleans on the pool.
  struct Case {
    const char* what;
    double height, netArea;
    bool gallery, companion;
  };
  const Case cases[] = {
      {"40 % at the upper level", 3.5, 250, false, true},
      {"40 % with a gallery above", 3.5, 250, true, false},
      {"0.5 % at the upper level", 3.5, 20000, false, false},
      {"its top at the next plane", 3.0, 100, false, false},
      {"0.005 above the next plane", 3.005, 100, false, false},
      {"no net area", 3.5, 0, false, false},
  };
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel ? "on the pool" : "in order");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const auto ground = storey(u"G", 0, 3), upper = storey(u"U", 3, 99999);
      const auto hall = space({0, 0, 0, 10, 10, c.height});
      hall->SetNetArea(c.netArea);
      ground->Spaces() = {hall};
      if (c.gallery) upper->Spaces() = {space({0, 0, 3.0, 2, 10, 2.5})};
      VhIfcStoreyList storeys{ground, upper};
      detectExtentedRooms(storeys, 0.001, parallel);
      ASSERT_EQ(upper->Spaces().size(), (c.gallery ? 1u : 0u) + (c.companion ? 1u : 0u));
      if (!c.companion) continue;
      const auto& companion = upper->Spaces().back();
      EXPECT_TRUE(companion->Extended());
      EXPECT_EQ(companion->VhSpaceData(), hall->VhSpaceData());
      EXPECT_EQ(companion->ProductShapeData(), hall->ProductShapeData());
      EXPECT_EQ(companion->StoreyName(), OdString(u"U"));
      EXPECT_NEAR(companion->NetArea(), 100.0, 1e-6);
    }
    // Two halls rising side by side and one overlapping the first: the first gets a companion,
    // the overlapping one shares its volume with that companion and gets none, the one beside
    // gets its own, in the candidates' order.
    const auto ground = storey(u"G", 0, 3), upper = storey(u"U", 3, 99999);
    const auto first = space({0, 0, 0, 10, 10, 3.5}), overlapping = space({5, 0, 0, 10, 10, 3.5}),
               beside = space({30, 0, 0, 10, 10, 3.5});
    for (const auto& hall : {first, overlapping, beside}) hall->SetNetArea(250);
    ground->Spaces() = {first, overlapping, beside};
    VhIfcStoreyList storeys{ground, upper};
    detectExtentedRooms(storeys, 0.001, parallel);
    ASSERT_EQ(upper->Spaces().size(), 2u);
    EXPECT_EQ(upper->Spaces()[0]->VhSpaceData(), first->VhSpaceData());
    EXPECT_EQ(upper->Spaces()[1]->VhSpaceData(), beside->VhSpaceData());
  }
  // A space crossing two planes gets a companion on each, the second measured against the first.
  const auto a = storey(u"A", 0, 3), b = storey(u"B", 3, 3), c = storey(u"C", 6, 99999);
  const auto shaft = space({0, 0, 0, 2, 2, 8});
  a->Spaces() = {shaft};
  VhIfcStoreyList three{a, b, c};
  detectExtentedRooms(three, 0.001);
  ASSERT_EQ(b->Spaces().size(), 1u);
  ASSERT_EQ(c->Spaces().size(), 1u);
  EXPECT_EQ(c->Spaces()[0]->VhSpaceData(), shaft->VhSpaceData());
  // A single storey: nothing.
  VhIfcStoreyList one{storey(u"G", 0, 99999)};
  one[0]->Spaces() = {space({0, 0, 0, 2, 2, 8})};
  detectExtentedRooms(one, 0.001);
  EXPECT_EQ(one[0]->Spaces().size(), 1u);
}

}  // namespace
