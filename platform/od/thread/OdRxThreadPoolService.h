#pragma once
// OdRxThreadPoolService: the thread-pool service that the "ThreadPool" module installs in the
// threads counter (OdThreadsCounter.h). It makes task queues over the process's worker pool.

#include "od/rx/OdRxObject.h"
#include "od/thread/OdApcQueue.h"

class OdRxThreadPoolService : public OdRxObject {
public:
  // Processors the pool can use.
  virtual int numCPUs() const = 0;

  // A queue whose tasks run concurrently on up to `numThreads` threads (0 or less: the pool's
  // default). `flags` and `threadAttributes` are the caller's description of the work; every
  // queue of this pool runs its tasks the same way, so they are accepted and change nothing.
  virtual OdApcQueuePtr newMTQueue(unsigned flags = 0, int numThreads = 0,
                                   unsigned threadAttributes = 0) = 0;

  // A queue that runs its tasks one after another, in the order they were added.
  virtual OdApcQueuePtr newSTQueue(unsigned threadAttributes = 0) = 0;
};

using OdRxThreadPoolServicePtr = OdSmartPtr<OdRxThreadPoolService>;
