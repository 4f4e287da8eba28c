#pragma once
// Boundary: one closed region of a level, its outline (the inherited edges) on the wall axes, with
// the regions lying inside it as holes. Everything that needs a room's shape asks its region for
// one of four representations, each built on first use after a change and then kept:
//   A  the outline triangulation (outline alone);
//   B  the axis region: outline with the hole outlines as holes, touching holes fused;
//   C  the net region: outline and holes moved onto the inner wall faces and cleaned;
//   D  the gross region: the net region grown by each wall's counted width share and trimmed
//      where it runs into neighbouring regions;
// and the derived edges, the net outline grown by the shares before trimming, which neighbours
// read to trim their own gross regions. A region's producer may give it a source of its gross
// region (a room's floor or ceiling part, whose own D need not tile its room near a corner): the
// gross region is then the source's where it gives one, asked on first use after a change.
//
// Threads: every cache is built and its flag cleared under the region's recursive lock, so regions
// of one level may be read from several threads at once. Building D reads the derived edges of
// each neighbour through its getDerivedEdges (taking that neighbour's lock) while holding no lock
// of its own, so no two region locks are ever held at once. A cache, once clean, does not change
// until clear or addHole, which the producers call while nothing else reads the region.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "geometry/planar/filament.h"
#include "geometry/planar/triangle_2d.h"
#include "geometry/planar/wall_edge.h"
#include "geometry/planar/wall_edge_loops.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeTol.h"

class Boundary : public Filament {
public:
  // The loops and triangles of one cached representation.
  struct Region {
    WallEdgeLoops loops;
    std::vector<Triangle2D> triangles;
  };

  // Gives a region its gross region in place of its own cache D; asked holding no region lock.
  class GrossRegionSource {
  public:
    virtual ~GrossRegionSource() = default;
    // True with the gross region the region takes; false leaves it its own.
    virtual bool grossRegionFor(const Boundary& region, Region& out) const = 0;
  };

  explicit Boundary(std::int64_t index);
  Boundary(std::int64_t index, bool widthShareFlag);
  ~Boundary() override;
  Boundary(const Boundary&) = delete;
  Boundary& operator=(const Boundary&) = delete;

  // Empties the outline and marks every cache stale; holes, siblings, index and flags stay.
  void clear() override;
  // Makes the region what a new one of that index with that outline is (no holes or siblings, the
  // flags as made, every cache stale), keeping its storage and its outline's triangles, and its
  // axis region when it had no holes (the outline's): the outline must be the very one (same
  // edges, ends exactly, the same graph edges) the region had.
  void renew(std::int64_t regionIndex, const std::vector<WallEdge>& outline);
  // The same for an outline equal to the region's own, edge for edge: its edges are kept.
  void renew(std::int64_t regionIndex);
  // Rooms placed in the region; a plain region (a room's floor or ceiling part) holds none.
  virtual std::size_t roomCount() const { return 0; }

  // Marks the derived edges and the gross region stale (the width-share flag changed).
  void markDerivedOutOfDate();
  // Appends the hole and marks caches B, C and D stale.
  void addHole(std::shared_ptr<Boundary> hole);
  bool hasHole(const std::shared_ptr<Boundary>& hole) const;

  // Sum of the axis region's triangle areas, m².
  double area();
  // On an outline edge's segment (holes' edges do not count).
  bool isPointOnEdges(const OdGePoint2d& point, const OdGeTol& tol) const;
  // Inside the outline's triangles (outerOnly) or the axis region's; strict: outline points are out.
  bool isPointInside(const OdGePoint2d& point, bool strict, bool outerOnly, const OdGeTol& tol);
  bool isPointInNetRegion(const OdGePoint2d& point);
  // This region is one of the listed regions or, recursively, one of their holes.
  bool isNestedHoleOf(const std::vector<std::shared_ptr<Boundary>>& regions) const;

  // Cache updates; each takes the lock.
  void updateHoledTriangulation();
  void updatePrunedRegion();
  const std::vector<WallEdge>& getDerivedEdges();
  // Raises the not-that-kind-of-class error when an outline edge of this region or of a neighbour
  // has an owner that is not a wall; D then stays stale and empty.
  void updateDerivedRegion();

  // Each brings its cache up to date and returns it; it stays valid until the next change.
  const std::vector<Triangle2D>& outlineTriangles();
  // Takes the outline's triangles from an earlier triangulation of the very same outline.
  void adoptOutlineTriangles(std::vector<Triangle2D> triangles);
  // A region without holes takes its axis region from its outline's triangles, when those are up
  // to date with its edges (as a graph rebuild leaves them); otherwise nothing changes.
  void takeAxisRegionFromOutline();
  const Region& axisRegion();
  const Region& netRegion();
  // The source's gross region where it gives one, the region's own (D) otherwise.
  const Region& grossRegion();
  // D as the region's own steps make it, whatever its source.
  const Region& ownGrossRegion();
  // Set by the producer; kept until renew or another is set (clear keeps it, the region asks it
  // again on first use, as after every change that marks D stale).
  void setGrossRegionSource(std::shared_ptr<const GrossRegionSource> source);

  // The gross outer loop from derived edges: wall-end crossings removed, trimmed at neighbours,
  // gaps closed. Raises for a non-wall owner.
  void buildGrossOuterLoop(const std::vector<WallEdge>& derivedEdges, std::vector<WallEdge>& out);
  // Regions with exactly one room across this region's partition walls, each once.
  std::vector<std::shared_ptr<Boundary>> neighboursAcrossPartitions() const;
  // Those neighbours, theirs, and the siblings: the regions the gross outline is trimmed against.
  std::vector<std::shared_ptr<Boundary>> collectTrimNeighbours() const;
  // Cuts every edge back to where it leaves a neighbour's derived region; drops edges inside one.
  void trimAgainstNeighbours(std::vector<WallEdge>& loop);

  std::int64_t index = 0;  // the region's identity in neighbour searches
  std::vector<std::shared_ptr<Boundary>> holes;
  bool widthShareFlag = true;  // handed to every wall's width share
  std::vector<std::shared_ptr<Boundary>> siblings;
  bool isHole = false;

private:
  mutable std::recursive_mutex lock_;
  bool outlineDirty_ = true;
  std::vector<Triangle2D> outlineTriangles_;
  bool axisDirty_ = true;
  Region axis_;
  bool netDirty_ = true;
  Region net_;
  bool derivedDirty_ = true;
  std::vector<WallEdge> derivedEdges_;
  bool grossDirty_ = true;
  Region gross_;
  std::shared_ptr<const GrossRegionSource> grossSource_;
  bool givenDirty_ = true;
  bool hasGiven_ = false;
  Region given_;
};
