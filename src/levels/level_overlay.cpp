// The storey's own overlay: in the plan views' thermal-bridge modes a band along every wall edge
// of each room's region in the colour of the bridge the mode selects, and, while the storey's
// wall-network display is on, its walls' junction points with the polyline through them and the
// gap links between walls.
#include <exception>

#include "elements/element_drawing.h"
#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "geometry/planar/sub_entity_traits_saver.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_access.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"

namespace {

// Both ends count. With the modes 5 to 8 named below, bridgeOfMode's subtraction gives 3 down to
// 0, so a mode has to pass this test before it is used to pick a bridge.
bool isBridgeMode(int mode) { return mode >= kVhModeBridgesFirst && mode <= kVhModeBridgesLast; }

// The wall's junction bridge a bridge mode shows along room edges: mode 5 the fourth, 8 the first.
OdInt32 bridgeOfMode(const VhWallObj& wall, int mode) { return wall.junctionBridge(kVhModeBridgesLast - mode); }

OdGePoint3d at(const OdGePoint2d& p, double z) { return OdGePoint3d(p.x, p.y, z); }

}  // namespace

// Draws two independent parts: the bands, which depend on the viewport's settings, and the wall
// network, which depends on the level's own switch. Returning early from the band drawing
// therefore does not hide the network.
void VhLevelObjManager::drawLevelViewport(OdGiViewportDraw* pVd, const VhLevelObj& level) const {
  if (!pVd) return;
  OdGiGeometry& geometry = pVd->rawGeometry();
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  SubEntityTraitsSaver saver(&traits);
  // Set before either part draws, so that bands and network markers alike stay out of selection.
  traits.setSelectionFlags(OdGiSubEntityTraits::kSelectionIgnore);
  OdDbDatabase* pDb = level.database();
  // These defaults hold when there is no host or a read throws: the viewport counts as not 3D, and
  // mode 0 lies outside the bridge range, so no bands appear.
  int is3d = 0, viewMode = 0;
  try {
    const OdDbObjectId viewportId(pVd->viewportObjectId());
    if (const VhElementHost* host = elementHostOf(pDb)) {
      is3d = host->isViewport3d(viewportId);
      if (VhLevelHost* levels = levelHostOf(pDb)) viewMode = levels->viewModeOf(viewportId);
    }
  } catch (const std::exception&) {
    // The settings could not be read: what was read so far stands.
  }
  // Any value other than 1 counts as a plan view here. The network below is drawn in 3D viewports
  // too.
  if (is3d != 1) drawLevelThermalBridges(*this, pDb, traits, geometry, viewMode);
  if (!level.showNetworkNodes()) return;
  const double z = level.elevation() + kNetworkOverlayHeight;
  for (const LevelWallEntry& entry : walls_) {
    if (entry.wallId.isNull()) continue;
    // Set again for each wall, because the polyline of the wall before leaves the traits cyan.
    traits.setTrueColor(OdCmEntityColor(255, 255, 0));
    traits.setFillType(kOdGiFillAlways);
    std::vector<OdGePoint3d> points;
    for (const WallJunction& j : entry.junctions) {
      points.push_back(at(j.point, z));
      geometry.circle(points.back(), kJunctionMarkRadius, OdGeVector3d::kZAxis);
    }
    traits.setTrueColor(OdCmEntityColor(0, 255, 255));
    // A wall with a single junction keeps its circle but has no line to draw.
    if (points.size() >= 2) geometry.polyline(static_cast<OdInt32>(points.size()), points.data());
  }
  traits.setTrueColor(OdCmEntityColor(255, 0, 255));
  for (const WallLink& link : wallLinks_) {
    const OdGePoint3d line[2] = {at(link.pointA, z), at(link.pointB, z)};
    geometry.worldLine(line);
  }
}

