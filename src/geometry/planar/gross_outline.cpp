/*
 * Turns wall loops into gross outlines by two separate routes. One flattens a loop, moves each
 * owned edge sideways by its wall's width share and repairs the corners this breaks. The other
 * leaves the edges in place, removes short ones lying across the ends of adjacent walls, trims the
 * result and closes its gaps. Both work on flattened copies in the caller's output, which is
 * cleared before the input is read, so input and output must be different vectors.
 */
#include "geometry/planar/gross_outline.h"

#include <cstddef>

#include "geometry/planar/boundary.h"
#include "geometry/planar/filament.h"
#include "geometry/planar/loop_repair.h"
#include "geometry/planar/net_outline.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/planar_region_tolerances.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_owner_services.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeTol.h"

namespace {

const OdGeTol& gTol() { return OdGeContext::gTol; }

double sideSign(bool sideFlag) { return sideFlag ? 1.0 : -1.0; }

OdGeVector2d unitDirection(const OdGeLineSeg2d& s) { return (s.endPoint() - s.startPoint()).normal(gTol()); }

OdGeLineSeg2d moved(const OdGeLineSeg2d& s, const OdGeVector2d& by) {
  return OdGeLineSeg2d(s.startPoint() + by, s.endPoint() + by);
}

// The foot on seg of the perpendicular through j; false when the line misses seg.
bool footOnSegment(const OdGeLineSeg2d& seg, const OdGePoint2d& j, OdGePoint2d& foot) {
  const OdGeLine2d across(j, unitDirection(seg).perpVector());
  return seg.intersectWith(across, foot, gTol());
}

// Exact comparison, with no tolerance: points a hair apart already differ.
bool differs(const OdGePoint2d& a, const OdGePoint2d& b) { return a.distanceTo(b) > 0.0; }

}  // namespace

// Left of a counter-clockwise edge is inside, so an outer loop moves right there and left when
// clockwise; a hole does the opposite. With a share of 0.2, the edge (0,0)-(10,0) of a
// counter-clockwise outer loop moves to (0,-0.2)-(10,-0.2).
void offsetEdgesByWallShare(bool clockwise, bool widthShareFlag, bool isHole, std::vector<WallEdge>& loop) {
  for (WallEdge& e : loop) {
    const OdDbObjectId owner = e.ownerId();
    if (owner.isNull()) continue;
    const double x = openWallOwner(owner).widthShare(widthShareFlag);
    const OdGeLineSeg2d s = e.getSegment();
    const OdGeVector2d dir = s.endPoint() - s.startPoint();
    // Written as a negation so that a share that is not a number is skipped along with zero and
    // negative ones.
    if (!(x > 0.0) || dir.isZeroLength(gTol())) continue;
    const OdGeVector2d left = dir.normal(gTol()).perpVector();
    e.setSegment(moved(s, left * ((isHole != clockwise) ? x : -x)));
  }
}

void offsetLoopByWallShare(const std::vector<WallEdge>& loop, bool clockwise, bool widthShareFlag, bool isHole,
                           std::vector<WallEdge>& out) {
  out.clear();
  if (!VhGeometric::_isValidLoop(loop)) return;
  buildLoopOrEmpty(out, [&] {
    for (const WallEdge& e : loop) {
      // Connectors (no owner, flag 0) are dropped because the repair makes new ones where the
      // moved edges need them. Ownerless edges with a flag stay, but are not moved.
      if (!e.ownerId().isNull() || e.flag() != 0) out.push_back(flattenWallEdge(e));
    }
    offsetEdgesByWallShare(clockwise, widthShareFlag, isHole, out);
    repairMovedLoop(out);
  });
}

