// Standard roofs from footprints and edge records: hand-worked roofs (ridges, plan and top areas,
// volumes), the footprint's turn, gables, mono-pitch, flat, 90 degrees, collinear edges and
// degenerate footprints, properties over seeded footprints, filing, host records and the refused
// edits, at offsets as large as a drawing's coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <memory>
#include <random>
#include <string>

#include "od/base/OdError.h"
#include "elements/vh_grip_app_data.h"
#include "engine/entity_data.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/ge/OdGeMatrix3d.h"
#include "roof_fixture.h"
#include "roofs/roof_data_items.h"
#include "roofs/roof_surfaces.h"
#include "vhcad/vh_entity_records.h"
#include "elements_test_support.h"
#include "elements/vh_level_obj.h"
#include "od/gi/OdGiTextStyle.h"

namespace {

const double kTan30 = std::tan(std::numbers::pi / 6.0);
const double kCos30 = std::cos(std::numbers::pi / 6.0);

std::vector<OdGePoint2d> rectangle(double w, double h) { return {{0, 0}, {w, 0}, {w, h}, {0, h}}; }
const std::vector<OdGePoint2d> kL{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};

double topOf(const RoofSlope& slope) {
  double top = -1e300;
  const OdGePlane plane = slope.getPlane(false);
  for (const OdGePoint2d& p : slope.outline.outer) {
    OdGePoint3d hit;
    plane.project(OdGePoint3d(p.x, p.y, 0.0), OdGeVector3d::kZAxis, hit);
    top = std::max(top, hit.z);
  }
  return top;
}

double roofVolume(const std::vector<RoofSlope>& slopes) {
  double v = 0.0;
  for (const RoofSlope& s : slopes) v += volumeUnder(s);
  return v;
}

class StandardRoof : public RoofFixture, public ::testing::WithParamInterface<double> {
protected:
  std::vector<OdGePoint2d> at(const std::vector<OdGePoint2d>& points) const { return shifted(points, GetParam()); }
  std::vector<double> tops(const OdDbObjectId& id) {
    VhRoofStandardObjPtr r = roof(id);
    std::vector<double> out;
    for (const RoofSlope& s : r->slopes()) out.push_back(s.hasOutline() ? slopeTopArea(*r, s) : 0.0);
    return out;
  }
  std::vector<double> plans(const OdDbObjectId& id) {
    std::vector<double> out;
    for (const RoofSlope& s : roof(id)->slopes()) out.push_back(planArea(s));
    return out;
  }
};

INSTANTIATE_TEST_SUITE_P(Offsets, StandardRoof, ::testing::Values(0.0, 5e6, 1e7));

void expectNear(const std::vector<double>& got, const std::vector<double>& want, double tol) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "slope " << i;
}

TEST_P(StandardRoof, HandWorkedRoofs) {
  // Hipped 10 x 8 at 30 degrees: the ridge from (4,4) to (6,4) at 4 tan 30.
  const OdDbObjectId hipped = addRoof(at(rectangle(10, 8)), {30, 30, 30, 30});
  expectNear(plans(hipped), {24, 16, 24, 16}, 1e-6);
  expectNear(tops(hipped), {24 / kCos30, 16 / kCos30, 24 / kCos30, 16 / kCos30}, 1e-6);
  EXPECT_NEAR(tops(hipped)[0], 27.7128, 1e-4);
  EXPECT_NEAR(tops(hipped)[1], 18.4752, 1e-4);
  const std::vector<RoofSlope> h = roof(hipped)->slopes();
  EXPECT_NEAR(topOf(h[0]), 4 * kTan30, 1e-9);
  EXPECT_NEAR(topOf(h[0]), 2.3094, 1e-4);
  EXPECT_NEAR(roofVolume(h), 8.0 * 8.0 * (3 * 10 - 8) / 12.0 * kTan30, 1e-6);
  EXPECT_NEAR(roofVolume(h), 67.742, 1e-3);
  bool ridge = false;
  for (const OdGePoint2d& p : h[0].outline.outer) ridge = ridge || p.isEqualTo(at({{4, 4}})[0], OdGeTol(1e-6));
  EXPECT_TRUE(ridge);

  // Edge 0 a gable: the ridge runs from (5,0) to (5,3) at 5 tan 30.
  const OdDbObjectId gable = addRoof(at(rectangle(10, 8)), {0, 30, 30, 30});
  const std::vector<RoofSlope> g = roof(gable)->slopes();
  EXPECT_FALSE(g[0].hasOutline());
  EXPECT_FALSE(g[0].isSloped());
  EXPECT_NEAR(topOf(g[1]), 2.8868, 1e-4);
  expectNear(tops(gable), {0, 31.7543, 28.8675, 31.7543}, 1e-4);

  // Gables on both short edges: two planes of 10 x 4 at 30 degrees.
  const OdDbObjectId saddle = addRoof(at(rectangle(10, 8)), {30, 0, 30, 0});
  expectNear(tops(saddle), {46.188, 0, 46.188, 0}, 1e-3);

  // The L at 45 degrees.
  const OdDbObjectId l = addRoof(at(kL), {45, 45, 45, 45, 45, 45});
  expectNear(plans(l), {16, 4, 12, 12, 4, 16}, 1e-6);
  EXPECT_NEAR(roofVolume(roof(l)->slopes()), 176.0 / 3.0, 1e-6);

  // Mono-pitch from edge 0: one plane over the footprint, rising 8 tan 30.
  const OdDbObjectId mono = addRoof(at(rectangle(10, 8)), {30, 0, 0, 0});
  const std::vector<RoofSlope> m = roof(mono)->slopes();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_NEAR(m[0].record.highHeight, 8 * kTan30, 1e-9);
  EXPECT_NEAR(m[0].record.highHeight, 4.6188, 1e-4);
  EXPECT_NEAR(planArea(m[0]), 80.0, 1e-9);
  for (int k = 1; k < 4; ++k) EXPECT_FALSE(m[static_cast<std::size_t>(k)].hasOutline());
}

