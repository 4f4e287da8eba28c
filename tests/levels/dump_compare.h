#pragma once
// Two text dumps of a model compared line by line, for the tests that hold an edited model
// against a fresh one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

// The first line where two dumps differ, with both lines.
inline ::testing::AssertionResult sameDump(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  std::istringstream a(got), b(want);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, la)), moreB = static_cast<bool>(std::getline(b, lb));
    if (!moreA && !moreB) break;
    if (la != lb || moreA != moreB)
      return ::testing::AssertionFailure() << "line " << line << "\n got: " << la << "\nwant: " << lb;
  }
  return ::testing::AssertionFailure() << "dumps differ";
}
