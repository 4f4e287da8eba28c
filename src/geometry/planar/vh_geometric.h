#pragma once
// VhGeometric: the engine's static planar-geometry predicates and their tolerances. Every
// subsystem decides orientation, containment and validity of its outlines here.
//
// Conventions shared by all members: a point loop is open (its first point is not repeated at
// the end); a signed area that is not negative counts as counter-clockwise; containment tests take
// `strict` (true: a point on the boundary is outside); gTol is OdGeContext::gTol.

#include <vector>

#include "geometry/planar/planar_tolerances.h"
#include "od/base/OdArray.h"
#include "od/base/OdTypes.h"
#include "od/ge/OdGeTol.h"

class OdGePoint2d;
class OdGePoint3d;
class OdGeVector2d;
class OdGeVector3d;
class OdGeMatrix2d;
class OdGeMatrix3d;
class OdGeLine2d;
class OdGeLine3d;
class OdGeLineSeg2d;
class OdGeLineSeg3d;
class OdGeLinearEnt3d;
class OdGeRay2d;
class OdGeRay3d;
class OdGePlane;
class WallEdge;
template <class T> class HoledPolygon;

class VhGeometric {
public:
  VhGeometric() = delete;
  VhGeometric& operator=(const VhGeometric&) { return *this; }
  VhGeometric& operator=(VhGeometric&&) noexcept { return *this; }

  // --- tolerances under the names the code knows them by (planar_tolerances.h has each with its
  // unit and why)
  static constexpr double threshold_Zero = kPlanarZero;
  static constexpr double threshold_Microm = kPlanarMicrometre;
  static constexpr double threshold_Mm = kPlanarMillimetre;
  static constexpr double threshold_Cm = kPlanarCentimetre;
  static constexpr double threshold_Dm = kPlanarDecimetre;
  static constexpr double threshold_Mm2 = kPlanarSquareMillimetre;
  static constexpr double threshold_Cm2 = kPlanarSquareCentimetre;
  static constexpr double threshold_Dm2 = kPlanarSquareDecimetre;
  static constexpr double threshold_Perc = kPlanarRelative;
  static constexpr double threshold_Direction = kPlanarDirection;
  static constexpr double threshold_anglesRad = kPlanarAngle;
  static constexpr double threshold_plane_roof_angle = kPlanarRoofPlaneAngle;
  static constexpr double threshold_ClippingPlane = kPlanarClippingPlane;
  static constexpr int precision_Zero = kPlanarZeroDecimals;
  static constexpr int precision_Microm = kPlanarMicrometreDecimals;
  static constexpr int precision_Decmm = kPlanarVertexKeyDecimals;
  static constexpr const double (&threshold_angles)[2] = kPlanarParallelDegrees;
  static constexpr const double (&extent_threshold_angles)[2] = kPlanarCrossingDegrees;
  static constexpr const double (&threshold_dormer_slope_angles_deg)[2] = kPlanarDormerSlopeDegrees;
  static constexpr OdGeTol zeroTol = kPlanarZeroTol;
  static constexpr OdGeTol zero_MicromTol = kPlanarMicrometreTol;
  static constexpr OdGeTol zero_MmTol = kPlanarMillimetreTol;
  static constexpr OdGeTol zero_CmTol = kPlanarCentimetreTol;
  static constexpr OdGeTol zero_ParallelTol = kPlanarParallelTol;

  // --- orientation and area
  static double _signedPolygonAreaXY(const std::vector<OdGePoint2d>& loop);
  static double _signedPolygonAreaXY(const OdArray<OdGePoint2d>& loop);
  static double _signedPolygonAreaXY(const std::vector<OdGePoint3d>& loop);
  static double _signedPolygonAreaXY(const OdArray<OdGePoint3d>& loop);
  static double _signedPolygonAreaXY(const std::vector<WallEdge>& loop);
  // About the loop's own normal, or about the given one.
  static double _signedPolygonArea3D(const std::vector<OdGePoint3d>& loop);
  static double _signedPolygonArea3D(const OdArray<OdGePoint3d>& loop);
  static double _signedPolygonArea3D(const std::vector<OdGePoint3d>& loop, const OdGeVector3d& normal);

