#pragma once
// Draws the entities of a block and keeps the triangles of their surfaces, in world coordinates:
// the faces of shells and meshes, filled polygons, and circles and closed arcs drawn filled.
// Outlines, lines and text are dropped. Entities that are invisible or on a layer that is off
// or frozen are left out, nested drawables included. Of the traits, only the layer and the fill
// decide what is kept.
// A drawable whose world drawing leaves the rest to the views is drawn once more for a viewport
// of the collector's own: a parallel view from above with no viewport record (a null
// viewportObjectId), which the drawing's owner takes for a viewport that none of its views shows.

#include <vector>

#include "od/gi/OdGiGeometrySimplifier.h"
#include "od/gi/OdGiStoredSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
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

  // A parallel view looking down the z axis, eye coordinates the world's, a pixel the size of
  // the deviation.
  struct ExportViewport : OdGiViewport {
    OdStlTriangleCollector* c = nullptr;
    OdGeMatrix3d getModelToEyeTransform() const override { return OdGeMatrix3d::kIdentity; }
    OdGeMatrix3d getEyeToModelTransform() const override { return OdGeMatrix3d::kIdentity; }
    OdGeMatrix3d getWorldToEyeTransform() const override { return OdGeMatrix3d::kIdentity; }
    OdGeMatrix3d getEyeToWorldTransform() const override { return OdGeMatrix3d::kIdentity; }
    bool isPerspective() const override { return false; }
    bool doPerspective(OdGePoint3d&) const override { return false; }
    bool doInversePerspective(OdGePoint3d&) const override { return false; }
    void getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& pixelDensity, bool) const override;
    OdGePoint3d getCameraLocation() const override { return OdGePoint3d(0.0, 0.0, 1.0); }
    OdGePoint3d getCameraTarget() const override { return OdGePoint3d::kOrigin; }
    OdGeVector3d getCameraUpVector() const override { return OdGeVector3d::kYAxis; }
    OdGeVector3d viewDir() const override { return OdGeVector3d::kZAxis; }
    OdUInt32 viewportId() const override { return 0; }
    OdInt16 acadWindowId() const override { return 0; }
    void getViewportDcCorners(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const override;
    bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double&, double&) const override {
      clipFront = clipBack = false;
      return false;
    }
  };
  struct ViewportDraw : OdGiViewportDraw {
    OdStlTriangleCollector* c = nullptr;
    ExportViewport* vp = nullptr;
    OdGiGeometry& rawGeometry() const override { return *c; }
    OdGiViewportGeometry& geometry() const override { return *c; }
    OdGiSubEntityTraits& subEntityTraits() const override { return *c; }
    double deviation(int, const OdGePoint3d&) const override { return c->deviation(); }
    OdGiViewport& viewport() const override { return *vp; }
    OdDbStub* viewportObjectId() const override { return nullptr; }
  };

  // Draws one entity or nested drawable with its own traits; those of its container come back
  // afterwards.
  template <class Drawn, class ApplyTraits>
  void drawWithTraits(const Drawn* drawn, ApplyTraits&& applyTraits);
  bool layerHidden() const;

  WorldDraw m_wd;
  ExportViewport m_vp;
  ViewportDraw m_vd;
  std::vector<OdStlTriangle> m_triangles;
  bool m_surface = false;  // inside a polygon or shell: a surface whatever the fill trait says
  int m_depth = 0;
};
