#pragma once
// Tolerances and limits of the rooms. Lengths in metres.

#include <cstdint>

// Filed counts of split lines and parts are 16-bit: a list holds at most this many.
inline constexpr std::int32_t kMaxFiledRoomListCount = 32767;
// The highest filing version of a room this engine reads.
inline constexpr std::int16_t kRoomFilingVersion = 9;
