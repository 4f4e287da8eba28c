/*
 * Passes pixels or a window surface to the platform's PNG writer and translates its result into an
 * OdResult.
 */
#include "od/gs/OdGsPngWriter.h"

#include "win/WinSurfacePng.h"

namespace {
OdResult toResult(WinPngResult r) {
  switch (r) {
    case WinPngResult::kOk: return eOk;
    case WinPngResult::kInvalidInput: return eInvalidInput;
    case WinPngResult::kFileError: break;
  }
  // kFileError breaks out to here, as would a value without a case.
  return eFileAccessErr;
}
}  // namespace

OdResult odgsSavePng(const unsigned char* rgba, int width, int height, const std::string& path) {
  return toResult(vhwinSavePng(rgba, width, height, path));
}

OdResult odgsSaveSurfacePng(HWND window, const std::string& path) {
  return toResult(vhwinSaveSurfacePng(window, path));
}
