/*
 * Keeps one thread's pending messages in a deque, together with that thread's mouse capture and
 * active window, all behind one mutex. Posting threads add under the lock and then signal the
 * condition on which the owner sleeps in wait(). The owner then calls peek(), which scans from the
 * front with matches() and may take the message out.
 */
#include "win/WinMessageQueue.h"

#include <algorithm>

namespace {

// Messages addressed with this handle are those posted to the thread, not to a window.
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

// The window filter comes first, then the number range, which is inclusive at both ends: with
// 0x0200 to 0x020E, 0x020A passes and 0x0100 does not. Only 0 and 0 together mean no range; a
// first above last matches nothing.
bool matches(const MSG& m, HWND window, UINT first, UINT last) {
  if (window == kThreadMessagesOnly) {
    if (m.hwnd != nullptr) return false;
  } else if (window != nullptr && m.hwnd != window) {
    return false;
  }
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

}  // namespace

WinMessageQueue::WinMessageQueue(std::thread::id owner) : owner_(owner) {}

// Each thread gets its own instance. Surfaces hold a shared pointer to it, so a queue can outlive
// its thread and still be posted to.
std::shared_ptr<WinMessageQueue> WinMessageQueue::current() {
  thread_local std::shared_ptr<WinMessageQueue> queue =
      std::make_shared<WinMessageQueue>(std::this_thread::get_id());
  return queue;
}

void WinMessageQueue::post(const MSG& message) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(message);
  }
  // Signalled after the lock is released, so that a woken thread does not run straight into a
  // mutex still held here.
  posted_.notify_all();
}

void WinMessageQueue::postNext(const MSG& message) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_front(message);
  }
  posted_.notify_all();
}

bool WinMessageQueue::peek(MSG& out, HWND window, UINT first, UINT last, bool remove) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find_if(messages_.begin(), messages_.end(),
                         [&](const MSG& m) { return matches(m, window, first, last); });
  if (it == messages_.end()) return false;
  // Copied out before the erase, which invalidates the iterator.
  out = *it;
  if (remove) messages_.erase(it);
  return true;
}

void WinMessageQueue::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Counted under the mutex, so another thread can see the raised count only once this wait has
  // given the lock up.
  ++waiting_;
  posted_.wait(lock, [this] { return !messages_.empty(); });
  --waiting_;
}

void WinMessageQueue::discardWindow(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(messages_, [window](const MSG& m) { return m.hwnd == window; });
  if (capture_ == window) capture_ = nullptr;
  if (active_ == window) active_ = nullptr;
}

std::size_t WinMessageQueue::waitingThreads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_;
}

HWND WinMessageQueue::capture() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return capture_;
}

HWND WinMessageQueue::exchangeCapture(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Reading and replacing under one lock means that two callers cannot both be told of the same
  // previous holder.
  HWND previous = capture_;
  capture_ = window;
  return previous;
}

HWND WinMessageQueue::active() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return active_;
}

HWND WinMessageQueue::exchangeActive(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  HWND previous = active_;
  active_ = window;
  return previous;
}
