/*
 * Keeps a balcony as a segment along its wall's centre line, a side and three sizes, and works out
 * the rectangular outline from the wall whenever it is needed. Drawing, export, extents and snaps
 * start from getOutline, so a change of the wall's width or direction shows without any update
 * here. With no wall to open, half width and outward direction are zero and the outline collapses
 * onto the segment. The segment does not follow a moved wall by itself: snapToHostWall brings it
 * back, and the grip moves keep it within the wall's ends.
 */
#include "shadows/entities/vh_shadow_host_balcony_obj.h"

#include <cmath>
#include <ostream>

#include "elements/host_values.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_wall_obj.h"
#include "engine/create_through_class.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "engine/xml_text.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/rx/OdRxDefineMembers.h"
#include "shadows/entities/shadow_obstacle_frame.h"

// The registered names differ from the C++ class name. Drawings identify their objects by the
// registered ones, so they must not be brought into line with the class.
ODRX_DEFINE_MEMBERS_EX(VhShadowHostBalconyObj, VhSelectableObj, VhShadowHostBalconyObj::pseudoConstructor,
                       kVhClassDwgVersion, kVhClassMaintVersion, 0x8E, "VhShadowBalconyObj", "VHSHADOWBALCONYOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhShadowHostBalconyObj);

namespace {

// A start or end grip may not come this close to the other end.
constexpr double kMinBalconyLength = 0.1;
// These indices tie the grips made in subGetGripPoints to the branches in subMoveGripPointsAt.
constexpr int kStartGrip = 1;
constexpr int kEndGrip = 2;

VhWallObjPtr openHostWall(const OdDbObjectId& id) {
  // Null and erased ids are turned away before any open, so callers have one case to handle: a
  // null pointer means no wall.
  if (id.isNull() || id.isErased()) return {};
  return openAsOrNull<VhWallObj>(id);
}

// P projected onto the segment from start along the unit direction over the length, clamped to
// its ends.
OdGePoint2d projectOnto(const OdGePoint2d& p, const OdGePoint2d& start, const OdGeVector2d& direction, double length) {
  if (length <= 0.0) return start;
  // The direction must be of unit length for t to be a fraction of the segment. From (0,0) along
  // (1,0) over length 4, the point (3,2) gives t = 0.75 and (3,0), while (5,2) gives 1.25 and is
  // clamped to (4,0).
  const double t = (p - start).dotProduct(direction) / length;
  if (t < 0.0) return start;
  if (t > 1.0) return start + direction * length;
  return start + direction * (t * length);
}

// Where the unbounded line through p along n meets the segment a-b; false when they are parallel
// or the crossing lies off the segment.
bool lineMeetsSegment(const OdGePoint2d& p, const OdGeVector2d& n, const OdGePoint2d& a, const OdGePoint2d& b,
                      OdGePoint2d& hit) {
  const OdGeVector2d ab = b - a;
  const double denom = n.crossProduct(ab);
  // Dividing by both lengths would turn the cross product into the sine of the angle; comparing
  // against scale does the same without a division, so the parallel test does not depend on the
  // wall's length. A zero n, as from a missing wall, fails here too.
  const double scale = n.length() * ab.length();
  if (scale <= 0.0 || std::fabs(denom) <= OdGeContext::gTol.equalVector() * scale) return false;
  // p + t n = a + s ab
  const OdGeVector2d ap = a - p;
  // Crossing both sides with n removes t. For p = (3,1), n = (0,1) and a segment from (0,0) to
  // (4,0), denom is -4 and the cross product with ap is 3, so s = 3 / 4 and the hit is (3,0).
  const double s = n.crossProduct(ap) / -denom;
  // The point tolerance is a distance, so it is divided by the segment's length to compare with s.
  // A crossing just past an end is accepted and then clamped to that end.
  const double slack = OdGeContext::gTol.equalPoint() / ab.length();
  if (s < -slack || s > 1.0 + slack) return false;
  hit = a + ab * std::clamp(s, 0.0, 1.0);
  return true;
}

}  // namespace

// A drawing filed before the mask existed keeps this value, since dwgInFields then reads no mask.
VhShadowHostBalconyObj::VhShadowHostBalconyObj() : VhShadowObstacleObj(kAllMonthsPresent) {}

VhShadowHostBalconyObjPtr VhShadowHostBalconyObj::castChecked(OdRxObject* object) {
  if (!object) return {};
  VhShadowHostBalconyObjPtr balcony = cast(object);
  if (balcony.isNull()) throw OdError(eNotThatKindOfClass);
  return balcony;
}

// --- members

OdDbObjectId VhShadowHostBalconyObj::hostWallId() const {
  assertReadEnabled();
  return hostWallId_;
}

// Changing the wall leaves the location line and the side alone; snapToHostWall has to follow if
// the line should lie on the new wall.
void VhShadowHostBalconyObj::setHostWallId(const OdDbObjectId& id) {
  assertWriteEnabled();
  hostWallId_ = id;
  recordGraphicsModified();
}

OdGeLineSeg2d VhShadowHostBalconyObj::getLocationLine() const {
  assertReadEnabled();
  return locationLine_;
}

// The line is stored as given, with no check that it lies on the wall.
void VhShadowHostBalconyObj::setLocationLine(const OdGeLineSeg2d& line) {
  assertWriteEnabled();
  locationLine_ = line;
  recordGraphicsModified();
}

int VhShadowHostBalconyObj::side() const {
  assertReadEnabled();
  return side_;
}

// Geometry and XML compare the side with kRightSide alone, so any other value acts as the left
// side.
void VhShadowHostBalconyObj::setSide(int side) {
  assertWriteEnabled();
  side_ = side;
  recordGraphicsModified();
}

double VhShadowHostBalconyObj::depth() const {
  assertReadEnabled();
  return depth_;
}

double VhShadowHostBalconyObj::thickness() const {
  assertReadEnabled();
  return thickness_;
}

double VhShadowHostBalconyObj::elevation() const {
  assertReadEnabled();
  return elevation_;
}

// --- geometry

double VhShadowHostBalconyObj::halfWallWidth() const {
  const VhWallObjPtr wall = openHostWall(hostWallId_);
  // Half the width is the distance from the centre line, where the balcony's segment lies, to the
  // wall's face.
  return wall.isNull() ? 0.0 : wall->width() / 2.0;
}

OdGeVector2d VhShadowHostBalconyObj::outwardDirection() const {
  assertReadEnabled();
  const VhWallObjPtr wall = openHostWall(hostWallId_);
  if (wall.isNull()) return OdGeVector2d(0.0, 0.0);
  const OdGeLineSeg2d centre = wall->getCenterLine();
  OdGeVector2d d = centre.endPoint() - centre.startPoint();
  // Turning the wall's direction a quarter counterclockwise gives its left side. A wall from (0,0)
  // to (4,0) yields (0,4), normalised to (0,1); the right side gives (0,-1). The direction is the
  // wall's, so reversing the balcony's own segment does not flip its side.
  OdGeVector2d n(-d.y, d.x);
  const double length = n.length();
  if (length <= 0.0) return OdGeVector2d(0.0, 0.0);
  n /= length;
  return side_ == kRightSide ? -n : n;
}

std::vector<OdGePoint2d> VhShadowHostBalconyObj::getOutline() const {
  assertReadEnabled();
  const double h = halfWallWidth();
  const OdGeVector2d n = outwardDirection();
  const OdGePoint2d s = locationLine_.startPoint(), e = locationLine_.endPoint();
  // The corners run inner start, inner end, outer end, outer start. With a wall 0.3 wide, depth
  // 1.2, normal (0,1) and a segment from (1,0) to (3,0), they are (1,0.15), (3,0.15), (3,1.35) and
  // (1,1.35).
  return {s + n * h, e + n * h, e + n * (h + depth_), s + n * (h + depth_)};
}

bool VhShadowHostBalconyObj::snapToHostWall() {
  assertReadEnabled();
  VhWallObjPtr wall = openHostWall(hostWallId_);
  if (wall.isNull()) return false;
  const OdGeLineSeg2d centre = wall->getCenterLine();
  // The centre line is already copied, so the wall is let go before outwardDirection opens it
  // again and before this object is opened for writing.
  wall.release();
  const OdGeVector2d n = outwardDirection();
  const OdGePoint2d s = locationLine_.startPoint(), e = locationLine_.endPoint();
  OdGePoint2d a, b;
  // Both ends are moved along the wall's normal onto its centre line. If either misses the wall,
  // nothing changes and the caller gets false.
  if (!lineMeetsSegment(s, n, centre.startPoint(), centre.endPoint(), a) ||
      !lineMeetsSegment(e, n, centre.startPoint(), centre.endPoint(), b))
    return false;
  // The object is upgraded to write only when an end really moves, so a balcony already in place
  // is not marked as modified. The upgrade must come first, since setLocationLine asserts write
  // access.
  if (!a.isEqualTo(s) || !b.isEqualTo(e)) {
    upgradeOpen();
    setLocationLine(OdGeLineSeg2d(a, b));
  }
  return true;
}

// --- host record

void VhShadowHostBalconyObj::fillHostRecord(vhShadowBalconyData& data) const {
  assertReadEnabled();
  // Handle 0 tells the host that there is no wall.
  data.hostWallHandle = hostWallId_.isNull() ? 0 : static_cast<std::uint64_t>(hostWallId_.handle());
  data.side = static_cast<std::uint8_t>(side_);
  data.depth = depth_;
  data.thickness = thickness_;
  data.elevation = elevation_;
  data.monthsPresenceProfile = monthsPresenceProfile_;
}

void VhShadowHostBalconyObj::setFromHostRecord(const vhEntityData* record) {
  const auto* data = hostPayload<vhShadowBalconyData>(record, VH_KIND_HOST_BALCONY);
  if (!data) return;
  // A size that is no usable number leaves the balcony as it was.
  if (!allUsableValues(data->depth, data->thickness, data->elevation)) return;
  // The record's wall handle is not applied here; the wall is set through setHostWallId. The
  // location line is not part of the record either.
  assertWriteEnabled();
  side_ = data->side;
  depth_ = data->depth;
  thickness_ = data->thickness;
  elevation_ = data->elevation;
  monthsPresenceProfile_ = data->monthsPresenceProfile;
  recordGraphicsModified();
}

// --- drawing and export

bool VhShadowHostBalconyObj::worldDrawTransient(OdGiWorldDraw*) const { return false; }

void VhShadowHostBalconyObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  drawBalconyPlan(pVd, *this, getOutline());
}

void VhShadowHostBalconyObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  // As for the free balcony, the elevation is the slab's top. The last argument is false, so the
  // fill type stays as the viewport has it.
  const double top = absoluteLevelElevation(*this) + elevation_;
  drawObstaclePrism(pVd, *this, getOutline(), top - thickness_, top, true, false);
}

bool VhShadowHostBalconyObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  return writeOutlineRegions(*this, target, displayMode, getOutline());
}

void VhShadowHostBalconyObj::writeXml(std::ostream& out) const {
  assertReadEnabled();
  out << "<host id=\"" << xmlEscaped(xmlIdText(hostWallId_)).toUtf8() << "\"/>"
      << xmlNumber("<depth>%.10f</depth>", depth_) << xmlNumber("<elevation>%.10f</elevation>", elevation_)
      << xmlNumber("<thickness>%.10f</thickness>", thickness_);
  writePresenceXml(out, monthsPresenceProfile_);
  const OdGePoint2d s = locationLine_.startPoint(), e = locationLine_.endPoint();
  char buffer[160];
  out << "<locationLine>";
  std::snprintf(buffer, sizeof buffer, "\t<startPoint x=\"%.10f\" y=\"%.10f\"/>", s.x, s.y);
  out << buffer;
  std::snprintf(buffer, sizeof buffer, "\t<endPoint x=\"%.10f\" y=\"%.10f\"/>", e.x, e.y);
  // The side follows the closed element as bare text: 1 for the right side, 0 for any other value.
  out << buffer << "</locationLine>" << (side_ == kRightSide ? "1" : "0");
}

