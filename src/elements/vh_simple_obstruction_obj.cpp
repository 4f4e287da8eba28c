/*
 * Handles an obstacle described by an outline in plan and a height. The outline is an ordered list
 * of 2D points, treated as closed from the last point back to the first, and drawing, snapping,
 * grips and export are derived from it. Whatever changes the list marks the face and shell kept by
 * the base class as out of date. The elevation is not stored here but asked from the level entity
 * when it is needed, while the height and its constraint come from the host record or the creation
 * parameters.
 */
#include "elements/vh_simple_obstruction_obj.h"

#include "elements/host_values.h"
#include "elements/plain_entity_export.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "engine/create_through_class.h"
#include "geometry/planar/vh_geometric.h"
#include "engine/engine_names.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS_EX(VhSimpleObstructionObj, VhObstructionObj, VhSimpleObstructionObj::pseudoConstructor,
                       kVhClassDwgVersion, kVhClassMaintVersion, 0x8E, "VhSimpleObstructionObj",
                       "VHSIMPLEOBSTRUCTIONOBJ", "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhSimpleObstructionObj);

namespace {

constexpr double kMinHalfSize = 0.001;
// Two doubles a filed point.
constexpr std::size_t kFiledPointBytes = 16;
constexpr OdUInt8 kFillAlpha = 150;
// Two non-adjacent edges closer than a centimetre count as crossing.
const OdGeTol kSimplicityTol(0.01, 0.01);

// An element without a level is placed at elevation 0.
double levelElevationOf(const VhSelectableObj& element) {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(element.openLevel());
  return level.isNull() ? 0.0 : level->elevation();
}

}  // namespace

VhSimpleObstructionObj::VhSimpleObstructionObj() = default;

OdArray<OdGePoint2d> VhSimpleObstructionObj::outlinePoints() const {
  assertReadEnabled();
  return outline_;
}

// An empty outline has no box and falls back to the base class's frame. Half sizes are raised to
// at least 0.001, so points on one straight line, whose box has a half width of 0, still give a
// box with some area.
OrientedBox2d VhSimpleObstructionObj::placementFrame() const {
  assertReadEnabled();
  if (outline_.empty()) return VhObstructionObj::placementFrame();
  OrientedBox2d box = OrientedBox2d::fromPoints(outline_.asArrayPtr(), outline_.size());
  box.halfU = std::max(box.halfU, kMinHalfSize);
  box.halfV = std::max(box.halfV, kMinHalfSize);
  return box;
}

// The points are taken as given, so callers have to hand over an outline without crossings.
void VhSimpleObstructionObj::setOutline(const OdArray<OdGePoint2d>& points) {
  assertWriteEnabled();
  outline_ = points;
  markFaceOutOfDate();
  markShellOutOfDate();
  recordGraphicsModified();
}

// Repeating the first point closes the line, so four corners give a polyline of five points. Fewer
// than two points draw nothing and still return true, which ends the drawing.
bool VhSimpleObstructionObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  if (outline_.size() < 2) return true;
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  const double z = level.isNull() ? 0.0 : level->elevation();
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  traits.setLayer(layerId());
  std::vector<OdGePoint3d> points;
  for (const OdGePoint2d& p : outline_) points.emplace_back(p.x, p.y, z);
  points.push_back(points.front());
  pWd->rawGeometry().polyline(static_cast<OdInt32>(points.size()), points.data());
  return true;
}

void VhSimpleObstructionObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  drawPlanOutline(pVd, effectiveColor(), kFillAlpha);
}

void VhSimpleObstructionObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  drawPrism(pVd, effectiveColor());
}

// Each point is transformed as (x, y, 0) and its new z is dropped, so a move along z leaves the
// outline as it is. A quarter turn about the z axis at the origin takes (3,0) to (0,3).
OdResult VhSimpleObstructionObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  for (OdGePoint2d& p : outline_) {
    OdGePoint3d q(p.x, p.y, 0.0);
    q.transformBy(xform);
    p.set(q.x, q.y);
  }
  markFaceOutOfDate();
  markShellOutOfDate();
  recordGraphicsModified();
  return eOk;
}

bool VhSimpleObstructionObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  // The base exports the attached label; if that fails, no hatch is written.
  if (!VhSelectableObj::writePlainEntities(target, displayMode)) return false;
  OdCmColor byLayer;
  byLayer.setColorIndex(OdCmEntityColor::kACIbyLayer);
  return appendObstructionHatch(target, layerNameOf(*this), byLayer, outlinePoints());
}

void VhSimpleObstructionObj::setFromHostRecord(const vhEntityData* record) {
  if (!record || record->kind != VH_KIND_SIMPLE_OBSTRUCTION || !record->payload) return;
  const auto* data = static_cast<const vhSimpleObstructionData*>(record->payload);
  // Tested before the first setter, so an unusable height leaves the constraint flag unchanged as
  // well.
  if (!isUsableValue(data->height)) return;
  setConstrainsHeight(data->constrainsHeight != 0);
  setHeight(data->height);
}

// The counterpart of setFromHostRecord: it fills these two fields and leaves the rest of the
// caller's record alone.
void VhSimpleObstructionObj::fillHostRecord(vhSimpleObstructionData& data) const {
  data.constrainsHeight = constrainsHeight() ? 1 : 0;
  data.height = height();
}

