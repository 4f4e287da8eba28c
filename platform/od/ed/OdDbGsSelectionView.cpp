/*
 * Answers a selection set's hit test by running the graphics view's own select. World points are
 * projected to whole device pixels, the mode is translated to the view's numbering, and a
 * collector on the stack turns each reported node into a subentity path appended to the caller's
 * list.
 */
#include "od/ed/OdDbGsSelectionView.h"

#include <cmath>

#include "od/base/OdError.h"
#include "od/gi/OdGiPathNode.h"
#include "od/gs/OdGsSelectionReactor.h"
#include "od/gs/OdGsView.h"

namespace {

// Throws for kBox, because the view has no drag direction to decide by; OdDbSelectionSet::select
// settles that first.
OdGsView::SelectionMode gsMode(OdDbSelectionMethod::Mode mode) {
  switch (mode) {
    case OdDbSelectionMethod::kPoint: return OdGsView::kPoint;
    case OdDbSelectionMethod::kWindow: return OdGsView::kWindow;
    case OdDbSelectionMethod::kCrossing: return OdGsView::kCrossing;
    case OdDbSelectionMethod::kFence: return OdGsView::kFence;
    case OdDbSelectionMethod::kWPoly: return OdGsView::kWPoly;
    case OdDbSelectionMethod::kCPoly: return OdGsView::kCPoly;
    case OdDbSelectionMethod::kBox: break;
  }
  throw OdError(eInvalidInput, OdString("A box selection is resolved before the view is asked"));
}

class PathCollector : public OdGsSelectionReactor {
public:
  explicit PathCollector(std::vector<OdDbFullSubentPath>& hits) : m_hits(hits) {}

  // Answers kContinue even for a skipped node, so one transient drawable does not end the search.
  OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override {
    if (node.persistentDrawableId() == nullptr) return kContinue;
    OdDbObjectIdArray reversed;
    // The walk climbs from the hit node to the root, so ids arrive innermost first and are turned
    // round below. Ancestors without a persistent id are left out of the path.
    for (const OdGiPathNode* n = &node; n != nullptr; n = n->parent())
      if (n->persistentDrawableId() != nullptr) reversed.push_back(OdDbObjectId(n->persistentDrawableId()));
    OdDbObjectIdArray ids;
    for (unsigned i = reversed.size(); i-- > 0;) ids.push_back(reversed[i]);
    // The marker names the part; the entity maps it to a face, edge or vertex of its own.
    const OdGsMarker marker = node.selectionMarker();
    // A marker is filed as an edge subentity whatever it stands for; no marker gives a null
    // subentity, meaning the whole entity.
    const OdDbSubentId subent =
        marker == kNullSubentIndex ? OdDbSubentId() : OdDbSubentId(OdDb::kEdgeSubentType, marker);
    m_hits.push_back(OdDbFullSubentPath(ids, subent));
    return kContinue;
  }

private:
  std::vector<OdDbFullSubentPath>& m_hits;
};

}  // namespace

OdGePoint2d OdDbGsSelectionView::worldToScreen(const OdGePoint3d& point) const {
  const OdGePoint3d d = odgsTransformProjective(m_view->worldToDeviceMatrix(), point);
  return OdGePoint2d(d.x, d.y);
}

void OdDbGsSelectionView::select(const OdGePoint3d* points, int numPoints, OdDbSelectionMethod::Mode mode,
                                 std::vector<OdDbFullSubentPath>& hits) const {
  // Translated first, so a bad mode throws before hits is touched.
  const OdGsView::SelectionMode viewMode = gsMode(mode);
  std::vector<OdGsDCPoint> device;
  device.reserve(static_cast<std::size_t>(numPoints));
  for (int i = 0; i < numPoints; ++i) {
    const OdGePoint2d p = worldToScreen(points[i]);
    // Rounds to the nearest pixel, so 10.6 becomes 11 where a plain cast would give 10.
    device.push_back(OdGsDCPoint{static_cast<OdInt32>(std::lround(p.x)), static_cast<OdInt32>(std::lround(p.y))});
  }
  PathCollector collector(hits);
  m_view->select(device.data(), numPoints, &collector, viewMode);
}
