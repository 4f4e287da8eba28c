#pragma once
// Runs a host test's body in a process of its own (the test's fixture made anew there): a host
// action that crashes the engine, or hangs it for two minutes, fails this case alone. The
// child's failures make its exit code. With VHCAD_TEST_INLINE set the body runs in the test's
// own process instead, its failures shown, for a look at a case that fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include <unistd.h>

// The folders the fixtures made that their TearDown removes. The child is a process of its own
// that makes the test's fixture anew (its SetUp makes a folder of its own) and ends without the
// TearDown, so that an engine left broken cannot hang the end: it removes these itself.
inline std::vector<std::filesystem::path>& foldersTheChildRemoves() {
  static std::vector<std::filesystem::path> folders;
  return folders;
}
inline void removeInTheChild(const std::filesystem::path& folder) { foldersTheChildRemoves().push_back(folder); }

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
        const bool failed = ::testing::Test::HasFailure();
        std::error_code ignored;
        for (const std::filesystem::path& folder : foldersTheChildRemoves()) std::filesystem::remove_all(folder, ignored);
        std::_Exit(failed ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}
