// The graphics modules: every device module name loads a module whose device is GsGlDevice.

#include <atomic>

#include "od/gi/OdGiDrawable.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdDbAbstractViewportData.h"
#include "od/gs/OdGsLayoutHelper.h"
#include "od/gs/GsGlDevice.h"
#include "od/gs/OdGsModule.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxObjectImpl.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsModule, OdRxModule);

namespace {

constexpr const char* kDeviceModuleNames[] = {"WinOpenGL.txv", "WinDirectX.txv", "WinGDI.txv", "WinGLES2.txv"};

// The graphics classes are registered while any device module is loaded.
std::atomic<int> g_loadedModules{0};

class GsGlModule : public OdGsModule {
public:
  void initApp() override {
    if (g_loadedModules.fetch_add(1) == 0) {
      OdGsModule::rxInit();
      if (OdGiDrawable::desc() == nullptr) OdGiDrawable::rxInit();
      OdGsView::rxInit();
      OdGsDevice::rxInit();
      OdGsModel::rxInit();
      OdGsLayoutHelper::rxInit();
      OdGsPaperLayoutHelper::rxInit();
      OdAbstractViewPE::rxInit();
      OdDbAbstractViewportData::rxInit();
      odgsAttachAbstractViewPE();
    }
  }
  void uninitApp() override {
    if (g_loadedModules.fetch_sub(1) == 1) {
      odgsDetachAbstractViewPE();
      OdDbAbstractViewportData::rxUninit();
      OdAbstractViewPE::rxUninit();
      OdGsPaperLayoutHelper::rxUninit();
      OdGsLayoutHelper::rxUninit();
      OdGsModel::rxUninit();
      OdGsDevice::rxUninit();
      OdGsView::rxUninit();
      OdGiDrawable::rxUninit();
      OdGsModule::rxUninit();
    }
  }
  OdGsDevicePtr createDevice() override {
    return OdGsDevicePtr(static_cast<OdGsDevice*>(new OdRxObjectImpl<GsGlDevice>()), kOdRxObjAttach);
  }
};

OdRxModulePtr makeModule() {
  return OdRxModulePtr(static_cast<OdRxModule*>(new OdRxObjectImpl<GsGlModule, OdGsModule>()), kOdRxObjAttach);
}

}  // namespace

bool odgsRegisterDeviceModules() {
  static const bool registered = [] {
    bool ok = true;
    for (const char* name : kDeviceModuleNames)
      ok = odrxDynamicLinker()->registerBuiltInModule(OdString(name), makeModule) == eOk && ok;
    return ok;
  }();
  return registered;
}

namespace {
// Built-in modules register while the program starts, before anything can load them.
[[maybe_unused]] const bool g_registered = odgsRegisterDeviceModules();
}  // namespace
