// Undo, redo and transactions.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db_test_support.h"
#include "od/base/OdError.h"
#include "od/db/ExUndoController.h"
#include "od/db/OdDbBlockTableRecord.h"

namespace {

OdInt32 valueOf(const OdDbObjectId& id) { return DbTestEntity::cast(id.openObject(OdDb::kForRead, true))->value(); }
void setValue(const OdDbObjectId& id, OdInt32 v) { DbTestEntity::cast(id.openObject(OdDb::kForWrite))->setValue(v); }

struct UndoCase {
  const char* name;
  // The step that one undo record holds; a and b exist (values 1 and 2) before it.
  std::function<void(OdDbDatabase*, OdDbObjectId& a, OdDbObjectId& b, OdDbObjectId& made)> step;
  // The state of a, b and made after the step, and before it (made: -1 absent, else its value).
  OdInt32 aAfter, bAfter, madeAfter;
  bool aErasedAfter;
};

const UndoCase kUndoCases[] = {
    {"modify", [](OdDbDatabase*, OdDbObjectId& a, OdDbObjectId&, OdDbObjectId&) { setValue(a, 10); }, 10, 2, -1, false},
    {"modify_twice_in_one_record",
     [](OdDbDatabase*, OdDbObjectId& a, OdDbObjectId&, OdDbObjectId&) {
       setValue(a, 10);
       setValue(a, 11);
     },
     11, 2, -1, false},
    {"several_objects",
     [](OdDbDatabase*, OdDbObjectId& a, OdDbObjectId& b, OdDbObjectId&) {
       setValue(a, 10);
       setValue(b, 20);
     },
     10, 20, -1, false},
    {"erase", [](OdDbDatabase*, OdDbObjectId& a, OdDbObjectId&, OdDbObjectId&) { a.openObject(OdDb::kForWrite)->erase(); },
     1, 2, -1, true},
    {"append",
     [](OdDbDatabase* db, OdDbObjectId&, OdDbObjectId&, OdDbObjectId& made) { made = appendTestEntity(db, 30); },
     1, 2, 30, false},
    {"append_then_modify",
     [](OdDbDatabase* db, OdDbObjectId&, OdDbObjectId&, OdDbObjectId& made) {
       made = appendTestEntity(db, 30);
       setValue(made, 31);
     },
     1, 2, 31, false},
};

class UndoRedo : public ::testing::TestWithParam<UndoCase> {};

TEST_P(UndoRedo, UndoRestoresAndRedoReapplies) {
  const UndoCase& c = GetParam();
  OdDbDatabasePtr db = newTestDatabase();
  OdDbObjectId a = appendTestEntity(db, 1), b = appendTestEntity(db, 2), made;
  db->startUndoRecord();
  c.step(db, a, b, made);
  auto expectAfter = [&] {
    EXPECT_EQ(valueOf(a), c.aAfter);
    EXPECT_EQ(valueOf(b), c.bAfter);
    EXPECT_EQ(a.isErased(), c.aErasedAfter);
    if (c.madeAfter >= 0) {
      EXPECT_FALSE(made.isErased());
      EXPECT_EQ(valueOf(made), c.madeAfter);
    }
  };
  expectAfter();
  ASSERT_TRUE(db->hasUndo());
  db->undo();
  EXPECT_EQ(valueOf(a), 1);
  EXPECT_EQ(valueOf(b), 2);
  EXPECT_FALSE(a.isErased());
  if (c.madeAfter >= 0) {
    EXPECT_TRUE(made.isErased());
    EXPECT_TRUE(made.openObject().isNull());
    // Nor is it found in model space any more.
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
    EXPECT_FALSE(ms->entityIds().contains(made));
  }
  ASSERT_TRUE(db->hasRedo());
  db->redo();
  expectAfter();
  db->undo();
  db->redo();
  expectAfter();
}

INSTANTIATE_TEST_SUITE_P(Steps, UndoRedo, ::testing::ValuesIn(kUndoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Undo, UnerasedObjectsAreErasedAgainAndNotificationsSayUndoing) {
  // Declared first: the reactors must outlive the database they listen to.
  EventLog log;
  RecordingObjectReactor reactor(log);
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId a = appendTestEntity(db, 1);
  a.openObject(OdDb::kForWrite)->erase();
  reactor.noteUndoing = true;
  a.openObject(OdDb::kForRead, true)->addReactor(&reactor);
  db->startUndoRecord();
  a.openObject(OdDb::kForWrite, true)->erase(false);
  log.clear();
  db->undo();
  EXPECT_TRUE(a.isErased());
  const std::string h = hex(a);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"erased:" + h + ":1", "modifyUndone:" + h, "modified:" + h + ":undoing"}));
}

// Changes b whenever a is modified, also while undoing: the nested change lands in the redo
// record, so undo and redo stay consistent.
class FollowerReactor : public OdStaticRxObject<OdDbObjectReactor> {
public:
  OdDbObjectId follower;
  void modified(const OdDbObject* o) override {
    const OdInt32 v = static_cast<const DbTestEntity*>(o)->value();
    DbTestEntity::cast(follower.openObject(OdDb::kForWrite))->setValue(v + 100);
  }
};

