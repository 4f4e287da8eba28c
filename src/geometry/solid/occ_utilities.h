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

#include <Bnd_Box.hxx>
#include <Geom_Curve.hxx>
#include <TopoDS_CompSolid.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Dir.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_XYZ.hxx>

#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/triangle_3d.h"
#include "geometry/planar/wall_edge.h"
#include "geometry/planar/wall_edge_loops.h"
#include "geometry/solid/solid_tolerances.h"
#include "od/base/OdArray.h"
#include "od/base/OdCmEntityColor.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGePlane.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector2d.h"

class OdGiGeometry;

class OCCUtilities {
public:
  // --- tolerances shared by the toolkit and its callers
  // (solid_tolerances.h has each with its unit)
  static constexpr double VH_THRESHOLD_ZERO = kSolidZero;
  static constexpr double VH_THRESHOLD_MICRON = kSolidMicrometre;
  static constexpr double VH_THRESHOLD_MM = kSolidMillimetre;
  static constexpr double VH_THRESHOLD_CM = kSolidCentimetre;
  static constexpr double VH_THRESHOLD_DM = kSolidDecimetre;
  static constexpr double VH_THRESHOLD_MM2 = kSolidSquareMillimetre;
  static constexpr double VH_THRESHOLD_CM2 = kSolidSquareCentimetre;
  static constexpr double VH_THRESHOLD_DM2 = kSolidSquareDecimetre;
  static constexpr double VH_THRESHOLD_LINEAR = kSolidLinear;
  static constexpr double VH_THRESHOLD_ANGULAR = kSolidAngular;
  static constexpr double VH_THRESHOLD_ANGLERAD = kSolidSmallAngle;
  static constexpr double VH_THRESHOLD_PERCENTUAGE = kSolidRelative;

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
  // Whether the edge certainly lies farther than the fuzzy value from the planar face: their boxes
  // (the face's from its edges, as a plane face lies within its boundary) apart when grown by it.
  // False for any other face or a void box.
  static bool edgeOutOfReachOfPlanarFace(const TopoDS_Edge& edge, const TopoDS_Face& face, double fuzzy);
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
  // The same of two faces already built from such wires (a wire compared with many).
  static std::vector<TopoDS_Wire> commonPlanarClosedWires(const TopoDS_Face& a, const TopoDS_Face& b,
                                                          double fuzzy);
  static TopoDS_Shape commonShapes(const TopoDS_Shape& a, const TopoDS_Shape& b, double fuzzy);
  static std::vector<TopoDS_Wire> fuseClosedWireWire(const TopoDS_Wire& a, const TopoDS_Wire& b,
                                                     double fuzzy);
  // Null both or one: none. `firstFused`: `a` is a face this function handed back, which passed
  // the same validity test then; only `b` is tested again.
  static std::vector<TopoDS_Face> fuseFaceFace(const TopoDS_Face& a, const TopoDS_Face& b,
                                               double fuzzy, bool firstFused = false);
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
  // `commonPlanarFaces` of the two faces and, only when that has faces, `differencePlanarFaces`
  // into `rest`, with the same faces and failure lines as those two calls one after the other.
  // `beside`: the difference's boolean runs on a thread of its own while the common's runs here;
  // its result is taken when making the common's faces repaired nothing, else it is made again.
  static std::vector<TopoDS_Face> commonAndRestOfPlanarFaces(const TopoDS_Face& a, const TopoDS_Face& b, double fuzzy,
                                                             bool beside, std::vector<TopoDS_Face>& rest);
  // The face minus every coplanar tool face, in one run (the same pieces as one difference after
  // the other); the face itself without tools.
  static std::vector<TopoDS_Face> differencePlanarFaces(const TopoDS_Face& a, const std::vector<TopoDS_Face>& tools,
                                                        double fuzzy);
  static std::vector<TopoDS_Wire> differencePlanarClosedWires(const TopoDS_Wire& a,
                                                              const TopoDS_Wire& b, double fuzzy);
  static std::vector<TopoDS_Face> differenceFaceHalfSpaces(const TopoDS_Face& face,
                                                           const TopoDS_Solid& first,
                                                           const TopoDS_Solid& second, double fuzzy);
  static std::vector<TopoDS_Face> cutFaceBySolid(const TopoDS_Face& face, const TopoDS_Solid& solid,
                                                 double fuzzy);
  static TopoDS_Shape differenceShapes(const TopoDS_Shape& a, const TopoDS_Shape& b, double fuzzy);
  // --- planar edge arrangements
  // The wire pressed onto z = 0; null when nothing of it is left.
  static TopoDS_Wire flattenZwire(const TopoDS_Wire& wire);
  // The vertices of the section of two edges, repeats kept.
  static std::vector<TopoDS_Vertex> intersectionEdgeEdge(const TopoDS_Edge& a, const TopoDS_Edge& b,
                                                         double fuzzy);
  // Splits straight edges (taken between their end vertices) where they cross a non-neighbouring
  // edge of the list. A crossing within `endTolerance` of an end, or that would leave a piece
  // shorter than `minLength`, does not split that edge; edges parallel within
  // `angularTolerance` (rad) are not intersected. A zero-length edge raises.
  static void removeEdgeIntersection(std::vector<TopoDS_Edge>& edges, double endTolerance,
                                     double minLength, double angularTolerance);
  // The minimal closed cycles of edges lying in `plane`, appended to `closed`, and the open chains
  // left over, which replace `open`. End points are welded on plane coordinates rounded to 0.1 mm.
  static void getMinimalCycles(const std::vector<TopoDS_Edge>& edges, const gp_Pln& plane,
                               std::vector<TopoDS_Wire>& closed, std::vector<TopoDS_Wire>& open);