// The edge cases of the footprint's shape and records, by the slopes they give.
TEST_P(StandardRoof, FootprintCases) {
  struct Case {
    const char* what;
    std::vector<OdGePoint2d> footprint;
    std::vector<double> pitches;
    std::vector<double> planAreas;  // per stored edge
  };
  const std::vector<Case> cases = {
      {"square counter-clockwise", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {45, 45, 45, 45}, {25, 25, 25, 25}},
      // Clockwise: stored reversed, each slope keeps its edge's record.
      {"square clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {45, 45, 45, 45}, {25, 25, 25, 25}},
      {"flat", rectangle(10, 8), {0, 0, 0, 0}, {80, 0, 0, 0}},
      // With two sloped edges, 90 degrees is a gable.
      {"90 degrees", rectangle(10, 8), {30, 90, 30, 90}, {40, 0, 40, 0}},
      // Two collinear edges of one pitch: the first takes their face, the second none.
      {"collinear", {{0, 0}, {5, 0}, {10, 0}, {10, 8}, {0, 8}}, {30, 30, 30, 30, 30}, {24, 0, 16, 24, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId id = addRoof(at(c.footprint), c.pitches);
    expectNear(plans(id), c.planAreas, 1e-6);
  }
  // Drawn clockwise, the footprint is stored counter-clockwise and slope i carries the record of
  // the edge it rises from.
  std::vector<RoofSlope> records = edgeRecords({30, 30, 30, 30});
  for (int k = 0; k < 4; ++k) records[static_cast<std::size_t>(k)].record.attribute = k;
  const std::vector<OdGePoint2d> cw = at({{0, 0}, {0, 8}, {10, 8}, {10, 0}});
  OdSmartPtr<VhRoofStandardObj> r = VhRoofStandardObj::createObject();
  OdArray<OdGePoint2d> points;
  for (const OdGePoint2d& p : cw) points.append(p);
  r->buildSlopes(points, records, {});
  const OdArray<OdGePoint2d> stored = r->getFootprint();
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_TRUE(stored[1].isEqualTo(cw[3]));
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_EQ(r->slopes()[i].record.attribute, static_cast<int>((4 - i - 1) % 4));
    // The edge of the record: the slope has it.
    const OdGeLineSeg2d edge(stored[i], stored[(i + 1) % 4]);
    EXPECT_TRUE(r->slopes()[i].hasEdge(edge));
  }
}

TEST(StandardRoofSlopes, TwoPointsAndRefusals) {
  const OdArray<OdGePoint2d> two = [] {
    OdArray<OdGePoint2d> a;
    a.append(OdGePoint2d(0, 0));
    a.append(OdGePoint2d(10, 0));
    return a;
  }();
  EXPECT_TRUE(generateStandardRoofSlopes(two, edgeRecords({0, 0})).slopes.empty());
  EXPECT_TRUE(generateStandardRoofSlopes(two, edgeRecords({30, 30})).slopes.empty());
  const StandardRoofSlopes one = generateStandardRoofSlopes(two, edgeRecords({30, 0}));
  ASSERT_EQ(one.slopes.size(), 2u);
  EXPECT_FALSE(one.slopes[0].hasOutline());

  // More edges than a slope index addresses.
  OdArray<OdGePoint2d> many;
  for (int k = 0; k < 101; ++k) {
    const double a = 2.0 * std::numbers::pi * k / 101;
    many.append(OdGePoint2d(10 * std::cos(a), 10 * std::sin(a)));
  }
  EXPECT_THROW(generateStandardRoofSlopes(many, edgeRecords(std::vector<double>(101, 30))), OdError);
  // A footprint the skeleton refuses raises its reason rather than giving empty slopes.
  OdArray<OdGePoint2d> bow;
  for (const OdGePoint2d& p : std::vector<OdGePoint2d>{{0, 0}, {10, 10}, {10, 0}, {0, 10}}) bow.append(p);
  try {
    generateStandardRoofSlopes(bow, edgeRecords({30, 30, 30, 30}));
    ADD_FAILURE() << "a crossing footprint was accepted";
  } catch (const OdError& e) {
    EXPECT_FALSE(e.description().isEmpty());
  }
}

TEST(StandardRoofSlopes, FirstSlopedEdgeMidPoint) {
  OdArray<OdGePoint2d> triangle;
  for (const OdGePoint2d& p : std::vector<OdGePoint2d>{{0, 0}, {4, 0}, {0, 4}}) triangle.append(p);
  EXPECT_TRUE(getFirstSlopedEdgeMidPoint(triangle, edgeRecords({0, 30, 0})).isEqualTo(OdGePoint2d(2, 2)));
  EXPECT_TRUE(getFirstSlopedEdgeMidPoint(triangle, edgeRecords({0, 0, 0})).isEqualTo(OdGePoint2d(2, 0)));
  OdArray<OdGePoint2d> two;
  two.append(OdGePoint2d(1, 1));
  two.append(OdGePoint2d(3, 3));
  EXPECT_TRUE(getFirstSlopedEdgeMidPoint(two, edgeRecords({30, 30})).isEqualTo(OdGePoint2d(0, 0)));
}

// A star of n points, radii between 4 and 10 drawn from the seed.
std::vector<OdGePoint2d> star(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> r(4.0, 10.0);
  std::vector<OdGePoint2d> points;
  for (int k = 0; k < n; ++k) {
    const double a = 2.0 * std::numbers::pi * k / n;
    const double radius = k % 2 ? r(random) * 0.5 : r(random);
    points.emplace_back(radius * std::cos(a), radius * std::sin(a));
  }
  return points;
}

double footprintArea(const std::vector<OdGePoint2d>& p) {
  double twice = 0.0;
  for (std::size_t i = 1; i + 1 < p.size(); ++i) twice += (p[i] - p[0]).crossProduct(p[i + 1] - p[0]);
  return std::fabs(twice / 2.0);
}

// With one pitch every slope's top is its plan over the cosine: the tops sum to the footprint's.
TEST_P(StandardRoof, OnePitchTopsSumToFootprintOverCosine) {
  const std::vector<std::vector<OdGePoint2d>> shapes = {
      star(12, 1), star(20, 2), kL,
      {{0, 0}, {12, 0}, {12, 3}, {7.5, 3}, {7.5, 9}, {4.5, 9}, {4.5, 3}, {0, 3}},                     // T
      {{0, 0}, {10, 0}, {10, 8}, {7, 8}, {7, 3}, {3, 3}, {3, 8}, {0, 8}},                              // U
      {{0, 0}, {14, 0}, {14, 6}, {12, 6}, {12, 2}, {9, 2}, {9, 6}, {5, 6}, {5, 2}, {2, 2}, {2, 6}, {0, 6}}};  // comb
  for (std::size_t k = 0; k < shapes.size(); ++k) {
    SCOPED_TRACE(k);
    const double pitch = 25.0 + 5.0 * static_cast<double>(k);
    const OdDbObjectId id = addRoof(at(shapes[k]), std::vector<double>(shapes[k].size(), pitch));
    double tops = 0.0, plan = 0.0;
    for (double t : this->tops(id)) tops += t;
    for (double p : plans(id)) plan += p;
    const double expected = footprintArea(shapes[k]) / std::cos(pitch * std::numbers::pi / 180.0);
    EXPECT_NEAR(plan, footprintArea(shapes[k]), 1e-9 * footprintArea(shapes[k]) + 1e-6);
    EXPECT_NEAR(tops, expected, 1e-9 * expected + 1e-6);
  }
}

// The height of the lowest edge plane at a point of a convex footprint, and its exact integral:
// each edge's plane is lowest over a convex cell (the footprint cut by the half-planes where it
// lies below each other plane), and a plane's integral over a polygon is its area times the
// height at the centroid.
struct EdgePlane {
  OdGePoint2d a;
  OdGeVector2d inward;  // unit
  double slope;         // tan of the pitch
  double at(const OdGePoint2d& p) const { return (p - a).dotProduct(inward) * slope; }
};

std::vector<OdGePoint2d> clipBelow(const std::vector<OdGePoint2d>& poly, const EdgePlane& mine, const EdgePlane& other) {
  std::vector<OdGePoint2d> out;
  const auto f = [&](const OdGePoint2d& p) { return mine.at(p) - other.at(p); };
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const OdGePoint2d& p = poly[i];
    const OdGePoint2d& q = poly[(i + 1) % poly.size()];
    const double fp = f(p), fq = f(q);
    if (fp <= 0) out.push_back(p);
    if ((fp < 0 && fq > 0) || (fp > 0 && fq < 0)) out.push_back(p + (q - p) * (fp / (fp - fq)));
  }
  return out;
}

std::vector<EdgePlane> edgePlanes(const std::vector<OdGePoint2d>& footprint, const std::vector<double>& pitches) {
  const std::size_t n = footprint.size();
  std::vector<EdgePlane> planes;
  for (std::size_t i = 0; i < n; ++i) {
    const OdGeVector2d d = (footprint[(i + 1) % n] - footprint[i]).normal();
    planes.push_back({footprint[i], OdGeVector2d(-d.y, d.x), std::tan(pitches[i] * std::numbers::pi / 180.0)});
  }
  return planes;
}

// Where edge i's plane is the lowest: the footprint cut by every other plane; fewer than three
// points when it is nowhere the lowest.
std::vector<OdGePoint2d> lowestCell(const std::vector<OdGePoint2d>& footprint, const std::vector<EdgePlane>& planes,
                                    std::size_t i) {
  std::vector<OdGePoint2d> cell = footprint;
  for (std::size_t j = 0; j < planes.size() && !cell.empty(); ++j)
    if (j != i) cell = clipBelow(cell, planes[i], planes[j]);
  return cell;
}

double polygonArea(const std::vector<OdGePoint2d>& p) {
  double twice = 0.0;
  for (std::size_t i = 1; i + 1 < p.size(); ++i) twice += (p[i] - p[0]).crossProduct(p[i + 1] - p[0]);
  return std::fabs(twice / 2.0);
}

double exactVolume(const std::vector<OdGePoint2d>& footprint, const std::vector<double>& pitches) {
  const std::size_t n = footprint.size();
  const std::vector<EdgePlane> planes = edgePlanes(footprint, pitches);
  double volume = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<OdGePoint2d> cell = lowestCell(footprint, planes, i);
    if (cell.size() < 3) continue;
    double twice = 0.0;
    OdGeVector2d c;
    for (std::size_t k = 0; k < cell.size(); ++k) {
      const OdGePoint2d& p = cell[k];
      const OdGePoint2d& q = cell[(k + 1) % cell.size()];
      const double w = p.x * q.y - q.x * p.y;
      twice += w;
      c += OdGeVector2d(p.x + q.x, p.y + q.y) * w;
    }
    const OdGePoint2d centroid = OdGePoint2d::kOrigin + c / (3.0 * twice);
    volume += std::fabs(twice / 2.0) * planes[i].at(centroid);
  }
  return volume;
}

