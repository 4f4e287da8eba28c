/*
 * Hands out task queues. Concurrent queues are all built over the one worker pool that the service
 * owns, while a serial queue is built without it. The pool is given its size once, when the
 * service is constructed, and the processor count is read back from the pool.
 */
#include "od/thread/OdTbbThreadPoolService.h"

#include <oneapi/tbb/info.h>

#include "od/rx/OdRxObjectImpl.h"
#include "od/rx/OdStaticRxObject.h"
#include "od/thread/OdApcMtQueue.h"
#include "od/thread/OdApcStQueue.h"
#include "od/thread/OdApcStdThreadQueue.h"
#include "od/thread/OdThreadBackend.h"

namespace {

int processorsForThePool() {
#if OD_THREAD_STD_BACKEND
  return odDefaultWorkerThreads();
#else
  return oneapi::tbb::info::default_concurrency();
#endif
}

}  // namespace

OdTbbThreadPoolService& OdTbbThreadPoolService::instance() {
  // Built on the first call; the language makes other threads that call meanwhile wait for that
  // one construction.
  static OdStaticRxObject<OdTbbThreadPoolService> service;
  return service;
}

OdTbbThreadPoolService::OdTbbThreadPoolService() : workers_(processorsForThePool()) {}

int OdTbbThreadPoolService::numCPUs() const { return workers_.concurrency(); }

OdApcQueuePtr OdTbbThreadPoolService::newMTQueue(unsigned, int numThreads, unsigned) {
  return OdApcQueuePtr(new OdRxObjectImpl<OdApcMtQueue, OdApcQueue>(workers_, numThreads),
                       kOdRxObjAttach);
}

#if OD_THREAD_STD_BACKEND

OdApcQueuePtr OdTbbThreadPoolService::newSTQueue(unsigned) {
  return OdApcQueuePtr(new OdRxObjectImpl<OdApcStdThreadQueue, OdApcQueue>(1), kOdRxObjAttach);
}

#else

OdApcQueuePtr OdTbbThreadPoolService::newSTQueue(unsigned) {
  return OdApcQueuePtr(new OdRxObjectImpl<OdApcStQueue, OdApcQueue>(), kOdRxObjAttach);
}

#endif
