#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_Line.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_edge_face_reach.h"
#include "wall_edge_test_support.h"

namespace {

using walledgetest::kOffsets;
using walledgetest::XY;

constexpr double kFuzzy = 0.001;

struct P {
  double x, y;
};

// The closed outline's wire, each side on a line placed far along it, as the lines of faces cut
// out of larger ones are: their ends then need not give the vertices' points to the last bit.
TopoDS_Wire polygon(const XY& at, const std::vector<P>& points, double z) {
  std::vector<TopoDS_Vertex> corners;
  for (const P& p : points) corners.push_back(BRepBuilderAPI_MakeVertex(gp_Pnt(at.x + p.x, at.y + p.y, z)));
  BRepBuilderAPI_MakeWire wire;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const TopoDS_Vertex& a = corners[i];
    const TopoDS_Vertex& b = corners[(i + 1) % corners.size()];
    const gp_Pnt pa = BRep_Tool::Pnt(a), pb = BRep_Tool::Pnt(b);
    const gp_Dir along(gp_Vec(pa, pb));
    const Handle(Geom_Line) line = new Geom_Line(pa.Translated(-37.3 * gp_Vec(along)), along);
    wire.Add(BRepBuilderAPI_MakeEdge(line, a, b).Edge());
  }
  return wire.Wire();
}

// The face made about the origin and moved to the offset, turned by `angle` about its first
// corner on the way, as the conversion moves its footprints.
TopoDS_Face faceOf(const XY& at, const std::vector<P>& outer, const std::vector<P>& hole = {}, double angle = 0.0) {
  const XY origin{0.0, 0.0};
  BRepBuilderAPI_MakeFace make(polygon(origin, outer, 0.0), true);
  if (!hole.empty()) make.Add(TopoDS::Wire(polygon(origin, hole, 0.0).Reversed()));
  gp_Trsf turn, move;
  turn.SetRotation(gp_Ax1(gp_Pnt(outer[0].x, outer[0].y, 0.0), gp::DZ()), angle);
  move.SetTranslation(gp_Vec(at.x, at.y, 0.0));
  return TopoDS::Face(BRepBuilderAPI_Transform(make.Face(), move * turn, true).Shape());
}

TopoDS_Edge edgeOf(const XY& at, P a, P b, double za = 0.0, double zb = 0.0) {
  return BRepBuilderAPI_MakeEdge(gp_Pnt(at.x + a.x, at.y + a.y, za), gp_Pnt(at.x + b.x, at.y + b.y, zb)).Edge();
}

double lengthOf(const std::vector<TopoDS_Edge>& edges) {
  double sum = 0.0;
  for (const TopoDS_Edge& e : edges) sum += OCCUtilities::getLengthOfEdge(e);
  return sum;
}

const char* nameOf(EdgeFaceReach reach) {
  switch (reach) {
    case EdgeFaceReach::Apart: return "apart";
    case EdgeFaceReach::Inside: return "inside";
    case EdgeFaceReach::Meets: return "meets";
    case EdgeFaceReach::Unknown: break;
  }
  return "unknown";
}

// What the outline told must be what the booleans give: nothing for an edge apart, the whole
// edge for one inside, some of it for one whose middle is inside; no common with the boundary's
// edges for one clear of them.
void expectTheBooleansAgree(const StraightFaceOutline& outline, const TopoDS_Face& face, const TopoDS_Edge& edge,
                            EdgeFaceReach told) {
  const std::vector<TopoDS_Edge> common = OCCUtilities::commonEdgeFaceArea(edge, face, kFuzzy);
  switch (told) {
    case EdgeFaceReach::Apart: EXPECT_TRUE(common.empty()); break;
    case EdgeFaceReach::Inside:
      EXPECT_NEAR(lengthOf(common), OCCUtilities::getLengthOfEdge(edge), 1e-6);
      break;
    case EdgeFaceReach::Meets: EXPECT_FALSE(common.empty()); break;
    case EdgeFaceReach::Unknown: break;
  }
  if (outline.clearOfBoundary(edge, kFuzzy)) {
    EXPECT_TRUE(OCCUtilities::commonEdgeCompound(edge, face, kFuzzy).empty());
  }
}

