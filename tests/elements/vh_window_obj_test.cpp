// Windows: kind, sizes and areas from the structure, niche values, glazing top, structure change,
// flip grip, filing, host record, outlines per shape, plan and 3D drawing with bridge bands and
// jamb marks.
#include "elements/vh_window_obj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "guest_test_support.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/gi/OdGiTextStyle.h"

namespace {

constexpr double kTol = 1e-9;
constexpr double kPi = 3.14159265358979323846;

// Most tests keep the reference that window() returns and change the structure through it after
// the window is placed. The next check then expects the new values, so a window has to look its
// structure up at each read and must not keep a copy of it.
class Windows : public GuestTest {
protected:
  // A window on the host at the position with the structure number and width.
  OdDbObjectId addWindow(const OdDbObjectId& host, const OdGePoint2d& at, int structure, double width = 1.0,
                         double height = 1.0, double bottom = 0.9) {
    // Value-initialised, so a field not set below goes to createWindow as zero.
    vhWindowData r{};
    r.structure = structure;
    r.width = width;
    r.height = height;
    r.bottomHeight = bottom;
    r.guestFlag = 1;
    return add(createWindow(&r, at, levelId, host, OdDbObjectId()));
  }
  // Opens for reading unless told otherwise; the calls here that change a window pass kForWrite.
  static VhWindowObjPtr win(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return open<VhWindowObj>(id, mode);
  }
  // Structure 2 of the sample: reference 1.0 x 1.0 with an upper part of 1.0 x 0.3.
  VhStrTrasp& sampleTwo() {
    // Returned by reference so that a test can add more to the structure later, as the areas test
    // does with a lower part.
    VhStrTrasp& s = window(2, 1.0);
    s.referenceHeight = 1.0;
    s.upperSizeSet = 1;
    s.upperWidth = 1.0;
    s.upperHeight = 0.3;
    return s;
  }
};

// The structure's kind decides the opening mask, 1 for kind 6 and 3 for kind 9, and the window
// follows when its number is given to another kind.
TEST_F(Windows, KindAndSizeFromTheStructure) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0});
  window(3, 1.2, 6);
  const OdDbObjectId id = addWindow(wall, {2, 0}, 3, 0.9);
  EXPECT_EQ(win(id)->structureKind(), 6);
  EXPECT_EQ(win(id)->openingMask(), 1);
  EXPECT_FALSE(win(id)->isCurtainWallGlazed());
  window(3, 1.2, 9);  // the same number as a curtain wall wins
  EXPECT_EQ(win(id)->structureKind(), 9);
  EXPECT_EQ(win(id)->openingMask(), 3);
  EXPECT_TRUE(win(id)->isCurtainWallGlazed());

  struct Row {
    double upperWidth;
    bool overrides;
    double width;
    OdUInt8 ownSize;
  };
  // The upper width has to exceed the structure's 1.2 by a margin before it overrides: 1.201 is
  // 0.001 wider and counts, 1.2009 is 0.0009 wider and does not.
  for (const Row& row : {Row{1.201, true, 1.2, 0}, Row{1.2009, false, 0.9, 1}}) {
    SCOPED_TRACE(row.upperWidth);
    VhStrTrasp& s = window(4, 1.2, 6);
    s.upperSizeSet = 1;
    s.upperWidth = row.upperWidth;
    const OdDbObjectId w = addWindow(wall, {5, 0}, 4, 0.9);
    // Set in both rows, so the 0 read back in the first row comes from the structure overriding
    // the size, not from a flag that was never set.
    win(w, OdDb::kForWrite)->setOwnSizeFlag(1);
    EXPECT_EQ(win(w)->structureOverridesSize(), row.overrides);
    EXPECT_NEAR(win(w)->getWidth(), row.width, kTol);
    EXPECT_EQ(win(w)->ownSizeFlag(), row.ownSize);
    // When the structure overrides, the two widths differ: getWidth gives the structure's 1.2 and
    // effectiveWidth the upper part's 1.201. Otherwise both are the window's own 0.9.
    EXPECT_NEAR(win(w)->effectiveWidth(), row.overrides ? row.upperWidth : 0.9, kTol);
  }
}

