#pragma once
// The engine started once for a bench that drives it through its exports, as a host starts it:
// the device modules registered, the engine composed and initialised with the test host's
// callbacks, the platform's entities initialised; terminated at exit.

#include "root/engine_composition.h"
#include "engine/vh_cad_engine.h"
#include "engine_test_support.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/gs/OdGsModule.h"

namespace bench_engine {

struct Engine {
  Engine() : host({}) {
    odgsRegisterDeviceModules();
    composeEngine();
    vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
    VhCadEngine::instance().initialize(nullptr, ScopedTestHost::callbacks(), buffer);
    odEntsInitialize();
  }
  ~Engine() {
    while (VhCadEngine::instance().isInitialized()) VhCadEngine::instance().terminate();
  }
  ScopedTestHost host;
};

inline Engine& engine() {
  static Engine e;
  return e;
}

}  // namespace bench_engine
