// Thermal packages: equality, the builders from layer sets and openings, reversed and copied
// packages, coverings and composites, synthesised ids, the layer registry and the host records.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

#include <ifcpp/IFC4/include/IfcCovering.h>
#include <ifcpp/IFC4/include/IfcDoor.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByType.h>
#include <ifcpp/IFC4/include/IfcRoof.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSlabTypeEnum.h>
#include <ifcpp/IFC4/include/IfcText.h>
#include <ifcpp/IFC4/include/IfcWallStandardCase.h>
#include <ifcpp/IFC4/include/IfcWindow.h>
#include <ifcpp/IFC4/include/IfcWindowType.h>
#include <ifcpp/IFC4/include/IfcColumn.h>

#include "engine/entity_data.h"
#include "ifc/model/vh_ifc_names_truncated.h"
#include "ifc/model/vh_ifc_thermal_package_data.h"

namespace {

using Sets = VhIfcHelperMaterialLayerSetFunctions;
using Package = clsVhIfcThermalPackageData;
using PackagePtr = Package::PackagePtr;
using LayerPtr = std::shared_ptr<clsVhIfcMaterialLayerData>;

// Unless a material id is given it becomes the layer id plus 1000, so layer 1 gets material 1001.
// A materialId of 0 means "use that default" and cannot be asked for. A null material name leaves
// the layer without a material object, which is not the same as a material with an empty name.
std::shared_ptr<Sets::clsVhIfcMaterialLayerData> materialLayer(int id, const char* material, double thickness,
                                                               int materialId = 0) {
  auto layer = std::make_shared<Sets::clsVhIfcMaterialLayerData>();
  layer->id = id;
  layer->thickness = thickness;
  if (material) {
    layer->material = std::make_shared<Sets::clsVhIfcMaterialData>();
    layer->material->id = materialId ? materialId : id + 1000;
    layer->material->name = OdString(material);
  }
  return layer;
}

// Makes a new object at each call, so two packages share a layer only when a test passes the same
// pointer to both. Fields other than name and thickness keep their defaults.
LayerPtr layer(const char* name, double thickness) {
  auto l = std::make_shared<clsVhIfcMaterialLayerData>();
  l->name = OdString(name);
  l->thickness = thickness;
  return l;
}

// The thickness is stored as given and is not summed from the layers. It describes a package that
// has no layers, and stays 0 for one that does unless a test sets it.
PackagePtr package(const char* name, std::vector<LayerPtr> layers, double thickness = 0.0) {
  auto p = std::make_shared<Package>();
  p->name = OdString(name);
  p->layers = std::move(layers);
  p->thickness = thickness;
  return p;
}

// Returns the names in layer order, so one comparison checks the number, the order and the
// identity of the layers.
std::vector<std::u16string> namesOf(const Package& p) {
  std::vector<std::u16string> names;
  for (const auto& l : p.layers) names.push_back(l->name.str());
  return names;
}

OdString repeated(char16_t c, std::size_t n) { return OdString(std::u16string(n, c)); }

}  // namespace

