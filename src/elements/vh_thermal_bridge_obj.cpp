/*
 * Ties a plan point to one or two walls and turns it into a drawn symbol, an export outline, XML,
 * a host record and drawing-file fields. The two wall ids decide the case throughout: equal ids
 * mean a bridge on one wall, different ids a bridge between two, and outline, grips and matching
 * each branch on this. Drawing and export take their corner points from thermalBridgeOutline, and
 * both draw methods pass them on to drawBridgeSymbol. The stored position is plan only, so each
 * user supplies its own height. matchWalls moves the position back onto the walls, while the plain
 * setters store what they are given.
 */
#include "elements/vh_thermal_bridge_obj.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

#include "elements/element_drawing.h"
#include "elements/host_values.h"
#include "elements/plain_entity_export.h"
#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "engine/create_through_class.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/vh_geometric.h"
#include "od/base/OdCmColor.h"
#include "od/base/OdCmTransparency.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "structures/vh_therm_structure.h"

ODRX_DEFINE_MEMBERS_EX(VhThermalBridgeObj, VhSelectableObj, VhThermalBridgeObj::pseudoConstructor,
                       kVhClassDwgVersion, kVhClassMaintVersion, 0x8E, "VhThermalBridgeObj",
                       "VHTHERMALBRIDEGEOBJ", "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhThermalBridgeObj);

namespace {

// Every structure lookup of a bridge uses this kind, so a structure number means something only
// together with it.
constexpr int kBridgeKind = 7;
// Half the side of the stand-alone square, which is therefore 0.2 wide. Two different ids get it
// whenever their wall strips give no four crossing points, not just for parallel walls.
constexpr double kParallelSquareHalf = 0.1;
// Added to both half extents of the wall's box in matchWalls, so a bridge that ended up slightly
// outside a changed wall is still accepted.
constexpr double kMatchMargin = 0.1;
// Does not fit a signed int, so the grip's creation and the comparison in subMoveGripPointsAt must
// both use the same cast to int; the cast value is negative.
constexpr OdUInt32 kLocationGripIndex = 0xEFFFFFFFu;

// A negative number is turned away before the lookup, and a number with no structure behind it
// also gives false.
bool qualifies(const OdDbDatabase* db, int number, int kind) {
  if (number < 0) return false;
  const VhThermStructure* s = findThermStructure(db, number, kind);
  return s && s->type != 0 && s->type != 6 && s->type != 9;
}

// The two lines along the faces of the wall's strip.
void faceLines(const VhWallObj& wall, OdGeLine2d& plus, OdGeLine2d& minus) {
  // Both lines run without end along the box's axis, so two strips can still cross when the walls
  // themselves stop short of each other.
  const OrientedBox2d box = wall.box();
  const OdGeLineSeg2d p = box.sidePlusV(), m = box.sideMinusV();
  plus = OdGeLine2d(p.startPoint(), box.axisU);
  minus = OdGeLine2d(m.startPoint(), box.axisU);
}

// The point of the segment a-b nearest to p.
OdGePoint2d nearestOnSegment(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& p) {
  // Projects p onto the line and clamps the parameter to the segment. For a = (0,0), b = (4,0), p
  // = (5,1) it is 20 / 16 = 1.25, clamped to 1, which gives b.
  const OdGeVector2d ab = b - a;
  const double l2 = ab.lengthSqrd();
  // Coinciding ends would divide by zero below. matchWalls does pass the same point twice, for a
  // wall without a track.
  if (l2 == 0.0) return a;
  return a + ab * std::clamp((p - a).dotProduct(ab) / l2, 0.0, 1.0);
}

// The part of the centre line a single-wall bridge may sit on: half a width in from each end;
// false when the wall is narrower than it is long.
bool bridgeTrack(const VhWallObj& wall, OdGePoint2d& from, OdGePoint2d& to) {
  // A wall of length 4 and width 0.3 gives a track from 0.15 to 3.85 along the centre line. With
  // width equal to length both ends fall on the middle. When the width exceeds the length the
  // result is false and from and to stay untouched, so callers must not use them.
  const OdGeLineSeg2d s = wall.getCenterLine();
  const double length = s.length(), w = wall.width();
  if (w > length) return false;
  from = s.startPoint() + s.direction() * (w / 2.0);
  to = s.startPoint() + s.direction() * (length - w / 2.0);
  return true;
}

// The format must take exactly two doubles. Text beyond 159 characters is cut by snprintf.
std::string formatted(const char* format, double a, double b) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

}  // namespace

VhThermalBridgeObj::VhThermalBridgeObj() = default;

// --- element operations

int VhThermalBridgeObj::structureKind() const { return kBridgeKind; }

// Without a level that can be opened the height is 0.0 rather than an error, so callers cannot
// tell the two apart.
double VhThermalBridgeObj::levelElevation() const {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  return level.isNull() ? 0.0 : level->elevation();
}

// The height is read from the level on each call and not stored, so it follows a storey whose
// elevation changes.
OdResult VhThermalBridgeObj::locationPoint3d(OdGePoint3d& point) const {
  assertReadEnabled();
  point.set(location_.x, location_.y, levelElevation());
  return eOk;
}

// Adds the normals of both walls and scales the sum to length 1: (1,0,0) and (0,1,0) give about
// (0.707, 0.707, 0). The same wall twice gives that wall's own direction. A normal is written even
// when the result is eNotApplicable.
OdResult VhThermalBridgeObj::outwardNormal(OdGeVector3d& normal) const {
  assertReadEnabled();
  // The Y axis is set first so that a wall that cannot be opened still adds a defined direction to
  // the sum.
  const auto wallNormal = [](const OdDbObjectId& id, OdGeVector3d& n) {
    n = OdGeVector3d::kYAxis;
    const VhWallObjPtr wall = openAsOrNull<VhWallObj>(id);
    return wall.isNull() ? eNotApplicable : wall->outwardNormal(n);
  };
  OdGeVector3d first, second;
  const OdResult a = wallNormal(firstWallId_, first);
  const OdResult b = wallNormal(secondWallId_, second);
  const OdGeVector3d sum = first + second;
  // Two walls facing opposite ways cancel out: the first wall's normal stands for both.
  if (sum.isZeroLength()) {
    normal = first;
    return eNotApplicable;
  }
  normal = sum.normal();
  // The direction counts as sound only if both walls delivered theirs; one fallback is enough for
  // eNotApplicable.
  return a == eOk && b == eOk ? eOk : eNotApplicable;
}

// Changes the first number alone. With a sloped-top wall structureNumber() goes on returning the
// second one.
void VhThermalBridgeObj::setStructureNumber(int number) {
  assertWriteEnabled();
  structureNumber_ = number;
  recordGraphicsModified();
}

// Draws the outline alone, at the level's own elevation, and unlike drawNormal does not ask
// whether the level is shown.
bool VhThermalBridgeObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  if (!layerId().isNull()) traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  OdGePoint3dArray points;
  thermalBridgeOutline(points, location_, firstWallId_, secondWallId_, levelElevation());
  drawBridgeSymbol(pWd->rawGeometry(), points, false);
  return true;
}

