/*
 * Runs one entity command: the parameter's type code picks an operation, and the way it ends
 * becomes a status (0 finished, 1 cancelled, 2 failed) and a message for the host. perform binds
 * the run to its context, runOperation allocates the two host records and holds the level,
 * dispatch calls the operation, and afterOperation brings the wall graph and the level list up to
 * date. The operations share the records, the level manager and the open undo step through
 * members. Their point prompts let the host change the parameters or options and then ask again.
 */
#include "commands/vh_entity_cmd.h"

#include <cstdlib>
#include <string>

#include "commands/vh_command_host.h"
#include "elements/host_values.h"
#include "elements/vh_level_obj.h"
#include "engine/engine_names.h"
#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "levels/vh_levels_manager.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdFunctionIO.h"
#include "od/ed/OdEdKeyword.h"
#include "rooms/vh_room_obj.h"
#include "vhcad/vh_engine.h"

namespace {

// The registered command; each run has an object of its own.
VhEntityCmd g_entityCommand;

constexpr std::size_t kEntityRecordBytes = sizeof(vhEntityData);
constexpr std::size_t kOptionsRecordBytes = sizeof(vhEntityOptions);

// What a type code runs.
enum class Operation {
  kNone, kWalls, kGuests, kRooms, kTransforms, kBridges, kEdit, kLevelCopy, kWallSplit, kCrossingSplit, kSplitLines, kLinks, kBackgrounds, kObstacles, kRoofs
};

// Edit codes are tested first, so a code that isEntityEditCode accepts never reaches the switch. A
// code known to neither gives kNone, for which dispatch does nothing and the run ends with status
// 0.
Operation operationOf(std::int16_t code) {
  if (isEntityEditCode(code)) return Operation::kEdit;
  switch (code) {
    case 1:
    case 12:
      return Operation::kWalls;
    case 2: case 3: case 11: case 13: case 14:
      return Operation::kGuests;
    case 5:
      return Operation::kRooms;
    case 64: case 65: case 66: case 67:
      return Operation::kTransforms;
    case 4:
      return Operation::kBridges;
    case 32:
      return Operation::kLevelCopy;
    case 33:
      return Operation::kWallSplit;
    case 34:
      return Operation::kCrossingSplit;
    case 37:
      return Operation::kSplitLines;
    case 39:
      return Operation::kLinks;
    case 35: case 48: case 49: case 52: case 53:
      return Operation::kBackgrounds;
    case 6: case 7: case 8: case 9: case 10:
    case 36: case 98:
      return Operation::kRoofs;
    case 80: case 82: case 83: case 85: case 87: case 88: case 89:
    case 96: case 97:
      return Operation::kObstacles;
    default:
      return Operation::kNone;
  }
}

// Codes 1 and 12 add walls and 33 splits one; after these, afterOperation rebuilds the wall
// network and graph.
bool rebuildsWallGraph(std::int16_t code) { return code == 1 || code == 12 || code == 33; }

OdDbObjectId lookUp(OdDbDatabase* db, const OdDbObjectId& tableId, const OdString& name) {
  if (db == nullptr || tableId.isNull()) return OdDbObjectId();
  OdDbSymbolTablePtr table = openAsOrNull<OdDbSymbolTable>(tableId);
  return table.isNull() ? OdDbObjectId() : table->getAt(name);
}

}  // namespace

// Adds the keyword to a blank-separated list unless it is there already. "A B" with "B" is padded
// to " A B ", which contains " B ", so the list comes back unchanged; with "C" the result is "A B
// C".
OdString withKeyword(const OdString& keywords, const char16_t* keyword) {
  const OdString word(keyword);
  if (keywords.isEmpty()) return word;
  // Whole words only: "VHREADPARAMSX" does not hold "VHREADPARAMS".
  std::u16string padded = u" " + keywords.str() + u" ";
  // Tabs become blanks in the padded copy only, so a word set off by tabs is found while the
  // returned list keeps its own separators.
  for (char16_t& c : padded)
    if (c == u'\t') c = u' ';
  if (padded.find(u" " + word.str() + u" ") != std::u16string::npos) return keywords;
  return keywords + OdString(u" ") + word;
}

// Covers a run that left perform by an exception before its own freeRecords call. The pointers are
// null after the first call, so nothing is freed twice.
VhEntityCmd::~VhEntityCmd() { freeRecords(); }

