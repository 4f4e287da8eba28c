// The product record and the queries on converted shapes: which representations give solids and
// in what order, how components contribute, fusion, boxes, axes and footprints, slabs serving as roofs.

#include <gtest/gtest.h>

#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByType.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSlabType.h>
#include <ifcpp/IFC4/include/IfcSlabTypeEnum.h>
#include <ifcpp/IFC4/include/IfcWall.h>

#include "ifc/model/vh_ifc_product_data.h"
#include "ifc_model_test_support.h"

using namespace ifcmodeltest;

namespace {

// Checks the product record and its shape queries on small shapes built by hand, mostly boxes
// whose volumes and positions are known in advance. A test makes a wall or slab, wraps bodies in
// representations and shape data, and compares what the query returns with numbers that can be
// worked out on paper. Shape data refers to its product weakly, so a test must keep the wall alive
// while it asks for solids. Where it matters that a shape is passed on and not rebuilt, the tests
// compare with IsSame instead of by measure.
std::shared_ptr<IfcWall> wallNamed(const wchar_t* name) {
  auto wall = std::make_shared<IfcWall>(42);
  if (name) wall->m_Name = std::make_shared<IfcLabel>(name);
  wall->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(L"2YvctVUKr0kugbFTf53O9L");
  return wall;
}

// Adds up each solid on its own, so space shared by overlapping solids counts twice.
double totalVolume(const std::vector<TopoDS_Solid>& solids) {
  double v = 0;
  for (const auto& s : solids) v += volumeOf(s);
  return v;
}

}  // namespace

TEST(VhIfcProductData, IdentityWithAndWithoutProduct) {
  // Without a product the record answers with -1 and dashes. A name set later replaces the dash.
  VhIfcProductData none(nullptr, nullptr);
  EXPECT_EQ(none.Id(), -1);
  EXPECT_EQ(none.Guid(), OdString(u"-"));
  EXPECT_EQ(none.Name(), OdString(u"-"));
  none.SetName(u"Fallback");
  EXPECT_EQ(none.Name(), OdString(u"Fallback"));
  EXPECT_TRUE(none.BBox().IsVoid());
  EXPECT_TRUE(none.objectId().isNull());

  // The wall is a temporary, so the reads below work only because the record keeps it alive.
  VhIfcProductData named(wallNamed(L"W1"), nullptr);
  named.SetName(u"Other");
  EXPECT_EQ(named.Id(), 42);
  EXPECT_EQ(named.Guid(), OdString(u"2YvctVUKr0kugbFTf53O9L"));
  EXPECT_EQ(named.Name(), OdString(u"W1"));  // the IFC name wins over the stored one

  // wallNamed leaves the label unset for a null name, and then the stored name is used.
  VhIfcProductData unnamed(wallNamed(nullptr), nullptr);
  unnamed.SetName(u"Stored");
  EXPECT_EQ(unnamed.Name(), OdString(u"Stored"));
}

TEST(VhIfcProductData, SolidsComeFromBodyAndReferenceLastRepresentationFirst) {
  const TopoDS_Solid body = box(gp_Pnt(0, 0, 0), 1, 1, 1);
  const TopoDS_Solid reference = box(gp_Pnt(5, 0, 0), 2, 1, 1);
  const TopoDS_Solid other = box(gp_Pnt(9, 0, 0), 3, 1, 1);
  // Identifiers must match exactly: the lower-case body gives nothing, nor do Axis and FootPrint
  // although they hold solids here. Going from the last representation to the first, Reference
  // comes before Body.
  const auto solids = VhIfcProductData::getSolidsOf({rep(L"Body", {body}), rep(L"Axis", {other}),
                                                     rep(L"body", {other}), rep(L"Reference", {reference}),
                                                     rep(L"FootPrint", {other})});
  ASSERT_EQ(solids.size(), 2u);
  EXPECT_TRUE(solids[0].IsSame(reference));
  EXPECT_TRUE(solids[1].IsSame(body));
  // Within one representation the order of its bodies stays.
  const auto two = VhIfcProductData::getSolidsOf({rep(L"Body", {body, reference})});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(two[0].IsSame(body));
}

