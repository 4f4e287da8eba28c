// The host boundary as a careless host meets it: callbacks that destroy their document or stop
// the engine, windows closed in the middle of a wait, another drawing opened while a command
// waits, stale and made-up handles, and words a command line leaves behind. Each case runs the
// engine through its C interface only, under a watchdog for calls that never return.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "host_driver.h"
#include "in_child.h"
#include "vhcad/vh_entity_records.h"
#include "win/WinCapture.h"

using namespace vhhosttest;

namespace {

constexpr char16_t kDummy[] = u"VhDummyCmd";
constexpr char16_t kTextPrompt[] = u"Dammi una stringa: ";
constexpr char16_t kPointPrompt[] = u"Dammi un punto: ";
constexpr auto kLimit = std::chrono::seconds(20);
constexpr int kCancelled = 1;

class HostSafety : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(host.loaded());
    ASSERT_TRUE(host.start()) << std::string(host.error().begin(), host.error().end());
    watchdog.arm(::testing::UnitTest::GetInstance()->current_test_info()->name(), kLimit);
  }
  void TearDown() override {
    for (int i = 0; i < 8; ++i) api().vhTerminateCAD();
    watchdog.disarm();
  }
  const EngineApi& api() const { return host.api(); }
  // The engine is stopped when a document can no longer be made.
  bool engineRuns() {
    vhDocHandle probe = api().vhCreateDocBase(u"", host.errorText);
    if (!probe) return false;
    api().vhDestroyDocument(probe);
    return true;
  }

  HostDriver host;
  Watchdog watchdog;
};

// --- callbacks that destroy what called them

TEST_F(HostSafety, PromptCallbackDestroysItsDocumentDuringACommand) {
  vhDocHandle doc = host.createDocument();
  ASSERT_NE(doc, nullptr);
  host.addView(doc, u"[VhMainWindow]");
  host.events.onPrompt = [&] { api().vhDestroyDocument(doc); };
  EXPECT_TRUE(api().vhExeCommand(doc, kDummy));
  // The command unwound without waiting and without another word to the host.
  EXPECT_EQ(host.events.prompts.size(), 1u);
  EXPECT_TRUE(host.events.commandEnded.empty());
  EXPECT_FALSE(api().vhRequestIsActive(doc));
  EXPECT_TRUE(engineRuns());
}

TEST_F(HostSafety, LayerCallbackDestroysItsDocumentDuringAColourChange) {
  vhDocHandle doc = host.createDocument();
  ASSERT_NE(doc, nullptr);
  vhLayerData* layers = api().vhGetLayersList(doc);
  ASSERT_NE(layers, nullptr);
  const uint64_t layer = layers->handle;
  while (layers) {
    vhLayerData* next = layers->next;
    api().FreeUnmanagedMemory(layers);
    layers = next;
  }
  host.events.onLayerModified = [&] { api().vhDestroyDocument(doc); };
  api().vhChangeLayerColor(doc, layer, 0x0000FF);
  EXPECT_EQ(host.events.layerModified, 1);
  EXPECT_FALSE(api().vhIsDBmodified(doc));
  EXPECT_TRUE(engineRuns());
}

TEST_F(HostSafety, UndoCallbackStopsTheEngine) {
  vhDocHandle doc = host.createDocument();
  ASSERT_NE(doc, nullptr);
  host.events.onUndoRedoState = [&] { api().vhTerminateCAD(); };
  api().vhUndo(doc);
  EXPECT_FALSE(engineRuns());
  EXPECT_TRUE(host.start());
  EXPECT_TRUE(engineRuns());
}

TEST_F(HostSafety, RedrawOfOneViewDestroysTheOther) {
  vhDocHandle doc = host.createDocument();
  ASSERT_NE(doc, nullptr);
  vhViewHandle plan = host.addView(doc, u"[VhMainWindow]");
  vhViewHandle other = host.addView(doc, u"[Vh3D]");
  ASSERT_NE(plan, nullptr);
  ASSERT_NE(other, nullptr);
  int redraws = 0;
  host.onRedraw = [&](int) {
    if (redraws++ == 0) api().vhDestroyView(other);
  };
  api().vhRegenViews(doc);
  EXPECT_EQ(redraws, 1);  // the destroyed view is not drawn any more
  EXPECT_EQ(api().vhViewGetBackColor(other), static_cast<int32_t>(0xFF000000u));
  host.onRedraw = nullptr;
  api().vhRegenViews(doc);
}

