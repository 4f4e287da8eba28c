// The filer, the drawing file, proxies of unknown classes, damaged files and failed saves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "db_test_support.h"
#include "od/base/OdError.h"
#include "od/db/OdDbAtomicFileStream.h"
#include "od/db/OdDbAuditInfo.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDrawingFile.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/db/OdDbProxyEntity.h"
#include "od/db/OdDbSystemServices.h"

namespace {

namespace fs = std::filesystem;

// A drawing with a test entity whose fields use every filer type.
struct Drawing {
  // Initialized before the constructor body runs, which needs its model space.
  OdDbDatabasePtr db = newTestDatabase();
  OdDbObjectId entity;
  Drawing() {
    // The block and the entity are let go when the constructor ends, so tests can open the entity
    // by id. softOwner and hardOwner are left unset, so null references are filed as well.
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
    DbTestEntityPtr e = DbTestEntity::createObject();
    e->setDatabaseDefaults(db);
    e->b = true;
    // The numbers are chosen to show a wrong width or sign: 250 does not fit a signed byte, -30000
    // needs all of 16 bits, and the 64-bit value would be cut in 32. The doubles are exact in
    // binary, so they can be compared with ==.
    e->i8 = -5;
    e->u8 = 250;
    e->i16 = -30000;
    e->i32 = 123456789;
    e->i64 = -1234567890123456789ll;
    e->d = 3.25;
    e->s = OdString(u"Wand \U0001F600 \u00e4");
    e->p2 = OdGePoint2d(1.5, -2.5);
    e->p3 = OdGePoint3d(1, 2, 3);
    e->v2 = OdGeVector2d(0.5, 0.25);
    e->v3 = OdGeVector3d(0, 0, 1);
    e->softPtr = db->getLayerZeroId();
    e->hardPtr = db->getLinetypeContinuousId();
    e->bytes = {0, 1, 2, 255};
    entity = ms->appendOdDbEntity(e);
  }
};

std::vector<OdUInt8> readBytes(const fs::path& p) {
  // A file that cannot be opened gives an empty vector, not an error.
  std::ifstream in(p, std::ios::binary);
  return std::vector<OdUInt8>(std::istreambuf_iterator<char>(in), {});
}

fs::path tempDir() {
  // The process id keeps test programs that run at the same time out of each other's files. Tests
  // in one process share the directory, so each uses its own file name.
  fs::path dir = fs::temp_directory_path() / ("od_db_tests_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

TEST(DrawingFile, RoundTripOfEveryFilerType) {
  Drawing drawing;
  const std::vector<OdUInt8> bytes = drawing.db->writeToMemory();
  // Created without the default contents, as the load is to fill it.
  OdDbDatabasePtr loaded = testServices().createDatabase(false);
  loaded->readFromMemory(bytes.data(), bytes.size());
  // Ids are not valid across databases; the handle is what the file keeps.
  const OdDbObjectId id = loaded->getOdDbObjectId(drawing.entity.getHandle());
  DbTestEntityPtr e = DbTestEntity::cast(id.openObject());
  ASSERT_TRUE(e.get());
  EXPECT_TRUE(e->b);
  EXPECT_EQ(e->i8, -5);
  EXPECT_EQ(e->u8, 250);
  EXPECT_EQ(e->i16, -30000);
  EXPECT_EQ(e->i32, 123456789);
  EXPECT_EQ(e->i64, -1234567890123456789ll);
  EXPECT_EQ(e->d, 3.25);
  EXPECT_EQ(e->s, OdString(u"Wand \U0001F600 \u00e4"));
  EXPECT_EQ(e->p2, OdGePoint2d(1.5, -2.5));
  EXPECT_EQ(e->p3, OdGePoint3d(1, 2, 3));
  EXPECT_EQ(e->v2, OdGeVector2d(0.5, 0.25));
  EXPECT_EQ(e->v3, OdGeVector3d(0, 0, 1));
  // References have to lead to the loaded drawing's own records, not back to the drawing that was
  // written.
  EXPECT_EQ(e->softPtr, loaded->getLayerZeroId());
  EXPECT_EQ(e->hardPtr, loaded->getLinetypeContinuousId());
  EXPECT_TRUE(e->softOwner.isNull());
  EXPECT_EQ(e->bytes, (std::vector<OdUInt8>{0, 1, 2, 255}));
  EXPECT_EQ(e->layerId(), loaded->getLayerZeroId());
  EXPECT_EQ(e->ownerId(), loaded->getModelSpaceId());
  // Written again, the drawing is the same file.
  EXPECT_EQ(loaded->writeToMemory(), bytes);
}

TEST(DrawingFile, NewerFilingVersionIsRefusedWithMakeMeProxy) {
  Drawing drawing;
  DbTestEntityPtr e = DbTestEntity::cast(drawing.entity.openObject(OdDb::kForWrite));
  // Stores version 3 while the entity can read up to 2.
  e->writtenVersion = DbTestEntity::kVersion + 1;
  OdDbMemoryFiler out(OdDb::kFileFiler, drawing.db);
  e->dwgOutFields(&out);
  DbTestEntityPtr fresh = DbTestEntity::createObject();
  OdDbMemoryFiler in(OdDb::kFileFiler, drawing.db);
  // The second filer reads the bytes the first one wrote, so this part tests the entity's own
  // filing without a drawing file around it.
  in.attach(out.buffer());
  EXPECT_EQ(fresh->dwgInFields(&in), eMakeMeProxy);
  // In a drawing, such an object becomes a proxy that keeps its bytes.
  e.release();
  const std::vector<OdUInt8> bytes = drawing.db->writeToMemory();
  OdDbDatabasePtr loaded = testServices().createDatabase(false);
  loaded->readFromMemory(bytes.data(), bytes.size());
  OdDbObjectPtr obj = loaded->getOdDbObjectId(drawing.entity.getHandle()).openObject();
  ASSERT_TRUE(obj.get());
  EXPECT_TRUE(obj->isAProxy());
  // The proxy writes its data back untouched, including the stored version 3, so the two files
  // match byte for byte.
  EXPECT_EQ(loaded->writeToMemory(), bytes);
}

TEST(DrawingFile, UnknownClassSurvivesLoadAndSaveByteIdentical) {
  std::vector<OdUInt8> original;
  OdDbHandle handle;
  {
    // The scope destroys the drawing and its entity before the class is unregistered below; just
    // the bytes and the handle are needed later.
    Drawing drawing;
    handle = drawing.entity.getHandle();
    original = drawing.db->writeToMemory();
  }
  // From here the loader finds no class for the entity's records and has to fall back on a proxy.
  DbTestEntity::rxUninit();
  std::vector<OdUInt8> again;
  {
    OdDbDatabasePtr loaded = testServices().createDatabase(false);
    loaded->readFromMemory(original.data(), original.size());
    OdDbObjectPtr obj = loaded->getOdDbObjectId(handle).openObject();
    EXPECT_TRUE(obj->isAProxy());
    EXPECT_TRUE(obj->isKindOf(OdDbProxyEntity::desc()));
    EXPECT_EQ(OdDbProxyEntity::cast(obj)->originalClass().className, OdString("DbTestEntity"));
    obj.release();
    // Other objects can still be edited while the proxy waits for its class.
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(loaded->getLayerZeroId().openObject(OdDb::kForWrite));
    // The layer is opened for writing and set to the state it is already in. That exercises an
    // edit beside the proxy, yet the saved bytes can still equal the original.
    layer->setIsOff(false);
    layer.release();
    again = loaded->writeToMemory();
  }
  // Registered again before the final load, which has to bring back the real entity from the bytes
  // the proxy kept. Later tests need the class too.
  DbTestEntity::rxInit();
  EXPECT_EQ(again, original);
  OdDbDatabasePtr back = testServices().createDatabase(false);
  back->readFromMemory(again.data(), again.size());
  EXPECT_TRUE(DbTestEntity::cast(back->getOdDbObjectId(handle).openObject()).get());
}

void expectRefused(const std::vector<OdUInt8>& bytes) {
  // Refusal is all or nothing: after the exception the database must be as empty as before, with
  // no model space left from a load that got partway.
  OdDbDatabasePtr db = testServices().createDatabase(false);
  EXPECT_THROW(db->readFromMemory(bytes.data(), bytes.size()), OdError);
  EXPECT_TRUE(db->isEmpty());
  EXPECT_TRUE(db->getModelSpaceId().isNull());
}

TEST(DrawingFile, TruncatedAtEveryTenthByteIsRefused) {
  Drawing drawing;
  const std::vector<OdUInt8> bytes = drawing.db->writeToMemory();
  // Starts at 0, the empty file. Steps of ten keep the number of loads down.
  for (std::size_t n = 0; n < bytes.size(); n += 10) {
    SCOPED_TRACE(n);
    expectRefused(std::vector<OdUInt8>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
  }
  // One byte short is tested separately, since the stride can step over it: with 1238 bytes the
  // loop ends at 1230, and this case has 1237.
  expectRefused(std::vector<OdUInt8>(bytes.begin(), bytes.end() - 1));
}

TEST(DrawingFile, EverySingleFlippedByteIsRefused) {
  Drawing drawing;
  const std::vector<OdUInt8> bytes = drawing.db->writeToMemory();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    SCOPED_TRACE(i);
    // A fresh copy for each position, so exactly one byte is wrong at a time.
    std::vector<OdUInt8> damaged = bytes;
    // XOR with a nonzero value changes the byte whatever it was: 0x00 becomes 0x5A, and 0x5A
    // becomes 0x00.
    damaged[i] ^= 0x5A;
    expectRefused(damaged);
  }
}

TEST(DrawingFile, EmptyForeignAndNewerFilesAreRefusedWithReasons) {
  struct Case {
    std::vector<OdUInt8> bytes;
    OdResult code;
  };
  Drawing drawing;
  std::vector<OdUInt8> newer = drawing.db->writeToMemory();
  // Byte 8 belongs to the stored version. The closing checksum covers it and is not recomputed, so
  // the expected code also shows that the version is judged before the checksum.
  newer[8] = 9;
  const std::string text = "0\nSECTION\n2\nHEADER\n";
  const Case cases[] = {{{}, eEndOfFile},
                        {std::vector<OdUInt8>(text.begin(), text.end()), eBadDwgHeader},
                        {std::vector<OdUInt8>(64, 0), eBadDwgHeader},
                        {newer, eInvalidDwgVersion}};
  for (const Case& c : cases) {
    OdDbDatabasePtr db = testServices().createDatabase(false);
    try {
      db->readFromMemory(c.bytes.data(), c.bytes.size());
      // Reached only if the load did not throw; without it an accepted file would pass unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_FALSE(e.description().isEmpty());
    }
    EXPECT_TRUE(db->isEmpty());
  }
}

TEST(DrawingFile, RecoveryLoadsWhatIsSoundAndReports) {
  Drawing drawing;
  std::vector<OdUInt8> bytes = drawing.db->writeToMemory();
  // The damage lies in the checksum at the end of the file, not in a record, so recovery has an
  // error to report and can still load the entity.
  bytes[bytes.size() - 3] ^= 1;  // the checksum no longer matches
  OdDbAuditInfo audit;
  OdDbDatabasePtr db = testServices().createDatabase(false);
  db->recoverFromMemory(bytes.data(), bytes.size(), &audit);
  EXPECT_GE(audit.numErrors(), 1);
  EXPECT_TRUE(DbTestEntity::cast(db->getOdDbObjectId(drawing.entity.getHandle()).openObject()).get());
}

TEST(DrawingFile, FileSaveAndReadThroughTheServices) {
  Drawing drawing;
  const fs::path path = tempDir() / "plain.dwg";
  drawing.db->writeFile(OdString(path.string()));
  // Reading through the services creates and fills the database in one call.
  OdDbDatabasePtr loaded = testServices().readFile(OdString(path.string()));
  EXPECT_TRUE(DbTestEntity::cast(loaded->getOdDbObjectId(drawing.entity.getHandle()).openObject()).get());
  EXPECT_THROW(testServices().readFile(OdString((tempDir() / "missing.dwg").string())), OdError);
}

TEST(DrawingFile, SaveThatFailsMidwayLeavesThePreviousFileByteIdentical) {
  Drawing drawing;
  const fs::path path = tempDir() / "kept.dwg";
  drawing.db->writeFile(OdString(path.string()));
  // Taken after a complete save; this is the state the failed save must leave behind.
  const std::vector<OdUInt8> before = readBytes(path);
  // The new entity makes the next save differ from the file on disk. Without it the comparisons
  // below could not tell a kept file from a replaced one.
  appendTestEntity(drawing.db, 77);
  {
    OdDbAtomicFileStream stream(OdString(path.string()));
    // The limit is half the size of the earlier, smaller drawing, so the write is sure to hit it.
    stream.setWriteLimit(before.size() / 2);  // the disk runs full halfway
    EXPECT_THROW(drawing.db->writeFile(&stream), OdError);
  }
  EXPECT_EQ(readBytes(path), before);
  // Nothing is left beside the target.
  int files = 0;
  // rfind with position 0 tests for a prefix, so a temporary file whose name begins with the
  // target's name would be counted too.
  for (const auto& entry : fs::directory_iterator(path.parent_path()))
    if (entry.path().filename().string().rfind("kept.dwg", 0) == 0) ++files;
  EXPECT_EQ(files, 1);
  // A save through the system services commits only after the whole drawing is written.
  ExSystemServices system;
  // Even with kCreateAlways, opening the stream leaves the old file in place.
  OdStreamBufPtr out = system.createFile(OdString(path.string()), Oda::kFileRead | Oda::kFileWrite,
                                         Oda::kShareDenyReadWrite, Oda::kCreateAlways);
  EXPECT_EQ(readBytes(path), before);
  // Writing the drawing also commits the stream: the file changes without a separate commit call,
  // unlike the raw bytes in the next test.
  drawing.db->writeFile(out.get());
  EXPECT_NE(readBytes(path), before);
}

TEST(SystemServices, CreationModesAndFileExists) {
  ExSystemServices system;
  const fs::path path = tempDir() / "modes.bin";
  // A leftover file would make the first checks and kCreateNew fail.
  fs::remove(path);
  const OdString name(path.string());
  EXPECT_FALSE(system.accessFile(name));
  EXPECT_THROW(system.createFile(name, Oda::kFileRead, Oda::kShareDenyNo, Oda::kOpenExisting), OdError);
  {
    OdStreamBufPtr out = system.createFile(name, Oda::kFileWrite, Oda::kShareDenyNo, Oda::kCreateNew);
    out->putBytes("abc", 3);
    // Not there until committed.
    EXPECT_FALSE(system.accessFile(name));
    // The cast is unchecked and relies on createFile returning an atomic stream for a file opened
    // for writing. Raw putBytes calls need this explicit commit before the file appears under its
    // name.
    static_cast<OdDbAtomicFileStream*>(out.get())->commit();
  }
  EXPECT_TRUE(system.accessFile(name, Oda::kFileRead));
  // kCreateNew refuses a name that is already taken, which holds now that the file has been
  // committed.
  EXPECT_THROW(system.createFile(name, Oda::kFileWrite, Oda::kShareDenyNo, Oda::kCreateNew), OdError);
  OdStreamBufPtr in = system.createFile(name, Oda::kFileRead, Oda::kShareDenyNo, Oda::kOpenExisting);
  EXPECT_EQ(in->length(), 3u);
}

}  // namespace

namespace {

// Where a 32-bit value sits in the written file.
std::size_t offsetOf(const std::vector<OdUInt8>& bytes, OdUInt32 value) {
  // Tries each offset, as a field need not be aligned in the file; memcpy makes such a read legal.
  // The first match wins, so the caller must pick a value that occurs nowhere earlier. If there is
  // none, the result is the size of the data, which callers test for. Adding 4 to i, rather than
  // subtracting it from the size, keeps short input from wrapping around.
  for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
    OdUInt32 v;
    std::memcpy(&v, bytes.data() + i, 4);
    if (v == value) return i;
  }
  return bytes.size();
}

// Runs the recovery in its constructor and keeps the report together with the database, so a test
// can inspect both. The damaged bytes are not needed afterwards.
struct RecoveredDrawing {
  OdDbAuditInfo audit;
  OdDbDatabasePtr db = testServices().createDatabase(false);
  explicit RecoveredDrawing(const std::vector<OdUInt8>& bytes) { db->recoverFromMemory(bytes.data(), bytes.size(), &audit); }
  DbTestEntityPtr entity(const OdDbObjectId& id) const {
    // Looks the object up by handle, since the id passed in belongs to the drawing that was
    // written. The result is null when recovery left the record out.
    return DbTestEntity::cast(db->getOdDbObjectId(id.getHandle()).openObject());
  }
};

// One flipped bit in an entity's field: recovery names the record it could not verify. A file of
// the current version leaves it out; a version 1 file (no checksum per record) loads every record
// as read and names them all.
TEST(DrawingFile, RecoveryNamesTheRecordsItCouldNotVerify) {
  Drawing drawing;
  // A conspicuous value, so that offsetOf can find the field in the written bytes.
  DbTestEntity::cast(drawing.entity.openObject(OdDb::kForWrite))->i32 = 0x11223344;
  for (const OdUInt32 version : {OdDbDrawingFile::kFormatVersion, OdDbDrawingFile::kFormatVersion1}) {
    SCOPED_TRACE(version);
    std::vector<OdUInt8> bytes = OdDbDrawingFile::write(drawing.db, version);
    {
      // Shows that the file loads in both versions before it is damaged, so the failure further
      // down is due to the flipped bit alone.
      OdDbDatabasePtr sound = testServices().createDatabase(false);
      sound->readFromMemory(bytes.data(), bytes.size());
      EXPECT_EQ(DbTestEntity::cast(sound->getOdDbObjectId(drawing.entity.getHandle()).openObject())->i32, 0x11223344);
    }
    const std::size_t at = offsetOf(bytes, 0x11223344);
    ASSERT_LT(at, bytes.size());
    // The value is stored low byte first as 44 33 22 11, so offset 3 holds 0x11, and 0x11 ^ 0x80 =
    // 0x91.
    bytes[at + 3] ^= 0x80;  // 0x91223344
    // A normal load refuses both versions; they differ only in what recovery can say about the
    // damage.
    expectRefused(bytes);
    RecoveredDrawing recovered(bytes);
    EXPECT_EQ(recovered.audit.fileFormatVersion(), version);
    EXPECT_FALSE(recovered.audit.isHeaderUnverified());
    const auto& unverified = recovered.audit.unverifiedRecords();
    // The report identifies records by handle value, which is the same in the written and the
    // recovered drawing.
    const auto named = std::find_if(unverified.begin(), unverified.end(), [&](const auto& r) {
      return r.handle == drawing.entity.getHandle().value();
    });
    ASSERT_NE(named, unverified.end());
    if (version == OdDbDrawingFile::kFormatVersion1) {
      EXPECT_TRUE(named->loaded);
      EXPECT_GT(unverified.size(), 1u);  // every record: none can be told sound
      // The damaged value was loaded as it stands. 0x91223344 exceeds the largest signed 32-bit
      // number, hence the cast, and reads as a negative value.
      EXPECT_EQ(recovered.entity(drawing.entity)->i32, static_cast<OdInt32>(0x91223344));
    } else {
      EXPECT_FALSE(named->loaded);
      EXPECT_EQ(unverified.size(), 1u);  // the others check out
      EXPECT_TRUE(recovered.entity(drawing.entity).isNull());
      // Leaving out the entity does not cost the drawing its other records.
      EXPECT_FALSE(recovered.db->getLayerZeroId().isNull());
    }
  }
}

// Damage in the header variables shows as such; the records still check out.
TEST(DrawingFile, RecoveryTellsADamagedHeaderFromDamagedRecords) {
  Drawing drawing;
  std::vector<OdUInt8> bytes = drawing.db->writeToMemory();
  // The first byte of the header variables' section, behind its length.
  bytes[OdDbDrawingFile::kPreambleSize + 4] ^= 0x01;
  // The earlier test damages a record and expects a verified header; this is the reverse, so the
  // two kinds of damage must be reported separately.
  RecoveredDrawing recovered(bytes);
  EXPECT_TRUE(recovered.audit.isHeaderUnverified());
  EXPECT_TRUE(recovered.audit.unverifiedRecords().empty());
  // The summary flag is set by a damaged header alone, even though the list of records is empty.
  EXPECT_TRUE(recovered.audit.hasUnverifiedData());
}

TEST(DrawingFile, SoundRecoveryReportsNothingUnverified) {
  Drawing drawing;
  const std::vector<OdUInt8> bytes = drawing.db->writeToMemory();
  RecoveredDrawing recovered(bytes);
  // The counterpart to the damage tests: recovery of an intact file must raise no false alarm, or
  // its reports would mean nothing.
  EXPECT_FALSE(recovered.audit.hasUnverifiedData());
  EXPECT_EQ(recovered.audit.numErrors(), 0);
  EXPECT_TRUE(recovered.entity(drawing.entity).get());
}

}  // namespace
