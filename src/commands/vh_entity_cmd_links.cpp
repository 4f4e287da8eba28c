// The entity command's room linking across storeys: a room (named directly, or through its room
// group and the member the host chose) leaves its group, dissolves it, or is linked with a room of
// the storey below and one of the storey above that overlap it and suit it. The whole operation
// is one undo step.

#include <cstring>

#include "commands/vh_entity_cmd.h"
#include "elements/vh_level_obj.h"
#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "geometry/planar/boundary.h"
#include "geometry/planar/boundary_edges_boolean.h"
#include "input/link_room_tracker.h"
#include "levels/rooms/room_group_links.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "od/base/OdError.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdKeyword.h"
#include "rooms/room_data_record.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "vhcad/vh_entity_records.h"

namespace {

// Narrows the named entity down to one room, then acts on the host's option bytes: the room leaves
// its group, the group is dissolved, or a link is picked. For a link, collectCandidates fills one
// list per neighbouring storey, and both lists live in a RoomLinkState that the input loop shares
// with the tracker. The links present at the start are saved before the input and go with the
// final choices to linkRoomToNeighbours. A group created by that call is then filled into the room
// payload, shown to the host and named from its answer.
constexpr std::size_t kContinueByte = 0;
constexpr std::size_t kLinkByte = 12;
constexpr std::size_t kDissolveByte = 14;
// Shared area, m², below which two rooms do not overlap.
constexpr double kMinSharedArea = 1e-6;

// What a candidate must share with the room.
struct RoomTraits {
  // The first three fields must be equal in room and candidate. The two ids only identify the room
  // and its storey and are not matched.
  bool conditioned = false;
  bool excluded = false;
  OdInt32 zone = 0;
  OdDbObjectId roomId;
  OdDbObjectId levelId;
};

// The values follow the field order of RoomTraits: swapping the two flags there but not here would
// still compile and mix them up. The result is a copy, so it stays usable after the room is
// released.
RoomTraits traitsOf(const VhRoomObj& room) {
  return {room.isConditioned(), room.isExcludedFromChecks(), room.getZoneNumber(), room.objectId(), room.levelId()};
}

// A room of another storey in no group, or in one with no member on the room's storey but the
// room itself.
bool groupAllowsCandidate(const OdDbDatabase* db, const OdDbObjectId& candidateId, const RoomTraits& room) {
  VhRoomGroupObjPtr group;
  openRoomGroupOfRoom(db, group, candidateId);
  if (group.isNull()) return true;
  for (const OdDbObjectId& member : group->members()) {
    // The room itself is passed over, so a candidate already linked with it stays in the list and
    // can be preselected.
    if (member == room.roomId) continue;
    // A member that does not open as a room cannot block the candidate. One that lies on the
    // room's storey does, as that storey is already represented in the candidate's group.
    VhRoomObjPtr other = openAsOrNull<VhRoomObj>(member);
    if (!other.isNull() && other->levelId() == room.levelId) return false;
  }
  return true;
}

// Tests the rooms of one neighbouring storey by traits, then shared area, then group. A null
// manager, as for the lowest storey's missing neighbour below, leaves the list empty, and a null
// currentGroup means nothing is preselected.
void collectCandidates(VhLevelObjManager* manager, BoundaryEdgesBoolean& roomPaths, const RoomTraits& room,
                       const OdDbObjectId& currentGroup, RoomLinkState::List& list, OdDbDatabase* db) {
  if (manager == nullptr) return;
  for (const auto& [candidateId, node] : manager->roomNodeMap()) {
    VhRoomObjPtr candidate = openAsOrNull<VhRoomObj>(candidateId);
    if (candidate.isNull()) continue;
    const RoomTraits traits = traitsOf(*candidate);
    if (traits.conditioned != room.conditioned || traits.excluded != room.excluded || traits.zone != room.zone)
      continue;
    std::shared_ptr<Boundary> region = manager->roomOwnRegion(candidateId);
    if (!region) continue;
    std::vector<std::vector<OdGePoint2d>> shared;
    // Only the yes or no counts here; the loops collected in shared are not read.
    if (!roomPaths.intersectWithEdgeLoops(region->netRegion().loops, shared, kMinSharedArea, false)) continue;
    if (!groupAllowsCandidate(db, candidateId, room)) continue;
    // The index is taken before the push, so it is the place this candidate is about to get: with
    // two listed, a match sets chosen to 2. If several candidates belong to the group, the last
    // one wins.
    if (!currentGroup.isNull() && findRoomGroupOfRoom(db, candidateId) == currentGroup)
      list.chosen = static_cast<std::int32_t>(list.candidates.size());
    list.candidates.push_back({candidateId, candidate->getRoomName(), region});
  }
  // The input starts on the room's present links: Enter before any pick keeps them.
  list.hovered = list.chosen;
}

}  // namespace

