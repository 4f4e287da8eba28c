// The geometry converter: products, their placements and representation items into shapes.

#include "ifc/VhIfcGeometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopTools_ListOfShape.hxx>

#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/BuildingObject.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcBlock.h>
#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcBooleanOperator.h>
#include <ifcpp/IFC4/include/IfcBooleanResult.h>
#include <ifcpp/IFC4/include/IfcBoundedCurve.h>
#include <ifcpp/IFC4/include/IfcCartesianPointList3D.h>
#include <ifcpp/IFC4/include/IfcCartesianTransformationOperator.h>
#include <ifcpp/IFC4/include/IfcClosedShell.h>
#include <ifcpp/IFC4/include/IfcConnectedFaceSet.h>
#include <ifcpp/IFC4/include/IfcConversionBasedUnit.h>
#include <ifcpp/IFC4/include/IfcCsgSolid.h>
#include <ifcpp/IFC4/include/IfcCurve.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcExtrudedAreaSolid.h>
#include <ifcpp/IFC4/include/IfcFace.h>
#include <ifcpp/IFC4/include/IfcFaceBasedSurfaceModel.h>
#include <ifcpp/IFC4/include/IfcFaceBound.h>
#include <ifcpp/IFC4/include/IfcFaceOuterBound.h>
#include <ifcpp/IFC4/include/IfcGeometricSet.h>
#include <ifcpp/IFC4/include/IfcHalfSpaceSolid.h>
#include <ifcpp/IFC4/include/IfcIndexedPolygonalFace.h>
#include <ifcpp/IFC4/include/IfcIndexedPolygonalFaceWithVoids.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLocalPlacement.h>
#include <ifcpp/IFC4/include/IfcManifoldSolidBrep.h>
#include <ifcpp/IFC4/include/IfcMappedItem.h>
#include <ifcpp/IFC4/include/IfcMeasureWithUnit.h>
#include <ifcpp/IFC4/include/IfcNamedUnit.h>
#include <ifcpp/IFC4/include/IfcObjectDefinition.h>
#include <ifcpp/IFC4/include/IfcObjectPlacement.h>
#include <ifcpp/IFC4/include/IfcPlaneAngleMeasure.h>
#include <ifcpp/IFC4/include/IfcPlane.h>
#include <ifcpp/IFC4/include/IfcPolyLoop.h>
#include <ifcpp/IFC4/include/IfcPolygonalBoundedHalfSpace.h>
#include <ifcpp/IFC4/include/IfcPolygonalFaceSet.h>
#include <ifcpp/IFC4/include/IfcPolyline.h>
#include <ifcpp/IFC4/include/IfcPositiveInteger.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcRatioMeasure.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcRepresentationItem.h>
#include <ifcpp/IFC4/include/IfcRepresentationMap.h>
#include <ifcpp/IFC4/include/IfcSIUnit.h>
#include <ifcpp/IFC4/include/IfcSIUnitName.h>
#include <ifcpp/IFC4/include/IfcShapeModel.h>
#include <ifcpp/IFC4/include/IfcShell.h>
#include <ifcpp/IFC4/include/IfcShellBasedSurfaceModel.h>
#include <ifcpp/IFC4/include/IfcTessellatedFaceSet.h>
#include <ifcpp/IFC4/include/IfcTriangulatedFaceSet.h>
#include <ifcpp/IFC4/include/IfcUnitAssignment.h>
#include <ifcpp/IFC4/include/IfcUnitEnum.h>

#include "ifc/VhIfcEngine.h"
#include "ifc/VhIfcGeometryBuild.h"