// Works in two passes: the sides and diagonals first, then the filled symbol with the structure's
// colour. The traits hold for whatever is drawn after them, so the fill settings must come after
// the first pass.
void VhThermalBridgeObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (level.isNull() || level->showingMode() == VhLevelObj::kNotShown) return;
  bool own = false;
  const double z = level->getShowingElevation(kVhGhostOffset, own);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  // When getShowingElevation leaves own false, the bridge appears as a grey ghost and the method
  // ends after the outline.
  if (!own) traits.setTrueColor(OdCmEntityColor(kVhGhostGrey, kVhGhostGrey, kVhGhostGrey));
  OdGePoint3dArray points;
  thermalBridgeOutline(points, location_, firstWallId_, secondWallId_, z);
  drawBridgeSymbol(pVd->rawGeometry(), points, false);
  // The outline can be empty, and drawBridgeSymbol does not check the count before it asks for a
  // polygon.
  if (!own || points.size() <= 2) return;
  traits.setFillType(kOdGiFillAlways);
  if (pVd->regenType() == kOdGiStandardDisplay) traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
  const OdDbObjectId viewportId(pVd->viewportObjectId());
  const std::uint32_t colour =
      structureColorForView(database(), structureNumber_, kBridgeKind, viewportId, colourWordOf(effectiveColor()));
  traits.setTrueColor(trueColourOf(colour));
  // The top byte of the colour word is the alpha: 0x40000000 >> 24 gives 64. Selection replaces
  // it, but the mode test on the next line comes last and sets 0 for selected bridges too.
  OdUInt8 alpha = isSelected() ? kVhSelectedAlpha : static_cast<OdUInt8>(colour >> 24);
  if (viewModeFor(database(), viewportId) == kVhModeSecondColour) alpha = 0;
  traits.setTransparency(OdCmTransparency(alpha));
  drawBridgeSymbol(pVd->rawGeometry(), points, true);
}

