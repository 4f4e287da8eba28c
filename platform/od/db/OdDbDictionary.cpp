/*
 * Maps names to the objects they own through two structures: m_entries holds the pairs in
 * insertion order, and m_index maps a folded key to a position in it. Lookups by key go through
 * the index, while lookups by id scan the vector. Removing an entry shifts the positions behind
 * it, so the index is then rebuilt. Erased objects stay in m_entries and are filtered out by has,
 * numEntries and entries; iterators walk a copy from entries(), so later changes do not disturb
 * them.
 */
#include "od/db/OdDbDictionary.h"

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbDictionary, OdDbObject, OdDbDictionary::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "DICTIONARY", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbDictionary);
ODRX_DEFINE_MEMBERS(OdDbDictionaryIterator, OdRxObject, OdDbDictionaryIterator::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(OdDbDictionaryIterator);

// Index keys must go through here on both storing and lookup; "Abc" and "ABC" then share one slot,
// while m_entries keeps the spelling given.
std::u16string OdDbDictionary::fold(const OdString& key) {
  OdString k(key);
  k.makeUpper();
  return k.str();
}

// On duplicate keys the later position overwrites the earlier one, which dwgInFields relies on.
void OdDbDictionary::rebuildIndex() {
  m_index.clear();
  for (std::size_t i = 0; i < m_entries.size(); ++i) m_index[fold(m_entries[i].first)] = i;
}

OdDbObjectId OdDbDictionary::getAt(const OdString& key) const {
  assertReadEnabled();
  auto it = m_index.find(fold(key));
  return it == m_index.end() ? OdDbObjectId() : m_entries[it->second].second;
}

OdDbObjectPtr OdDbDictionary::getAt(const OdString& key, OdDb::OpenMode mode) const {
  return getAt(key).openObject(mode);
}

bool OdDbDictionary::has(const OdString& key) const {
  const OdDbObjectId id = getAt(key);
  return !id.isNull() && !id.isErased();
}

bool OdDbDictionary::has(const OdDbObjectId& id) const {
  assertReadEnabled();
  for (const auto& e : m_entries)
    if (e.second == id) return !id.isErased();
  return false;
}

OdString OdDbDictionary::nameAt(const OdDbObjectId& id) const {
  assertReadEnabled();
  for (const auto& e : m_entries)
    if (e.second == id) return e.first;
  return OdString();
}

OdDbObjectId OdDbDictionary::setAt(const OdString& key, OdDbObject* pObject) {
  if (!pObject) throw OdError(eNullObjectPointer);
  if (key.isEmpty()) throw OdError(eInvalidInput, "empty dictionary key");
  assertWriteEnabled();
  // A null id means the object is in no database yet; adding it also gives it this dictionary as
  // owner. An object that already has an id must be in the same database and is only re-owned.
  OdDbObjectId id = pObject->objectId();
  if (id.isNull()) {
    if (!database()) throw OdError(eNoDatabase);
    id = database()->addOdDbObject(pObject, objectId());
  } else {
    if (id.database() != database()) throw OdError(eWrongDatabase);
    if (pObject->ownerId() != objectId()) pObject->setOwnerId(objectId());
  }
  const std::u16string k = fold(key);
  auto it = m_index.find(k);
  if (it == m_index.end()) {
    // The size before the append is the position the new entry is about to take.
    m_index.emplace(k, m_entries.size());
    m_entries.emplace_back(key, id);
    return id;
  }
  const OdDbObjectId old = m_entries[it->second].second;
  // The position is unchanged, so the index stays valid; the entry takes the new spelling of the
  // key.
  m_entries[it->second] = {key, id};
  if (old != id && !old.isErased()) {
    // The dictionary owned the object it replaces; left alone it would be an orphan.
    OdDbObjectPtr previous = old.openObject(OdDb::kForWrite);
    if (previous.get()) previous->erase();
  }
  return id;
}

OdDbObjectId OdDbDictionary::remove(const OdString& key) {
  assertWriteEnabled();
  auto it = m_index.find(fold(key));
  if (it == m_index.end()) return OdDbObjectId();
  const OdDbObjectId id = m_entries[it->second].second;
  m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(it->second));
  rebuildIndex();
  return id;
}

bool OdDbDictionary::remove(const OdDbObjectId& id) {
  assertReadEnabled();
  // The key passed on refers into m_entries. The other overload folds it before erasing, and
  // returning at once keeps this loop from continuing over the changed vector.
  for (const auto& e : m_entries)
    if (e.second == id) return !remove(e.first).isNull();
  return false;
}

OdUInt32 OdDbDictionary::numEntries() const {
  assertReadEnabled();
  OdUInt32 n = 0;
  for (const auto& e : m_entries)
    if (!e.second.isErased()) ++n;
  return n;
}

std::vector<std::pair<OdString, OdDbObjectId>> OdDbDictionary::entries() const {
  assertReadEnabled();
  std::vector<std::pair<OdString, OdDbObjectId>> live;
  for (const auto& e : m_entries)
    if (!e.second.isErased()) live.push_back(e);
  return live;
}

OdDbDictionaryIteratorPtr OdDbDictionary::newIterator() const {
  OdDbDictionaryIteratorPtr it = OdRxObjectImpl<OdDbDictionaryIterator>::createObject();
  it->init(entries());
  return it;
}

OdResult OdDbDictionary::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbObject::dwgInFields(pFiler);
  if (r != eOk) return r;
  const OdUInt32 n = pFiler->rdUInt32();
  m_entries.clear();
  for (OdUInt32 i = 0; i < n; ++i) {
    OdString key = pFiler->rdString();
    const OdDbObjectId id = pFiler->rdHardOwnershipId();
    if (!key.isEmpty() && !id.isNull()) m_entries.emplace_back(std::move(key), id);
  }
  rebuildIndex();
  // A key filed twice keeps its last entry only.
  if (m_index.size() != m_entries.size()) {
    std::vector<std::pair<OdString, OdDbObjectId>> unique;
    // For keys A, b, a the index holds A at 2 and B at 1, so position 0 is dropped and b, a
    // remain.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
      if (m_index[fold(m_entries[i].first)] == i) unique.push_back(m_entries[i]);
    m_entries = std::move(unique);
    rebuildIndex();
  }
  return eOk;
}

void OdDbDictionary::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  // Erased entries are written too, so the count is that of m_entries, not numEntries().
  pFiler->wrUInt32(static_cast<OdUInt32>(m_entries.size()));
  for (const auto& e : m_entries) {
    pFiler->wrString(e.first);
    pFiler->wrHardOwnershipId(e.second);
  }
}
