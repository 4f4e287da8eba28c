#pragma once
// One wall piece of a level's wall graph, shared by the wall edges made from it: the wall it lies
// on (null for an edge that closes a gap between parallel walls), its segment, and the regions that
// border it. The level model creates and fills these; the planar geometry only reads the wall id.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeLineSeg2d.h"

class Boundary;

struct GraphWallEdge {
  OdDbObjectId wallId;
  OdGeLineSeg2d segment;
  std::vector<std::shared_ptr<Boundary>> regions;  // the rooms' regions, through their Boundary base
  // The level model's count of the graph rebuild that last made or took the record.
  std::uint64_t rebuild = 0;
  // While a rebuild lists the regions: the first `listed` are this rebuild's, in the order it
  // listed them; the others, the rebuild before's, go when it has listed them all.
  std::size_t listed = 0;
  // How many of them border the record's piece (the outlines' regions, listed first), as the
  // rebuild that last asked for the record left them; the containers of holes come after.
  std::size_t outlines = 0;
};