TEST(Undo, NestedNotificationsDuringUndo) {
  // Declared first: the reactors must outlive the database they listen to.
  FollowerReactor follower;
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId a = appendTestEntity(db, 1), b = appendTestEntity(db, 2);
  follower.follower = b;
  a.openObject()->addReactor(&follower);
  db->startUndoRecord();
  setValue(a, 5);
  EXPECT_EQ(valueOf(b), 105);
  db->undo();
  EXPECT_EQ(valueOf(a), 1);
  EXPECT_EQ(valueOf(b), 101);  // the follower saw a's restored value
  db->redo();
  EXPECT_EQ(valueOf(a), 5);
  EXPECT_EQ(valueOf(b), 105);
}

TEST(Undo, EmptyRecordIsDroppedNotMerged) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId a = appendTestEntity(db, 1);
  db->startUndoRecord();
  setValue(a, 2);
  db->startUndoRecord();  // nothing recorded in this one
  db->startUndoRecord();
  setValue(a, 3);
  db->undo();
  EXPECT_EQ(valueOf(a), 2);
  db->undo();
  EXPECT_EQ(valueOf(a), 1);
}

// Whether a step opened with startUndoRecord left anything to undo.
struct MarkCase {
  const char* name;
  std::function<void(OdDbDatabase*, const OdDbObjectId&)> step;
  bool marked;
};

const MarkCase kMarkCases[] = {
    {"nothing", [](OdDbDatabase*, const OdDbObjectId&) {}, false},
    {"read_open_only", [](OdDbDatabase*, const OdDbObjectId& a) { (void)valueOf(a); }, false},
    {"modify", [](OdDbDatabase*, const OdDbObjectId& a) { setValue(a, 5); }, true},
    {"append", [](OdDbDatabase* db, const OdDbObjectId&) { appendTestEntity(db, 9); }, true},
    {"erase", [](OdDbDatabase*, const OdDbObjectId& a) { a.openObject(OdDb::kForWrite)->erase(); }, true},
    {"header", [](OdDbDatabase* db, const OdDbObjectId&) { db->setLWDISPLAY(true); }, true},
    {"modify_with_recording_off",
     [](OdDbDatabase* db, const OdDbObjectId& a) {
       db->disableUndoRecording(true);
       setValue(a, 5);
       db->disableUndoRecording(false);
     },
     false},
};

TEST(Undo, MarkSinceStartTellsWhetherTheStepRecordedAnything) {
  for (const MarkCase& row : kMarkCases) {
    OdDbDatabasePtr db = newTestDatabase();
    const OdDbObjectId a = appendTestEntity(db, 1);
    db->startUndoRecord();
    EXPECT_FALSE(db->hasUndoMarkSinceStart()) << row.name;
    row.step(db.get(), a);
    EXPECT_EQ(db->hasUndoMarkSinceStart(), row.marked) << row.name;
    db->startUndoRecord();
    EXPECT_FALSE(db->hasUndoMarkSinceStart()) << row.name;
  }
}

TEST(Undo, AFailedStepWithoutChangesLeavesTheEarlierStepInPlace) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId a = appendTestEntity(db, 1);
  db->startUndoRecord();
  setValue(a, 2);       // the earlier step
  db->startUndoRecord();  // the failed step: it throws before changing anything
  // "Undo the last step" asks first: the failed step has no record, and undo() would take
  // back the earlier one.
  ASSERT_FALSE(db->hasUndoMarkSinceStart());
  EXPECT_TRUE(db->hasUndo());
  EXPECT_EQ(valueOf(a), 2);
  // A failed step that did change something is taken back alone.
  db->startUndoRecord();
  setValue(a, 3);
  ASSERT_TRUE(db->hasUndoMarkSinceStart());
  db->undo();
  EXPECT_EQ(valueOf(a), 2);
}

TEST(Undo, KeepsAtMostTenRecords) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId a = appendTestEntity(db, 0);
  db->clearUndoHistory();
  for (int i = 1; i <= 15; ++i) {
    db->startUndoRecord();
    setValue(a, i);
  }
  int undone = 0;
  while (db->hasUndo()) {
    db->undo();
    ++undone;
  }
  EXPECT_EQ(undone, 10);
  EXPECT_EQ(valueOf(a), 5);
  EXPECT_THROW(db->undo(), OdError);
}

TEST(Undo, ByteLimitDropsOldestButKeepsNewest) {
  ExUndoController controller;
  controller.addRef();
  controller.setLimits(10, 100);
  for (int i = 0; i < 3; ++i) {
    OdDbUndoRecord r;
    OdDbUndoEntry e;
    e.bytes.assign(80, 0);
    r.add(std::move(e));
    controller.pushUndo(std::move(r));
  }
  EXPECT_EQ(controller.numUndoRecords(), 1u);
}

