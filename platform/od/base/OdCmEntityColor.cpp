/*
 * Converts between packed colour words, red-green-blue channels and palette indices. The palette
 * is computed once and serves both directions: lookUpRGB reads an entry directly, lookUpACI
 * searches for the nearest one. Setters replace the whole word, method byte and payload together,
 * and the channel and index getters use the method byte to decide how to read the rest.
 */
#include "od/base/OdCmEntityColor.h"

#include <array>
#include <limits>

#include "od/base/OdError.h"

namespace {

// Each channel must be 0..255, as nothing masks a larger one off its neighbour. The top byte stays
// zero, free for methodWord.
constexpr OdUInt32 rgbWord(int r, int g, int b) {
  return (OdUInt32(r) << 16) | (OdUInt32(g) << 8) | OdUInt32(b);
}

// The index palette. 1..9 are fixed colours; 10..249 run through 24 hues in 15-degree steps,
// ten shades each (five brightness levels, each full and half saturated); 250..255 are greys.
std::array<OdUInt32, 256> buildPalette() {
  std::array<OdUInt32, 256> p{};
  p[0] = rgbWord(0, 0, 0);
  p[1] = rgbWord(255, 0, 0);
  p[2] = rgbWord(255, 255, 0);
  p[3] = rgbWord(0, 255, 0);
  p[4] = rgbWord(0, 255, 255);
  p[5] = rgbWord(0, 0, 255);
  p[6] = rgbWord(255, 0, 255);
  p[7] = rgbWord(255, 255, 255);
  p[8] = rgbWord(128, 128, 128);
  p[9] = rgbWord(192, 192, 192);
  // Brightness in tenths for the five levels; channels are in quarters of full intensity.
  constexpr int kBrightnessTenths[5] = {10, 8, 6, 5, 3};
  for (int i = 10; i < 250; ++i) {
    // Index 31 gives hue 2, shade 1, sector 0 and pos 2, so q is 4,2,0; pale at ten tenths, its
    // channels come out as 255, 191 and 127.
    const int hue = (i - 10) / 10;
    const int shade = (i - 10) % 10;
    const int sector = hue / 4;
    const int pos = hue % 4;
    int q[3] = {0, 0, 0};
    // A sector spans 60 degrees: one channel is full, one is zero and the third moves by a quarter
    // per hue.
    switch (sector) {
      case 0: q[0] = 4; q[1] = pos; q[2] = 0; break;
      case 1: q[0] = 4 - pos; q[1] = 4; q[2] = 0; break;
      case 2: q[0] = 0; q[1] = 4; q[2] = pos; break;
      case 3: q[0] = 0; q[1] = 4 - pos; q[2] = 4; break;
      case 4: q[0] = pos; q[1] = 0; q[2] = 4; break;
      default: q[0] = 4; q[1] = 0; q[2] = 4 - pos; break;
    }
    const int tenths = kBrightnessTenths[shade / 2];
    const bool pale = shade % 2 == 1;
    int c[3];
    for (int k = 0; k < 3; ++k) {
      // Integer arithmetic so that the shades truncate exactly: full = 255*t*q/40, pale halfway
      // between full and white at that brightness = 255*t*(4+q)/80.
      c[k] = pale ? 255 * tenths * (4 + q[k]) / 80 : 255 * tenths * q[k] / 40;
    }
    p[static_cast<std::size_t>(i)] = rgbWord(c[0], c[1], c[2]);
  }
  constexpr int kGreys[6] = {51, 80, 105, 130, 190, 255};
  for (int k = 0; k < 6; ++k) p[static_cast<std::size_t>(250 + k)] = rgbWord(kGreys[k], kGreys[k], kGreys[k]);
  return p;
}

const std::array<OdUInt32, 256>& palette() {
  // Built on the first call; C++ makes this initialization thread-safe, and later calls share the
  // table.
  static const std::array<OdUInt32, 256> table = buildPalette();
  return table;
}

constexpr OdUInt32 methodWord(OdCmEntityColor::ColorMethod m) { return OdUInt32(m) << 24; }

}  // namespace

OdCmEntityColor OdCmEntityColor::fromColorIndex(OdInt16 index) {
  OdCmEntityColor c;
  c.setColorIndex(index);
  return c;
}

void OdCmEntityColor::setColor(OdUInt32 value) {
  // Only the method byte is checked; the lower 24 bits are kept as given.
  switch (value >> 24) {
    case kByLayer: case kByBlock: case kByColor: case kByACI: case kNone:
      m_value = value;
      break;
    default:
      m_value = methodWord(kNone) | OdUInt32(kACInone);
      break;
  }
}

