/*
 * Keeps head_ and tail_ in step under lock_: both null for an empty list, else the first and last
 * record of one chain linked through next.
 */
#include "engine/vh_entity_data_list.h"

#include <mutex>

#include "engine/entity_data.h"

VhEntityDataList::VhEntityDataList() { InitializeCriticalSection(&lock_); }

VhEntityDataList::~VhEntityDataList() { DeleteCriticalSection(&lock_); }

void VhEntityDataList::append(vhEntityData* record) {
  if (!record) return;
  std::lock_guard guard(lock_);
  if (!head_)
    head_ = record;
  else
    tail_->next = record;
  tail_ = record;
}

void VhEntityDataList::appendList(VhEntityDataList& other) {
  if (&other == this) return;
  std::lock_guard guard(lock_);
  vhEntityData* otherHead;
  vhEntityData* otherTail;
  {
    // Head and tail are read under one hold of the other's lock, so they belong to the same state
    // of its chain.
    std::lock_guard otherGuard(other.lock_);
    otherHead = other.head_;
    otherTail = other.tail_;
  }
  if (!otherHead) return;
  if (!head_)
    head_ = otherHead;
  else
    tail_->next = otherHead;
  tail_ = otherTail;
}

vhEntityData* VhEntityDataList::getHead() {
  std::lock_guard guard(lock_);
  return head_;
}

void VhEntityDataList::detach() {
  std::lock_guard guard(lock_);
  head_ = nullptr;
  tail_ = nullptr;
}

// Taking the head and emptying happen under one lock; between a separate getHead and detach
// another thread's append could be lost.
vhEntityData* VhEntityDataList::release() {
  std::lock_guard guard(lock_);
  vhEntityData* head = head_;
  head_ = nullptr;
  tail_ = nullptr;
  return head;
}

void VhEntityDataList::clear() {
  std::lock_guard guard(lock_);
  freeEntityDataList(head_);
  head_ = nullptr;
  tail_ = nullptr;
}
