/*
 * Implements the point operations that need the full matrix or line type, or a vector rotation.
 */
#include "od/ge/OdGePoint2d.h"

#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeMatrix2d.h"

OdGePoint2d& OdGePoint2d::setToProduct(const OdGeMatrix2d& m, const OdGePoint2d& p) {
  return *this = m.transformPoint(p);
}

OdGePoint2d& OdGePoint2d::transformBy(const OdGeMatrix2d& m) { return *this = m.transformPoint(*this); }

OdGePoint2d& OdGePoint2d::rotateBy(double angle, const OdGePoint2d& wrtPoint) {
  // Only the offset from wrtPoint is turned, so that point itself stays fixed.
  OdGeVector2d v = *this - wrtPoint;
  v.rotateBy(angle);
  return *this = wrtPoint + v;
}

OdGePoint2d& OdGePoint2d::mirror(const OdGeLine2d& line) {
  return *this = OdGeMatrix2d::mirroring(line).transformPoint(*this);
}
