/*
 * Keeps the mouse capture in the calling thread's message queue, so each thread reads and changes
 * its own. The window is checked against the handle table when it captures and again when the
 * capture is read.
 */
#include "win/WinCapture.h"

#include <thread>

#include "win/WinHandleTable.h"
#include "win/WinMessageQueue.h"
#include "win/WinSurface.h"

HWND SetCapture(HWND window) {
  auto surface = WinHandleTable::instance().find(window);
  // Another thread's window is refused because its capture belongs in that thread's queue.
  if (!surface || surface->queue()->owner() != std::this_thread::get_id()) return nullptr;
  return surface->queue()->exchangeCapture(window);
}

BOOL ReleaseCapture() {
  WinMessageQueue::current()->exchangeCapture(nullptr);
  return TRUE;
}

HWND GetCapture() {
  const auto queue = WinMessageQueue::current();
  HWND window = queue->capture();
  // A window destroyed while SetCapture ran may have slipped past DestroyWindow's clean-up.
  if (window != nullptr && !WinHandleTable::instance().find(window)) {
    queue->exchangeCapture(nullptr);
    return nullptr;
  }
  return window;
}
