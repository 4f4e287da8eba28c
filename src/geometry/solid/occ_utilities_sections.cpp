// OCCUtilities: sections of solids and faces by planes, faces split by planes, coplanar faces
// fused, and the solids pulled out of composite shapes.

#include <algorithm>
#include <iostream>
#include <numeric>

#include <BOPAlgo_GlueEnum.hxx>
#include <BOPAlgo_Splitter.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Precision.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/occ_utilities_impl.h"

using namespace occ_internal;

namespace {

// The single-threaded, in-place, unglued options every toolkit boolean runs with.
template <class Algorithm>
void setOptions(Algorithm& algorithm, double fuzzy) {
  algorithm.SetRunParallel(false);
  algorithm.SetFuzzyValue(fuzzy);
  algorithm.SetNonDestructive(false);
  algorithm.SetGlue(BOPAlgo_GlueOff);
}

// The section edges of a shape by a plane, in explorer order; empty when the section fails.
std::vector<TopoDS_Edge> sectionEdges(const TopoDS_Shape& shape, const gp_Pln& plane) {
  BRepAlgoAPI_Section section(shape, plane, false);
  setOptions(section, kSectionFuzzy);
  section.Build();
  std::vector<TopoDS_Edge> edges;
  if (!section.IsDone() || section.Shape().IsNull()) return edges;
  for (TopExp_Explorer it(section.Shape(), TopAbs_EDGE); it.More(); it.Next()) {
    if (!it.Current().IsNull()) edges.push_back(TopoDS::Edge(it.Current()));
  }
  return edges;
}

// The faces grouped by bounding boxes that touch within the fuzzy value (and the faces' own
// tolerances), directly or through other faces: faces of different groups are certainly apart.
// Groups come in the order of their first face, each listing its faces in input order.
std::vector<std::vector<std::size_t>> touchingClusters(const std::vector<TopoDS_Face>& faces, double fuzzy) {
  std::vector<Bnd_Box> boxes(faces.size());
  for (std::size_t k = 0; k < faces.size(); ++k) {
    if (faces[k].IsNull()) continue;  // a void box meets nothing
    BRepBndLib::Add(faces[k], boxes[k], false);
    boxes[k].Enlarge(fuzzy + Precision::Confusion());
  }
  std::vector<std::size_t> parent(faces.size());
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  const auto root = [&](std::size_t k) {
    while (parent[k] != k) k = parent[k] = parent[parent[k]];
    return k;
  };
  // Sweep along x: only boxes whose x ranges overlap are compared.
  std::vector<std::size_t> byXmin;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    if (!boxes[k].IsVoid()) byXmin.push_back(k);
  }
  const auto xmin = [&](std::size_t k) { return boxes[k].CornerMin().X(); };
  std::sort(byXmin.begin(), byXmin.end(), [&](std::size_t a, std::size_t b) { return xmin(a) < xmin(b); });
  for (std::size_t i = 0; i < byXmin.size(); ++i) {
    const std::size_t a = byXmin[i];
    const double xmax = boxes[a].CornerMax().X();
    for (std::size_t j = i + 1; j < byXmin.size() && xmin(byXmin[j]) <= xmax; ++j) {
      const std::size_t b = byXmin[j];
      if (!boxes[a].IsOut(boxes[b])) {
        const std::size_t ra = root(a), rb = root(b);
        parent[std::max(ra, rb)] = std::min(ra, rb);
      }
    }
  }
  std::vector<std::vector<std::size_t>> clusters;
  std::vector<std::size_t> clusterOfRoot(faces.size(), faces.size());
  for (std::size_t k = 0; k < faces.size(); ++k) {
    const std::size_t r = root(k);
    if (clusterOfRoot[r] == faces.size()) {
      clusterOfRoot[r] = clusters.size();
      clusters.emplace_back();
    }
    clusters[clusterOfRoot[r]].push_back(k);
  }
  return clusters;
}

