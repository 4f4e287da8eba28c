// The dormer's parameters, its filing and host record, its placement on the host slope and the
// geometry derived from it: plan and surface outlines, volumes, face polygons, the holes it cuts
// into the host's surfaces and the measures of the building-data export.
#include "roofs/vh_dormer_obj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "elements/host_values.h"
#include "elements/structure_queries.h"
#include "elements/vh_level_obj.h"
#include "engine/create_through_class.h"
#include "engine/engine_names.h"
#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "engine/vh_entity_data_list.h"
#include "geometry/planar/vh_geometric.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ge/OdGeTol.h"
#include "od/rx/OdRxDefineMembers.h"
#include "roofs/roof_surfaces.h"
#include "structures/structure_key.h"
#include "structures/vh_str_trasp.h"

// The class and DXF names identify the dormer in saved drawings, so changing them would cut
// existing files off from this class.
ODRX_DEFINE_MEMBERS_EX(VhDormerObj, VhRoofGuestObj, VhDormerObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhDormerObj", "VHDORMEROBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhDormerObj);

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// The marker of a window that does not fit: the dormer's kind, its group, the notice.
constexpr std::uint8_t kReportKind = VH_KIND_DORMER;
constexpr std::uint8_t kReportGroup = 11;
constexpr std::uint8_t kReportNotice = 99;

// Zero counts as a size; NaN, infinity and negative values do not.
bool isSize(double value) { return std::isfinite(value) && value >= 0.0; }

// The gable box's three parts: the block under the eaves, the prism over it and the tetrahedron
// behind it, for a half-width, an eave height, a ridge rise and the run from the eaves to the
// host's surface: u (a^2 + a r + r^2 / 3) / tan alpha, written as the three parts.
double gableVolume(double halfWidth, double eave, double rise, double run, double tanAlpha) {
  // The tetrahedron behind the prism. With half-width, eave, rise, run and tan alpha all 1, the
  // three parts are 1, 1 and 1/3, together about 2.33. The run must be eave / tan alpha, or the
  // parts do not fit together.
  const double tetrahedron = halfWidth * rise * rise / (3.0 * tanAlpha);
  return eave * halfWidth * run + rise * halfWidth * run + tetrahedron;
}

// One half of a gable's cross-section over the host's surface, its height rising linearly from
// `eave` at the cheek to `ridge` under the ridge. On a steep host with walls thicker than its slab
// the inner eave (or, under a roof falling to the middle, the ridge) can lie below the host's
// underside: what lies below it is no part of the dormer, so only the part of the half-width
// where the height stays positive counts.
struct GableHalf {
  double width = 0.0;           // of the part above the surface
  double heightIntegral = 0.0;  // of the height over it
  double squareIntegral = 0.0;  // of the height's square over it
};

// Works the same whether the eave or the ridge is the lower end, since only the higher and the
// lower value enter. A half-width or a top that is not above 0 gives all zeros.
GableHalf gableHalfAbove(double halfWidth, double eave, double ridge) {
  GableHalf half;
  const double top = std::max(eave, ridge), bottom = std::min(eave, ridge);
  if (!(halfWidth > 0.0) || !(top > 0.0)) return half;
  // The height falls linearly, so the share above the surface is top / (top - bottom). For a
  // half-width of 1, an eave of -1 and a ridge of 3 it is 3 / 4, with integrals of 1.125 for the
  // height and 2.25 for its square.
  half.width = bottom >= 0.0 ? halfWidth : halfWidth * top / (top - bottom);
  if (bottom >= 0.0) {
    half.heightIntegral = halfWidth * (eave + ridge) / 2.0;
    // The mean of a squared linear height is (a^2 + ab + b^2) / 3; for 1 and 2 over a width of 1
    // this gives 7 / 3.
    half.squareIntegral = halfWidth * (eave * eave + eave * ridge + ridge * ridge) / 3.0;
  } else {
    half.heightIntegral = half.width * top / 2.0;
    half.squareIntegral = half.width * top * top / 3.0;
  }
  return half;
}

// Whether the gable stands wholly above the surface (the plain formulas hold).
bool gableAbove(double halfWidth, double eave, double ridge) { return halfWidth >= 0.0 && eave >= 0.0 && ridge >= 0.0; }

// The volume over the surface rising at tan alpha: each height z of the section runs z / tan alpha
// up the slope, a triangle of area z^2 / (2 tan alpha) across; both halves together.
double gableVolumeAbove(double halfWidth, double eave, double ridge, double tanAlpha) {
  // The two halves cancel the 2 in the triangle's area. For half-width 1, eave 1, ridge 2 and tan
  // alpha 1 it gives 7 / 3, the same as gableVolume for that gable.
  return gableHalfAbove(halfWidth, eave, ridge).squareIntegral / tanAlpha;
}

}  // namespace