// The base class writes its part first, so a false from the checks below does not mean that
// nothing was written.
bool VhThermalBridgeObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  if (!VhSelectableObj::writePlainEntities(target, displayMode)) return false;
  OdGePoint3dArray points;
  thermalBridgeOutline(points, location_, firstWallId_, secondWallId_, kVhExportElevation);
  if (!target || (points.size() != 4 && points.size() != 6)) return false;
  const std::uint32_t word = structureDisplayColor(getEntityDocument(this), structureNumber_, kBridgeKind, displayMode,
                                                   colourWordOf(effectiveColor()));
  appendElementOutline(target, *this, word, points.asArrayPtr(), static_cast<int>(points.size()));
  return true;
}

void VhThermalBridgeObj::writeXml(std::ostream& out) const {
  VhSelectableObj::writeXml(out);
  assertReadEnabled();
  // The ids are escaped because they stand inside attribute quotes, and the coordinates carry ten
  // decimals.
  out << "<thermic dbkey=\"" << structureNumber_ << "\"/>"
      << formatted("<location x=\"%.10f\" y=\"%.10f\"/>", location_.x, location_.y) << "<walls left=\""
      << xmlEscaped(xmlIdText(firstWallId_)).toUtf8() << "\" right=\"" << xmlEscaped(xmlIdText(secondWallId_)).toUtf8()
      << "\"/>";
}

void VhThermalBridgeObj::setFromHostRecord(const vhEntityData* record) {
  // The kind must be checked before the cast, since the payload is untyped. A record that fails
  // the check changes nothing, and position and walls are not taken from an accepted one either.
  if (!record || record->kind != VH_KIND_THERMAL_BRIDGE || !record->payload) return;
  const auto* data = static_cast<const vhThermalBridgeData*>(record->payload);
  setStructureNumber(data->structure);
  // The host reads back the effective number at byte 20: only a record that says it holds the
  // second number (a bridge on a sloped-top wall) sets it, or an unchanged round trip would
  // overwrite the second number with the first.
  if (data->joinsSlopedWall == 1) setStructureNumber2(data->structure2);
}

// --- members

int VhThermalBridgeObj::structureNumber() const { return joinsWallType1() ? structureNumber2() : firstStructureNumber(); }

// The stored number whatever the walls are; structureNumber() is the one that chooses between the
// two.
int VhThermalBridgeObj::firstStructureNumber() const {
  assertReadEnabled();
  return structureNumber_;
}

int VhThermalBridgeObj::structureNumber2() const {
  assertReadEnabled();
  return structureNumber2_;
}

// The number is kept even when no wall has a sloped top, and comes into force once joinsWallType1
// is true.
void VhThermalBridgeObj::setStructureNumber2(int number) {
  assertWriteEnabled();
  structureNumber2_ = number;
  recordGraphicsModified();
}

OdGePoint2d VhThermalBridgeObj::location() const {
  assertReadEnabled();
  return location_;
}

// Stores the point as given without snapping it to a wall; matchWalls does the snapping.
void VhThermalBridgeObj::setLocation(const OdGePoint2d& location) {
  assertWriteEnabled();
  location_ = location;
  recordGraphicsModified();
}

OdDbObjectId VhThermalBridgeObj::firstWallId() const {
  assertReadEnabled();
  return firstWallId_;
}

// Setting both walls to the same id is what makes a one-wall bridge, so changing just one of them
// can switch the bridge to the two-wall case.
void VhThermalBridgeObj::setFirstWall(const OdDbObjectId& id) {
  assertWriteEnabled();
  firstWallId_ = id;
  recordGraphicsModified();
}

OdDbObjectId VhThermalBridgeObj::secondWallId() const {
  assertReadEnabled();
  return secondWallId_;
}