// Narrows down in steps: mode, level, display state, then room by room and edge by edge. A strip
// is drawn for an edge that passes every test in the walk.
void drawLevelThermalBridges(const VhLevelObjManager& manager, OdDbDatabase* pDb, OdGiSubEntityTraits& traits,
                             OdGiGeometry& geometry, int viewMode) {
  if (!isBridgeMode(viewMode)) return;
  const VhLevelObjPtr level = VhLevelObj::openLevel(manager.levelId(), OdDb::kForRead);
  if (level.isNull() || level->showingMode() == VhLevelObj::kNotShown) return;
  bool inPlace = false;
  const double e = level->getShowingElevation(kVhGhostOffset, inPlace);
  // The elevation call reports through inPlace whether the level is shown at its place; otherwise
  // no bands are drawn, whatever elevation came back.
  if (!inPlace) return;
  std::uint32_t defaultColour = 0;
  const OdDbObjectId bridgeLayer = layerNamed(pDb, u"VhThermalBridgeLayerName", defaultColour, 0);
  SubEntityTraitsSaver saver(&traits);
  // The level's own layer stands in when the lookup by name gives a null id.
  traits.setLayer(bridgeLayer.isNull() ? level->layerId() : bridgeLayer);
  traits.setTransparency(OdCmTransparency(kVhOpaqueAlpha));
  // The fill flag is added to the flags already set, which a plain assignment would drop.
  traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
  traits.setFillType(kOdGiFillAlways);
  if (pDb) traits.setLineType(pDb->getLinetypeContinuousId());
  for (const auto& [roomId, node] : manager.roomNodeMap()) {
    if (!node || !node->ownRegion) continue;
    const Boundary::Region& region = node->ownRegion->grossRegion();
    // Shared by the outer loop and the holes, so edges around a hole in the room get bands by the
    // same rules.
    auto walk = [&](const std::vector<WallEdge>& loop) {
      for (const WallEdge& edge : loop) {
        const OdDbObjectId owner = edge.ownerId();
        const OdGeLineSeg2d segment = edge.getSegment();
        // Edges without an owning wall, with a non-zero flag or no longer than the point tolerance
        // are passed over before the wall is opened.
        if (owner.isNull() || edge.flag() != 0 || segment.length() <= OdGeContext::gTol.equalPoint()) continue;
        VhWallObjPtr wall = openListedWall(owner);
        // The wall must report exactly one room at the middle of the edge. Where it reports two,
        // or none, the edge gets no band.
        if (wall.isNull() || wall->roomsAt(segment.midPoint()).size() != 1) continue;
        const OdGeVector2d n = wall->normalAwayFromRoom(roomId);
        // Without a direction the strip could not be given a side.
        if (n.isZeroLength()) continue;
        const OdInt32 bridge = bridgeOfMode(*wall, viewMode);
        // Zero and negative bridge values mean nothing to draw for this edge.
        if (bridge > 0)
          drawBoundaryBridgeStrip(pDb, viewMode, traits, geometry, defaultColour, bridge, segment.startPoint(),
                                  segment.endPoint(), e, n);
      }
    };
    walk(region.loops.outer);
    for (const std::vector<WallEdge>& hole : region.loops.holes) walk(hole);
  }
}

void drawBoundaryBridgeStrip(const OdDbDatabase* pDb, int viewMode, OdGiSubEntityTraits& traits, OdGiGeometry& geometry,
                             std::uint32_t defaultColour, OdInt32 bridge, const OdGePoint2d& start,
                             const OdGePoint2d& end, double elevation, const OdGeVector2d& awayFromRoom) {
  traits.setTrueColor(trueColourOf(structureColorForMode(pDb, bridge, kVhStrThermalBridge, viewMode, defaultColour)));
  // Negated so that the band lies on the room's side of the edge. For an edge from (0,0) to (4,0)
  // with the away vector (0,-1) and a width w, v is (0,w) and the far corners are (4,w) and (0,w).
  // The vector is not normalised here, so the band is w wide for a unit vector.
  const OdGeVector2d v = awayFromRoom * -kBridgeStripWidth;
  const double z = elevation + kBridgeStripHeight;
  // The fifth point repeats the first to close the outline.
  const OdGePoint3d band[5] = {at(start, z), at(end, z), at(end + v, z), at(start + v, z), at(start, z)};
  geometry.polygon(5, band);
}
