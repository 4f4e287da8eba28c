#pragma once
// Draws the entities of a block and keeps the triangles of their surfaces, in world coordinates:
// the faces of shells and meshes, filled polygons, and circles and closed arcs drawn filled.
// Outlines, lines and text are dropped. Entities that are invisible or on a layer that is off
// or frozen are left out, nested drawables included.

#include <vector>

#include "od/gi/OdGiGeometrySimplifier.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/stl/OdStlTriangle.h"

class OdDbBlockTableRecord;
class OdDbEntity;

class OdStlTriangleCollector : public OdGiGeometrySimplifier, public OdGiSubEntityTraits {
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

  // Traits: only the layer and the fill decide what is kept; the rest is accepted and ignored.
  void setColor(OdUInt16) override {}
  void setTrueColor(const OdCmEntityColor&) override {}
  void setLayer(OdDbStub* layerId) override { m_layer = layerId; }
  void setLineType(OdDbStub*) override {}
  void setSelectionMarker(OdGsMarker) override {}
  void setFillType(OdGiFillType fillType) override { m_fill = fillType; }
  void setLineWeight(OdDb::LineWeight) override {}
  void setLineTypeScale(double) override {}
  void setThickness(double) override {}
  void setPlotStyleName(OdDb::PlotStyleNameType, OdDbStub* = nullptr) override {}
  void setMaterial(OdDbStub*) override {}
  void setMapper(const OdGiMapper*) override {}
  void setVisualStyle(OdDbStub*) override {}
  void setTransparency(const OdCmTransparency&) override {}
  void setDrawFlags(OdUInt32) override {}
  void setSelectionGeom(bool) override {}
  void setShadowFlags(ShadowFlags) override {}
  void setSectionable(bool) override {}
  void setSelectionFlags(SelectionFlags) override {}
  void setSecondaryTrueColor(const OdCmEntityColor&) override {}
  void setLineStyleModifiers(const OdGiDgLinetypeModifiers*) override {}

  OdUInt16 color() const override { return 0; }
  OdCmEntityColor trueColor() const override { return OdCmEntityColor(); }
  OdDbStub* layer() const override { return m_layer; }
  OdDbStub* lineType() const override { return nullptr; }
  OdGiFillType fillType() const override { return m_fill; }
  OdDb::LineWeight lineWeight() const override { return OdDb::kLnWtByLwDefault; }
  double lineTypeScale() const override { return 1.0; }
  double thickness() const override { return 0.0; }
  OdDb::PlotStyleNameType plotStyleNameType() const override { return OdDb::kPlotStyleNameByLayer; }
  OdDbStub* plotStyleNameId() const override { return nullptr; }
  OdDbStub* material() const override { return nullptr; }
  const OdGiMapper* mapper() const override { return nullptr; }
  OdDbStub* visualStyle() const override { return nullptr; }
  OdCmTransparency transparency() const override { return OdCmTransparency(); }
  OdUInt32 drawFlags() const override { return 0; }
  bool selectionGeom() const override { return false; }
  ShadowFlags shadowFlags() const override { return kShadowsCastAndReceive; }
  bool sectionable() const override { return false; }
  SelectionFlags selectionFlags() const override { return kNoSelectionFlags; }
  OdCmEntityColor secondaryTrueColor() const override { return OdCmEntityColor(); }
  const OdGiDgLinetypeModifiers* lineStyleModifiers() const override { return nullptr; }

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
  OdDbStub* m_layer = nullptr;
  OdGiFillType m_fill = kOdGiFillNever;
  bool m_surface = false;  // inside a polygon or shell: a surface whatever the fill trait says
  int m_depth = 0;
};
