// A storey's background drawing on the off-screen device: what lies outside its clip rectangle
// is not drawn, what lies inside is, and the rectangle's frame is blue.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "element_host_fixture.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_selectable_obj.h"
#include "engine/vh_cad_settings.h"
#include "gs_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbXRefMan.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/ents/OdDbLine.h"
#include "od/gs/OdGsView.h"
#include "od/rx/OdStaticRxObject.h"
#include "structures/vh_arch_settings.h"

namespace {

namespace fs = std::filesystem;

class BackgroundLevels : public TestLevelContent {
public:
  OdDbObjectId backgroundRefId() const override { return background; }
  OdDbObjectId background;
};

class BlockRefRender : public GsFixture {
protected:
  void SetUp() override {
    GsFixture::SetUp();
    odEntsInitialize();
    registerElementsTestDatabase();
    VhCadSettings::rxInit();
    VhArchSettings::rxInit();
    VhLevelObj::rxInit();
    VhSelectableObj::rxInit();
    VhGripAppData::rxInit();
    VhBlockRefObj::rxInit();
    dir = fs::temp_directory_path() / ("vh_blockref_render_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    drawing.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
    VhBlockRefObj::rxUninit();
    VhGripAppData::rxUninit();
    VhSelectableObj::rxUninit();
    VhLevelObj::rxUninit();
    VhArchSettings::rxUninit();
    VhCadSettings::rxUninit();
    ElementsTestDatabase::rxUninit();
    odEntsUninitialize();
    GsFixture::TearDown();
  }

  // Writes the referenced drawing (the square's four sides) and references it from model space
  // at `offset`, clipped to the square's extents.
  OdSmartPtr<VhBlockRefObj> reference(const OdGeVector3d& offset) {
    OdDbDatabasePtr source = testHost().createDatabase(true, OdDb::kMetric);
    {
      OdDbBlockTableRecordPtr space =
          OdDbBlockTableRecord::cast(source->getModelSpaceId().openObject(OdDb::kForWrite));
      const OdGePoint3d c[] = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
      for (int i = 0; i < 4; ++i) {
        OdDbLinePtr line = OdDbLine::createObject();
        line->setDatabaseDefaults(source);
        line->setStartPoint(c[i]);
        line->setEndPoint(c[(i + 1) % 4]);
        space->appendOdDbEntity(line);
      }
    }
    const std::string path = (dir / "plan.dwg").string();
    source->writeFile(OdString::fromUtf8(path));

    drawing = std::make_unique<HostedDrawing>();
    drawing->db->levels = &levels;
    OdDbBlockTableRecordPtr block =
        OdDbXRefManExt::addNewXRefDefBlock(drawing->db, OdString::fromUtf8(path), OdString(u"[Plan]"), false);
    EXPECT_EQ(OdDbXRefMan::load(block), eOk);
    OdSmartPtr<VhBlockRefObj> ref = VhBlockRefObj::createObject();
    ref->setBlockTableRecord(block->objectId());
    ref->setPosition(OdGePoint3d::kOrigin + offset);
    block.release();
    {
      OdDbBlockTableRecordPtr ms =
          OdDbBlockTableRecord::cast(drawing->db->getModelSpaceId().openObject(OdDb::kForWrite));
      ref->setDatabaseDefaults(drawing->db);
      levels.background = ms->appendOdDbEntity(ref);
    }
    ref->setLevelId(drawing->db->getModelSpaceId());
    ref->clipToBoundary();
    return ref;
  }

  void show(const OdSmartPtr<VhBlockRefObj>& ref, const OdGePoint3d& centre) {
    OdSmartPtr<LambdaDrawable> d = OdRxObjectImpl<LambdaDrawable>::createObject();
    d->perView = [this, ref](OdGiViewportDraw* vd) {
      drawing->host.planViewports.insert(OdDbObjectId(vd->viewportObjectId()));  // a plan view
      ref->viewportDraw(vd);
    };
    view->setView(centre + OdGeVector3d(0, 0, 100), centre, OdGeVector3d::kYAxis, 40.0, 24.0);
    view->add(d.get(), nullptr);
    update();
    view->eraseAll();
  }
  bool litNear(const OdGePoint3d& world) const {
    return anyPixelNear(world, [](const Rgba& c) { return c[0] + c[1] + c[2] > 60; });
  }
  bool colourNear(const OdGePoint3d& world, int r, int g, int b) const {
    return anyPixelNear(world, [&](const Rgba& c) { return c[0] == r && c[1] == g && c[2] == b; });
  }

  std::unique_ptr<HostedDrawing> drawing;
  BackgroundLevels levels;
  fs::path dir;
};

TEST_F(BlockRefRender, ALineOutsideTheClipIsNotDrawnAndTheFrameIsBlue) {
  // Near the origin and on a national grid: the clip is kept in world terms either way.
  for (const OdGeVector3d offset : {OdGeVector3d(0, 0, 0), OdGeVector3d(5e5, 5e6, 0)}) {
    SCOPED_TRACE(offset.y);
    OdSmartPtr<VhBlockRefObj> ref = reference(offset);
    // The clip's left edge dragged 10 to the right: the square's left side now lies outside it
    // and the bottom side is cut at about x 10.
    OdStaticRxObject<VhGripAppData> edge;
    edge.index = 0;
    OdDbVoidPtrArray moved;
    moved.append(&edge);
    ASSERT_EQ(ref->moveGripPointsAt(moved, OdGeVector3d(10, 0, 0), 0), eOk);
    const double left = ref->clipBoundaryPoints()[0].x - offset.x;
    ASSERT_NEAR(left, 10.0 - 0.01 * std::hypot(20.0, 20.0), 1e-6);

    const OdGePoint3d o = OdGePoint3d::kOrigin + offset;
    show(ref, o + OdGeVector3d(10, 10, 0));
    EXPECT_FALSE(litNear(o + OdGeVector3d(0, 10, 0)));   // the left side, outside
    EXPECT_FALSE(litNear(o + OdGeVector3d(5, 0, 0)));    // the bottom side's cut-off half
    EXPECT_TRUE(litNear(o + OdGeVector3d(15, 0, 0)));    // the bottom side's kept half
    EXPECT_TRUE(litNear(o + OdGeVector3d(20, 10, 0)));   // the right side, inside
    EXPECT_TRUE(colourNear(o + OdGeVector3d(left, 10, 0), 0, 0, 255));  // the frame
    EXPECT_FALSE(litNear(o + OdGeVector3d(4, 10, 0)));   // nothing else left of the frame
  }
}

}  // namespace
