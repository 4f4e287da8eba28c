/*
 * Gives engine tests a host whose translations come from a table, and device modules that need no
 * graphics layer. A ScopedTestHost saves the engine's callbacks and the current table, installs
 * its own, and puts both back when it ends, so nested hosts must end in reverse order. The device
 * modules share one factory and are told apart by the name they were loaded under.
 */
#include "engine_test_support.h"

#include <cstring>

#include "engine/vh_cad_engine.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxModule.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/thread/OdThreadPoolModule.h"

namespace {

// The translate callback has no context argument, so it finds its table here. The innermost live
// host owns the table.
std::map<std::u16string, std::u16string>* g_texts = nullptr;

// An unknown key leaves the text buffer untouched. A longer text is cut to VH_TRANSLATION_UNITS -
// 1 units, which leaves room for the terminator.
void translateFromTable(const vhChar* key, vhChar* text) {
  if (!g_texts) return;
  const auto it = g_texts->find(key);
  if (it == g_texts->end()) return;
  const std::size_t n = std::min<std::size_t>(it->second.size(), VH_TRANSLATION_UNITS - 1);
  std::memcpy(text, it->second.data(), n * sizeof(vhChar));
  text[n] = 0;
}

}  // namespace

// Stands for the graphics layer's module class, registered under the same name.
class StandInGsModule : public OdRxModule {
public:
  ODRX_DECLARE_MEMBERS(StandInGsModule);
};

ODRX_DEFINE_MEMBERS_EX(StandInGsModule, OdRxModule, nullptr, 0, 0, 0, "OdGsModule", "", "", 0);

namespace {
OdRxModulePtr makeStandInDevice() {
  // The class has no descriptor until it is registered, so the first device made registers it and
  // later ones skip this.
  if (!StandInGsModule::desc()) StandInGsModule::rxInit();
  // Attaching hands the new object's first reference to the smart pointer without adding another.
  return OdRxModulePtr(static_cast<OdRxModule*>(new OdRxObjectImpl<StandInGsModule>),
                       kOdRxObjAttach);
}
}  // namespace

ScopedTestHost::ScopedTestHost(std::map<std::u16string, std::u16string> texts)
    : previous_(VhCadEngine::instance().hostCallbacks()), previousTexts_(g_texts) {
  g_texts = new std::map<std::u16string, std::u16string>(std::move(texts));
  VhCadEngine::instance().setHostCallbacks(callbacks());
}

ScopedTestHost::~ScopedTestHost() {
  // The engine gets its earlier callbacks back before the table behind the current ones is
  // deleted.
  VhCadEngine::instance().setHostCallbacks(previous_);
  delete g_texts;
  g_texts = previousTexts_;
}

EngineCallbacks ScopedTestHost::callbacks() { return EngineCallbacks{&translateFromTable, nullptr, nullptr}; }

void registerStandInDeviceModules() {
  // Links the thread pool's module in, which registers itself with the linker as it loads (the
  // shared library links every platform layer whole).
  static void (*volatile threadPool)() = &odThreadPoolModuleInitApp;
  (void)threadPool;
  for (const char16_t* name : {u"WinOpenGL.txv", u"WinDirectX.txv", u"WinGDI.txv", u"WinGLES2.txv"})
    (void)odrxDynamicLinker()->registerBuiltInModule(OdString(name), &makeStandInDevice);
}

std::u16string loadedDeviceName() {
  const OdRxModulePtr& module = VhCadEngine::instance().gsModule();
  return module.isNull() ? std::u16string() : module->moduleName().str();
}
