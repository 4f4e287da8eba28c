/*
 * Builds the errors shared by every OdSmartPtr<T>. A null object or a null descriptor is named "an
 * unregistered class", so the message can be made without reading through null.
 */
#include "od/rx/OdSmartPtr.h"

#include "od/base/OdError.h"
#include "od/base/OdString.h"
#include "od/rx/OdRxClass.h"

namespace {
OdString classNameOf(const OdRxClass* pClass) {
  return pClass ? pClass->name() : OdString("an unregistered class");
}
}  // namespace

void odrxThrowNotThatKindOfClass(const OdRxObject* pObj, const OdRxClass* pWanted) {
  throw OdError_NotThatKindOfClass(classNameOf(pObj ? pObj->isA() : nullptr), classNameOf(pWanted));
}

void odrxThrowNullObjectPointer() {
  throw OdError(eNullObjectPointer, OdString("Access through a null object pointer"));
}