TopoDS_Shape unified(const TopoDS_Shape& shape) {
  ShapeUpgrade_UnifySameDomain unify(shape, true, true, false);
  unify.Build();
  return unify.Shape();
}

}  // namespace

std::vector<TopoDS_Face> OCCUtilities::fuseCoplanarFaces(const std::vector<TopoDS_Face>& faces,
                                                         double fuzzy) {
  if (faces.size() < 2) return faces;
  BRepAlgoAPI_Fuse fuse;
  setOptions(fuse, fuzzy);
  // Each cluster is fused one face after the other, as one accumulated shape; a face whose pass
  // fails is left out. Faces of different clusters cannot meet, so fusing them into one another
  // would add nothing but time: the accumulated shape grows with every face, and a section of a
  // thousand separate walls would cost a thousand ever larger passes.
  BRep_Builder builder;
  TopoDS_Compound fused;
  builder.MakeCompound(fused);
  for (const std::vector<std::size_t>& cluster : touchingClusters(faces, fuzzy)) {
    TopTools_ListOfShape accumulated;
    accumulated.Append(faces[cluster.front()]);
    for (std::size_t k = 1; k < cluster.size(); ++k) {
      occ_guard::run("fuseCoplanarFaces", [&] {
        TopTools_ListOfShape tools;
        tools.Append(faces[cluster[k]]);
        fuse.SetArguments(accumulated);
        fuse.SetTools(tools);
        fuse.Build();
        if (fuse.HasErrors() || fuse.Shape().IsNull()) return;
        const TopoDS_Shape result = fuse.Shape();
        accumulated.Clear();
        accumulated.Append(result);
      });
    }
    if (!accumulated.First().IsNull()) builder.Add(fused, accumulated.First());
  }
  TopoDS_Shape shape;
  occ_guard::run("fuseCoplanarFaces", [&] { shape = unified(fused); });
  std::vector<TopoDS_Face> result;
  if (shape.IsNull()) return result;
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) result.push_back(TopoDS::Face(it.Current()));
  return result;
}

TopoDS_Solid OCCUtilities::fuseCoplanarSolidFaces(const TopoDS_Solid& solid) {
  TopoDS_Solid result;
  if (solid.IsNull()) return result;
  occ_guard::run("fuseCoplanarSolidFaces", [&] {
    TopoDS_Shape shape;
    occ_guard::run("fuseCoplanarSolidFaces", [&] { shape = unified(solid); });
    std::vector<TopoDS_Solid> solids;
    retrieveSolidsOfShape(shape, solids);
    if (!solids.empty()) result = solids.front();
  });
  return result;
}

std::vector<TopoDS_Face> OCCUtilities::sectionSolidsByPlane(const std::vector<TopoDS_Solid>& solids,
                                                            const gp_Pln& plane) {
  std::vector<TopoDS_Face> collected;
  for (const TopoDS_Solid& solid : solids) {
    occ_guard::run("sectionSolidsByPlane", [&] {
      const std::vector<TopoDS_Edge> edges = sectionEdges(solid, plane);
      std::vector<TopoDS_Wire> closed, open;
      getMinimalCycles(edges, plane, closed, open);
      for (const TopoDS_Face& face : computeFacesFrom(closed)) {
        if (!face.IsNull()) collected.push_back(face);
      }
    });
  }
  if (collected.empty()) return collected;
  return fuseCoplanarFaces(collected, 0.0);
}

std::vector<TopoDS_Edge> OCCUtilities::sectionFaceByPlane(const TopoDS_Face& face, const gp_Pln& plane) {
  std::vector<TopoDS_Edge> edges;
  occ_guard::run("sectionFaceByPlane", [&] { edges = sectionEdges(face, plane); });
  return edges;
}

