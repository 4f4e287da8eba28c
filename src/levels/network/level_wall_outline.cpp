// A wall's outline against the walls it meets: the four sides of its box trimmed where they run
// into a neighbour, split where a neighbour crosses them, extended to a neighbour's far face at
// a corner, an end dropped where both long sides continue into neighbours; the centre line
// stretched to the wall's junctions; the wall under a point.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_access.h"
#include "levels/vh_level_obj_manager.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeRay2d.h"

namespace {

// The starting limit of both searches below: a nearest-hit search lowers it, and addJunction takes
// it with both signs so that the first junction counts as growth.
constexpr double kFarAway = std::numeric_limits<double>::max();

// A crossing and its position along the line it was found on; the position serves only to order
// the hits and to tell whether they fall within the piece.
struct SideHit {
  double param;
  OdGePoint2d point;
};

// Stands for "no wall": both ends at the origin, so the length is zero.
OdGeLineSeg2d emptySegment() { return OdGeLineSeg2d(OdGePoint2d(), OdGePoint2d()); }

// The neighbour's sides in the order the outline steps try them: -V, +V, +U, -U.
std::array<OdGeLineSeg2d, 4> sidesOf(const OrientedBox2d& box) {
  return {box.sideMinusV(), box.sidePlusV(), box.sidePlusU(), box.sideMinusU()};
}

// The eight directions the probes around a point take: (sin, cos) of multiples of 45 degrees.
struct ProbeDirections {
  double sin[8], cos[8];
  ProbeDirections() {
    for (int i = 0; i < 8; ++i) {
      const double a = i * std::numbers::pi / 4.0;
      sin[i] = std::sin(a);
      cos[i] = std::cos(a);
    }
  }
};

// Inside or on the box, or within a millimetre of it (eight probes around the point).
bool insideWithProbes(const OdArray<OdGePoint2d>& corners, const OdGePoint2d& p) {
  if (VhGeometric::_pointInPolygon(corners, p, false, OdGeContext::gTol)) return true;
  const double r = VhGeometric::zero_MmTol.equalPoint();
  // With a zero radius the eight probes would all repeat the test just made.
  if (r == 0.0) return false;
  // Static, so the sines and cosines are worked out once and not for each tested corner.
  static const ProbeDirections directions;
  for (int i = 0; i < 8; ++i) {
    const OdGePoint2d probe(p.x - r * directions.sin[i], p.y + r * directions.cos[i]);
    if (VhGeometric::_pointInPolygon(corners, probe, false, OdGeContext::gTol)) return true;
  }
  return false;
}

// Whether the piece a-b keeps clear of the box of the corners by more than the probes around its
// ends and the tolerance of the crossings reach: then it crosses none of the neighbour's sides
// and neither end is inside it or near it.
bool clearOfBox(const OdGePoint2d& a, const OdGePoint2d& b, const OdArray<OdGePoint2d>& corners, double reach) {
  // With no corners there is nothing to measure against; false sends the piece through the full
  // tests.
  if (corners.isEmpty()) return false;
  // The test uses the upright bounding box of the corners, so for a turned footprint it is
  // cautious: true proves the piece is clear, false proves nothing. With x from 0 to 10 and a
  // reach of 0.004, a piece from x = 10.1 to 12 is clear.
  double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
  for (const OdGePoint2d& c : corners) {
    x0 = std::min(x0, c.x), y0 = std::min(y0, c.y);
    x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
  }
  return std::max(a.x, b.x) < x0 - reach || std::min(a.x, b.x) > x1 + reach || std::max(a.y, b.y) < y0 - reach ||
         std::min(a.y, b.y) > y1 + reach;
}

// Either direction counts, since the hits are sorted along the piece and the side may run the
// other way.
bool coincidesWith(const OdGePoint2d& a, const OdGePoint2d& b, const OdGeLineSeg2d& side, const OdGeTol& tol) {
  return (a.isEqualTo(side.startPoint(), tol) && b.isEqualTo(side.endPoint(), tol)) ||
         (a.isEqualTo(side.endPoint(), tol) && b.isEqualTo(side.startPoint(), tol));
}

// The foot of p on the line a-b as a fraction of its length, not clamped: below 0 lies before a,
// above 1 beyond b. For a = (0,0), b = (4,0), p = (1,3) it is 4 / 16 = 0.25. A zero-length piece
// gives 0 instead of dividing by zero.
double paramAlong(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& p) {
  const OdGeVector2d d = b - a;
  const double sq = d.lengthSqrd();
  return sq == 0.0 ? 0.0 : (p - a).dotProduct(d) / sq;
}

// The crossings of the piece with the neighbour's sides that meet it cleanly, sorted along it.
std::vector<SideHit> pieceHits(const OdGePoint2d& a, const OdGePoint2d& b, const std::array<OdGeLineSeg2d, 4>& sides,
                               const OdGeTol& tol) {
  std::vector<SideHit> hits;
  const OdGeLineSeg2d piece(a, b);
  for (int i = 0; i < 4; ++i) {
    OdGePoint2d p;
    if (!VhGeometric::_intersectSegSeg(piece, sides[i], p, tol)) continue;
    // An end side shares its corners with the long sides, so a piece through a corner would report
    // the same point twice; the later report is dropped. The two long sides are not compared with
    // each other, which is why the caller still checks two hits for being equal.
    if (i >= 2 && std::any_of(hits.begin(), hits.end(), [&](const SideHit& h) { return h.point.isEqualTo(p, tol); }))
      continue;
    hits.push_back({paramAlong(a, b, p), p});
  }
  std::sort(hits.begin(), hits.end(), [](const SideHit& x, const SideHit& y) { return x.param < y.param; });
  return hits;
}

// The crossing of a ray with the rectangle's sides that bound it, counted as bounded segments.
int sidesCrossed(const OdGePoint2d& from, const OdGePoint2d& to, const OrientedBox2d& box, const OdGeTol& tol) {
  // The side on which the path ends counts too, so reaching the near face gives 1 and going on to
  // the opposite face gives 2. A point on the extension of a side, beyond the box, can give 0.
  const OdGeLineSeg2d path(from, to);
  int count = 0;
  for (const OdGeLineSeg2d& side : sidesOf(box)) {
    OdGePoint2d p;
    if (path.intersectWith(side, p, tol)) ++count;
  }
  return count;
}

// Moves the point onto the nearest junction wall along the direction, unless the hit lies inside
// another junction wall.
void extendCornerToNeighbour(const std::vector<WallJunction>& junctions, const OdGeVector2d& direction,
                             WallCornerPoint& corner) {
  // Kept apart from corner.point, which is overwritten with each accepted hit: every neighbour has
  // to be measured from the same starting point.
  const OdGePoint2d origin = corner.point;
  double best = kFarAway;
  for (const WallJunction& j : junctions) {
    if (j.otherWallId.isNull()) continue;
    VhWallObjPtr wall = openListedWall(j.otherWallId);
    if (wall.isNull()) continue;
    const OdGeLineSeg2d line = wall->getCenterLine();
    const OrientedBox2d box = wallFootprint(*wall, line);
    OdGePoint2d hit;
    // The call takes best as the limit to beat and lowers it, so a later neighbour is taken only
    // if its hit is nearer.
    if (!intersectRayWithRectangle(line.endPoint() - line.startPoint(), box, origin, direction, best, hit,
                                   VhGeometric::zero_MmTol))
      continue;
    bool insideOther = false;
    for (const WallJunction& other : junctions) {
      // The neighbour that was hit is left out, as the hit lies on its own boundary and would
      // count as inside it.
      if (other.otherWallId.isNull() || other.otherWallId == j.otherWallId) continue;
      VhWallObjPtr otherWall = openListedWall(other.otherWallId);
      if (otherWall.isNull()) continue;
      // Tested about the hit, with a tolerance that covers the rounding of drawing coordinates: a
      // hit on the other footprint's edge (the joint of collinear pieces) lands a few ulp off it
      // at 5e6 m, far beyond the platform's 1e-10 m.
      const OdArray<OdGePoint2d> corners = wallFootprint(*otherWall, otherWall->getCenterLine()).corners(0.0);
      OdArray<OdGePoint2d> local;
      // Shifting the corners so that the hit is the origin keeps the polygon test on small
      // numbers.
      for (const OdGePoint2d& p : corners) local.append(OdGePoint2d(0, 0) + (p - hit));
      const double magnitude = std::max(std::fabs(hit.x), std::fabs(hit.y));
      // At a coordinate of 5e6 the epsilon times the magnitude is about 1.1e-9, before the factor
      // for the ulps; close to the origin the platform tolerance is the larger of the two and
      // applies.
      const double slack = std::max(OdGeContext::gTol.equalPoint(),
                                    kCoordinateRoundingUlps * std::numeric_limits<double>::epsilon() * magnitude);
      if (VhGeometric::_pointInPolygon(local, OdGePoint2d(0, 0), false, OdGeTol(slack))) {
        insideOther = true;
        break;
      }
    }
    if (insideOther) continue;
    corner.neighbourId = j.otherWallId;
    corner.point = hit;
  }
}

// The farthest point back (forward) where a ray from the centre line's end meets the other
// wall's end sides or the extensions of its long sides.
bool cornerReach(const OdGeLineSeg2d& line, bool atStart, const OrientedBox2d& other, OdGePoint2d& reach) {
  const OdGeVector2d d = (line.endPoint() - line.startPoint()).normal();
  const OdGePoint2d from = atStart ? line.startPoint() : line.endPoint();
  // The ray leaves the wall outward, backwards from the start and forwards from the end.
  const OdGeRay2d ray(from, atStart ? -d : d);
  std::vector<SideHit> found;
  auto consider = [&](const OdGeLinearEnt2d& target) {
    OdGePoint2d p;
    if (!ray.intersectWith(target, p, OdGeContext::gTol)) return;
    // Points already on the centre line would shorten it; the reach may only lengthen it.
    if (line.isOn(p, OdGeContext::gTol)) return;
    found.push_back({line.paramOf(p), p});
  };
  for (const OdGeLineSeg2d& side : {other.sideMinusV(), other.sidePlusV()}) {
    const OdGeVector2d s = side.endPoint() - side.startPoint();
    // Only the parts of the long sides beyond their ends are tried, by rays leaving each end. For
    // a line ending at (10,0) and a neighbour box with x from 9.9 to 10.1 and y from 0 to 3, the
    // side x = 10.1 begins at (10.1,0), which becomes the reach: the neighbour's far face.
    consider(OdGeRay2d(side.startPoint(), -s));
    consider(OdGeRay2d(side.endPoint(), s));
  }
  consider(other.sidePlusU());
  consider(other.sideMinusU());
  if (found.empty()) return false;
  // Farthest out means the lowest parameter at the start and the highest at the end.
  const auto pick = atStart ? std::min_element(found.begin(), found.end(),
                                                [](const SideHit& a, const SideHit& b) { return a.param < b.param; })
                            : std::max_element(found.begin(), found.end(),
                                                [](const SideHit& a, const SideHit& b) { return a.param < b.param; });
  reach = pick->point;
  return true;
}

}  // namespace

