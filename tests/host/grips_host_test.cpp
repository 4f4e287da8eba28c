// Grips and the selection's transforms as a host's user drives them, on the 10 x 8 rectangle of
// 0.3 walls with its room: an idle click selects a wall and shows its grips, a click on its end
// grip stretches it (typed length, Escape, a click snapped to the grid, undo), and the entity
// command moves, copies, rotates and mirrors the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "entity_insertion_fixture.h"

namespace {

class Grips : public EntityInsertion {
protected:
  void SetUp() override {
    EntityInsertion::SetUp();
    if (HasFatalFailure()) return;
    drawRectangle();
    type(u"5,4");
    EXPECT_EQ(run(5), 0);
    ASSERT_NE(roomHandle, 0u);
    frameRectangle();
  }
  // Zoomed out until the storey is in the view, then in about the rectangle's middle until a
  // wall's grips lie well apart.
  void frameRectangle() {
    for (int turn = 0; turn < 26; ++turn) api().vhViewOnMouseWheel(view, -120, 100, 75);
    ASSERT_TRUE(readPixelMap());
    for (int turn = 0; turn < 60 && std::fabs(pixels.ax) < 10.0; ++turn) {
      const int cx = static_cast<int>(std::lround(pixels.x0 + pixels.ax * 5.0));
      const int cy = static_cast<int>(std::lround(pixels.y0 + pixels.ay * 4.0));
      wheel(120, cx, cy);
    }
    ASSERT_TRUE(readPixelMap());  // measured again: the clicks below are placed by it
    ASSERT_GT(std::fabs(pixels.ax), 9.0);
  }
  void pixel(double x, double y, int& px, int& py) const {
    px = static_cast<int>(std::lround(pixels.x0 + pixels.ax * x));
    py = static_cast<int>(std::lround(pixels.y0 + pixels.ay * y));
  }
  // A click while no command waits; the answers its waits need are queued before.
  void idleClick(double x, double y) {
    int px = 0, py = 0;
    pixel(x, y, px, py);
    api().vhViewOnMouseMove(view, px, py);
    api().vhViewOnMouseBtnDown(view, kLeftButton, px, py, 0, 0);
    api().vhViewOnMouseBtnUp(view, kLeftButton, px, py);
    EXPECT_EQ(host.queuedActions(), 0u) << "an answer was not asked for";
    host.pump();
  }
  std::vector<std::uint64_t> selectedHandles(std::vector<int>* kinds = nullptr) {
    std::vector<std::uint64_t> handles;
    vhEntityData* list = api().vhGetSelectedEntities(doc);
    for (vhEntityData* r = list; r; r = r->next)
      if (r->kind != VH_KIND_LEVEL) {
        handles.push_back(r->handle);
        if (kinds) kinds->push_back(r->kind);
      }
    for (vhEntityData* r = list; r;) {
      vhEntityData* next = r->next;
      api().FreeUnmanagedItemMemory(r);
      r = next;
    }
    return handles;
  }
  double lengthOf(std::uint64_t wall) {
    vhEntityData* r = api().vhGetEntityData(doc, wall);
    if (r == nullptr) return -1.0;
    const double length = r->kind == VH_KIND_WALL ? static_cast<const vhWallData*>(r->payload)->length : -1.0;
    api().FreeUnmanagedItemMemory(r);
    return length;
  }
  // The first wall, selected by a click on its axis.
  std::uint64_t selectFirstWall() {
    idleClick(5, 0);
    const std::vector<std::uint64_t> selected = selectedHandles();
    EXPECT_EQ(selected.size(), 1u);
    return selected.empty() ? 0 : selected.front();
  }
  // The walls' lengths, sorted and rounded to a micrometre.
  std::vector<double> sortedLengths() {
    std::vector<double> lengths = wallLengths(doc);
    for (double& l : lengths) l = std::round(l * 1e6) / 1e6;
    std::sort(lengths.begin(), lengths.end());
    return lengths;
  }
};

// A wall under the pick point goes before the room its walls bound, though the room's outline
// along the wall's inner face lies within the pick box.
TEST_F(Grips, AClickOnAWallTakesTheWallBeforeTheRoomItBounds) {
  std::vector<int> kinds;
  const std::vector<std::uint64_t> picked = (idleClick(5, 0), selectedHandles(&kinds));
  EXPECT_EQ(kinds, (std::vector<int>{VH_KIND_WALL}));
  EXPECT_EQ(picked.size(), 1u);
  EXPECT_NE(picked, (std::vector<std::uint64_t>{roomHandle}));
}

// A stretch joins the wall again to the walls that meet it, as every other wall edit does: a rigid
// move, turn or mirror of the whole storey afterwards changes no wall's length and not the room's
// area.
TEST_F(Grips, AfterAStretchRigidTransformsKeepEveryLengthAndTheRoomsArea) {
  const std::uint64_t wall = selectFirstWall();
  host.post([this] {  // the cursor a little off the wall's axis while the stretch waits
    int px = 0, py = 0;
    pixel(11.3, 0.05, px, py);
    api().vhViewOnMouseMove(view, px, py);
  });
  type(u"12");
  idleClick(10, 0);
  ASSERT_NEAR(lengthOf(wall), 12.0, 1e-9);
  auto state = [&] {
    std::vector<double> lengths = wallLengths(doc);
    std::sort(lengths.begin(), lengths.end());
    lengths.push_back(netAreaOf(roomHandle));
    return lengths;
  };
  auto expectSame = [](const std::vector<double>& a, const std::vector<double>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << what << " #" << i << " " << a[i] << " " << b[i];
  };
  const std::vector<double> before = state();
  auto selectAll = [&] {
    api().vhViewOnKeyDown(view, 1, 0, 0, 0);
    click(16, -6);
    idleClick(-0.6, 8.6);
  };
  selectAll();
  type(u"0,0");
  type(u"3,3");
  EXPECT_EQ(run(64), 0);
  expectSame(state(), before, "move");
  // The selection stays through the transforms.
  for (const char16_t* angle : {u"90", u"180", u"-90", u"45"}) {
    type(u"3,3");
    type(u"4,3");
    type(angle);
    EXPECT_EQ(run(65), 0);
    expectSame(state(), before, "turn");
  }
  type(u"0,20");
  type(u"20,20");
  EXPECT_EQ(run(66), 0);  // mirrored copies; the sources stay
  std::vector<double> lengths = wallLengths(doc);
  std::sort(lengths.begin(), lengths.end());
  ASSERT_EQ(lengths.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(lengths[i], before[i / 2], 1e-9) << i;
  EXPECT_NEAR(netAreaOf(roomHandle), before.back(), 1e-9);
}

TEST_F(Grips, TheEndGripStretchesTheWallByATypedLengthEscapeAndAGridClickAndUndo) {
  const std::uint64_t wall = selectFirstWall();
  ASSERT_NEAR(lengthOf(wall), 10.0, 1e-9);
  type(u"12");
  idleClick(10, 0);
  EXPECT_NEAR(lengthOf(wall), 12.0, 1e-9);
  EXPECT_EQ(prompts(u"strVhCadStreatchPoint"), 1);
  // Escape during a second stretch from the moved end changes nothing.
  escape();
  idleClick(12, 0);
  EXPECT_NEAR(lengthOf(wall), 12.0, 1e-9);
  // A click beside (11, 0) lands on the 0.5 grid (object snap off: the corner is near).
  api().vhSetOSnapOn(doc, 0);
  api().vhViewSetSnapMode(view, 1);
  api().vhViewSetSnapUnit(view, 0.5f, 0.5f);
  const int undoBefore = host.events.undoRedoState;
  click(11.1, 0.12);
  idleClick(12, 0);
  EXPECT_NEAR(lengthOf(wall), 11.0, 1e-9);
  EXPECT_GT(host.events.undoRedoState, undoBefore) << "the stretch's undo record is reported";
  api().vhUndo(doc);
  EXPECT_NEAR(lengthOf(wall), 12.0, 1e-9);
  // The wall stays selected through it all.
  EXPECT_EQ(selectedHandles(), (std::vector<std::uint64_t>{wall}));
}

// The host closes the document from the undo report of the stretch, or the view from inside its
// wait: the click unwinds and nothing is left half-done or dangling.
TEST_F(Grips, TheHostClosingTheDocumentOrTheViewDuringAStretchIsSurvived) {
  selectFirstWall();
  host.post([this] {
    api().vhDestroyView(view);
    view = nullptr;
    api().vhCancelCommand(doc);
  });
  idleClick(10, 0);
  EXPECT_TRUE(selectedHandles().empty() || selectedHandles().size() == 1u);
  view = host.addView(doc, u"[VhMainWindow]");
  ASSERT_NE(view, nullptr);
  api().vhSetEditView(view);
  frameRectangle();
  selectFirstWall();
  host.events.onUndoRedoState = [this] {
    api().vhDestroyDocument(doc);
    doc = nullptr;
    view = nullptr;
  };
  type(u"12");
  idleClick(10, 0);
  EXPECT_EQ(doc, nullptr);
}

// The storey selected by a window: the north-east corner is one grip of two walls, and a drag of
// it takes both walls there; the room follows its walls.
TEST_F(Grips, TheSharedCornerDraggedTakesBothWallsAndTheRoomFollows) {
  click(12, -2);
  idleClick(-2, 10);
  const double area = netAreaOf(roomHandle);
  api().vhSetOSnapOn(doc, 0);
  api().vhViewSetSnapMode(view, 1);
  api().vhViewSetSnapUnit(view, 0.5f, 0.5f);
  click(12.1, 9.9);  // the stretch's point on the grid, clicked inside its wait
  idleClick(10, 8);
  EXPECT_EQ(sortedLengths(), (std::vector<double>{8, 10, std::round(std::hypot(2, 10) * 1e6) / 1e6,
                                                  std::round(std::hypot(12, 2) * 1e6) / 1e6}));
  EXPECT_GT(netAreaOf(roomHandle), area);
  api().vhUndo(doc);
  EXPECT_EQ(sortedLengths(), (std::vector<double>{8, 8, 10, 10}));
}

TEST_F(Grips, ACopyOfTheSelectedWallGoesWhereTypedAndTheWallStaysSelected) {
  const std::uint64_t wall = selectFirstWall();
  type(u"0,0");
  type(u"0,-5");
  EXPECT_EQ(run(67), 0);
  EXPECT_EQ(sortedLengths(), (std::vector<double>{8, 8, 10, 10, 10}));
  EXPECT_EQ(selectedHandles(), (std::vector<std::uint64_t>{wall}));
}

// Typed answers: a distance along the move's direction (+X while the cursor never moved), angles
// in degrees with a negative one turned the other way round, and the turns that rotate nothing.
// Where the wall went is asked by a crossing over a point beside the room, which selects it
// again when it passes there.
TEST_F(Grips, TypedDistancesAndAnglesMoveAndTurnTheSelectedWall) {
  const std::uint64_t wall = selectFirstWall();
  auto wallAt = [&](double x, double y) {
    api().vhViewOnKeyDown(view, 1, 0, 0, 0);  // Escape: nothing selected
    // A crossing dragged leftwards over the point takes the wall when the wall passes there.
    click(x - 1, y - 1);
    idleClick(x + 1, y + 1);
    return selectedHandles() == std::vector<std::uint64_t>{wall};
  };
  type(u"0,0");
  host.post([this] {  // the cursor to the right of the base point while the second point waits
    int px = 0, py = 0;
    pixel(5, 0, px, py);
    api().vhViewOnMouseMove(view, px, py);
  });
  type(u"2");
  EXPECT_EQ(run(64), 0);
  EXPECT_TRUE(wallAt(11.5, -0.1));
  for (const char16_t* angle : {u"0", u"360", u"450"}) {
    type(u"12,0");
    type(u"13,0");
    type(angle);
    EXPECT_EQ(run(65), 0);
    EXPECT_TRUE(wallAt(11.5, -0.1)) << std::u16string(angle).size();
  }
  type(u"12,0");
  type(u"13,0");
  type(u"-90");  // 270 degrees counter-clockwise about the wall's end
  EXPECT_EQ(run(65), 0);
  EXPECT_TRUE(wallAt(12, 5));
  EXPECT_NEAR(lengthOf(wall), 10.0, 1e-9);
}

// Points that are finite but whose difference is not (or that lie beyond any site) give no line
// or vector: each transform is refused as the command's failure and the storey keeps its walls.
TEST_F(Grips, TransformsByPointsBeyondAnyNumberAreRefused) {
  struct Case {
    int code;
    std::vector<const char16_t*> answers;
  };
  const Case cases[] = {
      {66, {u"-1e308,0", u"1e308,0"}}, {66, {u"0,0", u"1e308,0"}}, {66, {u"0,-1e300", u"0,1e300"}},
      {64, {u"-1e308,0", u"1e308,0"}}, {67, {u"0,0", u"1e20,0"}},  {65, {u"1e308,0", u"0,0", u"90"}},
  };
  const std::uint64_t wall = selectFirstWall();
  ASSERT_NE(wall, 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    for (const char16_t* a : c.answers) type(a);
    EXPECT_EQ(run(c.code), 2);
    EXPECT_EQ(sortedLengths(), (std::vector<double>{8, 8, 10, 10}));
  }
  EXPECT_EQ(selectedHandles(), (std::vector<std::uint64_t>{wall}));
}

TEST_F(Grips, WithNothingSelectedARotationAsksForObjectsAndEscapeCancels) {
  escape();
  EXPECT_EQ(run(65), 1);
  EXPECT_EQ(prompts(u"strVhCadParamSelectObjects"), 1);
  EXPECT_EQ(wallLengths(doc).size(), 4u);
}

TEST_F(Grips, TheWindowedRectangleMirrorsRotatesAndMovesOntoItself) {
  click(12, -2);  // the window's opposite corner
  idleClick(-2, 10);
  ASSERT_GE(selectedHandles().size(), 4u);
  const double area = netAreaOf(roomHandle);
  // Mirrored copies about the horizontal through (0, 10): four more walls, the sources stay.
  type(u"0,10");
  type(u"10,10");
  EXPECT_EQ(run(66), 0);
  EXPECT_EQ(sortedLengths(), (std::vector<double>{8, 8, 8, 8, 10, 10, 10, 10}));
  // A quarter turn about the origin keeps every length and the room's area.
  click(12, -2);
  idleClick(-2, 10);
  type(u"0,0");
  type(u"1,0");
  type(u"90");
  EXPECT_EQ(run(65), 0);
  EXPECT_EQ(sortedLengths(), (std::vector<double>{8, 8, 8, 8, 10, 10, 10, 10}));
  EXPECT_NEAR(netAreaOf(roomHandle), area, 1e-6);
  // A move onto its own base point changes nothing and is done.
  const std::vector<std::uint64_t> before = selectedHandles();
  type(u"3,3");
  type(u"3,3");
  EXPECT_EQ(run(64), 0);
  EXPECT_EQ(sortedLengths(), (std::vector<double>{8, 8, 8, 8, 10, 10, 10, 10}));
  EXPECT_EQ(selectedHandles(), before);
}

}  // namespace
