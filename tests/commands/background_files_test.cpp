// The files of a storey's backgrounds: their names from the handles, the extension that decides
// whether a copy is prepared as a drawing, a DXF copy brought onto the plane and purged, and the
// purge of layer states and unused records.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "commands/background_files.h"
#include "commands/vh_entity_cmd.h"
#include "engine/vh_cad_engine.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/dxf/OdDxfModule.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/ents/OdDbHelix.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbText.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxClass.h"

namespace {
namespace fs = std::filesystem;

// Every test gets its own started platform, a fresh metric database and an empty temporary folder,
// so copies made by one test cannot be found by the next.
class BackgroundFiles : public ::testing::Test {
protected:
  void SetUp() override {
    odInitialize(&VhCadEngine::instance());
    odEntsInitialize();
    odDxfInitialize();
    db = VhCadEngine::instance().createDatabase(true, OdDb::kMetric);
    // The call below writes the folder's name over the six X's in place, so the pattern has to be
    // a writable array and not a pointer to a literal.
    char pattern[] = "/tmp/vhbkgrXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The database goes before the platform is shut down. Left to the fixture's destructor, which
    // runs after this method, the member would release it too late.
    db.release();
    odEntsUninitialize();
    odUninitialize();
    fs::remove_all(dir);
  }
  // The true asks for an id even when no object carries the handle, so a test can name a storey by
  // a number such as 0x100000002 without creating anything for it.
  OdDbObjectId idOf(OdUInt64 handle) { return db->getOdDbObjectId(OdDbHandle(handle), true); }
  OdString folder() const { return OdString::fromUtf8(dir.string()); }

  OdDbDatabasePtr db;
  fs::path dir;
};

TEST_F(BackgroundFiles, NamesCarryBothHandlesInFullDecimal) {
  struct Case {
    OdUInt64 level, ref;
    const char16_t* path;
    const char16_t* block;
  };
  const Case cases[] = {
      {0x2A, 0x1F, u"VhBackgrounds\\VHLevel42_VHRefObj31.bkgr", u"[VHLevel42_VHRefObj31]"},
      // Above 2^31 the low 32 bits alone would name another storey's copy.
      {0x100000002ull, 0x1F, u"VhBackgrounds\\VHLevel4294967298_VHRefObj31.bkgr", u"[VHLevel4294967298_VHRefObj31]"},
  };
  for (const Case& c : cases) {
    // The block name starts with old text, so each case also shows that the call replaces what the
    // caller passed in.
    OdString block(u"stale");
    EXPECT_EQ(makeBackgroundFileName(idOf(c.level), idOf(c.ref), block), OdString(c.path));
    EXPECT_EQ(block, OdString(c.block));
  }
  // With a null level id there is no name to build: the path comes back empty and the block name
  // is emptied too, so a caller cannot go on with the name of an earlier background.
  OdString block(u"stale");
  EXPECT_TRUE(makeBackgroundFileName(OdDbObjectId(), idOf(0x1F), block).isEmpty());
  EXPECT_TRUE(block.isEmpty());
}

TEST_F(BackgroundFiles, TheExtensionIsTheLowerCaseTextAfterTheLastDot) {
  // The search looks only for the last dot and ignores path separators, hence "v2/plan". A dot at
  // the very start, as in ".hidden", opens no extension although text follows it, and "plan." ends
  // with nothing after its dot.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"C:\\plans\\Plan.DWG", u"dwg"}, {u"plan.dwg.png", u"png"},
      {u"/home/u/site.v2/plan", u"v2/plan"},  // the dot of a folder counts
      {u"plan", u""}, {u".hidden", u""}, {u"plan.", u""}};
  for (const auto& [path, ext] : cases) EXPECT_EQ(getFileExtension(OdString(path)), OdString(ext)) << OdString(path).toUtf8();
}

TEST_F(BackgroundFiles, AnImageIsCopiedAsItIsAndReplacesAnEarlierCopy) {
  const fs::path source = dir / "scan.png";
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the copy reads it.
  std::ofstream(source) << "first";
  OdString block;
  const OdString rel = copyBackgroundFile(OdString::fromUtf8(source.string()), folder(), idOf(0x2A), idOf(0x1F), block);
  ASSERT_EQ(rel, OdString(u"VhBackgrounds\\VHLevel42_VHRefObj31.bkgr"));
  std::ofstream(source) << "second";
  // The same two handles give the same file name, so this second copy meets the first one and has
  // to overwrite it. The text read back below must be "second".
  ASSERT_FALSE(copyBackgroundFile(OdString::fromUtf8(source.string()), folder(), idOf(0x2A), idOf(0x1F), block).isEmpty());
  // The path is put together from its parts because the returned relative name contains a
  // backslash, which is an ordinary character in a file name here and would not separate folders.
  std::ifstream copy(dir / "VhBackgrounds" / "VHLevel42_VHRefObj31.bkgr");
  std::string text;
  copy >> text;
  EXPECT_EQ(text, "second");
  // A successful copy leaves no file with the ".partial" suffix beside the finished one.
  EXPECT_FALSE(fs::exists(dir / "VhBackgrounds" / "VHLevel42_VHRefObj31.bkgr.partial"));
  // A missing source, an empty folder or a null id: nothing.
  EXPECT_TRUE(copyBackgroundFile(OdString::fromUtf8((dir / "none.png").string()), folder(), idOf(0x2A), idOf(0x1F), block).isEmpty());
  EXPECT_TRUE(copyBackgroundFile(OdString::fromUtf8(source.string()), OdString(), idOf(0x2A), idOf(0x1F), block).isEmpty());
  EXPECT_TRUE(copyBackgroundFile(OdString::fromUtf8(source.string()), folder(), OdDbObjectId(), idOf(0x1F), block).isEmpty());
}