VhDormerObj::VhDormerObj() = default;

// --- the geometry record

bool VhDormerObj::isQualifyingSlope(const RoofSlope& slope) {
  // Every host lookup goes through this test, with both angle limits included. buildGeomData
  // divides by the tangent of the angle, so a flat slope must be turned away before it gets there.
  if (!slope.hasOutline() || slope.isExcluded() || !slope.isSloped()) return false;
  const double a = slope.record.slopeAngle;
  return a >= kMinHostAngle && a <= kMaxHostAngle;
}

VhDormerObj::GeomPtr VhDormerObj::buildGeomData(const vhDormerParams& params, const OdGePoint2d& location,
                                                const OdGeVector2d& uphill, double angleDegrees, double thickness) {
  // Sizes that are no number or negative, or a pitch that stands upright, give no dormer.
  if (!isSize(params.width) || !isSize(params.frontHeight) || !isSize(params.roofThickness) ||
      !isSize(params.wallThickness) || !std::isfinite(params.roofSlopeAngle) || params.roofSlopeAngle >= 90.0 ||
      params.roofSlopeAngle <= -90.0 || !std::isfinite(thickness) || !std::isfinite(angleDegrees))
    return nullptr;
  // Window sizes matter only when there is a window. The sill height may be negative, so it is
  // only checked for being a number.
  if (params.hasWindow &&
      (!isSize(params.windowWidth) || !isSize(params.windowHeight) || !std::isfinite(params.windowSillHeight)))
    return nullptr;
  // A direction without length cannot be normalised, and all the corners are laid out along it.
  if (uphill.isZeroLength()) return nullptr;
  auto g = std::make_shared<DormerGeomData>();
  g->alpha = angleDegrees * kDegree;
  g->delta = params.roofSlopeAngle * kDegree;
  g->cosAlpha = std::cos(g->alpha);
  g->tanAlpha = std::tan(g->alpha);
  g->cosDelta = std::cos(g->delta);
  g->tanDelta = std::tan(g->delta);
  g->d = uphill.normal();
  // The uphill direction turned a quarter clockwise: uphill (0,1) gives (1,0). Seen looking up the
  // slope, +p is therefore the right side and -p the left throughout.
  g->p = OdGeVector2d(g->d.y, -g->d.x);
  g->t = params.wallThickness;
  g->u = params.width / 2.0;
  // Negative when the walls are thicker than half the width: a width of 1 with walls of 0.6 gives
  // -0.1. The volume and area functions test for this through gableAbove.
  g->ui = g->u - g->t;
  g->h = params.frontHeight;
  // The roof thickness measured vertically: 0.2 at a pitch of 60 degrees becomes 0.4.
  g->v = params.roofThickness / g->cosDelta;
  // Negative for a negative pitch, where the roof falls towards the middle and the ridge lies
  // below the eaves.
  g->r = g->u * g->tanDelta;
  g->H = g->v + g->h + g->r;
  // A height divided by tan alpha is the run after which a level line from the front meets the
  // host's surface: 1.5 on a slope of 45 degrees runs 1.5. The other runs follow the same rule.
  g->se = g->h / g->tanAlpha;
  g->sv = g->v / g->tanAlpha;
  g->sr = g->H / g->tanAlpha;
  g->hv = thickness / g->cosAlpha;
  g->tTanAlpha = g->t * g->tanAlpha;
  g->tTanDelta = g->t * g->tanDelta;
  // The inner eave above the host's underside at the inner front. The underside lies hv below the
  // upper surface but has risen by t tan alpha, and the dormer's roof has risen by t tan delta at
  // the inner cheek: 0.3 + 1.5 - 0.2 + 0.1 = 1.7.
  g->hi = g->hv + g->h - g->tTanAlpha + g->tTanDelta;
  g->ri = g->ui * g->tanDelta;
  g->hri = g->hi + g->ri;
  g->si = g->hi / g->tanAlpha;
  g->sri = g->hri / g->tanAlpha;
  const OdGeVector2d& d = g->d;
  const OdGeVector2d& p = g->p;
  g->L = location;
  // The inner front stands one wall thickness uphill of the outer one, so the inner runs below are
  // counted from there.
  g->Li = location + d * g->t;
  g->FLo = g->L - p * g->u;
  g->FRo = g->L + p * g->u;
  g->FLi = g->Li - p * g->ui;
  g->FRi = g->Li + p * g->ui;
  // Where the roof's lower eave line meets the host; BLr and BRr lie sv further up, where its
  // upper eave line does.
  g->BLo = g->FLo + d * g->se;
  g->BRo = g->FRo + d * g->se;
  g->BLr = g->FLo + d * (g->se + g->sv);
  g->BRr = g->FRo + d * (g->se + g->sv);
  g->R = g->L + d * g->sr;
  g->BLi = g->FLi + d * g->si;
  g->BRi = g->FRi + d * g->si;
  g->Ri = g->Li + d * g->sri;
  return g;
}

