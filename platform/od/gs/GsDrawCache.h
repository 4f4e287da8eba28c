#pragma once
// What the device hands GL for one record: its primitives in draw order as runs of one state
// over one vertex array (floats relative to an origin near the geometry), built once per record
// and drawn again at every update until the record changes. Only the lit colours of shaded faces
// are computed again, when the view turns.

#include <cstddef>
#include <vector>

#include "od/base/OdTypes.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

struct GsGraphics;

// A box of device pixels and the affine world-to-device transform of a view without
// perspective: a redraw of a rectangle hands GL only the triangles, segments and points whose
// device box meets it (the box grown for line widths, point sizes and the rasteriser's edges),
// as those alone may put a pixel inside the rectangle; and of the triangles only those whose
// box holds a pixel's centre both across and down (GL fills the pixels whose centre a triangle
// covers, so one between the centres fills none: the small pieces of small text).
struct GsDrawCull {
  double m[2][4] = {};
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  bool meets(const OdGePoint3d* points, std::size_t n) const {
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (std::size_t i = 0; i < n; ++i)
      for (int r = 0; r < 2; ++r) {
        const double v = m[r][0] * points[i].x + m[r][1] * points[i].y + m[r][2] * points[i].z + m[r][3];
        lo[r] = v < lo[r] ? v : lo[r];
        hi[r] = v > hi[r] ? v : hi[r];
      }
    if (!(lo[0] <= x1 && x0 <= hi[0] && lo[1] <= y1 && y0 <= hi[1])) return false;
    if (n != 3) return true;
    // Pixel centres lie at half-integers of the device (y down as GL's y up: the height is
    // whole). The margin is far beyond GL's own rounding of the vertices (floats, 1/256 pixel).
    // Within the box the coordinates are small enough for whole numbers of 64 bits.
    for (int r = 0; r < 2; ++r) {
      const double a = lo[r] - 0.5 - kCentreMargin, b = hi[r] - 0.5 + kCentreMargin;
      if (b - a >= 1.0) continue;
      auto whole = static_cast<long long>(b);
      if (static_cast<double>(whole) > b) --whole;  // the floor of b
      if (static_cast<double>(whole) < a) return false;
    }
    return true;
  }
  static constexpr double kCentreMargin = 1.0 / 16.0;
};

struct GsDrawBatch {
  enum Mode : OdUInt8 { kLines, kPoints, kTriangles, kImage };
  Mode mode = kLines;
  OdUInt8 rgba[4] = {255, 255, 255, 255};
  float width = 1.0f;
  bool cullable = false;
  bool colored = false;       // colours per vertex (shaded faces, vertex colours)
  // Vertices into the arrays; for lines, indices into the segment ends (a polyline's vertex is
  // kept once and named by the two segments it joins).
  std::size_t first = 0;
  std::size_t count = 0;
  std::size_t primitive = 0;  // images: the primitive of the record (from the first built)
};

class GsDrawCache {
public:
  // Rebuilt from the record when it is not built yet.
  void build(const GsGraphics& g);
  // The same from the record's primitives [first, last) alone, in their order, about the whole
  // record's origin: one of the parts a record drawn in its own order (2D) is drawn in, the same
  // vertices as the whole record's. Image batches name their primitive from first.
  void build(const GsGraphics& g, std::size_t first, std::size_t last);
  // The same from the listed primitives of the record alone, in the order listed (what a redraw
  // of part of the screen submits), with only their pieces that meet the cull's box when one is
  // given. Image batches name their primitive in the record.
  void build(const GsGraphics& g, const std::vector<std::size_t>& primitives, const GsDrawCull* cull = nullptr);
  // The origin the record's floats are taken relative to.
  static OdGeVector3d originOf(const GsGraphics& g);
  // Recomputes the lit colours for a camera direction (towards the camera) when it changed;
  // true when they were computed again.
  bool light(const OdGeVector3d& toCamera);
  void clear() { *this = GsDrawCache(); }
  // Not built, its arrays kept for the next build (what a redraw of a rectangle builds anew at
  // every update, in the memory of the last one).
  void reset();

  bool built() const { return m_built; }
  const OdGeVector3d& origin() const { return m_origin; }
  const std::vector<float>& xyz() const { return m_xyz; }
  const std::vector<OdUInt8>& colors() const { return m_colors; }
  const std::vector<OdUInt32>& lineIndices() const { return m_lineIndices; }
  const std::vector<GsDrawBatch>& batches() const { return m_batches; }

private:
  void buildFrom(const GsGraphics& g, const std::vector<std::size_t>& order, std::size_t first,
                 const GsDrawCull* cull = nullptr);

  bool m_built = false;
  OdGeVector3d m_origin;
  std::vector<float> m_xyz;
  std::vector<OdUInt32> m_lineIndices;  // two per segment
  std::vector<OdUInt8> m_colors;      // RGBA per vertex of colored batches, as drawn
  std::vector<OdUInt8> m_baseColors;  // the same before lighting
  std::vector<OdGeVector3d> m_normals;  // per vertex of shaded faces, zero elsewhere
  std::vector<GsDrawBatch> m_batches;
  bool m_lit = false;
  OdGeVector3d m_litFor;
};
