#pragma once
// Draws the entities of a block and keeps the triangles of their surfaces, in world coordinates:
// the faces of shells and meshes, filled polygons, and circles and closed arcs drawn filled.
// Outlines, lines and text are dropped. Entities that are invisible or on a layer that is off
// or frozen are left out, nested drawables included. Of the traits, only the layer and the fill
// decide what is kept.

#include <vector>

#include "od/gi/OdGiGeometrySimplifier.h"
#include "od/gi/OdGiStoredSubEntityTraits.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/stl/OdStlTriangle.h"

class OdDbBlockTableRecord;
class OdDbEntity;

class OdStlTriangleCollector : public OdGiGeometrySimplifier, public OdGiStoredSubEntityTraits {
public:
  // deviation: the chord deviation for curves (see OdGiGeometrySimplifier::setDeviation).
  explicit OdStlTriangleCollector(double deviation);
  OdStlTriangleCollector(const OdStlTriangleCollector&) = delete;
  OdStlTriangleCollector& operator=(const OdStlTriangleCollector&) = delete;

  // Draws every live entity of the block, in its order.
  void collect(const OdDbBlockTableRecord* pBlock);
  const std::vector<OdStlTriangle>& triangles() const { return m_triangles; }

  // Geometry.
  void triangleOut(const OdGePoint3d* vertices, const OdGeVector3d* pNormal) override;
  void polygon(OdInt32 numVertices, const OdGePoint3d* vertexList) override;
  void shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
             const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr,
             const OdGiVertexData* pVertexData = nullptr) override;
  void text(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, double, double, double,
            const OdString&) override {}
  void text(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdChar*, OdInt32, bool,
            const OdGiTextStyle*) override {}
  void draw(const OdGiDrawable* pDrawable) override;

protected:
  bool isFilled() const override;

private:
  struct WorldDraw : OdGiWorldDraw {
    OdStlTriangleCollector* c = nullptr;
    OdGiGeometry& rawGeometry() const override { return *c; }
    OdGiWorldGeometry& geometry() const override { return *c; }
    OdGiSubEntityTraits& subEntityTraits() const override { return *c; }
    double deviation(int, const OdGePoint3d&) const override { return c->deviation(); }
  };

  // Draws one entity or nested drawable with its own traits; those of its container come back
  // afterwards.
  template <class Drawn, class ApplyTraits>
  void drawWithTraits(const Drawn* drawn, ApplyTraits&& applyTraits);
  bool layerHidden() const;

  WorldDraw m_wd;
  std::vector<OdStlTriangle> m_triangles;
  bool m_surface = false;  // inside a polygon or shell: a surface whatever the fill trait says
  int m_depth = 0;
};