// Finds the host slope under the location and derives the geometry from it. The outputs are to be
// used only when it returns true. The slope is copied out, while the roof is handed back open for
// callers that need its planes.
bool VhDormerObj::hostAt(const OdDbObjectId& roofId, const OdGePoint2d& location, VhRoofBaseObjPtr& roof,
                         RoofSlope& slope, GeomPtr& geometry) const {
  roof = openRoof(roofId);
  if (roof.isNull()) return false;
  const RoofSlope* found = findSlopeAtPoint(location, roof->slopes(), false, OdGeContext::gTol);
  if (!found || !isQualifyingSlope(*found)) return false;
  slope = *found;
  geometry = buildGeomData(params_, location, slope.getUphillDirection(), slope.record.slopeAngle,
                           slope.record.thickness);
  return geometry != nullptr;
}

// Adds the two surfaces of the host to what hostAt finds: the upper one carries the outer corners
// and the underside the inner ones.
bool VhDormerObj::hostPlanes(bool absolute, VhRoofBaseObjPtr& roof, RoofSlope& slope, GeomPtr& geometry,
                             OdGePlane& bottom, OdGePlane& top) const {
  return hostAt(host_, location_, roof, slope, geometry) && getSlopeSurfacePlanes(*roof, slope, absolute, bottom, top);
}

// Works the geometry out afresh from the host as it is now and does not read geometry_, so a
// changed roof takes effect without a rebuild. Returns null when there is no qualifying slope
// under the location or the parameters give no dormer.
VhDormerObj::GeomPtr VhDormerObj::geometry() const {
  assertReadEnabled();
  VhRoofBaseObjPtr roof;
  RoofSlope slope;
  GeomPtr g;
  return hostAt(host_, location_, roof, slope, g) ? g : nullptr;
}

bool VhDormerObj::rebuildGeometry() {
  // Cleared first, so that a failed rebuild leaves no record from earlier parameters.
  geometry_.reset();
  geometry_ = geometry();
  return geometry_ != nullptr;
}

bool VhDormerObj::isValidHost(const OdDbObjectId& roofId) const {
  const VhRoofBaseObjPtr roof = openRoof(roofId);
  if (roof.isNull()) return false;
  // Asks only whether the roof has some slope a dormer could stand on; whether the dormer fits at
  // a given place is decided by canPlaceAt.
  for (const RoofSlope& slope : roof->slopes())
    if (isQualifyingSlope(slope)) return true;
  return false;
}

// The direction plays no part, since the dormer takes its direction from the slope. Every corner
// in plan must lie in the one slope that holds the location, so a dormer cannot reach over a ridge
// or hip.
bool VhDormerObj::canPlaceAt(const OdDbObjectId& hostId, const OdGePoint2d& location, const OdGeVector2d&) const {
  assertReadEnabled();
  VhRoofBaseObjPtr roof;
  RoofSlope slope;
  GeomPtr g;
  if (!hostAt(hostId, location, roof, slope, g)) return false;
  // The inner corners are tested too because they can reach further. From the front, R lies (v + h
  // + r) / tan alpha up the slope and Ri (hv + h + r) / tan alpha, so a thick host slab puts Ri
  // beyond R.
  for (const OdGePoint2d& q : {g->FLo, g->FRo, g->BRr, g->R, g->BLr, g->FLi, g->FRi, g->Ri, g->BRi, g->BLi})
    if (!slope.containsPoint(q, OdGeContext::gTol)) return false;
  return true;
}

// --- outlines, volumes, faces

std::vector<std::vector<OdGePoint2d>> VhDormerObj::getPlanOutlines(bool inner) const {
  const GeomPtr g = geometry();
  if (!g) return {};
  if (inner) return {{g->FLi, g->FRi, g->BRi, g->Ri, g->BLi}};
  // Drawing relies on this order: the two front corners, then back right, ridge end and back left.
  return {{g->FLo, g->FRo, g->BRr, g->R, g->BLr}};
}

