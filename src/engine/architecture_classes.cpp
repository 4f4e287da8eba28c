/*
 * Registers and removes the engine's runtime classes by walking fixed name lists and calling the
 * functions each subsystem has bound to a name. Bindings sit in one map behind a mutex and must be
 * made before registerArchitectureClasses runs, since an unbound name is passed over silently.
 * Registration follows the table forwards, then adds the command group and the free hooks for
 * nested payload chains. Removal follows a separate list and needs the solidRegisteredHere flag
 * that registration left in the command set.
 */
#include "engine/architecture_classes.h"

#include <array>
#include <cstring>
#include <exception>
#include <mutex>
#include <unordered_map>

#include "engine/engine_command_set.h"
#include "engine/entity_data.h"
#include "engine/every_steps.h"
#include "engine/vh_cad_engine.h"
#include "od/base/OdError.h"

namespace {

constexpr OdUInt32 kEdit = 0x0E;
// Equals kEdit with bit 0x80 added. The value has to agree with the one in the class's own
// definition, as VhWindowObj's 0x8E does.
constexpr OdUInt32 kEditClone = 0x8E;

// Order matters: a parent that is itself a row stands above its children, because a class can only
// be registered once its parent is. The first kStartUpClassCount rows are skipped by position, so
// new rows belong after them.
constexpr ArchitectureClassRow kRows[] = {
    {u"VhBaseDbDatabase", u"OdDbDatabase", u"", 0},
    {u"VhArchDbDatabase", u"VhBaseDbDatabase", u"", 0},
    {u"VhSimpleDatabase", u"OdDbDatabase", u"", 0},
    {u"VhEntityCmd_res", u"OdRxObject", u"", 0},
    {u"VhLevelObj", u"OdDbEntity", u"VHLEVELOBJ", kEditClone},
    {u"VhSelectableObj", u"OdDbEntity", u"VHSELECTABLEOBJ", kEditClone},
    {u"VhWallObj", u"VhSelectableObj", u"VHWALLOBJ", kEditClone},
    {u"VhGuestObj", u"VhSelectableObj", u"VHGUESTOBJ", kEditClone},
    {u"VhWindowObj", u"VhGuestObj", u"VHWINDOWBJ", kEditClone},
    {u"VhDoorObj", u"VhGuestObj", u"VHDOORBJ", kEditClone},
    {u"VhOpaqueModObj", u"VhGuestObj", u"VHOpaqueModBJ", kEditClone},
    {u"VhThermalBridgeObj", u"VhSelectableObj", u"VHTHERMALBRIDEGEOBJ", kEditClone},
    {u"VhRoomObj", u"VhSelectableObj", u"VHROOMOBJ", kEdit},
    {u"VhRoomGroupObj", u"OdDbEntity", u"VHROOMGROUPOBJ", 0},
    {u"VhBlockRefObj", u"OdDbBlockReference", u"VHBLOCKREFOBJ", kEdit},
    {u"VhRasterImgObj", u"OdDbRasterImage", u"VHRASTERIMGOBJ", kEdit},
    {u"VhGeoMapObj", u"OdDbRasterImage", u"VHGEOMAPOBJ", kEdit},
    {u"VhSmallElementObj", u"VhGuestObj", u"VHSMLEBJ", kEditClone},
    {u"VhSlitObj", u"VhGuestObj", u"VHSLTEBJ", kEditClone},
    {u"VhRoofObj", u"VhSelectableObj", u"VHROOFOBJ", kEdit},
    {u"VhRoofBaseObj", u"VhSelectableObj", u"VHROOFBASEOBJ", kEditClone},
    {u"VhRoofStandardObj", u"VhRoofBaseObj", u"VHROOFSTANDARDOBJ", kEditClone},
    {u"VhRoofCurvedObj", u"VhRoofBaseObj", u"VHROOFCURVEDOBJ", kEditClone},
    {u"VhRoofGuestObj", u"VhSelectableObj", u"VHROOFGUESTOBJ", kEditClone},
    {u"VhSawToothRoofObj", u"VhRoofGuestObj", u"VHSAWTOOTHROOFOBJ", kEditClone},
    {u"VhDormerObj", u"VhRoofGuestObj", u"VHDORMEROBJ", kEditClone},
    {u"VhSkylightObj", u"VhSelectableObj", u"VHSKYLIGHTOBJ", kEditClone},
    {u"VhZoneObj", u"OdDbEntity", u"VHZONEOBJ", 0},
    {u"VhCadSettings", u"OdDbObject", u"VHADSETTINGS", 0},
    {u"VhArchSettings", u"OdDbObject", u"VHARCHSETTINGS", 0},
    {u"VhDbSelectionFilter", u"OdDbSelectionFilter", u"", 0},
    {u"VhShadowNeighboringBuildingObj", u"VhSelectableObj", u"VHSHADOWNEIGHBORINGBUILDINGOBJ", kEditClone},
    {u"VhShadowLandscape", u"OdDbObject", u"VHSHADOWLANDSCAPE", 0},
    {u"VhShadowBalconyObj", u"VhSelectableObj", u"VHSHADOWBALCONYOBJ", kEditClone},
    {u"VhShadowFreeBalconyObj", u"VhSelectableObj", u"VHSHADOWFREEBALCONYOBJ", kEditClone},
    {u"VhShadowTreeObj", u"VhSelectableObj", u"VHSHADOWTREEOBJ", kEditClone},
    {u"VhShadowSettings", u"OdDbObject", u"VHSHADOWSETTINGS", 0},
    {u"VhGripAppData", u"OdRxObject", u"", 0},
    {kVhSolidObjClassName, u"OdDbEntity", u"VHSOLIDOBJ", 0},
    {u"VhDicEntityDataContainerObj", u"OdRxObject", u"", 0},
    {u"VhCAMFattoreKUtilianzaDicObj", u"OdDbObject", u"VHCAMFATTOREKUTILIANZADICOBJ", 0},
    {u"VhCAMGeometriaUtilianzaSkylightDicObj", u"OdDbObject", u"VHCAMGEOMETRIAUTILIANZASKYLIGHTDICOBJ", 0},
    {u"VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj", u"OdDbObject",
     u"VHCAMGEOMETRIAUTILIANZADORMERSAWTOOTHROOFDICOBJ", 0},
    {u"VhObstructionObj", u"VhSelectableObj", u"VHOBSTRUCTIONOBJ", kEditClone},
    {u"VhSimpleObstructionObj", u"VhObstructionObj", u"VHSIMPLEOBSTRUCTIONOBJ", kEditClone},
    {u"VhAdvancedObstructionObj", u"VhObstructionObj", u"VHADVANCEDOBSTRUCTIONOBJ", kEditClone},
    {u"VhLabelLegendObj", u"OdDbMLeader", u"VHLABELLEGENDOBJ", kEdit},
    {u"VhTableLegendObj", u"OdDbTable", u"VHTABLELEGENDOBJ", kEdit},
    {u"VhLabelLegendSubObj", u"OdDbEntity", u"VHLABELLEGENDSUBOBJ", kEdit},
    {u"VhLevelCmd_param", u"OdRxObject", u"", 0},
    {u"VhEntityCmd_param", u"OdRxObject", u"", 0},
    {u"VhMeasureCmd_param", u"OdRxObject", u"", 0},
};
static_assert(std::size(kRows) == 52);

// Children go before their parents; VhSolidObj sits where its own registration expects it.
constexpr const char16_t* kRemovalOrder[] = {
    u"VhLevelCmd_param", u"VhEntityCmd_param", u"VhMeasureCmd_param", u"VhGripAppData",
    u"VhShadowNeighboringBuildingObj", u"VhShadowLandscape", u"VhShadowBalconyObj",
    u"VhShadowFreeBalconyObj", u"VhShadowTreeObj", u"VhShadowSettings", u"VhDbSelectionFilter",
    u"VhArchSettings", u"VhCadSettings", u"VhDormerObj", u"VhSawToothRoofObj", u"VhRoofGuestObj",
    u"VhZoneObj", u"VhSkylightObj", u"VhRoofObj", u"VhRoofCurvedObj", u"VhRoofStandardObj",
    u"VhRoofBaseObj", u"VhRasterImgObj", u"VhGeoMapObj", u"VhBlockRefObj", u"VhRoomGroupObj",
    u"VhRoomObj", u"VhThermalBridgeObj", u"VhDoorObj", u"VhOpaqueModObj", u"VhSmallElementObj",
    u"VhSlitObj", u"VhWindowObj", u"VhGuestObj", u"VhWallObj", u"VhSelectableObj", u"VhLevelObj",
    kVhSolidObjClassName, u"VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj",
    u"VhCAMGeometriaUtilianzaSkylightDicObj", u"VhCAMFattoreKUtilianzaDicObj",
    u"VhDicEntityDataContainerObj", u"VhAdvancedObstructionObj", u"VhSimpleObstructionObj",
    u"VhObstructionObj", u"VhLabelLegendObj", u"VhTableLegendObj", u"VhLabelLegendSubObj",
};
// 48 is the 52 rows less the four that registerArchitectureClasses skips. A new row needs a name
// in this list too; the assertion compares only the count and will not notice a wrong or repeated
// name.
static_assert(std::size(kRemovalOrder) == 48);

constexpr std::uint8_t kLevelKind = 15;
constexpr std::uint8_t kThermalPackageKind = 29;
// Byte offsets of a chain's head pointer within the payload. They must follow the payload's
// layout, because freeChainAt reads a pointer there without any check.
constexpr std::size_t kLevelNestedChainOffset = 784;
constexpr std::size_t kThermalPackageNestedChainOffset = 520;

bool isRow(const OdString& name) {
  for (const auto& row : kRows)
    if (name == row.name) return true;
  return false;
}

// The mutex guards byName. Entries are added and never erased or replaced, which
// findArchitectureClassBinding depends on.
struct Bindings {
  std::mutex lock;
  std::unordered_map<OdString, ArchitectureClassBinding> byName;
};

// Built on first use; the subsystems' register functions fill it before the start-up.
Bindings& bindings() {
  // Allocated once and never deleted, so the bindings can still be used by code that runs while
  // static objects are being destroyed.
  static Bindings* const instance = new Bindings;
  return *instance;
}

void freeChainAt(void* payload, std::size_t offset) {
  if (!payload) return;
  vhEntityData* head = nullptr;
  // Copying the bytes avoids reading the untyped payload through a pointer of another type.
  // Neither the slot nor the payload is changed, so a second call on the same payload would free
  // the chain twice.
  std::memcpy(&head, static_cast<char*>(payload) + offset, sizeof head);
  freeEntityDataList(head);
}

}  // namespace

