// OCCUtilities: common, fuse and cut of edges, wires, planar faces and solids.

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>

#include <BOPAlgo_GlueEnum.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <cmath>
#include <Precision.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "geometry/solid/occ_guard.h"
#include "od/ge/OdGePlane.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/occ_utilities_impl.h"

using namespace occ_internal;

namespace {

// Every boolean of the toolkit runs single-threaded (callers parallelise themselves), with the
// caller's fuzzy value and without gluing. It runs non-destructively: in place, a fuzzy run
// raises the tolerances of the very shapes it was given (a failed one included), and every later
// boolean on them, on any thread, would then see other shapes.
template <class Algorithm>
bool runBoolean(Algorithm& algorithm, const TopTools_ListOfShape& arguments,
                const TopTools_ListOfShape& tools, double fuzzy) {
  algorithm.SetArguments(arguments);
  algorithm.SetTools(tools);
  algorithm.SetRunParallel(false);
  algorithm.SetFuzzyValue(fuzzy);
  algorithm.SetNonDestructive(true);
  algorithm.SetGlue(BOPAlgo_GlueOff);
  algorithm.Build();
  return !algorithm.HasErrors();
}

// The pair form: the first shape is the object, the second the tool.
template <class Algorithm>
bool runBoolean(Algorithm& algorithm, const TopoDS_Shape& object, const TopoDS_Shape& tool,
                double fuzzy) {
  TopTools_ListOfShape arguments;
  TopTools_ListOfShape tools;
  arguments.Append(object);
  tools.Append(tool);
  return runBoolean(algorithm, arguments, tools, fuzzy);
}

TopTools_ListOfShape listOf(const TopoDS_Shape& shape) {
  TopTools_ListOfShape list;
  if (!shape.IsNull()) {
    list.Append(shape);
  }
  return list;
}

// The planar faces of a boolean result: its faces that survive repair, then faces built from the
// closed wires that belong to no face.
// Whether a fuzzy run merged vertices of the straight-edged planar face: an edge's line then ends
// up to the fuzzy value away from the vertex that stands for its end. False for a face with any
// other edge or surface (left as the run gave it).
bool hasStrayLineEnds(const TopoDS_Face& face) {
  if (Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face)).IsNull()) return false;
  bool stray = false;
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    if (curve.IsNull() || Handle(Geom_Line)::DownCast(curve).IsNull()) return false;
    const TopoDS_Vertex v0 = TopExp::FirstVertex(edge), v1 = TopExp::LastVertex(edge);
    if (v0.IsNull() || v1.IsNull()) return false;
    if (curve->Value(first).Distance(BRep_Tool::Pnt(v0)) > kStrayLineEndTol ||
        curve->Value(last).Distance(BRep_Tool::Pnt(v1)) > kStrayLineEndTol)
      stray = true;
  }
  return stray;
}

// The face made again on its vertices, so that its lines end where its vertices stand and its
// area is that of its polygon; facing as before. The face itself when it cannot be.
TopoDS_Face rebuiltOnVertices(const TopoDS_Face& face) {
  const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));
  const gp_Pln pln = plane->Pln();
  const gp_XYZ o = pln.Location().XYZ(), n = pln.Axis().Direction().XYZ();
  const OdGePlane odPlane(OdGePoint3d(o.X(), o.Y(), o.Z()), OdGeVector3d(n.X(), n.Y(), n.Z()));
  const HoledPolygon<OdGePoint3d> polygon = OCCUtilities::getHoledPolygon3dOf(face, odPlane, 0.0);
  if (polygon.outer.size() < 3) return face;
  TopoDS_Face rebuilt = OCCUtilities::getFaceOf(polygon, kRebuiltMinEdgeLength, kRebuiltGapTolerance);
  if (rebuilt.IsNull()) return face;
  const double before = OCCUtilities::computeArea(face), after = OCCUtilities::computeArea(rebuilt);
  // A rebuild that lost a loop or a piece is not taken.
  if (!(std::fabs(after - before) <= kRebuiltAreaShare * std::max(before, 1.0))) return face;
  const auto normalOf = [](const TopoDS_Face& f) {
    gp_Dir n = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(f))->Pln().Axis().Direction();
    if (f.Orientation() == TopAbs_REVERSED) n.Reverse();
    return n;
  };
  if (Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(rebuilt)).IsNull()) return face;
  if (normalOf(rebuilt).Dot(normalOf(face)) < 0.0) rebuilt.Reverse();
  return rebuilt;
}

