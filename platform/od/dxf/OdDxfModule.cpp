#include "od/dxf/OdDxfModule.h"

#include "od/db/OdDbDxfWriterHook.h"
#include "od/dxf/OdDxfWriter.h"

namespace {

void writeDxf(const OdDbDatabase* pDb, OdStreamBuf* pStream, int precision) {
  OdDxfWriter::write(pDb, pStream, precision);
}

[[maybe_unused]] const bool g_installed = (odDbSetDxfWriter(&writeDxf), true);

}  // namespace

void odDxfInitialize() { odDbSetDxfWriter(&writeDxf); }
