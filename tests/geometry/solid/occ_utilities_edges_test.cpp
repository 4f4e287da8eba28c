// Edge queries, shape tests and wire point lists of OCCUtilities.

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_Circle.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gtest/gtest.h>

#include "occ_test_shapes.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/occ_utilities_impl.h"

namespace {

using occ_test::polygon;
using occ_test::segment;

// Feeds small hand-built edges and wires to the static OCCUtilities queries and compares the
// answers with values that can be worked out on paper. Sampling, length, midpoint and end vertices
// come first, then edge comparison driven by a table of cases, then validity checks and the point
// lists and turning sense of wires. The tests share constants and builders but no changing state,
// so they can run in any order. Where a query reports failure through its return value, the tests
// feed it a null shape to pin that down.
constexpr double kTol = 1e-9;
// Nine degrees: a quarter circle takes 10 such steps and a half circle 20, which is where the
// point counts 11 and 21 below come from.
constexpr double kParamStep = std::numbers::pi / 20.0;

// A quarter circle of radius r about the origin in the XY plane, from (r,0,0) to (0,r,0).
TopoDS_Edge quarterArc(double r) {
  // The angles 0 and pi/2 are measured from the circle's X axis. With Z as the main direction,
  // gp_Ax2 picks +X for it, so angle 0 falls on (r,0,0); the start and end checks below rely on
  // that.
  return BRepBuilderAPI_MakeEdge(
             GC_MakeArcOfCircle(gp_Circ(gp_Ax2(gp::Origin(), gp::DZ()), r), 0.0, std::numbers::pi / 2,
                                true)
                 .Value())
      .Edge();
}

gp_Pnt pointOf(const TopoDS_Vertex& v) { return BRep_Tool::Pnt(v); }

TEST(OccEdgePoints, StraightEdgeGivesItsEndsUnlessSampled) {
  const TopoDS_Edge edge = segment({0, 0, 0}, {2, 0, 0});
  // With the third argument false a straight edge yields just its two ends, and the 0.5 spacing
  // passed along has no effect.
  const auto forward = OCCUtilities::getEdgePoints(edge, false, false, 0.5, kParamStep);
  ASSERT_EQ(forward.size(), 2u);
  EXPECT_TRUE(forward[0].IsEqual(gp_XYZ(0, 0, 0), kTol));
  EXPECT_TRUE(forward[1].IsEqual(gp_XYZ(2, 0, 0), kTol));

  // The second argument turns the order of the points round; the edge itself is unchanged.
  const auto reversed = OCCUtilities::getEdgePoints(edge, true, false, 0.5, kParamStep);
  ASSERT_EQ(reversed.size(), 2u);
  EXPECT_TRUE(reversed[0].IsEqual(gp_XYZ(2, 0, 0), kTol));

  // Sampled every 0.5 m: 0, 0.5, 1, 1.5, 2.
  const auto sampled = OCCUtilities::getEdgePoints(edge, false, true, 0.5, kParamStep);
  ASSERT_EQ(sampled.size(), 5u);
  EXPECT_NEAR(sampled[1].X(), 0.5, kTol);
}

TEST(OccEdgePoints, ArcIsSampledAtArcLengthSpacingOfTheParameterStep) {
  const double r = 2.0;
  // A negative length step hands the spacing over to the parameter step, here 2 * pi/20 = 0.314
  // along the arc. A step of exactly zero is different and gives no points.
  const auto points = OCCUtilities::getEdgePoints(quarterArc(r), false, false, -1.0, kParamStep);
  // A quarter turn in steps of 9 degrees: 10 steps, 11 points, r*pi/20 apart along the arc.
  ASSERT_EQ(points.size(), 11u);
  // Neighbouring points are compared by straight distance, so the expected value is the chord 2 *
  // 2 * sin(pi/40) = 0.31384, slightly less than the arc length of 0.31416.
  const double chord = 2.0 * r * std::sin(kParamStep / 2.0);
  for (std::size_t i = 1; i < points.size(); ++i) {
    EXPECT_NEAR((points[i] - points[i - 1]).Modulus(), chord, 1e-7);
  }
  EXPECT_TRUE(points.front().IsEqual(gp_XYZ(r, 0, 0), 1e-9));
  const auto back = OCCUtilities::getEdgePoints(quarterArc(r), true, false, -1.0, kParamStep);
  EXPECT_TRUE(back.front().IsEqual(gp_XYZ(0, r, 0), 1e-9));
}

TEST(OccEdgePoints, UnwalkableStepsGiveNoPoints) {
  EXPECT_TRUE(OCCUtilities::getEdgePoints(TopoDS_Edge(), false, true, 0.5, kParamStep).empty());
  // A zero length step does not fall back to the parameter step, unlike a negative one. In the
  // next check the fallback does happen, but the parameter step is zero as well, so the list is
  // again empty.
  EXPECT_TRUE(OCCUtilities::getEdgePoints(quarterArc(1.0), false, false, 0.0, kParamStep).empty());
  EXPECT_TRUE(OCCUtilities::getEdgePoints(quarterArc(1.0), false, false, -1.0, 0.0).empty());
}

TEST(OccEdgeQueries, MidPointAndLength) {
  // Starts away from the expected answer, so the check below can pass only if the call wrote the
  // point.
  gp_Pnt mid(7, 7, 7);
  ASSERT_TRUE(OCCUtilities::getMidPointOnEdge(segment({0, 0, 0}, {2, 0, 0}), mid));
  EXPECT_TRUE(mid.IsEqual(gp_Pnt(1, 0, 0), kTol));
  // A quarter of the circumference 2 * pi * 2 is pi.
  EXPECT_NEAR(OCCUtilities::getLengthOfEdge(quarterArc(2.0)), std::numbers::pi, 1e-9);

  // On failure the output point must keep its old value; the zero tolerance below demands exact
  // equality.
  gp_Pnt untouched(7, 7, 7);
  EXPECT_FALSE(OCCUtilities::getMidPointOnEdge(TopoDS_Edge(), untouched));
  EXPECT_TRUE(untouched.IsEqual(gp_Pnt(7, 7, 7), 0.0));
  EXPECT_EQ(OCCUtilities::getLengthOfEdge(TopoDS_Edge()), 0.0);
}

TEST(OccEdgeQueries, VerticesFollowTheEdgeOrientation) {
  const TopoDS_Edge edge = segment({0, 0, 0}, {1, 0, 0});
  TopoDS_Vertex first;
  TopoDS_Vertex last;
  // Reversed() flips a flag and leaves the curve running from x = 0 to x = 1. The vertices come
  // back swapped because this query honours the flag, while getEdgePoints further down does not.
  ASSERT_TRUE(OCCUtilities::getVerticesOfEdge(TopoDS::Edge(edge.Reversed()), first, last));
  EXPECT_TRUE(pointOf(first).IsEqual(gp_Pnt(1, 0, 0), kTol));
  EXPECT_TRUE(pointOf(last).IsEqual(gp_Pnt(0, 0, 0), kTol));
  EXPECT_FALSE(OCCUtilities::getVerticesOfEdge(TopoDS_Edge(), first, last));
  // The sampling ignores the orientation flag: the curve's own start comes first.
  const auto points = OCCUtilities::getEdgePoints(TopoDS::Edge(edge.Reversed()), false, false, -1.0,
                                                  kParamStep);
  EXPECT_TRUE(points.front().IsEqual(gp_XYZ(0, 0, 0), kTol));
}

// One comparison of two edges together with the answer SameEdge must give.
struct SameEdgeCase {
  const char* name;
  TopoDS_Edge a;
  TopoDS_Edge b;
  // When true, a match of start with end and end with start also counts.
  bool eitherDirection;
  // Largest distance allowed between matching ends, the limit itself included.
  double tolerance;
  bool same;
};

class OccSameEdge : public ::testing::TestWithParam<SameEdgeCase> {};

TEST_P(OccSameEdge, ComparesEndPointsOnly) {
  const SameEdgeCase& c = GetParam();
  EXPECT_EQ(OCCUtilities::SameEdge(c.a, c.b, c.eitherDirection, c.tolerance), c.same);
}

std::vector<SameEdgeCase> sameEdgeCases() {
  const TopoDS_Edge ab = segment({0, 0, 0}, {1, 0, 0});
  // A new edge whose own curve runs from (1,0,0) to (0,0,0). ab.Reversed() in the table below
  // keeps the curve of ab and changes the flag alone, which is why the strict comparison rejects
  // the first and accepts the second.
  const TopoDS_Edge ba = OCCUtilities::ReverseEdge(ab);
  const TopoDS_Edge arcUp = quarterArc(1.0);
  // Another arc between (1,0,0) and (0,1,0), bulging the other way.
  const TopoDS_Edge arcOther =
      BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(gp_Pnt(1, 0, 0), gp_Pnt(0.5, 0.4, 0), gp_Pnt(0, 1, 0)).Value())
          .Edge();
  // The parallel segments lie 0.5 apart, so tolerance 0.5 accepts them and 0.4 does not. The two
  // arcs match although their curves differ, since the shape between the ends plays no part. A
  // null edge matches nothing here, even with a tolerance of 1 and either direction allowed.
  return {
      {"reversed_copy_strict", ab, ba, false, 1e-7, false},
      {"reversed_copy_either_direction", ab, ba, true, 1e-7, true},
      {"orientation_flag_only", ab, TopoDS::Edge(ab.Reversed()), false, 1e-7, true},
      {"ends_exactly_one_tolerance_apart", ab, segment({0, 0.5, 0}, {1, 0.5, 0}), false, 0.5, true},
      {"ends_beyond_tolerance", ab, segment({0, 0.5, 0}, {1, 0.5, 0}), false, 0.4, false},
      {"different_arcs_same_ends", arcUp, arcOther, false, 1e-7, true},
      {"null_edge", ab, TopoDS_Edge(), true, 1.0, false},
  };
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Edges, OccSameEdge, ::testing::ValuesIn(sameEdgeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OccEdgeQueries, ReverseEdgeIsTheStraightChordBack) {
  const TopoDS_Edge chord = OCCUtilities::ReverseEdge(quarterArc(1.0));
  // FirstVertex is called without regard to the orientation flag, so this shows that the new
  // edge's curve really starts at the old end.
  EXPECT_TRUE(pointOf(TopExp::FirstVertex(chord)).IsEqual(gp_Pnt(0, 1, 0), kTol));
  EXPECT_TRUE(pointOf(TopExp::LastVertex(chord)).IsEqual(gp_Pnt(1, 0, 0), kTol));
  // The chord measures 1.414 where the arc measured pi/2 = 1.571, so the curve is not kept.
  EXPECT_NEAR(OCCUtilities::getLengthOfEdge(chord), std::sqrt(2.0), 1e-12);
  // A closed edge has no chord: the construction failure reaches the caller.
  const TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp::Origin(), gp::DZ()), 1.0)).Edge();
  EXPECT_THROW(OCCUtilities::ReverseEdge(circle), Standard_Failure);
}

