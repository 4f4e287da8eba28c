/*
 * Offers one shared factory to the dynamic linker under each listed name, so loading any of those
 * names yields a module object with no behaviour of its own.
 */
#include "engine/builtin_platform_modules.h"

#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxModule.h"
#include "od/rx/OdRxObjectImpl.h"

namespace {

constexpr const char16_t* kStandInModules[] = {u"GripPoints", u"ExFieldEvaluator",
                                               u"RasterProcessor"};

OdRxModulePtr makeEmptyModule() {
  // The attach flag makes the smart pointer take over the reference the new object starts with
  // instead of adding a second one.
  return OdRxModulePtr(static_cast<OdRxModule*>(new OdRxObjectImpl<OdRxModule>), kOdRxObjAttach);
}

}  // namespace

void registerBuiltInPlatformModules() {
  for (const char16_t* name : kStandInModules)
    // eAlreadyRegistered leaves the platform's own module in place.
    (void)odrxDynamicLinker()->registerBuiltInModule(OdString(name), &makeEmptyModule);
}
