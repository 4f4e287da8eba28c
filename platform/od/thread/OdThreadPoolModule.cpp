#include "od/thread/OdThreadPoolModule.h"

#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/thread/OdTbbThreadPoolService.h"
#include "od/thread/OdThreadsCounter.h"

void odThreadPoolModuleInitApp() {
  odThreadsCounter().setThreadPoolService(&OdTbbThreadPoolService::instance());
}

void odThreadPoolModuleUninitApp() {
  odThreadsCounter().setThreadPoolService(nullptr);
  // Nothing of the pool runs on once it is unloaded; a queue still held runs its tasks in its
  // own wait.
  OdTbbThreadPoolService::instance().workers().stop();
}

void OdThreadPoolModule::initApp() { odThreadPoolModuleInitApp(); }

void OdThreadPoolModule::uninitApp() { odThreadPoolModuleUninitApp(); }

namespace {

OdRxModulePtr makeThreadPoolModule() {
  return OdRxModulePtr(new OdRxObjectImpl<OdThreadPoolModule, OdRxModule>(), kOdRxObjAttach);
}

// Built-in modules register while the program starts, before anything can load them.
const bool kRegistered = [] {
  odrxDynamicLinker()->registerBuiltInModule(OdString(kOdThreadPoolModuleName),
                                             makeThreadPoolModule);
  return true;
}();

}  // namespace
