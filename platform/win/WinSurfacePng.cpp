/*
 * Encodes RGBA pixels with libpng into a temporary file and renames that over the target once it
 * is written and closed. Saving a surface first copies its rows into a tightly packed buffer and
 * then takes the same path as pixels from memory.
 */
#include "win/WinSurfacePng.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "win/WinSurface.h"
#include "win/WinWindow.h"

namespace {

bool writePng(std::FILE* f, const unsigned char* rgba, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // The rows point into the caller's pixels without a copy: at width 10, row 2 starts at byte 80.
  // libpng's row type is not const, hence the cast.
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rgba + static_cast<std::size_t>(y) * width * 4);
  // libpng reports errors by longjmp; nothing with a destructor is live past this point.
  if (setjmp(png_jmpbuf(png))) {
    // Reached when a libpng call below fails and jumps back to setjmp, which then returns
    // non-zero. Control does not come back to the normal clean-up at the end, so both structures
    // are freed here.
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

WinPngResult vhwinSavePng(const unsigned char* rgba, int width, int height, const std::string& path) {
  if (rgba == nullptr || width <= 0 || height <= 0 || path.empty()) return WinPngResult::kInvalidInput;
  const std::filesystem::path target(path);
  std::filesystem::path temp = target;
  // The suffix is added to the full name, plan.png giving plan.png.tmp, so both lie in one
  // directory and the rename stays within one file system.
  temp += ".tmp";
  std::FILE* f = std::fopen(temp.string().c_str(), "wb");
  if (f == nullptr) return WinPngResult::kFileError;
  bool ok = writePng(f, rgba, width, height);
  // The call stands before "&& ok" so that it runs even after a failed encode; the same holds for
  // fclose. Buffered data may reach the disk only here, so a full disk can first show at either
  // call.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, target, ec);
  if (!ok || ec) {
    // The outcome is already settled, so whatever the removal puts in ec is ignored.
    std::filesystem::remove(temp, ec);
    return WinPngResult::kFileError;
  }
  return WinPngResult::kOk;
}

WinPngResult vhwinSaveSurfacePng(HWND window, const std::string& path) {
  // The pointer to const selects the const pixels(), which leaves the surface's record of its last
  // delivered frame in place. Call this on the surface's own thread, because the first read may
  // make a source write its pending frame.
  std::shared_ptr<const WinSurface> s = vhwinGetSurface(window);
  if (!s || s->width() <= 0 || s->height() <= 0) return WinPngResult::kInvalidInput;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(s->width()) * s->height() * 4);
  for (int y = 0; y < s->height(); ++y)
    std::copy(s->pixels() + static_cast<std::size_t>(y) * s->stride(),
              s->pixels() + static_cast<std::size_t>(y) * s->stride() + static_cast<std::size_t>(s->width()) * 4,
              pixels.begin() + static_cast<std::ptrdiff_t>(y) * s->width() * 4);
  return vhwinSavePng(pixels.data(), s->width(), s->height(), path);
}