void OdCmEntityColor::setColorMethod(ColorMethod method) {
  const ColorMethod old = colorMethod();
  switch (method) {
    case kByLayer: m_value = methodWord(kByLayer) | OdUInt32(kACIbyLayer); break;
    case kByBlock: m_value = methodWord(kByBlock) | OdUInt32(kACIbyBlock); break;
    case kByColor:
      // By layer, by block and none have no look to keep, so from them the colour starts black;
      // one already by colour is untouched.
      if (old == kByACI) m_value = methodWord(kByColor) | lookUpRGB(static_cast<OdUInt8>(m_value & 0xFF));
      else if (old != kByColor) m_value = methodWord(kByColor);
      break;
    case kByACI:
      // The round trip may change the index: 10 is the same red as 1, so going by colour and back
      // gives 1. Methods without a colour of their own start at 7.
      if (old == kByColor) m_value = methodWord(kByACI) | lookUpACI(red(), green(), blue());
      else if (old != kByACI) m_value = methodWord(kByACI) | OdUInt32(kACIforeground);
      break;
    case kNone: m_value = methodWord(kNone) | OdUInt32(kACInone); break;
    default: throw OdError(eInvalidInput);
  }
}

OdUInt8 OdCmEntityColor::red() const {
  // The cast keeps the low byte, so the method byte shifted down along with red falls away:
  // 0xC2FF8000 gives 0xFF.
  if (isByColor()) return static_cast<OdUInt8>(m_value >> 16);
  if (isByACI()) return static_cast<OdUInt8>(lookUpRGB(static_cast<OdUInt8>(m_value)) >> 16);
  return 0;
}

OdUInt8 OdCmEntityColor::green() const {
  if (isByColor()) return static_cast<OdUInt8>(m_value >> 8);
  if (isByACI()) return static_cast<OdUInt8>(lookUpRGB(static_cast<OdUInt8>(m_value)) >> 8);
  return 0;
}

OdUInt8 OdCmEntityColor::blue() const {
  if (isByColor()) return static_cast<OdUInt8>(m_value);
  if (isByACI()) return static_cast<OdUInt8>(lookUpRGB(static_cast<OdUInt8>(m_value)));
  return 0;
}

void OdCmEntityColor::setRGB(OdUInt8 red, OdUInt8 green, OdUInt8 blue) {
  m_value = methodWord(kByColor) | rgbWord(red, green, blue);
}

OdInt16 OdCmEntityColor::colorIndex() const {
  switch (colorMethod()) {
    case kByACI: return static_cast<OdInt16>(m_value & 0xFFFF);
    case kByLayer: return kACIbyLayer;
    case kByBlock: return kACIbyBlock;
    // Searches the palette on every call; the stored word stays by colour.
    case kByColor: return lookUpACI(red(), green(), blue());
    default: return kACInone;
  }
}

void OdCmEntityColor::setColorIndex(OdInt16 index) {
  // The special indices 0, 256 and 257 lie outside the by-index range 1..255 and get their own
  // method bytes. A refused index leaves the old value.
  if (index == kACIbyLayer) m_value = methodWord(kByLayer) | OdUInt32(kACIbyLayer);
  else if (index == kACIbyBlock) m_value = methodWord(kByBlock) | OdUInt32(kACIbyBlock);
  else if (index == kACInone) m_value = methodWord(kNone) | OdUInt32(kACInone);
  else if (index > 0 && index < 256) m_value = methodWord(kByACI) | OdUInt32(index);
  else throw OdError(eInvalidInput);
}

OdUInt32 OdCmEntityColor::lookUpRGB(OdUInt8 index) { return palette()[index]; }

OdUInt8 OdCmEntityColor::lookUpACI(OdUInt8 red, OdUInt8 green, OdUInt8 blue) {
  int best = 1;
  long bestDistance = std::numeric_limits<long>::max();
  // Starts at 1 because index 0 stands for by block and must not be returned for a real colour.
  for (int i = 1; i < 256; ++i) {
    const OdUInt32 c = palette()[static_cast<std::size_t>(i)];
    const long dr = long((c >> 16) & 0xFF) - red;
    const long dg = long((c >> 8) & 0xFF) - green;
    const long db = long(c & 0xFF) - blue;
    const long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest of equal entries: white is both 7 and 255, and 7 is
    // returned.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return static_cast<OdUInt8>(best);
}
