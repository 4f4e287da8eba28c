// Material definitions of every IFC form read into one layer list, component quantities, and the
// layer order taken from an element's parts. The IFC entities are made by hand, their inverse
// relations linked as the reader links them.

#include <gtest/gtest.h>

#include <cfloat>

#include <ifcpp/IFC4/include/IfcBuildingElementPart.h>
#include <ifcpp/IFC4/include/IfcComplexProperty.h>
#include <ifcpp/IFC4/include/IfcCountMeasure.h>
#include <ifcpp/IFC4/include/IfcDirectionSenseEnum.h>
#include <ifcpp/IFC4/include/IfcElementQuantity.h>
#include <ifcpp/IFC4/include/IfcIdentifier.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcMassDensityMeasure.h>
#include <ifcpp/IFC4/include/IfcMaterial.h>
#include <ifcpp/IFC4/include/IfcMaterialConstituent.h>
#include <ifcpp/IFC4/include/IfcMaterialConstituentSet.h>
#include <ifcpp/IFC4/include/IfcMaterialLayer.h>
#include <ifcpp/IFC4/include/IfcMaterialLayerSet.h>
#include <ifcpp/IFC4/include/IfcMaterialLayerSetUsage.h>
#include <ifcpp/IFC4/include/IfcMaterialList.h>
#include <ifcpp/IFC4/include/IfcMaterialProfileSetUsage.h>
#include <ifcpp/IFC4/include/IfcMaterialProperties.h>
#include <ifcpp/IFC4/include/IfcNonNegativeLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcPhysicalComplexQuantity.h>
#include <ifcpp/IFC4/include/IfcPositiveRatioMeasure.h>
#include <ifcpp/IFC4/include/IfcPropertySingleValue.h>
#include <ifcpp/IFC4/include/IfcQuantityCount.h>
#include <ifcpp/IFC4/include/IfcQuantityLength.h>
#include <ifcpp/IFC4/include/IfcRelAssociatesClassification.h>
#include <ifcpp/IFC4/include/IfcRelAssociatesMaterial.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByProperties.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByType.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcText.h>
#include <ifcpp/IFC4/include/IfcThermalConductivityMeasure.h>
#include <ifcpp/IFC4/include/IfcThermalTransmittanceMeasure.h>
#include <ifcpp/IFC4/include/IfcWall.h>
#include <ifcpp/IFC4/include/IfcWallType.h>

#include "ifc/model/vh_ifc_material_layer_set.h"
#include "ifc_model_test_support.h"

using namespace ifcmodeltest;

namespace {

using F = VhIfcHelperMaterialLayerSetFunctions;
using Manager = VhIfcHelperElementQuantity::clsVhIfcComponentQuantitiesManager;

// Keeps the hand-made entities alive (the inverse relations are weak) and numbers them.
struct Graph {
  // Checks how material definitions, component quantities and the solids of an element's parts
  // become an ordered list of layers. A test fills a graph with linked entities, passes a product
  // to the reader through the helper below, and compares names, thicknesses, direction sense and
  // offset. The ordering tests skip that reading: they write the layer list directly and let the
  // check against the parts change it in place. The graph has to outlive the calls that follow its
  // inverse relations, since it owns the relation objects. Lengths are entered in file units and
  // scaled by the factor given to the reader or to the quantities manager.
  std::vector<std::shared_ptr<void>> kept;
  // Ids are unique within one graph but start again at 100 in the next, so anything keyed by
  // entity id must not be carried from one graph to another.
  int next = 100;

