// The drawing aids: ortho on a picked point, the switches kept in the drawing's CAD settings,
// and the working selection kept in the command context.
#include <gtest/gtest.h>

#include "document/vh_doc_base.h"
#include "elements/vh_selectable_obj.h"
#include "root/engine_composition.h"
#include "engine/vh_cad_engine.h"
#include "engine_test_support.h"
#include "input/vh_edit_aids.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/ents/OdDbLine.h"
#include "od/rx/OdRxDictionary.h"
#include "vhcad/vh_document.h"

namespace {

class EditAids : public ::testing::Test {
protected:
  void SetUp() override {
    composeEngine();
    VhCadEngine& engine = VhCadEngine::instance();
    registerStandInDeviceModules();
    ASSERT_TRUE(engine.initialize(nullptr, ScopedTestHost::callbacks(), buffer));
    odEntsInitialize();
    doc = static_cast<VhDocBase*>(vhCreateDocBase(u"", buffer));
    ASSERT_NE(doc, nullptr);
    aids.attachView(doc, nullptr, doc->commandContext());
  }
  void TearDown() override {
    aids.refreshGrips();
    vhDestroyDocument(doc);
    VhCadEngine& engine = VhCadEngine::instance();
    while (engine.isInitialized()) engine.terminate();
  }
  OdDbObjectId addLine() {
    OdDbBlockTableRecordPtr ms =
        OdDbBlockTableRecord::cast(doc->database()->getModelSpaceId().openObject(OdDb::kForWrite));
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(doc->database());
    line->setEndPoint(OdGePoint3d(1, 0, 0));
    return ms->appendOdDbEntity(line.get());
  }
  static bool highlighted(const OdDbObjectId& id) {
    return OdDbEntity::cast(id.openObject().get())->isHighlighted();
  }

  ScopedTestHost host{{}};
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  VhDocBase* doc = nullptr;
  VhEditAids aids;
};

struct OrthoCase {
  const char* name;
  bool orthoOn;
  bool withBase;
  OdGePoint3d cursor;
  OdGePoint3d expected;
};

class EditAidsOrtho : public EditAids, public ::testing::WithParamInterface<OrthoCase> {};

TEST_P(EditAidsOrtho, KeepsTheLargerDeltaFromTheBase) {
  const OrthoCase& row = GetParam();
  aids.setOrthoOn(row.orthoOn ? 1 : 0);
  const OdGePoint3d base(0, 0, 0);
  OdGePoint3d point = row.cursor;
  const bool changed = aids.constrainPoint(point, row.withBase ? &base : nullptr, 0);
  EXPECT_TRUE(point.isEqualTo(row.expected)) << point.x << "," << point.y;
  EXPECT_EQ(changed, !row.expected.isEqualTo(row.cursor));
}

INSTANTIATE_TEST_SUITE_P(
    Points, EditAidsOrtho,
    ::testing::Values(OrthoCase{"steep_goes_vertical", true, true, {3, -5, 0}, {0, -5, 0}},
                      OrthoCase{"flat_goes_horizontal", true, true, {7, 2, 1}, {7, 0, 1}},
                      OrthoCase{"equal_deltas_keep_the_base_x", true, true, {5, 5, 0}, {0, 5, 0}},
                      OrthoCase{"ortho_off_passes_through", false, true, {3, -5, 0}, {3, -5, 0}},
                      OrthoCase{"no_base_passes_through", true, false, {3, -5, 0}, {3, -5, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditAids, SwitchesLiveInTheDrawingsSettings) {
  EXPECT_FALSE(aids.isOrthoOn());
  aids.setOrthoOn(1);
  aids.setOrthoOn(1);  // sets, does not flip
  EXPECT_TRUE(aids.isOrthoOn());
  // Only the low byte counts.
  aids.setOrthoOn(0x100);
  EXPECT_FALSE(aids.isOrthoOn());
  EXPECT_FALSE(aids.isOTrackOn());
  aids.setWallAdvancedSnapOn(1);
  EXPECT_TRUE(aids.isOTrackOn());
  EXPECT_TRUE(aids.isOSnapOn());  // a new drawing offers object snap
  // Detached, the aids know no drawing: every switch reads off.
  aids.refreshGrips();
  EXPECT_EQ(aids.document(), nullptr);
  EXPECT_FALSE(aids.isOTrackOn());
  EXPECT_FALSE(aids.isOSnapOn());
}

TEST_F(EditAids, WorkingSelectionIsOneSetPerContext) {
  ExDbCommandContext* context = doc->commandContext();
  EXPECT_TRUE(getWorkingSelectionSet(nullptr).isNull());
  OdDbSelectionSetPtr first = getWorkingSelectionSet(context);
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first->numEntities(), 0u);
  EXPECT_EQ(getWorkingSelectionSet(context).get(), first.get());
  // Something else stored under the key is refused, not taken for a selection.
  context->setArbitraryData(OdString(kVhWorkingSelectionKey), odrxCreateRxDictionary().get());
  try {
    getWorkingSelectionSet(context);
    ADD_FAILURE() << "a foreign object was taken for the working selection";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
  }
}

TEST_F(EditAids, SelectionIsShownAndClearedAgain) {
  const OdDbObjectId line = addLine();
  EXPECT_FALSE(aids.clearWorkingSelection());  // nothing was selected
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(doc->database());
  set->append(line);
  aids.setWorkingSelection(set.get());
  EXPECT_TRUE(highlighted(line));
  EXPECT_TRUE(getWorkingSelectionSet(doc->commandContext())->isMember(line));
  // The right button deselects everything and asks for a refresh.
  EXPECT_TRUE(aids.leftClick(3, 0, 0, 0, 0));
  EXPECT_FALSE(highlighted(line));
  EXPECT_EQ(getWorkingSelectionSet(doc->commandContext())->numEntities(), 0u);
}

// An element in the working selection keeps its own selected flag, which its drawing shows (a
// selected roof its labels); taken out of the selection it loses it again.
TEST_F(EditAids, ElementsInTheSelectionAreSelected) {
  OdDbObjectId element;
  {
    OdDbBlockTableRecordPtr ms =
        OdDbBlockTableRecord::cast(doc->database()->getModelSpaceId().openObject(OdDb::kForWrite));
    VhSelectableObjPtr made = VhSelectableObj::createObject();
    made->setDatabaseDefaults(doc->database());
    element = ms->appendOdDbEntity(made.get());
  }
  const auto selected = [&] { return VhSelectableObj::cast(element.openObject().get())->isSelected(); };
  aids.selectEntity(element);
  EXPECT_TRUE(selected());
  EXPECT_TRUE(highlighted(element));
  EXPECT_TRUE(aids.clearWorkingSelection());
  EXPECT_FALSE(selected());
  EXPECT_FALSE(highlighted(element));
}

}  // namespace
