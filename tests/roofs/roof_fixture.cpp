#include "roof_fixture.h"

#include <cmath>

#include "elements_test_support.h"
#include "geometry/planar/polygon_tessellator.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_roof_obj.h"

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
  for (std::size_t i = 1; i + 1 < p.size(); ++i) twice += (p[i] - p[0]).crossProduct(p[i + 1] - p[0]);
  double area = std::fabs(twice / 2.0);
  for (const auto& hole : slope.outline.holes) {
    double h = 0.0;
    for (std::size_t i = 1; i + 1 < hole.size(); ++i) h += (hole[i] - hole[0]).crossProduct(hole[i + 1] - hole[0]);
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
    volume += t.area() * hit.z;
  }
  return volume;
}

std::vector<OdGePoint2d> shifted(std::vector<OdGePoint2d> points, double by) {
  for (OdGePoint2d& p : points) p += OdGeVector2d(by, by);
  return points;
}
