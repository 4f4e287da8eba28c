#pragma once
// Shared pieces of the database tests: the platform started once for the whole program, a test
// entity that files a field of every filer type, and a reactor that writes down what it hears.

#include <string>
#include <vector>

#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDatabaseReactor.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbObjectReactor.h"
#include "od/rx/OdStaticRxObject.h"

// An entity with one field of every filer type. Filing version 2; a stored version above it is
// refused with eMakeMeProxy.
class DbTestEntity : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(DbTestEntity);
  static constexpr OdInt16 kVersion = 2;

  bool b = false;
  OdInt8 i8 = 0;
  OdUInt8 u8 = 0;
  OdInt16 i16 = 0;
  OdInt32 i32 = 0;
  OdInt64 i64 = 0;
  double d = 0.0;
  OdString s;
  OdGePoint2d p2;
  OdGePoint3d p3;
  OdGeVector2d v2;
  OdGeVector3d v3;
  OdDbObjectId softPtr, hardPtr, softOwner, hardOwner;
  std::vector<OdUInt8> bytes;
  // Written as the filing version; tests raise it to write a "newer" object.
  OdInt16 writtenVersion = kVersion;

  void setValue(OdInt32 v) {
    assertWriteEnabled();
    i32 = v;
  }
  OdInt32 value() const {
    assertReadEnabled();
    return i32;
  }

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
};
using DbTestEntityPtr = OdSmartPtr<DbTestEntity>;

// A database object that watches others as their persistent reactor; it counts what it hears.
class DbTestWatcher : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(DbTestWatcher);
  int heardModified = 0;
  int heardErased = 0;
  void modified(const OdDbObject*) override { ++heardModified; }
  void erased(const OdDbObject*, bool) override { ++heardErased; }
};
using DbTestWatcherPtr = OdSmartPtr<DbTestWatcher>;

// One line per notification: "event:handle" (and ":flag" for erased).
struct EventLog {
  std::vector<std::string> lines;
  void add(const std::string& s) { lines.push_back(s); }
  void clear() { lines.clear(); }
};

class RecordingObjectReactor : public OdStaticRxObject<OdDbObjectReactor> {
public:
  explicit RecordingObjectReactor(EventLog& log) : m_log(log) {}
  void openedForModify(const OdDbObject* o) override;
  void modified(const OdDbObject* o) override;
  void erased(const OdDbObject* o, bool erasing) override;
  void unappended(const OdDbObject* o) override;
  void reappended(const OdDbObject* o) override;
  void modifyUndone(const OdDbObject* o) override;
  // Records isUndoing() of the object in the next modified line.
  bool noteUndoing = false;

private:
  EventLog& m_log;
};

class RecordingDbReactor : public OdStaticRxObject<OdDbDatabaseReactor> {
public:
  explicit RecordingDbReactor(EventLog& log) : m_log(log) {}
  void objectAppended(const OdDbDatabase*, const OdDbObject* o) override;
  void objectModified(const OdDbDatabase*, const OdDbObject* o) override;
  void objectErased(const OdDbDatabase*, const OdDbObject* o, bool erased) override;
  void headerSysVarChanged(const OdDbDatabase*, const OdString& name) override;

private:
  EventLog& m_log;
};

// The host services of the tests.
OdDbHostAppServices& testServices();
OdDbDatabasePtr newTestDatabase();
// Appends a new test entity to model space; its id.
OdDbObjectId appendTestEntity(OdDbDatabase* db, OdInt32 value = 0);
std::string hex(const OdDbObjectId& id);