void VhThermalBridgeObj::setSecondWall(const OdDbObjectId& id) {
  assertWriteEnabled();
  secondWallId_ = id;
  recordGraphicsModified();
}

// Opens the walls on each call, so the answer follows a wall whose type changes. An id that yields
// no wall is skipped.
bool VhThermalBridgeObj::joinsWallType1() const {
  assertReadEnabled();
  for (const OdDbObjectId& id : {firstWallId_, secondWallId_}) {
    const VhWallObjPtr wall = openAs<VhWallObj>(id);
    if (!wall.isNull() && wall->wallType() == VhWallObj::kSlopedTop) return true;
  }
  return false;
}

// Each path that returns false leaves the bridge as it was. Write access is requested just before
// setLocation, which asserts it, so the bridge may be open for reading when this is called.
bool VhThermalBridgeObj::matchWalls() {
  if (firstWallId_.isNull() || secondWallId_.isNull()) return false;
  VhWallNetwork* network = wallNetworkOf(database(), levelId());
  if (!network) return false;
  const VhWallObjPtr first = openAsOrNull<VhWallObj>(firstWallId_);
  if (first.isNull()) return false;
  if (firstWallId_ == secondWallId_) {
    // A box with half extents 2 and 0.15 is grown to 2.1 and 0.25 for the test. A location inside
    // it is then moved to the nearest point of the track.
    OrientedBox2d grown = first->box();
    grown.halfU += kMatchMargin;
    grown.halfV += kMatchMargin;
    if (!VhGeometric::_pointInPolygon(grown.corners(0.0), location_, false, OdGeContext::gTol)) return false;
    OdGePoint2d from, to;
    const OdGeLineSeg2d centre = first->getCenterLine();
    // A wall wider than it is long has no track; its middle becomes the only place the bridge can
    // go.
    if (!bridgeTrack(*first, from, to)) from = to = centre.midPoint();
    upgradeOpen();
    setLocation(nearestOnSegment(from, to, location_));
    return true;
  }
  const VhWallObjPtr second = openAsOrNull<VhWallObj>(secondWallId_);
  if (second.isNull()) return false;
  // The wider wall sets the reach: widths 0.3 and 0.2 accept a junction less than 0.3 away, while
  // one at exactly 0.3 is refused. The first junction that fits is taken, not the nearest.
  const double radius = std::max(first->width(), second->width());
  for (const WallJunctionPoint& junction : network->junctionsOf(firstWallId_)) {
    if (junction.otherWallId != secondWallId_ || junction.point.distanceTo(location_) >= radius) continue;
    upgradeOpen();
    setLocation(junction.point);
    return true;
  }
  return false;
}

// --- platform operations

OdResult VhThermalBridgeObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  // The point goes through the transform at height 0 and the resulting height is dropped. The wall
  // ids stay as they are.
  OdGePoint3d p(location_.x, location_.y, 0.0);
  p.transformBy(xform);
  location_.set(p.x, p.y);
  recordGraphicsModified();
  return eOk;
}

OdResult VhThermalBridgeObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&,
                                              int) const {
  if (!isOnCurrentLevel()) return eInvalidInput;
  const VhElementHost* host = getEntityDocument(this);
  const bool rehost = host && host->rehostOnGripMove();
  // A bridge between two walls sits at their junction and gets no grip unless the host lets a move
  // pick new walls. That is still a success, just with no grips added.
  if (!rehost && firstWallId_ != secondWallId_) return eOk;
  grips.push_back(makeEntityGrip(OdGePoint3d(location_.x, location_.y, levelElevation()),
                                 static_cast<int>(kLocationGripIndex), VhGripAppData::kWholeEntityKind));
  return eOk;
}

