#pragma once
// The guard of one object's open state (open bits, reference count at the last close, running
// notifications). It lives in the object, on the cache line its open touches anyway: objects
// opened by different threads never share a guard, and a thread opening its own objects never
// waits for another's. The sections are a handful of instructions, so a waiter spins (then
// yields) rather than sleeping.

#include <atomic>
#include <thread>

class OdDbOpenGuard {
public:
  void lock() noexcept {
    for (int spins = 0; m_held.exchange(true, std::memory_order_acquire);) {
      while (m_held.load(std::memory_order_relaxed)) {
        if (++spins < kSpinsBeforeYield) __builtin_ia32_pause();
        else std::this_thread::yield();
      }
    }
  }
  void unlock() noexcept { m_held.store(false, std::memory_order_release); }

private:
  static constexpr int kSpinsBeforeYield = 64;
  std::atomic<bool> m_held{false};
};
