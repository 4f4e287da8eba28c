// OdDbDatabase: deep cloning within a database and cloning into another one (wblock), with the
// id mapping, the duplicate rule for symbol-table records and the translation of the copied
// references.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbLinetypeTableRecord.h"
#include "od/db/OdDbRegAppTableRecord.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/db/OdDbXRefMan.h"
#include "od/db/OdDbDatabaseImpl.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbDimStyleTable.h"
#include "od/db/OdDbIdMapping.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLinetypeTable.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/db/OdDbRegAppTable.h"
#include "od/db/OdDbTextStyleTable.h"
#include "od/db/OdDbViewportTable.h"

struct OdDbObjectAccess {
  static void setExtensionDictionary(OdDbObject* obj, const OdDbObjectId& id) { obj->m_xDictId = id; }
};

namespace {

using Refs = std::vector<std::pair<OdDbObjectId, OdDbDwgFiler::IdKind>>;

class Cloner {
public:
  Cloner(OdDbDatabase* src, OdDbDatabase* dest, OdDbIdMapping& map, OdDb::DuplicateRecordCloning drc, bool wblock)
      : m_src(src), m_dest(dest), m_map(map), m_drc(drc), m_wblock(wblock) {
    map.setOrigDb(src);
    map.setDestDb(dest);
    map.setDuplicateRecordCloning(drc);
    map.setDeepCloneContext(wblock ? OdDb::kDcWblkObjects : OdDb::kDcObjects);
  }

  // The prefix of the records an external reference brings (kDrcXrefMangleName).
  void setXrefPrefix(const OdString& prefix) { m_xrefPrefix = prefix; }

  void clonePrimary(const OdDbObjectId& id, const OdDbObjectId& owner) {
    const std::size_t mark = m_pending.size();
    cloneInto(id, owner, true);
    settle(mark);
  }

  // The copies still refer to the source's ids: each is filed out and read back through the
  // mapping. Inside one database an unmapped id stays; into another one it becomes null unless
  // it already names an object there.
  void translate() {
    for (const OdDbObjectId& cloneId : m_cloned) {
      OdDbObjectPtr obj = cloneId.openObject(OdDb::kForWrite, true);
      if (obj.isNull()) continue;
      OdDbMemoryFiler out(OdDb::kIdXlateFiler, m_dest);
      obj->dwgOutFields(&out);
      OdDbMemoryFiler in(OdDb::kIdXlateFiler, m_dest);
      in.attach(out.buffer());
      in.setIdReader([this](OdUInt64 token, OdDbDwgFiler::IdKind) {
        const OdDbObjectId id(reinterpret_cast<OdDbStub*>(static_cast<OdUIntPtr>(token)));
        OdDbIdPair pair(id);
        if (m_map.compute(pair)) return pair.value();
        if (!m_wblock || id.database() == m_dest) return id;
        return OdDbObjectId();
      });
      const OdResult r = obj->dwgInFields(&in);
      if (r != eOk) throw OdError(r);
    }
  }

private:
  static Refs referencesOf(const OdDbObject* obj) {
    Refs refs;
    OdDbMemoryFiler scan(OdDb::kIdFiler, obj->database());
    scan.setIdObserver([&](const OdDbObjectId& id, OdDbDwgFiler::IdKind kind) { refs.emplace_back(id, kind); });
    obj->dwgOutFields(&scan);
    return refs;
  }

  OdDbObjectId mapped(const OdDbObjectId& id) const {
    OdDbIdPair pair(id);
    return m_map.compute(pair) ? pair.value() : OdDbObjectId();
  }

  OdDbObjectId destTableFor(const OdDbObject* srcTable) const {
    if (srcTable->isKindOf(OdDbBlockTable::desc())) return m_dest->getBlockTableId();
    if (srcTable->isKindOf(OdDbLayerTable::desc())) return m_dest->getLayerTableId();
    if (srcTable->isKindOf(OdDbTextStyleTable::desc())) return m_dest->getTextStyleTableId();
    if (srcTable->isKindOf(OdDbLinetypeTable::desc())) return m_dest->getLinetypeTableId();
    if (srcTable->isKindOf(OdDbDimStyleTable::desc())) return m_dest->getDimStyleTableId();
    if (srcTable->isKindOf(OdDbViewportTable::desc())) return m_dest->getViewportTableId();
    if (srcTable->isKindOf(OdDbRegAppTable::desc())) return m_dest->getRegAppTableId();
    return OdDbObjectId();
  }

  // What the copy needs besides its fields: what it owns, and in another database the records
  // its hard pointers name. The references are followed later, from a list rather than by
  // recursion: blocks nested thousands deep would otherwise take a stack frame per level.
  void followReferences(const OdDbObject* src, const OdDbObjectId& cloneId) {
    m_pending.push_back(Pending{referencesOf(src), src->extensionDictionary(), cloneId, 0});
  }

