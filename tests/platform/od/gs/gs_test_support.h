#pragma once
// Shared pieces of the graphics tests: the platform started once, a drawable made from a
// lambda, and a fixture with a window surface, a device from the "WinOpenGL.txv" module and
// one view whose camera maps one world unit onto one pixel, world origin at the centre.

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "od/gi/OdGiDrawableImpl.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiRasterImage.h"
#include "od/rx/OdStaticRxObject.h"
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
  // A drawing that follows the camera (sizes in pixels) asks to be drawn at every update.
  bool everyUpdate = false;
  OdUInt32 setAttributes(OdGiDrawableTraits*) const override { return everyUpdate ? OdUInt32(kDrawableRegenDraw) : 0u; }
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

// A 2 x 2 image: the bottom row red, green; the top row blue, white.
struct FourColourPixels : OdGiRasterImage {
  OdUInt8 px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  OdUInt32 pixelWidth() const override { return 2; }
  OdUInt32 pixelHeight() const override { return 2; }
  const OdUInt8* rgbaPixels() const override { return px; }
};
using FourColourImage = OdStaticRxObject<FourColourPixels>;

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
  // Whether the world point's pixel or one of its eight neighbours matches.
  bool anyPixelNear(const OdGePoint3d& world, const std::function<bool(const Rgba&)>& match) const;
  void update() { device->update(); }
  // Another device of the module on a surface of the fixture's size, with one view as the
  // fixture's.
  OdGsDevicePtr deviceOn(HWND surface, OdGsViewPtr& deviceView) const;

  HWND window = nullptr;
  OdGsModulePtr module;
  OdGsDevicePtr device;
  OdGsViewPtr view;
};
