// The skeleton's event queue: where each corner next meets a neighbour or another face, in height
// order, with stale entries skipped when they reach the top.
#pragma once

#include <cstdint>
#include <queue>
#include <utility>
#include <unordered_set>
#include <vector>

#include "skeleton/tuple_3d.h"

struct Corner;
struct Edge;
class Skeleton;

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
  explicit CollisionQ(Skeleton& skeleton) : skeleton_(skeleton) {}

  // Recomputes the corner's events after it was made or its neighbours changed.
  void addCorner(Corner* c);
  // The collisions at the lowest height (within the event tolerance), stale ones dropped; empty
  // when nothing is left.
  HeightCollision poll();
  std::size_t pending() const { return heap_.size(); }

private:
  struct Later {
    bool operator()(const EdgeCollision& a, const EdgeCollision& b) const {
      if (a.height != b.height) return a.height > b.height;
      return a.seq > b.seq;
    }
  };
  void push(EdgeCollision e);
  bool current(const EdgeCollision& e) const;
  // Height at which corner c meets its next neighbour d, or +inf.
  double meetHeight(const Corner* c, const Corner* d) const;
  void scanSplits(Corner* c, double bound);
  void pushNextSplit(Corner* c);
  double exitHeight(const Corner* c) const;
  bool seen(const EdgeCollision& e);

  Skeleton& skeleton_;
  std::priority_queue<EdgeCollision, std::vector<EdgeCollision>, Later> heap_;
  std::unordered_set<std::uint64_t> seenCollisions_;
  std::uint64_t seq_ = 0;
  std::vector<std::pair<double, Edge*>> found_;  // scratch of scanSplits
};
