#pragma once
// The engine started for an import test as a host starts it (device modules, composition, the
// test host's callbacks, the platform's entities), with a temporary folder of the test's own;
// terminated and the folder removed at the end.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/vh_cad_engine.h"
#include "engine_test_support.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/gs/OdGsModule.h"
#include "root/engine_composition.h"

class ImportEngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    odgsRegisterDeviceModules();
    composeEngine();
    vhChar buffer[256] = {};
    ASSERT_TRUE(VhCadEngine::instance().initialize(nullptr, ScopedTestHost::callbacks(), buffer));
    odEntsInitialize();
    const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    dir = std::filesystem::temp_directory_path() / ("vh-" + suite + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    VhCadEngine::instance().terminate();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};
