// The sub-faces of a space's floor (ceiling) pieces: each piece cut by the opposite pieces of the
// spaces across its slab (the ceilings of the storey below, the floors of the storey above, as
// their half-width adjusted outlines give them), each cut part marked with the space across;
// parts that would carry one structure and touch are merged, slivers fused into a neighbour.
//
// Runs on the conversion's workers, one space per task: a task writes its own space's footprints
// only, and reads the candidates' faces through copies, since a boolean writes into its inputs.
#include <string>
#include <utility>

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_slab_faces.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_footprints.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc/model/vh_ifc_thermal_package_data.h"

namespace {

constexpr double kBoxMargin = 0.01;
constexpr double kFuzzy = 0.001;
constexpr double kSliverShare = 0.005;  // of the footprint's area
constexpr std::uint8_t kFloorKind = 2;

using SubFacePtr = std::shared_ptr<VhIfcSpaceSlabSubFace>;
using Pieces = std::vector<std::shared_ptr<VhIfcSpaceSlabFace>>;

const Pieces& ownPieces(const VhIfcSpaceFootPrintData& footprint, bool lower) {
  return lower ? footprint.floorFaces : footprint.ceilingFaces;
}
const Pieces& oppositePieces(const VhIfcSpaceFootPrintData& footprint, bool lower) {
  return lower ? footprint.ceilingFaces : footprint.floorFaces;
}

std::vector<TopoDS_Face> nonNull(std::vector<TopoDS_Face> faces) {
  std::erase_if(faces, [](const TopoDS_Face& f) { return f.IsNull(); });
  return faces;
}

// What decides whether two sub-faces carry one structure.
struct MergeKey {
  std::uint8_t elementKind = 0;
  std::uint8_t boundaryKind = 0;
  std::int32_t neighbourId = 0;
  std::int32_t packageId = -1;
  bool operator==(const MergeKey&) const = default;
};

// Whether two planar faces lie apart by more than a fuzzy boolean of them can close: the boxes of
// their boundaries (tolerances included; a planar face lies within its boundary's box), each grown
// by twice the fuzzy value, do not meet. Their common is then empty and they share no edge, which
// their booleans would take longer to tell.
bool facesOutOfReach(const TopoDS_Face& a, const TopoDS_Face& b) {
  Bnd_Box boxes[2];
  const TopoDS_Face* faces[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    if (faces[i]->IsNull() || Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(*faces[i])).IsNull()) return false;
    for (TopExp_Explorer it(*faces[i], TopAbs_EDGE); it.More(); it.Next()) BRepBndLib::Add(it.Current(), boxes[i], false);
    if (boxes[i].IsVoid()) return false;
    boxes[i].Enlarge(2.0 * kFuzzy + Precision::Confusion());
  }
  return boxes[0].IsOut(boxes[1]);
}

std::string guidOf(const std::shared_ptr<VhIfcSpaceData>& space) {
  return space ? space->Guid().toUtf8() : std::string("-");
}

// The two spaces a failure met, after its line.
void reportPair(const std::shared_ptr<VhIfcSpaceData>& space, const std::shared_ptr<VhIfcSpaceData>& candidate) {
  occ_guard::reportLine(("Space0: Globally Unique ID: " + guidOf(space) + "\nSpace1: Globally Unique ID: " +
                         guidOf(candidate) + "\n").c_str());
}

// The merge of one side's cut parts, on their faces (`faces[i]` the i-th part's, made what the part
// becomes): touching parts of one structure (equal keys) become one, a face a fuse gave not
// tested for its validity again as the first of the next fuse (one whose fuse came to nothing
// is); then slivers go into a touching neighbour, one that fuses with none is lost. `left`: the
// parts left, in order. `keys` are read only with two parts or more.
template <class Key>
void mergeParts(std::vector<TopoDS_Face>& faces, std::vector<Key> keys, double footprintArea,
                std::vector<std::size_t>& left) {
  std::vector<std::size_t> working(faces.size());
  for (std::size_t i = 0; i < working.size(); ++i) working[i] = i;
  std::vector<bool> fusedFace(working.size(), false);
  // Faces apart share no edge: their edge test is not run.
  auto touch = [&](const TopoDS_Face& a, const TopoDS_Face& b) {
    return !facesOutOfReach(a, b) && !OCCUtilities::commonFaceFace(a, b, kFuzzy).empty();
  };
  auto fuseInto = [&](std::size_t k, const TopoDS_Face& other) {
    TopoDS_Face& face = faces[working[k]];
    const std::vector<TopoDS_Face> fused = nonNull(OCCUtilities::fuseFaceFace(face, other, kFuzzy, fusedFace[k]));
    fusedFace[k] = fused.size() == 1;
    if (fusedFace[k]) face = fused.front();
    return fusedFace[k];
  };
  if (working.size() >= 2) {
    for (std::size_t k = 0; k < working.size(); ++k)
      for (std::size_t n = k + 1; n < working.size();) {
        if (keys[k] == keys[n] && touch(faces[working[k]], faces[working[n]]) && fuseInto(k, faces[working[n]])) {
          working.erase(working.begin() + static_cast<std::ptrdiff_t>(n));
          keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(n));
          fusedFace.erase(fusedFace.begin() + static_cast<std::ptrdiff_t>(n));
          n = k + 1;
          continue;
        }
        ++n;
      }
  }
  if (footprintArea > 0.0) {
    std::vector<TopoDS_Face> slivers;
    for (std::size_t s = working.size(); s-- > 0;) {
      if (OCCUtilities::computeArea(faces[working[s]]) > kSliverShare * footprintArea) continue;
      slivers.push_back(faces[working[s]]);
      working.erase(working.begin() + static_cast<std::ptrdiff_t>(s));
      fusedFace.erase(fusedFace.begin() + static_cast<std::ptrdiff_t>(s));
    }
    for (const TopoDS_Face& sliver : slivers)
      for (std::size_t k = 0; k < working.size(); ++k)
        if (touch(faces[working[k]], sliver) && fuseInto(k, sliver)) break;
  }
  left = std::move(working);
}

