// OCCUtilities: wires and faces built from drawing geometry (point lists, wall edges, holed
// polygons) and the way back to closed polylines and holed polygons.

#include <algorithm>
#include <cmath>
#include <deque>
#include <type_traits>
#include <numbers>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GeomLProp_SLProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "geometry/planar/vh_geometric.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "geometry/solid/occ_face_area.h"
#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/occ_utilities_impl.h"

using namespace occ_internal;

namespace {

// Drawing points have no height, so they are placed at z = 0. Wires and faces made from 2D input
// therefore lie in the XY plane, and getPolyline2dArrayOf can later drop z without losing
// anything.
gp_Pnt toPnt(const OdGePoint2d& p) { return gp_Pnt(p.x, p.y, 0.0); }
gp_Pnt toPnt(const OdGePoint3d& p) { return gp_Pnt(p.x, p.y, p.z); }

// Deduces the point type from the segment, so one template serves both 2D and 3D segments.
template <class Seg>
using PointOf = decltype(std::declval<Seg>().startPoint());

// Mends the gaps left where short segments were dropped: corners move to where neighbouring lines
// cross when that keeps both directions, otherwise a bridge is inserted or the ends meet halfway.
// No segment is ever made shorter than `minLength`.
template <class Seg>
void closeGapsOf(std::vector<Seg>& segments, double minLength, double tolerance) {
  using Point = PointOf<Seg>;
  const OdGeTol directionTol(tolerance, tolerance);
  // Works on copies of both segments because the first assignment may change what the second one
  // reads. Each side takes the midpoint only if it stays long enough, so one side can move while
  // the other keeps its end. For example, ends at (10, 0) and (10.4, 0) meet at (10.2, 0).
  const auto meetHalfway = [&](std::size_t i, std::size_t next) {
    const Seg l = segments[i];
    const Seg n = segments[next];
    const Point c = l.endPoint() + (n.startPoint() - l.endPoint()) * 0.5;
    if (l.startPoint().distanceTo(c) >= minLength) segments[i] = Seg(l.startPoint(), c);
    if (c.distanceTo(n.endPoint()) >= minLength) segments[next] = Seg(c, n.endPoint());
  };
  // The size is read again on each pass because bridges are inserted while the loop runs. The
  // successor of the last segment is the first one, so the closing corner is mended like the
  // others.
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::size_t next = i + 1 == segments.size() ? 0 : i + 1;
    // Copies, not references: the insertions below may reallocate the vector.
    const Seg l = segments[i];
    const Seg n = segments[next];
    if (l.endPoint().isEqualTo(n.startPoint())) continue;
    Point p, q;
    // The code decides how p and q are read. Codes 0 and 1 use p alone, as the corner both
    // segments should share. Code 2 uses both points, as the ends of a bridge. After any other
    // code the pair stays as it is.
    const int code = VhGeometric::joinSegSeg(l, n, p, q, minLength);
    if (code == 0 || code == 1) {
      // A corner on the start of l would reduce l to nothing and leave no direction to compare, so
      // the pair is left alone.
      if (p.isEqualTo(l.startPoint())) continue;
      const Seg a(l.startPoint(), p);
      const Seg b(p, n.endPoint());
      // The corner must lie ahead of l's start and before n's end, otherwise a segment would flip.
      // Take l from (0, 0) to (10, 0) and n from (10.3, 0.3) to (10.3, 5): the lines cross at
      // (10.3, 0), l grows by 0.3, n now starts at y = 0, and both still point the same way, so
      // the corner is accepted.
      const bool keepsDirections = (p - l.startPoint()).isCodirectionalTo(l.endPoint() - l.startPoint(), directionTol) &&
                                   !p.isEqualTo(n.endPoint()) &&
                                   (n.endPoint() - p).isCodirectionalTo(n.endPoint() - n.startPoint(), directionTol);
      if (keepsDirections) {
        if (a.length() >= minLength) segments[i] = a;
        if (b.length() >= minLength) segments[next] = b;
      } else if (l.endPoint().distanceTo(n.startPoint()) >= minLength) {
        // The bridge goes right after l, and the extra increment steps over it, since its ends
        // already match both neighbours. When next has wrapped to 0, the bridge lands at the end
        // of the list, which is where the closing side belongs.
        segments.insert(segments.begin() + std::ptrdiff_t(i) + 1, Seg(l.endPoint(), n.startPoint()));
        ++i;
      } else {
        meetHalfway(i, next);
      }
    } else if (code == 2) {
      if (p.distanceTo(q) >= minLength) {
        segments.insert(segments.begin() + std::ptrdiff_t(i) + 1, Seg(p, q));
        ++i;
      } else {
        meetHalfway(i, next);
      }
    }
  }
}

