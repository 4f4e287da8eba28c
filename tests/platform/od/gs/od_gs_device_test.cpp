// Device modules and properties: every device module name gives the same device, unknown
// names load nothing, the property dictionary holds exactly the device's properties.

#include <gtest/gtest.h>

#include <cstdlib>
#include <typeinfo>

#include "gs_test_support.h"
#include "od/base/OdError.h"
#include "od/gs/OdGsPngWriter.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxVariantValue.h"
#include "win/WinSurface.h"
#include "win/WinWindow.h"

namespace {

class DeviceModuleNames : public ::testing::TestWithParam<const char*> {};

TEST_P(DeviceModuleNames, LoadTheOpenGlDevice) {
  OdGsModulePtr m = OdGsModule::cast(odrxDynamicLinker()->loadModule(GetParam()).get());
  ASSERT_FALSE(m.isNull());
  OdGsDevicePtr d = m->createDevice();
  OdGsModulePtr gl = OdGsModule::cast(odrxDynamicLinker()->loadModule("WinOpenGL.txv").get());
  OdGsDevicePtr reference = gl->createDevice();
  EXPECT_EQ(typeid(*d.get()), typeid(*reference.get()));
}

INSTANTIATE_TEST_SUITE_P(Names, DeviceModuleNames,
                         ::testing::Values("WinOpenGL.txv", "WinDirectX.txv", "WinGDI.txv", "WinGLES2.txv"),
                         [](const auto& info) {
                           std::string s = info.param;
                           return s.substr(0, s.find('.'));
                         });

TEST(GsDevice, UnknownModuleNameLoadsNothing) {
  EXPECT_TRUE(odrxDynamicLinker()->loadModule("WinVulkan.txv").isNull());
}

using GsDeviceTest = GsFixture;

TEST_F(GsDeviceTest, PropertiesAreThereAndOthersAbsent) {
  OdRxDictionaryPtr p = device->properties();
  for (const char* name : {"WindowHWND", "WindowHDC", "DoubleBufferEnabled", "DiscardBackFaces", "BlocksCache",
                           "DynamicSubEntHlt", "EnableMultithread", "MaxRegenThreads", "UseOverlays",
                           "UseVisualStyles", "RegenCoef", "BlendingMode", "DrawDragging"})
    EXPECT_TRUE(p->has(name)) << name;
  EXPECT_FALSE(p->has("NoSuchProperty"));
  EXPECT_TRUE(p->getAt("NoSuchProperty").isNull());
  // Graphics never need a regeneration when zooming.
  EXPECT_DOUBLE_EQ(OdRxVariantValue(p->getAt("RegenCoef"))->getDouble(), 1.0);
}

TEST_F(GsDeviceTest, ShortPaletteIsRefused) {
  const ODCOLORREF few[16] = {};
  EXPECT_THROW(device->setLogicalPalette(few, 16), OdError);
  int n = 0;
  EXPECT_NE(device->getLogicalPalette(n), nullptr);
  EXPECT_EQ(n, 256);
}

TEST_F(GsDeviceTest, ViewsAreKeptInOrderAndErased) {
  OdGsViewPtr second = device->createView();
  device->addView(second.get());
  ASSERT_EQ(device->numViews(), 2);
  EXPECT_EQ(device->viewAt(1), second.get());
  EXPECT_TRUE(device->eraseView(second.get()));
  EXPECT_FALSE(device->eraseView(second.get()));
  EXPECT_EQ(device->numViews(), 1);
  EXPECT_EQ(device->viewAt(5), nullptr);
}

TEST_F(GsDeviceTest, SurfaceSavesAsPng) {
  update();
  const std::string path = ::testing::TempDir() + "gs_surface.png";
  ASSERT_EQ(odgsSaveSurfacePng(window, path), eOk);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(sig[1], 'P');
  EXPECT_EQ(sig[2], 'N');
  EXPECT_EQ(sig[3], 'G');
  EXPECT_EQ(odgsSaveSurfacePng(nullptr, path), eInvalidInput);
  EXPECT_EQ(odgsSaveSurfacePng(window, "/no/such/folder/x.png"), eFileAccessErr);
}

// The device presents without waiting: a window's pixels receive the frame when they are read.
class GsPresentTest : public GsFixture {
protected:
  void SetUp() override {
    GsFixture::SetUp();
    square = makeDrawable([this](OdGiWorldDraw* wd) {
      static const OdGePoint3d pts[] = {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
      wd->subEntityTraits().setTrueColor(colour);
      wd->subEntityTraits().setFillType(kOdGiFillAlways);
      wd->geometry().polygon(4, pts);
    });
    view->add(square.get(), nullptr);
  }
  void redraw(const OdCmEntityColor& c) {
    colour = c;
    device->invalidate();
    update();
  }
  static std::vector<std::uint8_t> pixelsOf(HWND w) {
    auto s = vhwinGetSurface(w);
    const std::uint8_t* p = s->pixels();
    return {p, p + static_cast<std::size_t>(s->stride()) * s->height()};
  }
  static Rgba pixelOf(HWND w, int x, int y) {
    auto s = vhwinGetSurface(w);
    const std::uint8_t* p = s->pixels() + static_cast<std::size_t>(y) * s->stride() + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

  OdCmEntityColor colour{255, 0, 0};
  OdSmartPtr<LambdaDrawable> square;
  static constexpr Rgba kRed{255, 0, 0, 255};
  static constexpr Rgba kBlack{0, 0, 0, 255};
};

TEST_F(GsPresentTest, EveryReadSeesTheLastFinishedFrame) {
  update();
  const std::vector<std::uint8_t> first = pixelsOf(window);  // read at once
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), kRed);
  EXPECT_EQ(pixel(5, 5), kBlack);
  // Frames nobody reads are drawn over; a read gets the last.
  redraw(OdCmEntityColor(0, 255, 0));
  redraw(OdCmEntityColor(0, 0, 255));
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (Rgba{0, 0, 255, 255}));
  // A device that goes with its frame unread leaves it in the window, finished.
  redraw(OdCmEntityColor(255, 0, 0));
  view = nullptr;
  device = nullptr;
  EXPECT_TRUE(pixelsOf(window) == first);
}

