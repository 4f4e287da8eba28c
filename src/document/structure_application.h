#pragma once
// The building elements against the document's structure catalogue: re-applying it (numbers
// that name no structure become -1, values copied from a structure are copied again) and
// checking it (a marker for each reference the catalogue lacks). Each is a table of class rows,
// tried in order, the first that matches deciding; an element class joins with one row in each.

#include <cstdint>
#include <vector>

#include "document/vh_structure_catalogue.h"
#include "od/db/OdDbEntity.h"
#include "vhcad/vh_building.h"

class VhEntityDataList;
class VhThermStructure;

// Upgrades the entity to write access when something is to change and applies the catalogue;
// the pointer is released (null afterwards). Entities of other classes are released unchanged.
// Only values that differ are written, so an element that is in line with the catalogue is
// neither opened for write nor reported as modified.
void applyStructuresToEntity(const VhStructureCatalogue& catalogue, OdDbEntityPtr& entity);

// Appends the entity's markers to out. A marker that cannot be made frees those of this entity
// and raises "strVhCadErrMemoryAllocFailed".
void checkEntityStructures(const VhStructureCatalogue& catalogue, const OdDbEntity* entity,
                           const vhDocOptions& options, VhEntityDataList& out);

// --- what the class rows share

// The catalogue's answers under the element's rules: a negative number names nothing.
class StructureLookup {
public:
  explicit StructureLookup(const VhStructureCatalogue& catalogue) : catalogue_(catalogue) {}
  const VhThermStructure* find(int number, int kind) const;
  bool missing(int number, int kind) const { return find(number, kind) == nullptr; }
  bool shadowMissing(int number) const;
  // The thickness of an opaque structure that is not taken as it is (type 9).
  static bool thicknessOf(const VhThermStructure* structure, double& thickness);

private:
  const VhStructureCatalogue& catalogue_;
};

// Writes a value only when it differs from what the element holds, opening the element for
// write at the first change.
class StructureWriter {
public:
  explicit StructureWriter(OdDbEntity& entity) : entity_(entity) {}
  template <class T, class Set>
  void set(const T& now, const T& wanted, Set&& setter) {
    if (now == wanted) return;
    open();
    setter(wanted);
  }
  // A number that names nothing becomes -1.
  template <class Set>
  void reset(int now, bool missing, Set&& setter) {
    if (missing) set(now, -1, setter);
  }
  void open();

private:
  OdDbEntity& entity_;
};

// Which checks the document's options ask for.
struct StructureCheckSwitches {
  bool energy, ac, shadows, bridges, unconditioned, roofPoint;
  explicit StructureCheckSwitches(const vhDocOptions& o);
};

// The markers of one element: its handle, its level's handle.
class StructureMarkers {
public:
  StructureMarkers(VhEntityDataList& out, std::uint64_t handle, std::uint64_t levelHandle, std::uint8_t kind);
  void add(std::uint8_t group, std::uint8_t notice);
  // The link test of a found structure: type 5 linked to zones (mode 2) with no zone gives the
  // first notice, with more than one the second.
  void linkTest(const VhThermStructure* structure, std::uint8_t group, std::uint8_t noLink,
                std::uint8_t manyLinks);

private:
  VhEntityDataList& out_;
  std::uint64_t handle_, levelHandle_;
  std::uint8_t kind_;
};

struct StructureApplyRow {
  bool (*matches)(const OdDbEntity& entity);
  void (*apply)(const StructureLookup& lookup, OdDbEntity& entity, StructureWriter& writer);
};

struct StructureCheckRow {
  bool (*matches)(const OdDbEntity& entity);
  void (*check)(const StructureLookup& lookup, const OdDbEntity& entity, const StructureCheckSwitches& on,
                VhEntityDataList& out);
};

template <class T>
bool isEntityOf(const OdDbEntity& entity) {
  return dynamic_cast<const T*>(&entity) != nullptr;
}

// The tables, in the order in which the classes are tried.
const std::vector<StructureApplyRow>& structureApplyRows();
const std::vector<StructureCheckRow>& structureCheckRows();

// The rows of the element classes (structure_element_rows.cpp); the rows of rooms, roofs and the
// shadow obstacles join the tables in structure_application.cpp, one entry each.
StructureApplyRow levelStructureApplyRow();
StructureApplyRow wallStructureApplyRow();
StructureApplyRow windowStructureApplyRow();
StructureApplyRow doorStructureApplyRow();
StructureApplyRow opaqueModStructureApplyRow();
StructureApplyRow thermalBridgeStructureApplyRow();
StructureApplyRow advancedObstructionStructureApplyRow();
StructureCheckRow advancedObstructionStructureCheckRow();
StructureApplyRow smallElemStructureApplyRow();
StructureApplyRow slitStructureApplyRow();
StructureCheckRow levelStructureCheckRow();
StructureCheckRow wallStructureCheckRow();
StructureCheckRow windowStructureCheckRow();
StructureCheckRow doorStructureCheckRow();
StructureCheckRow opaqueModStructureCheckRow();
StructureCheckRow thermalBridgeStructureCheckRow();
StructureCheckRow smallElemStructureCheckRow();
StructureCheckRow slitStructureCheckRow();

// The rows of roofs (structure_roof_rows.cpp); the curved roof's goes before the other roofs'.
StructureApplyRow curvedRoofStructureApplyRow();
StructureApplyRow roofStructureApplyRow();
StructureCheckRow roofStructureCheckRow();
// A skylight's glazing, shadow structure and curtain-wall code (structure_roof_rows.cpp).
StructureApplyRow skylightStructureApplyRow();
StructureCheckRow skylightStructureCheckRow();
// A dormer's roof, walls, bridges, window and shadow codes (structure_roof_rows.cpp).
StructureApplyRow dormerStructureApplyRow();
StructureCheckRow dormerStructureCheckRow();
// A saw-tooth roof's four parts, its two faces' windows and its shadow codes
// (structure_roof_rows.cpp).
StructureApplyRow sawToothRoofStructureApplyRow();
StructureCheckRow sawToothRoofStructureCheckRow();

// The rows of rooms and room groups (structure_room_rows.cpp); a room group reports nothing of
// its own, its rooms report theirs.
StructureApplyRow roomStructureApplyRow();
StructureCheckRow roomStructureCheckRow();
StructureCheckRow roomGroupStructureCheckRow();
