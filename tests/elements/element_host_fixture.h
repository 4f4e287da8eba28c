#pragma once
// A building document stand-in for the element tests: a database that answers elementHostOf with
// a host the test fills (current storey, catalogue, ramp, which viewports the 3D view shows), with
// the architecture and CAD settings objects in the drawing.

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "elements/structure_key.h"
#include "elements/thermal_ramp.h"
#include "elements/vh_element_host.h"
#include "elements/vh_therm_structure.h"
#include "od/db/OdDbDatabase.h"

class TestElementHost : public VhElementHost {
public:
  OdDbObjectId currentLevelId() const override { return currentLevel; }
  int isViewport3d(const OdDbObjectId& viewportId) const override { return planViewports.count(viewportId) ? 0 : 1; }
  OdDbObjectId cadSettingsId() const override { return cadSettings; }
  OdDbObjectId archSettingsId() const override { return archSettings; }
  VhThermStructure* findThermStructure(const OdString& key) const override {
    const auto it = catalogue.find(key);
    return it == catalogue.end() ? nullptr : it->second.get();
  }
  const VhThermalRampSettings& thermalRamp() const override { return ramp; }

  // Keeps the structure under its own key; returns it.
  template <class T>
  T& add(std::unique_ptr<T> structure) {
    T& ref = *structure;
    catalogue[makeStructureKey(ref.number, ref.kind)] = std::move(structure);
    return ref;
  }

  OdDbObjectId currentLevel;
  OdDbObjectId cadSettings;
  OdDbObjectId archSettings;
  std::unordered_set<OdDbObjectId> planViewports;
  std::unordered_map<OdString, std::unique_ptr<VhThermStructure>> catalogue;
  VhThermalRampSettings ramp;
};

class ElementsTestDatabase : public OdDbDatabase, public VhElementHostProvider {
public:
  ODRX_DECLARE_MEMBERS(ElementsTestDatabase);
  VhElementHost* elementHost() const override { return host; }
  TestElementHost* host = nullptr;
};

// A drawing of the stand-in document, with its settings objects appended.
struct HostedDrawing {
  HostedDrawing();
  ~HostedDrawing();
  OdSmartPtr<ElementsTestDatabase> db;
  TestElementHost host;
};

// A plain structure of the catalogue.
std::unique_ptr<VhThermStructure> plainStructure(int number, int kind, int type, int colour = 0, double u = 1.0);
// Registers the stand-in database class (once per program).
void registerElementsTestDatabase();

