#include "od/gi/OdGiTessellator.h"

#include <GL/glu.h>

#include <cmath>
#include <deque>
#include <vector>

namespace {

struct TessState {
  std::vector<OdGePoint3d> out;
  std::deque<OdGePoint3d> combined;  // stable addresses for vertices the tessellator makes
  bool failed = false;
};

void onVertex(void* vertex, void* user) {
  static_cast<TessState*>(user)->out.push_back(*static_cast<const OdGePoint3d*>(vertex));
}
void onBegin(GLenum, void*) {}
void onEnd(void*) {}
// Only triangles come out while an edge-flag callback is installed.
void onEdgeFlag(GLboolean, void*) {}
void onError(GLenum, void* user) { static_cast<TessState*>(user)->failed = true; }
void onCombine(GLdouble coords[3], void*[4], GLfloat[4], void** outData, void* user) {
  auto* st = static_cast<TessState*>(user);
  st->combined.emplace_back(coords[0], coords[1], coords[2]);
  *outData = &st->combined.back();
}

// One tessellator per thread, made at its first polygon and kept: its callbacks and properties
// are set again for each polygon, and each polygon starts the tessellator afresh.
struct ThreadTessellator {
  GLUtesselator* tess = nullptr;
  ThreadTessellator() : tess(gluNewTess()) {}
  ~ThreadTessellator() {
    if (tess != nullptr) gluDeleteTess(tess);
  }
  ThreadTessellator(const ThreadTessellator&) = delete;
  ThreadTessellator& operator=(const ThreadTessellator&) = delete;
};

}  // namespace

bool odgiTriangulateLoops(const std::vector<std::vector<OdGePoint3d>>& loops, const OdGeVector3d& normal,
                          OdGiWindingRule rule, std::vector<OdGePoint3d>& triangles) {
  // GLU's sweep is undefined on coordinates that are no numbers: such loops are refused.
  std::size_t vertices = 0;
  for (const auto& loop : loops) {
    for (const OdGePoint3d& p : loop)
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    if (loop.size() >= 3) vertices += loop.size();
  }
  thread_local ThreadTessellator mine;
  GLUtesselator* const tess = mine.tess;
  if (tess == nullptr) return false;
  TessState st;
  using Cb = _GLUfuncptr;
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Cb>(onBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Cb>(onVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Cb>(onEnd));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Cb>(onEdgeFlag));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Cb>(onError));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Cb>(onCombine));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, rule == OdGiWindingRule::kOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
  gluTessNormal(tess, normal.x, normal.y, normal.z);
  // GLU keeps pointers to the coordinates until the polygon ends: one array made at its size
  // holds them in place.
  std::vector<GLdouble> coords;
  coords.reserve(3 * vertices);
  st.out.reserve(3 * vertices);
  gluTessBeginPolygon(tess, &st);
  for (const auto& loop : loops) {
    if (loop.size() < 3) continue;
    gluTessBeginContour(tess);
    for (const OdGePoint3d& p : loop) {
      coords.insert(coords.end(), {p.x, p.y, p.z});
      gluTessVertex(tess, coords.data() + coords.size() - 3, const_cast<OdGePoint3d*>(&p));
    }
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  if (st.failed || st.out.size() % 3 != 0) return false;
  triangles.insert(triangles.end(), st.out.begin(), st.out.end());
  return true;
}