TEST(VhIfcThermalPackageData, EqualityTable) {
  struct Case {
    const char* what;
    double a, b;             // thickness of the one layer
    int senseA, senseB;      // direction senses
    double offsetA, offsetB;
    bool ignoreUsage;
    bool equal;
  };
  // The thickness pairs lie on both sides of the 1e-4 tolerance: 0.20005 is 0.00005 away and
  // equal, 0.2002 is 0.0002 away and not. The usage pairs keep the thickness the same, so the
  // sense or the offset alone decides.
  const Case cases[] = {
      {"within the length tolerance", 0.20000, 0.20005, 2, 2, 0, 0, false, true},
      {"beyond the length tolerance", 0.2, 0.2002, 2, 2, 0, 0, false, false},
      {"direction sense differs", 0.2, 0.2, 0, 1, 0, 0, false, false},
      {"direction sense differs, usage ignored", 0.2, 0.2, 0, 1, 0, 0, true, true},
      {"offset differs", 0.2, 0.2, 0, 0, 0.1, 0.2, false, false},
      {"offset differs, usage ignored", 0.2, 0.2, 0, 0, 0.1, 0.2, true, true},
  };
  for (const Case& c : cases) {
    auto a = package("A", {layer("Brick", c.a)});
    auto b = package("B", {layer("Brick", c.b)});
    a->directionSense = c.senseA;
    b->directionSense = c.senseB;
    a->offsetFromReferenceLine = c.offsetA;
    b->offsetFromReferenceLine = c.offsetB;
    // Kind, id and host text are set on b alone, and the package names differ too. The rows that
    // expect equality therefore also prove that none of these takes part in the comparison.
    b->elementKind = 3;
    b->id = 77;
    b->hostText = OdString("X1");
    EXPECT_EQ(a->IsEqualTo(b, c.ignoreUsage, 1e-4, 0.001, 1e-6), c.equal) << c.what;
    // The wrapper never compares the usage.
    const bool wrapperEqual = std::fabs(c.a - c.b) < 1e-4;
    // The expected result comes from the thickness alone: for senses 0 and 1 the package answers
    // false when usage counts, but its wrapper still answers true.
    EXPECT_EQ(std::make_shared<clsVhThermalPackageData>(a)->IsEqualTo(std::make_shared<clsVhThermalPackageData>(b),
                                                                       1e-4, 0.001, 1e-6),
              wrapperEqual)
        << c.what;
  }

  // Layer names compare exactly; counts, totals, sizes and flags count.
  EXPECT_FALSE(package("A", {layer("Brick", 0.2)})->IsEqualTo(package("A", {layer("brick", 0.2)}), false, 1e-4, 1e-3));
  // Both sides are 0.2 thick in total, but one has a layer and the other has none; the same width
  // does not make them equal.
  EXPECT_FALSE(package("A", {layer("Brick", 0.2)})->IsEqualTo(package("A", {}, 0.2), false, 1e-4, 1e-3));
  // With no layers on either side the stored totals are compared, under the same 1e-4 tolerance as
  // layer thicknesses: 0.00005 apart passes, 0.0002 does not.
  EXPECT_TRUE(package("A", {}, 0.3)->IsEqualTo(package("B", {}, 0.30005), false, 1e-4, 1e-3));
  EXPECT_FALSE(package("A", {}, 0.3)->IsEqualTo(package("B", {}, 0.3002), false, 1e-4, 1e-3));
  auto window = package("W", {});
  window->width = 1.2;
  window->height = 1.4;
  auto other = std::make_shared<Package>(*window);
  // Sizes use the fourth argument, 0.001, and not the length tolerance: a width off by 0.0005
  // would fail at 1e-4 but passes here. The height set next is off by 0.002 and fails.
  other->width = 1.2005;
  EXPECT_TRUE(window->IsEqualTo(other, false, 1e-4, 0.001));
  other->height = 1.402;
  EXPECT_FALSE(window->IsEqualTo(other, false, 1e-4, 0.001));
  // Starts again from a fresh copy, because the height changed above would make the packages
  // differ whatever the flag does.
  other = std::make_shared<Package>(*window);
  other->openingFlag = 1;
  EXPECT_FALSE(window->IsEqualTo(other, false, 1e-4, 0.001));
  // A wrapper without a package returns a null record, so callers have to test for it before they
  // read the payload.
  EXPECT_FALSE(std::make_shared<clsVhThermalPackageData>(nullptr)->vhGetEntityData());
}

TEST(VhIfcThermalPackageData, PackagesOfElementsFromTheirLayerSets) {
  auto set = std::make_shared<Sets::clsVhIfcMaterialLayerSetData>();
  set->id = 42;
  set->name = OdString("Wall 30");
  // Plaster and brick survive, which gives the width of 0.1 + 0.2 = 0.3 checked below. If the
  // film's -0.01 were summed in, the result would be 0.29.
  set->layers = {materialLayer(1, "Plaster", 0.1), materialLayer(2, "Foil", 0.0), materialLayer(3, "Brick", 0.2),
                 materialLayer(4, "Film", -0.01)};
  set->directionSense = 1;
  set->offsetFromReferenceLine = -0.15;

  auto slabRoof = std::make_shared<IfcSlab>(11);
  slabRoof->m_PredefinedType = std::make_shared<IfcSlabTypeEnum>(IfcSlabTypeEnum::ENUM_ROOF);
  auto slabFloor = std::make_shared<IfcSlab>(12);
  slabFloor->m_PredefinedType = std::make_shared<IfcSlabTypeEnum>(IfcSlabTypeEnum::ENUM_FLOOR);
  // A slab's kind depends on its predefined type: a roof slab gets 3, the same as an IfcRoof, and
  // a floor slab gets 2. A covering is accepted and gets kind 0, so 0 does not mean that the build
  // failed.
  const struct {
    std::shared_ptr<IfcProduct> product;
    int kind;
  } products[] = {{std::make_shared<IfcWallStandardCase>(10), 1},
                  {slabRoof, 3},
                  {slabFloor, 2},
                  {std::make_shared<IfcRoof>(13), 3},
                  {std::make_shared<IfcCovering>(14), 0}};
  // One registry serves all the builds in this test. A registry per product would still give right
  // packages, but the layers would no longer be shared between them.
  ThermalLayerRegistry registry;
  for (const auto& p : products) {
    auto built = Package::RetrieveThermalPackageData(p.product, registry, set, 0.0, 0.0, false);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->elementKind, p.kind) << p.product->className();
    EXPECT_EQ(built->id, 42);
    EXPECT_EQ(built->name, OdString("Wall 30"));
    // Layers of zero or negative thickness are left out.
    EXPECT_EQ(namesOf(*built), (std::vector<std::u16string>{u"Plaster", u"Brick"}));
    EXPECT_EQ(built->directionSense, 1);
    EXPECT_DOUBLE_EQ(built->offsetFromReferenceLine, -0.15);
    // The stored thickness stays 0 when the package has layers; layerWidth() adds the layers up.
    // Code that needs the real width must call it and not read the field.
    EXPECT_DOUBLE_EQ(built->thickness, 0.0);
    EXPECT_NEAR(built->layerWidth(), 0.3, 1e-12);
  }
  // Every package of the import shares the registry's layers.
  EXPECT_EQ(registry.size(), 2u);
  // The first product is a wall and the second a slab, so equal pointers show that layers are
  // shared across element kinds, not just between repeated builds for one product. A change to a
  // shared layer would therefore reach several packages.
  auto again = Package::RetrieveThermalPackageData(products[0].product, registry, set, 0, 0, false);
  auto first = Package::RetrieveThermalPackageData(products[1].product, registry, set, 0, 0, false);
  EXPECT_EQ(again->layers[0], first->layers[0]);

  // A set without layers gives its total; an unknown direction sense stays 2.
  auto bare = std::make_shared<Sets::clsVhIfcMaterialLayerSetData>();
  bare->totalThickness = 0.25;
  bare->directionSense = 7;
  bare->offsetFromReferenceLine = 0.3;
  auto fromBare = Package::RetrieveThermalPackageData(products[0].product, registry, bare, 0, 0, false);
  EXPECT_TRUE(fromBare->layers.empty());
  // With no layers to add up, layerWidth() falls back to the stored total of 0.25.
  EXPECT_DOUBLE_EQ(fromBare->layerWidth(), 0.25);
  EXPECT_EQ(fromBare->directionSense, 2);
  // The bare set's offset of 0.3 is not carried over: the package keeps 0.
  EXPECT_DOUBLE_EQ(fromBare->offsetFromReferenceLine, 0.0);
  // This changes the set that the builds above have read, so it has to come after their checks on
  // sense 1.
  set->directionSense = 5;
  EXPECT_EQ(Package::RetrieveThermalPackageData(products[0].product, registry, set, 0, 0, false)->directionSense, 2);

  // Without a layer set, and for products of other kinds: nothing.
  EXPECT_FALSE(Package::RetrieveThermalPackageData(products[0].product, registry, nullptr, 0, 0, false));
  // The layer set is valid here, so the column's type alone leads to the null result. Callers must
  // expect null for a product that has layers.
  EXPECT_FALSE(Package::RetrieveThermalPackageData(std::make_shared<IfcColumn>(20), registry, set, 0, 0, false));
  EXPECT_FALSE(Package::RetrieveThermalPackageData(nullptr, registry, set, 0, 0, false));
}

