#pragma once
// The converter's shape building, in model entities' own coordinates (already in metres): curves
// into edges and wires, profiles into planar faces, polygon faces into shells and solids.
// Entities are read through plain pointers, never copied shared pointers: many products share
// theirs (a storey's placement, a mapped representation, a profile), and a copy from every
// converting thread at once would make their reference counts the threads' common cache line.

#include <memory>
#include <optional>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

class IfcAxis2Placement;
class IfcAxis2Placement2D;
class IfcAxis2Placement3D;
class IfcCartesianPoint;
class IfcCartesianTransformationOperator;
class IfcCurve;
class IfcDirection;
class IfcProfileDef;

namespace VhIfcEngine::geometry {

// The units the entities are read in.
struct Units {
  double length = 1.0;  // model length unit to metres
  double angle = 1.0;   // model plane angle unit to radians
};

gp_Pnt point(const Units& units, const IfcCartesianPoint* point);
// The direction's ratios, normalised; `fallback` when absent or of no length.
gp_Vec direction(const IfcDirection* direction, const gp_Vec& fallback);

// Placements and transformation operators as transformations of their local coordinates into
// the parent's. A transformation operator may scale or mirror (gp_Trsf's negative scale).
gp_Trsf placement3D(const Units& units, const IfcAxis2Placement3D* placement);
gp_Trsf placement2D(const Units& units, const IfcAxis2Placement2D* placement);
gp_Trsf placement(const Units& units, const IfcAxis2Placement* placement);
gp_Trsf transformationOperator(const Units& units,
                               const IfcCartesianTransformationOperator* op);
// True when the transformation can move a shape as a location (no scale, no mirror).
bool isRigid(const gp_Trsf& transform);
// The shape moved by `transform`: as a location when rigid, else copied and transformed.
TopoDS_Shape transformed(const TopoDS_Shape& shape, const gp_Trsf& transform);

// A curve as a wire of edges joined end to end (gaps below 0.1 mm closed). Null when the curve
// is not one this reader reads or has no length.
TopoDS_Wire curveWire(const Units& units, const IfcCurve* curve);

// A closed curve as a face in the XY plane (z = 0, normal +Z). Null when it does not close.
TopoDS_Face planarFace(const Units& units, const IfcCurve* curve);

// A profile as a face in its own XY plane (z = 0, normal +Z, outer boundary anticlockwise), its
// Position applied. Null when the profile is not one this reader reads or is degenerate.
TopoDS_Face profileFace(const Units& units, const IfcProfileDef* profile);

// A profile of straight edges as polygons in its own XY plane (z = 0), its Position applied: the
// outline anticlockwise, then the holes clockwise. Empty when the profile has arcs or is not read
// (profileFace makes its face).
std::vector<std::vector<gp_Pnt>> profilePolygons(const Units& units, const IfcProfileDef* profile);

// The prism between the polygons `low` and `high` (the first of each the outline, the others its
// holes, corner for corner, each corner joined to its partner by a straight edge): planar caps
// and a quad per edge. Null when the faces do not close (a corner shared by two loops, say).
TopoDS_Shape polygonPrism(const std::vector<std::vector<gp_Pnt>>& low, const std::vector<std::vector<gp_Pnt>>& high);

// A convex polyhedron as the corner loops of its faces, all turned one way, cut by planes without
// a boolean: a wall's box clipped by a roof's plane and its neighbours' ends is one.
class ConvexPolyhedron {
public:
  // The prism between a convex polygon `low` (no holes) and `high`, corner for corner; none when
  // the polygon is not convex. `tags`, when given, tag its faces: the low cap, the high cap, then
  // the side on each edge of `low` (from corner i to i + 1); untagged faces have -1.
  static std::optional<ConvexPolyhedron> prism(const std::vector<gp_Pnt>& low, const std::vector<gp_Pnt>& high,
                                               const std::vector<int>& tags = {});