// `repaired`, when given, is set when a face had to be repaired or was built on a wire of the
// result: either may change edges the result shares with the boolean's inputs.
void collectFaces(const TopoDS_Shape& result, std::vector<TopoDS_Face>& faces, bool* repaired = nullptr) {
  const int repairsBefore = faceRepairsOnThisThread();
  for (TopExp_Explorer it(result, TopAbs_FACE); it.More(); it.Next()) {
    TopoDS_Face face = TopoDS::Face(it.Current());
    if (OCCUtilities::fixFace(face, kFaceRepairTol, kFaceRepairTol, kFaceRepairTol)) {
      faces.push_back(hasStrayLineEnds(face) ? rebuiltOnVertices(face) : face);
    }
  }
  for (TopExp_Explorer it(result, TopAbs_WIRE, TopAbs_FACE); it.More(); it.Next()) {
    const TopoDS_Wire wire = TopoDS::Wire(it.Current());
    if (!wire.Closed()) {
      continue;
    }
    if (repaired != nullptr) *repaired = true;
    const TopoDS_Face face = OCCUtilities::buildFaceFrom(wire);
    if (!face.IsNull()) {
      faces.push_back(face);
    }
  }
  if (repaired != nullptr && faceRepairsOnThisThread() != repairsBefore) *repaired = true;
}

template <class Algorithm>
std::vector<TopoDS_Face> planarFaceBoolean(const char* name, const TopoDS_Face& a,
                                           const TopoDS_Face& b, double fuzzy) {
  std::vector<TopoDS_Face> faces;
  occ_guard::run(name, [&] {
    Algorithm algorithm;
    if (runBoolean(algorithm, a, b, fuzzy) && !algorithm.Shape().IsNull()) {
      collectFaces(algorithm.Shape(), faces);
    }
  });
  return faces;
}

// One run of a shape boolean: false when it reported errors; `result` is its shape, or null when
// that is empty.
template <class Algorithm>
bool shapeBooleanRun(const TopoDS_Shape& a, const TopoDS_Shape& b, double fuzzy, TopoDS_Shape& result) {
  Algorithm algorithm;
  const bool succeeded = runBoolean(algorithm, a, b, fuzzy);
  result = succeeded && !OCCUtilities::isEmptyShape(algorithm.Shape()) ? algorithm.Shape() : TopoDS_Shape();
  return succeeded;
}

Bnd_Box boundsOf(const TopoDS_Shape& shape) {
  Bnd_Box bounds;
  BRepBndLib::AddOptimal(shape, bounds, false, false);
  return bounds;
}

// True when the box lies within the other, enlarged by `gap`.
bool boxWithin(const Bnd_Box& inner, const Bnd_Box& outer, double gap) {
  if (inner.IsVoid() || outer.IsVoid()) return false;
  double ix0, iy0, iz0, ix1, iy1, iz1, ox0, oy0, oz0, ox1, oy1, oz1;
  inner.Get(ix0, iy0, iz0, ix1, iy1, iz1);
  outer.Get(ox0, oy0, oz0, ox1, oy1, oz1);
  return ix0 >= ox0 - gap && iy0 >= oy0 - gap && iz0 >= oz0 - gap && ix1 <= ox1 + gap && iy1 <= oy1 + gap &&
         iz1 <= oz1 + gap;
}

// The smallest extent of the shape's bounds.
double thicknessOf(const Bnd_Box& bounds) {
  if (bounds.IsVoid()) return 0.0;
  double x0, y0, z0, x1, y1, z1;
  bounds.Get(x0, y0, z0, x1, y1, z1);
  return std::min({x1 - x0, y1 - y0, z1 - z0});
}

