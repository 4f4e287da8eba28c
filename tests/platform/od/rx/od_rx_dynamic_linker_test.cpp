// Built-in modules loaded by name: known names load once, unknown names fail (reported unless
// silent), initialisation order and unloading, start-up modules, and module classes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rx_test_classes.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/rx/OdRxPseudoStaticModule.h"

namespace {

// Shared log of module starts and stops. Modules are made by plain factory functions that know
// nothing of the fixture, so they write to a global. Tests compare the whole list, which checks
// the order and the number of calls together.
std::vector<std::string> g_events;

// Logs under the name it was registered with, so one class can serve several names. This relies on
// the module name being set before initApp runs.
class LoggingModule : public OdRxModule {
public:
  void initApp() override { g_events.push_back("init " + moduleName().toUtf8()); }
  void uninitApp() override { g_events.push_back("uninit " + moduleName().toUtf8()); }
};

// Throws before logging anything, so a failed start leaves no entry in the event list.
class FailingModule : public OdRxModule {
public:
  void initApp() override { throw OdError(eInvalidInput, OdString("no device here")); }
};

// Loads the module it depends on while it loads, as a device module would load its helpers.
class DependentModule : public LoggingModule {
public:
  void initApp() override {
    // The helper is loaded before the base class logs, so its "init" entry comes ahead of this
    // module's own.
    m_helper = odrxDynamicLinker()->loadModule("RxTestHelper");
    LoggingModule::initApp();
  }

private:
  // Holding the pointer keeps the helper in use: a module that someone holds is not unloaded, so
  // this one has to go first.
  OdRxModulePtr m_helper;
};

class LoggingDeviceModule : public TestDeviceModule {
public:
  void initApp() override { g_events.push_back("init device"); }
};

OdRxModulePtr makeLogging() { return OdRxObjectImpl<LoggingModule>::createObject(); }
OdRxModulePtr makeFailing() { return OdRxObjectImpl<FailingModule>::createObject(); }
OdRxModulePtr makeDependent() { return OdRxObjectImpl<DependentModule>::createObject(); }
OdRxModulePtr makeDevice() { return OdRxObjectImpl<LoggingDeviceModule>::createObject(); }
// Returns null without throwing, a separate way for a load to fail.
OdRxModulePtr makeNothing() { return OdRxModulePtr(); }

// Registers the test modules for one test and forgets them afterwards.
class ModuleLoading : public RxPlatformTest {
protected:
  // The platform has to be up first. The log is then cleared so that a test starts from an empty
  // list, and none of the names registered here loads until it is asked for.
  void SetUp() override {
    RxPlatformTest::SetUp();
    g_events.clear();
    add("RxTestGrips", makeLogging);
    add("RxTestHelper", makeLogging);
    add("RxTestDependent", makeDependent);
    add("RxTestFailing", makeFailing);
    add("RxTestEmptyFactory", makeNothing);
    add("RxTestDevice.txv", makeDevice);
  }
  // Shuts the platform down before dropping the registrations, which would otherwise last into the
  // next test. The result of unregistering is ignored, because a test may already have removed a
  // name itself.
  void TearDown() override {
    RxPlatformTest::TearDown();
    for (const char* name : m_names) odrxDynamicLinker()->unregisterBuiltInModule(name);
  }
  // A failing ASSERT leaves only this helper, not the test that called it, and the name is then
  // not recorded for removal.
  void add(const char* name, OdRxModuleFactory factory, bool atStartup = false) {
    ASSERT_EQ(odrxDynamicLinker()->registerBuiltInModule(name, factory, atStartup), eOk);
    m_names.push_back(name);
  }
  // Holds the pointers, not copies of the text, so add must be given string literals or other
  // strings that last until tear-down.
  std::vector<const char*> m_names;
};

TEST_F(ModuleLoading, LoadsAKnownNameOnceAndAnswersTheSameModule) {
  OdRxModulePtr first = odrxDynamicLinker()->loadModule("RxTestGrips", false);
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first->moduleName(), "RxTestGrips");
  EXPECT_EQ(odrxDynamicLinker()->loadModule("RxTestGrips").get(), first.get());
  EXPECT_EQ(odrxDynamicLinker()->loadApp("RxTestGrips").get(), first.get());
  EXPECT_EQ(odrxDynamicLinker()->getModule("RxTestGrips").get(), first.get());
  // Four requests, through loadModule, loadApp and getModule, lead to a single initApp.
  EXPECT_EQ(g_events, std::vector<std::string>{"init RxTestGrips"});
  EXPECT_TRUE(m_services.reports.empty());
}

struct FailureCase {
  const char* name;
  const char* module;
};

// The rows fail at three different steps: finding the name, running initApp, and making the
// module. The caller must see the same null each time.
const FailureCase kFailureCases[] = {
    {"unknown_name", "WinNoSuchDevice.txv"},
    {"initialisation_throws", "RxTestFailing"},
    {"factory_makes_nothing", "RxTestEmptyFactory"},
};

