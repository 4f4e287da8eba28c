// The command runner and the input wait through the host's functions: what a command line feeds
// to its command, how Delete, Enter, the right button, Escape and typed text reach a waiting
// request from inside the message pump, the callbacks of a run, nesting, undo of a run's own step
// and autosave.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../host/in_child.h"
#include "document_test_support.h"
#include "engine/vh_cad_settings.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdCommandContext.h"
#include "od/ed/OdEdCommandStack.h"
#include "od/ed/OdEdKeyword.h"
#include "od/ed/OdEdUserIO.h"

namespace {
namespace fs = std::filesystem;

// The command context's option of a text request that takes no empty answer.
constexpr int kNonEmptyTextOption = 0x2;

// What a request of a test command received: the text, or how it ended.
std::string askText(OdEdCommandContext* ctx) {
  // The result is a prefixed string, so a test compares one value and still sees whether the
  // request returned or threw. Only the three outcomes listed here become text; another exception
  // type passes on to the command's caller.
  try {
    return "text:" + ctx->userIO()->getString(OdString(u"?")).toUtf8();
  } catch (const OdEdOtherInput& other) {
    return "other:" + other.string().toUtf8();
  } catch (const OdEdCancel&) {
    return "cancel";
  }
}

// Asks through the context's base input, where askText uses the user input. Coordinates are cut to
// whole numbers and z is dropped, so (3, 4, 0) gives "point:3,4". A word that is no point arrives
// as OdEdOtherInput and keeps its text after "other:".
std::string askPoint(OdEdCommandContext* ctx) {
  try {
    const OdGePoint3d p = ctx->baseIO()->getPoint(OdString(u"?"), 0, nullptr);
    return "point:" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
  } catch (const OdEdOtherInput& other) {
    return "other:" + other.string().toUtf8();
  } catch (const OdEdCancel&) {
    return "cancel";
  }
}

// The change that the test commands make to the drawing: one flag on layer "0", which gives undo a
// step to take back. The layer has to be opened for write before its flag is set.
void switchLayerZero(VhDocBase* doc, bool off) {
  OdDbLayerTablePtr layers = doc->database()->getLayerTableId().safeOpenObject();
  OdDbLayerTableRecordPtr layer = layers->getAt(OdString("0")).safeOpenObject(OdDb::kForWrite);
  layer->setIsOff(off);
}

// Opens the layer again on each call, so the answer reflects the database after an undo or redo
// and not a value kept from before.
bool layerZeroOff(VhDocBase* doc) {
  OdDbLayerTablePtr layers = doc->database()->getLayerTableId().safeOpenObject();
  OdDbLayerTableRecordPtr layer = layers->getAt(OdString("0")).safeOpenObject();
  return layer->isOff();
}

class CommandRunner : public DocumentTest {};

// Compares the whole event list, so an extra "ended" entry or a different order fails. In
// "undo:00" the first digit stands for undo and the second for redo: other tests here get
// "undo:10" after a change and "undo:01" after its undo.
TEST_F(CommandRunner, UnknownNameReportsTextChangeAndUndoStateButNoEnd) {
  VhDocBase* doc = create();
  EXPECT_TRUE(vhExeCommand(doc, u"NOSUCH"));
  EXPECT_EQ(CallbackLog::events,
            (std::vector<std::string>{"prompt:Running NOSUCH", "prompt:Unknown command NOSUCH", "changed", "undo:00"}));
  vhDestroyDocument(doc);
}

// No view is added, and a line with arguments then loses even its command name: the prompt ends
// right after "Unknown command ". The same name without arguments is reported in full in the test
// above.
TEST_F(CommandRunner, ArgumentsWithoutAViewGiveAnEmptyName) {
  VhDocBase* doc = create();
  vhExeCommand(doc, u"NOSUCH Level");
  EXPECT_EQ(CallbackLog::only("prompt:Unknown"), std::vector<std::string>{"prompt:Unknown command "});
  vhDestroyDocument(doc);
}

// One way for a command body to finish, with the callback and the prompt that must follow from it.
struct EndCase {
  const char* name;
  std::function<void(OdEdCommandContext*)> body;
  std::vector<std::string> ends;  // what callback 1 reported
  // Compared with the whole prompt, not just its beginning. A body that leaves the prompt alone
  // still shows the "Running" text set at the start.
  const char* lastPrompt;
};

class CommandEnd : public DocumentTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CommandEnd, ReportsHowTheRunEnded) {
  VhDocBase* doc = create();
  const EndCase& row = GetParam();
  // The body is held through a reference to the test parameter, which outlives both runs of the
  // command below.
  addCommand(u"TESTEND", [&](OdEdCommandContext* ctx) { row.body(ctx); });
  vhExeCommand(doc, u"TESTEND");
  EXPECT_EQ(CallbackLog::only("ended"), row.ends);
  EXPECT_EQ(text(doc->currentPrompt().c_str()), row.lastPrompt);
  // The closing callbacks come in every case, and the document stays usable.
  EXPECT_EQ(CallbackLog::events.back(), "undo:00");
  EXPECT_FALSE(vhRequestIsActive(doc));
  // The second run goes through the same ending again, which shows that a thrown exception leaves
  // no state behind that blocks the next command.
  EXPECT_TRUE(vhExeCommand(doc, u"TESTEND"));
  vhDestroyDocument(doc);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CommandEnd,
    ::testing::Values(
        EndCase{"done_reports_itself", [](OdEdCommandContext* ctx) {
                  // A body that returns normally has to report its own end. The row expects
                  // exactly one "ended:0", so a second report from the runner would fail it.
                  static_cast<VhDocBase*>(ctx->baseIO())->callbacks().commandEnded(0);
                }, {"ended:0"}, "Running TESTEND"},
        EndCase{"cancelled", [](OdEdCommandContext*) { throw OdEdCancel(); }, {"ended:1"}, "Cancelled"},
        EndCase{"platform_error", [](OdEdCommandContext*) { throw OdError(OdString(u"broken")); }, {"ended:2"}, "broken"},
        EndCase{"other_exception", [](OdEdCommandContext*) { throw 42; }, {"ended:2"}, "Undefined error"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandRunner, RestOfTheLineFeedsTheFirstRequests) {
  VhDocBase* doc = create();
  ASSERT_NE(addPlanView(doc), nullptr);
  std::vector<std::string> got;
  addCommand(u"TESTASK", [&](OdEdCommandContext* ctx) {
    got.push_back(askText(ctx));
    got.push_back(askPoint(ctx));
  });
  // The first word names the command and the rest are handed out one per request. "Level" answers
  // the text request; "Object" then reaches the point request, is no point, and ends it as other
  // input. Nothing is posted, because no request has to wait.
  vhExeCommand(doc, u"TESTASK Level Object");
  EXPECT_EQ(got, (std::vector<std::string>{"text:Level", "other:Object"}));
  vhDestroyDocument(doc);
}

TEST_F(CommandRunner, ZoomToAnEntityNamesItsWholeHandle) {
  VhDocBase* doc = create();
  vhViewHandle view = addPlanView(doc);
  ASSERT_NE(view, nullptr);
  std::vector<std::string> got;
  // The engine's own zoom command makes way for one that records what the line feeds it.
  OdEdCommandStack* stack = odedRegCmds();
  // The lookup may find nothing. Then nothing is removed here and PutBack adds nothing at the end.
  OdEdCommand* engineZoom = VhCadEngine::instance().commands().find(OdString(u"VhZoomWinCmd"));
  if (engineZoom != nullptr) stack->removeCmd(engineZoom->groupName(), engineZoom->globalName());
  struct PutBack {
    OdEdCommandStack* stack;
    OdEdCommand* command;
    // Runs when the test's scope ends, so the engine's command is registered again for the tests
    // that follow.
    ~PutBack() {
      if (command != nullptr) stack->addCommand(command);
    }
  } putBack{stack, engineZoom};
  addCommand(u"VhZoomWinCmd", [&](OdEdCommandContext* ctx) {
    got.push_back(askText(ctx));
    got.push_back(askText(ctx));
  });
  // 2^33 + 418: its low 32 bits alone would be 418, another entity.
  vhZoomAndSelectEntity(view, (std::uint64_t{1} << 33) + 418);
  // This handle equals the low half of the one before. Only the full 64-bit text tells the two
  // apart: 8589934592 + 418 = 8589935010 against 418.
  vhZoomAndSelectEntity(view, 418);
  // Each zoom call feeds two words, "Object" and then the handle in decimal, so two calls leave
  // four entries.
  EXPECT_EQ(got, (std::vector<std::string>{"text:Object", "text:8589935010", "text:Object", "text:418"}));
  vhDestroyDocument(doc);
}

struct AnswerCase {
  const char* name;
  // Chooses askPoint when true and askText when false. The same host action can end the two kinds
  // of request differently, as the rows for Delete and the right button show.
  bool pointRequest;
  // What the host does while the request waits.
  std::function<void(VhDocBase*, vhViewHandle)> answer;
  const char* received;
};

class WaitingRequest : public DocumentTest, public ::testing::WithParamInterface<AnswerCase> {};

// The answer is posted before the command starts, because vhExeCommand returns only after the
// command has ended. The waiting request pumps messages, the posted function runs inside that
// pump, and its answer lets the request return.
TEST_P(WaitingRequest, ReceivesTheHostsAnswer) {
  VhDocBase* doc = create();
  vhViewHandle view = addPlanView(doc);
  ASSERT_NE(view, nullptr);
  const AnswerCase& row = GetParam();
  std::string got;
  bool waited = false;
  addCommand(u"TESTWAIT", [&](OdEdCommandContext* ctx) { got = row.pointRequest ? askPoint(ctx) : askText(ctx); });
  post([&] {
    // Recorded before the answer is given. Without it, a request that never waited could not be
    // told from one that was answered.
    waited = vhRequestIsActive(doc);
    row.answer(doc, view);
    // Answers that the request ignores leave it waiting: end it so the test goes on.
    if (vhRequestIsActive(doc)) vhSetString(doc, u"ignored");
  });
  vhExeCommand(doc, u"TESTWAIT");
  EXPECT_TRUE(waited);
  EXPECT_EQ(got, row.received);
  EXPECT_FALSE(vhRequestIsActive(doc));
  vhDestroyDocument(doc);
}

// Key codes as vhViewOnKeyDown takes them. Enter shares the value 3 with the right button below,
// but the two go to different functions.
constexpr std::int16_t kKeyEscape = 1, kKeyDelete = 2, kKeyEnter = 3;
constexpr std::int16_t kRightButton = 3;

INSTANTIATE_TEST_SUITE_P(
    Answers, WaitingRequest,
    ::testing::Values(
        AnswerCase{"typed_text", false, [](VhDocBase* d, vhViewHandle) { vhSetString(d, u"abc"); }, "text:abc"},
        AnswerCase{"typed_text_at_a_point", true, [](VhDocBase* d, vhViewHandle) { vhSetString(d, u"abc"); },
                   "other:abc"},
        AnswerCase{"delete_key", true, [](VhDocBase*, vhViewHandle v) { vhViewOnKeyDown(v, kKeyDelete, 0, 0, 0); },
                   "other:VHDELETE"},
        AnswerCase{"delete_key_at_text", false,
                   [](VhDocBase*, vhViewHandle v) { vhViewOnKeyDown(v, kKeyDelete, 0, 0, 0); }, "text:VHDELETE"},
        AnswerCase{"enter_key", false, [](VhDocBase*, vhViewHandle v) { vhViewOnKeyDown(v, kKeyEnter, 0, 0, 0); },
                   "other:"},
        AnswerCase{"right_button", true,
                   [](VhDocBase*, vhViewHandle v) {
                     // The button goes down and up at the same position, so the pair is a plain
                     // click. A point request takes it as an empty answer, "other:" with nothing
                     // after it.
                     vhViewOnMouseBtnDown(v, kRightButton, 10, 10, 0, 0);
                     vhViewOnMouseBtnUp(v, kRightButton, 10, 10);
                   },
                   "other:"},
        AnswerCase{"right_button_at_text_is_ignored", false,
                   [](VhDocBase*, vhViewHandle v) {
                     // The same click leaves a text request waiting. The expected "ignored" comes
                     // from the fallback in the test body, which sends it only while a request is
                     // still active.
                     vhViewOnMouseBtnDown(v, kRightButton, 10, 10, 0, 0);
                     vhViewOnMouseBtnUp(v, kRightButton, 10, 10);
                   },
                   "text:ignored"},
        AnswerCase{"escape_key", true, [](VhDocBase*, vhViewHandle v) { vhViewOnKeyDown(v, kKeyEscape, 0, 0, 0); },
                   "cancel"},
        AnswerCase{"cancel_export", false, [](VhDocBase* d, vhViewHandle) { vhCancelCommand(d); }, "cancel"},
        AnswerCase{"answer_point", true,
                   [](VhDocBase* d, vhViewHandle) { d->answerPoint(OdGePoint3d(3, 4, 0)); }, "point:3,4"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScriptCase {
  const char* name;
  // The whole command line. The word after the command's name is what the request reads.
  const char16_t* line;
  // Makes one request and returns its result as text. Exceptions for a keyword or other input may
  // leave it; the test turns them into text.
  std::function<std::string(OdEdUserIO*)> ask;
  const char* received;
};

class ScriptedUserInput : public DocumentTest, public ::testing::WithParamInterface<ScriptCase> {};

// Commands read typed numbers, points and keywords through the context's user input.
TEST_P(ScriptedUserInput, ReadsTheScriptedWord) {
  VhDocBase* doc = create();
  ASSERT_NE(addPlanView(doc), nullptr);
  std::string got;
  addCommand(u"TESTIN", [&](OdEdCommandContext* ctx) {
    // Handlers are tried in the order written, so the keyword one stands before the more general
    // one for other input. A keyword gives its index and name, such as "keyword:0:Y".
    try {
      got = GetParam().ask(ctx->userIO());
    } catch (const OdEdKeyword& keyword) {
      got = "keyword:" + std::to_string(keyword.keywordIndex()) + ":" + keyword.keyword().toUtf8();
    } catch (const OdEdOtherInput& other) {
      got = "other:" + other.string().toUtf8();
    }
  });
  vhExeCommand(doc, GetParam().line);
  EXPECT_EQ(got, GetParam().received);
  vhDestroyDocument(doc);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ScriptedUserInput,
    ::testing::Values(
        ScriptCase{"keyword_by_local_name", u"TESTIN no",
                   [](OdEdUserIO* io) { return std::to_string(io->getKeyword(OdString(u"?"), OdString(u"Yes No _Y N"))); },
                   "1"},
        ScriptCase{"keyword_inside_a_point_request", u"TESTIN Yes",
                   [](OdEdUserIO* io) {
                     // The typed "Yes" matches the first local name, so the request throws a
                     // keyword with index 0 and the global name "Y" from the part after the
                     // underscore. The return below is reached only if no keyword was recognised.
                     io->getPoint(OdString(u"?"), 0, nullptr, OdString(u"Yes No _Y N"));
                     return std::string("point");
                   },
                   "keyword:0:Y"},
        ScriptCase{"typed_point", u"TESTIN 1.5,-2",
                   [](OdEdUserIO* io) {
                     // The typed word holds both coordinates, split at the comma. std::to_string
                     // prints six decimals, hence "1.500000/-2.000000".
                     const OdGePoint3d p = io->getPoint(OdString(u"?"));
                     return std::to_string(p.x) + "/" + std::to_string(p.y);
                   },
                   "1.500000/-2.000000"},
        ScriptCase{"real_number", u"TESTIN 2.25",
                   [](OdEdUserIO* io) { return std::to_string(io->getReal(OdString(u"?"))); }, "2.250000"},
        ScriptCase{"not_a_number", u"TESTIN abc",
                   [](OdEdUserIO* io) { return std::to_string(io->getInt(OdString(u"?"))); }, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// A command that takes Escape as a step back, asking for text it requires, after the host
// destroyed the only view in its first wait: nobody can type any more. Its request is refused
// (never answered empty for ever, which the text, the keyword and the colour inputs would take as
// no answer and ask again); the command ends cancelled and the document goes on.
TEST_F(CommandRunner, ARequestForRequiredTextWithNoViewLeftEndsTheCommand) {
  struct Case {
    const char* what;
    std::function<void(OdEdUserIO&)> request;
  };
  const Case cases[] = {
      {"text that may not be empty", [](OdEdUserIO& io) { io.getString(OdString(u"?"), kNonEmptyTextOption); }},
      {"a keyword without a default", [](OdEdUserIO& io) { io.getKeyword(OdString(u"?"), OdString(u"Yes No")); }},
      {"a colour without a default", [](OdEdUserIO& io) { io.getColor(OdString(u"?")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    inChild([&] {
      VhDocBase* doc = create();
      vhViewHandle view = addPlanView(doc);
      ASSERT_NE(view, nullptr);
      std::vector<std::string> ends;
      addCommand(u"TESTREQUIRED", [&](OdEdCommandContext* ctx) {
        // The bound keeps a failure finite: a request that was cancelled again and again would
        // otherwise hold the test in this loop.
        for (int asked = 0; asked < 100; ++asked) {
          try {
            c.request(*ctx->userIO());
            ends.push_back("answered");
            return;
          } catch (const OdEdKeyword& keyword) {
            ends.push_back("keyword:" + keyword.keyword().toUtf8());
            // Passed on so that it leaves the command body. Swallowing it, as the cancel below is
            // swallowed, would ask once more with nobody left to answer.
            throw;
          } catch (const OdEdCancel&) {
            ends.push_back("cancel");  // a step back: asked again
          }
        }
      });
      // Runs inside the wait of the first request, so that request has a view when it starts and
      // loses it while waiting.
      post([&] { vhDestroyView(view); });
      vhExeCommand(doc, u"TESTREQUIRED");
      // First round: the view goes and the request ends with a cancel, which the loop takes as a
      // step back. Second round: no view is left, so the request throws the keyword VHCANCEL, and
      // the rethrow ends the loop.
      EXPECT_EQ(ends, (std::vector<std::string>{"cancel", "keyword:VHCANCEL"}));
      // The keyword leaving the command counts as a cancelled run, with the same code 1 that a
      // thrown OdEdCancel gives.
      EXPECT_EQ(CallbackLog::only("ended"), std::vector<std::string>{"ended:1"});
      EXPECT_FALSE(vhRequestIsActive(doc));
      // The next line starts afresh: without a view its name is read empty, as before.
      vhExeCommand(doc, u"NOSUCH Level");
      EXPECT_EQ(CallbackLog::only("prompt:Unknown"), std::vector<std::string>{"prompt:Unknown command "});
      vhDestroyDocument(doc);
    });
  }
}

// The stray text must not be kept as an input result; the kind stays kResultNone.
TEST_F(CommandRunner, TextWhileNothingWaitsIsIgnored) {
  VhDocBase* doc = create();
  vhSetString(doc, u"stray");
  EXPECT_EQ(doc->inputResult().kind, VhDocBase::kResultNone);
  vhCancelCommand(doc);  // no view: nothing to cancel, no callback
  EXPECT_TRUE(CallbackLog::events.empty());
  vhDestroyDocument(doc);
}

// The inner command runs from within the outer one's wait and takes "first" from its own line. The
// outer request must survive this and take only the later "second".
TEST_F(CommandRunner, NestedCommandInsideTheWaitLeavesTheOuterRequestToBeAskedAgain) {
  VhDocBase* doc = create();
  ASSERT_NE(addPlanView(doc), nullptr);
  std::string outer, inner;
  bool outerRunningDuringNested = false;
  addCommand(u"TESTINNER", [&](OdEdCommandContext* ctx) { inner = askText(ctx); });
  addCommand(u"TESTOUTER", [&](OdEdCommandContext* ctx) { outer = askText(ctx); });
  post([&] {
    vhExeCommand(doc, u"TESTINNER first");
    // Read after the inner command has returned: its end must not mark the document idle while the
    // outer command is still waiting.
    outerRunningDuringNested = doc->isCommandRunning();
    // Posted, not called directly, so the text arrives in a later message, after this one has
    // returned to the outer wait.
    post([&] { vhSetString(doc, u"second"); });
  });
  vhExeCommand(doc, u"TESTOUTER");
  EXPECT_EQ(inner, "text:first");
  EXPECT_EQ(outer, "text:second");
  EXPECT_TRUE(outerRunningDuringNested);
  EXPECT_FALSE(doc->isCommandRunning());
  vhDestroyDocument(doc);
}

// The layer goes off with TESTCHANGE. TESTNOTHING has no step of its own, so undoRunStep returns
// false and the layer stays off. TESTCHANGEFAIL turns it on and takes that back, leaving it off
// again.
TEST_F(CommandRunner, UndoOfAFailingRunThatChangedNothingKeepsTheCommandBefore) {
  VhDocBase* doc = create();
  // Starts as true, so the false expected after TESTNOTHING can only come from undoRunStep.
  bool undone = true;
  addCommand(u"TESTCHANGE", [&](OdEdCommandContext*) { switchLayerZero(doc, true); });
  addCommand(u"TESTNOTHING", [&](OdEdCommandContext* ctx) { undone = OdEdCommandStack::undoRunStep(ctx); });
  addCommand(u"TESTCHANGEFAIL", [&](OdEdCommandContext* ctx) {
    switchLayerZero(doc, false);
    undone = OdEdCommandStack::undoRunStep(ctx);
  });
  vhExeCommand(doc, u"TESTCHANGE");
  vhExeCommand(doc, u"TESTNOTHING");
  EXPECT_FALSE(undone);
  EXPECT_TRUE(layerZeroOff(doc));
  vhExeCommand(doc, u"TESTCHANGEFAIL");
  EXPECT_TRUE(undone);
  EXPECT_TRUE(layerZeroOff(doc));  // only its own step went
  // Takes back TESTCHANGE itself, which shows that its step survived both runs after it and that
  // neither left a step on top.
  vhUndo(doc);
  EXPECT_FALSE(layerZeroOff(doc));
  vhDestroyDocument(doc);
}

TEST_F(CommandRunner, UndoAndRedoReportTheirState) {
  VhDocBase* doc = create();
  addCommand(u"TESTCHANGE", [&](OdEdCommandContext*) { switchLayerZero(doc, true); });
  vhExeCommand(doc, u"TESTCHANGE");
  EXPECT_EQ(CallbackLog::events.back(), "undo:10");
  // Dropped so that the checks below see only what the undo reports.
  CallbackLog::events.clear();
  vhUndo(doc);
  EXPECT_EQ(CallbackLog::only("undo"), std::vector<std::string>{"undo:01"});
  EXPECT_EQ(CallbackLog::only("changed"), std::vector<std::string>{"changed"});
  EXPECT_FALSE(layerZeroOff(doc));
  vhRedo(doc);
  EXPECT_TRUE(layerZeroOff(doc));
  // Nothing left to redo: the platform's reason becomes the prompt, the callbacks still come.
  CallbackLog::events.clear();
  vhRedo(doc);
  // rfind with position 0 tests for a prefix; the rest of the message is the platform's and is not
  // compared.
  EXPECT_EQ(text(doc->currentPrompt().c_str()).rfind("Error: ", 0), 0u);
  EXPECT_EQ(CallbackLog::only("undo"), std::vector<std::string>{"undo:10"});
  vhDestroyDocument(doc);
}

// While a command runs or waits, undo and redo are refused with a text and change nothing: the
// command holds its objects and its step.
TEST_F(CommandRunner, UndoAndRedoWaitUntilTheRunningCommandEnds) {
  VhDocBase* doc = create();
  ASSERT_NE(addPlanView(doc), nullptr);
  addCommand(u"TESTCHANGE", [&](OdEdCommandContext*) { switchLayerZero(doc, true); });
  // Changes the drawing first and waits afterwards, so an undo let through during the wait would
  // have an open change to damage.
  addCommand(u"TESTWAITCHANGE", [&](OdEdCommandContext* ctx) {
    switchLayerZero(doc, false);
    askText(ctx);
  });
  vhExeCommand(doc, u"TESTCHANGE");
  // Starts with the value that fails, so the check passes only if the posted function ran and saw
  // the layer on.
  bool offDuringWait = true;
  std::string promptAfterUndo;
  post([&] {
    vhUndo(doc);
    vhRedo(doc);
    offDuringWait = layerZeroOff(doc);
    promptAfterUndo = text(doc->currentPrompt().c_str());
    post([&] { vhSetString(doc, u"done"); });
  });
  vhExeCommand(doc, u"TESTWAITCHANGE");
  EXPECT_FALSE(offDuringWait);  // the waiting command's change stands
  EXPECT_EQ(promptAfterUndo.rfind("Error: ", 0), 0u);
  // TESTCHANGE turned the layer off and TESTWAITCHANGE turned it on, so undoing one step gives
  // off. Undoing both would give on.
  vhUndo(doc);  // once it has ended, its step is undone, and only its step
  EXPECT_TRUE(layerZeroOff(doc));
  vhDestroyDocument(doc);
}

class AutoSave : public DocumentTest {
protected:
  // The time that the document sees, moved by hand. It counts in the same unit as the autosave
  // interval, so no test has to wait.
  std::int64_t clock = 1000;
  // The path is set but the file need not exist, so its appearance shows that a save took place.
  // The clock function captures the fixture, so the document must be destroyed before the fixture
  // goes. The tests count the interval from the clock's value at this point.
  VhDocBase* createSaved() {
    VhDocBase* doc = create(path("auto.dwg"));
    doc->setClock([this] { return clock; });
    doc->resetModifiedState();
    return doc;
  }
  bool saved() const { return fs::exists(dir / "auto.dwg"); }
};

TEST_F(AutoSave, FiresOnceTheIntervalHasPassed) {
  VhDocBase* doc = createSaved();
  addCommand(u"TESTCHANGE", [&](OdEdCommandContext*) { switchLayerZero(doc, true); });
  // One unit short of the interval: the command changes the drawing, but nothing is written when
  // it ends. The next unit reaches the interval exactly, and that is already enough.
  clock += VhCadSettings::kDefaultAutoSaveInterval - 1;
  vhExeCommand(doc, u"TESTCHANGE");
  EXPECT_FALSE(saved());
  clock += 1;
  vhExeCommand(doc, u"TESTCHANGE");
  EXPECT_TRUE(saved());
  EXPECT_EQ(doc->lastSaveTime(), clock);
  vhDestroyDocument(doc);
}

TEST_F(AutoSave, NeverWhileACommandWaitsNorWhenANestedCommandEnds) {
  VhDocBase* doc = createSaved();
  ASSERT_NE(addPlanView(doc), nullptr);
  bool savedDuringWait = true;
  // Makes a real change, so there is something to save when the nested command ends.
  addCommand(u"TESTINNER", [&](OdEdCommandContext*) { switchLayerZero(doc, true); });
  addCommand(u"TESTOUTER", [&](OdEdCommandContext* ctx) { askText(ctx); });
  // Far past the interval before anything runs, so time alone would allow a save in each of the
  // three attempts inside the wait.
  clock += 2 * VhCadSettings::kDefaultAutoSaveInterval;
  post([&] {
    doc->autoSave();
    vhUndo(doc);  // undo inside the wait checks autosave as well
    vhExeCommand(doc, u"TESTINNER");
    savedDuringWait = saved();
    post([&] { vhSetString(doc, u"done"); });
  });
  vhExeCommand(doc, u"TESTOUTER");
  EXPECT_FALSE(savedDuringWait);
  EXPECT_TRUE(saved());  // once the outer command ended
  vhDestroyDocument(doc);
}

TEST_F(AutoSave, WritesWhereTheHostLastSavedTheDrawing) {
  VhDocBase* doc = createSaved();
  // Saving under another name moves the autosave target too, away from the path the document was
  // created with.
  ASSERT_TRUE(vhSaveDB(doc, path("renamed.dwg").c_str(), buffer)) << text(buffer);
  doc->resetModifiedState();
  clock += 2 * VhCadSettings::kDefaultAutoSaveInterval;
  doc->autoSave();
  EXPECT_FALSE(saved());
  // The last save time equals the advanced clock, so a save did run, while the check above shows
  // that it did not go to the first path.
  EXPECT_EQ(doc->lastSaveTime(), clock);
  EXPECT_TRUE(fs::exists(dir / "renamed.dwg"));
  vhDestroyDocument(doc);
}

TEST_F(AutoSave, NeverWritesOverTheFileADrawingWasRecoveredFrom) {
  {
    // This document serves only to write a valid drawing, which is damaged below.
    VhDocBase* doc = create();
    ASSERT_TRUE(vhSaveDB(doc, path("auto.dwg").c_str(), buffer)) << text(buffer);
    vhDestroyDocument(doc);
  }
  std::string bytes;
  {
    std::ifstream in(dir / "auto.dwg", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bytes[bytes.size() - 3] ^= 1;  // the checksum no longer matches: only recovery reads it
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // createSaved opens it.
  std::ofstream(dir / "auto.dwg", std::ios::binary) << bytes;
  VhDocBase* doc = createSaved();
  EXPECT_EQ(doc->recoveredFrom(), path("auto.dwg"));
  clock += 2 * VhCadSettings::kDefaultAutoSaveInterval;
  doc->autoSave();
  std::string after;
  {
    std::ifstream in(dir / "auto.dwg", std::ios::binary);
    after.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Compares every byte, since a repaired drawing written back would still leave a file at the
  // same path.
  EXPECT_EQ(after, bytes);
  vhDestroyDocument(doc);
}

TEST_F(AutoSave, ADocumentWithoutPathNeverSaves) {
  // Created without a path, so autosave has no target; the empty folder shows that it does not
  // make up a name either.
  VhDocBase* doc = create();
  doc->setClock([this] { return clock; });
  clock += 1000;
  doc->autoSave();
  EXPECT_TRUE(fs::is_empty(dir));
  vhDestroyDocument(doc);
}
}  // namespace
