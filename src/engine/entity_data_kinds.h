#pragma once
// What each payload owns by its kind: the byte offsets of nested chains and plain heap buffers,
// in the order they are freed.

#include <array>
#include <cstddef>
#include <cstdint>

struct EntityDataOwnership {
  std::uint8_t kind;
  std::array<std::uint16_t, 4> chains;
  std::size_t chainCount;
  std::array<std::uint16_t, 5> buffers;
  std::size_t bufferCount;
};

// Kinds not listed own nothing beyond what their free hook (if any) releases.
inline constexpr EntityDataOwnership kEntityDataOwnership[] = {
    {4, {56}, 1, {}, 0},
    {7, {616}, 1, {}, 0},
    {8, {808, 816, 616, 824}, 4, {}, 0},
    {9, {616, 632}, 2, {}, 0},
    {10, {240}, 1, {192, 200}, 2},
    {13, {144}, 1, {}, 0},
    {20, {}, 0, {24, 32, 176, 184, 192}, 5},
    {38, {0, 8}, 2, {}, 0},
    {39, {}, 0, {552}, 1},
    {40, {32, 40}, 2, {}, 0},
    {41, {528}, 1, {}, 0},
    {45, {96}, 1, {}, 0},
};

// Null for kinds the table does not list.
constexpr const EntityDataOwnership* entityDataOwnership(std::uint8_t kind) {
  for (const auto& row : kEntityDataOwnership)
    if (row.kind == kind) return &row;
  return nullptr;
}

// The payload bytes of each kind; 0 for kinds that are unused or carry no payload.
constexpr std::size_t entityPayloadSize(std::uint8_t kind) {
  switch (kind) {
    case 1: return 688;
    case 2: case 3: return 112;
    case 4: return 64;
    case 5: case 28: case 37: case 46: return 48;
    case 6: return 96;
    case 7: return 624;
    case 8: return 832;
    case 9: return 640;
    case 10: return 248;
    case 11: return 560;
    case 12: return 536;
    case 13: return 688;
    case 14: return 48;
    case 15: return 792;
    case 17: return 552;
    case 18: return 56;
    case 19: return 16;
    case 20: return 200;
    case 21: return 64;
    case 22: return 48;
    case 23: return 24;
    case 24: return 256;
    case 25: return 112;
    case 26: return 560;
    case 27: return 176;
    case 29: return 1072;
    case 30: return 64;
    case 31: case 32: case 33: return 32;
    case 34: return 24;
    case 35: return 16;
    case 36: return 56;
    case 38: return 16;
    case 39: return 560;
    case 40: return 48;
    case 41: return 536;
    case 42: return 24;
    case 43: return 72;
    case 44: return 48;
    case 45: return 104;
    case 255: return 3;
    default: return 0;
  }
}
