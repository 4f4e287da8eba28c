/*
 * Implements an obstruction whose plan is a strip of a given width along a location segment. The
 * placement says whether the segment is the strip's centre line or one of its faces, and the side
 * point says to which side the strip lies; perpDir(), centerLine() and placementFrame() derive the
 * rectangle from these on each call. The outline as the storey computes it and the frame face are
 * cached behind locks and dirty marks, so a change of segment, width, placement or side point has
 * to mark them. Drawing, snapping, grips, export, host records and filing all work from this same
 * small set of fields.
 */
#include "elements/vh_advanced_obstruction_obj.h"

#include <cstdio>
#include <ostream>

#include "elements/element_drawing.h"
#include "elements/host_values.h"
#include "elements/plain_entity_export.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_wall_network.h"
#include "engine/create_through_class.h"
#include "geometry/planar/vh_geometric.h"
#include "od/ge/OdGeLine2d.h"
#include "elements/structure_queries.h"
#include "elements/vh_level_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_shells.h"
#include "engine/engine_names.h"
#include "geometry/planar/sub_entity_traits_saver.h"
#include "geometry/solid/occ_utilities.h"
#include "od/base/OdCmTransparency.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS_EX(VhAdvancedObstructionObj, VhObstructionObj, VhAdvancedObstructionObj::pseudoConstructor,
                       kVhClassDwgVersion, kVhClassMaintVersion, 0x8E, "VhAdvancedObstructionObj",
                       "VHADVANCEDOBSTRUCTIONOBJ", "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhAdvancedObstructionObj);

namespace {

// The frame face reaches this far beyond the body, so that a wall or obstruction that only
// touches it still shares area with it.
constexpr double kFrameMargin = 0.01;
constexpr double kFaceMinEdgeLength = 0.001;
constexpr double kFaceTolerance = 0.01;
// Ends closer than this make no body.
constexpr double kMinSegmentLength = 0.01;
// The strip drawn along the location segment, across.
constexpr double kLocationStripHalf = 0.01;
// The storey's junction bridges: 0 wall to ceiling, 2 wall to floor.
constexpr int kCeilingJunction = 0;
constexpr int kFloorJunction = 2;
// The grips: the midpoint moves the whole.
constexpr int kStartGrip = 0;
constexpr int kMidGrip = 1;
constexpr int kEndGrip = 2;

// The direction turned a quarter counter-clockwise: (1, 0) gives (0, 1).
OdGeVector2d leftNormal(const OdGeVector2d& direction) { return OdGeVector2d(-direction.y, direction.x); }

OdGeVector2d unitDirection(const OdGeLineSeg2d& segment) {
  OdGeVector2d d = segment.endPoint() - segment.startPoint();
  const double length = d.length();
  // A segment without length gets the x axis, so callers can rely on a unit vector and nothing
  // divides by zero.
  return length > 0.0 ? d / length : OdGeVector2d(1.0, 0.0);
}

}  // namespace

VhAdvancedObstructionObj::VhAdvancedObstructionObj() = default;

// Has to follow each change of segment_, sidePoint_, width_ or placement_, since outlinePoints()
// and frameFace() go on answering from their caches until marked. subMoveGripPointsAt() sets the
// same marks itself in order to record the graphics change once for all grips.
void VhAdvancedObstructionObj::geometryChanged() {
  markFrameOutOfDate();
  markOutlineOutOfDate();
  markFaceOutOfDate();
  markShellOutOfDate();
  recordGraphicsModified();
}

// --- geometry

OdGeVector2d VhAdvancedObstructionObj::perpDir() const {
  // The unit vector across the segment towards the side point: the part of start-to-side-point
  // that runs along the segment is taken away and the rest normalised. For a segment (0, 0) to (4,
  // 0) and side point (3, -2), the vector (3, -2) loses (3, 0) and leaves (0, -1). Only the side
  // matters, not how far away the point lies.
  assertReadEnabled();
  const OdGeVector2d u = unitDirection(segment_);
  OdGeVector2d v = sidePoint_ - segment_.startPoint();
  v -= u * v.dotProduct(u);
  const double length = v.length();
  // A side point on the segment's own line names no side; the left one is taken then.
  return length > 0.0 ? v / length : leftNormal(u);
}

