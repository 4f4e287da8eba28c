// The engine's start and stop, as the host calls them.
#include "engine/host_boundary.h"
#include "root/engine_composition.h"
#include "engine/vh_cad_engine.h"
#include "vhcad/vh_engine.h"

VH_EXPORT bool vhInitializeCAD(const uint8_t* renderType, EngineCallbacks callbacks,
                               vhChar* errorBuffer) {
  // The engine's start-up reports its own failures with its own prefix; the guard here only
  // keeps anything unforeseen from reaching the host.
  return ExportGuard::withPrefix("InitCAD: ", errorBuffer).run(false, [&] {
    composeEngine();
    return VhCadEngine::instance().initialize(renderType, callbacks, errorBuffer);
  });
}

VH_EXPORT void vhTerminateCAD(void) {
  if (HostCallbackFence::deferred([] { vhTerminateCAD(); })) return;
  ExportGuard::silent("vhTerminateCAD").run([] { VhCadEngine::instance().terminate(); });
}