class ModuleFailures : public ModuleLoading, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ModuleFailures, AnswerNullAndReportOnlyWhenNotSilent) {
  const OdString name(GetParam().module);
  // The silent call comes first, so the empty report list proves silence. The second call must
  // fail afresh and add exactly one report.
  EXPECT_TRUE(odrxDynamicLinker()->loadModule(name, true).isNull());
  EXPECT_TRUE(m_services.reports.empty());

  EXPECT_TRUE(odrxDynamicLinker()->loadModule(name, false).isNull());
  ASSERT_EQ(m_services.reports.size(), 1u);
  // rfind with position 0 tests for a prefix: the report has to begin with the module name, a
  // colon and a space, for example "RxTestFailing: ". The rest of the text is left open.
  EXPECT_EQ(m_services.reports[0].rfind(name.toUtf8() + ": ", 0), 0u) << m_services.reports[0];
  EXPECT_TRUE(odrxDynamicLinker()->getModule(name).isNull());  // nothing half-loaded stays
}

INSTANTIATE_TEST_SUITE_P(Names, ModuleFailures, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModuleLoading, NothingLoadsBeforeThePlatformIsUp) {
  odUninitialize();
  // The name is registered, so only the missing platform can cause the null. The empty log shows
  // that initApp did not run.
  EXPECT_TRUE(odrxDynamicLinker()->loadModule("RxTestGrips").isNull());
  EXPECT_TRUE(g_events.empty());
  odInitialize(&m_services);
}

TEST_F(ModuleLoading, ADeviceModuleLoadsAsItsOwnClassAndOthersAreRefused) {
  OdSmartPtr<TestDeviceModule> device = odrxDynamicLinker()->loadModule("RxTestDevice.txv");
  ASSERT_FALSE(device.isNull());
  // The start-up stores the device module through a typed pointer: another module is refused.
  OdSmartPtr<TestDeviceModule> notADevice;
  EXPECT_THROW(notADevice = odrxDynamicLinker()->loadModule("RxTestGrips"), OdError_NotThatKindOfClass);
  // The refused assignment must leave the target null and not holding a module of the wrong class.
  EXPECT_TRUE(notADevice.isNull());
}

TEST_F(ModuleLoading, UnloadsOnlyWhatNobodyHolds) {
  OdRxModulePtr grips = odrxDynamicLinker()->loadModule("RxTestGrips");
  EXPECT_FALSE(odrxDynamicLinker()->unloadModule("RxTestGrips"));  // still held here
  // Drops the last reference outside the linker, which is what allows the unload on the next line.
  grips = nullptr;
  EXPECT_TRUE(odrxDynamicLinker()->unloadModule("RxTestGrips"));
  // False covers a module that is no longer loaded as well as a name that was never known; neither
  // throws.
  EXPECT_FALSE(odrxDynamicLinker()->unloadModule("RxTestGrips"));
  EXPECT_FALSE(odrxDynamicLinker()->unloadModule("NeverLoaded"));
  EXPECT_EQ(g_events, (std::vector<std::string>{"init RxTestGrips", "uninit RxTestGrips"}));
  // Unloaded, it loads afresh.
  EXPECT_FALSE(odrxDynamicLinker()->loadModule("RxTestGrips").isNull());
  // Two earlier entries plus one new "init" make three, so the second load ran initApp again.
  EXPECT_EQ(g_events.size(), 3u);
}

TEST_F(ModuleLoading, UninitializeUnloadsNewestFirstAfterWhatTheyLoaded) {
  // The returned pointers are dropped at once, so only the linker and the dependent module's own
  // member still hold the modules.
  odrxDynamicLinker()->loadModule("RxTestGrips");
  odrxDynamicLinker()->loadModule("RxTestDependent");  // loads RxTestHelper from its initApp
  odUninitialize();
  // Modules stop in the reverse of the order in which their initApp finished. The helper finished
  // before the dependent module that loaded it, so the dependent one stops first and can still use
  // it.
  EXPECT_EQ(g_events, (std::vector<std::string>{"init RxTestGrips", "init RxTestHelper",
                                                "init RxTestDependent", "uninit RxTestDependent",
                                                "uninit RxTestHelper", "uninit RxTestGrips"}));
  EXPECT_TRUE(odrxDynamicLinker()->getModule("RxTestGrips").isNull());
  odInitialize(&m_services);
}

TEST_F(ModuleLoading, RegistryRefusesDuplicatesAndEmptyEntries) {
  // The linker's registry reports refusals as return codes, while class registration throws them.
  EXPECT_EQ(odrxDynamicLinker()->registerBuiltInModule("RxTestGrips", makeLogging), eAlreadyRegistered);
  EXPECT_EQ(odrxDynamicLinker()->registerBuiltInModule("", makeLogging), eInvalidInput);
  EXPECT_EQ(odrxDynamicLinker()->registerBuiltInModule("RxTestNull", nullptr), eInvalidInput);
  EXPECT_EQ(odrxDynamicLinker()->unregisterBuiltInModule("RxTestNeverRegistered"), eNotRegistered);
}

