/*
 * Implements the fixtures that the database tests build on. The test entity writes its fields to a
 * filer and reads them back in the same order, after the base class has filed its own part. The
 * recording reactors turn each notification into a line of text in a log owned by the caller, so a
 * test can compare the sequence of events. A static object registers the start-up step, which must
 * have run before a test creates a database or a test entity.
 */
#include "db_test_support.h"

#include "../platform_environment.h"

#include <gtest/gtest.h>

#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbModule.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(DbTestEntity, OdDbEntity, DbTestEntity::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0x80,
                        "DBTESTENTITY", "DbTests|Test entity");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(DbTestEntity);
ODRX_DXF_DEFINE_MEMBERS(DbTestWatcher, OdDbObject, DbTestWatcher::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "DBTESTWATCHER", "DbTests|Test watcher");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(DbTestWatcher);

// The base class reads its part first, and its error is passed on before a field here is touched.
// The reads below must keep the order and types of dwgOutFields, since the fields carry no tags of
// their own.
OdResult DbTestEntity::dwgInFields(OdDbDwgFiler* f) {
  const OdResult r = OdDbEntity::dwgInFields(f);
  if (r != eOk) return r;
  const OdInt16 version = f->rdInt16();
  // Checked before the fields are read, so a refused object keeps the values it had. Versions up
  // to kVersion share one layout.
  if (version > kVersion) return eMakeMeProxy;
  b = f->rdBool();
  i8 = f->rdInt8();
  u8 = f->rdUInt8();
  i16 = f->rdInt16();
  i32 = f->rdInt32();
  i64 = f->rdInt64();
  d = f->rdDouble();
  s = f->rdString();
  p2 = f->rdPoint2d();
  p3 = f->rdPoint3d();
  v2 = f->rdVector2d();
  v3 = f->rdVector3d();
  softPtr = f->rdSoftPointerId();
  hardPtr = f->rdHardPointerId();
  softOwner = f->rdSoftOwnershipId();
  hardOwner = f->rdHardOwnershipId();
  const OdUInt32 n = f->rdUInt32();
  bytes.resize(n);
  // An empty array is stored as its count alone, and data() of an empty vector may be null, so the
  // call is skipped. dwgOutFields does the same.
  if (n) f->rdBytes(bytes.data(), n);
  return eOk;
}

void DbTestEntity::dwgOutFields(OdDbDwgFiler* f) const {
  OdDbEntity::dwgOutFields(f);
  // Writes the member rather than kVersion. Raising it to 3 makes dwgInFields refuse the object
  // although the layout behind it is unchanged.
  f->wrInt16(writtenVersion);
  f->wrBool(b);
  f->wrInt8(i8);
  f->wrUInt8(u8);
  f->wrInt16(i16);
  f->wrInt32(i32);
  f->wrInt64(i64);
  f->wrDouble(d);
  f->wrString(s);
  f->wrPoint2d(p2);
  f->wrPoint3d(p3);
  f->wrVector2d(v2);
  f->wrVector3d(v3);
  f->wrSoftPointerId(softPtr);
  f->wrHardPointerId(hardPtr);
  f->wrSoftOwnershipId(softOwner);
  f->wrHardOwnershipId(hardOwner);
  f->wrUInt32(static_cast<OdUInt32>(bytes.size()));
  if (!bytes.empty()) f->wrBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
}

OdResult DbTestEntity::subGetGeomExtents(OdGeExtents3d& extents) const {
  // A unit cube with p3 as its lowest corner: p3 = (1, 2, 3) gives (1, 2, 3) to (2, 3, 4).
  extents = OdGeExtents3d(p3, p3 + OdGeVector3d(1.0, 1.0, 1.0));
  return eOk;
}

OdResult DbTestEntity::subTransformBy(const OdGeMatrix3d& xform) {
  // Only p3 follows the transformation; p2 and the vectors keep their values.
  p3.transformBy(xform);
  return eOk;
}

std::string hex(const OdDbObjectId& id) { return id.getHandle().ascii().toUtf8(); }

void RecordingObjectReactor::openedForModify(const OdDbObject* o) { m_log.add("openedForModify:" + hex(o->objectId())); }
void RecordingObjectReactor::modified(const OdDbObject* o) {
  // The suffix appears only when noteUndoing is set, so other tests see the plain
  // "modified:handle" line.
  m_log.add("modified:" + hex(o->objectId()) + (noteUndoing ? (o->isUndoing() ? ":undoing" : ":live") : ""));
}
void RecordingObjectReactor::erased(const OdDbObject* o, bool erasing) {
  m_log.add("erased:" + hex(o->objectId()) + (erasing ? ":1" : ":0"));
}
void RecordingObjectReactor::unappended(const OdDbObject* o) { m_log.add("unappended:" + hex(o->objectId())); }
void RecordingObjectReactor::reappended(const OdDbObject* o) { m_log.add("reappended:" + hex(o->objectId())); }
void RecordingObjectReactor::modifyUndone(const OdDbObject* o) { m_log.add("modifyUndone:" + hex(o->objectId())); }

void RecordingDbReactor::objectAppended(const OdDbDatabase*, const OdDbObject* o) {
  m_log.add("objectAppended:" + hex(o->objectId()));
}
void RecordingDbReactor::objectModified(const OdDbDatabase*, const OdDbObject* o) {
  m_log.add("objectModified:" + hex(o->objectId()));
}
void RecordingDbReactor::objectErased(const OdDbDatabase*, const OdDbObject* o, bool erased) {
  m_log.add("objectErased:" + hex(o->objectId()) + (erased ? ":1" : ":0"));
}
void RecordingDbReactor::headerSysVarChanged(const OdDbDatabase*, const OdString& name) {
  m_log.add("headerSysVarChanged:" + name.toUtf8());
}

namespace {

// Nothing reads the pointer; its initializer is what matters, as it registers the start-up step
// before main runs.
[[maybe_unused]] ::testing::Environment* const g_env = addPlatformEnvironment({
    .afterStart =
        [] {
          odDbInitialize();
          // The null check keeps a class that is already registered from being registered twice.
          if (!DbTestEntity::desc()) DbTestEntity::rxInit();
          if (!DbTestWatcher::desc()) DbTestWatcher::rxInit();
        },
});

}  // namespace

OdDbHostAppServices& testServices() { return platformTestHost(); }

OdDbDatabasePtr newTestDatabase() { return platformTestHost().createDatabase(true, OdDb::kMetric); }

OdDbObjectId appendTestEntity(OdDbDatabase* db, OdInt32 value) {
  // The block and the entity are held by smart pointers that let go on return, so the caller can
  // open the returned id again at once, even for writing.
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  DbTestEntityPtr e = DbTestEntity::createObject();
  e->setDatabaseDefaults(db);
  e->i32 = value;
  return ms->appendOdDbEntity(e);
}
