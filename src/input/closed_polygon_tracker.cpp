/*
 * Edits a closed polygon held in a shared input state and previews the edit under the cursor. The
 * state's methods find the nearest edge and insert vertices; the tracker holds only a pointer to
 * the state, so the state must outlive it. A cursor move goes through setValue, which settles the
 * current point and the highlighted vertex for the present mode, and the redraw that follows reads
 * both together with the state.
 */
#include "input/closed_polygon_tracker.h"

#include <limits>

#include "elements/vh_grip_app_data.h"
#include "geometry/planar/vh_geometric.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gs/OdGsView.h"

namespace {
OdGePoint2d plan(const OdGePoint3d& p) { return OdGePoint2d(p.x, p.y); }
}  // namespace

std::int32_t ClosedPolygonInputState::nearestEdge(const OdGePoint3d& point) const {
  const std::int32_t n = count();
  std::int32_t result = -1;
  double best = std::numeric_limits<double>::max();
  const OdGePoint2d p = plan(point);
  for (std::int32_t j = 0; j < n; ++j) {
    // Edge i runs from vertex i to vertex j. With four vertices the order is 3-0, 0-1, 1-2, 2-3,
    // and the returned index is the start vertex.
    const std::int32_t i = j == 0 ? n - 1 : j - 1;
    const OdGePoint2d a = plan(points[static_cast<std::size_t>(i)]), b = plan(points[static_cast<std::size_t>(j)]);
    // A zero-length edge (one vertex) has its vertex as closest point.
    const OdGePoint2d closest = a.isEqualTo(b) ? a : VhGeometric::_getClosestPointTo(OdGeLineSeg2d(a, b), p);
    const double d = closest.distanceTo(p);
    if (d < best) {
      result = i;
      best = d;
    }
  }
  return result;
}

bool ClosedPolygonInputState::insertPointAt(const OdGePoint3d& point, const OdGeTol& tol) {
  if (insertIndex < 0 || insertIndex > count()) return false;
  for (const OdGePoint3d& v : points)
    if (v.isEqualTo(point, tol)) return false;
  points.insert(points.begin() + insertIndex, point);
  // Moves past the new vertex, so a series of picks lands in the order it was made instead of
  // reversed.
  ++insertIndex;
  return true;
}

bool ClosedPolygonInputState::insertPointOnNearestEdge(const OdGePoint3d& point) {
  // The closing edge of four vertices gives 3 + 1 = 4, which appends; an empty polygon gives -1 +
  // 1 = 0, its first vertex. A refused point still leaves insertIndex at this new place.
  insertIndex = nearestEdge(point) + 1;
  return insertPointAt(point, OdGeContext::gTol);
}

SimpleClosedPolygonTracker::SimpleClosedPolygonTracker(const ClosedPolygonInputState* state,
                                                       const OdCmEntityColor& colour)
    : state_(state), colour_(colour), vertexGrip_(makeEntityGrip(OdGePoint3d(), 0, 1)) {}

// The grip record lets go of its engine data when it goes.
SimpleClosedPolygonTracker::~SimpleClosedPolygonTracker() = default;

int SimpleClosedPolygonTracker::addDrawables(OdGsView* gsView) {
  if (OverlayPointTracker::addDrawables(gsView) == 0) return 0;
  lastToDevice_ = gsView->worldToDeviceMatrix();
  hasDeviceMatrix_ = true;
  return 1;
}

bool SimpleClosedPolygonTracker::worldToDevice(OdGeMatrix3d& matrix) const {
  // While the tracker is in a view the matrix is read afresh, so a zoom or pan during the prompt
  // counts; afterwards the remembered one serves.
  if (gsView() != nullptr) {
    lastToDevice_ = gsView()->worldToDeviceMatrix();
    hasDeviceMatrix_ = true;
  }
  matrix = lastToDevice_;
  return hasDeviceMatrix_;
}

