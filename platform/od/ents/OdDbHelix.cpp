/*
 * Evaluates a helix about a unit axis and presents it as a polyline whenever it is drawn or
 * measured. The curve itself is computed in samplePoints: drawing passes the deviation the draw
 * context reports, the extents pass a much finer one. Other methods keep the few values it depends
 * on, with the start direction squared against the axis at each use. A transform rebuilds those
 * values from the images of the axis and the start direction. Filing writes them in a fixed order
 * behind a version number, and reading follows the same order.
 */
#include "od/ents/OdDbHelix.h"

#include <algorithm>
#include <cmath>

#include "od/db/OdDbDwgFiler.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/gi/OdGiArcSampling.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbHelix, OdDbEntity, OdDbHelix::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0, "HELIX",
                        "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbHelix);

namespace {

// Reading gives up with eMakeMeProxy on a higher number, so a change of the field layout needs a
// new number here.
constexpr OdInt16 kHelixFilingVersion = 1;
constexpr double kTwoPi = 6.283185307179586;
// Samples of one helix at most, whatever turns and deviation ask (a hostile file may claim
// millions of turns).
constexpr std::size_t kMaxSamples = 1u << 16;

// A unit vector across `axis`: v without its part along the axis, or any perpendicular when
// nothing is left of it.
OdGeVector3d across(const OdGeVector3d& axis, const OdGeVector3d& v) {
  // Needs a unit axis: for (0, 0, 1) and v = (3, 4, 5) the dot product is 5, which leaves (3, 4,
  // 0) and returns (0.6, 0.8, 0).
  OdGeVector3d d = v - axis * v.dotProduct(axis);
  if (d.length() > 1e-12 * std::max(1.0, v.length())) return d.normal();
  return axis.perpVector().normal();
}

}  // namespace

OdGePoint3d OdDbHelix::axisPoint() const {
  assertReadEnabled();
  return m_axisPoint;
}
void OdDbHelix::setAxisPoint(const OdGePoint3d& point) {
  assertWriteEnabled();
  m_axisPoint = point;
}
// Computed at each call because dwgInFields keeps the direction as read, which need not be square
// to the axis.
OdGeVector3d OdDbHelix::startDirection() const { return across(m_axis, m_startDir); }
OdGePoint3d OdDbHelix::startPoint() const {
  assertReadEnabled();
  return m_axisPoint + startDirection() * m_baseRadius;
}
void OdDbHelix::setStartPoint(const OdGePoint3d& point) {
  assertWriteEnabled();
  const OdGeVector3d v = point - m_axisPoint;
  // The offset along the axis is dropped and the axis point stays put. From the origin with a z
  // axis, (3, 4, 5) gives radius 5, and startPoint() then returns (3, 4, 0).
  const OdGeVector3d radial = v - m_axis * v.dotProduct(m_axis);
  m_startDir = across(m_axis, v);
  m_baseRadius = radial.length();
}
OdGeVector3d OdDbHelix::axisVector() const {
  assertReadEnabled();
  return m_axis;
}
OdResult OdDbHelix::setAxisVector(const OdGeVector3d& axis) {
  if (!odents::isFinite(axis) || axis.length() < 1e-12) return eInvalidInput;
  assertWriteEnabled();
  m_axis = axis.normal();
  m_startDir = across(m_axis, m_startDir);
  return eOk;
}
double OdDbHelix::baseRadius() const {
  assertReadEnabled();
  return m_baseRadius;
}
void OdDbHelix::setBaseRadius(double radius) {
  assertWriteEnabled();
  // samplePoints picks its step from the larger radius; with -5 and 1 it would take 1 and sample
  // too coarsely.
  m_baseRadius = std::fabs(radius);
}
double OdDbHelix::topRadius() const {
  assertReadEnabled();
  return m_topRadius;
}
void OdDbHelix::setTopRadius(double radius) {
  assertWriteEnabled();
  m_topRadius = std::fabs(radius);
}
double OdDbHelix::turns() const {
  assertReadEnabled();
  return m_turns;
}
void OdDbHelix::setTurns(double turns) {
  assertWriteEnabled();
  // The sense of turning lives in m_ccw, so a negative count does not reverse the spiral.
  m_turns = std::fabs(turns);
}
double OdDbHelix::turnHeight() const {
  assertReadEnabled();
  return m_turnHeight;
}
void OdDbHelix::setTurnHeight(double height) {
  assertWriteEnabled();
  // Keeps its sign, unlike the radii: a negative value makes the helix run against the axis.
  m_turnHeight = height;
}
double OdDbHelix::height() const {
  assertReadEnabled();
  return m_turns * m_turnHeight;
}
void OdDbHelix::setHeight(double height) {
  assertWriteEnabled();
  // Without turns there is nothing to spread the height over, and height() stays 0. A height of 10
  // over 4 turns gives 2.5.
  m_turnHeight = m_turns > 0.0 ? height / m_turns : 0.0;
}
bool OdDbHelix::twist() const {
  assertReadEnabled();
  return m_ccw;
}
void OdDbHelix::setTwist(bool counterClockwise) {
  assertWriteEnabled();
  m_ccw = counterClockwise;
}

