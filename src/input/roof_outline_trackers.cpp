/*
 * Previews a roof outline while it is drawn and edited, and turns the finished lines into a
 * footprint with slopes. RoofSimpleTracker reads the lines, selection and mode from the input
 * state shared with the operation and does not write to it. Each setValue stores the cursor point
 * and, in mode 3, works out which grip, line or reference point is under it; subViewportDraw later
 * colours the lines from those results. The snap and tracking methods read the same lines.
 * RoofCurvedTracker stands apart and keeps just a base point and a direction point, from which it
 * builds a rectangle.
 */
#include "input/roof_outline_trackers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <list>

#include "elements/vh_grip_app_data.h"
#include "engine/open_as.h"
#include "input/divide_entity_tracker.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gs/OdGsView.h"
#include "roofs/roof_drawing.h"

namespace {

OdGePoint3d closestOn(const OdGeLineSeg3d& line, const OdGePoint3d& p) { return closestPointOnSegment(line, p); }

OdGePoint2d plan(const OdGePoint3d& p) { return OdGePoint2d(p.x, p.y); }

// The plan point of the segment closest to the plan point, and its squared plan distance.
OdGePoint2d closestInPlan(const OdGeLineSeg3d& line, const OdGePoint2d& p, double& distanceSq) {
  const OdGePoint2d a = plan(line.startPoint()), b = plan(line.endPoint());
  const OdGeVector2d d = b - a;
  const double lengthSq = d.lengthSqrd();
  // Clamping t keeps the result on the segment: from (0, 0) to (10, 0) the point (12, 3) gives t =
  // 1.2, hence the end (10, 0) and a squared distance of 13. A segment with no plan length gives
  // its start.
  double t = lengthSq > 0.0 ? (p - a).dotProduct(d) / lengthSq : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  const OdGePoint2d q = a + d * t;
  distanceSq = (p - q).lengthSqrd();
  return q;
}

void drawSegment(OdGiViewportDraw* vd, const OdGePoint3d& a, const OdGePoint3d& b) {
  const OdGePoint3d points[2] = {a, b};
  vd->geometry().polyline(2, points);
}

bool onLine(const OdGeLineSeg3d& line, const OdGePoint3d& p) {
  // Compared in 3D, so a point above or below the line in elevation is not on it.
  return closestOn(line, p).isEqualTo(p);
}

// Whether no two edges of the closed loop that are not neighbours meet within the tolerance, as
// isSimplePolygon2d decides it, but with the pairs whose boxes lie apart skipped: the edges are
// swept in the order of their left ends.
bool isSimpleLoop(const std::vector<OdGePoint2d>& p, const OdGeTol& tol) {
  const std::size_t n = p.size();
  if (n < 2) return false;
  struct Edge {
    std::size_t index;
    double minX, maxX, minY, maxY;
  };
  std::vector<Edge> edges(n);
  for (std::size_t i = 0; i < n; ++i) {
    const OdGePoint2d &a = p[i], &b = p[(i + 1) % n];
    edges[i] = {i, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
  }
  // The order by left end lets the inner loop stop at the first edge that begins right of the
  // current one by more than the tolerance, since those after it begin no further left. Each edge
  // keeps its index, because the sort loses its place in the loop.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.minX < b.minX; });
  const double reach = tol.equalPoint();
  for (std::size_t k = 0; k < n; ++k) {
    const Edge& e = edges[k];
    for (std::size_t m = k + 1; m < n && edges[m].minX <= e.maxX + reach; ++m) {
      const Edge& f = edges[m];
      if (f.minY > e.maxY + reach || e.minY > f.maxY + reach) continue;
      const std::size_t i = std::min(e.index, f.index), j = std::max(e.index, f.index);
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
      OdGePoint2d crossing;
      if (OdGeLineSeg2d(p[i], p[(i + 1) % n]).intersectWith(OdGeLineSeg2d(p[j], p[(j + 1) % n]), crossing, tol))
        return false;
    }
  }
  return true;
}

}  // namespace

RoofSlopeData RoofOutlineLine::drawnSlopeData() {
  RoofSlopeData data;
  // The zeroed record has its sloped flag at 0, so slopeSymbol gives no triangle for a freshly
  // drawn line, and the name ends after its single character.
  std::memset(&data.record, 0, sizeof data.record);
  data.record.name[0] = u'-';
  return data;
}

// Grows the footprint from its last point, taking the first waiting line that touches it. For a
// square A, B, C, D drawn as AB, BC, CD, DA the points become B, C, D, A and the slopes those of
// BC, CD, DA and, last, AB. Slope and point must be appended together, or the indices of edges and
// slopes drift apart. On false the outline may hold a partial chain, so its contents count only
// after true.
bool closeRoofOutline(const std::vector<RoofOutlineLine>& lines, RoofOutline& outline) {
  outline.footprint.clear();
  outline.slopes.clear();
  if (lines.size() < 3) return false;
  const auto slopeOf = [](const RoofOutlineLine& line) {
    RoofSlope slope;
    slope.record = line.slopeData.record;
    return slope;
  };
  outline.footprint.append(plan(lines.front().segment.endPoint()));
  std::list<const RoofOutlineLine*> waiting;
  for (std::size_t i = 1; i < lines.size(); ++i) waiting.push_back(&lines[i]);
  while (!waiting.empty()) {
    const OdGePoint2d last = outline.footprint.last();
    auto it = waiting.begin();
    for (; it != waiting.end(); ++it) {
      // A line may have been drawn either way round, so whichever end touches the chain, the other
      // one is appended.
      const OdGePoint2d s = plan((*it)->segment.startPoint()), e = plan((*it)->segment.endPoint());
      if (s.isEqualTo(last)) {
        outline.footprint.append(e);
        break;
      }
      if (e.isEqualTo(last)) {
        outline.footprint.append(s);
        break;
      }
    }
    // No waiting line continues the chain, because of a gap or a separate group of lines.
    if (it == waiting.end()) return false;
    outline.slopes.push_back(slopeOf(**it));
    waiting.erase(it);
  }
  outline.slopes.push_back(slopeOf(lines.front()));
  if (outline.footprint.size() != lines.size()) return false;
  // Tested relative to its first point: far drawing coordinates keep their digits.
  const OdGePoint2d origin = outline.footprint.first();
  std::vector<OdGePoint2d> local;
  local.reserve(outline.footprint.size());
  for (const OdGePoint2d& p : outline.footprint) local.emplace_back(p.x - origin.x, p.y - origin.y);
  return isSimpleLoop(local, OdGeTol(0.01, 0.01));
}

// --- RoofSimpleTracker

OdGePoint3d RoofSimpleTracker::gripPoint(const OdGeLineSeg3d& line, int grip) {
  return DivideEntityTracker::gripPoint(line, grip);
}

OdGeLineSeg3d RoofSimpleTracker::movedLine(const OdGeLineSeg3d& line, int grip, const OdGePoint3d& to) {
  return DivideEntityTracker::movedLine(line, grip, to);
}

double RoofSimpleTracker::screenDistance(const OdGePoint3d& a, const OdGePoint3d& b) const {
  return deviceDistance(gsView(), a, b);
}

RoofSimpleTracker::RoofSimpleTracker(RoofOutlineInputState* state, OdDbDatabase* database,
                                     const OdDbObjectId& layerId, const OdCmEntityColor& hoverColour,
                                     const OdCmEntityColor& selectionColour, const OdCmEntityColor& previewColour)
    : state_(state),
      hoverColour_(hoverColour),
      selectionColour_(selectionColour),
      previewColour_(previewColour),
      database_(database),
      layerId_(layerId) {
  if (!layerId.isNull()) {
    OdDbLayerTableRecordPtr layer = openAsOrNull<OdDbLayerTableRecord>(layerId);
    if (!layer.isNull()) layerColour_ = layer->color().entityColor();
  }
  // Index is grip number minus one, with the reference point's grip last. The origin is a
  // placeholder: the hover test and the draw methods set the real point before each use.
  grips_[0] = makeEntityGrip(OdGePoint3d(), 0, 1);
  grips_[1] = makeEntityGrip(OdGePoint3d(), 0, 0);
  grips_[2] = makeEntityGrip(OdGePoint3d(), 0, 1);
  grips_[3] = makeEntityGrip(OdGePoint3d(), 0, 0);
}

int RoofSimpleTracker::addDrawables(OdGsView* gsView) {
  if (!addToView(gsView, OdGsModel::kDirect)) return 0;
  // Works out the hover state for the last known cursor point, so that the preview is right before
  // the first move. It comes after addToView because the hover tests measure distances through the
  // view.
  setValue(currentPoint_);
  return 1;
}

void RoofSimpleTracker::removeDrawables(OdGsView* gsView) { removeFromView(gsView); }

void RoofSimpleTracker::clearHover() {
  clearBasePoint();
  hoverLine = -1;
  nearReference = false;
  hoverGrip = 0;
}

std::vector<OdGePoint3d> RoofSimpleTracker::slopeSymbol(const RoofOutlineLine& line) {
  const vhRoofSlopeData& r = line.slopeData.record;
  if (r.sloped == 0 || !(r.slopeAngle > 0.0)) return {};
  OdGeVector3d d = line.segment.endPoint() - line.segment.startPoint();
  d.z = 0.0;
  const double length = d.length();
  if (!(length > 0.0)) return {};
  d /= length;
  // The left normal in plan. For a line from (0, 0) to (4, 0) the middle is (2, 0) and the
  // triangle runs (2, 0.5), (2, 1.5), (3, 1.5) and back, so it stands half a unit off the line and
  // its upper side follows the line's direction.
  const OdGeVector3d p(-d.y, d.x, 0.0);
  const OdGePoint3d m = gripPoint(line.segment, 2);
  return {m + p * 0.5, m + p * 1.5, m + p * 1.5 + d, m + p * 0.5};
}

void RoofSimpleTracker::gripHoverTest(const OdGePoint3d& point) {
  hoverGrip = 0;
  for (bool& hovered : gripHovered_) hovered = false;
  // The reference point has a grip only while it is selected. It is tested first, so a grip of the
  // selected line within reach at the same time replaces it in hoverGrip.
  if (showReference && state_->referenceSelected) {
    grips_[3]->setGripPoint(state_->referencePoint);
    if (screenDistance(point, state_->referencePoint) < kGripPixels) {
      gripHovered_[3] = true;
      hoverGrip = 4;
    }
  }
  const std::int32_t selected = state_->selectedLine;
  // The index may be -1 or no longer match the lines, so it is checked before use.
  if (selected < 0 || selected >= static_cast<std::int32_t>(state_->lines.size())) return;
  const OdGeLineSeg3d& line = state_->lines[static_cast<std::size_t>(selected)].segment;
  // Start, middle, end: a later hit wins.
  for (int grip = 1; grip <= 3; ++grip) {
    const OdGePoint3d at = gripPoint(line, grip);
    grips_[grip - 1]->setGripPoint(at);
    if (screenDistance(point, at) < kGripPixels) {
      gripHovered_[grip - 1] = true;
      hoverGrip = grip;
    }
  }
}

void RoofSimpleTracker::lineHoverTest(const OdGePoint3d& point) {
  hoverLine = -1;
  nearReference = false;
  double best = std::numeric_limits<double>::max();
  const std::int32_t count = static_cast<std::int32_t>(state_->lines.size());
  for (std::int32_t i = 0; i < count; ++i) {
    const double d = screenDistance(point, closestOn(state_->lines[static_cast<std::size_t>(i)].segment, point));
    if (d < kHoverPixels && d < best) {
      best = d;
      hoverLine = i;
    }
  }
  // The reference point beats every line within its reach, even a nearer one: at 14 pixels it
  // still wins over a line at 8.
  if (showReference && screenDistance(point, state_->referencePoint) < kHoverPixels) {
    nearReference = true;
    hoverLine = -1;
  }
}

void RoofSimpleTracker::setValue(const OdGePoint3d& point) {
  currentPoint_ = point;
  const std::int32_t selected = state_->selectedLine;
  const bool lineSelected = selected >= 0 && selected < static_cast<std::int32_t>(state_->lines.size());
  if (state_->mode == 3) {
    // With nothing selected that has grips the test does not run, so a grip found earlier has to
    // be cleared here, or the line test below would be skipped.
    if ((showReference && state_->referenceSelected) || lineSelected) gripHoverTest(point);
    else hoverGrip = 0;
    if (hoverGrip == 0) {
      lineHoverTest(point);
    } else {
      // On a grip no line is under the cursor, whatever an earlier move found.
      hoverLine = -1;
      nearReference = false;
    }
  } else if (state_->mode == 4) {
    hoverLine = -1;
    nearReference = false;
  }
  invalidate();
}

void RoofSimpleTracker::drawOutlineLine(OdGiViewportDraw* vd, const RoofOutlineLine& line) const {
  // Draws in the colour already set on the traits, so the caller sets it first.
  drawSegment(vd, line.segment.startPoint(), line.segment.endPoint());
  const std::vector<OdGePoint3d> symbol = slopeSymbol(line);
  if (!symbol.empty()) vd->geometry().polyline(static_cast<OdInt32>(symbol.size()), symbol.data());
}

void RoofSimpleTracker::drawLineGrips(OdGiViewportDraw* vd, const OdGeLineSeg3d& line) const {
  // The middle grip is drawn last, after both ends.
  for (int grip : {1, 3, 2}) {
    OdDbGripData* data = grips_[grip - 1].get();
    if (data == nullptr) continue;
    data->setGripPoint(gripPoint(line, grip));
    // hoverGrip can keep its value after mode 3 ends; the mode test stops an old hover from
    // lighting a grip while it is being moved.
    const bool hovered = state_->mode == 3 && hoverGrip == grip;
    drawGripMarker(data, vd, OdDbObjectId(),
                   hovered ? OdDbGripOperations::kHoverGrip : OdDbGripOperations::kWarmGrip, nullptr, kGripPixels);
  }
}

void RoofSimpleTracker::drawMarker(OdGiViewportDraw* vd, const OdGePoint3d& at, const OdCmEntityColor& colour,
                                   bool filled, bool withLabel) const {
  // This colour stays on the traits afterwards, so code that draws lines after a marker sets its
  // own again.
  vd->subEntityTraits().setTrueColor(colour);
  drawElevationMarker(vd->geometry(), database_, at, state_->elevation, layerId_, colour, kMarkerSize, filled,
                      withLabel);
}

void RoofSimpleTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  const std::int32_t count = static_cast<std::int32_t>(state_->lines.size());
  const std::int32_t selected = state_->selectedLine;
  const bool hasSelection = selected >= 0 && selected < count;
  const bool hoverValid = hoverLine >= 0 && hoverLine < count;
  const std::int32_t mode = state_->mode;
  traits.setTrueColor(layerColour_);
  // The ordinary lines come first, and the hovered and selected ones are held back so that each
  // can be drawn once, in the colour its mode gives it.
  for (std::int32_t i = 0; i < count; ++i)
    if (i != selected && i != hoverLine) drawOutlineLine(vd, state_->lines[static_cast<std::size_t>(i)]);
  // Outside the modes that colour them, the hovered and the selected line are ordinary lines.
  if (hoverValid && hoverLine != selected && mode != 3)
    drawOutlineLine(vd, state_->lines[static_cast<std::size_t>(hoverLine)]);
  if (hasSelection && mode != 3 && mode != 4) drawOutlineLine(vd, state_->lines[static_cast<std::size_t>(selected)]);
  if (showReference && !state_->referenceSelected) drawMarker(vd, state_->referencePoint, layerColour_, true, true);
  switch (mode) {
    case 2:
      // Before the first pick, or after the base is cleared, there is no point to draw from.
      if (hasBasePoint()) {
        traits.setTrueColor(layerColour_);
        drawSegment(vd, base, currentPoint_);
      }
      break;
    case 3:
      if (showReference) {
        if (state_->referenceSelected) {
          drawMarker(vd, state_->referencePoint, selectionColour_, true, true);
          grips_[3]->setGripPoint(state_->referencePoint);
          drawGripMarker(grips_[3].get(), vd, OdDbObjectId(),
                         hoverGrip == 4 ? OdDbGripOperations::kHoverGrip : OdDbGripOperations::kWarmGrip, nullptr,
                         kGripPixels);
        } else if (nearReference) {
          // The marker with its label has already been drawn above in the layer colour, so this
          // one adds the hover colour without writing the label again.
          drawMarker(vd, state_->referencePoint, hoverColour_, true, false);
        }
      }
      // A line both hovered and selected is drawn once, as selected.
      if (hoverValid && hoverLine != selected) {
        traits.setTrueColor(hoverColour_);
        drawOutlineLine(vd, state_->lines[static_cast<std::size_t>(hoverLine)]);
      }
      if (hasSelection) {
        traits.setTrueColor(selectionColour_);
        drawOutlineLine(vd, state_->lines[static_cast<std::size_t>(selected)]);
        drawLineGrips(vd, state_->lines[static_cast<std::size_t>(selected)].segment);
      }
      break;
    case 4:
      if (hasSelection) {
        const RoofOutlineLine& line = state_->lines[static_cast<std::size_t>(selected)];
        traits.setTrueColor(selectionColour_);
        drawOutlineLine(vd, line);
        drawLineGrips(vd, line.segment);
        // The stored line stays in the selection colour while the moved copy is computed afresh
        // from the cursor at each draw; the state's line is not changed here.
        if (state_->gripKind >= 1 && state_->gripKind <= 3) {
          traits.setTrueColor(previewColour_);
          const OdGeLineSeg3d moved = movedLine(line.segment, state_->gripKind, currentPoint_);
          drawSegment(vd, moved.startPoint(), moved.endPoint());
        }
      }
      break;
    case 5:
      if (showReference && state_->referenceSelected && state_->gripKind != 0) {
        drawMarker(vd, state_->referencePoint, selectionColour_, true, true);
        drawMarker(vd, currentPoint_, previewColour_, true, false);
        grips_[3]->setGripPoint(state_->referencePoint);
        drawGripMarker(grips_[3].get(), vd, OdDbObjectId(), OdDbGripOperations::kWarmGrip, nullptr, kGripPixels);
      }
      break;
    default:
      break;
  }
}

