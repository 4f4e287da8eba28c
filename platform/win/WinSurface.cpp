#include "win/WinSurface.h"

#include <cstddef>
#include <utility>

#include "win/WinMessageQueue.h"

WinSurface::WinSurface(int width, int height, WNDPROC procedure, void* user,
                       std::shared_ptr<WinMessageQueue> queue)
    : procedure_(procedure), user_(user), queue_(std::move(queue)) {
  resize(width, height);
}

bool WinSurface::isValidSize(int width, int height) {
  return width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide;
}

int WinSurface::width() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return width_;
}

int WinSurface::height() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return height_;
}

int WinSurface::stride() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return width_ * kBytesPerPixel;
}

bool WinSurface::resize(int width, int height) {
  if (!isValidSize(width, height)) return false;
  std::vector<std::uint8_t> fresh(static_cast<std::size_t>(width) * height * kBytesPerPixel, 0);
  std::lock_guard<std::mutex> lock(mutex_);
  pixels_.swap(fresh);
  width_ = width;
  height_ = height;
  return true;
}
