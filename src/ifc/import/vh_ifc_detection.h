#pragma once
// The detection steps of the preprocessing, run after the gathering in this order: spaces that
// enclose or overlap other spaces; offset levels where spaces start at heights of their own, with
// the elements moved to the level where they start; slabs floating above their storey taken out
// of it, and made roofs when a space lies under them; the spaces under each roof; and companions
// of the spaces rising through the next floor. Each works on the records only and reports
// nothing; a failed boolean counts as no common part.

#include <map>
#include <memory>
#include <vector>

#include "ifc/model/vh_ifc_storey_data.h"

using VhIfcStoreyList = std::vector<std::shared_ptr<VhIfcBuildingStoreyData>>;
using VhIfcSpaceRecordMap = std::map<std::int32_t, std::shared_ptr<clsVhSpaceData>>;

// A space that starts within this distance of its storey's plane stands on it (on its floor
// finish): it gets no level of its own. A slab whose top lies within it is moved onto the plane
// and stays a floor slab of its storey.
constexpr double kIfcFloorBand = 0.3;

// Marks with category 0 each space that encloses another one (it is no room), and with 1 each
// pair of spaces that share volume without either holding the other. Records of category 0 take
// no part; the earlier record of a pair is the one tested first. With `parallel` the spaces'
// solids and the booleans of the pairs whose boxes meet run on the pool; the marks are the same.
void detectSpacesContainingSpaces(const std::vector<std::shared_ptr<clsVhSpaceData>>& records, double tolerance,
                                  bool parallel = false);

// Inserts a level at each height where a space's downward face lies away from its storey's plane
// (beyond the floor band), named by the host's text of "strIFCOffsetPiano" from the source
// storey's name and the offset; then moves the spaces to the level of their lowest face, walls
// reaching below their storey to the lowest level at or below their bottom, slabs to the level of
// their top and roofs rising above their storey to the level whose range holds their top. Slabs
// within the floor band of their storey are moved onto its plane.
void detectOffsetLevel(VhIfcStoreyList& storeys, double tolerance);

// Takes every slab that does not reach its storey's plane out of the storey into `detached`; one
// with no space of its storey in or up to 3.0 above it, and with a space of the building meeting
// its underside, becomes a roof of the storey.
void detectRoofsFromSlabs(VhIfcStoreyList& storeys, const VhIfcSpaceRecordMap& spaceRecords,
                          std::vector<std::shared_ptr<VhIfcSlabData>>& detached, double tolerance);

// Lists in every roof the spaces whose boundary shares material with it. With `parallel` the
// solids and the booleans run on the pool; the lists are the same.
void detectSpacesOfRoof(VhIfcStoreyList& storeys, const VhIfcSpaceRecordMap& spaceRecords, double tolerance,
                        bool parallel = false);

// Whether some face of the space's solids shares material with some roof solid.
bool spaceTouchesRoof(const std::vector<TopoDS_Solid>& spaceSolids, const std::vector<TopoDS_Solid>& roofSolids,
                      double tolerance);

// Adds to each storey a companion of every space of the storey below whose section 0.01 above
// the storey's plane holds more than a hundredth of its net area, unless a space of the storey
// already shares its volume. The companion shares the source's shape and host record. With
// `parallel` the candidates' sections and their booleans with the spaces already there are made
// on the pool; the companions are added in the candidates' order, each compared with those before.
void detectExtentedRooms(VhIfcStoreyList& storeys, double tolerance, bool parallel = false);
