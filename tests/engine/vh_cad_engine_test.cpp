// Counted start-up and shut-down, undoing a failed start-up, and what the start-up registers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/architecture_classes.h"
#include "engine/engine_classes.h"
#include "engine/engine_command_set.h"
#include "engine/engine_names.h"
#include "engine/vh_cad_engine.h"
#include "engine/vh_cad_settings.h"
#include "engine/vh_entity_cmd_param.h"
#include "engine/vh_entity_cmd_res.h"
#include "engine/vh_level_cmd_param.h"
#include "engine/vh_measure_cmd_param.h"
#include "engine_test_support.h"
#include "od/db/OdDbUndoController.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ed/OdEdCommand.h"
#include "od/ed/OdEdCommandStack.h"
#include "od/ed/OdEdPointTracker.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxClassDictionary.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

// Environment variable that names a device module whose loading is to fail, which lets a test
// break the start-up on purpose.
constexpr char kMissingModule[] = "VHCAD_TEST_MISSING_MODULE";

class EngineStartUp : public ::testing::Test {
protected:
  ScopedTestHost host{{{u"strVhCadErrCantLoadModule", u"Module %s could not be loaded."},
                       {u"strVhCadErrUndefinedError", u"Undefined error"}}};
  VhCadEngine& engine = VhCadEngine::instance();
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};

  // The classes and device modules must be registered before a start-up looks for them. The
  // variable is cleared so that no simulated failure carries over from elsewhere.
  void SetUp() override {
    registerEngineClasses();
    registerStandInDeviceModules();
    unsetenv(kMissingModule);
  }
  // Start-ups are counted, so the loop shuts down as often as the test left them open, also when
  // an ASSERT ended it early. The host member is still alive here, so its texts outlast the
  // engine's run.
  void TearDown() override {
    unsetenv(kMissingModule);
    while (engine.isInitialized()) engine.terminate();
  }
  // Passes the fixture's buffer, so a failed start-up leaves its message there for the test to
  // read. A null render type is a valid choice.
  bool start(const std::uint8_t* renderType = nullptr) {
    return engine.initialize(renderType, ScopedTestHost::callbacks(), buffer);
  }
};

}  // namespace

TEST_F(EngineStartUp, StartUpsNestAndOnlyTheLastShutDownTearsDown) {
  ASSERT_TRUE(start()) << std::string(OdString(buffer).toUtf8());
  ASSERT_TRUE(start());
  // The count goes from 2 to 1, so the engine and the platform both stay up. The next call reaches
  // 0 and takes both down, along with the device module.
  engine.terminate();
  EXPECT_TRUE(engine.isInitialized());
  EXPECT_TRUE(odIsInitialized());
  engine.terminate();
  EXPECT_FALSE(engine.isInitialized());
  EXPECT_FALSE(odIsInitialized());
  EXPECT_TRUE(engine.gsModule().isNull());
}

TEST_F(EngineStartUp, SecondStartUpKeepsTheFirstCallbacks) {
  ASSERT_TRUE(start());
  const EngineCallbacks first = engine.hostCallbacks();
  // These callbacks are all null. Had the nested start-up taken them over, the translate pointer
  // compared below would have changed.
  EngineCallbacks other{};
  EXPECT_TRUE(engine.initialize(nullptr, other, buffer));
  EXPECT_EQ(engine.hostCallbacks().translate, first.translate);
  EXPECT_EQ(engine.initCount(), 2);
}

struct RenderTypeCase {
  const char* name;
  // Tells a null render type pointer from a pointer to 0. The two are separate cases, although
  // both lead to the same device.
  bool nullPointer;
  std::uint8_t value;
  const char16_t* device;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RenderTypeCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const RenderTypeCase& c, std::ostream* os) { *os << c.name; }

class EngineRenderType : public EngineStartUp,
                         public ::testing::WithParamInterface<RenderTypeCase> {};

TEST_P(EngineRenderType, ChoosesTheDeviceModule) {
  const RenderTypeCase& c = GetParam();
  ASSERT_TRUE(start(c.nullPointer ? nullptr : &c.value));
  EXPECT_EQ(loadedDeviceName(), c.device);
}

