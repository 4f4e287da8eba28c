#pragma once
// The multi-threaded queue of the thread pool: its tasks run on the pool's kept workers
// (OdApcWorkerPool.h), never more than N of them at once for a queue asked for N threads; the
// thread in wait() runs the queue's tasks too. Internal to platform/od/thread; callers see
// OdApcQueue.

#include <deque>

#include "od/base/OdCondition.h"
#include "od/thread/OdApcQueue.h"
#include "od/thread/OdApcWorkerPool.h"
#include "od/thread/OdFirstException.h"

// Counted through OdRxObjectImpl.
class OdApcMtQueue : public OdApcQueue {
public:
  // `numThreads` 0 or less: the pool's concurrency.
  OdApcMtQueue(OdApcWorkerPool& pool, int numThreads);
  ~OdApcMtQueue() noexcept override;  // runs or waits for what is left; a failure is dropped

  void addEntryPoint(OdApcAtom* atom, OdApcParamType parameter = 0) override;
  void addEntryPoints(OdApcAtom* atom, OdApcParamType first, OdUInt32 count) override;
  void wait() override;

private:
  friend class OdApcWorkerPool;

  struct Entry {
    OdApcAtom* atom;  // holds the queue's reference
    OdApcParamType parameter;
  };

  // The fields below but the failure are guarded by the pool's mutex.
  bool canStart() const { return !pending_.empty() && running_ < limit_; }

  OdApcWorkerPool& pool_;
  const int limit_;
  std::deque<Entry> pending_;
  int running_ = 0;
  bool ready_ = false;  // in the pool's list of ready queues
  int waiters_ = 0;     // threads in changed_.wait
  OdCondition changed_;  // a task finished or was queued
  OdFirstException failure_;
};