// All state of the run lives in the local object, so a run started while another waits at a prompt
// cannot overwrite the other's records or undo flag.
void VhEntityCmd::execute(OdEdCommandContext* pCmdCtx) {
  VhEntityCmd run;
  run.perform(pCmdCtx);
}

// Ends the run as a cancel once the document is closed, so runOperation's cancel handler takes it
// and no undo is tried on that path.
void VhEntityCmd::throwIfClosed() const {
  if (host_ != nullptr && host_->commandHostClosed()) throw OdEdCancel();
}

void VhEntityCmd::perform(OdEdCommandContext* pCmdCtx) {
  std::uint8_t status = 0;
  OdString message;
  context_ = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  // This check, the one for the input interface and the parameter's class check below stand before
  // the try block: their errors go to the caller, with no message put out and no commandEnded
  // sent.
  if (context_ == nullptr)
    throw OdError_NotThatKindOfClass(OdString(u"OdEdCommandContext"), OdString(u"OdDbCommandContext"));
  userIO_ = context_->dbUserIO();
  if (userIO_ == nullptr) throw OdError_NotThatKindOfClass(OdString(u"OdEdUserIO"), OdString(u"OdDbUserIO"));
  database_ = context_->database();
  host_ = commandHostOf(database_);
  levelsHost_ = levelsHostOf(database_);
  levelManager_ = nullptr;
  stepOpen_ = false;
  param_.release();
  OdRxObjectPtr given = context_->funcIO()->param();
  if (!given.isNull()) param_ = VhEntityCmd_paramPtr(given);  // another class throws
  // Catches what runOperation throws outside its own handlers: a missing parameter or level
  // manager before dispatch, or an error in afterOperation.
  try {
    runOperation(status, message);
  } catch (const OdError& error) {
    endFailed(error.description(), status, message);
  } catch (...) {
    endFailed(hostText("strVhCadErrUndefinedError"), status, message);
  }
  // Freed before commandEnded is called, so a record pointer the host got during the run is no
  // longer valid by then.
  freeRecords();
  context_->funcIO()->setParam(nullptr);
  userIO_->putString(message);
  // A closed document tells the host nothing more.
  if (host_ != nullptr && !host_->commandHostClosed()) {
    if (const auto ended = host_->commandCallbacks().commandEnded) ended(status);
  }
}

void VhEntityCmd::runOperation(std::uint8_t& status, OdString& message) {
  const DocumentCallbacks* cb = host_ != nullptr ? &host_->commandCallbacks() : nullptr;
  // The six callbacks are required before anything is allocated. perform still tests commandEnded
  // for itself, because it also reports the run that failed this check.
  if (param_.isNull() || host_ == nullptr || levelsHost_ == nullptr || cb == nullptr || !cb->elementData ||
      !cb->elementDataUpdated || !cb->auxiliaryRequest || !cb->auxiliaryNotice || !cb->commandEnded ||
      !cb->undoRedoState)
    raiseHostError("strVhCadErrNoParameters");
  // calloc leaves the handle 0 and the payload and options pointers null. allocatePayload,
  // allocateOptions and freeRecords rely on that when they free a pointer that was never set, and
  // afterOperation reads handle 0 as no copied level.
  entityRecord_ = static_cast<vhEntityData*>(std::calloc(1, kEntityRecordBytes));
  optionsRecord_ = static_cast<vhEntityOptions*>(std::calloc(1, kOptionsRecordBytes));
  if (entityRecord_ == nullptr || optionsRecord_ == nullptr) raiseHostError("strVhCadErrNoParameters");
  if (param_->levelId.isNull()) raiseHostError("strVhCadErrNoParameters");
  levelManager_ = levelsHost_->getLevelObjManager(param_->levelId);
  if (levelManager_ == nullptr) raiseHostError("strVhCadErrNoParameters");
  // The level and its manager stay while the run uses them, whatever the host does in a wait.
  struct LevelHold {
    VhLevelsHost& host;
    OdDbObjectId levelId;
    LevelHold(VhLevelsHost& h, const OdDbObjectId& id) : host(h), levelId(id) { host.holdLevel(levelId); }
    // Runs when runOperation returns or throws, thus after afterOperation has finished with the
    // level manager.
    ~LevelHold() { host.releaseLevel(levelId); }
    LevelHold(const LevelHold&) = delete;
    LevelHold& operator=(const LevelHold&) = delete;
  } hold(*levelsHost_, param_->levelId);
  const std::int16_t code = param_->type;
  // The split pauses the reactor's graph rebuilds; the one rebuild follows the operation.
  if (code == 33) levelManager_->setWallGraphEnabled(false);
  // What dispatch throws is caught here so that afterOperation still follows a cancel or a
  // failure; without that, a failed code 33 would leave the wall graph switched off.
  try {
    dispatch(code);
  } catch (const OdEdKeyword& keyword) {
    // A different keyword that gets this far ends the run quietly, with status 0 and an empty
    // message.
    if (keyword.keyword() == OdString(kVhCancelKeyword)) {
      message = hostText("strVhCadCommandCancelled");
      status = 1;
    }
  } catch (const OdEdCancel&) {
    // Escape, typed text the operation did not read, Enter where empty input was asked for.
    message = hostText("strVhCadCommandCancelled");
    status = 1;
  } catch (const OdError& error) {
    endFailed(error.description(), status, message);
  } catch (...) {
    endFailed(hostText("strVhCadErrUndefinedError"), status, message);
  }
  afterOperation(code);
}

