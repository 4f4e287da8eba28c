// OCCUtilities: faces drawn as shells and polylines, and small wire and shape utilities.

#include <BOPAlgo_GlueEnum.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "geometry/solid/solid_tolerances.h"
#include "geometry/planar/shell_data.h"
#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/occ_utilities_impl.h"
#include "od/gi/OdGiEdgeData.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiVertexData.h"

using namespace occ_internal;

namespace {


// One point per edge in connection order, the edge's start in the wire's direction, at the
// elevation.
std::vector<OdGePoint3d> loopPoints(const TopoDS_Wire& wire, double elevation) {
  std::vector<OdGePoint3d> points;
  for (BRepTools_WireExplorer it(wire); it.More(); it.Next()) {
    const TopoDS_Edge& edge = it.Current();
    // With one argument, FirstVertex and LastVertex ignore the edge's orientation, so a reversed
    // edge has to be read from its last vertex: an edge stored from A to B but used backwards
    // gives B.
    const TopoDS_Vertex start =
        edge.Orientation() == TopAbs_REVERSED ? TopExp::LastVertex(edge) : TopExp::FirstVertex(edge);
    const gp_Pnt p = BRep_Tool::Pnt(start);
    // The vertex's own z is dropped. One point stands for the whole edge, so a curved edge is
    // drawn as the chord to the next point.
    points.emplace_back(p.X(), p.Y(), elevation);
  }
  return points;
}

std::vector<TopoDS_Wire> holesOf(const TopoDS_Face& face) {
  std::vector<TopoDS_Wire> holes;
  for (TopExp_Explorer it(face, TopAbs_WIRE); it.More(); it.Next()) {
    const TopoDS_Wire wire = TopoDS::Wire(it.Current());
    if (OCCUtilities::IsInnerWire(wire, face)) holes.push_back(wire);
  }
  return holes;
}

// The caller's number is the next free vertex number and runs on from loop to loop. Starting at 1,
// an outer loop of four vertices takes 1 to 4, a triangular hole takes 5 to 7, and number is left
// at 8.
void addLoop(ShellData& shell, const TopoDS_Wire& wire, double elevation, bool hole, OdInt32& number) {
  shell.beginFace(hole);
  for (const OdGePoint3d& p : loopPoints(wire, elevation)) {
    shell.vertices.push_back(p);
    shell.addFaceVertex(number++);
  }
  shell.endFace();
}

// The loop comes in open and by value, because closing it changes the list. Circles are drawn
// before the first point is repeated, so that corner is marked once: a triangle gives three
// circles and a polyline of four points.
void drawLoop(OdGiGeometry& geometry, std::vector<OdGePoint3d> points, double radius, bool markCorners) {
  if (points.empty()) return;
  if (markCorners) {
    for (const OdGePoint3d& p : points) geometry.circle(p, radius, OdGeVector3d::kZAxis);
  }
  points.push_back(points.front());
  geometry.polyline(OdInt32(points.size()), points.data(), nullptr, -1);
}

// Points are appended in the plane's own coordinates to a list shared between calls, so a vertex
// found for one solid also suppresses an equal one from the next. A curved section contributes the
// ends of its edges, not points along them.
void addSectionVertices(const TopoDS_Shape& shape, const gp_Pln& plane, std::vector<OdGePoint2d>& points) {
  occ_guard::run("sectionSolidsByPlane", [&] {
    // The false postpones the computation, so that the settings below are in place when Build
    // runs.
    BRepAlgoAPI_Section section(shape, plane, false);
    section.SetRunParallel(false);
    section.SetFuzzyValue(kSectionFuzzy);
    section.SetNonDestructive(false);
    section.SetGlue(BOPAlgo_GlueOff);
    section.Build();
    if (!section.IsDone() || section.Shape().IsNull()) return;
    const OdGeTol tol(kFootprintPointTol, kFootprintPointTol);
    for (TopExp_Explorer it(section.Shape(), TopAbs_VERTEX); it.More(); it.Next()) {
      // Offset from the plane's origin, measured along its two axes. With the origin at (10, 0, 5)
      // and axes along global x and y, the vertex (12, 3, 5) becomes (2, 3).
      const gp_XYZ d = BRep_Tool::Pnt(TopoDS::Vertex(it.Current())).XYZ() - plane.Location().XYZ();
      const OdGePoint2d p(d.Dot(plane.XAxis().Direction().XYZ()), d.Dot(plane.YAxis().Direction().XYZ()));
      bool known = false;
      // The explorer meets a vertex again for another section edge that uses it, so repeats are
      // normal here and are dropped by position.
      for (const OdGePoint2d& q : points) known = known || q.isEqualTo(p, tol);
      if (!known) points.push_back(p);
    }
  });
}

}  // namespace