  // Follows the pending references above the mark, in the order a depth-first walk takes them:
  // what one reference brings is followed before the next reference of the same object.
  void settle(std::size_t mark) {
    std::reverse(m_pending.begin() + static_cast<std::ptrdiff_t>(mark), m_pending.end());
    while (m_pending.size() > mark) {
      Pending& top = m_pending.back();
      if (top.next == top.refs.size()) {
        m_pending.pop_back();
        continue;
      }
      const auto [ref, kind] = top.refs[top.next++];
      const OdDbObjectId cloneId = top.cloneId;
      const OdDbObjectId ownDictionary = top.extensionDictionary;
      if (ref.isNull() || ref.database() != m_src) continue;
      // The objects this one brings push their own references above it.
      const std::size_t before = m_pending.size();
      if (kind == OdDbDwgFiler::kHardOwnership || kind == OdDbDwgFiler::kSoftOwnership) {
        if (ref == ownDictionary) continue;
        cloneInto(ref, cloneId, false);
      } else if (m_wblock && kind == OdDbDwgFiler::kHardPointer) {
        ensureInDestination(ref);
      }
      std::reverse(m_pending.begin() + static_cast<std::ptrdiff_t>(before), m_pending.end());
    }
  }

  void ensureInDestination(const OdDbObjectId& ref) {
    if (!mapped(ref).isNull()) return;
    OdDbSymbolTableRecordPtr rec = OdDbSymbolTableRecord::cast(ref.openObject());
    if (rec.isNull()) return;  // only records are brought along; other references become null
    OdDbObjectPtr table = rec->ownerId().openObject();
    if (table.isNull()) return;
    const OdDbObjectId destTable = destTableFor(table);
    if (!destTable.isNull()) cloneRecord(rec, destTable, false);
  }

  // The records an external reference brings keep the names every drawing shares; the others
  // take the reference's name as their prefix.
  static bool keepsItsName(const OdDbSymbolTableRecord* rec) {
    const OdString name = rec->getName();
    if (rec->isKindOf(OdDbLayerTableRecord::desc())) return name.iCompare(u"0") == 0;
    if (rec->isKindOf(OdDbLinetypeTableRecord::desc()))
      return name.iCompare(u"ByLayer") == 0 || name.iCompare(u"ByBlock") == 0 || name.iCompare(u"Continuous") == 0;
    if (rec->isKindOf(OdDbBlockTableRecord::desc()))
      return name.iCompare(u"*Model_Space") == 0 || name.iCompare(u"*Paper_Space") == 0;
    return rec->isKindOf(OdDbRegAppTableRecord::desc()) || rec->isKindOf(OdDbViewportTableRecord::desc());
  }

  // A block that came with a reference is filled again when the reference is loaded again (its
  // entities are not filed); its old entities go.
  static void emptyDependentBlock(const OdDbObjectId& blockId) {
    odDbEraseBlockEntities(OdDbBlockTableRecord::cast(blockId.openObject()).get());
  }

  OdDbObjectId cloneRecord(const OdDbSymbolTableRecord* src, const OdDbObjectId& destTableId, bool primary) {
    OdDbSymbolTablePtr table = OdDbSymbolTable::cast(destTableId.openObject(OdDb::kForWrite));
    if (table.isNull()) throw OdError(eWrongObjectType);
    const bool mangle = m_drc == OdDb::kDrcXrefMangleName && !keepsItsName(src);
    const OdString name = mangle ? m_xrefPrefix + OdString(u"|") + src->getName() : src->getName();
    const bool isBlock = src->isKindOf(OdDbBlockTableRecord::desc());
    const OdDbObjectId existing = table->getAt(name);
    if (!existing.isNull()) {
      const bool refill = mangle && isBlock;
      if (m_drc != OdDb::kDrcReplace && !refill) {
        // The record of the destination stays and the source is mapped onto it.
        m_map.assign(OdDbIdPair(src->objectId(), existing, false, primary));
        return existing;
      }
      if (refill) emptyDependentBlock(existing);
      OdDbObjectPtr target = existing.openObject(OdDb::kForWrite);
      target->copyFrom(src);
      if (refill) dependentFromReference(OdDbBlockTableRecord::cast(target).get(), name);
      m_map.assign(OdDbIdPair(src->objectId(), existing, true, primary));
      m_cloned.push_back(existing);
      followReferences(src, existing);
      return existing;
    }
    OdDbSymbolTableRecordPtr copy = OdDbSymbolTableRecord::cast(src->clone());
    if (mangle) {
      if (copy->setName(name) != eOk) throw OdError(eInvalidInput, "the external reference's name makes a record name too long");
      if (isBlock) dependentFromReference(OdDbBlockTableRecord::cast(copy).get(), name);
    }
    const OdDbObjectId id = table->add(copy);
    m_map.assign(OdDbIdPair(src->objectId(), id, true, primary));
    m_cloned.push_back(id);
    copy.release();
    table.release();
    followReferences(src, id);
    return id;
  }

