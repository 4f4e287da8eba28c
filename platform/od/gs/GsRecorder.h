#pragma once
// The device's vectorizer: draws one root drawable (and what it nests) for one view, resolving
// traits (ByLayer and ByBlock colours, palette indices, transparency, lineweights) and
// recording the result as GsGraphics in world coordinates. Curves and fills come through the
// geometry simplifier; render mode decides what of a shell is drawn (faces, edges or both).

#include <vector>

#include "od/gi/OdGiGeometrySimplifier.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/gs/GsGraphics.h"
#include "od/gs/OdGsView.h"

class OdGiContext;
class OdGiDrawable;
class OdGiViewport;

// Device pixels per millimetre of lineweight (a 96 dpi screen).
inline constexpr double kGsPixelsPerMm = 96.0 / 25.4;

class GsRecorder : public OdGiGeometrySimplifier, public OdGiSubEntityTraits {
public:
  GsRecorder(OdGiViewport& viewport, OdDbStub* viewportObjectId, OdGsView::RenderMode mode, OdGiContext* context,
             const OdUInt32* palette, GsGraphics& out);

  void record(const OdGiDrawable* root);

  // Geometry the simplifier hands on.
  void polylineOut(OdInt32 numPoints, const OdGePoint3d* pointList) override;
  void triangleOut(const OdGePoint3d* vertices, const OdGeVector3d* pNormal) override;
  void shellFaceOut(const std::vector<std::vector<OdGePoint3d>>& loops, const OdGeVector3d& faceNormal,
                    OdInt32 faceIndex) override;
  void shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
             const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr,
             const OdGiVertexData* pVertexData = nullptr) override;
  void polyline(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal = nullptr,
                OdGsMarker baseSubEntMarker = kNullSubentIndex) override;
  void polylineEye(OdInt32 numVertices, const OdGePoint3d* vertexList) override;
  void polygonEye(OdInt32 numVertices, const OdGePoint3d* vertexList) override;
  void draw(const OdGiDrawable* pDrawable) override;
  void rasterImageDc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                     const OdGiRasterImage* pImage, bool transparency = false) override;

  // Traits.
  void setColor(OdUInt16 color) override { m_color = OdCmEntityColor::fromColorIndex(static_cast<OdInt16>(color)); }
  void setTrueColor(const OdCmEntityColor& color) override { m_color = color; }
  void setLayer(OdDbStub* layerId) override { m_layer = layerId; }
  void setLineType(OdDbStub* lineTypeId) override { m_lineType = lineTypeId; }
  void setSelectionMarker(OdGsMarker marker) override { m_marker = marker; }
  void setFillType(OdGiFillType fillType) override { m_fill = fillType; }
  void setLineWeight(OdDb::LineWeight lineWeight) override { m_lineWeight = lineWeight; }
  void setLineTypeScale(double scale) override { m_ltScale = scale; }
  void setThickness(double thickness) override { m_thickness = thickness; }
  void setPlotStyleName(OdDb::PlotStyleNameType type, OdDbStub* id = nullptr) override {
    m_psType = type;
    m_psId = id;
  }
  void setMaterial(OdDbStub* materialId) override { m_material = materialId; }
  void setMapper(const OdGiMapper* mapper) override { m_mapper = mapper; }
  void setVisualStyle(OdDbStub* visualStyleId) override { m_visualStyle = visualStyleId; }
  void setTransparency(const OdCmTransparency& transparency) override { m_transparency = transparency; }
  void setDrawFlags(OdUInt32 drawFlags) override { m_drawFlags = drawFlags; }
  void setSelectionGeom(bool on) override { m_selectionGeom = on; }
  void setShadowFlags(ShadowFlags flags) override { m_shadow = flags; }
  void setSectionable(bool on) override { m_sectionable = on; }
  void setSelectionFlags(SelectionFlags flags) override { m_selectionFlags = flags; }
  void setSecondaryTrueColor(const OdCmEntityColor& color) override { m_secondary = color; }
  void setLineStyleModifiers(const OdGiDgLinetypeModifiers* m) override { m_modifiers = m; }

  OdUInt16 color() const override { return static_cast<OdUInt16>(m_color.colorIndex()); }
  OdCmEntityColor trueColor() const override { return m_color; }
  OdDbStub* layer() const override { return m_layer; }
  OdDbStub* lineType() const override { return m_lineType; }
  OdGiFillType fillType() const override { return m_fill; }
  OdDb::LineWeight lineWeight() const override { return m_lineWeight; }
  double lineTypeScale() const override { return m_ltScale; }
  double thickness() const override { return m_thickness; }
  OdDb::PlotStyleNameType plotStyleNameType() const override { return m_psType; }
  OdDbStub* plotStyleNameId() const override { return m_psId; }
  OdDbStub* material() const override { return m_material; }
  const OdGiMapper* mapper() const override { return m_mapper; }
  OdDbStub* visualStyle() const override { return m_visualStyle; }
  OdCmTransparency transparency() const override { return m_transparency; }
  OdUInt32 drawFlags() const override { return m_drawFlags; }
  bool selectionGeom() const override { return m_selectionGeom; }
  ShadowFlags shadowFlags() const override { return m_shadow; }
  bool sectionable() const override { return m_sectionable; }
  SelectionFlags selectionFlags() const override { return m_selectionFlags; }
  OdCmEntityColor secondaryTrueColor() const override { return m_secondary; }
  const OdGiDgLinetypeModifiers* lineStyleModifiers() const override { return m_modifiers; }