void reportFallback(const char* name, const char* what) {
  const std::string line = std::string(name) + ": " + what + "\n";
  occ_guard::reportLine(line.c_str());
}

// A fuzzy value merges what lies closer than it, and a tool thinner than that can make the run
// fail or swallow the whole argument. A run that reports errors, or a cut that comes out empty
// although the argument reaches outside the tool's bounds, is run again at fuzzy 0; a cut that
// still fails by a tool thinner than the fuzzy value leaves the argument as it was.
template <class Algorithm>
TopoDS_Shape shapeBoolean(const char* name, const TopoDS_Shape& a, const TopoDS_Shape& b,
                          double fuzzy) {
  constexpr bool isCut = std::is_same_v<Algorithm, BRepAlgoAPI_Cut>;
  TopoDS_Shape result;
  occ_guard::run(name, [&] {
    const bool succeeded = shapeBooleanRun<Algorithm>(a, b, fuzzy, result);
    if (fuzzy <= 0.0 || a.IsNull() || b.IsNull()) return;
    const auto emptyRuledOut = [&] { return isCut && !boxWithin(boundsOf(a), boundsOf(b), fuzzy); };
    if (succeeded && (!result.IsNull() || !emptyRuledOut())) return;
    reportFallback(name, succeeded ? "empty at the fuzzy value, run again at fuzzy 0"
                                   : "failed at the fuzzy value, run again at fuzzy 0");
    const bool exact = shapeBooleanRun<Algorithm>(a, b, 0.0, result);
    if (exact && (!result.IsNull() || !emptyRuledOut())) return;
    if (isCut && thicknessOf(boundsOf(b)) < fuzzy) {
      reportFallback(name, "the tool is thinner than the fuzzy value, the argument is kept");
      result = a;
    }
  });
  return result;
}

std::vector<TopoDS_Face> cutFaceByTools(const char* name, const TopoDS_Face& face,
                                        const TopTools_ListOfShape& tools, double fuzzy,
                                        bool requireDone) {
  std::vector<TopoDS_Face> faces;
  occ_guard::run(name, [&] {
    TopTools_ListOfShape arguments;
    arguments.Append(face);
    BRepAlgoAPI_Cut algorithm;
    const bool succeeded = runBoolean(algorithm, arguments, tools, fuzzy);
    if (succeeded && (!requireDone || algorithm.IsDone()) && !algorithm.Shape().IsNull()) {
      collectFaces(algorithm.Shape(), faces);
    }
  });
  return faces;
}

std::vector<TopoDS_Wire> closedWiresOf(const std::vector<TopoDS_Face>& faces) {
  std::vector<TopoDS_Wire> wires;
  for (const TopoDS_Face& face : faces) {
    for (TopExp_Explorer it(face, TopAbs_WIRE); it.More(); it.Next()) {
      const TopoDS_Wire wire = TopoDS::Wire(it.Current());
      if (wire.Closed()) {
        wires.push_back(wire);
      }
    }
  }
  return wires;
}

// The fused shape with coplanar faces and collinear edges merged.
TopoDS_Shape fuseAndUnify(const TopoDS_Shape& a, const TopoDS_Shape& b, double fuzzy) {
  BRepAlgoAPI_Fuse algorithm;
  if (!runBoolean(algorithm, a, b, fuzzy) || algorithm.Shape().IsNull()) {
    return TopoDS_Shape();
  }
  ShapeUpgrade_UnifySameDomain unify(algorithm.Shape(), true, true, false);
  unify.Build();
  return unify.Shape();
}

}  // namespace

