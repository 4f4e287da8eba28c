// The order of object and database notifications, failing reactors and nested notifications.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "db_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "win/WinDebugOutput.h"

namespace {

struct OrderCase {
  const char* name;
  // Acts on the prepared entity (id); a reactor pair listens to it and to the database.
  std::function<void(OdDbDatabase*, OdDbObjectId&, RecordingObjectReactor&)> act;
  std::vector<std::string> expected;  // "H" stands for the entity's handle
};

std::vector<std::string> withHandle(const std::vector<std::string>& lines, const std::string& h) {
  std::vector<std::string> out;
  for (std::string s : lines) {
    const auto at = s.find(":H");
    if (at != std::string::npos) s.replace(at + 1, 1, h);
    out.push_back(s);
  }
  return out;
}

const OrderCase kOrderCases[] = {
    {"open_for_write_without_change",
     [](OdDbDatabase*, OdDbObjectId& id, RecordingObjectReactor&) { id.openObject(OdDb::kForWrite); },
     {"openedForModify:H"}},
    {"close_after_change",
     [](OdDbDatabase*, OdDbObjectId& id, RecordingObjectReactor&) {
       DbTestEntity::cast(id.openObject(OdDb::kForWrite))->setValue(3);
     },
     {"openedForModify:H", "modified:H", "objectModified:H"}},
    {"read_open_is_quiet",
     [](OdDbDatabase*, OdDbObjectId& id, RecordingObjectReactor&) { id.openObject(OdDb::kForRead); }, {}},
    {"append",
     [](OdDbDatabase* db, OdDbObjectId& id, RecordingObjectReactor& r) {
       OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
       DbTestEntityPtr e = DbTestEntity::createObject();
       e->addReactor(&r);
       id = ms->appendOdDbEntity(e);
     },
     {"objectAppended:H", "modified:H", "objectModified:H"}},
    {"erase",
     [](OdDbDatabase*, OdDbObjectId& id, RecordingObjectReactor&) { id.openObject(OdDb::kForWrite)->erase(); },
     {"openedForModify:H", "erased:H:1", "objectErased:H:1", "modified:H", "objectModified:H"}},
    {"unerase",
     [](OdDbDatabase*, OdDbObjectId& id, RecordingObjectReactor& r) {
       id.openObject(OdDb::kForWrite)->erase();
       (void)r;
       id.openObject(OdDb::kForWrite, true)->erase(false);
     },
     {"openedForModify:H", "erased:H:1", "objectErased:H:1", "modified:H", "objectModified:H", "openedForModify:H",
      "erased:H:0", "objectErased:H:0", "modified:H", "objectModified:H"}},
    {"nested_write_opens_report_once",
     [](OdDbDatabase*, OdDbObjectId& id, RecordingObjectReactor&) {
       DbTestEntityPtr a = DbTestEntity::cast(id.openObject(OdDb::kForWrite));
       DbTestEntityPtr b = DbTestEntity::cast(id.openObject(OdDb::kForWrite));
       a->setValue(1);
       b->setValue(2);
     },
     {"openedForModify:H", "modified:H", "objectModified:H"}},
};

class NotificationOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NotificationOrder, MatchesTable) {
  // Declared first: the reactors must outlive the database they listen to.
  EventLog log;
  RecordingObjectReactor objReactor(log);
  RecordingDbReactor dbReactor(log);
  OdDbDatabasePtr db = newTestDatabase();
  OdDbObjectId id = appendTestEntity(db);
  id.openObject()->addReactor(&objReactor);
  db->addReactor(&dbReactor);
  GetParam().act(db, id, objReactor);
  // Only what concerns the entity: an append also modifies model space, for one.
  std::vector<std::string> mine;
  for (const std::string& line : log.lines)
    if (line.find(":" + hex(id)) != std::string::npos) mine.push_back(line);
  EXPECT_EQ(mine, withHandle(GetParam().expected, hex(id)));
  db->removeReactor(&dbReactor);
}

