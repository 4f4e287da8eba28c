// The wall's outline cache, plan drawing, grips, snaps and plain export, on a storey whose wall
// network is a test stand-in giving every wall its plain box.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "element_host_fixture.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "elements_test_support.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/dxf/OdDxfModule.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

namespace fs = std::filesystem;
constexpr double kTol = 1e-9;

// A polygon or line as drawn, with the traits in force.
struct Drawn {
  std::vector<OdGePoint3d> points;
  bool polygon = false;
  OdGiFillType fill = kOdGiFillNever;
  OdUInt8 alpha = 255;
  OdCmEntityColor colour;
  OdDbStub* lineType = nullptr;
  OdUInt32 flags = 0;
};

// Keeps a copy of each line and polygon together with the traits at the moment of the call,
// because the wall changes the traits between calls and the final state would not tell which shape
// had which fill or colour.
class TracedGeometry : public RecordingGeometry {
public:
  explicit TracedGeometry(const RecordingTraits* traits) : RecordingGeometry(traits), traits_(traits) {}
  void polyline(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d*, OdGsMarker) override { add(n, p, false); }
  void polygon(OdInt32 n, const OdGePoint3d* p) override { add(n, p, true); }
  std::vector<Drawn> drawn;

  std::vector<Drawn> polygons() const { return pick(true); }
  std::vector<Drawn> lines() const { return pick(false); }

private:
  // The points are copied, since the caller's array need not outlive the call.
  void add(OdInt32 n, const OdGePoint3d* p, bool polygon) {
    drawn.push_back({std::vector<OdGePoint3d>(p, p + n), polygon, traits_->fillType(), traits_->transparency().alpha(),
                     traits_->trueColor(), traits_->lineType(), traits_->drawFlags()});
  }
  // Keeps the drawing order, so tests can tell the fill from the bands by position.
  std::vector<Drawn> pick(bool polygon) const {
    std::vector<Drawn> out;
    for (const Drawn& d : drawn)
      if (d.polygon == polygon) out.push_back(d);
    return out;
  }
  const RecordingTraits* traits_;
};

class TracedViewportDraw : public RecordingViewportDraw {
public:
  // The geometry reads the traits member of the base class, which is constructed before it, so
  // both see the same traits.
  TracedViewportDraw() : traced(&traits) {}
  OdGiGeometry& rawGeometry() const override { return traced; }
  // Mutable because rawGeometry() is const and yet has to hand out a geometry that records.
  mutable TracedGeometry traced;
};

class WallDrawing : public ::testing::Test {
protected:
  void SetUp() override { d.db->levels = &network; }
  // The network is destroyed before d, so the drawing must let go of it first; some tests also
  // switch the pointer to plainContent or null.
  void TearDown() override { d.db->levels = nullptr; }

  OdDbObjectId addLevel(double elevation, OdInt32 showing) {
    OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
    level->setElevation(elevation);
    level->setShowingMode(showing);
    return appendToModelSpace(d.db, level);
  }
  // With location line code 1 the line is the wall's centre, so the default width of 0.3 puts the
  // faces 0.15 to either side.
  OdDbObjectId addWall(const OdGePoint2d& a, const OdGePoint2d& b, const OdDbObjectId& level, double width = 0.3) {
    vhWallData r{};
    r.locationLine = 1;
    r.width = width;
    r.structure = 1;
    return appendToModelSpace(d.db, createWall(&r, a, b, level, d.db));
  }
  static VhWallObjPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return VhWallObj::cast(id.openObject(mode).get());
  }
  // The returned reference points into vd, so vd must outlive its use.
  TracedGeometry& draw(const OdDbObjectId& id, TracedViewportDraw& vd) {
    open(id)->drawNormal(&vd, nullptr, OdGiTextStyle());
    return vd.traced;
  }

  HostedDrawing d;
  TestNetwork network;
  TestLevelContent plainContent;  // a storey's content that is no wall network
};


// Corner order matters to the checks: 0 and 3 lie at the start x0, 1 and 2 at the end x1, with y =
// 0 for the first two and 0.3 for the last two.
WallFillLoop box(double x0, double x1) { return {OdGePoint3d(x0, 0, 0), {x1, 0, 0}, {x1, 0.3, 0}, {x0, 0.3, 0}}; }
WallCutLine across(double x) { return {OdGePoint2d(x, 0.0), OdGeVector2d(0.0, 1.0)}; }

