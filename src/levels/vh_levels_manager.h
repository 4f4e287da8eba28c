#pragma once
// VhLevelsManager: the storeys of a building document in one list from the lowest to the
// highest, with the levels' links and elevations kept in step with that order: each level's
// previous and next level are its neighbours in the list, and every level starts where the one
// below ends (its elevation plus its height and ceiling). Entries whose level does not open are
// passed over.

#include "od/db/OdDbObjectId.h"

class VhLevelsManager {
public:
  VhLevelsManager() = default;
  virtual ~VhLevelsManager() = default;

  const OdDbObjectIdArray& levels() const { return levels_; }
  OdDbObjectIdArray& levels() { return levels_; }
  OdDbObjectId currentLevelId() const { return currentLevelId_; }
  void setCurrentLevelId(const OdDbObjectId& id) { currentLevelId_ = id; }

  // Inserts the level after its previous level (first when that is null or not listed), links
  // it and its neighbours and re-stacks from it: it keeps its elevation.
  void addLevel(const OdDbObjectId& levelId);
  // Unlinks the level from its neighbours (linking them to each other) and re-stacks; the level
  // itself is left as it is.
  void removeLevel(const OdDbObjectId& levelId);
  // Moves the level after newPrevId (null: to the bottom). A level cannot follow itself
  // (eInvalidInput).
  void modifyLevel(const OdDbObjectId& levelId, const OdDbObjectId& newPrevId);
  // Re-stacks around the level; nothing when it is not listed.
  void updateFrom(const OdDbObjectId& levelId);
  // Orders the list by elevation, equal elevations by handle, and re-stacks from the lowest.
  void sortLevels();
  // Re-stacks around the level at index (nothing for an index outside the list).
  void restack(int index);

private:
  int indexOf(const OdDbObjectId& levelId) const;

  OdDbObjectIdArray levels_;
  OdDbObjectId currentLevelId_;
};
