#pragma once
// EverySteps: a tear-down that runs every one of its steps even when some fail, and then throws
// the first failure, so that one broken step never leaves the rest undone.

#include <exception>

class EverySteps {
public:
  // Runs the step; a failure is kept when it is the first.
  template <class Step>
  void run(Step&& step) noexcept {
    try {
      step();
    } catch (...) {
      if (!first_) first_ = std::current_exception();
    }
  }
  // Throws the first failure kept; nothing when every step succeeded.
  void rethrowFirst() const {
    if (first_) std::rethrow_exception(first_);
  }

private:
  std::exception_ptr first_;
};