TEST(VhIfcThermalPackageData, DoorsAndWindowsTakeTheirNamesAndSizes) {
  // The inverse list holds weak pointers, so the caller must keep the returned relation. If it
  // were dropped, the lookup would find an expired entry and fall back to the element's own name.
  // The type is a window type even when a door is passed, since the tests need just its name and
  // description.
  auto typed = [](const wchar_t* typeName, const wchar_t* typeDescription, const std::shared_ptr<IfcObject>& object) {
    auto type = std::make_shared<IfcWindowType>(900);
    if (typeName) type->m_Name = std::make_shared<IfcLabel>(typeName);
    if (typeDescription) type->m_Description = std::make_shared<IfcText>(typeDescription);
    auto relation = std::make_shared<IfcRelDefinesByType>(901);
    relation->m_RelatingType = type;
    object->m_IsTypedBy_inverse.push_back(relation);
    return relation;  // keeps the relation alive
  };
  struct Case {
    const wchar_t* name;
    const wchar_t* description;
    const wchar_t* typeName;
    const wchar_t* typeDescription;
    const char16_t* expected;
  };
  // A named type replaces the element's own texts as a whole: "Window" with type "W1" and "Double"
  // gives "W1 Double", with nothing of "Window" left. The two sources are not mixed either: in the
  // fourth row the type's "Double" is dropped together with the type.
  const Case cases[] = {
      {L"Window", nullptr, L"W1", L"Double", u"W1 Double"},
      {L"Window", L"Tilt", nullptr, nullptr, u"Window Tilt"},
      {nullptr, L"Tilt", nullptr, nullptr, u"Tilt"},
      {L"Window", L"Tilt", nullptr, L"Double", u"Window Tilt"},  // a type without Name is passed over
      {L"Window", nullptr, L"W2", nullptr, u"W2"},
      {nullptr, nullptr, nullptr, nullptr, u""},
  };
  ThermalLayerRegistry registry;
  for (const Case& c : cases) {
    auto window = std::make_shared<IfcWindow>(55);
    if (c.name) window->m_Name = std::make_shared<IfcLabel>(c.name);
    if (c.description) window->m_Description = std::make_shared<IfcText>(c.description);
    // Declared outside the condition so that the relation lives until the package has been built.
    std::shared_ptr<IfcRelDefinesByType> keep;
    if (c.typeName || c.typeDescription) keep = typed(c.typeName, c.typeDescription, window);
    // The null layer set is no obstacle here, while the same argument gives null for a wall.
    // Width, height and opening flag come straight from the arguments.
    auto built = Package::RetrieveThermalPackageData(window, registry, nullptr, 1.2, 1.4, true);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->name.str(), std::u16string(c.expected));
    // With no layer set to take an id from, the package uses the entity id of the window itself.
    EXPECT_EQ(built->id, 55);
    EXPECT_EQ(built->elementKind, 6);
    EXPECT_DOUBLE_EQ(built->width, 1.2);
    EXPECT_DOUBLE_EQ(built->height, 1.4);
    EXPECT_EQ(built->openingFlag, 1);
    EXPECT_TRUE(built->layers.empty());
  }
  // The last type relation with a named type wins; a relation that is gone is skipped.
  auto door = std::make_shared<IfcDoor>(56);
  // The relations are attached in the order D1, expired, D2. The gap in the middle shows that a
  // dead relation does not end the search, and D2 shows that a later named type overrides an
  // earlier one. Both relations must stay in scope until the build below.
  auto r1 = typed(L"D1", nullptr, door);
  door->m_IsTypedBy_inverse.push_back(std::weak_ptr<IfcRelDefinesByType>());
  auto r2 = typed(L"D2", L"Fire", door);
  auto built = Package::RetrieveThermalPackageData(door, registry, nullptr, 0.9, 2.1, false);
  EXPECT_EQ(built->name, OdString("D2 Fire"));
  EXPECT_EQ(built->elementKind, 5);
  EXPECT_EQ(built->openingFlag, 0);
}

