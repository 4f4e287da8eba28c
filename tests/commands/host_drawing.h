#pragma once
// A drawing that is its own building host, recording what the commands ask of it.

#include <memory>
#include <unordered_map>
#include <vector>

#include "elements/vh_level_host.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "levels/vh_levels_manager.h"
#include "od/db/OdDbDatabase.h"

class HostDrawing : public OdDbDatabase, public VhLevelHostProvider, public VhLevelsHost {
public:
  VhLevelHost* levelHost() const override { return const_cast<HostDrawing*>(this); }
  VhLevelContent* levelContent(const OdDbObjectId& id) override { return getLevelObjManager(id); }
  int viewModeOf(const OdDbObjectId&) override { return 0; }
  VhLevelsManager& levelsManager() override { return levels; }
  VhLevelObjManager* getLevelObjManager(const OdDbObjectId& id) override {
    if (id.isNull()) return nullptr;
    auto& slot = managers[id];
    if (!slot) slot = std::make_unique<VhLevelObjManager>(id);
    return slot.get();
  }
  void removeLevelObjManager(const OdDbObjectId& id) override { managers.erase(id); }
  void setCurrentLevel(const OdDbObjectId& id) override { levels.setCurrentLevelId(id); }
  void reportCommandEnded(int status) override { ended.push_back(status); }

  VhLevelsManager levels;
  std::unordered_map<OdDbObjectId, std::unique_ptr<VhLevelObjManager>> managers;
  std::vector<int> ended;
};
