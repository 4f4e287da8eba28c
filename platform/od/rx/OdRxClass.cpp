/*
 * Implements the class descriptor: the walk up the parent chain, creation through the
 * pseudo-constructor, the list of protocol extensions and the reference count. Extensions sit in a
 * small vector searched linearly by protocol address. A shared mutex guards it, and an atomic
 * count beside it lets lookups on classes without extensions return before locking.
 */
#include "od/rx/OdRxClass.h"

#include <algorithm>
#include <cassert>
#include <mutex>

#include "od/base/OdError.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdRxClass, OdRxObject);

OdRxClass::OdRxClass(const OdString& name, OdRxClass* pParent, OdPseudoConstructorType constructor,
                     int dwgVersion, int maintVersion, OdUInt32 proxyFlags,
                     const OdString& dxfName, const OdString& appName,
                     OdRxAppNameChangeFunc appNameChange, OdUInt32 customFlags)
    : m_name(name),
      m_parent(pParent),
      m_constructor(constructor),
      m_dwgVersion(dwgVersion),
      m_maintVersion(maintVersion),
      m_proxyFlags(proxyFlags),
      m_dxfName(dxfName),
      m_appName(appName),
      m_appNameChange(appNameChange),
      m_customFlags(customFlags) {}

OdRxClass::~OdRxClass() = default;

bool OdRxClass::isDerivedFrom(const OdRxClass* pClass) const {
  if (!pClass) return false;
  // The walk starts at this class, so a class counts as derived from itself, and ends after the
  // root, whose parent is null.
  for (const OdRxClass* p = this; p; p = p->myParent()) {
    if (p == pClass) return true;
  }
  return false;
}

OdRxObjectPtr OdRxClass::create() const {
  if (!m_constructor)
    throw OdError(eNotApplicable, m_name + OdString(" has no pseudo-constructor"));
  return m_constructor();
}

OdRxObjectPtr OdRxClass::addX(const OdRxClass* pProtocolClass, OdRxObject* pX) {
  if (!pProtocolClass) throw OdError(eInvalidInput, OdString("addX: no protocol class"));
  if (!pX) return delX(pProtocolClass);
  // queryX hands the extension out as an object of the protocol class, and casts turn it into
  // that C++ type: anything else would be a wrong static cast later.
  if (!pX->isKindOf(pProtocolClass)) odrxThrowNotThatKindOfClass(pX, pProtocolClass);
  // The checks above run before the lock is taken; delX takes the same non-recursive lock itself,
  // so it must not be called while this one is held.
  std::unique_lock lock(m_xLock);
  for (Extension& e : m_extensions) {
    if (e.protocol.get() == pProtocolClass) {
      // Moved out and returned, so the replaced extension is not released under the lock. The
      // count stays as it is, since the entry is reused.
      OdRxObjectPtr pOld = std::move(e.extension);
      e.extension = pX;
      return pOld;
    }
  }
  m_extensions.push_back(Extension{OdRxClassPtr(pProtocolClass), OdRxObjectPtr(pX)});
  // Raised only after the entry is in the list, and still under the lock, so the count matches the
  // list whenever the lock is free.
  m_nExtensions.fetch_add(1, std::memory_order_release);
  return OdRxObjectPtr();
}

OdRxObjectPtr OdRxClass::getX(const OdRxClass* pProtocolClass) const {
  // This looks at the class itself only and does not search its parents.
  if (!pProtocolClass || m_nExtensions.load(std::memory_order_acquire) == 0) return OdRxObjectPtr();
  std::shared_lock lock(m_xLock);
  for (const Extension& e : m_extensions) {
    // The caller gets a counted pointer, so the extension outlives a delX that runs right after
    // the lock is dropped.
    if (e.protocol.get() == pProtocolClass) return e.extension;
  }
  return OdRxObjectPtr();
}

OdRxObjectPtr OdRxClass::delX(const OdRxClass* pProtocolClass) {
  if (!pProtocolClass) return OdRxObjectPtr();
  OdRxObjectPtr pOld;
  OdRxClassPtr pProtocol;  // released after the lock: it may be the last reference to a class
  {
    std::unique_lock lock(m_xLock);
    auto it = std::find_if(m_extensions.begin(), m_extensions.end(),
                           [&](const Extension& e) { return e.protocol.get() == pProtocolClass; });
    if (it == m_extensions.end()) return OdRxObjectPtr();
    // Both references are moved out before the erase, so destroying the entry releases nothing
    // while the lock is held.
    pOld = std::move(it->extension);
    pProtocol = std::move(it->protocol);
    m_extensions.erase(it);
    m_nExtensions.fetch_sub(1, std::memory_order_release);
  }
  return pOld;
}

void OdRxClass::addRef() { m_nRefCounter.fetch_add(1, std::memory_order_relaxed); }

void OdRxClass::release() {
  // fetch_sub returns the count before the drop: 2 leaves one holder, 1 means this was the last
  // reference. The acquire-release order makes other threads' earlier work on the object visible
  // before it is deleted.
  const long before = m_nRefCounter.fetch_sub(1, std::memory_order_acq_rel);
  assert(before > 0 && "release without a reference");
  if (before == 1) delete this;
}

// A snapshot only: another thread may change the count before the caller uses it.
long OdRxClass::numRefs() const { return m_nRefCounter.load(std::memory_order_relaxed); }
