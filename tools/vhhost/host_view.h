// The host's view windows: an off-screen window per view, made through the platform's window
// layer, whose window procedure hands mouse, key and paint messages to the engine's view
// functions as the host application's windows do. The view callbacks carry no context, so each
// window slot has its own set of callback functions.
#pragma once

#include <cstdint>
#include <string>

#include "vhcad/vh_view.h"
#include "win/WinTypes.h"

namespace vhhost {

// Messages the host posts to its own windows besides mouse and key input: typed text and cancel
// reach a waiting command through the same queue as the mouse, in the order they were given.
constexpr UINT kMsgSetString = 0x8000 + 1;       // wParam: index of the text
constexpr UINT kMsgCancel = 0x8000 + 2;
constexpr UINT kMsgInputExhausted = 0x8000 + 3;  // the command waits and nothing is left to give
constexpr UINT kMsgSnapshot = 0x8000 + 4;        // wParam: index of the picture's path

// What the windows and the view callbacks report to.
class ViewHostSink {
public:
  virtual ~ViewHostSink() = default;
  virtual void onRedraw(int slot) = 0;
  virtual void onCursorMoved(int slot, double x, double y, double z) = 0;
  virtual void onKeyNotify(int slot, std::int32_t x, std::int32_t y, std::uint8_t textInput, std::uint64_t key) = 0;
  virtual void onWindowMessage(int slot, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

constexpr int kMaxViewSlots = 4;

// The sink of every window and view callback (one scenario runs at a time); null disconnects.
void setViewHostSink(ViewHostSink* sink);

// A new off-screen window of the size for the slot; null when the platform refuses the size.
HWND createViewWindow(int slot, int width, int height);

// The view description for the slot's window: its device context, the name and the slot's
// callbacks.
vhViewData makeViewRecord(int slot, HWND window, const std::u16string& name);

}  // namespace vhhost
