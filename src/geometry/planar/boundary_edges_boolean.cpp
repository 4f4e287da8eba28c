/*
 * Turns the subject and each operand into integer paths about one origin, runs them through
 * Clipper and turns the solution back into point loops. The origin is fixed at construction, and
 * the subject, the operands and the returned loops all depend on it. The intersect and subtract
 * members pass through clipToLoops, which sets m_oneShot, calls the execute overload for the
 * operand's type and filters with pathsToLoops. Each execute converts its operand and ends in
 * clip, which reads m_subject and may replace it, so with keep set one call's solution is the next
 * call's subject.
 */
#include "geometry/planar/boundary_edges_boolean.h"

#include <algorithm>
#include <cmath>

#include "geometry/planar/clipper_grid.h"
#include "geometry/planar/vh_geometric.h"
#include "od/base/OdError.h"

namespace {

using clipper_grid::kBooleanUnit;

// Runs in the constructor's initializer list, before anything has looked at the region, so an
// empty outer loop has to yield some origin here: front() on it would be undefined.
OdGePoint2d firstOuterStart(const WallEdgeLoops& region) {
  return region.outer.empty() ? OdGePoint2d::kOrigin : region.outer.front().getSegment().startPoint();
}

OdGePoint2d firstPoint(const OdArray<OdGePoint2d>& points) {
  return points.isEmpty() ? OdGePoint2d::kOrigin : points.first();
}

}  // namespace

BoundaryEdgesBoolean::BoundaryEdgesBoolean(const WallEdgeLoops& region) : m_origin(firstOuterStart(region)) {
  // Filled in the body because toPaths reads m_origin, which is declared after m_subject and so is
  // not yet set while m_subject is being initialized.
  m_subject = toPaths(region);
}

BoundaryEdgesBoolean::BoundaryEdgesBoolean(const OdArray<OdGePoint2d>& outline) : m_origin(firstPoint(outline)) {
  m_subject.push_back(toPath(outline));
}

ClipperLib::Paths BoundaryEdgesBoolean::toPaths(const WallEdgeLoops& region) const {
  ClipperLib::Paths paths;
  ClipperLib::Path outer;
  outer.reserve(region.outer.size());
  // Only start points are taken: Clipper gets the path as closed, so each edge's end is supplied
  // by the next edge's start.
  for (const WallEdge& e : region.outer) outer.push_back(clipper_grid::toGrid(e.getSegment().startPoint(), m_origin, kBooleanUnit));
  const bool outerClockwise = VhGeometric::_signedPolygonAreaXY(region.outer) < 0.0;
  paths.push_back(std::move(outer));
  // Each hole is turned against the outer loop by its own signed area, whichever way it comes.
  for (const auto& hole : region.holes) {
    ClipperLib::Path path;
    path.reserve(hole.size());
    for (const WallEdge& e : hole) path.push_back(clipper_grid::toGrid(e.getSegment().startPoint(), m_origin, kBooleanUnit));
    // Equal signs mean equal turning, so the hole is reversed. With an outer area of +100 and a
    // hole of +4 both tests are false, the hole is turned, and the winding inside it becomes 1 - 1
    // = 0, which the non-zero rule leaves empty.
    if ((VhGeometric::_signedPolygonAreaXY(hole) < 0.0) == outerClockwise) std::reverse(path.begin(), path.end());
    paths.push_back(std::move(path));
  }
  return paths;
}

ClipperLib::Paths BoundaryEdgesBoolean::toPaths(const HoledPolygon<OdGePoint2d>& polygon) const {
  // Without an outer loop the holes are ignored and a single empty path stands for the operand, so
  // it covers no area.
  if (polygon.outer.empty()) return ClipperLib::Paths(1);
  auto convert = [this](auto first, auto last) {
    ClipperLib::Path path;
    for (; first != last; ++first) path.push_back(clipper_grid::toGrid(*first, m_origin, kBooleanUnit));
    return path;
  };
  const bool outerClockwise = VhGeometric::_signedPolygonAreaXY(polygon.outer) < 0.0;
  ClipperLib::Paths paths;
  for (const auto& hole : polygon.holes) {
    const bool holeClockwise = VhGeometric::_signedPolygonAreaXY(hole) < 0.0;
    paths.push_back(holeClockwise != outerClockwise ? convert(hole.begin(), hole.end())
                                                    : convert(hole.rbegin(), hole.rend()));
  }
  paths.push_back(convert(polygon.outer.begin(), polygon.outer.end()));
  return paths;
}

