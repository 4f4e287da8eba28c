#pragma once
// The graphics module: what the dynamic linker loads under a device module name. Every name
// ("WinOpenGL.txv", "WinDirectX.txv", "WinGDI.txv", "WinGLES2.txv") gives the same off-screen
// OpenGL device.

#include "od/gs/OdGsDevice.h"
#include "od/rx/OdRxModule.h"

class OdGsModule : public OdRxModule {
public:
  ODRX_DECLARE_MEMBERS(OdGsModule);
  virtual OdGsDevicePtr createDevice() = 0;
  virtual OdGsDevicePtr createBitmapDevice() { return createDevice(); }
};

using OdGsModulePtr = OdSmartPtr<OdGsModule>;

// Registers the device modules with the dynamic linker (once; later calls do nothing). The
// library does it while it loads; programs that link it statically may call it to be sure.
bool odgsRegisterDeviceModules();
