/*
 * Checks that mouse capture is held per thread: setting it answers the previous holder, another
 * thread neither sees nor takes it, and destroying the holder ends it. Each test gets two fresh
 * surfaces made on its own thread.
 */
#include "win/WinCapture.h"

#include <gtest/gtest.h>

#include <thread>

#include "win/WinWindow.h"

namespace {

class MouseCapture : public ::testing::Test {
protected:
  void SetUp() override {
    // Capture belongs to the thread and outlives a test, so a leftover holder would spoil the
    // first expectations.
    ReleaseCapture();
    a = vhwinCreateSurface(10, 10, nullptr, nullptr);
    b = vhwinCreateSurface(10, 10, nullptr, nullptr);
  }
  void TearDown() override {
    ReleaseCapture();
    DestroyWindow(a);
    DestroyWindow(b);
  }
  HWND a = nullptr;
  HWND b = nullptr;
};

TEST_F(MouseCapture, SetAnswersThePreviousHolderAndReleaseEndsIt) {
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(GetCapture(), b);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(ReleaseCapture());  // releasing with no capture is harmless
}

TEST_F(MouseCapture, BelongsToTheWindowsThreadOnly) {
  ASSERT_EQ(SetCapture(a), nullptr);
  // Both start as a, so the nullptr expected below can only come from the other thread's calls.
  HWND seenElsewhere = a;
  HWND setElsewhere = a;
  std::thread other([&] {
    seenElsewhere = GetCapture();
    setElsewhere = SetCapture(b);  // b belongs to the test's thread
  });
  other.join();
  EXPECT_EQ(seenElsewhere, nullptr);
  EXPECT_EQ(setElsewhere, nullptr);
  EXPECT_EQ(GetCapture(), a);
}

TEST_F(MouseCapture, DestroyingTheHolderReleasesItAndDeadHandlesAreRefused) {
  ASSERT_EQ(SetCapture(a), nullptr);
  ASSERT_TRUE(DestroyWindow(a));
  EXPECT_EQ(GetCapture(), nullptr);
  // The handle is dead by now, so this must not make it the holder again; the GetCapture that
  // follows tells refusal from a first capture, as both answer nullptr.
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SetCapture(nullptr), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
