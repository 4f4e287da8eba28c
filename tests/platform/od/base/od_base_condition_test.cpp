#include "od/base/OdCondition.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace {

// Items handed one at a time from a producer to sleeping consumers, each with one notify_one, and
// the producer waiting for the last with notify_all: a single lost wake-up leaves an item queued
// while every consumer sleeps. Consumers wait at once, or look for a notify for a while first
// (none, a few microseconds: the notify comes as the look ends, or a millisecond: it comes while
// they look). Should that happen, the watchdog below wakes everybody over and
// over so that the threads can be joined and the test fails instead of hanging.
struct HandOff {
  std::mutex mutex;
  OdCondition itemPosted;
  OdCondition itemTaken;
  std::deque<int> items;
  int taken = 0;
  bool closed = false;
};

TEST(OdCondition, EveryNotifiedHandOffWakesAConsumer) {
  struct Case {
    int consumers;
    int items;
    bool producerWaitsEachItem;  // one item in flight at a time: every post finds the consumers asleep
    int spinMicroseconds = -1;   // from 0: the consumers wait spinning first, for so long
  };
  const Case cases[] = {{1, 20000, true},       {7, 20000, true},        {7, 200000, false},
                        {16, 50000, false},     {7, 20000, true, 0},     {7, 20000, true, 3},
                        {16, 50000, false, 3},  {7, 20000, true, 1000},  {16, 50000, false, 1000}};
  for (const Case& c : cases) {
    HandOff h;
    std::atomic<bool> rescued{false};
    std::vector<std::thread> consumers;
    for (int i = 0; i < c.consumers; ++i) {
      consumers.emplace_back([&h, spin = c.spinMicroseconds] {
        std::unique_lock<std::mutex> lock(h.mutex);
        for (;;) {
          if (spin < 0) {
            h.itemPosted.wait(lock, [&h] { return !h.items.empty() || h.closed; });
          } else {
            while (h.items.empty() && !h.closed) h.itemPosted.waitSpinningFirst(lock, std::chrono::microseconds(spin));
          }
          if (h.items.empty()) return;
          h.items.pop_front();
          ++h.taken;
          h.itemTaken.notify_all();
        }
      });
    }
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      while (!done) {
        rescued = true;
        h.itemPosted.notify_all();
        h.itemTaken.notify_all();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    for (int n = 1; n <= c.items; ++n) {
      {
        std::lock_guard<std::mutex> lock(h.mutex);
        h.items.push_back(n);
      }
      h.itemPosted.notify_one();
      if (c.producerWaitsEachItem) {
        std::unique_lock<std::mutex> lock(h.mutex);
        h.itemTaken.wait(lock, [&] { return h.taken == n; });
      }
    }
    {
      std::unique_lock<std::mutex> lock(h.mutex);
      h.itemTaken.wait(lock, [&] { return h.taken == c.items; });
      h.closed = true;
    }
    h.itemPosted.notify_all();
    for (std::thread& t : consumers) t.join();
    done = true;
    watchdog.join();
    EXPECT_FALSE(rescued) << c.consumers << " consumers, " << c.items << " items, spin " << c.spinMicroseconds
                          << ": a wake-up was lost";
    EXPECT_EQ(h.taken, c.items);
  }
}

}  // namespace
