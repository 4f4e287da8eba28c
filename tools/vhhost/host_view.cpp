/*
 * Routes view callbacks and window messages to one shared sink, tagged with the slot they belong
 * to. A callback gets its slot from the template instance it was compiled as, a window from its
 * user value. While no sink is set, both are dropped silently.
 */
#include "host_view.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "win/WinSurface.h"
#include "win/WinWindow.h"

namespace vhhost {
namespace {

ViewHostSink* gSink = nullptr;

template <int Slot>
void redrawThunk() {
  if (gSink) gSink->onRedraw(Slot);
}

template <int Slot>
void cursorThunk(double x, double y, double z) {
  if (gSink) gSink->onCursorMoved(Slot, x, y, z);
}

template <int Slot>
void keyThunk(std::int32_t x, std::int32_t y, std::uint8_t textInput, std::uint64_t key) {
  if (gSink) gSink->onKeyNotify(Slot, x, y, textInput, key);
}

struct SlotCallbacks {
  void (*redraw)(void);
  void (*cursorMoved)(double, double, double);
  void (*keyNotify)(std::int32_t, std::int32_t, std::uint8_t, std::uint64_t);
};

// Row i has to hold the instances for slot i, since makeViewRecord picks the row by slot; raising
// kMaxViewSlots needs further rows here.
constexpr SlotCallbacks kSlotCallbacks[kMaxViewSlots] = {
    {redrawThunk<0>, cursorThunk<0>, keyThunk<0>},
    {redrawThunk<1>, cursorThunk<1>, keyThunk<1>},
    {redrawThunk<2>, cursorThunk<2>, keyThunk<2>},
    {redrawThunk<3>, cursorThunk<3>, keyThunk<3>},
};

// The slot travels as the window's user value.
LRESULT viewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto surface = vhwinGetSurface(window);
  if (!surface || !gSink) return 0;
  const auto slot = static_cast<int>(reinterpret_cast<std::intptr_t>(surface->user()));
  gSink->onWindowMessage(slot, message, wParam, lParam);
  return 0;
}

}  // namespace

void setViewHostSink(ViewHostSink* sink) { gSink = sink; }

HWND createViewWindow(int slot, int width, int height) {
  if (slot < 0 || slot >= kMaxViewSlots) return nullptr;
  return vhwinCreateSurface(width, height, viewWindowProc, reinterpret_cast<void*>(static_cast<std::intptr_t>(slot)));
}

// The slot is used as an index unchecked, so it has to be one that createViewWindow accepts, 0 to
// 3.
vhViewData makeViewRecord(int slot, HWND window, const std::u16string& name) {
  vhViewData record{};
  record.hwnd = window;
  record.hdc = GetDC(window);
  // Leaves the last unit of the zeroed record untouched, so a cut name is still terminated.
  const std::size_t units = std::min(name.size(), std::size(record.name) - 1);
  std::memcpy(record.name, name.data(), units * sizeof(char16_t));
  record.redraw = kSlotCallbacks[slot].redraw;
  record.cursorMoved = kSlotCallbacks[slot].cursorMoved;
  record.keyNotify = kSlotCallbacks[slot].keyNotify;
  return record;
}

}  // namespace vhhost
