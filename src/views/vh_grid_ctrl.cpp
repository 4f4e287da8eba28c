/*
 * Draws the plan grid and the 3D grid with their coloured axes. Both subViewportDraw methods read
 * the grid switch, increment and major count from the viewport record and the line colours from
 * the document's settings, work out a flat rectangle, and leave the lines to drawGridLines. The
 * plan grid covers the visible area and thins out as the view zooms out; the 3D grid covers the
 * surroundings of the model. linesOf limits the number of lines in each direction before
 * forEachLine produces them.
 */
#include "views/vh_grid_ctrl.h"

#include <algorithm>
#include <cmath>

#include "engine/open_as.h"
#include "engine/vh_cad_settings.h"
#include "od/db/OdDbObject.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gs/OdDbAbstractViewportData.h"
#include "views/view_tolerances.h"
#include "views/vh_view_base.h"
#include "views/vh_view_owner.h"

namespace {

// The viewport record under its grid interface; empty pointers for an object without one.
struct GridRecord {
  OdDbObjectPtr record;
  OdDbAbstractViewportDataPtr pe;
  bool valid() const { return !record.isNull() && !pe.isNull(); }
};

GridRecord openGridRecord(const OdDbObjectId& id) {
  GridRecord g;
  if (id.isNull()) return g;
  g.record = id.openObject(OdDb::kForRead);
  if (!g.record.isNull()) g.pe = OdDbAbstractViewportDataPtr(g.record.get());
  return g;
}

double pixelSizeAtTarget(const OdGiViewport& vp) {
  OdGePoint2d density;
  vp.getNumPixelsInUnitSquare(vp.getCameraTarget(), density, true);
  return density.x > 0.0 ? 1.0 / density.x : kVhFallbackPixelSize;
}

bool isMajor(double v, double spacing) {
  // Rounding can leave the remainder near 0 or near the full spacing, so both ends are tested.
  // With spacing 5, a value just below 10 leaves almost 5 and still counts as major. The absolute
  // value covers negative coordinates.
  const double r = std::fabs(std::fmod(v, spacing));
  return r < kVhGridMajorTol || std::fabs(r - spacing) < kVhGridMajorTol;
}

void line(OdGiGeometry& geometry, const OdGePoint3d& a, const OdGePoint3d& b) {
  const OdGePoint3d points[2] = {a, b};
  geometry.worldLine(points);
}

// The lines of one direction: every increment (first + k·step while below last), or only the
// multiples of the major spacing, or none, as the counts allow.
enum class Lines { kAll, kMajorOnly, kNone };

// Falls back step by step when a direction would hold too many lines. From 0 to 1000 with step 1
// and major spacing 10, first 1000 lines and then 100 are held against the limit.
Lines linesOf(double first, double last, double step, double majorSpacing, bool minorsWanted) {
  if (minorsWanted && (last - first) / step <= kVhGridMaxLines) return Lines::kAll;
  if ((last - first) / majorSpacing <= kVhGridMaxLines) return Lines::kMajorOnly;
  return Lines::kNone;
}

// Calls draw(v, major) for each line coordinate of one direction.
template <class Draw>
void forEachLine(double first, double last, double step, double majorSpacing, Lines lines, Draw&& draw) {
  if (lines == Lines::kAll) {
    for (long long k = 0;; ++k) {
      // Multiplying instead of adding up the step keeps rounding errors from growing along the
      // grid. The end is excluded: from 0 to 10 with step 2 the lines are at 0, 2, 4, 6 and 8.
      const double v = first + double(k) * step;
      // Written as a negation so that a NaN coordinate also ends the loop.
      if (!(v < last)) break;
      draw(v, isMajor(v, majorSpacing));
    }
  } else if (lines == Lines::kMajorOnly) {
    // Finds the first multiple inside the range: from -7 with spacing 5, ceil(-1.4) is -1 and the
    // first line lies at -5. The tolerance keeps a start that rounding put just above a multiple.
    const double start = std::ceil(first / majorSpacing - kVhGridMajorTol / majorSpacing);
    for (long long k = 0;; ++k) {
      const double v = (start + double(k)) * majorSpacing;
      if (!(v < last)) break;
      draw(v, true);
    }
  }
}

bool usableSpacing(double d) { return std::isfinite(d) && d > 0.0; }

}  // namespace