// Chains the segments into one wire, and returns a null wire when they do not connect or the
// result fails the shape check. With `gap` set, the caller's segment list is changed in place
// before the edges are made.
template <class Seg>
TopoDS_Wire buildWire(std::vector<Seg>& segments, bool gap, bool reverse, double minLength, double tolerance) {
  if (gap) closeGapsOf(segments, minLength, tolerance);
  // Making the edges stays outside the guard: a degenerate segment is the caller's fault and its
  // failure reaches the caller. With a positive minimum length none gets here.
  BRepBuilderAPI_MakeWire maker;
  if (reverse) {
    // Both the order and the ends of each segment are swapped, so consecutive edges still share a
    // point: A-B, B-C becomes C-B, B-A. Swapping only one of the two would break the chain.
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
      maker.Add(BRepBuilderAPI_MakeEdge(toPnt(it->endPoint()), toPnt(it->startPoint())).Edge());
    }
  } else {
    for (const Seg& s : segments) maker.Add(BRepBuilderAPI_MakeEdge(toPnt(s.startPoint()), toPnt(s.endPoint())).Edge());
  }
  TopoDS_Wire result;
  occ_guard::run("_buildWire", [&] {
    // Wire() raises an exception when the maker is not done, for instance because no segment
    // survived the length filter or an edge did not connect to the ones before it. The result then
    // stays null.
    const TopoDS_Wire wire = maker.Wire();
    if (BRepCheck_Analyzer(wire, true).IsValid()) result = wire;
  });
  return result;
}

// Treats the points as a closed loop by joining the last one to the first. A list that already
// repeats its first point at the end works too, given a positive minimum length: a square given as
// five points yields a zero-length fifth segment, which is dropped, and the gap pass then finds
// all four corners already meeting.
template <class Seg, class Points>
TopoDS_Wire wireFromPoints(const Points& points, std::size_t minCount, bool reverse, double minLength,
                           double tolerance) {
  const std::size_t n = points.size();
  if (n == 0 || n < minCount) return TopoDS_Wire();
  std::vector<Seg> segments;
  for (std::size_t i = 0; i < n; ++i) {
    const Seg s(points[i], points[i + 1 == n ? 0 : i + 1]);
    if (s.length() >= minLength) segments.push_back(s);
  }
  // Fewer segments than points means something was dropped, and only then can the remaining ends
  // fail to meet, so the gap pass is skipped otherwise.
  return buildWire(segments, segments.size() < n, reverse, minLength, tolerance);
}

// An outer wire with its holes: holes inside become inner wires, holes that reach outside are cut
// away afterwards when the cut leaves one piece.
TopoDS_Face buildFaceWithHoles(const TopoDS_Wire& outer, const std::vector<TopoDS_Wire>& inner,
                               const std::vector<TopoDS_Wire>& crossing) {
  TopoDS_Face face = OCCUtilities::buildFaceFrom(outer, inner);
  if (face.IsNull() || crossing.empty()) return face;
  // Each cut works on the result of the one before. A hole whose cut leaves no piece or several
  // pieces is ignored and the face stays as it was.
  for (const TopoDS_Wire& hole : crossing) {
    const TopoDS_Face holeFace = OCCUtilities::buildFaceFrom(hole);
    if (holeFace.IsNull()) continue;
    const std::vector<TopoDS_Face> cut = OCCUtilities::differencePlanarFaces(face, holeFace, kHoleBooleanFuzzy);
    if (cut.size() == 1) face = cut[0];
  }
  OCCUtilities::fixFace(face, kHoledFaceRepairTol, kHoledFaceRepairTol, kHoledFaceRepairTol);
  return face;
}

// Builds the outer wire, sorts the holes into inner and crossing ones, and hands both groups to
// buildFaceWithHoles. `wireOf` turns a loop into a wire, which lets wall edges and point lists
// share this code. A hole that is empty or gives no wire is skipped, while an outer loop without a
// wire ends in a null face.
template <class Loop, class Holes, class WireOf>
TopoDS_Face faceFromWires(const Loop& outerLoop, const Holes& holeLoops, WireOf wireOf) {
  TopoDS_Face face;
  if (outerLoop.empty()) return face;
  occ_guard::run("getFaceOf", [&] {
    const TopoDS_Wire outer = wireOf(outerLoop);
    if (outer.IsNull()) return;
    std::vector<TopoDS_Wire> inner, crossing;
    for (const auto& loop : holeLoops) {
      if (loop.empty()) continue;
      const TopoDS_Wire hole = wireOf(loop);
      if (hole.IsNull()) continue;
      // What remains of the hole after subtracting the outline tells where it lies. With an
      // outline from x = 0 to 10, a hole from 8 to 12 leaves the part from 10 to 12 and counts as
      // crossing; a hole from 2 to 4 leaves nothing and becomes an inner wire.
      const bool reachesOutside =
          !OCCUtilities::differencePlanarClosedWires(hole, outer, kHoleBooleanFuzzy).empty();
      (reachesOutside ? crossing : inner).push_back(hole);
    }
    face = buildFaceWithHoles(outer, inner, crossing);
  });
  return face;
}

OdGePoint2d startOf(const WallEdge& edge) { return edge.getSegment().startPoint(); }

