/*
 * Applies a matrix to a 2D vector through transformVector and overwrites this vector with the
 * result.
 */
#include "od/ge/OdGeVector2d.h"

#include "od/ge/OdGeMatrix2d.h"

OdGeVector2d& OdGeVector2d::setToProduct(const OdGeMatrix2d& m, const OdGeVector2d& v) {
  return *this = m.transformVector(v);
}

OdGeVector2d& OdGeVector2d::transformBy(const OdGeMatrix2d& m) { return *this = m.transformVector(*this); }
