// The class rows of levels, walls, wall-hosted elements and thermal bridges in the re-application
// and the check of the structure catalogue.
#include <algorithm>
#include <cstdint>

#include "document/structure_application.h"
#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "structures/structure_key.h"
#include "structures/vh_str_trasp.h"

namespace {


// StructureMarkers takes handles as plain 64-bit numbers, so the conversion from an object id is
// kept in one place, for the element and for its level alike.
std::uint64_t handleOf(const OdDbObjectId& id) { return static_cast<std::uint64_t>(id.handle()); }

// --- levels

// Junctions in the order the level's bridges are re-applied (junction 4 first).
constexpr int kBridgeApplyOrder[] = {3, 2, 1, 0};

// The first floor and ceiling structures go through find, because a hit has a thickness to copy;
// the other numbers are only tested for existence. A number the catalogue lacks, say 12, becomes
// -1. On the next application -1 is compared with the wanted -1 and set returns before opening the
// level, so a second run changes nothing.
void applyToLevel(const StructureLookup& lookup, OdDbEntity& entity, StructureWriter& w) {
  auto& level = static_cast<VhLevelObj&>(entity);
  double thickness = 0.0;
  if (const VhThermStructure* floor = lookup.find(level.floorStructure(), kVhStrFloor)) {
    // When thicknessOf answers false the level keeps the thickness it has, and the number stays
    // too because it does name a structure. The local is read only after a true answer, which is
    // why floor and ceiling can share it.
    if (StructureLookup::thicknessOf(floor, thickness))
      w.set(level.floorThickness(), thickness, [&](double t) { level.setStructureThickness(t); });
  } else {
    // Passing true is enough here, since this branch is reached only when find had no answer. A
    // number that is already -1 still causes no write, because reset goes through set.
    w.reset(level.floorStructure(), true, [&](int n) { level.setFloorStructure(n); });
  }
  if (const VhThermStructure* ceiling = lookup.find(level.ceilingStructure(), kVhStrCeiling)) {
    if (StructureLookup::thicknessOf(ceiling, thickness))
      w.set(level.ceilingThickness(), thickness, [&](double t) { level.setSlabThickness(t); });
  } else {
    w.reset(level.ceilingStructure(), true, [&](int n) { level.setCeilingStructure(n); });
  }
  // Each junction is looked up and reset on its own, so one missing bridge leaves the other three
  // numbers alone. The setter lambda needs the junction index as well as the new number, hence the
  // capture.
  for (int junction : kBridgeApplyOrder)
    w.reset(level.junctionBridge(junction), lookup.missing(level.junctionBridge(junction), kVhStrThermalBridge),
            [&](int n) { level.setJunctionBridge(junction, n); });
  // The second floor and ceiling structures have only their numbers corrected; no thickness is
  // copied from them, unlike the first pair above.
  w.reset(level.floorStructure2(), lookup.missing(level.floorStructure2(), kVhStrFloor),
          [&](int n) { level.setFloorStructure2(n); });
  w.reset(level.ceilingStructure2(), lookup.missing(level.ceilingStructure2(), kVhStrCeiling),
          [&](int n) { level.setCeilingStructure2(n); });
  w.reset(level.ceilingShadowStructure(), lookup.shadowMissing(level.ceilingShadowStructure()),
          [&](int n) { level.setCeilingShadowStructure(n); });
}

// Missing floor and ceiling structures are reported whatever the options say. Bridges and the
// shadow structure need the energy switch plus their own, and the second structures need the ac
// switch. The check only reads the level, so it can run on an entity that is not open for write.
void checkLevel(const StructureLookup& lookup, const OdDbEntity& entity, const StructureCheckSwitches& on,
                VhEntityDataList& out) {
  const auto& level = static_cast<const VhLevelObj&>(entity);
  const std::uint64_t handle = handleOf(level.objectId());
  // A level is its own level, so the same handle is given for the element and for the level.
  StructureMarkers m(out, handle, handle, 15);
  constexpr std::uint8_t kGroup = 1;
  if (lookup.missing(level.ceilingStructure(), kVhStrCeiling)) m.add(kGroup, 1);
  if (lookup.missing(level.floorStructure(), kVhStrFloor)) m.add(kGroup, 2);
  if (on.energy && on.bridges) {
    // Notices 3 to 6 name junctions 2, 1, 4 and 3.
    constexpr struct {
      int junction;
      std::uint8_t notice;
    } kBridgeNotices[] = {{1, 3}, {0, 4}, {3, 5}, {2, 6}};
    // The junction numbers in the table are zero-based: the row {1, 3} tests index 1, which is
    // junction 2, and gives notice 3. The row order is also the order in which the markers are
    // appended.
    for (const auto& row : kBridgeNotices)
      if (lookup.missing(level.junctionBridge(row.junction), kVhStrThermalBridge)) m.add(kGroup, row.notice);
  }
  if (on.energy && on.shadows && lookup.shadowMissing(level.ceilingShadowStructure())) m.add(kGroup, 9);
  if (on.ac) {
    if (lookup.missing(level.floorStructure2(), kVhStrFloor)) m.add(kGroup, 8);
    if (lookup.missing(level.ceilingStructure2(), kVhStrCeiling)) m.add(kGroup, 7);
  }
}

// --- walls

void applyToWall(const StructureLookup& lookup, OdDbEntity& entity, StructureWriter& w) {
  auto& wall = static_cast<VhWallObj&>(entity);
  // The kind decides which part of the catalogue the number is looked up in, and below it also
  // decides whether a thickness may be copied. Both uses must see the same value, so it is read
  // once, before anything is written.
  const int kind = wall.structureKind();
  if (const VhThermStructure* s = lookup.find(wall.structureNumber(), kind)) {
    double thickness = 0.0;
    // A curtain-wall structure carries no thickness the engine reads: the wall keeps its width.
    if (kind == kVhStrWall && StructureLookup::thicknessOf(s, thickness))
      w.set(wall.width(), std::max(VhWallObj::kMinWidth, thickness), [&](double t) { wall.setWidth(t); });
  } else {
    w.reset(wall.structureNumber(), true, [&](int n) { wall.setStructureNumber(n); });
  }
  // A junction that follows the level's default still has its own number reset.
  for (int junction : kBridgeApplyOrder)
    w.reset(wall.junctionPair(junction).number,
            lookup.missing(wall.junctionBridge(junction), kVhStrThermalBridge),
            [&](int n) { wall.setJunctionBridge(junction, n); });
  // The value read through shadowStructureNumber is written through setExtraInt, and the second
  // structure's numbers further down go through setIntValueA and setIntValueB. The getter and the
  // setter in one reset call must address the same stored value; otherwise the number would still
  // differ on the next application and the wall would be written each time.
  w.reset(wall.shadowStructureNumber(), lookup.shadowMissing(wall.shadowStructureNumber()),
          [&](int n) { wall.setExtraInt(n); });
  // The second structure's kind is taken from the wall type, not from structureKind, which serves
  // the first structure. A curtain wall looks its second number up among curtain-wall structures
  // and, as with the first, gets no thickness from it.
  const bool curtain = wall.wallType() == VhWallObj::kCurtainWall;
  const int secondKind = curtain ? kVhStrCurtainWall : kVhStrWall;
  if (const VhThermStructure* s = lookup.find(wall.secondStructureNumber(), secondKind)) {
    double thickness = 0.0;
    if (!curtain && StructureLookup::thicknessOf(s, thickness))
      w.set(wall.secondStructureThickness(), thickness, [&](double t) { wall.setSecondStructureThickness(t); });
  } else {
    // The second structure is corrected on walls of every type, while checkWall reports it only
    // for a sloped top. A stale second number on another wall is thus cleaned without ever having
    // had a marker.
    w.reset(wall.secondStructureNumber(), true, [&](int n) { wall.setIntValueA(n); });
  }
  w.reset(wall.secondShadowStructureNumber(), lookup.shadowMissing(wall.secondShadowStructureNumber()),
          [&](int n) { wall.setIntValueB(n); });
  w.reset(wall.leftSideStructure(), lookup.missing(wall.leftSideStructure(), kVhStrWall),
          [&](int n) { wall.setSecondSideValue(n); });
  w.reset(wall.rightSideStructure(), lookup.missing(wall.rightSideStructure(), kVhStrWall),
          [&](int n) { wall.setFirstSideValue(n); });
}

// The found structure is kept in a variable because it serves twice: a null gives the missing
// notice, and with the energy checks the same pointer goes to the link test.
void checkWall(const StructureLookup& lookup, const OdDbEntity& entity, const StructureCheckSwitches& on,
               VhEntityDataList& out) {
  const auto& wall = static_cast<const VhWallObj&>(entity);
  StructureMarkers m(out, handleOf(wall.objectId()), handleOf(wall.levelId()), 1);
  constexpr std::uint8_t kWallGroup = 2, kSecondGroup = 3;
  const int kind = wall.structureKind();
  const VhThermStructure* first = lookup.find(wall.structureNumber(), kind);
  if (!first) m.add(kWallGroup, 11);
  if (on.energy && on.bridges) {
    constexpr struct {
      int junction;
      std::uint8_t notice;
    } kJunctionNotices[] = {{1, 12}, {0, 13}, {3, 14}, {2, 15}};
    for (const auto& row : kJunctionNotices) {
      const auto& pair = wall.junctionPair(row.junction);
      // Only a junction with a number of its own is tested here. One that follows the level's
      // default is covered by checkLevel, so a missing default gives one marker at the level and
      // not one more at each wall using it.
      if (pair.overridden && lookup.missing(pair.number, kVhStrThermalBridge)) m.add(kWallGroup, row.notice);
    }
  }
  if (on.energy && on.shadows && lookup.shadowMissing(wall.shadowStructureNumber())) m.add(kWallGroup, 16);
  if (on.energy) m.linkTest(first, kWallGroup, 135, 133);
  if (on.ac) {
    if (lookup.missing(wall.leftSideStructure(), kVhStrWall)) m.add(kWallGroup, 131);
    if (lookup.missing(wall.rightSideStructure(), kVhStrWall)) m.add(kWallGroup, 132);
  }
  // The tests that follow concern the second structure, which is reported for a sloped top only. A
  // check meant for other wall types has to go above this return.
  if (wall.wallType() != VhWallObj::kSlopedTop) return;
  const VhThermStructure* second = lookup.find(wall.secondStructureNumber(), kVhStrWall);
  if (!second) m.add(kSecondGroup, 17);
  if (on.energy && on.shadows && lookup.shadowMissing(wall.secondShadowStructureNumber())) m.add(kSecondGroup, 18);
  if (on.energy) m.linkTest(second, kWallGroup, 136, 134);
}

// --- windows

void applyToWindow(const StructureLookup& lookup, OdDbEntity& entity, StructureWriter& w) {
  auto& window = static_cast<VhWindowObj&>(entity);
  // The kind comes from the window itself, so the same number can name a different structure for a
  // curtain-wall window than for an ordinary one.
  const int kind = window.structureKind();
  if (const VhThermStructure* found = lookup.find(window.structureNumber(), kind)) {
    // The sizes are the window's own, not those its structure overrides.
    if (const auto* s = dynamic_cast<const VhStrTrasp*>(found)) {
      // A window whose own-size flag is 0 follows its glazing. One that holds 0.9 with a reference
      // width of 1.2 becomes 1.2, while with the flag set it keeps 0.9.
      if (window.ownSizeFlag() == 0)
        w.set(window.VhGuestObj::getWidth(), s->referenceWidth, [&](double v) { window.setWidth(v); });
      // This must come before the height test, which reads the flag again. With a glazing that is
      // not curtain wall and a flag of 1, the flag is cleared first and the height is then copied
      // in the same pass; in the other order the height would lag until the next application. The
      // template argument is spelled out because the flag and the literal 0 would otherwise deduce
      // two different types.
      if (found->kind != kVhStrCurtainWall)
        w.set<OdUInt8>(window.curtainWallFlag(), 0, [&](OdUInt8 f) { window.setCurtainWallFlag(f); });
      if (window.curtainWallFlag() == 0)
        w.set(window.VhGuestObj::getHeight(), s->referenceHeight, [&](double v) { window.setHeight(v); });
      // The bottom height follows the structure only when the structure sets a lower size. With
      // lowerSizeSet at 0 the window's own bottom height stays as it is.
      if (s->lowerSizeSet > 0)
        w.set(window.VhGuestObj::getBottomHeight(), s->bottomOffset(), [&](double v) { window.setBottomHeight(v); });
    }
  } else {
    w.reset(window.structureNumber(), true, [&](int n) { window.setStructureNumber(n); });
  }
  w.reset(window.shadowStructureNumber(), lookup.shadowMissing(window.shadowStructureNumber()),
          [&](int n) { window.setIntValue(n); });
  // Only a curtain-wall window has a code of its own (the others answer 0 for it): resetting it
  // on another window would write -1 behind a 0 on every application.
  if (kind == kVhStrCurtainWall)
    w.reset(window.curtainWallCode(), lookup.missing(window.curtainWallCode(), kVhStrThermalBridge),
            [&](int n) { window.setCurtainWallCode(n); });
}

// A missing curtain-wall code is reported only for a window of the curtain-wall kind, the same
// condition under which applyToWindow resets it. The two must stay in step, or a marker could
// remain that re-applying the catalogue cannot influence.
void checkWindow(const StructureLookup& lookup, const OdDbEntity& entity, const StructureCheckSwitches& on,
                 VhEntityDataList& out) {
  const auto& window = static_cast<const VhWindowObj&>(entity);
  StructureMarkers m(out, handleOf(window.objectId()), handleOf(window.levelId()), 6);
  constexpr std::uint8_t kGroup = 4;
  const int kind = window.structureKind();
  const VhThermStructure* s = lookup.find(window.structureNumber(), kind);
  if (!s) m.add(kGroup, 41);
  if (on.energy && on.shadows && lookup.shadowMissing(window.shadowStructureNumber())) m.add(kGroup, 42);
  if (on.energy && on.bridges && kind == kVhStrCurtainWall &&
      lookup.missing(window.curtainWallCode(), kVhStrThermalBridge))
    m.add(kGroup, 43);
  if (on.energy) m.linkTest(s, kGroup, 45, 44);
}

// --- the other wall-hosted elements: a structure number, a shadow number for some

struct GuestCodes {
  std::uint8_t kind, group, missing, shadow, noLink, manyLinks;
  bool hasShadow;
  bool onlyWithAc;
};

// No sizes or thicknesses are copied for these elements, only numbers are corrected. The shadow
// number is touched only where hasShadow says the class has one, so the other classes never get a
// write through setIntValue from here.
void applyToGuest(const StructureLookup& lookup, VhGuestObj& guest, StructureWriter& w, bool hasShadow) {
  w.reset(guest.structureNumber(), lookup.missing(guest.structureNumber(), guest.structureKind()),
          [&](int n) { guest.setStructureNumber(n); });
  if (hasShadow)
    w.reset(guest.shadowStructureNumber(), lookup.shadowMissing(guest.shadowStructureNumber()),
            [&](int n) { guest.setIntValue(n); });
}

void checkGuest(const StructureLookup& lookup, const VhGuestObj& guest, const StructureCheckSwitches& on,
                VhEntityDataList& out, const GuestCodes& c) {
  StructureMarkers m(out, handleOf(guest.objectId()), handleOf(guest.levelId()), c.kind);
  const VhThermStructure* s = lookup.find(guest.structureNumber(), guest.structureKind());
  // For these classes the missing structure is the one possible notice, and it needs the ac
  // switch. The return keeps them away from the shadow and link tests, whose codes are 0 in their
  // tables.
  if (c.onlyWithAc) {
    if (on.ac && !s) m.add(c.group, c.missing);
    return;
  }
  if (!s) m.add(c.group, c.missing);
  if (c.hasShadow && on.energy && on.shadows && lookup.shadowMissing(guest.shadowStructureNumber()))
    m.add(c.group, c.shadow);
  if (on.energy) m.linkTest(s, c.group, c.noLink, c.manyLinks);
}

// The values are positional in the order of GuestCodes. Note that the code for no link comes
// before the one for several links although it is the higher number: for a door 64 means no zone
// and 63 more than one.
constexpr GuestCodes kDoorCodes{5, 6, 61, 62, 64, 63, true, false};
constexpr GuestCodes kOpaqueModCodes{37, 15, 161, 162, 164, 163, true, false};
// The zeros stand in places that checkGuest does not reach while onlyWithAc is true. Turning that
// flag off would require real codes there first.
constexpr GuestCodes kSmallElemCodes{28, 14, 141, 0, 0, 0, false, true};
constexpr GuestCodes kSlitCodes{46, 16, 142, 0, 0, 0, false, true};

// The codes are a template argument so that the lambda needs no capture; only then does it convert
// to the plain function pointer a row holds. The object referred to must have static storage,
// which the namespace-scope constants have.
template <class T, const GuestCodes& codes>
StructureApplyRow guestApplyRow() {
  return {&isEntityOf<T>, [](const StructureLookup& lookup, OdDbEntity& entity, StructureWriter& w) {
            applyToGuest(lookup, static_cast<VhGuestObj&>(entity), w, codes.hasShadow);
          }};
}

// T must derive from VhGuestObj. The row's match proves the entity is a T, but the static_cast
// from OdDbEntity would compile for an unrelated class as well, so the compiler does not catch a
// wrong T.
template <class T, const GuestCodes& codes>
StructureCheckRow guestCheckRow() {
  return {&isEntityOf<T>, [](const StructureLookup& lookup, const OdDbEntity& entity,
                             const StructureCheckSwitches& on, VhEntityDataList& out) {
            checkGuest(lookup, static_cast<const VhGuestObj&>(entity), on, out, codes);
          }};
}

// --- thermal bridges

void applyToThermalBridge(const StructureLookup& lookup, OdDbEntity& entity, StructureWriter& w) {
  auto& bridge = static_cast<VhThermalBridgeObj&>(entity);
  w.reset(bridge.firstStructureNumber(), lookup.missing(bridge.firstStructureNumber(), kVhStrThermalBridge),
          [&](int n) { bridge.setStructureNumber(n); });
  // The second number is considered only when the bridge joins such a wall. The lookup uses
  // structureNumber(), the same accessor the check uses for notice 72, while the value compared
  // and rewritten is that of structureNumber2().
  if (bridge.joinsWallType1())
    w.reset(bridge.structureNumber2(), lookup.missing(bridge.structureNumber(), kVhStrThermalBridge),
            [&](int n) { bridge.setStructureNumber2(n); });
}

void checkThermalBridge(const StructureLookup& lookup, const OdDbEntity& entity, const StructureCheckSwitches& on,
                        VhEntityDataList& out) {
  // Both notices concern thermal bridges, so without the energy and bridge switches there is
  // nothing to test. The re-application takes no switches and corrects the numbers regardless.
  if (!on.energy || !on.bridges) return;
  const auto& bridge = static_cast<const VhThermalBridgeObj&>(entity);
  StructureMarkers m(out, handleOf(bridge.objectId()), handleOf(bridge.levelId()), 14);
  constexpr std::uint8_t kGroup = 7;
  if (lookup.missing(bridge.firstStructureNumber(), kVhStrThermalBridge)) m.add(kGroup, 71);
  if (bridge.joinsWallType1() && lookup.missing(bridge.structureNumber(), kVhStrThermalBridge)) m.add(kGroup, 72);
}

// --- advanced obstructions

void applyToAdvancedObstruction(const StructureLookup& lookup, OdDbEntity& entity, StructureWriter& w) {
  auto& obstruction = static_cast<VhAdvancedObstructionObj&>(entity);
  if (const VhThermStructure* s = lookup.find(obstruction.structureNumber(), obstruction.structureKind())) {
    double thickness = 0.0;
    // The width is taken from the structure as it is, without the lower limit that applyToWall
    // puts on a wall's width.
    if (StructureLookup::thicknessOf(s, thickness))
      w.set(obstruction.width(), thickness, [&](double t) { obstruction.setWidth(t); });
  } else {
    w.reset(obstruction.structureNumber(), true, [&](int n) { obstruction.setStructureNumber(n); });
  }
  // The keys in force are looked up; what is reset is the obstruction's own value.
  w.reset(obstruction.ownFloorKey(), lookup.missing(obstruction.floorVerticalTBDbKey(), kVhStrThermalBridge),
          [&](int) { obstruction.invalidateFloorKey(); });
  // The invalidate calls take no value, so the -1 handed to the lambda is ignored. It still
  // matters for the comparison: an own key that is already -1 is left alone even when the key in
  // force names nothing.
  w.reset(obstruction.ownCeilingKey(), lookup.missing(obstruction.ceilingVerticalTBDbKey(), kVhStrThermalBridge),
          [&](int) { obstruction.invalidateCeilingKey(); });
}

// One notice is possible here, for the structure itself. The floor and ceiling keys that
// applyToAdvancedObstruction corrects are not reported.
void checkAdvancedObstruction(const StructureLookup& lookup, const OdDbEntity& entity,
                              const StructureCheckSwitches& on, VhEntityDataList& out) {
  if (!on.energy) return;
  const auto& obstruction = static_cast<const VhAdvancedObstructionObj&>(entity);
  constexpr std::uint8_t kKind = 36, kGroup = 13, kMissing = 120;
  StructureMarkers m(out, handleOf(obstruction.objectId()), handleOf(obstruction.levelId()), kKind);
  if (lookup.missing(obstruction.structureNumber(), obstruction.structureKind())) m.add(kGroup, kMissing);
}

}  // namespace

