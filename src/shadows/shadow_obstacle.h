#pragma once
// What casts shade in a shadow computation. ShadowObstacle is the base of everything the
// calculator sections with vertical planes: the three pure obstacles here (slabs that overhang,
// vertical prisms of neighbouring buildings, vertical cylinders of trees) and the observation
// records (ShadowData), since walls shade other surfaces too. An obstacle is built once per
// computation from its entity, then only read, from several worker threads at once.

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "od/base/OdArray.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeCircArc2d.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePlanarEnt.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeTol.h"

class ShadowData;

class ShadowObstacle {
public:
  static constexpr std::uint16_t kAllMonths = 0x0FFF;

  // Opens the entity for its level's own elevation; an entity without a level (or that does not
  // open) keeps 0 and hasLevel() false.
  ShadowObstacle(const OdDbObjectId& entityId, std::int32_t subId);
  virtual ~ShadowObstacle() = default;
  ShadowObstacle(const ShadowObstacle&) = default;
  ShadowObstacle(ShadowObstacle&&) = default;
  ShadowObstacle& operator=(const ShadowObstacle&) = default;
  ShadowObstacle& operator=(ShadowObstacle&&) = default;

  // May this obstacle shade the observer in the section plane? Yes, unless a kind says no.
  virtual bool canShadow(const ShadowData& observer, const OdGePlanarEnt& plane, const OdGeTol& tol) const;
  // Builds the geometry, elevations, presence and extents from the entity.
  virtual void computeGeometry(const OdGeTol& tol) = 0;
  // The section by the plane as one segment: 0 without one, else a positive count.
  virtual int intersectWithPlane(const OdGePlanarEnt& plane, OdGeLineSeg3d& segment, const OdGeTol& tol) const = 0;

  bool presentIn(int month) const { return (monthsPresenceProfile >> month) & 1u; }
  bool hasLevel() const { return !levelId_.isNull(); }
  OdDbObjectId getLevelId() const { return levelId_; }
  // The eight horizon angles of the level's landscape; none without level or landscape.
  std::optional<std::array<double, 8>> getLandscapeAngles() const;

  OdGeExtents3d extents;
  std::uint16_t monthsPresenceProfile = kAllMonths;
  OdDbObjectId entityId;
  std::int32_t subId = 0;
  double levelElevation = 0.0;  // the own elevation of the entity's level

private:
  OdDbObjectId levelId_;
};

// A horizontal slab that shades what lies under its underside: a balcony on a wall, a free
// balcony, or a room's floor (all of it, or one floor part) projecting over a lower storey.
class ShadowBalconyObstacle : public ShadowObstacle {
public:
  static constexpr std::int32_t kBalconyEntity = INT_MIN;
  static constexpr std::int32_t kWholeFloor = -1;

  ShadowBalconyObstacle(const OdDbObjectId& entityId, std::int32_t slabPart = kBalconyEntity);

  void computeGeometry(const OdGeTol& tol) override;
  // For the overhang planes (u vertical, v the observed surface's normal): the part of the slab's
  // plan chord that lies ahead of the plane's origin along v, at the underside; none when the
  // origin is above the underside.
  int intersectWithPlane(const OdGePlanarEnt& plane, OdGeLineSeg3d& segment, const OdGeTol& tol) const override;

  std::vector<OdGePoint2d> outline;
  double bottomElevation = 0.0;
  double topElevation = 0.0;
  std::int32_t slabPartIndex = kBalconyEntity;
};

// A neighbouring building: a vertical prism over its outline, standing on its level.
class ShadowNeighboringBuildingObstacle : public ShadowObstacle {
public:
  explicit ShadowNeighboringBuildingObstacle(const OdDbObjectId& entityId);

  void computeGeometry(const OdGeTol& tol) override;
  // For the sky planes (u the horizontal azimuth direction, v vertical): the vertical segment of
  // the prism over the outline's nearest crossing with the ray from the plane's origin along u.
  int intersectWithPlane(const OdGePlanarEnt& plane, OdGeLineSeg3d& segment, const OdGeTol& tol) const override;

  OdArray<OdGePoint2d> outline;
  double bottomElevation = 0.0;
  double topElevation = 0.0;
};

// A tree: a vertical cylinder over its crown, standing on its level.
class ShadowTreeObstacle : public ShadowObstacle {
public:
  explicit ShadowTreeObstacle(const OdDbObjectId& entityId);

  void computeGeometry(const OdGeTol& tol) override;
  // The vertical segment over the crown's nearer crossing with the ray from the plane's origin
  // along u (the one crossing when the ray starts inside the crown).
  int intersectWithPlane(const OdGePlanarEnt& plane, OdGeLineSeg3d& segment, const OdGeTol& tol) const override;

  OdGeCircArc2d crown;
  bool hasCrown = false;  // the default crown stands for nothing
  double bottomElevation = 0.0;
  double topElevation = 0.0;
};
