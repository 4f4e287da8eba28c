#pragma once
// Tolerances and limits of the rooms. Lengths in metres.

#include <cstddef>
#include <cstdint>

// Filed counts of split lines and parts are 16-bit: a list holds at most this many.
inline constexpr std::int32_t kMaxFiledRoomListCount = 32767;
// The highest filing version of a room this engine reads.
inline constexpr std::int16_t kRoomFilingVersion = 9;

// Region splitting by lines.
// A closed piece of a split whose area is at most this share of the source region's is a sliver,
// merged into its neighbour.
inline constexpr double kSliverAreaShare = 0.0005;
// Two regions overlap when some pair of their triangles shares more than this area (m²).
inline constexpr double kDisjointOverlapArea = 0.0001;
// A split piece takes the owner of a boundary edge that runs beside it within this distance (m),
// this angle (radians) and over at least kMinParallelOverlap (m).
inline constexpr double kParallelEdgeDistance = 0.5;
inline constexpr double kParallelEdgeAngle = 0.1;
inline constexpr double kMinParallelOverlap = 0.1;
// The tolerance of the horizontal divider analysis's splits.
inline constexpr double kDividerSplitTolerance = 0.0001;

// A host record chain is walked at most this far: a longer one is refused as looping.
inline constexpr std::size_t kMaxHostChainRecords = 65536;

// Room groups: two linked rooms must share more than this area (m²) in plan.
inline constexpr double kMinLinkedOverlapArea = 1e-6;