// The absolute value makes areas comparable whichever way a loop runs.
double loopArea(const std::vector<OdGePoint2d>& loop) { return std::abs(VhGeometric::_signedPolygonAreaXY(loop)); }
double loopArea(const std::vector<OdGePoint3d>& loop) { return std::abs(VhGeometric::_signedPolygonArea3D(loop)); }

// Twice the signed area of a loop about a normal, summed relative to its first point; for 2D
// loops the normal is +Z.
double signedAreaAbout(const std::vector<OdGePoint2d>& loop, const OdGeVector3d&) {
  // faceByBooleans uses only the sign of this value, comparing it with zero.
  return VhGeometric::_signedPolygonAreaXY(loop);
}
double signedAreaAbout(const std::vector<OdGePoint3d>& loop, const OdGeVector3d& normal) {
  return VhGeometric::_signedPolygonArea3D(loop, normal);
}

// Newell's normal of a loop (any shape of loop, self-touching included), relative to its first
// point.
OdGeVector3d newellNormal(const std::vector<OdGePoint2d>&) { return OdGeVector3d::kZAxis; }
// Sums the cross products of a fan of triangles from the first point. The result is not
// normalised. The unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) gives (0,0,1) twice, so (0,0,2);
// walked the other way it gives (0,0,-2). Fewer than three points give a zero vector.
OdGeVector3d newellNormal(const std::vector<OdGePoint3d>& loop) {
  OdGeVector3d n;
  for (std::size_t i = 1; i + 1 < loop.size(); ++i) n += (loop[i] - loop[0]).crossProduct(loop[i + 1] - loop[0]);
  return n;
}

// The loop without points repeating their predecessor (the closing one included).
template <class P>
std::vector<P> withoutRepeatedPoints(const std::vector<P>& loop, double tolerance) {
  // Each point is compared with the last one kept, not with its direct predecessor in the input,
  // so a run of tiny steps cannot vanish altogether. With tolerance 1 and points at 0, 0.6 and
  // 1.2, the second is dropped and the third stays. At the closing end the trailing points go and
  // the first one is kept.
  const OdGeTol tol(tolerance, tolerance);
  std::vector<P> result;
  for (const P& p : loop) {
    if (result.empty() || !result.back().isEqualTo(p, tol)) result.push_back(p);
  }
  while (result.size() > 1 && result.back().isEqualTo(result.front(), tol)) result.pop_back();
  return result;
}

// A loop that touches itself, cut at every point it passes twice into loops that do not; pieces
// of fewer than three points (a spike walked out and back) drop out.
template <class P>
std::vector<std::vector<P>> simplePiecesOf(const std::vector<P>& loop, double tolerance) {
  const OdGeTol tol(tolerance, tolerance);
  std::vector<std::vector<P>> pieces;
  std::vector<P> rest = withoutRepeatedPoints(loop, tolerance);
  // Erasing a piece shifts the indices, so the search starts again after each cut. It ends because
  // each cut removes at least one point.
  bool cut = true;
  while (cut) {
    cut = false;
    for (std::size_t i = 0; i < rest.size() && !cut; ++i) {
      for (std::size_t j = i + 1; j < rest.size(); ++j) {
        if (!rest[i].isEqualTo(rest[j], tol)) continue;
        // The piece runs from the first passage of the point up to, but not including, the second,
        // which stays in `rest` to keep the remaining loop connected. A B C A D E splits into A B
        // C and A D E. In A B C B D the piece is B C, too short to keep, and A B D remains.
        std::vector<P> piece(rest.begin() + std::ptrdiff_t(i), rest.begin() + std::ptrdiff_t(j));
        rest.erase(rest.begin() + std::ptrdiff_t(i), rest.begin() + std::ptrdiff_t(j));
        piece = withoutRepeatedPoints(piece, tolerance);
        if (piece.size() >= 3) pieces.push_back(std::move(piece));
        cut = true;
        break;
      }
    }
    rest = withoutRepeatedPoints(rest, tolerance);
  }
  if (rest.size() >= 3) pieces.push_back(std::move(rest));
  return pieces;
}

