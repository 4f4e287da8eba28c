#include "od/gi/OdGiTessellator.h"

#include <GL/glu.h>

#include <cmath>
#include <deque>
#include <memory>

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

struct TessDeleter {
  void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

}  // namespace

bool odgiTriangulateLoops(const std::vector<std::vector<OdGePoint3d>>& loops, const OdGeVector3d& normal,
                          OdGiWindingRule rule, std::vector<OdGePoint3d>& triangles) {
  // GLU's sweep is undefined on coordinates that are no numbers: such loops are refused.
  for (const auto& loop : loops)
    for (const OdGePoint3d& p : loop)
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
  if (!tess) return false;
  TessState st;
  using Cb = _GLUfuncptr;
  gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<Cb>(onBegin));
  gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<Cb>(onVertex));
  gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<Cb>(onEnd));
  gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Cb>(onEdgeFlag));
  gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<Cb>(onError));
  gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<Cb>(onCombine));
  gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE,
                  rule == OdGiWindingRule::kOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
  gluTessNormal(tess.get(), normal.x, normal.y, normal.z);
  // GLU keeps pointers to the coordinates until the polygon ends: copy them into stable storage.
  std::deque<std::vector<GLdouble>> coords;
  gluTessBeginPolygon(tess.get(), &st);
  for (const auto& loop : loops) {
    if (loop.size() < 3) continue;
    gluTessBeginContour(tess.get());
    for (const OdGePoint3d& p : loop) {
      coords.push_back({p.x, p.y, p.z});
      gluTessVertex(tess.get(), coords.back().data(), const_cast<OdGePoint3d*>(&p));
    }
    gluTessEndContour(tess.get());
  }
  gluTessEndPolygon(tess.get());
  if (st.failed || st.out.size() % 3 != 0) return false;
  triangles.insert(triangles.end(), st.out.begin(), st.out.end());
  return true;
}
