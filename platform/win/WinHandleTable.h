#pragma once
// The process-wide table from window, device-context and menu handles to what they name. Handles are
// numbers that are never reused, so a stale handle finds nothing instead of a newer window.
// Internal to platform/win.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "win/WinTypes.h"

class WinMenu;
class WinSurface;

class WinHandleTable {
public:
  static WinHandleTable& instance();

  // Gives the surface its window and device-context handles and registers it.
  HWND add(const std::shared_ptr<WinSurface>& surface);
  std::shared_ptr<WinSurface> find(HWND window) const;
  std::shared_ptr<WinSurface> findByDc(HDC dc) const;
  // Unregisters the window; answers the surface (null when the handle named nothing).
  std::shared_ptr<WinSurface> remove(HWND window);

  HMENU addMenu(const std::shared_ptr<WinMenu>& menu);
  std::shared_ptr<WinMenu> findMenu(HMENU menu) const;
  // Unregisters the menu; answers it (null when the handle named nothing).
  std::shared_ptr<WinMenu> removeMenu(HMENU menu);

private:
  mutable std::mutex mutex_;
  std::uintptr_t next_ = 0x10000;  // first handle value; every kind of handle shares the count
  std::unordered_map<std::uintptr_t, std::shared_ptr<WinSurface>> windows_;
  std::unordered_map<std::uintptr_t, std::uintptr_t> dcs_;  // DC handle -> window handle
  std::unordered_map<std::uintptr_t, std::shared_ptr<WinMenu>> menus_;
};