// The face of the loops built by booleans rather than by wires: each self-touching loop cut into
// simple pieces, the outer pieces that run the outline's way fused, the others and every hole
// piece cut out one by one. This is what holes that share an edge or touch the outline, and
// outlines that touch themselves, need; a single face with such wires is not valid.
template <class P, class WireOf>
TopoDS_Face faceByBooleans(const std::vector<P>& outerLoop, const std::vector<std::vector<P>>& holeLoops,
                           WireOf wireOf, double tolerance) {
  TopoDS_Face face;
  occ_guard::run("getFaceOf", [&] {
    std::vector<std::vector<P>> pieces = simplePiecesOf(outerLoop, tolerance);
    if (pieces.empty()) return;
    // The normal comes from the whole outline, so the pieces are all measured against the same
    // direction.
    const OdGeVector3d normal = newellNormal(withoutRepeatedPoints(outerLoop, tolerance));
    // Largest first: the front piece sets the outline's direction and normally becomes the face
    // the other pieces are fused to.
    std::sort(pieces.begin(), pieces.end(),
              [](const auto& a, const auto& b) { return loopArea(a) > loopArea(b); });
    // Direction is judged against the largest piece rather than by a fixed sign, so outlines drawn
    // clockwise work as well. If the largest piece measures -100, a lobe of -10 runs the same way
    // and is fused, while a loop of +5 runs against it and becomes a hole.
    const bool outlineWay = signedAreaAbout(pieces.front(), normal) >= 0.0;
    std::vector<std::vector<P>> holes;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const TopoDS_Face piece = OCCUtilities::buildFaceFrom(wireOf(pieces[k]));
      if (k > 0 && (signedAreaAbout(pieces[k], normal) >= 0.0) != outlineWay) {
        holes.push_back(pieces[k]);
        continue;
      }
      if (piece.IsNull()) continue;
      if (face.IsNull()) {
        face = piece;
        continue;
      }
      const std::vector<TopoDS_Face> fused = OCCUtilities::fuseFaceFace(face, piece, kHoleBooleanFuzzy);
      // The function returns a single face, so an outline whose pieces do not merge into one gives
      // up here with a null face, and faceWithHoles falls back to the result of the wire path.
      if (fused.size() != 1) {
        occ_guard::reportLine("getFaceOf: the outline falls apart into separate faces\n");
        face.Nullify();
        return;
      }
      face = fused.front();
    }
    // The given holes join those found in the outline. They are cut whatever way they run, since
    // direction was only needed to sort the outline's own pieces.
    for (const auto& loop : holeLoops) {
      for (auto& piece : simplePiecesOf(loop, tolerance)) holes.push_back(std::move(piece));
    }
    for (const auto& hole : holes) {
      // An earlier hole may have covered the whole face, or no outline piece may have given one.
      // Either way there is nothing left to cut.
      if (face.IsNull()) return;
      const TopoDS_Face holeFace = OCCUtilities::buildFaceFrom(wireOf(hole));
      if (holeFace.IsNull()) continue;
      const std::vector<TopoDS_Face> cut = OCCUtilities::differencePlanarFaces(face, holeFace, kHoleBooleanFuzzy);
      // As on the wire path, a hole that would split the face has no effect.
      if (cut.size() == 1) {
        face = cut.front();
      } else if (cut.empty()) {
        face.Nullify();
      }
    }
  });
  return face;
}

// Area slack between a face and its loops before the face counts as having lost part of them.
double areaSlack(double area) { return kFaceAreaCheckRelTol * area + kFaceAreaCheckAbsTol; }

// The face of an outer loop and its holes. The wire path is tried first; when it gives no face,
// or one whose area shows a hole or part of the outline lost, the face is built by booleans.
// When that gives no face either (an outline of lobes meeting at a point has no single valid
// face), the wire path's result stands and the debugger output says what is missing.
template <class Loop, class Holes, class WireOf, class PointsOf, class PointWireOf>
TopoDS_Face faceWithHoles(const Loop& outerLoop, const Holes& holeLoops, WireOf wireOf, PointsOf pointsOf,
                          PointWireOf pointWireOf, double minEdgeLength) {
  if (outerLoop.empty()) return TopoDS_Face();
  const auto outerPoints = pointsOf(outerLoop);
  std::vector<std::decay_t<decltype(outerPoints)>> holePoints;
  // The expected area is the outline minus the full area of each non-empty hole, which holds only
  // when the holes lie inside and do not overlap. An outline of 100 with a hole of 4 that reaches
  // halfway out gives 96, while the true face has 98. Such loops fail the check below and, unless
  // the slack covers the difference, go on to the boolean path.
  double expected = loopArea(outerPoints);
  for (const auto& loop : holeLoops) {
    if (loop.empty()) continue;
    holePoints.push_back(pointsOf(loop));
    expected -= loopArea(holePoints.back());
  }
  TopoDS_Face face = faceFromWires(outerLoop, holeLoops, wireOf);
  if (!face.IsNull() && std::abs(OCCUtilities::computeArea(face) - expected) <= areaSlack(loopArea(outerPoints))) {
    return face;
  }
  // The minimum edge length doubles as the point tolerance here: points of a loop closer together
  // than that count as the same point when it is cut into pieces.
  const TopoDS_Face rebuilt = faceByBooleans(outerPoints, holePoints, pointWireOf, minEdgeLength);
  // A rebuilt face is returned without comparing its area with `expected`, because that figure is
  // not exact for crossing or overlapping holes.
  if (!rebuilt.IsNull()) return rebuilt;
  occ_guard::reportLine(face.IsNull() ? "getFaceOf: no face could be built from the loops\n"
                                      : "getFaceOf: the face leaves out part of its loops\n");
  return face;
}

OdGePoint3d toOd(const gp_XYZ& p) { return OdGePoint3d(p.X(), p.Y(), p.Z()); }

