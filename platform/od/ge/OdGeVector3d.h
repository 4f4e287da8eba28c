#pragma once
// A 3D direction or displacement.

#include <cmath>
#include <numbers>

#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector2d.h"

class OdGeMatrix3d;
class OdGePlanarEnt;

class OdGeVector3d {
public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr OdGeVector3d() noexcept = default;
  constexpr OdGeVector3d(double xx, double yy, double zz) noexcept : x(xx), y(yy), z(zz) {}

  static const OdGeVector3d kIdentity;  // zero vector
  static const OdGeVector3d kXAxis;
  static const OdGeVector3d kYAxis;
  static const OdGeVector3d kZAxis;

  constexpr OdGeVector3d& set(double xx, double yy, double zz) noexcept {
    x = xx; y = yy; z = zz; return *this;
  }
  constexpr OdGeVector3d& setToSum(const OdGeVector3d& a, const OdGeVector3d& b) noexcept {
    x = a.x + b.x; y = a.y + b.y; z = a.z + b.z; return *this;
  }
  constexpr OdGeVector3d& setToProduct(const OdGeVector3d& v, double s) noexcept {
    x = v.x * s; y = v.y * s; z = v.z * s; return *this;
  }
  OdGeVector3d& setToProduct(const OdGeMatrix3d& m, const OdGeVector3d& v);
  // Applies the linear part of the matrix (translation does not move a vector).
  OdGeVector3d& transformBy(const OdGeMatrix3d& m);

