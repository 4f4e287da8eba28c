#pragma once
// Filament: a chain of wall edges in chain order, each edge ending where the next starts (within
// gTol). Every region of a level is made of one; open chains of the wall graph are filaments too.
// The class does not enforce closure: its producers decide.

#include <vector>

#include "geometry/planar/wall_edge.h"
#include "od/base/OdResult.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGePoint2d.h"

class Filament {
public:
  Filament() = default;
  explicit Filament(std::vector<WallEdge> chain) : edges(std::move(chain)) {}
  virtual ~Filament() = default;
  Filament(const Filament&) = default;
  Filament& operator=(const Filament&) = default;
  Filament(Filament&&) = default;
  Filament& operator=(Filament&&) = default;

  virtual void clear() { edges.clear(); }

  // Attaches e at whichever end of the chain it touches, reversed when it touches with the wrong
  // end; an edge that touches neither end is dropped without error.
  void addEdge(const WallEdge& e);
  // Every edge's start point, then the last edge's end point; a closed chain of n edges gives
  // n + 1 points, the last equal to the first.
  std::vector<OdGePoint2d> getPoints() const;
  // Reverses a clockwise chain (edge order and every segment); anything else stays as it is.
  void makeCounterClockwise();
  // The start points' x and y bounds with z as both heights; eInvalidExtents (35) for an empty
  // chain, leaving ext untouched.
  OdResult getExtents(OdGeExtents3d& ext, double z) const;

  std::vector<WallEdge> edges;
};

// The flattened copy of an edge: the owner id stored, no graph edge, same segment and flag.
WallEdge flattenWallEdge(const WallEdge& e);
std::vector<WallEdge> flattenWallEdges(const std::vector<WallEdge>& loop);
