/*
 * Hands a window's handle and device context to a graphics device, with fixed drawing switches and
 * a thread limit, through the device's own property dictionary.
 */
#include "views/view_device_properties.h"

#include <cstdint>

#include "od/rx/OdRxVariantValue.h"
#include "views/vh_view_base.h"

// Both handles travel as 64-bit integers, wide enough for a pointer; going through intptr_t keeps
// the conversion valid for 32-bit pointers too.
void setWindowDeviceProperties(OdGsDevice& device, void* hwnd, void* hdc) {
  OdRxDictionaryPtr props = device.properties();
  if (props.isNull()) return;
  const auto set = [&](const char* name, const OdRxObjectPtr& value) {
    if (props->has(OdString(name))) props->putAt(OdString(name), value.get());
  };
  set("WindowHWND", OdRxVariantValue(OdInt64(reinterpret_cast<std::intptr_t>(hwnd))));
  set("WindowHDC", OdRxVariantValue(OdInt64(reinterpret_cast<std::intptr_t>(hdc))));
  set("DoubleBufferEnabled", OdRxVariantValue(true));
  set("DiscardBackFaces", OdRxVariantValue(true));
  set("BlocksCache", OdRxVariantValue(true));
  set("DynamicSubEntHlt", OdRxVariantValue(true));
  set("EnableMultithread", OdRxVariantValue(true));
  set("MaxRegenThreads", OdRxVariantValue(OdUInt16(kVhMaxRegenThreads)));
}
