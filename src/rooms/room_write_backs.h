#pragma once
// What the host's energy calculation writes back into rooms and room groups: its two results by
// (zone number, room number), and its calculation code by handle.

#include <cstdint>

#include "vhcad/vh_entity_records.h"

class OdDbDatabase;

// Each model-space room outside a room group takes the two values of the last record of its
// (zone number or 0, number); each room group those of its (zone number, group number). A count of
// 0 or less does nothing (true); a null array with a positive count gives false.
bool writeRoomsEngineData(OdDbDatabase* db, const vhRoomEngineData* records, std::int32_t count);
// codes[i] becomes the calculation code of the room or room group handles[i] names; anything else
// is passed over. False for null arrays with a positive count.
bool writeRoomCalcCodes(OdDbDatabase* db, const std::uint64_t* handles, const std::uint8_t* codes,
                        std::int32_t count);
