/*
 * Keeps a view's camera, the rectangle it occupies on the output in normalised coordinates, and
 * its border and clip settings. The setters change the stored camera, while camera() hands out a
 * copy fitted to the device rectangle as it is at that call. Whatever depends on pixels or on the
 * viewport's shape therefore starts from camera(), not from m_camera. Input that is refused ends
 * in a thrown OdError.
 */
#include "od/gs/GsViewBase.h"

#include <algorithm>
#include <cmath>

#include "od/base/OdError.h"

void GsViewBase::setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                       double fieldWidth, double fieldHeight, Projection projection) {
  if (!m_camera.set(position, target, upVector, fieldWidth, fieldHeight, projection == kPerspective))
    throw OdError(eInvalidInput);
}

void GsViewBase::setLensLength(double lensLength) {
  if (!m_camera.setLensLength(lensLength)) throw OdError(eInvalidInput);
}

void GsViewBase::zoom(double zoomFactor) {
  if (!m_camera.zoom(zoomFactor)) throw OdError(eInvalidInput);
}

void GsViewBase::zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt) {
  GsCamera c = camera();
  if (!c.zoomExtents(minPt, maxPt)) throw OdError(eInvalidExtents);
  // The fit was worked out on the copy, so a refusal above leaves the stored camera untouched.
  m_camera.set(c.position(), c.target(), c.upVector(), c.fieldWidth(), c.fieldHeight(), c.isPerspective());
}

void GsViewBase::setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight) {
  // Written as negated comparisons so that NaN is refused along with equal or swapped corners.
  // Both axes are checked before either corner is stored.
  if (!(lowerLeft.x < upperRight.x) || !(lowerLeft.y < upperRight.y)) throw OdError(eInvalidInput);
  m_lowerLeft = lowerLeft;
  m_upperRight = upperRight;
}

void GsViewBase::getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const {
  lowerLeft = m_lowerLeft;
  upperRight = m_upperRight;
}

void GsViewBase::setViewportBorderProperties(OdUInt32 color, int width) {
  m_borderColor = color;
  // Zero and negative widths are stored as 1.
  m_borderWidth = std::max(1, width);
}

void GsViewBase::getViewportBorderProperties(OdUInt32& color, int& width) const {
  color = m_borderColor;
  width = m_borderWidth;
}

GsCamera GsViewBase::camera() const {
  GsCamera c = m_camera;
  OdGsDCRect out(0, 100, 0, 100);
  deviceRect(out);
  const double w = out.m_max.x - out.m_min.x, h = out.m_max.y - out.m_min.y;
  // Normalised y runs up, device rows down.
  const OdInt32 x0 = static_cast<OdInt32>(std::lround(out.m_min.x + m_lowerLeft.x * w));
  const OdInt32 x1 = static_cast<OdInt32>(std::lround(out.m_min.x + m_upperRight.x * w));
  // With device rows 0 to 200, a viewport from y 0.25 to 1 covers rows 0 to 150.
  const OdInt32 yTop = static_cast<OdInt32>(std::lround(out.m_min.y + (1.0 - m_upperRight.y) * h));
  const OdInt32 yBottom = static_cast<OdInt32>(std::lround(out.m_min.y + (1.0 - m_lowerLeft.y) * h));
  c.setDeviceRect(OdGsDCRect(x0, x1, yTop, yBottom));
  return c;
}

bool GsViewBase::doPerspective(OdGePoint3d& p) const {
  if (!isPerspective()) return false;
  const double d = (m_camera.position() - m_camera.target()).length();
  // Points at z = 0 keep their x and y. With d = 10 and z = 5, w is 0.5 and x = 2 becomes 4.
  const double w = 1.0 - p.z / d;
  // At z = d or beyond the division has no meaning, so p is left as it came.
  if (w <= 0.0) return false;
  p.x /= w;
  p.y /= w;
  return true;
}

bool GsViewBase::doInversePerspective(OdGePoint3d& p) const {
  if (!isPerspective()) return false;
  const double d = (m_camera.position() - m_camera.target()).length();
  // doPerspective leaves z alone, so the same w comes out here and undoes its division.
  const double w = 1.0 - p.z / d;
  p.x *= w;
  p.y *= w;
  return true;
}

void GsViewBase::getNumPixelsInUnitSquare(const OdGePoint3d& point, OdGePoint2d& density, bool bUsePerspective) const {
  const GsCamera c = camera();
  double ppu = c.pixelsPerUnit();
  if (bUsePerspective && c.isPerspective()) {
    const double d = (c.position() - c.target()).length();
    const double z = (c.viewingMatrix() * point).z;
    const double w = 1.0 - z / d;
    ppu = w > 0.0 ? ppu / w : 0.0;
  }
  density = OdGePoint2d(ppu, ppu);
}

void GsViewBase::getViewportDcCorners(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const {
  double w = 0.0, h = 0.0;
  camera().effectiveField(w, h);
  lowerLeft = OdGePoint2d(-w / 2, -h / 2);
  upperRight = OdGePoint2d(w / 2, h / 2);
}

bool GsViewBase::getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const {
  clipFront = m_frontClipOn;
  clipBack = m_backClipOn;
  front = m_frontClip;
  back = m_backClip;
  // Both distances are filled in even when their clip is off, so callers must look at the flags.
  return m_frontClipOn || m_backClipOn;
}

