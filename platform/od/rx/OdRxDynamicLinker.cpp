/*
 * Maps module names to registered factories and keeps the modules made from them in load order.
 * Loading runs the factory, then initApp, and lists the module only once both succeed; a failure
 * there is reported and answered with null. Unloading runs uninitApp and drops the list's
 * reference. One recursive lock covers both lists and stays held while module code runs, so that
 * code can load or unload other modules on the same thread.
 */
#include "od/rx/OdRxDynamicLinker.h"

#include <algorithm>
#include <exception>

#include "od/base/OdError.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxSystemServices.h"

namespace {
// Rethrows the exception to sort it by type, so the catch-all handlers below can share one set of
// messages.
OdString describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const OdError& e) {
    return e.description();
  } catch (const std::exception& e) {
    return OdString(e.what());
  } catch (...) {
    return OdString("an unknown exception");
  }
}
}  // namespace

OdRxDynamicLinker& OdRxDynamicLinker::instance() {
  // Never destroyed: built-in modules register from static constructors, and the engine's
  // static destructors may still unload at exit.
  static OdRxDynamicLinker* const linker = new OdRxDynamicLinker;
  return *linker;
}

OdRxDynamicLinker* odrxDynamicLinker() { return &OdRxDynamicLinker::instance(); }

OdResult OdRxDynamicLinker::registerBuiltInModule(const OdString& moduleName,
                                                  OdRxModuleFactory factory,
                                                  bool loadOnInitialize) {
  if (moduleName.isEmpty() || !factory) return eInvalidInput;
  std::lock_guard lock(m_lock);
  // A taken name is refused even with the same factory, unlike in registerSessionModule.
  for (const BuiltIn& b : m_builtIns) {
    if (b.name == moduleName) return eAlreadyRegistered;
  }
  m_builtIns.push_back(BuiltIn{moduleName, factory, loadOnInitialize});
  return eOk;
}

OdResult OdRxDynamicLinker::registerSessionModule(const OdString& moduleName,
                                                  OdRxModuleFactory factory) {
  if (moduleName.isEmpty() || !factory) return eInvalidInput;
  std::lock_guard lock(m_lock);
  for (const BuiltIn& b : m_builtIns) {
    // Repeating a session registration is harmless, but a name held by registerBuiltInModule is
    // refused even if the factory matches.
    if (b.name == moduleName) return b.forSession && b.factory == factory ? eOk : eAlreadyRegistered;
  }
  m_builtIns.push_back(BuiltIn{moduleName, factory, false, true});
  return eOk;
}

// Touches only the factories, not the loaded modules; entries from registerBuiltInModule stay for
// the next start.
void OdRxDynamicLinker::forgetSessionModules() {
  std::lock_guard lock(m_lock);
  std::erase_if(m_builtIns, [](const BuiltIn& b) { return b.forSession; });
}

OdResult OdRxDynamicLinker::unregisterBuiltInModule(const OdString& moduleName) {
  std::lock_guard lock(m_lock);
  auto it = std::find_if(m_builtIns.begin(), m_builtIns.end(),
                         [&](const BuiltIn& b) { return b.name == moduleName; });
  if (it == m_builtIns.end()) return eNotRegistered;
  m_builtIns.erase(it);
  return eOk;
}

void OdRxDynamicLinker::reportFailure(const OdString& moduleName, const OdString& reason,
                                      bool silent) const {
  if (silent) return;
  if (OdRxSystemServices* pServices = odrxSystemServices()) {
    pServices->reportModuleError(moduleName, reason);
  } else {
    // With no services installed, a temporary default object does the reporting.
    OdRxSystemServices().reportModuleError(moduleName, reason);
  }
}

