/*
 * Models a tree as a circle in plan and an upright prism in the thermal view, both derived from a
 * centre, a radius and a height. The centre comes from setCenter or filing and follows transforms
 * and grip drags; host records set only the height, the radius and the month profile. Plan
 * drawing, snaps and grips lie at the current storey's elevation, whereas the prism and the
 * extents start from the tree's own storey. Snaps, grips and radius edits all share the point
 * numbering of quadrant.
 */
#include "shadows/entities/vh_shadow_tree_obj.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

#include "elements/element_drawing.h"
#include "elements/host_values.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "engine/engine_names.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "shadows/entities/shadow_obstacle_frame.h"

ODRX_DEFINE_MEMBERS_EX(VhShadowTreeObj, VhSelectableObj, VhShadowTreeObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhShadowTreeObj", "VHSHADOWTREEOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhShadowTreeObj);

namespace {

// First and last index of the four rim points. Snaps and grips loop over this range and
// subMoveGripPointsAt accepts only it, so it must match the cases in quadrant.
constexpr int kEastGrip = 1;
constexpr int kSouthGrip = 4;

}  // namespace

// Starts with no month set, unlike the neighbouring building, so the profile stays empty until a
// host record or a filed object supplies one.
VhShadowTreeObj::VhShadowTreeObj() : VhShadowObstacleObj(0) {}

bool VhShadowTreeObj::spansCurrentLevel() const {
  assertReadEnabled();
  return levelSpanReachesCurrent(*this, height_);
}

OdGePoint2d VhShadowTreeObj::center() const {
  assertReadEnabled();
  return center_;
}

void VhShadowTreeObj::setCenter(const OdGePoint2d& center) {
  assertWriteEnabled();
  center_ = center;
  recordGraphicsModified();
}

double VhShadowTreeObj::height() const {
  assertReadEnabled();
  return height_;
}

double VhShadowTreeObj::radius() const {
  assertReadEnabled();
  return radius_;
}

// Numbers the rim points counterclockwise from east: for centre (2, 3) and radius 1.5, index 1
// gives (3.5, 3), 2 gives (2, 4.5), 3 gives (0.5, 3) and 4 gives (2, 1.5). Any other index also
// yields the south point, so callers keep to 1 to 4.
OdGePoint2d VhShadowTreeObj::quadrant(int index) const {
  switch (index) {
    case 1: return OdGePoint2d(center_.x + radius_, center_.y);
    case 2: return OdGePoint2d(center_.x, center_.y + radius_);
    case 3: return OdGePoint2d(center_.x - radius_, center_.y);
    default: return OdGePoint2d(center_.x, center_.y - radius_);
  }
}

void VhShadowTreeObj::fillHostRecord(vhShadowTreeData& data) const {
  assertReadEnabled();
  data.height = height_;
  data.radius = radius_;
  data.monthsPresenceProfile = monthsPresenceProfile_;
}

void VhShadowTreeObj::setFromHostRecord(const vhEntityData* record) {
  const auto* data = hostPayload<vhShadowTreeData>(record, VH_KIND_TREE);
  if (!data) return;
  // Both numbers are checked before anything is assigned, so one unusable value rejects the whole
  // record and the tree never takes a new height with an old radius.
  if (!allUsableValues(data->height, data->radius)) return;
  assertWriteEnabled();
  height_ = data->height;
  radius_ = data->radius;
  monthsPresenceProfile_ = data->monthsPresenceProfile;
  recordGraphicsModified();
}

// --- drawing and export

bool VhShadowTreeObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  setTransientTraits(pWd);
  const double z = currentLevelElevationOr0(database());
  pWd->rawGeometry().circle(OdGePoint3d(center_.x, center_.y, z), radius_, OdGeVector3d::kZAxis);
  return true;
}

void VhShadowTreeObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  // A tree whose height does not reach the current storey draws nothing in plan; subGetGripPoints
  // applies the same test, so it offers no grips there either.
  if (!spansCurrentLevel()) return;
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  applyPlanFillRule(pVd, *this);
  const double z = currentLevelElevationOr0(database()) - kVhGhostOffset;
  pVd->rawGeometry().circle(OdGePoint3d(center_.x, center_.y, z), radius_, OdGeVector3d::kZAxis);
}

void VhShadowTreeObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  std::vector<OdGePoint2d> ring;
  ring.reserve(kPrismSides);
  for (int i = 0; i < kPrismSides; ++i) {
    // The divisor is an integer division, so kPrismSides must be even for the ring to divide the
    // full circle evenly. Eight sides would give steps of pi/4 and a last corner at 7 pi/4; seven
    // would give pi/3, and the last corner would fall on the first.
    const double a = i * std::numbers::pi / (kPrismSides / 2);
    ring.emplace_back(center_.x + radius_ * std::cos(a), center_.y + radius_ * std::sin(a));
  }
  const double base = absoluteLevelElevation(*this);
  drawObstaclePrism(pVd, *this, ring, base, base + height_, false, false);
}

