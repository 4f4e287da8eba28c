#pragma once
// What the device recorded for one root drawable in one view: coloured line strips and
// triangles in world coordinates, each with the path of nested drawables that drew it and its
// selection marker, and the world box of it all. Rendering and selection both read it.

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "od/base/OdTypes.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"
#include "od/gi/OdGiPathNode.h"
#include "od/gi/OdGiTextTriangles.h"

struct GsPathNode : OdGiPathNode {
  int parentIndex = -1;
  const std::vector<GsPathNode>* owner = nullptr;
  OdDbStub* persistentId = nullptr;
  const OdGiDrawable* drawable = nullptr;
  OdGsMarker marker = kNullSubentIndex;
  // The block transforms the drawable was drawn under (identity at the top).
  OdGeMatrix3d modelToWorld;
  const OdGiPathNode* parent() const override {
    return parentIndex < 0 ? nullptr : &(*owner)[static_cast<std::size_t>(parentIndex)];
  }
  OdDbStub* persistentDrawableId() const override { return persistentId; }
  const OdGiDrawable* transientDrawable() const override { return drawable; }
  OdGsMarker selectionMarker() const override { return marker; }
};

struct GsPrimitive {
  enum Kind : OdUInt8 { kLines, kTriangles, kImage };
  Kind kind = kLines;
  OdUInt8 rgba[4] = {255, 255, 255, 255};
  float lineWidth = 1.0f;      // pixels
  bool shade = false;          // lit by the view direction (shaded modes)
  bool cullable = false;       // a face that back-face discard may drop
  bool selectable = true;      // false for geometry drawn with the ignore-selection flag
  int pathIndex = 0;           // into GsGraphics::path
  OdGsMarker marker = kNullSubentIndex;
  std::vector<OdGePoint3d> points;    // a strip for lines, three per triangle
  // Lines only: the points are pairs, each a segment of its own. Separate segments drawn one
  // after the other in one state (a hatch's pattern) share one primitive this way, so that a
  // million of them cost their points, not a million primitives.
  bool segments = false;
  std::vector<OdGeVector3d> normals;  // one per triangle when shaded
  std::vector<OdUInt8> colors;        // triangles with vertex colours: RGBA per point, else empty
  // Images: points holds triangles over the image, texCoords the image coordinates (0 to 1
  // along each side, two per point); the pixels are RGBA rows, bottom row first. An image cut by
  // a clip boundary keeps the pieces inside it.
  std::shared_ptr<const std::vector<OdUInt8>> image;
  std::vector<double> texCoords;
  OdUInt32 imageWidth = 0, imageHeight = 0;
  bool imageTransparent = false;
};

// The box of the points, as adding each to an empty box makes it (empty for none).
inline OdGeExtents3d gsBoxOf(const OdGePoint3d* points, std::size_t n) {
  if (n == 0) return OdGeExtents3d();
  OdGePoint3d lo(1e308 * 10, 1e308 * 10, 1e308 * 10), hi(-lo.x, -lo.y, -lo.z);
  for (std::size_t i = 0; i < n; ++i) {
    const OdGePoint3d& p = points[i];
    lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y), lo.z = std::min(lo.z, p.z);
    hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y), hi.z = std::max(hi.z, p.z);
  }
  OdGeExtents3d box;
  box.addPoint(lo);
  box.addPoint(hi);
  return box;
}

// Whether two primitives put the same pixels on the screen (their selection data aside).
inline bool gsSameLook(const GsPrimitive& a, const GsPrimitive& b) {
  return a.kind == b.kind && a.segments == b.segments && std::equal(a.rgba, a.rgba + 4, b.rgba) &&
         a.lineWidth == b.lineWidth && a.shade == b.shade && a.cullable == b.cullable && a.points == b.points &&
         a.normals == b.normals && a.colors == b.colors && a.image == b.image && a.texCoords == b.texCoords &&
         a.imageWidth == b.imageWidth && a.imageHeight == b.imageHeight && a.imageTransparent == b.imageTransparent;
}

