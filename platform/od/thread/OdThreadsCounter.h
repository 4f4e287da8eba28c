#pragma once
// The threads counter: where the engine finds the thread-pool service. The "ThreadPool" module
// (OdThreadPoolModule.h) installs the service when it is loaded and removes it when it is
// unloaded.

#include <atomic>

class OdRxThreadPoolService;

class OdThreadsCounter {
public:
  // The installed service; null while the "ThreadPool" module is not loaded.
  OdRxThreadPoolService* getThreadPoolService() const { return service_.load(); }
  void setThreadPoolService(OdRxThreadPoolService* service) { service_.store(service); }

private:
  std::atomic<OdRxThreadPoolService*> service_{nullptr};
};

OdThreadsCounter& odThreadsCounter();
