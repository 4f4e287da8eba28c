// How a wall shows itself and is edited with the mouse: the symbol of a wall not yet in the
// drawing, the plan drawing (outline, side bands, fill, centre line), the 3D faces, the grips,
// the object snaps and the plain entities of the per-layer export.
#include <cmath>
#include <limits>

#include "elements/element_drawing.h"
#include "elements/element_tolerances.h"
#include "elements/plain_entity_export.h"
#include "elements/structure_queries.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/sub_entity_traits_saver.h"
#include "od/base/OdCmColor.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"

namespace {

// Serves as both the shift of a side band and its half width, so a band starts at the wall's face
// and reaches 0.1 out from it.
constexpr double kSideBandOffset = 0.05;
constexpr double kLocationBandHalfWidth = 0.01;
constexpr OdUInt8 kSideBandAlpha = 125;

void line(OdGiGeometry& g, const OdGePoint3d& a, const OdGePoint3d& b) {
  const OdGePoint3d points[2] = {a, b};
  g.polyline(2, points);
}

OdGePoint3d lifted(const OdGePoint2d& p, double z) { return OdGePoint3d(p.x, p.y, z); }

// Where the unbounded plan line through p along d meets the segment a-b, within it.
bool crossing(const OdGePoint2d& p, const OdGeVector2d& d, const OdGePoint3d& a, const OdGePoint3d& b,
              OdGePoint2d& hit) {
  const OdGeVector2d ab(b.x - a.x, b.y - a.y);
  // Solves p + d·u = a + ab·s by crossing both sides with d, which removes u. With p (0,0), d
  // (1,0), a (2,-1), b (2,3) the denominator is 4 and s is 0.25, so the hit is (2,0).
  const double denominator = d.crossProduct(ab);
  // Zero for parallel lines, a segment lying on the line itself and a segment that is a point in
  // plan: none of them gives a single hit.
  if (denominator == 0.0) return false;
  const double s = -d.crossProduct(OdGeVector2d(a.x - p.x, a.y - p.y)) / denominator;
  if (s < 0.0 || s > 1.0) return false;
  hit.set(a.x + ab.x * s, a.y + ab.y * s);
  return true;
}

// The closest point of the segment to the point, and its distance.
double closestOnSegment(const OdGeLineSeg2d& s, const OdGePoint2d& p, OdGePoint2d& closest) {
  const double length = s.length();
  double t = 0.0;
  // The direction has unit length, so t is a distance along the segment and is limited by its
  // length. A segment without length keeps t at 0 and answers with its start point.
  if (length > 0.0) t = std::clamp((p - s.startPoint()).dotProduct(s.direction()), 0.0, length);
  closest = s.startPoint() + s.direction() * t;
  return closest.distanceTo(p);
}

// The angle that turns a onto b, counter-clockwise positive.
double signedAngle(const OdGeVector2d& a, const OdGeVector2d& b) {
  return std::atan2(a.crossProduct(b), a.dotProduct(b));
}

OdGeLineSeg2d shifted(const OdGeLineSeg2d& s, const OdGeVector2d& by) {
  return OdGeLineSeg2d(s.startPoint() + by, s.endPoint() + by);
}

}  // namespace

void drawWallSymbol(OdGiGeometry& geometry, OdGiSubEntityTraits& traits, const OrientedBox2d& box, double z,
                    const OdDbObjectId& linetypeId, bool filled) {
  const OdArray<OdGePoint3d> q = box.corners3d(z);
  if (q.size() == 4) {
    if (filled) {
      geometry.polygon(4, q.asArrayPtr());
    } else {
      for (unsigned i = 0; i < 4; ++i) line(geometry, q[i], q[(i + 1) % 4]);
    }
  }
  // The axis comes last because its linetype stays set on the traits; drawn earlier, it would
  // carry over to the box edges.
  const OdGeLineSeg3d axis = box.axisSegment3d(z, 0);
  if (!linetypeId.isNull()) traits.setLineType(linetypeId);
  line(geometry, axis.startPoint(), axis.endPoint());
}

bool VhWallObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  if (!layerId().isNull()) traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  double elevation = 0.0, height = 0.0;
  levelFrame(elevation, height);
  drawWallSymbol(pWd->rawGeometry(), traits, box(), elevation, centerLineLinetypeId(), false);
  return true;
}

