#pragma once
// A 2D direction or displacement.

#include <cmath>
#include <numbers>

#include "od/ge/OdGeTol.h"

class OdGeMatrix2d;

class OdGeVector2d {
public:
  double x = 0.0;
  double y = 0.0;

  constexpr OdGeVector2d() noexcept = default;
  constexpr OdGeVector2d(double xx, double yy) noexcept : x(xx), y(yy) {}

  static const OdGeVector2d kIdentity;  // zero vector
  static const OdGeVector2d kXAxis;
  static const OdGeVector2d kYAxis;

  constexpr OdGeVector2d& set(double xx, double yy) noexcept { x = xx; y = yy; return *this; }
  constexpr OdGeVector2d& setToSum(const OdGeVector2d& a, const OdGeVector2d& b) noexcept {
    x = a.x + b.x; y = a.y + b.y; return *this;
  }
  OdGeVector2d& setToProduct(const OdGeMatrix2d& m, const OdGeVector2d& v);
  constexpr OdGeVector2d& setToProduct(const OdGeVector2d& v, double s) noexcept {
    x = v.x * s; y = v.y * s; return *this;
  }
  // Applies the linear part of the matrix (translation does not move a vector).
  OdGeVector2d& transformBy(const OdGeMatrix2d& m);

  constexpr double operator[](unsigned i) const noexcept { return i == 0 ? x : y; }
  constexpr double& operator[](unsigned i) noexcept { return i == 0 ? x : y; }

  constexpr OdGeVector2d operator-() const noexcept { return {-x, -y}; }
  constexpr OdGeVector2d operator+(const OdGeVector2d& v) const noexcept { return {x + v.x, y + v.y}; }
  constexpr OdGeVector2d operator-(const OdGeVector2d& v) const noexcept { return {x - v.x, y - v.y}; }
  constexpr OdGeVector2d operator*(double s) const noexcept { return {x * s, y * s}; }
  constexpr OdGeVector2d operator/(double s) const noexcept { return {x / s, y / s}; }
  constexpr OdGeVector2d& operator+=(const OdGeVector2d& v) noexcept { x += v.x; y += v.y; return *this; }
  constexpr OdGeVector2d& operator-=(const OdGeVector2d& v) noexcept { x -= v.x; y -= v.y; return *this; }
  constexpr OdGeVector2d& operator*=(double s) noexcept { x *= s; y *= s; return *this; }
  constexpr OdGeVector2d& operator/=(double s) noexcept { x /= s; y /= s; return *this; }
  // Equality within OdGeContext::gTol, as geometry code expects of ==.
  bool operator==(const OdGeVector2d& v) const { return isEqualTo(v); }
  bool operator!=(const OdGeVector2d& v) const { return !isEqualTo(v); }

  constexpr OdGeVector2d& negate() noexcept { x = -x; y = -y; return *this; }

  double length() const { return std::hypot(x, y); }
  constexpr double lengthSqrd() const noexcept { return x * x + y * y; }
  constexpr double dotProduct(const OdGeVector2d& v) const noexcept { return x * v.x + y * v.y; }
  // z component of the 3D cross product: positive when v lies counter-clockwise of this.
  constexpr double crossProduct(const OdGeVector2d& v) const noexcept { return x * v.y - y * v.x; }

  // This turned counter-clockwise by a right angle.
  constexpr OdGeVector2d perpVector() const noexcept { return {-y, x}; }

  // Unit vector of the same direction; a vector not longer than tol.equalVector() is returned as is.
  OdGeVector2d normal(const OdGeTol& tol = OdGeContext::gTol) const {
    OdGeVector2d v(*this);
    return v.normalize(tol);
  }
  OdGeVector2d& normalize(const OdGeTol& tol = OdGeContext::gTol) {
    const double len = length();
    if (len > tol.equalVector()) {
      x /= len;
      y /= len;
    }
    return *this;
  }
  // Keeps the direction; a zero-length vector stays zero.
  OdGeVector2d& setLength(double len) {
    const double cur = length();
    if (cur > 0.0) {
      x *= len / cur;
      y *= len / cur;
    }
    return *this;
  }

  // Angle from the X axis, counter-clockwise, in [0, 2π).
  double angle() const {
    double a = std::atan2(y, x);
    if (a < 0.0) a += 2.0 * std::numbers::pi;
    return a < 2.0 * std::numbers::pi ? a : 0.0;
  }
  // Unsigned angle between the two vectors, in [0, π].
  double angleTo(const OdGeVector2d& v) const {
    return std::atan2(std::fabs(crossProduct(v)), dotProduct(v));
  }

  OdGeVector2d& rotateBy(double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
    return *this;
  }
  // Reflects this in the line through the origin along `line`.
  OdGeVector2d& mirror(const OdGeVector2d& line) {
    const OdGeVector2d u = line.normal();
    const double d = 2.0 * dotProduct(u);
    x = d * u.x - x;
    y = d * u.y - y;
    return *this;
  }

  bool isEqualTo(const OdGeVector2d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    return (*this - v).length() <= tol.equalVector();
  }
  bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const { return length() <= tol.equalVector(); }
  bool isUnitLength(const OdGeTol& tol = OdGeContext::gTol) const {
    return std::fabs(length() - 1.0) <= tol.equalVector();
  }
  // Direction tests compare unit vectors: codirectional when they differ by at most
  // tol.equalVector(). A zero-length vector has no direction and passes none of them.
  bool isCodirectionalTo(const OdGeVector2d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    return (normal(tol) - v.normal(tol)).length() <= tol.equalVector();
  }
  bool isParallelTo(const OdGeVector2d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    const OdGeVector2d a = normal(tol), b = v.normal(tol);
    return (a - b).length() <= tol.equalVector() || (a + b).length() <= tol.equalVector();
  }
  bool isPerpendicularTo(const OdGeVector2d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    return std::fabs(normal(tol).dotProduct(v.normal(tol))) <= tol.equalVector();
  }
};

inline constexpr OdGeVector2d OdGeVector2d::kIdentity{0.0, 0.0};
inline constexpr OdGeVector2d OdGeVector2d::kXAxis{1.0, 0.0};
inline constexpr OdGeVector2d OdGeVector2d::kYAxis{0.0, 1.0};

constexpr OdGeVector2d operator*(double s, const OdGeVector2d& v) noexcept { return {v.x * s, v.y * s}; }
