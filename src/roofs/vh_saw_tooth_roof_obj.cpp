// The saw-tooth roof's parameters, their fit test, filing and host record, the catalogue's
// window structures, and the plan geometry laid on the flat host slope: outlines on the plan and
// on the host's surfaces, the holes cut into those surfaces, the volumes and the placement test.
#include "roofs/vh_saw_tooth_roof_obj.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "elements/host_values.h"
#include "elements/structure_queries.h"
#include "engine/engine_names.h"
#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "engine/vh_entity_data_list.h"
#include "geometry/planar/vh_geometric.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeTol.h"
#include "od/rx/OdRxDefineMembers.h"
#include "roofs/roof_surfaces.h"
#include "structures/structure_key.h"
#include "structures/vh_str_trasp.h"

// Turns tooth parameters and a flat host slope into plan geometry, and derives outlines, slab
// holes, volumes and the placement answer from it. Control runs through hostAt, which opens the
// host roof and finds the slope, into makeSawToothGeomData, which builds the record of tooth 0;
// further teeth are that record shifted by toothStep. The measuring methods build the record
// afresh on each call and do not read geometry_, which rebuildGeometry fills, dwgInFields clears
// and copyFrom shares. parametersFit judges the parameters without the host, and its answer does
// not stop the geometry from being built.
ODRX_DEFINE_MEMBERS_EX(VhSawToothRoofObj, VhRoofGuestObj, VhSawToothRoofObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhSawToothRoofObj", "VHSAWTOOTHROOFOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhSawToothRoofObj);

