#pragma once
// The device's vectorizer: draws one root drawable (and what it nests) for one view through the
// shared walk and trait resolution of OdGsBaseVectorizer, turns the effective colours into the
// palette's pixels and records the result as GsGraphics in world coordinates, with the path of
// drawables each primitive came from. Curves and fills come through the geometry simplifier it
// also is (its own destination); render mode decides what of a shell is drawn (faces, edges or
// both).

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "od/gi/OdGiGeometrySimplifier.h"
#include "od/gs/GsGraphics.h"
#include "od/gs/OdGsBaseVectorizer.h"
#include "od/gs/OdGsView.h"

class GsDbBlockDrawable;
class GsGlModel;
class OdGiContext;

// What a patch of a record changed: the children drawn again (by their records' indices after
// the patch, increasing) with where each lay and where it lies now, where the children gone lay,
// where the picture may differ (the boxes of a child's primitives that look otherwise than
// before, old and new, or of the whole child where its count of them changed, or of a child
// gone), and whether primitives or records moved (a child's count changed, a child went).
struct GsChildPatch {
  std::vector<std::size_t> redrawn;
  std::vector<OdGeExtents3d> before, after;
  std::vector<OdGeExtents3d> gone;
  std::vector<OdGeExtents3d> damage;
  bool moved = false;
  bool erased = false;
};
class OdGiDrawable;
class OdGiViewport;

// Device pixels per millimetre of lineweight (a 96 dpi screen).
inline constexpr double kGsPixelsPerMm = 96.0 / 25.4;

class GsRecorder : public OdGsBaseVectorizer, public OdGiGeometrySimplifier {
public:
  GsRecorder(OdGiViewport& viewport, OdDbStub* viewportObjectId, OdGsView::RenderMode mode, OdGiContext* context,
             const OdUInt32* palette, GsGraphics& out);

  void record(const OdGiDrawable* root);
  // Draws again only the children stale by what changed since the last recording (the previous
  // of keepChildren, a record of its children alone) and writes them into it in place; the
  // others stay where they lie. False, with the record and the cache as they were, when that
  // would not be known to give what a whole recording gives: changes not told apart, a child
  // added or come in another order, a child drawn anew at every update, the root drawing anything
  // of its own. The output named at construction receives the children drawn again, for a while.
  bool patch(const OdGiDrawable* root, GsChildPatch& patched);
  // The records of the root's persistent children kept from the last recording (previous, whose
  // primitives the children still current by the model's stamps are taken from) and refreshed
  // by this one (null: every child is drawn and nothing is kept).
  void keepChildren(GsChildCache* children, const GsGlModel* model, GsGraphics* previous) {
    m_children = children;
    m_model = model;
    m_previous = previous;
  }

  // Geometry the simplifier hands on.
  void polylineOut(OdInt32 numPoints, const OdGePoint3d* pointList) override;
  void triangleOut(const OdGePoint3d* vertices, const OdGeVector3d* pNormal) override;
  void trianglesOut(const OdGePoint3d* points, std::size_t numPoints, const OdGeVector3d* pNormal) override;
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
  void rasterImageDc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                     const OdGiRasterImage* pImage, bool transparency = false) override;

  // The walk: each drawable is a node of the record's path.
  void doDraw(OdUInt32 drawableFlags, const OdGiDrawable* pDrawable) override;
  double deviation(int deviationType, const OdGePoint3d& pointOnCurve) const override;

protected:
  bool isFilled() const override;
  void drawableAttributesSet(const OdGiDrawable* pDrawable, OdUInt32 flags) override;

