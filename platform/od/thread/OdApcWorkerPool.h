#pragma once
// The worker threads behind the multi-threaded queues: started with the first task and kept,
// so that a queue made for a few tasks finds its threads already there. Every queued task wakes
// a sleeping worker itself (no worker has to wake the next one), so that N tasks queued at once
// start at once; a worker out of tasks looks for new ones for a moment before it sleeps, and the
// pool's lock is tried for a moment before sleeping on it, so that the tasks of a series of
// parallel steps start without waiting for the kernel to wake anybody. A thread waiting for a
// queue runs that queue's tasks meanwhile: a wait never needs a free worker, and a task may wait
// for another queue.
// Internal to platform/od/thread; callers see OdApcQueue.

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "od/base/OdCondition.h"
#include "od/thread/OdApcAtom.h"

class OdApcMtQueue;

class OdApcWorkerPool {
public:
  // `concurrency`: the threads that run tasks at once, the waiting thread included; the pool
  // keeps one worker fewer.
  explicit OdApcWorkerPool(int concurrency);
  ~OdApcWorkerPool();  // stops the workers
  OdApcWorkerPool(const OdApcWorkerPool&) = delete;
  OdApcWorkerPool& operator=(const OdApcWorkerPool&) = delete;

  int concurrency() const { return concurrency_; }

  // Lets the workers run every task already queued, then ends them; the next task starts them
  // again. Called on a worker (by a task), it does nothing.
  void stop();

  // The worker threads running now.
  int workerThreads();

private:
  friend class OdApcMtQueue;

  // Queues a task of `queue`; throws (and queues nothing) when out of memory.
  void queueTask(OdApcMtQueue& queue, OdApcAtom* atom, OdApcParamType parameter);
  // Queues `count` tasks of `queue` running atom with first, first + 1, ... under one lock, and
  // wakes as many workers; throws (and queues nothing) when out of memory.
  void queueTasks(OdApcMtQueue& queue, OdApcAtom* atom, OdApcParamType first, OdUInt32 count);
  // Runs the queue's tasks on the calling thread while it may, and returns once the queue has
  // nothing queued and nothing running.
  void waitFor(OdApcMtQueue& queue);

  void runOne(std::unique_lock<std::mutex>& lock, OdApcMtQueue& queue);
  void updateReady(OdApcMtQueue& queue) noexcept;
  // Tells the looking workers (without the lock) whether there is anything to take the lock for.
  void noteWorth() noexcept { worthLooking_.store(stopping_ || !ready_.empty(), std::memory_order_release); }
  void startWorkers() noexcept;
  void workerLoop();

  const int concurrency_;
  std::mutex mutex_;               // guards everything below and the queues' task lists
  OdCondition work_;   // a queue became ready, or the workers are to stop
  std::deque<OdApcMtQueue*> ready_;  // queues with a task queued and a thread to spare
  std::vector<std::thread> workers_;
  bool stopping_ = false;
  // A queue is ready or the workers are to stop: written under the lock before every notify of
  // work_, read without it by the workers looking for work, so that a notify that leaves nothing
  // for them (another worker took the task) does not send them all to the lock.
  std::atomic<bool> worthLooking_{false};
};
