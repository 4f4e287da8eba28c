#pragma once
// Runtime classes the od_rx tests register: a chain of three (TestAnimal <- TestDog <- TestPuppy),
// a sibling without pseudo-constructor (TestCat), a protocol class (TestSpeaker) and a module
// class of its own (TestDeviceModule). RxPlatformTest brings the platform up with them and takes
// it down again, so every test starts from a fresh registry.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "od/base/OdError.h"
#include "od/base/OdString.h"
#include "od/rx/OdRxModule.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdRxSystemServices.h"

class TestAnimal : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(TestAnimal);
  TestAnimal() { ++s_live; }
  TestAnimal(const TestAnimal&) : OdRxObject() { ++s_live; }
  ~TestAnimal() override { --s_live; }
  // Objects alive right now, to see that the last release deletes exactly once.
  static int s_live;
};

class TestDog : public TestAnimal {
public:
  ODRX_DECLARE_MEMBERS(TestDog);
};

class TestPuppy : public TestDog {
public:
  ODRX_DECLARE_MEMBERS(TestPuppy);
};

class TestCat : public TestAnimal {
public:
  ODRX_DECLARE_MEMBERS(TestCat);
};

class TestSpeaker : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(TestSpeaker);
  virtual std::string sound() const = 0;
};

// A speaker extension that says what it was given.
class FixedSpeaker : public TestSpeaker {
public:
  explicit FixedSpeaker(std::string sound) : m_sound(std::move(sound)) {}
  std::string sound() const override { return m_sound; }

private:
  std::string m_sound;
};

class TestDeviceModule : public OdRxModule {
public:
  ODRX_DECLARE_MEMBERS(TestDeviceModule);
};

// System services that keep the module reports instead of printing them.
class RecordingServices : public OdRxSystemServices {
public:
  void reportModuleError(const OdString& moduleName, const OdString& reason) override {
    reports.push_back(moduleName.toUtf8() + ": " + reason.toUtf8());
  }
  std::vector<std::string> reports;
};

class RxPlatformTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  RecordingServices m_services;
};

// The OdResult an action throws as OdError; eOk when it throws nothing.
OdResult thrownCode(const std::function<void()>& action);
