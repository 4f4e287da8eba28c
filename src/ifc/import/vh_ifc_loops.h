#pragma once
// The loops of the conversion's steps over the elements of a storey.

#include <Standard_Failure.hxx>

#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include <oneapi/tbb/task_group.h>

#include "od/base/OdError.h"
#include "od/thread/OdFirstException.h"
#include "od/thread/OdParallelForEach.h"

// The loop over the elements of one step: in order on this thread, or on the pool's workers when
// the host asked for parallel loops (one element runs here). A geometry failure of any element
// reaches the driver as a platform error once every element is done.
template <class List, class Body>
void forEachIfcElement(List& list, bool parallel, Body body) {
  auto guarded = [&body](auto& element) {
    try {
      body(element);
    } catch (const Standard_Failure& failure) {
      throw OdError(OdString::fromUtf8(failure.GetMessageString() ? failure.GetMessageString() : "Standard_Failure"));
    }
  };
  if (parallel) {
    odParallelForEach(list.begin(), list.end(), guarded);
  } else {
    for (auto& element : list) guarded(element);
  }
}


// A step whose work reads only what the steps this thread runs meanwhile leave alone, run beside
// them: on a task of the pool when the host asked for parallel loops (its own loops on the pool
// too), at once on this thread otherwise. `join` waits for it and passes on its failure, as the
// loops do; leaving the scope joins it too (a failure is then dropped: the caller is failing
// already), so the work never outlives what it reads. With the std::thread back end (the
// ThreadSanitizer build) it runs on a thread of its own, so that the sanitizer sees the two run
// at once.
class VhIfcWorkBeside {
public:
  // `ownThread`: with the flag on a thread of its own in any back end, for long work that a pool
  // thread waiting in one of this thread's loops must not take up meanwhile.
  VhIfcWorkBeside(bool parallel, std::function<void()> work, bool ownThread = false) : m_work(std::move(work)) {
    if (!parallel) {
      run();
      return;
    }
    if (OD_THREAD_STD_BACKEND || ownThread) {
      m_thread = std::thread([this] { run(); });
      return;
    }
    m_group.emplace();
    m_group->run([this] { run(); });
  }
  VhIfcWorkBeside(const VhIfcWorkBeside&) = delete;
  VhIfcWorkBeside& operator=(const VhIfcWorkBeside&) = delete;
  ~VhIfcWorkBeside() {
    try {
      wait();
    } catch (...) {
    }
  }
  void join() {
    wait();
    m_failure.rethrowIfAny();
  }

private:
  void run() {
    try {
      try {
        m_work();
      } catch (const Standard_Failure& failure) {
        throw OdError(OdString::fromUtf8(failure.GetMessageString() ? failure.GetMessageString() : "Standard_Failure"));
      }
    } catch (...) {
      m_failure.capture();
    }
  }
  void wait() {
    if (m_group) m_group->wait();
    m_group.reset();
    if (m_thread.joinable()) m_thread.join();
  }
  std::function<void()> m_work;
  OdFirstException m_failure;
  std::optional<oneapi::tbb::task_group> m_group;
  std::thread m_thread;
};