// Turns an error into status 2 and takes back the step still open. A cancel does not pass through
// here, so what the operation had already made is not undone by it.
void VhEntityCmd::endFailed(const OdString& text, std::uint8_t& status, OdString& message) {
  message = text;
  status = 2;
  undoOpenStep();
}

void VhEntityCmd::dispatch(std::int16_t code) {
  switch (operationOf(code)) {
    case Operation::kWalls:
      addWalls();
      return;
    case Operation::kGuests:
      addGuests(code);
      return;
    case Operation::kRooms:
      addRooms();
      return;
    case Operation::kTransforms:
      transformSelection(code);
      return;
    case Operation::kBridges:
      addThermalBridges();
      return;
    case Operation::kEdit:
      editEntityData(code);
      return;
    case Operation::kLevelCopy:
      copyLevel();
      return;
    case Operation::kWallSplit:
      splitWall();
      return;
    case Operation::kCrossingSplit:
      splitWallsAtCrossing();
      return;
    case Operation::kSplitLines:
      editRoomSplitLines();
      return;
    case Operation::kLinks:
      linkUnlinkRooms();
      return;
    case Operation::kBackgrounds:
      // In the groups with several methods the last else takes the codes left over: 53 here, 80,
      // 85 and 89 among the obstacles, 98 among the roofs. A code newly added to such a group in
      // operationOf lands there too unless it gets a test of its own.
      if (code == 35) setProjectNorth();
      else if (code == 48) addXRefBlock(host_->commandFolder());
      else if (code == 49) addRasterImage(host_->commandFolder());
      else if (code == 52) scaleRasterImage();
      else addGeoMap(host_->commandFolder());
      return;
    case Operation::kObstacles:
      if (code == 83) addShadowHostBalcony();
      else if (code == 88) addShadowTree();
      else if (code == 97) addAdvancedObstruction();
      else if (code == 82 || code == 87 || code == 96) editPolygonObstacle(code);
      else addPolygonObstacle(code);
      return;
    case Operation::kRoofs:
      if (code == 6) addRoof();
      else if (code == 36) editRoof();
      else if (code == 7) addSkylights();
      else if (code == 8) addSawToothRoofs();
      else if (code == 9) addRoofCurved();
      else if (code == 10) addDormers();
      else editRoofDivisionLines();
      return;
    case Operation::kNone:
      return;
  }
}

// Follows finished, cancelled and failed operations alike, while the level is still held. An error
// thrown here reaches perform, which turns the run into a failed one.
void VhEntityCmd::afterOperation(std::int16_t code) {
  // The junctions, the wall graph and the room regions follow the walls the run made; the draw
  // order of a level's entities needs nothing more: what the run appended is drawn on top.
  if (rebuildsWallGraph(code) && levelManager_ != nullptr) {
    levelManager_->setWallGraphEnabled(true);
    levelManager_->rebuildWallNetwork(true, false);
    levelManager_->rebuildWallGraph(false, true, true);
  }
  if (levelsHost_ == nullptr) return;
  // entityId must open as a level, so an edit with this code on another kind of entity leaves the
  // level list alone.
  if (code == 16 && !openAsOrNull<VhLevelObj>(param_->entityId).isNull()) {
    // The storeys above follow an edited level's elevation and height.
    levelsHost_->levelsManager().updateFrom(param_->entityId);
    levelsHost_->setCurrentLevel(param_->entityId);
  } else if (code == 32 && entityRecord_ != nullptr && entityRecord_->handle != 0) {
    // The copy is known only by the handle in the entity record; while that is 0 no level is added
    // and the current level stays.
    const OdDbObjectId copyId = database_->getOdDbObjectId(OdDbHandle(entityRecord_->handle));
    if (!copyId.isNull()) {
      levelsHost_->levelsManager().addLevel(copyId);
      levelsHost_->setCurrentLevel(copyId);
    }
  }
}

