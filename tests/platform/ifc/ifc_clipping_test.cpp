// Bodies clipped by chains of plane half spaces: a profile that is not convex is cut in convex
// pieces, each clipped alone and joined again. The pieces must cover the profile exactly once,
// and the joined body must be what a boolean with the planes leaves, point for point, at the
// drawing coordinates buildings are placed at.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax2.hxx>

#include <ifcpp/IFC4/include/IfcProduct.h>

#include "ifc/VhIfcGeometry.h"
#include "ifc/VhIfcGeometryBuild.h"
#include "half_space_chain.h"
#include "ifc_geometry_support.h"
#include "ifc_test_support.h"

using namespace ifctest;
using VhIfcEngine::OCC_GeometryConverter;

namespace {

using Plan = std::vector<std::array<double, 2>>;

std::vector<gp_Pnt> pointsOf(const Plan& plan) {
  std::vector<gp_Pnt> out;
  for (const auto& p : plan) out.emplace_back(p[0], p[1], 0);
  return out;
}

// Whether (x, y) lies inside the polygon (even-odd), and its distance to the polygon's edges.
bool insidePolygon(const std::vector<gp_Pnt>& polygon, double x, double y, double& distance) {
  bool inside = false;
  distance = 1e300;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const gp_Pnt &a = polygon[i], &b = polygon[j];
    if ((a.Y() > y) != (b.Y() > y) && x < (b.X() - a.X()) * (y - a.Y()) / (b.Y() - a.Y()) + a.X()) inside = !inside;
    const double ex = b.X() - a.X(), ey = b.Y() - a.Y();
    const double t = std::clamp(((x - a.X()) * ex + (y - a.Y()) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    distance = std::min(distance, std::hypot(x - a.X() - t * ex, y - a.Y() - t * ey));
  }
  return inside;
}

// A star-shaped polygon round (5, 5): corners at rising angles, radii drawn between 1.5 and 5.
Plan star(unsigned seed, int corners) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> radius(1.5, 5.0), jitter(-0.3, 0.3);
  Plan plan;
  for (int k = 0; k < corners; ++k) {
    const double a = 2 * M_PI * (k + 0.5 + jitter(random)) / corners, r = radius(random);
    plan.push_back({5 + r * std::cos(a), 5 + r * std::sin(a)});
  }
  return plan;
}

const Plan kL = {{0, 0}, {10, 0}, {10, 4}, {6, 4}, {6, 8}, {0, 8}};
const Plan kU = {{0, 0}, {9, 0}, {9, 7}, {6, 7}, {6, 2}, {3, 2}, {3, 7}, {0, 7}};
// Teeth on a back, a straight corner on its foot.
const Plan kComb = {{0, 0}, {4, 0}, {8, 0}, {8, 6}, {7, 6}, {7, 2}, {5, 2}, {5, 6}, {4, 6},
                    {4, 2}, {2.5, 2}, {2.5, 6}, {1, 6}, {1, 2}, {0.5, 2}, {0.5, 6}, {0, 6}};

TEST(ConvexPartition, PiecesOfTheProfileCoverItOnce) {
  struct Case {
    const char* name;
    Plan plan;
  };
  std::vector<Case> cases = {{"L", kL}, {"U", kU}, {"comb", kComb}, {"square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}}};
  for (unsigned seed = 1; seed <= 6; ++seed) cases.push_back({"star", star(seed, 9 + 3 * static_cast<int>(seed))});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<gp_Pnt> polygon = pointsOf(c.plan);
    const auto pieces = VhIfcEngine::geometry::convexPartition(polygon);
    ASSERT_TRUE(pieces);
    std::vector<std::vector<gp_Pnt>> shapes;
    for (const auto& loop : *pieces) {
      std::vector<gp_Pnt> corners;
      for (std::size_t i : loop) {
        ASSERT_LT(i, polygon.size());
        corners.push_back(polygon[i]);
      }
      EXPECT_TRUE(VhIfcEngine::geometry::isConvex(corners));
      shapes.push_back(std::move(corners));
    }
    EXPECT_LE(pieces->size(), polygon.size() - 2);
    // Every point of a grid well inside the profile lies in exactly one piece, every point
    // outside in none.
    for (double x = -0.55; x < 10.6; x += 0.1)
      for (double y = -0.55; y < 10.6; y += 0.1) {
        double edge = 0;
        const bool inside = insidePolygon(polygon, x, y, edge);
        int in = 0;
        bool near = edge < 1e-6;
        for (const auto& shape : shapes) {
          double d = 0;
          in += insidePolygon(shape, x, y, d);
          near |= d < 1e-6;
        }
        if (!near) {
          EXPECT_EQ(in, inside ? 1 : 0) << x << ", " << y;
        }
      }
  }
  // Polygons that cross themselves (with an area left over, and without), one turned clockwise,
  // one too thin to have an area, one whose corner touches another edge.
  for (const Plan& bad : {Plan{{0, 0}, {6, 0}, {6, 4}, {3, 4}, {3, -2}, {0, -2}}, Plan{{0, 0}, {4, 4}, {4, 0}, {0, 4}},
                          Plan{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, Plan{{0, 0}, {2, 0}, {4, 0}},
                          Plan{{0, 0}, {6, 0}, {6, 4}, {3, 0}, {0, 4}}}) {
    EXPECT_FALSE(VhIfcEngine::geometry::convexPartition(pointsOf(bad)));
  }
}

// The plan's prism less a box beyond each plane, cut one after the other: the volume the
// clippings leave, found without the pieces.
double booleanVolume(const Plan& plan, double height, const std::vector<ClipPlane>& planes) {
  BRepBuilderAPI_MakePolygon outline;
  for (const auto& p : plan) outline.Add(gp_Pnt(p[0], p[1], 0));
  outline.Close();
  TopoDS_Shape body =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(outline.Wire()).Face(), gp_Vec(0, 0, height)).Shape();
  constexpr double kReach = 30;
  for (const ClipPlane& c : planes) {
    const gp_Dir n(c.nx, c.ny, c.nz);
    gp_Ax2 frame(gp_Pnt(c.px, c.py, c.pz), n);
    const gp_Pnt corner = frame.Location().Translated(gp_Vec(frame.XDirection()) * -kReach +
                                                      gp_Vec(frame.YDirection()) * -kReach);
    BRepAlgoAPI_Cut cut(body, BRepPrimAPI_MakeBox(gp_Ax2(corner, n, frame.XDirection()), 2 * kReach, 2 * kReach, kReach).Shape());
    if (!cut.IsDone()) return -1;
    body = cut.Shape();
  }
  return volumeOf(body);
}

double volumeOfAll(const std::vector<TopoDS_Shape>& solids) {
  double volume = 0;
  for (const TopoDS_Shape& s : solids) volume += volumeOf(s);
  return volume;
}

TEST(IfcGeometry, AProfileCutInConvexPiecesLeavesWhatTheClippingsLeave) {
  auto slope = [](double a, double tilt, double cx, double cy, double r, double z) {
    return ClipPlane{cx + r * std::cos(a), cy + r * std::sin(a), z, std::cos(a), std::sin(a), tilt};
  };
  // Sloped planes drawn round the plan, a few as a vault, from a seed.
  auto vault = [&](unsigned seed, int count, double cx, double cy) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> turn(0, 2 * M_PI), tilt(0.4, 2.0), reach(3.0, 6.0), level(2.0, 4.5);
    std::vector<ClipPlane> planes;
    for (int k = 0; k < count; ++k) planes.push_back(slope(turn(random), tilt(random), cx, cy, reach(random), level(random)));
    return planes;
  };
  struct Case {
    const char* name;
    Plan plan;
    std::vector<ClipPlane> planes;
    std::size_t solids;
  };
  std::vector<Case> cases = {
      {"an L under a seeded vault", kL, vault(7, 8, 5, 4), 1},
      {"a U with its foot cut off: two arms", kU,
       {{0, 2.5, 0, 0, -1, 0}, slope(0.3, 1.0, 4.5, 3.5, 4.0, 3.0), slope(2.0, 0.7, 4.5, 3.5, 4.5, 3.5)}, 2},
      {"a U cut upright through an arm, sloped across the other", kU,
       {{7.5, 0, 0, 1, 0.2, 0}, slope(M_PI, 1.5, 4.5, 3.5, 3.0, 2.5), slope(1.5, 0.5, 4.5, 3.5, 3.0, 4.0)}, 1},
      {"a comb levelled halfway and sloped", kComb,
       {{0, 0, 2.5, 0, 0, 1}, slope(0.0, 1.0, 4, 3, 3.5, 2.0), slope(M_PI / 2, 0.8, 4, 3, 2.5, 2.0)}, 1},
      {"planes through the profile's corners", kL,
       {{6, 4, 3, 1, 1, 1}, {10, 0, 4, 1, -1, 2}, {0, 8, 2, -1, 1, 0.5}}, 1},
      {"a plane on the top and one beyond the body take nothing", kL,
       {{0, 0, 5, 0, 0, 1}, {20, 0, 0, 1, 0, 0}, slope(1.0, 1.2, 5, 4, 4, 3)}, 1},
      {"a seeded star under a seeded vault", star(3, 14), vault(11, 6, 5, 5), 1},
      {"all of it cut away", kL, {slope(0.5, 1.0, 5, 4, 3, 3), {0, 0, 6, 0, 0, -1}, slope(2.5, 1.0, 5, 4, 3, 3)}, 0},
  };
  constexpr double kHeight = 5.0;
  const std::array<std::array<double, 2>, 3> offsets = {{{0, 0}, {5e5, 5e6}, {1e7, 1e7}}};
  for (const Case& c : cases) {
    const double expected = booleanVolume(c.plan, kHeight, c.planes);
    ASSERT_GE(expected, 0) << c.name;
    for (const auto& [dx, dy] : offsets) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dx) + ", " + std::to_string(dy));
      Loaded loaded = loadText(clippedSpaceModel(c.plan, kHeight, c.planes, dx, dy));
      ASSERT_EQ(loaded.model->warningCount(), 0);
      OCC_GeometryConverter converter(loaded.model);
      const auto data = converter.getIfcObjectDefinitionShape(productNamed(*loaded.model, "Clipped"), true);
      ASSERT_NE(data, nullptr);
      const std::vector<TopoDS_Shape> solids = bodySolids(*data, false);
      ASSERT_EQ(solids.size(), c.solids);
      for (const TopoDS_Shape& solid : solids) EXPECT_TRUE(BRepCheck_Analyzer(solid).IsValid());

