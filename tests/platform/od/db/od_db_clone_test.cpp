// clone, deepCloneObjects, wblockCloneObjects and the whole-database copy.

#include <gtest/gtest.h>

#include "db_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbIdMapping.h"
#include "od/db/OdDbLayerTable.h"

namespace {

// Returns the id of the new record. The table and the record are let go on return, so callers can
// open either one straight away.
OdDbObjectId addLayer(OdDbDatabase* db, const char* name, OdInt16 colorIndex) {
  OdDbLayerTablePtr table = OdDbLayerTable::cast(db->getLayerTableId().openObject(OdDb::kForWrite));
  OdDbLayerTableRecordPtr rec = OdDbLayerTableRecord::createObject();
  rec->setName(name);
  OdCmColor c;
  c.setColorIndex(colorIndex);
  rec->setColor(c);
  return table->add(rec);
}

OdInt16 layerColor(const OdDbObjectId& id) { return OdDbLayerTableRecord::cast(id.openObject())->color().colorIndex(); }

TEST(Clone, InMemoryCopyIsNotResidentAndDropsExtensionDictionary) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId id = appendTestEntity(db, 4);
  // The source stays open for writing while it is cloned, so the copy is taken from the live
  // object, including the extension dictionary just created.
  DbTestEntityPtr src = DbTestEntity::cast(id.openObject(OdDb::kForWrite));
  src->createExtensionDictionary();
  DbTestEntityPtr copy = DbTestEntity::cast(src->clone());
  // A clone made this way belongs to no database yet. It keeps the field value and the layer
  // reference, but not the extension dictionary.
  EXPECT_FALSE(copy->isPersistent());
  EXPECT_EQ(copy->value(), 4);
  EXPECT_EQ(copy->layerId(), src->layerId());
  EXPECT_TRUE(copy->extensionDictionary().isNull());
}

TEST(Clone, DeepCloneMapsReferencesBetweenCopies) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId a = appendTestEntity(db, 1), b = appendTestEntity(db, 2);
  const OdDbObjectId keep = appendTestEntity(db, 3);
  {
    // The inner scope lets go of the entity and its dictionary before the cloning starts.
    DbTestEntityPtr ea = DbTestEntity::cast(a.openObject(OdDb::kForWrite));
    ea->softPtr = b;     // among the copies: follows the copy
    ea->hardPtr = keep;  // outside: stays
    OdDbDictionaryPtr x = OdDbDictionary::cast(ea->createExtensionDictionary().openObject(OdDb::kForWrite));
    x->setAt("DATA", DbTestEntity::createObject());
  }
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  db->deepCloneObjects(OdDbObjectIdArray{a, b}, db->getModelSpaceId(), *map);
  // A pair starts with just its key, the source id. compute looks the key up in the map and fills
  // in the copy's id and flags, so the pairs say nothing until it has returned true.
  OdDbIdPair pa(a), pb(b);
  ASSERT_TRUE(map->compute(pa));
  ASSERT_TRUE(map->compute(pb));
  EXPECT_TRUE(pa.isCloned());
  EXPECT_TRUE(pa.isPrimary());
  EXPECT_EQ(map->findKey(pb.value()), b);
  DbTestEntityPtr ca = DbTestEntity::cast(pa.value().openObject());
  // The reference to b was rewritten to b's copy. The one to keep still names the original,
  // because keep was not in the cloned list.
  EXPECT_EQ(ca->softPtr, pb.value());
  EXPECT_EQ(ca->hardPtr, keep);
  EXPECT_EQ(ca->ownerId(), db->getModelSpaceId());
  // The extension dictionary was copied with its entry, not shared.
  EXPECT_FALSE(ca->extensionDictionary().isNull());
  EXPECT_NE(ca->extensionDictionary(), DbTestEntity::cast(a.openObject())->extensionDictionary());
  EXPECT_TRUE(OdDbDictionary::cast(ca->extensionDictionary().openObject())->has("DATA"));
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
  // Three originals and two copies. The object under "DATA" belongs to a dictionary, so it is not
  // counted here.
  EXPECT_EQ(ms->entityIds().size(), 5u);
}

