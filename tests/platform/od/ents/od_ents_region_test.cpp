// Regions made from curves: one region per closed outline with the outlines inside it as
// holes, their areas, extents and drawing, at drawing coordinates far from the origin; a
// transform keeps the shape; hatch loops taken from a region; the slots the elements call on
// every entity (planarity, drag clones, colour-book ids, copied properties).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "ents_test_support.h"
#include "od/base/OdError.h"
#include "od/ents/OdDbArc.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbRegion.h"

namespace {

constexpr double kAreaTol = 1e-6;

OdRxObjectPtr line(double x0, double y0, double x1, double y1) {
  OdDbLinePtr l = OdDbLine::createObject();
  l->setStartPoint({x0, y0, 0});
  l->setEndPoint({x1, y1, 0});
  return OdRxObjectPtr(l.get());
}

// The four sides of a square, the second and fourth reversed so that they must be turned.
void square(OdRxObjectPtrArray& out, double x0, double y0, double side) {
  out.append(line(x0, y0, x0 + side, y0));
  out.append(line(x0 + side, y0 + side, x0 + side, y0));
  out.append(line(x0 + side, y0 + side, x0, y0 + side));
  out.append(line(x0, y0, x0, y0 + side));
}

OdRxObjectPtr closedSquarePolyline(double x0, double y0, double side) {
  OdDbPolylinePtr pl = OdDbPolyline::createObject();
  pl->addVertexAt(0, {x0, y0});
  pl->addVertexAt(1, {x0 + side, y0});
  pl->addVertexAt(2, {x0 + side, y0 + side});
  pl->addVertexAt(3, {x0, y0 + side});
  pl->setClosed(true);
  return OdRxObjectPtr(pl.get());
}

struct RegionCase {
  const char* name;
  std::function<void(OdRxObjectPtrArray&, double)> curves;  // at an offset
  std::vector<double> areas;                                 // of the regions, largest first
  std::vector<int> loops;                                    // loops of each, in that order
  OdGePoint2d min, max;                                      // extents of the largest, offset removed
};

const RegionCase kRegionCases[] = {
    {"square of lines", [](OdRxObjectPtrArray& c, double o) { square(c, o, o, 10); }, {100.0}, {1}, {0, 0}, {10, 10}},
    {"square with a hole",
     [](OdRxObjectPtrArray& c, double o) {
       square(c, o, o, 10);
       c.append(closedSquarePolyline(o + 3, o + 3, 4));
     },
     {84.0},
     {2},
     {0, 0},
     {10, 10}},
    {"two islands",
     [](OdRxObjectPtrArray& c, double o) {
       square(c, o, o, 10);
       square(c, o + 20, o, 5);
     },
     {100.0, 25.0},
     {1, 1},
     {0, 0},
     {10, 10}},
    {"half disc of a line and an arc",
     [](OdRxObjectPtrArray& c, double o) {
       c.append(line(o - 5, o, o + 5, o));
       OdDbArcPtr a = OdDbArc::createObject();
       a->setCenter({o, o, 0});
       a->setRadius(5);
       a->setStartAngle(0);
       a->setEndAngle(std::numbers::pi);
       c.append(OdRxObjectPtr(a.get()));
     },
     {std::numbers::pi * 25 / 2},
     {1},
     {-5, 0},
     {5, 5}},
    {"island in the hole of a disc",
     [](OdRxObjectPtrArray& c, double o) {
       OdDbCirclePtr ci = OdDbCircle::createObject();
       ci->setCenter({o + 5, o + 5, 0});
       ci->setRadius(5);
       c.append(OdRxObjectPtr(ci.get()));
       c.append(closedSquarePolyline(o + 3, o + 3, 4));
       c.append(closedSquarePolyline(o + 4, o + 4, 2));
       c.append(line(o + 50, o, o + 60, o));  // closes nothing: left over
     },
     {std::numbers::pi * 25 - 16, 4.0},
     {2, 1},
     {0, 0},
     {10, 10}},
};

TEST(OdDbRegion, OneRegionPerOutlineWithItsHolesAreaAndExtents) {
  for (double offset : {0.0, 5e6, 1e7}) {
    for (const RegionCase& c : kRegionCases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset));
      OdRxObjectPtrArray curves, regions;
      c.curves(curves, offset);
      ASSERT_EQ(OdDbRegion::createFromCurves(curves, regions), eOk);
      ASSERT_EQ(regions.size(), c.areas.size());
      std::vector<std::pair<double, int>> got;
      for (const OdRxObjectPtr& o : regions) {
        OdDbRegionPtr r = OdDbRegion::cast(o.get());
        ASSERT_FALSE(r.isNull());
        double a = 0.0;
        ASSERT_EQ(r->getArea(a), eOk);
        got.emplace_back(a, r->numLoops());
      }
      std::sort(got.begin(), got.end(), [](auto& x, auto& y) { return x.first > y.first; });
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, c.areas[i], kAreaTol * std::max(1.0, c.areas[i]));
        EXPECT_EQ(got[i].second, c.loops[i]);
      }
      OdDbRegionPtr largest;
      double best = -1.0;
      for (const OdRxObjectPtr& o : regions) {
        OdDbRegionPtr r = OdDbRegion::cast(o.get());
        double a = 0.0;
        r->getArea(a);
        if (a > best) best = a, largest = r;
      }
      OdGeExtents3d ext;
      ASSERT_EQ(largest->getGeomExtents(ext), eOk);
      EXPECT_NEAR(ext.minPoint().x - offset, c.min.x, 1e-3);
      EXPECT_NEAR(ext.minPoint().y - offset, c.min.y, 1e-3);
      EXPECT_NEAR(ext.maxPoint().x - offset, c.max.x, 1e-3);
      EXPECT_NEAR(ext.maxPoint().y - offset, c.max.y, 1e-3);
      // Drawn as one shell: the outer face and its holes.
      RecordingWorldDraw wd;
      EXPECT_TRUE(largest->worldDraw(&wd));
      EXPECT_EQ(wd.count("shell"), 1);
    }
  }
}

