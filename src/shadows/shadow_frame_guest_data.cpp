// Openings as observed surfaces: their outline set back by the reveal, the reveals' angles, the
// rule that keeps the host wall (and walls continuing it) from shading them, and the strips of a
// window across its width.
#include "shadows/shadow_frame_guest_data.h"

#include <algorithm>
#include <cmath>

#include "elements/vh_door_obj.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "roofs/vh_dormer_obj.h"
#include "shadows/shadow_wall_data.h"
#include "structures/vh_str_trasp.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 180.0 / kPi;
// A window, door or opaque module is never smaller than this for its angles (m).
constexpr double kMinimumSize = 0.001;
// How close a window-outline edge passes a point to be the edge at it (m).
constexpr double kEdgeProbe = 1e-6;

OdGeVector3d lifted(const OdGeVector2d& v) { return OdGeVector3d(v.x, v.y, 0.0); }

// Projects the point on the line a-b and clamps the foot to the segment. For a (0,0,0), b (2,0,0)
// and p (3,1,0) the parameter 6/4 becomes 1, so the distance is taken to b, about 1.41. A segment
// without length counts as the point a.
double distanceToSegment(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b) {
  const OdGeVector3d e = b - a;
  const double l2 = e.dotProduct(e);
  const double s = l2 > 0.0 ? std::clamp((p - a).dotProduct(e) / l2, 0.0, 1.0) : 0.0;
  return p.distanceTo(a + e * s);
}

// The door's and opaque module's reveal angle over a size s: none unless the guest is thinner
// than its wall.
double revealOverSize(int placement, double wallWidth, double thickness, double size) {
  if (!(thickness < wallWidth)) return 0.0;
  // The angle is taken from the middle of the size, hence the half.
  return revealAngleAt(placement, wallWidth - thickness, size * 0.5);
}

}  // namespace

// Placement 1 counts half the depth and placement 2 all of it; other placements have no reveal.
// With depth 0.30 and distance 0.60, placement 2 gives atan(0.5), about 26.6 degrees, and
// placement 1 atan(0.25), about 14.0. A distance of zero or less gives 0 rather than a division by
// it.
double revealAngleAt(int placement, double depth, double distance) {
  if (!(distance > 0.0)) return 0.0;
  if (placement == 1) return std::atan(depth * 0.5 / distance) * kDegrees;
  if (placement == 2) return std::atan(depth / distance) * kDegrees;
  return 0.0;
}

ShadowFrameGuestData::ShadowFrameGuestData(const OdDbObjectId& guestId, std::uint8_t type, const OdDbObjectId& host)
    : ShadowData(guestId, 0), hostId(host) {
  entityType = type;
}

// Gives one record at most and fills in only what identifies it; sizes, outline and angles are
// read later by computeGeometry, which opens the entity again.
std::list<ShadowFrameGuestData> makeFrameGuestRecords(const OdDbObjectId& guestId) {
  std::list<ShadowFrameGuestData> records;
  const OdDbObjectPtr object = guestId.openObject(OdDb::kForRead);
  if (VhDormerObjPtr dormer = VhDormerObj::cast(object.get()); !dormer.isNull()) {
    const vhDormerParams& params = dormer->parameters();
    if (!params.hasWindow ||
        !structureQualifies(dormer->database(), params.windowStructure, dormer->getWindowStructureKind()))
      return records;
    ShadowFrameGuestData& record = records.emplace_back(guestId, ShadowFrameGuestData::kWindow, dormer->hostId());
    // Replaces the constructor's 0. The dormer's other faces carry the same entity id, so the sub
    // id is what tells the window from them.
    record.subId = ShadowFrameGuestData::kDormerWindowFace;
    record.hostSlopeIndex = dormer->getHostSlopeIndex();
    // With inWall 0 the strips follow the base class's way and the rule for walls continuing the
    // host is skipped; variant 1 selects the dormer geometry.
    record.inWall = 0;
    record.variant = 1;
    return records;
  }
  VhGuestObjPtr guest = VhGuestObj::cast(object.get());
  if (guest.isNull()) return records;
  std::uint8_t type = 0;
  if (!VhWindowObj::cast(guest.get()).isNull())
    type = ShadowFrameGuestData::kWindow;
  else if (!VhDoorObj::cast(guest.get()).isNull())
    type = ShadowFrameGuestData::kDoor;
  else if (!VhOpaqueModObj::cast(guest.get()).isNull())
    type = ShadowFrameGuestData::kOpaqueModule;
  else
    return records;
  if (!structureQualifies(guest->database(), guest->structureNumber(), guest->structureKind())) return records;
  records.emplace_back(guestId, type, guest->hostId());
  return records;
}

