// A corner of the wavefront: where the faces of its two edges meet, and how it moves as it rises.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "skeleton/tuple_3d.h"

struct Edge;

struct Corner : Point3D {
  Edge* nextL = nullptr;    // the edge that leaves this corner
  Edge* prevL = nullptr;    // the edge that arrives at it
  Corner* nextC = nullptr;  // next corner of the wavefront loop
  Corner* prevC = nullptr;  // previous corner of the wavefront loop

  // How the corner moves. Moving: along (vx, vy) per unit height from (x, y) at z. Spike (edges
  // in opposite directions) and Horizontal (one direction, different angles) have no bisector
  // and are resolved at the height where they arise.
  enum class Motion : std::uint8_t { Moving, Spike, Horizontal };
  Motion motion = Motion::Moving;
  double vx = 0, vy = 0;
  double speed = 0;  // plan speed, the length of (vx, vy); set with them
  bool reflex = false;
  bool live = false;
  std::uint32_t version = 0;  // bumped whenever its queued events become stale
  int birthNode = -1;         // output point where its trace starts
  std::uint32_t mark = 0;     // scratch stamp of the event being resolved

  // Split candidates (height, edge) up to scannedBound, a min-heap by height; splitLimit is the
  // height up to which the corner can still split.
  std::vector<std::pair<double, Edge*>> splits;
  double scannedBound = -1e300;
  double splitLimit = -1e300;
  // The split index's record of the segment to nextC: the corner it was filed with and the height
  // up to which its swept region is filed.
  Corner* segmentEnd = nullptr;
  double segmentTo = -1e300;
  double startTo = -1e300, endTo = -1e300;  // heights up to which its two ends' sweeps are filed
  double refileAt = -1e300;  // height at which the next stretch of that segment is filed, if due
  // Reach along the segment's line (positions · its direction) of the body stretch filed last.
  double bodyFrom = 0, bodyTo = 0;
  std::uint32_t indexMark = 0;  // scratch stamp of index queries
  bool pending = false;         // waits for the index to be brought up to date
  // The kinetic mesh's record: one of its triangles, -2 known to the mesh with none, -1 unknown.
  int meshTri = -1;

  Corner(double ax, double ay, double az) : Point3D(ax, ay, az) {}
  explicit Corner(const Tuple3D& t) : Point3D(t) {}

  // Where the corner is at height h, along its two faces.
  Tuple3D positionAtHeight(double h) const;
  // Recomputes the motion from the two edges' plan lines.
  void computeMotion();
};
