// The legends of the storeys' DXF files: the order of the structures, the rows of the thermal
// structure legend, the colour map's labels (also when the bounds give no step), the AC legend.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/vh_doc_base.h"
#include "document/vh_export_legends.h"
#include "document_test_support.h"
#include "elements/thermal_ramp.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ents/OdDbText.h"
#include "structures/structure_key.h"
#include "structures/vh_therm_structure.h"
#include "vhcad/vh_document.h"

namespace {

class ExportLegends : public DocumentTest {
protected:
  void SetUp() override {
    DocumentTest::SetUp();
    doc = create();
    ASSERT_NE(doc, nullptr);
  }
  void TearDown() override {
    vhDestroyDocument(doc);
    DocumentTest::TearDown();
  }
  const VhThermStructure* structure(int number, int displayCode, int kind) {
    owned.push_back(std::make_unique<VhThermStructure>(number, displayCode, OdString(u"S"), 0x112233, 1, kind, 1.0));
    return owned.back().get();
  }
  // The texts of the block in drawing order.
  static std::vector<OdString> texts(const OdDbObjectId& block) {
    std::vector<OdString> out;
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(block.openObject().get());
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
      if (OdSmartPtr<OdDbText> text = OdDbText::cast(it->objectId().openObject().get()); !text.isNull())
        out.push_back(text->textString());
    return out;
  }

  VhDocBase* doc = nullptr;
  std::vector<std::unique_ptr<VhThermStructure>> owned;
};

}  // namespace

TEST_F(ExportLegends, StructuresGoByKindRankThenCodeThenKey) {
  LegendStructures list;
  const VhThermStructure* floor3 = structure(30, 3, kVhStrFloor);
  const VhThermStructure* wall12 = structure(12, 12, kVhStrWall);
  const VhThermStructure* wall10 = structure(10, 10, kVhStrWall);
  const VhThermStructure* wall9 = structure(9, 9, kVhStrWall);
  // A door and a wall of one rank and one code: the key decides, whatever the order they came in.
  const VhThermStructure* door7 = structure(7, 7, kVhStrDoor);
  const VhThermStructure* wall7 = structure(8, 7, kVhStrWall);
  for (const VhThermStructure* s : {floor3, wall12, door7, wall10, wall9, wall7}) EXPECT_TRUE(list.add(s));
  EXPECT_FALSE(list.add(structure(10, 99, kVhStrWall))) << "the key of wall 10 is there already";
  const std::vector<const VhThermStructure*> order = legendOrder(list);
  const bool doorFirst = makeStructureKey(7, kVhStrDoor) < makeStructureKey(8, kVhStrWall);
  const std::vector<const VhThermStructure*> expected = {doorFirst ? door7 : wall7, doorFirst ? wall7 : door7, wall9,
                                                         wall10, wall12, floor3};
  EXPECT_EQ(order, expected);
  LegendStructures reversed;
  for (const VhThermStructure* s : {wall7, door7, wall9, wall10, wall12, floor3}) reversed.add(s);
  EXPECT_EQ(legendOrder(reversed), expected);
}

TEST_F(ExportLegends, TheStructureLegendHasItsTitleHeaderRowsAndTheNonDispersingRow) {
  LegendStructures none;
  const OdDbObjectId plain = buildThermStructLegend(doc->database(), 0, none, OdDbObjectId(), 0.1);
  ASSERT_FALSE(plain.isNull());
  // Title, the header's two texts and empty cells, the non-dispersing row.
  EXPECT_EQ(texts(plain).size(), 1u + 4u + 4u);
  // A block name is taken once per drawing: the AC legend goes into another.
  EXPECT_ANY_THROW(buildThermStructLegend(doc->database(), 0, none, OdDbObjectId(), 0.1));
  vhDestroyDocument(doc);
  doc = create();
  LegendStructures one;
  one.add(structure(12, 12, kVhStrWall));
  const OdDbObjectId ac = buildThermStructLegend(doc->database(), 0x02, one, OdDbObjectId(), 0.1);
  // Title, header, the structure's row; no non-dispersing row in AC mode.
  const std::vector<OdString> acTexts = texts(ac);
  ASSERT_EQ(acTexts.size(), 1u + 4u + 4u);
  EXPECT_EQ(acTexts[6], OdString(u"12M"));
}

TEST_F(ExportLegends, TheColourMapLabelsStepDownAndEndWhenTheStepIsLost) {
  struct Case {
    float lower, upper;
    std::vector<OdString> labels;
  };
  const Case cases[] = {
      {0.25f, 1.25f, {u"1.25", u"1.00", u"0.75", u"0.50", u"0.25"}},
      {0.5f, 0.5f, {u"0.50"}},             // no step at all
      {1e30f, 1.0000001e30f, {}},          // a quarter of the range is lost to rounding
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    VhThermalRampSettings ramp;
    ramp.count = n == 1 ? 0 : 32;
    ramp.lower = c.lower;
    ramp.upper = c.upper;
    std::vector<OdString> got = texts(buildThermalMapLegend(doc->database(), ramp, OdDbObjectId(), 0.1));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), OdString(u"W/m\u00B2K"));
    got.pop_back();
    if (c.labels.empty())
      EXPECT_LE(got.size(), 5u);
    else
      EXPECT_EQ(got, c.labels);
    // Each block once per drawing: a second map goes into a fresh document.
    vhDestroyDocument(doc);
    doc = create();
    ++n;
  }
}

TEST_F(ExportLegends, AnAcLegendNeedsItsSettings) {
  EXPECT_TRUE(buildAcLegend(doc->database(), nullptr, OdDbObjectId(), 0.1).isNull());
  EXPECT_TRUE(buildAcLegend(nullptr, nullptr, OdDbObjectId(), 0.1).isNull());
}
