/*
 * Turns the objects a subclass's factory methods return into devices tied to this module, and
 * brackets the module's life with the graphics library's initialisation.
 */
#include "od/gs/OdGsBaseModule.h"

#include "od/base/OdError.h"
#include "od/gs/OdGsInitialize.h"

OdGsDevicePtr OdGsBaseModule::createDevice() {
  OdSmartPtr<OdGsBaseVectorizeDevice> device = createDeviceObject();
  if (device.isNull()) throw OdError(eNullObjectPointer, OdString("the graphics module makes no device"));
  // Done before the device is handed out, because its views come from this module.
  device->setModule(this, false);
  return OdGsDevicePtr(static_cast<OdGsDevice*>(device.get()));
}

OdGsDevicePtr OdGsBaseModule::createBitmapDevice() {
  OdSmartPtr<OdGsBaseVectorizeDevice> device = createBitmapDeviceObject();
  // Having no bitmap device is an ordinary answer, so this returns null where createDevice throws.
  if (device.isNull()) return OdGsDevicePtr();
  device->setModule(this, true);
  return OdGsDevicePtr(static_cast<OdGsDevice*>(device.get()));
}

void OdGsBaseModule::initApp() { odgsInitialize(); }
void OdGsBaseModule::uninitApp() { odgsUninitialize(); }