  constexpr double operator[](unsigned i) const noexcept { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr double& operator[](unsigned i) noexcept { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr OdGeVector3d operator-() const noexcept { return {-x, -y, -z}; }
  constexpr OdGeVector3d operator+(const OdGeVector3d& v) const noexcept { return {x + v.x, y + v.y, z + v.z}; }
  constexpr OdGeVector3d operator-(const OdGeVector3d& v) const noexcept { return {x - v.x, y - v.y, z - v.z}; }
  constexpr OdGeVector3d operator*(double s) const noexcept { return {x * s, y * s, z * s}; }
  constexpr OdGeVector3d operator/(double s) const noexcept { return {x / s, y / s, z / s}; }
  constexpr OdGeVector3d& operator+=(const OdGeVector3d& v) noexcept { x += v.x; y += v.y; z += v.z; return *this; }
  constexpr OdGeVector3d& operator-=(const OdGeVector3d& v) noexcept { x -= v.x; y -= v.y; z -= v.z; return *this; }
  constexpr OdGeVector3d& operator*=(double s) noexcept { x *= s; y *= s; z *= s; return *this; }
  constexpr OdGeVector3d& operator/=(double s) noexcept { x /= s; y /= s; z /= s; return *this; }
  // Equality within OdGeContext::gTol, as geometry code expects of ==.
  bool operator==(const OdGeVector3d& v) const { return isEqualTo(v); }
  bool operator!=(const OdGeVector3d& v) const { return !isEqualTo(v); }

  constexpr OdGeVector3d& negate() noexcept { x = -x; y = -y; z = -z; return *this; }

  double length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr double lengthSqrd() const noexcept { return x * x + y * y + z * z; }
  constexpr double dotProduct(const OdGeVector3d& v) const noexcept { return x * v.x + y * v.y + z * v.z; }
  constexpr OdGeVector3d crossProduct(const OdGeVector3d& v) const noexcept {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }

  // The (x, y) part; z is dropped.
  constexpr OdGeVector2d convert2d() const noexcept { return {x, y}; }

  // Unit vector of the same direction; a vector not longer than tol.equalVector() is returned as is.
  OdGeVector3d normal(const OdGeTol& tol = OdGeContext::gTol) const {
    OdGeVector3d v(*this);
    return v.normalize(tol);
  }
  OdGeVector3d& normalize(const OdGeTol& tol = OdGeContext::gTol) {
    const double len = length();
    if (len > tol.equalVector()) {
      x /= len;
      y /= len;
      z /= len;
    }
    return *this;
  }
  // Keeps the direction; a zero-length vector stays zero.
  OdGeVector3d& setLength(double len) {
    const double cur = length();
    if (cur > 0.0) *this *= len / cur;
    return *this;
  }

  // A vector perpendicular to this one, chosen by the arbitrary-axis rule (Y × this for vectors
  // near the Z axis, Z × this otherwise), so the same input always gives the same answer.
  OdGeVector3d perpVector() const {
    constexpr double kNearZ = 1.0 / 64.0;
    const OdGeVector3d n = normal();
    if (std::fabs(n.x) < kNearZ && std::fabs(n.y) < kNearZ) return kYAxis.crossProduct(*this);
    return kZAxis.crossProduct(*this);
  }

  // Unsigned angle between the two vectors, in [0, π].
  double angleTo(const OdGeVector3d& v) const {
    return std::atan2(crossProduct(v).length(), dotProduct(v));
  }
  // Angle from this to v turning counter-clockwise about `reference`, in [0, 2π).
  double angleTo(const OdGeVector3d& v, const OdGeVector3d& reference) const {
    const OdGeVector3d c = crossProduct(v);
    const double s = c.dotProduct(reference) < 0.0 ? -c.length() : c.length();
    double a = std::atan2(s, dotProduct(v));
    if (a < 0.0) a += 2.0 * std::numbers::pi;
    // Just below 2π can round up to 2π; that direction is the same as 0.
    return a < 2.0 * std::numbers::pi ? a : 0.0;
  }

  // Rotates about an axis through the origin, counter-clockwise looking against the axis.
  OdGeVector3d& rotateBy(double angle, const OdGeVector3d& axis) {
    const OdGeVector3d k = axis.normal();
    const double c = std::cos(angle), s = std::sin(angle);
    // Rodrigues' formula.
    *this = *this * c + k.crossProduct(*this) * s + k * (k.dotProduct(*this) * (1.0 - c));
    return *this;
  }
  // Reflects this in the plane through the origin with the given normal.
  OdGeVector3d& mirror(const OdGeVector3d& normalToPlane) {
    const OdGeVector3d n = normalToPlane.normal();
    *this -= n * (2.0 * dotProduct(n));
    return *this;
  }
  // Component of this in the plane with the given normal.
  OdGeVector3d orthoProject(const OdGeVector3d& planeNormal) const {
    const OdGeVector3d n = planeNormal.normal();
    return *this - n * dotProduct(n);
  }

  bool isEqualTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    return (*this - v).length() <= tol.equalVector();
  }
  bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const { return length() <= tol.equalVector(); }
  bool isUnitLength(const OdGeTol& tol = OdGeContext::gTol) const {
    return std::fabs(length() - 1.0) <= tol.equalVector();
  }
  // Direction tests compare unit vectors: codirectional when they differ by at most
  // tol.equalVector(). A zero-length vector has no direction and passes none of them.
  bool isCodirectionalTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    return (normal(tol) - v.normal(tol)).length() <= tol.equalVector();
  }
  bool isParallelTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    const OdGeVector3d a = normal(tol), b = v.normal(tol);
    return (a - b).length() <= tol.equalVector() || (a + b).length() <= tol.equalVector();
  }
  bool isPerpendicularTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    return std::fabs(normal(tol).dotProduct(v.normal(tol))) <= tol.equalVector();
  }
};

inline constexpr OdGeVector3d OdGeVector3d::kIdentity{0.0, 0.0, 0.0};
inline constexpr OdGeVector3d OdGeVector3d::kXAxis{1.0, 0.0, 0.0};
inline constexpr OdGeVector3d OdGeVector3d::kYAxis{0.0, 1.0, 0.0};
inline constexpr OdGeVector3d OdGeVector3d::kZAxis{0.0, 0.0, 1.0};

constexpr OdGeVector3d operator*(double s, const OdGeVector3d& v) noexcept { return {v.x * s, v.y * s, v.z * s}; }
