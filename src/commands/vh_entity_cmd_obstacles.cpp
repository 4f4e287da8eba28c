// The entity command's shadow obstacles: neighbouring buildings, free balconies and simple
// obstructions drawn as closed polygons and corrected vertex by vertex (80, 85, 89) and their
// outlines edited with the element hidden meanwhile (82, 87, 96); balconies along a wall's face
// (83), trees at picked centres (88) and straight advanced obstructions of the host's width,
// chained at the host's choice (97).

#include <cstring>
#include <vector>

#include "commands/hidden_entity_guard.h"
#include "commands/vh_entity_cmd.h"
#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/host_values.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_settable_entity.h"
#include "elements/vh_simple_obstruction_obj.h"
#include "engine/create_through_class.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "geometry/planar/vh_geometric.h"
#include "input/closed_polygon_tracker.h"
#include "input/obstacle_trackers.h"
#include "input/vh_edit_aids.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdKeyword.h"
#include "od/ge/OdGeTol.h"
#include "shadows/entities/shadow_obstacle_frame.h"
#include "shadows/entities/vh_shadow_free_balcony_obj.h"
#include "shadows/entities/vh_shadow_host_balcony_obj.h"
#include "shadows/entities/vh_shadow_neighboring_building_obj.h"
#include "shadows/entities/vh_shadow_tree_obj.h"
#include "vhcad/vh_entity_records.h"