TEST_F(BackgroundFiles, ADxfCopyIsBroughtOntoThePlaneAndSavedAsADrawing) {
  // The capital letters check that a DXF is recognised whatever the case of its extension.
  const fs::path source = dir / "Plan.DXF";
  const std::string script = std::string(VH_TEST_SOURCE_DIR) + "/make_background_fixture.py";
  // The drawing is generated on the spot by a Python script. The single quotes keep paths with
  // spaces in one piece for the shell, and a non-zero status ends the test before anything is
  // copied.
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + source.string() + "'").c_str()), 0);
  OdString block, why;
  const OdString rel =
      copyBackgroundFile(OdString::fromUtf8(source.string()), folder(), idOf(0x2A), idOf(0x1F), block, &why);
  ASSERT_FALSE(rel.isEmpty()) << why.toUtf8();
  const fs::path copy = dir / "VhBackgrounds" / "VHLevel42_VHRefObj31.bkgr";
  // The checks run on the saved file read back from disk, so they also prove that the copy opens
  // as a drawing despite its own extension.
  OdDbDatabasePtr flat = VhCadEngine::instance().readFile(OdString::fromUtf8(copy.string()));
  int lines = 0, texts = 0, helices = 0, others = 0;
  OdDbBlockTableRecordPtr space = flat->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr e = it->entity();
    OdGeExtents3d ext;
    ASSERT_EQ(e->getGeomExtents(ext), eOk);
    // Testing the lowest and the highest z together bounds the entire entity: one that is merely
    // tilted through the plane fails, as does one lying above it.
    EXPECT_NEAR(ext.minPoint().z, 0.0, kFlatnessTol) << e->isA()->name().toUtf8();
    EXPECT_NEAR(ext.maxPoint().z, 0.0, kFlatnessTol) << e->isA()->name().toUtf8();
    if (!OdDbLine::cast(e).isNull()) ++lines;
    else if (OdDbTextPtr t = OdDbText::cast(e); !t.isNull()) {
      ++texts;
      // The extents above allow a tolerance, but the insertion point of a text must be exactly 0.
      EXPECT_EQ(t->position().z, 0.0);
    } else if (!OdDbHelix::cast(e).isNull()) ++helices;
    else ++others;
  }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(helices, 1);
  EXPECT_EQ(others, 1) << "the 3D polyline stays flat, the upright circle goes";
  // The layers show that the copy was purged as well as flattened: one layer survives and the
  // other is gone from the saved file.
  OdDbLayerTablePtr layers = flat->getLayerTableId().safeOpenObject();
  EXPECT_FALSE(layers->getAt(OdString(u"Plan")).isNull());
  EXPECT_TRUE(layers->getAt(OdString(u"Unused")).isNull());
}

TEST_F(BackgroundFiles, APurgeDropsLayerStatesAndWhatNothingUses) {
  OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  const auto addLayer = [&](const char16_t* name) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OdString(name));
    return layers->add(layer);
  };
  const OdDbObjectId used = addLayer(u"Used");
  addLayer(u"Unused");
  layers->createExtensionDictionary();
  // Layer states are stored in a dictionary hanging from the layer table's extension dictionary,
  // so the test builds that chain by hand.
  OdDbDictionaryPtr ext = layers->extensionDictionary().safeOpenObject(OdDb::kForWrite);
  OdDbDictionaryPtr states = OdDbDictionary::createObject();
  // The id is kept because it can still be asked about after the purge, when the dictionary can no
  // longer be found by name.
  const OdDbObjectId statesId = ext->setAt(OdString(u"ACAD_LAYERSTATES"), states);
  // These pointers hold their objects open for writing. They are let go here, as the others are
  // below, so that the purge can open the same objects itself.
  ext.release();
  states.release();
  layers.release();
  OdDbLinePtr line = OdDbLine::createObject();
  // The defaults set the layer to the database's current one, so they have to come before the line
  // is put on its own layer.
  line->setDatabaseDefaults(db);
  // This line is the only thing that refers to the layer, and so the only reason the purge keeps
  // it.
  line->setLayer(used);
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(line);
  space.release();
  line.release();

  purgeBackgroundDatabase(db);
  layers = db->getLayerTableId().safeOpenObject();
  EXPECT_FALSE(layers->getAt(OdString(u"Used")).isNull());
  EXPECT_TRUE(layers->getAt(OdString(u"Unused")).isNull());
  // Layer 0 stays although the test puts nothing on it, because a drawing cannot do without it.
  EXPECT_FALSE(layers->getAt(OdString(u"0")).isNull());
  EXPECT_TRUE(statesId.openObject().isNull()) << "the layer states are erased";
}

TEST(NorthAngle, IsCountedCounterClockwiseFromY) {
  // The map's axes turn by this angle: a north along +X turns it by 270 degrees.
  const double pi = 3.141592653589793;
  // Results run from 0 up to a full turn and do not go negative. The direction (-1, 1) lies at 135
  // degrees from X, which is 45 degrees past Y, hence a quarter of pi.
  const std::pair<OdGeVector2d, double> cases[] = {
      {{0, 1}, 0.0}, {{1, 0}, 1.5 * pi}, {{-1, 0}, 0.5 * pi}, {{0, -1}, pi}, {{-1, 1}, 0.25 * pi}};
  for (const auto& [north, angle] : cases) EXPECT_NEAR(northAngle(north), angle, 1e-12) << north.x << " " << north.y;
}

}  // namespace
