#include "od/ents/OdRasterImageFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fstream>

#include <jpeglib.h>
#include <png.h>

namespace {

// Images with more pixels than this are refused rather than decoded (a hostile header can
// claim any size).
constexpr std::uint64_t kMaxPixels = 1ull << 28;

bool isPng(const OdUInt8* d, std::size_t n) { return n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0; }
bool isJpeg(const OdUInt8* d, std::size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

// Rows top first, as the decoders give them, to rows bottom first.
void flipRows(std::vector<OdUInt8>& px, OdUInt32 w, OdUInt32 h) {
  const std::size_t row = std::size_t(w) * 4;
  std::vector<OdUInt8> tmp(row);
  for (OdUInt32 y = 0; y < h / 2; ++y) {
    OdUInt8* a = px.data() + y * row;
    OdUInt8* b = px.data() + (h - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

OdResult decodePng(const OdUInt8* data, std::size_t size, OdUInt32& w, OdUInt32& h, std::vector<OdUInt8>& px) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return eInvalidFileFormat;
  if (std::uint64_t(image.width) * image.height > kMaxPixels || image.width == 0 || image.height == 0) {
    png_image_free(&image);
    return eOutOfRange;
  }
  image.format = PNG_FORMAT_RGBA;
  px.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
    png_image_free(&image);
    return eInvalidFileFormat;
  }
  w = image.width;
  h = image.height;
  return eOk;
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void jpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void jpegQuiet(j_common_ptr, int) {}

// Only plain C objects live across the setjmp: the jump back skips no destructor.
OdResult decodeJpegRaw(const OdUInt8* data, std::size_t size, OdUInt32& w, OdUInt32& h, std::vector<OdUInt8>* px) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  err.mgr.emit_message = jpegQuiet;
  unsigned char* rowBuf = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(rowBuf);
    return eInvalidFileFormat;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  w = cinfo.output_width;
  h = cinfo.output_height;
  if (std::uint64_t(w) * h > kMaxPixels || w == 0 || h == 0 || cinfo.output_components != 3) {
    jpeg_destroy_decompress(&cinfo);
    return eOutOfRange;
  }
  if (px->size() != std::size_t(w) * h * 4) {
    // The caller sizes the buffer outside the jump's reach and calls again.
    jpeg_destroy_decompress(&cinfo);
    return eOk;
  }
  rowBuf = static_cast<unsigned char*>(std::malloc(std::size_t(w) * 3));
  if (!rowBuf) {
    jpeg_destroy_decompress(&cinfo);
    return eOutOfMemory;
  }
  while (cinfo.output_scanline < h) {
    const JDIMENSION y = cinfo.output_scanline;
    JSAMPROW rows[1] = {rowBuf};
    jpeg_read_scanlines(&cinfo, rows, 1);
    OdUInt8* out = px->data() + std::size_t(y) * w * 4;
    for (OdUInt32 x = 0; x < w; ++x) {
      out[4 * x] = rowBuf[3 * x];
      out[4 * x + 1] = rowBuf[3 * x + 1];
      out[4 * x + 2] = rowBuf[3 * x + 2];
      out[4 * x + 3] = 255;
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::free(rowBuf);
  return eOk;
}

OdResult decodeJpeg(const OdUInt8* data, std::size_t size, OdUInt32& w, OdUInt32& h, std::vector<OdUInt8>& px) {
  px.clear();
  OdResult r = decodeJpegRaw(data, size, w, h, &px);  // the header pass: size only
  if (r != eOk) return r;
  px.assign(std::size_t(w) * h * 4, 0);
  return decodeJpegRaw(data, size, w, h, &px);
}

}  // namespace

OdResult OdRasterImageBuffer::loadFromMemory(const OdUInt8* data, std::size_t size) {
  OdUInt32 w = 0, h = 0;
  std::vector<OdUInt8> px;
  OdResult r;
  std::string format;
  if (data && isPng(data, size)) {
    format = "PNG";
    r = decodePng(data, size, w, h, px);
  } else if (data && isJpeg(data, size)) {
    format = "JPEG";
    r = decodeJpeg(data, size, w, h, px);
  } else {
    return eInvalidFileFormat;
  }
  if (r != eOk) return r;
  flipRows(px, w, h);
  m_width = w;
  m_height = h;
  m_pixels = std::move(px);
  m_format = format;
  return eOk;
}

OdResult OdRasterImageBuffer::load(const OdString& path) {
  std::ifstream in(path.toUtf8(), std::ios::binary);
  if (!in) return eFileAccessErr;
  std::vector<OdUInt8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return loadFromMemory(bytes.data(), bytes.size());
}
