// Ids, handles, opening and erasing, header variables.

#include <gtest/gtest.h>

#include <unordered_set>

#include "db_test_support.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbObjectClass.h"

// Checks the rules for naming, opening, erasing and owning objects, and for setting header
// variables, with a new database for each test that needs one. An object is reached through its
// id: openObject hands out a smart pointer, and the open lasts until the last such pointer is
// gone. Inner blocks and release() calls therefore end one open before the next check begins.
// Refusals come back in two ways, as a returned error code or as a thrown OdError, and the tests
// pin down which one applies.
TEST(OdDbHandle, HexTextRoundTrips) {
  EXPECT_EQ(OdDbHandle(0x2A).ascii(), OdString("2A"));
  EXPECT_EQ(OdDbHandle(0).ascii(), OdString("0"));
  EXPECT_EQ(OdDbHandle(0xFFFFFFFFFFFFFFFFull).ascii(), OdString("FFFFFFFFFFFFFFFF"));
  EXPECT_EQ(OdDbHandle(OdString("2a")).value(), 0x2Au);
  // One bad digit voids the whole text: the result is null, not the 0x12 read before the G.
  EXPECT_TRUE(OdDbHandle(OdString("12G")).isNull());
  EXPECT_TRUE(OdDbHandle(OdString("11112222333344445")).isNull());  // 17 digits
}

TEST(OdDbObjectId, NullErasedAndHashByHandle) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId id = appendTestEntity(db);
  EXPECT_FALSE(id.isNull());
  EXPECT_TRUE(id.isValid());
  EXPECT_EQ(id.database(), db.get());
  // The hash depends on the handle alone, so ids from two databases that share a handle also share
  // a hash; only equality can tell them apart.
  EXPECT_EQ(std::hash<OdDbObjectId>()(id), std::hash<OdUInt64>()(id.getHandle().value()));
  std::unordered_set<OdDbObjectId> set{id, id};
  EXPECT_EQ(set.size(), 1u);
  {
    OdDbObjectPtr obj = id.openObject(OdDb::kForWrite);
    // The class is read off the id while a writer holds the object, which stays as it was.
    const long refs = obj->numRefs();
    EXPECT_EQ(odDbObjectClassOf(id), DbTestEntity::desc());
    // A reference left behind by the lookup would keep the object open past this block, because
    // the open ends with the last pointer.
    EXPECT_EQ(obj->numRefs(), refs);
    EXPECT_TRUE(obj->isWriteEnabled());
    ASSERT_EQ(obj->erase(), eOk);
  }
  // Erasing marks the object but does not clear the id, which still names it and can be used to
  // bring it back.
  EXPECT_TRUE(id.isErased());
  EXPECT_FALSE(id.isNull());
  EXPECT_EQ(odDbObjectClassOf(id), DbTestEntity::desc());  // an erased object still has its class
  EXPECT_TRUE(OdDbObjectId().isNull());
  EXPECT_EQ(odDbObjectClassOf(OdDbObjectId()), nullptr);
}

TEST(OdDbDatabase, GetObjectIdByHandleNeverCreatesUnlessAsked) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId id = appendTestEntity(db);
  EXPECT_EQ(db->getOdDbObjectId(id.getHandle()), id);
  const OdDbHandle unknown(0x7FFFFF);
  EXPECT_TRUE(db->getOdDbObjectId(unknown).isNull());
  // Asked twice on purpose: a failed lookup must not register the handle as a side effect and so
  // succeed the next time.
  EXPECT_TRUE(db->getOdDbObjectId(unknown).isNull());
  const OdDbObjectId made = db->getOdDbObjectId(unknown, true);
  EXPECT_FALSE(made.isNull());
  // Not null and valid are separate questions: this id carries a handle, but there is no object to
  // open through it.
  EXPECT_FALSE(made.isValid());
  EXPECT_EQ(odDbObjectClassOf(made), nullptr);  // a handle with no object behind it
  EXPECT_TRUE(db->getOdDbObjectId(OdDbHandle()).isNull());
}

