#pragma once
// VhEntityDataList: a chain of host records being collected, with head, tail and its own
// re-entrant lock; several threads may append at once. Records are filled completely before they
// are appended. Destroying a list never frees its records: hand the chain over first (getHead,
// then detach) or clear it.

#include "vhcad/vh_entity_data.h"
#include "win/WinCriticalSection.h"

class VhEntityDataList {
public:
  VhEntityDataList();
  virtual ~VhEntityDataList();
  VhEntityDataList(const VhEntityDataList&) = delete;
  VhEntityDataList& operator=(const VhEntityDataList&) = delete;

  // Appends one record (its next pointer must be null); null is ignored.
  void append(vhEntityData* record);
  // Links the other list's chain behind this one; the other keeps its head and tail and must be
  // destroyed without clear, since its records now belong here. Never append two lists to each
  // other from two threads at once.
  void appendList(VhEntityDataList& other);
  vhEntityData* getHead();
  // Empties the list without freeing; the caller holds the head and owns the chain.
  void detach();
  // The chain handed over: its head, the list left empty.
  vhEntityData* release();
  // Frees every record and empties the list.
  virtual void clear();

private:
  vhEntityData* head_ = nullptr;
  vhEntityData* tail_ = nullptr;
  CRITICAL_SECTION lock_;
};