TEST_F(ModuleLoading, StartUpModulesLoadWithThePlatform) {
  add("RxTestAtStartup", makeLogging, true);
  // The module was registered while the platform was already up, so it takes a restart to load it.
  // The single entry below also shows that ordinary registered modules stay unloaded.
  odUninitialize();
  g_events.clear();
  odInitialize(&m_services);
  EXPECT_FALSE(odrxDynamicLinker()->getModule("RxTestAtStartup").isNull());
  EXPECT_EQ(g_events, std::vector<std::string>{"init RxTestAtStartup"});
}

TEST_F(ModuleLoading, AFailingStartUpModuleLeavesThePlatformDown) {
  add("RxTestAtStartup", makeLogging, true);
  add("RxTestFailingAtStartup", makeFailing, true);
  odUninitialize();
  g_events.clear();
  // The module throws eInvalidInput, but the start-up reports eLoadFailed to its caller.
  EXPECT_EQ(thrownCode([this] { odInitialize(&m_services); }), eLoadFailed);
  EXPECT_FALSE(odIsInitialized());
  // The failed start also takes the classes down again, not just the modules.
  EXPECT_EQ(OdRxObject::desc(), nullptr);
  // What had loaded was unloaded again.
  EXPECT_EQ(g_events, (std::vector<std::string>{"init RxTestAtStartup", "uninit RxTestAtStartup"}));
  // Has to go before the restart, which would otherwise fail on the same module again.
  odrxDynamicLinker()->unregisterBuiltInModule("RxTestFailingAtStartup");
  odInitialize(&m_services);
  TestAnimal::rxInit();  // the fixture's tear-down expects a working platform
}

// A module class compiled into the program, registered by the code that needs it.
class ExportModule : public LoggingModule {};
using ExportModuleReg = OdRxPseudoStaticModule<ExportModule>;

TEST_F(ModuleLoading, APseudoStaticModuleLastsOnePlatformStartAndRegistersAgainAfterARestart) {
  ASSERT_EQ(ExportModuleReg::registerModule("RxTestExport"), eOk);
  // Repeating the registration with the same class is accepted, unlike registerBuiltInModule,
  // which answers eAlreadyRegistered for a name it has.
  EXPECT_EQ(ExportModuleReg::registerModule("RxTestExport"), eOk);  // a second export in one run
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule("RxTestExport", false);
  ASSERT_FALSE(pModule.isNull());
  EXPECT_NE(dynamic_cast<ExportModule*>(pModule.get()), nullptr);
  // The test's own reference has to go first, since a module that is still held does not unload.
  pModule.release();
  EXPECT_TRUE(odrxDynamicLinker()->unloadModule("RxTestExport"));
  // Loaded again and still loaded when the platform goes down: it is unloaded, then forgotten.
  ASSERT_FALSE(odrxDynamicLinker()->loadModule("RxTestExport").isNull());
  odUninitialize();
  // Two full pairs: one from the explicit unload, one from the shut-down.
  EXPECT_EQ(g_events, (std::vector<std::string>{"init RxTestExport", "uninit RxTestExport", "init RxTestExport",
                                                "uninit RxTestExport"}));
  odInitialize(&m_services);
  TestAnimal::rxInit();
  // The registration went with the platform, so the name is unknown until it is registered again.
  // Code that needs the module therefore has to register it after each start.
  EXPECT_TRUE(odrxDynamicLinker()->loadModule("RxTestExport").isNull());
  g_events.clear();
  ASSERT_EQ(ExportModuleReg::registerModule("RxTestExport"), eOk);
  ASSERT_FALSE(odrxDynamicLinker()->loadModule("RxTestExport").isNull());
  EXPECT_EQ(g_events, std::vector<std::string>{"init RxTestExport"});
}

TEST_F(ModuleLoading, APseudoStaticModuleCannotTakeAnotherModulesName) {
  EXPECT_EQ(ExportModuleReg::registerModule("RxTestGrips"), eAlreadyRegistered);
  EXPECT_EQ(ExportModuleReg::registerModule(""), eInvalidInput);
  ASSERT_EQ(ExportModuleReg::registerModule("RxTestExport"), eOk);
  // The name alone does not make it the same registration: another module class under a taken name
  // is refused, although ExportModule itself could repeat it.
  EXPECT_EQ(OdRxPseudoStaticModule<LoggingModule>::registerModule("RxTestExport"), eAlreadyRegistered);
  EXPECT_EQ(ExportModuleReg::unregisterModule("RxTestExport"), eOk);
  EXPECT_TRUE(odrxDynamicLinker()->loadModule("RxTestExport").isNull());
  // A lasting registration is not forgotten with the platform.
  odUninitialize();
  odInitialize(&m_services);
  TestAnimal::rxInit();
  // RxTestGrips was registered in SetUp through registerBuiltInModule, so it still loads after the
  // restart, unlike RxTestExport in the test above.
  EXPECT_FALSE(odrxDynamicLinker()->loadModule("RxTestGrips").isNull());
}

}  // namespace
