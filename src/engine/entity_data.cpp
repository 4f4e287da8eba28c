/*
 * Frees, builds and copies linked records that live on the C heap. Freeing a record looks up its
 * kind in the ownership table and sends each nested chain back through the list function, so it
 * recurses to whatever depth the payloads nest. Copying runs on separate rules: a copy hook comes
 * first, then a plain byte copy for the daylight kinds.
 */
#include "engine/entity_data.h"

#include <cstdlib>
#include <cstring>

#include "engine/entity_data_kinds.h"
#include "engine/vh_cad_engine.h"

namespace {

constexpr std::uint8_t kMarkerKind = 255;
constexpr std::size_t kDaylightPayloadBytes = 32;

void* pointerAt(void* payload, std::size_t offset) {
  void* p = nullptr;
  // Copies the pointer's bytes out, so the untyped payload needs no cast to a struct and no
  // particular alignment.
  std::memcpy(&p, static_cast<char*>(payload) + offset, sizeof p);
  return p;
}

bool isDaylightKind(std::uint8_t kind) { return kind >= 31 && kind <= 33; }

}  // namespace

void freeEntityData(vhEntityData* record) {
  if (!record) return;
  if (void* payload = record->payload) {
    // A table row takes precedence, and a free hook is looked up only for kinds without one. For
    // kind 10 the chain at offset 240 goes first, then the buffers at 192 and 200, and last the
    // payload those pointers were read from.
    if (const EntityDataOwnership* owns = entityDataOwnership(record->kind)) {
      for (std::size_t i = 0; i < owns->chainCount; ++i)
        freeEntityDataList(static_cast<vhEntityData*>(pointerAt(payload, owns->chains[i])));
      for (std::size_t i = 0; i < owns->bufferCount; ++i)
        std::free(pointerAt(payload, owns->buffers[i]));
    } else if (EntityDataFreeHook hook =
                   VhCadEngine::instance().entityDataFreeHooks().find(record->kind)) {
      // The hook must release only what the payload points to, because the payload block itself is
      // freed right after.
      hook(payload);
    }
    std::free(payload);
  }
  std::free(record);
}

void freeEntityDataList(vhEntityData* head) {
  while (head) {
    vhEntityData* next = head->next;
    freeEntityData(head);
    head = next;
  }
}

void freeEntityDataListAt(vhEntityData** head) {
  if (!head) return;
  freeEntityDataList(*head);
  *head = nullptr;
}

vhEntityData* newMarkerEntityData(std::uint64_t handle, std::uint8_t elementKind,
                                  std::uint8_t group, std::uint64_t secondHandle,
                                  std::uint8_t notice) {
  // Zeroed memory leaves next null, so the new record is already a valid chain of one.
  auto* record = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  if (!record) return nullptr;
  auto* marker = static_cast<vhMarkerData*>(std::calloc(1, sizeof(vhMarkerData)));
  if (!marker) {
    std::free(record);
    return nullptr;
  }
  record->handle = handle;
  record->secondHandle = secondHandle;
  record->kind = kMarkerKind;
  marker->elementKind = elementKind;
  marker->group = group;
  marker->notice = notice;
  record->payload = marker;
  return record;
}

vhEntityData* cloneEntityDataList(const vhEntityData* head) {
  // The copy is private to this call until it returns: a plain head and tail, no lock.
  vhEntityData* first = nullptr;
  vhEntityData* last = nullptr;
  const auto append = [&](vhEntityData* record) {
    // A record copied bytewise still carries the source's link, which would tie the copy to the
    // original chain.
    record->next = nullptr;
    (last ? last->next : first) = record;
    last = record;
  };
  const auto& copyHooks = VhCadEngine::instance().entityDataCopyHooks();
  for (const vhEntityData* source = head; source; source = source->next) {
    // A hook that returns null drops this record only; the loop goes on with the next.
    if (EntityDataCopyHook hook = copyHooks.find(source->kind)) {
      if (vhEntityData* made = hook(source)) append(made);
      continue;
    }
    if (!isDaylightKind(source->kind)) continue;
    auto* record = static_cast<vhEntityData*>(std::malloc(sizeof(vhEntityData)));
    if (!record) continue;
    std::memcpy(record, source, sizeof(vhEntityData));
    // The byte copy above brought over the source's payload pointer. It is replaced by a block of
    // the copy's own, or freeing both chains would free one payload twice. A source without a
    // payload gets 32 zero bytes.
    record->payload = std::calloc(1, kDaylightPayloadBytes);
    if (!record->payload) {
      std::free(record);
      continue;
    }
    if (source->payload) std::memcpy(record->payload, source->payload, kDaylightPayloadBytes);
    append(record);
  }
  return first;
}
