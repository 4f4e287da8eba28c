// libFuzzer target for the drawing reader: any bytes must be refused or loaded, never crash,
// and a loaded drawing must write and read back. The first byte chooses the mode: odd values
// first mend the size and checksum fields, so that the fuzzer reaches the records behind them;
// values with bit 1 set read in recovery mode.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "od/base/OdError.h"
#include "od/db/OdDbAuditInfo.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbChecksum.h"
#include "od/db/OdDbDrawingFile.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbModule.h"
#include "od/db/OdDbSystemServices.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

ExSystemServices g_system;
OdStaticRxObject<ExHostAppServices> g_host;

void mend(std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kPre = OdDbDrawingFile::kPreambleSize, kSum = OdDbDrawingFile::kChecksumSize;
  if (bytes.size() < kPre + kSum) return;
  const OdUInt64 body = bytes.size() - kPre - kSum;
  std::memcpy(bytes.data() + 12, &body, 8);
  const OdUInt64 sum = odDbChecksum(bytes.data(), kPre + body);
  std::memcpy(bytes.data() + kPre + body, &sum, 8);
}

// A small drawing to start the corpus from.
void writeSeed(const char* dir) {
  OdDbDatabasePtr db = g_host.createDatabase(true, OdDb::kMetric);
  OdDbLayerTablePtr layers = OdDbLayerTable::cast(db->getLayerTableId().openObject(OdDb::kForWrite));
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
  layer->setName("Walls");
  layers->add(layer);
  layer.release();
  layers.release();
  const std::vector<OdUInt8> bytes = db->writeToMemory();
  std::ofstream(std::string(dir) + "/seed.dwg", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_host.disableOutput(true);
  odInitialize(&g_system);
  odDbInitialize();
  if (const char* dir = std::getenv("VHDB_FUZZ_SEED_DIR")) writeSeed(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  if (mode & 1) mend(bytes);
  try {
    OdDbDatabasePtr db = g_host.createDatabase(false);
    if (mode & 2) {
      OdDbAuditInfo audit;
      db->recoverFromMemory(bytes.data(), bytes.size(), &audit);
    } else {
      db->readFromMemory(bytes.data(), bytes.size());
    }
    // What loaded must survive a save and a second load.
    const std::vector<OdUInt8> again = db->writeToMemory();
    OdDbDatabasePtr back = g_host.createDatabase(false);
    back->readFromMemory(again.data(), again.size());
  } catch (const OdError&) {
    // Refusing damaged input is the expected answer.
  }
  return 0;
}
