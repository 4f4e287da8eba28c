#pragma once
// Clipping of output geometry by a stack of regions: the clip boundaries that drawables push
// (a polygon in its clip plane, kept inside or outside, with front and back distances along
// its normal) and a view's front and back planes. A region is a union of convex pieces, each an
// intersection of half-spaces in the region's own coordinates; geometry must lie within every
// region of the stack. Plane values are taken in region coordinates and the cut points
// interpolated in world coordinates, so nothing is moved by a round trip through the matrix.

#include <functional>
#include <vector>

#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

struct OdGiClipBoundary;

// Keeps the points q (in region coordinates) with normal . q + offset >= 0.
struct OdGiClipPlane {
  OdGeVector3d normal;
  double offset = 0.0;
  double valueAt(const OdGePoint3d& q) const { return normal.x * q.x + normal.y * q.y + normal.z * q.z + offset; }
};

struct OdGiClipRegion {
  OdGeMatrix3d worldToRegion;
  std::vector<OdGiClipPlane> common;               // every piece's planes (front and back)
  std::vector<std::vector<OdGiClipPlane>> pieces;  // disjoint convex pieces; none: no outline

  // The region of a pushed boundary; modelToWorld is the model transform in force at the push.
  static OdGiClipRegion fromBoundary(const OdGiClipBoundary& boundary, const OdGeMatrix3d& modelToWorld);
  // The slab of a view: eye z (towards the camera, 0 at the target) at most front and at least
  // back, each only when switched on.
  static OdGiClipRegion viewSlab(const OdGeMatrix3d& worldToEye, bool clipFront, double front, bool clipBack,
                                 double back);
};

class OdGiClipStack {
public:
  using Sink = std::function<void(const std::vector<OdGePoint3d>&)>;

  bool empty() const { return m_regions.empty(); }
  std::size_t size() const { return m_regions.size(); }
  void push(OdGiClipRegion region) { m_regions.push_back(std::move(region)); }
  void pop() {
    if (!m_regions.empty()) m_regions.pop_back();
  }

  // The runs of a polyline (world points) that lie within every region, each given to out.
  void clipPolyline(const std::vector<OdGePoint3d>& points, const Sink& out) const;
  // The pieces of a convex planar polygon that lie within every region, each a convex polygon
  // of at least three points.
  void clipConvexPolygon(const std::vector<OdGePoint3d>& points, const Sink& out) const;

private:
  std::vector<OdGiClipRegion> m_regions;
};
