#pragma once
// The component quantities of IFC products: element quantities whose complex quantities stand for
// an element's components (one per layer or constituent, named like it) with simple quantities
// such as a thickness inside. Read once per product and kept for the whole import.

#include <memory>
#include <unordered_map>
#include <vector>

#include "ifc/model/vh_ifc_helper_functions.h"

class IfcProduct;

class VhIfcHelperElementQuantity {
public:
  // One simple quantity; lengths, areas and weights in metres times the model's length factor.
  class clsVhIfcQuantityData : public VhIfcHelperFunctions::clsVhIfcObjectData {
  public:
    OdString name;
    double value = 0.0;
  };

  // One component: a complex quantity, or a simple quantity standing alone.
  class clsVhIfcComponentQuantities : public VhIfcHelperFunctions::clsVhIfcObjectData {
  public:
    OdString name;
    std::vector<std::shared_ptr<clsVhIfcQuantityData>> quantities;
  };

  // One element quantity of a product.
  class clsVhIfcComponentsQuantities : public VhIfcHelperFunctions::clsVhIfcObjectData {
  public:
    OdString name;
    std::vector<std::shared_ptr<clsVhIfcComponentQuantities>> quantities;
  };

  // One per import. Lookups fill the cache on a product's first lookup: callers on several
  // threads must serialise them.
  class clsVhIfcComponentQuantitiesManager {
  public:
    explicit clsVhIfcComponentQuantitiesManager(double lengthFactor) : lengthFactor(lengthFactor) {}

    // The value of the first quantity whose name contains `quantityName` (case counts; an empty
    // name matches the first), in a component named exactly `componentName`; false, and `value`
    // untouched, when there is none.
    bool retrieveComponentQuantityValueOf(const OdString& componentName, const OdString& quantityName,
                                          const std::shared_ptr<IfcProduct>& product, double& value) const;
    // The same for the first quantity whose name contains any of the names.
    bool retrieveComponentQuantityValueOf(const OdString& componentName, const std::vector<OdString>& quantityNames,
                                          const std::shared_ptr<IfcProduct>& product, double& value) const;
    void clear() { m_cache.clear(); }

    double lengthFactor = 1.0;

  private:
    using Entry = std::vector<std::shared_ptr<clsVhIfcComponentsQuantities>>;
    const Entry& quantitiesOf(const std::shared_ptr<IfcProduct>& product) const;
    Entry collectComponentsQuantities(const std::shared_ptr<IfcProduct>& product) const;

    mutable std::unordered_map<int, Entry> m_cache;
  };
};