// The match is a dynamic_cast, so a row also accepts classes derived from its own. That is what
// makes the static_cast in the row's function valid, and it is also why a row for a derived class
// has to be tried before that of its base.
StructureApplyRow levelStructureApplyRow() { return {&isEntityOf<VhLevelObj>, &applyToLevel}; }
StructureApplyRow wallStructureApplyRow() { return {&isEntityOf<VhWallObj>, &applyToWall}; }
StructureApplyRow windowStructureApplyRow() { return {&isEntityOf<VhWindowObj>, &applyToWindow}; }
StructureApplyRow doorStructureApplyRow() { return guestApplyRow<VhDoorObj, kDoorCodes>(); }
StructureApplyRow opaqueModStructureApplyRow() { return guestApplyRow<VhOpaqueModObj, kOpaqueModCodes>(); }
StructureApplyRow thermalBridgeStructureApplyRow() {
  return {&isEntityOf<VhThermalBridgeObj>, &applyToThermalBridge};
}
StructureApplyRow advancedObstructionStructureApplyRow() {
  return {&isEntityOf<VhAdvancedObstructionObj>, &applyToAdvancedObstruction};
}
StructureCheckRow advancedObstructionStructureCheckRow() {
  return {&isEntityOf<VhAdvancedObstructionObj>, &checkAdvancedObstruction};
}
// Small elements and slits are re-applied without regard to the ac switch, although their check
// depends on it, because apply rows receive no options.
StructureApplyRow smallElemStructureApplyRow() { return guestApplyRow<VhSmallElemObj, kSmallElemCodes>(); }
StructureApplyRow slitStructureApplyRow() { return guestApplyRow<VhSlitObj, kSlitCodes>(); }

StructureCheckRow levelStructureCheckRow() { return {&isEntityOf<VhLevelObj>, &checkLevel}; }
StructureCheckRow wallStructureCheckRow() { return {&isEntityOf<VhWallObj>, &checkWall}; }
StructureCheckRow windowStructureCheckRow() { return {&isEntityOf<VhWindowObj>, &checkWindow}; }
StructureCheckRow doorStructureCheckRow() { return guestCheckRow<VhDoorObj, kDoorCodes>(); }
StructureCheckRow opaqueModStructureCheckRow() { return guestCheckRow<VhOpaqueModObj, kOpaqueModCodes>(); }
StructureCheckRow thermalBridgeStructureCheckRow() {
  return {&isEntityOf<VhThermalBridgeObj>, &checkThermalBridge};
}
StructureCheckRow smallElemStructureCheckRow() { return guestCheckRow<VhSmallElemObj, kSmallElemCodes>(); }
StructureCheckRow slitStructureCheckRow() { return guestCheckRow<VhSlitObj, kSlitCodes>(); }
