// Three-component values of the skeleton: points, vectors and the corners built on them.
#pragma once

#include <cstddef>
#include <string>

struct Tuple3D {
  double x = 0, y = 0, z = 0;
  // False only for a three-plane point that does not exist (planes without one meeting point).
  bool valid = true;

  Tuple3D() = default;
  Tuple3D(double ax, double ay, double az, bool v = true) : x(ax), y(ay), z(az), valid(v) {}

  void add(const Tuple3D& o) { x += o.x; y += o.y; z += o.z; }
  void sub(const Tuple3D& o) { x -= o.x; y -= o.y; z -= o.z; }
  void scale(double f) { x *= f; y *= f; z *= f; }
  double length() const;
  double distance(const Tuple3D& o) const;
  // "(x, y, z)" in the stream's default number format.
  std::string text() const;
};

struct Point3D : Tuple3D {
  using Tuple3D::Tuple3D;
  Point3D() = default;
  explicit Point3D(const Tuple3D& t) : Tuple3D(t) {}
};

struct Vector3D : Tuple3D {
  using Tuple3D::Tuple3D;
  Vector3D() = default;
  explicit Vector3D(const Tuple3D& t) : Tuple3D(t) {}
};

// Equal within the machine epsilon relative to the larger magnitude; a NaN never compares equal.
bool operator==(const Tuple3D& a, const Tuple3D& b);
inline bool operator!=(const Tuple3D& a, const Tuple3D& b) { return !(a == b); }

// Hash of a point: -0.0 and +0.0 agree; equal points within the tolerance may hash differently.
std::size_t pointHash(const Tuple3D* p);
