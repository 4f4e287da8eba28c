#pragma once
// OCCUtilities: the engine's static toolkit over Open CASCADE shapes. It builds, repairs,
// measures, classifies and combines wires, faces and solids for the rooms, walls, roofs, shadows,
// exports and the IFC conversion. Lengths are in metres, areas in m², angles in radians.
//
// Every member is static and keeps no state between calls (the face repair keeps one re-entry flag
// per thread), so the toolkit is called from the host's thread and the parallel passes alike. A
// guarded member catches Open CASCADE's failures, writes "<name> failed!: <message>\n" to the
// debugger output and returns its failure value; an unguarded member lets them pass.

#include <vector>

#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Dir.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_XYZ.hxx>

#include "geometry/planar/triangle_3d.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeVector2d.h"

class OCCUtilities {
public:
  // --- tolerances shared by the toolkit and its callers
  static constexpr double VH_THRESHOLD_ZERO = 1e-10;          // numerical zero
  static constexpr double VH_THRESHOLD_MICRON = 1e-6;         // one micrometre, m
  static constexpr double VH_THRESHOLD_MM = 0.001;            // one millimetre, m
  static constexpr double VH_THRESHOLD_CM = 0.01;             // one centimetre, m
  static constexpr double VH_THRESHOLD_DM = 0.1;              // one decimetre, m
  static constexpr double VH_THRESHOLD_MM2 = 1e-6;            // one square millimetre, m²
  static constexpr double VH_THRESHOLD_CM2 = 1e-4;            // one square centimetre, m²
  static constexpr double VH_THRESHOLD_DM2 = 0.01;            // one square decimetre, m²
  static constexpr double VH_THRESHOLD_LINEAR = 0.001;        // general linear tolerance, m
  static constexpr double VH_THRESHOLD_ANGULAR = 0.03490658503988659;  // 2 degrees, rad
  static constexpr double VH_THRESHOLD_ANGLERAD = 1e-4;       // small angle, rad
  static constexpr double VH_THRESHOLD_PERCENTUAGE = 0.005;   // relative, one half per cent

  // --- markers of an undefined 2D result: both components are the smallest normal double
  static const OdGePoint2d VH_INVALID_POINT2D;
  static const OdGeVector2d VH_INVALID_DIR2D;
  static const OdGeLine2d VH_INVALID_LINE2D;  // through VH_INVALID_POINT2D along VH_INVALID_DIR2D

  OCCUtilities() = default;
  OCCUtilities(const OCCUtilities&) = default;
  OCCUtilities& operator=(const OCCUtilities&);  // the class has no data: both do nothing
  OCCUtilities& operator=(OCCUtilities&&) noexcept;

  // --- single edges. "First" and "last" vertex are the ends of the edge's curve, orientation
  // ignored, except in getVerticesOfEdge.
  // The point at half the arc length; false (point untouched) for a null, curveless or
  // zero-length edge.
  static bool getMidPointOnEdge(const TopoDS_Edge& edge, gp_Pnt& midPoint);
  // Arc length between the parameter bounds; 0 for a null or curveless edge.
  static double getLengthOfEdge(const TopoDS_Edge& edge);
  // The edge's vertices with its orientation taken into account (a reversed edge gives the end of
  // its curve first). False only for a null edge.
  static bool getVerticesOfEdge(const TopoDS_Edge& edge, TopoDS_Vertex& first, TopoDS_Vertex& last);
  // Sample points in order. Straight edges give their two ends unless `sample` is set; others are
  // sampled every `step` of arc length, or every `paramStep` of parameter when step is -1.
  static std::vector<gp_XYZ> getEdgePoints(const TopoDS_Edge& edge, bool reverse, bool sample,
                                           double step, double paramStep);
  // Compares only the end points of the two edges, within `tolerance`; `eitherDirection` also
  // accepts them crosswise.
  static bool SameEdge(const TopoDS_Edge& a, const TopoDS_Edge& b, bool eitherDirection,
                       double tolerance);
  // A new straight edge from the last vertex to the first (an arc gives its chord). A closed edge
  // raises Open CASCADE's not-done failure.
  static TopoDS_Edge ReverseEdge(const TopoDS_Edge& edge);

