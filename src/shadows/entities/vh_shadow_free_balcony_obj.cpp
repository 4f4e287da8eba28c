/*
 * Keeps a free-standing slab as a plan outline with a top elevation and a thickness, and serves
 * the platform's drawing, snapping, editing and filing calls from these. The shared obstacle
 * functions do the drawing and export, while the class chooses which storey elevation goes with
 * which view. Heights stay relative to the storey, so moving the storey moves the slab without
 * touching its data. Edits by the host, grips or transforms change the members and then record the
 * graphics as modified. The host record carries no outline; that comes through setOutline.
 */
#include "shadows/entities/vh_shadow_free_balcony_obj.h"

#include <ostream>

#include "elements/host_values.h"
#include "elements/vh_grip_app_data.h"
#include "engine/create_through_class.h"
#include "engine/engine_names.h"
#include "geometry/planar/vh_geometric.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "shadows/entities/shadow_filing.h"
#include "shadows/entities/shadow_obstacle_frame.h"

// The runtime parent is VhSelectableObj although the C++ base is VhShadowObstacleObj. Drawings
// identify their objects by the registered names, so these must stay the same for existing
// drawings to load.
ODRX_DEFINE_MEMBERS_EX(VhShadowFreeBalconyObj, VhSelectableObj, VhShadowFreeBalconyObj::pseudoConstructor,
                       kVhClassDwgVersion, kVhClassMaintVersion, 0x8E, "VhShadowFreeBalconyObj",
                       "VHSHADOWFREEBALCONYOBJ", "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhShadowFreeBalconyObj);

// All months are present from the start, which is also what a drawing filed before the mask
// existed ends up with.
VhShadowFreeBalconyObj::VhShadowFreeBalconyObj() : VhShadowObstacleObj(kAllMonthsPresent) {}

VhShadowFreeBalconyObjPtr VhShadowFreeBalconyObj::castChecked(OdRxObject* object) {
  // Null is let through first, so the exception below means an object of another class and not a
  // missing one.
  if (!object) return {};
  VhShadowFreeBalconyObjPtr balcony = cast(object);
  if (balcony.isNull()) throw OdError(eNotThatKindOfClass);
  return balcony;
}

double VhShadowFreeBalconyObj::thickness() const {
  assertReadEnabled();
  return thickness_;
}

double VhShadowFreeBalconyObj::elevation() const {
  assertReadEnabled();
  return elevation_;
}

const std::vector<OdGePoint2d>& VhShadowFreeBalconyObj::outline() const {
  assertReadEnabled();
  return outline_;
}

// The outline closes by itself, so the first point should not be repeated at the end. The number
// of points is not checked here; the drawing methods cope with short outlines.
void VhShadowFreeBalconyObj::setOutline(const std::vector<OdGePoint2d>& points) {
  assertWriteEnabled();
  outline_ = points;
  recordGraphicsModified();
}

void VhShadowFreeBalconyObj::fillHostRecord(vhShadowFreeBalconyData& data) const {
  assertReadEnabled();
  data.thickness = thickness_;
  data.elevation = elevation_;
  data.monthsPresenceProfile = monthsPresenceProfile_;
}

void VhShadowFreeBalconyObj::setFromHostRecord(const vhEntityData* record) {
  const auto* data = hostPayload<vhShadowFreeBalconyData>(record, VH_KIND_FREE_BALCONY);
  if (!data) return;
  // Both sizes are checked before anything is assigned, so a bad record cannot leave the slab half
  // changed.
  if (!allUsableValues(data->thickness, data->elevation)) return;
  assertWriteEnabled();
  thickness_ = data->thickness;
  elevation_ = data->elevation;
  monthsPresenceProfile_ = data->monthsPresenceProfile;
  recordGraphicsModified();
}

// --- drawing and export

bool VhShadowFreeBalconyObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  setTransientTraits(pWd);
  // The transient picture is an unfilled outline at the storey's own elevation, without elevation_
  // added. With fewer than three points nothing is drawn, but the result is still true.
  if (outline_.size() >= 3) drawOutline2d(pWd->rawGeometry(), outline_, ownLevelElevation(*this), false);
  return true;
}

void VhShadowFreeBalconyObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  drawBalconyPlan(pVd, *this, outline_);
}

void VhShadowFreeBalconyObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  // The elevation marks the top and the body hangs below it: a storey at absolute 6.0, elevation
  // 2.5 and thickness 0.08 give a prism from 8.42 to 8.5.
  const double top = absoluteLevelElevation(*this) + elevation_;
  drawObstaclePrism(pVd, *this, outline_, top - thickness_, top, true, true);
}

bool VhShadowFreeBalconyObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  return writeOutlineRegions(*this, target, displayMode, outline_);
}

void VhShadowFreeBalconyObj::writeXml(std::ostream& out) const {
  assertReadEnabled();
  // Ten decimals are written for each size; the order of elevation, thickness and months is part
  // of the format.
  out << xmlNumber("<elevation>%.10f</elevation>", elevation_) << xmlNumber("<thickness>%.10f</thickness>", thickness_);
  writePresenceXml(out, monthsPresenceProfile_);
}

// --- platform operations

OdResult VhShadowFreeBalconyObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  // The outline alone is transformed. Elevation and thickness keep their values, so neither a
  // vertical move nor a scale changes them.
  for (OdGePoint2d& p : outline_) p = transformPlanPoint(p, xform);
  recordGraphicsModified();
  return eOk;
}

OdResult VhShadowFreeBalconyObj::subGetGeomExtents(OdGeExtents3d& extents) const {
  assertReadEnabled();
  return addSlabExtents(*this, outline_, elevation_, thickness_, extents);
}

OdResult VhShadowFreeBalconyObj::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pickPoint,
                                                   const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& points,
                                                   OdIntArray&) const {
  assertReadEnabled();
  // A balcony not yet in a drawing offers no snap points.
  if (!isPersistent()) return eInvalidInput;
  // Snaps use the showing elevation, with no ghost offset, so they follow the height at which the
  // plan displays the storey.
  const double z = showingLevelElevation(*this, 0.0);
  switch (mode) {
    case OdDb::kOsModeEnd: appendVertexSnaps(outline_, z, points); return eOk;
    case OdDb::kOsModeMid: appendMidSnaps(outline_, z, false, points); return eOk;
    case OdDb::kOsModeNear: appendNearestSnap(outline_, pickPoint, z, points); return eOk;
    // Other snap modes are refused here, whereas the host balcony answers them with eOk and no
    // points.
    default: return eInvalidInput;
  }
}

OdResult VhShadowFreeBalconyObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&,
                                                  int) const {
  assertReadEnabled();
  // Grips are offered on the current storey alone, so balconies of other storeys cannot be dragged
  // by accident.
  if (!isOnCurrentLevel()) return eInvalidInput;
  // This return also keeps the centroid below from being asked of an empty outline.
  if (outline_.empty()) return eOk;
  const double z = ownLevelElevation(*this);
  const OdGePoint2d c = VhGeometric::_polyCentroid(outline_);
  grips.push_back(makeEntityGrip(OdGePoint3d(c.x, c.y, z), VhGripAppData::kWholeEntityIndex,
                                 VhGripAppData::kWholeEntityKind));
  // Each vertex grip carries its position in outline_ as its index, and subMoveGripPointsAt uses
  // it to find the point again.
  for (std::size_t i = 0; i < outline_.size(); ++i)
    grips.push_back(makeEntityGrip(OdGePoint3d(outline_[i].x, outline_[i].y, z), static_cast<int>(i),
                                   VhGripAppData::kEdgeKind));
  return eOk;
}

OdResult VhShadowFreeBalconyObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  if (grips.empty()) return eOk;
  // The vertical part of the drag is dropped; the elevation changes through the host record
  // instead.
  const OdGeVector2d v = planOffset(offset);
  for (void* entry : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(entry);
    if (!grip) continue;
    if (grip->index == VhGripAppData::kWholeEntityIndex) {
      for (OdGePoint2d& p : outline_) p += v;
    } else if (grip->index >= 0 && static_cast<std::size_t>(grip->index) < outline_.size()) {
      outline_[static_cast<std::size_t>(grip->index)] += v;
    }
  }
  recordGraphicsModified();
  return eOk;
}

// --- filing

void VhShadowFreeBalconyObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  // The order and types of these writes must match dwgInFields. A new field belongs at the end,
  // with a higher kFilingVersion and its own version test in the reader.
  writeObstacleHead(pFiler, kFilingVersion);
  pFiler->wrDouble(thickness_);
  pFiler->wrDouble(elevation_);
  writeFiledOutline(pFiler, outline_);
  // The mask passes through a signed 16-bit value and back without losing a bit: 0xFFFF is written
  // as -1 and read as 0xFFFF again.
  pFiler->wrInt16(static_cast<OdInt16>(monthsPresenceProfile_));
}

OdResult VhShadowFreeBalconyObj::dwgInFields(OdDbDwgFiler* pFiler) {
  OdInt16 version = 0;
  if (const OdResult res = readObstacleHead(pFiler, kFilingVersion, version); res != eOk) return res;
  if (version >= 1) {
    thickness_ = pFiler->rdDouble();
    elevation_ = pFiler->rdDouble();
    if (const OdResult res = readFiledOutline(pFiler, outline_); res != eOk) return res;
  }
  // Version 1 data ends after the outline, so reading on would take bytes that belong to something
  // else; the mask keeps its current value.
  if (version >= 2) monthsPresenceProfile_ = static_cast<OdUInt16>(pFiler->rdInt16());
  recordGraphicsModified();
  // The two sizes are checked here because readFiledOutline has already checked the points.
  if (!allUsableValues(thickness_, elevation_)) return eInvalidInput;
  return pFiler->filerStatus();
}

VhShadowFreeBalconyObjPtr createShadowFreeBalcony(const vhShadowFreeBalconyData* data,
                                                  const std::vector<OdGePoint2d>& outline, const OdDbObjectId& levelId,
                                                  const OdDbObjectId& layerId) {
  VhShadowFreeBalconyObjPtr balcony = createThroughClass<VhShadowFreeBalconyObj>();
  // Null data leaves the defaults: 0.08 thick, elevation 0 and all months present.
  applyHostPayload(*balcony, VH_KIND_FREE_BALCONY, data);
  placeOnLevel(*balcony, levelId, layerId);
  balcony->setOutline(outline);
  return balcony;
}