OdGeLineSeg2d VhAdvancedObstructionObj::centerLine() const {
  assertReadEnabled();
  const bool onFace = placement_ == kPlacementFace || placement_ == kPlacementOtherFace;
  if (!onFace || segment_.length() <= 0.0) return segment_;
  // In a face placement the segment is one long edge of the body, so its centre line lies half a
  // width towards the side point. With width 0.3, a segment along y = 0 and the side point below,
  // the centre line runs along y = -0.15.
  const OdGeVector2d shift = perpDir() * (width_ * 0.5);
  return OdGeLineSeg2d(segment_.startPoint() + shift, segment_.endPoint() + shift);
}

OrientedBox2d VhAdvancedObstructionObj::placementFrame() const {
  return OrientedBox2d::fromSegment(centerLine(), perpDir(), width_);
}

// Answers the storey's outline of this body, computed at the first call after a change. The lock
// guards both the cached points and their dirty flag, and is held while the storey computes.
OdArray<OdGePoint2d> VhAdvancedObstructionObj::outlinePoints() const {
  assertReadEnabled();
  std::lock_guard guard(outlineLock_);
  if (outlineDirty_ == 0) return outline_;
  VhObstructionShells* storey = obstructionShellsOf(database(), levelId());
  // Without a storey model or an object id the plain rectangle is answered and not cached; the
  // flag stays set, so a later call asks the storey again.
  if (!storey || objectId().isNull()) return placementFrame().corners(0.0);
  outline_ = storey->advancedObstructionOutline(*this);
  outlineDirty_ = 0;
  return outline_;
}

OdArray<OdGePoint2d> VhAdvancedObstructionObj::frameCorners() const { return placementFrame().corners(kFrameMargin); }

// The face of the rectangle widened by kFrameMargin, built from the placement alone and not from
// the storey's outline.
const TopoDS_Face& VhAdvancedObstructionObj::frameFace() const {
  assertReadEnabled();
  std::lock_guard guard(frameLock_);
  if (frameDirty_ == 0) return frameFace_;
  const OdArray<OdGePoint2d> corners = frameCorners();
  HoledPolygon<OdGePoint2d> polygon;
  polygon.setOuterLoop(std::vector<OdGePoint2d>(corners.begin(), corners.end()));
  frameFace_ = OCCUtilities::getFaceOf(polygon, kFaceMinEdgeLength, kFaceTolerance);
  // A null face leaves the flag set, so the next call tries to build it again.
  if (!frameFace_.IsNull()) frameDirty_ = 0;
  return frameFace_;
}

// Moves the segment to where the new placement needs it while the body stays put. placement_
// itself is not written here; setFromHostRecord() stores it afterwards.
void VhAdvancedObstructionObj::setPlacement(OdInt8 placement) {
  assertWriteEnabled();
  if (placement == placement_ || segment_.length() <= 0.0) return;
  const double w = width_;
  // d is the shift of the segment towards the old side, c the side on which the new side point
  // lies (1 same, -1 opposite). Take width 0.4, a segment on y = 0 and the side point above, so
  // the body spans 0 to 0.4. From face to centre the segment moves to y = 0.2. From face to other
  // face it moves to y = 0.4 and the side point goes below it, so the body still spans 0 to 0.4.
  double d = 0.0, c = 1.0;
  const auto is = [](OdInt8 value, OdInt8 want) { return value == want; };
  if (is(placement_, kPlacementFace) && is(placement, kPlacementCentre)) {
    d = w / 2;
  } else if (is(placement_, kPlacementFace) && is(placement, kPlacementOtherFace)) {
    d = w;
    c = -1.0;
  } else if (is(placement_, kPlacementCentre) && is(placement, kPlacementFace)) {
    d = -w / 2;
  } else if (is(placement_, kPlacementCentre) && is(placement, kPlacementOtherFace)) {
    d = w / 2;
    c = -1.0;
  } else if (is(placement_, kPlacementOtherFace) && is(placement, kPlacementFace)) {
    d = w;
    c = -1.0;
  } else if (is(placement_, kPlacementOtherFace) && is(placement, kPlacementCentre)) {
    d = w / 2;
    c = -1.0;
  } else if (is(placement_, kPlacementOtherFace)) {
    c = -1.0;
  }
  // Taken before the fields change, because perpDir() reads both segment_ and sidePoint_.
  const OdGeVector2d across = perpDir();
  OdGePoint2d start = segment_.startPoint() + across * d;
  OdGePoint2d end = segment_.endPoint() + across * d;
  snapEnds(start, end);
  // Snapping can bring the ends together; the old segment and side point are then kept whole.
  if (start.distanceTo(end) < kMinSegmentLength) return;
  // The side point is stored one unit from the new start, whatever its distance was before.
  sidePoint_ = start + across * c;
  segment_.set(start, end);
  geometryChanged();
}

