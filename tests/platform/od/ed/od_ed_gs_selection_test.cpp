// Selection sets over a scene drawn by the graphics device: the view's select answers what it
// drew, and the selection set turns that into members.
//
// A 200 x 120 pixel view whose camera maps one world unit onto one pixel, world origin at the
// centre (device x = 100 + x, device y = 60 - y). Five persistent drawables stand for entities:
//   A: segment (0,0)-(10,0)            B: segment (20,0)-(30,0)
//   C: square (0,20)-(10,30)           D: segment (40,40)-(50,50)
//   E: segment (5,-10)-(5,10), crossing A at (5,0)
// The device's pick box reaches 5 pixels around a pick point.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ed_test_support.h"
#include "od/ed/OdDbGsSelectionView.h"
#include "od/ed/OdDbSelectionFilter.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/gi/OdGiDrawableImpl.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/gs/OdGsDevice.h"
#include "od/gs/OdGsModule.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/rx/OdRxVariantValue.h"
#include "od/rx/OdStaticRxObject.h"
#include "win/WinWindow.h"

namespace {

// Draws five polylines through a graphics device and checks which of them a selection set takes
// up. SetUp() builds window, module, device and view, adds drawables that carry the ids of objects
// in a new drawing, and updates the device so that there is a drawn scene to select from.
// selectWith() wraps the view, runs the selection and turns the members into letters, so results
// compare as strings in which order counts. A table covers the modes, and a separate test adds a
// filter.
constexpr int kWidth = 200;
constexpr int kHeight = 120;

// A polyline that draws as the object whose id it carries.
class EntityStandIn : public OdGiDrawableImpl<> {
public:
  OdDbStub* stub = nullptr;
  std::vector<OdGePoint3d> points;
  bool isPersistent() const override { return true; }
  // The id is the link from a drawn polyline back to the drawing: a hit becomes a member under
  // this object's id.
  OdDbStub* id() const override { return stub; }
  bool worldDraw(OdGiWorldDraw* wd) const override {
    wd->geometry().polyline(static_cast<OdInt32>(points.size()), points.data());
    return true;
  }
};

class RefusingFilter : public OdDbSelectionFilter {
public:
  OdDbObjectId refused;
  bool accept(const OdDbObjectId& id) const override { return id != refused; }
};

class DeviceSelection : public ::testing::Test {
protected:
  void SetUp() override {
    db = newTestDatabase();
    // Only the ids are used, never what the objects are, so any five of the drawing will do.
    const OdDbObjectIdArray all = db->allObjectIds();
    ASSERT_GE(all.size(), 5u);
    window = vhwinCreateSurface(kWidth, kHeight, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    module = OdGsModule::cast(odrxDynamicLinker()->loadModule("WinOpenGL.txv").get());
    ASSERT_FALSE(module.isNull());
    device = module->createDevice();
    // The property takes the window handle as a 64-bit integer.
    device->properties()->putAt("WindowHWND", OdRxVariantValue(OdInt64(reinterpret_cast<std::intptr_t>(window))));
    device->onSize(OdGsDCRect(0, kWidth, 0, kHeight));
    view = device->createView();
    device->addView(view.get());
    // The field is as wide and high as the window has pixels, which makes one unit one pixel and
    // lets the pick distances in the cases be read in world units.
    view->setView(OdGePoint3d(0, 0, 100), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, kWidth, kHeight);

    const std::vector<std::vector<OdGePoint3d>> shapes = {
        {{0, 0, 0}, {10, 0, 0}},
        {{20, 0, 0}, {30, 0, 0}},
        {{0, 20, 0}, {10, 20, 0}, {10, 30, 0}, {0, 30, 0}, {0, 20, 0}},
        {{40, 40, 0}, {50, 50, 0}},
        {{5, -10, 0}, {5, 10, 0}}};
    for (int i = 0; i < 5; ++i) {
      // Attaching takes over the reference the new object starts with; adding another would keep
      // the drawable alive for good.
      OdSmartPtr<EntityStandIn> d(new OdRxObjectImpl<EntityStandIn>(), kOdRxObjAttach);
      d->stub = all[i].stub();
      d->points = shapes[i];
      view->add(d.get(), nullptr);
      drawables.push_back(d);
      letterOf[all[i].stub()] = char('A' + i);
    }
    // Comes after all the drawables are added, since selection answers from what has been drawn.
    device->update();
  }
  // Lets go in the reverse order of creation: the view and device before the module they came
  // from, and the window last because the device draws into it. This also runs when an assertion
  // stops SetUp() early, hence the null check on the window.
  void TearDown() override {
    view = nullptr;
    device = nullptr;
    module = nullptr;
    drawables.clear();
    if (window != nullptr) DestroyWindow(window);
  }
  std::string members(const OdDbSelectionSet* set) const {
    std::string out;
    // at() throws for an object outside the five, so a stray member cannot pass unnoticed.
    for (auto it = set->newIterator(); !it->done(); it->next()) out += letterOf.at(it->objectId().stub());
    return out;
  }
  std::string selectWith(OdDbSelectionMethod::Mode mode, std::vector<OdGePoint3d> pts,
                         const OdDbSelectionFilter* filter = nullptr) {
    OdGePoint3dArray arr;
    for (const auto& p : pts) arr.push_back(p);
    OdDbGsSelectionView selectionView(view.get());
    return members(OdDbSelectionSet::select(db, selectionView, arr, mode, OdDbSelectionSet::kDisableSubents, filter));
  }

  OdDbDatabasePtr db;
  HWND window = nullptr;
  OdGsModulePtr module;
  OdGsDevicePtr device;
  OdGsViewPtr view;
  std::vector<OdSmartPtr<EntityStandIn>> drawables;
  std::map<OdDbStub*, char> letterOf;
};

struct DeviceCase {
  const char* name;
  OdDbSelectionMethod::Mode mode;
  std::vector<OdGePoint3d> points;
  const char* expected;
};

// Worked distances: (25,2) is 2 pixels from B and inside the 5-pixel box, while (20,12) is 12 from
// B's end at (20,0) and almost 13 from C's corner at (10,20). The rectangle from (-3,-3) to (33,3)
// holds A and B whole; E runs out of it at y = 3 and y = -3, so a crossing takes E and a window
// does not.
const DeviceCase kDeviceCases[] = {
    {"point_on_b", OdDbSelectionMethod::kPoint, {{25, 2, 0}}, "B"},
    // Both pass through the pick: the one drawn later (on top) comes first.
    {"point_where_a_and_e_cross", OdDbSelectionMethod::kPoint, {{5, 0, 0}}, "EA"},
    {"point_on_c_edge", OdDbSelectionMethod::kPoint, {{10, 25, 0}}, "C"},
    {"point_on_nothing", OdDbSelectionMethod::kPoint, {{20, 12, 0}}, ""},
    {"window_takes_whole_entities_only", OdDbSelectionMethod::kWindow, {{-3, -3, 0}, {33, 3, 0}}, "AB"},
    {"crossing_takes_what_it_touches", OdDbSelectionMethod::kCrossing, {{-3, -3, 0}, {33, 3, 0}}, "ABE"},
    {"box_dragged_right_is_a_window", OdDbSelectionMethod::kBox, {{-3, -3, 0}, {33, 3, 0}}, "AB"},
    {"box_dragged_left_is_a_crossing", OdDbSelectionMethod::kBox, {{33, 3, 0}, {-3, -3, 0}}, "ABE"},
    {"window_around_c_and_d", OdDbSelectionMethod::kWindow, {{-3, 15, 0}, {55, 55, 0}}, "CD"},
};

class DeviceSelectionModes : public DeviceSelection, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceSelectionModes, SelectsWhatTheDeviceDrew) {
  EXPECT_EQ(selectWith(GetParam().mode, GetParam().points), GetParam().expected);
}

// The case names become part of the test names, so each has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Device, DeviceSelectionModes, ::testing::ValuesIn(kDeviceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceSelection, FilterRejectsAnObjectTheViewHit) {
  OdStaticRxObject<RefusingFilter> filter;
  filter.refused = OdDbObjectId(drawables[4]->stub);  // E
  // The same crossing without a filter gives "ABE" in the table, so the missing E is the filter's
  // doing.
  EXPECT_EQ(selectWith(OdDbSelectionMethod::kCrossing, {{-3, -3, 0}, {33, 3, 0}}, &filter), "AB");
}

}  // namespace