// The dormer's counterpart of the wall opening's geometry: it takes the window face from the
// dormer's polygons, sets it back by the reveal and measures from there. When it stops early the
// outline is empty, and a record without outline considers no obstacle.
void ShadowFrameGuestData::computeDormerWindowGeometry(const OdGeTol& tol) {
  const VhDormerObjPtr dormer = openAsOrNull<VhDormerObj>(entityId, OdDb::kForRead);
  if (dormer.isNull()) return;
  const vhDormerParams& params = dormer->parameters();
  bottomHeight = 0.0;
  height = params.windowHeight;
  width = params.windowWidth;
  thickness = 0.0;
  placement = params.windowPosition;
  // The glass sits in the dormer's front wall as a window in a wall: its reveal is the wall's
  // thickness.
  wallWidth = params.wallThickness;
  VhDormerObj::FacePolygons faces = dormer->getFacePolygons3d(true);
  if (faces[kDormerWindowFace].size() < 3) return;
  // The inherited strip sampling takes the edge from last to first point as its base, so the loop
  // has to start and end on the bottom edge.
  outline = startOnBottomEdge(std::move(faces[kDormerWindowFace]), tol);
  observationDirection = unitLoopNormal(outline);
  double back = 0.0;
  if (placement == 1) back = -wallWidth * 0.5;
  else if (placement == 2) back = -wallWidth;
  if (back != 0.0)
    for (OdGePoint3d& p : outline) p += observationDirection * back;
  double area = 0.0;
  // Taken after the outline was set back, so the observer sits in the plane of the glass.
  if (!loopCentroidAndArea(outline, observationPoint, area, tol)) {
    outline.clear();
    return;
  }
  double c = std::max(kMinimumSize, height);
  // Applies when the window is at most about a millimetre higher than the glazing's reference
  // height. The upper and lower parts that are set are then taken off the height used for the top
  // reveal.
  if (const VhStrTrasp* glazing = dormer->getWindowStructure();
      glazing && c - std::max(kMinimumSize, glazing->referenceHeight) <= kMinimumSize) {
    const double f1 = glazing->upperSizeSet >= 1 ? glazing->upperHeight : 0.0;
    const double f2 = glazing->lowerSizeSet >= 1 ? glazing->lowerHeight : 0.0;
    const double g = c - f1 - f2;
    // This comes to half of f2 - f1. With c 1.5, f1 0 and f2 0.4, g is 1.1 and the point rises by
    // 0.55 + 0.4 - 0.75 = 0.2. A negative result leaves the point where it is.
    const double up = g * 0.5 + f2 - c * 0.5;
    if (up > 0.0) observationPoint.z += up;
    c = g;
  }
  verticalProjectionAngle = revealOverSize(placement, wallWidth, 0.0, width);
  topRevealAngle = revealOverSize(placement, wallWidth, 0.0, c);
  extendExtents();
}

