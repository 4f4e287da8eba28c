// External references: a host drawing over drawings of the engine's format and DXF files, the
// records they bring under the reference's prefix, a missing file kept and loaded once it
// appears, what the host's file keeps, loops refused, unload and detach.

#include <gtest/gtest.h>

#include <filesystem>

#include "../ents/ents_test_support.h"
#include "dxf_test_support.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbXRefMan.h"
#include "od/dxf/OdDxfWriter.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbLine.h"

namespace {

// A drawing of two lines, one on layer "Walls" and one on layer "0".
OdDbDatabasePtr referencedDrawing() {
  OdDbDatabasePtr db = newEntsTestDatabase();
  // The load test relies on this drawing: the line on "Walls" comes first, the one on "0" second,
  // and together they reach x = 10 and y = 8.
  const OdDbObjectId walls = addLayer(db, u"Walls", 200, 10, 30);
  OdDbLinePtr a = OdDbLine::createObject();
  a->setStartPoint({0, 0, 0});
  a->setEndPoint({10, 0, 0});
  appendToModelSpace(db, a);
  // The layer id belongs to this database, so it is set once the line is in it. The second line is
  // given no layer and stays on "0".
  a->setLayer(walls);
  OdDbLinePtr b = OdDbLine::createObject();
  b->setStartPoint({0, 0, 0});
  b->setEndPoint({0, 8, 0});
  appendToModelSpace(db, b);
  return db;
}

OdDbDatabasePtr readDrawing(const std::string& path) {
  // A throwaway database is created only to reach the application services. It is gone after this
  // statement, so the services must not be owned by it.
  auto* services = dynamic_cast<OdDbHostAppServices*>(newEntsTestDatabase()->appServices());
  return services->readFile(OdString::fromUtf8(path));
}

// Looks the record up afresh on each call, so a test sees the block's present state. An unknown
// name gives a null pointer, which the detach test relies on.
OdDbBlockTableRecordPtr block(OdDbDatabase* db, const OdString& name, OdDb::OpenMode mode = OdDb::kForRead) {
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject());
  return OdDbBlockTableRecord::cast(blocks->getAt(name).openObject(mode));
}

OdDbLayerTableRecordPtr layerOf(const OdDbEntity* e) {
  return OdDbLayerTableRecord::cast(e->layerId().openObject());
}

bool hasLayer(OdDbDatabase* db, const OdString& name) {
  OdDbLayerTablePtr layers = OdDbLayerTable::cast(db->getLayerTableId().openObject());
  return !layers->getAt(name).isNull();
}

// A host drawing with the reference block and one reference of it in model space.
OdDbDatabasePtr hostOver(const OdString& path, const OdString& name = u"[Plan]") {
  // Only defines the reference and inserts it; nothing is loaded, so the path may name a file that
  // does not exist yet. The loop tests need this to write two drawings that point at each other.
  OdDbDatabasePtr host = newEntsTestDatabase();
  OdDbBlockTableRecordPtr ref = OdDbXRefManExt::addNewXRefDefBlock(host, path, name, false);
  EXPECT_FALSE(ref.isNull());
  OdDbBlockReferencePtr insert = OdDbBlockReference::createObject();
  insert->setBlockTableRecord(ref->objectId());
  appendToModelSpace(host, insert);
  return host;
}

struct XrefFormat {
  // Becomes the suffix of the test name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  bool dxf;
};

class XrefFormats : public ::testing::TestWithParam<XrefFormat> {};

