// Device modules and properties: every device module name gives the same device, unknown
// names load nothing, the property dictionary holds exactly the device's properties.

#include <gtest/gtest.h>

#include <typeinfo>

#include "gs_test_support.h"
#include "od/base/OdError.h"
#include "od/gs/OdGsPngWriter.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxVariantValue.h"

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

}  // namespace
