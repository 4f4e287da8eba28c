#pragma once
// What a level entity asks of the document that keeps its building: the per-level content (the
// level's manager, which draws the level's model, knows its extents and keeps its background)
// and the view mode of a viewport. The building document implements it; its database answers
// it through VhLevelHostProvider, so that a level needs only its database to find it.

#include "od/base/OdResult.h"
#include "od/db/OdDbObjectId.h"

class OdDbDatabase;
class OdGeExtents3d;
class OdGiViewportDraw;
class VhLevelObj;

class VhLevelContent {
public:
  virtual ~VhLevelContent() = default;
  virtual void drawLevelViewport(OdGiViewportDraw* pVd, const VhLevelObj& level) const = 0;
  virtual OdResult getGeomExtents(OdGeExtents3d& extents) const = 0;
  // The background reference (a block reference or raster image) kept for the level.
  virtual bool hasBackground() const = 0;
  virtual bool isBackgroundVisible() const = 0;
  virtual void setBackgroundVisible(bool visible) = 0;
  virtual bool isGeoMapVisible() const = 0;
  // The storey's background entity (a drawing reference or a raster image) and its map; null
  // ids when it has none.
  virtual OdDbObjectId backgroundRefId() const { return {}; }
  virtual OdDbObjectId geoMapRefId() const { return {}; }
};

class VhLevelHost {
public:
  virtual ~VhLevelHost() = default;
  // The level's content, made on first use; null when the host keeps none for that id.
  virtual VhLevelContent* levelContent(const OdDbObjectId& levelId) = 0;
  // The view mode the drawing keeps for a viewport; 0 when none.
  virtual int viewModeOf(const OdDbObjectId& viewportId) = 0;
};

// Carried by the database classes of documents that keep levels.
class VhLevelHostProvider {
public:
  virtual ~VhLevelHostProvider() = default;
  virtual VhLevelHost* levelHost() const = 0;
};

// Null for a database of no building document (or a null database).
VhLevelHost* levelHostOf(const OdDbDatabase* pDb);
// The content of the level through the database's level host; null for a null id or without one.
VhLevelContent* levelContentOf(const OdDbDatabase* pDb, const OdDbObjectId& levelId);