OdResult RoofSimpleTracker::getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pickPoint,
                                           const OdGePoint3d& lastPoint, const OdGeMatrix3d&,
                                           OdGePoint3dArray& points) const {
  const auto offer = [&](const OdGePoint3d& p) {
    // A candidate equal to the last point is left out, since snapping to it would give a line of
    // no length.
    if (!p.isEqualTo(lastPoint)) points.append(p);
  };
  switch (mode) {
    case OdDb::kOsModeEnd:
      for (const RoofOutlineLine& line : state_->lines) {
        offer(line.segment.startPoint());
        offer(line.segment.endPoint());
      }
      return eOk;
    case OdDb::kOsModeMid:
      for (const RoofOutlineLine& line : state_->lines) offer(gripPoint(line.segment, 2));
      return eOk;
    case OdDb::kOsModeNear: {
      const OdGePoint2d pick = plan(pickPoint);
      double best = std::numeric_limits<double>::max();
      OdGePoint2d nearest;
      bool found = false;
      for (const RoofOutlineLine& line : state_->lines) {
        double d = 0.0;
        const OdGePoint2d q = closestInPlan(line.segment, pick, d);
        if (d < best) {
          best = d;
          nearest = q;
          found = true;
        }
      }
      // The nearest point is sought in plan and keeps the pick point's elevation, so lines at
      // other heights compete on plan distance alone. With no lines nothing is added and the
      // result is still eOk.
      if (found) points.append(OdGePoint3d(nearest.x, nearest.y, pickPoint.z));
      return eOk;
    }
    default:
      return eInvalidInput;
  }
}

