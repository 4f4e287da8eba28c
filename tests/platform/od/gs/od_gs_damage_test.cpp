// An update after a change of some children of a root draws again only the rectangle where the
// picture changed, and the frame it leaves has every pixel of a full redraw: a child moved from
// one part of the record to another, erased, added, the lower of two overlapping children
// changed, a wide line moved, text written and moved, fills seen through (or not seen at all) over moving neighbours, an overlay drawn at every update moved or left where it was.
// Changes of the whole view (a pan) redraw the whole frame. The scene: 80 children of one root
// (more than two of the parts a record is drawn in), filled squares and outlines overlapping
// their neighbours, and a cursor cross drawn at every update over everything.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gs_test_support.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gs/GsGlView.h"
#include "od/gs/OdGsModel.h"
#include "od/gs/OdGsSelectionReactor.h"
#include "od/gs/OdGsView.h"
#include "win/WinSurface.h"
#include "win/WinWindow.h"

namespace {

constexpr int kChildren = 80;

// What a child draws: a square about its centre, filled or as an outline, of a colour and line
// weight.
struct ChildLook {
  double x = 0.0, y = 0.0, half = 4.0;
  OdCmEntityColor color;
  bool filled = true;
  OdDb::LineWeight weight = OdDb::kLnWt000;
  OdUInt8 alpha = 255;  // below 255: seen through, blended over what lies below
  const char16_t* text = nullptr;  // written across the square when set
};

// A persistent drawable of its own id, drawing what its look says.
class ChildDrawable : public OdGiDrawableImpl<> {
public:
  const ChildLook* look = nullptr;
  OdDbStub* stub = nullptr;
  bool isPersistent() const override { return true; }
  OdDbStub* id() const override { return stub; }
  bool worldDraw(OdGiWorldDraw* wd) const override {
    OdGiSubEntityTraits& t = wd->subEntityTraits();
    t.setTrueColor(look->color);
    t.setLineWeight(look->weight);
    if (look->alpha != 255) t.setTransparency(OdCmTransparency(look->alpha));
    const double x = look->x, y = look->y, h = look->half;
    const OdGePoint3d pts[] = {{x - h, y - h, 0}, {x + h, y - h, 0}, {x + h, y + h, 0}, {x - h, y + h, 0}, {x - h, y - h, 0}};
    if (look->filled) {
      t.setFillType(kOdGiFillAlways);
      wd->geometry().polygon(4, pts);
    } else {
      wd->geometry().polyline(5, pts);
    }
    if (look->text != nullptr) {
      OdGiTextStyle style;
      style.setTextSize(h);
      t.setTrueColor(OdCmEntityColor(255, 255, 255));
      wd->geometry().text(OdGePoint3d(x - 2 * h, y - h / 2, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis,
                          reinterpret_cast<const OdChar*>(look->text), -1, false, &style);
    }
    return true;
  }
};

// The root: its children in order.
class RootDrawable : public OdGiDrawableImpl<> {
public:
  std::vector<const OdGiDrawable*> children;
  bool worldDraw(OdGiWorldDraw* wd) const override {
    for (const OdGiDrawable* c : children) wd->geometry().draw(c);
    return true;
  }
};

struct DamageScene {
  std::vector<ChildLook> looks = std::vector<ChildLook>(kChildren + 1);
  std::vector<OdStaticRxObject<ChildDrawable>> children = std::vector<OdStaticRxObject<ChildDrawable>>(kChildren + 1);
  std::vector<char> stubs = std::vector<char>(kChildren + 1);
  OdStaticRxObject<RootDrawable> root;
  OdGsModelPtr model;
  double cursorX = -60.0, cursorY = 20.0;
  OdSmartPtr<LambdaDrawable> cursor;
  OdGsModelPtr cursorModel;

