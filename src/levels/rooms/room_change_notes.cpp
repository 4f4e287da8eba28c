/*
 * Collects the ids of changed rooms from a database's reactor reports until the next take swaps
 * them out. A take vouches for its notes only if an earlier take happened since the reactor was
 * attached. The mutex guards the shared state and is released before the calls that add or remove
 * the reactor, since it is not recursive and a report arriving during them would lock it again.
 */
#include "levels/rooms/room_change_notes.h"

#include <utility>

#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObject.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"

std::shared_ptr<RoomChangeNotes> RoomChangeNotes::watch(OdDbDatabase* db) {
  std::shared_ptr<RoomChangeNotes> notes(new RoomChangeNotes());
  notes->watchAgain(db);
  return notes;
}

void RoomChangeNotes::watchAgain(OdDbDatabase* db) {
  if (!db || db->multiThreadedMode() != OdDb::kSTMode) return;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    if (db_ || gone_) return;
    // Set before the reactor is added, because changed drops reports while db_ is null.
    db_ = db;
    takenSinceAttach_ = false;
    noted_.clear();
  }
  db->addReactor(this);
}

RoomChangeNotes::~RoomChangeNotes() {
  OdDbDatabase* db = nullptr;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    db = db_;
    db_ = nullptr;
  }
  if (db) db->removeReactor(this);
}

void RoomChangeNotes::goodbye(const OdDbDatabase* db) {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    if (db != db_) return;
    db_ = nullptr;
    gone_ = true;
    noted_.clear();
  }
  const_cast<OdDbDatabase*>(db)->removeReactor(this);
}

bool RoomChangeNotes::attached() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return db_ != nullptr;
}

bool RoomChangeNotes::take(std::unordered_set<OdDbObjectId>& out, bool& groupsChanged) {
  out.clear();
  const std::lock_guard<std::mutex> guard(lock_);
  // Read before the flag is set: the first take after attaching returns false, the second true.
  const bool known = db_ != nullptr && takenSinceAttach_;
  if (db_) takenSinceAttach_ = true;
  out.swap(noted_);
  groupsChanged = std::exchange(groupsChanged_, false);
  return known;
}

void RoomChangeNotes::changed(const OdDbObject* object) {
  const bool room = dynamic_cast<const VhRoomObj*>(object) != nullptr;
  if (!room && !dynamic_cast<const VhRoomGroupObj*>(object)) return;
  const OdDbObjectId id = object->objectId();
  const std::lock_guard<std::mutex> guard(lock_);
  if (!db_) return;
  if (room)
    noted_.insert(id);
  else
    groupsChanged_ = true;
}
