#pragma once
// Saves what a window surface shows as an 8-bit RGBA PNG file. The file is written beside the
// target and renamed over it only when complete, so a failed save leaves any old file intact.

#include <string>

#include "od/base/OdResult.h"
#include "win/WinTypes.h"

// eInvalidInput for an unknown window or an empty surface; eFileAccessErr when the file
// cannot be written.
OdResult odgsSaveSurfacePng(HWND window, const std::string& path);
// The same for pixels in memory: width x height RGBA rows, top to bottom.
OdResult odgsSavePng(const unsigned char* rgba, int width, int height, const std::string& path);
