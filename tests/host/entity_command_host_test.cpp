// The entity command as a host runs it through the C interface: the six callbacks it needs, the
// codes that select nothing, the codes of operations still to come, and the wall insertion's
// records and options, ended at its first prompt (no view: nobody can click, the prompt is
// cancelled).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host_texts.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"

namespace {
namespace fs = std::filesystem;

// The table is built on first use and lives until the process ends. The tests compare prompts with
// these texts, so "No parameters" and "Cancelled" have to change here and in the expectations
// together.
const HostTextTable& hostTexts() {
  static const HostTextTable texts = {{u"strVhCadBaseLevel", u"Ground floor"},
                                      {u"strVhCadErrNoParameters", u"No parameters"},
                                      {u"strVhCadCommandCancelled", u"Cancelled"}};
  return texts;
}
extern "C" void translate(const vhChar* key, vhChar* text) { copyHostText(hostTexts(), key, text); }

// The C callbacks take no context pointer, so they record into this one global. run() empties it
// before each command, so the vectors hold the calls of a single command in order.
struct Seen {
  std::vector<int32_t> ended;
  std::vector<std::u16string> prompts;
  std::vector<int> dataKinds;
  std::vector<int> optionKinds;
  int notices = 0;
} g_seen;

extern "C" void commandEnded(int32_t status) { g_seen.ended.push_back(status); }
// A null text is kept as an empty string, because building a u16string from null is undefined; the
// call still counts as a prompt.
extern "C" void promptChanged(const vhChar* text) { g_seen.prompts.emplace_back(text ? text : u""); }
// Only the kind is kept, with -1 standing for a null record, so a call without a record still
// shows up in the list.
extern "C" void elementData(vhEntityData* r) { g_seen.dataKinds.push_back(r ? r->kind : -1); }
// Does nothing, yet it has to be set: the command refuses to run when this entry is null.
extern "C" void elementDataUpdated(vhEntityData*) {}
extern "C" void optionsRequest(vhEntityOptions* o) { g_seen.optionKinds.push_back(o ? o->kind : -1); }
extern "C" void optionsNotice(vhEntityOptions*) { ++g_seen.notices; }
extern "C" void undoRedo(bool, bool) {}

// The braces null every entry first, so an entry not assigned below stays null.
DocumentCallbacks allCallbacks() {
  DocumentCallbacks c{};
  c.promptChanged = &promptChanged;
  c.commandEnded = &commandEnded;
  c.elementData = &elementData;
  c.elementDataUpdated = &elementDataUpdated;
  c.auxiliaryRequest = &optionsRequest;
  c.auxiliaryNotice = &optionsNotice;
  c.undoRedoState = &undoRedo;
  return c;
}

class EntityCommand : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vhentitycmdXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{&translate, nullptr, nullptr}, buffer));
    // Widens the path byte by byte, which is right only for ASCII, as this path is.
    const std::u16string p = [&] {
      const std::string s = (dir / "b.dwg").string();
      return std::u16string(s.begin(), s.end());
    }();
    ASSERT_TRUE(vhMakeVhCADTemplate(p.c_str(), buffer));
    doc = vhCreateDoc(p.c_str(), nullptr, nullptr, nullptr, buffer);
    ASSERT_NE(doc, nullptr);
    vhEntityData* levels = vhGetLevelsList(doc);
    ASSERT_NE(levels, nullptr);
    // The first level becomes the current one; its handle is read before the loop below frees the
    // record that holds it.
    vhSetCurrLevel(doc, levels->handle);
    for (vhEntityData* r = levels; r;) {
      // The link is read before the free, since the record is gone afterwards.
      vhEntityData* next = r->next;
      FreeUnmanagedItemMemory(r);
      r = next;
    }
    g_seen = {};
  }
  // Goes in reverse of the set-up: the document while the engine is still up, then the engine,
  // then the directory holding the drawing.
  void TearDown() override {
    vhDestroyDocument(doc);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  void run(int code, const DocumentCallbacks& callbacks) {
    g_seen = {};
    vhSetDocumentCallbacks(doc, &callbacks);
    // True is expected even of commands that fail or are cancelled; their outcome arrives as the
    // status given to commandEnded.
    EXPECT_TRUE(vhExeEntityCommand(doc, code, 0));
  }

  fs::path dir;
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  vhDocHandle doc = nullptr;
};

TEST_F(EntityCommand, EachNeededCallbackMissingFailsWithNoParameters) {
  // The lambdas capture nothing, so they convert to plain function pointers. commandEnded is
  // tested apart below, as its absence also removes the status these cases check.
  const std::vector<std::pair<const char*, void (*)(DocumentCallbacks&)>> removals = {
      {"elementData", [](DocumentCallbacks& c) { c.elementData = nullptr; }},
      {"elementDataUpdated", [](DocumentCallbacks& c) { c.elementDataUpdated = nullptr; }},
      {"optionsRequest", [](DocumentCallbacks& c) { c.auxiliaryRequest = nullptr; }},
      {"optionsNotice", [](DocumentCallbacks& c) { c.auxiliaryNotice = nullptr; }},
      {"undoRedoState", [](DocumentCallbacks& c) { c.undoRedoState = nullptr; }},
  };
  for (const auto& [name, remove] : removals) {
    SCOPED_TRACE(name);
    // A fresh full set each round, so exactly one callback is missing at a time.
    DocumentCallbacks c = allCallbacks();
    remove(c);
    run(1, c);
    // Exactly one end, with the failure status 2; the empty dataKinds below shows the refusal
    // comes before any record is requested.
    EXPECT_EQ(g_seen.ended, std::vector<int32_t>{2});
    ASSERT_FALSE(g_seen.prompts.empty());
    EXPECT_EQ(g_seen.prompts.back(), u"No parameters");
    EXPECT_TRUE(g_seen.dataKinds.empty());
  }
  // Without the command-ended entry nothing can be told, but the message is still shown.
  DocumentCallbacks c = allCallbacks();
  c.commandEnded = nullptr;
  run(1, c);
  EXPECT_TRUE(g_seen.ended.empty());
  ASSERT_FALSE(g_seen.prompts.empty());
  EXPECT_EQ(g_seen.prompts.back(), u"No parameters");
}

TEST_F(EntityCommand, CodesSelectingNothingAreDone) {
  for (const int code : {15, 40, 0, 120}) {
    SCOPED_TRACE(code);
    run(code, allCallbacks());
    // An unselected code still reports its end once, with 0 for done, and never asks for a record.
    EXPECT_EQ(g_seen.ended, std::vector<int32_t>{0});
    EXPECT_TRUE(g_seen.dataKinds.empty());
  }
}

TEST_F(EntityCommand, WallsAskForTheirRecordsAndEndCancelledAtTheFirstPoint) {
  for (const int code : {1, 12}) {
    SCOPED_TRACE(code);
    run(code, allCallbacks());
    EXPECT_EQ(g_seen.notices, 1);  // the chain option shown, off
    EXPECT_EQ(g_seen.dataKinds, std::vector<int>{VH_KIND_WALL});
    // Status 1 means cancelled, as against 0 for done and 2 for failed.
    EXPECT_EQ(g_seen.ended, std::vector<int32_t>{1});
    ASSERT_FALSE(g_seen.prompts.empty());
    EXPECT_EQ(g_seen.prompts.back(), u"Cancelled");
  }
}

}  // namespace