// The angle is unsigned, from 0 to 180 degrees, so the order of the vectors does not matter.
double degreesBetween(const OdGeVector2d& a, const OdGeVector2d& b) { return a.angleTo(b) * 180.0 / std::numbers::pi; }

// Keeps near-parallel walls out of the ray tests. Reversing one wall turns 30 degrees into 150, so
// the answer is independent of the drawing direction only while the two limits mirror each other
// about 90.
bool crossesCleanly(const OdGeVector2d& a, const OdGeVector2d& b) {
  const double angle = degreesBetween(a, b);
  return angle >= kCrossingAngleMin && angle <= kCrossingAngleMax;
}

OrientedBox2d wallFootprint(const VhWallObj& wall, const OdGeLineSeg2d& centerLine) {
  return OrientedBox2d::fromSegment(centerLine, wall.perpDir(), wall.width());
}

// --- LevelWallEntry

bool LevelWallEntry::addJunction(const WallJunction& junction, bool& grew) {
  // A neighbouring wall has at most one junction here, whatever its point; junctions without a
  // wall are told apart by secondRef. A duplicate returns false and leaves grew as the caller set
  // it.
  for (const WallJunction& j : junctions) {
    const bool same = junction.otherWallId.isNull()
                          ? j.otherWallId.isNull() && j.secondRef == junction.secondRef
                          : j.otherWallId == junction.otherWallId;
    if (same) return false;
  }
  // The old extremes must be read before the insertion; front and back give them because the list
  // is kept sorted by param.
  double lowest = kFarAway, highest = -kFarAway;
  if (!junctions.empty()) {
    lowest = junctions.front().param;
    highest = junctions.back().param;
  }
  junctions.push_back(junction);
  junctionsChanged();
  // Sorting is what lets extendedCenterLine take front and back as the outermost junctions. Being
  // stable, it leaves junctions with equal params in the order they were added.
  std::stable_sort(junctions.begin(), junctions.end(),
                   [](const WallJunction& a, const WallJunction& b) { return a.param < b.param; });
  // With params from 0 to 1, adding 1.2 grows the range and adding 0.5 does not. The first
  // junction always grows it, as the limits are then the extreme doubles.
  grew = junctions.front().param < lowest || junctions.back().param > highest;
  return true;
}

