#include "od/thread/OdApcStdThreadQueue.h"

#include "od/base/OdError.h"
#include "od/thread/OdApcTaskRun.h"
#include "od/thread/OdThreadBackend.h"

OdApcStdThreadQueue::OdApcStdThreadQueue(int threads)
    : threads_(threads > 0 ? threads : odDefaultWorkerThreads()) {}

OdApcStdThreadQueue::~OdApcStdThreadQueue() {
  // Queued tasks hold references that only running them releases.
  try {
    runAll();
  } catch (...) {
  }
}

void OdApcStdThreadQueue::addEntryPoint(OdApcAtom* atom, OdApcParamType parameter) {
  if (atom == nullptr) throw OdError(eInvalidInput);
  atom->addRef();
  std::lock_guard<std::mutex> lock(mutex_);
  try {
    pending_.push_back({atom, parameter});
  } catch (...) {
    atom->release();
    throw;
  }
}

void OdApcStdThreadQueue::runAll() {
  // A worker leaves only when nothing is pending; a task that queues more runs on a worker that
  // is still busy with it, which then takes the new ones.
  odRunOnWorkerThreads(threads_, [this] {
    for (;;) {
      Entry next{};
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (pending_.empty()) return;
        next = pending_.front();
        pending_.pop_front();
      }
      odApcRunTask(next.atom, next.parameter, failure_);
    }
  });
}

void OdApcStdThreadQueue::wait() {
  runAll();
  failure_.rethrowIfAny();
}