OdResult RoofSimpleTracker::getOtrackPoints(int mode, const OdGePoint3d& point, OdGePoint3dArray& directions) const {
  if (mode != OdDb::kOsModeEnd) return eInvalidInput;
  for (const RoofOutlineLine& line : state_->lines) {
    // Any point along a line qualifies, not just its ends, and each line through the point adds
    // its own directions, so a shared corner gets the four axis directions twice.
    if (!onLine(line.segment, point)) continue;
    directions.append(OdGePoint3d(0.0, 1.0, 0.0));
    directions.append(OdGePoint3d(1.0, 0.0, 0.0));
    directions.append(OdGePoint3d(0.0, -1.0, 0.0));
    directions.append(OdGePoint3d(-1.0, 0.0, 0.0));
    OdGeVector2d d = plan(line.segment.endPoint()) - plan(line.segment.startPoint());
    const double length = d.length();
    if (!(length > 0.0)) continue;
    d /= length;
    // A line along an axis would repeat the four directions above. An oblique one adds itself, its
    // reverse and both normals: (0.6, 0.8) gives (0.6, 0.8), (0.8, -0.6), (-0.6, -0.8) and (-0.8,
    // 0.6).
    if (d.isParallelTo(OdGeVector2d::kXAxis) || d.isParallelTo(OdGeVector2d::kYAxis)) continue;
    directions.append(OdGePoint3d(d.x, d.y, 0.0));
    directions.append(OdGePoint3d(d.y, -d.x, 0.0));
    directions.append(OdGePoint3d(-d.x, -d.y, 0.0));
    directions.append(OdGePoint3d(-d.y, d.x, 0.0));
  }
  return eOk;
}