private:
  // One drawable of the walk, a node of the record's path.
  void drawNode(OdUInt32 drawableFlags, const OdGiDrawable* pDrawable);
  // A persistent child of the root: its kept record spliced in when still current, else drawn
  // and kept.
  void drawChild(OdUInt32 drawableFlags, const OdGiDrawable* pDrawable);
  void childContext(GsChildContext& key);
  bool current(const GsChildRecord& child, const GsChildContext& context) const;
  // The last recording's record of the child with this id not yet taken over; null: none.
  GsChildRecord* previousChild(OdDbStub* id);
  // The record in, or out of, the cache's index of dependents (when it is made).
  void addDependents(const GsChildRecord& child);
  void removeDependents(const GsChildRecord& child);
  // The same child drawn again: the index changed by what it depends on now and did not before,
  // or no longer (both sorted sets).
  void moveDependents(const GsChildRecord& was, const GsChildRecord& now);
  // The children stale by what changed since the last recording, from the index of dependents
  // (made from records when not made yet).
  void findStale(const std::vector<GsChildRecord>& records);
  bool stale(OdDbStub* id) const { return std::binary_search(m_stale.begin(), m_stale.end(), id); }
  // While patching: a child met in the walk, drawn again into the output when stale.
  void patchChild(OdUInt32 drawableFlags, const OdGiDrawable* pDrawable);
  // The stale children of a block root in the order of their records, when the model's reports
  // tell them all and the block gained and lost no entity since: false, the walk must tell.
  bool listStale(const GsDbBlockDrawable& block, std::vector<OdDbStub*>& listed);
  // While patching from the list: the context the block's children are drawn under, false (and
  // the patch failed) when it is not the one every record was drawn under.
  bool listedContextHolds();
  friend class GsListedChildren;
  // Draws a child with its own extents and view dependence into the output, and makes its record
  // (numbered in the output); false when it is drawn anew at every update.
  bool drawChildRecord(OdUInt32 drawableFlags, const OdGiDrawable* pDrawable, GsChildRecord& child);
  // Writes the children drawn by a patch into the record in place of their last drawing.
  void applyPatch(GsGraphics& g, GsChildPatch& patched);
  // The colour and alpha that the current traits resolve to.
  void effectiveRgba(OdUInt8 rgba[4]) const;
  void resolveRgb(const OdCmEntityColor& c, OdUInt8 rgb[3]) const;
  float effectiveLineWidth() const;
  // A separate segment (lines of two distinct points) joins the last primitive when that holds
  // separate segments of the same state.
  GsPrimitive& startPrimitive(GsPrimitive::Kind kind, bool vertexColors = false, bool segment = false);
  // A strip of world points as drawn, with the extents.
  void addStrip(const OdGePoint3d* pts, std::size_t n);
  // The dash pattern of the current linetype in drawing units (scaled), empty for continuous.
  std::vector<double> dashPattern() const;
  bool shadedMode() const;
  bool wireInShaded() const;

  OdGiViewport& m_viewport;
  OdGsView::RenderMode m_mode;
  const OdUInt32* m_palette;  // 256 entries, 0x00BBGGRR
  GsGraphics& m_out;
  int m_pathIndex = 0;
  enum class ShellPass { kNone, kFaces, kEdges } m_shellPass = ShellPass::kNone;
  const OdGiFaceData* m_faceData = nullptr;
  const OdGiEdgeData* m_edgeData = nullptr;
  // Vertex colours of the shell being filled, by the world position of each vertex.
  const OdCmEntityColor* m_vertexColors = nullptr;
  std::vector<std::pair<OdGePoint3d, OdCmEntityColor>> m_vertexColorOf;
  bool m_cullable = false;
  GsChildCache* m_children = nullptr;
  const GsGlModel* m_model = nullptr;
  GsGraphics* m_previous = nullptr;
  // The children's records of the last recording in its order, taken out while this one refills
  // the cache: the children come in that order but for those added or erased, so the next one
  // not taken over is looked at first, then a few after it, then an index made on first need.
  std::vector<GsChildRecord> m_previousChildren;
  std::size_t m_nextPrevious = 0;
  std::unordered_map<OdDbStub*, std::size_t> m_previousIndex;
  bool m_previousIndexed = false;
  // The stamp the records take when this recording draws or keeps them; the nested drawables
  // changed since the last recording's (m_since) and the children they make stale, sorted
  // (m_sinceKnown false: not told apart, each record asks the model for every drawable it
  // depends on).
  OdUInt64 m_recordStamp = 0;
  bool m_sinceKnown = false;
  OdUInt64 m_since = 0;
  std::vector<OdDbStub*> m_changedDrawn, m_changedData, m_stale;
  GsChildContext m_context{};  // the context of the child being drawn
  // The linetype that childContext last resolved, for the traits it was resolved from: the same
  // for every child of a root.
  struct LinetypeKey {
    OdDbStub* lineType = nullptr;
    OdDbStub* layer = nullptr;
    OdDbStub* byBlock = nullptr;
    OdDbStub* resolved = nullptr;
    bool valid = false;
  } m_linetypeKey;
  // A patch under way: the children drawn again (their records by the index of the record they
  // replace, or none when the child is gone), and whether it still holds.
  struct PatchEntry {
    std::size_t record = 0;
    bool gone = false;
    GsChildRecord child;
  };
  bool m_patching = false;
  bool m_patchFailed = false;
  // The patch draws the listed children alone rather than walking the root.
  bool m_listed = false;
  std::vector<PatchEntry> m_patches;
  std::vector<float> m_patchedWidths;  // the widest lines of the children a patch replaces

};