void drawGridLines(OdGiGeometry& geometry, OdGiSubEntityTraits& traits, const OdGePoint3d& lowerLeft,
                   const OdGePoint3d& upperRight, double pixelSize, const OdGeVector2d& increment, int majorCount,
                   const OdCmEntityColor& majorColor, const OdCmEntityColor& minorColor, bool drawZAxis,
                   double zAxisLength, bool drawAll) {
  const double dx = increment.x, dy = increment.y;
  // The products are tested too, because a large increment times the count can overflow to
  // infinity. A major count of 0, as gridMajorOf gives without a record, also leaves only the
  // axes.
  const bool usable = usableSpacing(dx) && usableSpacing(dy) && majorCount >= 1 &&
                      usableSpacing(dx * majorCount) && usableSpacing(dy * majorCount);
  // Without a usable increment the axes run to the corner.
  double x1 = upperRight.x, y1 = upperRight.y;
  if (usable) {
    // Widens the rectangle to whole increments, so lines stay at fixed world positions while the
    // view pans. With increment 2, the range -3.2 to 7.1 becomes -4 to 8.
    const double x0 = std::floor(lowerLeft.x / dx) * dx, y0 = std::floor(lowerLeft.y / dy) * dy;
    x1 = std::ceil(upperRight.x / dx) * dx;
    y1 = std::ceil(upperRight.y / dy) * dy;
    const double mx = dx * majorCount, my = dy * majorCount;
    const double threshold = kVhGridMinPixelSpacing * pixelSize;
    // Both major spacings must be wide enough on screen; if one is too tight, no lines are drawn
    // in either direction.
    const bool anyLines = drawAll || (mx > threshold && my > threshold);
    if (anyLines) {
      const double e2 = 2.0 * pixelSize;
      const Lines vertical = linesOf(x0, x1, dx, mx, drawAll || dx >= threshold);
      forEachLine(x0, x1, dx, mx, vertical, [&](double x, bool major) {
        if (!major && !drawAll && dx < threshold) return;
        traits.setTrueColor(major ? majorColor : minorColor);
        // The line on the Y axis stops short of it: the axis is drawn in its own colour.
        const double end = (y0 < 0.0 && 0.0 < y1 && std::fabs(x) <= e2) ? -e2 : y1;
        // Both callers give the two corners the same z, which keeps the lines level.
        line(geometry, OdGePoint3d(x, y0, lowerLeft.z), OdGePoint3d(x, end, upperRight.z));
      });
      const Lines horizontal = linesOf(y0, y1, dy, my, drawAll || dy >= threshold);
      forEachLine(y0, y1, dy, my, horizontal, [&](double y, bool major) {
        if (!major && !drawAll && dy < threshold) return;
        traits.setTrueColor(major ? majorColor : minorColor);
        // With a pixel size of 0.5 the line y = 0 runs from x0 to -1, and the red axis covers the
        // part from the origin on.
        const double end = (x0 < 0.0 && 0.0 < x1 && std::fabs(y) <= e2) ? -e2 : x1;
        line(geometry, OdGePoint3d(x0, y, lowerLeft.z), OdGePoint3d(end, y, upperRight.z));
      });
    }
  }
  // The axes are drawn even when the spacing or the line limit left no grid lines.
  const double z = lowerLeft.z;
  traits.setTrueColor(OdCmEntityColor(255, 0, 0));
  line(geometry, OdGePoint3d(0.0, 0.0, z), OdGePoint3d(x1, 0.0, z));
  traits.setTrueColor(OdCmEntityColor(0, 255, 0));
  line(geometry, OdGePoint3d(0.0, 0.0, z), OdGePoint3d(0.0, y1, z));
  if (drawZAxis) {
    traits.setTrueColor(OdCmEntityColor(0, 0, 255));
    line(geometry, OdGePoint3d(0.0, 0.0, z), OdGePoint3d(0.0, 0.0, z + zAxisLength));
  }
}

bool VhGridCtrlBase::gridOnOf(const OdDbObjectId& viewportId) {
  GridRecord g = openGridRecord(viewportId);
  return g.valid() && g.pe->isGridOn(g.record.get());
}

OdGeVector2d VhGridCtrlBase::gridIncrementOf(const OdDbObjectId& viewportId) {
  GridRecord g = openGridRecord(viewportId);
  // A zero increment counts as unusable in drawGridLines, so a missing record needs no handling by
  // the caller.
  return g.valid() ? g.pe->gridIncrement(g.record.get()) : OdGeVector2d(0.0, 0.0);
}

