/*
 * Tests the behaviour that elements inherit from VhSelectableObj: filing by version, labels,
 * grips, colour, XML and the choice of drawing per viewport. A test label and a test element stand
 * on either side of the label hooks, which the fixture installs before each test and puts back
 * afterwards. The test element notes its draw calls in static fields that the fixture clears, so a
 * test sees only its own calls. Most paths start from an element in a hosted drawing, since
 * storey, layer and viewport are looked up through it.
 */
#include "elements/vh_selectable_obj.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "element_host_fixture.h"
#include "elements/label_hooks.h"
#include "elements/vh_level_obj.h"
#include "elements_test_support.h"
#include "od/base/OdError.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/rx/OdRxDefineMembers.h"
#include "win/WinDebugOutput.h"

// A stand-in label: any entity of this class is a label for the elements.
class TestLabel : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(TestLabel);
  // Raised by the fixture's export hook. It is static because the hooks are lambdas without
  // captures and have no fixture to write to.
  static inline int exports = 0;
};
ODRX_DEFINE_MEMBERS(TestLabel, OdDbEntity, TestLabel::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(TestLabel);

// An element that notes which drawing it got and may throw from its 3D drawing.
class TestElement : public VhSelectableObj {
public:
  ODRX_DECLARE_MEMBERS(TestElement);
  void drawNormal(OdGiViewportDraw*, OdGiContextForDbDatabase*, const OdGiTextStyle& style) const override {
    drawn.push_back("plan");
    textSize = style.textSize();
  }
  void drawThermal(OdGiViewportDraw*, OdGiContextForDbDatabase*, const OdGiTextStyle&) const override {
    // Thrown before the note is made, so an element that throws leaves no entry in the list.
    if (throws) throw OdError(eNullObjectId);
    drawn.push_back("3d");
  }
  bool throws = false;
  // Shared by the elements and static, so the const draw methods can write to it and the order of
  // calls across several elements is kept.
  static inline std::vector<std::string> drawn;
  static inline double textSize = 0.0;
};
ODRX_DEFINE_MEMBERS(TestElement, VhSelectableObj, TestElement::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(TestElement);

namespace {

class Framework : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    TestLabel::rxInit();
    TestElement::rxInit();
  }
  static void TearDownTestSuite() {
    // Unregistered in the reverse order of registration.
    TestElement::rxUninit();
    TestLabel::rxUninit();
  }
  void SetUp() override {
    // The hooks are shared state outside the fixture. setLabelHooks returns the ones it replaces,
    // and TearDown puts them back, even after a test has installed empty ones.
    previousHooks = setLabelHooks({[](const OdDbObject* o) { return TestLabel::cast(o).get() != nullptr; },
                                   [](const OdDbObject*, OdDbDatabase*, int) {
                                     ++TestLabel::exports;
                                     // The opposite of what an element without a label answers, so
                                     // a test can tell that the result came from the label.
                                     return false;
                                   }});
    TestElement::drawn.clear();
    TestLabel::exports = 0;
  }
  void TearDown() override { setLabelHooks(previousHooks); }

  // An element in the drawing with a label attached.
  OdDbObjectId labelled(OdDbObjectId& label) {
    // The label goes into the drawing first, because the element refers to it by an id that must
    // already exist.
    label = appendToModelSpace(d.db, TestLabel::createObject());
    OdSmartPtr<TestElement> e = TestElement::createObject();
    const OdDbObjectId id = appendToModelSpace(d.db, e);
    e->setLabel(label);
    return id;
  }
  OdSmartPtr<TestElement> open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    // The second argument also opens erased objects; the test that unerases an element depends on
    // it.
    return OdSmartPtr<TestElement>(id.openObject(mode, true));
  }

  HostedDrawing d;
  VhLabelHooks previousHooks;
};

// The base block as a version of it files it: version, storey, name from 2, label from 3.
std::vector<OdUInt8> baseBlock(OdDbEntity* entity, OdInt16 version, const OdDbObjectId& level,
                               const OdDbObjectId& label) {
  OdDbMemoryFiler out(OdDb::kCopyFiler, entity->database());
  // The qualified call files only the entity part and skips the element's own block, so that block
  // can be written here by hand in the layout of an older version.
  entity->OdDbEntity::dwgOutFields(&out);
  out.wrInt16(version);
  out.wrSoftPointerId(level);
  if (version > 1) out.wrString(OdString(u"Wand"));
  if (version >= 3) {
    // A presence byte comes before the label id. A version above 3 gets the same body as version
    // 3, so only its number can cause a refusal.
    out.wrInt8(1);
    out.wrSoftPointerId(label);
  }
  return out.takeBuffer();
}