TEST(OccShapeTests, EmptyAndValid) {
  // A compound without children is not null, yet it must count as empty just like a null shape. A
  // single vertex is enough to make a shape non-empty.
  TopoDS_Compound compound;
  BRep_Builder().MakeCompound(compound);
  EXPECT_TRUE(OCCUtilities::isEmptyShape(compound));
  EXPECT_TRUE(OCCUtilities::isEmptyShape(TopoDS_Shape()));
  EXPECT_FALSE(OCCUtilities::isEmptyShape(TopExp::FirstVertex(segment({0, 0, 0}, {1, 0, 0}))));

  // A millimetre edge: strictly longer than the minimum is needed.
  const TopoDS_Edge mm = segment({0, 0, 0}, {0.001, 0, 0});
  EXPECT_FALSE(OCCUtilities::isValidEdge(mm, 0.001));
  EXPECT_TRUE(OCCUtilities::isValidEdge(mm, 0.0009));
  EXPECT_FALSE(OCCUtilities::isValidEdge(TopoDS_Edge(), 0.0));

  // The last argument false leaves out the edge back to the start. The minimum of 0.0 below keeps
  // size out of the decision, so openness alone makes the wire invalid.
  const TopoDS_Wire open = polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false);
  EXPECT_FALSE(OCCUtilities::isValidClosedWire(open, 0.0));
  EXPECT_TRUE(OCCUtilities::isValidClosedWire(occ_test::square(0, 0, 1), 0.0));
  EXPECT_TRUE(OCCUtilities::isValidFace(OCCUtilities::buildFaceFrom(occ_test::square(0, 0, 1)), 0.0));
  EXPECT_FALSE(OCCUtilities::isValidFace(TopoDS_Face(), 0.0));
}

