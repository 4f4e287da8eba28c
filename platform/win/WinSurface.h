#pragma once
// An off-screen window: its size, the RGBA pixels a graphics device renders into, the window
// procedure that DispatchMessageW calls, the host's user pointer and the queue of the thread
// that made it. Reached from a handle through vhwinGetSurface (WinWindow.h).

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "win/WinTypes.h"

class WinMessageQueue;

class WinSurface {
public:
  // A graphics device whose last frame for the surface is drawn (or still being drawn) but not
  // yet in its pixels: it writes the frame there when somebody reads them. The device's own
  // thread reads, as it writes. intact: the pixels still hold the frame this source delivered
  // last, untouched since, so that only what it drew again since then need be written. False
  // when nothing was written (the frame no longer fits the pixels).
  class PendingFrame {
  public:
    virtual bool deliverFrame(std::uint8_t* pixels, int width, int height, int stride, bool intact) = 0;

  protected:
    ~PendingFrame() = default;
  };

  static constexpr int kBytesPerPixel = 4;  // R, G, B, A, one byte each
  static constexpr int kMaxSide = 16384;    // pixels; larger sizes are refused

  WinSurface(int width, int height, WNDPROC procedure, void* user,
             std::shared_ptr<WinMessageQueue> queue);

  HWND handle() const { return handle_; }
  HDC dc() const { return dc_; }
  WNDPROC procedure() const { return procedure_; }
  void* user() const { return user_; }
  const std::shared_ptr<WinMessageQueue>& queue() const { return queue_; }

  int width() const;
  int height() const;
  int stride() const;  // bytes from one row to the next; rows run top to bottom

  // The pixel rows, with the pending frame delivered first. The pointer stays valid until the
  // next resize; the surface's pixels are written and read by its own thread. Whoever takes the
  // writable pointer may change them: the next frame is then delivered whole, where a reader of
  // the const pixels leaves them as the frame's source knows them.
  std::uint8_t* pixels();
  const std::uint8_t* pixels() const;

  // `frame` now owes the surface its pixels, in place of any frame owed before; null: none.
  void setPendingFrame(PendingFrame* frame);
  // Delivers the pending frame if it is `frame`'s (any frame for null), so that a device going
  // leaves its last frame behind.
  void deliverPendingFrame(const PendingFrame* frame = nullptr) const;
  // Forgets `frame`'s pending frame, undelivered, and that the pixels hold its frame.
  void dropPendingFrame(const PendingFrame* frame);

  // New size with every pixel cleared to 0 (transparent black) and any pending frame dropped;
  // false, size unchanged, for a negative or too large side.
  bool resize(int width, int height);

  static bool isValidSize(int width, int height);

  // Where the surface's client area starts on the (imagined) screen; (0, 0) until a host sets it.
  POINT origin() const;
  void setOrigin(POINT origin);

private:
  friend class WinHandleTable;  // gives the surface its handles when it is registered

  HWND handle_ = nullptr;
  HDC dc_ = nullptr;
  const WNDPROC procedure_;
  void* const user_;
  const std::shared_ptr<WinMessageQueue> queue_;
  mutable std::mutex mutex_;  // guards the size against GetClientRect from other threads
  int width_ = 0;
  int height_ = 0;
  POINT origin_{0, 0};  // guarded by mutex_
  mutable PendingFrame* pending_ = nullptr;  // guarded by mutex_
  // The source whose last delivered frame the pixels hold unchanged (null: none); guarded by mutex_.
  mutable const PendingFrame* holds_ = nullptr;
  mutable std::vector<std::uint8_t> pixels_;
};
