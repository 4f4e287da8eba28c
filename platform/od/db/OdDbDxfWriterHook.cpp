#include "od/db/OdDbDxfWriterHook.h"

#include <atomic>

namespace {
// Constant-initialised, so a writer installed during static initialisation is never lost.
constinit std::atomic<OdDbDxfWriteFunc> g_dxfWriter{nullptr};
}  // namespace

void odDbSetDxfWriter(OdDbDxfWriteFunc writer) { g_dxfWriter.store(writer, std::memory_order_release); }

OdDbDxfWriteFunc odDbDxfWriter() { return g_dxfWriter.load(std::memory_order_acquire); }
