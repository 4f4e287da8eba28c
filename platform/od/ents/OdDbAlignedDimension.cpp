/*
 * Measures the plan distance between two points and draws the dimension in axes taken from them: u
 * along the measured line and v across it. The dimension line point counts only by its distance
 * along v, so sliding it parallel to the line changes nothing. Each setter invalidates the built
 * block, since all three points shape it.
 */
#include "od/ents/OdDbAlignedDimension.h"

#include "od/ents/OdDbDimBlockBuilder.h"
#include "od/ents/OdDbDimFormat.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS_EX(OdDbAlignedDimension, OdDbDimension, OdDbAlignedDimension::pseudoConstructor,
                       OdDb::kDHL_CURRENT, 0, 0, "OdDbAlignedDimension", "", "VhCad Platform Classes", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbAlignedDimension);

namespace {
OdGePoint2d plan(const OdGePoint3d& p) { return {p.x, p.y}; }
}  // namespace

OdGePoint3d OdDbAlignedDimension::xLine1Point() const {
  assertReadEnabled();
  return m_xLine1;
}
void OdDbAlignedDimension::setXLine1Point(const OdGePoint3d& point) {
  assertWriteEnabled();
  m_xLine1 = point;
  invalidateBlock();
}
OdGePoint3d OdDbAlignedDimension::xLine2Point() const {
  assertReadEnabled();
  return m_xLine2;
}
void OdDbAlignedDimension::setXLine2Point(const OdGePoint3d& point) {
  assertWriteEnabled();
  m_xLine2 = point;
  invalidateBlock();
}
OdGePoint3d OdDbAlignedDimension::dimLinePoint() const {
  assertReadEnabled();
  return m_dimLine;
}
void OdDbAlignedDimension::setDimLinePoint(const OdGePoint3d& point) {
  assertWriteEnabled();
  m_dimLine = point;
  invalidateBlock();
}

// The measurement and the block read the frame's points by these positions.
std::vector<OdGePoint3d*> OdDbAlignedDimension::definitionPoints() { return {&m_xLine1, &m_xLine2, &m_dimLine}; }

double OdDbAlignedDimension::subMeasurement(const OdDbDimFrame& f) const {
  return (plan(f.points[1]) - plan(f.points[0])).length();
}

OdString OdDbAlignedDimension::subFormatMeasurement(double measured, const OdDbDimVars& vars) const {
  return odDimFormatLength(measured, vars);
}

void OdDbAlignedDimension::subBuildBlock(const OdDbDimFrame& f, OdDbDimBlockBuilder& b) const {
  const OdGePoint2d p1 = plan(f.points[0]), p2 = plan(f.points[1]), at = plan(f.points[2]);
  const OdGeVector2d d = p2 - p1;
  const double length = d.length();
  // Coincident points measure along X, so that the block still has its shape.
  const OdGeVector2d u = length > odents::kDegenerateLength ? d / length : OdGeVector2d::kXAxis;
  const OdGeVector2d v = u.perpVector();
  // Signed distance of the dimension line, positive to the left of u. For p1 (0,0), p2 (4,0) and
  // at (1,-2) it is -2, so side is (0,-1) and the dimension line runs from (0,-2) to (4,-2).
  const double offset = (at - p1).dotProduct(v);
  // Towards the dimension line from the definition points (either way when it passes through them).
  const OdGeVector2d side = offset < 0.0 ? -v : v;
  const OdGePoint2d q1 = p1 + v * offset, q2 = p2 + v * offset;
  const OdDbDimVars& vars = b.vars();
  const double s = b.scale();
  // An extension line is reach + DIMEXE - DIMEXO long; at zero or below it would run backwards, so
  // both are left out.
  const double reach = std::fabs(offset);
  // Extension lines from DIMEXO off the point to DIMEXE past the dimension line.
  if (reach + vars.dimexe * s - vars.dimexo * s > odents::kDegenerateLength) {
    b.line(p1 + side * (vars.dimexo * s), q1 + side * (vars.dimexe * s), vars.dimclre);
    b.line(p2 + side * (vars.dimexo * s), q2 + side * (vars.dimexe * s), vars.dimclre);
  }
  const OdGePoint2d mid = q1 + (q2 - q1) * 0.5;
  // The dimension line is drawn in halves, so that each flag can suppress its own half and arrow
  // without touching the other or the text.
  if (!vars.dimsd1) {
    b.line(q1, mid, vars.dimclrd);
    b.arrow(q1, u);
  }
  if (!vars.dimsd2) {
    b.line(mid, q2, vars.dimclrd);
    b.arrow(q2, -u);
  }
  b.text(blockText(subMeasurement(f), vars), mid, u, side);
}
