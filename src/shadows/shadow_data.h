#pragma once
// ShadowData: one observed surface of a storey (a wall's outer face, a window, door or opaque
// module), with the results the calculator measures on it. It is an obstacle too, since walls
// shade the openings of other walls. The kinds (ShadowWallData, ShadowFrameGuestData) add their
// own fields and rules; what they share is here: the section of the surface by a sight plane, the
// observer's first look at an obstacle, and the surface cut into vertical strips for the
// overhangs. Once computeGeometry has run, a record is only read by other records' tasks; each
// task writes only its own record's results.

#include <array>
#include <cstdint>
#include <vector>

#include "od/ge/OdGePlane.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"
#include "od/ge/OdGeVector3d.h"
#include "shadows/shadow_obstacle.h"

// One month's results: the blockage angle of each azimuth sector (degrees above the horizon)
// and the overhangs' angle (degrees from the vertical).
struct ShadowMonthResult {
  std::vector<double> angles;
  double horizontalProjection = 0.0;
};

// One strip of a surface: its centroid and its area (never negative).
struct ShadowSample {
  OdGePoint3d centre;
  double area = 0.0;
};

class ShadowData : public ShadowObstacle {
public:
  // The observer lies in another surface's own plane when closer than this to it (m).
  static constexpr double kCoplanarDistance = 0.01;

  ShadowData(const OdDbObjectId& entityId, std::int32_t subId);

  // The surface as an obstacle: its chord in the sight plane, when it lies ahead of the observer
  // and the observer is not in the surface's own plane.
  int intersectWithPlane(const OdGePlanarEnt& plane, OdGeLineSeg3d& segment, const OdGeTol& tol) const override;
  // Shall this record, as observer, look at the obstacle at all: not at itself, not at an
  // obstacle wholly below its observation point, and then as the obstacle allows.
  virtual bool considersObstacle(const ShadowObstacle& obstacle, const OdGePlanarEnt& plane, const OdGeTol& tol) const;
  // The surface cut into vertical strips of the step's width along its base edge (first to last
  // outline point), cut at whole steps from the observation point's foot on that edge, the
  // remainders joining the end strips. Empty when any strip cannot be followed.
  virtual void sampleStrips(std::vector<ShadowSample>& out, double step, const OdGeTol& tol) const;
  // Widens the extents by every outline point.
  void extendExtents();

  // The plane through outline point 0 spanned by the edges to point 1 and to the last point;
  // the default plane for fewer than three points.
  OdGePlane getPlane() const;
  // The observation direction in plan, unit; south (the opposite of north) for a horizontal
  // surface.
  OdGeVector2d getObservationDirection2d(const OdGeVector2d& north) const;
  // Its bearing in degrees clockwise from north, in [0, 360).
  double getObservationAzimuth(const OdGeVector2d& north) const;

  std::uint8_t entityType = 0;
  OdGePoint3d observationPoint;
  OdGeVector3d observationDirection;
  std::vector<OdGePoint3d> outline;
  std::array<ShadowMonthResult, 12> months;
  double verticalProjectionAngle = 0.0;  // degrees, frame guests
  double topRevealAngle = 0.0;           // degrees, doors and opaque modules
};

// The strips of a planar surface between the vertical lines through successive cuts along its
// base edge from first to last outline point; what sampleStrips does for the outline given.
void sampleSurfaceStrips(const std::vector<OdGePoint3d>& outline, const OdGePoint3d& observationPoint, double step,
                         const OdGeTol& tol, std::vector<ShadowSample>& out);

// The centroid and the area of a planar loop, computed about its first point so that drawing
// coordinates far from the origin keep their precision. False for a loop without area.
bool loopCentroidAndArea(const std::vector<OdGePoint3d>& loop, OdGePoint3d& centroid, double& area,
                         const OdGeTol& tol);

// The unit normal of a loop, worked out about its first point; zero for a loop without one.
OdGeVector3d unitLoopNormal(const std::vector<OdGePoint3d>& loop);
// The loop turned to start and end on its bottom edge (the edge, not vertical, lowest on
// average), as the strips walk it; as it is without such an edge.
std::vector<OdGePoint3d> startOnBottomEdge(std::vector<OdGePoint3d> loop, const OdGeTol& tol);
