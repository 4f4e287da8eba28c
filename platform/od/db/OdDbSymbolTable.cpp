/*
 * Keeps the record ids in the order they were added and finds them by name through an index built
 * on demand. The ids in m_records are what is filed; the index is only a cache, guarded by
 * m_indexLock because lookups on a const table may build it. A lookup takes candidates from the
 * index, then opens them to confirm the name. Adding goes through the same lookup to refuse
 * duplicates.
 */
#include "od/db/OdDbSymbolTable.h"

#include "od/base/OdCharCase.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbSymbolTable, OdDbObject);

OdRxClass* OdDbSymbolTable::recordClass() const { return OdDbSymbolTableRecord::desc(); }

// Lowers one UTF-16 unit at a time, so "Walls" and "WALLS" share the key "walls".
std::u16string OdDbSymbolTable::folded(const OdString& name) {
  std::u16string key(name.str());
  for (char16_t& c : key) c = odToLower(c);
  return key;
}

const OdDbSymbolTable::NameIndex& OdDbSymbolTable::nameIndex() const {
  const unsigned long long renames = OdDbSymbolTableRecord::renameCount();
  // The rename count is shared by all symbol table records, so a rename in another table also
  // causes a rebuild here.
  if (m_index.valid && m_index.renames == renames) return m_index;
  m_index.byName.clear();
  // Stores the count read before the records are opened: a rename counted during the rebuild makes
  // the next lookup build again.
  m_index.renames = renames;
  for (const OdDbObjectId& id : m_records) {
    // Erased records are opened and indexed too, since a lookup may ask for them.
    OdDbSymbolTableRecordPtr rec = OdDbSymbolTableRecord::cast(id.openObject(OdDb::kForRead, true));
    if (!rec.isNull()) m_index.byName[folded(rec->getName())].push_back(id);
  }
  m_index.valid = true;
  return m_index;
}

OdDbObjectId OdDbSymbolTable::getAt(const OdString& name, bool getErasedRecord) const {
  assertReadEnabled();
  std::vector<OdDbObjectId> candidates;
  {
    std::lock_guard<std::mutex> lock(m_indexLock);
    const NameIndex& index = nameIndex();
    const auto found = index.byName.find(folded(name));
    if (found == index.byName.end()) return OdDbObjectId();
    // Copied so that the list cannot change under the loop below once the lock is dropped.
    candidates = found->second;
  }
  OdDbObjectId erasedMatch;
  for (const OdDbObjectId& id : candidates) {
    const bool erased = id.isErased();
    if (erased && !getErasedRecord) continue;
    OdDbSymbolTableRecordPtr rec = OdDbSymbolTableRecord::cast(id.openObject(OdDb::kForRead, true));
    // The index only proposes; the record's present name decides, as it may have changed since the
    // index was read.
    if (rec.isNull() || rec->getName().iCompare(name) != 0) continue;
    // A live record wins over an erased one of the same name.
    if (!erased) return id;
    // Keeps the first erased match but goes on, since a live record may still follow.
    if (erasedMatch.isNull()) erasedMatch = id;
  }
  return erasedMatch;
}

OdDbSymbolTableRecordPtr OdDbSymbolTable::getAt(const OdString& name, OdDb::OpenMode mode, bool getErasedRecord) const {
  const OdDbObjectId id = getAt(name, getErasedRecord);
  return OdDbSymbolTableRecord::cast(id.openObject(mode, getErasedRecord));
}

bool OdDbSymbolTable::has(const OdDbObjectId& id) const {
  assertReadEnabled();
  return m_records.contains(id);
}

OdDbObjectId OdDbSymbolTable::add(OdDbSymbolTableRecord* pRecord) {
  if (!pRecord) throw OdError(eNullObjectPointer);
  const OdRxClass* wanted = recordClass();
  if (wanted && !pRecord->isKindOf(wanted)) throw OdError(eWrongObjectType);
  const OdString name = pRecord->getName();
  if (!OdDbSymbolTableRecord::isValidName(name)) throw OdError(eInvalidInput, "invalid symbol table record name");
  // Erased records do not count here, so the name of an erased record can be used again.
  if (!getAt(name).isNull()) throw OdError(eDuplicateKey, OdString("duplicate record name: ") + name);
  assertWriteEnabled();
  // A record without an id joins the database with this table as owner; one that has an id must
  // belong to the same database and only changes owner. The checks that throw come before
  // m_records is touched, so a refused record is not listed.
  OdDbObjectId id = pRecord->objectId();
  if (id.isNull()) {
    if (!database()) throw OdError(eNoDatabase);
    id = database()->addOdDbObject(pRecord, objectId());
  } else {
    if (id.database() != database()) throw OdError(eWrongDatabase);
    pRecord->setOwnerId(objectId());
  }
  m_records.append(id);
  {
    std::lock_guard<std::mutex> lock(m_indexLock);
    // An invalid index needs no entry: the next lookup builds it from m_records, which already
    // holds the id.
    if (m_index.valid) m_index.byName[folded(name)].push_back(id);
  }
  return id;
}

OdDbSymbolTableIteratorPtr OdDbSymbolTable::newIterator(bool atBeginning, bool skipDeleted) const {
  assertReadEnabled();
  OdDbSymbolTableIteratorPtr it = OdRxObjectImpl<OdDbSymbolTableIterator>::createObject();
  // The iterator gets the full list, erased records included; skipping them is left to start and
  // step.
  it->init(m_records);
  it->start(atBeginning, skipDeleted);
  return it;
}

OdDbObjectIdArray OdDbSymbolTable::recordIds(bool includeErased) const {
  assertReadEnabled();
  if (includeErased) return m_records;
  OdDbObjectIdArray live;
  for (const OdDbObjectId& id : m_records)
    if (!id.isErased()) live.append(id);
  return live;
}

OdResult OdDbSymbolTable::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbObject::dwgInFields(pFiler);
  if (r != eOk) return r;
  const OdUInt32 n = pFiler->rdUInt32();
  m_records.clear();
  {
    std::lock_guard<std::mutex> lock(m_indexLock);
    // The list is being replaced, so names indexed from the old one must not serve another lookup.
    m_index.valid = false;
  }
  for (OdUInt32 i = 0; i < n; ++i) {
    const OdDbObjectId id = pFiler->rdHardOwnershipId();
    if (!id.isNull()) m_records.append(id);
  }
  return eOk;
}

void OdDbSymbolTable::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrUInt32(m_records.size());
  // Erased records are written as well, so the count in front matches the ids that follow.
  for (const OdDbObjectId& id : m_records) pFiler->wrHardOwnershipId(id);
}
