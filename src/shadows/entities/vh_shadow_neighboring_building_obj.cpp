/*
 * Holds a plan outline and a height as one drawing entity and derives the plan polygon, the
 * thermal prism, XML, snaps, grips, extents and filed fields from them. Host records supply the
 * height and the month profile only; the outline arrives through setOutline or filing and is then
 * changed by transforms and grip drags. Plan drawing, snaps and grips use the current storey's
 * elevation, while the prism and the extents start from the building's own storey. Changes to the
 * members need write access, and a completed change marks the graphics modified so that the entity
 * is redrawn.
 */
#include "shadows/entities/vh_shadow_neighboring_building_obj.h"

#include <algorithm>
#include <ostream>

#include "elements/host_values.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "engine/create_through_class.h"
#include "engine/engine_names.h"
#include "elements/element_drawing.h"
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

// The registered parent is VhSelectableObj although the C++ base is VhShadowObstacleObj, because
// that base has no entry in the class table; naming it here would refer to a class descriptor that
// does not exist.
ODRX_DEFINE_MEMBERS_EX(VhShadowNeighboringBuildingObj, VhSelectableObj,
                       VhShadowNeighboringBuildingObj::pseudoConstructor, kVhClassDwgVersion, kVhClassMaintVersion,
                       0x8E, "VhShadowNeighboringBuildingObj", "VHSHADOWNEIGHBORINGBUILDINGOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhShadowNeighboringBuildingObj);

namespace {

// Two non-adjacent edges closer than a centimetre count as crossing.
const OdGeTol kOutlineSimplicityTol(0.01, 0.01);

}  // namespace

// Starts present in all months. This also matters when filing: a version 1 record holds no
// profile, so a freshly constructed object keeps this value after reading one.
VhShadowNeighboringBuildingObj::VhShadowNeighboringBuildingObj() : VhShadowObstacleObj(kAllMonthsPresent) {}

bool VhShadowNeighboringBuildingObj::spansCurrentLevel() const {
  assertReadEnabled();
  return levelSpanReachesCurrent(*this, height_);
}

double VhShadowNeighboringBuildingObj::height() const {
  assertReadEnabled();
  return height_;
}

void VhShadowNeighboringBuildingObj::getOutline(OdArray<OdGePoint2d>& out) const {
  assertReadEnabled();
  out.clear();
  for (const OdGePoint2d& p : outline_) out.push_back(p);
}

// Returns a reference to the member itself, so a caller that needs the points beyond the next
// edit, transform or read must copy them.
const std::vector<OdGePoint2d>& VhShadowNeighboringBuildingObj::outline() const {
  assertReadEnabled();
  return outline_;
}

// Stores the points as given, without the crossing test that grip edits run; a caller that needs a
// simple polygon has to check it beforehand.
void VhShadowNeighboringBuildingObj::setOutline(const std::vector<OdGePoint2d>& points) {
  assertWriteEnabled();
  outline_ = points;
  recordGraphicsModified();
}

void VhShadowNeighboringBuildingObj::fillHostRecord(vhShadowNeighboringBuildingData& data) const {
  assertReadEnabled();
  data.height = height_;
  data.monthsPresenceProfile = monthsPresenceProfile_;
}

void VhShadowNeighboringBuildingObj::setFromHostRecord(const vhEntityData* record) {
  const auto* data = hostPayload<vhShadowNeighboringBuildingData>(record, VH_KIND_NEIGHBORING_BUILDING);
  if (!data) return;
  // The check comes before write access is asserted and before any member is assigned, so a
  // rejected height leaves the old height and the old profile together.
  if (!allUsableValues(data->height)) return;
  assertWriteEnabled();
  height_ = data->height;
  monthsPresenceProfile_ = data->monthsPresenceProfile;
  recordGraphicsModified();
}

// --- drawing and export

bool VhShadowNeighboringBuildingObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  setTransientTraits(pWd);
  drawOutline2d(pWd->rawGeometry(), outline_, currentLevelElevationOr0(database()), true);
  return true;
}

void VhShadowNeighboringBuildingObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*,
                                                const OdGiTextStyle&) const {
  if (!spansCurrentLevel()) return;
  pVd->subEntityTraits().setLayer(layerId());
  applyPlanFillRule(pVd, *this);
  // The outline is lowered by kVhGhostOffset from the current storey's elevation, unlike in
  // worldDrawTransient, which draws exactly at that elevation.
  drawOutline2d(pVd->rawGeometry(), outline_, currentLevelElevationOr0(database()) - kVhGhostOffset, true);
}

void VhShadowNeighboringBuildingObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*,
                                                 const OdGiTextStyle&) const {
  const double base = absoluteLevelElevation(*this);
  // The prism runs from the building's own storey, not the current one: with a base of 3.0 and a
  // height of 6.0 it spans z 3.0 to 9.0. There is no storey test here, so it is drawn whichever
  // storey is current.
  drawObstaclePrism(pVd, *this, outline_, base, base + height_, true, true);
}

bool VhShadowNeighboringBuildingObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  return writeOutlineRegions(*this, target, displayMode, outline_);
}

void VhShadowNeighboringBuildingObj::writeXml(std::ostream& out) const {
  VhSelectableObj::writeXml(out);
  assertReadEnabled();
  out << xmlNumber("<height>%.10f</height>", height_);
  writePresenceXml(out, monthsPresenceProfile_);
}

// --- platform operations

OdResult VhShadowNeighboringBuildingObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  for (OdGePoint2d& p : outline_) p = transformPlanPoint(p, xform);
  recordGraphicsModified();
  return eOk;
}

