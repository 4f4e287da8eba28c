// OdDbDatabase: writing and reading the drawing file, and the whole-database copy.

#include "od/base/OdError.h"
#include "od/base/OdFileBuf.h"
#include "od/db/OdDbAtomicFileStream.h"
#include "od/db/OdDbAuditInfo.h"
#include "od/db/OdDbDatabaseImpl.h"
#include "od/db/OdDbDrawingFile.h"
#include "od/db/OdDbDxfWriterHook.h"
#include "od/db/OdDbFileFormat.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbXRefMan.h"

std::vector<OdUInt8> OdDbDatabase::writeToMemory() const { return OdDbDrawingFile::write(this); }

void OdDbDatabase::writeFile(OdStreamBuf* pStream, OdDb::SaveType type, OdDb::DwgVersion, bool, int dxfPrecision) {
  if (!pStream) throw OdError(eInvalidInput);
  if (type == OdDb::kDxf) {
    // Every DXF goes out in the one format the writer knows, whatever version was asked for.
    const OdDbDxfWriteFunc dxf = odDbDxfWriter();
    if (!dxf) throw OdError(eNotImplementedYet, "no DXF writer is loaded");
    dxf(this, pStream, dxfPrecision);
    return;
  }
  if (type != OdDb::kDwg) throw OdError(eNotImplementedYet, "only the drawing file and DXF are written here");
  const std::vector<OdUInt8> bytes = writeToMemory();
  const std::size_t kChunk = 1u << 20;
  for (std::size_t at = 0; at < bytes.size(); at += kChunk)
    pStream->putBytes(bytes.data() + at, static_cast<OdUInt32>(std::min(kChunk, bytes.size() - at)));
  pStream->flush();
  if (auto* atomic = dynamic_cast<OdDbAtomicFileStream*>(pStream)) atomic->commit();
}

void OdDbDatabase::writeFile(const OdString& path, OdDb::SaveType type, OdDb::DwgVersion version, bool saveThumbnail,
                             int dxfPrecision) {
  OdDbAtomicFileStream stream(path);
  writeFile(&stream, type, version, saveThumbnail, dxfPrecision);
  // A DXF written out is an export: the drawing keeps the file it came from.
  if (type != OdDb::kDxf) m_pImpl->m_fileName = path;
}

void OdDbDatabase::readFromMemory(const OdUInt8* data, std::size_t size) {
  OdDbDrawingFile::read(this, data, size, nullptr);
}

void OdDbDatabase::recoverFromMemory(const OdUInt8* data, std::size_t size, OdDbAuditInfo* pAuditInfo) {
  OdDbAuditInfo quiet;
  OdDbDrawingFile::read(this, data, size, pAuditInfo ? pAuditInfo : &quiet);
}

void OdDbDatabase::readFile(const OdString& path) {
  OdRdFileBuf file(path);
  const OdUInt64 n = file.length();
  if (n > 0xFFFFFFFFull) throw OdError(eOutOfMemory, "drawing file too large");
  std::vector<OdUInt8> bytes(static_cast<std::size_t>(n));
  if (n) file.getBytes(bytes.data(), static_cast<OdUInt32>(n));
  switch (odDbFileFormatOf(bytes.data(), bytes.size())) {
    case OdDbFileFormat::kDwg:
      throw OdError(eInvalidFileFormat, "DWG drawings cannot be read here; save the drawing as DXF");
    case OdDbFileFormat::kBinaryDxf:
      throw OdError(eInvalidFileFormat, "binary DXF drawings cannot be read here; save the drawing as a text DXF");
    case OdDbFileFormat::kTextDxf: {
      const OdDbDxfReadFunc dxf = odDbDxfReader();
      if (!dxf) throw OdError(eInvalidFileFormat, "no DXF reader is loaded");
      // The reader fills a database that has the standard contents; it leaves it as it was
      // when the file is damaged.
      if (getBlockTableId().isNull()) initialize(OdDb::kMetric);
      dxf(this, path);
      break;
    }
    default:
      readFromMemory(bytes.data(), bytes.size());  // the drawing file's reader names what is wrong
      break;
  }
  m_pImpl->m_fileName = path;
  OdDbXRefMan::loadAll(this);
}

OdDbDatabasePtr OdDbDatabase::wblock() const {
  const std::vector<OdUInt8> bytes = writeToMemory();
  OdDbDatabasePtr copy = appServices() ? appServices()->createDatabase(false) : OdDbDatabasePtr(new OdDbDatabase, kOdRxObjAttach);
  if (!appServices()) copy->setAppServices(nullptr);
  copy->readFromMemory(bytes.data(), bytes.size());
  return copy;
}
