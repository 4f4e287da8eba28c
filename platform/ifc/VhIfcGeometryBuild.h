#pragma once
// The converter's shape building, in model entities' own coordinates (already in metres): curves
// into edges and wires, profiles into planar faces, polygon faces into shells and solids.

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

gp_Pnt point(const Units& units, const std::shared_ptr<IfcCartesianPoint>& point);
// The direction's ratios, normalised; `fallback` when absent or of no length.
gp_Vec direction(const std::shared_ptr<IfcDirection>& direction, const gp_Vec& fallback);

// Placements and transformation operators as transformations of their local coordinates into
// the parent's. A transformation operator may scale or mirror (gp_Trsf's negative scale).
gp_Trsf placement3D(const Units& units, const std::shared_ptr<IfcAxis2Placement3D>& placement);
gp_Trsf placement2D(const Units& units, const std::shared_ptr<IfcAxis2Placement2D>& placement);
gp_Trsf placement(const Units& units, const std::shared_ptr<IfcAxis2Placement>& placement);
gp_Trsf transformationOperator(const Units& units,
                               const std::shared_ptr<IfcCartesianTransformationOperator>& op);
// True when the transformation can move a shape as a location (no scale, no mirror).
bool isRigid(const gp_Trsf& transform);
// The shape moved by `transform`: as a location when rigid, else copied and transformed.
TopoDS_Shape transformed(const TopoDS_Shape& shape, const gp_Trsf& transform);

// A curve as a wire of edges joined end to end (gaps below 0.1 mm closed). Null when the curve
// is not one this reader reads or has no length.
TopoDS_Wire curveWire(const Units& units, const std::shared_ptr<IfcCurve>& curve);

// A closed curve as a face in the XY plane (z = 0, normal +Z). Null when it does not close.
TopoDS_Face planarFace(const Units& units, const std::shared_ptr<IfcCurve>& curve);

// A profile as a face in its own XY plane (z = 0, normal +Z, outer boundary anticlockwise), its
// Position applied. Null when the profile is not one this reader reads or is degenerate.
TopoDS_Face profileFace(const Units& units, const std::shared_ptr<IfcProfileDef>& profile);

// Polygon faces (each an outer loop and holes, points in metres) joined into a shell by their
// shared corners: a solid when the shell closes (turned outward), else the open shell. Null
// when no face has an area.
class PolygonShellBuilder {
public:
  PolygonShellBuilder();
  ~PolygonShellBuilder();
  PolygonShellBuilder(const PolygonShellBuilder&) = delete;
  PolygonShellBuilder& operator=(const PolygonShellBuilder&) = delete;

  // A face: the first loop bounds it, the others are holes. Loops of fewer than three distinct
  // corners or without area are skipped.
  void addFace(const std::vector<std::vector<gp_Pnt>>& loops);
  TopoDS_Shape build();

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace VhIfcEngine::geometry
