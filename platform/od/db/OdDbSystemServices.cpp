/*
 * Turns an access mode and a creation disposition into a stream of the right kind. Reading and
 * opening an existing file for writing use a plain file buffer on the file itself, while creating
 * or truncating goes through an atomic stream that leaves the target alone until it is committed.
 */
#include "od/db/OdDbSystemServices.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "od/base/OdError.h"
#include "od/base/OdFileBuf.h"
#include "od/db/OdDbAtomicFileStream.h"

OdStreamBufPtr OdDbSystemServices::createFile(const OdString& fileName, OdUInt32 accessMode, OdUInt32,
                                              OdUInt32 creationDisposition) {
  const bool write = (accessMode & Oda::kFileWrite) != 0;
  const bool read = (accessMode & Oda::kFileRead) != 0;
  if (!write) {
    // With kOpenAlways a read-only open still asks for an existing file, since there would be
    // nothing to read from a new one.
    if (creationDisposition != Oda::kOpenExisting && creationDisposition != Oda::kOpenAlways)
      throw OdError(eInvalidInput, "a file opened only for reading must exist");
    return std::make_shared<OdFileBuf>(fileName, OdFileBuf::Access::kRead, OdFileBuf::Creation::kOpenExisting);
  }
  std::error_code ec;
  // The error code overload does not throw; a path that cannot be examined counts as missing.
  const bool exists = std::filesystem::exists(std::filesystem::path(fileName.toUtf8()), ec);
  switch (creationDisposition) {
    case Oda::kCreateNew:
      if (exists) throw OdError(eFileExists, fileName);
      [[fallthrough]];
    case Oda::kCreateAlways:
      return std::make_shared<OdDbAtomicFileStream>(fileName);
    case Oda::kTruncateExisting:
      if (!exists) throw OdError(eFileNotFound, fileName);
      return std::make_shared<OdDbAtomicFileStream>(fileName);
    // These two modes keep the file's present content, so they write in place instead of starting
    // a fresh copy.
    case Oda::kOpenAlways:
      return std::make_shared<OdFileBuf>(fileName, read ? OdFileBuf::Access::kReadWrite : OdFileBuf::Access::kWrite,
                                         OdFileBuf::Creation::kOpenAlways);
    case Oda::kOpenExisting:
    default:
      return std::make_shared<OdFileBuf>(fileName, read ? OdFileBuf::Access::kReadWrite : OdFileBuf::Access::kWrite,
                                         OdFileBuf::Creation::kOpenExisting);
  }
}

bool OdDbSystemServices::accessFile(const OdString& fileName, OdUInt32 accessMode) {
  // F_OK alone tests for existence, which is what a mode with neither bit set asks for.
  int mode = F_OK;
  if (accessMode & Oda::kFileRead) mode |= R_OK;
  if (accessMode & Oda::kFileWrite) mode |= W_OK;
  return !fileName.isEmpty() && ::access(fileName.toUtf8().c_str(), mode) == 0;
}
