#pragma once
// Critical sections: recursive locks. The thread that holds one may enter it again; it is free
// for other threads once it has been left as often as it was entered.
//
// A critical section cannot be copied or moved (copying a held lock is a fault the compiler
// should catch): a class that holds one and must be copyable gives each copy a fresh section. It
// also meets the standard Lockable requirements, so std::lock_guard and std::unique_lock release it
// on every path out of a scope.

#include <mutex>

#include "win/WinTypes.h"

struct CRITICAL_SECTION {
  CRITICAL_SECTION() = default;
  CRITICAL_SECTION(const CRITICAL_SECTION&) = delete;
  CRITICAL_SECTION& operator=(const CRITICAL_SECTION&) = delete;

  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }
  bool try_lock() { return mutex_.try_lock(); }

private:
  std::recursive_mutex mutex_;
};

using LPCRITICAL_SECTION = CRITICAL_SECTION*;

// The section is usable from its construction; these keep the Windows calling pattern.
void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
// Enters without waiting: TRUE when the section was free or is already held by this thread.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
