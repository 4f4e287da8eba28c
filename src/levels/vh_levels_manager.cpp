/*
 * Keeps the storeys as a list of ids from bottom to top and writes that order into the levels as
 * links and elevations. Adding, removing or moving a level changes links and list first; restack
 * then takes one level as anchor and computes the elevations of the others from it. The previous
 * link stored in a level decides where it is inserted, so a move unlinks the level, writes a new
 * previous link and inserts it again.
 */
#include "levels/vh_levels_manager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "elements/vh_level_obj.h"
#include "od/base/OdError.h"

namespace {
constexpr auto openLevel = &VhLevelObj::openLevel;
}  // namespace

int VhLevelsManager::indexOf(const OdDbObjectId& levelId) const {
  if (levelId.isNull()) return -1;
  OdDbObjectIdArray::size_type at = 0;
  return levels_.find(levelId, at) ? static_cast<int>(at) : -1;
}

void VhLevelsManager::restack(int index) {
  const int count = static_cast<int>(levels_.size());
  if (index < 0 || index >= count) return;
  VhLevelObjPtr anchor = openLevel(levels_[static_cast<unsigned>(index)], OdDb::kForRead);
  if (anchor.isNull()) return;
  // The anchor's own elevation is never written. With heights 3, 4 and 3 and the anchor at index 1
  // on elevation 3, the level below goes to 3 - 3 = 0 and the one above to 3 + 4 = 7.
  const double anchorElevation = anchor->elevation();
  double up = anchorElevation + anchor->getHeight();
  anchor.release();
  double down = anchorElevation;
  for (int j = index - 1; j >= 0; --j) {
    VhLevelObjPtr level = openLevel(levels_[static_cast<unsigned>(j)], OdDb::kForWrite);
    if (level.isNull()) continue;
    // An elevation is the level's foot, so going down the height comes off before it is set; going
    // up it is added afterwards.
    down -= level->getHeight();
    level->setElevation(down);
  }
  for (int j = index + 1; j < count; ++j) {
    VhLevelObjPtr level = openLevel(levels_[static_cast<unsigned>(j)], OdDb::kForWrite);
    if (level.isNull()) continue;
    level->setElevation(up);
    up += level->getHeight();
  }
}

void VhLevelsManager::addLevel(const OdDbObjectId& levelId) {
  VhLevelObjPtr level = openLevel(levelId, OdDb::kForWrite);
  if (level.isNull()) return;
  const int prevAt = indexOf(level->prevLevelId());
  const int at = prevAt >= 0 ? prevAt + 1 : 0;
  if (prevAt >= 0) {
    if (VhLevelObjPtr prev = openLevel(levels_[static_cast<unsigned>(prevAt)], OdDb::kForWrite); !prev.isNull())
      prev->setNextLevel(levelId);
  }
  if (at < static_cast<int>(levels_.size())) {
    const OdDbObjectId nextId = levels_[static_cast<unsigned>(at)];
    if (VhLevelObjPtr next = openLevel(nextId, OdDb::kForWrite); !next.isNull()) next->setPrevLevel(levelId);
    level->setNextLevel(nextId);
  }
  // Closed before restack, which opens this same level again as its anchor.
  level.release();
  levels_.insertAt(static_cast<unsigned>(at), levelId);
  restack(at);
}

void VhLevelsManager::removeLevel(const OdDbObjectId& levelId) {
  const int at = indexOf(levelId);
  if (at < 0) return;
  const OdDbObjectId prevId = at > 0 ? levels_[static_cast<unsigned>(at - 1)] : OdDbObjectId();
  const OdDbObjectId nextId =
      at + 1 < static_cast<int>(levels_.size()) ? levels_[static_cast<unsigned>(at + 1)] : OdDbObjectId();
  if (VhLevelObjPtr prev = openLevel(prevId, OdDb::kForWrite); !prev.isNull()) prev->setNextLevel(nextId);
  if (VhLevelObjPtr next = openLevel(nextId, OdDb::kForWrite); !next.isNull()) next->setPrevLevel(prevId);
  levels_.removeAt(static_cast<unsigned>(at));
  // The level below the gap is the anchor, so those above close up onto it; with the lowest
  // removed, the new lowest keeps its elevation.
  restack(at > 0 ? at - 1 : 0);
}

void VhLevelsManager::modifyLevel(const OdDbObjectId& levelId, const OdDbObjectId& newPrevId) {
  if (!newPrevId.isNull() && newPrevId == levelId) throw OdError(eInvalidInput);
  {
    VhLevelObjPtr level = openLevel(levelId, OdDb::kForWrite);
    if (level.isNull()) return;
    if (const int at = indexOf(levelId); at >= 0) {
      const OdDbObjectId prevId = level->prevLevelId();
      const OdDbObjectId nextId = level->nextLevelId();
      if (VhLevelObjPtr prev = openLevel(prevId, OdDb::kForWrite); !prev.isNull()) prev->setNextLevel(nextId);
      if (VhLevelObjPtr next = openLevel(nextId, OdDb::kForWrite); !next.isNull()) next->setPrevLevel(prevId);
      levels_.removeAt(static_cast<unsigned>(at));
    }
    level->setPrevLevel(newPrevId);
    // addLevel writes a next link only when a level follows, so the old one is cleared for a move
    // to the top: A moved after C in A, B, C gives B, C, A.
    level->setNextLevel(OdDbObjectId());
  }
  addLevel(levelId);
}

void VhLevelsManager::updateFrom(const OdDbObjectId& levelId) { restack(indexOf(levelId)); }

void VhLevelsManager::sortLevels() {
  struct Entry {
    OdDbObjectId id;
    double elevation;
  };
  std::vector<Entry> entries;
  for (const OdDbObjectId& id : levels_) {
    VhLevelObjPtr level = openLevel(id, OdDb::kForRead);
    if (!level.isNull()) entries.push_back({id, level->elevation()});
  }
  // Equal elevations keep a fixed order by handle, so that loading a drawing always stacks its
  // levels the same way.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // Compared exactly: a tolerance would not be transitive, which the sort requires.
    if (a.elevation != b.elevation) return a.elevation < b.elevation;
    return a.id.getHandle() < b.id.getHandle();
  });
  levels_.clear();
  for (const Entry& entry : entries) levels_.append(entry.id);
  restack(0);
}