void VhEntityCmd::undoOpenStep() {
  if (!stepOpen_ || database_ == nullptr) return;
  // Cleared before the undo so that a second failure in the same run, such as one in
  // afterOperation after a failed operation, does not undo once more and reach into an earlier
  // step.
  stepOpen_ = false;
  if (!database_->hasUndoMarkSinceStart()) return;  // the step recorded nothing: nothing to take back
  // Recording is off only while the undo runs. An OdError from the undo is swallowed so that
  // recording is switched on again and the message of the first failure stands.
  database_->disableUndoRecording(true);
  try {
    database_->undo();
  } catch (const OdError&) {
  }
  database_->disableUndoRecording(false);
  if (host_ != nullptr && !host_->commandHostClosed()) {
    if (const auto state = host_->commandCallbacks().undoRedoState) state(database_->hasUndo(), database_->hasRedo());
  }
}

void VhEntityCmd::freeRecords() {
  freeEntityDataList(entityRecord_);
  entityRecord_ = nullptr;
  // The options block is freed before the record that points to it. free accepts null, so only
  // this member access needs the test.
  if (optionsRecord_ != nullptr) std::free(optionsRecord_->options);
  std::free(optionsRecord_);
  optionsRecord_ = nullptr;
}

// Gives the entity record a zeroed payload in place of the old one, so pointers into the old
// payload are invalid afterwards. The caller must pass the size that belongs to the kind, as
// nothing here compares them.
void VhEntityCmd::allocatePayload(std::uint8_t kind, std::size_t bytes) {
  std::free(entityRecord_->payload);
  entityRecord_->kind = kind;
  // Stored before the null test, so after a failed allocation the record holds null and not the
  // block just freed.
  entityRecord_->payload = std::calloc(1, bytes);
  if (entityRecord_->payload == nullptr) raiseHostError("strVhCadErrNoParameters");
}

// Does for the options record what allocatePayload does for the entity record, with the same duty
// to match kind and size.
void VhEntityCmd::allocateOptions(std::uint8_t kind, std::size_t bytes) {
  std::free(optionsRecord_->options);
  optionsRecord_->kind = kind;
  optionsRecord_->options = static_cast<std::uint8_t*>(std::calloc(1, bytes));
  if (optionsRecord_->options == nullptr) raiseHostError("strVhCadErrNoParameters");
}

namespace {
// Asks until an answer comes that is no re-read keyword: that keyword makes reread run and the
// question go again; other keywords go on to the caller.
template <class Ask, class Reread>
OdGePoint3d askRereading(const char16_t* keyword, Ask&& ask, Reread&& reread) {
  while (true) {
    try {
      return ask();
    } catch (const OdEdKeyword& k) {
      if (k.keyword() != OdString(keyword)) throw;
    }
    // Called outside the handler, so the caught keyword is already disposed of while the host's
    // callback runs, and whatever reread throws ends the question.
    reread();
  }
}
}  // namespace

// One unusable coordinate, z included, makes the whole point unusable.
bool isUsablePoint(const OdGePoint3d& p) { return allUsableValues(p.x, p.y, p.z); }

// Asks for a point while the host may change the element's parameters. On the re-read keyword the
// host is handed entityRecord_, paramsRead lets the operation take over the new values, and only
// then are the views redrawn, so they show the new state. Other keywords and a cancel go to the
// caller.
OdGePoint3d VhEntityCmd::getPoint(const OdString& prompt, int options, const OdString& keywords,
                                  OdEdPointTracker* tracker, const Action& paramsRead) {
  const OdString list = withKeyword(keywords, kVhReadParamsKeyword);
  return askRereading(
      kVhReadParamsKeyword, [&] { return askUsablePoint([&] { return userIO_->getPoint(prompt, options, nullptr, list, tracker); }); },
      [&] {
        tellHost(&DocumentCallbacks::elementData, entityRecord_);
        if (paramsRead) paramsRead();
        host_->redrawAllViews();
      });
}

