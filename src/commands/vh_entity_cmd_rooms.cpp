// The room insertion of the entity command (type code 5): the user points into free regions of
// the storey; each suitable one gets a room, which the host sees and may change at once.
#include "commands/vh_entity_cmd.h"
#include "elements/vh_level_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "input/room_tracker.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ge/OdGeTol.h"
#include "rooms/room_boundary.h"
#include "rooms/room_data_record.h"
#include "rooms/vh_room_obj.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"

namespace {
constexpr std::size_t kRoomOptionBytes = 16;
constexpr std::uint8_t kRoomOptionsKind = 8;
// The prompt: no grid or object snap.
constexpr int kRoomPointOptions = 0x40;
constexpr std::uint8_t kConditionedOption = 1;
constexpr std::uint8_t kFurtherRoomsOption = 4;
}  // namespace

void VhEntityCmd::addRooms() {
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(param().levelId);
  // A level that does not open has nothing to put a room on.
  if (level.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  const double elevation = level->elevation();
  level.release();
  allocatePayload(VH_KIND_ROOM_PARAMS, VH_PAYLOAD_ROOM_PARAMS);
  allocateOptions(kRoomOptionsKind, kRoomOptionBytes);
  tellHost(&DocumentCallbacks::auxiliaryRequest, optionsRecord());
  auto* room = payload<RoomParams>();
  const bool conditioned = option(kConditionedOption) != 0;
  room->conditioned = option(1);
  room->option1 = option(2);
  room->option2 = option(3);
  room->option3 = 255;
  const OdDbObjectId layer =
      getLayerId(OdString(conditioned ? u"VhConditionedRoomsLayerName" : u"VhUnConditionedRoomsLayerName"));
  if (!ensureLayerOn(layer)) return;
  const OdCmEntityColor colour = layerColour(layer);
  const OdString prompt = hostText("strVhCadParamRoomLocation");
  const OdString keywords(kVhCancelKeyword);
  do {
    room->zoneHandle = 0;
    room->number = 0;
    RoomTracker tracker(levelManager(), conditioned, colour, elevation);
    const OdGePoint3d picked =
        askUsablePoint([&] { return userIO()->getPoint(prompt, kRoomPointOptions, nullptr, keywords, &tracker); });
    tracker.setValue(picked);
    const OdGePoint2d at(picked.x, picked.y);
    std::shared_ptr<RoomBoundary> region = levelManager()->findRoomBoundaryAt(at, OdGeTol());
    if (!region) continue;
    if (!levelManager()->findInvalidBoundaryElement(*region, conditioned).isNull()) {
      // The keys themselves go to the host, which translates them.
      VhCadEngine::instance().showHostMessageBox(OdString(u"strMsgInsertRoom_Invalid"),
                                                 OdString(u"strMsgInsertRoom_Title"), VH_MB_OK, VH_MB_ICONWARNING);
      continue;
    }
    startUndoStep();
    const OdGePoint3d last = userIO()->lastPoint();
    VhRoomObjPtr created = createRoomObj(room, OdGePoint2d(last.x, last.y), param().levelId, layer);
    const OdDbObjectId id = appendToLevel(created.get());
    created.release();
    entityRecord()->handle = id.getHandle();
    VhRoomObjPtr open = openAsOrNull<VhRoomObj>(id, OdDb::kForWrite);
    fillRoomDataRecord(room, open.get());
    tellHost(&DocumentCallbacks::elementData, entityRecord());
    tellHost(&DocumentCallbacks::auxiliaryRequest, optionsRecord());
    open->setParams(room);
    closeUndoStep();
  } while (option(kFurtherRoomsOption) != 0);
}
