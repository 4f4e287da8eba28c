// The thread pool on its own: N tasks of 12 ms of CPU each through a fresh multi-threaded queue
// (`newMTQueue`, `addEntryPoint`, `wait`), as the level tasks use it. The wall time is the span
// from the first task queued to the wait's return; ideally one task's time for eight tasks on
// eight cores. Counters: the threads that ran a task, and how far apart the first and the last
// task started.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "od/rx/OdRxObjectImpl.h"
#include "od/thread/OdRxThreadPoolService.h"
#include "od/thread/OdThreadPoolModule.h"
#include "od/thread/OdThreadsCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTaskCpuMs = 12.0;

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// What one round's tasks write: when each started and on which thread.
struct Round {
  std::mutex mutex;
  std::vector<Clock::time_point> starts;
  std::set<std::thread::id> threads;
};

class SpinTask : public OdApcAtom {
public:
  void apcEntryPoint(OdApcParamType parameter) override {
    Round& round = *reinterpret_cast<Round*>(parameter);
    {
      std::lock_guard<std::mutex> lock(round.mutex);
      round.starts.push_back(Clock::now());
      round.threads.insert(std::this_thread::get_id());
    }
    const double until = threadCpuMs() + kTaskCpuMs;
    unsigned spins = 0;
    while (threadCpuMs() < until) benchmark::DoNotOptimize(++spins);
  }
};

void BM_SpinTasksThroughAFreshQueue(benchmark::State& state) {
  odThreadPoolModuleInitApp();
  OdRxThreadPoolService* pool = odThreadsCounter().getThreadPoolService();
  const int tasks = static_cast<int>(state.range(0));
  double threads = 0.0, spreadMs = 0.0;
  for (auto _ : state) {
    Round round;
    const Clock::time_point begin = Clock::now();
    OdApcQueuePtr queue = pool->newMTQueue(2, 0);
    for (int i = 0; i < tasks; ++i)
      queue->addEntryPoint(OdRxObjectImpl<SpinTask>::createObject().get(),
                           reinterpret_cast<OdApcParamType>(&round));
    queue->wait();
    const auto [first, last] = std::minmax_element(round.starts.begin(), round.starts.end());
    threads += static_cast<double>(round.threads.size());
    spreadMs += std::chrono::duration<double, std::milli>(*last - *first).count();
    benchmark::DoNotOptimize(begin);
  }
  state.counters["threads"] = benchmark::Counter(threads, benchmark::Counter::kAvgIterations);
  state.counters["start_spread_ms"] = benchmark::Counter(spreadMs, benchmark::Counter::kAvgIterations);
  state.counters["cpus"] = pool->numCPUs();
  odThreadPoolModuleUninitApp();
}
BENCHMARK(BM_SpinTasksThroughAFreshQueue)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