std::span<const ArchitectureClassRow> architectureClassTable() { return kRows; }

bool bindArchitectureClass(const OdString& name, const ArchitectureClassBinding& binding) {
  // All three functions must be present, because the callers invoke them without testing them.
  if (!isRow(name) || !binding.rxInit || !binding.rxUninit || !binding.desc) return false;
  Bindings& b = bindings();
  std::lock_guard guard(b.lock);
  // The first binding of a name stays; a second attempt changes nothing and returns false.
  return b.byName.emplace(name, binding).second;
}

const ArchitectureClassBinding* findArchitectureClassBinding(const OdString& name) {
  Bindings& b = bindings();
  std::lock_guard guard(b.lock);
  const auto it = b.byName.find(name);
  // The pointer outlives the lock: the map keeps its elements in place when it grows, and none are
  // removed.
  return it == b.byName.end() ? nullptr : &it->second;
}

void registerBoundClass(const OdString& name) {
  if (const ArchitectureClassBinding* binding = findArchitectureClassBinding(name))
    binding->rxInit();
}

void unregisterBoundClass(const OdString& name) {
  if (const ArchitectureClassBinding* binding = findArchitectureClassBinding(name))
    binding->rxUninit();
}

void freeLevelDataNested(void* payload) { freeChainAt(payload, kLevelNestedChainOffset); }

