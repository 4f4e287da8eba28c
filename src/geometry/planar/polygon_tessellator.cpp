/*
 * Feeds loops to a GLU tessellator, collects the primitives it sends back and splits them into
 * separate triangles. run() checks the coordinates, registers the static callbacks and passes the
 * contours; the callbacks gather vertices in current and file each finished primitive by its type.
 * The toTriangles functions then read the three lists through emitTriangles, which leaves the
 * choice of triangles to a filter. Once a callback has recorded a failure, the begin, vertex and
 * end callbacks ignore further output, and run() throws after GLU has returned. The free functions
 * prepare loops and use a fresh PolygonTessellator for each call.
 */
#include "geometry/planar/polygon_tessellator.h"

#include <GL/glu.h>

#include <cmath>
#include <new>

#include "geometry/planar/planar_tolerances.h"
#include "geometry/planar/vh_geometric.h"

namespace {

// The GL primitive types GLU emits without the boundary-only property.
constexpr int kGlTriangles = GL_TRIANGLES;
constexpr int kGlTriangleStrip = GL_TRIANGLE_STRIP;
constexpr int kGlTriangleFan = GL_TRIANGLE_FAN;

// data has to be the pointer that run() gives to gluTessBeginPolygon; the cast cannot check it.
PolygonTessellator* collector(void* data) { return static_cast<PolygonTessellator*>(data); }

// The two overloads let run() treat 2D and 3D points alike; 2D points lie at z = 0 and lose that z
// again in toTriangles2d().
OdGePoint3d lift(const OdGePoint2d& p) { return {p.x, p.y, 0.0}; }
const OdGePoint3d& lift(const OdGePoint3d& p) { return p; }

bool finite(const OdGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Appends to out through keep, which may reject a triangle. The order is triangle lists, then
// fans, then strips.
template <class T, class Keep>
void emitTriangles(const std::vector<std::vector<OdGePoint3d>>& batches,
                   const std::vector<std::vector<OdGePoint3d>>& fans,
                   const std::vector<std::vector<OdGePoint3d>>& strips, std::vector<T>& out, Keep keep) {
  // The triangle-list vertices, last batch first, each batch in its own order.
  std::vector<OdGePoint3d> listed;
  for (auto it = batches.rbegin(); it != batches.rend(); ++it) listed.insert(listed.end(), it->begin(), it->end());
  // Triangle lists count only when they hold whole triangles.
  if (!listed.empty() && listed.size() % 3 == 0) {
    // The test above is on the joined list, so one leftover vertex drops all the listed triangles,
    // while fans and strips are still emitted.
    for (std::size_t i = 0; i + 2 < listed.size(); i += 3) keep(out, listed[i], listed[i + 1], listed[i + 2]);
  }
  for (const auto& f : fans) {
    // Every triangle shares f[0]: five vertices give (0,1,2), (0,2,3) and (0,3,4). Fewer than
    // three give none.
    for (std::size_t i = 1; i + 1 < f.size(); ++i) keep(out, f[0], f[i], f[i + 1]);
  }
  for (const auto& s : strips) {
    // Every other strip triangle is flipped so that all keep one orientation.
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
      // Vertices 0 to 4 give (0,1,2), then (2,1,3) with its first two swapped, then (2,3,4).
      if (i % 2 == 1) {
        keep(out, s[i - 1], s[i], s[i + 1]);
      } else {
        keep(out, s[i], s[i - 1], s[i + 1]);
      }
    }
  }
}

}  // namespace

// A later failure leaves the first one in place, so run() raises the original cause.
void PolygonTessellator::fail(const OdError& error) {
  if (!m_failure) m_failure = std::make_unique<OdError>(error);
}

void PolygonTessellator::tessBeginCallback(unsigned int type, void* data) {
  PolygonTessellator* self = collector(data);
  if (self->m_failure) return;
  // The type is remembered here because the end callback is not told which primitive it closes.
  self->mode = static_cast<int>(type);
  self->current.clear();
}

void PolygonTessellator::tessVertexCallback(void* vertexData, void* data) {
  PolygonTessellator* self = collector(data);
  if (self->m_failure) return;
  try {
    // vertexData points either into run()'s buffer or to a block made by tessCombineCallback. Both
    // hold three doubles, and copying them lets the collected points outlive that storage.
    const double* v = static_cast<const double*>(vertexData);
    self->current.emplace_back(v[0], v[1], v[2]);
  } catch (const std::bad_alloc&) {
    self->fail(OdError(eOutOfMemory));
  }
}

