#pragma once
// OdDbSelectionSet: an ordered set of objects of one database, each with the selection method it
// was picked with and the subentity paths picked on it. Membership is by object id; iteration is
// in the order the objects first came in.

#include <memory>
#include <unordered_map>
#include <vector>

#include "od/db/OdDbObjectId.h"
#include "od/ed/OdDbFullSubentPath.h"
#include "od/ed/OdDbSelectionMethod.h"
#include "od/ed/OdSelectionSet.h"
#include "od/ge/OdGePoint3dArray.h"

class OdDbDatabase;
class OdDbSelectionFilter;
class OdDbSelectionView;
class OdDbSelectionSet;
class OdDbSelectionSetIterator;
using OdDbSelectionSetPtr = OdSmartPtr<OdDbSelectionSet>;
using OdDbSelectionSetIteratorPtr = std::unique_ptr<OdDbSelectionSetIterator>;

class OdDbSelectionSet : public OdSelectionSet {
public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionSet);

  enum SubentSelectionMode { kDisableSubents = 0, kEnableSubents = 1 };

  // An empty set of the database (may be null for a set that only collects ids).
  static OdDbSelectionSetPtr createObject(OdDbDatabase* pDb);

  // A new set of what the mode selects in the view (OdDbSelectionMethod::Mode): the point for
  // kPoint, two corners for kBox, kWindow and kCrossing, two or more points for kFence, three or
  // more for the polygons; a wrong count throws eInvalidInput. kBox is a window when the second
  // corner lies right of the first on the screen, else a crossing. Objects the filter refuses are
  // left out; without subentities each object comes in once with its whole-entity entry.
  static OdDbSelectionSetPtr select(OdDbDatabase* pDb, const OdDbSelectionView& view,
                                    const OdGePoint3dArray& points, OdDbSelectionMethod::Mode mode,
                                    SubentSelectionMode subentMode = kDisableSubents,
                                    const OdDbSelectionFilter* pFilter = nullptr);

  OdUInt32 numEntities() const override { return static_cast<OdUInt32>(m_entries.size()); }
  OdRxObject* baseDatabase() const override;
  OdDbDatabase* database() const { return m_db; }

  // Appends the object (no effect when it is a member already; the first method stays).
  void append(const OdDbObjectId& objectId, const OdDbSelectionMethod* pMethod = nullptr);
  // Appends the subentity path to the entry of its entity, making the entry when needed; a path
  // already present is not added twice.
  void append(const OdDbFullSubentPath& path, const OdDbSelectionMethod* pMethod = nullptr);
  // Appends every entry of the other set, with its method and paths.
  void append(const OdDbSelectionSet* pOther);
  // Removes the object with its paths; nothing happens when it is no member.
  void remove(const OdDbObjectId& objectId);
  // Removes one path from its entity's entry; the entry itself stays.
  void remove(const OdDbFullSubentPath& path);
  void clear();

  bool isMember(const OdDbObjectId& objectId) const;
  bool isMember(const OdDbFullSubentPath& path) const;
  // The members in order.
  OdDbObjectIdArray objectIdArray() const;
  // Subentity paths recorded for the object (none when it is no member).
  OdUInt32 subentCount(const OdDbObjectId& objectId) const;
  bool getSubentity(const OdDbObjectId& objectId, OdUInt32 index, OdDbFullSubentPath& path) const;
  const OdDbSelectionMethod* method(const OdDbObjectId& objectId) const;

  OdDbSelectionSetIteratorPtr newIterator() const;

protected:
  OdDbSelectionSet() = default;

private:
  friend class OdDbSelectionSetIterator;
  struct Entry {
    OdDbObjectId id;
    OdDbSelectionMethodPtr method;
    std::vector<OdDbFullSubentPath> paths;
  };
  const Entry* find(const OdDbObjectId& objectId) const;
  Entry& entryFor(const OdDbObjectId& objectId, const OdDbSelectionMethod* pMethod);

  OdDbDatabase* m_db = nullptr;
  std::vector<Entry> m_entries;
  std::unordered_map<OdDbObjectId, std::size_t> m_index;
};

// Walks a selection set in order. The set must outlive the iterator and stay unchanged.
class OdDbSelectionSetIterator {
public:
  explicit OdDbSelectionSetIterator(const OdDbSelectionSet* pSet) : m_set(pSet) {}
  bool done() const { return m_pos >= m_set->m_entries.size(); }
  void next() { ++m_pos; }
  OdDbObjectId objectId() const;
  const OdDbSelectionMethod* method() const;
  OdUInt32 subentCount() const;
  bool getSubentity(OdUInt32 index, OdDbFullSubentPath& path) const;

private:
  const OdDbSelectionSet* m_set;
  std::size_t m_pos = 0;
};