WallGeometry readWallGeometry(const OdDbObjectId& id) {
  WallGeometry g;
  VhWallObjPtr wall = openListedWall(id);
  // When the wall cannot be opened the geometry goes back as constructed; callers test isWall
  // before using the rest.
  if (wall.isNull()) return g;
  g.isWall = true;
  g.centerLine = wall->getCenterLine();
  g.perpDir = wall->perpDir();
  g.width = wall->width();
  return g;
}

// Must build the same box as wallFootprint, so that geometry from a look-up and an opened wall
// agree.
OrientedBox2d geometryFootprint(const WallGeometry& g, const OdGeLineSeg2d& centerLine) {
  return OrientedBox2d::fromSegment(centerLine, g.perpDir, g.width);
}

OdGeLineSeg2d LevelWallEntry::extendedCenterLine(const WallPassOptions& options) const {
  // Reads the walls themselves; the other overload does the work with whatever source of geometry
  // the caller supplies.
  return extendedCenterLine(options, readWallGeometry);
}

OdGeLineSeg2d LevelWallEntry::extendedCenterLine(const WallPassOptions& options, const WallGeometryLookup& lookup) const {
  const WallGeometry self = lookup(wallId);
  if (!self.isWall) return emptySegment();
  OdGeLineSeg2d line = self.centerLine;
  if (!options.stretchToJunctions || junctions.empty()) return line;
  // Taken before the line is stretched, so both corner tests use the wall's own direction.
  const OdGeVector2d d = line.endPoint() - line.startPoint();
  const WallJunction& first = junctions.front();
  const WallJunction& last = junctions.back();
  // Params run from 0 at the start to 1 at the end, so only a junction outside that range moves an
  // end. On (0,0)-(10,0) a first junction at param -0.1 moves the start to (-1,0).
  const OdGePoint2d start = first.param < 0.0 ? first.point : line.startPoint();
  const OdGePoint2d end = last.param > 1.0 ? last.point : line.endPoint();
  // Coinciding ends would leave a line without direction, which cornerReach could not follow; the
  // wall's own line is then kept.
  if (!start.isEqualTo(end, OdGeContext::gTol)) line.set(start, end);
  // Works on the line as stretched so far, so the second corner sees the result of the first.
  auto reachCorner = [&](const WallJunction& j, bool atStart) {
    const WallGeometry other = lookup(j.otherWallId);
    if (!other.isWall) return;
    const OdGeLineSeg2d& otherLine = other.centerLine;
    if (!crossesCleanly(otherLine.endPoint() - otherLine.startPoint(), d)) return;
    OdGePoint2d reach;
    if (!cornerReach(line, atStart, geometryFootprint(other, otherLine), reach)) return;
    if (atStart)
      line.set(reach, line.endPoint());
    else
      line.set(line.startPoint(), reach);
  };
  // Unlike the stretch above, this includes a junction exactly at the end: it moves nothing there,
  // yet the line still has to run on to the far face of the neighbour.
  if (first.param <= 0.0 && !first.otherWallId.isNull()) reachCorner(first, true);
  if (last.param >= 1.0 && !last.otherWallId.isNull()) reachCorner(last, false);
  return line;
}

