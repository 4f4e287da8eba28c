#pragma once
// OdDbSystemServices: file access for the database layer. A file created for writing is written
// beside its target and replaces it only when the writer commits it (see OdDbAtomicFileStream);
// a file opened for reading is read as it is.

#include <memory>

#include "od/base/OdStreamBuf.h"
#include "od/db/OdDb.h"
#include "od/rx/OdRxSystemServices.h"

using OdStreamBufPtr = std::shared_ptr<OdStreamBuf>;

class OdDbSystemServices : public OdRxSystemServices {
public:
  // accessMode: Oda::kFileRead and/or Oda::kFileWrite; shareMode is accepted for the callers
  // that pass it (files are not locked here). Throws OdError (eFileNotFound, eFileExists,
  // eFileAccessErr) when the file cannot be opened or made.
  virtual OdStreamBufPtr createFile(const OdString& fileName, OdUInt32 accessMode = Oda::kFileRead,
                                    OdUInt32 shareMode = Oda::kShareDenyNo,
                                    OdUInt32 creationDisposition = Oda::kOpenExisting);
  // True when the file exists and can be opened as asked.
  virtual bool accessFile(const OdString& fileName, OdUInt32 accessMode = Oda::kFileRead);
};

// The example system services: the database layer's services as they are.
class ExSystemServices : public OdDbSystemServices {};
