#pragma once
// ObjectChangeReactor: a database reactor that hears every change of an object as one call: the
// object appended, unappended, reappended, opened for modify, modified or erased (undo and redo
// restore through the same reports, file reads append). The database's goodbye is the deriving
// class's own.

#include "od/db/OdDbDatabaseReactor.h"

class ObjectChangeReactor : public OdDbDatabaseReactor {
public:
  void objectAppended(const OdDbDatabase*, const OdDbObject* object) override { changed(object); }
  void objectUnAppended(const OdDbDatabase*, const OdDbObject* object) override { changed(object); }
  void objectReAppended(const OdDbDatabase*, const OdDbObject* object) override { changed(object); }
  void objectOpenedForModify(const OdDbDatabase*, const OdDbObject* object) override { changed(object); }
  void objectModified(const OdDbDatabase*, const OdDbObject* object) override { changed(object); }
  void objectErased(const OdDbDatabase*, const OdDbObject* object, bool) override { changed(object); }

protected:
  virtual void changed(const OdDbObject* object) = 0;
};