std::vector<OdGePoint3d> OdDbHelix::samplePoints(double deviation) const {
  assertReadEnabled();
  // The negated test sends NaN to the default as well.
  if (!(deviation > 0.0)) deviation = kOdGiDefaultDeviation;
  const double r = std::max(m_baseRadius, m_topRadius);
  // Segments per turn as for a circle of the larger radius: no chord strays further than the
  // deviation from it.
  int perTurn = kOdGiMinCircleSegments;
  if (r > deviation) {
    // A chord over an angle s strays r * (1 - cos(s / 2)) from its arc, solved here for s. With r
    // = 100 and a deviation of 0.1 the step is about 0.0894, which makes 71 segments before the
    // clamp.
    const double step = 2.0 * std::acos(std::max(-1.0, 1.0 - deviation / r));
    perTurn = std::clamp(static_cast<int>(std::ceil(kTwoPi / step)), kOdGiMinCircleSegments, kOdGiMaxCircleSegments);
  }
  // Stays a double until it is capped, since converting a huge value to an integer is undefined.
  const double wanted = std::ceil(std::max(m_turns, 0.0) * perTurn);
  const std::size_t n = std::max<std::size_t>(1, static_cast<std::size_t>(std::min<double>(wanted, kMaxSamples)));
  const OdGeVector3d u = startDirection();
  // The direction a quarter turn on: with the axis along z and u along x it is +y
  // counter-clockwise, -y otherwise.
  const OdGeVector3d v = (m_ccw ? m_axis.crossProduct(u) : u.crossProduct(m_axis)).normal();
  const double rise = m_turns * m_turnHeight;
  std::vector<OdGePoint3d> points;
  points.reserve(n + 1);
  for (std::size_t i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    const double angle = kTwoPi * m_turns * t;
    const double radius = m_baseRadius + (m_topRadius - m_baseRadius) * t;
    points.push_back(m_axisPoint + m_axis * (rise * t) + u * (radius * std::cos(angle)) +
                     v * (radius * std::sin(angle)));
  }
  return points;
}

OdResult OdDbHelix::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kHelixFilingVersion) return eMakeMeProxy;
  m_axisPoint = pFiler->rdPoint3d();
  m_axis = pFiler->rdVector3d();
  m_startDir = pFiler->rdVector3d();
  m_baseRadius = pFiler->rdDouble();
  m_topRadius = pFiler->rdDouble();
  m_turns = pFiler->rdDouble();
  m_turnHeight = pFiler->rdDouble();
  m_ccw = pFiler->rdBool();
  // An axis without length cannot be normalized, so z takes its place.
  if (!odents::isFinite(m_axis) || m_axis.length() < 1e-12) m_axis = OdGeVector3d(0.0, 0.0, 1.0);
  m_axis = m_axis.normal();
  return eOk;
}

void OdDbHelix::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kHelixFilingVersion);
  pFiler->wrPoint3d(m_axisPoint);
  pFiler->wrVector3d(m_axis);
  pFiler->wrVector3d(m_startDir);
  pFiler->wrDouble(m_baseRadius);
  pFiler->wrDouble(m_topRadius);
  pFiler->wrDouble(m_turns);
  pFiler->wrDouble(m_turnHeight);
  pFiler->wrBool(m_ccw);
}

bool OdDbHelix::subWorldDraw(OdGiWorldDraw* pWd) const {
  const std::vector<OdGePoint3d> points = samplePoints(pWd->deviation(0, m_axisPoint));
  if (points.size() >= 2) pWd->geometry().polyline(static_cast<OdInt32>(points.size()), points.data());
  return true;
}

OdResult OdDbHelix::subTransformBy(const OdGeMatrix3d& xform) {
  const OdGePoint3d base = xform.transformPoint(m_axisPoint);
  const OdGeVector3d u = startDirection();
  const OdGeVector3d axis = xform.transformVector(m_axis);
  const OdGeVector3d radial = xform.transformVector(u);
  if (!odents::isFinite(base) || !odents::isFinite(axis) || !odents::isFinite(radial)) return eInvalidInput;
  if (radial.length() < 1e-12) return eInvalidInput;  // the spiral would collapse onto its axis
  assertWriteEnabled();
  const OdGeVector3d v = m_axis.crossProduct(u);
  // Handedness flips when the image of v opposes the cross product of the other two images.
  // Mirroring x with the axis along z and u along x gives y against -y, so the sense of turning
  // changes. A flattened axis gives 0 and changes nothing.
  const bool mirrored = xform.transformVector(v).dotProduct(axis.crossProduct(radial)) < 0.0;
  if (axis.length() < 1e-12) {
    // Flattened along the axis (the (1, 1, 0) scaling of a plan): a flat spiral in the base
    // plane, which keeps its axis direction.
    m_turnHeight = 0.0;
  } else {
    m_turnHeight *= axis.length();
    m_axis = axis.normal();
  }
  // Reads the new axis, so it must follow the assignment above.
  const double scale = (radial - m_axis * radial.dotProduct(m_axis)).length();
  m_axisPoint = base;
  m_startDir = across(m_axis, radial);
  m_baseRadius *= scale;
  m_topRadius *= scale;
  if (mirrored) m_ccw = !m_ccw;
  return eOk;
}

OdResult OdDbHelix::subGetGeomExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d();
  // The floor of 1e-9 below keeps the deviation positive for a zero radius; otherwise samplePoints
  // would fall back to its coarser default.
  const double r = std::max(m_baseRadius, m_topRadius);
  // Fine enough that the samples miss the true extremes by far less than a plan's tolerance.
  for (const OdGePoint3d& p : samplePoints(std::max(r, 1e-9) * 1e-7)) extents.addPoint(p);
  return eOk;
}
