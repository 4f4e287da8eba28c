#pragma once
// The catalogue's hash maps: structure key text to an owned structure record, hashed with
// StructureKeyHash. A lookup composes the key in place, hashes it once and searches one bucket.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "od/base/OdString.h"
#include "structures/structure_key.h"
#include "structures/vh_therm_structure.h"

// One shadow structure of the host's catalogue.
struct VhShadowStructure {
  std::int32_t code = 0;
  std::int32_t value = 0;
  OdString text;
};

template <class T>
class KeyedStructureMap {
public:
  KeyedStructureMap() : map_(kInitialBuckets) { map_.max_load_factor(1.0f); }

  T* findByKey(std::u16string_view key) const {
    const auto it = map_.find(key);
    return it == map_.end() ? nullptr : it->second.get();
  }
  T* findByKey(const OdString& key) const { return findByKey(key.view()); }
  // False, and the record discarded, when the key is taken: the earlier record stays.
  bool insert(const OdString& key, std::unique_ptr<T> record) {
    return map_.try_emplace(StructureKeyBuffer(key.view()), std::move(record)).second;
  }
  // Deletes every record.
  void clear() { map_.clear(); }
  // The records, shared: a walk over them is not disturbed by lookups meanwhile.
  std::vector<T*> records() const {
    std::vector<T*> out;
    out.reserve(map_.size());
    for (const auto& [key, record] : map_) out.push_back(record.get());
    return out;
  }
  std::size_t size() const { return map_.size(); }

private:
  static constexpr std::size_t kInitialBuckets = 8;
  // Keys live inside the map's nodes: a lookup reads one node, not a node and a key text.
  std::unordered_map<StructureKeyBuffer, std::unique_ptr<T>, StructureKeyHash, StructureKeyEqual> map_;
};

class ThermStructureMap : public KeyedStructureMap<VhThermStructure> {
public:
  // False without a lookup for a negative number; else the record under makeStructureKey.
  bool findByKindCode(int number, int kind, VhThermStructure*& out) const;
};

class ShadowStructureMap : public KeyedStructureMap<VhShadowStructure> {
public:
  // False for a negative code; else the record under "StrShadow_" and the code.
  bool findShadowByCode(int code, VhShadowStructure*& out) const;
};