ClipperLib::Path BoundaryEdgesBoolean::toPath(const OdArray<OdGePoint2d>& points) const {
  ClipperLib::Path path;
  path.reserve(points.size());
  for (const OdGePoint2d& p : points) path.push_back(clipper_grid::toGrid(p, m_origin, kBooleanUnit));
  return path;
}

bool BoundaryEdgesBoolean::clip(int clipType, const ClipperLib::Paths& operand, ClipperLib::Paths& result) {
  if (clipType < ClipperLib::ctIntersection || clipType > ClipperLib::ctXor) {
    throw OdError(eInvalidInput, OdString("Unknown clip type of a polygon boolean"));
  }
  ClipperLib::Clipper clipper;
  clipper.AddPaths(m_subject, ClipperLib::ptSubject, true);
  clipper.AddPaths(operand, ClipperLib::ptClip, true);
  ClipperLib::Paths solution;
  if (!clipper.Execute(static_cast<ClipperLib::ClipType>(clipType), solution, ClipperLib::pftNonZero,
                       ClipperLib::pftNonZero)) {
    return false;
  }
  if (m_keep || m_oneShot) {
    // Copied, not moved, because the same solution is still handed to the caller below.
    m_subject = solution;
    m_oneShot = false;
  }
  result = std::move(solution);
  return true;
}

bool BoundaryEdgesBoolean::execute(int clipType, const HoledPolygon<OdGePoint2d>& operand, ClipperLib::Paths& result) {
  return clip(clipType, toPaths(operand), result);
}

bool BoundaryEdgesBoolean::execute(int clipType, const OdArray<OdGePoint2d>& operand, ClipperLib::Paths& result) {
  return clip(clipType, ClipperLib::Paths{toPath(operand)}, result);
}

bool BoundaryEdgesBoolean::execute(int clipType, const WallEdgeLoops& operand, ClipperLib::Paths& result) {
  return clip(clipType, toPaths(operand), result);
}

std::vector<std::vector<OdGePoint2d>> BoundaryEdgesBoolean::pathsToLoops(const ClipperLib::Paths& paths,
                                                                         const double& minArea) const {
  std::vector<std::vector<OdGePoint2d>> loops;
  for (const ClipperLib::Path& path : paths) {
    std::vector<OdGePoint2d> loop;
    loop.reserve(path.size());
    for (const ClipperLib::IntPoint& q : path) loop.push_back(clipper_grid::fromGrid(q, m_origin, kBooleanUnit));
    // Holes come back with the opposite sign, hence the absolute value. The limit itself is
    // excluded: with minArea 0.5 a hole of -0.6 stays and one of -0.5 goes.
    if (VhGeometric::_isValidLoop(loop) && std::fabs(VhGeometric::_signedPolygonAreaXY(loop)) > minArea) {
      loops.push_back(std::move(loop));
    }
  }
  return loops;
}

bool BoundaryEdgesBoolean::intersectWithEdgeLoops(const WallEdgeLoops& operand,
                                                  std::vector<std::vector<OdGePoint2d>>& loops, const double& minArea,
                                                  const bool& keep) {
  // With keep, the subject becomes the whole unfiltered solution, even when no loop passes minArea
  // and the answer is false.
  return clipToLoops(kIntersection, operand, loops, minArea, keep);
}

bool BoundaryEdgesBoolean::intersectWithPolygon(const OdArray<OdGePoint2d>& operand,
                                                std::vector<std::vector<OdGePoint2d>>& loops, const bool& keep) {
  return clipToLoops(kIntersection, operand, loops, VhGeometric::threshold_Mm2, keep);
}

bool BoundaryEdgesBoolean::intersectWithHoledPolygon(const HoledPolygon<OdGePoint2d>& operand,
                                                     std::vector<std::vector<OdGePoint2d>>& loops, const bool& keep) {
  return clipToLoops(kIntersection, operand, loops, VhGeometric::threshold_Mm2, keep);
}

bool BoundaryEdgesBoolean::subtractHoledPolygon(const HoledPolygon<OdGePoint2d>& operand,
                                                std::vector<std::vector<OdGePoint2d>>& loops, const bool& keep) {
  // The operand's holes have winding zero, so the parts of the subject lying in them survive the
  // subtraction.
  return clipToLoops(kDifference, operand, loops, VhGeometric::threshold_Mm2, keep);
}
