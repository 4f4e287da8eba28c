/*
 * Finds the value of a named quantity in a named component of a product, from the IFC element
 * quantity sets attached to it. The first lookup for a product walks its defining relations and
 * builds a tree of sets, components and quantities; the tree is kept in m_cache under the
 * product's entity id, and later lookups only search it. The measures are converted while the tree
 * is built, so a cached tree keeps the lengthFactor in force at that time.
 */
#include "ifc/model/vh_ifc_element_quantity.h"

#include <ifcpp/IFC4/include/IfcAreaMeasure.h>
#include <ifcpp/IFC4/include/IfcCountMeasure.h>
#include <ifcpp/IFC4/include/IfcElementQuantity.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcMassMeasure.h>
#include <ifcpp/IFC4/include/IfcPhysicalComplexQuantity.h>
#include <ifcpp/IFC4/include/IfcPhysicalSimpleQuantity.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcQuantityArea.h>
#include <ifcpp/IFC4/include/IfcQuantityCount.h>
#include <ifcpp/IFC4/include/IfcQuantityLength.h>
#include <ifcpp/IFC4/include/IfcQuantityTime.h>
#include <ifcpp/IFC4/include/IfcQuantityWeight.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByProperties.h>
#include <ifcpp/IFC4/include/IfcTimeMeasure.h>

#include "ifc/VhIfcEngine.h"

namespace {

using Q = VhIfcHelperElementQuantity;

// Whole names, case included: a set under another name is left out of the tree, and its quantities
// cannot be looked up.
bool acceptedName(const OdString& name) {
  return name == OdString(u"Component Quantities") || name == OdString(u"Qto_WallBaseQuantities") ||
         name == OdString(u"Qto_SlabBaseQuantities");
}

// Null when the quantity is of another kind than those tested or lacks its measure; callers then
// leave it out, so a missing measure never appears as 0.
std::shared_ptr<Q::clsVhIfcQuantityData> makeQuantityData(const std::shared_ptr<IfcPhysicalQuantity>& quantity,
                                                          double lengthFactor) {
  double value = 0.0;
  if (auto area = std::dynamic_pointer_cast<IfcQuantityArea>(quantity)) {
    if (!area->m_AreaValue) return nullptr;
    value = area->m_AreaValue->m_value * lengthFactor;
  } else if (auto count = std::dynamic_pointer_cast<IfcQuantityCount>(quantity)) {
    if (!count->m_CountValue) return nullptr;
    // A count is a plain number, so no length factor applies.
    value = static_cast<double>(count->m_CountValue->m_value);
  } else if (auto length = std::dynamic_pointer_cast<IfcQuantityLength>(quantity)) {
    if (!length->m_LengthValue) return nullptr;
    value = length->m_LengthValue->m_value * lengthFactor;
  } else if (auto time = std::dynamic_pointer_cast<IfcQuantityTime>(quantity)) {
    if (!time->m_TimeValue) return nullptr;
    value = time->m_TimeValue->m_value;
  } else if (auto weight = std::dynamic_pointer_cast<IfcQuantityWeight>(quantity)) {
    if (!weight->m_WeightValue) return nullptr;
    value = weight->m_WeightValue->m_value * lengthFactor;
  } else {
    return nullptr;
  }
  auto record = VhIfcHelperFunctions::objectRecordOf<Q::clsVhIfcQuantityData>(quantity);
  record->name = VhIfcEngine::toOdString(quantity->m_Name);
  record->value = value;
  return record;
}

// A quantity's name holds one of the searched names as a contiguous run (case counts).
bool containsAny(const OdString& name, const std::vector<OdString>& searched) {
  // "Area" is found in "NetArea" but not in "netarea". An empty list matches nothing, while an
  // empty part is found in every name.
  for (const auto& part : searched)
    if (name.view().find(part.view()) != std::u16string_view::npos) return true;
  return false;
}

}  // namespace

