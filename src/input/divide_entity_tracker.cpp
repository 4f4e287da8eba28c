/*
 * Previews the editing of dividing lines and offers snap points on them and on the outlines. The
 * edit writes the shared state, above all its mode; setValue turns a cursor move into a hovered
 * grip or line by distances on the screen, and subViewportDraw picks lines and colours from the
 * mode and that hover result. The static grip helpers serve hit testing, drawing and the move
 * preview alike, so the three agree on where a grip lies.
 */
#include "input/divide_entity_tracker.h"

#include <limits>

#include "elements/vh_grip_app_data.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gs/OdGsView.h"

OdGePoint3d closestPointOnSegment(const OdGeLineSeg3d& line, const OdGePoint3d& p) {
  const OdGeVector3d d = line.endPoint() - line.startPoint();
  const double lengthSq = d.lengthSqrd();
  // A segment without length would divide by zero below; its start point is the answer.
  if (!(lengthSq > 0.0)) return line.startPoint();
  double t = (p - line.startPoint()).dotProduct(d) / lengthSq;
  // Keeps the result on the segment: from (0,0) to (10,0) the point (12,3) gives t = 120 / 100 =
  // 1.2, which is cut to 1, the end point.
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return line.startPoint() + d * t;
}

double deviceDistance(const OdGsView* view, const OdGePoint3d& a, const OdGePoint3d& b) {
  // The largest double fails the pixel limits in setValue, so without a view no grip or line is
  // found under the cursor.
  if (view == nullptr) return std::numeric_limits<double>::max();
  const OdGeMatrix3d toDevice = view->worldToDeviceMatrix();
  OdGePoint3d pa = toDevice * a, pb = toDevice * b;
  pa.z = pb.z = 0.0;
  return pa.distanceTo(pb);
}

namespace {
OdGePoint3d closestOn(const OdGeLineSeg3d& line, const OdGePoint3d& p) { return closestPointOnSegment(line, p); }

void drawLine(OdGiViewportDraw* vd, const OdGeLineSeg3d& line) {
  const OdGePoint3d points[2] = {line.startPoint(), line.endPoint()};
  vd->geometry().polyline(2, points);
}
}  // namespace

DivideEntityTracker::DivideEntityTracker(DivideEntityInputState* state, const OdCmEntityColor& lineColour,
                                         const OdCmEntityColor& hoverColour, const OdCmEntityColor& selectionColour,
                                         const OdCmEntityColor& previewColour)
    : state_(state),
      lineColour_(lineColour),
      hoverColour_(hoverColour),
      selectionColour_(selectionColour),
      previewColour_(previewColour) {
  grips_[0] = makeEntityGrip(OdGePoint3d(), 0, 1);
  grips_[1] = makeEntityGrip(OdGePoint3d(), 0, 0);
  grips_[2] = makeEntityGrip(OdGePoint3d(), 0, 1);
}

int DivideEntityTracker::addDrawables(OdGsView* gsView) {
  if (!addToView(gsView, OdGsModel::kDirect)) return 0;
  // Hit testing needs the view, so the last cursor point is evaluated again once the tracker has
  // joined it; the hover state then fits this view and the state's present mode.
  setValue(currentPoint_);
  return 1;
}

void DivideEntityTracker::removeDrawables(OdGsView* gsView) { removeFromView(gsView); }

OdGePoint3d DivideEntityTracker::gripPoint(const OdGeLineSeg3d& line, int grip) {
  if (grip == 1) return line.startPoint();
  if (grip == 3) return line.endPoint();
  return line.startPoint() + (line.endPoint() - line.startPoint()) * 0.5;
}

OdGeLineSeg3d DivideEntityTracker::movedLine(const OdGeLineSeg3d& line, int grip, const OdGePoint3d& to) {
  if (grip == 1) return OdGeLineSeg3d(to, line.endPoint());
  if (grip == 3) return OdGeLineSeg3d(line.startPoint(), to);
  // The middle grip shifts the whole line: for (0,0) to (4,0) moved to (2,3) the shift is (0,3),
  // giving (0,3) to (4,3). A grip number other than 1 and 3 is treated as the middle.
  const OdGeVector3d by = to - gripPoint(line, 2);
  return OdGeLineSeg3d(line.startPoint() + by, line.endPoint() + by);
}

void DivideEntityTracker::setValue(const OdGePoint3d& point) {
  currentPoint_ = point;
  const std::int32_t count = static_cast<std::int32_t>(state_->lines.size());
  if (state_->mode == 3) {
    hoverGrip = 0;
    const std::int32_t selected = state_->selectedLine;
    if (selected >= 0 && selected < count) {
      const OdGeLineSeg3d& line = state_->lines[static_cast<std::size_t>(selected)];
      // Start, middle, end: a later hit wins.
      for (int grip = 1; grip <= 3; ++grip) {
        const OdGePoint3d at = gripPoint(line, grip);
        // Measured from the raw cursor point, not from currentPoint_, so snapping to one grip does
        // not affect the test of the next.
        if (screenDistance(point, at) < kGripPixels) {
          hoverGrip = grip;
          currentPoint_ = at;
        }
      }
    }
    // Grips take precedence over lines. After a grip hit the lines are not searched and hoverLine
    // keeps its earlier value.
    if (hoverGrip == 0) {
      hoverLine = -1;
      double best = std::numeric_limits<double>::max();
      for (std::int32_t i = 0; i < count; ++i) {
        const double d = screenDistance(point, closestOn(state_->lines[static_cast<std::size_t>(i)], point));
        // The nearest line within the limit wins, and the first one if two are equally near. The
        // selected line takes part in the search as well.
        if (d < kLinePixels && d < best) {
          best = d;
          hoverLine = i;
        }
      }
    }
  } else if (state_->mode == 4) {
    hoverLine = -1;
  }
  invalidate();
}

