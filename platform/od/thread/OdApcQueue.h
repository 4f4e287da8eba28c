#pragma once
// OdApcQueue: a queue of tasks that a thread pool runs. A multi-threaded queue runs its tasks
// concurrently on the pool's workers; a single-threaded queue runs them one at a time, in the
// order they were added. Made by OdRxThreadPoolService.

#include "od/rx/OdRxObject.h"
#include "od/thread/OdApcAtom.h"

class OdApcQueue : public OdRxObject {
public:
  // Queues `atom` (the queue takes a reference, released once the task has run). Tasks may be
  // added from inside running tasks. A null atom throws OdError(eInvalidInput).
  virtual void addEntryPoint(OdApcAtom* atom, OdApcParamType parameter = 0) = 0;
  // Queues `atom` `count` times, with the parameters first, first + 1, ...: what as many
  // addEntryPoint calls do, but a queue may take them all at once (the multi-threaded queue does:
  // one lock, and as many workers woken at once; when it throws, none of them is queued). A null
  // atom throws OdError(eInvalidInput).
  virtual void addEntryPoints(OdApcAtom* atom, OdApcParamType first, OdUInt32 count) {
    if (atom == nullptr) addEntryPoint(atom, first);
    for (OdUInt32 i = 0; i < count; ++i) addEntryPoint(atom, first + i);
  }

  // Returns when every task added so far has run. A task that throws does not stop the others;
  // once all have finished, the first exception caught is rethrown here, on the waiting thread,
  // and the queue is ready for new tasks.
  virtual void wait() = 0;
};

using OdApcQueuePtr = OdSmartPtr<OdApcQueue>;
