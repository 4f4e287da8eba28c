/*
 * Gives the wall opening of VhGuestObj what makes it a door: default sizes, a plan symbol, two
 * flip grips and the reading of its host record. drawDoorSymbol serves the transient drawing
 * directly and the normal plan as a callback, so both show the same leaf and arc. subGetGripPoints
 * tags its two grips with indexes that applyGripAction later maps to flags. createDoor makes the
 * object, fills it through applyParams and only then places it on its wall.
 */
#include "elements/vh_door_obj.h"

#include <cmath>

#include "elements/vh_grip_app_data.h"
#include "engine/create_through_class.h"
#include "engine/engine_names.h"
#include "geometry/planar/oriented_box_2d.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "structures/structure_key.h"

// VHDOORBJ is the DXF record name; changing it would keep existing DXF drawings from finding this
// class.
ODRX_DEFINE_MEMBERS_EX(VhDoorObj, VhGuestObj, VhDoorObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhDoorObj", "VHDOORBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhDoorObj);

namespace {

constexpr double kQuarterTurn = 1.5707963267948966;
constexpr int kOpeningGripMode = 3;

OdGePoint3d lifted(const OdGePoint2d& p, double z) { return OdGePoint3d(p.x, p.y, z); }

}  // namespace

VhDoorObj::VhDoorObj() {
  width_ = 0.8;
  height_ = 2.1;
  bottomHeight_ = 0.0;
  alignment_ = kOnSecondFace;
  flipSide_ = kSidePlain;
  flipHand_ = kHandPlain;
}

int VhDoorObj::structureKind() const { return kVhStrDoor; }

void drawDoorSymbol(OdGiGeometry& geometry, const OrientedBox2d& box, double z, bool filled) {
  drawGuestRectangle(geometry, box, z, filled);
  const OdArray<OdGePoint3d> c = box.corners3d(z);
  // The leaf and the arc index corners 0 and 1, so a box that does not yield four corners shows
  // its rectangle alone.
  if (c.size() != 4) return;
  const double w = 2.0 * box.halfU;
  const OdGeVector3d v(box.axisV.x, box.axisV.y, 0.0);
  const OdGePoint3d leaf[2] = {c[1], c[1] - v * w};
  geometry.worldLine(leaf);
  const OdGeVector2d& u = box.axisU;
  // The sign of turn tells a right-handed frame from a mirrored one, and the arc's normal follows
  // it so that the sweep ends on the leaf. With U (1,0) and V (0,1) it turns about +Z and takes a
  // start along (-1,0) to (0,-1), which is -V. With V (0,-1) it turns about -Z and ends at (0,1),
  // again -V.
  const double turn = std::atan2(u.crossProduct(box.axisV), u.dotProduct(box.axisV));
  geometry.circularArc(c[1], w, turn >= 0.0 ? OdGeVector3d::kZAxis : -OdGeVector3d::kZAxis, c[0] - c[1],
                       kQuarterTurn, kOdGiArcSimple);
}

bool VhDoorObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  setTransientTraits(pWd->subEntityTraits());
  drawDoorSymbol(pWd->rawGeometry(), placementFrame(), levelElevation(), false);
  return true;
}

void VhDoorObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  drawPlainOpeningPlan(pVd, &drawDoorSymbol);
}

void VhDoorObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  drawOpeningPrism(pVd);
}

OdResult VhDoorObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double size, int gripSize,
                                     const OdGeVector3d& viewDir, int flags) const {
  if (const OdResult r = VhGuestObj::subGetGripPoints(grips, size, gripSize, viewDir, flags); r != eOk) return r;
  const OrientedBox2d box = placementFrame();
  const double z = levelElevation(), half = width_ / 2.0;
  const OdGePoint2d hinge = box.centre - box.axisV * half;
  grips.push_back(makeOpeningGrip(lifted(hinge, z), kHingeGripIndex, kOpeningGripMode,
                                  OdGeVector3d(-box.axisU.x, -box.axisU.y, 0.0)));
  grips.push_back(makeOpeningGrip(lifted(hinge + box.axisU * half, z), kSwingGripIndex, kOpeningGripMode,
                                  OdGeVector3d(box.axisV.x, box.axisV.y, 0.0)));
  return eOk;
}

// Flips a stored flag and answers eRebuild. A grip without app data returns before anything is
// marked; an index of neither flip grip still records a graphics change but returns eOk.
int VhDoorObj::applyGripAction(const OdDbGripData& grip) {
  assertWriteEnabled();
  const VhGripAppData* data = gripAppDataOf(grip);
  if (!data) return eOk;
  int result = eOk;
  if (data->index == kHingeGripIndex) {
    flipHand_ = toggled(flipHand_);
    result = eRebuild;
  } else if (data->index == kSwingGripIndex) {
    flipSide_ = toggled(flipSide_);
    result = eRebuild;
  }
  recordGraphicsModified();
  return result;
}

bool VhDoorObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  return writeOpeningRectangle(target, displayMode);
}

OdResult VhDoorObj::intersectWithLine(const OdGePoint3d& reference, const OdGeLinearEnt3d* line,
                                      OdGePoint3d& intersection) const {
  return intersectOpeningWithLine(reference, line, intersection);
}

void VhDoorObj::applyParams(const vhGuestData* p) {
  if (!p) return;
  applyGuestData(*p, true);
  setAlignment(p->flag1);
  setFlagA(p->flag2);
  setFlipHand(p->flag3);
}

void VhDoorObj::setFromHostRecord(const vhEntityData* record) {
  // The kind decides the payload's type, so it is checked before the cast.
  if (!record || record->kind != VH_KIND_DOOR || !record->payload) return;
  applyParams(static_cast<const vhGuestData*>(record->payload));
}

VhDoorObjPtr createDoor(const vhGuestData* params, const OdGePoint2d& position, const OdDbObjectId& levelId,
                        const OdDbObjectId& hostId, const OdDbObjectId& layerId) {
  VhDoorObjPtr door = createThroughClass<VhDoorObj>();
  // With null params the door keeps the constructor's 0.8 by 2.1 opening and is placed all the
  // same.
  door->applyParams(params);
  placeNewGuest(*door, levelId, position, hostId, layerId);
  return door;
}
