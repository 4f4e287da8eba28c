#pragma once

// The platform's start and stop for one test program. Every platform test folder starts the same
// core (system services, a quiet host, odInitialize) and adds its own modules or test classes;
// the steps say what a folder adds, so that the core is written once.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbSystemServices.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdStaticRxObject.h"

struct PlatformSteps {
  std::function<void()> beforeStart = {};  // e.g. the device modules, found by the linker at the start
  std::function<void()> afterStart = {};   // the folder's modules and test classes
  std::function<void()> beforeStop = {};
};

// The host every test database of the program is made by.
inline OdStaticRxObject<ExHostAppServices>& platformTestHost() {
  static OdStaticRxObject<ExHostAppServices> host;
  return host;
}

class PlatformEnvironment : public ::testing::Environment {
public:
  explicit PlatformEnvironment(PlatformSteps steps) : m_steps(std::move(steps)) {}
  void SetUp() override {
    if (m_steps.beforeStart) m_steps.beforeStart();
    platformTestHost().disableOutput(true);
    odInitialize(&m_system);
    if (m_steps.afterStart) m_steps.afterStart();
  }
  void TearDown() override {
    if (m_steps.beforeStop) m_steps.beforeStop();
    odUninitialize();
  }

private:
  PlatformSteps m_steps;
  ExSystemServices m_system;
};

// Registers the program's environment; call once, from a namespace-scope initialiser.
inline ::testing::Environment* addPlatformEnvironment(PlatformSteps steps) {
  return ::testing::AddGlobalTestEnvironment(new PlatformEnvironment(std::move(steps)));
}
