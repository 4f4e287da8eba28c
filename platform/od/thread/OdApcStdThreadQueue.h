#pragma once
// The single-threaded queue of the std::thread back end (OdThreadBackend.h): tasks wait in
// order until `wait`, which runs them on up to N threads (the pool asks for one: one at a time,
// in the order added). Internal to platform/od/thread; callers see OdApcQueue.

#include <deque>
#include <mutex>

#include "od/thread/OdApcQueue.h"
#include "od/thread/OdFirstException.h"

// Counted through OdRxObjectImpl.
class OdApcStdThreadQueue : public OdApcQueue {
public:
  explicit OdApcStdThreadQueue(int threads);
  ~OdApcStdThreadQueue() override;

  void addEntryPoint(OdApcAtom* atom, OdApcParamType parameter = 0) override;
  void wait() override;

private:
  struct Entry {
    OdApcAtom* atom;  // holds the queue's reference
    OdApcParamType parameter;
  };

  void runAll();

  const int threads_;
  std::mutex mutex_;
  std::deque<Entry> pending_;
  OdFirstException failure_;
};
