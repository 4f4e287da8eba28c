#pragma once
// A storey of the element tests' stand-in document whose content is a real level manager, so
// that walls ask the level model as in a building document; walls of 0.3 on centre lines.

#include <gtest/gtest.h>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "element_host_fixture.h"
#include "elements/vh_level_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "levels/vh_level_obj_manager.h"

class LevelModelHost : public VhLevelHost {
public:
  VhLevelContent* levelContent(const OdDbObjectId& levelId) override { return manager(levelId); }
  int viewModeOf(const OdDbObjectId&) override { return viewMode; }
  VhLevelObjManager* manager(const OdDbObjectId& levelId) {
    auto& m = managers[levelId];
    if (!m) m = std::make_unique<VhLevelObjManager>(levelId);
    return m.get();
  }
  std::unordered_map<OdDbObjectId, std::unique_ptr<VhLevelObjManager>> managers;
  int viewMode = 0;
};

class LevelModel : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  OdDbObjectId addLevel(double elevation);
  // A wall from a to b on the level, appended and listed in its manager.
  OdDbObjectId addWall(const OdGePoint2d& a, const OdGePoint2d& b, double width = 0.3);
  OdDbObjectId addWallOn(const OdDbObjectId& level, const OdGePoint2d& a, const OdGePoint2d& b, double width = 0.3);
  // The walls around a rectangle, counter-clockwise from its first corner.
  void addRectangle(const OdGePoint2d& lo, const OdGePoint2d& hi);
  // A room at the point on the level (from its level when conditioned), appended and placed.
  OdDbObjectId addRoom(const OdGePoint2d& p, bool conditioned = true);
  // The full pass and the graph rebuild, as a document load runs them.
  void pass();
  // A new model of the level: its manager made anew.
  void newModel() {
    levels.managers.clear();
    manager = levels.manager(level);
  }
  // A new model of the level holding walls from each first point to its second, after a full
  // pass.
  std::vector<OdDbObjectId> newModelWith(const std::vector<std::pair<OdGePoint2d, OdGePoint2d>>& walls);
  static VhWallObjPtr wall(const OdDbObjectId& id) { return VhWallObj::cast(id.openObject().get()); }
  const LevelWallEntry& entry(const OdDbObjectId& wallId) const { return *manager->findWallEntry(wallId); }

  HostedDrawing d;
  LevelModelHost levels;
  OdDbObjectId level;
  VhLevelObjManager* manager = nullptr;
};
