/*
 * Builds planar regions from curves, and measures, draws, transforms and files them.
 * createFromCurves flattens the curves into one plane, chains their edges into closed loops, turns
 * the loops counter-clockwise and nests them by containment; the other methods work on m_loops,
 * where the first entry is the outline and the rest are its holes. Arcs stay exact as bulges,
 * tan(sweep / 4) with positive meaning counter-clockwise, and samplePoints breaks them into chords
 * just for drawing, extents and containment tests. Loop coordinates have meaning only with
 * m_normal and m_elevation, so the three must change together.
 */
#include "od/ents/OdDbRegion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "od/base/OdError.h"
#include "od/ents/OdDbArc.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbPolyline.h"
#include "od/gi/OdGiArcSampling.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbRegion, OdDbEntity, OdDbRegion::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0, "REGION",
                        "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbRegion);

namespace {

constexpr OdInt16 kRegionFilingVersion = 1;
// Loops and vertices read from a stream above these counts are damage.
constexpr OdUInt32 kMaxFiledLoops = 1u << 20;
constexpr OdUInt32 kMaxFiledVertices = 1u << 24;
// Upper limit on the chords for one arc, however fine the deviation asked for.
constexpr int kMaxArcSegments = 1024;

using Loop = OdDbRegion::Loop;

// One segment or arc from a to b in the region's plane. Walking it backwards means swapping the
// ends and negating the bulge.
struct Edge {
  OdGePoint2d a, b;
  double bulge = 0.0;
};

// Twice the signed area of the triangle o, a, b, positive when it turns counter-clockwise: (0,0),
// (1,0), (0,1) gives 1.
double cross(const OdGePoint2d& o, const OdGePoint2d& a, const OdGePoint2d& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The points of a loop with its arcs sampled, the closing vertex not repeated; with relative
// set the deviation is a share of each arc's radius.
std::vector<OdGePoint2d> samplePoints(const Loop& loop, double deviation, bool relative) {
  std::vector<OdGePoint2d> out;
  const unsigned n = loop.vertices.size();
  for (unsigned i = 0; i < n; ++i) {
    const OdGePoint2d a = loop.vertices[i], b = loop.vertices[(i + 1) % n];
    out.push_back(a);
    // A bulge missing from a short array counts as a straight edge, here and in the other loop
    // helpers.
    const double bulge = i < loop.bulges.size() ? loop.bulges[i] : 0.0;
    if (std::fabs(bulge) < odents::kStraightBulge) continue;
    const odents::BulgeArc arc = odents::bulgeArc(a, b, bulge);
    // Capping the deviation at the radius keeps the acos argument from going below 0, so one chord
    // spans at most half a turn.
    const double dev = std::min(relative ? deviation * arc.radius : deviation, arc.radius);
    // A chord over angle s strays r * (1 - cos(s / 2)) from its arc; this solves that for s. With
    // radius 1 and deviation 0.5 the step is 120 degrees, so a half circle takes ceil(180 / 120) =
    // 2 chords.
    const double step = dev > 0.0 && arc.radius > 0.0 ? 2.0 * std::acos(1.0 - dev / arc.radius) : 0.0;
    const int segs = step > 0.0 ? std::clamp(int(std::ceil(std::fabs(arc.sweep) / step)), 1, kMaxArcSegments) : 1;
    // Only interior points are added: the start is already in, and the end vertex comes in as the
    // next edge's start.
    for (int k = 1; k < segs; ++k) {
      const double t = arc.startAngle + arc.sweep * k / segs;
      out.emplace_back(arc.center.x + arc.radius * std::cos(t), arc.center.y + arc.radius * std::sin(t));
    }
  }
  return out;
}

// Signed area (counter-clockwise positive), taken relative to the first vertex so that loops
// far from the origin keep their precision; each arc adds its circular segment.
double loopArea(const Loop& loop) {
  const unsigned n = loop.vertices.size();
  if (n < 2) return 0.0;
  double a = 0.0;
  const OdGePoint2d o = loop.vertices[0];
  // A fan of triangles from the first vertex gives the area of the straight-edged polygon; a
  // two-vertex loop has none and gets its whole area from the arcs below.
  for (unsigned i = 1; i + 1 < n; ++i) a += cross(o, loop.vertices[i], loop.vertices[i + 1]) / 2;
  for (unsigned i = 0; i < n; ++i) {
    const double bulge = i < loop.bulges.size() ? loop.bulges[i] : 0.0;
    if (std::fabs(bulge) < odents::kStraightBulge) continue;
    const odents::BulgeArc arc = odents::bulgeArc(loop.vertices[i], loop.vertices[(i + 1) % n], bulge);
    const double theta = std::fabs(arc.sweep);
    // Area between an arc and its chord. A circle of radius 1 held as two half circles adds pi / 2
    // twice, which makes pi.
    const double segment = arc.radius * arc.radius / 2 * (theta - std::sin(theta));
    a += bulge > 0.0 ? segment : -segment;
  }
  return a;
}

double loopLength(const Loop& loop) {
  const unsigned n = loop.vertices.size();
  double l = 0.0;
  for (unsigned i = 0; i < n; ++i) {
    // The index wraps, so the closing edge back to the first vertex is measured too.
    const OdGePoint2d a = loop.vertices[i], b = loop.vertices[(i + 1) % n];
    const double bulge = i < loop.bulges.size() ? loop.bulges[i] : 0.0;
    if (std::fabs(bulge) < odents::kStraightBulge) {
      l += a.distanceTo(b);
    } else {
      const odents::BulgeArc arc = odents::bulgeArc(a, b, bulge);
      l += arc.radius * std::fabs(arc.sweep);
    }
  }
  return l;
}

// Same outline walked the other way, starting at the same vertex: v0, v1, v2 with bulges b0, b1,
// b2 becomes v0, v2, v1 with -b2, -b1, -b0.
Loop reversed(const Loop& loop) {
  Loop r;
  const unsigned n = loop.vertices.size();
  for (unsigned k = 0; k < n; ++k) {
    // Edge j runs from vertex j to j + 1; reversed, from j + 1 back to j with the opposite turn.
    const unsigned j = (n - 1 - k);
    r.vertices.append(loop.vertices[(j + 1) % n]);
    r.bulges.append(-(j < loop.bulges.size() ? loop.bulges[j] : 0.0));
  }
  return r;
}

// Even-odd test: counts the edges crossed by a ray from p towards +x, and an odd count is inside.
bool pointInPolygon(const OdGePoint2d& p, const std::vector<OdGePoint2d>& poly) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const OdGePoint2d a = poly[i], b = poly[j];
    // The one-sided height comparison counts a vertex level with p once, and skips horizontal
    // edges, which would otherwise divide by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// A point strictly inside a loop's sampled outline: the middle of its first edge, nudged to
// the inner side (the loop is counter-clockwise).
OdGePoint2d innerPoint(const std::vector<OdGePoint2d>& poly) {
  // Needs at least one point. For a counter-clockwise loop the inside is on the left of each edge,
  // along (-d.y, d.x).
  const OdGePoint2d a = poly[0], b = poly[1 % poly.size()];
  const OdGeVector2d d = b - a;
  const double len = d.length();
  if (len == 0.0) return a;
  // A thousandth of the edge, capped at ten join tolerances, keeps the probe close to the edge:
  // from (0,0) to (1,0) it moves up from (0.5, 0) by 0.001 or by the cap, whichever is less.
  const double nudge = std::min(len * 1e-3, odents::kRegionJoinTol * 10);
  return OdGePoint2d((a.x + b.x) / 2 - d.y / len * nudge, (a.y + b.y) / 2 + d.x / len * nudge);
}

// The plane of the first curve that has one; lines lie in whatever plane the others give.
bool curvePlane(const OdRxObject* o, OdGeVector3d& normal, double& elevation) {
  OdGePoint3d p;
  if (const auto* c = OdDbCircle::cast(o).get()) {
    normal = c->normal();
    p = c->center();
  } else if (const auto* a = OdDbArc::cast(o).get()) {
    normal = a->normal();
    p = a->center();
  } else if (const auto* pl = OdDbPolyline::cast(o).get()) {
    // Leaves before normal is written, so the caller's default stays for the next curve to
    // replace.
    if (pl->numVerts() == 0) return false;
    normal = pl->normal();
    pl->getPointAt(0, p);
  } else {
    return false;
  }
  normal = odents::safeNormal(normal);
  // Distance of the plane from the world origin along the normal, taken from any point on the
  // plane.
  elevation = normal.dotProduct(p.asVector());
  return true;
}

}  // namespace

// Results are appended to regions only in the last stage, so an error return from the curve loop
// leaves the array as it came.
OdResult OdDbRegion::createFromCurves(const OdRxObjectPtrArray& curves, OdRxObjectPtrArray& regions) {
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  double elevation = 0.0;
  bool planeFound = false;
  for (const OdRxObjectPtr& c : curves)
    if (!planeFound && !c.isNull()) planeFound = curvePlane(c.get(), normal, elevation);
  // With no circle, arc or usable polyline the normal stays +Z, and the first line's start gives
  // the elevation.
  if (!planeFound) {
    for (const OdRxObjectPtr& c : curves)
      if (const auto* l = OdDbLine::cast(c.get()).get()) {
        elevation = l->startPoint().z;
        break;
      }
  }
  const OdGeMatrix3d toPlane = odents::worldToOcs(normal);
  auto flat = [&](const OdGePoint3d& w) {
    const OdGePoint3d p = toPlane.transformPoint(w);
    return OdGePoint2d(p.x, p.y);
  };

  std::vector<Loop> loops;
  std::vector<Edge> edges;
  for (const OdRxObjectPtr& c : curves) {
    // One null or unsupported object fails the whole call; it is not skipped.
    if (c.isNull()) return eInvalidInput;
    if (const auto* l = OdDbLine::cast(c.get()).get()) {
      edges.push_back({flat(l->startPoint()), flat(l->endPoint()), 0.0});
    } else if (const auto* a = OdDbArc::cast(c.get()).get()) {
      double sweep = a->endAngle() - a->startAngle();
      // An arc may run through angle zero: from 270 to 90 degrees the difference is -180, which
      // becomes 180, and the bulge is tan(45 degrees) = 1.
      if (sweep <= 0.0) sweep += 2.0 * std::numbers::pi;
      double bulge = std::tan(sweep / 4);
      // Seen from the opposite side of the plane the arc turns the other way, while its end points
      // stay where they are.
      if (odents::safeNormal(a->normal()).dotProduct(normal) < 0.0) bulge = -bulge;
      edges.push_back({flat(a->startPoint()), flat(a->endPoint()), bulge});
    } else if (const auto* ci = OdDbCircle::cast(c.get()).get()) {
      // Written as a negated comparison so that a NaN radius is skipped as well.
      if (!(ci->radius() > 0.0)) continue;
      const OdGePoint2d m = flat(ci->center());
      Loop loop;
      // A circle is closed already, so it goes straight to the loops as two half circles of bulge
      // 1, counter-clockwise.
      loop.vertices = {OdGePoint2d(m.x + ci->radius(), m.y), OdGePoint2d(m.x - ci->radius(), m.y)};
      loop.bulges = {1.0, 1.0};
      loops.push_back(std::move(loop));
    } else if (const auto* pl = OdDbPolyline::cast(c.get()).get()) {
      const unsigned n = pl->numVerts();
      const bool flip = odents::safeNormal(pl->normal()).dotProduct(normal) < 0.0;
      std::vector<OdGePoint2d> pts;
      for (unsigned i = 0; i < n; ++i) {
        OdGePoint3d w;
        pl->getPointAt(i, w);
        pts.push_back(flat(w));
      }
      // An open polyline has one edge fewer than vertices; a closed one also has the edge from the
      // last vertex to the first.
      const unsigned segs = pl->isClosed() ? n : (n > 0 ? n - 1 : 0);
      for (unsigned i = 0; i < segs; ++i)
        edges.push_back({pts[i], pts[(i + 1) % n], flip ? -pl->getBulgeAt(i) : pl->getBulgeAt(i)});
    } else {
      return eNotThatKindOfClass;
    }
  }

  // Chain the edges end to end into closed outlines; an open chain is left over.
  std::vector<char> used(edges.size(), 0);
  for (std::size_t start = 0; start < edges.size(); ++start) {
    // An edge whose ends nearly meet gives no direction to follow, so it cannot start a chain,
    // though another chain may pick it up.
    if (used[start] || edges[start].a.distanceTo(edges[start].b) < odents::kRegionJoinTol) continue;
    used[start] = 1;
    std::vector<std::size_t> chain{start};
    std::vector<Edge> run{edges[start]};
    bool closed = false;
    while (!closed) {
      const OdGePoint2d end = run.back().b;
      // Closure is tested before looking for another edge, so a run back at its start takes in
      // nothing more. Two edges are enough, such as an arc and its chord.
      if (run.size() > 1 && end.distanceTo(run.front().a) < odents::kRegionJoinTol) {
        closed = true;
        break;
      }
      bool found = false;
      for (std::size_t k = 0; k < edges.size() && !found; ++k) {
        if (used[k]) continue;
        if (edges[k].a.distanceTo(end) < odents::kRegionJoinTol) {
          run.push_back(edges[k]);
        } else if (edges[k].b.distanceTo(end) < odents::kRegionJoinTol) {
          // This edge meets the chain with its far end, so it is taken backwards and its bulge
          // changes sign.
          run.push_back({edges[k].b, edges[k].a, -edges[k].bulge});
        } else {
          continue;
        }
        used[k] = 1;
        chain.push_back(k);
        found = true;
      }
      if (!found) break;
    }
    if (!closed) {
      for (std::size_t k : chain) used[k] = 0;
      used[start] = 1;  // it starts no outline; others may still take it up
      continue;
    }
    Loop loop;
    for (const Edge& e : run) {
      // Only start points are kept, so gaps smaller than the join tolerance vanish: each edge now
      // ends exactly where the next begins.
      loop.vertices.append(e.a);
      loop.bulges.append(e.bulge);
    }
    loops.push_back(std::move(loop));
  }

  // Counter-clockwise loops, nested by containment: even depth an outline, odd a hole of the
  // smallest outline around it.
  std::vector<double> areas;
  std::vector<std::vector<OdGePoint2d>> polys;
  for (Loop& l : loops) {
    double a = loopArea(l);
    if (a < 0.0) {
      l = reversed(l);
      a = -a;
    }
    // areas and polys run parallel to loops; the nesting below uses one index for all of them.
    areas.push_back(a);
    polys.push_back(samplePoints(l, odents::kRegionExtentsDeviation, true));
  }
  const std::size_t n = loops.size();
  std::vector<int> parent(n, -1), depth(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    // Loops without area are left out everywhere: they become neither outline nor hole, and cannot
    // contain another loop.
    if (areas[i] <= 0.0) continue;
    const OdGePoint2d probe = innerPoint(polys[i]);
    for (std::size_t j = 0; j < n; ++j) {
      // Only a strictly larger loop can contain this one, so two identical outlines do not nest in
      // each other.
      if (j == i || areas[j] <= areas[i] || !pointInPolygon(probe, polys[j])) continue;
      ++depth[i];
      // The parent is the smallest container. Nested squares of area 100, 25 and 4 get depths 0, 1
      // and 2: the second is a hole of the first, and the third a region of its own.
      if (parent[i] < 0 || areas[j] < areas[static_cast<std::size_t>(parent[i])]) parent[i] = static_cast<int>(j);
    }
  }
  std::vector<int> regionOf(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    if (areas[i] <= 0.0 || depth[i] % 2 != 0) continue;
    OdDbRegionPtr r = OdDbRegion::createObject();
    r->m_normal = normal;
    r->m_elevation = elevation;
    r->m_loops.push_back(loops[i]);
    // Position in the output array, which may already hold objects from the caller.
    regionOf[i] = static_cast<int>(regions.size());
    regions.append(OdRxObjectPtr(r.get()));
  }
  // Holes need a second pass because a hole may come before its outline in loops.
  for (std::size_t i = 0; i < n; ++i) {
    if (areas[i] <= 0.0 || depth[i] % 2 == 0 || parent[i] < 0) continue;
    const int owner = regionOf[static_cast<std::size_t>(parent[i])];
    if (owner < 0) continue;
    OdDbRegion* r = static_cast<OdDbRegion*>(regions[static_cast<unsigned>(owner)].get());
    // Outlines stay counter-clockwise and holes are stored clockwise.
    r->m_loops.push_back(reversed(loops[i]));
  }
  return regions.isEmpty() ? eInvalidInput : eOk;
}

int OdDbRegion::numLoops() const {
  assertReadEnabled();
  return static_cast<int>(m_loops.size());
}

void OdDbRegion::getLoopAt(int index, OdGePoint2dArray& vertices, OdGeDoubleArray& bulges) const {
  assertReadEnabled();
  // A negative index throws as well.
  if (index < 0 || index >= numLoops()) throw OdError(eInvalidIndex);
  vertices = m_loops[static_cast<std::size_t>(index)].vertices;
  bulges = m_loops[static_cast<std::size_t>(index)].bulges;
}

OdGeVector3d OdDbRegion::normal() const {
  assertReadEnabled();
  return m_normal;
}

double OdDbRegion::elevation() const {
  assertReadEnabled();
  return m_elevation;
}

OdGeMatrix3d OdDbRegion::planeToWorld() const {
  assertReadEnabled();
  // The right-hand factor applies first: the point is lifted to the elevation along the plane's z,
  // then turned into world axes.
  return odents::ocsToWorld(m_normal) * OdGeMatrix3d::translation(OdGeVector3d(0.0, 0.0, m_elevation));
}

OdResult OdDbRegion::getArea(double& area) const {
  assertReadEnabled();
  area = 0.0;
  // The sign comes from the position in m_loops, not from the stored direction: a 10 by 10 outline
  // with a 2 by 2 hole gives 100 - 4 = 96.
  for (std::size_t i = 0; i < m_loops.size(); ++i) area += (i == 0 ? 1.0 : -1.0) * std::fabs(loopArea(m_loops[i]));
  return eOk;
}

OdResult OdDbRegion::getPerimeter(double& perimeter) const {
  assertReadEnabled();
  perimeter = 0.0;
  // Hole edges count too: the same square and hole give 40 + 8 = 48.
  for (const Loop& l : m_loops) perimeter += loopLength(l);
  return eOk;
}

bool OdDbRegion::subWorldDraw(OdGiWorldDraw* pWd) const {
  assertReadEnabled();
  if (m_loops.empty()) return true;
  // One shell: the outer loop a face, the holes its holes. The device fills it in shaded views
  // and draws its edges in 2D.
  const OdGeMatrix3d toWorld = planeToWorld();
  std::vector<OdGePoint3d> vertices;
  std::vector<OdInt32> faces;
  for (std::size_t i = 0; i < m_loops.size(); ++i) {
    const OdGePoint3d probe = toWorld * OdGePoint3d(m_loops[i].vertices[0].x, m_loops[i].vertices[0].y, 0.0);
    const double deviation = pWd->deviation(0, probe);
    const std::vector<OdGePoint2d> pts =
        samplePoints(m_loops[i], deviation > 0.0 ? deviation : kOdGiDefaultDeviation, false);
    if (pts.size() < 3) continue;
    // Each loop is written as its point count followed by vertex indices, with a negative count
    // for a hole. A square with a triangular hole gives 4, 0, 1, 2, 3, -3, 4, 5, 6.
    faces.push_back(static_cast<OdInt32>(i == 0 ? pts.size() : -static_cast<OdInt32>(pts.size())));
    for (const OdGePoint2d& p : pts) {
      faces.push_back(static_cast<OdInt32>(vertices.size()));
      vertices.push_back(toWorld * OdGePoint3d(p.x, p.y, 0.0));
    }
  }
  // When the outline had too few points the list starts with a hole, which has no face to cut, so
  // nothing is drawn.
  if (faces.empty() || faces[0] < 0) return true;
  pWd->geometry().shell(static_cast<OdInt32>(vertices.size()), vertices.data(), static_cast<OdInt32>(faces.size()),
                        faces.data());
  return true;
}

OdResult OdDbRegion::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  const OdGeMatrix3d toWorld = planeToWorld();
  odents::PlaneImage image;
  const OdResult r = odents::mapPlane(xform, toWorld * OdGePoint3d::kOrigin, m_normal, image);
  if (r != eOk) return r;
  // Uneven scaling would turn arcs into ellipses, which a bulge cannot describe.
  if (!image.uniform()) return eNotApplicable;
  // The image plane's own frame: the loops keep their turn about the image normal, so the
  // bulges stay as they are.
  const OdGeMatrix3d toNewPlane = odents::worldToOcs(image.normal);
  std::vector<Loop> moved = m_loops;
  double elevation = 0.0;
  for (Loop& l : moved) {
    for (OdGePoint2d& v : l.vertices) {
      // Goes from the old plane to world, through the transform, then into the new plane. toWorld
      // was taken from the old normal and elevation, so those members must not change before this
      // loop ends.
      const OdGePoint3d w = xform * (toWorld * OdGePoint3d(v.x, v.y, 0.0));
      const OdGePoint3d p = toNewPlane.transformPoint(w);
      v = OdGePoint2d(p.x, p.y);
      // The vertices share one plane, so each gives the same z up to rounding and the last one
      // serves.
      elevation = p.z;
    }
  }
  m_loops = std::move(moved);
  m_normal = image.normal;
  m_elevation = elevation;
  return eOk;
}