// Runs once per file format. It loads the reference, loads it again, then saves the host and reads
// it back, checking the block's entities each time.
TEST_P(XrefFormats, LoadBringsTheEntitiesWithPrefixedRecordsAndTheHostFileLeavesThemOut) {
  TempFolder tmp;
  const std::string refPath = tmp.path(GetParam().dxf ? "plan.dxf" : "plan.dwg");
  OdDbDatabasePtr source = referencedDrawing();
  if (GetParam().dxf) {
    OdDxfWriter::writeFile(source, OdString::fromUtf8(refPath));
  } else {
    source->writeFile(OdString::fromUtf8(refPath));
  }

  OdDbDatabasePtr host = hostOver(OdString::fromUtf8(refPath));
  OdDbBlockTableRecordPtr ref = block(host, u"[Plan]");
  EXPECT_EQ(ref->xrefStatus(), OdDb::kXrfUnresolved);
  ASSERT_EQ(OdDbXRefMan::load(ref), eOk);
  EXPECT_EQ(ref->xrefStatus(), OdDb::kXrfResolved);
  const OdDbObjectIdArray loaded = ref->entityIds();
  ASSERT_EQ(loaded.size(), 2u);
  OdDbEntityPtr first = OdDbEntity::cast(loaded[0].openObject());
  OdDbEntityPtr second = OdDbEntity::cast(loaded[1].openObject());
  // A dependent record is named after the block, a bar and its own name: "[Plan]" and "Walls" give
  // "[Plan]|Walls". Layer "0" is the exception and maps to the host's own layer.
  EXPECT_EQ(layerOf(first)->getName(), OdString(u"[Plan]|Walls"));
  EXPECT_TRUE(layerOf(first)->isDependent());
  EXPECT_EQ(layerOf(second)->getName(), OdString(u"0"));
  OdGeExtents3d box;
  ASSERT_EQ(ref->getGeomExtents(box), eOk);
  EXPECT_NEAR(box.maxPoint().x, 10.0, 1e-9);
  EXPECT_NEAR(box.maxPoint().y, 8.0, 1e-9);
  // Lets go of the opened block before the next load opens it again.
  ref.release();

  // Loading again replaces what the first load brought.
  ASSERT_EQ(OdDbXRefMan::load(block(host, u"[Plan]")), eOk);
  // Two entities, not four: the earlier ones are removed first.
  EXPECT_EQ(block(host, u"[Plan]")->entityIds().size(), 2u);

  // The host's file keeps the reference, not its entities; reading it loads them again.
  const std::string hostPath = tmp.path("host.dwg");
  // Counted while the reference is loaded. If the saved file also held the loaded entities,
  // reading it would bring them twice and the count would grow.
  const std::size_t objectsBefore = host->allObjectIds().size();
  host->writeFile(OdString::fromUtf8(hostPath));
  OdDbDatabasePtr again = readDrawing(hostPath);
  OdDbBlockTableRecordPtr reread = block(again, u"[Plan]");
  ASSERT_FALSE(reread.isNull());
  EXPECT_EQ(reread->pathName(), OdString::fromUtf8(refPath));
  // No load call precedes this: reading a host resolves its references by itself.
  EXPECT_EQ(reread->xrefStatus(), OdDb::kXrfResolved);
  EXPECT_EQ(reread->entityIds().size(), 2u);
  EXPECT_TRUE(hasLayer(again, u"[Plan]|Walls"));
  EXPECT_LE(again->allObjectIds().size(), objectsBefore);
}

