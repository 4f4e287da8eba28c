#pragma once
// VhEntityCmd: the one command through which the host inserts and edits building elements. The
// host's type code selects an operation; the command checks the host's callbacks, allocates the
// element and options records the operation exchanges with the host's panel, opens the level's
// manager, runs the operation, brings the level up to date, frees the records and reports the
// outcome (0 done, 1 cancelled, 2 failed) through the host's command-ended callback.
//
// A failure undoes only the undo step the failing operation had open, and only when that step
// recorded something: elements the run placed before the failure, and earlier commands, stay.
// The operations live in their own files: vh_entity_cmd_walls.cpp, vh_entity_cmd_guests.cpp,
// vh_entity_cmd_rooms.cpp.

#include <functional>
#include <initializer_list>
#include <vector>
#include <utility>

#include "commands/vh_command_host.h"
#include "commands/vh_engine_command.h"
#include "engine/vh_entity_cmd_param.h"
#include "input/typed_number.h"
#include "od/base/OdCmEntityColor.h"
#include "od/db/OdDb.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_entity_data.h"

class DivideEntityTracker;
struct ClosedPolygonInputState;
class SimpleClosedPolygonTracker;
struct DivideEntityInputState;
class RoofSlope;
struct RoofOutline;
class VhRoofStandardObj;
class OdDbCommandContext;
class OdDbDatabase;
class OdDbEntity;
class OdDbObject;
class OdDbSelectionSet;
class OdDbUserIO;
class OdEdPointTracker;
class VhLevelObjManager;
class VhLevelsHost;
struct BackgroundImageData;
class RasterImageTracker;

// The keywords the host types into an entity operation's prompts.
inline constexpr char16_t kVhEnterKeyword[] = u"VHENTER";
inline constexpr char16_t kVhCancelKeyword[] = u"VHCANCEL";
inline constexpr char16_t kVhDeleteKeyword[] = u"VHDELETE";
inline constexpr char16_t kVhReadParamsKeyword[] = u"VHREADPARAMS";
inline constexpr char16_t kVhReadOptionsKeyword[] = u"VHREADOPTIONS";

// The keyword list with the keyword added at its end when it lacks it (the keyword alone for an
// empty list).
OdString withKeyword(const OdString& keywords, const char16_t* keyword);
// A point an element can be placed at: coordinates within reach of the engine's arithmetic (a
// typed "1e308,0" is not).
bool isUsablePoint(const OdGePoint3d& p);
// Asks until the answer is a usable point: any other point is bad input, and the prompt repeats.
template <class Ask>
OdGePoint3d askUsablePoint(Ask&& ask) {
  while (true)
    if (const OdGePoint3d p = ask(); isUsablePoint(p)) return p;
}

class VhEntityCmd : public VhEngineCommand {
public:
  static constexpr char16_t kGlobalName[] = u"VhEntityCmd";
  using Action = std::function<void()>;

  ~VhEntityCmd() override;
  const OdString globalName() const override { return OdString(kGlobalName); }
  // Runs the operation in an object of its own: the host may start another entity command, on
  // this document or another, from inside a wait of this one.
  void execute(OdEdCommandContext* pCmdCtx) override;

  // --- the prompt protocol of the operations
  // A point through the user input with the keyword list completed by "VHREADPARAMS": that
  // keyword makes the host rewrite the element record, runs paramsRead, redraws the views and
  // asks again; other keywords go on to the operation.
  OdGePoint3d getPoint(const OdString& prompt, int options, const OdString& keywords, OdEdPointTracker* tracker,
                       const Action& paramsRead);
  // The same with "VHREADOPTIONS" too: the host rewrites the options record, optionsRead runs.
  OdGePoint3d getPointWithOptions(const OdString& prompt, int options, const OdString& keywords,
                                  OdEdPointTracker* tracker, const Action& paramsRead, const Action& optionsRead);
  // Opens an undo record for the next change and reports the undo state to the host.
  void startUndoStep();
  // The change of the open step is complete: a later failure leaves it in place.
  void closeUndoStep() { stepOpen_ = false; }

  // --- lookups in the run's drawing (null ids when the record is missing)
  OdDbObjectId getLayerId(const OdString& name) const;
  OdDbObjectId getDimStyleId(const OdString& name) const;
  OdDbObjectId getLinetypeId(const OdString& name) const;
  // The layer's colour (by colour, white, when the layer does not open).
  OdCmEntityColor layerColour(const OdDbObjectId& layerId) const;
  // True when the layer is on after the call: a layer that is off is switched on when the host
  // answers Yes to its question. A null id (a layer the drawing lacks) answers true: the element
  // goes on the current layer.
  bool ensureLayerOn(const OdDbObjectId& layerId);
  // Appends the entity to model space, enters it in the level's model (a room is placed in its
  // region) and puts the level's reactor on it; its id.
  OdDbObjectId appendToLevel(OdDbEntity* entity);