namespace {

// Turns points given by the user and parameters kept in the entity payload into shadow obstacles,
// or corrects the outline of an existing one. The insertions first make sure their layer is on,
// and the polygon, balcony and tree insertions open their undo step only after the input; the
// polygon edit opens it at the start. For polygons, one table entry chosen by type code drives the
// reads and writes that differ by kind, and runClosedPolygonInput shares a ClosedPolygonInputState
// with its tracker. The balcony and tree loops have no end of their own and are left by an
// exception from the input.
constexpr char16_t kPointsKeyword[] = u"SIMPLECLOSEDPOLYGONPOINTS";
constexpr char16_t kSelectKeyword[] = u"SIMPLECLOSEDPOLYGONSELECT";
// A picked point this near a vertex repeats it (the insertions; the edits take the global
// tolerance).
constexpr double kDuplicateTolerance = 0.1;
// Outlines are accepted when no two non-adjacent edges meet within this.
constexpr double kSimpleTolerance = 0.01;
// A closed outline needs this many vertices to enclose anything.
constexpr std::int32_t kMinOutlinePoints = 3;
constexpr double kMinBalconyLength = 0.1;
// Input options: ortho from the tracker's base point, no snapping while a vertex is picked, keys
// reported to the host, typed text delivered as other input.
constexpr int kOrthoFromBase = 0x80;
constexpr int kNoSnap = 0x40;
constexpr int kReportKeys = 0x400;
constexpr int kOtherInputThrows = 0x40000000;

// Typed text throws in all modes, and runClosedPolygonInput treats it as a cancelled action. Ortho
// needs an earlier vertex to start from: while adding, index 0 gives 0x40000000 and index 1 or
// more gives 0x40000080.
int polygonInputOptions(const ClosedPolygonInputState& state) {
  switch (state.mode) {
    case ClosedPolygonInputState::kAdding:
      return state.insertIndex >= 1 ? kOtherInputThrows | kOrthoFromBase : kOtherInputThrows;
    case ClosedPolygonInputState::kSelecting:
      return kOtherInputThrows | kNoSnap;
    case ClosedPolygonInputState::kMoving:
      return kOtherInputThrows | kOrthoFromBase;
    default:
      return kOtherInputThrows;
  }
}

// Puts one space between the words and none at the ends, which is the form the keyword lists take.
// An empty list gives an empty string.
OdString joined(std::initializer_list<const char16_t*> words) {
  OdString out;
  for (const char16_t* w : words) out = out.isEmpty() ? OdString(w) : out + OdString(u" ") + OdString(w);
  return out;
}

// The colour of a preview in the layer: black when the layer does not open.
OdCmEntityColor previewColour(const OdDbObjectId& layerId) {
  OdDbLayerTableRecordPtr layer = openAsOrNull<OdDbLayerTableRecord>(layerId);
  return layer.isNull() ? OdCmEntityColor(0, 0, 0) : layer->color().entityColor();
}

// Drops z. The input works on points in space, while the elements take their outlines in plan.
std::vector<OdGePoint2d> planOutline(const std::vector<OdGePoint3d>& points) {
  std::vector<OdGePoint2d> out;
  out.reserve(points.size());
  for (const OdGePoint3d& p : points) out.emplace_back(p.x, p.y);
  return out;
}

// What one polygon obstacle class takes: its code's records and how its outline and the payload
// bytes it exchanges with the host are read and written.
struct PolygonObstacle {
  const char16_t* layerKey;
  std::uint8_t kind;
  std::size_t payloadBytes;
  // The leading payload bytes the edit exchanges with the element (the months mask stays).
  std::size_t exchangedBytes;
  // A function instead of the descriptor itself, so the tables can be constexpr and the descriptor
  // is fetched when it is used. openObstacle treats a null one as a mismatch.
  OdRxClass* (*classOf)();
};

// The exchange ends where monthsPresenceProfile begins, so it covers just the fields laid out
// before the mask. A field added after the mask would not reach the host in an edit.
constexpr PolygonObstacle kNeighbouringBuilding{u"VhShadowNeighboringBuildingLayerName", VH_KIND_NEIGHBORING_BUILDING,
                                                VH_PAYLOAD_NEIGHBORING_BUILDING,
                                                offsetof(vhShadowNeighboringBuildingData, monthsPresenceProfile),
                                                &VhShadowNeighboringBuildingObj::desc};
constexpr PolygonObstacle kFreeBalcony{u"VhShadowBalconyLayerName", VH_KIND_FREE_BALCONY, VH_PAYLOAD_FREE_BALCONY,
                                       offsetof(vhShadowFreeBalconyData, monthsPresenceProfile),
                                       &VhShadowFreeBalconyObj::desc};
// There is no mask to hold back here, so the exchanged bytes are the whole payload.
constexpr PolygonObstacle kSimpleObstruction{u"VhObstructionLayerName", VH_KIND_SIMPLE_OBSTRUCTION,
                                             VH_PAYLOAD_SIMPLE_OBSTRUCTION, VH_PAYLOAD_SIMPLE_OBSTRUCTION,
                                             &VhSimpleObstructionObj::desc};

// Codes 89 and 96 arrive through the default, and so would a code that is no polygon at all;
// callers must pass polygon codes only.
const PolygonObstacle& polygonObstacleOf(std::int16_t code) {
  switch (code) {
    case 80: case 82: return kNeighbouringBuilding;
    case 85: case 87: return kFreeBalcony;
    default: return kSimpleObstruction;
  }
}

// The element's full host record of its kind, into a zeroed buffer of the payload's size.
void fillElementRecord(const OdDbObject& object, std::uint8_t kind, void* out) {
  // The casts are unchecked, so kind must belong to the object's class. openObstacle establishes
  // that with isKindOf before this is called.
  switch (kind) {
    case VH_KIND_NEIGHBORING_BUILDING:
      static_cast<const VhShadowNeighboringBuildingObj&>(object).fillHostRecord(
          *static_cast<vhShadowNeighboringBuildingData*>(out));
      return;
    case VH_KIND_FREE_BALCONY:
      static_cast<const VhShadowFreeBalconyObj&>(object).fillHostRecord(*static_cast<vhShadowFreeBalconyData*>(out));
      return;
    default:
      static_cast<const VhSimpleObstructionObj&>(object).fillHostRecord(*static_cast<vhSimpleObstructionData*>(out));
      return;
  }
}

// Brings the three classes' different ways of handing out an outline to one vector. It is a copy,
// so the edit can release the element and keep working on the points.
std::vector<OdGePoint2d> elementOutline(const OdDbObject& object, std::uint8_t kind) {
  switch (kind) {
    case VH_KIND_NEIGHBORING_BUILDING: {
      OdArray<OdGePoint2d> points;
      static_cast<const VhShadowNeighboringBuildingObj&>(object).getOutline(points);
      return std::vector<OdGePoint2d>(points.begin(), points.end());
    }
    case VH_KIND_FREE_BALCONY:
      return static_cast<const VhShadowFreeBalconyObj&>(object).outline();
    default: {
      const OdArray<OdGePoint2d> points = static_cast<const VhSimpleObstructionObj&>(object).outlinePoints();
      return std::vector<OdGePoint2d>(points.begin(), points.end());
    }
  }
}

// The counterpart of elementOutline: the object must be open for write and kind must match its
// class, as these casts are unchecked too.
void setElementOutline(OdDbObject& object, std::uint8_t kind, const std::vector<OdGePoint2d>& outline) {
  switch (kind) {
    case VH_KIND_NEIGHBORING_BUILDING:
      static_cast<VhShadowNeighboringBuildingObj&>(object).setOutline(outline);
      return;
    case VH_KIND_FREE_BALCONY:
      static_cast<VhShadowFreeBalconyObj&>(object).setOutline(outline);
      return;
    default: {
      OdArray<OdGePoint2d> points;
      for (const OdGePoint2d& p : outline) points.push_back(p);
      // The outline's face and shell are rebuilt from the new points.
      static_cast<VhSimpleObstructionObj&>(object).setOutline(points);
      return;
    }
  }
}

// The element of the id open for write as the class; "strVhCadErrNoEntityFound" otherwise.
OdDbObjectPtr openObstacle(const OdDbObjectId& id, const PolygonObstacle& obstacle) {
  // A null id is not opened at all and ends in the same error as an object of another class.
  OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.openObject(OdDb::kForWrite);
  if (object.isNull() || obstacle.classOf() == nullptr || !object->isKindOf(obstacle.classOf()))
    raiseHostError("strVhCadErrNoEntityFound");
  return object;
}

// Called for each piece placed, so it takes the panel's values of that moment. The byte flags
// become true for any nonzero value.
AdvancedObstructionParams advancedParamsOf(const AdvancedObstructionData& d) {
  AdvancedObstructionParams p;
  p.constrainsHeight = d.constrainsHeight != 0;
  // A panel's value that is no usable number keeps the element's default, as a record does.
  takeFinite(p.height, d.height);
  p.structureNumber = d.dbkey;
  p.placement = d.placement;
  takeFinite(p.width, d.width);
  p.ceilingKeyOverride = d.ceilingKeyOverride != 0;
  p.ceilingKey = d.ceilingVerticalTBDbKey;
  p.floorKeyOverride = d.floorKeyOverride != 0;
  p.floorKey = d.floorVerticalTBDbKey;
  return p;
}

}  // namespace

// A state machine over state.mode that returns only when Enter finds an acceptable outline; a
// cancelling keyword leaves by exception. With editing set, the duplicate tolerance is the global
// one, a repeated vertex does not end the adding, a refused outline brings no error prompt, and a
// cancel takes the edit back.
void VhEntityCmd::runClosedPolygonInput(ClosedPolygonInputState& state, SimpleClosedPolygonTracker& tracker,
                                        bool editing) {
  const OdString keywords =
      joined({kPointsKeyword, kSelectKeyword, kVhDeleteKeyword, kVhEnterKeyword, kVhCancelKeyword});
  const OdString pointPrompt = hostText("strVhCadGetPoint");
  const OdGeTol duplicate = editing ? OdGeContext::gTol : OdGeTol(kDuplicateTolerance, kDuplicateTolerance);
  bool refused = false;
  while (state.mode != ClosedPolygonInputState::kFinished) {
    // The host learns the current mode at the start of each pass, so its panel can follow changes
    // made by points as well as by keywords.
    optionsRecord()->options[0] = static_cast<std::uint8_t>(state.mode);
    tellHost(&DocumentCallbacks::auxiliaryNotice, optionsRecord());
    // A refusal is shown for one pass: it goes into the prompt here and is cleared right after, so
    // the next pass asks for a point as usual unless Enter is refused again.
    const OdString prompt = refused ? hostText("strVhCadErrPolygonNotSimple") : pointPrompt;
    refused = false;
    try {
      const OdGePoint3d p = getPoint(prompt, polygonInputOptions(state), keywords, &tracker, Action([] {}));
      // The answer, not the cursor's last place: typed coordinates pick vertices too.
      tracker.setValue(p);
      switch (state.mode) {
        case ClosedPolygonInputState::kAdding:
          // A repeated vertex ends the adding in an insertion; an edit drops it.
          if (!state.insertPointAt(p, duplicate) && !editing) {
            // In an insertion, a point 0.05 from an existing vertex lies within the 0.1 tolerance
            // and lands here: the outline counts as drawn, and the user goes on to correct
            // vertices.
            state.mode = ClosedPolygonInputState::kSelecting;
            state.selectedVertex = -1;
          }
          break;
        case ClosedPolygonInputState::kOnEdge:
          state.insertPointOnNearestEdge(p);
          state.mode = ClosedPolygonInputState::kAdding;
          break;
        case ClosedPolygonInputState::kSelecting:
          // The highlight belongs to the answer just passed to setValue. With no vertex there, the
          // mode stays as it is and the user is asked again.
          if (state.isVertex(tracker.highlightVertex)) {
            state.selectedVertex = tracker.highlightVertex;
            state.mode = ClosedPolygonInputState::kMoving;
          }
          break;
        case ClosedPolygonInputState::kMoving:
          // The vertex is replaced in place without testing the outline, which may cross itself
          // while it is being corrected; the whole outline is tested at Enter.
          if (state.isVertex(state.selectedVertex)) state.points[static_cast<std::size_t>(state.selectedVertex)] = p;
          state.selectedVertex = -1;
          state.mode = ClosedPolygonInputState::kSelecting;
          break;
        default:
          break;
      }
    } catch (const OdEdKeyword& keyword) {
      const OdString word = keyword.keyword();
      if (word == OdString(kPointsKeyword)) {
        state.mode = ClosedPolygonInputState::kOnEdge;
        state.insertIndex = -1;
      } else if (word == OdString(kSelectKeyword)) {
        state.mode = ClosedPolygonInputState::kSelecting;
      } else if (word == OdString(kVhDeleteKeyword)) {
        // Deletes only a vertex that has been picked up for moving; otherwise the keyword just
        // returns to selecting. A triangle may drop to two points here, and Enter then does not
        // finish until there are three again.
        if (state.mode == ClosedPolygonInputState::kMoving && state.isVertex(state.selectedVertex))
          state.points.erase(state.points.begin() + state.selectedVertex);
        state.mode = ClosedPolygonInputState::kSelecting;
      } else if (word == OdString(kVhEnterKeyword)) {
        // Two points enclose nothing: refused like an outline that crosses itself.
        if (state.count() >= kMinOutlinePoints &&
            VhGeometric::_isSimplePolygon(state.points, OdGeTol(kSimpleTolerance, kSimpleTolerance)) ==
                0)
          state.mode = ClosedPolygonInputState::kFinished;
        else
          refused = !editing;
      } else {
        // An edit opened its undo step before the input, so there is something to take back. An
        // insertion opens its step only after the input.
        if (editing) undoWholeEdit();
        throw;
      }
      // Reached after each keyword that was not rethrown. It must stay behind the delete, which
      // still needs the selected vertex.
      state.selectedVertex = -1;
    } catch (const OdEdCancel&) {
      // Escape, and typed text that is no keyword: the current action is dropped.
      tracker.highlightVertex = -1;
      state.selectedVertex = -1;
      state.insertIndex = -1;
      // The points entered so far are kept: Escape ends the current action, not the command.
      state.mode = ClosedPolygonInputState::kSelecting;
    }
  }
}