TEST(VhIfcThermalPackageData, ReversedAndCopiedPackages) {
  auto a = layer("A", 0.1), b = layer("B", 0.2), c = layer("C", 0.3);
  auto source = package("Wall", {a, b, c});
  // The fields get values other than their defaults, so the checks below can tell a field that was
  // carried over from one that was left out.
  source->id = 9;
  source->directionSense = 1;
  source->offsetFromReferenceLine = 0.2;
  source->width = 1;
  source->elementKind = 1;
  source->hostText = OdString("K");

  auto reversed = Package::reverseThermalPackageDataLayers(source.get());
  EXPECT_LT(reversed->id, 0);
  // The layer pointers are reused in reverse order, not copied, so editing a layer through one
  // package changes the other as well.
  EXPECT_EQ(reversed->layers, (std::vector<LayerPtr>{c, b, a}));  // the same shared layers
  EXPECT_EQ(reversed->name, source->name);
  EXPECT_EQ(reversed->directionSense, 1);
  // Reversing the layers leaves the usage as it was: neither the sense nor the offset is mirrored
  // along with them.
  EXPECT_DOUBLE_EQ(reversed->offsetFromReferenceLine, 0.2);
  // Size, kind and host text are not carried over. A caller that needs them on the reversed
  // package has to set them itself.
  EXPECT_DOUBLE_EQ(reversed->width, 0.0);
  EXPECT_EQ(reversed->elementKind, 0);
  EXPECT_TRUE(reversed->hostText.isEmpty());
  // A single layer looks the same either way round, yet the call still returns a new package with
  // an id of its own. Ids count downwards, so this later one is smaller.
  auto single = Package::reverseThermalPackageDataLayers(package("One", {a}).get());
  EXPECT_EQ(single->layers, std::vector<LayerPtr>{a});
  EXPECT_LT(single->id, reversed->id);

  auto copy = Package::cloneThermalPackageData(source.get());
  // Unlike a reversed package, a clone keeps the source's id, so an id alone does not single out
  // one package object.
  EXPECT_EQ(copy->id, 9);
  EXPECT_EQ(copy->layers, source->layers);
  EXPECT_EQ(copy->directionSense, 1);
  EXPECT_DOUBLE_EQ(copy->width, 0.0);
  EXPECT_TRUE(copy->hostText.isEmpty());

  EXPECT_FALSE(Package::reverseThermalPackageDataLayers(nullptr));
  EXPECT_FALSE(Package::cloneThermalPackageData(nullptr));

  // Moving leaves the source's texts and layers empty.
  Package moved(std::move(*source));
  // The move comes last because it empties the source that the checks above still read.
  EXPECT_EQ(moved.layers.size(), 3u);
  EXPECT_TRUE(source->layers.empty());
  EXPECT_TRUE(source->name.isEmpty());
}

