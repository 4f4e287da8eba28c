// Curved roofs: the hand-worked barrel (circle (4, 0) of radius 5 through (0, 3), (4, 5), (8, 3),
// 10 long) at three facet widths, the profiles' edge cases and the ones that give no facet,
// properties over seeded upward profiles in any direction, filing, the host record, the grips,
// the transformation and the side labels, at offsets as large as a drawing's coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>

#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements_test_support.h"
#include "od/base/OdError.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/ed/OdEdCancel.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/rx/OdStaticRxObject.h"
#include "roof_fixture.h"
#include "roofs/curved_roof_facets.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_roof_curved_obj.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

vhCurvedRoofParams barrel(double width) {
  vhCurvedRoofParams p{};
  p.facetWidth = width;
  p.middleRun = 4.0;
  p.endRun = 4.0;
  p.length = 10.0;
  p.startHeight = 3.0;
  p.middleHeight = 5.0;
  p.endHeight = 3.0;
  p.structureNumber = 1;
  p.thickness = 0.3;
  return p;
}

std::vector<double> chords(const std::vector<OdGePoint2d>& side) {
  std::vector<double> out;
  for (std::size_t k = 0; k + 1 < side.size(); ++k) out.push_back(side[k].distanceTo(side[k + 1]));
  return out;
}

// The facet's tilt from the level, in degrees.
double tilt(const OdGePoint2d& a, const OdGePoint2d& b) {
  return std::atan2(std::fabs(a.y - b.y), std::fabs(a.x - b.x)) / kDegree;
}

