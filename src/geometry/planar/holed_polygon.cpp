/*
 * Stores the loops of a face so that outer and holes run in opposite senses about one normal, by
 * comparing each loop's signed area with that normal. The normal comes from the first valid outer
 * loop unless the caller has set it, and holes are oriented against whatever normal exists when
 * they arrive, so the outer loop has to be set first.
 */
#include "geometry/planar/holed_polygon.h"

#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/vh_geometric_impl.h"

namespace {

// For plane points only the z part of the normal counts: -Z flips the sign, and a normal not yet
// set gives 0.
double areaAbout(const std::vector<OdGePoint2d>& loop, const OdGeVector3d& normal) {
  return signedAreaOfPoints2d(loop.data(), loop.size()) * normal.z;
}

double areaAbout(const std::vector<OdGePoint3d>& loop, const OdGeVector3d& normal) {
  return signedAreaAboutNormal(loop.data(), loop.size(), normal);
}

OdGeVector3d derivedNormal(const std::vector<OdGePoint2d>& loop) {
  return signedAreaOfPoints2d(loop.data(), loop.size()) < 0.0 ? -OdGeVector3d::kZAxis
                                                                                   : OdGeVector3d::kZAxis;
}

OdGeVector3d derivedNormal(const std::vector<OdGePoint3d>& loop) {
  return loopNormalOfPoints(loop.data(), loop.size());
}

}  // namespace

template <class T>
void HoledPolygon<T>::setOuterLoop(const std::vector<T>& loop) {
  if (!VhGeometric::_isValidLoop(loop)) return;
  // A normal already present is kept, so replacing the outer loop does not turn the face or its
  // holes. When it is derived here from 2D points, the area about it is never negative and the
  // loop is stored reversed: a clockwise unit square has area -1, gets -Z, and (-1)(-1) = 1.
  if (normal.isZeroLength(OdGeContext::gTol)) normal = derivedNormal(loop);
  // Clockwise about the normal; a loop of zero area is stored reversed.
  outer = areaAbout(loop, normal) < 0.0 ? loop : VhGeometric::_reverseLoop(loop);
}

template <class T>
void HoledPolygon<T>::addHole(const std::vector<T>& loop) {
  if (!VhGeometric::_isValidLoop(loop)) return;
  // Counter-clockwise about the normal; zero and NaN (no normal yet) keep the given order.
  holes.push_back(areaAbout(loop, normal) < 0.0 ? VhGeometric::_reverseLoop(loop) : loop);
}

// The template bodies live here, so another point type needs its own instantiation and its own
// areaAbout and derivedNormal.
template class HoledPolygon<OdGePoint2d>;
template class HoledPolygon<OdGePoint3d>;

// The source normal is not carried over. A face with normal +Z has a clockwise outer loop, so the
// projection derives -Z and stores that loop counter-clockwise in plan, its holes clockwise.
HoledPolygon<OdGePoint2d> projectHoledPolygonToXY(const HoledPolygon<OdGePoint3d>& polygon) {
  HoledPolygon<OdGePoint2d> out;
  auto project = [](const std::vector<OdGePoint3d>& loop) {
    std::vector<OdGePoint2d> pts;
    pts.reserve(loop.size());
    for (const OdGePoint3d& p : loop) pts.push_back(p.convert2d());
    return pts;
  };
  const std::vector<OdGePoint2d> outer = project(polygon.outer);
  if (!VhGeometric::_isValidLoop(outer)) return out;
  out.setOuterLoop(outer);
  for (const auto& hole : polygon.holes) out.addHole(project(hole));  // addHole drops invalid ones
  return out;
}
