// The entity command's edit of a room's floor or ceiling split lines: new polylines drawn, the
// lines moved by their grips or deleted, or all of them cleared; the room hidden meanwhile and
// its parts rebuilt from the lines written back. The whole edit is one undo step, taken back by
// a keyword that cancels.

#include <cstring>

#include "commands/hidden_entity_guard.h"
#include "commands/vh_entity_cmd.h"
#include "elements/vh_level_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "geometry/planar/boundary.h"
#include "input/divide_entity_tracker.h"
#include "input/vh_edit_aids.h"
#include "levels/rooms/level_slab_parts.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdKeyword.h"
#include "od/ge/OdGeTol.h"
#include "rooms/vh_room_obj.h"

namespace {

constexpr char16_t kLinesKeyword[] = u"DIVIDEENTITYLINES";
constexpr char16_t kSelectKeyword[] = u"DIVIDEENTITYSELECT";

// The host's actions: draw, edit, clear; for the ceiling 16 more.
constexpr std::uint8_t kDraw = 1, kEdit = 2, kClear = 3, kCeiling = 16;
// Index of the options byte that holds the action. It is read only after the host has been asked
// to fill the record.
constexpr std::size_t kActionByte = 5;
// Where runDivideInput copies the selected line's index before each notice to the host. Byte 0 of
// the same record carries the mode.
constexpr std::size_t kSelectedLineOffset = 8;

OdGeLineSeg3d at(const OdGeLineSeg2d& line, double z) {
  return OdGeLineSeg3d(OdGePoint3d(line.startPoint().x, line.startPoint().y, z),
                       OdGePoint3d(line.endPoint().x, line.endPoint().y, z));
}

std::vector<OdGeLineSeg3d> chainOf(const std::vector<WallEdge>& loop, double z) {
  std::vector<OdGeLineSeg3d> chain;
  chain.reserve(loop.size());
  for (const WallEdge& edge : loop) chain.push_back(at(edge.getSegment(), z));
  return chain;
}

// The modes are 1 for a polyline's first point, 2 for its next points, 3 for selecting a line or
// grip and 4 for placing the grip that was taken. Mode 0 ends the input loop and never gets a
// prompt.
const char* promptOf(std::int32_t mode) {
  switch (mode) {
    case 1: return "strVhCadParamPolylineFirstPnt";
    case 2: return "strVhCadParamPolylineNextPnt";
    case 3: return "strVhCadParamPolylineSelect";
    default: return "strVhCadParamPolylineModified";
  }
}

int inputOptionsOf(std::int32_t mode) {
  switch (mode) {
    case 1: return 0;
    case 3: return 0x40;
    default: return 0x80;
  }
}

}  // namespace

// Recording is off while undo runs, so the undoing is not itself recorded. An OdError from undo is
// swallowed, so recording still comes back on and the step is still closed.
void VhEntityCmd::undoWholeEdit() {
  database()->disableUndoRecording(true);
  try {
    database()->undo();
  } catch (const OdError&) {
  }
  database()->disableUndoRecording(false);
  closeUndoStep();
}