      EXPECT_NEAR(volumeOfAll(solids), expected, 1e-7 * std::max(expected, 1.0));

      // Points of a seeded cloud: in the body exactly where they are in the plan, under the
      // height and on the kept side of every plane (those within a millimetre of a face skipped).
      const std::vector<gp_Pnt> polygon = pointsOf(c.plan);
      std::mt19937 random(42);
      std::uniform_real_distribution<double> across(-1, 11), up(-0.5, kHeight + 0.5);
      std::vector<BRepClass3d_SolidClassifier> classifiers(solids.size());
      for (std::size_t i = 0; i < solids.size(); ++i) classifiers[i].Load(solids[i]);
      int checked = 0;
      for (int k = 0; k < 150; ++k) {
        const double x = across(random), y = across(random), z = up(random);
        double edge = 0;
        bool inside = insidePolygon(polygon, x, y, edge) && z > 0 && z < kHeight;
        double margin = std::min({edge, std::abs(z), std::abs(z - kHeight)});
        for (const ClipPlane& p : c.planes) {
          const double h = ((x - p.px) * p.nx + (y - p.py) * p.ny + (z - p.pz) * p.nz) /
                           std::sqrt(p.nx * p.nx + p.ny * p.ny + p.nz * p.nz);
          inside &= h < 0;
          margin = std::min(margin, std::abs(h));
        }
        if (margin < 1e-3) continue;
        bool in = false;
        for (BRepClass3d_SolidClassifier& classifier : classifiers) {
          classifier.Perform(gp_Pnt(x + dx, y + dy, z), 1e-7);
          in |= classifier.State() == TopAbs_IN;
        }
        EXPECT_EQ(in, inside) << x << ", " << y << ", " << z;
        ++checked;
      }
      EXPECT_GT(checked, 100);
    }
  }
}

}  // namespace
