// Transforms: inverses of a table of transforms, rotation about an axis through a point,
// mirroring, and singular matrices refused.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "od/base/OdError.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGeMatrix2d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePlane.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Holds a function instead of a finished matrix, so the matrix is built when the test runs and the
// table does not depend on library constants such as kZAxis being initialised before it. Lambdas
// without captures convert to this pointer type.
struct InverseCase {
  const char* name;
  OdGeMatrix3d (*make)();
};

// The rows include cases that a careless singularity test would reject. TinyUniformScale has
// determinant 1e-4 cubed, or 1e-12, yet is perfectly invertible, and NonUniformScale has 2 * 0.5 *
// -3 = -3, so neither a small nor a negative determinant may count as singular.
const InverseCase kInverseCases[] = {
    {"Identity", [] { return OdGeMatrix3d(); }},
    {"Translation", [] { return OdGeMatrix3d::translation(OdGeVector3d(3, -4, 12)); }},
    {"RotationAboutAxisThroughPoint",
     [] { return OdGeMatrix3d::rotation(0.7, OdGeVector3d(1, 2, -1), OdGePoint3d(5, -2, 3)); }},
    {"UniformScaleAboutPoint", [] { return OdGeMatrix3d::scaling(2.5, OdGePoint3d(1, 1, 1)); }},
    {"TinyUniformScale", [] { return OdGeMatrix3d::scaling(1e-4); }},
    {"NonUniformScale", [] { return OdGeMatrix3d::scaling(OdGeVector3d(2, 0.5, -3), OdGePoint3d(-1, 4, 0)); }},
    {"MirrorInPlane",
     [] { return OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d(1, 2, 3), OdGeVector3d(1, 1, 0))); }},
    {"MirrorThroughPoint", [] { return OdGeMatrix3d::mirroring(OdGePoint3d(2, 0, -1)); }},
    {"HalfTurnAboutLine",
     [] { return OdGeMatrix3d::mirroring(OdGeLine3d(OdGePoint3d(0, 1, 0), OdGeVector3d(0, 0, 1))); }},
    {"SkewCoordSystem",
     [] {
       // The axes are neither perpendicular nor of unit length, so transposing the 3 x 3 part
       // would not invert it. The lambda returns by value, so the result outlives the temporary it
       // is set on.
       return OdGeMatrix3d().setCoordSystem(OdGePoint3d(10, 20, 30), OdGeVector3d(1, 0.2, 0), OdGeVector3d(0.3, 2, 0),
                                            OdGeVector3d(0, 0.1, 0.5));
     }},
    {"FarTranslationWithRotation",
     [] {
       // The right-hand factor acts first: points are rotated about the origin and then moved far
       // away.
       return OdGeMatrix3d::translation(OdGeVector3d(1e7, -3e6, 500)) *
              OdGeMatrix3d::rotation(kPi / 6, OdGeVector3d::kZAxis);
     }},
    {"Composite",
     [] {
       // Read from right to left: rotate about an axis through (1, 5, 9), mirror, then scale
       // unevenly. The determinant is 1 * -1 * 0.75 = -0.75.
       return OdGeMatrix3d::scaling(OdGeVector3d(1, 3, 0.25)) *
              OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d(0, 1, 1))) *
              OdGeMatrix3d::rotation(-2.0, OdGeVector3d(3, 1, 4), OdGePoint3d(1, 5, 9));
     }},
};

class Matrix3dInverse : public testing::TestWithParam<InverseCase> {};

TEST_P(Matrix3dInverse, TimesMatrixIsIdentity) {
  const OdGeMatrix3d m = GetParam().make();
  // Has to be an ASSERT, because inverse() without an output argument throws on a singular matrix.
  ASSERT_FALSE(m.isSingular());
  const OdGeMatrix3d inv = m.inverse();
  // Translations up to 1e7 carry rounding of about 1e-9 into the last column.
  const OdGeTol tol(1e-8, 1e-8);
  // Both orders are checked because rounding enters them differently, above all in the
  // translation, where large terms have to cancel.
  EXPECT_TRUE((inv * m).isEqualTo(OdGeMatrix3d::kIdentity, tol));
  EXPECT_TRUE((m * inv).isEqualTo(OdGeMatrix3d::kIdentity, tol));
  // Also sends a point there and back, which exercises transformPoint and not just the matrix
  // product.
  const OdGePoint3d p(0.3, -7, 2);
  EXPECT_TRUE(inv.transformPoint(m.transformPoint(p)).isEqualTo(p, tol));
}

