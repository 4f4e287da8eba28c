#pragma once
// OdDbObjectReactor: a transient reactor that an object notifies of its life (opened for modify,
// modified, erased and unerased, copied, goodbye, ...). The slots come in their fixed order after
// those of OdRxObject; every body does nothing, so a reactor overrides only what it needs.
// Reactors count their own references; the object keeps one while the reactor is attached.

#include "od/db/OdDbObjectId.h"
#include "od/rx/OdRxObject.h"

class OdDbObject;

class OdDbObjectReactor : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbObjectReactor);

  virtual void cancelled(const OdDbObject* pObject);
  virtual void copied(const OdDbObject* pObject, const OdDbObject* pNewObject);
  // erasing false: the object was unerased.
  virtual void erased(const OdDbObject* pObject, bool erasing = true);
  virtual void goodbye(const OdDbObject* pObject);
  virtual void openedForModify(const OdDbObject* pObject);
  virtual void modified(const OdDbObject* pObject);
  virtual void modifiedGraphics(const OdDbObject* pObject);
  virtual void subObjModified(const OdDbObject* pObject, const OdDbObject* pSubObj);
  virtual void modifyUndone(const OdDbObject* pObject);
  virtual void modifiedXData(const OdDbObject* pObject);
  virtual void unappended(const OdDbObject* pObject);
  virtual void reappended(const OdDbObject* pObject);
  // After a write or notify open ended; read opens end quietly (worker threads close them).
  virtual void objectClosed(const OdDbObjectId& objectId);
};

using OdDbObjectReactorPtr = OdSmartPtr<OdDbObjectReactor>;