TEST_P(StandardRoof, ConvexMixedPitchVolumeIsTheLowestPlanesIntegral) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> pitch(20.0, 50.0);
  for (int n : {5, 7, 9}) {
    std::vector<OdGePoint2d> convex;
    for (int k = 0; k < n; ++k) {
      const double a = 2.0 * std::numbers::pi * k / n;
      convex.emplace_back(8 * std::cos(a), 6 * std::sin(a));
    }
    std::vector<double> pitches;
    for (int k = 0; k < n; ++k) pitches.push_back(pitch(random));
    SCOPED_TRACE(n);
    const OdDbObjectId id = addRoof(at(convex), pitches);
    const double expected = exactVolume(convex, pitches);
    EXPECT_NEAR(roofVolume(roof(id)->slopes()), expected, 1e-9 * expected + 1e-6);
  }
}

// Convex footprints whose skeletons have very short arcs: hipped rectangles a hair longer than
// wide, regular and random convex outlines of 5 to 100 corners, one pitch and mixed. Every slope
// is the cell where its edge's plane is the lowest (its area, and each of its corners on the
// lowest plane), so the slopes tile the footprint and their tops sum to the cells over their
// cosines.
TEST_P(StandardRoof, ConvexSlopesAreTheCellsOfTheLowestPlane) {
  struct Case {
    std::string what;
    std::vector<OdGePoint2d> footprint;
    std::vector<double> pitches;
  };
  std::vector<Case> cases;
  for (const double delta : {0.0001, 0.0002, 0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01})
    cases.push_back({"8 + " + std::to_string(delta) + " x 8", rectangle(8 + delta, 8), {30, 30, 30, 30}});
  std::mt19937 random(93);
  std::uniform_real_distribution<double> pitch(20.0, 50.0), turn(0.0, 2.0 * std::numbers::pi);
  const auto pitches = [&](std::size_t n, bool mixed) {
    std::vector<double> out(n, 30.0);
    if (mixed)
      for (double& p : out) p = pitch(random);
    return out;
  };
  for (const int n : {5, 8, 12, 20, 40, 60, 100})
    for (const bool mixed : {false, true}) {
      std::vector<OdGePoint2d> regular;
      for (int k = 0; k < n; ++k) {
        const double a = 2.0 * std::numbers::pi * k / n;
        regular.emplace_back(8 * std::cos(a), 8 * std::sin(a));
      }
      cases.push_back({"regular " + std::to_string(n) + (mixed ? " mixed" : ""), regular, pitches(regular.size(), mixed)});
    }
  for (int r = 0; r < 40; ++r) {
    const int n = std::uniform_int_distribution<int>(5, 100)(random);
    std::vector<double> angles;
    for (int k = 0; k < n; ++k) angles.push_back(turn(random));
    std::sort(angles.begin(), angles.end());
    std::vector<OdGePoint2d> convex;
    for (const double a : angles) {
      const OdGePoint2d p(10 * std::cos(a), 7 * std::sin(a));
      if (convex.empty() || p.distanceTo(convex.back()) > 1e-3) convex.push_back(p);
    }
    if (convex.size() < 5 || convex.back().distanceTo(convex.front()) <= 1e-3) continue;
    const bool mixed = r % 2 == 1;
    cases.push_back({"random " + std::to_string(r) + (mixed ? " mixed" : ""), convex, pitches(convex.size(), mixed)});
  }
  const OdGeVector2d offset(GetParam(), GetParam());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The footprint as the drawing holds it, brought back exactly: far out, the corners carry
    // the rounding of their coordinates, and a skeleton of nearly parallel edges follows it.
    std::vector<OdGePoint2d> footprint = at(c.footprint);
    const OdDbObjectId id = addRoof(footprint, c.pitches);
    for (OdGePoint2d& p : footprint) p -= offset;
    const std::vector<EdgePlane> planes = edgePlanes(footprint, c.pitches);
    const std::vector<RoofSlope> slopes = roof(id)->slopes();
    ASSERT_EQ(slopes.size(), c.footprint.size());
    double plan = 0.0, tops = 0.0, expectedTops = 0.0;
    for (std::size_t i = 0; i < slopes.size(); ++i) {
      const double cell = polygonArea(lowestCell(footprint, planes, i));
      const double cosine = std::cos(c.pitches[i] * std::numbers::pi / 180.0);
      EXPECT_NEAR(planArea(slopes[i]), cell, 1e-6) << "slope " << i;
      plan += planArea(slopes[i]);
      tops += planArea(slopes[i]) / cosine;
      expectedTops += cell / cosine;
      for (const OdGePoint2d& drawn : slopes[i].outline.outer) {
        const OdGePoint2d p = drawn - offset;
        double lowest = 1e300;
        for (const EdgePlane& e : planes) lowest = std::min(lowest, e.at(p));
        EXPECT_NEAR(planes[i].at(p), lowest, 1e-6) << "slope " << i << " corner " << p.x << " " << p.y;
      }
    }
    EXPECT_NEAR(plan, footprintArea(footprint), 1e-9 * footprintArea(footprint));
    EXPECT_NEAR(tops, expectedTops, 1e-9 * expectedTops);
  }
}

