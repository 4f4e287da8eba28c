// The wall's structure checks for the host: the structure's type against the rooms on the wall's
// two sides, each failed check a marker record (kind 255: element kind 1, group 2, the code).
// 137: a type-5 structure toward an unconditioned room; 138: the same for the second structure
// of a sloped-top wall; 19: a piece longer than 0.8 m between sides the type does not allow.
#include <vector>

#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "engine/vh_entity_data_list.h"
#include "geometry/planar/boundary.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_edge_loop_operations.h"
#include "structures/vh_therm_structure.h"

namespace {

constexpr std::uint8_t kWallElementKind = 1;
constexpr int kWallKind = 1;
constexpr std::uint8_t kCheckGroup = 2;
constexpr std::uint8_t kTypeToUnconditioned = 137;
constexpr std::uint8_t kSecondTypeToUnconditioned = 138;
constexpr std::uint8_t kSidesNotAllowed = 19;
constexpr int kNoType = 9;
constexpr int kZoneType = 5;
constexpr int kZoneLinked = 2;
constexpr double kShortestCheckedPiece = 0.8;
constexpr double kOverlapTolerance = 1e-4;

// What lies on one side of a wall piece.
enum SideCode : int { kConditioned = 0, kUnconditioned = 1, kNoRoom = 2, kOutside = 3 };

struct Piece {
  int code;
  OdGeLineSeg2d segment;
};
struct Pair {
  int first;
  int second;
  OdGeLineSeg2d segment;
};

bool linkedToZonesAtMost(const VhThermStructure* s) { return s && s->zoneLinkMode != kZoneLinked; }

// Whether the pair of side codes (l the piece's own, m the other side's) breaks the rule of the
// structure type; a type-5 structure checks two rules, each adding its marker.
int failedRules(int t, int l, int m, const VhThermStructure* structure) {
  switch (t) {
    case 1:
    case 2:
      return (l == kUnconditioned || m == kUnconditioned || (l == kConditioned && m == kConditioned)) ? 1 : 0;
    case 3:
    case 4:
    case 6:
      return (l == kUnconditioned || m == kUnconditioned) ? 1 : 0;
    case 7:
    case 8:
      return (l == kConditioned || m == kConditioned || (l == kUnconditioned && m == kUnconditioned)) ? 1 : 0;
    case kZoneType: {
      int failed = 0;
      if ((l == kConditioned && m == kConditioned) || (l == kUnconditioned && (m == kUnconditioned || m == kOutside)) ||
          (l == kOutside && m == kUnconditioned))
        ++failed;
      if (linkedToZonesAtMost(structure) ? (l == kUnconditioned || m == kUnconditioned)
                                         : ((l == kConditioned && m == kOutside) || (l == kOutside && m == kConditioned)))
        ++failed;
      return failed;
    }
    default:
      return 0;
  }
}

}  // namespace

void VhWallObj::getEntityData(VhEntityDataList& list) const {
  assertReadEnabled();
  const VhElementHost* host = getEntityDocument(this);
  if (!host || (host->options().layerFlags & VH_OPTIONS_ENERGY_LAYERS) == 0) return;
  const int t = structureType(database(), structureNumber_, structureKind());
  if (t == kNoType) return;
  VhWallNetwork* network = wallNetworkOf(database(), levelId());
  if (!network) return;
  const VhThermStructure* structure = findThermStructure(host, structureNumber_, structureKind());
  const bool unconditionedCounts = host->options().linkToZones != 0;
  const std::uint64_t handle = static_cast<std::uint64_t>(objectId().handle());
  const std::uint64_t levelHandle = levelId().isNull() ? 0 : static_cast<std::uint64_t>(levelId().handle());
  const auto mark = [&](std::uint8_t code) {
    vhEntityData* record = newMarkerEntityData(handle, kWallElementKind, kCheckGroup, levelHandle, code);
    if (!record) {
      list.clear();
      raiseHostError("strVhCadErrMemoryAllocFailed");
    }
    list.append(record);
  };

  std::vector<Piece> pieces;
  for (const WallRoomRegion& r : network->roomRegionsBoundedBy(objectId())) {
    if (!r.region || r.rooms.size() >= 2) continue;
    const std::vector<OdGeLineSeg2d> segments = collectSegmentsOfObject(r.region->axisRegion().loops, objectId());
    if (segments.empty()) continue;
    int code = kNoRoom;
    if (!r.rooms.empty() && r.rooms.front().conditioned) {
      code = kConditioned;
    } else if (!r.rooms.empty()) {
      code = unconditionedCounts ? kUnconditioned : kOutside;
      if (unconditionedCounts) {
        if (t == kZoneType && linkedToZonesAtMost(structure)) mark(kTypeToUnconditioned);
        const VhThermStructure* second = secondStructureNumber_ >= 0
                                             ? findThermStructure(host, secondStructureNumber_, kWallKind)
                                             : nullptr;
        if (wallType_ == kSlopedTop && second && second->kind == kWallKind && second->type == kZoneType &&
            linkedToZonesAtMost(second))
          mark(kSecondTypeToUnconditioned);
      }
    }
    for (const OdGeLineSeg2d& s : segments) pieces.push_back({code, s});
  }

  // Each piece against the pieces before it: what overlaps is a piece between two regions; a
  // piece that overlaps nothing has the outside on its other side.
  const OdGeTol overlapTol(kOverlapTolerance, kOverlapTolerance);
  std::vector<Pair> pairs;
  for (std::size_t i = pieces.size(); i-- > 0;) {
    bool overlapped = false;
    for (std::size_t j = i; j-- > 0;) {
      OdGeLineSeg2d overlap;
      if (VhGeometric::_overlapSegSeg(pieces[i].segment, pieces[j].segment, overlap, overlapTol)) {
        pairs.push_back({pieces[j].code, pieces[i].code, overlap});
        overlapped = true;
      }
    }
    if (overlapped) continue;
    bool inPair = false;
    for (std::size_t k = 0; k < pairs.size() && !inPair; ++k) {
      OdGeLineSeg2d overlap;
      inPair = VhGeometric::_overlapSegSeg(pieces[i].segment, pairs[k].segment, overlap, overlapTol);
    }
    if (!inPair) pairs.push_back({kOutside, pieces[i].code, pieces[i].segment});
  }
  for (const Pair& pair : pairs) {
    if (pair.segment.length() <= kShortestCheckedPiece) continue;
    const int failed = failedRules(t, pair.second, pair.first, structure);
    for (int k = 0; k < failed; ++k) mark(kSidesNotAllowed);
    if (failed > 0) break;
  }
}