// Runs each mode with and without fusion. The boxes have volumes 1, 2, 4 and 8, so a total tells
// which of them took part: 7 is 1 + 2 + 4, and 15 would mean that the deepest box was counted too.
TEST(VhIfcProductData, ChildrenModes) {
  auto wall = wallNamed(L"W");
  const auto own = rep(L"Body", {box(gp_Pnt(0, 0, 0), 1, 1, 1)});               // 1 m³
  const auto component = shapeData({rep(L"Body", {box(gp_Pnt(5, 0, 0), 2, 1, 1)})});  // 2 m³
  // A component without solids stands for its own components (one level down only).
  const auto grandPart = shapeData({rep(L"Body", {box(gp_Pnt(9, 0, 0), 4, 1, 1)})});       // 4 m³
  // Has no solids itself and sits inside a component that has none either, so its 8 m³ box lies
  // one level too deep and must not show up in any total.
  const auto deeper = shapeData({}, {shapeData({rep(L"Body", {box(gp_Pnt(20, 0, 0), 8, 1, 1)})})});
  // The null entry checks that a missing component is skipped.
  const auto empty = shapeData({rep(L"Axis", {})}, {grandPart, nullptr, deeper});
  const auto withOwn = shapeData({own}, {component, nullptr, empty}, wall);
  const auto withoutOwn = shapeData({rep(L"Axis", {})}, {component, empty}, wall);
  struct Case {
    const char* name;
    ShapeData data;
    VhIfcProductData::eChildren mode;
    double volume;
  };
  const Case cases[] = {
      {"own only", withOwn, VhIfcProductData::kChildrenNever, 1},
      {"always", withOwn, VhIfcProductData::kChildrenAlways, 1 + 2 + 4},
      {"own solids first", withOwn, VhIfcProductData::kChildrenWhenNoOwnSolids, 1},
      {"components stand in", withoutOwn, VhIfcProductData::kChildrenWhenNoOwnSolids, 2 + 4},
      {"never, nothing own", withoutOwn, VhIfcProductData::kChildrenNever, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The boxes do not touch each other, so fusing them must leave the total volume unchanged.
    for (bool fuse : {false, true}) {
      const auto result = VhIfcProductData::getProductsSolids(c.data, c.mode, fuse);
      // A product without solids gives no entry at all, not an entry with an empty list.
      if (c.volume == 0) {
        EXPECT_TRUE(result.empty());
        continue;
      }
      ASSERT_EQ(result.size(), 1u);
      // Solids taken from components are listed under the wall, not under the components.
      EXPECT_EQ(result[0].first.get(), wall.get());
      EXPECT_NEAR(totalVolume(result[0].second), c.volume, 1e-9);
    }
  }
  EXPECT_TRUE(VhIfcProductData::getProductsSolids(nullptr, VhIfcProductData::kChildrenAlways, true).empty());
}

TEST(VhIfcProductData, FusionJoinsOverlapsAndLeavesASingleSolidAlone) {
  auto wall = wallNamed(L"W");
  const TopoDS_Solid single = box(gp_Pnt(0, 0, 0), 1, 1, 1);
  const auto one = VhIfcProductData::getProductsSolids(shapeData({rep(L"Body", {single})}, {}, wall), true);
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(one[0].second.size(), 1u);
  EXPECT_TRUE(one[0].second[0].IsSame(single));  // unfused: the very solid

  // Two overlapping boxes of 1 m³ sharing 0.5 m³ fuse into one solid of 1.5 m³.
  const auto overlapping = shapeData(
      {rep(L"Body", {box(gp_Pnt(0, 0, 0), 1, 1, 1), box(gp_Pnt(0.5, 0, 0), 1, 1, 1)})}, {}, wall);
  const auto fused = VhIfcProductData::getProductsSolids(overlapping, VhIfcProductData::kChildrenNever, true);
  ASSERT_EQ(fused.size(), 1u);
  ASSERT_EQ(fused[0].second.size(), 1u);
  // The boxes span x from 0 to 1 and from 0.5 to 1.5, so together they fill 1 + 1 - 0.5 = 1.5 m³.
  EXPECT_NEAR(volumeOf(fused[0].second[0]), 1.5, 1e-9);
  const auto kept = VhIfcProductData::getProductsSolids(overlapping, VhIfcProductData::kChildrenNever, false);
  // Without fusion both boxes come back as they are, overlap included.
  EXPECT_EQ(kept[0].second.size(), 2u);
}

TEST(VhIfcProductData, TessellatedBodiesHaveTheirCoplanarFacesMerged) {
  auto wall = wallNamed(L"W");
  // Two overlapping boxes fuse into a 1.5 x 1 x 1 block whose split faces merge only when a body
  // came as a tessellation: 6 faces instead of more.
  const auto components = [&](const std::wstring& type) {
    return shapeData({}, {shapeData({rep(L"Body", {box(gp_Pnt(0, 0, 0), 1, 1, 1)}, type)}),
                          shapeData({rep(L"Body", {box(gp_Pnt(0.5, 0, 0), 1, 1, 1)})})},
                     wall);
  };
  const auto tessellated = VhIfcProductData::getProductsSolids(components(L"Tessellation"), true);
  ASSERT_EQ(tessellated.size(), 1u);
  ASSERT_EQ(tessellated[0].second.size(), 1u);
  EXPECT_EQ(faceCount(tessellated[0].second[0]), 6);
  EXPECT_NEAR(volumeOf(tessellated[0].second[0]), 1.5, 1e-9);
  const auto swept = VhIfcProductData::getProductsSolids(components(L"SweptSolid"), true);
  ASSERT_EQ(swept.size(), 1u);
  // The swept boxes keep the seams where their faces were split, so the same block has more than
  // six faces.
  EXPECT_GT(faceCount(swept[0].second[0]), 6);
}

TEST(VhIfcProductData, ExpiredObjectGivesNoSolids) {
  ShapeData data;
  {
    // The wall dies at the end of this block and leaves the shape data with an expired reference.
    // The body is still there, but the query has no product to list it under.
    auto wall = wallNamed(L"gone");
    data = shapeData({rep(L"Body", {box(gp_Pnt(0, 0, 0), 1, 1, 1)})}, {}, wall);
  }
  EXPECT_TRUE(VhIfcProductData::getProductsSolids(data, true).empty());
}

TEST(VhIfcProductData, BoxesAddToTheGivenBox) {
  Bnd_Box box;
  // Empty or null input returns false and leaves the box void, so a caller can tell it from a box
  // at the origin.
  EXPECT_FALSE(VhIfcProductData::computeBoundingBoxOf(std::vector<TopoDS_Solid>{}, box));
  EXPECT_TRUE(box.IsVoid());
  EXPECT_FALSE(VhIfcProductData::computeBoundingBoxOf(ShapeData(), box));
  EXPECT_TRUE(box.IsVoid());

  // The shape data's own bodies, tight, without its components.
  const auto data = shapeData({rep(L"Body", {ifcmodeltest::box(gp_Pnt(1, 2, 3), 1, 1, 1)}),
                               rep(L"Axis", {ifcmodeltest::box(gp_Pnt(50, 0, 0), 1, 1, 1)})},
                              {shapeData({rep(L"Body", {ifcmodeltest::box(gp_Pnt(-40, 0, 0), 1, 1, 1)})})});
  // Had the component counted, x would start at -40; had the axis counted, it would end at 51. The
  // expected range from 1 to 2 excludes both.
  ASSERT_TRUE(VhIfcProductData::computeBoundingBoxOf(data, box));
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(x0, 1, 1e-6);
  EXPECT_NEAR(x1, 2, 1e-6);
  EXPECT_NEAR(z1, 4, 1e-6);
  // Adding is not resetting.
  EXPECT_TRUE(VhIfcProductData::computeBoundingBoxOf(ifcmodeltest::box(gp_Pnt(10, 0, 0), 1, 1, 1), box));
  box.Get(x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(x0, 1, 1e-3);
  EXPECT_GE(x1, 11 - 1e-6);
}

TEST(VhIfcProductData, AxisEdgesAndFootprintWires) {
  const TopoDS_Wire axis = polyline({gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 3, 0)});
  // The first point is repeated at the end to close the outline.
  const TopoDS_Wire outline = polyline({gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 0, 0)});
  // The curve under Body must turn up in neither query, since each reads only its own
  // representation.
  const auto data = shapeData({rep(L"Axis", {}, L"Curve2D", {axis}), rep(L"FootPrint", {}, L"Curve2D", {outline}),
                               rep(L"Body", {}, L"Curve2D", {axis})});
  const auto edges = VhIfcProductData::getAxisAsListOfEdge(data);
  // An axis through three points has two segments, and each becomes an edge.
  ASSERT_EQ(edges.Extent(), 2);
  EXPECT_EQ(edges.First().ShapeType(), TopAbs_EDGE);
  const auto wires = VhIfcProductData::getFootPrintAsListOfWire(data);
  ASSERT_EQ(wires.Extent(), 1);
  // The wire itself is returned, not a copy.
  EXPECT_TRUE(wires.First().IsSame(outline));
}

