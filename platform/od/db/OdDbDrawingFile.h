#pragma once
// The engine's drawing file: a header (magic "VHCADDWG", format version, body length), the body
// (header variables, handle seed, root handles, class table, one record per object with its
// handle, class, owner and filed bytes) and a 64-bit checksum over everything before it.
// Version 2 adds a checksum behind the class table (over the body up to there) and one behind
// every object record (over the record), so that recovery can tell which parts are sound;
// version 1 files are still read.
//
// Reading checks the magic, the version, the sizes and the checksum before anything else, then
// loads into a separate set of objects and puts it in place only when the whole file was sound:
// a damaged or foreign file throws and leaves the database as it was. Recovery loads the records
// that are sound and reports the rest.

#include <cstddef>
#include <vector>

#include "od/base/OdTypes.h"

class OdDbAuditInfo;
class OdDbDatabase;

class OdDbDrawingFile {
public:
  static constexpr char kMagic[8] = {'V', 'H', 'C', 'A', 'D', 'D', 'W', 'G'};
  static constexpr OdUInt32 kFormatVersion = 2;
  // The first version, without the checksums of the parts.
  static constexpr OdUInt32 kFormatVersion1 = 1;
  static constexpr std::size_t kPreambleSize = 8 + 4 + 8;
  static constexpr std::size_t kChecksumSize = 8;

  // `version` is kFormatVersion or kFormatVersion1 (which the tests use to make old files).
  static std::vector<OdUInt8> write(const OdDbDatabase* pDb, OdUInt32 version = kFormatVersion);
  // pAuditInfo null: strict reading; else recovery that reports to it.
  static void read(OdDbDatabase* pDb, const OdUInt8* data, std::size_t size, OdDbAuditInfo* pAuditInfo);
};
