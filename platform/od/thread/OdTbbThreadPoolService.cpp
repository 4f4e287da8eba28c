#include "od/thread/OdTbbThreadPoolService.h"

#include <oneapi/tbb/info.h>

#include "od/rx/OdRxObjectImpl.h"
#include "od/rx/OdStaticRxObject.h"
#include "od/thread/OdApcMtQueue.h"
#include "od/thread/OdApcStQueue.h"
#include "od/thread/OdApcStdThreadQueue.h"
#include "od/thread/OdThreadBackend.h"

OdRxThreadPoolService& OdTbbThreadPoolService::instance() {
  static OdStaticRxObject<OdTbbThreadPoolService> service;
  return service;
}

int OdTbbThreadPoolService::numCPUs() const {
#if OD_THREAD_STD_BACKEND
  return odDefaultWorkerThreads();
#else
  return oneapi::tbb::info::default_concurrency();
#endif
}

#if OD_THREAD_STD_BACKEND

OdApcQueuePtr OdTbbThreadPoolService::newMTQueue(unsigned, int numThreads, unsigned) {
  return OdApcQueuePtr(new OdRxObjectImpl<OdApcStdThreadQueue, OdApcQueue>(numThreads),
                       kOdRxObjAttach);
}

OdApcQueuePtr OdTbbThreadPoolService::newSTQueue(unsigned) {
  return OdApcQueuePtr(new OdRxObjectImpl<OdApcStdThreadQueue, OdApcQueue>(1), kOdRxObjAttach);
}

#else

OdApcQueuePtr OdTbbThreadPoolService::newMTQueue(unsigned, int numThreads, unsigned) {
  return OdApcQueuePtr(new OdRxObjectImpl<OdApcMtQueue, OdApcQueue>(numThreads), kOdRxObjAttach);
}

OdApcQueuePtr OdTbbThreadPoolService::newSTQueue(unsigned) {
  return OdApcQueuePtr(new OdRxObjectImpl<OdApcStQueue, OdApcQueue>(), kOdRxObjAttach);
}

#endif