TEST(OdDbDatabase, DefaultContents) {
  OdDbDatabasePtr db = newTestDatabase();
  OdDbLayerTablePtr layers = OdDbLayerTable::cast(db->getLayerTableId().openObject());
  ASSERT_TRUE(layers.get());
  EXPECT_EQ(layers->getAt("0"), db->getLayerZeroId());
  EXPECT_EQ(db->getCLAYER(), db->getLayerZeroId());
  EXPECT_FALSE(db->getModelSpaceId().isNull());
  EXPECT_FALSE(db->getNamedObjectsDictionaryId().isNull());
  EXPECT_EQ(db->getINSUNITS(), OdDb::kUnitsMillimeters);
  // newTestDatabase returns a database that already has its default contents, so initializing it
  // again is refused.
  EXPECT_THROW(db->initialize(), OdError);
}

TEST(OdDbObject, OpenModes) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId id = appendTestEntity(db, 5);
  {
    DbTestEntityPtr r1 = DbTestEntity::cast(id.openObject(OdDb::kForRead));
    DbTestEntityPtr r2 = DbTestEntity::cast(id.openObject(OdDb::kForRead));
    ASSERT_TRUE(r1.get() && r2.get());
    EXPECT_EQ(r1.get(), r2.get());
    EXPECT_TRUE(r1->isReadEnabled());
    EXPECT_FALSE(r1->isWriteEnabled());
    EXPECT_THROW(r1->setValue(1), OdError);
    // The open mode belongs to the object, not to the pointer: r1 and r2 are the same object, so
    // upgrading through r1 makes r2 writable too, even with two readers open.
    EXPECT_EQ(r1->upgradeOpen(), eOk);
    EXPECT_TRUE(r2->isWriteEnabled());
    r1->setValue(6);
    EXPECT_EQ(r1->downgradeOpen(), eOk);
    EXPECT_FALSE(r1->isWriteEnabled());
  }
  DbTestEntity* raw = nullptr;
  {
    DbTestEntityPtr w = DbTestEntity::cast(id.openObject(OdDb::kForWrite));
    EXPECT_EQ(w->value(), 6);
    // A plain pointer holds no reference, so it does not prolong the open. Reading it after the
    // block relies on the database keeping the closed object in memory.
    raw = w.get();
  }
  // The open ended with the last pointer: the object is not readable without a new open.
  EXPECT_FALSE(raw->isReadEnabled());
  {
    OdDbObjectPtr n = id.openObject(OdDb::kForNotify);
    EXPECT_TRUE(n->isNotifyEnabled());
    EXPECT_FALSE(n->isWriteEnabled());
  }
}

TEST(OdDbObject, ErasedObjectsOpenOnlyWhenAsked) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId id = appendTestEntity(db);
  id.openObject(OdDb::kForWrite)->erase();
  OdDbObjectPtr p;
  // Three ways to meet an erased object: this overload returns the code and leaves p null,
  // safeOpenObject throws, and passing true as the second argument of openObject opens it anyway.
  EXPECT_EQ(id.openObject(p, OdDb::kForRead), eWasErased);
  EXPECT_TRUE(p.isNull());
  EXPECT_THROW(id.safeOpenObject(), OdError);
  OdDbObjectPtr erased = id.openObject(OdDb::kForWrite, true);
  ASSERT_TRUE(erased.get());
  // Erasing twice is reported as an error code, while erase(false) restores the object.
  EXPECT_EQ(erased->erase(true), eWasErased);
  EXPECT_EQ(erased->erase(false), eOk);
  erased.release();
  EXPECT_FALSE(id.isErased());
}

