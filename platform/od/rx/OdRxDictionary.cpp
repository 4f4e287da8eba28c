/*
 * Stores entries in a vector for insertion order and maps each key to its position there, so the
 * two must change together.
 */
#include "od/rx/OdRxDictionary.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(OdRxDictionary);
ODRX_DEFINE_MEMBERS(OdRxDictionary, OdRxObject, OdRxDictionary::pseudoConstructor);

// Null means either a missing key or a stored null object; has tells them apart.
OdRxObjectPtr OdRxDictionary::getAt(const OdString& key) const {
  auto it = m_index.find(key);
  return it == m_index.end() ? OdRxObjectPtr() : m_entries[it->second].second;
}

OdRxObjectPtr OdRxDictionary::putAt(const OdString& key, OdRxObject* pObject) {
  auto it = m_index.find(key);
  if (it != m_index.end()) {
    // Moved out before the overwrite, so the replaced object survives for the caller. The entry
    // keeps its place in the order.
    OdRxObjectPtr pOld = std::move(m_entries[it->second].second);
    m_entries[it->second].second = pObject;
    return pOld;
  }
  m_entries.emplace_back(key, OdRxObjectPtr(pObject));
  m_index.emplace(key, m_entries.size() - 1);
  return OdRxObjectPtr();
}

bool OdRxDictionary::has(const OdString& key) const { return m_index.count(key) != 0; }

OdRxObjectPtr OdRxDictionary::remove(const OdString& key) {
  auto it = m_index.find(key);
  if (it == m_index.end()) return OdRxObjectPtr();
  const std::size_t position = it->second;
  OdRxObjectPtr pOld = std::move(m_entries[position].second);
  m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
  m_index.erase(it);
  // Closes the gap left in the vector: removing b from a=0, b=1, c=2 leaves a=0, c=1. Costs a pass
  // over all keys.
  for (auto& [name, index] : m_index) {
    if (index > position) --index;
  }
  return pOld;
}

OdUInt32 OdRxDictionary::numEntries() const { return static_cast<OdUInt32>(m_entries.size()); }

OdRxDictionaryIteratorPtr OdRxDictionary::newIterator() const {
  return std::make_unique<OdRxDictionaryIterator>(m_entries);
}

OdRxDictionaryPtr odrxCreateRxDictionary() { return OdRxObjectImpl<OdRxDictionary>::createObject(); }