TEST_F(Framework, BaseBlockVersions) {
  OdDbObjectId label;
  const OdDbObjectId id = labelled(label);
  const OdDbObjectId level = d.db->getModelSpaceId();
  struct Row {
    OdInt16 version;
    OdResult result;
    const char16_t* name;
    bool hasLabel;
  };
  // Version 1 has no name and keeps "-", and version 2 has a name but no label. Version 4 is
  // refused, and name and label stay as in a new element although the block holds both.
  for (const Row& row : {Row{1, eOk, u"-", false}, Row{2, eOk, u"Wand", false}, Row{3, eOk, u"Wand", true},
                         Row{4, eMakeMeProxy, u"-", false}}) {
    SCOPED_TRACE(row.version);
    OdSmartPtr<TestElement> fresh = TestElement::createObject();
    OdSmartPtr<TestElement> e = open(id);
    const std::vector<OdUInt8> bytes = baseBlock(e, row.version, level, label);
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(bytes);
    EXPECT_EQ(fresh->dwgInFields(&in), row.result);
    EXPECT_EQ(fresh->getName(), OdString(row.name));
    EXPECT_EQ(fresh->hasLabel(), row.hasLabel);
    EXPECT_EQ(fresh->labelId(), row.hasLabel ? label : OdDbObjectId());
    if (row.result == eOk) {
      EXPECT_EQ(fresh->levelId(), level);
    }
  }
}

TEST_F(Framework, FilingRoundTripThroughTheDrawing) {
  OdDbObjectId label;
  const OdDbObjectId id = labelled(label);
  {
    OdSmartPtr<TestElement> e = open(id, OdDb::kForWrite);
    // The ß checks that text outside ASCII survives the file.
    e->setName(OdString(u"Außenwand"));
    e->setLevelId(d.db->getModelSpaceId());
  }
  const std::vector<OdUInt8> bytes = d.db->writeToMemory();
  OdDbDatabasePtr back = elementsTestHost().createDatabase(false);
  back->readFromMemory(bytes.data(), bytes.size());
  OdSmartPtr<TestElement> e(back->getOdDbObjectId(id.getHandle()).openObject());
  EXPECT_EQ(e->getName(), OdString(u"Außenwand"));
  // The second database has ids of its own, so storey and label are compared by handle.
  EXPECT_EQ(e->levelId().getHandle(), d.db->getModelSpaceId().getHandle());
  EXPECT_EQ(e->labelId().getHandle(), label.getHandle());
}

TEST_F(Framework, LabelsLeaveWithTheElementAndNotWithCopies) {
  OdDbObjectId label;
  const OdDbObjectId id = labelled(label);
  OdSmartPtr<TestElement> copy(open(id)->clone());
  // If a copy kept the label id, two elements would own one label, and erasing either would take
  // it from the other.
  EXPECT_FALSE(copy->hasLabel());
  EXPECT_TRUE(copy->labelId().isNull());
  open(id, OdDb::kForWrite)->erase();
  EXPECT_TRUE(label.isErased());
  // Brings the element back, which works only because open accepts erased objects.
  open(id, OdDb::kForWrite)->erase(false);
  EXPECT_FALSE(id.isErased());
  EXPECT_TRUE(label.isErased());  // unerasing leaves the label alone
}

TEST_F(Framework, EraseLabelForgetsIt) {
  OdDbObjectId label;
  const OdDbObjectId id = labelled(label);
  open(id, OdDb::kForWrite)->eraseLabel();
  EXPECT_TRUE(label.isErased());
  // Erasing the label is not enough: the element must also drop the id, or it would go on naming
  // an erased object.
  EXPECT_FALSE(open(id)->hasLabel());
  EXPECT_TRUE(open(id)->labelId().isNull());
}