void VhWallObj::drawSideBand(OdGiGeometry& geometry, OdGiSubEntityTraits& traits, const OdGePoint3d& p1,
                             const OdGePoint3d& p2, double halfWidth) const {
  // Two equal points have no direction from which to take the band's normal.
  if (p1.isEqualTo(p2)) return;
  // Points to the left of p1 to p2. For a band from (0,0) to (4,0) with half width 0.05, m is
  // (0,0.05) and the quad spans y from -0.05 to 0.05.
  const OdGeVector3d m = OdGeVector3d::kZAxis.crossProduct(p2 - p1).normal() * halfWidth;
  const OdGePoint3d quad[4] = {p1 - m, p2 - m, p2 + m, p1 + m};
  traits.setFillType(kOdGiFillAlways);
  traits.setTransparency(OdCmTransparency(kSideBandAlpha));
  geometry.polygon(4, quad);
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  // The second pass draws the same quad unfilled and opaque, so the translucent fill gets a solid
  // edge. Filling is switched on again before returning.
  traits.setFillType(kOdGiFillNever);
  traits.setTransparency(OdCmTransparency(kVhOpaqueAlpha));
  geometry.polygon(4, quad);
  traits.setFillType(kOdGiFillAlways);
}

void VhWallObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (level.isNull() || level->showingMode() == VhLevelObj::kNotShown) return;
  bool normal = false;
  const double z = level->getShowingElevation(kVhGhostOffset, normal);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  const OdDbObjectId viewportId(pVd->viewportObjectId());
  const std::uint32_t ownColour = colourWordOf(effectiveColor());
  traits.setLayer(layerId());
  const OdCmEntityColor ghost(kVhGhostGrey, kVhGhostGrey, kVhGhostGrey);
  // Built here for this drawing (not taken from an earlier build, which may have been made at
  // another elevation or without the bridges): the fill below needs no second build.
  const bool builtHere = outlineDirty_ != 0;
  {
    SubEntityTraitsSaver saved(&traits);
    if (!normal) traits.setTrueColor(ghost);
    buildOutline(z, true, true, false);
    for (const auto* side : {&outline_.startCap, &outline_.minusSide, &outline_.endCap, &outline_.plusSide})
      for (const OdGeLineSeg3d& s : *side) line(geometry, s.startPoint(), s.endPoint());
    // The first segment of the plus side decides below which face is the left one, so without a
    // segment of some length there no band is drawn.
    if ((rightSideStructure_ != 0 || leftSideStructure_ != 0) && !outline_.plusSide.empty() &&
        outline_.plusSide.front().length() != 0.0) {
      const OdGeLineSeg2d centre = getCenterLine();
      const OdGeVector2d left2 = OdGeVector2d(-centre.direction().y, centre.direction().x);
      const OdGeVector3d left(left2.x, left2.y, 0.0);
      // Whether the plus side is the left face: a ray from the centre line along its left
      // normal meets the line through the plus side's first segment.
      const OdGeLineSeg3d& first = outline_.plusSide.front();
      const OdGeVector2d firstDir(first.endPoint().x - first.startPoint().x, first.endPoint().y - first.startPoint().y);
      bool plusIsLeft = false;
      if (const double denominator = left2.crossProduct(firstDir); denominator != 0.0) {
        // Solves midPoint + left2·u = first start + firstDir·v for u. With the centre line along
        // x, its midpoint at (0,0) and the plus side from (-2,0.15) to (2,0.15), the cross product
        // is -0.6 and the denominator -4, so u is 0.15 and the plus side is left. Reversing the
        // segment flips both signs and leaves u unchanged.
        const OdGeVector2d toFirst(first.startPoint().x - centre.midPoint().x,
                                   first.startPoint().y - centre.midPoint().y);
        plusIsLeft = toFirst.crossProduct(firstDir) / denominator >= 0.0;  // the ray's parameter
      }
      const auto band = [&](OdInt32 number, const std::vector<OdGeLineSeg3d>& face, double sign) {
        const std::uint32_t colour = structureColorForView(database(), number, structureKind(), viewportId, ownColour);
        traits.setTrueColor(normal ? trueColourOf(colour) : ghost);
        // The sign moves the band outward: along the left normal for the left face, against it for
        // the right one.
        const OdGeVector3d by = left * (sign * kSideBandOffset);
        for (const OdGeLineSeg3d& s : face)
          drawSideBand(geometry, traits, s.startPoint() + by, s.endPoint() + by, kSideBandOffset);
      };
      if (leftSideStructure_ != 0) band(leftSideStructure_, plusIsLeft ? outline_.plusSide : outline_.minusSide, 1.0);
      if (rightSideStructure_ != 0)
        band(rightSideStructure_, plusIsLeft ? outline_.minusSide : outline_.plusSide, -1.0);
    }
  }
  const OdGeLineSeg2d centre = getCenterLine();
  if (normal) {
    traits.setFillType(kOdGiFillAlways);
    if (pVd->regenType() == kOdGiStandardDisplay) traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
    if (!centerLineLinetypeId().isNull()) traits.setLineType(centerLineLinetypeId());
    const std::uint32_t colour = structureColorForView(database(), structureNumber_, structureKind(), viewportId, ownColour);
    traits.setTrueColor(trueColourOf(colour));
    const bool bridges = viewModeFor(database(), viewportId) != kVhModeSecondColour;
    // The last argument is false only if the outline was dirty on entry, the build above cleared
    // the flag and this view wants the bridges too. Then the loops at hand already match these
    // arguments; in every other case the build is asked for anew.
    buildOutline(z, true, bridges, !(builtHere && outlineDirty_ == 0 && bridges));
    for (const WallFillLoop& loop : fillLoops_) {
      // The top byte of the colour word is the alpha: 0x7D336699 gives 0x7D, or 125. It is set
      // again for each loop because the centre line below switches to opaque.
      traits.setTransparency(OdCmTransparency(isSelected() ? kVhSelectedAlpha : static_cast<OdUInt8>(colour >> 24)));
      geometry.polygon(4, loop.data());
      OdGePoint2d start, end;
      // Corners 0-3 and 1-2 are taken as the loop's two ends across the wall, and the centre line
      // is cut to the stretch between them. It therefore breaks wherever the fill does, and a loop
      // it misses at either end gets no line.
      if (crossing(centre.startPoint(), centre.direction(), loop[0], loop[3], start) &&
          crossing(centre.startPoint(), centre.direction(), loop[1], loop[2], end)) {
        traits.setTransparency(OdCmTransparency(kVhOpaqueAlpha));
        line(geometry, lifted(start, loop[0].z), lifted(end, loop[0].z));
      }
    }
  } else {
    if (!centerLineLinetypeId().isNull()) traits.setLineType(centerLineLinetypeId());
    // Off the normal elevation there is no fill to cut the line to, so it runs the whole length in
    // one piece.
    line(geometry, lifted(centre.startPoint(), z), lifted(centre.endPoint(), z));
  }
  // The location line must have length, as its direction sets the band's normal. The band is 0.02
  // wide, half on each side of the line.
  if (wallNetworkOf(database(), levelId()) && locationLine_.length() > 0.0) {
    traits.setFillType(kOdGiFillAlways);
    const OdGeVector2d d = locationLine_.direction();
    const OdGeVector2d m = OdGeVector2d(-d.y, d.x) * kLocationBandHalfWidth;
    const OdGePoint2d s = locationLine_.startPoint(), e = locationLine_.endPoint();
    const OdGePoint3d quad[4] = {lifted(s - m, z), lifted(e - m, z), lifted(e + m, z), lifted(s + m, z)};
    traits.setTransparency(OdCmTransparency(kVhOpaqueAlpha));
    geometry.polygon(4, quad);
  }
}

void VhWallObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  // An opaque level shows the structures' own colours. Otherwise both groups turn the same pale
  // grey with the level's alpha, and the structure colours are not looked up.
  const bool opaque = entityLevelOpaque(this) != 0;
  traits.setTransparency(OdCmTransparency(opaque ? kVhOpaqueAlpha : entityLevelAlpha(this)));
  if (!opaque) traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
  const WallFaceGroups& groups = thermalFaceGroups();
  const OdDbObjectId viewportId(pVd->viewportObjectId());
  const std::uint32_t ownColour = colourWordOf(effectiveColor());
  // The order matches the face groups: the main structure colours the faces below the top line,
  // the second structure those above it.
  const OdInt32 numbers[2] = {structureNumber_, secondStructureNumber_};
  for (int group = 0; group < 2; ++group) {
    traits.setTrueColor(opaque ? trueColourOf(structureColorForView(database(), numbers[group], structureKind(),
                                                                     viewportId, ownColour))
                               : OdCmEntityColor(kVhPaleGrey, kVhPaleGrey, kVhPaleGrey));
    for (const ShellData& shell : groups[group])
      if (!shell.vertices.empty()) shell.draw(pVd->rawGeometry());
  }
}

const WallFaceGroups& VhWallObj::thermalFaceGroups() const {
  assertReadEnabled();
  // The faces are cached until something sets the dirty flag, as a grip move does. The flag is
  // cleared only after a successful build, so a call that finds neither a network nor storey
  // content returns the previous groups and the next call tries again.
  if (!thermalFacesDirty_) return faceGroups_;
  if (VhWallNetwork* network = wallNetworkOf(database(), levelId())) {
    const OdSmartPtr<VhArchSettings> settings = openArchSettings(getEntityDocument(this));
    // Method 1 stands in when the settings cannot be opened.
    faceGroups_ = network->getWallThermalFaces(objectId(), settings.get() ? settings->roofSlopeWidthMethod() : 1);
    thermalFacesDirty_ = 0;
  } else if (levelContentOf(database(), levelId())) {
    // A storey whose content joins no walls yet: the wall's own box up to the storey's height.
    const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
    if (level.isNull()) return faceGroups_;
    faceGroups_ = plainWallFaceGroups(*this, level->getAbsoluteElevation(), level->getHeight());
    thermalFacesDirty_ = 0;
  }
  return faceGroups_;
}

