/*
 * Keeps a block's entities as a list of ids beside its descriptive fields, and files both.
 * Appending goes through the database, which makes the entity resident before its id joins the
 * list. Erased entities stay listed, so readers filter them out. Draw order is held apart, in a
 * table reached through the extension dictionary. What a drawing file gets depends on whether the
 * contents come from a loaded external reference.
 */
#include "od/db/OdDbBlockTableRecord.h"

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbSortentsTable.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbBlockTableRecord, OdDbSymbolTableRecord, OdDbBlockTableRecord::pseudoConstructor,
                        OdDb::kDHL_CURRENT, 0, 0, "BLOCK_RECORD", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbBlockTableRecord);

namespace {
// 2: the overlay flag.
constexpr OdInt16 kBlockFilingVersion = 2;
// newIterator and getSortentsTable both look the table up under this key; if they differed, a
// stored order would have no effect on iteration.
const char* const kSortentsKey = "ACAD_SORTENTS";
}  // namespace

OdDbObjectId OdDbBlockTableRecord::appendOdDbEntity(OdDbEntity* pEntity) {
  if (!pEntity) throw OdError(eNullEntityPointer);
  if (!database()) throw OdError(eNoDatabase);
  if (!pEntity->objectId().isNull()) throw OdError(eAlreadyInDb);
  // Checked before the database call, so a block not open for write fails before the entity
  // becomes resident. The other order could leave an entity owned by this block but absent from
  // its list.
  assertWriteEnabled();
  const OdDbObjectId id = database()->addOdDbObject(pEntity, objectId());
  m_entities.append(id);
  return id;
}

OdDbObjectIdArray OdDbBlockTableRecord::entityIds(bool includeErased) const {
  assertReadEnabled();
  if (includeErased) return m_entities;
  OdDbObjectIdArray live;
  for (const OdDbObjectId& id : m_entities)
    if (!id.isErased()) live.append(id);
  return live;
}

OdDbObjectIteratorPtr OdDbBlockTableRecord::newIterator(bool atBeginning, bool skipErased, bool sorted) const {
  assertReadEnabled();
  OdDbObjectIteratorPtr it = OdRxObjectImpl<OdDbObjectIterator>::createObject();
  OdDbObjectIdArray ids = m_entities;
  // Without an extension dictionary or a draw-order table, ids keeps the order of m_entities, so
  // asking for sorted is no error on a block that was never reordered.
  if (sorted) {
    OdDbDictionaryPtr dict = OdDbDictionary::cast(extensionDictionary().openObject());
    OdDbSortentsTablePtr table = dict.get() ? OdDbSortentsTable::cast(dict->getAt(kSortentsKey, OdDb::kForRead))
                                            : OdDbSortentsTablePtr();
    if (table.get()) ids = table->drawOrder(m_entities);
  }
  it->init(ids);
  it->start(atBeginning, skipErased);
  return it;
}

OdDbSortentsTablePtr OdDbBlockTableRecord::getSortentsTable(OdDb::OpenMode mode, bool createIfNotFound) {
  OdDbObjectId dictId = extensionDictionary();
  if (dictId.isNull() || dictId.isErased()) {
    if (!createIfNotFound) return OdDbSortentsTablePtr();
    dictId = createExtensionDictionary();
  }
  // Write access is taken only when creation is allowed, because setAt may follow; a plain lookup
  // needs no more than a read.
  OdDbDictionaryPtr dict = OdDbDictionary::cast(dictId.openObject(createIfNotFound ? OdDb::kForWrite : OdDb::kForRead));
  if (dict.isNull()) return OdDbSortentsTablePtr();
  OdDbObjectId tableId = dict->getAt(kSortentsKey);
  if (tableId.isNull()) {
    if (!createIfNotFound) return OdDbSortentsTablePtr();
    OdDbSortentsTablePtr table = OdDbSortentsTable::createObject();
    table->setBlockId(objectId());
    tableId = dict->setAt(kSortentsKey, table);
  }
  // The pointer to a newly made table went out of scope above, so new and existing tables alike
  // are opened here in the mode the caller asked for.
  return OdDbSortentsTable::cast(tableId.openObject(mode));
}

// Entities that are erased, cannot be opened or report no valid box are passed over. Boxes
// (0,0,0)-(1,1,1) and (5,5,0)-(6,6,0) give (0,0,0)-(6,6,1). The argument is written only on
// success, so after eInvalidExtents it still holds the caller's value.
OdResult OdDbBlockTableRecord::getGeomExtents(OdGeExtents3d& extents) const {
  assertReadEnabled();
  OdGeExtents3d all;
  bool any = false;
  for (const OdDbObjectId& id : m_entities) {
    if (id.isErased()) continue;
    OdDbEntityPtr ent = OdDbEntity::cast(id.openObject());
    if (ent.isNull()) continue;
    OdGeExtents3d e;
    if (ent->getGeomExtents(e) == eOk && e.isValidExtents()) {
      all.addExt(e);
      any = true;
    }
  }
  if (!any) return eInvalidExtents;
  extents = all;
  return eOk;
}

