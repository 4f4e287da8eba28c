#pragma once
// A plane given by an origin and two axes: the point at parameters (u, v) is
// origin + u * uAxis + v * vAxis, and the normal is uAxis x vAxis made unit.

#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeSurface.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector3d.h"

class OdGeLinearEnt3d;
class OdGeLine3d;
class OdGeMatrix3d;

class OdGePlanarEnt : public OdGeSurface {
public:
  void get(OdGePoint3d& origin, OdGeVector3d& uAxis, OdGeVector3d& vAxis) const {
    origin = m_origin;
    uAxis = m_uAxis;
    vAxis = m_vAxis;
  }
  OdGePoint3d pointOnPlane() const { return m_origin; }
  // Unit normal; zero when the axes are parallel (a degenerate plane).
  OdGeVector3d normal() const { return m_uAxis.crossProduct(m_vAxis).normal(); }
  // The plane as a x + b y + c z + d = 0 with (a, b, c) its unit normal.
  void getCoefficients(double& a, double& b, double& c, double& d) const;
  // Distance along the normal: positive on the side the normal points to.
  double signedDistanceTo(const OdGePoint3d& point) const { return normal().dotProduct(point - m_origin); }

  // The crossing with a line, ray or segment (see OdGeLinearEnt3d::intersectWith).
  bool intersectWith(const OdGeLinearEnt3d& line, OdGePoint3d& pt, const OdGeTol& tol = OdGeContext::gTol) const;
  // The common line of two planes; false when they are parallel.
  bool intersectWith(const OdGePlanarEnt& other, OdGeLine3d& line, const OdGeTol& tol = OdGeContext::gTol) const;

  // Projection along dir onto the plane; false when dir is parallel to the plane (or zero).
  bool project(const OdGePoint3d& point, const OdGeVector3d& dir, OdGePoint3d& projP,
               const OdGeTol& tol = OdGeContext::gTol) const;
  // The same, giving the point itself when there is no projection.
  OdGePoint3d project(const OdGePoint3d& point, const OdGeVector3d& dir) const;
  bool project(const OdGePoint3d& point, OdGePoint3d& projP, const OdGeTol& tol = OdGeContext::gTol) const override;

  bool isOn(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGePoint2d paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGePoint3d evalPoint(const OdGePoint2d& param) const override {
    return m_origin + m_uAxis * param.x + m_vAxis * param.y;
  }
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  using OdGeSurface::distanceTo;

  bool isParallelTo(const OdGePlanarEnt& other, const OdGeTol& tol = OdGeContext::gTol) const {
    return normal().isParallelTo(other.normal(), tol);
  }
  // Parallel and through the same points.
  bool isCoplanarTo(const OdGePlanarEnt& other, const OdGeTol& tol = OdGeContext::gTol) const {
    return isParallelTo(other, tol) && isOn(other.m_origin, tol);
  }

  // Moves the origin and the axes.
  OdGePlanarEnt& transformBy(const OdGeMatrix3d& m);

protected:
  OdGePlanarEnt() = default;
  OdGePlanarEnt(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis)
      : m_origin(origin), m_uAxis(uAxis), m_vAxis(vAxis) {}
  OdGePlanarEnt(const OdGePlanarEnt&) = default;
  OdGePlanarEnt& operator=(const OdGePlanarEnt&) = default;

  OdGePoint3d m_origin;
  OdGeVector3d m_uAxis{1.0, 0.0, 0.0};
  OdGeVector3d m_vAxis{0.0, 1.0, 0.0};
};
