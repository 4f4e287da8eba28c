/*
 * Collects the handles in two vectors during one walk of model space, then copies them to C-heap
 * arrays for the host. The outputs are zeroed before the first step that can fail and filled only
 * once both copies exist, so the host never sees one list without the other.
 */
#include "document/rooms_zones_ids.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/open_as.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/rx/OdRxClass.h"
#include "rooms/vh_room_obj.h"

namespace {

// Null means either an empty list or failed memory; the caller tells them apart by looking at the
// vector. The block comes from calloc because the host frees it.
std::uint64_t* heapCopy(const std::vector<std::uint64_t>& handles) {
  if (handles.empty()) return nullptr;
  auto* block = static_cast<std::uint64_t*>(std::calloc(handles.size(), sizeof(std::uint64_t)));
  if (block) std::memcpy(block, handles.data(), handles.size() * sizeof(std::uint64_t));
  return block;
}

}  // namespace

bool getRoomsZonesIds(OdDbDatabase* db, std::int32_t* zoneCount, std::uint64_t** zoneHandles,
                      std::int32_t* roomCount, std::uint64_t** roomHandles) {
  if (!zoneCount || !zoneHandles || !roomCount || !roomHandles) return false;
  *zoneCount = *roomCount = 0;
  *zoneHandles = *roomHandles = nullptr;
  if (!db) return false;
  std::vector<std::uint64_t> zones, rooms;
  try {
    OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId());
    if (space.isNull()) return false;
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      OdDbObjectPtr object = it->objectId().openObject();
      if (object.isNull()) continue;
      const std::uint64_t handle = static_cast<std::uint64_t>(it->objectId().getHandle());
      // Zones and room groups join with their entities.
      if (object->isA()->name() == OdString(u"VhZoneObj"))
        zones.push_back(handle);
      else if (!VhRoomObj::cast(object.get()).isNull() || object->isA()->name() == OdString(u"VhRoomGroupObj"))
        rooms.push_back(handle);
    }
  } catch (...) {
    return false;
  }
  std::uint64_t* z = heapCopy(zones);
  std::uint64_t* r = heapCopy(rooms);
  // One failed copy drops both, and free accepts the null one. An empty list is no failure: 3
  // zones and no rooms give true, a zone count of 3 and a null room array.
  if ((!zones.empty() && !z) || (!rooms.empty() && !r)) {
    std::free(z);
    std::free(r);
    return false;
  }
  *zoneCount = static_cast<std::int32_t>(zones.size());
  *zoneHandles = z;
  *roomCount = static_cast<std::int32_t>(rooms.size());
  *roomHandles = r;
  return true;
}