TEST_F(Windows, AreasAndOutlineWithTheUpperAndLowerParts) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0});
  VhStrTrasp& s = sampleTwo();
  const OdDbObjectId id = addWindow(wall, {2, 0}, 2, 1.0);
  EXPECT_NEAR(win(id)->grossArea(), 1.0, 1e-9);
  // The gross area leaves the parts out, 1.0 x 1.0; the net area adds the upper one, 1.0 + 1.0 x
  // 0.3 = 1.3.
  EXPECT_NEAR(win(id)->netArea(), 1.3, 1e-9);
  // The sizes count once the set flag is on. The same window now gains 1.0 x 0.5, which takes the
  // net area from 1.3 to 1.8.
  s.lowerSizeSet = 1;
  s.lowerWidth = 1.0;
  s.lowerHeight = 0.5;
  EXPECT_NEAR(win(id)->netArea(), 1.8, 1e-9);
  // The outline with the parts starts at the lower part's bottom, in the wall plane.
  const std::vector<OdGePoint3d> outline = win(id)->getOutline({2, 0}, 3.0);
  ASSERT_GE(outline.size(), 4u);
  // Start values beyond any real height, so the first point replaces both.
  double lowest = 1e300, highest = -1e300;
  for (const OdGePoint3d& p : outline) {
    EXPECT_NEAR(p.y, 0.0, kTol);
    lowest = std::min(lowest, p.z);
    highest = std::max(highest, p.z);
  }
  // Elevation 3.0 plus bottom 0.9 less the lower part's 0.5 gives 3.4; the top is 3.0 + 0.9 + 1.0
  // + 0.3 = 5.2.
  EXPECT_NEAR(lowest, 3.0 + 0.9 - 0.5, kTol);
  EXPECT_NEAR(highest, 3.0 + 0.9 + 1.0 + 0.3, kTol);
  // Without a structure: no outline and no areas.
  const OdDbObjectId bare = addWindow(wall, {6, 0}, 99);
  EXPECT_TRUE(win(bare)->getOutline({6, 0}, 0.0).empty());
  EXPECT_EQ(win(bare)->grossArea(), 0.0);
  EXPECT_EQ(win(bare)->netArea(), 0.0);
}

TEST_F(Windows, OutlinesPerShapeLieInTheWallPlane) {
  const OdDbObjectId wall = addWall({5e6, 5e6}, {5e6, 5e6 + 10});  // along +Y at a large offset
  VhStrTrasp& s = window(5, 1.0);
  const OdDbObjectId id = addWindow(wall, {5e6, 5e6 + 3}, 5, 1.0);
  struct Row {
    OdUInt32 shape;
    std::size_t minPoints;
    double area;
  };
  // On a 1 x 1 window, shape 0 fills the square, shape 1 the circle of radius 0.5 (0.785) and
  // shape 4 half the square. A regular polygon of 40 points in that circle has an area of 0.782,
  // so 0.01 leaves room for an outline made of chords.
  for (const Row& row : {Row{0, 4, 1.0}, Row{1, 40, kPi * 0.25}, Row{4, 3, 0.5}}) {
    SCOPED_TRACE(row.shape);
    s.shape = row.shape;
    const std::vector<OdGePoint3d> outline = win(id)->openingOutline({5e6, 5e6 + 3}, 0.0, 0, 0);
    ASSERT_GE(outline.size(), row.minPoints);
    // The wall runs along Y, so its plane is x = 5e6. Neighbouring doubles there are about 9.3e-10
    // apart, which makes kTol too tight; hence 1e-6.
    for (const OdGePoint3d& p : outline) EXPECT_NEAR(p.x, 5e6, 1e-6);
    EXPECT_NEAR(win(id)->grossArea(), row.area, 0.01);
  }
}

