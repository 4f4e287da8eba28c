#pragma once
// BoundaryEdgesBoolean: planar booleans between one subject region and a series of operands on
// Clipper's integer grid (a local origin keeps the integers small), with the non-zero fill rule.
// A caller chooses per call whether a successful clip replaces the subject. Result loops are
// filtered by validity and a minimum area; outer loops and holes of a result are told apart by
// their orientation, not their order. One object per sequence of operations, on one thread.

#include <vector>

#include <clipper.hpp>

#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/wall_edge_loops.h"
#include "od/base/OdArray.h"
#include "od/ge/OdGePoint2d.h"

class BoundaryEdgesBoolean {
public:
  // Clip types, as Clipper numbers them.
  static constexpr int kIntersection = ClipperLib::ctIntersection;
  static constexpr int kDifference = ClipperLib::ctDifference;

  // Origin: the start of the first outer edge.
  explicit BoundaryEdgesBoolean(const WallEdgeLoops& region);
  // Origin: the first point.
  explicit BoundaryEdgesBoolean(const OdArray<OdGePoint2d>& outline);
  virtual ~BoundaryEdgesBoolean() = default;

  // Clips the subject by the operand into result. Throws OdError(eInvalidInput) for an unknown clip
  // type or a coordinate outside the grid's range; false when Clipper fails (subject unchanged).
  virtual bool execute(int clipType, const HoledPolygon<OdGePoint2d>& operand, ClipperLib::Paths& result);
  virtual bool execute(int clipType, const OdArray<OdGePoint2d>& operand, ClipperLib::Paths& result);
  virtual bool execute(int clipType, const WallEdgeLoops& operand, ClipperLib::Paths& result);

  // Each answers whether at least one loop was kept; keep makes a successful clip the new subject.
  bool intersectWithEdgeLoops(const WallEdgeLoops& operand, std::vector<std::vector<OdGePoint2d>>& loops,
                              const double& minArea, const bool& keep);
  bool intersectWithPolygon(const OdArray<OdGePoint2d>& operand, std::vector<std::vector<OdGePoint2d>>& loops,
                            const bool& keep);
  bool intersectWithHoledPolygon(const HoledPolygon<OdGePoint2d>& operand,
                                 std::vector<std::vector<OdGePoint2d>>& loops, const bool& keep);
  bool subtractHoledPolygon(const HoledPolygon<OdGePoint2d>& operand, std::vector<std::vector<OdGePoint2d>>& loops,
                            const bool& keep);

  // Valid loops whose area exceeds minArea, back in the engine's coordinates.
  std::vector<std::vector<OdGePoint2d>> pathsToLoops(const ClipperLib::Paths& paths, const double& minArea) const;

  // Hole loops run against the outer loop in every conversion, as the non-zero rule needs.
  ClipperLib::Paths toPaths(const WallEdgeLoops& region) const;
  ClipperLib::Paths toPaths(const HoledPolygon<OdGePoint2d>& polygon) const;
  ClipperLib::Path toPath(const OdArray<OdGePoint2d>& points) const;

  const ClipperLib::Paths& subject() const { return m_subject; }
  const OdGePoint2d& origin() const { return m_origin; }

private:
  bool clip(int clipType, const ClipperLib::Paths& operand, ClipperLib::Paths& result);

  // The common body of the intersect/subtract members: clip, then keep the loops above minArea.
  template <class Operand>
  bool clipToLoops(int clipType, const Operand& operand, std::vector<std::vector<OdGePoint2d>>& loops,
                   double minArea, bool keep) {
    m_oneShot = keep;
    loops.clear();
    ClipperLib::Paths result;
    if (!execute(clipType, operand, result)) return false;
    loops = pathsToLoops(result, minArea);
    return !loops.empty();
  }

  ClipperLib::Paths m_subject;
  OdGePoint2d m_origin;
  bool m_keep = false;
  bool m_oneShot = false;
};
