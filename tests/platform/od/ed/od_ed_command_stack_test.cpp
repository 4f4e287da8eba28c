// The command stack: registration and lookup, groups, flags, the undo record of each run and
// commands run from inside another command's input request.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "ed_test_support.h"
#include "od/base/OdError.h"
#include "od/ed/OdEdCommand.h"
#include "od/ed/OdEdCommandStack.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

// Drives the global command stack behind odedRegCmds() with commands made from lambdas, through
// registration, lookup, removal and execution. The fixture's add() creates a command, keeps it
// alive and registers it, and TearDown() removes the groups that are left, so that one test's
// commands do not reach the next. The undo fixture adds a drawing, a stream and a context, and its
// commands write the drawing's ANGBASE, so that the value found after each undo() shows where a
// record began. The stack outlives each test, so a command registered without add() has to be
// removed before its object ends.
class LambdaCommand : public OdEdCommand {
public:
  LambdaCommand(const char* group, const char* global, const char* local, OdInt32 flags,
                std::function<void(OdEdCommandContext*)> run)
      : m_group(group), m_global(global), m_local(local), m_flags(flags), m_run(std::move(run)) {}
  const OdString groupName() const override { return m_group; }
  const OdString globalName() const override { return m_global; }
  const OdString localName() const override { return m_local; }
  OdInt32 flags() const override { return m_flags; }
  void execute(OdEdCommandContext* ctx) override { m_run(ctx); }

private:
  OdString m_group, m_global, m_local;
  OdInt32 m_flags;
  std::function<void(OdEdCommandContext*)> m_run;
};
using StaticCommand = OdStaticRxObject<LambdaCommand>;

// Commands live on the heap for the test and leave the global stack with it.
class CommandStackTest : public ::testing::Test {
protected:
  // The default run does nothing, for tests that look only at names. The returned pointer is for
  // comparison with lookup results; m_commands owns the object until the fixture is destroyed.
  OdEdCommand* add(const char* group, const char* global, const char* local, OdInt32 flags,
                   std::function<void(OdEdCommandContext*)> run = [](OdEdCommandContext*) {}) {
    // Stored before it is registered, so the object already has its owner if addCommand() throws.
    m_commands.push_back(std::make_unique<StaticCommand>(group, global, local, flags, std::move(run)));
    odedRegCmds()->addCommand(m_commands.back().get());
    return m_commands.back().get();
  }
  // Runs before the fixture's members are destroyed, so the stack drops its entries while the
  // commands they refer to still exist.
  void TearDown() override {
    for (const OdString& g : odedRegCmds()->groupNames()) odedRegCmds()->removeGroup(g);
  }
  std::vector<std::unique_ptr<StaticCommand>> m_commands;
};

TEST_F(CommandStackTest, LooksUpByGlobalAndLocalNameIgnoringCase) {
  OdEdCommand* erase = add("Engine Commands", "VhErase", "Cancella", 0);
  OdEdCommand* zoom = add("Engine Commands", "VhZoomWinCmd", "VhZoomWinCmd", 0);
  OdEdCommandStack& s = *odedRegCmds();

  EXPECT_EQ(s.lookupCmd(OdString("VhErase")).get(), erase);
  EXPECT_EQ(s.lookupCmd(OdString("vherase"), OdEdCommandStack::kGlobalNames).get(), erase);
  EXPECT_EQ(s.lookupCmd(OdString("CANCELLA"), OdEdCommandStack::kLocalNames).get(), erase);
  // Each kind of lookup compares only its kind of name.
  EXPECT_TRUE(s.lookupCmd(OdString("Cancella"), OdEdCommandStack::kGlobalNames).isNull());
  EXPECT_TRUE(s.lookupCmd(OdString("VhErase"), OdEdCommandStack::kLocalNames).isNull());
  // A group name narrows the search: the same command is found in its own group and not through
  // another one.
  EXPECT_EQ(s.lookupCmd(OdString("VhZoomWinCmd"), 3, OdString("Engine Commands")).get(), zoom);
  EXPECT_TRUE(s.lookupCmd(OdString("VhZoomWinCmd"), 3, OdString("Other")).isNull());
  EXPECT_TRUE(s.lookupCmd(OdString("Unknown")).isNull());
  // Looking up an unknown name gives null, but executing one is an error.
  EXPECT_THROW(s.executeCommand(OdString("Unknown"), nullptr), OdError);
}