TEST(VhIfcProductData, SlabUsedAsRoof) {
  using Enum = IfcSlabTypeEnum;
  // Without a value the predefined type stays unset, which is a different case from a slab marked
  // FLOOR.
  const auto slab = [](std::optional<Enum::IfcSlabTypeEnumEnum> own) {
    auto s = std::make_shared<IfcSlab>(1);
    if (own) s->m_PredefinedType = std::make_shared<Enum>(*own);
    return s;
  };
  // The slab's list of type relations holds weak pointers, so these owners keep the relations
  // alive until the cases have run.
  std::vector<std::shared_ptr<IfcRelDefinesByType>> keep;
  // Adds one more type relation and returns the same slab, so calls can be nested to give a slab
  // several types.
  const auto typed = [&](const std::shared_ptr<IfcSlab>& s, std::optional<Enum::IfcSlabTypeEnumEnum> type) {
    auto relation = std::make_shared<IfcRelDefinesByType>(2);
    auto slabType = std::make_shared<IfcSlabType>(3);
    if (type) slabType->m_PredefinedType = std::make_shared<Enum>(*type);
    relation->m_RelatingType = slabType;
    keep.push_back(relation);
    s->m_IsTypedBy_inverse.push_back(relation);
    return s;
  };
  struct Case {
    const char* name;
    std::shared_ptr<IfcProduct> product;
    bool roof;
  };
  auto twoTypes = typed(typed(slab(Enum::ENUM_FLOOR), Enum::ENUM_ROOF), Enum::ENUM_ROOF);
  auto expired = slab(std::nullopt);
  // A default weak pointer locks to null, just as one whose relation has been destroyed.
  expired->m_IsTypedBy_inverse.push_back(std::weak_ptr<IfcRelDefinesByType>());
  // The slab's own ROOF is enough, and a single type marked ROOF overrides an own FLOOR. With two
  // types the answer is no, even though both say ROOF.
  const Case cases[] = {
      {"a wall", wallNamed(L"W"), false},
      {"own ROOF", slab(Enum::ENUM_ROOF), true},
      {"own FLOOR", slab(Enum::ENUM_FLOOR), false},
      {"no type at all", slab(std::nullopt), false},
      {"FLOOR typed ROOF", typed(slab(Enum::ENUM_FLOOR), Enum::ENUM_ROOF), true},
      {"typed FLOOR", typed(slab(std::nullopt), Enum::ENUM_FLOOR), false},
      {"type without predefined type", typed(slab(std::nullopt), std::nullopt), false},
      {"two types", twoTypes, false},
      {"expired relation", expired, false},
  };
  for (const Case& c : cases) EXPECT_EQ(VhIfcProductData::SlabUsedAsRoof(c.product), c.roof) << c.name;
}

