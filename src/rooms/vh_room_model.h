#pragma once
// What a room asks of its storey's level model: whether it has a node and a region of its own,
// the net and gross areas of that region and the room's volumes. The level model implements it
// on the storey's content; the room finds it through its database's level host.

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "od/db/OdDbObjectId.h"

class Boundary;
struct EntityFaceSets;
struct ObstructionFaceEntry;
struct WallFaceEntry;

class OdDbDatabase;

class VhRoomModel {
public:
  virtual ~VhRoomModel() = default;
  virtual bool hasRoomNode(const OdDbObjectId& roomId) const = 0;
  virtual bool roomHasOwnRegion(const OdDbObjectId& roomId) const = 0;
  // The net area on the inner wall faces, the gross area on the counted wall shares; 0 without
  // an own region.
  virtual double roomNetArea(const OdDbObjectId& roomId) const = 0;
  virtual double roomGrossArea(const OdDbObjectId& roomId) const = 0;
  // The net (gross) area of part index of the room's floor (ceiling) parts; false when the part
  // has no region.
  virtual bool slabPartArea(const OdDbObjectId& roomId, bool floor, unsigned index, bool gross,
                            double& area) const = 0;
  // The region the room owns alone (empty when it shares one or has none), and the region of part
  // index of its floor (ceiling) parts (empty when the part has none).
  virtual std::shared_ptr<Boundary> roomOwnRegion(const OdDbObjectId& roomId) const = 0;
  virtual std::shared_ptr<Boundary> slabPartRegion(const OdDbObjectId& roomId, bool floor, unsigned index) const = 0;
  virtual double roomVolume(const OdDbObjectId& roomId, bool gross, int slopeWidthMethod) const = 0;
  // False while the model is being rebuilt on a worker (a storey's task reads no other storey's
  // roofs then): volumes asked meanwhile stay marked out of date and are measured on the next ask.
  virtual bool canMeasureRooms() const { return true; }
  // The areas of the room's flat ceiling faces by ceiling part index (-1: its own ceiling), added
  // to the map's entries; an entry exists only for a part with a flat face. Unchanged without a
  // level, room or node.
  virtual void sumRoomCeilingAreas(const OdDbObjectId& roomId, std::unordered_map<int, double>& areas) const = 0;
  // The keys sumRoomCeilingAreas would fill, without measuring the faces.
  virtual std::unordered_set<int> roomCeilingsWithFaces(const OdDbObjectId& roomId) const = 0;
  // The floor elevation of the room (part -1) or of its floor part over the level's own elevation,
  // the gross one lowered by the counted share of the floor structure; 0 without a level or room.
  virtual double roomFloorElevation(const OdDbObjectId& roomId, int part, bool gross) const = 0;
  // The room's envelope, net or gross (rooms/room_envelope_faces.h), each vector replaced;
  // untouched without a level or node.
  virtual void roomEnvelopeFaces(const OdDbObjectId& roomId, bool gross, int slopeWidthMethod,
                                 std::vector<WallFaceEntry>& walls, std::vector<EntityFaceSets>& tops,
                                 std::vector<ObstructionFaceEntry>& obstructions) const = 0;
  virtual bool checkRoomStructures(const OdDbObjectId& roomId, bool conditioned, OdDbObjectId& failingId) const = 0;
};

// What the room drawing asks of the document: the room view mode the host set (0 plain, 1 to 3
// the structure check with its region variants). The building document implements it.
class VhRoomDrawHost {
public:
  virtual ~VhRoomDrawHost() = default;
  virtual int roomViewMode() const = 0;
};

// 0 without a document.
int roomViewModeOf(const OdDbDatabase* pDb);

// The model of the storey, through the database's level host; null without one.
VhRoomModel* roomModelOf(const OdDbDatabase* pDb, const OdDbObjectId& levelId);