// --- grips

OdResult VhWallObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&, int) const {
  if (!isOnCurrentLevel()) return eInvalidInput;
  double elevation = 0.0, height = 0.0;
  levelFrame(elevation, height);
  const OdGePoint2d s = locationLine_.startPoint(), e = locationLine_.endPoint();
  // The numbers 1, 0 and 2 pair with the cases in subMoveGripPointsAt: the midpoint moves the
  // whole wall, the other two move the start or the end alone. Both places must change together.
  grips.push_back(makeEntityGrip(lifted(locationLine_.midPoint(), elevation), 1, 0));
  grips.push_back(makeEntityGrip(lifted(s, elevation), 0, 1));
  grips.push_back(makeEntityGrip(lifted(e, elevation), 2, 1));
  return eOk;
}

OdResult VhWallObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  // Only the plan part of the offset counts; a wall's elevation comes from its level.
  const OdGeVector2d by(offset.x, offset.y);
  // A wall without an object id is moved without snapping to joints.
  VhWallNetwork* network = objectId().isNull() ? nullptr : wallNetworkOf(database(), levelId());
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    if (!grip) continue;
    // Read afresh for each grip, since the previous one may have changed the line. With start and
    // end both picked on a wall from (0,0) to (4,0) and an offset of (0,1), the first pass gives
    // (0,1)-(4,0) and the second (0,1)-(4,1).
    const OdGePoint2d start = locationLine_.startPoint(), end = locationLine_.endPoint();
    // Must be taken before the line changes, because the side is turned from its old direction
    // below.
    const OdGeVector2d perp = perpDir();
    OdGePoint2d newStart = start, newEnd = end;
    switch (grip->index) {
      case 0: newStart = start + by; break;
      case 1: newStart = start + by; newEnd = end + by; break;
      case 2: newEnd = end + by; break;
      default: continue;
    }
    // Snapping receives both points, so it may also shift the end that was not dragged.
    if (network) network->snapWallEnds(objectId(), newStart, newEnd);
    // A result that is too short is dropped for this grip alone: line and side point stay as they
    // were and the next grip is still handled.
    if (newStart.isEqualTo(newEnd) || newStart.distanceTo(newEnd) < kVhMinWallLength) continue;
    if (grip->index == 2) {
      // The side turns with the wall about its start.
      OdGeVector2d u = (sidePoint_ - start).normal();
      // Dragging the end of a wall (0,0)-(4,0) to (0,4) gives an angle of +90 degrees, so a side
      // direction of (0,1) becomes (-1,0). Without the turn the side point could end up on the
      // wall's line or across it, swapping its faces.
      u.rotateBy(signedAngle(end - start, newEnd - start));
      sidePoint_ = start + u;
      // Undoes any shift that snapping gave the start: with the end grip the start is the fixed
      // pivot.
      newStart = start;
    } else {
      OdGeVector2d p = perp;
      // Both vectors run from the end to the start, so the angle is that of the wall's turn. It is
      // zero when the whole wall moves by one offset, and the side point then just follows the new
      // start.
      p.rotateBy(signedAngle(start - end, newStart - newEnd));
      sidePoint_ = newStart + p;
    }
    locationLine_.set(newStart, newEnd);
    // The plan outline and the 3D faces both depend on the line, so both caches are marked for
    // rebuilding.
    outlineDirty_ = thermalFacesDirty_ = 1;
  }
  recordGraphicsModified();
  return eOk;
}

