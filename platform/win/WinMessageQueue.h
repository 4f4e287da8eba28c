#pragma once
// The message queue of one thread, and that thread's mouse capture and active window. Any thread may post to a
// queue; only its own thread takes messages out. The Windows-named functions in WinMessagePump.h
// and WinCapture.h are the interface; this class is what they share.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "od/base/OdCondition.h"

#include "win/WinTypes.h"

class WinMessageQueue {
public:
  explicit WinMessageQueue(std::thread::id owner);

  // The calling thread's queue, made on first use and kept alive by the windows it owns.
  static std::shared_ptr<WinMessageQueue> current();

  std::thread::id owner() const { return owner_; }

  // Appends a message and wakes the owner if it waits.
  void post(const MSG& message);
  // Puts a message ahead of all others, so that it is the next one taken (translated characters).
  void postNext(const MSG& message);

  // The first message, in posting order, addressed to `window` (null: any message of the thread;
  // (HWND)-1: only messages posted without a window) whose number lies in [first, last]
  // (both 0: any number). With `remove` it is taken out of the queue.
  bool peek(MSG& out, HWND window, UINT first, UINT last, bool remove);

  // Blocks until the queue holds a message. Returns at once when one is already there, also one
  // that a non-removing peek has seen, so input can never be stranded by an earlier peek.
  void wait();

  // Drops the pending messages of a window that is being destroyed, its capture and activation.
  void discardWindow(HWND window);

  // Threads blocked in `wait` at this moment (lets tests post only once the owner sleeps).
  std::size_t waitingThreads() const;

  // Mouse capture of this queue's thread; null when none.
  HWND capture() const;
  // Sets (or with null clears) the capture and answers the window that held it before.
  HWND exchangeCapture(HWND window);
  // The thread's active window (the last one activated or clicked); null when none.
  HWND active() const;
  HWND exchangeActive(HWND window);

private:
  const std::thread::id owner_;
  mutable std::mutex mutex_;
  OdCondition posted_;
  std::deque<MSG> messages_;
  std::size_t waiting_ = 0;
  HWND capture_ = nullptr;
  HWND active_ = nullptr;
};
