/*
 * Turns engine failures into text for the host and holds back closings requested inside fenced
 * callbacks. The fence is a counter per thread, but the queue of closings is shared, so one queued
 * on a pool thread is run by the next thread to finish an export outside a fence. The guard's mode
 * decides whether its text is a literal prefix, a resource key or an export name.
 */
#include "engine/host_boundary.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/vh_cad_engine.h"
#include "win/WinDebugOutput.h"

OdString hostText(const char* resourceKey) {
  return VhCadEngine::instance().getResourceString(OdString(resourceKey));
}

void raiseHostError(const char* resourceKey) { throw OdError(hostText(resourceKey)); }

ExportGuard ExportGuard::withPrefix(const char* literalPrefix, vhChar* errorBuffer) {
  return ExportGuard(Mode::kLiteral, literalPrefix, errorBuffer);
}

ExportGuard ExportGuard::withPrefixKey(const char* resourceKey, vhChar* errorBuffer) {
  return ExportGuard(Mode::kKey, resourceKey, errorBuffer);
}

ExportGuard ExportGuard::silent(const char* exportName) {
  return ExportGuard(Mode::kSilent, exportName, nullptr);
}

ExportGuard ExportGuard::freeing(const char* exportName) {
  // The last argument sets anywhere_, which lets refused() pass the call inside a fence.
  return ExportGuard(Mode::kSilent, exportName, nullptr, true);
}

namespace {
// A count rather than a flag, so with two nested fences it goes 1, 2, 1, 0 and the thread stays
// fenced until the outer one ends.
thread_local int t_fencedCallbacks = 0;
std::mutex g_deferredLock;
std::vector<std::function<void()>> g_deferred;
// Lets runDeferred, called at the end of each export that was not refused, return without taking
// the lock when nothing is queued.
std::atomic<bool> g_anyDeferred{false};
}  // namespace

HostCallbackFence::HostCallbackFence() { ++t_fencedCallbacks; }
HostCallbackFence::~HostCallbackFence() { --t_fencedCallbacks; }
bool HostCallbackFence::fenced() noexcept { return t_fencedCallbacks > 0; }

bool HostCallbackFence::deferred(std::function<void()> closing) {
  if (!fenced()) return false;
  const std::lock_guard<std::mutex> lock(g_deferredLock);
  g_deferred.push_back(std::move(closing));
  // Set under the same lock as the push, so a concurrent runDeferred cannot clear the flag while
  // this closing stays behind in the queue.
  g_anyDeferred.store(true, std::memory_order_release);
  return true;
}

void HostCallbackFence::runDeferred() noexcept {
  if (!g_anyDeferred.load(std::memory_order_acquire) || fenced()) return;
  std::vector<std::function<void()>> closings;
  {
    const std::lock_guard<std::mutex> lock(g_deferredLock);
    // The queue is emptied by a swap so the closings run with the lock released; each ends in
    // runDeferred itself and could otherwise block on this mutex.
    closings.swap(g_deferred);
    g_anyDeferred.store(false, std::memory_order_release);
  }
  // Each closing is an export, guarded on its own.
  for (const auto& closing : closings) closing();
}

bool ExportGuard::refused() const noexcept {
  if (anywhere_ || !HostCallbackFence::fenced()) return false;
  const OdError error(eInvalidContext,
                      OdString(u"the engine is not called from inside a callback made while its worker threads run"));
  report(&error);
  return true;
}

OdString ExportGuard::failureText(const OdError* error) const {
  OdString prefix;
  switch (mode_) {
    case Mode::kLiteral: prefix = OdString(text_); break;
    case Mode::kKey: prefix = hostText(text_); break;
    case Mode::kSilent: prefix = OdString(text_) + ": "; break;
  }
  return prefix + (error ? error->description() : hostText("strVhCadErrUndefinedError"));
}

void ExportGuard::report(const OdError* error) const noexcept {
  // Building the text can throw, and this function is noexcept, so an escaping exception would end
  // the process.
  try {
    const OdString text = failureText(error);
    if (mode_ == Mode::kSilent) {
      OutputDebugStringW((text + u"\n").c_str());
      return;
    }
    VhCadEngine::instance().reportHostError(text, errorBuffer_);
  } catch (...) {
    // Out of memory while reporting: the failure value still tells the host.
    if (errorBuffer_) errorBuffer_[0] = 0;
  }
}