// Two question loops are nested: getPoint answers the parameter keyword itself and lets the
// options keyword out as an exception, which the outer loop catches before it starts getPoint
// anew. A list "A" thus gains the options keyword here and the parameter keyword in getPoint.
OdGePoint3d VhEntityCmd::getPointWithOptions(const OdString& prompt, int options, const OdString& keywords,
                                             OdEdPointTracker* tracker, const Action& paramsRead,
                                             const Action& optionsRead) {
  const OdString list = withKeyword(keywords, kVhReadOptionsKeyword);
  return askRereading(
      kVhReadOptionsKeyword, [&] { return getPoint(prompt, options, list, tracker, paramsRead); },
      [&] {
        tellHost(&DocumentCallbacks::auxiliaryRequest, optionsRecord_);
        if (optionsRead) optionsRead();
        host_->redrawAllViews();
      });
}

// The flag is set only after startUndoRecord returned, so a throw there leaves nothing for
// endFailed to undo. It is one flag, not a count: after several steps in a run, a failure undoes
// once.
void VhEntityCmd::startUndoStep() {
  database_->startUndoRecord();
  stepOpen_ = true;
  tellHost(&DocumentCallbacks::undoRedoState, database_->hasUndo(), database_->hasRedo());
}

OdDbObjectId VhEntityCmd::getLayerId(const OdString& name) const {
  return lookUp(database_, database_ ? database_->getLayerTableId() : OdDbObjectId(), name);
}

OdDbObjectId VhEntityCmd::getDimStyleId(const OdString& name) const {
  return lookUp(database_, database_ ? database_->getDimStyleTableId() : OdDbObjectId(), name);
}

OdDbObjectId VhEntityCmd::getLinetypeId(const OdString& name) const {
  return lookUp(database_, database_ ? database_->getLinetypeTableId() : OdDbObjectId(), name);
}

// White is the answer for a null id or a layer that does not open.
OdCmEntityColor VhEntityCmd::layerColour(const OdDbObjectId& layerId) const {
  OdCmEntityColor colour(255, 255, 255);
  if (layerId.isNull()) return colour;
  OdDbLayerTableRecordPtr layer = openAsOrNull<OdDbLayerTableRecord>(layerId);
  if (!layer.isNull()) colour = layer->color().entityColor();
  return colour;
}

// False only when the layer is off and the user does not answer Yes. A null id or a layer that
// does not open counts as on, so the caller goes ahead.
bool VhEntityCmd::ensureLayerOn(const OdDbObjectId& layerId) {
  if (layerId.isNull()) return true;
  OdDbLayerTableRecordPtr layer = openAsOrNull<OdDbLayerTableRecord>(layerId);
  if (layer.isNull()) return true;
  if (!layer->isOff()) return true;
  // The keys themselves go to the host, which translates them.
  const std::uint8_t answer = VhCadEngine::instance().showHostMessageBox(
      OdString(u"strVhCadLayerOffDlgDescr"), OdString(u"strVhCadMessageBoxTitle"), VH_MB_YESNO, VH_MB_ICONWARNING);
  if (answer != VH_IDYES) return false;
  // The layer was opened without asking for write, so it must be upgraded before it is changed; a
  // layer that stays as it is never gets that far.
  layer->upgradeOpen();
  layer->setIsOff(false);
  return true;
}

// Appending comes first because addRoom and attachReactorTo need the id it returns. levelManager_
// is used unchecked, so this may be called only once runOperation has found the manager.
OdDbObjectId VhEntityCmd::appendToLevel(OdDbEntity* entity) {
  OdDbBlockTableRecordPtr space = database_->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = space->appendOdDbEntity(entity);
  levelManager_->scanEntity(entity);
  if (!VhRoomObj::cast(entity).isNull()) levelManager_->addRoom(id);
  levelManager_->attachReactorTo(id);
  return id;
}

// The command set gets a pointer to the one static object, which execute uses merely as a starting
// point.
void registerEntityCommands() {
  VhCadEngine::instance().commands().provide(OdString(VhEntityCmd::kGlobalName), &g_entityCommand);
}