  // --- the run
  OdDbDatabase* database() const { return database_; }
  OdDbUserIO* userIO() const { return userIO_; }
  OdDbCommandContext* context() const { return context_; }
  const VhEntityCmd_param& param() const { return *param_; }
  vhEntityData* entityRecord() const { return entityRecord_; }
  vhEntityOptions* optionsRecord() const { return optionsRecord_; }
  // Calls the host's callback as its table holds it at the call: an earlier callback may have
  // replaced the table by a sparser one (a missing entry is skipped) or destroyed the document
  // or stopped the engine (the run then ends cancelled, before and after the call).
  template <class... Params, class... Args>
  void tellHost(void (*DocumentCallbacks::*entry)(Params...), Args&&... args) const {
    throwIfClosed();
    const auto call = host_ != nullptr ? host_->commandCallbacks().*entry : nullptr;
    if (call != nullptr) call(std::forward<Args>(args)...);
    throwIfClosed();
  }
  // OdEdCancel once the document is closed.
  void throwIfClosed() const;
  VhCommandHost* host() const { return host_; }
  VhLevelsHost* levelsHost() const { return levelsHost_; }
  VhLevelObjManager* levelManager() const { return levelManager_; }

  // Allocates the element record's payload of the kind (and sets the kind), and the option
  // bytes of the options kind; "strVhCadErrNoParameters" when memory is short.
  void allocatePayload(std::uint8_t kind, std::size_t bytes);
  void allocateOptions(std::uint8_t kind, std::size_t bytes);
  template <class T>
  T* payload() const {
    return static_cast<T*>(entityRecord_->payload);
  }
  std::uint8_t option(std::size_t index) const { return optionsRecord_->options[index]; }

