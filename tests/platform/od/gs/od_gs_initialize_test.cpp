// Start and end of the graphics layer without a window: odgsInitialize and odgsUninitialize are
// counted together with the loaded device modules, and the count ends with the platform.

#include <gtest/gtest.h>

#include "../platform_environment.h"

#include "od/base/OdError.h"
#include "od/db/OdDbModule.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdGsInitialize.h"
#include "od/gs/OdGsModule.h"
#include "od/gs/OdGsView.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxDynamicLinker.h"

namespace {

[[maybe_unused]] ::testing::Environment* const g_env = addPlatformEnvironment({
    .afterStart = [] { odDbInitialize(); },
});

OdResult thrownCodeOf(void (*action)()) {
  try {
    action();
  } catch (const OdError& e) {
    return e.code();
  }
  return eOk;
}

bool graphicsClassesUp() {
  const bool up = OdGsModule::desc() != nullptr;
  // The classes come and go together, with the view's protocol extension.
  EXPECT_EQ(OdGsView::desc() != nullptr, up);
  EXPECT_EQ(OdAbstractViewPE::desc() != nullptr, up);
  if (up) {
    EXPECT_FALSE(OdGsView::desc()->getX(OdAbstractViewPE::desc()).isNull());
  }
  return up;
}

TEST(GsInitialize, ClassesStayUntilTheLastUserEnds) {
  ASSERT_FALSE(graphicsClassesUp());
  odgsInitialize();
  odgsInitialize();
  EXPECT_TRUE(graphicsClassesUp());
  // A device module loaded and unloaded meanwhile is one more user, not the last.
  {
    OdGsModulePtr module = OdGsModule::cast(odrxDynamicLinker()->loadModule("WinOpenGL.txv").get());
    ASSERT_FALSE(module.isNull());
    EXPECT_FALSE(module->createDevice().isNull());
  }
  EXPECT_TRUE(odrxDynamicLinker()->unloadModule("WinOpenGL.txv"));
  EXPECT_TRUE(graphicsClassesUp());
  odgsUninitialize();
  EXPECT_TRUE(graphicsClassesUp());
  odgsUninitialize();
  EXPECT_FALSE(graphicsClassesUp());
  // An unmatched end does nothing, and leaves no debt: the next start brings the classes up.
  odgsUninitialize();
  odgsInitialize();
  EXPECT_TRUE(graphicsClassesUp());
  odgsUninitialize();
  EXPECT_FALSE(graphicsClassesUp());
}

TEST(GsInitialize, TheCountEndsWithThePlatformAndTheDeviceModulesStayRegistered) {
  static ExSystemServices services;
  odgsInitialize();
  odgsInitialize();
  odUninitialize();
  EXPECT_FALSE(graphicsClassesUp());
  EXPECT_EQ(thrownCodeOf([] { odgsInitialize(); }), eInvalidContext);

  odInitialize(&services);
  odDbInitialize();
  odgsInitialize();
  EXPECT_TRUE(graphicsClassesUp());
  ASSERT_TRUE(odgsRegisterDeviceModules());
  EXPECT_FALSE(odrxDynamicLinker()->loadModule("WinGDI.txv").isNull());
  EXPECT_TRUE(odrxDynamicLinker()->unloadModule("WinGDI.txv"));
  odgsUninitialize();  // the two starts of the earlier run are not owed any more
  EXPECT_FALSE(graphicsClassesUp());
}

}  // namespace