// Lets the storey's wall network adjust both ends in place. An object not yet in a database, or a
// storey without a network, leaves them as given.
void VhAdvancedObstructionObj::snapEnds(OdGePoint2d& start, OdGePoint2d& end) const {
  if (!isPersistent()) return;
  if (VhWallNetwork* network = wallNetworkOf(database(), levelId())) network->snapWallEnds(objectId(), start, end);
}

// Stores the placement without moving the segment, so the body itself shifts, unlike with
// setPlacement().
void VhAdvancedObstructionObj::setPlacementField(OdInt8 placement) {
  assertWriteEnabled();
  placement_ = placement;
  geometryChanged();
}

// --- members

int VhAdvancedObstructionObj::structureNumber() const {
  assertReadEnabled();
  return structureNumber_;
}

// The number does not enter the rectangle, so the cached geometry is kept and only the graphics
// are redrawn.
void VhAdvancedObstructionObj::setStructureNumber(int number) {
  assertWriteEnabled();
  structureNumber_ = number;
  recordGraphicsModified();
}

OdInt8 VhAdvancedObstructionObj::placement() const {
  assertReadEnabled();
  return placement_;
}

double VhAdvancedObstructionObj::width() const {
  assertReadEnabled();
  return width_;
}

// In a face placement the body grows away from the segment; in the centre placement it grows by
// half the difference on either side.
void VhAdvancedObstructionObj::setWidth(double width) {
  assertWriteEnabled();
  width_ = width;
  geometryChanged();
}

OdGeLineSeg2d VhAdvancedObstructionObj::locationSegment() const {
  assertReadEnabled();
  return segment_;
}

// The side point stays where it is and is judged against the new segment, so moving the segment
// past it turns the body to the other side.
void VhAdvancedObstructionObj::setLocationSegment(const OdGeLineSeg2d& segment) {
  assertWriteEnabled();
  segment_ = segment;
  geometryChanged();
}

OdGePoint2d VhAdvancedObstructionObj::sidePoint() const {
  assertReadEnabled();
  return sidePoint_;
}

void VhAdvancedObstructionObj::setSidePoint(const OdGePoint2d& point) {
  assertWriteEnabled();
  sidePoint_ = point;
  geometryChanged();
}

OdDbObjectId VhAdvancedObstructionObj::centerLineLinetypeId() const {
  assertReadEnabled();
  return centerLineLinetypeId_;
}

void VhAdvancedObstructionObj::setCenterLineLinetypeId(const OdDbObjectId& id) {
  assertWriteEnabled();
  centerLineLinetypeId_ = id;
  recordGraphicsModified();
}

// The key is stored even when override is false; ceilingVerticalTBDbKey() then uses it only if no
// level can be opened.
void VhAdvancedObstructionObj::setCeilingKey(bool override, OdInt32 key) {
  assertWriteEnabled();
  ceilingKeyOverride_ = override;
  ceilingKey_ = key;
  recordGraphicsModified();
}