TEST_F(HostSafety, ADocumentGoesWhileItsViewsHoldWhatTheyRecorded) {
  // Drawn views keep their graphics (and their devices' buffers of them) between updates. The
  // document goes from the redraw an edit asks for, or straight after an update; its views'
  // handles die with it and the next document draws afresh.
  for (const bool fromTheRedraw : {true, false}) {
    SCOPED_TRACE(fromTheRedraw ? "from the redraw" : "after an update");
    vhDocHandle doc = host.createDocument();
    ASSERT_NE(doc, nullptr);
    vhViewHandle plan = host.addView(doc, u"[VhMainWindow]");
    vhViewHandle view3d = host.addView(doc, u"[Vh3D]");
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(view3d, nullptr);
    api().vhViewUpdate(plan);
    api().vhViewUpdate(view3d);
    if (fromTheRedraw) {
      int redraws = 0;
      host.onRedraw = [&](int) {
        if (redraws++ == 0) api().vhDestroyDocument(doc);
      };
      api().vhRegenViews(doc);
      host.onRedraw = nullptr;
      EXPECT_EQ(redraws, 1);
    } else {
      api().vhDestroyDocument(doc);
    }
    api().vhViewUpdate(plan);  // dead handles: nothing
    api().vhViewUpdate(view3d);
    EXPECT_EQ(api().vhViewGetBackColor(plan), static_cast<int32_t>(0xFF000000u));
    host.closeViewWindows();
    EXPECT_TRUE(engineRuns());
  }
}

// --- what the host does while a command waits for input

struct WaitCase {
  const char* name;
  // Posted before the command runs; dispatched by the command's input wait.
  void (*act)(HostSafety& t, const EngineApi& api, vhDocHandle doc, vhViewHandle plan);
  // What the host sees afterwards.
  void (*check)(HostSafety& t, const EngineApi& api, vhDocHandle doc);
};

class HostSafetyWait : public HostSafety, public ::testing::WithParamInterface<WaitCase> {
public:
  HostDriver& driver() { return host; }
  bool runs() { return engineRuns(); }
};

TEST_P(HostSafetyWait, TheWaitEndsAndTheHostCarriesOn) {
  const WaitCase& c = GetParam();
  vhDocHandle doc = host.createDocument();
  ASSERT_NE(doc, nullptr);
  vhViewHandle plan = host.addView(doc, u"[VhMainWindow]");
  ASSERT_NE(plan, nullptr);
  api().vhSetEditView(plan);
  host.post([&] {
    EXPECT_TRUE(api().vhRequestIsActive(doc));
    c.act(*this, api(), doc, plan);
  });
  EXPECT_TRUE(api().vhExeCommand(doc, kDummy));
  EXPECT_EQ(host.queuedActions(), 0u);
  c.check(*this, api(), doc);
}

