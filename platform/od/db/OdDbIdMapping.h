#pragma once
// OdDbIdMapping: the pairs (source id, clone id) of a clone operation, looked up either way, with
// the databases and the duplicate rule of the operation.

#include <unordered_map>
#include <vector>

#include "od/db/OdDb.h"
#include "od/db/OdDbObjectId.h"
#include "od/rx/OdRxObject.h"

class OdDbIdPair {
public:
  OdDbIdPair() = default;
  OdDbIdPair(const OdDbObjectId& key, const OdDbObjectId& value, bool isCloned, bool isPrimary = false)
      : m_key(key), m_value(value), m_isCloned(isCloned), m_isPrimary(isPrimary) {}
  explicit OdDbIdPair(const OdDbObjectId& key) : m_key(key) {}

  OdDbObjectId key() const { return m_key; }
  OdDbObjectId value() const { return m_value; }
  void setKey(const OdDbObjectId& id) { m_key = id; }
  void setValue(const OdDbObjectId& id) { m_value = id; }
  // False when the source was mapped onto an existing object (a duplicate record kept).
  bool isCloned() const { return m_isCloned; }
  bool isPrimary() const { return m_isPrimary; }

private:
  OdDbObjectId m_key;
  OdDbObjectId m_value;
  bool m_isCloned = false;
  bool m_isPrimary = false;
};

class OdDbIdMapping : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbIdMapping);

  OdDbIdMapping() = default;

  void assign(const OdDbIdPair& pair);
  // Fills the pair's value from its key; false when the key is not mapped.
  bool compute(OdDbIdPair& pair) const;
  bool del(const OdDbObjectId& key);
  // The source whose clone is value; null when none.
  OdDbObjectId findKey(const OdDbObjectId& value) const;
  std::vector<OdDbIdPair> pairs() const { return m_pairs; }
  std::size_t size() const { return m_pairs.size(); }

  OdDbDatabase* origDb() const { return m_origDb; }
  OdDbDatabase* destDb() const { return m_destDb; }
  void setOrigDb(OdDbDatabase* db) { m_origDb = db; }
  void setDestDb(OdDbDatabase* db) { m_destDb = db; }
  OdDb::DuplicateRecordCloning duplicateRecordCloning() const { return m_drc; }
  void setDuplicateRecordCloning(OdDb::DuplicateRecordCloning drc) { m_drc = drc; }
  OdDb::DeepCloneType deepCloneContext() const { return m_context; }
  void setDeepCloneContext(OdDb::DeepCloneType context) { m_context = context; }

private:
  std::vector<OdDbIdPair> m_pairs;
  std::unordered_map<OdDbStub*, std::size_t> m_byKey;
  std::unordered_map<OdDbStub*, std::size_t> m_byValue;
  OdDbDatabase* m_origDb = nullptr;
  OdDbDatabase* m_destDb = nullptr;
  OdDb::DuplicateRecordCloning m_drc = OdDb::kDrcIgnore;
  OdDb::DeepCloneType m_context = OdDb::kDcCopy;
};

using OdDbIdMappingPtr = OdSmartPtr<OdDbIdMapping>;
