#pragma once
// VhLevelObjReactor: the object reactor every level manager embeds and puts on its level and on
// the entities it keeps, so that edits made outside the manager's own batch passes reach it. It
// keeps the state of elements from before an edit (walls, roofs, openings, bridges, skylights)
// until the edit is reported. It lives and dies with its manager: releasing it never deletes it.

#include <atomic>
#include <unordered_map>
#include <utility>

#include "geometry/planar/wall_edge.h"
#include "od/db/OdDbObjectId.h"
#include "od/db/OdDbObjectReactor.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint2dArray.h"

class VhLevelObjManager;
class VhSkylightObj;
class VhThermalBridgeObj;
class VhWallObj;

// Flags an opening's host wall and the rooms bounded by it, and a bridge's two walls, for
// rebuild and redraw (in notify mode, so that no reactor takes it for an edit).
void invalidateHostWallOrRoom(const OdDbObjectId& hostWallId, const OdDbObjectIdArray& roomIds);
void invalidateHostWalls(const OdDbObjectId& firstWallId, const OdDbObjectId& secondWallId);
void invalidateBridgeWalls(const VhThermalBridgeObj& bridge);
// Redraws a roof whose skylights changed (a null id is skipped; another class throws).
void invalidateHostRoof(const OdDbObjectId& roofId);
void invalidateSkylightRoof(const VhSkylightObj& skylight);

// A wall's location line, line type and width from before an edit.
struct WallSnapshot {
  OdGePoint2d start;
  OdGePoint2d end;
  OdInt32 locationLineType = 0;
  double width = 0.0;
};

// An opening's host wall and the rooms whose boundary referred to it, before an edit.
struct OpeningHostRecord {
  OdDbObjectId hostWallId;
  OdDbObjectIdArray roomIds;
};

class VhLevelObjReactor : public OdDbObjectReactor {
public:
  VhLevelObjReactor() = default;
  ~VhLevelObjReactor() override = default;
  VhLevelObjReactor(const VhLevelObjReactor&) = delete;
  VhLevelObjReactor& operator=(const VhLevelObjReactor&) = delete;

  void addRef() override { ++refs_; }
  // Counts down only: the manager owns the reactor.
  void release() override { --refs_; }
  long numRefs() const override { return refs_; }

  void setOwner(VhLevelObjManager* owner) { owner_ = owner; }
  VhLevelObjManager* owner() const { return owner_; }

  // The notices; while no manager owns the reactor they do nothing.
  void erased(const OdDbObject* pObject, bool erasing = true) override;
  void openedForModify(const OdDbObject* pObject) override;
  void modified(const OdDbObject* pObject) override;
  // True for an object open in notify mode only: the level model's own invalidations.
  virtual bool ignoreNotification(const OdDbObject* pObject) const;

  std::unordered_map<OdDbObjectId, WallSnapshot>& wallSnapshots() { return wallSnapshots_; }
  // Drops whatever is held of the element from before an edit.
  void forget(const OdDbObjectId& id);

private:
  // The guard of every notice: no owner, the model's own flagging, an undo or redo.
  bool ignored(const OdDbObject* pObject) const;

  VhLevelObjManager* owner_ = nullptr;
  std::atomic<long> refs_{0};
  std::unordered_map<OdDbObjectId, WallSnapshot> wallSnapshots_;
  std::unordered_map<OdDbObjectId, OdGePoint2dArray> roofFootprints_;
  std::unordered_map<OdDbObjectId, OpeningHostRecord> openingSnapshots_;
  std::unordered_map<OdDbObjectId, std::pair<OdDbObjectId, OdDbObjectId>> bridgeSnapshots_;
  // A host balcony's host wall before its edit.
  std::unordered_map<OdDbObjectId, OdDbObjectId> balconySnapshots_;
  std::unordered_map<OdDbObjectId, OdDbObjectId> skylightSnapshots_;
  // True while the walls that met an edited wall's moved end are snapped onto it: their own
  // notices do not snap further.
  bool snappingNeighbours_ = false;
};