template <class T>
std::vector<T> toVector(const OdArray<T>& array) {
  return std::vector<T>(array.begin(), array.end());
}

}  // namespace

// Gives code outside the unnamed namespace access to the template for 2D segments. The vector is
// edited in place and may grow by the inserted bridges.
void occ_internal::closeSegmentGaps(std::vector<OdGeLineSeg2d>& segments, double minLength, double tolerance) {
  closeGapsOf(segments, minLength, tolerance);
}

TopoDS_Wire OCCUtilities::getWireOf(const std::vector<OdGePoint2d>& points, bool reverse, double minEdgeLength,
                                    double tolerance) {
  return wireFromPoints<OdGeLineSeg2d>(points, 1, reverse, minEdgeLength, tolerance);
}
TopoDS_Wire OCCUtilities::getWireOf(const OdArray<OdGePoint2d>& points, bool reverse, double minEdgeLength,
                                    double tolerance) {
  return wireFromPoints<OdGeLineSeg2d>(points, 1, reverse, minEdgeLength, tolerance);
}
// Needs at least two points, so a single 3D point returns a null wire at once. The 2D overloads
// accept one point and turn it into a zero-length segment, which a positive minimum length then
// drops, with the same null result.
TopoDS_Wire OCCUtilities::getWireOf(const std::vector<OdGePoint3d>& points, bool reverse, double minEdgeLength,
                                    double tolerance) {
  return wireFromPoints<OdGeLineSeg3d>(points, 2, reverse, minEdgeLength, tolerance);
}
TopoDS_Wire OCCUtilities::getWireOf(const OdArray<OdGePoint3d>& points, bool reverse, double minEdgeLength,
                                    double tolerance) {
  return wireFromPoints<OdGeLineSeg3d>(points, 2, reverse, minEdgeLength, tolerance);
}

// Unlike the point overloads, this one adds no closing segment: the edges themselves must form the
// loop. Gaps are mended only when a short edge was dropped, so edges that do not meet in the input
// stay apart if all of them are long enough.
TopoDS_Wire OCCUtilities::getWireOf(const std::vector<WallEdge>& edges, bool reverse, double minEdgeLength,
                                    double tolerance) {
  if (edges.empty()) return TopoDS_Wire();
  std::vector<OdGeLineSeg2d> segments;
  for (const WallEdge& edge : edges) {
    const OdGeLineSeg2d s = edge.getSegment();
    if (s.length() >= minEdgeLength) segments.push_back(s);
  }
  return buildWire(segments, segments.size() < edges.size(), reverse, minEdgeLength, tolerance);
}

TopoDS_Face OCCUtilities::getFaceOf(const std::vector<OdGePoint2d>& points, bool reverse, double minEdgeLength,
                                    double tolerance) {
  return buildFaceFrom(getWireOf(points, reverse, minEdgeLength, tolerance));
}
TopoDS_Face OCCUtilities::getFaceOf(const OdArray<OdGePoint2d>& points, bool reverse, double minEdgeLength,
                                    double tolerance) {
  return buildFaceFrom(getWireOf(points, reverse, minEdgeLength, tolerance));
}
TopoDS_Face OCCUtilities::getFaceOf(const std::vector<OdGePoint3d>& points, bool reverse, double minEdgeLength,
                                    double tolerance) {
  return buildFaceFrom(getWireOf(points, reverse, minEdgeLength, tolerance));
}
TopoDS_Face OCCUtilities::getFaceOf(const OdArray<OdGePoint3d>& points, bool reverse, double minEdgeLength,
                                    double tolerance) {
  return buildFaceFrom(getWireOf(points, reverse, minEdgeLength, tolerance));
}
TopoDS_Face OCCUtilities::getFaceOf(const std::vector<WallEdge>& edges, bool reverse, double minEdgeLength,
                                    double tolerance) {
  return buildFaceFrom(getWireOf(edges, reverse, minEdgeLength, tolerance));
}

// Two wire builders are passed on. The wire path works from the wall edges, whereas the boolean
// path cuts loops into pieces given as points and needs a builder for point lists.
TopoDS_Face OCCUtilities::getFaceOf(const WallEdgeLoops& loops, double minEdgeLength, double tolerance) {
  return faceWithHoles(
      loops.outer, loops.holes,
      [&](const std::vector<WallEdge>& loop) { return getWireOf(loop, false, minEdgeLength, tolerance); },
      [](const std::vector<WallEdge>& loop) {
        std::vector<OdGePoint2d> points;
        // The starts are enough, because in a connected loop each edge ends where the next one
        // begins and the point builder joins the last point to the first.
        for (const WallEdge& edge : loop) points.push_back(startOf(edge));
        return points;
      },
      [&](const std::vector<OdGePoint2d>& loop) { return getWireOf(loop, false, minEdgeLength, tolerance); },
      minEdgeLength);
}
// The loops are already point lists, so they pass through unchanged and one wire builder serves
// both paths.
TopoDS_Face OCCUtilities::getFaceOf(const HoledPolygon<OdGePoint2d>& polygon, double minEdgeLength, double tolerance) {
  const auto wireOf = [&](const std::vector<OdGePoint2d>& loop) {
    return getWireOf(loop, false, minEdgeLength, tolerance);
  };
  return faceWithHoles(polygon.outer, polygon.holes, wireOf, [](const auto& loop) { return loop; }, wireOf,
                       minEdgeLength);
}
TopoDS_Face OCCUtilities::getFaceOf(const HoledPolygon<OdGePoint3d>& polygon, double minEdgeLength, double tolerance) {
  const auto wireOf = [&](const std::vector<OdGePoint3d>& loop) {
    return getWireOf(loop, false, minEdgeLength, tolerance);
  };
  return faceWithHoles(polygon.outer, polygon.holes, wireOf, [](const auto& loop) { return loop; }, wireOf,
                       minEdgeLength);
}

