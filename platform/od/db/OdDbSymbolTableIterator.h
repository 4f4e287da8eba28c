#pragma once
// Walks the records of a symbol table in their order, erased records skipped unless asked for.
// It walks the list as it was when the iterator was made.

#include "od/db/OdDbSymbolTableRecord.h"
#include "od/rx/OdRxObject.h"

class OdDbSymbolTableIterator : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbSymbolTableIterator);

  OdDbSymbolTableIterator() = default;
  void init(const OdDbObjectIdArray& ids) { m_ids = ids; }

  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const { return m_pos < 0 || m_pos >= static_cast<int>(m_ids.size()); }
  void step(bool forward = true, bool skipDeleted = true);
  OdDbObjectId getRecordId() const { return done() ? OdDbObjectId() : m_ids[m_pos]; }
  OdDbSymbolTableRecordPtr getRecord(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  // Places the iterator on the record; eKeyNotFound when the table does not hold it.
  OdResult seek(const OdDbObjectId& id);

private:
  void skip(bool forward);
  OdDbObjectIdArray m_ids;
  int m_pos = 0;
};

using OdDbSymbolTableIteratorPtr = OdSmartPtr<OdDbSymbolTableIterator>;