std::vector<TopoDS_Face> OCCUtilities::splitFace(const TopoDS_Face& face, const std::vector<gp_Pln>& planes,
                                                 double fuzzy) {
  std::vector<TopoDS_Face> pieces;
  if (face.IsNull()) return pieces;
  occ_guard::run("splitFace", [&] {
    TopTools_ListOfShape arguments, tools;
    arguments.Append(face);
    for (const gp_Pln& plane : planes) tools.Append(BRepBuilderAPI_MakeFace(plane).Face());
    BOPAlgo_Splitter splitter;
    splitter.SetArguments(arguments);
    splitter.SetTools(tools);
    setOptions(splitter, fuzzy);
    splitter.Perform();
    if (splitter.HasErrors()) {
      std::cout << "BOPAlgo_Splitter error " << std::endl;
      return;
    }
    // Each piece keeps its holes: a hole is never handed back as a face of its own, so the areas
    // of the pieces add up to the area of the face.
    for (TopExp_Explorer it(splitter.Shape(), TopAbs_FACE); it.More(); it.Next()) {
      const TopoDS_Face piece = TopoDS::Face(it.Current());
      const TopoDS_Wire outer = BRepTools::OuterWire(piece);
      if (outer.IsNull() || !BRep_Tool::IsClosed(outer)) continue;
      std::vector<TopoDS_Wire> holes;
      for (TopExp_Explorer w(piece, TopAbs_WIRE); w.More(); w.Next()) {
        const TopoDS_Wire wire = TopoDS::Wire(w.Current());
        if (!wire.IsSame(outer) && BRep_Tool::IsClosed(wire)) holes.push_back(wire);
      }
      const TopoDS_Face built = holes.empty() ? buildFaceFrom(outer) : buildFaceFrom(outer, holes);
      if (!built.IsNull()) pieces.push_back(built);
    }
  });
  return pieces;
}

void OCCUtilities::retrieveSolidsOfShape(const TopoDS_Shape& shape, std::vector<TopoDS_Solid>& solids) {
  if (shape.IsNull()) return;
  switch (shape.ShapeType()) {
    case TopAbs_COMPOUND:
      retrieveSolidsOfCompound(TopoDS::Compound(shape), solids);
      break;
    case TopAbs_COMPSOLID:
      retrieveSolidsOfCompSolid(TopoDS::CompSolid(shape), solids);
      break;
    case TopAbs_SOLID: {
      TopoDS_Solid solid = TopoDS::Solid(shape);
      if (fixSolid(solid, kRetrievedSolidRepairTol, kRetrievedSolidRepairTol, kRetrievedSolidRepairTol)) {
        solids.push_back(solid);
      }
      break;
    }
    default:
      break;
  }
}

void OCCUtilities::retrieveSolidsOfCompSolid(const TopoDS_CompSolid& compSolid,
                                             std::vector<TopoDS_Solid>& solids) {
  if (compSolid.IsNull()) return;
  for (TopExp_Explorer it(compSolid, TopAbs_SOLID); it.More(); it.Next()) retrieveSolidsOfShape(it.Current(), solids);
}

void OCCUtilities::retrieveSolidsOfCompound(const TopoDS_Compound& compound, std::vector<TopoDS_Solid>& solids) {
  if (compound.IsNull()) return;
  for (TopExp_Explorer it(compound, TopAbs_COMPSOLID); it.More(); it.Next()) {
    retrieveSolidsOfCompSolid(TopoDS::CompSolid(it.Current()), solids);
  }
  for (TopExp_Explorer it(compound, TopAbs_SOLID, TopAbs_COMPSOLID); it.More(); it.Next()) {
    retrieveSolidsOfShape(it.Current(), solids);
  }
  std::vector<TopoDS_Face> looseFaces;
  for (TopExp_Explorer it(compound, TopAbs_FACE, TopAbs_SHELL); it.More(); it.Next()) {
    looseFaces.push_back(TopoDS::Face(it.Current()));
  }
  if (looseFaces.empty()) return;
  TopoDS_Shape sewn;
  buildSolidFrom(looseFaces, sewn, kLooseFaceSewingTol);
  if (sewn.IsNull()) return;
  if (sewn.ShapeType() == TopAbs_SOLID) {
    solids.push_back(TopoDS::Solid(sewn));
  } else {
    retrieveSolidsOfShape(sewn, solids);
  }
}