// With centred clear and the side flag clear, the box lies left of the edge: for (0,0)-(4,0) and
// width 0.3 its centre is (2,0.15) and it spans y from 0 to 0.3.
bool isInsideAdjacentWallBody(bool sideFlag, const OdGeLineSeg2d& segment, const WallEdge& edge, bool centred) {
  const OdDbObjectId owner = edge.ownerId();
  if (owner.isNull()) return false;
  const PlanarWallData wall = openWallOwner(owner);
  const OdGeLineSeg2d s = edge.getSegment();
  const OdGeVector2d dir = s.endPoint() - s.startPoint();
  OrientedBox2d box;
  box.axisU = dir.isZeroLength(gTol()) ? OdGeVector2d::kXAxis : dir.normal(gTol());
  const OdGeVector2d n = box.axisU.perpVector() * sideSign(sideFlag);
  box.centre = s.midPoint();
  if (!centred) box.centre -= n * (wall.width / 2.0);
  box.axisV = n.isZeroLength(gTol()) ? OdGeVector2d::kYAxis : n;
  // The minimum keeps the box from losing its extent for a zero-length edge or a wall without
  // width.
  box.halfU = std::max(s.length() / 2.0, kWallBodyMinHalfLength);
  box.halfV = std::max(wall.width / 2.0, kWallBodyMinHalfLength);
  return box.containsSegment(segment);
}

bool offsetEdgesMeet(bool sideFlag, const WallEdge& a, const WallEdge& b, bool centred) {
  if (a.ownerId().isNull() || b.ownerId().isNull()) return false;
  const PlanarWallData wallA = openWallOwner(a.ownerId());
  const PlanarWallData wallB = openWallOwner(b.ownerId());
  OdGeLineSeg2d sa = a.getSegment(), sb = b.getSegment();
  // The ends are taken before the move, because the shared junction can be recognised only on the
  // unmoved edges.
  const OdGePoint2d sA = sa.startPoint(), eA = sa.endPoint(), sB = sb.startPoint(), eB = sb.endPoint();
  if (!centred) {
    const double s = sideSign(sideFlag);
    sa = moved(sa, unitDirection(sa).perpVector() * (-s * wallA.width / 2.0));
    sb = moved(sb, unitDirection(sb).perpVector() * (-s * wallB.width / 2.0));
  }
  OdGePoint2d x;
  if (!sa.intersectWith(sb, x, gTol())) return false;
  // The crossing is compared with the two ends that are not shared. With both widths 0.2 and the
  // side flag clear, (0,0)-(4,0) and (4,0)-(4,3) move to y = 0.1 and x = 3.9 and cross at
  // (3.9,0.1), which is neither (0,0) nor (4,3), so they meet.
  if (sA.isEqualTo(eB, gTol())) return differs(x, eA) && differs(x, sB);
  if (eA.isEqualTo(sB, gTol())) return differs(x, sA) && differs(x, eB);
  if (sA.isEqualTo(sB, gTol())) return differs(x, eA) && differs(x, eB);
  if (eA.isEqualTo(eB, gTol())) return differs(x, sA) && differs(x, sB);
  return false;
}

void removeEdgesAcrossWallEnds(bool sideFlag, std::vector<WallEdge>& loop, bool centred) {
  removeEdgesReconnecting(
      loop,
      [&](const WallEdge& prev, const WallEdge& cur, const WallEdge& next) {
        const OdGeLineSeg2d seg = cur.getSegment();
        const bool v = isInsideAdjacentWallBody(sideFlag, seg, prev, centred);
        const bool w = isInsideAdjacentWallBody(sideFlag, seg, next, centred);
        // An edge inside one neighbour's body stays if its own face meets that neighbour's face;
        // an edge inside both bodies goes without this test. An ownerless neighbour has no body
        // and so never causes a removal.
        const bool stays = (!v && !w) || (w && !v && offsetEdgesMeet(sideFlag, cur, next, centred)) ||
                           (v && !w && offsetEdgesMeet(sideFlag, prev, cur, centred));
        return !stays;
      },
      // The neighbours end at the feet of the perpendiculars from the junction.
      footOnSegment);
}

// The size is checked after each step that can remove edges, and gaps are closed last because
// those removals open them. Unlike offsetLoopByWallShare, this does not run inside
// buildLoopOrEmpty, so a non-wall owner can raise out of it.
void Boundary::buildGrossOuterLoop(const std::vector<WallEdge>& derivedEdges, std::vector<WallEdge>& out) {
  out.clear();
  if (!VhGeometric::_isValidLoop(derivedEdges)) return;
  out = flattenWallEdges(derivedEdges);
  pruneWallEdges(out);
  removeEdgesAcrossWallEnds(false, out, false);
  if (!dropCollapsedLoop(out)) return;
  trimAgainstNeighbours(out);
  if (!dropCollapsedLoop(out)) return;
  closeLoopGaps(out);
}