TEST(OdDbRegion, OpenCurvesOrOtherObjectsGiveNoRegion) {
  OdRxObjectPtrArray curves, regions;
  curves.append(line(0, 0, 1, 0));
  curves.append(line(1, 0, 1, 1));
  EXPECT_EQ(OdDbRegion::createFromCurves(curves, regions), eInvalidInput);
  EXPECT_TRUE(regions.isEmpty());
  OdRxObjectPtrArray notCurves;
  notCurves.append(OdRxObjectPtr(OdDbHatch::createObject().get()));
  EXPECT_EQ(OdDbRegion::createFromCurves(notCurves, regions), eNotThatKindOfClass);
}

TEST(OdDbRegion, TransformKeepsTheShapeAndScalingScalesTheArea) {
  OdRxObjectPtrArray curves, regions;
  square(curves, 0, 0, 10);
  curves.append(closedSquarePolyline(3, 3, 4));
  ASSERT_EQ(OdDbRegion::createFromCurves(curves, regions), eOk);
  OdDbRegionPtr r = OdDbRegion::cast(regions[0].get());
  // Turned upright about the X axis and moved far out: the area stays.
  const OdGeMatrix3d turn = OdGeMatrix3d::rotation(std::numbers::pi / 2, OdGeVector3d::kXAxis);
  ASSERT_EQ(r->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5e6, 0, 2)) * turn), eOk);
  double a = 0.0;
  r->getArea(a);
  EXPECT_NEAR(a, 84.0, kAreaTol);
  EXPECT_NEAR(std::fabs(r->normal().y), 1.0, 1e-12);
  OdGeExtents3d ext;
  ASSERT_EQ(r->getGeomExtents(ext), eOk);
  EXPECT_NEAR(ext.maxPoint().z - ext.minPoint().z, 10.0, 1e-9);
  ASSERT_EQ(r->transformBy(OdGeMatrix3d::scaling(2.0)), eOk);
  r->getArea(a);
  EXPECT_NEAR(a, 4 * 84.0, 4 * kAreaTol);
  // A non-uniform scaling would bend its arcs into ellipses: refused.
  OdGeMatrix3d stretch;
  stretch[0][0] = 2.0;
  EXPECT_EQ(r->transformBy(stretch), eNotApplicable);
}

TEST(OdDbRegion, HatchTakesTheRegionsLoops) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdRxObjectPtrArray curves, regions;
  square(curves, 5e6, 5e6, 10);
  curves.append(closedSquarePolyline(5e6 + 3, 5e6 + 3, 4));
  ASSERT_EQ(OdDbRegion::createFromCurves(curves, regions), eOk);
  OdDbRegionPtr r = OdDbRegion::cast(regions[0].get());
  const OdDbObjectId id = appendToModelSpace(db, r);
  OdDbHatchPtr h = OdDbHatch::createObject();
  h->setPattern(OdDbHatch::kPreDefined, u"SOLID");
  ASSERT_EQ(h->appendLoop(OdDbHatch::kExternal, OdDbObjectIdArray{id}), eOk);
  ASSERT_EQ(h->numLoops(), 2);
  EXPECT_NE(h->loopTypeAt(0) & OdDbHatch::kExternal, 0);
  EXPECT_NEAR(h->area(), 84.0, 1e-6);
}

TEST(OdDbEntitySlots, PlanarityDragClonesColourBookAndCopiedProperties) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbLinePtr a = OdDbLine::createObject();
  EXPECT_FALSE(a->isPlanar());
  EXPECT_TRUE(a->cloneMeForDragging());
  EXPECT_EQ(OdDbRegion::createObject()->isPlanar(), true);
  // Entities keep no colour-book link: clearing it is fine, setting one is not applicable.
  EXPECT_EQ(a->setColorId(OdDbObjectId()), eOk);
  EXPECT_TRUE(a->colorId().isNull());
  a->setColorIndex(5);
  a->setLinetypeScale(2.5);
  a->setTransparency(OdCmTransparency(OdUInt8(40)));
  a->setVisibility(OdDb::kInvisible);
  OdDbCirclePtr b = OdDbCircle::createObject();
  b->setPropertiesFrom(a);
  EXPECT_EQ(b->colorIndex(), 5);
  EXPECT_DOUBLE_EQ(b->linetypeScale(), 2.5);
  EXPECT_EQ(b->transparency().alpha(), 40);
  EXPECT_EQ(b->visibility(), OdDb::kInvisible);
  EXPECT_THROW(b->setPropertiesFrom(nullptr), OdError);
  // A circle of radius 0 (a degenerate small element) is kept and draws; a negative one is not.
  EXPECT_EQ(b->setRadius(0.0), eOk);
  EXPECT_EQ(b->radius(), 0.0);
  EXPECT_EQ(b->setRadius(-1.0), eInvalidInput);
  RecordingWorldDraw wd;
  b->worldDraw(&wd);
  EXPECT_EQ(wd.count("circle"), 1);
  // Proxy graphics are the world drawing unless a class says otherwise.
  RecordingWorldDraw saved;
  b->saveAs(&saved, OdDb::kDHL_CURRENT);
  EXPECT_EQ(saved.count("circle"), 1);
}

}  // namespace
