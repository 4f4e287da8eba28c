#pragma once
// OdRxClass: the descriptor of a registered runtime class. It holds what the class table of a
// drawing files (name, DXF name, application name, DWG and maintenance versions, proxy flags),
// the parent class, the pseudo-constructor, and the protocol extensions attached to the class.
// Descriptors are made and removed only through newOdRxClass / deleteOdRxClass
// ("od/rx/OdRxClassDictionary.h"). Reads are thread-safe; so are addX/delX.

#include <atomic>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/rx/OdRxObject.h"

// Makes an empty instance of a class (with one reference, adopted by the returned pointer).
using OdPseudoConstructorType = OdRxObjectPtr (*)();

class OdRxClass : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdRxClass);

  OdRxClass(const OdRxClass&) = delete;
  OdRxClass& operator=(const OdRxClass&) = delete;

  const OdString& name() const { return m_name; }
  // Null only for the root class OdRxObject.
  OdRxClass* myParent() const { return m_parent.get(); }
  // True for this class and for every class it derives from; false for null.
  bool isDerivedFrom(const OdRxClass* pClass) const;

  OdPseudoConstructorType constructor() const { return m_constructor; }
  // A new empty instance through the pseudo-constructor; eNotApplicable when the class has none.
  OdRxObjectPtr create() const;

  // Empty for classes that are not filed in drawings.
  const OdString& dxfName() const { return m_dxfName; }
  const OdString& appName() const { return m_appName; }
  int dwgVersion() const { return m_dwgVersion; }
  int maintenanceVersion() const { return m_maintVersion; }
  // Proxy permissions: 0x02 transform, 0x04 colour change, 0x08 layer change, 0x80 cloning, ...
  OdUInt32 proxyFlags() const { return m_proxyFlags; }
  OdUInt32 customFlags() const { return m_customFlags; }
  OdRxAppNameChangeFunc appNameCallbackPtr() const { return m_appNameChange; }

  // Protocol extensions: pX answers queryX(pProtocolClass) for objects of this class (and of
  // derived classes that do not answer it themselves); it must be an object of pProtocolClass
  // (else OdError_NotThatKindOfClass), and a null pX removes the extension. addX returns the
  // extension it replaced, delX the one it removed, getX the current one; null when none.
  OdRxObjectPtr addX(const OdRxClass* pProtocolClass, OdRxObject* pX);
  OdRxObjectPtr getX(const OdRxClass* pProtocolClass) const;
  OdRxObjectPtr delX(const OdRxClass* pProtocolClass);

  void addRef() override;
  void release() override;
  long numRefs() const override;

private:
  friend class OdRxClassDictionary;

  struct Extension {
    OdSmartPtr<OdRxClass> protocol;  // counted, so its address is never reused while listed
    OdRxObjectPtr extension;
  };

  OdRxClass(const OdString& name, OdRxClass* pParent, OdPseudoConstructorType constructor,
            int dwgVersion, int maintVersion, OdUInt32 proxyFlags, const OdString& dxfName,
            const OdString& appName, OdRxAppNameChangeFunc appNameChange, OdUInt32 customFlags);
  ~OdRxClass() override;

  OdString m_name;
  // Counted: a parent removed before its children stays alive, unregistered, while they do.
  OdSmartPtr<OdRxClass> m_parent;
  OdPseudoConstructorType m_constructor;
  int m_dwgVersion;
  int m_maintVersion;
  OdUInt32 m_proxyFlags;
  OdString m_dxfName;
  OdString m_appName;
  OdRxAppNameChangeFunc m_appNameChange;
  OdUInt32 m_customFlags;

  // The static desc() slot of the class that registered through its rxInit; cleared when the
  // descriptor is removed, so desc() never answers a removed descriptor.
  std::atomic<OdRxClass*>* m_pDescSlot = nullptr;

  std::atomic<long> m_nRefCounter{1};

  mutable std::shared_mutex m_xLock;
  std::vector<Extension> m_extensions;
  // Lets queryX skip the lock for the many classes that have no extensions.
  std::atomic<int> m_nExtensions{0};
};

using OdRxClassPtr = OdSmartPtr<OdRxClass>;
