#pragma once
// The device's vectorizer: draws one root drawable (and what it nests) for one view, resolving
// traits (ByLayer and ByBlock colours, palette indices, transparency, lineweights) and
// recording the result as GsGraphics in world coordinates. Curves and fills come through the
// geometry simplifier; render mode decides what of a shell is drawn (faces, edges or both).

#include <vector>

#include "od/gi/OdGiGeometrySimplifier.h"
#include "od/gi/OdGiStoredSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/gs/GsGraphics.h"
#include "od/gs/OdGsView.h"

class OdGiContext;
class OdGiDrawable;
class OdGiViewport;

// Device pixels per millimetre of lineweight (a 96 dpi screen).
inline constexpr double kGsPixelsPerMm = 96.0 / 25.4;

class GsRecorder : public OdGiGeometrySimplifier, public OdGiStoredSubEntityTraits {
public:
  GsRecorder(OdGiViewport& viewport, OdDbStub* viewportObjectId, OdGsView::RenderMode mode, OdGiContext* context,
             const OdUInt32* palette, GsGraphics& out);

  void record(const OdGiDrawable* root);

  // Geometry the simplifier hands on.
  void polylineOut(OdInt32 numPoints, const OdGePoint3d* pointList) override;
  void triangleOut(const OdGePoint3d* vertices, const OdGeVector3d* pNormal) override;
  void shellFaceOut(const std::vector<std::vector<OdGePoint3d>>& loops, const OdGeVector3d& faceNormal,
                    OdInt32 faceIndex) override;
  void shellEdgeOut(const OdGePoint3d edge[2], OdInt32 edgeIndex) override;
  void shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
             const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr,
             const OdGiVertexData* pVertexData = nullptr) override;
  void polyline(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal = nullptr,
                OdGsMarker baseSubEntMarker = kNullSubentIndex) override;
  void polylineEye(OdInt32 numVertices, const OdGePoint3d* vertexList) override;
  void polygonEye(OdInt32 numVertices, const OdGePoint3d* vertexList) override;
  bool outlinesFill() const override;
  void draw(const OdGiDrawable* pDrawable) override;
  void rasterImageDc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                     const OdGiRasterImage* pImage, bool transparency = false) override;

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
    double lineTypeScale;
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
  GsPrimitive& startPrimitive(GsPrimitive::Kind kind, bool vertexColors = false);
  // A strip of world points as drawn, with the extents.
  void addStrip(const OdGePoint3d* pts, std::size_t n);
  // The dash pattern of the current linetype in drawing units (scaled), empty for continuous.
  std::vector<double> dashPattern() const;
  OdDbStub* effectiveLinetype() const;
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
  const OdGiEdgeData* m_edgeData = nullptr;
  // Vertex colours of the shell being filled, by the world position of each vertex.
  const OdCmEntityColor* m_vertexColors = nullptr;
  std::vector<std::pair<OdGePoint3d, OdCmEntityColor>> m_vertexColorOf;
  OdDbStub* m_byBlockLinetype = nullptr;
  bool m_cullable = false;

};
