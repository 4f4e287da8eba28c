#pragma once
// The thread-pool service over oneTBB's process-wide worker pool. One static instance serves the
// process and is never deleted. Internal to platform/od/thread: the engine reaches it through
// odThreadsCounter().getThreadPoolService().

#include "od/thread/OdRxThreadPoolService.h"

// Lives as an OdStaticRxObject.
class OdTbbThreadPoolService : public OdRxThreadPoolService {
public:
  static OdRxThreadPoolService& instance();

  int numCPUs() const override;
  OdApcQueuePtr newMTQueue(unsigned flags = 0, int numThreads = 0,
                           unsigned threadAttributes = 0) override;
  OdApcQueuePtr newSTQueue(unsigned threadAttributes = 0) override;
};