const WaitCase kWaitCases[] = {
    {"DocumentDestroyed",
     [](HostSafety&, const EngineApi& api, vhDocHandle doc, vhViewHandle) { api.vhDestroyDocument(doc); },
     [](HostSafety& t, const EngineApi& api, vhDocHandle doc) {
       auto& w = static_cast<HostSafetyWait&>(t);
       EXPECT_TRUE(w.driver().events.commandEnded.empty());
       EXPECT_FALSE(api.vhRequestIsActive(doc));
       EXPECT_TRUE(w.runs());
     }},
    {"EngineStopped",
     [](HostSafety&, const EngineApi& api, vhDocHandle, vhViewHandle) { api.vhTerminateCAD(); },
     [](HostSafety& t, const EngineApi&, vhDocHandle) {
       auto& w = static_cast<HostSafetyWait&>(t);
       EXPECT_FALSE(w.runs());
       EXPECT_TRUE(w.driver().start());
       EXPECT_TRUE(w.runs());
     }},
    {"EngineStoppedAndStartedAgain",
     [](HostSafety& t, const EngineApi& api, vhDocHandle, vhViewHandle) {
       api.vhTerminateCAD();
       EXPECT_TRUE(static_cast<HostSafetyWait&>(t).driver().start());
     },
     [](HostSafety& t, const EngineApi&, vhDocHandle) { EXPECT_TRUE(static_cast<HostSafetyWait&>(t).runs()); }},
    {"AnotherDrawingOpened",
     [](HostSafety& t, const EngineApi& api, vhDocHandle doc, vhViewHandle) {
       auto& w = static_cast<HostSafetyWait&>(t);
       EXPECT_FALSE(api.vhOpenDB(doc, u"", w.driver().errorText));
       EXPECT_EQ(w.driver().error(), u"vhOpenDB: strVhCadErrDocumentBusy");
     },
     [](HostSafety& t, const EngineApi& api, vhDocHandle doc) {
       auto& w = static_cast<HostSafetyWait&>(t);
       ASSERT_EQ(w.driver().events.commandEnded, std::vector<int>{kCancelled});
       // Once the command has unwound, the drawing opens.
       EXPECT_TRUE(api.vhOpenDB(doc, u"", w.driver().errorText));
     }},
    {"EditViewDestroyedThenCancel",
     [](HostSafety& t, const EngineApi& api, vhDocHandle doc, vhViewHandle plan) {
       api.vhDestroyView(plan);
       api.vhCancelCommand(doc);
       (void)t;
     },
     [](HostSafety& t, const EngineApi& api, vhDocHandle doc) {
       auto& w = static_cast<HostSafetyWait&>(t);
       EXPECT_EQ(w.driver().events.commandEnded, std::vector<int>{kCancelled});
       EXPECT_FALSE(api.vhRequestIsActive(doc));
     }},
    {"CancelWithoutAnyView",
     [](HostSafety&, const EngineApi& api, vhDocHandle doc, vhViewHandle plan) {
       // A text request has begun in the view; the host closes its window and then presses Escape.
       api.vhCancelCommand(doc);
       (void)plan;
     },
     [](HostSafety& t, const EngineApi&, vhDocHandle) {
       EXPECT_EQ(static_cast<HostSafetyWait&>(t).driver().events.commandEnded, std::vector<int>{kCancelled});
     }},
    {"NestedCommandThenDocumentDestroyed",
     [](HostSafety& t, const EngineApi& api, vhDocHandle doc, vhViewHandle) {
       auto& w = static_cast<HostSafetyWait&>(t);
       w.driver().post([&api, doc] { api.vhDestroyDocument(doc); });
       EXPECT_TRUE(api.vhExeCommand(doc, kDummy));
     },
     [](HostSafety& t, const EngineApi&, vhDocHandle) { EXPECT_TRUE(static_cast<HostSafetyWait&>(t).runs()); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostSafetyWait, ::testing::ValuesIn(kWaitCases),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// --- handles that name nothing

TEST_F(HostSafety, StaleAndMadeUpHandlesAnswerTheFailureValue) {
  vhDocHandle doc = host.createDocument();
  ASSERT_NE(doc, nullptr);
  vhViewHandle view = host.addView(doc, u"[VhMainWindow]");
  ASSERT_NE(view, nullptr);
  api().vhDestroyView(view);
  EXPECT_EQ(api().vhViewGetBackColor(view), static_cast<int32_t>(0xFF000000u));
  api().vhDestroyView(view);  // a second time: nothing

  api().vhDestroyDocument(doc);
  EXPECT_FALSE(api().vhIsDBmodified(doc));
  EXPECT_TRUE(std::isnan(api().vhGetAzimuth(doc)));
  EXPECT_FALSE(api().vhSaveDB(doc, u"", host.errorText));
  EXPECT_EQ(host.error(), u"saveDB: strVhCadErrInvalidHandle");
  api().vhDestroyDocument(doc);  // a second time: nothing is deleted twice

  int notAnEngineObject[64] = {};
  EXPECT_FALSE(api().vhExeCommand(notAnEngineObject, kDummy));
  EXPECT_EQ(api().vhViewGetBackColor(notAnEngineObject), static_cast<int32_t>(0xFF000000u));
  api().vhDestroyDocument(notAnEngineObject);
  api().vhDestroyView(notAnEngineObject);
  for (int word : notAnEngineObject) EXPECT_EQ(word, 0);
}

// --- words a command line leaves behind

TEST_F(HostSafety, WordsLeftByALineNeverAnswerTheNextCommand) {
  vhDocHandle doc = host.createDocument();
  ASSERT_NE(doc, nullptr);
  vhViewHandle plan = host.addView(doc, u"[VhMainWindow]");
  api().vhSetEditView(plan);
  const auto firstRequestOfTheNextCommand = [&] {
    std::u16string seen;
    host.post([&] {
      seen = promptOf(api(), doc);
      api().vhCancelCommand(doc);
    });
    EXPECT_TRUE(api().vhExeCommand(doc, kDummy));
    return seen;
  };
  EXPECT_TRUE(api().vhExeCommand(doc, u"NOSUCH DeleteEverything"));
  EXPECT_EQ(firstRequestOfTheNextCommand(), kTextPrompt);
  // The plan view's zoom to the level leaves "Level" while its command is not there.
  api().vhZoomExtents(plan);
  EXPECT_EQ(firstRequestOfTheNextCommand(), kTextPrompt);
}

TEST_F(HostSafety, ACommandLineFeedsItsOwnCommand) {
  vhDocHandle doc = host.createDocument();
  ASSERT_NE(doc, nullptr);
  vhViewHandle plan = host.addView(doc, u"[VhMainWindow]");
  api().vhSetEditView(plan);
  // The scripted word answers the text request; the point request waits for the click.
  host.post([&] {
    EXPECT_EQ(promptOf(api(), doc), kPointPrompt);
    SetCapture(static_cast<HWND>(host.windowOf(plan)));
    api().vhViewOnMouseBtnDown(plan, 1, 100, 75, 0, 0);
  });
  EXPECT_TRUE(api().vhExeCommand(doc, u"VhDummyCmd hello"));
  EXPECT_EQ(host.queuedActions(), 0u);
  EXPECT_TRUE(host.events.commandEnded.empty());
  EXPECT_FALSE(api().vhRequestIsActive(doc));
}

// --- a point nobody can pick

TEST_F(HostSafety, APointRequestWithoutAViewIsCancelled) {
  vhDocHandle doc = host.createDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(api().vhExeCommand(doc, kDummy));
  EXPECT_EQ(host.events.commandEnded, std::vector<int>{kCancelled});
}

// --- render modes

TEST_F(HostSafety, RenderModesOutsideTheDevicesRangeAreRefused) {
  vhDocHandle doc = host.createDocument();
  ASSERT_NE(doc, nullptr);
  vhViewHandle view = host.addView(doc, u"[Vh3D]");
  ASSERT_NE(view, nullptr);
  for (int32_t mode : {99, -2, 8, 0x7FFF, 3, -1, 7, 0}) api().vhSetRenderMode(view, mode);
  api().vhRegenViews(doc);
}

// --- drawings on disk

class HostFiles : public HostSafety {
protected:
  void SetUp() override {
    HostSafety::SetUp();
    folder = std::filesystem::temp_directory_path() /
             ("vhcad-host-files-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    removeInTheChild(folder);
  }
  void TearDown() override {
    HostSafety::TearDown();
    std::filesystem::remove_all(folder);
  }
  std::u16string file(const std::string& name) const { return (folder / name).u16string(); }
  // A saved drawing whose checksum no longer matches: the reader refuses it, recovery keeps it.
  std::u16string damagedDrawing() {
    vhDocHandle doc = host.createDocument();
    const std::u16string path = file("damaged.dwg");
    EXPECT_TRUE(api().vhSaveDB(doc, path.c_str(), host.errorText));
    api().vhDestroyDocument(doc);
    std::fstream f(folder / "damaged.dwg", std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(-3, std::ios::end);
    const char byte = static_cast<char>(f.get() ^ 1);
    f.seekp(-3, std::ios::end);
    f.put(byte);
    return path;
  }
  std::filesystem::path folder;
};

TEST_F(HostFiles, ARecoveredDrawingIsModifiedAndTheHostIsWarned) {
  const std::u16string damaged = damagedDrawing();
  for (bool throughOpen : {false, true}) {
    host.events.messageBoxes.clear();
    vhDocHandle doc = throughOpen ? host.createDocument() : host.createDocument(damaged);
    ASSERT_NE(doc, nullptr) << std::string(host.error().begin(), host.error().end());
    if (throughOpen) {
      ASSERT_TRUE(api().vhOpenDB(doc, damaged.c_str(), host.errorText));
    }
    ASSERT_EQ(host.events.messageBoxes.size(), 1u);
    EXPECT_EQ(host.events.messageBoxes[0].text, u"strVhCadMsgDrawingRecovered");
    EXPECT_EQ(host.events.messageBoxes[0].icon, VH_MB_ICONWARNING);
    EXPECT_TRUE(api().vhIsDBmodified(doc));
    // Saved under another name, it is an ordinary drawing again.
    EXPECT_TRUE(api().vhSaveDB(doc, file("repaired.dwg").c_str(), host.errorText));
    EXPECT_FALSE(api().vhIsDBmodified(doc));
    api().vhDestroyDocument(doc);
  }
}

// Drawings whose element records are sound to the reader but hold coordinates or heights beyond
// any number: the element is left out as damaged, the host is told the drawing was repaired, and
// the rest opens and draws.
TEST_F(HostFiles, ElementsWithValuesBeyondAnyNumberAreLeftOutOfTheDrawing) {
  struct Case {
    const char* lines;
    std::uint8_t kind;  // the kind left out
    int kept;           // elements of that kind still there
  };
  const Case cases[] = {
      {"level L0 elevation 0 height 2.7\nwall W1 0 0 1.7e308 0 width 0.3\nwall W2 0 0 0 4 width 0.3\n", VH_KIND_WALL, 1},
      {"level L0 elevation 0 height 2.7\nwall W1 0 0 6 0 width 0.3\nwindow WA 1e300 0 W1 width 1.0\n", VH_KIND_WINDOW, 0},
      {"level L0 elevation 0 height 2.7\nwall W1 0 0 6 0 width 0.3\nwall W4 0 4 0 0 width 0.3\n"
       "bridge B1 1.7e308 0 W1\n",
       VH_KIND_THERMAL_BRIDGE, 0},
      {"level L0 elevation 1.7e308 height 2.7\nlevel L1 elevation 3 height 2.7\nwall W1 0 0 6 0 width 0.3\n",
       VH_KIND_LEVEL, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    std::ofstream(folder / "building.txt") << c.lines;
    const std::string command = std::string(VHCAD_SAMPLE) + " building " + (folder / "building.txt").string() + " " +
                                (folder / "building.dwg").string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    host.events.messageBoxes.clear();
    vhDocHandle doc = host.createBuilding(file("building.dwg"));
    ASSERT_NE(doc, nullptr) << std::string(host.error().begin(), host.error().end());
    ASSERT_EQ(host.events.messageBoxes.size(), 1u);
    EXPECT_EQ(host.events.messageBoxes[0].text, u"strVhCadMsgDrawingRecovered");
    int kept = 0;
    for (std::uint64_t h = 1; h < 1024; ++h)
      if (vhEntityData* r = api().vhGetEntityData(doc, h)) {
        kept += r->kind == c.kind;
        api().FreeUnmanagedItemMemory(r);
      }
    EXPECT_EQ(kept, c.kept);
    vhViewHandle plan = host.addView(doc, u"[VhMainWindow]");
    ASSERT_NE(plan, nullptr);
    api().vhZoomExtents(plan);
    api().vhViewUpdate(plan);
    api().vhDestroyDocument(doc);
    host.closeViewWindows();
  }
}

// Obstructions and roofs of the examples whose height, outline or size lies beyond any number:
// left out as damaged, and the rooms the obstructions stood in still compute (a prism of such a
// height never ends the boolean that cuts the room's top).
TEST_F(HostFiles, ObstructionsAndRoofsBeyondAnyNumberAreLeftOutAndTheRoomsCompute) {
  struct Case {
    const char* example;
    const char* from;  // a line's words, and what they become
    const char* to;
    std::uint8_t kind;  // the kind left out
    int kept;           // elements of that kind still there
  };
  const Case cases[] = {
      {"obstacles", "height 1.5 bounded off", "height 1.7e308 bounded off", VH_KIND_ADVANCED_OBSTRUCTION, 0},
      {"obstacles", "1 1 2 1 2 2 1 2 height 1.0", "1 1 2 1 2 2 1 2 height 1.7e308", VH_KIND_SIMPLE_OBSTRUCTION, 2},
      {"obstacles", "1 1 2 1 2 2 1 2 height 1.0", "1 1 2 1 2 1e300 1 2 height 1.0", VH_KIND_SIMPLE_OBSTRUCTION, 2},
      {"obstacles", "3 6 5 6 width 0.3", "3 6 5 6 width 1e300", VH_KIND_ADVANCED_OBSTRUCTION, 0},
      {"courtyard-obstacles", "height 2.0 bounded off", "height -1.7e308 bounded off", VH_KIND_SIMPLE_OBSTRUCTION, 0},
      {"roofs-skylights", "SK2 9 4 RH width 0.8", "SK2 9 4 RH width 1e300", VH_KIND_SKYLIGHT, 3},
      {"roofs-skylights", "roof RH elevation 3.0", "roof RH elevation 1.7e308", VH_KIND_ROOF_STANDARD, 0},
      {"roofs-skylights", "edge 0 0 30 structure 1 thickness 0.3", "edge 0 0 30 structure 1 thickness 1e300",
       VH_KIND_ROOF_STANDARD, 0},
      {"roofs-curved", "length 10 heights 3 5 3", "length 1e300 heights 3 5 3", VH_KIND_CURVED_ROOF, 1},
  };
  inChild([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.example) + ": " + c.to);
      std::ifstream in(std::string(VHCAD_LEVEL_EXAMPLES) + "/" + c.example + ".txt");
      std::string text((std::istreambuf_iterator<char>(in)), {});
      const std::size_t at = text.find(c.from);
      ASSERT_NE(at, std::string::npos);
      text.replace(at, std::strlen(c.from), c.to);
      std::ofstream(folder / "building.txt") << text;
      const std::string command = std::string(VHCAD_SAMPLE) + " building " + (folder / "building.txt").string() +
                                  " " + (folder / "building.dwg").string() + " > /dev/null";
      ASSERT_EQ(std::system(command.c_str()), 0);
      host.events.messageBoxes.clear();
      vhDocHandle doc = host.createBuilding(file("building.dwg"));
      ASSERT_NE(doc, nullptr) << std::string(host.error().begin(), host.error().end());
      ASSERT_EQ(host.events.messageBoxes.size(), 1u);
      EXPECT_EQ(host.events.messageBoxes[0].text, u"strVhCadMsgDrawingRecovered");
      int kept = 0, rooms = 0;
      for (std::uint64_t h = 1; h < 1024; ++h)
        if (vhEntityData* r = api().vhGetEntityData(doc, h)) {
          kept += r->kind == c.kind;
          rooms += r->kind == VH_KIND_ROOM;
          api().FreeUnmanagedItemMemory(r);
        }
      EXPECT_EQ(kept, c.kept);
      if (c.kind == VH_KIND_SIMPLE_OBSTRUCTION || c.kind == VH_KIND_ADVANCED_OBSTRUCTION) {
        EXPECT_GE(rooms, 1);
      }
      if (rooms == 0) {  // a roof example without rooms
        api().vhDestroyDocument(doc);
        continue;
      }
      char request[VH_BUILDING_REQUEST_BYTES] = {};
      request[VH_BUILDING_CONDITIONED] = request[VH_BUILDING_UNCONDITIONED] = request[VH_BUILDING_ELEMENTS] = 1;
      vhEntityData* tree = api().vhGetBuildingData(doc, request);
      EXPECT_NE(tree, nullptr);
      if (tree) api().FreeUnmanagedItemMemory(tree);
      api().vhDestroyDocument(doc);
    }
  });
}

// A drawing saved while its only view was the 3D view keeps its active viewport for the plan: the
// plan view attaches when it is opened again and when it is opened into a document with a plan
// view.
TEST_F(HostFiles, ADrawingSavedFromItsThreeDViewAloneOpensWithAPlanView) {
  vhDocHandle doc = host.createBuilding(u"");
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(host.addView(doc, u"[Vh3D]"), nullptr);
  ASSERT_TRUE(api().vhSaveDB(doc, file("3d.dwg").c_str(), host.errorText));
  api().vhDestroyDocument(doc);
  vhDocHandle again = host.createBuilding(file("3d.dwg"));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(host.addView(again, u"[VhMainWindow]"), nullptr) << std::string(host.error().begin(), host.error().end());
  EXPECT_NE(host.addView(again, u"[Vh3D]"), nullptr);
  vhDocHandle other = host.createBuilding(u"");
  ASSERT_NE(other, nullptr);
  ASSERT_NE(host.addView(other, u"[VhMainWindow]"), nullptr);
  EXPECT_TRUE(api().vhOpenDB(other, file("3d.dwg").c_str(), host.errorText))
      << std::string(host.error().begin(), host.error().end());
  api().vhDestroyDocument(again);
  api().vhDestroyDocument(other);
  host.closeViewWindows();
}

// A vhOpenDB that fails leaves the building with its drawing, its storeys and its views: every
// export that reads them answers as before.
TEST_F(HostFiles, AFailedOpenLeavesTheDrawingAndItsViews) {
  std::ofstream(folder / "garbage.dwg") << "no drawing at all";
  const std::u16string templ = file("template.dwg");
  ASSERT_TRUE(api().vhMakeVhCADTemplate(templ.c_str(), host.errorText));
  vhDocHandle doc = host.createBuilding(templ);
  ASSERT_NE(doc, nullptr);
  vhViewHandle views[] = {host.addView(doc, u"[VhMainWindow]"), host.addView(doc, u"[Vh3D]"),
                          host.addView(doc, u"[VhMainWindow]")};
  for (vhViewHandle v : views) ASSERT_NE(v, nullptr);
  api().vhSetEditView(views[0]);
  vhEntityData* levels = api().vhGetLevelsList(doc);
  ASSERT_NE(levels, nullptr);
  const std::uint64_t level = levels->handle;
  api().FreeUnmanagedItemMemory(levels);
  api().vhSetCurrLevel(doc, level);
  EXPECT_FALSE(api().vhOpenDB(doc, file("garbage.dwg").c_str(), host.errorText));
  EXPECT_EQ(host.error().rfind(u"vhOpenDB: ", 0), 0u);
  levels = api().vhGetLevelsList(doc);
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->handle, level);
  api().FreeUnmanagedItemMemory(levels);
  vhEntityData* current = api().vhGetCurrLevel(doc);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->handle, level);
  api().FreeUnmanagedItemMemory(current);
  vhCadSettingsData* settings = api().vhGetCadSettings(doc);
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(api().vhSetCadSettings(doc, settings));
  api().FreeUnmanagedMemory(settings);
  for (vhViewHandle v : views) {
    api().vhViewSetBackColor(v, 0x00FFFFFF);
    api().vhViewUpdate(v);
  }
  EXPECT_TRUE(api().vhSaveDB(doc, file("kept.dwg").c_str(), host.errorText));
  api().vhDestroyView(views[1]);
  api().vhDestroyDocument(doc);
  host.closeViewWindows();
  api().vhTerminateCAD();
}

TEST_F(HostFiles, TheHostStopsTheEngineInTheRecoveryWarning) {
  const std::u16string damaged = damagedDrawing();
  vhDocHandle doc = api().vhCreateDocBase(damaged.c_str(), host.errorText);
  ASSERT_NE(doc, nullptr);
  api().vhDestroyDocument(doc);
  // The warning reaches the host before the handle: stopping the engine there leaves no document.
  struct Stop {
    static void box(HostMessageBoxRequest*) { HostDriver::current()->api().vhTerminateCAD(); }
  };
  api().vhTerminateCAD();
  ASSERT_TRUE(api().vhInitializeCAD(nullptr, EngineCallbacks{nullptr, &Stop::box, nullptr}, host.errorText));
  EXPECT_EQ(api().vhCreateDocBase(damaged.c_str(), host.errorText), nullptr);
  EXPECT_FALSE(engineRuns());
}

TEST_F(HostFiles, ClosingADrawingLeavesTheBackgroundsOfOtherDrawings) {
  const auto backgrounds = folder / "VhBackgrounds";
  std::filesystem::create_directories(backgrounds);
  const auto others = backgrounds / "VHLevel12_VHRefObj0.bkgr";
  std::ofstream(others) << "another drawing's background";
  vhDocHandle doc = host.createDocument(file("mine.dwg"));
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(api().vhSaveDB(doc, file("mine.dwg").c_str(), host.errorText));
  ASSERT_TRUE(api().vhOpenDB(doc, file("mine.dwg").c_str(), host.errorText));
  api().vhDestroyDocument(doc);
  EXPECT_TRUE(std::filesystem::exists(others));
}

// --- settings

TEST_F(HostSafety, DrawingAidSwitchesWorkWithoutAView) {
  vhDocHandle doc = host.createDocument();
  ASSERT_NE(doc, nullptr);
  for (int32_t on : {1, 0, 0x100 /* low byte 0 */, 1}) {
    api().vhSetOrthoOn(doc, on);
    api().vhSetOSnapOn(doc, on);
    api().vhSetOTrackOn(doc, on);
    const bool expected = (on & 0xFF) != 0;
    EXPECT_EQ(api().vhGetOrthoOn(doc), expected);
    EXPECT_EQ(api().vhGetOSnapOn(doc), expected);
    EXPECT_EQ(api().vhGetOTrackOn(doc), expected);
  }
  // The settings record carries them, and sets them, without a view as well.
  vhCadSettingsData* record = api().vhGetCadSettings(doc);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->orthoOn, 1);
  EXPECT_EQ(record->oTrackOn, 1);
  record->orthoOn = 0;
  record->oTrackOn = 0;
  EXPECT_TRUE(api().vhSetCadSettings(doc, record));
  api().FreeUnmanagedMemory(record);
  EXPECT_FALSE(api().vhGetOrthoOn(doc));
  EXPECT_FALSE(api().vhGetOTrackOn(doc));
}

