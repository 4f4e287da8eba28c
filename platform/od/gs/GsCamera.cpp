/*
 * Turns a position, target, up vector and field size into the matrices that carry world points to
 * device pixels. The setters and zoomExtents check their input before they store anything, so a
 * rejected call changes nothing. Viewing, projection and screen matrices are computed afresh from
 * the stored values on each call and chained by worldToDeviceMatrix. They rely on the up vector
 * staying a unit vector at right angles to the direction, which set and orbit maintain.
 */
#include "od/gs/GsCamera.h"

#include <cmath>

#include "od/gs/OdGsView.h"

namespace {

bool finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool finite(const OdGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Divides by the w of the bottom row, which a perspective matrix makes differ from 1. A point with
// w = 0 has no finite image and comes back undivided.
OdGePoint3d odgsTransformProjective(const OdGeMatrix3d& m, const OdGePoint3d& p) {
  const double w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  const OdGePoint3d q = m * p;
  if (w == 0.0 || w == 1.0) return q;
  return OdGePoint3d(q.x / w, q.y / w, q.z / w);
}

GsCamera::GsCamera() : m_position(0, 0, 1), m_target(0, 0, 0), m_up(0, 1, 0), m_rect(0, 100, 100, 0) {}

bool GsCamera::set(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& up, double fieldWidth,
                   double fieldHeight, bool perspective) {
  // Written as !(x > 0) so that NaN fails too; infinity needs the separate test.
  if (!finite(position) || !finite(target) || !finite(up) || !(fieldWidth > 0.0) || !(fieldHeight > 0.0) ||
      !std::isfinite(fieldWidth) || !std::isfinite(fieldHeight))
    return false;
  const OdGeVector3d dir = position - target;
  if (dir.isZeroLength()) return false;
  const OdGeVector3d d = dir.normal();
  // Removes the part of up that lies along d: with d = (0,0,1), up (0,1,1) becomes (0,1,0).
  OdGeVector3d u = up - d * up.dotProduct(d);
  if (u.isZeroLength()) u = d.perpVector();
  m_position = position;
  m_target = target;
  m_up = u.normal();
  m_fieldWidth = fieldWidth;
  m_fieldHeight = fieldHeight;
  m_perspective = perspective;
  return true;
}

bool GsCamera::setLensLength(double lens) {
  if (!(lens > 0.0) || !std::isfinite(lens)) return false;
  m_lensLength = lens;
  return true;
}

bool GsCamera::zoom(double factor) {
  if (!(factor > 0.0) || !std::isfinite(factor)) return false;
  m_fieldWidth /= factor;
  m_fieldHeight /= factor;
  return true;
}

// The vector is in eye axes. Position and target shift together, so direction and distance stay as
// they were.
void GsCamera::dolly(const OdGeVector3d& v) {
  const OdGeVector3d z = direction();
  const OdGeVector3d x = m_up.crossProduct(z);
  const OdGeVector3d w = x * v.x + m_up * v.y + z * v.z;
  m_position += w;
  m_target += w;
}

void GsCamera::orbit(double xOrbit, double yOrbit) {
  const OdGeVector3d z = direction();
  const OdGeVector3d x = m_up.crossProduct(z);
  const OdGeMatrix3d rx = OdGeMatrix3d::rotation(xOrbit, x, m_target);
  m_position = rx * m_position;
  m_up = (rx * m_up).normal();
  // The second turn is about the already tilted up vector, which as the axis is left unchanged by
  // it.
  const OdGeMatrix3d ry = OdGeMatrix3d::rotation(yOrbit, m_up, m_target);
  m_position = ry * m_position;
}

bool GsCamera::zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt) {
  if (!finite(minPt) || !finite(maxPt) || minPt.x > maxPt.x || minPt.y > maxPt.y || minPt.z > maxPt.z) return false;
  const OdGeMatrix3d toEye = viewingMatrix();
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (int i = 0; i < 8; ++i) {
    // Bits of i pick the corner: i = 5 gives max x, min y, max z.
    const OdGePoint3d c((i & 1) ? maxPt.x : minPt.x, (i & 2) ? maxPt.y : minPt.y, (i & 4) ? maxPt.z : minPt.z);
    const OdGePoint3d e = toEye * c;
    for (unsigned k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], e[k]);
      hi[k] = std::max(hi[k], e[k]);
    }
  }
  // The centre of the box moves onto the view axis; the camera keeps its distance.
  const double dist = (m_position - m_target).length();
  const OdGeMatrix3d toWorld = toEye.inverse();
  const OdGePoint3d centre = toWorld * OdGePoint3d((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2);
  // Must be read before m_target changes, as direction() is computed from both points.
  const OdGeVector3d d = direction();
  // A flat or point box still gets a field: the smallest side that the other gives, or 1.
  double w = (hi[0] - lo[0]) * kGsZoomExtentsFactor, h = (hi[1] - lo[1]) * kGsZoomExtentsFactor;
  if (!(w > 0.0) && !(h > 0.0)) w = h = 1.0;
  if (!(w > 0.0)) w = h;
  if (!(h > 0.0)) h = w;
  m_target = centre;
  // The distance grows to at least the box's depth: at depth 40 a camera 10 away moves to 40, with
  // the nearest face 20 from the centre.
  m_position = centre + d * std::max(dist, (hi[2] - lo[2]));
  m_fieldWidth = w;
  m_fieldHeight = h;
  return true;
}

