#pragma once
// OdDbDatabaseReactor: a reactor on a whole database, told of every object appended, modified
// and erased (also unerased) and of every header variable change. Bodies do nothing.

#include "od/base/OdString.h"
#include "od/rx/OdRxObject.h"

class OdDbDatabase;
class OdDbObject;

class OdDbDatabaseReactor : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbDatabaseReactor);

  virtual void objectAppended(const OdDbDatabase* pDb, const OdDbObject* pObject);
  virtual void objectUnAppended(const OdDbDatabase* pDb, const OdDbObject* pObject);
  virtual void objectReAppended(const OdDbDatabase* pDb, const OdDbObject* pObject);
  virtual void objectOpenedForModify(const OdDbDatabase* pDb, const OdDbObject* pObject);
  virtual void objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject);
  // erased false: the object was unerased.
  virtual void objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool erased = true);
  virtual void headerSysVarWillChange(const OdDbDatabase* pDb, const OdString& name);
  virtual void headerSysVarChanged(const OdDbDatabase* pDb, const OdString& name);
  virtual void goodbye(const OdDbDatabase* pDb);
};

using OdDbDatabaseReactorPtr = OdSmartPtr<OdDbDatabaseReactor>;
