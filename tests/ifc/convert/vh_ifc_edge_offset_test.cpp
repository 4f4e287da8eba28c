// Edges moved off the face they bound: straight edges translated to the side away from (or toward)
// the face, arcs scaled about their centre, and edges the face does not touch or of other curves
// left where they are, at the origin and at drawing coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>

#include "ifc/convert/vh_ifc_edge_offset.h"
#include "ifc_model_test_support.h"

namespace {

using ifcmodeltest::polyline;
using ifcmodeltest::segment;

const double kOffsets[][2] = {{0.0, 0.0}, {5e5, 5e6}, {1e7, 1e7}};

gp_Pnt at(const double* o, double x, double y) { return gp_Pnt(o[0] + x, o[1] + y, 0.0); }

TopoDS_Face square(const double* o) {
  return BRepBuilderAPI_MakeFace(
             polyline({at(o, 0, 0), at(o, 1, 0), at(o, 1, 1), at(o, 0, 1), at(o, 0, 0)}), true)
      .Face();
}

TEST(EdgeOffset, StraightEdgesMoveAcrossTheirLineAwayFromOrTowardTheFace) {
  const struct {
    const char* name;
    gp_Pnt from, to;  // relative to the square's corner
    bool outward;
    double dx, dy;    // the expected move
  } cases[] = {
      {"bottom side outward moves to its right", {0, 0, 0}, {1, 0, 0}, true, 0.0, -0.1},
      {"bottom side inward moves into the face", {0, 0, 0}, {1, 0, 0}, false, 0.0, 0.1},
      {"the same side run backward still moves out", {1, 0, 0}, {0, 0, 0}, true, 0.0, -0.1},
      {"left side outward", {0, 1, 0}, {0, 0, 0}, true, -0.1, 0.0},
      {"a part of the right side", {1, 0.2, 0}, {1, 0.6, 0}, true, 0.1, 0.0},
      {"an edge away from the face stays", {0, 2, 0}, {1, 2, 0}, true, 0.0, 0.0},
  };
  for (const double* o : kOffsets) {
    const TopoDS_Face face = square(o);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(o[0]));
      const TopoDS_Edge edge = segment(at(o, c.from.X(), c.from.Y()), at(o, c.to.X(), c.to.Y()));
      const TopoDS_Edge moved = offsetEdgeFromFace(edge, face, c.outward, 0.1, kEdgeOffsetProbe);
      ASSERT_FALSE(moved.IsNull());
      const gp_Pnt a = BRep_Tool::Pnt(TopExp::FirstVertex(edge)), b = BRep_Tool::Pnt(TopExp::FirstVertex(moved));
      EXPECT_NEAR(b.X() - a.X(), c.dx, 1e-9);
      EXPECT_NEAR(b.Y() - a.Y(), c.dy, 1e-9);
      EXPECT_NEAR(BRep_Tool::Pnt(TopExp::LastVertex(moved)).Distance(b), a.Distance(
                      BRep_Tool::Pnt(TopExp::LastVertex(edge))), 1e-9);
    }
  }
}

// A room of radius 2 (a disk) and its negative (a square with the disk as hole): a quarter arc of
// the circle bounds the first from outside and the second from inside.
TEST(EdgeOffset, ArcsStayConcentricAndGrowOrShrinkByTheDistance) {
  for (const double* o : kOffsets) {
    SCOPED_TRACE(o[0]);
    const gp_Pnt centre = at(o, 0, 0);
    const gp_Circ circle(gp_Ax2(centre, gp_Dir(0, 0, 1)), 2.0);
    const TopoDS_Edge full = BRepBuilderAPI_MakeEdge(circle).Edge();
    const TopoDS_Face disk = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(full).Wire(), true).Face();
    BRepBuilderAPI_MakeFace holed(
        polyline({at(o, -3, -3), at(o, 3, -3), at(o, 3, 3), at(o, -3, 3), at(o, -3, -3)}), true);
    holed.Add(TopoDS::Wire(BRepBuilderAPI_MakeWire(full).Wire().Reversed()));
    const TopoDS_Face ring = holed.Face();
    // One arc on the circle with a parameter range, one on a trimmed curve.
    const TopoDS_Edge arcs[] = {
        BRepBuilderAPI_MakeEdge(circle, 0.0, std::numbers::pi / 2).Edge(),
        BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(at(o, 2, 0), at(o, std::sqrt(2.0), std::sqrt(2.0)), at(o, 0, 2))
                                    .Value())
            .Edge()};
    const struct {
      const char* name;
      const TopoDS_Face& face;
      bool outward;
      double radius;
    } cases[] = {
        {"room inside, outward", disk, true, 2.1},
        {"room inside, inward", disk, false, 1.9},
        {"room outside, outward", ring, true, 1.9},
        {"room outside, inward", ring, false, 2.1},
    };
    for (const TopoDS_Edge& arc : arcs) {
      for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TopoDS_Edge moved = offsetEdgeFromFace(arc, c.face, c.outward, 0.1, kEdgeOffsetProbe);
        ASSERT_FALSE(moved.IsNull());
        for (const TopoDS_Vertex& v : {TopExp::FirstVertex(moved), TopExp::LastVertex(moved)})
          EXPECT_NEAR(BRep_Tool::Pnt(v).Distance(centre), c.radius, 1e-6);
        double first = 0.0, last = 0.0;
        Handle(Geom_Curve) curve = BRep_Tool::Curve(moved, first, last);
        if (auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve); !trimmed.IsNull()) curve = trimmed->BasisCurve();
        const Handle(Geom_Circle) result = Handle(Geom_Circle)::DownCast(curve);
        ASSERT_FALSE(result.IsNull());
        EXPECT_NEAR(result->Location().Distance(centre), 0.0, 1e-6);
        EXPECT_NEAR(result->Radius(), c.radius, 1e-6);
      }
    }
  }
}

TEST(EdgeOffset, OtherCurvesStayAndAnEdgeWithoutCurveGivesNothing) {
  const double* o = kOffsets[1];
  TColgp_Array1OfPnt points(1, 4);
  points(1) = at(o, 0, 0);
  points(2) = at(o, 0.3, 0.01);
  points(3) = at(o, 0.6, -0.01);
  points(4) = at(o, 1, 0);
  const TopoDS_Edge spline = BRepBuilderAPI_MakeEdge(GeomAPI_PointsToBSpline(points).Curve()).Edge();
  const TopoDS_Edge moved = offsetEdgeFromFace(spline, square(o), true, 0.1, kEdgeOffsetProbe);
  ASSERT_FALSE(moved.IsNull());
  EXPECT_LT(BRep_Tool::Pnt(TopExp::FirstVertex(moved)).Distance(points(1)), 1e-9);
  EXPECT_LT(BRep_Tool::Pnt(TopExp::LastVertex(moved)).Distance(points(4)), 1e-9);
  EXPECT_TRUE(offsetEdgeFromFace(TopoDS_Edge(), square(o), true, 0.1, kEdgeOffsetProbe).IsNull());
  // Without a face there is no side: the edge stays.
  const TopoDS_Edge line = segment(at(o, 0, 0), at(o, 1, 0));
  EXPECT_LT(BRep_Tool::Pnt(TopExp::FirstVertex(offsetEdgeFromFace(line, TopoDS_Face(), true, 0.1, kEdgeOffsetProbe)))
                .Distance(at(o, 0, 0)),
            1e-9);
}

}  // namespace
