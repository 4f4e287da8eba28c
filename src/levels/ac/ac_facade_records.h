#pragma once
// The records of the AC facade list: for every conditioned room the facades where no other room
// lies beyond, each broken into its elements (wall parts, ceiling parts, roof slopes) and each
// element with its contacts (flanking walls, floor, ceiling and roof slabs), and the analysis
// that builds them.

#include <array>
#include <cstdint>
#include <vector>

#include "levels/ac/ac_divider_records.h"

// Option bits of a wall for the facade list.
inline constexpr std::int32_t kFacadeLinkNext = 1;
inline constexpr std::int32_t kFacadeLinkAlone = 2;
inline constexpr std::int32_t kFacadeValueGiven = 4;
// The element flag: its value is given.
inline constexpr std::int32_t kFacadeElementValueFlag = 4;

struct FacadeContact {
  std::uint8_t kind = 0;  // 1 flanking wall, 2 floor, 3 ceiling or roof slope
  WallEdge edge;
  std::int32_t index = 0;
  std::int32_t structure = 0;
  OdString key;
  double length = 0.0;
  double value = 0.0;
  std::int32_t secondStructure = 0;

  DividerElement head() const { return {kind, edge, index, structure}; }
};

struct FacadeElement {
  double acValue = 0.0;
  std::array<std::int32_t, 3> acIntegers{};
  std::uint8_t kind = 0;  // 1 wall part, 3 ceiling part or roof slope
  WallEdge edge;
  std::int32_t index = 0;
  std::int32_t structure = 0;
  std::int32_t sideValueAway = 0;
  std::int32_t sideValueToward = 0;  // kind 3: the second structure
  std::int32_t flags = 0;
  double value = 0.0;
  OdString code;
  std::vector<FacadeContact> contacts;

  DividerElement head() const { return {kind, edge, index, structure}; }
};

struct FacadeRecord {
  OdDbObjectId roomId;
  OdDbObjectId roomGroupId;
  std::int32_t zoneNumber = 0;
  std::int32_t number = 0;
  OdString name;
  std::int32_t linked = 0;
  std::vector<FacadeElement> elements;
};

// The whole analysis over the context's storeys.
std::vector<FacadeRecord> buildFacadeList(const AcAnalysisContext& context);
void collectLoopFacades(const AcAnalysisContext& context, const RoomNode& node, const std::vector<WallEdge>& loop,
                        std::vector<FacadeRecord>& facades);
void collectCeilingFacades(const AcAnalysisContext& context, const RoomNode& node, std::vector<FacadeRecord>& facades);
bool isFacadeEdge(const WallEdge& edge, const OdDbObjectId& roomId);
bool isSameFacade(const WallEdge& first, const WallEdge& last, const WallEdge& candidate);
// The next linked facade edge (next at the loop's size: the wall is linked alone).
bool findLinkedFacadeEdge(const OdDbObjectId& roomId, const std::vector<WallEdge>& loop, std::size_t edge,
                          std::size_t& next, bool& wrapped);
bool isSimpleCorner(const VhLevelObjManager& manager, const WallEdge& edge, const WallEdge& neighbour, bool atEnd);