// Sub-slopes: a division line across the south slope cuts it in two, their areas its own; at
// any offset.
TEST_P(StandardRoof, DivisionLinesCutSlopesIntoSubSlopes) {
  const OdGePoint2d a = at({{5, -1}})[0], b = at({{5, 5}})[0];
  const OdDbObjectId id = addRoof(at(rectangle(10, 8)), {30, 30, 30, 30}, {OdGeLineSeg2d(a, b)});
  VhRoofStandardObjPtr r = roof(id);
  const std::vector<RoofSlope>& slopes = r->slopes();
  ASSERT_EQ(slopes[0].subSlopes.size(), 2u);
  double sum = 0.0, tops = 0.0;
  for (const RoofSlope& sub : slopes[0].subSlopes) {
    sum += planArea(sub);
    tops += slopeTopArea(*r, sub);
    EXPECT_NEAR(slopeTopArea(*r, sub), 13.8564, 1e-4);
  }
  EXPECT_NEAR(sum, planArea(slopes[0]), 1e-9 * planArea(slopes[0]));
  EXPECT_NEAR(tops, 24 / kCos30, 1e-6);
  // The line runs through the north slope's tip only: it is not cut.
  EXPECT_TRUE(slopes[2].subSlopes.empty());
  // Look-ups descend into sub-slopes; a point on the slope but off every sub-slope is a miss.
  int index = -1;
  EXPECT_TRUE(findSlopeIndexAtPoint(at({{2, 1}})[0], slopes, index, false, OdGeContext::gTol));
  EXPECT_EQ(index, 100);
  EXPECT_TRUE(findSlopeIndexAtPoint(at({{8, 1}})[0], slopes, index, false, OdGeContext::gTol));
  EXPECT_EQ(index, 101);
  EXPECT_TRUE(findSlopeIndexAtPoint(at({{8, 1}})[0], slopes, index, true, OdGeContext::gTol));
  EXPECT_EQ(index, 0);
}