// --- platform operations

OdResult VhShadowHostBalconyObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  // The wall reference stays, so a balcony transformed without its wall may lie off it until
  // snapToHostWall runs. Depth and sizes are not scaled.
  locationLine_.set(transformPlanPoint(locationLine_.startPoint(), xform),
                    transformPlanPoint(locationLine_.endPoint(), xform));
  recordGraphicsModified();
  return eOk;
}

OdResult VhShadowHostBalconyObj::subGetGeomExtents(OdGeExtents3d& extents) const {
  assertReadEnabled();
  return addSlabExtents(*this, getOutline(), elevation_, thickness_, extents);
}

OdResult VhShadowHostBalconyObj::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pickPoint,
                                                   const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& points,
                                                   OdIntArray&) const {
  assertReadEnabled();
  if (!isPersistent()) return eInvalidInput;
  const double z = showingLevelElevation(*this, 0.0);
  // The outline is built once up front, because getOutline opens the wall each time.
  const std::vector<OdGePoint2d> outline = getOutline();
  switch (mode) {
    case OdDb::kOsModeEnd: appendVertexSnaps(outline, z, points); break;
    case OdDb::kOsModeMid: appendMidSnaps(outline, z, false, points); break;
    case OdDb::kOsModeNear: appendNearestSnap(outline, pickPoint, z, points); break;
    default: break;
  }
  return eOk;
}

