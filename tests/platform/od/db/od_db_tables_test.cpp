// Symbol tables, dictionaries, the draw-order table and purge.

#include <gtest/gtest.h>

#include "db_test_support.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbDimStyleTable.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLinetypeTable.h"
#include "od/db/OdDbSortentsTable.h"
#include "od/db/OdDbTextStyleTable.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

// Checks how named records, dictionary entries, draw order and purge behave in databases built in
// memory, along with the value ranges of the host's grip settings. The round-trip tests fill
// records in an inner block so that they are closed, write the database to bytes, read those into
// a second database and look the records up there. References are then compared with the second
// database's own ids, since ids belong to one database. addLayer opens the layer table for write
// and closes it on return, so callers let go of their own table pointer before they call it.
OdDbObjectId addLayer(OdDbDatabase* db, const char* name) {
  OdDbLayerTablePtr table = OdDbLayerTable::cast(db->getLayerTableId().openObject(OdDb::kForWrite));
  OdDbLayerTableRecordPtr rec = OdDbLayerTableRecord::createObject();
  rec->setName(name);
  return table->add(rec);
}

TEST(SymbolTable, LookupIgnoresCaseAndSkipsErasedRecords) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId walls = addLayer(db, "Walls");
  OdDbLayerTablePtr table = OdDbLayerTable::cast(db->getLayerTableId().openObject());
  EXPECT_EQ(table->getAt("WALLS"), walls);
  table.release();
  // Three refusals: a name that differs from an existing one only by case, an empty name, and one
  // with a forbidden character. The name list at the end shows that none of them left a record
  // behind.
  EXPECT_THROW(addLayer(db, "walls"), OdError);
  EXPECT_THROW(addLayer(db, ""), OdError);
  EXPECT_THROW(addLayer(db, "a<b"), OdError);
  walls.openObject(OdDb::kForWrite)->erase();
  table = OdDbLayerTable::cast(db->getLayerTableId().openObject());
  EXPECT_TRUE(table->getAt("Walls").isNull());
  // The second argument lets the lookup see erased records; without it the same name gives a null
  // id.
  EXPECT_EQ(table->getAt("Walls", true), walls);
  table.release();
  // The name is free again for a new record; the iterator passes the erased one by.
  const OdDbObjectId again = addLayer(db, "Walls");
  table = OdDbLayerTable::cast(db->getLayerTableId().openObject());
  EXPECT_EQ(table->getAt("walls"), again);
  std::vector<OdString> names;
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    names.push_back(it->getRecord()->getName());
  // Three layer records exist by now, but the erased Walls is not listed. Names keep the case they
  // were created with, although lookup ignores it.
  EXPECT_EQ(names, (std::vector<OdString>{"0", "Walls"}));
}

TEST(SymbolTable, RecordKindsKeepTheirFields) {
  OdDbDatabasePtr db = newTestDatabase();
  {
    OdDbTextStyleTablePtr styles = OdDbTextStyleTable::cast(db->getTextStyleTableId().openObject(OdDb::kForWrite));
    OdDbTextStyleTableRecordPtr s = OdDbTextStyleTableRecord::createObject();
    s->setName("VhTextStyle");
    s->setFont("Verdana", false, false, 0, 34);
    s->setFileName("VERDANA.TTF");
    styles->add(s);
    OdDbLinetypeTablePtr lts = OdDbLinetypeTable::cast(db->getLinetypeTableId().openObject(OdDb::kForWrite));
    OdDbLinetypeTableRecordPtr lt = OdDbLinetypeTableRecord::createObject();
    lt->setName("VhDashedLine");
    // The count comes first because it fixes the valid indexes: with 2 dashes only 0 and 1 are
    // accepted, and index 2 throws below.
    lt->setNumDashes(2);
    // The length of one whole repeat, counting the gap as positive: 0.125 + 0.0625 = 0.1875.
    lt->setPatternLength(0.1875);
    lt->setDashLengthAt(0, 0.125);
    // A negative length is a gap, a positive one a drawn dash.
    lt->setDashLengthAt(1, -0.0625);
    EXPECT_THROW(lt->setDashLengthAt(2, 1.0), OdError);
    lts->add(lt);
    OdDbDimStyleTablePtr dims = OdDbDimStyleTable::cast(db->getDimStyleTableId().openObject(OdDb::kForWrite));
    OdDbDimStyleTableRecordPtr d = OdDbDimStyleTableRecord::createObject();
    d->setName("VhDimStyle");
    d->setDimpost("m");
    d->setDimdec(2);
    d->setDimtxsty(db->getTextStyleStandardId());
    dims->add(d);
  }
  const std::vector<OdUInt8> bytes = db->writeToMemory();
  OdDbDatabasePtr back = testServices().createDatabase(false);
  back->readFromMemory(bytes.data(), bytes.size());
  // With an open mode, getAt returns the opened record and not its id. The table pointer is a
  // temporary that ends with the statement, while s keeps the record open. The lower-case name
  // shows that lookup still ignores case after reading.
  OdDbTextStyleTableRecordPtr s = OdDbTextStyleTableRecord::cast(
      OdDbTextStyleTable::cast(back->getTextStyleTableId().openObject())->getAt("vhtextstyle", OdDb::kForRead));
  OdString face;
  bool bold, italic;
  int charset, pitch;
  s->font(face, bold, italic, charset, pitch);
  EXPECT_EQ(face, OdString("Verdana"));
  EXPECT_EQ(pitch, 34);
  EXPECT_EQ(s->fileName(), OdString("VERDANA.TTF"));
  OdDbLinetypeTableRecordPtr lt = OdDbLinetypeTableRecord::cast(
      OdDbLinetypeTable::cast(back->getLinetypeTableId().openObject())->getAt("VhDashedLine", OdDb::kForRead));
  EXPECT_EQ(lt->numDashes(), 2);
  EXPECT_EQ(lt->dashLengthAt(1), -0.0625);
  OdDbDimStyleTableRecordPtr d = OdDbDimStyleTableRecord::cast(
      OdDbDimStyleTable::cast(back->getDimStyleTableId().openObject())->getAt("VhDimStyle", OdDb::kForRead));
  EXPECT_EQ(d->dimpost(), OdString("m"));
  // The stored reference must lead to the text style in the database just read, not to the one it
  // was written from.
  EXPECT_EQ(d->dimtxsty(), back->getTextStyleStandardId());
}