TEST(OdDbObject, NewObjectAndOwnership) {
  OdDbDatabasePtr db = newTestDatabase();
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  DbTestEntityPtr e = DbTestEntity::createObject();
  EXPECT_FALSE(e->isPersistent());
  // An object made by createObject is writable at once, without an open, and belongs to no
  // database until it is appended.
  EXPECT_TRUE(e->isWriteEnabled());
  const OdDbObjectId id = ms->appendOdDbEntity(e);
  EXPECT_TRUE(e->isNewObject());
  EXPECT_TRUE(e->isPersistent());
  EXPECT_EQ(e->ownerId(), db->getModelSpaceId());
  EXPECT_THROW(ms->appendOdDbEntity(e), OdError);
  // Ends the open that began with creation. The object counts as new only until then, so the next
  // open sees isNewObject() false.
  e.release();
  DbTestEntityPtr again = DbTestEntity::cast(id.openObject());
  EXPECT_FALSE(again->isNewObject());
}

TEST(OdDbObject, ExtensionDictionary) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId id = appendTestEntity(db);
  OdDbObjectPtr obj = id.openObject(OdDb::kForWrite);
  EXPECT_TRUE(obj->extensionDictionary().isNull());
  const OdDbObjectId dictId = obj->createExtensionDictionary();
  EXPECT_FALSE(dictId.isNull());
  // Creating is repeatable: a second call returns the existing dictionary and does not replace it.
  EXPECT_EQ(obj->createExtensionDictionary(), dictId);
  {
    OdDbDictionaryPtr dict = OdDbDictionary::cast(dictId.openObject(OdDb::kForWrite));
    EXPECT_EQ(dict->ownerId(), id);
    dict->setAt("DATA", DbTestEntity::createObject());
  }
  // The DATA entry blocks the release; a dictionary is given up only when it is empty.
  EXPECT_EQ(obj->releaseExtensionDictionary(), eContainerNotEmpty);
}

TEST(OdDbDatabase, HeaderVariablesReportChangesAndRefuseNaN) {
  OdDbDatabasePtr db = newTestDatabase();
  EventLog log;
  RecordingDbReactor reactor(log);
  db->addReactor(&reactor);
  db->setLWDISPLAY(true);
  db->setLWDISPLAY(true);  // unchanged: no notification
  db->setANGBASE(0.5);
  db->setLIMMAX(OdGePoint2d(10.0, 20.0));
  db->setUCSXDIR(OdGeVector3d(0.0, 1.0, 0.0));
  EXPECT_THROW(db->setANGBASE(std::nan("")), OdError);
  EXPECT_THROW(db->setUCSORG(OdGePoint3d(0.0, INFINITY, 0.0)), OdError);
  // Seven sets give four lines: the repeated LWDISPLAY and the two refused values add none. The
  // first LWDISPLAY line also shows that the default was false.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"headerSysVarChanged:LWDISPLAY", "headerSysVarChanged:ANGBASE",
                                                 "headerSysVarChanged:LIMMAX", "headerSysVarChanged:UCSXDIR"}));
  EXPECT_TRUE(db->getLWDISPLAY());
  EXPECT_EQ(db->getANGBASE(), 0.5);
  // The reactor is declared after the database and so is destroyed before it; without this call
  // the database would be left with a dangling listener.
  db->removeReactor(&reactor);
}

TEST(OdDbEntity, DatabaseDefaultsAndLayerByName) {
  OdDbDatabasePtr db = newTestDatabase();
  DbTestEntityPtr e = DbTestEntity::createObject();
  // An entity outside a database has nowhere to take defaults from, so the database must be passed
  // in.
  EXPECT_THROW(e->setDatabaseDefaults(), OdError);
  e->setDatabaseDefaults(db);
  EXPECT_EQ(e->layerId(), db->getLayerZeroId());
  EXPECT_EQ(e->linetypeId(), db->getLinetypeByLayerId());
  EXPECT_TRUE(e->color().isByLayer());
  // An unknown layer name returns a code and does not throw. Layer names can be looked up here
  // although the entity was never appended.
  EXPECT_EQ(e->setLayer(OdString("missing")), eKeyNotFound);
  EXPECT_EQ(e->setLayer(OdString("0")), eOk);
  EXPECT_EQ(e->layer(), OdString("0"));
}