// The same division line wherever the drawing lies and however it is turned: each half of the
// south slope of the hipped 10 x 8 roof keeps its 12 in plan, 12 / cos 30 on the slope.
TEST_F(RoofFixture, SubSlopesKeepTheirAreasWhereverTheDrawingLiesAndHowItIsTurned) {
  struct At {
    double x, y, turn;
  };
  for (const At& at : {At{0, 0, 0}, At{0, 0, 0.83}, At{512345.678, 5123456.789, 2.41}, At{1e7, 1e7, 4.07}}) {
    const double c = std::cos(at.turn), s = std::sin(at.turn);
    const auto place = [&](const OdGePoint2d& p) { return OdGePoint2d(at.x + p.x * c - p.y * s, at.y + p.x * s + p.y * c); };
    std::vector<OdGePoint2d> footprint;
    for (const OdGePoint2d& p : rectangle(10, 8)) footprint.push_back(place(p));
    const OdDbObjectId id = addRoof(footprint, {30, 30, 30, 30}, {OdGeLineSeg2d(place({5, -1}), place({5, 5}))});
    VhRoofStandardObjPtr r = roof(id);
    const std::vector<RoofSlope>& slopes = r->slopes();
    ASSERT_EQ(slopes[0].subSlopes.size(), 2u) << at.x << " turned " << at.turn;
    for (const RoofSlope& sub : slopes[0].subSlopes) {
      EXPECT_NEAR(planArea(sub), 12.0, 1e-8 * 12.0) << at.x << " turned " << at.turn;
      EXPECT_NEAR(slopeTopArea(*r, sub), 12.0 / kCos30, 1e-8 * 12.0 / kCos30) << at.x << " turned " << at.turn;
    }
  }
}

