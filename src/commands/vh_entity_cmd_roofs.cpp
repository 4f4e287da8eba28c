// The entity command's simple roofs: a footprint drawn line by line, each line carrying the slope
// of its footprint edge (type code 6), and the outline of an existing roof reshaped line by line
// (36). Both run the same input: lines drawn in chains, a line selected to read or change its
// slope, its ends or the whole line moved by grips, a line deleted, the roof's reference point
// moved; Enter closes the outline and builds the slopes.

#include <cstddef>
#include <cstring>

#include "commands/hidden_entity_guard.h"
#include "commands/vh_entity_cmd.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_obj.h"
#include "engine/host_boundary.h"
#include "geometry/planar/vh_geometric.h"
#include "input/roof_outline_trackers.h"
#include "input/vh_edit_aids.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdKeyword.h"
#include "od/ge/OdGeTol.h"
#include "roofs/vh_roof_standard_obj.h"

namespace {

constexpr char16_t kLinesKeyword[] = u"ROOFSIMPLELINES";
constexpr char16_t kSelectKeyword[] = u"ROOFSIMPLESELECT";
// Kind of the one-byte options record; its byte carries the input mode to the host before each
// prompt.
constexpr std::uint8_t kRoofOptionsKind = 16;

// The command's kind-4 record while a roof is drawn: the roof's elevation and measure mode, the
// slope fields of the line being drawn or selected, and what the host's panel shows.
struct RoofInputRecord {
  double elevation;
  std::uint8_t measureMode;
  std::uint8_t pad9[3];
  std::int32_t structureNumber;
  double thickness;
  std::int32_t attribute;
  std::uint8_t pad28[4];
  double slopeAngle;
  std::uint8_t sloped;
  // 1 while the slope fields apply (drawing, or a line selected); 0 for the roof itself.
  std::uint8_t slopeSubject;
  std::uint8_t inputActive;
  std::uint8_t pad43;
  std::int32_t secondStructureNumber;
  double secondValue;
  std::uint64_t roofHandle;
};
// The payload is allocated by size and then cast to this struct, so its layout is fixed. For
// example 8 bytes of elevation, the mode byte and 3 of padding put structureNumber at 12, and the
// handle at 56 ends the record at 64. A new field must take padding, not shift its neighbours.
static_assert(sizeof(RoofInputRecord) == VH_PAYLOAD_ROOF_STANDARD);
static_assert(offsetof(RoofInputRecord, structureNumber) == 12 && offsetof(RoofInputRecord, slopeAngle) == 32 &&
              offsetof(RoofInputRecord, slopeSubject) == 41 && offsetof(RoofInputRecord, secondStructureNumber) == 44 &&
              offsetof(RoofInputRecord, roofHandle) == 56);

// Overwrites only the seven fields the panel edits; the rest of the slope data stays as it was.
// Must mirror slopeToRecord: a field copied in one direction only would be lost or overwritten
// when a line is selected.
void slopeFromRecord(RoofSlopeData& slope, const RoofInputRecord& r) {
  slope.record.structureNumber = r.structureNumber;
  slope.record.thickness = r.thickness;
  slope.record.attribute = r.attribute;
  slope.record.slopeAngle = r.slopeAngle;
  slope.record.sloped = r.sloped;
  slope.record.secondStructureNumber = r.secondStructureNumber;
  slope.record.secondThickness = r.secondValue;
}

void slopeToRecord(const RoofSlopeData& slope, RoofInputRecord& r) {
  r.structureNumber = slope.record.structureNumber;
  r.thickness = slope.record.thickness;
  r.attribute = slope.record.attribute;
  r.slopeAngle = slope.record.slopeAngle;
  r.sloped = slope.record.sloped;
  r.secondStructureNumber = slope.record.secondStructureNumber;
  r.secondValue = slope.record.secondThickness;
}

// The modes of the input: 1 awaits the first point of a chain, 2 its next point, 3 selects, 4
// moves a line by a grip, 5 moves the reference point; 0 ends the loop and never gets here.
int inputOptionsOf(std::int32_t mode) {
  switch (mode) {
    case 2:
    case 4:
      return 0x40000080;
    case 3:
      return 0x40000040;
    default:
      return 0x40000000;
  }
}

// Whether the document has the user place each roof's reference point.
bool placesReferencePoint(const OdDbDatabase* db) {
  // Without a host the answer is false, and finishRoofOutline then derives the point from the
  // first sloped edge.
  const VhElementHost* host = elementHostOf(db);
  return host != nullptr && host->options().roofReferenceCheck != 0;
}

OdGePoint2d plan(const OdGePoint3d& p) { return OdGePoint2d(p.x, p.y); }

// The record's last eight bytes name a roof for the record edit; the host's panel may leave a
// handle there, which must not be freed as the slope chain of a roof's own record.
struct RoofRecordTail {
  vhEntityData* record;
  ~RoofRecordTail() {
    // Runs on every way out, exceptions included. The kind is tested because the cast holds only
    // for the standard roof's layout; the record, not its payload, is kept, so the payload looked
    // at is the one present at the end.
    if (record != nullptr && record->payload != nullptr && record->kind == VH_KIND_ROOF_STANDARD)
      static_cast<RoofInputRecord*>(record->payload)->roofHandle = 0;
  }
};

}  // namespace