// --- outline steps

void resolveWallRectangleCorners(const WallJunction& junction, const OrientedBox2d& neighbour,
                                 std::vector<WallCornerPoint>& side) {
  // The list is read as pairs, each pair one visible piece of the side; with an odd count the
  // pairing is lost and the side stays as it is. Successive junctions work on the pieces earlier
  // ones left.
  if (side.size() % 2 != 0) return;
  const OdGeTol& tol = VhGeometric::zero_MmTol;
  const OdArray<OdGePoint2d> corners = neighbour.corners(0.0);
  const std::array<OdGeLineSeg2d, 4> sides = sidesOf(neighbour);
  const OdDbObjectId& id = junction.otherWallId;
  // Twice what the probes and the crossings' tolerance reach.
  const double reach = 2.0 * (VhGeometric::zero_MmTol.equalPoint() + tol.equalPoint());
  std::size_t k = 0;
  while (k + 1 < side.size()) {
    WallCornerPoint& a = side[k];
    WallCornerPoint& b = side[k + 1];
    if (a.point.distanceTo(b.point) < kMinSidePiece || clearOfBox(a.point, b.point, corners, reach)) {
      k += 2;
      continue;
    }
    const std::vector<SideHit> hits = pieceHits(a.point, b.point, sides, tol);
    const bool aIn = insideWithProbes(corners, a.point), bIn = insideWithProbes(corners, b.point);
    // Two hits at the same point arise where the piece passes both long sides within tolerance;
    // they count as a single crossing.
    const bool oneHit = hits.size() == 1 || (hits.size() == 2 && hits[0].point.isEqualTo(hits[1].point, tol));
    const bool twoHits = hits.size() == 2 && !oneHit;
    // True when the two hits are the two corners of an end side: the neighbour merely abuts with
    // its end there and takes nothing off the piece, so the end is marked with its id but not
    // moved.
    auto alongEndSide = [&]() {
      return coincidesWith(hits[0].point, hits[1].point, sides[2], tol) ||
             coincidesWith(hits[0].point, hits[1].point, sides[3], tol);
    };
    // The piece is swallowed whole. After the erase the next pair sits at k, so k must not
    // advance.
    if (aIn && bIn) {
      side.erase(side.begin() + static_cast<std::ptrdiff_t>(k), side.begin() + static_cast<std::ptrdiff_t>(k + 2));
      continue;
    }
    if (aIn) {
      // The inside end moves out to the crossing: for a piece from x = 0 to 10 and a box from -1
      // to 1, a goes to x = 1.
      if (oneHit) {
        a = {id, hits[0].point};
      } else if (twoHits) {
        a.neighbourId = id;
        // The hits are sorted from a towards b, so the second one is where the piece leaves the
        // box.
        if (!alongEndSide()) a.point = hits[1].point;
      }
    } else if (bIn) {
      if (oneHit) {
        b = {id, hits[0].point};
      } else if (twoHits) {
        b.neighbourId = id;
        // Mirror image of the case above: coming from a, the first hit is where the piece enters
        // the box.
        if (!alongEndSide()) b.point = hits[0].point;
      }
    } else if (!hits.empty() && hits.size() % 2 == 0) {
      // Both crossings lie strictly within the piece, so it is split: a piece from 0 to 10 and a
      // box from 4 to 5 leave 0 to 4 and 5 to 10.
      if (hits[0].param > 0.0 && hits[1].param < 1.0) {
        // Copied before b is overwritten, because the old end closes the second piece.
        const WallCornerPoint former = b;
        b = {id, hits[0].point};
        const WallCornerPoint second{id, hits[1].point};
        // The insertion may move the vector's storage, after which a and b must not be used; hence
        // the jump past both pieces right away.
        side.insert(side.begin() + static_cast<std::ptrdiff_t>(k + 2), {second, former});
        k += 4;
        continue;
      }
      if (hits[0].param > 0.0)
        b = {id, hits[1].point};
      else
        a = {id, hits[0].point};
    }
    k += 2;
  }
}

