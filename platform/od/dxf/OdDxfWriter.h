#pragma once
// OdDxfWriter: a database as an ASCII DXF file of the 2010 format (AC1024): header variables,
// the symbol tables, the blocks, the entities and the objects, with the database's own handles
// (objects the file needs but the database does not keep get handles above its handle seed).
// Entities of classes the writer does not know are left out and reported to the debugger output.

#include <string>

#include "od/base/OdString.h"

class OdDbDatabase;
class OdStreamBuf;

class OdDxfWriter {
public:
  // The whole file as text. Throws OdError (eNoDatabase for a null database).
  static std::string write(const OdDbDatabase* pDb, int precision = 16);
  // Into a stream; an OdDbAtomicFileStream is committed once the whole file is in it.
  static void write(const OdDbDatabase* pDb, OdStreamBuf* pStream, int precision = 16);
  // To a file, written beside the target and renamed over it when complete.
  static void writeFile(const OdDbDatabase* pDb, const OdString& path, int precision = 16);
};