TEST_F(Windows, NicheValues) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0}, 0.3);
  VhStrTrasp& s = window(2, 1.0);
  const OdDbObjectId id = addWindow(wall, {2, 0}, 2, 1.0, 1.0, 0.9);
  struct Row {
    double depth, area, volume;
  };
  // The area is width x depth and the volume also takes the height from the floor to the window's
  // top, 0.9 + 1.0: for depth 0.2 that is 0.2 and 0.2 x 1.9 = 0.38. A depth equal to the wall's
  // 0.3 still counts; 0.31 goes past the wall and gives zero for both.
  for (const Row& row : {Row{0.0, 0.0, 0.0}, Row{0.2, 0.2, 0.38}, Row{0.3, 0.3, 0.57}, Row{0.31, 0.0, 0.0}}) {
    SCOPED_TRACE(row.depth);
    win(id, OdDb::kForWrite)->setBottomDepth(row.depth);
    EXPECT_NEAR(win(id)->nichePlanArea(), row.area, kTol);
    EXPECT_NEAR(win(id)->nicheVolume(), row.volume, kTol);
  }
  // A lower part that sets its own width: the plan area takes it, the volume adds its prism.
  s.lowerSizeSet = 1;
  s.lowerWidth = 0.8;
  s.lowerHeight = 0.5;
  win(id, OdDb::kForWrite)->setBottomDepth(0.3);
  EXPECT_NEAR(win(id)->nichePlanArea(), 0.24, kTol);
  // 0.12 + 0.3 = 0.42, less than the 0.57 found without a lower part: the part's own prism, 0.5
  // high and 0.8 wide, takes the place of the 0.9 below the window.
  EXPECT_NEAR(win(id)->nicheVolume(), 0.5 * 0.3 * 0.8 + 1.0 * 0.3 * 1.0, kTol);
}

TEST_F(Windows, EquivalentTopHeightBranches) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0});
  const OdDbObjectId bare = addWindow(wall, {1, 0}, 98, 1.0, 1.4, 0.8);
  EXPECT_NEAR(win(bare)->equivalentTopHeight(), 2.2, kTol);  // no structure
  VhStrTrasp& curtain = window(97, 1.0, 9);
  // A top height that a window of another kind would use; for kind 9 the result stays height +
  // bottom, 1.4 + 0.8.
  curtain.topHeight = 0.5;
  EXPECT_NEAR(win(addWindow(wall, {3, 0}, 97, 1.0, 1.4, 0.8))->equivalentTopHeight(), 2.2, kTol);

  VhStrTrasp& s = window(7, 1.0);
  s.referenceHeight = 1.0;
  // The window's own height, 1.4, differs from the reference height of 1.0, so the sums below show
  // which of the two a branch uses.
  const OdDbObjectId id = addWindow(wall, {6, 0}, 7, 1.0, 1.4, 0.8);
  EXPECT_NEAR(win(id)->equivalentTopHeight(), 2.2, kTol);  // nothing set: height + bottom
  s.sillHeight = 0.2;
  EXPECT_NEAR(win(id)->equivalentTopHeight(), 1.0, kTol);  // the sill: bottom + sill
  s.hostValues19to27[3] = 1.0;  // a shaped glazing
  // Area 1.0 over width 1.0, plus 0.2 and 0.8, makes 2.0. The window's own 1.4 no longer enters.
  EXPECT_NEAR(win(id)->equivalentTopHeight(), 1.0 + 0.2 + 0.8, 1e-9);  // |area| / W + G + B
  s.shape = 1;
  // The area term falls from 1.0 to 0.393 + 0.5 = 0.893, so the height falls from 2.0 to 1.893.
  EXPECT_NEAR(win(id)->equivalentTopHeight(), 0.5 * kPi * 0.5 * 0.5 + 0.5 + 0.2 + 0.8, 1e-9);
  s.shape = 0;
  // The sill and the glazing value are still set, so this also checks that the top part is taken
  // before them.
  s.topHeight = 0.4;  // a top part that counts: gross area / W + bottom
  EXPECT_NEAR(win(id)->equivalentTopHeight(), win(id)->grossArea() / 1.0 + 0.8, 1e-9);
}

