#pragma once
// The walk every vectorizer shares: one root drawable and what it nests, each drawable's
// attributes turned into the traits in force while it draws (its container's back afterwards),
// its world drawing first and its viewport drawing when the world drawing leaves the rest to
// the view. Towards the drawables the vectorizer is the drawing context of both kinds and the
// geometry they draw with; every primitive goes on to a destination (a geometry simplifier, a
// recorder) with the model transforms pushed and, when an eye-to-output transform other than
// eye-to-world is set, in output coordinates.
//
// Trait resolution: the effective traits of the moment name a colour by colour or by index,
// never by layer or by block (by layer takes the layer's colour, by block the colour the
// container drew with; at the root by block is white), the layer's transparency, lineweight and
// linetype where the drawable asks for them by layer. In shaded render modes every closed shape
// is filled: fillType() answers kOdGiFillAlways there, so a simplifier destination turns shells,
// polygons and filled circles into faces. Nothing is culled: what a drawable draws reaches the
// destination wherever it lies.
//
// Subclasses hook in with doDraw (called for the root and for every nested drawable before it is
// drawn; call the base to draw it) and with begin/endViewVectorization around a view's drawing.

#include "od/base/OdCmTransparency.h"
#include "od/db/OdDb.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiStoredSubEntityTraits.h"
#include "od/gi/OdGiViewport.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/gs/OdGsView.h"

class OdGiContext;
class OdGiDrawable;

// The traits a primitive is drawn with once nothing is left to its layer or container.
struct OdGsEffectiveTraits {
  OdCmEntityColor color;  // by colour or by index
  OdDbStub* layer = nullptr;
  OdDbStub* lineType = nullptr;  // null: continuous
  OdDb::LineWeight lineWeight = OdDb::kLnWtByLwDefault;
  OdCmTransparency transparency;  // by alpha
  OdGiFillType fillType = kOdGiFillNever;
  const OdCmEntityColor& trueColor() const { return color; }
};

class OdGsBaseVectorizer : public OdGiWorldDraw, public OdGiGeometry, public OdGiStoredSubEntityTraits {
public:
  // Nesting deeper than this is a block that contains itself: the walk stops there.
  static constexpr int kMaxNesting = 64;

  OdGsBaseVectorizer();
  OdGsBaseVectorizer(const OdGsBaseVectorizer&) = delete;
  OdGsBaseVectorizer& operator=(const OdGsBaseVectorizer&) = delete;

  // Where the drawables' primitives go; null drops them. May change while a view is vectorized
  // (the output transform moves with it).
  void setDestination(OdGiGeometry* pDestination);
  OdGiGeometry* destination() const { return m_destination; }
  // The viewport the drawables' viewport drawing asks about, and the viewport record they are
  // told they draw into (null: a viewport of no view of the document).
  void attachViewport(OdGiViewport* pViewport, OdDbStub* viewportObjectId = nullptr) {
    m_viewport = pViewport;
    m_viewportObjectId = viewportObjectId;
  }
  OdGiViewport* vectorizedViewport() const { return m_viewport; }
  void setGiContext(OdGiContext* pContext) { m_context = pContext; }
  void setRenderMode(OdGsView::RenderMode mode) { m_renderMode = mode; }
  OdGsView::RenderMode renderMode() const { return m_renderMode; }
  bool isShadedMode() const;

  // Eye coordinates of the viewport to world; identity without a viewport.
  virtual OdGeMatrix3d getEyeToWorldTransform() const;
  // What the destination receives: output = eyeToOutput * worldToEye * world. Unset, the output
  // is in world coordinates. Takes effect at once, also while a view is vectorized.
  void setEyeToOutputTransform(const OdGeMatrix3d& eyeToOutput);
  OdGeMatrix3d eyeToOutputTransform() const;

  // Around one view's drawing: traits and nesting start afresh, the output transform is pushed
  // onto the destination (and popped at the end).
  virtual void beginViewVectorization();
  virtual void endViewVectorization();
  // Draws one drawable (the root or a nested one) with its own traits.
  virtual void doDraw(OdUInt32 drawableFlags, const OdGiDrawable* pDrawable);

  // The traits in force, resolved.
  OdGsEffectiveTraits effectiveTraits() const;
  // A colour as the current drawable would draw it: by colour or by index.
  OdCmEntityColor effectiveColor(const OdCmEntityColor& color) const;
  OdCmTransparency effectiveTransparency() const;
  OdDb::LineWeight effectiveLineWeight() const;
  OdDbStub* effectiveLinetype() const;
  // Whether the current layer is off or frozen.
  bool layerHidden() const;
  int nestingDepth() const { return m_depth; }
  OdGiViewportDraw& viewportDrawContext() { return m_vd; }

