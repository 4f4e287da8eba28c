#pragma once
// What a room asks of its storey's level model: whether it has a node and a region of its own,
// the net and gross areas of that region and the room's volumes. The level model implements it
// on the storey's content; the room finds it through its database's level host.

#include <memory>

#include "od/db/OdDbObjectId.h"

class Boundary;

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
