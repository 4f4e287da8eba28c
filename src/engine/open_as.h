#pragma once
// An object opened by id as its class, the two ways the engine asks for one: where another class
// is an ordinary answer (a selection, a hit under the cursor), and where the id comes from the
// engine's own lists, so that another class can only mean a damaged drawing.

#include "od/base/OdError.h"
#include "od/db/OdDbObject.h"
#include "od/db/OdDbObjectId.h"

// The object as T, open in the mode; null for a null id, an id that does not open (erased, unless
// openErased, or its drawing gone) or an object of another class.
template <class T>
OdSmartPtr<T> openAsOrNull(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) {
  if (id.isNull()) return OdSmartPtr<T>();
  return T::cast(id.openObject(mode, openErased).get());
}

// The same, but an object of another class throws eNotThatKindOfClass.
template <class T>
OdSmartPtr<T> openAs(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) {
  if (id.isNull()) return OdSmartPtr<T>();
  OdSmartPtr<OdDbObject> object = id.openObject(mode, openErased);
  if (object.isNull()) return OdSmartPtr<T>();
  OdSmartPtr<T> typed = T::cast(object.get());
  if (typed.isNull()) throw OdError(eNotThatKindOfClass);
  return typed;
}