// The solids are read once per item, and a product's own solids fused once, and shared: a
// product moved afterwards (a storey's offset settled) gives its solids where it now stands.
TEST(VhIfcProductData, SolidsReadAgainFollowTheProductWhenItMoves) {
  struct Case {
    const char* name;
    bool fuse;
    std::vector<TopoDS_Shape> bodies;
    double volume;
  } cases[] = {
      {"one solid", false, {box(gp_Pnt(0, 0, 0), 2, 1, 3)}, 6.0},
      // Two boxes overlapping by a 1 x 1 x 3 block fuse into one of 4 x 1 x 3.
      {"two solids fused", true, {box(gp_Pnt(0, 0, 0), 2, 1, 3), box(gp_Pnt(1, 0, 0), 3, 1, 3)}, 12.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto wall = wallNamed(L"W");
    const ShapeData shape = shapeData({rep(L"Body", c.bodies)}, {}, wall);
    const auto first = VhIfcProductData::getProductsSolids(shape, VhIfcProductData::kChildrenNever, c.fuse);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first.front().second.size(), 1u);
    const auto again = VhIfcProductData::getProductsSolids(shape, VhIfcProductData::kChildrenNever, c.fuse);
    ASSERT_EQ(again.front().second.size(), 1u);
    // The second query must return the very same solid, which shows that it was kept from the
    // first and not built again.
    EXPECT_TRUE(again.front().second[0].IsSame(first.front().second[0]));

    gp_Trsf up;
    up.SetTranslation(gp_Vec(0.0, 0.0, 2.5));
    // The shape is moved after its solids have been read. Solids handed out again from their old
    // place would fail the height checks below.
    shape->applyTransformToProduct(up, true);
    const auto moved = VhIfcProductData::getProductsSolids(shape, VhIfcProductData::kChildrenNever, c.fuse);
    ASSERT_EQ(moved.front().second.size(), 1u);
    Bnd_Box box;
    ASSERT_TRUE(VhIfcProductData::computeBoundingBoxOf(moved.front().second, box));
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(z0, 2.5, 1e-6);
    // The bodies reach from z = 0 to 3, so after the lift of 2.5 they reach from 2.5 to 5.5.
    EXPECT_NEAR(z1, 5.5, 1e-6);
    // The move must change the position only, so the volume stays that of the unmoved solids.
    EXPECT_NEAR(totalVolume(moved.front().second), c.volume, 1e-6);
  }
}