OdGePoint3d OdDbBlockTableRecord::origin() const {
  assertReadEnabled();
  return m_origin;
}
void OdDbBlockTableRecord::setOrigin(const OdGePoint3d& origin) {
  assertWriteEnabled();
  m_origin = origin;
}
OdString OdDbBlockTableRecord::comments() const {
  assertReadEnabled();
  return m_comments;
}
void OdDbBlockTableRecord::setComments(const OdString& text) {
  assertWriteEnabled();
  m_comments = text;
}
OdDbObjectId OdDbBlockTableRecord::getLayoutId() const {
  assertReadEnabled();
  return m_layoutId;
}
void OdDbBlockTableRecord::setLayoutId(const OdDbObjectId& id) {
  assertWriteEnabled();
  m_layoutId = id;
}
bool OdDbBlockTableRecord::isLayout() const {
  assertReadEnabled();
  return m_isLayout;
}
void OdDbBlockTableRecord::setIsLayout(bool layout) {
  assertWriteEnabled();
  m_isLayout = layout;
}
OdString OdDbBlockTableRecord::pathName() const {
  assertReadEnabled();
  return m_pathName;
}
void OdDbBlockTableRecord::setPathName(const OdString& path) {
  assertWriteEnabled();
  m_pathName = path;
}
bool OdDbBlockTableRecord::isFromOverlayReference() const {
  assertReadEnabled();
  return m_overlaid;
}
void OdDbBlockTableRecord::setOverlaid(bool overlaid) {
  assertWriteEnabled();
  m_overlaid = overlaid;
}
OdDb::XrefStatus OdDbBlockTableRecord::xrefStatus() const {
  assertReadEnabled();
  // The path decides first: m_xrefStatus starts as kXrfUnresolved in every record, so an ordinary
  // block would otherwise look like a reference waiting to be loaded.
  return m_pathName.isEmpty() ? OdDb::kXrfNotAnXref : m_xrefStatus;
}
bool OdDbBlockTableRecord::keepsReferencedContents() const {
  assertReadEnabled();
  return holdsReferencedContents();
}

bool OdDbBlockTableRecord::holdsReferencedContents() const {
  // Two kinds of block count: a reference that is resolved now, and a block with a bar past the
  // first character of its name. In "Plan|Door" the bar is at index 4, so it counts; a bar at
  // index 0 does not. A reference that is unloaded or unresolved fails the first test.
  return (!m_pathName.isEmpty() && m_xrefStatus == OdDb::kXrfResolved) || filedName().find(u'|') > 0;
}

bool OdDbBlockTableRecord::isAnonymous() const {
  const OdString name = getName();
  // The length is tested before the first character is read. The layout flag keeps out spaces
  // whose names also begin with an asterisk: "*U12" without the flag is anonymous.
  return name.getLength() > 0 && name.getAt(0) == u'*' && !m_isLayout;
}

OdResult OdDbBlockTableRecord::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbSymbolTableRecord::dwgInFields(pFiler);
  if (r != eOk) return r;
  const OdInt16 version = pFiler->rdInt16();
  // A newer version is turned down before any field of this class is touched, since its layout is
  // unknown here.
  if (version > kBlockFilingVersion) return eMakeMeProxy;
  m_origin = pFiler->rdPoint3d();
  m_comments = pFiler->rdString();
  m_layoutId = pFiler->rdSoftPointerId();
  m_isLayout = pFiler->rdBool();
  m_pathName = pFiler->rdString();
  // The short circuit matters: a version 1 record has no overlay flag, and reading one would shift
  // every field after it.
  m_overlaid = version >= 2 && pFiler->rdBool();
  const OdUInt32 n = pFiler->rdUInt32();
  m_entities.clear();
  for (OdUInt32 i = 0; i < n; ++i) {
    const OdDbObjectId id = pFiler->rdHardOwnershipId();
    // Null ids are dropped, so the list can end up shorter than the count read.
    if (!id.isNull()) m_entities.append(id);
  }
  return eOk;
}

// The order and types written here must match dwgInFields exactly; a new field needs a higher
// kBlockFilingVersion and a version test on reading.
void OdDbBlockTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbSymbolTableRecord::dwgOutFields(pFiler);
  pFiler->wrInt16(kBlockFilingVersion);
  pFiler->wrPoint3d(m_origin);
  pFiler->wrString(m_comments);
  pFiler->wrSoftPointerId(m_layoutId);
  pFiler->wrBool(m_isLayout);
  pFiler->wrString(m_pathName);
  pFiler->wrBool(m_overlaid);
  // A drawing file lists none of what loading the reference brings back (the file writer leaves
  // those entities out too); copies and undo keep them.
  if (pFiler->filerType() == OdDb::kFileFiler && holdsReferencedContents()) {
    // The zero has to be written, because dwgInFields reads a count in every case.
    pFiler->wrUInt32(0);
    return;
  }
  pFiler->wrUInt32(m_entities.size());
  for (const OdDbObjectId& id : m_entities) pFiler->wrHardOwnershipId(id);
}