  static bool _isCounterClockWise(const std::vector<OdGePoint3d>& loop);
  static bool _isCounterClockWise(const OdArray<OdGePoint3d>& loop);
  static bool _isCounterClockWise(const std::vector<OdGePoint2d>& loop);
  static bool _isCounterClockWise(const OdArray<OdGePoint2d>& loop);
  static bool _isCounterClockWise(const std::vector<WallEdge>& loop);
  static bool _isCounterClockWise(const OdGePoint2d* points, OdUInt64 count);
  static bool _isCounterClockWise(const std::vector<OdGePoint3d>& loop, const OdGeVector3d& normal);
  static bool _isCounterClockWise(const OdArray<OdGePoint3d>& loop, const OdGeVector3d& normal);
  static bool _isCounterClockWise(const std::vector<OdGePoint2d>& loop, const OdGeVector3d& normal);
  static bool _isCounterClockWise(const OdArray<OdGePoint2d>& loop, const OdGeVector3d& normal);
  static bool _isCounterClockWise(const OdGePoint3d* points, OdUInt64 count, const OdGeVector3d& normal);
  static bool _isClockWise(const std::vector<OdGePoint3d>& loop);
  static bool _isClockWise(const OdArray<OdGePoint3d>& loop);
  static bool _isClockWise(const std::vector<OdGePoint2d>& loop);
  static bool _isClockWise(const OdArray<OdGePoint2d>& loop);
  static bool _isClockWise(const std::vector<WallEdge>& loop);
  static bool _isClockWise(const OdGePoint2d* points, OdUInt64 count);
  static bool _isClockWise(const std::vector<OdGePoint3d>& loop, const OdGeVector3d& normal);
  static bool _isClockWise(const OdArray<OdGePoint3d>& loop, const OdGeVector3d& normal);
  static bool _isClockWise(const std::vector<OdGePoint2d>& loop, const OdGeVector3d& normal);
  static bool _isClockWise(const OdArray<OdGePoint2d>& loop, const OdGeVector3d& normal);
  static bool _isClockWise(const OdGePoint3d* points, OdUInt64 count, const OdGeVector3d& normal);

  // From the first corner, then the last corner, then the first non-parallel direction.
  static OdGeVector3d getLoopNormal(const std::vector<OdGePoint3d>& loop);
  static OdGeVector3d getLoopNormal(const OdArray<OdGePoint3d>& loop);
  // +Z for a counter-clockwise loop, -Z for a clockwise one.
  static OdGeVector3d getLoopNormal(const std::vector<OdGePoint2d>& loop);
  static OdGeVector3d getLoopNormal(const OdArray<OdGePoint2d>& loop);

  // --- loop checks and transforms
  // At least 3 points, no point equal to its successor, last point not equal to the first.
  static bool _isValidLoop(const std::vector<OdGePoint2d>& loop);
  static bool _isValidLoop(const OdArray<OdGePoint2d>& loop);
  static bool _isValidLoop(const std::vector<OdGePoint3d>& loop);
  static bool _isValidLoop(const OdArray<OdGePoint3d>& loop);
  // At least 3 edges chained head to tail (either way round) and closed.
  static bool _isValidLoop(const std::vector<WallEdge>& loop);
  static bool _isValidHoledPolygon(const HoledPolygon<OdGePoint2d>& polygon);
  // -1 for fewer than 2 points, -2 when two non-adjacent edges meet, else 0.
  static int _isSimplePolygon(const std::vector<OdGePoint2d>& loop, const OdGeTol& tol);
  static int _isSimplePolygon(const OdArray<OdGePoint2d>& loop, const OdGeTol& tol);
  static int _isSimplePolygon(const std::vector<OdGePoint3d>& loop, const OdGeTol& tol);
  static int _isSimplePolygon(const OdArray<OdGePoint3d>& loop, const OdGeTol& tol);
  static std::vector<OdGePoint3d> _reverseLoop(const std::vector<OdGePoint3d>& loop);
  static std::vector<OdGePoint2d> _reverseLoop(const std::vector<OdGePoint2d>& loop);
  // Wall edges also get their segments reversed; they keep owner, graph edge and flag.
  static std::vector<WallEdge> _reverseLoop(const std::vector<WallEdge>& loop);