void VhAdvancedObstructionObj::setFloorKey(bool override, OdInt32 key) {
  assertWriteEnabled();
  floorKeyOverride_ = override;
  floorKey_ = key;
  recordGraphicsModified();
}

// The key in effect: the element's own when overridden, else the level's junction bridge, else the
// stored key when there is no level. The floor key resolves the same way.
OdInt32 VhAdvancedObstructionObj::ceilingVerticalTBDbKey() const {
  assertReadEnabled();
  if (ceilingKeyOverride_) return ceilingKey_;
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  return level.isNull() ? ceilingKey_ : level->junctionBridge(kCeilingJunction);
}

OdInt32 VhAdvancedObstructionObj::floorVerticalTBDbKey() const {
  assertReadEnabled();
  if (floorKeyOverride_) return floorKey_;
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  return level.isNull() ? floorKey_ : level->junctionBridge(kFloorJunction);
}

// The stored key as it stands, without asking the level or looking at the override flag.
OdInt32 VhAdvancedObstructionObj::ownCeilingKey() const {
  assertReadEnabled();
  return ceilingKey_;
}

OdInt32 VhAdvancedObstructionObj::ownFloorKey() const {
  assertReadEnabled();
  return floorKey_;
}

// Leaves the override flag alone. An overriding element therefore answers -1 from now on, while
// another goes on answering the level's key.
void VhAdvancedObstructionObj::invalidateCeilingKey() {
  assertWriteEnabled();
  ceilingKey_ = -1;
  recordGraphicsModified();
}

void VhAdvancedObstructionObj::invalidateFloorKey() {
  assertWriteEnabled();
  floorKey_ = -1;
  recordGraphicsModified();
}

// --- drawing

bool VhAdvancedObstructionObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  // Draws the plain rectangle at the level's elevation, or at 0 without a level. It uses
  // placementFrame() and not outlinePoints(), so the storey's model is not needed.
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  const double z = level.isNull() ? 0.0 : level->elevation();
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  const OdArray<OdGePoint3d> corners = placementFrame().corners3d(z);
  std::vector<OdGePoint3d> loop(corners.begin(), corners.end());
  // The polyline is not closed by itself, so the first corner is repeated: four corners make five
  // points.
  if (!loop.empty()) loop.push_back(loop.front());
  pWd->rawGeometry().polyline(static_cast<OdInt32>(loop.size()), loop.data());
  // The centre line is drawn only when a linetype has been set for it.
  if (!centerLineLinetypeId_.isNull()) {
    traits.setLineType(centerLineLinetypeId_);
    const OdGeLineSeg2d centre = centerLine();
    const OdGePoint3d line[2] = {{centre.startPoint().x, centre.startPoint().y, z},
                                 {centre.endPoint().x, centre.endPoint().y, z}};
    pWd->rawGeometry().polyline(2, line);
  }
  return true;
}

// Fills the plan outline in the colour the viewport's display mode gives the structure, with the
// element's own colour as the fallback. The top byte of that colour word becomes the alpha unless
// the element is selected.
void VhAdvancedObstructionObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  const std::uint32_t colour = structureColorForView(database(), structureNumber_, kStructureKind,
                                                     OdDbObjectId(pVd->viewportObjectId()), colourWordOf(effectiveColor()));
  drawPlanOutline(pVd, trueColourOf(colour), isSelected() ? kVhSelectedAlpha : static_cast<OdUInt8>(colour >> 24));
  // The location segment as a thin opaque strip, on a storey with a model.
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (level.isNull() || level->showingMode() == VhLevelObj::kNotShown || segment_.length() <= 0.0) return;
  if (!obstructionShellsOf(database(), levelId())) return;
  bool own = false;
  const double z = level->getShowingElevation(kVhGhostOffset, own);
  // Half the strip's breadth to either side, so it is 0.02 across in all. It follows segment_ and
  // not centerLine(), and so shows where the body is anchored.
  const OdGeVector2d across = leftNormal(unitDirection(segment_)) * kLocationStripHalf;
  const OdGePoint2d a = segment_.startPoint(), b = segment_.endPoint();
  // The corners go round the strip, up one side and back along the other, so that the polygon does
  // not cross itself.
  const OdGePoint3d strip[4] = {{a.x - across.x, a.y - across.y, z},
                                {b.x - across.x, b.y - across.y, z},
                                {b.x + across.x, b.y + across.y, z},
                                {a.x + across.x, a.y + across.y, z}};
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  SubEntityTraitsSaver saved(&traits);
  traits.setFillType(kOdGiFillAlways);
  traits.setTransparency(OdCmTransparency(kVhOpaqueAlpha));
  pVd->rawGeometry().polygon(4, strip);
}

