#include "geometry/planar/plan_region.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "geometry/planar/clipper_grid.h"
#include "geometry/planar/vh_geometric.h"

namespace {

using clipper_grid::kBooleanUnit;

constexpr double kUnitArea = kBooleanUnit * kBooleanUnit;

// The net area of a piece (its outer loop and its holes, which run the other way), m².
double pieceArea(const ClipperLib::Paths& piece) {
  double twice = 0.0;
  for (const ClipperLib::Path& path : piece) twice += ClipperLib::Area(path);
  return std::fabs(twice) * kUnitArea;
}

void growBounds(ClipperLib::IntRect& box, bool& any, const ClipperLib::Path& path) {
  for (const ClipperLib::IntPoint& q : path) {
    if (!any) {
      box = {q.X, q.Y, q.X, q.Y};
      any = true;
      continue;
    }
    box.left = std::min(box.left, q.X), box.right = std::max(box.right, q.X);
    box.top = std::min(box.top, q.Y), box.bottom = std::max(box.bottom, q.Y);
  }
}

// Grid points this close (in units) count as one, and a point this close to the line of its
// neighbours where the loop turns back on itself is a spike: a cut's crossing points are rounded
// to the grid, so an edge of a piece and the edge of the region it came from can miss each other
// by a unit and leave such features behind. Points in line with their neighbours stay.
constexpr double kSpikeUnits = 2.0;

double distanceToLine(const ClipperLib::IntPoint& p, const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
  const double dx = static_cast<double>(b.X - a.X), dy = static_cast<double>(b.Y - a.Y);
  const double px = static_cast<double>(p.X - a.X), py = static_cast<double>(p.Y - a.Y);
  const double length = std::hypot(dx, dy);
  return length > 0.0 ? std::fabs(dx * py - dy * px) / length : std::hypot(px, py);
}

void dropSpikes(ClipperLib::Path& path) {
  bool changed = true;
  while (changed && path.size() >= 3) {
    changed = false;
    for (std::size_t i = 0; i < path.size() && path.size() >= 3; ++i) {
      const ClipperLib::IntPoint& prev = path[(i + path.size() - 1) % path.size()];
      const ClipperLib::IntPoint& p = path[i];
      const ClipperLib::IntPoint& next = path[(i + 1) % path.size()];
      const double in = std::hypot(static_cast<double>(p.X - prev.X), static_cast<double>(p.Y - prev.Y));
      const double back = static_cast<double>(p.X - prev.X) * static_cast<double>(next.X - p.X) +
                          static_cast<double>(p.Y - prev.Y) * static_cast<double>(next.Y - p.Y);
      if (in <= kSpikeUnits || (back < 0.0 && distanceToLine(p, prev, next) <= kSpikeUnits)) {
        path.erase(path.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
  }
  if (path.size() < 3) path.clear();
}

// The outer pieces of the tree, each with its holes; islands in a hole are pieces of their own.
void collectPieces(const ClipperLib::PolyNode& node, std::vector<ClipperLib::Paths>& out) {
  for (const ClipperLib::PolyNode* outer : node.Childs) {
    if (outer->IsOpen()) continue;
    ClipperLib::Paths piece{outer->Contour};
    dropSpikes(piece.front());
    for (const ClipperLib::PolyNode* hole : outer->Childs) {
      ClipperLib::Path contour = hole->Contour;
      dropSpikes(contour);
      if (!contour.empty()) piece.push_back(std::move(contour));
      collectPieces(*hole, out);
    }
    if (!piece.front().empty()) out.push_back(std::move(piece));
  }
}

// One boolean of the subject and the operand (none for a union of the subject alone) into the
// tree. Collinear points are kept: a loop's points where walls meet along one line stay in it.
bool runClip(ClipperLib::ClipType type, const ClipperLib::Paths& subject, const ClipperLib::Paths* operand,
             ClipperLib::PolyTree& tree) {
  ClipperLib::Clipper clipper;
  clipper.PreserveCollinear(true);
  clipper.AddPaths(subject, ClipperLib::ptSubject, true);
  if (operand) clipper.AddPaths(*operand, ClipperLib::ptClip, true);
  return clipper.Execute(type, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
}

// Mitred corners reach this many offsets out before they are squared off: a sharp corner of the
// region comes back whole down to an angle of about a tenth of a degree.
constexpr double kBandMiterLimit = 1000.0;

// The part of the paths more than the spike width from their boundary, grown back by twice that
// width: it holds every part of the region but the bands thinner than the spike width.
ClipperLib::Paths withoutThinBands(const ClipperLib::Paths& paths) {
  ClipperLib::Paths eroded, grown;
  ClipperLib::ClipperOffset inward(kBandMiterLimit);
  inward.AddPaths(paths, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  inward.Execute(eroded, -kSpikeUnits);
  if (eroded.empty()) return eroded;
  ClipperLib::ClipperOffset outward(kBandMiterLimit);
  outward.AddPaths(eroded, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  outward.Execute(grown, 2.0 * kSpikeUnits);
  return grown;
}

}  // namespace

std::size_t PlanRegion::PointHash::operator()(const PointKey& k) const {
  const std::size_t a = std::hash<double>()(k.x), b = std::hash<double>()(k.y);
  return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

PlanRegion::PlanRegion(const WallEdgeLoops& loops) {
  if (loops.outer.empty()) return;
  origin_ = loops.outer.front().getSegment().startPoint();
  ClipperLib::PolyTree tree;
  if (runClip(ClipperLib::ctUnion, toPaths(loops), nullptr, tree)) setPieces(tree);
}

PlanRegion::PlanRegion(const HoledPolygon<OdGePoint2d>& polygon) {
  if (polygon.outer.empty()) return;
  origin_ = polygon.outer.front();
  ClipperLib::PolyTree tree;
  if (runClip(ClipperLib::ctUnion, toPaths(polygon), nullptr, tree)) setPieces(tree);
}

ClipperLib::IntPoint PlanRegion::toGrid(const OdGePoint2d& p) const {
  if (const auto it = handedOut_.find({p.x, p.y}); it != handedOut_.end()) return it->second;
  return clipper_grid::toGridRounded(p, origin_, kBooleanUnit);
}

OdGePoint2d PlanRegion::fromGrid(const ClipperLib::IntPoint& q) const {
  const OdGePoint2d p = clipper_grid::fromGrid(q, origin_, kBooleanUnit);
  handedOut_[{p.x, p.y}] = q;
  return p;
}

template <class Loop, class PointOf>
ClipperLib::Paths PlanRegion::loopsToPaths(const Loop& outer, const std::vector<Loop>& holes, PointOf pointOf) const {
  ClipperLib::Paths paths;
  if (outer.size() < 3) return paths;
  const auto convert = [&](const Loop& loop, bool reverse) {
    ClipperLib::Path path;
    path.reserve(loop.size());
    for (const auto& item : loop) path.push_back(toGrid(pointOf(item)));
    if (reverse) std::reverse(path.begin(), path.end());
    return path;
  };
  const bool outerClockwise = VhGeometric::_signedPolygonAreaXY(outer) < 0.0;
  paths.push_back(convert(outer, false));
  // Holes run against the outer loop, as the non-zero rule needs.
  for (const Loop& hole : holes)
    if (hole.size() >= 3) paths.push_back(convert(hole, (VhGeometric::_signedPolygonAreaXY(hole) < 0.0) == outerClockwise));
  return paths;
}

ClipperLib::Paths PlanRegion::toPaths(const HoledPolygon<OdGePoint2d>& polygon) const {
  return loopsToPaths(polygon.outer, polygon.holes, [](const OdGePoint2d& p) { return p; });
}

ClipperLib::Paths PlanRegion::toPaths(const WallEdgeLoops& loops) const {
  return loopsToPaths(loops.outer, loops.holes, [](const WallEdge& e) { return e.getSegment().startPoint(); });
}

void PlanRegion::setPieces(const ClipperLib::PolyTree& tree) {
  std::vector<Piece> all;
  collectPieces(tree, all);
  pieces_.clear();
  bool any = false;
  for (Piece& piece : all) {
    if (pieceArea(piece) <= kMinPieceArea) continue;
    growBounds(bounds_, any, piece.front());
    pieces_.push_back(std::move(piece));
  }
}

ClipperLib::Paths PlanRegion::subjectPaths() const {
  ClipperLib::Paths paths;
  for (const Piece& piece : pieces_) paths.insert(paths.end(), piece.begin(), piece.end());
  return paths;
}

bool PlanRegion::boundsMiss(const ClipperLib::Paths& operand) const {
  ClipperLib::IntRect box{0, 0, 0, 0};
  bool any = false;
  for (const ClipperLib::Path& path : operand) growBounds(box, any, path);
  return !any || box.right < bounds_.left || bounds_.right < box.left || box.bottom < bounds_.top ||
         bounds_.bottom < box.top;
}

bool PlanRegion::hasPieceLargerThan(double minArea) const {
  return std::any_of(pieces_.begin(), pieces_.end(), [&](const Piece& p) { return pieceArea(p) > minArea; });
}

double PlanRegion::area() const {
  double sum = 0.0;
  for (const Piece& piece : pieces_) sum += pieceArea(piece);
  return sum;
}

std::vector<HoledPolygon<OdGePoint2d>> PlanRegion::commonWith(const ClipperLib::Paths& operand, double minArea) const {
  handedOut_.clear();
  if (pieces_.empty() || operand.empty() || boundsMiss(operand)) return {};
  ClipperLib::PolyTree tree;
  if (!runClip(ClipperLib::ctIntersection, subjectPaths(), &operand, tree)) return {};
  std::vector<Piece> pieces;
  collectPieces(tree, pieces);
  return toPolygons(pieces, minArea);
}

std::vector<HoledPolygon<OdGePoint2d>> PlanRegion::common(const HoledPolygon<OdGePoint2d>& polygon,
                                                          double minArea) const {
  return commonWith(toPaths(polygon), minArea);
}

std::vector<HoledPolygon<OdGePoint2d>> PlanRegion::common(const WallEdgeLoops& loops, double minArea) const {
  return commonWith(toPaths(loops), minArea);
}

void PlanRegion::subtract(const std::vector<HoledPolygon<OdGePoint2d>>& polygons) {
  if (pieces_.empty()) return;
  ClipperLib::Paths operand;
  for (const HoledPolygon<OdGePoint2d>& polygon : polygons) {
    const ClipperLib::Paths paths = toPaths(polygon);
    operand.insert(operand.end(), paths.begin(), paths.end());
  }
  if (operand.empty() || boundsMiss(operand)) return;
  ClipperLib::PolyTree tree;
  if (!runClip(ClipperLib::ctDifference, subjectPaths(), &operand, tree)) return;
  setPieces(tree);
  // A piece read from the region meets the region's own edges at crossing points rounded to the
  // grid, up to a unit off those edges where they run askew to it; taken out, it leaves a band a
  // fraction of a unit wide along them, which can join the pieces on either side of a cut into
  // one loop that touches itself. What is left is kept as it is but for such bands.
  const ClipperLib::Paths left = subjectPaths();
  const ClipperLib::Paths kept = withoutThinBands(left);
  ClipperLib::PolyTree trimmed;
  if (runClip(ClipperLib::ctIntersection, left, &kept, trimmed)) setPieces(trimmed);
}

std::vector<HoledPolygon<OdGePoint2d>> PlanRegion::pieces(double minArea) const {
  return toPolygons(pieces_, minArea);
}

std::vector<HoledPolygon<OdGePoint2d>> PlanRegion::toPolygons(const std::vector<Piece>& pieces, double minArea) const {
  std::vector<HoledPolygon<OdGePoint2d>> out;
  for (const Piece& piece : pieces) {
    if (piece.empty() || pieceArea(piece) <= std::max(minArea, kMinPieceArea)) continue;
    const auto loop = [&](const ClipperLib::Path& path) {
      std::vector<OdGePoint2d> points;
      points.reserve(path.size());
      for (const ClipperLib::IntPoint& q : path) points.push_back(fromGrid(q));
      return points;
    };
    HoledPolygon<OdGePoint2d> polygon;
    polygon.setOuterLoop(loop(piece.front()));
    if (polygon.outer.empty()) continue;
    for (std::size_t k = 1; k < piece.size(); ++k) polygon.addHole(loop(piece[k]));
    out.push_back(std::move(polygon));
  }
  return out;
}