  // --- centroids
  static OdGePoint2d _polyCentroid(const OdGePoint2d* points, OdUInt64 count);
  static OdGePoint2d _polyCentroid(const OdArray<OdGePoint2d>& loop);
  static OdGePoint2d _polyCentroid(const std::vector<OdGePoint2d>& loop);
  static bool _polyCentroIdXY(const std::vector<OdGePoint2d>& loop, OdGePoint2d& centroid);
  static bool _polyCentroIdXY(const OdArray<OdGePoint2d>& loop, OdGePoint2d& centroid);
  static bool _polyCentroIdXY(const std::vector<OdGePoint2d>& loop, OdGePoint2d& centroid, const OdGeTol& tol);
  static bool _polyCentroidXY(const std::vector<OdGePoint3d>& loop, OdGePoint3d& centroid);
  static bool _polyCentroidXY(const OdArray<OdGePoint3d>& loop, OdGePoint3d& centroid);
  static bool _polyCentroId3D(const std::vector<OdGePoint3d>& loop, OdGePoint3d& centroid, const OdGeTol& tol);

  // --- small 3D helpers
  static double ComputeTetrahedronVolume(const OdGePoint3d points[4]);
  static std::vector<OdGePoint3d> _makeRegularPolygon(const OdGePoint3d& centre, double radius,
                                                      unsigned int sides, double startAngle);
  static OdGeMatrix2d convertXY(const OdGeMatrix3d& matrix);
  static OdGePoint3d ToXYZ(const OdGePoint2d& uv, const OdGePoint3d& origin, const OdGeVector3d& u,
                           const OdGeVector3d& v);
  static OdGePoint2d ToUV(const OdGePoint3d& point, const OdGePoint3d& origin, const OdGeVector3d& u,
                          const OdGeVector3d& v);
  static bool GetUVAxisOf(const OdGePoint3d* points, OdUInt64 count, OdGePoint3d& origin, OdGeVector3d& u,
                          OdGeVector3d& v);
  static bool _plane(const std::vector<OdGePoint3d>& loop, OdGePlane& plane);

  // --- point location and containment
  enum LineSide { kOnLine = 0, kLeftSide = 1, kRightSide = 2 };