TEST(SymbolTable, ViewportRecordKeepsGridMajorRenderModeAndVisualStyle) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId styleId = db->getTextStyleStandardId();  // any object stands for a visual style
  {
    OdDbViewportTableRecordPtr vp = OdDbViewportTableRecord::cast(db->activeViewportId().openObject(OdDb::kForWrite));
    EXPECT_EQ(vp->gridMajor(), 5);
    EXPECT_EQ(vp->renderMode(), OdDb::k2DOptimized);
    EXPECT_TRUE(vp->visualStyle().isNull());
    vp->setGridMajor(10);
    vp->setRenderMode(OdDb::kGouraudShaded);
    vp->setVisualStyle(styleId);
    // Refused values leave the record as it was.
    EXPECT_THROW(vp->setGridMajor(0), OdError);
    // The casts force in numbers that a caller could pass only by conversion, one too high and one
    // negative, so the setter has to check the range itself.
    EXPECT_THROW(vp->setRenderMode(static_cast<OdDb::RenderMode>(7)), OdError);
    EXPECT_THROW(vp->setRenderMode(static_cast<OdDb::RenderMode>(-1)), OdError);
  }
  const std::vector<OdUInt8> bytes = db->writeToMemory();
  OdDbDatabasePtr back = testServices().createDatabase(false);
  back->readFromMemory(bytes.data(), bytes.size());
  OdDbViewportTableRecordPtr vp = OdDbViewportTableRecord::cast(back->activeViewportId().openObject());
  // The default is 5, so 10 can only have come from the bytes.
  EXPECT_EQ(vp->gridMajor(), 10);
  EXPECT_EQ(vp->renderMode(), OdDb::kGouraudShaded);
  EXPECT_EQ(vp->visualStyle(), back->getTextStyleStandardId());
}

// One row for each setting. Member pointers let a single loop drive every getter and setter, so a
// new setting needs only a new row. Both low and high are accepted values.
struct GripSettingCase {
  const char* name;
  OdInt16 (OdDbHostAppServices::*get)() const;
  void (OdDbHostAppServices::*set)(OdInt16);
  OdInt16 defaultValue, low, high;
};

const GripSettingCase kGripSettingCases[] = {
    {"GRIPSIZE", &OdDbHostAppServices::getGRIPSIZE, &OdDbHostAppServices::setGRIPSIZE, 5, 1, 255},
    {"GRIPOBJLIMIT", &OdDbHostAppServices::getGRIPOBJLIMIT, &OdDbHostAppServices::setGRIPOBJLIMIT, 100, 0, 32767},
    {"GRIPCOLOR", &OdDbHostAppServices::getGRIPCOLOR, &OdDbHostAppServices::setGRIPCOLOR, 150, 1, 255},
    {"GRIPHOVER", &OdDbHostAppServices::getGRIPHOVER, &OdDbHostAppServices::setGRIPHOVER, 11, 1, 255},
    {"GRIPHOT", &OdDbHostAppServices::getGRIPHOT, &OdDbHostAppServices::setGRIPHOT, 12, 1, 255},
};

TEST(HostAppServices, GripSettingsHaveDefaultsAndRefuseOutOfRangeValues) {
  for (const GripSettingCase& row : kGripSettingCases) {
    // A new object for each row, so the default is read before any setter has run on it.
    OdStaticRxObject<OdDbHostAppServices> services;
    EXPECT_EQ((services.*row.get)(), row.defaultValue) << row.name;
    // Both ends of the range are kept; one step beyond either is refused and changes nothing.
    (services.*row.set)(row.low);
    EXPECT_EQ((services.*row.get)(), row.low) << row.name;
    (services.*row.set)(row.high);
    EXPECT_EQ((services.*row.get)(), row.high) << row.name;
    EXPECT_THROW((services.*row.set)(static_cast<OdInt16>(row.low - 1)), OdError) << row.name;
    // 32767 is the largest OdInt16. One more would wrap to a negative number in the cast and test
    // the lower end instead, so GRIPOBJLIMIT skips this step.
    if (row.high < 32767) {
      EXPECT_THROW((services.*row.set)(static_cast<OdInt16>(row.high + 1)), OdError) << row.name;
    }
    // Still the last accepted value, after both refusals.
    EXPECT_EQ((services.*row.get)(), row.high) << row.name;
  }
}

