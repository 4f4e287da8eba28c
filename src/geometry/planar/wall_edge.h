#pragma once
// WallEdge: an edge of a level region's outline that remembers the object (as a rule a wall) it
// came from, either through the wall-graph edge it was made from or through a stored owner id.
// A plain value; copies share the graph edge.

#include <memory>
#include <unordered_map>
#include <vector>

#include "od/db/OdDbObjectId.h"
#include "od/base/OdTypes.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeTol.h"

struct GraphWallEdge;

// The level model's per-wall record, read by WallEdge::toObjectSegment.
struct WallHeightData {
  OdInt32 wallType = 0;
  double widthShareCounted = 0.0;    // count flag true
  double widthShareUncounted = 0.0;  // count flag false
  double startHeight = 0.0;          // type-1 walls only
  double endHeight = 0.0;
  double secondShareCounted = 0.0;
  double secondShareUncounted = 0.0;
};

using WallHeightMap = std::unordered_map<OdDbObjectId, WallHeightData>;

// One side of an owner wall as a region edge sees it.
struct WallEdgeSideData {
  OdDbObjectId ownerId;
  OdGeLineSeg2d segment;
  OdUInt8 flag = 0;
  int wallType = 0;
  double widthShare = 0.0;
  double startHeight = 0.0;
  double endHeight = 0.0;
  double secondShare = 0.0;
};

class WallEdge {
public:
  WallEdge() = default;
  WallEdge(const OdDbObjectId& ownerId, const OdGeLineSeg2d& segment, OdUInt8 flag);
  WallEdge(std::shared_ptr<GraphWallEdge> graphEdge, const OdDbObjectId& ownerId, const OdGeLineSeg2d& segment,
           OdUInt8 flag);

  // The graph edge's wall id when the edge points to one, else the stored id.
  OdDbObjectId ownerId() const;
  OdGeLineSeg2d getSegment() const { return m_segment; }
  void setSegment(const OdGeLineSeg2d& segment) { m_segment = segment; }
  const std::shared_ptr<GraphWallEdge>& graphEdge() const { return m_graphEdge; }
  const OdDbObjectId& storedId() const { return m_objectId; }
  OdUInt8 flag() const { return m_flag; }

  // Same owner, same flag, and the same two ends in either order.
  bool isEqualTo(const WallEdge& other, const OdGeTol& tol) const;
  // Extends target (the edge before this one in a loop) to cover this edge too; edges of one owner
  // always merge, ownerless ones only when collinear and chained.
  bool mergeInto(WallEdge& target) const;
  // The owner's width data for one side, read from the caller's cache only.
  WallEdgeSideData toObjectSegment(bool countFlag, const WallHeightMap& cache) const;

private:
  std::shared_ptr<GraphWallEdge> m_graphEdge;
  OdDbObjectId m_objectId;
  OdGeLineSeg2d m_segment;
  OdUInt8 m_flag = 0;
};

// Consecutive edges that merge become one; a merge across the closing edge leaves the merged edge last.
std::vector<WallEdge> mergeConsecutiveWallEdges(const std::vector<WallEdge>& loop);
