#pragma once
// Tolerances and limits of the region geometry (filaments, regions, net and gross outlines, loop
// repair). Lengths in metres.

#include <cstddef>

// Loop repair.
inline constexpr double kJoinMinEdgeLength = 1e-8;   // an edge shorter than this takes no part in a corner join
inline constexpr double kJoinMaxGap = 1e-6;          // gap handed to the corner join as closed
inline constexpr double kRepairMinEdgeLength = 1e-6; // edges shorter than this are removed after a join or split
inline constexpr double kGapCloseDistance = 1e-6;    // largest gap closed by moving a start point
inline constexpr double kSplitEndDistance = 1e-6;    // a split point at least this far from both segment ends

// Net and gross outlines.
inline constexpr double kPruneEdgeLength = 0.01;     // outline edges shorter than this are pruned
inline constexpr double kWallBodyMinHalfLength = 0.001;  // smallest half-length of a wall body box
inline constexpr double kWallBodyMargin = 0.001;     // the box containment test grows each half-length by this

// The wall graph's vertex keys: coordinates rounded to this many decimals (0.1 mm).
inline constexpr int kVertexKeyDecimals = 4;

// Loops written as "repeat until nothing changes" stop here and report it. Every sound repetition
// ends far earlier: each fusion removes a hole loop, each keepLargestCycle round consumes filaments.
inline constexpr std::size_t kFusionPassCapMargin = 1;
inline constexpr std::size_t kLargestCycleRoundCap = 10000;