// A wall's footprint, 4 m by 0.3 m, its corner at the origin.
const std::vector<P> kWall = {{0, 0}, {4, 0}, {4, 0.3}, {0, 0.3}};

TEST(EdgeFaceReach, EdgesClearOfTheBoundaryAreToldNearOnesAndCurvesAreLeftToTheBoolean) {
  struct Case {
    const char* name;
    P a, b;
    double z;
    EdgeFaceReach expected;
  };
  const Case cases[] = {
      {"along the middle, clear of the ends", {1, 0.15}, {3, 0.15}, 0.0, EdgeFaceReach::Inside},
      {"the middle line from end to end", {0, 0.15}, {4, 0.15}, 0.0, EdgeFaceReach::Meets},
      {"across the wall, its middle inside", {2, -1}, {2, 1.2}, 0.0, EdgeFaceReach::Meets},
      {"in the plane, beside the wall", {1, 1}, {3, 1}, 0.0, EdgeFaceReach::Apart},
      {"on the line of a side, beyond the corner", {4.5, 0.3}, {5, 0.3}, 0.0, EdgeFaceReach::Apart},
      {"on a side", {1, 0.3}, {3, 0.3}, 0.0, EdgeFaceReach::Unknown},
      {"from the corner outwards on the side's line", {4, 0.3}, {5, 0.3}, 0.0, EdgeFaceReach::Unknown},
      {"across the wall, its middle on a side", {2, -1}, {2, 1.6}, 0.0, EdgeFaceReach::Unknown},
      {"above the wall", {1, 0.15}, {3, 0.15}, 1.0, EdgeFaceReach::Apart},
      {"off the plane within the fuzzy reach", {1, 0.15}, {3, 0.15}, 0.001, EdgeFaceReach::Unknown},
  };
  for (const XY& at : kOffsets) {
    const TopoDS_Face face = faceOf(at, kWall);
    const StraightFaceOutline outline(face);
    ASSERT_TRUE(outline.usable());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at.x));
      const TopoDS_Edge edge = edgeOf(at, c.a, c.b, c.z, c.z);
      const EdgeFaceReach told = outline.against(edge, kFuzzy);
      EXPECT_EQ(nameOf(told), std::string(nameOf(c.expected)));
      expectTheBooleansAgree(outline, face, edge, told);
    }

    SCOPED_TRACE(at.x);
    // A wall's outline moved up to a ceiling, and a room's edge on the line of its side from its
    // corner on: the line's ends, read from the moved lines, need not give the corners' points.
    {
      gp_Trsf up;
      up.SetTranslation(gp_Vec(0.0, 0.0, 2.96));
      const TopoDS_Face wall = TopoDS::Face(
          BRepBuilderAPI_Transform(faceOf(at, {{2.743822, 2.209790}, {0.15, 2.209790}, {0.15, 2.384790}, {2.743822, 2.384790}}),
                                   up, true)
              .Shape());
      const StraightFaceOutline movedOutline(wall);
      for (const auto& [a, b] : {std::pair<P, P>{{2.743822, 2.384790}, {3.687470, 2.384790}},
                                 {{3.628822, 2.384790}, {3.687470, 2.384790}}}) {
        const TopoDS_Edge edge = edgeOf(at, a, b, 2.96, 2.96);
        const EdgeFaceReach told = movedOutline.against(edge, kFuzzy);
        EXPECT_NE(told, EdgeFaceReach::Inside);
        EXPECT_NE(told, EdgeFaceReach::Meets);
        expectTheBooleansAgree(movedOutline, wall, edge, told);
      }
    }
    // A curved edge, and a face with an arc in its outline, are never told.
    const gp_Pnt p0(at.x + 1, at.y + 0.1, 0), p1(at.x + 2, at.y + 0.2, 0), p2(at.x + 3, at.y + 0.1, 0);
    const TopoDS_Edge arc = BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(p0, p1, p2).Value()).Edge();
    EXPECT_EQ(outline.against(arc, kFuzzy), EdgeFaceReach::Unknown);
    EXPECT_FALSE(outline.clearOfBoundary(arc, kFuzzy));
    const gp_Pnt q0(at.x, at.y, 0), q1(at.x + 4, at.y, 0), top(at.x + 2, at.y + 1, 0);
    BRepBuilderAPI_MakeWire rounded(BRepBuilderAPI_MakeEdge(q0, q1).Edge(),
                                    BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(q1, top, q0).Value()).Edge());
    const StraightFaceOutline roundedOutline(BRepBuilderAPI_MakeFace(rounded.Wire(), true).Face());
    EXPECT_FALSE(roundedOutline.usable());
    EXPECT_EQ(roundedOutline.against(edgeOf(at, {1, 0.2}, {3, 0.2}), kFuzzy), EdgeFaceReach::Unknown);
  }
}

