/*
 * Maps handle numbers to shared objects under one mutex. A device context is stored as a number
 * that leads to its window's number, so looking one up takes two steps and ends at the same
 * surface. Lookups hand out shared ownership, so an object found by one thread stays alive while
 * another removes it from the table.
 */
#include "win/WinHandleTable.h"

#include "win/WinSurface.h"

namespace {

std::uintptr_t key(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

}  // namespace

WinHandleTable& WinHandleTable::instance() {
  static WinHandleTable table;
  return table;
}

HWND WinHandleTable::add(const std::shared_ptr<WinSurface>& surface) {
  std::lock_guard<std::mutex> lock(mutex_);
  // In a fresh table the first surface gets window 0x10000 and device context 0x10001; the next
  // handle, of whatever kind, is 0x10002.
  const std::uintptr_t window = next_++;
  const std::uintptr_t dc = next_++;
  surface->handle_ = reinterpret_cast<HWND>(window);
  surface->dc_ = reinterpret_cast<HDC>(dc);
  windows_.emplace(window, surface);
  dcs_.emplace(dc, window);
  return surface->handle_;
}

std::shared_ptr<WinSurface> WinHandleTable::find(HWND window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = windows_.find(key(window));
  return it == windows_.end() ? nullptr : it->second;
}

std::shared_ptr<WinSurface> WinHandleTable::findByDc(HDC dc) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto d = dcs_.find(key(dc));
  if (d == dcs_.end()) return nullptr;
  auto it = windows_.find(d->second);
  return it == windows_.end() ? nullptr : it->second;
}

std::shared_ptr<WinSurface> WinHandleTable::remove(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = windows_.find(key(window));
  if (it == windows_.end()) return nullptr;
  // This copy keeps the surface alive past the erase, since its device-context handle is still
  // needed to drop the second entry.
  std::shared_ptr<WinSurface> surface = it->second;
  windows_.erase(it);
  dcs_.erase(key(surface->dc()));
  return surface;
}

HMENU WinHandleTable::addMenu(const std::shared_ptr<WinMenu>& menu) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::uintptr_t handle = next_++;
  menus_.emplace(handle, menu);
  return reinterpret_cast<HMENU>(handle);
}

std::shared_ptr<WinMenu> WinHandleTable::findMenu(HMENU menu) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = menus_.find(key(menu));
  return it == menus_.end() ? nullptr : it->second;
}

std::shared_ptr<WinMenu> WinHandleTable::removeMenu(HMENU menu) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = menus_.find(key(menu));
  if (it == menus_.end()) return nullptr;
  std::shared_ptr<WinMenu> found = std::move(it->second);
  menus_.erase(it);
  return found;
}
