#pragma once
// Shared pieces of the graphics tests: the platform started once, a drawable made from a
// lambda, and a fixture with a window surface, a device from the "WinOpenGL.txv" module and
// one view whose camera maps one world unit onto one pixel, world origin at the centre.

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "od/gi/OdGiDrawableImpl.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/gs/OdGsDevice.h"
#include "od/gs/OdGsModule.h"
#include "od/rx/OdRxObjectImpl.h"
#include "win/WinTypes.h"

class LambdaDrawable : public OdGiDrawableImpl<> {
public:
  std::function<void(OdGiWorldDraw*)> world;
  std::function<void(OdGiViewportDraw*)> perView;
  bool worldDraw(OdGiWorldDraw* wd) const override {
    if (world) world(wd);
    return !perView;
  }
  void viewportDraw(OdGiViewportDraw* vd) const override {
    if (perView) perView(vd);
  }
};

class OdDbHostAppServices;
// The host that makes the tests' databases.
OdDbHostAppServices& testHost();

OdSmartPtr<LambdaDrawable> makeDrawable(std::function<void(OdGiWorldDraw*)> world);

using Rgba = std::array<int, 4>;

class GsFixture : public ::testing::Test {
protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 120;

  void SetUp() override;
  void TearDown() override;

  // Pixel of the surface (x right, y down from the top-left).
  Rgba pixel(int x, int y) const;
  // Device pixel of a world point through the view.
  OdGePoint3d toDevice(const OdGePoint3d& world) const;
  void update() { device->update(); }

  HWND window = nullptr;
  OdGsModulePtr module;
  OdGsDevicePtr device;
  OdGsViewPtr view;
};