// The payload is allocated and shown to the host before the drawing but read only after it, so the
// element gets the values as they stand when the outline is finished.
void VhEntityCmd::addPolygonObstacle(std::int16_t typeCode) {
  const PolygonObstacle& obstacle = polygonObstacleOf(typeCode);
  const OdDbObjectId layer = getLayerId(OdString(obstacle.layerKey));
  // Nothing has been allocated or told to the host yet, so the command can simply end here.
  if (!ensureLayerOn(layer)) return;
  allocatePayload(obstacle.kind, obstacle.payloadBytes);
  allocateOptions(obstacle.kind, 1);
  tellHost(&DocumentCallbacks::elementData, entityRecord());
  ClosedPolygonInputState state;
  state.mode = ClosedPolygonInputState::kAdding;
  state.insertIndex = 0;
  state.selectedVertex = -1;
  SimpleClosedPolygonTracker tracker(&state, previewColour(layer));
  runClosedPolygonInput(state, tracker, false);
  // Opened only now, so a drawing that is abandoned leaves no undo step behind.
  startUndoStep();
  const std::vector<OdGePoint2d> outline = planOutline(state.points);
  const OdDbObjectId levelId = param().levelId;
  switch (obstacle.kind) {
    case VH_KIND_NEIGHBORING_BUILDING:
      appendToModelSpace(
          createShadowNeighboringBuilding(payload<vhShadowNeighboringBuildingData>(), outline, levelId, layer).get());
      break;
    case VH_KIND_FREE_BALCONY:
      appendToModelSpace(createShadowFreeBalcony(payload<vhShadowFreeBalconyData>(), outline, levelId, layer).get());
      break;
    default: {
      // This class is created from a parameter structure instead of the host record, and is
      // appended to the level, while the other two go to model space.
      const auto* data = payload<vhSimpleObstructionData>();
      ObstructionBaseParams params;
      params.constrainsHeight = data->constrainsHeight != 0;
      takeFinite(params.height, data->height);
      OdArray<OdGePoint2d> points;
      for (const OdGePoint2d& p : outline) points.push_back(p);
      appendToLevel(createSimpleObstruction(&params, points, levelId, layer).get());
      break;
    }
  }
  closeUndoStep();
}

