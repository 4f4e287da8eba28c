// Pixel probes of the legend entities on the off-screen device: an element label with its tag,
// attribute text and leader (no ink at the labelled point with the empty arrow, a filled arrow
// with the default one), and legend tables (the merged title has no inner line, grids that are
// off draw nothing, backgrounds fill or stay empty). The view shows 40 x 24 world units on the
// 200 x 120 surface, 5 pixels per unit, the origin in the middle.

#include <gtest/gtest.h>

#include <cmath>

#include "../gs/gs_test_support.h"
#include "legend_test_support.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

class LegendRenderTest : public GsFixture {
protected:
  static void SetUpTestSuite() { odEntsInitialize(); }
  void SetUp() override {
    GsFixture::SetUp();
    view->setView(OdGePoint3d(0, 0, 100), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 40, 24);
    db = testHost().createDatabase(true, OdDb::kMetric);
  }
  void TearDown() override {
    drawables.clear();
    GsFixture::TearDown();
  }
  void show(const OdDbEntity* e) {
    drawables.push_back(OdSmartPtr<OdDbEntityDrawable>(new OdRxObjectImpl<OdDbEntityDrawable>(), kOdRxObjAttach));
    drawables.back()->setEntity(e);
    view->add(drawables.back().get(), nullptr);
    update();
  }
  // Draws the shown entities again after they changed.
  void redraw() {
    view->eraseAll();
    for (const auto& d : drawables) view->add(d.get(), nullptr);
    update();
  }
  // Ink within a pixel or so of a point on a thin line.
  bool inkNear(const OdGePoint3d& p) const {
    return inkIn(p - OdGeVector3d(0.25, 0.25, 0), p + OdGeVector3d(0.25, 0.25, 0));
  }
  Rgba at(const OdGePoint3d& world) const {
    const OdGePoint3d d = toDevice(world);
    return pixel(static_cast<int>(std::floor(d.x)), static_cast<int>(std::floor(d.y)));
  }
  static bool ink(const Rgba& p) { return p[0] > 60 || p[1] > 60 || p[2] > 60; }
  // Any ink within a world box.
  bool inkIn(const OdGePoint3d& a, const OdGePoint3d& b) const {
    const OdGePoint3d da = toDevice(a), db2 = toDevice(b);
    for (int x = int(std::min(da.x, db2.x)); x <= int(std::max(da.x, db2.x)); ++x) {
      for (int y = int(std::min(da.y, db2.y)); y <= int(std::max(da.y, db2.y)); ++y) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && ink(pixel(x, y))) return true;
      }
    }
    return false;
  }
  OdDbDatabasePtr db;
  std::vector<OdSmartPtr<OdDbEntityDrawable>> drawables;
};

TEST_F(LegendRenderTest, LabelShowsTagTextAndLineButNothingAtItsPoint) {
  const LabelFixtureIds ids = addLabelStyle(db);
  const OdGePoint3d p(-10, -4, 0);
  OdDbMLeaderPtr label = makeLabel(db, ids, {4, 2, 0}, p);
  show(label);
  EXPECT_TRUE(inkNear({-3.5, -1.0, 0})) << "along the line";  // between the arrow's end and the tag
  EXPECT_TRUE(inkIn({4.9, 2.9, 0}, {5.1, 3.1, 0})) << "tag corner";
  EXPECT_TRUE(inkIn({2.9, 0.9, 0}, {3.1, 1.1, 0})) << "tag corner";
  EXPECT_TRUE(inkIn({3.4, 1.4, 0}, {4.6, 2.6, 0})) << "text inside the tag";
  EXPECT_FALSE(inkIn({-10.5, -4.5, 0}, {-9.5, -3.5, 0})) << "the empty arrow leaves the point bare";

  // The default arrow: a filled triangle at the point.
  label->setArrowSymbolId(OdDbObjectId());
  redraw();
  const OdGeVector3d dir = (OdGePoint3d(3, 2, 0) - p).normal();
  EXPECT_TRUE(ink(at(p + dir * 3.0)));
  EXPECT_TRUE(ink(at(p + dir * 3.0 + OdGeVector3d(-dir.y, dir.x, 0) * 0.3)));

  // Moved, the line lands on the tag's bottom side; removed, it is gone.
  label->setArrowSymbolId(ids.noneBlock);
  label->setFirstVertex(0, {4, -8, 0});
  label->updateLeaderLinePosition();
  redraw();
  EXPECT_TRUE(inkNear({4, -2, 0}));
  EXPECT_FALSE(inkNear({-3.5, -1.0, 0}));
  label->removeLeaderLine(0);
  redraw();
  EXPECT_FALSE(inkIn({3.8, -3, 0}, {4.2, -1, 0}));
  EXPECT_TRUE(inkIn({4.9, 2.9, 0}, {5.1, 3.1, 0}));
}