namespace {

// The parameters hold slope angles in degrees; the trigonometry below needs radians.
constexpr double kDegree = std::numbers::pi / 180.0;
// The marker of parameters that do not fit: the roof's kind, its group, the letter.
constexpr std::uint8_t kReportKind = VH_KIND_SAW_TOOTH_ROOF;
constexpr std::uint8_t kReportGroup = 12;
constexpr std::uint8_t kReportNotice = 's';
// Closer than this to 0 or 90 degrees a face counts as flat or upright in the fit test.
constexpr double kFitAngleTolerance = 0.001;
// Closer than this to pi / 2 a face stands upright in the geometry.
constexpr double kUprightTolerance = 1e-10;

// The horizontal shift of the inner ridge against the outer one for two inclined faces: where
// the faces' inner planes, each the face's thickness inside it, meet.
double innerRidgeShift(double t1, double t2, double a1, double a2) {
  // Positive means the inner ridge lies further along d than the outer one. Equal thicknesses and
  // equal angles give 0. With both thicknesses 0.2 and angles of 60 and 30 degrees it is (0.2 *
  // 0.866 - 0.5 * 0.2) / sin(90) = 0.073.
  return (t1 * std::cos(a2) - std::cos(a1) * t2) / std::sin(a1 + a2);
}

// False as soon as one value is NaN or infinite. Ordinary comparisons do not reliably catch NaN,
// so callers run this before their range tests.
bool finite(std::initializer_list<double> values) {
  for (const double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

double innerLengthOf(const vhSawToothRoofParams& p) {
  // The length left between the two end walls. It goes negative when the walls together are
  // thicker than the tooth is long.
  return p.toothLength - p.end1.thickness - p.end2.thickness;
}

// The direction of the slope's longest outline edge, turned to point right (or kept when it runs
// straight up or down); zero when that edge has no length.
OdGeVector2d longestEdgeDirection(const RoofSlope& slope) {
  const OdGeLineSeg2d edge = VhGeometric::_getLongerEdge(slope.outline.outer);
  OdGeVector2d v = edge.endPoint() - edge.startPoint();
  // Written as a negated comparison so that a NaN length is caught along with zero, before
  // normalize would divide by it.
  if (!(v.length() > 0.0)) return OdGeVector2d(0.0, 0.0);
  v.normalize();
  // An edge and its reverse give the same direction here, so the teeth do not turn round when the
  // outline is drawn the other way: (-3, 4) becomes (-0.6, 0.8) and is returned as (0.6, -0.8).
  // Only a strictly vertical edge keeps its own sense.
  return v.x < 0.0 ? -v : v;
}

}  // namespace

VhSawToothRoofObj::VhSawToothRoofObj() = default;

// --- the fit test

bool VhSawToothRoofObj::windowsBuilt(const vhSawToothFaceParams& face, double innerLength) {
  // Checks only the row along the tooth; whether the height fits the face's slant is left to
  // parametersFit. A row that fills the inner length exactly is accepted.
  return face.windowCount > 0 && face.windowWidth > 0.0 && face.windowHeight > 0.0 &&
         std::isfinite(face.windowWidth) && std::isfinite(face.windowHeight) &&
         face.windowCount * face.windowWidth <= innerLength;
}

// Works in the tooth's section: it finds the triangle enclosed by the faces' inner planes and
// compares each window height with the matching inner side, measured along the face. The upright
// cases come first because the general formulas use the tangents of both angles. Limits are
// inclusive, and a height is tested only when that face has windows.
bool VhSawToothRoofObj::parametersFit(const vhSawToothRoofParams& p) {
  const vhSawToothFaceParams &f1 = p.face1, &f2 = p.face2;
  // Sizes and angles that are no numbers, a tooth without width or length, and windows of no
  // positive size never fit (the geometry has no tooth for the first two, no windows for the
  // last).
  if (!finite({p.toothWidth, p.toothGap, p.toothLength, f1.thickness, f2.thickness, f1.slopeAngle, f2.slopeAngle,
               p.end1.thickness, p.end2.thickness, f1.windowWidth, f1.windowHeight, f2.windowWidth,
               f2.windowHeight}))
    return false;
  if (!(p.toothWidth > 0.0) || !(p.toothLength > 0.0)) return false;
  for (const vhSawToothFaceParams* f : {&f1, &f2})
    if (f->windowCount > 0 && (!(f->windowWidth > 0.0) || !(f->windowHeight > 0.0))) return false;
  // With length 5 and end walls of 0.2 the inner length is 4.6: four windows of 1.1 take 4.4 and
  // fit, four of 1.2 take 4.8 and do not. A negative inner length fails the next test even with no
  // windows, since 0 is greater than it.
  const double lin = innerLengthOf(p);
  const double W = p.toothWidth, t1 = f1.thickness, t2 = f2.thickness;
  const double a1d = f1.slopeAngle, a2d = f2.slopeAngle;
  const int n1 = f1.windowCount, n2 = f2.windowCount;
  const double h1 = f1.windowHeight, h2 = f2.windowHeight;
  if (n1 * f1.windowWidth > lin) return false;
  if (lin < n2 * f2.windowWidth) return false;
  // A flat face would put a zero sine under the thickness terms below.
  if (std::fabs(a1d) < kFitAngleTolerance || std::fabs(a2d) < kFitAngleTolerance) return false;
  const double a1 = a1d * kDegree, a2 = a2d * kDegree;
  if (std::fabs(a1d - 90.0) < kFitAngleTolerance) {
    if (std::fabs(a2d - 90.0) < kFitAngleTolerance) return false;
    // e is the base of the inner triangle. With W = 3, t1 = 0.3, t2 = 0.2 and a2 = 30 degrees it
    // is 3 - 0.3 - 0.4 = 2.3, so the upright face takes windows up to tan(30) * 2.3 = 1.33 and the
    // inclined one up to 2.3 / cos(30) = 2.66. Faces too thick for the width make e negative, and
    // no window of positive height passes.
    const double e = W - t1 - t2 / std::sin(a2);
    if (n1 > 0 && h1 > std::tan(a2) * e) return false;
    return n2 == 0 || h2 <= e / std::cos(a2);
  }
  if (std::fabs(a2d - 90.0) < kFitAngleTolerance) {
    // The mirror of the case above, with the faces' roles exchanged.
    const double e = W - t2 - t1 / std::sin(a1);
    if (n2 > 0 && h2 > std::tan(a1) * e) return false;
    return n1 == 0 || h1 <= e / std::cos(a1);
  }
  // r1 is the run from the first foot to the outer ridge. Taking off the first face's horizontal
  // thickness and adding the ridge shift gives the inner run, and dividing by the cosine turns
  // that run into a length along the face. With W = 4, both angles 45 degrees and both thicknesses
  // 0.2, the limit is (2 - 0.283 + 0) / 0.707 = 2.43.
  const double r1 = W * std::tan(a2) / (std::tan(a1) + std::tan(a2));
  const double s = innerRidgeShift(t1, t2, a1, a2);
  if (n1 > 0 && h1 > (r1 - t1 / std::sin(a1) + s) / std::cos(a1)) return false;
  if (n2 == 0) return true;
  const double e = W - r1 - t2 / std::sin(a2) - s;
  return h2 <= e / std::cos(a2);
}

// --- the geometry record

VhSawToothRoofObj::GeomPtr makeSawToothGeomData(const vhSawToothRoofParams& params, const OdGePoint2d& P,
                                                const OdGeVector2d& d, double th) {
  // Runs and offsets are multiplied straight onto d, so they are true lengths only when d is a
  // unit vector. Window sizes play no part here: a record whose windows do not fit still gets its
  // teeth.
  const vhSawToothFaceParams &f1 = params.face1, &f2 = params.face2;
  if (!finite({params.toothWidth, params.toothGap, params.toothLength, f1.thickness, f2.thickness, f1.slopeAngle,
               f2.slopeAngle, params.end1.thickness, params.end2.thickness, th, P.x, P.y, d.x, d.y}))
    return nullptr;
  if (!(params.toothWidth > 0.0) || !(params.toothLength > 0.0) || params.toothGap < 0.0) return nullptr;
  auto g = std::make_shared<VhSawToothRoofObj::GeomData>();
  g->toothCount = params.toothCount;
  g->direction = d;
  g->perpendicular = OdGeVector2d(-d.y, d.x);
  g->hostThickness = th;
  const double t1 = g->thickness1 = f1.thickness;
  const double t2 = g->thickness2 = f2.thickness;
  g->endThickness1 = params.end1.thickness;
  g->endThickness2 = params.end2.thickness;
  const double a1 = g->angle1 = f1.slopeAngle * kDegree;
  const double a2 = g->angle2 = f2.slopeAngle * kDegree;
  g->tan1 = std::tan(a1);
  g->tan2 = std::tan(a2);
  g->sin1 = std::sin(a1);
  g->sin2 = std::sin(a2);
  g->cos1 = std::cos(a1);
  g->cos2 = std::cos(a2);
  // This tolerance is in radians and much tighter than the fit test's 0.001 degrees, so a face at
  // 89.9995 degrees is upright there but inclined here.
  const bool upright1 = std::fabs(a1 - std::numbers::pi / 2.0) < kUprightTolerance;
  const bool upright2 = std::fabs(a2 - std::numbers::pi / 2.0) < kUprightTolerance;
  // Two upright faces enclose no tooth (the ridge would stand at the tangent of 90 degrees).
  if (upright1 && upright2) return nullptr;
  g->profileType = upright1 ? 0 : upright2 ? 1 : 2;
  const double W = params.toothWidth;
  // Width 3 with gap 0.5 puts tooth i at 3.5 * i along d.
  g->pitch = W + params.toothGap;
  g->halfLength = 0.5 * params.toothLength;
  double &r1 = g->run1, &r2 = g->run2, &H = g->ridgeHeight;
  // Each branch takes the ridge height from an inclined face, because the tangent of an upright
  // one is a huge rounding product rather than a usable number.
  switch (g->profileType) {
    case 0: r1 = 0.0; r2 = W; H = g->tan2 * r2; break;
    case 1: r1 = W; r2 = 0.0; H = g->tan1 * r1; break;
    default:
      // The steeper face gets the shorter run, and both faces reach the same height. With W = 4
      // and angles of 60 and 30 degrees, r1 = 0.577 * 4 / 2.309 = 1, r2 = 3 and H = 1.732 * 1 =
      // 1.732.
      r1 = g->tan2 * W / (g->tan2 + g->tan1);
      r2 = W - r1;
      H = g->tan1 * r1;
      break;
  }
  // All are signed distances along d: f from the first outer foot to the inner one, gg from the
  // second outer foot back to its inner one (so negative for a positive thickness), s from the
  // outer ridge to the inner one. An inclined face takes up thickness / sine horizontally, an
  // upright one just its thickness.
  double &f = g->innerFootOffset, &gg = g->innerFoot2Offset, &s = g->ridgeShift;
  double &q1 = g->innerRun1, &q2 = g->innerRun2, &Hi = g->innerRidgeHeight;
  switch (g->profileType) {
    case 0:
      f = t1;
      gg = -t2 / g->sin2;
      s = t1;
      q1 = 0.0;
      q2 = gg + r2 - s;
      Hi = g->tan2 * q2;
      break;
    case 1:
      f = t1 / g->sin1;
      gg = -t2;
      s = -t2;
      q1 = r1 - f + s;
      q2 = 0.0;
      Hi = g->tan1 * q1;
      break;
    default:
      f = t1 / g->sin1;
      gg = -t2 / g->sin2;
      // Continuing with W = 4, 60 and 30 degrees and thicknesses of 0.2: f = 0.231, gg = -0.4 and
      // s = 0.073, so q1 = 1 - 0.231 + 0.073 = 0.842, q2 = -0.4 + 3 - 0.073 = 2.527 and Hi = 0.577
      // * 2.527 = 1.459. The first face gives the same height, 1.732 * 0.842.
      s = innerRidgeShift(t1, t2, a1, a2);
      q1 = r1 - f + s;
      q2 = gg + r2 - s;
      Hi = g->tan2 * q2;
      break;
  }
  // A face lying flat divides by its sine or the sum of the tangents.
  if (!finite({r1, r2, H, f, gg, s, q1, q2, Hi})) return nullptr;
  const OdGeVector2d& p = g->perpendicular;
  const double half = g->halfLength;
  g->location = P;
  // Corners 0 to 3 run counter-clockwise in plan: with d = (1, 0), p is (0, 1), and they lie at
  // the foot on the left, the foot on the right, the far right and the far left. The outline and
  // hole loops rely on this order.
  g->outerCorner0 = P + p * half;
  g->outerCorner1 = P - p * half;
  g->ridge0 = g->outerCorner0 + d * r1;
  g->ridge1 = g->outerCorner1 + d * r1;
  g->outerCorner3 = g->ridge0 + d * r2;
  g->outerCorner2 = g->ridge1 + d * r2;
  g->innerBase = P + d * f;
  // End wall 2 shortens the +p end and end wall 1 the -p end. Exchanging them would go unnoticed
  // as long as both walls are equally thick.
  g->innerCorner0 = g->innerBase + p * (half - g->endThickness2);
  g->innerCorner1 = g->innerBase - p * (half - g->endThickness1);
  g->innerRidge0 = g->innerCorner0 + d * q1;
  g->innerRidge1 = g->innerCorner1 + d * q1;
  g->innerCorner3 = g->innerRidge0 + d * q2;
  g->innerCorner2 = g->innerRidge1 + d * q2;
  return g;
}

bool VhSawToothRoofObj::isFlatSlope(const RoofSlope& slope) {
  if (!slope.hasOutline() || slope.isExcluded()) return false;
  // The angle is looked at only when the slope says it is sloped; otherwise its stored value does
  // not matter.
  return !slope.isSloped() || slope.record.slopeAngle <= kMaxHostAngle;
}

bool VhSawToothRoofObj::hostAt(const OdDbObjectId& roofId, const OdGePoint2d& location, const OdGeVector2d& direction,
                               VhRoofBaseObjPtr& roof, RoofSlope& slope, GeomPtr& geometry) const {
  // The outputs are filled step by step, so roof and slope may already be set when this returns
  // false; use them only after true. The slope is copied out, and the roof pointer is handed back
  // because finding the surface planes needs both.
  roof = openRoof(roofId);
  if (roof.isNull()) return false;
  const RoofSlope* found = findSlopeAtPoint(location, roof->slopes(), false, OdGeContext::gTol);
  if (!found || !isFlatSlope(*found)) return false;
  slope = *found;
  // The substitute direction is not stored, so a roof without its own direction follows the host
  // slope's longest edge whenever the outline changes.
  const OdGeVector2d d = direction.isZeroLength(OdGeContext::gTol) ? longestEdgeDirection(slope) : direction;
  geometry = makeSawToothGeomData(params_, location, d, slope.record.thickness);
  return geometry != nullptr;
}

bool VhSawToothRoofObj::hostPlanes(bool absolute, GeomPtr& geometry, OdGePlane& bottom, OdGePlane& top) const {
  VhRoofBaseObjPtr roof;
  RoofSlope slope;
  // The order matters: the planes are computed from the roof and slope that hostAt has just
  // filled.
  return hostAt(host_, location_, direction_, roof, slope, geometry) &&
         getSlopeSurfacePlanes(*roof, slope, absolute, bottom, top);
}

VhSawToothRoofObj::GeomPtr VhSawToothRoofObj::geometry() const {
  assertReadEnabled();
  VhRoofBaseObjPtr roof;
  RoofSlope slope;
  GeomPtr g;
  return hostAt(host_, location_, direction_, roof, slope, g) ? g : nullptr;
}

bool VhSawToothRoofObj::rebuildGeometry() {
  // Dropped first, so a failed rebuild leaves null and not a record of an earlier host or earlier
  // parameters.
  geometry_.reset();
  geometry_ = geometry();
  return geometry_ != nullptr;
}

// One flat slope anywhere on the roof is enough. Whether the teeth fit at a given point is decided
// by canPlaceAt.
bool VhSawToothRoofObj::isValidHost(const OdDbObjectId& roofId) const {
  const VhRoofBaseObjPtr roof = openRoof(roofId);
  if (roof.isNull()) return false;
  for (const RoofSlope& slope : roof->slopes())
    if (isFlatSlope(slope)) return true;
  return false;
}

bool VhSawToothRoofObj::canPlaceAt(const OdDbObjectId& hostId, const OdGePoint2d& location,
                                   const OdGeVector2d& direction) const {
  assertReadEnabled();
  // Without teeth the last tooth's index would be -1 and its step would point backwards from the
  // location.
  if (params_.toothCount == 0) return false;
  VhRoofBaseObjPtr roof;
  RoofSlope slope;
  GeomPtr g;
  if (!hostAt(hostId, location, direction, roof, slope, g)) return false;
  // The first and the last tooth: the ones between lie inside a convex slope with them.
  const OdGeVector2d e = g->toothStep(params_.toothCount - 1);
  for (const OdGePoint2d& q : {g->outerCorner0, g->outerCorner3 + e, g->outerCorner1, g->outerCorner2 + e,
                               g->innerCorner0, g->innerCorner3 + e, g->innerCorner1, g->innerCorner2 + e})
    if (!slope.containsPoint(q, OdGeContext::gTol)) return false;
  return true;
}

// --- outlines, holes, volumes

std::vector<std::vector<OdGePoint2d>> VhSawToothRoofObj::getPlanOutlines(bool inner) const {
  // No host or no valid tooth gives an empty list, and so does a tooth count of 0. Entry i belongs
  // to tooth i.
  const GeomPtr g = geometry();
  if (!g) return {};
  std::vector<std::vector<OdGePoint2d>> out;
  out.reserve(static_cast<std::size_t>(g->toothCount));
  for (int i = 0; i < g->toothCount; ++i) {
    const OdGeVector2d e = g->toothStep(i);
    if (inner)
      out.push_back({g->innerCorner0 + e, g->innerCorner1 + e, g->innerCorner2 + e, g->innerCorner3 + e});
    else
      out.push_back({g->outerCorner0 + e, g->outerCorner1 + e, g->outerCorner2 + e, g->outerCorner3 + e});
  }
  return out;
}

std::vector<VhRoofGuestObj::SurfaceOutline> VhSawToothRoofObj::getSurfaceOutlines3d(bool onTop, bool inner) const {
  // The conditional yields an int, which selects the overload below; passing onTop itself would
  // call this method again without end.
  return getSurfaceOutlines3d(onTop ? 1 : 0, inner);
}

std::vector<VhRoofGuestObj::SurfaceOutline> VhSawToothRoofObj::getSurfaceOutlines3d(int selector, bool inner) const {
  GeomPtr g;
  OdGePlane bottom, top;
  if (!hostPlanes(false, g, bottom, top)) return {};
  std::vector<SurfaceOutline> out;
  for (const std::vector<OdGePoint2d>& loop : getPlanOutlines(inner)) {
    SurfaceOutline lifted{{}, OdGePoint3d(0.0, 0.0, 0.0)};
    if (selector == 0 || selector == 1) {
      const OdGePlane& plane = selector == 1 ? top : bottom;
      for (const OdGePoint2d& q : loop) {
        OdGePoint3d p;
        // A point that cannot be lifted is left out, so a loop may hold fewer than four points.
        // The entry itself is still added, which keeps the list in step with the teeth.
        if (lift(plane, q, p)) lifted.first.push_back(p);
      }
      lift(plane, VhGeometric::_polyCentroid(loop), lifted.second);
    }
    out.push_back(std::move(lifted));
  }
  return out;
}

void VhSawToothRoofObj::addHostSlabHoles(ShellData& topShell, int& topCount, ShellData& bottomShell,
                                         int& bottomCount, bool absolute) const {
  assertReadEnabled();
  GeomPtr g;
  OdGePlane bottom, top;
  if (!hostPlanes(absolute, g, bottom, top)) return;
  for (int i = 0; i < g->toothCount; ++i) {
    const OdGeVector2d e = g->toothStep(i);
    // The top surface is cut along the outer footprint, where the tooth stands, and the bottom
    // surface along the inner one, where the opening ends. Both loops of a tooth use the same
    // step.
    addLiftedHole(topShell, topCount, top,
                  {g->outerCorner0 + e, g->outerCorner1 + e, g->outerCorner2 + e, g->outerCorner3 + e});
    addLiftedHole(bottomShell, bottomCount, bottom,
                  {g->innerCorner0 + e, g->innerCorner1 + e, g->innerCorner2 + e, g->innerCorner3 + e});
  }
}

double VhSawToothRoofObj::getGrossVolume() const {
  const GeomPtr g = geometry();
  if (!g) return 0.0;
  // The section's area is run * height / 2 and the tooth's length is 2 * halfLength, so the two
  // factors cancel. A run of 4, a height of 1.732 and a half length of 2.5 give 17.32.
  return (g->run2 + g->run1) * g->ridgeHeight * g->halfLength;
}

double VhSawToothRoofObj::getInnerVolume() const {
  const GeomPtr g = geometry();
  if (!g) return 0.0;
  const double lin = 2.0 * g->halfLength - g->endThickness1 - g->endThickness2;
  const double base = g->innerRun1 + g->innerRun2;
  // The first term is the opening through the host slab, the second the triangular prism above it.
  // Inner length 4, base 3, slab 0.3 and inner height 1 give 3.6 + 6 = 9.6.
  return lin * base * g->hostThickness + base * g->innerRidgeHeight * 0.5 * lin;
}

// --- the windows' structures

const VhStrTrasp* VhSawToothRoofObj::windowStructure(int number) const {
  // The same number is looked up under the kind the catalogue reports for it, curtain wall or
  // ordinary glazing. The cast gives null when nothing is found or the structure is of another
  // type, so callers must test the result.
  return dynamic_cast<const VhStrTrasp*>(findThermStructure(database(), number, glazingKindOf(database(), number)));
}

int VhSawToothRoofObj::getWindowStructureKind1() const {
  assertReadEnabled();
  return glazingKindOf(database(), params_.face1.windowStructure);
}

int VhSawToothRoofObj::getWindowStructureKind2() const {
  assertReadEnabled();
  return glazingKindOf(database(), params_.face2.windowStructure);
}

bool VhSawToothRoofObj::hasCurtainWallWindow1() const { return getWindowStructureKind1() == kVhStrCurtainWall; }
bool VhSawToothRoofObj::hasCurtainWallWindow2() const { return getWindowStructureKind2() == kVhStrCurtainWall; }

const VhStrTrasp* VhSawToothRoofObj::getWindowStructure1() const {
  assertReadEnabled();
  return windowStructure(params_.face1.windowStructure);
}

const VhStrTrasp* VhSawToothRoofObj::getWindowStructure2() const {
  assertReadEnabled();
  return windowStructure(params_.face2.windowStructure);
}

// --- the host record and the report

void VhSawToothRoofObj::getEntityData(VhEntityDataList& list) const {
  assertReadEnabled();
  // Depends on the parameters alone, so a roof that has lost its host slope is not reported by
  // this marker.
  if (!parametersFit()) appendOwnMarker(list, kReportKind, kReportGroup, kReportNotice);
}

const vhSawToothRoofParams& VhSawToothRoofObj::parameters() const {
  assertReadEnabled();
  return params_;
}

namespace {

// The record's sizes and angles that are no usable number keep the element's.
void keepUsableFace(vhSawToothFaceParams& given, const vhSawToothFaceParams& own) {
  // Only the measures are checked field by field; counts, structure numbers and flags are taken
  // over as given.
  for (auto field : {&vhSawToothFaceParams::thickness, &vhSawToothFaceParams::slopeAngle,
                     &vhSawToothFaceParams::windowWidth, &vhSawToothFaceParams::windowHeight})
    if (!isUsableValue(given.*field)) given.*field = own.*field;
}

}  // namespace

void VhSawToothRoofObj::setParameters(const vhSawToothRoofParams* params) {
  if (!params) return;
  // Worked on as a copy, so the caller's record stays unchanged. The replacements read the current
  // params_ and therefore have to come before the store: a record with an unusable width and a
  // good gap changes the gap and keeps the width.
  vhSawToothRoofParams given = *params;
  keepUsableFace(given.face1, params_.face1);
  keepUsableFace(given.face2, params_.face2);
  if (!isUsableValue(given.end1.thickness)) given.end1.thickness = params_.end1.thickness;
  if (!isUsableValue(given.end2.thickness)) given.end2.thickness = params_.end2.thickness;
  for (auto field : {&vhSawToothRoofParams::toothWidth, &vhSawToothRoofParams::toothGap,
                     &vhSawToothRoofParams::toothLength})
    if (!isUsableValue(given.*field)) given.*field = params_.*field;
  storeParameters(params_, &given);
}

void VhSawToothRoofObj::setFromHostRecord(const vhEntityData* record) {
  vhSawToothRoofParams p;
  // p is used only when payloadOf reports that it delivered a payload of this kind; otherwise the
  // roof keeps its parameters.
  if (payloadOf(record, VH_KIND_SAW_TOOTH_ROOF, p)) setParameters(&p);
}

void VhSawToothRoofObj::changeStructure(int kind, int number, int part) {
  if (part != kWindows1 && part != kWindows2) {
    VhSelectableObj::changeStructure(kind, number, part);
    return;
  }
  // Applies to both window parts whatever the kind: with a kind that is not glazing the number is
  // dropped, but write access is still required and the graphics are still marked as modified.
  assertWriteEnabled();
  // The catalogue is applied again when the edit is reported to the storey.
  if (kind == kVhStrTransparent || kind == kVhStrCurtainWall)
    (part == kWindows1 ? params_.face1 : params_.face2).windowStructure = number;
  recordGraphicsModified();
}

// --- filing

namespace {

// Order and widths must match readFace exactly, as the stream carries no field names.
// ownWindowHeight and windowBridge are left out on purpose: dwgOutFields appends them after
// everything version 1 contains.
void writeFace(OdDbDwgFiler* f, const vhSawToothFaceParams& p) {
  f->wrInt32(p.structure);
  f->wrDouble(p.thickness);
  f->wrDouble(p.slopeAngle);
  f->wrInt32(p.shadowStructure);
  f->wrInt16(static_cast<OdInt16>(p.windowCount));
  f->wrInt32(p.windowStructure);
  f->wrDouble(p.windowWidth);
  f->wrBool(p.ownWindowWidth != 0);
  f->wrDouble(p.windowHeight);
  f->wrInt32(p.windowShadowStructure);
  // Written signed, read unsigned: the same byte.
  f->wrInt8(static_cast<OdInt8>(p.windowPosition));
}

void readFace(OdDbDwgFiler* f, vhSawToothFaceParams& p) {
  p.structure = f->rdInt32();
  p.thickness = f->rdDouble();
  p.slopeAngle = f->rdDouble();
  p.shadowStructure = f->rdInt32();
  // The count is filed as a signed 16-bit value and cast back, so counts above 32767 survive:
  // 40000 is written as -25536 and read as 40000 again.
  p.windowCount = static_cast<std::uint16_t>(f->rdInt16());
  p.windowStructure = f->rdInt32();
  p.windowWidth = f->rdDouble();
  p.ownWindowWidth = f->rdBool() ? 1 : 0;
  p.windowHeight = f->rdDouble();
  p.windowShadowStructure = f->rdInt32();
  p.windowPosition = f->rdUInt8();
}

void writeEnd(OdDbDwgFiler* f, const vhSawToothEndParams& p) {
  f->wrInt32(p.structure);
  f->wrDouble(p.thickness);
  f->wrInt32(p.shadowStructure);
}

void readEnd(OdDbDwgFiler* f, vhSawToothEndParams& p) {
  p.structure = f->rdInt32();
  p.thickness = f->rdDouble();
  p.shadowStructure = f->rdInt32();
}

}  // namespace

void VhSawToothRoofObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhRoofGuestObj::dwgOutFields(pFiler);
  const vhSawToothRoofParams& p = params_;
  pFiler->wrInt16(kSawToothFilingVersion);
  pFiler->wrInt16(static_cast<OdInt16>(p.toothCount));
  pFiler->wrDouble(p.toothLength);
  pFiler->wrDouble(p.toothWidth);
  pFiler->wrDouble(p.toothGap);
  writeFace(pFiler, p.face1);
  writeFace(pFiler, p.face2);
  writeEnd(pFiler, p.end1);
  writeEnd(pFiler, p.end2);
  // The version 2 fields follow the complete version 1 layout, so one reading sequence serves both
  // versions. A new field belongs after these, under a higher version number.
  for (const vhSawToothFaceParams* face : {&p.face1, &p.face2}) {
    pFiler->wrBool(face->ownWindowHeight != 0);
    pFiler->wrInt32(face->windowBridge);
  }
}

OdResult VhSawToothRoofObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult result = VhRoofGuestObj::dwgInFields(pFiler); result != eOk) return result;
  const OdInt16 version = pFiler->rdInt16();
  // Tested before any of this class's fields is read, so a record from a newer version is kept as
  // a proxy and not misread with this layout.
  if (version > kSawToothFilingVersion) return eMakeMeProxy;
  vhSawToothRoofParams& p = params_;
  if (version >= 1) {
    p.toothCount = static_cast<std::uint16_t>(pFiler->rdInt16());
    p.toothLength = pFiler->rdDouble();
    p.toothWidth = pFiler->rdDouble();
    p.toothGap = pFiler->rdDouble();
    readFace(pFiler, p.face1);
    readFace(pFiler, p.face2);
    readEnd(pFiler, p.end1);
    readEnd(pFiler, p.end2);
  }
  // Cleared before the version test, because the object may already hold values that a version 1
  // record would not overwrite.
  for (vhSawToothFaceParams* face : {&p.face1, &p.face2}) {
    face->ownWindowHeight = 0;
    face->windowBridge = 0;
  }
  if (version >= 2)
    for (vhSawToothFaceParams* face : {&p.face1, &p.face2}) {
      face->ownWindowHeight = pFiler->rdBool() ? 1 : 0;
      face->windowBridge = pFiler->rdInt32();
    }
  // The host may not be read yet: the record is derived from it when it is next needed.
  geometry_.reset();
  recordGraphicsModified();
  // A size or angle beyond any number is a damaged record: the recovery leaves the roof out.
  if (!allUsableValues(p.toothLength, p.toothWidth, p.toothGap)) return eInvalidInput;
  for (const vhSawToothFaceParams* face : {&p.face1, &p.face2})
    if (!allUsableValues(face->thickness, face->slopeAngle, face->windowWidth, face->windowHeight))
      return eInvalidInput;
  for (const vhSawToothEndParams* end : {&p.end1, &p.end2})
    if (!allUsableValues(end->thickness)) return eInvalidInput;
  return eOk;
}

void VhSawToothRoofObj::copyFrom(const OdRxObject* pSource) {
  VhRoofGuestObj::copyFrom(pSource);
  // A source of another class hands over only its base part. Sharing the geometry record is
  // possible because it is const once built; a rebuild replaces the pointer and leaves the other
  // roof's record as it was.
  if (const auto* other = dynamic_cast<const VhSawToothRoofObj*>(pSource)) {
    params_ = other->params_;
    geometry_ = other->geometry_;
  }
}