// Devices still held when the process ends (by a static, as an engine torn down at exit holds
// its documents' views) go after the GL library has shut down: they must not call into it.
TEST_F(GsPresentTest, DevicesLeftToTheProcessEndGoQuietly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Two devices, each with its frame read (none in flight), the first one's context no
        // longer current.
        static OdGsDevicePtr kept[2];
        HWND other = vhwinCreateSurface(kWidth, kHeight, nullptr, nullptr);
        OdGsViewPtr otherView;
        kept[0] = device;
        kept[1] = deviceOn(other, otherView);
        update();
        pixelsOf(window);
        kept[1]->update();
        pixelsOf(other);
        view = nullptr;
        otherView = nullptr;
        device = nullptr;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(GsPresentTest, AWindowThatGoesOrChangesWithAFrameInFlightIsSafe) {
  // Resized: the frame drawn for the old size is dropped, the next one fits the new size.
  update();
  ASSERT_TRUE(vhwinResizeSurface(window, 60, 40));
  EXPECT_EQ(pixelOf(window, 30, 20), (Rgba{0, 0, 0, 0}));
  device->onSize(OdGsDCRect(0, 60, 0, 40));
  update();
  EXPECT_EQ(pixelOf(window, 30, 20), kRed);

  // Given another window: the first keeps the frame it was owed.
  HWND other = vhwinCreateSurface(kWidth, kHeight, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  redraw(OdCmEntityColor(0, 0, 255));
  device->properties()->putAt("WindowHWND", OdRxVariantValue(OdInt64(reinterpret_cast<std::intptr_t>(other))));
  redraw(OdCmEntityColor(255, 0, 0));
  EXPECT_EQ(pixelOf(window, 30, 20), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(pixelOf(other, 30, 20), kRed);

  // Destroyed with a frame in flight, before and after another update and the device going.
  redraw(OdCmEntityColor(0, 255, 0));
  DestroyWindow(other);
  update();
  device->properties()->putAt("WindowHWND", OdRxVariantValue(OdInt64(reinterpret_cast<std::intptr_t>(window))));
  update();
  DestroyWindow(window);
  window = nullptr;
  view = nullptr;
  device = nullptr;
}

}  // namespace