TEST(Undo, DisabledRecordingAndNewEditClearsRedo) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId a = appendTestEntity(db, 1);
  db->clearUndoHistory();
  db->disableUndoRecording(true);
  setValue(a, 2);
  db->disableUndoRecording(false);
  EXPECT_FALSE(db->hasUndo());
  db->startUndoRecord();
  setValue(a, 3);
  db->undo();
  EXPECT_TRUE(db->hasRedo());
  db->startUndoRecord();
  setValue(a, 4);
  EXPECT_FALSE(db->hasRedo());
}

TEST(Undo, HeaderVariablesAreUndone) {
  OdDbDatabasePtr db = newTestDatabase();
  db->clearUndoHistory();
  db->startUndoRecord();
  db->setLWDISPLAY(true);
  db->undo();
  EXPECT_FALSE(db->getLWDISPLAY());
  db->redo();
  EXPECT_TRUE(db->getLWDISPLAY());
}

TEST(Transactions, AbortPutsEverythingBackEvenWithUndoOff) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId a = appendTestEntity(db, 1);
  db->disableUndoRecording(true);
  db->startTransaction();
  setValue(a, 2);
  db->startTransaction();
  const OdDbObjectId made = appendTestEntity(db, 9);
  setValue(a, 3);
  db->endTransaction();
  db->abortTransaction();
  EXPECT_EQ(valueOf(a), 1);
  EXPECT_TRUE(made.isErased());
  EXPECT_EQ(db->numActiveTransactions(), 0);
  EXPECT_THROW(db->endTransaction(), OdError);
}

}  // namespace

namespace {

// Undo and redo while something is open for write would rewrite it under its holder, whose later
// writes would then go into no record: both are refused and change nothing.
struct OpenDuringUndoCase {
  const char* name;
  // Opens something for write while the step a = 2 waits to be undone; the open ends with the
  // returned pointer.
  std::function<OdDbObjectPtr(OdDbDatabase*, const OdDbObjectId& a, const OdDbObjectId& b)> open;
};

const OpenDuringUndoCase kOpenDuringUndoCases[] = {
    {"the_object_of_the_step", [](OdDbDatabase*, const OdDbObjectId& a, const OdDbObjectId&) {
       return a.openObject(OdDb::kForWrite);
     }},
    {"another_object", [](OdDbDatabase*, const OdDbObjectId&, const OdDbObjectId& b) {
       return b.openObject(OdDb::kForWrite);
     }},
    {"an_upgraded_read_open", [](OdDbDatabase*, const OdDbObjectId& a, const OdDbObjectId&) {
       OdDbObjectPtr p = a.openObject(OdDb::kForRead);
       p->upgradeOpen();
       return p;
     }},
};

class UndoWhileOpen : public ::testing::TestWithParam<OpenDuringUndoCase> {};

TEST_P(UndoWhileOpen, IsRefusedAndChangesNothing) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId a = appendTestEntity(db, 1);
  const OdDbObjectId b = appendTestEntity(db, 5);
  db->startUndoRecord();
  setValue(a, 2);
  db->startUndoRecord();
  {
    OdDbObjectPtr held = GetParam().open(db, a, b);
    for (const bool redo : {false, true}) {
      try {
        redo ? db->redo() : db->undo();
        ADD_FAILURE() << (redo ? "redo" : "undo") << " ran";
      } catch (const OdError& e) {
        EXPECT_EQ(e.code(), eWasOpenForWrite);
      }
    }
    // The holder's write goes into the current record.
    DbTestEntity::cast(held)->setValue(DbTestEntity::cast(held)->value() + 10);
  }
  EXPECT_EQ(valueOf(a) + valueOf(b), 2 + 5 + 10);
  db->undo();  // the held write
  EXPECT_EQ(valueOf(a), 2);
  EXPECT_EQ(valueOf(b), 5);
  db->undo();  // the step
  EXPECT_EQ(valueOf(a), 1);
}

INSTANTIATE_TEST_SUITE_P(Opens, UndoWhileOpen, ::testing::ValuesIn(kOpenDuringUndoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A failed step taken back with recording off (what a command does after its own failure) is gone
// for good: no redo puts it back, and the redo of an earlier undo is gone too.
TEST(Undo, AStepUndoneWithRecordingOffLeavesNoRedo) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId a = appendTestEntity(db, 1);
  db->startUndoRecord();
  setValue(a, 2);
  db->startUndoRecord();
  setValue(a, 3);  // the failed step
  db->disableUndoRecording(true);
  db->undo();
  db->disableUndoRecording(false);
  EXPECT_EQ(valueOf(a), 2);
  EXPECT_FALSE(db->hasRedo());
  EXPECT_THROW(db->redo(), OdError);
  EXPECT_EQ(valueOf(a), 2);
  db->undo();
  EXPECT_EQ(valueOf(a), 1);
  EXPECT_TRUE(db->hasRedo());  // an ordinary undo still gives a redo
}

}  // namespace
