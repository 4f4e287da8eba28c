#pragma once
// Mouse capture. Each thread has its own: a window procedure that captures on a button press
// holds the capture for its thread until it releases it or the window is destroyed.

#include "win/WinTypes.h"

// Captures for `window`, which must be a live window of the calling thread; answers the window
// that held the capture before (null when none). Null, nothing changed, for another thread's or
// a dead window.
HWND SetCapture(HWND window);
// Ends the calling thread's capture; TRUE also when there was none.
BOOL ReleaseCapture();
// The calling thread's capture window, null when none.
HWND GetCapture();
