#pragma once
// What the element benches stand their storey on: the document's element host with a structure
// catalogue, and a storey content that keeps nothing (no background, no extents), for the
// benches' own level models to derive from.

#include <memory>
#include <unordered_map>

#include "elements/thermal_ramp.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_host.h"
#include "od/db/OdDbObjectId.h"
#include "structures/vh_therm_structure.h"

namespace element_bench {

class BenchHost : public VhElementHost {
public:
  OdDbObjectId currentLevelId() const override { return level; }
  int isViewport3d(const OdDbObjectId&) const override { return 1; }
  OdDbObjectId cadSettingsId() const override { return {}; }
  OdDbObjectId archSettingsId() const override { return archSettings; }
  VhThermStructure* findThermStructure(const OdString& key) const override {
    const auto it = catalogue.find(key);
    return it == catalogue.end() ? nullptr : it->second.get();
  }
  const VhThermalRampSettings& thermalRamp() const override { return ramp; }
  bool rehostOnGripMove() const override { return false; }
  const vhDocOptions& options() const override { return docOptions; }
  OdDbObjectId level;
  vhDocOptions docOptions{};
  OdDbObjectId archSettings;
  std::unordered_map<OdString, std::unique_ptr<VhThermStructure>> catalogue;
  VhThermalRampSettings ramp;
};

// The one storey of a bench as its own level host.
class EmptyStoreyContent : public VhLevelHost, public VhLevelContent {
public:
  VhLevelContent* levelContent(const OdDbObjectId&) override { return this; }
  int viewModeOf(const OdDbObjectId&) override { return 0; }
  void drawLevelViewport(OdGiViewportDraw*, const VhLevelObj&) const override {}
  OdResult getGeomExtents(OdGeExtents3d&) const override { return eInvalidExtents; }
  bool hasBackground() const override { return false; }
  bool isBackgroundVisible() const override { return false; }
  void setBackgroundVisible(bool) override {}
  bool isGeoMapVisible() const override { return false; }
};

}  // namespace element_bench