  template <class T>
  std::shared_ptr<T> make() {
    // Storing the entity as a pointer to void keeps its proper deleter, so entities of unrelated
    // types can share one list.
    auto entity = std::make_shared<T>(next++);
    kept.push_back(entity);
    return entity;
  }
  std::shared_ptr<IfcMaterial> material(const wchar_t* name) {
    auto m = make<IfcMaterial>();
    m->m_Name = std::make_shared<IfcLabel>(name);
    return m;
  }
  std::shared_ptr<IfcMaterialLayer> layer(const wchar_t* material, double thickness, const wchar_t* name = nullptr) {
    auto l = make<IfcMaterialLayer>();
    // The parameter hides the method of the same name, hence the explicit this. A null name leaves
    // the layer without a material, which namesOf shows as a dash.
    if (material) l->m_Material = this->material(material);
    // Kept in file units: 100 becomes 0.1 when read with the factor 0.001.
    l->m_LayerThickness = std::make_shared<IfcNonNegativeLengthMeasure>(thickness);
    if (name) l->m_Name = std::make_shared<IfcLabel>(name);
    return l;
  }
  std::shared_ptr<IfcMaterialLayerSet> layerSet(std::vector<std::shared_ptr<IfcMaterialLayer>> layers,
                                                const wchar_t* name = nullptr) {
    auto s = make<IfcMaterialLayerSet>();
    s->m_MaterialLayers = std::move(layers);
    // An unnamed set stays without a name object, so the reader has to take the name from the
    // association, the type or the product.
    if (name) s->m_LayerSetName = std::make_shared<IfcLabel>(name);
    return s;
  }
  // Serves products and types alike, since both carry the inverse list used here. Associations are
  // appended, so the order of the calls is the order in which the reader meets them. The relation
  // is returned because its id becomes the id of the layer set.
  template <class Object>
  std::shared_ptr<IfcRelAssociatesMaterial> associate(const std::shared_ptr<Object>& object,
                                                      const std::shared_ptr<IfcMaterialSelect>& material,
                                                      const wchar_t* name = nullptr) {
    auto relation = make<IfcRelAssociatesMaterial>();
    relation->m_RelatingMaterial = material;
    if (name) relation->m_Name = std::make_shared<IfcLabel>(name);
    object->m_HasAssociations_inverse.push_back(relation);
    return relation;
  }
  // Adds an association that carries no material, to stand in front of the one the reader has to
  // find.
  template <class Object>
  void classify(const std::shared_ptr<Object>& object) {
    object->m_HasAssociations_inverse.push_back(make<IfcRelAssociatesClassification>());
  }
  // Links a new type to the object and returns it, so that a test can associate materials with the
  // type instead of the object.
  std::shared_ptr<IfcWallType> typeOf(const std::shared_ptr<IfcObject>& object, const wchar_t* name) {
    auto type = make<IfcWallType>();
    if (name) type->m_Name = std::make_shared<IfcLabel>(name);
    auto relation = make<IfcRelDefinesByType>();
    relation->m_RelatingType = type;
    object->m_IsTypedBy_inverse.push_back(relation);
    return type;
  }
  std::shared_ptr<IfcPhysicalQuantity> length(const wchar_t* name, double value) {
    auto q = make<IfcQuantityLength>();
    q->m_Name = std::make_shared<IfcLabel>(name);
    q->m_LengthValue = std::make_shared<IfcLengthMeasure>(value);
    return q;
  }
  // Groups quantities under one component name. The lookups address a value by this name first and
  // by the name of the inner quantity second.
  std::shared_ptr<IfcPhysicalQuantity> component(const wchar_t* name, std::vector<std::shared_ptr<IfcPhysicalQuantity>> parts) {
    auto c = make<IfcPhysicalComplexQuantity>();
    c->m_Name = std::make_shared<IfcLabel>(name);
    c->m_HasQuantities = std::move(parts);
    return c;
  }
  // Each call appends a further quantity set, so one object can carry several and their order
  // follows the calls.
  void quantities(const std::shared_ptr<IfcObject>& object, const wchar_t* name,
                  std::vector<std::shared_ptr<IfcPhysicalQuantity>> list) {
    auto set = make<IfcElementQuantity>();
    set->m_Name = std::make_shared<IfcLabel>(name);
    set->m_Quantities = std::move(list);
    auto relation = make<IfcRelDefinesByProperties>();
    relation->m_RelatingPropertyDefinition = set;
    object->m_IsDefinedBy_inverse.push_back(relation);
  }
};

std::vector<std::u16string> namesOf(const F::clsVhIfcMaterialLayerSetData& set) {
  std::vector<std::u16string> names;
  // Lists the names of the materials, not of the layers: a layer "Frame" made of "Timber" appears
  // as "Timber".
  for (const auto& l : set.layers) names.push_back(l->material ? l->material->name.str() : u"-");
  return names;
}

F::LayerSetPtr read(const std::shared_ptr<IfcProduct>& product, double factor = 1.0,
                    std::shared_ptr<Manager> quantities = nullptr,
                    const VhIfcEngine::MaterialPropertyTable* table = nullptr) {
  // A new manager for each read keeps cached quantities from leaking between reads. It gets the
  // same factor as the layers, so both kinds of thickness end in the same unit.
  if (!quantities) quantities = std::make_shared<Manager>(factor);
  return F::getProductMaterialLayerSet(product, factor, nullptr, quantities, table);
}

}  // namespace