TEST_F(Windows, StructureChangeFlipGripAndCurtainWallValues) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0});
  window(3, 1.25);
  const OdDbObjectId id = addWindow(wall, {2, 0}, 2, 0.9);
  win(id, OdDb::kForWrite)->changeStructure(5, 3, 0);  // a door kind: ignored, no error
  EXPECT_EQ(win(id)->structureNumber(), 2);
  win(id, OdDb::kForWrite)->changeStructure(6, 3, 0);
  EXPECT_EQ(win(id)->structureNumber(), 3);
  EXPECT_NEAR(win(id)->getWidth(), 1.25, kTol);  // its own size not set: the structure's
  win(id, OdDb::kForWrite)->changeStructure(6, 44, 0);
  EXPECT_EQ(win(id)->structureNumber(), -1);  // not in the catalogue

  // The flip grip: shapes 2 and 5 only; 0 -> 2 -> 0, and 1 -> 0, each click 318.
  VhStrTrasp& s = window(8, 1.0);
  const OdDbObjectId flip = addWindow(wall, {6, 0}, 8);
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(win(flip)->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0), eOk);
  EXPECT_EQ(grips.size(), 1u);
  s.shape = 2;
  // Cleared so that the count below covers this call alone.
  grips.clear();
  ASSERT_EQ(win(flip)->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(grips.size(), 2u);
  // The flip grip is known by the index in its app data, which applyGripAction needs to tell it
  // from the first grip.
  EXPECT_EQ(gripAppDataOf(*grips[1])->index, VhWindowObj::kFlipGripIndex);
  for (const OdUInt8 expected : {2, 0}) {
    EXPECT_EQ(win(flip, OdDb::kForWrite)->applyGripAction(*grips[1]), eRebuild);
    EXPECT_EQ(win(flip)->flipHand(), expected);
  }
  win(flip, OdDb::kForWrite)->setFlipHand(1);
  EXPECT_EQ(win(flip, OdDb::kForWrite)->applyGripAction(*grips[1]), eRebuild);
  EXPECT_EQ(win(flip)->flipHand(), 0);
  // The first grip is not the flip grip: the click reports eOk instead of eRebuild and the hand
  // stays as it was.
  EXPECT_EQ(win(flip, OdDb::kForWrite)->applyGripAction(*grips[0]), eOk);
  EXPECT_EQ(win(flip)->flipHand(), 0);

  // The curtain-wall flag and code read 0 unless the structure is a curtain wall's.
  win(flip, OdDb::kForWrite)->setCurtainWallFlag(1);
  win(flip, OdDb::kForWrite)->setCurtainWallCode(6);
  EXPECT_EQ(win(flip)->curtainWallFlag(), 0);
  EXPECT_EQ(win(flip)->curtainWallCode(), 0);
  // Nothing is set again here. The 1 and the 6 were stored all along and show as soon as the
  // structure's kind is 9, so the setters must keep values that the getters hide.
  window(8, 1.0, 9);
  EXPECT_EQ(win(flip)->curtainWallFlag(), 1);
  EXPECT_EQ(win(flip)->curtainWallCode(), 6);
}

// The window's own block as a version of it files it, after the guest's block.
std::vector<OdUInt8> windowBlock(const VhWindowObj& w, OdInt16 version) {
  // The same filer type as the reading side in FilingVersions, so both agree on the format.
  OdDbMemoryFiler out(OdDb::kCopyFiler, w.database());
  // The qualified call runs the guest's writer and skips the window's override, which leaves the
  // window's own block to be written by hand for any version.
  w.VhGuestObj::dwgOutFields(&out);
  out.wrInt16(version);
  if (version >= 1) {
    out.wrBool(true);
    out.wrDouble(0.15);
  }
  // Not an else: version 2 holds the fields of version 1 and then its own. The order has to match
  // what dwgInFields reads, since the filer marks no field by name.
  if (version >= 2) {
    out.wrBool(true);
    out.wrInt32(6);
  }
  return out.buffer();
}

