// A run of consecutive wavefront corners that reach one collision point together, or (with no
// corners) the segment of an edge that a corner hits there.
#pragma once

#include <vector>

struct Corner;
struct Edge;

struct Chain {
  std::vector<Corner*> corners;  // the corners that reach the point, in loop order
  bool closed = false;           // the corners are a whole loop
  Edge* in = nullptr;            // the edge arriving at the point
  Edge* out = nullptr;           // the edge leaving it
  Corner* inStart = nullptr;     // the corner the arriving edge comes from
  Corner* outEnd = nullptr;      // the corner the leaving edge goes to
  double inAngle = 0, outAngle = 0;
};

// Orders chains around the collision point by the direction their arriving edge comes from.
bool compareChainAngles(const Chain& a, const Chain& b);