// Works on a copy of the split lines: the room is read and closed, runDivideInput edits the copy
// in state, and writeBackSplitLines replaces the room's lines in one go. Until then the room's own
// lines are untouched, so a cancel that throws out of the input loop leaves nothing half written.
void VhEntityCmd::editRoomSplitLines() {
  startUndoStep();
  const OdDbObjectId roomId = param().entityId;
  OdDbObjectPtr object = roomId.isNull() ? OdDbObjectPtr() : roomId.openObject(OdDb::kForWrite);
  if (object.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  VhRoomObjPtr room(object);  // another class throws
  allocateOptions(8, 16);
  tellHost(&DocumentCallbacks::auxiliaryRequest, optionsRecord());
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(param().levelId);
  // A room whose level cannot be opened is edited at height 0.
  const double z = level.isNull() ? 0.0 : level->elevation();
  level.release();
  const std::uint8_t action = option(kActionByte);
  const bool floor = action < kCeiling;
  // Action 2 edits the floor lines. Action 18 is not below 16, so it means the ceiling, and 18 -
  // 16 = 2 is again the edit.
  const std::uint8_t what = floor ? action : static_cast<std::uint8_t>(action - kCeiling);
  if (what == kClear) {
    // The parts stay as they are until the room's next rebuild.
    if (floor) {
      room->clearFloorSplitLines();
      room->setFloorPartsMode(false);
    } else {
      room->clearCeilingSplitLines();
      room->setCeilingPartsMode(false);
    }
    closeUndoStep();
    return;
  }
  // Any other action, such as 16, which leaves 0 here, closes the step with the room unchanged.
  if (what != kDraw && what != kEdit) {
    closeUndoStep();
    return;
  }
  DivideEntityInputState state;
  state.mode = what == kDraw ? 1 : 3;
  // The room keeps its lines in plan. They are lifted to the level's elevation for the input and
  // flattened again when written back.
  for (const OdGeLineSeg2d& line : room->splitLines(floor)) state.lines.push_back(at(line, z));
  // The chains are the room's outline and its holes, handed to the tracker through state. Without
  // a region they stay empty and the lines can still be edited.
  if (std::shared_ptr<Boundary> region = levelManager()->roomOwnRegion(roomId)) {
    const Boundary::Region& pruned = region->netRegion();
    if (!pruned.loops.outer.empty()) state.chains.push_back(chainOf(pruned.loops.outer, z));
    for (const std::vector<WallEdge>& hole : pruned.loops.holes) state.chains.push_back(chainOf(hole, z));
  }
  const OdCmEntityColor lineColour = layerColour(getLayerId(OdString(floor ? u"VhFloorsLayerName" : u"VhCeilingsLayerName")));
  // Both pointers refer to the room opened for write. They are let go before the prompts because
  // writeBackSplitLines opens the same room for write again.
  room.release();
  object.release();
  // Lives to the end of the function, so it covers the write-back and is also destroyed when a
  // keyword's exception leaves the input loop.
  HiddenEntityGuard hidden(roomId);
  if (host() != nullptr) host()->commandEditAids().clearWorkingSelection();
  DivideEntityTracker tracker(&state, lineColour, OdCmEntityColor(255, 255, 0), OdCmEntityColor(255, 128, 0),
                              OdCmEntityColor(128, 255, 0));
  // Enter is accepted in every mode here. Segments already drawn are in state.lines, so ending in
  // mode 2 loses only the pending base point.
  runDivideInput(state, tracker, kSelectedLineOffset, [] { return true; });
  writeBackSplitLines(roomId, floor, state);
  closeUndoStep();
}

// Runs the mode machine until state.mode is 0. A point goes to applySplitLinePoint, while keywords
// and Escape arrive as exceptions and change the mode in the handlers. The caller keeps ownership
// of state, which the tracker also points to, so both see the same lines.
void VhEntityCmd::runDivideInput(DivideEntityInputState& state, DivideEntityTracker& tracker,
                                 std::size_t selectedLineOffset, const std::function<bool()>& enterAccepted) {
  const OdString keywords = OdString(kLinesKeyword) + OdString(u" ") + OdString(kSelectKeyword) + OdString(u" ") +
                            OdString(kVhDeleteKeyword) + OdString(u" ") + OdString(kVhEnterKeyword) +
                            OdString(u" ") + OdString(kVhCancelKeyword);
  while (state.mode != 0) {
    // The host is told the mode and the selection before every prompt, so these bytes must be
    // written ahead of the notice.
    optionsRecord()->options[0] = static_cast<std::uint8_t>(state.mode);
    std::memcpy(optionsRecord()->options + selectedLineOffset, &state.selectedLine, sizeof state.selectedLine);
    tellHost(&DocumentCallbacks::auxiliaryNotice, optionsRecord());
    try {
      const OdGePoint3d p =
          userIO()->getPoint(hostText(promptOf(state.mode)), inputOptionsOf(state.mode), nullptr, keywords, &tracker);
      // The answer, not the cursor's last place: typed coordinates are answers too. A pick
      // while selecting means what the cursor hovered when it was made: the tracker, out of
      // the view now, measures no screen distance.
      if (state.mode != 3) tracker.setValue(p);
      applySplitLinePoint(state, tracker);
    } catch (const OdEdKeyword& keyword) {
      const OdString word = keyword.keyword();
      if (word == OdString(kLinesKeyword)) {
        state.mode = 1;
      } else if (word == OdString(kSelectKeyword)) {
        state.mode = 3;
      } else if (word == OdString(kVhDeleteKeyword)) {
        const std::int32_t selected = state.selectedLine;
        // Deleting needs a selected line in mode 3 or 4. Otherwise the word changes no line,
        // though the selection is still dropped below.
        if ((state.mode == 3 || state.mode == 4) && selected >= 0 &&
            selected < static_cast<std::int32_t>(state.lines.size())) {
          // The last line fills the gap, so the order is not kept: deleting index 1 of A, B, C, D
          // leaves A, D, C. Deleting the last line simply removes it.
          state.lines[static_cast<std::size_t>(selected)] = state.lines.back();
          state.lines.pop_back();
          state.mode = 3;
          tracker.clearBasePoint();
          // The hovered index may now name another line or lie past the end, so it is forgotten
          // before the next pick.
          tracker.hoverLine = -1;
          tracker.hoverGrip = 0;
          if (host() != nullptr) host()->redrawAllViews();
        }
      } else if (word == OdString(kVhEnterKeyword)) {
        // A refusal keeps the mode, and the prompt comes again.
        if (enterAccepted()) state.mode = 0;
      } else {
        // Every other word, the cancel keyword included, takes the edit back and leaves. The
        // exception skips the caller's write-back and its closeUndoStep, which is why
        // undoWholeEdit closes the step itself.
        undoWholeEdit();
        throw;
      }
      state.selectedLine = -1;
      state.gripKind = 0;
    } catch (const OdEdCancel&) {
      // Escape, and typed text the edit does not read: back to the mode's start.
      tracker.clearBasePoint();
      tracker.hoverLine = -1;
      tracker.hoverGrip = 0;
      state.selectedLine = -1;
      state.gripKind = 0;
      // Escape in mode 2 ends the polyline but keeps the segments already added. In mode 4 the
      // line has not moved yet, because movedLine is applied only on an answered point.
      if (state.mode == 2) state.mode = 1;
      if (state.mode == 4) state.mode = 3;
    }
  }
}

// Applies one answered point to the current mode: 1 goes to 2, 2 stays for further segments, 3
// goes to 4 when a grip was hit, and 4 returns to 3.
void VhEntityCmd::applySplitLinePoint(DivideEntityInputState& state, DivideEntityTracker& tracker) {
  const std::int32_t count = static_cast<std::int32_t>(state.lines.size());
  const OdGePoint3d current = tracker.currentPoint();
  switch (state.mode) {
    case 1:
      tracker.basePoint = current;
      state.mode = 2;
      return;
    case 2:
      // Each new point closes a segment and starts the next: (0,0), (5,0), (5,5) give two lines. A
      // repeated point adds none.
      if (!tracker.basePoint.isEqualTo(current)) {
        state.lines.emplace_back(tracker.basePoint, current);
        tracker.basePoint = current;
      }
      return;
    case 3:
      // A grip wins over a line under the cursor. It belongs to the line selected earlier, so
      // moving takes one pick for the line, one for the grip and one for the new place.
      if (tracker.hoverGrip != 0) {
        state.gripKind = tracker.hoverGrip;
        if (state.selectedLine >= 0 && state.selectedLine < count)
          tracker.basePoint =
              DivideEntityTracker::gripPoint(state.lines[static_cast<std::size_t>(state.selectedLine)], state.gripKind);
        state.mode = 4;
      } else if (tracker.hoverLine >= 0 && tracker.hoverLine < count) {
        state.selectedLine = tracker.hoverLine;
      }
      return;
    case 4:
      // Without a valid line and a grip kind from 1 to 3 nothing moves, but the mode still returns
      // to selecting. The selection stays, so another grip of the same line can be taken at once.
      if (state.selectedLine >= 0 && state.selectedLine < count && state.gripKind >= 1 && state.gripKind <= 3) {
        OdGeLineSeg3d& line = state.lines[static_cast<std::size_t>(state.selectedLine)];
        line = DivideEntityTracker::movedLine(line, state.gripKind, current);
      }
      state.mode = 3;
      return;
    default:
      return;
  }
}

// Replaces all split lines of one side with those in state, then rebuilds that side's parts. The
// other side is not touched.
void VhEntityCmd::writeBackSplitLines(const OdDbObjectId& roomId, bool floor, const DivideEntityInputState& state) {
  OdDbObjectPtr object = roomId.openObject(OdDb::kForWrite);
  if (object.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  VhRoomObjPtr room(object);
  if (floor) room->clearFloorSplitLines();
  else room->clearCeilingSplitLines();
  for (const OdGeLineSeg3d& line : state.lines) {
    const OdGePoint2d a(line.startPoint().x, line.startPoint().y), b(line.endPoint().x, line.endPoint().y);
    if (a.isEqualTo(b)) continue;  // a line of no length divides nothing
    if (floor) room->addFloorSplitLine(OdGeLineSeg2d(a, b));
    else room->addCeilingSplitLine(OdGeLineSeg2d(a, b));
  }
  // The regions are rebuilt from the lines just written, and before the geometry. The parts are
  // counted only after both calls.
  rebuildSlabPartRegions(room.get(), floor);
  rebuildSlabPartGeometry(room.get(), floor);
  // The parts mode follows the result of the rebuild, not the number of lines: lines that yield no
  // parts switch it off.
  const bool divided = !room->parts(floor).empty();
  if (floor) room->setFloorPartsMode(divided);
  else room->setCeilingPartsMode(divided);
}
