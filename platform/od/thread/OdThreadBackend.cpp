/*
 * Runs one function on several threads at once and joins them before returning.
 */
#include "od/thread/OdThreadBackend.h"

#include <algorithm>
#include <thread>
#include <vector>

int odDefaultWorkerThreads() {
  // The standard lets hardware_concurrency answer 0 when the count is unknown; the result is then
  // 2.
  return std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
}

void odRunOnWorkerThreads(int threads, const std::function<void()>& worker) {
  std::vector<std::thread> others;
  // Counts from 1 because the caller works too: 4 starts three threads.
  for (int i = 1; i < threads; ++i) others.emplace_back(worker);
  worker();
  for (std::thread& t : others) t.join();
}
