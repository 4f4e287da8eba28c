// The storey's background drawing: filing, the host's colour and scale, the clip rectangle and
// its grips, the missing-file text, the interruptible preview and the log fragment.
#include "elements/vh_block_ref_obj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>

#include "element_host_fixture.h"
#include "elements/vh_grip_app_data.h"
#include "elements_test_support.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/db/OdDbXRefMan.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbSpatialFilter.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/gi/OdGiWorldDraw.h"
#include "recording_geometry.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/rx/OdStaticRxObject.h"
#include "win/WinMessagePump.h"
#include "win/WinMessages.h"

namespace {

namespace fs = std::filesystem;
constexpr double kTol = 1e-9;

// A level content whose background is the id the test gives.
class BackgroundLevels : public TestLevelContent {
public:
  // A null id, the initial value, means the storey has no background.
  OdDbObjectId backgroundRefId() const override { return background; }
  OdDbObjectId background;
};

// Counts the lines drawn, posts a mouse move to the thread's queue after `postAfter` of them,
// and keeps the texts.
class CountingGeometry : public RecordingGeometry {
public:
  void polyline(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d* normal, OdGsMarker marker) override {
    // The count goes up before the test, so postAfter = -1 posts nothing and a positive value
    // posts once. A null window puts the message in the calling thread's own queue, which is the
    // queue the preview looks at.
    if (++lines == postAfter) PostMessageW(nullptr, WM_MOUSEMOVE, 0, 0);
    if (keepLines) RecordingGeometry::polyline(n, p, normal, marker);
  }
  void text(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d&, const OdChar* msg, OdInt32,
            bool, const OdGiTextStyle* style) override {
    texts.push_back({position, OdString(msg), style ? style->textSize() : 0.0});
  }
  struct Text {
    OdGePoint3d position;
    OdString message;
    double size;
  };
  long lines = 0;
  long postAfter = -1;
  bool keepLines = true;
  std::vector<Text> texts;
};

class CountingWorldDraw : public OdGiWorldDraw {
public:
  // Both accessors give the same recorder, so a line is counted whichever one the drawing code
  // uses. They are const but hand out non-const references, hence the mutable members.
  OdGiGeometry& rawGeometry() const override { return geometry_; }
  OdGiWorldGeometry& geometry() const override { return geometry_; }
  OdGiSubEntityTraits& subEntityTraits() const override { return traits; }
  mutable RecordingTraits traits;
  mutable CountingGeometry geometry_;
};

// The queue belongs to the thread and outlives a test, so a mouse message left behind could stop a
// later preview too early.
void drainMouseMessages() {
  MSG m;
  while (PeekMessageW(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
}

OdDbObjectId addLine(OdDbBlockTableRecord* block, const OdGePoint3d& a, const OdGePoint3d& b) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->setDatabaseDefaults(block->database());
  line->setStartPoint(a);
  line->setEndPoint(b);
  return block->appendOdDbEntity(line);
}

// Sets up a host drawing, a storey whose background the test controls, and a small source drawing
// on disk that addReference attaches as an external reference. The source is a real file, so that
// a test can delete it and see the load fail.
class BlockRef : public ::testing::Test {
protected:
  void SetUp() override {
    d.db->levels = &levels;
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("vh_blockref_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The referenced drawing: a 20 x 20 square of lines from the origin.
    OdDbDatabasePtr source = newElementsTestDatabase();
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(source->getModelSpaceId().openObject(OdDb::kForWrite));
    const OdGePoint3d c[] = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
    for (int i = 0; i < 4; ++i) addLine(space, c[i], c[(i + 1) % 4]);
    space.release();
    // The ampersand is there for the XML test, which expects it escaped.
    path = (dir / "plan & site.dwg").string();
    source->writeFile(OdString::fromUtf8(path));
  }
  void TearDown() override {
    // levels is declared after d and so destroyed before it; clearing the pointer keeps the host
    // database from holding a dead object.
    d.db->levels = nullptr;
    drainMouseMessages();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // A reference of the drawing in model space, loaded, on a storey whose background it is.
  VhBlockRefObjPtr addReference(bool clip = true) {
    OdDbBlockTableRecordPtr block =
        OdDbXRefManExt::addNewXRefDefBlock(d.db, OdString::fromUtf8(path), OdString(u"[Plan]"), false);
    EXPECT_EQ(OdDbXRefMan::load(block), eOk);
    blockId = block->objectId();
    block.release();
    VhBlockRefObjPtr ref = VhBlockRefObj::createObject();
    ref->setBlockTableRecord(blockId);
    refId = appendToModelSpace(d.db, ref);
    ref->setLevelId(d.db->getModelSpaceId());
    levels.background = refId;
    // The clip is computed from the drawing's extents, so it comes after the load.
    if (clip) ref->clipToBoundary();
    return ref;
  }
  std::vector<OdDbEntityPtr> referenced() const {
    std::vector<OdDbEntityPtr> out;
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject());
    for (const OdDbObjectId& id : block->entityIds()) out.push_back(OdDbEntity::cast(id.openObject()));
    return out;
  }
  static vhEntityData record(vhBlockRefData& data) {
    vhEntityData r{};
    r.kind = VH_KIND_BLOCK_REF;
    // The record points at the caller's data, not at a copy. Tests change data between calls and
    // pass the same record again, and data has to outlive it.
    r.payload = &data;
    return r;
  }

  HostedDrawing d;
  BackgroundLevels levels;
  fs::path dir;
  std::string path;
  OdDbObjectId blockId, refId;
};

TEST_F(BlockRef, FilingReadsEachVersion) {
  VhBlockRefObjPtr ref = addReference(false);
  ref->setOwnColors(false);
  ref->setSourcePath(OdString(u"C:\\plans\\plan.dwg"));
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  ref->dwgOutFields(&out);
  {
    VhBlockRefObjPtr back = VhBlockRefObj::createObject();
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(out.buffer());
    ASSERT_EQ(back->dwgInFields(&in), eOk);
    EXPECT_EQ(back->levelId(), d.db->getModelSpaceId());
    EXPECT_FALSE(back->ownColors());
    EXPECT_EQ(back->sourcePath(), OdString(u"C:\\plans\\plan.dwg"));
  }
  struct Case {
    OdInt16 version;
    OdResult result;
    bool readsLevel;
  };
  for (const Case& c : {Case{1, eOk, true}, Case{0, eOk, false}, Case{3, eMakeMeProxy, false}}) {
    OdDbMemoryFiler block(OdDb::kCopyFiler, d.db);
    // The qualified call writes the plain block reference part; the version and body after it are
    // filled in by hand. Each version gets the same body, so what is read depends on the version
    // alone.
    ref->OdDbBlockReference::dwgOutFields(&block);
    block.wrInt16(c.version);
    block.wrSoftPointerId(d.db->getModelSpaceId());
    block.wrBool(false);
    block.wrUInt8(7);
    VhBlockRefObjPtr back = VhBlockRefObj::createObject();
    back->setSourcePath(OdString(u"kept?"));
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(block.buffer());
    EXPECT_EQ(back->dwgInFields(&in), c.result) << c.version;
    // The object's fields are not checked after a refusal.
    if (c.result != eOk) continue;
    // Version 0 takes nothing after its number and keeps the defaults: null storey, own colours
    // on, spare byte 1. Version 1 takes the id, false and 7.
    EXPECT_EQ(back->levelId().isNull(), !c.readsLevel) << c.version;
    EXPECT_EQ(back->ownColors(), !c.readsLevel) << c.version;
    EXPECT_EQ(back->spareByte(), c.readsLevel ? 7 : 1) << c.version;
    // Neither version files a path, and reading clears the one set before.
    EXPECT_TRUE(back->sourcePath().isEmpty()) << c.version;
  }
}

TEST_F(BlockRef, HostRecordRecoloursOnlyOnAChangeAndScalesAboutTheAnchor) {
  VhBlockRefObjPtr ref = addReference();
  vhBlockRefData data{};
  data.ownColors = 0;
  data.color = 0x00204080;  // red 0x80, green 0x40, blue 0x20
  data.alpha = 200;
  data.scaleX = data.scaleY = 1.0;
  vhEntityData r = record(data);
  ref->setFromHostRecord(&r);
  for (const OdDbEntityPtr& e : referenced()) {
    EXPECT_EQ(e->entityColor().red(), 0x80);
    EXPECT_EQ(e->transparency().alpha(), 200);
  }
  // The same record again leaves the drawing's entities alone.
  {
    OdDbEntityPtr first = OdDbEntity::cast(referenced()[0]->objectId().openObject(OdDb::kForWrite));
    // Serves as a marker: if the repeated record recoloured the entities, index 3 would be gone.
    first->setColorIndex(3);
  }
  ref->setFromHostRecord(&r);
  EXPECT_EQ(referenced()[0]->colorIndex(), 3);
  // Only the alpha changes: the drawing follows.
  data.alpha = 100;
  ref->setFromHostRecord(&r);
  for (const OdDbEntityPtr& e : referenced()) EXPECT_EQ(e->transparency().alpha(), 100);

  // (1, 1) to (2, 2) about the centre (10, 10, 0) of the drawing.
  data.scaleX = data.scaleY = 2.0;
  ref->setFromHostRecord(&r);
  // The position starts at the origin, so each coordinate becomes 10 + 2 * (0 - 10) = -10.
  // scaleAnchor is still 0 here, which selects the centre.
  EXPECT_NEAR(ref->position().x, -10.0, kTol);
  EXPECT_NEAR(ref->position().y, -10.0, kTol);
  EXPECT_NEAR(ref->position().z, 0.0, kTol);

  // Rotated, the anchor (the minimum corner) stays where it is in the world.
  ref->setRotation(0.7);
  // Once turned, the square's minimum corner is no longer the minimum of its world extents, so the
  // anchor must be taken in block coordinates. There it is (0, 0, 0), and the unequal scales 0.5
  // and 3 must leave its world place alone.
  data.scaleAnchor = 1;
  const OdGePoint3d before = ref->blockTransform() * OdGePoint3d(0, 0, 0);
  data.scaleX = 0.5;
  data.scaleY = 3.0;
  ref->setFromHostRecord(&r);
  const OdGePoint3d after = ref->blockTransform() * OdGePoint3d(0, 0, 0);
  EXPECT_NEAR(before.distanceTo(after), 0.0, 1e-9);

  // Scales that collapse or overflow the drawing leave the entity as it is.
  const OdGePoint3d position = ref->position();
  // The colour changes along with the bad scale, so the unchanged 0x80 shows that the whole record
  // is refused and not just its scale.
  for (const double bad : {0.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    data.scaleX = bad;
    data.color = 0x000000FF;
    ref->setFromHostRecord(&r);
    EXPECT_DOUBLE_EQ(ref->scaleFactors().sx, 0.5);
    EXPECT_EQ(ref->position(), position);
    EXPECT_EQ(ref->entityColor().red(), 0x80);
  }
}

TEST_F(BlockRef, ClipRectangleGripsAndEdgeDrags) {
  VhBlockRefObjPtr ref = addReference();
  // The clip is the drawing's box grown on each side by one hundredth of its diagonal: 0.01 *
  // 28.284 = 0.283, so it runs from -0.283 to 20.283.
  const double m = 0.01 * std::hypot(20.0, 20.0);
  const OdGePoint3dArray p = ref->clipBoundaryPoints();
  // The corners go clockwise: p[0] is lower left, p[1] upper left, p[2] upper right.
  ASSERT_EQ(p.size(), 4u);
  EXPECT_NEAR(p[0].x, -m, kTol);
  EXPECT_NEAR(p[0].y, -m, kTol);
  EXPECT_NEAR(p[2].x, 20 + m, kTol);
  EXPECT_NEAR(p[1].y, 20 + m, kTol);
  OdGeExtents3d ext;
  ASSERT_EQ(ref->getGeomExtents(ext), eOk);
  // The extents follow the clip rectangle and not the lines, which end at 20.
  EXPECT_NEAR(ext.maxPoint().x, 20 + m, kTol);

  OdDbGripDataPtrArray grips;
  ASSERT_EQ(ref->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(grips.size(), 6u);
  // Grip 0 sits in the middle and stands for the whole entity. Grip 1 belongs to edge 0, so the
  // place in the array and the edge index differ by one.
  EXPECT_NEAR(grips[0]->gripPoint().x, 10.0, kTol);
  EXPECT_EQ(gripAppDataOf(*grips[0])->index, VhGripAppData::kWholeEntityIndex);
  EXPECT_EQ(gripAppDataOf(*grips[1])->index, 0);
  EXPECT_EQ(gripAppDataOf(*grips[1])->kind, VhGripAppData::kEdgeKind);

  // Edge 0 (the left side, p0 to p1) dragged right by far more than the width stops at the
  // opposite side.
  OdStaticRxObject<VhGripAppData> edge;
  edge.index = 0;
  OdDbVoidPtrArray moved;
  // The array holds the address of a stack object, so edge has to stay in scope until the last use
  // of moved further down.
  moved.append(&edge);
  // The rectangle is 20.566 wide, so an offset of 100 is cut to that and the left side lands on
  // the right one, at 20.283.
  ASSERT_EQ(ref->moveGripPointsAt(moved, OdGeVector3d(100, 0, 0), 0), eOk);
  const OdGePoint3dArray q = ref->clipBoundaryPoints();
  EXPECT_NEAR(q[0].x, 20 + m, kTol);
  EXPECT_NEAR(q[1].x, 20 + m, kTol);
  EXPECT_NEAR(q[2].x, 20 + m, kTol);

  OdStaticRxObject<VhGripAppData> past;
  past.index = 4;
  OdDbVoidPtrArray bad;
  bad.append(&past);
  EXPECT_EQ(ref->moveGripPointsAt(bad, OdGeVector3d(1, 0, 0), 0), eInvalidInput);

  // A copy being dragged without filter, when the storey's background has no clip either, does
  // nothing.
  VhBlockRefObjPtr copy = VhBlockRefObj::createObject();
  copy->setBlockTableRecord(blockId);
  copy->setDatabaseDefaults(d.db);
  copy->setLevelId(d.db->getModelSpaceId());
  levels.background = OdDbObjectId();
  EXPECT_EQ(copy->moveGripPointsAt(moved, OdGeVector3d(1, 0, 0), 0), eInvalidInput);
  EXPECT_TRUE(copy->dragBoundary().empty());
  // With a clipped background, the copy previews the drag on its corners.
  levels.background = refId;
  // The copy has no clip of its own, so the corners come from the background's. The drag above
  // left that rectangle without width, and -1 pulls its left side out again.
  EXPECT_EQ(copy->moveGripPointsAt(moved, OdGeVector3d(-1, 0, 0), 0), eOk);
  EXPECT_EQ(copy->dragBoundary().size(), 4u);
}

TEST_F(BlockRef, WithoutClipNoExtentsNoGripsNoFrame) {
  VhBlockRefObjPtr ref = addReference(false);
  OdGeExtents3d given(OdGePoint3d(1, 2, 3), OdGePoint3d(4, 5, 6));
  EXPECT_EQ(ref->getGeomExtents(given), eInvalidExtents);
  // A failing call leaves the caller's extents untouched.
  EXPECT_EQ(given.maxPoint(), OdGePoint3d(4, 5, 6));
  OdDbGripDataPtrArray grips;
  EXPECT_EQ(ref->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  EXPECT_TRUE(grips.empty());
  EXPECT_TRUE(ref->clipBoundaryPoints().empty());
}

TEST_F(BlockRef, MissingFileIsToldAboveTheClipAndNothingWithoutOne) {
  VhBlockRefObjPtr ref = addReference();
  const OdGePoint3dArray p = ref->clipBoundaryPoints();
  // Loading again after the file is gone sets the status that worldDraw reports on.
  fs::remove(path);
  {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject(OdDb::kForWrite));
    EXPECT_NE(OdDbXRefMan::load(block), eOk);
    EXPECT_EQ(block->xrefStatus(), OdDb::kXrfFileNotFound);
  }
  CountingWorldDraw wd;
  EXPECT_FALSE(ref->worldDraw(&wd));
  ASSERT_EQ(wd.geometry_.texts.size(), 1u);
  const auto& t = wd.geometry_.texts[0];
  EXPECT_EQ(t.message, OdString(u"File not found: ") + OdString::fromUtf8(path));
  EXPECT_DOUBLE_EQ(t.size, 0.5);
  EXPECT_NEAR(t.position.x, p[0].x, kTol);
  // The text starts at the left edge, 1.5 text heights above the top side: 20.283 + 0.75 = 21.033.
  EXPECT_NEAR(t.position.y, p[1].y + 1.5 * 0.5, kTol);

  OdSmartPtr<OdDbSpatialFilter> filter = getSpatialFilter(ref, OdDb::kForRead);
  ASSERT_FALSE(filter.isNull());
  filter.release();
  ASSERT_EQ(OdDbIndexFilterManager::removeFilter(ref, OdDbSpatialFilter::desc()), eOk);
  CountingWorldDraw none;
  ref->worldDraw(&none);
  EXPECT_TRUE(none.geometry_.texts.empty());
}

TEST_F(BlockRef, SelfContainingBlockStopsAndXmlEscapesThePath) {
  VhBlockRefObjPtr ref = addReference();
  {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject(OdDb::kForWrite));
    OdDbBlockReferencePtr inner = OdDbBlockReference::createObject();
    // The block now contains a reference to itself. Code that follows nested references without
    // noticing the block it is already in would not end, so the calls below also test that they
    // return.
    inner->setBlockTableRecord(blockId);
    block->appendOdDbEntity(inner);
  }
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject(OdDb::kForWrite));
  OdCmColor red;
  red.setRGB(255, 0, 0);
  recolorBlockEntities(block, red, OdCmTransparency(OdUInt8(90)));
  resetBlockEntityColors(block);
  block.release();
  for (const OdDbEntityPtr& e : referenced()) EXPECT_TRUE(e->entityColor().isByLayer());
  VhBlockRefObjPtr preview = VhBlockRefObj::createObject();
  preview->setBlockTableRecord(blockId);
  CountingWorldDraw wd;
  EXPECT_TRUE(drawBlockContents(preview, &wd, preview));
  EXPECT_EQ(wd.geometry_.lines, 4);  // the block's own lines once

  std::ostringstream xml;
  ref->writeXml(xml);
  EXPECT_NE(xml.str().find("plan &amp; site.dwg</path>"), std::string::npos) << xml.str();
  EXPECT_NE(xml.str().find("<geomExtents><min x=\""), std::string::npos) << xml.str();
}

TEST_F(BlockRef, PreviewOfALargeBlockStopsAtAQueuedMouseMessage) {
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(d.db->getBlockTableId().openObject(OdDb::kForWrite));
  OdDbBlockTableRecordPtr big = OdDbBlockTableRecord::createObject();
  big->setName(OdString(u"Big"));
  const OdDbObjectId bigId = blocks->add(big);
  blocks.release();
  for (int i = 0; i < 100000; ++i) addLine(big, OdGePoint3d(i, 0, 0), OdGePoint3d(i, 1, 0));
  big.release();
  VhBlockRefObjPtr preview = VhBlockRefObj::createObject();
  preview->setBlockTableRecord(bigId);
  drainMouseMessages();
  CountingWorldDraw wd;
  wd.geometry_.keepLines = false;
  wd.geometry_.postAfter = 500;
  EXPECT_FALSE(drawBlockContents(preview, &wd, preview));
  EXPECT_EQ(wd.geometry_.lines, 500);
  // The message is left in the queue for the host.
  MSG m;
  // Peeks without removing, since the preview must not swallow input meant for the host; TearDown
  // clears it.
  EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
}

}  // namespace