// --- RoofCurvedTracker

RoofCurvedTracker::RoofCurvedTracker(double length, double width, const OdGePoint3d& basePoint,
                                     const OdCmEntityColor& colour)
    : length_(length),
      width_(width),
      basePoint_(basePoint),
      directionPoint_(basePoint + OdGeVector3d(kMinDirectionDistance, 0.0, 0.0)),
      colour_(colour) {}

void RoofCurvedTracker::setValue(const OdGePoint3d& point) {
  // Too close to the base a tiny move would swing the rectangle wildly, so the earlier direction
  // stays. Until the cursor first leaves that reach, the direction is the x axis set by the
  // constructor.
  if ((point - basePoint_).lengthSqrd() > kMinDirectionDistance * kMinDirectionDistance) directionPoint_ = point;
  invalidate();
}

std::vector<OdGePoint3d> RoofCurvedTracker::corners() const {
  OdGeVector3d d = directionPoint_ - basePoint_;
  d.z = 0.0;
  const double length = d.length();
  // The distance to the direction point does not matter, just its bearing. With length 10, width
  // 4, base (0, 0) and direction point (0, 5) the corners are (0, 0), (0, 10), (-4, 10) and (-4,
  // 0). A direction point straight above the base has no plan length and falls back to the x axis,
  // which avoids a division by zero.
  d = length > 0.0 ? d / length : OdGeVector3d::kXAxis;
  const OdGeVector3d p(-d.y, d.x, 0.0);
  return {basePoint_, basePoint_ + d * length_, basePoint_ + d * length_ + p * width_, basePoint_ + p * width_};
}

void RoofCurvedTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  vd->subEntityTraits().setTrueColor(colour_);
  std::vector<OdGePoint3d> outline = corners();
  // The polyline does not close itself, so the first corner is repeated to draw the fourth side.
  outline.push_back(outline.front());
  vd->geometry().polyline(static_cast<OdInt32>(outline.size()), outline.data());
}