protected:
  bool isFilled() const override;

private:
  struct WorldDraw : OdGiWorldDraw {
    GsRecorder* r = nullptr;
    OdGiGeometry& rawGeometry() const override { return *r; }
    OdGiWorldGeometry& geometry() const override { return *r; }
    OdGiSubEntityTraits& subEntityTraits() const override { return *r; }
    OdGiContext* context() const override { return r->m_context; }
    double deviation(int, const OdGePoint3d&) const override { return r->deviation(); }
  };
  struct ViewportDraw : OdGiViewportDraw {
    GsRecorder* r = nullptr;
    OdGiGeometry& rawGeometry() const override { return *r; }
    OdGiViewportGeometry& geometry() const override { return *r; }
    OdGiSubEntityTraits& subEntityTraits() const override { return *r; }
    OdGiContext* context() const override { return r->m_context; }
    OdGiViewport& viewport() const override { return r->m_viewport; }
    OdDbStub* viewportObjectId() const override { return r->m_viewportObjectId; }
    double deviation(int, const OdGePoint3d&) const override { return r->deviation(); }
  };
  struct TraitsState {
    OdCmEntityColor color;
    OdDbStub* layer;
    OdDbStub* lineType;
    OdGsMarker marker;
    OdGiFillType fill;
    OdDb::LineWeight lineWeight;
    OdCmTransparency transparency;
    OdUInt32 drawFlags;
    SelectionFlags selectionFlags;
  };

  void drawNested(const OdGiDrawable* d);
  TraitsState saveTraits() const;
  void restoreTraits(const TraitsState& s);
  void resetTraits();
  // The colour and alpha that the current traits resolve to.
  void effectiveRgba(OdUInt8 rgba[4]) const;
  void resolveRgb(const OdCmEntityColor& c, OdUInt8 rgb[3]) const;
  float effectiveLineWidth() const;
  bool layerHidden() const;
  GsPrimitive& startPrimitive(GsPrimitive::Kind kind);
  bool shadedMode() const;
  bool wireInShaded() const;

  OdGiViewport& m_viewport;
  OdDbStub* m_viewportObjectId;
  OdGsView::RenderMode m_mode;
  OdGiContext* m_context;
  const OdUInt32* m_palette;  // 256 entries, 0x00BBGGRR
  GsGraphics& m_out;
  WorldDraw m_wd;
  ViewportDraw m_vd;
  int m_pathIndex = 0;
  int m_depth = 0;
  OdUInt8 m_byBlock[3] = {255, 255, 255};
  enum class ShellPass { kNone, kFaces, kEdges } m_shellPass = ShellPass::kNone;
  const OdGiFaceData* m_faceData = nullptr;
  bool m_cullable = false;

  OdCmEntityColor m_color;
  OdDbStub* m_layer = nullptr;
  OdDbStub* m_lineType = nullptr;
  OdGsMarker m_marker = kNullSubentIndex;
  OdGiFillType m_fill = kOdGiFillNever;
  OdDb::LineWeight m_lineWeight = OdDb::kLnWtByLwDefault;
  double m_ltScale = 1.0;
  double m_thickness = 0.0;
  OdDb::PlotStyleNameType m_psType = OdDb::kPlotStyleNameByLayer;
  OdDbStub* m_psId = nullptr;
  OdDbStub* m_material = nullptr;
  const OdGiMapper* m_mapper = nullptr;
  OdDbStub* m_visualStyle = nullptr;
  OdCmTransparency m_transparency;
  OdUInt32 m_drawFlags = 0;
  bool m_selectionGeom = false;
  ShadowFlags m_shadow = kShadowsCastAndReceive;
  bool m_sectionable = false;
  SelectionFlags m_selectionFlags = kNoSelectionFlags;
  OdCmEntityColor m_secondary;
  const OdGiDgLinetypeModifiers* m_modifiers = nullptr;
};
