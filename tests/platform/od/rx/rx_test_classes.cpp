/*
 * Defines the runtime classes shared by the tests and the fixture that registers them before each
 * test and shuts the platform down afterwards. A live-object count checked at both ends ties a
 * leak to its test.
 */
#include "rx_test_classes.h"

#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxDefineMembers.h"

// A plain int, so create and destroy animals on one thread only.
int TestAnimal::s_live = 0;

ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(TestAnimal);
ODRX_DEFINE_MEMBERS(TestAnimal, OdRxObject, TestAnimal::pseudoConstructor);

ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(TestDog);
ODRX_DXF_DEFINE_MEMBERS(TestDog, TestAnimal, TestDog::pseudoConstructor, 33, 55, 142, "TESTDOG",
                        "RxTests|Description: test application");

ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(TestPuppy);
// Registered under another name than its C++ name, as some engine classes are.
ODRX_DEFINE_MEMBERS_EX(TestPuppy, TestDog, TestPuppy::pseudoConstructor, 27, 3, 14,
                       "TestPuppyClass", "TESTPUPPY", "RxTests", 0x5);

ODRX_NO_CONS_DEFINE_MEMBERS(TestCat, TestAnimal);
// Abstract because of sound(), so no pseudo-constructor could instantiate it.
ODRX_NO_CONS_DEFINE_MEMBERS(TestSpeaker, OdRxObject);
ODRX_NO_CONS_DEFINE_MEMBERS(TestDeviceModule, OdRxModule);

void RxPlatformTest::SetUp() {
  ASSERT_EQ(TestAnimal::s_live, 0) << "an earlier test leaked objects";
  odInitialize(&m_services);
  // Base classes go before the classes derived from them.
  TestAnimal::rxInit();
  TestDog::rxInit();
  TestPuppy::rxInit();
  TestCat::rxInit();
  TestSpeaker::rxInit();
  TestDeviceModule::rxInit();
}

void RxPlatformTest::TearDown() {
  odUninitialize();
  EXPECT_EQ(TestAnimal::s_live, 0) << "objects leaked";
}

OdResult thrownCode(const std::function<void()>& action) {
  // Exceptions other than OdError pass through to the caller.
  try {
    action();
  } catch (const OdError& e) {
    return e.code();
  }
  return eOk;
}
