/*
 * Keeps a region's shape in several forms, each rebuilt on request when its stale flag is set. The
 * forms build on each other: the pruned net loops give the derived edges, and these, trimmed at
 * the neighbours, give the gross region, which a source may replace. Changes only set flags, so a
 * change has to mark each form that depends on it. Flags are cleared after the new data is in
 * place, so a build that throws is tried again at the next request. The lock is recursive because
 * builders call one another while holding it.
 */
#include "geometry/planar/boundary.h"

#include <algorithm>
#include <set>

#include "geometry/planar/gross_outline.h"
#include "geometry/planar/hole_loop_merging.h"
#include "geometry/planar/net_outline.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/vh_geometric.h"

using Guard = std::lock_guard<std::recursive_mutex>;

Boundary::Boundary(std::int64_t regionIndex) : index(regionIndex) {}

Boundary::Boundary(std::int64_t regionIndex, bool shareFlag) : index(regionIndex), widthShareFlag(shareFlag) {}

Boundary::~Boundary() = default;

void Boundary::clear() {
  const Guard guard(lock_);
  Filament::clear();
  // The holes stay listed, so the next request for the axis or net region reads them again.
  outlineDirty_ = axisDirty_ = netDirty_ = derivedDirty_ = grossDirty_ = givenDirty_ = true;
}

void Boundary::renew(std::int64_t regionIndex, const std::vector<WallEdge>& outline) {
  const Guard guard(lock_);
  // The outline's triangles are not marked stale by this, which is why the new edges have to match
  // the old ones exactly.
  edges.assign(outline.begin(), outline.end());
  renew(regionIndex);
}

void Boundary::renew(std::int64_t regionIndex) {
  const Guard guard(lock_);
  index = regionIndex;
  // Without holes the axis region is the outline with its triangles: the same outline's. A hole
  // added again marks it stale.
  if (!holes.empty()) axisDirty_ = true;
  holes.clear();
  siblings.clear();
  widthShareFlag = true;
  isHole = false;
  grossSource_.reset();
  netDirty_ = derivedDirty_ = grossDirty_ = givenDirty_ = true;
}

void Boundary::addHole(std::shared_ptr<Boundary> hole) {
  const Guard guard(lock_);
  holes.push_back(std::move(hole));
  // The outline triangles and the derived edges stay valid: both come from the outer loop alone,
  // which a hole does not alter.
  axisDirty_ = netDirty_ = grossDirty_ = givenDirty_ = true;
}

bool Boundary::hasHole(const std::shared_ptr<Boundary>& hole) const {
  return std::any_of(holes.begin(), holes.end(), [&](const std::shared_ptr<Boundary>& h) { return h == hole; });
}

void Boundary::markDerivedOutOfDate() {
  const Guard guard(lock_);
  // The net region is left alone, since the width share enters only when its loops are offset.
  derivedDirty_ = grossDirty_ = givenDirty_ = true;
}

void Boundary::setGrossRegionSource(std::shared_ptr<const GrossRegionSource> source) {
  const Guard guard(lock_);
  grossSource_ = std::move(source);
  // Only the source's answer becomes stale; the region's own gross region does not depend on it. A
  // null source brings the own region back into use.
  givenDirty_ = true;
}

double Boundary::area() {
  double sum = 0.0;
  for (const Triangle2D& t : axisRegion().triangles) sum += t.area();
  return sum;
}

bool Boundary::isPointOnEdges(const OdGePoint2d& point, const OdGeTol& tol) const {
  return std::any_of(edges.begin(), edges.end(), [&](const WallEdge& e) { return e.getSegment().isOn(point, tol); });
}

bool Boundary::isPointInside(const OdGePoint2d& point, bool strict, bool outerOnly, const OdGeTol& tol) {
  const std::vector<Triangle2D>& triangles = outerOnly ? outlineTriangles() : axisRegion().triangles;
  const bool found = trianglesHoldPoint(triangles, point);
  const bool onEdges = isPointOnEdges(point, tol);
  // The triangle test alone is not exact at the rim, so the edge test decides there: points within
  // tol of an outline edge are out when strict and in otherwise. Hole edges are not part of that
  // test, so near them the triangles decide.
  return strict ? found && !onEdges : found || onEdges;
}

bool Boundary::isPointInNetRegion(const OdGePoint2d& point) {
  return trianglesHoldPoint(netRegion().triangles, point);
}

bool Boundary::isNestedHoleOf(const std::vector<std::shared_ptr<Boundary>>& regions) const {
  // Walked with a visited set: a hole list that leads back to a region already seen (a damaged
  // nesting) ends the walk instead of recursing without end.
  std::set<const Boundary*> seen;
  std::vector<const Boundary*> pending;
  for (const std::shared_ptr<Boundary>& r : regions)
    if (r) pending.push_back(r.get());
  while (!pending.empty()) {
    const Boundary* r = pending.back();
    pending.pop_back();
    if (r == this) return true;
    // A region reached by two paths is expanded only once.
    if (!seen.insert(r).second) continue;
    for (const std::shared_ptr<Boundary>& h : r->holes)
      if (h) pending.push_back(h.get());
  }
  return false;
}

const std::vector<Triangle2D>& Boundary::outlineTriangles() {
  const Guard guard(lock_);
  if (outlineDirty_) {
    outlineTriangles_.clear();
    outlineTriangles_ = triangulateWallEdgeLoop(edges);
    outlineDirty_ = false;
  }
  return outlineTriangles_;
}

