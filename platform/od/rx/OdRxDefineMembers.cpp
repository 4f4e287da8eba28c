/*
 * Supplies the common code behind the generated queryX, cast and createObject.
 */
#include "od/rx/OdRxDefineMembers.h"

OdRxObject* odrxQueryXSelfOrExtension(const OdRxObject* pSelf, const OdRxClass* pOwnClass,
                                      const OdRxClass* pClass) {
  if (!pClass || !pOwnClass) return nullptr;
  if (pClass == pOwnClass) {
    OdRxObject* pMutable = const_cast<OdRxObject*>(pSelf);
    // Counted here because the caller adopts the result; the extension branch likewise hands over
    // its reference through detach.
    pMutable->addRef();
    return pMutable;
  }
  OdRxObjectPtr pX = pOwnClass->getX(pClass);
  return pX.detach();
}

OdRxObjectPtr odrxCreateByClass(const OdRxClass* pClass, const char* className) {
  if (!pClass)
    throw OdError(eNotRegistered, OdString(className) + OdString(" is not registered"));
  return pClass->create();
}
