/*
 * Sampled arcs and three-point circles go back through the object's own virtual polyline, polygon
 * and circle, so a device that overrides those receives them too. The eye-space, text, image,
 * nested drawing, transform and clip members do nothing here, and both transform getters answer
 * identity. A device that honours model transforms has to override push, pop and the getters
 * together, because worldLine depends on the world-to-model answer.
 */
#include "od/gi/OdGiGeometry.h"

#include <vector>

#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"
#include "od/gi/OdGiArcSampling.h"

namespace {

// Appends the centre to pts for a sector, giving a pie outline. A chord arc adds no point, since
// polygon closes the last point back to the first.
void closeArc(OdGiGeometry& geom, std::vector<OdGePoint3d>& pts, const OdGePoint3d& center, OdGiArcType type) {
  if (type == kOdGiArcSector) pts.push_back(center);
  if (type != kOdGiArcSimple) {
    geom.polygon(static_cast<OdInt32>(pts.size()), pts.data());
    return;
  }
  geom.polyline(static_cast<OdInt32>(pts.size()), pts.data());
}

}  // namespace

void OdGiGeometry::circle(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3) {
  OdGePoint3d c;
  double r = 0.0;
  OdGeVector3d n;
  if (odgiCircleThrough(p1, p2, p3, c, r, n)) circle(c, r, n);
}

void OdGiGeometry::circularArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                               const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType) {
  std::vector<OdGePoint3d> pts = odgiSampleArc(center, radius, normal, startVector, sweepAngle);
  closeArc(*this, pts, center, arcType);
}

void OdGiGeometry::circularArc(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3,
                               OdGiArcType arcType) {
  OdGePoint3d c;
  double r = 0.0;
  OdGeVector3d n;
  // With no circle to follow, p2 and arcType are dropped and the line runs from p1 to p3.
  if (!odgiCircleThrough(p1, p2, p3, c, r, n)) {
    const OdGePoint3d pts[2] = {p1, p3};
    polyline(2, pts);
    return;
  }
  // n follows p1 -> p2 -> p3, so the counter-clockwise sweep about n from p1 reaches p3 via p2.
  const OdGeVector3d s = p1 - c, e = p3 - c;
  // The angle is taken about n, so it can exceed half a turn: points at 0, 180 and 270 degrees
  // sweep 270, not the 90 between s and e.
  double sweep = s.angleTo(e, n);
  std::vector<OdGePoint3d> pts = odgiSampleArc(c, r, n, s, sweep);
  closeArc(*this, pts, c, arcType);
}

void OdGiGeometry::worldLine(const OdGePoint3d points[2]) {
  // Cancels in advance the model transform that an overriding polyline applies.
  const OdGeMatrix3d toModel = getWorldToModelTransform();
  const OdGePoint3d pts[2] = {toModel * points[0], toModel * points[1]};
  polyline(2, pts);
}

void OdGiGeometry::polylineEye(OdInt32, const OdGePoint3d*) {}
void OdGiGeometry::polygonEye(OdInt32, const OdGePoint3d*) {}
void OdGiGeometry::text(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, double, double, double,
                        const OdString&) {}
void OdGiGeometry::text(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdChar*, OdInt32, bool,
                        const OdGiTextStyle*) {}
void OdGiGeometry::rasterImageDc(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&,
                                 const OdGiRasterImage*, bool) {}
void OdGiGeometry::draw(const OdGiDrawable*) {}
void OdGiGeometry::pushModelTransform(const OdGeMatrix3d&) {}
// Dispatches to the virtual matrix overload, so overriding that one serves both; one pop undoes
// it.
void OdGiGeometry::pushModelTransform(const OdGeVector3d& normal) {
  pushModelTransform(OdGeMatrix3d::planeToWorld(normal));
}
void OdGiGeometry::popModelTransform() {}
OdGeMatrix3d OdGiGeometry::getModelToWorldTransform() const { return OdGeMatrix3d(); }
OdGeMatrix3d OdGiGeometry::getWorldToModelTransform() const { return OdGeMatrix3d(); }
void OdGiGeometry::pushClipBoundary(OdGiClipBoundary*) {}
void OdGiGeometry::popClipBoundary() {}