void DivideEntityTracker::drawGrips(OdGiViewportDraw* vd, const OdGeLineSeg3d& line) const {
  // The middle marker is drawn last, after both ends.
  const int order[3] = {1, 3, 2};
  for (int grip : order) {
    OdDbGripData* data = grips_[grip - 1].get();
    if (data == nullptr) continue;
    // The three grip records are reused for whichever line is selected, so their positions must be
    // set again before drawing.
    data->setGripPoint(gripPoint(line, grip));
    drawGripMarker(data, vd, OdDbObjectId(),
                   state_->mode == 3 && hoverGrip == grip ? OdDbGripOperations::kHoverGrip
                                                          : OdDbGripOperations::kWarmGrip,
                   nullptr, kGripPixels);
  }
}

void DivideEntityTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  const std::int32_t count = static_cast<std::int32_t>(state_->lines.size());
  const std::int32_t selected = state_->selectedLine;
  const bool hasSelection = selected >= 0 && selected < count;
  traits.setTrueColor(lineColour_);
  // The selected and the hovered line are left out here, because later steps draw them in the
  // colour that the mode asks for.
  for (std::int32_t i = 0; i < count; ++i)
    if (i != selected && i != hoverLine) drawLine(vd, state_->lines[static_cast<std::size_t>(i)]);
  for (const auto& chain : state_->chains)
    for (const OdGeLineSeg3d& segment : chain) drawLine(vd, segment);
  // Outside selection the line last under the cursor is an ordinary line.
  if (hoverLine >= 0 && hoverLine < count && hoverLine != selected && state_->mode != 3)
    drawLine(vd, state_->lines[static_cast<std::size_t>(hoverLine)]);
  switch (state_->mode) {
    case 2:
      // Until the edit has set a base point there is no segment to show; the coordinate 1e100
      // marks that case.
      if (hasBasePoint()) drawLine(vd, OdGeLineSeg3d(basePoint, currentPoint_));
      break;
    case 3:
      if (hoverLine >= 0 && hoverLine < count && hoverLine != selected) {
        traits.setTrueColor(hoverColour_);
        drawLine(vd, state_->lines[static_cast<std::size_t>(hoverLine)]);
      }
      if (hasSelection) {
        traits.setTrueColor(selectionColour_);
        drawLine(vd, state_->lines[static_cast<std::size_t>(selected)]);
        drawGrips(vd, state_->lines[static_cast<std::size_t>(selected)]);
      }
      break;
    case 4:
      if (hasSelection && state_->gripKind != 0) {
        const OdGeLineSeg3d& line = state_->lines[static_cast<std::size_t>(selected)];
        traits.setTrueColor(selectionColour_);
        drawLine(vd, line);
        drawGrips(vd, line);
        traits.setTrueColor(previewColour_);
        // The line is shown twice during a move: unchanged with its grips, and here in the preview
        // colour where a pick would put it.
        drawLine(vd, movedLine(line, state_->gripKind, currentPoint_));
      }
      break;
    default:
      break;
  }
  // A selected line that is no longer shown in a selection colour is still a line.
  if (hasSelection && state_->mode != 3 && state_->mode != 4) {
    traits.setTrueColor(lineColour_);
    drawLine(vd, state_->lines[static_cast<std::size_t>(selected)]);
  }
}

OdResult DivideEntityTracker::getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pickPoint,
                                             const OdGePoint3d& lastPoint, const OdGeMatrix3d&,
                                             OdGePoint3dArray& points) const {
  // Leaves out a candidate equal to the last point, so the snap does not offer a segment of no
  // length.
  const auto offer = [&](const OdGePoint3d& p) {
    if (!p.isEqualTo(lastPoint)) points.append(p);
  };
  switch (mode) {
    case OdDb::kOsModeEnd:
      for (const OdGeLineSeg3d& line : state_->lines) {
        offer(line.startPoint());
        offer(line.endPoint());
      }
      for (const auto& chain : state_->chains)
        for (const OdGeLineSeg3d& segment : chain) {
          offer(segment.startPoint());
          offer(segment.endPoint());
        }
      return eOk;
    case OdDb::kOsModeMid:
      // Middle and nearest points come from the outlines only; the dividing lines themselves offer
      // just their ends.
      for (const auto& chain : state_->chains)
        for (const OdGeLineSeg3d& segment : chain) offer(gripPoint(segment, 2));
      return eOk;
    case OdDb::kOsModeNear:
      for (const auto& chain : state_->chains)
        for (const OdGeLineSeg3d& segment : chain) offer(closestOn(segment, pickPoint));
      return eOk;
    default:
      return eInvalidInput;
  }
}
