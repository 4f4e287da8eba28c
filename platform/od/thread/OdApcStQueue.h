#pragma once
// The single-threaded queue of the oneTBB thread pool: one drain task at a time takes the
// queued tasks in the order they were added and runs them one after another.
// Internal to platform/od/thread; callers see OdApcQueue.

#include <deque>
#include <mutex>

#include <oneapi/tbb/task_group.h>

#include "od/thread/OdApcQueue.h"
#include "od/thread/OdFirstException.h"

// Counted through OdRxObjectImpl.
class OdApcStQueue : public OdApcQueue {
public:
  OdApcStQueue() = default;
  ~OdApcStQueue() noexcept override;  // waits, so the task group never ends unwaited

  void addEntryPoint(OdApcAtom* atom, OdApcParamType parameter = 0) override;
  void wait() override;

private:
  struct Entry {
    OdApcAtom* atom;  // holds the queue's reference
    OdApcParamType parameter;
  };

  void drain();

  std::mutex mutex_;
  std::deque<Entry> pending_;
  bool draining_ = false;  // a drain task is running or scheduled
  oneapi::tbb::task_group group_;
  OdFirstException failure_;
};