std::vector<VhRoofGuestObj::SurfaceOutline> VhDormerObj::getSurfaceOutlines3d(bool onTop, bool inner) const {
  VhRoofBaseObjPtr roof;
  RoofSlope slope;
  GeomPtr g;
  OdGePlane bottom, top;
  if (!hostPlanes(false, roof, slope, g, bottom, top)) return {};
  const OdGePlane& plane = onTop ? top : bottom;
  std::vector<SurfaceOutline> out;
  for (const std::vector<OdGePoint2d>& loop : getPlanOutlines(inner)) {
    SurfaceOutline lifted;
    for (const OdGePoint2d& q : loop) {
      OdGePoint3d p;
      // A corner that cannot be lifted is left out, so an outline may have fewer than five points.
      if (lift(plane, q, p)) lifted.first.push_back(p);
    }
    // The second member of the pair is the centroid of the plan outline, lifted onto the same
    // plane.
    lift(plane, VhGeometric::_polyCentroid(loop), lifted.second);
    out.push_back(std::move(lifted));
  }
  return out;
}

double VhDormerObj::getGrossVolume() const {
  const GeomPtr g = geometry();
  if (!g) return 0.0;
  // The three-part formula holds only while the section stands wholly above the surface; otherwise
  // the part below is cut off first.
  if (!gableAbove(g->u, g->v + g->h, g->H)) return gableVolumeAbove(g->u, g->v + g->h, g->H, g->tanAlpha);
  return gableVolume(g->u, g->v + g->h, g->r, g->se + g->sv, g->tanAlpha);
}

double VhDormerObj::getInnerVolume() const {
  const GeomPtr g = geometry();
  if (!g) return 0.0;
  // The inner section is more likely to need the cut, since hi falls with the wall thickness on a
  // steep host and ui can be negative.
  if (!gableAbove(g->ui, g->hi, g->hri)) return gableVolumeAbove(g->ui, g->hi, g->hri, g->tanAlpha);
  return gableVolume(g->ui, g->hi, g->ri, g->si, g->tanAlpha);
}

// The places in the result are fixed: 0 left roof slope, 1 right roof slope, 2 front, 3 left
// cheek, 4 right cheek, 5 window. All are outer faces over the host's upper surface. Without a
// host all stay empty, and without a window only the last does.
VhDormerObj::FacePolygons VhDormerObj::getFacePolygons3d(bool absolute, OpeningEdgeRanges* windowEdges) const {
  assertReadEnabled();
  FacePolygons faces;
  VhRoofBaseObjPtr roof;
  RoofSlope slope;
  GeomPtr g;
  OdGePlane bottom, top;
  if (!hostPlanes(absolute, roof, slope, g, bottom, top)) return faces;
  OdGePoint3d L, FLo, FRo, BLr, BRr, R;
  if (!lift(top, g->L, L) || !lift(top, g->FLo, FLo) || !lift(top, g->FRo, FRo) || !lift(top, g->BLr, BLr) ||
      !lift(top, g->BRr, BRr) || !lift(top, g->R, R))
    return faces;
  // Unlike the wall shells, these faces run up to the roof's upper side, so its vertical thickness
  // is included.
  const double eave = g->v + g->h;
  const OdGePoint3d FLe = up(FLo, eave), FRe = up(FRo, eave), M = up(L, eave + g->r);
  faces[0] = {BLr, FLe, M, R};
  faces[1] = {FRe, BRr, R, M};
  faces[2] = {FLo, FRo, FRe, M, FLe};
  faces[3] = {FLe, BLr, FLo};
  faces[4] = {FRo, BRr, FRe};
  if (params_.hasWindow) {
    const double half = params_.windowWidth / 2.0, s = params_.windowSillHeight, w = params_.windowHeight;
    OdGePoint3d A, B;
    if (lift(top, g->L - g->p * half, A) && lift(top, g->L + g->p * half, B)) {
      faces[5] = {up(A, s), up(B, s), up(B, s + w), up(A, s + w)};
      // Side 0 of the polygon is the sill and side 2 the top, following the order of the corners
      // above. The caller's ranges stay untouched when no window is built.
      if (windowEdges) *windowEdges = OpeningEdgeRanges{0, 0, 2, 2};
    }
  }
  return faces;
}

void VhDormerObj::addHostSlabHoles(ShellData& topShell, int& topCount, ShellData& bottomShell, int& bottomCount,
                                   bool absolute) const {
  assertReadEnabled();
  VhRoofBaseObjPtr roof;
  RoofSlope slope;
  GeomPtr g;
  OdGePlane bottom, top;
  // Without a host slope neither the shells nor the counts are changed.
  if (!hostPlanes(absolute, roof, slope, g, bottom, top)) return;
  addLiftedHole(topShell, topCount, top, {g->FLo, g->FRo, g->BRo, g->R, g->BLo});
  addLiftedHole(bottomShell, bottomCount, bottom, {g->FLi, g->FRi, g->BRi, g->Ri, g->BLi});
}