TEST(Dictionary, InsertionOrderReplaceAndRemove) {
  OdDbDatabasePtr db = newTestDatabase();
  OdDbDictionaryPtr nod = OdDbDictionary::cast(db->getNamedObjectsDictionaryId().openObject(OdDb::kForWrite));
  OdDbDictionaryPtr mine = OdDbDictionary::createObject();
  const OdDbObjectId mineId = nod->setAt("VRNHLT", mine);
  // Closes the new dictionary before it is opened again through its id.
  mine.release();
  EXPECT_EQ(nod->getAt("vrnhlt"), mineId);
  OdDbDictionaryPtr d = OdDbDictionary::cast(mineId.openObject(OdDb::kForWrite));
  const OdDbObjectId first = d->setAt("B", DbTestEntity::createObject());
  d->setAt("A", DbTestEntity::createObject());
  d->setAt("C", DbTestEntity::createObject());
  std::vector<OdString> keys;
  for (OdDbDictionaryIteratorPtr it = d->newIterator(); !it->done(); it->next()) keys.push_back(it->name());
  // Entries come in the order they were added, not sorted by key.
  EXPECT_EQ(keys, (std::vector<OdString>{"B", "A", "C"}));
  // An erased entry is replaced by a new object under the same key, in its place.
  first.openObject(OdDb::kForWrite)->erase();
  EXPECT_FALSE(d->has("B"));
  // Three entries were added; the erased one no longer counts.
  EXPECT_EQ(d->numEntries(), 2u);
  const OdDbObjectId second = d->setAt("b", DbTestEntity::createObject());
  EXPECT_NE(second, first);
  EXPECT_EQ(d->getAt("B"), second);
  // The new object takes over the first slot, because "b" matches the erased "B". Added at the
  // end, it would come after C.
  EXPECT_EQ(d->entries().front().second, second);
  EXPECT_EQ(d->remove("A").isNull(), false);
  EXPECT_TRUE(d->getAt("A").isNull());
  // remove returns the id it took out, or a null id when the key is not there, so removing twice
  // does no harm.
  EXPECT_TRUE(d->remove("A").isNull());
  EXPECT_THROW(d->setAt("", DbTestEntity::createObject()), OdError);
}

TEST(SortentsTable, CreatedOnDemandAndMovesToTopInOrder) {
  OdDbDatabasePtr db = newTestDatabase();
  // Declared from left to right, so the entities are appended, and first drawn, in the order a, b,
  // c.
  const OdDbObjectId a = appendTestEntity(db), b = appendTestEntity(db), c = appendTestEntity(db);
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  // Without the create flag a missing table gives a null pointer and is not made.
  EXPECT_TRUE(ms->getSortentsTable(OdDb::kForRead, false).isNull());
  OdDbSortentsTablePtr sort = ms->getSortentsTable(OdDb::kForWrite, true);
  ASSERT_TRUE(sort.get());
  sort->moveToTop(OdDbObjectIdArray{c, a});  // relative order as drawn: a before c
  sort.release();
  const OdDbObjectId d = ms->appendOdDbEntity(DbTestEntity::createObject());
  OdDbObjectIdArray order;
  for (OdDbObjectIteratorPtr it = ms->newIterator(true, true, true); !it->done(); it->step()) order.append(it->objectId());
  // Before the move the order is a, b, c. Moving {c, a} leaves b at the bottom and puts a, then c
  // above it, whatever the order in the array. d was appended after the move and so lies on top.
  EXPECT_EQ(order, (OdDbObjectIdArray{b, a, c, d}));
}

TEST(Purge, KeepsWhatIsReferenced) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId used = addLayer(db, "Used");
  const OdDbObjectId unused = addLayer(db, "Unused");
  const OdDbObjectId e = appendTestEntity(db);
  OdDbEntity::cast(e.openObject(OdDb::kForWrite))->setLayer(used);
  OdDbObjectIdArray ids{used, unused, db->getLayerZeroId(), db->getLinetypeContinuousId()};
  // The array is both input and output: it goes in with the candidates and comes back with only
  // those that can be purged. Of the four, Used is held by the entity's layer, and layer 0 and the
  // continuous linetype stay as well.
  db->purge(ids);
  EXPECT_EQ(ids, OdDbObjectIdArray{unused});
  // Once the only user is erased, the layer goes as well.
  e.openObject(OdDb::kForWrite)->erase();
  // A new array is needed because the first call took this id out of the other one.
  OdDbObjectIdArray again{used};
  db->purge(again);
  EXPECT_EQ(again, OdDbObjectIdArray{used});
}

}  // namespace