std::vector<TopoDS_Edge> occ_internal::getEdges(const TopoDS_Shape& shape, double tolerance) {
  std::vector<TopoDS_Edge> edges;
  if (shape.IsNull()) {
    return edges;
  }
  occ_guard::run(
      "getEdges",
      [&] {
        for (TopExp_Explorer wires(shape, TopAbs_WIRE, TopAbs_FACE); wires.More(); wires.Next()) {
          for (BRepTools_WireExplorer it(TopoDS::Wire(wires.Current())); it.More(); it.Next()) {
            if (OCCUtilities::isValidEdge(it.Current(), tolerance)) {
              edges.push_back(it.Current());
            }
          }
        }
        for (TopExp_Explorer it(shape, TopAbs_EDGE, TopAbs_WIRE); it.More(); it.Next()) {
          const TopoDS_Edge edge = TopoDS::Edge(it.Current());
          if (OCCUtilities::isValidEdge(edge, tolerance)) {
            edges.push_back(edge);
          }
        }
      },
      "getEdges failed!:\n");
  return edges;
}

std::vector<TopoDS_Edge> occ_internal::common(const TopTools_ListOfShape& arguments,
                                              const TopTools_ListOfShape& tools, double fuzzy) {
  std::vector<TopoDS_Edge> edges;
  if (arguments.IsEmpty() || tools.IsEmpty()) {
    return edges;
  }
  occ_guard::run(
      "common",
      [&] {
        BRepAlgoAPI_Common algorithm;
        if (runBoolean(algorithm, arguments, tools, fuzzy)) {
          edges = getEdges(algorithm.Shape(), fuzzy);
        }
      },
      "common failed!:\n");
  return edges;
}

std::vector<TopoDS_Edge> occ_internal::difference(const TopTools_ListOfShape& arguments,
                                                  const TopTools_ListOfShape& tools, double fuzzy) {
  std::vector<TopoDS_Edge> edges;
  if (arguments.IsEmpty() || tools.IsEmpty()) {
    return edges;
  }
  occ_guard::run("difference", [&] {
    BRepAlgoAPI_Cut algorithm;
    if (runBoolean(algorithm, arguments, tools, fuzzy)) {
      edges = getEdges(algorithm.Shape(), fuzzy);
    }
  });
  return edges;
}

std::vector<TopoDS_Edge> OCCUtilities::commonWireWire(const TopoDS_Wire& a, const TopoDS_Wire& b,
                                                      double fuzzy) {
  return common(listOf(a), listOf(b), fuzzy);
}

namespace {

// Whether two shapes whose boxes (tolerances included) these are lie apart by more than a fuzzy
// boolean can close: each box grown by twice the fuzzy value.
bool boxesOutOfReach(Bnd_Box a, Bnd_Box b, double fuzzy) {
  if (a.IsVoid() || b.IsVoid()) return false;
  const double reach = 2.0 * std::max(fuzzy, 0.0) + Precision::Confusion();
  a.Enlarge(reach);
  b.Enlarge(reach);
  return a.IsOut(b);
}

}  // namespace

bool occ_internal::edgesOutOfReach(const TopoDS_Edge& a, const TopoDS_Edge& b, double fuzzy) {
  if (a.IsNull() || b.IsNull()) return false;
  Bnd_Box boxA, boxB;
  BRepBndLib::Add(a, boxA, false);
  BRepBndLib::Add(b, boxB, false);
  return boxesOutOfReach(boxA, boxB, fuzzy);
}

std::vector<TopoDS_Edge> OCCUtilities::commonEdgeEdge(const TopoDS_Edge& a, const TopoDS_Edge& b,
                                                      double fuzzy) {
  // Most pairs the conversion tries are apart: their boolean gives nothing.
  if (edgesOutOfReach(a, b, fuzzy)) return {};
  return common(listOf(a), listOf(b), fuzzy);
}

bool OCCUtilities::edgeOutOfReachOfPlanarFace(const TopoDS_Edge& edge, const TopoDS_Face& face, double fuzzy) {
  if (edge.IsNull() || face.IsNull()) return false;
  if (Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face)).IsNull()) return false;
  Bnd_Box edgeBox, faceBox;
  BRepBndLib::Add(edge, edgeBox, false);
  // The boundary's box, not the face's: bounding the face itself reads its edges' curves on the
  // plane, which costs more than the boolean this test is there to save.
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) BRepBndLib::Add(it.Current(), faceBox, false);
  return boxesOutOfReach(edgeBox, faceBox, fuzzy);
}

