#pragma once
// Window surfaces and their device contexts. A host makes a surface with a size and a window
// procedure; the surface belongs to the thread that made it, whose queue receives the messages
// posted to it. Each surface has one device context for its whole life.

#include <memory>

#include "win/WinTypes.h"

class WinSurface;

// A new surface of width x height pixels (each side 0 to WinSurface::kMaxSide) owned by the
// calling thread; `procedure` (may be null: messages are then dropped) receives what
// DispatchMessageW dispatches to it, `user` is the host's own pointer, kept as is.
// Null for a size out of range.
HWND vhwinCreateSurface(int width, int height, WNDPROC procedure, void* user);

// Resizes the surface's pixel buffer (cleared); FALSE for an unknown window or a bad size.
BOOL vhwinResizeSurface(HWND window, int width, int height);

// The surface behind a handle, null when the handle names no live window. The pointer keeps the
// surface's memory alive after DestroyWindow, but the handle is dead from then on.
std::shared_ptr<WinSurface> vhwinGetSurface(HWND window);

// Unregisters the window, drops its pending messages and its mouse capture. FALSE when the
// handle names no window.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// (0, 0, width, height); FALSE for an unknown window or a null rectangle.
BOOL GetClientRect(HWND window, LPRECT rect);
// The surface's device context; null for an unknown window.
HDC GetDC(HWND window);
// 1 when `dc` is the context of `window`, else 0. The context stays valid while the window lives.
int ReleaseDC(HWND window, HDC dc);
HWND WindowFromDC(HDC dc);

// Places the surface's client area on the screen at (x, y); FALSE for an unknown window.
BOOL vhwinSetSurfaceOrigin(HWND window, int x, int y);
// Client to screen coordinates: adds the surface's origin. FALSE for an unknown window or a null
// point (left as it was).
BOOL ClientToScreen(HWND window, LPPOINT point);

// The calling thread's active window: the last one given to SetActiveWindow or sent a mouse
// button press by DispatchMessageW; null when none or when it was destroyed.
HWND GetActiveWindow();
// Activates a live window of the calling thread and answers the one active before; null,
// nothing changed, for another thread's or a dead window.
HWND SetActiveWindow(HWND window);
