// The slopes of the storey's roofs as the roofs' drawings and extents ask for them (each slope's
// slab with the openings of the skylights and roof guests on it cut out), and the roof under a
// plan point.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "elements/vh_level_obj.h"
#include "engine/open_as.h"
#include "geometry/solid/planar_face_set.h"
#include "levels/vh_level_obj_manager.h"
#include "od/ge/OdGeLine3d.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_guest_obj.h"
#include "roofs/vh_skylight_obj.h"

namespace {

// A face set in which no face is larger than this counts as used up by the openings.
constexpr double kMinSlabArea = 1e-6;

bool isValidSlope(const RoofSlope& slope) { return slope.hasOutline() && !slope.isExcluded(); }

// The loop lifted vertically onto the plane; empty as soon as a point misses it.
std::vector<OdGePoint3d> liftOntoPlane(const std::vector<OdGePoint2d>& loop, const OdGePlane& plane) {
  // Each point is lifted along a vertical line through its plan position. A plane that such a line
  // does not meet, a vertical one for instance, makes the whole loop empty, since a loop with some
  // points left out would have another shape.
  std::vector<OdGePoint3d> out;
  for (const OdGePoint2d& p : loop) {
    OdGePoint3d hit;
    if (!plane.intersectWith(OdGeLine3d(OdGePoint3d(p.x, p.y, 0.0), OdGeVector3d::kZAxis), hit, OdGeContext::gTol))
      return {};
    out.push_back(hit);
  }
  return out;
}

// Both sets have to be used up: as long as one of them still has a face above the limit, the
// cutting goes on.
bool bothUsedUp(const PlanarFaceSet& lower, const PlanarFaceSet& upper) {
  return !lower.hasFaceLargerThan(kMinSlabArea) && !upper.hasFaceLargerThan(kMinSlabArea);
}

void cutOpening(PlanarFaceSet& lower, PlanarFaceSet& upper, const std::vector<OdGePoint3d>& lowerLoop,
                const std::vector<OdGePoint3d>& upperLoop) {
  // The two surfaces are cut as a pair or not at all, so that their faces can still be matched
  // afterwards. An empty loop from liftOntoPlane, or one of fewer than three points, ends here
  // without touching either set.
  if (lowerLoop.size() != upperLoop.size() || lowerLoop.size() <= 2) return;
  OdArray<OdGePoint3d> l, u;
  for (const OdGePoint3d& p : lowerLoop) l.append(p);
  for (const OdGePoint3d& p : upperLoop) u.append(p);
  upper.subtractHoledPolygon3d(holedPolygon3dFromPoints(u));
  lower.subtractHoledPolygon3d(holedPolygon3dFromPoints(l));
}

}  // namespace

// The points become the outer loop in the order given; the polygon gets no holes.
HoledPolygon<OdGePoint3d> holedPolygon3dFromPoints(const OdArray<OdGePoint3d>& points) {
  HoledPolygon<OdGePoint3d> polygon;
  polygon.setOuterLoop(std::vector<OdGePoint3d>(points.begin(), points.end()));
  return polygon;
}