INSTANTIATE_TEST_SUITE_P(Events, NotificationOrder, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ThrowingReactor : public OdStaticRxObject<OdDbObjectReactor> {
public:
  void modified(const OdDbObject*) override { throw std::runtime_error("reactor failure"); }
};

TEST(Notifications, ThrowingReactorIsReportedAndTheEditStands) {
  // Declared first: the reactors must outlive the database they listen to.
  ThrowingReactor thrower;
  EventLog log;
  RecordingObjectReactor after(log);
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId id = appendTestEntity(db, 1);
  id.openObject()->addReactor(&thrower);
  id.openObject()->addReactor(&after);
  DebugOutputCapture capture;
  DbTestEntity::cast(id.openObject(OdDb::kForWrite))->setValue(42);
  EXPECT_EQ(DbTestEntity::cast(id.openObject())->value(), 42);
  EXPECT_NE(capture.text().find(u"reactor failure"), std::u16string::npos);
  // The reactor after the failing one is still told.
  EXPECT_EQ(log.lines, withHandle({"openedForModify:H", "modified:H"}, hex(id)));
}

// Changes another entity whenever its own entity is modified, and its own entity again.
class PropagatingReactor : public OdStaticRxObject<OdDbObjectReactor> {
public:
  OdDbObjectId other;
  int calls = 0;
  void modified(const OdDbObject* o) override {
    ++calls;
    DbTestEntity::cast(other.openObject(OdDb::kForWrite))->setValue(o->objectId().getHandle().value() ? 7 : 0);
    // Writing to the same object again inside its own notification must not start it again.
    DbTestEntity::cast(o->objectId().openObject(OdDb::kForWrite))->setValue(99);
  }
};

TEST(Notifications, NestedNotificationsDoNotReenterTheSameEvent) {
  // Declared first: the reactors must outlive the database they listen to.
  PropagatingReactor reactor;
  EventLog log;
  RecordingObjectReactor onB(log);
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId a = appendTestEntity(db, 1);
  const OdDbObjectId b = appendTestEntity(db, 2);
  reactor.other = b;
  a.openObject()->addReactor(&reactor);
  b.openObject()->addReactor(&onB);
  DbTestEntity::cast(a.openObject(OdDb::kForWrite))->setValue(5);
  EXPECT_EQ(reactor.calls, 1);
  EXPECT_EQ(DbTestEntity::cast(b.openObject())->value(), 7);
  EXPECT_EQ(DbTestEntity::cast(a.openObject())->value(), 99);
  EXPECT_EQ(log.lines, withHandle({"openedForModify:H", "modified:H"}, hex(b)));
}

TEST(Notifications, NotifyOpenWithGraphicsChangeIsSeenAsNotify) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId id = appendTestEntity(db);
  struct Probe : OdStaticRxObject<OdDbDatabaseReactor> {
    int modifiedWhileNotify = 0, modifiedPlain = 0;
    void objectModified(const OdDbDatabase*, const OdDbObject* o) override {
      (o->isNotifyEnabled() ? modifiedWhileNotify : modifiedPlain)++;
    }
  } probe;
  db->addReactor(&probe);
  OdDbEntity::cast(id.openObject(OdDb::kForNotify))->recordGraphicsModified();
  DbTestEntity::cast(id.openObject(OdDb::kForWrite))->setValue(2);
  EXPECT_EQ(probe.modifiedWhileNotify, 1);
  EXPECT_EQ(probe.modifiedPlain, 1);
  db->removeReactor(&probe);
}

TEST(Notifications, PersistentReactorsAreToldAndFiled) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId watched = appendTestEntity(db);
  const OdDbObjectId watcher = db->addOdDbObject(DbTestWatcher::createObject(), db->getNamedObjectsDictionaryId());
  watched.openObject(OdDb::kForWrite)->addPersistentReactor(watcher);
  DbTestEntity::cast(watched.openObject(OdDb::kForWrite))->setValue(1);
  watched.openObject(OdDb::kForWrite)->erase();
  DbTestWatcherPtr w = DbTestWatcher::cast(watcher.openObject());
  EXPECT_EQ(w->heardModified, 3);  // the reactor being added, the change, the erase
  EXPECT_EQ(w->heardErased, 1);
  w.release();
  watched.openObject(OdDb::kForWrite, true)->erase(false);
  const std::vector<OdUInt8> bytes = db->writeToMemory();
  OdDbDatabasePtr back = testServices().createDatabase(false);
  back->readFromMemory(bytes.data(), bytes.size());
  OdDbObjectPtr again = back->getOdDbObjectId(watched.getHandle()).openObject();
  EXPECT_TRUE(again->hasPersistentReactor(back->getOdDbObjectId(watcher.getHandle())));
}

}  // namespace