TEST_F(Windows, FilingVersions) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0});
  // Kind 9 is needed, as the curtain-wall flag and code would otherwise read 0 in each row.
  window(4, 1.0, 9);
  const OdDbObjectId id = addWindow(wall, {2, 0}, 4);
  struct Row {
    OdInt16 version;
    OdResult result;
    double depth;
    OdUInt8 flag;
    OdInt32 code;
  };
  // Version 1 has no flag or code, so they stay 0. The version 3 bytes do hold 0.15, yet the depth
  // stays 0.0, which shows that a newer block is refused before its fields are taken.
  for (const Row& row : {Row{1, eOk, 0.15, 0, 0}, Row{2, eOk, 0.15, 1, 6}, Row{3, eMakeMeProxy, 0.0, 0, 0}}) {
    SCOPED_TRACE(row.version);
    const std::vector<OdUInt8> bytes = windowBlock(*win(id), row.version);
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(bytes);
    VhWindowObjPtr fresh = VhWindowObj::createObject();
    ASSERT_EQ(fresh->dwgInFields(&in), row.result);
    EXPECT_EQ(fresh->bottomDepth(), row.depth);
    const OdDbObjectId back = add(fresh);
    EXPECT_EQ(win(back)->curtainWallFlag(), row.flag);
    EXPECT_EQ(win(back)->curtainWallCode(), row.code);
  }
}

TEST_F(Windows, HostRecordRoundTrip) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0});
  sampleTwo();
  const OdDbObjectId id = addWindow(wall, {2, 0}, 2, 1.0);
  vhWindowData back{};
  fillWindowDataRecord(&back, win(id).get());
  EXPECT_EQ(back.structure, 2);
  EXPECT_EQ(back.hostWallHandle, static_cast<std::uint64_t>(wall.handle()));
  EXPECT_EQ(back.width, 1.0);
  EXPECT_EQ(back.bottomHeight, 0.9);
  EXPECT_EQ(back.guestFlag, 1);
  EXPECT_NEAR(back.grossArea, 1.0, 1e-9);
  EXPECT_NEAR(back.netArea, 1.3, 1e-9);
  back.width = 1.4;
  // The record's setback is the window's bottom depth, checked below.
  back.setback = 0.1;
  back.hostWallHandle = 0;  // never read back: the window keeps its host
  vhEntityData record{};
  record.kind = VH_KIND_WINDOW;
  // The record points at the local variable, so the width changed further down reaches the second
  // call without setting the payload again.
  record.payload = &back;
  win(id, OdDb::kForWrite)->setFromHostRecord(&record);
  EXPECT_EQ(win(id)->getWidth(), 1.4);
  EXPECT_EQ(win(id)->bottomDepth(), 0.1);
  EXPECT_EQ(win(id)->hostId(), wall);
  // The payload is still a valid window record with a new width; the kind alone makes the window
  // leave it, and the width stays 1.4.
  record.kind = VH_KIND_DOOR;
  back.width = 2.0;
  win(id, OdDb::kForWrite)->setFromHostRecord(&record);
  EXPECT_EQ(win(id)->getWidth(), 1.4);
}

TEST_F(Windows, PlanDrawing) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0}, 0.3);
  sampleTwo();
  const OdDbObjectId id = addWindow(wall, {2, 0}, 2, 1.0);
  {
    TracingViewportDraw vd(viewport());
    win(id)->drawNormal(&vd, nullptr, OdGiTextStyle());
    const auto lines = vd.traced.of(TracedPrimitive::kPolyline);
    ASSERT_EQ(lines.size(), 2u);  // the rectangle and the glass line
    // A polyline closes by repeating its first corner, so the rectangle has 5 points; the filled
    // polygon below closes itself and has 4.
    EXPECT_EQ(lines[0].points.size(), 5u);
    EXPECT_NEAR(lines[1].points[0].y, 0.0, kTol);
    const auto fills = vd.traced.of(TracedPrimitive::kPolygon);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].points.size(), 4u);
    EXPECT_EQ(fills[0].fill, kOdGiFillAlways);
  }
  // Without a storey: nothing in plan, the transient symbol at elevation 0.
  open<VhLevelObj>(levelId, OdDb::kForWrite)->setElevation(3.0);
  // The third argument, the storey, is null although the host wall is given, and the window is
  // never added to the drawing.
  VhWindowObjPtr loose = createWindow(nullptr, {2, 0}, OdDbObjectId(), wall, OdDbObjectId());
  TracingViewportDraw vd(viewport());
  loose->drawNormal(&vd, nullptr, OdGiTextStyle());
  EXPECT_TRUE(vd.traced.traced.empty());
  TracingWorldDraw wd;
  EXPECT_TRUE(loose->worldDrawTransient(&wd));
  const auto lines = wd.traced.of(TracedPrimitive::kPolyline);
  // Without this the loop below would pass on an empty drawing.
  ASSERT_FALSE(lines.empty());
  for (const TracedPrimitive& t : lines)
    for (const OdGePoint3d& p : t.points) EXPECT_EQ(p.z, 0.0);
}