// The undo step opens before anything is read and is closed on each ordinary return, even when
// nothing changed.
void VhEntityCmd::linkUnlinkRooms() {
  startUndoStep();
  const OdDbObjectId namedId = param().entityId;
  OdDbObjectPtr named = namedId.isNull() ? OdDbObjectPtr() : namedId.openObject();
  if (named.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  // The option bytes 0, 12 and 14 used in this method must stay within the 16 allocated here.
  allocateOptions(8, 16);
  tellHost(&DocumentCallbacks::auxiliaryRequest, optionsRecord());
  OdDbObjectId roomId = namedId;
  if (!VhRoomGroupObj::cast(named.get()).isNull()) {
    // The member the host chose in the group's record.
    named.release();
    allocatePayload(VH_KIND_ROOM_GROUP, VH_PAYLOAD_ROOM_GROUP);
    tellHost(&DocumentCallbacks::elementData, entityRecord());
    auto* group = payload<vhRoomGroupData>();
    // Only the selected room's handle is needed from the answer, so both lists are freed before
    // the payload is allocated anew for the room parameters.
    freeEntityDataListAt(&group->params.nested);
    freeEntityDataListAt(&group->rooms);
    roomId = database()->getOdDbObjectId(OdDbHandle(group->selectedRoomHandle));
  } else if (VhRoomObj::cast(named.get()).isNull()) {
    raiseHostError("strVhCadErrNoEntityFound");
  }
  named.release();
  VhRoomObjPtr room = openAsOrNull<VhRoomObj>(roomId);
  if (room.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  // nameNewRoomGroup fills and reads this payload at the end of a link, so it must be allocated
  // before then.
  allocatePayload(VH_KIND_ROOM_PARAMS, VH_PAYLOAD_ROOM_PARAMS);
  const RoomTraits traits = traitsOf(*room);
  VhLevelObjPtr level = VhLevelObj::cast(room->openLevel().get());
  VhLevelObjManager* manager = level.isNull() ? nullptr : levelsHost()->getLevelObjManager(traits.levelId);
  if (manager == nullptr) raiseHostError("strVhCadErrNoParameters");
  room.release();

  // Dissolving wins when both bytes are set. With neither set, the room merely leaves its group.
  if (option(kDissolveByte) != 0 || option(kLinkByte) == 0) {
    const OdDbObjectId groupId = findRoomGroupOfRoom(database(), roomId);
    if (groupId.isNull()) {
      closeUndoStep();
      return;
    }
    VhRoomGroupObjPtr group(groupId.safeOpenObject(OdDb::kForWrite));
    if (option(kDissolveByte) != 0) group->dissolve();
    else group->removeRoom(roomId);
    closeUndoStep();
    return;
  }

  RoomLinkState state;
  std::shared_ptr<Boundary> ownRegion = manager->roomOwnRegion(roomId);
  if (!ownRegion) raiseHostError("strVhCadErrNoParameters");
  BoundaryEdgesBoolean roomPaths(ownRegion->netRegion().loops);
  const OdDbObjectId currentGroup = findRoomGroupOfRoom(database(), roomId);
  const OdDbObjectId belowLevel = level->prevLevelId(), aboveLevel = level->nextLevelId();
  const double elevation = level->elevation();
  level.release();
  collectCandidates(belowLevel.isNull() ? nullptr : levelsHost()->getLevelObjManager(belowLevel), roomPaths, traits,
                    currentGroup, state.below, database());
  collectCandidates(aboveLevel.isNull() ? nullptr : levelsHost()->getLevelObjManager(aboveLevel), roomPaths, traits,
                    currentGroup, state.above, database());
  // Taken before the loop because the input overwrites chosen, and the request carries the old
  // links beside the new ones.
  const OdDbObjectId oldBelow = state.below.chosenRoom(), oldAbove = state.above.chosenRoom();

  LinkRoomTracker tracker(optionsRecord(), &state, elevation, OdCmEntityColor(0, 255, 0), OdCmEntityColor(0, 0, 255),
                          OdCmEntityColor(255, 0, 0));
  const OdString keywords = OdString(kVhEnterKeyword) + OdString(u" ") + OdString(kVhCancelKeyword) +
                            OdString(u" ") + OdString(kVhReadParamsKeyword) + OdString(u" ") +
                            OdString(kVhReadOptionsKeyword);
  while (state.continueInput == 1) {
    optionsRecord()->options[kContinueByte] = static_cast<std::uint8_t>(state.continueInput);
    tellHost(&DocumentCallbacks::auxiliaryNotice, optionsRecord());
    // Read after the notice, so a change the host makes to the record during it already counts for
    // this pass.
    const bool below = isBelowListActive(optionsRecord());
    RoomLinkState::List& active = below ? state.below : state.above;
    // A pick is committed here, not at the click: setValue updates the hover, and the following
    // pass copies it for the list then active. Enter ends the loop without another copy, so a
    // hover moved since this point is not taken.
    active.chosen = active.hovered;
    try {
      const OdGePoint3d picked =
          getPointWithOptions(hostText(below ? "strVhCadParamLinkRoomBelow" : "strVhCadParamLinkRoomUpper"), 0x40,
                              keywords, &tracker, [] {}, [] {});
      // The candidate under the answer: a click's, or typed coordinates.
      tracker.setValue(picked);
    } catch (const OdEdKeyword& keyword) {
      // Enter keeps the choices as they stand. Another keyword that arrives here takes the whole
      // edit back and travels on to the caller.
      if (keyword.keyword() == OdString(kVhEnterKeyword)) {
        state.continueInput = 0;
        continue;
      }
      undoWholeEdit();
      throw;
    } catch (const OdEdCancel&) {
      // Escape drops the active list's choice; the hover goes too, or the next pass would take
      // it back.
      RoomLinkState::List& list = isBelowListActive(optionsRecord()) ? state.below : state.above;
      list.chosen = -1;
      list.hovered = -1;
    }
  }

  RoomLinkRequest request;
  request.currentGroupId = currentGroup;
  request.roomId = roomId;
  request.chosenAbove = state.above.chosenRoom();
  request.chosenBelow = state.below.chosenRoom();
  request.currentAbove = oldAbove;
  request.currentBelow = oldBelow;
  const RoomLinkResult result = linkRoomToNeighbours(database(), request);
  if (result.status == 1) {
    // The keys themselves go to the host, which translates them.
    VhCadEngine::instance().showHostMessageBox(OdString(u"strMsgVhRoomGroupsJoins_Descr"),
                                               OdString(u"strMsgVhRoomGroupsJoins_Title"), 0, 0x10);
    closeUndoStep();
    return;
  }
  if (result.groupCreated && !result.groupId.isNull()) nameNewRoomGroup(result.groupId);
  closeUndoStep();
}

// Needs the room parameters payload to be allocated already. The group is closed before the host
// is called and opened for write only once the answer is there.
void VhEntityCmd::nameNewRoomGroup(const OdDbObjectId& groupId) {
  {
    VhRoomGroupObjPtr group(groupId.safeOpenObject());
    entityRecord()->handle = static_cast<std::uint64_t>(groupId.getHandle());
    fillRoomDataRecord(payload<RoomParams>(), group.get());
  }
  tellHost(&DocumentCallbacks::elementData, entityRecord());
  const RoomParams* named = payload<RoomParams>();
  VhRoomGroupObjPtr group(groupId.safeOpenObject(OdDb::kForWrite));
  vhChar name[VH_NAME_UNITS];
  // The whole buffer is copied and its last unit forced to 0, so a name that fills it without a
  // terminator is cut to VH_NAME_UNITS - 1 units instead of being read past its end.
  std::memcpy(name, named->name, sizeof name);
  name[VH_NAME_UNITS - 1] = 0;
  group->setName(OdString(name));
  group->setNumber(named->number);
  group->setMembersOptionFlag2(named->option2 != 0);
}