// Works in three stages: read the element and close it, run the input on copies, then open it
// again and write parameters and outline.
void VhEntityCmd::editPolygonObstacle(std::int16_t typeCode) {
  const PolygonObstacle& obstacle = polygonObstacleOf(typeCode);
  startUndoStep();
  const OdDbObjectId id = param().entityId;
  if (id.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  allocatePayload(obstacle.kind, obstacle.payloadBytes);
  // Holds the element's complete record, zeroed because fillElementRecord expects that, while the
  // entity payload receives only the exchanged part.
  std::vector<unsigned char> full(obstacle.payloadBytes, 0);
  OdDbObjectPtr object = openObstacle(id, obstacle);
  fillElementRecord(*object, obstacle.kind, full.data());
  std::memcpy(entityRecord()->payload, full.data(), obstacle.exchangedBytes);
  const std::vector<OdGePoint2d> outline = elementOutline(*object, obstacle.kind);
  const OdCmEntityColor colour = previewColour(OdDbEntity::cast(object.get())->layerId());
  // Closed before the input, as openObstacle opens the same id for write again afterwards.
  object.release();
  // A local object, so it is destroyed when the method is left by a cancelling keyword's exception
  // as well.
  HiddenEntityGuard hidden(id);
  if (host() != nullptr) host()->commandEditAids().clearWorkingSelection();
  allocateOptions(obstacle.kind, 1);
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(param().levelId);
  const double z = level.isNull() ? 0.0 : level->elevation();
  level.release();
  ClosedPolygonInputState state;
  // The points take the storey's elevation, or 0 when the level does not open, for the input only;
  // planOutline drops it on the way back.
  for (const OdGePoint2d& p : outline) state.points.emplace_back(p.x, p.y, z);
  state.mode = ClosedPolygonInputState::kSelecting;
  state.selectedVertex = -1;
  state.insertIndex = -1;
  SimpleClosedPolygonTracker tracker(&state, colour);
  runClosedPolygonInput(state, tracker, true);
  // Checks the id and the class again, since the element was closed during the input; one that no
  // longer opens ends in the no-entity error.
  object = openObstacle(id, obstacle);
  // The element's own record with the host's values of the exchanged bytes.
  std::fill(full.begin(), full.end(), 0);
  // The order matters: the element's record comes first and the host's leading bytes go over it.
  // Reversed, the fill would overwrite the host's values. For a building, everything from the
  // months mask on remains the element's own.
  fillElementRecord(*object, obstacle.kind, full.data());
  std::memcpy(full.data(), entityRecord()->payload, obstacle.exchangedBytes);
  vhEntityData record{};
  record.kind = obstacle.kind;
  // The record only points into full, which must therefore stay alive and keep its size until
  // setFromHostRecord returns.
  record.payload = full.data();
  // An element without this interface keeps its parameters and gets just the new outline.
  if (auto* settable = dynamic_cast<VhSettableEntity*>(object.get())) settable->setFromHostRecord(&record);
  setElementOutline(*object, obstacle.kind, planOutline(state.points));
  object.release();
  if (host() != nullptr) host()->commandEditAids().selectEntity(id);
  closeUndoStep();
}

// Places balconies one after another, each in two stages: a start point that finds a wall, then an
// end point far enough away.
void VhEntityCmd::addShadowHostBalcony() {
  const OdDbObjectId layer = getLayerId(OdString(u"VhShadowBalconyLayerName"));
  if (!ensureLayerOn(layer)) return;
  allocatePayload(VH_KIND_HOST_BALCONY, VH_PAYLOAD_HOST_BALCONY);
  tellHost(&DocumentCallbacks::elementData, entityRecord());
  const OdDbObjectId dimStyle = getDimStyleId(OdString(u"VhDimStyle"));
  const OdString keywords = joined({kVhEnterKeyword, kVhCancelKeyword, kVhReadParamsKeyword});
  // The tracker holds this pointer into the payload, so the payload must not be allocated anew
  // while the loop runs.
  const auto* data = payload<vhShadowBalconyData>();
  BalconyTracker tracker(data, levelManager(), database(), previewColour(layer), dimStyle);
  const OdString startPrompt = hostText("strVhCadParamBalconyStartPoint");
  const OdString endPrompt = hostText("strVhCadParamBalconyEndPoint");
  // One answer of a stage: a point placed by the tracker, or a typed distance.
  const auto ask = [&](const OdString& prompt) {
    try {
      tracker.setValue(getPoint(prompt, kReportKeys, keywords, &tracker, Action([] {})));
    } catch (const OdEdEmptyInput&) {
      // Empty input is passed on and so ends the command, while other typed text is read as a
      // length.
      throw;
    } catch (const OdEdOtherInput& typed) {
      // As atof reads it: a word is 0, the wall's end.
      const double length = readTypedNumber(typed.string());
      // An unusable number is ignored, and the stage's own loop decides whether to ask again.
      if (allUsableValues(length)) tracker.setTypedLength(length);
    }
  };
  while (true) {
    tracker.stage = 0;
    // Cleared for each balcony, or the previous wall would satisfy the loop below even when the
    // new start point finds none.
    tracker.wallId = OdDbObjectId();
    do ask(startPrompt);
    while (tracker.wallId.isNull());
    tracker.stage = 1;
    // The test is written as a negated "greater than", so a length that is not a number asks
    // again, where "less or equal" would let it through.
    do ask(endPrompt);
    while (!(tracker.balconySegment().length() > kMinBalconyLength));
    // One undo step per balcony: undoing takes back the last one and leaves those before it.
    startUndoStep();
    appendToLevel(createShadowHostBalcony(payload<vhShadowBalconyData>(), tracker.balconySegment(), param().levelId,
                                          tracker.wallId, layer)
                      .get());
    closeUndoStep();
  }
}

void VhEntityCmd::addShadowTree() {
  const OdDbObjectId layer = getLayerId(OdString(u"VhShadowTreeLayerName"));
  if (!ensureLayerOn(layer)) return;
  allocatePayload(VH_KIND_TREE, VH_PAYLOAD_TREE);
  const OdString keywords = joined({kVhCancelKeyword, kVhReadParamsKeyword});
  const OdString prompt = hostText("strVhCadParamShadowTreeCenterPnt");
  while (true) {
    // Asked anew for each tree, so consecutive trees can differ.
    tellHost(&DocumentCallbacks::elementData, entityRecord());
    VhShadowTreeObjPtr tree = createThroughClass<VhShadowTreeObj>();
    tree->setDatabaseDefaults(database());
    tree->setFromHostRecord(entityRecord());
    placeOnLevel(*tree, param().levelId, layer);
    TreeTracker tracker(tree);
    // The callback refills the tree that the tracker is previewing, and that same object is later
    // appended, so the drawing receives what the preview showed.
    const OdGePoint3d centre =
        getPoint(prompt, 0, keywords, &tracker, [&] { tree->setFromHostRecord(entityRecord()); });
    tree->setCenter(OdGePoint2d(centre.x, centre.y));
    startUndoStep();
    appendToModelSpace(tree.get());
    closeUndoStep();
    if (host() != nullptr) host()->redrawAllViews();
  }
}

// Does no input itself: it packs prompts, styles and callbacks into a BoxPlacement, and placeBoxes
// runs the placing.
void VhEntityCmd::addAdvancedObstruction() {
  const OdDbObjectId layer = getLayerId(OdString(u"VhObstructionLayerName"));
  if (!ensureLayerOn(layer)) return;
  allocatePayload(VH_KIND_ADVANCED_OBSTRUCTION, VH_PAYLOAD_ADVANCED_OBSTRUCTION);
  allocateOptions(VH_KIND_ADVANCED_OBSTRUCTION, 1);
  tellHost(&DocumentCallbacks::elementData, entityRecord());
  const OdDbObjectId linetype = getLinetypeId(OdString(u"VhDashedLine"));
  const OdDbObjectId dimStyle = getDimStyleId(OdString(u"VhDimStyle"));
  tellHost(&DocumentCallbacks::auxiliaryNotice, optionsRecord());
  // The callbacks capture this pointer and read through it when they are called, so host changes
  // count from piece to piece. The payload must stay allocated until placeBoxes returns.
  const auto* data = payload<AdvancedObstructionData>();
  BoxPlacement placement;
  placement.firstPrompt = hostText("strVhCadParamObstructionFirstPnt");
  placement.lastPrompt = hostText("strVhCadParamObstructionLastPnt");
  placement.linetype = linetype;
  placement.dimStyle = dimStyle;
  placement.colour = previewColour(layer);
  placement.justification = [data] { return static_cast<std::uint8_t>(data->placement); };
  // A width that is no usable number gives 0 here, while advancedParamsOf would leave the default
  // width in the created element.
  placement.width = [data] { return isUsableValue(data->width) ? data->width : 0.0; };
  placement.create = [this, data, layer, linetype](const OdGePoint2d& start, const OdGePoint2d& end) {
    const AdvancedObstructionParams params = advancedParamsOf(*data);
    appendToLevel(createAdvancedObstruction(&params, start, end, param().levelId, layer, linetype).get());
  };
  placeBoxes(placement);
}