TEST(VhIfcThermalPackageData, CoveringsAndComposites) {
  // The four packages cover the cases the builders tell apart: two with layers, one with just a
  // thickness, and one with neither, which counts as no package at all.
  auto wall = package("Wall A", {layer("Brick", 0.2)});
  auto lining = package("Lining", {layer("Plaster", 0.015)});
  auto solid = package("Solid", {}, 0.3);
  auto empty = package("Nothing", {}, 0.0);

  auto lined = Package::makeThermalPackageDataWithCovering(lining.get(), wall.get(), nullptr);
  EXPECT_EQ(lined->name, OdString("Wall A (Finiture)"));
  // The arguments run from one face to the other: covering, base, covering. The plaster passed
  // first therefore comes before the brick, and a covering passed third goes after it.
  EXPECT_EQ(namesOf(*lined), (std::vector<std::u16string>{u"Plaster", u"Brick"}));
  EXPECT_LT(lined->id, 0);
  // The usage is not inherited from the parts; the new package has direction sense 2, the value
  // used for an unknown one.
  EXPECT_EQ(lined->directionSense, 2);
  auto both = Package::makeThermalPackageDataWithCovering(lining.get(), wall.get(), lining.get());
  EXPECT_EQ(namesOf(*both), (std::vector<std::u16string>{u"Plaster", u"Brick", u"Plaster"}));
  // The solid part has no layers to list, so the result gives up layers altogether and adds the
  // widths: 0.015 + 0.3 = 0.315. Listing the plaster alone would lose the 0.3.
  auto summed = Package::makeThermalPackageDataWithCovering(lining.get(), solid.get(), nullptr);
  EXPECT_TRUE(summed->layers.empty());
  EXPECT_NEAR(summed->thickness, 0.315, 1e-12);
  // Without a base there is no name to extend, so the suffix word stands alone and without its
  // brackets.
  EXPECT_EQ(Package::makeThermalPackageDataWithCovering(lining.get(), nullptr, nullptr)->name, OdString("Finiture"));
  // The base exists but has no layers and no thickness, so nothing would be built and the result
  // is null, just as with no base at all.
  EXPECT_FALSE(Package::makeThermalPackageDataWithCovering(nullptr, empty.get(), nullptr));
  EXPECT_FALSE(Package::makeThermalPackageDataWithCovering(nullptr, nullptr, nullptr));

  auto a = package("A", {layer("A1", 0.1), layer("A2", 0.05)});
  auto b = package("B", {layer("B1", 0.2)});
  auto gapped = Package::makeThermalPackageDataForCompositeStratigraphy(a.get(), b.get(), true, 0.03);
  EXPECT_EQ(gapped->name, OdString("A_Intercapedine_B"));
  // The air gap goes between the last layer of the first package and the first layer of the
  // second, which makes it index 2 here.
  EXPECT_EQ(namesOf(*gapped), (std::vector<std::u16string>{u"A1", u"A2", u"Intercapedine d'aria", u"B1"}));
  const auto& gap = *gapped->layers[2];
  EXPECT_EQ(gap.materialCode, OdString("e10"));
  EXPECT_DOUBLE_EQ(gap.thickness, 0.03);
  // The gap is made on the spot and stems from no source layer or material, so both ids are 0. It
  // is recognised by its material code.
  EXPECT_EQ(gap.id, 0);
  EXPECT_EQ(gap.materialId, 0);
  // With the gap switched off the width of 0.03 is ignored, and neither the layers nor the name
  // mention a gap.
  auto plain = Package::makeThermalPackageDataForCompositeStratigraphy(a.get(), b.get(), false, 0.03);
  EXPECT_EQ(plain->name, OdString("A_B"));
  EXPECT_EQ(plain->layers.size(), 3u);
  // With one side missing the parts' names are not joined: the fixed name is used, even though a
  // gap was asked for.
  EXPECT_EQ(Package::makeThermalPackageDataForCompositeStratigraphy(a.get(), nullptr, true, 0.03)->name,
            OdString("Composto"));
  EXPECT_FALSE(Package::makeThermalPackageDataForCompositeStratigraphy(empty.get(), nullptr, false, 0.0));
  // Thickness mode: a package without layers on either side.
  auto thick = Package::makeThermalPackageDataForCompositeStratigraphy(a.get(), solid.get(), true, 0.03);
  EXPECT_TRUE(thick->layers.empty());
  // The first package has layers and contributes their sum, 0.1 + 0.05 = 0.15; the gap adds 0.03
  // and the solid its stored 0.3, 0.48 in all. The gap counts even though it can no longer appear
  // as a layer.
  EXPECT_NEAR(thick->thickness, 0.15 + 0.03 + 0.3, 1e-12);
  EXPECT_EQ(thick->name, OdString("A_Intercapedine_Solid"));

  // The first flag tells whether the first package stays first, the second whether a gap is
  // inserted. With false the two packages swap places, but the layers within each keep their own
  // order: A1 still comes before A2.
  auto under = Package::makeThermalPackageDataForCompositeStratigraphyHorizontal(a.get(), b.get(), false, true, 0.02);
  EXPECT_EQ(namesOf(*under), (std::vector<std::u16string>{u"B1", u"Intercapedine d'aria", u"A1", u"A2"}));
  EXPECT_EQ(under->name, OdString("A_Intercapedine_B"));  // first before second whatever the order
  auto kept = Package::makeThermalPackageDataForCompositeStratigraphyHorizontal(a.get(), b.get(), true, false, 0.02);
  EXPECT_EQ(namesOf(*kept), (std::vector<std::u16string>{u"A1", u"A2", u"B1"}));
  EXPECT_EQ(kept->name, OdString("A_B"));
}

