/*
 * Writes STL in two passes. The first narrows every triangle to a single-precision Facet and ends
 * the call at a coordinate that does not fit; the second formats the facets as text or binary into
 * one string. The put helpers only append to that string, so the order of their calls is the
 * layout of the file, and flushChunk passes it on to the stream as it grows.
 */
#include "od/stl/OdStlWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "od/base/OdStreamBuf.h"
#include "od/ge/OdGeVector3d.h"

namespace {

// The binary form: a header that must not begin with "solid" (readers take that for the text
// form), a 32-bit count, then 50 bytes per triangle.
constexpr std::size_t kHeaderSize = 80;
constexpr char kHeaderText[] = "binary STL written by VhCadEngine";
constexpr std::size_t kTriangleSize = 50;
constexpr char kSolidName[] = "VhCadEngine";
// Triangles are handed to the stream in blocks of about this many bytes.
constexpr std::size_t kChunkBytes = 1u << 20;

struct Facet {
  float normal[3];
  float vertices[3][3];
};

// The range is tested before the cast because converting a double beyond float's range is
// undefined: 1e39 is refused, while a tiny value may round to zero and is accepted.
bool toFloat(double v, float& out) {
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(v);
  return true;
}

bool toFacet(const OdStlTriangle& t, bool writeNormals, Facet& f) {
  for (int k = 0; k < 3; ++k)
    if (!toFloat(t.vertices[k].x, f.vertices[k][0]) || !toFloat(t.vertices[k].y, f.vertices[k][1]) ||
        !toFloat(t.vertices[k].z, f.vertices[k][2]))
      return false;
  OdGeVector3d n;
  if (writeNormals) {
    // Taken from the double coordinates, before rounding. For (0,0,0), (2,0,0), (0,2,0) the
    // product is (0,0,4), its length 4 and the normal (0,0,1). A zero length must not reach the
    // division.
    n = (t.vertices[1] - t.vertices[0]).crossProduct(t.vertices[2] - t.vertices[0]);
    const double len = n.length();
    n = len > 0.0 && std::isfinite(len) ? n / len : OdGeVector3d();
  }
  f.normal[0] = static_cast<float>(n.x);
  f.normal[1] = static_cast<float>(n.y);
  f.normal[2] = static_cast<float>(n.z);
  return true;
}

void putUInt32(std::string& out, std::uint32_t v) {
  // Lowest byte first: 1.0f has the bits 0x3F800000 and goes out as 00 00 80 3F.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putFloat(std::string& out, float v) {
  std::uint32_t bits = 0;
  static_assert(sizeof bits == sizeof v);
  std::memcpy(&bits, &v, sizeof bits);
  putUInt32(out, bits);  // little-endian whatever the machine
}

// The shortest text that reads back as the same float; independent of the locale.
void putText(std::string& out, float v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, result.ptr);
}

void putTriple(std::string& out, const float* v) {
  for (int i = 0; i < 3; ++i) {
    out.push_back(' ');
    putText(out, v[i]);
  }
}

void flushChunk(std::string& chunk, OdStreamBuf& out, bool force) {
  // Called after whole facets, so a binary chunk first leaves at 84 + 20970 * 50 = 1048584 bytes,
  // and the size stays well within the 32-bit cast.
  if (chunk.empty() || (!force && chunk.size() < kChunkBytes)) return;
  out.putBytes(chunk.data(), static_cast<OdUInt32>(chunk.size()));
  chunk.clear();
}

}  // namespace

OdResult OdStlWriter::write(const std::vector<OdStlTriangle>& triangles, OdStreamBuf& out, bool asciiOutput,
                            bool writeNormals) {
  // Only the binary form stores a count, so the text form has no such limit.
  if (!asciiOutput && triangles.size() > std::numeric_limits<std::uint32_t>::max()) return eInvalidInput;
  std::vector<Facet> facets(triangles.size());
  for (std::size_t i = 0; i < triangles.size(); ++i)
    if (!toFacet(triangles[i], writeNormals, facets[i])) return eInvalidInput;

  std::string chunk;
  if (asciiOutput) {
    chunk += "solid ";
    chunk += kSolidName;
    chunk += '\n';
    for (const Facet& f : facets) {
      chunk += "facet normal";
      putTriple(chunk, f.normal);
      chunk += "\n  outer loop\n";
      for (const auto& v : f.vertices) {
        chunk += "    vertex";
        putTriple(chunk, v);
        chunk += '\n';
      }
      chunk += "  endloop\nendfacet\n";
      flushChunk(chunk, out, false);
    }
    chunk += "endsolid ";
    chunk += kSolidName;
    chunk += '\n';
  } else {
    chunk.assign(kHeaderSize, '\0');
    // Copied without its terminator; the zeros from assign fill the rest of the header.
    std::memcpy(chunk.data(), kHeaderText, sizeof kHeaderText - 1);
    putUInt32(chunk, static_cast<std::uint32_t>(facets.size()));
    for (const Facet& f : facets) {
      for (float v : f.normal) putFloat(chunk, v);
      for (const auto& vertex : f.vertices)
        for (float v : vertex) putFloat(chunk, v);
      chunk.push_back('\0');  // attribute word
      chunk.push_back('\0');
      flushChunk(chunk, out, false);
    }
  }
  // Forced, since the tail is usually shorter than a full chunk.
  flushChunk(chunk, out, true);
  out.flush();
  return eOk;
}