// Reads the guest and its host wall first, because the offsets, outline and angles further down
// are all worked out from the wall's width and normal and the guest's thickness. Without a wall or
// a level manager the outline is emptied, which makes the record inert.
void ShadowFrameGuestData::computeGeometry(const OdGeTol& tol) {
  if (variant == 1) {
    computeDormerWindowGeometry(tol);
    return;
  }
  VhGuestObjPtr guest = openAsOrNull<VhGuestObj>(entityId, OdDb::kForRead);
  if (guest.isNull()) return;
  position = guest->position();
  hostDirection = guest->hostDirection();
  bottomHeight = guest->getBottomHeight();
  height = guest->getHeight();
  width = guest->getWidth();
  thickness = guest->getThickness();
  placement = guest->alignment();
  // Without its host wall an opening has no side to face: it stays inert.
  VhWallObjPtr wall = openAsOrNull<VhWallObj>(hostId);
  if (wall.isNull()) {
    outline.clear();
    return;
  }
  wallWidth = wall->width();
  OdGeVector2d normal2;
  wall->normalAt(position, normal2);
  // A normal too short to give a direction becomes the zero vector; the offsets along it then move
  // nothing.
  const OdGeVector3d n = lifted(normal2).length() > tol.equalVector() ? lifted(normal2).normal() : OdGeVector3d();
  observationDirection = n;
  double e = 0.0;
  // Offset of the guest's outer plane along the normal from its position. With a wall of 0.40 and
  // a guest of 0.10 it is 0.20, 0.05 or -0.10 for placements 0, 1 and 2. The setback of the
  // outline below follows the same steps: 0, 0.15 and 0.30 behind the first.
  if (placement == 0) e = wallWidth * 0.5;
  else if (placement == 1) e = thickness * 0.5;
  else if (placement == 2) e = thickness - wallWidth * 0.5;
  const OdGePoint2d P = position + OdGeVector2d(n.x, n.y) * e;
  double h = 0.0;
  if (VhLevelObjPtr level = VhLevelObj::cast(wall->openLevel().get()); !level.isNull()) h = level->elevation();

  const VhStrTrasp* transparent = guest->transparentStructure();
  hasTransparent = transparent != nullptr;
  shapeCode = transparent ? static_cast<int>(transparent->shape) : 0;
  topKind = transparent ? static_cast<int>(transparent->topKind) : 0;
  const OrientedBox2d frame =
      guestPlacementFrame(hostId, position, width, guest->flipSide(), guest->flipHand());
  // A zero axis is kept as a mark: without a width direction neither the strips nor the top reveal
  // at a sample are computed.
  frameAxis = frame.axisU.length() > 0.0 ? frame.axisU.normal() : OdGeVector2d();

  if (isWindow()) {
    // Built from the point already moved along the normal, so this outline needs no setback,
    // unlike the one from the level manager below. The strips are cut from this one.
    windowOutline = guest->outlineWithFrame(P, h, 1, 0, 1);
    double area = 0.0;
    if (!loopCentroidAndArea(windowOutline, observationPoint, area, tol)) observationPoint.set(P.x, P.y, h);
    stripHalfWidth = width * 0.5;
    // The strip sampling drops a strip when a cut at its side has no length; a half width short by
    // the tolerance moves the two end cuts inward.
    if (transparent && shapeCode != 0 && shapeCode != 2 &&
        (transparent->lowerSizeSet >= 1 || transparent->lowerHeight == 0.0))
      stripHalfWidth -= tol.equalPoint();
  } else {
    observationPoint.set(P.x, P.y, h + bottomHeight + height * 0.5);
  }

  VhLevelObjManager* manager = getLevelObjManager(guest->database(), guest->levelId());
  if (!manager) {
    outline.clear();
    return;
  }
  outline = manager->openingOutline3d(entityId);
  double back = 0.0;
  if (placement == 1) back = (thickness - wallWidth) * 0.5;
  else if (placement == 2) back = thickness - wallWidth;
  if (back != 0.0)
    for (OdGePoint3d& p : outline) p += n * back;

  if (isWindow()) {
    // Depends on the observation point, wall width and thickness set above. A window's top reveal
    // stays 0 here because topRevealAngleAt works it out for a given sample point.
    verticalProjectionAngle = windowVerticalProjectionAngle(*this, *guest, h, tol);
    topRevealAngle = 0.0;
  } else {
    verticalProjectionAngle = revealOverSize(placement, wallWidth, thickness, width);
    topRevealAngle = revealOverSize(placement, wallWidth, thickness, height);
  }
  extendExtents();
}