std::vector<TopoDS_Edge> OCCUtilities::commonEdgeFaceArea(const TopoDS_Edge& edge,
                                                          const TopoDS_Face& face, double fuzzy) {
  // A boolean of shapes apart gives nothing: most pairs a conversion tries are apart.
  if (edgeOutOfReachOfPlanarFace(edge, face, fuzzy)) return {};
  return common(listOf(edge), listOf(face), fuzzy);
}

std::vector<TopoDS_Edge> OCCUtilities::commonEdgeWire(const TopoDS_Edge& edge,
                                                      const TopoDS_Wire& wire, double fuzzy) {
  // Only the wire's edges within reach of the edge can share a part with it; the others are left
  // out of the boolean, and with none left it is not run.
  Bnd_Box reachOfEdge;
  if (!edge.IsNull()) BRepBndLib::Add(edge, reachOfEdge, false);
  if (!reachOfEdge.IsVoid()) reachOfEdge.Enlarge(2.0 * (2.0 * std::max(fuzzy, 0.0) + Precision::Confusion()));
  TopTools_ListOfShape tools;
  if (!wire.IsNull()) {
    for (BRepTools_WireExplorer it(wire); it.More(); it.Next()) {
      if (it.Current().IsNull()) {
        continue;
      }
      if (!reachOfEdge.IsVoid()) {
        Bnd_Box box;
        BRepBndLib::Add(it.Current(), box, false);
        if (!box.IsVoid() && reachOfEdge.IsOut(box)) {
          continue;
        }
      }
      tools.Append(it.Current());
    }
  }
  return common(listOf(edge), tools, fuzzy);
}

std::vector<TopoDS_Edge> OCCUtilities::commonEdgeCompound(const TopoDS_Edge& edge,
                                                          const TopoDS_Shape& shape, double fuzzy) {
  std::vector<TopoDS_Edge> edges;
  if (edge.IsNull() || shape.IsNull()) {
    return edges;
  }
  // A piece on two wires comes once per wire.
  for (TopExp_Explorer it(shape, TopAbs_WIRE); it.More(); it.Next()) {
    const TopoDS_Wire wire = TopoDS::Wire(it.Current());
    if (wire.IsNull()) {
      continue;
    }
    const std::vector<TopoDS_Edge> pieces = commonEdgeWire(edge, wire, fuzzy);
    edges.insert(edges.end(), pieces.begin(), pieces.end());
  }
  return edges;
}

std::vector<TopoDS_Edge> OCCUtilities::commonEdgeFace(const TopoDS_Edge& edge,
                                                      const TopoDS_Face& face, double fuzzy) {
  return commonEdgeCompound(edge, face, fuzzy);
}

std::vector<TopoDS_Edge> OCCUtilities::commonFaceFace(const TopoDS_Face& a, const TopoDS_Face& b,
                                                      double fuzzy) {
  std::vector<TopoDS_Edge> edges;
  if (a.IsNull() || b.IsNull()) {
    return edges;
  }
  for (TopExp_Explorer first(a, TopAbs_WIRE); first.More(); first.Next()) {
    for (TopExp_Explorer second(b, TopAbs_WIRE); second.More(); second.Next()) {
      const std::vector<TopoDS_Edge> pieces =
          commonWireWire(TopoDS::Wire(first.Current()), TopoDS::Wire(second.Current()), fuzzy);
      edges.insert(edges.end(), pieces.begin(), pieces.end());
    }
  }
  return edges;
}

std::vector<TopoDS_Face> OCCUtilities::commonPlanarFaces(const TopoDS_Face& a, const TopoDS_Face& b,
                                                         double fuzzy) {
  return planarFaceBoolean<BRepAlgoAPI_Common>("commonPlanarFaces", a, b, fuzzy);
}