  // --- sections, splitting, coplanar fusion
  // Coplanar faces fused one after the other and unified into as few faces as possible; fewer
  // than two faces come back unchanged.
  static std::vector<TopoDS_Face> fuseCoplanarFaces(const std::vector<TopoDS_Face>& faces,
                                                    double fuzzy);
  // The solid with its coplanar faces merged and repaired; null when no solid results.
  static TopoDS_Solid fuseCoplanarSolidFaces(const TopoDS_Solid& solid);
  // The section of the solids by the plane as planar faces with holes, sections that touch or
  // overlap merged.
  static std::vector<TopoDS_Face> sectionSolidsByPlane(const std::vector<TopoDS_Solid>& solids,
                                                       const gp_Pln& plane);
  // The section edges of a face by a plane, unordered.
  static std::vector<TopoDS_Edge> sectionFaceByPlane(const TopoDS_Face& face, const gp_Pln& plane);
  // The pieces of the face cut by the planes, each with its holes.
  static std::vector<TopoDS_Face> splitFace(const TopoDS_Face& face, const std::vector<gp_Pln>& planes,
                                            double fuzzy);
  // Append the solids of the shape, each repaired; loose faces of a compound are sewn into one.
  static void retrieveSolidsOfCompound(const TopoDS_Compound& compound, std::vector<TopoDS_Solid>& solids);
  static void retrieveSolidsOfCompSolid(const TopoDS_CompSolid& compSolid,
                                        std::vector<TopoDS_Solid>& solids);
  static void retrieveSolidsOfShape(const TopoDS_Shape& shape, std::vector<TopoDS_Solid>& solids);
  // --- conversions between drawing geometry and shapes. The wire and face builders drop segments
  // shorter than `minEdgeLength` and close the gaps that leaves; `tolerance` is only the
  // direction tolerance of that gap closing. Callers pass 0.001 and 0.01. Point lists are closed
  // loops (the first point need not be repeated); WallEdge lists must close by themselves.
  static TopoDS_Wire getWireOf(const std::vector<OdGePoint2d>& points, bool reverse, double minEdgeLength,
                               double tolerance);
  static TopoDS_Wire getWireOf(const OdArray<OdGePoint2d>& points, bool reverse, double minEdgeLength,
                               double tolerance);
  static TopoDS_Wire getWireOf(const std::vector<OdGePoint3d>& points, bool reverse, double minEdgeLength,
                               double tolerance);
  static TopoDS_Wire getWireOf(const OdArray<OdGePoint3d>& points, bool reverse, double minEdgeLength,
                               double tolerance);
  static TopoDS_Wire getWireOf(const std::vector<WallEdge>& edges, bool reverse, double minEdgeLength,
                               double tolerance);
  static TopoDS_Face getFaceOf(const std::vector<OdGePoint2d>& points, bool reverse, double minEdgeLength,
                               double tolerance);
  static TopoDS_Face getFaceOf(const OdArray<OdGePoint2d>& points, bool reverse, double minEdgeLength,
                               double tolerance);
  static TopoDS_Face getFaceOf(const std::vector<OdGePoint3d>& points, bool reverse, double minEdgeLength,
                               double tolerance);
  static TopoDS_Face getFaceOf(const OdArray<OdGePoint3d>& points, bool reverse, double minEdgeLength,
                               double tolerance);
  static TopoDS_Face getFaceOf(const std::vector<WallEdge>& edges, bool reverse, double minEdgeLength,
                               double tolerance);
  // Faces with holes. A hole reaching outside the outer loop is cut away when that leaves one
  // piece, and has no effect otherwise.
  static TopoDS_Face getFaceOf(const WallEdgeLoops& loops, double minEdgeLength, double tolerance);
  static TopoDS_Face getFaceOf(const HoledPolygon<OdGePoint2d>& polygon, double minEdgeLength, double tolerance);
  static TopoDS_Face getFaceOf(const HoledPolygon<OdGePoint3d>& polygon, double minEdgeLength, double tolerance);