bool VhShadowTreeObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  return writeCircleRegion(*this, target, displayMode, center_, radius_);
}

void VhShadowTreeObj::writeXml(std::ostream& out) const {
  VhSelectableObj::writeXml(out);
  assertReadEnabled();
  out << xmlNumber("<height>%.10f</height>", height_) << xmlNumber("<radius>%.10f</radius>", radius_);
  writePresenceXml(out, monthsPresenceProfile_);
}

// --- platform operations

OdResult VhShadowTreeObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  center_ = transformPlanPoint(center_, xform);
  recordGraphicsModified();
  return eOk;
}

OdResult VhShadowTreeObj::subGetGeomExtents(OdGeExtents3d& extents) const {
  assertReadEnabled();
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (level.isNull()) return eInvalidExtents;
  const double a = level->elevation();
  // Two opposite corners are enough for the box: centre (2, 3), radius 1.5, elevation 0 and height
  // 5 give (0.5, 1.5, 0) to (3.5, 4.5, 5).
  extents.addPoint(OdGePoint3d(center_.x - radius_, center_.y - radius_, a));
  extents.addPoint(OdGePoint3d(center_.x + radius_, center_.y + radius_, a + height_));
  return eOk;
}

OdResult VhShadowTreeObj::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                            const OdGeMatrix3d&, OdGePoint3dArray& points, OdIntArray&) const {
  assertReadEnabled();
  if (!isPersistent()) return eInvalidInput;
  const double z = currentLevelElevationOr0(database());
  // Other snap modes add no point but still return eOk, whereas the neighbouring building answers
  // them with eInvalidInput.
  if (mode == OdDb::kOsModeCen) {
    points.push_back(OdGePoint3d(center_.x, center_.y, z));
  } else if (mode == OdDb::kOsModeQuad) {
    for (int i = kEastGrip; i <= kSouthGrip; ++i) points.push_back(OdGePoint3d(quadrant(i).x, quadrant(i).y, z));
  }
  return eOk;
}

OdResult VhShadowTreeObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&, int) const {
  assertReadEnabled();
  if (!spansCurrentLevel()) return eInvalidInput;
  const double z = currentLevelElevationOr0(database());
  grips.push_back(makeEntityGrip(OdGePoint3d(center_.x, center_.y, z), VhGripAppData::kWholeEntityIndex,
                                 VhGripAppData::kWholeEntityKind));
  for (int i = kEastGrip; i <= kSouthGrip; ++i)
    grips.push_back(makeEntityGrip(OdGePoint3d(quadrant(i).x, quadrant(i).y, z), i, VhGripAppData::kEdgeKind));
  return eOk;
}

OdResult VhShadowTreeObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  if (grips.empty()) return eOk;
  const OdGeVector2d v = planOffset(offset);
  for (void* entry : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(entry);
    if (!grip) continue;
    if (grip->index == VhGripAppData::kWholeEntityIndex) {
      center_ += v;
    } else if (grip->index >= kEastGrip && grip->index <= kSouthGrip) {
      // The new radius is the distance from the centre to the dragged rim point, in whichever
      // direction it went. With centre (0, 0) and radius 2, moving the east grip by (1, 0) gives
      // 3, and by (0, 2) about 2.83. The lower bound kMinRadius keeps a drag onto the centre from
      // collapsing the circle.
      radius_ = std::max(kMinRadius, (quadrant(grip->index) + v).distanceTo(center_));
    }
  }
  recordGraphicsModified();
  return eOk;
}

// --- filing

void VhShadowTreeObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  writeObstacleHead(pFiler, kFilingVersion);
  pFiler->wrPoint2d(center_);
  pFiler->wrDouble(height_);
  pFiler->wrDouble(radius_);
  pFiler->wrInt16(static_cast<OdInt16>(monthsPresenceProfile_));
}

OdResult VhShadowTreeObj::dwgInFields(OdDbDwgFiler* pFiler) {
  OdInt16 version = 0;
  if (const OdResult res = readObstacleHead(pFiler, kFilingVersion, version); res != eOk) return res;
  // The fields follow the order of dwgOutFields. The month profile belongs to version 1 here, so
  // it needs no version test of its own.
  if (version >= 1) {
    center_ = pFiler->rdPoint2d();
    height_ = pFiler->rdDouble();
    radius_ = pFiler->rdDouble();
    monthsPresenceProfile_ = static_cast<OdUInt16>(pFiler->rdInt16());
  }
  recordGraphicsModified();
  // The values are already in the members when they are checked; the error result is what tells
  // the caller not to use the object.
  if (!allUsableValues(center_.x, center_.y, height_, radius_)) return eInvalidInput;
  return pFiler->filerStatus();
}