TEST(EdgeFaceReach, WhatIsToldOfManyEdgesIsWhatTheBooleansGive) {
  struct Shape {
    const char* name;
    std::vector<P> outer, hole;
    double angle;
  };
  const Shape shapes[] = {
      {"wall", kWall, {}, 0.0},
      {"L-shaped", {{0, 0}, {3, 0}, {3, 0.25}, {0.25, 0.25}, {0.25, 2}, {0, 2}}, {}, 0.0},
      {"turned wall", kWall, {}, 0.5},
      {"square with a hole", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}}, 0.0},
  };
  // Ends on the lines of the outlines' corners, at and about the fuzzy reach from them, and
  // anywhere near: the edges run along, across and through the boundary as rooms' edges do, and
  // some cross a side with their middle at those distances from it.
  const double shifts[] = {0.0, 0.0004, -0.0004, 0.003, -0.003, 0.006, -0.006, 0.15, -0.15, 0.7};
  const double halves[] = {0.004, 0.2, 1.0};
  const double heights[] = {0.0, 0.0, 0.0, 1e-8, 0.0015, 0.004, -0.5};
  std::map<EdgeFaceReach, int> told;
  for (const XY& at : kOffsets) {
    for (const Shape& shape : shapes) {
      const TopoDS_Face face = faceOf(at, shape.outer, shape.hole, shape.angle);
      const StraightFaceOutline outline(face);
      ASSERT_TRUE(outline.usable());
      std::vector<double> xs, ys;
      for (const auto* loop : {&shape.outer, &shape.hole})
        for (const P& p : *loop) {
          xs.push_back(p.x);
          ys.push_back(p.y);
        }
      std::mt19937 random(7);
      auto one = [&](const auto& values) { return values[random() % std::size(values)]; };
      const double c = std::cos(shape.angle), s = std::sin(shape.angle);
      const P corner = shape.outer.front();
      auto turned = [&](P p) {
        return P{corner.x + c * (p.x - corner.x) - s * (p.y - corner.y),
                 corner.y + s * (p.x - corner.x) + c * (p.y - corner.y)};
      };
      for (int n = 0; n < 80; ++n) {
        P a{one(xs) + one(shifts), one(ys) + one(shifts)}, b{one(xs) + one(shifts), one(ys) + one(shifts)};
        // Most walls' and rooms' edges run along an axis of the wall.
        if (n % 4 == 0) b.y = a.y;
        if (n % 4 == 1) b.x = a.x;
        if (n % 4 == 2) {
          const double middle = a.y, half = one(halves);
          a.y = middle - half;
          b = {a.x, middle + half};
        }
        a = turned(a);
        b = turned(b);
        if (std::hypot(b.x - a.x, b.y - a.y) < 0.005) continue;
        const double za = one(heights), zb = n % 3 == 0 ? one(heights) : za;
        const TopoDS_Edge edge = edgeOf(at, a, b, za, zb);
        const EdgeFaceReach reach = outline.against(edge, kFuzzy);
        ++told[reach];
        SCOPED_TRACE(std::string(shape.name) + " at " + std::to_string(at.x) + ": (" + std::to_string(a.x) + " " +
                     std::to_string(a.y) + " " + std::to_string(za) + ")-(" + std::to_string(b.x) + " " +
                     std::to_string(b.y) + " " + std::to_string(zb) + ") told " + nameOf(reach));
        expectTheBooleansAgree(outline, face, edge, reach);
      }
    }
  }
  // Every answer came up, so that each was held against the booleans.
  EXPECT_GT(told[EdgeFaceReach::Apart], 0);
  EXPECT_GT(told[EdgeFaceReach::Inside], 0);
  EXPECT_GT(told[EdgeFaceReach::Meets], 0);
  EXPECT_GT(told[EdgeFaceReach::Unknown], 0);
}

}  // namespace
