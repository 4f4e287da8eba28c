#pragma once
// OdRxModule: a named unit of the platform that the dynamic linker loads by name. Modules here
// are built in: a factory registered under the module's name makes the object, initApp runs
// when it loads (registering its classes, loading what it needs) and uninitApp when it unloads.
// Make modules counted (OdRxObjectImpl); the linker holds one reference while it is loaded.

#include "od/base/OdString.h"
#include "od/rx/OdRxObject.h"

class OdRxModule : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdRxModule);

  virtual void initApp() {}
  virtual void uninitApp() {}

  // The name the module was loaded under.
  const OdString& moduleName() const { return m_moduleName; }

private:
  friend class OdRxDynamicLinker;
  OdString m_moduleName;
};

using OdRxModulePtr = OdSmartPtr<OdRxModule>;
