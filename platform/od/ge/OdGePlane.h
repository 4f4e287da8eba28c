#pragma once
// An unbounded plane.

#include "od/ge/OdGePlanarEnt.h"

class OdGePlane : public OdGePlanarEnt {
public:
  OdGePlane() = default;  // the XY plane
  // Through origin with the given normal; the axes follow the arbitrary-axis rule.
  OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& normal) { set(origin, normal); }
  OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis)
      : OdGePlanarEnt(origin, uAxis, vAxis) {}
  // Through three points: the axes run from origin to uPnt and from origin to vPnt.
  OdGePlane(const OdGePoint3d& uPnt, const OdGePoint3d& origin, const OdGePoint3d& vPnt)
      : OdGePlanarEnt(origin, uPnt - origin, vPnt - origin) {}
  // a x + b y + c z + d = 0.
  OdGePlane(double a, double b, double c, double d) { set(a, b, c, d); }

  static const OdGePlane kXYPlane;
  static const OdGePlane kYZPlane;
  static const OdGePlane kZXPlane;

  OdGePlane& set(const OdGePoint3d& origin, const OdGeVector3d& normal);
  OdGePlane& set(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis) {
    m_origin = origin;
    m_uAxis = uAxis;
    m_vAxis = vAxis;
    return *this;
  }
  OdGePlane& set(const OdGePoint3d& uPnt, const OdGePoint3d& origin, const OdGePoint3d& vPnt) {
    return set(origin, uPnt - origin, vPnt - origin);
  }
  OdGePlane& set(double a, double b, double c, double d);
};

inline const OdGePlane OdGePlane::kXYPlane{OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis};
inline const OdGePlane OdGePlane::kYZPlane{OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis};
inline const OdGePlane OdGePlane::kZXPlane{OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis};