// The mean of the reveal angles towards the two sides, seen from the record's observation point.
// It reads placement, sizes and position from the record, so these must be filled in before the
// call.
double windowVerticalProjectionAngle(const ShadowFrameGuestData& record, const VhGuestObj& window,
                                     double levelElevation, const OdGeTol&) {
  const VhStrTrasp* transparent = window.transparentStructure();
  if (!transparent || record.wallWidth <= 0.0) return 0.0;
  const double depth = record.wallWidth - record.thickness;
  if (!(depth > 0.0)) return 0.0;
  const double f = std::max(kMinimumSize, record.width) * 0.5;
  const int shape = static_cast<int>(transparent->shape);
  if (shape > 5) return 0.0;
  if (shape == 1 || shape == 3) {
    // These shapes use one distance for both sides, the half width times cos 45 degrees: a half
    // width of 0.60 counts as about 0.42.
    return revealAngleAt(record.placement, depth, std::cos(kPi / 4.0) * f);
  }
  const OdGeVector2d axis = window.outlineAxis();
  const OdGeVector3d u = lifted(axis.length() > 0.0 ? axis.normal() : axis);
  OdGePoint3d left, right;
  if (shape == 4 || shape == 5) {
    const std::vector<OdGePoint3d> framed = window.outlineWithFrame(record.position, levelElevation, 1, 1, 1);
    if (framed.size() != 3) return 0.0;
    // The sides are stood in for by the middles of the two edges that meet at the second point of
    // the three-point outline.
    left = framed[0] + (framed[1] - framed[0]) * 0.5;
    right = framed[1] + (framed[2] - framed[1]) * 0.5;
  } else {
    const OdGePoint3d p(record.position.x, record.position.y, levelElevation);
    left = p - u * f;
    right = p + u * f;
  }
  // Where the line through the observation point along the width meets the two side planes.
  const double d1 = (record.observationPoint - left).dotProduct(u);
  const double d2 = (right - record.observationPoint).dotProduct(u);
  // The observation point has to lie strictly between the two sides, otherwise there is no angle.
  if (!(d1 > 0.0) || !(d2 > 0.0)) return 0.0;
  // With depth 0.30, placement 2 and distances 0.5 and 0.7 the angles are about 31.0 and 23.2
  // degrees, and the result about 27.1.
  return (revealAngleAt(record.placement, depth, d1) + revealAngleAt(record.placement, depth, d2)) * 0.5;
}

// The shared rules come first, then the exceptions for what the opening is set in. Returning false
// means the obstacle is not looked at from this opening at all.
bool ShadowFrameGuestData::considersObstacle(const ShadowObstacle& obstacle, const OdGePlanarEnt& plane,
                                             const OdGeTol& tol) const {
  if (!ShadowData::considersObstacle(obstacle, plane, tol)) return false;
  // Compares the entity only, so every record of the host is left out, whatever its sub id.
  if (obstacle.entityId == hostId) return false;
  // A dormer's window is not hidden by its own front and cheeks.
  if (variant == 1 && obstacle.entityId == entityId && obstacle.subId >= 2 && obstacle.subId <= 4) return false;
  if (inWall == 1) {
    if (const auto* wall = dynamic_cast<const ShadowWallData*>(&obstacle); wall && wall->dormerFace == 0) {
      // A wall continuing the host wall on a storey that starts within the opening's height.
      const OdGeTol fine(1e-8, 1e-8);
      const OdGeVector2d along = wall->locationLine.endPoint() - wall->locationLine.startPoint();
      if (VhGeometric::_pointInPolygon(wall->footprint.corners(0.1), position, false, OdGeContext::gTol) &&
          !hostDirection.isZeroLength() && hostDirection.isParallelTo(along, fine)) {
        const double bottom = levelElevation + bottomHeight, top = bottom + height;
        // Both ends count. An opening from 2.0 to 3.5 leaves out a continuing wall whose storey
        // starts at 3.0, while one starting at 4.0 is still considered.
        if (wall->levelElevation >= bottom && wall->levelElevation <= top) return false;
      }
    }
  }
  return true;
}