  // --- shape tests; they never raise and never write a message
  static bool isEmptyShape(const TopoDS_Shape& shape);  // null, or no vertex at all
  // Not null and every distance between consecutive samples greater than minLength.
  static bool isValidEdge(const TopoDS_Edge& edge, double minLength);
  // Not null, valid with geometric checks and flagged closed. The tolerance takes no part.
  static bool isValidClosedWire(const TopoDS_Wire& wire, double tolerance);
  // Not null and valid with geometric checks. The tolerance takes no part.
  static bool isValidFace(const TopoDS_Face& face, double tolerance);

  // --- wire point lists
  // The wire's points in connection order, not closed (the start is not repeated).
  static std::vector<gp_XYZ> getPolylineOf(const TopoDS_Wire& wire);
  // True when the wire turns clockwise seen from the tip of `normal`.
  static bool IsClockWise(const TopoDS_Wire& wire, const gp_Dir& normal);

  // --- face building and repair
  // A planar face of a closed wire (the plane searched when the direct build fails), repaired by
  // fixFace at 1 mm; null when no face can be made.
  static TopoDS_Face buildFaceFrom(const TopoDS_Wire& wire);
  // A face of the outer wire with the holes, each hole wound opposite to the outer wire; repaired
  // by fixFace at 1 mm. No hole is added when the outer wire has no normal.
  static TopoDS_Face buildFaceFrom(const TopoDS_Wire& outer, const std::vector<TopoDS_Wire>& holes);
  // Repairs the face in place (heal the face, heal wire by wire, rebuild from the outer wire
  // minus the holes, give up) and drops wires that cannot bound anything. False when the face is
  // null afterwards.
  static bool fixFace(TopoDS_Face& face, double precision, double maxTolerance, double minTolerance);
  // The outer boundary, with the orientation it has in the face; null for a null face.
  static TopoDS_Wire outerWireOf(const TopoDS_Face& face);
  // True when the wire, as it lies in the face, bounds a hole.
  static bool IsInnerWire(const TopoDS_Wire& wire, const TopoDS_Face& face);
  // Planar faces of an unordered set of closed planar wires: each outer wire with the wires
  // inside it as holes, by decreasing area of the outer wires.
  static std::vector<TopoDS_Face> computeFacesFrom(const std::vector<TopoDS_Wire>& wires);

  // --- measures
  // Exact area; the mesh area when the exact area is exactly 0.
  static double computeArea(const TopoDS_Face& face);
  static double computeArea(const TopoDS_Wire& wire);  // of buildFaceFrom(wire)
  // The face's mesh as triangles in model space, each wound so that its normal points out of the
  // face's oriented side.
  static std::vector<Triangle3D> computeTriangles(const TopoDS_Face& face);
  static std::vector<Triangle3D> computeTriangles(const TopoDS_Wire& wire);
  static double computeVolume(const TopoDS_Solid& solid);

  // --- classifiers
  static bool isPointInside(const TopoDS_Face& face, const gp_Pnt& point, double tolerance);
  static bool isPointInside(const TopoDS_Wire& wire, const gp_Pnt& point, double tolerance);
  static bool isPointOn(const TopoDS_Face& face, const gp_Pnt& point, double tolerance);
  static bool isPointOn(const TopoDS_Solid& solid, const gp_Pnt& point, double tolerance);

  // --- normals and planes
  // The surface normal at the corner (umin, vmin) of the face's parameter bounds, negated for a
  // reversed face.
  static bool computeFaceNormal(const TopoDS_Face& face, gp_Dir& normal);
  // The normal of the largest face (the first visited among equals) of the solid or solids.
  static bool computeMajorFaceNormal(const TopoDS_Solid& solid, gp_Dir& normal);
  static bool computeMajorFaceNormal(const std::vector<TopoDS_Solid>& solids, gp_Dir& normal);
  // The normal of a polygonal wire's plane at its first corner that is not straight.
  static bool computeNormalDirectionOf(const TopoDS_Wire& wire, gp_Dir& normal);
  static bool computeFacePlane(const TopoDS_Face& face, gp_Pln& plane);

  // --- solids
  // Sews the faces into shells (sewing and orientation tolerance T) and makes each shell a solid
  // turned outward: one solid, a compound of solids and shells, the sewn shape when it is invalid,
  // or null.
  static void buildSolidFrom(const std::vector<TopoDS_Face>& faces, TopoDS_Shape& result,
                             double tolerance);
  // Heals a solid with an invalid shell in place; false when the solid is null afterwards.
  static bool fixSolid(TopoDS_Solid& solid, double precision, double maxTolerance,
                       double minTolerance);
  static TopoDS_Shell fixShell(const TopoDS_Shell& shell);

