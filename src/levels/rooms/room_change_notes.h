#pragma once
// RoomChangeNotes: which rooms of a storey's database changed since the level manager last read
// them, and whether any room group did. A reactor on the database notes every room (and room
// group) the database reports appended, unappended, reappended, opened for modify, modified or
// erased (undo and redo restore through the same reports); the manager takes the notes when it
// reads the rooms again and reads only the noted ones, taking every other room's point and flag
// from its last read. Where the notes cannot be
// known whole (the reactor not yet attached, as while the database loads on several threads, or
// attached since the last read, or the database gone) the take says so and every room is read.
//
// Threads: the notes are written under a lock (a task may modify a room while the host's thread
// reads the notes); the reactor is attached only while the database is single-threaded.

#include <memory>
#include <mutex>
#include <unordered_set>

#include "od/db/OdDbObjectId.h"
#include "rooms/object_change_reactor.h"

class OdDbDatabase;

class RoomChangeNotes : public ObjectChangeReactor {
public:
  // Owned by its holder: the database's references count nothing.
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  void goodbye(const OdDbDatabase* db) override;

  // The notes on the database, attached where it is single-threaded.
  static std::shared_ptr<RoomChangeNotes> watch(OdDbDatabase* db);
  // Attached to the database where they are not yet and it is single-threaded (never again once
  // it said goodbye).
  void watchAgain(OdDbDatabase* db);
  ~RoomChangeNotes() override;
  // Hands over the rooms noted since the last take (out emptied first) and whether a room group
  // changed, and starts new notes. False where they are not known whole: every room must then be
  // read.
  bool take(std::unordered_set<OdDbObjectId>& out, bool& groupsChanged);
  bool attached() const;

private:
  RoomChangeNotes() = default;
  void changed(const OdDbObject* object) override;
  mutable std::mutex lock_;
  OdDbDatabase* db_ = nullptr;  // null once detached or gone
  bool takenSinceAttach_ = false;
  bool gone_ = false;  // the database said goodbye
  bool groupsChanged_ = false;
  std::unordered_set<OdDbObjectId> noted_;
};