void OCCUtilities::odaDrawFaceAsShell(const TopoDS_Face& face, OdGiGeometry& geometry, double elevation,
                                      OdUInt8 edgeVisibility, const OdCmEntityColor& color) {
  const TopoDS_Wire outer = outerWireOf(face);
  if (outer.IsNull()) return;
  ShellData shell;
  OdInt32 number = 1;
  addLoop(shell, outer, elevation, false, number);
  for (const TopoDS_Wire& hole : holesOf(face)) addLoop(shell, hole, elevation, true, number);
  // Length of the visibility, normal and colour arrays below; number already stands one past the
  // last vertex.
  const OdInt32 count = number - 1;

  // One visibility per edge, and a closed loop has as many edges as vertices.
  const std::vector<OdUInt8> visibilities(std::size_t(count), edgeVisibility);
  OdGiEdgeData edgeData;
  edgeData.setVisibility(visibilities.data());

  OdGiVertexData vertexData;
  // Declared outside the branch because vertexData refers to its data until the shell call. Where
  // no normal can be computed, the shell is drawn without normals and without an orientation flag.
  std::vector<OdGeVector3d> normals;
  gp_Dir normal;
  if (computeNormalDirectionOf(outer, normal)) {
    normals.assign(std::size_t(count), OdGeVector3d(normal.X(), normal.Y(), normal.Z()));
    vertexData.setNormals(normals.data());
    // The sign compares the outer wire's winding with the computed normal; an area of 0 counts as
    // counterclockwise.
    vertexData.setOrientationFlag(signedAreaAbout(getPolylineOf(outer), normal) < 0 ? kOdGiClockwise
                                                                                      : kOdGiCounterClockwise);
  }
  const std::vector<OdCmEntityColor> colors(std::size_t(count), color);
  vertexData.setTrueColors(colors.data());
  geometry.shell(count, shell.vertices.asArrayPtr(), OdInt32(shell.faceList.size()), shell.faceList.asArrayPtr(),
                 &edgeData, nullptr, &vertexData);
}

void OCCUtilities::odaDrawFaceAsPolyline(const TopoDS_Face& face, OdGiGeometry& geometry, double elevation,
                                         double circleRadius, bool markCorners) {
  const TopoDS_Wire outer = outerWireOf(face);
  if (outer.IsNull()) return;
  drawLoop(geometry, loopPoints(outer, elevation), circleRadius, markCorners);
  for (const TopoDS_Wire& hole : holesOf(face)) drawLoop(geometry, loopPoints(hole, elevation), circleRadius, markCorners);
}

// Null solids are left out, and an empty input gives a compound that is empty but not null.
TopoDS_Compound OCCUtilities::buildCompoundFrom(const std::vector<TopoDS_Solid>& solids) {
  TopoDS_Compound compound;
  occ_guard::run("buildCompSolidFrom", [&] {
    BRep_Builder builder;
    TopoDS_Compound built;
    builder.MakeCompound(built);
    for (const TopoDS_Solid& solid : solids) {
      if (!solid.IsNull()) builder.Add(built, solid);
    }
    // Handed over once complete, so a failure while adding leaves the returned compound null.
    compound = built;
  });
  return compound;
}

bool OCCUtilities::IsPlanar(const TopoDS_Wire& wire) {
  return !wire.IsNull() && BRepBuilderAPI_MakeFace(wire, true).IsDone();
}

// Looks at the shape of the underlying surface rather than its type, so a spline surface that is
// flat within the tolerance counts as planar.
bool OCCUtilities::IsPlanar(const TopoDS_Face& face) {
  return !face.IsNull() && GeomLib_IsPlanarSurface(BRep_Tool::Surface(face), kPlanarSurfaceTol).IsPlanar();
}

// Rebuilds the wire from its polyline, so curved edges come back as chains of straight ones. Fewer
// than three points, or a result the analyzer rejects, gives a null wire.
TopoDS_Wire OCCUtilities::ReverseWire(const TopoDS_Wire& wire) {
  const std::vector<gp_XYZ> points = getPolylineOf(wire);
  const std::size_t n = points.size();
  if (n < 3) return TopoDS_Wire();
  BRepBuilderAPI_MakeWire maker;
  // For four points this adds 3 to 2, 2 to 1 and 1 to 0; the edge from 0 to 3 after the loop
  // closes the wire.
  for (std::size_t i = n - 1; i >= 1; --i) maker.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(points[i]), gp_Pnt(points[i - 1])).Edge());
  maker.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(points[0]), gp_Pnt(points[n - 1])).Edge());
  TopoDS_Wire result;
  occ_guard::run("ReverseWire", [&] {
    const TopoDS_Wire reversed = maker.Wire();
    if (BRepCheck_Analyzer(reversed, true).IsValid()) result = reversed;
  });
  return result;
}

void OCCUtilities::retrieveFootprintsOfShape(const TopoDS_Shape& shape, std::vector<OdGePoint2d>& points,
                                             gp_Pln plane) {
  if (shape.IsNull()) return;
  switch (shape.ShapeType()) {
    case TopAbs_COMPOUND:
      for (TopExp_Explorer it(shape, TopAbs_COMPSOLID); it.More(); it.Next()) {
        retrieveFootprintsOfShape(it.Current(), points, plane);
      }
      // The third explorer argument skips what lies inside that kind of parent, so a part is not
      // cut again through its own pieces. In a compound of a box and a loose face, the box is cut
      // as a solid and the face loop sees just the loose face.
      for (TopExp_Explorer it(shape, TopAbs_SOLID, TopAbs_COMPSOLID); it.More(); it.Next()) {
        addSectionVertices(it.Current(), plane, points);
      }
      for (TopExp_Explorer it(shape, TopAbs_SHELL, TopAbs_SOLID); it.More(); it.Next()) {
        addSectionVertices(it.Current(), plane, points);
      }
      for (TopExp_Explorer it(shape, TopAbs_FACE, TopAbs_SHELL); it.More(); it.Next()) {
        addSectionVertices(it.Current(), plane, points);
      }
      break;
    case TopAbs_COMPSOLID:
      for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) addSectionVertices(it.Current(), plane, points);
      break;
    case TopAbs_SOLID:
    case TopAbs_SHELL:
    case TopAbs_FACE:
      addSectionVertices(shape, plane, points);
      break;
    default:
      break;
  }
}