  // OdGiWorldDraw
  OdGiGeometry& rawGeometry() const override;
  OdGiWorldGeometry& geometry() const override;
  OdGiSubEntityTraits& subEntityTraits() const override;
  OdGiContext* context() const override { return m_context; }
  double deviation(int deviationType, const OdGePoint3d& pointOnCurve) const override;

  // OdGiSubEntityTraits: the effective fill.
  OdGiFillType fillType() const override;

  // OdGiGeometry: handed on to the destination; draw nests the drawable.
  void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override;
  void circle(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint, const OdGePoint3d& thirdPoint) override;
  void polyline(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal = nullptr,
                OdGsMarker baseSubEntMarker = kNullSubentIndex) override;
  void polygon(OdInt32 numVertices, const OdGePoint3d* vertexList) override;
  void shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
             const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr,
             const OdGiVertexData* pVertexData = nullptr) override;
  void mesh(OdInt32 numRows, OdInt32 numColumns, const OdGePoint3d* vertexList, const OdGiEdgeData* pEdgeData = nullptr,
            const OdGiFaceData* pFaceData = nullptr, const OdGiVertexData* pVertexData = nullptr) override;
  void circularArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                   const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType = kOdGiArcSimple) override;
  void circularArc(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint, const OdGePoint3d& thirdPoint,
                   OdGiArcType arcType = kOdGiArcSimple) override;
  void worldLine(const OdGePoint3d points[2]) override;
  void polylineEye(OdInt32 numVertices, const OdGePoint3d* vertexList) override;
  void polygonEye(OdInt32 numVertices, const OdGePoint3d* vertexList) override;
  void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction, double height,
            double width, double oblique, const OdString& msg) override;
  void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction, const OdChar* msg,
            OdInt32 length, bool raw, const OdGiTextStyle* pTextStyle) override;
  void rasterImageDc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                     const OdGiRasterImage* pImage, bool transparency = false) override;
  void draw(const OdGiDrawable* pDrawable) override;
  void pushModelTransform(const OdGeMatrix3d& xMat) override;
  void pushModelTransform(const OdGeVector3d& normal) override;
  void popModelTransform() override;
  OdGeMatrix3d getModelToWorldTransform() const override;
  OdGeMatrix3d getWorldToModelTransform() const override;
  void pushClipBoundary(OdGiClipBoundary* pBoundary) override;
  void popClipBoundary() override;

protected:
  // The flags a drawable's attributes answered, as it starts to draw.
  virtual void drawableAttributesSet(const OdGiDrawable* /*pDrawable*/, OdUInt32 /*flags*/) {}
  // The traits of a drawable that sets nothing.
  void resetTraits();
  // What a by-block linetype stands for in the drawable being drawn.
  OdDbStub* byBlockLinetype() const { return m_byBlockLinetype; }

private:
  struct ViewportDraw : OdGiViewportDraw {
    OdGsBaseVectorizer* v = nullptr;
    OdGiGeometry& rawGeometry() const override { return *v; }
    OdGiViewportGeometry& geometry() const override { return *v; }
    OdGiSubEntityTraits& subEntityTraits() const override { return *v; }
    OdGiContext* context() const override { return v->m_context; }
    OdGiViewport& viewport() const override;
    OdDbStub* viewportObjectId() const override { return v->m_viewportObjectId; }
    double deviation(int type, const OdGePoint3d& p) const override { return v->deviation(type, p); }
  };
  // A viewport that answers identity transforms, for a vectorizer given none.
  struct NoViewport;
  // The properties of the layer last asked about, read once per vectorization.
  struct LayerInfo {
    OdDbStub* id = nullptr;
    bool valid = false;
    bool found = false;
    bool hidden = false;
    OdCmEntityColor color;
    OdCmTransparency transparency;
    OdDb::LineWeight lineWeight = OdDb::kLnWtByLwDefault;
    OdDbStub* lineType = nullptr;
  };
  const LayerInfo& layerInfo(OdDbStub* layer) const;
  // The eye-to-output transform composed with world-to-eye; identity when output is world.
  OdGeMatrix3d worldToOutput() const;
  void applyOutputTransform();
  void releaseOutputTransform();

  OdGiGeometry* m_destination = nullptr;
  OdGiViewport* m_viewport = nullptr;
  OdDbStub* m_viewportObjectId = nullptr;
  OdGiContext* m_context = nullptr;
  OdGsView::RenderMode m_renderMode = OdGsView::k2DOptimized;
  ViewportDraw m_vd;
  bool m_hasEyeToOutput = false;
  OdGeMatrix3d m_eyeToOutput;
  bool m_inView = false;
  bool m_outputPushed = false;
  OdGeMatrix3d m_worldToOutput;  // pushed onto the destination while a view is vectorized
  OdGeMatrix3d m_outputToWorld;
  int m_depth = 0;
  OdCmEntityColor m_byBlockColor{255, 255, 255};
  OdDbStub* m_byBlockLinetype = nullptr;
  mutable LayerInfo m_layerCache;
};
