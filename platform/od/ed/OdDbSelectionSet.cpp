/*
 * Keeps picked objects in a vector, which gives the order, beside a hash map from object id to
 * position in that vector, which gives quick lookup. The two must agree after every change:
 * entryFor is the one place that adds to both, and remove renumbers the map after closing a gap.
 * The static select turns view hits into entries by way of append, resolving a box by its drag
 * direction and applying the filter on the way. The iterator reads the vector by position, so it
 * relies on the set staying as it is.
 */
#include "od/ed/OdDbSelectionSet.h"

#include <algorithm>

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdDbSelectionFilter.h"
#include "od/ed/OdDbSelectionView.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(OdDbSelectionSet, OdSelectionSet, pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(OdDbSelectionSet);

namespace {

// Answers -1 for a number outside the enumeration, which countFits turns into a refusal.
int minimumPoints(OdDbSelectionMethod::Mode mode) {
  switch (mode) {
    case OdDbSelectionMethod::kPoint: return 1;
    case OdDbSelectionMethod::kBox:
    case OdDbSelectionMethod::kWindow:
    case OdDbSelectionMethod::kCrossing:
    case OdDbSelectionMethod::kFence: return 2;
    case OdDbSelectionMethod::kWPoly:
    case OdDbSelectionMethod::kCPoly: return 3;
  }
  return -1;
}

// Point and rectangle modes need an exact count, fences and polygons only a minimum: five points
// fit kFence, but three do not fit kWindow.
bool countFits(OdDbSelectionMethod::Mode mode, int count) {
  const int minimum = minimumPoints(mode);
  if (minimum < 0) return false;
  switch (mode) {
    case OdDbSelectionMethod::kPoint: return count == 1;
    case OdDbSelectionMethod::kBox:
    case OdDbSelectionMethod::kWindow:
    case OdDbSelectionMethod::kCrossing: return count == 2;
    default: return count >= minimum;
  }
}

}  // namespace

// The database is kept as a plain pointer and is not kept alive by the set.
OdDbSelectionSetPtr OdDbSelectionSet::createObject(OdDbDatabase* pDb) {
  OdDbSelectionSetPtr set(static_cast<OdDbSelectionSet*>(new OdRxObjectImpl<OdDbSelectionSet>), kOdRxObjAttach);
  set->m_db = pDb;
  return set;
}

OdDbSelectionSetPtr OdDbSelectionSet::select(OdDbDatabase* pDb, const OdDbSelectionView& view,
                                             const OdGePoint3dArray& points, OdDbSelectionMethod::Mode mode,
                                             SubentSelectionMode subentMode, const OdDbSelectionFilter* pFilter) {
  const int count = static_cast<int>(points.size());
  // Must come before the box test, which reads points[0] and points[1].
  if (!countFits(mode, count))
    throw OdError(eInvalidInput, OdString("Wrong number of points for the selection mode"));
  OdDbSelectionMethod::Mode resolved = mode;
  // The direction is judged in screen x, not world x, so it follows what the user sees in a turned
  // view. Corners at x 100 then 40 give a crossing; equal x counts as a window.
  if (mode == OdDbSelectionMethod::kBox) {
    // Dragged to the right: a window; to the left: a crossing.
    const bool toTheRight = view.worldToScreen(points[0]).x <= view.worldToScreen(points[1]).x;
    resolved = toTheRight ? OdDbSelectionMethod::kWindow : OdDbSelectionMethod::kCrossing;
  }
  std::vector<OdDbFullSubentPath> hits;
  view.select(points.data(), count, resolved, hits);

  OdDbSelectionSetPtr set = createObject(pDb);
  // All entries of this selection share one method object, and it records the resolved mode, so a
  // box pick is remembered as kWindow or kCrossing.
  const OdDbSelectionMethodPtr method = OdDbSelectionMethod::create(resolved, points);
  for (const OdDbFullSubentPath& hit : hits) {
    const OdDbObjectId id = hit.entityId();
    if (id.isNull()) continue;  // a transient drawable: nothing of the drawing
    // Once an object is in, its further hits skip the filter. A refused object never becomes a
    // member, so it is asked about again at each hit.
    if (pFilter && !set->isMember(id) && !pFilter->accept(id)) continue;
    // A hit without a subentity selects the whole entity even when subentities are enabled.
    if (subentMode == kEnableSubents && !hit.subentId().isNull())
      set->append(hit, method);
    else
      set->append(id, method);
  }
  return set;
}

OdRxObject* OdDbSelectionSet::baseDatabase() const { return m_db; }

// The pointer leads into the vector and holds only until the set next changes.
const OdDbSelectionSet::Entry* OdDbSelectionSet::find(const OdDbObjectId& objectId) const {
  const auto it = m_index.find(objectId);
  return it == m_index.end() ? nullptr : &m_entries[it->second];
}

// Returns the existing entry unchanged, ignoring pMethod, or adds a new one at the end. The
// reference may dangle after the next addition or removal, so callers use it at once.
OdDbSelectionSet::Entry& OdDbSelectionSet::entryFor(const OdDbObjectId& objectId, const OdDbSelectionMethod* pMethod) {
  const auto it = m_index.find(objectId);
  if (it != m_index.end()) return m_entries[it->second];
  // The size before push_back is the position the new entry will take: with three entries present,
  // the fourth is indexed as 3.
  m_index.emplace(objectId, m_entries.size());
  m_entries.push_back(Entry{objectId, OdDbSelectionMethodPtr(pMethod), {}});
  return m_entries.back();
}

