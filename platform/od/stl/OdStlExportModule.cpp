/*
 * Registers a factory for the STL export module with the dynamic linker and implements the export
 * itself. exportStl checks its arguments, collects the block's triangles, writes them and commits
 * the stream last.
 */
#include "od/stl/OdStlExportModule.h"

#include "od/db/OdDbAtomicFileStream.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/stl/OdStlTriangleCollector.h"
#include "od/stl/OdStlWriter.h"

namespace {

class OdStlExportModuleImpl : public OdStlExportModule {
public:
  OdResult exportStl(OdDbDatabase* pDb, const OdDbBlockTableRecord* pBlock, OdStreamBuf* pOut, bool asciiOutput,
                     double deviation, bool writeNormals) override {
    // pDb is only checked for null; the triangles come from pBlock alone.
    if (pDb == nullptr) return eNoDatabase;
    if (pBlock == nullptr || pOut == nullptr) return eInvalidInput;
    OdStlTriangleCollector collector(deviation);
    collector.collect(pBlock);
    const OdResult written = OdStlWriter::write(collector.triangles(), *pOut, asciiOutput, writeNormals);
    // Returning before the commit keeps a partly written file from replacing the target.
    if (written != eOk) return written;
    // A new file from the system services takes the target's place only now that it is whole.
    if (auto* atomic = dynamic_cast<OdDbAtomicFileStream*>(pOut)) atomic->commit();
    return eOk;
  }
};

OdRxModulePtr makeModule() {
  // The new object already counts one reference, so the pointer adopts it; adding another would
  // keep the module from ever being deleted.
  return OdRxModulePtr(static_cast<OdRxModule*>(new OdRxObjectImpl<OdStlExportModuleImpl>), kOdRxObjAttach);
}

bool registerModule() {
  const OdResult r = OdRxDynamicLinker::instance().registerBuiltInModule(OdString(kOdStlExportModuleName), makeModule);
  // A repeated registration counts as success, so the static initializer and odStlExportInitialize
  // can both run.
  return r == eOk || r == eAlreadyRegistered;
}

[[maybe_unused]] const bool g_registered = registerModule();

}  // namespace

void odStlExportInitialize() { registerModule(); }