// Samples the edges of a closed wire and joins them into one polyline that does not repeat its
// closing point. The result is empty for a null or open wire, for edges that do not join within
// `tol`, and for fewer than three distinct corners. The first sampled edge sets the direction.
OdArray<OdGePoint3d> OCCUtilities::getPolylineArrayOf(const TopoDS_Wire& wire, const OdGeTol& tol) {
  OdArray<OdGePoint3d> result;
  if (wire.IsNull() || !wire.Closed()) return result;
  // The chain grows at either end, so edges listed against the wire's direction still join.
  std::deque<OdGePoint3d> chain;
  for (BRepTools_WireExplorer it(wire); it.More(); it.Next()) {
    const TopoDS_Edge& edge = it.Current();
    // A reversed edge is sampled backwards so that its points follow the wire.
    const std::vector<gp_XYZ> samples = getEdgePoints(edge, edge.Orientation() == TopAbs_REVERSED, false,
                                                      kStepFromParameter, kPolylineParamStep);
    if (samples.size() < 2) continue;
    const std::size_t k = samples.size() - 1;
    if (chain.empty()) {
      for (const gp_XYZ& s : samples) chain.push_back(toOd(s));
    } else if (chain.front().isEqualTo(toOd(samples[0]), tol)) {
      // Sample 0 is already in the chain, so copying starts at 1.
      for (std::size_t j = 1; j <= k; ++j) chain.push_front(toOd(samples[j]));
    } else if (chain.back().isEqualTo(toOd(samples[0]), tol)) {
      for (std::size_t j = 1; j <= k; ++j) chain.push_back(toOd(samples[j]));
    } else if (chain.front().isEqualTo(toOd(samples[k]), tol)) {
      // Here the last sample is the shared one, so the edge is walked from its second-last sample
      // down to the first. With k = 2 the loop visits 1 and then 0.
      for (std::size_t j = k; j-- > 0;) chain.push_front(toOd(samples[j]));
    } else if (chain.back().isEqualTo(toOd(samples[k]), tol)) {
      for (std::size_t j = k; j-- > 0;) chain.push_back(toOd(samples[j]));
    } else {
      return result;
    }
  }
  // The closed chain holds its start point twice, so a triangle has four entries, A B C A, and
  // anything shorter encloses no area.
  if (chain.size() <= 3 || !chain.front().isEqualTo(chain.back(), tol)) return result;
  // Skips the first entry because the last one repeats it: A B C A becomes B C A. The polyline
  // thus starts at the second point of the chain.
  for (std::size_t j = 1; j < chain.size(); ++j) result.push_back(chain[j]);
  return result;
}

std::vector<OdGePoint3d> OCCUtilities::getPolyline3dOf(const TopoDS_Wire& wire, const OdGeTol& tol) {
  return toVector(getPolylineArrayOf(wire, tol));
}

// Simply drops z, so a wire in a tilted plane comes out foreshortened. getUVPolylineArrayOf or
// getProjectedPolylineArrayOf suit such wires better.
OdArray<OdGePoint2d> OCCUtilities::getPolyline2dArrayOf(const TopoDS_Wire& wire, const OdGeTol& tol) {
  OdArray<OdGePoint2d> result;
  for (const OdGePoint3d& p : getPolylineArrayOf(wire, tol)) result.push_back(OdGePoint2d(p.x, p.y));
  return result;
}

// Follows the outer wire only; holes are left out. getHoledPolygonOf returns both.
OdArray<OdGePoint2d> OCCUtilities::getPolyline2dArrayOf(const TopoDS_Face& face, const OdGeTol& tol) {
  return getPolyline2dArrayOf(outerWireOf(face), tol);
}

std::vector<OdGePoint2d> OCCUtilities::getPolyline2dOf(const TopoDS_Wire& wire, const OdGeTol& tol) {
  return toVector(getPolyline2dArrayOf(wire, tol));
}

