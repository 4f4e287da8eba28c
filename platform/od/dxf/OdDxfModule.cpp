/*
 * Hooks the DXF writer and reader into the database layer, once during static initialization and
 * again on each call of odDxfInitialize, which sets the same two functions.
 */
#include "od/dxf/OdDxfModule.h"

#include "od/db/OdDbDxfWriterHook.h"
#include "od/dxf/OdDxfReader.h"
#include "od/dxf/OdDxfWriter.h"

namespace {

void writeDxf(const OdDbDatabase* pDb, OdStreamBuf* pStream, int precision) {
  OdDxfWriter::write(pDb, pStream, precision);
}

void readDxf(OdDbDatabase* pDb, const OdString& path) { OdDxfReader::readFile(pDb, path); }

[[maybe_unused]] const bool g_installed = (odDbSetDxfWriter(&writeDxf), odDbSetDxfReader(&readDxf), true);

}  // namespace

void odDxfInitialize() {
  odDbSetDxfWriter(&writeDxf);
  odDbSetDxfReader(&readDxf);
}
