#pragma once
// The registry of runtime classes: registration and removal of descriptors, and lookup by class
// name and by DXF name. Thread-safe; lookups may run on worker threads while nothing registers.

#include <atomic>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "od/base/OdString.h"
#include "od/rx/OdRxClass.h"

class OdRxClassDictionary {
public:
  // The process's registry.
  static OdRxClassDictionary& instance();

  // Registers a class under its name. Throws OdError eAlreadyRegistered (314) when the name, or
  // a non-empty DXF name, is taken; eNotRegistered (255) when the parent is not a registered
  // class; eInvalidInput for an empty name or a missing parent. The registry owns the result.
  OdRxClass* add(const OdString& name, OdRxClass* pParent, OdPseudoConstructorType constructor,
                 int dwgVersion, int maintVersion, OdUInt32 proxyFlags, const OdString& dxfName,
                 const OdString& appName, OdRxAppNameChangeFunc appNameChange,
                 OdUInt32 customFlags, std::atomic<OdRxClass*>* pDescSlot = nullptr);
  // Removes a registered descriptor; eNotRegistered (255) for null or an unknown one. Its desc()
  // slot, if any, becomes null; the descriptor itself lives on while anything still counts it.
  void remove(OdRxClass* pClass);
  // Removes every descriptor, newest first; odUninitialize uses it.
  void removeAll();

  OdRxClass* find(const OdString& name) const;
  OdRxClass* findByDxfName(const OdString& dxfName) const;
  // find(), counted under the registry's lock.
  OdRxClassPtr lookup(const OdString& name) const;
  bool has(const OdRxClass* pClass) const;
  // The registered descriptors in registration order.
  std::vector<OdRxClassPtr> classes() const;

private:
  OdRxClassDictionary() = default;
  void unlink(OdRxClass* pClass);  // under the write lock

  mutable std::shared_mutex m_lock;
  std::vector<OdRxClassPtr> m_order;                     // holds the registry's reference
  std::unordered_map<OdString, OdRxClass*> m_byName;
  std::unordered_map<OdString, OdRxClass*> m_byDxfName;  // non-empty DXF names only
};

// The registration functions engine code calls; see OdRxClassDictionary::add / remove.
OdRxClass* newOdRxClass(const OdString& className, OdRxClass* pParentClass,
                        OdPseudoConstructorType pseudoConstructor = nullptr, int dwgVersion = 0,
                        int maintVersion = 0, OdUInt32 proxyFlags = 0,
                        const OdString& dxfName = OdString::kEmpty,
                        const OdString& appName = OdString::kEmpty,
                        OdRxAppNameChangeFunc appNameChange = nullptr, OdUInt32 customFlags = 0);
void deleteOdRxClass(OdRxClass* pClass);

// Null when no class of that name / DXF name is registered.
OdRxClass* odrxFindClass(const OdString& className);
OdRxClass* odrxFindClassByDxfName(const OdString& dxfName);
// A new instance of the named class; eNotRegistered (255) when no such class is registered.
OdRxObjectPtr odrxCreateObject(const OdString& className);

// Used by the rxInit/rxUninit that the definition macros generate: registration bound to the
// class's desc() slot. rxInit throws 314 when the slot already holds a descriptor, 255 when the
// parent is not registered; rxUninit throws 255 when the slot is empty.
void odrxInitClassSlot(std::atomic<OdRxClass*>& slot, const OdString& className,
                       OdRxClass* pParentClass, OdPseudoConstructorType pseudoConstructor,
                       int dwgVersion, int maintVersion, OdUInt32 proxyFlags,
                       const OdString& dxfName, const OdString& appName,
                       OdRxAppNameChangeFunc appNameChange, OdUInt32 customFlags);
void odrxUninitClassSlot(std::atomic<OdRxClass*>& slot, const OdString& className);
