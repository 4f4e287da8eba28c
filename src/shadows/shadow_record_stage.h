#pragma once
// One parallel stage of a computation over a list of observation records: one task per record on
// the worker threads, the list joined before the stage goes on. The stage's result starts true;
// each finished record ANDs its outcome into it and steps the progress under the stage's lock,
// so the host's callback is never entered twice at once. A cancel from that step makes the result
// false, and records that start after that do nothing. Any other failure of a record is its own:
// it leaves the result as it was. A step made on a worker thread fences the host's callback: the
// host may cancel there but not call the engine back.

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/host_boundary.h"
#include "od/ed/OdEdCancel.h"
#include "od/thread/OdParallelForEach.h"
#include "shadows/vh_shadow_calculator_private.h"

class ShadowRecordStage {
public:
  explicit ShadowRecordStage(VhShadowCalculatorPrivate& calculator) : calculator_(calculator) {}

  // compute(record) -> bool for every record of the list; the stage's result so far.
  template <class List, class Compute>
  bool run(List& records, Compute&& compute) {
    const std::thread::id host = std::this_thread::get_id();
    odParallelForEach(records, [&](auto& record) {
      if (!result_.load(std::memory_order_acquire)) return;
      bool outcome = true;
      try {
        outcome = compute(record);
      } catch (...) {
      }
      std::lock_guard<std::mutex> lock(mutex_);
      if (!outcome) result_.store(false, std::memory_order_release);
      try {
        std::optional<HostCallbackFence> fence;
        if (std::this_thread::get_id() != host) fence.emplace();
        calculator_.progressStep();
      } catch (const OdEdCancel&) {
        result_.store(false, std::memory_order_release);
      }
    });
    return result();
  }
  bool result() const { return result_.load(std::memory_order_acquire); }

private:
  VhShadowCalculatorPrivate& calculator_;
  std::mutex mutex_;
  std::atomic<bool> result_{true};
};
