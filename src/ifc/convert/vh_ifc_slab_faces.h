#pragma once
// A space footprint cut into floor or ceiling pieces: the parts each slab lies against, those
// split again by the space's floor and ceiling coverings, and the rest that no slab covers; and
// the cut lines that run through the inside of a footprint (the edges two pieces share).
//
// Runs on the conversion's workers, one space per task: it writes only the footprint it is given
// and reads the shared slab footprints through copies (a boolean writes into its arguments).

#include <memory>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <TopoDS_Solid.hxx>

#include "ifc/model/vh_ifc_footprint_data.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"

class VhIfcCoveringData;

// The footprint's face cut by the slab footprints (all lying at the storey's elevation): first
// the parts each slab covers, in the order found, each split by the coverings (for a ceiling
// slab above the storey's top, matched at the slab's underside), then the parts no slab covers.
// Parts of 0.01 m² or less are dropped.
std::vector<std::shared_ptr<VhIfcSpaceSlabFace>> buildSpaceSlabFaces(
    const VhIfcSpaceFootPrintData& footprint, const std::vector<std::shared_ptr<VhIfcSlabFootPrintData>>& slabs,
    const std::vector<std::shared_ptr<VhIfcCoveringData>>& coverings, double elevation, bool floor);
// The same for a face and the coverings' solids as given (a task's own copies of them).
std::vector<std::shared_ptr<VhIfcSpaceSlabFace>> buildSpaceSlabFaces(
    const TopoDS_Face& face, const std::vector<std::shared_ptr<VhIfcSlabFootPrintData>>& slabs,
    const std::vector<TopoDS_Solid>& coverings, double elevation, bool floor);
// The coverings' solids, in their order (a covering without one has none to cut with).
std::vector<TopoDS_Solid> coveringSolidsOf(const std::vector<std::shared_ptr<VhIfcCoveringData>>& coverings);

// The face split into the parts that a covering face lying in its plane covers (first) and the
// rest; parts not larger than minimumArea are dropped. A face without a normal stays whole.
std::vector<TopoDS_Face> splitFaceByCoverings(const TopoDS_Face& face,
                                              const std::vector<std::shared_ptr<VhIfcCoveringData>>& coverings,
                                              double tolerance, double minimumArea);

// The edges two pieces of the list share (each piece's outer wire against the later pieces'
// wires, and their outer wires against its holes), then piece by piece those two of its
// sub-faces share. Pairs in visiting order, repeats kept.
std::vector<TopoDS_Edge> innerEdgesOfSlabFaces(const std::vector<std::shared_ptr<VhIfcSpaceSlabFace>>& pieces);
// The edges two of the sub-faces share, compared as the pieces are.
std::vector<TopoDS_Edge> innerEdgesOfSubFaces(const std::vector<std::shared_ptr<VhIfcSpaceSlabSubFace>>& subFaces);
