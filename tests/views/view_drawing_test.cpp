// What the plan view shows on its window: the drawing in the viewport's camera on the viewport's
// background colour, kept per viewport in the drawing's CAD settings, and written as PNG.
#include <filesystem>

#include "od/base/OdCmColor.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/ents/OdDbLine.h"
#include "od/gs/OdGsPngWriter.h"
#include "views_fixture.h"
#include "win/WinSurface.h"
#include "win/WinWindow.h"

namespace {

class ViewDrawing : public ViewsTest {
protected:
  void SetUp() override {
    ViewsTest::SetUp();
    doc = createDocument();
    ASSERT_NE(doc, nullptr);
    frameActiveViewport(doc);
    // A red line across the middle of the view, from x = -40 to 40 (pixels 20 to 180).
    OdDbBlockTableRecordPtr ms =
        OdDbBlockTableRecord::cast(doc->database()->getModelSpaceId().openObject(OdDb::kForWrite));
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(doc->database());
    line->setStartPoint(OdGePoint3d(-40, 0, 0));
    line->setEndPoint(OdGePoint3d(40, 0, 0));
    line->setColor(OdCmColor(OdCmEntityColor(255, 0, 0)));
    ms->appendOdDbEntity(line.get());
    line.release();
    ms.release();
    view = addView(doc, kPlanName);
    ASSERT_NE(view, nullptr) << text(buffer);
    window = static_cast<HWND>(static_cast<VhViewBase*>(view)->hostRecord().hwnd);
  }

  VhDocBase* doc = nullptr;
  vhViewHandle view = nullptr;
  HWND window = nullptr;
};

TEST_F(ViewDrawing, ShowsTheLineOnTheViewportBackground) {
  vhViewUpdate(view);
  EXPECT_EQ(windowPixel(window, 100, 100), (Rgb{255, 0, 0}));
  EXPECT_EQ(windowPixel(window, 30, 100), (Rgb{255, 0, 0}));
  // Beyond the line's ends and off it: the default background 0x3A3A3A.
  EXPECT_EQ(windowPixel(window, 100, 40), (Rgb{0x3A, 0x3A, 0x3A}));
  EXPECT_EQ(windowPixel(window, 190, 100), (Rgb{0x3A, 0x3A, 0x3A}));
  const OdString png = path("plan.png");
  ASSERT_EQ(odgsSaveSurfacePng(window, png.toUtf8()), eOk);
  EXPECT_GT(std::filesystem::file_size(png.toUtf8()), 0u);
}

TEST_F(ViewDrawing, BackColourIsKeptForTheViewportAndDrawn) {
  EXPECT_EQ(static_cast<std::uint32_t>(vhViewGetBackColor(view)), 0xFF3A3A3Au);
  // Red in the low byte.
  vhViewSetBackColor(view, static_cast<int32_t>(0xFF102030u));
  EXPECT_EQ(static_cast<std::uint32_t>(vhViewGetBackColor(view)), 0xFF102030u);
  vhViewUpdate(view);
  EXPECT_EQ(windowPixel(window, 100, 40), (Rgb{0x30, 0x20, 0x10}));
  // A null view answers the documented defaults.
  EXPECT_EQ(static_cast<std::uint32_t>(vhViewGetBackColor(nullptr)), 0xFF000000u);
  float x = 0, y = 0;
  vhViewGetGridUnit(nullptr, &x, &y);
  EXPECT_EQ(x, 10.0f);
  EXPECT_EQ(y, 10.0f);
}

TEST_F(ViewDrawing, RegenShowsAnEntityAddedAfterTheFirstFrame) {
  vhViewUpdate(view);
  EXPECT_EQ(windowPixel(window, 100, 60), (Rgb{0x3A, 0x3A, 0x3A}));
  OdDbBlockTableRecordPtr ms =
      OdDbBlockTableRecord::cast(doc->database()->getModelSpaceId().openObject(OdDb::kForWrite));
  OdDbLinePtr line = OdDbLine::createObject();
  line->setDatabaseDefaults(doc->database());
  line->setStartPoint(OdGePoint3d(-40, 20, 0));
  line->setEndPoint(OdGePoint3d(40, 20, 0));
  line->setColor(OdCmColor(OdCmEntityColor(0, 0, 255)));
  ms->appendOdDbEntity(line.get());
  line.release();
  ms.release();
  vhViewRegen(view);
  vhViewUpdate(view);
  EXPECT_EQ(windowPixel(window, 100, 60), (Rgb{0, 0, 255}));
}

}  // namespace
