// The graphics modules: every device module name loads a module whose device is GsGlDevice.

#include <mutex>

#include "od/gi/OdGiDrawable.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdDbAbstractViewportData.h"
#include "od/gs/OdGsLayoutHelper.h"
#include "od/gs/GsGlDevice.h"
#include "od/base/OdError.h"
#include "od/gs/OdGsInitialize.h"
#include "od/gs/OdGsModule.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxObjectImpl.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsModule, OdRxModule);

namespace {

constexpr const char* kDeviceModuleNames[] = {"WinOpenGL.txv", "WinDirectX.txv", "WinGDI.txv", "WinGLES2.txv"};

// Users of the graphics classes: odgsInitialize calls and loaded device modules.
std::mutex& gsLock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}
int g_gsUsers = 0;
bool g_ownsDrawableClass = false;  // the drawable class may have been registered by another layer

void registerGsClasses() {
  OdGsModule::rxInit();
  g_ownsDrawableClass = OdGiDrawable::desc() == nullptr;
  if (g_ownsDrawableClass) OdGiDrawable::rxInit();
  OdGsView::rxInit();
  OdGsDevice::rxInit();
  OdGsModel::rxInit();
  OdGsLayoutHelper::rxInit();
  OdGsPaperLayoutHelper::rxInit();
  OdAbstractViewPE::rxInit();
  OdDbAbstractViewportData::rxInit();
  odgsAttachAbstractViewPE();
}

void unregisterGsClasses() {
  odgsDetachAbstractViewPE();
  OdDbAbstractViewportData::rxUninit();
  OdAbstractViewPE::rxUninit();
  OdGsPaperLayoutHelper::rxUninit();
  OdGsLayoutHelper::rxUninit();
  OdGsModel::rxUninit();
  OdGsDevice::rxUninit();
  OdGsView::rxUninit();
  if (g_ownsDrawableClass) OdGiDrawable::rxUninit();
  g_ownsDrawableClass = false;
  OdGsModule::rxUninit();
}

class GsGlModule : public OdGsModule {
public:
  void initApp() override { odgsInitialize(); }
  void uninitApp() override { odgsUninitialize(); }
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

void odgsInitialize() {
  if (!odIsInitialized())
    throw OdError(eInvalidContext, OdString("odgsInitialize: the platform is not initialised"));
  odgsRegisterDeviceModules();
  std::lock_guard lock(gsLock());
  // The platform went down since the count was last zero: its class dictionary dropped the
  // graphics classes, so the users counted then are gone with it.
  if (g_gsUsers > 0 && OdGsModule::desc() == nullptr) g_gsUsers = 0;
  if (g_gsUsers++ == 0) registerGsClasses();
}

void odgsUninitialize() {
  std::lock_guard lock(gsLock());
  if (g_gsUsers == 0) return;
  if (OdGsModule::desc() == nullptr) {  // already gone with the platform
    g_gsUsers = 0;
    return;
  }
  if (--g_gsUsers == 0) unregisterGsClasses();
}

namespace {
// Built-in modules register while the program starts, before anything can load them.
[[maybe_unused]] const bool g_registered = odgsRegisterDeviceModules();
}  // namespace