// The eye origin is the target, not the camera, so the target plane is z = 0 and the camera sits
// at positive z.
OdGeMatrix3d GsCamera::viewingMatrix() const {
  const OdGeVector3d z = direction();
  const OdGeVector3d x = m_up.crossProduct(z);
  OdGeMatrix3d eyeToWorld;
  eyeToWorld.setCoordSystem(m_target, x, m_up, z);
  return eyeToWorld.inverse();
}

void GsCamera::effectiveField(double& width, double& height) const {
  width = m_fieldWidth;
  height = m_fieldHeight;
  const double pw = std::fabs(double(m_rect.m_max.x - m_rect.m_min.x));
  const double ph = std::fabs(double(m_rect.m_max.y - m_rect.m_min.y));
  if (pw <= 0.0 || ph <= 0.0) return;
  // Only ever widens: a 100 x 100 field on 200 x 100 pixels becomes 200 x 100.
  if (width / height < pw / ph) width = height * pw / ph;
  else height = width * ph / pw;
}

OdGeMatrix3d GsCamera::projectionMatrix() const {
  double w = 0.0, h = 0.0;
  effectiveField(w, h);
  OdGeMatrix3d m;
  m[0][0] = 1.0 / w;
  m[0][3] = 0.5;
  m[1][1] = 1.0 / h;
  m[1][3] = 0.5;
  if (m_perspective) {
    // Points at eye depth z shrink by the distance to the camera: w' = 1 - z / d. The 0.5
    // offsets are scaled by w' too, so they survive the division.
    const double d = (m_position - m_target).length();
    // The target plane keeps w' = 1 and its parallel size; with d = 10, a point at z = 5 gets w' =
    // 0.5 and lands twice as far from the centre.
    m[3][2] = -1.0 / d;
    m[0][2] = -0.5 / d;
    m[1][2] = -0.5 / d;
  }
  return m;
}

OdGeMatrix3d GsCamera::screenMatrix() const {
  OdGeMatrix3d m;
  const double x0 = m_rect.m_min.x, x1 = m_rect.m_max.x;
  const double yb = m_rect.m_min.y, yt = m_rect.m_max.y;
  // Normalised y 0 is the rectangle's bottom; rectangles may name their rows either way round.
  const double bottom = std::max(yb, yt), top = std::min(yb, yt);
  m[0][0] = x1 - x0;
  m[0][3] = x0;
  // Negative, which flips y: for rows 0 to 100, normalised 0 maps to 100 and 1 to 0.
  m[1][1] = top - bottom;
  m[1][3] = bottom;
  return m;
}

// Applied right to left. With perspective on, points need odgsTransformProjective for the division
// by w.
OdGeMatrix3d GsCamera::worldToDeviceMatrix() const { return screenMatrix() * projectionMatrix() * viewingMatrix(); }

double GsCamera::pixelsPerUnit() const {
  double w = 0.0, h = 0.0;
  effectiveField(w, h);
  const double pw = std::fabs(double(m_rect.m_max.x - m_rect.m_min.x));
  return w > 0.0 ? pw / w : 0.0;
}