void PolygonTessellator::tessEndCallback(void* data) {
  PolygonTessellator* self = collector(data);
  if (self->m_failure) return;
  try {
    // The finished primitive is copied into its list, and current is emptied below for the next
    // one. Any other type, such as a line loop, fails the run.
    switch (self->mode) {
      case kGlTriangles: self->triangles.push_back(self->current); break;
      case kGlTriangleStrip: self->strips.push_back(self->current); break;
      case kGlTriangleFan: self->fans.push_back(self->current); break;
      default: self->fail(OdError(OdString("Tessellation with an invalid mode!"))); break;
    }
  } catch (const std::bad_alloc&) {
    self->fail(OdError(eOutOfMemory));
  }
  self->current.clear();
}

// GLU calls this when it needs a vertex that the input lacks, for instance where a bow-tie outline
// crosses itself, and later passes the pointer from outData to tessVertexCallback. There is no
// early return after a failure, because GLU still needs a vertex to go on with.
void PolygonTessellator::tessCombineCallback(double coords[3], void* /*neighbours*/[4], float /*weights*/[4],
                                             void** outData, void* data) {
  PolygonTessellator* self = collector(data);
  *outData = nullptr;
  try {
    // The vertex data is nothing but its coordinates, so no weighting is needed.
    auto block = std::make_unique<std::array<double, 3>>(std::array<double, 3>{coords[0], coords[1], coords[2]});
    *outData = block->data();
    // Each vertex has its own heap block, so growth of combined moves the owners but not the
    // coordinates GLU points to. If push_back throws, block is freed on leaving the try, and the
    // handler replaces the pointer already stored in outData.
    self->combined.push_back(std::move(block));
  } catch (const std::bad_alloc&) {
    self->fail(OdError(eOutOfMemory));
    // GLU needs some vertex data; the run is failed anyway, so any stable block will do.
    static double fallback[3] = {0.0, 0.0, 0.0};
    *outData = fallback;
  }
}

void PolygonTessellator::tessErrorCallback(unsigned int errorCode, void* data) {
  if (data == nullptr) return;
  // GLU's complaints about the input (missing combine, coordinates too large) do not stop a run;
  // running out of memory loses triangles, so that one fails it.
  if (errorCode == GLU_OUT_OF_MEMORY) collector(data)->fail(OdError(eOutOfMemory));
}

void PolygonTessellator::clearPrimitives() {
  current.clear();
  triangles.clear();
  fans.clear();
  strips.clear();
}

// On success the primitives stay in the lists for the caller to convert and clear; on a recorded
// failure they are cleared before the throw.
template <class P>
void PolygonTessellator::run(const std::vector<std::vector<P>>& loops) {
  std::size_t total = 0;
  for (const auto& loop : loops) {
    total += loop.size();
    for (const P& p : loop) {
      // GLU's sweep is not defined on NaN or infinite coordinates.
      if (!finite(p)) throw OdError(eInvalidInput, OdString("Tessellation of a loop with a non-finite coordinate"));
    }
  }
  if (total == 0) return;
  // Sized once for all loops, since GLU keeps pointers into it until the polygon ends and a
  // reallocation would break them. Loops of 4 and 3 points need 21 doubles.
  std::vector<double> buffer(3 * total);
  clearPrimitives();
  m_failure.reset();

  tessellator = gluNewTess();
  if (tessellator == nullptr) throw OdError(eOutOfMemory);
  // The tessellator and the combined vertices go whatever happens below.
  struct RunGuard {
    // Declared after buffer and so destroyed before it: the tessellator goes while the coordinates
    // it was given still exist.
    PolygonTessellator& self;
    ~RunGuard() {
      if (self.tessellator != nullptr) gluDeleteTess(self.tessellator);
      self.tessellator = nullptr;
      self.combined.clear();
    }
  } guard{*this};
  using Callback = _GLUfuncptr;
  // GLU takes every callback as one generic function pointer type, so the compiler cannot check
  // the signatures. Each function must match the data-passing form it is registered for.
  gluTessCallback(tessellator, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&tessBeginCallback));
  gluTessCallback(tessellator, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&tessVertexCallback));
  gluTessCallback(tessellator, GLU_TESS_END_DATA, reinterpret_cast<Callback>(&tessEndCallback));
  gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&tessCombineCallback));
  gluTessCallback(tessellator, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&tessErrorCallback));
  // A point in a hole lies within two loops and stays empty; an island inside that hole lies
  // within three and is filled.
  gluTessProperty(tessellator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);

  // this comes back as the data argument of the callbacks.
  gluTessBeginPolygon(tessellator, this);
  std::size_t slot = 0;
  for (std::size_t l = 0; l < loops.size(); ++l) {
    const auto& loop = loops[l];
    gluTessBeginContour(tessellator);
    for (std::size_t k = 0; k < loop.size(); ++k) {
      // The outer loop as given, holes reversed.
      const OdGePoint3d p = lift(loop[l == 0 ? k : loop.size() - 1 - k]);
      // slot counts on across the loops, giving each vertex its own three doubles.
      double* v = &buffer[3 * slot++];
      v[0] = p.x;
      v[1] = p.y;
      v[2] = p.z;
      // v is passed twice: as the position to tessellate and as the vertex data handed back to
      // tessVertexCallback.
      gluTessVertex(tessellator, v, v);
    }
    gluTessEndContour(tessellator);
  }
  gluTessEndPolygon(tessellator);

  if (m_failure) {
    // GLU has returned: now the failure recorded inside a callback can be raised.
    const OdError failure = *m_failure;
    // The failure has to be copied before this reset, which frees the recorded object.
    m_failure.reset();
    clearPrimitives();
    throw failure;
  }
}