namespace VhIfcEngine {

using namespace geometry;

namespace {

constexpr int kMaxDepth = 32;  // nesting of mapped items, booleans, placements and aggregations

// A body of an item and, for an extrusion (clipped or not), its direction.
struct Piece {
  TopoDS_Shape shape;
  std::optional<gp_Vec> direction;
};

struct ItemShapes {
  std::vector<TopoDS_Wire> curves;
  std::vector<Piece> bodies;
};

// The solids of a shape, and the shells of it that are no solid's, in order.
void addSolidsOf(const TopoDS_Shape& shape, const std::optional<gp_Vec>& direction, std::vector<Piece>& out) {
  if (shape.IsNull()) return;
  switch (shape.ShapeType()) {
    case TopAbs_SOLID:
    case TopAbs_SHELL:
      out.push_back({shape, direction});
      return;
    case TopAbs_COMPOUND:
    case TopAbs_COMPSOLID:
      for (TopoDS_Iterator it(shape); it.More(); it.Next()) addSolidsOf(it.Value(), direction, out);
      return;
    default:
      return;
  }
}

void convertItem(const Units& units, const BuildingEntity* item, ItemShapes& out, int depth);

// --- extrusions

TopoDS_Shape prismOf(const TopoDS_Face& face, const gp_Vec& v) {
  if (face.IsNull()) return {};
  BRepPrimAPI_MakePrism prism(face, v, Standard_False, Standard_True);
  return prism.IsDone() ? prism.Shape() : TopoDS_Shape();
}

// An extrusion's sweep: the vector along which the profile is swept (profile coordinates), the
// solid's Position, and the world direction it keeps.
struct Sweep {
  gp_Vec along;
  gp_Trsf position;
  gp_Vec direction;
};

std::optional<Sweep> sweepOf(const Units& units, const IfcExtrudedAreaSolid& solid) {
  const gp_Vec d = direction(solid.m_ExtrudedDirection.get(), gp_Vec(0, 0, 1));
  const double depth = solid.m_Depth ? solid.m_Depth->m_value * units.length : 0.0;
  if (!(std::abs(depth) > 1e-9) || std::abs(d.Z()) < 1e-9) return std::nullopt;
  Sweep sweep;
  sweep.along = d * depth;
  sweep.position = placement3D(units, solid.m_Position.get());
  sweep.direction = sweep.along.Normalized().Transformed(sweep.position).Normalized();
  return sweep;
}

std::vector<std::vector<gp_Pnt>> moved(std::vector<std::vector<gp_Pnt>> loops, const gp_Vec& v) {
  for (auto& loop : loops)
    for (gp_Pnt& p : loop) p.Translate(v);
  return loops;
}

void extrusion(const Units& units, const IfcExtrudedAreaSolid& solid, std::vector<Piece>& out) {
  const std::optional<Sweep> sweep = sweepOf(units, solid);
  if (!sweep) return;
  // A profile of straight edges is swept as polygons (caps and a quad per edge), several times
  // faster than Open CASCADE's sweep; one with arcs as its face.
  const std::vector<std::vector<gp_Pnt>> low = profilePolygons(units, solid.m_SweptArea.get());
  if (!low.empty()) {
    TopoDS_Shape prism = polygonPrism(low, moved(low, sweep->along));
    if (!prism.IsNull()) {
      addSolidsOf(transformed(prism, sweep->position), sweep->direction, out);
      return;
    }
  }
  TopoDS_Face face = profileFace(units, solid.m_SweptArea.get());
  if (face.IsNull()) return;
  // The profile faces +Z; it is turned to face the way it is swept so that the solid faces out.
  if (sweep->along.Z() < 0) face.Reverse();
  addSolidsOf(transformed(prismOf(face, sweep->along), sweep->position), sweep->direction, out);
}

// An extrusion of a convex polygon (no holes) as a convex polyhedron in the item's coordinates.
std::optional<ConvexPolyhedron> convexExtrusion(const Units& units, const IfcExtrudedAreaSolid& solid,
                                                gp_Vec& direction) {
  const std::optional<Sweep> sweep = sweepOf(units, solid);
  if (!sweep) return std::nullopt;
  const std::vector<std::vector<gp_Pnt>> low = profilePolygons(units, solid.m_SweptArea.get());
  if (low.size() != 1) return std::nullopt;
  std::optional<ConvexPolyhedron> body = ConvexPolyhedron::prism(low[0], moved(low, sweep->along)[0]);
  if (!body) return std::nullopt;
  body->transform(sweep->position);
  direction = sweep->direction;
  return body;
}

// --- booleans

Bnd_Box boxOf(const std::vector<Piece>& pieces) {
  Bnd_Box box;
  for (const Piece& p : pieces) BRepBndLib::Add(p.shape, box, Standard_False);
  return box;
}

// A boolean of `body` with `tools`; null when Open CASCADE fails. It runs on the calling thread
// (callers convert products in parallel) and without the check for inside-out arguments: every
// solid made here faces outward (extrusions, polygon shells turned by their volume, sewn shells
// oriented as solids), and the check classifies a point of each argument, a good part of a cut.
TopoDS_Shape booleanOf(BOPAlgo_Operation operation, const TopoDS_Shape& body, const std::vector<TopoDS_Shape>& tools) {
  TopTools_ListOfShape arguments, others;
  arguments.Append(body);
  for (const TopoDS_Shape& tool : tools) others.Append(tool);
  BRepAlgoAPI_BooleanOperation op;
  op.SetOperation(operation);
  op.SetArguments(arguments);
  op.SetTools(others);
  op.SetRunParallel(Standard_False);
  op.SetCheckInverted(Standard_False);
  op.Build();
  if (!op.IsDone() || op.HasErrors()) return {};
  return op.Shape();
}

// The corners of a polyline boundary in its own plane (z = 0), repeats and the closing corner
// dropped; none for another curve or fewer than three corners.
std::vector<gp_Pnt> boundaryCorners(const Units& units, const std::shared_ptr<IfcBoundedCurve>& curve) {
  std::vector<gp_Pnt> corners;
  auto polyline = dynamic_cast<const IfcPolyline*>(curve.get());
  if (!polyline) return corners;
  for (const auto& p : polyline->m_Points) {
    if (!p) continue;
    gp_Pnt q = point(units, p.get());
    q.SetZ(0);
    if (corners.empty() || q.Distance(corners.back()) > 1e-9) corners.push_back(q);
  }
  while (corners.size() > 1 && corners.front().Distance(corners.back()) <= 1e-9) corners.pop_back();
  if (corners.size() < 3) corners.clear();
  return corners;
}

// A half space's plane: a point on it, its normal and the side of the material.
struct HalfSpacePlane {
  gp_Pnt origin;
  gp_Vec normal, x, material;
};

// The material of a polygonal-bounded half space as one polyhedron: the boundary's prism from the
// plane to a cap beyond `box` on the material side. Its side faces are quads between the
// boundary's corners projected onto the plane along the prism's axis and the same corners on the
// far cap, so the plane cuts the prism without a boolean. Null when the axis runs (nearly) along
// the plane, where the plane cap would lie far off or nowhere.
TopoDS_Shape boundedPrism(const std::vector<gp_Pnt>& corners, const gp_Trsf& frame, const HalfSpacePlane& plane,
                          const Bnd_Box& box) {
  const gp_Pnt base = gp::Origin().Transformed(frame);
  const gp_Vec axis = gp_Vec(0, 0, 1).Transformed(frame);
  const double across = axis.Dot(plane.normal);
  if (std::abs(across) < 1e-3) return {};
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  const double diagonal = gp_Pnt(x0, y0, z0).Distance(gp_Pnt(x1, y1, z1));
  const gp_Pnt centre((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
  const double reach = base.Distance(centre) + diagonal + 1.0;
  // Along the axis by `deeper` goes into the material.
  const double deeper = axis.Dot(plane.material) > 0 ? 1.0 : -1.0;
  std::vector<gp_Pnt> low, high;  // the corners on the plane and on the far cap
  double far = -1e300;
  for (const gp_Pnt& c : corners) {
    const gp_Pnt q = c.Transformed(frame);
    const double t = gp_Vec(q, plane.origin).Dot(plane.normal) / across;
    if (!(std::abs(t) < 100 * reach)) return {};
    far = std::max(far, deeper * t);
    low.push_back(q.Translated(axis * t));
  }
  for (double x : {x0, x1})
    for (double y : {y0, y1})
      for (double z : {z0, z1}) far = std::max(far, deeper * gp_Vec(base, gp_Pnt(x, y, z)).Dot(axis));
  const double t = deeper * (far + 1.0);
  for (const gp_Pnt& c : corners) high.push_back(c.Transformed(frame).Translated(axis * t));
  return polygonPrism({low}, {high});
}

std::optional<HalfSpacePlane> planeOf(const Units& units, const IfcHalfSpaceSolid& half) {
  auto surface = dynamic_cast<const IfcPlane*>(half.m_BaseSurface.get());
  if (!surface) return std::nullopt;
  const gp_Trsf frame = placement3D(units, surface->m_Position.get());
  HalfSpacePlane plane;
  plane.origin = gp::Origin().Transformed(frame);
  plane.normal = gp_Vec(0, 0, 1).Transformed(frame);
  plane.x = gp_Vec(1, 0, 0).Transformed(frame);
  // The agreement flag: the plane's normal points away from the material.
  const bool agreement = !half.m_AgreementFlag || half.m_AgreementFlag->m_value;
  plane.material = agreement ? -plane.normal : plane.normal;
  return plane;
}

// The material of a half space as a solid large enough for everything in `box`.
TopoDS_Shape halfSpaceSolid(const Units& units, const IfcHalfSpaceSolid& half, const Bnd_Box& box) {
  const std::optional<HalfSpacePlane> found = planeOf(units, half);
  if (!found || box.IsVoid()) return {};
  const HalfSpacePlane& plane = *found;
  auto bounded = dynamic_cast<const IfcPolygonalBoundedHalfSpace*>(&half);
  if (bounded) {
    const std::vector<gp_Pnt> corners = boundaryCorners(units, bounded->m_PolygonalBoundary);
    if (!corners.empty()) {
      TopoDS_Shape prism = boundedPrism(corners, placement3D(units, bounded->m_Position.get()), plane, box);
      if (!prism.IsNull()) return prism;
    }
  }
  const gp_Pnt& o = plane.origin;
  const gp_Vec& n = plane.normal;
  const gp_Vec& x = plane.x;
  const gp_Vec y = n.Crossed(x);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  const gp_Pnt c((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
  const double diagonal = gp_Pnt(x0, y0, z0).Distance(gp_Pnt(x1, y1, z1));
  const double distance = std::abs(gp_Vec(o, c).Dot(n));
  const double h = diagonal + 1.0, length = distance + diagonal + 1.0;
  const gp_Pnt p0 = c.Translated(-n * gp_Vec(o, c).Dot(n));
  auto corner = [&](double a, double b) { return p0.Translated(x * a + y * b); };
  BRepBuilderAPI_MakePolygon square(corner(-h, -h), corner(h, -h), corner(h, h), corner(-h, h), Standard_True);
  BRepBuilderAPI_MakeFace face(square.Wire(), Standard_True);
  if (!face.IsDone()) return {};
  TopoDS_Shape slab = prismOf(face.Face(), plane.material * length);
  if (!bounded || slab.IsNull()) return slab;
  // A boundary of curves, or an axis along the plane: the slab within the boundary's prism.
  const gp_Trsf bframe = placement3D(units, bounded->m_Position.get());
  TopoDS_Face outline = planarFace(units, bounded->m_PolygonalBoundary.get());
  if (outline.IsNull()) return {};
  const gp_Vec bz = gp_Vec(0, 0, 1).Transformed(bframe);
  const double reach = gp::Origin().Transformed(bframe).Distance(c) + diagonal + 1.0;
  gp_Trsf down;
  down.SetTranslation(-bz * reach);
  TopoDS_Face placed = TopoDS::Face(transformed(outline, down * bframe));
  TopoDS_Shape column = prismOf(placed, bz * (2 * reach));
  if (column.IsNull()) return {};
  return booleanOf(BOPAlgo_COMMON, slab, {column});
}

void operandPieces(const Units& units, const BuildingEntity* operand, std::vector<Piece>& out,
                   int depth) {
  ItemShapes shapes;
  convertItem(units, operand, shapes, depth);
  for (Piece& p : shapes.bodies)
    if (!p.shape.IsNull() && p.shape.ShapeType() == TopAbs_SOLID) out.push_back(std::move(p));
}

int operatorOf(const IfcBooleanResult& result) {
  return result.m_Operator ? result.m_Operator->m_enum : IfcBooleanOperator::ENUM_DIFFERENCE;
}

// The body with every tool cut out of it, in one boolean (faster than one cut after the other);
// when that fails, tool by tool, a tool that cannot be cut leaving the body as it was.
TopoDS_Shape cutByAll(const TopoDS_Shape& body, const std::vector<TopoDS_Shape>& tools) {
  if (tools.size() > 1) {
    TopoDS_Shape made = booleanOf(BOPAlgo_CUT, body, tools);
    if (!made.IsNull()) return made;
  }
  TopoDS_Shape made = body;
  for (const TopoDS_Shape& tool : tools) {
    TopoDS_Shape cut = booleanOf(BOPAlgo_CUT, made, {tool});
    if (!cut.IsNull()) made = cut;
  }
  return made;
}

// A half space cut from a convex body by its plane alone: a plain one, or a bounded one whose
// boundary (convex) holds everything of the body beyond the plane, seen along its axis. Failed
// when a bounded one reaches past its boundary or the cut cannot be closed.
ConvexPolyhedron::Cut clipConvex(const Units& units, const IfcHalfSpaceSolid& half, ConvexPolyhedron& body) {
  const std::optional<HalfSpacePlane> plane = planeOf(units, half);
  // Without a plane the boolean would leave the body whole as well.
  if (!plane) return ConvexPolyhedron::Cut::unchanged;
  if (auto bounded = dynamic_cast<const IfcPolygonalBoundedHalfSpace*>(&half)) {
    const std::vector<gp_Pnt> corners = boundaryCorners(units, bounded->m_PolygonalBoundary);
    if (!isConvex(corners)) return ConvexPolyhedron::Cut::failed;
    const gp_Trsf inverse = placement3D(units, bounded->m_Position.get()).Inverted();
    double turn = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const gp_Pnt& a = corners[i];
      const gp_Pnt& b = corners[(i + 1) % corners.size()];
      turn += a.X() * b.Y() - b.X() * a.Y();
    }
    for (const gp_Pnt& beyond : body.cornersBeyond(plane->origin, plane->material)) {
      const gp_Pnt q = beyond.Transformed(inverse);
      for (std::size_t i = 0; i < corners.size(); ++i) {
        const gp_Pnt& a = corners[i];
        const gp_Pnt& b = corners[(i + 1) % corners.size()];
        const double side = (b.X() - a.X()) * (q.Y() - a.Y()) - (b.Y() - a.Y()) * (q.X() - a.X());
        if ((turn > 0 ? side : -side) < -1e-6 * a.Distance(b)) return ConvexPolyhedron::Cut::failed;
      }
    }
  }
  return body.cut(plane->origin, plane->material);
}

// The material of a half space within `reach` of `centre` as a convex polyhedron, in the
// coordinates `frame` takes the item's into; none for a bounded one whose boundary is not a
// convex polygon, an empty one when nothing is left.
std::optional<ConvexPolyhedron> halfSpaceTool(const Units& units, const IfcHalfSpaceSolid& half, const gp_Trsf& frame,
                                              const gp_Pnt& centre, double reach) {
  const std::optional<HalfSpacePlane> plane = planeOf(units, half);
  if (!plane) return std::nullopt;
  std::optional<ConvexPolyhedron> tool;
  if (auto bounded = dynamic_cast<const IfcPolygonalBoundedHalfSpace*>(&half)) {
    std::vector<gp_Pnt> low = boundaryCorners(units, bounded->m_PolygonalBoundary);
    if (!isConvex(low)) return std::nullopt;
    const gp_Trsf boundary = frame * placement3D(units, bounded->m_Position.get());
    const double length = gp::Origin().Transformed(boundary).Distance(centre) + reach;
    std::vector<gp_Pnt> high = low;
    for (gp_Pnt& p : low) p.SetZ(-length);
    for (gp_Pnt& p : high) p.SetZ(length);
    tool = ConvexPolyhedron::prism(low, high);
    if (tool) tool->transform(boundary);
  } else {
    std::vector<gp_Pnt> low, high;
    for (const auto& [x, y] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      low.emplace_back(centre.X() + x * reach, centre.Y() + y * reach, centre.Z() - reach);
      high.emplace_back(centre.X() + x * reach, centre.Y() + y * reach, centre.Z() + reach);
    }
    tool = ConvexPolyhedron::prism(low, high);
  }
  if (!tool) return std::nullopt;
  const gp_Pnt origin = plane->origin.Transformed(frame);
  const gp_Vec material = plane->material.Transformed(frame);
  if (tool->cut(origin, -material) == ConvexPolyhedron::Cut::failed) return std::nullopt;
  return tool;
}

// A straight extrusion (its profile swept along the profile's normal) whose clippings each take
// away an upright prism through its whole height, or nothing: writers notch a wall's ends so
// where it meets a wall across it. The profile is cut in its plane and swept, where a boolean of
// solids sharing their top and bottom planes takes some ten times as long. False, with nothing
// added, when a clipping is not of that kind.
bool uprightClipping(const Units& units, const IfcExtrudedAreaSolid& solid,
                     const std::vector<const IfcHalfSpaceSolid*>& halves, std::vector<Piece>& out) {
  const std::optional<Sweep> sweep = sweepOf(units, solid);
  if (!sweep) return false;
  const gp_Vec& along = sweep->along;
  if (std::abs(along.X()) > 1e-9 * std::abs(along.Z()) || std::abs(along.Y()) > 1e-9 * std::abs(along.Z()))
    return false;
  const std::vector<std::vector<gp_Pnt>> profile = profilePolygons(units, solid.m_SweptArea.get());
  if (profile.empty()) return false;
  // In the profile's coordinates the body stands between z0 and z1 over the profile.
  const double z0 = std::min(0.0, along.Z()), z1 = std::max(0.0, along.Z());
  Bnd_Box box;
  for (const gp_Pnt& p : profile[0]) {
    box.Add(gp_Pnt(p.X(), p.Y(), z0));
    box.Add(gp_Pnt(p.X(), p.Y(), z1));
  }
  const gp_Pnt centre((box.CornerMin().XYZ() + box.CornerMax().XYZ()) / 2);
  const double reach = box.CornerMin().Distance(box.CornerMax()) + 1.0;
  const gp_Trsf toProfile = sweep->position.Inverted();
  constexpr double kFlat = 1e-9, kLevel = 1e-6;
  std::vector<std::vector<gp_Pnt>> removed;
  for (const auto& half : halves) {
    const std::optional<ConvexPolyhedron> tool = halfSpaceTool(units, *half, toProfile, centre, reach);
    if (!tool) return false;
    // Every face of the tool within the body's height stands upright; the others lie at or beyond
    // its top or its foot.
    double low = 1e300, high = -1e300;
    for (const auto& face : tool->faces()) {
      double f0 = 1e300, f1 = -1e300;
      gp_XYZ normal(0, 0, 0);
      for (std::size_t i = 0; i < face.size(); ++i) {
        f0 = std::min(f0, face[i].Z());
        f1 = std::max(f1, face[i].Z());
        normal += face[i].XYZ().Crossed(face[(i + 1) % face.size()].XYZ());
      }
      low = std::min(low, f0);
      high = std::max(high, f1);
      if (f1 <= z0 + kLevel || f0 >= z1 - kLevel) continue;
      if (!(std::abs(normal.Z()) <= kFlat * normal.Modulus())) return false;
    }
    if (high <= z0 + kLevel || low >= z1 - kLevel) continue;  // nothing of the body taken
    std::vector<gp_Pnt> section = tool->section(gp_Pnt(0, 0, (z0 + z1) / 2), gp_Vec(0, 0, 1));
    if (section.empty()) continue;
    for (gp_Pnt& p : section) p.SetZ(0);
    removed.push_back(std::move(section));
  }
  std::vector<std::vector<std::vector<gp_Pnt>>> regions{profile};
  if (!removed.empty()) {
    auto difference = polygonDifference(profile, removed);
    if (!difference) return false;
    regions = std::move(*difference);
  }
  std::vector<Piece> pieces;
  for (const auto& region : regions) {
    TopoDS_Shape prism = polygonPrism(region, moved(region, along));
    if (prism.IsNull()) return false;
    addSolidsOf(transformed(prism, sweep->position), sweep->direction, pieces);
  }
  out.insert(out.end(), pieces.begin(), pieces.end());
  return true;
}

// What is left of anything within `box` by plain half spaces halves[from..]: the intersection of
// their other sides, cut exactly out of a box round `box` plane by plane (a convex polyhedron).
// None when one of them is bounded or a cut cannot be closed; an emptied one when nothing is left.
std::optional<ConvexPolyhedron> keptByPlainHalves(const Units& units, const std::vector<const IfcHalfSpaceSolid*>& halves,
                                                  std::size_t from, const Bnd_Box& box, bool& emptied) {
  emptied = false;
  if (box.IsVoid()) return std::nullopt;
  for (std::size_t i = from; i < halves.size(); ++i)
    if (dynamic_cast<const IfcPolygonalBoundedHalfSpace*>(halves[i])) return std::nullopt;
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  const double margin = 1.0 + 0.01 * gp_Pnt(x0, y0, z0).Distance(gp_Pnt(x1, y1, z1));
  x0 -= margin, y0 -= margin, z0 -= margin, x1 += margin, y1 += margin, z1 += margin;
  std::optional<ConvexPolyhedron> kept =
      ConvexPolyhedron::prism({gp_Pnt(x0, y0, z0), gp_Pnt(x1, y0, z0), gp_Pnt(x1, y1, z0), gp_Pnt(x0, y1, z0)},
                              {gp_Pnt(x0, y0, z1), gp_Pnt(x1, y0, z1), gp_Pnt(x1, y1, z1), gp_Pnt(x0, y1, z1)});
  if (!kept) return std::nullopt;
  for (std::size_t i = from; i < halves.size(); ++i) {
    // A clipping without a plane leaves the body whole, as the boolean would.
    const std::optional<HalfSpacePlane> plane = planeOf(units, *halves[i]);
    if (!plane) continue;
    const ConvexPolyhedron::Cut cut = kept->cut(plane->origin, plane->material);
    if (cut == ConvexPolyhedron::Cut::failed) return std::nullopt;
    if (cut == ConvexPolyhedron::Cut::emptied) {
      emptied = true;
      return kept;
    }
  }
  return kept;
}

// An extrusion of a polygon that is not convex (without holes) clipped by plain half spaces: the
// profile cut into convex pieces, each piece's prism cut plane by plane as a convex polyhedron,
// and the pieces joined again along the faces they share. Exact, and many times faster than the
// common of the body with the region the planes leave, where Open CASCADE checks every edge of
// one that runs along a face of the other (a room vaulted by twenty planes took some twenty
// milliseconds). False, with nothing added, when the body or a clipping is not of that kind or
// the pieces do not join exactly.
bool clippedInConvexPieces(const Units& units, const IfcExtrudedAreaSolid& solid,
                           const std::vector<const IfcHalfSpaceSolid*>& halves, std::vector<Piece>& out) {
  for (const IfcHalfSpaceSolid* half : halves)
    if (dynamic_cast<const IfcPolygonalBoundedHalfSpace*>(half)) return false;
  const std::optional<Sweep> sweep = sweepOf(units, solid);
  if (!sweep) return false;
  const std::vector<std::vector<gp_Pnt>> profile = profilePolygons(units, solid.m_SweptArea.get());
  if (profile.size() != 1) return false;
  const std::vector<gp_Pnt>& outline = profile[0];
  const std::optional<std::vector<std::vector<std::size_t>>> partition = convexPartition(outline);
  if (!partition) return false;
  // The faces' tags: 0 and 1 the caps, then a side by the two corners of the profile it stands
  // on (a diagonal's side so in both pieces along it), then the clippings' planes.
  const int n = static_cast<int>(outline.size());
  auto sideTag = [n](std::size_t a, std::size_t b) {
    return 2 + static_cast<int>(std::min(a, b)) * n + static_cast<int>(std::max(a, b));
  };
  std::vector<ConvexPolyhedron> pieces;
  for (const std::vector<std::size_t>& loop : *partition) {
    std::vector<gp_Pnt> low, high;
    std::vector<int> tags{0, 1};
    for (std::size_t k = 0; k < loop.size(); ++k) {
      low.push_back(outline[loop[k]]);
      high.push_back(outline[loop[k]].Translated(sweep->along));
      tags.push_back(sideTag(loop[k], loop[(k + 1) % loop.size()]));
    }
    std::optional<ConvexPolyhedron> piece = ConvexPolyhedron::prism(low, high, tags);
    if (!piece) return false;
    piece->transform(sweep->position);
    bool emptied = false;
    for (std::size_t i = 0; i < halves.size() && !emptied; ++i) {
      // A clipping without a plane leaves the body whole, as the boolean would.
      const std::optional<HalfSpacePlane> plane = planeOf(units, *halves[i]);
      if (!plane) continue;
      const ConvexPolyhedron::Cut cut = piece->cut(plane->origin, plane->material, 2 + n * n + static_cast<int>(i));
      if (cut == ConvexPolyhedron::Cut::failed) return false;
      emptied = cut == ConvexPolyhedron::Cut::emptied;
    }
    if (!emptied) pieces.push_back(std::move(*piece));
  }
  if (pieces.empty()) return true;
  const TopoDS_Shape joined = joinedSolid(pieces);
  if (joined.IsNull()) return false;
  addSolidsOf(joined, sweep->direction, out);
  return true;
}

// A difference by half spaces whose first operand is again one (writers clip a wall's top and its
// ends so, one clipping inside the other): the innermost body cut by all of them at once.
bool halfSpaceChain(const Units& units, const IfcBooleanResult& result, std::vector<Piece>& out, int depth) {
  std::vector<const IfcHalfSpaceSolid*> halves;
  const BuildingEntity* body = nullptr;
  for (const IfcBooleanResult* at = &result; at && depth + static_cast<int>(halves.size()) <= kMaxDepth;) {
    auto half = dynamic_cast<const IfcHalfSpaceSolid*>(at->m_SecondOperand.get());
    if (!half || operatorOf(*at) != IfcBooleanOperator::ENUM_DIFFERENCE) break;
    halves.push_back(half);
    body = dynamic_cast<const BuildingEntity*>(at->m_FirstOperand.get());
    at = dynamic_cast<const IfcBooleanResult*>(body);
  }
  if (halves.empty()) return false;
  std::reverse(halves.begin(), halves.end());  // innermost first
  std::vector<Piece> first;
  std::size_t next = 0;  // the first half space left to the booleans
  if (auto extruded = dynamic_cast<const IfcExtrudedAreaSolid*>(body)) {
    // The common wall: a convex extrusion whose clippings act as plain planes on it, cut plane by
    // plane without a boolean until one does not.
    gp_Vec along;
    std::optional<ConvexPolyhedron> convex = convexExtrusion(units, *extruded, along);
    if (convex) {
      for (; next < halves.size(); ++next) {
        const ConvexPolyhedron::Cut cut = clipConvex(units, *halves[next], *convex);
        if (cut == ConvexPolyhedron::Cut::emptied) return true;
        if (cut == ConvexPolyhedron::Cut::failed) break;
      }
    }
    // Then notches through its height, in its profile's plane.
    if (next < halves.size() && uprightClipping(units, *extruded, halves, out)) return true;
    // Or a profile that is not convex under three or more planes, cut in convex pieces (two keep
    // the cut by both below).
    if (!convex && halves.size() >= 3 && clippedInConvexPieces(units, *extruded, halves, out)) return true;
    if (convex) {
      TopoDS_Shape solid = convex->solid();
      if (!solid.IsNull()) first.push_back({solid, along});
      else next = 0;
    }
  }
  if (first.empty()) operandPieces(units, body, first, depth + static_cast<int>(halves.size()));
  if (first.empty()) return true;
  if (next == halves.size()) {
    out.insert(out.end(), first.begin(), first.end());
    return true;
  }
  const Bnd_Box box = boxOf(first);
  // Three or more plain half spaces take from the body what lies outside the region they all
  // leave: one common with that convex region instead of a cut by a slab for each, which grows
  // with their number (a room vaulted by twenty planes took seconds, where the common takes tens
  // of milliseconds). Two keep the cut by both, as writers' wall clippings have always been cut.
  if (halves.size() - next >= 3) {
    bool emptied = false;
    if (std::optional<ConvexPolyhedron> kept = keptByPlainHalves(units, halves, next, box, emptied)) {
      if (emptied) return true;
      const TopoDS_Shape region = kept->solid();
      std::vector<Piece> made;
      bool done = !region.IsNull();
      for (const Piece& piece : first) {
        if (!done) break;
        const TopoDS_Shape common = booleanOf(BOPAlgo_COMMON, piece.shape, {region});
        if (common.IsNull()) done = false;
        else addSolidsOf(common, piece.direction, made);
      }
      if (done) {
        out.insert(out.end(), made.begin(), made.end());
        return true;
      }
    }
  }
  std::vector<TopoDS_Shape> tools;
  for (std::size_t i = next; i < halves.size(); ++i) {
    // A clipping that cannot be built leaves the body whole rather than losing it.
    TopoDS_Shape tool = halfSpaceSolid(units, *halves[i], box);
    if (!tool.IsNull()) tools.push_back(tool);
  }
  for (const Piece& piece : first) {
    if (tools.empty()) out.push_back(piece);
    else addSolidsOf(cutByAll(piece.shape, tools), piece.direction, out);
  }
  return true;
}

void booleanResult(const Units& units, const IfcBooleanResult& result, std::vector<Piece>& out, int depth) {
  if (halfSpaceChain(units, result, out, depth)) return;
  std::vector<Piece> first;
  operandPieces(units, dynamic_cast<const BuildingEntity*>(result.m_FirstOperand.get()), first, depth + 1);
  if (first.empty()) return;
  const int op = operatorOf(result);
  // A half space in a union or intersection is not a closed solid: only differences clip, and
  // those are the chains above.
  std::vector<TopoDS_Shape> tools;
  if (!dynamic_cast<const IfcHalfSpaceSolid*>(result.m_SecondOperand.get())) {
    std::vector<Piece> second;
    operandPieces(units, dynamic_cast<const BuildingEntity*>(result.m_SecondOperand.get()), second, depth + 1);
    for (const Piece& p : second) tools.push_back(p.shape);
  }
  if (tools.empty()) {
    if (op == IfcBooleanOperator::ENUM_INTERSECTION) return;
    out.insert(out.end(), first.begin(), first.end());
    return;
  }
  const BOPAlgo_Operation operation = op == IfcBooleanOperator::ENUM_UNION          ? BOPAlgo_FUSE
                                      : op == IfcBooleanOperator::ENUM_INTERSECTION ? BOPAlgo_COMMON
                                                                                    : BOPAlgo_CUT;
  for (const Piece& piece : first) {
    const TopoDS_Shape made = booleanOf(operation, piece.shape, tools);
    if (!made.IsNull()) addSolidsOf(made, piece.direction, out);
    else if (op != IfcBooleanOperator::ENUM_INTERSECTION) out.push_back(piece);
  }
}

// --- faces

using Loop = std::vector<gp_Pnt>;

std::optional<Loop> polyLoop(const Units& units, const std::shared_ptr<IfcFaceBound>& bound) {
  auto loop = bound ? dynamic_cast<const IfcPolyLoop*>(bound->m_Bound.get()) : nullptr;
  if (!loop) return std::nullopt;
  Loop points;
  points.reserve(loop->m_Polygon.size());
  for (const auto& p : loop->m_Polygon)
    if (p) points.push_back(point(units, p.get()));
  if (bound->m_Orientation && !bound->m_Orientation->m_value) std::reverse(points.begin(), points.end());
  return points;
}

void addIfcFace(const Units& units, const std::shared_ptr<IfcFace>& face, PolygonShellBuilder& builder) {
  if (!face) return;
  std::vector<Loop> loops;
  int outer = -1;
  for (const auto& bound : face->m_Bounds) {
    auto loop = polyLoop(units, bound);
    if (!loop) continue;
    if (outer < 0 && dynamic_cast<const IfcFaceOuterBound*>(bound.get())) outer = static_cast<int>(loops.size());
    loops.push_back(std::move(*loop));
  }
  if (loops.empty()) return;
  if (outer < 0 && loops.size() > 1) {
    // No bound is marked outer: the largest is.
    double largest = -1;
    for (std::size_t i = 0; i < loops.size(); ++i) {
      gp_Vec n(0, 0, 0);
      const Loop& l = loops[i];
      for (std::size_t k = 0; k < l.size(); ++k) n += gp_Vec(l[k].XYZ()).Crossed(gp_Vec(l[(k + 1) % l.size()].XYZ()));
      if (n.Magnitude() > largest) largest = n.Magnitude(), outer = static_cast<int>(i);
    }
  }
  if (outer > 0) std::swap(loops[0], loops[outer]);
  builder.addFace(loops);
}

TopoDS_Shape faceSetShape(const Units& units, const std::vector<std::shared_ptr<IfcFace>>& faces) {
  PolygonShellBuilder builder;
  for (const auto& face : faces) addIfcFace(units, face, builder);
  return builder.build();
}

TopoDS_Shape tessellation(const Units& units, const IfcTessellatedFaceSet& set) {
  if (!set.m_Coordinates) return {};
  std::vector<gp_Pnt> points;
  points.reserve(set.m_Coordinates->m_CoordList.size());
  for (const auto& c : set.m_Coordinates->m_CoordList) {
    double xyz[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 3 && i < c.size(); ++i) xyz[i] = c[i] ? c[i]->m_value * units.length : 0.0;
    points.emplace_back(xyz[0], xyz[1], xyz[2]);
  }
  std::vector<int> remap;  // PnIndex: the index lists point into it, it into the coordinates
  auto at = [&](const std::shared_ptr<IfcPositiveInteger>& index, gp_Pnt& out) {
    if (!index) return false;
    int i = index->m_value;
    if (!remap.empty()) {
      if (i < 1 || i > static_cast<int>(remap.size())) return false;
      i = remap[i - 1];
    }
    if (i < 1 || i > static_cast<int>(points.size())) return false;
    out = points[i - 1];
    return true;
  };
  auto loopOf = [&](const std::vector<std::shared_ptr<IfcPositiveInteger>>& indices, Loop& loop) {
    loop.clear();
    for (const auto& index : indices) {
      gp_Pnt p;
      if (!at(index, p)) return false;
      loop.push_back(p);
    }
    return true;
  };
  PolygonShellBuilder builder;
  if (auto triangles = dynamic_cast<const IfcTriangulatedFaceSet*>(&set)) {
    for (const auto& i : triangles->m_PnIndex) remap.push_back(i ? i->m_value : 0);
    Loop loop;
    for (const auto& triangle : triangles->m_CoordIndex)
      if (loopOf(triangle, loop)) builder.addFace({loop});
  } else if (auto polygons = dynamic_cast<const IfcPolygonalFaceSet*>(&set)) {
    for (const auto& i : polygons->m_PnIndex) remap.push_back(i ? i->m_value : 0);
    for (const auto& face : polygons->m_Faces) {
      if (!face) continue;
      std::vector<Loop> loops(1);
      if (!loopOf(face->m_CoordIndex, loops[0])) continue;
      if (auto withVoids = dynamic_cast<const IfcIndexedPolygonalFaceWithVoids*>(face.get())) {
        for (const auto& inner : withVoids->m_InnerCoordIndices) {
          Loop hole;
          if (loopOf(inner, hole)) loops.push_back(std::move(hole));
        }
      }
      builder.addFace(loops);
    }
  }
  return builder.build();
}

// --- items

void mappedItem(const Units& units, const IfcMappedItem& mapped, ItemShapes& out, int depth) {
  const auto& source = mapped.m_MappingSource;
  if (!source || !source->m_MappedRepresentation) return;
  const gp_Trsf t = transformationOperator(units, mapped.m_MappingTarget.get()) * placement(units, source->m_MappingOrigin.get());
  for (const auto& item : source->m_MappedRepresentation->m_Items) {
    ItemShapes inner;
    convertItem(units, item.get(), inner, depth + 1);
    for (const TopoDS_Wire& w : inner.curves) {
      TopoDS_Shape moved = transformed(w, t);
      if (!moved.IsNull()) out.curves.push_back(TopoDS::Wire(moved));
    }
    for (const Piece& p : inner.bodies) {
      std::optional<gp_Vec> d;
      if (p.direction) d = p.direction->Transformed(t).Normalized();
      TopoDS_Shape moved = transformed(p.shape, t);
      if (!moved.IsNull()) out.bodies.push_back({moved, d});
    }
  }
}

void convertItem(const Units& units, const BuildingEntity* item, ItemShapes& out, int depth) {
  if (!item || depth > kMaxDepth) return;
  if (auto solid = dynamic_cast<const IfcExtrudedAreaSolid*>(item)) {
    extrusion(units, *solid, out.bodies);
  } else if (auto result = dynamic_cast<const IfcBooleanResult*>(item)) {
    booleanResult(units, *result, out.bodies, depth);
  } else if (auto brep = dynamic_cast<const IfcManifoldSolidBrep*>(item)) {
    if (brep->m_Outer) addSolidsOf(faceSetShape(units, brep->m_Outer->m_CfsFaces), std::nullopt, out.bodies);
  } else if (auto shells = dynamic_cast<const IfcShellBasedSurfaceModel*>(item)) {
    for (const auto& shell : shells->m_SbsmBoundary) {
      if (auto faces = dynamic_cast<const IfcConnectedFaceSet*>(shell.get()))
        addSolidsOf(faceSetShape(units, faces->m_CfsFaces), std::nullopt, out.bodies);
    }
  } else if (auto model = dynamic_cast<const IfcFaceBasedSurfaceModel*>(item)) {
    std::vector<std::shared_ptr<IfcFace>> faces;
    for (const auto& set : model->m_FbsmFaces)
      if (set) faces.insert(faces.end(), set->m_CfsFaces.begin(), set->m_CfsFaces.end());
    addSolidsOf(faceSetShape(units, faces), std::nullopt, out.bodies);
  } else if (auto tessellated = dynamic_cast<const IfcTessellatedFaceSet*>(item)) {
    addSolidsOf(tessellation(units, *tessellated), std::nullopt, out.bodies);
  } else if (auto csg = dynamic_cast<const IfcCsgSolid*>(item)) {
    if (auto root = dynamic_cast<const BuildingEntity*>(csg->m_TreeRootExpression.get()))
      convertItem(units, root, out, depth + 1);
  } else if (auto block = dynamic_cast<const IfcBlock*>(item)) {
    const double x = block->m_XLength ? block->m_XLength->m_value * units.length : 0;
    const double y = block->m_YLength ? block->m_YLength->m_value * units.length : 0;
    const double z = block->m_ZLength ? block->m_ZLength->m_value * units.length : 0;
    if (x > 1e-9 && y > 1e-9 && z > 1e-9) {
      BRepPrimAPI_MakeBox box(x, y, z);
      addSolidsOf(transformed(box.Shape(), placement3D(units, block->m_Position.get())), std::nullopt, out.bodies);
    }
  } else if (auto mapped = dynamic_cast<const IfcMappedItem*>(item)) {
    mappedItem(units, *mapped, out, depth);
  } else if (auto set = dynamic_cast<const IfcGeometricSet*>(item)) {
    for (const auto& element : set->m_Elements) {
      if (auto curve = dynamic_cast<const IfcCurve*>(element.get())) {
        TopoDS_Wire wire = curveWire(units, curve);
        if (!wire.IsNull()) out.curves.push_back(wire);
      }
    }
  } else if (auto curve = dynamic_cast<const IfcCurve*>(item)) {
    TopoDS_Wire wire = curveWire(units, curve);
    if (!wire.IsNull()) out.curves.push_back(wire);
  }
}

// The extrusion directions of an item's bodies, in the item's coordinates.
void itemDirections(const Units& units, const BuildingEntity* item, const gp_Trsf& t,
                    std::vector<gp_Vec>& out, int depth) {
  if (!item || depth > kMaxDepth) return;
  if (auto solid = dynamic_cast<const IfcExtrudedAreaSolid*>(item)) {
    const gp_Vec d = direction(solid->m_ExtrudedDirection.get(), gp_Vec(0, 0, 1));
    const double depthValue = solid->m_Depth ? solid->m_Depth->m_value : 0.0;
    if (!(std::abs(depthValue) > 0) || std::abs(d.Z()) < 1e-9) return;
    const gp_Vec v = depthValue < 0 ? -d : d;
    out.push_back(v.Transformed(t * placement3D(units, solid->m_Position.get())).Normalized());
  } else if (auto result = dynamic_cast<const IfcBooleanResult*>(item)) {
    itemDirections(units, dynamic_cast<const BuildingEntity*>(result->m_FirstOperand.get()), t, out, depth + 1);
  } else if (auto csg = dynamic_cast<const IfcCsgSolid*>(item)) {
    itemDirections(units, dynamic_cast<const BuildingEntity*>(csg->m_TreeRootExpression.get()), t, out, depth + 1);
  } else if (auto mapped = dynamic_cast<const IfcMappedItem*>(item)) {
    const auto& source = mapped->m_MappingSource;
    if (!source || !source->m_MappedRepresentation) return;
    const gp_Trsf m = t * transformationOperator(units, mapped->m_MappingTarget.get()) * placement(units, source->m_MappingOrigin.get());
    for (const auto& inner : source->m_MappedRepresentation->m_Items) itemDirections(units, inner.get(), m, out, depth + 1);
  }
}

// A rough measure of an item's conversion: an extrusion 20, a face of a brep or face set 2, each
// boolean's tools 1000 (a cut of boxes with faces in common takes some fifty extrusions' time).
std::size_t itemWork(const BuildingEntity* item, int depth) {
  if (!item || depth > kMaxDepth) return 0;
  if (dynamic_cast<const IfcExtrudedAreaSolid*>(item)) return 20;
  if (auto result = dynamic_cast<const IfcBooleanResult*>(item)) {
    return 1000 + itemWork(dynamic_cast<const BuildingEntity*>(result->m_FirstOperand.get()), depth + 1) +
           itemWork(dynamic_cast<const BuildingEntity*>(result->m_SecondOperand.get()), depth + 1);
  }
  if (auto brep = dynamic_cast<const IfcManifoldSolidBrep*>(item))
    return brep->m_Outer ? 2 * brep->m_Outer->m_CfsFaces.size() : 0;
  if (auto shells = dynamic_cast<const IfcShellBasedSurfaceModel*>(item)) {
    std::size_t work = 0;
    for (const auto& shell : shells->m_SbsmBoundary)
      if (auto faces = dynamic_cast<const IfcConnectedFaceSet*>(shell.get())) work += 2 * faces->m_CfsFaces.size();
    return work;
  }
  if (auto model = dynamic_cast<const IfcFaceBasedSurfaceModel*>(item)) {
    std::size_t work = 0;
    for (const auto& set : model->m_FbsmFaces)
      if (set) work += 2 * set->m_CfsFaces.size();
    return work;
  }
  if (auto triangles = dynamic_cast<const IfcTriangulatedFaceSet*>(item)) return 2 * triangles->m_CoordIndex.size();
  if (auto polygons = dynamic_cast<const IfcPolygonalFaceSet*>(item)) return 2 * polygons->m_Faces.size();
  if (auto csg = dynamic_cast<const IfcCsgSolid*>(item))
    return itemWork(dynamic_cast<const BuildingEntity*>(csg->m_TreeRootExpression.get()), depth + 1);
  if (auto mapped = dynamic_cast<const IfcMappedItem*>(item)) {
    const auto& source = mapped->m_MappingSource;
    if (!source || !source->m_MappedRepresentation) return 0;
    std::size_t work = 0;
    for (const auto& inner : source->m_MappedRepresentation->m_Items) work += itemWork(inner.get(), depth + 1);
    return work;
  }
  return 1;
}

std::size_t objectWork(const std::shared_ptr<IfcObjectDefinition>& object, bool withChildren, int depth) {
  if (!object || depth > kMaxDepth) return 0;
  std::size_t work = 1;
  if (auto product = dynamic_cast<const IfcProduct*>(object.get()); product && product->m_Representation) {
    for (const auto& representation : product->m_Representation->m_Representations)
      if (dynamic_cast<const IfcShapeModel*>(representation.get()))
        for (const auto& item : representation->m_Items) work += itemWork(item.get(), 0);
  }
  if (!withChildren) return work;
  for (const auto& weak : object->m_IsDecomposedBy_inverse)
    if (auto rel = weak.lock())
      for (const auto& part : rel->m_RelatedObjects)
        if (part && part != object) work += objectWork(part, true, depth + 1);
  return work;
}

std::wstring textOf(const std::shared_ptr<IfcLabel>& label) { return label ? label->m_value : std::wstring(); }

// The plane angle unit of the project in radians (1 without one).
double angleUnitOf(const std::shared_ptr<IfcProject>& project) {
  if (!project || !project->m_UnitsInContext) return 1.0;
  for (const auto& unit : project->m_UnitsInContext->m_Units) {
    auto named = dynamic_cast<const IfcNamedUnit*>(unit.get());
    if (!named || !named->m_UnitType || named->m_UnitType->m_enum != IfcUnitEnum::ENUM_PLANEANGLEUNIT) continue;
    if (dynamic_cast<const IfcSIUnit*>(unit.get())) return 1.0;
    auto converted = dynamic_cast<const IfcConversionBasedUnit*>(unit.get());
    if (!converted || !converted->m_ConversionFactor) continue;
    const auto& v = converted->m_ConversionFactor->m_ValueComponent;
    double factor = 0;
    if (auto a = dynamic_cast<const IfcPlaneAngleMeasure*>(v.get())) factor = a->m_value;
    else if (auto r = dynamic_cast<const IfcRatioMeasure*>(v.get())) factor = r->m_value;
    else if (auto x = dynamic_cast<const IfcReal*>(v.get())) factor = x->m_value;
    if (std::isfinite(factor) && factor > 0) return factor;
  }
  return 1.0;
}

}  // namespace

// --- shape data

void OCC_ProductShapeData::applyTransformToProduct(const gp_Trsf& transform, bool withChildren) {
  for (const auto& representation : representations) {
    if (!representation) continue;
    for (const auto& item : representation->items) {
      if (!item) continue;
      for (TopoDS_Wire& wire : item->curves) {
        TopoDS_Shape moved = transformed(wire, transform);
        if (!moved.IsNull()) wire = TopoDS::Wire(moved);
      }
      for (TopoDS_Shape& body : item->bodies) body = transformed(body, transform);
      item->solidsOfBodies.drop();
    }
  }
  solidsFused.drop();
  if (!withChildren) return;
  for (const auto& child : children)
    if (child) child->applyTransformToProduct(transform, true);
}

// --- converter

OCC_GeometryConverter::OCC_GeometryConverter(std::shared_ptr<BuildingModel> model) : m_model(std::move(model)) {
  if (!m_model) return;
  if (const auto& units = m_model->getUnitConverter()) m_lengthFactor = units->getLengthInMeterFactor();
  m_angleFactor = angleUnitOf(m_model->getIfcProject());
}

OCC_GeometryConverter::~OCC_GeometryConverter() = default;

void OCC_GeometryConverter::clearInputCache() {}

void OCC_GeometryConverter::resetModel() {
  clearInputCache();
  m_model.reset();
}

gp_Trsf OCC_GeometryConverter::placementTransform(const std::shared_ptr<IfcObjectPlacement>& placement) const {
  // The chain up to the world, innermost first; a chain longer than any model's is cut there.
  // Walked through plain pointers and composed anew on every call: a chain is a handful of
  // placements, cheaper to compose than a shared cache is to lock, and the storeys' and
  // buildings' placements every product's chain passes through are not reference-counted by
  // every thread at once.
  const IfcLocalPlacement* chain[kMaxDepth + 1];
  std::size_t length = 0;
  for (const IfcObjectPlacement* at = placement.get(); at && length <= kMaxDepth;) {
    auto local = dynamic_cast<const IfcLocalPlacement*>(at);
    if (!local) break;  // a grid placement is not read: it places at the origin
    chain[length++] = local;
    at = local->m_PlacementRelTo.get();
  }
  const Units units{m_lengthFactor, m_angleFactor};
  gp_Trsf world;
  while (length > 0) world = world * geometry::placement(units, chain[--length]->m_RelativePlacement.get());
  return world;
}

std::shared_ptr<OCC_ProductShapeData> OCC_GeometryConverter::getIfcObjectDefinitionShape(
    const std::shared_ptr<IfcObjectDefinition>& object, bool withChildren) {
  struct Walk {
    OCC_GeometryConverter& converter;
    Units units;
    std::shared_ptr<OCC_ProductShapeData> convert(const std::shared_ptr<IfcObjectDefinition>& object,
                                                  bool withChildren, int depth) {
      auto data = std::make_shared<OCC_ProductShapeData>();
      data->object = object;
      if (!object) return data;
      if (auto product = dynamic_cast<const IfcProduct*>(object.get()); product && product->m_Representation) {
        const gp_Trsf world = converter.placementTransform(product->m_ObjectPlacement);
        for (const auto& representation : product->m_Representation->m_Representations) {
          if (!dynamic_cast<const IfcShapeModel*>(representation.get())) continue;
          auto rep = std::make_shared<OCC_RepresentationData>();
          rep->identifier = textOf(representation->m_RepresentationIdentifier);
          rep->type = textOf(representation->m_RepresentationType);
          rep->representation = representation;
          for (const auto& item : representation->m_Items) {
            auto itemData = std::make_shared<OCC_ItemData>();
            try {
              ItemShapes shapes;
              convertItem(units, item.get(), shapes, 0);
              for (const TopoDS_Wire& w : shapes.curves) {
                TopoDS_Shape moved = transformed(w, world);
                if (!moved.IsNull()) itemData->curves.push_back(TopoDS::Wire(moved));
              }
              for (const Piece& p : shapes.bodies) {
                TopoDS_Shape moved = transformed(p.shape, world);
                if (!moved.IsNull()) itemData->bodies.push_back(moved);
              }
            } catch (const Standard_Failure&) {
              // An item Open CASCADE cannot build gives nothing; the others still do.
              itemData->curves.clear();
              itemData->bodies.clear();
            }
            rep->items.push_back(std::move(itemData));
          }
          data->representations.push_back(std::move(rep));
        }
      }
      if (!withChildren || depth >= kMaxDepth) return data;
      for (const auto& weak : object->m_IsDecomposedBy_inverse) {
        auto rel = weak.lock();
        if (!rel) continue;
        for (const auto& part : rel->m_RelatedObjects) {
          if (!part || part == object) continue;
          data->children.push_back(dynamic_cast<const IfcProduct*>(part.get()) ? convert(part, true, depth + 1)
                                                                              : nullptr);
        }
      }
      return data;
    }
  };
  if (!m_model) {
    auto data = std::make_shared<OCC_ProductShapeData>();
    data->object = object;
    return data;
  }
  Walk walk{*this, Units{m_lengthFactor, m_angleFactor}};
  return walk.convert(object, withChildren, 0);
}

std::size_t OCC_GeometryConverter::conversionWork(const std::shared_ptr<IfcObjectDefinition>& object,
                                                  bool withChildren) const {
  return m_model ? objectWork(object, withChildren, 0) : 0;
}

std::vector<gp_Vec> OCC_GeometryConverter::getExtrusionDirections(const std::shared_ptr<IfcObjectDefinition>& object) {
  std::vector<gp_Vec> out;
  auto product = dynamic_cast<const IfcProduct*>(object.get());
  if (!m_model || !product || !product->m_Representation) return out;
  const Units units{m_lengthFactor, m_angleFactor};
  const gp_Trsf world = placementTransform(product->m_ObjectPlacement);
  for (const auto& representation : product->m_Representation->m_Representations) {
    if (!representation || textOf(representation->m_RepresentationIdentifier) != L"Body") continue;
    for (const auto& item : representation->m_Items) itemDirections(units, item.get(), world, out, 0);
  }
  return out;
}

}  // namespace VhIfcEngine