TEST(Clone, WblockBringsLayersAlongAndFollowsTheDuplicateRule) {
  OdDbDatabasePtr src = newTestDatabase();
  OdDbDatabasePtr dest = newTestDatabase();
  // Three colors tell the records apart: "Shared" is 1 in the source and 5 in the destination, and
  // "OnlyInSource" is 2. One layer therefore collides by name and the other has to be brought
  // along.
  const OdDbObjectId srcShared = addLayer(src, "Shared", 1);
  const OdDbObjectId srcOwn = addLayer(src, "OnlyInSource", 2);
  const OdDbObjectId destShared = addLayer(dest, "Shared", 5);
  const OdDbObjectId e1 = appendTestEntity(src, 1), e2 = appendTestEntity(src, 2);
  OdDbEntity::cast(e1.openObject(OdDb::kForWrite))->setLayer(srcShared);
  OdDbEntity::cast(e2.openObject(OdDb::kForWrite))->setLayer(srcOwn);
  DbTestEntity::cast(e1.openObject(OdDb::kForWrite))->softPtr = e2;

  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  src->wblockCloneObjects(OdDbObjectIdArray{e1, e2}, dest->getModelSpaceId(), *map, OdDb::kDrcIgnore);
  // The shared layer was not in the cloned list. It is in the map because e1 refers to it.
  OdDbIdPair p1(e1), p2(e2), pl(srcShared);
  ASSERT_TRUE(map->compute(p1) && map->compute(p2) && map->compute(pl));
  EXPECT_EQ(p1.value().database(), dest.get());
  // A name that collides under the ignore rule maps to the destination's existing record. The pair
  // is valid but not marked as cloned, so a caller must not take each mapped id for a new object.
  EXPECT_EQ(pl.value(), destShared);
  EXPECT_FALSE(pl.isCloned());
  EXPECT_EQ(layerColor(destShared), 5);  // ignored: the destination's record stays
  DbTestEntityPtr c1 = DbTestEntity::cast(p1.value().openObject());
  DbTestEntityPtr c2 = DbTestEntity::cast(p2.value().openObject());
  EXPECT_EQ(c1->layerId(), destShared);
  EXPECT_EQ(c1->softPtr, p2.value());
  // The source layer's id means nothing in the destination, so the layer is checked by name and by
  // the database that owns it.
  EXPECT_EQ(c2->layer(), OdString("OnlyInSource"));
  EXPECT_EQ(c2->layerId().database(), dest.get());
  // Standard records such as the ByLayer linetype lead to the destination's own ones.
  EXPECT_EQ(c1->linetypeId(), dest->getLinetypeByLayerId());

  // Replace: the destination's record takes the source's contents.
  OdDbIdMappingPtr replace = OdDbIdMapping::createObject();
  // Replacing changes the record's contents but not its identity: destShared, obtained before the
  // cloning, still opens the layer, whose color goes from 5 to 1.
  src->wblockCloneObjects(OdDbObjectIdArray{srcShared}, dest->getLayerTableId(), *replace, OdDb::kDrcReplace);
  EXPECT_EQ(layerColor(destShared), 1);
}

TEST(Clone, LayerCloneWithDuplicatesIgnored) {
  OdDbDatabasePtr src = newTestDatabase();
  OdDbDatabasePtr dest = newTestDatabase();
  const OdDbObjectId a = addLayer(src, "A", 1), b = addLayer(src, "B", 2);
  addLayer(dest, "A", 7);
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  // Here the layers are cloned directly, with the layer table as the new owner. "A" collides and
  // keeps color 7, while "B" is new and arrives with color 2.
  src->wblockCloneObjects(OdDbObjectIdArray{a, b}, dest->getLayerTableId(), *map, OdDb::kDrcIgnore);
  OdDbLayerTablePtr table = OdDbLayerTable::cast(dest->getLayerTableId().openObject());
  EXPECT_EQ(layerColor(table->getAt("A")), 7);
  EXPECT_EQ(layerColor(table->getAt("B")), 2);
}

TEST(Clone, WholeDatabaseCopyKeepsHandlesAndIsIndependent) {
  OdDbDatabasePtr db = newTestDatabase();
  const OdDbObjectId id = appendTestEntity(db, 8);
  OdDbDatabasePtr copy = db->wblock();
  // An object id belongs to one database, but the whole-database copy keeps the handles, so the
  // handle leads to the matching object in the copy.
  const OdDbObjectId inCopy = copy->getOdDbObjectId(id.getHandle());
  ASSERT_FALSE(inCopy.isNull());
  // The temporary pointer lets go at the end of the statement, so the edit is finished before both
  // objects are read. The original still says 8.
  DbTestEntity::cast(inCopy.openObject(OdDb::kForWrite))->setValue(9);
  EXPECT_EQ(DbTestEntity::cast(id.openObject())->value(), 8);
  EXPECT_EQ(DbTestEntity::cast(inCopy.openObject())->value(), 9);
}

}  // namespace