// One clash is enough for a refusal: sameGlobal repeats only the global name and sameLocal only
// the local one. Case is ignored for the names and for the group, so "g" with "ONE" collides with
// "G" with "One".
TEST_F(CommandStackTest, DuplicateNamesInAGroupAreRefused) {
  add("G", "One", "Uno", 0);
  StaticCommand sameGlobal("g", "ONE", "Other", 0, [](OdEdCommandContext*) {});
  StaticCommand sameLocal("G", "Two", "uno", 0, [](OdEdCommandContext*) {});
  StaticCommand otherGroup("H", "One", "Uno", 0, [](OdEdCommandContext*) {});
  for (OdEdCommand* c : {static_cast<OdEdCommand*>(&sameGlobal), static_cast<OdEdCommand*>(&sameLocal)}) {
    try {
      odedRegCmds()->addCommand(c);
      ADD_FAILURE() << "registered twice";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eAlreadyRegistered);
    }
  }
  EXPECT_NO_THROW(odedRegCmds()->addCommand(&otherGroup));
  // otherGroup is a local object and is gone before TearDown() runs, so its group has to leave the
  // stack here.
  odedRegCmds()->removeGroup(OdString("H"));
}

// The two groups are registered alternately, so removing one must pick its commands out from
// between the others rather than drop one run of neighbours.
TEST_F(CommandStackTest, RemovingAGroupLeavesTheOthersInOrder) {
  add("A", "a1", "a1", 0);
  add("B", "b1", "b1", 0);
  add("A", "a2", "a2", 0);
  add("B", "b2", "b2", 0);
  OdEdCommandStack& s = *odedRegCmds();
  std::vector<OdEdCommandPtr> inA = s.commands(OdString("A"));
  ASSERT_EQ(inA.size(), 2u);
  EXPECT_EQ(inA[0]->globalName(), OdString("a1"));
  EXPECT_EQ(inA[1]->globalName(), OdString("a2"));

  s.removeGroup(OdString("a"));
  EXPECT_TRUE(s.lookupCmd(OdString("a1")).isNull());
  EXPECT_TRUE(s.lookupCmd(OdString("a2")).isNull());
  std::vector<OdEdCommandPtr> all = s.commands();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->globalName(), OdString("b1"));
  EXPECT_EQ(all[1]->globalName(), OdString("b2"));
  // The group went with its last command, so naming it again is an error and not a silent success.
  EXPECT_THROW(s.removeGroup(OdString("A")), OdError);

  s.removeCmd(OdString("B"), OdString("b1"));
  EXPECT_TRUE(s.lookupCmd(OdString("b1")).isNull());
  // Group B still holds b2 here; the error comes from the missing command alone.
  EXPECT_THROW(s.removeCmd(OdString("B"), OdString("b1")), OdError);
}

// Each command sets the drawing's base angle; the undo history shows which runs got a record.
class CommandUndoTest : public CommandStackTest {
protected:
  void SetUp() override {
    db = newTestDatabase();
    io = CallbackIO::create([](const OdString&) { return OdString(); });
    ctx = TestContext::create(io, db);
    // Comes last, so nothing recorded while the drawing was set up can be taken back by the undo()
    // calls of a test.
    db->clearUndoHistory();
  }
  // Captures by value, because the command runs long after this call has returned. The throw comes
  // after the change, so a failing run leaves something behind to undo.
  static std::function<void(OdEdCommandContext*)> setBase(double angle, bool fail = false) {
    return [angle, fail](OdEdCommandContext* c) {
      // The downcast holds because these tests run their commands with a TestContext, which
      // derives from OdDbCommandContext.
      static_cast<OdDbCommandContext*>(c)->database()->setANGBASE(angle);
      if (fail) throw OdError(eInvalidInput, OdString("the run fails after its change"));
    };
  }
  OdDbDatabasePtr db;
  OdSmartPtr<CallbackIO> io;
  TestContextPtr ctx;
};

