#pragma once
// Where a straight edge lies against a planar face bounded by straight edges, told without a
// boolean where the edge keeps clear of the face's boundary by more than a fuzzy edge/face boolean
// can close: then the boolean's common is nothing (the edge lies apart from the face), the whole
// edge (it lies in the face's plane, inside the face), or, when only the edge's middle keeps clear
// of the boundary inside the face, at least the piece about that middle. Anything nearer, a curved
// edge or an edge off the plane but within reach of it is left to the boolean.

#include <vector>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>
#include <gp_XYZ.hxx>

enum class EdgeFaceReach {
  Unknown,  // near the boundary, or not straight: only the boolean tells
  Apart,    // the common of the edge and the face is empty
  Inside,   // the edge lies in the face, clear of its boundary: the common is the whole edge
  Meets,    // the edge's middle lies in the face, clear of its boundary: the common is not empty
};

// A face's plane and its boundary as straight segments, read once for many edges.
class StraightFaceOutline {
public:
  StraightFaceOutline() = default;
  explicit StraightFaceOutline(const TopoDS_Face& face);

  // False for a null or non-planar face, or one with an edge that is not a straight line.
  bool usable() const { return m_usable; }
  EdgeFaceReach against(const TopoDS_Edge& edge, double fuzzy) const;
  // True when the straight edge keeps clear of every boundary edge by more than a fuzzy boolean
  // reaches: no common with the boundary's edges, whether the edge lies inside the face or not.
  bool clearOfBoundary(const TopoDS_Edge& edge, double fuzzy) const;

private:
  // The edge's ends and the reach of a boolean with it; false when the edge is not straight.
  bool reachOf(const TopoDS_Edge& edge, double fuzzy, gp_XYZ& a, gp_XYZ& b, double& reach) const;
  double clearance(const gp_XYZ& a, const gp_XYZ& b) const;

  struct Segment {
    gp_XYZ a, b;
  };
  bool m_usable = false;
  gp_Pln m_plane;
  std::vector<Segment> m_boundary;
  double m_tolerance = 0.0;  // the largest tolerance of the boundary's edges and vertices
};
