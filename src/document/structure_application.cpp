#include "document/structure_application.h"

#include <cstdint>

#include "elements/vh_level_obj.h"
#include "elements/vh_str_opaque.h"
#include "engine/entity_marker_appender.h"
#include "engine/vh_entity_data_list.h"

namespace {

// Catalogue kinds the level refers to.
constexpr int kFloorKind = 2;
constexpr int kCeilingKind = 3;
constexpr int kBridgeKind = 7;
// A structure of this type is taken as it is: its number stays, nothing is copied from it.
constexpr int kTakenAsItIsType = 9;

constexpr std::uint8_t kLevelKind = 15;
constexpr std::uint8_t kLevelGroup = 1;

// Which checks the options ask for.
struct CheckSwitches {
  bool energy, ac, shadows, bridges;
  explicit CheckSwitches(const vhDocOptions& o)
      : energy((o.layerFlags & VH_OPTIONS_ENERGY_LAYERS) != 0),
        ac((o.layerFlags & VH_OPTIONS_AC_LAYERS) != 0),
        shadows(o.skipShadowChecks == 0),
        bridges(o.bridgeChecks != 0) {}
};

const VhThermStructure* findThermal(const VhStructureCatalogue& catalogue, int number, int kind) {
  VhThermStructure* found = nullptr;
  return catalogue.thermal.findByKindCode(number, kind, found) ? found : nullptr;
}

bool thermalMissing(const VhStructureCatalogue& catalogue, int number, int kind) {
  return findThermal(catalogue, number, kind) == nullptr;
}

bool shadowMissing(const VhStructureCatalogue& catalogue, int number) {
  VhShadowStructure* found = nullptr;
  return !catalogue.shadows.findShadowByCode(number, found);
}

// The thickness to copy from a found structure; false when it names none, is taken as it is or
// has no thickness of its own.
bool thicknessOf(const VhThermStructure* structure, double& thickness) {
  if (!structure || structure->type == kTakenAsItIsType) return false;
  const auto* opaque = dynamic_cast<const VhStrOpaque*>(structure);
  if (!opaque) return false;
  thickness = opaque->thickness();
  return true;
}

// Junctions in the order the level's bridges are re-applied (junction 4 first).
constexpr int kBridgeApplyOrder[] = {3, 2, 1, 0};

void applyToLevel(const VhStructureCatalogue& catalogue, VhLevelObj& level) {
  double thickness = 0.0;
  if (const VhThermStructure* floor = findThermal(catalogue, level.floorStructure(), kFloorKind)) {
    if (thicknessOf(floor, thickness)) level.setStructureThickness(thickness);
  } else {
    level.setFloorStructure(-1);
  }
  if (const VhThermStructure* ceiling = findThermal(catalogue, level.ceilingStructure(), kCeilingKind)) {
    if (thicknessOf(ceiling, thickness)) level.setSlabThickness(thickness);
  } else {
    level.setCeilingStructure(-1);
  }
  for (int junction : kBridgeApplyOrder)
    if (thermalMissing(catalogue, level.junctionBridge(junction), kBridgeKind)) level.setJunctionBridge(junction, -1);
  if (thermalMissing(catalogue, level.floorStructure2(), kFloorKind)) level.setFloorStructure2(-1);
  if (thermalMissing(catalogue, level.ceilingStructure2(), kCeilingKind)) level.setCeilingStructure2(-1);
  if (shadowMissing(catalogue, level.ceilingShadowStructure())) level.setCeilingShadowStructure(-1);
}

void checkLevel(const VhStructureCatalogue& catalogue, const VhLevelObj& level, const CheckSwitches& on,
                VhEntityDataList& out) {
  const std::uint64_t handle = static_cast<std::uint64_t>(level.objectId().handle());
  EntityMarkerAppender markers(out, handle);
  const auto mark = [&](std::uint8_t notice) { markers.appendEntityMarker(kLevelKind, kLevelGroup, handle, notice); };
  if (thermalMissing(catalogue, level.ceilingStructure(), kCeilingKind)) mark(1);
  if (thermalMissing(catalogue, level.floorStructure(), kFloorKind)) mark(2);
  if (on.energy && on.bridges) {
    // Notices 3 to 6 name junctions 2, 1, 4 and 3.
    constexpr struct {
      int junction;
      std::uint8_t notice;
    } kBridgeNotices[] = {{1, 3}, {0, 4}, {3, 5}, {2, 6}};
    for (const auto& row : kBridgeNotices)
      if (thermalMissing(catalogue, level.junctionBridge(row.junction), kBridgeKind)) mark(row.notice);
  }
  if (on.energy && on.shadows && shadowMissing(catalogue, level.ceilingShadowStructure())) mark(9);
  if (on.ac) {
    if (thermalMissing(catalogue, level.floorStructure2(), kFloorKind)) mark(8);
    if (thermalMissing(catalogue, level.ceilingStructure2(), kCeilingKind)) mark(7);
  }
}

}  // namespace

void applyStructuresToEntity(const VhStructureCatalogue& catalogue, OdDbEntityPtr& entity) {
  if (entity.isNull()) return;
  OdDbEntityPtr held = entity;
  entity.release();
  if (VhLevelObj* level = dynamic_cast<VhLevelObj*>(held.get())) {
    held->upgradeOpen();
    applyToLevel(catalogue, *level);
  }
}

void checkEntityStructures(const VhStructureCatalogue& catalogue, const OdDbEntity* entity,
                           const vhDocOptions& options, VhEntityDataList& out) {
  if (!entity) return;
  const CheckSwitches on(options);
  VhEntityDataList found;
  if (const auto* level = dynamic_cast<const VhLevelObj*>(entity)) checkLevel(catalogue, *level, on, found);
  out.appendList(found);
}
