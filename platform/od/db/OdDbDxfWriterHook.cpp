/*
 * Keeps the installed DXF writer and reader in two independent atomics.
 */
#include "od/db/OdDbDxfWriterHook.h"

#include <atomic>

namespace {
// Constant-initialised, so a writer installed during static initialisation is never lost.
constinit std::atomic<OdDbDxfWriteFunc> g_dxfWriter{nullptr};
// The release store pairs with the acquire load, so a thread that gets a function also sees what
// its installer wrote beforehand.
constinit std::atomic<OdDbDxfReadFunc> g_dxfReader{nullptr};
}  // namespace

void odDbSetDxfWriter(OdDbDxfWriteFunc writer) { g_dxfWriter.store(writer, std::memory_order_release); }

OdDbDxfWriteFunc odDbDxfWriter() { return g_dxfWriter.load(std::memory_order_acquire); }

void odDbSetDxfReader(OdDbDxfReadFunc reader) { g_dxfReader.store(reader, std::memory_order_release); }

OdDbDxfReadFunc odDbDxfReader() { return g_dxfReader.load(std::memory_order_acquire); }
