// Floor and ceiling pieces of a space footprint and the cut lines between them.
#include "ifc/convert/vh_ifc_slab_faces.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <Bnd_Box.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "geometry/solid/occ_utilities.h"
#include "ifc/model/vh_ifc_building_element_data.h"
#include "ifc/model/vh_ifc_column_data.h"

namespace {

constexpr double kFuzzy = 0.001;
constexpr double kMinimumArea = 0.01;
// Normals closer than this (rad) count as parallel or opposite.
constexpr double kParallelAngle = 1e-12;

std::vector<TopoDS_Face> largerThan(const std::vector<TopoDS_Face>& faces, double minimumArea) {
  std::vector<TopoDS_Face> kept;
  for (const TopoDS_Face& face : faces)
    if (OCCUtilities::computeArea(face) > minimumArea) kept.push_back(face);
  return kept;
}

// Puts the pieces in place of the face at the position.
void replaceAt(std::vector<TopoDS_Face>& work, std::size_t at, const std::vector<TopoDS_Face>& pieces) {
  work.erase(work.begin() + static_cast<std::ptrdiff_t>(at));
  work.insert(work.begin() + static_cast<std::ptrdiff_t>(at), pieces.begin(), pieces.end());
}

TopoDS_Face transformed(const TopoDS_Face& face, const gp_Trsf& transform) {
  return TopoDS::Face(BRepBuilderAPI_Transform(face, transform, false).Shape());
}

// The covering face of the solid lying against the work face splits it: the common parts go to
// the result, the rest replaces the work face. False when no face of the solid covers any of it.
bool splitByCoveringSolid(std::vector<TopoDS_Face>& work, std::size_t at, const gp_Dir& normal,
                          const TopoDS_Solid& solid, double tolerance, double minimumArea,
                          std::vector<TopoDS_Face>& result) {
  for (TopExp_Explorer shells(solid, TopAbs_SHELL); shells.More(); shells.Next()) {
    for (TopExp_Explorer faces(shells.Current(), TopAbs_FACE); faces.More(); faces.Next()) {
      const TopoDS_Face& covering = TopoDS::Face(faces.Current());
      gp_Dir own;
      if (!OCCUtilities::computeFaceNormal(covering, own) || !own.IsParallel(normal, kParallelAngle)) continue;
      const std::vector<TopoDS_Face> covered =
          largerThan(OCCUtilities::commonPlanarFaces(work[at], covering, tolerance), minimumArea);
      if (covered.empty()) continue;
      result.insert(result.end(), covered.begin(), covered.end());
      replaceAt(work, at, largerThan(OCCUtilities::differencePlanarFaces(work[at], covering, tolerance), minimumArea));
      return true;
    }
  }
  return false;
}

// The edges the outer wire of the first face shares with the second's wires, and the second's
// outer wire with the first's holes.
void appendSharedEdges(const TopoDS_Face& first, const TopoDS_Face& second, std::vector<TopoDS_Edge>& out) {
  const TopoDS_Wire outer = OCCUtilities::outerWireOf(first);
  for (TopExp_Explorer wires(second, TopAbs_WIRE); wires.More(); wires.Next()) {
    const std::vector<TopoDS_Edge> shared =
        OCCUtilities::commonWireWire(outer, TopoDS::Wire(wires.Current()), kFuzzy);
    out.insert(out.end(), shared.begin(), shared.end());
  }
  const TopoDS_Wire otherOuter = OCCUtilities::outerWireOf(second);
  if (otherOuter.IsNull()) return;
  for (TopExp_Explorer wires(first, TopAbs_WIRE); wires.More(); wires.Next()) {
    if (wires.Current().IsEqual(outer)) continue;
    const std::vector<TopoDS_Edge> shared =
        OCCUtilities::commonWireWire(otherOuter, TopoDS::Wire(wires.Current()), kFuzzy);
    out.insert(out.end(), shared.begin(), shared.end());
  }
}

// Every face against the later ones; `each` is called after each face that has an outer wire.
template <class Each>
std::vector<TopoDS_Edge> sharedEdgesOf(const std::vector<TopoDS_Face>& faces, std::size_t firsts, Each each) {
  std::vector<TopoDS_Edge> out;
  for (std::size_t g = 0; g < firsts; ++g) {
    if (OCCUtilities::outerWireOf(faces[g]).IsNull()) continue;
    for (std::size_t i = g + 1; i < faces.size(); ++i) appendSharedEdges(faces[g], faces[i], out);
    each(g, out);
  }
  return out;
}

// The face split by the covering solids (see splitFaceByCoverings).
std::vector<TopoDS_Face> splitFaceBySolids(const TopoDS_Face& face, const std::vector<TopoDS_Solid>& coverings,
                                           double tolerance, double minimumArea) {
  std::vector<TopoDS_Face> result;
  std::vector<TopoDS_Face> work{face};
  for (std::size_t i = 0; i < work.size(); ++i) {
    for (int examinations = 0; examinations < kMaxExaminations && i < work.size(); ++examinations) {
      gp_Dir normal;
      if (!OCCUtilities::computeFaceNormal(work[i], normal)) break;
      bool split = false;
      for (const TopoDS_Solid& covering : coverings) {
        gp_Dir major;
        if (!OCCUtilities::computeMajorFaceNormal(covering, major) || !major.IsParallel(normal, kParallelAngle))
          continue;
        if ((split = splitByCoveringSolid(work, i, normal, covering, tolerance, minimumArea, result))) break;
      }
      if (!split) break;
    }
  }
  for (const TopoDS_Face& rest : work)
    if (OCCUtilities::computeArea(rest) > minimumArea) result.push_back(rest);
  return result;
}

}  // namespace

