/*
 * Derives a net outline from a loop on the wall axes: clutter is removed, pieces are merged, each
 * owned edge is moved by half its wall's width and the corners are repaired. Removal comes before
 * the move because its wall boxes are centred on the unmoved edges. A loop that falls below three
 * edges at any stage becomes empty, and later stages are skipped. The pruning and repair steps
 * also serve the gross outlines.
 */
#include "geometry/planar/net_outline.h"

#include <cstddef>

#include "geometry/planar/filament.h"
#include "geometry/planar/loop_repair.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/planar_region_tolerances.h"
#include "geometry/planar/vh_geometric.h"
#include "od/ge/OdGeTol.h"

namespace {

double halfLengthOrMin(double h) { return h > kWallBodyMinHalfLength ? h : kWallBodyMinHalfLength; }

}  // namespace

// Fewer than three straight edges enclose no area. The result tells the caller whether anything is
// left to work on.
bool dropCollapsedLoop(std::vector<WallEdge>& loop) {
  if (loop.size() < 3) loop.clear();
  return !loop.empty();
}

// The first owned edge whose level has a manager decides, in the order prev, cur, next; levelId is
// left untouched when none has.
bool findJunctionLevel(const WallEdge& prev, const WallEdge& cur, const WallEdge& next, OdDbObjectId& levelId) {
  for (const WallEdge* e : {&prev, &cur, &next}) {
    const OdDbObjectId owner = e->ownerId();
    if (owner.isNull()) continue;
    const PlanarWallData wall = openWallOwner(owner);
    if (levelHasManager(wall.levelId)) {
      levelId = wall.levelId;
      return true;
    }
  }
  return false;
}

// Corners are joined before crossings are sought: edges moved inward overlap at their corners, and
// the split would take those overlaps for self-crossings.
void repairMovedLoop(std::vector<WallEdge>& loop) {
  if (!dropCollapsedLoop(loop)) return;
  joinLoopCorners(loop);
  if (!dropCollapsedLoop(loop)) return;
  splitSelfIntersections(loop);
  dropCollapsedLoop(loop);
}

void pruneWallEdges(std::vector<WallEdge>& loop) {
  const std::size_t n = loop.size();
  const auto splitLine = [](const WallEdge& e) { return e.ownerId().isNull() && e.flag() != 0; };
  const auto connector = [](const WallEdge& e) { return e.ownerId().isNull() && e.flag() == 0; };
  // A wall's short piece beside a split line stays: the line does not move to a face, and without
  // the piece it would meet the next wall's face inside that wall. So does one that a connector
  // joins to a split line (a corner the move onto the axes could not join).
  const auto towardSplitLine = [&](std::size_t i, std::size_t step) {
    // A step of n - 1 walks backwards round the loop: with n = 5 and i = 0 it looks at 4, then at
    // 8 % 5 = 3.
    const WallEdge& beside = loop[(i + step) % n];
    return splitLine(beside) || (connector(beside) && splitLine(loop[(i + 2 * step) % n]));
  };
  // Worked out for the whole loop beforehand, since the compaction below overwrites entries that
  // later edges would still need as neighbours.
  std::vector<bool> besideSplitLine(n, false);
  for (std::size_t i = 0; i < n; ++i)
    besideSplitLine[i] = !loop[i].ownerId().isNull() && (towardSplitLine(i, n - 1) || towardSplitLine(i, 1));
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const WallEdge& e = loop[i];
    // The exemption covers owned edges only; a short split line is dropped like any other short
    // edge.
    const bool tooShort = e.getSegment().length() < kPruneEdgeLength && !besideSplitLine[i];
    const bool stray = e.ownerId().isNull() && e.flag() == 0;
    if (tooShort || stray) continue;
    if (kept != i) loop[kept] = loop[i];
    ++kept;
  }
  loop.resize(kept);
}