std::shared_ptr<VhDormerObj::GeomData2Export> VhDormerObj::makeGeomData2Export() const {
  auto out = std::make_shared<GeomData2Export>();
  const GeomPtr g = geometry();
  // The result is never null: a dormer without geometry gives a record as first constructed.
  if (!g) return out;
  const double u = g->u, ui = g->ui;
  // One roof slope is a trapezoid between the eave and the ridge. With an eave of 2, a ridge of 3,
  // a half-width of 1 and cos delta 0.8 it is 5 * 1.25 / 2 = 3.125.
  out->roofSlopeArea = (g->se + g->sv + g->sr) * (u / g->cosDelta) / 2.0;
  out->innerRoofSlopeArea = (g->si + g->sri) * (ui / g->cosDelta) / 2.0;
  out->roofSlopeWidth = u / g->cosDelta;
  out->innerRoofSlopeWidth = ui / g->cosDelta;
  out->eaveLength = g->se + g->sv;
  out->innerEaveLength = g->si;
  // Two halves, each u wide with the mean of the eave and ridge heights, so the factors 2 and 1/2
  // cancel.
  out->frontArea = (g->v + g->h + g->H) * u;
  out->innerFrontArea = (g->hri + g->hi) * ui;
  out->windowArea = getWindowGrossArea();
  out->frontWidth = 2.0 * u;
  out->innerFrontWidth = 2.0 * ui;
  // A right triangle with the eave's height and its run; its third side along the host is the
  // cheek's slope length below.
  out->cheekArea = (g->v + g->h) * (g->se + g->sv) / 2.0;
  out->innerCheekArea = g->hi * g->si / 2.0;
  out->cheekSlopeLength = std::hypot(g->v + g->h, g->se + g->sv);
  out->innerCheekSlopeLength = std::hypot(g->hi, g->si);
  // A gable partly below the host's surface measures only what stands above it.
  const auto above = [&](double halfWidth, double eave, double ridge, double& slopeArea, double& slopeWidth,
                         double& eaveLength, double& frontArea, double& frontWidth, double& cheekArea,
                         double& cheekSlopeLength) {
    if (gableAbove(halfWidth, eave, ridge)) return;
    const GableHalf half = gableHalfAbove(halfWidth, eave, ridge);
    // With the eave below the surface no cheek stands out of it, and the cheek's measures become
    // 0.
    const double standing = std::max(eave, 0.0);
    // Each height z runs z / tan alpha up the slope, so the area is the integral of the heights
    // over tan alpha, widened by the pitch through cos delta.
    slopeArea = half.heightIntegral / (g->tanAlpha * g->cosDelta);
    slopeWidth = half.width / g->cosDelta;
    eaveLength = standing / g->tanAlpha;
    frontArea = 2.0 * half.heightIntegral;
    frontWidth = 2.0 * half.width;
    cheekArea = standing * standing / (2.0 * g->tanAlpha);
    // Uses the eave length assigned just above, so it has to come after it.
    cheekSlopeLength = std::hypot(standing, eaveLength);
  };
  // Outer and inner sections are judged separately, since the inner one can dip below the surface
  // while the outer one stands clear.
  above(u, g->v + g->h, g->H, out->roofSlopeArea, out->roofSlopeWidth, out->eaveLength, out->frontArea,
        out->frontWidth, out->cheekArea, out->cheekSlopeLength);
  above(ui, g->hi, g->hri, out->innerRoofSlopeArea, out->innerRoofSlopeWidth, out->innerEaveLength,
        out->innerFrontArea, out->innerFrontWidth, out->innerCheekArea, out->innerCheekSlopeLength);
  // The first call decides whether an azimuth can be given; if not, all of them keep their initial
  // values. Each cheek faces the same way as the roof slope on its side, and the front faces
  // downhill.
  if (azimuthFromNorth(*this, g->p, out->rightRoofAzimuth)) {
    azimuthFromNorth(*this, -g->p, out->leftRoofAzimuth);
    azimuthFromNorth(*this, -g->d, out->frontAzimuth);
    out->leftCheekAzimuth = out->leftRoofAzimuth;
    out->rightCheekAzimuth = out->rightRoofAzimuth;
  }
  return out;
}

double VhDormerObj::getFrontFootElevation() const {
  const GeomPtr g = geometry();
  const VhRoofBaseObjPtr roof = openRoof(hostId());
  if (!g || roof.isNull()) return 0.0;
  const RoofSlope* slope = findSlopeAtPoint(location_, roof->slopes(), false, OdGeContext::gTol);
  if (!slope || !slope->isSloped()) return 0.0;
  OdGePoint3d foot;
  // The foot is taken at the inner front corner line, at Li, and the roof's elevation is added
  // afterwards. A result of 0 can also mean that no slope was found.
  if (!lift(slope->getPlane(false), g->Li, foot)) return 0.0;
  return foot.z + roof->getElevation();
}

// --- the window

int VhDormerObj::getWindowStructureKind() const {
  assertReadEnabled();
  return glazingKindOf(database(), params_.windowStructure);
}

