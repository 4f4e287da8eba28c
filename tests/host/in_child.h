#pragma once
// Runs a host test's body in a process of its own (the test's fixture made anew there): a host
// action that crashes the engine, or hangs it for two minutes, fails this case alone. The
// child's failures make its exit code. With VHCAD_TEST_INLINE set the body runs in the test's
// own process instead, its failures shown, for a look at a case that fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <unistd.h>

inline void inChild(const std::function<void()>& body) {
  if (std::getenv("VHCAD_TEST_INLINE")) {
    body();
    return;
  }
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  EXPECT_EXIT(
      {
        alarm(120);
        body();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}