  // A block of the referenced drawing becomes a block of the host under the prefixed name; a
  // reference nested in it comes along as its contents, not as a reference of its own.
  static void dependentFromReference(OdDbBlockTableRecord* block, const OdString& name) {
    if (!block) return;
    block->setName(name);
    block->setPathName(OdString());
  }

  OdDbObjectId cloneInto(const OdDbObjectId& srcId, const OdDbObjectId& destOwner, bool primary) {
    const OdDbObjectId known = mapped(srcId);
    if (!known.isNull()) return known;
    OdDbObjectPtr src = srcId.openObject();
    if (src.isNull()) return OdDbObjectId();
    // A proxy's bytes name objects of its own drawing: it cannot travel to another one.
    if (m_wblock && src->isAProxy()) return OdDbObjectId();
    OdDbObjectPtr owner = destOwner.openObject(OdDb::kForWrite);
    if (owner.isNull()) throw OdError(eInvalidOwnerObject);
    if (auto* rec = dynamic_cast<const OdDbSymbolTableRecord*>(src.get()); rec && owner->isKindOf(OdDbSymbolTable::desc())) {
      owner.release();
      return cloneRecord(rec, destOwner, primary);
    }
    OdDbObjectPtr copy = OdDbObject::cast(src->clone());
    OdDbObjectId id;
    if (primary && owner->isKindOf(OdDbBlockTableRecord::desc()) && copy->isKindOf(OdDbEntity::desc())) {
      id = OdDbBlockTableRecord::cast(owner)->appendOdDbEntity(OdDbEntity::cast(copy));
    } else if (primary && owner->isKindOf(OdDbDictionary::desc())) {
      OdDbDictionaryPtr srcDict = OdDbDictionary::cast(src->ownerId().openObject());
      OdString key = srcDict.get() ? srcDict->nameAt(srcId) : OdString();
      OdDbDictionaryPtr dict = OdDbDictionary::cast(owner);
      if (key.isEmpty() || dict->has(key)) key = OdString("*A") + OdString(std::to_string(dict->numEntries() + 1));
      id = dict->setAt(key, copy);
    } else {
      id = m_dest->addOdDbObject(copy, destOwner);
    }
    owner.release();
    m_map.assign(OdDbIdPair(srcId, id, true, primary));
    m_cloned.push_back(id);
    if (OdDbDatabaseImpl* impl = OdDbDatabaseImpl::of(src.get())) impl->fire(OdDbEvent::kCopied, src, copy);
    if (!src->extensionDictionary().isNull() && !src->extensionDictionary().isErased()) {
      const OdDbObjectId xdict = cloneInto(src->extensionDictionary(), id, false);
      OdDbObjectAccess::setExtensionDictionary(copy.get(), xdict);
    }
    copy.release();
    followReferences(src, id);
    return id;
  }

  OdDbDatabase* m_src;
  OdDbDatabase* m_dest;
  OdDbIdMapping& m_map;
  OdDb::DuplicateRecordCloning m_drc;
  bool m_wblock;
  OdString m_xrefPrefix;
  std::vector<OdDbObjectId> m_cloned;
  // An object copied whose references are still to be followed.
  struct Pending {
    Refs refs;
    OdDbObjectId extensionDictionary;
    OdDbObjectId cloneId;
    std::size_t next;
  };
  std::vector<Pending> m_pending;
};

}  // namespace

void OdDbDatabase::deepCloneObjects(const OdDbObjectIdArray& objectIds, const OdDbObjectId& ownerId,
                                    OdDbIdMapping& idMap, bool) {
  if (ownerId.database() != this) throw OdError(eWrongDatabase, "a deep clone stays in its database");
  Cloner cloner(this, this, idMap, OdDb::kDrcNotApplicable, false);
  for (const OdDbObjectId& id : objectIds) {
    if (id.database() != this) throw OdError(eWrongDatabase);
    cloner.clonePrimary(id, ownerId);
  }
  cloner.translate();
}

void OdDbDatabase::wblockCloneObjects(const OdDbObjectIdArray& objectIds, const OdDbObjectId& ownerId,
                                      OdDbIdMapping& idMap, OdDb::DuplicateRecordCloning drc, bool) {
  OdDbDatabase* dest = ownerId.database();
  if (!dest) throw OdError(eNoDatabase);
  Cloner cloner(this, dest, idMap, drc, true);
  if (drc == OdDb::kDrcXrefMangleName) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(ownerId.openObject());
    if (block.isNull()) throw OdError(eWrongObjectType, "the records of a reference are named after its block");
    cloner.setXrefPrefix(block->getName());
  }
  for (const OdDbObjectId& id : objectIds) {
    if (id.database() != this) throw OdError(eWrongDatabase);
    cloner.clonePrimary(id, ownerId);
  }
  cloner.translate();
}
