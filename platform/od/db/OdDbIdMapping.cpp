/*
 * Keeps the pairs in one vector, with two hash indexes from a key or a value to a position in it.
 * Each change to the vector has to bring both indexes along, and null values stay out of the value
 * index.
 */
#include "od/db/OdDbIdMapping.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(OdDbIdMapping, OdRxObject, OdDbIdMapping::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(OdDbIdMapping);

void OdDbIdMapping::assign(const OdDbIdPair& pair) {
  auto it = m_byKey.find(pair.key().stub());
  if (it != m_byKey.end()) {
    // A reassigned key keeps its position, but its former value must leave the index, or findKey
    // would still find it.
    m_byValue.erase(m_pairs[it->second].value().stub());
    m_pairs[it->second] = pair;
    if (!pair.value().isNull()) m_byValue[pair.value().stub()] = it->second;
    return;
  }
  m_byKey.emplace(pair.key().stub(), m_pairs.size());
  if (!pair.value().isNull()) m_byValue.emplace(pair.value().stub(), m_pairs.size());
  m_pairs.push_back(pair);
}

bool OdDbIdMapping::compute(OdDbIdPair& pair) const {
  auto it = m_byKey.find(pair.key().stub());
  if (it == m_byKey.end()) return false;
  pair = m_pairs[it->second];
  return true;
}

bool OdDbIdMapping::del(const OdDbObjectId& key) {
  auto it = m_byKey.find(key.stub());
  if (it == m_byKey.end()) return false;
  const std::size_t at = it->second;
  m_pairs.erase(m_pairs.begin() + static_cast<std::ptrdiff_t>(at));
  // Erasing moves later pairs down, from position 2 to 1 for example, so both indexes are rebuilt.
  m_byKey.clear();
  m_byValue.clear();
  for (std::size_t i = 0; i < m_pairs.size(); ++i) {
    m_byKey.emplace(m_pairs[i].key().stub(), i);
    if (!m_pairs[i].value().isNull()) m_byValue.emplace(m_pairs[i].value().stub(), i);
  }
  return true;
}

OdDbObjectId OdDbIdMapping::findKey(const OdDbObjectId& value) const {
  auto it = m_byValue.find(value.stub());
  return it == m_byValue.end() ? OdDbObjectId() : m_pairs[it->second].key();
}