INSTANTIATE_TEST_SUITE_P(Table, Matrix3dInverse, testing::ValuesIn(kInverseCases),
                         [](const testing::TestParamInfo<InverseCase>& info) { return std::string(info.param.name); });

TEST(Matrix3d, SingularIsRefusedNotInvertedIntoGarbage) {
  // A z factor of 0 sends every point to z = 0, so the original z cannot be recovered.
  const OdGeMatrix3d flat = OdGeMatrix3d::scaling(OdGeVector3d(1, 1, 0));
  EXPECT_TRUE(flat.isSingular());
  // Starts with a recognisable value, so the check after the refused call can tell that nothing
  // was written.
  OdGeMatrix3d out = OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3));
  EXPECT_FALSE(flat.inverse(out, OdGeContext::gTol.equalVector()));
  EXPECT_TRUE(out.isEqualTo(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)))) << "output untouched";
  // The overload without an output argument has no way to return failure, so it throws where the
  // other one returns false.
  EXPECT_THROW(flat.inverse(), OdError);
  // Two equal axes: flat as well, whatever the scale.
  const OdGeMatrix3d twoEqual =
      OdGeMatrix3d().setCoordSystem(OdGePoint3d::kOrigin, OdGeVector3d(5, 0, 0), OdGeVector3d(5, 0, 0), OdGeVector3d::kZAxis);
  EXPECT_TRUE(twoEqual.isSingular());
}

TEST(Matrix3d, RotationAboutAxisThroughPointKeepsTheAxisFixed) {
  const OdGePoint3d center(1, 1, 0);
  const OdGeMatrix3d m = OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis, center);
  // The offset from the center, (1, 0, 0), turns into (0, 1, 0), which gives (1, 2, 0).
  EXPECT_TRUE(m.transformPoint(OdGePoint3d(2, 1, 0)).isEqualTo(OdGePoint3d(1, 2, 0)));
  EXPECT_TRUE(m.transformPoint(OdGePoint3d(1, 1, 7)).isEqualTo(OdGePoint3d(1, 1, 7))) << "points of the axis stay";
  EXPECT_TRUE(m.transformVector(OdGeVector3d(1, 0, 0)).isEqualTo(OdGeVector3d(0, 1, 0))) << "vectors ignore the center";

  // A third of a turn about (1, 1, 1) through c cycles the offsets from c: x -> y -> z.
  const OdGePoint3d c(2, -1, 3);
  // The axis has length sqrt(3); only its direction may count, otherwise the rotation would also
  // scale.
  const OdGeMatrix3d r = OdGeMatrix3d::rotation(2 * kPi / 3, OdGeVector3d(1, 1, 1), c);
  const OdGePoint3d p = c + OdGeVector3d(1, 2, 3);
  // The offset (1, 2, 3) becomes (3, 1, 2), so p = (3, 1, 6) goes to (5, 0, 5).
  EXPECT_TRUE(r.transformPoint(p).isEqualTo(c + OdGeVector3d(3, 1, 2), OdGeTol(1e-12)));
  // The point's own rotateBy agrees with the matrix.
  OdGePoint3d q = p;
  // Rotates in place, hence the copy: p is still needed for the matrix result.
  q.rotateBy(2 * kPi / 3, OdGeVector3d(1, 1, 1), c);
  EXPECT_TRUE(q.isEqualTo(r.transformPoint(p), OdGeTol(1e-12)));
}