// Here the top byte of the colour word is not used; only its three colour bytes reach the prism.
void VhAdvancedObstructionObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  const std::uint32_t colour = structureColorForView(database(), structureNumber_, kStructureKind,
                                                     OdDbObjectId(pVd->viewportObjectId()), colourWordOf(effectiveColor()));
  drawPrism(pVd, trueColourOf(colour));
}

void VhAdvancedObstructionObj::writeXml(std::ostream& out) const {
  VhObstructionObj::writeXml(out);
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "<width>%.10f</width>", width_);
  out << buffer;
  // Writes the keys in effect, so a key taken from the level appears as if it were the element's
  // own. The text with three int values of up to 11 characters fits the buffer.
  std::snprintf(buffer, sizeof buffer,
                "<thermic dbkey=\"%d\" ceilingVerticalTBDbKey=\"%d\" floorVerticalTBDbKey=\"%d\"/>",
                static_cast<int>(structureNumber_), static_cast<int>(ceilingVerticalTBDbKey()),
                static_cast<int>(floorVerticalTBDbKey()));
  out << buffer;
}

bool VhAdvancedObstructionObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  if (!VhSelectableObj::writePlainEntities(target, displayMode)) return false;
  OdCmColor colour;
  // Number 0 stands for no structure here, and the hatch then takes its layer's colour instead of
  // asking the catalogue.
  if (structureNumber_ != 0)
    colour = plainColourOf(structureDisplayColor(getEntityDocument(this), structureNumber_, kStructureKind, displayMode,
                                                 colourWordOf(effectiveColor())));
  else
    colour.setColorIndex(OdCmEntityColor::kACIbyLayer);
  return appendObstructionHatch(target, layerNameOf(*this), colour, outlinePoints());
}

void VhAdvancedObstructionObj::setFromHostRecord(const vhEntityData* record) {
  // The kind is checked before the cast, as the payload carries no type of its own.
  if (!record || record->kind != VH_KIND_ADVANCED_OBSTRUCTION || !record->payload) return;
  const auto* data = static_cast<const AdvancedObstructionData*>(record->payload);
  // Tested before anything is written, so a refused record leaves the element unchanged.
  if (!allUsableValues(data->height, data->width)) return;
  assertWriteEnabled();
  // The placement first, so that its change keeps the body where it is.
  setPlacement(data->placement);
  setConstrainsHeight(data->constrainsHeight != 0);
  setHeight(data->height);
  // From here the fields are written directly, and the single geometryChanged() at the end covers
  // them all. The width must come after setPlacement(), which shifts the segment by the old width
  // that the present body has.
  structureNumber_ = data->dbkey;
  placement_ = data->placement;
  width_ = data->width;
  ceilingKeyOverride_ = data->ceilingKeyOverride != 0;
  ceilingKey_ = data->ceilingVerticalTBDbKey;
  floorKeyOverride_ = data->floorKeyOverride != 0;
  floorKey_ = data->floorVerticalTBDbKey;
  geometryChanged();
}

