#pragma once
// OdDbSymbolTable: the owner of named records of one kind, in the order they were added. Lookup
// by name ignores case and passes erased records by; a name is held by one live record at most.

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "od/db/OdDbObject.h"
#include "od/db/OdDbSymbolTableIterator.h"
#include "od/db/OdDbSymbolTableRecord.h"

class OdDbSymbolTable : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbSymbolTable);

  // The null id when the table has no such record.
  OdDbObjectId getAt(const OdString& name, bool getErasedRecord = false) const;
  OdDbSymbolTableRecordPtr getAt(const OdString& name, OdDb::OpenMode mode, bool getErasedRecord = false) const;
  bool has(const OdString& name) const { return !getAt(name).isNull(); }
  bool has(const OdDbObjectId& id) const;
  // Adds the record (appending it to the database when it is not yet there). Throws OdError:
  // eInvalidInput for an invalid name, eDuplicateKey when a live record has the name,
  // eWrongObjectType for a record of another table.
  virtual OdDbObjectId add(OdDbSymbolTableRecord* pRecord);
  OdDbSymbolTableIteratorPtr newIterator(bool atBeginning = true, bool skipDeleted = true) const;
  // Ids of the records, in order (erased ones with includeErased).
  OdDbObjectIdArray recordIds(bool includeErased = false) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  // The record class this table holds.
  virtual OdRxClass* recordClass() const;

private:
  // The records by their names folded to lower case, in the order of m_records: made on the first
  // lookup and kept up by add, it serves until a record is renamed or the table is filed in
  // (a table of thousands of blocks would otherwise open every record for every lookup).
  struct NameIndex {
    std::unordered_map<std::u16string, std::vector<OdDbObjectId>> byName;
    unsigned long long renames = 0;
    bool valid = false;
  };
  const NameIndex& nameIndex() const;  // with m_indexLock held
  static std::u16string folded(const OdString& name);

  OdDbObjectIdArray m_records;
  mutable std::mutex m_indexLock;
  mutable NameIndex m_index;
};

using OdDbSymbolTablePtr = OdSmartPtr<OdDbSymbolTable>;
