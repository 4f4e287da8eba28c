/*
 * Keeps runtime class descriptors in a registration-ordered vector that holds the references, plus
 * two maps of raw pointers that index the same descriptors by name and DXF name. Registration and
 * removal change all three together under an exclusive lock, while lookups share it. A parent has
 * to be registered before its children, so walking the vector backwards meets children first. The
 * free functions forward to the single registry; the slot versions also tie a descriptor to the
 * atomic pointer behind a class's desc().
 */
#include "od/rx/OdRxClassDictionary.h"

#include <algorithm>
#include <mutex>

#include "od/base/OdError.h"

namespace {
// The one name that may be registered without a parent, both in add and in odrxInitClassSlot.
const char kRootClassName[] = "OdRxObject";
}  // namespace

OdRxClassDictionary& OdRxClassDictionary::instance() {
  // Never destroyed: static destructors of the engine may still unregister classes at exit.
  static OdRxClassDictionary* const registry = new OdRxClassDictionary;
  return *registry;
}

// Every check comes before the first change, so a refused registration leaves the vector, the maps
// and the slot as they were.
OdRxClass* OdRxClassDictionary::add(const OdString& name, OdRxClass* pParent,
                                    OdPseudoConstructorType constructor, int dwgVersion,
                                    int maintVersion, OdUInt32 proxyFlags,
                                    const OdString& dxfName, const OdString& appName,
                                    OdRxAppNameChangeFunc appNameChange, OdUInt32 customFlags,
                                    std::atomic<OdRxClass*>* pDescSlot) {
  if (name.isEmpty()) throw OdError(eInvalidInput, OdString("A runtime class needs a name"));
  // Only the root has no parent; any other parentless class would fall outside isKindOf.
  if (!pParent && name != kRootClassName)
    throw OdError(eInvalidInput, OdString("Runtime class ") + name + OdString(" has no parent class"));

  // Held from the checks to the slot store: of two threads adding the same name, the second finds
  // the first one's entry and throws.
  std::unique_lock lock(m_lock);
  if (m_byName.count(name))
    throw OdError(eAlreadyRegistered, OdString("Runtime class ") + name + OdString(" is already registered"));
  // Empty DXF names are neither checked nor indexed, so many classes can go without one.
  if (!dxfName.isEmpty()) {
    auto it = m_byDxfName.find(dxfName);
    if (it != m_byDxfName.end())
      throw OdError(eAlreadyRegistered, OdString("DXF name ") + dxfName +
                                            OdString(" is already registered by ") + it->second->name());
  }
  if (pParent) {
    // Comparing the pointer as well as the name refuses a descriptor that was removed and whose
    // name now belongs to another. The parent is dereferenced for its name, so it must still be
    // alive.
    auto it = m_byName.find(pParent->name());
    if (it == m_byName.end() || it->second != pParent)
      throw OdError(eNotRegistered, OdString("The parent class of ") + name + OdString(" is not registered"));
  }
  // Reached with a free name when the slot's class was registered under a different one;
  // overwriting the slot would lose track of that descriptor.
  if (pDescSlot && pDescSlot->load(std::memory_order_acquire))
    throw OdError(eAlreadyRegistered, OdString("Runtime class ") + name + OdString(" is already registered"));

  // The registry adopts the new descriptor's first reference.
  OdRxClassPtr pClass(new OdRxClass(name, pParent, constructor, dwgVersion, maintVersion,
                                    proxyFlags, dxfName, appName, appNameChange, customFlags),
                      kOdRxObjAttach);
  // Remembered so that unlink can clear the slot when the class goes.
  pClass->m_pDescSlot = pDescSlot;
  // The vector holds the counted reference; the maps below hold plain pointers, so their entries
  // must not outlive this one.
  m_order.push_back(pClass);
  m_byName.emplace(name, pClass.get());
  if (!dxfName.isEmpty()) m_byDxfName.emplace(dxfName, pClass.get());
  // Stored last with release order, which pairs with the acquire load in desc(): a thread that
  // sees the pointer also sees a fully built descriptor.
  if (pDescSlot) pDescSlot->store(pClass.get(), std::memory_order_release);
  return pClass.get();
}

// The map keys are read from the descriptor itself, so the caller must still hold a reference to
// it as well as the exclusive lock.
void OdRxClassDictionary::unlink(OdRxClass* pClass) {
  m_byName.erase(pClass->name());
  if (!pClass->dxfName().isEmpty()) m_byDxfName.erase(pClass->dxfName());
  if (pClass->m_pDescSlot) {
    pClass->m_pDescSlot->store(nullptr, std::memory_order_release);
    pClass->m_pDescSlot = nullptr;
  }
}

void OdRxClassDictionary::remove(OdRxClass* pClass) {
  OdRxClassPtr pRemoved;  // dropped after the lock: it may be the last reference
  {
    std::unique_lock lock(m_lock);
    if (!pClass) throw OdError(eNotRegistered, OdString("No runtime class given"));
    // Matches by address without dereferencing the argument, so an unknown pointer ends in
    // eNotRegistered instead of being read.
    auto it = std::find_if(m_order.begin(), m_order.end(),
                           [&](const OdRxClassPtr& p) { return p.get() == pClass; });
    if (it == m_order.end())
      throw OdError(eNotRegistered, OdString("The runtime class is not registered"));
    // Runs while the vector still counts the descriptor, since unlink reads its names and slot.
    unlink(pClass);
    pRemoved = std::move(*it);
    m_order.erase(it);
  }
  // An unregistered class answers no protocol; dropping its extensions also breaks any cycle
  // between classes that extend each other.
  std::vector<OdRxClass::Extension> extensions;
  {
    std::unique_lock xLock(pRemoved->m_xLock);
    // Swapped into a local declared outside the lock's scope, so the extensions are released after
    // m_xLock is free and before pRemoved lets the descriptor go.
    extensions.swap(pRemoved->m_extensions);
    pRemoved->m_nExtensions.store(0, std::memory_order_release);
  }
}