// --- snaps

OdResult VhWallObj::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pickPoint,
                                      const OdGePoint3d& lastPoint, const OdGeMatrix3d&, OdGePoint3dArray& points,
                                      OdIntArray&) const {
  if (objectId().isNull()) return eInvalidInput;
  double z = 0.0;
  if (const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel()); !level.isNull()) {
    bool current = false;
    z = level->getShowingElevation(0.0, current);
  }
  // The end snap reads outline_, which therefore has to be brought up to date first; the other
  // modes work from the centre line, the width and the box.
  buildOutline(z, true, true, false);
  const OdGeLineSeg2d centre = getCenterLine();
  const OdGeVector2d halfAcross = perpDir() * (width_ / 2.0);
  switch (mode) {
    case OdDb::kOsModeEnd:
      // Joins may split a face into several segments, and only the first and last count here. A
      // face of one segment offers its two ends twice.
      for (const auto* side : {&outline_.minusSide, &outline_.plusSide}) {
        if (side->empty()) continue;
        points.push_back(side->front().startPoint());
        points.push_back(side->front().endPoint());
        points.push_back(side->back().startPoint());
        points.push_back(side->back().endPoint());
      }
      return eOk;
    case OdDb::kOsModeMid: {
      const OdGePoint2d m = centre.midPoint();
      // The three midpoints lie on one line across the wall: with a width of 0.3 the outer two are
      // 0.15 from the centre.
      points.push_back(lifted(m + halfAcross, z));
      points.push_back(lifted(m, z));
      points.push_back(lifted(m - halfAcross, z));
      return eOk;
    }
    case OdDb::kOsModePerp: {
      const OdGePoint2d from(lastPoint.x, lastPoint.y);
      const OdGeVector2d across = perpDir();
      const OrientedBox2d b = box();
      for (const OdGeLineSeg2d& s : {centre, b.sidePlusV(), b.sideMinusV()}) {
        OdGePoint2d hit;
        // The line runs through the last point at right angles to the wall. Each of the three
        // segments adds a point only if the line meets it within its length, so the result may be
        // empty and still eOk. The zero heights are placeholders, since crossing works in plan.
        if (crossing(from, across, lifted(s.startPoint(), 0.0), lifted(s.endPoint(), 0.0), hit))
          points.push_back(lifted(hit, z));
      }
      return eOk;
    }
    case OdDb::kOsModeNear: {
      const OdGePoint2d pick(pickPoint.x, pickPoint.y);
      OdGePoint2d onCentre, onPlus, onMinus;
      const double dc = closestOnSegment(centre, pick, onCentre);
      const double dp = closestOnSegment(shifted(centre, halfAcross), pick, onPlus);
      const double dm = closestOnSegment(shifted(centre, -halfAcross), pick, onMinus);
      OdGePoint2d best;
      // Ties go to a face: the centre line wins only when strictly nearer, and the face toward
      // the side only when strictly nearer than the other.
      if (dc < dp)
        best = dc < dm ? onCentre : onMinus;
      else
        best = dp < dm ? onPlus : onMinus;
      points.push_back(lifted(best, z));
      return eOk;
    }
    default:
      return eInvalidInput;
  }
}

// --- export

bool VhWallObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  // The base class goes first, and its refusal ends the export before the outline is built.
  if (!VhSelectableObj::writePlainEntities(target, displayMode)) return false;
  if (!target) return true;
  const std::uint32_t word = structureDisplayColor(getEntityDocument(this), structureNumber_, structureKind(),
                                                   displayMode, colourWordOf(effectiveColor()));
  // The export is flat, at elevation 0 and without the bridges. This overwrites the loops that
  // drawNormal fills from, which is why drawNormal reuses only a build it made itself.
  buildOutline(0.0, false, false, true);
  for (const WallFillLoop& loop : fillLoops_) appendElementOutline(target, *this, word, loop.data(), 4);
  return true;
}