  // --- booleans. `fuzzy` goes to the algorithm unchanged; callers pass 0.001 nearly everywhere.
  // Edge results drop pieces not longer than `fuzzy`.
  static bool EdgeContainsEdge(const TopoDS_Edge& a, const TopoDS_Edge& b, double tolerance);
  static std::vector<TopoDS_Edge> commonWireWire(const TopoDS_Wire& a, const TopoDS_Wire& b,
                                                 double fuzzy);
  static std::vector<TopoDS_Edge> commonEdgeEdge(const TopoDS_Edge& a, const TopoDS_Edge& b,
                                                 double fuzzy);
  // The parts of the edge inside the face's area.
  static std::vector<TopoDS_Edge> commonEdgeFaceArea(const TopoDS_Edge& edge, const TopoDS_Face& face,
                                                     double fuzzy);
  static std::vector<TopoDS_Edge> commonEdgeWire(const TopoDS_Edge& edge, const TopoDS_Wire& wire,
                                                 double fuzzy);
  // The parts of the edge on the shape's wires, once per wire.
  static std::vector<TopoDS_Edge> commonEdgeCompound(const TopoDS_Edge& edge,
                                                     const TopoDS_Shape& shape, double fuzzy);
  static std::vector<TopoDS_Edge> commonEdgeFace(const TopoDS_Edge& edge, const TopoDS_Face& face,
                                                 double fuzzy);
  // The boundary pieces two faces share.
  static std::vector<TopoDS_Edge> commonFaceFace(const TopoDS_Face& a, const TopoDS_Face& b,
                                                 double fuzzy);
  static std::vector<TopoDS_Face> commonPlanarFaces(const TopoDS_Face& a, const TopoDS_Face& b,
                                                    double fuzzy);
  static std::vector<TopoDS_Wire> commonPlanarClosedWires(const TopoDS_Wire& a, const TopoDS_Wire& b,
                                                          double fuzzy);
  static TopoDS_Shape commonShapes(const TopoDS_Shape& a, const TopoDS_Shape& b, double fuzzy);
  static std::vector<TopoDS_Wire> fuseClosedWireWire(const TopoDS_Wire& a, const TopoDS_Wire& b,
                                                     double fuzzy);
  static std::vector<TopoDS_Face> fuseFaceFace(const TopoDS_Face& a, const TopoDS_Face& b,
                                               double fuzzy);
  // A compound: the union of the first solid with every solid connected to it, then the other
  // solids unchanged, in input order. Null for no solids or when a pairwise fuse fails.
  static TopoDS_Shape fuseSolids(const std::vector<TopoDS_Solid>& solids, double fuzzy);
  static std::vector<TopoDS_Edge> differenceEdgeEdge(const TopoDS_Edge& a, const TopoDS_Edge& b,
                                                     double fuzzy);
  // The parts of the edge outside the face's area.
  static std::vector<TopoDS_Edge> differenceEdgeFaceArea(const TopoDS_Edge& edge,
                                                         const TopoDS_Face& face, double fuzzy);
  static std::vector<TopoDS_Edge> differenceEdgeListEdge(const TopoDS_Edge& edge,
                                                         const std::vector<TopoDS_Edge>& tools,
                                                         double fuzzy);
  static std::vector<TopoDS_Edge> differenceEdgeWireArea(const TopoDS_Edge& edge,
                                                         const TopoDS_Wire& wire, double fuzzy);
  static std::vector<TopoDS_Face> differencePlanarFaces(const TopoDS_Face& a, const TopoDS_Face& b,
                                                        double fuzzy);
  static std::vector<TopoDS_Wire> differencePlanarClosedWires(const TopoDS_Wire& a,
                                                              const TopoDS_Wire& b, double fuzzy);
  static std::vector<TopoDS_Face> differenceFaceHalfSpaces(const TopoDS_Face& face,
                                                           const TopoDS_Solid& first,
                                                           const TopoDS_Solid& second, double fuzzy);
  static std::vector<TopoDS_Face> cutFaceBySolid(const TopoDS_Face& face, const TopoDS_Solid& solid,
                                                 double fuzzy);
  static TopoDS_Shape differenceShapes(const TopoDS_Shape& a, const TopoDS_Shape& b, double fuzzy);
};
