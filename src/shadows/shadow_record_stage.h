#pragma once
// One parallel stage of a computation over a list of observation records: one task per record on
// the worker threads, the list joined before the stage goes on. The stage's result starts true;
// each finished record ANDs its outcome into it and steps the progress under the stage's lock,
// so the host's callback is never entered twice at once. A cancel from that step makes the result
// false, and records that start after that do nothing. Any other failure of a record is its own:
// it leaves the result as it was. A step made on a worker thread fences the host's callback: the
// host may cancel there but not call the engine back.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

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
      step(outcome, host);
    });
    return result();
  }

  // The same over items 0 .. count - 1 whose work is cut into pieces that run on the worker
  // threads as records do: pieces(item) -> how many (asked first, on the calling thread, for
  // every item in order; 0: nothing to run), piece(item, k) -> false when it failed, and
  // finish(item) -> bool once every piece of the item has run, none failed (on the thread of the
  // item's last piece). Each item then steps the progress once, as a record does. After a cancel
  // the pieces that start do nothing and their items are neither finished nor stepped.
  template <class Pieces, class Piece, class Finish>
  bool runPieces(std::size_t count, Pieces&& pieces, Piece&& piece, Finish&& finish) {
    const std::thread::id host = std::this_thread::get_id();
    constexpr std::size_t kNoPiece = static_cast<std::size_t>(-1);
    struct Item {
      std::atomic<std::size_t> left{0};
      std::atomic<bool> failed{false};
    };
    std::vector<Item> items(count);
    std::vector<std::pair<std::size_t, std::size_t>> work;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t n = pieces(i);
      items[i].left.store(std::max<std::size_t>(n, 1), std::memory_order_relaxed);
      if (n == 0) work.emplace_back(i, kNoPiece);
      for (std::size_t k = 0; k < n; ++k) work.emplace_back(i, k);
    }
    odParallelForEach(work, [&](const std::pair<std::size_t, std::size_t>& w) {
      Item& item = items[w.first];
      if (w.second != kNoPiece && result_.load(std::memory_order_acquire)) {
        bool ok = false;
        try {
          ok = piece(w.first, w.second);
        } catch (...) {
        }
        if (!ok) item.failed.store(true, std::memory_order_relaxed);
      }
      // The last piece of the item sees what the others wrote.
      if (item.left.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
      if (!result_.load(std::memory_order_acquire)) return;
      bool outcome = true;
      if (!item.failed.load(std::memory_order_relaxed)) {
        try {
          outcome = finish(w.first);
        } catch (...) {
        }
      }
      step(outcome, host);
    });
    return result();
  }
  bool result() const { return result_.load(std::memory_order_acquire); }

private:
  // A record's (or item's) outcome into the result and its step of progress, under the lock.
  void step(bool outcome, std::thread::id host) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!outcome) result_.store(false, std::memory_order_release);
    try {
      std::optional<HostCallbackFence> fence;
      if (std::this_thread::get_id() != host) fence.emplace();
      calculator_.progressStep();
    } catch (const OdEdCancel&) {
      result_.store(false, std::memory_order_release);
    }
  }

  VhShadowCalculatorPrivate& calculator_;
  std::mutex mutex_;
  std::atomic<bool> result_{true};
};
