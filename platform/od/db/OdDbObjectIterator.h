#pragma once
// Walks the entities of a block record in their order (or in draw order), erased ones skipped
// unless asked for. It walks the list as it was when the iterator was made.

#include "od/db/OdDbEntity.h"
#include "od/rx/OdRxObject.h"

class OdDbObjectIterator : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbObjectIterator);

  OdDbObjectIterator() = default;
  void init(const OdDbObjectIdArray& ids) { m_ids = ids; }

  void start(bool atBeginning = true, bool skipErased = true);
  bool done() const { return m_pos < 0 || m_pos >= static_cast<int>(m_ids.size()); }
  void step(bool forward = true, bool skipErased = true);
  OdDbObjectId objectId() const { return done() ? OdDbObjectId() : m_ids[m_pos]; }
  OdDbEntityPtr entity(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  // eKeyNotFound when the block does not hold the entity.
  OdResult seek(const OdDbObjectId& id);

private:
  void skip(bool forward);
  OdDbObjectIdArray m_ids;
  int m_pos = 0;
};

using OdDbObjectIteratorPtr = OdSmartPtr<OdDbObjectIterator>;