void extendOpenSideEnds(const std::vector<WallJunction>& junctions, const OdGeVector2d& direction,
                        std::vector<WallCornerPoint>& side) {
  // Runs after the trimming, since a null neighbourId is the sign that no neighbour has claimed
  // that end. The points are taken to run along the direction, so the back extends forwards and
  // the front backwards.
  if (side.size() < 2) return;
  if (side.back().neighbourId.isNull()) extendCornerToNeighbour(junctions, direction, side.back());
  if (side.front().neighbourId.isNull()) extendCornerToNeighbour(junctions, -direction, side.front());
}

bool intersectRayWithRectangle(const OdGeVector2d& neighbourDirection, const OrientedBox2d& box,
                               const OdGePoint2d& origin, const OdGeVector2d& direction, double& bestDistance,
                               OdGePoint2d& hit, const OdGeTol& tol) {
  // bestDistance and hit stay untouched on this exit and when no candidate is found.
  if (!crossesCleanly(neighbourDirection, direction)) return false;
  const OdGeRay2d ray(origin, direction);
  struct Candidate {
    double distance;
    OdGePoint2d point;
  };
  std::vector<Candidate> candidates;
  auto consider = [&](const OdGeLinearEnt2d& target) {
    OdGePoint2d p;
    if (!ray.intersectWith(target, p, tol)) return;
    const double distance = origin.distanceTo(p);
    // Only a hit strictly nearer than the best so far competes, which lets one limit run through a
    // whole series of neighbours.
    if (distance < bestDistance) candidates.push_back({distance, p});
  };
  for (const OdGeLineSeg2d& side : {box.sideMinusV(), box.sidePlusV()}) {
    // The long sides count as endless lines and the end sides as bounded ones, so a ray passing
    // just beyond the neighbour's end still finds its faces.
    OdGeLine2d line(side.startPoint(), side.endPoint() - side.startPoint());
    consider(line);
  }
  consider(box.sideMinusU());
  consider(box.sidePlusU());
  if (candidates.empty()) return false;
  hit = origin;
  // Farthest first, and the first one reached across at most one side wins. Take a box with x from
  // 9.9 to 10.1 and y from 0 to 3 and a ray along +x. From (9,0.5) the path to 10.1 crosses two
  // sides, so 9.9 is taken; from (9,-0.1) it crosses none, so the side goes on to the far face at
  // 10.1.
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.distance > b.distance; });
  for (const Candidate& c : candidates) {
    if (sidesCrossed(origin, c.point, box, tol) > 1) continue;
    hit = c.point;
    bestDistance = c.distance;
    break;
  }
  // When each candidate was refused, hit is still the origin. The call returns true with distance
  // 0, so the corner stays in place and no later neighbour can be nearer.
  if (hit.isEqualTo(origin, OdGeContext::gTol)) bestDistance = 0.0;
  return true;
}