vhCadSettingsData everyFieldSet() {
  vhCadSettingsData r{};
  r.unit = 2;
  r.gridOn = 1;
  r.gridSpacing[0] = 0.5;
  r.gridSpacing[1] = 0.25;
  r.gridMajorFrequency = 4;
  r.gridMajorColor = static_cast<int32_t>(0xFF112233u);
  r.gridMinorColor = static_cast<int32_t>(0xFF445566u);
  r.snapOn = 1;
  r.snapSpacing[0] = 0.125;
  r.snapSpacing[1] = 0.0625;
  r.oSnapOn = 0;
  r.oSnapModes = 5;
  r.oSnapModes2 = 6;
  r.snapAperture = 9;
  r.oTrackOn = 1;
  r.orthoOn = 1;
  r.backgroundColor = static_cast<int32_t>(0xFF202020u);
  r.northArrowColor = 0x0000FF;
  r.grid3dOn = 1;
  r.grid3dSpacing[0] = 2.0;
  r.grid3dSpacing[1] = 3.0;
  r.grid3dMajorFrequency = 7;
  r.grid3dMajorColor = static_cast<int32_t>(0xFF778899u);
  r.grid3dMinorColor = static_cast<int32_t>(0xFF99AABBu);
  r.background3dColor = static_cast<int32_t>(0xFF101010u);
  r.orbitCtrlShown = 1;
  r.orbitCtrlColor = 0x00FF00;
  r.lineweightDisplay = 1;
  return r;
}

