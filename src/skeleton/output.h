// The result of one skeleton run: the traced sides of every face, walked into closed point loops.
#pragma once

#include <cstdint>
#include <vector>

#include "skeleton/tuple_3d.h"

class Output {
public:
  // One face per input edge; dx, dy its plan direction, vertical when its angle is below pi/4
  // (such faces are walked in the plane of edge and height rather than in plan).
  struct FaceInfo {
    double dx = 1, dy = 0;
    bool vertical = false;
  };

  explicit Output(std::vector<FaceInfo> faces);

  int addNode(const Tuple3D& p);
  const Point3D& node(int i) const { return nodes_[static_cast<std::size_t>(i)]; }

  // The side of face along its input edge, from the edge's start to its end.
  void addBaseSide(int face, int from, int to);
  // A traced side with the face on its left (seen from above, or from outside for a vertical face).
  void addSide(int face, int from, int to);
  // The face go rises in the same plane as keep: both entries name keep's face from now on.
  void merge(int keep, int go);
  int faceOf(int face) const;

  // Walks every face into loops. The ends of a side no longer than the tolerance (or nodeMergeTol)
  // become one node of every face that has them; points within nodeMergeTol of the line through
  // their neighbours are dropped.
  void calulate(double tolerance, double nodeMergeTol);

  // The loops of the face entered under input edge `entry`, empty when it received none.
  const std::vector<std::vector<Point3D>>& loops(int entry) const;
  int entryCount() const { return static_cast<int>(info_.size()); }

private:
  struct Side {
    int from, to;
  };
  std::vector<std::vector<Point3D>> walkFace(int face, double tolerance, double straightTol);
  int nodeRoot(int n) const;

  std::vector<Point3D> nodes_;
  mutable std::vector<int> nodeParent_;
  std::vector<FaceInfo> info_;
  mutable std::vector<int> faceParent_;
  std::vector<std::vector<Side>> sides_;  // per face as added
  std::vector<std::vector<std::vector<Point3D>>> loops_;  // per root face
  // Scratch of walkFace, kept between faces.
  std::vector<Side> scratchSides_;
  std::vector<int> scratchOut_;
  std::vector<char> scratchUsed_;
  std::vector<int> scratchNodes_;
  std::vector<char> scratchDrop_;
};
