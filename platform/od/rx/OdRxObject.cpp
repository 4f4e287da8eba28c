/*
 * Implements the root's identity, lookup and cloning, which all start from the virtual isA and so
 * work on the object's own class. The root's descriptor sits in g_pDesc, passed to the slot
 * helpers by rxInit and rxUninit, and desc reads it.
 */
#include "od/rx/OdRxObject.h"

#include "od/base/OdError.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxClassDictionary.h"
#include "od/rx/OdRxDefineMembers.h"

std::atomic<OdRxClass*> OdRxObject::g_pDesc{nullptr};

OdRxClass* OdRxObject::desc() { return g_pDesc.load(std::memory_order_acquire); }

OdRxObjectPtr OdRxObject::cast(const OdRxObject* pObj) { return OdRxObjectPtr(pObj); }

OdRxObject* OdRxObject::queryX(const OdRxClass* pClass) const {
  if (!pClass) return nullptr;
  if (pClass == desc()) {
    // The answer carries a reference that the caller owns; OdSmartPtr adopts it without adding
    // another.
    const_cast<OdRxObject*>(this)->addRef();
    return const_cast<OdRxObject*>(this);
  }
  // The default lookup of protocol extensions along the object's class chain. Classes with
  // generated members have already asked their own classes on the way here, so this matters for
  // classes that override isA but not queryX.
  for (const OdRxClass* pOwn = isA(); pOwn; pOwn = pOwn->myParent()) {
    OdRxObjectPtr pX = pOwn->getX(pClass);
    // detach hands over the reference pX holds, which its destructor would otherwise drop on
    // return.
    if (!pX.isNull()) return pX.detach();
  }
  return nullptr;
}

OdRxObject* OdRxObject::x(const OdRxClass* pClass) const {
  OdRxObject* pAnswer = queryX(pClass);
  if (!pAnswer) odrxThrowNotThatKindOfClass(this, pClass);
  return pAnswer;
}

OdRxClass* OdRxObject::isA() const { return desc(); }

bool OdRxObject::isKindOf(const OdRxClass* pClass) const {
  const OdRxClass* pOwn = isA();
  // An object whose class is not registered is of no kind, not even OdRxObject.
  return pOwn && pOwn->isDerivedFrom(pClass);
}

OdRxObjectPtr OdRxObject::clone() const {
  OdRxClass* pOwn = isA();
  if (!pOwn) throw OdError(eNotRegistered, OdString("clone: the object's class is not registered"));
  OdRxObjectPtr pCopy = pOwn->create();
  // This runs on the new object, so a class that does not override copyFrom throws here, and pCopy
  // releases the unfinished copy.
  pCopy->copyFrom(this);
  return pCopy;
}

void OdRxObject::copyFrom(const OdRxObject* /*pSource*/) {
  const OdRxClass* pOwn = isA();
  throw OdError(eNotApplicable,
                OdString("copyFrom is not implemented by ") + (pOwn ? pOwn->name() : OdString("OdRxObject")));
}

void OdRxObject::rxInit() {
  odrxInitClassSlot(g_pDesc, OdString("OdRxObject"), nullptr, nullptr, 0, 0, 0, OdString(),
                    OdString(), nullptr, 0);
}

void OdRxObject::rxUninit() { odrxUninitClassSlot(g_pDesc, OdString("OdRxObject")); }