TEST(VhIfcThermalPackageData, SynthesisedIdsStartAtMinusOneInAFreshProcess) {
  // The threadsafe style runs the statement in a new run of this program, from this test only.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The counter belongs to the process and other tests draw from it too, so exact values can be
  // checked only in a fresh one. The three ids are taken in separate statements, which fixes the
  // order -1, -2, -3 and shows that the three builders share one counter. The child reports
  // through its exit code, 0 when all three match.
  EXPECT_EXIT(
      {
        auto base = package("P", {layer("L", 0.1)});
        const int a = Package::reverseThermalPackageDataLayers(base.get())->id;
        const int b = Package::makeThermalPackageDataWithCovering(nullptr, base.get(), nullptr)->id;
        const int c = Package::makeThermalPackageDataForCompositeStratigraphy(base.get(), base.get(), false, 0)->id;
        std::exit(a == -1 && b == -2 && c == -3 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(VhIfcThermalPackageData, PackagesBuiltOnEightThreadsGetDistinctIds) {
  auto base = package("P", {layer("L", 0.1)});
  constexpr int kThreads = 8, kEach = 500;
  // The outer vector gets its full size before the threads start and each thread appends only to
  // its own inner vector, so the results need no lock. What the threads share is the base package,
  // which they read, and the id counter under test.
  std::vector<std::vector<int>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        ids[t].push_back(Package::makeThermalPackageDataWithCovering(base.get(), base.get(), nullptr)->id);
    });
  // The lists may be read only after the joins; before that a thread could still be appending.
  for (auto& thread : threads) thread.join();
  std::set<int> distinct;
  for (const auto& list : ids)
    for (int id : list) {
      EXPECT_LT(id, 0);
      distinct.insert(id);
    }
  // The set drops duplicates, so one id handed out twice would leave fewer than 8 * 500 = 4000
  // entries.
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST(VhIfcMaterialLayerData, RegistrySharesOneLayerPerMaterialAndThickness) {
  ThermalLayerRegistry registry;
  auto first = getOrAddThermalLayer(registry, *materialLayer(1, "Brick", 0.12));
  EXPECT_EQ(first->name, OdString("Brick"));
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(first->materialId, 1001);
  // Another source layer, the same material within 1e-4: the same thermal layer, no new key.
  EXPECT_EQ(getOrAddThermalLayer(registry, *materialLayer(2, "Brick", 0.12004)), first);
  // The material ids differ here, 1001 against 1002, so sharing goes by the material's name and
  // the thickness and not by its id. The difference of 0.00004 is below the tolerance.
  EXPECT_EQ(registry.size(), 1u);
  // The same source layer met again: found by its key.
  EXPECT_EQ(getOrAddThermalLayer(registry, *materialLayer(1, "Brick", 0.12)), first);
  // 0.2 mm apart, or another material: a layer of its own.
  auto thicker = getOrAddThermalLayer(registry, *materialLayer(3, "Brick", 0.1202));
  EXPECT_NE(thicker, first);
  // Only the case of the name differs from the first layer, and that is enough for a separate
  // entry.
  EXPECT_NE(getOrAddThermalLayer(registry, *materialLayer(4, "brick", 0.12)), first);
  // The three entries are Brick at 0.12, Brick at 0.1202 and brick at 0.12. The two lookups that
  // found an existing layer added nothing.
  EXPECT_EQ(registry.size(), 3u);

  // The material's values travel; the material layer's own name does not.
  auto source = materialLayer(5, "Concrete", 0.2, 77);
  // A name on the material layer itself, different from the material's, so the check below shows
  // which of the two is taken.
  source->name = OdString("Core");
  source->material->thermalConductivity = 1.6;
  source->material->specificHeatCapacity = 880;
  source->material->lowerVaporResistanceFactor = 60;
  source->material->upperVaporResistanceFactor = 130;
  source->material->massDensity = 2400;
  auto concrete = makeThermalLayer(*source);
  EXPECT_EQ(concrete->name, OdString("Concrete"));
  EXPECT_EQ(concrete->materialId, 77);
  EXPECT_DOUBLE_EQ(concrete->thermalConductivity, 1.6);
  EXPECT_DOUBLE_EQ(concrete->specificHeatCapacity, 880);
  EXPECT_DOUBLE_EQ(concrete->lowerVaporResistanceFactor, 60);
  EXPECT_DOUBLE_EQ(concrete->upperVaporResistanceFactor, 130);
  EXPECT_DOUBLE_EQ(concrete->massDensity, 2400);
  // The source has no code to pass on, so a layer made from a material starts with an empty one.
  EXPECT_TRUE(concrete->materialCode.isEmpty());
  // Without material: an empty name, material id 0 and values 0.
  auto bare = makeThermalLayer(*materialLayer(6, nullptr, 0.05));
  EXPECT_TRUE(bare->name.isEmpty());
  EXPECT_EQ(bare->materialId, 0);
  EXPECT_DOUBLE_EQ(bare->thermalConductivity, 0.0);
  EXPECT_DOUBLE_EQ(bare->thickness, 0.05);
}

TEST(VhIfcThermalPackageData, HostRecordsAndTheirReadBack) {
  std::vector<LayerPtr> layers;
  // The values depend on the index, so a field copied from the wrong layer or into the wrong field
  // would show. Layer 2, for example, has id 102, thickness 0.03 and, unlike the other two, a
  // material code.
  for (int i = 0; i < 3; ++i) {
    auto l = layer(i == 0 ? "Plaster" : i == 1 ? "Brick" : "Insulation", 0.01 * (i + 1));
    l->id = 100 + i;
    l->materialId = 500 + i;
    l->materialCode = OdString(i == 2 ? "M3" : "");
    l->thermalConductivity = 0.1 * (i + 1);
    l->specificHeatCapacity = 800 + i;
    l->lowerVaporResistanceFactor = 5 + i;
    l->upperVaporResistanceFactor = 10 + i;
    l->massDensity = 1000 + i;
    layers.push_back(l);
  }
  auto p = package("Wall 30", layers);
  p->id = 42;
  p->directionSense = 1;
  p->offsetFromReferenceLine = 0.25;
  p->width = 1.5;
  p->height = 2.5;
  p->openingFlag = 1;
  p->elementKind = 1;
  p->hostText = OdString("VH-01");

  // The wrapper is a temporary that is gone after this statement, so the record must not depend on
  // it.
  vhEntityData* record = std::make_shared<clsVhThermalPackageData>(p)->vhGetEntityData();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->kind, VH_KIND_IFC_THERMAL_PACKAGE);
  auto* payload = static_cast<vhIfcThermalPackageData*>(record->payload);
  EXPECT_EQ(payload->id, 42);
  EXPECT_EQ(OdString(payload->name), OdString("Wall 30"));
  EXPECT_DOUBLE_EQ(payload->width, 1.5);
  EXPECT_DOUBLE_EQ(payload->height, 2.5);
  EXPECT_EQ(payload->openingFlag, 1);
  EXPECT_EQ(payload->elementKind, 1);
  EXPECT_EQ(OdString(payload->hostText), OdString("VH-01"));
  int count = 0;
  for (vhEntityData* item = payload->layers; item; item = item->next, ++count) {
    // Stops before layers[count] could run past the three sources, and ends the walk if the chain
    // never reaches null.
    ASSERT_LT(count, 3);
    EXPECT_EQ(item->kind, 0);
    const auto* l = static_cast<const vhIfcMaterialLayerData*>(item->payload);
    const auto& source = *layers[count];
    EXPECT_EQ(l->id, source.id);
    EXPECT_EQ(OdString(l->name), source.name);
    EXPECT_DOUBLE_EQ(l->thickness, source.thickness);
    EXPECT_EQ(OdString(l->materialCode), source.materialCode);
    EXPECT_DOUBLE_EQ(l->thermalConductivity, source.thermalConductivity);
    EXPECT_DOUBLE_EQ(l->specificHeatCapacity, source.specificHeatCapacity);
    EXPECT_DOUBLE_EQ(l->lowerVaporResistanceFactor, source.lowerVaporResistanceFactor);
    EXPECT_DOUBLE_EQ(l->upperVaporResistanceFactor, source.upperVaporResistanceFactor);
    EXPECT_DOUBLE_EQ(l->massDensity, source.massDensity);
  }
  EXPECT_EQ(count, 3);

  // The host renames, drops the first layer and codes the package: two layers of its own.
  copyToHostField(OdString("Wall 30 (host)"), payload->name, VH_IFC_NAME_UNITS);
  copyToHostField(OdString("VH-02"), payload->hostText, VH_IFC_NAME_UNITS);
  payload->thickness = 0.5;
  payload->elementKind = 2;
  vhEntityData* dropped = payload->layers;
  // The order matters: the head moves on first, then the dropped record's link is cleared. Freed
  // with its link still set, it could take the two remaining records with it.
  payload->layers = dropped->next;
  dropped->next = nullptr;
  freeEntityData(dropped);
  auto* secondLayer = static_cast<vhIfcMaterialLayerData*>(payload->layers->payload);
  secondLayer->thickness = 0.04;
  // Added after the record was built, so the record does not know it. Its absence below proves
  // that the read-back replaces the layer list and does not merge into it.
  p->layers.push_back(layer("Fourth", 0.1));
  ASSERT_EQ(p->layers.size(), 4u);
  p->vhSetEntityData(payload);
  EXPECT_EQ(p->name, OdString("Wall 30 (host)"));
  EXPECT_EQ(p->hostText, OdString("VH-02"));
  ASSERT_EQ(namesOf(*p), (std::vector<std::u16string>{u"Brick", u"Insulation"}));
  EXPECT_DOUBLE_EQ(p->layers[0]->thickness, 0.04);
  EXPECT_EQ(p->layers[0]->materialId, 0);  // not in the record
  EXPECT_NE(p->layers[0], layers[1]);      // the package's own now
  // The host's 0.04 went into a new layer and the original keeps 0.02. Writing into the shared
  // layer would have changed every package that uses it.
  EXPECT_DOUBLE_EQ(layers[1]->thickness, 0.02);
  EXPECT_EQ(p->layers[1]->materialCode, OdString("M3"));
  EXPECT_DOUBLE_EQ(p->thickness, 0.5);
  EXPECT_EQ(p->elementKind, 2);
  // Id, sense and offset keep the package's values through the read-back.
  EXPECT_EQ(p->id, 42);
  EXPECT_EQ(p->directionSense, 1);
  EXPECT_DOUBLE_EQ(p->offsetFromReferenceLine, 0.25);
  // Null leaves the two layers alone; it does not clear the package.
  p->vhSetEntityData(nullptr);
  EXPECT_EQ(p->layers.size(), 2u);

  // A chain record without payload gives a layer with the defaults.
  vhEntityData* empty = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  // Linked in at the head, the empty record becomes layer 0 and pushes the two others back. It is
  // also part of the chain now and is released with it below.
  empty->next = payload->layers;
  payload->layers = empty;
  // The same payload can be read back again: three records give three layers, not three added to
  // the two already there.
  p->vhSetEntityData(payload);
  ASSERT_EQ(p->layers.size(), 3u);
  EXPECT_TRUE(p->layers[0]->name.isEmpty());
  EXPECT_DOUBLE_EQ(p->layers[0]->thickness, 0.0);
  freeThermalPackageRecord(record);  // the chain goes with it (the leak checker would tell)
  freeThermalPackageRecord(nullptr);

  auto bare = package("None", {}, 0.3);
  record = bare->vhGetEntityData();
  // No layers means a null chain, not a chain with an empty record, and the width then travels in
  // the thickness field.
  EXPECT_EQ(static_cast<vhIfcThermalPackageData*>(record->payload)->layers, nullptr);
  EXPECT_DOUBLE_EQ(static_cast<vhIfcThermalPackageData*>(record->payload)->thickness, 0.3);
  freeThermalPackageRecord(record);
}

TEST(VhIfcThermalPackageData, LongTextsAreCutAndFlagged) {
  struct Case {
    std::size_t units;
    std::size_t kept;
    bool flagged;
  };
  // 255 units is the longest text kept whole. At 256 a single unit is lost, and that already has
  // to raise the flag.
  const Case cases[] = {{255, 255, false}, {256, 255, true}, {300, 255, true}};
  for (const Case& c : cases) {
    // Cleared per case, because the flag would otherwise stay set from the 256-unit case on.
    namesTruncatedFlag = false;
    auto p = package("", {layer("", 0.1)});
    // The package name and the layer name get the same length, so the limit is checked both in the
    // payload and in its layer chain.
    p->name = repeated(u'n', c.units);
    p->layers[0]->name = repeated(u'm', c.units);
    vhEntityData* record = p->vhGetEntityData();
    auto* payload = static_cast<vhIfcThermalPackageData*>(record->payload);
    EXPECT_EQ(std::char_traits<char16_t>::length(payload->name), c.kept) << c.units;
    auto* l = static_cast<vhIfcMaterialLayerData*>(payload->layers->payload);
    EXPECT_EQ(std::char_traits<char16_t>::length(l->name), c.kept) << c.units;
    EXPECT_EQ(namesTruncatedFlag.load(), c.flagged) << c.units;
    freeThermalPackageRecord(record);
  }

  // A structure query: a 22-character GlobalId fits; one of 25 is cut to 24 and flagged.
  namesTruncatedFlag = false;
  clsThermalStruct query;
  query.elementKind = 1;
  query.boundaryKind = 8;
  query.neighbourId = 321;
  query.neighbourGlobalId = OdString("2O2Fr$t4X7Zf8NOew3FLOH");
  vhEntityData* record = query.vhGetEntityData();
  EXPECT_EQ(record->kind, VH_KIND_IFC_STRUCTURE_QUERY);
  auto* s = static_cast<vhThermalStructData*>(record->payload);
  EXPECT_EQ(s->elementKind, 1);
  EXPECT_EQ(s->boundaryKind, 8);
  EXPECT_EQ(s->neighbourId, 321);
  // The query's structure id was never set, so the record carries its default of -1.
  EXPECT_EQ(s->structureId, -1);
  EXPECT_EQ(OdString(s->neighbourGlobalId), query.neighbourGlobalId);
  EXPECT_FALSE(namesTruncatedFlag.load());
  // This payload has no layer chain of its own, so the general release is enough; package records
  // go through freeThermalPackageRecord instead.
  freeEntityData(record);
  query.neighbourGlobalId = repeated(u'g', 25);
  record = query.vhGetEntityData();
  EXPECT_EQ(std::char_traits<char16_t>::length(static_cast<vhThermalStructData*>(record->payload)->neighbourGlobalId),
            24u);
  EXPECT_TRUE(namesTruncatedFlag.load());
  freeEntityData(record);
  // Leaves the flag cleared, so that a test run later in this process does not find it set from
  // here.
  namesTruncatedFlag = false;

  // The wrapper's cache keys on neighbour, element kind and boundary kind.
  clsVhThermalPackageData wrapper(nullptr);
  clsThermalStruct other = query;
  // The structure id is the one difference from the query and is not part of the key, so the cache
  // treats both as the same entry and refuses the second.
  other.structureId = 5;
  wrapper.structures().insert(query);
  EXPECT_FALSE(wrapper.structures().insert(other).second);
  other.boundaryKind = 2;
  // Changing the boundary kind, which is part of the key, lets the same object in beside the first
  // entry.
  EXPECT_TRUE(wrapper.structures().insert(other).second);
}
