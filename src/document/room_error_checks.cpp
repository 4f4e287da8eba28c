/*
 * Checks one room at a time and gathers failures in a private notice list. A failing room gets a
 * notice and nothing else; a passing unconditioned one has its mark brought in line with the
 * sharing list. Hand over after the last check, or later notices stay behind.
 */
#include "document/room_error_checks.h"

#include <algorithm>
#include <cstdint>

#include "engine/entity_marker_appender.h"
#include "rooms/vh_room_obj.h"

namespace {

constexpr std::uint8_t kRoomKind = 8;
constexpr std::uint8_t kConditionedGroup = 9, kUnconditionedGroup = 10;
constexpr std::uint8_t kConditionedNotice = 25, kUnconditionedNotice = 26;

std::uint64_t handleOf(const OdDbObjectId& id) { return static_cast<std::uint64_t>(id.handle()); }

}  // namespace

void RoomErrorChecks::check(OdDbEntity& entity) {
  auto* room = dynamic_cast<VhRoomObj*>(&entity);
  if (!room) return;
  const bool conditioned = room->isConditioned();
  OdDbObjectId failing;
  if (!room->checkBoundaryStructures(failing)) {
    // A conditioned room is filed under group 9 with notice 25, an unconditioned one under group
    // 10 with notice 26.
    EntityMarkerAppender(notices_, handleOf(room->objectId()))
        .appendEntityMarker(kRoomKind, conditioned ? kConditionedGroup : kUnconditionedGroup,
                            handleOf(room->levelId()),
                            conditioned ? kConditionedNotice : kUnconditionedNotice);
    return;
  }
  if (conditioned) return;
  const bool shares = std::find(sharing_.begin(), sharing_.end(), room->objectId()) != sharing_.end();
  // Written only when the mark changes: asking for the list does not make the drawing modified.
  if (room->linkedStructureConflict() == shares) return;
  if (!room->isWriteEnabled()) room->upgradeOpen();
  room->setLinkedStructureConflict(shares);
  room->recordGraphicsModified();
}

// Detached after appending because the destructor clears notices_ and would otherwise free records
// the list now holds.
void RoomErrorChecks::handOverTo(VhEntityDataList& list) {
  list.appendList(notices_);
  notices_.detach();
}
