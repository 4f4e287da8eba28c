#pragma once
// What the level commands and the level model ask of the building document: its ordered level
// list, the per-level managers it owns, the level switch and the end report of a command. The
// building document implements it; levelsHostOf finds it from a database.

#include <vector>

#include "elements/vh_level_host.h"
#include "od/db/OdDbObjectId.h"

class OdDbDatabase;
class VhLevelObjManager;
class VhLevelsManager;

class VhLevelsHost : public VhLevelHost {
public:
  virtual VhLevelsManager& levelsManager() = 0;
  // The level's manager, made on first use; null for a null id.
  virtual VhLevelObjManager* getLevelObjManager(const OdDbObjectId& levelId) = 0;
  // Destroys the level's manager when there is one.
  virtual void removeLevelObjManager(const OdDbObjectId& levelId) = 0;
  // The level switch: the level (null: none) becomes current.
  virtual void setCurrentLevel(const OdDbObjectId& levelId) = 0;
  // The roofs every storey of the document lists.
  virtual std::vector<OdDbObjectId> getAllRoofIds() const = 0;
  // The host's command-ended callback (0 done, 1 cancelled, 2 failed), when it has one.
  virtual void reportCommandEnded(int status) = 0;
  // A command that works on a level holds it while it runs (the entity command across its waits,
  // in which the host may call anything): the level is not deleted under it, and its manager
  // outlives any other removal until the last hold ends. Nothing by default.
  virtual void holdLevel(const OdDbObjectId& levelId) { (void)levelId; }
  virtual void releaseLevel(const OdDbObjectId& levelId) { (void)levelId; }
  virtual bool isLevelHeld(const OdDbObjectId& levelId) const {
    (void)levelId;
    return false;
  }
  // Brings an edited element back in line with the structure catalogue; nothing by default (a
  // host without catalogue).
  virtual void applyStructuresTo(const OdDbObjectId& id) { (void)id; }
};

// Null for a database of no building document.
VhLevelsHost* levelsHostOf(const OdDbDatabase* pDb);
// The level's manager through the database's document; null without one or for a null id.
VhLevelObjManager* getLevelObjManager(const OdDbDatabase* pDb, const OdDbObjectId& levelId);
// Takes the level's rooms out of their room groups through its manager (removeRoomsFromGroups):
// run on the levels whose order a command changes; nothing for a null id or a level without
// manager.
void updateLevelRooms(const OdDbDatabase* pDb, const OdDbObjectId& levelId, bool requirePrevious, bool requireNext);
// The room groups of the level's rooms linked again (nothing for a null id or a level without a
// model): a group whose members no longer lie on storeys next to each other is dissolved.
void relinkLevelRoomGroups(const OdDbDatabase* pDb, const OdDbObjectId& levelId);