OdResult VhShadowHostBalconyObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&,
                                                  int) const {
  assertReadEnabled();
  if (!isOnCurrentLevel()) return eInvalidInput;
  const double z = ownLevelElevation(*this);
  // The grips sit on the wall's face and not on its centre line, so the stored points are shifted
  // outward by half the wall's width. Without a wall the shift is zero.
  const OdGeVector2d face = outwardDirection() * halfWallWidth();
  const auto at = [&](const OdGePoint2d& p) { return OdGePoint3d(p.x + face.x, p.y + face.y, z); };
  grips.push_back(makeEntityGrip(at(locationLine_.midPoint()), VhGripAppData::kWholeEntityIndex,
                                 VhGripAppData::kWholeEntityKind));
  grips.push_back(makeEntityGrip(at(locationLine_.startPoint()), kStartGrip, VhGripAppData::kEdgeKind));
  grips.push_back(makeEntityGrip(at(locationLine_.endPoint()), kEndGrip, VhGripAppData::kEdgeKind));
  return eOk;
}

OdResult VhShadowHostBalconyObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  if (grips.empty()) return eOk;
  const VhWallObjPtr wall = openHostWall(hostWallId_);
  // Without its wall the balcony cannot be dragged; the move is accepted but changes nothing.
  if (wall.isNull()) return eOk;
  const OdGeLineSeg2d w = wall->getCenterLine();
  const double wallLength = w.length();
  // A wall without length offers nothing to slide along.
  if (wallLength <= 0.0) return eOk;
  const OdGeVector2d wallDirection = (w.endPoint() - w.startPoint()) / wallLength;
  const OdGeVector2d v = planOffset(offset);
  for (void* entry : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(entry);
    if (!grip) continue;
    // The ends are read afresh for each grip, so a second grip in the same move starts from what
    // the first one left.
    const OdGePoint2d s = locationLine_.startPoint(), e = locationLine_.endPoint();
    if (grip->index == VhGripAppData::kWholeEntityIndex) {
      const double length = s.distanceTo(e);
      // The balcony keeps its own direction, so one drawn against the wall's direction does not
      // swap its ends. Without length it takes the wall's.
      const OdGeVector2d d = length > 0.0 ? (e - s) / length : wallDirection;
      // The midpoint slides on the wall shortened by half the balcony at each end; a balcony as
      // long as its wall or longer stays centred on it.
      OdGePoint2d mid;
      if (wallLength > length)
        mid = projectOnto(locationLine_.midPoint() + v, w.startPoint() + wallDirection * (length / 2.0), wallDirection,
                          wallLength - length);
      else
        mid = w.midPoint();
      locationLine_.set(mid - d * (length / 2.0), mid + d * (length / 2.0));
    } else if (grip->index == kStartGrip) {
      // The dragged end slides along the wall and stops at its ends, while the other end stays
      // put. With the end at x = 3, a start dropped at 2.95 leaves 0.05, so the move is refused
      // and not shortened.
      const OdGePoint2d n = projectOnto(s + v, w.startPoint(), wallDirection, wallLength);
      if (n.distanceTo(e) > kMinBalconyLength) locationLine_.set(n, e);
    } else if (grip->index == kEndGrip) {
      const OdGePoint2d n = projectOnto(e + v, w.startPoint(), wallDirection, wallLength);
      if (n.distanceTo(s) > kMinBalconyLength) locationLine_.set(s, n);
    }
  }
  recordGraphicsModified();
  return eOk;
}