// With A, then B derived from A, then C derived from B, the order of removal is C, B, A.
void OdRxClassDictionary::removeAll() {
  for (;;) {
    OdRxClass* pNewest = nullptr;
    {
      std::shared_lock lock(m_lock);
      if (m_order.empty()) return;
      pNewest = m_order.back().get();
    }
    // Called with the shared lock already released, because remove takes the same mutex
    // exclusively and it is not recursive.
    remove(pNewest);
  }
}

// The result is not counted: it stays valid only while the class is registered or something else
// holds it. Use lookup when a removal may run concurrently.
OdRxClass* OdRxClassDictionary::find(const OdString& name) const {
  std::shared_lock lock(m_lock);
  auto it = m_byName.find(name);
  return it == m_byName.end() ? nullptr : it->second;
}

// The counted pointer is built before the lock is released, so a removal cannot drop the last
// reference in between.
OdRxClassPtr OdRxClassDictionary::lookup(const OdString& name) const {
  std::shared_lock lock(m_lock);
  auto it = m_byName.find(name);
  return it == m_byName.end() ? OdRxClassPtr() : OdRxClassPtr(it->second);
}

OdRxClass* OdRxClassDictionary::findByDxfName(const OdString& dxfName) const {
  if (dxfName.isEmpty()) return nullptr;
  std::shared_lock lock(m_lock);
  auto it = m_byDxfName.find(dxfName);
  return it == m_byDxfName.end() ? nullptr : it->second;
}

// Reads the name through the pointer, so the descriptor must be alive. A removed one gives false
// even if its name has since been registered again.
bool OdRxClassDictionary::has(const OdRxClass* pClass) const {
  if (!pClass) return false;
  std::shared_lock lock(m_lock);
  auto it = m_byName.find(pClass->name());
  return it != m_byName.end() && it->second == pClass;
}

// Returns a copy whose elements count their descriptors, so the list stays usable after classes
// are removed.
std::vector<OdRxClassPtr> OdRxClassDictionary::classes() const {
  std::shared_lock lock(m_lock);
  return m_order;
}

// Passes no slot, so a class registered this way does not set any desc() pointer.
OdRxClass* newOdRxClass(const OdString& className, OdRxClass* pParentClass,
                        OdPseudoConstructorType pseudoConstructor, int dwgVersion,
                        int maintVersion, OdUInt32 proxyFlags, const OdString& dxfName,
                        const OdString& appName, OdRxAppNameChangeFunc appNameChange,
                        OdUInt32 customFlags) {
  return OdRxClassDictionary::instance().add(className, pParentClass, pseudoConstructor,
                                             dwgVersion, maintVersion, proxyFlags, dxfName,
                                             appName, appNameChange, customFlags);
}

void deleteOdRxClass(OdRxClass* pClass) { OdRxClassDictionary::instance().remove(pClass); }

OdRxClass* odrxFindClass(const OdString& className) {
  return OdRxClassDictionary::instance().find(className);
}

OdRxClass* odrxFindClassByDxfName(const OdString& dxfName) {
  return OdRxClassDictionary::instance().findByDxfName(dxfName);
}

OdRxObjectPtr odrxCreateObject(const OdString& className) {
  // Counted while creating, so a concurrent removal cannot free the descriptor under us.
  OdRxClassPtr pClass = OdRxClassDictionary::instance().lookup(className);
  if (pClass.isNull())
    throw OdError(eNotRegistered, OdString("Runtime class ") + className + OdString(" is not registered"));
  return pClass->create();
}

void odrxInitClassSlot(std::atomic<OdRxClass*>& slot, const OdString& className,
                       OdRxClass* pParentClass, OdPseudoConstructorType pseudoConstructor,
                       int dwgVersion, int maintVersion, OdUInt32 proxyFlags,
                       const OdString& dxfName, const OdString& appName,
                       OdRxAppNameChangeFunc appNameChange, OdUInt32 customFlags) {
  // A null parent here usually means the parent's rxInit has not run yet, so its desc() is still
  // null. It is reported as eNotRegistered, where add would answer eInvalidInput.
  if (!pParentClass && className != kRootClassName)
    throw OdError(eNotRegistered, OdString("The parent class of ") + className + OdString(" is not registered"));
  OdRxClassDictionary::instance().add(className, pParentClass, pseudoConstructor, dwgVersion,
                                      maintVersion, proxyFlags, dxfName, appName, appNameChange,
                                      customFlags, &slot);
}

// The name serves only the error message. The slot is cleared by remove through unlink, so a
// second call throws and a later rxInit can register the class again.
void odrxUninitClassSlot(std::atomic<OdRxClass*>& slot, const OdString& className) {
  OdRxClass* pClass = slot.load(std::memory_order_acquire);
  if (!pClass)
    throw OdError(eNotRegistered, OdString("Runtime class ") + className + OdString(" is not registered"));
  OdRxClassDictionary::instance().remove(pClass);
}