// Two division lines crossing on a slope: the slope's pieces are the same as drawn, far out and
// turned, and after the roof is filed out and in (which builds its slopes again). Far out and
// turned, the two lines crossed a fraction of a millimetre from where the slope's tessellation
// cut one of them; the crossing was cut twice, the cuts did not meet, and two pieces came out as
// one.
TEST_F(RoofFixture, CrossingDivisionLinesCutTheSameSubSlopesWhereverTheRoofLies) {
  struct Drawn {
    OdGePoint2d corners[4];
    OdGeLineSeg2d lines[2];
  };
  // As drawn, and moved by (-5829969.044604073, 0) and turned by 2.492416929970806 (to nine
  // decimals, as a drawing file holds them).
  const Drawn drawings[] = {
      {{{-0.19, -0.19}, {14.18, -0.19}, {14.18, 8.3}, {-0.19, 8.3}},
       {OdGeLineSeg2d(OdGePoint2d(-1.19, 4.84), OdGePoint2d(15.18, 4.84)), OdGeLineSeg2d(OdGePoint2d(11.08, -1.19), OdGePoint2d(11.08, 9.3))}},
      {{{-5829968.778392722, 0.036489949}, {-5829980.225281363, 8.723586151}, {-5829985.357741124, 1.960601839},
        {-5829973.910852483, -6.726494363}},
       {OdGeLineSeg2d(OdGePoint2d(-5829971.022596288, -4.574849374), OdGePoint2d(-5829984.062649667, 5.321306843)),
        OdGeLineSeg2d(OdGePoint2d(-5829977.151346012, 7.646125498), OdGePoint2d(-5829983.492865788, -0.710023552))}}};
  std::vector<double> asDrawn;
  for (const Drawn& drawn : drawings) {
    SCOPED_TRACE(drawn.corners[0].x);
    const OdDbObjectId id = addRoof(std::vector<OdGePoint2d>(std::begin(drawn.corners), std::end(drawn.corners)),
                                    {39.4, 36.4, 20.3, 36.1}, {drawn.lines[0], drawn.lines[1]});
    OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
    roof(id)->dwgOutFields(&out);
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(out.buffer());
    VhRoofStandardObjPtr filed = VhRoofStandardObj::createObject();
    ASSERT_EQ(filed->dwgInFields(&in), eOk);
    for (const VhRoofStandardObjPtr& r : {roof(id), filed}) {
      ASSERT_EQ(r->slopes().size(), 4u);
      // Each slope's count of pieces, then their areas.
      std::vector<double> areas;
      for (const RoofSlope& slope : r->slopes()) {
        std::vector<double> pieces;
        for (const RoofSlope& sub : slope.subSlopes) pieces.push_back(planArea(sub));
        std::sort(pieces.begin(), pieces.end());
        areas.push_back(static_cast<double>(pieces.size()));
        areas.insert(areas.end(), pieces.begin(), pieces.end());
      }
      if (asDrawn.empty()) asDrawn = areas;
      ASSERT_EQ(areas.size(), asDrawn.size());
      for (std::size_t k = 0; k < areas.size(); ++k) EXPECT_NEAR(areas[k], asDrawn[k], 1e-6) << k;
    }
  }
  // The south and east slopes in two, the north slope in four.
  ASSERT_GE(asDrawn.size(), 7u);
  EXPECT_EQ(asDrawn[0], 2.0);
  EXPECT_EQ(asDrawn[3], 2.0);
  EXPECT_EQ(asDrawn[6], 4.0);
}

