#pragma once
// OdDbDictionary: named entries owning objects, kept in insertion order. Keys ignore case. An
// erased entry keeps its place until a new object is set under its name.

#include <unordered_map>
#include <utility>
#include <vector>

#include "od/db/OdDbObject.h"

class OdDbDictionaryIterator;

class OdDbDictionary : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbDictionary);

  // The id under the key (also when its object is erased); null when there is no such key.
  OdDbObjectId getAt(const OdString& key) const;
  // The object under the key opened in the mode; null when missing or erased.
  OdDbObjectPtr getAt(const OdString& key, OdDb::OpenMode mode) const;
  // A key whose object is not erased.
  bool has(const OdString& key) const;
  bool has(const OdDbObjectId& id) const;
  OdString nameAt(const OdDbObjectId& id) const;
  // Sets the object under the key, appending it to the database when it is not there yet. An
  // entry of that key is replaced; its object, when live and another, is erased with it.
  // eInvalidInput for an empty key.
  OdDbObjectId setAt(const OdString& key, OdDbObject* pObject);
  // Removes the entry and hands back its id (null when there is none); the object stays.
  OdDbObjectId remove(const OdString& key);
  bool remove(const OdDbObjectId& id);
  // Entries whose objects are not erased.
  OdUInt32 numEntries() const;
  OdSmartPtr<OdDbDictionaryIterator> newIterator() const;
  // The live entries as (key, id) pairs, in insertion order.
  std::vector<std::pair<OdString, OdDbObjectId>> entries() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  static std::u16string fold(const OdString& key);
  void rebuildIndex();

  std::vector<std::pair<OdString, OdDbObjectId>> m_entries;
  std::unordered_map<std::u16string, std::size_t> m_index;
};

using OdDbDictionaryPtr = OdSmartPtr<OdDbDictionary>;

// Walks the live entries of a dictionary in insertion order, as they were when it was made.
class OdDbDictionaryIterator : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbDictionaryIterator);

  void init(std::vector<std::pair<OdString, OdDbObjectId>> entries) { m_entries = std::move(entries); }
  bool done() const { return m_pos >= m_entries.size(); }
  bool next() {
    if (!done()) ++m_pos;
    return !done();
  }
  OdString name() const { return done() ? OdString() : m_entries[m_pos].first; }
  OdDbObjectId objectId() const { return done() ? OdDbObjectId() : m_entries[m_pos].second; }
  OdDbObjectPtr getObject(OdDb::OpenMode mode = OdDb::kForRead) const { return objectId().openObject(mode); }

private:
  std::vector<std::pair<OdString, OdDbObjectId>> m_entries;
  std::size_t m_pos = 0;
};

using OdDbDictionaryIteratorPtr = OdSmartPtr<OdDbDictionaryIterator>;
