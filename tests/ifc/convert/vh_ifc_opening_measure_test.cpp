// Openings measured in the plane of their wall: rectangles, arches and circles, along walls of
// any direction and far from the origin, and solids the wall plane misses.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <gp_Circ.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include "ifc/convert/vh_ifc_opening_measure.h"
#include "ifc_model_test_support.h"

namespace {

using ifcmodeltest::box;

// A solid through a wall along X: its profile in the XZ plane pushed 0.4 m across (y -0.2..0.2).
TopoDS_Solid throughWall(const TopoDS_Wire& profileInXZ) {
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(profileInXZ, true).Face();
  return TopoDS::Solid(BRepPrimAPI_MakePrism(face, gp_Vec(0, 0.4, 0)).Shape());
}

TopoDS_Wire archProfile(double x0, double width, double sill, double springing) {
  const gp_Pnt a(x0, -0.2, sill), b(x0 + width, -0.2, sill), c(x0 + width, -0.2, springing), d(x0, -0.2, springing);
  const gp_Pnt top(x0 + width / 2, -0.2, springing + width / 2);
  BRepBuilderAPI_MakeWire wire;
  wire.Add(BRepBuilderAPI_MakeEdge(a, b).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(b, c).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(c, top, d).Value()).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(d, a).Edge());
  return wire.Wire();
}

TEST(OpeningMeasure, RectanglesGiveTheirSizeAndMiddleAtAnyPlacement) {
  for (const double offset : {0.0, 5e6, 1e7}) {
    // A door 0.9 x 2.1 from x = 1 in a wall along +X through (offset, offset).
    const gp_Pnt origin(offset, offset, 0.0);
    const TopoDS_Solid door = box(gp_Pnt(offset + 1.0, offset - 0.2, 0.0), 0.9, 0.4, 2.1);
    IfcOpeningMeasure m;
    ASSERT_TRUE(measureOpeningInWall(origin, gp_Dir(1, 0, 0), {door}, m)) << offset;
    EXPECT_NEAR(m.width, 0.9, 1e-6);
    EXPECT_NEAR(m.height, 2.1, 1e-6);
    EXPECT_FALSE(m.nonRectangular);
    EXPECT_NEAR(m.centre.X(), offset + 1.45, 1e-6);
    EXPECT_NEAR(m.centre.Z(), 1.05, 1e-6);
  }
  // The same window in a wall along -Y: the width runs along the wall.
  IfcOpeningMeasure m;
  ASSERT_TRUE(measureOpeningInWall(gp_Pnt(0, 0, 0), gp_Dir(0, -1, 0), {box(gp_Pnt(-0.2, -2.2, 1.0), 0.4, 1.2, 1.4)}, m));
  EXPECT_NEAR(m.width, 1.2, 1e-6);
  EXPECT_NEAR(m.height, 1.4, 1e-6);
}

TEST(OpeningMeasure, OpeningsThatAreNoRectangleKeepTheirArea) {
  // An arched window 1.0 wide: the rectangle below the springing at 2.0 and a half circle on it.
  IfcOpeningMeasure arch;
  ASSERT_TRUE(measureOpeningInWall(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0), {throughWall(archProfile(1.0, 1.0, 1.0, 2.0))}, arch));
  const double archArea = 1.0 + M_PI * 0.25 / 2.0;
  EXPECT_TRUE(arch.nonRectangular);
  EXPECT_NEAR(arch.width, 1.0, 1e-6);
  EXPECT_NEAR(arch.height, archArea / 1.0, archArea * 0.005) << "the arc's section is a polygon";
  // A round window of diameter 0.8: as square as its box, so both sizes are the root of its area.
  const gp_Circ circle(gp_Ax2(gp_Pnt(3.0, -0.2, 1.5), gp_Dir(0, 1, 0)), 0.4);
  const TopoDS_Wire round = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire();
  IfcOpeningMeasure disc;
  ASSERT_TRUE(measureOpeningInWall(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0), {throughWall(round)}, disc));
  EXPECT_TRUE(disc.nonRectangular);
  EXPECT_NEAR(disc.width, std::sqrt(M_PI * 0.16), 2e-3);
  EXPECT_NEAR(disc.height, disc.width, 1e-12);
}

TEST(OpeningMeasure, SolidsBesideTheWallPlaneGiveNothing) {
  IfcOpeningMeasure m;
  m.width = 7.0;
  EXPECT_FALSE(measureOpeningInWall(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0), {box(gp_Pnt(0, 1.0, 0), 1, 0.4, 2)}, m));
  EXPECT_FALSE(measureOpeningInWall(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0), {}, m));
  EXPECT_EQ(m.width, 7.0) << "untouched";
}

// The box test stands in for the section only where the section's middle would lie outside the
// range too: seeded openings, turned walls, at the drawing's offsets, ranges round the middle.
TEST(OpeningMeasure, TheBoxTellsOnlyMiddlesThatLieOutsideTheRange) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int toldOutside = 0, measured = 0;
  for (const gp_XY offset : {gp_XY(0, 0), gp_XY(5e5, 5e6), gp_XY(1e7, 1e7)}) {
    for (int i = 0; i < 60; ++i) {
      const double angle = 2.0 * M_PI * unit(random);
      const gp_Dir d(std::cos(angle), std::sin(angle), 0.0);
      const gp_Pnt start(offset.X(), offset.Y(), 0.0);
      // An opening 0.4 thick through the wall, somewhere from -2 to 6 m along it.
      const double at = -2.0 + 8.0 * unit(random), width = 0.3 + 1.5 * unit(random);
      const gp_Pnt corner = start.Translated(gp_Vec(d) * at + gp_Vec(-d.Y(), d.X(), 0.0) * -0.2);
      const TopoDS_Solid local = box(gp_Pnt(0, 0, 0.5), width, 0.4, 1.2);
      gp_Trsf turn;
      turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), angle);
      gp_Trsf move;
      move.SetTranslation(gp_Vec(corner.X(), corner.Y(), 0.0));
      const TopoDS_Solid opening = TopoDS::Solid(BRepBuilderAPI_Transform(local, move * turn, true).Shape());
      IfcOpeningMeasure m;
      ASSERT_TRUE(measureOpeningInWall(start, d, {opening}, m)) << i;
      ++measured;
      const double middle = gp_Vec(start, m.centre).Dot(gp_Vec(d));
      EXPECT_NEAR(middle, at + width / 2.0, 1e-6);
      for (const double reach : {0.0, 1e-3, 0.5, 3.0}) {
        const double low = at + width / 2.0 - reach, high = at + width / 2.0 + reach;
        EXPECT_FALSE(openingMiddleOutsideAlong(start, d, {opening}, low, high)) << i << " " << reach;
      }
      // Wholly before or beyond the range, farther than the level box of a turned opening 0.4 thick
      // reaches: told without the section.
      const bool before = openingMiddleOutsideAlong(start, d, {opening}, at + width + 0.5, at + width + 5.0);
      const bool beyond = openingMiddleOutsideAlong(start, d, {opening}, at - 5.0, at - 0.5);
      EXPECT_TRUE(before && beyond) << i;
      toldOutside += before + beyond;
    }
  }
  EXPECT_EQ(toldOutside, 2 * measured);
  // A sloping axis or no solids: never told.
  const TopoDS_Solid door = box(gp_Pnt(1.0, -0.2, 0.0), 0.9, 0.4, 2.1);
  EXPECT_FALSE(openingMiddleOutsideAlong(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0.1), {door}, 5.0, 6.0));
  EXPECT_FALSE(openingMiddleOutsideAlong(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0), {}, 5.0, 6.0));
}

}  // namespace