OdRxModulePtr OdRxDynamicLinker::loadModule(const OdString& moduleName, bool silent) {
  std::lock_guard lock(m_lock);
  // Comes before the other checks, so a loaded module is returned whatever the platform's state.
  if (OdRxModulePtr pLoaded = getModule(moduleName); !pLoaded.isNull()) return pLoaded;

  if (!odIsInitialized()) {
    reportFailure(moduleName, OdString("the platform is not initialised"), silent);
    return OdRxModulePtr();
  }
  // If A's initApp loads B and B's initApp loads A, A is in m_loading but not yet in m_loaded. The
  // inner load gets null instead of recursing without end.
  if (std::find(m_loading.begin(), m_loading.end(), moduleName) != m_loading.end()) {
    reportFailure(moduleName, OdString("it needs itself while it loads"), silent);
    return OdRxModulePtr();
  }
  auto builtIn = std::find_if(m_builtIns.begin(), m_builtIns.end(),
                              [&](const BuiltIn& b) { return b.name == moduleName; });
  if (builtIn == m_builtIns.end()) {
    reportFailure(moduleName, OdString("no such module"), silent);
    return OdRxModulePtr();
  }
  const OdRxModuleFactory factory = builtIn->factory;  // the list may grow during initApp

  OdRxModulePtr pModule;
  try {
    pModule = factory();
  } catch (...) {
    reportFailure(moduleName, OdString("its factory failed: ") + describe(std::current_exception()), silent);
    return OdRxModulePtr();
  }
  if (pModule.isNull()) {
    reportFailure(moduleName, OdString("its factory made no module"), silent);
    return OdRxModulePtr();
  }
  pModule->m_moduleName = moduleName;

  m_loading.push_back(moduleName);
  try {
    pModule->initApp();
  } catch (...) {
    // The name must go on failure too, or every later attempt would be refused as needing itself.
    // The failed module gets no uninitApp call, and modules it had already loaded stay loaded.
    m_loading.erase(std::find(m_loading.begin(), m_loading.end(), moduleName));
    reportFailure(moduleName, OdString("its initialisation failed: ") + describe(std::current_exception()), silent);
    return OdRxModulePtr();
  }
  m_loading.erase(std::find(m_loading.begin(), m_loading.end(), moduleName));
  // Listed after initApp, so the modules it loaded come first and are unloaded after it.
  m_loaded.push_back(Loaded{moduleName, pModule});
  return pModule;
}

OdRxModulePtr OdRxDynamicLinker::loadApp(const OdString& appName, bool silent) {
  return loadModule(appName, silent);
}

bool OdRxDynamicLinker::unloadModule(const OdString& moduleName) {
  std::lock_guard lock(m_lock);
  auto it = std::find_if(m_loaded.begin(), m_loaded.end(),
                         [&](const Loaded& l) { return l.name == moduleName; });
  if (it == m_loaded.end()) return false;
  // Someone still uses it: its classes must stay registered.
  if (it->module->numRefs() > 1) return false;
  // Taken after the count check, because this copy raises the count itself. It keeps the module
  // alive through uninitApp and the erase.
  OdRxModulePtr pModule = it->module;
  pModule->uninitApp();  // a failure leaves it loaded
  // Searched again because uninitApp may unload other modules, which shifts the list and
  // invalidates the earlier iterator.
  m_loaded.erase(std::find_if(m_loaded.begin(), m_loaded.end(),
                              [&](const Loaded& l) { return l.module.get() == pModule.get(); }));
  return true;
}

// The returned pointer counts the module, so unloadModule answers false while the caller keeps it.
OdRxModulePtr OdRxDynamicLinker::getModule(const OdString& moduleName) const {
  std::lock_guard lock(m_lock);
  for (const Loaded& l : m_loaded) {
    if (l.name == moduleName) return l.module;
  }
  return OdRxModulePtr();
}

void OdRxDynamicLinker::loadStartupModules() {
  std::lock_guard lock(m_lock);
  // Names are copied first because an initApp may register more modules and reallocate m_builtIns.
  // Modules added that way are not loaded by this pass.
  std::vector<OdString> names;
  for (const BuiltIn& b : m_builtIns) {
    if (b.loadOnInitialize) names.push_back(b.name);
  }
  for (const OdString& name : names) {
    // Not silent, so the reason is reported before the throw. Modules loaded earlier in the loop
    // stay loaded.
    if (loadModule(name, false).isNull())
      throw OdError(eLoadFailed, OdString("Cannot load module ") + name);
  }
}

void OdRxDynamicLinker::unloadAll() {
  std::lock_guard lock(m_lock);
  // Unlike unloadModule, this ignores references held elsewhere. If A loaded B, the list is B, A,
  // so A is shut down while B is still up.
  while (!m_loaded.empty()) {
    OdRxModulePtr pModule = m_loaded.back().module;
    try {
      pModule->uninitApp();
    } catch (...) {
      reportFailure(pModule->moduleName(),
                    OdString("its uninitialisation failed: ") + describe(std::current_exception()),
                    false);
    }
    // uninitApp may have unloaded other modules: find this one again.
    auto it = std::find_if(m_loaded.begin(), m_loaded.end(),
                           [&](const Loaded& l) { return l.module.get() == pModule.get(); });
    // Erased even when uninitApp failed; otherwise the loop would pick the same module again and
    // might not end.
    if (it != m_loaded.end()) m_loaded.erase(it);
  }
}
