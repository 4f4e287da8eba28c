#pragma once
// The handles of the drawing's zones and rooms for the host.

#include <cstdint>

class OdDbDatabase;

// Walks model space (erased entities left out): zones into the zone list, rooms (and room
// groups, when they exist) into the room list, each a new C-heap array the host frees. False,
// with both counts 0 and nothing handed out, on any failure.
bool getRoomsZonesIds(OdDbDatabase* db, std::int32_t* zoneCount, std::uint64_t** zoneHandles,
                      std::int32_t* roomCount, std::uint64_t** roomHandles);
