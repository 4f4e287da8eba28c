// The skeleton's event queue: where each corner next meets a neighbour or another face, in height
// order, with stale entries skipped when they reach the top.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <utility>
#include <unordered_set>
#include <vector>

#include "skeleton/kinetic_mesh.h"
#include "skeleton/split_index.h"
#include "skeleton/tuple_3d.h"

struct Corner;
struct Edge;
class Skeleton;
struct DirectionHeightEvent;

// Something that happens to the wavefront at a height.
struct HeightEvent {
  double height = 0;
  double getHeight() const { return height; }
};

// A corner whose two faces (edgeA, edgeB) meet a third (edgeC) at location: either the corner
// meets its next neighbour (edgeB shrinks away), or a reflex corner splits edgeC.
struct EdgeCollision : HeightEvent {
  Point3D location;
  Edge* edgeA = nullptr;
  Edge* edgeB = nullptr;
  Edge* edgeC = nullptr;
  Corner* corner = nullptr;
  Corner* partner = nullptr;  // the neighbour met; null for a split
  std::uint32_t version = 0;
  std::uint64_t seq = 0;
  bool split = false;
};

// The edge collisions of one height, handed out together.
struct HeightCollision : HeightEvent {
  std::vector<EdgeCollision> collisions;
};

class CollisionQ {
public:
  explicit CollisionQ(Skeleton& skeleton);

  // Builds the split index over the outline's box; called once the box is known.
  void start(std::size_t edges);
  // Marks the corner's events for recomputation after it was made or its neighbours changed.
  void addCorner(Corner* c);
  // Files the segments and paths of the corners added since the last call, finds their split
  // candidates and queues their events. Called once the topology of a height is settled.
  void flush();
  // The collisions at the lowest height (within the event tolerance), stale ones dropped; empty
  // when nothing is left.
  HeightCollision poll();
  std::size_t pending() const { return heap_.size(); }

  // Direction changes wait in their own heap, lowest height on top; at equal heights the one
  // queued first comes first.
  void addOtherEvent(const DirectionHeightEvent* e);
  // The lowest direction change, or null.
  const DirectionHeightEvent* peekOtherEvent() const;
  void popOtherEvent();
  // Height of the lowest edge collision that is still current (stale ones are dropped), or +inf.
  double nextCollisionHeight();
  // Forgets every queued collision and everything filed for the current wavefront; the
  // wavefront of `edges` edges is then queued afresh (after a cut, every corner is new).
  void restart(std::size_t edges);
  // A live corner has ended.
  void cornerDied(Corner* c);
  // Whether splits are found through the kinetic mesh (false: through the plan index), and the
  // mesh itself, for tests.
  bool meshInUse() const { return meshMode_ && mesh_.active(); }
  const KineticMesh& mesh() const { return mesh_; }

private:
  // The heap orders small keys; the collisions themselves stay in slots_, reused once popped.
  struct Queued {
    double height;
    std::uint64_t seq;
    std::uint32_t slot;
  };
  struct Later {
    bool operator()(const Queued& a, const Queued& b) const {
      if (a.height != b.height) return a.height > b.height;
      return a.seq > b.seq;
    }
  };
  const EdgeCollision& top() const { return slots_[heap_.top().slot]; }
  void pop();
  void push(EdgeCollision e);
  bool current(const EdgeCollision& e) const;
  // Height span within which another collision counts as happening with e: the plan tolerance
  // at the speed of its corners and of the face it hits.
  double heightWindow(const EdgeCollision& e) const;
  // Height at which corner c meets its next neighbour d, or +inf.
  double meetHeight(const Corner* c, const Corner* d) const;
  // Queues the corner's next-neighbour event and its lowest split candidate.
  void queueEvents(Corner* c);
  void pushNextSplit(Corner* c);
  double exitHeight(const Corner* c) const;
  bool seen(const EdgeCollision& e);
  // Files the swept region of the segment from a to its next corner, and offers it to the
  // corners whose filed paths cross the new part.
  void fileSegment(Corner* a);
  // Files the stretch that one end of the segment from a sweeps from height t0.
  void fileEnd(Corner* a, bool atEnd, double t0);
  // Files a region of the segment from a up to its filed height and offers it to the corners
  // whose filed paths cross it.
  void fileRegion(Corner* a, const double* xs, const double* ys);
  // Files and scans the next stretch of the corner's path, from its scanned height towards its
  // split limit.
  void scanSplits(Corner* c);
  // Height span a corner's path or segment covers per filed stretch at the given plan speed.
  double stretch(double speed) const;
  // Files the next stretches of segments whose filed region ends at or below height h, and queues
  // the corners that got a new lowest candidate.
  void refileUpTo(double h);
  void queueDirty();
  // Height at which c would split the segment from a to a's next corner, if it can; inf if not.
  double splitHeight(const Corner* c, const Corner* a, double from, double to) const;
  void offerSplit(Corner* c, double h, Edge* e, bool markDirty);
  // The mesh found the corner across the segment from a: its crossing, if any, is a candidate.
  void meshOffer(Corner* c, Corner* a);
  // Processes the mesh's collapses up to the next collision and no higher than limit (or files
  // index stretches due by then); the mesh's failure hands the search over to the index.
  void advance(double limit);
  // Leaves the mesh for the plan index: every live corner is filed and queued afresh.
  void switchToIndex();

  struct OtherEntry {
    const DirectionHeightEvent* event;
    double height;
    std::uint64_t seq;
    bool operator>(const OtherEntry& o) const {
      return height != o.height ? height > o.height : seq > o.seq;
    }
  };
  std::priority_queue<OtherEntry, std::vector<OtherEntry>, std::greater<OtherEntry>> other_;

  Skeleton& skeleton_;
  std::priority_queue<Queued, std::vector<Queued>, Later> heap_;
  std::vector<EdgeCollision> slots_;
  std::vector<std::uint32_t> freeSlots_;
  // The keys of the collisions handed out: an open-addressed table (0 marks a free place, the
  // key 0 itself is kept aside), so that a key costs no allocation of its own.
  bool insertSeen(std::uint64_t key);
  std::vector<std::uint64_t> seenTable_;
  std::size_t seenCount_ = 0;
  bool seenZero_ = false;
  std::uint64_t seq_ = 0;
  struct Refile {
    double height;
    Corner* start;
    Corner* end;
    // Path: the next stretch of start's path is scanned; Body: the segment from start to end is
    // filed again; Start, End: the next stretch swept by that end of the segment is filed.
    enum class Kind : std::uint8_t { Path, Body, Start, End } kind;
    bool operator>(const Refile& o) const { return height > o.height; }
  };
  SplitIndex index_;
  KineticMesh mesh_;
  bool meshMode_ = true;  // the mesh is tried (built at the next flush if not active)
  std::priority_queue<Refile, std::vector<Refile>, std::greater<Refile>> refiles_;
  std::vector<Corner*> pending_;  // corners added since the last flush
  std::vector<Corner*> flushList_;  // the corners the running flush took from pending_
  std::vector<Corner*> dirty_;    // corners whose lowest split candidate changed
  std::vector<Corner*> near_;     // scratch of index queries
};