  enum class Cut { unchanged, cut, emptied, failed };
  // Takes away the part on the side of the plane through `origin` that `removed` points to
  // (corners within a micrometre of the plane are on it); the new face has the tag `tag`. Failed
  // (the body left as it was) when the section cannot be closed.
  Cut cut(const gp_Pnt& origin, const gp_Vec& removed, int tag = -1);
  // The corners of the part on that side: its own (those on the plane too) and where its edges
  // cross the plane; none when no corner lies beyond the plane.
  std::vector<gp_Pnt> cornersBeyond(const gp_Pnt& origin, const gp_Vec& removed) const;
  // The convex polygon where the plane through `origin` across `normal` cuts the body,
  // anticlockwise about `normal`; empty when it misses the body or only touches it.
  std::vector<gp_Pnt> section(const gp_Pnt& origin, const gp_Vec& normal) const;
  void transform(const gp_Trsf& transform);
  // The corner loops of its faces, and their tags, face for face.
  const std::vector<std::vector<gp_Pnt>>& faces() const { return m_faces; }
  const std::vector<int>& tags() const { return m_tags; }
  // The solid, turned outward; null when its faces do not close.
  TopoDS_Shape solid() const;

private:
  std::vector<std::vector<gp_Pnt>> m_faces;
  std::vector<int> m_tags;
  double m_turn = 1.0;  // 1 when the faces are turned outward, -1 inward
};

// True when the polygon (z = 0, at least three corners) turns one way at every corner, straight
// corners allowed.
bool isConvex(const std::vector<gp_Pnt>& polygon);

// The region of `polygons` (z = 0: an outline anticlockwise, then its holes clockwise) without
// the polygons `removed` (z = 0, either way round), as regions of the same form, on a nanometre
// grid. None when the difference cannot be computed.
std::optional<std::vector<std::vector<std::vector<gp_Pnt>>>> polygonDifference(
    const std::vector<std::vector<gp_Pnt>>& polygons, const std::vector<std::vector<gp_Pnt>>& removed);

// A simple polygon (z = 0, anticlockwise, no holes) cut along diagonals between its corners into
// convex polygons, each the loop of its corners' indices, anticlockwise; two pieces that touch
// share a whole diagonal. None when the polygon cannot be cut so (it crosses itself, say).
std::optional<std::vector<std::vector<std::size_t>>> convexPartition(const std::vector<gp_Pnt>& polygon);

// The solid of convex polyhedra that fill one body, neighbours sharing whole faces that carry one
// tag in both and lie between them alone: the faces of each tag joined into one face per region
// they cover (those between neighbours cancel out), untagged faces kept as they are. Null when
// the joined faces do not close exactly into one solid.
TopoDS_Shape joinedSolid(const std::vector<ConvexPolyhedron>& pieces);

// Polygon faces (each an outer loop and holes, points in metres) joined by their shared corners
// into shells: a solid (turned outward) for each piece that closes or closes once its flat gaps
// are capped, else what sewing and capping make of them. Null when no face has an area.
class PolygonShellBuilder {
public:
  PolygonShellBuilder();
  ~PolygonShellBuilder();
  PolygonShellBuilder(const PolygonShellBuilder&) = delete;
  PolygonShellBuilder& operator=(const PolygonShellBuilder&) = delete;

  // A face: the first loop bounds it, the others are holes. Loops of fewer than three distinct
  // corners or without area are skipped.
  void addFace(const std::vector<std::vector<gp_Pnt>>& loops);
  // The solids (a compound of them for several pieces), or the sewn result.
  TopoDS_Shape build();
  // The solid when the faces close exactly (every edge between two faces running either way in
  // them), turned outward; else null, without sewing.
  TopoDS_Shape closedSolid();

private:
  // Turns faces so that every edge between two of them runs either way in them, and sorts them
  // into pieces joined by edges; false, turning none, when an edge has more than two faces or
  // the faces of a piece cannot all be turned alike.
  bool orientFaces();
  // A solid per piece (a compound when there are several) when every edge runs once each way
  // and each piece encloses a volume; else null.
  TopoDS_Shape closedPieces();
  // Adds a cap over every gap when each edge runs at most once each way and each gap is flat;
  // false, adding nothing, otherwise.
  bool capExactGaps();

  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace VhIfcEngine::geometry
