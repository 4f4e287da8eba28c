// Legend entities in DXF: multileaders with their context data and styles, tables with their
// "*T" blocks and styles, checked by a third-party reader and read back by ours.

#include <gtest/gtest.h>

#include <cmath>

#include "../ents/ents_test_support.h"
#include "../ents/legend_test_support.h"
#include "dxf_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDictionary.h"
#include "od/dxf/OdDxfReader.h"
#include "od/dxf/OdDxfWriter.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbMText.h"

namespace {

// Two labels, a resident elevation marker and a legend table whose style is renamed by moving
// its dictionary entry; texts with the format's special characters.
OdDbDatabasePtr legendDrawing() {
  // Builds the drawing both tests use. Leaders are appended in the order label, second label,
  // marker, and the reading test depends on that order to pair each leader with its copy.
  OdDbDatabasePtr db = newEntsTestDatabase();
  const LabelFixtureIds ids = addLabelStyle(db);
  appendToModelSpace(db, makeLabel(db, ids, {4, 2, 0}, {-10, -4, 0}));
  OdDbMLeaderPtr second = makeLabel(db, ids, {20, 2, 0}, {15, 8, 0});
  // Gives the second label a value of its own containing a backslash and braces, C:\walls {outer},
  // which the file has to carry escaped.
  OdDbAttributePtr value = OdDbAttribute::createObject();
  value->setTextString(u"C:\\walls {outer}");
  second->setBlockAttributeValue(ids.attDef, value);
  appendToModelSpace(db, second);

  OdDbMLeaderPtr marker = OdDbMLeader::createObject();
  marker->setDatabaseDefaults(db);
  marker->setContentType(OdDbMLeaderStyle::kMTextContent);
  marker->setEnableDogleg(false);
  marker->setArrowSize(0.1);
  OdDbMTextPtr t = OdDbMText::createObject();
  t->setContents(u"3.46 m");
  t->setLocation({1.375, 1.375, 0});
  marker->setMText(t);
  marker->setTextHeight(0.1);
  marker->setEnableFrameText(true);
  int index;
  marker->addLeaderLine({1.25, 1, 0}, index);
  appendToModelSpace(db, marker);

  // The argument true has the dictionary created if the new database has none yet.
  OdDbDictionaryPtr styles = OdDbDictionary::cast(db->getTableStyleDictionaryId(true).openObject(OdDb::kForWrite));
  OdDbTableStylePtr style = OdDbTableStyle::createObject();
  style->setBackgroundColor(OdCmColor(OdCmEntityColor(255, 0, 0)), OdDb::kTitleRow);
  // The id is kept because the entry is taken out by name next; after that the id is the remaining
  // way to the style. The style pointer is released first so that the object can be opened for
  // writing again below.
  const OdDbObjectId styleId = styles->setAt(u"VhLayout-1", style);
  style.release();
  styles->remove(u"VhLayout-1");
  // The same object under a new name. The table refers to the style by id, so the renaming does
  // not touch it, and the writer has to take the name from the dictionary entry.
  styles->setAt(u"Wall structures", styleId.openObject(OdDb::kForWrite));
  styles.release();
  OdDbTablePtr table = OdDbTable::createObject();
  table->setTableStyle(styleId);
  table->setPosition({30, 10, 0});
  table->setSize(3, 2);
  // Merges the two cells of row 0 for the title; rows 1 and 2 hold the column heads and one line
  // of data.
  table->mergeCells(0, 0, 0, 1);
  table->setTextString(0, 0, u"Walls");
  table->setTextString(1, 0, u"Code");
  table->setTextString(1, 1, u"U {W/m\u00b2K}");
  table->setTextString(2, 0, u"W1\\a");
  table->setTextString(2, 1, u"0.350");
  appendToModelSpace(db, table);
  return db;
}

TEST(DxfLegends, ThirdPartyReaderSeesLeadersTablesAndStyles) {
  TempFolder tmp;
  const std::string path = tmp.path("legends.dxf");
  OdDxfWriter::writeFile(legendDrawing(), OdString::fromUtf8(path));
  const ScriptResult r = runPythonScript("check_legend_dxf.py", {path});
  ASSERT_EQ(r.status, 0) << r.joined();
  // The expected lines differ in escaping. A leader's attribute is stored as formatted text, so
  // C:\walls {outer} appears with its backslash doubled and its braces escaped, while table texts
  // such as W1\a appear as they were set.
  for (const char* line :
       {"audit_errors 0", "mleader VhLayout-3 1 _TagSquare-3", "mleader_attrib U-1\\PValue",
        "mleader_attrib C:\\\\walls \\{outer\\}", "mleader_vertex -10.0 -4.0", "mleader_vertex 15.0 8.0",
        "mleader Standard 2 -", "mleader_text 3.46 m", "mleader_vertex 1.25 1.0", "table *T1", "table_text Walls",
        "table_text U {W/m\u00b2K}", "table_text W1\\a", "table_text 0.350", "tablestyle Wall structures",
        "mleaderstyle VhLayout-3", "mleaderstyle Standard"}) {
    EXPECT_TRUE(r.has(line)) << line << "\n" << r.joined();
  }
  // The former name must be gone as well; finding both would mean that the style was written twice
  // or from its old entry.
  EXPECT_FALSE(r.has("tablestyle VhLayout-1")) << r.joined();
  // Each leader renders into lines, an arrow or block and its content.
  int rendered = 0;
  // The prefix is 16 characters long with its space, so substr(16) is the number of parts the
  // leader breaks into. Leaders with none are not counted, and the two labels and the marker make
  // the three expected.
  for (const std::string& l : r.lines) {
    if (l.rfind("mleader_virtual ", 0) == 0 && std::stoi(l.substr(16)) > 0) ++rendered;
  }
  EXPECT_EQ(rendered, 3) << r.joined();
}

// Keeps the order of model space, so index i means the same leader in the drawing written and in
// the one read back.
std::vector<OdDbMLeaderPtr> leadersOf(OdDbDatabase* db) {
  std::vector<OdDbMLeaderPtr> out;
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
  for (const OdDbObjectId& id : ms->entityIds()) {
    OdDbMLeaderPtr m = OdDbMLeader::cast(id.openObject());
    if (!m.isNull()) out.push_back(m);
  }
  return out;
}

TEST(DxfLegends, OurReaderReadsTheLeadersBackAndTablesAsReferences) {
  OdDbDatabasePtr db = legendDrawing();
  const std::string text = OdDxfWriter::write(db);
  OdDbDatabasePtr back = newEntsTestDatabase();
  OdDxfReader::Report report;
  OdDxfReader::read(back, text.data(), text.size(), &report);
  const std::vector<OdDbMLeaderPtr> before = leadersOf(db), after = leadersOf(back);
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    const OdDbMLeader* a = before[i];
    const OdDbMLeader* b = after[i];
    EXPECT_EQ(b->contentType(), a->contentType());
    // Styles are compared by name, since the ids belong to two different databases.
    EXPECT_EQ(OdDbMLeaderStyle::cast(b->MLeaderStyle().openObject())->getName(),
              OdDbMLeaderStyle::cast(a->MLeaderStyle().openObject())->getName());
    EXPECT_DOUBLE_EQ(b->arrowSize(), a->arrowSize());
    EXPECT_EQ(b->enableDogleg(), a->enableDogleg());
    EXPECT_EQ(b->numLeaderLines(), a->numLeaderLines());
    OdGePoint3d pa, pb;
    a->getFirstVertex(0, pa);
    b->getFirstVertex(0, pb);
    EXPECT_TRUE(pb.isEqualTo(pa));
    if (a->contentType() == OdDbMLeaderStyle::kBlockContent) {
      EXPECT_TRUE(b->blockPosition().isEqualTo(a->blockPosition()));
      // Each leader's definitions come from its own database. The value of a definition is
      // therefore asked for with that database's id, and the size is asserted before the first one
      // is used.
      const OdDbObjectIdArray defsA = a->blockAttributeDefinitionIds(), defsB = b->blockAttributeDefinitionIds();
      ASSERT_EQ(defsB.size(), 1u);
      OdDbAttributePtr va, vb;
      a->getBlockAttributeValue(defsA[0], va);
      b->getBlockAttributeValue(defsB[0], vb);
      EXPECT_EQ(vb->textString(), va->textString());
      EXPECT_EQ(vb->tag(), OdString(u"Value"));
      EXPECT_FALSE(b->arrowSymbolId().isNull());  // "_None"
    } else {
      EXPECT_EQ(b->mtext()->contents(), a->mtext()->contents());
      EXPECT_TRUE(b->textLocation().isEqualTo(a->textLocation()));
      EXPECT_TRUE(b->enableFrameText());
      // The text's box, and so where the line lands, comes back the same. (A block's box
      // depends on how the block's attribute definitions read back.)
      OdGePoint3d da, la, db2, lb;
      a->getLanding(0, da, la);
      b->getLanding(0, db2, lb);
      EXPECT_TRUE(lb.isEqualTo(la, OdGeTol(1e-9)));
    }
  }
  // The table: a reference to its block, at its place.
  OdDbBlockReferencePtr ref;
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(back->getModelSpaceId().openObject());
  for (const OdDbObjectId& id : ms->entityIds()) {
    // Keeps the first reference found. The drawing itself has no block references, so this one can
    // only stem from the table.
    if (ref.isNull()) ref = OdDbBlockReference::cast(id.openObject());
  }
  ASSERT_FALSE(ref.isNull());
  EXPECT_TRUE(ref->position().isEqualTo({30, 10, 0}));
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(ref->blockTableRecord().openObject());
  ASSERT_FALSE(block.isNull());
  EXPECT_FALSE(block->entityIds().isEmpty());
  bool warned = false;
  // find gives a position, or a negative number when the word is absent, so a match at 0 counts as
  // well.
  for (const OdString& w : report.warnings) warned |= w.find(u"table") >= 0;
  EXPECT_TRUE(warned);
}

}  // namespace