// Nothing here compares the triangles with the edges; the caller vouches that they belong
// together.
void Boundary::adoptOutlineTriangles(std::vector<Triangle2D> triangles) {
  const Guard guard(lock_);
  outlineTriangles_ = std::move(triangles);
  outlineDirty_ = false;
}

void Boundary::takeAxisRegionFromOutline() {
  const Guard guard(lock_);
  // Stale outline triangles or a hole would make the copy wrong, and an axis region that is up to
  // date needs none.
  if (!axisDirty_ || outlineDirty_ || !holes.empty()) return;
  // What updateHoledTriangulation builds without holes: the outline and its triangles (copied
  // into the storage the region had, a region taken again by a rebuild keeps its own).
  axis_.loops.outer.assign(edges.begin(), edges.end());
  axis_.loops.holes.clear();
  axis_.triangles.assign(outlineTriangles_.begin(), outlineTriangles_.end());
  axisDirty_ = false;
}

void Boundary::updateHoledTriangulation() {
  const Guard guard(lock_);
  if (!axisDirty_) return;
  axis_ = Region{};
  axis_.loops.outer = edges;
  // An empty outline takes no holes, so the region stays empty.
  if (!axis_.loops.outer.empty()) axis_.loops.holes = collectHoleLoops(holes);
  axis_.triangles = triangulateWallEdgeRegion(axis_.loops);
  axisDirty_ = false;
}

void Boundary::updatePrunedRegion() {
  const Guard guard(lock_);
  if (!netDirty_) return;
  net_ = Region{};
  copyPrunedLoop(edges, false, net_.loops.outer);
  // When pruning leaves nothing of the outline, the holes are dropped with it.
  if (!net_.loops.outer.empty()) {
    for (const std::vector<WallEdge>& hole : collectHoleLoops(holes)) {
      net_.loops.holes.emplace_back();
      copyPrunedLoop(hole, true, net_.loops.holes.back());
    }
  }
  net_.triangles = triangulateWallEdgeRegion(net_.loops);
  netDirty_ = false;
}

const std::vector<WallEdge>& Boundary::getDerivedEdges() {
  const Guard guard(lock_);
  if (derivedDirty_) {
    derivedEdges_.clear();
    updatePrunedRegion();
    const std::vector<WallEdge> outer = net_.loops.outer;
    if (!outer.empty()) {
      // The orientation is measured on each loop and handed on, so that outlines of either
      // direction can be offset.
      const bool clockwise = VhGeometric::_signedPolygonAreaXY(outer) < 0.0;
      offsetLoopByWallShare(outer, clockwise, widthShareFlag, false, derivedEdges_);
    }
    derivedDirty_ = false;
  }
  return derivedEdges_;
}

void Boundary::updateDerivedRegion() {
  {
    const Guard guard(lock_);
    // The flag is read under the lock, which is then released for the build. Were it held, two
    // threads building adjoining regions could each wait for the other's lock for ever.
    if (!grossDirty_) return;
  }
  // Built without holding this region's lock: the trimming takes each neighbour's lock in turn.
  Region built;
  try {
    buildGrossOuterLoop(getDerivedEdges(), built.loops.outer);
  } catch (...) {
    const Guard guard(lock_);
    // An old gross region must not outlive a failed build. The flag stays set, so the next request
    // tries again and can raise the same error.
    gross_ = Region{};
    throw;
  }
  if (!built.loops.outer.empty()) {
    std::vector<std::vector<WallEdge>> netHoles;
    {
      const Guard guard(lock_);
      updatePrunedRegion();
      // The holes are copied so that the offsetting below can run without the lock.
      netHoles = net_.loops.holes;
    }
    for (const std::vector<WallEdge>& hole : netHoles) {
      std::vector<WallEdge> grown;
      const bool clockwise = VhGeometric::_signedPolygonAreaXY(hole) < 0.0;
      offsetLoopByWallShare(hole, clockwise, widthShareFlag, true, grown);
      // A hole whose offset loop comes back empty is left out.
      if (!grown.empty()) built.loops.holes.push_back(std::move(grown));
    }
  }
  built.triangles = triangulateWallEdgeRegion(built.loops);
  const Guard guard(lock_);
  if (!grossDirty_) return;  // another thread stored the same result first
  gross_ = std::move(built);
  grossDirty_ = false;
}

const Boundary::Region& Boundary::axisRegion() {
  updateHoledTriangulation();
  return axis_;
}

const Boundary::Region& Boundary::netRegion() {
  updatePrunedRegion();
  return net_;
}

const Boundary::Region& Boundary::ownGrossRegion() {
  updateDerivedRegion();
  return gross_;
}

const Boundary::Region& Boundary::grossRegion() {
  // The own gross region is built even when a source is set, because it is the fallback if the
  // source gives none.
  updateDerivedRegion();
  std::shared_ptr<const GrossRegionSource> source;
  {
    const Guard guard(lock_);
    if (!grossSource_) return gross_;
    // A refusal is kept as well: hasGiven_ false with a clean flag means the source was asked and
    // gave nothing, so it is not asked again until the next change.
    if (!givenDirty_) return hasGiven_ ? given_ : gross_;
    // The shared pointer is copied so that the source stays alive after the lock is released, even
    // if another is set meanwhile.
    source = grossSource_;
  }
  // Asked holding no lock: the source reads the room's and the siblings' regions.
  Region built;
  const bool given = source->grossRegionFor(*this, built);
  const Guard guard(lock_);
  if (givenDirty_) {  // else another thread stored the same answer first
    hasGiven_ = given;
    given_ = given ? std::move(built) : Region{};
    givenDirty_ = false;
  }
  return hasGiven_ ? given_ : gross_;
}
