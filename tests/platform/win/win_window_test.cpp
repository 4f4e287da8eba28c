#include "win/WinWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdint>

#include "win/WinSurface.h"

namespace {

int tag = 0;

TEST(WindowSurface, HasItsSizeUserPointerAndOneDeviceContext) {
  HWND w = vhwinCreateSurface(640, 480, nullptr, &tag);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsWindow(w));

  RECT r{-1, -1, -1, -1};
  ASSERT_TRUE(GetClientRect(w, &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
  EXPECT_FALSE(GetClientRect(w, nullptr));

  auto surface = vhwinGetSurface(w);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->user(), &tag);
  EXPECT_EQ(surface->stride(), 640 * WinSurface::kBytesPerPixel);

  HDC dc = GetDC(w);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDC(w), dc);
  EXPECT_EQ(WindowFromDC(dc), w);
  EXPECT_EQ(ReleaseDC(w, dc), 1);
  EXPECT_EQ(ReleaseDC(w, reinterpret_cast<HDC>(w)), 0);  // a window handle is not its DC
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(dc)));

  ASSERT_TRUE(DestroyWindow(w));
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(GetDC(w), nullptr);
  EXPECT_EQ(WindowFromDC(dc), nullptr);
  EXPECT_FALSE(GetClientRect(w, &r));
}

TEST(WindowSurface, ResizeClearsThePixelsAndRefusesBadSizes) {
  HWND w = vhwinCreateSurface(4, 3, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  auto surface = vhwinGetSurface(w);
  std::fill_n(surface->pixels(), surface->stride() * surface->height(), std::uint8_t{0xAB});

  ASSERT_TRUE(vhwinResizeSurface(w, 5, 2));
  EXPECT_EQ(surface->width(), 5);
  EXPECT_EQ(surface->height(), 2);
  EXPECT_EQ(surface->stride(), 20);
  const std::uint8_t* p = surface->pixels();
  EXPECT_TRUE(std::all_of(p, p + 5 * 2 * 4, [](std::uint8_t v) { return v == 0; }));

  EXPECT_FALSE(vhwinResizeSurface(w, -1, 2));
  EXPECT_FALSE(vhwinResizeSurface(w, WinSurface::kMaxSide + 1, 2));
  EXPECT_EQ(surface->width(), 5);
  EXPECT_TRUE(vhwinResizeSurface(w, 0, 0));  // an empty window is allowed
  DestroyWindow(w);
  EXPECT_FALSE(vhwinResizeSurface(w, 1, 1));

  EXPECT_EQ(vhwinCreateSurface(-1, 10, nullptr, nullptr), nullptr);
  EXPECT_EQ(vhwinCreateSurface(10, WinSurface::kMaxSide + 1, nullptr, nullptr), nullptr);
}

// A frame source that fills the pixels with its own byte and counts its deliveries, and those
// told that the pixels still held its last one.
struct FillFrame : WinSurface::PendingFrame {
  explicit FillFrame(std::uint8_t v) : value(v) {}
  bool deliverFrame(std::uint8_t* pixels, int width, int height, int stride, bool intact) override {
    ++deliveries;
    intactDeliveries += intact;
    for (int y = 0; y < height; ++y) std::fill_n(pixels + y * stride, width * WinSurface::kBytesPerPixel, value);
    return true;
  }
  std::uint8_t value;
  int deliveries = 0;
  int intactDeliveries = 0;
};

TEST(WindowSurface, APendingFrameIsDeliveredOnceAtTheFirstReadAndOnlyTheLatest) {
  HWND w = vhwinCreateSurface(3, 2, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  auto surface = vhwinGetSurface(w);
  const auto all = [&](std::uint8_t v) {
    const std::uint8_t* p = surface->pixels();
    return std::all_of(p, p + 3 * 2 * 4, [v](std::uint8_t b) { return b == v; });
  };
  FillFrame first(1), second(2);

  surface->setPendingFrame(&first);
  surface->setPendingFrame(&second);  // the later frame supersedes the earlier, undelivered
  EXPECT_TRUE(all(2));
  EXPECT_TRUE(all(2));
  EXPECT_EQ(first.deliveries, 0);
  EXPECT_EQ(second.deliveries, 1);

  // Delivering or dropping on behalf of a source whose frame is not pending does nothing.
  surface->setPendingFrame(&first);
  surface->deliverPendingFrame(&second);
  surface->dropPendingFrame(&second);
  EXPECT_EQ(second.deliveries, 1);
  surface->deliverPendingFrame(&first);
  EXPECT_EQ(first.deliveries, 1);
  EXPECT_TRUE(all(1));

  // Dropped, or drawn for the size before a resize: never delivered.
  surface->setPendingFrame(&second);
  surface->dropPendingFrame(&second);
  EXPECT_TRUE(all(1));
  surface->setPendingFrame(&second);
  ASSERT_TRUE(vhwinResizeSurface(w, 4, 4));
  EXPECT_TRUE(std::all_of(surface->pixels(), surface->pixels() + 4 * 4 * 4, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(second.deliveries, 1);
  DestroyWindow(w);
}

// A source may write only what it drew since its last delivery while the pixels hold that one:
// not after another source delivered, a writer took the writable pixels, a resize, or a drop.
TEST(WindowSurface, ASourceIsToldWhetherThePixelsStillHoldItsLastFrame) {
  HWND w = vhwinCreateSurface(3, 2, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  auto surface = vhwinGetSurface(w);
  const WinSurface& reader = *surface;
  FillFrame first(1), second(2);
  struct Step {
    const char* what;
    std::function<void()> between;  // after first's delivery, before its next frame is read
    bool intact;
  };
  const Step steps[] = {
      {"read only", [] {}, true},
      {"another source delivered",
       [&] {
         surface->setPendingFrame(&second);
         reader.pixels();
       },
       false},
      {"written", [&] { surface->pixels()[0] = 7; }, false},
      {"resized", [&] { ASSERT_TRUE(vhwinResizeSurface(w, 3, 2)); }, false},
      {"dropped",
       [&] {
         surface->setPendingFrame(&first);
         surface->dropPendingFrame(&first);
       },
       false},
  };
  for (const Step& step : steps) {
    surface->setPendingFrame(&first);
    reader.pixels();
    step.between();
    const int before = first.intactDeliveries;
    surface->setPendingFrame(&first);
    EXPECT_EQ(reader.pixels()[0], 1) << step.what;
    EXPECT_EQ(first.intactDeliveries - before, step.intact ? 1 : 0) << step.what;
  }
  DestroyWindow(w);
}

TEST(WindowSurface, HandlesOfDestroyedWindowsAreNeverReused) {
  HWND first = vhwinCreateSurface(1, 1, nullptr, nullptr);
  ASSERT_TRUE(DestroyWindow(first));
  HWND second = vhwinCreateSurface(1, 1, nullptr, nullptr);
  EXPECT_NE(second, first);
  EXPECT_FALSE(IsWindow(first));
  DestroyWindow(second);
}

}  // namespace