// The outline alone is enough because holes lie inside it; a region without loops gives
// eInvalidExtents.
OdResult OdDbRegion::subGetGeomExtents(OdGeExtents3d& extents) const {
  assertReadEnabled();
  extents = OdGeExtents3d();
  const OdGeMatrix3d toWorld = planeToWorld();
  if (!m_loops.empty())
    for (const OdGePoint2d& p : samplePoints(m_loops[0], odents::kRegionExtentsDeviation, true))
      extents.addPoint(toWorld * OdGePoint3d(p.x, p.y, 0.0));
  return extents.isValidExtents() ? eOk : eInvalidExtents;
}

OdResult OdDbRegion::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kRegionFilingVersion) return eMakeMeProxy;
  const OdGeVector3d normal = pFiler->rdVector3d();
  const double elevation = pFiler->rdDouble();
  const OdUInt32 nLoops = pFiler->rdUInt32();
  // Counts are checked before their data is read, so a damaged count cannot start a huge read.
  if (nLoops > kMaxFiledLoops) return eInvalidInput;
  std::vector<Loop> loops;
  for (OdUInt32 i = 0; i < nLoops; ++i) {
    const OdUInt32 n = pFiler->rdUInt32();
    if (n > kMaxFiledVertices) return eInvalidInput;
    Loop l;
    for (OdUInt32 k = 0; k < n; ++k) {
      l.vertices.append(pFiler->rdPoint2d());
      l.bulges.append(pFiler->rdDouble());
    }
    loops.push_back(std::move(l));
  }
  // Members are set only once every loop has been read, so a rejected count leaves the old
  // geometry whole.
  m_normal = odents::safeNormal(normal);
  m_elevation = elevation;
  m_loops = std::move(loops);
  return eOk;
}

void OdDbRegion::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kRegionFilingVersion);
  pFiler->wrVector3d(m_normal);
  pFiler->wrDouble(m_elevation);
  pFiler->wrUInt32(static_cast<OdUInt32>(m_loops.size()));
  for (const Loop& l : m_loops) {
    pFiler->wrUInt32(l.vertices.size());
    for (unsigned k = 0; k < l.vertices.size(); ++k) {
      pFiler->wrPoint2d(l.vertices[k]);
      // A short bulge array is padded with 0, since the reader expects a bulge after each vertex.
      pFiler->wrDouble(k < l.bulges.size() ? l.bulges[k] : 0.0);
    }
  }
}