struct TableParts {
  OdDbObjectId style;
  OdDbTablePtr table;
};

// A 3 x 3 table at (-10, 8) with columns 4, 6 and 5 wide, title merged over the row.
TableParts makeTable(OdDbDatabase* db) {
  TableParts t;
  OdDbTableStylePtr style = OdDbTableStyle::createObject();
  style->setTextHeight(1.0);
  style->setVertCellMargin(1.0);
  OdDbDictionaryPtr dict = OdDbDictionary::cast(db->getTableStyleDictionaryId(true).openObject(OdDb::kForWrite));
  t.style = dict->setAt(u"L", style);
  t.table = OdDbTable::createObject();
  t.table->setDatabaseDefaults(db);
  t.table->setTableStyle(t.style);
  t.table->setPosition({-10, 8, 0});
  t.table->setSize(3, 3);
  t.table->setWidth(15);
  t.table->setColumnWidth(0, 4);
  t.table->setColumnWidth(1, 6);
  t.table->mergeCells(0, 0, 0, 2);
  t.table->setTextString(0, 0, u"T");
  return t;
}

TEST_F(LegendRenderTest, MergedTitleHasNoInnerLine) {
  TableParts t = makeTable(db);
  show(t.table);
  const double rowH = t.table->rowHeight(0);  // 3 units
  // The line between columns 0 and 1 (x = -6): in the data rows, not in the title.
  EXPECT_TRUE(inkIn({-6.2, 8 - rowH - 1.5, 0}, {-5.8, 8 - rowH - 1.5, 0}));
  EXPECT_FALSE(inkIn({-6.4, 8 - 1.5, 0}, {-5.6, 8 - 1.5, 0}));
  EXPECT_TRUE(inkIn({-10.2, 8 - 1.5, 0}, {-9.8, 8 - 1.5, 0}));  // the left border
}

TEST_F(LegendRenderTest, GridOffDrawsNoLineAndBackgroundsFillOrNot) {
  TableParts t = makeTable(db);
  t.table->setTextString(0, 0, u"");
  OdDbTableStylePtr style = OdDbTableStyle::cast(t.style.openObject(OdDb::kForWrite));
  style->setGridVisibility(OdDb::kInvisible);
  style->setBackgroundColor(OdCmColor(OdCmEntityColor::fromColorIndex(257)));
  style.release();
  show(t.table);
  EXPECT_FALSE(inkIn({-11, 9, 0}, {6, -2, 0}));

  style = OdDbTableStyle::cast(t.style.openObject(OdDb::kForWrite));
  style->setBackgroundColor(OdCmColor(OdCmEntityColor(255, 0, 0)), OdDb::kDataRow);
  style.release();
  redraw();
  const double top = 8 - t.table->rowHeight(0) - t.table->rowHeight(1);
  const Rgba data = at({0, top - 1.5, 0});
  EXPECT_GT(data[0], 200);
  EXPECT_LT(data[1], 40);
  EXPECT_FALSE(ink(at({0, 8 - 1.5, 0})));  // the title keeps no fill
}

}  // namespace
