/*
 * Exercises the obstruction base class through a minimal subclass whose outline the tests set
 * directly. The fixture lends the drawing a level model that builds simple shells and counts them,
 * so the tests can tell a kept shell from a rebuilt one. Face and shells are built on request and
 * kept until something marks them out of date; assigning the outline field marks nothing. The
 * remaining tests cover defaults, filing by version, and the path from an outline to a hatch and a
 * DXF file.
 */
#include "elements/vh_obstruction_obj.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "element_host_fixture.h"
#include "elements/vh_obstruction_shells.h"
#include "elements_test_support.h"
#include "geometry/solid/occ_utilities.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/dxf/OdDxfModule.h"
#include "od/ents/OdDbHatch.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/rx/OdRxDefineMembers.h"

// The smallest concrete obstruction: an outline the test sets.
class TestObstruction : public VhObstructionObj {
public:
  ODRX_DECLARE_MEMBERS(TestObstruction);
  OdArray<OdGePoint2d> outlinePoints() const override { return outline; }
  // A plain field, so assigning it does not tell the object that its face or shells are stale. The
  // tests use this to separate the kept geometry from the current outline.
  OdArray<OdGePoint2d> outline;
};
ODRX_DEFINE_MEMBERS(TestObstruction, VhObstructionObj, TestObstruction::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(TestObstruction);

namespace {

// A level model that answers a flat face of the outline, at z = 3 for the absolute elevation and
// z = 0 for the own one, and counts what it built.
class ShellLevels : public TestLevelContent, public VhObstructionShells {
public:
  ShellData obstructionShell(const OdDbObjectId& id, OdUInt8 mode) override {
    // Counted before the cast, so a request for an object of another class also counts. Slot 0 is
    // for mode 0 and slot 1 for any other mode.
    ++builds[mode == 0 ? 0 : 1];
    ShellData shell;
    OdSmartPtr<TestObstruction> o = TestObstruction::cast(id.openObject().get());
    if (o.isNull()) return shell;
    const double z = mode == kAbsoluteElevation ? 3.0 : 0.0;
    shell.beginFace(false);
    // Face vertices are numbered from 1, while the vertex array itself starts at 0.
    OdInt32 n = 1;
    for (const OdGePoint2d& p : o->outline) {
      shell.vertices.append(OdGePoint3d(p.x, p.y, z));
      shell.addFaceVertex(n++);
    }
    shell.endFace();
    return shell;
  }
  OdArray<OdGePoint2d> advancedObstructionOutline(const VhAdvancedObstructionObj&) override { return {}; }
  int builds[2] = {0, 0};
};

class Obstruction : public ::testing::Test {
protected:
  // The class must be registered before createObject can make one, and it stays registered for the
  // whole suite.
  static void SetUpTestSuite() { TestObstruction::rxInit(); }
  static void TearDownTestSuite() { TestObstruction::rxUninit(); }
  void SetUp() override { d.db->levels = &levels; }
  // The drawing holds only a raw pointer to the level model. Members are destroyed in reverse
  // order, levels before d, so the pointer is cleared here, before the drawing could be left with
  // a dangling one.
  void TearDown() override { d.db->levels = nullptr; }

  // With onStorey false the level id stays null, which is the case where no shell can be built.
  OdSmartPtr<TestObstruction> add(const OdArray<OdGePoint2d>& outline, bool onStorey = true) {
    OdSmartPtr<TestObstruction> o = TestObstruction::createObject();
    o->outline = outline;
    appendToModelSpace(d.db, o);
    if (onStorey) o->setLevelId(d.db->getModelSpaceId());  // any id: the stand-in answers every storey
    return o;
  }
  // Runs counterclockwise from the lower left corner and does not repeat the first point; whoever
  // uses the outline closes it.
  static OdArray<OdGePoint2d> square(double x0, double y0, double s) {
    OdArray<OdGePoint2d> pts;
    pts.append(OdGePoint2d(x0, y0));
    pts.append(OdGePoint2d(x0 + s, y0));
    pts.append(OdGePoint2d(x0 + s, y0 + s));
    pts.append(OdGePoint2d(x0, y0 + s));
    return pts;
  }

  HostedDrawing d;
  ShellLevels levels;
};

std::string xmlOf(const VhObstructionObj& o) {
  std::ostringstream out;
  o.writeXml(out);
  return out.str();
}

TEST_F(Obstruction, DefaultsTheirLogLinesAndTheBaseFrame) {
  OdSmartPtr<VhObstructionObj> o = VhObstructionObj::createObject();
  const std::string xml = xmlOf(*o);
  // The flag is written as "si" when set and as "no" when not. Below, the search string spans both
  // elements, so it also fixes their order.
  EXPECT_NE(xml.find("<constrainsHeight>si</constrainsHeight>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<height>1.0000000000</height>"), std::string::npos) << xml;
  o->setConstrainsHeight(false);
  o->setHeight(2.25);
  EXPECT_NE(xmlOf(*o).find("<constrainsHeight>no</constrainsHeight><height>2.2500000000</height>"), std::string::npos);
  const OrientedBox2d frame = o->placementFrame();
  // Without an outline the frame is still not empty: it has a half size of 0.001 each way.
  EXPECT_DOUBLE_EQ(frame.halfU, 0.001);
  EXPECT_DOUBLE_EQ(frame.halfV, 0.001);
  EXPECT_TRUE(o->outlinePoints().empty());
  EXPECT_FALSE(VhObstructionObj::cast(OdSmartPtr<OdDbEntity>(o)).isNull());
  EXPECT_TRUE(VhObstructionObj::cast(static_cast<OdRxObject*>(nullptr)).isNull());
}

TEST_F(Obstruction, FilingKeepsItsFieldsAndReadsOlderAndNewerBlocks) {
  OdSmartPtr<TestObstruction> o = add(square(0, 0, 1));
  o->setConstrainsHeight(false);
  o->setHeight(4.5);
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  o->dwgOutFields(&out);
  OdSmartPtr<TestObstruction> back = TestObstruction::createObject();
  OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
  in.attach(out.buffer());
  ASSERT_EQ(back->dwgInFields(&in), eOk);
  EXPECT_FALSE(back->constrainsHeight());
  EXPECT_DOUBLE_EQ(back->height(), 4.5);

  // A base block of version 0 keeps the defaults; one of version 2 is refused.
  for (const OdInt16 version : {OdInt16(0), OdInt16(2)}) {
    OdDbMemoryFiler block(OdDb::kCopyFiler, d.db);
    // The qualified call files only the VhSelectableObj part, so the obstruction's block can be
    // written by hand with any version. Its values, false and 9.0, differ from the defaults true
    // and 1.0, which exposes a read that takes them.
    o->VhSelectableObj::dwgOutFields(&block);
    block.wrInt16(version);
    block.wrBool(false);
    block.wrDouble(9.0);
    OdSmartPtr<TestObstruction> read = TestObstruction::createObject();
    OdDbMemoryFiler r(OdDb::kCopyFiler, d.db);
    r.attach(block.buffer());
    // Version 0 reads without error yet leaves both values alone, while version 2 is turned down.
    EXPECT_EQ(read->dwgInFields(&r), version == 0 ? eOk : eMakeMeProxy) << version;
    EXPECT_TRUE(read->constrainsHeight());
    EXPECT_DOUBLE_EQ(read->height(), 1.0);
  }
}

TEST_F(Obstruction, OutlineFaceIsBuiltOnceAndAFailedOneIsRetried) {
  OdSmartPtr<TestObstruction> bare = add({});
  // Fewer points than a face needs give a null face, and the object stays out of date so that a
  // later call tries again.
  EXPECT_TRUE(bare->outlineFace().IsNull());
  EXPECT_TRUE(bare->isFaceOutOfDate());
  bare->outline = square(0, 0, 2);  // retried on the next call
  EXPECT_NEAR(OCCUtilities::computeArea(bare->outlineFace()), 4.0, 1e-9);
  EXPECT_FALSE(bare->isFaceOutOfDate());

  // The larger offsets place the square far from the origin, at x = 1e6 and y = 1e7 for the last
  // one, where rounding is coarser; hence the wider tolerance of 1e-6.
  for (const double offset : {0.0, 5e6, 1e7}) {
    OdSmartPtr<TestObstruction> o = add(square(offset * 0.1, offset, 3));
    const TopoDS_Face& first = o->outlineFace();
    EXPECT_NEAR(OCCUtilities::computeArea(first), 9.0, 1e-6) << offset;
    o->outline = square(offset * 0.1, offset, 1);
    EXPECT_TRUE(o->outlineFace().IsSame(first)) << "no rebuild without an invalidation";
    // The mark makes the next call build from the 1 by 1 outline, so the area goes from 9 to 1.
    o->markFaceOutOfDate();
    EXPECT_NEAR(OCCUtilities::computeArea(o->outlineFace()), 1.0, 1e-6) << offset;
  }
}

TEST_F(Obstruction, ShellIsKeptPerModeAndStaysEmptyAndDirtyWithoutAStorey) {
  OdSmartPtr<TestObstruction> loose = add(square(0, 0, 1), false);
  // Without a storey the level model is not asked at all, which is why this call is missing from
  // the build counts below. The shell stays out of date, so it can still be built once a storey is
  // set.
  EXPECT_TRUE(loose->outlineShell(1).vertices.empty());
  EXPECT_TRUE(loose->isShellOutOfDate(1));
  OdGeExtents3d untouched;
  EXPECT_EQ(loose->getGeomExtents(untouched), eInvalidExtents);
  EXPECT_FALSE(untouched.isValidExtents());

  OdSmartPtr<TestObstruction> o = add(square(5e5, 5e6, 2));
  // The 3D drawing asks first, then the extents: each gets the shell of its own mode.
  EXPECT_DOUBLE_EQ(o->outlineShell(VhObstructionShells::kAbsoluteElevation).vertices[0].z, 3.0);
  OdGeExtents3d ext;
  ASSERT_EQ(o->getGeomExtents(ext), eOk);
  // The extents use the shell at the own elevation, z = 0. If both modes shared one kept shell,
  // the request just before would make this 3.0.
  EXPECT_DOUBLE_EQ(ext.maxPoint().z, 0.0);
  EXPECT_DOUBLE_EQ(ext.maxPoint().x, 5e5 + 2);
  for (int i = 0; i < 5; ++i) {
    o->outlineShell(0);
    o->outlineShell(1);
  }
  // The extents call made the mode 0 build and the first request the mode 1 build; the ten calls
  // in the loop added none.
  EXPECT_EQ(levels.builds[0], 1);
  EXPECT_EQ(levels.builds[1], 1);
  o->setHeight(2.0);  // an edit invalidates both
  o->outlineShell(0);
  o->outlineShell(1);
  EXPECT_EQ(levels.builds[0], 2);
  EXPECT_EQ(levels.builds[1], 2);
}

TEST_F(Obstruction, OutlineHatchClosesTheLoopAndTheExportWritesPolylineAndHatch) {
  OdSmartPtr<TestObstruction> o = add({});
  OdArray<OdGePoint2d> triangle;
  triangle.append(OdGePoint2d(0, 0));
  triangle.append(OdGePoint2d(4, 0));
  triangle.append(OdGePoint2d(0, 3));
  const OdSmartPtr<OdDbHatch> hatch = makeOutlineHatch(o, triangle, 2.5);
  ASSERT_FALSE(hatch.isNull());
  EXPECT_EQ(hatch->patternName(), OdString(u"ANSI31"));
  EXPECT_DOUBLE_EQ(hatch->patternScale(), 0.1);
  EXPECT_DOUBLE_EQ(hatch->elevation(), 2.5);
  ASSERT_EQ(hatch->numLoops(), 1);
  OdInt32 type = -1;
  OdGePoint2dArray vertices;
  OdGeDoubleArray bulges;
  hatch->getLoopAt(0, type, vertices, bulges);
  EXPECT_EQ(vertices.size(), 3u);  // three segments, the third back to the first point
  // The right triangle has legs 4 and 3, so its area is 4 * 3 / 2 = 6.
  EXPECT_NEAR(hatch->area(), 6.0, 1e-9);

  odDxfInitialize();
  OdDbDatabasePtr target = newElementsTestDatabase();
  // This obstruction has no outline points, and an empty outline is answered with false.
  EXPECT_FALSE(appendObstructionHatch(target, OdString(u"0"), OdCmColor(), o->outlinePoints()));
  OdArray<OdGePoint2d> far = triangle;
  // Moves the copy far from the origin, so the export is tried with large coordinates as well.
  for (OdGePoint2d& p : far) p += OdGeVector2d(5e5, 5e6);
  ASSERT_TRUE(appendObstructionHatch(target, OdString(u"0"), OdCmColor(), far));
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs in parallel from sharing a directory.
  const fs::path dir = fs::temp_directory_path() / ("vh_obstruction_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "obstruction.dxf";
  target->writeFile(OdString::fromUtf8(file.string()), OdDb::kDxf);
  const std::string facts = checkHatchDxf(file.string());
  // The facts are already in a string, so the directory can go before the checks, and a failed
  // check leaves no files behind.
  fs::remove_all(dir);
  EXPECT_NE(facts.find("polyline 0 1 3"), std::string::npos) << facts;
  EXPECT_NE(facts.find("hatch 0 ANSI31 0 PolylinePath"), std::string::npos) << facts;
  EXPECT_NE(facts.find("audit_errors 0"), std::string::npos) << facts;
}

}  // namespace
