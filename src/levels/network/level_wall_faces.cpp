// The vertical faces of a wall: one polygon per piece of each outline side, from the storey's
// elevation up to its top or to the undersides of the roofs over the wall, a sloped top's faces
// cut by its top plane into the part below it and the part above it.
#include <algorithm>

#include "elements/vh_level_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_access.h"
#include "levels/network/level_wall_faces.h"
#include "levels/vh_level_obj_manager.h"
#include "od/ge/OdGeLineSeg3d.h"

namespace {

OdGePoint2d plan(const OdGePoint3d& p) { return {p.x, p.y}; }
OdGePoint3d at(const OdGePoint2d& p, double z) { return {p.x, p.y, z}; }

// Makes a stretch of profile that no roof holds: the roof id stays null and covered stays false.
// The parameters are those along the side's piece, so fillers and roof spans share one scale from
// 0 to 1.
WallTopSpan filler(double t0, const OdGePoint3d& a, double t1, const OdGePoint3d& b) {
  WallTopSpan f;
  f.span.startParam = t0;
  f.span.start = a;
  f.span.endParam = t1;
  f.span.end = b;
  return f;
}

// The pieces of a corner list (pairs of points) with the spans of each slope over them.
std::vector<WallSidePiece> sidePieces(const VhLevelObjManager& manager, const std::vector<RoofSlopeRecord>& overlaps,
                                      const std::vector<WallCornerPoint>& corners, double e, double h, bool absolute,
                                      bool stopAtShortPiece) {
  std::vector<WallSidePiece> pieces;
  // Corners are read two at a time as separate pieces, so the stretch between one pair and the
  // next is not a face. An odd last corner would be ignored here; both callers return before that.
  for (std::size_t k = 0; k + 1 < corners.size(); k += 2) {
    const OdGeLineSeg2d piece(corners[k].point, corners[k + 1].point);
    if (piece.length() <= kMinSidePiece) {
      // The wall's ends give up at their first short piece, while the long sides only leave it out
      // and go on.
      if (stopAtShortPiece) break;
      continue;
    }
    WallSidePiece side;
    side.piece = piece;
    // Each slope gets a list of its own, so one roof id can appear several times. Slopes without a
    // span add no list, which the front() calls in the sort below depend on.
    for (const RoofSlopeRecord& overlap : overlaps)
      if (std::vector<NamedFacePlane> spans = manager.getRoofSpansOverSegment(overlap, piece, e, h, absolute);
          !spans.empty())
        side.lists.push_back({overlap.roofId, std::move(spans)});
    // Stable, so slopes starting at the same parameter keep the order of the overlaps.
    if (side.lists.size() >= 2)
      std::stable_sort(side.lists.begin(), side.lists.end(), [](const EntityFaceList& a, const EntityFaceList& b) {
        return a.faces.front().startParam < b.faces.front().startParam;
      });
    // A piece with no roof over it is kept too, with no lists; it becomes a face up to the
    // storey's top.
    pieces.push_back(std::move(side));
  }
  return pieces;
}

void appendPolygons(std::vector<WallSidePiece>& pieces, double offset, const OdGeVector2d& axis, double e, double h,
                    std::vector<FacePolygon>& out) {
  for (WallSidePiece& piece : pieces) {
    FacePolygon polygon;
    buildSideFacePolygon(piece.piece, piece.lists, offset, axis, e, h, polygon);
    if (!polygon.empty()) out.push_back(std::move(polygon));
  }
}

// Both ends are compared because the closing edge is implied: a point equal to the front would
// repeat the start just as one equal to the back would repeat the last corner.
bool sameAsEnd(const FacePolygon& chain, const OdGePoint3d& p) {
  return !chain.empty() && (chain.back().isEqualTo(p) || chain.front().isEqualTo(p));
}

// The polygon cut by the plane into the chain that holds its first point and the other one.
void splitByPlane(const FacePolygon& polygon, const OdGePlane& plane, FacePolygon& first, FacePolygon& second) {
  FacePolygon* chains[2] = {&first, &second};
  // The chain being filled changes at each crossing, and the crossing goes to both. A face (0,0),
  // (4,0), (4,3), (0,3) in length and height, cut level at 2, gives first (0,0), (4,0), (4,2),
  // (0,2) and second (4,2), (4,3), (0,3), (0,2).
  int active = 0;
  const auto add = [](FacePolygon& chain, const OdGePoint3d& p) {
    if (!sameAsEnd(chain, p)) chain.push_back(p);
  };
  for (std::size_t k = 0; k < polygon.size(); ++k) {
    add(*chains[active], polygon[k]);
    const OdGePoint3d& next = polygon[(k + 1) % polygon.size()];
    OdGePoint3d crossing;
    if (polygon[k].isEqualTo(next) || !plane.intersectWith(OdGeLineSeg3d(polygon[k], next), crossing)) continue;
    add(first, crossing);
    add(second, crossing);
    active = 1 - active;
  }
}

}  // namespace