  static bool _isPointOnLeftOfLine(const OdGeLine2d& line, const OdGePoint2d& point);
  // Left and right as seen with the normal pointing at the viewer.
  static LineSide _getLineSideOfPoint(const OdGeLine3d& line, const OdGePoint3d& point,
                                      const OdGeVector3d& normal, const OdGeTol& tol);
  static bool _pointInPolygon(const OdArray<OdGePoint2d>& loop, const OdGePoint2d& point, const bool& strict,
                              const OdGeTol& tol);
  static bool _pointInPolygon(const std::vector<OdGePoint2d>& loop, const OdGePoint2d& point,
                              const bool& strict, const OdGeTol& tol);
  static bool _pointInPolygon(const std::vector<WallEdge>& loop, const OdGePoint2d& point, const bool& strict,
                              const OdGeTol& tol);
  static bool _pointInPolygonEdges(const OdArray<OdGePoint2d>& loop, const OdGePoint2d& point, const OdGeTol& tol);
  static bool _pointInPolygonEdges(const std::vector<OdGePoint2d>& loop, const OdGePoint2d& point,
                                   const OdGeTol& tol);
  static bool _pointInPolygonEdges(const std::vector<WallEdge>& loop, const OdGePoint2d& point, const OdGeTol& tol);
  // Exact test first, then eight probes at the given distance around the point.
  static bool _pointInPolygonWithTolerance(const OdArray<OdGePoint2d>& loop, const OdGePoint2d& point,
                                           const bool& strict, const double& distance);
  static bool _pointInPolygonWithTolerance(const std::vector<WallEdge>& loop, const OdGePoint2d& point,
                                           const bool& strict, const double& distance);
  static bool _isPointOnPolygonBoundary(const OdArray<OdGePoint2d>& loop, const OdGePoint2d& point, const OdGeTol& tol);
  static bool _isPointOnPolygonBoundary(const std::vector<OdGePoint2d>& loop, const OdGePoint2d& point,
                                        const OdGeTol& tol);
  static bool _isPointOnPolygonBoundary(const OdArray<OdGePoint3d>& loop, const OdGePoint3d& point, const OdGeTol& tol);
  static bool _isPointOnPolygonBoundary(const std::vector<OdGePoint3d>& loop, const OdGePoint3d& point,
                                        const OdGeTol& tol);
  static bool _isPointOnPolygon(const OdArray<OdGePoint2d>& loop, const OdGePoint2d& point, bool strict,
                                const OdGeTol& tol);
  static bool _isPointOnPolygon(const std::vector<OdGePoint2d>& loop, const OdGePoint2d& point, bool strict,
                                const OdGeTol& tol);
  static bool _isPointOnPolygon(const OdArray<OdGePoint3d>& loop, const OdGePoint3d& point, bool strict,
                                const OdGeTol& tol);
  static bool _isPointOnPolygon(const std::vector<OdGePoint3d>& loop, const OdGePoint3d& point, bool strict,
                                const OdGeTol& tol);
  // Only the inner loop's vertices are tested.
  static bool _polygonContainsPolygon(const OdArray<OdGePoint2d>& outer, const OdArray<OdGePoint2d>& inner,
                                      bool strict, const OdGeTol& tol);
  static bool _polygonContainsPolygon(const std::vector<OdGePoint2d>& outer, const std::vector<OdGePoint2d>& inner,
                                      bool strict, const OdGeTol& tol);
  static bool _polygonContainsPolygon(const OdArray<OdGePoint3d>& outer, const OdArray<OdGePoint3d>& inner,
                                      bool strict, const OdGeTol& tol);
  static bool _polygonContainsPolygon(const std::vector<OdGePoint3d>& outer, const std::vector<OdGePoint3d>& inner,
                                      bool strict, const OdGeTol& tol);
  // A point strictly inside the loop for labels and picks; the origin when none is found.
  static OdGePoint2d _pointInsidePolygon(const std::vector<OdGePoint2d>& loop);
  static bool _halfSpaceTest(const OdArray<OdGePoint2d>& loop, const OdGeVector2d& direction, const OdGePoint2d& point);
  static bool _intersectPolySegTest(const OdArray<OdGePoint2d>& loop, const OdGeLineSeg2d& segment);
  static bool _intersectPolySegTest(const OdArray<OdGePoint2d>& loop, const OdGePoint2d& start, const OdGePoint2d& end);

  // --- vectors, closest points and clean-up
  static OdGePoint2d _middlePoint(const OdGePoint2d& a, const OdGePoint2d& b);
  static OdGePoint3d _middlePoint(const OdGePoint3d& a, const OdGePoint3d& b);
  static double _dotPerp2d(const OdGeVector2d& a, const OdGeVector2d& b);
  // In (-pi, pi], positive when b lies counter-clockwise from a.
  static double _signedAngleBeetween2Vectors(const OdGeVector2d& a, const OdGeVector2d& b);
  // In [0, 2pi): the clockwise turn from a to b.
  static double _angleBeetween2Vectors(const OdGeVector2d& a, const OdGeVector2d& b);
  static OdGeLineSeg2d _getLongerEdge(const OdArray<OdGePoint2d>& loop);
  static OdGeLineSeg2d _getLongerEdge(const std::vector<OdGePoint2d>& loop);
  static OdGePoint2d _getClosestPointTo(const OdGeLineSeg2d& segment, const OdGePoint2d& point);
  static OdGePoint2d _getClosestPointTo(const OdArray<OdGePoint2d>& loop, const OdGePoint2d& point);
  static OdGePoint2d _getClosestPointTo(const std::vector<OdGePoint2d>& loop, const OdGePoint2d& point);
  static OdGePoint2d _getClosest2DPointTo(const std::vector<OdGePoint3d>& loop, const OdGePoint2d& point);
  static double _distanceTo(const OdGeLineSeg2d& segment, const OdGePoint2d& point);
  // Drops points equal to their predecessor; empty when fewer than 3 remain.
  static std::vector<OdGePoint2d> _sanitizePolygon(const std::vector<OdGePoint2d>& loop, const OdGeTol& tol);
  static OdArray<OdGePoint2d> _sanitizePolygon(const OdArray<OdGePoint2d>& loop, const OdGeTol& tol);
  // Half away from zero; a value that rounds to zero gives +0.0, so keys compare bit for bit.
  static double rdouble(const double& value, const int& decimals);
  static OdGePoint2d rpoint(const OdGePoint2d& point, const int& decimals);
  static bool edgeIsColinearTo(const OdGeLineSeg3d& segment, const OdGeLinearEnt3d& entity, const OdGeTol& tol);
  // The same cycle of points, from any start, in either direction.
  static bool _equals(const OdArray<OdGePoint2d>& a, const OdArray<OdGePoint2d>& b);
  static bool _equals(const OdArray<OdGePoint3d>& a, const OdArray<OdGePoint3d>& b);
  static bool _isEdgeOnRay(const OdGeLineSeg2d& segment, const OdGeRay2d& ray, OdGeLineSeg2d& part, const OdGeTol& tol);
  static bool _isEdgeOnRay(const OdGeLineSeg3d& segment, const OdGeRay3d& ray, OdGeLineSeg3d& part, const OdGeTol& tol);

