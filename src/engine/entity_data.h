#pragma once
// Freeing, copying and making host records. A record owns its payload and whatever the payload
// owns by the kind table (nested chains and plain buffers at fixed offsets); kinds outside that
// table free their extras through the engine's free hooks.

#include <cstdint>

#include "vhcad/vh_entity_data.h"

// Frees one record with its payload and what the payload owns; does not follow `next`. Null is
// ignored.
void freeEntityData(vhEntityData* record);
// Frees a chain, reading each next pointer before its record goes. Null is ignored.
void freeEntityDataList(vhEntityData* head);
// Frees the chain whose head *head holds and clears *head.
void freeEntityDataListAt(vhEntityData** head);

// A marker record (kind 255) with the payload bytes elementKind, group, notice; null when memory
// is short (nothing is left allocated then).
vhEntityData* newMarkerEntityData(std::uint64_t handle, std::uint8_t elementKind,
                                  std::uint8_t group, std::uint64_t secondHandle,
                                  std::uint8_t notice);

// A deep copy of a chain; the source is unchanged. Records of kinds with a copy hook go through
// it; otherwise only the daylight parameter records (kinds 31, 32, 33) are copied, and every
// other record is left out of the copy.
vhEntityData* cloneEntityDataList(const vhEntityData* head);

// Keeps a chain for the scope and frees it at the end unless released first.
class ScopedEntityDataChain {
public:
  explicit ScopedEntityDataChain(vhEntityData* head = nullptr) : head_(head) {}
  ~ScopedEntityDataChain() { freeEntityDataList(head_); }
  ScopedEntityDataChain(const ScopedEntityDataChain&) = delete;
  ScopedEntityDataChain& operator=(const ScopedEntityDataChain&) = delete;

  vhEntityData* get() const { return head_; }
  vhEntityData* release() {
    vhEntityData* head = head_;
    head_ = nullptr;
    return head;
  }

private:
  vhEntityData* head_;
};