std::vector<TopoDS_Wire> OCCUtilities::commonPlanarClosedWires(const TopoDS_Wire& a,
                                                               const TopoDS_Wire& b, double fuzzy) {
  return commonPlanarClosedWires(buildFaceFrom(a), buildFaceFrom(b), fuzzy);
}

std::vector<TopoDS_Wire> OCCUtilities::commonPlanarClosedWires(const TopoDS_Face& a, const TopoDS_Face& b,
                                                               double fuzzy) {
  if (a.IsNull() || b.IsNull()) {
    return {};
  }
  return closedWiresOf(commonPlanarFaces(a, b, fuzzy));
}

TopoDS_Shape OCCUtilities::commonShapes(const TopoDS_Shape& a, const TopoDS_Shape& b, double fuzzy) {
  return shapeBoolean<BRepAlgoAPI_Common>("commonShapes", a, b, fuzzy);
}

std::vector<TopoDS_Wire> OCCUtilities::fuseClosedWireWire(const TopoDS_Wire& a, const TopoDS_Wire& b,
                                                          double fuzzy) {
  std::vector<TopoDS_Wire> wires;
  if (!isValidClosedWire(a, kFuseValidityTol) || !isValidClosedWire(b, kFuseValidityTol)) {
    return wires;
  }
  occ_guard::run("fuseClosedWireWire", [&] {
    const TopoDS_Shape unified = fuseAndUnify(a, b, fuzzy);
    if (unified.IsNull()) {
      return;
    }
    for (TopExp_Explorer it(unified, TopAbs_WIRE); it.More(); it.Next()) {
      TopoDS_Wire wire = TopoDS::Wire(it.Current());
      // The fuse rebuilds the wires it splits without their closed flag; a wire that does close
      // is flagged again rather than lost.
      if (!wire.Closed() && BRep_Tool::IsClosed(wire)) {
        wire.Closed(true);
      }
      if (isValidClosedWire(wire, kFuseValidityTol)) {
        wires.push_back(wire);
      }
    }
  });
  return wires;
}

std::vector<TopoDS_Face> OCCUtilities::fuseFaceFace(const TopoDS_Face& a, const TopoDS_Face& b,
                                                    double fuzzy, bool firstFused) {
  std::vector<TopoDS_Face> faces;
  if (!(firstFused || isValidFace(a, kFuseValidityTol)) || !isValidFace(b, kFuseValidityTol)) {
    return faces;
  }
  occ_guard::run("fuseFaceFace", [&] {
    const TopoDS_Shape unified = fuseAndUnify(a, b, fuzzy);
    if (unified.IsNull()) {
      return;
    }
    for (TopExp_Explorer it(unified, TopAbs_FACE); it.More(); it.Next()) {
      const TopoDS_Face face = TopoDS::Face(it.Current());
      if (isValidFace(face, kFuseValidityTol)) {
        faces.push_back(face);
      }
    }
  });
  return faces;
}

TopoDS_Shape OCCUtilities::fuseSolids(const std::vector<TopoDS_Solid>& solids, double fuzzy) {
  TopoDS_Shape result;
  if (solids.empty()) {
    return result;
  }
  occ_guard::run("fuseSolids", [&] {
    // Open: not yet touched by the union. Merged: inside it. Apart: overlaps the union but their
    // fuse came out empty, so it is kept as it is rather than lost.
    enum class Entry { Open, Merged, Apart };
    std::vector<Entry> entries(solids.size(), Entry::Open);
    entries[0] = Entry::Merged;
    TopoDS_Shape fused = solids[0];
    bool grew = true;
    // Each pass either merges one more entry or ends, so there are at most as many passes as
    // solids.
    while (grew) {
      grew = false;
      for (std::size_t i = 1; i < solids.size(); ++i) {
        if (entries[i] != Entry::Open) {
          continue;
        }
        if (isEmptyShape(commonShapes(fused, solids[i], fuzzy))) {
          continue;
        }
        BRepAlgoAPI_Fuse algorithm;
        if (!runBoolean(algorithm, fused, solids[i], fuzzy)) {
          throw Standard_Failure();
        }
        if (isEmptyShape(algorithm.Shape())) {
          entries[i] = Entry::Apart;
          continue;
        }
        fused = algorithm.Shape();
        entries[i] = Entry::Merged;
        // Solids passed over before may touch what the union has just gained.
        grew = true;
        break;
      }
    }
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    builder.Add(compound, fused);
    for (std::size_t i = 1; i < solids.size(); ++i) {
      if (entries[i] != Entry::Merged) {
        builder.Add(compound, solids[i]);
      }
    }
    result = compound;
  });
  return result;
}