// Leaves the sets untouched when the wall or its storey does not open, and adds nothing for a wall
// type not handled below. With absolute set, the elevation and the sloped top's plane are both
// taken in absolute terms; they must agree for the cut to fall in the right place.
void VhLevelObjManager::getWallFaceSets(WallFaceSets& out, const OdDbObjectId& wallId, bool absolute) const {
  if (wallId.isNull()) return;
  VhWallObjPtr wall = openAsOrNull<VhWallObj>(wallId);
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(levelId_);
  if (wall.isNull() || level.isNull()) return;
  const double e = absolute ? level->getAbsoluteElevation() : level->elevation();
  const double h = level->getHeight();
  WallSideCorners corners;
  computeWallSideCorners(wallId, corners);
  SideFaceLists sides;
  buildWallSideFaces(corners, wallId, e, h, sides, absolute);
  const OdInt32 type = wall->wallType();
  if (type == VhWallObj::kOrdinary || type == VhWallObj::kCurtainWall) {
    // Replaces what the side's list held, whereas the sloped case appends to it.
    for (int side = 0; side < 4; ++side) out.below(side) = std::move(sides[side]);
  } else if (type == VhWallObj::kSlopedTop) {
    const OdGePlane top = wall->getTopPlane(absolute);
    for (int side = 0; side < 4; ++side)
      for (const FacePolygon& polygon : sides[side]) {
        FacePolygon first, second;
        splitByPlane(polygon, top, first, second);
        // The first chain counts as the part below because a side polygon starts at its foot on
        // the storey's elevation.
        if (!first.empty()) out.below(side).push_back(std::move(first));
        if (!second.empty()) out.above(side).push_back(std::move(second));
      }
  }
}

void VhLevelObjManager::buildWallSideFaces(const WallSideCorners& corners, const OdDbObjectId& wallId, double e,
                                           double h, SideFaceLists& sides, bool absolute) const {
  VhWallObjPtr wall = openListedWall(wallId);
  if (wall.isNull()) return;
  const OrientedBox2d box = wallFootprint(*wall, wall->getCenterLine());
  const OdArray<OdGePoint2d> q = box.corners(0.0);
  std::vector<RoofSlopeRecord> overlaps;
  // The roofs are searched once against the whole footprint, and the four sides share the result.
  findRoofSlopesOverOutline(*this, overlaps, std::vector<OdGePoint2d>(q.begin(), q.end()),
                            static_cast<std::uint8_t>(absolute), OdGeContext::gTol);
  const double longOffset = std::max(box.halfV, kStripMinDepth);
  // Results go to the box's side numbers: 0 and 2 for the long sides, 1 and 3 for the ends. The
  // sign of each offset points from its side into the wall, so the -V side steps along +V and the
  // +U end along -U.
  buildLongSideFaces(overlaps, corners[kSideMinusV], corners[kSidePlusV], longOffset, box.axisV, e, h, absolute,
                     sides[0], sides[2]);
  buildEndFaces(overlaps, corners[kSideEnd], -kStripMinDepth, box.axisU, e, h, absolute, sides[1]);
  buildEndFaces(overlaps, corners[kSideStart], kStripMinDepth, box.axisU, e, h, absolute, sides[3]);
}

void VhLevelObjManager::buildLongSideFaces(const std::vector<RoofSlopeRecord>& overlaps,
                                           const std::vector<WallCornerPoint>& minusV,
                                           const std::vector<WallCornerPoint>& plusV, double offset,
                                           const OdGeVector2d& axisV, double e, double h, bool absolute,
                                           std::vector<FacePolygon>& outMinusV,
                                           std::vector<FacePolygon>& outPlusV) const {
  if (minusV.size() % 2 != 0 || plusV.size() % 2 != 0) return;
  std::vector<WallSidePiece> minus = sidePieces(*this, overlaps, minusV, e, h, absolute, false);
  std::vector<WallSidePiece> plus = sidePieces(*this, overlaps, plusV, e, h, absolute, false);
  if (!overlaps.empty()) {
    // The order matters: the plus side is cut against minus spans that have already been split.
    splitSpansAtOppositeSide(minus, plus);
    splitSpansAtOppositeSide(plus, minus);
  }
  appendPolygons(minus, offset, axisV, e, h, outMinusV);
  appendPolygons(plus, -offset, axisV, e, h, outPlusV);
}

