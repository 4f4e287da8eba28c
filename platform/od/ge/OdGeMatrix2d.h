#pragma once
// A 2D affine transform as a 3x3 matrix acting on column vectors (p' = M p); the last row
// is (0, 0, 1) for every transform built here.

#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector2d.h"

class OdGeLine2d;

class OdGeMatrix2d {
public:
  double entry[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};

  constexpr OdGeMatrix2d() noexcept = default;

  static const OdGeMatrix2d kIdentity;

  constexpr double operator()(unsigned row, unsigned col) const noexcept { return entry[row][col]; }
  constexpr double& operator()(unsigned row, unsigned col) noexcept { return entry[row][col]; }
  constexpr const double* operator[](unsigned row) const noexcept { return entry[row]; }
  constexpr double* operator[](unsigned row) noexcept { return entry[row]; }

  OdGeMatrix2d& setToIdentity();
  OdGeMatrix2d& setToTranslation(const OdGeVector2d& v);
  // Counter-clockwise about center.
  OdGeMatrix2d& setToRotation(double angle, const OdGePoint2d& center = OdGePoint2d::kOrigin);
  OdGeMatrix2d& setToScaling(double scale, const OdGePoint2d& center = OdGePoint2d::kOrigin);
  // Point reflection through `point` (a half turn).
  OdGeMatrix2d& setToMirroring(const OdGePoint2d& point);
  OdGeMatrix2d& setToMirroring(const OdGeLine2d& line);
  // Maps world (0,0), X, Y to origin, xAxis, yAxis.
  OdGeMatrix2d& setCoordSystem(const OdGePoint2d& origin, const OdGeVector2d& xAxis,
                               const OdGeVector2d& yAxis);
  void getCoordSystem(OdGePoint2d& origin, OdGeVector2d& xAxis, OdGeVector2d& yAxis) const;
  // Maps the frame (fromOrigin, fromX, fromY) onto (toOrigin, toX, toY).
  OdGeMatrix2d& setToAlignCoordSys(const OdGePoint2d& fromOrigin, const OdGeVector2d& fromXAxis,
                                   const OdGeVector2d& fromYAxis, const OdGePoint2d& toOrigin,
                                   const OdGeVector2d& toXAxis, const OdGeVector2d& toYAxis);

  static OdGeMatrix2d translation(const OdGeVector2d& v);
  static OdGeMatrix2d rotation(double angle, const OdGePoint2d& center = OdGePoint2d::kOrigin);
  static OdGeMatrix2d scaling(double scale, const OdGePoint2d& center = OdGePoint2d::kOrigin);
  static OdGeMatrix2d mirroring(const OdGePoint2d& point);
  static OdGeMatrix2d mirroring(const OdGeLine2d& line);

  OdGeVector2d translation() const { return {entry[0][2], entry[1][2]}; }

  OdGeMatrix2d operator*(const OdGeMatrix2d& m) const;
  OdGeMatrix2d& operator*=(const OdGeMatrix2d& m);
  OdGeMatrix2d& preMultBy(const OdGeMatrix2d& left);    // this = left * this
  OdGeMatrix2d& postMultBy(const OdGeMatrix2d& right);  // this = this * right
  OdGeMatrix2d& setToProduct(const OdGeMatrix2d& a, const OdGeMatrix2d& b);

  double det() const;
  bool isSingular(const OdGeTol& tol = OdGeContext::gTol) const;
  // The inverse; a singular matrix has none and yields the identity (check isSingular first).
  OdGeMatrix2d inverse() const;
  // false (result untouched) when singular under tol.
  bool inverse(OdGeMatrix2d& result, double tol) const;
  OdGeMatrix2d& invert();
  OdGeMatrix2d& transposeIt();
  OdGeMatrix2d transpose() const;

  bool isEqualTo(const OdGeMatrix2d& m, const OdGeTol& tol = OdGeContext::gTol) const;
  bool operator==(const OdGeMatrix2d& m) const { return isEqualTo(m); }
  bool operator!=(const OdGeMatrix2d& m) const { return !isEqualTo(m); }
  // No skew and the same scale along both axes (rotation, reflection, uniform scale, translation).
  bool isUniScaledOrtho(const OdGeTol& tol = OdGeContext::gTol) const;
  double scale() const;  // largest axis scale

  OdGePoint2d transformPoint(const OdGePoint2d& p) const {
    return {entry[0][0] * p.x + entry[0][1] * p.y + entry[0][2],
            entry[1][0] * p.x + entry[1][1] * p.y + entry[1][2]};
  }
  OdGeVector2d transformVector(const OdGeVector2d& v) const {
    return {entry[0][0] * v.x + entry[0][1] * v.y, entry[1][0] * v.x + entry[1][1] * v.y};
  }
};

inline constexpr OdGeMatrix2d OdGeMatrix2d::kIdentity{};

inline OdGePoint2d operator*(const OdGeMatrix2d& m, const OdGePoint2d& p) { return m.transformPoint(p); }
inline OdGeVector2d operator*(const OdGeMatrix2d& m, const OdGeVector2d& v) { return m.transformVector(v); }
