/*
 * Keeps tasks in order by letting a single drain on the task group empty the list; adding a task
 * starts a drain only when none is active.
 */
#include "od/thread/OdApcStQueue.h"

#include "od/base/OdError.h"
#include "od/thread/OdApcTaskRun.h"

OdApcStQueue::~OdApcStQueue() noexcept {
  try {
    group_.wait();
  } catch (...) {
  }
}

void OdApcStQueue::addEntryPoint(OdApcAtom* atom, OdApcParamType parameter) {
  if (atom == nullptr) throw OdError(eInvalidInput);
  atom->addRef();
  bool startDrain = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      pending_.push_back({atom, parameter});
    } catch (...) {
      atom->release();
      throw;
    }
    // Set under the lock that drain holds when it finds the list empty and clears the flag, so a
    // new task is either seen by that drain or starts another.
    startDrain = !draining_;
    draining_ = true;
  }
  if (startDrain) {
    try {
      group_.run([this] { drain(); });
    } catch (...) {
      // The drain never started: run what is queued here, so no task is lost.
      drain();
    }
  }
}

void OdApcStQueue::drain() {
  for (;;) {
    Entry next{};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (pending_.empty()) {
        draining_ = false;
        return;
      }
      next = pending_.front();
      pending_.pop_front();
    }
    // Run unlocked, so the task may itself add tasks.
    odApcRunTask(next.atom, next.parameter, failure_);
  }
}

void OdApcStQueue::wait() {
  group_.wait();
  failure_.rethrowIfAny();
}
