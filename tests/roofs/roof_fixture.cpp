/*
 * Builds standard roofs in a test drawing and measures them independently of the roof code. The
 * fixture registers the roof classes around the level model's life, and addRoof turns a footprint
 * and pitches into a roof in model space that the manager lists. The measuring functions are free
 * of state: areas come from cross products, volumes from plan area times the height at the plan
 * centroid, which is exact for a planar face. Shell lists are first split into point lists by
 * facesOf, whose faces can then go to volumeBetween.
 */
#include "roof_fixture.h"

#include <cmath>

#include "elements_test_support.h"
#include "geometry/planar/polygon_tessellator.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_roof_obj.h"

namespace {

// The area of the polygon's plan projection and its plan centroid, about its first point.
void planAreaAndCentroid(const std::vector<OdGePoint3d>& poly, double& area, OdGePoint2d& centroid) {
  // Working from the first point keeps the products small; at coordinates in the millions the raw
  // products would cancel and lose digits.
  const OdGePoint3d o = poly.front();
  double a2 = 0.0, cx = 0.0, cy = 0.0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const OdGePoint3d& p = poly[i];
    const OdGePoint3d& q = poly[(i + 1) % poly.size()];
    const double px = p.x - o.x, py = p.y - o.y, qx = q.x - o.x, qy = q.y - o.y;
    const double c = px * qy - qx * py;
    // a2 is twice the signed area. A unit square gives a2 = 2 and cx = 3, so the centroid lies 3 /
    // (3 * 2) = 0.5 from the first point.
    a2 += c;
    cx += (px + qx) * c;
    cy += (py + qy) * c;
  }
  area = std::fabs(a2 / 2.0);
  // The signed a2 is the divisor, so a clockwise polygon yields the same centroid; with no plan
  // area the first point stands in.
  centroid = a2 == 0.0 ? OdGePoint2d(o.x, o.y) : OdGePoint2d(o.x + cx / (3.0 * a2), o.y + cy / (3.0 * a2));
}

// The height of the planar polygon's plane over the plan point.
double heightOver(const std::vector<OdGePoint3d>& poly, const OdGePoint2d& at) {
  const OdGeVector3d n = newellNormal(poly);
  const OdGePoint3d& o = poly.front();
  // The normal's length and sign cancel in the quotient, so it needs no normalising, but n.z must
  // not be zero: an upright face has no height over a plan point.
  return o.z - (n.x * (at.x - o.x) + n.y * (at.y - o.y)) / n.z;
}

}  // namespace

void RoofFixture::SetUp() {
  LevelModel::SetUp();
  VhRoofBaseObj::rxInit();
  VhRoofStandardObj::rxInit();
  VhRoofCurvedObj::rxInit();
  VhRoofObj::rxInit();
}

void RoofFixture::TearDown() {
  LevelModel::TearDown();  // the drawing and its roofs go before their classes do
  VhRoofObj::rxUninit();
  VhRoofCurvedObj::rxUninit();
  VhRoofStandardObj::rxUninit();
  VhRoofBaseObj::rxUninit();
}

// A pitch of 0 leaves the edge unsloped: {30, 0} gives one sloped record and one gable.
std::vector<RoofSlope> edgeRecords(const std::vector<double>& pitches) {
  std::vector<RoofSlope> records(pitches.size());
  for (std::size_t i = 0; i < pitches.size(); ++i) {
    records[i].record.sloped = pitches[i] > 0.0 ? 1 : 0;
    records[i].record.slopeAngle = pitches[i];
    records[i].record.structureNumber = 1;
    records[i].record.thickness = 0.3;
  }
  return records;
}

// The roof is appended before it is listed because the manager takes the object id, which the
// append returns.
OdDbObjectId RoofFixture::addRoof(const std::vector<OdGePoint2d>& footprint, const std::vector<double>& pitches,
                                  const std::vector<OdGeLineSeg2d>& divisions) {
  OdSmartPtr<VhRoofStandardObj> r = VhRoofStandardObj::createObject();
  r->setLevelId(level);
  r->setDivisionLines(divisions);
  OdArray<OdGePoint2d> points;
  for (const OdGePoint2d& p : footprint) points.append(p);
  r->buildSlopes(points, edgeRecords(pitches), {});
  r->setElevationMeasure(0.0);
  const OdDbObjectId id = appendToModelSpace(d.db, r);
  manager->addRoof(id);
  return id;
}

