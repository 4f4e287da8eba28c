/*
 * Carries messages from the posting thread to the queue of the window's thread, and from there to
 * the window procedure. The handle table turns a window into its surface, which leads to the
 * queue; peeking, waiting and translating use the caller's own queue. A host loop peeks with
 * removal, translates, then dispatches, so that a key's character is queued before its key-down is
 * handled.
 */
#include "win/WinMessagePump.h"

#include <chrono>
#include <thread>

#include "win/WinHandleTable.h"
#include "win/WinMessageQueue.h"
#include "win/WinMessages.h"
#include "win/WinSurface.h"

namespace {

DWORD tickCount() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits of the milliseconds, so the stamp wraps to 0 after about 49.7
  // days.
  return static_cast<DWORD>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The character of a key that means the same on every layout and with or without shift.
char16_t layoutFreeCharacter(WPARAM virtualKey) {
  switch (virtualKey) {
    case VK_BACK: return u'\b';
    case VK_TAB: return u'\t';
    case VK_RETURN: return u'\r';
    case VK_ESCAPE: return u'\x1B';
    case VK_SPACE: return u' ';
    // 0 stands for no character, and TranslateMessage then queues nothing.
    default: return 0;
  }
}

bool isButtonPress(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN: case WM_XBUTTONDBLCLK: return true;
    default: return false;
  }
}

}  // namespace

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const MSG m{window, message, wParam, lParam, tickCount(), POINT{0, 0}};
  if (window == nullptr) {
    WinMessageQueue::current()->post(m);
    return TRUE;
  }
  auto surface = WinHandleTable::instance().find(window);
  if (!surface) return FALSE;
  surface->queue()->post(m);
  return TRUE;
}

BOOL PeekMessageW(LPMSG out, HWND window, UINT first, UINT last, UINT removeFlags) {
  if (out == nullptr) return FALSE;
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  return WinMessageQueue::current()->peek(*out, window, first, last, remove) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  WinMessageQueue::current()->wait();
  return TRUE;
}

BOOL TranslateMessage(const MSG* message) {
  if (message == nullptr) return FALSE;
  const UINT kind = message->message;
  if (kind != WM_KEYDOWN && kind != WM_KEYUP && kind != WM_SYSKEYDOWN && kind != WM_SYSKEYUP)
    return FALSE;
  if (kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN) {
    if (const char16_t c = layoutFreeCharacter(message->wParam)) {
      MSG translated = *message;
      translated.message = kind == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
      translated.wParam = c;
      // Goes in as the next message: Enter with its key-up already waiting is seen as WM_KEYDOWN,
      // WM_CHAR, WM_KEYUP.
      WinMessageQueue::current()->postNext(translated);
    }
  }
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* message) {
  if (message == nullptr || message->hwnd == nullptr) return 0;
  // Holding this reference keeps the surface alive even if the procedure destroys its own window.
  auto surface = WinHandleTable::instance().find(message->hwnd);
  if (!surface) return 0;
  // Comes before the procedure call, so the procedure already finds its window active; a dispatch
  // from another thread leaves the owner's active window alone.
  if (isButtonPress(message->message) && surface->queue()->owner() == std::this_thread::get_id())
    surface->queue()->exchangeActive(message->hwnd);  // a click activates its window
  if (surface->procedure() == nullptr) return 0;
  // No lock is held here: the procedure may post, peek, dispatch or destroy windows itself.
  return surface->procedure()(message->hwnd, message->message, message->wParam, message->lParam);
}
