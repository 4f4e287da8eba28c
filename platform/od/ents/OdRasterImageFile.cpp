/*
 * Decodes PNG and JPEG data into RGBA pixels, four bytes each with the bottom row first, and picks
 * up the resolution in pixels per metre where the data gives one. load() reads a file into memory
 * and hands it to loadFromMemory(), which chooses the decoder by the leading bytes, not the file
 * name. Decoding works on local variables and the members are replaced at the end, so a failed
 * load keeps the earlier image.
 */
#include "od/ents/OdRasterImageFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fstream>

#include "od/rx/OdRxObjectImpl.h"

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
  // Widened before multiplying, so the byte count does not wrap in 32 bits.
  const std::size_t row = std::size_t(w) * 4;
  std::vector<OdUInt8> tmp(row);
  // Stops at half the height: with 5 rows, 0 swaps with 4 and 1 with 3, and row 2 stays.
  for (OdUInt32 y = 0; y < h / 2; ++y) {
    OdUInt8* a = px.data() + y * row;
    OdUInt8* b = px.data() + (h - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

// PNG stores numbers high byte first: 00 00 0B 13 gives 2835. The casts keep the shifts unsigned.
std::uint32_t bigEndian32(const OdUInt8* d) {
  return std::uint32_t(d[0]) << 24 | std::uint32_t(d[1]) << 16 | std::uint32_t(d[2]) << 8 | d[3];
}

// The pHYs chunk's pixels per metre, when the chunks before the image data hold one in metres
// (unit 1; unit 0 only gives the aspect ratio).
void pngResolution(const OdUInt8* d, std::size_t n, double& x, double& y) {
  x = y = 0.0;
  // Skips the signature. A chunk is length, type, data and checksum, 12 bytes besides the data, so
  // an IHDR of 13 bytes leads from 8 to 33.
  std::size_t at = 8;
  while (at + 12 <= n) {
    const std::uint32_t length = bigEndian32(d + at);
    const OdUInt8* type = d + at + 4;
    // The loop condition keeps the subtraction from wrapping; adding a huge length to the offset
    // instead could overflow.
    if (length > n - at - 12) return;
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return;
    if (std::memcmp(type, "pHYs", 4) == 0) {
      // The data starts at at + 8: four bytes for x, four for y and the unit at at + 16.
      if (length == 9 && d[at + 16] == 1) {
        x = bigEndian32(d + at + 8);
        y = bigEndian32(d + at + 12);
      }
      return;
    }
    at += 12 + std::size_t(length);
  }
}

OdResult decodePng(const OdUInt8* data, std::size_t size, OdUInt32& w, OdUInt32& h, std::vector<OdUInt8>& px) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return eInvalidFileFormat;
  // Checked between reading the header and allocating; the limit of 2^28 pixels means at most 1
  // GiB of RGBA.
  if (std::uint64_t(image.width) * image.height > kMaxPixels || image.width == 0 || image.height == 0) {
    png_image_free(&image);
    return eOutOfRange;
  }
  // Must be set before PNG_IMAGE_SIZE, which computes the buffer size from it; libpng converts
  // other pixel layouts to this one.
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

// mgr has to stay the first member, because jpegFail casts libjpeg's pointer to it back to the
// whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg does not allow error_exit to return, and its default ends the process; the jump turns an
// error into a result code.
void jpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void jpegQuiet(j_common_ptr, int) {}

struct JpegDensity {
  double x = 0.0;  // pixels per metre
  double y = 0.0;
};

// Only plain C objects live across the setjmp: the jump back skips no destructor.
OdResult decodeJpegRaw(const OdUInt8* data, std::size_t size, OdUInt32& w, OdUInt32& h, std::vector<OdUInt8>* px,
                       JpegDensity* density) {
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
  if (density && cinfo.saw_JFIF_marker && cinfo.X_density > 0 && cinfo.Y_density > 0) {
    // Density unit 1 is dots per inch, 2 dots per centimetre; 0 gives only the aspect ratio.
    const double perMetre = cinfo.density_unit == 1 ? 1.0 / 0.0254 : cinfo.density_unit == 2 ? 100.0 : 0.0;
    // 300 dots per inch become about 11811 pixels per metre; a bare aspect ratio gives 0, meaning
    // no known resolution.
    density->x = cinfo.X_density * perMetre;
    density->y = cinfo.Y_density * perMetre;
  }
  // jpeg_read_header sets a default colour space, so the choice must come after it and before
  // decompression starts.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  w = cinfo.output_width;
  h = cinfo.output_height;
  if (std::uint64_t(w) * h > kMaxPixels || w == 0 || h == 0 || cinfo.output_components != 3) {
    jpeg_destroy_decompress(&cinfo);
    return eOutOfRange;
  }
  // An empty buffer never matches, as zero sizes were refused above, so the first pass ends here
  // with w and h set.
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
    // Taken before the read, which advances output_scanline.
    const JDIMENSION y = cinfo.output_scanline;
    JSAMPROW rows[1] = {rowBuf};
    jpeg_read_scanlines(&cinfo, rows, 1);
    OdUInt8* out = px->data() + std::size_t(y) * w * 4;
    for (OdUInt32 x = 0; x < w; ++x) {
      out[4 * x] = rowBuf[3 * x];
      out[4 * x + 1] = rowBuf[3 * x + 1];
      out[4 * x + 2] = rowBuf[3 * x + 2];
      // JPEG has no alpha, so the pixels are made opaque.
      out[4 * x + 3] = 255;
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::free(rowBuf);
  return eOk;
}

OdResult decodeJpeg(const OdUInt8* data, std::size_t size, OdUInt32& w, OdUInt32& h, std::vector<OdUInt8>& px,
                    JpegDensity& density) {
  // Clearing makes the first call a size query. The second gets no density pointer, as the first
  // has already filled it in.
  px.clear();
  OdResult r = decodeJpegRaw(data, size, w, h, &px, &density);  // the header pass: size only
  if (r != eOk) return r;
  px.assign(std::size_t(w) * h * 4, 0);
  return decodeJpegRaw(data, size, w, h, &px, nullptr);
}

}  // namespace

OdSmartPtr<OdRasterImageBuffer> OdRasterImageBuffer::createObject() {
  return OdSmartPtr<OdRasterImageBuffer>(new OdRxObjectImpl<OdRasterImageBuffer>, kOdRxObjAttach);
}

OdResult OdRasterImageBuffer::loadFromMemory(const OdUInt8* data, std::size_t size) {
  OdUInt32 w = 0, h = 0;
  std::vector<OdUInt8> px;
  OdResult r;
  std::string format;
  double xPerMetre = 0.0, yPerMetre = 0.0;
  if (data && isPng(data, size)) {
    format = "PNG";
    r = decodePng(data, size, w, h, px);
    if (r == eOk) pngResolution(data, size, xPerMetre, yPerMetre);
  } else if (data && isJpeg(data, size)) {
    format = "JPEG";
    JpegDensity density;
    r = decodeJpeg(data, size, w, h, px, density);
    xPerMetre = density.x;
    yPerMetre = density.y;
  } else {
    return eInvalidFileFormat;
  }
  if (r != eOk) return r;
  // Both decoders deliver the top row first, so one flip serves them both.
  flipRows(px, w, h);
  m_width = w;
  m_height = h;
  m_pixels = std::move(px);
  m_format = format;
  m_xPerMetre = xPerMetre;
  m_yPerMetre = yPerMetre;
  return eOk;
}

OdResult OdRasterImageBuffer::load(const OdString& path) {
  std::ifstream in(path.toUtf8(), std::ios::binary);
  if (!in) return eFileAccessErr;
  std::vector<OdUInt8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty file matches neither signature and ends as eInvalidFileFormat.
  return loadFromMemory(bytes.data(), bytes.size());
}