std::vector<TopoDS_Edge> OCCUtilities::differenceEdgeEdge(const TopoDS_Edge& a, const TopoDS_Edge& b,
                                                          double fuzzy) {
  return difference(listOf(a), listOf(b), fuzzy);
}

std::vector<TopoDS_Edge> OCCUtilities::differenceEdgeFaceArea(const TopoDS_Edge& edge,
                                                              const TopoDS_Face& face,
                                                              double fuzzy) {
  return difference(listOf(edge), listOf(face), fuzzy);
}

std::vector<TopoDS_Edge> OCCUtilities::differenceEdgeListEdge(const TopoDS_Edge& edge,
                                                              const std::vector<TopoDS_Edge>& tools,
                                                              double fuzzy) {
  TopTools_ListOfShape toolList;
  for (const TopoDS_Edge& tool : tools) {
    if (!tool.IsNull()) {
      toolList.Append(tool);
    }
  }
  return difference(listOf(edge), toolList, fuzzy);
}

std::vector<TopoDS_Edge> OCCUtilities::differenceEdgeWireArea(const TopoDS_Edge& edge,
                                                              const TopoDS_Wire& wire,
                                                              double fuzzy) {
  if (edge.IsNull() || wire.IsNull()) {
    return {};
  }
  const TopoDS_Face face = buildFaceFrom(wire);
  if (face.IsNull()) {
    return {};
  }
  return differenceEdgeFaceArea(edge, face, fuzzy);
}

std::vector<TopoDS_Face> OCCUtilities::differencePlanarFaces(const TopoDS_Face& a,
                                                             const TopoDS_Face& b, double fuzzy) {
  return planarFaceBoolean<BRepAlgoAPI_Cut>("differencePlanarFaces", a, b, fuzzy);
}

namespace {

// The toolkit's run of a planar face boolean alone, reporting nothing: null shape when it reported
// errors or gave nothing; `ran` false when it raised.
struct PlanarFaceRun {
  TopoDS_Shape shape;
  bool ran = false;
};

template <class Algorithm>
PlanarFaceRun runPlanarFaceBoolean(const TopoDS_Face& a, const TopoDS_Face& b, double fuzzy) {
  PlanarFaceRun run;
  try {
    Algorithm algorithm;
    if (runBoolean(algorithm, a, b, fuzzy)) run.shape = algorithm.Shape();
    run.ran = true;
  } catch (...) {
    run.ran = false;
  }
  return run;
}

// The faces of a run as `planarFaceBoolean` makes them of its own run, under the same guard.
std::vector<TopoDS_Face> planarFacesOfRun(const char* name, const PlanarFaceRun& run, bool& repaired) {
  std::vector<TopoDS_Face> faces;
  occ_guard::run(name, [&] {
    if (!run.shape.IsNull()) collectFaces(run.shape, faces, &repaired);
  });
  return faces;
}

}  // namespace