void SimpleClosedPolygonTracker::setValue(const OdGePoint3d& point) {
  currentPoint_ = point;
  if (state_->mode == ClosedPolygonInputState::kAdding) {
    highlightVertex = state_->insertIndex;
  } else if (state_->mode == ClosedPolygonInputState::kSelecting) {
    highlightVertex = -1;
    OdGeMatrix3d toDevice;
    if (worldToDevice(toDevice)) {
      // Both points are compared on the device with their depth dropped, so the pick radius stays
      // the same in pixels at any zoom.
      const OdGePoint2d cursor = plan(toDevice * point);
      for (std::int32_t i = 0; i < state_->count(); ++i) {
        const OdGePoint3d& vertex = state_->points[static_cast<std::size_t>(i)];
        if (plan(toDevice * vertex).distanceTo(cursor) < kGripPixels) {
          highlightVertex = i;
          currentPoint_ = vertex;
          break;
        }
      }
    }
  }
  invalidate();
}

OdGePoint3d SimpleClosedPolygonTracker::basePoint() const {
  const std::int32_t at = state_->insertIndex;
  if ((state_->mode == ClosedPolygonInputState::kAdding || state_->mode == ClosedPolygonInputState::kOnEdge) && at > 0 &&
      at <= state_->count())
    return state_->points[static_cast<std::size_t>(at - 1)];
  return currentPoint_;
}

void SimpleClosedPolygonTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  traits.setTrueColor(colour_);
  traits.setSelectionFlags(OdGiSubEntityTraits::kSelectionIgnore);
  traits.setFillType(kOdGiFillAlways);
  std::vector<OdGePoint3d> shown = state_->points;
  std::int32_t n = static_cast<std::int32_t>(shown.size());
  if (n == 0) return;
  if (state_->mode == ClosedPolygonInputState::kAdding && state_->insertIndex >= 0 && state_->insertIndex <= n) {
    shown.insert(shown.begin() + state_->insertIndex, currentPoint_);
    // Repeats the first point to close the outline, but n leaves it out so that its grip is not
    // drawn twice. Three vertices plus the cursor give five points and n = 4.
    if (shown.size() > 2) shown.push_back(shown.front());
    ++n;
  }
  vd->geometry().polygon(static_cast<OdInt32>(shown.size()), shown.data());
  OdDbGripData* grip = vertexGrip_.get();
  for (std::int32_t i = 0; i < n && grip != nullptr; ++i) {
    // The selected vertex gets no grip at its old place; while it is being moved, the hot grip at
    // the cursor stands for it.
    if (i == state_->selectedVertex) continue;
    grip->setGripPoint(shown[static_cast<std::size_t>(i)]);
    drawGripMarker(grip, vd, OdDbObjectId(),
                   i == highlightVertex ? OdDbGripOperations::kHotGrip : OdDbGripOperations::kWarmGrip, nullptr,
                   kGripPixels);
  }
  std::int32_t e = -1, f = -1;
  if (state_->mode == ClosedPolygonInputState::kOnEdge) {
    e = state_->nearestEdge(currentPoint_);
    f = n > 0 ? (e + 1) % n : -1;
  } else if (state_->mode == ClosedPolygonInputState::kMoving && state_->selectedVertex >= 0 &&
             state_->selectedVertex < n) {
    // The neighbours wrap around the ends: moving vertex 0 of four stretches the band from vertex
    // 3 through the cursor to vertex 1. Adding n keeps the left operand of % from going negative.
    e = (state_->selectedVertex - 1 + n) % n;
    f = (state_->selectedVertex + 1) % n;
  }
  if (e < 0 || e >= n || f < 0 || f >= n) return;
  const OdGePoint3d band[3] = {shown[static_cast<std::size_t>(e)], currentPoint_, shown[static_cast<std::size_t>(f)]};
  vd->geometry().polyline(3, band);
  if (grip != nullptr) {
    grip->setGripPoint(currentPoint_);
    drawGripMarker(grip, vd, OdDbObjectId(), OdDbGripOperations::kHotGrip, nullptr, kGripPixels);
  }
}