// Moves the bridge in one of two ways: with rehosting it looks for walls at the new place,
// otherwise it slides along its single wall. Anything else is refused with eInvalidInput.
OdResult VhThermalBridgeObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  OdResult result = eOk;
  const VhElementHost* host = getEntityDocument(this);
  const bool rehost = host && host->rehostOnGripMove();
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    if (!grip || grip->index != static_cast<int>(kLocationGripIndex)) continue;
    const OdGePoint2d wanted = location_ + OdGeVector2d(offset.x, offset.y);
    if (rehost) {
      VhWallNetwork* network = wallNetworkOf(database(), levelId());
      OdDbObjectId wall, second;
      // The search works on a copy, and position and both ids are written together on success, so
      // a failed search leaves the bridge on its old walls.
      OdGePoint2d snapped = wanted;
      if (network && network->findWallPairAt(snapped, wall, second)) {
        location_ = snapped;
        firstWallId_ = wall;
        secondWallId_ = second;
      } else {
        result = eInvalidInput;
      }
    } else if (firstWallId_ == secondWallId_ && !firstWallId_.isNull()) {
      const VhWallObjPtr wall = openAs<VhWallObj>(firstWallId_);
      OdGePoint2d from, to;
      // The wanted point is pulled to the nearest place on the track, so dragging past a wall end
      // stops half a width before it. Without a track the bridge stays put.
      if (!wall.isNull() && bridgeTrack(*wall, from, to)) location_ = nearestOnSegment(from, to, wanted);
    } else {
      result = eInvalidInput;
    }
  }
  recordGraphicsModified();
  return result;
}

// Reads the fields in the exact order in which dwgOutFields writes them; a change in one needs the
// same change in the other.
OdResult VhThermalBridgeObj::dwgInFields(OdDbDwgFiler* pFiler) {
  if (const OdResult base = VhSelectableObj::dwgInFields(pFiler); base != eOk) return base;
  // A record of a newer version is left to the platform as a proxy before any of the bridge's own
  // fields is touched.
  if (pFiler->rdInt16() > kFilingVersion) return eMakeMeProxy;
  structureNumber_ = pFiler->rdInt32();
  structureNumber2_ = pFiler->rdInt32();
  location_ = pFiler->rdPoint2d();
  firstWallId_ = pFiler->rdSoftPointerId();
  secondWallId_ = pFiler->rdSoftPointerId();
  recordGraphicsModified();
  // A record with sound bytes whose position is no usable number is damaged all the same.
  if (!allUsableValues(location_.x, location_.y)) return eInvalidInput;
  // The reads above are not checked one by one; a filer error during them comes out here.
  return pFiler->filerStatus();
}

void VhThermalBridgeObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhSelectableObj::dwgOutFields(pFiler);
  // The version goes before the fields so that the reader can decide whether it knows the layout.
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrInt32(structureNumber_);
  pFiler->wrInt32(structureNumber2_);
  pFiler->wrPoint2d(location_);
  pFiler->wrSoftPointerId(firstWallId_);
  pFiler->wrSoftPointerId(secondWallId_);
}

// --- free functions

VhThermalBridgeObjPtr createThermalBridge(const vhThermalBridgeData* params, const OdGePoint2d& location,
                                          const OdDbObjectId& levelId, const OdDbObjectId& firstWallId,
                                          const OdDbObjectId& secondWallId, const OdDbObjectId& layerId) {
  VhThermalBridgeObjPtr bridge = createThroughClass<VhThermalBridgeObj>();
  // Without a record both numbers keep their initial 0.
  if (params) {
    bridge->setStructureNumber(params->structure);
    bridge->setStructureNumber2(params->structure2);
  }
  bridge->setLevelId(levelId);
  bridge->setLocation(location);
  bridge->setSecondWall(secondWallId);
  bridge->setFirstWall(firstWallId);
  bridge->setColorIndex(OdCmEntityColor::kACIbyLayer);
  if (!layerId.isNull()) bridge->setLayer(layerId);
  return bridge;
}

bool wallHasQualifyingStructure(const OdDbObjectId& wallId) {
  const VhWallObjPtr wall = openAsOrNull<VhWallObj>(wallId);
  if (wall.isNull()) return false;
  const OdDbDatabase* db = wall->database();
  if (qualifies(db, wall->structureNumber(), wall->structureKind())) return true;
  // The second number counts only for a sloped top, and is looked up under the same kind as the
  // first.
  return wall->wallType() == VhWallObj::kSlopedTop && qualifies(db, wall->secondStructureNumber(), wall->structureKind());
}