int VhGridCtrlBase::gridMajorOf(const OdDbObjectId& viewportId) {
  GridRecord g = openGridRecord(viewportId);
  return g.valid() ? int(g.pe->gridMajor(g.record.get())) : 0;
}

namespace {
VhCadSettingsPtr settingsOf(const VhViewOwner* doc) {
  if (doc == nullptr || doc->settingsId().isNull()) return VhCadSettingsPtr();
  return openAsOrNull<VhCadSettings>(doc->settingsId());
}
}  // namespace

OdCmEntityColor VhGridCtrlBase::majorColor(const OdDbObjectId& viewportId) const {
  VhCadSettingsPtr settings = settingsOf(document_);
  // Without settings the lines are black.
  if (settings.isNull()) return OdCmEntityColor(0, 0, 0);
  return overlayColorOf(settings->viewSettings(viewportId).gridMajorColor);
}

OdCmEntityColor VhGridCtrlBase::minorColor(const OdDbObjectId& viewportId) const {
  VhCadSettingsPtr settings = settingsOf(document_);
  if (settings.isNull()) return OdCmEntityColor(0, 0, 0);
  return overlayColorOf(settings->viewSettings(viewportId).gridMinorColor);
}

void VhGridCtrlBase::subViewportDraw(OdGiViewportDraw* vd) const {
  const OdDbObjectId vpId(vd->viewportObjectId());
  // Tests the two flags itself instead of calling isShown, so the plan grid draws without a
  // remembered view.
  if (!gridOnOf(vpId) || !isVisible() || isSuppressed()) return;
  const OdGiViewport& vp = vd->viewport();
  OdGePoint2d ll, ur;
  vp.getViewportDcCorners(ll, ur);
  bool clipFront = false, clipBack = false;
  double front = 0.0, back = 0.0;
  vp.getFrontAndBackClipValues(clipFront, clipBack, front, back);
  const OdGeMatrix3d eyeToWorld = vp.getWorldToEyeTransform().inverse();
  // Places the grid at half the back clip value from the target's height: target z 0 and back -100
  // give -50.
  const double z = vp.getCameraTarget().z + 0.5 * back;
  OdGePoint3d lowerLeft = eyeToWorld * OdGePoint3d(ll.x, ll.y, 0.0);
  OdGePoint3d upperRight = eyeToWorld * OdGePoint3d(ur.x, ur.y, 0.0);
  // The corners come back from eye space with heights of their own; a common z makes the grid
  // flat.
  lowerLeft.z = upperRight.z = z;
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  traits.setSelectionFlags(OdGiSubEntityTraits::kSelectionIgnore);
  drawGridLines(vd->geometry(), traits, lowerLeft, upperRight, pixelSizeAtTarget(vp), gridIncrementOf(vpId),
                gridMajorOf(vpId), majorColor(vpId), minorColor(vpId), false, 0.0, false);
}

void Grid3DCtrl::subViewportDraw(OdGiViewportDraw* vd) const {
  const OdDbObjectId vpId(vd->viewportObjectId());
  if (!gridOnOf(vpId)) return;
  OdGePoint3d lowerLeft(-kDefaultHalfSide, -kDefaultHalfSide, 0.0), upperRight(kDefaultHalfSide, kDefaultHalfSide, 0.0);
  double zLength = kDefaultZAxisLength;
  OdGeExtents3d extents;
  // Without a document or valid extents the default square and axis length stay in force.
  if (document() != nullptr && document()->getExtents(extents) == eOk && extents.isValidExtents()) {
    const OdGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
    // Adds the model's larger side all round. A model from (0, 0) to (10, 4) has s = 10 and gets a
    // grid from (-10, -10) to (20, 14).
    const double s = std::max(hi.x - lo.x, hi.y - lo.y);
    lowerLeft.set(lo.x - s, lo.y - s, 0.0);
    upperRight.set(hi.x + s, hi.y + s, 0.0);
    // The grid lies at z = 0, so the axis length follows the height of the model's top above zero,
    // not its own vertical size.
    zLength = kZAxisFactor * hi.z;
  }
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  traits.setSelectionFlags(OdGiSubEntityTraits::kSelectionIgnore);
  // The last argument switches off the pixel spacing tests, but the line limit still applies, so a
  // very large model may show only major lines or none.
  drawGridLines(vd->geometry(), traits, lowerLeft, upperRight, pixelSizeAtTarget(vd->viewport()),
                gridIncrementOf(vpId), gridMajorOf(vpId), majorColor(vpId), minorColor(vpId), true, zLength, true);
}