void VhLevelObjManager::buildEndFaces(const std::vector<RoofSlopeRecord>& overlaps,
                                      const std::vector<WallCornerPoint>& corners, double offset,
                                      const OdGeVector2d& axisU, double e, double h, bool absolute,
                                      std::vector<FacePolygon>& out) const {
  if (corners.size() % 2 != 0) return;
  std::vector<WallSidePiece> pieces = sidePieces(*this, overlaps, corners, e, h, absolute, true);
  appendPolygons(pieces, offset, axisU, e, h, out);
}

// Turns the spans over one piece into a closed face in three steps: neighbouring spans are joined
// or the gaps between them filled, the profile is extended to both ends of the piece, then it is
// walked into points with a foot at each end. Without roofs, a piece from x 0 to 4 with e 0 and h
// 3 gives (0,0), (0,3), (4,3), (4,0) in x and z.
void buildSideFacePolygon(const OdGeLineSeg2d& piece, std::vector<EntityFaceList> lists, double offset,
                          const OdGeVector2d& axis, double e, double h, FacePolygon& out) {
  const double top = e + h;
  const OdGeTol& tol = OdGeContext::gTol;
  std::vector<WallTopSpan> records = mergeRoofSpans(piece, std::move(lists), offset, axis);
  for (std::size_t i = 0; i + 1 < records.size();) {
    const NamedFacePlane& a = records[i].span;
    NamedFacePlane& b = records[i + 1].span;
    const OdGePoint2d aEnd = plan(a.end), bStart = plan(b.start);
    if (aEnd.isEqualTo(bStart, tol)) {
      ++i;
      continue;
    }
    if (aEnd.distanceTo(bStart) > kSpanGap) {
      // Built before the insertion, which may move the records and leave a and b dangling. The
      // step of two then goes past the filler to the span after it.
      const WallTopSpan gap = filler(a.endParam, at(aEnd, top), b.startParam, at(bStart, top));
      records.insert(records.begin() + static_cast<std::ptrdiff_t>(i + 1), gap);
      i += 2;
    } else {
      // A small gap is closed in plan only: b keeps its own height, so a difference in height
      // becomes a vertical step in the outline.
      b.start.x = aEnd.x;
      b.start.y = aEnd.y;
      b.startParam = a.endParam;
      ++i;
    }
  }
  if (records.empty()) {
    records.push_back(filler(0.0, at(piece.startPoint(), top), 1.0, at(piece.endPoint(), top)));
  } else {
    const NamedFacePlane first = records.front().span;
    // Spans that begin at 0.25 get a filler from 0 to 0.25 at the storey's top; the far end is
    // treated likewise.
    if (first.startParam > kSpanParamEps)
      records.insert(records.begin(), filler(0.0, at(piece.startPoint(), top), first.startParam, at(plan(first.start), top)));
    const NamedFacePlane last = records.back().span;
    if (last.endParam < 1.0 - kSpanParamEps)
      records.push_back(filler(last.endParam, at(plan(last.end), top), 1.0, at(piece.endPoint(), top)));
  }
  out.clear();
  for (const WallTopSpan& record : records) {
    const OdGePoint3d& a = record.span.start;
    const OdGePoint3d& b = record.span.end;
    if (out.empty()) {
      // No foot where the roof already comes down to the elevation, as it would double the point.
      if (const OdGePoint3d foot = at(plan(a), e); !foot.isEqualTo(a, tol)) out.push_back(foot);
      out.push_back(a);
      out.push_back(b);
      continue;
    }
    const OdGePoint3d last = out.back();
    // A span that carries on in line with the last edge lengthens it instead of adding a corner: 0
    // to 2 and 2 to 4 at one height become a single edge 0 to 4.
    if (out.size() >= 2 && last.isEqualTo(a, tol) && (last - out[out.size() - 2]).isParallelTo(b - a, tol)) {
      out.back() = b;
      continue;
    }
    if (!a.isEqualTo(last, tol)) out.push_back(a);
    out.push_back(b);
  }
  // There is a last point in every case, since an empty profile was given a filler above. The
  // implied closing edge then runs back along the base.
  const OdGePoint3d last = out.back();
  if (std::fabs(last.z - e) > tol.equalPoint()) out.push_back(at(plan(last), e));
}

// Swapping with an empty vector gives the storage back, which clear() need not do.
void destroyWallFaceSets(WallFaceSets& sets) {
  for (std::vector<FacePolygon>& list : sets.lists) std::vector<FacePolygon>().swap(list);
}

void destroyWallSidePiece(WallSidePiece& piece) { std::vector<EntityFaceList>().swap(piece.lists); }