bool VhDormerObj::hasCurtainWallWindow() const { return getWindowStructureKind() == kVhStrCurtainWall; }

// Null when the number leads to no structure or to one of another type, so callers must test it.
const VhStrTrasp* VhDormerObj::getWindowStructure() const {
  return dynamic_cast<const VhStrTrasp*>(
      findThermStructure(database(), params_.windowStructure, getWindowStructureKind()));
}

double VhDormerObj::windowBoxHeight() const {
  const VhStrTrasp* s = getWindowStructure();
  return s ? s->upperBoxHeight() : 0.0;
}

double VhDormerObj::getWindowGrossArea() const {
  const VhStrTrasp* s = getWindowStructure();
  if (!s) return 0.0;
  // The height includes the structure's bottom offset and upper box: 1.2 * (1.0 + 0.1 + 0.2) =
  // 1.56.
  return params_.windowWidth * (params_.windowHeight + s->bottomOffset() + windowBoxHeight());
}

bool VhDormerObj::windowFits() const {
  assertReadEnabled();
  if (!params_.hasWindow) return true;
  const vhDormerParams& p = params_;
  // Both inclusive: a window that fills the inner width, or whose top meets the roof's underside
  // above its sides, does not fit.
  if (p.windowWidth >= p.width - 2.0 * p.wallThickness) return false;
  const double top = p.windowSillHeight + p.windowHeight + windowBoxHeight();
  // The height of the roof's underside over the window's side: a front height of 1.5, a pitch of
  // 45 degrees, a width of 3 and a window of 1 give 1.5 + 1 = 2.5.
  const double underside = p.frontHeight + std::tan(p.roofSlopeAngle * kDegree) * (p.width - p.windowWidth) / 2.0;
  return !(top >= underside);
}

void VhDormerObj::getEntityData(VhEntityDataList& list) const {
  assertReadEnabled();
  // The marker is worked out from the present parameters each time, so it goes away once the
  // window fits.
  if (!windowFits()) appendOwnMarker(list, kReportKind, kReportGroup, kReportNotice);
}

// --- parameters

const vhDormerParams& VhDormerObj::parameters() const {
  assertReadEnabled();
  return params_;
}

void VhDormerObj::setParameters(const vhDormerParams* params) {
  if (!params) return;
  // The record's sizes and angles that are no usable number keep the element's.
  vhDormerParams given = *params;
  // Works on a copy, so the caller's record stays as it was and the good values in it are still
  // taken over.
  for (auto field : {&vhDormerParams::roofThickness, &vhDormerParams::roofSlopeAngle, &vhDormerParams::wallThickness,
                     &vhDormerParams::width, &vhDormerParams::frontHeight, &vhDormerParams::windowWidth,
                     &vhDormerParams::windowHeight, &vhDormerParams::windowSillHeight})
    if (!isUsableValue(given.*field)) given.*field = params_.*field;
  storeParameters(params_, &given);
}

void VhDormerObj::setFromHostRecord(const vhEntityData* record) {
  vhDormerParams p;
  // A record that is not a dormer's leaves the parameters as they are.
  if (payloadOf(record, VH_KIND_DORMER, p)) setParameters(&p);
}

void VhDormerObj::changeStructure(int kind, int number, int part) {
  if (part != kWindowPart) {
    VhSelectableObj::changeStructure(kind, number, part);
    return;
  }
  // Only the two glazing kinds change the window's number; any other kind leaves it, though the
  // redraw is still recorded.
  assertWriteEnabled();
  // The catalogue is applied again when the edit is reported to the storey.
  if (kind == kVhStrTransparent || kind == kVhStrCurtainWall) params_.windowStructure = number;
  recordGraphicsModified();
}

// The common path of the setters below. With `rebuild` the cached geometry is renewed and a redraw
// recorded; without it only the parameter changes, which suits the shadow and bridge numbers that
// the geometry does not read.
template <class F>
void VhDormerObj::change(F&& apply, bool rebuild) {
  assertWriteEnabled();
  apply(params_);
  if (!rebuild) return;
  rebuildGeometry();
  recordGraphicsModified();
}