TEST_F(HostSafety, SettingsRoundTripWithOrWithoutViews) {
  vhCadSettingsData wanted = everyFieldSet();
  vhDocHandle doc = host.createDocument();
  ASSERT_NE(doc, nullptr);
  const auto roundTrip = [&](const char* stage) {
    vhCadSettingsData* got = api().vhGetCadSettings(doc);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::memcmp(got, &wanted, sizeof wanted), 0) << stage;
    EXPECT_EQ(got->gridMajorFrequency, wanted.gridMajorFrequency) << stage;
    EXPECT_EQ(got->northArrowColor, wanted.northArrowColor) << stage;
    EXPECT_EQ(got->grid3dSpacing[1], wanted.grid3dSpacing[1]) << stage;
    EXPECT_EQ(got->orbitCtrlShown, wanted.orbitCtrlShown) << stage;
    EXPECT_EQ(got->orbitCtrlColor, wanted.orbitCtrlColor) << stage;
    api().FreeUnmanagedMemory(got);
  };
  ASSERT_TRUE(api().vhSetCadSettings(doc, &wanted));
  roundTrip("without views");
  // The views take up what was set before they came; their controls answer in the host's
  // order with the top byte set.
  vhViewHandle plan = host.addView(doc, u"[VhMainWindow]");
  api().vhSetEditView(plan);
  EXPECT_EQ(static_cast<uint32_t>(api().vhAzimuthCtrlColor(plan)), 0xFF0000FFu);
  wanted.northArrowColor = static_cast<int32_t>(0xFF0000FFu);
  roundTrip("with the plan view");
  vhViewHandle view3d = host.addView(doc, u"[Vh3D]");
  EXPECT_EQ(static_cast<uint32_t>(api().vh3DOrbitCtrlColor(view3d)), 0xFF00FF00u);
  wanted.orbitCtrlColor = static_cast<int32_t>(0xFF00FF00u);
  roundTrip("with both views");
  // Set again with both views: the controls change at once.
  vhCadSettingsData again = everyFieldSet();
  again.northArrowColor = 0x00FF00;
  again.orbitCtrlShown = 0;
  again.orbitCtrlColor = 0x0000FF;
  ASSERT_TRUE(api().vhSetCadSettings(doc, &again));
  EXPECT_EQ(static_cast<uint32_t>(api().vhAzimuthCtrlColor(plan)), 0xFF00FF00u);
  EXPECT_EQ(static_cast<uint32_t>(api().vh3DOrbitCtrlColor(view3d)), 0xFF0000FFu);
  wanted.northArrowColor = static_cast<int32_t>(0xFF00FF00u);
  wanted.orbitCtrlShown = 0;
  wanted.orbitCtrlColor = static_cast<int32_t>(0xFF0000FFu);
  roundTrip("set again with both views");
}

}  // namespace
