// Walls, openings and rooms drawn as a host draws them: the entity command run through the
// loaded library on a building with a plan view on a window of the window layer, its answers
// typed by the host from inside the engine's input wait, its records filled by the host's panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "entity_insertion_fixture.h"
#include "vhcad/vh_entity_records.h"
#include "win/WinCapture.h"

namespace {

TEST_F(EntityInsertion, ChainedWallsByTypedCoordinatesEncloseARoomOfTheirInnerArea) {
  drawRectangle();
  EXPECT_EQ(host.events.optionsNotices, 1);
  type(u"5,4");
  EXPECT_EQ(run(5), 0);
  ASSERT_NE(roomHandle, 0u);
  EXPECT_NEAR(shownNetArea, 9.7 * 7.7, 1e-6);
  EXPECT_NEAR(netAreaOf(roomHandle), 74.69, 1e-6);
  api().vhUndo(doc);
  EXPECT_LT(netAreaOf(roomHandle), 0.0);  // the room's step is taken back
  api().vhRedo(doc);
  EXPECT_NEAR(netAreaOf(roomHandle), 74.69, 1e-6);
}

// A wall drawn across the room cuts it to the part around its point; the wall's step undone, the
// room has its whole inner area again, and redone the part.
TEST_F(EntityInsertion, AWallAcrossTheRoomUndoneGivesTheRoomItsWholeAreaBack) {
  drawRectangle();
  type(u"5,4");
  EXPECT_EQ(run(5), 0);
  ASSERT_NE(roomHandle, 0u);
  const std::uint64_t room = roomHandle;
  EXPECT_NEAR(netAreaOf(room), 9.7 * 7.7, 1e-9);
  chain = false;
  for (const char16_t* p : {u"7,0", u"7,8"}) type(p);
  type(u"VHENTER");
  EXPECT_EQ(run(1), 0);
  EXPECT_NEAR(netAreaOf(room), (6.85 - 0.15) * 7.7, 1e-9);
  api().vhUndo(doc);
  EXPECT_NEAR(netAreaOf(room), 9.7 * 7.7, 1e-9);
  api().vhRedo(doc);
  EXPECT_NEAR(netAreaOf(room), (6.85 - 0.15) * 7.7, 1e-9);
}

// The same rectangle by clicks a little off its corners, snapped onto a grid of 0.5; Escape
// forgets the wall in progress and a wheel turn zooms while the prompt waits on: the clicks after
// it land where the zoomed view shows the corners.
TEST_F(EntityInsertion, ClicksSnappedToTheGridDrawTheRectangleAndTheWheelZoomsDuringThePrompt) {
  for (int turn = 0; turn < 20; ++turn) api().vhViewOnMouseWheel(view, -120, 100, 75);
  ASSERT_TRUE(readPixelMap());
  ASSERT_LT(1.0 / std::fabs(pixels.ax), 0.1) << "a pixel of the view must be well under the grid";
  api().vhViewSetSnapMode(view, 1);
  api().vhViewSetSnapUnit(view, 0.5f, 0.5f);
  // The rectangle about the middle of the view, its corners on the grid.
  const double mx = std::round(2.0 * (100 - pixels.x0) / pixels.ax) / 2.0;
  const double my = std::round(2.0 * (75 - pixels.y0) / pixels.ay) / 2.0;
  auto corner = [&](double x, double y, double offX, double offY) { click(mx + x + offX, my + y + offY); };
  chain = true;
  corner(-5, -4, 0.1, -0.12);
  host.post([this] { wheel(120, 60, 40); });  // zoomed in about another pixel
  corner(5, -4, -0.1, 0.15);
  escape();  // the wall from this corner on goes: a new first point is asked
  corner(5, -4, 0.15, -0.1);
  corner(5, 4, -0.2, 0.1);
  corner(-5, 4, -0.15, -0.1);
  corner(-5, -4, 0.1, 0.1);
  type(u"VHENTER");
  EXPECT_EQ(run(1), 0);
  EXPECT_EQ(prompts(u"strVhCadParamWallFirstPnt"), 2);
  corner(0, 0, 0.3, 0.4);
  EXPECT_EQ(run(5), 0);
  ASSERT_NE(roomHandle, 0u);
  EXPECT_NEAR(netAreaOf(roomHandle), 74.69, 1e-6);
}

TEST_F(EntityInsertion, EscapeForgetsTheWallInProgressAndAWordMakesNoWall) {
  chain = false;
  type(u"0,0");
  escape();  // the wall from (0,0) goes: a new first point is asked
  type(u"20,0");
  type(u"abc");  // read as 0: no wall
  type(u"VHENTER");
  EXPECT_EQ(run(1), 0);
  EXPECT_EQ(prompts(u"strVhCadParamWallFirstPnt"), 3);
  EXPECT_EQ(host.events.undoRedoState > 0, true);
}

TEST_F(EntityInsertion, AWindowGoesOnAWallLongEnoughAndIsRefusedOnAShorterOne) {
  chain = false;
  for (const char16_t* p : {u"0,0", u"5,0", u"20,0", u"21,0"}) type(p);
  type(u"VHENTER");
  EXPECT_EQ(run(1), 0);
  const int stepsBefore = host.events.undoRedoState;
  type(u"2.5,0");        // on the 5 m wall: placed
  type(u"20.5,0");       // on the 1 m wall: refused, asked again
  type(u"VHDELETE");     // no number: asked again
  type(u"VHCANCEL");
  EXPECT_EQ(run(2), 1);
  EXPECT_EQ(prompts(u"strVhCadParamWindowLocation"), 4);
  EXPECT_GE(host.events.undoRedoState - stepsBefore, 1);
}

TEST_F(EntityInsertion, ARegionWhoseWallsDoNotSuitTheRoomIsRefused) {
  drawRectangle();
  conditioned = false;  // outer walls only: no unconditioned room fits
  type(u"5,4");
  EXPECT_EQ(run(5), 0);
  EXPECT_EQ(roomHandle, 0u);
  ASSERT_EQ(host.events.messageBoxes.size(), 1u);
  EXPECT_EQ(host.events.messageBoxes[0].text, u"strMsgInsertRoom_Invalid");
  EXPECT_EQ(host.events.messageBoxes[0].caption, u"strMsgInsertRoom_Title");
}

TEST_F(EntityInsertion, TheDeleteKeyErasesTheSelectedRoomAsOneStep) {
  drawRectangle();
  type(u"5,4");
  EXPECT_EQ(run(5), 0);
  ASSERT_NE(roomHandle, 0u);
  api().vhZoomAndSelectEntity(view, roomHandle);
  constexpr std::int16_t kDeleteKey = 2;
  api().vhViewOnKeyDown(view, kDeleteKey, 0, 0, 0);
  EXPECT_LT(netAreaOf(roomHandle), 0.0);
  api().vhUndo(doc);
  EXPECT_GE(netAreaOf(roomHandle), 0.0);  // the room is back (its areas follow with the level model's undo)
}

// The host may select the storey itself (its record is what it gets with nothing selected): the
// Delete key leaves it and its elements to the level commands, which keep the list of storeys and
// their models in step; erased as a plain entity, its rooms came back from an undo without areas.
TEST_F(EntityInsertion, TheDeleteKeyLeavesASelectedStoreyToTheLevelCommands) {
  drawRectangle();
  type(u"5,4");
  EXPECT_EQ(run(5), 0);
  ASSERT_NE(roomHandle, 0u);
  const double area = netAreaOf(roomHandle);
  EXPECT_NEAR(area, 9.7 * 7.7, 1e-9);
  const std::uint64_t storey = levelHandle();
  ASSERT_NE(storey, 0u);
  api().vhZoomAndSelectEntity(view, storey);
  constexpr std::int16_t kDeleteKey = 2;
  api().vhViewOnKeyDown(view, kDeleteKey, 0, 0, 0);
  EXPECT_EQ(levelHandle(), storey);
  EXPECT_EQ(netAreaOf(roomHandle), area);
  EXPECT_EQ(handlesOf(VH_KIND_WALL).size(), 4u);
}

TEST_F(EntityInsertion, AWallsLayerSwitchedOffIsSwitchedOnOnlyWhenTheHostSaysYes) {
  std::uint64_t walls = 0;
  for (vhLayerData* l = api().vhGetLayersList(doc); l;) {
    if (std::u16string(l->name) == u"VhWallsLayerName") walls = l->handle;
    vhLayerData* next = l->next;
    api().FreeUnmanagedMemory(l);
    l = next;
  }
  ASSERT_NE(walls, 0u);
  api().vhSwitchOnOffLayer(doc, walls, 0);
  host.events.messageBoxAnswer = static_cast<std::uint8_t>(7);
  EXPECT_EQ(run(1), 0);  // No: the command ends without asking for a point
  ASSERT_EQ(host.events.messageBoxes.size(), 1u);
  EXPECT_EQ(host.events.messageBoxes[0].text, u"strVhCadLayerOffDlgDescr");
  EXPECT_EQ(prompts(u"strVhCadParamWallFirstPnt"), 0);
  host.events.messageBoxAnswer = VH_IDYES;
  type(u"VHENTER");
  EXPECT_EQ(run(1), 0);
  EXPECT_EQ(host.events.messageBoxes.size(), 2u);
  EXPECT_EQ(prompts(u"strVhCadParamWallFirstPnt"), 1);
  host.events.messageBoxes.clear();
  type(u"VHENTER");
  EXPECT_EQ(run(1), 0);  // on now: no question
  EXPECT_TRUE(host.events.messageBoxes.empty());
}

TEST_F(EntityInsertion, ADoorReferredToItsEdgeIsPlacedBesideTheTypedPoint) {
  chain = false;
  type(u"0,0");
  type(u"5,0");
  type(u"VHENTER");
  EXPECT_EQ(run(1), 0);
  const int before = host.events.undoRedoState;
  host.events.onElementData = [](vhEntityData* r) {
    if (r->kind != VH_KIND_DOOR) return;
    auto* g = static_cast<vhGuestData*>(r->payload);
    g->width = 0.9;
    g->height = 2.1;
    g->pad43[0] = 1;  // referred to its edge toward the wall's start
  };
  type(u"0.3,0");
  type(u"VHCANCEL");
  EXPECT_EQ(run(3), 1);
  EXPECT_GT(host.events.undoRedoState, before);  // the door's own undo step
  EXPECT_EQ(prompts(u"strVhCadParamDoorLocation"), 2);
}

// The host closes the document, stops the engine or hands in a sparser callback table from a
// callback of the wall command or from its wait: the command reads each callback where it calls
// it, ends cancelled once its document is closed, and the engine goes on.
std::vector<int> g_sparseEnded;
extern "C" void sparseEnded(int32_t status) { g_sparseEnded.push_back(status); }

TEST_F(EntityInsertion, AHostThatClosesOrEmptiesItsCallbacksDuringTheWallCommand) {
  enum Where { kNotice, kUndoState, kWait };
  enum What { kDestroy, kTerminate, kSparse };
  for (const Where where : {kNotice, kUndoState, kWait})
    for (const What what : {kDestroy, kTerminate, kSparse}) {
      SCOPED_TRACE(std::to_string(where) + " " + std::to_string(what));
      inChild([&] {
        const std::function<void()> act = [this, what] {
          if (what == kDestroy) api().vhDestroyDocument(doc);
          if (what == kTerminate) api().vhTerminateCAD();
          if (what == kSparse) {
            DocumentCallbacks sparse{};
            sparse.commandEnded = &sparseEnded;
            api().vhSetDocumentCallbacks(doc, &sparse);
          }
        };
        if (where == kNotice) host.events.onOptionsNotice = act;
        if (where == kUndoState) host.events.onUndoRedoState = act;
        if (where == kWait) host.post(act);
        for (const char16_t* p : {u"0,0", u"10,0", u"VHENTER"}) type(p);
        host.events.commandEnded.clear();
        api().vhExeEntityCommand(doc, 1, 0);
        host.pump();
        if (what == kSparse) {
          EXPECT_EQ(g_sparseEnded, std::vector<int>{0});
          EXPECT_EQ(wallLengths(doc), std::vector<double>{10.0});
        } else {
          EXPECT_TRUE(host.events.commandEnded.empty()) << "nothing reaches the host from a closed document";
        }
        vhDocHandle probe = api().vhCreateDocBase(u"", host.errorText);
        EXPECT_EQ(probe != nullptr, what != kTerminate);
        if (probe) api().vhDestroyDocument(probe);
        if (what == kTerminate) {
          EXPECT_TRUE(host.start());
        }
      });
    }
}

// The host destroys another plan view from the wait of a wall command (the drawing aids let go of
// the edit view): the wall's preview leaves the edit view when the command ends all the same.
TEST_F(EntityInsertion, APlanViewDestroyedDuringTheWaitLeavesNoPreviewBehind) {
  inChild([this] {
    vhViewHandle other = host.addView(doc, u"[VhMainWindow]");
    ASSERT_NE(other, nullptr);
    api().vhSetEditView(view);
    chain = false;
    type(u"0,0");
    host.post([this, other] { api().vhDestroyView(other); });
    for (const char16_t* p : {u"10,0", u"VHENTER"}) type(p);
    EXPECT_EQ(run(1), 0);
    api().vhRegenViews(doc);
    api().vhViewOnKeyDown(view, 1, 0, 65, 0);
    api().vhViewUpdate(view);
    EXPECT_EQ(wallLengths(doc), std::vector<double>{10.0});
  });
}

// The host starts another entity command from the wait of a wall command, on the same building
// or on another: each run keeps its own records and drawing.
TEST_F(EntityInsertion, AnEntityCommandStartedFromTheWaitOfAnother) {
  for (const bool sameBuilding : {true, false}) {
    SCOPED_TRACE(sameBuilding ? "same building" : "another building");
    inChild([&] {
      vhDocHandle other = doc;
      if (!sameBuilding) {
        const std::string p = (dir / "other.dwg").string();
        const std::u16string path(p.begin(), p.end());
        ASSERT_TRUE(api().vhMakeVhCADTemplate(path.c_str(), host.errorText));
        other = host.createBuilding(path, catalogue.first());
        ASSERT_NE(other, nullptr);
        vhEntityData* levels = api().vhGetLevelsList(other);
        ASSERT_NE(levels, nullptr);
        api().vhSetCurrLevel(other, levels->handle);
        api().FreeUnmanagedItemMemory(levels);
        ASSERT_NE(host.addView(other, u"[VhMainWindow]"), nullptr);
      }
      chain = false;
      const auto typeInto = [this](vhDocHandle d, const char16_t* text) {
        host.post([this, d, t = std::u16string(text)] { api().vhSetString(d, t.c_str()); });
      };
      typeInto(doc, u"0,0");
      host.post([this, other] { api().vhExeEntityCommand(other, 1, 0); });
      for (const char16_t* p : {u"0,5", u"3,5", u"VHENTER"}) typeInto(other, p);
      for (const char16_t* p : {u"10,0", u"VHENTER"}) typeInto(doc, p);
      host.events.commandEnded.clear();
      EXPECT_TRUE(api().vhExeEntityCommand(doc, 1, 0));
      host.pump();
      EXPECT_EQ(host.events.commandEnded, (std::vector<int>{0, 0}));
      std::vector<double> outer = wallLengths(doc), nested = wallLengths(other);
      if (sameBuilding) {
        std::sort(outer.begin(), outer.end());
        EXPECT_EQ(outer, (std::vector<double>{3.0, 10.0}));
      } else {
        EXPECT_EQ(outer, std::vector<double>{10.0});
        EXPECT_EQ(nested, std::vector<double>{3.0});
      }
    });
  }
}

// The host deletes the storey a wall or room command waits on: the deletion is refused with its
// failure report, and the command finishes on the storey.
TEST_F(EntityInsertion, TheStoreyOfAWaitingCommandIsNotDeleted) {
  for (const int code : {1, 5}) {
    SCOPED_TRACE(code);
    inChild([&] {
      if (code == 5) drawRectangle();
      const std::uint64_t level = levelHandle();
      ASSERT_NE(level, 0u);
      chain = false;
      host.post([this, level] { api().vhDeleteLevelCommand(doc, level); });
      if (code == 1)
        for (const char16_t* p : {u"0,0", u"10,0", u"VHENTER"}) type(p);
      else
        type(u"5,4");
      host.events.commandEnded.clear();
      EXPECT_TRUE(api().vhExeEntityCommand(doc, code, 0));
      host.pump();
      ASSERT_FALSE(host.events.commandEnded.empty());
      EXPECT_EQ(host.events.commandEnded.front(), 2) << "the deletion's failure report";
      EXPECT_EQ(host.events.commandEnded.back(), 0) << "the command's own end";
      EXPECT_EQ(levelHandle(), level);
      if (code == 1) {
        EXPECT_EQ(wallLengths(doc).size(), 1u);
      }
      if (code == 5) {
        EXPECT_NE(roomHandle, 0u);
      }
      // Once the command is over, the storey can go.
      EXPECT_TRUE(api().vhDeleteLevelCommand(doc, level));
      EXPECT_EQ(levelHandle(), 0u);
    });
  }
}

// Typed points whose wall would have a length or coordinate beyond any number are bad input: the
// prompt repeats, and the view draws what was made.
TEST_F(EntityInsertion, TypedPointsBeyondAnyNumberAreAskedAgain) {
  inChild([this] {
    chain = false;
    for (const char16_t* p : {u"-1e308,0", u"0,0", u"1e308,0", u"10,0", u"0,5", u"1e400", u"VHENTER"}) type(p);
    EXPECT_EQ(run(1), 0);
    EXPECT_EQ(wallLengths(doc), std::vector<double>{10.0});
    EXPECT_EQ(prompts(u"strVhCadParamWallFirstPnt"), 4) << "refused, the first wall's, the typed length's, the end";
    EXPECT_EQ(prompts(u"strVhCadParamWallLastPnt"), 3) << "refused, the first wall's, the typed length's";
    api().vhViewUpdate(view);
    api().vhZoomExtents(view);
    api().vhViewUpdate(view);
  });
}

// Text at a wall's prompts that gives no usable point (a coordinate beyond any number, one that is
// no number, a word, no number at all) asks for that point again instead of ending the command;
// one wall 10 long is made.
TEST_F(EntityInsertion, UnusableTextAtTheWallPromptsIsAskedAgain) {
  struct Case {
    const char16_t* text;
    bool atFirst;
  };
  for (const Case c : {Case{u"1e400,0", true}, Case{u"0,nan", true}, Case{u"north", true}, Case{u",", true},
                       Case{u"1e400,0", false}, Case{u"0,nan", false}}) {
    SCOPED_TRACE(std::string(c.text, c.text + std::u16string(c.text).size()) + (c.atFirst ? " first" : " last"));
    inChild([this, c] {
      chain = false;
      const std::vector<const char16_t*> answers =
          c.atFirst ? std::vector<const char16_t*>{c.text, u"0,0", u"10,0", u"VHENTER"}
                    : std::vector<const char16_t*>{u"0,0", c.text, u"10,0", u"VHENTER"};
      for (const char16_t* p : answers) type(p);
      EXPECT_EQ(run(1), 0);
      EXPECT_EQ(wallLengths(doc), std::vector<double>{10.0});
      EXPECT_EQ(prompts(u"strVhCadParamWallFirstPnt"), c.atFirst ? 3 : 2) << "the wall's, the end";
      EXPECT_EQ(prompts(u"strVhCadParamWallLastPnt"), c.atFirst ? 1 : 2);
    });
  }
}

// A window on a wall so long that its coordinates no longer tell the window's sides apart: the
// wall's outline is cut once, and the view finishes drawing.
TEST_F(EntityInsertion, AWindowOnAVeryLongWallIsDrawn) {
  chain = false;
  for (const char16_t* p : {u"0,0", u"1e14,0", u"VHENTER"}) type(p);
  EXPECT_EQ(run(1), 0);
  ASSERT_EQ(wallLengths(doc), std::vector<double>{1e14});
  type(u"5,0");
  type(u"VHCANCEL");
  EXPECT_EQ(run(2), 1);
  api().vhViewUpdate(view);
  api().vhZoomExtents(view);
  api().vhViewUpdate(view);
}

// A level record whose heights are no numbers keeps the level's heights; its name applies, and
// the storey is drawn.
TEST_F(EntityInsertion, ALevelRecordWithoutNumbersKeepsTheLevelsHeights) {
  inChild([this] {
    drawRectangle();
    const std::uint64_t level = levelHandle();
    const double bad[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 1.7e308};
    for (const double value : bad) {
      SCOPED_TRACE(value);
      vhEntityData* r = api().vhGetEntityData(doc, level);
      ASSERT_NE(r, nullptr);
      auto* data = static_cast<vhLevelData*>(r->payload);
      const vhLevelData before = *data;
      data->elevation = data->baseOffset = data->height = value;
      data->floorThickness = data->ceilingThickness = data->ceilingValue2 = value;
      std::fill(std::begin(data->name), std::end(data->name), u'\0');
      std::u16string(u"Renamed").copy(data->name, VH_NAME_UNITS - 1);
      api().vhModifyEntity(doc, r, 3);
      vhEntityData* after = api().vhGetEntityData(doc, level);
      ASSERT_NE(after, nullptr);
      const auto* now = static_cast<const vhLevelData*>(after->payload);
      EXPECT_EQ(now->elevation, before.elevation);
      EXPECT_EQ(now->baseOffset, before.baseOffset);
      EXPECT_EQ(now->height, before.height);
      EXPECT_EQ(now->floorThickness, before.floorThickness);
      EXPECT_EQ(now->ceilingThickness, before.ceilingThickness);
      EXPECT_EQ(now->ceilingValue2, before.ceilingValue2);
      EXPECT_EQ(std::u16string(now->name), u"Renamed");
      api().FreeUnmanagedItemMemory(after);
      api().vhViewUpdate(view);
    }
  });
}

}  // namespace

// The wheel zooms far out; zooming to the room by its handle then shows the room across the
// window the host sees at once: the host is asked to redraw, and its mouse points into the new
// view without waiting for a paint.
TEST_F(EntityInsertion, AZoomCommandMovesThePlanTheHostSees) {
  drawRectangle();
  type(u"5,4");
  EXPECT_EQ(run(5), 0);
  ASSERT_NE(roomHandle, 0u);
  api().vhZoom(view, 0.01);
  int redraws = 0;
  host.onRedraw = [&](int) { ++redraws; };
  api().vhZoomAndSelectEntity(view, roomHandle);
  host.onRedraw = nullptr;
  EXPECT_GT(redraws, 0);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_TRUE(host.pixelOf(view, 1.0, 1.0, x0, y0));
  ASSERT_TRUE(host.pixelOf(view, 9.0, 7.0, x1, y1));
  EXPECT_GT(std::hypot(x1 - x0, y1 - y0), 50.0) << "from (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
}
