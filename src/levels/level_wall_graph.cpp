// The wall graph of a level and the room regions derived from it.
#include "levels/vh_level_obj_manager.h"

void VhLevelObjManager::rebuildWallGraph(bool, bool, bool) {
  if (!wallGraphEnabled_) return;
  wallHeightCache_.clear();
}
