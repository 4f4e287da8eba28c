/*
 * Starts and stops the engine around a document test and records what a document reports to its
 * host. The callback log and the action queue are static, because the callback lambdas and the
 * window procedure carry no pointer to the fixture; SetUp empties both, so tests in one process do
 * not see each other's entries. A posted action waits in the queue until a WM_APP message reaches
 * the fixture's window, so addPlanView has to come before post.
 */
#include "document_test_support.h"

#include <cstdlib>

#include "../host/in_child.h"
#include "root/engine_composition.h"
#include "od/ed/OdEdCommandStack.h"
#include "win/WinMessagePump.h"
#include "win/WinMessages.h"
#include "win/WinWindow.h"

namespace {
constexpr int kWindowSide = 200;
std::string boolText(bool b) { return b ? "1" : "0"; }
}  // namespace

DocumentCallbacks CallbackLog::table() {
  DocumentCallbacks c{};
  c.promptChanged = [](const vhChar* t) { events.push_back("prompt:" + OdString(t).toUtf8()); };
  c.commandEnded = [](int32_t status) { events.push_back("ended:" + std::to_string(status)); };
  c.documentChanged = [] { events.push_back("changed"); };
  c.undoRedoState = [](bool u, bool r) { events.push_back("undo:" + boolText(u) + boolText(r)); };
  c.layerModified = [] { events.push_back("layer"); };
  return c;
}

// Only a match at position 0 counts, so "ended" finds "ended:0" but not a prompt that contains the
// word; an empty prefix returns every event.
std::vector<std::string> CallbackLog::only(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& e : events)
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  return out;
}

DocumentTest::DocumentTest()
    : host{{{u"strVhCadErrInvalidDatabase", u"Invalid database"},
            {u"strVhCadErrUndefinedError", u"Undefined error"},
            {u"strVhCadCommadRunning", u"Running %s"},
            {u"strVhCadErrUnknownCommad", u"Unknown command %s"},
            {u"strVhCadCommandCancelled", u"Cancelled"},
            {u"strVhCadErrVhCadEngineNotInitializes", u"Engine not initialised"}}} {}

void DocumentTest::SetUp() {
  composeEngine();
  registerStandInDeviceModules();
  ASSERT_TRUE(engine.initialize(nullptr, ScopedTestHost::callbacks(), buffer)) << text(buffer);
  // mkdtemp writes the folder's final name over the X characters, so the pattern must be a
  // writable array.
  char pattern[] = "/tmp/vhdocXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir = pattern;
  removeInTheChild(dir);
  CallbackLog::events.clear();
  actions.clear();
}

void DocumentTest::TearDown() {
  while (engine.isInitialized()) engine.terminate();
  for (const auto& command : commands) {
    // A removal that throws must not keep the remaining commands, the window and the folder from
    // being cleaned up.
    try {
      odedRegCmds()->removeCmd(command->groupName(), command->globalName());
    } catch (...) {
    }
  }
  if (window) DestroyWindow(window);
  std::filesystem::remove_all(dir);
}

std::string DocumentTest::text(const vhChar* b) { return OdString(b).toUtf8(); }

OdString DocumentTest::path(const std::string& name) const { return OdString((dir / name).string().c_str()); }

VhDocBase* DocumentTest::create(const OdString& p) {
  auto* doc = static_cast<VhDocBase*>(vhCreateDocBase(p.c_str(), buffer));
  EXPECT_NE(doc, nullptr) << text(buffer);
  if (doc) {
    DocumentCallbacks table = CallbackLog::table();
    vhSetDocumentCallbacks(doc, &table);
  }
  return doc;
}

void DocumentTest::addCommand(const char16_t* name, std::function<void(OdEdCommandContext*)> body, OdInt32 flags) {
  commands.push_back(std::make_unique<TestCommand>(name, std::move(body), flags));
  // The stack gets a raw pointer; commands owns the object, whose address stays the same when the
  // vector grows.
  odedRegCmds()->addCommand(commands.back().get());
}

vhViewHandle DocumentTest::addPlanView(VhDocBase* doc) {
  if (!window) window = vhwinCreateSurface(kWindowSide, kWindowSide, &DocumentTest::windowProc, nullptr);
  vhViewData data{};
  data.hwnd = window;
  data.hdc = GetDC(window);
  OdString(u"[VhMainWindow]").copyTo(data.name, 256);
  vhViewHandle view = vhAddView(doc, data, 0, buffer);
  EXPECT_NE(view, nullptr) << text(buffer);
  return view;
}

void DocumentTest::post(std::function<void()> action) {
  actions.push_back(std::move(action));
  PostMessageW(window, WM_APP, 0, 0);
}

LRESULT DocumentTest::windowProc(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_APP && !actions.empty()) {
    // Taken out of the queue before it runs: an action that pumps messages itself would otherwise
    // start again from the front.
    std::function<void()> action = std::move(actions.front());
    actions.pop_front();
    action();
  }
  return 0;
}
