#pragma once
// The engine's drawing file: a header (magic "VHCADDWG", format version, body length), the body
// (header variables, handle seed, root handles, class table, one record per object with its
// handle, class, owner and filed bytes) and a 64-bit checksum over everything before it.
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
  static constexpr OdUInt32 kFormatVersion = 1;
  static constexpr std::size_t kPreambleSize = 8 + 4 + 8;
  static constexpr std::size_t kChecksumSize = 8;

  static std::vector<OdUInt8> write(const OdDbDatabase* pDb);
  // pAuditInfo null: strict reading; else recovery that reports to it.
  static void read(OdDbDatabase* pDb, const OdUInt8* data, std::size_t size, OdDbAuditInfo* pAuditInfo);
};