TEST(OccWirePoints, PolylineListsEachPointOnce) {
  EXPECT_EQ(OCCUtilities::getPolylineOf(occ_test::square(0, 0, 1)).size(), 4u);
  // An open wire of three edges also has four points, as both of its ends are listed; the closed
  // square above does not repeat its start.
  EXPECT_EQ(OCCUtilities::getPolylineOf(polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false)).size(),
            4u);
  EXPECT_TRUE(OCCUtilities::getPolylineOf(TopoDS_Wire()).empty());
  // A half-disc: the arc is sampled every 9 degrees (21 points), the diameter adds nothing new.
  const TopoDS_Edge arc = BRepBuilderAPI_MakeEdge(
      GC_MakeArcOfCircle(gp_Circ(gp_Ax2(gp::Origin(), gp::DZ()), 1.0), 0.0, std::numbers::pi, true).Value());
  // The diameter starts where the arc ends, at (-1,0,0), and returns to (1,0,0). Both points are
  // already in the list, so the count stays at 20 steps plus one.
  const TopoDS_Wire halfDisc = BRepBuilderAPI_MakeWire(arc, segment({-1, 0, 0}, {1, 0, 0})).Wire();
  EXPECT_EQ(OCCUtilities::getPolylineOf(halfDisc).size(), 21u);
}