// In this group -1 replaces the number that was set.
void VhDormerObj::resetRoofStructure() { change([](vhDormerParams& p) { p.roofStructure = -1; }, true); }
void VhDormerObj::setRoofThickness(double value) { change([&](vhDormerParams& p) { p.roofThickness = value; }, true); }
void VhDormerObj::resetRightRoofShadowStructure() {
  change([](vhDormerParams& p) { p.rightRoofShadowStructure = -1; }, false);
}
void VhDormerObj::resetLeftRoofShadowStructure() {
  change([](vhDormerParams& p) { p.leftRoofShadowStructure = -1; }, false);
}
void VhDormerObj::resetWallStructure() { change([](vhDormerParams& p) { p.wallStructure = -1; }, true); }
void VhDormerObj::setWallThickness(double value) { change([&](vhDormerParams& p) { p.wallThickness = value; }, true); }
void VhDormerObj::resetFrontShadowStructure() { change([](vhDormerParams& p) { p.frontShadowStructure = -1; }, false); }
void VhDormerObj::resetLeftCheekShadowStructure() {
  change([](vhDormerParams& p) { p.leftCheekShadowStructure = -1; }, false);
}
void VhDormerObj::resetRightCheekShadowStructure() {
  change([](vhDormerParams& p) { p.rightCheekShadowStructure = -1; }, false);
}
void VhDormerObj::resetRoofFrontEdgeBridge() { change([](vhDormerParams& p) { p.roofFrontEdgeBridge = -1; }, false); }
void VhDormerObj::resetFrontTopEdgeBridge() { change([](vhDormerParams& p) { p.frontTopEdgeBridge = -1; }, false); }
void VhDormerObj::resetFrontBottomTotalBridge() {
  change([](vhDormerParams& p) { p.frontBottomTotalBridge = -1; }, false);
}
void VhDormerObj::resetFrontBottomEdgeBridge() {
  change([](vhDormerParams& p) { p.frontBottomEdgeBridge = -1; }, false);
}
void VhDormerObj::resetRoofEaveBridge() { change([](vhDormerParams& p) { p.roofEaveBridge = -1; }, false); }
void VhDormerObj::resetCheekTopEdgeBridge() { change([](vhDormerParams& p) { p.cheekTopEdgeBridge = -1; }, false); }
void VhDormerObj::resetCheekBottomTotalBridge() {
  change([](vhDormerParams& p) { p.cheekBottomTotalBridge = -1; }, false);
}
void VhDormerObj::resetCheekBottomEdgeBridge() {
  change([](vhDormerParams& p) { p.cheekBottomEdgeBridge = -1; }, false);
}
void VhDormerObj::resetWindowStructure() { change([](vhDormerParams& p) { p.windowStructure = -1; }, true); }
void VhDormerObj::setWindowWidth(double value) { change([&](vhDormerParams& p) { p.windowWidth = value; }, true); }
// Clears only the flag; the height itself stays until it is set again.
void VhDormerObj::clearOwnWindowHeight() { change([](vhDormerParams& p) { p.ownWindowHeight = 0; }, true); }
void VhDormerObj::setWindowHeight(double value) { change([&](vhDormerParams& p) { p.windowHeight = value; }, true); }
void VhDormerObj::resetWindowShadowStructure() {
  change([](vhDormerParams& p) { p.windowShadowStructure = -1; }, false);
}
void VhDormerObj::resetWindowBridge() { change([](vhDormerParams& p) { p.windowBridge = -1; }, false); }

// --- filing

void VhDormerObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  // The base class's fields come first. dwgInFields reads the same sequence, so a field moved,
  // added or retyped here must change there too, under a new version number.
  VhRoofGuestObj::dwgOutFields(pFiler);
  const vhDormerParams& p = params_;
  pFiler->wrInt16(kDormerFilingVersion);
  pFiler->wrInt32(p.roofStructure);
  pFiler->wrDouble(p.roofThickness);
  pFiler->wrDouble(p.roofSlopeAngle);
  pFiler->wrInt32(p.rightRoofShadowStructure);
  pFiler->wrInt32(p.leftRoofShadowStructure);
  pFiler->wrInt32(p.wallStructure);
  pFiler->wrDouble(p.wallThickness);
  pFiler->wrInt32(p.frontShadowStructure);
  pFiler->wrInt32(p.leftCheekShadowStructure);
  pFiler->wrInt32(p.rightCheekShadowStructure);
  // The sizes come before the bridges in the file, after them in the record.
  pFiler->wrDouble(p.width);
  pFiler->wrDouble(p.frontHeight);
  // The same eight in the same order as in the reading loop; a swap would be silent, since all are
  // 32-bit numbers.
  for (const OdInt32 bridge : {p.roofFrontEdgeBridge, p.frontTopEdgeBridge, p.frontBottomTotalBridge,
                               p.frontBottomEdgeBridge, p.roofEaveBridge, p.cheekTopEdgeBridge,
                               p.cheekBottomTotalBridge, p.cheekBottomEdgeBridge})
    pFiler->wrInt32(bridge);
  pFiler->wrBool(p.hasWindow != 0);
  pFiler->wrInt32(p.windowStructure);
  pFiler->wrBool(p.ownWindowWidth != 0);
  pFiler->wrDouble(p.windowWidth);
  pFiler->wrDouble(p.windowHeight);
  pFiler->wrDouble(p.windowSillHeight);
  pFiler->wrInt32(p.windowShadowStructure);
  pFiler->wrUInt8(p.windowPosition);
  // This flag and the bridge after it are present from version 2 on, so they stand at the end.
  pFiler->wrBool(p.ownWindowHeight != 0);
  pFiler->wrInt32(p.windowBridge);
}