// Types 1, 2 and 3 pick a device of their own. Null, 0 and an unknown value such as 7 end at
// WinOpenGL.txv, so an odd value from the host does not stop the start-up.
INSTANTIATE_TEST_SUITE_P(
    Devices, EngineRenderType,
    ::testing::Values(RenderTypeCase{"null", true, 0, u"WinOpenGL.txv"},
                      RenderTypeCase{"zero", false, 0, u"WinOpenGL.txv"},
                      RenderTypeCase{"directx", false, 1, u"WinDirectX.txv"},
                      RenderTypeCase{"gdi", false, 2, u"WinGDI.txv"},
                      RenderTypeCase{"gles2", false, 3, u"WinGLES2.txv"},
                      RenderTypeCase{"seven", false, 7, u"WinOpenGL.txv"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineStartUp, MissingDeviceFailsCleanlyAndARetrySucceeds) {
  // Names the device that a null render type selects, so the start-up fails at loading the module.
  setenv(kMissingModule, "WinOpenGL.txv", 1);
  EXPECT_FALSE(start());
  // The prefix is joined to the fixture's translation, with %s replaced by the module's name.
  EXPECT_EQ(std::u16string(buffer), u"InitCAD: Module WinOpenGL.txv could not be loaded.");
  EXPECT_FALSE(engine.isInitialized());
  EXPECT_FALSE(odIsInitialized());  // what the attempt did is undone
  EXPECT_EQ(VhCadSettings::desc(), nullptr);
  unsetenv(kMissingModule);
  EXPECT_TRUE(start());
  EXPECT_NE(VhCadSettings::desc(), nullptr);
}

TEST_F(EngineStartUp, ClassAlreadyRegisteredFailsAndIsUndone) {
  // Someone brought the platform up and registered a class of the engine's table first.
  odInitialize(&engine);
  VhEntityCmd_res::rxInit();
  // The class is already registered when the start-up reaches its own table, and that clash makes
  // it fail.
  EXPECT_FALSE(start());
  EXPECT_EQ(OdString(buffer).left(9), OdString(u"InitCAD: "));
  EXPECT_FALSE(engine.isInitialized());
  // The undo also removes the class that was registered beforehand. That clears the clash, so the
  // retry at the end can succeed.
  EXPECT_EQ(VhEntityCmd_res::desc(), nullptr);
  EXPECT_EQ(engine.entityDataFreeHooks().find(15), nullptr);
  EXPECT_TRUE(start());
}

// The count must stop at 0. If the second of two shut-downs took it to -1, the next start-up would
// bring it to 0 and the engine would look uninitialized.
TEST_F(EngineStartUp, SurplusShutDownIsHarmless) {
  engine.terminate();
  EXPECT_EQ(engine.initCount(), 0);
  ASSERT_TRUE(start());
  engine.terminate();
  engine.terminate();
  EXPECT_EQ(engine.initCount(), 0);
  EXPECT_TRUE(start());
  EXPECT_EQ(engine.initCount(), 1);
}

TEST_F(EngineStartUp, ShutDownDestroysDocumentsLeftOpen) {
  // Static because the destroyer is a plain function pointer and its lambda can capture nothing.
  // It is cleared first, since it would keep its entries if the test were repeated in one process.
  static std::vector<VhDocBase*> destroyed;
  destroyed.clear();
  engine.setDocumentDestroyers(
      [](VhDocBase* doc) {
        destroyed.push_back(doc);
        // The destroyer takes the document off the engine's list while the shut-down is still
        // going through it, so unregistering has to work at that point.
        VhCadEngine::instance().unregisterDocument(doc);
      },
      nullptr);
  ASSERT_TRUE(start());
  // The two integers only lend distinct addresses. The test never reads them as documents, and
  // neither may the destroyer.
  int a = 0, b = 0;
  engine.registerDocument(reinterpret_cast<VhDocBase*>(&a));
  engine.registerDocument(reinterpret_cast<VhDocBase*>(&b));
  engine.registerDocument(reinterpret_cast<VhDocBase*>(&b));  // registered once
  EXPECT_EQ(engine.numDocuments(), 2u);
  engine.terminate();
  EXPECT_EQ(destroyed.size(), 2u);
  EXPECT_EQ(engine.numDocuments(), 0u);
  // The engine outlives the test, so the destroyer is taken out before other tests shut down.
  engine.setDocumentDestroyers(nullptr, nullptr);
}

TEST_F(EngineStartUp, RegistersTheBoundClassesAsTheTableSays) {
  ASSERT_TRUE(start());
  // Rows without a registered class are skipped below, so this count keeps the loop from passing
  // without having checked anything.
  int registered = 0;
  for (const ArchitectureClassRow& row : architectureClassTable()) {
    OdRxClass* cls = odrxFindClass(OdString(row.name));
    if (!cls || OdString(row.name) == kVhSolidObjClassName) continue;
    ++registered;
    SCOPED_TRACE(OdString(row.name).toUtf8());
    ASSERT_NE(cls->myParent(), nullptr);
    EXPECT_EQ(cls->myParent()->name(), OdString(row.parent));
    EXPECT_EQ(cls->dxfName(), OdString(row.dxfName));
    EXPECT_EQ(cls->proxyFlags(), row.proxyFlags);
    // A DXF name decides the rest: a class that has one carries the application name and the
    // version numbers, and one without has an empty name and zeros.
    const bool filed = !OdString(row.dxfName).isEmpty();
    EXPECT_EQ(cls->appName(), filed ? OdString(kVhArchitectureAppName) : OdString());
    EXPECT_EQ(cls->dwgVersion(), filed ? kVhClassDwgVersion : 0);
    EXPECT_EQ(cls->maintenanceVersion(), filed ? kVhClassMaintVersion : 0);
  }
  EXPECT_GE(registered, 5);  // the engine's own: result, three parameters, CAD settings
  // The editor framework's classes come up with the platform: trackers and selection sets are
  // recognised by cast.
  EXPECT_NE(OdEdPointTracker::desc(), nullptr);
  EXPECT_NE(OdDbSelectionSet::desc(), nullptr);
  EXPECT_NE(engine.entityDataFreeHooks().find(15), nullptr);
  EXPECT_NE(engine.entityDataFreeHooks().find(29), nullptr);
  engine.terminate();
  // This time no row is skipped: after the last shut-down, not one name in the table may still be
  // found.
  for (const ArchitectureClassRow& row : architectureClassTable())
    EXPECT_EQ(odrxFindClass(OdString(row.name)), nullptr) << OdString(row.name).toUtf8();
  EXPECT_EQ(VhMeasureCmd_param::desc(), nullptr);
  EXPECT_EQ(engine.entityDataFreeHooks().find(15), nullptr);
}

TEST_F(EngineStartUp, UndoHistoryKeepsAtMostTenRecords) {
  ASSERT_TRUE(start());
  OdDbUndoControllerPtr undo = engine.newUndoController();
  // Twelve records are pushed and ten remain, so the limit holds without the caller trimming
  // anything.
  for (int i = 0; i < 12; ++i) {
    OdDbUndoRecord record;
    record.add(OdDbUndoEntry{});
    undo->pushUndo(std::move(record));
  }
  EXPECT_EQ(undo->numUndoRecords(), 10u);
}

TEST_F(EngineStartUp, ParameterObjectsStartEmptyAndAnswerTheirClass) {
  ASSERT_TRUE(start());
  VhEntityCmd_resPtr res = VhEntityCmd_res::createObject();
  EXPECT_TRUE(res->clearViewOverlay);
  EXPECT_TRUE(res->documentChanged);
  VhEntityCmd_paramPtr entity = VhEntityCmd_param::createObject();
  EXPECT_EQ(entity->type, 0);
  EXPECT_TRUE(entity->entityId.isNull());
  EXPECT_TRUE(entity->levelId.isNull());
  EXPECT_EQ(entity->isA(), VhEntityCmd_param::desc());
  VhLevelCmd_paramPtr level = VhLevelCmd_param::createObject();
  EXPECT_EQ(level->levelData, nullptr);
  VhMeasureCmd_paramPtr measure = VhMeasureCmd_param::createObject();
  EXPECT_EQ(measure->kind, 0);
  // A parameter of another class is refused, never taken for this one.
  EXPECT_TRUE(VhEntityCmd_param::cast(measure.get()).isNull());
  // Held as a plain OdRxObject, so the mismatch shows only at run time. cast() answers it with a
  // null pointer, while building a typed smart pointer from it throws.
  OdRxObjectPtr asObject(entity.get());
  EXPECT_THROW(VhLevelCmd_paramPtr wrong(asObject), OdError_NotThatKindOfClass);
}

namespace {

class TestCommand : public OdEdCommand {
public:
  explicit TestCommand(const char16_t* name) : name_(name) {}
  const OdString groupName() const override { return OdString(kVhCommandGroup); }
  const OdString globalName() const override { return OdString(name_); }
  void execute(OdEdCommandContext*) override {}

private:
  // The pointer is stored, not the characters, so the name must outlive the command. The tests
  // pass string literals.
  const char16_t* name_;
};

}  // namespace

TEST(EngineCommandSet, AddsProvidedCommandsUnderTheirGlobalNames) {
  // Static objects are not deleted when their last reference goes, so the set and the command
  // stack can hold and drop them freely. Their addresses also serve to identify them in the
  // lookups.
  static OdStaticRxObject<TestCommand> erase(u"VhErase"), dolly(u"DOLLY");
  EngineCommandSet set;
  EXPECT_TRUE(set.provide(OdString(u"VhErase"), &erase));
  EXPECT_TRUE(set.provide(OdString(u"DOLLY"), &dolly));
  EXPECT_FALSE(set.provide(OdString(u"VhEraseCmd"), &erase));  // not one of the ten names
  EXPECT_FALSE(set.provide(OdString(u"DOLLY"), &erase));       // place taken
  // Two commands were provided, and the places left empty must be passed over. VhDollyCmd, which
  // nobody provided, is therefore not found on the stack.
  set.addToCommandStack();
  OdEdCommandStack* stack = odedRegCmds();
  EXPECT_EQ(stack->lookupCmd(OdString(u"VhErase")).get(), &erase);
  EXPECT_EQ(stack->lookupCmd(OdString(u"DOLLY")).get(), &dolly);
  EXPECT_TRUE(stack->lookupCmd(OdString(u"VhEraseCmd")).isNull());
  EXPECT_TRUE(stack->lookupCmd(OdString(u"VhDollyCmd")).isNull());
  // Removal goes by group, which is why TestCommand reports kVhCommandGroup as its group name.
  set.removeFromCommandStack();
  EXPECT_TRUE(stack->lookupCmd(OdString(u"VhErase")).isNull());
  set.removeFromCommandStack();  // a second removal finds no group and does nothing
}