// Cuts a fill 4 long between two jamb lines and compares the x ranges that are left. The part
// between the jambs goes, and a jamb that misses the fill leaves no piece beyond it: 3 to 5 leaves
// 0 to 3, and 5 to 6 leaves the whole loop.
TEST(WallFill, CutsAtOpeningsAndJambs) {
  struct Cut {
    double a, b;
  };
  struct Row {
    const char* name;
    std::vector<Cut> cuts;
    std::vector<std::pair<double, double>> loops;
  };
  const Row rows[] = {
      {"middle", {{1, 2}}, {{0, 1}, {2, 4}}},
      {"two openings", {{1, 1.5}, {2.5, 3}}, {{0, 1}, {1.5, 2.5}, {3, 4}}},
      {"jamb at the end", {{3, 4}}, {{0, 3}}},
      {"jamb at the start", {{0, 1}}, {{1, 4}}},
      {"only the start jamb crosses", {{3, 5}}, {{0, 3}}},
      {"only the end jamb crosses", {{-1, 1}}, {{1, 4}}},
      {"beside the wall", {{5, 6}}, {{0, 4}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<WallFillLoop> loops{box(0, 4)};
    // Each cut works on the loops left by the one before. For the two openings, 1 to 1.5 leaves 0
    // to 1 and 1.5 to 4, and then 2.5 to 3 splits the second into 1.5 to 2.5 and 3 to 4.
    for (const Cut& c : row.cuts) cutFillLoops(across(c.a), across(c.b), loops);
    // Stops the test on a wrong count, as the loop below indexes both lists together.
    ASSERT_EQ(loops.size(), row.loops.size());
    for (std::size_t i = 0; i < loops.size(); ++i) {
      EXPECT_NEAR(loops[i][0].x, row.loops[i].first, kTol);
      EXPECT_NEAR(loops[i][3].x, row.loops[i].first, kTol);
      EXPECT_NEAR(loops[i][1].x, row.loops[i].second, kTol);
      EXPECT_NEAR(loops[i][2].x, row.loops[i].second, kTol);
      EXPECT_NEAR(loops[i][2].y, 0.3, kTol);
    }
  }
}

TEST_F(WallDrawing, OutlineAndFillComeFromTheNetwork) {
  // Near 1e7 neighbouring doubles are about 1.9e-9 apart, more than kTol, so plan coordinates are
  // compared within 1e-6; the small elevation still uses kTol.
  for (const double offset : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(offset);
    const OdDbObjectId level = addLevel(0.0, VhLevelObj::kCurrent);
    VhWallObjPtr w = open(addWall({offset, offset}, {offset + 4, offset}, level));
    w->buildOutline(2.0, true, true, false);
    EXPECT_FALSE(w->isOutlineDirty());
    ASSERT_EQ(w->fillLoops().size(), 1u);
    const WallFillLoop& loop = w->fillLoops().front();
    // Minus side (away from the side point, which lies below the line) first.
    EXPECT_NEAR(loop[0].y - offset, 0.15, 1e-6);
    EXPECT_NEAR(loop[1].x - offset, 4.0, 1e-6);
    EXPECT_NEAR(loop[2].y - offset, -0.15, 1e-6);
    EXPECT_NEAR(loop[0].z, 2.0, kTol);
    // The network counts its outline requests, so an unchanged count shows that the second call
    // was answered from the cache.
    const int asked = network.outlines;
    w->buildOutline(2.0, true, true, false);  // clean: not asked again
    EXPECT_EQ(network.outlines, asked);
  }
  // Without the storey's content nothing is built and the cache stays out of date.
  d.db->levels = nullptr;
  VhWallObjPtr alone = open(addWall({0, 0}, {4, 0}, addLevel(0.0, VhLevelObj::kCurrent)));
  alone->buildOutline(0.0, true, true, true);
  EXPECT_TRUE(alone->isOutlineDirty());
  EXPECT_TRUE(alone->fillLoops().empty());
  // Content that joins no walls: the wall's own box, uncut.
  d.db->levels = &plainContent;
  // The earlier failed build left the cache out of date, so this call builds without the wall
  // being marked again.
  alone->buildOutline(1.0, true, true, true);
  EXPECT_FALSE(alone->isOutlineDirty());
  ASSERT_EQ(alone->fillLoops().size(), 1u);
  EXPECT_NEAR(alone->fillLoops().front()[1].x, 4.0, kTol);
  EXPECT_NEAR(alone->fillLoops().front()[2].y, -0.15, kTol);
  EXPECT_EQ(alone->outline().endCap.size(), 1u);
}

// The storey's showing mode decides what is drawn: nothing when not shown, outline and fill when
// current, and a grey outline without fill when shown below the current one.
TEST_F(WallDrawing, PlanDrawingOfCurrentHiddenAndGhostStoreys) {
  const OdDbObjectId hidden = addLevel(0.0, VhLevelObj::kNotShown);
  {
    TracedViewportDraw vd;
    EXPECT_TRUE(draw(addWall({0, 0}, {4, 0}, hidden), vd).drawn.empty());
  }
  const OdDbObjectId current = addLevel(3.0, VhLevelObj::kCurrent);
  const OdDbObjectId wallId = addWall({0, 0}, {4, 0}, current);
  {
    TracedViewportDraw vd;
    const TracedGeometry& g = draw(wallId, vd);
    // Four outline sides, the centre line piece over the fill.
    ASSERT_EQ(g.lines().size(), 5u);
    EXPECT_NEAR(g.lines()[0].points[0].z, 3.0, kTol);
    const std::vector<Drawn> polygons = g.polygons();
    ASSERT_EQ(polygons.size(), 2u);  // the fill and the location band
    EXPECT_EQ(polygons[0].fill, kOdGiFillAlways);
    EXPECT_EQ(polygons[0].flags & 0x10u, 0x10u);
    // The location band's second and third corners lie across the wall from each other, so this
    // difference is the band's width, 0.02.
    EXPECT_NEAR(polygons[1].points[2].y - polygons[1].points[1].y, 0.02, 1e-9);
  }
  {
    // Selecting changes only how the fill is drawn: it stays the first polygon and its alpha
    // becomes 150.
    open(wallId, OdDb::kForNotify)->setSelected(true);
    TracedViewportDraw vd;
    EXPECT_EQ(draw(wallId, vd).polygons()[0].alpha, 150);
    open(wallId, OdDb::kForNotify)->setSelected(false);
  }
  // A storey shown under the current one: grey outline and centre line, no fill.
  const OdDbObjectId below = addLevel(0.0, VhLevelObj::kShownBelowCurrent);
  // The link to the storey above supplies the height to draw at: the lines come 0.01 under the
  // current storey's 3.0, at 2.99, and not at this storey's own 0.0.
  VhLevelObj::openLevel(below, OdDb::kForWrite)->setNextLevel(current);
  {
    TracedViewportDraw vd;
    const TracedGeometry& g = draw(addWall({0, 0}, {4, 0}, below), vd);
    const std::vector<Drawn> lines = g.lines();
    ASSERT_EQ(lines.size(), 5u);
    for (const Drawn& l : lines) EXPECT_NEAR(l.points[0].z, 2.99, kTol);
    EXPECT_EQ(lines[0].colour, OdCmEntityColor(150, 150, 150));
    EXPECT_EQ(g.polygons().size(), 1u);  // only the location band
  }
}

// The fill is drawn at the drawing's elevation, whatever the cache held: an outline built
// before at another elevation is built again for it; one out of date is built once for both
// the outline and the fill.
TEST_F(WallDrawing, FillIsBuiltForTheDrawingWhateverTheCacheHeld) {
  const OdDbObjectId wallId = addWall({0, 0}, {4, 0}, addLevel(3.0, VhLevelObj::kCurrent));
  for (const bool builtBefore : {true, false}) {
    SCOPED_TRACE(builtBefore);
    // Leaves a cache that is up to date but lies at 0.0, while the storey draws at 3.0; the
    // drawing must not reuse it.
    if (builtBefore) open(wallId)->buildOutline(0.0, false, false, true);
    else open(wallId)->markCachesOutOfDate();
    const int asked = network.outlines;
    TracedViewportDraw vd;
    const std::vector<Drawn> polygons = draw(wallId, vd).polygons();
    ASSERT_EQ(polygons.size(), 2u);  // the fill and the location band
    for (const OdGePoint3d& p : polygons[0].points) EXPECT_NEAR(p.z, 3.0, kTol);
    // Exactly one request in both cases: none would mean a stale outline was drawn, two that the
    // outline and the fill were built separately.
    EXPECT_EQ(network.outlines - asked, 1);
  }
}

// The polygons come in a fixed order: the filled band, its outline, the wall's fill, the location
// band. The face without a side structure adds nothing, so there are four and not six.
TEST_F(WallDrawing, SideBandsOnlyOnTheFacesWithAStructure) {
  const OdDbObjectId level = addLevel(0.0, VhLevelObj::kCurrent);
  const OdDbObjectId id = addWall({0, 0}, {4, 0}, level);
  open(id, OdDb::kForWrite)->setSecondSideValue(-1);  // a structure the catalogue lacks still gets a band
  TracedViewportDraw vd;
  const std::vector<Drawn> polygons = draw(id, vd).polygons();
  // One band (filled, then outlined), the fill, the location band.
  ASSERT_EQ(polygons.size(), 4u);
  EXPECT_EQ(polygons[0].fill, kOdGiFillAlways);
  EXPECT_EQ(polygons[0].alpha, 125);
  EXPECT_EQ(polygons[1].fill, kOdGiFillNever);
  // The left face is at +0.15: the band runs from it to 0.1 outside.
  double lo = 1e9, hi = -1e9;
  for (const OdGePoint3d& p : polygons[0].points) {
    lo = std::min(lo, p.y);
    hi = std::max(hi, p.y);
  }
  EXPECT_NEAR(lo, 0.15, 1e-9);
  EXPECT_NEAR(hi, 0.25, 1e-9);
}

TEST_F(WallDrawing, GripsOnTheCurrentStoreyOnly) {
  const OdDbObjectId level = addLevel(1.5, VhLevelObj::kCurrent);
  const OdDbObjectId id = addWall({0, 0}, {4, 0}, level);
  OdDbGripDataPtrArray grips;
  // The host has no current storey set yet, so the call is refused and the array stays empty.
  EXPECT_EQ(open(id)->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eInvalidInput);
  EXPECT_TRUE(grips.empty());
  d.host.currentLevel = level;
  ASSERT_EQ(open(id)->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(grips.size(), 3u);
  // The middle grip comes first although its index is 1; the start grip, index 0, follows. Code
  // that takes a grip's array position for its index would move the wrong point.
  EXPECT_NEAR(grips[0]->gripPoint().x, 2.0, kTol);
  EXPECT_NEAR(grips[0]->gripPoint().z, 1.5, kTol);
  EXPECT_EQ(static_cast<VhGripAppData*>(grips[0]->appData())->index, 1);
  EXPECT_EQ(static_cast<VhGripAppData*>(grips[1]->appData())->index, 0);
  EXPECT_EQ(static_cast<VhGripAppData*>(grips[2]->appData())->kind, 1);
}

// Runs the moves one after another on the same wall, so each step starts from the line that the
// last one left.
TEST_F(WallDrawing, GripMovesKeepTheSide) {
  const OdDbObjectId level = addLevel(0.0, VhLevelObj::kCurrent);
  const OdDbObjectId id = addWall({0, 0}, {4, 0}, level);  // side point below
  OdStaticRxObject<VhGripAppData> start, middle, end;
  start.index = 0;
  middle.index = 1;
  end.index = 2;
  // Each move opens the wall for write and closes it with the statement, so the reads that follow
  // see the finished result.
  const auto move = [&](OdStaticRxObject<VhGripAppData>& grip, const OdGeVector3d& by) {
    OdDbVoidPtrArray grips;
    grips.push_back(&grip);
    EXPECT_EQ(open(id, OdDb::kForWrite)->moveGripPointsAt(grips, by, 0), eOk);
  };
  // The side is read as the sign of a cross product, which holds for whatever direction the wall
  // has after a move.
  const auto side = [&]() {
    VhWallObjPtr w = open(id);
    const OdGeVector2d d = w->getLocationLine().direction();
    return d.crossProduct(w->sidePoint() - w->getLocationLine().startPoint());  // < 0: right
  };
  // The middle grip shifts the whole wall: from (0, 0)-(4, 0) to (1, 2)-(5, 2).
  move(middle, OdGeVector3d(1, 2, 0));
  EXPECT_NEAR(open(id)->getLocationLine().startPoint().y, 2.0, kTol);
  EXPECT_LT(side(), 0.0);
  // The end dragged round the start: the side stays on the right of the wall direction.
  move(end, OdGeVector3d(-8, 0.5, 0));
  EXPECT_NEAR(open(id)->getLocationLine().endPoint().x, -3.0, kTol);
  EXPECT_LT(side(), 0.0);
  move(start, OdGeVector3d(0, 3, 0));
  EXPECT_LT(side(), 0.0);
  // A move that leaves less than 0.01 is dropped.
  const OdGeLineSeg2d before = open(id)->getLocationLine();
  const OdGePoint2d e = before.endPoint(), s = before.startPoint();
  // The start would land at (e.x + 0.005, e.y), leaving a wall 0.005 long. The call still returns
  // eOk, so a caller cannot tell from the result that nothing moved.
  move(start, OdGeVector3d(e.x - s.x + 0.005, e.y - s.y, 0));
  EXPECT_TRUE(open(id)->getLocationLine().isEqualTo(before));
  // The network's snap counter shows that the grip moves went through it and did not just set the
  // new points.
  EXPECT_GT(network.snaps, 0);
}

// The order of the points is part of what is checked: the middle snap gives the face toward the
// side point first, the perpendicular snap the centre line before that face.
TEST_F(WallDrawing, SnapPoints) {
  const OdDbObjectId level = addLevel(0.0, VhLevelObj::kCurrent);
  const OdDbObjectId id = addWall({0, 0}, {4, 0}, level);
  const auto snap = [&](OdDb::OsnapMode mode, const OdGePoint3d& pick, const OdGePoint3d& last) {
    OdGePoint3dArray points;
    OdIntArray ids;
    const OdResult r = open(id)->getOsnapPoints(mode, 0, pick, last, OdGeMatrix3d(), points, ids);
    EXPECT_EQ(r, eOk);
    return points;
  };
  EXPECT_EQ(snap(OdDb::kOsModeEnd, {}, {}).size(), 8u);
  const OdGePoint3dArray mid = snap(OdDb::kOsModeMid, {}, {});
  ASSERT_EQ(mid.size(), 3u);
  EXPECT_NEAR(mid[0].y, -0.15, kTol);  // toward the side first
  // The perpendicular is dropped from the last point (1, 5), not from the pick, which is left at
  // the origin.
  const OdGePoint3dArray perp = snap(OdDb::kOsModePerp, {}, {1, 5, 0});
  ASSERT_EQ(perp.size(), 3u);
  EXPECT_NEAR(perp[0].y, 0.0, kTol);
  EXPECT_NEAR(perp[1].y, -0.15, kTol);
  struct Near {
    double pickY, want;
  };
  // Halfway between the centre line and a face the face wins.
  for (const Near& n : {Near{0.01, 0.0}, Near{0.075, 0.15}, Near{-0.075, -0.15}, Near{0.4, 0.15}, Near{-0.4, -0.15}}) {
    const OdGePoint3dArray near = snap(OdDb::kOsModeNear, {2, n.pickY, 0}, {});
    ASSERT_EQ(near.size(), 1u);
    EXPECT_NEAR(near[0].y, n.want, kTol) << n.pickY;
  }
  OdGePoint3dArray points;
  OdIntArray ids;
  // This wall has no storey and is in no drawing, so the snap is refused.
  VhWallObjPtr loose = VhWallObj::createObject();
  EXPECT_EQ(loose->getOsnapPoints(OdDb::kOsModeEnd, 0, {}, {}, OdGeMatrix3d(), points, ids), eInvalidInput);
}


TEST_F(WallDrawing, PlainExportIsOneSolidFillPerLoopInTheWallsLayer) {
  odDxfInitialize();
  {
    // The layer has to exist before the wall is made, because a wall takes its layer at creation
    // and falls back to layer 0. The block closes the table before the wall looks for it.
    OdSmartPtr<OdDbSymbolTable> layers =
        OdDbSymbolTable::cast(d.db->getLayerTableId().openObject(OdDb::kForWrite).get());
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OdString(u"VhWallsLayerName"));
    layers->add(layer.get());
  }
  const OdDbObjectId id = addWall({5e5, 5e6}, {5e5 + 4, 5e6}, addLevel(0.0, VhLevelObj::kCurrent));
  OdDbDatabasePtr target = newElementsTestDatabase();
  {
    // The target is a separate database with its own layer table, so the same name is added there
    // for the exported entities.
    OdSmartPtr<OdDbSymbolTable> layers =
        OdDbSymbolTable::cast(target->getLayerTableId().openObject(OdDb::kForWrite).get());
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OdString(u"VhWallsLayerName"));
    layers->add(layer.get());
  }
  EXPECT_TRUE(open(id)->writePlainEntities(target, 1));
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("vh_walls_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "walls.dxf";
  target->writeFile(OdString::fromUtf8(file.string()), OdDb::kDxf);
  // The facts are read out before the directory is removed, so the checks below no longer need the
  // file.
  const std::string facts = checkHatchDxf(file.string());
  fs::remove_all(dir);
  // Searching for a fragment leaves room for other facts in the text, and the whole text is
  // printed when the fragment is not found.
  EXPECT_NE(facts.find("polyline VhWallsLayerName 1 4"), std::string::npos) << facts;
  EXPECT_NE(facts.find("hatch VhWallsLayerName SOLID 1 PolylinePath"), std::string::npos) << facts;
}

}  // namespace