void thermalBridgeOutline(OdGePoint3dArray& points, const OdGePoint2d& p, const OdDbObjectId& a,
                          const OdDbObjectId& b, double z) {
  points.clear();
  const auto put = [&](const OdGePoint2d& q) { points.push_back(OdGePoint3d(q.x, q.y, z)); };
  // The small square is put in first as a fallback. Each early return below leaves it in place,
  // and it is replaced only once all four crossings are found.
  if (a != b) {
    const double h = kParallelSquareHalf;
    for (const OdGeVector2d& corner : {OdGeVector2d(h, h), OdGeVector2d(h, -h), OdGeVector2d(-h, -h), OdGeVector2d(-h, h)})
      put(p + corner);
    if (a.isNull() || b.isNull()) return;
    const VhWallObjPtr wa = openAs<VhWallObj>(a), wb = openAs<VhWallObj>(b);
    if (wa.isNull() || wb.isNull()) return;
    OdGeLine2d aPlus, aMinus, bPlus, bMinus;
    faceLines(*wa, aPlus, aMinus);
    faceLines(*wb, bPlus, bMinus);
    OdGePoint2d c[4];
    // The order walks round the outline, since neighbouring corners share one face line. Swapping
    // two would make the sides cross and spoil the diagonals, which join corners 0-2 and 1-3.
    // Walls 0.3 and 0.2 wide at right angles give a 0.3 by 0.2 rectangle.
    if (!bPlus.intersectWith(aPlus, c[0]) || !bPlus.intersectWith(aMinus, c[1]) || !bMinus.intersectWith(aMinus, c[2]) ||
        !bMinus.intersectWith(aPlus, c[3]))
      return;
    points.clear();
    for (const OdGePoint2d& q : c) put(q);
    return;
  }
  if (a.isNull()) return;
  const VhWallObjPtr wall = openAs<VhWallObj>(a);
  if (wall.isNull()) return;
  const OdGeVector2d d = wall->getCenterLine().direction();
  // A centre line without direction gives no square, and the outline stays empty.
  if (d.isZeroLength()) return;
  // The direction turned left by a quarter. For d = (1,0) and width 0.3 the corners lie at p plus
  // (0.15,0.15), (0.15,-0.15), (-0.15,-0.15) and (-0.15,0.15), again in order round the square.
  const OdGeVector2d l(-d.y, d.x);
  const double half = wall->width() / 2.0;
  put(p + (d + l) * half);
  put(p + (d - l) * half);
  put(p - (d + l) * half);
  put(p + (l - d) * half);
}

void drawBridgeSymbol(OdGiGeometry& geometry, const OdGePoint3dArray& points, bool filled) {
  const auto worldLine = [&](const OdGePoint3d& a, const OdGePoint3d& b) {
    const OdGePoint3d line[2] = {a, b};
    geometry.worldLine(line);
  };
  const std::size_t n = points.size();
  // The caller must make sure that there are enough points for a polygon; the unfilled branch
  // simply draws nothing for an empty outline.
  if (filled) {
    geometry.polygon(static_cast<OdInt32>(n), points.asArrayPtr());
  } else {
    // The remainder closes the loop: with four points the last side runs from point 3 to point 0.
    for (std::size_t i = 0; i < n; ++i) worldLine(points[i], points[(i + 1) % n]);
  }
  if (n == 4) {
    worldLine(points[0], points[2]);
    worldLine(points[1], points[3]);
  }
}

void fillThermalBridgeDataRecord(vhThermalBridgeData* data, const OdDbObject* object) {
  // The cast gives null for a null object as well as for another class, so one test covers both.
  const auto* bridge = dynamic_cast<const VhThermalBridgeObj*>(object);
  if (!data || !bridge) return;
  const bool sloped = bridge->joinsWallType1();
  data->structure = bridge->firstStructureNumber();
  data->joinsSlopedWall = sloped ? 1 : 0;
  // Holds the number in force. With numbers 5 and 9 the record gets 5, 5 and flag 0 without a
  // sloped wall, and 5, 9 and flag 1 with one; setFromHostRecord relies on that flag.
  data->structure2 = sloped ? bridge->structureNumber2() : bridge->firstStructureNumber();
  // A missing wall is reported as handle 0.
  data->leftWallHandle = bridge->firstWallId().isNull() ? 0 : bridge->firstWallId().getHandle().value();
  data->rightWallHandle = bridge->secondWallId().isNull() ? 0 : bridge->secondWallId().getHandle().value();
}