// The host's slope records: index, number and code, the sub-slope chain, and the records taken
// back with their values, refused when a value cannot be right.
TEST_F(RoofFixture, HostRecordsRoundTrip) {
  const OdDbObjectId id = addRoof(rectangle(10, 8), {30, 30, 30, 30}, {OdGeLineSeg2d(OdGePoint2d(5, -1), OdGePoint2d(5, 5))});
  vhEntityData* items = buildRoofDataItems(id);
  ASSERT_NE(items, nullptr);
  std::vector<const vhRoofSlopeData*> records;
  for (vhEntityData* i = items; i; i = i->next) records.push_back(static_cast<const vhRoofSlopeData*>(i->payload));
  ASSERT_EQ(records.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(records[static_cast<std::size_t>(k)]->slopeIndex, k);
    EXPECT_EQ(records[static_cast<std::size_t>(k)]->recordNumber, k + 1);
    EXPECT_EQ(records[static_cast<std::size_t>(k)]->slopeIndexCode, k);
  }
  const vhEntityData* sub = records[0]->subSlopeChain;
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(sub->next, nullptr);
  const auto* s0 = static_cast<const vhRoofSlopeData*>(sub->payload);
  const auto* s1 = static_cast<const vhRoofSlopeData*>(sub->next->payload);
  EXPECT_EQ(s0->recordNumber, 101);
  EXPECT_EQ(s1->recordNumber, 102);
  EXPECT_EQ(s0->slopeIndexCode, 100);
  EXPECT_EQ(s1->slopeIndexCode, 101);
  EXPECT_NEAR(s0->topArea, 13.8564, 1e-4);

  // Edge 0 made a gable and its sub-slope's structure changed through the records.
  vhRoofData payload{};
  payload.elevationMeasure = 3.0;
  payload.elevationMeasureMode = 1;
  payload.slopes = items;
  vhEntityData record{};
  record.kind = VH_KIND_ROOF_STANDARD;
  record.payload = &payload;
  auto* first = static_cast<vhRoofSlopeData*>(items->payload);
  first->sloped = 0;
  auto* sub1 = static_cast<vhRoofSlopeData*>(first->subSlopeChain->next->payload);
  sub1->structureNumber = 7;
  // A chain that loops back ends, and a negative index is no index.
  vhRoofSlopeData negative = *static_cast<const vhRoofSlopeData*>(items->next->payload);
  negative.slopeIndex = -3;
  negative.structureNumber = 99;
  vhEntityData extra{};
  extra.kind = VH_KIND_ROOF_SLOPE_ITEM;
  extra.payload = &negative;
  vhEntityData* last = items;
  while (last->next) last = last->next;
  last->next = &extra;
  extra.next = items;  // a cycle
  {
    VhRoofStandardObjPtr r = roof(id, OdDb::kForWrite);
    r->setFromHostRecord(&record);
  }
  extra.next = nullptr;
  last->next = nullptr;
  {
    VhRoofStandardObjPtr r = roof(id);
    EXPECT_FALSE(r->slopes()[0].hasOutline());  // a gable now
    EXPECT_NEAR(r->elevationMeasure(), 3.0, 0.0);
    for (const RoofSlope& s : r->slopes()) EXPECT_NE(s.record.structureNumber, 99);
  }
  // Non-finite values and pitches above 90 degrees are refused, the roof unchanged.
  for (double bad : {std::nan(""), 120.0}) {
    first->sloped = 1;
    first->slopeAngle = bad;
    VhRoofStandardObjPtr r = roof(id, OdDb::kForWrite);
    EXPECT_THROW(r->setFromHostRecord(&record), OdError);
    EXPECT_FALSE(r->slopes()[0].hasOutline());
  }
  freeEntityDataList(items);
}

// Filed and read back, the footprint and records come back and the slopes are rebuilt; a roof
// whose slopes cannot be rebuilt is read but belongs to no level.
TEST_F(RoofFixture, FilingRebuildsSlopes) {
  const OdDbObjectId id = addRoof(rectangle(10, 8), {30, 0, 30, 0}, {OdGeLineSeg2d(OdGePoint2d(5, -1), OdGePoint2d(5, 5))});
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  roof(id)->dwgOutFields(&out);
  OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
  in.attach(out.buffer());
  VhRoofStandardObjPtr fresh = VhRoofStandardObj::createObject();
  ASSERT_EQ(fresh->dwgInFields(&in), eOk);
  EXPECT_EQ(fresh->getFootprint().size(), 4u);
  ASSERT_EQ(fresh->slopes().size(), 4u);
  EXPECT_EQ(fresh->levelId(), level);
  EXPECT_TRUE(fresh->slopes()[0].hasOutline());
  EXPECT_FALSE(fresh->slopes()[1].hasOutline());
  EXPECT_EQ(fresh->slopes()[0].subSlopes.size(), 2u);
  EXPECT_EQ(fresh->getDivisionLines().size(), 1u);

  // Two points and no sloped edge give no slope outline: detached, and said so.
  OdDbMemoryFiler bad(OdDb::kCopyFiler, d.db);
  roof(id)->VhRoofBaseObj::dwgOutFields(&bad);
  bad.wrInt16(VhRoofStandardObj::kFilingVersion);
  bad.wrInt16(2);
  bad.wrPoint2d(OdGePoint2d(0, 0));
  bad.wrPoint2d(OdGePoint2d(1, 0));
  for (const RoofSlope& r : edgeRecords({0, 0})) r.dwgOutData(&bad);
  OdDbMemoryFiler badIn(OdDb::kCopyFiler, d.db);
  badIn.attach(bad.buffer());
  VhRoofStandardObjPtr detached = VhRoofStandardObj::createObject();
  ASSERT_EQ(detached->dwgInFields(&badIn), eOk);
  EXPECT_TRUE(detached->levelId().isNull());
}