void OdDbSelectionSet::append(const OdDbObjectId& objectId, const OdDbSelectionMethod* pMethod) {
  // Keeps the null id from ever becoming a key of the index.
  if (objectId.isNull()) throw OdError(eNullObjectId);
  entryFor(objectId, pMethod);
}

void OdDbSelectionSet::append(const OdDbFullSubentPath& path, const OdDbSelectionMethod* pMethod) {
  const OdDbObjectId id = path.entityId();
  if (id.isNull()) throw OdError(eNullObjectId);
  Entry& e = entryFor(id, pMethod);
  if (path.subentId().isNull()) return;  // the whole entity: the entry says it
  if (std::find(e.paths.begin(), e.paths.end(), path) == e.paths.end()) e.paths.push_back(path);
}

void OdDbSelectionSet::append(const OdDbSelectionSet* pOther) {
  if (!pOther || pOther == this) return;
  for (const Entry& e : pOther->m_entries) {
    // Objects already present keep their method and place but still gain the paths they lack: {a}
    // merged with {a, b} becomes {a, b}.
    Entry& mine = entryFor(e.id, e.method);
    for (const OdDbFullSubentPath& p : e.paths)
      if (std::find(mine.paths.begin(), mine.paths.end(), p) == mine.paths.end()) mine.paths.push_back(p);
  }
}

void OdDbSelectionSet::remove(const OdDbObjectId& objectId) {
  const auto it = m_index.find(objectId);
  if (it == m_index.end()) return;
  // Read before the erase, which invalidates the iterator.
  const std::size_t pos = it->second;
  m_index.erase(it);
  m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(pos));
  // Entries behind the gap moved down by one, so their positions are rewritten. Removing B from A
  // 0, B 1, C 2 leaves C at 1. The cost grows with the number of entries that follow.
  for (std::size_t i = pos; i < m_entries.size(); ++i) m_index[m_entries[i].id] = i;
}

// The object stays a member even when its last path goes. A path with a null subentity removes
// nothing, since append never stores one.
void OdDbSelectionSet::remove(const OdDbFullSubentPath& path) {
  const auto it = m_index.find(path.entityId());
  if (it == m_index.end()) return;
  auto& paths = m_entries[it->second].paths;
  paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
}

void OdDbSelectionSet::clear() {
  m_entries.clear();
  m_index.clear();
}

bool OdDbSelectionSet::isMember(const OdDbObjectId& objectId) const { return find(objectId) != nullptr; }

// A path without a subentity asks only about the entity. One with a subentity must have been
// recorded itself; membership of the whole entity does not imply it.
bool OdDbSelectionSet::isMember(const OdDbFullSubentPath& path) const {
  const Entry* e = find(path.entityId());
  if (!e) return false;
  if (path.subentId().isNull()) return true;
  return std::find(e->paths.begin(), e->paths.end(), path) != e->paths.end();
}

OdDbObjectIdArray OdDbSelectionSet::objectIdArray() const {
  OdDbObjectIdArray ids;
  ids.reserve(static_cast<OdDbObjectIdArray::size_type>(m_entries.size()));
  for (const Entry& e : m_entries) ids.push_back(e.id);
  return ids;
}

// Zero also comes back for a member selected as a whole, so use isMember to tell the two apart.
OdUInt32 OdDbSelectionSet::subentCount(const OdDbObjectId& objectId) const {
  const Entry* e = find(objectId);
  return e ? static_cast<OdUInt32>(e->paths.size()) : 0;
}

// On false, path is left untouched.
bool OdDbSelectionSet::getSubentity(const OdDbObjectId& objectId, OdUInt32 index, OdDbFullSubentPath& path) const {
  const Entry* e = find(objectId);
  if (!e || index >= e->paths.size()) return false;
  path = e->paths[index];
  return true;
}

// Null means either no member or a member appended without a method. The entry keeps its own
// reference, so the pointer is good only while something still holds the method.
const OdDbSelectionMethod* OdDbSelectionSet::method(const OdDbObjectId& objectId) const {
  const Entry* e = find(objectId);
  return e ? e->method.get() : nullptr;
}

OdDbSelectionSetIteratorPtr OdDbSelectionSet::newIterator() const {
  return std::make_unique<OdDbSelectionSetIterator>(this);
}

OdDbObjectId OdDbSelectionSetIterator::objectId() const {
  if (done()) throw OdError_InvalidIndex();
  return m_set->m_entries[m_pos].id;
}

const OdDbSelectionMethod* OdDbSelectionSetIterator::method() const {
  if (done()) throw OdError_InvalidIndex();
  return m_set->m_entries[m_pos].method.get();
}

OdUInt32 OdDbSelectionSetIterator::subentCount() const {
  if (done()) throw OdError_InvalidIndex();
  return static_cast<OdUInt32>(m_set->m_entries[m_pos].paths.size());
}

// Being past the end of the set throws, while an index past the entry's paths just answers false.
bool OdDbSelectionSetIterator::getSubentity(OdUInt32 index, OdDbFullSubentPath& path) const {
  if (done()) throw OdError_InvalidIndex();
  const auto& paths = m_set->m_entries[m_pos].paths;
  if (index >= paths.size()) return false;
  path = paths[index];
  return true;
}
