#pragma once
// The multi-threaded queue of the oneTBB thread pool: each task is spawned into the queue's own
// task arena, so that a queue asked for N threads never runs more than N tasks at once.
// Internal to platform/od/thread; callers see OdApcQueue.

#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include "od/thread/OdApcQueue.h"
#include "od/thread/OdFirstException.h"

// Counted through OdRxObjectImpl.
class OdApcMtQueue : public OdApcQueue {
public:
  explicit OdApcMtQueue(int numThreads);
  ~OdApcMtQueue() noexcept override;  // waits, so the task group never ends unwaited

  void addEntryPoint(OdApcAtom* atom, OdApcParamType parameter = 0) override;
  void wait() override;

private:
  oneapi::tbb::task_arena arena_;
  oneapi::tbb::task_group group_;
  OdFirstException failure_;
};