std::vector<TopoDS_Face> OCCUtilities::commonAndRestOfPlanarFaces(const TopoDS_Face& a, const TopoDS_Face& b,
                                                                  double fuzzy, bool beside,
                                                                  std::vector<TopoDS_Face>& rest) {
  rest.clear();
  auto hasFace = [](const std::vector<TopoDS_Face>& faces) {
    return std::any_of(faces.begin(), faces.end(), [](const TopoDS_Face& f) { return !f.IsNull(); });
  };
  auto inTurn = [&] {
    std::vector<TopoDS_Face> common = commonPlanarFaces(a, b, fuzzy);
    if (hasFace(common)) rest = differencePlanarFaces(a, b, fuzzy);
    return common;
  };
  if (!beside) return inTurn();
  // Both runs only read the two faces (non-destructive); the faces of the common are made once
  // the difference's run is over, since a repair among them may change edges the faces share.
  PlanarFaceRun cut;
  std::thread difference;
  try {
    difference = std::thread([&] { cut = runPlanarFaceBoolean<BRepAlgoAPI_Cut>(a, b, fuzzy); });
  } catch (const std::system_error&) {
    return inTurn();
  }
  const PlanarFaceRun run = runPlanarFaceBoolean<BRepAlgoAPI_Common>(a, b, fuzzy);
  difference.join();
  if (!run.ran) return inTurn();
  bool repaired = false;
  std::vector<TopoDS_Face> common = planarFacesOfRun("commonPlanarFaces", run, repaired);
  if (!hasFace(common)) return common;
  // After a repair the difference is made again on the faces as they are now, as in turn.
  if (repaired || !cut.ran) {
    rest = differencePlanarFaces(a, b, fuzzy);
  } else {
    bool ignored = false;
    rest = planarFacesOfRun("differencePlanarFaces", cut, ignored);
  }
  return common;
}

std::vector<TopoDS_Face> OCCUtilities::differencePlanarFaces(const TopoDS_Face& a,
                                                             const std::vector<TopoDS_Face>& tools,
                                                             double fuzzy) {
  if (tools.empty()) return {a};
  TopTools_ListOfShape list;
  for (const TopoDS_Face& tool : tools)
    if (!tool.IsNull()) list.Append(tool);
  return cutFaceByTools("differencePlanarFaces", a, list, fuzzy, false);
}

std::vector<TopoDS_Wire> OCCUtilities::differencePlanarClosedWires(const TopoDS_Wire& a,
                                                                   const TopoDS_Wire& b,
                                                                   double fuzzy) {
  const TopoDS_Face first = buildFaceFrom(a);
  const TopoDS_Face second = buildFaceFrom(b);
  if (first.IsNull() || second.IsNull()) {
    return {};
  }
  return closedWiresOf(differencePlanarFaces(first, second, fuzzy));
}

std::vector<TopoDS_Face> OCCUtilities::differenceFaceHalfSpaces(const TopoDS_Face& face,
                                                                const TopoDS_Solid& first,
                                                                const TopoDS_Solid& second,
                                                                double fuzzy) {
  TopTools_ListOfShape tools;
  if (!first.IsNull()) {
    tools.Append(first);
  }
  if (!second.IsNull()) {
    tools.Append(second);
  }
  return cutFaceByTools("differenceFaceHalfSpaces", face, tools, fuzzy, false);
}

std::vector<TopoDS_Face> OCCUtilities::cutFaceBySolid(const TopoDS_Face& face,
                                                      const TopoDS_Solid& solid, double fuzzy) {
  TopTools_ListOfShape tools;
  tools.Append(solid);  // even a null solid: the algorithm reports it
  return cutFaceByTools("cutFaceBySolid", face, tools, fuzzy, true);
}

TopoDS_Shape OCCUtilities::differenceShapes(const TopoDS_Shape& a, const TopoDS_Shape& b,
                                            double fuzzy) {
  return shapeBoolean<BRepAlgoAPI_Cut>("differenceShapes", a, b, fuzzy);
}

bool OCCUtilities::EdgeContainsEdge(const TopoDS_Edge& a, const TopoDS_Edge& b, double tolerance) {
  const std::vector<TopoDS_Edge> shared = commonEdgeEdge(a, b, tolerance);
  if (shared.size() != 1) {
    return false;
  }
  return differenceEdgeEdge(shared.front(), b, kEdgeContainsFuzzy).empty();
}