TEST_F(CommandUndoTest, UndoAfterAFailedRunTouchesOnlyThatRun) {
  add("U", "First", "First", 0, setBase(1.0));
  add("U", "Failing", "Failing", 0, setBase(2.0, true));
  odedRegCmds()->executeCommand(OdString("First"), ctx.get());
  EXPECT_THROW(odedRegCmds()->executeCommand(OdString("Failing"), ctx.get()), OdError);
  // The error reaches the caller and the change stays: the stack does not roll a failed run back
  // by itself.
  EXPECT_DOUBLE_EQ(db->getANGBASE(), 2.0);

  db->undo();  // the failed run only
  EXPECT_DOUBLE_EQ(db->getANGBASE(), 1.0);
  db->undo();  // then the first command
  EXPECT_DOUBLE_EQ(db->getANGBASE(), 0.0);
}

TEST_F(CommandUndoTest, NoUndoMarkerFlagOpensNoRecordOfItsOwn) {
  add("U", "First", "First", 0, setBase(1.0));
  add("U", "Silent", "Silent", OdEdCommand::kNoUndoMarker, setBase(3.0));
  odedRegCmds()->executeCommand(OdString("First"), ctx.get());
  odedRegCmds()->executeCommand(OdString("Silent"), ctx.get());
  // The silent run's change joined the record that was open, so one undo takes both back.
  db->undo();
  // With a record of its own for Silent, this single undo would have stopped at 1.0.
  EXPECT_DOUBLE_EQ(db->getANGBASE(), 0.0);
}

TEST_F(CommandUndoTest, NestedCommandRunsDuringAnInputRequest) {
  // The "user" answers the outer command's prompt only after running another command, as a host
  // call arriving inside the input wait would.
  std::vector<std::string> trace;
  add("U", "Inner", "Inner", 0, [&](OdEdCommandContext* c) {
    // Expects 2, since Outer is still waiting for its answer and counts as active along with
    // Inner.
    trace.push_back("inner:" + std::to_string(odedRegCmds()->activeCommands().size()));
    static_cast<OdDbCommandContext*>(c)->database()->setANGBASE(5.0);
  });
  add("U", "Outer", "Outer", 0, [&](OdEdCommandContext* c) {
    const OdString answer = c->userIO()->getString(OdString("Value:"));
    trace.push_back("outer got " + answer.toUtf8());
    // The -1.0 makes a wrong answer show up in the final value too, not only in the trace.
    static_cast<OdDbCommandContext*>(c)->database()->setANGBASE(answer == OdString("go") ? 7.0 : -1.0);
  });
  // The callback runs inside Outer's getString(): it executes Inner to its end on the same context
  // and only then returns "go", after which Outer goes on to set 7.0.
  OdSmartPtr<CallbackIO> userIo = CallbackIO::create([&](const OdString&) {
    odedRegCmds()->executeCommand(OdString("Inner"), ctx.get());
    return OdString("go");
  });
  // SetUp() built the context on another stream, so the one with the nested call has to be put in
  // before Outer runs.
  ctx->reset(userIo, db);
  odedRegCmds()->executeCommand(OdString("Outer"), ctx.get());

  EXPECT_EQ(trace, (std::vector<std::string>{"inner:2", "outer got go"}));
  EXPECT_TRUE(odedRegCmds()->activeCommands().empty());
  EXPECT_DOUBLE_EQ(db->getANGBASE(), 7.0);
  // The inner run opened its own record, so the outer's later change is a step of its own.
  db->undo();
  EXPECT_DOUBLE_EQ(db->getANGBASE(), 5.0);
}

// The fixture still owns the command object after the removal, so the lambda and its captures stay
// valid while it finishes; only the stack's entry disappears during the run.
TEST_F(CommandStackTest, ACommandMayRemoveItselfWhileRunning) {
  bool ran = false;
  add("Self", "Gone", "Gone", 0, [&](OdEdCommandContext*) {
    odedRegCmds()->removeGroup(OdString("Self"));
    // Set after the removal, so a true value shows that the run carried on past it.
    ran = true;
  });
  // A null context will do, as this command never touches its argument.
  odedRegCmds()->executeCommand(OdString("Gone"), nullptr);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(odedRegCmds()->lookupCmd(OdString("Gone")).isNull());
}

}  // namespace