// A committed vertex drag that makes the footprint cross itself is refused; a legal one rebuilds.
TEST_F(RoofFixture, VertexDragsKeepSlopesOnTheirOutline) {
  const OdDbObjectId id = addRoof(rectangle(10, 8), {30, 30, 30, 30});
  OdDbVoidPtrArray grips;
  VhGripAppDataPtr vertex = VhGripAppData::createObject();
  vertex->kind = VhGripAppData::kEdgeKind;
  vertex->index = 2;
  grips.append(vertex.get());
  {
    VhRoofStandardObjPtr r = roof(id, OdDb::kForWrite);
    EXPECT_EQ(r->moveGripPointsAt(grips, OdGeVector3d(-20, 0, 0), 0), eInvalidInput);
    EXPECT_TRUE(r->getFootprint()[2].isEqualTo(OdGePoint2d(10, 8)));
    EXPECT_EQ(r->moveGripPointsAt(grips, OdGeVector3d(2, 0, 0), 0), eOk);
  }
  VhRoofStandardObjPtr r = roof(id);
  EXPECT_TRUE(r->getFootprint()[2].isEqualTo(OdGePoint2d(12, 8)));
  double plan = 0.0;
  for (const RoofSlope& s : r->slopes()) plan += planArea(s);
  EXPECT_NEAR(plan, 88.0, 1e-9);
}

}  // namespace

namespace {

// The direction each slope faces, clockwise from north: the hipped square's south slope faces
// south, its east one east; a flat slope counts as facing south.
TEST_F(RoofFixture, SlopeAzimuths) {
  const OdDbObjectId hipped = addRoof({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {45, 45, 45, 45});
  const OdDbObjectId flat = addRoof({{20, 0}, {30, 0}, {30, 10}, {20, 10}}, {0, 0, 0, 0});
  struct Case {
    OdDbObjectId roof;
    int index;
    double azimuth;
  };
  const double pi = std::numbers::pi;
  for (const Case& c : {Case{hipped, 0, pi}, Case{hipped, 1, pi / 2}, Case{hipped, 2, 0.0},
                        Case{hipped, 3, 3 * pi / 2}, Case{flat, 0, pi}}) {
    double azimuth = -1.0;
    roof(c.roof)->getSlopeDirection(c.index, azimuth);
    EXPECT_NEAR(std::fmod(azimuth + 2 * pi, 2 * pi), std::fmod(c.azimuth + 2 * pi, 2 * pi), 1e-9) << c.index;
  }
  // An index that names no slope leaves the output; sub-slope indexes answer for their parent.
  double untouched = 7.0;
  roof(hipped)->getSlopeDirection(4, untouched);
  EXPECT_DOUBLE_EQ(untouched, 7.0);
  roof(hipped)->getSlopeDirection(250, untouched);
  EXPECT_NEAR(untouched, pi / 2, 1e-9);
}

}  // namespace

namespace {

// The plan drawing: every slope outline closed by its first point, the eaves symbol of each edge
// (its ticks and two lines), the bands of the 0.15 lines; the elevation marker only for a
// selected roof of a document that places reference points. The 3D drawing: one slab per slope.
TEST_F(RoofFixture, PlanAndThreeDDrawing) {
  VhLevelObj::cast(level.openObject(OdDb::kForWrite))->setShowingMode(VhLevelObj::kCurrent);
  const OdDbObjectId id = addRoof(rectangle(10, 8), {30, 30, 30, 30});
  const auto draw = [&](bool selected) {
    VhRoofStandardObjPtr r = roof(id, OdDb::kForWrite);
    r->setSelected(selected);
    auto vd = std::make_unique<RecordingViewportDraw>();
    r->drawNormal(vd.get(), nullptr, OdGiTextStyle());
    return vd;
  };
  const auto plainDraw = draw(false);
  const RecordingGeometry& plain = plainDraw->recorded();
  std::size_t outlines = 0, ticks = 0, lines = 0;
  for (const RecordedPolyline& p : plain.polylines) {
    if (p.points.size() >= 4) {  // triangles and trapezoids, closed by their first point
      ++outlines;
      EXPECT_TRUE(p.points.front().isEqualTo(p.points.back()));
    } else if (p.points.size() == 2) {
      (std::fabs(p.points[0].distanceTo(p.points[1]) - 0.1) < 1e-9 ? ticks : lines) += 1;
    }
  }
  EXPECT_EQ(outlines, 4u);
  EXPECT_EQ(ticks, 340u);
  EXPECT_EQ(lines, 8u);
  EXPECT_EQ(plain.polygons.size(), 4u);
  EXPECT_TRUE(plain.circles.empty());
  d.host.docOptions.roofReferenceCheck = 1;
  EXPECT_TRUE(draw(false)->recorded().circles.empty());
  EXPECT_EQ(draw(true)->recorded().circles.size(), 1u);
  d.host.docOptions.roofReferenceCheck = 0;

  // Shown under the next storey: grey, no bands.
  VhLevelObj::cast(level.openObject(OdDb::kForWrite))->setShowingMode(2);
  EXPECT_TRUE(draw(false)->recorded().polygons.empty());

  RecordingViewportDraw vd3;
  roof(id)->drawThermal(&vd3, nullptr, OdGiTextStyle());
  EXPECT_EQ(vd3.recorded().drawn.size(), 12u);  // bottom, top and sides of four slopes
}

}  // namespace
