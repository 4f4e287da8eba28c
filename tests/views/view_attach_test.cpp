// Attaching and detaching views: which view a name makes, which viewport record each view shows,
// how records are reused and renamed when views come and go, and the 3D camera in the file.
#include <cmath>

#include "od/db/OdDbViewportTableRecord.h"
#include "od/gs/OdGsView.h"
#include "views/vh_view_3d.h"
#include "views_fixture.h"

namespace {

const std::u16string kActive = u"*Active";

struct NameCase {
  const char* name;
  const char16_t* viewName;
  bool made;
  bool is3d;
};

class AddViewByName : public ViewsTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(AddViewByName, MakesTheViewTheNameStandsFor) {
  VhDocBase* doc = createDocument();
  ASSERT_NE(doc, nullptr);
  const NameCase& row = GetParam();
  buffer[0] = u'x';
  buffer[1] = 0;
  auto* view = static_cast<VhViewBase*>(vhAddView(doc, viewData(row.viewName, newWindow()), 0, buffer));
  ASSERT_EQ(view != nullptr, row.made);
  if (!row.made) {
    // An unknown name is no error: nothing is written and the document keeps no view.
    EXPECT_EQ(text(buffer), "x");
    EXPECT_TRUE(doc->views().isEmpty());
    return;
  }
  EXPECT_EQ(view->is3d(), row.is3d);
  EXPECT_EQ(view->document(), doc);
  ASSERT_NE(view->activeGsView(), nullptr);
  // The only view a document has shows the drawing's active viewport.
  EXPECT_EQ(view->viewportId(), doc->database()->activeViewportId());
  EXPECT_EQ(view->activeViewportId(), view->viewportId());
  EXPECT_EQ(doc->views().size(), 1u);
  vhDestroyView(view);
  EXPECT_TRUE(doc->views().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, AddViewByName,
                         ::testing::Values(NameCase{"plan", kPlanName, true, false},
                                           NameCase{"three_d", k3dName, true, true},
                                           NameCase{"unknown", u"[Elsewhere]", false, false},
                                           NameCase{"plan_in_other_case", u"[vhmainwindow]", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class ViewportRecords : public ViewsTest {};

TEST_F(ViewportRecords, SecondViewGetsItsOwnRecordWhichComesBackUnderItsName) {
  VhDocBase* doc = createDocument();
  auto* plan = static_cast<VhViewBase*>(addView(doc, kPlanName));
  auto* view3d = static_cast<VhViewBase*>(addView(doc, k3dName));
  ASSERT_NE(plan, nullptr);
  ASSERT_NE(view3d, nullptr);
  EXPECT_EQ(plan->viewportId(), doc->database()->activeViewportId());
  ASSERT_NE(view3d->viewportId(), plan->viewportId());
  // Each device shows exactly its own record.
  EXPECT_EQ(plan->device()->numViews(), 1);
  EXPECT_EQ(view3d->device()->numViews(), 1);
  EXPECT_EQ(viewportNames(doc), (std::vector<std::u16string>{kActive, kActive}));

  const OdDbObjectId record3d = view3d->viewportId();
  vhDestroyView(view3d);
  EXPECT_EQ(viewportNames(doc), (std::vector<std::u16string>{kActive, k3dName}));

  auto* again = static_cast<VhViewBase*>(addView(doc, k3dName));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->viewportId(), record3d);
  EXPECT_EQ(viewportNames(doc), (std::vector<std::u16string>{kActive, kActive}));
}

TEST_F(ViewportRecords, LastViewLeavesItsRecordAsItIs) {
  VhDocBase* doc = createDocument();
  // A 3D view before any plan view shows the active viewport.
  auto* view3d = static_cast<VhViewBase*>(addView(doc, k3dName));
  ASSERT_NE(view3d, nullptr);
  EXPECT_EQ(view3d->viewportId(), doc->database()->activeViewportId());
  vhDestroyView(view3d);
  EXPECT_EQ(viewportNames(doc), (std::vector<std::u16string>{kActive}));
}

TEST_F(ViewportRecords, PlanViewGoingKeepsTheActiveViewportShowable) {
  VhDocBase* doc = createDocument();
  vhViewHandle plan = addView(doc, kPlanName);
  ASSERT_NE(addView(doc, k3dName), nullptr);
  vhDestroyView(plan);
  // Renamed, no layout would show the drawing's own viewport: a new plan view must still work.
  EXPECT_EQ(viewportNames(doc), (std::vector<std::u16string>{kActive, kActive}));
  auto* back = static_cast<VhViewBase*>(addView(doc, kPlanName));
  ASSERT_NE(back, nullptr) << text(buffer);
  EXPECT_EQ(back->viewportId(), doc->database()->activeViewportId());
}

TEST_F(ViewportRecords, DestroyingTheEditViewLeavesTheAidsDetached) {
  VhDocBase* doc = createDocument();
  vhViewHandle plan = addView(doc, kPlanName);
  vhViewHandle view3d = addView(doc, k3dName);
  vhSetEditView(view3d);
  EXPECT_EQ(doc->editView(), view3d);
  vhDestroyView(view3d);
  EXPECT_EQ(doc->editView(), nullptr);
  EXPECT_EQ(doc->getActiveView(), plan);
  // A view of another document is not this document's to destroy.
  VhDocBase* other = createDocument();
  vhViewHandle foreign = addView(other, kPlanName);
  doc->destroyView(static_cast<VhViewBase*>(foreign));
  EXPECT_EQ(doc->views().size(), 1u);
  EXPECT_EQ(other->views().size(), 1u);
}

TEST_F(ViewportRecords, ThreeDCameraIsSavedUnderTheViewsNameAndRestored) {
  VhDocBase* doc = createDocument();
  ASSERT_NE(addView(doc, kPlanName), nullptr);
  vhViewHandle view3d = addView(doc, k3dName);
  ASSERT_NE(view3d, nullptr);
  // From the south-west and above, with the project north along Y: direction (-1, -1, 1).
  vhSet3DView(view3d, 6);
  const OdGeVector3d expected = OdGeVector3d(-1, -1, 1).normal();
  OdGsView* gsView = static_cast<VhViewBase*>(view3d)->activeGsView();
  ASSERT_TRUE((gsView->position() - gsView->target()).normal().isEqualTo(expected));

  const OdString file = path("camera.vhd");
  ASSERT_TRUE(vhSaveDB(doc, file.c_str(), buffer)) << text(buffer);
  // In memory every record in use keeps the active name.
  EXPECT_EQ(viewportNames(doc), (std::vector<std::u16string>{kActive, kActive}));

  auto* reopened = static_cast<VhDocBase*>(vhCreateDocBase(file.c_str(), buffer));
  ASSERT_NE(reopened, nullptr) << text(buffer);
  documents.push_back(reopened);
  EXPECT_EQ(viewportNames(reopened), (std::vector<std::u16string>{kActive, k3dName}));
  ASSERT_NE(addView(reopened, kPlanName), nullptr);
  auto* restored = static_cast<VhViewBase*>(addView(reopened, k3dName));
  ASSERT_NE(restored, nullptr);
  OdGsView* restoredView = restored->activeGsView();
  EXPECT_TRUE((restoredView->position() - restoredView->target()).normal().isEqualTo(expected));
  EXPECT_EQ(viewportNames(reopened), (std::vector<std::u16string>{kActive, kActive}));
}

}  // namespace
