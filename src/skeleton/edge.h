// One edge of the wavefront: the face that rises from it at its angle from the vertical.
#pragma once

#include <string>
#include <vector>

#include "skeleton/linear_form.h"
#include "skeleton/skeleton_tolerances.h"

struct Corner;
class Machine;

struct Edge {
  Corner* start = nullptr;
  Corner* end = nullptr;
  Vector3D uphill;   // unit vector in the face, perpendicular to the edge, pointing up the face
  LinearForm plane;  // the face's plane, through the start corner
  // Live corners whose nextL or prevL is this edge.
  std::vector<Corner*> touchingCorners;
  Machine* machine = nullptr;
  double angle = kSkeletonDefaultAngle;  // radians from the vertical; 0 a vertical face

  // The face as a moving line in plan: at height h the wavefront is n·p = k + s·(h − z0), with n
  // the unit inward normal (left of the direction) and s = tan(angle) the inward speed per unit
  // of height. Filled by computePlane.
  double dx = 0, dy = 0;  // unit plan direction
  double nx = 0, ny = 0;  // unit inward normal
  double k = 0, s = 0, z0 = 0;
  int face = -1;  // index of the input edge whose face this is

  Edge(Corner* from, Corner* to) : start(from), end(to) {}

  // Sets uphill, plane and the plan line from start, end and angle.
  void computePlane();
  Vector3D faceNormal() const;
  // Plan directions within 0.01 rad and angles within 0.01: the two edges rise as one face.
  bool isCollinear(const Edge& other) const;
  double offsetAt(double h) const { return k + s * (h - z0); }
  void removeTouching(const Corner* c);
  // "[(x, y, z),(x, y, z)]".
  std::string text() const;
};
