#pragma once
// The engine's runtime classes: the table of the 52 classes in registration order with what each
// files into drawings, the order they are removed in, and the bindings through which each
// subsystem hands over its class's registration. The engine sits below the subsystems that
// define most of these classes: each binds its rows from its own register function, which the
// composition root (src/root) calls before the start-up. Start-up registers the bound
// classes in table order; a row no subsystem has bound is passed over.

#include <cstddef>
#include <span>

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"

class EngineCommandSet;
class OdRxClass;

struct ArchitectureClassRow {
  const char16_t* name;    // the registered class name
  const char16_t* parent;  // the parent's registered name
  const char16_t* dxfName; // empty for classes not filed in drawings
  OdUInt32 proxyFlags;
};

// All 52 rows in registration order; rows 0 to 3 are the ones the start-up registers itself.
std::span<const ArchitectureClassRow> architectureClassTable();
inline constexpr std::size_t kStartUpClassCount = 4;
inline constexpr char16_t kVhSolidObjClassName[] = u"VhSolidObj";

// How a class is registered, removed and found. rxInit throws 314 when registered, rxUninit 255
// when not.
struct ArchitectureClassBinding {
  void (*rxInit)() = nullptr;
  void (*rxUninit)() = nullptr;
  OdRxClass* (*desc)() = nullptr;
};

template <class T>
ArchitectureClassBinding architectureClassBindingOf() {
  return {[] { T::rxInit(); }, [] { T::rxUninit(); }, [] { return T::desc(); }};
}

// Binds a row of the table to its class; false for a name that is no row or is bound already.
bool bindArchitectureClass(const OdString& name, const ArchitectureClassBinding& binding);
// Null when the row's subsystem has not bound it.
const ArchitectureClassBinding* findArchitectureClassBinding(const OdString& name);

// Registers one bound class of the table by name; nothing when the row is unbound.
void registerBoundClass(const OdString& name);
// Removes one bound class by name (255 when it is not registered); nothing when unbound.
void unregisterBoundClass(const OdString& name);

// Rows 5 to 52, the free hooks of kinds 15 and 29, and the ten commands.
void registerArchitectureClasses(EngineCommandSet& commands);
// Free hooks, command group, then the classes in removal order (VhSolidObj only when this
// registration made it). Every step runs; the first failure is thrown after the last step.
void unregisterArchitectureClasses(bool solidRegisteredHere);

// The chains nested in level payloads (at 784) and IFC thermal packages (at 520).
void freeLevelDataNested(void* payload);
void freeThermalPackageLayerList(void* payload);
