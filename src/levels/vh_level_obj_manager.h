#pragma once
// VhLevelObjManager: the in-memory model of one storey, kept by the building document (one per
// level, never filed): the ids of the level's entities by kind, its background and geographic
// map references, the links of its roofs and obstructions, and the level-wide services built
// on them (extents on the thread pool). The walls, the wall graph, the room nodes and the
// reactor join it with the level model.

#include <functional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "elements/vh_level_host.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeExtents3d.h"

class OdDbDatabase;

class VhLevelObjManager : public VhLevelContent {
public:
  using IdSet = std::unordered_set<OdDbObjectId>;

  explicit VhLevelObjManager(const OdDbObjectId& levelId);
  ~VhLevelObjManager() override;
  VhLevelObjManager(const VhLevelObjManager&) = delete;
  VhLevelObjManager& operator=(const VhLevelObjManager&) = delete;

  const OdDbObjectId& levelId() const { return levelId_; }
  // Forgets every entity of the level (the ids, the references, the link maps).
  void detachAndClear();

  // The extents of the level's walls, roofs and shadow obstacles; empty when none contributes.
  OdGeExtents3d computeGeomExtents(const OdDbObjectId& levelId) const;

  // --- VhLevelContent
  void drawLevelViewport(OdGiViewportDraw* pVd, const VhLevelObj& level) const override;
  // eInvalidExtents, the output untouched, when nothing contributes.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  bool hasBackground() const override { return !backgroundRefId_.isNull(); }
  bool isBackgroundVisible() const override;
  void setBackgroundVisible(bool visible) override;
  bool isGeoMapVisible() const override;

  // --- the entity lists the scan and the level model fill
  OdDbObjectIdArray& guestIds() { return guestIds_; }
  OdDbObjectIdArray& hostBalconyIds() { return hostBalconyIds_; }
  OdDbObjectIdArray& skylightIds() { return skylightIds_; }
  OdDbObjectIdArray& roofGuestIds() { return roofGuestIds_; }
  OdDbObjectIdArray& thermalBridgeIds() { return thermalBridgeIds_; }
  const std::unordered_map<OdDbObjectId, IdSet>& roofLinks() const { return roofLinks_; }
  void addRoof(const OdDbObjectId& roofId) { roofLinks_.try_emplace(roofId); }
  void addObstruction(const OdDbObjectId& obstructionId) { obstructionLinks_.try_emplace(obstructionId); }
  OdDbObjectId backgroundRefId() const { return backgroundRefId_; }
  void setBackgroundRefId(const OdDbObjectId& id) { backgroundRefId_ = id; }
  OdDbObjectId geoMapRefId() const { return geoMapRefId_; }
  void setGeoMapRefId(const OdDbObjectId& id) { geoMapRefId_ = id; }
  bool modelChanged() const { return modelChanged_; }
  bool wallGraphEnabled() const { return wallGraphEnabled_; }

private:
  bool modelChanged_ = true;
  bool wallGraphEnabled_ = true;
  OdDbObjectId levelId_;
  OdDbObjectId backgroundRefId_;
  OdDbObjectId geoMapRefId_;
  OdDbObjectIdArray guestIds_;
  OdDbObjectIdArray hostBalconyIds_;
  OdDbObjectIdArray skylightIds_;
  OdDbObjectIdArray roofGuestIds_;
  OdDbObjectIdArray thermalBridgeIds_;
  std::unordered_map<OdDbObjectId, IdSet> roofLinks_;
  OdGeExtents3d extents_;
  std::unordered_map<OdDbObjectId, std::set<OdDbObjectId>> obstructionLinks_;
};

// Merges the extents of the entities on the platform's thread pool (the database in
// multi-threaded mode meanwhile); entities whose extents fail or are invalid add nothing.
OdGeExtents3d mergeEntityExtents(OdDbDatabase* pDb, const OdDbObjectIdArray& entityIds);