// The band and reveal polygons of each colour, by the colour's red byte.
std::map<int, int> countByRed(const std::vector<TracedPrimitive>& polygons) {
  // A colour that was not drawn gets no entry, so the tests can compare whole maps and find an
  // unexpected band as well as a missing one.
  std::map<int, int> out;
  for (const TracedPrimitive& t : polygons) ++out[t.colour.red()];
  return out;
}

TEST_F(Windows, BridgeBandsByEdge) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0}, 0.3);
  plain(61, 7, 1, 61);  // jamb, sill and lintel bridges: red bytes 61, 62, 63
  plain(62, 7, 1, 62);
  plain(63, 7, 1, 63);
  VhStrTrasp& s = window(2, 1.0);
  s.jambBridgeNumber = 61;
  s.sillBridgeNumber = 62;
  s.lintelBridgeNumber = 63;
  const OdDbObjectId id = addWindow(wall, {2, 0}, 2, 1.0);
  // Each call draws into a fresh recorder under the given view mode and keeps the three bridge
  // colours, so the window's other polygons stay out of the counts.
  const auto bands = [&](int mode) {
    setViewMode(mode);
    TracingViewportDraw vd(viewport());
    win(id)->drawThermal(&vd, nullptr, OdGiTextStyle());
    std::vector<TracedPrimitive> out;
    for (const TracedPrimitive& t : vd.traced.of(TracedPrimitive::kPolygon))
      if (t.colour.red() >= 61 && t.colour.red() <= 63) out.push_back(t);
    return countByRed(out);
  };
  EXPECT_TRUE(bands(5).empty());  // no room at the host wall
  network.roomSides[wall] = {{levelId, OdGeVector2d(0, -1)}};
  // Two polygons an edge, a band and a reveal: two jambs make 4, the sill 2 and the lintel 2.
  EXPECT_EQ(bands(5), (std::map<int, int>{{61, 4}, {62, 2}, {63, 2}}));
  for (const int mode : {1, 2, 3, 4}) EXPECT_TRUE(bands(mode).empty()) << mode;
  s.lintelBridgeNumber = 0;
  // A lintel without a bridge of its own takes the jamb's, 4 + 2 = 6.
  EXPECT_EQ(bands(6), (std::map<int, int>{{61, 6}, {62, 2}}));
  s.jambBridgeNumber = 0;
  // With no jamb bridge either, the lintel has nothing to fall back on and the sill alone is
  // drawn.
  EXPECT_EQ(bands(7), (std::map<int, int>{{62, 2}}));
  s.jambBridgeNumber = 61;
  s.shape = 1;  // round: the closing edge takes the jamb colour
  const std::map<int, int> round = bands(8);
  EXPECT_EQ(round.count(62), 0u);
  // At two polygons an edge, more than 8 means more than the four edges of a rectangle.
  EXPECT_GT(round.at(61), 8);
}