std::vector<TopoDS_Solid> coveringSolidsOf(const std::vector<std::shared_ptr<VhIfcCoveringData>>& coverings) {
  std::vector<TopoDS_Solid> solids;
  for (const auto& covering : coverings)
    if (covering && !covering->Solid().IsNull()) solids.push_back(covering->Solid());
  return solids;
}

std::vector<std::shared_ptr<VhIfcSpaceSlabFace>> buildSpaceSlabFaces(
    const VhIfcSpaceFootPrintData& footprint, const std::vector<std::shared_ptr<VhIfcSlabFootPrintData>>& slabs,
    const std::vector<std::shared_ptr<VhIfcCoveringData>>& coverings, double elevation, bool floor) {
  return buildSpaceSlabFaces(footprint.face, slabs, coveringSolidsOf(coverings), elevation, floor);
}

std::vector<std::shared_ptr<VhIfcSpaceSlabFace>> buildSpaceSlabFaces(
    const TopoDS_Face& face, const std::vector<std::shared_ptr<VhIfcSlabFootPrintData>>& slabs,
    const std::vector<TopoDS_Solid>& coverings, double elevation, bool floor) {
  // Other spaces' tasks cut the same slab footprints: the booleans here work on copies.
  std::vector<TopoDS_Face> slabFaces;
  slabFaces.reserve(slabs.size());
  for (const auto& slab : slabs) slabFaces.push_back(TopoDS::Face(BRepBuilderAPI_Copy(slab->face).Shape()));

  std::vector<std::shared_ptr<VhIfcSpaceSlabFace>> result;
  std::vector<TopoDS_Face> work{face};
  for (std::size_t f = 0; f < work.size(); ++f) {
    int examinations = 0;
    for (std::size_t s = 0; s < slabs.size() && f < work.size();) {
      const std::vector<TopoDS_Face> common = OCCUtilities::commonPlanarFaces(work[f], slabFaces[s], kFuzzy);
      bool taken = false;
      for (const TopoDS_Face& part : common) {
        if (OCCUtilities::computeArea(part) <= kMinimumArea) continue;
        taken = true;
        // A ceiling's coverings hang under its slab, which may lie above the storey's top.
        gp_Trsf toSlab;
        double x0, y0, zMin, x1, y1, zMax;
        const Bnd_Box box = slabs[s]->slab() ? slabs[s]->slab()->BBox() : Bnd_Box();
        if (!floor && OCCUtilities::isValid(box)) {
          box.Get(x0, y0, zMin, x1, y1, zMax);
          if (elevation < zMin) toSlab.SetTranslation(gp_Vec(0.0, 0.0, zMin - elevation));
        }
        const gp_Trsf back = toSlab.Inverted();
        for (const TopoDS_Face& piece :
             splitFaceBySolids(transformed(part, toSlab), coverings, kFuzzy, kMinimumArea))
          result.push_back(std::make_shared<VhIfcSpaceSlabFace>(slabs[s]->slab(), transformed(piece, back)));
      }
      if (!taken) {
        ++s;
        continue;
      }
      replaceAt(work, f, largerThan(OCCUtilities::differencePlanarFaces(work[f], slabFaces[s], kFuzzy), kMinimumArea));
      if (++examinations >= kMaxExaminations) break;
      s = 0;
    }
  }
  for (const TopoDS_Face& rest : work)
    if (OCCUtilities::computeArea(rest) > kMinimumArea)
      result.push_back(std::make_shared<VhIfcSpaceSlabFace>(nullptr, rest));
  return result;
}

std::vector<TopoDS_Face> splitFaceByCoverings(const TopoDS_Face& face,
                                              const std::vector<std::shared_ptr<VhIfcCoveringData>>& coverings,
                                              double tolerance, double minimumArea) {
  return splitFaceBySolids(face, coveringSolidsOf(coverings), tolerance, minimumArea);
}

std::vector<TopoDS_Edge> innerEdgesOfSubFaces(const std::vector<std::shared_ptr<VhIfcSpaceSlabSubFace>>& subFaces) {
  if (subFaces.size() < 2) return {};
  std::vector<TopoDS_Face> faces;
  for (const auto& sub : subFaces) faces.push_back(sub->face);
  return sharedEdgesOf(faces, faces.size() - 1, [](std::size_t, std::vector<TopoDS_Edge>&) {});
}

std::vector<TopoDS_Edge> innerEdgesOfSlabFaces(const std::vector<std::shared_ptr<VhIfcSpaceSlabFace>>& pieces) {
  std::vector<TopoDS_Face> faces;
  for (const auto& piece : pieces) faces.push_back(piece->face);
  return sharedEdgesOf(faces, faces.size(), [&](std::size_t g, std::vector<TopoDS_Edge>& out) {
    const std::vector<TopoDS_Edge> inner = innerEdgesOfSubFaces(pieces[g]->subFaces);
    out.insert(out.end(), inner.begin(), inner.end());
  });
}
