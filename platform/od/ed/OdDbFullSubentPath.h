#pragma once
// OdDbSubentId and OdDbFullSubentPath: a part of an entity (a face, an edge, a vertex, by the
// selection marker it drew with) and the object path that leads to it, outermost first, the
// entity last. A path with a null subentity names the whole entity.

#include <functional>

#include "od/base/OdArray.h"
#include "od/db/OdDbObjectId.h"
#include "od/gi/OdGiTypes.h"

namespace OdDb {
enum SubentType { kNullSubentType = 0, kFaceSubentType = 1, kEdgeSubentType = 2, kVertexSubentType = 3 };
}

class OdDbSubentId {
public:
  OdDbSubentId() = default;
  OdDbSubentId(OdDb::SubentType type, OdGsMarker index) : m_type(type), m_index(index) {}
  OdDb::SubentType type() const { return m_type; }
  OdGsMarker index() const { return m_index; }
  bool isNull() const { return m_type == OdDb::kNullSubentType; }
  friend bool operator==(const OdDbSubentId& a, const OdDbSubentId& b) {
    return a.m_type == b.m_type && a.m_index == b.m_index;
  }

private:
  OdDb::SubentType m_type = OdDb::kNullSubentType;
  OdGsMarker m_index = kNullSubentIndex;
};

class OdDbFullSubentPath {
public:
  OdDbFullSubentPath() = default;
  explicit OdDbFullSubentPath(const OdDbObjectId& entId, const OdDbSubentId& subent = OdDbSubentId())
      : m_subent(subent) {
    m_ids.push_back(entId);
  }
  OdDbFullSubentPath(const OdDbObjectIdArray& ids, const OdDbSubentId& subent) : m_ids(ids), m_subent(subent) {}

  const OdDbObjectIdArray& objectIds() const { return m_ids; }
  OdDbObjectIdArray& objectIds() { return m_ids; }
  const OdDbSubentId& subentId() const { return m_subent; }
  void setSubentId(const OdDbSubentId& subent) { m_subent = subent; }
  // The last id of the path (the entity itself); null for an empty path.
  OdDbObjectId entityId() const { return m_ids.empty() ? OdDbObjectId() : m_ids[m_ids.size() - 1]; }

  friend bool operator==(const OdDbFullSubentPath& a, const OdDbFullSubentPath& b) {
    if (!(a.m_subent == b.m_subent) || a.m_ids.size() != b.m_ids.size()) return false;
    for (unsigned i = 0; i < a.m_ids.size(); ++i)
      if (a.m_ids[i] != b.m_ids[i]) return false;
    return true;
  }

private:
  OdDbObjectIdArray m_ids;
  OdDbSubentId m_subent;
};
