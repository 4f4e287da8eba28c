#include "od/thread/OdApcMtQueue.h"

#include "od/base/OdError.h"
#include "od/thread/OdApcTaskRun.h"

OdApcMtQueue::OdApcMtQueue(int numThreads)
    : arena_(numThreads > 0 ? numThreads : oneapi::tbb::task_arena::automatic) {}

OdApcMtQueue::~OdApcMtQueue() noexcept {
  // Tasks still running reference their atoms and this queue's keeper: let them finish.
  try {
    arena_.execute([this] { group_.wait(); });
  } catch (...) {
  }
}

void OdApcMtQueue::addEntryPoint(OdApcAtom* atom, OdApcParamType parameter) {
  if (atom == nullptr) throw OdError(eInvalidInput);
  atom->addRef();
  try {
    arena_.execute([&] {
      group_.run([this, atom, parameter] { odApcRunTask(atom, parameter, failure_); });
    });
  } catch (...) {
    atom->release();
    throw;
  }
}

void OdApcMtQueue::wait() {
  arena_.execute([this] { group_.wait(); });
  failure_.rethrowIfAny();
}