  // Closed polylines of closed wires (the first point not repeated); empty for an open or broken
  // wire. Points closer than `tol` join consecutive edges.
  static OdArray<OdGePoint2d> getPolyline2dArrayOf(const TopoDS_Wire& wire, const OdGeTol& tol);
  static OdArray<OdGePoint2d> getPolyline2dArrayOf(const TopoDS_Face& face, const OdGeTol& tol);  // outer wire
  static std::vector<OdGePoint2d> getPolyline2dOf(const TopoDS_Wire& wire, const OdGeTol& tol);
  static OdArray<OdGePoint3d> getPolylineArrayOf(const TopoDS_Wire& wire, const OdGeTol& tol);
  static std::vector<OdGePoint3d> getPolyline3dOf(const TopoDS_Wire& wire, const OdGeTol& tol);
  static OdArray<OdGePoint3d> getProjectedPolylineArrayOf(const TopoDS_Wire& wire, const OdGePlane& plane,
                                                          const OdGeTol& tol);
  static std::vector<OdGePoint3d> getProjectedPolyline3dOf(const TopoDS_Wire& wire, const OdGePlane& plane,
                                                           const OdGeTol& tol);
  // (p·u, p·v) for every point: plain dot products, no origin, axes not normalised.
  static OdArray<OdGePoint2d> getUVPolylineArrayOf(const OdArray<OdGePoint3d>& points, const gp_XYZ& u,
                                                   const gp_XYZ& v);
  static OdArray<OdGePoint2d> getUVPolylineArrayOf(const TopoDS_Wire& wire, const gp_XYZ& u, const gp_XYZ& v,
                                                   const OdGeTol& tol);
  // The face as a holed polygon (outer loop clockwise about its normal, holes counter-clockwise);
  // empty when its area is not larger than `minArea`.
  static HoledPolygon<OdGePoint2d> getHoledPolygonOf(const TopoDS_Face& face, double minArea);
  static HoledPolygon<OdGePoint3d> getHoledPolygon3dOf(const TopoDS_Face& face, const OdGePlane& plane,
                                                       double minArea);
  // A point inside the face: its centre of mass, or the middle of a section through it.
  static bool getPointInsideFace(const TopoDS_Face& face, gp_Pnt& point);
  // The parameters of two points on a line or circle, smaller first. On a trimmed circle the
  // parameters are taken within the trimmed range, so an arc that crosses parameter 0 keeps its
  // own range. Other curves leave the out values untouched.
  static void getFirstLastParam(const opencascade::handle<Geom_Curve>& curve, const gp_Pnt& first,
                                const gp_Pnt& second, double& firstParam, double& lastParam);
  // --- hulls, plane sections, clipping solids, profiles, line intersections. The hull members
  // drop a point within `mergeDistance` of one kept before, leave out hull edges shorter than
  // `minEdgeLength` and close the gaps that leaves with `gapTolerance`.
  // The convex footprint at z = 0 of the points sampled on the solids' edges (points within
  // `tolerance` counted once); null when fewer than two points remain.
  static TopoDS_Face get2dConvexHull(const std::vector<TopoDS_Solid>& solids, double tolerance);
  static TopoDS_Wire getConvexHull(const TopoDS_Wire& wire, const gp_Pln& plane, double mergeDistance,
                                   double minEdgeLength, double gapTolerance);
  static TopoDS_Wire getConvexHull(const std::vector<TopoDS_Wire>& wires, const gp_Pln& plane, double mergeDistance,
                                   double minEdgeLength, double gapTolerance);
  static TopoDS_Wire getConvexHull(const std::vector<TopoDS_Face>& faces, const gp_Pln& plane, double mergeDistance,
                                   double minEdgeLength, double gapTolerance);
  // Points in plane coordinates, taken as they are (the merge distance is not used).
  static TopoDS_Wire getConvexHull(const std::vector<OdGePoint2d>& points, const gp_Pln& plane, double unused,
                                   double minEdgeLength, double gapTolerance);
  // The section of the solids by the plane as one face: the true outline when the section is one
  // region, the convex hull of the section's vertices when it falls into several; null when the
  // plane misses them.
  static TopoDS_Face computePlaneSectionOfSolids(const std::vector<TopoDS_Solid>& solids, const gp_Pln& plane,
                                                 double mergeDistance, double minEdgeLength, double gapTolerance);
  // A square prism of side |size| centred on the point horizontally, reaching `size` up (or down
  // for a negative size) from it; null for size 0.
  static TopoDS_Solid createXYclippingSolid(const gp_Pnt& point, double size);
  static bool isValid(const Bnd_Box& box);  // not void and closed in all six directions
  // The quadrilateral first-start, first-end, second-end, second-start.
  static TopoDS_Face buildProfile(const TopoDS_Edge& first, const TopoDS_Edge& second);
  static gp_Dir computeEdgeDirection(const TopoDS_Edge& edge);  // orientation ignored
  static gp_Pnt computeMiddlePoint(const TopoDS_Edge& edge);
  // The first crossing of the line with the face's surface, true when it lies on the face.
  static bool lineIntersectFace(const gp_Lin& line, const TopoDS_Face& face, gp_Pnt& point, double tolerance);
  static bool lineIntersectWire(const gp_Lin& line, const TopoDS_Wire& wire, gp_Pnt& point, double tolerance);
  // The crossings with the faces of the solid's shells, in face order, not sorted along the line.
  static std::vector<gp_Pnt> lineIntersectSolid(const gp_Lin& line, const TopoDS_Solid& solid, double tolerance);
  // --- segment booleans in the plane z = 0. `tolerance` is the fuzzy value and the shortest
  // segment returned. Pieces come in the order and direction the boolean gives them.
  static std::vector<OdGeLineSeg2d> commonEdgeEdge(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, double tolerance);
  static std::vector<OdGeLineSeg2d> differenceEdgeEdge(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b,
                                                       double tolerance);
  // The parts of the segment inside (common) or outside (difference) the region; empty when the
  // region gives no face.
  static std::vector<OdGeLineSeg2d> commonEdgeFaceArea(const OdGeLineSeg2d& segment,
                                                       const std::vector<OdGePoint2d>& loop, double tolerance);
  static std::vector<OdGeLineSeg2d> commonEdgeFaceArea(const OdGeLineSeg2d& segment, const OdArray<OdGePoint2d>& loop,
                                                       double tolerance);
  static std::vector<OdGeLineSeg2d> commonEdgeFaceArea(const OdGeLineSeg2d& segment, const WallEdgeLoops& loops,
                                                       double tolerance);
  static std::vector<OdGeLineSeg2d> commonEdgeFaceArea(const OdGeLineSeg2d& segment, const TopoDS_Face& face,
                                                       double tolerance);
  static std::vector<OdGeLineSeg2d> differenceEdgeFaceArea(const OdGeLineSeg2d& segment,
                                                           const std::vector<OdGePoint2d>& loop, double tolerance);
  static std::vector<OdGeLineSeg2d> differenceEdgeFaceArea(const OdGeLineSeg2d& segment,
                                                           const OdArray<OdGePoint2d>& loop, double tolerance);
  static std::vector<OdGeLineSeg2d> differenceEdgeFaceArea(const OdGeLineSeg2d& segment, const WallEdgeLoops& loops,
                                                           double tolerance);
  static std::vector<OdGeLineSeg2d> differenceEdgeFaceArea(const OdGeLineSeg2d& segment, const TopoDS_Face& face,
                                                           double tolerance);
  // The parts of the segment covered by no wall edge of the loops (taken as edges, not a region).
  static std::vector<OdGeLineSeg2d> differenceEdgeListEdge(const OdGeLineSeg2d& segment, const WallEdgeLoops& loops,
                                                           double tolerance);
  // The common regions as holed polygons, those not larger than `minArea` dropped.
  static std::vector<HoledPolygon<OdGePoint2d>> commonPlanarFaces(const OdArray<OdGePoint2d>& a,
                                                                  const OdArray<OdGePoint2d>& b, double fuzzy,
                                                                  double minArea);
  static std::vector<HoledPolygon<OdGePoint2d>> commonPlanarFaces(const std::vector<OdGePoint2d>& a,
                                                                  const WallEdgeLoops& b, double fuzzy,
                                                                  double minArea);
  // True when the first boundary edge of the face (holes included) that overlaps `edge` lies
  // wholly on it. The tolerance is not used: the booleans run at 1 mm.
  static bool isEdgeOnOuterOfFace(const TopoDS_Edge& edge, const TopoDS_Face& face, double tolerance);
  // --- face drawing and wire utilities. The drawings flatten the face to `elevation`; each loop
  // contributes the start of each of its edges, so curved edges show as their start point.
  // One shell of the outer loop and its holes, every edge with `edgeVisibility` (1 visible,
  // 0 invisible), every vertex with the colour and, when the outer wire has one, its normal.
  static void odaDrawFaceAsShell(const TopoDS_Face& face, OdGiGeometry& geometry, double elevation,
                                 OdUInt8 edgeVisibility, const OdCmEntityColor& color);
  // One closed polyline per loop, each after a circle at every corner when `markCorners` is set.
  static void odaDrawFaceAsPolyline(const TopoDS_Face& face, OdGiGeometry& geometry, double elevation,
                                    double circleRadius, bool markCorners);
  // The solids in one compound; null solids are left out.
  static TopoDS_Compound buildCompoundFrom(const std::vector<TopoDS_Solid>& solids);
  static bool IsPlanar(const TopoDS_Wire& wire);
  static bool IsPlanar(const TopoDS_Face& face);
  // The wire's polygon run backwards, always closed; null for fewer than three points.
  static TopoDS_Wire ReverseWire(const TopoDS_Wire& wire);
  // Appends, in plane coordinates, the distinct vertices where the plane cuts the solids, shells
  // and faces of the shape.
  static void retrieveFootprintsOfShape(const TopoDS_Shape& shape, std::vector<OdGePoint2d>& points, gp_Pln plane);
};