// --- the manager's outline queries

void VhLevelObjManager::computeWallSideCorners(const OdDbObjectId& wallId, WallSideCorners& corners) const {
  VhWallObjPtr wall = openListedWall(wallId);
  if (wall.isNull()) return;
  const OdGeLineSeg2d line = wall->getCenterLine();
  const OrientedBox2d box = wallFootprint(*wall, line);
  // The order has to agree with the kSide constants, which index this array and corners alike.
  const std::array<OdGeLineSeg2d, 4> plain = {box.sideMinusU(), box.sideMinusV(), box.sidePlusU(), box.sidePlusV()};
  auto reset = [&]() {
    // The untrimmed outline: one piece per side, with no neighbour at either end.
    for (int i = 0; i < 4; ++i) corners[i] = {{OdDbObjectId(), plain[i].startPoint()}, {OdDbObjectId(), plain[i].endPoint()}};
  };
  const LevelWallEntry* entry = findWallEntry(wallId);
  if (entry) {
    reset();
    for (const WallJunction& j : entry->junctions) {
      if (j.otherWallId.isNull()) continue;
      VhWallObjPtr other = openListedWall(j.otherWallId);
      // A neighbour counts only if it opens and this manager has an entry for it.
      if (other.isNull() || !findWallEntry(j.otherWallId)) continue;
      const OrientedBox2d neighbour = wallFootprint(*other, other->getCenterLine());
      // Checked against the untrimmed side, so the outcome does not depend on what earlier
      // junctions cut away. The end sides below go without this check.
      if (segmentCrossesOrientedBox(plain[kSideMinusV], neighbour, kSideCrossingMargin))
        resolveWallRectangleCorners(j, neighbour, corners[kSideMinusV]);
      if (segmentCrossesOrientedBox(plain[kSidePlusV], neighbour, kSideCrossingMargin))
        resolveWallRectangleCorners(j, neighbour, corners[kSidePlusV]);
      resolveWallRectangleCorners(j, neighbour, corners[kSideEnd]);
      resolveWallRectangleCorners(j, neighbour, corners[kSideStart]);
    }
    const OdGeVector2d direction = line.endPoint() - line.startPoint();
    // Must follow the whole loop: an end still open after one junction may be claimed by the next.
    extendOpenSideEnds(entry->junctions, direction, corners[kSideMinusV]);
    extendOpenSideEnds(entry->junctions, direction, corners[kSidePlusV]);
    const auto& minusV = corners[kSideMinusV];
    const auto& plusV = corners[kSidePlusV];
    if (!minusV.empty() && !plusV.empty()) {
      // Where both long sides end at neighbours the wall runs on into them, and a closing line
      // would cut across the joint.
      if (!minusV.back().neighbourId.isNull() && !plusV.back().neighbourId.isNull()) corners[kSideEnd].clear();
      if (!minusV.front().neighbourId.isNull() && !plusV.front().neighbourId.isNull()) corners[kSideStart].clear();
    }
  }
  // A long side trimmed away entirely brings back the plain box for all four sides. A wall without
  // an entry also comes here, its lists still empty if the caller passed them so.
  if (corners[kSideMinusV].empty() || corners[kSidePlusV].empty()) reset();
}