OdArray<OdGePoint3d> OCCUtilities::getProjectedPolylineArrayOf(const TopoDS_Wire& wire, const OdGePlane& plane,
                                                               const OdGeTol& tol) {
  OdArray<OdGePoint3d> result;
  for (const OdGePoint3d& p : getPolylineArrayOf(wire, tol)) {
    OdGePoint3d projected;
    // One point that cannot be projected empties the whole result, so no polyline with missing
    // corners is returned.
    if (!plane.project(p, projected)) return OdArray<OdGePoint3d>();
    result.push_back(projected);
  }
  return result;
}

std::vector<OdGePoint3d> OCCUtilities::getProjectedPolyline3dOf(const TopoDS_Wire& wire, const OdGePlane& plane,
                                                                const OdGeTol& tol) {
  return toVector(getProjectedPolylineArrayOf(wire, plane, tol));
}

// Each coordinate is the dot product of the point with an axis, measured from the world origin.
// With u = (0,1,0) and v = (0,0,1), the point (5,2,3) becomes (2,3). Lengths and angles carry over
// only for points in a plane parallel to u and v, with both axes of unit length and perpendicular.
OdArray<OdGePoint2d> OCCUtilities::getUVPolylineArrayOf(const OdArray<OdGePoint3d>& points, const gp_XYZ& u,
                                                        const gp_XYZ& v) {
  OdArray<OdGePoint2d> result;
  for (const OdGePoint3d& p : points) {
    result.push_back(OdGePoint2d(p.x * u.X() + p.y * u.Y() + p.z * u.Z(), p.x * v.X() + p.y * v.Y() + p.z * v.Z()));
  }
  return result;
}

OdArray<OdGePoint2d> OCCUtilities::getUVPolylineArrayOf(const TopoDS_Wire& wire, const gp_XYZ& u, const gp_XYZ& v,
                                                        const OdGeTol& tol) {
  return getUVPolylineArrayOf(getPolylineArrayOf(wire, tol), u, v);
}

namespace {

// An area of exactly zero is taken as no usable answer and replaced by the area of the mesh.
double areaForThreshold(const TopoDS_Face& face) {
  const double area = computeAreaOfFace(face);
  return area == 0.0 ? computeMeshAreaOfShape(face) : area;
}

}  // namespace

// A face is skipped when its area is equal to or below `minArea`, so even a minimum of 0 rejects a
// face of zero area. The polygon uses the x and y of the wire points as they are, without
// projecting onto the face's plane.
HoledPolygon<OdGePoint2d> OCCUtilities::getHoledPolygonOf(const TopoDS_Face& face, double minArea) {
  HoledPolygon<OdGePoint2d> polygon;
  if (minArea >= areaForThreshold(face)) return polygon;
  const TopoDS_Wire outer = outerWireOf(face);
  if (outer.IsNull()) return polygon;
  // A point repeated in a row would make the loop invalid and the face drop out.
  const double repeat = OdGeContext::gTol.equalPoint();
  polygon.setOuterLoop(withoutRepeatedPoints(toVector(getPolyline2dArrayOf(outer, OdGeContext::gTol)), repeat));
  if (polygon.outer.empty()) return HoledPolygon<OdGePoint2d>();
  const bool done = occ_guard::run("getHoledPolygonOf", [&] {
    for (TopExp_Explorer it(face, TopAbs_WIRE); it.More(); it.Next()) {
      const TopoDS_Wire wire = TopoDS::Wire(it.Current());
      // The explorer visits the outer wire as well, which is already stored as the outer loop.
      if (!IsInnerWire(wire, face)) continue;
      const std::vector<OdGePoint2d> hole = withoutRepeatedPoints(getPolyline2dOf(wire, OdGeContext::gTol), repeat);
      // An invalid hole is left out on its own and does not discard the polygon.
      if (VhGeometric::_isValidLoop(hole)) polygon.addHole(hole);
    }
  });
  // If reading the holes fails partway, the result is empty rather than an outline that silently
  // lacks some of its holes.
  return done ? polygon : HoledPolygon<OdGePoint2d>();
}

// The 3D counterpart of getHoledPolygonOf, with the loops projected onto `plane`. Here the outer
// loop is validated before it is stored, and an invalid one gives an empty polygon.
HoledPolygon<OdGePoint3d> OCCUtilities::getHoledPolygon3dOf(const TopoDS_Face& face, const OdGePlane& plane,
                                                            double minArea) {
  HoledPolygon<OdGePoint3d> polygon;
  if (minArea >= areaForThreshold(face)) return polygon;
  const TopoDS_Wire outer = outerWireOf(face);
  if (outer.IsNull()) return polygon;
  const double repeat = OdGeContext::gTol.equalPoint();
  const std::vector<OdGePoint3d> outerLoop =
      withoutRepeatedPoints(getProjectedPolyline3dOf(outer, plane, OdGeContext::gTol), repeat);
  if (!VhGeometric::_isValidLoop(outerLoop)) return polygon;
  polygon.setOuterLoop(outerLoop);
  const bool done = occ_guard::run("getHoledPolygon3dOf", [&] {
    for (TopExp_Explorer it(face, TopAbs_WIRE); it.More(); it.Next()) {
      const TopoDS_Wire wire = TopoDS::Wire(it.Current());
      if (!IsInnerWire(wire, face)) continue;
      const std::vector<OdGePoint3d> hole =
          withoutRepeatedPoints(getProjectedPolyline3dOf(wire, plane, OdGeContext::gTol), repeat);
      if (VhGeometric::_isValidLoop(hole)) polygon.addHole(hole);
    }
  });
  return done ? polygon : HoledPolygon<OdGePoint3d>();
}

