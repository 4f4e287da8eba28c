/*
 * Gives a wall guest a plain rectangle as its symbol and leaves the plan, the thermal prism, the
 * plain export and the line intersection to shared opening helpers. Parameters arrive through
 * applyParams, both when a module is created and when a host record is applied later.
 */
#include "elements/vh_opaque_mod_obj.h"

#include "engine/create_through_class.h"
#include "engine/engine_names.h"
#include "geometry/planar/oriented_box_2d.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "structures/structure_key.h"

ODRX_DEFINE_MEMBERS_EX(VhOpaqueModObj, VhGuestObj, VhOpaqueModObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhOpaqueModObj", "VHOpaqueModBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhOpaqueModObj);

// Defaults that hold until parameters are applied; the bottom at 0.9 plus the height of 1.4 puts
// the top at 2.3.
VhOpaqueModObj::VhOpaqueModObj() {
  width_ = 0.8;
  height_ = 1.4;
  bottomHeight_ = 0.9;
  alignment_ = kOnSecondFace;
}

int VhOpaqueModObj::structureKind() const { return kVhStrWall; }

void drawOpaqueModSymbol(OdGiGeometry& geometry, const OrientedBox2d& box, double z, bool filled) {
  drawGuestRectangle(geometry, box, z, filled);
}

bool VhOpaqueModObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  setTransientTraits(pWd->subEntityTraits());
  drawOpaqueModSymbol(pWd->rawGeometry(), placementFrame(), levelElevation(), false);
  return true;
}

void VhOpaqueModObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  drawPlainOpeningPlan(pVd, &drawOpaqueModSymbol);
}

void VhOpaqueModObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  drawOpeningPrism(pVd);
}

bool VhOpaqueModObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  return writeOpeningRectangle(target, displayMode);
}

OdResult VhOpaqueModObj::intersectWithLine(const OdGePoint3d& reference, const OdGeLinearEnt3d* line,
                                           OdGePoint3d& intersection) const {
  return intersectOpeningWithLine(reference, line, intersection);
}

void VhOpaqueModObj::applyParams(const vhGuestData* p) {
  if (!p) return;
  applyGuestData(*p, true);
  setAlignment(p->flag1);
}

void VhOpaqueModObj::setFromHostRecord(const vhEntityData* record) {
  // The payload carries no type of its own, so the kind must be checked before the cast below; a
  // record of another kind changes nothing.
  if (!record || record->kind != VH_KIND_OPAQUE_MODULE || !record->payload) return;
  applyParams(static_cast<const vhGuestData*>(record->payload));
}

VhOpaqueModObjPtr createOpaqueMod(const vhGuestData* params, const OdGePoint2d& position,
                                  const OdDbObjectId& levelId, const OdDbObjectId& hostId,
                                  const OdDbObjectId& layerId) {
  VhOpaqueModObjPtr module = createThroughClass<VhOpaqueModObj>();
  // Applied before placement, so placeNewGuest meets the module with its final size and alignment.
  // With null parameters the constructor's defaults stay, 0.8 wide and 1.4 high.
  module->applyParams(params);
  placeNewGuest(*module, levelId, position, hostId, layerId);
  return module;
}
