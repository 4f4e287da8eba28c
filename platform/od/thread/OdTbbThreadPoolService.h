#pragma once
// The thread-pool service: multi-threaded queues over the service's kept workers
// (OdApcWorkerPool.h), single-threaded ones over oneTBB's process-wide pool (over std::threads
// under ThreadSanitizer, OdThreadBackend.h). One static instance serves the process and is never
// deleted. Internal to platform/od/thread: the engine reaches it through
// odThreadsCounter().getThreadPoolService().

#include "od/thread/OdApcWorkerPool.h"
#include "od/thread/OdRxThreadPoolService.h"

// Lives as an OdStaticRxObject.
class OdTbbThreadPoolService : public OdRxThreadPoolService {
public:
  static OdTbbThreadPoolService& instance();

  OdTbbThreadPoolService();

  int numCPUs() const override;
  OdApcQueuePtr newMTQueue(unsigned flags = 0, int numThreads = 0,
                           unsigned threadAttributes = 0) override;
  OdApcQueuePtr newSTQueue(unsigned threadAttributes = 0) override;

  // The kept workers of the multi-threaded queues (stopped when the module is unloaded).
  OdApcWorkerPool& workers() { return workers_; }

private:
  OdApcWorkerPool workers_;
};