std::vector<Triangle2D> PolygonTessellator::toTriangles2d() const {
  std::vector<Triangle2D> out;
  emitTriangles(triangles, fans, strips, out,
                [](std::vector<Triangle2D>& o, const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
                  const Triangle2D t(a.convert2d(), b.convert2d(), c.convert2d());
                  const OdGeTol& tol = OdGeContext::gTol;
                  // Corners that coincide within the global tolerance are rejected first; the area
                  // test then removes thin slivers whose corners are distinct.
                  if (t.p0.isEqualTo(t.p1, tol) || t.p1.isEqualTo(t.p2, tol) || t.p0.isEqualTo(t.p2, tol)) return;
                  if (t.area() > kPlanarMinTriangleArea) o.push_back(t);
                });
  return out;
}

std::vector<Triangle3D> PolygonTessellator::toTriangles3d() const {
  std::vector<Triangle3D> out;
  emitTriangles(triangles, fans, strips, out,
                [](std::vector<Triangle3D>& o, const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
                  const Triangle3D t(a, b, c);
                  if (t.isValid()) o.push_back(t);
                });
  return out;
}

std::vector<Triangle2D> PolygonTessellator::tessellate(const std::vector<std::vector<OdGePoint2d>>& loops) {
  run(loops);
  std::vector<Triangle2D> out = toTriangles2d();
  clearPrimitives();
  return out;
}

std::vector<Triangle3D> PolygonTessellator::tessellate(const std::vector<std::vector<OdGePoint3d>>& loops) {
  run(loops);
  std::vector<Triangle3D> out = toTriangles3d();
  clearPrimitives();
  return out;
}

std::vector<Triangle2D> tessellate2d(const std::vector<std::vector<OdGePoint2d>>& loops) {
  if (loops.empty()) return {};
  PolygonTessellator tessellator;
  return tessellator.tessellate(loops);
}

std::vector<Triangle3D> triangulateLoops3d(const std::vector<std::vector<OdGePoint3d>>& loops) {
  if (loops.empty()) return {};
  PolygonTessellator tessellator;
  return tessellator.tessellate(loops);
}

namespace {

// Start points suffice because in a closed chain each edge ends where the next begins: four edges
// give four points, and GLU closes the contour itself.
std::vector<OdGePoint2d> startPointsOf(const std::vector<WallEdge>& loop) {
  std::vector<OdGePoint2d> pts;
  pts.reserve(loop.size());
  for (const WallEdge& e : loop) pts.push_back(e.getSegment().startPoint());
  return pts;
}

}  // namespace

std::vector<Triangle2D> triangulateWallEdgeLoop(const std::vector<WallEdge>& loop) {
  if (!VhGeometric::_isValidLoop(loop)) return {};
  return tessellate2d({startPointsOf(loop)});
}

std::vector<Triangle2D> triangulateWallEdgeRegion(const WallEdgeLoops& region) {
  if (!VhGeometric::_isValidLoop(region.outer)) return {};
  std::vector<std::vector<OdGePoint2d>> loops{startPointsOf(region.outer)};
  for (const auto& hole : region.holes) {
    // The area of a skipped hole stays filled.
    if (VhGeometric::_isValidLoop(hole)) loops.push_back(startPointsOf(hole));
  }
  return tessellate2d(loops);
}

std::vector<Triangle2D> triangulateHoledPolygon2d(const HoledPolygon<OdGePoint2d>& polygon) {
  // The braces make a list of one element, the outer loop, which must stand first because run()
  // reverses the later ones.
  std::vector<std::vector<OdGePoint2d>> loops{polygon.outer};
  loops.insert(loops.end(), polygon.holes.begin(), polygon.holes.end());
  return tessellate2d(loops);
}

std::vector<Triangle3D> triangulateHoledPolygon3d(const HoledPolygon<OdGePoint3d>& polygon) {
  std::vector<std::vector<OdGePoint3d>> loops{polygon.outer};
  loops.insert(loops.end(), polygon.holes.begin(), polygon.holes.end());
  return triangulateLoops3d(loops);
}