OdResult VhSimpleObstructionObj::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&,
                                                   const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& points,
                                                   OdIntArray&) const {
  assertReadEnabled();
  // An element that is not in the database offers no snap points.
  if (!isPersistent()) return eInvalidInput;
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  bool own = false;
  const double z = level.isNull() ? 0.0 : level->getShowingElevation(0.0, own);
  const unsigned n = outline_.size();
  if (mode == OdDb::kOsModeEnd) {
    for (const OdGePoint2d& p : outline_) points.push_back(OdGePoint3d(p.x, p.y, z));
    return eOk;
  }
  if (mode != OdDb::kOsModeMid) return eInvalidInput;
  // The closing edge first, then the edges in outline order.
  for (unsigned k = 0; k < n; ++k) {
    // Adding n first keeps the unsigned index from wrapping at k = 0: with four corners (0 + 4 -
    // 1) % 4 is 3, the edge from the last corner to the first. An empty outline does not enter the
    // loop, so there is no division by 0.
    const OdGePoint2d& a = outline_[(k + n - 1) % n];
    const OdGePoint2d& b = outline_[k];
    points.push_back(OdGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, z));
  }
  return eOk;
}

OdResult VhSimpleObstructionObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&,
                                                  int) const {
  assertReadEnabled();
  if (!isOnCurrentLevel()) return eInvalidInput;
  const double z = levelElevationOf(*this);
  // The grip index is the point's position in outline_; subMoveGripPointsAt uses it to find the
  // corner again.
  for (unsigned i = 0; i < outline_.size(); ++i)
    grips.push_back(makeEntityGrip(OdGePoint3d(outline_[i].x, outline_[i].y, z), static_cast<int>(i),
                                   VhGripAppData::kEdgeKind));
  OdGePoint2d c;
  // If no centroid can be computed, the grip for moving the whole outline is left out.
  if (VhGeometric::_polyCentroIdXY(outline_, c))
    grips.push_back(makeEntityGrip(OdGePoint3d(c.x, c.y, z), VhGripAppData::kWholeEntityIndex,
                                   VhGripAppData::kWholeEntityKind));
  return eOk;
}

// Grips are applied one after another, so each corner is tested against the outline as the earlier
// grips left it. A rejected corner is put back while the others still move; eInvalidInput can
// therefore come with part of the change made. The z of the offset is ignored.
OdResult VhSimpleObstructionObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  if (grips.empty()) return eOk;
  const OdGeVector2d v(offset.x, offset.y);
  OdResult result = eOk;
  for (void* entry : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(entry);
    if (!grip) continue;
    if (grip->index == VhGripAppData::kWholeEntityIndex) {
      // Shifting all points by one vector keeps the shape, so no crossing test is needed.
      for (OdGePoint2d& p : outline_) p += v;
    } else if (grip->index >= 0 && static_cast<unsigned>(grip->index) < outline_.size()) {
      const OdArray<OdGePoint2d> before = outline_;
      outline_[static_cast<unsigned>(grip->index)] += v;
      // A result other than 0 rejects the move. In the square (0,0), (4,0), (4,4), (0,4), dragging
      // the first corner to (6,2) makes the edge from (0,4) cut the side at x = 4, so the corner
      // goes back.
      if (VhGeometric::_isSimplePolygon(outline_, kSimplicityTol) != 0) {
        outline_ = before;
        result = eInvalidInput;
        continue;
      }
    } else {
      // An unknown index has changed nothing, so the marks below are skipped.
      continue;
    }
    markFaceOutOfDate();
    markShellOutOfDate();
  }
  recordGraphicsModified();
  return result;
}

OdResult VhSimpleObstructionObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult res = VhObstructionObj::dwgInFields(pFiler); res != eOk) return res;
  const OdInt16 version = pFiler->rdInt16();
  if (version > kFilingVersion) return eMakeMeProxy;
  // The object may already hold points when it is read, and those must not mix with the filed
  // ones.
  outline_.clear();
  if (version >= 1) {
    // The count is checked against the data left: 160 bytes allow at most ten points. Dividing the
    // remainder, instead of multiplying the count, cannot overflow.
    const OdInt32 count = pFiler->rdInt32();
    // A count the file cannot hold is damage, not a reason to allocate.
    if (count < 0 || static_cast<std::size_t>(count) > pFiler->bytesLeft() / kFiledPointBytes) return eInvalidInput;
    for (OdInt32 i = 0; i < count && pFiler->filerStatus() == eOk; ++i) outline_.push_back(pFiler->rdPoint2d());
  }
  markFaceOutOfDate();
  markShellOutOfDate();
  // A single unusable coordinate fails the whole read, since boxes, centroids and crossing tests
  // are computed from these points.
  for (const OdGePoint2d& p : outline_)
    if (!allUsableValues(p.x, p.y)) return eInvalidInput;
  return pFiler->filerStatus();
}

// The count goes before the points because the reader needs it to know where they end.
void VhSimpleObstructionObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhObstructionObj::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrInt32(static_cast<OdInt32>(outline_.size()));
  for (const OdGePoint2d& p : outline_) pFiler->wrPoint2d(p);
}

// Null params leave height and constraint at the new object's defaults, and a null layer id leaves
// its layer alone. Nothing here adds the object to a database.
VhSimpleObstructionObjPtr createSimpleObstruction(const ObstructionBaseParams* params,
                                                  const OdArray<OdGePoint2d>& outline, const OdDbObjectId& levelId,
                                                  const OdDbObjectId& layerId) {
  VhSimpleObstructionObjPtr obstruction = createThroughClass<VhSimpleObstructionObj>();
  if (params) {
    obstruction->setConstrainsHeight(params->constrainsHeight);
    obstruction->setHeight(params->height);
  }
  obstruction->setOutline(outline);
  obstruction->setLevelId(levelId);
  // With ByLayer, effectiveColor takes the colour from the element's layer.
  obstruction->setColorIndex(OdCmEntityColor::kACIbyLayer);
  if (!layerId.isNull()) obstruction->setLayer(layerId);
  return obstruction;
}