// Builds the slope's lower and upper surface, cuts the same openings out of both, and makes one
// slab from each pair of faces that is left. An empty list comes back when the roof does not open,
// when the surfaces do not match, or when the openings leave no face.
std::vector<SlopeSlabShells> buildSlopeSlabShells(const OdDbObjectId& roofId, int slopeWidthMethod, bool absolute,
                                                  const RoofSlope& parent, const RoofSlope& slope,
                                                  const OdDbObjectIdArray& skylightIds,
                                                  const OdDbObjectIdArray& roofGuestIds) {
  std::vector<SlopeSlabShells> slabs;
  const VhRoofBaseObjPtr roof = openRoof(roofId);
  if (roof.isNull()) return slabs;
  const SlopeSurfaces surfaces = buildSlopeSurfaces3d(*roof, slope, absolute);
  // The lower and upper outlines must have the same number of points, because they are the two
  // ends of one slab.
  if (surfaces.first.outer.empty() || surfaces.first.outer.size() != surfaces.second.outer.size()) return slabs;
  // With nothing to cut, the surfaces are used directly, holes included, and the face sets and
  // planes are not needed.
  if (skylightIds.empty() && roofGuestIds.empty()) {
    slabs.emplace_back(surfaces.first, surfaces.second);
    return slabs;
  }
  PlanarFaceSet lower(surfaces.first, false), upper(surfaces.second, false);
  SlopeSurfaceProjector projector;
  // The openings are carried onto the slab through these two planes, so without them no slab is
  // returned.
  if (!getSlopeSurfacePlanes(*roof, slope, absolute, projector.bottom, projector.top)) return slabs;
  projector.elevationMeasureMode = roof->elevationMeasureMode();
  projector.widthMethod = slopeWidthMethod;

  for (const OdDbObjectId& id : skylightIds) {
    OdDbObjectPtr object = id.openObject();
    const auto* skylight = dynamic_cast<const VhSkylightObj*>(object.get());
    // The location is tested against the parent slope, not the part being built. A skylight that
    // sits on one sub-slope and reaches over the division therefore cuts its neighbour too; for an
    // undivided slope the two are the same.
    if (!skylight || !parent.containsPoint(skylight->location(), OdGeContext::gTol)) continue;
    std::vector<OdGePoint3d> upperLoop, lowerLoop;
    for (const OdGePoint2d& corner : skylight->getPlacement().corners(0.0)) {
      OdGePoint3d t, b;
      // A corner that cannot be projected is left out of both loops, which keeps them equal in
      // length. If fewer than three remain, cutOpening drops the opening.
      if (!projector.project(corner, t, b)) continue;
      upperLoop.push_back(t);
      lowerLoop.push_back(b);
    }
    cutOpening(lower, upper, lowerLoop, upperLoop);
    if (bothUsedUp(lower, upper)) break;
  }
  for (const OdDbObjectId& id : roofGuestIds) {
    // Tested before the guest is opened, since the skylights alone may already have used up the
    // slab.
    if (bothUsedUp(lower, upper)) break;
    OdDbObjectPtr object = id.openObject();
    const auto* guest = dynamic_cast<const VhRoofGuestObj*>(object.get());
    if (!guest || !parent.containsPoint(guest->location(), OdGeContext::gTol)) continue;
    const std::vector<std::vector<OdGePoint2d>> lowerLoops = guest->getPlanOutlines(false);
    const std::vector<std::vector<OdGePoint2d>> upperLoops = guest->getPlanOutlines(true);
    // The outlines at the lower and the upper surface are matched by index, so a guest with
    // different numbers of them cuts nothing.
    if (lowerLoops.empty() || lowerLoops.size() != upperLoops.size()) continue;
    for (std::size_t k = 0; k < lowerLoops.size(); ++k)
      cutOpening(lower, upper, liftOntoPlane(lowerLoops[k], projector.bottom),
                 liftOntoPlane(upperLoops[k], projector.top));
  }
  const std::vector<HoledPolygon<OdGePoint3d>> lowerFaces = lower.toHoledPolygons3d();
  const std::vector<HoledPolygon<OdGePoint3d>> upperFaces = upper.toHoledPolygons3d();
  // Lower and upper faces are matched by index as well. If the cuts leave, say, two faces below
  // and one above, there is no pairing and the slope gets no slabs.
  if (lowerFaces.empty() || lowerFaces.size() != upperFaces.size()) return slabs;
  for (std::size_t j = 0; j < lowerFaces.size(); ++j) slabs.emplace_back(lowerFaces[j], upperFaces[j]);
  return slabs;
}

// Maps each valid slope, or each valid part of a divided slope, to its slabs. The skylights and
// guests of the roof are fetched once and offered to each slope; buildSlopeSlabShells picks those
// that lie on it.
SlopeShellMap VhLevelObjManager::collectRoofSlopeShells(const OdDbObjectId& roofId, int slopeWidthMethod,
                                                        bool absolute) {
  SlopeShellMap map;
  VhRoofBaseObjPtr roof = openRoof(roofId);
  if (roof.isNull() || VhLevelObj::openLevel(levelId_, OdDb::kForRead).isNull()) return map;
  const std::vector<RoofSlope> slopes = roof->slopes();
  // The slopes were copied above, so the roof can be let go here; buildSlopeSlabShells opens it
  // again by its id for each slope.
  roof.release();
  const OdDbObjectIdArray skylights = getSkylightsOfRoof(roofId);
  const OdDbObjectIdArray guests = getRoofGuestsOfRoof(roofId);
  const auto slabsOf = [&](const RoofSlope& parent, const RoofSlope& slope) {
    std::vector<SlopeSlabShells> slabs =
        buildSlopeSlabShells(roofId, slopeWidthMethod, absolute, parent, slope, skylights, guests);
    // A slab is dropped when its bottom, its top or its sides have fewer than three vertices, too
    // few for a single face. The slope keeps its entry in the map even if no slab remains.
    slabs.erase(std::remove_if(slabs.begin(), slabs.end(),
                               [](const SlopeSlabShells& s) {
                                 return s.bottom.vertices.size() <= 2 || s.top.vertices.size() <= 2 ||
                                        s.sides.vertices.size() <= 2;
                               }),
                slabs.end());
    return slabs;
  };
  for (std::size_t i = 0; i < slopes.size(); ++i) {
    const RoofSlope& slope = slopes[i];
    if (!isValidSlope(slope)) continue;
    // An undivided slope is its own parent and is stored under its index. A divided one has no
    // entry of its own: its parts are stored under codes made from both indices.
    if (slope.subSlopes.empty()) {
      map[static_cast<int>(i)] = slabsOf(slope, slope);
      continue;
    }
    for (std::size_t k = 0; k < slope.subSlopes.size(); ++k)
      if (isValidSlope(slope.subSlopes[k]))
        map[subSlopeIndexCode(static_cast<int>(i), static_cast<int>(k))] = slabsOf(slope, slope.subSlopes[k]);
  }
  return map;
}

