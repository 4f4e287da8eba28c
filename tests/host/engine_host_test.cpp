// The engine as a host sees it: the library loaded with dlopen, reached only through the public
// headers, started and stopped the way the host application does.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_data.h"

extern "C" size_t vhHostRecordSizeForCCheck(void);

namespace {

constexpr char kMissingModule[] = "VHCAD_TEST_MISSING_MODULE";

const std::map<std::u16string, std::u16string>& hostTexts() {
  static const std::map<std::u16string, std::u16string> texts = {
      {u"strVhCadErrCantLoadModule", u"The module %s cannot be loaded."},
      {u"strVhCadErrUndefinedError", u"Undefined error"}};
  return texts;
}


extern "C" void hostTranslate(const vhChar* key, vhChar* text) {
  const auto it = hostTexts().find(key);
  if (it == hostTexts().end()) return;
  std::memcpy(text, it->second.c_str(), (it->second.size() + 1) * sizeof(vhChar));
}

extern "C" void otherTranslate(const vhChar*, vhChar* text) {
  const char16_t other[] = u"other host";
  std::memcpy(text, other, sizeof other);
}

// The library and the functions the host takes from it.
class EngineLibrary {
public:
  EngineLibrary() {
    // Kept mapped until the process ends, as the host keeps it: the engine's process-lifetime
    // objects then stay reachable for the leak checker.
    handle_ = dlopen(VHCAD_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) return;
    initialize = reinterpret_cast<decltype(initialize)>(dlsym(handle_, "vhInitializeCAD"));
    terminate = reinterpret_cast<decltype(terminate)>(dlsym(handle_, "vhTerminateCAD"));
    calloc_ = reinterpret_cast<decltype(calloc_)>(dlsym(handle_, "CallocUnmanagedMemory"));
    freeItem = reinterpret_cast<decltype(freeItem)>(dlsym(handle_, "FreeUnmanagedItemMemory"));
    freeBlock = reinterpret_cast<decltype(freeBlock)>(dlsym(handle_, "FreeUnmanagedMemory"));
  }
  ~EngineLibrary() {
    if (handle_) dlclose(handle_);
  }
  bool loaded() const {
    return handle_ && initialize && terminate && calloc_ && freeItem && freeBlock;
  }

  decltype(&vhInitializeCAD) initialize = nullptr;
  decltype(&vhTerminateCAD) terminate = nullptr;
  decltype(&CallocUnmanagedMemory) calloc_ = nullptr;
  decltype(&FreeUnmanagedItemMemory) freeItem = nullptr;
  decltype(&FreeUnmanagedMemory) freeBlock = nullptr;

private:
  void* handle_ = nullptr;
};

class EngineHost : public ::testing::Test {
protected:
  static void SetUpTestSuite() { library_ = new EngineLibrary; }
  static void TearDownTestSuite() {
    delete library_;
    library_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(library_->loaded()) << dlerror();
    unsetenv(kMissingModule);
  }
  // Each test leaves the engine stopped; surplus shut-downs are harmless.
  void TearDown() override {
    unsetenv(kMissingModule);
    if (!lib().loaded()) return;
    for (int i = 0; i < 4; ++i) lib().terminate();
  }
  static EngineLibrary& lib() { return *library_; }
  static EngineCallbacks callbacks(vhTranslateCallback translate = &hostTranslate) {
    return EngineCallbacks{translate, nullptr, nullptr};
  }
  bool start(const uint8_t* renderType = nullptr) {
    return lib().initialize(renderType, callbacks(), buffer);
  }
  std::u16string bufferText() const { return std::u16string(buffer); }

  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};

private:
  static EngineLibrary* library_;
};

EngineLibrary* EngineHost::library_ = nullptr;

}  // namespace

