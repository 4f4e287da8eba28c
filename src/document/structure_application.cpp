/*
 * Puts catalogue structures onto entities and checks the ones they carry, through two tables of
 * rows tried in order. The first row that matches an entity does all the work for it, and an
 * entity that no row matches is left alone. Rows read the catalogue through StructureLookup, and
 * the apply rows also get a StructureWriter for opening the entity to write. Checks report through
 * a notice list.
 */
#include "document/structure_application.h"

#include "engine/entity_marker_appender.h"
#include "engine/vh_entity_data_list.h"
#include "structures/vh_str_opaque.h"
#include "structures/vh_therm_structure.h"

namespace {
// A structure of this type is taken as it is: its number stays, nothing is copied from it.
constexpr int kTakenAsItIsType = 9;
constexpr int kZoneLinkedType = 5;
constexpr int kZoneLinkMode = 2;
}  // namespace

// --- lookups and writes

const VhThermStructure* StructureLookup::find(int number, int kind) const {
  // A negative number stands for no structure, so the catalogue is not searched.
  if (number < 0) return nullptr;
  VhThermStructure* found = nullptr;
  return catalogue_.thermal.findByKindCode(number, kind, found) ? found : nullptr;
}

// The answer is the reverse of a lookup: true when there is nothing to use, which includes a
// negative number.
bool StructureLookup::shadowMissing(int number) const {
  if (number < 0) return true;
  VhShadowStructure* found = nullptr;
  return !catalogue_.shadows.findShadowByCode(number, found);
}

// On false the thickness keeps the value the caller gave it. That happens for no structure, for
// the type taken as it is, and for a structure that is not opaque.
bool StructureLookup::thicknessOf(const VhThermStructure* structure, double& thickness) {
  if (!structure || structure->type == kTakenAsItIsType) return false;
  const auto* opaque = dynamic_cast<const VhStrOpaque*>(structure);
  if (!opaque) return false;
  thickness = opaque->thickness();
  return true;
}

// May be called before every write, since an entity already open for writing is not upgraded
// again.
void StructureWriter::open() {
  if (!entity_.isWriteEnabled()) entity_.upgradeOpen();
}

// Turns the host's option numbers into plain switches. The shadow one is reversed:
// skipShadowChecks of 0 turns the checks on.
StructureCheckSwitches::StructureCheckSwitches(const vhDocOptions& o)
    : energy((o.layerFlags & VH_OPTIONS_ENERGY_LAYERS) != 0),
      ac((o.layerFlags & VH_OPTIONS_AC_LAYERS) != 0),
      shadows(o.skipShadowChecks == 0),
      bridges(o.bridgeChecks != 0),
      // Byte 0 also asks for the checks of unconditioned rooms.
      unconditioned(o.linkToZones != 0),
      roofPoint(o.roofReferenceCheck != 0) {}

StructureMarkers::StructureMarkers(VhEntityDataList& out, std::uint64_t handle, std::uint64_t levelHandle,
                                   std::uint8_t kind)
    : out_(out), handle_(handle), levelHandle_(levelHandle), kind_(kind) {}

void StructureMarkers::add(std::uint8_t group, std::uint8_t notice) {
  EntityMarkerAppender(out_, handle_).appendEntityMarker(kind_, group, levelHandle_, notice);
}

// Applies only to type 5 structures in link mode 2, which are expected to have exactly one linked
// zone: 0 links add noLink, 1 adds nothing, 3 add manyLinks.
void StructureMarkers::linkTest(const VhThermStructure* structure, std::uint8_t group, std::uint8_t noLink,
                                std::uint8_t manyLinks) {
  if (!structure || structure->type != kZoneLinkedType || structure->zoneLinkMode != kZoneLinkMode) return;
  const std::size_t links = structure->linkedZones.size();
  if (links == 0) add(group, noLink);
  else if (links != 1) add(group, manyLinks);
}

// --- the tables

const std::vector<StructureApplyRow>& structureApplyRows() {
  // Built on the first call and kept. Order matters because the search stops at the first match: a
  // row with a wider test must stand after the narrower ones it would swallow.
  static const std::vector<StructureApplyRow> rows = {
      levelStructureApplyRow(),
      wallStructureApplyRow(),
      windowStructureApplyRow(),
      doorStructureApplyRow(),
      opaqueModStructureApplyRow(),
      thermalBridgeStructureApplyRow(),
      curvedRoofStructureApplyRow(),
      roofStructureApplyRow(),
      roomStructureApplyRow(),
      skylightStructureApplyRow(),
      dormerStructureApplyRow(),
      sawToothRoofStructureApplyRow(),
      advancedObstructionStructureApplyRow(),
      smallElemStructureApplyRow(),
      slitStructureApplyRow(),
  };
  return rows;
}

// Kept apart from the apply table, and the two differ: room groups are only checked, and curved
// roofs have a row of their own only for applying. A new class needs its row in each table it
// should take part in.
const std::vector<StructureCheckRow>& structureCheckRows() {
  static const std::vector<StructureCheckRow> rows = {
      levelStructureCheckRow(),
      wallStructureCheckRow(),
      windowStructureCheckRow(),
      doorStructureCheckRow(),
      opaqueModStructureCheckRow(),
      thermalBridgeStructureCheckRow(),
      roofStructureCheckRow(),
      skylightStructureCheckRow(),
      roomStructureCheckRow(),
      roomGroupStructureCheckRow(),
      dormerStructureCheckRow(),
      sawToothRoofStructureCheckRow(),
      advancedObstructionStructureCheckRow(),
      smallElemStructureCheckRow(),
      slitStructureCheckRow(),
  };
  return rows;
}

// Takes the entity over: the caller's pointer is null afterwards, whether or not a row matched,
// and the reference held here ends with the call.
void applyStructuresToEntity(const VhStructureCatalogue& catalogue, OdDbEntityPtr& entity) {
  if (entity.isNull()) return;
  OdDbEntityPtr held = entity;
  entity.release();
  const StructureLookup lookup(catalogue);
  for (const StructureApplyRow& row : structureApplyRows()) {
    if (!row.matches(*held)) continue;
    StructureWriter writer(*held);
    row.apply(lookup, *held, writer);
    return;
  }
}

void checkEntityStructures(const VhStructureCatalogue& catalogue, const OdDbEntity* entity,
                           const vhDocOptions& options, VhEntityDataList& out) {
  if (!entity) return;
  const StructureLookup lookup(catalogue);
  const StructureCheckSwitches on(options);
  for (const StructureCheckRow& row : structureCheckRows()) {
    if (!row.matches(*entity)) continue;
    // The row fills a list of its own, which is then appended, so notices already in out keep
    // their place ahead of the new ones.
    VhEntityDataList found;
    row.check(lookup, *entity, on, found);
    out.appendList(found);
    return;
  }
}