WallOutlineSegments VhLevelObjManager::getWallOutlineSegments(const OdDbObjectId& wallId, double elevation) const {
  WallOutlineSegments out;
  if (openListedWall(wallId).isNull()) return out;
  WallSideCorners corners;
  computeWallSideCorners(wallId, corners);
  for (int i = 0; i < 4; ++i) {
    const auto& side = corners[i];
    // Points are drawn two by two, so an odd list is skipped. A dropped end gives an empty list
    // under its index, and the other sides keep theirs.
    if (side.size() % 2 != 0) continue;
    for (std::size_t k = 0; k + 1 < side.size(); k += 2)
      out[i].emplace_back(OdGePoint3d(side[k].point.x, side[k].point.y, elevation),
                          OdGePoint3d(side[k + 1].point.x, side[k + 1].point.y, elevation));
  }
  return out;
}

bool VhLevelObjManager::findWallAt(const OdGePoint2d& point, OdDbObjectId& wallId) const {
  // The first match in the order of walls_ wins where footprints overlap, as they do at joints.
  // wallId is written only on success.
  for (const LevelWallEntry& entry : walls_) {
    if (entry.wallId.isNull()) continue;
    VhWallObjPtr wall = openListedWall(entry.wallId);
    if (wall.isNull()) continue;
    const OdArray<OdGePoint2d> corners = wallFootprint(*wall, wall->getCenterLine()).corners(kFindWallMargin);
    if (VhGeometric::_pointInPolygon(corners, point, false, OdGeContext::gTol)) {
      wallId = entry.wallId;
      return true;
    }
  }
  return false;
}

// The height is ignored; the search is purely in plan.
bool VhLevelObjManager::findWallAt3d(const OdGePoint3d& point, OdDbObjectId& wallId) const {
  return findWallAt(OdGePoint2d(point.x, point.y), wallId);
}