TEST(Matrix3d, MirrorInPlaneAndCoordSystemRoundTrip) {
  const OdGePlane plane(OdGePoint3d(0, 0, 2), OdGeVector3d::kZAxis);
  const OdGeMatrix3d m = OdGeMatrix3d::mirroring(plane);
  // The point is 3 above the plane z = 2 and lands 3 below it, at z = -1.
  EXPECT_TRUE(m.transformPoint(OdGePoint3d(1, 2, 5)).isEqualTo(OdGePoint3d(1, 2, -1)));
  // A reflection reverses handedness, which shows as a negative determinant.
  EXPECT_LT(m.det(), 0.0);

  const OdGePoint3d o(1, 2, 3);
  // The world axes after a quarter turn about Z, so mixing up rows and columns would give
  // different vectors.
  const OdGeVector3d x(0, 1, 0), y(-1, 0, 0), z(0, 0, 1);
  const OdGeMatrix3d cs = OdGeMatrix3d().setCoordSystem(o, x, y, z);
  OdGePoint3d o2;
  OdGeVector3d x2, y2, z2;
  cs.getCoordSystem(o2, x2, y2, z2);
  EXPECT_TRUE(o2.isEqualTo(o) && x2.isEqualTo(x) && y2.isEqualTo(y) && z2.isEqualTo(z));
  // One unit along the local x axis is o + x = (1, 3, 3).
  EXPECT_TRUE(cs.transformPoint(OdGePoint3d(1, 0, 0)).isEqualTo(OdGePoint3d(1, 3, 3)));

  // Plane to world and back.
  const OdGePlane tilted(OdGePoint3d(4, 5, 6), OdGeVector3d(1, -1, 2));
  const OdGeMatrix3d toWorld = OdGeMatrix3d::planeToWorld(tilted);
  // The point the plane was built from serves as the origin of its coordinates.
  EXPECT_TRUE(toWorld.transformPoint(OdGePoint3d::kOrigin).isEqualTo(OdGePoint3d(4, 5, 6)));
  EXPECT_TRUE(toWorld.transformVector(OdGeVector3d::kZAxis).isEqualTo(tilted.normal()));
  EXPECT_TRUE((OdGeMatrix3d::worldToPlane(tilted) * toWorld).isEqualTo(OdGeMatrix3d::kIdentity));
}

TEST(Matrix2d, InverseMirrorAndRotationAboutPoint) {
  // The scaling row has determinant 1e-8 and must still be invertible. The last row has axes that
  // are not perpendicular, with determinant 2 * 3 = 6.
  const OdGeMatrix2d cases[] = {
      OdGeMatrix2d::rotation(1.1, OdGePoint2d(3, -2)),
      OdGeMatrix2d::scaling(1e-4, OdGePoint2d(5, 5)),
      OdGeMatrix2d::mirroring(OdGeLine2d(OdGePoint2d(1, 0), OdGeVector2d(1, 1))),
      OdGeMatrix2d::translation(OdGeVector2d(1e6, 2)) * OdGeMatrix2d::mirroring(OdGePoint2d(1, 1)),
      OdGeMatrix2d().setCoordSystem(OdGePoint2d(1, 2), OdGeVector2d(2, 0), OdGeVector2d(0.5, 3)),
  };
  for (const OdGeMatrix2d& m : cases) {
    ASSERT_FALSE(m.isSingular());
    // Near 1e6 neighbouring doubles are about 1e-10 apart, so the translated row needs the looser
    // 1e-9.
    EXPECT_TRUE((m.inverse() * m).isEqualTo(OdGeMatrix2d::kIdentity, OdGeTol(1e-9)));
  }
  const OdGeMatrix2d mirror = OdGeMatrix2d::mirroring(OdGeLine2d(OdGePoint2d(1, 0), OdGeVector2d(1, 1)));
  // The mirror line is y = x - 1, which sends (x, y) to (y + 1, x - 1), so (1, 1) goes to (2, 0).
  EXPECT_TRUE(mirror.transformPoint(OdGePoint2d(1, 1)).isEqualTo(OdGePoint2d(2, 0)));
  const OdGeMatrix2d rot = OdGeMatrix2d::rotation(kPi / 2, OdGePoint2d(1, 1));
  EXPECT_TRUE(rot.transformPoint(OdGePoint2d(2, 1)).isEqualTo(OdGePoint2d(1, 2)));
  OdGePoint2d p(2, 1);
  EXPECT_TRUE(p.rotateBy(kPi / 2, OdGePoint2d(1, 1)).isEqualTo(OdGePoint2d(1, 2)));

  OdGeMatrix2d flat;
  // Clears the y scale directly, which collapses the plane onto a line.
  flat.entry[1][1] = 0.0;
  EXPECT_TRUE(flat.isSingular());
  EXPECT_THROW(flat.inverse(), OdError);
}

}  // namespace
