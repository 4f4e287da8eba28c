/*
 * Gives the shadow obstacles a common filing head, written and read in the same order, base fields
 * before version, and common traits for transient drawing.
 */
#include "shadows/entities/vh_shadow_obstacle_obj.h"

#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiWorldDraw.h"

std::uint16_t VhShadowObstacleObj::monthMask() const {
  assertReadEnabled();
  return monthsPresenceProfile_;
}

void VhShadowObstacleObj::writeObstacleHead(OdDbDwgFiler* pFiler, OdInt16 version) const {
  VhSelectableObj::dwgOutFields(pFiler);
  pFiler->wrInt16(version);
}

OdResult VhShadowObstacleObj::readObstacleHead(OdDbDwgFiler* pFiler, OdInt16 newest, OdInt16& version) {
  assertWriteEnabled();
  if (const OdResult res = VhSelectableObj::dwgInFields(pFiler); res != eOk) return res;
  version = pFiler->rdInt16();
  // The version is handed out even when it is too new, so callers must test the result before
  // reading on, since the fields behind it have an unknown layout.
  return version > newest ? eMakeMeProxy : eOk;
}

void VhShadowObstacleObj::setTransientTraits(OdGiWorldDraw* pWd) const {
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  traits.setFillType(kOdGiFillAlways);
}