// Needs a product that is not null; the public lookup checks that. Components without quantities
// and sets without components are dropped, so what remains in the entry has at least one value
// beneath it.
Q::clsVhIfcComponentQuantitiesManager::Entry Q::clsVhIfcComponentQuantitiesManager::collectComponentsQuantities(
    const std::shared_ptr<IfcProduct>& product) const {
  Entry entry;
  for (const auto& weak : product->m_IsDefinedBy_inverse) {
    auto relation = weak.lock();
    if (!relation) continue;
    // The relation may also point to other property definitions, such as property sets; the cast
    // drops them.
    auto set = std::dynamic_pointer_cast<IfcElementQuantity>(relation->m_RelatingPropertyDefinition);
    if (!set || !set->m_Name || set->m_Quantities.empty()) continue;
    const OdString setName = VhIfcEngine::toOdString(set->m_Name);
    if (!acceptedName(setName)) continue;
    auto components = VhIfcHelperFunctions::objectRecordOf<clsVhIfcComponentsQuantities>(set);
    components->name = setName;
    for (const auto& quantity : set->m_Quantities) {
      if (!quantity) continue;
      auto component = VhIfcHelperFunctions::objectRecordOf<clsVhIfcComponentQuantities>(quantity);
      component->name = VhIfcEngine::toOdString(quantity->m_Name);
      // A complex quantity becomes a component holding its simple parts, one level deep: a complex
      // part inside it is passed over.
      if (auto complex = std::dynamic_pointer_cast<IfcPhysicalComplexQuantity>(quantity)) {
        for (const auto& part : complex->m_HasQuantities)
          if (std::dynamic_pointer_cast<IfcPhysicalSimpleQuantity>(part))
            if (auto record = makeQuantityData(part, lengthFactor)) component->quantities.push_back(record);
      } else if (std::dynamic_pointer_cast<IfcPhysicalSimpleQuantity>(quantity)) {
        // A simple quantity standing directly in the set becomes a component with itself as sole
        // content. Component and quantity then share one name, and a lookup must match it both
        // ways.
        if (auto record = makeQuantityData(quantity, lengthFactor)) component->quantities.push_back(record);
      }
      if (!component->quantities.empty()) components->quantities.push_back(component);
    }
    if (!components->quantities.empty()) entry.push_back(components);
  }
  return entry;
}

// A product without accepted quantities gets an empty entry cached as well, so its relations are
// not walked again. The entity id is the whole key: products sharing an id would share the entry.
const Q::clsVhIfcComponentQuantitiesManager::Entry& Q::clsVhIfcComponentQuantitiesManager::quantitiesOf(
    const std::shared_ptr<IfcProduct>& product) const {
  auto found = m_cache.find(product->m_entity_id);
  if (found != m_cache.end()) return found->second;
  return m_cache.emplace(product->m_entity_id, collectComponentsQuantities(product)).first->second;
}

bool Q::clsVhIfcComponentQuantitiesManager::retrieveComponentQuantityValueOf(const OdString& componentName,
                                                                          const OdString& quantityName,
                                                                          const std::shared_ptr<IfcProduct>& product,
                                                                          double& value) const {
  // The explicit vector selects the overload taking a list; passing the bare name would call this
  // method again without end.
  return retrieveComponentQuantityValueOf(componentName, std::vector<OdString>{quantityName}, product, value);
}

bool Q::clsVhIfcComponentQuantitiesManager::retrieveComponentQuantityValueOf(
    const OdString& componentName, const std::vector<OdString>& quantityNames,
    const std::shared_ptr<IfcProduct>& product, double& value) const {
  if (!product) return false;
  for (const auto& components : quantitiesOf(product))
    for (const auto& component : components->quantities) {
      // The component's name must match exactly, whereas a quantity's name need only contain one
      // of those searched. Several components may bear the name, so the search goes on when one of
      // them has no match.
      if (component->name.str() != componentName.str()) continue;
      for (const auto& quantity : component->quantities)
        if (containsAny(quantity->name, quantityNames)) {
          // The first match in stored order wins, not the order of quantityNames: searching "Net"
          // then "Gross" over "GrossArea", "NetArea" gives the gross value. `value` is written
          // only here, so a false answer leaves the caller's value as it was.
          value = quantity->value;
          return true;
        }
    }
  return false;
}
