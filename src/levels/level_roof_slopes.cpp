// The slopes of the storey's roofs as the roofs' drawings and extents ask for them, and the roof
// under a plan point.
#include "elements/vh_level_obj.h"
#include "levels/vh_level_obj_manager.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_roof_base_obj.h"

namespace {

bool isValidSlope(const RoofSlope& slope) { return slope.hasOutline(); }

// Gives one slab or an empty list; empty means the two surfaces could not be joined into a body.
std::vector<SlopeSlabShells> slabsOf(const VhRoofBaseObj& roof, const RoofSlope& slope, bool absolute) {
  const SlopeSurfaces surfaces = buildSlopeSurfaces3d(roof, slope, absolute);
  std::vector<SlopeSlabShells> slabs;
  // Bottom and top need outer loops with the same number of points before a slab is built from
  // them.
  if (surfaces.first.outer.empty() || surfaces.first.outer.size() != surfaces.second.outer.size()) return slabs;
  SlopeSlabShells slab(surfaces.first, surfaces.second);
  if (slab.bottom.vertices.size() > 2 && slab.top.vertices.size() > 2 && slab.sides.vertices.size() > 2)
    slabs.push_back(std::move(slab));
  return slabs;
}

}  // namespace

// Keys are the slope's index, or the combined code of slope and sub-slope. A slope with sub-slopes
// has no entry of its own. The level is opened just to make sure that it exists; its data is not
// used.
SlopeShellMap VhLevelObjManager::collectRoofSlopeShells(const OdDbObjectId& roofId, int, bool absolute) {
  SlopeShellMap map;
  VhRoofBaseObjPtr roof = openRoof(roofId);
  if (roof.isNull() || VhLevelObj::openLevel(levelId_, OdDb::kForRead).isNull()) return map;
  const std::vector<RoofSlope>& slopes = roof->slopes();
  for (std::size_t i = 0; i < slopes.size(); ++i) {
    const RoofSlope& slope = slopes[i];
    // An invalid slope is skipped together with its sub-slopes.
    if (!isValidSlope(slope)) continue;
    if (slope.subSlopes.empty()) {
      // The entry is made even when slabsOf returns nothing, so a key can map to an empty list.
      map[static_cast<int>(i)] = slabsOf(*roof, slope, absolute);
      continue;
    }
    for (std::size_t k = 0; k < slope.subSlopes.size(); ++k)
      if (isValidSlope(slope.subSlopes[k]))
        map[subSlopeIndexCode(static_cast<int>(i), static_cast<int>(k))] = slabsOf(*roof, slope.subSlopes[k], absolute);
  }
  return map;
}

// Uses the same index scheme as collectRoofSlopeShells, but keeps every slope and sub-slope
// without testing outlines, so callers must expect pairs with empty surfaces. The surfaces are
// built with absolute off.
std::vector<SlopeSurfacePair> VhLevelObjManager::collectRoofSlopeSurfaces(const OdDbObjectId& roofId) {
  std::vector<SlopeSurfacePair> pairs;
  VhRoofBaseObjPtr roof = openRoof(roofId);
  if (roof.isNull()) return pairs;
  const std::vector<RoofSlope>& slopes = roof->slopes();
  const auto add = [&](int index, const RoofSlope& slope) {
    SlopeSurfaces s = buildSlopeSurfaces3d(*roof, slope, false);
    pairs.push_back(SlopeSurfacePair{index, std::move(s.first), std::move(s.second)});
  };
  for (std::size_t i = 0; i < slopes.size(); ++i) {
    if (slopes[i].subSlopes.empty()) {
      add(static_cast<int>(i), slopes[i]);
      continue;
    }
    for (std::size_t k = 0; k < slopes[i].subSlopes.size(); ++k)
      add(subSlopeIndexCode(static_cast<int>(i), static_cast<int>(k)), slopes[i].subSlopes[k]);
  }
  return pairs;
}

bool VhLevelObjManager::findRoofAtPoint(const OdGePoint3d& point, OdDbObjectId& roofId) {
  // Cleared first, so that the id is null whenever the result is false.
  roofId = OdDbObjectId();
  const OdGePoint2d p(point.x, point.y);
  for (const auto& [id, linked] : roofLinks_) {
    if (id.isNull()) continue;
    VhRoofBaseObjPtr roof = openRoof(id);
    if (roof.isNull()) continue;
    // The search stops at the first linked roof with a slope at the point; where roofs overlap in
    // plan, the order of roofLinks_ decides. The point's z plays no part.
    if (findSlopeAtPoint(p, roof->slopes(), true, OdGeContext::gTol)) {
      roofId = id;
      return true;
    }
  }
  return false;
}
