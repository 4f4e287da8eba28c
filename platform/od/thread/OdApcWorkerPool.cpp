#include "od/thread/OdApcWorkerPool.h"

#include <algorithm>
#include <chrono>

#include "od/thread/OdApcMtQueue.h"
#include "od/thread/OdApcTaskRun.h"

namespace {

// The pool whose worker this thread is, so that a task cannot make its own worker join itself.
thread_local const OdApcWorkerPool* tWorkerOf = nullptr;

// How long a worker out of tasks, or a thread waiting for a queue's last tasks, looks for more
// before it sleeps: tasks queued in that time (the next of a series of parallel steps) start at
// once instead of after the kernel's wake-up of a sleeping thread, which on a busy machine may
// come a scheduler's slice (a millisecond or more) late.
constexpr std::chrono::microseconds kSpinBeforeSleep(1000);

}  // namespace

OdApcWorkerPool::OdApcWorkerPool(int concurrency) : concurrency_(std::max(1, concurrency)) {}

OdApcWorkerPool::~OdApcWorkerPool() { stop(); }

void OdApcWorkerPool::stop() {
  if (tWorkerOf == this) return;
  std::vector<std::thread> ending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (workers_.empty() || stopping_) return;
    stopping_ = true;
    noteWorth();
    ending.swap(workers_);
  }
  work_.notify_all();
  for (std::thread& worker : ending) worker.join();
  std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = false;
  noteWorth();
  // A task queued while the workers were leaving (by a thread other than a waiter) starts them.
  if (!ready_.empty()) startWorkers();
}

int OdApcWorkerPool::workerThreads() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(workers_.size());
}

void OdApcWorkerPool::queueTask(OdApcMtQueue& queue, OdApcAtom* atom, OdApcParamType parameter) {
  {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    odLockSpinningFirst(lock);
    queue.pending_.push_back({atom, parameter});
    updateReady(queue);
    if (workers_.empty() && !stopping_) startWorkers();
    if (queue.waiters_ > 0) queue.changed_.notify_all();
  }
  work_.notify_one();
}

void OdApcWorkerPool::queueTasks(OdApcMtQueue& queue, OdApcAtom* atom, OdApcParamType first, OdUInt32 count) {
  {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    odLockSpinningFirst(lock);
    const std::size_t before = queue.pending_.size();
    try {
      for (OdUInt32 i = 0; i < count; ++i) queue.pending_.push_back({atom, first + i});
    } catch (...) {
      queue.pending_.resize(before);
      throw;
    }
    updateReady(queue);
    if (workers_.empty() && !stopping_) startWorkers();
    if (queue.waiters_ > 0) queue.changed_.notify_all();
  }
  work_.notify_some(static_cast<int>(std::min<OdUInt32>(count, 0x7fffffff)));
}

void OdApcWorkerPool::waitFor(OdApcMtQueue& queue) {
  std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
  odLockSpinningFirst(lock);
  for (;;) {
    if (queue.canStart()) {
      runOne(lock, queue);
    } else if (queue.pending_.empty() && queue.running_ == 0) {
      return;
    } else {
      ++queue.waiters_;
      queue.changed_.waitSpinningFirst(lock, kSpinBeforeSleep);
      --queue.waiters_;
    }
  }
}

void OdApcWorkerPool::runOne(std::unique_lock<std::mutex>& lock, OdApcMtQueue& queue) {
  const OdApcMtQueue::Entry next = queue.pending_.front();
  queue.pending_.pop_front();
  ++queue.running_;
  // The queue keeps its place among the ready ones: the one ready first is served first, so that
  // the tasks of a queue that feeds others (one per storey, each queueing its parts) all start
  // before the parts they will queue, while there are threads to spare.
  updateReady(queue);
  lock.unlock();
  odApcRunTask(next.atom, next.parameter, queue.failure_);
  odLockSpinningFirst(lock);
  --queue.running_;
  updateReady(queue);
  // Under the lock: once it is released, a waiter may return and the queue be destroyed.
  if (queue.waiters_ > 0) queue.changed_.notify_all();
}

void OdApcWorkerPool::updateReady(OdApcMtQueue& queue) noexcept {
  const bool ready = queue.canStart();
  if (ready == queue.ready_) return;
  if (ready) {
    try {
      ready_.push_back(&queue);
      queue.ready_ = true;
    } catch (...) {
      // Out of memory: the queue's own wait runs its tasks.
    }
  } else {
    ready_.erase(std::find(ready_.begin(), ready_.end(), &queue));
    queue.ready_ = false;
  }
  noteWorth();
}

void OdApcWorkerPool::startWorkers() noexcept {
  for (int i = 1; i < concurrency_; ++i) {
    try {
      workers_.emplace_back([this] { workerLoop(); });
    } catch (...) {
      // No more threads to be had: fewer workers, and the waiters run the rest.
      break;
    }
  }
}

void OdApcWorkerPool::workerLoop() {
  tWorkerOf = this;
  std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
  odLockSpinningFirst(lock);
  for (;;) {
    if (!ready_.empty()) {
      runOne(lock, *ready_.front());
    } else if (stopping_) {
      return;
    } else {
      work_.waitSpinningFirst(lock, kSpinBeforeSleep,
                              [this] { return worthLooking_.load(std::memory_order_acquire); });
    }
  }
}
