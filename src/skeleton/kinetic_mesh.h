// A kinetic triangulation of the region the wavefront has still to sweep: its corners are the
// live corners, its constrained sides the wavefront's segments. While every triangle keeps a
// positive area no corner can cross a segment it does not share a triangle with, so the segments
// a reflex corner may split are those across its own triangles. A triangle that flattens because
// a corner crosses an inner side is flipped at that height; one that flattens against a segment,
// or along one, is the wavefront's own event and waits for it.
//
// The mesh follows the wavefront as the skeleton changes it: the triangles of corners that end
// are replaced by fans around the corners that start where they ended, or, where new corners
// neighbour each other, by a triangulation of what is left of the cavity. Whatever it cannot
// follow (a rim that pinches, a fan that folds over, a flip that keeps recurring at one height, a
// collapse the wavefront never resolves) makes it give up, and the caller goes back to its plan
// index.
#pragma once

#include <cstdint>
#include <functional>
#include <memory_resource>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct Corner;

class KineticMesh {
public:
  // Told of every reflex corner and wavefront segment (by its start corner) that share a
  // triangle: the corner may split that segment.
  using Offer = std::function<void(Corner* corner, Corner* segmentStart)>;

  explicit KineticMesh(Offer offer) : offer_(std::move(offer)) {}

  bool active() const { return active_; }
  // Triangulates the loops of the live corners at height h, with the skeleton's event tolerance;
  // false (and inactive) if it cannot.
  bool build(const std::vector<Corner*>& live, double h, double eventTol);
  // Forgets every triangle; the mesh is inactive until built again.
  void clear();
  // Height of the lowest collapse still to process, or +inf.
  double nextHeight();
  // Processes the lowest collapse. Returns false once the mesh has given up.
  bool step();
  // A corner that was in the mesh has ended.
  void died(Corner* c);
  // Replaces the triangles of the corners that ended since the last call by triangles of the new
  // corners among candidates (live ones with no triangle yet) at height h. false once the mesh
  // has given up.
  bool repair(const std::vector<Corner*>& candidates, double h);
  std::size_t flips() const { return flips_; }  // flips made since the last build

private:
  struct Tri {
    Corner* v[3];
    int n[3];  // triangle across the side opposite v[i]; -1 for a wavefront segment
    std::uint32_t version = 0;
    bool live = true;
    bool parked = false;
    double parkedAt = -1e300;  // height at which it first waited for the wavefront
  };
  struct Due {
    double height;
    int tri;
    std::uint32_t version;
    bool operator>(const Due& o) const { return height > o.height; }
  };

  // A side of a cavity's rim: where it leads, the triangle outside it (-1 for a segment) and
  // whether the repair has used it.
  struct Rim {
    Corner* to;
    int outer;
    bool used;
  };
  // The maps of one build or repair take their nodes from an arena freed when it ends.
  using RimMap = std::pmr::unordered_map<const Corner*, Rim>;
  using CornerSet = std::pmr::unordered_set<const Corner*>;
  // Fills the cavity with a fan around each new corner over the rim from its next corner round to
  // its previous one.
  bool fan(const std::vector<Corner*>& fresh, RimMap& rim,
           std::vector<int>& made);
  // Triangulates the cavity with new corners that are neighbours of new corners.
  bool fill(const std::vector<Corner*>& fresh, const CornerSet& isFresh, RimMap& rim, double h,
            std::vector<int>& made);
  int addTri(Corner* a, Corner* b, Corner* c);
  // Points the side y-x of the outer triangle at the new triangle t across it; false if the
  // outer triangle has no such side.
  bool linkOuter(int outer, const Corner* x, const Corner* y, int t);
  void removeTri(int t);
  // Lowest height from h at which the triangle's area reaches zero, h itself if it is flat and
  // shrinking, +inf if never.
  double collapseHeight(const Tri& t, double h) const;
  void schedule(int t, double h);
  // Offers the segments of triangle t to the reflex corners across them.
  void offerAll(int t);
  void fail();
  bool flip(int t, int i, double h);
  int indexOf(const Tri& t, const Corner* c) const;

  double tol_ = 0;
  Offer offer_;
  bool active_ = false;
  std::vector<Tri> tris_;
  std::vector<int> free_;
  std::priority_queue<Due, std::vector<Due>, std::greater<Due>> due_;
  std::vector<Corner*> dead_;
  std::vector<int> parked_;
  std::vector<std::uint32_t> visit_;  // per triangle: stamp of the last walk that met it
  std::uint32_t walk_ = 0;
  std::vector<std::uint32_t> inCavity_;  // per triangle: the repair round that took it
  std::uint32_t round_ = 0;
  std::vector<int> cavity_;
  // Scratch of repair, kept between calls.
  std::vector<Corner*> freshScratch_;
  std::vector<int> madeScratch_;
  std::vector<int> stackScratch_;
  double now_ = 0;
  double flipHeight_ = -1e300;
  std::size_t flipsAtHeight_ = 0;
  std::size_t flips_ = 0;
};

// Whether new skeleton runs search their splits through the kinetic mesh (the default) or only
// through the plan index; process-wide, for comparisons and tests.
void skeletonUseKineticMesh(bool on);
bool skeletonKineticMeshEnabled();
