#pragma once
// Saves what a window surface shows as an 8-bit RGBA PNG file, the way a screen grab of the
// window would. The file is written beside the target and renamed over it only when complete,
// so a failed save leaves any old file intact.

#include <string>

#include "win/WinTypes.h"

enum class WinPngResult { kOk, kInvalidInput, kFileError };

// kInvalidInput for an unknown window or an empty surface; kFileError when the file cannot be
// written.
WinPngResult vhwinSaveSurfacePng(HWND window, const std::string& path);
// The same for pixels in memory: width x height RGBA rows, top to bottom.
WinPngResult vhwinSavePng(const unsigned char* rgba, int width, int height, const std::string& path);
