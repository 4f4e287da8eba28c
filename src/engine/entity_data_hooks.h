#pragma once
// The per-kind hook tables of host records: free hooks release what a payload owns beyond the
// fixed kind table, copy hooks make a deep copy of one record. Written only while classes are
// registered and removed (on the host's thread, no back end running), read without a lock.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "vhcad/vh_entity_data.h"

using EntityDataFreeHook = void (*)(void* payload);
using EntityDataCopyHook = vhEntityData* (*)(const vhEntityData* record);

// 64-bit FNV-1a over the one key byte.
struct EntityKindHash {
  std::size_t operator()(std::uint8_t kind) const noexcept {
    constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
    constexpr std::uint64_t kPrime = 1099511628211ull;
    return static_cast<std::size_t>((kOffsetBasis ^ kind) * kPrime);
  }
};

template <class Hook>
class EntityDataHookTable {
public:
  EntityDataHookTable() : hooks_(kInitialBuckets) { hooks_.max_load_factor(1.0f); }

  void add(std::uint8_t kind, Hook hook) { hooks_[kind] = hook; }
  void remove(std::uint8_t kind) { hooks_.erase(kind); }
  // Null when the kind has no hook.
  Hook find(std::uint8_t kind) const {
    const auto it = hooks_.find(kind);
    return it == hooks_.end() ? nullptr : it->second;
  }
  bool empty() const { return hooks_.empty(); }

private:
  static constexpr std::size_t kInitialBuckets = 8;
  std::unordered_map<std::uint8_t, Hook, EntityKindHash> hooks_;
};
