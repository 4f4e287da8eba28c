/*
 * Pairs each queued run of a task with one reference and leaves the scheduling to the pool, whose
 * waitFor also runs this queue's tasks on the calling thread.
 */
#include "od/thread/OdApcMtQueue.h"

#include "od/base/OdError.h"

OdApcMtQueue::OdApcMtQueue(OdApcWorkerPool& pool, int numThreads)
    : pool_(pool), limit_(numThreads > 0 ? numThreads : pool.concurrency()) {}

OdApcMtQueue::~OdApcMtQueue() noexcept {
  // Queued tasks hold references that only running them releases, and running ones use this
  // queue's fields.
  pool_.waitFor(*this);
}

void OdApcMtQueue::addEntryPoint(OdApcAtom* atom, OdApcParamType parameter) {
  if (atom == nullptr) throw OdError(eInvalidInput);
  // Taken before queueing, since a worker may run and release the task before queueTask returns.
  atom->addRef();
  try {
    pool_.queueTask(*this, atom, parameter);
  } catch (...) {
    atom->release();
    throw;
  }
}

void OdApcMtQueue::addEntryPoints(OdApcAtom* atom, OdApcParamType first, OdUInt32 count) {
  if (atom == nullptr) throw OdError(eInvalidInput);
  if (count == 0) return;
  for (OdUInt32 i = 0; i < count; ++i) atom->addRef();
  try {
    pool_.queueTasks(*this, atom, first, count);
  } catch (...) {
    for (OdUInt32 i = 0; i < count; ++i) atom->release();
    throw;
  }
}

void OdApcMtQueue::wait() {
  pool_.waitFor(*this);
  // Only after waitFor, when no task can still record a failure.
  failure_.rethrowIfAny();
}
