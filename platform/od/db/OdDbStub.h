#pragma once
// The stub behind an object id: the handle, the owning database and the object itself. Stubs
// are made by the database and never move or die before it, so ids are plain pointers to them.
// Only the database folder includes this header.

#include <atomic>

#include "od/db/OdDbHandle.h"

class OdDbDatabase;
class OdDbObject;

struct OdDbStub {
  enum Flags : OdUInt32 {
    kErased = 1,
    kUnappended = 2,  // append undone: the object is out of the drawing until redone
  };

  OdDbHandle handle;
  OdDbDatabase* database = nullptr;
  // One reference is held here while the object belongs to the database.
  std::atomic<OdDbObject*> object{nullptr};
  std::atomic<OdUInt32> flags{0};

  bool isErased() const noexcept { return (flags.load(std::memory_order_acquire) & (kErased | kUnappended)) != 0; }
  void setFlag(OdUInt32 f, bool on) noexcept {
    if (on) flags.fetch_or(f, std::memory_order_acq_rel);
    else flags.fetch_and(~f, std::memory_order_acq_rel);
  }
};