TEST_F(Framework, PlainExportGoesThroughTheLabel) {
  OdDbObjectId label;
  const OdDbObjectId id = labelled(label);
  EXPECT_FALSE(open(id)->writePlainEntities(d.db, 1));  // the label's answer
  EXPECT_EQ(TestLabel::exports, 1);
  OdSmartPtr<TestElement> bare = TestElement::createObject();
  appendToModelSpace(d.db, bare);
  // With no label to ask, the element answers true itself.
  EXPECT_TRUE(bare->writePlainEntities(d.db, 1));
  // Without the views' hooks no object is a label.
  setLabelHooks({});
  // The element still holds its label id, but with empty hooks nothing recognises the object as a
  // label, so the answer changes from false to true.
  EXPECT_TRUE(open(id)->writePlainEntities(d.db, 1));
}

TEST_F(Framework, GripsOnlyOnTheCurrentStorey) {
  OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
  const OdDbObjectId levelId = appendToModelSpace(d.db, level);
  // Copied out now, because the level pointer is given up on the next line.
  const OdUInt8 opaque = level->opaque(), alpha = level->alpha();
  level.release();  // the element opens its storey for read
  OdSmartPtr<TestElement> e = TestElement::createObject();
  appendToModelSpace(d.db, e);
  e->setLevelId(levelId);
  OdDbGripDataPtrArray grips;
  // The host has no current storey yet, so the element offers no grips; once its own storey is
  // current, the same call succeeds.
  EXPECT_EQ(e->getGripPoints(grips, 1.0, 5, OdGeVector3d(0, 0, 1), 0), eInvalidInput);
  d.host.currentLevel = levelId;
  EXPECT_EQ(e->getGripPoints(grips, 1.0, 5, OdGeVector3d(0, 0, 1), 0), eOk);
  EXPECT_TRUE(e->isOnCurrentLevel());
  EXPECT_EQ(entityLevelOpaque(e), opaque);
  EXPECT_EQ(entityLevelAlpha(e), alpha);
  EXPECT_NE(alpha, 255);  // the storey's own, not the default
}

TEST_F(Framework, StoreyDefaultsWithoutAStorey) {
  OdSmartPtr<TestElement> e = TestElement::createObject();
  appendToModelSpace(d.db, e);
  // An element without a storey counts as opaque with full alpha, 255.
  EXPECT_EQ(entityLevelOpaque(e), 1);
  EXPECT_EQ(entityLevelAlpha(e), 255);
  EXPECT_TRUE(e->openLevel().isNull());
  // A storey id of another object than an entity is an inconsistent drawing.
  e->setLevelId(d.host.archSettings);
  // A null storey id gives a null pointer, but an id that leads to an object of the wrong kind
  // raises an error instead of passing for no storey.
  EXPECT_THROW(e->openLevel(), OdError);
}

TEST_F(Framework, EffectiveColourOfLayerOrOwn) {
  OdSmartPtr<TestElement> e = TestElement::createObject();
  appendToModelSpace(d.db, e);
  {
    // The scope ends the write access to the layer before the element reads its colour.
    OdSmartPtr<OdDbLayerTableRecord> layer(e->layerId().openObject(OdDb::kForWrite));
    layer->setColor(OdCmColor(OdCmEntityColor(10, 20, 30)));
  }
  e->setColor(OdCmColor(OdCmEntityColor(OdCmEntityColor::kByLayer)));
  EXPECT_EQ(e->effectiveColor(), OdCmEntityColor(10, 20, 30));
  // Index 256 means by layer, so the same layer colour must come out as with the kByLayer value
  // above.
  e->setColorIndex(256);
  EXPECT_EQ(e->effectiveColor(), OdCmEntityColor(10, 20, 30));
  e->setColorIndex(1);
  EXPECT_EQ(e->effectiveColor().colorIndex(), 1);
}

TEST_F(Framework, XmlNamesTheStoreyInFullDecimal) {
  OdSmartPtr<TestElement> e = TestElement::createObject();
  appendToModelSpace(d.db, e);
  std::ostringstream none;
  e->writeXml(none);
  EXPECT_EQ(none.str(), "<level id=\"(null) (0)\"/>");
  // The handle is 2147483649 in decimal, just above the largest signed 32-bit number, so a
  // narrower conversion would print it wrongly. The second argument creates the id although no
  // such object exists.
  const OdDbObjectId big = d.db->getOdDbObjectId(OdDbHandle(0x80000001ull), true);
  e->setLevelId(big);
  std::ostringstream full;
  e->writeXml(full);
  EXPECT_EQ(full.str(), "<level id=\"80000001 (2147483649)\"/>");
  EXPECT_EQ(xmlEscaped(OdString(u"a<b & \"c'\">")), OdString(u"a&lt;b &amp; &quot;c&apos;&quot;&gt;"));
}

