// The order of object and database notifications, failing reactors and nested notifications.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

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

// Changes another entity whenever its own entity is modified, and its own entity again the first
// time.
class PropagatingReactor : public OdStaticRxObject<OdDbObjectReactor> {
public:
  OdDbObjectId other;
  int calls = 0;
  int depth = 0;
  bool reentered = false;
  void modified(const OdDbObject* o) override {
    ++calls;
    reentered = reentered || depth > 0;
    ++depth;
    DbTestEntity::cast(other.openObject(OdDb::kForWrite))->setValue(o->objectId().getHandle().value() ? 7 : 0);
    // Writing to the same object again inside its own notification does not start it again: it
    // is heard once this one has returned.
    if (calls == 1) DbTestEntity::cast(o->objectId().openObject(OdDb::kForWrite))->setValue(99);
    --depth;
  }
};

TEST(Notifications, NestedNotificationsFollowInsteadOfReenteringTheSameEvent) {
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
  EXPECT_EQ(reactor.calls, 2);
  EXPECT_FALSE(reactor.reentered);
  EXPECT_EQ(DbTestEntity::cast(b.openObject())->value(), 7);
  EXPECT_EQ(DbTestEntity::cast(a.openObject())->value(), 99);
  EXPECT_EQ(log.lines, withHandle({"openedForModify:H", "modified:H", "openedForModify:H", "modified:H"}, hex(b)));
}

// Two entities whose reactors keep each other one above the other, up to a ceiling: each reactor
// hears every value its entity takes.
class FollowerReactor : public OdStaticRxObject<OdDbObjectReactor> {
public:
  OdDbObjectId other;
  OdInt32 ceiling = 3;
  std::vector<OdInt32> heard;
  void modified(const OdDbObject* o) override {
    const OdInt32 value = DbTestEntity::cast(o)->value();
    heard.push_back(value);
    if (value + 1 <= ceiling) DbTestEntity::cast(other.openObject(OdDb::kForWrite))->setValue(value + 1);
  }
};

struct FollowCase {
  const char* name;
  OdInt32 ceiling;
  std::vector<OdInt32> heardByA, heardByB;
};

const FollowCase kFollowCases[] = {
    {"stops_at_3", 3, {1, 3}, {2}},
    {"stops_at_6", 6, {1, 3, 5}, {2, 4, 6}},
};

class ReactorCycles : public ::testing::TestWithParam<FollowCase> {};

TEST_P(ReactorCycles, EveryChangeIsHeard) {
  const FollowCase& c = GetParam();
  FollowerReactor onA, onB;
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId a = appendTestEntity(db, 0);
  const OdDbObjectId b = appendTestEntity(db, 0);
  onA.other = b;
  onB.other = a;
  onA.ceiling = onB.ceiling = c.ceiling;
  a.openObject()->addReactor(&onA);
  b.openObject()->addReactor(&onB);
  DbTestEntity::cast(a.openObject(OdDb::kForWrite))->setValue(1);
  EXPECT_EQ(onA.heard, c.heardByA);
  EXPECT_EQ(onB.heard, c.heardByB);
}

INSTANTIATE_TEST_SUITE_P(Cycles, ReactorCycles, ::testing::ValuesIn(kFollowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A reactor that changes its own entity every time it hears it is cut after 64 rounds, and the
// debugger output says so.
TEST(Notifications, EndlessCycleIsCutWithALine) {
  class Restless : public OdStaticRxObject<OdDbObjectReactor> {
  public:
    int calls = 0;
    void modified(const OdDbObject* o) override {
      ++calls;
      DbTestEntity::cast(o->objectId().openObject(OdDb::kForWrite))->setValue(calls);
    }
  } restless;
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId a = appendTestEntity(db, 0);
  a.openObject()->addReactor(&restless);
  DebugOutputCapture capture;
  DbTestEntity::cast(a.openObject(OdDb::kForWrite))->setValue(1);
  EXPECT_EQ(restless.calls, 65);
  EXPECT_NE(capture.text().find(u"64 rounds"), std::u16string::npos);
  // The cut leaves nothing queued behind.
  restless.calls = 100;
  a.openObject()->removeReactor(&restless);
  DbTestEntity::cast(a.openObject(OdDb::kForWrite))->setValue(1);
  EXPECT_EQ(restless.calls, 100);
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