  // --- segment joins and intersections
  // -1 none, 0 crossing at p, 1 ends meet at p, 2 an end of a reaches the side of b (p to q).
  static int _getConnectionWithin(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, OdGePoint2d& p, OdGePoint2d& q,
                                  const OdGeTol& tol);
  static bool _getSegmConnectionWithin(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, OdGePoint2d& p,
                                       OdGePoint2d& q, const OdGeTol& tol);
  // Only clean crossings (between 20 and 160 degrees) count.
  static bool _intersectSegSeg(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, OdGePoint2d& point, const OdGeTol& tol);
  static bool _overlapSegSeg(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, OdGeLineSeg2d& overlap, const OdGeTol& tol);
  // Closes the gap from the end of a to the start of b: -1 none, 0 crossing at p, 1 joined at p
  // (or a gap p-q below maxGap), 2 a bridge p-q at least maxGap long.
  static int joinSegSeg(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, OdGePoint2d& p, OdGePoint2d& q, double maxGap);
  static int joinSegSeg(const OdGeLineSeg3d& a, const OdGeLineSeg3d& b, OdGePoint3d& p, OdGePoint3d& q, double maxGap);
  // 0 parallel, 1 coincident, 2 crossing along line.
  static int _intersectPlanePlane(const OdGePlane& a, const OdGePlane& b, OdGeLine3d& line, const OdGeTol& tol);
  // 0 no crossing, 1 the line runs along an edge, 2 the segment between the first two crossings.
  static int _intersectLinePoligon(const std::vector<OdGePoint3d>& polygon, const OdGeLine3d& line,
                                   OdGeLineSeg3d& segment, const OdGeTol& tol);
  static int _intersectLinePoligon(const std::vector<OdGePoint2d>& polygon, const OdGeLine2d& line,
                                   OdGeLineSeg2d& segment, const OdGeTol& tol);
  static int _intersectPlanePoligon(const std::vector<OdGePoint3d>& polygon, const OdGePlane& plane,
                                    OdGeLineSeg3d& segment, const OdGeTol& tol);

private:
  static bool _isValidLoop(const OdGePoint2d* points, int count);
  static bool _isValidLoop(const OdGePoint3d* points, int count);
  static OdGeLineSeg2d _getLongerEdge(const OdGePoint2d* points, int count);
  static bool _isPointOnPolygonBoundary(const OdGePoint2d* points, OdUInt64 count, const OdGePoint2d& point,
                                        const OdGeTol& tol);
  static bool _isPointOnPolygonBoundary(const OdGePoint3d* points, OdUInt64 count, const OdGePoint3d& point,
                                        const OdGeTol& tol);
  static bool _isPointOnPolygon(const OdGePoint2d* points, OdUInt64 count, const OdGePoint2d& point, bool strict,
                                const OdGeTol& tol);
  static bool _isPointOnPolygon(const OdGePoint3d* points, OdUInt64 count, const OdGePoint3d& point, bool strict,
                                const OdGeTol& tol);
};
