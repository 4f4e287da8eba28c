/*
 * Stores a window's pixels and lets a frame source fill them late: the source registers itself as
 * pending, and the first read of the pixels makes it write. One pointer names the source that
 * still owes a frame, another the source whose frame the pixels hold untouched. Resizing forgets
 * both.
 */
#include "win/WinSurface.h"

#include <cstddef>
#include <utility>

#include "win/WinMessageQueue.h"

WinSurface::WinSurface(int width, int height, WNDPROC procedure, void* user,
                       std::shared_ptr<WinMessageQueue> queue)
    : procedure_(procedure), user_(user), queue_(std::move(queue)) {
  // A refused size is not reported here and leaves a 0 x 0 surface, so callers check isValidSize
  // first, as vhwinCreateSurface does.
  resize(width, height);
}

bool WinSurface::isValidSize(int width, int height) {
  return width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide;
}

int WinSurface::width() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return width_;
}

POINT WinSurface::origin() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return origin_;
}

void WinSurface::setOrigin(POINT origin) {
  std::lock_guard<std::mutex> lock(mutex_);
  origin_ = origin;
}

int WinSurface::height() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return height_;
}

int WinSurface::stride() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return width_ * kBytesPerPixel;
}

std::uint8_t* WinSurface::pixels() {
  // Delivery must come before holds_ is cleared, because it sets holds_ itself. In the other order
  // the caller's changes would go unnoticed and the next frame would be taken for a mere update.
  deliverPendingFrame();
  std::lock_guard<std::mutex> lock(mutex_);
  holds_ = nullptr;
  return pixels_.data();
}

const std::uint8_t* WinSurface::pixels() const {
  deliverPendingFrame();
  return pixels_.data();
}

void WinSurface::setPendingFrame(PendingFrame* frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_ = frame;
}

void WinSurface::deliverPendingFrame(const PendingFrame* frame) const {
  PendingFrame* owed = nullptr;
  int width = 0, height = 0;
  bool intact = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_ == nullptr || (frame != nullptr && pending_ != frame)) return;
    owed = pending_;
    // Cleared before the source is called, so that a read of the pixels from inside deliverFrame
    // does not start a second delivery. The lock is dropped for the call as well, since std::mutex
    // cannot be locked twice by one thread and the source may ask for the size.
    pending_ = nullptr;
    width = width_;
    height = height_;
    // True when the same source delivered last and nobody took the writable pointer since: two
    // deliveries by one source with only const reads between them give false, then true.
    intact = holds_ == owed;
    holds_ = nullptr;
  }
  const bool delivered = owed->deliverFrame(pixels_.data(), width, height, width * kBytesPerPixel, intact);
  std::lock_guard<std::mutex> lock(mutex_);
  if (delivered) holds_ = owed;
}

// The surface keeps bare pointers, so a source calls this before it goes away. holds_ is cleared
// too, or a later source at the same address would pass for the old one.
void WinSurface::dropPendingFrame(const PendingFrame* frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (pending_ == frame) pending_ = nullptr;
  if (holds_ == frame) holds_ = nullptr;
}

bool WinSurface::resize(int width, int height) {
  if (!isValidSize(width, height)) return false;
  // Allocated before anything changes, so running out of memory leaves the old surface whole. A
  // 100 x 50 surface takes 20000 bytes; a zero side gives an empty buffer.
  std::vector<std::uint8_t> fresh(static_cast<std::size_t>(width) * height * kBytesPerPixel, 0);
  std::lock_guard<std::mutex> lock(mutex_);
  pixels_.swap(fresh);
  width_ = width;
  height_ = height;
  pending_ = nullptr;  // drawn for the old size
  holds_ = nullptr;
  return true;
}
