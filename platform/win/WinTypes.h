#pragma once
// The Windows data types the engine and its hosts use, over off-screen surfaces. Handles are
// opaque numbers handed out by platform/win; they are never dereferenced.

#include <cstdint>

struct HWND__;
struct HDC__;
struct HMENU__;
using HWND = HWND__*;    // an off-screen window surface
using HDC = HDC__*;      // the device context of a surface
using HMENU = HMENU__*;  // a popup menu

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LRESULT = std::intptr_t;
using WCHAR = char16_t;
using LPCWSTR = const char16_t*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef WINAPI
#define WINAPI
#endif

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// One queued message. `time` is the tick count (milliseconds) at posting; `pt` is not tracked
// (no pointer device exists) and stays (0, 0).
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

using LPMSG = MSG*;
using LPRECT = RECT*;
using LPPOINT = POINT*;