// Cuts the outline through the sample, square to the window's width, and measures up to the top of
// that chord. With depth 0.30 and placement 2, a sample 0.60 below the top gets about 26.6 degrees
// and one 0.30 below it 45. Doors, opaque modules and dormer windows get 0.
double ShadowFrameGuestData::topRevealAngleAt(const OdGePoint3d& sample) const {
  if (!isWindow() || inWall != 1 || outline.size() < 3 || frameAxis.isZeroLength()) return 0.0;
  // About the sample point.
  std::vector<OdGePoint3d> local;
  local.reserve(outline.size());
  for (const OdGePoint3d& p : outline) local.emplace_back(p.x - sample.x, p.y - sample.y, p.z - sample.z);
  const OdGePlane cut(OdGePoint3d::kOrigin, lifted(frameAxis));
  const OdGePlane own(local[0], local[1] - local[0], local.back() - local[0]);
  OdGeLine3d line;
  if (VhGeometric::_intersectPlanePlane(cut, own, line, OdGeContext::gTol) < 2) return 0.0;
  OdGeLineSeg3d chord;
  if (VhGeometric::_intersectLinePoligon(local, line, chord, OdGeContext::gTol) <= 0) return 0.0;
  // The sample is the local origin, so the higher end's z is directly its height above the sample.
  const double b = std::max(chord.endPoint().z, chord.startPoint().z);
  if (!(b > 0.0) || !(thickness < wallWidth)) return 0.0;
  return revealAngleAt(placement, wallWidth - thickness, b);
}

// Gives the first edge that passes the point, so a corner shared by edges 1 and 2 counts as 1; -1
// when no edge is near enough. Edge i runs from point i to point i + 1, the last one back to point
// 0.
int ShadowFrameGuestData::findOutlineEdgeAt(const OdGePoint3d& point) const {
  const std::size_t n = windowOutline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const OdGePoint3d& a = windowOutline[i];
    const OdGePoint3d& b = windowOutline[(i + 1) % n];
    if (distanceToSegment(point, a, b) <= kEdgeProbe * 1.5) return static_cast<int>(i);
  }
  return -1;
}

