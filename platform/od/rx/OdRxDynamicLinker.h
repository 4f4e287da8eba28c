#pragma once
// OdRxDynamicLinker: loads and unloads the platform's modules by name. There are no module
// files: each name is a built-in module whose factory a platform layer registered (the graphics
// device under "WinOpenGL.txv", for example). A name without a factory does not load: the load
// answers null, and reports why through the system services unless it is silent. Loading needs
// odInitialize; odUninitialize unloads everything, newest first. Thread-safe.

#include <mutex>
#include <vector>

#include "od/base/OdResult.h"
#include "od/base/OdString.h"
#include "od/rx/OdRxModule.h"

// Makes a new module object (counted, its one reference adopted by the result); null on failure.
using OdRxModuleFactory = OdRxModulePtr (*)();

class OdRxDynamicLinker {
public:
  // The process's linker.
  static OdRxDynamicLinker& instance();

  // Registers a built-in module. loadOnInitialize: odInitialize loads it, for platform layers
  // that must be up before anything else runs. eAlreadyRegistered for a name already registered,
  // eInvalidInput for an empty name or no factory.
  OdResult registerBuiltInModule(const OdString& moduleName, OdRxModuleFactory factory,
                                 bool loadOnInitialize = false);
  // Registers a built-in module for the running platform only: odUninitialize unloads it and
  // forgets it, so a program that starts the platform again registers it again. Registering the
  // same name with the same factory again is eOk; another factory under a registered name is
  // eAlreadyRegistered; eInvalidInput as above.
  OdResult registerSessionModule(const OdString& moduleName, OdRxModuleFactory factory);
  // Forgets the factory; a loaded module stays loaded. eNotRegistered for an unknown name.
  OdResult unregisterBuiltInModule(const OdString& moduleName);

  // The loaded module of that name, loading it first when needed (factory, then initApp). Null
  // when it cannot be loaded: unknown name, platform not initialised, a failing factory or
  // initApp (the module then stays unloaded), or a module that needs itself while loading.
  OdRxModulePtr loadModule(const OdString& moduleName, bool silent = true);
  // Loading an application is loading its module.
  OdRxModulePtr loadApp(const OdString& appName, bool silent = true);
  // Unloads a loaded module that nothing else holds (uninitApp, then its reference goes).
  // False when it is not loaded or still held elsewhere.
  bool unloadModule(const OdString& moduleName);
  // The loaded module of that name, or null; never loads.
  OdRxModulePtr getModule(const OdString& moduleName) const;

  // For odInitialize: loads the loadOnInitialize modules in registration order; throws OdError
  // eLoadFailed when one does not load.
  void loadStartupModules();
  // For odUninitialize: unloads every loaded module, newest first; uninitApp failures are
  // reported, not thrown.
  void unloadAll();
  // For odUninitialize, after unloadAll: forgets the modules registered for the session.
  void forgetSessionModules();

private:
  struct BuiltIn {
    OdString name;
    OdRxModuleFactory factory;
    bool loadOnInitialize;
    bool forSession = false;
  };
  struct Loaded {
    OdString name;
    OdRxModulePtr module;
  };

  OdRxDynamicLinker() = default;
  void reportFailure(const OdString& moduleName, const OdString& reason, bool silent) const;

  // Recursive: a module's initApp may load the modules it needs.
  mutable std::recursive_mutex m_lock;
  std::vector<BuiltIn> m_builtIns;
  std::vector<Loaded> m_loaded;        // in load order (a module after the ones it loaded)
  std::vector<OdString> m_loading;     // names whose initApp is running
};

// The linker, as engine code reaches it: odrxDynamicLinker()->loadModule("GripPoints", false).
OdRxDynamicLinker* odrxDynamicLinker();
