#pragma once
// The records of a level's wall network: each wall of the level with the junctions where other
// walls meet it (sorted by their parameter along the wall), the gap links between parallel walls
// that the wall graph bridges, and the corner points of a wall's outline sides.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeVector2d.h"

// One place where another wall (or, across a gap, a parallel wall) meets this one.
struct WallJunction {
  OdDbObjectId otherWallId;  // the wall met here; null for the end of a gap link
  OdGePoint2d point;
  // Along this wall's centre line: 0 at the start, 1 at the end, beyond them outside the line.
  double param = 0.0;
  OdDbObjectId secondRef;  // the wall at the other end of a gap link; null otherwise
  std::int32_t vertexIndex = -1;  // the junction's vertex while the wall graph is built
  std::int32_t reserved = 0;
};

// The option record of the wall network pass.
struct WallPassOptions {
  // Footprints from the centre line stretched to the wall's junctions rather than the plain one.
  bool stretchToJunctions = false;
};

// What the pass reads of a wall: its centre line, its side and its width.
struct WallGeometry {
  bool isWall = false;  // false for an id that does not open
  OdGeLineSeg2d centerLine{OdGePoint2d(), OdGePoint2d()};
  OdGeVector2d perpDir;
  double width = 0.0;
};
using WallGeometryLookup = std::function<WallGeometry(const OdDbObjectId&)>;

// One wall of the level with its junctions.
class LevelWallEntry {
public:
  explicit LevelWallEntry(const OdDbObjectId& id) : wallId(id) {}

  // False, changing nothing, for a junction already present (the same other wall, or for a gap
  // junction the same second reference). Otherwise keeps the list sorted by parameter; grew tells
  // whether the junction widened the range of parameters (always for the first).
  bool addJunction(const WallJunction& junction, bool& grew);
  // The wall's centre line, stretched to its junctions (and at a corner to the far face of the
  // other wall) when the options ask; a default segment for a wall that does not open.
  OdGeLineSeg2d extendedCenterLine(const WallPassOptions& options) const;
  // The same with the walls read through the lookup.
  OdGeLineSeg2d extendedCenterLine(const WallPassOptions& options, const WallGeometryLookup& lookup) const;

  OdDbObjectId wallId;
  std::vector<WallJunction> junctions;
  // The stretched centre line as a pass last computed it; out of date whenever the junctions
  // change (whoever changes them says so) and at the start of every pass.
  mutable bool stretchedValid = false;
  mutable OdGeLineSeg2d stretched;
  // Counts the changes of the junctions, so that a pass's index knows which stretched boxes to
  // move.
  mutable std::uint32_t revision = 0;
  // Where the kept pass index hears of the change (null while there is none), so that it need
  // not look at every wall for the few that changed.
  mutable std::shared_ptr<std::vector<const LevelWallEntry*>> changedSink;
  // The entry's place in the wall list as last sorted: the pass index hands its hits back in
  // this order.
  mutable std::uint32_t listPosition = 0;
  // The entry's slot in the network's last logged pass (valid while that log is kept: the wall
  // list has not changed since).
  mutable std::uint32_t logSlot = ~std::uint32_t(0);
  // The entry's item in the kept pass index (valid while that index is kept; checked by the item).
  mutable std::uint32_t indexItem = ~std::uint32_t(0);
  void junctionsChanged() const {
    stretchedValid = false;
    ++revision;
    if (changedSink) changedSink->push_back(this);
  }
};

// A gap between two parallel walls, closed in the wall graph by an edge that belongs to no wall.
struct WallLink {
  OdDbObjectId wallA;
  OdGePoint2d pointA;
  OdDbObjectId wallB;
  OdGePoint2d pointB;
};

// One point of an outline side: the neighbour that fixed it (null while it is a corner of the
// wall's own box).
struct WallCornerPoint {
  OdDbObjectId neighbourId;
  OdGePoint2d point;
};

// The four outline sides of a wall, each an even list of points (pairs are pieces):
// the start end (-U), the side opposite the side point (-V), the finishing end (+U) and the side
// toward the side point (+V).
enum WallSide : int { kSideStart = 0, kSideMinusV = 1, kSideEnd = 2, kSidePlusV = 3 };
using WallSideCorners = std::array<std::vector<WallCornerPoint>, 4>;