// For a window in a wall the strips are cut across its width from the middle outwards, each
// bounded by the outline's chords at its two sides. Unlike the inherited sampling, a strip that
// cannot be cut is skipped and the others are kept.
void ShadowFrameGuestData::sampleStrips(std::vector<ShadowSample>& out, double step, const OdGeTol& tol) const {
  if (!isWindow() || inWall != 1) {
    ShadowData::sampleStrips(out, step, tol);
    return;
  }
  out.clear();
  const double pt = tol.equalPoint();
  // An inert record (no outline on its wall) gives no strips either.
  if (outline.empty() || windowOutline.size() <= 2 || !(step > 0.0) || frameAxis.isZeroLength()) return;
  const OdGeVector3d N = VhGeometric::getLoopNormal(windowOutline);
  if (N.isZeroLength()) return;
  const OdGePlane plane(windowOutline[0], N);
  OdGePoint3d B;
  // Brings the window's plan position into the outline's plane along its normal. The result is the
  // middle of the width, from which both ends and the cuts are measured.
  if (!plane.project(OdGePoint3d(position.x, position.y, windowOutline[0].z - pt), N, B)) return;
  const OdGeVector3d U = lifted(frameAxis);
  const double f = stripHalfWidth;
  // A window without width has no strips.
  if (!(f > 0.0)) return;
  const OdGePoint3d start = B - U * f, end = B + U * f;
  // Never wider than the half width, so there is a cut at the middle at least.
  const double w = std::min(step, f);
  OdGePoint3d S = B - U * (w * std::floor(f / w));
  // A remainder narrower than a strip joins the first one. With half width 1.0 and step 0.3 the
  // cuts start at -0.9, only 0.1 from the end, and move on to -0.6: the strips are 0.4, four times
  // 0.3, and 0.4 wide.
  if (S.distanceTo(start) < w - pt) S += U * w;
  OdGePoint3d C = start;
  // Only for these shapes do strips follow the outline's points between two cuts; for the others a
  // strip is the quadrilateral of its two chords.
  const bool shapedTop = shapeCode == 1 || shapeCode == 3 || (shapeCode == 0 && topKind == 3);
  const auto chordAt = [&](const OdGePoint3d& at, OdGeLineSeg3d& chord) {
    OdGeLine3d line;
    if (VhGeometric::_intersectPlanePlane(OdGePlane(at, U), plane, line, OdGeContext::gTol) != 2) return false;
    if (VhGeometric::_intersectLinePoligon(windowOutline, line, chord, OdGeContext::gTol) <= 0) return false;
    if (!(chord.length() > 0.0)) return false;
    // Start is the lower end from here on; the polygon below relies on it to go up the left side
    // and down the right.
    if (chord.startPoint().z > chord.endPoint().z) chord.set(chord.endPoint(), chord.startPoint());
    return true;
  };
  const auto appendDistinct = [](std::vector<OdGePoint3d>& polygon, const OdGePoint3d& p) {
    if (polygon.empty() || !p.isEqualTo(polygon.back(), OdGeContext::gTol)) polygon.push_back(p);
  };
  std::vector<OdGePoint3d> polygon;
  for (;;) {
    OdGeLineSeg3d left, right;
    if (chordAt(C, left) && chordAt(S, right)) {
      polygon = {left.startPoint(), left.endPoint(), right.endPoint(), right.startPoint()};
      if (shapedTop) {
        const int i = findOutlineEdgeAt(left.endPoint()), j = findOutlineEdgeAt(right.endPoint());
        // When both upper ends lie on the same edge there is no outline point between them and the
        // quadrilateral is already exact.
        if (i >= 0 && i < j) {
          polygon = {left.startPoint(), left.endPoint()};
          // The points between edge i and edge j are i + 1 to j: with i 2 and j 4 these are points
          // 3 and 4. Ends that coincide with a point are not added twice.
          for (int k = i + 1; k <= j; ++k) appendDistinct(polygon, windowOutline[static_cast<std::size_t>(k)]);
          appendDistinct(polygon, right.endPoint());
          polygon.push_back(right.startPoint());
          if (shapeCode == 1) {
            // This shape's lower boundary is followed too, from the right cut back to the left
            // one, which closes the polygon in the same sense of rotation.
            const int k0 = findOutlineEdgeAt(right.startPoint()), l0 = findOutlineEdgeAt(left.startPoint());
            if (k0 >= 0 && k0 < l0)
              for (int k = k0 + 1; k <= l0; ++k) appendDistinct(polygon, windowOutline[static_cast<std::size_t>(k)]);
          }
        }
      }
      OdGePoint3d centre;
      double area = 0.0;
      // A polygon without a centroid or area adds no sample, so the samples may be fewer than the
      // strips.
      if (loopCentroidAndArea(polygon, centre, area, tol)) out.push_back({centre, area});
    }
    // Tested before moving on, so that the strip ending at the window's end is the last.
    if (S.isEqualTo(end, OdGeTol(pt))) break;
    C = S;
    S += U * w;
    // The remainder at the far side joins the last strip in the same way as at the start.
    if (S.distanceTo(end) < w - pt) S = end;
    // The cut's place as a fraction of the whole width; the loop also ends when it leaves the
    // range from 0 to 1.
    const double param = (S - start).dotProduct(U) / (2.0 * f);
    if (param < -pt || param > 1.0 + pt) break;
  }
}
