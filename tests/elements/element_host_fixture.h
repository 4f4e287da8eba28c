#pragma once
// A building document stand-in for the element tests: a database that answers elementHostOf with
// a host the test fills (current storey, catalogue, ramp, which viewports the 3D view shows), with
// the architecture and CAD settings objects in the drawing.

#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "elements/thermal_ramp.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_host.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "geometry/planar/boundary.h"
#include "geometry/planar/oriented_box_2d.h"
#include "od/db/OdDbDatabase.h"
#include "structures/structure_key.h"
#include "structures/vh_therm_structure.h"

class TestElementHost : public VhElementHost {
public:
  OdDbObjectId currentLevelId() const override { return currentLevel; }
  int isViewport3d(const OdDbObjectId& viewportId) const override { return planViewports.count(viewportId) ? 0 : 1; }
  OdDbObjectId cadSettingsId() const override { return cadSettings; }
  OdDbObjectId archSettingsId() const override { return archSettings; }
  VhThermStructure* findThermStructure(const OdString& key) const override {
    const auto it = catalogue.find(key);
    return it == catalogue.end() ? nullptr : it->second.get();
  }
  const VhThermalRampSettings& thermalRamp() const override { return ramp; }
  bool rehostOnGripMove() const override { return rehost; }
  const vhDocOptions& options() const override { return docOptions; }

  // Keeps the structure under its own key; returns it.
  template <class T>
  T& add(std::unique_ptr<T> structure) {
    T& ref = *structure;
    catalogue[makeStructureKey(ref.number, ref.kind)] = std::move(structure);
    return ref;
  }

  OdDbObjectId currentLevel;
  OdDbObjectId cadSettings;
  OdDbObjectId archSettings;
  std::unordered_set<OdDbObjectId> planViewports;
  std::unordered_map<OdString, std::unique_ptr<VhThermStructure>> catalogue;
  VhThermalRampSettings ramp;
  bool rehost = false;
  vhDocOptions docOptions{};
};

class ElementsTestDatabase : public OdDbDatabase, public VhElementHostProvider, public VhLevelHostProvider {
public:
  ODRX_DECLARE_MEMBERS(ElementsTestDatabase);
  VhElementHost* elementHost() const override { return host; }
  VhLevelHost* levelHost() const override { return levels; }
  TestElementHost* host = nullptr;
  VhLevelHost* levels = nullptr;  // none unless a test gives one
};

// A level host whose every storey has the same empty content (no wall network).
class TestLevelContent : public VhLevelHost, public VhLevelContent {
public:
  VhLevelContent* levelContent(const OdDbObjectId&) override { return this; }
  int viewModeOf(const OdDbObjectId&) override { return 0; }
  void drawLevelViewport(OdGiViewportDraw*, const VhLevelObj&) const override {}
  OdResult getGeomExtents(OdGeExtents3d&) const override { return eInvalidExtents; }
  bool hasBackground() const override { return false; }
  bool isBackgroundVisible() const override { return false; }
  void setBackgroundVisible(bool) override {}
  bool isGeoMapVisible() const override { return false; }
};

// The storey's content and wall network: the plain box of every wall; counts the snaps asked.
class TestNetwork : public TestLevelContent, public VhWallNetwork {
public:

  WallOutline getWallOutline(const OdDbObjectId& wallId, double elevation) override {
    ++outlines;
    VhWallObjPtr wall = VhWallObj::cast(wallId.openObject().get());
    return wall.isNull() ? WallOutline() : plainWallOutline(*wall, elevation);
  }
  OdDbObjectIdArray getWallGuests(const OdDbObjectId&) override { return {}; }
  OdDbObjectIdArray getWallThermalBridges(const OdDbObjectId& wallId) override {
    OdDbObjectIdArray out;
    for (const auto& [wall, bridge] : bridges)
      if (wall == wallId) out.push_back(bridge);
    return out;
  }
  bool snapWallEnds(const OdDbObjectId&, OdGePoint2d&, OdGePoint2d&) override {
    ++snaps;
    return false;
  }
  std::vector<WallJunctionPoint> junctionsOf(const OdDbObjectId& wallId) override {
    std::vector<WallJunctionPoint> out;
    for (const auto& [wall, junction] : junctions)
      if (wall == wallId) out.push_back(junction);
    return out;
  }
  bool findWallPairAt(OdGePoint2d& point, OdDbObjectId& wallId, OdDbObjectId& secondWallId) override {
    for (const auto& [wall, junction] : junctions)
      if (junction.point.distanceTo(point) < 0.5) {
        wallId = wall;
        secondWallId = junction.otherWallId;
        return true;
      }
    return false;
  }
  bool findWallAt(const OdGePoint2d& point, OdDbObjectId& wallId) override {
    for (const OdDbObjectId& id : walls) {
      VhWallObjPtr wall = VhWallObj::cast(id.openObject().get());
      if (wall.isNull()) continue;
      const OrientedBox2d box = wall->box();
      const OdGeVector2d d = point - box.centre;
      if (std::fabs(d.dotProduct(box.axisU)) <= box.halfU + 0.1 && std::fabs(d.dotProduct(box.axisV)) <= box.halfV + 0.1) {
        wallId = id;
        return true;
      }
    }
    return false;
  }
  WallFaceGroups getWallThermalFaces(const OdDbObjectId& wallId, int) override {
    ++thermalFaceBuilds;
    const auto it = faceGroups.find(wallId);
    return it == faceGroups.end() ? WallFaceGroups() : it->second;
  }
  WallSideOutlines getWallSideFaces(const OdDbObjectId& wallId, const OdGeTol&) override {
    const auto it = sideOutlines.find(wallId);
    return it == sideOutlines.end() ? WallSideOutlines() : it->second;
  }
  std::vector<WallRoomRegion> roomRegions() override { return regions; }
  std::vector<WallRoomNode> roomNodes() override { return nodes; }
  std::shared_ptr<Boundary> roomNodeRegion(const OdDbObjectId& roomId) override {
    for (const WallRoomNode& node : nodes)
      if (node.roomId == roomId) return node.region;
    return nullptr;
  }
  OdDbObjectIdArray getRoomsBoundedBy(const OdDbObjectId& elementId) override {
    OdDbObjectIdArray out;
    for (const WallRoomNode& node : nodes)
      if (node.region && node.region->axisRegion().loops.containsObject(elementId)) out.push_back(node.roomId);
    return out;
  }

  // Seeded by the tests: (wall, junction) and (wall, bridge), the walls findWallAt walks, the
  // faces of walls, the room regions and nodes.
  std::vector<std::pair<OdDbObjectId, WallJunctionPoint>> junctions;
  std::vector<std::pair<OdDbObjectId, OdDbObjectId>> bridges;
  std::vector<OdDbObjectId> walls;
  std::unordered_map<OdDbObjectId, WallFaceGroups> faceGroups;
  std::unordered_map<OdDbObjectId, WallSideOutlines> sideOutlines;
  std::vector<WallRoomRegion> regions;
  std::vector<WallRoomNode> nodes;
  int thermalFaceBuilds = 0;

  int outlines = 0;
  int snaps = 0;
};

// A drawing of the stand-in document, with its settings objects appended.
struct HostedDrawing {
  HostedDrawing();
  ~HostedDrawing();
  OdSmartPtr<ElementsTestDatabase> db;
  TestElementHost host;
};

// A plain structure of the catalogue.
std::unique_ptr<VhThermStructure> plainStructure(int number, int kind, int type, int colour = 0, double u = 1.0);
// Registers the stand-in database class (once per program).
void registerElementsTestDatabase();