TEST(VhIfcMaterialLayerSet, FormsOfMaterialDefinition) {
  Graph g;
  // A usage in millimetres: layers scaled, direction sense and offset as given.
  auto wall = g.make<IfcWall>();
  wall->m_Name = std::make_shared<IfcLabel>(L"Wall 1");
  auto usage = g.make<IfcMaterialLayerSetUsage>();
  usage->m_ForLayerSet = g.layerSet({g.layer(L"Brick", 100), g.layer(L"Insulation", 200)});
  usage->m_DirectionSense = std::make_shared<IfcDirectionSenseEnum>(IfcDirectionSenseEnum::ENUM_NEGATIVE);
  usage->m_OffsetFromReferenceLine = std::make_shared<IfcLengthMeasure>(-0.15);
  auto relation = g.associate(wall, usage);
  // With the factor 0.001 the thicknesses 100 and 200 become 0.1 and 0.2.
  auto set = read(wall, 0.001);
  EXPECT_EQ(namesOf(*set), (std::vector<std::u16string>{u"Brick", u"Insulation"}));
  EXPECT_DOUBLE_EQ(set->layers[0]->thickness, 0.1);
  EXPECT_DOUBLE_EQ(set->layers[1]->thickness, 0.2);
  EXPECT_EQ(set->directionSense, 1);
  EXPECT_DOUBLE_EQ(set->offsetFromReferenceLine, -0.15);
  EXPECT_EQ(set->id, relation->m_entity_id);  // the association's id
  // Neither the layer set nor the association has a name and the wall has no type, so the wall's
  // own name is what remains.
  EXPECT_EQ(set->name, OdString("Wall 1"));
  EXPECT_EQ(set->layers[0]->entityType, OdString("IfcMaterialLayer"));
  // The usage is changed in place and read again, which shows both codes: negative gives 1,
  // positive gives 0.
  usage->m_DirectionSense = std::make_shared<IfcDirectionSenseEnum>(IfcDirectionSenseEnum::ENUM_POSITIVE);
  EXPECT_EQ(read(wall, 0.001)->directionSense, 0);

  // A single material: one layer of thickness 0 without a name.
  auto slab = g.make<IfcSlab>();
  g.associate(slab, g.material(L"Concrete"));
  set = read(slab);
  ASSERT_EQ(set->layers.size(), 1u);
  EXPECT_DOUBLE_EQ(set->layers[0]->thickness, 0.0);
  EXPECT_TRUE(set->layers[0]->name.isEmpty());
  EXPECT_EQ(set->layers[0]->material->name, OdString("Concrete"));
  // The value 2 stands for no direction: a material without a layer set usage says nothing about
  // the side the layers start from.
  EXPECT_EQ(set->directionSense, 2);

  // A classification first, a profile set usage next: both passed over for the layer set.
  auto other = g.make<IfcWall>();
  g.classify(other);
  // The order matters here: the layer set is associated last, so a reader that stopped at the
  // first material association would find no layers.
  g.associate(other, g.make<IfcMaterialProfileSetUsage>());
  g.associate(other, g.layerSet({g.layer(L"Timber", 0.05, L"Frame")}, L"Light wall"));
  set = read(other);
  EXPECT_EQ(namesOf(*set), std::vector<std::u16string>{u"Timber"});
  EXPECT_EQ(set->layers[0]->name, OdString("Frame"));
  EXPECT_EQ(set->name, OdString("Light wall"));

  // A material list: one layer per material, in order.
  auto listed = g.make<IfcWall>();
  auto list = g.make<IfcMaterialList>();
  list->m_Materials = {g.material(L"Plaster"), g.material(L"Stone")};
  g.associate(listed, list);
  EXPECT_EQ(namesOf(*read(listed)), (std::vector<std::u16string>{u"Plaster", u"Stone"}));

  // Nothing associated: no layers, the product's id and name.
  auto bare = g.make<IfcWall>();
  set = read(bare);
  EXPECT_TRUE(set->layers.empty());
  // With no association to supply an id, the product's own is used, unlike the wall above.
  EXPECT_EQ(set->id, bare->m_entity_id);

  // Reset drops the layers and the usage, keeps the id and the name.
  set = read(wall, 0.001);
  // Set by hand to show that the reset leaves the total thickness alone: it still reads 0.3
  // although the layers are gone.
  set->totalThickness = 0.3;
  set->reset();
  EXPECT_TRUE(set->layers.empty());
  EXPECT_EQ(set->directionSense, 2);
  EXPECT_DOUBLE_EQ(set->offsetFromReferenceLine, 0.0);
  EXPECT_EQ(set->name, OdString("Wall 1"));
  EXPECT_DOUBLE_EQ(set->totalThickness, 0.3);
}

