// Picking and selecting as a host's user does it, on the 10 x 8 rectangle of 0.3 walls with a
// window in its first wall: clicks pick the element meant (the window over its wall), a click on
// a selected element or Escape deselects, a click on empty space opens a window or a crossing,
// Delete erases the selection with its dependants, and the hook-up command asks for its wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "entity_insertion_fixture.h"

namespace {

constexpr std::int16_t kEscapeKey = 1;
constexpr std::int16_t kDeleteKey = 2;

class Selection : public EntityInsertion {
protected:
  void SetUp() override {
    EntityInsertion::SetUp();
    if (HasFatalFailure()) return;
    drawRectangle();
    type(u"5,0");  // the window in the middle of the first wall
    type(u"VHCANCEL");
    EXPECT_EQ(run(2), 1);
    // Zoomed out about the middle of the view until the storey and the room around it for the
    // windows dragged from outside are in it.
    for (int turn = 0; turn < 26; ++turn) api().vhViewOnMouseWheel(view, -120, 100, 75);
    ASSERT_TRUE(readPixelMap());
  }
  // The pixel of a drawing point.
  void pixel(double x, double y, int& px, int& py) const {
    px = static_cast<int>(std::lround(pixels.x0 + pixels.ax * x));
    py = static_cast<int>(std::lround(pixels.y0 + pixels.ay * y));
  }
  // A click while no command waits; with a corner, the click that the window's opposite-corner
  // prompt then waits for.
  void idleClick(double x, double y, std::uint8_t removeModifier = 0, std::uint8_t addModifier = 0) {
    int px = 0, py = 0;
    pixel(x, y, px, py);
    api().vhViewOnMouseBtnDown(view, kLeftButton, px, py, removeModifier, addModifier);
    api().vhViewOnMouseBtnUp(view, kLeftButton, px, py);
    EXPECT_EQ(host.queuedActions(), 0u) << "a corner was not asked for";
    host.pump();
  }
  // The kinds of the selected entities, sorted (none for the storey's own record, which the host
  // gets when nothing is selected).
  std::vector<int> selectedKinds() {
    std::vector<int> kinds;
    vhEntityData* list = api().vhGetSelectedEntities(doc);
    for (vhEntityData* r = list; r; r = r->next)
      if (r->kind != VH_KIND_LEVEL) kinds.push_back(r->kind);
    freeList(list);
    std::sort(kinds.begin(), kinds.end());
    return kinds;
  }
  std::vector<std::uint64_t> selectedHandles() {
    std::vector<std::uint64_t> handles;
    vhEntityData* list = api().vhGetSelectedEntities(doc);
    for (vhEntityData* r = list; r; r = r->next)
      if (r->kind != VH_KIND_LEVEL) handles.push_back(r->handle);
    freeList(list);
    return handles;
  }
  void freeList(vhEntityData* list) {
    for (vhEntityData* r = list; r;) {
      vhEntityData* next = r->next;
      api().FreeUnmanagedItemMemory(r);
      r = next;
    }
  }
  bool exists(std::uint64_t handle) {
    vhEntityData* r = api().vhGetEntityData(doc, handle);
    if (r == nullptr) return false;
    api().FreeUnmanagedItemMemory(r);
    return true;
  }
};

// At this zoom the window is narrower than the square of its grip in its middle, where a click
// on the selected window would start a stretch: Escape lets go of it, and a second click on the
// wall away from its grips lets go of the wall.
TEST_F(Selection, AClickPicksTheWindowOverItsWallAndAClickOnItOrEscapeDeselects) {
  idleClick(5, 0);
  EXPECT_EQ(selectedKinds(), (std::vector<int>{VH_KIND_WINDOW}));
  api().vhViewOnKeyDown(view, kEscapeKey, 0, 0, 0);
  EXPECT_TRUE(selectedKinds().empty());
  idleClick(2, 0);
  EXPECT_EQ(selectedKinds(), (std::vector<int>{VH_KIND_WALL}));
  idleClick(2, 0);
  EXPECT_TRUE(selectedKinds().empty());
}

TEST_F(Selection, AClickOnEmptySpaceOpensAWindowRightwardsAndACrossingLeftwards) {
  click(12, -2);  // the opposite corner, clicked inside the corner prompt's wait
  idleClick(-2, 10);
  EXPECT_EQ(selectedKinds(), (std::vector<int>{VH_KIND_WALL, VH_KIND_WALL, VH_KIND_WALL, VH_KIND_WALL, VH_KIND_WINDOW}));
  // Leftwards: what the box crosses (the two long walls and the window); the click on empty
  // space let go of the old selection first.
  click(3, -2);
  idleClick(7, 10);
  EXPECT_EQ(selectedKinds(), (std::vector<int>{VH_KIND_WALL, VH_KIND_WALL, VH_KIND_WINDOW}));
}

TEST_F(Selection, TheModifiersAddToAndTakeOutOfTheSelection) {
  idleClick(2, 0);
  const std::vector<std::uint64_t> first = selectedHandles();
  ASSERT_EQ(first.size(), 1u);
  // With the add modifier a crossing over the right and top walls joins them to the first.
  click(9, 1);
  idleClick(12, 9, 0, 1);
  EXPECT_EQ(selectedKinds(), (std::vector<int>{VH_KIND_WALL, VH_KIND_WALL, VH_KIND_WALL}));
  // With the remove modifier a crossing over the first wall and its window takes the wall out.
  click(1, -1);
  idleClick(6, 2, 1, 0);
  EXPECT_EQ(selectedKinds(), (std::vector<int>{VH_KIND_WALL, VH_KIND_WALL}));
  const std::vector<std::uint64_t> left = selectedHandles();
  EXPECT_EQ(std::find(left.begin(), left.end(), first.front()), left.end());
}

TEST_F(Selection, DeleteErasesTheSelectedWallWithItsWindowAndUndoBringsBothBack) {
  idleClick(5, 0);
  const std::vector<std::uint64_t> window = selectedHandles();
  api().vhViewOnKeyDown(view, kEscapeKey, 0, 0, 0);
  idleClick(2, 0);
  const std::vector<std::uint64_t> wall = selectedHandles();
  ASSERT_EQ(window.size(), 1u);
  ASSERT_EQ(wall.size(), 1u);
  api().vhViewOnKeyDown(view, kDeleteKey, 0, 0, 0);
  EXPECT_FALSE(exists(wall[0]));
  EXPECT_FALSE(exists(window[0]));
  EXPECT_TRUE(selectedKinds().empty());
  api().vhUndo(doc);
  EXPECT_TRUE(exists(wall[0]));
  EXPECT_TRUE(exists(window[0]));
}

// Two windows in the first wall: the first erased with the Delete key and the step undone, the
// wall lists its openings in their order of before (the log, the building data's records and a
// reloaded drawing list them so), not the one brought back last.
TEST_F(Selection, AnOpeningErasedAndUndoneKeepsItsPlaceAmongItsWallsOpenings) {
  type(u"8,0");
  type(u"VHCANCEL");
  EXPECT_EQ(run(2), 1);
  const auto logText = [&] {
    const fs::path log = dir / "guests.xml";
    vhChar buffer[256] = {};
    EXPECT_TRUE(api().vhMakeLog(doc, log.u16string().c_str(), buffer));
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string before = logText();
  ASSERT_NE(before.find("<guests><guest"), std::string::npos);
  idleClick(5, 0);
  ASSERT_EQ(selectedKinds(), (std::vector<int>{VH_KIND_WINDOW}));
  api().vhViewOnKeyDown(view, kDeleteKey, 0, 0, 0);
  EXPECT_NE(logText(), before);
  api().vhUndo(doc);
  EXPECT_EQ(logText(), before);
}

TEST_F(Selection, TheHookUpAsksForItsWallAndEscapeEndsIt) {
  escape();
  host.events.commandEnded.clear();
  EXPECT_TRUE(api().vhExeHookUpWallCommand(doc));
  host.pump();
  EXPECT_EQ(prompts(u"Selezionare il muro da allineare: "), 1);
  ASSERT_FALSE(host.events.commandEnded.empty());
  EXPECT_EQ(host.events.commandEnded.back(), 1);
}

TEST_F(Selection, TheHookUpTurnsTheSelectedWallAboutItsFarEnd) {
  idleClick(10, 4);  // the wall from (10, 0) to (10, 8)
  ASSERT_EQ(selectedKinds(), (std::vector<int>{VH_KIND_WALL}));
  const std::uint64_t wall = selectedHandles().front();
  // The base point on the wall's end: the end goes to the alignment point.
  type(u"10,8");
  type(u"13,4");
  EXPECT_TRUE(api().vhExeHookUpWallCommand(doc));
  host.pump();
  EXPECT_EQ(prompts(u"Selezionare il muro da allineare: "), 0);
  vhEntityData* r = api().vhGetEntityData(doc, wall);
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(static_cast<const vhWallData*>(r->payload)->length, 5.0, 1e-9);
  api().FreeUnmanagedItemMemory(r);
}

// A wall started by a click snaps to the top wall's middle, and with tracking on, a click level
// with that middle far to its right is pulled onto its horizontal: both walls end 12 long at
// typed points 12 above where they start.
class SnappedWalls : public Selection {
protected:
  void SetUp() override {
    Selection::SetUp();
    if (HasFatalFailure()) return;
    api().vhSetOSnapOn(doc, 1);
    chain = false;
    pixel(5, 8, middleX, middleY);
  }
  // Queued: the mouse over a pixel of the view while the prompt waits.
  void moveTo(int px, int py) {
    host.post([this, px, py] { api().vhViewOnMouseMove(view, px, py); });
  }
  void clickPixel(int px, int py) {
    host.post([this, px, py] {
      SetCapture(host.windowOf(view));
      api().vhViewOnMouseBtnDown(view, kLeftButton, px, py, 0, 0);
      api().vhViewOnMouseBtnUp(view, kLeftButton, px, py);
    });
  }
  // Wheel turns about the top wall's middle, queued; the pixel map follows.
  void zoomAboutMiddle(int turns) {
    for (int i = 0; i < std::abs(turns); ++i) host.post([this, turns] { wheel(turns > 0 ? 120 : -120, middleX, middleY); });
  }
  bool hasWallOf(double length) {
    for (const double l : wallLengths(doc))
      if (std::fabs(l - length) < 1e-9) return true;
    return false;
  }
  int middleX = 0, middleY = 0;
};

TEST_F(SnappedWalls, AClickBesideTheTopWallsMiddleStartsTheWallThere) {
  // Close enough that the wall's faces lie more than four pixels from its centre line.
  for (int i = 0; i < 14; ++i) wheel(120, middleX, middleY);
  clickPixel(middleX + 3, middleY + 2);
  type(u"5,20");
  type(u"VHENTER");
  EXPECT_EQ(run(1), 0);
  EXPECT_TRUE(hasWallOf(12.0));
}

TEST_F(SnappedWalls, WithTrackingTheCursorLevelWithThePassedMiddleIsOnItsHorizontal) {
  api().vhSetOTrackOn(doc, 1);
  for (int i = 0; i < 14; ++i) wheel(120, middleX, middleY);
  moveTo(middleX, middleY);  // the middle is snapped to and acquired
  zoomAboutMiddle(-15);
  // Far to the right, a little above the middle's horizontal: the view reports the point the
  // wall would start at, pulled onto the horizontal.
  double reported[2] = {0, 0};
  host.post([this, &reported] {
    int px = 0, py = 0;
    pixel(16, 8.05, px, py);
    api().vhViewOnMouseMove(view, px, py);
    reported[0] = host.cursor[0];
    reported[1] = host.cursor[1];
  });
  escape();
  EXPECT_EQ(run(1), 1);
  EXPECT_EQ(reported[1], 8.0);
  EXPECT_NEAR(reported[0], 16.0, 0.5);
  // Without tracking the same cursor stays where it is.
  api().vhSetOTrackOn(doc, 0);
  host.post([this, &reported] {
    int px = 0, py = 0;
    pixel(16, 8.05, px, py);
    api().vhViewOnMouseMove(view, px, py);
    reported[1] = host.cursor[1];
  });
  escape();
  EXPECT_EQ(run(1), 1);
  EXPECT_NE(reported[1], 8.0);
}

}  // namespace
