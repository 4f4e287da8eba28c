#include "win/WinWindow.h"

#include <new>

#include "win/WinHandleTable.h"
#include "win/WinMessageQueue.h"
#include "win/WinSurface.h"

HWND vhwinCreateSurface(int width, int height, WNDPROC procedure, void* user) {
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
    return FALSE;
  }
}

std::shared_ptr<WinSurface> vhwinGetSurface(HWND window) {
  return WinHandleTable::instance().find(window);
}

BOOL DestroyWindow(HWND window) {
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

int ReleaseDC(HWND window, HDC dc) {
  auto surface = WinHandleTable::instance().find(window);
  return surface && surface->dc() == dc ? 1 : 0;
}

HWND WindowFromDC(HDC dc) {
  auto surface = WinHandleTable::instance().findByDc(dc);
  return surface ? surface->handle() : nullptr;
}