TEST(VhIfcMaterialLayerSet, TypesGiveLayersAndNames) {
  struct Case {
    const wchar_t* relationName;
    const wchar_t* setName;
    const char16_t* expected;
  };
  // The cases walk up the order of precedence for the name: the layer set's own name, then the
  // association's, then the type's. The wall is named as well, yet "Wall 1" is not expected in any
  // of them.
  const Case cases[] = {{nullptr, nullptr, u"WT-30"}, {L"Assoc", nullptr, u"Assoc"}, {L"Assoc", L"Set", u"Set"}};
  for (const Case& c : cases) {
    Graph g;
    auto wall = g.make<IfcWall>();
    wall->m_Name = std::make_shared<IfcLabel>(L"Wall 1");
    auto type = g.typeOf(wall, L"WT-30");
    g.associate(type, g.layerSet({g.layer(L"Brick", 0.3)}, c.setName), c.relationName);
    auto set = read(wall);
    EXPECT_EQ(namesOf(*set), std::vector<std::u16string>{u"Brick"});
    EXPECT_EQ(set->name.str(), std::u16string(c.expected));
  }
  // The product's own layers win over the type's.
  Graph g;
  auto wall = g.make<IfcWall>();
  // The type gets its material first, so the result below depends on whose association it is and
  // not on which was made earlier.
  g.associate(g.typeOf(wall, L"WT"), g.layerSet({g.layer(L"Brick", 0.3)}));
  g.associate(wall, g.layerSet({g.layer(L"Stone", 0.4)}));
  EXPECT_EQ(namesOf(*read(wall)), std::vector<std::u16string>{u"Stone"});
}

TEST(VhIfcMaterialLayerSet, ConstituentsTakeTheirThicknessesFromQuantities) {
  Graph g;
  auto wall = g.make<IfcWall>();
  auto constituents = g.make<IfcMaterialConstituentSet>();
  // Constituents carry no thickness here. Each shares its name with its material, and the
  // component quantities further down use the same names to supply the thickness.
  for (const wchar_t* name : {L"Brick", L"Insulation", L"Paint"}) {
    auto c = g.make<IfcMaterialConstituent>();
    c->m_Name = std::make_shared<IfcLabel>(name);
    c->m_Material = g.material(name);
    constituents->m_MaterialConstituents.push_back(c);
  }
  constituents->m_Name = std::make_shared<IfcLabel>(L"Composite");
  g.associate(wall, constituents);
  // The two components name their thickness differently, "Spessore" and "Width", and both must be
  // recognised. "Paint" has no component on purpose.
  g.quantities(wall, L"Component Quantities",
               {g.component(L"Brick", {g.length(L"Spessore", 120)}), g.component(L"Insulation", {g.length(L"Width", 80)})});
  auto set = read(wall, 0.001);
  ASSERT_EQ(set->layers.size(), 3u);
  EXPECT_EQ(set->name, OdString("Composite"));
  EXPECT_EQ(set->layers[0]->name, OdString("Brick"));
  // 120 in the component "Brick" times 0.001 gives 0.12.
  EXPECT_DOUBLE_EQ(set->layers[0]->thickness, 0.12);
  EXPECT_DOUBLE_EQ(set->layers[1]->thickness, 0.08);
  EXPECT_DOUBLE_EQ(set->layers[2]->thickness, 0.0);  // no quantity
  EXPECT_EQ(set->directionSense, 2);                 // no parts to order by
}