TEST_F(Windows, BandsLieOnTheWallFaceTowardTheNormal) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0}, 0.3);
  plain(61, 7, 1, 61);
  VhStrTrasp& s = window(2, 1.0);
  s.jambBridgeNumber = 61;
  const OdDbObjectId id = addWindow(wall, {2, 0}, 2, 1.0);
  network.roomSides[wall] = {{levelId, OdGeVector2d(0, -1)}};
  setViewMode(5);
  TracingViewportDraw vd(viewport());
  win(id)->drawThermal(&vd, nullptr, OdGiTextStyle());
  // If no band is drawn these values stay, and both checks at the end fail.
  double minY = 1e300, maxY = -1e300;
  for (const TracedPrimitive& t : vd.traced.of(TracedPrimitive::kPolygon))
    if (t.colour.red() == 61)
      for (const OdGePoint3d& p : t.points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        // The window is centred on x = 2 and 1.0 wide, so its jambs are at 1.5 and 2.5, and a band
        // may reach 0.05 past them.
        EXPECT_LE(p.x, 2.5 + 0.05 + 1e-9);
        EXPECT_GE(p.x, 1.5 - 0.05 - 1e-9);
      }
  // From the window plane out to 4 mm in front of the face the normal points to.
  EXPECT_NEAR(minY, -0.154, 1e-9);
  // The wall's face is at -0.15, half its thickness of 0.3, and 4 mm more gives the -0.154 above;
  // nothing is drawn on the side away from the normal.
  EXPECT_NEAR(maxY, 0.0, 1e-9);
}

TEST_F(Windows, PartPrismsOfACurtainWallAreNotWidened) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0}, 0.3);
  for (const int kind : {6, 9}) {
    SCOPED_TRACE(kind);
    VhStrTrasp& s = window(20 + kind, 1.0, kind);
    s.upperSizeSet = 1;
    s.upperWidth = 2.0;
    s.upperHeight = 0.3;
    const OdDbObjectId id = addWindow(wall, {5, 0}, 20 + kind, 1.0, 1.0, 0.9);
    TracingViewportDraw vd(viewport());
    win(id)->drawThermal(&vd, nullptr, OdGiTextStyle());
    double reach = 0.0;
    int prismSides = 0;
    for (const TracedPrimitive& t : vd.traced.of(TracedPrimitive::kPolygon)) {
      // A side of the upper prism is a closed quadrilateral, 5 points, lying wholly at or above
      // the window's top at 0.9 + 1.0 = 1.9.
      bool above = t.points.size() == 5;
      for (const OdGePoint3d& p : t.points) above = above && p.z >= 1.9 - 1e-9;
      if (!above) continue;
      ++prismSides;
      for (const OdGePoint3d& p : t.points) reach = std::max(reach, std::abs(p.x - 5.0));
    }
    EXPECT_EQ(prismSides, 4);
    // Measured from the window's centre at x = 5: kind 6 takes the part's width of 2.0 and reaches
    // 1.0, while kind 9 keeps the window's width of 1.0 and reaches 0.5.
    EXPECT_NEAR(reach, kind == 9 ? 0.5 : 1.0, 1e-9);
  }
}

TEST_F(Windows, JambMarksInPlanOnlyInBridgeModes) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0}, 0.3);
  plain(61, 7, 1, 61);
  VhStrTrasp& s = window(2, 1.0);
  s.jambBridgeNumber = 61;
  const OdDbObjectId id = addWindow(wall, {2, 0}, 2, 1.0);
  // The modes on both sides of the limit, 4 and 5, and one further out on each side.
  for (const int mode : {1, 4, 5, 8}) {
    SCOPED_TRACE(mode);
    setViewMode(mode);
    TracingViewportDraw vd(viewport());
    win(id)->drawNormal(&vd, nullptr, OdGiTextStyle());
    int marks = 0;
    for (const TracedPrimitive& t : vd.traced.of(TracedPrimitive::kPolygon))
      if (t.colour.red() == 61) {
        ++marks;
        EXPECT_EQ(t.points.size(), 5u);
      }
    // One mark for each jamb. No room side is set on the wall in this test, so unlike the bands in
    // 3D the marks do not depend on a room.
    EXPECT_EQ(marks, mode >= 5 ? 2 : 0);
  }
}

}  // namespace
