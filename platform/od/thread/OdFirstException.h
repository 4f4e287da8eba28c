#pragma once
// Keeps the first exception that any of several concurrent tasks threw, so that the thread that
// joins them can rethrow it once all have finished.

#include <exception>
#include <mutex>
#include <utility>

class OdFirstException {
public:
  // Call inside a catch block; later exceptions are dropped once one is kept.
  void capture() noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!first_) first_ = std::current_exception();
  }

  // Rethrows the kept exception, if any, and forgets it.
  void rethrowIfAny() {
    std::exception_ptr kept;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      kept = std::exchange(first_, nullptr);
    }
    if (kept) std::rethrow_exception(kept);
  }

private:
  std::mutex mutex_;
  std::exception_ptr first_;
};