// --- filing

void VhShadowHostBalconyObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  writeObstacleHead(pFiler, kFilingVersion);
  // A soft pointer does not keep the wall alive, so the id may later refer to an erased wall;
  // openHostWall allows for that.
  pFiler->wrSoftPointerId(hostWallId_);
  // The side takes one byte and the order matches dwgInFields; later additions go at the end under
  // a higher version.
  pFiler->wrUInt8(static_cast<OdUInt8>(side_));
  pFiler->wrDouble(depth_);
  pFiler->wrDouble(thickness_);
  pFiler->wrDouble(elevation_);
  pFiler->wrPoint2d(locationLine_.startPoint());
  pFiler->wrPoint2d(locationLine_.endPoint());
  pFiler->wrInt16(static_cast<OdInt16>(monthsPresenceProfile_));
}

OdResult VhShadowHostBalconyObj::dwgInFields(OdDbDwgFiler* pFiler) {
  OdInt16 version = 0;
  if (const OdResult res = readObstacleHead(pFiler, kFilingVersion, version); res != eOk) return res;
  if (version >= 1) {
    // Only the id is taken here. The wall is not opened, since other objects of the drawing may
    // not be loaded yet.
    hostWallId_ = pFiler->rdSoftPointerId();
    side_ = pFiler->rdUInt8();
    depth_ = pFiler->rdDouble();
    thickness_ = pFiler->rdDouble();
    elevation_ = pFiler->rdDouble();
    const OdGePoint2d s = pFiler->rdPoint2d();
    const OdGePoint2d e = pFiler->rdPoint2d();
    locationLine_.set(s, e);
  }
  // Version 1 data has no mask, so the value set by the constructor stays.
  if (version >= 2) monthsPresenceProfile_ = static_cast<OdUInt16>(pFiler->rdInt16());
  recordGraphicsModified();
  // One unusable coordinate or size rejects the whole object, as these numbers feed straight into
  // the outline and the extents.
  if (!allUsableValues(depth_, thickness_, elevation_, locationLine_.startPoint().x, locationLine_.startPoint().y,
                       locationLine_.endPoint().x, locationLine_.endPoint().y))
    return eInvalidInput;
  return pFiler->filerStatus();
}

VhShadowHostBalconyObjPtr createShadowHostBalcony(const vhShadowBalconyData* data, const OdGeLineSeg2d& locationLine,
                                                  const OdDbObjectId& levelId, const OdDbObjectId& hostWallId,
                                                  const OdDbObjectId& layerId) {
  VhShadowHostBalconyObjPtr balcony = createThroughClass<VhShadowHostBalconyObj>();
  // Null data leaves the sizes and the side at their defaults.
  applyHostPayload(*balcony, VH_KIND_HOST_BALCONY, data);
  placeOnLevel(*balcony, levelId, layerId);
  // The line is taken as it comes and is not snapped to the wall here; that is left to a later
  // snapToHostWall, which needs the wall id set below.
  balcony->setLocationLine(locationLine);
  balcony->setHostWallId(hostWallId);
  return balcony;
}
