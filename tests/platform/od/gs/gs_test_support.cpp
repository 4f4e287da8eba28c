/*
 * Sets up the platform and a 200 by 120 window surface on which graphics tests draw, then read the
 * result back as pixels. SetUp makes the window, loads the module and has deviceOn build a device
 * with one view; the device needs both the window and the module. Tests draw through that view,
 * and toDevice maps a world point with the view's matrix so that anyPixelNear can look it up with
 * pixel.
 */
#include "gs_test_support.h"

#include "../platform_environment.h"

#include "od/db/OdDbModule.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxSystemServices.h"
#include "od/rx/OdRxVariantValue.h"
#include "win/WinSurface.h"
#include "win/WinWindow.h"

namespace {

[[maybe_unused]] ::testing::Environment* const g_env = addPlatformEnvironment({
    .beforeStart = [] { odgsRegisterDeviceModules(); },
    .afterStart = [] { odDbInitialize(); },
});

}  // namespace

OdDbHostAppServices& testHost() { return platformTestHost(); }

OdSmartPtr<LambdaDrawable> makeDrawable(std::function<void(OdGiWorldDraw*)> world) {
  OdSmartPtr<LambdaDrawable> d(new OdRxObjectImpl<LambdaDrawable>(), kOdRxObjAttach);
  d->world = std::move(world);
  return d;
}

void GsFixture::SetUp() {
  window = vhwinCreateSurface(kWidth, kHeight, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  module = OdGsModule::cast(odrxDynamicLinker()->loadModule("WinOpenGL.txv").get());
  ASSERT_FALSE(module.isNull());
  device = deviceOn(window, view);
  ASSERT_FALSE(device.isNull());
}

OdGsDevicePtr GsFixture::deviceOn(HWND surface, OdGsViewPtr& deviceView) const {
  OdGsDevicePtr made = module->createDevice();
  if (made.isNull()) return made;
  made->properties()->putAt("WindowHWND", OdRxVariantValue(OdInt64(reinterpret_cast<std::intptr_t>(surface))));
  made->setBackgroundColor(ODRGB(0, 0, 0));
  made->onSize(OdGsDCRect(0, kWidth, 0, kHeight));
  deviceView = made->createView();
  made->addView(deviceView.get());
  // The field is as wide and high as the surface, so a unit is a pixel: world (15, 10) shows at
  // pixel (115, 50).
  deviceView->setView(OdGePoint3d(0, 0, 100), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, kWidth, kHeight);
  return made;
}

// Runs even after a failed assertion in SetUp, hence the check of the window. The device draws
// into that window, so it is let go first.
void GsFixture::TearDown() {
  view = nullptr;
  device = nullptr;
  module = nullptr;
  if (window != nullptr) DestroyWindow(window);
}

Rgba GsFixture::pixel(int x, int y) const {
  auto s = vhwinGetSurface(window);
  // Stride is the row length in bytes; x and y must lie inside the surface, as anyPixelNear makes
  // sure.
  const std::uint8_t* p = s->pixels() + static_cast<std::size_t>(y) * s->stride() + static_cast<std::size_t>(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

OdGePoint3d GsFixture::toDevice(const OdGePoint3d& world) const {
  return odgsTransformProjective(view->worldToDeviceMatrix(), world);
}

bool GsFixture::anyPixelNear(const OdGePoint3d& world, const std::function<bool(const Rgba&)>& match) const {
  const OdGePoint3d p = toDevice(world);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int x = static_cast<int>(p.x) + dx, y = static_cast<int>(p.y) + dy;
      if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && match(pixel(x, y))) return true;
    }
  return false;
}

// Mesa's off-screen driver keeps a few blocks per context it has made current until the
// process ends; they are the driver's, not ours.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }
