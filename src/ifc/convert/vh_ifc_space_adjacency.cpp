#include "ifc/convert/vh_ifc_space_adjacency.h"

#include <algorithm>
#include <string>
#include <utility>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>

#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_pair_order.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc/model/vh_ifc_storey_data.h"
#include "od/thread/OdParallelForEach.h"

namespace {

constexpr double kBoxMargin = 0.01;
constexpr double kShortest = 0.01;  // records shorter than this are never paired
constexpr double kFuzzy = 0.001;

using SlabFaces = std::vector<std::shared_ptr<VhIfcSpaceSlabFace>>;

const SlabFaces& piecesOf(const VhIfcSpaceFootPrintData& footprint, bool floor) {
  return floor ? footprint.floorFaces : footprint.ceilingFaces;
}

// The space's box grown by the faces its loops bound on the walked side.
Bnd_Box boxOf(const VhIfcSpaceData& space, bool floor) {
  Bnd_Box box = space.BBox();
  for (const auto& footprint : space.FootPrints())
    for (const auto& piece : piecesOf(*footprint, floor))
      if (!piece->wallEdgeFace.IsNull()) BRepBndLib::Add(piece->wallEdgeFace, box, Standard_True);
  return box;
}

std::string wallKey(const VhIfcSpaceSlabFaceWallEdge& record) {
  return record.element() ? record.element()->Guid().toUtf8() : std::string("-");
}

// The first unpaired record of `space` on the walked side naming the same wall whose line meets
// `line` in exactly one stretch; false when there is none.
struct Match {
  VhIfcWallEdgeLoop* loop = nullptr;
  std::size_t position = 0;
  TopoDS_Edge common;
};
bool findPartner(VhIfcSpaceData& space, bool floor, const std::string& key, const TopoDS_Edge& line, Match& out) {
  for (const auto& footprint : space.FootPrints())
    for (const auto& piece : piecesOf(*footprint, floor))
      for (VhIfcWallEdgeLoop& loop : piece->wallEdgeLoops)
        for (std::size_t m = 0; m < loop.size(); ++m) {
          const VhIfcSpaceSlabFaceWallEdge& candidate = *loop[m];
          if (candidate.adjacentSpace() || wallKey(candidate) != key) continue;
          const TopoDS_Edge other = candidate.orientedEdge();
          if (OCCUtilities::getLengthOfEdge(other) < kShortest) continue;
          std::vector<TopoDS_Edge> common = OCCUtilities::commonEdgeEdge(line, other, kFuzzy);
          if (common.size() != 1) continue;
          out = {&loop, m, common.front()};
          return true;
        }
  return false;
}

// The spaces two paired records belong to, in the order they were paired: they become each
// other's neighbours once the side's pairs are done.
using Met = std::vector<std::pair<std::shared_ptr<VhIfcSpaceData>, std::shared_ptr<VhIfcSpaceData>>>;

// Pairs A's records with B's, each record of A once, a split position examined again.
void pairSpaces(const std::shared_ptr<VhIfcSpaceData>& a, const std::shared_ptr<VhIfcSpaceData>& b, bool floor,
                Met& met) {
  for (const auto& footprint : a->FootPrints())
    for (const auto& piece : piecesOf(*footprint, floor))
      for (VhIfcWallEdgeLoop& loop : piece->wallEdgeLoops)
        for (std::size_t j = 0; j < loop.size();) {
          const VhIfcSpaceSlabFaceWallEdge::Ptr record = loop[j];
          const TopoDS_Edge line = record->orientedEdge();
          if (record->adjacentSpace() || OCCUtilities::getLengthOfEdge(line) < kShortest) {
            ++j;
            continue;
          }
          Match match;
          if (!findPartner(*b, floor, wallKey(*record), line, match)) {
            ++j;
            continue;
          }
          const VhIfcSpaceSlabFaceWallEdge::Ptr partner = (*match.loop)[match.position];
          const TopoDS_Edge partnerLine = partner->orientedEdge();
          const bool changed =
              replaceWallEdgeBySplit(match.common, line, OCCUtilities::computeEdgeDirection(line), record->element(),
                                     record->space(), partner->space(), loop, j);
          replaceWallEdgeBySplit(match.common, partnerLine, OCCUtilities::computeEdgeDirection(partnerLine),
                                 partner->element(), partner->space(), record->space(), *match.loop, match.position);
          met.emplace_back(record->space(), partner->space());
          // The position holds the split's first piece now: examined again (skipped when it is
          // the paired stretch). A split that made no piece left the loop as it was: move on.
          if (!changed) ++j;
        }
}

std::string guidOf(const VhIfcSpaceData& space) { return space.Guid().toUtf8(); }

}  // namespace

std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr> splitWallEdgeByCommonPart(
    const TopoDS_Edge& common, const TopoDS_Edge& unsplit, const gp_Dir& direction,
    const std::shared_ptr<VhIfcProductData>& element, const std::shared_ptr<VhIfcSpaceData>& space,
    const std::shared_ptr<VhIfcSpaceData>& adjacentSpace) {
  std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr> pieces;
  auto keep = [&](const VhIfcSpaceSlabFaceWallEdge::Ptr& record) {
    if (record && !record->orientedEdge().IsNull()) pieces.push_back(record);
  };
  keep(VhIfcSpaceSlabFaceWallEdge::makeFromEdge(direction, common, element, space, adjacentSpace));
  for (const TopoDS_Edge& part : OCCUtilities::differenceEdgeEdge(unsplit, common, kFuzzy))
    keep(VhIfcSpaceSlabFaceWallEdge::makeFromEdge(direction, part, element, space, nullptr));
  SortSubEdges(pieces, unsplit);
  return pieces;
}

bool replaceWallEdgeBySplit(const TopoDS_Edge& common, const TopoDS_Edge& unsplit, const gp_Dir& direction,
                            const std::shared_ptr<VhIfcProductData>& element,
                            const std::shared_ptr<VhIfcSpaceData>& space,
                            const std::shared_ptr<VhIfcSpaceData>& adjacentSpace, VhIfcWallEdgeLoop& loop,
                            std::size_t position) {
  std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr> pieces =
      splitWallEdgeByCommonPart(common, unsplit, direction, element, space, adjacentSpace);
  if (pieces.empty() || position >= loop.size()) return false;
  loop[position] = pieces.front();
  loop.insert(loop.begin() + static_cast<std::ptrdiff_t>(position) + 1, pieces.begin() + 1, pieces.end());
  return true;
}

namespace {

struct Pair {
  std::size_t a, b;
  Met met;
};

// The pairs of one side in the walk's order, each with the spaces it paired.
std::vector<Pair> pairSide(const std::vector<std::shared_ptr<VhIfcSpaceData>>& spaces, bool floor, bool parallel) {
  // The boxes once: pairing changes the spaces' loops, never their faces.
  const std::size_t n = spaces.size();
  std::vector<Bnd_Box> boxes(n);
  for (std::size_t a = 0; a < n; ++a) boxes[a] = boxOf(*spaces[a], floor);
  std::vector<Pair> pairs;
  for (std::size_t a = 0; a < n; ++a) {
    if (!OCCUtilities::isValid(boxes[a])) continue;
    Bnd_Box reach = boxes[a];
    reach.Enlarge(kBoxMargin);
    for (std::size_t b = a + 1; b < n; ++b)
      if (OCCUtilities::isValid(boxes[b]) && !reach.IsOut(boxes[b])) pairs.push_back({a, b, {}});
  }
  auto pair = [&](Pair& p) {
    const auto names = [&] {
      return "Space0: Globally Unique ID: " + guidOf(*spaces[p.a]) + "\nSpace1: Globally Unique ID: " +
             guidOf(*spaces[p.b]) + "\n";
    };
    try {
      pairSpaces(spaces[p.a], spaces[p.b], floor, p.met);
    } catch (const Standard_Failure& failure) {
      occ_guard::reportFailure("computeCommonSpacesWallEdges", failure);
      occ_guard::reportLine(names().c_str());
    } catch (...) {
      occ_guard::reportFailure("computeCommonSpacesWallEdges");
      occ_guard::reportLine(names().c_str());
    }
  };
  if (!parallel) {
    for (Pair& p : pairs) pair(p);
    return pairs;
  }
  // A pair changes its two spaces' records of the side only: each pair waits for the pairs before
  // it that share one of its spaces, so every space sees its pairs in the order of the walk above.
  std::vector<std::pair<std::size_t, std::size_t>> spacesOfPairs;
  for (const Pair& p : pairs) spacesOfPairs.emplace_back(p.a, p.b);
  runPairsInElementOrder(spacesOfPairs, n, [&](std::size_t k) { pair(pairs[k]); });
  return pairs;
}

// The neighbours the side's pairs met, in the walk's order (as if each pair had listed them).
void listNeighbours(const std::vector<Pair>& pairs) {
  for (const Pair& p : pairs)
    for (const auto& [one, other] : p.met) {
      if (one) one->AddNeighbor(other);
      if (other) other->AddNeighbor(one);
    }
}

}  // namespace

void computeCommonSpacesWallEdges(const std::vector<std::shared_ptr<VhIfcSpaceData>>& spaces, bool floor,
                                  bool parallel) {
  listNeighbours(pairSide(spaces, floor, parallel));
}

void computeCommonSpacesWallEdgesOnBothSides(const std::vector<std::shared_ptr<VhIfcSpaceData>>& spaces,
                                             bool parallel) {
  // The floor pieces' records and the ceiling pieces' are apart: with the flag the two sides are
  // paired at once, and the neighbours listed afterwards, the floors' first.
  std::vector<Pair> sides[2];
  const bool floors[2] = {true, false};
  if (parallel) {
    std::size_t indices[2] = {0, 1};
    odParallelForEach(indices, [&](std::size_t k) { sides[k] = pairSide(spaces, floors[k], true); });
  } else {
    for (std::size_t k = 0; k < 2; ++k) sides[k] = pairSide(spaces, floors[k], false);
  }
  listNeighbours(sides[0]);
  listNeighbours(sides[1]);
}
