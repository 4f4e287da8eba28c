#pragma once
// Pairs of elements worked on the pool in an order each element sees as the list's.

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include <oneapi/tbb/task_group.h>

#include "od/thread/OdThreadBackend.h"

// Runs `task(k)` for every pair k of the list (two element indices below `elements`) on the
// pool's workers: a pair starts once the pairs before it in the list that share one of its
// elements are done, so every element meets its pairs in the list's order, and pairs of other
// elements run meanwhile. `task` must not throw; it may change its two elements only.
template <class Task>
void runPairsInElementOrder(const std::vector<std::pair<std::size_t, std::size_t>>& pairs, std::size_t elements,
                            Task task) {
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  const std::size_t count = pairs.size();
  // A pair's followers: the next pair of each of its two elements.
  std::vector<std::size_t> lastOfElement(elements, kNone);
  std::vector<std::array<std::size_t, 2>> followers(count, {kNone, kNone});
  std::vector<int> waiting(count, 0);
  for (std::size_t k = 0; k < count; ++k)
    for (const std::size_t element : {pairs[k].first, pairs[k].second}) {
      const std::size_t before = lastOfElement[element];
      lastOfElement[element] = k;
      if (before == kNone || before == k) continue;
      followers[before][followers[before][0] == kNone ? 0 : 1] = k;
      ++waiting[k];
    }
  if constexpr (OD_THREAD_STD_BACKEND) {
    // Plain threads taking the ready pairs from one queue.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::size_t> ready;
    std::size_t done = 0;
    for (std::size_t k = 0; k < count; ++k)
      if (waiting[k] == 0) ready.push_back(k);
    const std::size_t threads = std::min(static_cast<std::size_t>(std::max(odDefaultWorkerThreads(), 1)), count);
    odRunOnWorkerThreads(static_cast<int>(std::max<std::size_t>(threads, 1)), [&] {
      std::unique_lock<std::mutex> lock(mutex);
      for (;;) {
        changed.wait(lock, [&] { return !ready.empty() || done == count; });
        if (ready.empty()) return;
        const std::size_t k = ready.front();
        ready.pop_front();
        lock.unlock();
        task(k);
        lock.lock();
        ++done;
        for (const std::size_t next : followers[k])
          if (next != kNone && --waiting[next] == 0) ready.push_back(next);
        changed.notify_all();
      }
    });
  } else {
    std::vector<std::atomic<int>> left(count);
    for (std::size_t k = 0; k < count; ++k) left[k].store(waiting[k]);
    oneapi::tbb::task_group group;
    std::function<void(std::size_t)> start = [&](std::size_t k) {
      group.run([&, k] {
        task(k);
        for (const std::size_t next : followers[k])
          if (next != kNone && left[next].fetch_sub(1) == 1) start(next);
      });
    };
    for (std::size_t k = 0; k < count; ++k)
      if (waiting[k] == 0) start(k);
    group.wait();
  }
}
