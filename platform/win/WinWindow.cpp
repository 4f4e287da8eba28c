/*
 * Implements the window calls as lookups in the handle table followed by work on the surface
 * found. An unknown or destroyed handle makes the lookup fail, and the call then answers null,
 * FALSE or 0. Activation is kept in the owning thread's message queue, not in the surface.
 */
#include "win/WinWindow.h"

#include <new>
#include <thread>

#include "win/WinHandleTable.h"
#include "win/WinMessageQueue.h"
#include "win/WinSurface.h"

HWND vhwinCreateSurface(int width, int height, WNDPROC procedure, void* user) {
  // Checked here because the constructor does not report a refused size.
  if (!WinSurface::isValidSize(width, height)) return nullptr;
  try {
    auto surface =
        std::make_shared<WinSurface>(width, height, procedure, user, WinMessageQueue::current());
    return WinHandleTable::instance().add(surface);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BOOL vhwinResizeSurface(HWND window, int width, int height) {
  auto surface = WinHandleTable::instance().find(window);
  if (!surface) return FALSE;
  try {
    return surface->resize(width, height) ? TRUE : FALSE;
  } catch (const std::bad_alloc&) {
    // The surface allocates its new buffer before changing anything, so size and pixels are still
    // the old ones.
    return FALSE;
  }
}

std::shared_ptr<WinSurface> vhwinGetSurface(HWND window) {
  return WinHandleTable::instance().find(window);
}

BOOL DestroyWindow(HWND window) {
  // Unregistering comes first, so lookups already fail while the queue is being cleaned. The local
  // pointer keeps the surface, and through it the queue, alive until then.
  auto surface = WinHandleTable::instance().remove(window);
  if (!surface) return FALSE;
  surface->queue()->discardWindow(window);
  return TRUE;
}

BOOL IsWindow(HWND window) { return WinHandleTable::instance().find(window) ? TRUE : FALSE; }

BOOL GetClientRect(HWND window, LPRECT rect) {
  auto surface = WinHandleTable::instance().find(window);
  if (!surface || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, surface->width(), surface->height()};
  return TRUE;
}

HDC GetDC(HWND window) {
  auto surface = WinHandleTable::instance().find(window);
  return surface ? surface->dc() : nullptr;
}

// Nothing is released or counted, as the context belongs to the surface; the answer only tells
// whether the pair fits.
int ReleaseDC(HWND window, HDC dc) {
  auto surface = WinHandleTable::instance().find(window);
  return surface && surface->dc() == dc ? 1 : 0;
}

HWND WindowFromDC(HDC dc) {
  auto surface = WinHandleTable::instance().findByDc(dc);
  return surface ? surface->handle() : nullptr;
}

BOOL vhwinSetSurfaceOrigin(HWND window, int x, int y) {
  auto surface = WinHandleTable::instance().find(window);
  if (!surface) return FALSE;
  surface->setOrigin(POINT{x, y});
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  auto surface = WinHandleTable::instance().find(window);
  if (!surface || point == nullptr) return FALSE;
  const POINT origin = surface->origin();
  // With an origin of (100, 50), the client point (-5, 10) becomes (95, 60).
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

HWND GetActiveWindow() {
  const auto queue = WinMessageQueue::current();
  HWND window = queue->active();
  // A window destroyed while SetActiveWindow ran may have slipped past DestroyWindow's clean-up.
  if (window != nullptr && !WinHandleTable::instance().find(window)) {
    // Clearing the dead handle also keeps a later SetActiveWindow from finding it as the previous
    // window.
    queue->exchangeActive(nullptr);
    return nullptr;
  }
  return window;
}

HWND SetActiveWindow(HWND window) {
  auto surface = WinHandleTable::instance().find(window);
  // The active window is kept per queue, so a window of another thread is refused rather than
  // changing that thread's state.
  if (!surface || surface->queue()->owner() != std::this_thread::get_id()) return nullptr;
  HWND previous = surface->queue()->exchangeActive(window);
  // The exchange has already happened here, so null can also mean that no window was active before
  // or that the earlier one is destroyed.
  return previous != nullptr && WinHandleTable::instance().find(previous) ? previous : nullptr;
}
