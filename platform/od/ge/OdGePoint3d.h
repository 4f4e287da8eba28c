#pragma once
// A 3D position.

#include <cmath>

#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector3d.h"

class OdGeMatrix3d;
class OdGePlanarEnt;

class OdGePoint3d {
public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr OdGePoint3d() noexcept = default;
  constexpr OdGePoint3d(double xx, double yy, double zz) noexcept : x(xx), y(yy), z(zz) {}
  // The point of the plane at plane coordinates (pt.x, pt.y) along its axes.
  OdGePoint3d(const OdGePlanarEnt& plane, const OdGePoint2d& pt);

  static const OdGePoint3d kOrigin;

  constexpr OdGePoint3d& set(double xx, double yy, double zz) noexcept {
    x = xx; y = yy; z = zz; return *this;
  }
  OdGePoint3d& set(const OdGePlanarEnt& plane, const OdGePoint2d& pt);
  constexpr OdGePoint3d& setToSum(const OdGePoint3d& p, const OdGeVector3d& v) noexcept {
    x = p.x + v.x; y = p.y + v.y; z = p.z + v.z; return *this;
  }
  OdGePoint3d& setToProduct(const OdGeMatrix3d& m, const OdGePoint3d& p);
  OdGePoint3d& transformBy(const OdGeMatrix3d& m);

  constexpr double operator[](unsigned i) const noexcept { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr double& operator[](unsigned i) noexcept { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr OdGePoint3d operator+(const OdGeVector3d& v) const noexcept { return {x + v.x, y + v.y, z + v.z}; }
  constexpr OdGePoint3d operator-(const OdGeVector3d& v) const noexcept { return {x - v.x, y - v.y, z - v.z}; }
  constexpr OdGeVector3d operator-(const OdGePoint3d& p) const noexcept { return {x - p.x, y - p.y, z - p.z}; }
  constexpr OdGePoint3d& operator+=(const OdGeVector3d& v) noexcept { x += v.x; y += v.y; z += v.z; return *this; }
  constexpr OdGePoint3d& operator-=(const OdGeVector3d& v) noexcept { x -= v.x; y -= v.y; z -= v.z; return *this; }
  // Scaling about the origin.
  constexpr OdGePoint3d operator*(double s) const noexcept { return {x * s, y * s, z * s}; }
  constexpr OdGePoint3d operator/(double s) const noexcept { return {x / s, y / s, z / s}; }
  constexpr OdGePoint3d& operator*=(double s) noexcept { x *= s; y *= s; z *= s; return *this; }
  constexpr OdGePoint3d& operator/=(double s) noexcept { x /= s; y /= s; z /= s; return *this; }
  // Equality within OdGeContext::gTol, as geometry code expects of ==.
  bool operator==(const OdGePoint3d& p) const { return isEqualTo(p); }
  bool operator!=(const OdGePoint3d& p) const { return !isEqualTo(p); }

  constexpr OdGeVector3d asVector() const noexcept { return {x, y, z}; }
  double distanceTo(const OdGePoint3d& p) const { return (*this - p).length(); }
  bool isEqualTo(const OdGePoint3d& p, const OdGeTol& tol = OdGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }

  // The (x, y) part; z is dropped.
  constexpr OdGePoint2d convert2d() const noexcept { return {x, y}; }
  // Coordinates of this point's orthogonal projection onto the plane, along the plane's axes.
  OdGePoint2d convert2d(const OdGePlanarEnt& plane) const;

  // Rotates about the axis through wrtPoint, counter-clockwise looking against the axis.
  OdGePoint3d& rotateBy(double angle, const OdGeVector3d& axis, const OdGePoint3d& wrtPoint = kOrigin) {
    OdGeVector3d v = *this - wrtPoint;
    v.rotateBy(angle, axis);
    return *this = wrtPoint + v;
  }
  OdGePoint3d& scaleBy(double factor, const OdGePoint3d& wrtPoint = kOrigin) {
    return *this = wrtPoint + (*this - wrtPoint) * factor;
  }
  OdGePoint3d& mirror(const OdGePlanarEnt& plane);

  // Foot of the perpendicular onto the plane.
  OdGePoint3d orthoProject(const OdGePlanarEnt& plane) const;
  // Projection onto the plane along dir; the point itself when dir is parallel to the plane.
  OdGePoint3d project(const OdGePlanarEnt& plane, const OdGeVector3d& dir) const;
};

inline constexpr OdGePoint3d OdGePoint3d::kOrigin{0.0, 0.0, 0.0};

constexpr OdGePoint3d operator*(double s, const OdGePoint3d& p) noexcept { return {p.x * s, p.y * s, p.z * s}; }