void VhAdvancedObstructionObj::fillHostRecord(AdvancedObstructionData& data) const {
  assertReadEnabled();
  data.constrainsHeight = constrainsHeight() ? 1 : 0;
  data.height = height();
  data.dbkey = structureNumber_;
  data.placement = placement_;
  data.width = width_;
  // For reading only: setFromHostRecord() does not take the length back.
  data.length = segment_.length();
  data.ceilingKeyOverride = ceilingKeyOverride_ ? 1 : 0;
  // The key in effect goes out, not the stored one. If the record comes back unchanged,
  // setFromHostRecord() stores the level's key as the element's own, which stays without effect
  // while the override is off and a level is found.
  data.ceilingVerticalTBDbKey = ceilingVerticalTBDbKey();
  data.floorKeyOverride = floorKeyOverride_ ? 1 : 0;
  data.floorVerticalTBDbKey = floorVerticalTBDbKey();
}

// --- platform operations

OdResult VhAdvancedObstructionObj::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pickPoint,
                                                     const OdGePoint3d& lastPoint, const OdGeMatrix3d&,
                                                     OdGePoint3dArray& points, OdIntArray&) const {
  assertReadEnabled();
  if (!isPersistent()) return eInvalidInput;
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  bool own = false;
  const double z = level.isNull() ? 0.0 : level->getShowingElevation(0.0, own);
  const auto at = [z](const OdGePoint2d& p) { return OdGePoint3d(p.x, p.y, z); };
  const OdGeLineSeg2d centre = centerLine();
  const OdGeVector2d across = perpDir();
  // Added to and taken from the centre line, this gives the two long sides of the body.
  const OdGeVector2d half = across * (width_ / 2.0);
  switch (mode) {
    case OdDb::kOsModeEnd:
      // End points come from the storey's outline, so corners shaped by neighbours can be snapped
      // to; the other modes use the plain strip.
      for (const OdGePoint2d& p : outlinePoints()) points.push_back(at(p));
      return eOk;
    case OdDb::kOsModeMid: {
      const OdGePoint2d m = centre.midPoint();
      points.push_back(at(m + half));
      points.push_back(at(m));
      points.push_back(at(m - half));
      return eOk;
    }
    case OdDb::kOsModePerp: {
      // The line through the last point across the body meets the centre line and both long sides
      // at the feet of the perpendiculars. The sides are bounded segments, so a foot beyond their
      // ends adds no point, and the result is still eOk.
      const OdGeLine2d through(OdGePoint2d(lastPoint.x, lastPoint.y), across);
      const OrientedBox2d box = placementFrame();
      for (const OdGeLineSeg2d& side : {centre, box.sidePlusV(), box.sideMinusV()}) {
        OdGePoint2d hit;
        if (side.length() > 0.0 && side.intersectWith(through, hit)) points.push_back(at(hit));
      }
      return eOk;
    }
    case OdDb::kOsModeNear: {
      const OdGePoint2d pick(pickPoint.x, pickPoint.y);
      OdGePoint2d best;
      // Negative means no candidate yet, so the first line is always taken and best is set before
      // it is used.
      double bestDistance = -1.0;
      for (const OdGeVector2d& shift : {OdGeVector2d(0.0, 0.0), half, -half}) {
        const OdGeLineSeg2d line(centre.startPoint() + shift, centre.endPoint() + shift);
        const OdGePoint2d q = VhGeometric::_getClosestPointTo(line, pick);
        if (bestDistance < 0.0 || q.distanceTo(pick) < bestDistance) {
          best = q;
          bestDistance = q.distanceTo(pick);
        }
      }
      points.push_back(at(best));
      return eOk;
    }
    default:
      return eInvalidInput;
  }
}

OdResult VhAdvancedObstructionObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&,
                                                    int) const {
  assertReadEnabled();
  // Only elements of the current level can be edited by grips.
  if (!isOnCurrentLevel()) return eInvalidInput;
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  const double z = level.isNull() ? 0.0 : level->elevation();
  const auto at = [z](const OdGePoint2d& p) { return OdGePoint3d(p.x, p.y, z); };
  // The grips sit on the location segment, which in a face placement is an edge of the body and
  // not its middle.
  grips.push_back(makeEntityGrip(at(segment_.midPoint()), kMidGrip, VhGripAppData::kWholeEntityKind));
  grips.push_back(makeEntityGrip(at(segment_.startPoint()), kStartGrip, VhGripAppData::kEdgeKind));
  grips.push_back(makeEntityGrip(at(segment_.endPoint()), kEndGrip, VhGripAppData::kEdgeKind));
  return eOk;
}

