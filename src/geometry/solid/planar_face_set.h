#pragma once
// PlanarFaceSet: one region of a plane held as Open CASCADE faces and cut step by step: the rooms,
// levels and the building export intersect it with outlines, subtract obstacles and openings from
// it, and read the pieces back as holed polygons. A cut either becomes the new region or only
// answers what it would give, so a caller can ask questions without changing the region. Lengths
// in metres, areas in m².
//
// A set has no lock: one caller on one thread owns it; different sets may be cut on different
// threads at once.

#include <vector>

#include <TopoDS_Face.hxx>

#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/wall_edge_loops.h"
#include "geometry/solid/solid_tolerances.h"
#include "od/ge/OdGePlane.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"

class PlanarFaceSet {
public:
  // How regions and operands become faces: segments shorter than this are dropped (m) and the
  // gaps that leaves are closed with this direction tolerance.
  static constexpr double kMinEdgeLength = kFaceSetMinEdgeLength;
  static constexpr double kGapTolerance = kFaceSetGapTolerance;
  // Fuzzy value of the cuts, m.
  static constexpr double kBooleanFuzzy = kFaceSetBooleanFuzzy;
  // Pieces of this area or less are left out of the polygons a cut returns, m².
  static constexpr double kMinPieceArea = kFaceSetMinPieceArea;

  // The region of the loops or polygon, or no face when it cannot be built. With `keepResult`
  // every cut becomes the new region. A 2D region lies in the XY plane; a 3D one in the plane
  // through the first point of its outer loop, about that loop's normal (no face, XY plane, when
  // the outer loop has no normal).
  PlanarFaceSet(const WallEdgeLoops& loops, const bool& keepResult);
  PlanarFaceSet(const HoledPolygon<OdGePoint2d>& polygon, const bool& keepResult);
  PlanarFaceSet(const HoledPolygon<OdGePoint3d>& polygon, const bool& keepResult);

  // The cuts. Each gives the pieces as holed polygons in `out` (emptied first), those of
  // kMinPieceArea or less left out, and answers whether any is left. The pieces replace the region
  // when the set keeps results or `oneShot` is set.
  bool intersectWithEdgeLoops(const WallEdgeLoops& loops, std::vector<HoledPolygon<OdGePoint2d>>& out,
                              const bool& oneShot);
  bool intersectWithHoledPolygon(const HoledPolygon<OdGePoint2d>& polygon,
                                 std::vector<HoledPolygon<OdGePoint2d>>& out, const bool& oneShot);
  // Stores only when the set keeps results; pieces of `minArea` or less are left out of `out`.
  bool intersectWithFace(const TopoDS_Face& face, std::vector<HoledPolygon<OdGePoint2d>>& out, double minArea);
  // Subtracting from an empty set gives nothing and answers false.
  bool subtractHoledPolygon(const HoledPolygon<OdGePoint2d>& polygon, std::vector<HoledPolygon<OdGePoint2d>>& out,
                            const bool& oneShot);
  // These two always store.
  void subtractHoledPolygon3d(const HoledPolygon<OdGePoint3d>& polygon);
  void subtractFace(const TopoDS_Face& face);

  // True when a face larger than `minArea` has an outer boundary that makes a valid loop.
  bool hasFaceLargerThan(const double& minArea) const;
  // The faces as 3D holed polygons on the set's plane, those of kMinPieceArea or less left out.
  std::vector<HoledPolygon<OdGePoint3d>> toHoledPolygons3d() const;

  const std::vector<TopoDS_Face>& faces() const { return faces_; }
  const OdGePlane& plane() const { return plane_; }
  bool keepsResults() const { return keepResult_; }

private:
  enum class Cut { kIntersect, kSubtract };
  // Runs the cut of every face by the operand; stores the pieces under the flag rule and gives
  // them back.
  std::vector<TopoDS_Face> cut(Cut kind, const TopoDS_Face& operand);

  std::vector<TopoDS_Face> faces_;
  bool keepResult_ = false;
  bool oneShot_ = false;  // lives for one cut: set at its start, cleared by a store
  OdGePlane plane_;
};

// The faces as 2D holed polygons, in order; faces of `minArea` or less and faces without a usable
// outer boundary drop out.
std::vector<HoledPolygon<OdGePoint2d>> facesToHoledPolygons2d(const std::vector<TopoDS_Face>& faces,
                                                              const double& minArea);
// The faces as 3D holed polygons projected on the plane, those of kMinPieceArea or less and those
// whose outer loop has fewer than three points left out.
std::vector<HoledPolygon<OdGePoint3d>> facesToHoledPolygons3d(const std::vector<TopoDS_Face>& faces,
                                                              const OdGePlane& plane);
// The overlap of two coplanar faces as holed polygons, pieces of `minArea` or less left out.
std::vector<HoledPolygon<OdGePoint2d>> commonFacesAsHoledPolygons(const TopoDS_Face& a, const TopoDS_Face& b,
                                                                  double minArea);