// What addRoof and editRoof share with the input loop. The tracker is borrowed and itself points
// at state: it must be set before runRoofOutlineInput, which dereferences it at once, and be
// destroyed before the run, hence its declaration after it in both callers.
struct VhEntityCmd::RoofOutlineRun {
  RoofOutlineInputState state;
  RoofSimpleTracker* tracker = nullptr;
  // Decides whether a cancel undoes the edit, where Escape leads from a chain, and whether the
  // first line drawn may place the reference point.
  bool editing = false;
  bool placesReference = false;
};

// Collects the whole outline before a database object is created, so a cancelled input has no roof
// to remove. Drawing starts at once, in mode 1.
void VhEntityCmd::addRoof() {
  const OdDbObjectId layer = getLayerId(OdString(u"VhRoofsLayerName"));
  if (!ensureLayerOn(layer)) return;
  allocatePayload(VH_KIND_ROOF_STANDARD, VH_PAYLOAD_ROOF_STANDARD);
  RoofRecordTail tail{entityRecord()};
  allocateOptions(kRoofOptionsKind, 1);
  VhLevelObjPtr level(param().levelId.openObject());  // another class throws
  level.release();
  RoofOutlineRun run;
  run.state.mode = 1;
  run.placesReference = placesReferencePoint(database());
  RoofSimpleTracker tracker(&run.state, database(), layer, OdCmEntityColor(255, 255, 0), OdCmEntityColor(255, 128, 0),
                            OdCmEntityColor(128, 255, 0));
  run.tracker = &tracker;
  tellHost(&DocumentCallbacks::elementData, entityRecord());
  auto* record = payload<RoofInputRecord>();
  // Read only after the host was told of the record, so that an elevation it entered there reaches
  // the preview.
  run.state.elevation = record->elevation;
  record->slopeSubject = 1;
  record->inputActive = 1;
  tellHost(&DocumentCallbacks::elementDataUpdated, entityRecord());
  RoofOutline outline;
  runRoofOutlineInput(run, outline);

  startUndoStep();
  OdSmartPtr<VhRoofStandardObj> roof = VhRoofStandardObj::createObject();
  roof->setDatabaseDefaults(database());
  roof->setLevelId(param().levelId);
  roof->setColorIndex(OdCmEntityColor::kACIbyLayer);
  if (!layer.isNull()) roof->setLayer(layer);
  finishRoofOutline(*roof, run, outline, {});
  appendToLevel(roof.get());
  closeUndoStep();
}

