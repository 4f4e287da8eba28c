#pragma once
// A new object of a registered runtime class, made through its class descriptor (so that a class
// the composition root did not register is refused rather than made half-known).

#include "od/base/OdError.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdSmartPtr.h"

// eNotRegistered without the class's descriptor, eNotThatKindOfClass when the descriptor makes
// something else.
template <class T>
OdSmartPtr<T> createThroughClass() {
  OdRxClass* cls = T::desc();
  if (!cls) throw OdError(eNotRegistered);
  OdSmartPtr<T> object = T::cast(cls->create().get());
  if (object.isNull()) throw OdError(eNotThatKindOfClass);
  return object;
}
