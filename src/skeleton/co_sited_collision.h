// Everything that reaches one point at one height: the chains of corners that meet there, and how
// the wavefront loops are reconnected around the point.
#pragma once

#include <utility>
#include <vector>

#include "skeleton/chain.h"
#include "skeleton/tuple_3d.h"

struct Corner;
struct Edge;
class Skeleton;

class CoSitedCollision {
public:
  CoSitedCollision(Skeleton& skeleton, const Point3D& location);
  // Starts over as a new group at location, keeping the room its lists have grown.
  void reset(const Point3D& at);

  Point3D location;  // z is the height
  double reach;      // plan distance within which a corner counts as reaching the point
  std::vector<Corner*> seeds;     // corners named by the collisions
  std::vector<Edge*> hitEdges;    // edges hit by a reflex corner
  Corner* forced = nullptr;       // a corner known to reach the point (a collapsing spike)

  // Finds the chains; false when nothing changes here.
  bool collectChains();
  // Removes the corners that reached the point and joins the chains with new corners.
  void resolveChains();
  const std::vector<Corner*>& created() const { return created_; }
  // Hands the new corners over, leaving none.
  std::vector<Corner*> takeCreated() { return std::move(created_); }

private:
  bool arrives(const Corner* c) const;
  void joinChains(const Chain& a, const Chain& b, int node);

  Skeleton& skeleton_;
  std::vector<Chain> chains_;
  std::vector<Corner*> arriving_;
  std::vector<Corner*> created_;
  std::vector<Corner*> hitStarts_;  // scratch of collectChains
};