class CurvedRoof : public RoofFixture, public ::testing::WithParamInterface<double> {
protected:
  OdDbObjectId addCurved(const vhCurvedRoofParams& p, const OdGePoint2d& base,
                         const OdGeVector2d& direction = OdGeVector2d::kXAxis) {
    OdSmartPtr<VhRoofCurvedObj> r = VhRoofCurvedObj::createObject();
    r->setLevelId(level);
    EXPECT_TRUE(r->buildSlopes(base, direction, p));
    const OdDbObjectId id = appendToModelSpace(d.db, r);
    manager->addRoof(id);
    return id;
  }
  static VhRoofCurvedObjPtr curved(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return VhRoofCurvedObj::cast(id.openObject(mode).get());
  }
  static vhCurvedRoofParams dataOf(const OdDbObjectId& id) {
    OdGePoint2d base;
    OdGeVector2d direction;
    vhCurvedRoofParams p{};
    curved(id)->getCurvedRoofData(base, direction, p);
    return p;
  }
  OdGePoint2d origin() const { return OdGePoint2d(GetParam(), GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Offsets, CurvedRoof, ::testing::Values(0.0, 5e6, 1e7));

// Width 1: five facets a side from the top (4, 5), four of chord 1 and the last of 0.62936 to the
// eave point, tilted by half a step more each; width 2 gives two a side, 0.5 nine. The side's
// area approaches the barrel's R * theta * L = 46.3648 from below.
TEST(CurvedRoofFacets, HandWorkedBarrel) {
  CurvedRoofFacets f;
  ASSERT_TRUE(facetCurvedRoof(barrel(1.0), f));
  for (const auto* side : {&f.endSide, &f.startSide}) {
    ASSERT_EQ(side->size(), 6u);
    EXPECT_TRUE(side->front().isEqualTo(OdGePoint2d(4, 5)));
    const std::vector<double> c = chords(*side);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[static_cast<std::size_t>(k)], 1.0, 1e-12);
    EXPECT_NEAR(c[4], 0.62936, 1e-5);
    const double tilts[] = {5.739, 17.218, 28.696, 40.174, 49.522};
    for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(tilt((*side)[k], (*side)[k + 1]), tilts[k], 1e-3) << k;
  }
  EXPECT_TRUE(f.endSide.back().isEqualTo(OdGePoint2d(8, 3)));
  EXPECT_TRUE(f.startSide.back().isEqualTo(OdGePoint2d(0, 3)));
  EXPECT_NEAR(f.endSide[4].x, 4.0 + 5.0 * std::sin(4 * 0.20033), 1e-4);

  struct Case {
    double width;
    std::size_t perSide;
    double sideArea;
  };
  double previous = 0.0;
  for (const Case& c : {Case{2.0, 2, 45.9293}, Case{1.0, 5, 46.2936}, Case{0.5, 9, 46.3438}}) {
    ASSERT_TRUE(facetCurvedRoof(barrel(c.width), f)) << c.width;
    EXPECT_EQ(f.endSide.size(), c.perSide + 1) << c.width;
    EXPECT_EQ(f.startSide.size(), c.perSide + 1) << c.width;
    double sum = 0.0;
    for (double chord : chords(f.endSide)) sum += chord;
    EXPECT_NEAR(sum * 10.0, c.sideArea, 1e-4) << c.width;
    EXPECT_GT(sum * 10.0, previous);
    EXPECT_LT(sum * 10.0, 5.0 * std::acos(0.6) * 10.0);
    previous = sum * 10.0;
  }
}

// The profiles that give no facet, at once: widths that are no positive number, three collinear
// points, arcs bulging downwards or turning below the circle's middle, runs out of order, no
// length, values that are no number, and more facets than an index addresses.
TEST(CurvedRoofFacets, ProfilesWithoutFacets) {
  struct Case {
    const char* what;
    void (*change)(vhCurvedRoofParams&);
  };
  const Case cases[] = {
      {"width 0", [](vhCurvedRoofParams& p) { p.facetWidth = 0.0; }},
      {"negative width", [](vhCurvedRoofParams& p) { p.facetWidth = -1.0; }},
      {"width NaN", [](vhCurvedRoofParams& p) { p.facetWidth = kNaN; }},
      {"infinite width", [](vhCurvedRoofParams& p) { p.facetWidth = std::numeric_limits<double>::infinity(); }},
      {"tiny width", [](vhCurvedRoofParams& p) { p.facetWidth = 1e-300; }},
      {"both sides shorter than half a facet", [](vhCurvedRoofParams& p) { p.facetWidth = 9.0; }},
      {"wider than the circle", [](vhCurvedRoofParams& p) { p.facetWidth = 11.0; }},
      {"collinear", [](vhCurvedRoofParams& p) { p.middleHeight = 3.0; }},
      {"bulging downwards", [](vhCurvedRoofParams& p) { p.middleHeight = 1.0; }},
      {"ends below the middle", [](vhCurvedRoofParams& p) { p.middleRun = 0.5; p.endRun = 0.5; p.middleHeight = 9.0; }},
      {"middle before the start", [](vhCurvedRoofParams& p) { p.middleRun = -1.0; }},
      {"no end run", [](vhCurvedRoofParams& p) { p.endRun = 0.0; }},
      {"no length", [](vhCurvedRoofParams& p) { p.length = 0.0; }},
      {"height NaN", [](vhCurvedRoofParams& p) { p.endHeight = kNaN; }},
      {"thickness NaN", [](vhCurvedRoofParams& p) { p.thickness = kNaN; }},
      {"101 facets", [](vhCurvedRoofParams& p) { p.facetWidth = 0.0915; }},
  };
  for (const Case& c : cases) {
    vhCurvedRoofParams p = barrel(1.0);
    c.change(p);
    CurvedRoofFacets f;
    EXPECT_FALSE(facetCurvedRoof(p, f)) << c.what;
    EXPECT_EQ(f.facetCount(), 0) << c.what;
  }
  // Just within the index: 100 facets.
  vhCurvedRoofParams p = barrel(0.0925);
  CurvedRoofFacets f;
  ASSERT_TRUE(facetCurvedRoof(p, f));
  EXPECT_EQ(f.facetCount(), 100);
}

// Hand-worked on a storey at 0: records, ranges, tilts and areas.
TEST_P(CurvedRoof, HandWorkedRoof) {
  const OdDbObjectId id = addCurved(barrel(1.0), origin());
  VhRoofCurvedObjPtr r = curved(id);
  ASSERT_EQ(r->slopes().size(), 10u);
  EXPECT_EQ(r->endSideRange().first, 0);
  EXPECT_EQ(r->endSideRange().last, 4);
  EXPECT_EQ(r->startSideRange().first, 5);
  EXPECT_EQ(r->startSideRange().last, 9);
  const double tilts[] = {5.739, 17.218, 28.696, 40.174, 49.522};
  for (std::size_t k = 0; k < 10; ++k) {
    const RoofSlope& s = r->slopes()[k];
    EXPECT_EQ(s.record.structureNumber, 1);
    EXPECT_DOUBLE_EQ(s.record.thickness, 0.3);
    EXPECT_EQ(s.record.sloped, 1);
    EXPECT_NEAR(s.record.slopeAngle, tilts[k % 5], 1e-3) << k;
    EXPECT_NEAR(slopeTopArea(*r, s), k % 5 == 4 ? 6.29363 : 10.0, 1e-5) << k;
  }
  const vhCurvedRoofParams p = dataOf(id);
  EXPECT_NEAR(p.startSideArea, 46.2936, 1e-4);
  EXPECT_NEAR(p.endSideArea, 46.2936, 1e-4);
  EXPECT_DOUBLE_EQ(p.facetWidth, 1.0);
  const OdArray<OdGePoint2d> f = r->getFootprint();
  ASSERT_EQ(f.size(), 4u);
  EXPECT_TRUE(f[2].isEqualTo(origin() + OdGeVector2d(8, 10)));
  EXPECT_TRUE(f[3].isEqualTo(origin() + OdGeVector2d(0, 10)));
}

// The Part's edge cases: a symmetric profile is faceted alike on both sides; a circle whose top
// lies beyond the end point leaves the end side without facets; one-facet sides.
TEST_P(CurvedRoof, ProfileCases) {
  struct Case {
    const char* what;
    vhCurvedRoofParams params;
    int endFirst, endLast, startFirst, startLast;
  };
  vhCurvedRoofParams beyond = barrel(1.0);  // circle (4, 0) of radius 5 stopped at s = 3
  beyond.middleRun = 2.0;
  beyond.endRun = 1.0;
  beyond.middleHeight = std::sqrt(21.0);
  beyond.endHeight = std::sqrt(24.0);
  const vhCurvedRoofParams oneEach = barrel(4.0);  // one facet of chord 4.47 a side
  const vhCurvedRoofParams wide = barrel(8.5);     // half a facet is still short of an eave
  for (const Case& c : {Case{"symmetric", barrel(1.0), 0, 4, 5, 9},
                        Case{"top beyond the end", beyond, -1, -1, 0, 3},
                        Case{"one facet a side", oneEach, 0, 0, 1, 1},
                        Case{"nearly as wide as the arc", wide, 0, 0, 1, 1}}) {
    const OdDbObjectId id = addCurved(c.params, origin());
    VhRoofCurvedObjPtr r = curved(id);
    EXPECT_EQ(r->endSideRange().first, c.endFirst) << c.what;
    EXPECT_EQ(r->endSideRange().last, c.endLast) << c.what;
    EXPECT_EQ(r->startSideRange().first, c.startFirst) << c.what;
    EXPECT_EQ(r->startSideRange().last, c.startLast) << c.what;
    const vhCurvedRoofParams p = dataOf(id);
    if (c.endFirst < 0) {
      EXPECT_DOUBLE_EQ(p.endSideArea, 0.0) << c.what;
    }
    if (std::string(c.what) == "symmetric") {
      EXPECT_NEAR(r->slopes()[0].record.slopeAngle, 0.20033 / 2 / kDegree, 1e-3);
      EXPECT_NEAR(r->slopes()[5].record.slopeAngle, 0.20033 / 2 / kDegree, 1e-3);
    }
  }
}

// Seeded upward profiles in any direction: a side's area is its chords times the length, the
// facets meet edge to edge from the highest point to the eave points and lie over the footprint.
TEST_P(CurvedRoof, SeededProfiles) {
  std::mt19937 random(61);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int built = 0;
  for (int n = 0; n < 40; ++n) {
    const double r = 3.0 + 17.0 * unit(random);
    const double ta = -1.4 + 1.7 * unit(random);
    const double tc = ta + 0.3 + (1.4 - ta - 0.3) * unit(random);
    const double tb = ta + (tc - ta) * (0.2 + 0.6 * unit(random));
    const double cy = -5.0 * unit(random);
    const double cx = -r * std::sin(ta);
    const auto sOf = [&](double t) { return cx + r * std::sin(t); };
    const auto zOf = [&](double t) { return cy + r * std::cos(t); };
    vhCurvedRoofParams p{};
    p.middleRun = sOf(tb);
    p.endRun = sOf(tc) - sOf(tb);
    p.startHeight = zOf(ta);
    p.middleHeight = zOf(tb);
    p.endHeight = zOf(tc);
    p.length = 1.0 + 20.0 * unit(random);
    p.thickness = 0.3;
    p.facetWidth = r * (tc - ta) * (0.02 + 0.2 * unit(random));
    const double angle = 2.0 * std::numbers::pi * unit(random);
    const OdGeVector2d dir(std::cos(angle), std::sin(angle));
    SCOPED_TRACE(n);
    CurvedRoofFacets facets;
    ASSERT_TRUE(facetCurvedRoof(p, facets));
    const OdDbObjectId id = addCurved(p, origin(), dir);
    VhRoofCurvedObjPtr roof = curved(id);
    const vhCurvedRoofParams got = dataOf(id);
    const auto chordSum = [](const std::vector<OdGePoint2d>& side) {
      double sum = 0.0;
      for (std::size_t k = 0; k + 1 < side.size(); ++k) sum += side[k].distanceTo(side[k + 1]);
      return sum;
    };
    const double endArea = chordSum(facets.endSide) * p.length, startArea = chordSum(facets.startSide) * p.length;
    EXPECT_NEAR(got.endSideArea, endArea, 1e-9 * std::max(1.0, endArea));
    EXPECT_NEAR(got.startSideArea, startArea, 1e-9 * std::max(1.0, startArea));
    const OdArray<OdGePoint2d> footprint = roof->getFootprint();
    const OdGeVector2d along(-dir.y, dir.x);
    const double width = p.middleRun + p.endRun;
    for (const RoofSlope& s : roof->slopes()) {
      ASSERT_EQ(s.outline.outer.size(), 4u);
      for (const OdGePoint2d& q : s.outline.outer) {
        const OdGeVector2d v = q - footprint[0];
        EXPECT_GE(v.dotProduct(dir), -1e-6);
        EXPECT_LE(v.dotProduct(dir), width + 1e-6);
        EXPECT_GE(v.dotProduct(along), -1e-6);
        EXPECT_LE(v.dotProduct(along), p.length + 1e-6);
      }
    }
    // Edge to edge: each facet's lower edge is the next one's upper edge, in plan and in height.
    const auto side = [&](const VhRoofCurvedObj::SlopeRange& range, const std::vector<OdGePoint2d>& profile) {
      if (range.empty()) return;
      for (int k = range.first; k <= range.last; ++k) {
        const RoofSlope& s = roof->slopes()[static_cast<std::size_t>(k)];
        const std::size_t j = static_cast<std::size_t>(k - range.first);
        EXPECT_NEAR(s.record.highHeight - s.record.lowHeight, profile[j].y - profile[j + 1].y, 1e-9);
        const OdGePoint2d low = footprint[0] + dir * profile[j + 1].x;
        EXPECT_NEAR(s.fallLine.startPoint().distanceTo(low + along * (p.length / 2)), 0.0, 1e-6);
        EXPECT_NEAR(s.record.lowHeight, profile[j + 1].y, 1e-9);
      }
    };
    side(roof->endSideRange(), facets.endSide);
    side(roof->startSideRange(), facets.startSide);
    ++built;
  }
  EXPECT_EQ(built, 40);
}

// Filed and read back the description gives the same facets; version 1 has no second
// structure; a newer version is refused; parameters that give no facet are kept as read.
TEST_F(RoofFixture, CurvedRoofFiling) {
  OdSmartPtr<VhRoofCurvedObj> r = VhRoofCurvedObj::createObject();
  r->setLevelId(level);
  vhCurvedRoofParams p = barrel(1.0);
  p.secondStructureNumber = 7;
  p.secondThickness = 0.12;
  p.startSideAttribute = 3;
  p.endSideAttribute = 4;
  ASSERT_TRUE(r->buildSlopes(OdGePoint2d(2, 3), OdGeVector2d(0, 2), p));
  EXPECT_TRUE(r->direction().isEqualTo(OdGeVector2d(0, 1)));
  const OdDbObjectId id = appendToModelSpace(d.db, r);
  r.release();
  const auto readBack = [&](OdDbMemoryFiler& out) {
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(out.buffer());
    VhRoofCurvedObjPtr fresh = VhRoofCurvedObj::createObject();
    EXPECT_EQ(fresh->dwgInFields(&in), eOk);
    return fresh;
  };
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  VhRoofCurvedObj::cast(id.openObject().get())->dwgOutFields(&out);
  VhRoofCurvedObjPtr fresh = readBack(out);
  ASSERT_EQ(fresh->slopes().size(), 10u);
  EXPECT_EQ(fresh->slopes()[0].record.attribute, 4);
  EXPECT_EQ(fresh->slopes()[9].record.attribute, 3);
  EXPECT_EQ(fresh->slopes()[9].record.secondStructureNumber, 7);
  EXPECT_TRUE(fresh->basePoint().isEqualTo(OdGePoint2d(2, 3)));
  EXPECT_DOUBLE_EQ(fresh->elevationMeasure(), 0.0);

  const auto write = [&](OdInt16 version, const vhCurvedRoofParams& q) {
    auto filer = std::make_unique<OdDbMemoryFiler>(OdDb::kCopyFiler, d.db);
    VhRoofCurvedObj::cast(id.openObject().get())->VhRoofBaseObj::dwgOutFields(filer.get());
    filer->wrInt16(version);
    filer->wrPoint2d(OdGePoint2d(0, 0));
    filer->wrVector2d(OdGeVector2d(1, 0));
    for (double v : {q.facetWidth, q.middleRun, q.endRun, q.length, q.startHeight, q.middleHeight, q.endHeight})
      filer->wrDouble(v);
    filer->wrInt32(q.structureNumber);
    filer->wrDouble(q.thickness);
    filer->wrInt32(q.startSideAttribute);
    filer->wrInt32(q.endSideAttribute);
    if (version >= 2) {
      filer->wrInt32(q.secondStructureNumber);
      filer->wrDouble(q.secondThickness);
    }
    return filer;
  };
  {
    auto v1 = write(1, p);
    VhRoofCurvedObjPtr old = readBack(*v1);
    ASSERT_EQ(old->slopes().size(), 10u);
    EXPECT_EQ(old->slopes()[0].record.secondStructureNumber, 0);
    EXPECT_DOUBLE_EQ(old->slopes()[0].record.secondThickness, 0.0);
  }
  {
    auto v3 = write(3, p);
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(v3->buffer());
    EXPECT_EQ(VhRoofCurvedObj::createObject()->dwgInFields(&in), eMakeMeProxy);
  }
  {
    vhCurvedRoofParams flat = p;
    flat.facetWidth = 0.0;
    auto v2 = write(2, flat);
    VhRoofCurvedObjPtr kept = readBack(*v2);
    EXPECT_TRUE(kept->slopes().empty());
    EXPECT_TRUE(kept->endSideRange().empty());
    OdDbMemoryFiler again(OdDb::kCopyFiler, d.db);
    kept->dwgOutFields(&again);
    VhRoofCurvedObjPtr back = readBack(again);
    OdGePoint2d base;
    OdGeVector2d direction;
    vhCurvedRoofParams q{};
    back->getCurvedRoofData(base, direction, q);
    EXPECT_DOUBLE_EQ(q.facetWidth, 0.0);
    EXPECT_DOUBLE_EQ(q.middleHeight, 5.0);
    EXPECT_EQ(q.secondStructureNumber, 7);
  }
}

// The host record rebuilds at the stored base point; one that gives no facet is refused with
// the host's text and leaves the roof as it was; other kinds are ignored.
TEST_P(CurvedRoof, HostRecord) {
  const OdDbObjectId id = addCurved(barrel(1.0), origin());
  vhCurvedRoofParams payload = barrel(2.0);
  vhEntityData record{};
  record.kind = VH_KIND_CURVED_ROOF;
  record.payload = &payload;
  curved(id, OdDb::kForWrite)->setFromHostRecord(&record);
  EXPECT_NEAR(dataOf(id).endSideArea, 45.9293, 1e-4);
  EXPECT_EQ(curved(id)->slopes().size(), 4u);
  for (double width : {0.0, -2.0, kNaN}) {
    payload.facetWidth = width;
    EXPECT_THROW(curved(id, OdDb::kForWrite)->setFromHostRecord(&record), OdError) << width;
    EXPECT_EQ(curved(id)->slopes().size(), 4u);
    EXPECT_DOUBLE_EQ(dataOf(id).facetWidth, 2.0);
  }
  record.kind = VH_KIND_ROOF_STANDARD;
  payload.facetWidth = 1.0;
  curved(id, OdDb::kForWrite)->setFromHostRecord(&record);
  EXPECT_EQ(curved(id)->slopes().size(), 4u);
}

// The side grips: the gables move the base point or the far side, the eaves follow the circle;
// each stops short of 0.1; a move whose rebuild gives no facet leaves the roof as it was.
TEST_P(CurvedRoof, SideGrips) {
  const OdDbObjectId id = addCurved(barrel(1.0), origin());
  const auto move = [&](int index, const OdGeVector3d& by) {
    OdDbVoidPtrArray grips;
    VhGripAppDataPtr grip = VhGripAppData::createObject();
    grip->kind = VhGripAppData::kEdgeKind;
    grip->index = index;
    grips.append(grip.get());
    return curved(id, OdDb::kForWrite)->moveGripPointsAt(grips, by, 0);
  };
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(curved(id)->getGripPoints(grips, 0.0, 0, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(grips.size(), 5u);
  EXPECT_TRUE(grips[0]->gripPoint().isEqualTo(OdGePoint3d(origin().x, origin().y, 0.0)));
  EXPECT_TRUE(grips[3]->gripPoint().isEqualTo(OdGePoint3d(origin().x + 4, origin().y + 10, 0.0)));

  EXPECT_EQ(move(2, OdGeVector3d(0, -(10.0 - 0.05), 0)), eOk);
  EXPECT_DOUBLE_EQ(dataOf(id).length, 10.0);
  EXPECT_EQ(move(2, OdGeVector3d(0, -(10.0 - 0.2), 0)), eOk);
  EXPECT_NEAR(dataOf(id).length, 0.2, 1e-9);
  EXPECT_EQ(move(2, OdGeVector3d(0, 9.8, 0)), eOk);
  EXPECT_EQ(move(0, OdGeVector3d(0, 2, 0)), eOk);
  EXPECT_NEAR(dataOf(id).length, 8.0, 1e-9);
  EXPECT_NEAR(curved(id)->basePoint().y - origin().y, 2.0, 1e-9);

  // The end eave in by 1: the end point on the circle at s = 7.
  EXPECT_EQ(move(1, OdGeVector3d(-1, 0, 0)), eOk);
  EXPECT_NEAR(dataOf(id).endRun, 3.0, 1e-9);
  EXPECT_NEAR(dataOf(id).endHeight, 4.0, 1e-9);
  // Out beyond the circle's reach less 0.1: ignored.
  EXPECT_EQ(move(1, OdGeVector3d(2, 0, 0)), eOk);
  EXPECT_NEAR(dataOf(id).endRun, 3.0, 1e-9);
  // The start eave in by 1: the start point on the circle at s = 1, the base point with it.
  EXPECT_EQ(move(3, OdGeVector3d(1, 0, 0)), eOk);
  EXPECT_NEAR(dataOf(id).middleRun, 3.0, 1e-9);
  EXPECT_NEAR(dataOf(id).startHeight, 4.0, 1e-9);
  EXPECT_NEAR(curved(id)->basePoint().x - origin().x, 1.0, 1e-9);

  // Facets of 0.1 along the start side's 90 degrees of arc and the end's: stretching the end
  // eave would make more than 100 facets, so the roof keeps what it had and the edit is
  // cancelled.
  vhCurvedRoofParams fine = barrel(0.1);
  const OdDbObjectId f = addCurved(fine, origin() + OdGeVector2d(0, 50));
  const std::size_t before = curved(f)->slopes().size();
  ASSERT_LE(before, 100u);
  OdDbVoidPtrArray grip1;
  VhGripAppDataPtr g = VhGripAppData::createObject();
  g->kind = VhGripAppData::kEdgeKind;
  g->index = 1;
  grip1.append(g.get());
  EXPECT_THROW(curved(f, OdDb::kForWrite)->moveGripPointsAt(grip1, OdGeVector3d(0.8, 0, 0), 0), OdEdCancel);
  EXPECT_EQ(curved(f)->slopes().size(), before);
  EXPECT_DOUBLE_EQ(dataOf(f).endRun, 4.0);
  EXPECT_DOUBLE_EQ(dataOf(f).endHeight, 3.0);
}

// Moved and turned, the facets and the description go together.
TEST_P(CurvedRoof, Transformation) {
  const OdDbObjectId id = addCurved(barrel(1.0), origin());
  OdGeMatrix3d m = OdGeMatrix3d::rotation(std::numbers::pi / 2, OdGeVector3d::kZAxis,
                                          OdGePoint3d(origin().x, origin().y, 0.0));
  m = OdGeMatrix3d::translation(OdGeVector3d(3, 4, 0)) * m;
  ASSERT_EQ(curved(id, OdDb::kForWrite)->transformBy(m), eOk);
  VhRoofCurvedObjPtr r = curved(id);
  EXPECT_TRUE(r->basePoint().isEqualTo(origin() + OdGeVector2d(3, 4)));
  EXPECT_TRUE(r->direction().isEqualTo(OdGeVector2d(0, 1)));
  const OdArray<OdGePoint2d> f = r->getFootprint();
  EXPECT_TRUE(f[2].isEqualTo(origin() + OdGeVector2d(3 - 10, 4 + 8), OdGeTol(1e-6)));
  for (const RoofSlope& s : r->slopes())
    for (const OdGePoint2d& q : s.outline.outer) {
      EXPECT_LE(q.x, origin().x + 3 + 1e-6);
      EXPECT_GE(q.y, origin().y + 4 - 1e-6);
    }
}

// A selected roof shows "1" and "2" in circles beyond its eaves, half-way along; a side of one
// facet that comes first has no label; an unselected roof none.
TEST_P(CurvedRoof, SideLabels) {
  VhLevelObj::cast(level.openObject(OdDb::kForWrite))->setShowingMode(VhLevelObj::kCurrent);
  OdStaticRxObject<OdGiContextForDbDatabase> context;
  context.setDatabase(d.db);
  const auto draw = [&](const OdDbObjectId& id, bool selected) {
    VhRoofCurvedObjPtr r = curved(id, OdDb::kForWrite);
    r->setSelected(selected);
    auto vd = std::make_unique<RecordingViewportDraw>();
    r->drawNormal(vd.get(), &context, OdGiTextStyle());
    return vd;
  };
  const OdDbObjectId id = addCurved(barrel(1.0), origin());
  EXPECT_TRUE(draw(id, false)->recorded().circles.empty());
  const auto selected = draw(id, true);
  const auto& circles = selected->recorded().circles;
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_LT(circles[0].centre.x, origin().x);
  EXPECT_GT(circles[1].centre.x, origin().x + 8);
  for (const auto& c : circles) EXPECT_NEAR(c.centre.y, origin().y + 5.0, 1e-6);
  EXPECT_EQ(selected->recorded().polylines.size(), 10u);

  const OdDbObjectId one = addCurved(barrel(4.0), origin() + OdGeVector2d(0, 50));
  const auto oneDrawn = draw(one, true);
  ASSERT_EQ(oneDrawn->recorded().circles.size(), 1u);  // "1" only: the end side's one facet is first
  EXPECT_LT(oneDrawn->recorded().circles[0].centre.x, origin().x);
}

}  // namespace