void freeThermalPackageLayerList(void* payload) {
  freeChainAt(payload, kThermalPackageNestedChainOffset);
}

void registerArchitectureClasses(EngineCommandSet& commands) {
  // Starts at index 4, as the start-up registers the rows before it.
  for (std::size_t i = kStartUpClassCount; i < std::size(kRows); ++i) {
    const OdString name(kRows[i].name);
    if (name == kVhSolidObjClassName) {
      // The face-set entity may have registered itself already; only a registration made here
      // is removed at shut-down.
      const ArchitectureClassBinding* solid = findArchitectureClassBinding(name);
      // A null desc() means the class is not registered yet. Without this test rxInit would throw
      // for a class that had registered itself.
      if (solid && !solid->desc()) {
        solid->rxInit();
        // Set only after rxInit returns, so a registration that throws is not marked for removal.
        commands.solidRegisteredHere = true;
      }
      // Reached whether or not it was registered here, so the general call below never handles
      // this class.
      continue;
    }
    registerBoundClass(name);
  }
  commands.addToCommandStack();
  auto& hooks = VhCadEngine::instance().entityDataFreeHooks();
  // Both hooks reach chains that hang inside a payload, which have to be freed along with it. Each
  // kind added here needs its removal in unregisterArchitectureClasses.
  hooks.add(kLevelKind, &freeLevelDataNested);
  hooks.add(kThermalPackageKind, &freeThermalPackageLayerList);
}

void unregisterArchitectureClasses(bool solidRegisteredHere) {
  EverySteps steps;
  const auto step = [&steps](auto&& work) { steps.run(work); };
  auto& hooks = VhCadEngine::instance().entityDataFreeHooks();
  hooks.remove(kLevelKind);
  hooks.remove(kThermalPackageKind);
  // The commands go before the classes, so none can be started once the classes they may use are
  // gone.
  step([] { VhCadEngine::instance().commands().removeFromCommandStack(); });
  for (const char16_t* name : kRemovalOrder) {
    // A solid class that had registered itself is left for its own side to remove.
    if (OdString(name) == kVhSolidObjClassName && !solidRegisteredHere) continue;
    // Each class is a step of its own, so one that is not registered and throws does not keep the
    // rest from being removed.
    step([name] { unregisterBoundClass(OdString(name)); });
  }
  // Has to come last: a failure collected above surfaces only here.
  steps.rethrowFirst();
}