TEST_F(EngineHost, TwoStartUpsAndOneShutDownLeaveTheEngineUp) {
  ASSERT_TRUE(start()) << std::string(bufferText().begin(), bufferText().end());
  ASSERT_TRUE(start());
  lib().terminate();
  // Still up: a start-up now only counts and leaves a poisoned buffer untouched.
  buffer[0] = u'#';
  EXPECT_TRUE(lib().initialize(nullptr, callbacks(), buffer));
  EXPECT_EQ(buffer[0], u'#');
}

TEST_F(EngineHost, OnlyAStartUpThatStartsTheEngineTakesNewCallbacks) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(lib().initialize(nullptr, callbacks(&otherTranslate), buffer));
  // Shut both down, then fail a fresh start-up: only then may other callbacks take over.
  lib().terminate();
  lib().terminate();
  setenv(kMissingModule, "WinOpenGL.txv", 1);
  ASSERT_FALSE(lib().initialize(nullptr, callbacks(&otherTranslate), buffer));
  EXPECT_EQ(bufferText(), u"InitCAD: other host");
}

TEST_F(EngineHost, RenderTypesNullZeroAndSevenChooseTheGlDevice) {
  // With the GL device hidden, each of these start-ups names it in its failure.
  setenv(kMissingModule, "WinOpenGL.txv", 1);
  const uint8_t zero = 0, seven = 7, directX = 1;
  for (const uint8_t* renderType : {static_cast<const uint8_t*>(nullptr), &zero, &seven}) {
    EXPECT_FALSE(start(renderType));
    EXPECT_EQ(bufferText(), u"InitCAD: The module WinOpenGL.txv cannot be loaded.");
  }
  // Another render type does not ask for the hidden module.
  EXPECT_TRUE(start(&directX)) << std::string(bufferText().begin(), bufferText().end());
  lib().terminate();
  unsetenv(kMissingModule);
  for (const uint8_t* renderType : {static_cast<const uint8_t*>(nullptr), &zero, &seven}) {
    EXPECT_TRUE(start(renderType));
    lib().terminate();
  }
}

TEST_F(EngineHost, MissingDeviceFailsAndARetrySucceeds) {
  setenv(kMissingModule, "WinDirectX.txv", 1);
  const uint8_t directX = 1;
  EXPECT_FALSE(start(&directX));
  EXPECT_EQ(bufferText(), u"InitCAD: The module WinDirectX.txv cannot be loaded.");
  EXPECT_FALSE(lib().initialize(&directX, callbacks(), nullptr));  // null buffer: still false
  unsetenv(kMissingModule);
  EXPECT_TRUE(start(&directX));
  lib().terminate();
  EXPECT_TRUE(start(&directX));  // stopped and started again from scratch
}

TEST_F(EngineHost, SurplusShutDownIsHarmless) {
  lib().terminate();
  ASSERT_TRUE(start());
  lib().terminate();
  lib().terminate();
  ASSERT_TRUE(start());
}

TEST_F(EngineHost, HostFreesRecordsItBuiltThroughTheEngine) {
  EXPECT_EQ(lib().calloc_(0), nullptr);
  EXPECT_EQ(lib().calloc_(-5), nullptr);
  auto* room = static_cast<vhEntityData*>(lib().calloc_(sizeof(vhEntityData)));
  ASSERT_NE(room, nullptr);
  room->kind = VH_KIND_ROOM;
  room->payload = lib().calloc_(VH_PAYLOAD_ROOM);
  auto* part = static_cast<vhEntityData*>(lib().calloc_(sizeof(vhEntityData)));
  part->kind = VH_KIND_ROOM_FLOOR_PART;
  part->payload = lib().calloc_(VH_PAYLOAD_ROOM_PART);
  std::memcpy(static_cast<char*>(room->payload) + 808, &part, sizeof part);
  auto* buffer = lib().calloc_(64);
  lib().freeItem(room);
  lib().freeBlock(buffer);
  lib().freeItem(nullptr);
  EXPECT_GT(vhHostRecordSizeForCCheck(), 0u);
}