TEST(OccWirePoints, ClockwiseDependsOnTheViewingDirection) {
  const TopoDS_Wire ccw = occ_test::square(0, 0, 1);
  EXPECT_FALSE(OCCUtilities::IsClockWise(ccw, gp_Dir(0, 0, 1)));
  EXPECT_TRUE(OCCUtilities::IsClockWise(ccw, gp_Dir(0, 0, -1)));
  EXPECT_TRUE(OCCUtilities::IsClockWise(occ_test::square(0, 0, 1, true), gp_Dir(0, 0, 1)));
  // Two points enclose no area and so have no turning sense; the answer is false.
  EXPECT_FALSE(OCCUtilities::IsClockWise(polygon({{0, 0, 0}, {1, 0, 0}}, false), gp_Dir(0, 0, 1)));
}

// The four cross terms a[i]*b[i+1] - a[i+1]*b[i] are 0, -1, -1 and 0. Turning the normal round
// changes the factor to -1/2 and so the sign of the area, and two points give exactly zero.
TEST(OccWirePoints, SignedAreaOfAVerticalSquareDropsY) {
  // In the XZ plane, (0,0,0) (1,0,0) (1,0,1) (0,0,1): with (a,b) = (z,x) the sum is -2, and the
  // factor 1/(2*ny) = 1/2 for ny = 1 gives -1; seen from +Y the square turns clockwise.
  const std::vector<gp_XYZ> points = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  EXPECT_DOUBLE_EQ(occ_internal::signedAreaAbout(points, gp_Dir(0, 1, 0)), -1.0);
  EXPECT_DOUBLE_EQ(occ_internal::signedAreaAbout(points, gp_Dir(0, -1, 0)), 1.0);
  EXPECT_EQ(occ_internal::signedAreaAbout({{0, 0, 0}, {1, 0, 0}}, gp_Dir(0, 0, 1)), 0.0);
}

TEST(OccFrame, MarkersHoldTheSmallestNormalDouble) {
  // For a double, min() is the smallest positive normal value and not the most negative one. A
  // marker coordinate is therefore practically zero, and telling it from a real zero takes an
  // exact comparison.
  constexpr double kMin = std::numeric_limits<double>::min();
  EXPECT_EQ(kMin, 2.2250738585072014e-308);
  EXPECT_EQ(OCCUtilities::VH_INVALID_POINT2D.x, kMin);
  EXPECT_EQ(OCCUtilities::VH_INVALID_POINT2D.y, kMin);
  EXPECT_EQ(OCCUtilities::VH_INVALID_DIR2D.x, kMin);
  EXPECT_EQ(OCCUtilities::VH_INVALID_DIR2D.y, kMin);
  EXPECT_EQ(OCCUtilities::VH_INVALID_LINE2D.pointOnLine().x, kMin);
}

}  // namespace