OdResult VhAdvancedObstructionObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset,
                                                       int) {
  // Moves the ends in plan; the z part of the offset is dropped. Several grips are handled in
  // turn, each starting from the segment the one before has left.
  assertWriteEnabled();
  if (grips.empty()) return eOk;
  const OdGeVector2d v(offset.x, offset.y);
  for (void* entry : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(entry);
    // Entries without data or with another index are passed over.
    if (!grip || (grip->index != kStartGrip && grip->index != kMidGrip && grip->index != kEndGrip)) continue;
    OdGePoint2d start = segment_.startPoint(), end = segment_.endPoint();
    // The start follows the start and middle grips, the end follows the end and middle grips, so
    // the middle one shifts both.
    if (grip->index != kEndGrip) start += v;
    if (grip->index != kStartGrip) end += v;
    snapEnds(start, end);
    // A move that would leave less than the minimum length is skipped, and the last good segment
    // remains.
    if (start.isEqualTo(end) || start.distanceTo(end) < kMinSegmentLength) continue;
    // The side point turns with the segment about its new start, so the body keeps its side.
    OdGeVector2d side = perpDir();
    // For the end grip the direction from start to side point is used as it is, scaled to one unit
    // but not made square to the segment; perpDir() later removes any part along it.
    if (grip->index == kEndGrip) {
      const OdGeVector2d toSide = sidePoint_ - segment_.startPoint();
      side = toSide.length() > 0.0 ? toSide / toSide.length() : side;
    }
    const OdGeVector2d before = segment_.endPoint() - segment_.startPoint(), after = end - start;
    if (before.length() > 0.0) {
      // The angle has no sign, so the cross product supplies the sense of the turn. From (1, 0) to
      // (0, -1) the angle is 90 degrees and the cross product -1, so a side vector (0, 1) turns by
      // -90 degrees to (1, 0) and is still on the left.
      const double turn = before.angleTo(after) * (before.crossProduct(after) < 0.0 ? -1.0 : 1.0);
      side.rotateBy(turn);
    }
    sidePoint_ = start + side;
    segment_.set(start, end);
    // The marks are set for each grip, since the next one reads the changed fields; the redraw is
    // recorded once after the loop.
    markFrameOutOfDate();
    markOutlineOutOfDate();
    markFaceOutOfDate();
    markShellOutOfDate();
  }
  recordGraphicsModified();
  return eOk;
}

// Transforms the plan points at z = 0 and drops the resulting z. The width is not scaled.
OdResult VhAdvancedObstructionObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  const auto moved = [&](const OdGePoint2d& p) {
    OdGePoint3d q(p.x, p.y, 0.0);
    q.transformBy(xform);
    return OdGePoint2d(q.x, q.y);
  };
  const OdGePoint2d start = moved(segment_.startPoint()), end = moved(segment_.endPoint());
  if (!start.isEqualTo(segment_.startPoint()) || !end.isEqualTo(segment_.endPoint())) segment_.set(start, end);
  // The side point goes through the same transformation, so a mirrored segment has its body on the
  // mirrored side.
  sidePoint_ = moved(sidePoint_);
  geometryChanged();
  return eOk;
}