// Whether two lists of keys tell the same pairs of parts apart.
template <class A, class B>
bool sameRelation(const std::vector<A>& a, const std::vector<B>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = i + 1; j < a.size(); ++j)
      if ((a[i] == a[j]) != (b[i] == b[j])) return false;
  return true;
}

// The cut parts of a footprint's pieces, piece after piece.
std::vector<SubFacePtr> cutPartsOf(const VhIfcSpaceFootPrintData& footprint, bool lower) {
  std::vector<SubFacePtr> parts;
  for (const auto& own : ownPieces(footprint, lower))
    if (!own->face.IsNull()) parts.insert(parts.end(), own->subFaces.begin(), own->subFaces.end());
  return parts;
}

}  // namespace

Bnd_Box VhIfcDataReader::slabSubFaceSearchBox(const VhIfcSpaceData& space, bool lower) {
  Bnd_Box search = space.BBox();
  if (!lower)
    for (const auto& footprint : space.FootPrints())
      for (const auto& piece : footprint->ceilingFaces)
        if (!piece->face.IsNull()) BRepBndLib::Add(piece->face, search, Standard_True);
  search.Enlarge(kBoxMargin);
  return search;
}

void VhIfcDataReader::cutFootPrintSlabFaces(const std::shared_ptr<VhIfcSpaceData>& space,
                                            const std::shared_ptr<VhIfcSpaceFootPrintData>& footprint,
                                            const SpaceList& candidates, bool lower, const Bnd_Box& search,
                                            bool beside) {
  for (const auto& own : ownPieces(*footprint, lower)) {
    if (own->face.IsNull()) continue;
    std::vector<TopoDS_Face> pieces{own->face};
    for (const auto& candidate : candidates) {
      if (pieces.empty()) break;
      Bnd_Box box = candidate->BBox();
      if (lower)
        for (const auto& theirs : candidate->FootPrints())
          for (const auto& piece : theirs->ceilingFaces)
            if (!piece->adjustedWallEdgeFace.IsNull())
              BRepBndLib::Add(piece->adjustedWallEdgeFace, box, Standard_True);
      if (!OCCUtilities::isValid(box) || box.IsOut(search)) continue;
      try {
        for (const auto& theirs : candidate->FootPrints()) {
          // The opposite outlines, copied once for every cut made with them.
          std::vector<TopoDS_Face> tools;
          for (const auto& piece : oppositePieces(*theirs, lower))
            if (!piece->adjustedWallEdgeFace.IsNull()) tools.push_back(copiedFace(piece->adjustedWallEdgeFace));
          int examinations = 0;
          for (std::size_t i = 0; i < pieces.size();) {
            bool cut = false;
            for (const TopoDS_Face& tool : tools) {
              if (facesOutOfReach(pieces[i], tool)) continue;
              // Its difference beside it at a position's first try (a try again after a cut
              // mostly finds nothing more).
              std::vector<TopoDS_Face> rest;
              const std::vector<TopoDS_Face> common = nonNull(
                  OCCUtilities::commonAndRestOfPlanarFaces(pieces[i], tool, kFuzzy, beside && examinations == 0, rest));
              if (common.empty()) continue;
              for (const TopoDS_Face& part : common)
                own->subFaces.push_back(
                    std::make_shared<VhIfcSpaceSlabSubFace>(own->slab, footprint->space, part, candidate));
              rest = nonNull(std::move(rest));
              pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
              pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i), rest.begin(), rest.end());
              cut = true;
              break;
            }
            // A cut position is tried again against every opposite piece, a bounded number of
            // times (a fuzzy difference may leave an overlap behind).
            if (cut && ++examinations < kMaxExaminations) continue;
            examinations = 0;
            ++i;
          }
          if (pieces.empty()) break;
        }
      } catch (const Standard_Failure& failure) {
        occ_guard::reportFailure("computeSpaceFootPrintSlabSubFaces", failure);
        reportPair(space, candidate);
      } catch (...) {
        occ_guard::reportFailure("computeSpaceFootPrintSlabSubFaces");
        reportPair(space, candidate);
      }
    }
    for (const TopoDS_Face& rest : pieces)
      own->subFaces.push_back(std::make_shared<VhIfcSpaceSlabSubFace>(own->slab, footprint->space, rest, nullptr));
  }
}

