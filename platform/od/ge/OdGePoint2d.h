/*
 * Defines a 2D position as a plain pair of doubles, kept distinct from a vector: the difference of
 * two points is a vector, and a point moves by adding one. Simple arithmetic is inline and
 * constexpr, while work that needs a matrix or line is only declared here. The mutating methods
 * change the point in place and return it for chaining.
 */
#pragma once
// A 2D position.

#include <cmath>

#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector2d.h"

// Declared rather than included, because the matrix header itself includes this one.
class OdGeMatrix2d;
class OdGeLine2d;

class OdGePoint2d {
public:
  double x = 0.0;
  double y = 0.0;

  constexpr OdGePoint2d() noexcept = default;
  constexpr OdGePoint2d(double xx, double yy) noexcept : x(xx), y(yy) {}

  static const OdGePoint2d kOrigin;

  constexpr OdGePoint2d& set(double xx, double yy) noexcept { x = xx; y = yy; return *this; }
  constexpr OdGePoint2d& setToSum(const OdGePoint2d& p, const OdGeVector2d& v) noexcept {
    x = p.x + v.x; y = p.y + v.y; return *this;
  }
  OdGePoint2d& setToProduct(const OdGeMatrix2d& m, const OdGePoint2d& p);
  OdGePoint2d& transformBy(const OdGeMatrix2d& m);

  // Index 0 is x and any other index gives y; there is no range check.
  constexpr double operator[](unsigned i) const noexcept { return i == 0 ? x : y; }
  constexpr double& operator[](unsigned i) noexcept { return i == 0 ? x : y; }

  constexpr OdGePoint2d operator+(const OdGeVector2d& v) const noexcept { return {x + v.x, y + v.y}; }
  constexpr OdGePoint2d operator-(const OdGeVector2d& v) const noexcept { return {x - v.x, y - v.y}; }
  constexpr OdGeVector2d operator-(const OdGePoint2d& p) const noexcept { return {x - p.x, y - p.y}; }
  constexpr OdGePoint2d& operator+=(const OdGeVector2d& v) noexcept { x += v.x; y += v.y; return *this; }
  constexpr OdGePoint2d& operator-=(const OdGeVector2d& v) noexcept { x -= v.x; y -= v.y; return *this; }
  // Scaling about the origin.
  constexpr OdGePoint2d operator*(double s) const noexcept { return {x * s, y * s}; }
  constexpr OdGePoint2d operator/(double s) const noexcept { return {x / s, y / s}; }
  constexpr OdGePoint2d& operator*=(double s) noexcept { x *= s; y *= s; return *this; }
  constexpr OdGePoint2d& operator/=(double s) noexcept { x /= s; y /= s; return *this; }
  // Equality within OdGeContext::gTol, as geometry code expects of ==.
  bool operator==(const OdGePoint2d& p) const { return isEqualTo(p); }
  bool operator!=(const OdGePoint2d& p) const { return !isEqualTo(p); }

  constexpr OdGeVector2d asVector() const noexcept { return {x, y}; }
  double distanceTo(const OdGePoint2d& p) const { return std::hypot(x - p.x, y - p.y); }
  // Compares the straight distance, not each coordinate. Being tolerant, equality is not
  // transitive: a may equal b and b equal c while a and c differ.
  bool isEqualTo(const OdGePoint2d& p, const OdGeTol& tol = OdGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }

  OdGePoint2d& rotateBy(double angle, const OdGePoint2d& wrtPoint = kOrigin);
  // Scales the offset from wrtPoint: x = 5 about 1 with factor 2 gives 1 + 4 * 2 = 9.
  OdGePoint2d& scaleBy(double factor, const OdGePoint2d& wrtPoint = kOrigin) {
    x = wrtPoint.x + (x - wrtPoint.x) * factor;
    y = wrtPoint.y + (y - wrtPoint.y) * factor;
    return *this;
  }
  OdGePoint2d& mirror(const OdGeLine2d& line);
};

// Defined after the class because a constexpr object needs the complete type.
inline constexpr OdGePoint2d OdGePoint2d::kOrigin{0.0, 0.0};

constexpr OdGePoint2d operator*(double s, const OdGePoint2d& p) noexcept { return {p.x * s, p.y * s}; }
