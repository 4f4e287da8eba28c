#pragma once
// The base of a graphics module that vectorizes without a window: createDevice builds the
// device from the subclass's createDeviceObject and hands it the module, whose
// createViewObject makes the device's views. A module that draws no bitmaps answers null for
// both bitmap variants (the defaults). Loaded as a pseudo-static module, say:
//
//   OdRxPseudoStaticModule<MyTextModule>::registerModule("MyTextModule");
//   OdGsModulePtr m = OdGsModule::cast(odrxDynamicLinker()->loadModule("MyTextModule"));
//   OdGsDevicePtr device = m->createDevice();

#include "od/gs/OdGsBaseVectorizeDevice.h"
#include "od/gs/OdGsBaseVectorizeView.h"
#include "od/gs/OdGsModule.h"

class OdGsBaseModule : public OdGsModule {
public:
  // The device, made by createDeviceObject; OdError(eNullObjectPointer) when it makes none.
  OdGsDevicePtr createDevice() override;
  // The bitmap device of createBitmapDeviceObject: null unless a subclass makes one.
  OdGsDevicePtr createBitmapDevice() override;

  // A view for one of this module's devices; null makes createView fail.
  virtual OdSmartPtr<OdGsBaseVectorizeViewJoin> createViewObject() = 0;
  virtual OdSmartPtr<OdGsBaseVectorizeViewJoin> createBitmapViewObject() { return {}; }

  // The graphics classes stay registered (counted) while the module is loaded.
  void initApp() override;
  void uninitApp() override;

protected:
  virtual OdSmartPtr<OdGsBaseVectorizeDevice> createDeviceObject() = 0;
  virtual OdSmartPtr<OdGsBaseVectorizeDevice> createBitmapDeviceObject() { return {}; }
};