OdResult VhDormerObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult result = VhRoofGuestObj::dwgInFields(pFiler); result != eOk) return result;
  const OdInt16 version = pFiler->rdInt16();
  // A record newer than this code becomes a proxy, because its layout is not known here.
  if (version > kDormerFilingVersion) return eMakeMeProxy;
  if (version >= 1) {
    vhDormerParams& p = params_;
    p.roofStructure = pFiler->rdInt32();
    p.roofThickness = pFiler->rdDouble();
    p.roofSlopeAngle = pFiler->rdDouble();
    p.rightRoofShadowStructure = pFiler->rdInt32();
    p.leftRoofShadowStructure = pFiler->rdInt32();
    p.wallStructure = pFiler->rdInt32();
    p.wallThickness = pFiler->rdDouble();
    p.frontShadowStructure = pFiler->rdInt32();
    p.leftCheekShadowStructure = pFiler->rdInt32();
    p.rightCheekShadowStructure = pFiler->rdInt32();
    p.width = pFiler->rdDouble();
    p.frontHeight = pFiler->rdDouble();
    for (OdInt32* bridge : {&p.roofFrontEdgeBridge, &p.frontTopEdgeBridge, &p.frontBottomTotalBridge,
                            &p.frontBottomEdgeBridge, &p.roofEaveBridge, &p.cheekTopEdgeBridge,
                            &p.cheekBottomTotalBridge, &p.cheekBottomEdgeBridge})
      *bridge = pFiler->rdInt32();
    p.hasWindow = pFiler->rdBool() ? 1 : 0;
    p.windowStructure = pFiler->rdInt32();
    p.ownWindowWidth = pFiler->rdBool() ? 1 : 0;
    p.windowWidth = pFiler->rdDouble();
    p.windowHeight = pFiler->rdDouble();
    p.windowSillHeight = pFiler->rdDouble();
    p.windowShadowStructure = pFiler->rdInt32();
    p.windowPosition = pFiler->rdUInt8();
    // Version 1 records do not hold these two, so they get fixed values, which the next block
    // replaces for version 2.
    p.ownWindowHeight = 0;
    p.windowBridge = 0;
  }
  if (version >= 2) {
    params_.ownWindowHeight = pFiler->rdBool() ? 1 : 0;
    params_.windowBridge = pFiler->rdInt32();
  }
  // The old record belonged to the parameters before reading. It is not rebuilt here; geometry()
  // works from the host when asked.
  geometry_.reset();
  recordGraphicsModified();
  // A size or angle beyond any number is a damaged record: the recovery leaves the dormer out.
  const vhDormerParams& p = params_;
  // Checked only after every field has been read, so the filer has passed the whole record even
  // when it is refused.
  if (!allUsableValues(p.roofThickness, p.roofSlopeAngle, p.wallThickness, p.width, p.frontHeight, p.windowWidth,
                       p.windowHeight, p.windowSillHeight))
    return eInvalidInput;
  return eOk;
}

void VhDormerObj::copyFrom(const OdRxObject* pSource) {
  VhRoofGuestObj::copyFrom(pSource);
  if (const auto* other = dynamic_cast<const VhDormerObj*>(pSource)) {
    params_ = other->params_;
    // Both dormers may share one record. This works because rebuildGeometry puts a new one in
    // place and does not alter the old.
    geometry_ = other->geometry_;
  }
}

// --- creation

void createDormer(const vhDormerParams* params, const OdGePoint2d& location, const OdDbObjectId& levelId,
                  const OdDbObjectId& roofId, const OdDbObjectId& layerId, VhDormerObjPtr& out) {
  // `out` is set before the host is checked, so after the exception it still holds a dormer
  // without host or location.
  out = createThroughClass<VhDormerObj>();
  // With null parameters the dormer keeps those it was constructed with.
  out->setParameters(params);
  out->setLevelId(levelId);
  // Only the roof is tested, not the location, so a caller that needs the dormer to fit must ask
  // canPlaceAt.
  if (!out->isValidHost(roofId)) throw OdError(hostText("strVhCadParamDormerInvalidRoofSelected"));
  out->setHost(roofId);
  out->setLocation(location);
  out->setColorIndex(OdCmEntityColor::kACIbyLayer);
  // A null layer id leaves the layer the new dormer already has.
  if (!layerId.isNull()) out->setLayer(layerId);
}