TEST(VhIfcMaterialLayerSet, MaterialValuesAndTheirListing) {
  Graph g;
  auto material = g.material(L"Brick");
  auto properties = g.make<IfcMaterialProperties>();
  properties->m_Name = std::make_shared<IfcIdentifier>(L"Pset_Thermal");
  // Appends to the one property set, so the order of the calls below is also the order expected in
  // the listing.
  auto single = [&](const wchar_t* name, std::shared_ptr<IfcValue> value) {
    auto p = g.make<IfcPropertySingleValue>();
    p->m_Name = std::make_shared<IfcIdentifier>(name);
    p->m_NominalValue = std::move(value);
    properties->m_Properties.push_back(p);
  };
  single(L"Conductivity", std::make_shared<IfcThermalConductivityMeasure>(0.72));
  single(L"Density", std::make_shared<IfcMassDensityMeasure>(1800));
  single(L"LowerVaporResistanceFactor", std::make_shared<IfcPositiveRatioMeasure>(5));
  single(L"UpperVaporResistanceFactor", std::make_shared<IfcPositiveRatioMeasure>(10));
  // Has the same measure type as the two vapour factors before it. Its 99 must be listed but must
  // reach neither of them, so the type alone cannot decide where a value goes.
  single(L"OtherFactor", std::make_shared<IfcPositiveRatioMeasure>(99));
  single(L"U", std::make_shared<IfcThermalTransmittanceMeasure>(1.5));
  single(L"Code", std::make_shared<IfcLabel>(L"B-1"));
  single(L"Note", std::make_shared<IfcText>(L"x"));
  // A complex property has no single value; the listing is expected to report it as not handled
  // and carry on.
  properties->m_Properties.push_back(g.make<IfcComplexProperty>());
  // The reader gets from a material to its properties over this inverse link, so without it
  // neither the values nor the listing would appear.
  material->m_HasProperties_inverse.push_back(properties);

  auto wall = g.make<IfcWall>();
  g.associate(wall, material);
  // Capturing begins right before the read and ends right after it, so the listing holds the
  // output of this one call.
  testing::internal::CaptureStdout();
  auto set = read(wall);
  const std::string listing = testing::internal::GetCapturedStdout();
  const auto& values = *set->layers.at(0)->material;
  EXPECT_DOUBLE_EQ(values.thermalConductivity, 0.72);
  EXPECT_DOUBLE_EQ(values.massDensity, 1800);
  EXPECT_DOUBLE_EQ(values.lowerVaporResistanceFactor, 5);
  EXPECT_DOUBLE_EQ(values.upperVaporResistanceFactor, 10);
  // No property supplies the heat capacity, so it stays at zero.
  EXPECT_DOUBLE_EQ(values.specificHeatCapacity, 0.0);
  // The whole text is compared, so wording, order and the six decimals are all fixed. The label
  // "Code" prints its value, while the text "Note" is reported by its type as not handled.
  EXPECT_EQ(listing,
            "Proprietà materiale: Brick\n"
            "Set proprieta': Pset_Thermal\n"
            "Proprieta' singola: Conductivity = 0.720000\n"
            "Proprieta' singola: Density = 1800.000000\n"
            "Proprieta' singola: LowerVaporResistanceFactor = 5.000000\n"
            "Proprieta' singola: UpperVaporResistanceFactor = 10.000000\n"
            "Proprieta' singola: OtherFactor = 99.000000\n"
            "Proprieta' singola: U = 1.500000\n"
            "Proprieta' singola: Code = B-1\n"
            "Proprieta' singola: Note =  TIPO NON GESTITO IfcText\n"
            " PROPRIETA' COMPLESSA NON GESTITA IfcComplexProperty\n");

  // The typed IFC2x3 properties the reader keeps by material: the header line, then the values.
  auto plain = g.material(L"Plaster");
  auto slab = g.make<IfcSlab>();
  g.associate(slab, plain);
  VhIfcEngine::MaterialPropertyTable table;
  // The table is keyed by the material's entity id. The first access creates the entry and the
  // next line fills in the same one.
  table[plain->m_entity_id].thermalConductivity = 0.8;
  table[plain->m_entity_id].massDensity = 1200;
  testing::internal::CaptureStdout();
  set = read(slab, 1.0, nullptr, &table);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Proprietà materiale: Plaster\n");
  EXPECT_DOUBLE_EQ(set->layers[0]->material->thermalConductivity, 0.8);
  EXPECT_DOUBLE_EQ(set->layers[0]->material->massDensity, 1200);
  // Without property sets nothing is written.
  testing::internal::CaptureStdout();
  // The same slab is read without the table. The result is dropped because the output alone
  // matters here.
  read(slab);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(VhIfcElementQuantity, ComponentQuantityLookups) {
  Graph g;
  auto wall = g.make<IfcWall>();
  auto count = g.make<IfcQuantityCount>();
  count->m_Name = std::make_shared<IfcLabel>(L"Pieces");
  count->m_CountValue = std::make_shared<IfcCountMeasure>(3);
  // A decoy: if this set were searched, "Brick" would give 999 x 0.001 = 0.999 instead of 0.12.
  g.quantities(wall, L"BaseQuantities", {g.component(L"Brick", {g.length(L"Spessore", 999)})});
  // The lower-case "brick" comes first on purpose. A lookup that ignored case would stop there and
  // return 0.05 for "Brick".
  g.quantities(wall, L"Component Quantities",
               {g.component(L"brick", {g.length(L"Spessore", 50)}),
                g.component(L"Brick", {g.length(L"Spessore", 120), g.length(L"NetThickness", 130)}),
                g.component(L"Insulation", {g.length(L"NetThickness", 80), count})});
  g.quantities(wall, L"Qto_WallBaseQuantities", {g.length(L"Width", 300)});
  Manager manager(0.001);
  // Alternative names for the same thickness. For "Insulation" the name "Spessore" finds nothing,
  // then "Thickness" is found inside "NetThickness" and gives 80 x 0.001 = 0.08.
  const std::vector<OdString> names{OdString("Spessore"), OdString("Thickness"), OdString("Width")};
  struct Case {
    const char* component;
    const char* quantity;  // null: the list of names
    bool found;
    double value;
  };
  const Case cases[] = {
      {"Brick", nullptr, true, 0.12},                 // BaseQuantities ignored; "brick" is another name
      {"brick", "Spessore", true, 0.05},
      {"Insulation", "Thickness", true, 0.08},        // NetThickness holds Thickness
      {"Insulation", nullptr, true, 0.08},
      {"Insulation", "Pieces", true, 3.0},            // a count unscaled
      {"Insulation", "", true, 0.08},                 // an empty name matches the first
      {"Insulation", "NetThicknessOfAll", false, 0},  // longer than the quantity's name
      {"Width", "Width", true, 0.3},                  // a simple quantity stands as a component
      {"Brick", "Thickness", true, 0.13},
      {"Stone", nullptr, false, 0},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, which lets the last check prove that a failed lookup
    // leaves the output untouched.
    double value = -1.0;
    // The null quantity must select the overload taking the list of names and never be turned into
    // a string.
    const bool found = c.quantity ? manager.retrieveComponentQuantityValueOf(OdString(c.component),
                                                                              OdString(c.quantity), wall, value)
                                  : manager.retrieveComponentQuantityValueOf(OdString(c.component), names, wall, value);
    EXPECT_EQ(found, c.found) << c.component << " " << (c.quantity ? c.quantity : "(list)");
    EXPECT_DOUBLE_EQ(value, c.found ? c.value : -1.0) << c.component;
  }

  // A product without quantities answers false, and stays so until the cache is cleared.
  auto slab = g.make<IfcSlab>();
  double value = -1.0;
  EXPECT_FALSE(manager.retrieveComponentQuantityValueOf(OdString("Width"), names, slab, value));
  g.quantities(slab, L"Qto_SlabBaseQuantities", {g.length(L"Width", 250)});
  // The quantity now exists, but the earlier empty answer is remembered. Code that changes an
  // element's quantities has to clear the manager before asking again.
  EXPECT_FALSE(manager.retrieveComponentQuantityValueOf(OdString("Width"), names, slab, value));
  manager.clear();
  EXPECT_TRUE(manager.retrieveComponentQuantityValueOf(OdString("Width"), names, slab, value));
  EXPECT_DOUBLE_EQ(value, 0.25);
}

namespace {

// A wall along +X on the X axis, its parts given by their Y ranges (several ranges: one part of
// several solids), at the offset along X and Y.
std::shared_ptr<VhIfcEngine::OCC_ProductShapeData> partedWall(Graph& g, double offset,
                                                              const std::vector<std::vector<std::pair<double, double>>>& parts) {
  std::vector<ShapeData> children;
  for (const auto& ranges : parts) {
    std::vector<TopoDS_Shape> solids;
    // The range from 0.05 to 0.15 becomes a box 4 long, 0.1 deep and 3 high that starts 0.05
    // beside the axis.
    for (const auto& [y0, y1] : ranges) solids.push_back(box(gp_Pnt(offset, offset + y0, 0.0), 4.0, y1 - y0, 3.0));
    // All solids of one part go into a single representation of a single child, so the number of
    // children equals the number of parts and not of solids.
    children.push_back(shapeData({rep(L"Body", solids)}, {}, g.make<IfcBuildingElementPart>()));
  }
  // The axis moves with the solids, so distances from it stay the same at any offset.
  auto axis = polyline({gp_Pnt(offset, offset, 0.0), gp_Pnt(offset + 4.0, offset, 0.0)});
  return shapeData({rep(L"Axis", {}, L"Curve2D", {axis})}, children, g.make<IfcWall>());
}

F::LayerSetPtr layersOf(std::vector<std::pair<const char*, double>> layers) {
  // These layers have a name and a thickness but no material. Direction sense and offset keep
  // their defaults, 2 and 0, which is what an unchanged set shows later.
  auto set = std::make_shared<F::clsVhIfcMaterialLayerSetData>();
  for (const auto& [name, thickness] : layers) {
    auto layer = std::make_shared<F::clsVhIfcMaterialLayerData>();
    layer->name = OdString(name);
    layer->thickness = thickness;
    set->layers.push_back(layer);
  }
  return set;
}

// Reads the layer's own name, whereas namesOf reads the material's; the hand-made layers here have
// no material to ask.
std::vector<std::u16string> layerNames(const F::clsVhIfcMaterialLayerSetData& set) {
  std::vector<std::u16string> names;
  for (const auto& l : set.layers) names.push_back(l->name.str());
  return names;
}

}  // namespace

TEST(VhIfcMaterialLayerSet, LayerOrderFromTheWallsParts) {
  // Sense, offset and order are the values expected after the call; the layers are given in the
  // order before it.
  struct Case {
    const char* what;
    std::vector<std::vector<std::pair<double, double>>> parts;
    std::vector<std::pair<const char*, double>> layers;
    int sense;
    double offset;
    std::vector<std::u16string> order;
  };
  // In the first case B, 0.2 thick, fills -0.15 to 0.05 and A, 0.1 thick, fills 0.05 to 0.15.
  // Counting from -0.15 therefore gives B, then A, the reverse of the order given. The second case
  // has the same parts with the layers already in that order: the order stays and the sense
  // becomes 1.
  const Case cases[] = {
      {"counted from the far side", {{{0.05, 0.15}}, {{-0.15, 0.05}}}, {{"A", 0.1}, {"B", 0.2}}, 0, -0.15, {u"B", u"A"}},
      {"other order", {{{0.05, 0.15}}, {{-0.15, 0.05}}}, {{"B", 0.2}, {"A", 0.1}}, 1, -0.15, {u"B", u"A"}},
      {"three parts, two layers", {{{0.05, 0.15}}, {{-0.15, 0.05}}, {{0.15, 0.2}}}, {{"A", 0.1}, {"B", 0.2}}, 2, 0.0,
       {u"A", u"B"}},
      // All behind the axis: the far extent stays the smallest double, so the first layer is
      // measured from the axis.
      {"all behind", {{{-0.1, -0.05}}, {{-0.3, -0.1}}}, {{"A", 0.1}, {"B", 0.2}}, 0, -0.3, {u"B", u"A"}},
      // A part of two solids has no near distance and sorts first, so nothing matches; the far
      // extent stays the smallest double.
      {"part of two solids", {{{0.0, 0.1}, {0.2, 0.3}}, {{-0.2, 0.0}}}, {{"X", 0.1}, {"Y", 0.2}}, 1, 0.0,
       {u"X", u"Y"}},
  };
  for (const double offset : {0.0, 5e6, 1e7}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(offset));
      Graph g;
      auto set = layersOf(c.layers);
      // The flag tells a wall, measured from its axis, from a slab, measured from its footprint.
      // The set is changed in place.
      F::checkLayerOrderAgainstParts(true, partedWall(g, offset, c.parts), set);
      EXPECT_EQ(set->directionSense, c.sense);
      // The offset is relative to the axis, so the same number is expected at each drawing offset.
      // The tolerance 1e-6 leaves room for rounding at 1e7, where doubles are about 2e-9 apart.
      EXPECT_NEAR(set->offsetFromReferenceLine, c.offset, 1e-6);
      EXPECT_EQ(layerNames(*set), c.order);
    }
  }
  // A slab whose footprint has two points, and a product that is neither wall nor slab: nothing.
  Graph g;
  auto set = layersOf({{"A", 0.1}});
  // Two points span no plane, so there is no normal to measure the part along and the sense must
  // stay at 2.
  auto slab = shapeData({rep(L"FootPrint", {}, L"Curve2D", {polyline({gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)})})},
                        {shapeData({rep(L"Body", {box(gp_Pnt(0, 0, 0), 1, 1, 0.1)})}, {}, g.make<IfcBuildingElementPart>())},
                        g.make<IfcSlab>());
  F::checkLayerOrderAgainstParts(false, slab, set);
  EXPECT_EQ(set->directionSense, 2);
  // This overload takes the product itself in place of the flag. A building element part is
  // neither wall nor slab, so the null shape data must do no harm.
  F::checkLayerOrderAgainstParts(g.make<IfcBuildingElementPart>(), nullptr, set);
  EXPECT_EQ(set->directionSense, 2);
}

