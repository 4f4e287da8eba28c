// The entity command's edit of a roof's division lines (type code 98): new polylines drawn, the
// lines moved by their grips or deleted, or all of them cleared; the roof's slopes are then cut
// anew into sub-slopes, which keep the data of the sub-slopes they match. The slope outlines are
// shown and snapped to; the roof stays visible. A division that cuts a dormer or saw-tooth roof
// of the roof is refused at Enter. The whole edit is one undo step, taken back by a keyword that
// cancels.
//
// The sub-slopes are rebuilt on the standard roof: a curved roof is refused at the start with the
// platform's wrong-class error.

#include "commands/vh_entity_cmd.h"
#include "elements/vh_level_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "input/divide_entity_tracker.h"
#include "input/vh_edit_aids.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "roofs/vh_roof_standard_obj.h"

namespace {

constexpr std::uint8_t kDivisionOptionsKind = 4;
constexpr std::size_t kDivisionOptionBytes = 8;
constexpr std::size_t kActionByte = 1;
constexpr std::size_t kSelectedLineOffset = 4;
constexpr std::uint8_t kDraw = 1, kEdit = 2, kClear = 3;

OdGePoint3d at(const OdGePoint2d& p, double z) { return OdGePoint3d(p.x, p.y, z); }

// The lines' plan segments of some length.
std::vector<OdGeLineSeg2d> planLines(const std::vector<OdGeLineSeg3d>& lines) {
  std::vector<OdGeLineSeg2d> out;
  for (const OdGeLineSeg3d& line : lines) {
    const OdGePoint2d a(line.startPoint().x, line.startPoint().y), b(line.endPoint().x, line.endPoint().y);
    if (!a.isEqualTo(b)) out.emplace_back(a, b);
  }
  return out;
}

}  // namespace

void VhEntityCmd::editRoofDivisionLines() {
  startUndoStep();
  const OdDbObjectId roofId = param().entityId;
  const auto openForWrite = [&] {
    OdDbObjectPtr object = roofId.isNull() ? OdDbObjectPtr() : roofId.openObject(OdDb::kForWrite);
    if (object.isNull()) raiseHostError("strVhCadErrNoEntityFound");
    return VhRoofStandardObjPtr(object);  // another class throws
  };
  VhRoofStandardObjPtr roof = openForWrite();
  allocateOptions(kDivisionOptionsKind, kDivisionOptionBytes);
  tellHost(&DocumentCallbacks::auxiliaryRequest, optionsRecord());
  const std::uint8_t action = option(kActionByte);
  if (action == kClear) {
    roof->clearDivisionLines();
    roof->rebuildAllSubSlopes();
    closeUndoStep();
    return;
  }
  if (action != kDraw && action != kEdit) {
    closeUndoStep();
    return;
  }
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(param().levelId);
  const double z = level.isNull() ? 0.0 : level->elevation();
  level.release();
  DivideEntityInputState state;
  state.mode = action == kDraw ? 1 : 3;
  for (const RoofSlope& slope : roof->slopes()) {
    const std::vector<OdGePoint2d>& outline = slope.outline.outer;
    if (outline.size() < 3) continue;
    std::vector<OdGeLineSeg3d> chain;
    for (std::size_t i = 0; i < outline.size(); ++i)
      chain.emplace_back(at(outline[i], z), at(outline[(i + 1) % outline.size()], z));
    state.chains.push_back(std::move(chain));
  }
  for (const OdGeLineSeg2d& line : roof->getDivisionLines())
    state.lines.emplace_back(at(line.startPoint(), z), at(line.endPoint(), z));
  roof.release();
  OdCmEntityColor lineColour(0, 0, 0);
  if (const OdDbObjectId layer = getLayerId(OdString(u"VhRoofsLayerName")); !layer.isNull()) {
    OdDbLayerTableRecordPtr record = openAsOrNull<OdDbLayerTableRecord>(layer);
    if (!record.isNull()) lineColour = record->color().entityColor();
  }
  if (host() != nullptr) host()->commandEditAids().clearWorkingSelection();
  DivideEntityTracker tracker(&state, lineColour, OdCmEntityColor(255, 255, 0), OdCmEntityColor(255, 128, 0),
                              OdCmEntityColor(128, 255, 0));
  runDivideInput(state, tracker, kSelectedLineOffset,
                 [&] { return levelManager()->checkDivisionAgainstRoofGuests(roofId, planLines(state.lines)); });
  roof = openForWrite();
  roof->setDivisionLines(planLines(state.lines));
  roof->rebuildAllSubSlopes();
  closeUndoStep();
}
