/*
 * Checks that a critical section can be entered repeatedly by its holder, and that other threads
 * stay out until each entry has been matched by a leave. One test probes this step by step, the
 * other through a counter that loses updates if exclusion fails.
 */
#include "win/WinCriticalSection.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(CriticalSection, HolderReentersAndOthersWaitUntilEveryEntryIsLeft) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);

  EnterCriticalSection(&section);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));  // third entry by the holder

  // Probes from a new thread, because the holder's own attempt would succeed as a re-entry. A
  // successful probe leaves again at once, so it does not change what the next one sees.
  auto otherCanEnter = [&section] {
    BOOL entered = FALSE;
    std::thread other([&] {
      entered = TryEnterCriticalSection(&section);
      if (entered) LeaveCriticalSection(&section);
    });
    other.join();
    return entered != FALSE;
  };

  // With three entries the probe must fail at 3, 2 and 1 held; only the third leave opens the
  // section.
  for (int held = 3; held > 0; --held) {
    SCOPED_TRACE(held);
    EXPECT_FALSE(otherCanEnter());
    LeaveCriticalSection(&section);
  }
  EXPECT_TRUE(otherCanEnter());
  DeleteCriticalSection(&section);
}

TEST(CriticalSection, NestedEntriesExcludeOtherThreads) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 5000;
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  long counter = 0;  // plain on purpose: only the section protects it

  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        EnterCriticalSection(&section);
        {
          std::lock_guard<CRITICAL_SECTION> inner(section);  // re-entry through the guard form
          // Reading and writing in separate steps widens the gap in which an overlapping thread
          // would lose an increment and bring the total below 20000.
          const long seen = counter;
          counter = seen + 1;
        }
        LeaveCriticalSection(&section);
      }
    });
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(counter, static_cast<long>(kThreads) * kRounds);
  DeleteCriticalSection(&section);
}

}  // namespace
