#include "od/stl/OdStlTriangleCollector.h"

#include <cmath>
#include <utility>

#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbObjectId.h"
#include "od/gi/OdGiDrawable.h"
#include "od/gi/OdGiEntityTraits.h"

namespace {

// Nesting deeper than this is a block that contains itself: it stops there.
constexpr int kMaxNesting = 64;
// A triangle whose edges make a sine below this is a sliver without a facing: |a x b| is
// compared with |a| |b|, so the test does not depend on the drawing's size.
constexpr double kDegenerateSine = 1e-12;

bool isFinite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

OdStlTriangleCollector::OdStlTriangleCollector(double deviation) {
  m_wd.c = this;
  m_vp.c = this;
  m_vd.c = this;
  m_vd.vp = &m_vp;
  setDrawContext(&m_wd);
  setDeviation(std::isfinite(deviation) ? deviation : 0.0);
}

void OdStlTriangleCollector::ExportViewport::getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& pixelDensity,
                                                                        bool) const {
  const double perUnit = 1.0 / c->deviation();
  pixelDensity.set(perUnit, perUnit);
}

void OdStlTriangleCollector::ExportViewport::getViewportDcCorners(OdGePoint2d& lowerLeft,
                                                                  OdGePoint2d& upperRight) const {
  // The whole plane: nothing is left out for lying outside a field.
  constexpr double kUnbounded = 1e20;
  lowerLeft.set(-kUnbounded, -kUnbounded);
  upperRight.set(kUnbounded, kUnbounded);
}

bool OdStlTriangleCollector::isFilled() const { return m_surface || m_fill == kOdGiFillAlways; }

bool OdStlTriangleCollector::layerHidden() const {
  if (m_layer == nullptr) return false;
  OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::cast(OdDbObjectId(m_layer).openObject().get());
  return layer.get() != nullptr && (layer->isOff() || layer->isFrozen());
}

template <class Drawn, class ApplyTraits>
void OdStlTriangleCollector::drawWithTraits(const Drawn* drawn, ApplyTraits&& applyTraits) {
  if (drawn == nullptr || m_depth >= kMaxNesting) return;
  OdDbStub* const savedLayer = m_layer;
  const OdGiFillType savedFill = m_fill;
  const bool savedSurface = m_surface;
  // A nested entity without a layer of its own is on its container's layer.
  m_fill = kOdGiFillNever;
  m_surface = false;
  ++m_depth;
  const OdUInt32 flags = applyTraits();
  // What the world drawing leaves to the views is drawn for the export's own viewport.
  if ((flags & OdGiDrawable::kDrawableIsInvisible) == 0 && !layerHidden() && !drawn->worldDraw(&m_wd))
    drawn->viewportDraw(&m_vd);
  --m_depth;
  m_layer = savedLayer;
  m_fill = savedFill;
  m_surface = savedSurface;
}

void OdStlTriangleCollector::collect(const OdDbBlockTableRecord* pBlock) {
  if (pBlock == nullptr) return;
  for (const OdDbObjectId& id : pBlock->entityIds()) {
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject());
    if (entity.isNull()) continue;
    m_layer = nullptr;
    drawWithTraits(entity.get(), [&] { return odGiApplyEntityTraits(entity.get(), this); });
  }
}

void OdStlTriangleCollector::draw(const OdGiDrawable* pDrawable) {
  drawWithTraits(pDrawable, [&] { return pDrawable->setAttributes(this); });
}

void OdStlTriangleCollector::polygon(OdInt32 numVertices, const OdGePoint3d* vertexList) {
  const bool saved = std::exchange(m_surface, true);
  OdGiGeometrySimplifier::polygon(numVertices, vertexList);
  m_surface = saved;
}

void OdStlTriangleCollector::shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                                   const OdInt32* faceList, const OdGiEdgeData* pEdgeData,
                                   const OdGiFaceData* pFaceData, const OdGiVertexData* pVertexData) {
  const bool saved = std::exchange(m_surface, true);
  OdGiGeometrySimplifier::shell(numVertices, vertexList, faceListSize, faceList, pEdgeData, pFaceData, pVertexData);
  m_surface = saved;
}

void OdStlTriangleCollector::triangleOut(const OdGePoint3d* vertices, const OdGeVector3d* pNormal) {
  if (vertices == nullptr) return;
  OdStlTriangle t{{vertices[0], vertices[1], vertices[2]}};
  if (!isFinite(t.vertices[0]) || !isFinite(t.vertices[1]) || !isFinite(t.vertices[2])) {
    m_triangles.push_back(t);  // the writer refuses it: a broken coordinate is not dropped unseen
    return;
  }
  const OdGeVector3d a = t.vertices[1] - t.vertices[0];
  const OdGeVector3d b = t.vertices[2] - t.vertices[0];
  const OdGeVector3d n = a.crossProduct(b);
  if (!(n.length() > kDegenerateSine * a.length() * b.length())) return;
  // The face's own normal is the facing the entity drew; a triangulation that turned the
  // triangle over is put right, since the file carries the facing only in the vertex order.
  if (pNormal != nullptr && n.dotProduct(*pNormal) < 0.0) std::swap(t.vertices[1], t.vertices[2]);
  m_triangles.push_back(t);
}
