#pragma once
// The scan that turns a loaded building drawing into its working model: every model-space entity
// made visible, re-applied to the catalogue and put into the lists of its level's manager by the
// first class row that matches; then the level tasks, the refits of the walls the catalogue
// changed and the second walk that snaps guests and bridges onto their walls. Each class joins
// with one row in the tables of vh_arch_doc_scan.cpp.

#include <unordered_map>
#include <vector>

#include "levels/vh_level_obj_reactor.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObjectId.h"

class VhArchDoc;
class VhLevelObjManager;

// The working lists of one scan.
struct LevelScan {
  explicit LevelScan(VhArchDoc& d) : doc(d) {}
  // The manager of a level id that names a level; null otherwise (the entity joins no list).
  VhLevelObjManager* managerOf(const OdDbObjectId& levelId);
  // With a manager: handed to it; with no level at all: an orphan; else nothing.
  template <class Add>
  void withLevel(const OdDbObjectId& id, const OdDbObjectId& levelId, Add&& add) {
    if (levelId.isNull()) {
      orphans.push_back(id);
    } else if (VhLevelObjManager* manager = managerOf(levelId)) {
      add(*manager);
    }
  }

  VhArchDoc& doc;
  std::vector<OdDbObjectId> orphans;
  std::vector<OdDbObjectId> unconditionedRooms;
  std::vector<OdDbObjectId> roomGroups;
  // The walls as they were before the catalogue's re-application; after the walk only those it
  // changed.
  std::unordered_map<OdDbObjectId, WallSnapshot> wallSnapshots;
};

struct LevelScanRow {
  bool (*matches)(const OdDbEntity& entity);
  void (*classify)(LevelScan& scan, OdDbEntity& entity);
};

// The second walk: each entity of a listed class put back onto its walls.
struct LevelSnapRow {
  bool (*matches)(const OdDbEntity& entity);
  void (*snap)(OdDbEntity& entity);
};

const std::vector<LevelScanRow>& levelScanRows();
const std::vector<LevelSnapRow>& levelSnapRows();

// The rows of rooms, room groups and zones (vh_arch_doc_scan_rooms.cpp).
LevelScanRow roomScanRow();
LevelScanRow roomGroupScanRow();
LevelScanRow zoneScanRow();