double planArea(const RoofSlope& slope) {
  if (slope.outline.outer.empty()) return 0.0;
  double twice = 0.0;
  const auto& p = slope.outline.outer;
  // A signed fan from the first vertex, so the excess triangles of a concave outline cancel; one
  // or two points give 0.
  for (std::size_t i = 1; i + 1 < p.size(); ++i) twice += (p[i] - p[0]).crossProduct(p[i + 1] - p[0]);
  double area = std::fabs(twice / 2.0);
  for (const auto& hole : slope.outline.holes) {
    double h = 0.0;
    for (std::size_t i = 1; i + 1 < hole.size(); ++i) h += (hole[i] - hole[0]).crossProduct(hole[i + 1] - hole[0]);
    // Each hole's area is made positive on its own, so its direction doesn't matter. Holes must
    // lie inside the outline and not overlap.
    area -= std::fabs(h / 2.0);
  }
  return area;
}

double volumeUnder(const RoofSlope& slope) {
  if (slope.outline.outer.size() < 3) return 0.0;
  const OdGePlane plane = slope.getPlane(false);
  double volume = 0.0;
  for (const Triangle2D& t : slope.getTriangles()) {
    const OdGePoint2d c = t.centroid();
    OdGePoint3d hit;
    plane.project(OdGePoint3d(c.x, c.y, 0.0), OdGeVector3d::kZAxis, hit);
    // A plane's mean height over a triangle is its height at the centroid, so the sum is exact;
    // parts below zero count as negative.
    volume += t.area() * hit.z;
  }
  return volume;
}

std::vector<OdGePoint2d> shifted(std::vector<OdGePoint2d> points, double by) {
  for (OdGePoint2d& p : points) p += OdGeVector2d(by, by);
  return points;
}

// The result is not normalised: its length is twice the area, and z is positive for a polygon
// counter-clockwise from above.
OdGeVector3d newellNormal(const std::vector<OdGePoint3d>& poly) {
  OdGeVector3d n;
  const OdGePoint3d o = poly.front();
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const OdGeVector3d a = poly[i] - o, b = poly[(i + 1) % poly.size()] - o;
    n += OdGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  return n;
}

// The faces' plans must cover the outline exactly once. One flat face at height 3 over a 10 by 8
// outline, with the lower plane at 1, gives 240 - 80 = 160.
double volumeBetween(const std::vector<std::vector<OdGePoint3d>>& faces, const std::vector<OdGePoint3d>& outline,
                     const OdGePlane& below) {
  double volume = 0.0;
  for (const std::vector<OdGePoint3d>& f : faces) {
    double a = 0.0;
    OdGePoint2d c;
    planAreaAndCentroid(f, a, c);
    volume += a * heightOver(f, c);
  }
  double a = 0.0;
  OdGePoint2d c;
  planAreaAndCentroid(outline, a, c);
  OdGePoint3d under;
  below.project(OdGePoint3d(c.x, c.y, 0.0), OdGeVector3d::kZAxis, under);
  return volume - a * under.z;
}

// Each face is a count followed by that many vertex indices, and a negative count marks a hole. In
// {4, 0, 1, 2, 3, -3, 4, 5, 6} the face starts at 0 and the hole at 5.
std::vector<std::vector<OdGePoint3d>> facesOf(const ShellData& shell, bool holes) {
  std::vector<std::vector<OdGePoint3d>> out;
  for (unsigned i = 0; i < shell.faceList.size();) {
    const int count = shell.faceList[i];
    const int n = std::abs(count);
    std::vector<OdGePoint3d> face;
    for (int k = 1; k <= n; ++k) face.push_back(shell.vertices[static_cast<unsigned>(shell.faceList[i + k])]);
    if ((count < 0) == holes) out.push_back(face);
    i += static_cast<unsigned>(n) + 1;
  }
  return out;
}


// The cast yields null for entities of other classes, so those are passed over.
std::vector<OdDbPolylinePtr> modelSpacePolylines(const OdDbDatabase& db) {
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db.getModelSpaceId().openObject().get());
  std::vector<OdDbPolylinePtr> lines;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (OdDbPolylinePtr l = OdDbPolyline::cast(it->objectId().openObject().get()); !l.isNull()) lines.push_back(l);
  return lines;
}