OdResult VhShadowNeighboringBuildingObj::subGetGeomExtents(OdGeExtents3d& extents) const {
  assertReadEnabled();
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (level.isNull()) return eInvalidExtents;
  const double z = level->elevation();
  // Each corner adds a bottom and a top point, and the box sorts them itself, so a negative height
  // works too: z 3.0 with height -2.0 gives 1.0 to 3.0. An empty outline adds nothing, which is
  // why the box is checked before eOk is returned.
  for (const OdGePoint2d& p : outline_) {
    extents.addPoint(OdGePoint3d(p.x, p.y, z));
    extents.addPoint(OdGePoint3d(p.x, p.y, z + height_));
  }
  return extents.isValidExtents() ? eOk : eInvalidExtents;
}

OdResult VhShadowNeighboringBuildingObj::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&,
                                                           const OdGePoint3d&, const OdGeMatrix3d&,
                                                           OdGePoint3dArray& points, OdIntArray&) const {
  assertReadEnabled();
  if (!isPersistent()) return eInvalidInput;
  const double z = currentLevelElevationOr0(database());
  // Only end and midpoint snaps are offered; another mode is answered with eInvalidInput and
  // leaves the points untouched.
  switch (mode) {
    case OdDb::kOsModeEnd: appendVertexSnaps(outline_, z, points); return eOk;
    case OdDb::kOsModeMid: appendMidSnaps(outline_, z, true, points); return eOk;
    default: return eInvalidInput;
  }
}

OdResult VhShadowNeighboringBuildingObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int,
                                                          const OdGeVector3d&, int) const {
  assertReadEnabled();
  if (!spansCurrentLevel()) return eInvalidInput;
  const double z = currentLevelElevationOr0(database());
  // The grip's index is the corner's position in outline_. subMoveGripPointsAt looks the corner up
  // by that number, so both must keep the same numbering.
  for (std::size_t i = 0; i < outline_.size(); ++i)
    grips.push_back(makeEntityGrip(OdGePoint3d(outline_[i].x, outline_[i].y, z), static_cast<int>(i),
                                   VhGripAppData::kEdgeKind));
  OdGePoint2d c;
  // The whole-entity grip sits at the centroid and is left out when none can be computed; the
  // corner grips remain available.
  if (VhGeometric::_polyCentroIdXY(outline_, c))
    grips.push_back(makeEntityGrip(OdGePoint3d(c.x, c.y, z), VhGripAppData::kWholeEntityIndex,
                                   VhGripAppData::kWholeEntityKind));
  return eOk;
}

OdResult VhShadowNeighboringBuildingObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset,
                                                             int) {
  assertWriteEnabled();
  if (grips.empty()) return eOk;
  const OdGeVector2d v = planOffset(offset);
  for (void* entry : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(entry);
    if (!grip) continue;
    // Moving every corner by the same vector cannot create a crossing, so this branch skips the
    // simplicity test below.
    if (grip->index == VhGripAppData::kWholeEntityIndex) {
      for (OdGePoint2d& p : outline_) p += v;
      continue;
    }
    // The range check guards against an index that no longer fits the outline. The test that
    // follows runs after each corner, so the first crossing ends the loop and later grips in the
    // array are not applied.
    if (grip->index >= 0 && static_cast<std::size_t>(grip->index) < outline_.size())
      outline_[static_cast<std::size_t>(grip->index)] += v;
    // The crossing outline is kept as moved; the caller learns of it from the result.
    if (VhGeometric::_isSimplePolygon(outline_, kOutlineSimplicityTol) != 0) {
      recordGraphicsModified();
      return eInvalidInput;
    }
  }
  recordGraphicsModified();
  return eOk;
}

// --- filing

void VhShadowNeighboringBuildingObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  writeObstacleHead(pFiler, kFilingVersion);
  pFiler->wrDouble(height_);
  writeFiledOutline(pFiler, outline_);
  // The cast keeps the 16 bits and changes only their reading: 0x8001 is filed as -32767, and the
  // cast back in dwgInFields restores 0x8001.
  pFiler->wrInt16(static_cast<OdInt16>(monthsPresenceProfile_));
}

OdResult VhShadowNeighboringBuildingObj::dwgInFields(OdDbDwgFiler* pFiler) {
  OdInt16 version = 0;
  if (const OdResult res = readObstacleHead(pFiler, kFilingVersion, version); res != eOk) return res;
  // Fields must be read in the order dwgOutFields writes them. Version 1 added height and outline,
  // version 2 the month profile; a field missing from an older record keeps the value the object
  // already has.
  if (version >= 1) {
    height_ = pFiler->rdDouble();
    if (const OdResult res = readFiledOutline(pFiler, outline_); res != eOk) return res;
  }
  if (version >= 2) monthsPresenceProfile_ = static_cast<OdUInt16>(pFiler->rdInt16());
  recordGraphicsModified();
  if (!allUsableValues(height_)) return eInvalidInput;
  return pFiler->filerStatus();
}

VhShadowNeighboringBuildingObjPtr createShadowNeighboringBuilding(const vhShadowNeighboringBuildingData* data,
                                                                  const std::vector<OdGePoint2d>& outline,
                                                                  const OdDbObjectId& levelId,
                                                                  const OdDbObjectId& layerId) {
  // The payload is applied first and may be absent, in which case the default height and the
  // all-months profile stay. The outline is a separate argument because the payload carries none.
  VhShadowNeighboringBuildingObjPtr building = createThroughClass<VhShadowNeighboringBuildingObj>();
  applyHostPayload(*building, VH_KIND_NEIGHBORING_BUILDING, data);
  placeOnLevel(*building, levelId, layerId);
  building->setOutline(outline);
  return building;
}