void VhIfcDataReader::mergeFootPrintSlabSubFaces(const std::shared_ptr<VhIfcSpaceFootPrintData>& footprint, bool lower,
                                                 double footprintArea, const SlabSubFaceMergeAhead* merged) {
  auto keyOf = [&](const VhIfcSpaceSlabSubFace& sub) {
    MergeKey key;
    if (!sub.slab) return key;
    const clsThermalStruct situation(kFloorKind, sub.space.get(), sub.adjacentSpace.get());
    key.elementKind = situation.elementKind;
    key.boundaryKind = situation.boundaryKind;
    key.neighbourId = situation.neighbourId;
    if (sub.slab->thermalPackageData()) {
      const auto wrapper = findOrAddPackageWrapper(sub.slab->thermalPackageData());
      if (wrapper && wrapper->package()) key.packageId = wrapper->package()->id;
    }
    return key;
  };
  const std::vector<SubFacePtr> parts = cutPartsOf(*footprint, lower);
  // The package records are found (and added) in the parts' order, merged ahead or not.
  std::vector<MergeKey> keys;
  if (parts.size() >= 2)
    for (const auto& sub : parts) keys.push_back(keyOf(*sub));
  std::vector<TopoDS_Face> faces;
  std::vector<std::size_t> left;
  if (merged && merged->made && merged->parts == parts && (parts.size() < 2 || sameRelation(keys, merged->keys))) {
    faces = merged->faces;
    left = merged->left;
  } else {
    for (const auto& sub : parts) faces.push_back(sub->face);
    mergeParts(faces, std::move(keys), footprintArea, left);
  }
  for (std::size_t i = 0; i < parts.size(); ++i) parts[i]->face = faces[i];
  auto& side = lower ? footprint->floorSubFaces : footprint->ceilingSubFaces;
  std::vector<SubFacePtr> kept;
  for (const std::size_t i : left) kept.push_back(parts[i]);
  side.insert(side.begin(), kept.begin(), kept.end());
}

void VhIfcDataReader::computeSpaceFootPrintSlabSubFaces(const std::shared_ptr<VhIfcSpaceData>& space,
                                                        const SpaceList& candidates, bool lower, bool cutAlready,
                                                        const SlabSubFaceMergeAhead* merged) {
  const Bnd_Box search = slabSubFaceSearchBox(*space, lower);
  if (!OCCUtilities::isValid(search)) return;
  for (const auto& footprint : space->FootPrints()) {
    const double footprintArea = OCCUtilities::computeArea(footprint->face);
    if (!cutAlready) cutFootPrintSlabFaces(space, footprint, candidates, lower, search);
    mergeFootPrintSlabSubFaces(footprint, lower, footprintArea, merged);
  }
}

bool VhIfcDataReader::cutSpaceSlabFacesAhead(const std::shared_ptr<VhIfcSpaceData>& space, const SpaceList& candidates,
                                             SlabSubFaceMergeAhead* merged) {
  // One footprint only: a second one's cuts come after the first one's merge.
  if (space->FootPrints().size() != 1) return false;
  const std::shared_ptr<VhIfcSpaceFootPrintData>& footprint = space->FootPrints().front();
  const Bnd_Box search = slabSubFaceSearchBox(*space, true);
  // As `computeSpaceFootPrintSlabSubFaces`: a search box that is void cuts and merges nothing.
  if (!OCCUtilities::isValid(search)) return true;
  cutFootPrintSlabFaces(space, footprint, candidates, true, search, true);
  if (!merged) return true;
  // The merge on the parts' faces (the parts themselves are left as they are for the turn).
  merged->parts = cutPartsOf(*footprint, true);
  for (const auto& sub : merged->parts) {
    SlabSubFaceMergeAhead::Key key;
    if (sub->slab) {
      const clsThermalStruct situation(kFloorKind, sub->space.get(), sub->adjacentSpace.get());
      key = {true, situation.elementKind, situation.boundaryKind, situation.neighbourId,
             sub->slab->thermalPackageData().get()};
    }
    merged->keys.push_back(key);
    merged->faces.push_back(sub->face);
  }
  mergeParts(merged->faces, merged->keys, OCCUtilities::computeArea(footprint->face), merged->left);
  merged->made = true;
  return true;
}

void VhIfcDataReader::buildSpaceSlabSubFaces(const std::shared_ptr<VhIfcSpaceData>& space, const SpaceList& candidates,
                                             bool lower, bool cutAlready, const SlabSubFaceMergeAhead* merged) {
  computeSpaceFootPrintSlabSubFaces(space, candidates, lower, cutAlready, merged);
  for (const auto& footprint : space->FootPrints()) {
    const std::vector<TopoDS_Edge> inner = innerEdgesOfSubFaces(lower ? footprint->floorSubFaces : footprint->ceilingSubFaces);
    auto& edges = lower ? footprint->floorSubFaceEdges : footprint->ceilingSubFaceEdges;
    edges.insert(edges.begin(), inner.begin(), inner.end());
  }
}