TEST_F(Framework, ViewportsGoToThePlanOrThe3dDrawing) {
  OdSmartPtr<TestElement> e = TestElement::createObject();
  appendToModelSpace(d.db, e);
  const OdDbObjectId plan = d.db->getModelSpaceId();
  // The host decides by viewport id: one in this set gets the plan drawing, and the null one below
  // gets the 3D drawing.
  d.host.planViewports.insert(plan);
  RecordingViewportDraw planDraw(plan);
  e->viewportDraw(&planDraw);
  RecordingViewportDraw noView(nullptr);  // a viewport of no view of the document
  e->viewportDraw(&noView);
  EXPECT_EQ(TestElement::drawn, (std::vector<std::string>{"plan", "3d"}));
  EXPECT_DOUBLE_EQ(TestElement::textSize, 0.1);  // the CAD settings' label text size
  // Outside a building document the plan drawing is assumed.
  OdDbDatabasePtr plain = newElementsTestDatabase();
  OdSmartPtr<TestElement> outside = TestElement::createObject();
  appendToModelSpace(plain, outside);
  // The same null viewport that led to the 3D drawing above leads to the plan here, because this
  // database has no host to ask.
  outside->viewportDraw(&noView);
  EXPECT_EQ(TestElement::drawn.back(), "plan");
}

TEST_F(Framework, AThrowingDrawerLeavesItsNeighboursDrawn) {
  // Must exist before the drawing starts, so that the message from the failing element is caught.
  DebugOutputCapture capture;
  std::vector<OdSmartPtr<TestElement>> elements;
  for (int i = 0; i < 3; ++i) {
    elements.push_back(TestElement::createObject());
    appendToModelSpace(d.db, elements.back());
  }
  elements[1]->throws = true;
  RecordingViewportDraw vd(nullptr);
  // The exception is stopped inside viewportDraw. The first and third elements note "3d", the
  // second leaves one debug message, and the loop goes on.
  for (const auto& e : elements) EXPECT_NO_THROW(e->viewportDraw(&vd));
  EXPECT_EQ(TestElement::drawn, (std::vector<std::string>{"3d", "3d"}));
  ASSERT_EQ(capture.messages().size(), 1u);
}

TEST_F(Framework, WorldDrawLeavesResidentElementsToTheViewports) {
  OdSmartPtr<TestElement> transient = TestElement::createObject();
  EXPECT_TRUE(transient->worldDraw(nullptr));  // worldDrawTransient: drawn, nothing to add
  appendToModelSpace(d.db, transient);
  // False tells the graphics system that the element still has to be drawn for each viewport; an
  // element outside a drawing answers true and is finished.
  EXPECT_FALSE(transient->worldDraw(nullptr));
}

TEST_F(Framework, BaseOperationsAnswerTheirDefaults) {
  OdSmartPtr<TestElement> e = TestElement::createObject();
  appendToModelSpace(d.db, e);
  EXPECT_EQ(e->selectionPriority(), 99);
  EXPECT_EQ(e->structureKind(), 0);
  OdGePoint3d p;
  OdGeVector3d n;
  OdGeLineSeg3d seg;
  // The base class has no geometry, so these queries answer with an error code, whereas the
  // structure setters below throw.
  EXPECT_EQ(e->locationPoint3d(p), eNotImplementedYet);
  EXPECT_EQ(e->outwardNormal(n), eNotImplementedYet);
  EXPECT_EQ(e->locationSegment3d(seg), eNotImplementedYet);
  EXPECT_EQ(e->intersectWithLine(p, nullptr, p), eNotApplicable149);
  EXPECT_THROW(e->setStructureNumber(3), OdError);
  EXPECT_THROW(e->changeStructure(1, 3, 0), OdError);
  EXPECT_EQ(e->snapFilterBit(), 0);
  // Selecting also highlights: one call turns both answers to true.
  e->setSelected(true);
  EXPECT_TRUE(e->isSelected());
  EXPECT_TRUE(e->isHighlighted());
}

}  // namespace