// Turns the roof's footprint into free lines, runs the same input as addRoof in selecting mode,
// then rebuilds the same object. The undo step opens first because a cancel inside the input takes
// back the whole edit.
void VhEntityCmd::editRoof() {
  startUndoStep();
  const OdDbObjectId roofId = param().entityId;
  if (roofId.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  allocatePayload(VH_KIND_ROOF_STANDARD, VH_PAYLOAD_ROOF_STANDARD);
  RoofRecordTail tail{entityRecord()};
  const auto openForWrite = [&] {
    OdDbObjectPtr object = roofId.openObject(OdDb::kForWrite);
    if (object.isNull()) raiseHostError("strVhCadErrNoEntityFound");
    return VhRoofStandardObjPtr(object);  // another class throws
  };
  // The footprint is planar; the storey's elevation lifts its lines to the level. It stays 0 when
  // the level pointer is null.
  double levelZ = 0.0;
  {
    VhLevelObjPtr level(param().levelId.openObject());  // another class throws
    if (!level.isNull()) levelZ = level->elevation();
  }
  RoofOutlineRun run;
  run.editing = true;
  run.placesReference = placesReferencePoint(database());
  OdDbObjectId layer;
  OdGePoint2d reference;
  double elevation = 0.0;
  bool measureMode = true;
  std::vector<RoofSlope> previousSubSlopes;
  {
    // Opened in a block of its own so that the roof is closed again while the user is prompted; it
    // is reopened for the rebuild.
    VhRoofStandardObjPtr roof = openForWrite();
    OdArray<OdGePoint2d> footprint;
    std::vector<RoofSlope> slopes;
    roof->getFootprintAndSlopes(footprint, slopes);
    reference = roof->referencePoint();
    elevation = roof->elevationMeasure();
    measureMode = roof->elevationMeasureMode() != 0;
    layer = roof->layerId();
    const std::size_t n = footprint.size();
    // Edge i pairs with slopes[i], and the modulo closes the ring: with 4 points, edge 3 runs from
    // point 3 back to point 0. An edge without a slope entry gives no line.
    for (std::size_t i = 0; i < n && i < slopes.size(); ++i) {
      const OdGePoint2d a = footprint[i], b = footprint[(i + 1) % n];
      RoofOutlineLine line;
      line.segment.set(OdGePoint3d(a.x, a.y, levelZ), OdGePoint3d(b.x, b.y, levelZ));
      line.slopeData = slopes[i];
      run.state.lines.push_back(line);
    }
    // Gathered before the outline changes, for buildSlopes to receive along with the new edges.
    previousSubSlopes = roof->gatherSubSlopes();
  }
  // A local of the function, not of the block above, so that it spans both the input and the
  // rebuild.
  HiddenEntityGuard hidden(roofId);
  if (host() != nullptr) host()->commandEditAids().clearWorkingSelection();
  allocateOptions(kRoofOptionsKind, 1);
  run.state.mode = 3;
  run.state.elevation = elevation;
  RoofSimpleTracker tracker(&run.state, database(), layer, OdCmEntityColor(255, 255, 0), OdCmEntityColor(255, 128, 0),
                            OdCmEntityColor(128, 255, 0));
  run.tracker = &tracker;
  if (run.placesReference) {
    tracker.showReference = true;
    run.state.referencePoint.set(reference.x, reference.y, levelZ);
  }
  // finishRoofOutline takes elevation and measure mode back from this record, so the roof's own
  // values must be in it even if the user changes nothing.
  auto* record = payload<RoofInputRecord>();
  record->elevation = elevation;
  record->measureMode = measureMode ? 1 : 0;
  record->slopeSubject = 0;
  record->inputActive = 1;
  tellHost(&DocumentCallbacks::elementDataUpdated, entityRecord());
  RoofOutline outline;
  runRoofOutlineInput(run, outline);

  VhRoofStandardObjPtr roof = openForWrite();
  finishRoofOutline(*roof, run, outline, previousSubSlopes);
  roof.release();
  // Restores the selection that was cleared before the input.
  if (host() != nullptr) host()->commandEditAids().selectEntity(roofId);
  closeUndoStep();
}

// Expects an open undo step and a record still holding the roof's elevation. A failed build and a
// build without slopes end in the same host error, before the elevation and reference point are
// set.
void VhEntityCmd::finishRoofOutline(VhRoofStandardObj& roof, const RoofOutlineRun& run, const RoofOutline& outline,
                                    const std::vector<RoofSlope>& previousSubSlopes) {
  try {
    roof.buildSlopes(outline.footprint, outline.slopes, previousSubSlopes);
  } catch (const OdError&) {
    raiseHostError("strVhCadErrRoofSimpleNoSlopes");
  }
  if (roof.slopes().empty()) raiseHostError("strVhCadErrRoofSimpleNoSlopes");
  const auto* record = payload<RoofInputRecord>();
  roof.setElevationMeasure(record->elevation);
  roof.setElevationMeasureMode(record->measureMode != 0 ? 1 : 0);
  roof.setReferencePoint(run.placesReference ? plan(run.state.referencePoint)
                                             : getFirstSlopedEdgeMidPoint(outline.footprint, outline.slopes));
}

// Asks for points until Enter finds a closed outline, which is the only normal return and leaves
// outline filled. A keyword not handled here, the cancel among them, leaves as an exception.
void VhEntityCmd::runRoofOutlineInput(RoofOutlineRun& run, RoofOutline& outline) {
  RoofOutlineInputState& state = run.state;
  RoofSimpleTracker& tracker = *run.tracker;
  auto* record = payload<RoofInputRecord>();
  const std::int32_t& selected = state.selectedLine;
  const auto selectedIndexValid = [&] {
    return selected >= 0 && selected < static_cast<std::int32_t>(state.lines.size());
  };
  const OdString keywords = OdString(kLinesKeyword) + OdString(u" ") + OdString(kSelectKeyword) + OdString(u" ") +
                            OdString(kVhDeleteKeyword) + OdString(u" ") + OdString(kVhEnterKeyword) +
                            OdString(u" ") + OdString(kVhCancelKeyword);
  const OdString prompt = hostText("strVhCadGetPoint");
  // Writes panel changes into the selected line at once. With no line selected the slope fields
  // just wait in the record, where the next drawn line picks them up.
  const auto paramsRead = [&] {
    if (selectedIndexValid()) slopeFromRecord(state.lines[static_cast<std::size_t>(selected)].slopeData, *record);
    state.elevation = record->elevation;
  };
  const auto forgetSelection = [&] {
    state.selectedLine = -1;
    state.referenceSelected = false;
    state.gripKind = 0;
  };
  while (state.mode != 0) {
    optionsRecord()->options[0] = static_cast<std::uint8_t>(state.mode);
    tellHost(&DocumentCallbacks::auxiliaryNotice, optionsRecord());
    try {
      const OdGePoint3d p = getPoint(prompt, inputOptionsOf(state.mode), keywords, &tracker, paramsRead);
      // The answer, not the cursor's last place: typed coordinates are answers too. A pick
      // while selecting means what the cursor hovered when it was made: the tracker, out of
      // the view now, measures no screen distance.
      if (state.mode != 3) tracker.setValue(p);
      applyRoofOutlinePoint(run);
    } catch (const OdEdKeyword& keyword) {
      const OdString word = keyword.keyword();
      if (word == OdString(kLinesKeyword)) {
        state.mode = 1;
        record->slopeSubject = 1;
        tellHost(&DocumentCallbacks::elementDataUpdated, entityRecord());
      } else if (word == OdString(kSelectKeyword)) {
        state.mode = 3;
      } else if (word == OdString(kVhDeleteKeyword)) {
        if ((state.mode == 3 || state.mode == 4) && selectedIndexValid()) {
          state.lines[static_cast<std::size_t>(selected)] = state.lines.back();
          state.lines.pop_back();
          state.mode = 3;
          tracker.clearHover();
        }
      } else if (word == OdString(kVhEnterKeyword)) {
        // If the lines do not close, or a placed reference point lies outside the footprint, the
        // mode stays and the input goes on.
        if (closeRoofOutline(state.lines, outline) &&
            (!run.placesReference ||
             VhGeometric::_pointInPolygon(outline.footprint, plan(state.referencePoint), false, OdGeContext::gTol)))
          state.mode = 0;
      } else {
        // The insertion leaves nothing behind; the edit takes back what it changed.
        if (run.editing) undoWholeEdit();
        throw;
      }
      forgetSelection();
    } catch (const OdEdCancel&) {
      // Escape, and typed text the input does not read: back to the mode's start.
      tracker.clearHover();
      forgetSelection();
      // The edit steps back from a chain to its first point; the insertion goes on to selecting.
      if (state.mode == 2 && run.editing) state.mode = 1;
      else if (state.mode == 1 || state.mode == 2 || state.mode == 4) state.mode = 3;
    }
  }
}

// Carries out one answered point: 1 leads to 2, which repeats along the chain; 3 leads to 4 or 5
// when a grip is hit, and both return to 3.
void VhEntityCmd::applyRoofOutlinePoint(RoofOutlineRun& run) {
  RoofOutlineInputState& state = run.state;
  RoofSimpleTracker& tracker = *run.tracker;
  auto* record = payload<RoofInputRecord>();
  const OdGePoint3d current = tracker.currentPoint();
  const std::int32_t count = static_cast<std::int32_t>(state.lines.size());
  const bool lineSelected = state.selectedLine >= 0 && state.selectedLine < count;
  switch (state.mode) {
    case 1:
      tracker.base = current;
      state.mode = 2;
      return;
    case 2: {
      if (!tracker.hasBasePoint()) {
        tracker.base = current;
        return;
      }
      // A line of no length in plan would bound nothing.
      if (plan(tracker.base).isEqualTo(plan(current))) return;
      // The host is told before the record is read, so the new line gets the slope the panel shows
      // now.
      tellHost(&DocumentCallbacks::elementData, entityRecord());
      RoofOutlineLine line;
      line.segment.set(tracker.base, current);
      line.slopeData = RoofOutlineLine::drawnSlopeData();
      slopeFromRecord(line.slopeData, *record);
      state.lines.push_back(line);
      state.elevation = record->elevation;
      // Each end starts the next line: points A, B, C, A give the lines AB, BC and CA.
      tracker.base = current;
      // Only the first line of an insertion sets the reference point; showReference then keeps
      // later lines from resetting it.
      if (!run.editing && run.placesReference && !tracker.showReference) {
        state.referencePoint = RoofSimpleTracker::gripPoint(state.lines.front().segment, 2);
        state.referenceSelected = false;
        tracker.showReference = true;
      }
      return;
    }
    case 3:
      // Grips are tested before lines, so a pick on a grip moves the selected line instead of
      // selecting one beneath it.
      if (tracker.hoverGrip == 4) {
        state.gripKind = 4;
        state.mode = 5;
        state.selectedLine = -1;
        tracker.base = state.referencePoint;
      } else if (tracker.hoverGrip >= 1 && tracker.hoverGrip <= 3 && lineSelected) {
        state.gripKind = tracker.hoverGrip;
        tracker.base =
            RoofSimpleTracker::gripPoint(state.lines[static_cast<std::size_t>(state.selectedLine)].segment, state.gripKind);
        state.mode = 4;
        state.referenceSelected = false;
      } else if (tracker.nearReference) {
        state.referenceSelected = true;
        state.selectedLine = -1;
        record->slopeSubject = 0;
        tellHost(&DocumentCallbacks::elementDataUpdated, entityRecord());
      } else if (tracker.hoverLine >= 0 && tracker.hoverLine < count) {
        state.selectedLine = tracker.hoverLine;
        state.referenceSelected = false;
        // Must follow each change of selection: paramsRead writes the record into the selected
        // line, and would otherwise give it the previous line's slope.
        slopeToRecord(state.lines[static_cast<std::size_t>(state.selectedLine)].slopeData, *record);
        record->slopeSubject = 1;
        tellHost(&DocumentCallbacks::elementDataUpdated, entityRecord());
      }
      return;
    case 4:
      if (lineSelected && state.gripKind >= 1 && state.gripKind <= 3) {
        // Only this segment changes; adjoining lines keep their ends. The line stays selected, so
        // another grip can follow.
        OdGeLineSeg3d& segment = state.lines[static_cast<std::size_t>(state.selectedLine)].segment;
        segment = RoofSimpleTracker::movedLine(segment, state.gripKind, current);
      }
      state.mode = 3;
      return;
    case 5:
      // Taken wherever it lies; whether it is inside the footprint is tested on Enter.
      state.referencePoint = current;
      state.mode = 3;
      return;
    default:
      return;
  }
}
