#pragma once
// A 3D affine transform as a 4x4 matrix acting on column vectors (p' = M p); the last row
// is (0, 0, 0, 1) for every transform built here.

#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector3d.h"

class OdGeLine3d;
class OdGePlanarEnt;
class OdGePlane;

class OdGeMatrix3d {
public:
  double entry[4][4] = {
      {1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};

  constexpr OdGeMatrix3d() noexcept = default;

  static const OdGeMatrix3d kIdentity;

  constexpr double operator()(unsigned row, unsigned col) const noexcept { return entry[row][col]; }
  constexpr double& operator()(unsigned row, unsigned col) noexcept { return entry[row][col]; }
  constexpr const double* operator[](unsigned row) const noexcept { return entry[row]; }
  constexpr double* operator[](unsigned row) noexcept { return entry[row]; }

  OdGeMatrix3d& setToIdentity();
  OdGeMatrix3d& setToTranslation(const OdGeVector3d& v);
  // Counter-clockwise looking against the axis, about the axis through center.
  OdGeMatrix3d& setToRotation(double angle, const OdGeVector3d& axis,
                              const OdGePoint3d& center = OdGePoint3d::kOrigin);
  OdGeMatrix3d& setToScaling(double scale, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  // Different scale factors along X, Y and Z, about center.
  OdGeMatrix3d& setToScaling(const OdGeVector3d& scales, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  OdGeMatrix3d& setToMirroring(const OdGePlanarEnt& plane);  // reflection in a plane
  OdGeMatrix3d& setToMirroring(const OdGePoint3d& point);    // reflection through a point
  OdGeMatrix3d& setToMirroring(const OdGeLine3d& line);      // half turn about a line
  // Maps world origin and axes to the given origin and axes.
  OdGeMatrix3d& setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                               const OdGeVector3d& yAxis, const OdGeVector3d& zAxis);
  void getCoordSystem(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis,
                      OdGeVector3d& zAxis) const;
  OdGeMatrix3d& setToAlignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromXAxis,
                                   const OdGeVector3d& fromYAxis, const OdGeVector3d& fromZAxis,
                                   const OdGePoint3d& toOrigin, const OdGeVector3d& toXAxis,
                                   const OdGeVector3d& toYAxis, const OdGeVector3d& toZAxis);
  // Plane coordinates (x along the plane's U axis, y along V, z along the normal) to world.
  OdGeMatrix3d& setToPlaneToWorld(const OdGePlanarEnt& plane);
  // A frame on the origin with the given normal as Z, its X axis by the arbitrary-axis rule.
  OdGeMatrix3d& setToPlaneToWorld(const OdGeVector3d& normal);
  OdGeMatrix3d& setToWorldToPlane(const OdGePlanarEnt& plane);
  OdGeMatrix3d& setToWorldToPlane(const OdGeVector3d& normal);

  static OdGeMatrix3d translation(const OdGeVector3d& v);
  static OdGeMatrix3d rotation(double angle, const OdGeVector3d& axis,
                               const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d scaling(double scale, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d scaling(const OdGeVector3d& scales, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d mirroring(const OdGePlanarEnt& plane);
  static OdGeMatrix3d mirroring(const OdGePoint3d& point);
  static OdGeMatrix3d mirroring(const OdGeLine3d& line);
  static OdGeMatrix3d planeToWorld(const OdGePlanarEnt& plane);
  static OdGeMatrix3d planeToWorld(const OdGeVector3d& normal);
  static OdGeMatrix3d worldToPlane(const OdGePlanarEnt& plane);
  static OdGeMatrix3d worldToPlane(const OdGeVector3d& normal);

  OdGeVector3d translation() const { return {entry[0][3], entry[1][3], entry[2][3]}; }
  OdGeMatrix3d& setTranslation(const OdGeVector3d& v);

  OdGeMatrix3d operator*(const OdGeMatrix3d& m) const;
  OdGeMatrix3d& operator*=(const OdGeMatrix3d& m);
  OdGeMatrix3d& preMultBy(const OdGeMatrix3d& left);    // this = left * this
  OdGeMatrix3d& postMultBy(const OdGeMatrix3d& right);  // this = this * right
  OdGeMatrix3d& setToProduct(const OdGeMatrix3d& a, const OdGeMatrix3d& b);

  double det() const;
  bool isSingular(const OdGeTol& tol = OdGeContext::gTol) const;
  // The inverse; a singular matrix has none and yields the identity (check isSingular first).
  OdGeMatrix3d inverse() const;
  // false (result untouched) when singular under tol.
  bool inverse(OdGeMatrix3d& result, double tol) const;
  OdGeMatrix3d& invert();
  OdGeMatrix3d& transposeIt();
  OdGeMatrix3d transpose() const;

  bool isEqualTo(const OdGeMatrix3d& m, const OdGeTol& tol = OdGeContext::gTol) const;
  bool operator==(const OdGeMatrix3d& m) const { return isEqualTo(m); }
  bool operator!=(const OdGeMatrix3d& m) const { return !isEqualTo(m); }
  // Axes mutually perpendicular and of one common length.
  bool isUniScaledOrtho(const OdGeTol& tol = OdGeContext::gTol) const;
  double scale() const;  // largest axis scale

  OdGePoint3d transformPoint(const OdGePoint3d& p) const {
    return {entry[0][0] * p.x + entry[0][1] * p.y + entry[0][2] * p.z + entry[0][3],
            entry[1][0] * p.x + entry[1][1] * p.y + entry[1][2] * p.z + entry[1][3],
            entry[2][0] * p.x + entry[2][1] * p.y + entry[2][2] * p.z + entry[2][3]};
  }
  OdGeVector3d transformVector(const OdGeVector3d& v) const {
    return {entry[0][0] * v.x + entry[0][1] * v.y + entry[0][2] * v.z,
            entry[1][0] * v.x + entry[1][1] * v.y + entry[1][2] * v.z,
            entry[2][0] * v.x + entry[2][1] * v.y + entry[2][2] * v.z};
  }
};

inline constexpr OdGeMatrix3d OdGeMatrix3d::kIdentity{};

inline OdGePoint3d operator*(const OdGeMatrix3d& m, const OdGePoint3d& p) { return m.transformPoint(p); }
inline OdGeVector3d operator*(const OdGeMatrix3d& m, const OdGeVector3d& v) { return m.transformVector(v); }