std::vector<SlopeSurfacePair> VhLevelObjManager::collectRoofSlopeSurfaces(const OdDbObjectId& roofId) {
  std::vector<SlopeSurfacePair> pairs;
  VhRoofBaseObjPtr roof = openRoof(roofId);
  if (roof.isNull()) return pairs;
  // The roof stays open until the end here, unlike in collectRoofSlopeShells, because the loop and
  // add both read from it.
  const std::vector<RoofSlope>& slopes = roof->slopes();
  const auto add = [&](int index, const RoofSlope& slope) {
    SlopeSurfaces s = buildSlopeSurfaces3d(*roof, slope, false);
    pairs.push_back(SlopeSurfacePair{index, std::move(s.first), std::move(s.second)});
  };
  for (std::size_t i = 0; i < slopes.size(); ++i) {
    if (slopes[i].subSlopes.empty()) {
      add(static_cast<int>(i), slopes[i]);
      continue;
    }
    for (std::size_t k = 0; k < slopes[i].subSlopes.size(); ++k)
      add(subSlopeIndexCode(static_cast<int>(i), static_cast<int>(k)), slopes[i].subSlopes[k]);
  }
  return pairs;
}

// Goes through the roofs of the link map in the map's order and takes the first with a slope under
// the point, so where roofs overlap the order decides and not the height. The point's z is not
// used.
bool VhLevelObjManager::findRoofAtPoint(const OdGePoint3d& point, OdDbObjectId& roofId) {
  // Cleared first, so the caller gets a null id and not an old value when nothing is found.
  roofId = OdDbObjectId();
  const OdGePoint2d p(point.x, point.y);
  for (const auto& [id, linked] : roofLinks_) {
    if (id.isNull()) continue;
    VhRoofBaseObjPtr roof = openRoof(id);
    if (roof.isNull()) continue;
    if (findSlopeAtPoint(p, roof->slopes(), true, OdGeContext::gTol)) {
      roofId = id;
      return true;
    }
  }
  return false;
}

// True when no line crosses the lower outline of a guest on this roof, which includes a roof
// without guests. The first crossing that counts decides for false.
bool VhLevelObjManager::checkDivisionAgainstRoofGuests(const OdDbObjectId& roofId,
                                                       const std::vector<OdGeLineSeg2d>& lines) const {
  const OdDbObjectIdArray guests = getRoofGuestsOfRoof(roofId);
  if (guests.isEmpty()) return true;
  // Crossings under this angle (and over its supplement) are a line running along an outline.
  const double minCos = std::cos(20.0 * std::numbers::pi / 180.0);
  for (const OdDbObjectId& guestId : guests) {
    VhRoofGuestObjPtr guest = openAsOrNull<VhRoofGuestObj>(guestId);
    if (guest.isNull()) continue;
    for (const std::vector<OdGePoint2d>& outline : guest->getPlanOutlines(false)) {
      const std::size_t n = outline.size();
      if (n < 2) continue;
      for (const OdGeLineSeg2d& line : lines) {
        // A line without length has no direction to compare with the edges.
        if (line.startPoint().isEqualTo(line.endPoint())) continue;
        // Measured from the line's start: far drawing coordinates keep their digits.
        const OdGePoint2d o = line.startPoint();
        const OdGeLineSeg2d local(OdGePoint2d::kOrigin, OdGePoint2d::kOrigin + (line.endPoint() - o));
        OdGeVector2d d = line.endPoint() - line.startPoint();
        d.normalize();
        for (std::size_t i = 0; i < n; ++i) {
          // The index wraps, so the edge from the last point back to the first is tested too.
          const OdGePoint2d a = outline[i], b = outline[(i + 1) % n];
          OdGeVector2d e = b - a;
          if (e.isZeroLength()) continue;
          e.normalize();
          // Both vectors have length one, so the product is the cosine of the angle between them,
          // and its absolute value treats 170 degrees like 10. The limit is about 0.94: an edge at
          // 15 degrees to the line gives 0.97 and is skipped, one at 60 degrees gives 0.5 and is
          // tested.
          if (d.isParallelTo(e) || std::abs(d.dotProduct(e)) > minCos) continue;
          const OdGeLineSeg2d edge(OdGePoint2d::kOrigin + (a - o), OdGePoint2d::kOrigin + (b - o));
          OdGePoint2d crossing;
          if (local.intersectWith(edge, crossing)) return false;
        }
      }
    }
  }
  return true;
}