TEST(VhIfcMaterialLayerSet, LayerOrderFromTheSlabsParts) {
  Graph g;
  // A footprint at z = 0 with its normal up; parts from 0 to 0.05 and 0.05 to 0.25.
  auto footprint = polyline({gp_Pnt(0, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(2, 2, 0), gp_Pnt(0, 2, 0), gp_Pnt(0, 0, 0)});
  auto part = [&](double z0, double z1) {
    return shapeData({rep(L"Body", {box(gp_Pnt(0, 0, z0), 2, 2, z1 - z0)})}, {}, g.make<IfcBuildingElementPart>());
  };
  auto slab = shapeData({rep(L"FootPrint", {}, L"Curve2D", {footprint})}, {part(0.0, 0.05), part(0.05, 0.25)},
                        g.make<IfcSlab>());
  // Given against the order of the parts: from the footprint upwards the 0.05 part comes first and
  // matches "Board", then the 0.2 part matches "Screed".
  auto set = layersOf({{"Screed", 0.2}, {"Board", 0.05}});
  F::checkLayerOrderAgainstParts(false, slab, set);
  // The order was turned round to follow the normal from the footprint, so the sense is 0, and the
  // offset is 0 because the lowest part starts in the footprint's plane.
  EXPECT_EQ(set->directionSense, 0);
  EXPECT_NEAR(set->offsetFromReferenceLine, 0.0, 1e-6);
  EXPECT_EQ(layerNames(*set), (std::vector<std::u16string>{u"Board", u"Screed"}));
}