INSTANTIATE_TEST_SUITE_P(Xref, XrefFormats,
                         ::testing::Values(XrefFormat{"engine_drawing", false}, XrefFormat{"dxf", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Xref, MissingFileIsKeptThroughSaveAndLoadsOnceItAppears) {
  TempFolder tmp;
  // A relative path with the host's backslashes, taken from the host drawing's folder.
  std::filesystem::create_directories(tmp.path("backgrounds"));
  OdDbDatabasePtr host = hostOver(u"backgrounds\\plan.dwg");
  // The host has not been saved yet, so it has no folder to search. The failure comes back as a
  // status code, not as an exception.
  EXPECT_EQ(OdDbXRefMan::load(block(host, u"[Plan]")), eFileNotFound);
  const std::string hostPath = tmp.path("host.dwg");
  host->writeFile(OdString::fromUtf8(hostPath));

  OdDbDatabasePtr reopened = readDrawing(hostPath);
  // A missing reference does not stop the host from being read. The block stays, with its path
  // unchanged down to the backslash, and the next line but one saves it again from this state.
  EXPECT_EQ(block(reopened, u"[Plan]")->xrefStatus(), OdDb::kXrfFileNotFound);
  EXPECT_EQ(block(reopened, u"[Plan]")->pathName(), OdString(u"backgrounds\\plan.dwg"));
  reopened->writeFile(OdString::fromUtf8(hostPath));

  // The file now appears under the host's folder, so the stored relative path with its backslash
  // has to find it on the next read.
  referencedDrawing()->writeFile(OdString::fromUtf8(tmp.path("backgrounds/plan.dwg")));
  OdDbDatabasePtr later = readDrawing(hostPath);
  EXPECT_EQ(block(later, u"[Plan]")->xrefStatus(), OdDb::kXrfResolved);
  EXPECT_EQ(block(later, u"[Plan]")->entityIds().size(), 2u);
}

TEST(Xref, ReferenceLoopsAreRefusedWithoutHanging) {
  TempFolder tmp;
  const std::string a = tmp.path("a.dwg");
  const std::string b = tmp.path("b.dwg");
  hostOver(u"b.dwg", u"[B]")->writeFile(OdString::fromUtf8(a));
  hostOver(u"a.dwg", u"[A]")->writeFile(OdString::fromUtf8(b));
  // Reading a.dwg leads to b.dwg, which leads back to a.dwg. The read still succeeds, but the
  // block is left unresolved and empty; asking for the load explicitly reports eInvalidInput.
  OdDbDatabasePtr opened = readDrawing(a);
  OdDbBlockTableRecordPtr ref = block(opened, u"[B]");
  EXPECT_EQ(ref->xrefStatus(), OdDb::kXrfUnresolved);
  EXPECT_TRUE(ref->entityIds().empty());
  EXPECT_EQ(OdDbXRefMan::load(ref), eInvalidInput);

  // A drawing referencing itself.
  const std::string self = tmp.path("self.dwg");
  hostOver(u"self.dwg", u"[Self]")->writeFile(OdString::fromUtf8(self));
  EXPECT_EQ(block(readDrawing(self), u"[Self]")->xrefStatus(), OdDb::kXrfUnresolved);
}

TEST(Xref, NestedReferencesComeAlongAsDependentBlocks) {
  TempFolder tmp;
  referencedDrawing()->writeFile(OdString::fromUtf8(tmp.path("inner.dwg")));
  // The middle drawing stores only the relative path to inner.dwg, which is resolved when the host
  // loads the middle one.
  hostOver(u"inner.dwg", u"[Inner]")->writeFile(OdString::fromUtf8(tmp.path("middle.dwg")));
  OdDbDatabasePtr host = hostOver(OdString::fromUtf8(tmp.path("middle.dwg")), u"[Middle]");
  ASSERT_EQ(OdDbXRefMan::load(block(host, u"[Middle]")), eOk);
  OdDbBlockTableRecordPtr nested = block(host, u"[Middle]|[Inner]");
  ASSERT_FALSE(nested.isNull());
  // In the middle drawing this block is a reference, but in the host it arrives as an ordinary
  // dependent block. Prefixes add up from the outside in, so the layer "Walls" of the inner
  // drawing ends as "[Middle]|[Inner]|Walls".
  EXPECT_FALSE(nested->isFromExternalReference());
  EXPECT_EQ(nested->entityIds().size(), 2u);
  EXPECT_TRUE(hasLayer(host, u"[Middle]|[Inner]|Walls"));
}

TEST(Xref, UnloadKeepsTheBlockAndDetachRemovesItWithItsRecords) {
  TempFolder tmp;
  const std::string refPath = tmp.path("plan.dwg");
  referencedDrawing()->writeFile(OdString::fromUtf8(refPath));
  OdDbDatabasePtr host = hostOver(OdString::fromUtf8(refPath));
  ASSERT_EQ(OdDbXRefMan::load(block(host, u"[Plan]")), eOk);

  EXPECT_EQ(OdDbXRefMan::unload(block(host, u"[Plan]")), eOk);
  EXPECT_EQ(block(host, u"[Plan]")->xrefStatus(), OdDb::kXrfUnloaded);
  EXPECT_TRUE(block(host, u"[Plan]")->entityIds().empty());
  // An unloaded reference can be loaded again. This also gives detach entities and a layer to
  // remove, so the checks below are not met merely by the unload.
  ASSERT_EQ(OdDbXRefMan::load(block(host, u"[Plan]")), eOk);

  EXPECT_EQ(OdDbXRefMan::detach(block(host, u"[Plan]")), eOk);
  EXPECT_TRUE(block(host, u"[Plan]").isNull());
  EXPECT_FALSE(hasLayer(host, u"[Plan]|Walls"));
  // An ordinary block such as model space is turned down by load.
  EXPECT_EQ(OdDbXRefMan::load(block(host, u"*Model_Space")), eNotApplicable);
}

// Bad input gives a null record, not an exception: no database, an empty path, a name with a
// character that symbol names forbid, and a name already in use. The last argument asks for an
// overlay, and the final check shows that the refused duplicate left the first block as it was.
TEST(Xref, NewReferenceBlocksRefuseBadInput) {
  OdDbDatabasePtr host = newEntsTestDatabase();
  EXPECT_TRUE(OdDbXRefManExt::addNewXRefDefBlock(nullptr, u"a.dwg", u"[A]", false).isNull());
  EXPECT_TRUE(OdDbXRefManExt::addNewXRefDefBlock(host, u"", u"[A]", false).isNull());
  EXPECT_TRUE(OdDbXRefManExt::addNewXRefDefBlock(host, u"a.dwg", u"a<b", false).isNull());
  ASSERT_FALSE(OdDbXRefManExt::addNewXRefDefBlock(host, u"a.dwg", u"[A]", true).isNull());
  EXPECT_TRUE(OdDbXRefManExt::addNewXRefDefBlock(host, u"b.dwg", u"[A]", false).isNull());
  EXPECT_TRUE(block(host, u"[A]")->isFromOverlayReference());
}

}  // namespace
