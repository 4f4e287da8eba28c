#pragma once
// RoomBoundary: a closed region of a level's wall graph with the rooms whose point lies in it.
// While it holds exactly one room it takes that room's conditioned flag, on which its derived
// (gross) outline depends.

#include <memory>

#include "geometry/planar/boundary.h"
#include "od/db/OdDbObjectId.h"

class RoomBoundary : public Boundary {
public:
  explicit RoomBoundary(std::int64_t number) : Boundary(number) {}
  ~RoomBoundary() override = default;

  std::size_t roomCount() const override { return roomIds.size(); }
  // Each id once, in order of arrival; then the single-room rule. Raises not-that-kind-of-class
  // when the single remaining id is no room.
  void addRoom(const OdDbObjectId& roomId);
  // The same for a room whose conditioned flag the caller has read already: nothing is opened.
  void addRoom(const OdDbObjectId& roomId, bool conditioned);
  void removeRoom(const OdDbObjectId& roomId);

  OdDbObjectIdArray roomIds;

private:
  void applySingleRoomRule();
  void takeSingleRoomFlag(bool conditioned);
};

using RoomBoundaryPtr = std::shared_ptr<RoomBoundary>;

// Larger holed (axis) area first: the order of a level's regions.
bool compareRoomBoundaryArea(const std::shared_ptr<RoomBoundary>& a, const std::shared_ptr<RoomBoundary>& b);
