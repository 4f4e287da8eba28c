#pragma once
// OdRxPseudoStaticModule<T>: a module class compiled into the program that the dynamic linker
// loads by name like any other. registerModule(name) makes loadModule(name) create a T (an
// OdRxModule with a default constructor, counted here) and run its initApp; the registration
// lasts until the platform goes down, so a program that starts the platform again registers again.
//
//   OdRxPseudoStaticModule<MyExportModule>::registerModule("MyExport");
//   OdRxModulePtr pModule = odrxDynamicLinker()->loadModule("MyExport");

#include <type_traits>

#include "od/base/OdResult.h"
#include "od/base/OdString.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxModule.h"
#include "od/rx/OdRxObjectImpl.h"

template <class T>
class OdRxPseudoStaticModule {
  static_assert(std::is_base_of_v<OdRxModule, T>, "a pseudo-static module is an OdRxModule");

public:
  // eOk, also when T is already registered under this name in the running platform;
  // eAlreadyRegistered when the name belongs to another module; eInvalidInput for an empty name.
  static OdResult registerModule(const OdString& moduleName) {
    return odrxDynamicLinker()->registerSessionModule(moduleName, &make);
  }
  // Forgets the registration before the platform goes down; a loaded T stays loaded.
  static OdResult unregisterModule(const OdString& moduleName) {
    return odrxDynamicLinker()->unregisterBuiltInModule(moduleName);
  }

private:
  static OdRxModulePtr make() {
    return OdRxModulePtr(static_cast<OdRxModule*>(new OdRxObjectImpl<T, OdRxModule>()), kOdRxObjAttach);
  }
};