namespace {

// The box of the edge's wall body around the edge; side 0 centres it on the edge (an axis edge),
// +1 or -1 puts half the width on the edge's left or right (a face edge).
bool isInsideWallBox(const OdGeLineSeg2d& segment, const WallEdge& edge, double side) {
  const OdDbObjectId owner = edge.ownerId();
  if (owner.isNull()) return false;
  const PlanarWallData wall = openWallOwner(owner);
  const OdGeLineSeg2d s = edge.getSegment();
  OrientedBox2d box;
  box.centre = s.midPoint();
  const OdGeVector2d dir = s.endPoint() - s.startPoint();
  box.axisU = dir.isZeroLength(OdGeContext::gTol) ? OdGeVector2d::kXAxis : dir.normal(OdGeContext::gTol);
  // Taken from the wall's own perpendicular, whereas the sideways shift below follows the edge's
  // direction, so that side keeps its meaning of left or right of the edge.
  box.axisV = wall.perpDir.isZeroLength(OdGeContext::gTol) ? OdGeVector2d::kYAxis : wall.perpDir;
  box.halfU = halfLengthOrMin(s.length() / 2.0);
  if (side == 0.0) {
    box.halfV = halfLengthOrMin(wall.width / 2.0);
  } else {
    // Half the width is covered, from the edge outward to one side: for width 0.4 and side 1 the
    // centre moves 0.1 to the left and halfV is 0.1, covering 0 to 0.2. With side 0 the same wall
    // covers -0.2 to 0.2.
    box.halfV = halfLengthOrMin(wall.width / 4.0);
    box.centre += box.axisU.perpVector() * (side * wall.width / 4.0);
  }
  return box.containsSegment(segment);
}

void removeEdgesInsideWallBoxes(std::vector<WallEdge>& loop, double side) {
  removeEdgesReconnecting(
      loop,
      [side](const WallEdge& prev, const WallEdge& cur, const WallEdge& next) {
        // Both neighbours must belong to walls, even though lying in one of their boxes is enough
        // for removal.
        if (prev.ownerId().isNull() || next.ownerId().isNull()) return false;
        const OdGeLineSeg2d seg = cur.getSegment();
        return isInsideWallBox(seg, prev, side) || isInsideWallBox(seg, next, side);
      },
      // The neighbours end at the junction itself.
      [](const OdGeLineSeg2d&, const OdGePoint2d& j, OdGePoint2d& cut) {
        cut = j;
        return true;
      });
}

}  // namespace

bool isInsideWallBody(const OdGeLineSeg2d& segment, const WallEdge& edge) {
  return isInsideWallBox(segment, edge, 0.0);
}

void removeEdgesInsideWallBodies(std::vector<WallEdge>& loop) { removeEdgesInsideWallBoxes(loop, 0.0); }

void removeEdgesInsideWallHalves(std::vector<WallEdge>& loop, double side) {
  // Only the sign of side is used, and 0 counts as left, so the centred box cannot be chosen
  // through this call.
  removeEdgesInsideWallBoxes(loop, side < 0.0 ? -1.0 : 1.0);
}

// No orientation is passed in: outer loops move left and holes right, which is into the region
// only when both run counter-clockwise. For width 0.3 the outer edge (0,0)-(5,0) moves to y =
// 0.15, while a hole's edge would move to y = -0.15.
void offsetEdgesByHalfWidth(bool isHole, std::vector<WallEdge>& loop) {
  for (WallEdge& e : loop) {
    const OdDbObjectId owner = e.ownerId();
    if (owner.isNull()) continue;
    const double x = openWallOwner(owner).width / 2.0;
    const OdGeLineSeg2d s = e.getSegment();
    const OdGeVector2d dir = s.endPoint() - s.startPoint();
    if (!(x > 0.0) || dir.isZeroLength(OdGeContext::gTol)) continue;
    const OdGeVector2d left = dir.normal(OdGeContext::gTol).perpVector();
    const OdGeVector2d move = left * (isHole ? -x : x);
    e.setSegment(OdGeLineSeg2d(s.startPoint() + move, s.endPoint() + move));
  }
}

// source must not be the same vector as out, which is emptied before source is read. An early
// return inside the builder leaves out empty, because dropCollapsedLoop has just cleared it.
void copyPrunedLoop(const std::vector<WallEdge>& source, bool isHole, std::vector<WallEdge>& out) {
  out.clear();
  if (!VhGeometric::_isValidLoop(source)) return;
  buildLoopOrEmpty(out, [&] {
    out = flattenWallEdges(source);
    pruneWallEdges(out);
    removeEdgesInsideWallBodies(out);
    if (!dropCollapsedLoop(out)) return;
    out = mergeConsecutiveWallEdges(out);
    if (!dropCollapsedLoop(out)) return;
    offsetEdgesByHalfWidth(isHole, out);
    repairMovedLoop(out);
  });
}