  // --- the operations of the type codes
  void addWalls();
  // Windows (2), doors (3), small elements (11), opaque modules (13), slits (14).
  void addGuests(std::int16_t typeCode);
  void addRooms();
  // Moves (64), rotates (65), mirrors (66) or copies (67) the working selection, asking for one
  // first when it is empty (a selection made so is cleared at the end).
  void transformSelection(std::int16_t typeCode);
  void moveSelection(OdSmartPtr<OdDbSelectionSet> set, const OdDbObjectId& levelId, bool copy);
  void rotateSelection(OdSmartPtr<OdDbSelectionSet> set, const OdDbObjectId& levelId);
  void mirrorSelection(OdSmartPtr<OdDbSelectionSet> set, const OdDbObjectId& levelId);
  // Thermal bridges (4), one after the other, at junctions or along single walls.
  void addThermalBridges();
  // The element of the run's entity id changed from the host's record (16 to 28, 50, 51, 54, 81,
  // 84, 86): the record of its kind asked of the host and applied to it as one undo step.
  void editEntityData(std::int16_t typeCode);
  // A copy of the storey of the run's entity id above it, with its elements (32); the copy's
  // handle in the element record.
  void copyLevel();
  // The wall of the run's entity id cut at a picked or typed point (33), two crossing walls of
  // the storey cut where they cross (34).
  void splitWall();
  void splitWallsAtCrossing();
  // One split attempt of the first count walls at the point as one undo step, the graph rebuilt
  // after it; what fails inside goes to the debugger output and counts as no split.
  bool splitWallsAt(const OdDbObjectId (&walls)[2], int count, const OdGePoint3d& point, const char* operation);
  // The split lines of the floor or ceiling of the run's room (37), as the host's action byte
  // says: drawn, edited or cleared.
  void editRoomSplitLines();
  void applySplitLinePoint(DivideEntityInputState& state, DivideEntityTracker& tracker);
  // The input of dividing lines (a room's split lines, a roof's division lines) until Enter is
  // accepted; the selected line's index is shown to the host at the option offset. A keyword
  // that cancels takes back the whole edit.
  void runDivideInput(DivideEntityInputState& state, DivideEntityTracker& tracker, std::size_t selectedLineOffset,
                      const std::function<bool()>& enterAccepted);
  void writeBackSplitLines(const OdDbObjectId& roomId, bool floor, const DivideEntityInputState& state);
  // Takes back everything the operation's open undo step recorded.
  void undoWholeEdit();
  // The room of the run's entity id (or the member the host chose of the group it names) out of
  // its group, its group dissolved, or linked with rooms of the storeys below and above (39).
  void linkUnlinkRooms();
  // The host names a group the linking made: its record asked with the group's values.
  void nameNewRoomGroup(const OdDbObjectId& groupId);
  // A storey's background (vh_entity_cmd_backgrounds.cpp): a drawing (48), a raster image (49)
  // or a geographic map (53), the first two copied into the document's folder; the raster
  // image's reference-line edit (52); the project north (35).
  void addXRefBlock(const OdString& folder);
  void addRasterImage(const OdString& folder);
  void addGeoMap(const OdString& folder);
  void scaleRasterImage();
  void setProjectNorth();
  // Takes back the operation's open undo step: an insertion that ended without its element.
  void undoOwnStep();
  // The shadow obstacles (vh_entity_cmd_obstacles.cpp): a neighbouring building (80), free
  // balcony (85) or simple obstruction (89) drawn as a closed polygon, or its outline edited (82,
  // 87, 96); balconies on walls (83), trees (88) and advanced obstructions (97), one after the
  // other.
  void addPolygonObstacle(std::int16_t typeCode);
  void editPolygonObstacle(std::int16_t typeCode);
  void addShadowHostBalcony();
  void addShadowTree();
  void addAdvancedObstruction();
  // The polygon prompt loop until the outline is accepted; an edit drops a repeated vertex, shows
  // no message for an outline it refuses, and takes its step back before a keyword that ends it.
  void runClosedPolygonInput(ClosedPolygonInputState& state, SimpleClosedPolygonTracker& tracker, bool editing);
  // Straight box-shaped elements (walls, advanced obstructions) placed one after the other from a
  // first to a last point with the box preview, their ends snapped onto the wall network, each
  // its own undo step, the next starting at the last one's end while the host's first option
  // byte says so; Escape at the last point asks for a new first point, "VHENTER" there ends.
  struct BoxPlacement {
    OdString firstPrompt, lastPrompt;
    OdDbObjectId linetype, dimStyle;
    OdCmEntityColor colour;
    std::function<std::uint8_t()> justification;
    std::function<double()> width;
    std::function<void(const OdGePoint2d& start, const OdGePoint2d& end)> create;
  };
  void placeBoxes(const BoxPlacement& placement);
  // The first point of a box: text that gives no point asks again.
  OdGePoint3d askFirstPoint(const OdString& prompt, const OdString& keywords);
  // The answer of ask; coordinates that cannot be read ask again, with the reason shown.
  OdGePoint3d askAgainOnMalformedText(const std::function<OdGePoint3d()>& ask);
  // Roofs (vh_entity_cmd_roofs.cpp, vh_entity_cmd_roof_guests.cpp): a simple roof drawn as its
  // footprint's lines (6) or its outline reshaped (36); saw-tooth roofs (8) and skylights (7)
  // placed on the storey's roofs, dormers (10) on the selected roof, a curved roof (9); the
  // division lines of a roof (98) drawn, edited or cleared.
  struct RoofOutlineRun;
  void addRoof();
  void editRoof();
  void runRoofOutlineInput(RoofOutlineRun& run, RoofOutline& outline);
  void applyRoofOutlinePoint(RoofOutlineRun& run);
  void finishRoofOutline(VhRoofStandardObj& roof, const RoofOutlineRun& run, const RoofOutline& outline,
                         const std::vector<RoofSlope>& previousSubSlopes);
  void addSawToothRoofs();
  void addRoofCurved();
  void addSkylights();
  void addDormers();
  void editRoofDivisionLines();
  // The new element on the storey as one undo step, with the document's default records of the
  // kinds applied to it.
  OdDbObjectId appendRoofGuest(OdDbEntity* entity, std::initializer_list<std::uint8_t> defaultKinds);

private:
  void perform(OdEdCommandContext* pCmdCtx);
  // Steps 3 to 10 of a run; throws what the outer handler reports.
  void runOperation(std::uint8_t& status, OdString& message);
  void dispatch(std::int16_t typeCode);
  void afterOperation(std::int16_t typeCode);
  void undoOpenStep();
  // editEntityData's steps once the member is known: open (tested) for read, the record
  // allocated and prefilled, the host's answer applied to the object opened for write.
  void editEntityWith(std::uint8_t kind, std::size_t payloadBytes,
                      const std::function<OdSmartPtr<OdDbObject>(OdDb::OpenMode)>& open);
  // The chains the engine writes into a record before the host fills it.
  void prefillRecord(const OdDbObject& object);
  // A run that failed: the text to the host, status 2, the run's open undo step taken back.
  void endFailed(const OdString& text, std::uint8_t& status, OdString& message);
  void freeRecords();
  // Background helpers: keyword or cancel takes the run's own step back; the step shown to the
  // host in the first option byte; the reference line's prompt loop.
  template <class Body>
  void withOwnStep(Body&& body);
  void tellStep(std::int32_t step);
  OdGePoint3d onStorey(OdGePoint3d p) const;
  OdDbObjectId appendToModelSpace(OdDbEntity* entity);
  void runReferenceLineSteps(BackgroundImageData& data, RasterImageTracker& tracker, const Action& paramsRead,
                             bool editing);

  OdDbCommandContext* context_ = nullptr;
  OdDbDatabase* database_ = nullptr;
  OdDbUserIO* userIO_ = nullptr;
  VhEntityCmd_paramPtr param_;
  vhEntityOptions* optionsRecord_ = nullptr;
  vhEntityData* entityRecord_ = nullptr;
  VhCommandHost* host_ = nullptr;
  VhLevelsHost* levelsHost_ = nullptr;
  VhLevelObjManager* levelManager_ = nullptr;
  bool stepOpen_ = false;
};

// Whether the type code edits an element from the host's record.
bool isEntityEditCode(std::int16_t code);
// The counter-clockwise angle from +Y to the direction, in [0, 2 pi).
double northAngle(const OdGeVector2d& north);

// The colour of the transform previews: white over the active view's dark background, black
// over a light one, and black without settings or view.
OdUInt32 transformPreviewColor(OdDbDatabase* db);

// Provides the entity command to the engine's command set; harmless when done already. Called by
// the composition root.
void registerEntityCommands();