struct GsGraphics {
  std::vector<GsPrimitive> primitives;
  std::vector<GsPathNode> path;  // node 0 is the root drawable
  OdGeExtents3d extents;
  OdUInt64 generation = 0;       // of the view's invalidations when recorded
  OdUInt64 modelGeneration = 0;  // of the model when recorded
  OdUInt64 rootStamp = 0;        // the model's stamp of the root drawable when recorded
  OdUInt64 nestedGeneration = 0; // of the model's nested drawables when recorded
  OdUInt64 recordGeneration = 0; // of the view's records when recorded
  std::vector<double> clipKey;   // the view's clip planes in world terms when recorded
  bool viewDependent = false;    // a drawable in it is regenerated at every draw: never reused
  float widestLine = 1.0f;       // the widest line primitive's width in pixels, 1 at the least
  int renderMode = 0;            // the OdGsView::RenderMode it was recorded in
  bool valid = false;
};

// The traits and transforms a root's child is drawn under: by-block colour, linetype, layer,
// marker, clip depth, then the model-to-world transform's 16 entries.
using GsChildContext = std::array<double, 21>;

// What one persistent drawable directly inside a root (an entity of a block drawn as a root)
// drew at a recording of the root: its run of the record's path (its own node first) and of its
// primitives. The next recording takes them over unchanged while neither it, nor a drawable it
// nests, nor an object it read while it drew has changed since, and it is drawn in the same place
// of the same view.
struct GsChildRecord {
  OdDbStub* id = nullptr;  // null once taken over by a later recording
  std::size_t firstNode = 0, nodes = 0;
  std::size_t firstPrimitive = 0, primitives = 0;
  OdGeExtents3d extents;
  float widestLine = 1.0f;  // of its line primitives, 1 at the least
  // Any change of these (the drawables of its path) or of the data of those (the other objects
  // it opened while it drew) drops it.
  std::vector<OdDbStub*> drawnFrom;
  std::vector<OdDbStub*> readFrom;
  GsChildContext context{};  // what it was drawn under
};

// The records of a root's persistent children in drawing order, and the view they were drawn
// for (the world-to-device transform and chord deviation): another view draws them afresh.
struct GsChildCache {
  // One child's primitives in the last recording, in drawing order, with their world box; kept:
  // taken over unchanged, from where they began in the recording before (lastFirst).
  struct Run {
    OdDbStub* id = nullptr;
    std::size_t first = 0, count = 0;
    bool kept = false;
    OdGeExtents3d extents;
    std::size_t lastFirst = 0;
  };
  std::vector<GsChildRecord> records;
  std::vector<Run> runs;
  std::vector<double> viewKey;
  // The model's last stamp when every record was last found current (no change any of them
  // depends on stamped after it).
  OdUInt64 stamp = 0;
  // The record is its children's alone: its path the root's node and then each child's nodes,
  // its primitives each child's, in the order of the records (no primitive of the root's own,
  // no child drawn anew at every update). Only such a record is patched in place.
  bool childrenOnly = false;
  // Which records depend on a drawable or object (by the child's id): those that drew from it
  // and those that read it while they drew. Made at the first recording that keeps children,
  // then kept with the records; dependentsKnown false: not made.
  std::unordered_map<OdDbStub*, std::unordered_set<OdDbStub*>> drawnBy, readBy;
  bool dependentsKnown = false;
  // Each record's place by its child's id, made on first need and kept while the records keep
  // their places (indexed false: not made).
  std::unordered_map<OdDbStub*, std::size_t> indexOf;
  bool indexed = false;
  // Every record was drawn under this one context (contextShared), as a block's entities are.
  GsChildContext sharedContext{};
  bool contextShared = false;
  // The text that patches drew, kept for the next ones: children drawn again at every step of
  // an edit mostly write what they wrote.
  OdGiTextTriangles texts;
  // The storage of the recording before the last, emptied, for the next one to fill: a record
  // of the same size is made again without new memory.
  std::vector<GsPrimitive> sparePrimitives;
  std::vector<GsPathNode> sparePath;
  void clear() {
    records.clear();
    runs.clear();
    viewKey.clear();
    stamp = 0;
    childrenOnly = false;
    drawnBy.clear();
    readBy.clear();
    dependentsKnown = false;
    indexOf.clear();
    indexed = false;
    contextShared = false;
    texts.clear();
    sparePrimitives = {};
    sparePath = {};
  }
};
