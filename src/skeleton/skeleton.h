// The weighted straight-skeleton solver: moves the wavefront of one closed outline upwards, event
// by event in height order, and traces every face in its Output.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <stdexcept>
#include <vector>

#include "skeleton/co_sited_collision.h"
#include "skeleton/collision_q.h"
#include "skeleton/corner.h"
#include "skeleton/dhash.h"
#include "skeleton/edge.h"
#include "skeleton/machine.h"
#include "skeleton/output.h"

// Raised for an outline the solver refuses (too few distinct corners, clockwise or degenerate).
class SkeletonInputError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class Skeleton {
public:
  // points: the outline, counter-clockwise; machines[i] sets the angle of the edge from point i.
  Skeleton(const std::vector<Point3D>& points, std::vector<Machine*> machines);

  double tolerance = kSkeletonDefaultTolerance;  // merge distance of face points
  double height = 0;                             // height of the last event that changed topology

  // Processes every event, then assembles the faces.
  void run();
  const Output& output() const { return *output_; }
  // Checks the loop links and edge corner sets; prints every breach and returns their count.
  int validate() const;
  std::size_t liveCornerCount() const;
  std::vector<Corner*> liveCorners();

  // The wavefront cut at height h, as new corner loops joined by new edges; each new edge keeps
  // its old edge's face and machine and takes the machine's current angle. capCornerMap maps
  // each new corner to the live corner it copies, capEdgeMap each new edge to its old edge. The
  // live wavefront is left as it is.
  std::vector<std::vector<Corner*>> capCopy(double h);
  DHash<Corner*, Corner*> capCornerMap;
  std::unordered_map<Edge*, Edge*> capEdgeMap;
  // Makes the cap at the event's height the live wavefront: every live corner ends there and its
  // copy rises on, along the edges' new angles.
  void changeDirection(const DirectionHeightEvent& e);

  // --- used by the queue and the collision groups ---
  double eventTol() const { return eventTol_; }
  // Plan distance within which corner c's place at height h is known: the event tolerance, or
  // for a corner so fast that rounding its height moves it further, that rounding's reach.
  double placeTol(const Corner* c, double h) const;
  // Height within which something moving at this plan speed stays within the event tolerance
  // of a place (the event tolerance itself for anything no faster than its faces rise), never
  // below what rounding the current height can hide.
  double heightTol(double speed) const;
  double minX, minY, maxX, maxY;
  const std::vector<Edge*>& inputEdges() const { return edges_; }
  CollisionQ& queue() { return queue_; }
  Output& out() { return *output_; }
  std::uint32_t nextStamp() { return ++stamp_; }
  Corner* makeCorner(const Tuple3D& p, int node);
  // The corner ends at node: its trace becomes a side of both its faces.
  void kill(Corner* c, int node);
  // Links a corner into its edges' corner sets and the live wavefront.
  void attach(Corner* c);
  // Resolves corners without a bisector, then queues the events of the new corners and of their
  // neighbours.
  void settle(std::vector<Corner*> created, double h);

private:
  void setup(const std::vector<Point3D>& points);
  void resolveSpike(Corner* n, double h, std::vector<Corner*>& created);
  void resolveHorizontal(Corner* n, double h, std::vector<Corner*>& created);
  void processHeightCollision(const HeightCollision& hc);

  std::deque<Corner> corners_;
  std::deque<Edge> edgeStore_;
  std::vector<Edge*> edges_;
  std::vector<Machine*> machines_;
  std::unique_ptr<Output> output_;
  CollisionQ queue_;
  double eventTol_ = 0;
  std::uint32_t stamp_ = 0;
  std::size_t inputCount_ = 0;
  // Kept between events: the collision groups of a height and settle's lists.
  std::vector<CoSitedCollision> groupPool_;
  std::unique_ptr<CoSitedCollision> spikeGroup_;  // the group of a closing spike, reused
  std::vector<Corner*> movingScratch_;
  std::vector<Corner*> refreshScratch_;
};