// Reads in exactly the order dwgOutFields() writes; a field added to one must be added at the same
// place in the other, under a higher filing version.
OdResult VhAdvancedObstructionObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult res = VhObstructionObj::dwgInFields(pFiler); res != eOk) return res;
  const OdInt16 version = pFiler->rdInt16();
  // A newer version may hold fields this code cannot read, so the platform is asked to keep the
  // object as a proxy.
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version >= 1) {
    structureNumber_ = pFiler->rdInt32();
    placement_ = pFiler->rdInt8();
    width_ = pFiler->rdDouble();
    ceilingKeyOverride_ = pFiler->rdBool();
    ceilingKey_ = pFiler->rdInt32();
    floorKeyOverride_ = pFiler->rdBool();
    floorKey_ = pFiler->rdInt32();
    centerLineLinetypeId_ = pFiler->rdSoftPointerId();
    sidePoint_ = pFiler->rdPoint2d();
    const OdGePoint2d start = pFiler->rdPoint2d();
    const OdGePoint2d end = pFiler->rdPoint2d();
    segment_.set(start, end);
  }
  geometryChanged();
  // Checked once all fields are read, because one unusable coordinate or width would spread into
  // every derived shape.
  if (!allUsableValues(width_, sidePoint_.x, sidePoint_.y, segment_.startPoint().x, segment_.startPoint().y,
                       segment_.endPoint().x, segment_.endPoint().y))
    return eInvalidInput;
  return pFiler->filerStatus();
}

void VhAdvancedObstructionObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhObstructionObj::dwgOutFields(pFiler);
  // The version comes before the fields, so that the reader can decide by it what follows.
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrInt32(structureNumber_);
  pFiler->wrInt8(placement_);
  pFiler->wrDouble(width_);
  pFiler->wrBool(ceilingKeyOverride_);
  pFiler->wrInt32(ceilingKey_);
  pFiler->wrBool(floorKeyOverride_);
  pFiler->wrInt32(floorKey_);
  // A soft pointer refers to the linetype without owning it.
  pFiler->wrSoftPointerId(centerLineLinetypeId_);
  pFiler->wrPoint2d(sidePoint_);
  pFiler->wrPoint2d(segment_.startPoint());
  pFiler->wrPoint2d(segment_.endPoint());
}

// Builds an obstruction from parameters, or from their defaults when params is null. A null layer
// or linetype id leaves the new object's own setting in place.
VhAdvancedObstructionObjPtr createAdvancedObstruction(const AdvancedObstructionParams* params, const OdGePoint2d& start,
                                                      const OdGePoint2d& end, const OdDbObjectId& levelId,
                                                      const OdDbObjectId& layerId, const OdDbObjectId& linetypeId) {
  VhAdvancedObstructionObjPtr obstruction = createThroughClass<VhAdvancedObstructionObj>();
  const AdvancedObstructionParams values = params ? *params : AdvancedObstructionParams();
  obstruction->setConstrainsHeight(values.constrainsHeight);
  obstruction->setHeight(values.height);
  obstruction->setStructureNumber(values.structureNumber);
  obstruction->setWidth(values.width);
  obstruction->setCeilingKey(values.ceilingKeyOverride, values.ceilingKey);
  obstruction->setFloorKey(values.floorKeyOverride, values.floorKey);
  obstruction->setLocationSegment(OdGeLineSeg2d(start, end));
  // Placements 0 and 1 put the side point right of the segment, 2 left of it.
  const OdGeVector2d n = leftNormal(unitDirection(OdGeLineSeg2d(start, end)));
  // For a segment (0, 0) to (4, 0), n is (0, 1): these two placements put the side point at (0,
  // -1), the other face at (0, 1).
  if (values.placement == VhAdvancedObstructionObj::kPlacementFace ||
      values.placement == VhAdvancedObstructionObj::kPlacementCentre)
    obstruction->setSidePoint(start - n);
  else if (values.placement == VhAdvancedObstructionObj::kPlacementOtherFace)
    obstruction->setSidePoint(start + n);
  // The plain field setter is used because the given segment already lies where this placement
  // wants it; setPlacement() could shift it.
  obstruction->setPlacementField(values.placement);
  obstruction->setLevelId(levelId);
  obstruction->setColorIndex(OdCmEntityColor::kACIbyLayer);
  if (!layerId.isNull()) obstruction->setLayer(layerId);
  if (!linetypeId.isNull()) obstruction->setCenterLineLinetypeId(linetypeId);
  return obstruction;
}
