/*
 * Applies a matrix to a 3D vector through transformVector and overwrites this vector with the
 * result.
 */
#include "od/ge/OdGeVector3d.h"

#include "od/ge/OdGeMatrix3d.h"

OdGeVector3d& OdGeVector3d::setToProduct(const OdGeMatrix3d& m, const OdGeVector3d& v) {
  return *this = m.transformVector(v);
}

OdGeVector3d& OdGeVector3d::transformBy(const OdGeMatrix3d& m) { return *this = m.transformVector(*this); }
