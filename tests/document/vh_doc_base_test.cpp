// The document's lifecycle through the host's functions: create, callbacks, modify, save, open.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/vh_base_db_database.h"
#include "document/vh_doc_base.h"
#include "engine/cad_settings_placement.h"
#include "root/engine_composition.h"
#include "engine/vh_cad_engine.h"
#include "engine_test_support.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "vhcad/vh_document.h"

namespace {
namespace fs = std::filesystem;

// Drives documents through the host's exported functions on a real engine and checks what the host
// can observe: return values, error texts, the modified flag, callbacks and files on disk. The
// fixture starts the engine and makes a temporary folder before each test, and stops the engine
// and removes the folder afterwards. The callbacks are plain function pointers without a context
// argument, so they write to one static list that SetUp empties. Tests normally destroy the
// documents they create, except where the engine's shutdown is meant to do it.
struct Recorder {
  static inline std::vector<std::string> events;
  static void promptChanged(const vhChar*) { events.push_back("prompt"); }
  static void documentChanged() { events.push_back("changed"); }
  // Both flags go into the event's text, so (true, false) is recorded as "undo10".
  static void undoRedoState(bool u, bool r) {
    events.push_back(std::string("undo") + (u ? "1" : "0") + (r ? "1" : "0"));
  }
  static void layerModified() { events.push_back("layer"); }
  static DocumentCallbacks table() {
    DocumentCallbacks c{};
    c.promptChanged = &promptChanged;
    c.documentChanged = &documentChanged;
    c.undoRedoState = &undoRedoState;
    c.layerModified = &layerModified;
    return c;
  }
};

std::string readAll(const fs::path& file) {
  // Binary mode keeps the bytes as they are for comparison; a file that cannot be opened reads as
  // an empty string.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string text(const vhChar* buffer) { return OdString(buffer).toUtf8(); }

class Document : public ::testing::Test {
protected:
  // As a member it exists before SetUp runs and until after TearDown, so the engine has its host
  // for the whole test. The texts are looked up by key and turn up in the error buffer.
  ScopedTestHost host{{{u"strVhCadErrInvalidDatabase", u"Invalid database"},
                       {u"strVhCadErrUndefinedError", u"Undefined error"},
                       {u"strVhCadErrVhCadEngineNotInitializes", u"Engine not initialised"}}};
  // The engine is one instance for the whole program, so each test has to hand it back
  // uninitialised.
  VhCadEngine& engine = VhCadEngine::instance();
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  fs::path dir;

  void SetUp() override {
    composeEngine();
    registerStandInDeviceModules();
    ASSERT_TRUE(engine.initialize(nullptr, ScopedTestHost::callbacks(), buffer)) << text(buffer);
    // Must be a writable array, because mkdtemp replaces the X characters in place with the name
    // it made.
    char pattern[] = "/tmp/vhdocXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    Recorder::events.clear();
  }
  // The loop also copes with tests that have already terminated the engine: it then runs zero
  // times.
  void TearDown() override {
    while (engine.isInitialized()) engine.terminate();
    // Gives write permission back in case a test ended while the folder was read-only; otherwise
    // its entries could not be deleted.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  OdString path(const char* name) const { return OdString((dir / name).string().c_str()); }
  // An empty path gives a new drawing, any other path opens that file. EXPECT does not stop the
  // test, so a failed creation still returns null to the caller.
  VhDocBase* create(const OdString& p = OdString()) {
    auto* doc = static_cast<VhDocBase*>(vhCreateDocBase(p.c_str(), buffer));
    EXPECT_NE(doc, nullptr) << text(buffer);
    return doc;
  }
  // Layer "0" exists in every drawing, so this is a change that needs no preparation. The smart
  // pointers close both objects on return, which completes the change before the caller looks at
  // the document.
  static void switchOffFirstLayer(VhDocBase* doc) {
    OdDbLayerTablePtr layers = doc->database()->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(
        layers->getAt(OdString("0")).safeOpenObject(OdDb::kForWrite).get());
    layer->setIsOff(true);
  }
};

TEST_F(Document, NewDocumentHasItsOwnDatabaseClassSettingsAndIsUnmodified) {
  VhDocBase* doc = create();
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->database(), nullptr);
  EXPECT_TRUE(doc->database()->isKindOf(VhBaseDbDatabase::desc()));
  EXPECT_EQ(static_cast<VhBaseDbDatabase*>(doc->database())->document(), doc);
  // The pending document is static state, so a value left behind would outlast this creation.
  EXPECT_EQ(VhBaseDbDatabase::pendingDocument(), nullptr);
  EXPECT_EQ(doc->settingsId(), findCadSettings(doc->database()));
  // Needed beside the comparison above, which two null ids would pass as well.
  EXPECT_FALSE(doc->settingsId().isNull());
  EXPECT_FALSE(vhIsDBmodified(doc));
  EXPECT_TRUE(doc->folder().isEmpty());
  EXPECT_EQ(engine.numDocuments(), 1u);
  vhDestroyDocument(doc);
  EXPECT_EQ(engine.numDocuments(), 0u);
}

TEST_F(Document, CreationWithoutEngineFailsWithTheReason) {
  engine.terminate();
  EXPECT_EQ(vhCreateDocBase(u"", buffer), nullptr);
  // The reason is a fixed prefix followed by the host's text for the error key.
  EXPECT_EQ(text(buffer), "vhCreateDocument: Engine not initialised");
}

TEST_F(Document, NullHandlesAreHarmless) {
  DocumentCallbacks table = Recorder::table();
  // The calls without a result pass simply by returning; the others have to answer false.
  vhDestroyDocument(nullptr);
  vhSetDocumentCallbacks(nullptr, &table);
  EXPECT_FALSE(vhIsDBmodified(nullptr));
  EXPECT_FALSE(vhSaveDB(nullptr, u"x", buffer));
  EXPECT_FALSE(vhOpenDB(nullptr, u"x", buffer));
}

TEST_F(Document, LayerChangeMarksModifiedAndTellsTheHost) {
  VhDocBase* doc = create();
  DocumentCallbacks table = Recorder::table();
  // Attached after the creation, so only events from here on are recorded. The check searches for
  // "layer" instead of comparing the list, as other events may come with it.
  vhSetDocumentCallbacks(doc, &table);
  switchOffFirstLayer(doc);
  EXPECT_TRUE(vhIsDBmodified(doc));
  EXPECT_NE(std::find(Recorder::events.begin(), Recorder::events.end(), "layer"), Recorder::events.end());
  EXPECT_TRUE(doc->changedEntityIds().isEmpty());  // a layer is no entity
  vhDestroyDocument(doc);
}

TEST_F(Document, SaveAndOpenRoundTripAndSavingClearsModified) {
  VhDocBase* doc = create();
  switchOffFirstLayer(doc);
  const OdString file = path("a.dwg");
  ASSERT_TRUE(vhSaveDB(doc, file.c_str(), buffer)) << text(buffer);
  EXPECT_FALSE(vhIsDBmodified(doc));
  // The first document is gone before the file is read, so the switched-off layer can only come
  // from disk.
  vhDestroyDocument(doc);

  VhDocBase* reopened = create(file);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(std::string(reopened->fileName().toUtf8()), "a.dwg");
  EXPECT_EQ(std::string(reopened->folder().toUtf8()), dir.string());
  OdDbLayerTablePtr layers = reopened->database()->getLayerTableId().safeOpenObject();
  OdDbLayerTableRecordPtr layer =
      OdDbLayerTableRecord::cast(layers->getAt(OdString("0")).safeOpenObject().get());
  EXPECT_TRUE(layer->isOff());
  // Neither loading nor opening the layer for reading may count as a modification.
  EXPECT_FALSE(vhIsDBmodified(reopened));

  // Opening into the same document replaces the database and becomes its reactor once.
  ASSERT_TRUE(vhOpenDB(reopened, file.c_str(), buffer)) << text(buffer);
  EXPECT_EQ(static_cast<VhBaseDbDatabase*>(reopened->database())->document(), reopened);
  vhDestroyDocument(reopened);
}

TEST_F(Document, DamagedFileIsRecoveredOrRefusedButNeverCrashes) {
  const fs::path file = dir / "bad.dwg";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // file is opened as a drawing.
  std::ofstream(file) << "not a drawing";
  // Calls the exported function directly because create() would report a null document as a
  // failure, and here both outcomes are accepted.
  vhDocHandle doc = vhCreateDocBase(OdString(file.string().c_str()).c_str(), buffer);
  // Recovery of garbage has nothing sound to keep: the creation fails with a reason.
  if (!doc) {
    EXPECT_FALSE(text(buffer).empty());
  }
  vhDestroyDocument(doc);
}

TEST_F(Document, FailedSaveReportsAndKeepsTheOldFile) {
  // Permission bits do not hold root back, so the save below would succeed.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  VhDocBase* doc = create();
  const OdString file = path("keep.dwg");
  ASSERT_TRUE(vhSaveDB(doc, file.c_str(), buffer)) << text(buffer);
  const std::string before = readAll(dir / "keep.dwg");
  switchOffFirstLayer(doc);
  // Without write permission on the folder no file can be created, renamed or deleted in it, yet
  // keep.dwg itself stays writable. The byte comparison below therefore shows that the save did
  // not write straight into the old file.
  fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_FALSE(vhSaveDB(doc, file.c_str(), buffer));
  // rfind with position 0 matches only at the start, so this tests for the prefix and leaves the
  // reason open.
  EXPECT_EQ(text(buffer).rfind("saveDB: ", 0), 0u) << text(buffer);
  EXPECT_TRUE(vhIsDBmodified(doc));
  fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(readAll(dir / "keep.dwg"), before);
  // Exactly one entry means that the failed save left no temporary file beside keep.dwg.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  vhDestroyDocument(doc);
}

TEST_F(Document, SaveIntoAMissingFolderFailsWithTheReasonAndStaysModified) {
  VhDocBase* doc = create();
  switchOffFirstLayer(doc);
  EXPECT_FALSE(vhSaveDB(doc, path("missing/a.dwg").c_str(), buffer));
  EXPECT_EQ(text(buffer).rfind("saveDB: ", 0), 0u) << text(buffer);
  EXPECT_TRUE(vhIsDBmodified(doc));
  vhDestroyDocument(doc);
}

TEST_F(Document, FinalShutDownDestroysOpenDocuments) {
  // The handles are dropped on purpose: terminating the engine has to destroy both documents.
  create();
  create();
  EXPECT_EQ(engine.numDocuments(), 2u);
  engine.terminate();
  EXPECT_EQ(engine.numDocuments(), 0u);
}
}  // namespace