// `point` is meaningful only when the result is true: on failure it may hold the centre or a
// section midpoint that was tried and rejected.
bool OCCUtilities::getPointInsideFace(const TopoDS_Face& face, gp_Pnt& point) {
  bool inside = false;
  occ_guard::run("getPointInsideFaceOCC", [&] {
    const auto isInside = [&](const gp_Pnt& candidate) {
      BRepClass_FaceClassifier classifier;
      classifier.Perform(face, candidate, kInsidePointTol, false, kClassifierGapTol);
      // Only a point strictly inside counts; one on the boundary is classified as ON and refused.
      return classifier.State() == TopAbs_IN;
    };
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(face, properties);
    // For an L made of a 10 by 1 bar and a 1 by 9 bar standing on its left end, the centre is at
    // about (2.87, 2.87), outside both bars, so the section search below is needed.
    const gp_Pnt centre = properties.CentreOfMass();
    point = centre;
    if (isInside(point)) {
      inside = true;
      return;
    }
    // The centre of a concave face can lie outside it: section the face through the centre along
    // its two principal directions and try the middle of the first section edge.
    double umin, umax, vmin, vmax;
    BRepTools::UVBounds(face, umin, umax, vmin, vmax);
    GeomLProp_SLProps props(BRep_Tool::Surface(face), umin, vmin, 1, kCurvatureResolution);
    gp_Dir maxDirection(1, 0, 0), minDirection(1, 0, 0);
    props.CurvatureDirections(maxDirection, minDirection);
    for (const gp_Dir& direction : {maxDirection, minDirection}) {
      // The direction is the normal of the cutting plane, so the section runs across it and not
      // along it.
      const std::vector<TopoDS_Edge> section = sectionFaceByPlane(face, gp_Pln(centre, direction));
      if (section.empty()) continue;
      getMidPointOnEdge(section.front(), point);
      if (isInside(point)) {
        inside = true;
        return;
      }
    }
  });
  return inside;
}

// Finds the parameters of two points on a line, a circle or a trimmed form of either, and returns
// them in ascending order whatever the order of the points. For a null curve or another curve type
// the outputs are not written, so callers should initialise them.
void OCCUtilities::getFirstLastParam(const opencascade::handle<Geom_Curve>& curve, const gp_Pnt& first,
                                     const gp_Pnt& second, double& firstParam, double& lastParam) {
  if (curve.IsNull()) return;
  double a = 0.0, b = 0.0;
  if (const auto line = opencascade::handle<Geom_Line>::DownCast(curve); !line.IsNull()) {
    a = ElCLib::LineParameter(line->Position(), first);
    b = ElCLib::LineParameter(line->Position(), second);
  } else if (const auto circle = opencascade::handle<Geom_Circle>::DownCast(curve); !circle.IsNull()) {
    // Circle parameters lie in [0, 2π), and the sorting below then selects the arc that does not
    // pass through parameter 0.
    a = ElCLib::CircleParameter(circle->Position(), first);
    b = ElCLib::CircleParameter(circle->Position(), second);
  } else if (const auto trimmed = opencascade::handle<Geom_TrimmedCurve>::DownCast(curve); !trimmed.IsNull()) {
    const auto basis = opencascade::handle<Geom_Circle>::DownCast(trimmed->BasisCurve());
    if (basis.IsNull()) {
      // The trim is peeled off and the basis curve examined instead. A line needs no adjustment to
      // the trimmed range, because its parameters do not repeat.
      getFirstLastParam(trimmed->BasisCurve(), first, second, firstParam, lastParam);
      return;
    }
    // An arc trimmed across parameter 0 runs, say, from 5.5 to 2π + 0.5: take the parameters within
    // that range, not in [0, 2π), so the arc is not swapped for its complement.
    const double start = trimmed->FirstParameter();
    // With a start of 5.5, a point at circle parameter 0.5 is moved up by 2π to about 6.78, while
    // one at 5.5 stays. The result is 5.5 to 6.78; without the shift it would be 0.5 to 5.5, the
    // other side of the circle.
    a = ElCLib::InPeriod(ElCLib::CircleParameter(basis->Position(), first), start, start + 2 * std::numbers::pi);
    b = ElCLib::InPeriod(ElCLib::CircleParameter(basis->Position(), second), start, start + 2 * std::numbers::pi);
  } else {
    return;
  }
  firstParam = std::min(a, b);
  lastParam = std::max(a, b);
}
