#pragma once
// Where a wall ends inside a space, the space's outline runs along one face of the wall's stub,
// round its end and back along the other face: two records of the same wall whose middle lines
// lie on top of each other, running opposite ways, and the host wall's line broken where the stub
// meets it. The resolution takes such stubs off a piece's boundary and joins the host wall's
// lines across them.

#include <memory>

#include "ifc/model/vh_ifc_space_footprint_data.h"

// Rewrites the records of the piece's boundaryEdges and appends the stubs' sides and ends to its
// stubEdges, in three passes: opposite records of one wall are split so that their overlaps
// coincide; the overlapping pairs (and the stub's end between them) move to stubEdges, the host
// wall's lines joined midway in front of the stub; records without wall lying inside the footprint
// of a wall bounding a neighbouring edge are dropped. Open CASCADE's failure of a direction of zero
// length is not caught.
void resolveWallStubs(const std::shared_ptr<VhIfcSpaceSlabFace>& piece);
