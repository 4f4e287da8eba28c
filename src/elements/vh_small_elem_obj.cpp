/*
 * Draws a small wall element in plan as a circle with two chords and exports the same figure as
 * plain circle and line entities. smallElemSymbol() works out the geometry for both, so screen and
 * export agree. The class adds no stored field to its base, which is why it has no filing methods
 * here. Host data passes through applyParams(), whether it comes from setFromHostRecord() or
 * createSmallElem().
 */
#include "elements/vh_small_elem_obj.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "elements/plain_entity_export.h"
#include "elements/structure_queries.h"
#include "engine/create_through_class.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbLine.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "structures/structure_key.h"

ODRX_DEFINE_MEMBERS_EX(VhSmallElemObj, VhGuestObj, VhSmallElemObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhSmallElementObj", "VHSMLEBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhSmallElemObj);

namespace {

constexpr double kRadiusInset = 0.01;
// Both chord offsets are angles in radians, about 5.7 and 28.6 degrees.
constexpr double kChordNear = 0.1;
constexpr double kChordFar = 0.5;

}  // namespace

// In metres: a new element is 10 cm by 10 cm, at bottom height 0, until host data replaces these
// values.
VhSmallElemObj::VhSmallElemObj() {
  width_ = 0.1;
  height_ = 0.1;
  bottomHeight_ = 0.0;
  alignment_ = kCentred;
}

int VhSmallElemObj::structureKind() const { return kVhStrSmallElement; }

// The chords mirror each other about the box's V axis, starting close together on its positive
// side and spreading towards the other. With halfV 0.12 the radius is 0.11; with V at 90 degrees
// one chord runs from about 95.7 to -118.6 degrees and the other from 84.3 to -61.4. Their ends
// are then about 0.022 apart at the near side and 0.105 at the far side.
SmallElemSymbol smallElemSymbol(const OrientedBox2d& box, double z) {
  SmallElemSymbol s;
  s.centre = OdGePoint3d(box.centre.x, box.centre.y, z);
  // A wall narrower than the inset would give a negative radius.
  s.radius = std::max(0.0, box.halfV - kRadiusInset);
  const double theta = box.axisV.angle();
  // Each chord end lies on the circle, at the symbol's own elevation.
  const auto at = [&](double a) { return s.centre + OdGeVector3d(std::cos(a), std::sin(a), 0.0) * s.radius; };
  s.chords[0][0] = at(theta + kChordNear);
  s.chords[0][1] = at(theta - std::numbers::pi - kChordFar);
  s.chords[1][0] = at(theta - kChordNear);
  s.chords[1][1] = at(theta - std::numbers::pi + kChordFar);
  return s;
}

void drawSmallElemSymbol(OdGiGeometry& geometry, const OrientedBox2d& box, double z) {
  const SmallElemSymbol s = smallElemSymbol(box, z);
  geometry.circle(s.centre, s.radius, OdGeVector3d::kZAxis);
  geometry.worldLine(s.chords[0]);
  geometry.worldLine(s.chords[1]);
}

bool VhSmallElemObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  setTransientTraits(pWd->subEntityTraits());
  drawSmallElemSymbol(pWd->rawGeometry(), placementFrame(), levelElevation());
  return true;
}

void VhSmallElemObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  double z = 0.0;
  bool full = false;
  // When this returns false nothing is drawn; otherwise it has set the elevation and the full
  // flag.
  if (!beginPlanDrawing(pVd, z, full)) return;
  const OrientedBox2d box = placementFrame();
  drawSmallElemSymbol(pVd->rawGeometry(), box, z);
  if (!full) return;
  setPlanFillTraits(pVd);
  // The symbol takes no fill argument, unlike the slit's: this pass differs from the first only in
  // the traits set just before it.
  drawSmallElemSymbol(pVd->rawGeometry(), box, z);
}

bool VhSmallElemObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  // The base class has its say first, and its refusal ends the export before model space is opened
  // for writing.
  if (!VhSelectableObj::writePlainEntities(target, displayMode) || !target) return false;
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(target->getModelSpaceId(), OdDb::kForWrite);
  if (space.isNull()) return false;
  const std::uint32_t word = structureDisplayColor(getEntityDocument(this), structureNumber_, kVhStrSmallElement,
                                                   displayMode, colourWordOf(effectiveColor()));
  const OdCmColor colour = plainColourOf(word);
  const OdString layerName = layerNameOf(*this);
  // The export is flat: the symbol is built at elevation 0, not at the storey's.
  const SmallElemSymbol s = smallElemSymbol(placementFrame(), 0.0);
  // The order matters: the database defaults would overwrite a layer or colour set earlier, so
  // both are set last.
  const auto append = [&](OdDbEntity* entity) {
    entity->setDatabaseDefaults(target);
    space->appendOdDbEntity(entity);
    putOnLayer(*entity, layerName);
    entity->setColor(colour);
  };
  // A circle of radius 0 is no circle to the plain export; the chords still mark the element.
  if (s.radius > 0.0) {
    OdSmartPtr<OdDbCircle> circle = OdDbCircle::createObject();
    circle->setCenter(s.centre);
    circle->setRadius(s.radius);
    append(circle.get());
  }
  for (const auto& chord : s.chords) {
    OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
    line->setStartPoint(chord[0]);
    line->setEndPoint(chord[1]);
    append(line.get());
  }
  return true;
}

void VhSmallElemObj::applyParams(const vhGuestData* p) {
  if (!p) return;
  applyGuestData(*p, false);
  // A small-element record carries its alignment in flag1, whereas a slit record has it in flag2
  // and uses flag1 for the full-height flag.
  setAlignment(p->flag1);
}

void VhSmallElemObj::setFromHostRecord(const vhEntityData* record) {
  // Only the kind tells what the untyped payload points to, so a record of another kind is ignored
  // and the element stays as it was.
  if (!record || record->kind != VH_KIND_SMALL_ELEMENT || !record->payload) return;
  applyParams(static_cast<const vhGuestData*>(record->payload));
}

VhSmallElemObjPtr createSmallElem(const vhGuestData* params, const OdGePoint2d& position,
                                  const OdDbObjectId& levelId, const OdDbObjectId& hostId,
                                  const OdDbObjectId& layerId) {
  VhSmallElemObjPtr element = createThroughClass<VhSmallElemObj>();
  // With null params the constructor's values stand, and the element is still placed on its host.
  element->applyParams(params);
  placeNewGuest(*element, levelId, position, hostId, layerId);
  return element;
}