  // Squares on a grid of 10 by 8, 9 units apart, each 8 units wide or an outline a unit wider:
  // neighbours overlap along their sides. The last child is only added by a case.
  DamageScene() {
    for (int k = 0; k <= kChildren; ++k) {
      ChildLook& l = looks[k];
      l.x = -85.0 + 9.0 * (k % 10) + 0.3;
      l.y = -40.0 + 9.0 * (k / 10 % 8) + 0.3;
      l.half = k % 3 == 0 ? 5.0 : 4.0;
      l.filled = k % 3 != 0;
      l.color = OdCmEntityColor(OdUInt8(40 + 2 * k), OdUInt8(200 - 2 * k), OdUInt8(k % 2 ? 255 : 90));
      children[k].look = &l;
      children[k].stub = reinterpret_cast<OdDbStub*>(&stubs[k]);
      if (k < kChildren) root.children.push_back(&children[k]);
    }
    cursor = makeDrawable(nullptr);
    cursor->everyUpdate = true;
    cursor->world = [this](OdGiWorldDraw* wd) {
      wd->subEntityTraits().setTrueColor(OdCmEntityColor(255, 255, 255));
      const OdGePoint3d h[] = {{cursorX - 6, cursorY, 0}, {cursorX + 6, cursorY, 0}};
      const OdGePoint3d v[] = {{cursorX, cursorY - 6, 0}, {cursorX, cursorY + 6, 0}};
      wd->geometry().polyline(2, h);
      wd->geometry().polyline(2, v);
    };
  }
  void show(OdGsDevice& device, OdGsView& view) {
    model = device.createModel();
    view.add(&root, model.get());
    cursorModel = device.createModel();
    cursorModel->setRenderType(OdGsModel::kDirect);
    view.add(cursor.get(), cursorModel.get());
  }
  // Shown in another view as well (of its own device), with models of its own.
  void showAlso(OdGsDevice& device, OdGsView& view) {
    OdGsModelPtr m = device.createModel(), c = device.createModel();
    c->setRenderType(OdGsModel::kDirect);
    view.add(&root, m.get());
    view.add(cursor.get(), c.get());
    others.push_back(m);
    others.push_back(c);
  }
  // Child k's look changed, as a drawing's entity reports it.
  void changed(int k) {
    model->onGraphicsModified(&children[k], &root);
    for (std::size_t i = 0; i < others.size(); i += 2) others[i]->onGraphicsModified(&children[k], &root);
  }
  std::vector<OdGsModelPtr> others;
};

struct DamageCase {
  const char* name;
  std::function<void(DamageScene&, OdGsView&)> change;
  bool partial;  // only a rectangle of the frame is drawn again
  bool bordered = false;  // the view shows its border from the start
  std::function<void(DamageScene&)> before = nullptr;  // what the scene is made with, when set
};

const DamageCase kDamageCases[] = {
    {"child_moved_to_another_part",
     [](DamageScene& s, OdGsView&) {
       s.looks[3].x = s.looks[67].x + 2.0, s.looks[3].y = s.looks[67].y - 1.5;
       s.changed(3);
     },
     true},
    {"child_erased",
     [](DamageScene& s, OdGsView&) {
       s.root.children.erase(s.root.children.begin() + 41);
       s.model->onErased(&s.children[41], &s.root);
     },
     true},
    {"child_added",
     [](DamageScene& s, OdGsView&) {
       s.looks[kChildren].x = s.looks[25].x + 3.0, s.looks[kChildren].y = s.looks[25].y;
       s.root.children.push_back(&s.children[kChildren]);
       s.model->onAdded(&s.children[kChildren], &s.root);
     },
     true},
    {"lower_of_two_overlapping_changed",
     [](DamageScene& s, OdGsView&) {
       s.looks[34].color = OdCmEntityColor(255, 0, 0);
       s.looks[34].half = 6.0;
       s.changed(34);
     },
     true},
    {"wide_line_moved",
     [](DamageScene& s, OdGsView&) {
       s.looks[51].weight = OdDb::kLnWt200;
       s.looks[51].x += 1.7;
       s.changed(51);
     },
     true},
    {"child_moved_under_the_cursor",
     [](DamageScene& s, OdGsView&) {
       s.looks[12].x = s.cursorX + 1.0, s.looks[12].y = s.cursorY - 2.0;
       s.changed(12);
     },
     true},
    // A fill of no opacity at all leaves the pixels below as they are; one half seen through
    // blends over them. Each over neighbours that move under it.
    {"fills_seen_through_over_moved_neighbours",
     [](DamageScene& s, OdGsView&) {
       for (const auto& [k, alpha] : {std::pair{23, 0}, std::pair{56, 125}}) {
         s.looks[k].alpha = OdUInt8(alpha), s.looks[k].half = 9.0;
         s.looks[k - 1].x += 1.5, s.looks[k + 1].y -= 1.5;
         for (int n : {k - 1, k, k + 1}) s.changed(n);
       }
     },
     true},
    {"text_written_and_moved",
     [](DamageScene& s, OdGsView&) {
       s.looks[45].text = u"12.50 m\u00b2";
       s.looks[46].text = u"Room 7", s.looks[46].x += 2.0;
       for (int k : {45, 46}) s.changed(k);
     },
     true},
    {"cursor_moved", [](DamageScene& s, OdGsView&) { s.cursorX += 37.0, s.cursorY -= 21.0; }, true},
    {"nothing_changed", [](DamageScene&, OdGsView&) {}, true},
    {"child_changed_in_a_bordered_view",
     [](DamageScene& s, OdGsView&) {
       s.looks[44].x += 2.5;
       s.changed(44);
     },
     true, true},
    // Under all the others a fill far wider than the view: a rectangle drawn again holds it.
    {"child_moved_over_a_fill_far_wider_than_the_view",
     [](DamageScene& s, OdGsView&) {
       s.looks[44].x += 2.5;
       s.changed(44);
     },
     true, false, [](DamageScene& s) { s.looks[0].half = 400.0, s.looks[0].filled = true; }},
    {"pan",
     [](DamageScene& s, OdGsView& v) {
       v.dolly(3, 2, 0);
       s.changed(5);
     },
     false},
};

class GsDamageTest : public GsFixture, public ::testing::WithParamInterface<DamageCase> {
protected:
  std::vector<std::uint8_t> frame() const {
    auto s = vhwinGetSurface(window);
    const std::uint8_t* p = s->pixels();
    return std::vector<std::uint8_t>(p, p + static_cast<std::size_t>(s->stride()) * s->height());
  }
};

TEST_P(GsDamageTest, ARedrawOfWhatChangedLeavesTheFrameOfAFullRedraw) {
  const DamageCase& c = GetParam();
  DamageScene scene;
  if (c.before) c.before(scene);
  scene.show(*device, *view);
  if (c.bordered) {
    view->setViewportBorderVisibility(true);
    view->setViewportBorderProperties(1, 2);
  }
  update();
  const std::vector<std::uint8_t> before = frame();
  c.change(scene, *view);
  OdGsDCRect drawn;
  device->update(&drawn);
  const long area = long(drawn.m_max.x - drawn.m_min.x) * (drawn.m_max.y - drawn.m_min.y);
  if (c.partial) {
    EXPECT_LT(area, long(kWidth) * kHeight / 2);
  } else {
    EXPECT_EQ(area, long(kWidth) * kHeight);
  }
  const bool nothing = std::string(c.name) == "nothing_changed";
  if (nothing) {
    EXPECT_EQ(area, 0);
  }
  const std::vector<std::uint8_t> kept = frame();
  EXPECT_EQ(kept == before, nothing);
  // Everything recorded and drawn afresh.
  device->invalidate();
  scene.model->invalidate(OdGsModel::kInvalidateAll);
  update();
  const std::vector<std::uint8_t> fresh = frame();
  std::size_t differ = 0;
  for (std::size_t k = 0; k < kept.size(); ++k) differ += kept[k] != fresh[k];
  EXPECT_EQ(differ, 0u) << "bytes differ from a full redraw";
  view->eraseAll();
}

// The surface's pixels after partial redraws, read at any time through the const pixels (the
// device then copies only what it drew again since the last read), are those of a full redraw:
// several redraws between two reads, a read with nothing drawn since, the pixels written by
// someone else or the surface resized (cleared) between two redraws.
// The scene of the damage tests, redrawn in rectangles on the fixture's device and drawn whole
// on a device of its own for comparison.
class GsDamageSequenceTest : public GsFixture {
protected:
  void SetUp() override {
    GsFixture::SetUp();
    scene.show(*device, *view);
    other = vhwinCreateSurface(kWidth, kHeight, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    full = deviceOn(other, fullView);
    ASSERT_FALSE(full.isNull());
    scene.showAlso(*full, *fullView);
  }
  void TearDown() override {
    view->eraseAll();
    if (!fullView.isNull()) fullView->eraseAll();
    fullView = nullptr;
    full = nullptr;
    if (other != nullptr) DestroyWindow(other);
    GsFixture::TearDown();
  }
  // The frame of a full redraw of everything recorded afresh.
  std::vector<std::uint8_t> expected() {
    full->invalidate();
    for (const OdGsModelPtr& m : scene.others) m->invalidate(OdGsModel::kInvalidateAll);
    full->update();
    const std::uint8_t* p = vhwinGetSurface(other)->pixels();
    return std::vector<std::uint8_t>(p, p + kBytes);
  }
  // The fixture's window, read as a reader does.
  std::vector<std::uint8_t> read() const {
    const std::shared_ptr<const WinSurface> surface = vhwinGetSurface(window);
    const std::uint8_t* p = surface->pixels();
    return std::vector<std::uint8_t>(p, p + kBytes);
  }
  // The change, then an update that draws a rectangle of less than half the frame.
  void redraw(const std::function<void()>& change) {
    change();
    OdGsDCRect drawn;
    device->update(&drawn);
    const long area = long(drawn.m_max.x - drawn.m_min.x) * (drawn.m_max.y - drawn.m_min.y);
    EXPECT_GT(area, 0);
    EXPECT_LT(area, long(kWidth) * kHeight / 2);
  }
  std::function<void()> move(int k, double dx, double dy) {
    return [this, k, dx, dy] {
      scene.looks[k].x += dx, scene.looks[k].y += dy;
      scene.changed(k);
    };
  }

  static constexpr std::size_t kBytes = std::size_t(kWidth) * kHeight * WinSurface::kBytesPerPixel;
  DamageScene scene;
  HWND other = nullptr;
  OdGsDevicePtr full;
  OdGsViewPtr fullView;
};

TEST_F(GsDamageSequenceTest, PixelsReadAfterRedrawsOfRectanglesAreThoseOfAFullRedraw) {
  update();
  EXPECT_EQ(read(), expected());
  redraw(move(3, 1.5, 0.0));
  redraw(move(67, 0.0, -2.5));
  redraw([&] { scene.cursorX += 30.0; });
  EXPECT_EQ(read(), expected()) << "three redraws, one read";
  redraw(move(21, -3.0, 1.0));
  EXPECT_EQ(read(), expected()) << "one redraw";
  EXPECT_EQ(read(), expected()) << "read again, nothing drawn";
  // Written by someone else far from the next change: the next read brings the frame back.
  std::fill_n(vhwinGetSurface(window)->pixels(), kWidth * WinSurface::kBytesPerPixel * 4, std::uint8_t{0x5A});
  redraw(move(75, 2.0, 0.0));
  EXPECT_EQ(read(), expected()) << "after a write";
  redraw(move(12, 0.0, 1.0));
  ASSERT_TRUE(vhwinResizeSurface(window, kWidth, kHeight));
  redraw(move(40, 1.0, 1.0));
  EXPECT_EQ(read(), expected()) << "after a resize";
}

// A child that reads an object while it draws (a layer, for its colour) is drawn again when only
// that object changes, whichever way the view tells which children a change touches: from the
// few changes since its last recording, after more changes than it tells apart at once, after
// more than the model remembers, and with children erased and added between.
TEST_F(GsDamageSequenceTest, AChildIsDrawnAgainWhenAnObjectItReadChanges) {
  OdDbDatabasePtr db = testHost().createDatabase(true, OdDb::kMetric);
  const OdDbObjectId layerId = db->getLayerZeroId();
  const auto setRed = [&](const OdDbObjectId& id, OdUInt8 red) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(id.openObject(OdDb::kForWrite));
    OdCmColor c;
    c.setRGB(red, 40, 200);
    layer->setColor(c);
  };
  const auto setLayerRed = [&](OdUInt8 red) { setRed(layerId, red); };
  setLayerRed(250);
  // The layer the child reads (another one at the end).
  OdDbObjectId readLayer = layerId;
  // Child 7 draws its square in the layer's colour; the layer is reported as the drawings'
  // objects are, by a drawable of its id.
  OdSmartPtr<LambdaDrawable> reader = makeDrawable([&](OdGiWorldDraw* wd) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(readLayer.openObject());
    const OdCmColor c = layer->color();
    scene.looks[7].color = OdCmEntityColor(c.red(), c.green(), c.blue());
    scene.children[7].worldDraw(wd);
  });
  struct Persistent : OdGiDrawableImpl<> {
    const OdGiDrawable* inner = nullptr;
    OdDbStub* stub = nullptr;
    bool isPersistent() const override { return true; }
    OdDbStub* id() const override { return stub; }
    bool worldDraw(OdGiWorldDraw* wd) const override { return inner == nullptr || inner->worldDraw(wd); }
  };
  OdStaticRxObject<Persistent> readerChild, layerReport;
  readerChild.inner = reader.get();
  readerChild.stub = scene.children[7].stub;
  layerReport.stub = layerId.stub();
  scene.root.children[7] = &readerChild;
  const auto layerChanged = [&](OdUInt8 red) {
    return [&, red] {
      setLayerRed(red);
      scene.model->onModified(&layerReport, &scene.root);
    };
  };
  const auto reported = [&](int times) {
    return [&, times] {
      for (int k = 0; k < times; ++k) scene.model->onGraphicsModified(&scene.children[60], &scene.root);
    };
  };
  update();
  EXPECT_EQ(read(), expected());
  redraw(move(3, 1.5, 0.0));
  redraw(layerChanged(30));
  EXPECT_EQ(read(), expected()) << "one change told apart";
  redraw([&] {
    reported(300)();
    layerChanged(140)();
  });
  EXPECT_EQ(read(), expected()) << "more changes than told apart at once";
  redraw([&] {
    reported(5000)();
    layerChanged(90)();
  });
  EXPECT_EQ(read(), expected()) << "more changes than remembered";
  redraw(move(9, 0.0, 1.0));
  redraw([&] {
    scene.root.children.erase(scene.root.children.begin() + 2);
    scene.model->onErased(&scene.children[2], &scene.root);
    scene.root.children.insert(scene.root.children.begin() + 5, &scene.children[kChildren]);
    scene.model->onAdded(&scene.children[kChildren], &scene.root);
    layerChanged(200)();
  });
  EXPECT_EQ(read(), expected()) << "children erased and added";
  redraw(layerChanged(10));
  EXPECT_EQ(read(), expected()) << "after children erased and added";
  // The child comes to read another layer after a change of its own: a change of that one draws
  // it again.
  OdDbObjectId secondId;
  {
    OdDbLayerTableRecordPtr second = OdDbLayerTableRecord::createObject();
    second->setName(u"Second");
    secondId = OdDbLayerTable::cast(db->getLayerTableId().openObject(OdDb::kForWrite))->add(second);
  }
  setRed(secondId, 180);
  OdStaticRxObject<Persistent> secondReport;
  secondReport.stub = secondId.stub();
  redraw([&] {
    readLayer = secondId;
    scene.model->onGraphicsModified(&readerChild, &scene.root);
  });
  EXPECT_EQ(read(), expected()) << "another layer read";
  redraw([&] {
    setRed(secondId, 70);
    scene.model->onModified(&secondReport, &scene.root);
  });
  EXPECT_EQ(read(), expected()) << "the layer read since changed";
  scene.root.children[7 - 1] = &scene.children[7];
}

// What a crossing selection over the whole view reports, in order: each hit's chain of
// persistent ids from the drawable up to the root, and its marker.
std::vector<std::pair<std::vector<OdDbStub*>, OdGsMarker>> crossingHits(OdGsView& v, int width, int height) {
  struct Collect : OdGsSelectionReactor {
    std::vector<std::pair<std::vector<OdDbStub*>, OdGsMarker>> hits;
    OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override {
      std::vector<OdDbStub*> chain;
      for (const OdGiPathNode* n = &node; n != nullptr; n = n->parent()) chain.push_back(n->persistentDrawableId());
      hits.emplace_back(std::move(chain), node.selectionMarker());
      return kContinue;
    }
  } collect;
  const OdGsDCPoint box[] = {{0, 0}, {width - 1, height - 1}};
  v.select(box, 2, &collect, OdGsView::kCrossing);
  return collect.hits;
}

// Edit after edit, each update taking over the children that did not change (in place when it
// can): children moved, grown, written on and cleared (more primitives, fewer), turned from
// fills to outlines, drawn inside another persistent drawable (changed through the inner one),
// reported without a change, erased (or gone without a report), added again at the end or between
// others. After every update the pixels are those of a full redraw and a crossing selection over
// the view reports the drawables of a fresh record in its order; every fifth, the whole frame is
// drawn again from the records as they are.
TEST_F(GsDamageSequenceTest, EditAfterEditTheRecordDrawsAndSelectsAsAFreshOne) {
  struct Outer : OdGiDrawableImpl<> {
    const OdGiDrawable* inner = nullptr;
    OdDbStub* stub = nullptr;
    bool isPersistent() const override { return true; }
    OdDbStub* id() const override { return stub; }
    bool worldDraw(OdGiWorldDraw* wd) const override {
      wd->geometry().draw(inner);
      return true;
    }
  };
  // Every tenth child is drawn inside an outer drawable of its own id.
  std::vector<OdStaticRxObject<Outer>> outers(kChildren / 10);
  std::vector<char> outerStubs(outers.size());
  std::vector<const OdGiDrawable*> slot(kChildren);
  for (int k = 0; k < kChildren; ++k) {
    slot[k] = &scene.children[k];
    if (k % 10 != 0) continue;
    Outer& o = outers[k / 10];
    o.inner = &scene.children[k];
    o.stub = reinterpret_cast<OdDbStub*>(&outerStubs[k / 10]);
    slot[k] = &o;
    scene.root.children[k] = &o;
  }
  const std::uint32_t seed = 20261219;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
  std::vector<int> erased;
  // The last child alone reaches furthest right: as it moves in and out, so does the record's box.
  const int outlier = kChildren - 1;
  scene.looks[outlier].x += 30.0;
  update();
  ASSERT_EQ(read(), expected());
  for (int step = 0; step < 60; ++step) {
    if (step % 3 == 0 && std::find(erased.begin(), erased.end(), outlier) == erased.end()) {
      scene.looks[outlier].x += pick(2) == 0 ? 4.0 : -4.0;
      scene.changed(outlier);
    }
    for (int edits = 1 + pick(3); edits > 0; --edits) {
      const int k = pick(kChildren);
      ChildLook& look = scene.looks[k];
      const bool shown = std::find(erased.begin(), erased.end(), k) == erased.end();
      switch (pick(8)) {
        case 0: look.x += pick(5) - 2.0, look.y += pick(5) - 2.0; break;
        case 1: look.half = 2.0 + pick(5); break;
        case 2: look.text = look.text == nullptr ? u"12.5" : nullptr; break;
        case 3: look.filled = !look.filled; break;
        case 4: break;  // reported, drawn the same
        case 5:
          if (!shown) continue;
          scene.root.children.erase(std::find(scene.root.children.begin(), scene.root.children.end(), slot[k]));
          scene.model->onErased(const_cast<OdGiDrawable*>(slot[k]), &scene.root);
          erased.push_back(k);
          continue;
        case 7:
          // Gone without a report: the next recording finds it gone all the same.
          if (!shown) continue;
          scene.root.children.erase(std::find(scene.root.children.begin(), scene.root.children.end(), slot[k]));
          erased.push_back(k);
          scene.changed(pick(kChildren));
          continue;
        case 6: {
          if (erased.empty()) continue;
          const int back = erased[pick(static_cast<int>(erased.size()))];
          erased.erase(std::find(erased.begin(), erased.end(), back));
          const int at = pick(2) == 0 ? static_cast<int>(scene.root.children.size()) : pick(static_cast<int>(scene.root.children.size()));
          scene.root.children.insert(scene.root.children.begin() + at, slot[back]);
          scene.model->onAdded(const_cast<OdGiDrawable*>(slot[back]), &scene.root);
          continue;
        }
      }
      if (shown) scene.changed(k);
    }
    device->update();
    ASSERT_EQ(read(), expected()) << "step " << step;
    ASSERT_EQ(crossingHits(*view, kWidth, kHeight), crossingHits(*fullView, kWidth, kHeight)) << "step " << step;
    // The box of what the view drew (its zoom to extents), as a fresh record's.
    OdGeExtents3d drawn, fresh;
    ASSERT_TRUE(dynamic_cast<GsGlView&>(*view).drawnExtents(drawn));
    ASSERT_TRUE(dynamic_cast<GsGlView&>(*fullView).drawnExtents(fresh));
    ASSERT_TRUE(drawn.minPoint() == fresh.minPoint() && drawn.maxPoint() == fresh.maxPoint()) << "step " << step;
    if (step % 5 != 4) continue;
    // The whole frame drawn from the records as they are: every part of them as GL holds it.
    view->invalidate();
    device->update();
    ASSERT_EQ(read(), expected()) << "step " << step << ", drawn whole";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GsDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
