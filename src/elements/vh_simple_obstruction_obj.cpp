#include "elements/vh_simple_obstruction_obj.h"

#include "elements/vh_level_obj.h"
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
constexpr OdUInt8 kFillAlpha = 150;

}  // namespace

VhSimpleObstructionObj::VhSimpleObstructionObj() = default;

OdArray<OdGePoint2d> VhSimpleObstructionObj::outlinePoints() const {
  assertReadEnabled();
  return outline_;
}

OrientedBox2d VhSimpleObstructionObj::placementFrame() const {
  assertReadEnabled();
  if (outline_.empty()) return VhObstructionObj::placementFrame();
  OrientedBox2d box = OrientedBox2d::fromPoints(outline_.asArrayPtr(), outline_.size());
  box.halfU = std::max(box.halfU, kMinHalfSize);
  box.halfV = std::max(box.halfV, kMinHalfSize);
  return box;
}

void VhSimpleObstructionObj::setOutline(const OdArray<OdGePoint2d>& points) {
  assertWriteEnabled();
  outline_ = points;
  markFaceOutOfDate();
  markShellOutOfDate();
  recordGraphicsModified();
}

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

OdResult VhSimpleObstructionObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult res = VhObstructionObj::dwgInFields(pFiler); res != eOk) return res;
  const OdInt16 version = pFiler->rdInt16();
  if (version > kFilingVersion) return eMakeMeProxy;
  outline_.clear();
  if (version >= 1) {
    const OdInt32 count = pFiler->rdInt32();
    if (count < 0) return eInvalidInput;
    for (OdInt32 i = 0; i < count && pFiler->filerStatus() == eOk; ++i) outline_.push_back(pFiler->rdPoint2d());
  }
  markFaceOutOfDate();
  markShellOutOfDate();
  return pFiler->filerStatus();
}

void VhSimpleObstructionObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhObstructionObj::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrInt32(static_cast<OdInt32>(outline_.size()));
  for (const OdGePoint2d& p : outline_) pFiler->wrPoint2d(p);
}

VhSimpleObstructionObjPtr createSimpleObstruction(const ObstructionBaseParams* params,
                                                  const OdArray<OdGePoint2d>& outline, const OdDbObjectId& levelId,
                                                  const OdDbObjectId& layerId) {
  OdRxClass* cls = VhSimpleObstructionObj::desc();
  if (!cls) throw OdError(eNotRegistered);
  VhSimpleObstructionObjPtr obstruction = VhSimpleObstructionObj::cast(cls->create().get());
  if (obstruction.isNull()) throw OdError(eNotThatKindOfClass);
  if (params) {
    obstruction->setConstrainsHeight(params->constrainsHeight);
    obstruction->setHeight(params->height);
  }
  obstruction->setOutline(outline);
  obstruction->setLevelId(levelId);
  obstruction->setColorIndex(OdCmEntityColor::kACIbyLayer);
  if (!layerId.isNull()) obstruction->setLayer(layerId);
  return obstruction;
}
