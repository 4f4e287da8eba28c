#pragma once
// OdCondition: a condition variable for std::mutex built on the Linux futex, used by the thread
// pool and the message queues instead of std::condition_variable. The C library's condition
// variable on this platform (glibc up to 2.40) can lose a signal when signals race with new
// waiters: a pool worker then sleeps while tasks are queued, and a thread waiting for its last
// task or its stop may never wake. Here every notify bumps a sequence number that a waiter read
// under the mutex, so a waiter that has not yet slept sees the change and returns at once, and
// one that sleeps is woken by the kernel: no notify after the waiter let go of the mutex is lost.
// Waits may return spuriously, as with the standard one; wait in a loop or with a predicate.

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// A pause in a spin: lets the core's other thread run and saves power.
inline void odSpinPause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Takes the lock, trying for a few microseconds before it sleeps on it: a lock held for a few
// instructions at a time (a queue's) is taken without the kernel's wake-up, which on a busy
// machine may come a scheduler's slice late.
inline void odLockSpinningFirst(std::unique_lock<std::mutex>& lock) {
  for (int k = 0; k < 4096; ++k) {
    if (lock.try_lock()) return;
    odSpinPause();
  }
  lock.lock();
}

class OdCondition {
public:
  OdCondition() = default;
  OdCondition(const OdCondition&) = delete;
  OdCondition& operator=(const OdCondition&) = delete;

  // Wakes at least one waiting thread, if any waits.
  void notify_one() noexcept { notify(1); }
  // Wakes every waiting thread.
  void notify_all() noexcept { notify(0x7fffffff); }

  // Releases the lock, sleeps until notified (or spuriously), takes the lock again.
  void wait(std::unique_lock<std::mutex>& lock) {
    // Counted as a sleeper before the sequence is read: a notifier that bumps the sequence after
    // this read then sees the sleeper (both sequentially consistent) and makes the wake call.
    sleepers_.fetch_add(1);
    const unsigned seen = sequence_.load();
    lock.unlock();
    // Returns at once when the sequence moved since it was read (EAGAIN), else sleeps until a
    // wake; an interruption by a signal (EINTR) is a spurious wake-up.
    syscall(SYS_futex, futexWord(), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
    sleepers_.fetch_sub(1);
    lock.lock();
  }
  template <class Predicate>
  void wait(std::unique_lock<std::mutex>& lock, Predicate ready) {
    while (!ready()) wait(lock);
  }
  // Wakes up to `threads` waiting threads (at least one, if any waits).
  void notify_some(int threads) noexcept { notify(threads < 1 ? 1 : threads); }

  // The same, but looks for a notify for up to `spin` before it sleeps: a notify that comes
  // meanwhile is taken at once, without the kernel's wake-up (which may come a scheduler's slice
  // late). For threads that expect more work soon.
  void waitSpinningFirst(std::unique_lock<std::mutex>& lock, std::chrono::nanoseconds spin) {
    waitSpinningFirst(lock, spin, [] { return true; });
  }
  // The same, but a notify seen while looking is taken (the lock taken again) only when `worth()`
  // says there may be something for this thread; otherwise it goes on looking, for `spin` from
  // that notify, as if it had taken the lock, found nothing and started again. For many threads
  // looking at once: those that would find nothing leave the lock to those that work. `worth`
  // reads what the notifier wrote before its notify (an atomic, say); it may be wrong either way
  // (the caller checks under the lock, in a loop), but once the notifier wrote it before its
  // notify, it is seen.
  template <class Worth>
  void waitSpinningFirst(std::unique_lock<std::mutex>& lock, std::chrono::nanoseconds spin, Worth worth) {
    unsigned seen = sequence_.load();
    lock.unlock();
    auto until = std::chrono::steady_clock::now() + spin;
    for (unsigned k = 1;; ++k) {
      if (const unsigned now = sequence_.load(std::memory_order_acquire); now != seen) {
        if (worth()) {
          odLockSpinningFirst(lock);
          return;
        }
        // Work comes and goes: looks on as long as a return to the lock would have.
        seen = now;
        until = std::chrono::steady_clock::now() + spin;
      }
      if (k % 64 == 0) {
        if (std::chrono::steady_clock::now() >= until) break;
        // Gives the core to another thread that wants it; returns at once on an idle machine.
        std::this_thread::yield();
      } else {
        odSpinPause();
      }
    }
    // Counted as a sleeper only now: a notify after the sequence was read moved it past `seen`,
    // so the sleep below returns at once whether or not the notifier saw this sleeper.
    sleepers_.fetch_add(1);
    syscall(SYS_futex, futexWord(), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
    sleepers_.fetch_sub(1);
    lock.lock();
  }

private:
  void notify(int threads) noexcept {
    sequence_.fetch_add(1);
    if (sleepers_.load() == 0) return;
    syscall(SYS_futex, futexWord(), FUTEX_WAKE_PRIVATE, threads, nullptr, nullptr, 0);
  }
  unsigned* futexWord() noexcept { return reinterpret_cast<unsigned*>(&sequence_); }

  std::atomic<unsigned> sequence_{0};  // moves at every notify
  std::atomic<int> sleepers_{0};       // threads between reading the sequence and waking
  static_assert(sizeof(std::atomic<unsigned>) == sizeof(unsigned), "the futex word is the sequence itself");
};
